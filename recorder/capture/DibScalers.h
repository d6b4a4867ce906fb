// Scalers for uncompressed 24-bit frames (blue, green, red; rows padded to
// four bytes), used by the movie writers when the export size differs from
// the recorded one. Rows are taken in stored order, so bottom-up and top-down
// pictures scale alike. The caller allocates the target pixels.
#pragma once

#include <windows.h>

// Bilinear interpolation; any pair of sizes. 1 after writing every target
// pixel; 0, writing nothing, unless both headers are uncompressed 24-bit
// pictures of a positive size.
int StretchDib24Bilinear(const BITMAPINFOHEADER* source, const BYTE* sourceBits, const BITMAPINFOHEADER* target,
                         BYTE* targetBits);

// Average of the source area each target pixel covers; meant for shrinking,
// and exact on an axis that grows as well. Results as StretchDib24Bilinear.
int ShrinkDib24AreaAverage(const BITMAPINFOHEADER* source, const BYTE* sourceBits, const BITMAPINFOHEADER* target,
                           BYTE* targetBits);
