// Region scans against a brute-force reference: the same shapes kept as
// plain polygons and combined point by point, every pixel centre of a
// window tested against every edge.
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace Gdiplus;

namespace {

// Crossing count along the line through `y`, right of `x`: the textbook
// point-in-polygon test, every figure taken as closed.
bool InsideFigures(const std::vector<FlatFigure>& figures, FillMode mode, double x, double y)
{
    // Each crossing adds or subtracts 1, so the sum is odd exactly when the number of crossings
    // is. One counter therefore serves both fill rules.
    int winding = 0;
    for (const FlatFigure& f : figures)
        for (size_t i = 0; i < f.points.size(); ++i) {
            const PointF& a = f.points[i];
            // The modulo joins the last point to the first, which closes the figure whatever its
            // closed flag says.
            const PointF& b = f.points[(i + 1) % f.points.size()];
            // Skips edges that do not cross the line, horizontal ones included, so the division
            // below never meets zero. Using <= at both ends counts a shared vertex once: for y =
            // 5, an edge from 0 to 5 is skipped and the next, from 5 to 10, is counted.
            if ((a.Y <= y) == (b.Y <= y))
                continue;
            // The strict comparison puts a point on a left edge inside and one on a right edge
            // outside. A rectangle from 10.5 to 30.5 thus holds the pixel centres 10.5 to 29.5,
            // and top and bottom edges behave alike.
            if (a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y) > x)
                winding += b.Y > a.Y ? 1 : -1;
        }
    return mode == FillModeWinding ? winding != 0 : (winding & 1) != 0;
}

// Regions flatten their curves to within 0.05 of a pixel.
std::vector<FlatFigure> Figures(const GraphicsPath& path)
{
    // The tolerance has to equal the region's own. A different one would give other polygons, and
    // pixels near curved edges would disagree without any fault in the scans.
    return path.FlattenedFigures(nullptr, 0.05f);
}

std::vector<FlatFigure> RectFigures(const RectF& r)
{
    FlatFigure f;
    f.points = { { r.X, r.Y }, { r.X + r.Width, r.Y }, { r.X + r.Width, r.Y + r.Height }, { r.X, r.Y + r.Height } };
    f.closed = true;
    return { f };
}

// The reference tree: leaves are figure lists (a rectangle is its four
// corners), inner nodes combine their children's answers.
struct Ref {
    // The default, Figures with an empty list, contains no point and so stands for the empty
    // region.
    enum class Kind { Figures, Infinite, Combine } kind = Kind::Figures;
    std::vector<FlatFigure> figures;
    FillMode mode = FillModeAlternate;
    CombineMode op = CombineModeUnion;
    // Set only for Combine nodes. Children are const and may be shared between trees, so nodes are
    // never altered once they are linked in.
    std::shared_ptr<const Ref> left, right;

    bool Contains(double x, double y) const
    {
        switch (kind) {
        case Kind::Figures:
            return InsideFigures(figures, mode, x, y);
        case Kind::Infinite:
            return true;
        case Kind::Combine:
            break;
        }
        // The left child is the region as it stood and the right one the operand. The order
        // matters for Replace, Exclude and Complement.
        const bool a = left->Contains(x, y), b = right->Contains(x, y);
        switch (op) {
        case CombineModeReplace:
            return b;
        case CombineModeIntersect:
            return a && b;
        case CombineModeUnion:
            return a || b;
        case CombineModeXor:
            return a != b;
        case CombineModeExclude:
            return a && !b;
        case CombineModeComplement:
            return b && !a;
        }
        return false;
    }

    // Builds a new tree and leaves this one intact, because other references may share its nodes.
    // An infinite leaf has no points and stays infinite.
    std::shared_ptr<const Ref> Transformed(const Matrix& m) const
    {
        auto copy = std::make_shared<Ref>(*this);
        for (FlatFigure& f : copy->figures)
            m.TransformPoints(f.points.data(), static_cast<INT>(f.points.size()));
        // The copy above still points at the old children, so they must be replaced by transformed
        // ones.
        if (kind == Kind::Combine) {
            copy->left = left->Transformed(m);
            copy->right = right->Transformed(m);
        }
        return copy;
    }
};

