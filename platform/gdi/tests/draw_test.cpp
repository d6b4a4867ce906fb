/*
 * Checks shapes, lines, pens, brushes, paths, regions, clipping, mappings, DCs and bitmaps by
 * drawing a little and comparing the result with values worked out by hand. Most tests draw
 * through a Canvas's dc and then read a pixel, a text picture or bounds(), the smallest rectangle
 * around one colour. Rectangles are half-open: right and bottom are one past the last pixel. Pens,
 * brushes and modes stay in a DC until changed, so tests select stock objects back before deleting
 * their own and reset modes that later steps depend on. The screen surface and its resolution are
 * shared by the process, so the test that changes them sets them once more at its end.
 */
#include "testing/Canvas.h"

#include <gdi/internal.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

const COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0);

TEST(Draw, BoundsOfFilledShapes)
{
    // The bounds { 2, 3, 9, 8 } mean columns 2 to 8 and rows 3 to 7. Without a pen the last column
    // and row are missing, which leaves { 2, 3, 8, 7 }.
    struct Case {
        const char* what;
        bool nullPen;
        RECT expect;
    } cases[] = {
        { "FillRect", false, { 2, 3, 9, 8 } }, { "Rectangle", false, { 2, 3, 9, 8 } },
        { "Rectangle", true, { 2, 3, 8, 7 } }, // one smaller without a pen
        { "Ellipse", false, { 2, 3, 9, 8 } },  { "RoundRect", false, { 2, 3, 9, 8 } },
    };
    for (const Case& c : cases) {
        Canvas cv(12, 12);
        // Brush and pen share one colour, so the bounds cover the inside and the outline together.
        HBRUSH red = CreateSolidBrush(kRed);
        HPEN pen = CreatePen(PS_SOLID, 1, kRed);
        SelectObject(cv.dc, red);
        SelectObject(cv.dc, c.nullPen ? GetStockObject(NULL_PEN) : pen);
        RECT r { 2, 3, 9, 8 };
        std::string what = c.what;
        if (what == "FillRect")
            FillRect(cv.dc, &r, red);
        else if (what == "Rectangle")
            Rectangle(cv.dc, 2, 3, 9, 8);
        else if (what == "Ellipse")
            Ellipse(cv.dc, 2, 3, 9, 8);
        else
            RoundRect(cv.dc, 2, 3, 9, 8, 4, 4);
        EXPECT_EQ(cv.bounds(kRed), c.expect) << c.what << (c.nullPen ? " with a null pen" : "");
        // Takes the test's brush and pen out of the DC first, since an object deleted while
        // selected lives on until it is released.
        SelectObject(cv.dc, GetStockObject(WHITE_BRUSH));
        SelectObject(cv.dc, GetStockObject(BLACK_PEN));
        DeleteObject(red);
        DeleteObject(pen);
    }
    // The ellipse leaves its box corners alone and reaches each edge's middle.
    Canvas cv(12, 12);
    SelectObject(cv.dc, GetStockObject(BLACK_BRUSH));
    // The box spans pixels 0 to 10, so its middle is exactly pixel 5 on both axes.
    Ellipse(cv.dc, 0, 0, 11, 11);
    EXPECT_EQ(cv.color(0, 0), kWhite);
    EXPECT_EQ(cv.color(10, 10), kWhite);
    EXPECT_EQ(cv.color(0, 5), kBlack);
    EXPECT_EQ(cv.color(10, 5), kBlack);
    EXPECT_EQ(cv.color(5, 0), kBlack);
    EXPECT_EQ(cv.color(5, 10), kBlack);
}

