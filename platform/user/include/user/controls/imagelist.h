// Image lists: rows of same-sized images, each with an optional mask, that
// the common controls draw their item pictures from.
//
// The model a caller relies on:
// - Every image is cx by cy pixels. A bitmap added whose width is a multiple
//   of cx adds that many images, cut from left to right.
// - The colour depth chosen at creation (ILC_COLOR4 .. ILC_COLOR32, or the
//   screen's with ILC_COLORDDB) is the depth the pixels are kept at: an added
//   picture takes the nearest colours of that depth.
// - With ILC_MASK each image has a mask: set bits are transparent. Pixels
//   that the mask makes transparent are black in the image.
// - The bitmaps ImageList_GetImageInfo answers belong to the list and stay
//   valid until the list changes or is destroyed; they are copies to read.
#pragma once

#include <user/winuser.h>

struct _IMAGELIST;
typedef struct _IMAGELIST* HIMAGELIST;

#define CLR_HILIGHT CLR_DEFAULT

#define ILC_MASK 0x00000001
#define ILC_COLOR 0x00000000
#define ILC_COLORDDB 0x000000FE
#define ILC_COLOR4 0x00000004
#define ILC_COLOR8 0x00000008
#define ILC_COLOR16 0x00000010
#define ILC_COLOR24 0x00000018
#define ILC_COLOR32 0x00000020

#define ILD_NORMAL 0x00000000
#define ILD_TRANSPARENT 0x00000001
#define ILD_MASK 0x00000010
#define ILD_IMAGE 0x00000020
#define ILD_BLEND25 0x00000002
#define ILD_BLEND50 0x00000004
#define ILD_OVERLAYMASK 0x00000F00
#define INDEXTOOVERLAYMASK(i) ((i) << 8)
#define ILD_SELECTED ILD_BLEND50
#define ILD_FOCUS ILD_BLEND25
#define ILD_BLEND ILD_BLEND50

// Where one image lies in the list's bitmaps.
typedef struct _IMAGEINFO {
    HBITMAP hbmImage;
    HBITMAP hbmMask;
    int Unused1;
    int Unused2;
    RECT rcImage;
} IMAGEINFO, *LPIMAGEINFO;

// cInitial and cGrow only size the storage; the list grows as needed.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Empties the list and gives it a new image size.
BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy);
BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);

// The index of the first image added, -1 on failure.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// The pixels of `mask` colour become transparent (and black in the image).
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
// Index -1 adds the icon at the end; answers the index it went to.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon)
{
    return ImageList_ReplaceIcon(list, -1, icon);
}
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
// Index -1 removes every image.
BOOL ImageList_Remove(HIMAGELIST list, int index);
inline BOOL ImageList_RemoveAll(HIMAGELIST list)
{
    return ImageList_Remove(list, -1);
}

// The colour drawn under the transparent pixels, or CLR_NONE to leave the
// destination there; answers the colour before.
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);

// ILD_TRANSPARENT leaves the destination under the mask whatever the
// background colour; ILD_MASK draws the mask (black opaque, white
// transparent); ILD_BLEND25 (ILD_FOCUS) and ILD_BLEND50 (ILD_SELECTED) mix
// a quarter or half of the blend colour into the opaque pixels.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// Draws the top-left dx by dy of the image (all of it when both are zero).
// rgbBk: the background under transparent pixels (CLR_DEFAULT the list's,
// CLR_NONE none); rgbFg: the blend colour (CLR_DEFAULT the highlight colour,
// CLR_NONE the destination's own pixels).
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF rgbBk, COLORREF rgbFg,
                      UINT style);
// A new icon of the image and its mask, which the caller destroys.
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);

// A list cut from a bitmap resource (IMAGE_BITMAP only): images cx wide and
// as tall as the bitmap; crMask is the transparent colour, or CLR_NONE.
HIMAGELIST ImageList_LoadImageA(HINSTANCE instance, LPCSTR name, int cx, int cGrow, COLORREF crMask, UINT type,
                                UINT flags);
inline constexpr auto& ImageList_LoadImage = ImageList_LoadImageA;
inline HIMAGELIST ImageList_LoadBitmap(HINSTANCE instance, LPCSTR name, int cx, int cGrow, COLORREF crMask)
{
    return ImageList_LoadImageA(instance, name, cx, cGrow, crMask, 0 /* IMAGE_BITMAP */, 0);
}
