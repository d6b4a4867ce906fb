/*
 * Draws shapes, gradients, images and strokes into small in-memory bitmaps and checks the pixels
 * that result. The tests attach a Graphics to a Bitmap, draw, and read that bitmap back by one of
 * two routes. Raw and Channel give the stored premultiplied bytes, which suits alpha and clip
 * checks, while ExpectColour goes through GetPixel and compares colours within a tolerance.
 * Expected values come from geometry, such as an ellipse's area or a pen's half width, so there
 * are no reference pictures to keep, and no test shares a bitmap with another.
 */
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Gdiplus;

namespace {

// The premultiplied word of pixel (x, y).
uint32_t Raw(const Bitmap& b, int x, int y)
{
    // Rows are packed without padding, so the index is y * width + x. Neither coordinate is
    // checked: callers must stay inside the bitmap.
    return b.Pixels()[static_cast<size_t>(y) * b.GetWidth() + x];
}
// Shifts 24, 16, 8 and 0 pick alpha, red, green and blue.
int Channel(uint32_t word, int shift)
{
    return static_cast<int>((word >> shift) & 0xFF);
}

// Painted area in pixels, with alpha as the share of a pixel covered: an edge pixel of alpha 51
// adds 0.2. This equals the shape's area only for opaque paint on an empty bitmap.
double Coverage(const Bitmap& b)
{
    double sum = 0;
    for (UINT y = 0; y < b.GetHeight(); ++y)
        for (UINT x = 0; x < b.GetWidth(); ++x)
            sum += Channel(Raw(b, static_cast<int>(x), static_cast<int>(y)), 24) / 255.0;
    return sum;
}

void ExpectColour(const Bitmap& b, int x, int y, Color expected, int tolerance)
{
    Color c;
    // A failed read leaves this helper before the comparisons, but the calling test carries on.
    ASSERT_EQ(b.GetPixel(x, y, &c), Ok);
    EXPECT_NEAR(c.GetA(), expected.GetA(), tolerance) << x << "," << y;
    EXPECT_NEAR(c.GetR(), expected.GetR(), tolerance) << x << "," << y;
    EXPECT_NEAR(c.GetG(), expected.GetG(), tolerance) << x << "," << y;
    EXPECT_NEAR(c.GetB(), expected.GetB(), tolerance) << x << "," << y;
}

} // namespace

TEST(GdiplusGraphics, AntiAliasedEllipseAreaAndPremultipliedPixels)
{
    Bitmap b(200, 160);
    Graphics g(&b);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    SolidBrush brush(Color(255, 200, 40, 10));
    ASSERT_EQ(g.FillEllipse(&brush, 20.3f, 30.7f, 150.0f, 100.0f), Ok);
    // The half axes are 75 and 50, so the area is about 11781 pixels and the allowed error about
    // 118.
    EXPECT_NEAR(Coverage(b), std::numbers::pi * 75 * 50, std::numbers::pi * 75 * 50 * 0.01);

    // Translucent, overlapping, anti-aliased: every colour byte stays at or
    // below its alpha.
    SolidBrush glass(Color(90, 10, 250, 200));
    Pen pen(Color(130, 255, 255, 0), 3.5f);
    g.FillEllipse(&glass, 60.5f, 10.25f, 90.0f, 120.0f);
    g.DrawEllipse(&pen, 5.0f, 5.0f, 180.0f, 140.0f);
    int edges = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 200; ++x) {
            const uint32_t w = Raw(b, x, y);
            const int a = Channel(w, 24);
            // Counts pixels neither empty nor opaque, whether through partial edge coverage or
            // translucent paint.
            edges += a > 0 && a < 255;
            ASSERT_LE(Channel(w, 16), a);
            ASSERT_LE(Channel(w, 8), a);
            ASSERT_LE(Channel(w, 0), a);
        }
    EXPECT_GT(edges, 100);
}

