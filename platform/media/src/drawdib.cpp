// DrawDib: draws a DIB stretched into a device context through
// StretchDIBits. A compressed DIB is first decoded by the codec for its
// format, kept in the handle so that a sequence of frames decodes in order.
#include "media_internal.h"

#include <windows.h>

#include <cstring>

struct drawdib_instance {
    std::unique_ptr<lintavo::media::Codec> codec;
    std::vector<uint8_t> format;  // the compressed format the codec was made for
    std::vector<uint8_t> decoded; // header (and colour table) of the decoded picture
    std::vector<uint8_t> bits;
    bool have_frame = false;
};

using namespace lintavo::media;

HDRAWDIB DrawDibOpen(void)
{
    return new drawdib_instance;
}

BOOL DrawDibClose(HDRAWDIB hdd)
{
    if (!hdd)
        return FALSE;
    delete hdd;
    return TRUE;
}

namespace {

// Makes the handle's codec fit the format; false when no codec decodes it.
bool prepare(HDRAWDIB hdd, LPBITMAPINFOHEADER lpbi)
{
    size_t n = dib_format_size(*lpbi);
    const auto* p = reinterpret_cast<const uint8_t*>(lpbi);
    // biSizeImage is the size of this frame's data, not part of the format.
    std::vector<uint8_t> format(p, p + n);
    std::memset(format.data() + 20, 0, 4);
    if (hdd->codec && format == hdd->format)
        return true;
    hdd->codec = make_decompressor(lpbi->biCompression, format.data(), format.size());
    hdd->have_frame = false;
    if (!hdd->codec)
        return false;
    hdd->decoded = hdd->codec->decompress_format(format.data(), format.size());
    if (hdd->decoded.size() < 40)
        return false;
    BITMAPINFOHEADER out;
    std::memcpy(&out, hdd->decoded.data(), 40);
    if (hdd->codec->decompress_begin(format.data(), format.size(), out) != ICERR_OK)
        return false;
    hdd->bits.assign(size_t(dib_stride(out.biWidth, out.biBitCount)) * dib_rows(out.biHeight), 0);
    hdd->format = std::move(format);
    return true;
}

} // namespace

BOOL DrawDibDraw(HDRAWDIB hdd, HDC hdc, int xDst, int yDst, int dxDst, int dyDst, LPBITMAPINFOHEADER lpbi,
                 LPVOID lpBits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT wFlags)
{
    if (!hdd)
        return FALSE;
    const BITMAPINFO* info = nullptr;
    const void* bits = nullptr;
    if (wFlags & DDF_UPDATE) {
        // Draws the last decoded frame again.
        if (!hdd->have_frame)
            return FALSE;
        info = reinterpret_cast<const BITMAPINFO*>(hdd->decoded.data());
        bits = hdd->bits.data();
    } else {
        if (!lpbi)
            return FALSE;
        if (lpbi->biCompression == BI_RGB || lpbi->biCompression == BI_BITFIELDS) {
            if (!lpBits)
                return FALSE;
            info = reinterpret_cast<const BITMAPINFO*>(lpbi);
            bits = lpBits;
        } else {
            if (!prepare(hdd, lpbi))
                return FALSE;
            size_t size = lpBits ? lpbi->biSizeImage : 0;
            if (hdd->codec->decompress(static_cast<const uint8_t*>(lpBits), size, hdd->bits.data(), 0) != ICERR_OK) {
                return FALSE;
            }
            hdd->have_frame = true;
            info = reinterpret_cast<const BITMAPINFO*>(hdd->decoded.data());
            bits = hdd->bits.data();
        }
    }
    if (wFlags & DDF_DONTDRAW)
        return TRUE;
    // GDI draws no DIB wider or taller than 65536 pixels; refusing one here
    // also keeps the rectangle arithmetic below within a LONG.
    LONG width = info->bmiHeader.biWidth;
    uint32_t rows = dib_rows(info->bmiHeader.biHeight);
    if (width <= 0 || width > 65536 || rows == 0 || rows > 65536)
        return FALSE;
    LONG height = LONG(rows);
    if (dxSrc < 0)
        dxSrc = width - xSrc;
    if (dySrc < 0)
        dySrc = height - ySrc;
    if (dxDst < 0)
        dxDst = dxSrc;
    if (dyDst < 0)
        dyDst = dySrc;
    // The source rectangle counts rows from the top; StretchDIBits counts
    // them from the bottom of a bottom-up DIB.
    int ySrcDib = info->bmiHeader.biHeight > 0 ? int(height) - ySrc - dySrc : ySrc;
    int lines = StretchDIBits(hdc, xDst, yDst, dxDst, dyDst, xSrc, ySrcDib, dxSrc, dySrc, bits, info, DIB_RGB_COLORS,
                              SRCCOPY);
    return lines > 0 ? TRUE : FALSE;
}
