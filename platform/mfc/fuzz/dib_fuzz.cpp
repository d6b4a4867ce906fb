// Packed bitmaps shown in the system colours, on arbitrary bytes: a bitmap
// comes back only for bytes that hold all that the header promises, and
// never reads past them.
#include <afx.h>
#include <afx/sys_color_bitmap.h>

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the bytes given, so a read past them is caught.
    std::vector<BYTE> bytes(data, data + size);
    for (BOOL mono : { FALSE, TRUE }) {
        HBITMAP bitmap = lintavo::mfc::SysColorBitmapFromDib(bytes.data(), bytes.size(), mono);
        if (!bitmap)
            continue;
        BITMAP info {};
        if (!GetObjectA(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
            std::abort();
        DeleteObject(bitmap);
    }
    return 0;
}
