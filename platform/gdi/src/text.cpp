// Text output: TextOut and ExtTextOut draw FreeType glyphs (one bit per
// pixel, or grey coverage for the anti-aliased qualities) in the text colour,
// at the place SetTextAlign says, along the font's escapement; extents and
// DrawText's layout build on the same advances.
#include "fontengine.h"
#include "pixels.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gdi {
namespace {

// A rendered glyph: coverage 0..255 per pixel, placed relative to the pen.
struct GlyphImage {
    // `left` runs to the right of the pen and `top` upwards from the baseline to the first row, as
    // FreeType reports them.
    int left = 0, top = 0, width = 0, rows = 0;
    // Rows of exactly `width` bytes with no padding. An empty vector marks a glyph with nothing to
    // draw.
    std::vector<uint8_t> cover;
};

// Draws into a DC's surface in device coordinates, inside its clip and an
// optional device rectangle.
struct Painter {
    Target t;
    bool hasLimit = false;
    // In device coordinates, right and bottom excluded; read only while hasLimit is set.
    RECT limit { 0, 0, 0, 0 };

    bool visible(int dx, int dy) const
    {
        if (hasLimit && (dx < limit.left || dx >= limit.right || dy < limit.top || dy >= limit.bottom))
            return false;
        // The limit is in device coordinates but the clip rectangles are in surface pixels, so the
        // origin is added between the two tests.
        int sx = dx + t.origin.x, sy = dy + t.origin.y;
        if (t.clip.size() == 1) {
            const RECT& r = t.clip[0];
            return sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom;
        }
        for (const RECT& r : t.clip)
            if (sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom)
                return true;
        // Also the result for an empty clip, where nothing may be drawn.
        return false;
    }

    // Coverage 0..255 of `color` over what the pixel holds.
    void blend(int dx, int dy, COLORREF color, int coverage)
    {
        if (coverage <= 0 || !visible(dx, dy))
            return;
        int sx = dx + t.origin.x, sy = dy + t.origin.y;
        if (t.surface.px.bitCount == 32 && t.surface.masks[0] == 0xFF0000 && t.surface.masks[1] == 0xFF00
            && t.surface.masks[2] == 0xFF) {
            // 0x00RRGGBB (alpha kept) in memory: mixed in place.
            uint32_t* px = reinterpret_cast<uint32_t*>(t.surface.px.row(sy)) + sx;
            uint32_t c = toRGB(color);
            // Full coverage needs no mixing, only the destination's top byte is kept.
            if (coverage >= 255) {
                *px = (*px & 0xFF000000u) | c;
                return;
            }
            uint32_t old = *px, out = old & 0xFF000000u;
            // Each channel is mixed by itself and rounded by the 127. With colour 200 over 100 at
            // coverage 64 the sum is 12800 + 19100 + 127 = 32027, and dividing by 255 gives 125.
            for (int shift : { 0, 8, 16 }) {
                uint32_t a = (c >> shift) & 0xFF, b = (old >> shift) & 0xFF;
                out |= ((a * coverage + b * (255 - coverage) + 127) / 255) << shift;
            }
            *px = out;
            return;
        }
        // With 8 bits or fewer per pixel there is no mixing: coverage of 128 and more writes the
        // full colour, anything less leaves the pixel alone.
        if (coverage >= 255 || t.surface.px.bitCount <= 8) {
            if (coverage >= 128)
                writePixel(t.surface, sx, sy, encode(t.surface, color));
            return;
        }
        // The remaining formats are read back as a COLORREF, mixed by the same formula and encoded
        // again.
        COLORREF old = decode(t.surface, readPixel(t.surface, sx, sy));
        auto mix = [coverage](int a, int b) { return (a * coverage + b * (255 - coverage) + 127) / 255; };
        COLORREF c = RGB(mix(GetRValue(color), GetRValue(old)), mix(GetGValue(color), GetGValue(old)),
                         mix(GetBValue(color), GetBValue(old)));
        writePixel(t.surface, sx, sy, encode(t.surface, c));
    }

