/*
 * Draws an icon over a copy of what a device context shows and copies out the pixels its mask
 * covers, as one header block and one block of bits. Both render functions go through RenderIcon,
 * which reads the mask into an IconParts, draws on a WorkBitmap and passes the raw pixels to a cut
 * function; they differ in border, depth and the draw and cut steps. The cut functions make no GDI
 * calls and need only pixel and mask buffers. Output pointers are nulled first and set only on
 * success, so a failed call leaves the caller nothing to free.
 */
#include "recorder/base/CursorPicture.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// The header form of cursor pictures: a 40-byte header with size 44.
constexpr DWORD kCursorHeaderSize = 44;

// The leftmost pixel sits in the highest bit: column 10 is in byte 1 under 0x80 >> 2 = 0x20. The
// row counts rows of the mask bitmap, so for a monochrome icon it may run up to twice the icon's
// height.
bool MaskBit(const IconMask& mask, int row, int column)
{
    return (mask.bits[static_cast<size_t>(row) * mask.stride + column / 8] & (0x80 >> (column % 8))) != 0;
}

// Whether the icon covers its pixel (column, row).
bool Covered(const IconMask& mask, int column, int row)
{
    const bool andBit = MaskBit(mask, row, column);
    // A colour icon's mask has no XOR half, so the read below would run past its end.
    if (!mask.monochrome)
        return !andBit;
    // AND 1 with XOR 1 inverts the background, and such a pixel is kept because the icon changes
    // it. AND 1 with XOR 0 leaves the background as it was and is dropped.
    return !andBit || MaskBit(mask, mask.height + row, column);
}

// Takes a row counted from the top and finds it in memory: in a bottom-up picture 34 rows high,
// row 0 is memory row 33. The height has to be that of the work picture, frame included, or the
// rows come out shifted.
const BYTE* WorkRow(const WorkPixels& work, int height, int row)
{
    const int memoryRow = work.bottomUp ? height - 1 - row : row;
    return work.bits + static_cast<ptrdiff_t>(memoryRow) * work.stride;
}

// Checks that one row of each buffer is long enough: a 32-pixel mask with its frame needs 34 * 3 =
// 102 bytes per work row. The buffers' total lengths are not known here, so the caller must supply
// all rows, twice the icon's height of them for a monochrome mask.
bool Usable(const WorkPixels& work, const IconMask& mask, int bytesPerPixel, int workWidth)
{
    return work.bits && mask.bits && mask.width > 0 && mask.height > 0 && mask.stride >= (mask.width + 7) / 8
        && work.stride >= workWidth * bytesPerPixel;
}

BITMAPINFOHEADER* NewHeader(size_t bytes, int width, int height, WORD bitCount, DWORD imageSize)
{
    // Zeroed memory gives the fields not set below, and the bytes after the structure, a fixed
    // value; the 32-bit form relies on this for its colour counts. The block must be at least the
    // 40 bytes of the structure.
    auto* header = static_cast<BITMAPINFOHEADER*>(std::calloc(1, bytes));
    if (!header)
        return nullptr;
    header->biSize = kCursorHeaderSize;
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = bitCount;
    header->biCompression = BI_RGB;
    header->biSizeImage = imageSize;
    return header;
}

} // namespace

BOOL CutOutIconPicture(const WorkPixels& work, const IconMask& mask, BITMAPINFOHEADER** outHeader, BYTE** outBits)
{
    if (!outHeader || !outBits)
        return FALSE;
    *outHeader = nullptr;
    *outBits = nullptr;
    const int width = mask.width + 2, height = mask.height + 2;
    if (!Usable(work, mask, 3, width))
        return FALSE;

    const size_t size = static_cast<size_t>(width) * height * 4;
    BYTE* bits = static_cast<BYTE*>(std::calloc(1, size)); // the frame and uncovered pixels stay zero
    BITMAPINFOHEADER* header = NewHeader(kCursorHeaderSize, width, height, 32, static_cast<DWORD>(size));
    // Either allocation may have failed alone; free accepts the null one.
    if (!bits || !header) {
        std::free(bits);
        std::free(header);
        return FALSE;
    }
    // Both loops leave out the outermost pixels, so picture pixel (c, r) belongs to mask pixel (c
    // - 1, r - 1). A 32 x 32 icon gives 34 x 34 pixels, 4624 bytes.
    for (int r = 1; r < height - 1; ++r) {
        const BYTE* source = WorkRow(work, height, r);
        BYTE* out = bits + static_cast<size_t>(r) * width * 4;
        for (int c = 1; c < width - 1; ++c) {
            if (!Covered(mask, c - 1, r - 1))
                continue;
            const BYTE* p = source + c * 3;
            BYTE* q = out + c * 4;
            // A 24-bit DIB pixel is stored blue, green, red; the output has alpha first and then
            // red, green, blue, so the colour bytes change places.
            q[0] = 255;
            q[1] = p[2];
            q[2] = p[1];
            q[3] = p[0];
        }
    }
    *outHeader = header;
    *outBits = bits;
    return TRUE;
}

