// Approximation of a cubic Bezier curve by a chain of quadratic ones within
// a distance tolerance, for formats that know only quadratic curves (SWF
// shapes). All arithmetic is single precision, as the shape coordinates are.
#pragma once

#include <windows.h>

#ifndef LINTAVO_POINTF_DEFINED
#define LINTAVO_POINTF_DEFINED
typedef struct tagPOINTF {
    float x;
    float y;
} POINTF;
#endif

// x to the integer power n by repeated squaring; a negative n gives 1 / x^|n|.
float PowF(float x, int n);

POINTF QuadraticBezierPoint(POINTF p0, POINTF p1, POINTF p2, float t);
POINTF CubicBezierPoint(POINTF p0, POINTF p1, POINTF p2, POINTF p3, float t);

// dy/dx of the cubic at t. Where the x-derivative vanishes at the start
// because p0 and p1 share their x, the slope of the chord p0-p2 stands in.
double CubicBezierSlope(POINTF p0, POINTF p1, POINTF p2, POINTF p3, float t);

// The quadratic (A, C, B) over [t0, t1] of the cubic: A and B the cubic's
// points at t0 and t1, C the intersection of its tangents there. *pError is
// the largest distance found between the two curves. Always TRUE.
BOOL ApproximateCubicPiece(POINTF p0, POINTF p1, POINTF p2, POINTF p3, float t0, float t1, int nSamples, float* pError,
                           POINTF quad[3]);

// The largest of the smallest distances from nSamples points of the
// quadratic (A, C, B) to the cubic over [t0, t1], the search along the cubic
// moving only forward.
float CubicMaxDeviation(POINTF p0, POINTF p1, POINTF p2, POINTF p3, float t0, float t1, POINTF a, POINTF c, POINTF b,
                        int nSamples);

// Quadratics covering the whole cubic, three points each, in a new array the
// caller releases with delete[]; *pCount receives the number of points. A
// piece is halved until it lies within fTolerance, but never below 1/1024 of
// the curve: a piece that short is accepted as it is.
POINTF* CubicToQuadratics(POINTF p0, POINTF p1, POINTF p2, POINTF p3, float fTolerance, int nSamples, int* pCount);
