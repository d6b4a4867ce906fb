/*
 * Holds a 2D affine transform as six doubles in e and maps points as row vectors: x' = x*e[0] +
 * y*e[2] + e[4] and y' = x*e[1] + y*e[3] + e[5]. The building methods, such as Translate, Rotate
 * and Shear, put together a second set of six and hand it to Combine, whose order argument decides
 * which of the two acts first. Arguments and results are REAL, while products and the inverse are
 * worked out in double.
 */
#include <gdiplus/geometry.h>

#include <cmath>
#include <numbers>

namespace Gdiplus {

Matrix::Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy)
    : e { m11, m12, m21, m22, dx, dy }
{
}

Matrix::Matrix(const RectF& rect, const PointF* dstplg)
{
    if (!dstplg || rect.Width == 0 || rect.Height == 0) {
        SetStatus(InvalidParameter);
        return;
    }
    // Unit square -> parallelogram, after mapping the rectangle onto the unit square.
    const double ax = (dstplg[1].X - dstplg[0].X) / rect.Width, ay = (dstplg[1].Y - dstplg[0].Y) / rect.Width;
    const double bx = (dstplg[2].X - dstplg[0].X) / rect.Height, by = (dstplg[2].Y - dstplg[0].Y) / rect.Height;
    e[0] = ax;
    e[1] = ay;
    e[2] = bx;
    e[3] = by;
    // The offset is chosen so that the rectangle's own corner lands on dstplg[0]. With rect (10,
    // 20, 100, 50) and targets (0,0), (200,0), (0,100), ax and by are 2, so the offsets are -20
    // and -40, and (10, 20) maps to (0, 0).
    e[4] = dstplg[0].X - rect.X * ax - rect.Y * bx;
    e[5] = dstplg[0].Y - rect.X * ay - rect.Y * by;
}

Matrix::Matrix(const Rect& rect, const Point* dstplg)
{
    if (!dstplg) {
        SetStatus(InvalidParameter);
        return;
    }
    const PointF pts[3] = { PointF(dstplg[0]), PointF(dstplg[1]), PointF(dstplg[2]) };
    *this = Matrix(RectF(rect), pts);
}

Matrix* Matrix::Clone() const
{
    return new Matrix(*this);
}

Status Matrix::GetElements(REAL* m) const
{
    if (!m)
        return SetStatus(InvalidParameter);
    for (int i = 0; i < 6; ++i)
        m[i] = static_cast<REAL>(e[i]);
    return Ok;
}

Status Matrix::SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy)
{
    const double v[6] = { m11, m12, m21, m22, dx, dy };
    std::copy(v, v + 6, e);
    return Ok;
}

Status Matrix::Reset()
{
    return SetElements(1, 0, 0, 1, 0, 0);
}

// Prepend: `other` applies first, then this matrix; append: the reverse.
void Matrix::Combine(const double* o, MatrixOrder order)
{
    const double* a = order == MatrixOrderPrepend ? o : e;
    const double* b = order == MatrixOrderPrepend ? e : o;
    // The result needs its own array, because a or b is e itself and each sum reads elements an
    // in-place write would already have changed. With e a scale by 2, prepending a translation by
    // 10 gives r[4] = 10 * 2 = 20, so x = 1 goes to 22; appending it gives r[4] = 10, so x = 1
    // goes to 12.
    const double r[6] = {
        a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],        a[2] * b[0] + a[3] * b[2],
        a[2] * b[1] + a[3] * b[3], a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5],
    };
    std::copy(r, r + 6, e);
}

Status Matrix::Multiply(const Matrix* matrix, MatrixOrder order)
{
    if (!matrix)
        return SetStatus(InvalidParameter);
    Combine(matrix->e, order);
    return Ok;
}

Status Matrix::Translate(REAL x, REAL y, MatrixOrder order)
{
    const double t[6] = { 1, 0, 0, 1, x, y };
    Combine(t, order);
    return Ok;
}

Status Matrix::Scale(REAL x, REAL y, MatrixOrder order)
{
    const double s[6] = { x, 0, 0, y, 0, 0 };
    Combine(s, order);
    return Ok;
}

