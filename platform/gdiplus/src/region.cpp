/*
 * Keeps a region as a tree of shared, constant nodes and answers questions about it by walking
 * that tree. Changing a region only puts a new root on top or builds a moved copy; pixels are
 * worked out when asked for. Three walks do this at different cost: extents bound the shape,
 * NodePixels gives exact pixel bands, and NodeContains or NodeSpans decide single points. Path
 * leaves prepare their edges when built, and make their pixel list and crossing index once on
 * demand, under once-flags, since several regions may share one leaf.
 */
#include "region_node.h"

#include <gdiplus/geometry.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Gdiplus {

namespace {

using Node = Region::Node;
using NodePtr = std::shared_ptr<const Node>;

// The extent that stands for "everywhere", as far as integer pixels go.
constexpr double kInfiniteStart = -4194304.0;
// The range is symmetric and half-open: -4194304 + 8388608 = 4194304, so the last pixel column
// inside is 4194303.
constexpr double kInfiniteSize = 8388608.0;

// For the kinds that need no payload, Empty and Infinite; the walks read nothing but the kind of
// such a node.
NodePtr Leaf(Node::Kind kind)
{
    auto n = std::make_shared<Node>();
    n->kind = kind;
    return n;
}

NodePtr RectLeaf(const RectF& r)
{
    // A size that is not a number fails both comparisons and so still becomes a Rect leaf, which
    // is why NodePixels tests the bottom edge again.
    if (r.Width <= 0 || r.Height <= 0)
        return Leaf(Node::Kind::Empty);
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Rect;
    n->rect = r;
    return n;
}

// Curves are flattened once, here. TransformNode later moves the flattened points, so a region
// that is scaled up keeps the same segments, only longer.
NodePtr MakePathLeaf(const GraphicsPath& path)
{
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Path;
    n->path = std::make_shared<PathLeaf>(path.FlattenedFigures(nullptr, 0.05f), path.GetFillMode());
    return n;
}

// The result is a box around both, so it may hold area that neither has. An empty side must be
// dropped first, or its coordinates would take part in the minimum and maximum.
Extent Unite(const Extent& a, const Extent& b)
{
    if (a.empty)
        return b;
    if (b.empty)
        return a;
    return { std::min(a.top, b.top),
             std::max(a.bottom, b.bottom),
             std::min(a.left, b.left),
             std::max(a.right, b.right),
             false,
             a.infinite || b.infinite };
}

Extent Meet(const Extent& a, const Extent& b)
{
    if (a.empty || b.empty)
        return {};
    Extent e { std::max(a.top, b.top),
               std::min(a.bottom, b.bottom),
               std::max(a.left, b.left),
               std::min(a.right, b.right),
               false,
               a.infinite && b.infinite };
    // Extents that only touch share nothing: columns 0 to 10 and 10 to 20 give left 10 and right
    // 10, which is empty.
    if (e.top >= e.bottom || e.left >= e.right)
        return {};
    return e;
}

// An outer bound read off the tree without working out pixels. For combinations it may be larger
// than what is covered, so callers that need the tight box must go on to the pixels.
Extent NodeExtent(const Node& n)
{
    switch (n.kind) {
    case Node::Kind::Empty:
        return {};
    case Node::Kind::Infinite:
        return { kInfiniteStart, kInfiniteStart + kInfiniteSize,
                 kInfiniteStart, kInfiniteStart + kInfiniteSize,
                 false,          true };
    case Node::Kind::Rect:
        return { n.rect.Y, n.rect.Y + n.rect.Height, n.rect.X, n.rect.X + n.rect.Width, false, false };
    case Node::Kind::Path:
        return n.path->GetExtent();
    case Node::Kind::Combine:
        break;
    }
    const Extent a = NodeExtent(*n.left), b = NodeExtent(*n.right);
    switch (n.op) {
    case CombineModeReplace:
        return b;
    case CombineModeIntersect:
        return Meet(a, b);
    // Taking something away can only shrink the left side, so its extent still bounds the result,
    // and an infinite left side stays infinite.
    case CombineModeExclude:
        return a;
    case CombineModeComplement:
        return b;
    // Union and Xor: both stay within the box around the two sides.
    default:
        return Unite(a, b);
    }
}

// The pixels of the tree in the window, whose rows lie inside the pixel
// range: those of a combination are the combination of its children's
// pixels, band by band. The answer is a view of `own` or of the pixels a
// leaf keeps.
std::span<const Rect> NodePixels(const Node& n, const PixelWindow& window, Bands& own)
{
    // Puts a single rectangle in the caller's list, or gives an empty view when the window leaves
    // nothing of it.
    auto one = [&own](int left, int top, int right, int bottom) -> std::span<const Rect> {
        if (left >= right || top >= bottom)
            return {};
        own.assign(1, Rect(left, top, right - left, bottom - top));
        return own;
    };
    switch (n.kind) {
    case Node::Kind::Empty:
        return {};
    case Node::Kind::Infinite:
        return one(std::max(static_cast<int>(kInfiniteStart), window.left), window.top,
                   std::min(static_cast<int>(kInfiniteStart + kInfiniteSize), window.right), window.bottom);
    case Node::Kind::Rect: {
        // A pixel is in when its centre is: y >= Y and y < Y + Height, which
        // no row meets when the bottom is not a number.
        const REAL rectBottom = n.rect.Y + n.rect.Height;
        if (std::isnan(rectBottom))
            return {};
        // Start and end go through the same rounding, so two rectangles that share an edge, one
        // ending and one starting at 2.5, neither overlap nor leave a gap.
        return one(std::max(PixelColumn(n.rect.X), window.left), std::max(FirstRowAtOrBelow(n.rect.Y), window.top),
                   std::min(PixelColumn(n.rect.X + n.rect.Width), window.right),
                   std::min(FirstRowAtOrBelow(rectBottom), window.bottom));
    }
    case Node::Kind::Path:
        return n.path->PixelsIn(window, own);
    case Node::Kind::Combine:
        break;
    }
    // Each child gets a list of its own, because CombineBands clears `own` before it reads the two
    // sides. Both lists die on return, so no view of them may be handed out.
    Bands leftOwn, rightOwn;
    const std::span<const Rect> a = NodePixels(*n.left, window, leftOwn);
    const std::span<const Rect> b = NodePixels(*n.right, window, rightOwn);
    // A side handed on as it is: its list moves up with it.
    auto pass = [&own](std::span<const Rect> side, Bands& sideOwn) -> std::span<const Rect> {
        // A view that does not start at the side's own list shows pixels a leaf keeps; those
        // outlive this call and can be passed on without a copy.
        if (side.empty() || side.data() != sideOwn.data())
            return side;
        own = std::move(sideOwn);
        return own;
    };
    const CombineMode mode = n.op;
    if (mode == CombineModeReplace)
        return pass(b, rightOwn);
    // With one side empty, these modes give the other side unchanged, so the walk down the bands
    // is skipped. An Intersect with an empty side goes on to CombineBands, which stops at once
    // with an empty list.
    if (b.empty() && (mode == CombineModeUnion || mode == CombineModeXor || mode == CombineModeExclude))
        return pass(a, leftOwn);
    if (a.empty() && (mode == CombineModeUnion || mode == CombineModeXor || mode == CombineModeComplement))
        return pass(b, rightOwn);
    CombineBands(a, b, mode, own);
    return own;
}

// Whether the tree has a pixel in the window, which is often told without
// working out its pixels there.
bool NodeTouches(const Node& n, const PixelWindow& window)
{
    Bands own;
    switch (n.kind) {
    case Node::Kind::Empty:
        return false;
    case Node::Kind::Path:
        return n.path->Touches(window);
    case Node::Kind::Combine:
        // Settles what it can from the children alone. For Intersect, Exclude and Complement, a
        // miss on the side that must supply the pixels proves a miss, but a hit proves nothing, as
        // the other side may still take those pixels away.
        switch (n.op) {
        case CombineModeUnion:
            return NodeTouches(*n.left, window) || NodeTouches(*n.right, window);
        case CombineModeReplace:
            return NodeTouches(*n.right, window);
        case CombineModeIntersect:
        case CombineModeExclude:
            if (!NodeTouches(*n.left, window))
                return false;
            break;
        case CombineModeComplement:
            if (!NodeTouches(*n.right, window))
                return false;
            break;
        // Both sides may touch the window and still cancel each other, so only the pixels can
        // tell.
        case CombineModeXor:
            break;
        }
        break;
    default:
        break;
    }
    return !NodePixels(n, window, own).empty();
}

std::vector<Rect> NodeScans(const Node& root)
{
    // The extent gives the rows to ask for; the window sets no column limits, so path leaves can
    // hand out the list they keep as it is.
    const Extent all = NodeExtent(root);
    if (all.empty)
        return {};
    Bands own;
    const std::span<const Rect> pixels = NodePixels(root, { PixelFloor(all.top), PixelCeil(all.bottom) }, own);
    // When the answer lies in `own`, the list itself is returned. Otherwise it belongs to a leaf
    // and has to be copied, since the leaf goes on using it.
    if (!pixels.empty() && pixels.data() == own.data())
        return own;
    return Bands(pixels.begin(), pixels.end());
}

// The x intervals the tree covers on the line at y: the definition of a
// region's points, which the point test below answers more quickly.
Spans NodeSpans(const Node& n, double y)
{
    switch (n.kind) {
    case Node::Kind::Empty:
        return {};
    case Node::Kind::Infinite:
        return { { kInfiniteStart, kInfiniteStart + kInfiniteSize } };
    case Node::Kind::Rect:
        // Half-open like the columns: a rectangle with Y 2 and Height 3 covers lines from 2 up to
        // but not including 5. NodeContains must keep the same test, or its quick answer would
        // differ from this one.
        if (y >= n.rect.Y && y < n.rect.Y + n.rect.Height)
            return { { n.rect.X, n.rect.X + n.rect.Width } };
        return {};
    case Node::Kind::Path:
        return ScanlineSpans(n.path->Figures(), y, n.path->GetFillMode());
    case Node::Kind::Combine:
        break;
    }
    return CombineSpans(NodeSpans(*n.left, y), NodeSpans(*n.right, y), n.op);
}

// For the span from 2 to 5, x = 3 is Inside and x = 6 is Outside, while 2 and 5 themselves are
// Unsure and left to the spans.
PointIn Within(double x, double start, double end)
{
    // Ends that are not finite have no midpoints between them and the next.
    if (x == start || x == end || !std::isfinite(start) || !std::isfinite(end))
        return PointIn::Unsure;
    return x > start && x < end ? PointIn::Inside : PointIn::Outside;
}

// Whether the point lies in NodeSpans(n, y): the combination of whether it
// lies in each child's spans, unless it lies on an end of one, where
// CombineSpans decides by the midpoints between ends.
PointIn NodeContains(const Node& n, double x, double y)
{
    switch (n.kind) {
    case Node::Kind::Empty:
        return PointIn::Outside;
    case Node::Kind::Infinite:
        return Within(x, kInfiniteStart, kInfiniteStart + kInfiniteSize);
    case Node::Kind::Rect:
        if (y >= n.rect.Y && y < n.rect.Y + n.rect.Height)
            return Within(x, n.rect.X, n.rect.X + n.rect.Width);
        return PointIn::Outside;
    case Node::Kind::Path:
        return n.path->Locate(x, y);
    case Node::Kind::Combine:
        break;
    }
    const PointIn a = NodeContains(*n.left, x, y);
    // Unsure goes straight up to the root, even where the mode would ignore this side; IsVisible
    // then decides by NodeSpans.
    if (a == PointIn::Unsure)
        return a;
    const PointIn b = NodeContains(*n.right, x, y);
    if (b == PointIn::Unsure)
        return b;
    const bool inA = a == PointIn::Inside, inB = b == PointIn::Inside;
    bool in = false;
    switch (n.op) {
    case CombineModeReplace:
        in = inB;
        break;
    case CombineModeIntersect:
        in = inA && inB;
        break;
    case CombineModeUnion:
        in = inA || inB;
        break;
    case CombineModeXor:
        in = inA != inB;
        break;
    case CombineModeExclude:
        in = inA && !inB;
        break;
    case CombineModeComplement:
        in = !inA && inB;
        break;
    }
    return in ? PointIn::Inside : PointIn::Outside;
}

// The extent of the figures' points, every one of them.
Extent FiguresExtent(const std::vector<FlatFigure>& figures)
{
    Extent e;
    for (const FlatFigure& f : figures)
        for (const PointF& p : f.points) {
            // Each point enters as an extent of no size that is not marked empty, so Unite takes
            // it into account.
            const Extent point { p.Y, p.Y, p.X, p.X, false, false };
            e = Unite(e, point);
        }
    // Points all on one horizontal or vertical line enclose nothing: a line from (0, 3) to (8, 3)
    // has top and bottom 3 and counts as empty.
    if (!e.empty && (e.top == e.bottom || e.left == e.right))
        return {};
    return e;
}

} // namespace

