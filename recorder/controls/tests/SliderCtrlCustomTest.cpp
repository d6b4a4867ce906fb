// The bitmap slider: the wheel's steps and the parent's notification, its
// painted face, and the plain track bar without bitmaps.
#include "recorder/controls/SliderCtrlCustom.h"
#include "recorder/controls/tests/data/ControlsTestIds.h"

#include <display/presenter.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// A parent that keeps the WM_HSCROLL codes and positions it hears.
class SliderHost : public CWnd {
public:
    std::vector<std::pair<UINT, UINT>> scrolls;

    SliderHost()
    {
        CreateEx(0, AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), "host",
                 WS_POPUP | WS_VISIBLE, CRect(30, 30, 330, 130), nullptr, 0);
    }
    ~SliderHost() override { DestroyWindow(); }
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar*) { scrolls.emplace_back(code, position); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SliderHost, CWnd)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

COLORREF Pixel(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
}

} // namespace

TEST(SliderCtrlCustom, WheelStepsTowardTheMinimumAndTellsTheParent)
{
    struct Row {
        const char* name;
        int maximum, start, delta, expected;
        bool told;
    } rows[] = {
        { "a notch of 0..1000", 1000, 500, 120, 490, true },  { "a notch back", 1000, 500, -120, 510, true },
        { "a notch of 0..50 is one", 50, 25, 120, 24, true }, { "back on 0..50", 50, 25, -120, 26, true },
        { "held at the minimum", 1000, 5, 120, 0, true },     { "already at the minimum", 1000, 0, 120, 0, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SliderHost host;
        CSliderCtrlCustom slider;
        slider.Init(IDB_TEST_TRACK, IDB_TEST_THUMB);
        ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, CRect(10, 10, 210, 40), &host, 5));
        slider.SetRange(0, row.maximum);
        slider.SetPos(row.start);
        EXPECT_EQ(slider.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, row.delta), MAKELPARAM(100, 60)), TRUE);
        EXPECT_EQ(slider.GetPos(), row.expected);
        if (row.told) {
            ASSERT_EQ(host.scrolls.size(), 1u);
            EXPECT_EQ(host.scrolls[0], std::make_pair(UINT(SB_THUMBPOSITION), UINT(row.expected)));
        } else {
            EXPECT_TRUE(host.scrolls.empty());
        }
        slider.DestroyWindow();
    }
}

TEST(SliderCtrlCustom, PaintsTrackBarAndThumbFromItsBitmaps)
{
    SliderHost host;
    CSliderCtrlCustom slider;
    slider.Init(IDB_TEST_TRACK, IDB_TEST_THUMB);
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, CRect(10, 10, 210, 40), &host, 5));
    slider.SetRange(0, 100);
    slider.SetPos(50);
    ua::Pump();
    CRect thumb;
    slider.GetThumbRect(&thumb);
    CPoint centre = thumb.CenterPoint();
    ASSERT_GT(centre.x, 40);
    const COLORREF bar = RGB(0x30, 0x7e, 0xc0);
    // The bar: rows 15 to 17, from x 12 up to the thumb.
    for (int y : { 15, 16, 17 })
        EXPECT_EQ(Pixel(slider.m_hWnd, 20, y), bar) << y;
    EXPECT_NE(Pixel(slider.m_hWnd, 20, 14), bar);
    EXPECT_NE(Pixel(slider.m_hWnd, 20, 18), bar);
    EXPECT_NE(Pixel(slider.m_hWnd, 11, 16), bar);
    EXPECT_NE(Pixel(slider.m_hWnd, centre.x + 10, 16), bar);
    // The track's ends kept, its middle stretched from the column at x 30.
    EXPECT_EQ(Pixel(slider.m_hWnd, 2, 2), RGB(90, 90, 90));
    EXPECT_EQ(Pixel(slider.m_hWnd, 197, 2), RGB(60, 60, 60));
    EXPECT_EQ(Pixel(slider.m_hWnd, centre.x + 20, 2), RGB(230, 230, 230));
    EXPECT_EQ(Pixel(slider.m_hWnd, centre.x + 20, 12), RGB(160, 160, 160));
    // The thumb, centred on the track bar's own, one pixel lower.
    EXPECT_EQ(Pixel(slider.m_hWnd, centre.x, centre.y + 1), RGB(0, 160, 0));
    EXPECT_EQ(Pixel(slider.m_hWnd, centre.x - 4, centre.y - 7 + 1), RGB(0, 100, 0));
    host.SendMessage(WM_NULL);
    std::string pictures = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/controls/tests/";
    RECT area;
    ::GetWindowRect(slider.m_hWnd, &area);
    if (std::getenv("LINTAVO_UPDATE_PICTURES"))
        display::Current().SaveScreenshot((pictures + "slider.png").c_str(), &area);
    slider.DestroyWindow();
}

TEST(SliderCtrlCustom, WithoutBitmapsItIsAPlainTrackBar)
{
    SliderHost host;
    CSliderCtrlCustom custom;
    CSliderCtrl plain;
    ASSERT_TRUE(custom.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, CRect(10, 10, 210, 40), &host, 5));
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, CRect(10, 50, 210, 80), &host, 6));
    for (CSliderCtrl* slider : { static_cast<CSliderCtrl*>(&custom), &plain }) {
        slider->SetRange(0, 100);
        slider->SetPos(30);
    }
    ua::Pump();
    int differing = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
            differing += Pixel(custom.m_hWnd, x, y) != Pixel(plain.m_hWnd, x, y);
    EXPECT_EQ(differing, 0);
    custom.DestroyWindow();
    plain.DestroyWindow();
}
