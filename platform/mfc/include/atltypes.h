// CPoint, CSize and CRect: POINT, SIZE and RECT with their arithmetic.
//
// Each is the plain structure it derives from, with no data of its own, so a
// CRect can be passed wherever a RECT* is expected and TopLeft()/BottomRight()
// are the two POINT halves of the rectangle itself. Rectangle operations go
// through the rectangle functions, so they share their rules: right and bottom
// are outside, empty rectangles take no part in unions and intersections, and
// coordinates wrap at 32 bits.
#pragma once

#include <windows.h>

class CPoint;
class CRect;

class CSize : public SIZE {
public:
    CSize()
        : SIZE { 0, 0 }
    {
    }
    CSize(int width, int height)
        : SIZE { width, height }
    {
    }
    CSize(SIZE size)
        : SIZE(size)
    {
    }
    CSize(POINT point)
        : SIZE { point.x, point.y }
    {
    }
    // cx in the low word, cy in the high word, each signed.
    explicit CSize(DWORD packed)
        : SIZE { static_cast<SHORT>(LOWORD(packed)), static_cast<SHORT>(HIWORD(packed)) }
    {
    }

    void SetSize(int width, int height) { cx = width, cy = height; }

    bool operator==(SIZE other) const { return cx == other.cx && cy == other.cy; }
    bool operator!=(SIZE other) const { return !(*this == other); }
    void operator+=(SIZE other) { cx += other.cx, cy += other.cy; }
    void operator-=(SIZE other) { cx -= other.cx, cy -= other.cy; }

