/*
 * Checks the two 24-bit scalers, StretchDib24Bilinear and ShrinkDib24AreaAverage, which share one
 * signature: header and bits of the source, header and bits of the target, 1 on success and 0 on
 * refusal. Each test builds its pictures as Frame24 objects, whose header and pixel buffer always
 * agree, runs a scaler and reads the target's bytes back. Small pictures are compared with values
 * worked out by hand, a sweep of sizes looks for unwritten pixels, and the area scaler is finally
 * held against a slow per-pixel reference that uses the same float arithmetic.
 */
#include "recorder/capture/DibScalers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

struct Frame24 {
    BITMAPINFOHEADER header {};
    std::vector<BYTE> bits;
    int stride;

    // The pixel buffer is exactly the picture's size, so that the address
    // sanitizer catches any read or write past it.
    Frame24(int w, int h, BYTE fill = 0)
    {
        // DIB rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets
        // (15 + 3) & ~3 = 16, a width of 1 gets 4.
        stride = (w * 3 + 3) & ~3;
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biWidth = w;
        header.biHeight = h;
        header.biPlanes = 1;
        header.biBitCount = 24;
        header.biCompression = BI_RGB;
        header.biSizeImage = static_cast<DWORD>(stride * h);
        bits.assign(static_cast<size_t>(stride * h), fill);
    }
    // Row y is counted in memory order. With the positive biHeight set above, row 0 is the bottom
    // line of the picture; the scalers get both buffers in that order, so the tests need no
    // flipping.
    BYTE* at(int x, int y) { return &bits[static_cast<size_t>(y * stride + x * 3)]; }
    void set(int x, int y, BYTE b, BYTE g, BYTE r)
    {
        BYTE* p = at(x, y);
        p[0] = b;
        p[1] = g;
        p[2] = r;
    }
};

using Scaler = int (*)(const BITMAPINFOHEADER*, const BYTE*, const BITMAPINFOHEADER*, BYTE*);

} // namespace

TEST(DibScalers, BilinearTwoByTwoToFourByFour)
{
    Frame24 src(2, 2);
    src.set(0, 0, 0, 0, 0);
    src.set(1, 0, 100, 0, 0);
    src.set(0, 1, 200, 0, 0);
    src.set(1, 1, 40, 0, 0);
    Frame24 dst(4, 4, 0xEE);
    ASSERT_EQ(StretchDib24Bilinear(&src.header, src.bits.data(), &dst.header, dst.bits.data()), 1);
    // Rows 0..1 come from source row 0 interpolated toward row 1; rows 2..3
    // lie on the last source row and repeat it; columns 2..3 repeat the last
    // source column likewise.
    const int expected[4][4] = {
        { 0, 50, 100, 100 },
        { 100, 85, 70, 70 },
        { 200, 120, 40, 40 },
        { 200, 120, 40, 40 },
    };
    // One target step is 2 / 4 = 0.5 source pixels. Target (1,0) lies halfway between 0 and 100,
    // giving 50; (1,1) lies halfway between 50 and 120, giving 85. Only the first byte of each
    // pixel, blue, is compared.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(*dst.at(x, y), expected[y][x]) << x << "," << y;
}

TEST(DibScalers, AreaHalvingUniformAndMixed)
{
    Frame24 src(8, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            src.set(x, y, 90, 180, 255);
    Frame24 dst(4, 3);
    ASSERT_EQ(ShrinkDib24AreaAverage(&src.header, src.bits.data(), &dst.header, dst.bits.data()), 1);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const BYTE* p = dst.at(x, y);
            // Each target pixel averages a 2x2 block of equal values. The float sum may fall just
            // short of 90 and is then cut to 89, hence the range of two. Red needs no upper check,
            // as a BYTE cannot exceed 255.
            EXPECT_GE(p[0], 89);
            EXPECT_LE(p[0], 90);
            EXPECT_GE(p[1], 179);
            EXPECT_LE(p[1], 180);
            EXPECT_GE(p[2], 254);
        }
    }
    // A 2x2 block average: (0 + 100 + 200 + 40) / 4 = 85, maybe one lower.
    Frame24 blocks(2, 2);
    blocks.set(1, 0, 100, 0, 0);
    blocks.set(0, 1, 200, 0, 0);
    blocks.set(1, 1, 40, 0, 0);
    Frame24 one(1, 1);
    ASSERT_EQ(ShrinkDib24AreaAverage(&blocks.header, blocks.bits.data(), &one.header, one.bits.data()), 1);
    EXPECT_GE(*one.at(0, 0), 84);
    EXPECT_LE(*one.at(0, 0), 85);
}

