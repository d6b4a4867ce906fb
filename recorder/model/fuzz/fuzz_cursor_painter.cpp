// Hands arbitrary bytes to the cursor painter as a cursor record and draws
// it twice into a small 24-bit picture: stored bitmap headers that do not
// fit their bits must be refused without reading past the record.
#include "recorder/model/CursorPainter.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
        return 0;
    std::vector<BYTE> record(data, data + size);
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 64;
    info.bmiHeader.biHeight = 48;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    {
        CCursorPainter painter;
        painter.Paint(dc, record.empty() ? nullptr : record.data(), static_cast<LONG>(record.size()), true, true);
        painter.Paint(dc, nullptr, 0, true, true);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return 0;
}
