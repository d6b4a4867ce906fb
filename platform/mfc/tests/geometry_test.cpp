/*
 * Checks the arithmetic of points, sizes and rectangles on small values whose results can be
 * worked out by hand. The stream operators come first so that a failed comparison prints
 * coordinates. Simple operations are compared one by one, while the rectangle operations run as a
 * table in which each entry starts from the same base rectangle.
 */
#include <afx.h>

#include <gtest/gtest.h>

#include <ostream>

// Stays outside the unnamed namespace, because GoogleTest finds it by argument-dependent lookup in
// the global namespace, where RECT is declared. CRect derives from RECT and so prints through it
// too.
std::ostream& operator<<(std::ostream& out, const RECT& r)
{
    return out << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}
std::ostream& operator<<(std::ostream& out, const POINT& p)
{
    return out << "(" << p.x << "," << p.y << ")";
}
// Prints 30 by 40 as 30x40, which cannot be mistaken for a point.
std::ostream& operator<<(std::ostream& out, const SIZE& s)
{
    return out << s.cx << "x" << s.cy;
}

namespace {

TEST(CPointAndCSize, Arithmetic)
{
    CPoint p(3, 4);
    CSize s(10, 20);
    EXPECT_EQ(p + s, CPoint(13, 24));
    EXPECT_EQ(p - s, CPoint(-7, -16));
    EXPECT_EQ(p + CPoint(1, 1), CPoint(4, 5));
    EXPECT_EQ(CPoint(5, 9) - p, CSize(2, 5)); // point minus point is a size
    EXPECT_EQ(-p, CPoint(-3, -4));
    EXPECT_EQ(s + CSize(1, 2), CSize(11, 22));
    EXPECT_EQ(s - CSize(1, 2), CSize(9, 18));
    EXPECT_EQ(-s, CSize(-10, -20));
    // With the size on the left the result is still a point.
    EXPECT_EQ(s + p, CPoint(13, 24));
    EXPECT_EQ(s - p, CPoint(7, 16));
    // From (3,4) to (13,24) and back by (3,4) gives (10,20); the two offsets then add (1,2) and
    // (1,1), which ends at (12,23).
    p += s;
    p -= CPoint(3, 4);
    EXPECT_EQ(p, CPoint(10, 20));
    p.Offset(1, 2);
    p.Offset(CSize(1, 1));
    EXPECT_TRUE(p != CPoint(10, 20));
    EXPECT_EQ(p, CPoint(12, 23));
    s -= CSize(10, 20);
    EXPECT_EQ(s, CSize());

    // Packed in a message parameter, each half is signed.
    EXPECT_EQ(CPoint(MAKELPARAM(-5, 7)), CPoint(-5, 7));
    // The low word is x and the high word y: 0xFFFF reads as -1 and 0x8000 as -32768. Taken as
    // unsigned, positions left of or above the origin would become large positive ones.
    EXPECT_EQ(CPoint(MAKELPARAM(0xFFFF, 0x8000)), CPoint(-1, -32768));
    EXPECT_EQ(CSize(static_cast<DWORD>(MAKELONG(640, 480))), CSize(640, 480));

    EXPECT_EQ(CPoint(2, 3) + CRect(0, 0, 4, 4), CRect(2, 3, 6, 7));
    // The rectangle is moved back by the size, not subtracted from it: 0 - 2, 0 - 3, 4 - 2 and 4 -
    // 3.
    EXPECT_EQ(CSize(2, 3) - CRect(0, 0, 4, 4), CRect(-2, -3, 2, 1));
}

TEST(CRect, ShapeAndCorners)
{
    // Built from a corner and a size, so right is 10 + 30 and bottom is 20 + 40.
    CRect r(CPoint(10, 20), CSize(30, 40));
    EXPECT_EQ(r, CRect(10, 20, 40, 60));
    EXPECT_EQ(r.Width(), 30);
    EXPECT_EQ(r.Height(), 40);
    EXPECT_EQ(r.Size(), CSize(30, 40));
    EXPECT_EQ(r.CenterPoint(), CPoint(25, 40));
    EXPECT_EQ(CRect(CPoint(1, 2), CPoint(3, 4)), CRect(1, 2, 3, 4));

    // The corners are the rectangle's own fields.
    r.TopLeft() = CPoint(0, 0);
    // The bottom right corner was still (40,60), as setting the top left one moves no other edge.
    r.BottomRight().Offset(5, 5);
    EXPECT_EQ(r, CRect(0, 0, 45, 65));
    // Relies on the layout of RECT, where right and bottom follow left and top, so the second
    // POINT overlays them.
    LPPOINT corners = &r.TopLeft();
    corners[1].x = 7;
    EXPECT_EQ(r.right, 7);

    // Passes as a RECT pointer, both ways.
    RECT plain;
    ::CopyRect(&plain, r);
    EXPECT_TRUE(::EqualRect(&plain, r));
    CRect from_pointer(&plain);
    EXPECT_EQ(from_pointer, r);

    // A negative width is reported as it is and counts as empty. NormalizeRect puts the edges in
    // order, whereas SwapLeftRight exchanges the two sides without looking at their order.
    CRect reversed(10, 10, 0, 0);
    EXPECT_EQ(reversed.Width(), -10);
    EXPECT_TRUE(reversed.IsRectEmpty());
    reversed.NormalizeRect();
    EXPECT_EQ(reversed, CRect(0, 0, 10, 10));
    reversed.SwapLeftRight();
    EXPECT_EQ(reversed, CRect(10, 0, 0, 10));
    EXPECT_TRUE(CRect().IsRectNull());
    EXPECT_TRUE(CRect(5, 5, 5, 5).IsRectEmpty());
    // Null needs four zero fields; empty needs only a width or height that is not positive.
    EXPECT_FALSE(CRect(5, 5, 5, 5).IsRectNull());
    EXPECT_TRUE(CRect(0, 0, 2, 2).PtInRect(CPoint(1, 1)));
    // The right and bottom edges lie outside, so x = 2 misses a rectangle that ends at 2.
    EXPECT_FALSE(CRect(0, 0, 2, 2).PtInRect(CPoint(2, 1)));
}

TEST(CRect, Operations)
{
    const CRect base(10, 10, 20, 20);
    // Read as left, top, right and bottom amounts. Growing base by them gives 10 - 1, 10 - 2, 20 +
    // 3 and 20 + 4.
    const RECT amounts { 1, 2, 3, 4 };
    // Applies an edit to a fresh copy of base, so the table entries do not affect each other and
    // their order is free.
    auto edited = [&](auto edit) {
        CRect r(base);
        edit(r);
        return r;
    };
    // Some rows pin edge cases. A union ignores an empty rectangle, so base does not stretch to
    // the origin. A disjoint intersection gives four zeros. SubtractRect can cut because the
    // overlap spans the full height. MulDiv rounds halves away from zero: 0.5 becomes 1 and -1.5
    // becomes -2.
    struct Case {
        const char* what;
        CRect got, want;
    } cases[] = {
        { "InflateRect(x, y)", edited([](CRect& r) { r.InflateRect(2, 3); }), { 8, 7, 22, 23 } },
        { "InflateRect(size)", edited([](CRect& r) { r.InflateRect(CSize(1, 1)); }), { 9, 9, 21, 21 } },
        { "InflateRect(l, t, r, b)", edited([](CRect& r) { r.InflateRect(1, 2, 3, 4); }), { 9, 8, 23, 24 } },
        { "DeflateRect(x, y)", edited([](CRect& r) { r.DeflateRect(2, 3); }), { 12, 13, 18, 17 } },
        { "DeflateRect(rect)", edited([&](CRect& r) { r.DeflateRect(&amounts); }), { 11, 12, 17, 16 } },
        { "OffsetRect", edited([](CRect& r) { r.OffsetRect(-10, 5); }), { 0, 15, 10, 25 } },
        { "MoveToXY", edited([](CRect& r) { r.MoveToXY(0, 100); }), { 0, 100, 10, 110 } },
        { "MoveToX", edited([](CRect& r) { r.MoveToX(-5); }), { -5, 10, 5, 20 } },
        { "MoveToY", edited([](CRect& r) { r.MoveToY(0); }), { 10, 0, 20, 10 } },
        { "+= point", edited([](CRect& r) { r += CPoint(1, 2); }), { 11, 12, 21, 22 } },
        { "-= size", edited([](CRect& r) { r -= CSize(1, 2); }), { 9, 8, 19, 18 } },
        { "+= rect grows", edited([&](CRect& r) { r += &amounts; }), { 9, 8, 23, 24 } },
        { "-= rect shrinks", edited([&](CRect& r) { r -= &amounts; }), { 11, 12, 17, 16 } },
        { "&= overlap", edited([](CRect& r) { r &= CRect(15, 0, 30, 12); }), { 15, 10, 20, 12 } },
        { "&= disjoint", edited([](CRect& r) { r &= CRect(0, 0, 5, 5); }), { 0, 0, 0, 0 } },
        { "|= union", edited([](CRect& r) { r |= CRect(0, 0, 5, 5); }), { 0, 0, 20, 20 } },
        { "|= empty", edited([](CRect& r) { r |= CRect(0, 0, 0, 0); }), { 10, 10, 20, 20 } },
        { "+ point", base + CPoint(5, 5), { 15, 15, 25, 25 } },
        { "- size", base - CSize(5, 5), { 5, 5, 15, 15 } },
        { "+ rect", base + &amounts, { 9, 8, 23, 24 } },
        { "- rect", base - &amounts, { 11, 12, 17, 16 } },
        { "&", base & CRect(0, 15, 12, 40), { 10, 15, 12, 20 } },
        { "|", base | CRect(30, 30, 31, 31), { 10, 10, 31, 31 } },
        { "SubtractRect", edited([&](CRect& r) { r.SubtractRect(&base, CRect(15, 0, 40, 40)); }), { 10, 10, 15, 20 } },
        { "MulDiv", base.MulDiv(3, 2), { 15, 15, 30, 30 } },
        { "MulDiv rounds", CRect(1, -1, 3, -3).MulDiv(1, 2), { 1, -1, 2, -2 } },
        { "SetRect(points)", edited([](CRect& r) { r.SetRect(CPoint(1, 2), CPoint(3, 4)); }), { 1, 2, 3, 4 } },
        { "SetRectEmpty", edited([](CRect& r) { r.SetRectEmpty(); }), { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;

    CRect r;
    // The rectangles meet only at the corner (10,10), which the first one excludes, so there is no
    // overlap.
    EXPECT_FALSE(r.IntersectRect(&base, CRect(0, 0, 10, 10)));
    EXPECT_TRUE(r.UnionRect(&base, CRect(0, 0, 10, 10)));
    EXPECT_EQ(r, CRect(0, 0, 20, 20));
    EXPECT_TRUE(r.EqualRect(CRect(0, 0, 20, 20)));
    EXPECT_TRUE(r != base);
}

} // namespace