    // A glyph's coverage of `color`, its top left pixel at (dx, dy). On
    // 0x00RRGGBB pixels each clip rectangle's part of the glyph is mixed row
    // by row, as blend() mixes one pixel.
    void glyph(int dx, int dy, const GlyphImage& g, COLORREF color)
    {
        // Other formats go through blend(), which tests the limit and the clip for each pixel.
        if (!(t.surface.px.bitCount == 32 && t.surface.masks[0] == 0xFF0000 && t.surface.masks[1] == 0xFF00
              && t.surface.masks[2] == 0xFF)) {
            for (int r = 0; r < g.rows; ++r) {
                const uint8_t* row = g.cover.data() + (size_t)r * g.width;
                for (int c = 0; c < g.width; ++c)
                    if (row[c])
                        blend(dx + c, dy + r, color, row[c]);
            }
            return;
        }
        // Cut by the limit first, while still in device coordinates, and only then moved to
        // surface pixels to meet the clip rectangles.
        RECT box { dx, dy, dx + g.width, dy + g.rows };
        if (hasLimit)
            box = RECT { std::max(box.left, limit.left), std::max(box.top, limit.top), std::min(box.right, limit.right),
                         std::min(box.bottom, limit.bottom) };
        box = RECT { box.left + t.origin.x, box.top + t.origin.y, box.right + t.origin.x, box.bottom + t.origin.y };
        const int ox = dx + t.origin.x, oy = dy + t.origin.y;
        const uint32_t c = toRGB(color), cb = c & 0xFF, cg = (c >> 8) & 0xFF, cr = (c >> 16) & 0xFF;
        // The clip rectangles must not overlap: a pixel in two of them would be mixed twice and
        // come out too strong. visible() has no such need, as it stops at the first hit.
        for (const RECT& clip : t.clip) {
            int x0 = std::max(box.left, clip.left), x1 = std::min(box.right, clip.right);
            int y0 = std::max(box.top, clip.top), y1 = std::min(box.bottom, clip.bottom);
            for (int y = y0; y < y1 && x0 < x1; ++y) {
                // Steps over the rows and columns cut off above and to the left: for a glyph at ox
                // 10 and a part that starts at x0 13, reading begins in column 3.
                const uint8_t* cover = g.cover.data() + (size_t)(y - oy) * g.width + (x0 - ox);
                uint32_t* px = reinterpret_cast<uint32_t*>(t.surface.px.row(y)) + x0;
                int n = x1 - x0, i = 0;
#if defined(__SSE2__)
                // Four pixels at a time. The mix leaves a pixel as it was at
                // coverage 0 and gives the colour at 255, so no pixel needs a
                // test; x / 255 is (x * 0x8081) >> 23 for every 16-bit x.
                const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi16(255), half = _mm_set1_epi16(127);
                // The vector mix also runs over the top byte of each pixel; keepAlpha later puts
                // the old byte back.
                const __m128i magic = _mm_set1_epi16((short)0x8081), keepAlpha = _mm_set1_epi32((int)0xFF000000u);
                const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32((int)c), zero);
                for (; i + 4 <= n; i += 4) {
                    uint32_t four;
                    std::memcpy(&four, cover + i, 4);
                    // Four uncovered pixels are common around a glyph's shape, and skipping them
                    // saves the load and the store.
                    if (!four)
                        continue;
                    __m128i k = _mm_cvtsi32_si128((int)four);
                    // Repeats each coverage byte four times, so that every channel of a pixel is
                    // multiplied by that pixel's own coverage.
                    k = _mm_unpacklo_epi8(k, k);
                    k = _mm_unpacklo_epi16(k, k);
                    const __m128i klo = _mm_unpacklo_epi8(k, zero), khi = _mm_unpackhi_epi8(k, zero);
                    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i));
                    // Works in unsigned 16-bit lanes. The two weights add up to 255, so the sum is
                    // at most 255 * 255 + 127 = 65152 and cannot overflow. mulhi already shifts by
                    // 16, and the 7 completes the shift by 23.
                    auto mix = [&](__m128i old, __m128i kk) {
                        __m128i x
                            = _mm_add_epi16(_mm_mullo_epi16(colour, kk), _mm_mullo_epi16(old, _mm_sub_epi16(ones, kk)));
                        return _mm_srli_epi16(_mm_mulhi_epu16(_mm_add_epi16(x, half), magic), 7);
                    };
                    __m128i out
                        = _mm_packus_epi16(mix(_mm_unpacklo_epi8(d, zero), klo), mix(_mm_unpackhi_epi8(d, zero), khi));
                    out = _mm_or_si128(_mm_andnot_si128(keepAlpha, out), _mm_and_si128(keepAlpha, d));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(px + i), out);
                }
#endif
                // Takes the last pixels of a row, up to three, or the whole row where SSE2 is not
                // available. The formula is the same, so no seam shows where the two loops meet.
                for (; i < n; ++i) {
                    uint32_t k = cover[i];
                    if (!k)
                        continue;
                    if (k == 255) {
                        px[i] = (px[i] & 0xFF000000u) | c;
                        continue;
                    }
                    uint32_t old = px[i], inv = 255 - k;
                    uint32_t b = (cb * k + (old & 0xFF) * inv + 127) / 255;
                    uint32_t gr = (cg * k + ((old >> 8) & 0xFF) * inv + 127) / 255;
                    uint32_t r = (cr * k + ((old >> 16) & 0xFF) * inv + 127) / 255;
                    px[i] = (old & 0xFF000000u) | (r << 16) | (gr << 8) | b;
                }
            }
        }
    }

    // Fills the pixels whose centres lie in the band that starts at `o` and
    // spans [a0, a1) along `dir` and [b0, b1) along `down` (device pixels).
    void band(double ox, double oy, double dirX, double dirY, double a0, double a1, double b0, double b1,
              COLORREF color)
    {
        // `dir` turned a quarter circle with y pointing down: for text running right, (1, 0), down
        // is (0, 1). `dir` must have length 1 for the bounds to be pixels.
        double downX = -dirY, downY = dirX;
        // The band may be slanted, so its four corners are worked out to get a box around it.
        double xs[4], ys[4];
        int k = 0;
        for (double a : { a0, a1 })
            for (double b : { b0, b1 }) {
                xs[k] = ox + a * dirX + b * downX;
                ys[k++] = oy + a * dirY + b * downY;
            }
        // Only pixels that can show are visited: the band's box is cut to
        // the clip's bounds (and the limit) before any pixel is looked at.
        if (t.clip.empty())
            return;
        // The bounds start inside out and grow around the clip rectangles, each moved back from
        // surface to device coordinates.
        double cx0 = INT32_MAX, cy0 = INT32_MAX, cx1 = INT32_MIN, cy1 = INT32_MIN;
        for (const RECT& r : t.clip) {
            cx0 = std::min(cx0, double(r.left - t.origin.x));
            cy0 = std::min(cy0, double(r.top - t.origin.y));
            cx1 = std::max(cx1, double(r.right - t.origin.x));
            cy1 = std::max(cy1, double(r.bottom - t.origin.y));
        }
        if (hasLimit) {
            cx0 = std::max(cx0, double(limit.left));
            cy0 = std::max(cy0, double(limit.top));
            cx1 = std::min(cx1, double(limit.right));
            cy1 = std::min(cy1, double(limit.bottom));
        }
        double fx0 = std::floor(*std::min_element(xs, xs + 4)), fx1 = std::ceil(*std::max_element(xs, xs + 4));
        double fy0 = std::floor(*std::min_element(ys, ys + 4)), fy1 = std::ceil(*std::max_element(ys, ys + 4));
        // Written as a negation so that a NaN in the corners also ends here. Past this test both
        // ranges overlap, and the casts below stay within the clip's bounds.
        if (!(fx0 < cx1 && fx1 > cx0 && fy0 < cy1 && fy1 > cy0))
            return;
        int x0 = int(std::max(fx0, cx0)), x1 = int(std::min(fx1, cx1));
        int y0 = int(std::max(fy0, cy0)), y1 = int(std::min(fy1, cy1));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // The pixel's centre is projected onto both directions. The ranges exclude their
                // ends, so bands that share an edge do not both paint a pixel: 0 to 3 covers the
                // centres 0.5, 1.5 and 2.5.
                double px = x + 0.5 - ox, py = y + 0.5 - oy;
                double a = px * dirX + py * dirY, b = px * downX + py * downY;
                if (a >= a0 && a < a1 && b >= b0 && b < b1)
                    blend(x, y, color, 255);
            }
    }
};

