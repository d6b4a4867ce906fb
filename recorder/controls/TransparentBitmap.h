// Copying a bitmap with one colour left out, by plain raster operations (no
// alpha blending), so that it works on every display.
#pragma once

#include <afxwin.h>

// Copies cx x cy pixels of the bitmap selected into hdcSource, from its
// origin, onto hdcDest at (xDest, yDest), leaving every pixel of the key
// colour out (the destination shows there). The source is unchanged.
// Answers the result of the last context deletion.
BOOL DrawTransparentBitmap(HDC hdcDest, HDC hdcSource, int xDest, int yDest, int cx, int cy, COLORREF crKey);