TEST(Draw, OnePixelLinesInAllOctantsExcludeTheEndPoint)
{
    // Around the start (10, 10): one end in each of the eight octants, then the four axis
    // directions, then the four diagonals.
    const POINT ends[] = { { 17, 12 }, { 12, 17 }, { 8, 17 }, { 3, 12 }, { 3, 8 },   { 8, 3 },  { 12, 3 }, { 17, 8 },
                           { 17, 10 }, { 10, 17 }, { 3, 10 }, { 10, 3 }, { 16, 16 }, { 4, 16 }, { 4, 4 },  { 16, 4 } };
    for (POINT e : ends) {
        Canvas c(21, 21);
        MoveToEx(c.dc, 10, 10, nullptr);
        ASSERT_TRUE(LineTo(c.dc, e.x, e.y));
        POINT pos {};
        GetCurrentPositionEx(c.dc, &pos);
        // The current position moves to the end point although that pixel is not painted, so the
        // next segment of a polyline paints it once, as its start.
        EXPECT_EQ(pos.x, e.x);
        // n is the distance along the longer axis and so the number of pixels expected: to (17,
        // 12) dx is 7 and dy is 2, giving seven pixels in columns 10 to 16.
        int dx = e.x - 10, dy = e.y - 10, n = std::max(std::abs(dx), std::abs(dy));
        int count = 0;
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 21; ++x) {
                if (c.color(x, y) != kBlack)
                    continue;
                ++count;
                // Every pixel lies within half a pixel of the ideal line,
                // measured along the minor axis, and between the ends.
                double t = std::abs(dx) >= std::abs(dy) ? (double)(x - 10) / dx : (double)(y - 10) / dy;
                // t is the share of the way along the longer axis. It is 0 at the start, which is
                // painted, and 1 at the end point, which is not, hence the two different
                // comparisons.
                EXPECT_GE(t, 0) << e.x << "," << e.y;
                EXPECT_LT(t, 1) << e.x << "," << e.y;
                double minor = std::abs(dx) >= std::abs(dy) ? y - (10 + t * dy) : x - (10 + t * dx);
                // On the way to (17, 12), column 12 has t = 2/7 and an ideal y of 10.57. Row 11 is
                // 0.43 away and passes; row 10 would be 0.57 away and fail.
                EXPECT_LE(std::fabs(minor), 0.5) << "to " << e.x << "," << e.y << " pixel " << x << "," << y;
            }
        EXPECT_EQ(count, n) << "to " << e.x << "," << e.y;
        EXPECT_EQ(c.color(10, 10), kBlack);
        EXPECT_EQ(c.color(e.x, e.y), kWhite) << "end point of " << e.x << "," << e.y;
    }
}

