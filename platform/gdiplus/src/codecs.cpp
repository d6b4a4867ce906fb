/*
 * Turns whole BMP, PNG, JPEG and GIF files in memory into frames of premultiplied ARGB words, and
 * turns an image's pixels back into such files. Decoding picks a path by detected format: stills
 * go through GDI's decoders and give one frame, while GIFs are composed frame by frame on a
 * canvas. Both paths hand their result to the image in one last step, so a refused file leaves the
 * image as it was. Encoding looks up the encoder's class ID in the encoder list and branches on
 * its format. The BMP, PNG and GIF writers undo the premultiplication first; the JPEG writer keeps
 * it.
 */
#include "codecs.h"

#include <gdi/imagefile.h>

#include <gif_lib.h>

#include "jpeg_codec.h"

#include <cstring>

#include <algorithm>
#include <limits>

namespace Gdiplus {

namespace {

// Pictures larger than this many pixels are refused rather than allocated
// (8192 x 8192; screen pictures are far smaller).
constexpr uint64_t kMaxPixels = 1ull << 26;

// The sides are tested before the product, so the multiplication cannot wrap. A negative int
// passed in becomes a huge unsigned value and fails the side test. 65535 x 1024 is 67107840 pixels
// and passes; 65535 x 1025 does not.
bool SizeAcceptable(uint64_t width, uint64_t height)
{
    return width > 0 && height > 0 && width <= 65535 && height <= 65535 && width * height <= kMaxPixels;
}

// Each byte is widened before its shift: a plain BYTE promotes to int, and an alpha of 128 or more
// shifted by 24 would reach the sign bit.
uint32_t Word(BYTE a, BYTE r, BYTE g, BYTE b)
{
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

uint32_t Read16(const BYTE* p)
{
    return p[0] | p[1] << 8;
}

// Low byte first, whatever the host's byte order. Put32 builds on this, so 0x12345678 is written
// as 78 56 34 12.
void Put16(std::vector<BYTE>& out, uint32_t v)
{
    out.push_back(static_cast<BYTE>(v));
    out.push_back(static_cast<BYTE>(v >> 8));
}

void Put32(std::vector<BYTE>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Straight (not premultiplied) BGRA rows, top-down, for the encoders.
std::vector<BYTE> StraightBgra(const Image& image)
{
    const size_t n = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    std::vector<BYTE> out(n * 4);
    const uint32_t* px = image.Pixels();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t w = Unpremultiply(px[i]);
        // Copying the word as it lies in memory gives B, G, R, A only on a little-endian host; the
        // encoders index the bytes in that order.
        std::memcpy(&out[i * 4], &w, 4);
    }
    return out;
}

} // namespace

// Scales each colour channel by alpha / 255, rounding to nearest; alpha itself is unchanged. Alpha
// 128 with a channel of 200 gives (25600 + 127) / 255 = 100. Fully transparent words all collapse
// to 0, so their colour is lost.
uint32_t Premultiply(uint32_t argb)
{
    const uint32_t a = argb >> 24;
    if (a == 255)
        return argb;
    if (a == 0)
        return 0;
    auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | scale((argb >> 16) & 0xFF) << 16 | scale((argb >> 8) & 0xFF) << 8 | scale(argb & 0xFF);
}

// Divides the alpha back out, rounding to nearest. The round trip is not exact: alpha 128 with a
// stored 100 gives (25500 + 64) / 128 = 199, where Premultiply may have started from 200.
uint32_t Unpremultiply(uint32_t pargb)
{
    const uint32_t a = pargb >> 24;
    if (a == 255 || a == 0)
        return a == 0 ? 0 : pargb;
    // A channel larger than its alpha is not valid premultiplied data, but it can be passed in.
    // Alpha 10 with a channel of 20 would give 510 and spill into the neighbouring channel without
    // the cap.
    auto scale = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return a << 24 | scale((pargb >> 16) & 0xFF) << 16 | scale((pargb >> 8) & 0xFF) << 8 | scale(pargb & 0xFF);
}

// Replaces the whole picture at once. The active index goes back to 0 because an old index might
// lie past the end of the new list.
void ImageCodecs::SetFrames(Image& image, UINT width, UINT height, PixelFormat format, const GUID& raw,
                            std::vector<Image::Frame> frames)
{
    image.width = width;
    image.height = height;
    image.format = format;
    image.rawFormat = raw;
    image.frames = std::move(frames);
    image.active = 0;
}

Status ImageCodecs::Decode(const BYTE* data, size_t size, Image& out)
{
    if (!data || size < 4)
        return UnknownImageFormat;
    switch (gdi::DetectImageFormat(data, size)) {
    case gdi::ImageFormat::Bmp:
        return DecodeStill(data, size, ImageFormatBMP, out);
    case gdi::ImageFormat::Png:
        return DecodeStill(data, size, ImageFormatPNG, out);
    case gdi::ImageFormat::Jpeg:
        return DecodeStill(data, size, ImageFormatJPEG, out);
    case gdi::ImageFormat::Gif:
        return DecodeGif(data, size, out);
    default:
        return UnknownImageFormat;
    }
}

// BMP, PNG and JPEG files through GDI's decoders, which LoadImage uses too;
// the pixel format says what the file held.
Status ImageCodecs::DecodeStill(const BYTE* data, size_t size, const GUID& raw, Image& out)
{
    gdi::ImageData picture;
    // Anything that is neither BMP nor PNG goes to the JPEG decoder, so a new still format needs
    // its own branch here as well as in Decode.
    const bool ok = raw == ImageFormatBMP ? gdi::DecodeBmp(data, size, picture)
        : raw == ImageFormatPNG           ? gdi::DecodePng(data, size, picture)
                                          : gdi::DecodeJpeg(data, size, picture);
    if (!ok)
        return UnknownImageFormat;
    std::vector<Image::Frame> frames(1);
    frames[0].pixels = std::move(picture.pixels);
    for (uint32_t& p : frames[0].pixels)
        p = Premultiply(p);
    // Alpha is tested first: a picture of 8 bits or fewer that carries alpha is reported as 32-bit
    // ARGB, not as indexed.
    const PixelFormat pf = picture.hasAlpha ? PixelFormat32bppARGB
        : picture.sourceBitCount <= 8       ? PixelFormat8bppIndexed
        : picture.sourceBitCount == 32      ? PixelFormat32bppRGB
                                            : PixelFormat24bppRGB;
    SetFrames(out, static_cast<UINT>(picture.width), static_cast<UINT>(picture.height), pf, raw, std::move(frames));
    return Ok;
}

namespace {

// Read cursor over the caller's bytes, which it does not own. `at` never passes `size`, so the
// subtraction in GifRead cannot wrap.
struct MemoryReader {
    const BYTE* data;
    size_t size;
    size_t at = 0;
};

// Hands giflib what is left when it asks for more. The short count tells it the data has ended; a
// negative length reads nothing.
int GifRead(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* r = static_cast<MemoryReader*>(gif->UserData);
    const size_t n = std::min(static_cast<size_t>(std::max(length, 0)), r->size - r->at);
    std::memcpy(buffer, r->data + r->at, n);
    r->at += n;
    return static_cast<int>(n);
}

// Appends to the vector given to EGifOpen as user data. Returning the full length reports that
// everything was written.
int GifWrite(GifFileType* gif, const GifByteType* buffer, int length)
{
    static_cast<std::vector<BYTE>*>(gif->UserData)
        ->insert(static_cast<std::vector<BYTE>*>(gif->UserData)->end(), buffer, buffer + length);
    return length;
}

} // namespace

// Every frame composed onto the canvas as a viewer shows it: frames drawn at
// their offsets over what the previous frame's disposal left.
Status ImageCodecs::DecodeGif(const BYTE* data, size_t size, Image& out)
{
    if (!gdi::GifWithinLimits(data, size))
        return UnknownImageFormat;
    MemoryReader reader { data, size };
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, GifRead, &error);
    if (!gif)
        return UnknownImageFormat;
    if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1 || !SizeAcceptable(gif->SWidth, gif->SHeight)) {
        DGifCloseFile(gif, &error);
        return UnknownImageFormat;
    }
    const UINT width = static_cast<UINT>(gif->SWidth), height = static_cast<UINT>(gif->SHeight);
    // The canvas starts fully transparent; the file's background colour is not used.
    std::vector<uint32_t> canvas(static_cast<size_t>(width) * height, 0);
    std::vector<Image::Frame> frames;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& d = image.ImageDesc;
        // A frame's own colour table takes precedence over the file's shared one. With neither,
        // the whole file is refused below.
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        // These values stand for a frame without a graphics control extension: no transparent
        // index, no delay and nothing to dispose of.
        GraphicsControlBlock gcb { DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR };
        DGifSavedExtensionToGCB(gif, i, &gcb);
        if (!map || !image.RasterBits || d.Width <= 0 || d.Height <= 0) {
            DGifCloseFile(gif, &error);
            return UnknownImageFormat;
        }
        // Taken before the frame is drawn, as it must hold what the frame covers. The copy is made
        // only for the disposal mode that needs it.
        std::vector<uint32_t> before;
        if (gcb.DisposalMode == DISPOSE_PREVIOUS)
            before = canvas;
        for (int y = 0; y < d.Height; ++y) {
            const int cy = d.Top + y;
            if (cy < 0 || cy >= static_cast<int>(height))
                continue;
            for (int x = 0; x < d.Width; ++x) {
                const int cx = d.Left + x;
                const int index = image.RasterBits[static_cast<size_t>(y) * d.Width + x];
                // Pixels off the canvas, transparent ones and indexes beyond the colour table
                // leave the canvas as it was, so earlier frames show through.
                if (cx < 0 || cx >= static_cast<int>(width) || index == gcb.TransparentColor
                    || index >= map->ColorCount)
                    continue;
                const GifColorType& c = map->Colors[index];
                // With alpha 255 the premultiplied and straight words are the same, so no
                // conversion is needed.
                canvas[static_cast<size_t>(cy) * width + cx] = Word(255, c.Red, c.Green, c.Blue);
            }
        }
        // The frame keeps a full copy of the canvas, taken before disposal: disposal changes only
        // what the next frame is drawn over. The delay is in hundredths of a second, as GIF stores
        // it.
        frames.push_back({ canvas, static_cast<UINT>(gcb.DelayTime) });
        if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
            // Clears only the frame's own rectangle, cut to the canvas, to transparent.
            for (int y = std::max(0, d.Top); y < std::min<int>(height, d.Top + d.Height); ++y)
                for (int x = std::max(0, d.Left); x < std::min<int>(width, d.Left + d.Width); ++x)
                    canvas[static_cast<size_t>(y) * width + x] = 0;
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = before;
        }
    }
    DGifCloseFile(gif, &error);
    SetFrames(out, width, height, PixelFormat8bppIndexed, ImageFormatGIF, std::move(frames));
    return Ok;
}

