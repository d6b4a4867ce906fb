// The gradient button: the greyed face of a disabled button, the pairs of
// hover, press and leave, read back from the screen.
#include "uiext/GradeButton.h"

#include <user/automation.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace ua = lintavo::user::automation;

namespace {

// Paints a gradient button in a white host window and checks it by reading pixels and the cursor
// back. Each test creates the host, then the button as its child, and pumps messages so that
// painting is done before any pixel is read. Simulated mouse moves and clicks drive the hover and
// pressed states, and colours are compared with a tolerance because sampled rows lie slightly
// inside the gradient.
struct Rgb {
    int r, g, b;
};

// Takes client coordinates. A point outside the window's visible area makes GetPixel return
// CLR_INVALID, which comes out here as white, so callers must keep to points the button covers.
Rgb PixelOf(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return { GetRValue(c), GetGValue(c), GetBValue(c) };
}

bool Near(Rgb a, Rgb b, int tolerance)
{
    // The limit is inclusive and applies to each channel alone: with 222 expected and a tolerance
    // of 3, 219 to 225 pass.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Show(Rgb c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

class GradeHost : public CWnd {
public:
    GradeHost()
    {
        CreateEx(0, AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), "host",
                 WS_POPUP | WS_VISIBLE, CRect(40, 40, 340, 140), nullptr, 0);
    }
    ~GradeHost() override { DestroyWindow(); }
};

constexpr int kWidth = 100, kHeight = 40;

TEST(GradeButton, DisabledFaceIsTheNormalPairGreyed)
{
    GradeHost host;
    CGradeButton button;
    // The expected greys below fit 128 plus half the usual luma: for 100,255,100 that is about
    // 191, and 128 + 95 gives 223. Black has luma 0 and so becomes 128.
    ASSERT_TRUE(button.Create("Grade", WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_OWNERDRAW,
                              CRect(10, 10, 10 + kWidth, 10 + kHeight), &host, 1));
    ua::Pump();
    // Green 100,255,100 and blue 100,100,255 greyed: 223 at the top, 186 at
    // the bottom; the black border and text become 128.
    EXPECT_TRUE(Near(PixelOf(button.m_hWnd, 90, 1), { 222, 222, 222 }, 3)) << Show(PixelOf(button.m_hWnd, 90, 1));
    // The face drops by 37 levels over 40 rows, nearly one per row, so the row just inside the
    // bottom border is about 187, not 186. Column 90 has to stay clear of the caption.
    EXPECT_TRUE(Near(PixelOf(button.m_hWnd, 90, kHeight - 2), { 187, 187, 187 }, 3));
    EXPECT_TRUE(Near(PixelOf(button.m_hWnd, 0, 20), { 128, 128, 128 }, 1));
    int darkest = 255;
    // The scan leaves out the one-pixel border, whose 128 would otherwise settle the darkest value
    // without any text.
    for (int y = 1; y < kHeight - 1; ++y)
        for (int x = 1; x < kWidth - 1; ++x) {
            Rgb c = PixelOf(button.m_hWnd, x, y);
            ASSERT_TRUE(c.r == c.g && c.g == c.b) << x << "," << y << " " << Show(c); // grey everywhere
            darkest = std::min(darkest, c.r);
        }
    EXPECT_GE(darkest, 127); // the text is grey, never black
    // The face alone goes no lower than about 186, so a value this dark shows that the caption was
    // drawn at all.
    EXPECT_LE(darkest, 170);

    // Black normal colours grey to 128 all over (a caption-less button).
    button.SetWindowText("");
    button.SetNormalColors(Gdiplus::Color(0, 0, 0), Gdiplus::Color(0, 0, 0));
    // Read before any repaint, so the setter itself must already have derived the disabled colour:
    // opaque, with 128 in each channel.
    EXPECT_EQ(button.m_clrDisabled1, 0xFF808080u);
    button.Invalidate();
    ua::Pump();
    // Steps of 3 from 0 reach row 39 and column 99, so all four border edges are sampled along
    // with the face.
    for (int y = 0; y < kHeight; y += 3)
        for (int x = 0; x < kWidth; x += 3)
            ASSERT_TRUE(Near(PixelOf(button.m_hWnd, x, y), { 128, 128, 128 }, 1)) << x << "," << y;
    button.DestroyWindow();
}

TEST(GradeButton, HoverPressAndLeavePaintTheirPairs)
{
    GradeHost host;
    CGradeButton button;
    ASSERT_TRUE(
        button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 10 + kWidth, 10 + kHeight), &host, 1));
    ua::Pump();
    // The first point is the middle of the button; the second lies beyond its right and lower
    // edges but still over the host.
    const POINT inside = ua::ClientPoint(button.m_hWnd, 50, 20), outside = ua::ClientPoint(host.m_hWnd, 250, 80);
    // Top and bottom of the face, inside the border.
    auto ends = [&] { return std::make_pair(PixelOf(button.m_hWnd, 50, 1), PixelOf(button.m_hWnd, 50, kHeight - 2)); };
    const Rgb green { 100, 255, 100 }, blue { 100, 100, 255 }, red { 255, 100, 100 }, dark { 200, 100, 100 };
    // The steps run in order and each relies on the mouse position and button state left by the
    // one before, so they cannot be reordered or run singly.
    const struct {
        const char* name;
        std::function<void()> act;
        Rgb top, bottom;
    } steps[] = {
        { "normal", [] {}, green, blue },
        { "hover", [&] { ua::MoveMouse(inside); }, red, dark },
        { "pressed reverses the active pair", [&] { ua::Press(inside); }, dark, red },
        { "released over it", [&] { ua::Release(inside); }, red, dark },
        // The button let the capture go with the click: the next move over
        // it takes it again, so that leaving is seen.
        { "left",
          [&] {
              ua::MoveMouse({ inside.x + 2, inside.y });
              ua::MoveMouse(outside);
          },
          green, blue },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        ua::Pump();
        auto [top, bottom] = ends();
        // From green to blue a channel changes by 155 over 40 rows, almost 4 per row, so a sample
        // one row in is already off the end colour. A tolerance of 8 allows about two rows.
        EXPECT_TRUE(Near(top, step.top, 8)) << Show(top);
        EXPECT_TRUE(Near(bottom, step.bottom, 8)) << Show(bottom);
    }
    // Leaving the button must also give up the mouse capture, or later mouse input would keep
    // going to it.
    EXPECT_EQ(GetCapture(), nullptr);
    button.DestroyWindow();
}

