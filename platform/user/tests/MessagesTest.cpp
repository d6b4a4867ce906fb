// Windows and message queues: creation and destruction order, posted order,
// WM_PAINT and WM_TIMER only when idle, sends across threads, subclassing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Windows are created, messaged and destroyed here, and the sequence their procedures record is
// compared with an exact expected list. LoggingProc writes to g_log for the windows from Make, so
// a test clears the log after its setup and just before the step it checks. Creation, destruction
// and sends call a procedure directly, while posted messages, paints and timers reach it once a
// loop such as Drain dispatches them. The subclass test has shared state of its own: g_saved links
// the procedures and g_calls notes who ran.
std::vector<std::string> g_log;

// A null result keeps a message out of the log. The tests compare whole logs, so a new case here
// adds entries to the expected lists wherever that message occurs.
const char* Name(UINT m)
{
    switch (m) {
    case WM_GETMINMAXINFO:
        return "getminmaxinfo";
    case WM_NCCREATE:
        return "nccreate";
    case WM_NCCALCSIZE:
        return "nccalcsize";
    case WM_CREATE:
        return "create";
    case WM_SIZE:
        return "size";
    case WM_MOVE:
        return "move";
    case WM_PARENTNOTIFY:
        return "parentnotify";
    case WM_DESTROY:
        return "destroy";
    case WM_NCDESTROY:
        return "ncdestroy";
    case WM_SHOWWINDOW:
        return "showwindow";
    case WM_WINDOWPOSCHANGING:
        return "poschanging";
    case WM_WINDOWPOSCHANGED:
        return "poschanged";
    case WM_PAINT:
        return "paint";
    case WM_TIMER:
        return "timer";
    case WM_USER:
        return "user";
    case WM_USER + 1:
        return "user1";
    }
    return nullptr;
}

LRESULT CALLBACK LoggingProc(HWND hwnd, UINT m, WPARAM w, LPARAM l)
{
    if (const char* n = Name(m)) {
        // Name has no entry for WM_GETTEXT, so reading the caption adds nothing to the log even if
        // it comes back through this procedure.
        char text[64] = "";
        GetWindowTextA(hwnd, text, sizeof text);
        // Logged before the default handling, so a message that DefWindowProcA sends from within
        // this one appears after it in the log.
        g_log.push_back(std::string(text) + ":" + n);
    }
    return DefWindowProcA(hwnd, m, w, l);
}

struct Classes {
    Classes()
    {
        WNDCLASSA wc {};
        wc.lpfnWndProc = LoggingProc;
        wc.lpszClassName = "LogWindow";
        // A system colour index stands in for a brush when one is added to it; the addition keeps
        // index 0 apart from a null brush.
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        RegisterClassA(&wc);
    }
};

void Use()
{
    // A function-local static is built on the first call and left alone afterwards, so the class
    // is registered once however many windows are made.
    static Classes classes;
}

// The caption becomes the prefix of the log entries, so windows in one test need different names
// for their entries to be told apart.
HWND Make(const char* name, DWORD style, HWND parent)
{
    Use();
    return CreateWindowExA(0, "LogWindow", name, style, 0, 0, 100, 80, parent, nullptr, nullptr, nullptr);
}

void Drain()
{
    MSG m;
    // Posted messages come out first, then paints, then due timers. A WM_QUIT would be removed
    // here like any other message, so a test that checks quitting reads the queue itself.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&m);
}

TEST(Windows, CreationAndDestructionOrder)
{
    HWND top = Make("top", WS_POPUP, nullptr);
    ASSERT_TRUE(top);
    HWND a = Make("a", WS_CHILD, top);
    HWND b = Make("b", WS_CHILD, a);
    g_log.clear();
    // Made without WS_VISIBLE, so no show or position messages join the creation sequence.
    // WM_PARENTNOTIFY climbs from a to top because the default handling passes it on to the next
    // parent.
    HWND c = Make("c", WS_CHILD, a);
    // The name is set by WM_NCCREATE, so the first message logs no name.
    std::vector<std::string> created { ":nccreate", "c:nccalcsize",   "c:create",        "c:size",
                                       "c:move",    "a:parentnotify", "top:parentnotify" };
    EXPECT_EQ(g_log, created);
    EXPECT_EQ(GetWindow(a, GW_CHILD), b); // the newest beneath its older siblings
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);
    g_log.clear();
    // One call takes down the whole tree: WM_DESTROY runs from parent to children, then
    // WM_NCDESTROY in exactly the reverse order, so a parent is still there when its children
    // finish.
    ASSERT_TRUE(DestroyWindow(top));
    std::vector<std::string> destroyed { "top:destroy", "a:destroy",   "b:destroy",   "c:destroy",
                                         "c:ncdestroy", "b:ncdestroy", "a:ncdestroy", "top:ncdestroy" };
    EXPECT_EQ(g_log, destroyed);
    for (HWND h : { top, a, b, c })
        EXPECT_FALSE(IsWindow(h));
}

