/*
 * Keeps the settings behind fills and strokes and turns them into the simple forms a renderer
 * reads. A linear gradient comes down to an axis and a list of colour stops, a path gradient to a
 * boundary, a centre and edge colours. A pen works on its own clone of a brush, so later changes
 * to the caller's brush do not reach it. Setters check arguments before they store anything, so a
 * refused call leaves the old state in place. Constructors cannot return a status; they record a
 * failure for GetLastStatus, which should be asked after construction.
 */
#include <gdiplus/pen.h>

#include "colour.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Gdiplus {

Status SolidBrush::GetColor(Color* out) const
{
    if (!out)
        return SetStatus(InvalidParameter);
    *out = color;
    return Ok;
}

Status HatchBrush::GetForegroundColor(Color* c) const
{
    if (!c)
        return SetStatus(InvalidParameter);
    *c = fore;
    return Ok;
}

Status HatchBrush::GetBackgroundColor(Color* c) const
{
    if (!c)
        return SetStatus(InvalidParameter);
    *c = back;
    return Ok;
}

LinearGradientBrush::LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1, const Color& c2)
    : Brush(BrushTypeLinearGradient)
    , start(p1)
    , end(p2)
    , colors { c1, c2 }
{
    // The points may come in any order, hence the minimum and the absolute difference: (10, 20)
    // and (4, 50) give X 4, Y 20, width 6, height 30. A level or upright gradient gives a box with
    // one side of 0.
    bounds = RectF(std::min(p1.X, p2.X), std::min(p1.Y, p2.Y), std::abs(p2.X - p1.X), std::abs(p2.Y - p1.Y));
    if (p1.Equals(p2))
        SetStatus(OutOfMemory); // the library's answer to a gradient of no length
}

LinearGradientBrush::LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2, LinearGradientMode mode)
    : Brush(BrushTypeLinearGradient)
    , bounds(rect)
    , colors { c1, c2 }
{
    // In the order of LinearGradientMode: horizontal, vertical, forward diagonal, backward
    // diagonal.
    static constexpr REAL angles[] = { 0.0f, 90.0f, 45.0f, 135.0f };
    // Keeps a value cast from outside the enum within the table; a mode of 7 is treated as 3 and
    // gives 135 degrees.
    const int index = std::clamp(static_cast<int>(mode), 0, 3);
    SetAxisFromAngle(rect, angles[index]);
}

LinearGradientBrush::LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2, REAL angle, BOOL)
    : Brush(BrushTypeLinearGradient)
    , bounds(rect)
    , colors { c1, c2 }
{
    SetAxisFromAngle(rect, angle);
}

// The axis at `angle` through the rectangle's centre, from the corner that
// comes first along it to the one that comes last, so that the two colours
// sit on opposite corners.
void LinearGradientBrush::SetAxisFromAngle(const RectF& rect, REAL angle)
{
    // An empty rectangle has no usable corners. The axis then stays at its default, both ends at
    // (0, 0), while `bounds` already holds the rectangle.
    if (rect.Width <= 0 || rect.Height <= 0) {
        SetStatus(OutOfMemory);
        return;
    }
    const double a = angle * std::numbers::pi / 180.0;
    // Unit vector along the axis. With y growing downwards, a positive angle turns clockwise.
    const double dx = std::cos(a), dy = std::sin(a);
    const double cx = rect.X + rect.Width / 2.0, cy = rect.Y + rect.Height / 2.0;
    // Zero is a sound start for both, because the corners lie symmetrically about the centre and
    // their distances come in pairs of opposite sign.
    double lo = 0, hi = 0;
    for (const auto& [x, y] : { std::pair<double, double> { rect.X, rect.Y },
                                { rect.X + rect.Width, rect.Y },
                                { rect.X, rect.Y + rect.Height },
                                { rect.X + rect.Width, rect.Y + rect.Height } }) {
        // Signed distance of the corner from the centre, measured along the axis. For a 100 by 50
        // rectangle at the origin, 0 degrees gives -50 and 50, so the axis runs from (0, 25) to
        // (100, 25). At 45 degrees the extremes are about -53 and 53, and the axis runs from
        // (12.5, -12.5) to (87.5, 62.5), with both ends outside the rectangle.
        const double t = (x - cx) * dx + (y - cy) * dy;
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    }
    start = PointF(static_cast<REAL>(cx + dx * lo), static_cast<REAL>(cy + dy * lo));
    end = PointF(static_cast<REAL>(cx + dx * hi), static_cast<REAL>(cy + dy * hi));
}

