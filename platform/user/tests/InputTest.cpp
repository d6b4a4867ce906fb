// Input routed to windows: dragging by a caption of the window's own,
// window regions in hit testing and painting, clicks, double clicks,
// capture, activation and typing.
#include <display/presenter.h>
#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// OwnCaption and MenuAsker append here and the tests read it. Creating a window already produces
// messages, so a test clears the log once its windows are set up and pumped.
std::vector<std::string> g_log;
std::string g_typed;

// Stands in for a program that draws its own title bar: it answers hit tests itself, paints
// everything red and logs what it hears. Apart from hit tests and the two paint messages, the
// messages go on to the default procedure after logging, because that is what runs the move loop
// and turns keys into characters.
LRESULT CALLBACK OwnCaption(HWND h, UINT m, WPARAM w, LPARAM l)
{
    switch (m) {
    case WM_NCHITTEST: {
        POINT p { GET_X_LPARAM(l), GET_Y_LPARAM(l) };
        ScreenToClient(h, &p);
        // The window has no frame, so client row 20 is also row 20 of the window. A press above it
        // starts a move by the default procedure; one below arrives as WM_LBUTTONDOWN.
        return p.y < 20 ? HTCAPTION : HTCLIENT;
    }
    case WM_NCPAINT:
        g_log.push_back("ncpaint");
        return 0;
    case WM_ENTERSIZEMOVE:
        g_log.push_back("enter");
        break;
    case WM_MOVING:
        g_log.push_back("moving");
        break;
    case WM_EXITSIZEMOVE:
        g_log.push_back("exit");
        break;
    case WM_LBUTTONDOWN:
        g_log.push_back("down " + std::to_string(GET_X_LPARAM(l)) + "," + std::to_string(GET_Y_LPARAM(l)));
        break;
    case WM_LBUTTONUP:
        g_log.push_back("up");
        break;
    case WM_LBUTTONDBLCLK:
        g_log.push_back("double");
        break;
    case WM_MOUSEMOVE:
        // Moves are logged only under capture, so the ordinary ones that come with clicks and
        // drags do not clutter the log.
        if (GetCapture() == h)
            g_log.push_back("captured move");
        break;
    case WM_CHAR:
        g_typed += char(w);
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        // Larger than the windows the tests make; the paint DC clips the rest.
        RECT all { 0, 0, 1000, 1000 };
        FillRect(dc, &all, red);
        DeleteObject(red);
        EndPaint(h, &ps);
        return 0;
    }
    }
    return DefWindowProcA(h, m, w, l);
}

// A popup of 200 by 100 without a frame, so its client and window coordinates agree. It does not
// pump, which is left to the caller. Tests that create "OwnCaption" windows directly need an
// earlier call with no class style to have registered the class.
HWND Make(int x, int y, UINT class_style = 0)
{
    WNDCLASSA wc {};
    wc.style = class_style;
    wc.lpfnWndProc = OwnCaption;
    // A class keeps the style of its first registration, and later attempts fail unnoticed. The
    // double-click style therefore needs a name of its own.
    wc.lpszClassName = class_style ? "OwnCaptionDbl" : "OwnCaption";
    RegisterClassA(&wc);
    return CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, x, y, 200, 100, nullptr, nullptr, nullptr,
                           nullptr);
}

TEST(Input, DraggingAnOwnCaptionMovesTheWindow)
{
    HWND w = Make(100, 100);
    ua::Pump();
    g_log.clear();
    // The start is at row 10 of the window, inside its caption. The pointer travels 40 to the
    // right and 50 up, which takes the corner from (100, 100) to (140, 50).
    ua::Drag(POINT { 150, 110 }, POINT { 190, 60 });
    ua::Pump();
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 140);
    EXPECT_EQ(r.top, 50);
    // The number of WM_MOVING messages depends on the steps of the drag, so runs of the same entry
    // are folded into one and paints are dropped: enter, moving, moving, exit becomes enter,
    // moving, exit.
    std::vector<std::string> loop;
    for (auto& entry : g_log)
        if (entry == "ncpaint")
            continue;
        else if (loop.empty() || loop.back() != entry)
            loop.push_back(entry);
    EXPECT_EQ(loop, (std::vector<std::string> { "enter", "moving", "exit" }));
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "ncpaint"), g_log.end()) << "the moved frame is its own to paint";
    // The move loop captures the mouse while it runs and must have let go of it by the end.
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(w);
}

