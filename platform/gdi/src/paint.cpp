// Brush and pen paints and the span filler that every shape ends in.
#include "paint.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gdi {

namespace {

// 8x8 hatch patterns, one byte per row, bit 7 the leftmost pixel.
const BYTE kHatches[6][8] = {
    { 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF }, // horizontal
    { 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08 }, // vertical
    { 0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01 }, // forward diagonal
    { 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80 }, // backward diagonal
    { 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0xFF }, // cross
    { 0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81 }, // diagonal cross
};

// C++'s % keeps the sign of the dividend, so a second step brings negatives into range: for
// wrap(-3, 8), -3 + 8 = 5. `n` must be positive.
int wrap(int v, int n)
{
    return ((v % n) + n) % n;
}

// Stores `value` into `count` 32-bit pixels: aligned sixteen-byte stores, four
// at a time, keep two stores a cycle going where a plain loop does one.
void fillRow32(uint32_t* row, int count, uint32_t value)
{
    int i = 0;
#if defined(__SSE2__)
    // Single stores run up to the next 16-byte boundary, because _mm_store_si128 faults on an
    // unaligned address. A 23-pixel row starting 8 bytes past a boundary takes 2 single stores,
    // one block of 16, one of 4 and a last single.
    for (; i < count && (reinterpret_cast<uintptr_t>(row + i) & 15); ++i)
        row[i] = value;
    const __m128i v = _mm_set1_epi32((int)value);
    for (; i + 16 <= count; i += 16) {
        _mm_store_si128(reinterpret_cast<__m128i*>(row + i), v);
        _mm_store_si128(reinterpret_cast<__m128i*>(row + i + 4), v);
        _mm_store_si128(reinterpret_cast<__m128i*>(row + i + 8), v);
        _mm_store_si128(reinterpret_cast<__m128i*>(row + i + 12), v);
    }
    for (; i + 4 <= count; i += 4)
        _mm_store_si128(reinterpret_cast<__m128i*>(row + i), v);
#endif
    // Finishes the up to three pixels left over, or does the whole row when SSE2 is absent.
    for (; i < count; ++i)
        row[i] = value;
}

} // namespace

void Paint::row(int x, int y, int count, uint32_t* out, uint8_t* mask) const
{
    if (solid) {
        std::fill(out, out + count, value);
        if (mask)
            std::fill(mask, mask + count, 1);
        return;
    }
    int py = wrap(y - origin.y, height);
    const uint32_t* src = pixels.data() + (size_t)py * width;
    const uint8_t* op = opaque.empty() ? nullptr : opaque.data() + (size_t)py * width;
    // The column is wrapped once and then stepped, avoiding a division per pixel. With width 8,
    // origin 3 and x = 1 it starts at wrap(-2, 8) = 6 and reads columns 6, 7, 0, 1.
    int px = wrap(x - origin.x, width);
    for (int i = 0; i < count; ++i) {
        out[i] = src[px];
        if (mask)
            mask[i] = op ? op[px] : 1;
        if (++px == width)
            px = 0;
    }
}

// The colour is encoded in the target surface's own format, so the paint is only good for surfaces
// of that format.
Paint solidPaint(const Target& t, COLORREF color)
{
    Paint p;
    p.value = encode(t.surface, color);
    return p;
}

