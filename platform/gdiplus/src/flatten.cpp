#include "flatten.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Gdiplus {

namespace {

// Enough pieces that the curve's second differences keep each piece within
// the flatness: the deviation of a chord is at most (1/8) * max|B''| / n^2.
int PiecesFor(const PointF& p0, const PointF& c1, const PointF& c2, const PointF& p3, REAL flatness)
{
    const double ax = p0.X - 2 * c1.X + c2.X, ay = p0.Y - 2 * c1.Y + c2.Y;
    const double bx = c1.X - 2 * c2.X + p3.X, by = c1.Y - 2 * c2.Y + p3.Y;
    const double dd = 6.0 * std::sqrt(std::max(ax * ax + ay * ay, bx * bx + by * by));
    const double tolerance = std::max<double>(flatness, 0.001);
    const double n = std::ceil(std::sqrt(dd / (8.0 * tolerance)));
    return static_cast<int>(std::clamp(n, 1.0, 1000.0));
}

} // namespace

void FlattenCubic(std::vector<PointF>& out, const PointF& c1, const PointF& c2, const PointF& end, REAL flatness)
{
    const PointF p0 = out.back();
    const int n = PiecesFor(p0, c1, c2, end, flatness);
    for (int i = 1; i < n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.emplace_back(static_cast<REAL>(a * p0.X + b * c1.X + c * c2.X + d * end.X),
                         static_cast<REAL>(a * p0.Y + b * c1.Y + c * c2.Y + d * end.Y));
    }
    out.push_back(end);
}

double DistanceToSegment(const PointF& p, const PointF& a, const PointF& b)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.X + t * dx - p.X, ey = a.Y + t * dy - p.Y;
    return std::sqrt(ex * ex + ey * ey);
}

namespace {

// Calls `visit(a, b)` for every edge of the figures, each taken as closed.
template <class Visit>
void ForEachEdge(const std::vector<FlatFigure>& figures, Visit&& visit)
{
    for (const FlatFigure& f : figures) {
        const size_t n = f.points.size();
        for (size_t i = 0; i < n; ++i)
            visit(f.points[i], f.points[(i + 1) % n]);
    }
}

bool WindsInside(int winding, FillMode mode)
{
    return mode == FillModeWinding ? winding != 0 : (winding & 1) != 0;
}

} // namespace