TEST(Input, ClicksDoubleClicksAndCapture)
{
    struct Case {
        UINT class_style;
        std::vector<std::string> expected;
    };
    // The point (310, 330) is 10, 30 in the client area, below the caption rows. Without
    // CS_DBLCLKS the second press is another plain button-down; with it, that press arrives as
    // WM_LBUTTONDBLCLK instead.
    const Case cases[] = {
        { 0, { "down 10,30", "up", "down 10,30", "up" } },
        { CS_DBLCLKS, { "down 10,30", "up", "double", "up" } },
    };
    for (const Case& c : cases) {
        HWND w = Make(300, 300, c.class_style);
        ua::Pump();
        g_log.clear();
        ua::DoubleClick(POINT { 310, 330 });
        ua::Pump();
        EXPECT_EQ(g_log, c.expected);
        g_log.clear();
        SetCapture(w);
        // Without the capture the window would hear nothing of a move at this position.
        ua::MoveMouse(POINT { 5, 5 }); // far outside the window
        ua::Pump();
        EXPECT_EQ(g_log, std::vector<std::string> { "captured move" });
        ReleaseCapture();
        DestroyWindow(w);
    }
}

TEST(Input, AWindowRegionClipsHitTestingAndPainting)
{
    HWND below = Make(0, 0);
    HWND above = Make(0, 0);
    // Once set, the region belongs to the system, so the test neither keeps nor deletes it. The
    // ellipse touches the window's edges and leaves out the corners, such as the point (2, 98).
    SetWindowRgn(above, CreateEllipticRgn(0, 0, 200, 100), TRUE);
    ua::Pump();
    EXPECT_EQ(WindowFromPoint(POINT { 100, 50 }), above);
    EXPECT_EQ(WindowFromPoint(POINT { 2, 98 }), below) << "outside the ellipse";
    HDC dc = GetWindowDC(above);
    EXPECT_EQ(GetPixel(dc, 100, 50), RGB(255, 0, 0));
    EXPECT_NE(GetPixel(dc, 2, 98), RGB(255, 0, 0));
    ReleaseDC(above, dc);
    // GetWindowRgn copies into a region that must exist already, so an empty one is made for it.
    // This copy is the test's own to delete.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(GetWindowRgn(above, copy), ERROR);
    EXPECT_FALSE(PtInRegion(copy, 2, 98));
    DeleteObject(copy);
    DestroyWindow(above);
    DestroyWindow(below);
}

TEST(Input, TheCursorStaysInsideItsClipRectangle)
{
    HWND w = Make(0, 0);
    g_log.clear();
    RECT clip { 20, 20, 60, 50 };
    ASSERT_TRUE(ClipCursor(&clip));
    RECT got {};
    GetClipCursor(&got);
    EXPECT_TRUE(EqualRect(&got, &clip));
    POINT at {};
    GetCursorPos(&at);
    EXPECT_TRUE(PtInRect(&clip, at)) << "moved inside at once";
    SetCursorPos(0, 0);
    GetCursorPos(&at);
    // Each coordinate is brought to the nearest one allowed: 0 becomes 20, the rectangle's left
    // and top.
    EXPECT_EQ(at.x, 20);
    EXPECT_EQ(at.y, 20);
    SetCapture(w);
    ua::MoveMouse(POINT { 150, 90 }); // arrives at the far corner
    ua::Pump();
    GetCursorPos(&at);
    // The right and bottom edges lie outside the rectangle, so the furthest the cursor gets is 60
    // - 1 and 50 - 1.
    EXPECT_EQ(at.x, 59);
    EXPECT_EQ(at.y, 49);
    ReleaseCapture();
    // The clip applies to the cursor and not to a window, so it has to be lifted here or it would
    // outlast the test.
    ClipCursor(nullptr);
    SetCursorPos(150, 90);
    GetCursorPos(&at);
    EXPECT_EQ(at.x, 150) << "free again";
    DestroyWindow(w);
}

LRESULT CALLBACK MenuAsker(HWND h, UINT m, WPARAM w, LPARAM l)
{
    // A child lets the message through to the default procedure, which passes it to the parent.
    // The parent then finds the child's handle in wParam, which is how it tells "child" from
    // "own".
    if (m == WM_CONTEXTMENU && !(GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD)) {
        bool from_child = reinterpret_cast<HWND>(w) != h;
        g_log.push_back(std::string(from_child ? "child " : "own ") + std::to_string(GET_X_LPARAM(l)) + ","
                        + std::to_string(GET_Y_LPARAM(l)));
        return 0;
    }
    return DefWindowProcA(h, m, w, l);
}

