// The tree behind a Region: leaves are rectangles, flattened paths, the empty
// and the infinite region; inner nodes combine two trees. Trees are shared
// and never changed once built, so copying a region is cheap, and what a
// path leaf works out about itself (its pixels, its edges filed for point
// tests) is worked out once, by whichever region asks first, for all.
#pragma once

#include "region_bands.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace Gdiplus {

// An extent that holds the whole region (not always the smallest one).
struct Extent {
    double top = 0, bottom = 0, left = 0, right = 0;
    bool empty = true;
    bool infinite = false;
};

// A path leaf: its figures made ready for scans and point tests. Safe to
// use from several threads at once.
class PathLeaf {
public:
    PathLeaf(std::vector<FlatFigure> figures, FillMode mode);
    PathLeaf(const PathLeaf&) = delete;
    PathLeaf& operator=(const PathLeaf&) = delete;

    const std::vector<FlatFigure>& Figures() const { return m_figures; }
    FillMode GetFillMode() const { return m_mode; }
    const Extent& GetExtent() const { return m_extent; }
    // The pixels in the window: a part of the pixels the leaf keeps, or a
    // list made in `own`.
    std::span<const Rect> PixelsIn(const PixelWindow& window, Bands& own);
    // Whether it has a pixel in the window (columns given).
    bool Touches(const PixelWindow& window);
    PointIn Locate(double x, double y);

private:
    void Sweep(int top, int bottom, Bands& out) const;

    const std::vector<FlatFigure> m_figures;
    const FillMode m_mode;
    std::vector<ScanEdge> m_edges;
    Extent m_extent;
    int m_firstRow = 0, m_endRow = 0; // the rows the edges cross, in the pixel range

    std::once_flag m_pixelsOnce;
    std::atomic<bool> m_pixelsKept { false };
    Bands m_pixels;
    std::atomic<long long> m_rowsSwept { 0 }; // for parts, before the pixels were kept

    std::once_flag m_crossingsOnce;
    std::unique_ptr<CrossingIndex> m_crossings;
    std::atomic<const CrossingIndex*> m_crossingsMade { nullptr };
};

struct Region::Node {
    enum class Kind { Empty, Infinite, Rect, Path, Combine };
    Kind kind = Kind::Empty;
    RectF rect;
    std::shared_ptr<PathLeaf> path;
    CombineMode op = CombineModeUnion;
    std::shared_ptr<const Node> left, right;
};

// The tree with every leaf mapped through the matrix.
std::shared_ptr<const Region::Node> TransformNode(const std::shared_ptr<const Region::Node>& node, const Matrix& m);

} // namespace Gdiplus
