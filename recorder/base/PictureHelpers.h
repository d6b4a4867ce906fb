// Free functions on device-independent pictures for the movie writers: the
// rectangle in which two frames differ, cut-outs as premultiplied 32-bit
// (alpha, red, green, blue) or 8-bit pictures, and recolouring a cut-out.
//
// Source pictures are uncompressed bottom-up DIBs of 8 or 24 bits a pixel; an
// 8-bit header is followed by its colour table (colours used entries, 256
// when 0). A picture handed out is two blocks, header and pixels, allocated
// with malloc; the caller releases both with free().
#pragma once

#include <windows.h>

// The rectangle (top-down, right and bottom exclusive) in which the current
// frame differs from the previous one; (0, 0, 0, 0) for equal frames. FALSE
// when the two are not comparable (format or size differ, not 8 or 24 bits).
BOOL FindChangedRect(const BITMAPINFOHEADER* current, const BYTE* currentBits, const BITMAPINFOHEADER* previous,
                     const BYTE* previousBits, RECT* changed);

// Cuts `crop` (top-down picture coordinates, right and bottom exclusive) out
// of the picture with the constant alpha, colours premultiplied. A 24-bit
// source gives a 32-bit cut-out; an 8-bit source gives an 8-bit cut-out with
// its own premultiplied colour table (blue, green, red, alpha). Pixels equal
// to *key (when given) and crop pixels outside the picture are transparent.
// FALSE, with both outs null, for bad input, including an empty or inverted
// rectangle or one that does not meet the picture.
BOOL CropBitmapWithAlpha(const BITMAPINFOHEADER* source, const BYTE* sourceBits, RECT crop,
                         BITMAPINFOHEADER** outHeader, BYTE** outBits, const COLORREF* key, BYTE alpha);

// Recolours a 32-bit cut-out of text drawn white on black: with x the
// pixel's blue byte, red, green and blue become x * component / 255 of
// `colour` and alpha becomes x * x / 255; pixels with alpha or x zero become
// all zero.
void TintAlphaBitmap(int width, int height, BYTE* pixels, COLORREF colour);

// A byte scaled by alpha / 255 as the cut-outs do it (unchanged at 255).
BYTE ScaleByAlpha(BYTE value, BYTE alpha);
