// Solid fills of 32-bit pixels are stored a clip rectangle at a time in
// aligned blocks, of 24-bit pixels by copying the first pixel and row out;
// PatBlt's PATCOPY still goes through the raster evaluator.
// Both must paint exactly the same pixels, whatever the widths and offsets.
#include "testing/Canvas.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Fill, SolidRectanglesMatchPatternCopies)
{
    HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
    for (int depth : { 32, 24 })
        for (bool clipped : { false, true })
            for (int left = 0; left < 6; ++left)
                for (int width : { 0, 1, 3, 4, 5, 15, 16, 17, 33, 70 }) {
                    Canvas filled(80, 12, RGB(1, 2, 3), depth), patted(80, 12, RGB(1, 2, 3), depth);
                    const size_t bytes = size_t((80 * depth / 8 + 3) & ~3) * 12;
                    for (Canvas* c : { &filled, &patted }) {
                        if (clipped) {
                            HRGN a = CreateRectRgn(3, 0, 9, 12), b = CreateRectRgn(14, 2, 61, 7);
                            CombineRgn(a, a, b, RGN_OR);
                            SelectClipRgn(c->dc, a);
                            DeleteObject(a);
                            DeleteObject(b);
                        }
                        SelectObject(c->dc, brush);
                    }
                    RECT r { left, 1, left + width, 10 };
                    FillRect(filled.dc, &r, brush);
                    PatBlt(patted.dc, left, 1, width, 9, PATCOPY);
                    SelectObject(patted.dc, GetStockObject(WHITE_BRUSH));
                    SelectObject(filled.dc, GetStockObject(WHITE_BRUSH));
                    const auto* a = reinterpret_cast<const uint8_t*>(filled.bits);
                    const auto* b = reinterpret_cast<const uint8_t*>(patted.bits);
                    ASSERT_EQ(std::vector<uint8_t>(a, a + bytes), std::vector<uint8_t>(b, b + bytes))
                        << depth << " bits, left " << left << ", width " << width << (clipped ? ", clipped" : "");
                }
    DeleteObject(brush);
}