bool WindingAt(const std::vector<FlatFigure>& figures, const PointF& p, FillMode mode)
{
    int winding = 0;
    ForEachEdge(figures, [&](const PointF& a, const PointF& b) {
        if ((a.Y <= p.Y) == (b.Y <= p.Y))
            return;
        const double x = a.X + (p.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
        if (x > p.X)
            winding += b.Y > a.Y ? 1 : -1;
    });
    return WindsInside(winding, mode);
}

namespace {

// The edge from a to b ready for crossings, unless it is level (it crosses
// no line) or has a coordinate that is not a finite number (its crossings
// would not be numbers either).
bool MakeEdge(const PointF& a, const PointF& b, ScanEdge& e)
{
    // Float differences, as the crossing formula has always taken them.
    const REAL dx = b.X - a.X, dy = b.Y - a.Y;
    if (a.Y == b.Y || !std::isfinite(a.X) || !std::isfinite(a.Y) || !std::isfinite(dx) || !std::isfinite(dy))
        return false;
    e.x = a.X;
    e.y = a.Y;
    e.dx = dx;
    e.dy = dy;
    e.direction = b.Y > a.Y ? 1 : -1;
    return true;
}

double CrossingAt(const ScanEdge& e, double y)
{
    return e.x + (y - e.y) * e.dx / e.dy;
}

// The spans between crossings sorted by x, in `out`. Spans that touch (from
// abutting figures) become one; empty ones are left out.
struct Crossing {
    double x;
    int direction;
};

void SpansOfCrossings(const std::vector<Crossing>& crossings, FillMode mode, Spans& out)
{
    out.clear();
    int winding = 0;
    double start = 0;
    for (const Crossing& c : crossings) {
        const bool wasInside = WindsInside(winding, mode);
        winding += c.direction;
        const bool inside = WindsInside(winding, mode);
        if (!wasInside && inside) {
            start = c.x;
        } else if (wasInside && !inside && start < c.x) {
            if (!out.empty() && start <= out.back().second)
                out.back().second = std::max(out.back().second, c.x);
            else
                out.emplace_back(start, c.x);
        }
    }
}

} // namespace

Spans ScanlineSpans(const std::vector<FlatFigure>& figures, double y, FillMode mode)
{
    std::vector<Crossing> crossings;
    ForEachEdge(figures, [&](const PointF& a, const PointF& b) {
        ScanEdge e;
        if ((a.Y <= y) == (b.Y <= y) || !MakeEdge(a, b, e))
            return;
        const double x = CrossingAt(e, y);
        // A crossing that is not a number has no place in the order.
        if (!std::isnan(x))
            crossings.push_back({ x, e.direction });
    });
    std::sort(crossings.begin(), crossings.end(), [](const auto& l, const auto& r) { return l.x < r.x; });
    Spans spans;
    SpansOfCrossings(crossings, mode, spans);
    return spans;
}

int FirstRowAtOrBelow(double y)
{
    if (std::isnan(y))
        return kRowLimit;
    const double guess = std::clamp(std::ceil(y - 0.5), -double(kRowLimit), double(kRowLimit));
    int row = static_cast<int>(guess);
    // y - 0.5 may have rounded: settle on the comparison the scan makes.
    while (row > -kRowLimit && (row - 1) + 0.5 >= y)
        --row;
    while (row < kRowLimit && row + 0.5 < y)
        ++row;
    return row;
}

std::vector<ScanEdge> PrepareScanEdges(const std::vector<FlatFigure>& figures)
{
    std::vector<ScanEdge> edges;
    ForEachEdge(figures, [&](const PointF& a, const PointF& b) {
        ScanEdge e;
        if (!MakeEdge(a, b, e))
            return;
        e.firstRow = FirstRowAtOrBelow(std::min(a.Y, b.Y));
        e.endRow = FirstRowAtOrBelow(std::max(a.Y, b.Y));
        if (e.firstRow < e.endRow)
            edges.push_back(e);
    });
    std::sort(edges.begin(), edges.end(), [](const ScanEdge& l, const ScanEdge& r) { return l.firstRow < r.firstRow; });
    return edges;
}

namespace {

int ColumnAt(const ScanEdge& e, int row)
{
    return PixelColumn(CrossingAt(e, row + 0.5));
}

// The last row, from `row` on, in which the edge still falls in `column`
// (its column at `row`); an earlier one where that is unsure. The crossings
// move one way along an edge, rounding and all, so a later row in the same
// column proves every row between.
int LastRowInColumn(const ScanEdge& e, int row, int column)
{
    const int last = e.endRow - 1;
    if (e.dx == 0)
        return last; // upright: every crossing is e.x itself
    if (4 * std::abs(e.dx) >= std::abs(e.dy))
        return row; // a new column every few rows: not worth looking ahead
    // Where the line meets the edge of the column it moves to: the centre
    // of the neighbouring pixel.
    const bool rightward = (e.dx > 0) == (e.dy > 0);
    const double boundary = rightward ? column + 0.5 : column - 0.5;
    const double meets = e.y + (boundary - e.x) * e.dy / e.dx;
    const double guess = std::ceil(meets - 0.5) - 1;
    if (!(guess > row))
        return row;
    int candidate = guess >= last ? last : static_cast<int>(guess);
    // The guess is off only by rounding: check it with the sums the scan
    // makes, stepping back a few rows if need be. (A guess a row short
    // costs one more look, never a wrong row.)
    for (int step = 0; candidate > row && ColumnAt(e, candidate) != column; ++step)
        candidate = step < 3 ? candidate - 1 : row;
    return candidate;
}

} // namespace

const Runs& EdgeSweep::RunsAt(int row)
{
    if (row >= m_firstEnd)
        std::erase_if(m_active, [row](const Crossing& c) { return c.edge->endRow <= row; });
    for (; m_next < m_edges.size() && m_edges[m_next].firstRow <= row; ++m_next)
        if (m_edges[m_next].endRow > row)
            m_active.push_back({ 0, m_edges[m_next].direction, row, &m_edges[m_next] });
    Crossing* const begin = m_active.data();
    Crossing* const end = begin + m_active.size();
    int nextChange = m_next < m_edges.size() ? m_edges[m_next].firstRow : kRowLimit;
    int firstEnd = kRowLimit;
    for (Crossing* c = begin; c != end; ++c) {
        const ScanEdge& e = *c->edge;
        if (c->moves <= row) {
            c->column = ColumnAt(e, row);
            c->moves = LastRowInColumn(e, row, c->column) + 1;
        }
        firstEnd = std::min(firstEnd, e.endRow);
        nextChange = std::min(nextChange, c->moves);
        // The order changes little from row to row: an insertion sort
        // costs the edges that swapped places.
        const Crossing moved = *c;
        Crossing* place = c;
        for (; place != begin && moved.column < place[-1].column; --place)
            *place = place[-1];
        *place = moved;
    }
    m_firstEnd = firstEnd;
    m_nextChange = std::min(nextChange, firstEnd);
    // A pixel is inside by the winding of all crossings in its column or
    // left of it, whatever their order within a column.
    m_runs.clear();
    int winding = 0, start = 0;
    bool inside = false;
    for (const Crossing* c = begin; c != end;) {
        const int column = c->column;
        for (; c != end && c->column == column; ++c)
            winding += c->direction;
        const bool now = WindsInside(winding, m_mode);
        if (now != inside) {
            if (now)
                start = column;
            else
                m_runs.emplace_back(start, column);
            inside = now;
        }
    }
    return m_runs;
}

namespace {

bool InCombination(bool inA, bool inB, CombineMode mode)
{
    switch (mode) {
    case CombineModeReplace:
        return inB;
    case CombineModeIntersect:
        return inA && inB;
    case CombineModeUnion:
        return inA || inB;
    case CombineModeXor:
        return inA != inB;
    case CombineModeExclude:
        return inA && !inB;
    case CombineModeComplement:
        return inB && !inA;
    }
    return false;
}

} // namespace

Spans CombineSpans(const Spans& a, const Spans& b, CombineMode mode)
{
    // Sweep over every edge of both lists, deciding membership between edges.
    std::vector<double> edges;
    for (const auto& s : a) {
        edges.push_back(s.first);
        edges.push_back(s.second);
    }
    for (const auto& s : b) {
        edges.push_back(s.first);
        edges.push_back(s.second);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    auto contains = [](const Spans& spans, double x) {
        auto it = std::upper_bound(spans.begin(), spans.end(), x, [](double v, const auto& s) { return v < s.second; });
        return it != spans.end() && it->first <= x;
    };
    Spans out;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const double mid = (edges[i] + edges[i + 1]) / 2;
        if (!InCombination(contains(a, mid), contains(b, mid), mode))
            continue;
        if (!out.empty() && out.back().second == edges[i])
            out.back().second = edges[i + 1];
        else
            out.emplace_back(edges[i], edges[i + 1]);
    }
    return out;
}

namespace {

int ToPixel(double v)
{
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(v, -double(kPixelLimit), double(kPixelLimit)));
}

} // namespace