TEST(Windows, CreationRefusedByTheProcedure)
{
    struct Case {
        UINT message;
        LRESULT answer;
    };
    for (Case c : { Case { WM_NCCREATE, FALSE }, Case { WM_CREATE, -1 } }) {
        // A lambda with captures cannot become a WNDPROC, so the case in hand is kept in a static
        // that the procedure can read. It is assigned on both passes, since a static initialiser
        // would run just once.
        static Case current;
        current = c;
        WNDCLASSA wc {};
        wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == current.message)
                return current.answer;
            return DefWindowProcA(h, m, w, l);
        };
        wc.lpszClassName = "Refusing";
        RegisterClassA(&wc);
        EXPECT_EQ(CreateWindowExA(0, "Refusing", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
                  nullptr);
        // Unregistering fails while a window of the class exists, so success shows the refused
        // window was torn down. It also frees the name for the next pass.
        EXPECT_TRUE(UnregisterClassA("Refusing", nullptr)) << "no window of the class remains";
    }
}

TEST(Windows, ClassesLongsPropertiesAndText)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    // Room for two pointer-sized values on a 64-bit build, at offsets 0 and 8.
    wc.cbWndExtra = 16;
    wc.lpszClassName = "Extra";
    ASSERT_NE(RegisterClassA(&wc), 0);
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));
    // Class names ignore case, so EXTRA finds the class registered as Extra; GetClassNameA below
    // still reports the registered spelling.
    HWND w = CreateWindowExA(0, "EXTRA", "caption", WS_POPUP, 0, 0, 10, 10, nullptr, (HMENU) nullptr, nullptr, nullptr);
    ASSERT_TRUE(w);
    EXPECT_FALSE(UnregisterClassA("Extra", nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_HAS_WINDOWS));
    SetWindowLongPtrA(w, 8, 0x1234);
    EXPECT_EQ(GetWindowLongPtrA(w, 8), 0x1234);
    // Eight bytes from offset 9 would end at 17, beyond the 16 reserved; offset 8 is the last that
    // fits.
    EXPECT_EQ(GetWindowLongPtrA(w, 9), 0) << "past the extra bytes";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
    SetWindowLongPtrA(w, GWLP_USERDATA, 77);
    EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), 77);
    char name[32];
    EXPECT_EQ(GetClassNameA(w, name, sizeof name), 5);
    EXPECT_STREQ(name, "Extra");
    EXPECT_EQ(GetWindowTextLengthA(w), 7);
    // Four bytes hold three characters and the terminator, so the seven-letter caption is cut to
    // "cap" and the count returned is 3.
    char small[4];
    EXPECT_EQ(GetWindowTextA(w, small, sizeof small), 3);
    EXPECT_STREQ(small, "cap");
    EXPECT_EQ(FindWindowA("extra", "caption"), w);
    EXPECT_EQ(FindWindowA(nullptr, "Caption"), nullptr);
    EXPECT_TRUE(SetPropA(w, "Key", (HANDLE)5));
    // Property names ignore case too. RemovePropA hands back the stored value, and the property is
    // gone after that.
    EXPECT_EQ(GetPropA(w, "KEY"), (HANDLE)5);
    EXPECT_EQ(RemovePropA(w, "key"), (HANDLE)5);
    EXPECT_EQ(GetPropA(w, "Key"), nullptr);
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClassA("Extra", nullptr));
}

TEST(Messages, PostedInOrderThenPaintThenTimer)
{
    // With the fake clock, time moves by the amounts given below, so whether the timer is due does
    // not depend on how fast the test runs.
    lintavo::user::UseFakeClock(true);
    HWND w = Make("w", WS_POPUP | WS_VISIBLE, nullptr);
    Drain();
    g_log.clear();
    SetTimer(w, 1, 50, nullptr);
    lintavo::user::AdvanceFakeClock(60);
    InvalidateRect(w, nullptr, TRUE);
    // Posted after the timer has fallen due and the window was invalidated, yet expected first:
    // the kind of message decides the order, not the time it arose.
    PostMessageA(w, WM_USER, 0, 0);
    PostMessageA(w, WM_USER + 1, 0, 0);
    Drain();
    std::vector<std::string> expected { "w:user", "w:user1", "w:paint", "w:timer" };
    EXPECT_EQ(g_log, expected) << "one WM_PAINT and one WM_TIMER, after the posted messages";
    g_log.clear();
    Drain();
    EXPECT_TRUE(g_log.empty()) << "the timer is not due again and nothing is left to paint";
    lintavo::user::AdvanceFakeClock(50);
    Drain();
    EXPECT_EQ(g_log, std::vector<std::string> { "w:timer" });
    KillTimer(w, 1);
    DestroyWindow(w);
    // The checks above are EXPECT, which carry on after a failure, so this line is reached and
    // later tests get the real clock back.
    lintavo::user::UseFakeClock(false);
}