namespace {

Status EncodeBmp(const Image& image, std::vector<BYTE>& out)
{
    const UINT w = image.GetWidth(), h = image.GetHeight();
    const bool alpha = (image.GetPixelFormat() & PixelFormatAlpha) != 0;
    const UINT bpp = alpha ? 32 : 24;
    // Rows are padded to a multiple of 4 bytes. At 24 bits a width of 3 gives (72 + 31) / 32 * 4 =
    // 12 bytes: 9 of pixels and 3 of padding.
    const size_t stride = ((static_cast<size_t>(bpp) * w + 31) / 32) * 4;
    const size_t bytes = stride * h;
    // The file size field has 32 bits and counts the 54 header bytes (14 + 40) too.
    if (bytes + 54 > std::numeric_limits<uint32_t>::max())
        return ValueOverflow;
    out.clear();
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<uint32_t>(54 + bytes)); // file size
    Put32(out, 0);                                 // reserved
    Put32(out, 54);                                // pixel offset
    Put32(out, 40);                                // header size
    Put32(out, w);
    Put32(out, h); // bottom-up
    Put16(out, 1); // planes
    Put16(out, bpp);
    Put32(out, 0); // uncompressed
    Put32(out, static_cast<uint32_t>(bytes));
    Put32(out, 3780); // 96 dots an inch, in dots a metre
    Put32(out, 3780);
    Put32(out, 0); // colours used
    Put32(out, 0); // important colours
    const std::vector<BYTE> bgra = StraightBgra(image);
    // A positive height means the bottom row comes first. Testing before the decrement lets the
    // unsigned counter stop after row 0.
    for (UINT y = h; y-- > 0;) {
        const size_t start = out.size();
        for (UINT x = 0; x < w; ++x) {
            const BYTE* p = &bgra[(static_cast<size_t>(y) * w + x) * 4];
            // Copies the first 3 or 4 bytes of the BGRA pixel, so a 24-bit file simply drops
            // alpha.
            out.insert(out.end(), p, p + bpp / 8);
        }
        out.resize(start + stride, 0);
    }
    return Ok;
}

