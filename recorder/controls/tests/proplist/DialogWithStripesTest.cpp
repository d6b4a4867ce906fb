// The striped dialog base: each band's gradient between its pair, the last
// band reaching the bottom, and a resize repainting everything.
#include "recorder/controls/DialogWithStripes.h"
#include "recorder/controls/tests/proplist/data/ProplistTestIds.h"

#include <user/automation.h>

#include <gtest/gtest.h>

namespace ua = lintavo::user::automation;

namespace {

// Gives the test a way to fill the base class's band lists, which are members it inherits.
class StripedDialog : public CDialogWithStripes {
public:
    StripedDialog()
        : CDialogWithStripes(IDD_TEST_STRIPES)
    {
    }
    // The two lists are matched by index, so each call adds one entry to both. The bottom is
    // exclusive: with 18, row 17 is the band's last and row 18 belongs to the next.
    void AddStripe(int bottom, COLORREF left, COLORREF right)
    {
        m_stripeBottoms.push_back(bottom);
        m_stripeColors.emplace_back(left, right);
    }
};

COLORREF Pixel(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
}

// Allows each channel to be off by one, which leaves room for rounding in the gradient.
void ExpectNear(COLORREF actual, COLORREF expected, const char* where)
{
    EXPECT_NEAR(GetRValue(actual), GetRValue(expected), 1) << where;
    EXPECT_NEAR(GetGValue(actual), GetGValue(expected), 1) << where;
    EXPECT_NEAR(GetBValue(actual), GetBValue(expected), 1) << where;
}

// SetWindowPos takes the outer size, so the frame's share, window minus client, is added. With a
// frame 8 pixels wide in total, a client width of 400 needs a window of 408.
void SetClientSize(CWnd& w, int width, int height)
{
    CRect window, client;
    w.GetWindowRect(&window);
    w.GetClientRect(&client);
    w.SetWindowPos(nullptr, 0, 0, width + window.Width() - client.Width(), height + window.Height() - client.Height(),
                   SWP_NOMOVE | SWP_NOZORDER);
}

} // namespace

TEST(DialogWithStripes, BandsTheirEdgesAndAResize)
{
    const COLORREF greyLeft = RGB(0xE3, 0xE3, 0xE3), greyRight = RGB(0xBD, 0xBD, 0xBD);
    const COLORREF blueLeft = RGB(0x20, 0x40, 0xF0), blueRight = RGB(0xF0, 0x80, 0x10);
    StripedDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_TEST_STRIPES));
    SetClientSize(dialog, 400, 200);
    dialog.AddStripe(18, greyLeft, greyRight);
    // The last band's edge lies far above the client bottom.
    dialog.AddStripe(36, blueLeft, blueRight);
    // The bands are added after the dialog was created, so a repaint is requested to bring them to
    // the screen.
    dialog.Invalidate();
    ua::Pump();

    ExpectNear(Pixel(dialog.m_hWnd, 0, 0), greyLeft, "first band, left");
    ExpectNear(Pixel(dialog.m_hWnd, 399, 17), greyRight, "first band, right");
    ExpectNear(Pixel(dialog.m_hWnd, 0, 18), blueLeft, "second band, left");
    ExpectNear(Pixel(dialog.m_hWnd, 399, 18), blueRight, "second band, right");
    ExpectNear(Pixel(dialog.m_hWnd, 0, 199), blueLeft, "client bottom, left");
    ExpectNear(Pixel(dialog.m_hWnd, 399, 199), blueRight, "client bottom, right");
    COLORREF middle = Pixel(dialog.m_hWnd, 200, 100);
    // The gradient runs from column 0 to column 399, so red at column 200 is 32 + 208 * 200 / 399,
    // about 136.
    EXPECT_NEAR(GetRValue(middle), 0x20 + (0xF0 - 0x20) * 200.0 / 399, 1.5);

    // Wider: the pixels that were there already follow the new width too.
    SetClientSize(dialog, 600, 240);
    ua::Pump();
    ExpectNear(Pixel(dialog.m_hWnd, 599, 239), blueRight, "after resize, corner");
    // Column 399 was the right edge before, with red at 189. At the new width it is 227 - 38 * 399
    // / 599, about 202, so a pixel left from the old painting fails.
    EXPECT_NEAR(GetRValue(Pixel(dialog.m_hWnd, 399, 5)), 0xE3 - (0xE3 - 0xBD) * 399.0 / 599, 1.5);
    middle = Pixel(dialog.m_hWnd, 200, 100);
    // The same point drops from about 136 to about 101 as the gradient is stretched.
    EXPECT_NEAR(GetRValue(middle), 0x20 + (0xF0 - 0x20) * 200.0 / 599, 1.5);
    dialog.DestroyWindow();
}
