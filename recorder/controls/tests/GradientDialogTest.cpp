// The gradient dialog: its gradient, and a see-through page inside it that
// shows the parent's gradient.
#include "recorder/controls/GradientDialog.h"
#include "recorder/controls/tests/data/ControlsTestIds.h"

#include <user/automation.h>

#include <gtest/gtest.h>

namespace ua = lintavo::user::automation;

namespace {

COLORREF Pixel(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
}

double GradientAt(int x, int width)
{
    return 219 + (175.0 - 219) * x / (width - 1);
}

} // namespace

TEST(GradientDialog, GradientAndASeeThroughPage)
{
    CGradientDialog dialog(IDD_TEST_GRADIENT);
    ASSERT_TRUE(dialog.Create(IDD_TEST_GRADIENT));
    dialog.SetClientSize(400, 200);
    CRect client;
    dialog.GetClientRect(&client);
    ASSERT_EQ(client.Width(), 400);
    ASSERT_EQ(client.Height(), 200);
    CGradientDialog page(IDD_TEST_SEE_THROUGH, &dialog);
    ASSERT_TRUE(page.Create(IDD_TEST_SEE_THROUGH, &dialog));
    page.SetWindowPos(nullptr, 100, 50, 160, 80, SWP_NOZORDER);
    dialog.Invalidate();
    ua::Pump();

    for (int x : { 0, 200, 399 }) {
        COLORREF c = Pixel(dialog.m_hWnd, x, 10);
        EXPECT_NEAR(GetRValue(c), GradientAt(x, 400), 1.01) << x;
        EXPECT_EQ(GetRValue(c), GetGValue(c));
        EXPECT_EQ(GetRValue(c), GetBValue(c));
    }
    // Inside the page, away from its text: the parent's gradient.
    for (int x : { 2, 150 }) {
        COLORREF c = Pixel(page.m_hWnd, x, 70);
        EXPECT_NEAR(GetRValue(c), GradientAt(100 + x, 400), 1.01) << x;
    }
    // Invalidated from the page, the dialog beneath is redrawn at once.
    page.Invalidate();
    COLORREF c = Pixel(page.m_hWnd, 150, 70);
    EXPECT_NEAR(GetRValue(c), GradientAt(250, 400), 1.01);
    page.ShowWindow(SW_HIDE);
    ua::Pump();
    c = Pixel(dialog.m_hWnd, 150, 70);
    EXPECT_NEAR(GetRValue(c), GradientAt(150, 400), 1.01);
    page.DestroyWindow();
    dialog.DestroyWindow();
}