TEST(GradeButton, MouseOverShowsTheLibrarysHandCursor)
{
    GradeHost host;
    CGradeButton button;
    ASSERT_TRUE(
        button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 10 + kWidth, 10 + kHeight), &host, 1));
    ua::Pump();
    ua::MoveMouse(ua::ClientPoint(button.m_hWnd, 50, 20));
    ua::Pump();
    HCURSOR cursor = GetCursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_NE(cursor, LoadCursorA(nullptr, IDC_ARROW));
    // The hand: its finger tip is the hot spot, black outline round white.
    ICONINFO info {};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_EQ(info.xHotspot, 7u);
    EXPECT_EQ(info.yHotspot, 0u);
    // GetIconInfo hands over copies of the bitmaps that the caller must delete. A monochrome
    // cursor has no colour bitmap, hence the test.
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's DC because a new memory DC holds a monochrome bitmap, and one
    // compatible with that would have no grey.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all { 0, 0, 32, 32 };
    // Grey behind the cursor keeps its transparent pixels apart from the black outline and white
    // fill, which become '#' and '.' below.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    DrawIcon(dc, 0, 0, cursor);
    std::string picture;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            picture += c == RGB(0, 0, 0) ? '#' : c == RGB(255, 255, 255) ? '.' : ' ';
        }
        picture += '\n';
    }
    // The bitmap must be out of the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // One row is 32 pixels and a line feed, 33 characters. The outline covers columns 5 to 10 of
    // the top row, around the hot spot at 7,0.
    EXPECT_EQ(picture.substr(0, 33), "     ######                     \n"); // the finger tip
    EXPECT_NE(picture.find("#....#"), std::string::npos) << picture;
    button.DestroyWindow();
}

} // namespace
