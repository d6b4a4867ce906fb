/*
 * Paints callouts, notes, arrows, markers, magnifiers and other shapes with GDI+, and can collect
 * their outlines in a path. DrawFigure is the entry: it packs surface, output path, alpha, pen and
 * turn into a Paint, branches on m_graphicStyle and finally lays the text over the styles that
 * hold it. Figures are mostly built as a GraphicsPath and passed to Paint::Emit, which turns,
 * fills, outlines and hands them on. Pointers go through PointerSideOf, PointerBasePoints and
 * AddPointer. AnimationProgress maps the frame to 0 to 1, and text needs the font that RebuildFont
 * makes.
 */
#include "recorder/overlays/Figures.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Gdiplus;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A COLORREF carries no alpha, so it is given apart. It is clamped before the cast, which would
// otherwise wrap 256 round to 0.
Color ArgbOf(COLORREF c, int alpha)
{
    return Color(static_cast<BYTE>(std::clamp(alpha, 0, 255)), GetRValue(c), GetGValue(c), GetBValue(c));
}

// Coordinates given as fractions of the rectangle are computed in floating
// point and truncated, as the integer path operations take them.
int Trunc(double v)
{
    return static_cast<int>(v);
}

// Maps fractions of the rectangle to points: with x 10 and w 200, the fraction 0.55 gives 120.
// `truncate` cuts the results to whole pixels, toward zero.
std::vector<PointF> Fractions(int x, int y, int w, int h, const std::vector<std::pair<double, double>>& f,
                              bool truncate)
{
    std::vector<PointF> points;
    for (const auto& [fx, fy] : f) {
        const double px = x + fx * w, py = y + fy * h;
        points.emplace_back(static_cast<REAL>(truncate ? Trunc(px) : px), static_cast<REAL>(truncate ? Trunc(py) : py));
    }
    return points;
}

PointF ToF(POINT p)
{
    return PointF(static_cast<REAL>(p.x), static_cast<REAL>(p.y));
}

} // namespace

// Styles 13 to 26 hold no text; DrawFigure skips its text step for them.
bool StyleCanHoldText(int style)
{
    return style <= 12 || style > 26;
}
bool StyleHasOutline(int style)
{
    switch (style) {
    case 0:
    case 8:
    case 9:
    case 10:
    case 11:
    case 13:
    case 14:
        return false;
    default:
        return true;
    }
}
bool StyleHasFill(int style)
{
    return (style >= 1 && style <= 14) || (style >= 18 && style <= 26);
}
// The styles with a fill, less 8 to 11, 25 and 26, which are filled with one colour only.
bool StyleHasSecondFillColor(int style)
{
    return (style >= 1 && style <= 7) || style == 12 || style == 13 || style == 14 || (style >= 18 && style <= 24);
}
bool StyleCanRotate(int style)
{
    return style == 7 || style == 8 || style == 12 || style == 13 || style == 14;
}
bool StyleIsMagnifier(int style)
{
    return style >= 13 && style <= 17;
}
bool StyleIsAnimated(int style)
{
    return style == 3 || (style >= 7 && style <= 12);
}

double StyleAspectRatio(int style)
{
    // Indexed by the style number. If GraphicStyleCount grows, a value has to be added here, or
    // the new style gets the ratio 0 that fills the rest of the array.
    static constexpr double ratios[GraphicStyleCount]
        = { 1.0, 2.57, 1.88, 1.71, 1.0, 1.0, 1.0,  2.0, 2.92, 1.56, 1.56, 1.39, 3.33, 1.0,
            2.4, 1.0,  1.0,  1.0,  1.4, 1.4, 0.86, 1.0, 1.0,  1.12, 0.67, 1.27, 4.28 };
    return style >= 0 && style < GraphicStyleCount ? ratios[style] : 1.0;
}

double OrientationAngle(int orientation)
{
    // Degrees clockwise on the screen, indexed by the orientation code. Code 1 is the unturned
    // figure and code 3 a quarter turn. RotatedCornerPoints spells out the same turns case by
    // case, so the two must change together.
    static constexpr double angles[8] = { 180, 0, 270, 90, 315, 45, 225, 135 };
    return orientation >= 0 && orientation < 8 ? angles[orientation] : 0.0;
}

// Corners of the rectangle after its turn about (x, y): p0 is that fixed corner, p1 the far end of
// the top edge, p2 the far end of the left edge and p3 the corner opposite. An orientation outside
// 0 to 7 writes nothing.
void RotatedCornerPoints(int x, int y, int w, int h, int orientation, POINT* p0, POINT* p1, POINT* p2, POINT* p3)
{
    // Horizontal and vertical share of an edge turned by 45 degrees, the length divided by the
    // root of 2: a width of 100 gives 70. Squaring in double keeps large sizes from overflowing an
    // int.
    const int d = Trunc(std::sqrt(w * static_cast<double>(w) / 2.0));
    const int e = Trunc(std::sqrt(h * static_cast<double>(h) / 2.0));
    POINT a { x, y }, b {}, c {}, o {};
    switch (orientation) {
    case 1:
        b = { x + w, y };
        c = { x, y + h };
        o = { x + w, y + h };
        break;
    case 0:
        b = { x - w, y };
        c = { x, y - h };
        o = { x - w, y - h };
        break;
    case 3:
        b = { x, y + w };
        c = { x - h, y };
        o = { x - h, y + w };
        break;
    case 2:
        b = { x, y - w };
        c = { x + h, y };
        o = { x + h, y - w };
        break;
    case 4:
        // On the slanted cases the opposite corner is built from b, so that the truncated steps
        // add up and the corners stay a parallelogram.
        b = { x + d, y - d };
        c = { x + e, y + e };
        o = { b.x + e, b.y + e };
        break;
    case 5:
        b = { x + d, y + d };
        c = { x - e, y + e };
        o = { b.x - e, b.y + e };
        break;
    case 6:
        b = { x - d, y - d };
        c = { x + e, y - e };
        o = { b.x + e, b.y - e };
        break;
    case 7:
        b = { x - d, y + d };
        c = { x - e, y - e };
        o = { b.x - e, b.y - e };
        break;
    default:
        return;
    }
    // Any of the outputs may be null when the caller has no use for it.
    if (p0)
        *p0 = a;
    if (p1)
        *p1 = b;
    if (p2)
        *p2 = c;
    if (p3)
        *p3 = o;
}

// Picks the side beyond which the tip reaches furthest. For a body of 200 x 100 at 0, 0 and a tip
// at (150, 130), dx is 50 and dy 80: 50 short of the right edge but 30 below the bottom, so bottom
// it is. A tie goes to top or bottom, and a tip in the centre of this body gives bottom.
int PointerSideOf(int x, int y, int w, int h, POINT tip)
{
    const int dx = tip.x - x - w / 2;
    const int dy = tip.y - y - h / 2;
    if (std::abs(dy) - h / 2 < std::abs(dx) - w / 2)
        return dx >= 0 ? PointerSideRight : PointerSideLeft;
    return dy < 0 ? PointerSideTop : PointerSideBottom;
}

// `c` is the diameter of the corner arcs, not their radius. GDI+ joins consecutive arcs of a
// figure with straight lines, which gives the four edges.
void AddRoundedRectangle(GraphicsPath& path, REAL x, REAL y, REAL w, REAL h, REAL c)
{
    path.StartFigure();
    path.AddArc(x, y, c, c, 180, 90);
    path.AddArc(x + w - c, y, c, c, 270, 90);
    path.AddArc(x + w - c, y + h - c, c, c, 0, 90);
    path.AddArc(x, y + h - c, c, c, 90, 90);
    path.CloseFigure();
}

// Tells whether the figure still changes at this frame. With 30 frames the limit is 21.7, so
// frames 0 to 21 count, and 21 is the one where AnimationProgress reaches 1. In a loop frame 35
// counts as frame 5.
bool AnimationRunsAt(long n, bool loop, long frame)
{
    if (n <= 1)
        return false;
    const long f = loop ? frame % n : frame;
    return f <= (n + 1) * 0.7;
}

CCalloutFigure::CCalloutFigure() = default;
CCalloutFigure::~CCalloutFigure() = default;

