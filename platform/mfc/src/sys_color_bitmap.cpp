// Bitmaps drawn in the standard button colours, shown in the user's.
#include <afx.h>
#include <afx/sys_color_bitmap.h>

#include <cstring>
#include <vector>

namespace {

// The colours such a bitmap is drawn in, and the system colour each stands
// for.
struct ColorMap {
    // Compared exactly, so a table entry that is one step off keeps its own colour.
    COLORREF drawn;
    // Index given to GetSysColor when the bitmap is loaded; later changes of the user's colours do
    // not reach a bitmap already made.
    int system;
};
constexpr ColorMap kColorMap[] = {
    { RGB(0, 0, 0), COLOR_BTNTEXT },
    { RGB(128, 128, 128), COLOR_BTNSHADOW },
    { RGB(192, 192, 192), COLOR_BTNFACE },
    { RGB(255, 255, 255), COLOR_BTNHIGHLIGHT },
};

} // namespace

HBITMAP AfxLoadSysColorBitmap(HINSTANCE instance, HRSRC resource, BOOL mono)
{
    HGLOBAL loaded = LoadResource(instance, resource);
    const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
    DWORD size = SizeofResource(instance, resource);
    // A resource that could not be locked arrives as null and yields a null bitmap.
    return lintavo::mfc::SysColorBitmapFromDib(bytes, size, mono);
}

HBITMAP lintavo::mfc::SysColorBitmapFromDib(const BYTE* bytes, size_t size, BOOL mono)
{
    BITMAPINFOHEADER header {};
    if (!bytes || size < sizeof header)
        return nullptr;
    // Copied out because bytes need not be aligned for the structure.
    std::memcpy(&header, bytes, sizeof header);
    // Longer headers that begin with the same fields are accepted. A negative height marks rows
    // stored from the top down.
    if (header.biSize < sizeof header || header.biSize > size || header.biWidth <= 0 || header.biHeight == 0
        || header.biPlanes != 1 || header.biCompression != BI_RGB)
        return nullptr;
    switch (header.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return nullptr;
    }
    // The colour table, whose entries are remapped; bitmaps of more than
    // 256 colours have none and keep their colours.
    DWORD colors = header.biClrUsed;
    // Zero means a full table: 4 bits per pixel give 1 << 4 = 16 entries.
    if (colors == 0 && header.biBitCount <= 8)
        colors = 1u << header.biBitCount;
    if (colors > 256)
        return nullptr;
    size_t tableBytes = static_cast<size_t>(colors) * sizeof(RGBQUAD);
    size_t bitsOffset = header.biSize + tableBytes;
    if (bitsOffset > size)
        return nullptr;
    // Widened before the negation, since the most negative 32-bit height has no positive
    // counterpart in that type.
    long long height = header.biHeight < 0 ? -static_cast<long long>(header.biHeight) : header.biHeight;
    // Rows are padded to four bytes: 9 pixels of 4 bits are 36 bits, (36 + 31) / 32 = 2 words, so
    // 8 bytes.
    size_t stride = ((static_cast<size_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
    // The division comes first, so the product stays within 31 bits and rows fits an int. Data
    // shorter than its header claims is refused.
    if (height > 0x7FFFFFFF / static_cast<long long>(stride ? stride : 1) || stride * height > size - bitsOffset)
        return nullptr;

    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + tableBytes);
    std::memcpy(info.data(), &header, sizeof header);
    // The copy has the short header only. StretchDIBits finds the colour table through biSize, so
    // it must match the table's new place.
    reinterpret_cast<BITMAPINFOHEADER*>(info.data())->biSize = sizeof header;
    auto* table = reinterpret_cast<RGBQUAD*>(info.data() + sizeof header);
    std::memcpy(table, bytes + header.biSize, tableBytes);
    for (DWORD i = 0; i < colors; ++i) {
        COLORREF entry = RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
        for (const ColorMap& map : kColorMap) {
            if (entry != map.drawn)
                continue;
            COLORREF shown = GetSysColor(map.system);
            // RGBQUAD stores blue first, while a COLORREF has red in its low byte.
            table[i] = RGBQUAD { GetBValue(shown), GetGValue(shown), GetRValue(shown), 0 };
            break;
        }
    }

    int width = header.biWidth;
    int rows = static_cast<int>(height);
    HDC screen = GetDC(nullptr);
    // Compatible with the screen, not the memory DC, which starts with a monochrome bitmap and
    // would give one too.
    HBITMAP bitmap = mono ? CreateBitmap(width, rows, 1, 1, nullptr) : CreateCompatibleBitmap(screen, width, rows);
    HDC memory = CreateCompatibleDC(screen);
    if (bitmap && memory) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        StretchDIBits(memory, 0, 0, width, rows, 0, 0, width, rows, bytes + bitsOffset,
                      reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
        // The bitmap must be out of the DC before the caller can use it in another. The caller
        // owns it and frees it with DeleteObject.
        SelectObject(memory, old);
    }
    if (memory)
        DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return bitmap;
}
