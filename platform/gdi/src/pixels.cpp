// Pixel formats and the raster-operation evaluator.
#include "pixels.h"

#include <cstring>

namespace gdi {

namespace {

// Moves the mask down until its lowest set bit sits at bit 0, so 0xF800 gives 11. The `mask &&`
// test is what ends the loop for a zero mask, which gives 0.
int shiftOf(DWORD mask)
{
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// Counts the run of ones starting at the lowest set bit: 0x07E0 is moved down by 5 and gives 6.
// Bits above a gap are not counted. A zero mask gives 0, which packChannel and unpackChannel treat
// as an absent channel.
int widthOf(DWORD mask)
{
    int w = 0;
    mask >>= shiftOf(mask);
    while (mask & 1) {
        mask >>= 1;
        ++w;
    }
    return w;
}

// Scales an 8-bit channel into a field of the mask, and back with the top
// bits repeated so that full intensity stays full.
uint32_t packChannel(uint32_t c, DWORD mask)
{
    int w = widthOf(mask);
    if (w == 0)
        return 0;
    // Narrow fields lose low bits and wide ones gain zeros: 200 becomes 200 >> 3 = 25 in 5 bits
    // and 200 << 2 = 800 in 10 bits.
    uint32_t v = w >= 8 ? c << (w - 8) : c >> (8 - w);
    return (v << shiftOf(mask)) & mask;
}

uint32_t unpackChannel(uint32_t value, DWORD mask)
{
    int w = widthOf(mask);
    if (w == 0)
        return 0;
    uint32_t v = (value & mask) >> shiftOf(mask);
    if (w >= 8)
        return v >> (w - 8);
    // Scales by 255 / max, with max / 2 added to round to nearest. For 5 bits max is 31, so 31
    // gives 255 and 25 gives 6390 / 31 = 206.
    uint32_t max = (1u << w) - 1;
    return (v * 255 + max / 2) / max;
}

bool standardMasks(const Surface& s)
{
    return s.masks[0] == 0xFF0000 && s.masks[1] == 0xFF00 && s.masks[2] == 0xFF;
}

} // namespace

// Inverted operands have ones in all 32 bits of the word; passed to applyRop3 as `m`, this cuts
// the result back to what one pixel can hold.
uint32_t valueMask(const Surface& s)
{
    switch (s.px.bitCount) {
    case 1:
        return 1;
    case 4:
        return 0xF;
    case 8:
        return 0xFF;
    case 16:
        return 0xFFFF;
    case 24:
        return 0xFFFFFF;
    default:
        return 0xFFFFFFFF; // raster operations carry the alpha byte along
    }
}

bool isMonochrome(const Surface& s)
{
    if (s.px.bitCount != 1)
        return false;
    // Without two palette entries to compare, a 1-bit surface counts as black and white. With them
    // the order matters: white at index 0 and black at index 1 gives false.
    if (s.monoDevice || !s.palette || s.paletteSize < 2)
        return true;
    auto rgb = [](const RGBQUAD& q) { return (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue; };
    return rgb(s.palette[0]) == 0 && rgb(s.palette[1]) == 0xFFFFFF;
}

uint32_t encode(const Surface& s, COLORREF color)
{
    uint32_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    switch (s.px.bitCount) {
    case 1:
    case 4:
    case 8: {
        if (s.monoDevice || !s.palette) {
            // Weighted brightness against half scale, both multiplied by 100 to stay in integers:
            // pure green is 255 * 59 = 15045, above 12800, and gives 1; pure red is 7650 and gives
            // 0.
            if (s.px.bitCount == 1)
                return (r * 30 + g * 59 + b * 11) >= 128 * 100 ? 1 : 0;
        }
        // Nearest palette entry by squared distance; ties go to the lower index.
        int count = s.paletteSize;
        uint32_t best = 0;
        long bestDist = -1;
        for (int i = 0; i < count; ++i) {
            const RGBQUAD& q = s.palette[i];
            long dr = (long)q.rgbRed - r, dg = (long)q.rgbGreen - g, db = (long)q.rgbBlue - b;
            long d = dr * dr + dg * dg + db * db;
            if (bestDist < 0 || d < bestDist) {
                bestDist = d;
                best = i;
                if (d == 0)
                    break;
            }
        }
        return best;
    }
    case 24:
        return (r << 16) | (g << 8) | b;
    default:
        // The usual layout skips the mask arithmetic. The alpha byte of the result is 0 here, and
        // decode drops whatever alpha it finds.
        if (s.px.bitCount == 32 && standardMasks(s))
            return (r << 16) | (g << 8) | b;
        return packChannel(r, s.masks[0]) | packChannel(g, s.masks[1]) | packChannel(b, s.masks[2]);
    }
}

COLORREF decode(const Surface& s, uint32_t v)
{
    switch (s.px.bitCount) {
    case 1:
    case 4:
    case 8: {
        if ((s.monoDevice || !s.palette) && s.px.bitCount == 1)
            return v ? RGB(255, 255, 255) : RGB(0, 0, 0);
        // An index beyond the palette decodes to black rather than reading past its last entry.
        if ((int)v >= s.paletteSize || !s.palette)
            return RGB(0, 0, 0);
        const RGBQUAD& q = s.palette[v];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    case 24:
        return toColorRef(v & 0xFFFFFF);
    default:
        if (s.px.bitCount == 32 && standardMasks(s))
            return toColorRef(v & 0xFFFFFF);
        return RGB(unpackChannel(v, s.masks[0]), unpackChannel(v, s.masks[1]), unpackChannel(v, s.masks[2]));
    }
}

uint32_t readPixel(const Surface& s, int x, int y)
{
    const BYTE* row = s.px.row(y);
    switch (s.px.bitCount) {
    case 1:
        // The leftmost pixel is the top bit of its byte: x = 10 is in byte 1, shifted down by 7 -
        // 2 = 5.
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        // Even x is the high half of the byte, odd x the low half.
        return (x & 1) ? row[x >> 1] & 0xF : row[x >> 1] >> 4;
    case 8:
        return row[x];
    case 16:
        return row[2 * x] | (row[2 * x + 1] << 8);
    case 24:
        return row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
    default: {
        uint32_t v;
        // Copied bytewise because a row address need not be aligned for a uint32_t.
        std::memcpy(&v, row + 4 * x, 4);
        return v;
    }
    }
}

void writePixel(const Surface& s, int x, int y, uint32_t v)
{
    BYTE* row = s.px.row(y);
    switch (s.px.bitCount) {
    case 1: {
        BYTE bit = (BYTE)(0x80 >> (x & 7));
        // Pixels below 8 bits share a byte, so the neighbours' bits are read and put back; two
        // threads writing pixels of one byte could lose a write.
        row[x >> 3] = (BYTE)((row[x >> 3] & ~bit) | ((v & 1) ? bit : 0));
        break;
    }
    case 4:
        if (x & 1)
            row[x >> 1] = (BYTE)((row[x >> 1] & 0xF0) | (v & 0xF));
        else
            row[x >> 1] = (BYTE)((row[x >> 1] & 0x0F) | ((v & 0xF) << 4));
        break;
    case 8:
        row[x] = (BYTE)v;
        break;
    case 16:
        row[2 * x] = (BYTE)v;
        row[2 * x + 1] = (BYTE)(v >> 8);
        break;
    case 24:
        row[3 * x] = (BYTE)v;
        row[3 * x + 1] = (BYTE)(v >> 8);
        row[3 * x + 2] = (BYTE)(v >> 16);
        break;
    default:
        std::memcpy(row + 4 * x, &v, 4);
        break;
    }
}

void readRow(const Surface& s, int x, int y, int count, uint32_t* out)
{
    // At 32 bits a pixel in memory is already its native value, so the row is one block copy.
    // There is no clipping here: the whole run must lie inside the surface and `count` must not be
    // negative.
    if (s.px.bitCount == 32) {
        std::memcpy(out, s.px.row(y) + 4 * x, 4 * (size_t)count);
        return;
    }
    for (int i = 0; i < count; ++i)
        out[i] = readPixel(s, x + i, y);
}

void writeRow(const Surface& s, int x, int y, int count, const uint32_t* values)
{
    if (s.px.bitCount == 32) {
        std::memcpy(s.px.row(y) + 4 * x, values, 4 * (size_t)count);
        return;
    }
    for (int i = 0; i < count; ++i)
        writePixel(s, x + i, y, values[i]);
}

// D is both operand and result, so each element is read before it is overwritten. A direct case
// reads only the operands in its formula, so P or S may be null when the code does not depend on
// it.
void applyRop3(uint8_t rop, const uint32_t* P, const uint32_t* S, uint32_t* D, int n, uint32_t m)
{
    // The common codes directly; every other one through its minterms.
    switch (rop) {
    case 0x00:
        for (int i = 0; i < n; ++i)
            D[i] = 0;
        return;
    case 0xFF:
        for (int i = 0; i < n; ++i)
            D[i] = m;
        return;
    case 0xAA:
        for (int i = 0; i < n; ++i)
            D[i] &= m;
        return;
    case 0xCC:
        for (int i = 0; i < n; ++i)
            D[i] = S[i] & m;
        return;
    case 0x33:
        for (int i = 0; i < n; ++i)
            D[i] = ~S[i] & m;
        return;
    case 0xF0:
        for (int i = 0; i < n; ++i)
            D[i] = P[i] & m;
        return;
    case 0x0F:
        for (int i = 0; i < n; ++i)
            D[i] = ~P[i] & m;
        return;
    case 0x55:
        for (int i = 0; i < n; ++i)
            D[i] = ~D[i] & m;
        return;
    case 0x88:
        for (int i = 0; i < n; ++i)
            D[i] = S[i] & D[i] & m;
        return;
    case 0xEE:
        for (int i = 0; i < n; ++i)
            D[i] = (S[i] | D[i]) & m;
        return;
    case 0x66:
        for (int i = 0; i < n; ++i)
            D[i] = (S[i] ^ D[i]) & m;
        return;
    case 0x5A:
        for (int i = 0; i < n; ++i)
            D[i] = (P[i] ^ D[i]) & m;
        return;
    case 0xC0:
        for (int i = 0; i < n; ++i)
            D[i] = P[i] & S[i] & m;
        return;
    case 0x22:
        for (int i = 0; i < n; ++i)
            D[i] = ~S[i] & D[i] & m;
        return;
    case 0xBB:
        for (int i = 0; i < n; ++i)
            D[i] = (~S[i] | D[i]) & m;
        return;
    // Selects by source bit: where S is 1 the destination stays, where it is 0 the pattern is
    // taken. 0xE2 below is the reverse choice.
    case 0xB8:
        for (int i = 0; i < n; ++i)
            D[i] = (((P[i] ^ D[i]) & S[i]) ^ P[i]) & m;
        return;
    case 0xE2:
        for (int i = 0; i < n; ++i)
            D[i] = (((P[i] ^ D[i]) & S[i]) ^ D[i]) & m;
        return;
    default:
        break;
    }
    for (int i = 0; i < n; ++i) {
        uint32_t p = P ? P[i] : 0, s = S ? S[i] : 0, d = D[i], r = 0;
        // Bit k of the code is the result for P, S, D equal to bits 2, 1, 0 of k. 0xA0 has bits 5
        // and 7 set, giving (p & ~s & d) | (p & s & d), which is p & d.
        for (int k = 0; k < 8; ++k)
            if (rop & (1 << k))
                r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
        D[i] = r & m;
    }
}

uint8_t rop2ToRop3(int rop2)
{
    // A mode out of range acts as R2_COPYPEN, which gives 0xF0, the plain pattern.
    if (rop2 < R2_BLACK || rop2 > R2_WHITE)
        rop2 = R2_COPYPEN;
    int table = rop2 - 1; // bit (P << 1 | D) is the result
    uint8_t r = 0;
    // Bit 1 of k, the source, is ignored, so both source values get the same result. R2_XORPEN is
    // 7, table 0110: it holds where P and D differ, k = 1, 3, 4 and 6, giving 0x5A.
    for (int k = 0; k < 8; ++k) {
        int p = (k >> 2) & 1, d = k & 1;
        if (table & (1 << ((p << 1) | d)))
            r |= (uint8_t)(1 << k);
    }
    return r;
}

} // namespace gdi
