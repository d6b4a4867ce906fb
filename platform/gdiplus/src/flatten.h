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

// Combines two sorted disjoint span lists.
Spans CombineSpans(const Spans& a, const Spans& b, CombineMode mode);

// A coordinate as a whole pixel, rounded down or up; values beyond the
// pixel range (and NaN, as 0) are held inside it rather than overflow.
int PixelFloor(double v);
int PixelCeil(double v);

} // namespace Gdiplus
