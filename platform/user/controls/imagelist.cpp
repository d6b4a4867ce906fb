// Image lists: each list keeps its images as one run of 0x00RRGGBB pixels,
// cx by cy per image, already reduced to the list's colour depth, and a
// mask byte per pixel (1 transparent). Every picture added is read through
// GetDIBits, cut into images, reduced to the depth through a bitmap of
// that depth, and appended; drawing composes one image into a 32-bit
// bitmap and blits it (with per-pixel alpha where the destination shows
// through). The bitmaps ImageList_GetImageInfo answers are made from the
// pixels when asked, once per change.
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <set>
#include <vector>

// `pixels` and `mask` both hold count * cx * cy entries, and every change must keep them in step.
// Images follow one another whole: in a 16 by 16 list, pixel (3, 1) of image 2 is at 2 * 256 + 16
// + 3 = 531.
struct _IMAGELIST {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    int depth = 32;
    // CLR_NONE lets the destination show through masked pixels; a colour is painted behind them
    // instead.
    COLORREF background = CLR_NONE;
    int count = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> mask;
    // What ImageList_GetImageInfo hands out, remade after a change.
    HBITMAP infoImage = nullptr;
    // Both bitmaps belong to the list. FreeInfo deletes them, on a rebuild and when the list is
    // destroyed.
    HBITMAP infoMask = nullptr;
    // Set by Changed and cleared by MakeInfo, so a run of additions costs a single rebuild.
    bool infoStale = true;

    // Without ILC_MASK the mask bytes still exist and are 0, so the indexing is the same for both
    // kinds of list.
    bool HasMask() const { return flags & ILC_MASK; }
    size_t ImagePixels() const { return size_t(cx) * size_t(cy); }
};