// A region and its reference, built side by side.
struct Both {
    Region region;
    std::shared_ptr<const Ref> ref;

    static Both Path(const GraphicsPath& path)
    {
        auto ref = std::make_shared<Ref>();
        // Flattened here once; later transforms move these points and do not flatten the curve
        // again.
        ref->figures = Figures(path);
        ref->mode = path.GetFillMode();
        return { Region(&path), ref };
    }
    static Both Rectangle(const RectF& r)
    {
        auto ref = std::make_shared<Ref>();
        ref->figures = RectFigures(r);
        return { Region(r), ref };
    }
    static Both Nothing()
    {
        Region empty;
        empty.MakeEmpty();
        return { empty, std::make_shared<Ref>() };
    }
    static Both Everywhere()
    {
        auto ref = std::make_shared<Ref>();
        ref->kind = Ref::Kind::Infinite;
        return { Region(), ref };
    }
    // Applies the operation to the region at once but only records it in the reference, which
    // works it out for each point asked. Returning *this allows chaining, even on a temporary, as
    // long as the result is copied within the same statement.
    Both& Combine(const Both& other, CombineMode mode)
    {
        region.Combine(&other.region, mode);
        // The old contents no longer matter, so the operand's tree is taken over without a new
        // node.
        if (mode == CombineModeReplace) {
            ref = other.ref;
            return *this;
        }
        auto n = std::make_shared<Ref>();
        n->kind = Ref::Kind::Combine;
        n->op = mode;
        // The previous tree goes left to match the region's role as first operand. Swapping the
        // two would turn Exclude into Complement.
        n->left = ref;
        n->right = other.ref;
        ref = n;
        return *this;
    }
    Both& Transform(const Matrix& m)
    {
        region.Transform(&m);
        ref = ref->Transformed(m);
        return *this;
    }
};

GraphicsPath Ellipse(REAL x, REAL y, REAL w, REAL h, FillMode mode = FillModeAlternate)
{
    GraphicsPath path(mode);
    path.AddEllipse(RectF(x, y, w, h));
    return path;
}

// A star of `points` tips joined every `step`-th one: it crosses itself, so
// its middle is a hole under the alternate rule and filled under winding.
GraphicsPath Star(REAL cx, REAL cy, REAL radius, int points, int step, FillMode mode)
{
    std::vector<PointF> tips;
    for (int i = 0; i < points; ++i) {
        // For 5 points and step 2 the tips are visited in the order 0, 2, 4, 1, 3. The step must
        // share no factor with the number of points, or some tips would repeat and others be
        // missed. Subtracting a quarter turn puts the first tip at the top, as y grows downwards.
        const double a = 2 * std::numbers::pi * (i * step % points) / points - std::numbers::pi / 2;
        tips.emplace_back(static_cast<REAL>(cx + radius * std::cos(a)), static_cast<REAL>(cy + radius * std::sin(a)));
    }
    GraphicsPath path(mode);
    path.AddPolygon(tips.data(), static_cast<INT>(tips.size()));
    return path;
}

// A polyline widened by a thick pen: overlapping pieces, filled by winding.
GraphicsPath WideStroke()
{
    const PointF points[]
        = { { 10.3f, 90.7f }, { 40.1f, 12.2f }, { 70.6f, 88.4f }, { 95.2f, 20.9f }, { 96.4f, 95.1f } };
    GraphicsPath path;
    path.AddLines(points, 5);
    Pen pen(Color(255, 0, 0, 0), 13);
    // Replaces the polyline with its outline in place. Both::Path reads the fill mode after this
    // call.
    path.Widen(&pen);
    return path;
}

