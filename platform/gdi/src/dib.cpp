// Bitmaps and DIB sections: creation, GetDIBits/SetDIBits, bitmap bits and
// colour tables.
#include "dib.h"
#include "pixels.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace gdi {

namespace {

// Header fields may lie at odd addresses, so the value is copied bytewise instead of read through
// a cast pointer. The caller checks that offset plus size is inside the data.
template <class T>
T readAt(const BYTE* p, size_t offset)
{
    T v;
    std::memcpy(&v, p + offset, sizeof(T));
    return v;
}

} // namespace

// Gives 2, 16 or 256 entries for 1, 4 or 8 bits and an empty table for other depths. `add` takes
// red first and reorders, because RGBQUAD stores blue first.
std::vector<RGBQUAD> defaultPalette(int bitCount)
{
    std::vector<RGBQUAD> pal;
    auto add = [&](int r, int g, int b) { pal.push_back(RGBQUAD { (BYTE)b, (BYTE)g, (BYTE)r, 0 }); };
    if (bitCount == 1) {
        add(0, 0, 0);
        add(255, 255, 255);
    } else if (bitCount == 4) {
        static const int vga[16][3]
            = { { 0, 0, 0 },     { 128, 0, 0 },     { 0, 128, 0 },     { 128, 128, 0 },  { 0, 0, 128 }, { 128, 0, 128 },
                { 0, 128, 128 }, { 192, 192, 192 }, { 128, 128, 128 }, { 255, 0, 0 },    { 0, 255, 0 }, { 255, 255, 0 },
                { 0, 0, 255 },   { 255, 0, 255 },   { 0, 255, 255 },   { 255, 255, 255 } };
        for (auto& c : vga)
            add(c[0], c[1], c[2]);
    } else if (bitCount == 8) {
        // The 16 colours first, then a 6x6x6 cube, then grays.
        for (const RGBQUAD& q : defaultPalette(4))
            pal.push_back(q);
        // The cube fills entries 16 to 231, with blue changing fastest. A step of 51 spreads six
        // levels evenly from 0 to 255.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    add(r * 51, g * 51, b * 51);
        while (pal.size() < 256) {
            // The last 24 entries run from black to white: entry 232 gives 0, entry 233 gives 255
            // / 23 = 11, and entry 255 gives 255.
            int v = (int)(pal.size() - 232) * 255 / 23;
            add(v, v, v);
        }
    }
    return pal;
}

