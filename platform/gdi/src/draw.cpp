// Lines, shapes and paths: pens through the binary raster operation of the
// DC, brushes for interiors, GDI's pixel rules for bounds.
#include "dc.h"
#include "paint.h"
#include "pixels.h"
#include <win32/base.h>

#include <algorithm>
#include <cmath>

using namespace gdi;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The DC's pen resolved for one target: width in device pixels and colours already turned into
// Paints. The defaults describe no pen at all, so a caller has to test none before using the rest.
// An empty dashes list means an unbroken line.
struct Pen {
    bool none = true;
    int width = 1; // device pixels
    int style = PS_SOLID;
    UINT cap = PS_ENDCAP_ROUND;
    Paint fore, back;
    bool opaqueGaps = false;
    bool insideFrame = false;
    std::vector<int> dashes; // on, off, on, off ... in pixels
};

// A handle that is not a pen, or a PS_NULL pen, returns the default Pen with none still true, and
// stroke and figure take that as no outline.
Pen currentPen(Target& t, DC* dc)
{
    Pen pen;
    auto* p = lookupAs<PenObject>(dc->s.pen, OBJ_PEN);
    if (!p || p->styleKind() == PS_NULL)
        return pen;
    pen.none = false;
    pen.style = p->styleKind();
    // A pen made without the extended form counts as geometric, so its width scales with the DC,
    // while an extended cosmetic pen stays one pixel wide. With a scale of 2.0 a width of 3 gives
    // 6; with 0.25 a width of 1 rounds to 0 and is raised to 1.
    bool geometric = !p->extended || (p->style & PS_TYPE_MASK) == PS_GEOMETRIC;
    // Wider than 2^16 pixels is wider than any surface: such pens are cut.
    pen.width = geometric && p->width > 0 ? (int)std::clamp(std::lround(p->width * deviceScaleX(dc)), 1L, 1L << 16) : 1;
    pen.cap = p->extended ? (p->style & PS_ENDCAP_MASK) : PS_ENDCAP_ROUND;
    pen.insideFrame = pen.style == PS_INSIDEFRAME;
    pen.fore = solidPaint(t, p->dcPen ? dc->s.dcPenColor : p->color);
    pen.back = solidPaint(t, dc->s.bkColor);
    pen.opaqueGaps = dc->s.bkMode == OPAQUE;
    // Entries at even positions are drawn and those at odd positions are gaps. The dash-dot
    // pattern covers 9 pixels, skips 6, covers 3 and skips 6, then repeats after 24.
    switch (pen.style) {
    case PS_DASH:
        pen.dashes = { 18, 6 };
        break;
    case PS_DOT:
        pen.dashes = { 3, 3 };
        break;
    case PS_DASHDOT:
        pen.dashes = { 9, 6, 3, 6 };
        break;
    case PS_DASHDOTDOT:
        pen.dashes = { 9, 3, 3, 3, 3, 3 };
        break;
    case PS_ALTERNATE:
        pen.dashes = { 1, 1 };
        break;
    case PS_USERSTYLE:
        // A zero entry is raised to 1 so that it still takes up one step of the pattern.
        for (DWORD d : p->userStyle)
            pen.dashes.push_back(std::max<int>(1, (int)d));
        break;
    default:
        break;
    }
    // thickSegment knows nothing of dashes, so a wide pen is made solid here. This also keeps
    // figure from choosing its dashed outline for such a pen.
    if (pen.width > 1)
        pen.dashes.clear();
    return pen;
}

// Fills in this code pass the constant 0xF0 instead, so the DC's rop2 setting reaches outlines but
// not interiors.
uint8_t penRop(DC* dc)
{
    return rop2ToRop3(dc->s.rop2);
}

