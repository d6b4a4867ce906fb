#include "CursorPicture.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace {

// The header form of cursor pictures: a 40-byte header with size 44.
constexpr DWORD kCursorHeaderSize = 44;

bool MaskBit(const IconMask& mask, int row, int column)
{
    return (mask.bits[static_cast<size_t>(row) * mask.stride + column / 8] & (0x80 >> (column % 8))) != 0;
}

// Whether the icon covers its pixel (column, row).
bool Covered(const IconMask& mask, int column, int row)
{
    const bool andBit = MaskBit(mask, row, column);
    if (!mask.monochrome)
        return !andBit;
    return !andBit || MaskBit(mask, mask.height + row, column);
}

const BYTE* WorkRow(const WorkPixels& work, int height, int row)
{
    const int memoryRow = work.bottomUp ? height - 1 - row : row;
    return work.bits + static_cast<ptrdiff_t>(memoryRow) * work.stride;
}

bool Usable(const WorkPixels& work, const IconMask& mask, int bytesPerPixel, int workWidth)
{
    return work.bits && mask.bits && mask.width > 0 && mask.height > 0 && mask.stride >= (mask.width + 7) / 8
        && work.stride >= workWidth * bytesPerPixel;
}

BITMAPINFOHEADER* NewHeader(size_t bytes, int width, int height, WORD bitCount, DWORD imageSize)
{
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
    if (!bits || !header) {
        std::free(bits);
        std::free(header);
        return FALSE;
    }
    for (int r = 1; r < height - 1; ++r) {
        const BYTE* source = WorkRow(work, height, r);
        BYTE* out = bits + static_cast<size_t>(r) * width * 4;
        for (int c = 1; c < width - 1; ++c) {
            if (!Covered(mask, c - 1, r - 1))
                continue;
            const BYTE* p = source + c * 3;
            BYTE* q = out + c * 4;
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

    const int stride = ((8 * width + 31) & ~31) / 8;
    const size_t size = static_cast<size_t>(stride) * height;
    BYTE* bits = static_cast<BYTE*>(std::calloc(1, size)); // index 0: transparent
    if (!bits)
        return FALSE;
    RGBQUAD palette[256] = {};
    int entries = 1;
    std::unordered_map<uint32_t, BYTE> indexOf { { 0u, 0 } };
    for (int r = 0; r < height; ++r) {
        const BYTE* source = WorkRow(work, height, r);
        for (int c = 0; c < width; ++c) {
            if (!Covered(mask, c, r))
                continue;
            RGBQUAD entry = colourTable[source[c]];
            entry.rgbReserved = 255;
            uint32_t key;
            std::memcpy(&key, &entry, sizeof key);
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
    const size_t headerBytes = sizeof(BITMAPINFOHEADER) + 4 * static_cast<size_t>(entries);
    BITMAPINFOHEADER* header = NewHeader(headerBytes, width, height, 8, static_cast<DWORD>(size));
    if (!header) {
        std::free(bits);
        return FALSE;
    }
    header->biClrUsed = header->biClrImportant = static_cast<DWORD>(entries);
    std::memcpy(header + 1, palette, 4 * static_cast<size_t>(entries));
    *outHeader = header;
    *outBits = bits;
    return TRUE;
}
