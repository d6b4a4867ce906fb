// A window with the gradient buttons in their states, the tab control with
// its pages and a multi-selected tree, as a user sees it; with
// LINTAVO_UPDATE_PICTURES set the picture beside this test is rewritten.
#include "uiext/GradeButton.h"
#include "uiext/TabCtrlPages.h"
#include "uiext/TreeCtrlData.h"

#include <display/presenter.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ua = lintavo::user::automation;

namespace {

// Fills a captioned pop-up window with five owner-drawn buttons, a tab control with two pages and
// a tree with two selected items, then lets messages run so that everything is painted. The button
// states come from window styles, SetState and the simulated mouse, so all input has to be
// finished before the last repaint. The checks cover page visibility and the number of selected
// items. The picture is saved on request and not compared with anything.
TEST(HalvexControlsPicture, ButtonsTabsAndTree)
{
    CWnd dialog;
    ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)),
                                "Controls", WS_POPUP | WS_VISIBLE | WS_CAPTION, CRect(30, 30, 630, 360), nullptr, 0));

    // Normal, under the mouse, pressed, disabled and a black pair disabled.
    CGradeButton normal, hover, pressed, disabled, black;
    ASSERT_TRUE(normal.Create("Normal", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 110, 40), &dialog, 1));
    ASSERT_TRUE(hover.Create("Hover", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 50, 110, 80), &dialog, 7));
    ASSERT_TRUE(pressed.Create("Pressed", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 90, 110, 120), &dialog, 2));
    ASSERT_TRUE(disabled.Create("Disabled", WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_OWNERDRAW,
                                CRect(10, 130, 110, 160), &dialog, 3));
    // Colours and gradient direction are set before Create, so the first paint already uses them.
    black.SetNormalColors(Gdiplus::Color(0, 0, 0), Gdiplus::Color(60, 60, 60));
    black.m_bVerticalGradient = false;
    ASSERT_TRUE(black.Create("Greyed", WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_OWNERDRAW, CRect(10, 170, 110, 200),
                             &dialog, 4));
    // Highlights the button without a click, so no command is sent and the state stays until the
    // picture is taken.
    pressed.SetState(TRUE);

    ETabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(120, 10, 360, 280), &dialog, 5));
    HWND pages[2];
    const char* texts[2] = { "Recording page", "Sound page" };
    for (int i = 0; i < 2; ++i) {
        // The pages are children of the dialog, not of the tab control, and start without
        // WS_VISIBLE. Page 0 being visible at the end is therefore the tab control's doing.
        pages[i] = CreateWindowExA(0, "STATIC", texts[i], WS_CHILD | SS_CENTER, 0, 0, 10, 10, dialog.m_hWnd, nullptr,
                                   nullptr, nullptr);
        tabs.InsertTab(i, i ? "Sound" : "Recording", -1, 0, pages[i]);
    }
    tabs.UpdateTabSizes();

    ETreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT
                                | TVS_SHOWSELALWAYS,
                            CRect(370, 10, 590, 280), &dialog, 6));
    tree.SetMultiSelect(ETreeCtrl::MULTISELECT_FREE);
    HTREEITEM clips = tree.InsertItem("Clips");
    HTREEITEM first = tree.InsertItem("Opening", clips);
    tree.InsertItem("Demonstration", clips);
    HTREEITEM last = tree.InsertItem("Closing", clips);
    HTREEITEM sounds = tree.InsertItem("Sounds");
    tree.InsertItem("Narration", sounds);
    tree.Expand(clips, TVE_EXPAND);
    tree.Expand(sounds, TVE_EXPAND);
    tree.SelectItem(first);
    // SelectItem made "Opening" the caret item. Setting only the state bit adds "Closing" without
    // moving the caret, and "Demonstration" between them stays unselected, which gives the count
    // of 2.
    tree.SetItemState(last, TVIS_SELECTED, TVIS_SELECTED);
    EXPECT_EQ(tree.GetSelectedItemsCount(), 2);
    tree.SetFocus();
    // The first Pump delivers the mouse move, so the hover look is in place before the whole
    // window is invalidated and painted.
    ua::MoveMouse(ua::CenterOf(hover.m_hWnd));
    ua::Pump();
    dialog.Invalidate();
    dialog.UpdateWindow();
    ua::Pump();

    EXPECT_TRUE(IsWindowVisible(pages[0]));
    EXPECT_FALSE(IsWindowVisible(pages[1]));
    if (std::getenv("LINTAVO_UPDATE_PICTURES")) {
        CRect area;
        dialog.GetWindowRect(&area);
        display::Current().SaveScreenshot(
            (std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/uiext/tests/halvex_controls.png").c_str(), &area);
    }
    tree.DestroyWindow();
    tabs.DestroyWindow();
    for (CGradeButton* button : { &normal, &hover, &pressed, &disabled, &black })
        button->DestroyWindow();
    dialog.DestroyWindow();
}

} // namespace