// The edges and the extent are made from m_figures, not from the parameter, which has been moved
// from by then. Members are initialised in the order the class declares them, so m_figures has to
// be declared before both.
PathLeaf::PathLeaf(std::vector<FlatFigure> figures, FillMode mode)
    : m_figures(std::move(figures))
    , m_mode(mode)
    , m_edges(PrepareScanEdges(m_figures))
    , m_extent(FiguresExtent(m_figures))
{
    // Edges come sorted by their first row.
    if (m_edges.empty())
        return;
    // The sort order gives the first row but not the last: an edge over rows 0 to 100 comes before
    // one over rows 5 to 10, yet ends later. So all edges are looked at.
    int end = m_edges.front().endRow;
    for (const ScanEdge& e : m_edges)
        end = std::max(end, e.endRow);
    m_firstRow = std::clamp(m_edges.front().firstRow, -kPixelLimit, kPixelLimit);
    // The lower limit is the clamped first row, so the range cannot come out negative even when
    // the whole shape lies beyond the pixel limit.
    m_endRow = std::clamp(end, m_firstRow, kPixelLimit);
}

// Sweeps the edges down the rows: each step takes the rows up to the next
// one where the runs may change.
void PathLeaf::Sweep(int top, int bottom, Bands& out) const
{
    out.clear();
    EdgeSweep sweep(m_edges, m_mode);
    BandWriter writer(out);
    for (int y = top; y < bottom;) {
        const Runs& runs = sweep.RunsAt(y);
        // RunsAt comes first, as it brings the sweep to row y. The loop relies on the next change
        // lying below y, and the cap keeps the last band inside the rows asked for.
        const int next = std::min(sweep.NextChange(), bottom);
        writer.Add(y, next, runs);
        y = next;
    }
}