BOOL CutOutIconPictureIndexed(const WorkPixels& work, const RGBQUAD* colourTable, const IconMask& mask,
                              BITMAPINFOHEADER** outHeader, BYTE** outBits)
{
    if (!outHeader || !outBits)
        return FALSE;
    *outHeader = nullptr;
    *outBits = nullptr;
    const int width = mask.width, height = mask.height;
    if (!colourTable || !Usable(work, mask, 1, width))
        return FALSE;

    // Rows are padded to four bytes: a width of 33 gives (264 + 31) & ~31 = 288 bits, 36 bytes.
    const int stride = ((8 * width + 31) & ~31) / 8;
    const size_t size = static_cast<size_t>(stride) * height;
    BYTE* bits = static_cast<BYTE*>(std::calloc(1, size)); // index 0: transparent
    if (!bits)
        return FALSE;
    RGBQUAD palette[256] = {};
    int entries = 1;
    // Seeded with the all-zero entry so that the map and the palette agree that index 0 is taken.
    std::unordered_map<uint32_t, BYTE> indexOf { { 0u, 0 } };
    for (int r = 0; r < height; ++r) {
        const BYTE* source = WorkRow(work, height, r);
        for (int c = 0; c < width; ++c) {
            if (!Covered(mask, c, r))
                continue;
            RGBQUAD entry = colourTable[source[c]];
            // Alpha 255 becomes part of the key, so a covered black pixel gets an entry of its own
            // and never falls on the transparent index 0.
            entry.rgbReserved = 255;
            uint32_t key;
            std::memcpy(&key, &entry, sizeof key);
            // Keyed by colour and not by source index, so equal colours in the work table share
            // one entry. At 256 entries the cast wraps to 0, but the check below returns before
            // that index is used.
            auto [it, added] = indexOf.try_emplace(key, static_cast<BYTE>(entries));
            if (added) {
                if (entries == 256) {
                    std::free(bits);
                    return FALSE;
                }
                palette[entries++] = entry;
            }
            bits[static_cast<size_t>(r) * stride + c] = it->second;
        }
    }
    // Three different covered colours make 4 entries with the transparent one, so 40 + 16 = 56
    // bytes.
    const size_t headerBytes = sizeof(BITMAPINFOHEADER) + 4 * static_cast<size_t>(entries);
    BITMAPINFOHEADER* header = NewHeader(headerBytes, width, height, 8, static_cast<DWORD>(size));
    if (!header) {
        std::free(bits);
        return FALSE;
    }
    header->biClrUsed = header->biClrImportant = static_cast<DWORD>(entries);
    // The table starts right behind the 40-byte structure, not at the 44 that biSize holds.
    std::memcpy(header + 1, palette, 4 * static_cast<size_t>(entries));
    *outHeader = header;
    *outBits = bits;
    return TRUE;
}