// A one-pixel line from a to b, b excluded; the style position carries on
// from one segment to the next.
void thinLine(Target& t, const Pen& pen, uint8_t rop, POINT a, POINT b, int& styleStep)
{
    // Both ends are in surface coordinates with the target's origin already added, and it is
    // subtracted again at fillSpan. The differences are taken in 64 bits because two 32-bit
    // coordinates can lie further apart than an int holds. The longer side n is the number of
    // pixels; when a equals b it is 0 and nothing is drawn.
    int64_t dx = (int64_t)b.x - a.x, dy = (int64_t)b.y - a.y;
    int64_t n = std::max(std::abs(dx), std::abs(dy));
    int period = 0;
    for (int d : pen.dashes)
        period += d;
    // Only the steps whose pixels can fall inside the clip are walked.
    RECT c = clipBounds(t);
    c = RECT { c.left + t.origin.x, c.top + t.origin.y, c.right + t.origin.x, c.bottom + t.origin.y };
    // lo and hi bound the step index, and each call of within narrows them for one axis. The clip
    // is widened by one pixel because the minor coordinate is rounded. For a line from x = 0 to
    // 100 and a clip of 10 to 20, the bounds become 9 and 21, and steps 9 to 21 are walked.
    double lo = 0, hi = n;
    auto within = [&](int64_t from, int64_t delta, LONG low, LONG high) {
        // The line does not move along this axis, so it is either near the clip for its whole
        // length or not at all. Setting hi to -1 makes last 0, which leaves the loop empty.
        if (delta == 0) {
            if (from < low - 1 || from > high + 1)
                hi = -1;
            return;
        }
        // A negative delta gives t0 greater than t1, hence the min and max below.
        double t0 = (double)(low - 1 - from) * n / delta, t1 = (double)(high + 1 - from) * n / delta;
        lo = std::max(lo, std::min(t0, t1));
        hi = std::min(hi, std::max(t0, t1));
    };
    within(a.x, dx, c.left, c.right);
    within(a.y, dy, c.top, c.bottom);
    int64_t first = (int64_t)std::max(0.0, std::floor(lo)),
            last = (int64_t)std::min<double>((double)n, std::ceil(hi) + 1);
    // The phase advances by the full length n, not by the steps walked, so the dashes do not shift
    // when the clip changes. With a period of 24, a start of 20 and 10 pixels, the next segment
    // starts at 6. A solid pen has period 0, and the max avoids dividing by it.
    int64_t base = styleStep;
    styleStep = (int)((base + n) % std::max(period, 1)); // the dash phase carries on
    for (int64_t i = first; i < last; ++i) {
        int64_t step = base + i;
        int x, y;
        // Exact Bresenham: the minor coordinate is the nearest to the true
        // line, halves rounded away from the start.
        if (std::abs(dx) >= std::abs(dy)) {
            x = (int)(a.x + (dx > 0 ? i : -i));
            // Adding n before dividing by 2n rounds to the nearest integer without floating point.
            // From (0,0) to (4,2), n is 4 and steps 0 to 3 give num 4, 8, 12 and 16, so y is 0, 1,
            // 1, 2. The end pixel (4,2) is not drawn.
            int64_t num = (int64_t)2 * i * std::abs(dy) + n;
            y = a.y + (int)(dy >= 0 ? num / (2 * n) : -(num / (2 * n)));
        } else {
            y = (int)(a.y + (dy > 0 ? i : -i));
            int64_t num = (int64_t)2 * i * std::abs(dx) + n;
            x = a.x + (int)(dx >= 0 ? num / (2 * n) : -(num / (2 * n)));
        }
        const Paint* paint = &pen.fore;
        if (period) {
            // Dash entries are subtracted until the one holding this step is found. pos is below
            // the sum of the entries, so k cannot run off the list. For PS_DASH, step 20 passes
            // the 18 drawn pixels and lands in entry 1, a gap.
            int pos = (int)(step % period), k = 0;
            while (pos >= pen.dashes[k]) {
                pos -= pen.dashes[k];
                ++k;
            }
            if (k % 2) {
                // A gap is left untouched with a transparent background and painted in the
                // background colour with an opaque one.
                if (!pen.opaqueGaps)
                    continue;
                paint = &pen.back;
            }
        }
        fillSpan(t, y - t.origin.y, x - t.origin.x, x - t.origin.x + 1, *paint, rop);
    }
}

// Pixels whose centres lie within half the pen width of a segment (round
// ends), or of the segment only (flat ends), or of the segment lengthened by
// half the width (square ends).
void thickSegment(POINT a, POINT b, int width, UINT cap, const RECT& limit, std::vector<Span>& out)
{
    // Adding 0.5 moves the end points to pixel centres, the same place the pixels are tested at
    // below. Coordinates here are relative to the target's origin, unlike those given to thinLine.
    // Spans are appended, so the caller can collect several segments in one list.
    double r = width / 2.0;
    double ax = a.x + 0.5, ay = a.y + 0.5, bx = b.x + 0.5, by = b.y + 0.5;
    double vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy, len = std::sqrt(len2);
    // Only square ends reach past the segment by this amount. Round ends are already covered by
    // the r in the box below.
    double ext = cap == PS_ENDCAP_SQUARE ? r : 0;
    int y0 = (int)std::floor(std::min(ay, by) - r - ext) - 1, y1 = (int)std::ceil(std::max(ay, by) + r + ext) + 1;
    int x0 = (int)std::floor(std::min(ax, bx) - r - ext) - 1, x1 = (int)std::ceil(std::max(ax, bx) + r + ext) + 1;
    // Cutting the box to the clip, with a pixel to spare, keeps the work bounded by the clip for a
    // very long line or very wide pen.
    y0 = std::max(y0, (int)limit.top - 1);
    y1 = std::min(y1, (int)limit.bottom + 1);
    x0 = std::max(x0, (int)limit.left - 1);
    x1 = std::min(x1, (int)limit.right + 1);
    for (int y = y0; y <= y1; ++y) {
        int start = INT32_MIN;
        // The loop goes one column past x1, where in stays false, so that a run reaching the right
        // edge is still closed and stored. INT32_MIN in start means that no run is open.
        for (int x = x0; x <= x1 + 1; ++x) {
            bool in = false;
            if (x <= x1) {
                double px = x + 0.5, py = y + 0.5;
                // u is the position of the pixel centre projected on the segment, 0 at a and 1 at
                // b. A segment of no length uses u = 0 and takes the round test below whatever its
                // cap, which gives a disc and avoids dividing by a zero len.
                double u = len2 > 0 ? ((px - ax) * vx + (py - ay) * vy) / len2 : 0;
                if (cap == PS_ENDCAP_ROUND || len2 == 0) {
                    double c = std::clamp(u, 0.0, 1.0);
                    double ex = ax + c * vx - px, ey = ay + c * vy - py;
                    in = ex * ex + ey * ey <= r * r;
                } else {
                    // The cap length is divided by len to match the units of u. For width 3 from
                    // (0,0) to (10,0), rows -1 to 1 are covered; flat ends give x from 0 to 10,
                    // and square ends, with ext / len = 0.15, give -1 to 11.
                    double lo = -ext / len, hi = 1 + ext / len;
                    double dist = std::fabs((px - ax) * vy - (py - ay) * vx) / len;
                    in = u >= lo && u <= hi && dist <= r;
                }
            }
            if (in && start == INT32_MIN)
                start = x;
            else if (!in && start != INT32_MIN) {
                // The end x is the first pixel outside, so spans are half open.
                out.push_back(Span { y, start, x });
                start = INT32_MIN;
            }
        }
    }
}

