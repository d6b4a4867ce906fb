// Image lists: masked pictures at every colour depth (key pixels black and
// transparent), the draw styles checked pixel by pixel on a memory DC,
// icons in and out, and the bookkeeping of adding, replacing and removing.
#include <commctrl.h>

#include <gtest/gtest.h>

#include "testing/Canvas.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A bitmap of the canvas's pixels that the canvas does not own.
HBITMAP CopyOf(const Canvas& canvas)
{
    HBITMAP copy = CreateBitmap(canvas.width, canvas.height, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, copy);
    BitBlt(dc, 0, 0, canvas.width, canvas.height, canvas.dc, 0, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    return copy;
}

// A monochrome mask, opaque (black) but for the white rectangle `clear`.
HBITMAP MaskWith(int width, int height, RECT clear)
{
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, mask);
    PatBlt(dc, 0, 0, width, height, BLACKNESS);
    PatBlt(dc, clear.left, clear.top, clear.right - clear.left, clear.bottom - clear.top, WHITENESS);
    SelectObject(dc, old);
    DeleteDC(dc);
    return mask;
}

// An 8 by 8 picture per image: image 0 red, image 1 blue, each with the key
// colour on its top row and left column.
HBITMAP TwoImages()
{
    Canvas picture(16, 8, kRed);
    RECT blue { 8, 0, 16, 8 };
    HBRUSH brush = CreateSolidBrush(kBlue);
    FillRect(picture.dc, &blue, brush);
    DeleteObject(brush);
    for (int x = 0; x < 16; ++x)
        SetPixel(picture.dc, x, 0, kKey);
    for (int y = 0; y < 8; ++y) {
        SetPixel(picture.dc, 0, y, kKey);
        SetPixel(picture.dc, 8, y, kKey);
    }
    return CopyOf(picture);
}

bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance
        && std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

COLORREF Mix(COLORREF c, COLORREF tint, int quarters)
{
    auto one = [&](int a, int b) { return (a * (4 - quarters) + b * quarters + 2) / 4; };
    return RGB(one(GetRValue(c), GetRValue(tint)), one(GetGValue(c), GetGValue(tint)),
               one(GetBValue(c), GetBValue(tint)));
}

