// The tree behind a Region: leaves are rectangles, flattened paths, the empty
// and the infinite region; inner nodes combine two trees. Trees are shared
// and never changed once built, so copying a region is cheap.
#pragma once

#include "flatten.h"

#include <memory>

namespace Gdiplus {

struct Region::Node {
    enum class Kind { Empty, Infinite, Rect, Path, Combine };
    Kind kind = Kind::Empty;
    RectF rect;
    std::vector<FlatFigure> figures;
    // The figures' edges ready for row sweeps, made with the figures.
    std::shared_ptr<const std::vector<ScanEdge>> edges;
    FillMode fillMode = FillModeAlternate;
    CombineMode op = CombineModeUnion;
    std::shared_ptr<const Node> left, right;
};

// The x intervals the tree covers on the line at y.
Spans NodeSpans(const Region::Node& node, double y);

// The tree with every leaf mapped through the matrix.
std::shared_ptr<const Region::Node> TransformNode(const std::shared_ptr<const Region::Node>& node, const Matrix& m);

} // namespace Gdiplus
