// The coloured static and the class-painted transparent group box.
#include "recorder/controls/StaticWithColor.h"
#include "recorder/controls/CustomBackgroundDlg.h"
#include "recorder/controls/tests/painted/ScreenPixels.h"
#include "recorder/controls/tests/painted/data/PaintedTestIds.h"

#include <user/automation.h>

#include <gtest/gtest.h>

namespace ua = lintavo::user::automation;

namespace {

// The colour expected wherever the dialog shows through or around a control.
constexpr COLORREF kDialog = RGB(224, 223, 227);
constexpr COLORREF kText = RGB(0, 0, 160);

// Holds a dialog with three of its controls subclassed. The destructor's body runs before the
// members are destroyed, so the windows go while all four objects still exist.
struct Demo {
    CCustomBackgroundDlg dlg { IDD_TEST_DEMO, nullptr };
    CStaticWithColor text, etched, rounded;
    Demo()
    {
        EXPECT_TRUE(dlg.Create(IDD_TEST_DEMO));
        // Only the position changes; SWP_NOSIZE makes the two zeros for the size ignored.
        dlg.SetWindowPos(nullptr, 100, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        EXPECT_TRUE(text.SubclassDlgItem(IDC_TEST_TEXT, &dlg));
        EXPECT_TRUE(etched.SubclassDlgItem(IDC_TEST_ETCHED, &dlg));
        EXPECT_TRUE(rounded.SubclassDlgItem(IDC_TEST_ROUNDED, &dlg));
    }
    ~Demo() { dlg.DestroyWindow(); }
    // Kept apart from the constructor so that a test can set colours and the rounded flag before
    // asking for the dialog to be shown.
    void Show()
    {
        dlg.ShowWindow(SW_SHOW);
        ua::Pump();
    }
};

// How many pixels of the rectangle (client coordinates) have the colour.
int Count(CWnd& w, const CRect& r, COLORREF color)
{
    int n = 0;
    // The right and bottom edges are excluded: CRect(12, 3, 20, 5) covers 8 x 2 = 16 pixels.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += Pixel(w, x, y) == color;
    return n;
}

// Fills the control's area with red through the dialog's device context. Red that later disappears
// proves that the area was painted again.
void ScribbleOnDialog(CWnd& dlg, CWnd& control)
{
    CRect r;
    // The rectangle arrives in screen coordinates and is converted as two points, its corners, to
    // the dialog's client area.
    control.GetWindowRect(&r);
    ::MapWindowPoints(nullptr, dlg.m_hWnd, reinterpret_cast<LPPOINT>(&r), 2);
    HDC dc = ::GetDC(dlg.m_hWnd);
    HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
    ::FillRect(dc, &r, red);
    ::DeleteObject(red);
    ::ReleaseDC(dlg.m_hWnd, dc);
}

} // namespace

TEST(StaticWithColor, OwnBackgroundOrNone)
{
    struct Row {
        const char* name;
        bool set, transparent;
        COLORREF background; // around the text
    } rows[] = {
        { "colours not set", false, false, kDialog },
        { "own background", true, false, RGB(0, 96, 0) },
        { "transparent", true, true, kDialog },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Demo demo;
        // The first row never calls SetColors, which covers a control left at its defaults.
        if (row.set)
            demo.text.SetColors(RGB(0, 96, 0), RGB(255, 255, 0), row.transparent);
        EXPECT_EQ((demo.text.GetExStyle() & WS_EX_TRANSPARENT) != 0, row.transparent);
        demo.Show();
        CRect r;
        demo.text.GetClientRect(&r);
        // A point in the bottom right corner, away from the start of the text, shows the
        // background alone.
        EXPECT_EQ(Pixel(demo.text, r.right - 2, r.bottom - 1), row.background);
        if (row.set) {
            EXPECT_GT(Count(demo.text, r, RGB(255, 255, 0)), 10) << "the text in its colour";
        }
    }
}

TEST(StaticWithColor, TransparentTextChangeRepaintsTheDialogBehind)
{
    Demo demo;
    demo.text.SetColors(0, kText, TRUE);
    demo.Show();
    ScribbleOnDialog(demo.dlg, demo.text);
    CRect r;
    demo.text.GetClientRect(&r);
    // Confirms that the red really reached the screen; otherwise the check after the text change
    // could pass without any repaint.
    ASSERT_EQ(Pixel(demo.text, r.right - 2, r.bottom - 1), RGB(255, 0, 0));
    // No pump follows, so the repaint has to happen within this call. One left waiting in the
    // queue would still show red.
    demo.text.SetWindowText("Changed");
    EXPECT_EQ(Pixel(demo.text, r.right - 2, r.bottom - 1), kDialog) << "redrawn by the dialog at once";
    CString now;
    demo.text.GetWindowText(now);
    EXPECT_EQ(now, "Changed");
    EXPECT_GT(Count(demo.text, r, kText), 10);
}

TEST(StaticWithColor, GroupBoxFrames)
{
    Demo demo;
    demo.etched.SetColors(0, kText, TRUE);
    demo.rounded.SetColors(0, kText, TRUE);
    // Set before the dialog is shown, so that the frame is rounded from its first paint.
    demo.rounded.m_bRounded = TRUE;
    demo.Show();
    COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT), dark = ::GetSysColor(COLOR_BTNSHADOW);
    // If the two system colours were equal, the points could not tell the outer line from the
    // inner one.
    ASSERT_NE(light, dark);
    CRect e, o;
    demo.etched.GetClientRect(&e);
    demo.rounded.GetClientRect(&o);
    // Points are counted from the client area's edges, so w - 1 and h - 1 are its last column and
    // row. The side lines are sampled at half height, well away from the caption.
    int w = e.Width(), h = e.Height(), mid = h / 2;
    struct Point {
        const char* name;
        CStaticWithColor* box;
        int x, y;
        COLORREF color;
    } points[] = {
        { "etched left, outer", &demo.etched, 0, mid, dark },
        { "etched left, inner", &demo.etched, 1, mid, light },
        { "etched right", &demo.etched, w - 1, mid, dark },
        { "etched top, outer", &demo.etched, w - 6, 3, dark },
        { "etched top, inner", &demo.etched, w - 6, 4, light },
        { "etched bottom", &demo.etched, w / 2, h - 1, dark },
        { "etched inside", &demo.etched, w / 2, mid, kDialog },
        { "rounded left", &demo.rounded, 1, o.Height() / 2, dark },
        { "rounded right", &demo.rounded, o.Width() - 2, o.Height() / 2, dark },
        { "rounded bottom", &demo.rounded, o.Width() / 2, o.Height() - 5, dark },
        { "rounded top", &demo.rounded, o.Width() - 8, 4, dark },
        { "rounded corner cut", &demo.rounded, 1, 4, kDialog },
        { "rounded below the bottom", &demo.rounded, o.Width() / 2, o.Height() - 2, kDialog },
    };
    for (const Point& p : points)
        EXPECT_EQ(Pixel(*p.box, p.x, p.y), p.color) << p.name;
    // The caption's gap: no frame line behind the text.
    EXPECT_GT(Count(demo.etched, CRect(8, 0, 40, 12), kText), 10);
    // Rows 3 and 4 are where the top frame line runs further right, at w - 6. Between x = 12 and
    // 19 its light line must be missing.
    EXPECT_EQ(Count(demo.etched, CRect(12, 3, 20, 5), light), 0);
}

TEST(StaticWithColor, DisabledGroupBoxCaptionIsGrey)
{
    Demo demo;
    demo.etched.SetColors(0, kText, TRUE);
    demo.Show();
    CRect caption(8, 0, 60, 12);
    COLORREF grey = ::GetSysColor(COLOR_GRAYTEXT);
    // Counted while still enabled, so that the zero after disabling means the colour changed and
    // not that the caption was never drawn.
    EXPECT_GT(Count(demo.etched, caption, kText), 10);
    demo.etched.EnableWindow(FALSE);
    ua::Pump();
    EXPECT_EQ(Count(demo.etched, caption, kText), 0);
    EXPECT_GT(Count(demo.etched, caption, grey), 10);
}

TEST(StaticWithColor, UpdateUiStateKeepsTheGroupBoxPainting)
{
    Demo demo;
    demo.etched.SetColors(0, kText, TRUE);
    // The check is on the value the message returns, which must be the group box style; no pixels
    // are read.
    EXPECT_EQ(demo.etched.SendMessage(WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0), BS_GROUPBOX);
}