TEST(Draw, BinaryRasterOperationsOfPens)
{
    // The operation works on each channel's bits. For XOR red is F0 ^ FF = 0F, green 0F ^ FF = F0
    // and blue FF ^ 00 = FF; NOTXORPEN is the inverse of that. R2_NOT ignores the pen and R2_NOP
    // leaves the pixel alone.
    struct Case {
        int rop2;
        COLORREF before, pen, after;
    } cases[] = {
        { R2_COPYPEN, RGB(10, 20, 30), RGB(1, 2, 3), RGB(1, 2, 3) },
        { R2_XORPEN, RGB(0xF0, 0x0F, 0xFF), RGB(0xFF, 0xFF, 0x00), RGB(0x0F, 0xF0, 0xFF) },
        { R2_NOT, RGB(0xF0, 0x0F, 0x00), RGB(1, 2, 3), RGB(0x0F, 0xF0, 0xFF) },
        { R2_NOTXORPEN, RGB(0xF0, 0x0F, 0xFF), RGB(0xFF, 0xFF, 0x00), RGB(0xF0, 0x0F, 0x00) },
        { R2_NOP, RGB(5, 6, 7), RGB(1, 2, 3), RGB(5, 6, 7) },
    };
    for (const Case& c : cases) {
        Canvas cv(4, 1, c.before);
        // Width 0 gives a one-pixel pen.
        HPEN pen = CreatePen(PS_SOLID, 0, c.pen);
        SelectObject(cv.dc, pen);
        SetROP2(cv.dc, c.rop2);
        MoveToEx(cv.dc, 0, 0, nullptr);
        LineTo(cv.dc, 4, 0);
        EXPECT_EQ(cv.color(2, 0), c.after) << "R2 mode " << c.rop2;
        SelectObject(cv.dc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
    }
    // XOR feedback: drawing the same rectangle twice restores the picture.
    Canvas cv(10, 10, RGB(30, 60, 90));
    SetROP2(cv.dc, R2_XORPEN);
    // Without a brush the inside is left out, so the outline alone is combined with the picture.
    SelectObject(cv.dc, GetStockObject(NULL_BRUSH));
    SelectObject(cv.dc, GetStockObject(WHITE_PEN));
    Rectangle(cv.dc, 1, 1, 8, 8);
    // XOR with white inverts: 30, 60, 90 becomes 225, 195, 165.
    EXPECT_EQ(cv.color(1, 4), RGB(225, 195, 165));
    Rectangle(cv.dc, 1, 1, 8, 8);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(cv.color(x, y), RGB(30, 60, 90));
}

TEST(Draw, PenStylesAndWidths)
{
    // A dotted line: ink, then gaps that are left alone in transparent mode
    // and painted with the background colour in opaque mode.
    for (int mode : { TRANSPARENT, OPAQUE }) {
        // Green is neither the ink nor the background colour, so a gap left alone can be told from
        // a gap painted red.
        Canvas c(12, 1, RGB(0, 255, 0));
        HPEN dot = CreatePen(PS_DOT, 0, kBlack);
        SelectObject(c.dc, dot);
        SetBkMode(c.dc, mode);
        SetBkColor(c.dc, kRed);
        MoveToEx(c.dc, 0, 0, nullptr);
        LineTo(c.dc, 12, 0);
        std::string s;
        for (int x = 0; x < 12; ++x)
            s += c.color(x, 0) == kBlack ? '#' : c.color(x, 0) == kRed ? 'r' : '.';
        // Three pixels of ink and three of gap, so twelve pixels show the pattern twice.
        EXPECT_EQ(s, mode == OPAQUE ? "###rrr###rrr" : "###...###...");
        SelectObject(c.dc, GetStockObject(BLACK_PEN));
        DeleteObject(dot);
    }
    // A 5-pixel pen draws a 5-pixel band along a horizontal line, with
    // round ends reaching past the end points.
    Canvas c(20, 11);
    HPEN wide = CreatePen(PS_SOLID, 5, kBlack);
    SelectObject(c.dc, wide);
    MoveToEx(c.dc, 5, 5, nullptr);
    LineTo(c.dc, 14, 5);
    // Two pixels either side of the centre line give rows 3 to 7. The round ends add two pixels at
    // each end, so 5 to 14 becomes columns 3 to 16.
    EXPECT_EQ(c.bounds(kBlack), (RECT { 3, 3, 17, 8 }));
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(wide);
    // A null pen draws nothing.
    Canvas n(4, 4);
    SelectObject(n.dc, GetStockObject(NULL_PEN));
    MoveToEx(n.dc, 0, 0, nullptr);
    LineTo(n.dc, 4, 4);
    // When no pixel has the colour, bounds() gives an all-zero rectangle.
    EXPECT_EQ(n.bounds(kBlack), (RECT { 0, 0, 0, 0 }));
}

TEST(Draw, PolygonFillModes)
{
    // A five-pointed star drawn in one stroke: its centre is inside under
    // WINDING only.
    POINT star[5];
    // Steps of 4/5 pi (144 degrees) visit every second corner of a pentagon, starting at the top,
    // so the edges cross each other. Radius 18 around (20, 20) stays inside the 41-pixel canvas.
    for (int i = 0; i < 5; ++i) {
        double a = -M_PI / 2 + i * 4 * M_PI / 5;
        star[i] = POINT { (LONG)std::lround(20 + 18 * std::cos(a)), (LONG)std::lround(20 + 18 * std::sin(a)) };
    }
    for (int mode : { ALTERNATE, WINDING }) {
        Canvas c(41, 41);
        SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
        // No outline, so the tested pixels get their colour from the fill alone.
        SelectObject(c.dc, GetStockObject(NULL_PEN));
        SetPolyFillMode(c.dc, mode);
        Polygon(c.dc, star, 5);
        // The outline winds around the centre twice. Two is even, which ALTERNATE counts as
        // outside, and not zero, which WINDING counts as inside.
        EXPECT_EQ(c.color(20, 21), mode == WINDING ? kBlack : kWhite) << mode;
        // The tip is wound around once, so both modes fill it.
        EXPECT_EQ(c.color(20, 6), kBlack) << "a point of the star";
        // A region made from the same points must agree with the drawn polygon about the centre.
        HRGN rgn = CreatePolygonRgn(star, 5, mode);
        EXPECT_EQ(PtInRegion(rgn, 20, 21), mode == WINDING);
        DeleteObject(rgn);
    }
}

TEST(Draw, PathsFillAndClip)
{
    Canvas c(10, 10);
    // Until EndPath the calls below are recorded in the path and paint nothing.
    BeginPath(c.dc);
    MoveToEx(c.dc, 2, 2, nullptr);
    LineTo(c.dc, 8, 2);
    LineTo(c.dc, 8, 8);
    LineTo(c.dc, 2, 8);
    CloseFigure(c.dc);
    EndPath(c.dc);
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    ASSERT_TRUE(FillPath(c.dc));
    // The fill has no outline, so the right and bottom lines at 8 are not painted.
    EXPECT_EQ(c.bounds(kBlack), (RECT { 2, 2, 8, 8 }));
    EXPECT_FALSE(FillPath(c.dc)); // the path is used up
    // A path as the clip region.
    c.clear(kWhite);
    BeginPath(c.dc);
    Rectangle(c.dc, 3, 3, 6, 6);
    EndPath(c.dc);
    // A mode the clip cannot take fails and keeps the path for the next call.
    EXPECT_FALSE(SelectClipPath(c.dc, -1));
    EXPECT_FALSE(SelectClipPath(c.dc, RGN_COPY + 1));
    // Works only because the two refused calls above left the path in place.
    ASSERT_TRUE(SelectClipPath(c.dc, RGN_COPY));
    RECT all { 0, 0, 10, 10 };
    FillRect(c.dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    // Removes the clip, or the shapes that follow would be cut to the 3x3 square.
    SelectClipRgn(c.dc, nullptr);
    EXPECT_EQ(c.bounds(kBlack), (RECT { 3, 3, 6, 6 }));
    // An ellipse in a path fills as an ellipse.
    c.clear(kWhite);
    BeginPath(c.dc);
    Ellipse(c.dc, 0, 0, 10, 10);
    EndPath(c.dc);
    FillPath(c.dc);
    EXPECT_EQ(c.color(5, 5), kBlack);
    EXPECT_EQ(c.color(0, 0), kWhite);
    EXPECT_EQ(c.color(9, 9), kWhite);
    // The fill reaches all four sides of the box even though the corners stay white.
    EXPECT_EQ(c.bounds(kBlack), (RECT { 0, 0, 10, 10 }));
}

TEST(Region, CombinationsOfTwoSquares)
{
    // Rectangles are listed in bands from top to bottom, and from left to right within a band. For
    // XOR the middle band, rows 2 to 4, splits into 0..2 and 4..6 because the shared square drops
    // out.
    struct Case {
        int mode;
        int kind;
        std::vector<RECT> rects;
    } cases[] = {
        { RGN_OR, COMPLEXREGION, { { 0, 0, 4, 2 }, { 0, 2, 6, 4 }, { 2, 4, 6, 6 } } },
        { RGN_AND, SIMPLEREGION, { { 2, 2, 4, 4 } } },
        { RGN_XOR, COMPLEXREGION, { { 0, 0, 4, 2 }, { 0, 2, 2, 4 }, { 4, 2, 6, 4 }, { 2, 4, 6, 6 } } },
        { RGN_DIFF, COMPLEXREGION, { { 0, 0, 4, 2 }, { 0, 2, 2, 4 } } },
        { RGN_COPY, SIMPLEREGION, { { 0, 0, 4, 4 } } },
    };
    for (const Case& c : cases) {
        // The target region must exist before CombineRgn, which replaces what it holds.
        HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6), out = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind) << c.mode;
        // Without a buffer the call returns the number of bytes needed, header included.
        DWORD size = GetRegionData(out, 0, nullptr);
        std::vector<BYTE> buf(size);
        ASSERT_EQ(GetRegionData(out, size, (RGNDATA*)buf.data()), size);
        auto* data = (RGNDATA*)buf.data();
        // The rectangles follow the header directly, and nCount says how many there are.
        std::vector<RECT> got((RECT*)data->Buffer, (RECT*)data->Buffer + data->rdh.nCount);
        ASSERT_EQ(got.size(), c.rects.size()) << c.mode;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], c.rects[i]) << "mode " << c.mode << " rect " << i;
        // The same list read back through ExtCreateRegion gives an equal region.
        HRGN again = ExtCreateRegion(nullptr, size, data);
        EXPECT_TRUE(EqualRgn(again, out));
        for (HRGN r : { a, b, out, again })
            DeleteObject(r);
    }
    HRGN round = CreateRoundRectRgn(0, 0, 10, 10, 6, 6), ell = CreateEllipticRgn(0, 0, 10, 10);
    EXPECT_FALSE(PtInRegion(round, 0, 0));
    // The corner curves are three pixels wide on either side, so column 5 lies on the straight
    // part of the top edge.
    EXPECT_TRUE(PtInRegion(round, 5, 0));
    EXPECT_TRUE(PtInRegion(ell, 5, 5));
    EXPECT_FALSE(PtInRegion(ell, 9, 9));
    RECT box {};
    EXPECT_EQ(GetRgnBox(ell, &box), COMPLEXREGION);
    EXPECT_EQ(box, (RECT { 0, 0, 10, 10 }));
    EXPECT_EQ(OffsetRgn(ell, 5, 5), COMPLEXREGION);
    // After the move by 5 this is the old centre (5, 5).
    EXPECT_TRUE(PtInRegion(ell, 10, 10));
    RECT probe { 0, 0, 3, 3 };
    // The moved ellipse starts at 5, so a probe ending at 3 cannot touch it.
    EXPECT_FALSE(RectInRegion(ell, &probe));
    DeleteObject(round);
    DeleteObject(ell);

    // FrameRgn paints a band of the given width inside the region's edge;
    // InvertRgn inverts the region.
    Canvas c(8, 6);
    HRGN square = CreateRectRgn(1, 1, 7, 5);
    ASSERT_TRUE(FrameRgn(c.dc, square, (HBRUSH)GetStockObject(BLACK_BRUSH), 2, 1));
    // The band is 2 wide at the left and right sides but 1 high at the top and bottom.
    EXPECT_EQ(c.picture(kBlack),
              "........\n"
              ".######.\n"
              ".##..##.\n"
              ".##..##.\n"
              ".######.\n"
              "........\n");
    ASSERT_TRUE(InvertRgn(c.dc, square));
    // The black frame turns white and the white 2x2 hole turns black, while pixels outside the
    // region stay as they were.
    EXPECT_EQ(c.picture(kBlack),
              "........\n"
              "........\n"
              "...##...\n"
              "...##...\n"
              "........\n"
              "........\n");
    DeleteObject(square);
}