// Everything that depends on the DC is resolved here: colours are encoded and patterns converted
// once, so the fill functions handle native values only. A null handle means the DC's selected
// brush; if no brush is found, the paint draws nothing.
Paint brushPaint(const Target& t, HGDIOBJ handle)
{
    Paint p;
    DC* dc = t.dc;
    auto* brush = lookupAs<BrushObject>(handle ? handle : (dc ? dc->s.brush : nullptr), OBJ_BRUSH);
    if (!brush || brush->style == BS_NULL) {
        p.none = true;
        return p;
    }
    // This test must precede the BS_SOLID one: the stock DC brush is itself BS_SOLID and would
    // otherwise draw its stored white.
    if (brush->dcBrush)
        return solidPaint(t, dc ? dc->s.dcBrushColor : brush->color);
    if (brush->style == BS_SOLID)
        return solidPaint(t, brush->color);
    POINT org = dc ? dc->s.brushOrg : POINT { 0, 0 };
    // The brush origin is moved into surface pixels, the space row() is called in. The pattern is
    // thus anchored to the DC and not to each shape, and neighbouring fills join without a seam.
    p.origin = POINT { org.x + t.origin.x, org.y + t.origin.y };
    p.solid = false;
    COLORREF fore = dc ? dc->s.textColor : RGB(0, 0, 0);
    COLORREF back = dc ? dc->s.bkColor : RGB(255, 255, 255);
    if (brush->style == BS_HATCHED) {
        p.width = p.height = 8;
        p.pixels.resize(64);
        uint32_t line = encode(t.surface, brush->color), bk = encode(t.surface, back);
        // In transparent mode the gaps between hatch lines must keep the destination, so a mask is
        // built. Otherwise `opaque` stays empty and the gaps take the background colour.
        bool transparent = dc && dc->s.bkMode == TRANSPARENT;
        if (transparent)
            p.opaque.resize(64);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Bit 7 is the leftmost pixel: row 1 of the forward diagonal, 0x40, is set at x =
                // 1, since 0x40 >> 6 is 1.
                bool on = (kHatches[brush->hatch][y] >> (7 - x)) & 1;
                p.pixels[y * 8 + x] = on ? line : bk;
                if (transparent)
                    p.opaque[y * 8 + x] = on;
            }
        return p;
    }
    const BitmapObject* bm = brush->pattern.get();
    if (!bm) {
        p.none = true;
        return p;
    }
    Surface src = bm->surface();
    p.width = bm->width;
    p.height = bm->height;
    p.pixels.resize((size_t)p.width * p.height);
    // A monochrome pattern on a colour target takes the DC's colours: 0 bits become the text
    // colour, 1 bits the background colour. In other cases each pixel is decoded and encoded again
    // for the target.
    bool mono = isMonochrome(src) && !isMonochrome(t.surface);
    uint32_t zero = encode(t.surface, fore), one = encode(t.surface, back);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            uint32_t v = readPixel(src, x, y);
            p.pixels[(size_t)y * p.width + x] = mono ? (v ? one : zero) : encode(t.surface, decode(src, v));
        }
    return p;
}

void fillSpan(Target& t, int y, int x0, int x1, const Paint& paint, uint8_t rop)
{
    if (paint.none)
        return;
    y += t.origin.y;
    x0 += t.origin.x;
    x1 += t.origin.x;
    uint32_t mask = valueMask(t.surface);
    // These buffers keep their capacity between calls, sparing an allocation per span, and are per
    // thread so that concurrent fills do not share them.
    static thread_local std::vector<uint32_t> pat, dst;
    static thread_local std::vector<uint8_t> opaque;
    for (const RECT& c : t.clip) {
        // Stopping here relies on the clip rectangles being sorted by top edge; in an unsorted
        // list later matches would be missed.
        if (y < c.top)
            break;
        if (y >= c.bottom)
            continue;
        int a = std::max(x0, (int)c.left), b = std::min(x1, (int)c.right);
        if (a >= b)
            continue;
        int n = b - a;
        // Solid copies on 32-bit surfaces are plain stores.
        if (paint.solid && rop == 0xF0 && t.surface.px.bitCount == 32) {
            fillRow32(reinterpret_cast<uint32_t*>(t.surface.px.row(y)) + a, n, paint.value & mask);
            continue;
        }
        pat.resize(n);
        dst.resize(n);
        opaque.resize(n);
        paint.row(a, y, n, pat.data(), opaque.data());
        readRow(t.surface, a, y, n, dst.data());
        if (paint.opaque.empty()) {
            applyRop3(rop, pat.data(), nullptr, dst.data(), n, mask);
            writeRow(t.surface, a, y, n, dst.data());
        } else {
            // The operation runs on a copy and only opaque pixels are taken from it, so writing
            // back the full row leaves the gaps of a transparent hatch as they were.
            std::vector<uint32_t> out(dst);
            applyRop3(rop, pat.data(), nullptr, out.data(), n, mask);
            for (int i = 0; i < n; ++i)
                if (opaque[i])
                    dst[i] = out[i];
            writeRow(t.surface, a, y, n, dst.data());
        }
    }
}