Status EncodePng(const Image& image, std::vector<BYTE>& out)
{
    gdi::ImageData picture;
    picture.width = static_cast<int>(image.GetWidth());
    picture.height = static_cast<int>(image.GetHeight());
    const uint32_t* px = image.Pixels();
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = Unpremultiply(px[i]);
    return gdi::EncodePng(picture, out) ? Ok : GenericError;
}

Status EncodeJpeg(const Image& image, int quality, std::vector<BYTE>& out)
{
    const UINT w = image.GetWidth(), h = image.GetHeight();
    std::vector<BYTE> rgb(static_cast<size_t>(w) * h * 3);
    const uint32_t* px = image.Pixels();
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        // Transparent parts come out as over black, as the premultiplied words hold them.
        rgb[i * 3] = static_cast<BYTE>(px[i] >> 16);
        rgb[i * 3 + 1] = static_cast<BYTE>(px[i] >> 8);
        rgb[i * 3 + 2] = static_cast<BYTE>(px[i]);
    }
    BYTE* buffer = nullptr;
    unsigned long length = 0;
    // JpegWrite hands back a buffer that is released here with free on success and failure alike;
    // it starts as null, which free accepts.
    const bool ok = JpegWrite(rgb.data(), w, h, std::clamp(quality, 0, 100), &buffer, &length);
    if (ok)
        out.assign(buffer, buffer + length);
    std::free(buffer);
    return ok ? Ok : GenericError;
}

