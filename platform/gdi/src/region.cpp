// Region arithmetic on banded rectangle lists, and the pixel coverage of
// ellipses, rounded rectangles and polygons.
#include "region.h"

#include <gdi/wingdi.h>
#include <win32/base.h>

#include <algorithm>
#include <cmath>

namespace gdi {

namespace {

// A half-open run [x0, x1) inside one band; the band's rows are kept apart from it.
struct Interval {
    int x0;
    int x1;
    bool operator==(const Interval& o) const { return x0 == o.x0 && x1 == o.x1; }
};

// Appends one band; merges it into the previous band when that one ends
// where this begins and has the same intervals.
void appendBand(std::vector<RECT>& out, size_t& lastBandStart, int top, int bottom, const std::vector<Interval>& spans)
{
    // Leaving before `lastBandStart` moves is fine after a gap: the next band then fails the
    // `bottom == top` test and starts anew.
    if (spans.empty() || top >= bottom)
        return;
    // `lastBandStart` indexes the first rectangle of the newest band, and callers start it at 0
    // with an empty list. Rows 0 and 1 both holding [2, 5) end up as one rectangle with top 0 and
    // bottom 2.
    if (lastBandStart < out.size()) {
        const RECT& first = out[lastBandStart];
        size_t count = out.size() - lastBandStart;
        if (first.bottom == top && count == spans.size()) {
            bool same = true;
            for (size_t i = 0; i < count && same; ++i)
                same = out[lastBandStart + i].left == spans[i].x0 && out[lastBandStart + i].right == spans[i].x1;
            if (same) {
                for (size_t i = lastBandStart; i < out.size(); ++i)
                    out[i].bottom = bottom;
                return;
            }
        }
    }
    lastBandStart = out.size();
    for (const Interval& s : spans)
        out.push_back(RECT { s.x0, top, s.x1, bottom });
}

// The intervals of the band of `rects` covering row y (rects banded).
void bandAt(const std::vector<RECT>& rects, size_t& cursor, int y, std::vector<Interval>& out)
{
    out.clear();
    // The cursor only moves forward, so one cursor must be used with rows that never decrease.
    // That makes a whole walk over the region linear. A row in a gap between bands stops at a
    // rectangle that starts lower and yields nothing.
    while (cursor < rects.size() && rects[cursor].bottom <= y)
        ++cursor;
    for (size_t i = cursor; i < rects.size() && rects[i].top <= y; ++i)
        if (rects[i].bottom > y)
            out.push_back(Interval { rects[i].left, rects[i].right });
}

// Decides one point of the plane from its membership in both regions. Each of the four named modes
// gives false when both inputs are false, so nothing outside the operands is ever covered.
bool apply(int mode, bool a, bool b)
{
    switch (mode) {
    case RGN_AND:
        return a && b;
    case RGN_OR:
        return a || b;
    case RGN_XOR:
        return a != b;
    case RGN_DIFF:
        return a && !b;
    default:
        return a;
    }
}

} // namespace

Region Region::fromRect(const RECT& r)
{
    Region result;
    // Corners may come in either order. A rectangle without width or height gives the empty
    // region, as the normal form holds no empty rectangles.
    RECT n { std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
             std::max(r.top, r.bottom) };
    if (n.left < n.right && n.top < n.bottom)
        result.m_rects.push_back(n);
    return result;
}

Region Region::fromSpans(std::vector<Span> spans)
{
    // One-row spans need only a sort and a merge per row. A single span with another row count
    // sends the whole list through the general path.
    bool singleRows = std::all_of(spans.begin(), spans.end(), [](const Span& s) { return s.rows == 1; });
    if (!singleRows)
        return fromTallSpans(std::move(spans));
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    Region result;
    size_t lastBand = 0;
    std::vector<Interval> row;
    size_t i = 0;
    while (i < spans.size()) {
        int y = spans[i].y;
        row.clear();
        for (; i < spans.size() && spans[i].y == y; ++i) {
            if (spans[i].x0 >= spans[i].x1)
                continue;
            // `<=` also joins spans that merely touch, as the normal form demands: [0, 3) and [3,
            // 5) become [0, 5). The max keeps a long span from being cut short by one nested in
            // it.
            if (!row.empty() && spans[i].x0 <= row.back().x1)
                row.back().x1 = std::max(row.back().x1, spans[i].x1);
            else
                row.push_back(Interval { spans[i].x0, spans[i].x1 });
        }
        appendBand(result.m_rects, lastBand, y, y + 1, row);
    }
    return result;
}

// Spans of several rows: the rows are cut at every span's top and bottom, and
// each piece gathers the spans covering it.
Region Region::fromTallSpans(std::vector<Span> spans)
{
    // Must come first: the code below relies on every span having at least one row and one pixel.
    std::erase_if(spans, [](const Span& s) { return s.rows <= 0 || s.x0 >= s.x1; });
    // Spans that already come band by band (a polygon's do) are appended as
    // they are; others are cut into bands below.
    bool banded = true;
    for (size_t i = 1; i < spans.size() && banded; ++i) {
        const Span &prev = spans[i - 1], &s = spans[i];
        // Within a band the spans must share y and rows and run left to right without overlap;
        // otherwise the next span has to start at or below the previous bottom. The sum is taken
        // in 64 bits so that it cannot wrap.
        bool sameBand = s.y == prev.y && s.rows == prev.rows && s.x0 >= prev.x1;
        banded = sameBand || s.y >= (int64_t)prev.y + prev.rows;
    }
    if (banded) {
        Region result;
        size_t lastBand = 0;
        std::vector<Interval> row;
        for (size_t i = 0; i < spans.size();) {
            row.clear();
            size_t j = i;
            // Equal y is enough to find the band, since the check above ensured that a new band
            // starts lower.
            for (; j < spans.size() && spans[j].y == spans[i].y; ++j) {
                if (!row.empty() && spans[j].x0 <= row.back().x1)
                    row.back().x1 = spans[j].x1;
                else
                    row.push_back(Interval { spans[j].x0, spans[j].x1 });
            }
            appendBand(result.m_rects, lastBand, spans[i].y, spans[i].y + spans[i].rows, row);
            i = j;
        }
        return result;
    }
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    // No span starts or ends between two neighbouring cuts, so one set of intervals holds for the
    // whole piece. Rows [0, 4) with x [0, 10) and rows [2, 6) with x [5, 15) give cuts 0, 2, 4, 6
    // and the bands [0, 10), [0, 15), [5, 15).
    std::vector<int64_t> cuts;
    cuts.reserve(spans.size() * 2);
    for (const Span& s : spans) {
        cuts.push_back(s.y);
        cuts.push_back((int64_t)s.y + s.rows);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    Region result;
    size_t lastBand = 0, next = 0;
    // Points into `spans`, which must not be sorted or resized from here on.
    std::vector<const Span*> active;
    std::vector<Interval> covering, row;
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        int64_t top = cuts[k];
        std::erase_if(active, [top](const Span* s) { return (int64_t)s->y + s->rows <= top; });
        // The sort by y lets `next` pass each span once: it joins at its top, and the erase above
        // drops it at its bottom.
        for (; next < spans.size() && spans[next].y <= top; ++next)
            active.push_back(&spans[next]);
        covering.clear();
        for (const Span* s : active)
            covering.push_back(Interval { s->x0, s->x1 });
        // Active spans are in order of their tops, not of x, while the merge below needs them by
        // left edge.
        std::sort(covering.begin(), covering.end(), [](const Interval& a, const Interval& b) { return a.x0 < b.x0; });
        row.clear();
        for (const Interval& c : covering) {
            if (!row.empty() && c.x0 <= row.back().x1)
                row.back().x1 = std::max(row.back().x1, c.x1);
            else
                row.push_back(c);
        }
        appendBand(result.m_rects, lastBand, (int)top, (int)cuts[k + 1], row);
    }
    return result;
}

Region Region::combine(const Region& a, const Region& b, int mode)
{
    if (mode == RGN_COPY)
        return a;
    // Every top and bottom of either region is a cut, so between two neighbouring cuts neither
    // operand changes and testing the upper row alone is enough.
    std::vector<int> ys;
    ys.reserve((a.m_rects.size() + b.m_rects.size()) * 2);
    for (const RECT& r : a.m_rects) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    for (const RECT& r : b.m_rects) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    Region result;
    size_t lastBand = 0, ca = 0, cb = 0;
    std::vector<Interval> ia, ib, out;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        int y0 = ys[k], y1 = ys[k + 1];
        bandAt(a.m_rects, ca, y0, ia);
        bandAt(b.m_rects, cb, y0, ib);
        out.clear();
        // Sweep the interval edges of both bands from left to right.
        size_t pa = 0, pb = 0;
        bool inA = false, inB = false, inOut = false;
        int start = 0;
        while (true) {
            // `pa` counts edges, not intervals: even is the left edge of interval pa / 2, odd its
            // right one. INT32_MAX marks a list that has run out, and the sweep ends when both
            // have.
            int xa = pa < ia.size() * 2 ? (pa % 2 ? ia[pa / 2].x1 : ia[pa / 2].x0) : INT32_MAX;
            int xb = pb < ib.size() * 2 ? (pb % 2 ? ib[pb / 2].x1 : ib[pb / 2].x0) : INT32_MAX;
            int x = std::min(xa, xb);
            if (x == INT32_MAX)
                break;
            // Both operands are toggled before the mode is applied, so edges at the same x never
            // leave a false state in between. For RGN_DIFF of [0, 10) and [4, 6), output opens at
            // 0, closes at 4, opens at 6 and closes at 10, giving [0, 4) and [6, 10).
            if (xa == x) {
                inA = !inA;
                ++pa;
            }
            if (xb == x) {
                inB = !inB;
                ++pb;
            }
            bool now = apply(mode, inA, inB);
            if (now && !inOut)
                start = x;
            else if (!now && inOut && x > start) {
                if (!out.empty() && out.back().x1 == start)
                    out.back().x1 = x;
                else
                    out.push_back(Interval { start, x });
            }
            inOut = now;
        }
        appendBand(result.m_rects, lastBand, y0, y1, out);
    }
    return result;
}

