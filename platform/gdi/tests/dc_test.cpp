#include <gdi/internal.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

TEST(DC, SelectObjectReturnsPrevious)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    HBITMAP bm = CreateBitmap(4, 4, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    EXPECT_NE(old, nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), bm);
    EXPECT_EQ(SelectObject(dc, old), bm);
    EXPECT_TRUE(DeleteObject(bm));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(DC, InternalsSeeThePixelsClipAndTransform)
{
    HBITMAP surface = CreateBitmap(20, 10, 1, 32, nullptr);
    // A DC whose device (0, 0) is pixel (5, 2) of the bitmap, seeing only
    // bitmap pixels [5, 15) x [2, 8), as a window DC on the screen does.
    HDC dc = gdi::CreateDCOnBitmap(surface, POINT { 5, 2 }, RECT { 5, 2, 15, 8 });
    ASSERT_NE(dc, nullptr);
    gdi::PixelBuffer px;
    ASSERT_TRUE(gdi::GetDCPixelBuffer(dc, &px));
    EXPECT_EQ(px.width, 20);
    EXPECT_EQ(px.bitCount, 32);
    std::vector<RECT> clip = gdi::GetDCClipRects(dc);
    ASSERT_EQ(clip.size(), 1u);
    EXPECT_EQ(clip[0].left, 5);
    EXPECT_EQ(clip[0].right, 15);
    ExcludeClipRect(dc, 2, 0, 4, 6); // device units: bitmap columns 7 and 8
    EXPECT_EQ(gdi::GetDCClipRects(dc).size(), 2u);
    SetPixel(dc, 0, 0, RGB(255, 0, 0));
    SetPixel(dc, 20, 0, RGB(255, 0, 0)); // outside the visible part
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(px.row(2) + 5 * 4) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(GetPixel(dc, 20, 0), CLR_INVALID);
    SetViewportOrgEx(dc, 3, 4, nullptr);
    XFORM x {};
    ASSERT_TRUE(gdi::GetDCTransform(dc, &x));
    EXPECT_EQ(x.eDx, 3);
    EXPECT_EQ(x.eDy, 4);
    DeleteDC(dc);
    DeleteObject(surface);
}