TEST(GdiplusGraphics, AliasedShapesCoverWholePixels)
{
    // No smoothing mode is set here, and the exact comparison below depends on edges that do not
    // blend with the white.
    Bitmap b(20, 12, PixelFormat24bppRGB);
    Graphics g(&b);
    g.Clear(Color(255, 255, 255, 255));
    SolidBrush black(Color(255, 0, 0, 0));
    g.FillRectangle(&black, 2, 3, 4, 5);
    Pen red(Color(255, 255, 0, 0), 1);
    g.DrawLine(&red, 10, 5, 18, 5);
    // The line's last pixel holds only half of it: left out of the check.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) {
            if (x == 18 && y == 5)
                continue;
            // Ranges are half open: x = 2 with width 4 paints columns 2 to 5, and y = 3 with
            // height 5 paints rows 3 to 7.
            const bool inRect = x >= 2 && x < 6 && y >= 3 && y < 8;
            const bool onLine = y == 5 && x >= 10 && x < 18;
            const Color expected = inRect ? Color(255, 0, 0, 0)
                : onLine                  ? Color(255, 255, 0, 0)
                                          : Color(255, 255, 255, 255);
            Color c;
            b.GetPixel(x, y, &c);
            ASSERT_EQ(c.GetValue(), expected.GetValue()) << x << "," << y;
        }
}

TEST(GdiplusGraphics, GradientsReachTheirColours)
{
    Bitmap b(100, 40);
    Graphics g(&b);
    LinearGradientBrush linear(Rect(0, 0, 100, 20), Color(255, 255, 0, 0), Color(255, 0, 0, 255),
                               LinearGradientModeHorizontal);
    g.FillRectangle(&linear, 0, 0, 100, 20);
    ExpectColour(b, 0, 10, Color(255, 255, 0, 0), 4);
    ExpectColour(b, 99, 10, Color(255, 0, 0, 255), 4);
    // Halfway along, both ends contribute about 255 / 2 = 127. The tolerance covers the half pixel
    // between a pixel's edge and its centre.
    ExpectColour(b, 50, 10, Color(255, 127, 0, 127), 4);

    // A triangular blend puts the second colour in the middle.
    LinearGradientBrush peak(PointF(0, 0), PointF(100, 0), Color(255, 0, 0, 0), Color(255, 255, 255, 255));
    peak.SetBlendTriangularShape(0.5f);
    g.FillRectangle(&peak, 0, 20, 100, 10);
    ExpectColour(b, 50, 25, Color(255, 255, 255, 255), 8);
    // The centre of pixel 1 is at 1.5, which is 3% of the way to the peak at 50, so about 8 of 255
    // is already mixed in.
    ExpectColour(b, 1, 25, Color(255, 0, 0, 0), 8);

    const PointF square[] = { { 0, 0 }, { 40, 0 }, { 40, 40 }, { 0, 40 } };
    Bitmap p(40, 40);
    Graphics pg(&p);
    PathGradientBrush radial(square, 4);
    radial.SetCenterColor(Color(255, 0, 255, 0));
    Color surround = Color(255, 0, 0, 255);
    // The count is passed by pointer. One colour serves all four corners.
    INT one = 1;
    radial.SetSurroundColors(&surround, &one);
    pg.FillRectangle(&radial, 0, 0, 40, 40);
    ExpectColour(p, 20, 20, Color(255, 0, 255, 0), 16);
    // The pixel's centre lies 1.5 of the 20 units from edge to middle, so roughly 19 of 255 is
    // green; hence the wider tolerance.
    ExpectColour(p, 1, 1, Color(255, 0, 0, 255), 24);
}

