// The fuller build of the custom tab control: the gradient by screen depth,
// transparent tabs, and a click on a bottom tab's slanted part.
#include "uiext/TabCtrlCustom.h"
#include "uiext/tests/TabHost.h"

#include <display/presenter.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ua = lintavo::user::automation;
using namespace tab_tests;

namespace {

// Custom tab controls are created in a host window and judged by the pixels they leave on the
// screen and the notification codes the host records. The colour depth belongs to the shared
// display and holds until it is set again, so it is chosen before the host and the control are
// created. Sample points and the click are worked out from GetItemRect(), so they follow the size
// the tabs really get.
void Screen(int depth)
{
    display::ScreenConfig config = display::Current().Config();
    config.depth = depth;
    ASSERT_TRUE(display::Current().Configure(config));
}

// Inserts from index 0 upwards, so a name's place in the list is its tab's index.
void AddTabs(CTabCtrl& tabs, std::initializer_list<const char*> names)
{
    int i = 0;
    for (const char* name : names)
        tabs.InsertItem(i++, name);
}

} // namespace

TEST(TabCtrlCustom, GradientAboveEightBitsFlatFaceAtEight)
{
    for (int depth : { 24, 8 }) {
        SCOPED_TRACE(depth);
        Screen(depth);
        TabHost host(false);
        CTabCtrlCustom tabs(1, 0);
        ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 390, 150), &host, 3));
        AddTabs(tabs, { "First", "Second" });
        // Selects the second tab so that the first, which is measured, is drawn as an unselected
        // one.
        tabs.SetCurSel(1);
        ua::Pump();
        CRect r;
        tabs.GetItemRect(0, &r);
        // The gradient spans the tab's width and the slant of half its height. For a tab of 60 x
        // 20, span is 60 + 10 - 1 = 69, the distance from the first column to the last.
        int half = r.Height() / 2, span = r.Width() + half - 1;
        int y = r.top + 2;
        int flat = 0, samples = 0;
        // The margins keep the samples off the outline and the slanted side.
        for (int x = r.left + 2; x < r.right - half - 2; ++x) {
            COLORREF c = Pixel(tabs.m_hWnd, x, y);
            ++samples;
            if (depth == 24) {
                // Falls evenly from 238 to 187: with a span of 69, ten columns in gives 238 - 51 *
                // 10 / 69, about 230.6. The tolerance leaves room for rounding.
                double expected = 0xEE + (double(0xBB) - 0xEE) * (x - r.left) / span;
                EXPECT_NEAR(GetRValue(c), expected, 1.01) << x;
                EXPECT_EQ(GetRValue(c), GetGValue(c)) << x;
                EXPECT_EQ(GetRValue(c), GetBValue(c)) << x;
            } else {
                flat += c == GetSysColor(COLOR_BTNFACE);
            }
        }
        if (depth == 8) {
            EXPECT_EQ(flat, samples);
        }
        if (depth == 24 && std::getenv("LINTAVO_UPDATE_PICTURES")) {
            RECT area;
            tabs.GetWindowRect(&area);
            display::Current().SaveScreenshot(
                (std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/uiext/tests/tabs_full.png").c_str(), &area);
        }
        tabs.DestroyWindow();
    }
}

TEST(TabCtrlCustom, TransparentTabsShowTheParent)
{
    TabHost host(true);
    CTabCtrlCustom tabs(0, 1);
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 390, 150), &host, 3));
    AddTabs(tabs, { "First", "Second" });
    tabs.SetCurSel(1);
    ::RedrawWindow(host.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ua::Pump();
    CRect r;
    tabs.GetItemRect(0, &r);
    // Both column colours of the parent must show through; a pixel of a gradient or another fill
    // would be counted in other.
    int red = 0, blue = 0, other = 0;
    for (int x = r.left + 2; x < r.right - r.Height() / 2 - 2; ++x) {
        COLORREF c = Pixel(tabs.m_hWnd, x, r.top + 2);
        red += c == RGB(255, 0, 0);
        blue += c == RGB(0, 0, 255);
        // Between the columns the parent's own face colour.
        other += c != RGB(255, 0, 0) && c != RGB(0, 0, 255) && c != GetSysColor(COLOR_BTNFACE);
    }
    EXPECT_GT(red, 0);
    EXPECT_GT(blue, 0);
    EXPECT_EQ(other, 0);
    tabs.DestroyWindow();
}

TEST(TabCtrlCustom, BottomClickOnTheSlantSelectsThatTab)
{
    TabHost host(false);
    CTabCtrlCustom tabs(1, 0);
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE | TCS_BOTTOM, CRect(10, 10, 390, 150), &host, 3));
    AddTabs(tabs, { "One", "Two", "Three" });
    tabs.SetCurSel(0);
    ua::Pump();
    CRect second, third;
    tabs.GetItemRect(1, &second);
    tabs.GetItemRect(2, &third);
    int half = second.Height() / 2;
    // Right of the second tab's rectangle, on its slanted extension: the
    // plain control would take it for the third tab.
    CPoint point(second.right + half - 3, second.top + 2);
    // Makes sure the point is contested: with a height of 20 it lies 7 columns past the second
    // tab's right edge, inside the third tab's rectangle.
    ASSERT_TRUE(third.PtInRect(point));
    POINT screen = point;
    ::ClientToScreen(tabs.m_hWnd, &screen);
    // Drops codes recorded during the setup, so that only the click's remain.
    host.codes.clear();
    ua::Click(screen);
    ua::Pump();
    EXPECT_EQ(tabs.GetCurSel(), 1);
    // Other codes are left out; these two must come once each, the question before the report.
    std::vector<UINT> selection;
    for (UINT code : host.codes)
        if (code == UINT(TCN_SELCHANGING) || code == UINT(TCN_SELCHANGE))
            selection.push_back(code);
    EXPECT_EQ(selection, (std::vector<UINT> { UINT(TCN_SELCHANGING), UINT(TCN_SELCHANGE) }));
    tabs.DestroyWindow();
}