TEST(Messages, FiltersAndQuit)
{
    HWND a = Make("a", WS_POPUP, nullptr);
    HWND b = Make("b", WS_POPUP, nullptr);
    PostMessageA(a, WM_USER, 1, 0);
    PostMessageA(b, WM_USER + 5, 2, 0);
    PostMessageA(nullptr, WM_USER + 9, 3, 0);
    MSG m;
    struct Case {
        HWND filter;
        UINT first, last;
        UINT remove;
        WPARAM expected; // 0: none
    };
    // The rows share one queue and depend on their order. PM_NOREMOVE leaves message 2 for later
    // rows, the third row takes message 3, and the last three empty the queue. A first and last of
    // 0 mean no range.
    const Case cases[] = {
        { b, 0, 0, PM_NOREMOVE, 2 },
        { nullptr, WM_USER + 4, WM_USER + 9, PM_NOREMOVE, 2 },
        { nullptr, WM_USER + 6, WM_USER + 9, PM_REMOVE, 3 },
        { (HWND)(LONG_PTR)-1, 0, 0, PM_NOREMOVE, 0 }, // only thread messages, and that one is gone
        { a, WM_USER + 1, WM_USER + 9, PM_NOREMOVE, 0 },
        { nullptr, 0, 0, PM_REMOVE, 1 },
        { nullptr, 0, 0, PM_REMOVE, 2 },
        { nullptr, 0, 0, PM_REMOVE, 0 },
    };
    for (const Case& c : cases) {
        BOOL got = PeekMessageA(&m, c.filter, c.first, c.last, c.remove);
        EXPECT_EQ(got != FALSE, c.expected != 0);
        if (got && c.expected) {
            EXPECT_EQ(m.wParam, c.expected);
        }
    }
    // The queue is empty by now, so GetMessageA comes straight to the quit request; posted
    // messages would have been returned ahead of it.
    PostQuitMessage(4);
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.message, UINT(WM_QUIT));
    EXPECT_EQ(m.wParam, WPARAM(4));
    // A WM_QUIT posted as a message ends a message loop as well.
    PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, 5, 0);
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.message, UINT(WM_QUIT));
    EXPECT_EQ(m.wParam, WPARAM(5));
    // An invalid window gives -1, which is neither a message nor a quit. A loop that tests for
    // nonzero would take it for a message, hence the "> 0" in the thread loop below.
    EXPECT_EQ(GetMessageA(&m, (HWND)0x999, 0, 0), -1);
    DestroyWindow(a);
    DestroyWindow(b);
}