// Every pixel of the window, compared; then the shape of the list: bands
// top to bottom, runs left to right with gaps between them, and a band
// never equal to the one it touches above (they would be one).
void ExpectSameAsReference(const std::vector<Rect>& scans, const Ref& ref, const Rect& window)
{
    // Counts how often a pixel is covered instead of flagging it, so overlapping rectangles give 2
    // and fail against the reference's 1.
    std::vector<char> covered(static_cast<size_t>(window.Width) * window.Height, 0);
    for (const Rect& r : scans) {
        ASSERT_GT(r.Width, 0);
        ASSERT_GT(r.Height, 0);
        // Rectangles are clipped to the window, which keeps the index in range and the loop short
        // for unbounded regions.
        for (int y = std::max(r.Y, window.Y); y < std::min(r.GetBottom(), window.GetBottom()); ++y)
            for (int x = std::max(r.X, window.X); x < std::min(r.GetRight(), window.GetRight()); ++x)
                ++covered[static_cast<size_t>(y - window.Y) * window.Width + (x - window.X)];
    }
    int wrong = 0;
    for (int y = window.Y; y < window.GetBottom(); ++y)
        for (int x = window.X; x < window.GetRight(); ++x) {
            const int have = covered[static_cast<size_t>(y - window.Y) * window.Width + (x - window.X)];
            // A pixel belongs to the region when its centre does, hence the added half.
            const int want = ref.Contains(x + 0.5, y + 0.5) ? 1 : 0;
            // All differences are counted but only the first five are printed.
            if (have != want && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": scans " << have << ", reference " << want;
        }
    EXPECT_EQ(wrong, 0);

    for (size_t i = 1; i < scans.size(); ++i) {
        const Rect &a = scans[i - 1], &b = scans[i];
        if (a.Y == b.Y) {
            EXPECT_EQ(a.Height, b.Height) << "band at " << a.Y;
            // Strictly less, so runs that touch fail too: columns 2 to 4 and 5 to 7 should be one
            // run.
            EXPECT_LT(a.GetRight(), b.X) << "runs at " << a.Y;
        } else {
            // Bands may leave empty rows between them but must not overlap or go back up.
            EXPECT_GE(b.Y, a.GetBottom()) << "bands at " << a.Y << " and " << b.Y;
        }
    }
    // Collects position and width of the runs sharing the top of scans[first], which must be the
    // first run of its band.
    auto band = [&](size_t first) {
        std::vector<std::pair<int, int>> runs;
        for (size_t i = first; i < scans.size() && scans[i].Y == scans[first].Y; ++i)
            runs.emplace_back(scans[i].X, scans[i].Width);
        return runs;
    };
    // Moves from band to band. The step stores the old index in previous before advancing i by the
    // band's number of runs; SIZE_MAX marks that there is no band above yet.
    for (size_t i = 0, previous = SIZE_MAX; i < scans.size(); previous = i, i += band(i).size()) {
        // Equal bands are allowed when rows lie empty between them, so only touching ones are
        // compared.
        if (previous != SIZE_MAX && scans[previous].GetBottom() == scans[i].Y) {
            EXPECT_NE(band(previous), band(i)) << "bands at " << scans[previous].Y << " and " << scans[i].Y;
        }
    }
}

struct Case {
    std::string name;
    // A function rather than a finished pair, so each test starts from a newly built region that
    // no earlier query has touched.
    std::function<Both()> build;
    bool bounded = true; // lies inside the test window
};

std::vector<Case> Cases()
{
    std::vector<Case> cases = {
        { "ellipse", [] { return Both::Path(Ellipse(3.3f, 5.7f, 110.4f, 70.9f)); } },
        { "tall thin ellipse", [] { return Both::Path(Ellipse(40.2f, -30.6f, 9.3f, 160.1f)); } },
        { "star, alternate", [] { return Both::Path(Star(60.2f, 55.1f, 50.3f, 5, 2, FillModeAlternate)); } },
        { "star, winding", [] { return Both::Path(Star(60.2f, 55.1f, 50.3f, 5, 2, FillModeWinding)); } },
        { "seven-point star, winding", [] { return Both::Path(Star(50.7f, 50.4f, 45.1f, 7, 3, FillModeWinding)); } },
        { "wide stroke", [] { return Both::Path(WideStroke()); } },
        { "rectangles on pixel centres",
          [] {
              // Edges at .5 run exactly through pixel centres, so this case depends on which side
              // owns its edge: from 10.5 to 30.5 is pixels 10 to 29.
              Both b = Both::Rectangle(RectF(10.5f, 10.5f, 20, 30));
              b.Combine(Both::Rectangle(RectF(20.25f, 5.75f, 40.5f, 10)), CombineModeUnion);
              return b.Combine(Both::Rectangle(RectF(15, 20.5f, 5.5f, 60)), CombineModeXor);
          } },
        { "upright polygon",
          [] {
              // An L shape with only horizontal and vertical edges, given as a path and not as
              // rectangles.
              const PointF l[] = { { 5.2f, 5.2f },   { 30.7f, 5.2f },  { 30.7f, 60.1f },
                                   { 70.4f, 60.1f }, { 70.4f, 80.9f }, { 5.2f, 80.9f } };
              GraphicsPath path;
              path.AddPolygon(l, 6);
              return Both::Path(path);
          } },
        { "everywhere but an ellipse",
          [] { return Both::Everywhere().Combine(Both::Path(Ellipse(10, 10, 80, 60)), CombineModeExclude); }, false },
        { "a region with itself",
          [] {
              Both b = Both::Path(Star(40, 40, 35, 5, 2, FillModeAlternate));
              // The union with an equal copy must change nothing, so the following xor works on
              // the plain star.
              const Both same = b;
              b.Combine(same, CombineModeUnion);
              return b.Combine(Both::Path(Ellipse(20, 20, 40, 40)), CombineModeXor);
          } },
        { "rotated and scaled",
          [] {
              Both b = Both::Path(Star(50, 50, 40, 5, 2, FillModeWinding));
              b.Combine(Both::Rectangle(RectF(30.5f, 20.25f, 45, 30)), CombineModeXor);
              Matrix m;
              // Matrix calls prepend by default, so points are scaled first, then rotated, then
              // moved. The rotation also leaves the rectangle with slanted edges.
              m.Translate(60, 10);
              m.Rotate(33);
              m.Scale(1.2f, 0.8f);
              return b.Transform(m);
          } },
    };
    // Both arrays list the modes in the same order, and the loop below runs over all six.
    const CombineMode modes[] = { CombineModeReplace, CombineModeIntersect, CombineModeUnion,
                                  CombineModeXor,     CombineModeExclude,   CombineModeComplement };
    const char* names[] = { "replace", "intersect", "union", "xor", "exclude", "complement" };
    for (int i = 0; i < 6; ++i) {
        // The mode is captured by value because the array and the index are gone when the function
        // is called.
        cases.push_back({ std::string("ellipse and winding star, ") + names[i], [mode = modes[i]] {
                             Both b = Both::Path(Ellipse(5.4f, 10.2f, 90.3f, 60.8f));
                             return b.Combine(Both::Path(Star(60.3f, 50.6f, 45.2f, 5, 2, FillModeWinding)), mode);
                         } });
        // Regions are mostly built up from an empty one.
        cases.push_back({ std::string("empty and ellipse, ") + names[i], [mode = modes[i]] {
                             return Both::Nothing().Combine(Both::Path(Ellipse(5.4f, 10.2f, 90.3f, 60.8f)), mode);
                         } });
        // The mirrored order matters: exclude leaves the ellipse here but nothing when the empty
        // region comes first, and complement does the opposite.
        cases.push_back({ std::string("ellipse and empty, ") + names[i], [mode = modes[i]] {
                             return Both::Path(Ellipse(5.4f, 10.2f, 90.3f, 60.8f)).Combine(Both::Nothing(), mode);
                         } });
    }
    return cases;
}

} // namespace

