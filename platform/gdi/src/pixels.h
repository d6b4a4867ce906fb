// Pixel values of every surface format and the ternary raster-operation
// evaluator. A "native" value is what a pixel holds in memory: a palette
// index for 1/4/8 bits, the packed bits for 16, 0x00RRGGBB (with alpha in the
// top byte) for 24 and 32.
#pragma once

#include "dc.h"

#include <cstdint>

namespace gdi {

// COLORREF (0x00BBGGRR) to 0x00RRGGBB and back.
inline uint32_t toRGB(COLORREF c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF toColorRef(uint32_t rgb)
{
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// The bits of a native value that raster operations work on.
uint32_t valueMask(const Surface& s);
uint32_t encode(const Surface& s, COLORREF color);
COLORREF decode(const Surface& s, uint32_t value);

uint32_t readPixel(const Surface& s, int x, int y);
void writePixel(const Surface& s, int x, int y, uint32_t value);
void readRow(const Surface& s, int x, int y, int count, uint32_t* out);
void writeRow(const Surface& s, int x, int y, int count, const uint32_t* values);

// True for a two-colour surface whose colours are black and white; such a
// surface converts to colour through the text and background colours.
bool isMonochrome(const Surface& s);

// Evaluates the ternary raster operation `rop` (the index byte of a ROP
// code) bit by bit: D = f(P, S, D) over `mask`.
void applyRop3(uint8_t rop, const uint32_t* pattern, const uint32_t* source, uint32_t* dest, int count, uint32_t mask);
inline uint8_t ropIndex(DWORD rop)
{
    return (uint8_t)((rop >> 16) & 0xFF);
}
inline bool ropUsesSource(uint8_t r)
{
    return ((r >> 2) & 0x33) != (r & 0x33);
}
inline bool ropUsesPattern(uint8_t r)
{
    return ((r >> 4) & 0x0F) != (r & 0x0F);
}
inline bool ropUsesDest(uint8_t r)
{
    return ((r >> 1) & 0x55) != (r & 0x55);
}
// The ternary operation equal to a binary (pen) mix mode R2_*.
uint8_t rop2ToRop3(int rop2);

} // namespace gdi
