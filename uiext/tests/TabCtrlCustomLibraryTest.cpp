// The library build of the custom tab control: its five-point outline in
// the system colours and the focus rectangle around the selected caption.
#include "uiext/TabCtrlCustom.h"
#include "uiext/tests/TabHost.h"

#include <display/presenter.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ua = lintavo::user::automation;
using namespace tab_tests;

TEST(TabCtrlCustomLibrary, OutlineAndOneFocusRectangle)
{
    TabHost host(false);
    CTabCtrlCustom tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 390, 150), &host, 3));
    tabs.InsertItem(0, "A");
    tabs.InsertItem(1, "Other");
    tabs.SetCurSel(0);
    ua::Pump();
    CRect r;
    tabs.GetItemRect(0, &r);
    int half = r.Height() / 2;
    // The top and the slanted right side of the first (selected) tab.
    EXPECT_EQ(Pixel(tabs.m_hWnd, r.left + 3, r.top), GetSysColor(COLOR_BTNHIGHLIGHT));
    for (int k = 1; k < half; ++k)
        EXPECT_EQ(Pixel(tabs.m_hWnd, r.right - half + k, r.top + k), GetSysColor(COLOR_3DDKSHADOW)) << k;
    // The gradient inside, a few steps from its start.
    COLORREF inside = Pixel(tabs.m_hWnd, r.left + 2, r.top + 2);
    EXPECT_NEAR(GetRValue(inside), 0xEE, 4);
    EXPECT_EQ(GetRValue(inside), GetBValue(inside));

    // Focused: the pixels that change form one dotted frame around the
    // caption, inside the tab.
    std::vector<COLORREF> before;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            before.push_back(Pixel(tabs.m_hWnd, x, y));
    tabs.SetFocus();
    tabs.Invalidate();
    ua::Pump();
    CRect changed(10000, 10000, -1, -1);
    size_t i = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x, ++i)
            if (Pixel(tabs.m_hWnd, x, y) != before[i]) {
                changed.left = std::min<LONG>(changed.left, x);
                changed.top = std::min<LONG>(changed.top, y);
                changed.right = std::max<LONG>(changed.right, x + 1);
                changed.bottom = std::max<LONG>(changed.bottom, y + 1);
            }
    ASSERT_LT(changed.left, changed.right) << "a focus rectangle is shown";
    EXPECT_GT(changed.left, r.left + 2);
    EXPECT_LT(changed.right, r.right - 2);
    EXPECT_GE(changed.top, r.top + 2);
    if (std::getenv("LINTAVO_UPDATE_PICTURES")) {
        RECT area;
        tabs.GetWindowRect(&area);
        display::Current().SaveScreenshot(
            (std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/uiext/tests/tabs_library.png").c_str(), &area);
    }
    tabs.DestroyWindow();
}
