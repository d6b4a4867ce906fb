// CSliderCtrl against the real track bar: 32-bit ranges, the position and
// geometry it reads back, and the parent's OnHScroll for a user's move.
#include <afxcmn.h>
#include <user/automation.h>

#include <gtest/gtest.h>

namespace ua = lintavo::user::automation;

namespace {

// Moves a slider first from code and then by key, while its parent keeps the code and sender of
// the latest scroll message. The starting code 0xFFFF stands for "nothing heard", which shows that
// SetPos sends no notification.
class SliderHost : public CWnd {
public:
    UINT m_code = 0xFFFF;
    CWnd* m_from = nullptr;

protected:
    afx_msg void OnHScroll(UINT code, UINT, CScrollBar* bar)
    {
        m_code = code;
        m_from = reinterpret_cast<CWnd*>(bar);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SliderHost, CWnd)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

TEST(CSliderCtrlTest, RangesPositionAndNotifications)
{
    SliderHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr));
    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_VISIBLE | TBS_AUTOTICKS, CRect(10, 10, 210, 40), &host, 60));
    slider.SetRange(-5, 120000, TRUE);
    int low = 0, high = 0;
    slider.GetRange(low, high);
    EXPECT_EQ(low, -5);
    EXPECT_EQ(high, 120000);
    slider.SetPos(60000);
    EXPECT_EQ(slider.GetPos(), 60000);
    // Returns the previous page size, a fifth of the range: 120005 / 5 = 24001.
    EXPECT_EQ(slider.SetPageSize(1000), 24001);
    EXPECT_EQ(slider.SetLineSize(100), 1);
    EXPECT_EQ(slider.GetLineSize(), 100);
    slider.SetTicFreq(30000);
    // Four ticks inside the range, at 29995, 59995, 89995 and 119995, plus one at each end. GetTic
    // counts from the first inner one.
    EXPECT_EQ(slider.GetNumTics(), 6u);
    EXPECT_EQ(slider.GetTic(0), 29995);
    CRect thumb, channel;
    slider.GetThumbRect(&thumb);
    slider.GetChannelRect(&channel);
    EXPECT_EQ(thumb.CenterPoint().x, channel.left + (channel.Width() - 1) / 2);
    EXPECT_EQ(host.m_code, 0xFFFFu); // setting the position tells nobody

    slider.SetFocus();
    // Page Up goes back one page: 60000 - 1000 = 59000. The host keeps the last code, the end of
    // the move.
    ua::PressKey(VK_PRIOR);
    ua::Pump();
    EXPECT_EQ(slider.GetPos(), 59000);
    EXPECT_EQ(host.m_code, UINT(TB_ENDTRACK));
    EXPECT_EQ(host.m_from, &slider);
    host.DestroyWindow();
}

} // namespace
