// The fuller build of the image-strip button: auto-repeat on the fake
// clock, EnableButton, the keyboard ignored and the tooltip.
#include "uiext/ExploreButton.h"
#include "uiext/tests/ExploreHost.h"

#include <user/automation.h>

#include <gtest/gtest.h>

#include <string>

namespace ua = lintavo::user::automation;
using namespace explore_tests;

namespace {

// Holds the presenter on a fake clock for its own lifetime. Tests declare it before the host and
// the button, so it is destroyed last and real time returns only after they are gone.
class FakeClock {
public:
    FakeClock() { display::Current().UseFakeClock(100000); }
    ~FakeClock() { display::Current().UseRealClock(); }
    // Moves on one millisecond at a time up to `ms` later, with the timers
    // answered as each falls due.
    void Advance(int ms)
    {
        // The clock moves in steps of 10 with a pump after each, so a timer is answered at most 10
        // ms late. A length that is not a multiple of 10 is rounded up: 95 moves the clock by 100.
        for (int i = 0; i < ms; i += 10) {
            display::Current().AdvanceClock(10);
            ua::Pump();
        }
    }
};

// Times of the button's commands relative to `start`, in the order received. The subtraction is
// unsigned, so a command older than `start` would wrap to a huge value.
std::vector<uint64_t> Times(const ExploreHost& host, uint64_t start)
{
    std::vector<uint64_t> times;
    for (const Command& c : host.commands)
        if (c.id == 21 && c.control == 0)
            times.push_back(c.at - start);
    return times;
}

} // namespace

TEST(ExploreButton, AutoRepeatWhileHeldAndNotAfter)
{
    FakeClock clock;
    ExploreHost host;
    CExploreButton button;
    ASSERT_TRUE(button.Create("STRIP", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 50, 50), &host, 21));
    button.SetAutoRepeat(true);
    ua::Pump();
    POINT inside = ua::CenterOf(button.m_hWnd);
    ua::MoveMouse(inside);
    ua::Pump();
    // Taken just before the press. The fake clock stands still outside Advance, so the press's own
    // command comes out as exactly 0.
    uint64_t start = display::Current().NowMs();
    ua::Press(inside);
    ua::Pump();
    EXPECT_EQ(button.m_nState, 2);
    clock.Advance(950);
    // One command at the press, the first repeat after 600 ms, then one each 150 ms. The next
    // would fall at 1050, past the 950 advanced.
    EXPECT_EQ(Times(host, start), (std::vector<uint64_t> { 0, 600, 750, 900 }));
    ua::Release(inside);
    ua::Pump();
    clock.Advance(1000);
    EXPECT_EQ(Times(host, start).size(), 4u) << "nothing after the release";

    // Disabling while held stops the repeat.
    host.commands.clear();
    // A new origin goes with the emptied list, because the earlier commands lie before it.
    start = display::Current().NowMs();
    ua::Press(inside);
    ua::Pump();
    // Well short of the 600 ms before the first repeat, so only the press has sent a command when
    // the button is disabled.
    clock.Advance(100);
    // The result is the previous enabled state: true here, and false at the later call that
    // enables the button again.
    EXPECT_TRUE(button.EnableButton(false));
    EXPECT_EQ(button.m_nState, 3);
    ua::Pump();
    EXPECT_EQ(CentreColour(button.m_hWnd), kStateColours[3]);
    clock.Advance(1000);
    EXPECT_EQ(Times(host, start), (std::vector<uint64_t> { 0 }));
    ua::Release(inside);
    ua::Pump();
    EXPECT_FALSE(button.EnableButton(true));
    EXPECT_EQ(button.m_nState, 0);
    button.DestroyWindow();
}

TEST(ExploreButton, KeysDoNotPressItAndWmEnableIsTheOwners)
{
    ExploreHost host;
    CExploreButton button;
    ASSERT_TRUE(button.Create("STRIP", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 50, 50), &host, 21));
    ::SetActiveWindow(host.m_hWnd);
    // Focus is needed for the keys to go to the button at all; without it the empty command list
    // would prove nothing.
    button.SetFocus();
    ua::PressKey(VK_SPACE);
    ua::PressKey(VK_RETURN);
    ua::Pump();
    EXPECT_TRUE(host.commands.empty());
    // The fuller build leaves the state to EnableButton.
    button.EnableWindow(FALSE);
    ua::Pump();
    EXPECT_EQ(button.m_nState, 0);
    button.DestroyWindow();
}

