// The tab control with page windows: pages shown and hidden with the
// selection, Ctrl+Tab and Ctrl+Shift+Tab, tool tips instead of captions,
// and the pages laid over the display area.
#include "uiext/TabCtrlPages.h"
#include "uiext/Dialog.h"
#include "uiext/tests/SolidIcon.h"

#include <user/automation.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ua = lintavo::user::automation;

namespace {

// The parent: its own map entry for the tab control's TCN_SELCHANGE counts
// what reaches it after the control's reflected handler.
class TabHost : public CWnd {
public:
    // The bool is ignored. The window is a popup without border or caption, so its client area
    // starts at its top left corner and the children's positions count from there.
    explicit TabHost(bool)
    {
        CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(20, 20, 420, 220), nullptr, 0);
    }
    // Destroying the host's window takes its child windows with it, which includes every page a
    // test has not deleted itself.
    ~TabHost() override { DestroyWindow(); }
    int selectionChanges = 0;

protected:
    afx_msg void OnTabChange(NMHDR*, LRESULT* result)
    {
        ++selectionChanges;
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

// The 5 here must stay the same as the control ID passed to Create in the tests, or
// selectionChanges stays at 0.
BEGIN_MESSAGE_MAP(TabHost, CWnd)
ON_NOTIFY(TCN_SELCHANGE, 5, OnTabChange)
END_MESSAGE_MAP()

class Tabs : public ETabCtrl {
public:
    using ETabCtrl::m_hCurWnd;
    using ETabCtrl::m_TabWnds;
    using ETabCtrl::m_ToolTip;

    // A tool is found by the pair of owner window and uId, so both must match what the control
    // registered. The buffer starts zeroed, so an ID without a tool reads as an empty string.
    std::string TipOf(UINT_PTR tool)
    {
        char text[128] = {};
        TOOLINFOA info {};
        info.cbSize = sizeof info;
        info.hwnd = m_hWnd;
        info.uId = tool;
        info.lpszText = text;
        m_ToolTip.SendMessage(TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
        return text;
    }
    // The rectangle comes back in the tab control's client coordinates, the same ones GetItemRect
    // uses, so the two can be compared directly. For an unknown tool it stays empty.
    CRect ToolRect(UINT_PTR tool)
    {
        TOOLINFOA info {};
        info.cbSize = sizeof info;
        info.hwnd = m_hWnd;
        info.uId = tool;
        m_ToolTip.SendMessage(TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info));
        return info.rect;
    }
};

// A page: a plain child window of the host.
HWND MakePage(CWnd& host)
{
    return CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, host.m_hWnd, nullptr, nullptr, nullptr);
}

// Reads the window's own style bit. IsWindowVisible would also depend on the parent and so could
// not tell a hidden page from one in a hidden host.
bool Shown(HWND window)
{
    return (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

// Gives the window's place in its parent's client coordinates. The RECT is mapped as two points,
// its top left and bottom right corners.
CRect PlaceOf(HWND window)
{
    CRect r;
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Clicks the middle of a tab with real mouse input, so the control sends its notifications as it
// would for a user. The pump delivers the queued input before the caller looks at the result.
void ClickTab(Tabs& tabs, int index)
{
    CRect r;
    tabs.GetItemRect(index, &r);
    ua::Click(ua::ClientPoint(tabs.m_hWnd, r.CenterPoint().x, r.CenterPoint().y));
    ua::Pump();
}

// host is declared before tabs because it must exist as the parent when the control is created and
// must outlive it. The destructor takes the control's window down first, and the pages then go
// with the host.
struct Fixture {
    explicit Fixture(DWORD style = 0)
        : host(false)
    {
        tabs.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 310, 160), &host, 5);
        first = MakePage(host);
        second = MakePage(host);
    }
    ~Fixture() { tabs.DestroyWindow(); }
    TabHost host;
    Tabs tabs;
    HWND first, second;
};

TEST(TabCtrlPages, SelectionShowsTheTabsPageAndTheParentHearsIt)
{
    Fixture f;
    EXPECT_EQ(f.tabs.InsertTab(0, "First", -1, 10, f.first), 0);
    EXPECT_TRUE(Shown(f.first)); // the first page shows at once
    EXPECT_EQ(f.tabs.InsertTab(1, "Second", -1, 11, f.second), 1);
    EXPECT_EQ(f.tabs.InsertTab(2, "Empty", -1, 12, nullptr), 2);
    EXPECT_EQ(f.tabs.m_TabWnds.GetSize(), 2); // the pageless tab has no entry
    EXPECT_EQ(f.tabs.GetTabHWnd(2), nullptr);
    EXPECT_EQ(f.tabs.GetTabHWnd(-1), nullptr);
    EXPECT_FALSE(Shown(f.second));
    ua::Pump();

    // Unlike SetCurSel, a click makes the control send TCN_SELCHANGE, which is why the parent's
    // count below rises to exactly 1.
    ClickTab(f.tabs, 1);
    EXPECT_EQ(f.tabs.GetCurSel(), 1);
    EXPECT_FALSE(Shown(f.first));
    EXPECT_TRUE(Shown(f.second));
    EXPECT_EQ(GetWindow(f.host.m_hWnd, GW_CHILD), f.second); // raised to the top
    EXPECT_EQ(f.host.selectionChanges, 1);

    // Selecting a tab without a page still has to hide the page before it, and leaves no current
    // window.
    ClickTab(f.tabs, 2);
    EXPECT_FALSE(Shown(f.first));
    EXPECT_FALSE(Shown(f.second));
    EXPECT_EQ(f.tabs.m_hCurWnd, nullptr);

    // Hiding the control hides the current page, showing shows it again.
    ClickTab(f.tabs, 0);
    f.tabs.ShowWindow(SW_HIDE);
    EXPECT_FALSE(Shown(f.first));
    f.tabs.ShowWindow(SW_SHOW);
    EXPECT_TRUE(Shown(f.first));

    // This destroys the page windows themselves as well as removing the tabs, so the handles kept
    // in the fixture are dead from here on.
    f.tabs.DeleteTabWindows();
    EXPECT_EQ(f.tabs.GetItemCount(), 0);
    EXPECT_FALSE(IsWindow(f.first));
    EXPECT_FALSE(IsWindow(f.second));
    EXPECT_EQ(f.tabs.m_TabWnds.GetSize(), 0);
}

TEST(TabCtrlPages, CtrlTabStepsWithoutWrappingAround)
{
    Fixture f;
    f.tabs.InsertTab(0, "First", -1, 0, f.first);
    f.tabs.InsertTab(1, "Second", -1, 0, f.second);
    ua::Pump();
    // The column taken is what PreTranslateMessage returns. At either end it is FALSE and the
    // selection stays, so Ctrl+Tab on tab 1 of 0 and 1 does not come round to 0.
    const struct {
        const char* name;
        bool shift;
        int from;
        BOOL taken;
        int to;
    } rows[] = {
        { "Ctrl+Tab moves on", false, 0, TRUE, 1 },
        { "Ctrl+Tab on the last tab", false, 1, FALSE, 1 },
        { "Ctrl+Shift+Tab moves back", true, 1, TRUE, 0 },
        { "Ctrl+Shift+Tab on the first tab", true, 0, FALSE, 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // SetCurSel sends no notification, so the pages are brought into line with the new
        // selection by calling UpdateSelection.
        f.tabs.SetCurSel(row.from);
        f.tabs.UpdateSelection();
        f.host.selectionChanges = 0;
        // The hand-made WM_KEYDOWN below says nothing about Ctrl or Shift. They have to be held
        // down, and the input pumped, before the message is offered.
        ua::KeyDown(VK_CONTROL);
        if (row.shift)
            ua::KeyDown(VK_SHIFT);
        ua::Pump();
        MSG key { f.tabs.m_hWnd, WM_KEYDOWN, VK_TAB, 0, 0, {} };
        EXPECT_EQ(f.tabs.PreTranslateMessage(&key), row.taken);
        // The keys are let go in every row, or a held Shift would turn the next row's step around.
        if (row.shift)
            ua::KeyUp(VK_SHIFT);
        ua::KeyUp(VK_CONTROL);
        ua::Pump();
        EXPECT_EQ(f.tabs.GetCurSel(), row.to);
        EXPECT_EQ(Shown(f.first), row.to == 0);
        EXPECT_EQ(Shown(f.second), row.to == 1);
        EXPECT_EQ(f.host.selectionChanges, 0); // the control told itself, not the parent
    }
}

TEST(TabCtrlPages, ToolTipsCarryTheCaptions)
{
    Fixture f;
    CImageList images;
    images.Create(16, 16, ILC_COLOR32, 2, 0);
    images.Add(SolidIcon(16, 16, 0xFFFF0000));
    images.Add(SolidIcon(16, 16, 0xFF0000FF));
    f.tabs.SetImageList(&images);
    // Tool tips are switched on before the tabs are inserted, so each InsertTab already moves its
    // caption into a tip.
    f.tabs.UseToolTips(true);
    f.tabs.InsertTab(0, "Recording", 0, 0, f.first);
    f.tabs.InsertTab(1, "Sound", 1, 0, f.second);
    ASSERT_NE(f.tabs.m_ToolTip.GetSafeHwnd(), nullptr);
    EXPECT_EQ(f.tabs.m_ToolTip.GetToolCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The buffer starts with a marker text, so the empty string expected below proves that
        // GetItem wrote to it.
        char text[32] = "unchanged";
        TCITEMA item {};
        item.mask = TCIF_TEXT | TCIF_IMAGE;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ASSERT_TRUE(f.tabs.GetItem(i, &item));
        EXPECT_STREQ(text, ""); // images only on the tabs
        EXPECT_EQ(item.iImage, i);
        // Tool IDs are the tab index plus one: tab 0 has tool 1 and tab 1 has tool 2.
        EXPECT_EQ(f.tabs.TipOf(UINT_PTR(i) + 1), i == 0 ? "Recording" : "Sound");
        CRect tab;
        f.tabs.GetItemRect(i, &tab);
        EXPECT_EQ(f.tabs.ToolRect(UINT_PTR(i) + 1), tab);
    }
    EXPECT_EQ(f.tabs.TipOf(0), ""); // no tool at the index itself
}

TEST(TabCtrlPages, ResizingLaysEveryPageOverTheDisplayArea)
{
    for (DWORD style : { DWORD(0), DWORD(TCS_BOTTOM) }) {
        SCOPED_TRACE(style ? "tabs at the bottom" : "tabs at the top");
        Fixture f(style);
        f.tabs.InsertTab(0, "First", -1, 0, f.first);
        f.tabs.InsertTab(1, "Second", -1, 0, f.second);
        // The pages were inserted at the old size, so only the handling of this resize can bring
        // them to the rectangle expected below.
        f.tabs.SetWindowPos(nullptr, 20, 30, 250, 120, SWP_NOZORDER);
        CRect tab;
        f.tabs.GetItemRect(0, &tab);
        const int strip = tab.Height() * f.tabs.GetRowCount();
        ASSERT_GT(strip, 0);
        // The page keeps 2 pixels from the left and right edges of the control, so 20 and 250 give
        // left 22 and width 246. Its height is 120 less the strip less 6. With a strip of 20, tabs
        // at the top give 54 to 148 and tabs at the bottom 34 to 128.
        const CRect expected(22, 34 + (style ? 0 : strip), 22 + 246, 34 + (style ? 0 : strip) + 120 - strip - 6);
        EXPECT_EQ(PlaceOf(f.first), expected);  // shown
        EXPECT_EQ(PlaceOf(f.second), expected); // hidden
        EXPECT_FALSE(Shown(f.second));
    }
}

TEST(TabCtrlPages, DialogPageIsToldItIsATabPage)
{
    TabHost host(false);
    Tabs tabs;
    tabs.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 160), &host, 5);
    // The tab control is handed only the window handle, yet the dialog object behind it must learn
    // that it is a page: IsTabPage turns from false to true across InsertTab.
    auto page = std::make_unique<EDialog>(400, &host);
    ASSERT_TRUE(page->Create());
    EXPECT_FALSE(page->IsTabPage());
    tabs.InsertTab(0, "Page", -1, 0, page->m_hWnd);
    EXPECT_TRUE(page->IsTabPage());
    EXPECT_TRUE(Shown(page->m_hWnd));
    // The page belongs to the test here, so its window is destroyed before the tab control's, and
    // neither is left to the host.
    page->DestroyWindow();
    tabs.DestroyWindow();
}

} // namespace
