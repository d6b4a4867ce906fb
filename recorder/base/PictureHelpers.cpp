/*
 * Compares, crops and tints uncompressed bitmaps held as a header and a block of bits.
 * FindChangedRect compares two 8-bit or 24-bit pictures of equal format and returns the rectangle
 * that encloses their differences. CropBitmapWithAlpha copies a rectangle out of such a picture
 * with its colours multiplied by an alpha value, as 32-bit pixels or as 8-bit indexes with a new
 * colour table. Sources are stored bottom row first while rectangles count from the top, so row
 * numbers are turned over in both functions. TintAlphaBitmap works in place on four-byte pixels
 * with the alpha byte first.
 */
#include "recorder/base/PictureHelpers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Bytes per row, padded to a multiple of four: 5 pixels of 24 bits are 120 bits, rounded up to
// 128, so 16 bytes.
int Stride(int bitCount, int width)
{
    return ((bitCount * width + 31) & ~31) / 8;
}

// Number of colour table entries an 8-bit header declares, 0 when it
// declares more than a byte can index.
DWORD PaletteSize(const BITMAPINFOHEADER* header)
{
    // By the BITMAPINFOHEADER convention, 0 colours used in an 8-bit picture means the full 256.
    const DWORD used = header->biClrUsed == 0 ? 256 : header->biClrUsed;
    return used > 256 ? 0 : used;
}

const RGBQUAD* ColourTable(const BITMAPINFOHEADER* header)
{
    // Skips biSize bytes rather than sizeof, so a header longer than 40 bytes also leads to its
    // table. Callers check first that biSize is at least 40.
    return reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(header) + header->biSize);
}

// Blue goes into the lowest byte and the reserved byte into the highest: blue 1, green 2, red 3,
// reserved 4 gives 0x04030201. CropBitmapWithAlpha takes its palette values apart in the same
// order.
uint32_t EntryValue(const RGBQUAD& q)
{
    return static_cast<uint32_t>(q.rgbBlue) | static_cast<uint32_t>(q.rgbGreen) << 8
        | static_cast<uint32_t>(q.rgbRed) << 16 | static_cast<uint32_t>(q.rgbReserved) << 24;
}

// Colour of an 8-bit pixel without the reserved byte, which carries nothing.
uint32_t EntryColour(const RGBQUAD* table, BYTE index)
{
    return EntryValue(table[index]) & 0xFFFFFFu;
}

// Whether row `row` holds a pixel whose colour differs; the first such pixel
// column in *first.
bool RowDiffers(const BYTE* a, const BYTE* b, int width, int bitCount, const RGBQUAD* tableA, const RGBQUAD* tableB,
                int* first)
{
    // Counts the pixel bytes only, since the padding at the end of a row may hold anything.
    const int bytes = bitCount * width / 8;
    if (std::memcmp(a, b, static_cast<size_t>(bytes)) == 0)
        return false;
    if (bitCount == 24) {
        for (int i = 0; i < bytes; ++i) {
            if (a[i] != b[i]) {
                *first = i / 3;
                // Three bytes make a pixel, so a difference at byte 7 is in column 2.
                return true;
            }
        }
        return false;
    }
    for (int x = 0; x < width; ++x) {
        // Two different indexes can stand for the same colour when a table holds duplicates; such
        // a pixel counts as unchanged. The byte comparison comes first to spare the table lookups.
        if (a[x] != b[x] && EntryColour(tableA, a[x]) != EntryColour(tableB, b[x])) {
            *first = x;
            return true;
        }
    }
    return false;
}

// Column of the last pixel whose raw bytes differ, -1 when the row is equal.
int LastRawDifference(const BYTE* a, const BYTE* b, int width, int bitCount)
{
    const int pixelBytes = bitCount / 8;
    // Runs from the right end and compares indexes, not colours, in 8-bit rows. The column found
    // can therefore lie further right than the last visible change, but never left of it.
    for (int i = bitCount * width / 8 - 1; i >= 0; --i) {
        if (a[i] != b[i])
            return i / pixelBytes;
    }
    return -1;
}

} // namespace

