#include "region_node.h"

#include <gdiplus/geometry.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace Gdiplus {

namespace {

using Node = Region::Node;
using NodePtr = std::shared_ptr<const Node>;

// The extent that stands for "everywhere", as far as integer pixels go.
constexpr double kInfiniteStart = -4194304.0;
constexpr double kInfiniteSize = 8388608.0;

NodePtr Leaf(Node::Kind kind)
{
    auto n = std::make_shared<Node>();
    n->kind = kind;
    return n;
}

NodePtr RectLeaf(const RectF& r)
{
    if (r.Width <= 0 || r.Height <= 0)
        return Leaf(Node::Kind::Empty);
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Rect;
    n->rect = r;
    return n;
}

// Nodes never change once built, so a path leaf's edges are prepared for
// row sweeps once, here, and every later scan of any tree holding it reuses them.
void SetFigures(Node& n, std::vector<FlatFigure> figures)
{
    n.figures = std::move(figures);
    n.edges = std::make_shared<const std::vector<ScanEdge>>(PrepareScanEdges(n.figures));
}

NodePtr PathLeaf(const GraphicsPath& path)
{
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Path;
    SetFigures(*n, path.FlattenedFigures(nullptr, 0.05f));
    n->fillMode = path.GetFillMode();
    return n;
}

struct Extent {
    double top = 0, bottom = 0, left = 0, right = 0;
    bool empty = true;
    bool infinite = false;
};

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
    if (e.top >= e.bottom || e.left >= e.right)
        return {};
    return e;
}

// An extent that holds the whole region (not always the smallest one).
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
    case Node::Kind::Path: {
        Extent e;
        for (const FlatFigure& f : n.figures)
            for (const PointF& p : f.points) {
                const Extent point { p.Y, p.Y, p.X, p.X, false, false };
                e = Unite(e, point);
            }
        if (!e.empty && (e.top == e.bottom || e.left == e.right))
            return {};
        return e;
    }
    case Node::Kind::Combine:
        break;
    }
    const Extent a = NodeExtent(*n.left), b = NodeExtent(*n.right);
    switch (n.op) {
    case CombineModeReplace:
        return b;
    case CombineModeIntersect:
        return Meet(a, b);
    case CombineModeExclude:
        return a;
    case CombineModeComplement:
        return b;
    default:
        return Unite(a, b);
    }
}

// The runs a combination leaves as they are when one side has none.
const Runs* Unchanged(const Runs& a, const Runs& b, CombineMode mode)
{
    if (mode == CombineModeReplace)
        return &b;
    if (b.empty() && (mode == CombineModeUnion || mode == CombineModeXor || mode == CombineModeExclude))
        return &a;
    if (a.empty() && (mode == CombineModeUnion || mode == CombineModeXor || mode == CombineModeComplement))
        return &b;
    return nullptr;
}

// The child whose pixels a combination with an empty leaf has, or null.
const Node* SameAs(const Node& n)
{
    if (n.kind != Node::Kind::Combine)
        return nullptr;
    const Runs none, some { { 0, 1 } };
    if (n.left->kind == Node::Kind::Empty)
        return Unchanged(none, some, n.op) == &some ? n.right.get() : n.left.get();
    if (n.right->kind == Node::Kind::Empty)
        return Unchanged(some, none, n.op) == &some ? n.left.get() : n.right.get();
    return nullptr;
}

// Sweeps a tree down the pixel rows in increasing order, in whole pixels:
// the pixels of a combination are the combination of its children's pixels.
// Each node keeps its runs together with the row they stop holding at, so a
// node is worked out again only when the sweep reaches that row and only if
// one of its leaves changed; rows in between (above and below a shape, along
// steep edges, where no edge starts, ends or changes column) are taken in
// one step. A node shared by several parents is swept once.
class TreeSweep {
public:
    explicit TreeSweep(const Node& root)
    {
        std::unordered_map<const Node*, int> seen;
        Add(root, seen);
    }
    // The runs of the row; rows come in increasing order.
    const Runs& RunsAt(int row)
    {
        Advance(m_items.back(), row);
        return *m_items.back().runs;
    }
    // The first row after the last one asked for whose runs may differ.
    int Until() const { return m_items.back().until; }

private:
    struct Item {
        const Node* node = nullptr;
        int left = -1, right = -1;
        std::unique_ptr<EdgeSweep> edges;
        const Runs* runs = nullptr; // its own, a child's or its edge sweep's
        Runs own;
        int until = std::numeric_limits<int>::min(); // the runs hold for rows below this
        unsigned version = 0, leftVersion = 0, rightVersion = 0;
    };

