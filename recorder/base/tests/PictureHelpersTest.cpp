#include "recorder/base/PictureHelpers.h"

#include "recorder/base/tests/HeldPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A bottom-up DIB with its header, colour table and pixels, addressed by
// top-down picture line.
struct Dib {
    std::vector<BYTE> header; // BITMAPINFOHEADER and colour table
    std::vector<BYTE> bits;
    int width, height, bitCount, stride;

    Dib(int w, int h, int bpp, int colours = 0)
        : width(w)
        , height(h)
        , bitCount(bpp)
    {
        stride = ((bpp * w + 31) & ~31) / 8;
        header.resize(sizeof(BITMAPINFOHEADER) + (bpp == 8 ? 4 * (colours ? colours : 256) : 0));
        BITMAPINFOHEADER& bi = info();
        bi.biSize = sizeof(BITMAPINFOHEADER);
        bi.biWidth = w;
        bi.biHeight = h;
        bi.biPlanes = 1;
        bi.biBitCount = static_cast<WORD>(bpp);
        bi.biCompression = BI_RGB;
        bi.biSizeImage = static_cast<DWORD>(stride * h);
        bi.biClrUsed = static_cast<DWORD>(colours);
        bits.assign(static_cast<size_t>(stride * h), 0);
    }
    BITMAPINFOHEADER& info() { return *reinterpret_cast<BITMAPINFOHEADER*>(header.data()); }
    RGBQUAD* table() { return reinterpret_cast<RGBQUAD*>(header.data() + sizeof(BITMAPINFOHEADER)); }
    BYTE* at(int x, int line) { return &bits[static_cast<size_t>((height - 1 - line) * stride + x * bitCount / 8)]; }
    void set(int x, int line, COLORREF c)
    {
        BYTE* p = at(x, line);
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
    }
    void fill(COLORREF c)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                set(x, y, c);
    }
};

using Picture = HeldPicture;

RECT Changed(Dib& a, Dib& b, BOOL expected = TRUE)
{
    RECT r { -7, -7, -7, -7 };
    EXPECT_EQ(FindChangedRect(&a.info(), a.bits.data(), &b.info(), b.bits.data(), &r), expected);
    return r;
}

void ExpectRect(const RECT& r, LONG l, LONG t, LONG rt, LONG b)
{
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rt);
    EXPECT_EQ(r.bottom, b);
}

} // namespace

TEST(FindChangedRect, TwentyFourBitCases)
{
    Dib a(20, 12, 24), b(20, 12, 24);
    a.fill(RGB(10, 20, 30));
    b.fill(RGB(10, 20, 30));
    ExpectRect(Changed(a, b), 0, 0, 0, 0);

    a.set(5, 7, RGB(11, 20, 30));
    ExpectRect(Changed(a, b), 5, 7, 6, 8);

    // Two changes far apart span the rectangle between them.
    a.set(18, 1, RGB(0, 0, 0));
    ExpectRect(Changed(a, b), 5, 1, 19, 8);
    a.set(0, 11, RGB(0, 0, 0));
    a.set(19, 0, RGB(0, 0, 0));
    ExpectRect(Changed(a, b), 0, 0, 20, 12);

    // Padding bytes (20 * 3 = 60 is padded to 60: use an odd width) are ignored.
    Dib c(5, 3, 24), d(5, 3, 24);
    c.bits[15] = 1; // padding byte of the bottom row
    ExpectRect(Changed(c, d), 0, 0, 0, 0);

    Dib wider(21, 12, 24);
    RECT untouched = Changed(a, wider, FALSE);
    EXPECT_EQ(untouched.left, -7);
    Dib deeper(20, 12, 8);
    Changed(a, deeper, FALSE);
    b.info().biCompression = BI_RLE8;
    Changed(a, b, FALSE);
}

