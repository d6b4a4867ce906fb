// BitBlt and friends, AlphaBlend, TransparentBlt, GradientFill and single
// pixels.
#include "blt.h"
#include "dib.h"
#include "pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace gdi {

// Tells whether raw pixel values can move from one surface to the other unconverted. The tests run
// in order: depth, then channel masks above 8 bits, then monochrome, then palette contents. A
// false answer costs speed but not correctness, because the Converter then goes through decoded
// colours.
bool sameFormat(const Surface& a, const Surface& b)
{
    if (a.px.bitCount != b.px.bitCount)
        return false;
    // Above 8 bits the channel masks alone decide, so any palette attached to such a surface is
    // ignored.
    if (a.px.bitCount > 8)
        return std::memcmp(a.masks, b.masks, sizeof(a.masks)) == 0;
    // Two monochrome surfaces count as one format even when their palettes differ, so their bits
    // are copied as they are.
    if (isMonochrome(a) && isMonochrome(b))
        return true;
    // Both palette pointers are tested before memcmp reads them, and a missing palette gives
    // false. Entries must match in order too: the same colours at other indices would make a
    // copied index show another colour.
    return a.paletteSize == b.paletteSize && a.palette && b.palette
        && std::memcmp(a.palette, b.palette, sizeof(RGBQUAD) * a.paletteSize) == 0;
}

// Settles the kind of conversion once per blit, so that convert() has just a switch to run for
// each pixel. The order of the tests matters: mono to mono must be caught before the two one-sided
// mono cases.
Converter::Converter(const Surface& from, const Surface& to, COLORREF text, COLORREF back, COLORREF srcBk,
                     bool ownColors)
    : m_from(from)
    , m_to(to)
    , m_srcBk(srcBk & 0xFFFFFF)
{
    bool monoFrom = isMonochrome(from), monoTo = isMonochrome(to);
    if (monoFrom && monoTo) {
        // Mono to mono keeps the bits and looks at no colours, not even at ownColors.
        m_identity = true;
    } else if (monoFrom && !ownColors) {
        // A monochrome source without colours of its own takes the destination's: bit 0 becomes
        // the text colour and bit 1 the background colour. Both are encoded here once, as they are
        // the same for the whole blit. With ownColors set, the source is decoded through its own
        // colours instead.
        m_mode = Mode::MonoToColour;
        m_zero = encode(to, text);
        m_one = encode(to, back);
    } else if (monoTo) {
        // On a monochrome destination a pixel becomes 1 when its colour equals the source
        // background and 0 otherwise; nearness of colour plays no part. The constructor cuts
        // m_srcBk to 24 bits so that a stray top byte in the COLORREF can't spoil that comparison.
        m_mode = Mode::ColourToMono;
    } else {
        // The mode stays at its default here, so formats that differ go through decode and encode,
        // while equal ones let callers skip the conversion altogether.
        m_identity = sameFormat(from, to);
    }
}

uint32_t Converter::convert(uint32_t v) const
{
    switch (m_mode) {
    case Mode::MonoToColour:
        return v ? m_one : m_zero;
    case Mode::ColourToMono:
        return decode(m_from, v) == m_srcBk ? 1 : 0;
    default:
        return encode(m_to, decode(m_from, v));
    }
}

// Cuts a destination rectangle, given in surface coordinates, to the bounds of the clip. The
// bounds lack the target's origin, so it is added first: with origin.x 5, bounds 0..30 and a
// destination 10..50 the result is 10..35.
RECT visiblePart(const Target& t, const RECT& dest)
{
    RECT c = clipBounds(t);
    RECT v { std::max<LONG>(dest.left, c.left + t.origin.x), std::max<LONG>(dest.top, c.top + t.origin.y),
             std::min<LONG>(dest.right, c.right + t.origin.x), std::min<LONG>(dest.bottom, c.bottom + t.origin.y) };
    // An empty result is reported as all zeros, so a caller needs to test just one axis to see
    // that nothing is visible.
    if (v.left >= v.right || v.top >= v.bottom)
        return RECT { 0, 0, 0, 0 };
    return v;
}

// Builds, for the visible destination pixels [first, first + count), the half-open range of source
// pixels that each one reads. Positions are computed from the full destCount, so a clipped blit
// picks the same source pixels as an unclipped one. Results may lie outside the source surface;
// the callers have to cut or check them.
AxisMap mapAxis(int destCount, int first, int count, int srcOrigin, int srcCount, bool mirror, bool covering)
{
    AxisMap m;
    m.first = first;
    // A negative count, which an empty visible part could yield, becomes an empty map.
    m.start.resize(std::max(0, count));
    m.end.resize(std::max(0, count));
    for (int i = first; i < first + count; ++i) {
        // Mirroring runs from the far end of the whole destination, not of the visible slice. With
        // destCount 10, pixel 2 reads where pixel 7 would have read.
        int k = mirror ? destCount - 1 - i : i;
        int s0, s1;
        if (covering && srcCount > destCount) {
            // Covering ranges join without gaps or overlap, because the end of one is computed
            // just like the start of the next. Shrinking 10 to 4, pixel 1 covers 1 * 10 / 4 = 2 up
            // to 2 * 10 / 4 = 5, so columns 2, 3 and 4. The products are 64-bit, since two large
            // sizes would overflow an int.
            s0 = (int)((int64_t)k * srcCount / destCount);
            s1 = (int)((int64_t)(k + 1) * srcCount / destCount);
            s1 = std::max(s1, s0 + 1);
        } else {
            // Nearest: the source pixel under the centre of the destination pixel.
            s0 = (int)(((2 * (int64_t)k + 1) * srcCount) / (2 * (int64_t)destCount));
            // A nearest range is one pixel wide. Enlarging 2 to 4, the formula gives 2/8, 6/8,
            // 10/8 and 14/8, so source pixels 0, 0, 1, 1.
            s1 = s0 + 1;
        }
        m.start[i - first] = srcOrigin + s0;
        m.end[i - first] = srcOrigin + s1;
    }
    return m;
}

namespace {

// Weights of source pixels for one destination pixel (HALFTONE): area
// coverage when shrinking, linear interpolation when enlarging.
struct Weights {
    // The destination index that taps[0] stands for. at() takes indices counted from the
    // destination's edge and does no range check, so i must lie in the visible slice the weights
    // were built for.
    int first = 0;
    std::vector<std::vector<std::pair<int, double>>> taps;
    const std::vector<std::pair<int, double>>& at(int i) const { return taps[i - first]; }
};

// Computes the weights of one axis; a pixel's final weight is the product of its column and row
// weights. Taps are placed by the source rectangle alone, so they can fall outside the surface and
// must be filtered by whoever reads them.
Weights halftoneAxis(int destCount, int first, int count, int srcOrigin, int srcCount, bool mirror)
{
    Weights w;
    w.first = first;
    w.taps.resize(count);
    double scale = (double)srcCount / destCount;
    for (int i = first; i < first + count; ++i) {
        int k = mirror ? destCount - 1 - i : i;
        auto& taps = w.taps[i - first];
        if (srcCount > destCount) {
            // Destination pixel k covers the source interval [a, b), and each source pixel counts
            // by its share of it. Shrinking 5 to 2 gives a scale of 2.5, so pixel 0 covers 0 to
            // 2.5 and takes pixels 0, 1 and 2 with weights 0.4, 0.4 and 0.2.
            double a = k * scale, b = (k + 1) * scale;
            for (int s = (int)std::floor(a); s < (int)std::ceil(b); ++s) {
                double cover = std::min<double>(b, s + 1) - std::max<double>(a, s);
                // Floating-point error can push b just past a whole number, which would add a
                // source pixel of practically no weight; the threshold drops it.
                if (cover > 1e-9)
                    taps.push_back({ srcOrigin + s, cover / scale });
            }
        } else {
            // Centres are matched to centres, hence the two halves. Enlarging 2 to 4, pixel 1
            // lands at 1.5 * 0.5 - 0.5 = 0.25, which is pixel 0 with weight 0.75 and pixel 1 with
            // 0.25.
            double c = (k + 0.5) * scale - 0.5;
            int s0 = (int)std::floor(c);
            double f = c - s0;
            // At the edges one neighbour falls outside the source rectangle and is replaced by the
            // edge pixel. Enlarging 2 to 4, pixel 0 lands at -0.25, so both taps hit source pixel
            // 0 with weights 0.25 and 0.75, and the sum stays 1.
            int lo = std::clamp(s0, 0, srcCount - 1), hi = std::clamp(s0 + 1, 0, srcCount - 1);
            taps.push_back({ srcOrigin + lo, 1 - f });
            if (f > 1e-9)
                taps.push_back({ srcOrigin + hi, f });
        }
    }
    return w;
}

// The column taps of a halftone blit that fall inside the source, flattened:
// the taps of destination column i are index/weight[start[i], start[i + 1]).
struct FlatTaps {
    // Set once the arrays are filled. blit() builds them when the first halftone row needs them
    // and reuses them for the later rows and clip rectangles.
    bool ready = false;
    std::vector<int> start, index;
    std::vector<double> weight;
    // Flattens the taps of the visible columns and drops those outside the source. index and
    // weight are appended to without being cleared, so an object is meant to be built once.
    void build(const Weights& w, int first, int count, int srcWidth)
    {
        // The leading 0 gives start one entry more than there are columns, so the end of a
        // column's taps is simply the start of the next. A column whose taps were all dropped has
        // two equal entries.
        start.assign(1, 0);
        for (int i = first; i < first + count; ++i) {
            for (auto& [xx, wx] : w.at(i))
                if (xx >= 0 && xx < srcWidth) {
                    index.push_back(xx);
                    weight.push_back(wx);
                }
            start.push_back((int)index.size());
        }
        ready = true;
    }
};

#if defined(__x86_64__) || defined(__i386__)
// The same row with all four channels in one AVX2 register. Only AVX2 is
// enabled here, not FMA, so every multiply and add stays a separate IEEE
// operation and the bytes match the plain form.
__attribute__((target("avx2"))) void halftoneRowAvx2(const std::vector<std::pair<const uint32_t*, double>>& rowTaps,
                                                     const FlatTaps& cols, int c0, int n, uint32_t* out, uint8_t* valid)
{
    const __m256d halfd = _mm256_set1_pd(0.5), top = _mm256_set1_pd(255.0);
    for (int i = 0; i < n; ++i) {
        // No taps inside the source leave the weights' sum at zero.
        int t0 = cols.start[c0 + i], t1 = cols.start[c0 + i + 1];
        double total = 0;
        __m256d acc = _mm256_setzero_pd();
        for (auto& [row, wy] : rowTaps)
            for (int k = t0; k < t1; ++k) {
                double w = cols.weight[k] * wy;
                total += w;
                // Widens the four bytes of a pixel to 32-bit integers and then to doubles, so that
                // one multiply and one add handle a whole pixel.
                __m128i v = _mm_cvtepu8_epi32(_mm_cvtsi32_si128((int)row[cols.index[k]]));
                acc = _mm256_add_pd(acc, _mm256_mul_pd(_mm256_cvtepi32_pd(v), _mm256_set1_pd(w)));
            }
        if (!(total > 0)) {
            // The row functions clear flags but don't set them: the caller fills `valid` with ones
            // first. out[i] is left unwritten here, so its content must not be used.
            valid[i] = 0;
            continue;
        }
        // Dividing by the weights actually used keeps brightness at the source's border, where
        // some taps were dropped: a sum of 100 over a total weight of 0.5 gives 200. Adding a half
        // before the truncating conversion rounds to nearest, and the minimum keeps the result
        // within a byte.
        acc = _mm256_min_pd(_mm256_add_pd(_mm256_div_pd(acc, _mm256_set1_pd(total)), halfd), top);
        __m128i q = _mm256_cvttpd_epi32(acc);
        // Two packing steps narrow 32 bits to 16 and then to 8. The values already lie in 0..255,
        // so the saturation of these instructions changes nothing, and the low 32 bits hold the
        // finished pixel.
        q = _mm_packs_epi32(q, q);
        out[i] = (uint32_t)_mm_cvtsi128_si32(_mm_packus_epi16(q, q));
    }
}
#endif

// One row of 32-bit halftone pixels: each channel is the sum of the source
// channels times wx * wy over the taps, divided by the sum of the weights,
// rounded. The sums run in the same order, one IEEE operation for another,
// as the plain per-channel form, so the bytes are the same; SSE2 only does
// two channels in one instruction.
void halftoneRow(const std::vector<std::pair<const uint32_t*, double>>& rowTaps, const FlatTaps& cols, int c0, int n,
                 uint32_t* out, uint8_t* valid)
{
    for (int i = 0; i < n; ++i) {
        // No taps inside the source leave the weights' sum at zero.
        int t0 = cols.start[c0 + i], t1 = cols.start[c0 + i + 1];
        double total = 0;
#if defined(__SSE2__)
        // `lo` gathers the two low channels of the pixel and `hi` the two high ones, as an SSE2
        // register holds two doubles.
        __m128d lo = _mm_setzero_pd(), hi = _mm_setzero_pd();
        const __m128i zero = _mm_setzero_si128();
        for (auto& [row, wy] : rowTaps)
            for (int k = t0; k < t1; ++k) {
                double w = cols.weight[k] * wy;
                total += w;
                __m128i v = _mm_cvtsi32_si128((int)row[cols.index[k]]);
                v = _mm_unpacklo_epi16(_mm_unpacklo_epi8(v, zero), zero);
                __m128d ww = _mm_set1_pd(w);
                lo = _mm_add_pd(lo, _mm_mul_pd(_mm_cvtepi32_pd(v), ww));
                // The conversion to double reads just the lower two integers of its operand, so
                // the shuffle swaps the halves to bring channels 2 and 3 down.
                hi = _mm_add_pd(hi, _mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(v, 0x4E)), ww));
            }
        if (!(total > 0)) {
            valid[i] = 0;
            continue;
        }
        __m128d tt = _mm_set1_pd(total), halfd = _mm_set1_pd(0.5), top = _mm_set1_pd(255.0);
        lo = _mm_min_pd(_mm_add_pd(_mm_div_pd(lo, tt), halfd), top);
        hi = _mm_min_pd(_mm_add_pd(_mm_div_pd(hi, tt), halfd), top);
        __m128i q = _mm_unpacklo_epi64(_mm_cvttpd_epi32(lo), _mm_cvttpd_epi32(hi));
        q = _mm_packs_epi32(q, q);
        out[i] = (uint32_t)_mm_cvtsi128_si32(_mm_packus_epi16(q, q));
#else
        double acc[4] = { 0, 0, 0, 0 };
        for (auto& [row, wy] : rowTaps)
            for (int k = t0; k < t1; ++k) {
                uint32_t v = row[cols.index[k]];
                double w = cols.weight[k] * wy;
                total += w;
                acc[0] += (v & 0xFF) * w;
                acc[1] += ((v >> 8) & 0xFF) * w;
                acc[2] += ((v >> 16) & 0xFF) * w;
                acc[3] += (v >> 24) * w;
            }
        if (!(total > 0)) {
            valid[i] = 0;
            continue;
        }
        // Mirrors the vector path: normalise by the total, add a half, cap at 255, truncate. A
        // change to the rounding here has to be made in the SSE2 and AVX2 forms too, or the output
        // would depend on the processor.
        auto ch = [total](double x) { return (uint32_t)std::min(255.0, x / total + 0.5); };
        out[i] = ch(acc[0]) | (ch(acc[1]) << 8) | (ch(acc[2]) << 16) | (ch(acc[3]) << 24);
#endif
    }
}

