// The row-at-a-time blends and halftone filter against the per-pixel rule
// they stand for, on random pictures whose widths leave partial vector
// steps.
#include "testing/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace {

// The general blending rule per channel: S * sca / 255 + D * inv / 255.
uint32_t mixChannel(uint32_t s, uint32_t d, uint32_t inv)
{
    // The 127 makes the division round to nearest, and the shift form divides by 255 without a
    // divide. With s 200, d 100 and inv 55, v is 56627, and 56849 >> 8 gives 222 for an exact
    // 221.57. The min matters because random colours can exceed their own alpha, so the sum can
    // pass 255.
    uint32_t v = s * 255 + d * inv + 127;
    return std::min<uint32_t>(255, (v + (v >> 8) + 1) >> 8);
}

void fillRandom(Canvas& c, std::mt19937& rng, int bytesPerPixel)
{
    // Rows are padded to a multiple of four bytes, and the padding is filled too. At 24 bits, a
    // width of 39 takes 117 bytes of pixels in a stride of 120.
    auto* p = reinterpret_cast<BYTE*>(c.bits);
    int stride = (c.width * bytesPerPixel + 3) & ~3;
    for (int i = 0; i < stride * c.height; ++i)
        p[i] = (BYTE)rng();
}

TEST(BlendRows, AlphaBlendRowsFollowThePerPixelRule)
{
    std::mt19937 rng(7);
    const int sw = 37, sh = 9;
    for (int bits : { 32, 24 })
        for (bool perPixel : { true, false })
            for (int dw : { 37, 23, 61 }) { // unscaled, shrunk, enlarged (nearest pixels)
                // The destination is two pixels wider than the blend, which starts at x 1, so a
                // column on each side shows any write beyond the target.
                Canvas s(sw, sh), d(dw + 2, sh, RGB(0, 0, 0), bits);
                fillRandom(s, rng, 4);
                fillRandom(d, rng, bits / 8);
                int stride = ((dw + 2) * bits / 8 + 3) & ~3;
                auto* db = reinterpret_cast<BYTE*>(d.bits);
                // AlphaBlend overwrites the destination in place, so the old pixels the rule needs
                // are saved first.
                std::vector<BYTE> before(db, db + stride * sh);
                BLENDFUNCTION bf { AC_SRC_OVER, 0, 255, (BYTE)(perPixel ? AC_SRC_ALPHA : 0) };
                ASSERT_TRUE(AlphaBlend(d.dc, 1, 0, dw, sh, s.dc, 0, 0, sw, sh, bf));
                for (int y = 0; y < sh; ++y)
                    for (int x = 0; x < dw + 2; ++x) {
                        int bpp = bits / 8;
                        const BYTE* got = db + y * stride + x * bpp;
                        const BYTE* old = before.data() + y * stride + x * bpp;
                        if (x == 0 || x == dw + 1) {
                            ASSERT_TRUE(std::equal(got, got + bpp, old)) << "outside the target at " << x;
                            continue;
                        }
                        // The centre of target pixel k is mapped into the source and rounded down,
                        // in whole numbers. Shrinking 37 to 23, k 1 gives 111 / 46, source pixel
                        // 2, and the last, k 22, gives 1665 / 46, pixel 36, still inside the row.
                        int k = x - 1, sx = (int)(((2 * (int64_t)k + 1) * sw) / (2 * (int64_t)dw));
                        uint32_t sv = s.bits[y * sw + sx];
                        // Without per-pixel alpha the source counts as opaque, so inv is 0 and the
                        // expected result is a plain copy.
                        uint32_t sa = perPixel ? sv >> 24 : 255, inv = 255 - sa;
                        for (int ch = 0; ch < bpp; ++ch) {
                            // The fourth channel takes sa rather than the stored byte, so an
                            // opaque blend must write 255 there whatever the source held. 24-bit
                            // targets never reach it.
                            uint32_t sc = ch == 3 ? sa : (sv >> (8 * ch)) & 0xFF;
                            ASSERT_EQ(got[ch], mixChannel(sc, old[ch], inv))
                                << bits << "-bit " << perPixel << " width " << dw << " at " << x << "," << y
                                << " channel " << ch;
                        }
                    }
            }
}