// Thread B owns a window whose procedure, while handling a message sent by
// thread A, sends to A's window; A carries that out while it waits.
TEST(Messages, NestedSendsAcrossThreads)
{
    static HWND a_window;
    // Both threads append without a lock. The sends keep them apart: A appends while B waits for
    // its answer, and B appends while A still waits for the outer send.
    static std::vector<std::string> order;
    order.clear();
    WNDCLASSA wc {};
    wc.lpszClassName = "CrossA";
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER + 1) {
            order.push_back("a handles the nested send on its own thread");
            return 10 + LRESULT(w);
        }
        return DefWindowProcA(h, m, w, l);
    };
    RegisterClassA(&wc);
    wc.lpszClassName = "CrossB";
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER) {
            // A is itself blocked in SendMessageA at this point. The two do not deadlock because a
            // thread waiting for a reply still runs messages sent to its own windows.
            LRESULT inner = SendMessageA(a_window, WM_USER + 1, 5, 0);
            order.push_back("b got " + std::to_string(inner));
            return inner * 2;
        }
        // A window has to be destroyed on the thread that owns it, so the test posts WM_CLOSE and
        // the work is done here. The quit then ends the thread's loop, without which join would
        // not return.
        if (m == WM_CLOSE) {
            DestroyWindow(h);
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcA(h, m, w, l);
    };
    RegisterClassA(&wc);
    a_window = CreateWindowExA(0, "CrossA", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DWORD a_thread = GetCurrentThreadId();
    HWND b_window = nullptr;
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread b([&] {
        b_window = CreateWindowExA(0, "CrossB", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        // Set after b_window is stored, so the waiting thread reads a finished handle.
        SetEvent(ready);
        MSG m;
        while (GetMessageA(&m, nullptr, 0, 0) > 0)
            DispatchMessageA(&m);
    });
    WaitForSingleObject(ready, INFINITE);
    // Fetched while the window exists, because the thread id is needed again after both are gone.
    DWORD owner = GetWindowThreadProcessId(b_window, nullptr);
    EXPECT_NE(owner, a_thread);
    // The 5 sent to A comes back as 10 + 5 = 15, and B doubles it to 30.
    EXPECT_EQ(SendMessageA(b_window, WM_USER, 0, 0), 30);
    std::vector<std::string> expected { "a handles the nested send on its own thread", "b got 15" };
    EXPECT_EQ(order, expected);
    PostMessageA(b_window, WM_CLOSE, 0, 0);
    b.join();
    EXPECT_FALSE(IsWindow(b_window));
    EXPECT_FALSE(PostThreadMessageA(owner, WM_USER, 0, 0)) << "the thread's queue ended with it";
    CloseHandle(ready);
    DestroyWindow(a_window);
}

TEST(Messages, MsgWaitWakesForAnObjectOrAMessage)
{
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 10, QS_ALLINPUT), DWORD(WAIT_TIMEOUT));
    PostThreadMessageA(GetCurrentThreadId(), WM_USER, 0, 0);
    // With one handle, WAIT_OBJECT_0 + 1 is the index just past the handles and stands for a
    // message.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT), DWORD(WAIT_OBJECT_0 + 1));
    std::thread setter([&] { SetEvent(event); });
    MSG m;
    // Takes the posted message out, so that it cannot answer the next wait in place of the event.
    // The event is manual-reset, so it does not matter whether the setter runs before or during
    // that wait.
    PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT), DWORD(WAIT_OBJECT_0));
    setter.join();
    CloseHandle(event);
}

// Two subclass procedures over one window, each passing on to the one it
// replaced; either may be removed first, by putting back what it replaced
// (the first removed from the middle of the chain is restored by patching
// the later one's saved procedure).
WNDPROC g_saved[2];
std::vector<int> g_calls;

// A window procedure gets no context argument, so the template makes a separate function for each
// index into g_saved.
template <int N>
LRESULT CALLBACK Sub(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_USER)
        g_calls.push_back(N);
    return CallWindowProcA(g_saved[N], h, m, w, l);
}

TEST(Messages, SubclassChainRemovedInEitherOrder)
{
    WNDCLASSA wc {};
    wc.lpszClassName = "Base";
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER) {
            g_calls.push_back(9);
            return 42;
        }
        return DefWindowProcA(h, m, w, l);
    };
    RegisterClassA(&wc);
    for (bool outer_first : { true, false }) {
        HWND w = CreateWindowExA(0, "Base", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        WNDPROC base = (WNDPROC)GetWindowLongPtrA(w, GWLP_WNDPROC);
        g_saved[0] = (WNDPROC)SetWindowLongPtrA(w, GWLP_WNDPROC, (LONG_PTR)&Sub<0>);
        // The call returns the procedure it replaces, so g_saved[0] is the base and g_saved[1] is
        // Sub<0>. A message then passes through 1, 0 and 9.
        g_saved[1] = (WNDPROC)SetWindowLongPtrA(w, GWLP_WNDPROC, (LONG_PTR)&Sub<1>);
        g_calls.clear();
        EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 42);
        EXPECT_EQ(g_calls, (std::vector<int> { 1, 0, 9 }));
        if (outer_first) {
            SetWindowLongPtrA(w, GWLP_WNDPROC, (LONG_PTR)g_saved[1]);
            g_calls.clear();
            SendMessageA(w, WM_USER, 0, 0);
            EXPECT_EQ(g_calls, (std::vector<int> { 0, 9 }));
            SetWindowLongPtrA(w, GWLP_WNDPROC, (LONG_PTR)g_saved[0]);
        } else {
            g_saved[1] = g_saved[0]; // the inner one leaves the chain
            g_calls.clear();
            SendMessageA(w, WM_USER, 0, 0);
            EXPECT_EQ(g_calls, (std::vector<int> { 1, 9 }));
            // After the patch g_saved[1] holds the base procedure, so putting it back removes the
            // last subclass.
            SetWindowLongPtrA(w, GWLP_WNDPROC, (LONG_PTR)g_saved[1]);
        }
        EXPECT_EQ((WNDPROC)GetWindowLongPtrA(w, GWLP_WNDPROC), base);
        g_calls.clear();
        SendMessageA(w, WM_USER, 0, 0);
        EXPECT_EQ(g_calls, (std::vector<int> { 9 }));
        DestroyWindow(w);
    }
}

} // namespace