// One frame with at most 256 colours: the picture's own colours when they
// fit, else a 6 x 7 x 6 colour cube; pixels with alpha below half take the
// transparent index.
Status EncodeGif(const Image& image, std::vector<BYTE>& out)
{
    const UINT w = image.GetWidth(), h = image.GetHeight();
    if (w > 65535 || h > 65535)
        return ValueOverflow;
    const std::vector<BYTE> bgra = StraightBgra(image);
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<uint32_t> palette;
    std::vector<GifByteType> indexes(n);
    bool transparent = false;
    // This needs a pass of its own: whether an index must be kept for transparency decides how
    // many colours the next pass may collect.
    for (size_t i = 0; i < n; ++i)
        transparent |= bgra[i * 4 + 3] < 128;
    const size_t limit = transparent ? 255 : 256;
    bool fits = true;
    {
        // Kept sorted and without duplicates, so that each colour's index can later be found by
        // binary search. The scan stops at the first colour over the limit.
        std::vector<uint32_t> seen;
        for (size_t i = 0; i < n && fits; ++i) {
            if (bgra[i * 4 + 3] < 128)
                continue;
            const uint32_t c = Word(0, bgra[i * 4 + 2], bgra[i * 4 + 1], bgra[i * 4]);
            auto it = std::lower_bound(seen.begin(), seen.end(), c);
            if (it == seen.end() || *it != c) {
                if (seen.size() == limit)
                    fits = false;
                else
                    seen.insert(it, c);
            }
        }
        if (fits)
            palette = seen;
    }
    // The cube has 252 entries, which leaves room for a transparent index. The nesting order puts
    // entry (r, g, b) at r * 42 + g * 6 + b, and the index sum below relies on it.
    if (!fits)
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 7; ++g)
                for (int b = 0; b < 6; ++b)
                    palette.push_back(
                        Word(0, static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 255 / 6), static_cast<BYTE>(b * 51)));
    // The transparent index comes right after the last colour. A picture with no visible pixel has
    // an empty palette and uses index 0.
    const int transparentIndex = transparent ? static_cast<int>(palette.size()) : -1;
    for (size_t i = 0; i < n; ++i) {
        const BYTE* p = &bgra[i * 4];
        if (p[3] < 128) {
            indexes[i] = static_cast<GifByteType>(transparentIndex);
            continue;
        }
        const uint32_t c = Word(0, p[2], p[1], p[0]);
        // Without an exact palette each channel goes to its nearest cube step. Red 255, green 128,
        // blue 0 gives steps 5, 3 and 0, so index 5 * 42 + 3 * 6 + 0 = 228, whose colour is (255,
        // 127, 0).
        if (fits)
            indexes[i]
                = static_cast<GifByteType>(std::lower_bound(palette.begin(), palette.end(), c) - palette.begin());
        else
            indexes[i] = static_cast<GifByteType>((p[2] * 5 + 127) / 255 * 42 + (p[1] * 6 + 127) / 255 * 6
                                                  + (p[0] * 5 + 127) / 255);
    }
    // GIF colour tables hold a power of two entries. Five colours and a transparent index make 6,
    // so 3 bits and a table of 8.
    int bits = 1;
    while ((1 << bits) < static_cast<int>(palette.size()) + (transparent ? 1 : 0))
        ++bits;
    ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
    if (!map)
        return OutOfMemory;
    for (size_t i = 0; i < palette.size(); ++i)
        map->Colors[i] = { static_cast<GifByteType>(palette[i] >> 16), static_cast<GifByteType>(palette[i] >> 8),
                           static_cast<GifByteType>(palette[i]) };
    out.clear();
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &error);
    if (!gif) {
        GifFreeMapObject(map);
        return GenericError;
    }
    bool ok = EGifPutScreenDesc(gif, static_cast<int>(w), static_cast<int>(h), bits, 0, map) == GIF_OK;
    // The extension applies to the image that follows it, so it must be written before the image
    // descriptor.
    if (ok && transparent) {
        GraphicsControlBlock gcb { DISPOSAL_UNSPECIFIED, false, 0, transparentIndex };
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&gcb, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, static_cast<int>(w), static_cast<int>(h), false, nullptr) == GIF_OK;
    for (UINT y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif, &indexes[static_cast<size_t>(y) * w], static_cast<int>(w)) == GIF_OK;
    // The close comes before `&& ok` so that it runs, and releases the handle, even after an
    // earlier step has failed.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    // giflib works from its own copy of the colour table, so this one is still ours to free.
    GifFreeMapObject(map);
    return ok ? Ok : GenericError;
}

} // namespace

Status ImageCodecs::Encode(const Image& image, const CLSID& encoder, int quality, std::vector<BYTE>& out)
{
    if (!image.Pixels())
        return InvalidParameter;
    UINT count = 0, size = 0;
    GetImageEncodersSize(&count, &size);
    // The size is in bytes and comes from the library, as GetImageEncoders fills the block with
    // the entries and the data they point to; it must outlive the use of `codecs`.
    std::vector<BYTE> block(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(block.data());
    GetImageEncoders(count, size, codecs);
    for (UINT i = 0; i < count; ++i) {
        if (!(codecs[i].Clsid == encoder))
            continue;
        const GUID& f = codecs[i].FormatID;
        if (f == ImageFormatBMP)
            return EncodeBmp(image, out);
        if (f == ImageFormatPNG)
            return EncodePng(image, out);
        if (f == ImageFormatJPEG)
            return EncodeJpeg(image, quality, out);
        if (f == ImageFormatGIF)
            return EncodeGif(image, out);
    }
    return FileNotFound;
}

} // namespace Gdiplus
