// Geometry shared by paths, regions and strokes: curve flattening, distances,
// inside tests and the spans a shape covers on one scan line.
#pragma once

#include <gdiplus/geometry.h>

#include <utility>
#include <vector>

namespace Gdiplus {

// Appends the cubic from the last point of `out` through c1, c2 to `end` as
// line points, each piece within `flatness` of the curve.
void FlattenCubic(std::vector<PointF>& out, const PointF& c1, const PointF& c2, const PointF& end, REAL flatness);

double DistanceToSegment(const PointF& p, const PointF& a, const PointF& b);

// Whether `p` is inside the figures (each taken as closed) under the rule.
bool WindingAt(const std::vector<FlatFigure>& figures, const PointF& p, FillMode mode);

// The x intervals [first, second) of the horizontal line at `y` that lie
// inside the figures (each taken as closed), sorted and disjoint.
using Spans = std::vector<std::pair<double, double>>;
Spans ScanlineSpans(const std::vector<FlatFigure>& figures, double y, FillMode mode);

// One edge of flattened figures made ready for sweeping down pixel rows,
// starting at (x, y) and going (dx, dy). Its crossing with the line at `at`
// is x + (at - y) * dx / dy: the same sums, and so the same roundings, as
// ScanlineSpans makes from the edge's end points.
struct ScanEdge {
    double x = 0, y = 0, dx = 0, dy = 0;
    // The rows whose centres (row + 0.5) it crosses: [firstRow, endRow).
    int firstRow = 0, endRow = 0;
    int direction = 0; // +1 going down, -1 going up
};

// Every edge of the figures (each taken as closed) that crosses a row centre,
// ordered by first row. Edges with a coordinate that is not a finite number
// cross nothing.
std::vector<ScanEdge> PrepareScanEdges(const std::vector<FlatFigure>& figures);

// The smallest row whose centre lies at or below `y`, held inside a range a
// little wider than the pixel range; NaN gives the range's end.
int FirstRowAtOrBelow(double y);
inline constexpr int kRowLimit = 1 << 24;

// Combines two sorted disjoint span lists.
Spans CombineSpans(const Spans& a, const Spans& b, CombineMode mode);

// A coordinate as a whole pixel, rounded down or up; values beyond the
// pixel range [-kPixelLimit, kPixelLimit] (and NaN, as 0) are held inside it
// rather than overflow.
inline constexpr int kPixelLimit = 1 << 23;
int PixelFloor(double v);
int PixelCeil(double v);

// The first pixel column whose centre lies at or right of x.
inline int PixelColumn(double x)
{
    return PixelCeil(x - 0.5);
}

// The pixels of one row that a shape covers: columns [first, second),
// sorted, never touching (touching runs are one).
using Runs = std::vector<std::pair<int, int>>;

// Sweeps prepared edges down the rows in increasing order, in whole pixels:
// a row's runs are the pixels whose centres lie inside the figures by the
// fill rule, and they depend only on the column each edge crossing the
// row's centre line falls in. So the sweep keeps
// the edges that cross the current row, each with its column and the row
// where that column may change (the crossings move one way along an edge),
// sorted by column; a row costs the edges it meets, and rows where no edge
// starts, ends or changes column are not looked at.
class EdgeSweep {
public:
    EdgeSweep(const std::vector<ScanEdge>& edges, FillMode mode)
        : m_edges(edges)
        , m_mode(mode)
    {
    }
    // Moves to `row`, which is not above the last row asked for.
    const Runs& RunsAt(int row);
    // The first row after the current one whose runs may differ from its runs.
    int NextChange() const { return m_nextChange; }

private:
    struct Crossing {
        int column;
        int direction;
        int moves; // the first row where the column may differ
        const ScanEdge* edge;
    };

    const std::vector<ScanEdge>& m_edges;
    FillMode m_mode;
    size_t m_next = 0; // the first edge not yet met
    std::vector<Crossing> m_active;
    int m_firstEnd = kRowLimit; // the first row where an active edge ends
    Runs m_runs;
    int m_nextChange = 0;
};

// Where a point lies against a shape, as far as a quick test tells. Unsure
// when it lies exactly on an end of one of the spans of its line, where a
// combination of span lists (CombineSpans) decides by its own roundings, or
// when the shape has points that are not finite numbers: their edges are
// left out, and the spans may not close.
enum class PointIn { Outside, Inside, Unsure };

// The edges of flattened figures (each taken as closed) filed by the
// stretch of lines they cross, for telling whether single points lie
// inside: a point looks only at the edges filed for its line. The stretches
// are as tall as keeps the filing within a few entries per edge, however
// long the edges are.
class CrossingIndex {
public:
    explicit CrossingIndex(const std::vector<FlatFigure>& figures);
    // Whether (x, y) lies in ScanlineSpans(figures, y, mode): whether the
    // crossings of that line at or left of x wind round it.
    PointIn Locate(double x, double y, FillMode mode) const;

private:
    // An edge as one stretch files it.
    struct Entry {
        // Where its crossings with the stretch's lines lie, rounding and all.
        double left, right;
        float top, bottom; // it crosses the lines at top <= y < bottom
        int direction;
        unsigned edge;
    };
    size_t StretchOf(double y) const;

    std::vector<ScanEdge> m_edges;
    std::vector<size_t> m_first;  // per stretch, its first entry; one more at the end
    std::vector<Entry> m_entries; // each stretch's sorted by left
    double m_top = 0, m_bottom = 0;
    double m_perHeight = 1; // stretches per unit of y
    bool m_finite = true;   // every point of the figures
};

} // namespace Gdiplus