// The clip is kept in surface pixels, hence the subtraction at the end. Clips {10,10,20,20} and
// {30,5,40,15} with origin (10,0) give {0,5,30,20}. The box may cover gaps between rectangles, so
// fills still test each one.
RECT clipBounds(const Target& t)
{
    if (t.clip.empty())
        return RECT { 0, 0, 0, 0 };
    RECT b = t.clip.front();
    for (const RECT& c : t.clip) {
        b.left = std::min(b.left, c.left);
        b.top = std::min(b.top, c.top);
        b.right = std::max(b.right, c.right);
        b.bottom = std::max(b.bottom, c.bottom);
    }
    return RECT { b.left - t.origin.x, b.top - t.origin.y, b.right - t.origin.x, b.bottom - t.origin.y };
}

void fillRect(Target& t, const RECT& r, const Paint& paint, uint8_t rop)
{
    // Cutting to the clip's box first keeps a huge rectangle from looping over rows that cannot be
    // seen.
    RECT c = clipBounds(t);
    int y0 = std::max(r.top, c.top), y1 = std::min(r.bottom, c.bottom);
    int x0 = std::max(r.left, c.left), x1 = std::min(r.right, c.right);
    if (x0 >= x1)
        return;
    if (!paint.none && paint.solid && rop == 0xF0 && t.surface.px.bitCount == 32) {
        // Solid copies: each clip rectangle's part filled row by row.
        uint32_t value = paint.value & valueMask(t.surface);
        RECT d { x0 + t.origin.x, y0 + t.origin.y, x1 + t.origin.x, y1 + t.origin.y };
        // Inside this loop `c` is one clip rectangle in surface pixels, hiding the device-space
        // box of the same name; `d` was shifted to match.
        for (const RECT& c : t.clip) {
            int a = std::max(d.left, c.left), e = std::min(d.right, c.right);
            int top = std::max(d.top, c.top), bottom = std::min(d.bottom, c.bottom);
            if (a >= e)
                continue;
            for (int y = top; y < bottom; ++y)
                fillRow32(reinterpret_cast<uint32_t*>(t.surface.px.row(y)) + a, e - a, value);
        }
        return;
    }
    if (!paint.none && paint.solid && rop == 0xF0 && t.surface.px.bitCount == 24) {
        // Solid copies on 24-bit pixels: the first pixel of a clip
        // rectangle's part is written, the row doubled out from it, and the
        // other rows copied from the first.
        uint32_t value = paint.value & valueMask(t.surface);
        const uint8_t pixel[3] = { uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16) };
        RECT d { x0 + t.origin.x, y0 + t.origin.y, x1 + t.origin.x, y1 + t.origin.y };
        for (const RECT& c : t.clip) {
            int a = std::max(d.left, c.left), e = std::min(d.right, c.right);
            int top = std::max(d.top, c.top), bottom = std::min(d.bottom, c.bottom);
            // The row check is needed here because the first row is written before the row loop,
            // which alone would not stop an empty height.
            if (a >= e || top >= bottom)
                continue;
            size_t bytes = 3 * size_t(e - a);
            uint8_t* first = t.surface.px.row(top) + 3 * size_t(a);
            std::memcpy(first, pixel, 3);
            // Each step copies at most what is already done, so source and destination never
            // overlap, as memcpy requires. Five pixels, 15 bytes, grow 3, 6, 12, 15.
            for (size_t done = 3; done < bytes;) {
                size_t step = std::min(done, bytes - done);
                std::memcpy(first + done, first, step);
                done += step;
            }
            for (int y = top + 1; y < bottom; ++y)
                std::memcpy(t.surface.px.row(y) + 3 * size_t(a), first, bytes);
        }
        return;
    }
    // Patterns, other raster operations and other depths go through the general path row by row; a
    // null paint returns from it at once.
    for (int y = y0; y < y1; ++y)
        fillSpan(t, y, x0, x1, paint, rop);
}

// Each rectangle is filled on its own, so an operation that inverts relies on the region's
// rectangles not overlapping: a pixel covered twice would be flipped back.
void fillRegion(Target& t, const Region& region, const Paint& paint, uint8_t rop)
{
    for (const RECT& r : region.rects())
        fillRect(t, r, paint, rop);
}

void fillSpans(Target& t, const std::vector<Span>& spans, const Paint& paint, uint8_t rop)
{
    // Going through a region lets the spans reach fillRect and its fast paths for solid copies.
    fillRegion(t, Region::fromSpans(spans), paint, rop);
}

} // namespace gdi
