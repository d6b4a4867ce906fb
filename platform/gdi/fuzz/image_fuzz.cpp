// Image file readers on arbitrary bytes: BMP files and packed DIBs, PNG,
// JPEG, GIF, icon and cursor files. Any input must fail cleanly or give a
// picture whose pixel count matches its size.
#include <windows.h>

#include <gdi/imagefile.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gdi::ImageData image;
    if (gdi::DecodeImage(data, size, image) && image.pixels.size() != (size_t)image.width * image.height)
        std::abort();
    for (bool packed : { false, true })
        if (HBITMAP bm = gdi::DibSectionFromBmp(data, size, packed))
            DeleteObject(bm);
    for (bool cursor : { false, true })
        if (HICON icon = gdi::IconFromFile(data, size, 0, 0, cursor)) {
            HDC dc = CreateCompatibleDC(nullptr);
            HBITMAP bm = CreateBitmap(16, 16, 1, 32, nullptr);
            HGDIOBJ old = SelectObject(dc, bm);
            DrawIconEx(dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
            SelectObject(dc, old);
            DeleteObject(bm);
            DeleteDC(dc);
            DestroyIcon(icon);
        }
    return 0;
}
