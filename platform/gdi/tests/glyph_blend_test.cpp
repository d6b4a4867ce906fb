// Glyphs on 32-bit 0x00RRGGBB pixels are mixed a row at a time; on 24-bit
// pixels one pixel at a time through the general colour path. The same text
// on the same background must give the same colours on both, keep the 32-bit
// alpha bytes, and stay inside the clip region and the clipping rectangle.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A memory device context with a DIB section selected, whose pixels the test reads and writes
// directly through bits. That memory belongs to the bitmap and is gone once it is deleted.
struct Picture {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    BYTE* bits = nullptr;
    int stride;

    // Rows of a DIB are padded to 4 bytes: 5 pixels of 24 bits are 15 bytes and take 16.
    Picture(int w, int h, int depth)
        : stride((w * depth / 8 + 3) & ~3)
    {
        BITMAPINFO bi {};
        // The negative height makes the bitmap top-down, so row y starts at y * stride.
        bi.bmiHeader = { sizeof(BITMAPINFOHEADER), w, -h, 1, (WORD)depth, BI_RGB, 0, 0, 0, 0, 0 };
        void* p = nullptr;
        bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<BYTE*>(p);
        old = SelectObject(dc, bitmap);
    }
    ~Picture()
    {
        // The bitmap must be deselected before it can be deleted, and the context goes last.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

} // namespace

TEST(GlyphBlend, RowsOn32BitsMatchPixelsOn24Bits)
{
    constexpr int W = 160, H = 40;
    struct Case {
        const char* name;
        DWORD quality;
        bool clipRegion, clippedRect;
        int escapement; // tenths of a degree
    } cases[] = {
        { "grey", ANTIALIASED_QUALITY, false, false, 0 },
        { "mono", NONANTIALIASED_QUALITY, false, false, 0 },
        { "grey, clip region", ANTIALIASED_QUALITY, true, false, 0 },
        { "grey, clipped rectangle", ANTIALIASED_QUALITY, false, true, 0 },
        { "grey, rotated and clipped", ANTIALIASED_QUALITY, true, true, 150 },
    };
    for (const Case& c : cases) {
        Picture argb(W, H, 32), rgb(W, H, 24);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // The product wraps at 32 bits and gives neighbouring pixels very different
                // colours and top bytes, so a wrong background pixel or a lost alpha shows. Pixel
                // 1 is 0x9E3779B1; the 24-bit picture gets its low three bytes, B1 79 37, the same
                // blue, green and red.
                uint32_t v = (uint32_t)((y * W + x) * 2654435761u);
                std::memcpy(argb.bits + (size_t)y * argb.stride + 4 * x, &v, 4);
                std::memcpy(rgb.bits + (size_t)y * rgb.stride + 3 * x, &v, 3);
            }
        std::vector<BYTE> before(argb.bits, argb.bits + (size_t)argb.stride * H);
        HFONT font
            = CreateFontA(-15, 0, c.escapement, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, c.quality, 0, "Arial");
        for (Picture* p : { &argb, &rgb }) {
            SelectObject(p->dc, font);
            SetBkMode(p->dc, TRANSPARENT);
            SetTextColor(p->dc, RGB(200, 30, 90));
            if (c.clipRegion) {
                HRGN a = CreateRectRgn(0, 0, 37, 40), b = CreateRectRgn(45, 12, 120, 21);
                CombineRgn(a, a, b, RGN_OR);
                // SelectClipRgn copies the region, which is why both handles can be deleted at
                // once.
                SelectClipRgn(p->dc, a);
                DeleteObject(a);
                DeleteObject(b);
            }
            // Passed in every case but only obeyed with ETO_CLIPPED. The text starts at 3, 8, so
            // the left and top edges can cut into it.
            RECT limit { 8, 9, 140, 30 };
            ASSERT_TRUE(ExtTextOutA(p->dc, 3, 8, c.clippedRect ? ETO_CLIPPED : 0, &limit, "Quick, wavy glyphs 0123", 23,
                                    nullptr));
        }
        DeleteObject(font);
        int changed = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const BYTE* a = argb.bits + (size_t)y * argb.stride + 4 * x;
                const BYTE* b = rgb.bits + (size_t)y * rgb.stride + 3 * x;
                const BYTE* was = before.data() + (size_t)y * argb.stride + 4 * x;
                ASSERT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2])
                    << c.name << ": pixel " << x << "," << y << " " << std::hex << int(a[2]) << int(a[1]) << int(a[0])
                    << " against " << int(b[2]) << int(b[1]) << int(b[0]);
                // The fourth byte is compared with the copy taken before drawing, since a 24-bit
                // pixel has no counterpart.
                ASSERT_EQ(a[3], was[3]) << c.name << ": alpha of " << x << "," << y;
                // Repeats the clip in coordinates: right and bottom edges are exclusive, and the
                // first region rectangle spans all 40 rows, so x < 37 suffices for it. With both
                // clips a pixel must lie in both.
                bool inside = (!c.clippedRect || (x >= 8 && x < 140 && y >= 9 && y < 30))
                    && (!c.clipRegion || x < 37 || (x >= 45 && x < 120 && y >= 12 && y < 21));
                if (std::memcmp(a, was, 3) != 0) {
                    ++changed;
                    ASSERT_TRUE(inside) << c.name << ": pixel " << x << "," << y << " outside the clip";
                }
            }
        // Two untouched pictures would also agree, so enough pixels must have changed for the
        // comparison to mean something.
        EXPECT_GT(changed, 100) << c.name;
    }
}
