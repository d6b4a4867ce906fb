#include "recorder/capture/DibScalers.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

struct Frame {
    int width;
    int height;
    size_t stride;
};

bool Usable(const BITMAPINFOHEADER* h, Frame& frame)
{
    if (!h || h->biCompression != BI_RGB || h->biBitCount != 24 || h->biWidth <= 0 || h->biHeight == 0
        || h->biHeight == INT32_MIN)
        return false;
    frame.width = h->biWidth;
    frame.height = std::abs(h->biHeight);
    frame.stride = (static_cast<size_t>(frame.width) * 3 + 3) & ~static_cast<size_t>(3);
    return true;
}

// Where target position `j` falls in the source for the bilinear scaler:
// the source index (truncated, kept inside the source) and the fraction.
struct Tap {
    int index;
    float fraction;
};

std::vector<Tap> BilinearTaps(int sourceSize, int targetSize)
{
    std::vector<Tap> taps(static_cast<size_t>(targetSize));
    const float ratio = static_cast<float>(targetSize) / static_cast<float>(sourceSize);
    for (int j = 0; j < targetSize; ++j) {
        const float f = static_cast<float>(j) / ratio;
        int index = static_cast<int>(f);
        float fraction = f - static_cast<float>(index);
        if (index > sourceSize - 1) { // rounding at extreme ratios
            index = sourceSize - 1;
            fraction = 0.0f;
        }
        taps[static_cast<size_t>(j)] = { index, fraction };
    }
    return taps;
}

// The source span a target position covers in the area scaler: first and
// last source index and their weights (the ones between weigh 1).
struct Span {
    int first;
    int last;
    float firstWeight;
    float lastWeight;
};

std::vector<Span> AreaSpans(int sourceSize, int targetSize)
{
    std::vector<Span> spans(static_cast<size_t>(targetSize));
    const float ratio = static_cast<float>(targetSize) / static_cast<float>(sourceSize);
    for (int j = 0; j < targetSize; ++j) {
        const float start = static_cast<float>(j) / ratio;
        const float end = static_cast<float>(j + 1) / ratio;
        Span s;
        s.first = std::clamp(static_cast<int>(start), 0, sourceSize - 1);
        s.firstWeight = start < 0.0f ? 0.0f : 1.0f - (start - static_cast<float>(s.first));
        if (end >= static_cast<float>(sourceSize)) {
            s.last = sourceSize - 1;
            s.lastWeight = 1.0f;
        } else {
            s.last = static_cast<int>(end);
            s.lastWeight = end - static_cast<float>(s.last);
        }
        if (s.last <= s.first) {
            // A span inside one source pixel (the axis grows): that pixel
            // weighs what the span covers of it.
            s.last = s.first;
            s.firstWeight
                = std::min(end, static_cast<float>(s.first + 1)) - std::max(start, static_cast<float>(s.first));
            s.lastWeight = 0.0f;
        }
        spans[static_cast<size_t>(j)] = s;
    }
    return spans;
}

BYTE TruncateToByte(float v)
{
    if (!(v > 0.0f))
        return 0;
    return v >= 255.0f ? 255 : static_cast<BYTE>(v);
}

// The area scaler's steps. Each value goes through the same single-precision
// multiplies and adds, in the same order, whether four lanes at a time or
// one: the sums of one pixel's channels are independent, so the lanes only
// change how many are done at once.

void ToFloats(const BYTE* bytes, size_t count, float* out)
{
    size_t n = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; n + 16 <= count; n += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + n));
        const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
        _mm_storeu_ps(out + n, _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)));
        _mm_storeu_ps(out + n + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)));
        _mm_storeu_ps(out + n + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)));
        _mm_storeu_ps(out + n + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)));
    }
#endif
    for (; n < count; ++n)
        out[n] = bytes[n];
}

// For each target column, the covered source pixels of one row: the first
// and last weighted, those between added whole. `values` and `sums` hold one
// pad value past their pixels.
void SumColumns(const float* values, const std::vector<Span>& columns, float* sums)
{
    for (size_t j = 0; j < columns.size(); ++j) {
        const Span cs = columns[j];
        const float* p = values + static_cast<size_t>(cs.first) * 3;
#if defined(__SSE2__)
        __m128 sum = _mm_mul_ps(_mm_loadu_ps(p), _mm_set1_ps(cs.firstWeight));
        for (int x = cs.first + 1; x < cs.last; ++x) {
            p += 3;
            sum = _mm_add_ps(sum, _mm_loadu_ps(p));
        }
        if (cs.last != cs.first)
            sum = _mm_add_ps(
                sum, _mm_mul_ps(_mm_loadu_ps(values + static_cast<size_t>(cs.last) * 3), _mm_set1_ps(cs.lastWeight)));
        _mm_storeu_ps(sums + j * 3, sum);
#else
        float sum[3];
        for (int k = 0; k < 3; ++k)
            sum[k] = p[k] * cs.firstWeight;
        for (int x = cs.first + 1; x < cs.last; ++x) {
            p += 3;
            for (int k = 0; k < 3; ++k)
                sum[k] += p[k];
        }
        if (cs.last != cs.first) {
            const float* l = values + static_cast<size_t>(cs.last) * 3;
            for (int k = 0; k < 3; ++k)
                sum[k] += l[k] * cs.lastWeight;
        }
        for (int k = 0; k < 3; ++k)
            sums[j * 3 + k] = sum[k];
#endif
    }
}