// Reads a header, masks and colour table from at most `size` bytes. On success `headerBytes` is
// the offset where pixels of a packed DIB begin; on failure it stays untouched and `out` may be
// half filled.
bool parseDib(const void* data, size_t size, DibInfo& out, size_t& headerBytes)
{
    const BYTE* p = static_cast<const BYTE*>(data);
    if (!p || size < 12)
        return false;
    DWORD hs = readAt<DWORD>(p, 0);
    // The header states its own length, which must fit the data before any later field is read.
    if (hs > size || hs < 12)
        return false;
    out = DibInfo {};
    size_t offset = hs;
    DWORD clrUsed = 0;
    // The old core header has 16-bit sizes, no compression or colour count, and palette entries of
    // 3 bytes instead of 4.
    bool core = hs == sizeof(BITMAPCOREHEADER);
    if (core) {
        out.width = readAt<WORD>(p, 4);
        out.height = readAt<WORD>(p, 6);
        out.bitCount = readAt<WORD>(p, 10);
    } else {
        if (hs < sizeof(BITMAPINFOHEADER))
            return false;
        LONG w = readAt<LONG>(p, 4), h = readAt<LONG>(p, 8);
        // The most negative height is refused because negating it below would overflow. Other
        // negative heights are valid and mean that the first row in memory is the top one.
        if (w <= 0 || h == 0 || h == INT32_MIN)
            return false;
        out.width = w;
        out.topDown = h < 0;
        out.height = h < 0 ? -h : h;
        out.bitCount = readAt<WORD>(p, 14);
        out.compression = readAt<DWORD>(p, 16);
        clrUsed = readAt<DWORD>(p, 32);
    }
    if (readAt<WORD>(p, core ? 8 : 12) != 1)
        return false;
    int bpp = out.bitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    // This limit also keeps the stride arithmetic within an int: 65536 pixels of 32 bits are
    // 2,097,152 bits.
    if (out.width <= 0 || out.height <= 0 || out.width > 65536 || out.height > 65536)
        return false;
    if (out.compression == BI_BITFIELDS) {
        if (bpp != 16 && bpp != 32)
            return false;
        if (hs >= 52) { // V2 and later headers carry the masks
            for (int i = 0; i < 3; ++i)
                out.masks[i] = readAt<DWORD>(p, 40 + 4 * i);
        } else {
            // With the 40-byte header, the three masks follow it and take 12 bytes, so whatever
            // comes next moves back by that much.
            if (size < offset + 12)
                return false;
            for (int i = 0; i < 3; ++i)
                out.masks[i] = readAt<DWORD>(p, offset + 4 * i);
            offset += 12;
        }
        // Each channel needs at least one bit, so an empty mask makes the description invalid.
        if (!out.masks[0] || !out.masks[1] || !out.masks[2])
            return false;
    } else if (out.compression == BI_RGB) {
        // Uncompressed 16-bit pixels have 5 bits per channel by definition; 24 and 32 bits have 8.
        // Filling in the masks lets later code treat both compression kinds alike.
        if (bpp == 16) {
            out.masks[0] = 0x7C00;
            out.masks[1] = 0x03E0;
            out.masks[2] = 0x001F;
        } else if (bpp >= 24) {
            out.masks[0] = 0xFF0000;
            out.masks[1] = 0xFF00;
            out.masks[2] = 0xFF;
        }
    } else {
        return false;
    }
    if (bpp <= 8) {
        // A count of zero stands for the full table, and a larger one is cut to what the depth can
        // index: 1000 at 8 bits becomes 256.
        size_t count = clrUsed ? std::min<size_t>(clrUsed, (size_t)1 << bpp) : (size_t)1 << bpp;
        size_t entry = core ? 3 : 4;
        // The whole table must fit before the loop reads it. A short table fails for these depths,
        // since the pixels need it.
        if (size < offset + count * entry)
            return false;
        for (size_t i = 0; i < count; ++i) {
            const BYTE* c = p + offset + i * entry;
            // The fourth byte is set to 0 rather than copied, so equal colours also compare equal
            // bytewise in convertSurface.
            out.colors.push_back(RGBQUAD { c[0], c[1], c[2], 0 });
        }
        offset += count * entry;
    } else if (clrUsed && !core) {
        // A colour table of an true-colour DIB is an optimisation hint only.
        size_t skip = std::min<size_t>(clrUsed, 256) * 4;
        // If the announced table doesn't fit, it is ignored and the pixels are taken to start
        // right here.
        if (size >= offset + skip)
            offset += skip;
    }
    // DIB rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which round up to 128 bits
    // or 16 bytes.
    out.stride = ((out.width * bpp + 31) / 32) * 4;
    // Pixel data is limited to 1 GiB. The product is formed in 64 bits, since it could exceed an
    // int.
    if ((uint64_t)out.stride * out.height > ((uint64_t)1 << 30))
        return false;
    headerBytes = offset;
    return true;
}

bool parseDib(const BITMAPINFO* info, DibInfo& out)
{
    if (!info)
        return false;
    size_t used = 0;
    // The caller's structure holds at most a header, masks and 256 colours.
    DWORD hs = info->bmiHeader.biSize;
    // Here no data size is known, so the header length is first held between 12 and 124 bytes. The
    // size passed on is only an upper bound; how much is read depends on the counts in the header.
    if (hs < 12 || hs > 124)
        return false;
    return parseDib(info, hs + 12 + 256 * 4, out, used);
}

// The surface only borrows: it points into `info.colors` and at `bits`, so both must outlive it,
// and the table must not be resized meanwhile.
Surface dibSurface(const DibInfo& info, const void* bits)
{
    Surface s;
    s.px.bits = (BYTE*)bits;
    s.px.width = info.width;
    s.px.height = info.height;
    s.px.stride = info.stride;
    s.px.bitCount = info.bitCount;
    s.px.topDown = info.topDown;
    s.palette = info.colors.empty() ? nullptr : info.colors.data();
    s.paletteSize = (int)info.colors.size();
    std::memcpy(s.masks, info.masks, sizeof(s.masks));
    return s;
}

