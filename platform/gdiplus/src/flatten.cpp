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

bool WindingAt(const std::vector<FlatFigure>& figures, const PointF& p, FillMode mode)
{
    int winding = 0;
    for (const FlatFigure& f : figures) {
        const size_t n = f.points.size();
        for (size_t i = 0; i < n; ++i) {
            const PointF& a = f.points[i];
            const PointF& b = f.points[(i + 1) % n];
            if ((a.Y <= p.Y) == (b.Y <= p.Y))
                continue;
            const double x = a.X + (p.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
            if (x > p.X)
                winding += b.Y > a.Y ? 1 : -1;
        }
    }
    return mode == FillModeWinding ? winding != 0 : (winding & 1) != 0;
}

Spans ScanlineSpans(const std::vector<FlatFigure>& figures, double y, FillMode mode)
{
    std::vector<std::pair<double, int>> crossings;
    for (const FlatFigure& f : figures) {
        const size_t n = f.points.size();
        for (size_t i = 0; i < n; ++i) {
            const PointF& a = f.points[i];
            const PointF& b = f.points[(i + 1) % n];
            if ((a.Y <= y) == (b.Y <= y))
                continue;
            crossings.emplace_back(a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y), b.Y > a.Y ? 1 : -1);
        }
    }
    std::sort(crossings.begin(), crossings.end());
    Spans spans;
    int winding = 0;
    for (size_t i = 0; i < crossings.size(); ++i) {
        const bool wasInside = mode == FillModeWinding ? winding != 0 : (winding & 1) != 0;
        winding += crossings[i].second;
        const bool inside = mode == FillModeWinding ? winding != 0 : (winding & 1) != 0;
        if (!wasInside && inside)
            spans.emplace_back(crossings[i].first, crossings[i].first);
        else if (wasInside && !inside)
            spans.back().second = crossings[i].first;
    }
    // Touching spans (from abutting figures) become one.
    Spans merged;
    for (const auto& s : spans) {
        if (s.second <= s.first)
            continue;
        if (!merged.empty() && s.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, s.second);
        else
            merged.push_back(s);
    }
    return merged;
}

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
        const bool inA = contains(a, mid), inB = contains(b, mid);
        bool in = false;
        switch (mode) {
        case CombineModeReplace: in = inB; break;
        case CombineModeIntersect: in = inA && inB; break;
        case CombineModeUnion: in = inA || inB; break;
        case CombineModeXor: in = inA != inB; break;
        case CombineModeExclude: in = inA && !inB; break;
        case CombineModeComplement: in = inB && !inA; break;
        }
        if (!in)
            continue;
        if (!out.empty() && out.back().second == edges[i])
            out.back().second = edges[i + 1];
        else
            out.emplace_back(edges[i], edges[i + 1]);
    }
    return out;
}

namespace {

// The pixel range: that of an infinite region.
constexpr double kPixelLimit = 8388608.0;

int ToPixel(double v)
{
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(v, -kPixelLimit, kPixelLimit));
}

} // namespace

int PixelFloor(double v) { return ToPixel(std::floor(v)); }
int PixelCeil(double v) { return ToPixel(std::ceil(v)); }

} // namespace Gdiplus