TEST(FindChangedRect, EightBitComparesColours)
{
    Dib a(8, 4, 8, 4), b(8, 4, 8, 4);
    for (Dib* d : { &a, &b }) {
        d->table()[0] = { 0, 0, 0, 0 };
        d->table()[1] = { 9, 9, 9, 0 };
        d->table()[2] = { 9, 9, 9, 0 }; // the same colour as index 1
        d->table()[3] = { 1, 2, 3, 0 };
    }
    *a.at(3, 2) = 1;
    *b.at(3, 2) = 2;
    ExpectRect(Changed(a, b), 0, 0, 0, 0);
    *a.at(6, 1) = 3;
    ExpectRect(Changed(a, b), 6, 1, 7, 2);

    b.table()[3] = { 1, 2, 4, 0 };
    ExpectRect(Changed(a, b), 0, 0, 8, 4);
    b.table()[3] = a.table()[3];
    b.info().biClrUsed = 0;
    ExpectRect(Changed(a, b), 0, 0, 8, 4);
}

TEST(CropBitmapWithAlpha, AlphaScalingTable)
{
    struct Case {
        BYTE alpha, value, expected;
    } cases[] = {
        { 255, 255, 255 }, { 255, 4, 4 }, { 255, 0, 0 }, { 51, 255, 51 },  { 51, 4, 0 },
        { 128, 255, 127 }, { 0, 255, 0 }, { 1, 255, 0 }, { 200, 100, 78 },
    };
    for (const Case& c : cases) {
        Dib src(1, 1, 24);
        src.set(0, 0, RGB(c.value, 0, 255));
        Picture out;
        ASSERT_TRUE(CropBitmapWithAlpha(&src.info(), src.bits.data(), { 0, 0, 1, 1 }, &out.header, &out.bits, nullptr,
                                        c.alpha));
        EXPECT_EQ(out.argb(0, 0)[0], c.alpha);
        EXPECT_EQ(out.argb(0, 0)[1], c.expected) << int(c.alpha) << " " << int(c.value);
        EXPECT_EQ(out.argb(0, 0)[2], 0);
        EXPECT_EQ(out.argb(0, 0)[3], ScaleByAlpha(255, c.alpha));
    }
}

TEST(CropBitmapWithAlpha, TwentyFourBitCutOut)
{
    Dib src(4, 3, 24);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            src.set(x, y, RGB(x * 10 + 1, y * 10 + 2, 200));
    const COLORREF key = RGB(21, 12, 200); // the pixel at (2, 1)

    // One pixel beyond every edge: a transparent frame around the picture.
    Picture out;
    ASSERT_TRUE(CropBitmapWithAlpha(&src.info(), src.bits.data(), { -1, -1, 5, 4 }, &out.header, &out.bits, &key, 128));
    EXPECT_EQ(out.header->biWidth, 6);
    EXPECT_EQ(out.header->biHeight, 5);
    EXPECT_EQ(out.header->biBitCount, 32);
    EXPECT_EQ(out.header->biSizeImage, 6u * 5u * 4u);
    EXPECT_EQ(out.header->biClrUsed, 0u);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            const BYTE* p = out.argb(x, y);
            const bool frame = x == 0 || y == 0 || x == 5 || y == 4;
            if (frame || (x == 3 && y == 2)) {
                EXPECT_EQ(p[0] | p[1] | p[2] | p[3], 0) << x << "," << y;
                continue;
            }
            EXPECT_EQ(p[0], 128);
            EXPECT_EQ(p[1], ScaleByAlpha(static_cast<BYTE>((x - 1) * 10 + 1), 128));
            EXPECT_EQ(p[2], ScaleByAlpha(static_cast<BYTE>((y - 1) * 10 + 2), 128));
            EXPECT_EQ(p[3], ScaleByAlpha(200, 128));
        }
    }

    // Rectangles that are empty, inverted or miss the picture are refused.
    const RECT bad[] = { { 2, 0, 2, 3 },  { 3, 0, 1, 3 }, { 0, 3, 4, 1 }, { 4, 0, 9, 3 },
                         { -5, 0, 0, 3 }, { 0, 3, 4, 7 }, { 0, -4, 4, 0 } };
    for (const RECT& r : bad) {
        BYTE sentinel = 0;
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(&sentinel);
        BYTE* bits = &sentinel;
        EXPECT_FALSE(CropBitmapWithAlpha(&src.info(), src.bits.data(), r, &header, &bits, nullptr, 255));
        EXPECT_EQ(header, nullptr);
        EXPECT_EQ(bits, nullptr);
    }
    Dib sixteen(4, 3, 24);
    sixteen.info().biBitCount = 16;
    Picture none;
    EXPECT_FALSE(CropBitmapWithAlpha(&sixteen.info(), sixteen.bits.data(), { 0, 0, 1, 1 }, &none.header, &none.bits,
                                     nullptr, 255));
}

