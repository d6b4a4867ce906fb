// Reading the headless screen in the painted dialogs' tests.
#pragma once

#include <afxwin.h>

// The pixel of the screen at a screen point.
inline COLORREF ScreenPixel(int x, int y)
{
    HDC dc = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(nullptr, dc);
    return c;
}

// The pixel of the screen at a client point of the window.
inline COLORREF Pixel(CWnd& w, int x, int y)
{
    CPoint p(x, y);
    w.ClientToScreen(&p);
    return ScreenPixel(p.x, p.y);
}