// The pixel (x, y) of a bitmap, read through a memory DC.
COLORREF PixelOfBitmap(HBITMAP bitmap, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

struct DepthRow {
    const char* name;
    UINT color;
    int tolerance; // how far a reduced red or blue may lie from the pure one
};

class ImageListDepthTest : public ::testing::TestWithParam<DepthRow> { };

TEST_P(ImageListDepthTest, MaskedImagesDrawInEveryStyle)
{
    const DepthRow& row = GetParam();
    HIMAGELIST list = ImageList_Create(8, 8, ILC_MASK | row.color, 2, 2);
    ASSERT_TRUE(list);
    HBITMAP picture = TwoImages();
    EXPECT_EQ(ImageList_AddMasked(list, picture, kKey), 0);
    DeleteObject(picture);
    ASSERT_EQ(ImageList_GetImageCount(list), 2);

    // The key pixels are black in the image and set in the mask.
    IMAGEINFO info {};
    ASSERT_TRUE(ImageList_GetImageInfo(list, 1, &info));
    EXPECT_EQ(info.rcImage.left, 8);
    EXPECT_EQ(info.rcImage.right, 16);
    EXPECT_EQ(PixelOfBitmap(info.hbmImage, 8, 3), kBlack);
    EXPECT_EQ(PixelOfBitmap(info.hbmMask, 8, 3), kWhite);
    EXPECT_EQ(PixelOfBitmap(info.hbmMask, 12, 3), kBlack);
    EXPECT_TRUE(Near(PixelOfBitmap(info.hbmImage, 12, 3), kBlue, row.tolerance));

    Canvas canvas(20, 10, kGreen);
    // Transparent: the background stays under the key pixels.
    ASSERT_TRUE(ImageList_Draw(list, 0, canvas.dc, 2, 1, ILD_TRANSPARENT));
    EXPECT_EQ(canvas.color(2, 4), kGreen);
    EXPECT_EQ(canvas.color(5, 1), kGreen);
    const COLORREF red = canvas.color(5, 4);
    EXPECT_TRUE(Near(red, kRed, row.tolerance));
    EXPECT_EQ(canvas.color(1, 4), kGreen); // nothing left of the image

    // Normal with the list's background colour, then with none.
    EXPECT_EQ(ImageList_SetBkColor(list, kWhite), COLORREF(CLR_NONE));
    canvas.clear(kGreen);
    ImageList_Draw(list, 0, canvas.dc, 0, 0, ILD_NORMAL);
    EXPECT_EQ(canvas.color(0, 3), kWhite);
    EXPECT_EQ(canvas.color(3, 3), red);
    EXPECT_EQ(ImageList_SetBkColor(list, CLR_NONE), kWhite);
    canvas.clear(kGreen);
    ImageList_Draw(list, 0, canvas.dc, 0, 0, ILD_NORMAL);
    EXPECT_EQ(canvas.color(0, 3), kGreen);

    // The mask alone: black where opaque, white where transparent.
    ImageList_Draw(list, 0, canvas.dc, 0, 0, ILD_MASK);
    EXPECT_EQ(canvas.color(0, 3), kWhite);
    EXPECT_EQ(canvas.color(3, 3), kBlack);

    // Selected mixes half the highlight colour in, focus a quarter; the
    // transparent pixels stay transparent.
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    canvas.clear(kGreen);
    ImageList_Draw(list, 0, canvas.dc, 0, 0, ILD_SELECTED | ILD_TRANSPARENT);
    EXPECT_EQ(canvas.color(3, 3), Mix(red, highlight, 2));
    EXPECT_EQ(canvas.color(0, 3), kGreen);
    ImageList_Draw(list, 0, canvas.dc, 0, 0, ILD_FOCUS | ILD_TRANSPARENT);
    EXPECT_EQ(canvas.color(3, 3), Mix(red, highlight, 1));
    ImageList_DrawEx(list, 0, canvas.dc, 0, 0, 0, 0, CLR_NONE, kBlack, ILD_BLEND50);
    EXPECT_EQ(canvas.color(3, 3), Mix(red, kBlack, 2));
    // Blended with the destination: half of it shows through.
    canvas.clear(kBlue);
    ImageList_DrawEx(list, 0, canvas.dc, 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_BLEND50);
    EXPECT_TRUE(Near(canvas.color(3, 3), Mix(red, kBlue, 2), 2));

    ImageList_Destroy(list);
}

INSTANTIATE_TEST_SUITE_P(Depths, ImageListDepthTest,
                         ::testing::Values(DepthRow { "color4", ILC_COLOR4, 0 }, DepthRow { "color8", ILC_COLOR8, 0 },
                                           DepthRow { "color16", ILC_COLOR16, 8 },
                                           DepthRow { "color24", ILC_COLOR24, 0 },
                                           DepthRow { "color32", ILC_COLOR32, 0 }, DepthRow { "ddb", ILC_COLORDDB, 8 }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageListTest, ReducesColoursToItsDepth)
{
    // Dark orange lies between the colours of a 16-colour list.
    Canvas picture(4, 4, RGB(200, 90, 10));
    HBITMAP bitmap = CopyOf(picture);
    HIMAGELIST four = ImageList_Create(4, 4, ILC_COLOR4, 1, 1);
    HIMAGELIST full = ImageList_Create(4, 4, ILC_COLOR24, 1, 1);
    ImageList_Add(four, bitmap, nullptr);
    ImageList_Add(full, bitmap, nullptr);
    DeleteObject(bitmap);
    Canvas canvas(8, 4);
    ImageList_Draw(four, 0, canvas.dc, 0, 0, ILD_NORMAL);
    ImageList_Draw(full, 0, canvas.dc, 4, 0, ILD_NORMAL);
    EXPECT_EQ(canvas.color(1, 1), RGB(128, 128, 0));
    EXPECT_EQ(canvas.color(5, 1), RGB(200, 90, 10));
    ImageList_Destroy(four);
    ImageList_Destroy(full);
}

TEST(ImageListTest, AddWithAMaskReplaceRemoveAndCrop)
{
    HIMAGELIST list = ImageList_Create(8, 8, ILC_MASK | ILC_COLOR32, 0, 4);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 8);
    EXPECT_EQ(cy, 8);
    HBITMAP picture = TwoImages();
    // A mask whose right half (the second image) is transparent.
    HBITMAP mask = MaskWith(16, 8, RECT { 8, 0, 16, 8 });
    EXPECT_EQ(ImageList_Add(list, picture, mask), 0);
    EXPECT_EQ(ImageList_Add(list, picture, nullptr), 2);
    EXPECT_EQ(ImageList_GetImageCount(list), 4);

    Canvas canvas(8, 8, kGreen);
    ImageList_Draw(list, 0, canvas.dc, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(canvas.color(0, 0), kKey); // the mask, not the key, decides
    EXPECT_EQ(canvas.color(4, 4), kRed);
    canvas.clear(kGreen);
    ImageList_Draw(list, 1, canvas.dc, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(canvas.bounds(kGreen), (RECT { 0, 0, 8, 8 }));
    EXPECT_EQ(canvas.bounds(kBlue), (RECT { 0, 0, 0, 0 }));

    // Replace image 3 (blue) with the red one; remove image 1; the rest move up.
    EXPECT_TRUE(ImageList_Replace(list, 3, picture, nullptr));
    EXPECT_FALSE(ImageList_Replace(list, 4, picture, nullptr));
    EXPECT_TRUE(ImageList_Remove(list, 1));
    EXPECT_EQ(ImageList_GetImageCount(list), 3);
    canvas.clear(kGreen);
    ImageList_Draw(list, 2, canvas.dc, 0, 0, ILD_NORMAL);
    EXPECT_EQ(canvas.color(4, 4), kRed);
    ImageList_Draw(list, 1, canvas.dc, 0, 0, ILD_NORMAL);
    EXPECT_EQ(canvas.color(4, 4), kRed);

    // DrawEx draws the top-left part only.
    canvas.clear(kGreen);
    ImageList_DrawEx(list, 1, canvas.dc, 0, 0, 3, 2, CLR_NONE, CLR_NONE, ILD_NORMAL);
    EXPECT_EQ(canvas.bounds(kRed), (RECT { 1, 1, 3, 2 }));
    // An explicit background colour under the mask.
    ImageList_DrawEx(list, 0, canvas.dc, 0, 0, 0, 0, kWhite, CLR_DEFAULT, ILD_NORMAL);
    EXPECT_EQ(canvas.color(0, 0), kKey);

    EXPECT_FALSE(ImageList_Draw(list, 3, canvas.dc, 0, 0, ILD_NORMAL));
    EXPECT_FALSE(ImageList_Remove(list, 3));
    EXPECT_TRUE(ImageList_RemoveAll(list));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);

    // A picture narrower than one image adds nothing.
    HBITMAP narrow = CreateBitmap(4, 8, 1, 32, nullptr);
    EXPECT_EQ(ImageList_Add(list, narrow, nullptr), -1);
    DeleteObject(narrow);
    DeleteObject(picture);
    DeleteObject(mask);
    EXPECT_TRUE(ImageList_Destroy(list));
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_FALSE(ImageList_Create(0, 8, ILC_COLOR32, 1, 1));
}

TEST(ImageListTest, IconsRoundTripThroughGetIconInfo)
{
    // A 16 by 16 icon: red with a transparent top-left quarter.
    Canvas colour(16, 16, kRed);
    RECT quarter { 0, 0, 8, 8 };
    FillRect(colour.dc, &quarter, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HBITMAP maskBits = MaskWith(16, 16, quarter);
    ICONINFO in { TRUE, 0, 0, maskBits, colour.bitmap };
    HICON icon = CreateIconIndirect(&in);
    DeleteObject(maskBits);
    ASSERT_TRUE(icon);

    HIMAGELIST list = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR24, 1, 1);
    EXPECT_EQ(ImageList_AddIcon(list, icon), 0);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 0, icon), 0);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 5, icon), -1);
    Canvas canvas(16, 16, kGreen);
    ImageList_Draw(list, 0, canvas.dc, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(canvas.bounds(kGreen), (RECT { 0, 0, 8, 8 }));
    EXPECT_EQ(canvas.color(12, 12), kRed);

    HICON out = ImageList_GetIcon(list, 0, ILD_NORMAL);
    ASSERT_TRUE(out);
    ICONINFO info {};
    ASSERT_TRUE(GetIconInfo(out, &info));
    EXPECT_TRUE(info.fIcon);
    BITMAP bm {};
    GetObjectA(info.hbmColor, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 16);
    EXPECT_EQ(bm.bmHeight, 16);
    for (auto [x, y, mask, image] : { std::tuple { 2, 2, kWhite, kBlack }, std::tuple { 12, 3, kBlack, kRed },
                                      std::tuple { 3, 12, kBlack, kRed } }) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_EQ(PixelOfBitmap(info.hbmMask, x, y), mask);
        EXPECT_EQ(PixelOfBitmap(info.hbmColor, x, y), image);
    }
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    // The icon drawn again looks like the image.
    canvas.clear(kGreen);
    DrawIconEx(canvas.dc, 0, 0, out, 16, 16, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(canvas.bounds(kGreen), (RECT { 0, 0, 8, 8 }));
    DestroyIcon(out);
    DestroyIcon(icon);
    ImageList_Destroy(list);
}