// Copies a row between pictures that do not overlap. Sixteen-byte moves
// keep pace on processors whose string moves are slow for rows of a few
// kilobytes, where the library's memmove would use them.
void copyRow(BYTE* __restrict to, const BYTE* __restrict from, size_t bytes)
{
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 64 <= bytes; i += 64) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 16));
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 32));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 48));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 16), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 32), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 48), d);
    }
#endif
    // Copies the tail of fewer than 64 bytes, or the whole row where SSE2 is absent.
    std::memcpy(to + i, from + i, bytes - i);
}

// A snapshot of part of a surface, used when a blit reads the surface it
// writes (scrolling), so that every source pixel is read before it changes.
struct Snapshot {
    // Owns the memory that surface.px.bits points to. A copy of `surface` still points here, so
    // the Snapshot must outlive each Surface taken from it.
    std::vector<BYTE> bytes;
    Surface surface;
};

// Copies the complete surface, not just the source rectangle, so coordinates into the original
// stay valid for the copy.
void takeSnapshot(const Surface& s, Snapshot& out)
{
    out.surface = s;
    out.bytes.resize((size_t)s.px.stride * s.px.height);
    for (int y = 0; y < s.px.height; ++y)
        copyRow(out.bytes.data() + (size_t)y * s.px.stride, s.px.row(y), s.px.stride);
    // Set after the resize, when the buffer has its final address. Rows were stored in picture
    // order from the top, so the copy is top-down whichever way the original lay in memory.
    out.surface.px.bits = out.bytes.data();
    out.surface.px.topDown = true;
}

// Blends samples that are already in the destination's pixel format. On 32-bit surfaces the four
// bytes are summed directly, so the top byte is filtered like the rest. Other formats are decoded
// first, because palette indices or packed channels can't be averaged as numbers.
uint32_t averagePixels(const Surface& to, const std::vector<std::pair<uint32_t, double>>& samples)
{
    double acc[4] = { 0, 0, 0, 0 };
    bool argb = to.px.bitCount == 32;
    for (auto& [v, w] : samples) {
        if (argb) {
            for (int c = 0; c < 4; ++c)
                acc[c] += ((v >> (8 * c)) & 0xFF) * w;
        } else {
            COLORREF c = decode(to, v);
            acc[0] += GetRValue(c) * w;
            acc[1] += GetGValue(c) * w;
            acc[2] += GetBValue(c) * w;
        }
    }
    auto ch = [](double x) { return (uint32_t)std::clamp((int)std::lround(x), 0, 255); };
    if (argb)
        return ch(acc[0]) | (ch(acc[1]) << 8) | (ch(acc[2]) << 16) | (ch(acc[3]) << 24);
    return encode(to, RGB(ch(acc[0]), ch(acc[1]), ch(acc[2])));
}

// Stretches that only copy pixels of one format (8 bits or more): each
// destination pixel takes the nearest source pixel, or with BLACKONWHITE and
// WHITEONBLACK the AND or OR of the source pixels it covers. Pixel values are
// the raw bytes, so both work byte by byte on any depth.
template <int Bytes>
uint32_t loadPixel(const BYTE* p)
{
    // Zeroing first leaves the unused high bytes at 0 for one-, two- and three-byte pixels. The
    // memcpy also allows unaligned addresses, which three-byte pixels produce.
    uint32_t v = 0;
    std::memcpy(&v, p, Bytes);
    return v;
}
template <int Bytes>
void storePixel(BYTE* p, uint32_t v)
{
    // Writes exactly the pixel's own bytes, so a three-byte store doesn't touch the first byte of
    // the next pixel.
    std::memcpy(p, &v, Bytes);
}

// `columns` holds absolute source columns and nothing checks them here, so the caller must pass a
// run for which every column lies inside the row.
template <int Bytes>
void nearestRow(BYTE* __restrict out, const BYTE* __restrict row, const int* columns, int n)
{
    int i = 0;
    // Handles four pixels per round, loading them all before storing; that is allowed because the
    // two rows may not overlap. The last loop takes up to three remaining pixels.
    for (; i + 4 <= n; i += 4) {
        uint32_t a = loadPixel<Bytes>(row + (size_t)columns[i] * Bytes);
        uint32_t b = loadPixel<Bytes>(row + (size_t)columns[i + 1] * Bytes);
        uint32_t c = loadPixel<Bytes>(row + (size_t)columns[i + 2] * Bytes);
        uint32_t d = loadPixel<Bytes>(row + (size_t)columns[i + 3] * Bytes);
        storePixel<Bytes>(out + (size_t)i * Bytes, a);
        storePixel<Bytes>(out + (size_t)(i + 1) * Bytes, b);
        storePixel<Bytes>(out + (size_t)(i + 2) * Bytes, c);
        storePixel<Bytes>(out + (size_t)(i + 3) * Bytes, d);
    }
    for (; i < n; ++i)
        storePixel<Bytes>(out + (size_t)i * Bytes, loadPixel<Bytes>(row + (size_t)columns[i] * Bytes));
}

// Columns [start[i], end[i]) of `row`, already cut to the source, combined.
template <int Bytes, bool And>
void coverRow(BYTE* __restrict out, const BYTE* __restrict row, const int* start, const int* end, int n)
{
    for (int i = 0; i < n; ++i) {
        const BYTE* p = row + (size_t)start[i] * Bytes;
        // The first covered pixel seeds the result, so no neutral start value for AND or OR is
        // needed. It also means that a range must not be empty.
        uint32_t v = loadPixel<Bytes>(p);
        for (int x = start[i] + 1; x < end[i]; ++x) {
            p += Bytes;
            v = And ? v & loadPixel<Bytes>(p) : v | loadPixel<Bytes>(p);
        }
        storePixel<Bytes>(out + (size_t)i * Bytes, v);
    }
}

