// The metafile reader on arbitrary bytes, each metafile it gives played into
// a small bitmap.
#include "recorder/readers/MediaFileReaders.h"

#include "recorder/readers/fuzz/fuzz_input_file.h"

#include <cstdio>
#include <cstdlib>

// Writes the input to a scratch file, loads it and plays a resulting metafile into a 16 by 16
// bitmap, so that its records are executed as well as parsed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t length)
{
    const std::string path = WriteFuzzInput("metafile", bytes, length);
    RECT bounds;
    if (HMETAFILE metafile = LoadPlaceableMetafile(path.c_str(), &bounds)) {
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateBitmap(16, 16, 1, 32, nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        SetMapMode(dc, MM_ANISOTROPIC);
        // An extent of 0 is replaced by 16: a plain file leaves the bounds empty, so it plays at
        // one unit to a pixel.
        SetWindowExtEx(dc, bounds.right - bounds.left ? bounds.right - bounds.left : 16,
                       bounds.bottom - bounds.top ? bounds.bottom - bounds.top : 16, nullptr);
        SetViewportExtEx(dc, 16, 16, nullptr);
        PlayMetaFile(dc, metafile);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        DeleteMetaFile(metafile);
    }
    std::remove(path.c_str());
    return 0;
}
