// CRect operations that are more than one call.
#include <afx.h>

#include <cstdint>
#include <utility>

namespace {

// Edges wrap at 32 bits, as the rectangle functions' do.
LONG wrap_add(LONG a, LONG b)
{
    // Signed overflow is undefined in C++, so the sum is made unsigned: 2147483647 plus 1 gives
    // -2147483648.
    return static_cast<LONG>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
LONG wrap_sub(LONG a, LONG b)
{
    return static_cast<LONG>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

} // namespace

void CRect::InflateRect(int l, int t, int r, int b)
{
    // Each amount moves its own edge outward: left 10 and right 20 with amounts of 2 become 8 and
    // 22. Negative amounts shrink.
    left = wrap_sub(left, l);
    top = wrap_sub(top, t);
    right = wrap_add(right, r);
    bottom = wrap_add(bottom, b);
}

void CRect::DeflateRect(int l, int t, int r, int b)
{
    left = wrap_add(left, l);
    top = wrap_add(top, t);
    right = wrap_sub(right, r);
    bottom = wrap_sub(bottom, b);
}

void CRect::NormalizeRect()
{
    // Each axis is put in order on its own, so left 20 and right 10 swap even when top and bottom
    // are already right.
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

void CRect::SwapLeftRight(LPRECT rect)
{
    if (rect)
        std::swap(rect->left, rect->right);
}

CRect CRect::operator+(const RECT* amounts) const
{
    CRect r(*this);
    // The four fields are distances for the edges, not a position to add.
    r.InflateRect(amounts);
    return r;
}

CRect CRect::operator-(const RECT* amounts) const
{
    CRect r(*this);
    r.DeflateRect(amounts);
    return r;
}

CRect CRect::operator&(const RECT& rect) const
{
    CRect r;
    ::IntersectRect(&r, this, &rect);
    return r;
}

CRect CRect::operator|(const RECT& rect) const
{
    // An empty rectangle does not count, so the union with one is the other rectangle.
    CRect r;
    ::UnionRect(&r, this, &rect);
    return r;
}

CRect CRect::MulDiv(int numerator, int denominator) const
{
    // ::MulDiv rounds to nearest, so 5 times 1/2 gives 3, and a zero denominator gives -1 for
    // every edge.
    return CRect(::MulDiv(left, numerator, denominator), ::MulDiv(top, numerator, denominator),
                 ::MulDiv(right, numerator, denominator), ::MulDiv(bottom, numerator, denominator));
}
