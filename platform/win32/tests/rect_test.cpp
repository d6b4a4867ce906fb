/*
 * Checks the Win32 rectangle calls against worked coordinates. One table of pairs drives the three
 * set operations; the later tests cover an output that is also an input, moving and resizing, hit
 * testing and null pointers. The tests share no state, only a helper that compares two rectangles.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>

namespace {

// Compares the four coordinates, not the area, so an empty result has to match the expected
// numbers too: { 5, 5, 5, 9 } does not pass for the all-zero rectangle.
bool same(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != FALSE;
}

TEST(RectFunctions, IntersectUnionSubtract)
{
    const RECT none {};
    // A row gives the return value and the output of the three calls for one pair. Where the flag
    // is FALSE the result is empty and the output is all zeros. SubtractRect can cut only where b
    // spans a full side of a: x 0..10 less 6..20, with b the taller one, leaves 0..6.
    struct Case {
        RECT a, b;
        BOOL intersects;
        RECT intersection;
        BOOL unites;
        RECT united;
        BOOL remains;
        RECT difference; // a less b
    } cases[] = {
        // overlapping corners: the difference is not a rectangle, so a stays
        { { 0, 0, 10, 10 }, { 5, 5, 15, 15 }, TRUE, { 5, 5, 10, 10 }, TRUE, { 0, 0, 15, 15 }, TRUE, { 0, 0, 10, 10 } },
        // touching edges do not overlap (right and bottom are outside)
        { { 0, 0, 10, 10 }, { 10, 0, 20, 10 }, FALSE, none, TRUE, { 0, 0, 20, 10 }, TRUE, { 0, 0, 10, 10 } },
        // b covers a's right part across its full height
        { { 0, 0, 10, 10 }, { 6, -5, 20, 20 }, TRUE, { 6, 0, 10, 10 }, TRUE, { 0, -5, 20, 20 }, TRUE, { 0, 0, 6, 10 } },
        // ... its left part
        { { 0, 0, 10, 10 }, { -1, 0, 4, 10 }, TRUE, { 0, 0, 4, 10 }, TRUE, { -1, 0, 10, 10 }, TRUE, { 4, 0, 10, 10 } },
        // ... its top and its bottom across the full width
        { { 0, 0, 10, 10 }, { 0, -3, 10, 2 }, TRUE, { 0, 0, 10, 2 }, TRUE, { 0, -3, 10, 10 }, TRUE, { 0, 2, 10, 10 } },
        { { 0, 0, 10, 10 }, { -2, 7, 12, 30 }, TRUE, { 0, 7, 10, 10 }, TRUE, { -2, 0, 12, 30 }, TRUE, { 0, 0, 10, 7 } },
        // a band through the middle leaves two pieces: a stays
        { { 0, 0, 10, 10 }, { 0, 4, 10, 6 }, TRUE, { 0, 4, 10, 6 }, TRUE, { 0, 0, 10, 10 }, TRUE, { 0, 0, 10, 10 } },
        // b holds all of a
        { { 2, 2, 4, 4 }, { 0, 0, 10, 10 }, TRUE, { 2, 2, 4, 4 }, TRUE, { 0, 0, 10, 10 }, FALSE, none },
        // an empty rectangle takes no part
        { { 5, 5, 5, 9 }, { 0, 0, 10, 10 }, FALSE, none, TRUE, { 0, 0, 10, 10 }, FALSE, none },
        { { 0, 0, 10, 10 }, { 3, 3, 1, 1 }, FALSE, none, TRUE, { 0, 0, 10, 10 }, TRUE, { 0, 0, 10, 10 } },
        { { 1, 1, 1, 1 }, { 4, 4, 2, 9 }, FALSE, none, FALSE, none, FALSE, none },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.left << "," << c.a.top << "," << c.a.right << "," << c.a.bottom << " / "
                                        << c.b.left << "," << c.b.top << "," << c.b.right << "," << c.b.bottom);
        // Filled with a value that no row expects, here and before the next two calls, so a call
        // that returns without writing its output is caught.
        RECT out { 99, 99, 99, 99 };
        EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.intersects);
        EXPECT_TRUE(same(out, c.intersection));
        out = { 99, 99, 99, 99 };
        EXPECT_EQ(UnionRect(&out, &c.a, &c.b), c.unites);
        EXPECT_TRUE(same(out, c.united));
        out = { 99, 99, 99, 99 };
        EXPECT_EQ(SubtractRect(&out, &c.a, &c.b), c.remains);
        EXPECT_TRUE(same(out, c.difference));
    }
}

TEST(RectFunctions, OutputMayBeAnInput)
{
    // The output overlays an input, so a call that stored one coordinate before reading all it
    // needs could work on its own result.
    RECT a { 0, 0, 10, 10 }, b { 5, 5, 15, 15 };
    EXPECT_TRUE(IntersectRect(&a, &a, &b));
    EXPECT_TRUE(same(a, { 5, 5, 10, 10 }));
    const RECT corner { 0, 0, 1, 1 }, right_half { 5, 0, 10, 10 };
    EXPECT_TRUE(UnionRect(&b, &b, &corner));
    EXPECT_TRUE(same(b, { 0, 0, 15, 15 }));
    RECT c { 0, 0, 10, 10 };
    EXPECT_TRUE(SubtractRect(&c, &c, &right_half));
    EXPECT_TRUE(same(c, { 0, 0, 5, 10 }));
}

TEST(RectFunctions, MovingGrowingAndHitTesting)
{
    RECT r;
    EXPECT_TRUE(SetRect(&r, 1, 2, 11, 22));
    EXPECT_TRUE(OffsetRect(&r, -1, 3));
    EXPECT_TRUE(same(r, { 0, 5, 10, 25 }));
    // A positive amount grows both sides of an axis and a negative one shrinks them: x goes from
    // 0..10 to -2..12, y from 5..25 to 10..20.
    EXPECT_TRUE(InflateRect(&r, 2, -5));
    EXPECT_TRUE(same(r, { -2, 10, 12, 20 }));
    // The width is 14, from -2 to 12, and 7 comes off either side, so left and right meet at 5.
    EXPECT_TRUE(InflateRect(&r, -7, 0)); // shrunk past itself: empty, not swapped
    EXPECT_TRUE(same(r, { 5, 10, 5, 20 }));
    EXPECT_TRUE(IsRectEmpty(&r));

    RECT wide { INT_MAX - 1, 0, INT_MAX, 1 };
    EXPECT_TRUE(OffsetRect(&wide, 2, 0)); // wraps as 32-bit arithmetic does
    EXPECT_EQ(wide.left, INT_MIN);
    EXPECT_EQ(wide.right, INT_MIN + 1);

    // Three wide and two high, so (2, 1) is inside while (3, 1) and (2, 2) lie on the excluded
    // edges.
    const RECT box { 0, 0, 3, 2 };
    struct Hit {
        POINT p;
        BOOL inside;
    } hits[]
        = { { { 0, 0 }, TRUE }, { { 2, 1 }, TRUE }, { { 3, 1 }, FALSE }, { { 2, 2 }, FALSE }, { { -1, 0 }, FALSE } };
    for (const Hit& h : hits)
        EXPECT_EQ(PtInRect(&box, h.p), h.inside) << h.p.x << "," << h.p.y;

    RECT copy;
    EXPECT_TRUE(CopyRect(&copy, &box));
    EXPECT_TRUE(EqualRect(&copy, &box));
    EXPECT_TRUE(SetRectEmpty(&copy));
    EXPECT_TRUE(same(copy, {}));
}

TEST(RectFunctions, NullPointersFail)
{
    // Also the output of the copy, union and subtract calls that fail below; the last check shows
    // they left it untouched.
    RECT r { 0, 0, 1, 1 };
    EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
    EXPECT_FALSE(CopyRect(&r, nullptr));
    EXPECT_FALSE(OffsetRect(nullptr, 1, 1));
    EXPECT_FALSE(InflateRect(nullptr, 1, 1));
    EXPECT_FALSE(IntersectRect(nullptr, &r, &r));
    EXPECT_FALSE(UnionRect(&r, nullptr, &r));
    EXPECT_FALSE(SubtractRect(&r, &r, nullptr));
    EXPECT_FALSE(PtInRect(nullptr, POINT { 0, 0 }));
    EXPECT_FALSE(EqualRect(nullptr, nullptr));
    EXPECT_TRUE(IsRectEmpty(nullptr));
    EXPECT_TRUE(same(r, { 0, 0, 1, 1 }));
}

} // namespace
