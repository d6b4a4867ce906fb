/*
 * Splits a cubic curve into pieces and replaces each by a quadratic with the same end points.
 * CubicToQuadratics walks the parameter from 0 to 1 and has ApproximateCubicPiece fit each piece,
 * which takes the end tangents from CubicBezierSlope and the error from CubicMaxDeviation. The
 * error decides whether a piece is kept or halved and fitted again. The functions share no state
 * and pass everything by value or through the output arguments.
 */
#include "recorder/base/CurveApprox.h"

#include <algorithm>
#include <cmath>
#include <vector>

float PowF(float x, int n)
{
    // Work on the magnitude as unsigned so that INT_MIN does not overflow.
    unsigned int e = n < 0 ? 0u - static_cast<unsigned int>(n) : static_cast<unsigned int>(n);
    float result = 1.0f;
    float base = x;
    // Each set bit of the exponent multiplies in the matching power: for n = 5, binary 101, result
    // takes x and then x^4. With n = 0 the loop is skipped and the result is 1, also for x = 0.
    while (e != 0) {
        if (e & 1u)
            result *= base;
        base *= base;
        e >>= 1;
    }
    return n < 0 ? 1.0f / result : result;
}

POINTF QuadraticBezierPoint(POINTF p0, POINTF p1, POINTF p2, float t)
{
    const float u = 1.0f - t;
    return { u * u * p0.x + 2.0f * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2.0f * u * t * p1.y + t * t * p2.y };
}

// The four weights add up to 1, and at t = 0 and t = 1 only p0 or p3 has any weight, so a chain of
// pieces begins and ends on the curve's own end points.
POINTF CubicBezierPoint(POINTF p0, POINTF p1, POINTF p2, POINTF p3, float t)
{
    const float u = 1.0f - t;
    const float a = u * u * u, b = 3.0f * t * u * u, c = 3.0f * u * t * t, d = t * t * t;
    return { a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y };
}