// A leaf asked for all its rows keeps them. One asked only for parts (a
// small window of a large shape, as clipping a drawing to its target does)
// sweeps each part alone, until the parts have come to as many rows as the
// whole: from then on it keeps the whole, so that parts asked again and
// again cost no more than twice the sweeps.
std::span<const Rect> PathLeaf::PixelsIn(const PixelWindow& window, Bands& own)
{
    // Rows outside the shape are cut off first, so they do not count towards the rows swept.
    const int first = std::max(window.top, m_firstRow), end = std::min(window.bottom, m_endRow);
    if (first >= end)
        return {};
    // Pairs with the release store below: a thread that sees true here also sees the finished
    // m_pixels and may read it without a lock.
    if (!m_pixelsKept.load(std::memory_order_acquire)) {
        const long long whole = static_cast<long long>(m_endRow) - m_firstRow, part = end - first;
        // For a shape of 100 rows asked for 30 at a time, the totals 30, 60 and 90 are swept
        // alone; the fourth request makes 120 and leads to the whole being kept. A request for all
        // rows goes there directly. The count guards no data, only the choice between two ways to
        // the same pixels, so relaxed order is enough.
        if (part < whole && m_rowsSwept.fetch_add(part, std::memory_order_relaxed) + part < whole) {
            if (window.AllColumns()) {
                Sweep(first, end, own);
                return own;
            }
            // A separate list, because BandsIn clears `own` while it still has to read these rows.
            // With column limits BandsIn writes its answer to `own` and does not return a view of
            // its input, so `rows` may die here.
            Bands rows;
            Sweep(first, end, rows);
            return BandsIn(rows, window, own);
        }
        // Threads that arrive together wait for the one that sweeps. Afterwards m_pixels is not
        // changed again, so views of it stay valid as long as the leaf lives.
        std::call_once(m_pixelsOnce, [this] {
            Sweep(m_firstRow, m_endRow, m_pixels);
            m_pixels.shrink_to_fit();
            // Must come last: shrinking may move the rectangles to another buffer, and no reader
            // may hold a view before that is done.
            m_pixelsKept.store(true, std::memory_order_release);
        });
    }
    return BandsIn(m_pixels, window, own);
}