int PixelFloor(double v)
{
    return ToPixel(std::floor(v));
}
int PixelCeil(double v)
{
    return ToPixel(std::ceil(v));
}

CrossingIndex::CrossingIndex(const std::vector<FlatFigure>& figures)
{
    std::vector<std::pair<float, float>> spans; // each edge's top and bottom
    ForEachEdge(figures, [&](const PointF& a, const PointF& b) {
        m_finite = m_finite && std::isfinite(a.X) && std::isfinite(a.Y);
        ScanEdge e;
        if (!MakeEdge(a, b, e))
            return;
        m_edges.push_back(e);
        spans.emplace_back(std::min(a.Y, b.Y), std::max(a.Y, b.Y));
    });
    if (m_edges.empty() || !m_finite)
        return;
    m_top = spans.front().first;
    m_bottom = spans.front().second;
    double spanned = 0;
    for (const auto& [top, bottom] : spans) {
        m_top = std::min<double>(m_top, top);
        m_bottom = std::max<double>(m_bottom, bottom);
        spanned += static_cast<double>(bottom) - top;
    }
    // Stretches at least as tall as makes two per edge, and as the edges'
    // mean height over six: each edge is filed in at most six stretches plus
    // the two it ends in, however the heights are spread.
    const double edges = static_cast<double>(m_edges.size());
    const double height = std::max((m_bottom - m_top) / (2 * edges), spanned / (6 * edges));
    m_perHeight = 1 / height;
    const size_t stretches = static_cast<size_t>(std::clamp(std::ceil((m_bottom - m_top) / height), 1.0, 2 * edges));
    m_first.assign(stretches + 1, 0);
    // Count, sum up, then file each edge in its stretches.
    for (const auto& [top, bottom] : spans)
        for (size_t k = StretchOf(top), last = StretchOf(bottom); k <= last; ++k)
            ++m_first[k + 1];
    for (size_t k = 0; k < stretches; ++k)
        m_first[k + 1] += m_first[k];
    m_entries.resize(m_first.back());
    std::vector<size_t> filled(m_first.begin(), m_first.end() - 1);
    // Where a stretch lies, give or take a hundredth, unless the sums of its
    // bounds round by more than that (a thin stretch far out).
    const bool bounded = height > (std::abs(m_top) + std::abs(m_bottom)) * 0x1p-30;
    for (size_t i = 0; i < m_edges.size(); ++i) {
        const ScanEdge& line = m_edges[i];
        const auto [top, bottom] = spans[i];
        // The sums of CrossingAt stray from the line through the end points
        // by a few roundings of their size at most (the float differences
        // too); the margin is far wider than that.
        const double margin = (std::abs(line.x) + std::abs(line.dx)) * 0x1p-16;
        for (size_t k = StretchOf(top), last = StretchOf(bottom); k <= last; ++k) {
            double from = top, to = bottom;
            if (bounded) {
                from = std::max(from, m_top + (static_cast<double>(k) - 0.01) * height);
                if (k < stretches - 1)
                    to = std::min(to, m_top + (static_cast<double>(k) + 1.01) * height);
            }
            const double a = CrossingAt(line, from), b = CrossingAt(line, to);
            m_entries[filled[k]++] = { std::min(a, b) - margin, std::max(a, b) + margin, top, bottom,
                                       line.direction,          static_cast<unsigned>(i) };
        }
    }
    for (size_t k = 0; k < stretches; ++k)
        std::sort(m_entries.begin() + m_first[k], m_entries.begin() + m_first[k + 1],
                  [](const Entry& l, const Entry& r) { return l.left < r.left; });
}