// Must hold everything that changes a glyph's picture; a property left out would let one font's
// image be drawn for another.
struct GlyphKey {
    FT_Face face;
    long emX, emY;
    long escapement; // tenths of a degree
    FT_UInt glyph;
    int style;  // antialias, synthetic bold and italic
    int fx, fy; // the pen's fraction, in quarter pixels
    bool operator==(const GlyphKey&) const = default;
};

// Has to use only fields that operator== compares, or equal keys could land in different buckets.
struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const
    {
        size_t h = std::hash<const void*>()(k.face);
        for (long v : { k.emX, k.emY, k.escapement, (long)k.glyph, (long)k.style, (long)k.fx, (long)k.fy })
            h = h * 1000003u ^ std::hash<long>()(v);
        return h;
    }
};

// Rendered glyphs are kept (under fontLock()): text is drawn again and again
// with the same few faces and sizes.
// The part of a glyph's key that one font shares across a line.
GlyphKey fontKey(const RealFont& f)
{
    // Sizes are rounded to 1/64 pixel, so an em of 12.5 is stored as 800. The glyph and the pen's
    // fraction stay 0 here and are filled in by glyphImage().
    return GlyphKey { f.face,
                      std::lround(f.emX * 64),
                      std::lround(f.emY * 64),
                      (long)f.lf.lfEscapement,
                      0,
                      (f.antialias ? 1 : 0) | (f.emboldenSynthetic ? 2 : 0) | (f.obliqueSynthetic ? 4 : 0),
                      0,
                      0 };
}