TEST(Input, RightClicksAndTheMenuKeysAskForTheContextMenu)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = MenuAsker;
    wc.lpszClassName = "MenuAsker";
    RegisterClassA(&wc);
    HWND top = CreateWindowExA(0, "MenuAsker", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr, nullptr, nullptr,
                               nullptr);
    HWND child
        = CreateWindowExA(0, "MenuAsker", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top, nullptr, nullptr, nullptr);
    ua::Pump();
    g_log.clear();
    // The child covers 110 to 159 on the screen both ways, so this point is on it, and the next
    // click, at (250, 150), falls on the parent alone.
    ua::Click(POINT { 120, 120 }, 1); // on the child: its parent is asked
    ua::Click(POINT { 250, 150 }, 1);
    ua::Pump();
    SetFocus(child);
    ua::PressKey(VK_APPS);
    ua::KeyDown(VK_SHIFT);
    ua::PressKey(VK_F10);
    ua::KeyUp(VK_SHIFT);
    ua::Pump();
    // From the keyboard there is no mouse position, and both coordinates are -1. The two keyboard
    // requests come from the child because it has the focus.
    std::vector<std::string> expected { "child 120,120", "own 250,150", "child -1,-1", "child -1,-1" };
    EXPECT_EQ(g_log, expected);
    DestroyWindow(top);
}

TEST(Input, ActivationFocusAndTyping)
{
    // Static, so that the lambda below can use it without a capture; a lambda with captures could
    // not become a window procedure.
    static std::vector<std::string> order;
    WNDCLASSA wc {};
    wc.lpszClassName = "Activation";
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        char name[8] = "";
        if (m == WM_ACTIVATE || m == WM_SETFOCUS || m == WM_KILLFOCUS)
            GetWindowTextA(h, name, sizeof name);
        if (m == WM_ACTIVATE)
            order.push_back(std::string(name) + (LOWORD(w) ? " active" : " inactive"));
        if (m == WM_SETFOCUS)
            order.push_back(std::string(name) + " focus");
        if (m == WM_KILLFOCUS)
            order.push_back(std::string(name) + " unfocus");
        return DefWindowProcA(h, m, w, l);
    };
    RegisterClassA(&wc);
    HWND a = CreateWindowExA(0, "Activation", "a", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                             nullptr);
    HWND b = CreateWindowExA(0, "Activation", "b", WS_POPUP | WS_VISIBLE, 100, 0, 50, 50, nullptr, nullptr, nullptr,
                             nullptr);
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), b);
    order.clear();
    ua::Click(POINT { 10, 10 });
    ua::Pump();
    // Activation comes first and the focus follows: both windows hear WM_ACTIVATE before the old
    // one loses the focus and the new one receives it.
    std::vector<std::string> expected { "b inactive", "a active", "b unfocus", "a focus" };
    EXPECT_EQ(order, expected);
    EXPECT_EQ(GetTopWindow(nullptr), a);
    DestroyWindow(b);
    DestroyWindow(a);

    HWND w = Make(0, 0);
    SetFocus(w);
    ua::Pump();
    g_typed.clear();
    ua::Type("aB!\n");
    ua::Pump();
    // The newline is typed as the Enter key, whose WM_CHAR is a carriage return. The capital and
    // the exclamation mark show that Shift is taken into account.
    EXPECT_EQ(g_typed, "aB!\r");
    DestroyWindow(w);
}

} // namespace