// Shrinks by less than two cover one or two source pixels per destination
// pixel: a pixel combined with itself is itself, so `second` (the last
// covered column) takes the place of the loop.
template <int Bytes, bool And>
void pairRow(BYTE* __restrict out, const BYTE* __restrict row, const int* first, const int* second, int n)
{
    for (int i = 0; i < n; ++i) {
        // Shrinking 3 to 2 gives the ranges [0, 1) and [1, 3): the first pixel combines column 0
        // with itself, the second columns 1 and 2.
        uint32_t a = loadPixel<Bytes>(row + (size_t)first[i] * Bytes);
        uint32_t b = loadPixel<Bytes>(row + (size_t)second[i] * Bytes);
        storePixel<Bytes>(out + (size_t)i * Bytes, And ? a & b : a | b);
    }
}

// into = a AND b (OR b), byte by byte.
void combineBytes(BYTE* into, const BYTE* a, const BYTE* b, size_t count, bool andMode)
{
    // `into` may be the same buffer as `a`, as each byte is read before it is written. blit()
    // relies on this to fold further rows into the running result.
    if (andMode)
        for (size_t i = 0; i < count; ++i)
            into[i] = a[i] & b[i];
    else
        for (size_t i = 0; i < count; ++i)
            into[i] = a[i] | b[i];
}

// The visible destination columns whose source pixels lie inside the source,
// with their source columns (cut to the source when covering): a map is
// monotonic, so they form one run [begin, end) of the visible columns.
struct DirectColumns {
    // Column numbers here count from the left edge of the visible part, not of the destination
    // rectangle. Outside [begin, end) the entries of start, stop and last can describe empty
    // ranges and must not be used for reading.
    int begin = 0, end = 0;
    std::vector<int> start, stop, last;
    int low = 0, high = 0; // the source columns read
    int widest = 0;        // the most source columns one destination column covers
};

// Cuts the source ranges to the surface's width and finds the run of columns that still read
// something. Doing this once lets the row loops work without bounds checks.
DirectColumns directColumns(const AxisMap& cols, int count, int srcWidth)
{
    DirectColumns d;
    d.start.resize(count);
    d.stop.resize(count);
    d.last.resize(count);
    // begin and low start at their largest values so that the first usable column replaces them
    // through std::min.
    d.begin = count;
    d.low = srcWidth;
    for (int k = 0; k < count; ++k) {
        int a = std::max(cols.start[k], 0), e = std::min(cols.end[k], srcWidth);
        d.start[k] = a;
        d.stop[k] = e;
        d.last[k] = e - 1;
        if (a < e) {
            d.begin = std::min(d.begin, k);
            d.end = k + 1;
            d.low = std::min(d.low, a);
            d.high = std::max(d.high, e);
            d.widest = std::max(d.widest, e - a);
        }
    }
    // When no column finds a source pixel, begin is still `count`; the run is reset to an empty
    // one at 0, so the callers' k0 >= k1 test skips it.
    if (d.begin >= d.end)
        d.begin = d.end = 0;
    return d;
}

#if defined(__x86_64__) || defined(__i386__)
// 32-bit pixels eight at a time: the source pixels of eight destination
// columns mostly lie in a window of sixteen, so two loads and in-register
// permutes stand in for sixteen scattered loads. Blocks are built for the
// destination columns [k0, k0 + n) of one clip rectangle.
struct ShuffleBlocks {
    // -1 marks that nothing has been built. Real runs start at 0 or above, so the first comparison
    // in blit() fails and triggers the build.
    int k0 = -1, n = 0;
    std::vector<int> window;          // per block, the first source column loaded; -1: one by one
    std::vector<int32_t> first, last; // per block, eight indices into the window
};

// Plans how shuffleRow reads each group of eight columns. The plan depends on columns alone, so it
// serves every row of a clip rectangle. All columns of [k0, k0 + n) must read inside the source.
void buildShuffleBlocks(const DirectColumns& d, int k0, int n, int srcWidth, ShuffleBlocks& out)
{
    out.k0 = k0;
    out.n = n;
    int blocks = n / 8;
    out.window.assign(blocks, -1);
    out.first.assign((size_t)blocks * 8, 0);
    out.last.assign((size_t)blocks * 8, 0);
    // A row shorter than sixteen pixels can't fill the two loads without reading past its end, so
    // all blocks keep -1 and are done pixel by pixel.
    if (srcWidth < 16)
        return;
    for (int j = 0; j < blocks; ++j) {
        int lo = srcWidth, hi = 0;
        for (int i = 0; i < 8; ++i) {
            int k = k0 + j * 8 + i;
            // Taking the minimum and maximum over the eight columns also covers mirrored maps,
            // where the source columns run downwards.
            lo = std::min(lo, d.start[k]);
            hi = std::max(hi, d.last[k]);
        }
        // Near the right edge the window is moved left so that it ends with the row. With srcWidth
        // 100 and lo 90 it starts at 84, and column 99 has index 15.
        int w = std::min(lo, srcWidth - 16);
        // Eight columns that spread over more than sixteen source pixels don't fit the window; the
        // block keeps -1.
        if (hi - w >= 16)
            continue;
        out.window[j] = w;
        for (int i = 0; i < 8; ++i) {
            int k = k0 + j * 8 + i;
            out.first[(size_t)j * 8 + i] = d.start[k] - w;
            out.last[(size_t)j * 8 + i] = d.last[k] - w;
        }
    }
}

__attribute__((target("avx2"))) inline __m256i combinePixels(__m256i x, __m256i y, bool andMode)
{
    return andMode ? _mm256_and_si256(x, y) : _mm256_or_si256(x, y);
}

// The pixels of a sixteen-pixel window (lo, hi) at eight indices 0..15.
__attribute__((target("avx2"))) inline __m256i pickPixels(__m256i lo, __m256i hi, const int32_t* indices)
{
    // The permute looks at the low three bits of an index, so index 11 selects entry 3 in both
    // halves. The comparison with 7 then takes the high half's pixel, which is source pixel 11 of
    // the window.
    const __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(indices));
    const __m256i fromHigh = _mm256_cmpgt_epi32(index, _mm256_set1_epi32(7));
    return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(lo, index), _mm256_permutevar8x32_epi32(hi, index), fromHigh);
}

// Destination pixels [k0, k0 + n) from one source row, or the AND (OR) of two
// rows when `row1` is given; each pixel combines its first and last covered
// column (the same one for nearest pixels).
__attribute__((target("avx2"))) void shuffleRow(uint32_t* out, const uint32_t* row0, const uint32_t* row1,
                                                const DirectColumns& d, const ShuffleBlocks& b, bool andMode)
{
    auto op = [andMode](uint32_t x, uint32_t y) { return andMode ? x & y : x | y; };
    const bool twoColumns = d.widest > 1;
    // Computes a single pixel the slow way, for blocks without a window and for the tail. It must
    // combine the same pixels as the vector path, or seams would show between blocks.
    auto one = [&](int k) {
        uint32_t v = row0[d.start[k]];
        if (twoColumns)
            v = op(v, row0[d.last[k]]);
        if (row1) {
            v = op(v, row1[d.start[k]]);
            if (twoColumns)
                v = op(v, row1[d.last[k]]);
        }
        return v;
    };
    const int blocks = (int)b.window.size();
    for (int j = 0; j < blocks; ++j) {
        const int w = b.window[j];
        uint32_t* o = out + j * 8;
        if (w < 0) {
            for (int i = 0; i < 8; ++i)
                o[i] = one(b.k0 + j * 8 + i);
            continue;
        }
        __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row0 + w));
        __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row0 + w + 8));
        // The two rows are combined before the columns are picked. AND and OR give the same result
        // in any order, so this saves a second set of permutes.
        if (row1) {
            lo = combinePixels(lo, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row1 + w)), andMode);
            hi = combinePixels(hi, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row1 + w + 8)), andMode);
        }
        __m256i v = pickPixels(lo, hi, &b.first[(size_t)j * 8]);
        if (twoColumns)
            v = combinePixels(v, pickPixels(lo, hi, &b.last[(size_t)j * 8]), andMode);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), v);
    }
    // The n % 8 columns after the last full block.
    for (int i = blocks * 8; i < b.n; ++i)
        out[i] = one(b.k0 + i);
}
#endif

template <int Bytes>
void directRow(BYTE* out, const BYTE* row, const DirectColumns& d, int k0, int n, bool covering, bool andMode)
{
    // `out` already points at column k0, while the arrays in `d` count from the visible edge,
    // hence the k0 added to them alone. Up to two covered columns go to pairRow, which needs no
    // inner loop; wider ranges go to coverRow.
    if (!covering)
        nearestRow<Bytes>(out, row, d.start.data() + k0, n);
    else if (d.widest <= 2 && andMode)
        pairRow<Bytes, true>(out, row, d.start.data() + k0, d.last.data() + k0, n);
    else if (d.widest <= 2)
        pairRow<Bytes, false>(out, row, d.start.data() + k0, d.last.data() + k0, n);
    else if (andMode)
        coverRow<Bytes, true>(out, row, d.start.data() + k0, d.stop.data() + k0, n);
    else
        coverRow<Bytes, false>(out, row, d.start.data() + k0, d.stop.data() + k0, n);
}

} // namespace