// Returns null when there is nothing to draw. The pointer stays good only until the cache is next
// cleared, so it must be used before the next call and under fontLock(). `fx` and `fy` are quarter
// pixels from 0 to 3.
const GlyphImage* glyphImage(const RealFont& f, const GlyphKey& font, FT_UInt glyph, int fx, int fy,
                             const FT_Matrix& rotation)
{
    static auto* cache = new std::unordered_map<GlyphKey, GlyphImage, GlyphKeyHash>;
    GlyphKey key = font;
    key.glyph = glyph;
    key.fx = fx;
    key.fy = fy;
    // An entry without coverage is a remembered blank or failed glyph and is not loaded again.
    auto it = cache->find(key);
    if (it != cache->end())
        return it->second.cover.empty() ? nullptr : &it->second;
    // Done before the insertion, so the reference taken below cannot be wiped. The whole cache
    // goes at once; no entry is aged out singly.
    if (cache->size() > 8192)
        cache->clear();
    // The empty entry is in the map before loading starts, which is how the early returns below
    // leave their mark.
    GlyphImage& image = (*cache)[key];
    if (!loadGlyph(f, glyph))
        return nullptr;
    FT_GlyphSlot slot = f.face->glyph;
    // A space, for example, has no outline; drawText still moves the pen by its advance.
    if (slot->outline.n_points == 0)
        return nullptr;
    // Rotation comes before the shift, as the pen's fraction is measured along the device axes and
    // must not be turned with the glyph.
    if (f.escapement != 0)
        FT_Outline_Transform(&slot->outline, &rotation);
    // Outline units are 1/64 pixel, so a quarter pixel is 16. The y shift is negated because
    // outlines have y up and the device has y down.
    FT_Outline_Translate(&slot->outline, fx * 16, -fy * 16);
    if (FT_Render_Glyph(slot, f.antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
        return nullptr;
    const FT_Bitmap& bm = slot->bitmap;
    image.left = slot->bitmap_left;
    image.top = slot->bitmap_top;
    image.width = (int)bm.width;
    image.rows = (int)bm.rows;
    image.cover.resize((size_t)bm.width * bm.rows);
    for (unsigned r = 0; r < bm.rows; ++r) {
        // FreeType's rows are `pitch` bytes apart, which can be more than the width, while the
        // copy is packed tight.
        const unsigned char* row = bm.buffer + (ptrdiff_t)r * bm.pitch;
        // One-bit rows are packed with the leftmost pixel in the highest bit: column 10 is bit 5
        // of byte 1. Bits become 0 or 255, so painting needs no second path for them.
        for (unsigned c = 0; c < bm.width; ++c)
            image.cover[(size_t)r * bm.width + c]
                = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[c >> 3] >> (7 - (c & 7))) & 1) * 255 : row[c];
    }
    return image.cover.empty() ? nullptr : &image;
}

