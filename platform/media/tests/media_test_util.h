// Helpers of the media tests: pictures, commands run for the outside
// readers (ffprobe, ffmpeg), and reading a stream back through AVIFile.
#pragma once

#include "testing/ScratchFolder.h"

#include <vfw.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace media_test {

inline BITMAPINFOHEADER Header(LONG width, LONG height, WORD bits)
{
    BITMAPINFOHEADER h {};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biCompression = BI_RGB;
    h.biSizeImage = ((width * bits + 31) / 32) * 4 * (height < 0 ? -height : height);
    if (bits <= 8)
        h.biClrUsed = 1u << bits;
    return h;
}

// A header followed by its colour table (a grey ramp for 8 bits and fewer).
inline std::vector<uint8_t> Format(LONG width, LONG height, WORD bits)
{
    BITMAPINFOHEADER h = Header(width, height, bits);
    std::vector<uint8_t> f(40 + 4 * size_t(h.biClrUsed));
    std::memcpy(f.data(), &h, 40);
    for (uint32_t i = 0; i < h.biClrUsed; ++i) {
        uint8_t v = uint8_t(i * 255 / (h.biClrUsed - 1));
        f[40 + 4 * i] = v, f[41 + 4 * i] = uint8_t(255 - v), f[42 + 4 * i] = uint8_t(v / 2);
    }
    return f;
}

// A screen-like picture: a flat background, a block whose place depends on
// the frame number and a few changing bytes.
inline std::vector<uint8_t> Picture(const BITMAPINFOHEADER& h, int frame)
{
    std::vector<uint8_t> bits(h.biSizeImage, 0x40);
    uint32_t stride = ((h.biWidth * h.biBitCount + 31) / 32) * 4;
    LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    int bpp = h.biBitCount / 8;
    for (LONG y = 0; y < 8 && y + frame % 4 < height; ++y) {
        for (LONG x = 0; x < 8 && (x + frame) < h.biWidth; ++x) {
            for (int c = 0; c < bpp; ++c)
                bits[size_t(y + frame % 4) * stride + size_t(x + frame) * bpp + c] = uint8_t(frame * 37 + c);
        }
    }
    bits[(frame * 7919) % bits.size()] ^= 0x5A;
    return bits;
}

// Runs a command and returns what it printed on standard output.
inline std::string RunCommand(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

inline std::string Probe(const std::string& file, const std::string& entries, const std::string& extra = "")
{
    return RunCommand("ffprobe -v error " + extra + " -show_entries " + entries + " -of csv=p=0 '" + file + "'");
}

inline std::string CheckRiff(const std::string& file)
{
    return RunCommand(std::string("python3 " MEDIA_TESTS_DIR "/riff_check.py '") + file + "'");
}

} // namespace media_test
