// CImageList: a list cut from a bitmap resource, the handle's ownership
// (attach, detach, temporary wrappers) and drawing through a CDC.
#include <afxcmn.h>

#include <gtest/gtest.h>

namespace {

TEST(CImageListTest, CutFromAResourceAndDrawn)
{
    CImageList images;
    // PLAYU is 8 by 6 and red: two images 4 wide.
    ASSERT_TRUE(images.Create("PLAYU", 4, 1, CLR_NONE));
    EXPECT_FALSE(images.Create(4, 4, ILC_COLOR32, 1, 1));
    EXPECT_EQ(images.GetImageCount(), 2);
    IMAGEINFO info {};
    ASSERT_TRUE(images.GetImageInfo(1, &info));
    EXPECT_EQ(info.rcImage.right - info.rcImage.left, 4);
    EXPECT_EQ(info.rcImage.bottom, 6);
    EXPECT_FALSE(info.hbmMask);

    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap surface;
    ASSERT_TRUE(surface.CreateBitmap(10, 10, 1, 32, nullptr));
    CBitmap* old = dc.SelectObject(&surface);
    dc.PatBlt(0, 0, 10, 10, WHITENESS);
    EXPECT_TRUE(images.Draw(&dc, 1, POINT { 2, 2 }, ILD_NORMAL));
    EXPECT_EQ(dc.GetPixel(3, 3), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(6, 3), RGB(255, 255, 255));
    EXPECT_FALSE(images.Draw(&dc, 2, POINT { 0, 0 }, ILD_NORMAL));

    // Masked with its own colour, every pixel is transparent.
    CImageList masked;
    ASSERT_TRUE(masked.Create("PLAYU", 8, 0, RGB(255, 0, 0)));
    masked.Draw(&dc, 0, POINT { 0, 0 }, ILD_TRANSPARENT);
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(255, 255, 255));
    dc.SelectObject(old);

    EXPECT_FALSE(CImageList().Create("NOSUCHBITMAP", 4, 0, CLR_NONE));
}

TEST(CImageListTest, AddsBitmapsIconsAndOwnsItsHandle)
{
    CImageList images;
    ASSERT_TRUE(images.Create(4, 6, ILC_MASK | ILC_COLOR24, 2, 2));
    CBitmap red;
    ASSERT_TRUE(red.LoadBitmap("PLAYU"));
    EXPECT_EQ(images.Add(&red, RGB(0, 0, 0)), 0);
    EXPECT_EQ(images.Add(&red, static_cast<CBitmap*>(nullptr)), 2);
    HICON icon = images.ExtractIcon(0);
    ASSERT_TRUE(icon);
    EXPECT_EQ(images.Add(icon), 4);
    EXPECT_EQ(images.Replace(0, icon), 0);
    DestroyIcon(icon);
    EXPECT_TRUE(images.Replace(1, &red, nullptr));
    EXPECT_TRUE(images.Remove(4));
    EXPECT_EQ(images.GetImageCount(), 4);

    // The object found for the handle is the one attached; after Detach a
    // temporary one stands in and never destroys the list.
    HIMAGELIST handle = images.GetSafeHandle();
    EXPECT_EQ(CImageList::FromHandle(handle), &images);
    EXPECT_EQ(images.Detach(), handle);
    CImageList* temporary = CImageList::FromHandle(handle);
    ASSERT_TRUE(temporary);
    EXPECT_NE(temporary, &images);
    CImageList::DeleteTempMap();
    EXPECT_EQ(ImageList_GetImageCount(handle), 4);

    {
        CImageList owner;
        EXPECT_TRUE(owner.Attach(handle));
        EXPECT_FALSE(owner.Attach(handle));
    }
    // The owner destroyed the list with itself.
    EXPECT_EQ(ImageList_GetImageCount(handle), 0);
    EXPECT_FALSE(ImageList_Destroy(handle));
}

} // namespace