TEST(GdiplusGraphics, ClipAndTransformLimitDrawing)
{
    Bitmap b(30, 30);
    Graphics g(&b);
    g.TranslateTransform(10, 5);
    g.SetClip(Rect(0, 0, 10, 10)); // in world units: device (10, 5) to (20, 15)
    // The first clip keeps its device position when the transform goes. The second is then given
    // in device units and cuts columns 15 to 29, leaving x 10 to 14 and y 5 to 14.
    g.ResetTransform();
    g.SetClip(Rect(15, 0, 15, 30), CombineModeExclude);
    SolidBrush brush(Color(255, 0, 0, 255));
    g.FillRectangle(&brush, 0, 0, 30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(Channel(Raw(b, x, y), 24) == 255, x >= 10 && x < 15 && y >= 5 && y < 15) << x << "," << y;

    Rect bounds;
    g.GetClipBounds(&bounds);
    EXPECT_TRUE(bounds.Equals(Rect(10, 5, 5, 10)));
    // The saved state carries the clip, so restoring it must hide (0, 0) again after ResetClip
    // made it visible.
    const GraphicsState saved = g.Save();
    g.ResetClip();
    EXPECT_TRUE(g.IsVisible(0, 0));
    g.Restore(saved);
    EXPECT_FALSE(g.IsVisible(0, 0));

    // A rotated square's corners fall outside the upright one it came from.
    Bitmap r(40, 40);
    Graphics rg(&r);
    // Append order matters: the square turns about the origin, where it is centred, and only then
    // moves to (20, 20).
    rg.RotateTransform(45, MatrixOrderAppend);
    rg.TranslateTransform(20, 20, MatrixOrderAppend);
    rg.FillRectangle(&brush, -10, -10, 20, 20);
    // The half diagonal is 14.1, so the upper tip reaches y = 5.9 and covers this pixel. Pixel
    // (11, 11) lies 8.5 from the centre on both axes; 8.5 + 8.5 = 17 exceeds 14.1, so it stays
    // empty.
    EXPECT_EQ(Channel(Raw(r, 20, 7), 24), 255);
    EXPECT_EQ(Channel(Raw(r, 11, 11), 24), 0);
}

TEST(GdiplusGraphics, DrawImageScalesKeysAndFades)
{
    Bitmap source(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            source.SetPixel(x, y, x == 3 ? Color(255, 254, 1, 254) : Color(255, 10 * x, 100, 200));
    Bitmap b(8, 4);
    Graphics g(&b);
    g.SetInterpolationMode(InterpolationModeNearestNeighbor);
    ImageAttributes key;
    // Equal low and high colours key out exactly one colour, the one in source column 3.
    key.SetColorKey(Color(254, 1, 254), Color(254, 1, 254));
    ASSERT_EQ(g.DrawImage(&source, Rect(0, 0, 8, 4), 0, 0, 4, 2, UnitPixel, &key), Ok);
    // At double size, destination column 2 reads source column 1, whose red is 10. Columns 6 and 7
    // read the keyed column and must stay wholly zero.
    ExpectColour(b, 2, 2, Color(255, 10, 100, 200), 0);
    EXPECT_EQ(Raw(b, 6, 1), 0u);
    EXPECT_EQ(Raw(b, 7, 3), 0u);

    // The 0.5 in the fourth row and column scales alpha alone: 255 becomes about 128 and the
    // colours read back unchanged.
    ColorMatrix half
        = { { { 1, 0, 0, 0, 0 }, { 0, 1, 0, 0, 0 }, { 0, 0, 1, 0, 0 }, { 0, 0, 0, 0.5f, 0 }, { 0, 0, 0, 0, 1 } } };
    ImageAttributes fade;
    fade.SetColorMatrix(&half);
    Bitmap c(4, 2);
    Graphics cg(&c);
    cg.DrawImage(&source, Rect(0, 0, 4, 2), 0, 0, 4, 2, UnitPixel, &fade);
    ExpectColour(c, 1, 0, Color(128, 10, 100, 200), 2);

    // Tiled past the source rectangle: the destination repeats it.
    ImageAttributes tiles;
    tiles.SetWrapMode(WrapModeTile);
    Bitmap e(8, 2);
    Graphics eg(&e);
    eg.SetInterpolationMode(InterpolationModeNearestNeighbor);
    eg.DrawImage(&source, Rect(0, 0, 8, 2), 0, 0, 8, 2, UnitPixel, &tiles);
    // Column 5 lies past the four source columns and wraps to 5 - 4 = 1.
    ExpectColour(e, 5, 0, Color(255, 10, 100, 200), 0);

    // A part of the source, unscaled.
    Bitmap d(2, 2);
    Graphics dg(&d);
    // The source part starts at (1, 0), so destination columns 0 and 1 show reds 10 and 20.
    dg.DrawImage(&source, 0, 0, 1, 0, 2, 2, UnitPixel);
    ExpectColour(d, 0, 0, Color(255, 10, 100, 200), 0);
    ExpectColour(d, 1, 1, Color(255, 20, 100, 200), 0);
}

TEST(GdiplusGraphics, HatchAndTextureBrushes)
{
    Bitmap b(16, 16);
    Graphics g(&b);
    HatchBrush cross(HatchStyleCross, Color(255, 0, 0, 0), Color(255, 255, 255, 255));
    g.FillRectangle(&cross, 0, 0, 16, 16);
    // The cross has its lines on columns and rows divisible by 8. Blue alone tells black lines
    // from the white ground.
    struct Case {
        int x, y;
        bool fore;
    } const cases[] = { { 0, 3, true }, { 8, 8, true }, { 3, 8, true }, { 3, 3, false }, { 12, 13, false } };
    for (const Case& c : cases)
        EXPECT_EQ(Channel(Raw(b, c.x, c.y), 0) == 0, c.fore) << c.x << "," << c.y;

    Bitmap tile(2, 1);
    tile.SetPixel(0, 0, Color(255, 255, 0, 0));
    tile.SetPixel(1, 0, Color(255, 0, 255, 0));
    TextureBrush texture(&tile);
    Bitmap t(6, 2);
    Graphics tg(&t);
    tg.FillRectangle(&texture, 0, 0, 6, 2);
    // The tile is two wide and one high: column 4 wraps to its red pixel, column 5 to its green
    // one, and row 1 repeats row 0.
    ExpectColour(t, 4, 1, Color(255, 255, 0, 0), 0);
    ExpectColour(t, 5, 0, Color(255, 0, 255, 0), 0);
}

TEST(GdiplusGraphics, PenStylesShapeTheStroke)
{
    // A dash is three pen widths and a gap one, so width 2 gives 6 on and 2 off. Over 36 columns
    // that is 4 * 6 + 4 = 28.
    struct Case {
        const char* name;
        DashStyle dash;
        REAL scaleY;
        int painted;  // pixels of row 10 between x = 2 and 37
        int rowsAt20; // painted rows in column 20
    } const cases[] = {
        { "solid", DashStyleSolid, 1, 36, 2 },
        { "dashed", DashStyleDash, 1, 28, 2 },
        { "nib stretched", DashStyleSolid, 3, 36, 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap b(40, 20);
        Graphics g(&b);
        Pen pen(Color(255, 0, 0, 0), 2);
        pen.SetDashStyle(c.dash);
        // Stretches the nib, not the line: the horizontal stroke grows from 2 rows to 2 * 3 = 6
        // while its length stays.
        pen.ScaleTransform(1, c.scaleY);
        g.DrawLine(&pen, 2.0f, 10.0f, 37.0f, 10.0f);
        int painted = 0, rows = 0;
        for (int x = 2; x <= 37; ++x)
            painted += Channel(Raw(b, x, 10), 24) == 255;
        for (int y = 0; y < 20; ++y)
            rows += Channel(Raw(b, 20, y), 24) == 255;
        EXPECT_NEAR(painted, c.painted, 2);
        EXPECT_EQ(rows, c.rowsAt20);
    }
}

TEST(GdiplusGraphics, EachEndOfALineTakesItsOwnCap)
{
    Bitmap b(40, 20);
    Graphics g(&b);
    Pen pen(Color(255, 0, 0, 0), 6);
    pen.SetStartCap(LineCapFlat);
    // A square cap adds half the pen width, 3, so the stroke ends at x = 33, between the two
    // pixels checked at that end.
    pen.SetEndCap(LineCapSquare);
    g.DrawLine(&pen, 10.0f, 10.0f, 30.0f, 10.0f);
    EXPECT_EQ(Channel(Raw(b, 8, 10), 24), 0); // before the flat start
    EXPECT_EQ(Channel(Raw(b, 11, 10), 24), 255);
    EXPECT_EQ(Channel(Raw(b, 32, 10), 24), 255); // within the square end's half width
    EXPECT_EQ(Channel(Raw(b, 35, 10), 24), 0);
}