    // Children come before their parents, the root last.
    int Add(const Node& n, std::unordered_map<const Node*, int>& seen)
    {
        if (auto it = seen.find(&n); it != seen.end())
            return it->second;
        // A combination with an empty leaf (a region built up from an empty
        // one, as most are) is swept as the child it comes to.
        if (const Node* same = SameAs(n))
            return seen[&n] = Add(*same, seen);
        Item item;
        item.node = &n;
        if (n.kind == Node::Kind::Combine) {
            item.left = Add(*n.left, seen);
            item.right = Add(*n.right, seen);
            // Differs from the children's first versions, so the first row combines.
            item.leftVersion = item.rightVersion = ~0u;
        } else if (n.kind == Node::Kind::Path) {
            item.edges = std::make_unique<EdgeSweep>(*n.edges, n.fillMode);
        }
        m_items.push_back(std::move(item));
        return seen[&n] = static_cast<int>(m_items.size() - 1);
    }

    void Advance(Item& item, int row)
    {
        if (row < item.until)
            return;
        const Node& n = *item.node;
        switch (n.kind) {
        case Node::Kind::Combine: {
            Item& left = m_items[item.left];
            Item& right = m_items[item.right];
            Advance(left, row);
            Advance(right, row);
            if (left.version != item.leftVersion || right.version != item.rightVersion) {
                item.runs = Unchanged(*left.runs, *right.runs, n.op);
                if (!item.runs) {
                    CombineRuns(*left.runs, *right.runs, n.op, item.own);
                    item.runs = &item.own;
                }
                item.leftVersion = left.version;
                item.rightVersion = right.version;
                ++item.version;
            }
            item.until = std::min(left.until, right.until);
            return;
        }
        case Node::Kind::Path:
            item.runs = &item.edges->RunsAt(row);
            item.until = item.edges->NextChange();
            ++item.version;
            return;
        case Node::Kind::Rect: {
            // Rows change at the rectangle's top and bottom, compared as
            // NodeSpans compares them.
            const int first = FirstRowAtOrBelow(n.rect.Y), end = FirstRowAtOrBelow(n.rect.Y + n.rect.Height);
            PixelRuns(NodeSpans(n, row + 0.5), item.own);
            item.runs = &item.own;
            item.until = row < first ? first : row < end ? end : kRowLimit;
            ++item.version;
            return;
        }
        case Node::Kind::Empty:
        case Node::Kind::Infinite:
            break;
        }
        PixelRuns(NodeSpans(n, row + 0.5), item.own);
        item.runs = &item.own;
        item.until = kRowLimit;
        ++item.version;
    }

    std::vector<Item> m_items;
};

std::vector<Rect> NodeScans(const Node& root)
{
    std::vector<Rect> out;
    const Extent all = NodeExtent(root);
    if (all.empty)
        return out;
    const int top = PixelFloor(all.top), bottom = PixelCeil(all.bottom);
    // Rows with the same runs as the band above grow the band: its
    // rectangles are the last ones out, from `band` on.
    size_t band = 0;
    TreeSweep sweep(root);
    for (int y = top; y < bottom;) {
        const Runs& runs = sweep.RunsAt(y);
        const int next = std::min(sweep.Until(), bottom);
        const bool same = y > top && out.size() - band == runs.size()
            && std::equal(runs.begin(), runs.end(), out.begin() + band, [](const auto& run, const Rect& r) {
                              return run.first == r.X && run.second == r.X + r.Width;
                          });
        if (same) {
            for (size_t i = band; i < out.size(); ++i)
                out[i].Height = next - out[i].Y;
        } else {
            band = out.size();
            for (const auto& run : runs)
                out.emplace_back(run.first, y, run.second - run.first, next - y);
        }
        y = next;
    }
    return out;
}

} // namespace

Spans NodeSpans(const Node& n, double y)
{
    switch (n.kind) {
    case Node::Kind::Empty:
        return {};
    case Node::Kind::Infinite:
        return { { kInfiniteStart, kInfiniteStart + kInfiniteSize } };
    case Node::Kind::Rect:
        if (y >= n.rect.Y && y < n.rect.Y + n.rect.Height)
            return { { n.rect.X, n.rect.X + n.rect.Width } };
        return {};
    case Node::Kind::Path:
        return ScanlineSpans(n.figures, y, n.fillMode);
    case Node::Kind::Combine:
        break;
    }
    return CombineSpans(NodeSpans(*n.left, y), NodeSpans(*n.right, y), n.op);
}

