/*
 * Checks what GetSystemMetrics, SystemParametersInfoA and the monitor functions answer for a fixed
 * screen of two monitors. The fixture configures the display before a test runs; the tests then
 * query it through the Win32 calls, or change values through user::ChangeSystemValues and read
 * them back. The expected numbers follow from the monitor rectangles, the work area and the
 * non-client metrics. The system values and the installed callbacks outlive a single test, so the
 * fixture resets them afterwards.
 */
#include <display/presenter.h>
#include <gdi/internal.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

display::Monitor MakeMonitor(RECT bounds, RECT work, bool primary)
{
    display::Monitor monitor;
    monitor.bounds = bounds;
    monitor.workArea = work;
    monitor.primary = primary;
    return monitor;
}

// A 1024x768 primary with a 40-pixel task bar, and an 800x600 monitor to its
// right.
class SystemValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The screen is 1024 + 800 = 1824 wide and as high as the taller monitor. Below the second
        // monitor, from y = 600 to 767, lies a strip that belongs to no monitor; the tests use it
        // for points and rectangles that miss.
        display::ScreenConfig config { 1824,
                                       768,
                                       32,
                                       { MakeMonitor({ 0, 0, 1024, 768 }, { 0, 0, 1024, 728 }, true),
                                         MakeMonitor({ 1024, 0, 1824, 600 }, { 1024, 0, 1824, 600 }, false) } };
        ASSERT_TRUE(display::Current().Configure(config));
    }
    // The rectangle source and the broadcaster capture locals of a test by reference, so they must
    // be gone before the next test. TearDown also runs when an ASSERT has ended the test early.
    void TearDown() override
    {
        user::ResetSystemValues();
        user::SetWindowRectSource(nullptr);
        user::SetSettingBroadcaster(nullptr);
    }
};

TEST_F(SystemValues, MetricsFollowTheMonitorsAndTheNonClientMetrics)
{
    struct Row {
        int index;
        int expected;
    };
    // The full-screen client height is the work area's 728 less the 19-pixel caption. A maximized
    // window is 8 larger than the work area, a 4-pixel frame on either side. An index that is not
    // known, such as 9999, answers 0.
    const Row rows[] = {
        { SM_CXSCREEN, 1024 },
        { SM_CYSCREEN, 768 },
        { SM_XVIRTUALSCREEN, 0 },
        { SM_CXVIRTUALSCREEN, 1824 },
        { SM_CYVIRTUALSCREEN, 768 },
        { SM_CMONITORS, 2 },
        { SM_SAMEDISPLAYFORMAT, 1 },
        { SM_CXFULLSCREEN, 1024 },
        { SM_CYFULLSCREEN, 728 - 19 },
        { SM_CXBORDER, 1 },
        { SM_CXDLGFRAME, 3 },
        { SM_CYDLGFRAME, 3 },
        { SM_CXFRAME, 4 },
        { SM_CYFRAME, 4 },
        { SM_CYCAPTION, 19 },
        { SM_CXSIZE, 18 },
        { SM_CYSIZE, 18 },
        { SM_CYMENU, 19 },
        { SM_CXMENUCHECK, 13 },
        { SM_CYMENUCHECK, 13 },
        { SM_CXICON, 32 },
        { SM_CXSMICON, 16 },
        { SM_CXDRAG, 4 },
        { SM_CXDOUBLECLK, 4 },
        { SM_CXVSCROLL, 16 },
        { SM_CYHSCROLL, 16 },
        { SM_CXMAXIMIZED, 1024 + 8 },
        { SM_CYMAXIMIZED, 728 + 8 },
        { 9999, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(GetSystemMetrics(row.index), row.expected);
    }
}

TEST_F(SystemValues, ParametersAnswerTheirStructures)
{
    NONCLIENTMETRICSA metrics {};
    // The structure has two accepted sizes: 340 bytes without iPaddedBorderWidth and 344 with it.
    for (UINT size : { 340u, 344u }) {
        SCOPED_TRACE(size);
        // The filler shows which bytes the call leaves alone: an int that was not written reads
        // 0x7E7E7E7E.
        std::memset(&metrics, 0x7E, sizeof metrics);
        metrics.cbSize = size;
        ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, size, &metrics, 0));
        EXPECT_EQ(metrics.cbSize, size);
        // The caption and menu metrics count one pixel more than the structure's heights, so a
        // caption metric of 19 stands for an iCaptionHeight of 18.
        EXPECT_EQ(metrics.iCaptionHeight + 1, GetSystemMetrics(SM_CYCAPTION));
        EXPECT_EQ(metrics.iMenuHeight + 1, GetSystemMetrics(SM_CYMENU));
        EXPECT_EQ(metrics.lfCaptionFont.lfWeight, 700);
        EXPECT_STRNE(metrics.lfMenuFont.lfFaceName, "");
        // A 340-byte caller's structure ends before the padded border width.
        EXPECT_EQ(metrics.iPaddedBorderWidth, size == 340 ? 0x7E7E7E7E : 0);
    }
    metrics.cbSize = 300;
    SetLastError(0);
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 300, &metrics, 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    // Both sizes are acceptable by themselves, but cbSize and the size argument have to agree.
    metrics.cbSize = 340;
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 344, &metrics, 0));

    RECT work {};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.bottom, 728);
    LOGFONTA font {};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0));
    // A negative lfHeight gives the height of the characters rather than of the cell.
    EXPECT_LT(font.lfHeight, 0);
    // The work area cannot be set through this call; a change goes through
    // user::ChangeSystemValues, as the last test does.
    EXPECT_FALSE(SystemParametersInfoA(SPI_SETWORKAREA, 0, &work, 0));
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETWORKAREA, 0, nullptr, 0));
}

