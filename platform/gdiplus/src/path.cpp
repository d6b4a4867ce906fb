/*
 * Builds outlines as two parallel arrays, points and types, and answers questions about them.
 * Shapes are reduced to start, line and Bezier entries, and the flag newFigure says whether the
 * next connected point opens a figure or continues the last one. Arcs, ellipses and pies go
 * through AppendArc, and splines through AppendCardinal. Bounds and hit tests never work on curves
 * directly: FlattenedFigures first turns each figure into a polyline, optionally through a matrix.
 */
#include <gdiplus/geometry.h>
#include <gdiplus/pen.h>

#include "flatten.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Gdiplus {

namespace {

constexpr double kPi = std::numbers::pi;

// The point of the ellipse inscribed in `rect` that lies in the direction
// `degrees` from its centre (clockwise, y downward), as a parameter angle in
// radians: the ray, not the parameter, follows the given angle.
double ParameterAngle(const RectF& rect, double degrees)
{
    const double a = degrees * kPi / 180.0;
    const double turns = std::floor(a / (2 * kPi));
    // A point at parameter t lies in direction (Width * cos t, Height * sin t), so tan t = tan a *
    // Width / Height. For a 200 x 100 rectangle and 45 degrees, t is about 63.4 degrees, and the
    // point is about (44.7, 44.7) from the centre, on the 45 degree ray.
    const double t = std::atan2(std::sin(a) * rect.Width, std::cos(a) * rect.Height);
    // Keep the parameter in the same turn as the angle, so sweeps stay monotonic.
    double r = t + turns * 2 * kPi;
    // atan2 answers between -pi and pi while the angle within its turn runs from 0 to 2 pi, so the
    // two can be a turn apart. For 270 degrees atan2 gives -90, and one pass here brings it back
    // to 270.
    while (r < a - kPi)
        r += 2 * kPi;
    while (r > a + kPi)
        r -= 2 * kPi;
    return r;
}

PointF EllipsePoint(const RectF& rect, double t)
{
    const double rx = rect.Width / 2.0, ry = rect.Height / 2.0;
    // t = 0 is the rightmost point and t = pi / 2 the lowest, as y grows downward.
    return PointF(static_cast<REAL>(rect.X + rx + rx * std::cos(t)), static_cast<REAL>(rect.Y + ry + ry * std::sin(t)));
}

bool PointOnSegment(const PointF& p, const PointF& a, const PointF& b, double tolerance)
{
    return DistanceToSegment(p, a, b) <= tolerance;
}

} // namespace

GraphicsPath::GraphicsPath(FillMode mode)
    : fillMode(mode)
{
}

GraphicsPath::GraphicsPath(const PointF* pts, const BYTE* typ, INT count, FillMode mode)
    : fillMode(mode)
{
    if (!pts || !typ || count < 0) {
        SetStatus(InvalidParameter);
        return;
    }
    points.assign(pts, pts + count);
    types.assign(typ, typ + count);
    // A figure whose last point is not marked closed stays open, so a following AddLine or AddArc
    // continues it. The count test comes first because back() must not be called on an empty
    // vector.
    newFigure = count == 0 || (types.back() & PathPointTypeCloseSubpath);
}

GraphicsPath::GraphicsPath(const Point* pts, const BYTE* typ, INT count, FillMode mode)
    : fillMode(mode)
{
    if (!pts || !typ || count < 0) {
        SetStatus(InvalidParameter);
        return;
    }
    for (INT i = 0; i < count; ++i)
        points.emplace_back(pts[i]);
    types.assign(typ, typ + count);
    newFigure = count == 0 || (types.back() & PathPointTypeCloseSubpath);
}

GraphicsPath* GraphicsPath::Clone() const
{
    return new GraphicsPath(*this);
}

Status GraphicsPath::Reset()
{
    // The fill mode goes back to alternate as well, so a caller who wants winding has to set it
    // again after a reset.
    points.clear();
    types.clear();
    newFigure = true;
    fillMode = FillModeAlternate;
    return Ok;
}

Status GraphicsPath::SetFillMode(FillMode mode)
{
    if (mode != FillModeAlternate && mode != FillModeWinding)
        return SetStatus(InvalidParameter);
    fillMode = mode;
    return Ok;
}

Status GraphicsPath::StartFigure()
{
    newFigure = true;
    return Ok;
}