namespace {

TEST(Input, AHotKeyPostsWmHotkeyInsteadOfTheKey)
{
    static std::vector<std::string> got;
    WNDCLASSA wc {};
    wc.lpszClassName = "HotKeyTarget";
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_HOTKEY)
            got.push_back("hotkey " + std::to_string(w));
        if (m == WM_KEYDOWN)
            got.push_back("key " + std::to_string(w));
        return DefWindowProcA(h, m, w, l);
    };
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "HotKeyTarget", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_TRUE(RegisterHotKey(w, 5, MOD_CONTROL, 'K'));
    EXPECT_FALSE(RegisterHotKey((HWND)0x4321, 6, MOD_ALT, 'K')) << "not a window";
    ua::Pump();
    got.clear();
    ua::KeyDown(VK_CONTROL);
    // With Control held this is the registered combination, so the window gets WM_HOTKEY with the
    // identifier 5 and no WM_KEYDOWN for K. Control itself and the later J still arrive as keys,
    // 17 and 74.
    ua::PressKey('K');
    ua::KeyUp(VK_CONTROL);
    ua::PressKey('J');
    ua::Pump();
    std::vector<std::string> expected { "key " + std::to_string(VK_CONTROL), "hotkey 5", "key " + std::to_string('J') };
    EXPECT_EQ(got, expected);
    DestroyWindow(w);
    // A combination can be registered once at a time, so success here shows that destroying the
    // window released it. The new registration belongs to the thread and is removed by hand.
    EXPECT_TRUE(RegisterHotKey(nullptr, 7, MOD_CONTROL, 'K')) << "the destroyed window's hot key is gone";
    UnregisterHotKey(nullptr, 7);
}

TEST(Input, AWindowReactivatedKeepsTheFocusOfItsChild)
{
    // The focus is kept per thread: activating a window of another thread
    // leaves this thread's focus where it was.
    HWND top = Make(0, 0);
    HWND child
        = CreateWindowExA(0, "OwnCaption", "", WS_CHILD | WS_VISIBLE, 10, 30, 50, 50, top, nullptr, nullptr, nullptr);
    SetFocus(child);
    HWND other = nullptr;
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread thread([&] {
        // Hidden, so that making it does not activate it before this thread
        // pumps messages.
        other = CreateWindowExA(0, "OwnCaption", "", WS_POPUP, 300, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
        // Signalled after the handle is stored, so the main thread, which waits for the event,
        // reads a finished value of other.
        SetEvent(ready);
        MSG m;
        // WM_CLOSE destroys the window but posts no WM_QUIT. IsWindow ends the loop then;
        // GetMessageA alone would wait for ever and the join below with it.
        while (IsWindow(other) && GetMessageA(&m, nullptr, 0, 0) > 0)
            DispatchMessageA(&m);
    });
    WaitForSingleObject(ready, INFINITE);
    SetActiveWindow(other);
    EXPECT_EQ(GetActiveWindow(), other);
    SetActiveWindow(top);
    EXPECT_EQ(GetActiveWindow(), top);
    // The focus must be back on the child that had it, not on the activated window itself.
    EXPECT_EQ(GetFocus(), child);
    PostMessageA(other, WM_CLOSE, 0, 0);
    // The thread uses other and ready by reference, so it has to finish before the event is closed
    // and the test returns.
    thread.join();
    CloseHandle(ready);
    DestroyWindow(top);
}

} // namespace

