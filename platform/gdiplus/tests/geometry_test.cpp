/*
 * Checks the geometry under the drawing calls: matrices, paths, pen outlines and regions, along
 * with the library's startup rules. Most tests build a shape from round numbers and compare
 * points, bounds or scan rectangles with values worked out by hand. Sample points often sit just
 * either side of an edge, so a small shift in the result is enough to fail. No test draws on a
 * bitmap or depends on another.
 */
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace Gdiplus;

TEST(GdiplusMatrix, ComposesInvertsAndMapsPoints)
{
    Matrix m;
    m.Translate(10, 0);
    // The point (1, 0) turns to (0, 1) and then moves to (10, 1); in the other order it would end
    // at (0, 11).
    m.Rotate(90); // prepended: rotate first, then translate
    PointF p(1, 0);
    m.TransformPoints(&p);
    EXPECT_FLOAT_EQ(p.X, 10);
    EXPECT_FLOAT_EQ(p.Y, 1);
    // The inverse has to bring the moved point back to (1, 0). The check allows a small error
    // because the rotation's sine and cosine are rounded.
    m.Invert();
    m.TransformPoints(&p);
    EXPECT_NEAR(p.X, 1, 1e-6);
    EXPECT_NEAR(p.Y, 0, 1e-6);

    Matrix at;
    at.RotateAt(180, PointF(5, 5));
    PointF q(0, 0);
    at.TransformPoints(&q);
    EXPECT_FLOAT_EQ(q.X, 10);
    EXPECT_FLOAT_EQ(q.Y, 10);
    // The determinant is 1 * 4 - 2 * 2 = 0, so there is no inverse.
    Matrix singular(1, 2, 2, 4, 0, 0);
    EXPECT_EQ(singular.Invert(), InvalidParameter);
}