Status GraphicsPath::CloseFigure()
{
    if (!types.empty()) {
        // Closing is only a flag on the last point; no point is added for the edge back to the
        // start. On an empty path there is nothing to mark.
        types.back() |= PathPointTypeCloseSubpath;
        newFigure = true;
    }
    return Ok;
}

Status GraphicsPath::CloseAllFigures()
{
    for (size_t i = 0; i < types.size(); ++i) {
        // A figure ends at the last point of the path or just before a start point. For types
        // start, line, start, line, entries 1 and 3 are marked.
        if (i + 1 == types.size() || (types[i + 1] & PathPointTypePathTypeMask) == PathPointTypeStart)
            types[i] |= PathPointTypeCloseSubpath;
    }
    newFigure = true;
    return Ok;
}

// Points and types grow together here, since readers of the path use one index for both.
void GraphicsPath::AppendPoint(const PointF& p, BYTE type)
{
    points.push_back(p);
    types.push_back(type);
}

// Opens a figure or joins on to the current one. A point equal to the last is dropped, so AddLine
// from (0,0) to (10,0) and then from (10,0) to (10,10) stores three points, not four. When
// newFigure is false the path must hold at least one point, because back() is read.
void GraphicsPath::MoveOrLineTo(const PointF& p)
{
    if (newFigure) {
        AppendPoint(p, PathPointTypeStart);
        newFigure = false;
    } else if (!points.back().Equals(p)) {
        AppendPoint(p, PathPointTypeLine);
    }
}

// Only the two control points and the end are stored; the curve starts at whatever point precedes
// them, so one must already be there.
void GraphicsPath::AppendBezierTo(const PointF& c1, const PointF& c2, const PointF& end)
{
    AppendPoint(c1, PathPointTypeBezier);
    AppendPoint(c2, PathPointTypeBezier);
    AppendPoint(end, PathPointTypeBezier);
}

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2)
{
    MoveOrLineTo(PointF(x1, y1));
    AppendPoint(PointF(x2, y2), PathPointTypeLine);
    return Ok;
}

Status GraphicsPath::AddLines(const PointF* pts, INT count)
{
    if (!pts || count < 1)
        return SetStatus(InvalidParameter);
    MoveOrLineTo(pts[0]);
    for (INT i = 1; i < count; ++i)
        AppendPoint(pts[i], PathPointTypeLine);
    return Ok;
}

Status GraphicsPath::AddLines(const Point* pts, INT count)
{
    if (!pts || count < 1)
        return SetStatus(InvalidParameter);
    std::vector<PointF> f(pts, pts + count);
    return AddLines(f.data(), count);
}

// An elliptic arc as Bezier pieces of at most a quarter turn each.
void GraphicsPath::AppendArc(const RectF& rect, REAL startAngle, REAL sweepAngle, bool connect)
{
    const double sweep = std::clamp(static_cast<double>(sweepAngle), -360.0, 360.0);
    const double t0 = ParameterAngle(rect, startAngle);
    // A full sweep is set to exactly one turn from t0; shorter ones convert the end angle
    // separately, because on an ellipse equal angles do not cover equal ranges of the parameter.
    const double t1
        = std::abs(sweep) >= 360.0 ? t0 + (sweep > 0 ? 2 * kPi : -2 * kPi) : ParameterAngle(rect, startAngle + sweep);
    // The small subtraction stops rounding error from adding a piece: a full turn gives 4, not 5.
    // On a circle 100 degrees is 1.11 quarter turns and so gives 2, and a zero sweep still gives
    // one piece.
    const int pieces = std::max(1, PixelCeil(std::abs(t1 - t0) / (kPi / 2) - 1e-9));
    const double step = (t1 - t0) / pieces;
    // This is the usual handle length for a Bezier that follows a circular arc, about 0.5523 for a
    // quarter turn. It is negative for a negative sweep, which turns the handles to the direction
    // of travel.
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    const double rx = rect.Width / 2.0, ry = rect.Height / 2.0;
    const PointF start = EllipsePoint(rect, t0);
    // Connected arcs join the open figure with a line; otherwise a start point is stored whatever
    // newFigure says.
    if (connect)
        MoveOrLineTo(start);
    else
        AppendPoint(start, PathPointTypeStart);
    for (int i = 0; i < pieces; ++i) {
        const double a = t0 + i * step, b = a + step;
        const PointF pa = EllipsePoint(rect, a), pb = EllipsePoint(rect, b);
        // The tangent at angle a is (-rx * sin a, ry * cos a). The first handle runs forward along
        // it from pa, the second backward from pb, so neighbouring pieces meet smoothly.
        const PointF c1(static_cast<REAL>(pa.X - k * rx * std::sin(a)), static_cast<REAL>(pa.Y + k * ry * std::cos(a)));
        const PointF c2(static_cast<REAL>(pb.X + k * rx * std::sin(b)), static_cast<REAL>(pb.Y - k * ry * std::cos(b)));
        AppendBezierTo(c1, c2, pb);
    }
}