TEST(DibScalers, RefuseOtherFormatsWithoutWriting)
{
    Frame24 src(4, 4, 7), dst(2, 2, 0xEE);
    for (Scaler scale : { &StretchDib24Bilinear, &ShrinkDib24AreaAverage }) {
        // Each header spoils one field of an otherwise usable one, so a refusal can only come from
        // that field: the source's depth, the target's compression, the target's width.
        BITMAPINFOHEADER sixteen = src.header;
        sixteen.biBitCount = 16;
        BITMAPINFOHEADER compressed = dst.header;
        compressed.biCompression = BI_RLE8;
        BITMAPINFOHEADER empty = dst.header;
        empty.biWidth = 0;
        EXPECT_EQ(scale(&sixteen, src.bits.data(), &dst.header, dst.bits.data()), 0);
        EXPECT_EQ(scale(&src.header, src.bits.data(), &compressed, dst.bits.data()), 0);
        EXPECT_EQ(scale(&src.header, src.bits.data(), &empty, dst.bits.data()), 0);
        // The source is filled with 7 and the target with 0xEE, so scaled pixels written before
        // the refusal would show here.
        for (BYTE b : dst.bits)
            ASSERT_EQ(b, 0xEE);
    }
}

// Every pair of sizes, for both scalers: the whole target is written with
// values the uniform source holds (the area scaler may come out one lower),
// and nothing is read or written outside the two buffers.
TEST(DibScalers, EverySizePairFillsTheTarget)
{
    struct Size {
        int w, h;
    };
    // The list holds single-pixel axes and widths with and without row padding. Pairing it with
    // itself makes each scaler shrink, grow and do both at once on different axes.
    const Size sizes[] = { { 1, 1 }, { 1, 7 }, { 7, 1 }, { 3, 5 }, { 5, 3 }, { 16, 9 }, { 17, 17 }, { 33, 2 } };
    for (Scaler scale : { &StretchDib24Bilinear, &ShrinkDib24AreaAverage }) {
        for (Size s : sizes) {
            Frame24 src(s.w, s.h);
            for (int y = 0; y < s.h; ++y)
                for (int x = 0; x < s.w; ++x)
                    src.set(x, y, 10, 128, 250);
            for (Size t : sizes) {
                // 0xEE is 238, outside all three ranges accepted below, so a pixel the scaler
                // skipped fails the check.
                Frame24 dst(t.w, t.h, 0xEE);
                ASSERT_EQ(scale(&src.header, src.bits.data(), &dst.header, dst.bits.data()), 1);
                for (int y = 0; y < t.h; ++y) {
                    for (int x = 0; x < t.w; ++x) {
                        const BYTE* p = dst.at(x, y);
                        ASSERT_TRUE(p[0] >= 9 && p[0] <= 10 && p[1] >= 127 && p[1] <= 128 && p[2] >= 249 && p[2] <= 250)
                            << s.w << "x" << s.h << " -> " << t.w << "x" << t.h << " at " << x << "," << y << ": "
                            << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
                    }
                }
            }
        }
    }
}

TEST(DibScalers, GradientSurvivesMixedAxes)
{
    // A horizontal ramp scaled narrower but taller keeps its ends and stays
    // monotonic, with every row alike (up to the area scaler's truncation).
    Frame24 src(64, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 64; ++x)
            src.set(x, y, static_cast<BYTE>(x * 4), 0, 0);
    for (Scaler scale : { &StretchDib24Bilinear, &ShrinkDib24AreaAverage }) {
        Frame24 dst(16, 11);
        ASSERT_EQ(scale(&src.header, src.bits.data(), &dst.header, dst.bits.data()), 1);
        for (int y = 0; y < 11; ++y) {
            // Four source columns fall on one target column. The bilinear scaler samples columns 0
            // and 60 at the ends, giving 0 and 240; the area scaler averages 0, 4, 8, 12 to 6 and
            // 240 to 252 to 246. The limits 8 and 236 leave room for both.
            EXPECT_LE(*dst.at(0, y), 8);
            EXPECT_GE(*dst.at(15, y), 236);
            for (int x = 1; x < 16; ++x) {
                EXPECT_GE(*dst.at(x, y), *dst.at(x - 1, y));
                EXPECT_NEAR(*dst.at(x, y), *dst.at(x, 0), 1);
            }
        }
    }
}