bool PathLeaf::Touches(const PixelWindow& window)
{
    // Searches the kept list in place, without cutting bands to the window. Until the list is
    // kept, the question goes through PixelsIn and counts towards the rows swept.
    if (m_pixelsKept.load(std::memory_order_acquire))
        return BandsTouch(m_pixels, window.top, window.bottom, window.left, window.right);
    Bands own;
    return !PixelsIn(window, own).empty();
}

// Builds the index on the first point asked for and publishes its address only when it is
// complete; later calls need just the one atomic load.
PointIn PathLeaf::Locate(double x, double y)
{
    const CrossingIndex* crossings = m_crossingsMade.load(std::memory_order_acquire);
    if (!crossings) {
        std::call_once(m_crossingsOnce, [this] {
            m_crossings = std::make_unique<CrossingIndex>(m_figures);
            m_crossingsMade.store(m_crossings.get(), std::memory_order_release);
        });
        // Once call_once returns, the index is visible to this thread even if another thread built
        // it.
        crossings = m_crossings.get();
    }
    return crossings->Locate(x, y, m_mode);
}

// Returns a new tree and leaves the old one as it was, because other regions may share its nodes.
// The mode of a combination comes along with the copied node.
std::shared_ptr<const Node> TransformNode(const std::shared_ptr<const Node>& node, const Matrix& m)
{
    auto n = std::make_shared<Node>(*node);
    switch (node->kind) {
    // Moving or scaling does not change these two, so an infinite region keeps its fixed extent
    // under each transform.
    case Node::Kind::Empty:
    case Node::Kind::Infinite:
        break;
    case Node::Kind::Rect: {
        const RectF& r = node->rect;
        const double* e = m.Elements();
        if (e[1] == 0 && e[2] == 0) {
            // Axis-aligned: still a rectangle.
            const PointF a = m.Apply(PointF(r.X, r.Y)), b = m.Apply(PointF(r.X + r.Width, r.Y + r.Height));
            // A negative scale swaps the corners, so the smaller one becomes the origin: mirroring
            // columns 2 to 5 gives -2 and -5, hence X = -5 and width 3.
            n->rect = RectF(std::min(a.X, b.X), std::min(a.Y, b.Y), std::abs(b.X - a.X), std::abs(b.Y - a.Y));
            break;
        }
        n->kind = Node::Kind::Path;
        FlatFigure f;
        // The corners go round the outline in order. Listed row by row, they would make a figure
        // that crosses itself.
        f.points = { m.Apply(PointF(r.X, r.Y)), m.Apply(PointF(r.X + r.Width, r.Y)),
                     m.Apply(PointF(r.X + r.Width, r.Y + r.Height)), m.Apply(PointF(r.X, r.Y + r.Height)) };
        f.closed = true;
        n->path = std::make_shared<PathLeaf>(std::vector<FlatFigure> { f }, FillModeAlternate);
        break;
    }
    case Node::Kind::Path: {
        std::vector<FlatFigure> figures = node->path->Figures();
        for (FlatFigure& f : figures)
            for (PointF& p : f.points)
                p = m.Apply(p);
        // A new leaf is needed, not just new points: edges, extent, kept pixels and crossing index
        // all belong to the old coordinates.
        n->path = std::make_shared<PathLeaf>(std::move(figures), node->path->GetFillMode());
        break;
    }
    case Node::Kind::Combine:
        n->left = TransformNode(node->left, m);
        n->right = TransformNode(node->right, m);
        break;
    }
    return n;
}