// Rounding keeps the stretch of a line from going back as y grows, so the
// stretches from an edge's top to its bottom hold every line it crosses.
size_t CrossingIndex::StretchOf(double y) const
{
    const double k = (y - m_top) * m_perHeight;
    const size_t last = m_first.size() - 2;
    return !(k > 0) ? 0 : k >= static_cast<double>(last) ? last : static_cast<size_t>(k);
}

PointIn CrossingIndex::Locate(double x, double y, FillMode mode) const
{
    if (!m_finite)
        return PointIn::Unsure;
    // Outside every edge's lines (NaN included) nothing crosses.
    if (!(y >= m_top && y < m_bottom))
        return PointIn::Outside;
    const size_t k = StretchOf(y);
    int winding = 0;
    // Edges that start right of x cross right of it.
    for (const Entry *e = m_entries.data() + m_first[k], *end = m_entries.data() + m_first[k + 1];
         e != end && e->left <= x; ++e) {
        if (!(e->top <= y && y < e->bottom))
            continue;
        if (x > e->right) {
            winding += e->direction;
            continue;
        }
        const double crossing = CrossingAt(m_edges[e->edge], y);
        if (crossing == x)
            return PointIn::Unsure;
        if (crossing < x)
            winding += e->direction;
    }
    // Every figure closes, so the crossings wind back to nothing: the
    // spans end where they should.
    return WindsInside(winding, mode) ? PointIn::Inside : PointIn::Outside;
}

} // namespace Gdiplus
