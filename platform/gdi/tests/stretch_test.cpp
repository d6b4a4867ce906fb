// Stretched copies between pictures of one format take a path of their own;
// NOTSRCCOPY still goes through the general evaluator. The same stretch done
// both ways, onto destinations that start out complemented, must come out
// complemented pixel for pixel: the same source pixels picked (or combined),
// the same pixels left alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Holds a memory DC with a DIB section selected into it, so GDI can draw on the pixels while the
// test reads and writes them through `bits`. The destructor releases both handles, so pass it by
// pointer or reference.
struct Picture {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    BYTE* bits = nullptr;
    int width, height, bitCount, stride;

    // The stride rounds the row up to a multiple of four bytes, as DIB rows require: 45 pixels at
    // 24 bits take 135 bytes and get a stride of 136.
    Picture(int w, int h, int depth)
        : width(w)
        , height(h)
        , bitCount(depth)
        , stride((w * depth / 8 + 3) & ~3)
    {
        std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
        // The negative height makes the bitmap top-down, so row y starts at `bits + y * stride`.
        bi->bmiHeader = { sizeof(BITMAPINFOHEADER), w, -h, 1, (WORD)depth, BI_RGB, 0, 0, 0, 0, 0 };
        // Only the 8-bit depth needs this table. Each entry has its own blue value, so no two
        // indices share a colour, and every 8-bit picture gets the same table.
        for (int i = 0; i < 256; ++i)
            bi->bmiColors[i] = RGBQUAD { (BYTE)i, (BYTE)(255 - i), (BYTE)(i * 7), 0 };
        void* p = nullptr;
        bitmap = CreateDIBSection(dc, bi, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<BYTE*>(p);
        old = SelectObject(dc, bitmap);
    }
    ~Picture()
    {
        // A bitmap can't be deleted while it is selected into a DC, so the original one goes back
        // first. Deleting the bitmap also frees the memory behind `bits`.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Fills the rows, padding included, with a repeatable pattern taken from bits 24 to 31 of a
    // product; with seed 1 the first byte is 0x9E.
    void scramble(uint32_t seed)
    {
        for (size_t i = 0; i < (size_t)stride * height; ++i)
            bits[i] = (BYTE)(((i + seed) * 2654435761u) >> 24);
    }
};

struct Case {
    const char* name;
    int sw, sh;           // source picture
    int x, y, w, h;       // destination rectangle (negative sizes mirror)
    int sx, sy, sws, shs; // source rectangle
    bool clip;            // two clip rectangles side by side and one below
};

} // namespace

TEST(Stretch, DirectCopiesMatchTheGeneralEvaluator)
{
    const Case cases[] = {
        { "shrink 3:2", 60, 40, 0, 0, 40, 26, 0, 0, 60, 40, false },
        { "grow", 13, 9, 1, 2, 37, 29, 0, 0, 13, 9, false },
        { "shrink one axis, grow the other", 50, 7, 0, 0, 21, 30, 0, 0, 50, 7, true },
        { "large shrink", 97, 83, 3, 1, 11, 9, 0, 0, 97, 83, false },
        { "mirrored both ways", 31, 23, 40, 30, -33, -25, 0, 0, 31, 23, true },
        { "source mirrored", 31, 23, 2, 2, 20, 18, 30, 22, -31, -23, false },
        { "source rectangle past the picture", 20, 16, 0, 0, 40, 30, -7, -5, 34, 27, true },
        { "destination past the surface", 40, 30, -9, -6, 55, 41, 0, 0, 40, 30, true },
        { "one row and one column", 1, 1, 5, 5, 17, 3, 0, 0, 1, 1, false },
    };
    // The last two modes AND or OR the dropped pixels into the kept ones, and this must happen
    // before the inversion: 0xF0 AND 0x3C is 0x30, so the general side must hold 0xCF.
    const int modes[] = { COLORONCOLOR, BLACKONWHITE, WHITEONBLACK };
    for (int depth : { 8, 16, 24, 32 })
        for (int mode : modes)
            for (const Case& c : cases) {
                Picture src(c.sw, c.sh, depth), direct(45, 35, depth), general(45, 35, depth);
                src.scramble(1);
                direct.scramble(2);
                for (size_t i = 0; i < (size_t)direct.stride * direct.height; ++i)
                    general.bits[i] = (BYTE)~direct.bits[i];
                for (Picture* p : { &direct, &general }) {
                    SetStretchBltMode(p->dc, mode);
                    if (c.clip) {
                        // Columns 14 to 18 between the upper rectangles and rows 20 to 23 below
                        // them stay outside the clip.
                        HRGN a = CreateRectRgn(2, 3, 14, 20), b = CreateRectRgn(19, 0, 31, 20),
                             d = CreateRectRgn(0, 24, 45, 33);
                        CombineRgn(a, a, b, RGN_OR);
                        CombineRgn(a, a, d, RGN_OR);
                        // SelectClipRgn takes a copy, so the regions can be deleted at once.
                        SelectClipRgn(p->dc, a);
                        DeleteObject(a);
                        DeleteObject(b);
                        DeleteObject(d);
                    }
                }
                ASSERT_TRUE(StretchBlt(direct.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, c.sws, c.shs, SRCCOPY));
                ASSERT_TRUE(StretchBlt(general.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, c.sws, c.shs, NOTSRCCOPY));
                // Leaves out the padding but covers every bit of each pixel, including those that
                // carry no colour at 16 and 32 bits.
                const int rowBytes = direct.width * depth / 8;
                for (int y = 0; y < direct.height; ++y)
                    for (int i = 0; i < rowBytes; ++i) {
                        size_t at = (size_t)y * direct.stride + i;
                        ASSERT_EQ(direct.bits[at], (BYTE)~general.bits[at])
                            << c.name << ", " << depth << " bits, mode " << mode << ": byte " << i << " of row " << y;
                    }
            }
}