Status GraphicsPath::AddArc(const RectF& rect, REAL startAngle, REAL sweepAngle)
{
    // Writing the size test as a negated comparison also refuses NaN, which would pass a test for
    // <= 0.
    if (!(rect.Width > 0 && rect.Height > 0) || !std::isfinite(startAngle) || !std::isfinite(sweepAngle))
        return SetStatus(InvalidParameter);
    AppendArc(rect, startAngle, sweepAngle, true);
    return Ok;
}

Status GraphicsPath::AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle)
{
    return AddArc(RectF(x, y, width, height), startAngle, sweepAngle);
}

Status GraphicsPath::AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4)
{
    MoveOrLineTo(p1);
    AppendBezierTo(p2, p3, p4);
    return Ok;
}

Status GraphicsPath::AddBeziers(const PointF* pts, INT count)
{
    // One start point plus three for each curve: 4, 7 and 10 are accepted, 5 and 6 are not.
    if (!pts || count < 4 || (count - 1) % 3 != 0)
        return SetStatus(InvalidParameter);
    MoveOrLineTo(pts[0]);
    for (INT i = 1; i < count; i += 3)
        AppendBezierTo(pts[i], pts[i + 1], pts[i + 2]);
    return Ok;
}

Status GraphicsPath::AddBeziers(const Point* pts, INT count)
{
    if (!pts)
        return SetStatus(InvalidParameter);
    // A negative count is raised to 0 so that the range stays valid; the call below then refuses
    // it along with the other bad counts.
    std::vector<PointF> f(pts, pts + std::max(count, 0));
    return AddBeziers(f.data(), count);
}

Status GraphicsPath::AddRectangle(const RectF& r)
{
    if (r.Width < 0 || r.Height < 0)
        return SetStatus(InvalidParameter);
    // A rectangle with no width or height succeeds but adds nothing, and an open figure stays
    // open.
    if (r.Width == 0 || r.Height == 0)
        return Ok;
    AppendPoint(PointF(r.X, r.Y), PathPointTypeStart);
    AppendPoint(PointF(r.X + r.Width, r.Y), PathPointTypeLine);
    AppendPoint(PointF(r.X + r.Width, r.Y + r.Height), PathPointTypeLine);
    // The fourth corner carries the closing flag, which supplies the left edge without repeating
    // the first corner.
    AppendPoint(PointF(r.X, r.Y + r.Height), PathPointTypeLine | PathPointTypeCloseSubpath);
    newFigure = true;
    return Ok;
}

Status GraphicsPath::AddRectangles(const RectF* rects, INT count)
{
    if (!rects || count < 0)
        return SetStatus(InvalidParameter);
    // Stops at the first rectangle refused; those before it remain in the path.
    for (INT i = 0; i < count; ++i)
        if (Status s = AddRectangle(rects[i]); s != Ok)
            return s;
    return Ok;
}

Status GraphicsPath::AddRectangles(const Rect* rects, INT count)
{
    if (!rects || count < 0)
        return SetStatus(InvalidParameter);
    for (INT i = 0; i < count; ++i)
        if (Status s = AddRectangle(RectF(rects[i])); s != Ok)
            return s;
    return Ok;
}

Status GraphicsPath::AddEllipse(const RectF& rect)
{
    if (rect.Width <= 0 || rect.Height <= 0)
        return SetStatus(InvalidParameter);
    AppendArc(rect, 0, 360, false);
    // The arc ends where it began, so the path holds 1 + 4 * 3 = 13 points, with the flag on the
    // last.
    types.back() |= PathPointTypeCloseSubpath;
    newFigure = true;
    return Ok;
}