Status LinearGradientBrush::SetLinearColors(const Color& c1, const Color& c2)
{
    colors[0] = c1;
    colors[1] = c2;
    return Ok;
}

Status LinearGradientBrush::GetLinearColors(Color* out) const
{
    if (!out)
        return SetStatus(InvalidParameter);
    out[0] = colors[0];
    out[1] = colors[1];
    return Ok;
}

Status LinearGradientBrush::GetRectangle(RectF* rect) const
{
    if (!rect)
        return SetStatus(InvalidParameter);
    *rect = bounds;
    return Ok;
}

Status LinearGradientBrush::SetBlend(const REAL* factors, const REAL* positions, INT count)
{
    // A single factor may sit at any position; with two or more, the ends must be exactly 0 and 1.
    // The positions between are not checked, so keeping them in rising order is up to the caller.
    if (!factors || !positions || count < 1 || (count > 1 && (positions[0] != 0.0f || positions[count - 1] != 1.0f)))
        return SetStatus(InvalidParameter);
    blendFactors.assign(factors, factors + count);
    blendPositions.assign(positions, positions + count);
    // Needed for the new blend to show, as Stops() prefers preset stops whenever there are any.
    presetStops.clear();
    return Ok;
}

Status LinearGradientBrush::SetInterpolationColors(const Color* c, const REAL* positions, INT count)
{
    if (!c || !positions || count < 2 || positions[0] != 0.0f || positions[count - 1] != 1.0f)
        return SetStatus(InvalidParameter);
    // The blend arrays are left alone; they are merely hidden while preset stops exist.
    presetStops.clear();
    for (INT i = 0; i < count; ++i)
        presetStops.push_back({ positions[i], c[i] });
    return Ok;
}

Status LinearGradientBrush::SetBlendTriangularShape(REAL focus, REAL scale)
{
    if (focus < 0 || focus > 1 || scale < 0 || scale > 1)
        return SetStatus(InvalidParameter);
    // Up to three points: zero, the peak, zero. Focus 0.25 and scale 0.8 give factors 0, 0.8, 0 at
    // 0, 0.25, 1. With the focus at an end, that side is dropped so that two points do not share a
    // position: focus 0 gives 0.8, 0 at 0, 1.
    std::vector<REAL> f, p;
    if (focus > 0) {
        f.push_back(0);
        p.push_back(0);
    }
    f.push_back(scale);
    p.push_back(focus);
    if (focus < 1) {
        f.push_back(0);
        p.push_back(1);
    }
    blendFactors = f;
    blendPositions = p;
    presetStops.clear();
    return Ok;
}

// A bell: the blend rises along a smooth step to `scale` at the focus and
// falls back the same way.
Status LinearGradientBrush::SetBlendBellShape(REAL focus, REAL scale)
{
    if (focus < 0 || focus > 1 || scale < 0 || scale > 1)
        return SetStatus(InvalidParameter);
    // Steps on each side of the focus; with the peak that makes at most 17 points.
    constexpr int kSamples = 8;
    std::vector<REAL> f, p;
    // Flat at both ends and steepest in the middle: 0.25 gives 0.15625 and 0.5 gives 0.5.
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    // Stops short of t = 1, since that point is the peak added after the loop; the falling side
    // starts at i = 1 for the same reason. With focus 0.5 and scale 1, i = 2 gives position 0.125
    // and factor 0.15625.
    if (focus > 0)
        for (int i = 0; i < kSamples; ++i) {
            const double t = static_cast<double>(i) / kSamples;
            p.push_back(static_cast<REAL>(t * focus));
            f.push_back(static_cast<REAL>(smooth(t) * scale));
        }
    p.push_back(focus);
    f.push_back(scale);
    if (focus < 1)
        for (int i = 1; i <= kSamples; ++i) {
            const double t = static_cast<double>(i) / kSamples;
            p.push_back(static_cast<REAL>(focus + t * (1 - focus)));
            f.push_back(static_cast<REAL>((1 - smooth(t)) * scale));
        }
    blendFactors = f;
    blendPositions = p;
    presetStops.clear();
    return Ok;
}

Status LinearGradientBrush::SetWrapMode(WrapMode mode)
{
    if (mode == WrapModeClamp)
        return SetStatus(InvalidParameter);
    wrap = mode;
    return Ok;
}

namespace {

// Clamping t keeps the result between a and b, so the cast to BYTE cannot wrap. The difference is
// computed as int and may be negative: 200 to 100 at 0.25 gives 175.
BYTE Mix(BYTE a, BYTE b, double t)
{
    return static_cast<BYTE>(std::lround(a + (b - a) * std::clamp(t, 0.0, 1.0)));
}

} // namespace