Status Matrix::Rotate(REAL angle, MatrixOrder order)
{
    const double r = angle * std::numbers::pi / 180.0;
    double c = std::cos(r), s = std::sin(r);
    // Exact quarter turns, so that rotated rectangles stay rectangles.
    if (std::fmod(angle, 90.0f) == 0.0f) {
        // The cosine of 90 degrees comes out near 6e-17, not 0, because pi is inexact in a double.
        c = std::round(c);
        s = std::round(s);
    }
    const double m[6] = { c, s, -s, c, 0, 0 };
    Combine(m, order);
    return Ok;
}

Status Matrix::RotateAt(REAL angle, const PointF& center, MatrixOrder order)
{
    Matrix m;
    // The three steps are appended to a fresh matrix, so they run in the order written; the
    // caller's order matters only in the final Combine. For 90 degrees about (10, 0), the point
    // (11, 0) goes to (1, 0), then (0, 1), then (10, 1).
    m.Translate(-center.X, -center.Y, MatrixOrderAppend);
    m.Rotate(angle, MatrixOrderAppend);
    m.Translate(center.X, center.Y, MatrixOrderAppend);
    Combine(m.e, order);
    return Ok;
}

Status Matrix::Shear(REAL x, REAL y, MatrixOrder order)
{
    const double m[6] = { 1, y, x, 1, 0, 0 };
    Combine(m, order);
    return Ok;
}

Status Matrix::Invert()
{
    const double det = e[0] * e[3] - e[1] * e[2];
    // A singular or overflowed matrix is refused before e is written, so it keeps its old value.
    if (det == 0 || !std::isfinite(det))
        return SetStatus(InvalidParameter);
    // The last two entries undo the translation through the inverted linear part: {2, 0, 0, 2, 10,
    // 0} gives a scale of 0.5 and an x offset of -20 / 4 = -5.
    const double r[6] = {
        e[3] / det,
        -e[1] / det,
        -e[2] / det,
        e[0] / det,
        (e[2] * e[5] - e[3] * e[4]) / det,
        (e[1] * e[4] - e[0] * e[5]) / det,
    };
    std::copy(r, r + 6, e);
    return Ok;
}

PointF Matrix::Apply(const PointF& p) const
{
    return PointF(static_cast<REAL>(p.X * e[0] + p.Y * e[2] + e[4]), static_cast<REAL>(p.X * e[1] + p.Y * e[3] + e[5]));
}

Status Matrix::TransformPoints(PointF* pts, INT count) const
{
    if (!pts || count < 0)
        return SetStatus(InvalidParameter);
    for (INT i = 0; i < count; ++i)
        pts[i] = Apply(pts[i]);
    return Ok;
}

Status Matrix::TransformPoints(Point* pts, INT count) const
{
    if (!pts || count < 0)
        return SetStatus(InvalidParameter);
    for (INT i = 0; i < count; ++i) {
        const PointF p = Apply(PointF(pts[i]));
        // lround takes halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
        pts[i] = Point(static_cast<INT>(std::lround(p.X)), static_cast<INT>(std::lround(p.Y)));
    }
    return Ok;
}

Status Matrix::TransformVectors(PointF* pts, INT count) const
{
    if (!pts || count < 0)
        return SetStatus(InvalidParameter);
    for (INT i = 0; i < count; ++i) {
        const PointF p = pts[i];
        // Vectors are differences between points, so the offsets e[4] and e[5] are left out.
        pts[i] = PointF(static_cast<REAL>(p.X * e[0] + p.Y * e[2]), static_cast<REAL>(p.X * e[1] + p.Y * e[3]));
    }
    return Ok;
}

BOOL Matrix::IsIdentity() const
{
    return e[0] == 1 && e[1] == 0 && e[2] == 0 && e[3] == 1 && e[4] == 0 && e[5] == 0;
}

BOOL Matrix::IsInvertible() const
{
    const double det = e[0] * e[3] - e[1] * e[2];
    return det != 0 && std::isfinite(det);
}

BOOL Matrix::Equals(const Matrix* m) const
{
    // The comparison is exact, with no tolerance, and a null argument counts as unequal.
    return m && std::equal(e, e + 6, m->e);
}

} // namespace Gdiplus
