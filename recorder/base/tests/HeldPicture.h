// A picture handed out by the picture helpers (header and pixel blocks from
// malloc), freed when the test is done with it.
#pragma once

#include <windows.h>

#include <cstdlib>

struct HeldPicture {
    BITMAPINFOHEADER* header = nullptr;
    BYTE* bits = nullptr;
    HeldPicture() = default;
    HeldPicture(const HeldPicture&) = delete;
    HeldPicture& operator=(const HeldPicture&) = delete;
    ~HeldPicture()
    {
        std::free(header);
        std::free(bits);
    }
    // Pixel (x, y) of a 32-bit cut-out: alpha, red, green, blue.
    const BYTE* argb(int x, int y) const { return bits + (static_cast<size_t>(y) * header->biWidth + x) * 4; }
};