Region::Region()
    : root(Leaf(Node::Kind::Infinite))
{
}
Region::Region(const RectF& rect)
    : root(RectLeaf(rect))
{
}
Region::Region(const Rect& rect)
    : root(RectLeaf(RectF(rect)))
{
}
// A null path leaves a usable region: the root is an Empty leaf, and only the status reports the
// error.
Region::Region(const GraphicsPath* path)
    : root(path ? MakePathLeaf(*path) : Leaf(Node::Kind::Empty))
{
    if (!path)
        SetStatus(InvalidParameter);
}
// A copy shares the whole tree and costs one pointer. This holds only as long as operations
// replace the root and do not change a node that is already in a tree.
Region::Region(const Region& other) = default;
Region& Region::operator=(const Region& other) = default;
Region::~Region() = default;

// The caller owns the returned object.
Region* Region::Clone() const
{
    return new Region(*this);
}

Status Region::MakeInfinite()
{
    root = Leaf(Node::Kind::Infinite);
    return Ok;
}

Status Region::MakeEmpty()
{
    root = Leaf(Node::Kind::Empty);
    return Ok;
}

Status Region::CombineWith(std::shared_ptr<const Node> other, CombineMode mode)
{
    // Tested before the root is touched, so a refused mode leaves the region as it was. The range
    // test relies on Replace being the first mode and Complement the last.
    if (mode < CombineModeReplace || mode > CombineModeComplement)
        return SetStatus(InvalidParameter);
    // The old tree is dropped here instead of being kept under a node that would ignore it.
    if (mode == CombineModeReplace) {
        root = std::move(other);
        return Ok;
    }
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Combine;
    n->op = mode;
    // The region so far is the left side, which fixes the direction of the uneven modes: Exclude
    // keeps this region without the other, Complement the other without this one.
    n->left = root;
    n->right = std::move(other);
    root = n;
    return Ok;
}