namespace {

// One coordinate of the derivative, sorted by powers of t. Evenly spaced values 0, 1, 2, 3 cancel
// the first two terms and give 3 at every t.
float CubicDerivative(float c0, float c1, float c2, float c3, float t)
{
    return t * t * -3.0f * (c0 - 3.0f * c1 + 3.0f * c2 - c3) + t * 6.0f * (c2 + c0 - 2.0f * c1) - 3.0f * (c0 - c1);
}

float Distance(POINTF a, POINTF b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

double CubicBezierSlope(POINTF p0, POINTF p1, POINTF p2, POINTF p3, float t)
{
    // Only at t = 0 does the x-derivative of such a curve vanish; elsewhere
    // the derivative itself holds.
    if (t == 0.0f && p0.x == p1.x)
        return static_cast<double>(p0.y - p2.y) / static_cast<double>(p0.x - p2.x);
    const double dx = CubicDerivative(p0.x, p1.x, p2.x, p3.x, t);
    const double dy = CubicDerivative(p0.y, p1.y, p2.y, p3.y, t);
    // With dx zero this is infinite for a vertical tangent and NaN if dy is zero too;
    // ApproximateCubicPiece tests for both.
    return dy / dx;
}

BOOL ApproximateCubicPiece(POINTF p0, POINTF p1, POINTF p2, POINTF p3, float t0, float t1, int nSamples, float* pError,
                           POINTF quad[3])
{
    const POINTF a = CubicBezierPoint(p0, p1, p2, p3, t0);
    const POINTF b = CubicBezierPoint(p0, p1, p2, p3, t1);
    const double sA = CubicBezierSlope(p0, p1, p2, p3, t0);
    const double sB = CubicBezierSlope(p0, p1, p2, p3, t1);
    POINTF c;
    // These tangents have no single crossing point, or none can be computed. The midpoint of A and
    // B then serves as control point, which makes the quadratic a straight line.
    if (sA == sB || (std::isinf(sA) && std::isinf(sB)) || (sA == 0.0 && sB == 0.0) || std::isnan(sA)
        || std::isnan(sB)) {
        c = { (a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f };
    } else if (std::isinf(sA)) {
        // A vertical tangent at A fixes the x of C, and B's tangent gives the y; the next branch
        // does the same with the ends exchanged.
        c = { a.x, static_cast<float>(b.y + sB * (a.x - b.x)) };
    } else if (std::isinf(sB)) {
        c = { b.x, static_cast<float>(a.y + sA * (b.x - a.x)) };
    } else {
        // Solves a.y + sA * (x - a.x) = b.y + sB * (x - b.x) for x. With A (0, 0), slope 1, and B
        // (2, 0), slope -1, C is (1, 1).
        c.x = static_cast<float>((b.y + sA * a.x - sB * b.x - a.y) / (sA - sB));
        c.y = static_cast<float>(a.y + sA * (c.x - a.x));
    }
    const float error = CubicMaxDeviation(p0, p1, p2, p3, t0, t1, a, c, b, nSamples);
    if (pError)
        *pError = error;
    quad[0] = a;
    quad[1] = c;
    quad[2] = b;
    return TRUE;
}

float CubicMaxDeviation(POINTF p0, POINTF p1, POINTF p2, POINTF p3, float t0, float t1, POINTF a, POINTF c, POINTF b,
                        int nSamples)
{
    // With no samples every piece counts as exact, so CubicToQuadratics then halves nothing for a
    // tolerance of 0 or more.
    if (nSamples <= 0)
        return 0.0f;
    // Ten steps along the cubic per sample: 4 samples over [0, 0.5] give steps of 0.0125.
    const float step = (t1 - t0) / (static_cast<float>(nSamples) * 10.0f);
    float worst = 0.0f;
    float u = t0;
    float s = 0.0f;
    for (int i = 0; i < nSamples; ++i) {
        // The ends are left out because both curves meet there; 4 samples lie at about 0.2, 0.4,
        // 0.6 and 0.8.
        s += 1.0f / static_cast<float>(nSamples + 1);
        const POINTF q = QuadraticBezierPoint(a, c, b, s);
        float nearest = INFINITY;
        float nearestAt = u;
        // Count the steps instead of adding floats, so that the walk always
        // ends and always reaches t1.
        const int steps = step > 0.0f ? static_cast<int>((t1 - u) / step) : 0;
        for (int k = 0; k <= steps + 1; ++k) {
            const float t = k > steps ? t1 : std::min(t1, u + static_cast<float>(k) * step);
            const float d = Distance(CubicBezierPoint(p0, p1, p2, p3, t), q);
            if (d < nearest) {
                nearest = d;
                nearestAt = t;
            }
        }
        // The next search starts at this match, so a later sample cannot be matched to an earlier
        // part of the cubic.
        u = nearestAt;
        if (nearest > worst)
            worst = nearest;
    }
    return worst;
}

POINTF* CubicToQuadratics(POINTF p0, POINTF p1, POINTF p2, POINTF p3, float fTolerance, int nSamples, int* pCount)
{
    constexpr float kShortestPiece = 1.0f / 1024.0f;
    std::vector<POINTF> points;
    float t0 = 0.0f;
    float t1 = 0.5f;
    for (;;) {
        POINTF quad[3];
        float error = 0.0f;
        ApproximateCubicPiece(p0, p1, p2, p3, t0, t1, nSamples, &error, quad);
        // A NaN error (a degenerate curve) is accepted rather than halved forever.
        while (error > fTolerance && (t1 - t0) / 2.0f >= kShortestPiece) {
            // A piece of 1/512 can still be halved to 1/1024, but not again, so this loop ends
            // even when the tolerance is never met.
            t1 = t0 + (t1 - t0) / 2.0f;
            ApproximateCubicPiece(p0, p1, p2, p3, t0, t1, nSamples, &error, quad);
        }
        // Neighbouring pieces both store the point they share, so two pieces give six points, not
        // five.
        points.insert(points.end(), quad, quad + 3);
        if (t1 == 1.0f)
            break;
        t0 = t1;
        // Each new piece tries half the parameter range again, however short the last one was:
        // after [0, 0.25] comes [0.25, 0.75], then [0.75, 1]. Setting exactly 1.0f at the end is
        // what makes the equality test above reliable.
        t1 = t1 + 0.5f > 1.0f ? 1.0f : t1 + 0.5f;
    }
    POINTF* result = new POINTF[points.size()];
    std::copy(points.begin(), points.end(), result);
    if (pCount)
        *pCount = static_cast<int>(points.size());
    return result;
}