HBITMAP createDibSection(const DibInfo& info, void** bits)
{
    // The pixels get 4-byte row alignment as DIBs require, unlike CreateBitmap's 2. The result is
    // not registered until the object is complete.
    BitmapObject* bm = newBitmap(info.width, info.height, info.bitCount, info.topDown, true, 4);
    if (!bm) {
        if (bits)
            *bits = nullptr;
        return nullptr;
    }
    bm->compression = info.compression;
    std::memcpy(bm->masks, info.masks, sizeof(bm->masks));
    bm->colors = info.colors;
    // A palette depth never stays without a table, because drawing looks up its pixel values
    // there.
    if (bm->bitCount <= 8 && bm->colors.empty())
        bm->colors = defaultPalette(bm->bitCount);
    BITMAPINFOHEADER& h = bm->header;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = info.width;
    // The header tells row order by sign again, so a top-down picture gets a negative height.
    h.biHeight = info.topDown ? -info.height : info.height;
    h.biPlanes = 1;
    h.biBitCount = (WORD)info.bitCount;
    h.biCompression = info.compression;
    h.biSizeImage = (DWORD)info.imageBytes();
    // This is 0 when the default table was filled in above, which by DIB convention means a full
    // table.
    h.biClrUsed = (DWORD)info.colors.size();
    if (bits)
        *bits = bm->bits;
    return registerObject(bm);
}

void convertSurface(const Surface& from, const Surface& to, int rows)
{
    // Only the area common to both surfaces is converted; nothing is scaled, and the rest of the
    // target keeps its pixels.
    int width = std::min(from.px.width, to.px.width);
    rows = std::min({ rows, from.px.height, to.px.height });
    // Pixel values can move unchanged only if depth and masks agree and, up to 8 bits, the
    // palettes are identical too. The same index could otherwise mean another colour.
    bool same = from.px.bitCount == to.px.bitCount && std::memcmp(from.masks, to.masks, sizeof(from.masks)) == 0
        && (from.px.bitCount > 8
            || (from.paletteSize == to.paletteSize && from.palette && to.palette
                && std::memcmp(from.palette, to.palette, 4 * from.paletteSize) == 0));
    std::vector<uint32_t> row(width);
    for (int y = 0; y < rows; ++y) {
        // Whole rows are copied only when a pixel fills at least a byte. At 1 or 4 bits the last
        // byte may also hold pixels outside the width, so those rows go through readRow and
        // writeRow.
        if (same && from.px.bitCount >= 8) {
            std::memcpy(to.px.row(y), from.px.row(y), (size_t)width * from.px.bitCount / 8);
            continue;
        }
        readRow(from, 0, y, width, row.data());
        if (!same) {
            uint32_t lastIn = 0, lastOut = 0;
            bool have = false;
            for (int x = 0; x < width; ++x) {
                // Runs of one colour are converted once and then reused. `have` is needed because
                // 0 is a valid pixel value and would otherwise match before anything was
                // converted.
                if (!have || row[x] != lastIn) {
                    lastIn = row[x];
                    lastOut = encode(to, decode(from, row[x]));
                    have = true;
                }
                row[x] = lastOut;
            }
        }
        writeRow(to, 0, y, width, row.data());
    }
}

} // namespace gdi

using namespace gdi;

namespace {

// The size of a signed dimension, in 64 bits: the most negative int has no
// int of its own size (the bitmap then refuses it as too large).
int Magnitude(int v)
{
    int64_t size = v < 0 ? -int64_t(v) : int64_t(v);
    return size > INT_MAX ? INT_MAX : int(size);
}

} // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits)
{
    if (planes != 1)
        return nullptr;
    // A zero size or depth is not an error: the result is a 1x1 monochrome bitmap.
    if (bitCount == 0 || width == 0 || height == 0) {
        width = height = 1;
        bitCount = 1;
    }
    BitmapObject* bm = newBitmap(Magnitude(width), Magnitude(height), (int)bitCount, true, false, 2);
    if (!bm)
        return nullptr;
    if (bm->bitCount <= 8)
        bm->colors = defaultPalette(bm->bitCount);
    // The caller's rows must be laid out like the bitmap's own, top row first and padded to 2
    // bytes: a monochrome row of 10 pixels takes 2 bytes. The full stride times height is read.
    if (bits)
        std::memcpy(bm->bits, bits, (size_t)bm->stride * bm->height);
    return registerObject(bm);
}