// Each channel is mixed on its own, alpha included, without weighting the colours by alpha.
Color MixColors(const Color& a, const Color& b, double t)
{
    return Color(Mix(a.GetA(), b.GetA(), t), Mix(a.GetR(), b.GetR(), t), Mix(a.GetG(), b.GetG(), t),
                 Mix(a.GetB(), b.GetB(), t));
}

// Preset stops win over a blend, and a blend over the plain two-colour ramp, so the list is not
// empty in any case.
std::vector<LinearGradientBrush::Stop> LinearGradientBrush::Stops() const
{
    if (!presetStops.empty())
        return presetStops;
    if (blendFactors.empty())
        return { { 0.0f, colors[0] }, { 1.0f, colors[1] } };
    std::vector<Stop> stops;
    // A factor of 0 gives the first colour and 1 the second. Mixing happens here and not in
    // SetBlend, so a later SetLinearColors also recolours an existing blend.
    for (size_t i = 0; i < blendFactors.size(); ++i)
        stops.push_back({ blendPositions[i], MixColors(colors[0], colors[1], blendFactors[i]) });
    return stops;
}

PathGradientBrush::PathGradientBrush(const PointF* pts, INT count, WrapMode)
    : Brush(BrushTypePathGradient)
{
    if (!pts || count < 2) {
        SetStatus(OutOfMemory);
        return;
    }
    Init(std::vector<PointF>(pts, pts + count));
}

PathGradientBrush::PathGradientBrush(const Point* pts, INT count, WrapMode)
    : Brush(BrushTypePathGradient)
{
    if (!pts || count < 2) {
        SetStatus(OutOfMemory);
        return;
    }
    Init(std::vector<PointF>(pts, pts + count));
}

PathGradientBrush::PathGradientBrush(const GraphicsPath* path)
    : Brush(BrushTypePathGradient)
{
    if (!path) {
        SetStatus(InvalidParameter);
        return;
    }
    // Points of all figures are joined in path order with no mark between them, so from here on
    // several figures count as one boundary.
    std::vector<PointF> pts;
    for (const FlatFigure& f : path->FlattenedFigures())
        pts.insert(pts.end(), f.points.begin(), f.points.end());
    if (pts.size() < 2) {
        SetStatus(OutOfMemory);
        return;
    }
    Init(std::move(pts));
}

// The centre is the centroid of the boundary points.
void PathGradientBrush::Init(std::vector<PointF> pts)
{
    boundary = std::move(pts);
    // Summed in double, so that many large coordinates do not lose precision before the division.
    double x = 0, y = 0;
    for (const PointF& p : boundary) {
        x += p.X;
        y += p.Y;
    }
    // This averages points, not area: the square (0, 0), (10, 0), (10, 10), (0, 10) gives (5, 5),
    // and an extra point at (5, 0) pulls it to (5, 4).
    center = PointF(static_cast<REAL>(x / boundary.size()), static_cast<REAL>(y / boundary.size()));
}

Status PathGradientBrush::SetCenterColor(const Color& c)
{
    centerColor = c;
    return Ok;
}

Status PathGradientBrush::GetCenterColor(Color* c) const
{
    if (!c)
        return SetStatus(InvalidParameter);
    *c = centerColor;
    return Ok;
}

Status PathGradientBrush::SetCenterPoint(const PointF& p)
{
    center = p;
    return Ok;
}

Status PathGradientBrush::GetCenterPoint(PointF* p) const
{
    if (!p)
        return SetStatus(InvalidParameter);
    *p = center;
    return Ok;
}

Status PathGradientBrush::SetSurroundColors(const Color* c, INT* count)
{
    // A brush whose constructor failed has no points, so every count is refused here.
    if (!c || !count || *count < 1 || *count > GetPointCount())
        return SetStatus(InvalidParameter);
    surround.assign(c, c + *count);
    return Ok;
}

Color PathGradientBrush::SurroundColor(size_t i) const
{
    // With two colours and five points, point 0 takes the first colour and points 1 to 4 the
    // second.
    return surround[std::min(i, surround.size() - 1)];
}

Pen::Pen(const Color& color, REAL w)
    : width(w)
    , brush(std::make_unique<SolidBrush>(color))
{
}

Pen::Pen(const Brush* b, REAL w)
    : width(w)
{
    if (b)
        brush.reset(b->Clone());
    else {
        brush = std::make_unique<SolidBrush>(Color());
        SetStatus(InvalidParameter);
    }
}

