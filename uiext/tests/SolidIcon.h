// An icon of one opaque colour, for tests that look for it on the screen.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

inline HICON SolidIcon(int width, int height, uint32_t argb)
{
    std::vector<uint32_t> pixels(size_t(width) * height, argb);
    HBITMAP colour = CreateBitmap(width, height, 1, 32, pixels.data());
    std::vector<BYTE> mask(size_t((width + 15) / 16 * 2) * height, 0);
    HBITMAP andMask = CreateBitmap(width, height, 1, 1, mask.data());
    ICONINFO info { TRUE, 0, 0, andMask, colour };
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colour);
    DeleteObject(andMask);
    return icon;
}
