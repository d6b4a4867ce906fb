// Device-independent bitmap descriptions (BITMAPINFO and its colour table)
// as surfaces, shared by the DIB functions, image files, icons and metafiles.
#pragma once

#include "dc.h"

#include <vector>

namespace gdi {

struct DibInfo {
    int width = 0;
    int height = 0; // positive
    bool topDown = false;
    int bitCount = 0;
    DWORD compression = BI_RGB;
    DWORD masks[3] = { 0, 0, 0 };
    std::vector<RGBQUAD> colors;
    int stride = 0;
    size_t imageBytes() const { return (size_t)stride * height; }
};

// Reads a BITMAPINFOHEADER (or a core, V4 or V5 header) with its masks and
// colour table from `size` bytes. `headerBytes` receives the bytes taken by
// header, masks and colours. False for a malformed or unsupported header
// (only uncompressed and bit-field DIBs).
bool parseDib(const void* data, size_t size, DibInfo& out, size_t& headerBytes);
// The same for an in-memory BITMAPINFO given by an API caller.
bool parseDib(const BITMAPINFO* info, DibInfo& out);
Surface dibSurface(const DibInfo& info, const void* bits);

// A new registered DIB section of the given description (pixels zeroed).
HBITMAP createDibSection(const DibInfo& info, void** bits);
// Copies rows between surfaces of any formats, converting colours.
void convertSurface(const Surface& from, const Surface& to, int rows);

// The default colour tables of 1, 4 and 8 bits per pixel.
std::vector<RGBQUAD> defaultPalette(int bitCount);

} // namespace gdi