BYTE ScaleByAlpha(BYTE value, BYTE alpha)
{
    // Full alpha returns the value untouched and avoids any rounding. Below that the cast cuts off
    // the fraction: 100 at alpha 128 is 50.2 and gives 50.
    if (alpha == 255)
        return value;
    // q is rounded to double and the product formed in extended precision,
    // so that 255 at alpha 128 gives 127 and 255 at alpha 51 gives 51.
    const double q = alpha / 255.0;
    return static_cast<BYTE>(static_cast<long double>(value) * static_cast<long double>(q));
}

namespace {

using AlphaTable = std::array<BYTE, 256>;

// Works out all 256 results once, so the crop loops need only a lookup per colour byte instead of
// the floating-point product.
AlphaTable MakeAlphaTable(BYTE alpha)
{
    AlphaTable table;
    for (int v = 0; v < 256; ++v)
        table[v] = ScaleByAlpha(static_cast<BYTE>(v), alpha);
    return table;
}

// The height must be positive, since the crop code takes the rows to be stored bottom-up. The
// header size is checked because ColourTable skips that many bytes, and a palette size of 0 means
// too many colours.
bool SourceUsable(const BITMAPINFOHEADER* h)
{
    return h->biCompression == BI_RGB && (h->biBitCount == 8 || h->biBitCount == 24) && h->biWidth > 0
        && h->biHeight > 0 && h->biSize >= sizeof(BITMAPINFOHEADER) && (h->biBitCount != 8 || PaletteSize(h) != 0);
}

} // namespace

BOOL FindChangedRect(const BITMAPINFOHEADER* a, const BYTE* aBits, const BITMAPINFOHEADER* b, const BYTE* bBits,
                     RECT* changed)
{
    if (!a || !b || !aBits || !bBits || !changed)
        return FALSE;
    // Pictures that differ in format or size cannot be compared row by row, so this is a failure
    // and not a change.
    if (a->biCompression != BI_RGB || b->biCompression != BI_RGB || a->biBitCount != b->biBitCount
        || a->biHeight != b->biHeight || a->biWidth != b->biWidth || a->biPlanes != b->biPlanes
        || a->biSizeImage != b->biSizeImage)
        return FALSE;
    const int bitCount = a->biBitCount;
    if ((bitCount != 8 && bitCount != 24) || a->biWidth <= 0 || a->biHeight <= 0)
        return FALSE;
    const int width = a->biWidth, height = a->biHeight;
    // A different number of colours marks the whole picture as changed without a look at the
    // pixels. The test is on the raw field, so 0 and 256 count as different.
    if (a->biClrUsed != b->biClrUsed) {
        *changed = { 0, 0, width, height };
        return TRUE;
    }
    const RGBQUAD* tableA = nullptr;
    const RGBQUAD* tableB = nullptr;
    if (bitCount == 8) {
        const DWORD entries = PaletteSize(a);
        if (entries == 0 || a->biSize < sizeof(BITMAPINFOHEADER) || b->biSize < sizeof(BITMAPINFOHEADER))
            return FALSE;
        tableA = ColourTable(a);
        tableB = ColourTable(b);
        // With different tables the same index may mean another colour, so comparing indexes would
        // prove nothing. Past this point both pictures have equal tables.
        if (std::memcmp(tableA, tableB, entries * sizeof(RGBQUAD)) != 0) {
            *changed = { 0, 0, width, height };
            return TRUE;
        }
    }
    const size_t stride = static_cast<size_t>(Stride(bitCount, width));
    auto rowA = [&](int y) { return aBits + static_cast<size_t>(y) * stride; };
    auto rowB = [&](int y) { return bBits + static_cast<size_t>(y) * stride; };

    int first = -1, left = width, column = 0;
    // Rows are walked as stored, so y = 0 is the bottom line of the picture. The first differing
    // row settles one edge and gives a first value for the left one.
    for (int y = 0; y < height; ++y) {
        if (RowDiffers(rowA(y), rowB(y), width, bitCount, tableA, tableB, &column)) {
            first = y;
            left = column;
            break;
        }
    }
    if (first < 0) {
        *changed = { 0, 0, 0, 0 };
        // An empty rectangle with TRUE means the pictures are equal; FALSE is kept for input that
        // cannot be compared.
        return TRUE;
    }
    int last = first;
    // Coming from the other end, the search stops at the first differing row it meets. If there is
    // none above first, the change is one row high and last stays equal to first.
    for (int y = height - 1; y > first; --y) {
        if (RowDiffers(rowA(y), rowB(y), width, bitCount, tableA, tableB, &column)) {
            last = y;
            if (column < left)
                left = column;
            break;
        }
    }
    // Only the rows in between can still move the left edge, and there is nothing left to find
    // once it reaches column 0.
    for (int y = first + 1; y < last && left > 0; ++y) {
        if (RowDiffers(rowA(y), rowB(y), width, bitCount, tableA, tableB, &column) && column < left)
            left = column;
    }
    // Starts at the left edge, so the rectangle is at least one pixel wide. The scan ends early
    // when the last column is reached.
    int right = left;
    for (int y = first; y <= last && right < width - 1; ++y) {
        const int lastColumn = LastRawDifference(rowA(y), rowB(y), width, bitCount);
        if (lastColumn > right)
            right = lastColumn;
    }
    *changed = { left, height - 1 - last, right + 1, height - first };
    // The rectangle was turned over to count from the top, with right and bottom exclusive: at
    // height 10, stored rows 2 to 4 become top 5 and bottom 8.
    return TRUE;
}