Status GraphicsPath::AddPie(const RectF& rect, REAL startAngle, REAL sweepAngle)
{
    if (!(rect.Width > 0 && rect.Height > 0) || !std::isfinite(startAngle) || !std::isfinite(sweepAngle))
        return SetStatus(InvalidParameter);
    AppendPoint(PointF(rect.X + rect.Width / 2, rect.Y + rect.Height / 2), PathPointTypeStart);
    // With the centre in place as an open figure, AppendArc draws a line from it to the arc's
    // start. Left true, the arc would open a figure of its own. The closing flag then supplies the
    // second radius.
    newFigure = false;
    AppendArc(rect, startAngle, sweepAngle, true);
    types.back() |= PathPointTypeCloseSubpath;
    newFigure = true;
    return Ok;
}

Status GraphicsPath::AddPolygon(const PointF* pts, INT count)
{
    if (!pts || count < 3)
        return SetStatus(InvalidParameter);
    AppendPoint(pts[0], PathPointTypeStart);
    for (INT i = 1; i < count; ++i)
        AppendPoint(pts[i], PathPointTypeLine);
    types.back() |= PathPointTypeCloseSubpath;
    newFigure = true;
    return Ok;
}

Status GraphicsPath::AddPolygon(const Point* pts, INT count)
{
    if (!pts)
        return SetStatus(InvalidParameter);
    std::vector<PointF> f(pts, pts + std::max(count, 0));
    return AddPolygon(f.data(), count);
}

// A cardinal spline: between points i and i + 1 a Bezier whose control
// points lie along the tangents (p[i+1] - p[i-1]) * tension / 3.
void GraphicsPath::AppendCardinal(const std::vector<PointF>& p, REAL tension, bool closed)
{
    const size_t n = p.size();
    auto at = [&](ptrdiff_t i) -> const PointF& {
        // Indexes wrap round on a closed curve: with four points, -1 means 3 and 5 means 1. Adding
        // n is needed because % keeps the sign of a negative index.
        if (closed)
            return p[static_cast<size_t>((i % static_cast<ptrdiff_t>(n) + n) % n)];
        // On an open curve the end points stand in for the missing neighbours, so the first
        // tangent is p[1] - p[0].
        return p[static_cast<size_t>(std::clamp<ptrdiff_t>(i, 0, static_cast<ptrdiff_t>(n) - 1))];
    };
    const float k = tension / 3.0f;
    if (closed) {
        AppendPoint(p[0], PathPointTypeStart);
    } else {
        MoveOrLineTo(p[0]);
    }
    // A closed curve has one more segment, from the last point back to the first.
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const auto s = static_cast<ptrdiff_t>(i);
        const PointF& a = at(s);
        const PointF& b = at(s + 1);
        const PointF ta = at(s + 1) - at(s - 1);
        const PointF tb = at(s + 2) - at(s);
        // With tension 0.5, k is 1/6: for an open curve through x = 0, 10, 20, the first segment
        // has tangents 10 and 20 and control points at about 1.67 and 6.67. Tension 0 puts the
        // control points on the ends, which gives straight lines.
        AppendBezierTo(PointF(a.X + ta.X * k, a.Y + ta.Y * k), PointF(b.X - tb.X * k, b.Y - tb.Y * k), b);
    }
    if (closed) {
        types.back() |= PathPointTypeCloseSubpath;
        newFigure = true;
    }
}

Status GraphicsPath::AddCurve(const PointF* pts, INT count, REAL tension)
{
    if (!pts || count < 2 || tension < 0)
        return SetStatus(InvalidParameter);
    AppendCardinal(std::vector<PointF>(pts, pts + count), tension, false);
    return Ok;
}

Status GraphicsPath::AddCurve(const Point* pts, INT count, REAL tension)
{
    if (!pts || count < 2 || tension < 0)
        return SetStatus(InvalidParameter);
    AppendCardinal(std::vector<PointF>(pts, pts + count), tension, false);
    return Ok;
}

Status GraphicsPath::AddClosedCurve(const PointF* pts, INT count, REAL tension)
{
    if (!pts || count < 3 || tension < 0)
        return SetStatus(InvalidParameter);
    AppendCardinal(std::vector<PointF>(pts, pts + count), tension, true);
    return Ok;
}

Status GraphicsPath::AddClosedCurve(const Point* pts, INT count, REAL tension)
{
    if (!pts || count < 3 || tension < 0)
        return SetStatus(InvalidParameter);
    AppendCardinal(std::vector<PointF>(pts, pts + count), tension, true);
    return Ok;
}