TEST(ImageListTest, CheckBoxesCutFromTheSystemBitmap)
{
    // The first row of OBM_CHECKBOXES: empty, checked, pressed, both.
    HBITMAP boxes = LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECKBOXES));
    ASSERT_TRUE(boxes);
    HIMAGELIST list = ImageList_Create(13, 13, ILC_MASK | ILC_COLOR32, 2, 2);
    EXPECT_EQ(ImageList_AddMasked(list, boxes, GetSysColor(COLOR_BTNFACE)), 0);
    DeleteObject(boxes);
    EXPECT_EQ(ImageList_GetImageCount(list), 4);
    Canvas canvas(26, 13, kGreen);
    ImageList_Draw(list, 0, canvas.dc, 0, 0, ILD_TRANSPARENT);
    ImageList_Draw(list, 1, canvas.dc, 13, 0, ILD_TRANSPARENT);
    // The empty box is white inside, the checked one carries a dark mark.
    auto dark = [&](int left) {
        int n = 0;
        for (int y = 3; y < 10; ++y)
            for (int x = left + 3; x < left + 10; ++x)
                n += canvas.color(x, y) == kBlack;
        return n;
    };
    EXPECT_EQ(dark(0), 0);
    EXPECT_GT(dark(13), 5);
    EXPECT_EQ(canvas.color(6, 6), kWhite);
    ImageList_Destroy(list);

    // Loaded whole, the bitmap gives images as tall as itself.
    list = ImageList_LoadBitmap(nullptr, MAKEINTRESOURCEA(OBM_CHECKBOXES), 13, 0, CLR_NONE);
    ASSERT_TRUE(list);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    EXPECT_EQ(ImageList_GetImageCount(list), 4);
    EXPECT_EQ(cy, 39);
    ImageList_Destroy(list);
}

} // namespace