std::shared_ptr<const Node> TransformNode(const std::shared_ptr<const Node>& node, const Matrix& m)
{
    auto n = std::make_shared<Node>(*node);
    switch (node->kind) {
    case Node::Kind::Empty:
    case Node::Kind::Infinite:
        break;
    case Node::Kind::Rect: {
        const RectF& r = node->rect;
        const double* e = m.Elements();
        if (e[1] == 0 && e[2] == 0) {
            // Axis-aligned: still a rectangle.
            const PointF a = m.Apply(PointF(r.X, r.Y)), b = m.Apply(PointF(r.X + r.Width, r.Y + r.Height));
            n->rect = RectF(std::min(a.X, b.X), std::min(a.Y, b.Y), std::abs(b.X - a.X), std::abs(b.Y - a.Y));
            break;
        }
        n->kind = Node::Kind::Path;
        FlatFigure f;
        f.points = { m.Apply(PointF(r.X, r.Y)), m.Apply(PointF(r.X + r.Width, r.Y)),
                     m.Apply(PointF(r.X + r.Width, r.Y + r.Height)), m.Apply(PointF(r.X, r.Y + r.Height)) };
        f.closed = true;
        SetFigures(*n, { f });
        break;
    }
    case Node::Kind::Path: {
        std::vector<FlatFigure> figures = std::move(n->figures);
        for (FlatFigure& f : figures)
            for (PointF& p : f.points)
                p = m.Apply(p);
        SetFigures(*n, std::move(figures));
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
Region::Region(const GraphicsPath* path)
    : root(path ? PathLeaf(*path) : Leaf(Node::Kind::Empty))
{
    if (!path)
        SetStatus(InvalidParameter);
}
Region::Region(const Region& other) = default;
Region& Region::operator=(const Region& other) = default;
Region::~Region() = default;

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
    if (mode < CombineModeReplace || mode > CombineModeComplement)
        return SetStatus(InvalidParameter);
    if (mode == CombineModeReplace) {
        root = std::move(other);
        return Ok;
    }
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Combine;
    n->op = mode;
    n->left = root;
    n->right = std::move(other);
    root = n;
    return Ok;
}

Status Region::Combine(const Region* region, CombineMode mode)
{
    if (!region)
        return SetStatus(InvalidParameter);
    return CombineWith(region->root, mode);
}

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

#define LINTAVO_REGION_OPERATION(Name, Mode)                                                                           \
    Status Region::Name(const GraphicsPath* path)                                                                      \
    {                                                                                                                  \
        if (!path)                                                                                                     \
            return SetStatus(InvalidParameter);                                                                        \
        return CombineWith(PathLeaf(*path), Mode);                                                                     \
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
    if (root->kind == Node::Kind::Combine && !e.infinite) {
        // Combined trees: the smallest rectangle around the covered pixels.
        const std::vector<Rect> scans = NodeScans(*root);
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
    const int left = PixelFloor(f.X), top = PixelFloor(f.Y);
    *rect = Rect(left, top, PixelCeil(f.X + f.Width) - left, PixelCeil(f.Y + f.Height) - top);
    return Ok;
}

BOOL Region::IsEmpty(const Graphics*) const
{
    return NodeScans(*root).empty();
}

BOOL Region::IsInfinite(const Graphics*) const
{
    return root->kind == Node::Kind::Infinite;
}

BOOL Region::IsVisible(REAL x, REAL y, const Graphics*) const
{
    for (const auto& s : NodeSpans(*root, y))
        if (x >= s.first && x < s.second)
            return TRUE;
    return FALSE;
}

BOOL Region::IsVisible(const RectF& rect, const Graphics*) const
{
    const int left = PixelFloor(rect.X), right = PixelCeil(rect.X + rect.Width);
    const int top = PixelFloor(rect.Y), bottom = PixelCeil(rect.Y + rect.Height);
    TreeSweep sweep(*root);
    for (int y = top; y < bottom; y = sweep.Until()) {
        for (const auto& run : sweep.RunsAt(y))
            if (run.first < right && run.second > left)
                return TRUE;
    }
    return FALSE;
}

UINT Region::GetRegionScansCount(const Matrix* matrix) const
{
    return static_cast<UINT>(Scans(matrix).size());
}

Status Region::GetRegionScans(const Matrix* matrix, Rect* rects, INT* count) const
{
    if (!count)
        return SetStatus(InvalidParameter);
    const std::vector<Rect> scans = Scans(matrix);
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
    if (rects)
        for (size_t i = 0; i < scans.size(); ++i)
            rects[i] = RectF(scans[i]);
    *count = static_cast<INT>(scans.size());
    return Ok;
}

} // namespace Gdiplus