TEST(GdiplusRegionScans, MatchPixelByPixelReference)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const Both b = c.build();
        // Every bounded shape lies in this window; the others are compared
        // in it.
        const Rect window(-40, -40, 200, 180);
        const std::vector<Rect> scans = b.region.Scans();
        ExpectSameAsReference(scans, *b.ref, window);
        for (const Rect& r : scans) {
            // The comparison above clips to the window and would miss a stray rectangle outside
            // it, so bounded shapes are checked for that here.
            if (c.bounded) {
                ASSERT_TRUE(r.X >= window.X && r.Y >= window.Y && r.GetRight() <= window.GetRight()
                            && r.GetBottom() <= window.GetBottom());
            }
        }
    }
}

TEST(GdiplusRegionScans, ThroughAMatrixAsWhenTransformed)
{
    // GetRegionScans through a matrix leaves the region as it is.
    Both b = Both::Path(Ellipse(5.4f, 10.2f, 70.3f, 40.8f));
    b.Combine(Both::Path(Star(40.3f, 30.6f, 30.2f, 5, 2, FillModeAlternate)), CombineModeXor);
    Matrix m;
    // As the shear is prepended, points are sheared first and rotated afterwards.
    m.Rotate(-20);
    m.Shear(0.3f, 0);
    const std::vector<Rect> before = b.region.Scans();
    // The matrix goes only to the scan on one side and into a transformed copy of the tree on the
    // other, so b itself keeps its original shape.
    ExpectSameAsReference(b.region.Scans(&m), *b.ref->Transformed(m), Rect(-40, -40, 200, 200));
    // Scans again without the matrix and compares the number of rectangles with the count taken
    // before.
    EXPECT_EQ(b.region.Scans().size(), before.size());
}

