// Filling pixels with a brush or a pen colour through a raster operation,
// clipped to a target. All coordinates here are device pixels.
#pragma once

#include "dc.h"
#include "pixels.h"

namespace gdi {

struct Paint {
    bool none = false; // nothing to draw (null brush or pen)
    bool solid = true;
    uint32_t value = 0; // native value of a solid paint
    int width = 0;      // pattern size
    int height = 0;
    std::vector<uint32_t> pixels; // native values, row by row
    std::vector<uint8_t> opaque;  // empty: every pixel is drawn
    POINT origin { 0, 0 };        // surface pixel where the pattern starts

    // `count` pattern values starting at surface pixel (x, y); `mask` (may be
    // null) receives 1 for pixels to draw.
    void row(int x, int y, int count, uint32_t* out, uint8_t* mask) const;
};

Paint solidPaint(const Target& t, COLORREF color);
// The DC's brush (or `brush` when given) prepared for the target.
Paint brushPaint(const Target& t, HGDIOBJ brush = nullptr);

// Fills [x0, x1) on row y, the rectangle r, or every rectangle of a region
// (all in device pixels) with the paint through the ternary operation.
// The bounding box of the target's clip in device pixels (empty when
// nothing is visible): every shape is cut to it before its pixels are made.
RECT clipBounds(const Target& t);

void fillSpan(Target& t, int y, int x0, int x1, const Paint& paint, uint8_t rop);
void fillRect(Target& t, const RECT& r, const Paint& paint, uint8_t rop);
void fillRegion(Target& t, const Region& region, const Paint& paint, uint8_t rop);
void fillSpans(Target& t, const std::vector<Span>& spans, const Paint& paint, uint8_t rop);

} // namespace gdi