// Carries out a prepared Blit in one of three ways: stretched copies within one format, row copies
// without scaling, and a general path that evaluates the raster operation row by row. It returns
// false just when a needed source is missing; an empty or fully clipped rectangle counts as
// success. Destination pixels that find no source pixel keep their value.
bool blit(Target& t, const Blit& b)
{
    DC* dc = t.dc;
    // With a mask the top byte of the code is a second raster operation, for pixels where the mask
    // bit is clear. Without one both are equal, so the tests on `back` below have no effect.
    uint8_t fore = ropIndex(b.rop), back = b.mask ? (uint8_t)((b.rop >> 24) & 0xFF) : fore;
    bool needSource = ropUsesSource(fore) || ropUsesSource(back);
    bool needPattern = ropUsesPattern(fore) || ropUsesPattern(back);
    if (needSource && (!b.src || !b.src->px.bits))
        return false;
    if (b.w == 0 || b.h == 0)
        return true;
    // A negative size extends to the left or upwards. x 10 with width -4 becomes left edge 6 and
    // width 4; the sign is looked at again for mirroring.
    int dx0 = std::min(b.x, b.x + b.w), dy0 = std::min(b.y, b.y + b.h);
    int dw = std::abs(b.w), dh = std::abs(b.h);
    // From here on rectangles are in surface coordinates, with the target's origin added, as the
    // clip rectangles are.
    RECT dest { dx0 + t.origin.x, dy0 + t.origin.y, dx0 + t.origin.x + dw, dy0 + t.origin.y + dh };

    Paint pattern;
    if (needPattern)
        pattern = brushPaint(t);
    if (needPattern && pattern.none)
        pattern = solidPaint(t, RGB(0, 0, 0)); // a null brush gives an all-zero pattern

    const Surface* src = b.src;
    Snapshot snap;
    // Surfaces that share their pixel memory are copied first. Without it, a scroll would read
    // rows that it had already overwritten. `snap` is declared outside the block because src
    // points into it until the end.
    if (needSource && src->px.bits == t.surface.px.bits) {
        takeSnapshot(*src, snap);
        src = &snap.surface;
    }
    // Without a source the sizes follow the destination, so the later code sees a scale of one.
    int sw = needSource ? std::abs(b.sw) : dw, sh = needSource ? std::abs(b.sh) : dh;
    int sx0 = needSource ? std::min(b.sx, b.sx + b.sw) : 0, sy0 = needSource ? std::min(b.sy, b.sy + b.sh) : 0;
    if (needSource && (sw == 0 || sh == 0))
        return true;
    // Mirroring depends on the signs differing. Widths of -4 on both sides cancel out and give a
    // plain copy.
    bool mirrorX = (b.w < 0) != (b.sw < 0), mirrorY = (b.h < 0) != (b.sh < 0);
    // A zero in the Blit means that the caller set no mode; the DC's mode applies then, or
    // COLORONCOLOR without a DC.
    int mode = b.stretchMode ? b.stretchMode : (dc ? dc->s.stretchMode : COLORONCOLOR);
    bool stretched = needSource && (sw != dw || sh != dh);
    bool halftone = stretched && mode == HALFTONE;
    bool combine = stretched && (mode == BLACKONWHITE || mode == WHITEONBLACK);

    uint32_t valueMaskD = valueMask(t.surface);
    // Without a DC, monochrome sources are drawn black on white.
    COLORREF text = dc ? dc->s.textColor : RGB(0, 0, 0), bk = dc ? dc->s.bkColor : RGB(255, 255, 255);
    Converter conv(needSource ? *src : t.surface, t.surface, text, bk, b.srcBk, b.srcOwnColors);

    RECT vis = visiblePart(t, dest);
    if (vis.left >= vis.right)
        return true;
    // vx and vy are the distance from the destination's corner to its visible part. The maps and
    // buffers are sized by the visible part, so a 10000 pixel stretch with 100 pixels showing
    // needs 100 columns.
    int vx = vis.left - dest.left, vy = vis.top - dest.top, vw = vis.right - vis.left, vh = vis.bottom - vis.top;
    AxisMap cols, rows;
    Weights wcols, wrows;
    if (needSource) {
        // Halftone taps grow with the shrink factor: very large shrinks
        // fall back to nearest pixels.
        if (halftone && (int64_t)sw * sh <= (int64_t)dw * dh * 4096) {
            wcols = halftoneAxis(dw, vx, vw, sx0, sw, mirrorX);
            wrows = halftoneAxis(dh, vy, vh, sy0, sh, mirrorY);
        } else {
            // Clearing the flag sends the rows to the nearest-pixel paths below, whose maps are
            // built here. Exactly one of the two sets, weights or maps, is filled.
            halftone = false;
            // The limit is 4096 source pixels per destination pixel: 6400 x 6400 onto 100 x 100
            // just meets it and is still combined, anything larger is sampled.
            if (combine && (int64_t)sw * sh > (int64_t)dw * dh * 4096)
                combine = false;
            cols = mapAxis(dw, vx, vw, sx0, sw, mirrorX, combine);
            rows = mapAxis(dh, vy, vh, sy0, sh, mirrorY, combine);
        }
    }
    auto inSource = [&](int x, int y) { return x >= 0 && y >= 0 && x < src->px.width && y < src->px.height; };
    bool andMode = mode == BLACKONWHITE;

    // The fast path: unstretched copies between surfaces of one format.
    bool plainCopy = needSource && !stretched && !mirrorX && !mirrorY && fore == 0xCC && back == 0xCC
        && sameFormat(*src, t.surface) && src->px.bitCount >= 8 && !b.mask;

    // Stretched copies between surfaces of one format skip the general
    // evaluation below (see directRow).
    bool directStretch = needSource && stretched && !halftone && fore == 0xCC && back == 0xCC && !b.mask
        && conv.identity() && src->px.bitCount >= 8 && t.surface.px.bitCount == src->px.bitCount;
    if (directStretch) {
        const int bpp = src->px.bitCount / 8;
        const DirectColumns dcols = directColumns(cols, vw, src->px.width);
        std::vector<BYTE> combined;
#if defined(__x86_64__) || defined(__i386__)
        // The shuffled path handles at most two covered columns, as it stores just the first and
        // last of them. The processor is asked at run time, since the function is compiled for
        // AVX2 whatever the build targets.
        const bool shuffled = bpp == 4 && dcols.widest <= 2 && __builtin_cpu_supports("avx2");
        ShuffleBlocks blocks;
#endif
        for (const RECT& c : t.clip) {
            RECT r { std::max(c.left, dest.left), std::max(c.top, dest.top), std::min(c.right, dest.right),
                     std::min(c.bottom, dest.bottom) };
            // Only the columns that find source pixels change.
            int k0 = std::max<int>(r.left - dest.left - vx, dcols.begin);
            // k0 and k1 count from the visible edge, like the entries of dcols. Columns outside
            // the run have no source and stay unpainted.
            int k1 = std::min<int>(r.right - dest.left - vx, dcols.end);
            if (k0 >= k1 || r.top >= r.bottom)
                continue;
            int n = k1 - k0;
            // vx + k0 leads from the destination's left edge to the first painted column, and
            // multiplying by bpp gives bytes.
            size_t offset = (size_t)(dest.left + vx + k0) * bpp;
            // Starts afresh for each clip rectangle, since the remembered row was written for
            // another run of columns and can't be copied from.
            int lastY = -1, lastFirst = 0, lastEnd = 0;
            for (int y = r.top; y < r.bottom; ++y) {
                int iy = y - dest.top;
                // The covered rows are cut to the surface. If none remains, the destination row is
                // left alone.
                int y0 = std::max(rows.startAt(iy), 0), y1 = std::min(rows.endAt(iy), src->px.height);
                if (y0 >= y1)
                    continue;
                BYTE* out = t.surface.px.row(y) + offset;
                // When enlarging, neighbouring destination rows often read the same source rows.
                // At three times the height a source row is computed once and copied twice from
                // the finished destination row.
                if (lastY >= 0 && y0 == lastFirst && y1 == lastEnd) {
                    // The same source rows as the row before: the same pixels.
                    copyRow(out, t.surface.px.row(lastY) + offset, (size_t)n * bpp);
                    lastY = y;
                    continue;
                }
                const BYTE* line = src->px.row(y0);
#if defined(__x86_64__) || defined(__i386__)
                if (shuffled && y1 - y0 <= 2) {
                    // Clip rectangles stacked above each other with the same columns share one
                    // plan.
                    if (blocks.k0 != k0 || blocks.n != n)
                        buildShuffleBlocks(dcols, k0, n, src->px.width, blocks);
                    shuffleRow(reinterpret_cast<uint32_t*>(out), reinterpret_cast<const uint32_t*>(line),
                               y1 - y0 == 2 ? reinterpret_cast<const uint32_t*>(src->px.row(y0 + 1)) : nullptr, dcols,
                               blocks, andMode);
                    lastY = y;
                    lastFirst = y0;
                    lastEnd = y1;
                    continue;
                }
#endif
                // Several covered rows are first folded into one, after which the columns can be
                // handled as for a single row. Because AND and OR don't depend on order, the
                // result equals combining the whole block of pixels.
                if (y1 - y0 > 1) {
                    // Just the columns that will be read are combined. They are stored at their
                    // original position in `combined`, so the column numbers in dcols fit without
                    // adjustment.
                    size_t lo = (size_t)dcols.low * bpp, count = (size_t)(dcols.high - dcols.low) * bpp;
                    combined.resize((size_t)src->px.width * bpp);
                    BYTE* into = combined.data() + lo;
                    combineBytes(into, line + lo, src->px.row(y0 + 1) + lo, count, andMode);
                    for (int yy = y0 + 2; yy < y1; ++yy)
                        combineBytes(into, into, src->px.row(yy) + lo, count, andMode);
                    line = combined.data();
                }
                switch (bpp) {
                case 1:
                    directRow<1>(out, line, dcols, k0, n, combine, andMode);
                    break;
                case 2:
                    directRow<2>(out, line, dcols, k0, n, combine, andMode);
                    break;
                case 3:
                    directRow<3>(out, line, dcols, k0, n, combine, andMode);
                    break;
                default:
                    directRow<4>(out, line, dcols, k0, n, combine, andMode);
                    break;
                }
                lastY = y;
                lastFirst = y0;
                lastEnd = y1;
            }
        }
        return true;
    }

    // One row each of pattern, source, original destination and result, as raw destination values.
    // No clip piece inside the destination is wider than the visible part, so vw entries are
    // enough.
    std::vector<uint32_t> P(vw), S(vw), D(vw), D2(vw);
    std::vector<uint8_t> opaque(vw), valid(vw);
    std::vector<std::pair<uint32_t, double>> samples;
    FlatTaps colTaps;
    std::vector<std::pair<const uint32_t*, double>> rowTaps;
    for (const RECT& c : t.clip) {
        RECT r { std::max(c.left, dest.left), std::max(c.top, dest.top), std::min(c.right, dest.right),
                 std::min(c.bottom, dest.bottom) };
        if (r.left >= r.right || r.top >= r.bottom)
            continue;
        int n = r.right - r.left;
        for (int y = r.top; y < r.bottom; ++y) {
            int iy = y - dest.top;
            int i0 = r.left - dest.left;
            if (plainCopy) {
                int syy = rows.startAt(iy), sxx = cols.startAt(i0);
                // Finds the part [a, e) of the row that has source pixels. With sxx -3, n 10 and a
                // source 5 wide, a is 3 and e is 8: destination pixels 3 to 7 take source pixels 0
                // to 4.
                int a = std::max(0, -sxx), e = std::min(n, src->px.width - sxx);
                if (syy < 0 || syy >= src->px.height || a >= e)
                    continue;
                int bpp = src->px.bitCount / 8;
                // A source on the destination's pixels was copied aside above.
                copyRow(t.surface.px.row(y) + (size_t)(r.left + a) * bpp, src->px.row(syy) + (size_t)(sxx + a) * bpp,
                        (size_t)(e - a) * bpp);
                continue;
            }
            // Each pixel counts as having a source until a branch below clears its flag;
            // operations without a source leave all flags set.
            std::fill(valid.begin(), valid.begin() + n, 1);
            if (needSource && !halftone && !combine) {
                // One source pixel for each destination pixel.
                int syy = rows.startAt(iy);
                if (syy < 0 || syy >= src->px.height) {
                    std::fill(valid.begin(), valid.begin() + n, 0);
                } else if (!stretched && !mirrorX) {
                    int sxx = cols.startAt(i0);
                    // e is clamped from below by a, so a source lying wholly to one side gives an
                    // empty range rather than a negative length.
                    int a = std::clamp(-sxx, 0, n), e = std::clamp(src->px.width - sxx, a, n);
                    std::fill(valid.begin(), valid.begin() + a, 0);
                    std::fill(valid.begin() + e, valid.begin() + n, 0);
                    readRow(*src, sxx + a, syy, e - a, S.data() + a);
                    if (!conv.identity())
                        for (int i = a; i < e; ++i)
                            S[i] = conv(S[i]);
                } else {
                    // Scaled or mirrored columns aren't contiguous in the source, so every pixel
                    // is looked up, checked and converted on its own.
                    for (int i = 0; i < n; ++i) {
                        int xx = cols.startAt(i0 + i);
                        if (xx < 0 || xx >= src->px.width)
                            valid[i] = 0;
                        else
                            S[i] = conv(readPixel(*src, xx, syy));
                    }
                }
            } else if (needSource && halftone && conv.identity() && t.surface.px.bitCount == 32) {
                // Area and linear filtering straight on 32-bit pixels.
                if (!colTaps.ready)
                    colTaps.build(wcols, vx, vw, src->px.width);
                // Rebuilt for each destination row: the source rows it takes part in, with their
                // vertical weights. Rows outside the surface are left out, and the row functions
                // make up for it by dividing by the total weight.
                rowTaps.clear();
                for (auto& [yy, wy] : wrows.at(iy))
                    if (yy >= 0 && yy < src->px.height)
                        rowTaps.push_back({ reinterpret_cast<const uint32_t*>(src->px.row(yy)), wy });
#if defined(__x86_64__) || defined(__i386__)
                if (__builtin_cpu_supports("avx2"))
                    halftoneRowAvx2(rowTaps, colTaps, i0 - vx, n, S.data(), valid.data());
                else
#endif
                    halftoneRow(rowTaps, colTaps, i0 - vx, n, S.data(), valid.data());
            } else if (needSource) {
                for (int i = 0; i < n; ++i) {
                    int k = i0 + i;
                    if (halftone) {
                        // The general halftone path serves destinations that aren't 32-bit and
                        // sources that need conversion. Samples are converted first, so
                        // averagePixels sees a single format.
                        samples.clear();
                        for (auto& [yy, wy] : wrows.at(iy))
                            for (auto& [xx, wx] : wcols.at(k))
                                if (inSource(xx, yy))
                                    samples.push_back({ conv(readPixel(*src, xx, yy)), wx * wy });
                        if (samples.empty())
                            valid[i] = 0;
                        else
                            S[i] = averagePixels(t.surface, samples);
                        continue;
                    }
                    // Reached when pixels are to be combined but the direct path didn't apply, for
                    // example because the formats or the raster operation differ.
                    int x0 = cols.startAt(k), x1 = cols.endAt(k), y0 = rows.startAt(iy), y1 = rows.endAt(iy);
                    bool have = false;
                    uint32_t v = 0;
                    for (int yy = y0; yy < y1; ++yy)
                        for (int xx = x0; xx < x1; ++xx) {
                            if (!inSource(xx, yy))
                                continue;
                            // The conversion comes before the AND or OR, so the pixels are
                            // combined as values of the destination.
                            uint32_t s = conv(readPixel(*src, xx, yy));
                            v = !have ? s : (andMode ? (v & s) : (v | s));
                            have = true;
                        }
                    // If the whole covered block lies outside the source, the destination pixel
                    // keeps its value.
                    valid[i] = have;
                    S[i] = v;
                }
            }
            if (needPattern)
                pattern.row(r.left, y, n, P.data(), opaque.data());
            // D holds the untouched destination. The raster operation works on the copy D2,
            // because the original is still needed for the second operation and for pixels without
            // a source.
            readRow(t.surface, r.left, y, n, D.data());
            std::copy(D.begin(), D.begin() + n, D2.begin());
            applyRop3(fore, P.data(), S.data(), D2.data(), n, valueMaskD);
            if (b.mask) {
                std::vector<uint32_t> D3(D.begin(), D.begin() + n);
                // Both operations run over the whole row from the same original pixels, and the
                // mask then chooses between the finished results. The first stands where the bit
                // is set, the second where it is clear or outside the mask bitmap.
                applyRop3(back, P.data(), S.data(), D3.data(), n, valueMaskD);
                for (int i = 0; i < n; ++i) {
                    // Mask positions advance one for one with destination pixels and are neither
                    // scaled nor mirrored.
                    int mx = b.mx + i0 + i, my = b.my + iy;
                    bool bit = mx >= 0 && my >= 0 && mx < b.mask->px.width && my < b.mask->px.height
                        && readPixel(*b.mask, mx, my);
                    if (!bit)
                        D2[i] = D3[i];
                }
            }
            // Pixels without a source are written back with the value read at the start, so
            // writeRow can store the row in one piece.
            for (int i = 0; i < n; ++i)
                if (valid[i])
                    D[i] = D2[i];
            writeRow(t.surface, r.left, y, n, D.data());
        }
    }
    return true;
}

