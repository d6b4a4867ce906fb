// The tooltip on the fake clock: shown after the initial delay with its
// callback text fetched then, gone after the auto-pop delay, on TTM_POP,
// on a click and when the pointer leaves; mouse messages relayed by the
// owner drive it as the subclass does; the owner keeps the activation;
// its tools and delays through the messages.
#include <commctrl.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include "control_host.h"
#include "testing/MessageRows.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

constexpr int kButtonId = 40;
std::vector<std::string> g_events;
HWND g_tip = nullptr;
bool g_destroyOnPop = false;

LRESULT CALLBACK Owner(HWND h, UINT m, WPARAM w, LPARAM l)
{
    switch (m) {
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<NMHDR*>(l);
        if (nm->code == TTN_GETDISPINFOA) {
            auto* info = reinterpret_cast<NMTTDISPINFOA*>(l);
            g_events.push_back("text " + std::to_string(nm->idFrom == UINT_PTR(7) ? 7 : 0));
            std::strcpy(info->szText, "Starts the recording");
        } else if (nm->code == TTN_SHOW) {
            g_events.push_back("show");
        } else if (nm->code == TTN_POP) {
            g_events.push_back("pop");
            if (g_destroyOnPop) {
                DestroyWindow(g_tip);
                g_tip = nullptr;
            }
        }
        return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
        // The owner relays its own area's mouse messages.
        if (g_tip) {
            MSG msg { h, m, w, l, 0, {} };
            SendMessageA(g_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
        }
        break;
    }
    return DefWindowProcA(h, m, w, l);
}

class ToolTipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lintavo::user::UseFakeClock(true);
        g_events.clear();
        g_destroyOnPop = false;
        m_host = std::make_unique<control_tests::TestHost>("TipOwner", Owner);
        m_button = m_host->Add("Button", BS_PUSHBUTTON, "Record", kButtonId, RECT { 250, 20, 350, 50 });
        g_tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP, 0, 0, 0, 0, m_host->window, nullptr,
                                nullptr, nullptr);
        ua::MoveMouse(POINT { 0, 0 });
        ua::Pump();
    }
    void TearDown() override
    {
        DestroyWindow(g_tip);
        g_tip = nullptr;
        m_host.reset();
        ua::Pump();
        lintavo::user::UseFakeClock(false);
    }
    // The subclassed button, and a relayed rectangle of the host (id 7).
    void AddTools(UINT cbSize = sizeof(TOOLINFOA))
    {
        TOOLINFOA button {};
        button.cbSize = cbSize;
        button.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        button.hwnd = m_host->window;
        button.uId = reinterpret_cast<UINT_PTR>(m_button);
        button.lpszText = LPSTR_TEXTCALLBACKA;
        ASSERT_TRUE(SendMessageA(g_tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&button)));
        TOOLINFOA area {};
        area.cbSize = cbSize;
        area.hwnd = m_host->window;
        area.uId = 7;
        area.rect = RECT { 20, 20, 120, 80 };
        area.lpszText = const_cast<char*>("Drawing area");
        ASSERT_TRUE(SendMessageA(g_tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&area)));
    }
    void Wait(DWORD milliseconds)
    {
        // In steps, as a clock runs, so that the tip's watch runs too.
        while (milliseconds) {
            DWORD step = std::min<DWORD>(milliseconds, 50);
            lintavo::user::AdvanceFakeClock(step);
            ua::Pump();
            milliseconds -= step;
        }
    }
    bool Shown() const { return IsWindowVisible(g_tip) != FALSE; }
    std::unique_ptr<control_tests::TestHost> m_host;
    HWND m_button {};
};