// Strokes device points (surface-relative device pixels).
void stroke(Target& t, DC* dc, const std::vector<POINT>& pts, bool closed)
{
    // The points must already be in device pixels. A thin pen goes through thinLine one segment at
    // a time, whereas a wide pen gathers the spans of all segments first and paints them together.
    Pen pen = currentPen(t, dc);
    if (pen.none || pts.empty())
        return;
    uint8_t rop = penRop(dc);
    // The empty list has been ruled out above, so the subtraction cannot wrap. A closed figure has
    // one more segment, from the last point back to the first through the modulo below.
    size_t segments = closed ? pts.size() : pts.size() - 1;
    if (pen.width <= 1) {
        // One counter serves the whole stroke, so dashes run on around corners. Each new stroke
        // starts the pattern afresh.
        int step = 0;
        for (size_t i = 0; i < segments; ++i) {
            POINT a { pts[i].x + t.origin.x, pts[i].y + t.origin.y };
            POINT b { pts[(i + 1) % pts.size()].x + t.origin.x, pts[(i + 1) % pts.size()].y + t.origin.y };
            thinLine(t, pen, rop, a, b, step);
        }
        return;
    }
    std::vector<Span> spans;
    RECT limit = clipBounds(t);
    for (size_t i = 0; i < segments; ++i)
        thickSegment(pts[i], pts[(i + 1) % pts.size()], pen.width, pen.cap, limit, spans);
    // A single point with a wide pen becomes a round dot. With a thin pen it draws nothing.
    if (segments == 0)
        thickSegment(pts[0], pts[0], pen.width, PS_ENDCAP_ROUND, limit, spans);
    // A wide pen paints each pixel once, even where segments overlap.
    fillSpans(t, spans, pen.fore, rop);
}

// count must not be negative, since it becomes the vector's size; the callers check it first.
std::vector<POINT> devicePoints(DC* dc, const POINT* pts, int count)
{
    std::vector<POINT> out(count);
    for (int i = 0; i < count; ++i)
        out[i] = toDevice(dc, pts[i]);
    return out;
}

// Path recording: while a path is open, drawing calls add figures.
void pathAdd(DC* dc, const std::vector<POINT>& pts, bool closed, bool newFigure)
{
    // figures and closed run in parallel, one flag for each figure, so they must be extended
    // together. The points are device pixels, and a later change of the DC's mapping does not move
    // what is already recorded.
    if (newFigure || dc->path.figures.empty()) {
        dc->path.figures.push_back({});
        dc->path.closed.push_back(false);
    }
    auto& fig = dc->path.figures.back();
    fig.insert(fig.end(), pts.begin(), pts.end());
    // An empty figure is opened after a closed one so that later points cannot extend it.
    // pathFigures drops it if nothing is added.
    if (closed) {
        dc->path.closed.back() = true;
        dc->path.figures.push_back({});
        dc->path.closed.push_back(false);
    }
}

// The start p0 is not written, because the loop begins at 1: the caller supplies it. The control
// polygon is never shorter than the curve, so half its length gives pieces of about two pixels or
// less until the limit of 512. A length of 100 gives 50 pieces.
void flattenBezier(POINT p0, POINT p1, POINT p2, POINT p3, std::vector<POINT>& out)
{
    double len = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y)
        + std::hypot(p3.x - p2.x, p3.y - p2.y);
    int n = std::clamp((int)std::ceil(len / 2), 2, 512);
    for (int i = 1; i <= n; ++i) {
        double u = (double)i / n, v = 1 - u;
        double x = v * v * v * p0.x + 3 * v * v * u * p1.x + 3 * v * u * u * p2.x + u * u * u * p3.x;
        double y = v * v * v * p0.y + 3 * v * v * u * p1.y + 3 * v * u * u * p2.y + u * u * u * p3.y;
        POINT p { (LONG)std::lround(x), (LONG)std::lround(y) };
        // Neighbouring steps can round to the same pixel, and repeats are dropped.
        if (out.empty() || out.back().x != p.x || out.back().y != p.y)
            out.push_back(p);
    }
}

