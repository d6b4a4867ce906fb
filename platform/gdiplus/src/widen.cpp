// The outline of a stroke as fillable figures: one quadrilateral per segment,
// a join piece at each inner vertex and a cap piece at each open end, all
// turning the same way so that filling them with the winding rule covers
// their union, which is the area the pen paints.
#include <gdiplus/pen.h>

#include "flatten.h"

#include <cmath>
#include <numbers>

namespace Gdiplus {

namespace {

struct Vec {
    double x, y;
};

Vec Sub(const PointF& a, const PointF& b)
{
    return { a.X - b.X, a.Y - b.Y };
}

Vec Unit(Vec v)
{
    const double l = std::hypot(v.x, v.y);
    return l > 0 ? Vec { v.x / l, v.y / l } : Vec { 0, 0 };
}

PointF Offset(const PointF& p, Vec d, double k)
{
    return PointF(static_cast<REAL>(p.X + d.x * k), static_cast<REAL>(p.Y + d.y * k));
}

class Outline {
public:
    Outline(GraphicsPath& out, double half, REAL flatness)
        : m_out(out)
        , m_half(half)
        , m_flatness(flatness)
    {
    }

    // A closed figure, reversed if needed so that all pieces turn alike.
    void Piece(std::vector<PointF> pts)
    {
        if (pts.size() < 3)
            return;
        double area = 0;
        for (size_t i = 0; i < pts.size(); ++i) {
            const PointF& a = pts[i];
            const PointF& b = pts[(i + 1) % pts.size()];
            area += static_cast<double>(a.X) * b.Y - static_cast<double>(b.X) * a.Y;
        }
        if (std::abs(area) < 1e-12)
            return;
        if (area < 0)
            std::reverse(pts.begin(), pts.end());
        m_out.AddPolygon(pts.data(), static_cast<INT>(pts.size()));
    }

    void Disc(const PointF& c)
    {
        const int n = std::max(
            8, static_cast<int>(std::ceil(std::numbers::pi / std::acos(std::max(0.0, 1 - m_flatness / m_half)))));
        std::vector<PointF> pts;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * std::numbers::pi * i / n;
            pts.emplace_back(static_cast<REAL>(c.X + m_half * std::cos(a)),
                             static_cast<REAL>(c.Y + m_half * std::sin(a)));
        }
        Piece(std::move(pts));
    }

    void Segment(const PointF& a, const PointF& b, double extendStart, double extendEnd)
    {
        const Vec d = Unit(Sub(b, a));
        if (d.x == 0 && d.y == 0)
            return;
        const Vec n { -d.y, d.x };
        const PointF a2 = Offset(a, d, -extendStart), b2 = Offset(b, d, extendEnd);
        Piece({ Offset(a2, n, m_half), Offset(b2, n, m_half), Offset(b2, n, -m_half), Offset(a2, n, -m_half) });
    }

    // The wedge between the segments meeting at `p`, on the outer side.
    void Join(const PointF& prev, const PointF& p, const PointF& next, LineJoin join, double miterLimit)
    {
        const Vec d1 = Unit(Sub(p, prev)), d2 = Unit(Sub(next, p));
        const double cross = d1.x * d2.y - d1.y * d2.x;
        if (std::abs(cross) < 1e-9 && d1.x * d2.x + d1.y * d2.y > 0)
            return; // straight on
        if (join == LineJoinRound) {
            Disc(p);
            return;
        }
        // The outer side is left of the turn for a right turn and vice versa.
        const double side = cross > 0 ? -1.0 : 1.0;
        const Vec n1 { -d1.y * side, d1.x * side }, n2 { -d2.y * side, d2.x * side };
        const PointF e1 = Offset(p, n1, m_half), e2 = Offset(p, n2, m_half);
        if (join == LineJoinMiter || join == LineJoinMiterClipped) {
            const Vec bis = Unit({ n1.x + n2.x, n1.y + n2.y });
            const double cosHalf = bis.x * n1.x + bis.y * n1.y;
            if (cosHalf > 1e-9 && 1.0 / cosHalf <= miterLimit) {
                Piece({ p, e1, Offset(p, bis, m_half / cosHalf), e2 });
                return;
            }
        }
        Piece({ p, e1, e2 });
    }

    void Cap(const PointF& p, LineCap cap)
    {
        if (cap == LineCapRound || cap == LineCapRoundAnchor)
            Disc(p);
    }

private:
    GraphicsPath& m_out;
    double m_half;
    REAL m_flatness;
};

double CapExtension(LineCap cap, double half)
{
    return cap == LineCapSquare || cap == LineCapSquareAnchor ? half : 0.0;
}

} // namespace

Status GraphicsPath::Widen(const Pen* pen, const Matrix* matrix, REAL flatness)
{
    if (!pen)
        return SetStatus(InvalidParameter);
    std::vector<FlatFigure> figures = FlattenedFigures(matrix, flatness);
    // A pen with a transform has a nib of that shape: widen with a round nib
    // where the transform is undone, then apply it to the outline.
    const double* e = pen->Transform().Elements();
    const Matrix nib(static_cast<REAL>(e[0]), static_cast<REAL>(e[1]), static_cast<REAL>(e[2]), static_cast<REAL>(e[3]),
                     0, 0);
    Matrix undo(nib);
    const bool shaped = !nib.IsIdentity() && undo.Invert() == Ok;
    if (shaped)
        for (FlatFigure& f : figures)
            for (PointF& p : f.points)
                p = undo.Apply(p);
    GraphicsPath out(FillModeWinding);
    const double half = std::max(pen->GetWidth(), 1.0f) / 2.0;
    Outline outline(out, half, std::max(flatness, 0.01f));
    for (FlatFigure f : figures) {
        // Drop repeated points, which have no direction.
        std::vector<PointF> pts;
        for (const PointF& p : f.points)
            if (pts.empty() || !pts.back().Equals(p))
                pts.push_back(p);
        if (f.closed && pts.size() > 1 && pts.front().Equals(pts.back()))
            pts.pop_back();
        const size_t n = pts.size();
        if (n < 2)
            continue;
        const bool closed = f.closed && n > 2;
        const size_t segments = closed ? n : n - 1;
        for (size_t i = 0; i < segments; ++i) {
            const double extendStart = !closed && i == 0 ? CapExtension(pen->GetStartCap(), half) : 0.0;
            const double extendEnd = !closed && i + 1 == segments ? CapExtension(pen->GetEndCap(), half) : 0.0;
            outline.Segment(pts[i], pts[(i + 1) % n], extendStart, extendEnd);
        }
        for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i)
            outline.Join(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n], pen->GetLineJoin(), pen->GetMiterLimit());
        if (!closed) {
            outline.Cap(pts[0], pen->GetStartCap());
            outline.Cap(pts[n - 1], pen->GetEndCap());
        }
    }
    if (shaped)
        out.Transform(&nib);
    *this = out;
    return Ok;
}

} // namespace Gdiplus