// The style alone is not enough: with a frame count of 0 or 1 nothing grows, in line with
// AnimationProgress, which then returns 1.
BOOL CCalloutFigure::IsGrowingAnimation() const
{
    const int s = m_graphicStyle;
    return (s == 3 || s == 9 || s == 10 || s == 11) && m_lAnimationFrameCount > 1;
}

// Share of the animation that is done, from 0 to 1. Growth takes 70 percent of the frames and the
// rest shows the finished figure: with 30 frames, frame 7 gives 7 / 21, a third, and frames from
// 21 on give 1. Fewer than two frames mean a finished figure.
double CCalloutFigure::AnimationProgress(long frame) const
{
    const long n = m_lAnimationFrameCount;
    if (n < 2)
        return 1.0;
    long f = m_bLoopAnimation ? frame % n : frame;
    // A negative frame, also one left by the remainder above, counts as the start.
    if (f < 0)
        f = 0;
    return std::min(1.0, f / (n * 0.7));
}

// Makes m_font from the name, size and switches. PaintText draws with m_font alone, so a change to
// any of these shows only after this has run again.
void CCalloutFigure::RebuildFont()
{
    // One unit for each byte of the name and one for the terminator is enough, as the conversion
    // does not yield more units than bytes.
    std::u16string family(m_fontName.size() + 1, u'\0');
    const int units = MultiByteToWideChar(CP_ACP, 0, m_fontName.c_str(), -1, reinterpret_cast<LPWSTR>(family.data()),
                                          static_cast<int>(family.size()));
    // The length -1 makes the conversion count the terminator, which is taken off here. A failed
    // conversion returns 0 and leaves an empty name.
    family.resize(units > 0 ? units - 1 : 0);
    INT style = FontStyleRegular;
    if (m_bBold)
        style |= FontStyleBold;
    if (m_bItalic)
        style |= FontStyleItalic;
    if (m_bUnderline)
        style |= FontStyleUnderline;
    // UnitPixel makes the size independent of the resolution of the surface.
    m_font = std::make_unique<Font>(reinterpret_cast<const WCHAR*>(family.c_str()), static_cast<REAL>(m_iFontSize),
                                    style, UnitPixel);
}

// Centres the text in `layout` both ways and ends it with an ellipsis where it does not fit.
// Without a surface, a text or a font it draws nothing.
void CCalloutFigure::PaintText(Graphics* g, const RectF& layout, int alpha) const
{
    if (!g || m_textString.empty() || !m_font)
        return;
    std::u16string text(m_textString.size() + 1, u'\0');
    const int units = MultiByteToWideChar(CP_ACP, 0, m_textString.c_str(), -1, reinterpret_cast<LPWSTR>(text.data()),
                                          static_cast<int>(text.size()));
    // The count includes the terminator, so 1 means an empty text and 0 a failed conversion.
    if (units <= 1)
        return;
    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetLineAlignment(StringAlignmentCenter);
    format.SetTrimming(StringTrimmingEllipsisCharacter);
    SolidBrush brush(ArgbOf(m_fontColor, alpha));
    g->DrawString(reinterpret_cast<const WCHAR*>(text.c_str()), units - 1, m_font.get(), layout, &format, &brush);
}

// Finds where the pointer leaves the body: two points on the given edge, m_iPointerBaseWidth
// apart. They come in clockwise order round the body, since DrawRoundedBox inserts them while it
// walks its outline that way. False means that there is no such side.
bool CCalloutFigure::PointerBasePoints(int side, int x, int y, int w, int h, POINT tip, POINT* base1,
                                       POINT* base2) const
{
    if (side < 0 || side > 3)
        return false;
    const bool horizontal = side == PointerSideTop || side == PointerSideBottom;
    // Top and bottom edges are handled along x, left and right along y; lo, hi and t are the ends
    // of the edge and the tip on that axis.
    const int lo = horizontal ? x : y;
    const int hi = horizontal ? x + w : y + h;
    const int t = horizontal ? tip.x : tip.y;
    // `g` is how close to an end of the edge the middle of the base may come while the base still
    // clears the corner.
    const int c = m_iCornerRadius, b = m_iPointerBaseWidth, g = (c + b) / 2;
    int first = 0;
    switch (m_pointerStyle) {
    case PointerStyleStraight:
        // On an edge from 0 to 200 with corner 20 and base 30, `g` is 25. A tip at 10 puts the
        // base at 10 to 40, a tip at 100 centres it at 85 to 115, and a tip at 190 puts it at 160
        // to 190.
        if (lo + g >= t)
            first = lo + c / 2;
        else if (t < hi - g)
            first = t - b / 2;
        else
            first = hi - c / 2 - b;
        break;
    case PointerStyleCurved: {
        // How far the tip lies beyond the edge. A curved pointer shifts its base by that much
        // toward the middle, so a longer pointer gets a wider sweep.
        int m = 0;
        switch (side) {
        case PointerSideTop:
            m = y - tip.y;
            break;
        case PointerSideBottom:
            m = tip.y - (y + h);
            break;
        case PointerSideLeft:
            m = x - tip.x;
            break;
        default:
            m = tip.x - (x + w);
            break;
        }
        // On the same edge from 0 to 200, a tip at 60 that lies 40 outside moves the middle of the
        // base to 100, so the base runs from 85 to 115. A tip in the far half moves it the other
        // way.
        if (lo + g >= t + m)
            first = lo + c / 2;
        else if (t - m < hi - g)
            first = (t < lo + (hi - lo) / 2 ? t + m : t - m) - b / 2;
        else
            first = hi - c / 2 - b;
        break;
    }
    default:
        // Bubbles leave from no edge.
        if (base1)
            *base1 = { 0, 0 };
        if (base2)
            *base2 = { 0, 0 };
        return true;
    }
    // Both styles keep half a corner diameter from the corners; where the
    // edge is too short for that on both sides, the first end wins.
    if (first + b > hi - c / 2)
        first = hi - c / 2 - b;
    // With an edge of 40, corner 20 and base 30 the limit above gives 0, and this one raises it to
    // 10.
    if (first < lo + c / 2)
        first = lo + c / 2;
    const int second = first + b;
    POINT a {}, z {};
    // On bottom and left edges the larger coordinate comes first, because a clockwise walk runs
    // along them backwards.
    switch (side) {
    case PointerSideTop:
        a = { first, y };
        z = { second, y };
        break;
    case PointerSideRight:
        a = { x + w, first };
        z = { x + w, second };
        break;
    case PointerSideBottom:
        a = { second, y + h };
        z = { first, y + h };
        break;
    default:
        a = { x, second };
        z = { x, first };
        break;
    }
    if (base1)
        *base1 = a;
    if (base2)
        *base2 = z;
    return true;
}