TEST(ExploreButton, ToolTipShownOverTheButton)
{
    FakeClock clock;
    ExploreHost host;
    CExploreButton button;
    ASSERT_TRUE(button.Create("STRIP", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 50, 50), &host, 21));
    button.SetToolTipText("Record");
    ASSERT_NE(button.m_pToolTip, nullptr);
    // The messages reach the button through the framework's pre-translation.
    POINT inside = ua::CenterOf(button.m_hWnd);
    ua::MoveMouse(inside);
    // The point (10, 8) is the centre of the 20 by 16 button in client coordinates, the same spot
    // `inside` gives in screen coordinates.
    MSG move { button.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, 8), 0, inside };
    button.PreTranslateMessage(&move);
    // Lets the tip's initial delay run out on the fake clock, without real waiting.
    clock.Advance(1500);
    HWND tip = button.m_pToolTip->m_hWnd;
    EXPECT_TRUE(::IsWindowVisible(tip));
    // A tool can be registered under its parent with the window handle as id, or under the window
    // itself with id 0. The second form is tried when the first returns zero, so the test does not
    // depend on which one the button uses.
    auto tipText = [&] {
        char text[80] = {};
        TOOLINFOA info {};
        info.cbSize = sizeof info;
        info.hwnd = host.m_hWnd;
        info.uId = reinterpret_cast<UINT_PTR>(button.m_hWnd);
        info.lpszText = text;
        if (!::SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info))) {
            info.hwnd = button.m_hWnd;
            info.uId = 0;
            ::SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
        }
        return std::string(text);
    };
    EXPECT_EQ(tipText(), "Record");
    button.SetToolTipText("Stop");
    // The new text must replace the old one in the same tool, not add a second tool.
    EXPECT_EQ(button.m_pToolTip->GetToolCount(), 1);
    EXPECT_EQ(tipText(), "Stop");
    button.DestroyWindow();
}

TEST(ExploreButton, StripChangedAtRunTime)
{
    ExploreHost host;
    CExploreButton button;
    ASSERT_TRUE(button.Create("STRIP", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 50, 50), &host, 21));
    // A strip of four 12 x 10 images on the magenta key, each a square of
    // its own colour.
    // (Colours the 16-colour images keep.)
    const COLORREF colours[] = { RGB(0, 0, 128), RGB(0, 128, 0), RGB(128, 0, 0), RGB(128, 128, 128) };
    HDC screen = GetDC(nullptr);
    HBITMAP strip = CreateCompatibleBitmap(screen, 48, 10);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, strip);
    HBRUSH key = CreateSolidBrush(RGB(255, 0, 255));
    RECT all { 0, 0, 48, 10 };
    FillRect(memory, &all, key);
    DeleteObject(key);
    for (int i = 0; i < 4; ++i) {
        HBRUSH brush = CreateSolidBrush(colours[i]);
        // Leaves a margin of two key-coloured pixels on each side: for i = 1 the square covers x
        // 14 to 21 of the image spanning 12 to 23.
        RECT r { i * 12 + 2, 2, i * 12 + 10, 8 };
        FillRect(memory, &r, brush);
        DeleteObject(brush);
    }
    // A bitmap can be selected into only one device context at a time, so the strip is released
    // here before the button gets it.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    button.SetBitmap(strip);
    ua::Pump();
    CRect window;
    button.GetWindowRect(&window);
    // The window shrinks to one image of the new strip: 48 / 4 = 12 wide and 10 high.
    EXPECT_EQ(window.Size(), CSize(12, 10));
    HDC dc = GetDC(button.m_hWnd);
    // Pixel (6, 5) lies inside the first image's square, which spans 2 to 9 across and 2 to 7
    // down.
    EXPECT_EQ(GetPixel(dc, 6, 5), colours[0]);
    ReleaseDC(button.m_hWnd, dc);
    button.DestroyWindow();
    // The test deletes the strip itself, and only once the button's window is gone.
    DeleteObject(strip);
}