TEST(GdiplusRegionScans, VisibleRectanglesFollowTheScans)
{
    // IsVisible of a rectangle answers whether any scanned pixel lies in it.
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const Both b = c.build();
        const std::vector<Rect> scans = b.region.Scans();
        for (int y = -30; y < 150; y += 11)
            for (int x = -30; x < 150; x += 7) {
                // Probes are small and spread over the shapes and their surroundings, so visible
                // and hidden answers both occur.
                const Rect probe(x, y, 3, 2);
                bool any = false;
                // Two rectangles overlap only if they share area on both axes. One ending at x =
                // 15 does not meet a probe starting at 15.
                for (const Rect& r : scans)
                    any = any
                        || (r.X < probe.GetRight() && probe.X < r.GetRight() && r.Y < probe.GetBottom()
                            && probe.Y < r.GetBottom());
                ASSERT_EQ(b.region.IsVisible(RectF(probe)) != FALSE, any) << x << "," << y;
            }
    }
}

TEST(GdiplusRegionScans, VisiblePointsFollowTheReference)
{
    // Points off the pixel grid, some on the rectangles' edges (x.5), some
    // far outside; the second pass asks again once the regions know more.
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const Both b = c.build();
        for (int pass = 0; pass < 2; ++pass)
            for (double y = -35.3; y < 160; y += 3.7)
                for (double x = -36.5; x < 170; x += 1.75) {
                    // Rounded to REAL before either side is asked. Otherwise the reference would
                    // test a slightly different point from the region, and the two could disagree
                    // close to an edge.
                    const auto px = static_cast<REAL>(x), py = static_cast<REAL>(y);
                    ASSERT_EQ(b.region.IsVisible(px, py) != FALSE, b.ref->Contains(px, py)) << x << "," << y;
                }
    }
}
