/*
 * Draws with GDI+ onto GDI device contexts and passes regions and bitmaps between the two in both
 * directions, then checks the outcome by pixel or by rectangle. The drawing tests work on a small
 * DIB section and read its bytes directly, so GDI+ is not asked to judge its own output. There the
 * Graphics lives in an inner block and is gone before the pixels are read or GDI draws again.
 * Handles that GDI+ hands out are deleted by the test that asked for them.
 */
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Gdiplus;

namespace {

// A memory DC over a bottom-up DIB section of 16 x 16 pixels.
struct DibDc {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // The bitmap the DC was created with; it goes back in before ours is deleted.
    HGDIOBJ old = nullptr;
    BYTE* bits = nullptr;
    int stride = 0;
    explicit DibDc(int bitCount)
    {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 16;
        // A positive height stores the bottom row first, which is why at() turns y around: picture
        // row 0 lies at 15 * stride.
        info.bmiHeader.biHeight = 16;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
        dc = CreateCompatibleDC(nullptr);
        void* p = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<BYTE*>(p);
        // DIB rows are padded to whole 32-bit words: 24 bits a pixel gives 384 bits, 12 words, 48
        // bytes; 32 bits a pixel gives 64 bytes.
        stride = ((16 * bitCount + 31) / 32) * 4;
        old = SelectObject(dc, bitmap);
    }
    ~DibDc()
    {
        // GDI refuses to delete a bitmap while it is selected into a DC, so it is taken out first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Blue, green, red of picture pixel (x, y), top-down.
    const BYTE* at(int x, int y, int bytes) const { return bits + (15 - y) * stride + x * bytes; }
};

} // namespace

TEST(GdiplusOnGdi, DrawsOnDcPixelsThroughTheDcClip)
{
    for (const int depth : { 24, 32 }) {
        SCOPED_TRACE(depth);
        DibDc target(depth);
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        RECT all { 0, 0, 16, 16 };
        FillRect(target.dc, &all, white);
        DeleteObject(white);
        HRGN left = CreateRectRgn(0, 0, 8, 16);
        SelectClipRgn(target.dc, left);
        // SelectClipRgn keeps a copy, so the region can go at once.
        DeleteObject(left);
        {
            Graphics g(target.dc);
            ASSERT_EQ(g.GetLastStatus(), Ok);
            SolidBrush half(Color(128, 0, 0, 0));
            // Covers x 2 to 13 and y 2 to 5, so the clip edge at x = 8 cuts through it.
            g.FillRectangle(&half, 2, 2, 12, 4);
            Pen line(Color(255, 0, 0, 255), 1);
            g.DrawLine(&line, 0, 10, 6, 10);
            SolidBrush text(Color(255, 0, 0, 0));
            Font font(FontFamily::GenericSansSerif(), 8, FontStyleRegular, UnitPixel);
            g.DrawString(u"T", -1, &font, PointF(2, 12), &text);
        }
        const int bytes = depth / 8;
        // Black at alpha 128 over white leaves 255 - 128 = 127.
        EXPECT_NEAR(target.at(4, 4, bytes)[0], 127, 1); // blended, inside the clip
        EXPECT_EQ(target.at(10, 4, bytes)[0], 255);     // outside the DC's clip
        EXPECT_EQ(target.at(1, 1, bytes)[2], 255);      // outside the rectangle
        EXPECT_EQ(target.at(4, 6, bytes)[2], 255);      // below it
        EXPECT_EQ(target.at(3, 10, bytes)[0], 255);     // the blue line on its row
        // White has full blue too, so it is the missing red that proves the line was drawn.
        EXPECT_EQ(target.at(3, 10, bytes)[2], 0);
        EXPECT_EQ(target.at(3, 9, bytes)[2], 255);
        EXPECT_EQ(target.at(3, 11, bytes)[2], 255);
        // The letter's bar at the top of its box, its stem below.
        int inkTop = 16, inkBottom = -1;
        // Starts one row above the text origin at 12 to catch ink that lands too high, yet below
        // the blue line on row 10, whose red of 0 would count as ink. Without any ink the limits
        // stay at 16 and -1, and the ASSERT_GT fails.
        for (int y = 11; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                if (target.at(x, y, bytes)[2] < 128) {
                    inkTop = std::min(inkTop, y);
                    inkBottom = std::max(inkBottom, y);
                }
        EXPECT_GE(inkTop, 12);
        ASSERT_GT(inkBottom, inkTop);
        auto inkIn = [&](int y) {
            int n = 0;
            for (int x = 0; x < 8; ++x)
                n += target.at(x, y, bytes)[2] < 128;
            return n;
        };
        EXPECT_GT(inkIn(inkTop), inkIn(inkBottom));
        // GDI drawing after GDI+ drawing still lands.
        SelectClipRgn(target.dc, nullptr);
        SetPixel(target.dc, 0, 0, RGB(1, 2, 3));
        EXPECT_EQ(GetPixel(target.dc, 0, 0), RGB(1, 2, 3));
    }
}

TEST(GdiplusOnGdi, RegionsToAndFromGdi)
{
    Region region(Rect(0, 0, 10, 10));
    region.Xor(Rect(5, 5, 10, 10));
    HRGN hrgn = region.GetHRGN(nullptr);
    ASSERT_NE(hrgn, nullptr);
    struct Case {
        int x, y;
        // The squares share 5 to 10 in both directions, and xor empties that part: (7, 7) is in
        // both and so outside, (12, 2) is in neither.
        bool inside;
    } const cases[] = { { 2, 2, true }, { 7, 7, false }, { 12, 12, true }, { 12, 2, false }, { 14, 14, true } };
    for (const Case& c : cases)
        EXPECT_EQ(PtInRegion(hrgn, c.x, c.y) != FALSE, c.inside) << c.x << "," << c.y;
    Region back(hrgn);
    EXPECT_EQ(back.Scans().size(), region.Scans().size());
    // Half a pixel is added to test pixel centres, away from the edges.
    for (const Case& c : cases)
        EXPECT_EQ(back.IsVisible(c.x + 0.5f, c.y + 0.5f) != FALSE, c.inside) << c.x << "," << c.y;
    DeleteObject(hrgn);
    Region infinite;
    EXPECT_EQ(infinite.GetHRGN(nullptr), nullptr);
}

TEST(GdiplusOnGdi, ManyRectanglesToGdiKeepEveryOne)
{
    // A tall lens: a rectangle per row or so, joined in groups on the way.
    GraphicsPath lens;
    lens.AddEllipse(RectF(-300.5f, -2000.25f, 700.5f, 4000.5f));
    lens.AddEllipse(RectF(-100.5f, -1000.25f, 300.5f, 2000.5f));
    Region region(&lens);
    const std::vector<Rect> scans = region.Scans();
    // Makes sure the shape is large enough to need many rectangles; a small region would not
    // exercise the grouping.
    ASSERT_GT(scans.size(), 1000u);
    HRGN hrgn = region.GetHRGN(nullptr);
    ASSERT_NE(hrgn, nullptr);
    // Without a buffer the call returns the bytes needed, header included; the second call fills
    // them.
    const DWORD size = GetRegionData(hrgn, 0, nullptr);
    std::vector<BYTE> block(size);
    ASSERT_EQ(GetRegionData(hrgn, size, reinterpret_cast<RGNDATA*>(block.data())), size);
    const auto* data = reinterpret_cast<const RGNDATA*>(block.data());
    ASSERT_EQ(data->rdh.nCount, scans.size());
    const auto* rects = reinterpret_cast<const RECT*>(block.data() + data->rdh.dwSize);
    for (size_t i = 0; i < scans.size(); ++i) {
        const RECT& r = rects[i];
        // A RECT's right and bottom are exclusive, so plain differences give width and height. The
        // order must match as well as the set.
        ASSERT_EQ(Rect(r.left, r.top, r.right - r.left, r.bottom - r.top).Equals(scans[i]), TRUE) << i;
    }
    DeleteObject(hrgn);
}

TEST(GdiplusOnGdi, BitmapsToAndFromGdi)
{
    DibDc source(24);
    // Row 2 from the top is stored as row 13 of the bottom-up bitmap, so a conversion that forgot
    // to flip would miss this pixel.
    SetPixel(source.dc, 3, 2, RGB(10, 20, 30));
    std::unique_ptr<Bitmap> bitmap(Bitmap::FromHBITMAP(source.bitmap, nullptr));
    ASSERT_NE(bitmap, nullptr);
    Color c;
    bitmap->GetPixel(3, 2, &c);
    EXPECT_EQ(c.GetValue(), Color(255, 10, 20, 30).GetValue());

    Bitmap half(2, 1);
    half.SetPixel(0, 0, Color(128, 255, 0, 0));
    half.SetPixel(1, 0, Color(0, 0, 0, 0));
    HBITMAP hbm = nullptr;
    // The HBITMAP is blended over the given background: half-transparent red on white keeps red at
    // 255 and gets green near 127, while the fully transparent pixel becomes plain white.
    ASSERT_EQ(half.GetHBITMAP(Color(255, 255, 255, 255), &hbm), Ok);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, hbm);
    const COLORREF first = GetPixel(dc, 0, 0), second = GetPixel(dc, 1, 0);
    EXPECT_EQ(GetRValue(first), 255);
    EXPECT_NEAR(GetGValue(first), 127, 1);
    EXPECT_EQ(second, RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(hbm);
}

TEST(GdiplusOnGdi, FollowsTheDcMapping)
{
    // Logical units of a thousandth, shown at half size: the overlays' way
    // of drawing unscaled coordinates onto a scaled picture.
    DibDc target(32);
    // The mode comes first because GDI ignores extents set under the fixed mapping modes.
    SetMapMode(target.dc, MM_ANISOTROPIC);
    SetWindowExtEx(target.dc, 1000, 1000, nullptr);
    SetViewportExtEx(target.dc, 500, 500, nullptr);
    {
        Graphics g(target.dc);
        SolidBrush brush(Color(255, 255, 0, 0));
        g.FillRectangle(&brush, 4, 4, 8, 8); // device (2, 2) to (6, 6)
        Rect clip;
        g.GetClipBounds(&clip);
        // The 16 device pixels span 32 logical units at half size.
        EXPECT_TRUE(clip.Equals(Rect(0, 0, 32, 32)));
    }
    // Each pixel is checked, so paint outside the square fails just as a gap inside it does; a new
    // DIB section starts out as zeros.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(target.at(x, y, 4)[2] == 255, x >= 2 && x < 6 && y >= 2 && y < 6) << x << "," << y;
}