void AddWeighted(const float* sums, float weight, float* totals, size_t count)
{
    size_t n = 0;
#if defined(__SSE2__)
    const __m128 w = _mm_set1_ps(weight);
    for (; n + 4 <= count; n += 4)
        _mm_storeu_ps(totals + n, _mm_add_ps(_mm_loadu_ps(totals + n), _mm_mul_ps(_mm_loadu_ps(sums + n), w)));
#endif
    for (; n < count; ++n)
        totals[n] += sums[n] * weight;
}

// fy * (fx * total), truncated into 0..255.
void StoreScaled(const float* totals, float fx, float fy, BYTE* out, size_t count)
{
    size_t n = 0;
#if defined(__SSE2__)
    const __m128 x = _mm_set1_ps(fx), y = _mm_set1_ps(fy), zero = _mm_setzero_ps(), top = _mm_set1_ps(255.0f);
    auto lane = [&](size_t at) {
        // max() answers zero for a NaN, as the plain form does.
        const __m128 v = _mm_mul_ps(y, _mm_mul_ps(x, _mm_loadu_ps(totals + at)));
        return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, zero), top));
    };
    for (; n + 16 <= count; n += 16) {
        const __m128i a = _mm_packs_epi32(lane(n), lane(n + 4)), b = _mm_packs_epi32(lane(n + 8), lane(n + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), _mm_packus_epi16(a, b));
    }
#endif
    for (; n < count; ++n)
        out[n] = TruncateToByte(fy * (fx * totals[n]));
}

} // namespace

int StretchDib24Bilinear(const BITMAPINFOHEADER* source, const BYTE* sourceBits, const BITMAPINFOHEADER* target,
                         BYTE* targetBits)
{
    Frame from, to;
    if (!sourceBits || !targetBits || !Usable(source, from) || !Usable(target, to))
        return 0;
    const std::vector<Tap> columns = BilinearTaps(from.width, to.width);
    const std::vector<Tap> rows = BilinearTaps(from.height, to.height);
    const int lastRow = from.height - 1;
    // Each target row blends two source rows first (truncated, as the
    // horizontal blend expects whole values), then blends along the row.
    // The last column is repeated once more, so that a tap on it blends
    // with itself and yields it unchanged.
    const size_t rowValues = static_cast<size_t>(from.width) * 3;
    std::vector<float> blended(rowValues + 3);
    for (int i = 0; i < to.height; ++i) {
        const Tap row = rows[static_cast<size_t>(i)];
        const BYTE* upper = sourceBits + static_cast<size_t>(row.index) * from.stride;
        const BYTE* lower = row.index != lastRow ? upper + from.stride : upper;
        const float ty = row.fraction;
        for (size_t n = 0; n < rowValues; ++n) {
            const float q = upper[n];
            blended[n] = static_cast<float>(static_cast<int>((lower[n] - q) * ty + q));
        }
        for (size_t k = 0; k < 3; ++k)
            blended[rowValues + k] = blended[rowValues - 3 + k];
        BYTE* out = targetBits + static_cast<size_t>(i) * to.stride;
        for (int j = 0; j < to.width; ++j) {
            const Tap column = columns[static_cast<size_t>(j)];
            const float* left = &blended[static_cast<size_t>(column.index) * 3];
            for (int k = 0; k < 3; ++k)
                out[k] = TruncateToByte((left[k + 3] - left[k]) * column.fraction + left[k]);
            out += 3;
        }
    }
    return 1;
}

int ShrinkDib24AreaAverage(const BITMAPINFOHEADER* source, const BYTE* sourceBits, const BITMAPINFOHEADER* target,
                           BYTE* targetBits)
{
    Frame from, to;
    if (!sourceBits || !targetBits || !Usable(source, from) || !Usable(target, to))
        return 0;
    const std::vector<Span> columns = AreaSpans(from.width, to.width);
    const std::vector<Span> rows = AreaSpans(from.height, to.height);
    const float fx = static_cast<float>(to.width) / static_cast<float>(from.width);
    const float fy = static_cast<float>(to.height) / static_cast<float>(from.height);
    // A target row is the weighted sum of the column sums of the source rows
    // it covers. A source row's column sums do not depend on the target row,
    // so a row shared by two target rows is summed once. One pad value after
    // each row lets a pixel's three channels move as four.
    const size_t sourceValues = static_cast<size_t>(from.width) * 3, targetValues = static_cast<size_t>(to.width) * 3;
    std::vector<float> values(sourceValues + 1, 0.0f), sums(targetValues + 1, 0.0f), totals(targetValues);
    int summedRow = -1;
    for (int i = 0; i < to.height; ++i) {
        const Span rs = rows[static_cast<size_t>(i)];
        std::fill(totals.begin(), totals.end(), 0.0f);
        for (int y = rs.first; y <= rs.last; ++y) {
            const float rowWeight = y == rs.last && rs.last != rs.first ? rs.lastWeight
                : y == rs.first                                         ? rs.firstWeight
                                                                        : 1.0f;
            if (rowWeight == 0.0f)
                continue;
            if (y != summedRow) {
                ToFloats(sourceBits + static_cast<size_t>(y) * from.stride, sourceValues, values.data());
                SumColumns(values.data(), columns, sums.data());
                summedRow = y;
            }
            AddWeighted(sums.data(), rowWeight, totals.data(), targetValues);
        }
        StoreScaled(totals.data(), fx, fy, targetBits + static_cast<size_t>(i) * to.stride, targetValues);
    }
    return 1;
}