TEST(Clip, RectanglesRegionsAndSavedStates)
{
    Canvas c(10, 10);
    RECT box {};
    EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT { 0, 0, 10, 10 }));
    // GetClipRgn fills an existing region, so this one is made empty and reused. It returns 0
    // without a clip region and 1 with one.
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(c.dc, probe), 0); // no clip region yet
    int saved = SaveDC(c.dc);
    EXPECT_EQ(IntersectClipRect(c.dc, 2, 2, 8, 8), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(c.dc, 4, 4, 6, 6), COMPLEXREGION);
    EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
    // The hole makes the region complex but lies inside it, so the box does not shrink.
    EXPECT_EQ(box, (RECT { 2, 2, 8, 8 }));
    EXPECT_EQ(GetClipRgn(c.dc, probe), 1);
    EXPECT_FALSE(PtInRegion(probe, 5, 5));
    EXPECT_TRUE(PtVisible(c.dc, 3, 3));
    EXPECT_FALSE(PtVisible(c.dc, 5, 5));
    RECT all { 0, 0, 10, 10 };
    // Asks for the whole canvas; the clip leaves the ring between the outer square and the hole.
    FillRect(c.dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(c.at(3, 3), 0u);
    EXPECT_EQ(c.at(5, 5), 0xFFFFFFu);
    EXPECT_EQ(c.at(1, 1), 0xFFFFFFu);
    ASSERT_TRUE(RestoreDC(c.dc, saved));
    // Restoring brings back the state of having no clip region, not a region covering everything.
    EXPECT_EQ(GetClipRgn(c.dc, probe), 0);
    // The clip region is in device pixels: the window origin does not move it.
    c.clear(kWhite);
    SetWindowOrgEx(c.dc, 5, 5, nullptr);
    HRGN clip = CreateRectRgn(0, 0, 2, 2);
    SelectClipRgn(c.dc, clip);
    // This covers the whole canvas, so the clip alone decides what is painted. Had the clip moved
    // with the window origin, it would lie at -5..-3 and nothing would show.
    RECT r { 0, 0, 20, 20 }; // device -5..15
    FillRect(c.dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
    SelectClipRgn(c.dc, nullptr);
    SetWindowOrgEx(c.dc, 0, 0, nullptr);
    EXPECT_EQ(c.bounds(kBlack), (RECT { 0, 0, 2, 2 }));
    // The DC took a copy of the region when it was selected, so the handle is still ours to
    // delete.
    DeleteObject(clip);
    DeleteObject(probe);
}

TEST(Mapping, AnisotropicAndWorldTransforms)
{
    Canvas c(40, 40);
    // Must come before the extents are set: the fixed mapping modes ignore them.
    SetMapMode(c.dc, MM_ANISOTROPIC);
    SetWindowOrgEx(c.dc, 100, 100, nullptr);
    SetWindowExtEx(c.dc, 10, 10, nullptr);
    SetViewportOrgEx(c.dc, 5, 5, nullptr);
    // The negative height turns the y axis upwards.
    SetViewportExtEx(c.dc, 20, -20, nullptr);
    POINT p[2] = { { 100, 100 }, { 110, 105 } };
    ASSERT_TRUE(LPtoDP(c.dc, p, 2));
    EXPECT_EQ(p[0].x, 5);
    EXPECT_EQ(p[0].y, 5);
    // x is (110 - 100) * 20 / 10 + 5 = 25, and y is (105 - 100) * -20 / 10 + 5 = -5.
    EXPECT_EQ(p[1].x, 25);
    EXPECT_EQ(p[1].y, -5);
    ASSERT_TRUE(DPtoLP(c.dc, p, 2));
    EXPECT_EQ(p[1].x, 110);
    EXPECT_EQ(p[1].y, 105);
    // Drawing goes through the mapping: a 2x2 logical square is 4x4 pixels.
    SetViewportExtEx(c.dc, 20, 20, nullptr);
    RECT r { 100, 100, 102, 102 };
    FillRect(c.dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(c.bounds(kBlack), (RECT { 5, 5, 9, 9 }));

    Canvas w(20, 20);
    EXPECT_FALSE(SetWorldTransform(w.dc, nullptr));
    // World transforms need the advanced graphics mode, so this has to come first.
    SetGraphicsMode(w.dc, GM_ADVANCED);
    // Maps x to 3x + 1 and y to 2y + 1, so the corner (2, 2) lands on (7, 5).
    XFORM x { 3, 0, 0, 2, 1, 1 };
    ASSERT_TRUE(SetWorldTransform(w.dc, &x));
    RECT s { 0, 0, 2, 2 };
    FillRect(w.dc, &s, (HBRUSH)GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(w.bounds(kBlack), (RECT { 1, 1, 7, 5 }));
}

TEST(Dc, ScreenDcAndDeviceCaps)
{
    ASSERT_TRUE(gdi::SetScreenSurface(320, 200, 32));
    gdi::SetLogPixels(120);
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 320);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 200);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 120);
    SetPixel(screen, 10, 10, kRed);
    HDC other = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(GetPixel(other, 10, 10), kRed); // one screen behind both
    // A compatible bitmap of the screen is a 32-bit bitmap.
    HBITMAP bm = CreateCompatibleBitmap(screen, 4, 4);
    BITMAP info {};
    GetObject(bm, sizeof(info), &info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    DeleteObject(bm);
    DeleteDC(other);
    // A DC from GetDC is released, while the one from CreateDC above is deleted.
    ReleaseDC(nullptr, screen);
    // Keeps the small screen and the 120 setting from reaching tests that run later in the same
    // process.
    gdi::SetLogPixels(96);
    gdi::SetScreenSurface(1024, 768, 32);
}

TEST(Dc, ObjectsSelectedWhenDeletedStayUntilReleased)
{
    Canvas c(4, 4);
    HBRUSH b = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(c.dc, b);
    // Succeeds at once, but the brush stays alive while the DC holds it.
    EXPECT_TRUE(DeleteObject(b));
    RECT r { 0, 0, 4, 4 };
    PatBlt(c.dc, 0, 0, 4, 4, PATCOPY); // still drawable
    EXPECT_EQ(c.color(1, 1), kRed);
    // Selecting the old brush still returns the deleted handle, and this is the call that lets it
    // go.
    EXPECT_EQ(SelectObject(c.dc, old), b);
    EXPECT_EQ(GetObjectType(b), 0u); // gone now
    (void)r;
    // A bitmap can be selected into one memory DC only.
    HDC other = CreateCompatibleDC(nullptr);
    // The canvas's own DC already holds this bitmap, so the second DC is refused.
    EXPECT_EQ(SelectObject(other, c.bitmap), nullptr);
    DeleteDC(other);
}

TEST(Bitmap, MonochromeBitsAndCompatibleDibs)
{
    // Rows of a device bitmap are word aligned.
    const BYTE rows[4] = { 0xA0, 0x00, 0x50, 0x00 };
    // 0xA0 is 1010 and 0x50 is 0101: a checkerboard, with the second byte of each row as padding.
    HBITMAP mono = CreateBitmap(4, 2, 1, 1, rows);
    BYTE back[4] = {};
    // Two rows of two bytes; the padding is counted and copied too.
    EXPECT_EQ(GetBitmapBits(mono, sizeof(back), back), 4);
    EXPECT_EQ(std::vector<BYTE>(back, back + 4), std::vector<BYTE>(rows, rows + 4));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, mono);
    // A 1 bit reads as white and a 0 bit as black.
    EXPECT_EQ(GetPixel(dc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(dc, 1, 0), kBlack);
    EXPECT_EQ(GetPixel(dc, 1, 1), kWhite);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(mono);

    // A DC holding an 8-bit DIB section makes 8-bit DIB sections; its colour
    // table can be changed.
    struct {
        // BITMAPINFO itself has room for one colour, so the header is followed here by a full
        // table of 256.
        BITMAPINFOHEADER h;
        RGBQUAD colors[256];
    } info {};
    info.h = { sizeof(BITMAPINFOHEADER), 4, 4, 1, 8, BI_RGB, 0, 0, 0, 2, 0 };
    // The order is blue, green, red, so entry 1 is red.
    info.colors[1] = RGBQUAD { 0, 0, 255, 0 };
    Canvas unused(1, 1);
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(mem, (BITMAPINFO*)&info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    old = SelectObject(mem, dib);
    HBITMAP compat = CreateCompatibleBitmap(mem, 3, 3);
    DIBSECTION ds {};
    // The larger size is returned for a DIB section only, which proves that the compatible bitmap
    // is one.
    ASSERT_EQ(GetObject(compat, sizeof(ds), &ds), (int)sizeof(ds));
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 8);
    SetPixel(mem, 0, 0, kRed);
    EXPECT_EQ(GetPixel(mem, 0, 0), kRed);
    RGBQUAD green { 0, 255, 0, 0 };
    EXPECT_EQ(SetDIBColorTable(mem, 1, 1, &green), 1u);
    // The pixel stores index 1, not a colour, so changing that table entry turns it green without
    // any drawing.
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(0, 255, 0));
    SelectObject(mem, old);
    DeleteObject(compat);
    DeleteObject(dib);
    DeleteDC(mem);
}

} // namespace

