// CTabCtrl against the real tab control: items through the overloads, an
// image list handed over, the selection reflected to a subclass before the
// parent hears of it, and owner-drawn tabs drawn by the object.
#include <afxcmn.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

constexpr UINT ID_TABS = 70;
std::vector<std::string> g_heard;

// Hears TCN_SELCHANGE first and lets the parent hear it too.
class PageTabs : public CTabCtrl {
public:
    std::vector<UINT> m_drawn;
    void DrawItem(LPDRAWITEMSTRUCT item) override { m_drawn.push_back(item->itemID); }

protected:
    afx_msg BOOL OnSelChange(NMHDR*, LRESULT* result)
    {
        g_heard.push_back("tabs " + std::to_string(GetCurSel()));
        *result = 0;
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PageTabs, CTabCtrl)
ON_NOTIFY_REFLECT_EX(TCN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

class TabsHost : public CWnd {
protected:
    afx_msg void OnSelChange(NMHDR*, LRESULT*) { g_heard.push_back("parent"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TabsHost, CWnd)
ON_NOTIFY(TCN_SELCHANGE, ID_TABS, OnSelChange)
END_MESSAGE_MAP()

TEST(CTabCtrlTest, ItemsImagesAndReflectedSelection)
{
    g_heard.clear();
    TabsHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    PageTabs tabs;
    ASSERT_TRUE(tabs.Create(WS_VISIBLE, CRect(10, 10, 290, 190), &host, ID_TABS));
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 2));
    EXPECT_EQ(tabs.SetImageList(&images), nullptr);
    EXPECT_EQ(tabs.GetImageList(), &images);
    EXPECT_EQ(tabs.InsertItem(0, "General"), 0);
    EXPECT_EQ(tabs.InsertItem(1, "Video", 0), 1);
    EXPECT_EQ(tabs.InsertItem(TCIF_TEXT | TCIF_PARAM, 2, "Audio", -1, 77), 2);
    EXPECT_EQ(tabs.GetItemCount(), 3);
    TCITEMA item {};
    item.mask = TCIF_PARAM | TCIF_IMAGE;
    ASSERT_TRUE(tabs.GetItem(2, &item));
    EXPECT_EQ(item.lParam, 77);
    ASSERT_TRUE(tabs.GetItem(1, &item));
    EXPECT_EQ(item.iImage, 0);
    EXPECT_EQ(tabs.SetCurSel(2), 0);
    CSize old = tabs.SetItemSize(CSize(90, 24));
    EXPECT_EQ(old.cx, 96);
    CRect area(0, 0, 280, 180);
    tabs.AdjustRect(FALSE, &area);
    EXPECT_EQ(area.left, 4);
    EXPECT_EQ(area.top, 24 + 2 + 4); // the tabs, the selected one standing out, a margin

    CRect first;
    ASSERT_TRUE(tabs.GetItemRect(0, &first));
    ua::Click(ua::ClientPoint(tabs.m_hWnd, first.CenterPoint().x, first.CenterPoint().y));
    ua::Pump();
    EXPECT_EQ(g_heard, (std::vector<std::string> { "tabs 0", "parent" }));

    tabs.ModifyStyle(0, TCS_OWNERDRAWFIXED);
    tabs.Invalidate();
    tabs.UpdateWindow();
    EXPECT_EQ(tabs.m_drawn, (std::vector<UINT> { 1, 2, 0 }));
    host.DestroyWindow();
}

} // namespace
