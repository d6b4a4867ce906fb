// Hooks on a plain test window: the chain's order, taking hooks off in any
// order, the window's end, and the current message over nested sends.
#include "uiext/SubclassWnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A plain window's own procedure and the hooks on it write to one shared log, which the tests
// compare with the order they expect. A message enters at the hook put on last, passes on towards
// the earliest and ends in the window's own procedure, whose answer goes back to the sender. The
// log outlives a test, so each one clears it right before the step it measures. Only WM_NCDESTROY
// and messages from WM_APP on are logged, the latter by their distance from WM_APP, which keeps
// the system's other messages out.
constexpr UINT kOuter = WM_APP + 1, kNested = WM_APP + 2;

std::vector<std::string> g_log;

LRESULT CALLBACK OwnProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // The comparison is written as 1 while another procedure is installed on the window and as 0
    // once OwnProc is back.
    if (msg == WM_NCDESTROY)
        g_log.push_back("own WM_NCDESTROY, hooked "
                        + std::to_string(GetWindowLongPtrA(hwnd, GWLP_WNDPROC) != LONG_PTR(&OwnProc)));
    if (msg >= WM_APP)
        g_log.push_back("own " + std::to_string(msg - WM_APP) + " " + std::to_string(wp));
    // The answer names the message: 101 for kOuter, 102 for kNested. A sender can thus tell whose
    // result it received.
    return msg >= WM_APP ? LRESULT(100 + msg - WM_APP) : DefWindowProcA(hwnd, msg, wp, lp);
}

// A hook that logs what it sees by name and passes everything on; on
// kOuter it can send kNested to its window before passing kOuter on with
// Default().
class NamedHook : public CSubclassWnd {
public:
    explicit NamedHook(const char* name)
        : m_name(name)
    {
    }
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override
    {
        // Has to come before the next check, as WM_NCDESTROY is below WM_APP and returns there.
        if (msg == WM_NCDESTROY)
            g_log.push_back(m_name + " saw WM_NCDESTROY");
        if (msg < WM_APP)
            return CSubclassWnd::WindowProc(msg, wp, lp);
        g_log.push_back(m_name + " " + std::to_string(msg - WM_APP));
        if (msg == kOuter && m_nest) {
            ::SendMessageA(m_pHookedWnd->m_hWnd, kNested, 7, 0);
            // By now kNested has run through the chain to its end, so Default() must pass on
            // kOuter with its own parameters and not the message handled last.
            return Default();
        }
        if (msg == kNested && m_nest)
            return Default();
        return CSubclassWnd::WindowProc(msg, wp, lp);
    }
    std::string m_name;
    bool m_nest = false;
};

struct TestWindow {
    TestWindow()
    {
        WNDCLASSA wc {};
        wc.lpfnWndProc = OwnProc;
        wc.lpszClassName = "SubclassTarget";
        // The class stays registered for the whole process, so this fails from the second
        // TestWindow on; the result is ignored because the class is there either way.
        RegisterClassA(&wc);
        wnd.Attach(
            CreateWindowExA(0, "SubclassTarget", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr));
    }
    ~TestWindow()
    {
        // A test may have destroyed the window already. In both branches wnd lets go of its
        // handle, so the CWnd ends holding none.
        if (wnd.m_hWnd && IsWindow(wnd.m_hWnd))
            DestroyWindow(wnd.Detach());
        else
            wnd.Detach();
    }
    WNDPROC Proc() const { return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(wnd.m_hWnd, GWLP_WNDPROC)); }
    CWnd wnd;
};

TEST(CSubclassWnd, ChainsTakeHooksOffInAnyOrder)
{
    struct Case {
        const char* what;
        std::vector<const char*> unhook; // "first" (hooked earlier) or "second"
        std::vector<std::string> seen;   // what kOuter reaches afterwards
        bool own_procedure;              // the window's procedure is its own again
    };
    const Case cases[] = {
        { "both hooked", {}, { "second 1", "first 1", "own 1 0" }, false },
        { "earlier one off", { "first" }, { "second 1", "own 1 0" }, false },
        { "later one off", { "second" }, { "first 1", "own 1 0" }, false },
        { "both off", { "first", "second" }, { "own 1 0" }, true },
        { "both off, later first", { "second", "first" }, { "own 1 0" }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWindow window;
        NamedHook first("first"), second("second");
        first.HookWindow(&window.wnd);
        second.HookWindow(&window.wnd);
        EXPECT_NE(window.Proc(), &OwnProc);
        EXPECT_EQ(second.m_pfnSavedProc, &OwnProc) << "every hook of a chain keeps the window's own procedure";
        // HookWindow(nullptr) takes a hook off its window.
        for (const char* name : c.unhook)
            (std::string(name) == "first" ? first : second).HookWindow(nullptr);
        g_log.clear();
        EXPECT_EQ(::SendMessageA(window.wnd.m_hWnd, kOuter, 0, 0), 101) << "the own procedure's answer comes back";
        EXPECT_EQ(g_log, c.seen);
        EXPECT_EQ(window.Proc() == &OwnProc, c.own_procedure);
        // Repeats the call for hooks that the row has already taken off, which must leave the
        // window's own procedure in place.
        first.HookWindow(nullptr);
        second.HookWindow(nullptr);
        EXPECT_EQ(window.Proc(), &OwnProc);
    }
}

TEST(CSubclassWnd, DestroyingTheWindowUnhooksBeforeItsOwnNcDestroy)
{
    TestWindow window;
    NamedHook first("first"), second("second");
    first.HookWindow(&window.wnd);
    second.HookWindow(&window.wnd);
    g_log.clear();
    DestroyWindow(window.wnd.m_hWnd);
    EXPECT_EQ(g_log, (std::vector<std::string> { "own WM_NCDESTROY, hooked 0" }))
        << "no hook sees WM_NCDESTROY, and the own procedure is back when it runs";
    EXPECT_FALSE(first.IsHooked());
    EXPECT_FALSE(second.IsHooked());
    EXPECT_EQ(first.m_pfnSavedProc, nullptr);
}

TEST(CSubclassWnd, DefaultPassesOnTheNestedMessageAndThenTheOuterOne)
{
    TestWindow window;
    NamedHook hook("hook");
    hook.m_nest = true;
    hook.HookWindow(&window.wnd);
    g_log.clear();
    EXPECT_EQ(::SendMessageA(window.wnd.m_hWnd, kOuter, 3, 0), 101);
    // kOuter arrives with 3 and logs "hook 1"; the nested send with 7 logs "hook 2" and "own 2 7";
    // only then does Default() lead to "own 1 3". The final 3 shows that the outer parameters came
    // back.
    EXPECT_EQ(g_log, (std::vector<std::string> { "hook 1", "hook 2", "own 2 7", "own 1 3" }));
    hook.HookWindow(nullptr);
}

TEST(CSubclassWnd, AHookDestroyedWhileHookedLeavesItsChain)
{
    TestWindow window;
    NamedHook kept("kept");
    kept.HookWindow(&window.wnd);
    {
        // Hooked last, so it stands in front of kept. Its end at the closing brace must take it
        // out of the chain, or the next message would go to a dead object.
        NamedHook passing("passing");
        passing.HookWindow(&window.wnd);
    }
    g_log.clear();
    ::SendMessageA(window.wnd.m_hWnd, kOuter, 0, 0);
    EXPECT_EQ(g_log, (std::vector<std::string> { "kept 1", "own 1 0" }));
    kept.HookWindow(nullptr);
}

} // namespace