TEST_F(ToolTipTest, ShowsAfterTheInitialDelayAndPopsAfterTheAutopopDelay)
{
    AddTools();
    SendMessageA(g_tip, TTM_SETDELAYTIME, TTDT_INITIAL, 400);
    SendMessageA(g_tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 16960);
    POINT over = ua::CenterOf(m_button);
    ua::MoveMouse(over);
    ua::Pump();
    Wait(350);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(g_events.empty()); // no text asked before it is needed
    Wait(50);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(g_events, (std::vector<std::string> { "text 0", "show" }));
    // Under the pointer, on top, and the owner still active.
    RECT r;
    GetWindowRect(g_tip, &r);
    EXPECT_GT(r.top, over.y);
    EXPECT_LE(r.left, over.x + 1);
    EXPECT_GT(r.right - r.left, 40);
    EXPECT_EQ(GetActiveWindow(), m_host->window);
    EXPECT_TRUE(GetWindowLongPtrA(g_tip, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // It paints the text on the info colour.
    ua::Pump();
    HDC dc = GetDC(g_tip);
    EXPECT_EQ(GetPixel(dc, 2, 2), GetSysColor(COLOR_INFOBK));
    ReleaseDC(g_tip, dc);

    Wait(16950);
    EXPECT_TRUE(Shown());
    Wait(10);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(g_events.back(), "pop");
    // Resting on after the pop shows nothing more.
    Wait(2000);
    EXPECT_FALSE(Shown());
}

TEST_F(ToolTipTest, RelayedMessagesDriveItAndClicksPopAndLeavingHides)
{
    AddTools(TTTOOLINFOA_V1_SIZE); // an older caller's size
    POINT area = ua::ClientPoint(m_host->window, 60, 50);
    ua::MoveMouse(area);
    ua::Pump();
    Wait(500); // the default initial delay
    ASSERT_TRUE(Shown());
    EXPECT_EQ(g_events, (std::vector<std::string> { "show" })); // a fixed text asks nothing
    TOOLINFOA current {};
    current.cbSize = TTTOOLINFOA_V1_SIZE;
    EXPECT_TRUE(SendMessageA(g_tip, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&current)));
    EXPECT_EQ(current.uId, 7u);

    // A click pops it, and it stays away while the pointer stays.
    ua::Click(area);
    ua::Pump();
    EXPECT_FALSE(Shown());
    Wait(1000);
    EXPECT_FALSE(Shown());

    // Onto the button: the callback tool, asked again each time.
    g_events.clear();
    ua::MoveMouse(ua::CenterOf(m_button));
    ua::Pump();
    Wait(500);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(g_events, (std::vector<std::string> { "text 0", "show" }));
    EXPECT_EQ(SendMessageA(g_tip, TTM_POP, 0, 0), 0);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(g_events.back(), "pop");

    // Leaving the tool, even to a place nobody relays, hides a shown tip.
    ua::MoveMouse(ua::ClientPoint(m_host->window, 60, 40));
    ua::Pump();
    Wait(500);
    ASSERT_TRUE(Shown());
    ua::MoveMouse(POINT { 5, 5 });
    ua::Pump();
    Wait(200);
    EXPECT_FALSE(Shown());

    // Inactive, it shows nothing.
    SendMessageA(g_tip, TTM_ACTIVATE, FALSE, 0);
    ua::MoveMouse(area);
    ua::Pump();
    Wait(1000);
    EXPECT_FALSE(Shown());

    // The owner losing the activation takes it away.
    SendMessageA(g_tip, TTM_ACTIVATE, TRUE, 0);
    ua::MoveMouse(POINT { area.x + 1, area.y });
    ua::Pump();
    Wait(500);
    ASSERT_TRUE(Shown());
    HWND other
        = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 300, 300, 50, 50, nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(other);
    Wait(200);
    EXPECT_FALSE(Shown());
    DestroyWindow(other);
}

TEST_F(ToolTipTest, AnOwnerThatDestroysTheTipWhenItPopsIsSafe)
{
    AddTools();
    ua::MoveMouse(ua::ClientPoint(m_host->window, 60, 50));
    ua::Pump();
    Wait(500);
    ASSERT_TRUE(Shown());
    // Onto the button: the area's tip pops, and the owner destroys it.
    g_destroyOnPop = true;
    ua::MoveMouse(ua::CenterOf(m_button));
    ua::Pump();
    EXPECT_EQ(g_tip, nullptr);
    EXPECT_EQ(g_events.back(), "pop");
    Wait(600);
}

TEST_F(ToolTipTest, StaysOnThePointersMonitor)
{
    AddTools();
    // The host in the bottom right corner of its monitor: the tip goes
    // above the pointer and left of it rather than off the screen.
    MONITORINFO monitor { sizeof(monitor), {}, {}, 0 };
    GetMonitorInfoA(MonitorFromWindow(m_host->window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& screen = monitor.rcMonitor;
    SetWindowPos(m_host->window, nullptr, screen.right - 130, screen.bottom - 85, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    TOOLINFOA area {};
    area.cbSize = sizeof(area);
    area.hwnd = m_host->window;
    area.uId = 7;
    area.lpszText = const_cast<char*>("A text long enough to reach past the right edge");
    SendMessageA(g_tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&area));
    POINT pointer = ua::ClientPoint(m_host->window, 110, 75);
    ua::MoveMouse(pointer);
    ua::Pump();
    Wait(500);
    ASSERT_TRUE(Shown());
    RECT r;
    GetWindowRect(g_tip, &r);
    EXPECT_LE(r.right, screen.right);
    EXPECT_LE(r.bottom, screen.bottom);
    EXPECT_LT(r.bottom, pointer.y + 1);
    EXPECT_LT(r.left, pointer.x);
}

TEST_F(ToolTipTest, ToolsAndDelaysThroughTheirMessages)
{
    AddTools();
    // The initial delay read after each row; the automatic delay sets the
    // others from it, and -1 restores the defaults.
    const LRESULT standard = LRESULT(GetDoubleClickTime());
    ExpectMessageRows(g_tip,
                      {
                          { "two tools", TTM_GETTOOLCOUNT, 0, 0, 2, int(standard) },
                          { "auto-pop by default", TTM_GETDELAYTIME, TTDT_AUTOPOP, 0, 10 * standard, int(standard) },
                          { "initial", TTM_SETDELAYTIME, TTDT_INITIAL, 300, 0, 300 },
                          { "auto-pop", TTM_SETDELAYTIME, TTDT_AUTOPOP, 16960, 0, 300 },
                          { "auto-pop read back", TTM_GETDELAYTIME, TTDT_AUTOPOP, 0, 16960, 300 },
                          { "automatic", TTM_SETDELAYTIME, TTDT_AUTOMATIC, 200, 0, 200 },
                          { "auto-pop from it", TTM_GETDELAYTIME, TTDT_AUTOPOP, 0, 2000, 200 },
                          { "reshow from it", TTM_GETDELAYTIME, TTDT_RESHOW, 0, 40, 200 },
                          { "defaults again", TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(-1, 0), 0, int(standard) },
                          { "max width answers the old one", TTM_SETMAXTIPWIDTH, 0, 60, -1, int(standard) },
                          { "max width", TTM_GETMAXTIPWIDTH, 0, 0, 60, int(standard) },
                      },
                      TTM_GETDELAYTIME, TTDT_INITIAL);

    TOOLINFOA area {};
    area.cbSize = sizeof(area);
    area.hwnd = m_host->window;
    area.uId = 7;
    area.lpszText = const_cast<char*>("Canvas");
    SendMessageA(g_tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&area));
    char text[80] = {};
    area.lpszText = text;
    SendMessageA(g_tip, TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&area));
    EXPECT_STREQ(text, "Canvas");
    area.rect = RECT { 0, 0, 10, 10 };
    SendMessageA(g_tip, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&area));
    RECT got {};
    area.rect = got;
    EXPECT_TRUE(SendMessageA(g_tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&area)));
    EXPECT_EQ(area.rect.right, 10);
    // Several lines within the widest a tip may be.
    area.lpszText = const_cast<char*>("A long text that cannot fit on one line");
    SendMessageA(g_tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&area));
    ua::MoveMouse(ua::ClientPoint(m_host->window, 5, 5));
    ua::Pump();
    Wait(500);
    ASSERT_TRUE(Shown());
    RECT r;
    GetWindowRect(g_tip, &r);
    EXPECT_LE(r.right - r.left, 60 + 8);
    EXPECT_GT(r.bottom - r.top, 24); // more than one line

    // Deleting the button's tool gives the button its own procedure back.
    TOOLINFOA button {};
    button.cbSize = sizeof(button);
    button.hwnd = m_host->window;
    button.uId = reinterpret_cast<UINT_PTR>(m_button);
    LONG_PTR subclassed = GetWindowLongPtrA(m_button, GWLP_WNDPROC);
    SendMessageA(g_tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&button));
    EXPECT_NE(GetWindowLongPtrA(m_button, GWLP_WNDPROC), subclassed);
    EXPECT_EQ(SendMessageA(g_tip, TTM_GETTOOLCOUNT, 0, 0), 1);
}

} // namespace
