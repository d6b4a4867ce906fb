// Regions as y-x banded rectangle lists: rectangles sorted by top, then left;
// rectangles of one band share top and bottom, never touch or overlap inside
// the band, and vertically adjacent bands with the same spans are merged.
// This normal form makes equality a plain comparison of the lists.
#pragma once

#include <win32/types.h>

#include <cstdint>
#include <vector>

namespace gdi {

// A horizontal run of pixels [x0, x1) on rows [y, y + rows).
struct Span {
    int y;
    int x0;
    int x1;
    int rows = 1;
};

// Regions made from polygons keep to [-limit, limit) on both axes, the range
// GDI keeps region coordinates in; a polygon inside it is unaffected.
inline constexpr int kRegionCoordinateLimit = 1 << 27;

class Region {
public:
    Region() = default;
    static Region fromRect(const RECT& r);
    // Spans in any order, overlapping or not.
    static Region fromSpans(std::vector<Span> spans);
    static Region combine(const Region& a, const Region& b, int mode);

    bool empty() const { return m_rects.empty(); }
    RECT box() const;
    int kind() const; // NULLREGION, SIMPLEREGION or COMPLEXREGION
    bool contains(int x, int y) const;
    bool intersects(const RECT& r) const;
    void offset(int dx, int dy);
    const std::vector<RECT>& rects() const { return m_rects; }
    bool operator==(const Region& other) const;

    // The rectangles of this region within `r`, in band order.
    std::vector<RECT> clipped(const RECT& r) const;

private:
    static Region fromTallSpans(std::vector<Span> spans);

    std::vector<RECT> m_rects;
};

// Pixel coverage of shapes, GDI's rules: a box is [left, right) x [top, bottom)
// and a pixel belongs to a shape when its centre lies inside.
// With `limit`, only rows in [limit->top, limit->bottom) are made, so that
// drawing a huge shape costs no more than the visible part of it.
void ellipseSpans(int left, int top, int right, int bottom, std::vector<Span>& out, const RECT* limit = nullptr);
void roundRectSpans(int left, int top, int right, int bottom, int width, int height, std::vector<Span>& out,
                    const RECT* limit = nullptr);
// Polygons given as point lists (one per figure), filled with ALTERNATE
// (even-odd) or WINDING (non-zero) rule. The work is bounded by the number of
// bands the result has, not by the rows it spans. With `limit` every span is
// one row (drawing walks rows); without, a run of alike rows comes as spans of
// many rows, so that a region of a tall polygon stays as small as its bands.
// A region (no `limit`) whose edges would cross its bands more than
// kPolygonRegionCrossingLimit times is refused (false, nothing added, the last
// error ERROR_NOT_ENOUGH_MEMORY): slanted edges across the whole coordinate
// range make a band of every row, hundreds of millions of them, which no
// caller can use.
inline constexpr int64_t kPolygonRegionCrossingLimit = int64_t(1) << 22;
bool polygonSpans(const std::vector<std::vector<POINT>>& figures, int fillMode, std::vector<Span>& out,
                  const RECT* limit = nullptr);

} // namespace gdi