// Resolves a source handle to its surface and origin. The DC is stored in `out` even when the call
// fails, and is null for an unknown handle, so callers must go by the return value.
bool sourceOf(HDC handle, Surface& surface, POINT& origin, DC*& out)
{
    out = lookupDC(handle);
    BitmapObject* bm = out ? out->bitmapObject() : nullptr;
    if (!bm || !bm->bits)
        return false;
    surface = bm->surface();
    // Source positions are relative to the DC; this origin has to be added to reach the surface's
    // own pixels.
    origin = out->deviceOrigin;
    return true;
}

} // namespace gdi

using namespace gdi;

namespace {

// Fills a Blit from logical destination and source rectangles.
bool prepare(DC* dc, int x, int y, int w, int h, Blit& b)
{
    // Both corners are mapped and the size is taken as their difference, so scaling and flipped
    // axes of the DC end up in b.w and b.h, possibly as negative values. The target's origin is
    // left out, because blit() adds it.
    POINT a = toDevice(dc, x, y), e = toDevice(dc, x + w, y + h);
    b.x = a.x;
    b.y = a.y;
    b.w = e.x - a.x;
    b.h = e.y - a.y;
    return true;
}

void prepareSource(DC* src, const POINT& origin, int x, int y, int w, int h, Blit& b)
{
    POINT a = toDevice(src, x, y), e = toDevice(src, x + w, y + h);
    // Here the origin is added at once, unlike in prepare(), since blit() adds none for the
    // source.
    b.sx = a.x + origin.x;
    b.sy = a.y + origin.y;
    b.sw = e.x - a.x;
    b.sh = e.y - a.y;
    b.srcBk = src->s.bkColor;
}

} // namespace

BOOL StretchBlt(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop)
{
    DC* dc = lookupDC(dest);
    Target t;
    if (!dc || !makeTarget(dc, t))
        return FALSE;
    Blit b;
    b.rop = rop;
    prepare(dc, x, y, w, h, b);
    Surface surface;
    POINT origin;
    DC* sdc = nullptr;
    // The source handle is looked at just when the raster operation reads a source. That lets
    // PatBlt and BitBlt pass a null handle for pattern operations.
    if (ropUsesSource(ropIndex(rop))) {
        if (!sourceOf(src, surface, origin, sdc))
            return FALSE;
        prepareSource(sdc, origin, xs, ys, ws, hs, b);
        // The hook may open the display, which replaces the screen's
        // surface: the source is taken again after it.
        if (noteScreenRead(sdc, RECT { b.sx, b.sy, b.sx + b.sw, b.sy + b.sh }) && !sourceOf(src, surface, origin, sdc))
            return FALSE;
        // Points at a local object, which lives until blit() returns.
        b.src = &surface;
    }
    return blit(t, b);
}

BOOL BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop)
{
    // Without scaling the source takes the destination's size in device
    // pixels.
    DC* dc = lookupDC(dest);
    if (!dc)
        return FALSE;
    // Without a source there is nothing to scale, so the general entry point does the work.
    if (!ropUsesSource(ropIndex(rop)))
        return StretchBlt(dest, x, y, w, h, nullptr, 0, 0, 0, 0, rop);
    DC* sdc = lookupDC(src);
    if (!sdc)
        return FALSE;
    POINT a = toDevice(dc, x, y), e = toDevice(dc, x + w, y + h);
    POINT sa = toDevice(sdc, xs, ys);
    Target t;
    Surface surface;
    POINT origin;
    if (!makeTarget(dc, t) || !sourceOf(src, surface, origin, sdc))
        return FALSE;
    Blit b;
    b.rop = rop;
    // The rectangle is put in positive order, so a flipped axis of either DC doesn't mirror the
    // picture.
    b.x = std::min(a.x, e.x);
    b.y = std::min(a.y, e.y);
    b.w = std::abs(e.x - a.x);
    b.h = std::abs(e.y - a.y);
    // If the axis was flipped, the source start moves by the same distance as the destination's.
    // With a.x 10 and e.x 4 the left edge is 4, so the source starts 6 pixels before the mapped
    // point.
    b.sx = sa.x + origin.x - (a.x - b.x);
    b.sy = sa.y + origin.y - (a.y - b.y);
    // Equal sizes with equal signs make blit() treat this as unscaled and unmirrored, which opens
    // the plain row copy.
    b.sw = b.w;
    b.sh = b.h;
    b.srcBk = sdc->s.bkColor;
    // The hook may open the display, which replaces the screen's surface:
    // the target and the source are taken again after it.
    if (noteScreenRead(sdc, RECT { b.sx, b.sy, b.sx + b.sw, b.sy + b.sh })
        && (!makeTarget(dc, t) || !sourceOf(src, surface, origin, sdc)))
        return FALSE;
    b.src = &surface;
    return blit(t, b);
}

BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop)
{
    // Operations that read a source are refused, as there is no source handle to take it from.
    if (ropUsesSource(ropIndex(rop)))
        return FALSE;
    return StretchBlt(dc, x, y, w, h, nullptr, 0, 0, 0, 0, rop);
}

BOOL MaskBlt(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, HBITMAP mask, int xm, int ym, DWORD rop)
{
    // Without a mask the second raster operation has no use; its byte is removed from the code and
    // the call becomes a BitBlt.
    if (!mask)
        return BitBlt(dest, x, y, w, h, src, xs, ys, rop & 0x00FFFFFF);
    auto* mb = lookupAs<BitmapObject>(mask, OBJ_BITMAP);
    DC* dc = lookupDC(dest);
    Target t;
    // Only a bitmap of one bit per pixel is accepted as a mask.
    if (!mb || mb->bitCount != 1 || !dc || !makeTarget(dc, t))
        return FALSE;
    Surface ms = mb->surface();
    Blit b;
    b.rop = rop;
    b.mask = &ms;
    // The mask offset is used as given, in mask pixels, and isn't mapped through the DC.
    b.mx = xm;
    b.my = ym;
    POINT a = toDevice(dc, x, y), e = toDevice(dc, x + w, y + h);
    b.x = a.x;
    b.y = a.y;
    b.w = e.x - a.x;
    b.h = e.y - a.y;
    Surface surface;
    // The source is needed if either of the two operations reads it, even if the other one
    // doesn't.
    if (ropUsesSource(ropIndex(rop)) || ropUsesSource((uint8_t)(rop >> 24))) {
        POINT origin;
        DC* sdc = nullptr;
        if (!sourceOf(src, surface, origin, sdc))
            return FALSE;
        POINT sa = toDevice(sdc, xs, ys);
        b.sx = sa.x + origin.x;
        b.sy = sa.y + origin.y;
        // The source takes the destination's device size including its sign, so neither scaling
        // nor mirroring arises.
        b.sw = b.w;
        b.sh = b.h;
        b.srcBk = sdc->s.bkColor;
        b.src = &surface;
    }
    return blit(t, b);
}