// A source without its own alpha under a constant below 255 (the dimming
// layer over a preview, a fading picture): every channel, alpha included as
// 255, mixed by the constant, for shrunk, enlarged and unscaled sources.
TEST(BlendRows, ConstantAlphaRowsFollowThePerPixelRule)
{
    std::mt19937 rng(11);
    const int sw = 37, sh = 5;
    for (int constant : { 0, 1, 77, 128, 254 })
        for (int dw : { 37, 23, 61 }) {
            Canvas s(sw, sh), d(dw + 2, sh, RGB(0, 0, 0), 32);
            fillRandom(s, rng, 4);
            fillRandom(d, rng, 4);
            std::vector<uint32_t> before(d.bits, d.bits + (dw + 2) * sh);
            BLENDFUNCTION bf { AC_SRC_OVER, 0, (BYTE)constant, 0 };
            ASSERT_TRUE(AlphaBlend(d.dc, 1, 0, dw, sh, s.dc, 0, 0, sw, sh, bf));
            for (int y = 0; y < sh; ++y)
                for (int x = 0; x < dw + 2; ++x) {
                    uint32_t old = before[y * (dw + 2) + x], got = d.bits[y * (dw + 2) + x];
                    if (x == 0 || x == dw + 1) {
                        ASSERT_EQ(got, old) << "outside the target at " << x;
                        continue;
                    }
                    int k = x - 1, sx = (int)(((2 * (int64_t)k + 1) * sw) / (2 * (int64_t)dw));
                    // The source's random top byte must not count, so alpha is forced to 255
                    // before it is mixed like the other channels.
                    uint32_t sv = s.bits[y * sw + sx] | 0xFF000000u;
                    for (int ch = 0; ch < 4; ++ch) {
                        // The two weights add up to 255, so v is at most 65152 and the result
                        // cannot pass 255. For constant 77, source 200 and old 100, v is 33327 and
                        // the result 130. Constant 0 must return the old pixel unchanged.
                        uint32_t v = ((sv >> (8 * ch)) & 0xFF) * constant
                            + ((old >> (8 * ch)) & 0xFF) * (255 - constant) + 127;
                        uint32_t want = std::min<uint32_t>(255, (v + (v >> 8) + 1) >> 8);
                        ASSERT_EQ((got >> (8 * ch)) & 0xFF, want) << "constant " << constant << " width " << dw
                                                                  << " at " << x << "," << y << " channel " << ch;
                    }
                }
        }
}

// Halftone weights per axis: area coverage when shrinking, linear
// interpolation when enlarging.
std::vector<std::vector<std::pair<int, double>>> taps(int destCount, int srcOrigin, int srcCount)
{
    std::vector<std::vector<std::pair<int, double>>> out(destCount);
    double scale = (double)srcCount / destCount;
    for (int k = 0; k < destCount; ++k) {
        if (srcCount > destCount) {
            // Target pixel k covers source positions a to b, and each source pixel weighs by its
            // share of that span. Shrinking 53 to 20, the span is 2.65 wide, so k 0 takes pixels 0
            // and 1 at 0.377 each and pixel 2 at 0.245.
            double a = k * scale, b = (k + 1) * scale;
            for (int s = (int)std::floor(a); s < (int)std::ceil(b); ++s) {
                double cover = std::min<double>(b, s + 1) - std::max<double>(a, s);
                // Rounding in b can reach a hair into the next pixel; such slivers are dropped.
                if (cover > 1e-9)
                    out[k].push_back({ srcOrigin + s, cover / scale });
            }
        } else {
            // Pixel centres are lined up, which puts the first sample of an enlargement before
            // source pixel 0. For 41 to 90, k 0 gives -0.27, and both taps clamp to pixel 0, so
            // the edge colour repeats. The clamp is to the source rectangle, not to the picture.
            // Equal counts give f 0 and a single tap.
            double c = (k + 0.5) * scale - 0.5;
            int s0 = (int)std::floor(c);
            double f = c - s0;
            out[k].push_back({ srcOrigin + std::clamp(s0, 0, srcCount - 1), 1 - f });
            if (f > 1e-9)
                out[k].push_back({ srcOrigin + std::clamp(s0 + 1, 0, srcCount - 1), f });
        }
    }
    return out;
}

TEST(BlendRows, HalftoneRowsFollowThePerPixelRule)
{
    std::mt19937 rng(11);
    struct Case {
        int dw, dh, sx, sy, sw, sh;
    } cases[] = {
        { 20, 13, 0, 0, 53, 31 }, // shrink by uneven factors
        { 26, 15, 0, 0, 53, 31 }, // shrink by about two
        { 17, 9, -5, 4, 40, 30 }, // source partly outside the picture: weights renormalised
        { 90, 50, 3, 2, 41, 23 }, // enlarge
    };
    for (const Case& c : cases) {
        Canvas s(53, 31), d(c.dw, c.dh);
        fillRandom(s, rng, 4);
        SetStretchBltMode(d.dc, HALFTONE);
        ASSERT_TRUE(StretchBlt(d.dc, 0, 0, c.dw, c.dh, s.dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY));
        auto cols = taps(c.dw, c.sx, c.sw), rows = taps(c.dh, c.sy, c.sh);
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x) {
                double acc[4] = { 0, 0, 0, 0 }, total = 0;
                for (auto& [yy, wy] : rows[y]) {
                    // Taps outside the picture add neither colour nor weight, and dividing by
                    // total later makes up for them. In the third case target column 2 loses an
                    // eighth of its horizontal weight to source column -1.
                    if (yy < 0 || yy >= s.height)
                        continue;
                    for (auto& [xx, wx] : cols[x]) {
                        if (xx < 0 || xx >= s.width)
                            continue;
                        uint32_t v = s.bits[yy * s.width + xx];
                        double w = wx * wy;
                        total += w;
                        for (int ch = 0; ch < 4; ++ch)
                            acc[ch] += ((v >> (8 * ch)) & 0xFF) * w;
                    }
                }
                // No source pixel lies under this target pixel, as in the first two columns of the
                // third case, so there is no expected value to compare.
                if (total <= 0)
                    continue;
                uint32_t want = 0;
                // Adding 0.5 before the cast rounds to nearest, and the top byte is averaged like
                // the colours.
                for (int ch = 0; ch < 4; ++ch)
                    want |= (uint32_t)std::min(255.0, acc[ch] / total + 0.5) << (8 * ch);
                ASSERT_EQ(d.bits[y * c.dw + x], want) << c.dw << "x" << c.dh << " at " << x << "," << y;
            }
    }
}

} // namespace