BOOL CropBitmapWithAlpha(const BITMAPINFOHEADER* source, const BYTE* sourceBits, RECT crop,
                         BITMAPINFOHEADER** outHeader, BYTE** outBits, const COLORREF* key, BYTE alpha)
{
    // Cleared before the checks, so a caller that ignores the result finds null and not an old
    // pointer.
    if (outHeader)
        *outHeader = nullptr;
    if (outBits)
        *outBits = nullptr;
    if (!source || !sourceBits || !outHeader || !outBits || !SourceUsable(source))
        return FALSE;
    const int width = source->biWidth, height = source->biHeight;
    // The rectangle must have a positive size and meet the picture; only its
    // overhang is made transparent.
    if (crop.right <= crop.left || crop.bottom <= crop.top || crop.right <= 0 || crop.bottom <= 0 || crop.left >= width
        || crop.top >= height)
        return FALSE;
    // Taken in 64 bits because the difference of two extreme 32-bit coordinates does not fit an
    // int.
    const int64_t outWidth64 = static_cast<int64_t>(crop.right) - crop.left;
    const int64_t outHeight64 = static_cast<int64_t>(crop.bottom) - crop.top;
    // The bound keeps 8 * width + 31 in Stride within an int. It also keeps the negation of
    // crop.left in range, since the rectangle must reach into the picture.
    if (outWidth64 > 0x7FFFFFF || outHeight64 > 0x7FFFFFF)
        return FALSE;
    const int outWidth = static_cast<int>(outWidth64), outHeight = static_cast<int>(outHeight64);
    const int bitCount = source->biBitCount;
    const size_t sourceStride = static_cast<size_t>(Stride(bitCount, width));
    const size_t outStride
        = bitCount == 24 ? static_cast<size_t>(outWidth) * 4 : static_cast<size_t>(Stride(8, outWidth));
    const uint64_t outSize = static_cast<uint64_t>(outStride) * static_cast<uint64_t>(outHeight);
    // The size has to fit the 32-bit biSizeImage field.
    if (outSize > 0xFFFFFFFFu)
        return FALSE;
    const AlphaTable scale = MakeAlphaTable(alpha);
    auto sourceRow = [&](int line) { return sourceBits + static_cast<size_t>(height - 1 - line) * sourceStride; };
    auto inside = [&](int x, int y) { return x >= 0 && x < width && y >= 0 && y < height; };

    if (bitCount == 24) {
        // Starting from zero bytes means that pixels skipped below, outside the source or in the
        // key colour, are already transparent.
        BYTE* bits = static_cast<BYTE*>(std::calloc(outSize, 1));
        auto* header = static_cast<BITMAPINFOHEADER*>(std::malloc(sizeof(BITMAPINFOHEADER)));
        if (!bits || !header) {
            std::free(bits);
            std::free(header);
            return FALSE;
        }
        for (int r = 0; r < outHeight; ++r) {
            const int y = crop.top + r;
            if (y < 0 || y >= height)
                continue;
            const BYTE* row = sourceRow(y);
            BYTE* out = bits + static_cast<size_t>(r) * outStride;
            // Limits c to columns that exist in the source. With left = -2, right = 3 and width
            // 10, c runs from 2 to 4; with left = 8 and right = 12 it stops after c = 1.
            const int cFirst = crop.left < 0 ? -crop.left : 0;
            const int cEnd = std::min(outWidth, width - crop.left);
            for (int c = cFirst; c < cEnd; ++c) {
                const BYTE* p = row + static_cast<size_t>(crop.left + c) * 3;
                // The key is compared with the source colour before scaling. Its top byte is
                // masked off because a COLORREF may carry flags there.
                if (key && RGB(p[2], p[1], p[0]) == (*key & 0xFFFFFFu))
                    continue;
                BYTE* o = out + static_cast<size_t>(c) * 4;
                o[0] = alpha;
                o[1] = scale[p[2]];
                o[2] = scale[p[1]];
                o[3] = scale[p[0]];
            }
        }
        std::memcpy(header, source, sizeof(BITMAPINFOHEADER));
        // The source header may be longer, but only these 40 bytes were copied, so the size has to
        // say so.
        header->biSize = sizeof(BITMAPINFOHEADER);
        header->biBitCount = 32;
        header->biClrUsed = 0;
        header->biClrImportant = 0;
        header->biWidth = outWidth;
        header->biHeight = outHeight;
        header->biSizeImage = static_cast<DWORD>(outSize);
        *outHeader = header;
        *outBits = bits;
        return TRUE;
    }

    // 8 bits: a colour table of the premultiplied entries in order of first
    // appearance, then the pixels as indexes into it.
    const RGBQUAD* table = ColourTable(source);
    std::array<uint32_t, 256> palette {};
    // Maps a source index to its index in the new table; -1 marks those not met inside the
    // rectangle.
    std::array<int, 256> indexOfSource;
    indexOfSource.fill(-1);
    int entries = 0;
    // Every entry carries the alpha value in its top byte, so for a non-zero alpha no colour, not
    // even black, can equal the transparent value 0.
    auto premultiplied = [&](const RGBQUAD& q) {
        RGBQUAD s { scale[q.rgbBlue], scale[q.rgbGreen], scale[q.rgbRed], alpha };
        return EntryValue(s);
    };
    const DWORD sourceEntries = PaletteSize(source);
    for (int r = 0; r < outHeight; ++r) {
        const int y = crop.top + r;
        if (y < 0 || y >= height)
            continue;
        const BYTE* row = sourceRow(y);
        for (int c = std::max(0, -crop.left); c < outWidth && crop.left + c < width; ++c) {
            const BYTE index = row[crop.left + c];
            if (indexOfSource[index] >= 0)
                continue;
            // Nothing has been allocated yet, so there is nothing to release here.
            if (index >= sourceEntries)
                return FALSE; // an index past the colour table
            const uint32_t value = premultiplied(table[index]);
            int found = -1;
            // Scaling can make different colours equal, and those share one entry. At alpha 0
            // every colour becomes 0 and the table ends up with a single one. A byte index has 256
            // values at most, so the palette cannot overflow.
            for (int i = 0; i < entries; ++i) {
                if (palette[i] == value) {
                    found = i;
                    break;
                }
            }
            if (found < 0) {
                found = entries;
                palette[entries++] = value;
            }
            indexOfSource[index] = found;
        }
    }
    // A zero entry is already there only when alpha is 0; otherwise one is added if there is room.
    // With 256 colours in use transparent stays -1, and the pixel loop has to do without it.
    int transparent = -1;
    for (int i = 0; i < entries; ++i) {
        if (palette[i] == 0) {
            transparent = i;
            break;
        }
    }
    if (transparent < 0 && entries < 256) {
        transparent = entries;
        palette[entries++] = 0;
    }
    // Zeroed so that the padding of each row has a fixed value: 5 pixels take 8 bytes, and the
    // last three stay 0.
    BYTE* bits = static_cast<BYTE*>(std::calloc(outSize, 1));
    const size_t headerSize = sizeof(BITMAPINFOHEADER) + static_cast<size_t>(entries) * sizeof(RGBQUAD);
    auto* header = static_cast<BITMAPINFOHEADER*>(std::malloc(headerSize));
    if (!bits || !header) {
        std::free(bits);
        std::free(header);
        return FALSE;
    }
    // A COLORREF has red in its lowest byte while EntryColour has blue there, so the bytes are
    // reordered: RGB(1, 2, 3), 0x030201, becomes 0x010203.
    const uint32_t keyColour = key ? (GetBValue(*key) | GetGValue(*key) << 8 | GetRValue(*key) << 16) : 0;
    for (int r = 0; r < outHeight; ++r) {
        BYTE* out = bits + static_cast<size_t>(r) * outStride;
        const int y = crop.top + r;
        for (int c = 0; c < outWidth; ++c) {
            const int x = crop.left + c;
            int index;
            if (inside(x, y)) {
                const BYTE sourceIndex = sourceRow(y)[x];
                // Without a transparent entry (256 colours in use) a
                // key-coloured pixel keeps its own colour.
                if (key && transparent >= 0 && EntryColour(table, sourceIndex) == keyColour)
                    index = transparent;
                else
                    index = indexOfSource[sourceIndex];
            } else if (transparent >= 0) {
                index = transparent;
            } else {
                // With no transparent entry, overhang repeats the nearest edge pixel. The
                // rectangle meets the picture, so that pixel lies inside the crop and the first
                // pass has given its index a place in the new table.
                const int cx = std::clamp(x, 0, width - 1), cy = std::clamp(y, 0, height - 1);
                index = indexOfSource[sourceRow(cy)[cx]];
            }
            if (index < 0) {
                std::free(bits);
                std::free(header);
                return FALSE;
            }
            out[c] = static_cast<BYTE>(index);
        }
    }
    std::memcpy(header, source, sizeof(BITMAPINFOHEADER));
    header->biSize = sizeof(BITMAPINFOHEADER);
    // The count includes the transparent entry and may be smaller than the source's, so the copied
    // value has to be replaced.
    header->biClrUsed = static_cast<DWORD>(entries);
    header->biClrImportant = static_cast<DWORD>(entries);
    header->biWidth = outWidth;
    header->biHeight = outHeight;
    header->biSizeImage = static_cast<DWORD>(outSize);
    // The table follows the 40-byte header directly, in agreement with the biSize set above.
    auto* outTable = reinterpret_cast<RGBQUAD*>(header + 1);
    for (int i = 0; i < entries; ++i) {
        outTable[i].rgbBlue = static_cast<BYTE>(palette[i]);
        outTable[i].rgbGreen = static_cast<BYTE>(palette[i] >> 8);
        outTable[i].rgbRed = static_cast<BYTE>(palette[i] >> 16);
        outTable[i].rgbReserved = static_cast<BYTE>(palette[i] >> 24);
    }
    *outHeader = header;
    *outBits = bits;
    return TRUE;
}

// Scales the given colour by each pixel's fourth byte: 128 with a red of 200 stores 128 * 200 /
// 255 = 100 as red. The rows must follow each other without gaps, four bytes a pixel.
void TintAlphaBitmap(int width, int height, BYTE* pixels, COLORREF colour)
{
    if (!pixels || width <= 0 || height <= 0)
        return;
    const unsigned red = GetRValue(colour), green = GetGValue(colour), blue = GetBValue(colour);
    // Multiplied as size_t, so a large picture does not overflow int.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) {
        BYTE* p = pixels + i * 4;
        // Read before the writes below, because the last of them overwrites this byte.
        const unsigned x = p[3];
        // A pixel with either byte at zero is cleared completely, so no colour remains under a
        // zero alpha.
        if (p[0] == 0 || x == 0) {
            std::memset(p, 0, 4);
            continue;
        }
        p[0] = static_cast<BYTE>(x * x / 255);
        p[1] = static_cast<BYTE>(x * red / 255);
        p[2] = static_cast<BYTE>(x * green / 255);
        p[3] = static_cast<BYTE>(x * blue / 255);
    }
}