int StretchDIBits(HDC handle, int x, int y, int w, int h, int xs, int ys, int ws, int hs, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop)
{
    DC* dc = lookupDC(handle);
    DibInfo d;
    Target t;
    if (!dc || !parseDib(info, d) || usage != DIB_RGB_COLORS || !makeTarget(dc, t))
        return 0;
    // Missing pixel data is an error just when the operation reads a source; a pattern operation
    // may pass null.
    bool needSource = ropUsesSource(ropIndex(rop));
    if (needSource && !bits)
        return 0;
    Surface s = dibSurface(d, bits);
    Blit b;
    b.rop = rop;
    prepare(dc, x, y, w, h, b);
    b.src = needSource ? &s : nullptr;
    // Source coordinates of a DIB count from its bottom-left corner when it
    // is bottom-up; convert them to picture rows counted from the top.
    // Source rows of a bottom-up DIB count from its bottom edge:
    // [ys, ys + hs) from the bottom is [height - ys - hs, height - ys) from the top.
    b.sx = xs;
    b.sw = ws;
    // For a bottom-up DIB of height 100, ys 10 and hs 20 give a top row of 100 - 10 - 20 = 70, so
    // picture rows 70 to 89. The source rectangle isn't mapped through the DC, as it is given in
    // DIB pixels.
    b.sy = d.topDown ? ys : d.height - ys - hs;
    b.sh = hs;
    // A one-bit DIB then shows its own two colours and not the DC's text and background colours.
    b.srcOwnColors = true;
    return blit(t, b) ? std::abs(h) : 0;
}

int SetDIBitsToDevice(HDC handle, int x, int y, DWORD w, DWORD h, int xs, int ys, UINT startScan, UINT scanLines,
                      const void* bits, const BITMAPINFO* info, UINT usage)
{
    DC* dc = lookupDC(handle);
    DibInfo d;
    Target t;
    if (!dc || !bits || !parseDib(info, d) || usage != DIB_RGB_COLORS || !makeTarget(dc, t))
        return 0;
    // `bits` holds scanLines rows beginning at startScan (counted from the
    // bottom of a bottom-up DIB).
    scanLines = std::min<UINT>(scanLines, (UINT)d.height);
    // Nothing to draw when the band is empty or begins beyond the picture.
    if (scanLines == 0 || startScan >= (UINT)d.height)
        return 0;
    DibInfo part = d;
    // The surface is described as if the band were the whole picture, so rows outside the supplied
    // data count as outside the source and blit() leaves their destination alone.
    part.height = (int)scanLines;
    Surface s = dibSurface(part, bits);
    Blit b;
    b.rop = SRCCOPY;
    b.src = &s;
    b.srcOwnColors = true;
    POINT a = toDevice(dc, x, y);
    b.x = a.x;
    b.y = a.y;
    // Width and height are device pixels; just the corner goes through the DC's mapping.
    b.w = (int)w;
    b.h = (int)h;
    b.sx = xs;
    b.sw = (int)w;
    b.sh = (int)h;
    // Turns ys into a row of the band counted from its top. For a bottom-up band with startScan
    // 20, scanLines 10, ys 20 and h 10 this gives 30 - 20 - 10 = 0, the band's top row. For a
    // top-down DIB the start of the band is simply subtracted.
    if (d.topDown)
        b.sy = ys - (int)startScan;
    else
        b.sy = (int)(startScan + scanLines) - ys - (int)h;
    return blit(t, b) ? (int)scanLines : 0;
}

// ---------------------------------------------------------------------------

namespace {

// D = S + D * (255 - Sa) / 255 on premultiplied 0xAARRGGBB pixels, rounded
// to the nearest and saturated. Four pixels at a time with SSE2: the rounded
// division (t + (t >> 8)) >> 8 of t = D * inv + 128 equals the high half of
// t * 0x101 for every t below 65536, so both forms give the same bytes.
void blendPremultipliedRow(const uint32_t* __restrict src, uint32_t* __restrict dst, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi32(255), half = _mm_set1_epi16(0x80),
                  div = _mm_set1_epi16(0x101);
    for (; i + 4 <= n; i += 4) {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        // The weight left for the destination: 255 minus the source's alpha, one per pixel.
        __m128i inv = _mm_sub_epi32(full, _mm_srli_epi32(sv, 24));
        inv = _mm_or_si128(inv, _mm_slli_epi32(inv, 16)); // in both 16-bit halves
        // Widens the channels of two pixels to 16 bits and repeats each pixel's weight over its
        // four lanes.
        __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi32(inv, inv));
        __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi32(inv, inv));
        // With D 200 and a weight of 127, t is 25400 + 128 = 25528, and the high half of t * 257
        // is 100, the rounded value of 99.6.
        lo = _mm_mulhi_epu16(_mm_add_epi16(lo, half), div);
        hi = _mm_mulhi_epu16(_mm_add_epi16(hi, half), div);
        // The addition saturates, so a source colour larger than its alpha allows ends at 255 and
        // doesn't wrap around.
        __m128i out = _mm_adds_epu8(_mm_packus_epi16(lo, hi), sv);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    for (; i < n; ++i) {
        uint32_t sv = src[i], dv = dst[i];
        uint32_t inv = 255 - (sv >> 24);
        // Two channels share one multiplication, 16 bits apart. The largest product plus the
        // rounding term is 65153, so the lower channel can't carry into the upper one.
        uint32_t rb = (dv & 0x00FF00FF) * inv + 0x00800080;
        rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
        uint32_t ag = ((dv >> 8) & 0x00FF00FF) * inv + 0x00800080;
        ag = ((ag + ((ag >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
        rb += sv & 0x00FF00FF;
        ag += (sv >> 8) & 0x00FF00FF;
        // Saturates both channels without a branch. A sum of 300 has bit 8 set, so 0x100 - 1 =
        // 0xFF is OR-ed in and the byte becomes 255. Without overflow 0x100 is OR-ed in and the
        // mask removes it again.
        rb = (rb | (0x01000100 - ((rb >> 8) & 0x00010001))) & 0x00FF00FF;
        ag = (ag | (0x01000100 - ((ag >> 8) & 0x00010001))) & 0x00FF00FF;
        dst[i] = rb | (ag << 8);
    }
}

// D = S * sca / 255 + D * (255 - sca) / 255 per channel of 0xAARRGGBB
// pixels whose alpha counts as 255 (a source without its own alpha), rounded
// as the per-pixel rule does: v = S * sca + D * inv + 127, (v + (v >> 8) + 1)
// >> 8. Every step stays below 65536, so eight 16-bit lanes give the same
// bytes as the plain loop.
void blendConstantRow(const uint32_t* __restrict src, uint32_t* __restrict dst, int n, uint32_t sca)
{
    // The two weights add up to 255, which keeps the sums below within 16 bits; sca must therefore
    // lie in 0..255.
    const uint32_t inv = 255 - sca;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32((int)0xFF000000u),
                  sa = _mm_set1_epi16((short)sca), ia = _mm_set1_epi16((short)inv), round = _mm_set1_epi16(127),
                  one = _mm_set1_epi16(1);
    auto mix8 = [&](__m128i s16, __m128i d16) {
        // The largest sum is 255 * 255 + 127 = 65152, and the next step adds at most 255 to it, so
        // the lanes don't overflow. S 200, D 100 and sca 128 give 25600 + 12700 + 127 = 38427 and
        // finally 150.
        __m128i v = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s16, sa), _mm_mullo_epi16(d16, ia)), round);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), one), 8);
    };
    for (; i + 4 <= n; i += 4) {
        // The source's top byte is replaced by 255, so whatever it held doesn't reach the
        // destination's alpha.
        __m128i sv = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), opaque);
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i lo = mix8(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
        __m128i hi = mix8(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        uint32_t sv = src[i] | 0xFF000000u, dv = dst[i], out = 0;
        for (int k = 0; k < 32; k += 8) {
            uint32_t v = ((sv >> k) & 0xFF) * sca + ((dv >> k) & 0xFF) * inv + 127;
            out |= std::min<uint32_t>(255, (v + (v >> 8) + 1) >> 8) << k;
        }
        dst[i] = out;
    }
}

// Rows of 0xRRGGBB values (24-bit pixels) in and out of 32-bit buffers.
void read24(const BYTE* p, int n, uint32_t* out)
{
    // The top byte of each value is 0.
    for (int i = 0; i < n; ++i, p += 3)
        out[i] = p[0] | (p[1] << 8) | (p[2] << 16);
}

void write24(BYTE* p, int n, const uint32_t* in)
{
    // The top byte is dropped, so an alpha computed by a 32-bit blend vanishes on 24-bit pixels.
    for (int i = 0; i < n; ++i, p += 3) {
        p[0] = (BYTE)in[i];
        p[1] = (BYTE)(in[i] >> 8);
        p[2] = (BYTE)(in[i] >> 16);
    }
}

} // namespace