Status Region::Combine(const Region* region, CombineMode mode)
{
    if (!region)
        return SetStatus(InvalidParameter);
    // The root is passed as a counted copy, so a region may be combined with itself: both sides
    // are then the same node, and Xor, for one, leaves no pixels.
    return CombineWith(region->root, mode);
}

// A rectangle without area becomes an Empty leaf, so intersecting with it empties the region,
// while a union with it adds nothing.
Status Region::Intersect(const RectF& rect)
{
    return CombineWith(RectLeaf(rect), CombineModeIntersect);
}
Status Region::Union(const RectF& rect)
{
    return CombineWith(RectLeaf(rect), CombineModeUnion);
}
Status Region::Xor(const RectF& rect)
{
    return CombineWith(RectLeaf(rect), CombineModeXor);
}
Status Region::Exclude(const RectF& rect)
{
    return CombineWith(RectLeaf(rect), CombineModeExclude);
}
Status Region::Complement(const RectF& rect)
{
    return CombineWith(RectLeaf(rect), CombineModeComplement);
}

// Writes the path and the region overload of one operation. A null path is refused here; a null
// region is refused by Combine.
#define LINTAVO_REGION_OPERATION(Name, Mode)                                                                           \
    Status Region::Name(const GraphicsPath* path)                                                                      \
    {                                                                                                                  \
        if (!path)                                                                                                     \
            return SetStatus(InvalidParameter);                                                                        \
        return CombineWith(MakePathLeaf(*path), Mode);                                                                 \
    }                                                                                                                  \
    Status Region::Name(const Region* region)                                                                          \
    {                                                                                                                  \
        return Combine(region, Mode);                                                                                  \
    }
LINTAVO_REGION_OPERATION(Intersect, CombineModeIntersect)
LINTAVO_REGION_OPERATION(Union, CombineModeUnion)
LINTAVO_REGION_OPERATION(Xor, CombineModeXor)
LINTAVO_REGION_OPERATION(Exclude, CombineModeExclude)
LINTAVO_REGION_OPERATION(Complement, CombineModeComplement)
#undef LINTAVO_REGION_OPERATION

Status Region::Translate(REAL dx, REAL dy)
{
    // A pure shift has no off-diagonal elements, so rectangle leaves stay rectangles.
    Matrix m;
    m.Translate(dx, dy);
    return Transform(&m);
}

Status Region::Transform(const Matrix* matrix)
{
    if (!matrix)
        return SetStatus(InvalidParameter);
    root = TransformNode(root, *matrix);
    return Ok;
}

std::vector<Rect> Region::Scans(const Matrix* matrix) const
{
    // The shapes are transformed before their pixels are found, not the pixels afterwards. The
    // temporary tree lives until NodeScans has returned its own list. Without a matrix the
    // region's own leaves answer, and the pixels they keep serve later calls too.
    if (matrix && !matrix->IsIdentity())
        return NodeScans(*TransformNode(root, *matrix));
    return NodeScans(*root);
}

Status Region::GetBounds(RectF* rect, const Graphics*) const
{
    if (!rect)
        return SetStatus(InvalidParameter);
    const Extent e = NodeExtent(*root);
    if (e.empty) {
        *rect = RectF();
        return Ok;
    }
    // For combinations the extent is only an outer bound: columns 0 to 10 without 5 to 10 still
    // have extent 0 to 10, while the pixels end at 5. A single leaf skips this and reports its
    // own, possibly fractional, edges.
    if (root->kind == Node::Kind::Combine && !e.infinite) {
        // Combined trees: the smallest rectangle around the covered pixels.
        const std::vector<Rect> scans = NodeScans(*root);
        // The extent may have area although no pixel is left, as when a region is excluded from
        // itself.
        if (scans.empty()) {
            *rect = RectF();
            return Ok;
        }
        int left = scans[0].X, top = scans[0].Y, right = scans[0].GetRight(), bottom = scans[0].GetBottom();
        for (const Rect& r : scans) {
            left = std::min(left, r.X);
            top = std::min(top, r.Y);
            right = std::max(right, r.GetRight());
            bottom = std::max(bottom, r.GetBottom());
        }
        *rect = RectF(Rect(left, top, right - left, bottom - top));
        return Ok;
    }
    *rect = RectF(static_cast<REAL>(e.left), static_cast<REAL>(e.top), static_cast<REAL>(e.right - e.left),
                  static_cast<REAL>(e.bottom - e.top));
    return Ok;
}

