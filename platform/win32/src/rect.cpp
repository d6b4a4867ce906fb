// Rectangle arithmetic.
#include <windows.h>

#include <algorithm>
#include <cstdint>

namespace {

// Sums wrap at 32 bits instead of overflowing.
LONG wrap_add(LONG a, LONG b)
{
    // Signed overflow is undefined in C++, so the sum is taken unsigned and cast back: 2147483647
    // + 1 gives -2147483648.
    return static_cast<LONG>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

LONG wrap_sub(LONG a, LONG b)
{
    return static_cast<LONG>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Right and bottom lie outside the rectangle, so equal edges enclose nothing, and neither do
// crossed ones.
bool empty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

} // namespace

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT { left, top, right, bottom };
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect)
{
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL CopyRect(LPRECT dest, const RECT* source)
{
    if (!dest || !source)
        return FALSE;
    *dest = *source;
    return TRUE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left = wrap_add(rect->left, dx);
    rect->right = wrap_add(rect->right, dx);
    rect->top = wrap_add(rect->top, dy);
    rect->bottom = wrap_add(rect->bottom, dy);
    return TRUE;
}

// Both sides move, so the width changes by twice dx. A negative dx can cross the edges: 0 to 10
// with -6 becomes 6 to 4, which then counts as empty.
BOOL InflateRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left = wrap_sub(rect->left, dx);
    rect->right = wrap_add(rect->right, dx);
    rect->top = wrap_sub(rect->top, dy);
    rect->bottom = wrap_add(rect->bottom, dy);
    return TRUE;
}

BOOL IntersectRect(LPRECT dest, const RECT* source1, const RECT* source2)
{
    if (!dest || !source1 || !source2)
        return FALSE;
    // Built in a local before dest is written, so dest may be one of the sources. Rectangles that
    // only touch, 0 to 10 and 10 to 20, give left 10 and right 10 and so do not intersect.
    RECT r { std::max(source1->left, source2->left), std::max(source1->top, source2->top),
             std::min(source1->right, source2->right), std::min(source1->bottom, source2->bottom) };
    if (empty(*source1) || empty(*source2) || empty(r)) {
        *dest = RECT {};
        return FALSE;
    }
    *dest = r;
    return TRUE;
}

BOOL UnionRect(LPRECT dest, const RECT* source1, const RECT* source2)
{
    if (!dest || !source1 || !source2)
        return FALSE;
    bool empty1 = empty(*source1), empty2 = empty(*source2);
    if (empty1 && empty2) {
        *dest = RECT {};
        return FALSE;
    }
    // An empty rectangle must not stretch the union: all zeros joined with {5, 5, 9, 9} stays {5,
    // 5, 9, 9} instead of reaching to the origin.
    if (empty1 || empty2) {
        *dest = empty1 ? *source2 : *source1;
        return TRUE;
    }
    *dest = RECT { std::min(source1->left, source2->left), std::min(source1->top, source2->top),
                   std::max(source1->right, source2->right), std::max(source1->bottom, source2->bottom) };
    return TRUE;
}

// Cuts only when what remains is one rectangle. {0, 0, 10, 10} less {6, 0, 20, 10} leaves {0, 0,
// 6, 10}; an overlap at a corner or in the middle leaves the first rectangle whole.
BOOL SubtractRect(LPRECT dest, const RECT* source1, const RECT* source2)
{
    if (!dest || !source1 || !source2)
        return FALSE;
    RECT result = *source1;
    RECT overlap;
    if (empty(result)) {
        *dest = RECT {};
        return FALSE;
    }
    if (IntersectRect(&overlap, source1, source2)) {
        if (EqualRect(&overlap, &result)) {
            *dest = RECT {};
            return FALSE;
        }
        if (overlap.top == result.top && overlap.bottom == result.bottom) {
            // spans the full height: cut from the left or the right
            if (overlap.left == result.left)
                result.left = overlap.right;
            else if (overlap.right == result.right)
                result.right = overlap.left;
        } else if (overlap.left == result.left && overlap.right == result.right) {
            if (overlap.top == result.top)
                result.top = overlap.bottom;
            else if (overlap.bottom == result.bottom)
                result.bottom = overlap.top;
        }
    }
    *dest = result;
    return TRUE;
}

// Left and top belong to the rectangle, right and bottom do not, so a point on an edge shared by
// two neighbours is in just one of them.
BOOL PtInRect(const RECT* rect, POINT point)
{
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

// Compares edges and not areas, so two empty rectangles can differ. A null pointer equals nothing,
// not even another null.
BOOL EqualRect(const RECT* rect1, const RECT* rect2)
{
    return rect1 && rect2 && rect1->left == rect2->left && rect1->top == rect2->top && rect1->right == rect2->right
        && rect1->bottom == rect2->bottom;
}

BOOL IsRectEmpty(const RECT* rect)
{
    return !rect || empty(*rect);
}