    CSize operator+(SIZE other) const { return CSize(cx + other.cx, cy + other.cy); }
    CSize operator-(SIZE other) const { return CSize(cx - other.cx, cy - other.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
    CPoint operator+(POINT point) const;
    CPoint operator-(POINT point) const;
    CRect operator+(const RECT* rect) const;
    CRect operator-(const RECT* rect) const;
};

class CPoint : public POINT {
public:
    CPoint()
        : POINT { 0, 0 }
    {
    }
    CPoint(int x0, int y0)
        : POINT { x0, y0 }
    {
    }
    CPoint(POINT point)
        : POINT(point)
    {
    }
    CPoint(SIZE size)
        : POINT { size.cx, size.cy }
    {
    }
    // A point packed into a message parameter: x in the low word, y in the
    // high word, each signed.
    explicit CPoint(LPARAM packed)
        : POINT { GET_X_LPARAM(packed), GET_Y_LPARAM(packed) }
    {
    }

    void SetPoint(int x0, int y0) { x = x0, y = y0; }
    void Offset(int dx, int dy) { x += dx, y += dy; }
    void Offset(POINT point) { Offset(point.x, point.y); }
    void Offset(SIZE size) { Offset(size.cx, size.cy); }

    bool operator==(POINT other) const { return x == other.x && y == other.y; }
    bool operator!=(POINT other) const { return !(*this == other); }
    void operator+=(SIZE size) { Offset(size); }
    void operator-=(SIZE size) { Offset(-size.cx, -size.cy); }
    void operator+=(POINT point) { Offset(point); }
    void operator-=(POINT point) { Offset(-point.x, -point.y); }

    CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
    CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
    CPoint operator-() const { return CPoint(-x, -y); }
    CPoint operator+(POINT point) const { return CPoint(x + point.x, y + point.y); }
    // The distance between two points is a size.
    CSize operator-(POINT point) const { return CSize(x - point.x, y - point.y); }
    CRect operator+(const RECT* rect) const;
    CRect operator-(const RECT* rect) const;
};

class CRect : public RECT {
public:
    CRect()
        : RECT { 0, 0, 0, 0 }
    {
    }
    CRect(int l, int t, int r, int b)
        : RECT { l, t, r, b }
    {
    }
    CRect(const RECT& rect)
        : RECT(rect)
    {
    }
    CRect(const RECT* rect)
        : RECT(*rect)
    {
    }
    CRect(POINT topLeft, SIZE size)
        : RECT { topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy }
    {
    }
    CRect(POINT topLeft, POINT bottomRight)
        : RECT { topLeft.x, topLeft.y, bottomRight.x, bottomRight.y }
    {
    }

    CRect& operator=(const RECT& rect)
    {
        RECT::operator=(rect);
        return *this;
    }

    // Width and height may be negative for a rectangle that is not normal.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(POINT point) const { return ::PtInRect(this, point); }
    BOOL EqualRect(const RECT* rect) const { return ::EqualRect(this, rect); }

    void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
    void SetRect(POINT topLeft, POINT bottomRight) { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void CopyRect(const RECT* rect) { ::CopyRect(this, rect); }

    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
    // Each edge outwards by its own amount.
    void InflateRect(int l, int t, int r, int b);
    void InflateRect(const RECT* amounts) { InflateRect(amounts->left, amounts->top, amounts->right, amounts->bottom); }
    void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
    void DeflateRect(SIZE size) { DeflateRect(size.cx, size.cy); }
    void DeflateRect(int l, int t, int r, int b);
    void DeflateRect(const RECT* amounts) { DeflateRect(amounts->left, amounts->top, amounts->right, amounts->bottom); }

    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
    void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
    // Moves the rectangle, keeping its size, so that its top-left corner is
    // at the given place.
    void MoveToX(int x) { OffsetRect(x - left, 0); }
    void MoveToY(int y) { OffsetRect(0, y - top); }
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    void MoveToXY(POINT point) { MoveToXY(point.x, point.y); }

    // Swaps edges so that left <= right and top <= bottom.
    void NormalizeRect();
    void SwapLeftRight() { SwapLeftRight(this); }
    static void SwapLeftRight(LPRECT rect);

    BOOL IntersectRect(const RECT* a, const RECT* b) { return ::IntersectRect(this, a, b); }
    BOOL UnionRect(const RECT* a, const RECT* b) { return ::UnionRect(this, a, b); }
    BOOL SubtractRect(const RECT* a, const RECT* b) { return ::SubtractRect(this, a, b); }

    bool operator==(const RECT& rect) const { return ::EqualRect(this, &rect) != FALSE; }
    bool operator!=(const RECT& rect) const { return !(*this == rect); }
    void operator+=(POINT point) { OffsetRect(point); }
    void operator+=(SIZE size) { OffsetRect(size); }
    void operator+=(const RECT* amounts) { InflateRect(amounts); }
    void operator-=(POINT point) { OffsetRect(-point.x, -point.y); }
    void operator-=(SIZE size) { OffsetRect(-size.cx, -size.cy); }
    void operator-=(const RECT* amounts) { DeflateRect(amounts); }
    void operator&=(const RECT& rect) { ::IntersectRect(this, this, &rect); }
    void operator|=(const RECT& rect) { ::UnionRect(this, this, &rect); }

    CRect operator+(POINT point) const { return moved(point.x, point.y); }
    CRect operator-(POINT point) const { return moved(-point.x, -point.y); }
    CRect operator+(SIZE size) const { return moved(size.cx, size.cy); }
    CRect operator-(SIZE size) const { return moved(-size.cx, -size.cy); }
    CRect operator+(const RECT* amounts) const;
    CRect operator-(const RECT* amounts) const;
    CRect operator&(const RECT& rect) const;
    CRect operator|(const RECT& rect) const;

    // Every coordinate scaled by numerator / denominator, rounded as MulDiv
    // rounds.
    CRect MulDiv(int numerator, int denominator) const;

private:
    CRect moved(int dx, int dy) const
    {
        CRect r(*this);
        r.OffsetRect(dx, dy);
        return r;
    }
};

inline CPoint CSize::operator+(POINT point) const
{
    return CPoint(cx + point.x, cy + point.y);
}
inline CPoint CSize::operator-(POINT point) const
{
    return CPoint(cx - point.x, cy - point.y);
}
inline CRect CSize::operator+(const RECT* rect) const
{
    return CRect(rect) + *this;
}
inline CRect CSize::operator-(const RECT* rect) const
{
    return CRect(rect) - *this;
}
inline CRect CPoint::operator+(const RECT* rect) const
{
    return CRect(rect) + *this;
}
inline CRect CPoint::operator-(const RECT* rect) const
{
    return CRect(rect) - *this;
}