namespace {

TEST(Brush, HatchAndPatternBrushes)
{
    // A horizontal hatch: its line colour on the last row of each 8 rows,
    // the background colour elsewhere (or nothing, when transparent).
    for (int mode : { OPAQUE, TRANSPARENT }) {
        Canvas c(8, 8, RGB(0, 255, 0));
        HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, kRed);
        SetBkMode(c.dc, mode);
        SetBkColor(c.dc, kWhite);
        RECT r { 0, 0, 8, 8 };
        FillRect(c.dc, &r, hatch);
        // Row 7 is the last of the 8-row pattern; row 2 lies between the lines.
        EXPECT_EQ(c.color(3, 7), kRed);
        EXPECT_EQ(c.color(3, 2), mode == OPAQUE ? kWhite : RGB(0, 255, 0));
        DeleteObject(hatch);
    }
    // A monochrome pattern brush paints 0 bits in the text colour and 1
    // bits in the background colour, repeating from the brush origin.
    const BYTE rows[2] = { 0x80, 0x00 };
    HBITMAP bits = CreateBitmap(2, 1, 1, 1, rows); // pixel 0 is 1, pixel 1 is 0
    HBRUSH pattern = CreatePatternBrush(bits);
    DeleteObject(bits); // the brush keeps its own copy
    Canvas c(4, 1);
    SetTextColor(c.dc, kRed);
    SetBkColor(c.dc, RGB(0, 0, 255));
    RECT r { 0, 0, 4, 1 };
    FillRect(c.dc, &r, pattern);
    // The two-pixel pattern repeats: pixels 0 and 2 are 1 bits in the background colour, pixel 1
    // is a 0 bit in the text colour.
    EXPECT_EQ(c.color(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(c.color(1, 0), kRed);
    EXPECT_EQ(c.color(2, 0), RGB(0, 0, 255));
    SetBrushOrgEx(c.dc, 1, 0, nullptr);
    FillRect(c.dc, &r, pattern);
    // With the origin at 1, pixel 0 takes pattern pixel (0 - 1) mod 2 = 1, the 0 bit, and so turns
    // red.
    EXPECT_EQ(c.color(0, 0), kRed);
    DeleteObject(pattern);
    // DC_BRUSH takes the DC's brush colour.
    SelectObject(c.dc, GetStockObject(DC_BRUSH));
    // Set after the brush was selected, and it must still take effect without selecting again.
    SetDCBrushColor(c.dc, RGB(9, 8, 7));
    PatBlt(c.dc, 0, 0, 4, 1, PATCOPY);
    EXPECT_EQ(c.color(3, 0), RGB(9, 8, 7));
}

TEST(Draw, ArcsAndCurves)
{
    // A pie of the upper right quarter (counterclockwise from 3 to 12
    // o'clock) covers that quarter only.
    Canvas c(21, 21);
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    // The last four numbers are two points giving the start and end directions from the centre
    // (10, 10): (21, 10) is 3 o'clock and (10, 0) is 12 o'clock.
    ASSERT_TRUE(Pie(c.dc, 0, 0, 21, 21, 21, 10, 10, 0));
    EXPECT_EQ(c.color(15, 5), kBlack);
    EXPECT_EQ(c.color(5, 5), kWhite);
    EXPECT_EQ(c.color(15, 15), kWhite);
    // Clockwise, the same radials give the other three quarters.
    c.clear(kWhite);
    SetArcDirection(c.dc, AD_CLOCKWISE);
    Pie(c.dc, 0, 0, 21, 21, 21, 10, 10, 0);
    EXPECT_EQ(c.color(15, 5), kWhite);
    EXPECT_EQ(c.color(5, 5), kBlack);
    EXPECT_EQ(c.color(15, 15), kBlack);
    // A chord's straight edge cuts the circle.
    c.clear(kWhite);
    // The direction stays in the DC, so it is turned back for the chord and the arc.
    SetArcDirection(c.dc, AD_COUNTERCLOCKWISE);
    Chord(c.dc, 0, 0, 21, 21, 21, 10, 10, 0);
    // The chord runs from 3 to 12 o'clock, along x - y = 10. Here x - y is 14, beyond the line; at
    // (12, 8) it is 4, on the centre's side, which a pie would fill but a chord does not.
    EXPECT_EQ(c.color(17, 3), kBlack);
    EXPECT_EQ(c.color(12, 8), kWhite);
    // An arc draws only its outline.
    c.clear(kWhite);
    Arc(c.dc, 0, 0, 21, 21, 21, 10, 10, 0);
    // The black brush is still selected, so white here shows that an arc does not fill.
    EXPECT_EQ(c.color(15, 5), kWhite);
    EXPECT_EQ(c.color(20, 10), kBlack);
    // A straight Bezier is a line that includes its end point.
    c.clear(kWhite);
    POINT bez[4] = { { 2, 5 }, { 6, 5 }, { 10, 5 }, { 14, 5 } };
    ASSERT_TRUE(PolyBezier(c.dc, bez, 4));
    // Columns 2 to 14: LineTo to the same point would stop at 13.
    EXPECT_EQ(c.bounds(kBlack), (RECT { 2, 5, 15, 6 }));
    // A Bezier takes a start point and then three points for each curve, so a count of 3 is
    // refused.
    EXPECT_FALSE(PolyBezier(c.dc, bez, 3));
}

TEST(Bitmap, CopyImageScalesAndConverts)
{
    Canvas src(4, 2);
    src.bits[0] = 0xFF0000;
    SelectObject(src.dc, src.old);
    // A size of 0 keeps that of the source. dib tells whether the copy should be a DIB section or
    // a plain device bitmap.
    struct Case {
        int w, h;
        UINT flags;
        int bits;
        bool dib;
    } cases[] = { { 0, 0, 0, 32, true }, { 8, 4, 0, 32, true }, { 4, 2, LR_MONOCHROME, 1, false } };
    for (const Case& c : cases) {
        HBITMAP copy = (HBITMAP)CopyImage(src.bitmap, IMAGE_BITMAP, c.w, c.h, c.flags);
        ASSERT_NE(copy, nullptr);
        DIBSECTION ds {};
        int got = GetObject(copy, sizeof(ds), &ds);
        // The returned size tells the two kinds apart. A plain bitmap fills the leading BITMAP
        // part alone, which is all the next two checks read.
        EXPECT_EQ(got, c.dib ? (int)sizeof(DIBSECTION) : (int)sizeof(BITMAP));
        EXPECT_EQ(ds.dsBm.bmWidth, c.w ? c.w : 4);
        EXPECT_EQ(ds.dsBm.bmBitsPixel, c.bits);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, copy);
        // Going to one bit, red turns black while white stays white.
        EXPECT_EQ(GetPixel(dc, 0, 0), c.bits == 1 ? kBlack : kRed);
        // In the 8x4 copy this is (7, 1), which comes from source pixel (3, 0) and so is white.
        EXPECT_EQ(GetPixel(dc, (c.w ? c.w : 4) - 1, 1), kWhite);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(copy);
    }
    // Puts the borrowed bitmap back into the canvas's own DC.
    src.old = SelectObject(src.dc, src.bitmap);
}

} // namespace
