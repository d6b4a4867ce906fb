// CToolTipCtrl against the real tooltip: a window tool whose text the
// parent gives through TTN_NEEDTEXT, shown after the initial delay on the
// fake clock and popped; a rectangle tool with fixed text.
#include <afxcmn.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <cstring>

namespace ua = lintavo::user::automation;

namespace {

constexpr UINT ID_RECORD = 80;

// The tooltip's own id is 0, which its notifications are mapped by.
class TipHost : public CWnd {
public:
    int m_asked = 0;

protected:
    afx_msg BOOL OnNeedText(UINT, NMHDR* header, LRESULT* result)
    {
        ++m_asked;
        std::strcpy(reinterpret_cast<TOOLTIPTEXT*>(header)->szText, "Record the screen");
        *result = 0;
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TipHost, CWnd)
ON_NOTIFY_EX(TTN_NEEDTEXT, 0, OnNeedText)
END_MESSAGE_MAP()

TEST(CToolTipCtrlTest, WindowToolsAskTheirParentForTheText)
{
    lintavo::user::UseFakeClock(true);
    TipHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    ::SetActiveWindow(host.m_hWnd);
    CButton record;
    ASSERT_TRUE(record.Create("Record", WS_VISIBLE | BS_PUSHBUTTON, CRect(150, 20, 250, 50), &host, ID_RECORD));
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&host, TTS_ALWAYSTIP));
    EXPECT_TRUE(tips.AddTool(&record));
    CRect area(10, 10, 100, 100);
    EXPECT_TRUE(tips.AddTool(&host, "Drawing area", &area, 5));
    EXPECT_EQ(tips.GetToolCount(), 2);
    tips.SetDelayTime(TTDT_INITIAL, 300);
    EXPECT_EQ(tips.GetDelayTime(TTDT_INITIAL), 300);

    ua::MoveMouse(ua::CenterOf(record.m_hWnd));
    ua::Pump();
    EXPECT_EQ(host.m_asked, 0);
    for (int i = 0; i < 6; ++i) {
        lintavo::user::AdvanceFakeClock(50);
        ua::Pump();
    }
    EXPECT_TRUE(tips.IsWindowVisible());
    EXPECT_EQ(host.m_asked, 1);
    tips.Pop();
    EXPECT_FALSE(tips.IsWindowVisible());

    // The rectangle tool: the subclass of the host sees the pointer.
    ua::MoveMouse(ua::ClientPoint(host.m_hWnd, 50, 50));
    ua::Pump();
    for (int i = 0; i < 6; ++i) {
        lintavo::user::AdvanceFakeClock(50);
        ua::Pump();
    }
    EXPECT_TRUE(tips.IsWindowVisible());
    EXPECT_EQ(host.m_asked, 1);
    tips.DelTool(&record);
    EXPECT_EQ(tips.GetToolCount(), 1);
    tips.DestroyWindow();
    host.DestroyWindow();
    ua::Pump();
    lintavo::user::UseFakeClock(false);
}

} // namespace