// Points on the ellipse inscribed in a device box from one radial to
// another in the DC's arc direction.
std::vector<POINT> arcPoints(DC* dc, const RECT& box, POINT start, POINT end)
{
    // The right and bottom of the box are exclusive, so the centre and radii are measured between
    // the outermost pixels. A box from 0 to 11 gives centre 5 and radius 5, reaching pixels 0 to
    // 10.
    double cx = (box.left + box.right - 1) / 2.0, cy = (box.top + box.bottom - 1) / 2.0;
    double rx = (box.right - box.left - 1) / 2.0, ry = (box.bottom - box.top - 1) / 2.0;
    // Scaling by the opposite radius gives the ellipse's own parameter, not the plain angle, so
    // the arc starts where the radial line really crosses it. With radii 10 and 5, a radial going
    // 10 right and 10 up gives atan2(100, 50), about 63 degrees, and the point lies about 4.47
    // right and 4.47 up, on that radial. A zero radius is replaced by 1 to keep the direction's
    // sign.
    double a0 = std::atan2(-(start.y - cy) * (rx ? rx : 1), (start.x - cx) * (ry ? ry : 1));
    double a1 = std::atan2(-(end.y - cy) * (rx ? rx : 1), (end.x - cx) * (ry ? ry : 1));
    bool ccw = dc->s.arcDirection == AD_COUNTERCLOCKWISE;
    // Angles grow counterclockwise on the screen (y down, so negated).
    double sweep = ccw ? a1 - a0 : a0 - a1;
    // Radials in the same direction give a sweep of 0, which becomes a full turn: the whole
    // ellipse is drawn.
    while (sweep <= 0)
        sweep += 2 * kPi;
    int n = std::clamp((int)std::ceil(sweep * std::max(rx, ry) / 2), 4, 1024);
    std::vector<POINT> out;
    for (int i = 0; i <= n; ++i) {
        double a = a0 + (ccw ? 1 : -1) * sweep * i / n;
        POINT p { (LONG)std::lround(cx + rx * std::cos(a)), (LONG)std::lround(cy - ry * std::sin(a)) };
        if (out.empty() || out.back().x != p.x || out.back().y != p.y)
            out.push_back(p);
    }
    return out;
}

// An Arc is open and has no interior. Pie and Chord are closed and filled, Pie through the centre
// and Chord by a straight line between the arc's ends.
enum class ArcKind { Arc, Pie, Chord };

BOOL arcShape(HDC handle, int l, int t_, int r, int b, int xs, int ys, int xe, int ye, ArcKind kind)
{
    DC* dc = lookupDC(handle);
    Target t;
    if (!dc || !makeTarget(dc, t))
        return FALSE;
    RECT box = toDeviceRect(dc, l, t_, r, b);
    std::vector<POINT> pts = arcPoints(dc, box, toDevice(dc, xs, ys), toDevice(dc, xe, ye));
    // Closing the outline from the arc's end through this point to its start gives the two
    // straight sides. It is added before the path test so that a recorded pie has it too.
    if (kind == ArcKind::Pie)
        pts.push_back(POINT { (box.left + box.right - 1) / 2, (box.top + box.bottom - 1) / 2 });
    if (dc->inPath) {
        pathAdd(dc, pts, kind != ArcKind::Arc, true);
        return TRUE;
    }
    // The interior goes first, so the outline is painted over its edge.
    if (kind != ArcKind::Arc) {
        std::vector<Span> spans;
        RECT limit = clipBounds(t);
        polygonSpans({ pts }, ALTERNATE, spans, &limit);
        fillSpans(t, spans, brushPaint(t), 0xF0);
        stroke(t, dc, pts, true);
    } else {
        std::vector<POINT> open = pts;
        stroke(t, dc, open, false);
    }
    return TRUE;
}

// The interior and the outline of a figure given as a coverage function:
// the outline is the figure minus the figure shrunk by the pen width.
using Coverage = void (*)(const RECT&, int, int, std::vector<Span>&, const RECT*);

// The two unnamed sizes are there to match Coverage. The limit trims rows only; a span keeps its
// full width. A box with left at or past right, or top at or past bottom, adds nothing.
void coverRect(const RECT& r, int, int, std::vector<Span>& out, const RECT* limit)
{
    int y0 = limit ? std::max(r.top, limit->top) : r.top, y1 = limit ? std::min(r.bottom, limit->bottom) : r.bottom;
    for (int y = y0; y < y1; ++y)
        if (r.left < r.right)
            out.push_back(Span { y, (int)r.left, (int)r.right });
}
void coverEllipse(const RECT& r, int, int, std::vector<Span>& out, const RECT* limit)
{
    ellipseSpans(r.left, r.top, r.right, r.bottom, out, limit);
}
void coverRound(const RECT& r, int w, int h, std::vector<Span>& out, const RECT* limit)
{
    roundRectSpans(r.left, r.top, r.right, r.bottom, w, h, out, limit);
}