// The device-pixel advances of each character, from the font or from `dx`.
std::vector<double> advances(const DC* dc, const std::vector<GlyphMetric>& metrics, const INT* dx)
{
    std::vector<double> out;
    double sx = deviceScaleX(dc);
    for (size_t i = 0; i < metrics.size(); ++i) {
        // Distances in `dx` replace both the font's advance and the extra spacing, and there must
        // be one for each decoded character. They are logical like textCharExtra and get scaled,
        // while the font's advance is in pixels already.
        if (dx)
            out.push_back(dx[i] * sx);
        else
            out.push_back(metrics[i].advance + dc->s.textCharExtra * sx);
    }
    return out;
}

// Draws back to front: opaque rectangle, text background, glyphs, then underline and strike-out.
// The current position moves last, so a call that fails early leaves it alone.
bool drawText(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* bytes, int count, const INT* dx)
{
    DC* dc = lookupDC(hdc);
    if (!dc || count < 0 || (count > 0 && !bytes))
        return false;
    // Held to the end, because the face's glyph slot and the image cache are shared by all text
    // drawing.
    std::lock_guard<std::recursive_mutex> guard(fontLock());
    RealFont f;
    if (!realizeFont(dc, f))
        return false;
    Painter p;
    if (!makeTarget(dc, p.t))
        return false;
    if (rect && (options & ETO_OPAQUE)) {
        RECT r = toDeviceRect(dc, rect->left, rect->top, rect->right, rect->bottom);
        p.band(0, 0, 1, 0, r.left, r.right, r.top, r.bottom, dc->s.bkColor);
    }
    if (rect && (options & ETO_CLIPPED)) {
        p.hasLimit = true;
        p.limit = toDeviceRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    }
    // From here on characters are counted, not bytes; the metrics and advances run parallel to
    // `text`.
    std::u32string text = decodeText(bytes, count);
    std::vector<GlyphMetric> metrics;
    glyphMetrics(f, text, metrics);
    std::vector<double> adv = advances(dc, metrics, dx);
    double width = 0;
    for (double a : adv)
        width += a;

    UINT align = dc->s.textAlign;
    // With TA_UPDATECP the caller's x and y are ignored and the text starts at the current
    // position.
    POINT start = (align & TA_UPDATECP) ? dc->s.position : POINT { x, y };
    POINT origin = toDevice(dc, start);
    // The sine is negated because device y grows downwards: at 90 degrees the direction is (0,
    // -1), straight up the screen.
    double dirX = std::cos(f.escapement), dirY = -std::sin(f.escapement);
    double downX = -dirY, downY = dirX;
    double shift = 0;
    // The bits of TA_CENTER include the one of TA_RIGHT, so centre is tested first and against its
    // whole mask. TA_BASELINE and TA_BOTTOM below are related in the same way.
    if ((align & TA_CENTER) == TA_CENTER)
        shift = -width / 2;
    else if (align & TA_RIGHT)
        shift = -width;
    double drop = 0; // from the reference point down to the baseline
    if ((align & TA_BASELINE) == TA_BASELINE)
        drop = 0;
    else if (align & TA_BOTTOM)
        drop = -f.descent;
    else
        drop = f.ascent;
    // The start of the baseline in device pixels. Level text 40 wide with an ascent of 12, right
    // and top aligned at (100, 50), starts at (60, 62).
    double bx = origin.x + shift * dirX + drop * downX;
    double by = origin.y + shift * dirY + drop * downY;

    // Left out when the opaque rectangle was already filled in the same colour.
    if (dc->s.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE)))
        p.band(bx, by, dirX, dirY, 0, width, -f.ascent, f.descent, dc->s.bkColor);

    // 16.16 fixed point in the order xx, xy, yx, yy. With dirY being minus the sine, this turns
    // counter-clockwise in the outline's y-up space, in step with the pen's direction.
    FT_Matrix rotation { (FT_Fixed)std::lround(dirX * 65536), (FT_Fixed)std::lround(dirY * 65536),
                         (FT_Fixed)std::lround(-dirY * 65536), (FT_Fixed)std::lround(dirX * 65536) };
    const GlyphKey style = fontKey(f);
    double pen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Taken before the pen advances, so each glyph stands at the sum of the advances before
        // it. The sum stays fractional, which keeps rounding errors from building up along the
        // line.
        double gx = bx + pen * dirX, gy = by + pen * dirY;
        pen += adv[i];
        // floor, not a plain cast, keeps the fraction from 0 up to 1 left of zero too: -0.25 gives
        // pixel -1 and fraction 0.75, which is quarter 3.
        int ix = (int)std::floor(gx), iy = (int)std::floor(gy);
        const GlyphImage* g
            = glyphImage(f, style, metrics[i].index, (int)((gx - ix) * 4), (int)((gy - iy) * 4), rotation);
        if (g)
            p.glyph(ix + g->left, iy - g->top, *g, dc->s.textColor);
    }
    // underlinePos counts down from the baseline and strikePos up from it, hence the minus sign
    // below. Both lines share one thickness and follow the escapement.
    if (f.underline)
        p.band(bx, by, dirX, dirY, 0, width, f.underlinePos, f.underlinePos + f.underlineThickness, dc->s.textColor);
    if (f.strikeOut)
        p.band(bx, by, dirX, dirY, 0, width, -f.strikePos, -f.strikePos + f.underlineThickness, dc->s.textColor);
    if (align & TA_UPDATECP) {
        // The current position moves by the text's advance, kept within the
        // range of a coordinate (a stored position may start at its edge).
        double sx = deviceScaleX(dc) > 0 ? deviceScaleX(dc) : 1.0;
        // The range is checked in double before any cast to LONG. The negated comparisons also
        // catch NaN, which ends at the lower limit.
        auto moved = [](LONG from, double by) {
            double to = double(from) + by;
            if (!(to > double(INT32_MIN)))
                return LONG(INT32_MIN);
            if (!(to < double(INT32_MAX)))
                return LONG(INT32_MAX);
            // Rounds the movement, not the sum, so the step does not depend on where the text
            // began: from -3 by 2.5 goes to 0, while rounding the sum -0.5 would give -1.
            return LONG(std::lround(to - double(from)) + int64_t(from));
        };
        dc->s.position.x = moved(dc->s.position.x, width * std::cos(f.escapement) / sx);
        dc->s.position.y = moved(dc->s.position.y, -width * std::sin(f.escapement) / sx);
    }
    return true;
}

} // namespace