namespace {

// The area scaler written plainly, one channel and one target pixel at a
// time: the reference the row-wise form must match byte for byte.
std::vector<BYTE> PlainAreaAverage(const Frame24& src, int tw, int th)
{
    // The source pixels one target pixel covers along one axis, first and last included. The two
    // ends count by their weights and those between count fully; when first equals last, only
    // firstWeight is used.
    struct Span {
        int first, last;
        float firstWeight, lastWeight;
    };
    auto spans = [](int sourceSize, int targetSize) {
        std::vector<Span> out;
        // Single precision and the order of the operations matter here: the result is cut to a
        // whole byte, so a tiny rounding difference can change it by one.
        const float ratio = static_cast<float>(targetSize) / static_cast<float>(sourceSize);
        for (int j = 0; j < targetSize; ++j) {
            // Shrinking 5 to 3 gives a ratio of 0.6, and target 1 covers 1.67 to 3.33: a third of
            // pixel 1, all of pixel 2 and a third of pixel 3.
            const float start = static_cast<float>(j) / ratio, end = static_cast<float>(j + 1) / ratio;
            Span s;
            s.first = std::clamp(static_cast<int>(start), 0, sourceSize - 1);
            s.firstWeight = start < 0.0f ? 0.0f : 1.0f - (start - static_cast<float>(s.first));
            // An end at the source's edge would give an index one past the last pixel, so the last
            // pixel is taken whole instead.
            if (end >= static_cast<float>(sourceSize)) {
                s.last = sourceSize - 1;
                s.lastWeight = 1.0f;
            } else {
                s.last = static_cast<int>(end);
                s.lastWeight = end - static_cast<float>(s.last);
            }
            // When growing, a target pixel can lie within one source pixel, and its weight is the
            // length of the overlap. From 1 to 3, target 1 covers 0.33 to 0.67 and weighs 0.33.
            // This replaces the weights set above, which assume two different ends.
            if (s.last <= s.first) {
                s.last = s.first;
                s.firstWeight
                    = std::min(end, static_cast<float>(s.first + 1)) - std::max(start, static_cast<float>(s.first));
                s.lastWeight = 0.0f;
            }
            out.push_back(s);
        }
        return out;
    };
    const int sw = src.header.biWidth, sh = src.header.biHeight;
    const std::vector<Span> columns = spans(sw, tw), rows = spans(sh, th);
    const float fx = static_cast<float>(tw) / static_cast<float>(sw),
                fy = static_cast<float>(th) / static_cast<float>(sh);
    const int stride = (tw * 3 + 3) & ~3;
    std::vector<BYTE> out(static_cast<size_t>(stride * th));
    for (int i = 0; i < th; ++i)
        for (int j = 0; j < tw; ++j)
            for (int k = 0; k < 3; ++k) {
                float total = 0.0f;
                const Span rs = rows[i], cs = columns[j];
                for (int y = rs.first; y <= rs.last; ++y) {
                    // The last row is tested first, but only if it differs from the first; a span
                    // of one row must use firstWeight, since its lastWeight is 0.
                    const float rw = y == rs.last && rs.last != rs.first ? rs.lastWeight
                        : y == rs.first                                  ? rs.firstWeight
                                                                         : 1.0f;
                    // A span that ends exactly on a pixel boundary has a last row of weight 0.
                    // Halving 8 to 4, target 0 covers 0 to 2 and names row 2, which adds nothing.
                    if (rw == 0.0f)
                        continue;
                    const BYTE* line = &src.bits[static_cast<size_t>(y * src.stride)];
                    float sum = line[cs.first * 3 + k] * cs.firstWeight;
                    for (int x = cs.first + 1; x < cs.last; ++x)
                        sum += line[x * 3 + k];
                    if (cs.last != cs.first)
                        sum += line[cs.last * 3 + k] * cs.lastWeight;
                    total += sum * rw;
                }
                // The two factors divide the sum by the source area covered: halving both axes
                // multiplies by 0.5 twice, so a sum of 340 becomes 85.
                const float v = fy * (fx * total);
                // Written as a negated comparison so that a NaN gives 0 too. The cast drops the
                // fraction, so 89.99 becomes 89.
                out[static_cast<size_t>(i * stride + j * 3 + k)] = !(v > 0.0f) ? 0
                    : v >= 255.0f                                              ? 255
                                                                               : static_cast<BYTE>(v);
            }
    return out;
}

} // namespace

// The area scaler sums whole rows at once and each shared source row once;
// every byte must still be what the plain per-pixel sums give, on shrinking,
// growing and mixed axes and on widths whose rows end in padding.
TEST(DibScalers, AreaAverageMatchesPlainSums)
{
    struct Case {
        int sw, sh, tw, th;
    };
    const Case cases[] = { { 1920, 1080, 1280, 720 }, { 1280, 720, 1920, 1080 }, { 97, 61, 40, 23 },
                           { 40, 23, 97, 61 },        { 33, 7, 5, 19 },          { 1, 1, 3, 2 },
                           { 17, 17, 1, 1 },          { 300, 5, 299, 5 },        { 7, 300, 7, 3 } };
    for (const Case& c : cases) {
        Frame24 src(c.sw, c.sh);
        // Bits 24 to 31 of the product become the byte, a scattered pattern that is the same on
        // every run. Row padding is filled as well, so a scaler that drew padding into its sums
        // would differ from the reference.
        for (size_t n = 0; n < src.bits.size(); ++n)
            src.bits[n] = static_cast<BYTE>((n * 2654435761u) >> 24);
        Frame24 dst(c.tw, c.th, 0xEE);
        ASSERT_EQ(ShrinkDib24AreaAverage(&src.header, src.bits.data(), &dst.header, dst.bits.data()), 1);
        const std::vector<BYTE> expected = PlainAreaAverage(src, c.tw, c.th);
        // Only the tw * 3 picture bytes of a row are compared. The padding is 0 in the reference
        // and starts as 0xEE in the target, so it need not agree.
        for (int y = 0; y < c.th; ++y)
            for (int x = 0; x < c.tw * 3; ++x)
                ASSERT_EQ(dst.bits[static_cast<size_t>(y * dst.stride + x)],
                          expected[static_cast<size_t>(y * dst.stride + x)])
                    << c.sw << "x" << c.sh << " -> " << c.tw << "x" << c.th << " at byte " << x << ", row " << y;
    }
}