// Shared by rectangles, ellipses and rounded rectangles, which differ in the cover function. cw
// and ch are the full width and height of the corner ellipse, not its radii. A path being recorded
// takes the outline and skips painting.
BOOL figure(HDC handle, int l, int t_, int r, int b, int cw, int ch, Coverage cover, bool isRect)
{
    DC* dc = lookupDC(handle);
    Target t;
    if (!dc || !makeTarget(dc, t))
        return FALSE;
    RECT box = toDeviceRect(dc, l, t_, r, b);
    // The cap of 2^30 keeps the conversion to int in range for huge corners. Signs are dropped
    // first: a corner of -8 at a scale of 1.5 gives 12.5 and is cut to 12.
    auto corner = [](double v) { return (int)std::min(v, 1073741824.0); };
    int sw = corner(std::fabs((double)cw) * deviceScaleX(dc) + 0.5),
        sh = corner(std::fabs((double)ch) * deviceScaleY(dc) + 0.5);
    if (dc->inPath) {
        std::vector<POINT> pts;
        if (isRect) {
            pts = {
                { box.left, box.top }, { box.right, box.top }, { box.right, box.bottom }, { box.left, box.bottom }
            };
        } else {
            // The outline as a polygon: four quarter ellipses joined by
            // the straight sides (none for a full ellipse).
            double rx = cover == coverEllipse ? (box.right - box.left) / 2.0
                                              : std::min<double>(sw, box.right - box.left) / 2.0;
            double ry = cover == coverEllipse ? (box.bottom - box.top) / 2.0
                                              : std::min<double>(sh, box.bottom - box.top) / 2.0;
            int n = std::clamp((int)std::ceil(std::max(rx, ry) / 2), 2, 256);
            // Corner centres in the order top right, top left, bottom left, bottom right, matching
            // the quarter turns of the angle below. For an ellipse all four coincide. In a box 100
            // wide with corners 20 wide, rx is 10 and the centres lie 10 pixels in from each side.
            const double cx[4] = { box.right - rx, box.left + rx, box.left + rx, box.right - rx };
            const double cy[4] = { box.top + ry, box.top + ry, box.bottom - ry, box.bottom - ry };
            for (int q = 0; q < 4; ++q)
                for (int i = 0; i <= n; ++i) {
                    double a = (q + (double)i / n) * kPi / 2;
                    POINT p { (LONG)std::lround(cx[q] + rx * std::cos(a)),
                              (LONG)std::lround(cy[q] - ry * std::sin(a)) };
                    // In an ellipse one quarter ends where the next begins, so the repeated point
                    // is left out.
                    if (pts.empty() || pts.back().x != p.x || pts.back().y != p.y)
                        pts.push_back(p);
                }
        }
        pathAdd(dc, pts, true, true);
        return TRUE;
    }
    Pen pen = currentPen(t, dc);
    if (pen.none) {
        // Without a pen the figure is one pixel smaller to the right and
        // below: the pixels a pen would have drawn there are left alone.
        box.right -= 1;
        box.bottom -= 1;
    }
    // Tested after the reduction above: without a pen, a box one pixel wide has nothing left to
    // paint. This still counts as success.
    if (box.left >= box.right || box.top >= box.bottom)
        return TRUE;
    std::vector<Span> outer, inner;
    int pw = pen.none ? 0 : pen.width;
    // The interior is the box less the pen width on each side. For a rectangle 10 by 6, a pen of 2
    // leaves 6 by 2, and a pen of 3 leaves no rows, so the pen covers the whole figure.
    RECT in { box.left + pw, box.top + pw, box.right - pw, box.bottom - pw };
    if (pen.none)
        in = box;
    RECT limit = clipBounds(t);
    cover(box, sw, sh, outer, &limit);
    // Each corner radius shrinks by the pen width, so the diameters shrink by twice that. The max
    // stops a wide pen from making them negative.
    cover(in, std::max(0, sw - 2 * pw), std::max(0, sh - 2 * pw), inner, &limit);
    Region whole = Region::fromSpans(outer), interior = Region::fromSpans(inner);
    // The brush stays inside the outline, so a pen whose raster operation mixes with the
    // destination meets the old pixels, not the fresh fill.
    fillRegion(t, Region::combine(interior, Region(), RGN_OR), brushPaint(t), 0xF0);
    if (!pen.none) {
        Region frame = Region::combine(whole, interior, RGN_DIFF);
        if (pen.width == 1 && !pen.dashes.empty() && isRect) {
            // Styled outlines follow the pen's dash pattern around the box.
            std::vector<POINT> pts = { { box.left, box.top },
                                       { box.right - 1, box.top },
                                       { box.right - 1, box.bottom - 1 },
                                       { box.left, box.bottom - 1 } };
            // The corner points sit on the last pixels inside the box, hence the -1 on the right
            // and bottom sides.
            stroke(t, dc, pts, true);
        } else {
            fillRegion(t, frame, pen.fore, penRop(dc));
        }
    }
    return TRUE;
}

