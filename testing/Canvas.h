// A small drawing surface for the tests: a 32-bit top-down DIB section in a
// memory DC, with direct access to its pixels.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    uint32_t* bits = nullptr;
    int width = 0, height = 0;

    Canvas(int w, int h, COLORREF fill = RGB(255, 255, 255), int bitCount = 32)
        : width(w)
        , height(h)
    {
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO bi {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = (WORD)bitCount;
        void* p = nullptr;
        bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<uint32_t*>(p);
        old = SelectObject(dc, bitmap);
        clear(fill);
    }
    ~Canvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void clear(COLORREF c)
    {
        HBRUSH b = CreateSolidBrush(c);
        RECT r { 0, 0, width, height };
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    // The pixel as 0xRRGGBB (alpha dropped).
    uint32_t at(int x, int y) const { return bits[y * width + x] & 0xFFFFFF; }
    // The pixel as a COLORREF, read from memory (whatever the DC's mapping
    // and clip).
    COLORREF color(int x, int y) const
    {
        uint32_t v = at(x, y);
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    // One character per pixel: '#' where the pixel is `ink`, '.' elsewhere.
    std::string picture(COLORREF ink) const
    {
        std::string s;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                s += color(x, y) == ink ? '#' : '.';
            s += '\n';
        }
        return s;
    }
    // The bounding box of the pixels of colour `ink` (empty if none).
    RECT bounds(COLORREF ink) const
    {
        RECT r { width, height, 0, 0 };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (color(x, y) == ink) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        if (r.left >= r.right)
            r = RECT { 0, 0, 0, 0 };
        return r;
    }
};

inline bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