// Adds the pointer to the figure that is open in `path`, running from base1 over the tip to base2.
// The styles with a base thus become part of the body's outline, and the caller closes the figure.
// Returns 0 only without a path.
int CCalloutFigure::AddPointer(int side, POINT base1, POINT tip, POINT base2, GraphicsPath* path, int x, int y, int w,
                               int h, long frame)
{
    if (!path)
        return 0;
    switch (m_pointerStyle) {
    case PointerStyleStraight:
        path->AddLine(ToF(base1), ToF(tip));
        path->AddLine(ToF(tip), ToF(base2));
        break;
    case PointerStyleCurved: {
        // The curve leaves the edge at right angles and bends toward the
        // tip; left and right edges use the construction with x and y
        // exchanged.
        const bool across = side == PointerSideLeft || side == PointerSideRight;
        // Control points of one side of the pointer, `near` beside the base and `far` beside the
        // tip. For a top edge with the base at (100, 50) and the tip at (160, -10) they are (100,
        // 30) and (124, 2): the curve leaves straight up and then leans over to the tip.
        auto controls = [&](POINT base, POINT& near, POINT& far) {
            if (!across) {
                near = { base.x, base.y - (base.y - tip.y) / 3 };
                far = { tip.x - (3 * tip.x - 3 * base.x) / 5, tip.y + (base.y - tip.y) / 5 };
            } else {
                near = { base.x - (base.x - tip.x) / 3, base.y };
                far = { tip.x + (base.x - tip.x) / 5, tip.y - (3 * tip.y - 3 * base.y) / 5 };
            }
        };
        POINT n1, f1, n2, f2;
        controls(base1, n1, f1);
        controls(base2, n2, f2);
        path->AddBezier(ToF(base1), ToF(n1), ToF(f1), ToF(tip));
        // The second curve runs back from the tip, so its control points are passed in reverse.
        path->AddBezier(ToF(tip), ToF(f2), ToF(n2), ToF(base2));
        break;
    }
    default: {
        // A trail of shrinking circles from the edge of the body toward the
        // tip. The first circle sits just outside the body on the line from
        // its centre to the tip; with an animation the circle nearest the tip
        // shows first and the others follow toward the body, so that the
        // trail has grown when the figure itself appears.
        const double cx = x + w / 2.0, cy = y + h / 2.0;
        const double dx = tip.x - cx, dy = tip.y - cy;
        const double length = std::hypot(dx, dy);
        // A tip on the centre gives no direction to divide by, and without a width the circles
        // would have no size.
        if (length < 1.0 || w <= 0)
            break;
        const double ux = dx / length, uy = dy / length;
        // Distance from the centre to the rectangle's edge along the line.
        const double tx = ux != 0 ? (w / 2.0) / std::abs(ux) : 1e9;
        const double ty = uy != 0 ? (h / 2.0) / std::abs(uy) : 1e9;
        double diameter = w / 7.0;
        // The centre lies 0.6 diameters past the edge and the radius is 0.5, so a tenth of a
        // diameter stays free in between.
        double along = std::min(tx, ty) + diameter * 0.6;
        struct Circle {
            double along, diameter;
        };
        std::vector<Circle> circles;
        // Ends at the tip, or after 64 circles when the tip is very far away. For a width of 140
        // the diameters run 20, 16, 12.8, 10.24 and 8.19 and then stay, as they shrink only while
        // above a fourteenth of the width.
        while (along <= length && circles.size() < 64) {
            circles.push_back({ along, diameter });
            const double next = diameter > w / 14.0 ? diameter * 0.8 : diameter;
            along += 1.2 * diameter;
            diameter = next;
        }
        const double p = AnimationProgress(frame);
        const size_t count = circles.size();
        for (size_t i = 0; i < count; ++i) {
            // With four circles the one nearest the tip shows from progress 0, the next from 0.25
            // and the one beside the body from 0.75.
            if (m_lAnimationFrameCount >= 2 && p < static_cast<double>(count - 1 - i) / count)
                continue;
            const double r = circles[i].diameter / 2.0;
            path->AddEllipse(RectF(static_cast<REAL>(cx + ux * circles[i].along - r),
                                   static_cast<REAL>(cy + uy * circles[i].along - r), static_cast<REAL>(2 * r),
                                   static_cast<REAL>(2 * r)));
        }
        break;
    }
    }
    return 1;
}

// Makes the pointer a figure of its own, for bodies that cannot take it into their outline.
// Closing the figure draws the line from base2 back to base1; the circles of a trail are closed
// already, so they need neither start nor close.
bool CCalloutFigure::BuildPointerFigure(GraphicsPath* path, int x, int y, int w, int h, POINT tip, long frame)
{
    const int side = PointerSideOf(x, y, w, h, tip);
    POINT base1, base2;
    if (!path || !PointerBasePoints(side, x, y, w, h, tip, &base1, &base2))
        return false;
    const bool bubbles = m_pointerStyle != PointerStyleStraight && m_pointerStyle != PointerStyleCurved;
    if (!bubbles)
        path->StartFigure();
    AddPointer(side, base1, tip, base2, path, x, y, w, h, frame);
    if (!bubbles)
        path->CloseFigure();
    return true;
}

// What one call of DrawFigure paints with: the surface (or none), the output
// path (or none), the colours at the call's alpha and the turn of rotatable
// styles.
struct CCalloutFigure::Paint {
    Graphics* g;
    GraphicsPath* out;
    int alpha;
    // Falls to 0 when the fill is switched off, while outlines keep `alpha`.
    int fillAlpha;
    Pen pen;
    Matrix turn;
    bool rotate;

    // Turns, fills, outlines and hands on one figure.
    void Emit(GraphicsPath& path, const Brush* brush, const Pen* outline)
    {
        // The path is turned in place, so a path must be emitted only once: a second call would
        // turn it again.
        if (rotate)
            path.Transform(&turn);
        // The fill comes before the outline, which would otherwise lose its inner half under the
        // fill.
        if (g && brush)
            g->FillPath(brush, &path);
        if (g && outline)
            g->DrawPath(outline, &path);
        // The output path receives the turned figure, with or without a surface to paint on.
        if (out)
            out->AddPath(&path, FALSE);
    }
    Color Fill(COLORREF c) const { return ArgbOf(c, fillAlpha); }
};

// Fills a callout in bands cut out by clipping: fill colour 1 over the upper three quarters, the
// blend to colour 2 over the last quarter, and plain colour 2 on a pointer below the body. It only
// paints; the callers then pass the same body to Emit without a brush, for the outline and the
// output path.
void CCalloutFigure::FillCallout(Paint& paint, const GraphicsPath& body, int x, int y, int w, int h, POINT tip)
{
    if (!paint.g)
        return;
    Graphics* g = paint.g;
    // For y 100 and h 80 the blend starts at 160 and the body ends at 180.
    const REAL split = static_cast<REAL>(y + 3 * h / 4);
    const GraphicsState saved = g->Save();
    // The rectangle starts at -10000 and is split + 10000 high, so it ends exactly at the split.
    g->IntersectClip(RectF(-10000, -10000, 40000, split + 10000));
    SolidBrush top(paint.Fill(m_fillClr1));
    g->FillPath(&top, &body);
    g->Restore(saved);

    const GraphicsState lower = g->Save();
    g->IntersectClip(RectF(-10000, split, 40000, 40000));
    // The blend reaches one pixel past the band at both ends, because the brush repeats outside
    // its two points and the first colour would show as a line at the lower edge.
    LinearGradientBrush gradient(PointF(static_cast<REAL>(x), split - 1),
                                 PointF(static_cast<REAL>(x), static_cast<REAL>(y + h + 1)), paint.Fill(m_fillClr1),
                                 paint.Fill(m_fillClr2));
    g->FillPath(&gradient, &body);
    g->Restore(lower);

    // Below its end point the blend would begin again with colour 1, so the hanging part of the
    // pointer is painted over in colour 2.
    if (m_bHasPointer && tip.y > y + h) {
        const GraphicsState below = g->Save();
        g->IntersectClip(RectF(-10000, static_cast<REAL>(y + h), 40000, 40000));
        SolidBrush second(paint.Fill(m_fillClr2));
        g->FillPath(&second, &body);
        g->Restore(below);
    }
}

