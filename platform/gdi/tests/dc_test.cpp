#include <windows.h>
#include <gdi/internal.h>
#include <gtest/gtest.h>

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
