#include "recorder/controls/TransparentBitmap.h"

BOOL DrawTransparentBitmap(HDC hdcDest, HDC hdcSource, int xDest, int yDest, int cx, int cy, COLORREF crKey)
{
    POINT size { short(cx), short(cy) };
    ::DPtoLP(hdcSource, &size, 1);

    HDC back = ::CreateCompatibleDC(hdcSource);
    HDC object = ::CreateCompatibleDC(hdcSource);
    HDC memory = ::CreateCompatibleDC(hdcSource);
    HDC save = ::CreateCompatibleDC(hdcSource);
    // The mask (key colour 1, the rest 0) and its inverse are monochrome;
    // the work and save images are of the source's kind.
    HBITMAP backBits = ::CreateBitmap(size.x, size.y, 1, 1, nullptr);
    HBITMAP objectBits = ::CreateBitmap(size.x, size.y, 1, 1, nullptr);
    HBITMAP memoryBits = ::CreateCompatibleBitmap(hdcSource, size.x, size.y);
    HBITMAP saveBits = ::CreateCompatibleBitmap(hdcSource, size.x, size.y);
    HGDIOBJ oldBack = ::SelectObject(back, backBits);
    HGDIOBJ oldObject = ::SelectObject(object, objectBits);
    HGDIOBJ oldMemory = ::SelectObject(memory, memoryBits);
    HGDIOBJ oldSave = ::SelectObject(save, saveBits);

    int oldMapMode = ::SetMapMode(hdcSource, ::GetMapMode(hdcDest));
    ::BitBlt(save, 0, 0, size.x, size.y, hdcSource, 0, 0, SRCCOPY);

    COLORREF oldBk = ::SetBkColor(hdcSource, crKey);
    ::BitBlt(object, 0, 0, size.x, size.y, hdcSource, 0, 0, SRCCOPY);
    ::SetBkColor(hdcSource, oldBk);
    ::BitBlt(back, 0, 0, size.x, size.y, object, 0, 0, NOTSRCCOPY);

    // The destination survives only where the key colour was; the source
    // loses its key pixels (black); the two are joined.
    ::BitBlt(memory, 0, 0, size.x, size.y, hdcDest, xDest, yDest, SRCCOPY);
    ::BitBlt(memory, 0, 0, size.x, size.y, object, 0, 0, SRCAND);
    // A monochrome source turns into the target's text colour (0) and
    // background colour (1): black and white here, whatever the caller's
    // source context had.
    COLORREF oldText = ::SetTextColor(hdcSource, RGB(0, 0, 0));
    oldBk = ::SetBkColor(hdcSource, RGB(255, 255, 255));
    ::BitBlt(hdcSource, 0, 0, size.x, size.y, back, 0, 0, SRCAND);
    ::SetTextColor(hdcSource, oldText);
    ::SetBkColor(hdcSource, oldBk);
    ::BitBlt(memory, 0, 0, size.x, size.y, hdcSource, 0, 0, SRCPAINT);
    ::BitBlt(hdcDest, xDest, yDest, size.x, size.y, memory, 0, 0, SRCCOPY);

    ::BitBlt(hdcSource, 0, 0, size.x, size.y, save, 0, 0, SRCCOPY);
    ::SetMapMode(hdcSource, oldMapMode);

    ::DeleteObject(::SelectObject(back, oldBack));
    ::DeleteObject(::SelectObject(object, oldObject));
    ::DeleteObject(::SelectObject(memory, oldMemory));
    ::DeleteObject(::SelectObject(save, oldSave));
    ::DeleteDC(memory);
    ::DeleteDC(back);
    ::DeleteDC(object);
    return ::DeleteDC(save);
}