// Draws one frame of the figure on `g`, adds its outline to `out`, or does both; 0 is returned
// when neither is given. `tip` counts only for styles that draw a pointer.
int CCalloutFigure::DrawFigure(Graphics* g, int x, int y, int w, int h, POINT tip, int alpha, long frame,
                               GraphicsPath* out)
{
    if (!g && !out)
        return 0;
    Paint paint { g,
                  out,
                  alpha,
                  m_bMakeFillTransparent ? 0 : alpha,
                  Pen(ArgbOf(m_outlineClr, alpha), static_cast<REAL>(m_lOutlinePenWidth)),
                  Matrix(),
                  CanRotate() != FALSE };
    // Round joins keep wide outlines from shooting out in spikes at sharp tips.
    paint.pen.SetLineJoin(LineJoinRound);
    // The turn is about the corner (x, y), not about the centre; RotatedCornerPoints uses the same
    // fixed point, so text and figure stay together.
    if (paint.rotate)
        paint.turn.RotateAt(static_cast<REAL>(OrientationAngle(m_orientation)),
                            PointF(static_cast<REAL>(x), static_cast<REAL>(y)));
    const double p = AnimationProgress(frame);

    switch (m_graphicStyle) {
    // A label has no figure to paint, but its rectangle still goes to the output path so that the
    // area it takes is known.
    case GraphicStyleTextOnly:
        if (out)
            out->AddRectangle(Rect(x, y, w, h));
        break;
    case GraphicStyleRoundedBox:
        DrawRoundedBox(paint, x, y, w, h, tip, frame);
        break;
    case GraphicStyleOval:
        DrawOval(paint, x, y, w, h, tip, frame);
        break;
    case GraphicStyleCloud:
        DrawCloud(paint, x, y, w, h, tip, frame);
        break;
    case GraphicStyleNote:
    case GraphicStyleNoteBlackPin:
    case GraphicStyleNoteBluePin:
        // The pointer comes first, so that the page hides the place where it joins.
        DrawSeparatePointer(paint, x, y, w, h, tip, frame);
        DrawNote(paint, x, y, w, h);
        break;
    case GraphicStyleGrowingArrow:
        DrawGrowingArrow(paint, x, y, w, h, p);
        break;
    case GraphicStyleChevron:
        DrawChevron(paint, x, y, w, h, p);
        break;
    case GraphicStyleMarkerCircle:
    case GraphicStyleMarkerLoop:
        DrawMarker(paint, x, y, w, h, p, frame);
        break;
    case GraphicStyleMarkerFrame:
        DrawMarkerFrame(paint, x, y, w, h, p, frame);
        break;
    case GraphicStylePointingHand:
        DrawHand(paint, x, y, w, h, p);
        break;
    case GraphicStyleMagnifyingGlass:
    case GraphicStyleLensWithHandle:
    case GraphicStyleRoundMagnifier:
    case GraphicStyleSquareMagnifier:
    case GraphicStyleRoundedMagnifier:
        DrawMagnifier(paint, x, y, w, h);
        break;
    default:
        if (m_graphicStyle >= GraphicStyleArrowRight && m_graphicStyle <= GraphicStyleLetters) {
            DrawSeparatePointer(paint, x, y, w, h, tip, frame);
            DrawShape(paint, x, y, w, h);
        }
        break;
    }

    // Text comes last and lies on top of the figure. It is not turned itself: for a turned figure
    // it is centred upright in the box round the four turned corners.
    if (g && StyleCanHoldText(m_graphicStyle)) {
        RectF layout(static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h));
        if (paint.rotate) {
            POINT c[4];
            RotatedCornerPoints(x, y, w, h, m_orientation, &c[0], &c[1], &c[2], &c[3]);
            // For a box of 80 x 40 at (100, 100) with orientation 3 the corners span 60 to 100
            // across and 100 to 180 down, which gives a layout 40 wide and 80 high.
            LONG l = c[0].x, t = c[0].y, r = c[0].x, b = c[0].y;
            for (const POINT& q : c) {
                l = std::min(l, q.x);
                t = std::min(t, q.y);
                r = std::max(r, q.x);
                b = std::max(b, q.y);
            }
            // Width and height taken apart in floating point: corners of a
            // damaged file's far-out callout are further apart than a LONG holds.
            layout = RectF(static_cast<REAL>(l), static_cast<REAL>(t), static_cast<REAL>(double(r) - double(l)),
                           static_cast<REAL>(double(b) - double(t)));
        }
        PaintText(g, layout, alpha);
    }
    return 1;
}

// The pointer of a figure that has no edge of its own to insert it into
// (notes and shapes): its own closed figure, painted under the body.
void CCalloutFigure::DrawSeparatePointer(Paint& paint, int x, int y, int w, int h, POINT tip, long frame)
{
    if (!m_bHasPointer)
        return;
    GraphicsPath pointer;
    if (!BuildPointerFigure(&pointer, x, y, w, h, tip, frame))
        return;
    // Painted in plain fill colour 1, without the bands of FillCallout.
    SolidBrush fill(paint.Fill(m_fillClr1));
    paint.Emit(pointer, &fill, HasOutline() ? &paint.pen : nullptr);
}

// Builds box and pointer as one outline, walked clockwise from the upper left corner. The pointer
// is inserted after the corner that begins its edge, so no line separates it from the box.
void CCalloutFigure::DrawRoundedBox(Paint& paint, int x, int y, int w, int h, POINT tip, long frame)
{
    const int c = m_iCornerRadius;
    int side = m_bHasPointer ? PointerSideOf(x, y, w, h, tip) : PointerSideNone;
    POINT base1 {}, base2 {};
    const bool bubbles = m_pointerStyle != PointerStyleStraight && m_pointerStyle != PointerStyleCurved;
    // A bubble trail breaks no edge: the side is cleared, the four edges stay whole, and the
    // circles are added once the box is closed.
    if (side != PointerSideNone && (bubbles || !PointerBasePoints(side, x, y, w, h, tip, &base1, &base2)))
        side = PointerSideNone;
    GraphicsPath body;
    auto edgePointer = [&](int edge) {
        // Called after every corner, but only the edge that carries the pointer adds anything.
        if (side != edge)
            return;
        body.AddLine(ToF(base1), ToF(base1));
        AddPointer(side, base1, tip, base2, &body, x, y, w, h, frame);
    };
    // These calls must stay in clockwise order, since PointerBasePoints returns its two points in
    // that direction.
    body.AddArc(x, y, c, c, 180, 90);
    edgePointer(PointerSideTop);
    body.AddArc(x + w - c, y, c, c, 270, 90);
    edgePointer(PointerSideRight);
    body.AddArc(x + w - c, y + h - c, c, c, 0, 90);
    edgePointer(PointerSideBottom);
    body.AddArc(x, y + h - c, c, c, 90, 90);
    edgePointer(PointerSideLeft);
    body.CloseFigure();
    if (m_bHasPointer && bubbles)
        AddPointer(PointerSideOf(x, y, w, h, tip), base1, tip, base2, &body, x, y, w, h, frame);
    FillCallout(paint, body, x, y, w, h, tip);
    // No brush here, as FillCallout has painted the inside already.
    paint.Emit(body, nullptr, &paint.pen);
}

// With a straight or curved pointer the oval is an arc with a gap toward the tip, and the pointer
// fills the gap. Without a pointer, or with bubbles, the ellipse is whole.
void CCalloutFigure::DrawOval(Paint& paint, int x, int y, int w, int h, POINT tip, long frame)
{
    GraphicsPath body;
    const bool bubbles = m_pointerStyle != PointerStyleStraight && m_pointerStyle != PointerStyleCurved;
    if (!m_bHasPointer || bubbles) {
        body.AddEllipse(x, y, w, h);
        if (m_bHasPointer)
            AddPointer(PointerSideOf(x, y, w, h, tip), {}, tip, {}, &body, x, y, w, h, frame);
    } else {
        const double cx = x + w / 2.0, cy = y + h / 2.0;
        const double run = tip.x - cx;
        // A tip straight above or below the centre has no finite slope; the large value gives an
        // angle very close to 90 degrees up or down.
        const double slope = run != 0 ? (tip.y - cy) / run : (tip.y < cy ? -9999.0 : 9999.0);
        double theta = std::atan(slope) * 180.0 / kPi;
        // The arc tangent covers only the right half, from -90 to 90 degrees, so tips on the left
        // are turned by half a circle.
        if (tip.x < cx)
            theta += 180.0;
        const double a = w / 2.0, b = h / 2.0, t = theta * kPi / 180.0;
        // Distance from the centre to the ellipse in the direction of the tip. For a 200 x 100
        // oval with the tip to the right, a is 100, b is 50 and r comes out as 100.
        const double denominator = std::hypot(b * std::cos(t), a * std::sin(t));
        const double r = denominator > 0 ? a * b / denominator : 1.0;
        // Angle that the pointer base takes at that distance; 60 is close to the 57.3 degrees of a
        // radian. A base of 20 at r 100 opens 12 degrees, and the cap leaves at least half of the
        // oval.
        const double gap = std::min(180.0, m_iPointerBaseWidth * 60.0 / std::max(r, 1.0));
        // A gap of 12 degrees toward the right makes the arc start at 6 and sweep 348, which ends
        // it at 354.
        body.AddArc(static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h),
                    static_cast<REAL>(theta + gap / 2), static_cast<REAL>(360 - gap));
        PointF end, start = body.Points().front();
        body.GetLastPoint(&end);
        // The pointer starts where the arc ended and returns to where it began, so the outline
        // runs on without a jump.
        const POINT base1 { Trunc(end.X), Trunc(end.Y) }, base2 { Trunc(start.X), Trunc(start.Y) };
        AddPointer(PointerSideOf(x, y, w, h, tip), base1, tip, base2, &body, x, y, w, h, frame);
        body.CloseFigure();
    }
    FillCallout(paint, body, x, y, w, h, tip);
    paint.Emit(body, nullptr, &paint.pen);
}