TEST(GdiplusPath, VisibilityInsideAndOnEdges)
{
    GraphicsPath rect;
    rect.AddRectangle(RectF(10, 10, 20, 10));
    GraphicsPath triangle;
    const PointF tri[] = { { 0, 0 }, { 10, 0 }, { 0, 10 } };
    triangle.AddPolygon(tri, 3);
    struct Case {
        const char* name;
        const GraphicsPath* path;
        PointF point;
        // Points on an edge or corner count as inside. For the triangle the hypotenuse is x + y =
        // 10: (5, 5) lies on it, and (5.1, 5.1) adds up to 10.2.
        bool inside;
    } const cases[] = {
        { "rect centre", &rect, { 20, 15 }, true },
        { "rect left edge", &rect, { 10, 15 }, true },
        { "rect bottom right corner", &rect, { 30, 20 }, true },
        { "rect just outside", &rect, { 30.01f, 15 }, false },
        { "rect above", &rect, { 20, 9.9f }, false },
        { "triangle inside", &triangle, { 2, 2 }, true },
        { "triangle hypotenuse", &triangle, { 5, 5 }, true },
        { "triangle beyond hypotenuse", &triangle, { 5.1f, 5.1f }, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.path->IsVisible(c.point) != FALSE, c.inside) << c.name;

    // Two nested squares: a hole under the alternate rule, filled under winding.
    GraphicsPath nested;
    nested.AddRectangle(RectF(0, 0, 10, 10));
    nested.AddRectangle(RectF(3, 3, 4, 4));
    // Both squares turn the same way, so the point is enclosed twice: an even count is outside
    // under the alternate rule, a winding number of 2 is inside under the other.
    EXPECT_FALSE(nested.IsVisible(5, 5));
    nested.SetFillMode(FillModeWinding);
    EXPECT_TRUE(nested.IsVisible(5, 5));

    // Width 4 reaches 2 to each side of the outline, so the top edge at y = 10 paints 8 to 12. The
    // centre at y = 15 is 5 away from the nearest edge and stays clear.
    Pen pen(Color(255, 0, 0, 0), 4);
    EXPECT_TRUE(rect.IsOutlineVisible(PointF(20, 8.5f), &pen));
    EXPECT_FALSE(rect.IsOutlineVisible(PointF(20, 15), &pen));
}

TEST(GdiplusPath, PointsTypesAndFigures)
{
    GraphicsPath path;
    path.AddLine(0, 0, 10, 0);
    path.AddLine(10, 0, 10, 10); // joins the open figure: no repeated point
    path.CloseFigure();
    path.AddBezier(PointF(20, 0), PointF(25, 5), PointF(30, 5), PointF(35, 0));
    ASSERT_EQ(path.GetPointCount(), 7);
    BYTE types[7];
    ASSERT_EQ(path.GetPathTypes(types, 7), Ok);
    // 0 starts a figure, 1 ends a line and 3 is a Bezier point; 0x80 is added on the last point of
    // a closed figure. The two lines share a point, so they give three entries and the Bezier
    // four.
    const BYTE expected[7] = { 0, 1, 0x81, 0, 3, 3, 3 };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(types[i], expected[i]) << i;
    PointF small[2];
    // Room for 2 of 7 points is refused with a status.
    EXPECT_EQ(path.GetPathPoints(small, 2), InsufficientBuffer);

    path.Flatten();
    // Flattening swaps the Bezier for a run of line points, so the count grows while the end point
    // stays in place.
    ASSERT_GT(path.GetPointCount(), 7);
    PointF last;
    path.GetLastPoint(&last);
    EXPECT_FLOAT_EQ(last.X, 35);
}

TEST(GdiplusPath, CardinalCurvePassesThroughItsPoints)
{
    const PointF pts[] = { { 0, 0 }, { 10, 20 }, { 30, 5 }, { 40, 40 } };
    for (const bool closed : { false, true }) {
        SCOPED_TRACE(closed ? "closed" : "open");
        GraphicsPath path;
        if (closed)
            path.AddClosedCurve(pts, 4, 0.5f);
        else
            path.AddCurve(pts, 4, 0.5f);
        // Every third point is an end point of a Bezier: the given points.
        const std::vector<PointF>& p = path.Points();
        // Each span adds three points after the first: 3 spans give 10, and the closing span makes
        // it 13.
        ASSERT_EQ(p.size(), closed ? 13u : 10u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(p[i * 3].X, pts[i].X);
            EXPECT_FLOAT_EQ(p[i * 3].Y, pts[i].Y);
        }
        // At a given point the curve is smooth: the control points on either
        // side lie on one line through it.
        const PointF a = p[2] - p[3], b = p[4] - p[3];
        // A cross product near 0 puts both control points on one line through the given point, and
        // the negative dot product puts them on opposite sides of it.
        EXPECT_NEAR(a.X * b.Y - a.Y * b.X, 0, 1e-3);
        EXPECT_LT(a.X * b.X + a.Y * b.Y, 0);
    }
    // Tension 0: straight lines between the points.
    GraphicsPath straight;
    straight.AddCurve(pts, 4, 0.0f);
    // (5, 10) is the middle of the straight line from (0, 0) to (10, 20), and a point on the edge
    // counts as visible.
    EXPECT_TRUE(straight.IsVisible(5, 10));
}

TEST(GdiplusPath, BoundsOfArcsAndEllipses)
{
    struct Case {
        const char* name;
        // Angles are in degrees and grow clockwise, since y points down: a sweep of 90 from 0 runs
        // from the right end to the bottom, and a negative sweep goes up to the top.
        REAL start, sweep;
        RectF bounds;
    } const cases[] = {
        // Ellipse 0,0 100 x 50: centre (50, 25).
        { "quarter from 0", 0, 90, { 50, 25, 50, 25 } },
        { "half from 180", 180, 180, { 0, 0, 100, 25 } },
        { "full turn", 0, 360, { 0, 0, 100, 50 } },
        { "backwards quarter", 0, -90, { 50, 0, 50, 25 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphicsPath path;
        path.AddArc(RectF(0, 0, 100, 50), c.start, c.sweep);
        RectF b;
        path.GetBounds(&b);
        EXPECT_NEAR(b.X, c.bounds.X, 0.05);
        EXPECT_NEAR(b.Y, c.bounds.Y, 0.05);
        EXPECT_NEAR(b.Width, c.bounds.Width, 0.05);
        EXPECT_NEAR(b.Height, c.bounds.Height, 0.05);
    }
    // The angle names the ray from the centre, not the ellipse's parameter.
    GraphicsPath diagonal;
    // On the 45 degree ray both offsets from the centre are equal, about 22.36 here. Taking 45 as
    // the ellipse's parameter would give 35.36 and 17.68 instead. The tiny sweep is there because
    // just the start point matters.
    diagonal.AddArc(RectF(0, 0, 100, 50), 45, 0.0001f);
    const PointF start = diagonal.Points()[0];
    EXPECT_NEAR(start.X - 50, start.Y - 25, 0.01);
}

TEST(GdiplusPath, WidenedLineContainsTheStroke)
{
    struct Case {
        const char* name;
        LineCap cap;
        // The pen reaches 3 from the line, whose left end is at x = 10. A flat cap stops there and
        // a square one goes on to x = 7. The round cap holds (8, 0), but (7.5, 2.5) is about 3.54
        // from the end, in the corner that a square cap would fill.
        PointF inside, outside;
    } const cases[] = {
        { "flat", LineCapFlat, { 10, 2.9f }, { 9.5f, 0 } },
        { "square", LineCapSquare, { 7.1f, 2.9f }, { 6.9f, 0 } },
        { "round", LineCapRound, { 8, 0 }, { 7.5f, 2.5f } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphicsPath path;
        path.AddLine(10, 0, 50, 0);
        Pen pen(Color(255, 0, 0, 0), 6);
        pen.SetLineCap(c.cap, c.cap, DashCapFlat);
        path.Widen(&pen);
        EXPECT_EQ(path.GetFillMode(), FillModeWinding);
        // Samples stay 0.1 within the long edges at y = -3 and 3, so they test for gaps in the
        // body without depending on edge rounding.
        for (REAL x = 10; x <= 50; x += 5)
            for (REAL y = -2.9f; y <= 2.9f; y += 1.45f)
                EXPECT_TRUE(path.IsVisible(x, y)) << x << "," << y;
        EXPECT_FALSE(path.IsVisible(30.0f, 3.2f));
        EXPECT_TRUE(path.IsVisible(c.inside));
        EXPECT_FALSE(path.IsVisible(c.outside));
    }
    // A right-angle polyline with a miter join fills the outer corner.
    GraphicsPath corner;
    const PointF pts[] = { { 0, 0 }, { 20, 0 }, { 20, 20 } };
    corner.AddLines(pts, 3);
    Pen pen(Color(255, 0, 0, 0), 4);
    // Widen replaces the path with its outline, so each join style works on its own copy.
    GraphicsPath mitered(corner);
    mitered.Widen(&pen);
    // The stroke reaches 2 out from the corner, so the miter's tip is at (22, -2) and the point
    // lies just inside it. The bevel cuts straight from (20, -2) to (22, 0), which leaves the same
    // point outside.
    EXPECT_TRUE(mitered.IsVisible(21.8f, -1.8f));
    pen.SetLineJoin(LineJoinBevel);
    GraphicsPath bevelled(corner);
    bevelled.Widen(&pen);
    EXPECT_FALSE(bevelled.IsVisible(21.8f, -1.8f));

    // A pen scaled (1, 3) strokes a horizontal line three times as thick.
    GraphicsPath line;
    line.AddLine(0, 0, 40, 0);
    Pen tall(Color(255, 0, 0, 0), 2);
    tall.ScaleTransform(1, 3);
    // The outline is made with half width 1 in the pen's own space and then scaled, so its edges
    // land at y = -3 and 3.
    line.Widen(&tall);
    EXPECT_TRUE(line.IsVisible(20.0f, 2.9f));
    EXPECT_FALSE(line.IsVisible(20.0f, 3.1f));
}

TEST(GdiplusRegion, ScansOfTwoSquaresUnderUnionAndXor)
{
    struct Case {
        const char* name;
        CombineMode mode;
        // Scans come in bands from top to bottom, and from left to right within a band. A new band
        // starts where the covered columns change: here at y = 5 and y = 10. Under xor the middle
        // band splits in two around the shared square.
        std::vector<Rect> scans;
    } const cases[] = {
        { "union", CombineModeUnion, { { 0, 0, 10, 5 }, { 0, 5, 15, 5 }, { 5, 10, 10, 5 } } },
        { "xor", CombineModeXor, { { 0, 0, 10, 5 }, { 0, 5, 5, 5 }, { 10, 5, 5, 5 }, { 5, 10, 10, 5 } } },
        { "intersect", CombineModeIntersect, { { 5, 5, 5, 5 } } },
        { "exclude", CombineModeExclude, { { 0, 0, 10, 5 }, { 0, 5, 5, 5 } } },
        { "complement", CombineModeComplement, { { 10, 5, 5, 5 }, { 5, 10, 10, 5 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Region region(Rect(0, 0, 10, 10));
        Region other(Rect(5, 5, 10, 10));
        region.Combine(&other, c.mode);
        INT count = 0;
        // A call without a buffer only counts the rectangles; the next one fills an array of that
        // size.
        ASSERT_EQ(region.GetRegionScans(nullptr, static_cast<Rect*>(nullptr), &count), Ok);
        ASSERT_EQ(static_cast<size_t>(count), c.scans.size());
        std::vector<Rect> scans(count);
        region.GetRegionScans(nullptr, scans.data(), &count);
        for (size_t i = 0; i < scans.size(); ++i)
            EXPECT_TRUE(scans[i].Equals(c.scans[i]))
                << i << ": " << scans[i].X << "," << scans[i].Y << " " << scans[i].Width << "x" << scans[i].Height;
    }
}

TEST(GdiplusRegion, PathsTransformsAndInfinity)
{
    GraphicsPath circle;
    circle.AddEllipse(RectF(0, 0, 20, 20));
    Region region(&circle);
    EXPECT_TRUE(region.IsVisible(10, 10));
    // (1, 1) is within the circle's bounding box but about 12.7 from its centre, beyond the radius
    // of 10.
    EXPECT_FALSE(region.IsVisible(1, 1));
    int area = 0;
    for (const Rect& r : region.Scans())
        area += r.Width * r.Height;
    // The pixel rows only approximate the circle, so the area may differ a little from pi * 10 *
    // 10.
    EXPECT_NEAR(area, std::numbers::pi * 100, 6);

    Region moved(Rect(0, 0, 4, 4));
    Matrix m;
    m.Translate(10, 20);
    // Prepended like the rotation above: the square is first widened to 8 x 4, then moved, so the
    // offset is not doubled.
    m.Scale(2, 1);
    const std::vector<Rect> scans = moved.Scans(&m);
    ASSERT_EQ(scans.size(), 1u);
    EXPECT_TRUE(scans[0].Equals(Rect(10, 20, 8, 4)));

    Region everywhere;
    EXPECT_TRUE(everywhere.IsInfinite());
    everywhere.Exclude(Rect(0, 0, 10, 10));
    EXPECT_FALSE(everywhere.IsVisible(5, 5));
    EXPECT_TRUE(everywhere.IsVisible(-1000, 5));
    // The hole leaves one rectangle above it, one on each side and one below.
    EXPECT_EQ(everywhere.Scans().size(), 4u);
    Region nothing(Rect(0, 0, 10, 10));
    nothing.Intersect(Rect(20, 20, 5, 5));
    EXPECT_TRUE(nothing.IsEmpty());
    RectF bounds;
    Region two(Rect(0, 0, 2, 2));
    two.Union(Rect(10, 10, 2, 2));
    two.GetBounds(&bounds);
    // The bounds span the gap between the two squares.
    EXPECT_TRUE(bounds.Equals(RectF(0, 0, 12, 12)));
}

TEST(GdiplusStartup, TokensAndVersions)
{
    GdiplusStartupInput input;
    ULONG_PTR first = 0, second = 0;
    ASSERT_EQ(GdiplusStartup(&first, &input, nullptr), Ok);
    ASSERT_EQ(GdiplusStartup(&second, &input, nullptr), Ok);
    // Each startup hands out its own token, and each token is shut down separately.
    EXPECT_NE(first, second);
    GdiplusShutdown(second);
    GdiplusShutdown(first);
    input.GdiplusVersion = 3;
    EXPECT_EQ(GdiplusStartup(&first, &input, nullptr), UnsupportedGdiplusVersion);
    // Back to an accepted version, so that the next failure comes from the thread setting:
    // suppressing the background thread requires an output structure, and none is passed.
    input.GdiplusVersion = 1;
    input.SuppressBackgroundThread = TRUE;
    EXPECT_EQ(GdiplusStartup(&first, &input, nullptr), InvalidParameter);
}

TEST(GdiplusRegion, UnreasonableCoordinatesStayBounded)
{
    // Coordinates far outside the pixel range, and NaN, neither overflow
    // nor hang: they are held at the range's edge.
    const PointF far[] = { { -1e30f, -1e30f }, { 1e30f, -1e30f }, { 0, 1e30f } };
    GraphicsPath huge;
    huge.AddPolygon(far, 3);
    Region region(&huge);
    region.Intersect(Rect(0, 0, 4, 4));
    // The triangle surrounds the origin even after its corners are pulled in, so the 4 x 4 square
    // survives whole as one rectangle.
    EXPECT_EQ(region.Scans().size(), 1u);
    Rect bounds;
    huge.GetBounds(&bounds);
    // -1e30 is held at the lower end of the range.
    EXPECT_EQ(bounds.X, -8388608);

    GraphicsPath arc;
    // An angle that is not a number is refused outright, whereas the polygon below accepts such a
    // point and copes with it later.
    EXPECT_EQ(arc.AddArc(RectF(0, 0, 10, 10), std::numeric_limits<REAL>::quiet_NaN(), 90), InvalidParameter);
    const PointF bad[] = { { 0, 0 }, { std::numeric_limits<REAL>::quiet_NaN(), 5 }, { 5, 5 } };
    GraphicsPath nan;
    nan.AddPolygon(bad, 3);
    nan.GetBounds(&bounds);
    Region nanRegion(&nan);
    nanRegion.Intersect(Rect(0, 0, 4, 4));
    // No particular result is expected for NaN; the calls just have to return.
    nanRegion.Scans();
}