namespace {

// The icon's bitmaps, released with this object.
class IconParts {
public:
    explicit IconParts(HICON icon)
    {
        // GetIconInfo creates new bitmaps that the caller must delete, which is why this object
        // holds on to m_info.
        if (!icon || !GetIconInfo(icon, &m_info) || !m_info.hbmMask) {
            m_info = {};
            return;
        }
        BITMAP bm {};
        // On this and the following early returns m_valid stays false, yet the handles remain in
        // m_info and the destructor still deletes them.
        if (!GetObject(m_info.hbmMask, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
            return;
        m_maskBits.resize(static_cast<size_t>(bm.bmWidthBytes) * bm.bmHeight);
        if (GetBitmapBits(m_info.hbmMask, static_cast<LONG>(m_maskBits.size()), m_maskBits.data())
            != static_cast<LONG>(m_maskBits.size()))
            return;
        // Points into m_maskBits, so the vector must not be resized from here on, and the mask is
        // good only as long as this object lives.
        m_mask.bits = m_maskBits.data();
        m_mask.stride = bm.bmWidthBytes;
        m_mask.width = bm.bmWidth;
        m_mask.monochrome = m_info.hbmColor == nullptr;
        // Without a colour bitmap the mask bitmap holds the AND and XOR halves one above the
        // other: 32 x 64 means a 32 x 32 icon. A height of 1 halves to 0 and is refused below.
        m_mask.height = m_mask.monochrome ? bm.bmHeight / 2 : bm.bmHeight;
        m_valid = m_mask.height > 0;
    }
    ~IconParts()
    {
        if (m_info.hbmMask)
            DeleteObject(m_info.hbmMask);
        if (m_info.hbmColor)
            DeleteObject(m_info.hbmColor);
    }
    // A copy would delete the same bitmaps twice and point at the other object's mask bytes.
    IconParts(const IconParts&) = delete;
    IconParts& operator=(const IconParts&) = delete;

    bool valid() const { return m_valid; }
    const IconMask& mask() const { return m_mask; }

private:
    ICONINFO m_info {};
    std::vector<BYTE> m_maskBits;
    IconMask m_mask;
    bool m_valid = false;
};

// A bitmap compatible with the DC, selected into a memory DC; both are
// released with this object.
class WorkBitmap {
public:
    WorkBitmap(HDC dc, int width, int height)
    {
        m_dc = CreateCompatibleDC(dc);
        // Made from the given DC, not from m_dc: a fresh memory DC holds a 1 x 1 monochrome
        // bitmap, and a bitmap compatible with it would be monochrome too. When the given DC has a
        // DIB section selected, the result is a DIB section as well, which Pixels depends on.
        m_bitmap = m_dc ? CreateCompatibleBitmap(dc, width, height) : nullptr;
        if (m_bitmap)
            m_old = SelectObject(m_dc, m_bitmap);
    }
    ~WorkBitmap()
    {
        // The bitmap has to leave the DC before it can be deleted, so the order of these three
        // steps matters.
        if (m_old)
            SelectObject(m_dc, m_old);
        if (m_bitmap)
            DeleteObject(m_bitmap);
        if (m_dc)
            DeleteDC(m_dc);
    }
    WorkBitmap(const WorkBitmap&) = delete;
    WorkBitmap& operator=(const WorkBitmap&) = delete;

    // Null unless the bitmap was created and selected, so one test by the caller covers every way
    // the constructor can fail.
    HDC dc() const { return m_old ? m_dc : nullptr; }

    // The DIB section's pixels; false for another kind of bitmap or depth.
    bool Pixels(int bitsPerPixel, WorkPixels* out, DIBSECTION* section) const
    {
        // GetObject fills a whole DIBSECTION only for a DIB section; for a device-dependent bitmap
        // it returns the smaller size of BITMAP, and there are no bits to read directly.
        if (GetObject(m_bitmap, sizeof(DIBSECTION), section) != sizeof(DIBSECTION) || !section->dsBm.bmBits)
            return false;
        if (section->dsBm.bmPlanes * section->dsBm.bmBitsPixel != bitsPerPixel)
            return false;
        out->bits = static_cast<const BYTE*>(section->dsBm.bmBits);
        out->stride = section->dsBm.bmWidthBytes;
        out->bottomUp = section->dsBmih.biHeight > 0;
        return true;
    }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

// The steps both forms share: read the icon, draw it over the background
// on a work bitmap of the icon's size plus `border` on every side, and cut
// the work bitmap's pixels out along the mask.
template <class Draw, class Cut>
BOOL RenderIcon(HICON icon, HDC dc, BITMAPINFOHEADER** outHeader, BYTE** outBits, int border, int bitsPerPixel,
                Draw draw, Cut cut)
{
    if (!outHeader || !outBits)
        return FALSE;
    *outHeader = nullptr;
    *outBits = nullptr;
    if (!icon || !dc)
        return FALSE;
    IconParts parts(icon);
    if (!parts.valid())
        return FALSE;
    const int w = parts.mask().width, h = parts.mask().height;
    WorkBitmap work(dc, w + 2 * border, h + 2 * border);
    if (!work.dc())
        return FALSE;
    draw(work.dc(), w, h);
    WorkPixels pixels;
    DIBSECTION section {};
    if (!work.Pixels(bitsPerPixel, &pixels, &section))
        return FALSE;
    // The pixels and the mask belong to the two local objects, so the cut step must copy what it
    // needs before it returns.
    return cut(work.dc(), pixels, parts.mask());
}

} // namespace

BOOL RenderIconOverBackground(HICON icon, int x, int y, HDC dc, BITMAPINFOHEADER** outHeader, BYTE** outBits)
{
    return RenderIcon(
        icon, dc, outHeader, outBits, 1, 24,
        [&](HDC work, int w, int h) {
            // The background is stretched by one pixel, as the movie writer
            // has always stored it; the icon lands one pixel in from the frame.
            StretchBlt(work, 0, 0, w + 1, h + 1, dc, x - 1, y - 1, w, h, SRCCOPY);
            DrawIconEx(work, 1, 1, icon, w, h, 0, nullptr, DI_NORMAL);
        },
        [&](HDC, const WorkPixels& pixels, const IconMask& mask) {
            return CutOutIconPicture(pixels, mask, outHeader, outBits);
        });
}

BOOL RenderIconOverBackgroundIndexed(HICON icon, int x, int y, HDC dc, BITMAPINFOHEADER** outHeader, BYTE** outBits)
{
    return RenderIcon(
        icon, dc, outHeader, outBits, 0, 8,
        [&](HDC work, int w, int h) {
            // With no border the work bitmap has the icon's size, and work pixel, mask pixel and
            // output pixel share the same coordinates.
            BitBlt(work, 0, 0, w, h, dc, x, y, SRCCOPY);
            DrawIconEx(work, 0, 0, icon, w, h, 0, nullptr, DI_NORMAL);
        },
        [&](HDC work, const WorkPixels& pixels, const IconMask& mask) {
            RGBQUAD table[256] = {};
            // Reads the table of the DIB section selected into the work DC, which is why the cut
            // step is handed that DC. Entries the call does not fill stay zero.
            if (GetDIBColorTable(work, 0, 256, table) == 0)
                return FALSE;
            return CutOutIconPictureIndexed(pixels, table, mask, outHeader, outBits);
        });
}