// While the animation runs the body stays empty and only the bubbles show; the cloud appears when
// the progress reaches 1.
void CCalloutFigure::DrawCloud(Paint& paint, int x, int y, int w, int h, POINT tip, long frame)
{
    GraphicsPath body;
    if (m_lAnimationFrameCount < 2 || AnimationProgress(frame) >= 1.0) {
        // A row holds the width and height of an arc as fractions of the rectangle, then its start
        // angle and sweep in degrees.
        static constexpr double arcs[9][4]
            = { { 0.27, 0.44, -190, 140 }, { 0.30, 0.33, -175, 155 }, { 0.30, 0.33, -135, 140 },
                { 0.28, 0.36, -80, 115 },  { 0.23, 0.36, -35, 150 },  { 0.25, 0.30, -5, 150 },
                { 0.25, 0.20, 5, 180 },    { 0.25, 0.32, 50, 140 },   { 0.25, 0.40, 100, 145 } };
        GraphicsPath cloud;
        PointF end(0, 0);
        for (const auto& arc : arcs) {
            // Each arc is moved so that it starts where the previous one ended.
            GraphicsPath piece;
            const REAL aw = static_cast<REAL>(arc[0] * std::max(w, 1)), ah = static_cast<REAL>(arc[1] * std::max(h, 1));
            piece.AddArc(0.0f, 0.0f, aw, ah, static_cast<REAL>(arc[2]), static_cast<REAL>(arc[3]));
            // The arc is first built at the origin just to learn where it starts; the difference
            // to the last end point then places the real one.
            const PointF first = piece.Points().front();
            cloud.AddArc(end.X - first.X, end.Y - first.Y, aw, ah, static_cast<REAL>(arc[2]),
                         static_cast<REAL>(arc[3]));
            cloud.GetLastPoint(&end);
        }
        cloud.CloseFigure();
        RectF bounds;
        cloud.GetBounds(&bounds);
        if (bounds.Width > 0 && bounds.Height > 0) {
            // The chained arcs lie at an arbitrary place and size. New steps are put in front of
            // the matrix, so they act on the points from the last to the first: bounds to the
            // origin, scaling to w x h, then the move to (x, y). The test above keeps the scaling
            // from dividing by zero.
            Matrix fit;
            fit.Translate(static_cast<REAL>(x), static_cast<REAL>(y));
            fit.Scale(static_cast<REAL>(w) / bounds.Width, static_cast<REAL>(h) / bounds.Height);
            fit.Translate(-bounds.X, -bounds.Y);
            cloud.Transform(&fit);
        }
        body.AddPath(&cloud, FALSE);
    }
    // Margin round the rectangle in which a tip still counts as inside: 10 pixels for a width of
    // 140.
    const int grow = w / 14;
    const bool farTip = tip.x < x - grow || tip.x > x + w + grow || tip.y < y - grow || tip.y > y + h + grow;
    if (m_bHasPointer && farTip) {
        // A thought cloud: a far pointer is always a trail of bubbles,
        // whatever pointer style is stored.
        const int stored = m_pointerStyle;
        // AddPointer reads the style from the member, so it is switched for this one call and put
        // back right after it.
        m_pointerStyle = PointerStyleBubbles;
        GraphicsPath trail;
        AddPointer(PointerSideOf(x, y, w, h, tip), {}, tip, {}, &trail, x, y, w, h, frame);
        m_pointerStyle = stored;
        SolidBrush fill(paint.Fill(m_fillClr1));
        paint.Emit(trail, &fill, &paint.pen);
    }
    // A tip inside the grown rectangle is hidden by the cloud: no pointer.
    if (body.GetPointCount() == 0)
        return;
    FillCallout(paint, body, x, y, w, h, tip);
    paint.Emit(body, nullptr, &paint.pen);
}

// Draws the page with its upper right corner cut off by 18 pixels, then the folded corner in fill
// colour 2 over it and, for the two pin styles, a pin at the middle of the top edge.
void CCalloutFigure::DrawNote(Paint& paint, int x, int y, int w, int h)
{
    const Point sheet[5] = { { x, y }, { x + w - 18, y }, { x + w, y + 18 }, { x + w, y + h }, { x, y + h } };
    GraphicsPath page;
    page.AddPolygon(sheet, 5);
    // The blend runs diagonally, from the upper right corner to the lower left.
    LinearGradientBrush gradient(Point(x + w, y - 1), Point(x, y + h + 1), paint.Fill(m_fillClr1),
                                 paint.Fill(m_fillClr2));
    paint.Emit(page, &gradient, &paint.pen);

    const Point fold[3] = { { x + w - 18, y }, { x + w, y + 18 }, { x + w - 18, y + 18 } };
    GraphicsPath corner;
    corner.AddPolygon(fold, 3);
    SolidBrush second(paint.Fill(m_fillClr2));
    paint.Emit(corner, &second, &paint.pen);

    if (m_graphicStyle == GraphicStyleNote)
        return;
    const bool blue = m_graphicStyle == GraphicStyleNoteBluePin;
    // The pin has fixed colours and uses the full alpha instead of fillAlpha, so it stays visible
    // when the fill is switched off.
    const Color head = blue ? Color(static_cast<BYTE>(paint.alpha), 181, 226, 247)
                            : Color(static_cast<BYTE>(paint.alpha), 255, 255, 255);
    const Color ring
        = blue ? Color(static_cast<BYTE>(paint.alpha), 80, 128, 190) : Color(static_cast<BYTE>(paint.alpha), 0, 0, 0);
    const int m = x + w / 2;
    const Point needle[3] = { { m + 1, y + 10 }, { m - 4, y + 19 }, { m + 3, y + 13 } };
    GraphicsPath needlePath;
    needlePath.AddPolygon(needle, 3);
    SolidBrush black(Color(static_cast<BYTE>(paint.alpha), 0, 0, 0));
    paint.Emit(needlePath, &black, nullptr);

    Pen ringPen(ring, 1.0f);
    GraphicsPath ringPath;
    // The ring is 19 wide and the head, painted over it, is 17 and set 2 further right. Both share
    // the top and right edge, so the ring shows as a rim at the lower left.
    ringPath.AddEllipse(m - 2, y - 5, 19, 19);
    SolidBrush ringBrush(ring);
    paint.Emit(ringPath, &ringBrush, &ringPen);
    GraphicsPath headPath;
    headPath.AddEllipse(m, y - 5, 17, 17);
    SolidBrush headBrush(head);
    paint.Emit(headPath, &headBrush, &ringPen);
}

// The arrow grows to the right from x while its height and its head keep their size; only the
// shaft gets longer with `p`.
void CCalloutFigure::DrawGrowingArrow(Paint& paint, int x, int y, int w, int h, double p)
{
    const double head = 0.28 * h;
    // An arrow shorter than its head would turn the shaft inside out. With w 200 and h 100 the
    // head is 28 long, so progress 0 is raised to 0.19 and the arrow starts 38 long.
    if (w > 0 && w * p < head)
        p = head / w + 0.05;
    const double length = w * p;
    const double neck = x + length - head;
    // Clockwise from the upper end of the shaft, which takes the height from 0.12 to 0.88; the
    // head takes all of it.
    const PointF arrow[7]
        = { PointF(x, y + 0.12f * h),         PointF(neck, y + 0.12f * h), PointF(neck, y),
            PointF(x + length, y + h / 2.0f), PointF(neck, y + h),         PointF(neck, y + 0.88f * h),
            PointF(x, y + 0.88f * h) };
    GraphicsPath path;
    path.AddPolygon(arrow, 7);
    // The end point is kept at least a pixel away from the start, as a gradient needs two
    // different points.
    LinearGradientBrush gradient(PointF(static_cast<REAL>(x), static_cast<REAL>(y)),
                                 PointF(static_cast<REAL>(x + std::max(length, 1.0)), static_cast<REAL>(y)),
                                 paint.Fill(m_fillClr1), paint.Fill(m_fillClr2));
    // Fill colour 1 for the first two thirds of the length, then the blend.
    const Color colors[3] = { paint.Fill(m_fillClr1), paint.Fill(m_fillClr1), paint.Fill(m_fillClr2) };
    const REAL positions[3] = { 0.0f, 2.0f / 3.0f, 1.0f };
    gradient.SetInterpolationColors(colors, positions, 3);
    // Mirrors the colours past the tip, so that the pixels there continue in colour 2 instead of
    // jumping back to colour 1.
    gradient.SetWrapMode(WrapModeTileFlipX);
    paint.Emit(path, &gradient, &paint.pen);
}