// Lists every member because the unique_ptr has to be cloned. A field added to Pen must be added
// here and in operator= too, or copies will silently lose it.
Pen::Pen(const Pen& o)
    : GdiplusBase(o)
    , width(o.width)
    , brush(o.brush->Clone())
    , dashStyle(o.dashStyle)
    , dashPattern(o.dashPattern)
    , dashOffset(o.dashOffset)
    , lineJoin(o.lineJoin)
    , startCap(o.startCap)
    , endCap(o.endCap)
    , miterLimit(o.miterLimit)
    , alignment(o.alignment)
    , transform(o.transform)
{
}

Pen& Pen::operator=(const Pen& o)
{
    if (this != &o) {
        // The clone is made before anything changes, so an exception during cloning leaves this
        // pen as it was. After the swaps the old brush belongs to `copy` and is destroyed with it.
        Pen copy(o);
        std::swap(width, copy.width);
        std::swap(brush, copy.brush);
        dashStyle = o.dashStyle;
        dashPattern = o.dashPattern;
        dashOffset = o.dashOffset;
        lineJoin = o.lineJoin;
        startCap = o.startCap;
        endCap = o.endCap;
        miterLimit = o.miterLimit;
        alignment = o.alignment;
        transform = o.transform;
    }
    return *this;
}

Pen::~Pen() = default;

Status Pen::SetWidth(REAL w)
{
    // Zero is accepted; only negative widths are refused.
    if (w < 0)
        return SetStatus(InvalidParameter);
    width = w;
    return Ok;
}

Status Pen::SetColor(const Color& color)
{
    brush = std::make_unique<SolidBrush>(color);
    return Ok;
}

Status Pen::GetColor(Color* color) const
{
    // A pen with a gradient, hatch or texture brush has no single colour, so the call fails for
    // it. The tag check must come before the cast below.
    if (!color || brush->GetType() != BrushTypeSolidColor)
        return SetStatus(InvalidParameter);
    return static_cast<const SolidBrush*>(brush.get())->GetColor(color);
}

Status Pen::SetBrush(const Brush* b)
{
    if (!b)
        return SetStatus(InvalidParameter);
    // The clone is made before reset deletes the old brush, so passing the pen's own GetBrush()
    // works.
    brush.reset(b->Clone());
    return Ok;
}

Status Pen::SetDashStyle(DashStyle style)
{
    if (style < DashStyleSolid || style > DashStyleCustom)
        return SetStatus(InvalidParameter);
    dashStyle = style;
    switch (style) {
    case DashStyleDash:
        dashPattern = { 3, 1 };
        break;
    case DashStyleDot:
        dashPattern = { 1, 1 };
        break;
    case DashStyleDashDot:
        dashPattern = { 3, 1, 1, 1 };
        break;
    case DashStyleDashDotDot:
        dashPattern = { 3, 1, 1, 1, 1, 1 };
        break;
    case DashStyleSolid:
        dashPattern.clear();
        break;
    // Keeps whatever pattern is present; the lengths themselves come from SetDashPattern.
    case DashStyleCustom:
        break;
    }
    return Ok;
}

Status Pen::SetDashPattern(const REAL* pattern, INT count)
{
    if (!pattern || count < 1)
        return SetStatus(InvalidParameter);
    // Checks the whole array before storing any of it, so one zero or negative length leaves the
    // old pattern and style untouched.
    for (INT i = 0; i < count; ++i)
        if (pattern[i] <= 0)
            return SetStatus(InvalidParameter);
    dashPattern.assign(pattern, pattern + count);
    dashStyle = DashStyleCustom;
    return Ok;
}

Status Pen::SetLineJoin(LineJoin join)
{
    lineJoin = join;
    return Ok;
}

Status Pen::SetStartCap(LineCap cap)
{
    startCap = cap;
    return Ok;
}

Status Pen::SetEndCap(LineCap cap)
{
    endCap = cap;
    return Ok;
}

Status Pen::SetLineCap(LineCap s, LineCap e, DashCap)
{
    startCap = s;
    endCap = e;
    return Ok;
}

Status Pen::SetMiterLimit(REAL limit)
{
    // The limit is a ratio of miter length to line width, which cannot be less than 1 at a join.
    miterLimit = std::max(limit, 1.0f);
    return Ok;
}

Status Pen::SetTransform(const Matrix* m)
{
    // A null matrix is a valid argument and means no transform.
    if (m)
        transform = *m;
    else
        transform.Reset();
    return Ok;
}

} // namespace Gdiplus