Status GraphicsPath::AddPath(const GraphicsPath* other, BOOL connect)
{
    if (!other)
        return SetStatus(InvalidParameter);
    // Appending a path to itself would lengthen the vectors the loop reads and move its end
    // further away each time, so it works from a copy.
    if (other == this) {
        const GraphicsPath copy(*this);
        return AddPath(&copy, connect);
    }
    for (size_t i = 0; i < other->points.size(); ++i) {
        BYTE type = other->types[i];
        // Connecting only rewrites the first start point as a line, keeping its flags; later
        // figures of the other path still start separately.
        if (i == 0 && connect && !newFigure && (type & PathPointTypePathTypeMask) == PathPointTypeStart)
            type = static_cast<BYTE>((type & ~PathPointTypePathTypeMask) | PathPointTypeLine);
        AppendPoint(other->points[i], type);
    }
    // Whether the next point continues is now up to the appended path's last figure; an empty path
    // changes nothing.
    if (!other->points.empty())
        newFigure = other->newFigure;
    return Ok;
}

Status GraphicsPath::Transform(const Matrix* matrix)
{
    if (!matrix)
        return Ok;
    for (PointF& p : points)
        p = matrix->Apply(p);
    return Ok;
}

std::vector<FlatFigure> GraphicsPath::FlattenedFigures(const Matrix* matrix, REAL flatness) const
{
    std::vector<FlatFigure> figures;
    auto map = [&](const PointF& p) { return matrix ? matrix->Apply(p) : p; };
    for (size_t i = 0; i < points.size(); ++i) {
        const BYTE kind = types[i] & PathPointTypePathTypeMask;
        // Types supplied by a caller need not begin with a start point; the empty test opens a
        // figure anyway, so that back() below has something to refer to.
        if (kind == PathPointTypeStart || figures.empty())
            figures.emplace_back().points.push_back(map(points[i]));
        else if (kind == PathPointTypeBezier && i + 2 < points.size()) {
            // Control points are mapped before the curve is split, so flatness is measured in the
            // matrix's output space and not in path units. The curve's start is the last point
            // already in the figure.
            FlattenCubic(figures.back().points, map(points[i]), map(points[i + 1]), map(points[i + 2]), flatness);
            i += 2;
        } else
            figures.back().points.push_back(map(points[i]));
        if (types[i] & PathPointTypeCloseSubpath)
            figures.back().closed = true;
    }
    return figures;
}

Status GraphicsPath::Flatten(const Matrix* matrix, REAL flatness)
{
    // The figures must be taken before the clears below, since they are computed from the same
    // arrays.
    const std::vector<FlatFigure> figures = FlattenedFigures(matrix, flatness);
    points.clear();
    types.clear();
    for (const FlatFigure& f : figures) {
        for (size_t i = 0; i < f.points.size(); ++i)
            AppendPoint(f.points[i], i == 0 ? PathPointTypeStart : PathPointTypeLine);
        if (f.closed)
            types.back() |= PathPointTypeCloseSubpath;
    }
    return Ok;
}

Status GraphicsPath::Reverse()
{
    // Figure by figure, points in reverse order; the closing marks stay with
    // their figures.
    size_t start = 0;
    std::vector<PointF> newPoints;
    std::vector<BYTE> newTypes;
    std::vector<std::pair<size_t, size_t>> ranges;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i + 1 == points.size() || (types[i + 1] & PathPointTypePathTypeMask) == PathPointTypeStart) {
            // Both ends of the range are inclusive.
            ranges.emplace_back(start, i);
            start = i + 1;
        }
    }
    // The figures themselves also come out last to first.
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
        const auto [first, last] = *it;
        const bool closed = types[last] & PathPointTypeCloseSubpath;
        // Testing before the decrement lets j reach first, even 0, without an unsigned wrap. A
        // figure of start, line and three Bezier entries comes out as start, three Beziers and a
        // line: each type is taken from the entry after the point.
        for (size_t j = last + 1; j-- > first;) {
            // The segment that ended at point j + 1 now ends at point j.
            const BYTE type = j == last ? static_cast<BYTE>(PathPointTypeStart)
                                        : static_cast<BYTE>(types[j + 1] & PathPointTypePathTypeMask);
            newPoints.push_back(points[j]);
            newTypes.push_back(type);
        }
        if (closed)
            newTypes.back() |= PathPointTypeCloseSubpath;
    }
    points = std::move(newPoints);
    types = std::move(newTypes);
    return Ok;
}