// Until the animation is done three faint chevrons slide to the right; after it one solid chevron
// stands at the right edge over a weak shadow.
void CCalloutFigure::DrawChevron(Paint& paint, int x, int y, int w, int h, double p)
{
    auto chevron = [&](double shiftX, double shiftY) {
        // The shape takes 0.3 of the width and 0.9 of the height. Shifted by 0.7 of the width it
        // ends exactly at the right edge, and the shadow, 0.05 lower, still fits in.
        const std::vector<std::pair<double, double>> f
            = { { 0, 0 }, { 0.15, 0.45 }, { 0, 0.9 }, { 0.15, 0.9 }, { 0.3, 0.45 }, { 0.15, 0 } };
        std::vector<PointF> points = Fractions(x, y, w, h, f, false);
        for (PointF& q : points) {
            q.X += static_cast<REAL>(shiftX);
            q.Y += static_cast<REAL>(shiftY);
        }
        GraphicsPath path;
        path.AddPolygon(points.data(), static_cast<INT>(points.size()));
        return path;
    };
    if (p < 1.0) {
        SolidBrush faint(ArgbOf(m_fillClr1, static_cast<int>(paint.fillAlpha * 0.3)));
        // The three start at 0, 0.18 and 0.36 of the width and all reach 0.7 at progress 1. For a
        // width of 100 they stand at 35, 44 and 53 halfway through.
        for (double shift : { 0.7 * w * p, (0.18 + 0.52 * p) * w, (0.36 + 0.34 * p) * w }) {
            GraphicsPath path = chevron(shift, 0);
            paint.Emit(path, &faint, nullptr);
        }
        return;
    }
    SolidBrush shadow(
        Color(static_cast<BYTE>(std::clamp(static_cast<int>(paint.fillAlpha * 0.1), 0, 255)), 100, 100, 100));
    GraphicsPath shade = chevron(0.67 * w, 0.05 * h);
    paint.Emit(shade, &shadow, nullptr);
    SolidBrush solid(paint.Fill(m_fillClr1));
    GraphicsPath path = chevron(0.7 * w, 0);
    paint.Emit(path, &solid, nullptr);
}

// Strokes an ellipse that grows counterclockwise from the top. The loop style stops this stroke at
// three quarters and ends with a second, flatter one. Strokes are painted straight on the surface,
// and the output path gets their widened outlines, the area the ink covers.
void CCalloutFigure::DrawMarker(Paint& paint, int x, int y, int w, int h, double p, long frame)
{
    GraphicsPath stroke;
    Pen pen(paint.Fill(m_fillClr1), 2.0f);
    pen.SetLineJoin(LineJoinRound);
    pen.SetLineCap(LineCapRound, LineCapRound, DashCapRound);
    // Scaling the pen makes its tip wider in one direction than in the other, so the line swells
    // and thins along the curve like a marker's.
    pen.ScaleTransform(2.0f, 3.0f);
    // For the loop style the first stroke is held at 270 degrees from progress 0.75 on, while the
    // second takes over and has swept 88 degrees at the end.
    const double first = m_graphicStyle == GraphicStyleMarkerLoop ? std::min(p, 0.75) : p;
    stroke.AddArc(
        RectF(static_cast<REAL>(x + 2), static_cast<REAL>(y + 5), static_cast<REAL>(w - 4), static_cast<REAL>(h - 10)),
        -90.0f, static_cast<REAL>(-360.0 * first));
    // Widen replaces the line by its outline, so it works on a copy and the bare stroke is left
    // for DrawPath.
    GraphicsPath outline = stroke;
    if (paint.g && p > 0)
        paint.g->DrawPath(&pen, &stroke);
    outline.Widen(&pen, nullptr, 0.25f);
    if (m_graphicStyle == GraphicStyleMarkerLoop && p > 0.75) {
        GraphicsPath loop;
        Pen thin(paint.Fill(m_fillClr1), 2.0f);
        thin.SetLineCap(LineCapRound, LineCapRound, DashCapRound);
        thin.ScaleTransform(2.0f, 1.0f);
        loop.AddArc(RectF(static_cast<REAL>(x + 2), static_cast<REAL>(y + 9), static_cast<REAL>(w - 4),
                          static_cast<REAL>(h - 14)),
                    -1.0f, static_cast<REAL>(-352.0 * (p - 0.75)));
        if (paint.g)
            paint.g->DrawPath(&thin, &loop);
        loop.Widen(&thin, nullptr, 0.25f);
        outline.AddPath(&loop, FALSE);
    }
    if (paint.out && p > 0)
        paint.out->AddPath(&outline, FALSE);
    AddTextArea(paint, x, y, w, h, frame);
}

// The markers leave most of their rectangle bare; while the object has
// text its rectangle counts as covered at the first frame, so that the text
// can be reached and redrawn.
void CCalloutFigure::AddTextArea(Paint& paint, int x, int y, int w, int h, long frame)
{
    if (paint.out && frame == 0 && !m_textString.empty())
        paint.out->AddRectangle(Rect(x, y, w, h));
}

// Four marker strokes along the left, bottom, right and top sides, each
// a tapered band that grows along its side during one quarter of the
// animation. The bands are set 2 to 12 pixels inside the rectangle so that
// they overlap at the corners as a hand-drawn frame does.
void CCalloutFigure::DrawMarkerFrame(Paint& paint, int x, int y, int w, int h, double p, long frame)
{
    struct Band {
        double ax, ay, bx, by;
    };
    const Band bands[4] = {
        { x + 6.0, y + 4.0, x + 4.0, y + h - 2.0 },         // left, downward
        { x + 2.0, y + h - 6.0, x + w - 4.0, y + h - 8.0 }, // bottom, rightward
        { x + w - 6.0, y + h - 4.0, x + w - 8.0, y + 2.0 }, // right, upward
        { x + w - 2.0, y + 6.0, x + 12.0, y + 4.0 },        // top, leftward
    };
    SolidBrush brush(paint.Fill(m_fillClr1));
    GraphicsPath all;
    for (int i = 0; i < 4; ++i) {
        // Each side has its own quarter of the progress: at 0.6 the left and bottom bands are
        // complete, the right one is drawn to 0.4 and the top one has not begun.
        const double q = std::clamp(4.0 * p - i, 0.0, 1.0);
        if (q <= 0)
            continue;
        const Band& band = bands[i];
        const double ex = band.ax + (band.bx - band.ax) * q, ey = band.ay + (band.by - band.ay) * q;
        const double length = std::hypot(ex - band.ax, ey - band.ay);
        // A band this short has no usable direction, and the division below could be by zero.
        if (length < 0.5)
            continue;
        // Unit vector across the band; the corners of the strip are set off from its middle line
        // by this times the half width, 5 pixels wide at the start and 3 at the growing end.
        const double nx = -(ey - band.ay) / length, ny = (ex - band.ax) / length;
        const double start = 2.5, end = 1.5; // half widths: the pen is pressed harder where the stroke begins
        const PointF quad[4]
            = { PointF(band.ax + nx * start, band.ay + ny * start), PointF(ex + nx * end, ey + ny * end),
                PointF(ex - nx * end, ey - ny * end), PointF(band.ax - nx * start, band.ay - ny * start) };
        GraphicsPath path;
        path.AddPolygon(quad, 4);
        if (paint.g)
            paint.g->FillPath(&brush, &path);
        all.AddPath(&path, FALSE);
    }
    if (paint.out)
        paint.out->AddPath(&all, FALSE);
    AddTextArea(paint, x, y, w, h, frame);
}