TEST(CropBitmapWithAlpha, EightBitPaletteCrop)
{
    Dib src(3, 2, 8, 4);
    src.table()[0] = { 200, 100, 50, 0 };
    src.table()[1] = { 0, 0, 0, 0 };
    src.table()[2] = { 254, 1, 254, 0 };  // the key colour RGB(254, 1, 254)
    src.table()[3] = { 200, 100, 50, 7 }; // same colour as 0 apart from the reserved byte
    const BYTE lines[2][3] = { { 2, 0, 3 }, { 1, 2, 0 } };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            *src.at(x, y) = lines[y][x];
    const COLORREF key = RGB(254, 1, 254);

    Picture out;
    ASSERT_TRUE(CropBitmapWithAlpha(&src.info(), src.bits.data(), { 0, 0, 4, 2 }, &out.header, &out.bits, &key, 51));
    EXPECT_EQ(out.header->biBitCount, 8);
    EXPECT_EQ(out.header->biWidth, 4);
    const int stride = 4;
    EXPECT_EQ(out.header->biSizeImage, static_cast<DWORD>(stride * 2));
    // Entries in order of first appearance: key colour, colour 0 (index 3
    // merges with it), black; then the all-zero entry as transparent index.
    ASSERT_EQ(out.header->biClrUsed, 4u);
    EXPECT_EQ(out.header->biClrImportant, 4u);
    const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(out.header + 1);
    auto entry = [&](int i) {
        return std::vector<int> { table[i].rgbBlue, table[i].rgbGreen, table[i].rgbRed, table[i].rgbReserved };
    };
    EXPECT_EQ(entry(0), (std::vector<int> { 50, 0, 50, 51 }));
    EXPECT_EQ(entry(1), (std::vector<int> { 40, 20, 10, 51 }));
    EXPECT_EQ(entry(2), (std::vector<int> { 0, 0, 0, 51 }));
    EXPECT_EQ(entry(3), (std::vector<int> { 0, 0, 0, 0 }));
    // Key pixels and the column outside the picture take the transparent index.
    const BYTE expected[2][4] = { { 3, 1, 1, 3 }, { 2, 3, 1, 3 } };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(out.bits[y * stride + x], expected[y][x]) << x << "," << y;

    // An index beyond the colour table is bad input.
    *src.at(1, 1) = 9;
    Picture none;
    EXPECT_FALSE(
        CropBitmapWithAlpha(&src.info(), src.bits.data(), { 0, 0, 3, 2 }, &none.header, &none.bits, nullptr, 255));
    EXPECT_EQ(none.bits, nullptr);
}

TEST(CropBitmapWithAlpha, FullPaletteHasNoTransparentIndex)
{
    // 256 distinct colours in use: outside pixels repeat their nearest
    // picture pixel instead.
    Dib src(16, 16, 8);
    for (int i = 0; i < 256; ++i) {
        src.table()[i] = { static_cast<BYTE>(i), 1, 1, 0 };
        *src.at(i % 16, i / 16) = static_cast<BYTE>(i);
    }
    Picture out;
    ASSERT_TRUE(
        CropBitmapWithAlpha(&src.info(), src.bits.data(), { -1, 0, 16, 16 }, &out.header, &out.bits, nullptr, 255));
    ASSERT_EQ(out.header->biClrUsed, 256u);
    const int stride = 20;
    EXPECT_EQ(out.bits[0], out.bits[1]);
    EXPECT_EQ(out.bits[5 * stride], out.bits[5 * stride + 1]);
}

TEST(TintAlphaBitmap, RecoloursByCoverage)
{
    BYTE pixels[] = {
        255, 255, 255, 255, // full coverage
        128, 10,  20,  128, // half
        0,   9,   9,   9,   // alpha 0
        200, 9,   9,   0,   // blue 0
    };
    TintAlphaBitmap(2, 2, pixels, RGB(255, 100, 0));
    const BYTE expected[] = { 255, 255, 100, 0, 64, 128, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(0, std::memcmp(pixels, expected, sizeof expected));
}