RECT Region::box() const
{
    if (m_rects.empty())
        return RECT { 0, 0, 0, 0 };
    // The list is sorted by top, so the first rectangle already has the smallest one; the other
    // three sides need the whole list.
    RECT b = m_rects.front();
    for (const RECT& r : m_rects) {
        b.left = std::min(b.left, r.left);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

int Region::kind() const
{
    if (m_rects.empty())
        return NULLREGION;
    return m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::contains(int x, int y) const
{
    for (const RECT& r : m_rects) {
        // Later rectangles start at least as low, so none of them can hold the row. The same order
        // ends the loops in intersects and clipped early.
        if (r.top > y)
            break;
        if (y < r.bottom && x >= r.left && x < r.right)
            return true;
    }
    return false;
}

bool Region::intersects(const RECT& q) const
{
    for (const RECT& r : m_rects) {
        if (r.top >= q.bottom)
            break;
        if (r.bottom > q.top && r.left < q.right && r.right > q.left)
            return true;
    }
    return false;
}

// Moving all rectangles by the same amount keeps their order, gaps and merged bands, so the normal
// form holds without a rebuild. The sums must stay within the coordinate type.
void Region::offset(int dx, int dy)
{
    for (RECT& r : m_rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

bool Region::operator==(const Region& other) const
{
    if (m_rects.size() != other.m_rects.size())
        return false;
    for (size_t i = 0; i < m_rects.size(); ++i) {
        const RECT &p = m_rects[i], &q = other.m_rects[i];
        if (p.left != q.left || p.top != q.top || p.right != q.right || p.bottom != q.bottom)
            return false;
    }
    return true;
}

// The pieces keep their order, but bands made alike by the cut are not merged again. Bands {[0,
// 5), [8, 10)} and {[0, 5)} clipped to x < 6 give two stacked rectangles [0, 5), so the list is
// fit for walking, not for comparing with rects().
std::vector<RECT> Region::clipped(const RECT& q) const
{
    std::vector<RECT> out;
    for (const RECT& r : m_rects) {
        if (r.top >= q.bottom)
            break;
        RECT c { std::max(r.left, q.left), std::max(r.top, q.top), std::min(r.right, q.right),
                 std::min(r.bottom, q.bottom) };
        if (c.left < c.right && c.top < c.bottom)
            out.push_back(c);
    }
    return out;
}

namespace {

// The pixels of row y whose centres lie inside the ellipse inscribed in the
// box; false when there are none.
bool ellipseRow(int left, int top, int right, int bottom, int y, int& x0, int& x1)
{
    // Halves are kept in floating point, since a box of odd size has its centre in the middle of a
    // pixel. The height must not be zero because of the division by b.
    double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    double a = (right - left) / 2.0, b = (bottom - top) / 2.0;
    double dy = (y + 0.5 - cy) / b;
    double q = 1.0 - dy * dy;
    if (q < 0)
        return false;
    double half = a * std::sqrt(q);
    // Pixel x counts when x + 0.5 is within `half` of the centre, hence ceil on the left and floor
    // plus one for the exclusive right end. In a 4 x 4 box at 0, row 0 has half = 1.32 and gives
    // [1, 3); row 1 has 1.94 and gives [0, 4). The clamps hold rounding inside the box.
    x0 = std::max((int)std::ceil(cx - half - 0.5), left);
    x1 = std::min((int)std::floor(cx + half - 0.5) + 1, right);
    return x0 < x1;
}

// A limit outside the shape can leave y0 >= y1; the callers' loops then make no rows.
void rowRange(int top, int bottom, const RECT* limit, int& y0, int& y1)
{
    y0 = top;
    y1 = bottom;
    if (limit) {
        y0 = std::max(y0, (int)limit->top);
        y1 = std::min(y1, (int)limit->bottom);
    }
}

} // namespace

// Appends one-row spans from top to bottom and leaves what `out` already holds. A box without
// width or height adds nothing, which also keeps ellipseRow from dividing by zero.
void ellipseSpans(int left, int top, int right, int bottom, std::vector<Span>& out, const RECT* limit)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1)
        return;
    int y0, y1;
    rowRange(top, bottom, limit, y0, y1);
    for (int y = y0; y < y1; ++y) {
        int x0, x1;
        if (ellipseRow(left, top, right, bottom, y, x0, x1))
            out.push_back(Span { y, x0, x1 });
    }
}

void roundRectSpans(int left, int top, int right, int bottom, int width, int height, std::vector<Span>& out,
                    const RECT* limit)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // 64 bits, because the absolute value of INT_MIN and the width of a very wide box do not fit
    // an int. After this the corner ellipse is never larger than the box.
    width = (int)std::min<int64_t>(std::abs((int64_t)width), (int64_t)right - left);
    height = (int)std::min<int64_t>(std::abs((int64_t)height), (int64_t)bottom - top);
    int y0, y1;
    rowRange(top, bottom, limit, y0, y1);
    // Corners less than two pixels across or high round nothing off, so the shape is a plain box.
    if (width < 2 || height < 2) {
        for (int y = y0; y < y1; ++y)
            out.push_back(Span { y, left, right });
        return;
    }
    // The corners are quarters of a width x height ellipse.
    int half = height / 2;
    for (int y = y0; y < y1; ++y) {
        int inset = 0;
        // Picks the ellipse for this row: at the top of the box, at its bottom, or none
        // (INT32_MIN) for the straight middle. A 10 x 10 box with 4 x 4 corners uses the upper one
        // for rows 0 and 1 and the lower one, from row 6, for rows 8 and 9.
        int cTop = y < top + half ? top : y >= bottom - half ? bottom - height : INT32_MIN;
        if (cTop != INT32_MIN) {
            int x0, x1;
            // Only the left end is used, and the right side mirrors it. In that box row 0 gives
            // inset 1 and [1, 9), row 1 gives inset 0 and [0, 10). A row the ellipse misses is cut
            // by half its width.
            inset = ellipseRow(left, cTop, left + width, cTop + height, y, x0, x1) ? x0 - left : width / 2;
        }
        if (left + inset < right - inset)
            out.push_back(Span { y, left + inset, right - inset });
    }
}

namespace {

// One non-horizontal edge, top end first; `dir` is +1 when the figure runs
// downwards along it. It crosses rows [y0, y1).
struct PolygonEdge {
    double x0, y0, x1, y1;
    // The same ends as y0 and y1, as integers for comparing rows; both pairs must be swapped
    // together.
    int top, bottom;
    int dir;
};

// The first pixel whose centre lies right of where the edge crosses the centre
// line of row y. Each rounding step of the crossing is monotonic in y, so
// along an edge this moves one way only.
int crossingPixel(const PolygonEdge& e, int64_t y)
{
    double yc = (double)y + 0.5;
    double x = e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
    // A centre exactly on the edge counts as right of it, so figures sharing an edge neither
    // overlap nor leave a gap. For the edge (0, 0) to (4, 8), rows 0 to 3 cross at 0.25, 0.75,
    // 1.25 and 1.75, giving pixels 0, 1, 1, 2.
    return (int)std::ceil(x - 0.5);
}

// The first row after y where the edge's crossing pixel differs from the one
// at y, or the edge's bottom: galloping then halving, as the pixel only moves
// one way along the edge.
int64_t nextPixelChange(const PolygonEdge& e, int64_t y, int pixel)
{
    // `same` is always a row with the given pixel; `differs` is one without it, or the bottom. On
    // the edge (0, 0) to (4, 8) from row 1, row 2 matches, row 4 does not, and halving tries row
    // 3, which differs, so 3 is returned. The cost grows with the logarithm of the run, not its
    // length.
    int64_t same = y, differs = e.bottom;
    for (int64_t step = 1; same + step < e.bottom; step *= 2) {
        if (crossingPixel(e, same + step) != pixel) {
            differs = same + step;
            break;
        }
        same += step;
    }
    while (differs - same > 1) {
        int64_t mid = same + (differs - same) / 2;
        if (crossingPixel(e, mid) == pixel)
            same = mid;
        else
            differs = mid;
    }
    return differs;
}

// Sweeps the polygon's edges down rows [rowTop, rowBottom) and hands each run
// of rows whose spans are alike to `band` as (top, bottom, spans). Between two
// bands an edge starts, ends or moves to another pixel, so the work follows
// the bands of the result, not the rows it spans. With a `budget`, the sweep
// gives up (false) once it has placed more edge crossings than that.
template <typename Band>
bool sweepPolygon(const std::vector<std::vector<POINT>>& figures, int fillMode, int64_t rowTop, int64_t rowBottom,
                  int64_t budget, Band&& band)
{
    std::vector<PolygonEdge> edges;
    for (const auto& fig : figures) {
        size_t n = fig.size();
        if (n < 2)
            continue;
        for (size_t i = 0; i < n; ++i) {
            // The modulo closes the figure from its last point to its first, so callers need not
            // repeat the first point.
            POINT p = fig[i], q = fig[(i + 1) % n];
            // A horizontal edge crosses no row's centre line, and crossingPixel would divide by
            // zero on it.
            if (p.y == q.y)
                continue;
            PolygonEdge e { (double)p.x, (double)p.y, (double)q.x, (double)q.y, (int)p.y, (int)q.y, 1 };
            // Putting the top end first makes crossingPixel compute an edge alike whichever way it
            // is drawn; `dir` keeps the direction for the winding rule.
            if (p.y > q.y) {
                std::swap(e.x0, e.x1);
                std::swap(e.y0, e.y1);
                std::swap(e.top, e.bottom);
                e.dir = -1;
            }
            if (e.bottom > rowTop && e.top < rowBottom)
                edges.push_back(e);
        }
    }
    std::sort(edges.begin(), edges.end(), [](const PolygonEdge& a, const PolygonEdge& b) { return a.top < b.top; });

    // An edge the sweep is now crossing, with its pixel cached. It points into `edges`, which is
    // complete and sorted by then and must not change.
    struct Active {
        const PolygonEdge* edge;
        int pixel;
        int64_t change; // the first row where `pixel` no longer holds
    };
    struct Cross {
        int pixel;
        int dir;
    };
    std::vector<Active> active;
    std::vector<Cross> xs;
    std::vector<Interval> spans;
    size_t next = 0;
    int64_t y = rowTop, crossings = 0;
    while (y < rowBottom) {
        std::erase_if(active, [y](const Active& a) { return a.edge->bottom <= y; });
        // Setting `change` to y marks the pixel as not yet computed, so the loop below fills it
        // in. Edges that began above rowTop join here on the first pass.
        for (; next < edges.size() && edges[next].top <= y; ++next)
            active.push_back(Active { &edges[next], 0, y });
        if (active.empty()) {
            if (next == edges.size())
                break;
            // Jumps over empty rows straight to the next edge.
            y = std::min<int64_t>(edges[next].top, rowBottom);
            continue;
        }
        // The band ends at the next edge's start, at any active edge's change or at rowBottom.
        // Each lies below y, so every pass moves on; an edge's own end needs no test, as `change`
        // is never past it.
        int64_t bottom = next < edges.size() ? std::min<int64_t>(edges[next].top, rowBottom) : rowBottom;
        for (Active& a : active) {
            if (a.change <= y) {
                a.pixel = crossingPixel(*a.edge, y);
                a.change = nextPixelChange(*a.edge, y, a.pixel);
            }
            bottom = std::min(bottom, a.change);
        }
        crossings += static_cast<int64_t>(active.size());
        if (budget > 0 && crossings > budget)
            return false;
        // Crossings with equal pixels may come in any order: the spans
        // between them are empty, and the winding after them is their sum.
        xs.clear();
        for (const Active& a : active)
            xs.push_back(Cross { a.pixel, a.edge->dir });
        std::sort(xs.begin(), xs.end(), [](const Cross& a, const Cross& b) { return a.pixel < b.pixel; });
        spans.clear();
        int winding = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            // Inside or outside is decided for the gap between crossing i and the next. Outer
            // edges at 0 and 10 around inner ones at 3 and 6, drawn the same way, wind 1, 2, 1 and
            // give [0, 3), [3, 6), [6, 10) under WINDING; otherwise the even gaps give [0, 3) and
            // [6, 10).
            winding += xs[i].dir;
            bool insideAfter = fillMode == WINDING ? winding != 0 : i % 2 == 0;
            // Clamped only after the winding is counted, so crossings beyond the limit still
            // affect what lies within it.
            int x0 = std::max(xs[i].pixel, -kRegionCoordinateLimit);
            int x1 = std::min(xs[i + 1].pixel, kRegionCoordinateLimit);
            if (insideAfter && x0 < x1)
                spans.push_back(Interval { x0, x1 });
        }
        if (!spans.empty())
            band((int)y, (int)bottom, spans);
        y = bottom;
    }
    return true;
}

} // namespace

bool polygonSpans(const std::vector<std::vector<POINT>>& figures, int fillMode, std::vector<Span>& out,
                  const RECT* limit)
{
    int64_t rowTop = -kRegionCoordinateLimit, rowBottom = kRegionCoordinateLimit;
    if (limit) {
        rowTop = std::max<int64_t>(rowTop, limit->top);
        rowBottom = std::min<int64_t>(rowBottom, limit->bottom);
    }
    // Zero turns the budget off: with a limit the rows are already bounded, and the sweep then
    // cannot fail.
    const int64_t budget = limit ? 0 : kPolygonRegionCrossingLimit;
    const size_t before = out.size();
    auto band = [&](int top, int bottom, const std::vector<Interval>& spans) {
        if (!limit) {
            for (const Interval& s : spans)
                out.push_back(Span { top, s.x0, s.x1, bottom - top });
            return;
        }
        // The spans repeat on each row in row order, so drawing code gets them from top to bottom.
        for (int y = top; y < bottom; ++y)
            for (const Interval& s : spans)
                out.push_back(Span { y, s.x0, s.x1 });
    };
    if (sweepPolygon(figures, fillMode, rowTop, rowBottom, budget, band))
        return true;
    // Bands found before the sweep gave up are already in `out`; cutting back to `before` removes
    // them and keeps the caller's earlier spans.
    out.resize(before);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
}

} // namespace gdi
