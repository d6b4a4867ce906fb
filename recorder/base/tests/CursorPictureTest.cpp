#include "recorder/base/CursorPicture.h"

#include "recorder/base/tests/HeldPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using Picture = HeldPicture;

// A 3 x 2 icon: AND rows 0b010, 0b110 (column 0 is the high bit); the
// monochrome form adds XOR rows 0b010, 0b000 below them.
const BYTE kAnd[2] = { 0b0100'0000, 0b1100'0000 };
const BYTE kMono[4] = { 0b0100'0000, 0b1100'0000, 0b0100'0000, 0b0000'0000 };

} // namespace

TEST(CutOutIconPicture, FrameAndMaskDecideOpacity)
{
    // Work picture 5 x 4, bottom-up, 24 bits: pixel (c, r) has blue c, green r, red 9.
    const int stride = 16;
    std::vector<BYTE> work(stride * 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            BYTE* p = &work[(3 - r) * stride + c * 3];
            p[0] = static_cast<BYTE>(c);
            p[1] = static_cast<BYTE>(r);
            p[2] = 9;
        }
    struct Case {
        const char* name;
        IconMask mask;
        const char* opaque; // inner 3 x 2 pixels, top row first
    } const cases[] = {
        { "colour icon: AND bit 0 covers",
          { kAnd, 1, 3, 2, false },
          "X.X"
          "..X" },
        { "monochrome icon: XOR bit 1 covers too",
          { kMono, 1, 3, 2, true },
          "XXX"
          "..X" },
    };

    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Picture out;
        ASSERT_TRUE(CutOutIconPicture({ work.data(), stride, true }, k.mask, &out.header, &out.bits));
        EXPECT_EQ(out.header->biSize, 44u);
        EXPECT_EQ(out.header->biWidth, 5);
        EXPECT_EQ(out.header->biHeight, 4);
        EXPECT_EQ(out.header->biBitCount, 32);
        EXPECT_EQ(out.header->biSizeImage, 5u * 4u * 4u);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c) {
                const BYTE* q = out.bits + (r * 5 + c) * 4;
                const bool inner = r >= 1 && r <= 2 && c >= 1 && c <= 3;
                if (inner && k.opaque[(r - 1) * 3 + (c - 1)] == 'X') {
                    EXPECT_EQ(q[0], 255);
                    EXPECT_EQ(q[1], 9);
                    EXPECT_EQ(q[2], r);
                    EXPECT_EQ(q[3], c);
                } else {
                    EXPECT_EQ(q[0] | q[1] | q[2] | q[3], 0) << c << "," << r;
                }
            }
    }

    Picture none;
    EXPECT_FALSE(CutOutIconPicture({ work.data(), 8, true }, cases[0].mask, &none.header, &none.bits));
    EXPECT_EQ(none.header, nullptr);
}

TEST(CutOutIconPictureIndexed, PaletteInOrderOfAppearanceAndLimit)
{
    RGBQUAD table[256] = {};
    for (int i = 0; i < 256; ++i)
        table[i] = { static_cast<BYTE>(i), 7, 7, 0 };
    // 3 x 2 work picture, top-down, stride 4: indexes 5 5 6 / 9 6 5.
    const BYTE work[8] = { 5, 5, 6, 0, 9, 6, 5, 0 };
    const IconMask mask { kAnd, 1, 3, 2, false };
    Picture out;
    ASSERT_TRUE(CutOutIconPictureIndexed({ work, 4, false }, table, mask, &out.header, &out.bits));
    // Covered: (0,0)=5, (2,0)=6, (2,1)=5.
    ASSERT_EQ(out.header->biClrUsed, 3u);
    EXPECT_EQ(out.header->biSize, 44u);
    EXPECT_EQ(out.header->biSizeImage, 8u);
    const RGBQUAD* palette = reinterpret_cast<const RGBQUAD*>(out.header + 1);
    EXPECT_EQ(palette[0].rgbBlue | palette[0].rgbReserved, 0);
    EXPECT_EQ(palette[1].rgbBlue, 5);
    EXPECT_EQ(palette[1].rgbReserved, 255);
    EXPECT_EQ(palette[2].rgbBlue, 6);
    const BYTE expected[8] = { 1, 0, 2, 0, 0, 0, 1, 0 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out.bits[i], expected[i]) << i;

    // 256 covered colours plus the transparent entry do not fit a byte.
    std::vector<BYTE> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<BYTE>(i);
    const std::vector<BYTE> opaque(32, 0);
    Picture none;
    EXPECT_FALSE(CutOutIconPictureIndexed({ all.data(), 16, false }, table, { opaque.data(), 2, 16, 16, false },
                                          &none.header, &none.bits));
    EXPECT_EQ(none.bits, nullptr);
}