TEST_F(SystemValues, MonitorsByPointRectAndWindow)
{
    const HMONITOR none = nullptr;
    const HMONITOR primary = MonitorFromPoint({ 0, 0 }, MONITOR_DEFAULTTONULL);
    const HMONITOR second = MonitorFromPoint({ 1500, 100 }, MONITOR_DEFAULTTONULL);
    ASSERT_TRUE(primary);
    ASSERT_TRUE(second);
    ASSERT_NE(primary, second);
    struct Row {
        const char* name;
        POINT point;
        DWORD flags;
        HMONITOR expected;
    };
    // Right and bottom edges are exclusive, so x = 1024 is already the second monitor's. The point
    // (1500, 700) is about 100 pixels below the second monitor but about 476 to the right of the
    // primary, which makes the second the nearest.
    const Row rows[] = {
        { "right edge belongs to the next", { 1024, 10 }, MONITOR_DEFAULTTONULL, second },
        { "below the second, null", { 1500, 700 }, MONITOR_DEFAULTTONULL, none },
        { "below the second, primary", { 1500, 700 }, MONITOR_DEFAULTTOPRIMARY, primary },
        { "below the second, nearest", { 1500, 700 }, MONITOR_DEFAULTTONEAREST, second },
        { "far left, nearest", { -500, 300 }, MONITOR_DEFAULTTONEAREST, primary },
        { "far right, nearest", { 5000, 10 }, MONITOR_DEFAULTTONEAREST, second },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MonitorFromPoint(row.point, row.flags), row.expected);
    }

    // The larger overlap decides: 124 columns lie on the primary, 276 on the second.
    RECT mostlySecond { 900, 0, 1300, 100 };
    EXPECT_EQ(MonitorFromRect(&mostlySecond, MONITOR_DEFAULTTONULL), second);
    RECT nowhere { 1100, 650, 1200, 700 };
    EXPECT_EQ(MonitorFromRect(&nowhere, MONITOR_DEFAULTTONULL), none);
    EXPECT_EQ(MonitorFromRect(&nowhere, MONITOR_DEFAULTTONEAREST), second);

    // These handles are mere numbers. The source installed below plays the window system, and its
    // false for an unknown window leaves the answer to the default flag.
    HWND known = (HWND)0x500, unknown = (HWND)0x600;
    user::SetWindowRectSource([&](HWND window, RECT* rect) {
        if (window != known)
            return false;
        *rect = { 1700, 500, 2000, 700 };
        return true;
    });
    EXPECT_EQ(MonitorFromWindow(known, MONITOR_DEFAULTTONULL), second);
    EXPECT_EQ(MonitorFromWindow(unknown, MONITOR_DEFAULTTONULL), none);
    EXPECT_EQ(MonitorFromWindow(unknown, MONITOR_DEFAULTTOPRIMARY), primary);
}

