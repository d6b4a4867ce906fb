/*
 * Checks the GDI block transfers, blends, gradients, clipping and DIB calls by painting tiny
 * surfaces and comparing single pixels with values worked out by hand or from a formula. Canvas
 * pixels written through bits are 0x00RRGGBB, while color(), GetPixel and the drawing calls use
 * COLORREF, with red in the low byte, so the two forms must not be mixed. Where a test makes its
 * own bitmaps and DCs, it selects a bitmap out of its DC before deleting it. Loops over cases
 * build fresh surfaces each time, because the calls change their destination.
 */
#include "testing/Canvas.h"

#include <gdi/internal.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

// An 8x1 row where pixel k carries bit k&4 in the pattern, k&2 in the
// source and k&1 in the destination (white is 1, black 0).
struct RopBench {
    // Eight pixels are just enough for the eight combinations of pattern, source and destination,
    // so one BitBlt shows the whole truth table of a code.
    Canvas dest { 8, 1 }, src { 8, 1 };
    HBRUSH brush = nullptr;
    RopBench()
    {
        Canvas pat(8, 1);
        for (int k = 0; k < 8; ++k) {
            pat.bits[k] = (k & 4) ? 0xFFFFFF : 0;
            src.bits[k] = (k & 2) ? 0xFFFFFF : 0;
            dest.bits[k] = (k & 1) ? 0xFFFFFF : 0;
        }
        // The brush keeps its own copy of the pattern, so pat may go away at the end of the
        // constructor while the brush stays in use.
        brush = CreatePatternBrush(pat.bitmap);
        SelectObject(dest.dc, brush);
    }
    ~RopBench()
    {
        // The brush must leave the DC before it is deleted. The destructor body runs before the
        // members are destroyed, so dest.dc still exists here.
        SelectObject(dest.dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(brush);
    }
};

TEST(Rop, NamedAndTernaryCodesFollowTheirFormulas)
{
    using F = std::function<bool(bool, bool, bool)>;
    // Each formula takes pattern, source and destination in that order. The expected table can
    // also be read from bits 16 to 23 of the code, bit k being the result for pixel k: 0xB8 is
    // 10111000, so pixels 3, 4, 5 and 7 turn white, which is what s ? d : p gives.
    struct Case {
        const char* name;
        DWORD rop;
        F f;
    } cases[] = {
        { "SRCCOPY", SRCCOPY, [](bool, bool s, bool) { return s; } },
        { "SRCPAINT", SRCPAINT, [](bool, bool s, bool d) { return s || d; } },
        { "SRCAND", SRCAND, [](bool, bool s, bool d) { return s && d; } },
        { "SRCINVERT", SRCINVERT, [](bool, bool s, bool d) { return s != d; } },
        { "SRCERASE", SRCERASE, [](bool, bool s, bool d) { return s && !d; } },
        { "NOTSRCCOPY", NOTSRCCOPY, [](bool, bool s, bool) { return !s; } },
        { "NOTSRCERASE", NOTSRCERASE, [](bool, bool s, bool d) { return !(s || d); } },
        { "MERGECOPY", MERGECOPY, [](bool p, bool s, bool) { return p && s; } },
        { "MERGEPAINT", MERGEPAINT, [](bool, bool s, bool d) { return !s || d; } },
        { "PATCOPY", PATCOPY, [](bool p, bool, bool) { return p; } },
        { "PATPAINT", PATPAINT, [](bool p, bool s, bool d) { return p || !s || d; } },
        { "PATINVERT", PATINVERT, [](bool p, bool, bool d) { return p != d; } },
        { "DSTINVERT", DSTINVERT, [](bool, bool, bool d) { return !d; } },
        { "BLACKNESS", BLACKNESS, [](bool, bool, bool) { return false; } },
        { "WHITENESS", WHITENESS, [](bool, bool, bool) { return true; } },
        // PSDPxax: pattern where the source is 0, destination where it is 1.
        { "0x00B8074A", 0x00B8074A, [](bool p, bool s, bool d) { return s ? d : p; } },
        // DSPDxax: destination where the source is 0, pattern where it is 1.
        { "0x00E20746", 0x00E20746, [](bool p, bool s, bool d) { return s ? p : d; } },
        { "0x0069 (PDSxxn)", 0x00690000, [](bool p, bool s, bool d) { return !(p != (s != d)); } },
    };
    for (const Case& c : cases) {
        // The blit overwrites the destination bits that the next code would need as input, so each
        // code gets a new bench.
        RopBench b;
        ASSERT_TRUE(BitBlt(b.dest.dc, 0, 0, 8, 1, b.src.dc, 0, 0, c.rop)) << c.name;
        for (int k = 0; k < 8; ++k) {
            // The masked values are 4, 2 or 1 when set; passing them as bool makes them all true,
            // so the formulas may compare them with !=.
            bool want = c.f(k & 4, k & 2, k & 1);
            EXPECT_EQ(b.dest.at(k, 0), want ? 0xFFFFFFu : 0u)
                << c.name << " P S D = " << (k >> 2) << ((k >> 1) & 1) << (k & 1);
        }
    }
}

TEST(Blt, ScrollingWithinOneSurfaceReadsTheSourceFirst)
{
    Canvas c(6, 1);
    for (int x = 0; x < 6; ++x)
        c.bits[x] = x + 1;
    // Source and target overlap. A plain left-to-right copy would read pixels it had just written
    // and spread the 1 over the whole row.
    ASSERT_TRUE(BitBlt(c.dc, 1, 0, 5, 1, c.dc, 0, 0, SRCCOPY)); // right by one
    EXPECT_EQ(std::vector<uint32_t>(c.bits, c.bits + 6), (std::vector<uint32_t> { 1, 1, 2, 3, 4, 5 }));
    // In this direction a right-to-left copy would be the wrong one, filling the row with 5. Pixel
    // 5 lies outside the target and keeps its value.
    ASSERT_TRUE(BitBlt(c.dc, 0, 0, 5, 1, c.dc, 1, 0, SRCCOPY)); // and back
    EXPECT_EQ(std::vector<uint32_t>(c.bits, c.bits + 6), (std::vector<uint32_t> { 1, 2, 3, 4, 5, 5 }));
    // Vertical scrolling of a taller surface.
    Canvas v(1, 4);
    for (int y = 0; y < 4; ++y)
        v.bits[y] = 10 + y;
    // The same overlap between rows: copying from the top down would repeat 10 in every row. Row 0
    // is not in the target and stays 10.
    ASSERT_TRUE(BitBlt(v.dc, 0, 1, 1, 3, v.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(std::vector<uint32_t>(v.bits, v.bits + 4), (std::vector<uint32_t> { 10, 10, 11, 12 }));
}

TEST(Blt, ColourToMonochromeAndBack)
{
    // Colour to mono: the source DC's background colour becomes 1 (white).
    Canvas colour(4, 1);
    colour.bits[0] = 0xFF0000;
    colour.bits[1] = 0x00FF00;
    colour.bits[2] = 0xFF0000;
    colour.bits[3] = 0x000000;
    // The match is against the exact background colour, not brightness: green and black both
    // become 0, and only the two red pixels become 1.
    SetBkColor(colour.dc, RGB(255, 0, 0));
    HDC mdc = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(mdc, mono);
    ASSERT_TRUE(BitBlt(mdc, 0, 0, 4, 1, colour.dc, 0, 0, SRCCOPY));
    const COLORREF white = RGB(255, 255, 255), black = 0;
    EXPECT_EQ(GetPixel(mdc, 0, 0), white);
    EXPECT_EQ(GetPixel(mdc, 1, 0), black);
    EXPECT_EQ(GetPixel(mdc, 2, 0), white);
    EXPECT_EQ(GetPixel(mdc, 3, 0), black);

    // Mono to colour: 0 takes the destination's text colour, 1 its
    // background colour.
    Canvas out(4, 1);
    // Neither colour is black or white, so a conversion that ignored the DC's colours would show
    // up.
    SetTextColor(out.dc, RGB(0, 0, 200));
    SetBkColor(out.dc, RGB(10, 20, 30));
    ASSERT_TRUE(BitBlt(out.dc, 0, 0, 4, 1, mdc, 0, 0, SRCCOPY));
    EXPECT_EQ(out.color(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(out.color(1, 0), RGB(0, 0, 200));

    // CreateCompatibleBitmap of a DC holding a monochrome bitmap is monochrome.
    HBITMAP compat = CreateCompatibleBitmap(mdc, 3, 3);
    BITMAP bm {};
    // GetObject returns the number of bytes it stored, so a full BITMAP proves that compat is a
    // valid bitmap.
    ASSERT_EQ(GetObject(compat, sizeof(bm), &bm), (int)sizeof(bm));
    EXPECT_EQ(bm.bmBitsPixel, 1);
    DeleteObject(compat);
    // The monochrome bitmap has to stay selected until compat has been made from mdc, and must be
    // out of the DC before it is deleted.
    SelectObject(mdc, old);
    DeleteObject(mono);
    DeleteDC(mdc);
}

TEST(Blt, StretchModes)
{
    Canvas src(2, 1);
    src.bits[0] = 0x000000;
    src.bits[1] = 0xFFFFFF;
    // Enlarging 2 -> 4 with COLORONCOLOR repeats pixels; with HALFTONE it
    // interpolates between them.
    Canvas big(4, 1);
    SetStretchBltMode(big.dc, COLORONCOLOR);
    ASSERT_TRUE(StretchBlt(big.dc, 0, 0, 4, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(std::vector<uint32_t>({ big.at(0, 0), big.at(1, 0), big.at(2, 0), big.at(3, 0) }),
              (std::vector<uint32_t> { 0, 0, 0xFFFFFF, 0xFFFFFF }));
    SetStretchBltMode(big.dc, HALFTONE);
    ASSERT_TRUE(StretchBlt(big.dc, 0, 0, 4, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
    // Target pixel x samples the source at (x + 0.5) / 2 - 0.5. Pixel 0 falls at -0.25 and is held
    // at the black edge, pixel 1 at 0.25 gives 63.75, rounded to 0x40, and pixel 2 at 0.75 gives
    // 191.25, rounded to 0xBF.
    EXPECT_EQ(big.at(0, 0), 0u);
    EXPECT_EQ(big.at(1, 0), 0x404040u); // a quarter of the way
    EXPECT_EQ(big.at(2, 0), 0xBFBFBFu);
    EXPECT_EQ(big.at(3, 0), 0xFFFFFFu);
    // Shrinking 4 -> 2 with HALFTONE averages areas.
    Canvas wide(4, 1);
    for (int x = 0; x < 4; ++x)
        wide.bits[x] = x < 1 ? 0xFFFFFF : 0;
    Canvas small(2, 1);
    SetStretchBltMode(small.dc, HALFTONE);
    ASSERT_TRUE(StretchBlt(small.dc, 0, 0, 2, 1, wide.dc, 0, 0, 4, 1, SRCCOPY));
    // One white and one black pixel average 127.5, which rounds up to 0x80.
    EXPECT_EQ(small.at(0, 0), 0x808080u);
    EXPECT_EQ(small.at(1, 0), 0u);
    // A negative destination width mirrors.
    Canvas mirror(2, 1);
    SetStretchBltMode(mirror.dc, COLORONCOLOR);
    // With a width of -2 the target runs left from x 2, covering pixels 1 and 0, so the black
    // first source pixel lands on the right.
    ASSERT_TRUE(StretchBlt(mirror.dc, 2, 0, -2, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(mirror.at(0, 0), 0xFFFFFFu);
    EXPECT_EQ(mirror.at(1, 0), 0u);
}

TEST(Blt, NinePartStretchKeepsCorners)
{
    // A 6x6 frame picture: 2-pixel corners coloured by quadrant, a 2x2 middle.
    Canvas src(6, 6);
    // Each corner has its own value, such as 0x1010 at top left and 0x2020 at bottom right, so
    // swapped or stretched corners are noticed. Edges and middle share one grey.
    auto quad = [](int x, int y) -> uint32_t {
        if ((x < 2 || x >= 4) && (y < 2 || y >= 4))
            return (x < 2 ? 0x10 : 0x20) | (y < 2 ? 0x1000 : 0x2000);
        return 0x777777;
    };
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            src.bits[y * 6 + x] = quad(x, y);
    Canvas dst(20, 12);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    const int W = 20, H = 12, c = 2;
    // Corners unscaled, edges stretched in one direction, middle in both.
    int xs[3][2] = { { 0, c }, { c, 6 - 2 * c }, { 6 - c, c } },
        xd[3][2] = { { 0, c }, { c, W - 2 * c }, { W - c, c } };
    // Each pair is an origin and a length. Down the target they are 0 and 2, 2 and 8, 10 and 2, so
    // the three bands meet without gap or overlap and fill all 12 rows.
    int ys[3][2] = { { 0, c }, { c, 6 - 2 * c }, { 6 - c, c } },
        yd[3][2] = { { 0, c }, { c, H - 2 * c }, { H - c, c } };
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(StretchBlt(dst.dc, xd[i][0], yd[j][0], xd[i][1], yd[j][1], src.dc, xs[i][0], ys[j][0], xs[i][1],
                                   ys[j][1], SRCCOPY));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Goes back from a target pixel to its source pixel. Near the far edge the offset is
            // the size difference, so x 19 maps to 5; everything between the corners maps to 2,
            // which is enough because that area is one colour.
            int sx = x < c ? x : x >= W - c ? x - (W - 6) : 2, sy = y < c ? y : y >= H - c ? y - (H - 6) : 2;
            EXPECT_EQ(dst.at(x, y), quad(sx, sy)) << x << "," << y;
        }
}

TEST(Blt, MaskBltChoosesOperationByMaskBit)
{
    Canvas dest(4, 1, RGB(0, 0, 255)), src(4, 1, RGB(255, 0, 0));
    HBITMAP mask = CreateBitmap(4, 1, 1, 1, nullptr);
    HDC mdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mdc, mask);
    // Sets mask bits 1 and 3, the pixels that should take the red source.
    SetPixel(mdc, 1, 0, RGB(255, 255, 255));
    SetPixel(mdc, 3, 0, RGB(255, 255, 255));
    // MaskBlt takes the mask as a bitmap handle, not through a DC, so mdc is finished with once
    // the bits are drawn.
    SelectObject(mdc, old);
    DeleteDC(mdc);
    // Foreground (mask 1): copy the source; background (mask 0): keep.
    ASSERT_TRUE(MaskBlt(dest.dc, 0, 0, 4, 1, src.dc, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029)));
    // The 0 bits keep the blue destination and the 1 bits take the red source, alternating along
    // the row.
    EXPECT_EQ(dest.color(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(dest.color(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(dest.color(2, 0), RGB(0, 0, 255));
    EXPECT_EQ(dest.color(3, 0), RGB(255, 0, 0));
    DeleteObject(mask);
}

TEST(Blt, AlphaBlendWithinOneOfTheFormula)
{
    struct Case {
        uint32_t src, dst;
        BYTE constant;
        bool perPixel;
    } cases[] = {
        { 0x00FF8040, 0x00204080, 128, false }, { 0x00FF8040, 0x00204080, 0, false },
        { 0x00FF8040, 0x00204080, 255, false }, { 0x80804020, 0x00FFFFFF, 255, true },
        { 0x80804020, 0x00102030, 100, true },  { 0xFF336699, 0x00000000, 255, true },
        { 0x00000000, 0x00ABCDEF, 255, true },
    };
    for (const Case& c : cases) {
        Canvas s(1, 1), d(1, 1);
        // With per-pixel alpha the source colours are already multiplied by their alpha:
        // 0x80804020 is a half-opaque colour stored at half strength.
        s.bits[0] = c.src;
        d.bits[0] = c.dst;
        BLENDFUNCTION bf { AC_SRC_OVER, 0, c.constant, (BYTE)(c.perPixel ? AC_SRC_ALPHA : 0) };
        ASSERT_TRUE(AlphaBlend(d.dc, 0, 0, 1, 1, s.dc, 0, 0, 1, 1, bf));
        // The constant scales both the source colour and its alpha, so the destination keeps 1 -
        // sa * sca. For 0x80804020 at constant 100 over 0x00102030, red is 128 * 0.392 + 16 *
        // 0.803, about 63.
        double sca = c.constant / 255.0, sa = c.perPixel ? (c.src >> 24) / 255.0 : 1.0;
        for (int ch = 0; ch < 3; ++ch) {
            double S = (c.src >> (8 * ch)) & 0xFF, D = (c.dst >> (8 * ch)) & 0xFF;
            double want = S * sca + D * (1 - sa * sca);
            double got = (d.bits[0] >> (8 * ch)) & 0xFF;
            // One step of difference is allowed, as the formula is in real numbers and the stored
            // channels are whole ones.
            EXPECT_NEAR(got, want, 1.0) << std::hex << c.src << " over " << c.dst << " channel " << ch;
        }
    }
    // A source rectangle outside the source surface fails.
    Canvas s(2, 2), d(2, 2);
    // Starting at 1,1 with size 2x2, the rectangle reaches one pixel past the right and bottom of
    // the source.
    EXPECT_FALSE(AlphaBlend(d.dc, 0, 0, 2, 2, s.dc, 1, 1, 2, 2, BLENDFUNCTION { AC_SRC_OVER, 0, 255, 0 }));
}

TEST(Blt, TransparentBltLeavesKeyPixels)
{
    Canvas src(3, 1), dst(3, 1, RGB(1, 2, 3));
    src.bits[0] = 0xFF00FF;
    src.bits[1] = 0x00FF00;
    src.bits[2] = 0xFF00FF;
    // The key is a COLORREF and the source was written as 0x00RRGGBB, but magenta has equal red
    // and blue and reads the same in both.
    ASSERT_TRUE(TransparentBlt(dst.dc, 0, 0, 3, 1, src.dc, 0, 0, 3, 1, RGB(255, 0, 255)));
    EXPECT_EQ(dst.color(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(dst.color(1, 0), RGB(0, 255, 0));
    EXPECT_EQ(dst.color(2, 0), RGB(1, 2, 3));
}

TEST(Blt, GradientFillEndsAndMidpoint)
{
    for (ULONG mode : { GRADIENT_FILL_RECT_H, GRADIENT_FILL_RECT_V }) {
        bool v = mode == GRADIENT_FILL_RECT_V;
        Canvas c(v ? 1 : 5, v ? 5 : 1);
        // Vertex colours are 16 bits per channel with the visible value in the high byte, so
        // 0xFF00 shows as 255 and 0x8000 as 128. The second vertex lies one past the last pixel,
        // as rectangle edges do.
        TRIVERTEX vx[2] = { { 0, 0, 0x0000, 0x8000, 0xFF00, 0 }, { v ? 1 : 5, v ? 5 : 1, 0xFF00, 0x8000, 0x0000, 0 } };
        GRADIENT_RECT gr { 0, 1 };
        ASSERT_TRUE(GradientFill(c.dc, vx, 2, &gr, 1, mode));
        auto px = [&](int i) { return v ? c.color(0, i) : c.color(i, 0); };
        // The last painted pixel must have the full end colour, so five pixels span four steps and
        // pixel 2 is exactly halfway. There 0x7F80 is cut to 127, not rounded to 128.
        EXPECT_EQ(px(0), RGB(0, 128, 255));
        EXPECT_EQ(px(4), RGB(255, 128, 0));
        EXPECT_EQ(px(2), RGB(127, 128, 127)); // (0xFF00 / 2) >> 8
    }
    Canvas c(2, 2);
    TRIVERTEX vx[1] = {};
    // The rectangle names vertex 5 while the array holds one, so the call has to fail rather than
    // read beyond it.
    GRADIENT_RECT bad { 0, 5 };
    EXPECT_FALSE(GradientFill(c.dc, vx, 1, &bad, 1, GRADIENT_FILL_RECT_H));
}

TEST(Blt, ClipHonouredByEveryCall)
{
    // Each call paints the whole 6x6 canvas; only the clip square may change.
    Canvas src(6, 6, RGB(255, 0, 0));
    // Every call must turn the white canvas into some other colour across the whole clip square,
    // or the check for missed pixels fails. The entries that use src hold it by reference, so it
    // must outlive the loop below.
    std::vector<std::pair<const char*, std::function<void(HDC)>>> calls = {
        { "PatBlt", [](HDC dc) { PatBlt(dc, 0, 0, 6, 6, BLACKNESS); } },
        { "BitBlt", [&](HDC dc) { BitBlt(dc, 0, 0, 6, 6, src.dc, 0, 0, SRCCOPY); } },
        { "StretchBlt", [&](HDC dc) { StretchBlt(dc, 0, 0, 6, 6, src.dc, 0, 0, 3, 3, SRCCOPY); } },
        { "AlphaBlend",
          [&](HDC dc) {
              AlphaBlend(dc, 0, 0, 6, 6, src.dc, 0, 0, 6, 6, { AC_SRC_OVER, 0, 255, 0 });
          } },
        { "TransparentBlt", [&](HDC dc) { TransparentBlt(dc, 0, 0, 6, 6, src.dc, 0, 0, 6, 6, RGB(1, 1, 1)); } },
        { "SetPixel",
          [](HDC dc) {
              for (int y = 0; y < 6; ++y)
                  for (int x = 0; x < 6; ++x)
                      SetPixel(dc, x, y, 0);
          } },
        { "FillRect",
          [](HDC dc) {
              RECT r { 0, 0, 6, 6 };
              FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
          } },
        { "InvertRect",
          [](HDC dc) {
              RECT r { 0, 0, 6, 6 };
              InvertRect(dc, &r);
          } },
        { "Rectangle",
          [](HDC dc) {
              SelectObject(dc, GetStockObject(BLACK_BRUSH));
              Rectangle(dc, 0, 0, 6, 6);
          } },
        { "Ellipse",
          [](HDC dc) {
              SelectObject(dc, GetStockObject(BLACK_BRUSH));
              // The box is larger than the canvas, so the curve stays well clear of the clip
              // square and the fill covers it completely.
              Ellipse(dc, -3, -3, 9, 9);
          } },
        { "LineTo",
          [](HDC dc) {
              // LineTo leaves out its end point, so a line ending at x 6 still paints pixels 0 to
              // 5.
              for (int y = 0; y < 6; ++y) {
                  MoveToEx(dc, 0, y, nullptr);
                  LineTo(dc, 6, y);
              }
          } },
        { "Polygon",
          [](HDC dc) {
              // The triangle reaches far outside the canvas but contains all of it; even at y 4
              // its right edge is beyond x 10.
              POINT p[3] = { { -10, -10 }, { 20, -10 }, { 0, 20 } };
              SelectObject(dc, GetStockObject(BLACK_BRUSH));
              Polygon(dc, p, 3);
          } },
        { "GradientFill",
          [](HDC dc) {
              TRIVERTEX vx[2] = { { 0, 0, 0, 0, 0, 0 }, { 6, 6, 0, 0, 0, 0 } };
              GRADIENT_RECT gr { 0, 1 };
              GradientFill(dc, vx, 2, &gr, 1, GRADIENT_FILL_RECT_H);
          } },
        { "FillRgn",
          [](HDC dc) {
              HRGN r = CreateRectRgn(0, 0, 6, 6);
              FillRgn(dc, r, (HBRUSH)GetStockObject(BLACK_BRUSH));
              DeleteObject(r);
          } },
    };
    for (auto& [name, call] : calls) {
        // A new canvas per call also drops the brush that some of the calls leave selected.
        Canvas c(6, 6);
        HRGN clip = CreateRectRgn(2, 2, 4, 4);
        SelectClipRgn(c.dc, clip);
        // SelectClipRgn works on a copy of the region, so the handle can be deleted before
        // drawing.
        DeleteObject(clip);
        call(c.dc);
        // GetPixel gives CLR_INVALID outside the clip region, so the clip is lifted before the
        // whole canvas is read.
        SelectClipRgn(c.dc, nullptr);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                bool inside = x >= 2 && x < 4 && y >= 2 && y < 4;
                if (!inside)
                    EXPECT_EQ(c.color(x, y), RGB(255, 255, 255)) << name << " touched " << x << "," << y;
                else
                    EXPECT_NE(c.color(x, y), RGB(255, 255, 255)) << name << " missed " << x << "," << y;
            }
    }
}

TEST(Dib, SectionsOfEveryDepthRoundTripThroughGetDIBits)
{
    struct Case {
        WORD bpp;
        DWORD compression;
        bool topDown;
    } cases[] = { { 1, BI_RGB, false },        { 4, BI_RGB, true },   { 8, BI_RGB, false }, { 16, BI_RGB, true },
                  { 16, BI_BITFIELDS, false }, { 24, BI_RGB, false }, { 32, BI_RGB, true } };
    // Channels are only 0 or 255, values that 5 and 6 bit channels can hold without loss, so the
    // 16-bit cases can be compared exactly.
    const COLORREF colors[4] = { RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 0, 255) };
    for (const Case& c : cases) {
        // The colour table or the channel masks must follow the header directly in memory, which
        // is where CreateDIBSection looks for them through the BITMAPINFO cast.
        struct {
            BITMAPINFOHEADER h;
            DWORD extra[256];
        } info {};
        info.h.biSize = sizeof(BITMAPINFOHEADER);
        info.h.biWidth = 4;
        // A negative height makes the first row in memory the top one.
        info.h.biHeight = c.topDown ? -3 : 3;
        info.h.biPlanes = 1;
        info.h.biBitCount = c.bpp;
        info.h.biCompression = c.compression;
        if (c.compression == BI_BITFIELDS) {
            // These masks give 5, 6 and 5 bits to red, green and blue, unlike plain BI_RGB at 16
            // bits, which has 5 for each.
            info.extra[0] = 0xF800;
            info.extra[1] = 0x07E0;
            info.extra[2] = 0x001F;
        } else if (c.bpp <= 8) {
            // Colour table (RGBQUAD read as 0x00RRGGBB): black, white, red, blue.
            const DWORD table[4] = { 0x000000, 0xFFFFFF, 0xFF0000, 0x0000FF };
            std::copy(table, table + (c.bpp == 1 ? 2 : 4), info.extra);
            // Left at 0, this would mean a full table of 2 to the power of the bit count, not just
            // the entries filled in here.
            info.h.biClrUsed = c.bpp == 1 ? 2 : 4;
        }
        void* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bm = CreateDIBSection(dc, (BITMAPINFO*)&info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bm, nullptr) << c.bpp;
        DIBSECTION ds {};
        ASSERT_EQ(GetObject(bm, sizeof(ds), &ds), (int)sizeof(ds));
        EXPECT_EQ(ds.dsBm.bmBitsPixel, c.bpp);
        EXPECT_EQ(ds.dsBmih.biHeight, info.h.biHeight);
        HGDIOBJ old = SelectObject(dc, bm);
        // At one bit per pixel the table has only black and white, so only the first two colours
        // can be stored.
        int shown = c.bpp == 1 ? 2 : 4;
        for (int i = 0; i < shown; ++i)
            SetPixel(dc, i, 1, colors[i]);
        for (int i = 0; i < shown; ++i)
            EXPECT_EQ(GetPixel(dc, i, 1), colors[i]) << c.bpp << " bpp pixel " << i;
        // Read back as 32-bit bottom-up rows: picture row 1 is the middle one.
        BITMAPINFO out {};
        out.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        out.bmiHeader.biWidth = 4;
        out.bmiHeader.biHeight = 3;
        out.bmiHeader.biPlanes = 1;
        out.bmiHeader.biBitCount = 32;
        uint32_t px[12] = {};
        // GetDIBits requires that the bitmap is not selected into a DC, so it is taken out first.
        SelectObject(dc, old);
        ASSERT_EQ(GetDIBits(dc, bm, 0, 3, px, &out, DIB_RGB_COLORS), 3);
        // Row 1 of 3 is the middle row counted from either end, so it starts at px[4] for both row
        // orders. The shifts swap red and blue: RGB(255, 0, 0) is 0x0000FF as a COLORREF and
        // 0xFF0000 in the DIB. The top byte carries no colour and is masked off.
        for (int i = 0; i < shown; ++i)
            EXPECT_EQ(px[4 + i] & 0xFFFFFF,
                      ((colors[i] & 0xFF) << 16) | (colors[i] & 0xFF00) | ((colors[i] >> 16) & 0xFF))
                << c.bpp;
        // Deleting the section also frees the pixel memory behind bits.
        DeleteObject(bm);
        DeleteDC(dc);
    }
}

TEST(Dib, StretchDIBitsCountsBottomUpRowsFromTheBottom)
{
    // A 1x2 bottom-up 24-bit DIB: the first row in memory is the bottom one.
    BITMAPINFO bi {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 1;
    bi.bmiHeader.biHeight = 2;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    // Each pixel is stored blue, green, red, and a zero byte pads the row to four bytes, so the
    // second row starts at index 4.
    BYTE rows[8] = { 0, 0, 255, 0, 255, 0, 0, 0 }; // bottom red, top blue
    Canvas c(1, 2);
    // The result is the number of scan lines copied, not a plain success flag.
    ASSERT_EQ(StretchDIBits(c.dc, 0, 0, 1, 2, 0, 0, 1, 2, rows, &bi, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(c.color(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(c.color(0, 1), RGB(255, 0, 0));
    // Source row 1 from the bottom is the top picture row.
    Canvas one(1, 1);
    // One row is taken starting at source y 1, so the bytes from index 4 on, the blue pixel, are
    // the ones expected.
    ASSERT_EQ(StretchDIBits(one.dc, 0, 0, 1, 1, 0, 1, 1, 1, rows, &bi, DIB_RGB_COLORS, SRCCOPY), 1);
    EXPECT_EQ(one.color(0, 0), RGB(0, 0, 255));
    Canvas dev(1, 2);
    // Here the last two numbers before the data are the first scan line and how many the buffer
    // holds; both rows are passed, so red must again end up at the bottom.
    ASSERT_EQ(SetDIBitsToDevice(dev.dc, 0, 0, 1, 2, 0, 0, 0, 2, rows, &bi, DIB_RGB_COLORS), 2);
    EXPECT_EQ(dev.color(0, 1), RGB(255, 0, 0));
}

} // namespace
