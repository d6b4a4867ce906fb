#include "recorder/base/CurveApprox.h"
#include "recorder/base/Identifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

TEST(MakeIdentifier, TransliteratesAndReplaces)
{
    struct Case {
        const char* text;
        const char* identifier;
    } cases[] = {
        { "\xC3\x86r\xC3\xB8 2", "AEroe_2" }, // Ærø 2
        { "_x", "A_x" },
        { "\xC3\x85lborg", "AAlborg" }, // Ålborg
        { "", "" },
        { "Stra\xC3\x9F"
          "e",
          "Strasse" },
        { "\xC3\x9C"
          "ber \xC3\xBC",
          "Yber_y" }, // the table spells Ü and ü as Y and y
        { "\xC3\x91"
          "and\xC3\xBF",
          "A_and_" }, // Ñ and ÿ have no spelling
        { "a\xE2\x82\xAC"
          "b",
          "a_b" }, // one character, one underscore
        { "a\xFF\xC3"
          "b",
          "a__b" }, // stray bytes each count once
        { "1-2", "1_2" },
    };
    for (const Case& c : cases) {
        std::string s = c.text;
        MakeIdentifier(s);
        EXPECT_EQ(s, c.identifier) << c.text;
    }
}

TEST(CurveMath, PowersAndPoints)
{
    EXPECT_FLOAT_EQ(PowF(2.0f, -2), 0.25f);
    EXPECT_FLOAT_EQ(PowF(7.5f, 0), 1.0f);
    EXPECT_FLOAT_EQ(PowF(3.0f, 5), 243.0f);
    EXPECT_FLOAT_EQ(PowF(2.0f, 10), 1024.0f);
    const POINTF p0 { 0, 0 }, p1 { 0, 3 }, p2 { 3, 3 }, p3 { 3, 0 };
    const POINTF mid = CubicBezierPoint(p0, p1, p2, p3, 0.5f);
    EXPECT_FLOAT_EQ(mid.x, 1.5f);
    EXPECT_FLOAT_EQ(mid.y, 2.25f);
    const POINTF q = QuadraticBezierPoint({ 0, 0 }, { 1, 2 }, { 2, 0 }, 0.5f);
    EXPECT_FLOAT_EQ(q.x, 1.0f);
    EXPECT_FLOAT_EQ(q.y, 1.0f);
    // dy/dx of the arch at its top is 0; at the start p0.x == p1.x, so the
    // chord p0-p2 stands in.
    EXPECT_NEAR(CubicBezierSlope(p0, p1, p2, p3, 0.5f), 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(CubicBezierSlope(p0, p1, p2, p3, 0.0f), 1.0);
}

TEST(CubicToQuadratics, StraightEvenlySpacedLineGivesTwoHalves)
{
    const POINTF p0 { 0, 0 }, p1 { 10, 5 }, p2 { 20, 10 }, p3 { 30, 15 };
    for (float tolerance : { 0.01f, 1.0f, 100.0f }) {
        int count = 0;
        std::unique_ptr<POINTF[]> points(CubicToQuadratics(p0, p1, p2, p3, tolerance, 9, &count));
        ASSERT_EQ(count, 6) << tolerance;
        EXPECT_FLOAT_EQ(points[0].x, 0.0f);
        EXPECT_FLOAT_EQ(points[2].x, 15.0f);
        EXPECT_FLOAT_EQ(points[3].x, 15.0f);
        EXPECT_FLOAT_EQ(points[5].x, 30.0f);
        EXPECT_FLOAT_EQ(points[5].y, 15.0f);
        EXPECT_FLOAT_EQ(points[1].x, 7.5f); // control point on the line
        EXPECT_FLOAT_EQ(points[1].y, 3.75f);
    }
}

// Largest distance from the quadratic chain to the cubic, measured densely
// and independently of the approximation's own sampling.
static float ChainDeviation(const POINTF* points, int count, POINTF p0, POINTF p1, POINTF p2, POINTF p3)
{
    float worst = 0;
    for (int n = 0; n + 2 < count; n += 3) {
        for (int i = 0; i <= 50; ++i) {
            const POINTF q = QuadraticBezierPoint(points[n], points[n + 1], points[n + 2], i / 50.0f);
            float nearest = INFINITY;
            for (int k = 0; k <= 4000; ++k) {
                const POINTF c = CubicBezierPoint(p0, p1, p2, p3, k / 4000.0f);
                nearest = std::min(nearest, std::hypot(c.x - q.x, c.y - q.y));
            }
            worst = std::max(worst, nearest);
        }
    }
    return worst;
}

TEST(CubicToQuadratics, CurvedCubicWithinToleranceAndContinuous)
{
    const POINTF p0 { 0, 0 }, p1 { 100, 200 }, p2 { 300, -150 }, p3 { 400, 50 };
    for (float tolerance : { 4.0f, 1.0f, 0.25f }) {
        int count = 0;
        std::unique_ptr<POINTF[]> points(CubicToQuadratics(p0, p1, p2, p3, tolerance, 9, &count));
        ASSERT_GE(count, 6);
        ASSERT_EQ(count % 3, 0);
        EXPECT_FLOAT_EQ(points[0].x, p0.x);
        EXPECT_FLOAT_EQ(points[count - 1].x, p3.x);
        EXPECT_FLOAT_EQ(points[count - 1].y, p3.y);
        for (int n = 3; n < count; n += 3) {
            EXPECT_FLOAT_EQ(points[n].x, points[n - 1].x);
            EXPECT_FLOAT_EQ(points[n].y, points[n - 1].y);
        }
        // The sampled deviation bounds the true one up to the sampling gap.
        EXPECT_LE(ChainDeviation(points.get(), count, p0, p1, p2, p3), tolerance * 1.5f) << tolerance;
    }
}

TEST(CubicToQuadratics, UnreachableToleranceStopsAtShortestPiece)
{
    // A tolerance of 0 can never be met on a curve; the pieces stop halving
    // at 1/1024 of the curve, so the chain ends with at most 1024 pieces.
    const POINTF p0 { 0, 0 }, p1 { 0, 100 }, p2 { 100, 100 }, p3 { 100, 0 };
    int count = 0;
    std::unique_ptr<POINTF[]> points(CubicToQuadratics(p0, p1, p2, p3, 0.0f, 5, &count));
    EXPECT_GT(count, 6);
    EXPECT_LE(count, 3 * 1024);
    EXPECT_FLOAT_EQ(points[count - 1].x, 100.0f);
    EXPECT_FLOAT_EQ(points[count - 1].y, 0.0f);
    // A degenerate curve (one point) gives NaN slopes; it must still end.
    std::unique_ptr<POINTF[]> dot(CubicToQuadratics(p0, p0, p0, p0, 0.0f, 5, &count));
    EXPECT_EQ(count, 6);
}