// The figures are already in device pixels. They are filled in one call, so the DC's fill mode
// decides what happens where they overlap, then each one is outlined as a closed shape.
BOOL polygons(HDC handle, const std::vector<std::vector<POINT>>& figures)
{
    DC* dc = lookupDC(handle);
    Target t;
    if (!dc || !makeTarget(dc, t))
        return FALSE;
    if (dc->inPath) {
        for (const auto& f : figures)
            pathAdd(dc, f, true, true);
        return TRUE;
    }
    std::vector<Span> spans;
    RECT limit = clipBounds(t);
    polygonSpans(figures, dc->s.polyFillMode, spans, &limit);
    fillSpans(t, spans, brushPaint(t), 0xF0);
    for (const auto& f : figures)
        stroke(t, dc, f, true);
    return TRUE;
}

} // namespace

BOOL MoveToEx(HDC handle, int x, int y, LPPOINT old)
{
    DC* dc = lookupDC(handle);
    if (!dc)
        return FALSE;
    if (old)
        *old = dc->s.position;
    // The position is kept in logical units and converted when a line is drawn, so a change of
    // mapping in between affects the start of that line.
    dc->s.position = POINT { x, y };
    if (dc->inPath)
        pathAdd(dc, { toDevice(dc, x, y) }, false, true);
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC handle, LPPOINT point)
{
    DC* dc = lookupDC(handle);
    if (!dc || !point)
        return FALSE;
    *point = dc->s.position;
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y)
{
    DC* dc = lookupDC(handle);
    Target t;
    if (!dc || !makeTarget(dc, t))
        return FALSE;
    POINT from = toDevice(dc, dc->s.position), to = toDevice(dc, x, y);
    dc->s.position = POINT { x, y };
    if (dc->inPath) {
        // A path with no figure yet, or one whose last figure was just closed, does not hold the
        // starting point, so it is added first. Otherwise the figure goes on from its last
        // recorded point.
        if (dc->path.figures.empty() || dc->path.figures.back().empty())
            pathAdd(dc, { from }, false, dc->path.figures.empty());
        pathAdd(dc, { to }, false, false);
        return TRUE;
    }
    // With a one-pixel pen the end pixel is left out, and a following LineTo begins with it, so
    // the joint is drawn once.
    stroke(t, dc, { from, to }, false);
    return TRUE;
}

BOOL Polyline(HDC handle, const POINT* pts, int count)
{
    DC* dc = lookupDC(handle);
    Target t;
    if (!dc || !pts || count < 2 || !makeTarget(dc, t))
        return FALSE;
    std::vector<POINT> d = devicePoints(dc, pts, count);
    if (dc->inPath) {
        pathAdd(dc, d, false, true);
        return TRUE;
    }
    stroke(t, dc, d, false);
    return TRUE;
}

BOOL PolylineTo(HDC handle, const POINT* pts, DWORD count)
{
    DC* dc = lookupDC(handle);
    if (!dc || !pts || count == 0)
        return FALSE;
    // The current position goes in front, so even a single point makes the two that Polyline
    // requires.
    std::vector<POINT> all { dc->s.position };
    all.insert(all.end(), pts, pts + count);
    BOOL ok = Polyline(handle, all.data(), (int)all.size());
    dc->s.position = pts[count - 1];
    return ok;
}

BOOL PolyPolyline(HDC handle, const POINT* pts, const DWORD* counts, DWORD lines)
{
    if (!pts || !counts)
        return FALSE;
    // Each line is drawn as it is reached, so those before a bad count stay on the surface when
    // the call fails. No lines at all is a success.
    for (DWORD i = 0; i < lines; ++i) {
        if (counts[i] < 2 || !Polyline(handle, pts, (int)counts[i]))
            return FALSE;
        pts += counts[i];
    }
    return TRUE;
}

BOOL Polygon(HDC handle, const POINT* pts, int count)
{
    DC* dc = lookupDC(handle);
    if (!dc || !pts || count < 2)
        return FALSE;
    return polygons(handle, { devicePoints(dc, pts, count) });
}

BOOL PolyPolygon(HDC handle, const POINT* pts, const INT* counts, int n)
{
    DC* dc = lookupDC(handle);
    if (!dc || !pts || !counts || n <= 0)
        return FALSE;
    // Figures are collected before anything is drawn, so a count below 2 fails with the surface
    // and path untouched.
    std::vector<std::vector<POINT>> figures;
    for (int i = 0; i < n; ++i) {
        if (counts[i] < 2)
            return FALSE;
        figures.push_back(devicePoints(dc, pts, counts[i]));
        pts += counts[i];
    }
    return polygons(handle, figures);
}