namespace {

// The lists alive, so that a stale or foreign handle is refused rather
// than followed.
std::mutex g_listsLock;
// Hold g_listsLock while using the result. The set is never deleted, so it still exists while
// static objects are being destroyed at exit.
std::set<HIMAGELIST>& Lists()
{
    static auto* lists = new std::set<HIMAGELIST>;
    return *lists;
}

// Looks the pointer up by value without following it. Null and unknown handles both give null, so
// the exported functions need one test for either.
HIMAGELIST Checked(HIMAGELIST list)
{
    std::lock_guard lock(g_listsLock);
    return Lists().count(list) ? list : nullptr;
}

// An image dimension no larger than this keeps the pixel counts of every
// list well inside memory and int arithmetic.
constexpr int kMaxSide = 4096;
// 67,108,864 pixels, the ceiling for one picture and for one list. At 4096 by 4096 a list holds
// four images.
constexpr size_t kMaxPixels = size_t(1) << 26;

BITMAPINFO Info32(int width, int height)
{
    BITMAPINFO bi {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    // A negative height puts the top row first, so that row y starts at y * width.
    bi.bmiHeader.biHeight = -height; // top-down
    bi.bmiHeader.biPlanes = 1;
    // At 32 bits rows need no padding and there is no colour table, so a plain vector of width *
    // height values can serve as the bitmap's bits.
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

// A picture's pixels as top-down 0x00RRGGBB, with its size.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Use `out` only when this returns true; a failure may leave it partly filled.
bool ReadPicture(HBITMAP bitmap, Picture& out)
{
    BITMAP bm {};
    if (!bitmap || !GetObjectA(bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return false;
    // Tested before the buffer is allocated, so a huge bitmap costs no memory.
    if (size_t(bm.bmWidth) * size_t(bm.bmHeight) > kMaxPixels)
        return false;
    out.width = bm.bmWidth;
    out.height = bm.bmHeight;
    out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
    BITMAPINFO bi = Info32(out.width, out.height);
    HDC screen = GetDC(nullptr);
    int lines = GetDIBits(screen, bitmap, 0, UINT(out.height), out.pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // The fourth byte carries no colour here. Clearing it lets pixels be compared directly with
    // 0xFFFFFF or a key colour.
    for (std::uint32_t& p : out.pixels)
        p &= 0xFFFFFF;
    // A picture read only in part counts as a failure.
    return lines == out.height;
}

// A COLORREF has red in its low byte, the pixels have it in the third: red, 0x0000FF as a
// COLORREF, becomes 0xFF0000.
std::uint32_t Rgb(COLORREF c)
{
    return (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

// Reduces pixels to the nearest colours of `depth` bits, as a bitmap of
// that depth holds them.
void ReduceToDepth(std::vector<std::uint32_t>& pixels, int width, int height, int depth)
{
    // At 24 bits and above each 8-bit channel is kept whole, so there is nothing to reduce.
    if (depth >= 24 || pixels.empty())
        return;
    HBITMAP reduced = CreateBitmap(width, height, 1, UINT(depth), nullptr);
    // The pixels then simply keep their full colours.
    if (!reduced)
        return;
    BITMAPINFO bi = Info32(width, height);
    HDC screen = GetDC(nullptr);
    // Writing into the shallow bitmap makes GDI choose the nearest colours, and reading back into
    // the same array brings them home as 32-bit values.
    SetDIBits(screen, reduced, 0, UINT(height), pixels.data(), &bi, DIB_RGB_COLORS);
    GetDIBits(screen, reduced, 0, UINT(height), pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(reduced);
    for (std::uint32_t& p : pixels)
        p &= 0xFFFFFF;
}

int DepthOf(UINT flags)
{
    // Drops the lowest bit, ILC_MASK, and higher flags: ILC_COLOR8 | ILC_MASK is 9, and 9 & 0xFE
    // is 8.
    switch (flags & 0xFE) {
    case ILC_COLOR8:
        return 8;
    case ILC_COLOR16:
        return 16;
    case ILC_COLOR24:
        return 24;
    case ILC_COLOR32:
        return 32;
    // A device-dependent list takes the screen's depth, or 32 if the screen reports none.
    case ILC_COLORDDB: {
        HDC screen = GetDC(nullptr);
        int bits = GetDeviceCaps(screen, BITSPIXEL);
        ReleaseDC(nullptr, screen);
        return bits > 0 ? bits : 32;
    }
    default: // ILC_COLOR4, and ILC_COLOR, whose default it is
        return 4;
    }
}

// Images cut from a picture (and its mask picture, 1 where white), cx by
// cy each; rows the picture lacks are transparent with a mask, black
// without. Pixels the mask hides are made black.
struct Cut {
    int count = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> mask;
};

// Cuts from the left along the picture's top `cy` rows, at most `most` images; taller pictures
// lose their lower rows. A null `mask` makes all the pixels the picture has opaque.
Cut CutImages(const HIMAGELIST list, const Picture& image, const Picture* mask, int most)
{
    Cut cut;
    // Only whole images count: a picture 100 wide gives three images of 32, and its last 4 columns
    // are ignored.
    cut.count = std::min(image.width / list->cx, most);
    if (cut.count <= 0)
        return cut;
    const size_t per = list->ImagePixels();
    cut.pixels.assign(per * size_t(cut.count), 0);
    cut.mask.assign(per * size_t(cut.count), 0);
    for (int k = 0; k < cut.count; ++k)
        for (int y = 0; y < list->cy; ++y)
            for (int x = 0; x < list->cx; ++x) {
                // The source has the images side by side, the result has them one after another,
                // hence the separate `at` and `sx`.
                size_t at = per * size_t(k) + size_t(y) * size_t(list->cx) + size_t(x);
                int sx = k * list->cx + x;
                if (y >= image.height) {
                    cut.mask[at] = list->HasMask();
                    continue;
                }
                std::uint32_t p = image.pixels[size_t(y) * size_t(image.width) + size_t(sx)];
                bool hidden = false;
                // Pixels beyond the edge of a smaller mask picture are taken as opaque.
                if (list->HasMask() && mask)
                    hidden = sx < mask->width && y < mask->height
                        && mask->pixels[size_t(y) * size_t(mask->width) + size_t(sx)] == 0xFFFFFF;
                cut.mask[at] = hidden;
                // Black under the mask matters to ImageList_GetImageInfo's callers, who see these
                // pixels.
                cut.pixels[at] = hidden ? 0 : p;
            }
    // Stacked images of equal width form one tall bitmap, cx by cy * count, so all are reduced in
    // one pass.
    ReduceToDepth(cut.pixels, list->cx, list->cy * cut.count, list->depth);
    return cut;
}

void Changed(HIMAGELIST list)
{
    list->infoStale = true;
}

// Returns the index of the first new image, or -1 with the list unchanged. Three images added to a
// list of five return 5 and make the count 8.
int Append(HIMAGELIST list, const Cut& cut)
{
    if (cut.count <= 0)
        return -1;
    // Counted in size_t and tested before either vector grows.
    if ((size_t(list->count) + size_t(cut.count)) * list->ImagePixels() > kMaxPixels)
        return -1;
    int first = list->count;
    list->pixels.insert(list->pixels.end(), cut.pixels.begin(), cut.pixels.end());
    list->mask.insert(list->mask.end(), cut.mask.begin(), cut.mask.end());
    list->count += cut.count;
    Changed(list);
    return first;
}

// Needs a valid `index` and a cut holding at least one image. Nothing moves, so the other indices
// keep their meaning.
void Overwrite(HIMAGELIST list, int index, const Cut& cut)
{
    const size_t per = list->ImagePixels();
    std::copy_n(cut.pixels.begin(), per, list->pixels.begin() + std::ptrdiff_t(per * size_t(index)));
    std::copy_n(cut.mask.begin(), per, list->mask.begin() + std::ptrdiff_t(per * size_t(index)));
    Changed(list);
}

bool ValidIndex(HIMAGELIST list, int index)
{
    return index >= 0 && index < list->count;
}

// A 32-bit top-down DIB section selected into a memory DC compatible
// with `like`, freed with the object.
class Scratch {
public:
    Scratch(HDC like, int width, int height)
    {
        m_dc = CreateCompatibleDC(like);
        BITMAPINFO bi = Info32(width, height);
        void* bits = nullptr;
        // The bits belong to the bitmap and become invalid once it is deleted.
        m_bitmap = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<std::uint32_t*>(bits);
        if (m_bitmap)
            m_old = SelectObject(m_dc, m_bitmap);
    }
    ~Scratch()
    {
        // A bitmap still selected into a DC cannot be deleted, so the old one is put back first.
        if (m_bitmap) {
            SelectObject(m_dc, m_old);
            DeleteObject(m_bitmap);
        }
        DeleteDC(m_dc);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // Must be true before the DC or the bits are used, as either creation may fail.
    bool Ok() const { return m_dc && m_bits; }
    HDC Dc() const { return m_dc; }
    std::uint32_t* Bits() const { return m_bits; }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    std::uint32_t* m_bits = nullptr;
};

// Weighs each channel in quarters, with + 2 to round. Channel 100 with tint 200 gives (300 + 200 +
// 2) / 4 = 125 at one quarter and 150 at two.
std::uint32_t Mix(std::uint32_t pixel, std::uint32_t tint, int quarters)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int c = int((pixel >> shift) & 0xFF);
        int t = int((tint >> shift) & 0xFF);
        out |= std::uint32_t((c * (4 - quarters) + t * quarters + 2) / 4) << shift;
    }
    return out;
}

// One image drawn as a 32-bit premultiplied picture: the colours after the
// style's blend, alpha 0 where the destination shows through.
struct Composed {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    // Tells Blit whether a plain copy will do or the alpha must be honoured.
    bool seeThrough = false;
};

// `index` must be valid, and width and height no larger than the list's, since they index the
// stored pixels directly. There is no scaling.
Composed Compose(HIMAGELIST list, int index, int width, int height, COLORREF bk, COLORREF fg, UINT style)
{
    Composed out;
    out.width = width;
    out.height = height;
    out.pixels.resize(size_t(width) * size_t(height));
    const size_t base = list->ImagePixels() * size_t(index);
    const COLORREF background = bk == CLR_DEFAULT ? list->background : bk;
    // ILD_IMAGE draws the stored pixels as if there were no mask.
    const bool masked = list->HasMask() && !(style & ILD_IMAGE);
    const bool transparent = masked && ((style & ILD_TRANSPARENT) || background == CLR_NONE);
    // ILD_BLEND50 wins if both blend flags are set.
    int quarters = (style & ILD_BLEND50) ? 2 : (style & ILD_BLEND25) ? 1 : 0;
    // With CLR_NONE as the blend colour nothing is mixed in; the pixels are made partly
    // transparent instead.
    const bool blendWithDestination = quarters && fg == CLR_NONE;
    const std::uint32_t tint = Rgb(fg == CLR_DEFAULT || fg == CLR_NONE ? GetSysColor(COLOR_HIGHLIGHT) : fg);
    // Part of the destination shows through the opaque pixels when the
    // blend colour is the destination's own.
    const std::uint32_t alpha = blendWithDestination ? std::uint32_t(255 * (4 - quarters) / 4) : 255;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            size_t at = base + size_t(y) * size_t(list->cx) + size_t(x);
            bool hidden = masked && list->mask[at];
            std::uint32_t& p = out.pixels[size_t(y) * size_t(width) + size_t(x)];
            // Draws the mask itself instead of the image: white where hidden, black elsewhere, or
            // nothing where hidden when ILD_TRANSPARENT is also set.
            if (style & ILD_MASK) {
                if (hidden && (style & ILD_TRANSPARENT)) {
                    p = 0;
                    out.seeThrough = true;
                } else {
                    p = hidden ? 0xFFFFFFFF : 0xFF000000;
                }
                continue;
            }
            if (hidden) {
                if (transparent) {
                    p = 0;
                    out.seeThrough = true;
                } else {
                    // Reached when there is a background colour and ILD_TRANSPARENT was not asked
                    // for.
                    p = 0xFF000000 | Rgb(background);
                }
                continue;
            }
            std::uint32_t c = list->pixels[at];
            if (quarters && !blendWithDestination)
                c = Mix(c, tint, quarters);
            if (alpha != 255) {
                out.seeThrough = true;
                // AlphaBlend expects colours already multiplied by their alpha: 200 at alpha 127
                // becomes 99.
                std::uint32_t r = ((c >> 16) & 0xFF) * alpha / 255;
                std::uint32_t g = ((c >> 8) & 0xFF) * alpha / 255;
                std::uint32_t b = (c & 0xFF) * alpha / 255;
                c = (r << 16) | (g << 8) | b;
            }
            p = (alpha << 24) | c;
        }
    return out;
}

BOOL Blit(HDC dc, int x, int y, const Composed& picture)
{
    Scratch scratch(dc, picture.width, picture.height);
    if (!scratch.Ok())
        return FALSE;
    // One straight copy works because both sides are top-down with no gaps between rows.
    std::copy(picture.pixels.begin(), picture.pixels.end(), scratch.Bits());
    if (!picture.seeThrough)
        return BitBlt(dc, x, y, picture.width, picture.height, scratch.Dc(), 0, 0, SRCCOPY);
    // A constant alpha of 255 leaves the per-pixel alpha as the only weight.
    BLENDFUNCTION blend { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    return AlphaBlend(dc, x, y, picture.width, picture.height, scratch.Dc(), 0, 0, picture.width, picture.height,
                      blend);
}

// Takes top-down 0x00RRGGBB pixels and lets SetDIBits convert them to `bits` per pixel. The caller
// owns the result, which is null if it cannot be made.
HBITMAP BitmapOf(const std::uint32_t* pixels, int width, int height, UINT bits)
{
    HBITMAP bitmap = CreateBitmap(width, height, 1, bits, nullptr);
    if (!bitmap)
        return nullptr;
    BITMAPINFO bi = Info32(width, height);
    HDC screen = GetDC(nullptr);
    SetDIBits(screen, bitmap, 0, UINT(height), pixels, &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// The mask as white (transparent) and black pixels.
std::vector<std::uint32_t> MaskPixels(const std::uint8_t* mask, size_t count)
{
    std::vector<std::uint32_t> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = mask[i] ? 0xFFFFFF : 0;
    return out;
}

// Leaves null handles and a stale mark, so it can be called again. Handles given out earlier by
// ImageList_GetImageInfo die here.
void FreeInfo(HIMAGELIST list)
{
    if (list->infoImage)
        DeleteObject(list->infoImage);
    if (list->infoMask)
        DeleteObject(list->infoMask);
    list->infoImage = list->infoMask = nullptr;
    list->infoStale = true;
}

// The list's images side by side in one bitmap of its depth, and the
// masks likewise in a monochrome one.
void MakeInfo(HIMAGELIST list)
{
    FreeInfo(list);
    // An empty list still gets a strip one image wide, since a bitmap cannot be zero pixels wide.
    int n = std::max(list->count, 1);
    int width = list->cx * n;
    std::vector<std::uint32_t> strip(size_t(width) * size_t(list->cy), 0);
    std::vector<std::uint8_t> stripMask(strip.size(), 0);
    const size_t per = list->ImagePixels();
    for (int k = 0; k < list->count; ++k)
        for (int y = 0; y < list->cy; ++y)
            for (int x = 0; x < list->cx; ++x) {
                // Turns stacked images into a row. With two 16 by 16 images, pixel (0, 1) of image
                // 1 moves from 256 + 16 = 272 to 32 + 16 = 48.
                size_t from = per * size_t(k) + size_t(y) * size_t(list->cx) + size_t(x);
                size_t to = size_t(y) * size_t(width) + size_t(k * list->cx + x);
                strip[to] = list->pixels[from];
                stripMask[to] = list->mask[from];
            }
    list->infoImage = BitmapOf(strip.data(), width, list->cy, UINT(list->depth));
    // For a list without a mask, infoMask stays null.
    if (list->HasMask()) {
        std::vector<std::uint32_t> white = MaskPixels(stripMask.data(), stripMask.size());
        list->infoMask = BitmapOf(white.data(), width, list->cy, 1);
    }
    list->infoStale = false;
}

} // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow)
{
    (void)cGrow;
    // `cInitial` only reserves room below; the new list holds no images.
    if (cx <= 0 || cy <= 0 || cx > kMaxSide || cy > kMaxSide || cInitial < 0)
        return nullptr;
    auto* list = new _IMAGELIST;
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    list->depth = DepthOf(flags);
    // Capped, so a large initial count cannot ask for more than a list may hold.
    size_t reserve = std::min<size_t>(size_t(cInitial) * list->ImagePixels(), kMaxPixels);
    list->pixels.reserve(reserve);
    list->mask.reserve(reserve);
    std::lock_guard lock(g_listsLock);
    // Registered last, once the list is complete, because other functions accept any handle found
    // here.
    Lists().insert(list);
    return list;
}

BOOL ImageList_Destroy(HIMAGELIST list)
{
    {
        std::lock_guard lock(g_listsLock);
        // Taken out of the set before it is freed. A second call with the same handle finds
        // nothing and returns FALSE without touching the memory.
        if (!Lists().erase(list))
            return FALSE;
    }
    FreeInfo(list);
    delete list;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list)
{
    list = Checked(list);
    return list ? list->count : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count)
{
    list = Checked(list);
    if (!list || size_t(count) * list->ImagePixels() > kMaxPixels)
        return FALSE;
    // New images are black and opaque until something is put there.
    list->pixels.resize(size_t(count) * list->ImagePixels(), 0);
    list->mask.resize(size_t(count) * list->ImagePixels(), 0);
    // A smaller count drops images from the end; the resized vectors already match.
    list->count = int(count);
    Changed(list);
    return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy)
{
    list = Checked(list);
    if (!list || !cx || !cy)
        return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy)
{
    list = Checked(list);
    if (!list || cx <= 0 || cy <= 0 || cx > kMaxSide || cy > kMaxSide)
        return FALSE;
    list->cx = cx;
    list->cy = cy;
    // The stored pixels are laid out for the old size, so all images go, even when the size given
    // is the same.
    list->count = 0;
    list->pixels.clear();
    list->mask.clear();
    Changed(list);
    return TRUE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info)
{
    list = Checked(list);
    if (!list || !info || !ValidIndex(list, index))
        return FALSE;
    // The rebuild deletes the earlier bitmaps, so handles from a previous call hold only until the
    // list changes and is asked again. They remain the list's, not the caller's.
    if (list->infoStale)
        MakeInfo(list);
    *info = IMAGEINFO {};
    info->hbmImage = list->infoImage;
    info->hbmMask = list->infoMask;
    // The image's place in the strip: index 2 in a list 16 wide spans x 32 to 48.
    info->rcImage = RECT { index * list->cx, 0, (index + 1) * list->cx, list->cy };
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask)
{
    list = Checked(list);
    Picture picture, maskPicture;
    if (!list || !ReadPicture(image, picture))
        return -1;
    // A mask that cannot be read is treated as none, and the images are added opaque.
    bool withMask = mask && list->HasMask() && ReadPicture(mask, maskPicture);
    // INT32_MAX sets no limit: as many images are added as fit across the picture.
    return Append(list, CutImages(list, picture, withMask ? &maskPicture : nullptr, INT32_MAX));
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF key)
{
    list = Checked(list);
    Picture picture;
    if (!list || !ReadPicture(image, picture))
        return -1;
    // Without a mask there is nowhere to record transparency, so the key colour has no effect.
    if (!list->HasMask())
        return Append(list, CutImages(list, picture, nullptr, INT32_MAX));
    Picture mask;
    mask.width = picture.width;
    mask.height = picture.height;
    mask.pixels.resize(picture.pixels.size());
    const std::uint32_t wanted = Rgb(key & 0xFFFFFF);
    // Builds the mask picture CutImages expects, white where the key colour is. The match is exact
    // and made on the colours as read, before any reduction to the list's depth.
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        mask.pixels[i] = picture.pixels[i] == wanted ? 0xFFFFFF : 0;
    return Append(list, CutImages(list, picture, &mask, INT32_MAX));
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask)
{
    list = Checked(list);
    Picture picture, maskPicture;
    if (!list || !ValidIndex(list, index) || !ReadPicture(image, picture))
        return FALSE;
    bool withMask = mask && list->HasMask() && ReadPicture(mask, maskPicture);
    Cut cut = CutImages(list, picture, withMask ? &maskPicture : nullptr, 1);
    // A picture narrower than one image yields none, and the old image stays.
    if (cut.count != 1)
        return FALSE;
    Overwrite(list, index, cut);
    return TRUE;
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon)
{
    list = Checked(list);
    // Index -1 means append; any other index must exist already.
    if (!list || !icon || (index != -1 && !ValidIndex(list, index)))
        return -1;
    // The icon's image drawn on black and its mask drawn alone, both at
    // the list's size.
    Scratch colour(nullptr, list->cx, list->cy);
    Scratch mask(nullptr, list->cx, list->cy);
    if (!colour.Ok() || !mask.Ok())
        return -1;
    // Both surfaces start from a known black, so pixels the icon does not draw are defined.
    PatBlt(colour.Dc(), 0, 0, list->cx, list->cy, BLACKNESS);
    PatBlt(mask.Dc(), 0, 0, list->cx, list->cy, BLACKNESS);
    if (!DrawIconEx(colour.Dc(), 0, 0, icon, list->cx, list->cy, 0, nullptr, DI_IMAGE)
        || !DrawIconEx(mask.Dc(), 0, 0, icon, list->cx, list->cy, 0, nullptr, DI_MASK))
        return -1;
    Picture picture, maskPicture;
    picture.width = maskPicture.width = list->cx;
    picture.height = maskPicture.height = list->cy;
    // Copied out of the DIB sections, so the usual cutting and depth reduction apply to icons too.
    picture.pixels.assign(colour.Bits(), colour.Bits() + list->ImagePixels());
    maskPicture.pixels.assign(mask.Bits(), mask.Bits() + list->ImagePixels());
    for (std::uint32_t& p : picture.pixels)
        p &= 0xFFFFFF;
    for (std::uint32_t& p : maskPicture.pixels)
        p &= 0xFFFFFF;
    Cut cut = CutImages(list, picture, &maskPicture, 1);
    if (cut.count != 1)
        return -1;
    // Returns the new index when appending and the given one when replacing.
    if (index == -1)
        return Append(list, cut);
    Overwrite(list, index, cut);
    return index;
}

BOOL ImageList_Remove(HIMAGELIST list, int index)
{
    list = Checked(list);
    if (!list)
        return FALSE;
    // Index -1 empties the list but keeps its size, depth and background.
    if (index == -1) {
        list->pixels.clear();
        list->mask.clear();
        list->count = 0;
        Changed(list);
        return TRUE;
    }
    if (!ValidIndex(list, index))
        return FALSE;
    const auto per = std::ptrdiff_t(list->ImagePixels());
    // Later images move down by one: after removing 1 from a list of four, the old 2 and 3 are 1
    // and 2.
    list->pixels.erase(list->pixels.begin() + per * index, list->pixels.begin() + per * (index + 1));
    list->mask.erase(list->mask.begin() + per * index, list->mask.begin() + per * (index + 1));
    --list->count;
    Changed(list);
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color)
{
    list = Checked(list);
    if (!list)
        return CLR_NONE;
    COLORREF old = list->background;
    // No call to Changed: the background is applied when drawing and is not part of the info
    // bitmaps.
    list->background = color;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list)
{
    list = Checked(list);
    return list ? list->background : CLR_NONE;
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF rgbBk, COLORREF rgbFg,
                      UINT style)
{
    list = Checked(list);
    if (!list || !dc || !ValidIndex(list, index) || dx < 0 || dy < 0)
        return FALSE;
    // Zero means the full size, and larger values are cut to it. A smaller one draws the image's
    // top left part, which keeps Compose inside the stored pixels.
    int width = dx ? std::min(dx, list->cx) : list->cx;
    int height = dy ? std::min(dy, list->cy) : list->cy;
    return Blit(dc, x, y, Compose(list, index, width, height, rgbBk, rgbFg, style));
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style)
{
    return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags)
{
    list = Checked(list);
    if (!list || !ValidIndex(list, index))
        return nullptr;
    // The image on black under its mask, with the blend the flags ask for.
    Composed picture = Compose(list, index, list->cx, list->cy, CLR_NONE, CLR_DEFAULT,
                               (flags & (ILD_BLEND25 | ILD_BLEND50)) | ILD_TRANSPARENT);
    // Removes the alpha Compose added, leaving plain 0x00RRGGBB.
    for (std::uint32_t& p : picture.pixels)
        p &= 0xFFFFFF;
    const size_t per = list->ImagePixels();
    std::vector<std::uint8_t> none(per, 0);
    // A list without a mask gets an all-zero one, so the icon is opaque.
    const std::uint8_t* maskBytes = list->HasMask() ? list->mask.data() + per * size_t(index) : none.data();
    std::vector<std::uint32_t> white = MaskPixels(maskBytes, per);
    ICONINFO ii {};
    ii.fIcon = TRUE;
    ii.hbmMask = BitmapOf(white.data(), list->cx, list->cy, 1);
    ii.hbmColor = BitmapOf(picture.pixels.data(), list->cx, list->cy, 32);
    // CreateIconIndirect copies both bitmaps, so they are deleted below whether or not it
    // succeeds.
    HICON icon = ii.hbmMask && ii.hbmColor ? CreateIconIndirect(&ii) : nullptr;
    if (ii.hbmMask)
        DeleteObject(ii.hbmMask);
    if (ii.hbmColor)
        DeleteObject(ii.hbmColor);
    return icon;
}

HIMAGELIST ImageList_LoadImageA(HINSTANCE instance, LPCSTR name, int cx, int cGrow, COLORREF crMask, UINT type,
                                UINT flags)
{
    if (type != IMAGE_BITMAP)
        return nullptr;
    // LoadBitmapA also knows the system's own bitmaps (OBM_*) by number.
    auto bitmap = (flags & LR_LOADFROMFILE)
        ? static_cast<HBITMAP>(LoadImageA(instance, name, IMAGE_BITMAP, 0, 0, flags))
        : LoadBitmapA(instance, name);
    if (!bitmap)
        return nullptr;
    BITMAP bm {};
    GetObjectA(bitmap, sizeof(bm), &bm);
    // Bitmaps deeper than 8 bits, 16-bit ones included, get a 32-bit list, so no colour is lost.
    UINT depth = bm.bmBitsPixel <= 4 ? ILC_COLOR4 : bm.bmBitsPixel <= 8 ? ILC_COLOR8 : ILC_COLOR32;
    HIMAGELIST list = nullptr;
    // The bitmap's height is the image height: 64 by 16 with cx 16 makes four images of 16 by 16.
    if (cx > 0 && bm.bmWidth >= cx && bm.bmHeight > 0) {
        // CLR_NONE as the mask colour means a list without a mask.
        list = ImageList_Create(cx, bm.bmHeight, depth | (crMask != CLR_NONE ? ILC_MASK : 0), bm.bmWidth / cx, cGrow);
        int added = !list        ? -1
            : crMask != CLR_NONE ? ImageList_AddMasked(list, bitmap, crMask)
                                 : ImageList_Add(list, bitmap, nullptr);
        // A list that took no image is destroyed, so the caller gets either a filled list or null.
        if (list && added < 0) {
            ImageList_Destroy(list);
            list = nullptr;
        }
    }
    // The list holds its own copy of the pixels, so the bitmap is no longer needed.
    DeleteObject(bitmap);
    return list;
}
