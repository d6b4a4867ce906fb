// GDI+ geometry: the affine matrix, paths (figures of lines and Bezier
// curves) and regions (areas combined from rectangles and paths).
#pragma once

#include <gdiplus/types.h>

#include <memory>
#include <vector>

namespace Gdiplus {

class Pen;
class Graphics;
class FontFamily;
class StringFormat;

// An affine transform applied to row vectors: x' = m11 x + m21 y + dx,
// y' = m12 x + m22 y + dy.
class Matrix : public GdiplusBase {
public:
    Matrix() = default;
    Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
    // The matrix that maps `rect` onto the parallelogram of three points
    // (upper left, upper right, lower left).
    Matrix(const RectF& rect, const PointF* dstplg);
    Matrix(const Rect& rect, const Point* dstplg);

    Matrix* Clone() const;
    Status GetElements(REAL* m) const;
    Status SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
    REAL OffsetX() const { return e[4]; }
    REAL OffsetY() const { return e[5]; }
    Status Reset();
    Status Multiply(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    Status Translate(REAL offsetX, REAL offsetY, MatrixOrder order = MatrixOrderPrepend);
    Status Scale(REAL scaleX, REAL scaleY, MatrixOrder order = MatrixOrderPrepend);
    Status Rotate(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    Status RotateAt(REAL angle, const PointF& center, MatrixOrder order = MatrixOrderPrepend);
    Status Shear(REAL shearX, REAL shearY, MatrixOrder order = MatrixOrderPrepend);
    Status Invert();
    Status TransformPoints(PointF* pts, INT count = 1) const;
    Status TransformPoints(Point* pts, INT count = 1) const;
    Status TransformVectors(PointF* pts, INT count = 1) const;
    BOOL IsIdentity() const;
    BOOL IsInvertible() const;
    BOOL Equals(const Matrix* matrix) const;

    // The six elements m11, m12, m21, m22, dx, dy in double precision.
    const double* Elements() const { return e; }
    PointF Apply(const PointF& p) const;

private:
    void Combine(const double* other, MatrixOrder order);
    double e[6] = { 1, 0, 0, 1, 0, 0 };
};

// A figure of a flattened path: its points and whether it is closed.
struct FlatFigure {
    std::vector<PointF> points;
    bool closed = false;
};

class GraphicsPath : public GdiplusBase {
public:
    explicit GraphicsPath(FillMode fillMode = FillModeAlternate);
    GraphicsPath(const PointF* points, const BYTE* types, INT count, FillMode fillMode = FillModeAlternate);
    GraphicsPath(const Point* points, const BYTE* types, INT count, FillMode fillMode = FillModeAlternate);
    GraphicsPath(const GraphicsPath&) = default;
    GraphicsPath& operator=(const GraphicsPath&) = default;
    GraphicsPath* Clone() const;

    Status Reset();
    FillMode GetFillMode() const { return fillMode; }
    Status SetFillMode(FillMode mode);
    Status StartFigure();
    Status CloseFigure();
    Status CloseAllFigures();

    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
    Status AddLine(const PointF& pt1, const PointF& pt2) { return AddLine(pt1.X, pt1.Y, pt2.X, pt2.Y); }
    Status AddLine(INT x1, INT y1, INT x2, INT y2) { return AddLine((REAL)x1, (REAL)y1, (REAL)x2, (REAL)y2); }
    Status AddLine(const Point& pt1, const Point& pt2) { return AddLine(pt1.X, pt1.Y, pt2.X, pt2.Y); }
    Status AddLines(const PointF* points, INT count);
    Status AddLines(const Point* points, INT count);
    Status AddArc(const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status AddArc(const Rect& rect, REAL startAngle, REAL sweepAngle)
    {
        return AddArc(RectF(rect), startAngle, sweepAngle);
    }
    Status AddArc(INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle)
    {
        return AddArc((REAL)x, (REAL)y, (REAL)width, (REAL)height, startAngle, sweepAngle);
    }
    Status AddBezier(const PointF& pt1, const PointF& pt2, const PointF& pt3, const PointF& pt4);
    Status AddBezier(REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4)
    {
        return AddBezier(PointF(x1, y1), PointF(x2, y2), PointF(x3, y3), PointF(x4, y4));
    }
    Status AddBezier(const Point& pt1, const Point& pt2, const Point& pt3, const Point& pt4)
    {
        return AddBezier(PointF(pt1), PointF(pt2), PointF(pt3), PointF(pt4));
    }
    // 3n + 1 points: a start and n curves of three points each.
    Status AddBeziers(const PointF* points, INT count);
    Status AddBeziers(const Point* points, INT count);
    Status AddRectangle(const RectF& rect);
    Status AddRectangle(const Rect& rect) { return AddRectangle(RectF(rect)); }
    Status AddRectangles(const RectF* rects, INT count);
    Status AddRectangles(const Rect* rects, INT count);
    Status AddEllipse(const RectF& rect);
    Status AddEllipse(REAL x, REAL y, REAL width, REAL height) { return AddEllipse(RectF(x, y, width, height)); }
    Status AddEllipse(const Rect& rect) { return AddEllipse(RectF(rect)); }
    Status AddEllipse(INT x, INT y, INT width, INT height)
    {
        return AddEllipse(RectF((REAL)x, (REAL)y, (REAL)width, (REAL)height));
    }
    Status AddPie(const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status AddPie(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle)
    {
        return AddPie(RectF(x, y, width, height), startAngle, sweepAngle);
    }
    Status AddPie(const Rect& rect, REAL startAngle, REAL sweepAngle)
    {
        return AddPie(RectF(rect), startAngle, sweepAngle);
    }
    Status AddPolygon(const PointF* points, INT count);
    Status AddPolygon(const Point* points, INT count);
    // A cardinal spline through the points; tension 0 gives straight lines,
    // 0.5 the default curve.
    Status AddCurve(const PointF* points, INT count, REAL tension = 0.5f);
    Status AddCurve(const Point* points, INT count, REAL tension = 0.5f);
    Status AddClosedCurve(const PointF* points, INT count, REAL tension = 0.5f);
    Status AddClosedCurve(const Point* points, INT count, REAL tension = 0.5f);
    Status AddPath(const GraphicsPath* addingPath, BOOL connect);
    // The outlines of the text's glyphs laid out as Graphics::DrawString
    // lays them out; emSize is in world units.
    Status AddString(const WCHAR* string, INT length, const FontFamily* family, INT style, REAL emSize,
                     const PointF& origin, const StringFormat* format);
    Status AddString(const WCHAR* string, INT length, const FontFamily* family, INT style, REAL emSize,
                     const RectF& layoutRect, const StringFormat* format);

    Status Transform(const Matrix* matrix);
    Status Flatten(const Matrix* matrix = nullptr, REAL flatness = 0.25f);
    // Replaces the path with the outline of its stroke by `pen`: figures that
    // fill (winding) the area the stroke covers.
    Status Widen(const Pen* pen, const Matrix* matrix = nullptr, REAL flatness = 0.25f);
    Status Reverse();

    Status GetBounds(RectF* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
    Status GetBounds(Rect* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
    Status GetLastPoint(PointF* lastPoint) const;
    INT GetPointCount() const { return static_cast<INT>(points.size()); }
    Status GetPathPoints(PointF* out, INT count) const;
    Status GetPathPoints(Point* out, INT count) const;
    Status GetPathTypes(BYTE* out, INT count) const;

    // Points on the boundary count as inside.
    BOOL IsVisible(REAL x, REAL y, const Graphics* g = nullptr) const;
    BOOL IsVisible(const PointF& point, const Graphics* g = nullptr) const { return IsVisible(point.X, point.Y, g); }
    BOOL IsVisible(INT x, INT y, const Graphics* g = nullptr) const { return IsVisible((REAL)x, (REAL)y, g); }
    BOOL IsVisible(const Point& point, const Graphics* g = nullptr) const { return IsVisible(point.X, point.Y, g); }
    BOOL IsOutlineVisible(REAL x, REAL y, const Pen* pen, const Graphics* g = nullptr) const;
    BOOL IsOutlineVisible(const PointF& point, const Pen* pen, const Graphics* g = nullptr) const
    {
        return IsOutlineVisible(point.X, point.Y, pen, g);
    }
    BOOL IsOutlineVisible(INT x, INT y, const Pen* pen, const Graphics* g = nullptr) const
    {
        return IsOutlineVisible((REAL)x, (REAL)y, pen, g);
    }

    // The path as polylines, curves flattened to within `flatness`.
    std::vector<FlatFigure> FlattenedFigures(const Matrix* matrix = nullptr, REAL flatness = 0.25f) const;
    const std::vector<PointF>& Points() const { return points; }
    const std::vector<BYTE>& Types() const { return types; }

private:
    void AppendPoint(const PointF& p, BYTE type);
    // Starts a figure at `p` or, inside an open figure, joins it with a line.
    void MoveOrLineTo(const PointF& p);
    void AppendArc(const RectF& rect, REAL startAngle, REAL sweepAngle, bool connect);
    void AppendBezierTo(const PointF& c1, const PointF& c2, const PointF& end);
    void AppendCardinal(const std::vector<PointF>& pts, REAL tension, bool closed);

    std::vector<PointF> points;
    std::vector<BYTE> types;
    FillMode fillMode;
    bool newFigure = true;
};

class Region : public GdiplusBase {
public:
    // An infinite region.
    Region();
    explicit Region(const RectF& rect);
    explicit Region(const Rect& rect);
    explicit Region(const GraphicsPath* path);
    // A region of the rectangles of a GDI region.
    explicit Region(HRGN hrgn);
    Region(const Region& other);
    Region& operator=(const Region& other);
    ~Region();
    static Region* FromHRGN(HRGN hrgn);
    Region* Clone() const;

    Status MakeInfinite();
    Status MakeEmpty();
    Status Intersect(const RectF& rect);
    Status Intersect(const Rect& rect) { return Intersect(RectF(rect)); }
    Status Intersect(const GraphicsPath* path);
    Status Intersect(const Region* region);
    Status Union(const RectF& rect);
    Status Union(const Rect& rect) { return Union(RectF(rect)); }
    Status Union(const GraphicsPath* path);
    Status Union(const Region* region);
    Status Xor(const RectF& rect);
    Status Xor(const Rect& rect) { return Xor(RectF(rect)); }
    Status Xor(const GraphicsPath* path);
    Status Xor(const Region* region);
    Status Exclude(const RectF& rect);
    Status Exclude(const Rect& rect) { return Exclude(RectF(rect)); }
    Status Exclude(const GraphicsPath* path);
    Status Exclude(const Region* region);
    // Becomes the part of the argument outside this region.
    Status Complement(const RectF& rect);
    Status Complement(const Rect& rect) { return Complement(RectF(rect)); }
    Status Complement(const GraphicsPath* path);
    Status Complement(const Region* region);
    Status Combine(const Region* region, CombineMode mode);
    Status Translate(REAL dx, REAL dy);
    Status Translate(INT dx, INT dy) { return Translate((REAL)dx, (REAL)dy); }
    Status Transform(const Matrix* matrix);

    Status GetBounds(RectF* rect, const Graphics* g = nullptr) const;
    Status GetBounds(Rect* rect, const Graphics* g = nullptr) const;
    // A GDI region of the pixels the region covers (a pixel belongs when its
    // centre does); null for an infinite region. The caller deletes it.
    HRGN GetHRGN(const Graphics* g) const;
    BOOL IsEmpty(const Graphics* g = nullptr) const;
    BOOL IsInfinite(const Graphics* g = nullptr) const;
    BOOL IsVisible(REAL x, REAL y, const Graphics* g = nullptr) const;
    BOOL IsVisible(const PointF& point, const Graphics* g = nullptr) const { return IsVisible(point.X, point.Y, g); }
    BOOL IsVisible(INT x, INT y, const Graphics* g = nullptr) const { return IsVisible((REAL)x, (REAL)y, g); }
    BOOL IsVisible(const Point& point, const Graphics* g = nullptr) const { return IsVisible(point.X, point.Y, g); }
    // Whether any part of the rectangle lies in the region (pixel-wise).
    BOOL IsVisible(const RectF& rect, const Graphics* g = nullptr) const;
    BOOL IsVisible(const Rect& rect, const Graphics* g = nullptr) const { return IsVisible(RectF(rect), g); }

    // The region after `matrix` as non-overlapping rectangles of whole
    // pixels, sorted top to bottom, then left to right.
    UINT GetRegionScansCount(const Matrix* matrix) const;
    Status GetRegionScans(const Matrix* matrix, RectF* rects, INT* count) const;
    Status GetRegionScans(const Matrix* matrix, Rect* rects, INT* count) const;

    struct Node;
    const Node* Root() const { return root.get(); }
    std::vector<Rect> Scans(const Matrix* matrix = nullptr) const;

private:
    Status CombineWith(std::shared_ptr<const Node> other, CombineMode mode);
    std::shared_ptr<const Node> root;
};

} // namespace Gdiplus