HBITMAP CreateBitmapIndirect(const BITMAP* b)
{
    if (!b)
        return nullptr;
    return CreateBitmap(b->bmWidth, b->bmHeight, b->bmPlanes, b->bmBitsPixel, b->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height)
{
    DC* dc = lookupDC(handle);
    if (!dc)
        return nullptr;
    // Sizes of zero or less give a 1x1 monochrome bitmap instead of failing.
    if (width <= 0 || height <= 0)
        return CreateBitmap(1, 1, 1, 1, nullptr);
    BitmapObject* current = dc->bitmapObject();
    // With a DIB section selected, the new bitmap is a DIB section too, with the same depth,
    // masks, colours and row order. The caller gets no pixel pointer.
    if (current && current->dibSection) {
        DibInfo info;
        info.width = width;
        info.height = height;
        info.topDown = current->topDown;
        info.bitCount = current->bitCount;
        info.compression = current->compression;
        std::memcpy(info.masks, current->masks, sizeof(info.masks));
        info.colors = current->colors;
        info.stride = ((width * info.bitCount + 31) / 32) * 4;
        return createDibSection(info, nullptr);
    }
    // A new memory DC holds the stock monochrome bitmap, so asking it for a compatible bitmap
    // gives a monochrome one. Callers that want colour must ask with the screen DC.
    if (current && current->bitCount == 1 && dc->kind == DC::Kind::Memory)
        return CreateBitmap(width, height, 1, 1, nullptr);
    int bpp = current ? current->bitCount : 32;
    return CreateBitmap(width, height, 1, bpp == 1 ? 32 : bpp, nullptr);
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset)
{
    DibInfo d;
    // Cleared before the checks, so a failed call leaves the caller with null rather than an old
    // pointer.
    if (bits)
        *bits = nullptr;
    if (usage != DIB_RGB_COLORS || section || !parseDib(info, d))
        return nullptr;
    return createDibSection(d, bits);
}

HBITMAP CreateDIBitmap(HDC handle, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage)
{
    if (!header)
        return nullptr;
    // The height is negative for a top-down header, but the new bitmap needs only its size. The
    // row order of the pixels is taken from `info` by SetDIBits.
    int w = header->biWidth, h = Magnitude(header->biHeight);
    HBITMAP bm = lookupDC(handle) ? CreateCompatibleBitmap(handle, w, h) : CreateBitmap(w, h, 1, 32, nullptr);
    if (bm && (init & CBM_INIT) && bits && info)
        SetDIBits(handle, bm, 0, h, bits, info, usage);
    return bm;
}

// Works in three ways: a zero biBitCount asks for a description, null `bits` fills in the header
// and colour table, and otherwise scan lines are converted as well. The first two return the
// bitmap's height.
int GetDIBits(HDC dc, HBITMAP handle, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage)
{
    auto* bm = lookupAs<BitmapObject>(handle, OBJ_BITMAP);
    if (!bm || !info || usage != DIB_RGB_COLORS)
        return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    if (h.biBitCount == 0) {
        // Describe the bitmap itself.
        h.biWidth = bm->width;
        // Only a top-down DIB section reports a negative height. Bitmaps from CreateBitmap are
        // stored top-down as well but are described with a positive one.
        h.biHeight = bm->topDown && bm->dibSection ? -bm->height : bm->height;
        h.biPlanes = 1;
        h.biBitCount = (WORD)bm->bitCount;
        h.biCompression = bm->bitCount == 16 && bm->compression == BI_BITFIELDS ? BI_BITFIELDS : BI_RGB;
        h.biSizeImage = (DWORD)(((bm->width * bm->bitCount + 31) / 32) * 4 * bm->height);
        h.biClrUsed = 0;
        return bm->height;
    }
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return 0;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
        return 0;
    int width = h.biWidth > 0 ? h.biWidth : bm->width;
    // A width of zero or less means the bitmap's own; any other width is refused, since rows are
    // never cropped or padded.
    if (width != bm->width)
        return 0;
    int stride = ((width * bpp + 31) / 32) * 4;
    h.biSizeImage = (DWORD)(stride * bm->height);
    // Colour table: the bitmap's own when the depth matches, else the default.
    std::vector<RGBQUAD> colors;
    if (bpp <= 8) {
        colors = (bm->bitCount == bpp && !bm->colors.empty()) ? bm->colors : defaultPalette(bpp);
        // The caller always receives a full table, so `info` needs room for 256 entries, or 1024
        // bytes, at 8 bits. A shorter table is topped up with zeros.
        colors.resize((size_t)1 << bpp);
        std::memcpy(info->bmiColors, colors.data(), colors.size() * sizeof(RGBQUAD));
        h.biClrUsed = 0;
    } else if (h.biCompression == BI_BITFIELDS) {
        // The masks take the place where a colour table would begin, so the caller must leave 12
        // bytes after the header.
        DWORD* masks = reinterpret_cast<DWORD*>(info->bmiColors);
        if (bpp == 16 && bm->bitCount == 16) {
            std::memcpy(masks, bm->masks, sizeof(bm->masks));
        } else if (bpp == 16) {
            masks[0] = 0xF800;
            masks[1] = 0x07E0;
            masks[2] = 0x001F;
        } else {
            masks[0] = 0xFF0000;
            masks[1] = 0xFF00;
            masks[2] = 0xFF;
        }
    }
    if (!bits)
        return bm->height;
    if (start >= (UINT)bm->height)
        return 0;
    // Lines past the end are cut off: with height 100 and start 90, a request for 20 gives 10. The
    // test above keeps the subtraction from wrapping.
    lines = std::min<UINT>(lines, (UINT)bm->height - start);
    DibInfo d;
    d.width = width;
    // The target describes just the requested band, so `bits` needs room for `lines` rows and not
    // for the whole picture.
    d.height = (int)lines;
    d.topDown = h.biHeight < 0;
    d.bitCount = bpp;
    d.stride = stride;
    d.colors = colors;
    if (bpp == 16 || bpp == 32) {
        // The masks are read back from the header filled in above, so the pixels match what the
        // caller was told.
        if (h.biCompression == BI_BITFIELDS)
            std::memcpy(d.masks, info->bmiColors, sizeof(d.masks));
        else if (bpp == 16) {
            d.masks[0] = 0x7C00;
            d.masks[1] = 0x3E0;
            d.masks[2] = 0x1F;
        } else {
            d.masks[0] = 0xFF0000;
            d.masks[1] = 0xFF00;
            d.masks[2] = 0xFF;
        }
    } else if (bpp == 24) {
        d.masks[0] = 0xFF0000;
        d.masks[1] = 0xFF00;
        d.masks[2] = 0xFF;
    }
    Surface to = dibSurface(d, bits);
    Surface from = bm->surface();
    // Scan lines count from the bottom of the picture.
    std::vector<uint32_t> row(width);
    for (UINT i = 0; i < lines; ++i) {
        // For a bottom-up result with height 100, start 0 and 10 lines, the first step takes
        // picture row 99 and writes it to row 9 of the band, which is first in memory.
        int pictureRow = d.topDown ? (int)(start + i) : bm->height - 1 - (int)(start + i);
        int outRow = d.topDown ? (int)i : (int)(lines - 1 - i);
        Surface fromRow = from, toRow = to;
        // Each side becomes a surface of one row that starts at the wanted line, because
        // convertSurface pairs equal row numbers. Depth, masks and palette come along with the
        // copied structs.
        fromRow.px.bits = from.px.row(pictureRow);
        fromRow.px.height = 1;
        fromRow.px.topDown = true;
        toRow.px.bits = to.px.row(outRow);
        toRow.px.height = 1;
        toRow.px.topDown = true;
        convertSurface(fromRow, toRow, 1);
    }
    return (int)lines;
}

int SetDIBits(HDC dc, HBITMAP handle, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    auto* bm = lookupAs<BitmapObject>(handle, OBJ_BITMAP);
    DibInfo d;
    if (!bm || !bits || usage != DIB_RGB_COLORS || !parseDib(info, d) || d.width != bm->width)
        return 0;
    if (start >= (UINT)bm->height)
        return 0;
    // The count is limited by the request, by the bitmap rows left after `start` and by the height
    // in the description.
    lines = std::min<UINT>({ lines, (UINT)bm->height - start, (UINT)d.height });
    Surface from = dibSurface(d, bits), to = bm->surface();
    // `bits` holds `lines` scan lines, counted from the bottom (or from the
    // top for a top-down description).
    DibInfo part = d;
    // The height must shrink to the lines supplied: in a bottom-up block the first row in memory
    // is row `lines` - 1, not the last row of the full picture.
    part.height = (int)lines;
    from = dibSurface(part, bits);
    for (UINT i = 0; i < lines; ++i) {
        int pictureRow = bm->height - 1 - (int)(start + i);
        int inRow = part.topDown ? (int)i : (int)(lines - 1 - i);
        // In a top-down description `start` counts from the top, so start 0 is row 0; bottom-up,
        // in a bitmap 100 high, it is row 99.
        if (d.topDown)
            pictureRow = (int)(start + i);
        Surface fromRow = from, toRow = to;
        fromRow.px.bits = from.px.row(inRow);
        fromRow.px.height = 1;
        fromRow.px.topDown = true;
        toRow.px.bits = to.px.row(pictureRow);
        toRow.px.height = 1;
        toRow.px.topDown = true;
        convertSurface(fromRow, toRow, 1);
    }
    return (int)lines;
}

LONG GetBitmapBits(HBITMAP handle, LONG size, LPVOID bits)
{
    auto* bm = lookupAs<BitmapObject>(handle, OBJ_BITMAP);
    if (!bm)
        return 0;
    // Rows here are padded to 2 bytes whatever the bitmap uses inside. Three pixels of 24 bits
    // take 10 bytes, while a DIB section stores them in 12.
    LONG rowBytes = ((bm->width * bm->bitCount + 15) / 16) * 2;
    LONG total = rowBytes * bm->height;
    if (!bits)
        return total;
    LONG copied = 0;
    for (int y = 0; y < bm->height && copied < size; ++y) {
        // The last row may be cut short when the buffer ends within it. The min with the stride
        // below keeps the copy inside the source row.
        LONG n = std::min(rowBytes, size - copied);
        std::memcpy((BYTE*)bits + copied, bm->surface().px.row(y), std::min<LONG>(n, bm->stride));
        copied += n;
    }
    return copied;
}

LONG SetBitmapBits(HBITMAP handle, DWORD size, const void* bits)
{
    auto* bm = lookupAs<BitmapObject>(handle, OBJ_BITMAP);
    if (!bm || !bits)
        return 0;
    LONG rowBytes = ((bm->width * bm->bitCount + 15) / 16) * 2;
    LONG copied = 0;
    // Only whole rows are taken, and leftover bytes are ignored. The result counts the bytes used:
    // 5 bytes for rows of 2 fill two rows and return 4, if the bitmap has that many.
    for (int y = 0; y < bm->height && copied + rowBytes <= (LONG)size; ++y) {
        std::memcpy(bm->surface().px.row(y), (const BYTE*)bits + copied, std::min<LONG>(rowBytes, bm->stride));
        copied += rowBytes;
    }
    return copied;
}

UINT SetDIBColorTable(HDC handle, UINT start, UINT count, const RGBQUAD* colors)
{
    DC* dc = lookupDC(handle);
    BitmapObject* bm = dc ? dc->bitmapObject() : nullptr;
    // The table belongs to the DIB section selected in the DC, not to the DC. Without one, or
    // above 8 bits, there is nothing to set and the result is 0.
    if (!bm || !bm->dibSection || bm->bitCount > 8 || !colors || start >= bm->colors.size())
        return 0;
    count = std::min<UINT>(count, (UINT)bm->colors.size() - start);
    // Only the table changes. The stored indices stay as they are, so the picture takes on the new
    // colours. The fourth byte is cleared as in parseDib.
    for (UINT i = 0; i < count; ++i)
        bm->colors[start + i] = RGBQUAD { colors[i].rgbBlue, colors[i].rgbGreen, colors[i].rgbRed, 0 };
    return count;
}

UINT GetDIBColorTable(HDC handle, UINT start, UINT count, RGBQUAD* colors)
{
    DC* dc = lookupDC(handle);
    BitmapObject* bm = dc ? dc->bitmapObject() : nullptr;
    if (!bm || !bm->dibSection || bm->bitCount > 8 || !colors || start >= bm->colors.size())
        return 0;
    count = std::min<UINT>(count, (UINT)bm->colors.size() - start);
    std::memcpy(colors, bm->colors.data() + start, count * sizeof(RGBQUAD));
    return count;
}

HBRUSH CreateDIBPatternBrushPt(const void* packed, UINT usage)
{
    DibInfo d;
    size_t used = 0;
    if (!packed || usage != DIB_RGB_COLORS)
        return nullptr;
    const auto* info = static_cast<const BITMAPINFO*>(packed);
    // This first parse checks the header length, which the second then uses to form its size. The
    // second is needed for `used`, the offset of the pixels behind header, masks and table.
    if (!parseDib(info, d))
        return nullptr;
    parseDib(packed, info->bmiHeader.biSize + 12 + 256 * 4, d, used);
    void* dst = nullptr;
    HBITMAP bm = createDibSection(d, &dst);
    if (!bm)
        return nullptr;
    // Source and section share depth, stride and row order, so the image can be copied as one
    // block.
    std::memcpy(dst, (const BYTE*)packed + used, d.imageBytes());
    HBRUSH brush = CreatePatternBrush(bm);
    // The brush keeps its own copy of the pattern, so the temporary section can go.
    DeleteObject(bm);
    return brush;
}
