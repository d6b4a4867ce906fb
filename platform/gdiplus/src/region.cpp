#include "region_node.h"

#include <gdiplus/geometry.h>

#include <algorithm>
#include <cmath>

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

NodePtr PathLeaf(const GraphicsPath& path)
{
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Path;
    n->figures = path.FlattenedFigures(nullptr, 0.05f);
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
    return { std::min(a.top, b.top), std::max(a.bottom, b.bottom), std::min(a.left, b.left), std::max(a.right, b.right),
        false, a.infinite || b.infinite };
}

Extent Meet(const Extent& a, const Extent& b)
{
    if (a.empty || b.empty)
        return {};
    Extent e { std::max(a.top, b.top), std::min(a.bottom, b.bottom), std::max(a.left, b.left), std::min(a.right, b.right),
        false, a.infinite && b.infinite };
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
        return { kInfiniteStart, kInfiniteStart + kInfiniteSize, kInfiniteStart, kInfiniteStart + kInfiniteSize, false,
            true };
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

// The y range in which rows can differ from each other: outside it only
// infinite leaves contribute, so every row there is the same.
Extent FiniteRows(const Node& n)
{
    if (n.kind == Node::Kind::Combine)
        return Unite(FiniteRows(*n.left), FiniteRows(*n.right));
    if (n.kind == Node::Kind::Infinite)
        return {};
    return NodeExtent(n);
}

// The pixel columns [first, second) whose centres lie in the spans.
std::vector<std::pair<int, int>> PixelRuns(const Spans& spans)
{
    std::vector<std::pair<int, int>> runs;
    for (const auto& s : spans) {
        const int a = PixelCeil(s.first - 0.5), b = PixelCeil(s.second - 0.5);
        if (a >= b)
            continue;
        if (!runs.empty() && runs.back().second >= a)
            runs.back().second = std::max(runs.back().second, b);
        else
            runs.emplace_back(a, b);
    }
    return runs;
}

std::vector<Rect> NodeScans(const Node& root)
{
    std::vector<Rect> out;
    const Extent all = NodeExtent(root);
    if (all.empty)
        return out;
    const int top = PixelFloor(all.top), bottom = PixelCeil(all.bottom);
    const Extent finite = FiniteRows(root);
    int finiteTop = bottom, finiteBottom = bottom;
    if (!finite.empty) {
        finiteTop = std::max(top, PixelFloor(finite.top));
        finiteBottom = std::min(bottom, PixelCeil(finite.bottom));
    }
    // Bands of equal rows: (top, bottom, runs).
    struct Band {
        int top, bottom;
        std::vector<std::pair<int, int>> runs;
    };
    std::vector<Band> bands;
    auto addRows = [&](int y0, int y1, std::vector<std::pair<int, int>> runs) {
        if (y0 >= y1)
            return;
        if (!bands.empty() && bands.back().bottom == y0 && bands.back().runs == runs)
            bands.back().bottom = y1;
        else
            bands.push_back({ y0, y1, std::move(runs) });
    };
    if (top < finiteTop)
        addRows(top, finiteTop, PixelRuns(NodeSpans(root, top + 0.5)));
    for (int y = finiteTop; y < finiteBottom; ++y)
        addRows(y, y + 1, PixelRuns(NodeSpans(root, y + 0.5)));
    if (finiteBottom < bottom)
        addRows(finiteBottom, bottom, PixelRuns(NodeSpans(root, finiteBottom + 0.5)));
    for (const Band& b : bands)
        for (const auto& r : b.runs)
            out.emplace_back(r.first, b.top, r.second - r.first, b.bottom - b.top);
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
        n->figures = { f };
        break;
    }
    case Node::Kind::Path:
        for (FlatFigure& f : n->figures)
            for (PointF& p : f.points)
                p = m.Apply(p);
        break;
    case Node::Kind::Combine:
        n->left = TransformNode(node->left, m);
        n->right = TransformNode(node->right, m);
        break;
    }
    return n;
}

Region::Region() : root(Leaf(Node::Kind::Infinite)) {}
Region::Region(const RectF& rect) : root(RectLeaf(rect)) {}
Region::Region(const Rect& rect) : root(RectLeaf(RectF(rect))) {}
Region::Region(const GraphicsPath* path) : root(path ? PathLeaf(*path) : Leaf(Node::Kind::Empty))
{
    if (!path)
        SetStatus(InvalidParameter);
}
Region::Region(const Region& other) = default;
Region& Region::operator=(const Region& other) = default;
Region::~Region() = default;

Region* Region::Clone() const { return new Region(*this); }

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

Status Region::Intersect(const RectF& rect) { return CombineWith(RectLeaf(rect), CombineModeIntersect); }
Status Region::Union(const RectF& rect) { return CombineWith(RectLeaf(rect), CombineModeUnion); }
Status Region::Xor(const RectF& rect) { return CombineWith(RectLeaf(rect), CombineModeXor); }
Status Region::Exclude(const RectF& rect) { return CombineWith(RectLeaf(rect), CombineModeExclude); }
Status Region::Complement(const RectF& rect) { return CombineWith(RectLeaf(rect), CombineModeComplement); }

#define LINTAVO_REGION_OPERATION(Name, Mode)                                                                           \
    Status Region::Name(const GraphicsPath* path)                                                                      \
    {                                                                                                                  \
        if (!path)                                                                                                     \
            return SetStatus(InvalidParameter);                                                                        \
        return CombineWith(PathLeaf(*path), Mode);                                                                     \
    }                                                                                                                  \
    Status Region::Name(const Region* region) { return Combine(region, Mode); }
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

BOOL Region::IsEmpty(const Graphics*) const { return NodeScans(*root).empty(); }

BOOL Region::IsInfinite(const Graphics*) const { return root->kind == Node::Kind::Infinite; }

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
    for (int y = top; y < bottom; ++y)
        for (const auto& run : PixelRuns(NodeSpans(*root, y + 0.5)))
            if (run.first < right && run.second > left)
                return TRUE;
    return FALSE;
}

UINT Region::GetRegionScansCount(const Matrix* matrix) const { return static_cast<UINT>(Scans(matrix).size()); }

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