namespace {

TEST(Input, TrackedWindowsHearOfLeavingAndHovering)
{
    // Hovering depends on elapsed time. With the fake clock the test decides how much has passed,
    // without sleeping; the real clock is restored at the end.
    lintavo::user::UseFakeClock(true);
    HWND a = Make(0, 0);
    HWND b = Make(300, 0);
    ua::MoveMouse(POINT { 50, 50 });
    ua::Pump();
    static std::vector<UINT> heard;
    heard.clear();
    // Replaces the procedure of this one window and hands the messages on to OwnCaption; b keeps
    // the class's procedure.
    SetWindowLongPtrA(
        a, GWLP_WNDPROC, (LONG_PTR)(WNDPROC)[](HWND h, UINT m, WPARAM w, LPARAM l)->LRESULT {
            if (m == WM_MOUSELEAVE || m == WM_MOUSEHOVER)
                heard.push_back(m);
            return OwnCaption(h, m, w, l);
        });
    // Asks for both messages, with 100 milliseconds of rest before the hover. The steps of 50 and
    // 60 stay below that at first and then pass it, at 110.
    TRACKMOUSEEVENT track { sizeof track, TME_LEAVE | TME_HOVER, a, 100 };
    ASSERT_TRUE(TrackMouseEvent(&track));
    lintavo::user::AdvanceFakeClock(50);
    ua::Pump();
    EXPECT_TRUE(heard.empty()) << "not rested long enough";
    lintavo::user::AdvanceFakeClock(60);
    ua::Pump();
    EXPECT_EQ(heard, std::vector<UINT> { WM_MOUSEHOVER });
    ua::MoveMouse(POINT { 350, 50 });
    ua::Pump();
    EXPECT_EQ(heard, (std::vector<UINT> { WM_MOUSEHOVER, WM_MOUSELEAVE }));
    // TME_QUERY overwrites the structure with what is being tracked at the moment; flags of 0 mean
    // nothing is.
    track.dwFlags = TME_QUERY;
    TrackMouseEvent(&track);
    EXPECT_EQ(track.dwFlags, 0u) << "tracking ended with the leave";
    DestroyWindow(a);
    DestroyWindow(b);
    lintavo::user::UseFakeClock(false);
}

TEST(Input, LeavingForNoWindowOfOursStillEndsTracking)
{
    display::ForeignWindow other;
    other.rect = { 600, 0, 700, 100 };
    // The returned number identifies the placed window for its removal at the end, and 0 means
    // that placing it failed.
    uint32_t foreign = display::Current().PlaceForeignWindow(other);
    ASSERT_NE(foreign, 0u);
    struct Case {
        const char* name;
        DWORD flags;
        POINT from; // in the window (at 0,0; its own caption is the top 20 rows)
        POINT to;
        UINT heard;
    };
    // The window covers columns 0 to 199 and the foreign one 600 to 699, so column 450 is bare
    // desktop and 650 is foreign. The last row starts in the caption, where tracking needs
    // TME_NONCLIENT and ends with a message of its own.
    const Case cases[] = {
        { "client to desktop", TME_LEAVE, { 50, 50 }, { 450, 50 }, WM_MOUSELEAVE },
        { "client to a foreign window", TME_LEAVE, { 50, 50 }, { 650, 50 }, WM_MOUSELEAVE },
        { "caption to desktop", TME_LEAVE | TME_NONCLIENT, { 50, 10 }, { 450, 10 }, WM_NCMOUSELEAVE },
    };
    static std::vector<UINT> heard;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND a = Make(0, 0);
        SetWindowLongPtrA(
            a, GWLP_WNDPROC, (LONG_PTR)(WNDPROC)[](HWND h, UINT m, WPARAM w, LPARAM l)->LRESULT {
                // Both kinds are recorded whatever the case asked for, so a leave message of the
                // wrong kind shows up in the comparison.
                if (m == WM_MOUSELEAVE || m == WM_NCMOUSELEAVE)
                    heard.push_back(m);
                return OwnCaption(h, m, w, l);
            });
        // The pointer has to be in the tracked part before tracking starts, since a request made
        // with it elsewhere would be answered by a leave at once.
        ua::MoveMouse(c.from);
        ua::Pump();
        heard.clear();
        TRACKMOUSEEVENT track { sizeof track, c.flags, a, 0 };
        ASSERT_TRUE(TrackMouseEvent(&track));
        ua::MoveMouse(c.to);
        ua::Pump();
        EXPECT_EQ(heard, std::vector<UINT> { c.heard });
        track.dwFlags = TME_QUERY;
        TrackMouseEvent(&track);
        EXPECT_EQ(track.dwFlags, 0u) << "tracking ended with the leave";
        DestroyWindow(a);
    }
    display::Current().RemoveForeignWindow(foreign);
}

} // namespace

namespace {

TEST(Input, SystemValueChangesAreBroadcast)
{
    static std::vector<UINT> heard;
    WNDCLASSA wc {};
    wc.lpszClassName = "Listener";
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_SYSCOLORCHANGE || m == WM_SETTINGCHANGE)
            heard.push_back(m);
        return DefWindowProcA(h, m, w, l);
    };
    RegisterClassA(&wc);
    // Never shown: a broadcast goes to top-level windows whether they are visible or not.
    HWND w = CreateWindowExA(0, "Listener", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    user::SystemValueChange change;
    change.colors[COLOR_BTNFACE] = RGB(1, 2, 3);
    user::ChangeSystemValues(change);
    // Searched for and not compared as a whole, because a change may bring more than one message.
    EXPECT_NE(std::find(heard.begin(), heard.end(), UINT(WM_SYSCOLORCHANGE)), heard.end());
    heard.clear();
    user::SystemValueChange metrics;
    metrics.metrics[SM_CXVSCROLL] = 20;
    user::ChangeSystemValues(metrics);
    EXPECT_NE(std::find(heard.begin(), heard.end(), UINT(WM_SETTINGCHANGE)), heard.end());
    // The changed colour and metric would otherwise stay in force for the tests that run later.
    user::ResetSystemValues();
    DestroyWindow(w);
}

} // namespace
