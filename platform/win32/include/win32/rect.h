// Rectangle arithmetic on RECT and POINT.
//
// A rectangle holds the points with left <= x < right and top <= y < bottom;
// one whose right is not past its left, or whose bottom is not below its top,
// is empty. Coordinates wrap at 32 bits, as they do on Windows. Every function
// that takes a pointer fails (FALSE) on a null one; an output may be one of
// the inputs.
#pragma once

#include <win32/types.h>

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT dest, const RECT* source);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
// Moves the left and right edges dx outwards and the top and bottom dy
// outwards (inwards for negative values).
BOOL InflateRect(LPRECT rect, int dx, int dy);
// The overlap of the two; with none, dest becomes empty (all zero) and the
// result is FALSE.
BOOL IntersectRect(LPRECT dest, const RECT* source1, const RECT* source2);
// The smallest rectangle holding both, ignoring empty ones; with both empty,
// dest becomes all zero and the result is FALSE.
BOOL UnionRect(LPRECT dest, const RECT* source1, const RECT* source2);
// source1 less source2, where that leaves a rectangle: source2 must cover
// source1 across one whole side. Otherwise dest is source1. FALSE when the
// result is empty.
BOOL SubtractRect(LPRECT dest, const RECT* source1, const RECT* source2);
BOOL PtInRect(const RECT* rect, POINT point);
BOOL EqualRect(const RECT* rect1, const RECT* rect2);
// TRUE for an empty rectangle and for a null pointer.
BOOL IsRectEmpty(const RECT* rect);