// Fills a logical rectangle of a DC with a colour (DrawText's prefix
// underlines).
void fillTextRect(HDC hdc, const RECT& r, COLORREF color)
{
    DC* dc = lookupDC(hdc);
    Painter p;
    if (!dc || !makeTarget(dc, p.t))
        return;
    RECT d = toDeviceRect(dc, r.left, r.top, r.right, r.bottom);
    // With the origin at 0 and the direction along x, the band is simply the device rectangle.
    p.band(0, 0, 1, 0, d.left, d.right, d.top, d.bottom, color);
}

} // namespace gdi

using namespace gdi;

UINT SetTextAlign(HDC hdc, UINT align)
{
    DC* dc = lookupDC(hdc);
    if (!dc)
        return GDI_ERROR;
    UINT old = dc->s.textAlign;
    dc->s.textAlign = align;
    return old;
}

UINT GetTextAlign(HDC hdc)
{
    DC* dc = lookupDC(hdc);
    return dc ? dc->s.textAlign : GDI_ERROR;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count)
{
    return drawText(dc, x, y, 0, nullptr, text, count, nullptr);
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx)
{
    // A larger count would turn negative in the cast to int.
    if (count > (UINT)INT32_MAX)
        return FALSE;
    return drawText(dc, x, y, options, rect, text, (int)count, dx);
}

// Measures along the baseline in logical units; the escapement is not applied, so slanted text
// reports the same size as level text.
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, LPSIZE size)
{
    DC* dc = lookupDC(hdc);
    if (!dc || !size || count < 0 || (count > 0 && !text))
        return FALSE;
    std::lock_guard<std::recursive_mutex> guard(fontLock());
    RealFont f;
    if (!realizeFont(dc, f))
        return FALSE;
    std::u32string s = decodeText(text, count);
    // A scale that is not positive is replaced by 1, as both are divisors below.
    double sx = deviceScaleX(dc) > 0 ? deviceScaleX(dc) : 1.0, sy = deviceScaleY(dc) > 0 ? deviceScaleY(dc) : 1.0;
    int w = textWidth(f, s);
    // The extra spacing is logical already and is added unscaled, once for each character
    // including the last, as advances() does.
    size->cx = (LONG)std::lround(w / sx) + dc->s.textCharExtra * (LONG)s.size();
    size->cy = (LONG)std::lround(f.ascent / sy) + (LONG)std::lround(f.descent / sy);
    return TRUE;
}