// A hand pointing right, in a box of two thirds of the width that slides
// right by p·w/3: a palm, three folded fingers below the pointing finger and
// a thumb, each a rounded part filled with the blend of the two fill colours
// and outlined, drawn back to front so that the outlines separate the
// fingers.
void CCalloutFigure::DrawHand(Paint& paint, int x, int y, int w, int h, double p)
{
    const double bw = 2.0 * w / 3.0;
    const double bx = x + p * w / 3.0;
    // Turns fractions of the hand's own box into pixels; it starts from `bx`, so all parts slide
    // together as `p` grows.
    auto box = [&](double fx, double fy, double fw, double fh) {
        return RectF(static_cast<REAL>(bx + fx * bw), static_cast<REAL>(y + fy * h), static_cast<REAL>(fw * bw),
                     static_cast<REAL>(fh * h));
    };
    LinearGradientBrush gradient(PointF(static_cast<REAL>(bx), static_cast<REAL>(y - 1)),
                                 PointF(static_cast<REAL>(bx), static_cast<REAL>(y + h + 1)), paint.Fill(m_fillClr1),
                                 paint.Fill(m_fillClr2));
    auto rounded = [&](const RectF& r, double radius) {
        GraphicsPath path;
        // The corner diameter is limited to the shorter side of the part, beyond which the arcs
        // would overlap.
        AddRoundedRectangle(path, r.X, r.Y, r.Width, r.Height,
                            static_cast<REAL>(std::min<double>(radius * 2, std::min(r.Width, r.Height))));
        return path;
    };
    // Cuff, palm, folded fingers (back to front), pointing finger, thumb.
    struct Part {
        double fx, fy, fw, fh, radius;
    };
    // The order is the painting order: each part covers the ones before it, so moving a row
    // changes which finger lies in front.
    const Part parts[] = {
        { 0.00, 0.30, 0.16, 0.62, 0.04 }, { 0.12, 0.22, 0.44, 0.74, 0.16 }, { 0.42, 0.74, 0.16, 0.20, 0.10 },
        { 0.42, 0.56, 0.22, 0.20, 0.10 }, { 0.42, 0.38, 0.26, 0.20, 0.10 }, { 0.40, 0.20, 0.60, 0.19, 0.095 },
        { 0.24, 0.04, 0.22, 0.26, 0.12 },
    };
    for (const Part& part : parts) {
        // Radii are fractions of the shorter side of the hand's box. In a box of 200 x 120 the
        // pointing finger is 22.8 high with a radius of 11.4, which makes its ends full half
        // circles.
        GraphicsPath path
            = rounded(box(part.fx, part.fy, part.fw, part.fh), part.radius * std::min(bw, static_cast<double>(h)));
        paint.Emit(path, &gradient, &paint.pen);
    }
}

// The magnifier frames. 13: a round lens scaled by 1.2 about the anchor,
// its rim shaded white over fill colour 1, with a handle toward the
// opposite corner; 14: a lens of half the width on the left and a handle of
// seven parts (collar, neck and a grip of rounded bands) on the right;
// 15 to 17: only the outline of the lens area.
void CCalloutFigure::DrawMagnifier(Paint& paint, int x, int y, int w, int h)
{
    const REAL fx = static_cast<REAL>(x), fy = static_cast<REAL>(y), fw = static_cast<REAL>(w),
               fh = static_cast<REAL>(h);
    switch (m_graphicStyle) {
    case GraphicStyleMagnifyingGlass: {
        const REAL lw = fw * 0.6f, lh = fh * 0.6f; // half the size, scaled by 1.2
        GraphicsPath handle;
        const PointF along[4] = { PointF(fx + lw * 0.80f, fy + lh * 0.92f), PointF(fx + lw * 0.92f, fy + lh * 0.80f),
                                  PointF(fx + fw * 0.98f, fy + fh * 0.88f), PointF(fx + fw * 0.88f, fy + fh * 0.98f) };
        handle.AddPolygon(along, 4);
        LinearGradientBrush handleBrush(PointF(fx + lw, fy + lh), PointF(fx + fw, fy + fh), paint.Fill(m_fillClr1),
                                        paint.Fill(m_fillClr2));
        paint.Emit(handle, &handleBrush, nullptr);
        // Two ellipses in one path: the alternate fill mode leaves the inner one empty, so only
        // the ring between them is painted and the lens stays clear.
        GraphicsPath rim;
        rim.AddEllipse(RectF(fx - lw * 0.04f, fy - lh * 0.04f, lw * 1.08f, lh * 1.08f));
        rim.AddEllipse(RectF(fx + lw * 0.02f, fy + lh * 0.02f, lw * 0.96f, lh * 0.96f));
        SolidBrush rimBrush(paint.Fill(m_fillClr1));
        paint.Emit(rim, &rimBrush, nullptr);
        GraphicsPath shine;
        shine.AddArc(RectF(fx + lw * 0.1f, fy + lh * 0.1f, lw * 0.8f, lh * 0.8f), 200, 50);
        Pen white(Color(static_cast<BYTE>(paint.fillAlpha), 255, 255, 255), std::max(1.0f, lw * 0.03f));
        white.SetLineCap(LineCapRound, LineCapRound, DashCapRound);
        // The highlight is stroked without Emit, so it has to be turned here, and it stays out of
        // the output path.
        if (paint.rotate)
            shine.Transform(&paint.turn);
        if (paint.g)
            paint.g->DrawPath(&white, &shine);
        break;
    }
    case GraphicStyleLensWithHandle: {
        SolidBrush rimBrush(paint.Fill(m_fillClr1));
        GraphicsPath rim;
        // The same hollow fill with rectangles: from 2 pixels outside the left half to 1 pixel
        // inside it, a frame 3 pixels wide.
        rim.AddRectangle(RectF(fx - 2, fy - 2, fw / 2 + 4, fh + 4));
        rim.AddRectangle(RectF(fx + 1, fy + 1, fw / 2 - 2, fh - 2));
        paint.Emit(rim, &rimBrush, nullptr);
        LinearGradientBrush metal(PointF(fx, fy), PointF(fx, fy + fh), paint.Fill(m_fillClr2), paint.Fill(m_fillClr1));
        // The blend runs from colour 2 to colour 1 at mid-height and back, which makes the handle
        // look round.
        metal.SetBlendTriangularShape(0.5f);
        GraphicsPath collar;
        collar.AddRectangle(RectF(fx + fw * 0.5f, fy + fh * 0.35f, fw * 0.08f, fh * 0.30f));
        paint.Emit(collar, &metal, nullptr);
        GraphicsPath neck;
        neck.AddRectangle(RectF(fx + fw * 0.58f, fy + fh * 0.42f, fw * 0.06f, fh * 0.16f));
        paint.Emit(neck, &metal, nullptr);
        // The bands are 0.11 of the width and follow each other at 0.085, so they overlap; the
        // last one ends at 0.995, just inside the rectangle.
        for (int i = 0; i < 4; ++i) {
            GraphicsPath band;
            band.AddEllipse(RectF(fx + fw * (0.63f + i * 0.085f), fy + fh * 0.30f, fw * 0.11f, fh * 0.40f));
            paint.Emit(band, &metal, nullptr);
        }
        break;
    }
    case GraphicStyleRoundMagnifier: {
        GraphicsPath path;
        path.AddEllipse(x, y, w, h);
        paint.Emit(path, nullptr, &paint.pen);
        break;
    }
    case GraphicStyleSquareMagnifier: {
        GraphicsPath path;
        path.AddRectangle(Rect(x, y, w, h));
        paint.Emit(path, nullptr, &paint.pen);
        break;
    }
    default: {
        GraphicsPath path;
        // The stored corner value is passed as the arc diameter, as DrawRoundedBox does too.
        AddRoundedRectangle(path, fx, fy, fw, fh, static_cast<REAL>(m_iCornerRadius));
        paint.Emit(path, nullptr, &paint.pen);
        break;
    }
    }
}

