// The mouse cursor as the SWF movie writer stores it: the cursor's icon drawn
// over the frame behind it and cut out along the icon's mask, as a picture in
// the layout of the cut-outs of PictureHelpers.h (32-bit: rows top-down, four
// bytes a pixel alpha, red, green, blue). Both blocks handed out are
// malloc'ed; the caller frees them.
//
// The header handed out has its size field at 44, not 40, and is 44 bytes
// long (the 32-bit form) or 40 bytes plus the colour table (the 8-bit form):
// the movie writer compares size + 4 * colours used - 4 bytes of two such
// headers to find repeated cursor pictures.
#pragma once

#include <windows.h>

// The icon's mask as read from its mask bitmap: rows top-down, `stride` bytes
// each, bit 0x80 >> (x % 8) of byte x / 8 for column x. A monochrome icon's
// mask holds the AND mask (rows 0 to height - 1) above the XOR mask (rows
// height to 2 * height - 1); a colour icon's holds the AND mask only.
struct IconMask {
    const BYTE* bits = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0; // of the icon, not of the mask bitmap
    bool monochrome = false;
};

// The rows of a picture the icon was drawn on: `bits` is the first row in
// memory, rows `stride` bytes apart, the bottom row first when `bottomUp`.
struct WorkPixels {
    const BYTE* bits = nullptr;
    int stride = 0;
    bool bottomUp = true;
};

// From a 24-bit work picture of (width + 2) x (height + 2) pixels holding the
// background with the icon drawn at (1, 1): a (width + 2) x (height + 2)
// 32-bit cut-out whose one-pixel frame is transparent and whose inner pixels
// are opaque where the icon covers them (AND bit 0, or for a monochrome icon
// also XOR bit 1) and transparent elsewhere. FALSE, outs null, for bad input.
BOOL CutOutIconPicture(const WorkPixels& work, const IconMask& mask, BITMAPINFOHEADER** outHeader, BYTE** outBits);

// From an 8-bit work picture of width x height pixels with its 256-entry
// colour table, holding the background with the icon drawn at (0, 0): an
// 8-bit cut-out (rows top-down, padded to four bytes) whose colour table
// starts with the all-zero entry (index 0, the transparent pixels) and adds
// each covered pixel's colour, alpha 255, in order of first appearance.
// FALSE, outs null, when more than 256 entries would be needed.
BOOL CutOutIconPictureIndexed(const WorkPixels& work, const RGBQUAD* colourTable, const IconMask& mask,
                              BITMAPINFOHEADER** outHeader, BYTE** outBits);

// The icon drawn over what the DC shows around (x, y) (logical position of
// the icon's top-left corner), as a 32-bit cut-out with a transparent
// one-pixel frame. The DC must hold a 24-bit picture; FALSE otherwise, for a
// null icon or DC, or when the icon cannot be read.
BOOL RenderIconOverBackground(HICON icon, int x, int y, HDC dc, BITMAPINFOHEADER** outHeader, BYTE** outBits);

// The 8-bit form: the icon over the DC's pixels at (x, y), unscaled and
// without a frame, for a DC holding an 8-bit picture.
BOOL RenderIconOverBackgroundIndexed(HICON icon, int x, int y, HDC dc, BITMAPINFOHEADER** outHeader, BYTE** outBits);