// Draws a source with a constant alpha and, on request, its own premultiplied alpha. After the
// checks it takes the fastest of three paths: whole rows when the constant is 255, byte arithmetic
// when both sides are 0xAARRGGBB, and decoding pixel by pixel for the other formats.
BOOL AlphaBlend(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, BLENDFUNCTION bf)
{
    DC* dc = lookupDC(dest);
    Target t;
    Surface s;
    POINT origin;
    DC* sdc = nullptr;
    if (!dc || !makeTarget(dc, t) || !sourceOf(src, s, origin, sdc) || bf.BlendOp != AC_SRC_OVER)
        return FALSE;
    // Negative sizes are refused as given, before mapping. Sizes that turn out zero or negative in
    // device pixels are a success that draws nothing.
    if (w < 0 || h < 0 || ws < 0 || hs < 0)
        return FALSE;
    Blit b;
    prepare(dc, x, y, w, h, b);
    prepareSource(sdc, origin, xs, ys, ws, hs, b);
    // The source rectangle must lie inside the source surface.
    if (b.sx < 0 || b.sy < 0 || b.sx + b.sw > s.px.width || b.sy + b.sh > s.px.height)
        return FALSE;
    if (b.w <= 0 || b.h <= 0 || b.sw <= 0 || b.sh <= 0)
        return TRUE;
    Snapshot snap;
    if (s.px.bits == t.surface.px.bits) {
        takeSnapshot(s, snap);
        // The surface now points into snap.bytes, so `snap` has to stay in scope until the drawing
        // ends.
        s = snap.surface;
    }
    // The source's alpha is used just for 32-bit pixels; in other depths the flag is ignored and
    // the source counts as opaque.
    bool perPixel = (bf.AlphaFormat & AC_SRC_ALPHA) && s.px.bitCount == 32;
    uint32_t sca = bf.SourceConstantAlpha;
    bool argbDest = t.surface.px.bitCount == 32;
    RECT dr { b.x + t.origin.x, b.y + t.origin.y, b.x + t.origin.x + b.w, b.y + t.origin.y + b.h };
    RECT vis = visiblePart(t, dr);
    // Nearest-pixel maps for the visible part. The source rectangle was checked against the
    // surface above, so the loops below index source rows without further tests.
    AxisMap cols = mapAxis(b.w, vis.left - dr.left, vis.right - vis.left, b.sx, b.sw, false, false);
    AxisMap rows = mapAxis(b.h, vis.top - dr.top, vis.bottom - vis.top, b.sy, b.sh, false, false);
    // A source row's pixels for the columns of r: the row itself, or for a
    // scaled source its nearest pixels gathered into `gathered`.
    const bool scaled = b.sw != b.w || b.sh != b.h;
    std::vector<uint32_t> gathered;
    auto sourceRow = [&](const uint32_t* srow, const RECT& r) {
        const int n = r.right - r.left;
        if (!scaled)
            return srow + cols.startAt(r.left - dr.left);
        // The buffer is reused, so a returned pointer is good until the next call. An unscaled
        // source avoids the copy and returns a pointer into the surface itself.
        gathered.resize(n);
        for (int i = 0; i < n; ++i)
            gathered[i] = srow[cols.startAt(r.left - dr.left + i)];
        return static_cast<const uint32_t*>(gathered.data());
    };
    auto mix = [](uint32_t s, uint32_t d, uint32_t sa, uint32_t inv) {
        // s * sa / 255 + d * inv / 255, rounded
        uint32_t v = s * sa + d * inv + 127;
        // The limit matters for sources whose colour exceeds their alpha, where the two products
        // together can pass 255 * 255.
        return std::min<uint32_t>(255, (v + (v >> 8) + 1) >> 8);
    };
    // Asks for the exact channel order, because the row functions take channels by bit position.
    // Other 32-bit layouts go to the decoding loop at the end.
    auto argb = [](const Surface& x) {
        return x.px.bitCount == 32 && x.masks[0] == 0xFF0000 && x.masks[1] == 0xFF00 && x.masks[2] == 0xFF;
    };
    if (argb(s) && (argb(t.surface) || t.surface.px.bitCount == 24) && sca == 255) {
        // The common cases, whole rows at a time: a premultiplied source, or
        // an opaque one (D = S with alpha 255), onto 32-bit or 24-bit pixels.
        // A scaled source is first gathered into a row of nearest pixels.
        std::vector<uint32_t> dest24;
        for (const RECT& c : t.clip) {
            RECT r { std::max(c.left, dr.left), std::max(c.top, dr.top), std::min(c.right, dr.right),
                     std::min(c.bottom, dr.bottom) };
            int n = r.right - r.left;
            if (n <= 0)
                continue;
            for (int yy = r.top; yy < r.bottom; ++yy) {
                const uint32_t* srow = reinterpret_cast<const uint32_t*>(s.px.row(rows.startAt(yy - dr.top)));
                const uint32_t* sp = sourceRow(srow, r);
                BYTE* drow = t.surface.px.row(yy);
                if (t.surface.px.bitCount == 32) {
                    uint32_t* dp = reinterpret_cast<uint32_t*>(drow) + r.left;
                    if (perPixel)
                        blendPremultipliedRow(sp, dp, n);
                    else
                        for (int i = 0; i < n; ++i)
                            dp[i] = sp[i] | 0xFF000000;
                    continue;
                }
                // 24-bit rows are widened to 32 bits, blended by the same routine and packed
                // again, so both depths round alike. An opaque source needs no reading of the
                // destination.
                dest24.resize(n);
                if (perPixel) {
                    read24(drow + 3 * (size_t)r.left, n, dest24.data());
                    blendPremultipliedRow(sp, dest24.data(), n);
                    write24(drow + 3 * (size_t)r.left, n, dest24.data());
                } else {
                    write24(drow + 3 * (size_t)r.left, n, sp);
                }
            }
        }
        return TRUE;
    }
    if (argb(s) && argb(t.surface)) {
        // Both sides 0xAARRGGBB: the same formula on the bytes directly; a
        // source without its own alpha (a dimming layer, a faded picture)
        // whole rows at a time.
        for (const RECT& c : t.clip) {
            RECT r { std::max(c.left, dr.left), std::max(c.top, dr.top), std::min(c.right, dr.right),
                     std::min(c.bottom, dr.bottom) };
            for (int yy = r.top; yy < r.bottom; ++yy) {
                const uint32_t* srow = reinterpret_cast<const uint32_t*>(s.px.row(rows.startAt(yy - dr.top)));
                uint32_t* drow = reinterpret_cast<uint32_t*>(t.surface.px.row(yy));
                // An empty piece must not reach sourceRow, where a negative width would become a
                // huge buffer size.
                if (!perPixel && r.right > r.left) {
                    blendConstantRow(sourceRow(srow, r), drow + r.left, r.right - r.left, sca);
                    continue;
                }
                for (int xx = r.left; xx < r.right; ++xx) {
                    uint32_t sv = srow[cols.startAt(xx - dr.left)], dv = drow[xx];
                    if (perPixel && sv == 0)
                        continue; // fully transparent: the destination stays
                    if (perPixel && sca == 255) {
                        // The common case, two channels at a time:
                        // D = S + D * (255 - Sa) / 255, saturated.
                        uint32_t inv = 255 - (sv >> 24);
                        uint32_t rb = (dv & 0x00FF00FF) * inv + 0x00800080;
                        rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
                        uint32_t ag = ((dv >> 8) & 0x00FF00FF) * inv + 0x00800080;
                        ag = ((ag + ((ag >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
                        rb += sv & 0x00FF00FF;
                        ag += (sv >> 8) & 0x00FF00FF;
                        rb = (rb | (0x01000100 - ((rb >> 8) & 0x00010001))) & 0x00FF00FF;
                        ag = (ag | (0x01000100 - ((ag >> 8) & 0x00010001))) & 0x00FF00FF;
                        drow[xx] = rb | (ag << 8);
                        continue;
                    }
                    // A source without its own alpha counts as opaque, which makes the
                    // destination's weight 255 - sca. With alpha 128 and sca 128 the effective
                    // alpha is (16384 + 127) / 255 = 64, leaving 191 for the destination.
                    uint32_t sA = perPixel ? sv >> 24 : 255;
                    uint32_t inv = perPixel ? 255 - (sA * sca + 127) / 255 : 255 - sca;
                    // Puts the chosen alpha into the pixel, so the loop can treat it as a fourth
                    // channel.
                    sv = (sv & 0xFFFFFF) | (sA << 24);
                    uint32_t out = 0;
                    for (int k = 0; k < 32; k += 8)
                        out |= mix((sv >> k) & 0xFF, (dv >> k) & 0xFF, sca, inv) << k;
                    drow[xx] = out;
                }
            }
        }
        return TRUE;
    }
    for (const RECT& c : t.clip) {
        RECT r { std::max(c.left, dr.left), std::max(c.top, dr.top), std::min(c.right, dr.right),
                 std::min(c.bottom, dr.bottom) };
        for (int yy = r.top; yy < r.bottom; ++yy)
            for (int xx = r.left; xx < r.right; ++xx) {
                int sx = cols.startAt(xx - dr.left), sy = rows.startAt(yy - dr.top);
                uint32_t sv = readPixel(s, sx, sy);
                COLORREF sc = decode(s, sv);
                uint32_t sr = GetRValue(sc), sg = GetGValue(sc), sb = GetBValue(sc), sA = 255;
                if (perPixel)
                    sA = sv >> 24;
                uint32_t dv = readPixel(t.surface, xx, yy);
                COLORREF dcol = decode(t.surface, dv);
                // Destinations without 32 bits have no alpha to mix; the 0 used here never reaches
                // the surface, as a2 is stored for 32-bit pixels alone.
                uint32_t dA = argbDest ? dv >> 24 : 0;
                uint32_t r2, g2, b2, a2;
                if (perPixel) {
                    // Premultiplied source: D = S * sca + D * (1 - Sa * sca).
                    uint32_t effA = (sA * sca + 127) / 255;
                    uint32_t inv = 255 - effA;
                    r2 = mix(sr, GetRValue(dcol), sca, inv);
                    g2 = mix(sg, GetGValue(dcol), sca, inv);
                    b2 = mix(sb, GetBValue(dcol), sca, inv);
                    a2 = mix(sA, dA, sca, inv);
                } else {
                    uint32_t inv = 255 - sca;
                    r2 = mix(sr, GetRValue(dcol), sca, inv);
                    g2 = mix(sg, GetGValue(dcol), sca, inv);
                    b2 = mix(sb, GetBValue(dcol), sca, inv);
                    a2 = mix(sA, dA, sca, inv);
                }
                uint32_t out = encode(t.surface, RGB(r2, g2, b2));
                // The colour is encoded first and the mixed alpha then replaces its top byte.
                if (argbDest)
                    out = (out & 0xFFFFFF) | (a2 << 24);
                writePixel(t.surface, xx, yy, out);
            }
    }
    return TRUE;
}

// Copies nearest source pixels, leaving out those whose colour equals the key. The source is
// sampled and not averaged, so key pixels don't bleed into their neighbours.
BOOL TransparentBlt(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, UINT key)
{
    DC* dc = lookupDC(dest);
    Target t;
    Surface s;
    POINT origin;
    DC* sdc = nullptr;
    if (!dc || !makeTarget(dc, t) || !sourceOf(src, s, origin, sdc))
        return FALSE;
    if (w < 0 || h < 0 || ws < 0 || hs < 0)
        return FALSE;
    Blit b;
    prepare(dc, x, y, w, h, b);
    prepareSource(sdc, origin, xs, ys, ws, hs, b);
    if (b.w <= 0 || b.h <= 0 || b.sw <= 0 || b.sh <= 0)
        return TRUE;
    Snapshot snap;
    if (s.px.bits == t.surface.px.bits) {
        takeSnapshot(s, snap);
        s = snap.surface;
    }
    // A monochrome source is coloured with the destination DC's text and background colours.
    Converter conv(s, t.surface, dc->s.textColor, dc->s.bkColor, sdc->s.bkColor, false);
    RECT dr { b.x + t.origin.x, b.y + t.origin.y, b.x + t.origin.x + b.w, b.y + t.origin.y + b.h };
    RECT vis = visiblePart(t, dr);
    AxisMap cols = mapAxis(b.w, vis.left - dr.left, vis.right - vis.left, b.sx, b.sw, false, false);
    AxisMap rows = mapAxis(b.h, vis.top - dr.top, vis.bottom - vis.top, b.sy, b.sh, false, false);
    // The key's top byte is removed, since the colours it is compared with are plain RGB values.
    COLORREF keyColor = key & 0xFFFFFF;
    bool monoSource = isMonochrome(s);
    for (const RECT& c : t.clip) {
        RECT r { std::max(c.left, dr.left), std::max(c.top, dr.top), std::min(c.right, dr.right),
                 std::min(c.bottom, dr.bottom) };
        for (int yy = r.top; yy < r.bottom; ++yy)
            for (int xx = r.left; xx < r.right; ++xx) {
                int sx = cols.startAt(xx - dr.left), sy = rows.startAt(yy - dr.top);
                // A source rectangle may reach beyond the surface here, unlike in AlphaBlend; such
                // pixels are skipped.
                if (sx < 0 || sy < 0 || sx >= s.px.width || sy >= s.px.height)
                    continue;
                uint32_t v = readPixel(s, sx, sy);
                // For a monochrome source the key is compared with the colour that the bit will be
                // drawn in, not with the bitmap's palette.
                COLORREF col = monoSource ? (v ? dc->s.bkColor : dc->s.textColor) : decode(s, v);
                if (col == keyColor)
                    continue;
                writePixel(t.surface, xx, yy, conv(v));
            }
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Gradients. One interpolation rule: a channel at step i of n steps is
// c0 + (c1 - c0) * i / (n - 1), on the 16-bit vertex values, rounded to the
// nearest and then reduced to 8 bits; so the first and last pixels carry the
// vertex colours exactly.

namespace {

uint32_t lerp16(COLOR16 a, COLOR16 b, int i, int n)
{
    // A single step has no distance to interpolate over; it takes the first colour and avoids
    // dividing by zero.
    if (n <= 1)
        return a >> 8;
    // Everything is doubled so that adding n - 1 amounts to half the divisor and rounds. From 0 to
    // 0xFF00 in 5 steps, step 1 is (130560 + 4) / 8 = 16320, which is 63 after the shift.
    int64_t v = (int64_t)a * 2 * (n - 1) + ((int64_t)b - a) * 2 * i + (n - 1);
    v /= 2 * (n - 1);
    return (uint32_t)(std::clamp<int64_t>(v, 0, 0xFFFF) >> 8);
}

void gradientRect(Target& t, DC* dc, const TRIVERTEX& a, const TRIVERTEX& b, bool vertical)
{
    POINT p = toDevice(dc, a.x, a.y), q = toDevice(dc, b.x, b.y);
    const TRIVERTEX* first = &a;
    const TRIVERTEX* last = &b;
    // The colours follow the vertices: the one with the smaller coordinate
    // along the gradient starts it.
    if ((vertical ? q.y < p.y : q.x < p.x))
        std::swap(first, last);
    RECT r { std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y) };
    // The number of steps is the full length of the rectangle, not its visible part, so a partial
    // repaint gives the same colours as a complete one.
    int n = vertical ? r.bottom - r.top : r.right - r.left;
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    // Only the steps inside the clip are painted.
    RECT c = clipBounds(t);
    // Turns the clip bounds into step numbers. If the rectangle lies outside them, `from` is not
    // below `to` and the loop doesn't run.
    int from = std::max(0, (int)((vertical ? c.top - r.top : c.left - r.left))),
        to = std::min(n, (int)((vertical ? c.bottom - r.top : c.right - r.left)));
    for (int i = from; i < to; ++i) {
        Paint paint = solidPaint(t,
                                 RGB(lerp16(first->Red, last->Red, i, n), lerp16(first->Green, last->Green, i, n),
                                     lerp16(first->Blue, last->Blue, i, n)));
        uint32_t alpha = lerp16(first->Alpha, last->Alpha, i, n);
        // On 32-bit surfaces the interpolated alpha goes into the top byte of the pixel; other
        // depths ignore it.
        if (t.surface.px.bitCount == 32)
            paint.value = (paint.value & 0xFFFFFF) | (alpha << 24);
        // Each step paints a strip one pixel thick across the whole rectangle, and fillRect takes
        // care of the exact clip.
        RECT part = vertical ? RECT { r.left, r.top + i, r.right, r.top + i + 1 }
                             : RECT { r.left + i, r.top, r.left + i + 1, r.bottom };
        fillRect(t, part, paint, 0xF0);
    }
}

void gradientTriangle(Target& t, DC* dc, const TRIVERTEX& a, const TRIVERTEX& b, const TRIVERTEX& c)
{
    POINT p[3] = { toDevice(dc, a.x, a.y), toDevice(dc, b.x, b.y), toDevice(dc, c.x, c.y) };
    const TRIVERTEX* v[3] = { &a, &b, &c };
    // Twice the signed area of the triangle in device pixels; (0,0), (10,0), (0,10) gives 100. Its
    // sign depends on the order of the vertices, and dividing by it cancels that, so both orders
    // work. Zero means that the points lie on a line and there is nothing to fill.
    double det = (double)(p[1].y - p[2].y) * (p[0].x - p[2].x) + (double)(p[2].x - p[1].x) * (p[0].y - p[2].y);
    if (det == 0)
        return;
    std::vector<Span> spans;
    RECT limit = clipBounds(t);
    // The spans are limited to the clip bounds, which keeps a huge triangle from producing work
    // that can't be seen.
    polygonSpans({ { p[0], p[1], p[2] } }, ALTERNATE, spans, &limit);
    for (const Span& s : spans)
        for (int x = std::max(s.x0, (int)limit.left); x < std::min(s.x1, (int)limit.right); ++x) {
            double px = x + 0.5, py = s.y + 0.5;
            // Barycentric weights of the pixel centre.
            double l0 = ((p[1].y - p[2].y) * (px - p[2].x) + (p[2].x - p[1].x) * (py - p[2].y)) / det;
            double l1 = ((p[2].y - p[0].y) * (px - p[2].x) + (p[0].x - p[2].x) * (py - p[2].y)) / det;
            // The third weight is the remainder, so the three add up to one.
            double w[3] = { l0, l1, 1 - l0 - l1 };
            auto ch = [&](COLOR16 TRIVERTEX::*m) {
                double sum = w[0] * (v[0]->*m) + w[1] * (v[1]->*m) + w[2] * (v[2]->*m);
                // At the edges a pixel's centre can lie slightly outside the triangle, which makes
                // a weight negative; the clamp keeps the channel in its 16-bit range before it is
                // cut to 8.
                return (uint32_t)std::clamp((int)std::lround(sum), 0, 0xFFFF) >> 8;
            };
            Paint paint = solidPaint(t, RGB(ch(&TRIVERTEX::Red), ch(&TRIVERTEX::Green), ch(&TRIVERTEX::Blue)));
            fillSpan(t, s.y, x, x + 1, paint, 0xF0);
        }
}

} // namespace

BOOL GradientFill(HDC handle, PTRIVERTEX vertices, ULONG count, PVOID mesh, ULONG meshCount, ULONG mode)
{
    DC* dc = lookupDC(handle);
    Target t;
    if (!dc || !vertices || !mesh || !makeTarget(dc, t))
        return FALSE;
    if (mode == GRADIENT_FILL_RECT_H || mode == GRADIENT_FILL_RECT_V) {
        auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
        // All vertex numbers are checked before the first rectangle is painted, so a bad entry
        // fails the call without leaving half a picture.
        for (ULONG i = 0; i < meshCount; ++i)
            if (rects[i].UpperLeft >= count || rects[i].LowerRight >= count)
                return FALSE;
        for (ULONG i = 0; i < meshCount; ++i)
            gradientRect(t, dc, vertices[rects[i].UpperLeft], vertices[rects[i].LowerRight],
                         mode == GRADIENT_FILL_RECT_V);
        return TRUE;
    }
    if (mode == GRADIENT_FILL_TRIANGLE) {
        auto* tris = static_cast<const GRADIENT_TRIANGLE*>(mesh);
        // As with rectangles, the whole mesh is checked before any painting starts.
        for (ULONG i = 0; i < meshCount; ++i)
            if (tris[i].Vertex1 >= count || tris[i].Vertex2 >= count || tris[i].Vertex3 >= count)
                return FALSE;
        for (ULONG i = 0; i < meshCount; ++i)
            gradientTriangle(t, dc, vertices[tris[i].Vertex1], vertices[tris[i].Vertex2], vertices[tris[i].Vertex3]);
        return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------

COLORREF GetPixel(HDC handle, int x, int y)
{
    DC* dc = lookupDC(handle);
    Target t;
    if (!dc || !makeTarget(dc, t))
        return CLR_INVALID;
    POINT p = toDevice(dc, x, y);
    // The clip rectangles and readPixel use surface coordinates, so the target's origin is added
    // to the mapped point.
    p.x += t.origin.x;
    p.y += t.origin.y;
    if (noteScreenRead(dc, RECT { p.x, p.y, p.x + 1, p.y + 1 }) && !makeTarget(dc, t))
        return CLR_INVALID; // taken again: the hook may have replaced the screen's surface
    // A point outside every clip rectangle isn't read, even if it lies on the surface; the result
    // is then CLR_INVALID.
    for (const RECT& c : t.clip)
        if (p.x >= c.left && p.x < c.right && p.y >= c.top && p.y < c.bottom)
            return decode(t.surface, readPixel(t.surface, p.x, p.y));
    return CLR_INVALID;
}

// Returns the colour actually stored and not the one asked for: the value is encoded for the
// surface and decoded again. On formats with fewer colours the two can differ.
COLORREF SetPixel(HDC handle, int x, int y, COLORREF color)
{
    DC* dc = lookupDC(handle);
    Target t;
    if (!dc || !makeTarget(dc, t))
        return CLR_INVALID;
    POINT p = toDevice(dc, x, y);
    uint32_t v = encode(t.surface, color);
    for (const RECT& c : t.clip)
        if (p.x + t.origin.x >= c.left && p.x + t.origin.x < c.right && p.y + t.origin.y >= c.top
            && p.y + t.origin.y < c.bottom) {
            // The search ends at the first rectangle that holds the point, so the pixel is written
            // once.
            writePixel(t.surface, p.x + t.origin.x, p.y + t.origin.y, v);
            return decode(t.surface, v);
        }
    return CLR_INVALID;
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color)
{
    // Reports false for a point outside the clip as well as for an unusable DC, because SetPixel
    // returns CLR_INVALID for both.
    return SetPixel(dc, x, y, color) != CLR_INVALID;
}