// Builds one outline from fractions of the rectangle and emits it with the brush that suits the
// style: a blend downward, a blend to the right, or plain fill colour 1.
void CCalloutFigure::DrawShape(Paint& paint, int x, int y, int w, int h)
{
    Pen pen(ArgbOf(m_outlineClr, paint.alpha), static_cast<REAL>(m_lOutlinePenWidth));
    // Only the return arrow, with its curves, gets round joins; the other shapes keep sharp
    // corners.
    pen.SetLineJoin(m_graphicStyle == GraphicStyleReturnArrow ? LineJoinRound : LineJoinMiter);
    // Both blends reach one pixel past the rectangle, so that the repeat of the brush does not
    // show at the edges.
    LinearGradientBrush vertical(Point(x, y - 1), Point(x, y + h + 1), paint.Fill(m_fillClr1), paint.Fill(m_fillClr2));
    LinearGradientBrush horizontal(Point(x - 1, y), Point(x + w + 1, y), paint.Fill(m_fillClr1),
                                   paint.Fill(m_fillClr2));
    SolidBrush solid(paint.Fill(m_fillClr1));
    GraphicsPath path;
    auto at = [&](double fx, double fy) { return Point(Trunc(x + fx * w), Trunc(y + fy * h)); };

    switch (m_graphicStyle) {
    case GraphicStyleArrowRight:
    case GraphicStyleArrowLeft: {
        // The points describe the arrow to the left, with its tip at x and a tail that widens
        // toward the right edge.
        const Point arrow[7] = { Point(x, y + h / 2), at(0.55, 0),    at(0.55, 0.41), Point(x + w, y),
                                 Point(x + w, y + h), at(0.55, 0.59), at(0.55, 1) };
        path.AddPolygon(arrow, 7);
        if (m_graphicStyle == GraphicStyleArrowRight) {
            // The steps act on the points from the last to the first: x to zero, flip, then move
            // to the right edge. With x 10 and w 100 the tip goes from 10 to 110.
            Matrix mirror;
            mirror.Translate(static_cast<REAL>(x + w), 0);
            mirror.Scale(-1, 1);
            mirror.Translate(static_cast<REAL>(-x), 0);
            path.Transform(&mirror);
        }
        paint.Emit(path, &horizontal, &pen);
        break;
    }
    case GraphicStylePlay: {
        const Point play[3] = { Point(x, y + h), Point(x, y), at(1, 0.5) };
        path.AddPolygon(play, 3);
        paint.Emit(path, &vertical, &pen);
        break;
    }
    case GraphicStylePause: {
        // For a width of 90 the bars are 30 wide and start at x and x + 60; both are figures of
        // one path and share its blend.
        const int m = w / 3;
        for (int left : { x, x + w - m }) {
            path.StartFigure();
            path.AddLine(left, y, left + m, y);
            path.AddLine(left + m, y, left + m, y + h);
            path.AddLine(left + m, y + h, left, y + h);
            path.CloseFigure();
        }
        paint.Emit(path, &vertical, &pen);
        break;
    }
    case GraphicStyleStop:
    case GraphicStyleEnvelope: {
        const Point square[4] = { Point(x, y), Point(x + w, y), Point(x + w, y + h), Point(x, y + h) };
        path.AddPolygon(square, 4);
        if (m_graphicStyle == GraphicStyleStop) {
            paint.Emit(path, &vertical, &pen);
            break;
        }
        // Flat caps end the fold lines at the corners instead of letting them stick out of the
        // envelope.
        pen.SetStartCap(LineCapFlat);
        pen.SetEndCap(LineCapFlat);
        paint.Emit(path, &solid, &pen);
        // The flap and the folds are strokes only, outside the output path.
        if (paint.g) {
            const Point flap[3] = { Point(x, y), at(0.5, 0.64), Point(x + w, y) };
            GraphicsPath flapPath;
            flapPath.AddLines(flap, 3);
            paint.g->DrawPath(&pen, &flapPath);
            GraphicsPath left;
            left.AddLine(Point(x, y + h), at(0.42, 0.53));
            paint.g->DrawPath(&pen, &left);
            GraphicsPath right;
            right.AddLine(Point(x + w, y + h), at(0.58, 0.53));
            paint.g->DrawPath(&pen, &right);
        }
        break;
    }
    case GraphicStyleReturnArrow: {
        // The outline is one closed figure, so its pieces must follow each other: the short inner
        // edge, the arrow head, the outer curve up to the top and the inner curve back to the
        // start.
        path.AddLine(static_cast<REAL>(x + 0.54 * w), static_cast<REAL>(y + 0.51 * h), static_cast<REAL>(x + 0.54 * w),
                     static_cast<REAL>(y + 0.36 * h));
        const Point head[3] = { at(0, 0.69), at(0.54, 1), at(0.54, 0.84) };
        path.AddLine(at(0.54, 0.36), head[0]);
        path.AddLine(head[0], head[1]);
        path.AddLine(head[1], head[2]);
        const std::vector<PointF> outer = Fractions(x, y, w, h,
                                                    { { 0.54, 0.84 },
                                                      { 0.82, 0.75 },
                                                      { 0.95, 0.64 },
                                                      { 1.0, 0.49 },
                                                      { 0.97, 0.30 },
                                                      { 0.86, 0.16 },
                                                      { 0.66, 0.06 },
                                                      { 0.47, 0 } },
                                                    false);
        // The curve passes through its points. It begins at the last point of the head and ends
        // where the inner curve starts, so the two meet in the tip of the tail.
        path.AddCurve(outer.data(), static_cast<INT>(outer.size()), 0.55f);
        const std::vector<PointF> inner = Fractions(
            x, y, w, h, { { 0.47, 0 }, { 0.76, 0.26 }, { 0.76, 0.44 }, { 0.64, 0.5 }, { 0.54, 0.51 } }, false);
        path.AddCurve(inner.data(), static_cast<INT>(inner.size()), 0.55f);
        path.CloseFigure();
        paint.Emit(path, &horizontal, &pen);
        break;
    }
    case GraphicStyleBadge: {
        // The sides go straight down to two thirds of the height and from there meet at the bottom
        // centre. With y 0 and h 90 that is 60.
        const int third = Trunc(y + 2.0 * h / 3.0);
        path.AddArc(x, y, 6, 6, -180, 90);
        path.AddLine(x + 3, y, x + w - 3, y);
        path.AddArc(x + w - 6, y, 6, 6, -90, 90);
        path.AddLine(x + w, y + 3, x + w, third);
        path.AddLine(x + w, third, x + w / 2, y + h);
        path.AddLine(x + w / 2, y + h, x, third);
        path.CloseFigure();
        paint.Emit(path, &vertical, &pen);
        break;
    }
    case GraphicStyleLetters: {
        // Outline of one letter in the first third of the rectangle, walked once round; its bottom
        // points lie on the lower edge.
        const std::vector<std::pair<double, double>> letter
            = { { 0.04758, 0 }, { 0, 0 },      { 0.0732, 1 },    { 0.1098, 1 },  { 0.1647, 0.28 },
                { 0.2196, 1 },  { 0.2562, 1 }, { 0.3294, 0 },    { 0.28182, 0 }, { 0.23424, 0.76 },
                { 0.19398, 0 }, { 0.1464, 0 }, { 0.09516, 0.76 } };
        const std::vector<PointF> points = Fractions(x, y, w, h, letter, true);
        GraphicsPath one;
        one.AddPolygon(points.data(), static_cast<INT>(points.size()));
        path.AddPath(&one, FALSE);
        for (double shift : { 0.3333, 0.6666 }) {
            // Copied from the first letter and not from `path`, so that a shift counts from the
            // left edge and the letters stand a third of the width apart.
            GraphicsPath copy = one;
            Matrix move;
            move.Translate(static_cast<REAL>(shift * w), 0);
            copy.Transform(&move);
            path.AddPath(&copy, FALSE);
        }
        paint.Emit(path, &solid, &pen);
        break;
    }
    default:
        break;
    }
}