BOOL Rectangle(HDC dc, int l, int t, int r, int b)
{
    return figure(dc, l, t, r, b, 0, 0, coverRect, true);
}
BOOL Ellipse(HDC dc, int l, int t, int r, int b)
{
    return figure(dc, l, t, r, b, 0, 0, coverEllipse, false);
}
BOOL RoundRect(HDC dc, int l, int t, int r, int b, int w, int h)
{
    return figure(dc, l, t, r, b, w, h, coverRound, false);
}

BOOL Arc(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    return arcShape(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Arc);
}
BOOL Pie(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    return arcShape(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Pie);
}
BOOL Chord(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    return arcShape(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Chord);
}

// Each curve shares its first point with the end of the one before, so the count must be 4, 7, 10
// and so on.
BOOL PolyBezier(HDC handle, const POINT* pts, DWORD count)
{
    DC* dc = lookupDC(handle);
    Target t;
    if (!dc || !pts || count < 4 || (count - 1) % 3 != 0 || !makeTarget(dc, t))
        return FALSE;
    std::vector<POINT> d = devicePoints(dc, pts, (int)count);
    // flattenBezier leaves out the start point, so the list is begun with it.
    std::vector<POINT> flat { d[0] };
    for (DWORD i = 0; i + 3 < count; i += 3)
        flattenBezier(d[i], d[i + 1], d[i + 2], d[i + 3], flat);
    if (dc->inPath) {
        pathAdd(dc, flat, false, true);
        return TRUE;
    }
    // Unlike a polyline, a curve includes its end point.
    POINT last = flat.back();
    flat.push_back(POINT { last.x + 1, last.y });
    std::vector<POINT> body(flat.begin(), flat.end() - 1);
    stroke(t, dc, body, false);
    // stroke leaves out the end pixel of a thin line. A second segment one pixel long, starting at
    // the curve's last point, draws that pixel.
    stroke(t, dc, { last, POINT { last.x + 1, last.y } }, false);
    return TRUE;
}

// The current position is the first point, so the count is a multiple of three here, not one more
// as in PolyBezier.
BOOL PolyBezierTo(HDC handle, const POINT* pts, DWORD count)
{
    DC* dc = lookupDC(handle);
    if (!dc || !pts || count < 3 || count % 3 != 0)
        return FALSE;
    std::vector<POINT> all { dc->s.position };
    all.insert(all.end(), pts, pts + count);
    if (dc->inPath) {
        std::vector<POINT> d = devicePoints(dc, all.data(), (int)all.size());
        // The list starts empty and lacks the first point on purpose: the open figure normally
        // ends there already, and the test below adds it when it does not.
        std::vector<POINT> flat;
        for (size_t i = 0; i + 3 < d.size(); i += 3)
            flattenBezier(d[i], d[i + 1], d[i + 2], d[i + 3], flat);
        if (dc->path.figures.empty() || dc->path.figures.back().empty())
            pathAdd(dc, { d[0] }, false, dc->path.figures.empty());
        pathAdd(dc, flat, false, false);
        dc->s.position = pts[count - 1];
        return TRUE;
    }
    BOOL ok = PolyBezier(handle, all.data(), (DWORD)all.size());
    dc->s.position = pts[count - 1];
    return ok;
}

static HBRUSH brushArgument(HBRUSH brush)
{
    // A system colour index plus one stands for that colour's brush.
    auto v = (uintptr_t)brush;
    // COLOR_WINDOW is 5, so a caller passing COLOR_WINDOW + 1 gives 6, and the brush of index 5 is
    // returned. Null and real handles pass through to the lookup in the caller.
    if (v > 0 && v <= 31)
        return GetSysColorBrush((int)v - 1);
    return brush;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    DC* dc = lookupDC(handle);
    Target t;
    // The replacement has to come before lookupObject, since a colour index is not a handle. Like
    // FrameRect and InvertRect, this paints at once and does not add to an open path.
    brush = brushArgument(brush);
    if (!dc || !rect || !lookupObject(brush, OBJ_BRUSH) || !makeTarget(dc, t))
        return 0;
    RECT r = toDeviceRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    fillRect(t, r, brushPaint(t, brush), 0xF0);
    return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    DC* dc = lookupDC(handle);
    Target t;
    brush = brushArgument(brush);
    if (!dc || !rect || !lookupObject(brush, OBJ_BRUSH) || !makeTarget(dc, t))
        return 0;
    RECT r = toDeviceRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    if (r.left >= r.right || r.top >= r.bottom)
        return 0;
    Paint p = brushPaint(t, brush);
    // The frame is one device pixel thick at any scale. A box of 10 by 6 has an inner box of 8 by
    // 4, which leaves 28 pixels to paint.
    Region outer = Region::fromRect(r),
           inner = Region::fromRect(RECT { r.left + 1, r.top + 1, r.right - 1, r.bottom - 1 });
    fillRegion(t, Region::combine(outer, inner, RGN_DIFF), p, 0xF0);
    return 1;
}

