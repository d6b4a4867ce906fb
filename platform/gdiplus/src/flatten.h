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
// pixel range (and NaN, as 0) are held inside it rather than overflow.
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

// The runs of the pixels whose centres lie in the spans.
void PixelRuns(const Spans& spans, Runs& runs);

// Combines two run lists into `out` (neither of the two): the pixels of a
// combination of two shapes are the combination of their pixels.
void CombineRuns(const Runs& a, const Runs& b, CombineMode mode, Runs& out);

// Sweeps prepared edges down the rows in increasing order, in whole pixels:
// a row's runs are PixelRuns of ScanlineSpans on its centre, and they
// depend only on the column each crossing edge falls in. So the sweep keeps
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

} // namespace Gdiplus
