// Metafile readers and players on arbitrary bytes: Windows metafiles (with
// and without the placeable header) and enhanced metafiles are parsed, and
// whatever parses is played into a small bitmap.
#include <windows.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateBitmap(48, 48, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    RECT r { 0, 0, 48, 48 };
    if (HMETAFILE mf = SetMetaFileBitsEx((UINT)size, data)) {
        PlayMetaFile(dc, mf);
        DeleteMetaFile(mf);
    }
    if (HENHMETAFILE emf = SetWinMetaFileBits((UINT)size, data, nullptr, nullptr)) {
        ENHMETAHEADER h;
        GetEnhMetaFileHeader(emf, sizeof(h), &h);
        PlayEnhMetaFile(dc, emf, &r);
        DeleteEnhMetaFile(emf);
    }
    if (HENHMETAFILE emf = SetEnhMetaFileBits((UINT)size, data)) {
        PlayEnhMetaFile(dc, emf, &r);
        DeleteEnhMetaFile(emf);
    }
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    return 0;
}