Status GraphicsPath::GetBounds(RectF* bounds, const Matrix* matrix, const Pen* pen) const
{
    if (!bounds)
        return SetStatus(InvalidParameter);
    // The limits start inside out, so the first point sets all four; if they are still crossed
    // afterwards, the path had no points and the result is an empty rectangle.
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
    // Measuring the flattened outline keeps Bezier control points that lie off the curve from
    // enlarging the box.
    for (const FlatFigure& f : FlattenedFigures(matrix, 0.05f)) {
        for (const PointF& p : f.points) {
            minX = std::min<double>(minX, p.X);
            minY = std::min<double>(minY, p.Y);
            maxX = std::max<double>(maxX, p.X);
            maxY = std::max<double>(maxY, p.Y);
        }
    }
    if (minX > maxX) {
        *bounds = RectF();
        return Ok;
    }
    // Half the pen's width goes on each side: a width of 4 moves every edge out by 2 and adds 4 to
    // both dimensions.
    const double grow = pen ? pen->GetWidth() / 2.0 : 0.0;
    *bounds = RectF(static_cast<REAL>(minX - grow), static_cast<REAL>(minY - grow),
                    static_cast<REAL>(maxX - minX + 2 * grow), static_cast<REAL>(maxY - minY + 2 * grow));
    return Ok;
}

Status GraphicsPath::GetBounds(Rect* bounds, const Matrix* matrix, const Pen* pen) const
{
    if (!bounds)
        return SetStatus(InvalidParameter);
    RectF f;
    GetBounds(&f, matrix, pen);
    // The right and bottom edges are rounded as positions and only then turned into sizes.
    // Rounding the width alone could miss a pixel when the left edge is fractional.
    const int left = PixelFloor(f.X), top = PixelFloor(f.Y);
    *bounds = Rect(left, top, PixelCeil(f.X + f.Width) - left, PixelCeil(f.Y + f.Height) - top);
    return Ok;
}

Status GraphicsPath::GetLastPoint(PointF* last) const
{
    if (!last || points.empty())
        return SetStatus(InvalidParameter);
    *last = points.back();
    return Ok;
}

Status GraphicsPath::GetPathPoints(PointF* out, INT count) const
{
    // A count that is too small is reported as InsufficientBuffer even when the pointer is null as
    // well.
    if (!out || count < GetPointCount())
        return SetStatus(count < GetPointCount() ? InsufficientBuffer : InvalidParameter);
    std::copy(points.begin(), points.end(), out);
    return Ok;
}

Status GraphicsPath::GetPathPoints(Point* out, INT count) const
{
    if (!out || count < GetPointCount())
        return SetStatus(count < GetPointCount() ? InsufficientBuffer : InvalidParameter);
    for (size_t i = 0; i < points.size(); ++i)
        out[i] = Point(static_cast<INT>(std::lround(points[i].X)), static_cast<INT>(std::lround(points[i].Y)));
    return Ok;
}

Status GraphicsPath::GetPathTypes(BYTE* out, INT count) const
{
    if (!out || count < GetPointCount())
        return SetStatus(count < GetPointCount() ? InsufficientBuffer : InvalidParameter);
    std::copy(types.begin(), types.end(), out);
    return Ok;
}

BOOL GraphicsPath::IsVisible(REAL x, REAL y, const Graphics*) const
{
    const PointF p(x, y);
    // The edge test runs before the winding test and wraps from the last point to the first, which
    // covers the closing edge of open figures too. Only points off the edges depend on the fill
    // mode.
    const std::vector<FlatFigure> figures = FlattenedFigures(nullptr, 0.05f);
    // Every figure counts as closed for filling; a point on an edge is inside.
    for (const FlatFigure& f : figures)
        for (size_t i = 0; i < f.points.size(); ++i)
            if (PointOnSegment(p, f.points[i], f.points[(i + 1) % f.points.size()], 1e-4))
                return TRUE;
    return WindingAt(figures, p, fillMode) ? TRUE : FALSE;
}

// On the outline when inside the area the pen's stroke covers, with its
// caps, joins and nib shape.
BOOL GraphicsPath::IsOutlineVisible(REAL x, REAL y, const Pen* pen, const Graphics*) const
{
    if (!pen)
        return FALSE;
    // Widen replaces an outline with that of its stroke, so it works on a copy and this path stays
    // as it is. The hit test then becomes an ordinary fill test on the widened shape.
    GraphicsPath stroke(*this);
    // A stroke that can't be built counts as no hit.
    if (stroke.Widen(pen, nullptr, 0.05f) != Ok)
        return FALSE;
    return stroke.IsVisible(x, y);
}

} // namespace Gdiplus