TEST_F(SystemValues, MonitorInfoAndEnumeration)
{
    const HMONITOR second = MonitorFromPoint({ 1500, 100 }, MONITOR_DEFAULTTONULL);
    // cbSize tells the call which structure it fills: MONITORINFOEXA has the device name,
    // MONITORINFO ends before it. A size that fits neither, like the 12 below, is refused.
    MONITORINFOEXA info {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoA(second, &info));
    EXPECT_EQ(info.rcMonitor.left, 1024);
    EXPECT_EQ(info.rcWork.bottom, 600);
    EXPECT_EQ(info.dwFlags, 0u);
    EXPECT_STREQ(info.szDevice, "\\\\.\\DISPLAY2");
    MONITORINFO plain {};
    plain.cbSize = sizeof plain;
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint({ 5, 5 }, 0), &plain));
    EXPECT_EQ(plain.dwFlags, (DWORD)MONITORINFOF_PRIMARY);
    EXPECT_EQ(plain.rcWork.bottom, 728);
    plain.cbSize = 12;
    EXPECT_FALSE(GetMonitorInfoA(second, &plain));
    plain.cbSize = sizeof plain;
    EXPECT_FALSE(GetMonitorInfoA((HMONITOR)0x1234, &plain));

    struct Seen {
        HMONITOR monitor;
        RECT rect;
    };
    std::vector<Seen> seen;
    // A lambda without captures converts to the plain function pointer the call takes, so the
    // vector travels through the LPARAM.
    auto collect = [](HMONITOR monitor, HDC, LPRECT rect, LPARAM data) -> BOOL {
        ((std::vector<Seen>*)data)->push_back({ monitor, *rect });
        return TRUE;
    };
    ASSERT_TRUE(EnumDisplayMonitors(nullptr, nullptr, collect, (LPARAM)&seen));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].monitor, second);
    EXPECT_EQ(seen[1].rect.right, 1824);

    seen.clear();
    // The clip crosses the border at x = 1024: the primary reports 1000 to 1024, the second 1024
    // to 1100.
    RECT clip { 1000, 10, 1100, 20 };
    ASSERT_TRUE(EnumDisplayMonitors(nullptr, &clip, collect, (LPARAM)&seen));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].rect.right, 1024); // clipped to each monitor
    EXPECT_EQ(seen[1].rect.left, 1024);

    // The screen DC's coordinates are the screen's.
    seen.clear();
    HDC screen = GetDC(nullptr);
    ASSERT_TRUE(EnumDisplayMonitors(screen, &clip, collect, (LPARAM)&seen));
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(seen.size(), 2u);

    // The callback stops the enumeration.
    int calls = 0;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR, HDC, LPRECT, LPARAM data) -> BOOL {
            ++*(int*)data;
            return FALSE;
        },
        (LPARAM)&calls);
    EXPECT_EQ(calls, 1);
}

TEST_F(SystemValues, ChangedValuesAreStoredAndBroadcast)
{
    struct Broadcast {
        UINT message;
        WPARAM wParam;
        std::string text;
    };
    std::vector<Broadcast> sent;
    user::SetSettingBroadcaster([&](UINT message, WPARAM wParam, LPARAM lParam) {
        // The text is copied here, so that the record does not depend on the sender's string after
        // the call.
        sent.push_back({ message, wParam, lParam ? (const char*)lParam : "" });
    });
    NONCLIENTMETRICSA metrics {};
    metrics.cbSize = sizeof metrics;
    // The metrics are read in full first, so that the change differs from the current values in
    // two fields alone.
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    metrics.iCaptionHeight = 24;
    metrics.iScrollWidth = 20;
    user::SystemValueChange change;
    change.nonClientMetrics = metrics;
    change.metrics[SM_CXMENUCHECK] = 15;
    change.workArea = RECT { 0, 30, 1024, 768 };
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    change.colors[COLOR_BTNFACE] = RGB(1, 2, 3);
    std::vector<int> changedColors;
    // This hook also captures a local, and TearDown does not remove it, so the test does so itself
    // once the change is checked.
    gdi::SetSysColorChangeHook([&](const std::vector<int>& changed) { changedColors = changed; });
    user::ChangeSystemValues(change);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(1, 2, 3));
    EXPECT_EQ(changedColors, std::vector<int> { COLOR_BTNFACE });
    gdi::SetSysColorChangeHook(nullptr);

    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 25);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 20);
    EXPECT_EQ(GetSystemMetrics(SM_CXMENUCHECK), 15);
    RECT work {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(work.top, 30);
    // Two messages for four kinds of change: the non-client metrics and the work area are
    // broadcast here, the single metric and the colour are not.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].message, 0x001Au); // WM_SETTINGCHANGE
    EXPECT_EQ(sent[0].wParam, (WPARAM)SPI_SETNONCLIENTMETRICS);
    EXPECT_EQ(sent[0].text, "WindowMetrics");
    EXPECT_EQ(sent[1].wParam, (WPARAM)SPI_SETWORKAREA);

    user::ResetSystemValues();
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), face);
}

} // namespace