Status Region::GetBounds(Rect* rect, const Graphics* g) const
{
    if (!rect)
        return SetStatus(InvalidParameter);
    RectF f;
    GetBounds(&f, g);
    // Both edges are rounded outwards and the width is taken from the rounded edges: X = 0.5 with
    // width 2 reaches from 0 to 3, so the width becomes 3.
    const int left = PixelFloor(f.X), top = PixelFloor(f.Y);
    *rect = Rect(left, top, PixelCeil(f.X + f.Width) - left, PixelCeil(f.Y + f.Height) - top);
    return Ok;
}

BOOL Region::IsEmpty(const Graphics*) const
{
    // Decided by pixels, so a shape too thin to take in any pixel counts as empty.
    return NodeScans(*root).empty();
}

BOOL Region::IsInfinite(const Graphics*) const
{
    // Looks at the root alone: an infinite region united with a rectangle has a Combine root and
    // gives FALSE.
    return root->kind == Node::Kind::Infinite;
}

BOOL Region::IsVisible(REAL x, REAL y, const Graphics*) const
{
    switch (NodeContains(*root, x, y)) {
    case PointIn::Inside:
        return TRUE;
    case PointIn::Outside:
        return FALSE;
    case PointIn::Unsure:
        break;
    }
    // Reached only when the point lies on an end of some child's span, or such an end is not
    // finite. The spans of the whole tree then decide, with the left end in and the right end out.
    for (const auto& s : NodeSpans(*root, y))
        if (x >= s.first && x < s.second)
            return TRUE;
    return FALSE;
}

BOOL Region::IsVisible(const RectF& rect, const Graphics*) const
{
    const int left = PixelFloor(rect.X), right = PixelCeil(rect.X + rect.Width);
    const int top = PixelFloor(rect.Y), bottom = PixelCeil(rect.Y + rect.Height);
    if (top >= bottom)
        return FALSE;
    // With real columns the window can be tested node by node, which often spares working out
    // pixels.
    if (left < right)
        return NodeTouches(*root, { top, bottom, left, right }) ? TRUE : FALSE;
    // The window takes no column limits here, as equal left and right limits would cut every run
    // away. With both at 5, a run from 0 to 10 meets the rectangle, but one starting at 5 does
    // not.
    Bands own;
    // A rectangle with no width still meets the runs reaching across it.
    return BandsTouch(NodePixels(*root, { top, bottom }, own), top, bottom, left, right) ? TRUE : FALSE;
}

UINT Region::GetRegionScansCount(const Matrix* matrix) const
{
    // Works out the full list just to count it; GetRegionScans with the same matrix does that work
    // again.
    return static_cast<UINT>(Scans(matrix).size());
}

Status Region::GetRegionScans(const Matrix* matrix, Rect* rects, INT* count) const
{
    if (!count)
        return SetStatus(InvalidParameter);
    const std::vector<Rect> scans = Scans(matrix);
    // The array must have room for as many rectangles as GetRegionScansCount gives for the same
    // matrix; the value passed in through `count` is not read. With a null array only the count is
    // written.
    if (rects)
        std::copy(scans.begin(), scans.end(), rects);
    *count = static_cast<INT>(scans.size());
    return Ok;
}

Status Region::GetRegionScans(const Matrix* matrix, RectF* rects, INT* count) const
{
    if (!count)
        return SetStatus(InvalidParameter);
    const std::vector<Rect> scans = Scans(matrix);
    // Same contract as the integer version; each rectangle is converted one by one, still on whole
    // pixels.
    if (rects)
        for (size_t i = 0; i < scans.size(); ++i)
            rects[i] = RectF(scans[i]);
    *count = static_cast<INT>(scans.size());
    return Ok;
}

} // namespace Gdiplus