namespace {

// A memory DC holding a DIB section of the given depth, filled with `fill`.
struct DibDc {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    DibDc(int bitCount, COLORREF fill)
    {
        // A grey ramp as the colour table of an 8-bit picture.
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colours[256];
        } storage {};
        for (int i = 0; i < 256; ++i)
            storage.colours[i] = { static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0 };
        BITMAPINFO& info = *reinterpret_cast<BITMAPINFO*>(&storage);
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 20;
        info.bmiHeader.biHeight = 20;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
        void* bits = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(fill);
        RECT all { 0, 0, 20, 20 };
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    ~DibDc()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

} // namespace

TEST(RenderIconOverBackground, MonochromeCursorOverA24BitFrame)
{
    // 8 x 4 cursor, rows two bytes wide: AND mask then XOR mask. Row 1 draws
    // black on columns 1 to 6; row 2 inverts columns 2 and 3.
    const BYTE masks[8][2] = {
        { 0xFF, 0 }, { 0b1000'0001, 0 }, { 0xFF, 0 },        { 0xFF, 0 },
        { 0x00, 0 }, { 0x00, 0 },        { 0b0011'0000, 0 }, { 0x00, 0 },
    };
    HBITMAP mask = CreateBitmap(8, 8, 1, 1, masks);
    ICONINFO info { FALSE, 0, 0, mask, nullptr };
    HICON cursor = CreateIconIndirect(&info);
    DeleteObject(mask);
    ASSERT_NE(cursor, nullptr);

    DibDc frame(24, RGB(10, 200, 30));
    Picture out;
    ASSERT_TRUE(RenderIconOverBackground(cursor, 5, 5, frame.dc, &out.header, &out.bits));
    EXPECT_EQ(out.header->biSize, 44u);
    ASSERT_EQ(out.header->biWidth, 10);
    ASSERT_EQ(out.header->biHeight, 6);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 10; ++c) {
            const BYTE* q = out.bits + (r * 10 + c) * 4;
            const int ix = c - 1, iy = r - 1;
            const bool black = iy == 1 && ix >= 1 && ix <= 6;
            const bool inverted = iy == 2 && (ix == 2 || ix == 3);
            std::vector<int> expected { 0, 0, 0, 0 };
            if (black)
                expected = { 255, 0, 0, 0 };
            else if (inverted)
                expected = { 255, 245, 55, 225 };
            EXPECT_EQ((std::vector<int> { q[0], q[1], q[2], q[3] }), expected) << c << "," << r;
        }

    DibDc deep(32, RGB(10, 200, 30));
    Picture none;
    EXPECT_FALSE(RenderIconOverBackground(cursor, 5, 5, deep.dc, &none.header, &none.bits));
    EXPECT_EQ(none.header, nullptr);
    EXPECT_FALSE(RenderIconOverBackground(nullptr, 5, 5, frame.dc, &none.header, &none.bits));
    DestroyIcon(cursor);
}

TEST(RenderIconOverBackground, IndexedFormOverAn8BitFrame)
{
    // 4 x 2 cursor drawing black on row 0, columns 1 and 2.
    const BYTE masks[4][2] = { { 0b1001'1111, 0 }, { 0xFF, 0 }, { 0x00, 0 }, { 0x00, 0 } };
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, masks);
    ICONINFO info { FALSE, 0, 0, mask, nullptr };
    HICON cursor = CreateIconIndirect(&info);
    DeleteObject(mask);
    ASSERT_NE(cursor, nullptr);

    DibDc frame(8, RGB(128, 128, 128));
    Picture out;
    ASSERT_TRUE(RenderIconOverBackgroundIndexed(cursor, 3, 3, frame.dc, &out.header, &out.bits));
    ASSERT_EQ(out.header->biClrUsed, 2u); // transparent and black
    const RGBQUAD* palette = reinterpret_cast<const RGBQUAD*>(out.header + 1);
    EXPECT_EQ((std::vector<int> { palette[1].rgbBlue, palette[1].rgbGreen, palette[1].rgbRed, palette[1].rgbReserved }),
              (std::vector<int> { 0, 0, 0, 255 }));
    const BYTE expected[2][4] = { { 0, 1, 1, 0 }, { 0, 0, 0, 0 } };
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(out.bits[r * 4 + c], expected[r][c]) << c << "," << r;

    DibDc deep(24, RGB(128, 128, 128));
    Picture none;
    EXPECT_FALSE(RenderIconOverBackgroundIndexed(cursor, 3, 3, deep.dc, &none.header, &none.bits));
    DestroyIcon(cursor);
}

TEST(RenderIconOverBackground, ColourIconShowsItsOwnColours)
{
    // 2 x 2 colour icon: AND mask leaves pixel (1, 1) to the background.
    const BYTE andMask[2][2] = { { 0b0000'0000, 0 }, { 0b0100'0000, 0 } };
    const DWORD colours[4] = { 0x00FF0000, 0x0000FF00, 0x000000FF, 0x00000000 }; // red, green, blue, black
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, andMask);
    HBITMAP colour = CreateBitmap(2, 2, 1, 32, colours);
    ICONINFO info { TRUE, 0, 0, mask, colour };
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(colour);
    ASSERT_NE(icon, nullptr);

    DibDc frame(24, RGB(10, 200, 30));
    Picture out;
    ASSERT_TRUE(RenderIconOverBackground(icon, 4, 4, frame.dc, &out.header, &out.bits));
    ASSERT_EQ(out.header->biWidth, 4);
    ASSERT_EQ(out.header->biHeight, 4);
    auto pixel = [&](int c, int r) {
        const BYTE* q = out.bits + (r * 4 + c) * 4;
        return std::vector<int> { q[0], q[1], q[2], q[3] };
    };
    EXPECT_EQ(pixel(1, 1), (std::vector<int> { 255, 255, 0, 0 }));
    EXPECT_EQ(pixel(2, 1), (std::vector<int> { 255, 0, 255, 0 }));
    EXPECT_EQ(pixel(1, 2), (std::vector<int> { 255, 0, 0, 255 }));
    EXPECT_EQ(pixel(2, 2), (std::vector<int> { 0, 0, 0, 0 })); // left to the background: transparent
    EXPECT_EQ(pixel(0, 0), (std::vector<int> { 0, 0, 0, 0 }));
    DestroyIcon(icon);
}