BOOL InvertRect(HDC handle, const RECT* rect)
{
    DC* dc = lookupDC(handle);
    Target t;
    if (!dc || !rect || !makeTarget(dc, t))
        return FALSE;
    RECT r = toDeviceRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    fillRect(t, r, Paint {}, 0x55);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Paths.

BOOL BeginPath(HDC handle)
{
    // A path is either being recorded (inPath) or finished (pathValid), never both. Starting a new
    // one throws away whichever was there.
    DC* dc = lookupDC(handle);
    if (!dc)
        return FALSE;
    dc->inPath = true;
    dc->pathValid = false;
    dc->path = Path {};
    return TRUE;
}

BOOL EndPath(HDC handle)
{
    DC* dc = lookupDC(handle);
    if (!dc || !dc->inPath)
        return FALSE;
    // The points stay in the DC until one of the functions below uses them or the path is replaced
    // or aborted. Open figures are not closed here.
    dc->inPath = false;
    dc->pathValid = true;
    return TRUE;
}

BOOL AbortPath(HDC handle)
{
    DC* dc = lookupDC(handle);
    if (!dc)
        return FALSE;
    dc->inPath = false;
    dc->pathValid = false;
    dc->path = Path {};
    return TRUE;
}

BOOL CloseFigure(HDC handle)
{
    DC* dc = lookupDC(handle);
    if (!dc || !dc->inPath || dc->path.figures.empty())
        return FALSE;
    // The next points must not join the closed figure, so an empty one with its own flag follows
    // it.
    dc->path.closed.back() = true;
    dc->path.figures.push_back({});
    dc->path.closed.push_back(false);
    return TRUE;
}

// Figures with fewer than two points, such as a move with no line after it or the empty one after
// a close, are dropped. Indexes in the result therefore need not match those of dc->path.closed.
static std::vector<std::vector<POINT>> pathFigures(const DC* dc)
{
    std::vector<std::vector<POINT>> out;
    for (const auto& f : dc->path.figures)
        if (f.size() >= 2)
            out.push_back(f);
    return out;
}

static BOOL usePath(HDC handle, bool fill, bool strokeIt)
{
    DC* dc = lookupDC(handle);
    Target t;
    if (!dc || !dc->pathValid || !makeTarget(dc, t))
        return FALSE;
    auto figures = pathFigures(dc);
    if (fill) {
        std::vector<Span> spans;
        RECT limit = clipBounds(t);
        polygonSpans(figures, dc->s.polyFillMode, spans, &limit);
        fillSpans(t, spans, brushPaint(t), 0xF0);
    }
    if (strokeIt) {
        // k counts the kept figures while i follows the closed flags, so the size test here must
        // stay the same as in pathFigures. With figures of 1, 4, 0 and 3 points, i = 1 strokes
        // figures[0] and i = 3 strokes figures[1]. When the path is also filled, open figures are
        // closed for the stroke.
        size_t k = 0;
        for (size_t i = 0; i < dc->path.figures.size(); ++i)
            if (dc->path.figures[i].size() >= 2)
                stroke(t, dc, figures[k++], fill || dc->path.closed[i]);
    }
    // Using the path consumes it, and a second call fails until another path has been recorded.
    dc->pathValid = false;
    dc->path = Path {};
    return TRUE;
}

BOOL FillPath(HDC dc)
{
    return usePath(dc, true, false);
}
BOOL StrokePath(HDC dc)
{
    return usePath(dc, false, true);
}
BOOL StrokeAndFillPath(HDC dc)
{
    return usePath(dc, true, true);
}

// No clip limit is passed on, so the region covers the whole path, including parts outside the
// clip. The new handle belongs to the caller, who must delete it.
HRGN PathToRegion(HDC handle)
{
    DC* dc = lookupDC(handle);
    if (!dc || !dc->pathValid)
        return nullptr;
    std::vector<Span> spans;
    // A region too complex to make fails and leaves the path as it was.
    if (!polygonSpans(pathFigures(dc), dc->s.polyFillMode, spans))
        return nullptr;
    dc->pathValid = false;
    dc->path = Path {};
    auto* o = new RegionObject;
    // Like the path, the region is in device pixels.
    o->rgn = Region::fromSpans(std::move(spans));
    return registerObject(o);
}

BOOL SelectClipPath(HDC handle, int mode)
{
    DC* dc = lookupDC(handle);
    if (!dc || !dc->pathValid)
        return FALSE;
    // A mode the clip cannot take fails before the path's region is made
    // (which can be large), and leaves the path as it was.
    if (mode < RGN_AND || mode > RGN_COPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<Span> spans;
    if (!polygonSpans(pathFigures(dc), dc->s.polyFillMode, spans))
        return FALSE;
    // From here the path is used up, even if setting the clip fails below.
    dc->pathValid = false;
    dc->path = Path {};
    auto* o = new RegionObject;
    o->rgn = Region::fromSpans(std::move(spans));
    // The region is registered only because ExtSelectClipRgn takes a handle. It is deleted
    // straight after, whatever the result.
    HRGN h = registerObject(o);
    int kind = ExtSelectClipRgn(handle, h, mode);
    DeleteObject(h);
    // An empty clip is a success too: NULLREGION differs from ERROR.
    return kind != ERROR;
}
