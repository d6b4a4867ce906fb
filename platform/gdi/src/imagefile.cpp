// Image file decoders and the PNG writer, and pictures as bitmaps.
#include <gdi/imagefile.h>

#include "dc.h"
#include "dib.h"
#include "pixels.h"

#include <gif_lib.h>
#include <png.h>

#include <win32/resource.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
// jpeglib would otherwise declare its own INT32, which the Win32 types
// already name.
#define XMD_H
#include <jpeglib.h>

#include <algorithm>
#include <fstream>
#include <memory>

namespace gdi {

namespace {

// Turns BMP, PNG, JPEG and GIF bytes into rows of 0xAARRGGBB pixels from the top down, writes such
// pixels as PNG files or bitmaps, and loads bitmaps, icons and cursors for LoadImageA. The format
// is told from the first bytes, not from a file name. The decoders empty their output first and
// return false with an optional message when input is damaged, and they compare the picture's size
// with this limit of 67,108,864 pixels before making the pixel buffer. BMP data bound for a bitmap
// skips that common form and goes straight into a DIB section, which keeps its depth and colour
// table. Icon resources are rebuilt as a small icon file, so that one routine reads both sources.
constexpr uint64_t kMaxPixels = (uint64_t)1 << 26;

// Returns false in every case, so a decoder can report and leave in one statement. A null `error`
// means that the caller doesn't want the text.
bool fail(std::string* error, const char* message)
{
    if (error)
        *error = message;
    return false;
}

template <class T>
T readLE(const BYTE* p)
{
    T v;
    // Copying the bytes permits reads at odd addresses. The value takes the machine's byte order,
    // so this relies on a little-endian host, and the caller must know that sizeof(T) bytes are
    // there.
    std::memcpy(&v, p, sizeof(T));
    return v;
}

bool sizeOk(uint64_t w, uint64_t h)
{
    // The product is taken in 64 bits, so two 32-bit sizes can't overflow it. 8192 x 8192 is
    // exactly the limit and passes; 8193 x 8192 does not.
    return w > 0 && h > 0 && w * h <= kMaxPixels;
}

void finish(ImageData& out)
{
    // Judged from the finished pixels, not from the format: a PNG with an alpha channel that is
    // opaque throughout counts as having none.
    out.hasAlpha = std::any_of(out.pixels.begin(), out.pixels.end(), [](uint32_t p) { return (p >> 24) != 0xFF; });
}

} // namespace

// Each test checks the length before it looks at the bytes, so short or empty input falls through
// to Unknown.
ImageFormat DetectImageFormat(const BYTE* d, size_t n)
{
    if (n >= 2 && d[0] == 'B' && d[1] == 'M')
        return ImageFormat::Bmp;
    if (n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0)
        return ImageFormat::Png;
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF)
        return ImageFormat::Jpeg;
    if (n >= 6 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0))
        return ImageFormat::Gif;
    // Icon files have no signature text, only a zero word, a type of 1 or 2 and an image count.
    // That is weak evidence, so it is tried last and a count of zero is refused.
    if (n >= 6 && readLE<WORD>(d) == 0 && (readLE<WORD>(d + 2) == 1 || readLE<WORD>(d + 2) == 2)
        && readLE<WORD>(d + 4) > 0)
        return readLE<WORD>(d + 2) == 1 ? ImageFormat::Icon : ImageFormat::Cursor;
    return ImageFormat::Unknown;
}

bool DecodeImage(const BYTE* data, size_t size, ImageData& out, std::string* error)
{
    switch (DetectImageFormat(data, size)) {
    case ImageFormat::Bmp:
        return DecodeBmp(data, size, out, error);
    case ImageFormat::Png:
        return DecodePng(data, size, out, error);
    case ImageFormat::Jpeg:
        return DecodeJpeg(data, size, out, error);
    case ImageFormat::Gif:
        return DecodeGif(data, size, out, error);
    default:
        // Icon and cursor files end up here too, since IconFromFile handles those. The output is
        // emptied here because no decoder ran to do it.
        out = ImageData {};
        return fail(error, "not a BMP, PNG, JPEG or GIF file");
    }
}

// ---------------------------------------------------------------------------
// BMP.

namespace {

// The DIB description and the pixel bytes of a BMP file or packed DIB.
bool locateDib(const BYTE* data, size_t size, bool packed, DibInfo& info, const BYTE*& bits, std::string* error)
{
    // A packed DIB, as bitmap resources hold it, starts directly with its info header, so both
    // offsets stay zero.
    size_t start = 0;
    size_t pixelOffset = 0;
    if (!packed) {
        if (size < sizeof(BITMAPFILEHEADER) || data[0] != 'B' || data[1] != 'M')
            return fail(error, "not a BMP file");
        start = sizeof(BITMAPFILEHEADER);
        pixelOffset = readLE<DWORD>(data + 10);
    }
    size_t used = 0;
    if (!parseDib(data + start, size - start, info, used))
        return fail(error, "damaged or unsupported bitmap header");
    // By default the pixels follow the header and colour table. The offset stored in the file wins
    // only if it lies at or past that point: with 14 + 40 bytes of headers, a stored 70 is used,
    // while a stored 0 gives 54.
    size_t offset = start + used;
    if (!packed && pixelOffset >= start + used)
        offset = pixelOffset; // the file says where the pixels are
    // The offset is compared first so that the unsigned subtraction can't wrap around.
    if (offset > size || size - offset < info.imageBytes())
        return fail(error, "bitmap pixels cut short");
    // Points into the caller's data, not to a copy, so that data must outlive the use of `bits`.
    bits = data + offset;
    return true;
}

} // namespace

bool DecodeBmp(const BYTE* data, size_t size, ImageData& out, std::string* error)
{
    out = ImageData {};
    DibInfo info;
    const BYTE* bits = nullptr;
    if (!locateDib(data, size, false, info, bits, error))
        return false;
    // Comes before the resize below, so a header that claims a huge picture costs no memory.
    if (!sizeOk(info.width, info.height))
        return fail(error, "picture too large");
    Surface s = dibSurface(info, bits);
    out.width = info.width;
    out.height = info.height;
    out.sourceBitCount = info.bitCount;
    out.pixels.resize((size_t)out.width * out.height);
    // 32-bit BMPs may carry alpha; honour it only when some pixel has any,
    // since most such files leave the fourth byte zero.
    bool alpha = false;
    // Files that describe their channels with bit masks are not searched, so their pixels come out
    // opaque.
    if (info.bitCount == 32 && info.compression == BI_RGB)
        for (int y = 0; y < info.height && !alpha; ++y)
            for (int x = 0; x < info.width && !alpha; ++x)
                alpha = readPixel(s, x, y) >> 24;
    for (int y = 0; y < info.height; ++y)
        for (int x = 0; x < info.width; ++x) {
            uint32_t v = readPixel(s, x, y);
            uint32_t rgb = toRGB(decode(s, v));
            // Once one pixel has alpha, every pixel keeps its own fourth byte, zeros included;
            // otherwise all get 0xFF.
            out.pixels[(size_t)y * out.width + x] = rgb | ((alpha ? v >> 24 : 0xFF) << 24);
        }
    finish(out);
    return true;
}

// Unlike DecodeBmp, this keeps the bitmap's own bit depth and colour table, which mapSystemColors
// depends on. `packed` says that the data has no file header.
HBITMAP DibSectionFromBmp(const BYTE* data, size_t size, bool packed, std::string* error)
{
    DibInfo info;
    const BYTE* bits = nullptr;
    if (!data || !locateDib(data, size, packed, info, bits, error))
        return nullptr;
    void* dst = nullptr;
    HBITMAP bm = createDibSection(info, &dst);
    if (!bm) {
        fail(error, "picture too large");
        return nullptr;
    }
    // locateDib has checked that this many bytes are present, and the section was made from the
    // same description, so source and destination agree in layout.
    std::memcpy(dst, bits, info.imageBytes());
    return bm;
}

// ---------------------------------------------------------------------------
// PNG (libpng's simplified interface reads from memory and checks the file).

bool DecodePng(const BYTE* data, size_t size, ImageData& out, std::string* error)
{
    out = ImageData {};
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size))
        return fail(error, image.message[0] ? image.message : "damaged PNG file");
    if (!sizeOk(image.width, image.height)) {
        // Reading has begun, so libpng holds memory that must be released on this early way out.
        png_image_free(&image);
        return fail(error, "picture too large");
    }
    // Must be read before the next line, which replaces the file's format with the one wanted for
    // output.
    bool palette = image.format & PNG_FORMAT_FLAG_COLORMAP;
    image.format = PNG_FORMAT_BGRA; // 0xAARRGGBB words in memory order
    std::vector<uint32_t> pixels((size_t)image.width * image.height);
    // The stride is counted in components, which are single bytes here, so a row is four times the
    // width.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), (png_int_32)(image.width * 4), nullptr)) {
        std::string message = image.message;
        png_image_free(&image);
        return fail(error, message.empty() ? "damaged PNG file" : message.c_str());
    }
    out.width = (int)image.width;
    out.height = (int)image.height;
    out.pixels = std::move(pixels);
    // Any picture with a palette reports 8, whatever its index size in the file; all others report
    // 32.
    out.sourceBitCount = palette ? 8 : 32;
    finish(out);
    return true;
}

namespace {

// libpng hands over the encoded file piece by piece, and each piece is appended to the vector
// given to png_set_write_fn.
void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<BYTE>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

} // namespace

bool EncodePng(const ImageData& image, std::vector<BYTE>& out)
{
    out.clear();
    // The row loop indexes by width and height, so a pixel vector of another length must be
    // refused here.
    if (!sizeOk(image.width, image.height) || image.pixels.size() != (size_t)image.width * image.height)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Created before setjmp, so a jump back to that point doesn't skip its destructor.
    std::vector<BYTE> row((size_t)image.width * 4);
    // libpng reports an error by jumping back here, with a nonzero result. The part already
    // written is dropped, so a failure leaves `out` empty.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return false;
    }
    png_set_write_fn(png, &out, pngWrite, nullptr);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint32_t p = image.pixels[(size_t)y * image.width + x];
            // PNG wants the bytes as red, green, blue, alpha: the pixel 0x80FF4020 is written as
            // FF 40 20 80.
            row[4 * x] = (BYTE)(p >> 16);
            row[4 * x + 1] = (BYTE)(p >> 8);
            row[4 * x + 2] = (BYTE)p;
            row[4 * x + 3] = (BYTE)(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WritePngFile(const char* path, const ImageData& image)
{
    std::vector<BYTE> bytes;
    // Encoding finishes before the file is opened, so a picture that can't be encoded leaves an
    // existing file untouched.
    if (!path || !EncodePng(image, bytes))
        return false;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    return (bool)f;
}

// ---------------------------------------------------------------------------
// JPEG.

namespace {

// The libjpeg part must stay the first member: jpegFail gets a pointer to it and casts that to the
// whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg expects its error handler not to return. The text is formatted while the decoder state
// still exists, then control jumps to the setjmp in DecodeJpeg.
void jpegFail(j_common_ptr info)
{
    auto* e = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, e->message);
    std::longjmp(e->jump, 1);
}

// Warnings mean damaged data (a cut-short file, a bad marker): libjpeg would
// go on with made-up pixels, so they fail the decode like errors.
void jpegWarning(j_common_ptr info, int level)
{
    // libjpeg passes -1 for warnings and zero or more for trace messages, and the latter are
    // dropped.
    if (level < 0)
        jpegFail(info);
}

} // namespace

bool DecodeJpeg(const BYTE* data, size_t size, ImageData& out, std::string* error)
{
    out = ImageData {};
    jpeg_decompress_struct info {};
    JpegError err {};
    // jpeg_std_error fills in the default handlers, so the two replacements must come after it,
    // and all of it before jpeg_create_decompress, which can already report an error.
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegWarning;
    // Everything the long jump skips lives outside this frame's locals that
    // need destruction.
    auto pixels = std::make_unique<std::vector<uint32_t>>();
    auto row = std::make_unique<std::vector<BYTE>>();
    if (setjmp(err.jump)) {
        // `info` started out zeroed, so destroying it also works when the jump came from creating
        // the decoder.
        jpeg_destroy_decompress(&info);
        out = ImageData {};
        return fail(error, err.message[0] ? err.message : "damaged JPEG file");
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<BYTE*>(data), (unsigned long)size);
    jpeg_read_header(&info, TRUE);
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // Four-ink pictures are requested as CMYK and turned into RGB in the loop below; for the rest
    // libjpeg does the conversion.
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    // Only the header has been read so far; starting the decoder is what allocates its working
    // buffers.
    if (!sizeOk(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return fail(error, "picture too large");
    }
    jpeg_start_decompress(&info);
    int w = (int)info.output_width, h = (int)info.output_height, comps = info.output_components;
    pixels->resize((size_t)w * h);
    row->resize((size_t)w * comps);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        int y = (int)info.output_scanline;
        JSAMPROW rows[1] = { row->data() };
        jpeg_read_scanlines(&info, rows, 1);
        const BYTE* p = row->data();
        for (int x = 0; x < w; ++x, p += comps) {
            uint32_t r, g, b;
            if (cmyk) {
                // Inverted CMYK, as Adobe applications store it.
                r = p[0] * p[3] / 255;
                // In inverted form 255 means no ink, so colour and black simply multiply: 200 with
                // a black value of 128 gives 200 * 128 / 255 = 100.
                g = p[1] * p[3] / 255;
                b = p[2] * p[3] / 255;
            } else {
                r = p[0];
                g = p[1];
                b = p[2];
            }
            (*pixels)[(size_t)y * w + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    // Finishing can still raise an error or a warning, so the result is handed to `out` only after
    // it has succeeded.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    out.width = w;
    out.height = h;
    out.pixels = std::move(*pixels);
    out.sourceBitCount = 24;
    finish(out);
    return true;
}

// ---------------------------------------------------------------------------
// GIF: the first frame, placed on the logical screen.

namespace {

struct GifSource {
    const BYTE* data;
    size_t size;
    // Stays at or below `size`, because gifRead advances it by no more than what is left.
    size_t pos;
};

// giflib's read callback. Near the end of the data it returns fewer bytes than asked for, and a
// negative request counts as zero.
int gifRead(GifFileType* gif, GifByteType* buf, int n)
{
    auto* src = static_cast<GifSource*>(gif->UserData);
    size_t take = std::min<size_t>((size_t)std::max(n, 0), src->size - src->pos);
    std::memcpy(buf, src->data + src->pos, take);
    src->pos += take;
    return (int)take;
}

// An LZW code takes at least one bit and stands for at most 4096 pixels (the
// longest string a 12-bit code table can hold).
constexpr uint64_t kGifPixelsPerByte = 8 * 4096;

} // namespace

// Walks the block structure without decompressing anything, so that DecodeGif can turn down a file
// before giflib allocates memory for its frames. The claimed frame sizes are weighed against the
// amount of compressed data present.
bool GifWithinLimits(const BYTE* data, size_t size, std::string* error)
{
    if (size < 13 || DetectImageFormat(data, size) != ImageFormat::Gif)
        return fail(error, "not a GIF file");
    const uint64_t canvas = (uint64_t)readLE<WORD>(data + 6) * readLE<WORD>(data + 8);
    if (!sizeOk(readLE<WORD>(data + 6), readLE<WORD>(data + 8)))
        return fail(error, "GIF screen size out of range");
    // Six signature bytes and a seven-byte screen description come first.
    size_t at = 13;
    // The low three bits n stand for 2^(n+1) colours of three bytes each: n = 7 gives 3 << 8 = 768
    // bytes.
    if (data[10] & 0x80)
        at += (size_t)3 << ((data[10] & 7) + 1);
    // Skips a chain of sub-blocks up to its terminator; false when the chain
    // runs past the end. `bytes` counts the data bytes of the chain.
    auto skipSubBlocks = [&](uint64_t& bytes) {
        bytes = 0;
        while (at < size) {
            const size_t length = data[at++];
            if (length == 0)
                return true;
            // `at` may step past the end here. The loop then stops and the chain counts as
            // unfinished, so no byte beyond the data is read.
            at += length;
            bytes += length;
        }
        return false;
    };
    uint64_t frames = 0, framePixels = 0;
    while (at < size) {
        const BYTE kind = data[at++];
        // The trailer ends the walk and whatever follows it is ignored. A file that stops at a
        // block boundary without a trailer is accepted as well.
        if (kind == 0x3B)
            break;
        uint64_t bytes = 0;
        if (kind == 0x21) {
            ++at; // the extension's label
            if (!skipSubBlocks(bytes))
                return fail(error, "GIF extension runs past the end of the file");
        } else if (kind == 0x2C) {
            // Nine bytes of frame description and one for the code size must be there before any
            // of them is read.
            if (size - at < 10)
                return fail(error, "GIF frame header cut short");
            const uint64_t pixels = (uint64_t)readLE<WORD>(data + at + 4) * readLE<WORD>(data + at + 6);
            const BYTE flags = data[at + 8];
            at += 9;
            // A colour table that runs past the end isn't caught here but by skipSubBlocks, which
            // then finds nothing left to read.
            if (flags & 0x80)
                at += (size_t)3 << ((flags & 7) + 1);
            ++at; // the LZW minimum code size
            if (pixels > kMaxPixels)
                return fail(error, "GIF frame size out of range");
            if (!skipSubBlocks(bytes))
                return fail(error, "GIF frame runs past the end of the file");
            // With the bound of 32,768 pixels per byte, 10 bytes of data can cover at most 327,680
            // pixels; a frame that claims more is refused.
            if (pixels > bytes * kGifPixelsPerByte)
                return fail(error, "GIF frame larger than its data can hold");
            ++frames;
            framePixels += pixels;
        } else {
            return fail(error, "damaged GIF file");
        }
    }
    if (frames == 0)
        return fail(error, "GIF file without a frame");
    // Limits the animation as a whole, since DGifSlurp unpacks every frame although only the first
    // is used. On a 1000 x 1000 screen 67 frames pass, and 68 exceed the limit. The frames' own
    // sizes are summed separately, as a frame need not match the screen.
    if (frames * canvas > kMaxPixels || framePixels > kMaxPixels)
        return fail(error, "GIF animation too large");
    return true;
}

bool DecodeGif(const BYTE* data, size_t size, ImageData& out, std::string* error)
{
    out = ImageData {};
    if (!GifWithinLimits(data, size, error))
        return false;
    // giflib keeps a pointer to this for its callback, so it must live until the file is closed.
    GifSource src { data, size, 0 };
    int code = 0;
    GifFileType* gif = DGifOpen(&src, gifRead, &code);
    if (!gif)
        return fail(error, "damaged GIF file");
    // Each way out after a successful open must call this. It also frees the frame and colour
    // tables used below, so the pixels are copied first.
    auto close = [&] {
        int e = 0;
        DGifCloseFile(gif, &e);
    };
    if (!sizeOk(gif->SWidth, gif->SHeight) || DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
        close();
        return fail(error, "damaged GIF file");
    }
    const SavedImage& frame = gif->SavedImages[0];
    // A frame's own colour table takes precedence over the one for the whole file.
    const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    if (!map || !frame.RasterBits) {
        close();
        return fail(error, "GIF frame without colours");
    }
    GraphicsControlBlock gcb {};
    // Holds when the frame has no control block. The value is -1, which no index from 0 to 255 can
    // equal, so nothing is treated as transparent.
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, 0, &gcb);
    int w = gif->SWidth, h = gif->SHeight;
    out.width = w;
    out.height = h;
    out.sourceBitCount = 8;
    // Outside the first frame the screen shows nothing (transparent).
    out.pixels.assign((size_t)w * h, 0);
    const GifImageDesc& d = frame.ImageDesc;
    for (int y = 0; y < d.Height; ++y)
        for (int x = 0; x < d.Width; ++x) {
            // A frame may be placed partly outside the screen. What sticks out is skipped, so the
            // write below stays within the screen's pixels.
            int sx = d.Left + x, sy = d.Top + y;
            if (sx < 0 || sy < 0 || sx >= w || sy >= h)
                continue;
            int index = frame.RasterBits[(size_t)y * d.Width + x];
            // Skipped pixels keep the transparent zero they were given above. An index beyond the
            // colour table is treated the same way rather than read.
            if (index == gcb.TransparentColor || index >= map->ColorCount)
                continue;
            const GifColorType& c = map->Colors[index];
            out.pixels[(size_t)sy * w + sx] = 0xFF000000u | (c.Red << 16) | (c.Green << 8) | c.Blue;
        }
    close();
    finish(out);
    return true;
}

// ---------------------------------------------------------------------------

bool ReadFileBytes(const char* path, std::vector<BYTE>& out)
{
    out.clear();
    if (!path)
        return false;
    std::string p = path;
    // Paths may come with Windows separators, and the backslashes are turned into slashes before
    // the file is opened.
    std::replace(p.begin(), p.end(), '\\', '/');
    std::ifstream f(p, std::ios::binary);
    if (!f)
        return false;
    f.seekg(0, std::ios::end);
    std::streamoff n = f.tellg();
    // A failed tell gives -1, and files over 2 GiB are refused before the buffer is sized.
    if (n < 0 || n > ((std::streamoff)1 << 31))
        return false;
    f.seekg(0);
    out.resize((size_t)n);
    f.read(reinterpret_cast<char*>(out.data()), n);
    // An empty file counts as read, with no bytes; the format tests turn it down later.
    return (bool)f;
}

bool ReadImageFile(const char* path, ImageData& out, std::string* error)
{
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path, bytes)) {
        // DecodeImage clears the output itself but isn't reached on this path.
        out = ImageData {};
        return fail(error, "cannot read the file");
    }
    return DecodeImage(bytes.data(), bytes.size(), out, error);
}

HBITMAP BitmapFromImage(const ImageData& image, bool premultiply)
{
    // The copy loop runs over the pixel vector, so its length must match the bitmap made from
    // width and height.
    if (!sizeOk(image.width, image.height) || image.pixels.size() != (size_t)image.width * image.height)
        return nullptr;
    BITMAPINFO bi {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = image.width;
    // The negative height asks for rows from the top down, the order of the source, so one loop
    // over all pixels is enough.
    bi.bmiHeader.biHeight = -image.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bm)
        return nullptr;
    auto* dst = static_cast<uint32_t*>(bits);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        uint32_t p = image.pixels[i];
        if (premultiply) {
            uint32_t a = p >> 24;
            // Scales a channel by alpha, rounding to the nearest level: 200 at alpha 128 gives
            // (25600 + 127) / 255 = 100.
            auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
            p = (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
        }
        dst[i] = p;
    }
    return bm;
}

// The reverse of BitmapFromImage, except that premultiplied colours stay as they are and are not
// divided by alpha again.
bool ImageFromBitmap(HBITMAP bitmap, ImageData& out, bool keepAlpha)
{
    out = ImageData {};
    auto* bm = lookupAs<BitmapObject>(bitmap, OBJ_BITMAP);
    if (!bm || !bm->bits)
        return false;
    Surface s = bm->surface();
    out.width = bm->width;
    out.height = bm->height;
    out.sourceBitCount = bm->bitCount;
    out.pixels.resize((size_t)bm->width * bm->height);
    for (int y = 0; y < bm->height; ++y)
        for (int x = 0; x < bm->width; ++x) {
            uint32_t v = readPixel(s, x, y);
            // Only 32-bit bitmaps have a byte to spare for alpha; everything else becomes opaque,
            // as does a 32-bit one when `keepAlpha` is off.
            uint32_t a = keepAlpha && bm->bitCount == 32 ? v >> 24 : 0xFF;
            out.pixels[(size_t)y * bm->width + x] = (a << 24) | toRGB(decode(s, v));
        }
    finish(out);
    return true;
}

bool WriteBitmapPng(HBITMAP bitmap, const char* path, bool keepAlpha)
{
    ImageData image;
    // If the bitmap can't be read, && stops there and no file is created.
    return ImageFromBitmap(bitmap, image, keepAlpha) && WritePngFile(path, image);
}

// ---------------------------------------------------------------------------
// Icon and cursor files.

HICON IconFromFile(const BYTE* data, size_t size, int width, int height, bool cursor, std::string* error)
{
    // The word at offset 2 is 1 for icons and 2 for cursors, and a file of the other kind is
    // refused.
    if (!data || size < 6 || readLE<WORD>(data) != 0 || readLE<WORD>(data + 2) != (cursor ? 2 : 1)) {
        fail(error, cursor ? "not a cursor file" : "not an icon file");
        return nullptr;
    }
    size_t count = readLE<WORD>(data + 4);
    // The directory has 16 bytes per entry after a 6-byte header: three images need at least 54
    // bytes.
    if (count == 0 || size < 6 + count * 16) {
        fail(error, "icon directory cut short");
        return nullptr;
    }
    width = width ? width : 32;
    height = height ? height : 32;
    // The entry nearest in size, the deepest of those.
    size_t best = 0;
    long bestScore = -1;
    for (size_t i = 0; i < count; ++i) {
        const BYTE* e = data + 6 + i * 16;
        // The sizes are single bytes, and 0 stands for 256.
        int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
        // In a cursor file the word at e + 6 is the vertical hot spot, not a bit depth, so it is
        // left out of a cursor's score.
        long score
            = (long)std::abs(w - width) * 1000 + std::abs(h - height) * 1000 - (cursor ? 0 : readLE<WORD>(e + 6));
        if (bestScore < 0 || score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    const BYTE* e = data + 6 + best * 16;
    DWORD bytes = readLE<DWORD>(e + 8), offset = readLE<DWORD>(e + 12);
    // The offset is tested before it is subtracted, so the difference can't wrap. At least 12
    // bytes are required because the height is read from bytes 8 to 11 of the image.
    if (offset > size || bytes > size - offset || bytes < 12) {
        fail(error, "icon image outside the file");
        return nullptr;
    }
    const BYTE* img = data + offset;
    HBITMAP colour = nullptr, mask = nullptr;
    if (DetectImageFormat(img, bytes) == ImageFormat::Png) {
        ImageData picture;
        if (!DecodePng(img, bytes, picture, error))
            return nullptr;
        // Alpha stays straight, because DrawIconEx blends icon images with unmultiplied colours.
        colour = BitmapFromImage(picture, false);
        mask = CreateBitmap(picture.width, picture.height, 1, 1, nullptr);
        // PNG images come without an AND mask, so one is made: 1 keeps the screen where alpha is
        // zero, and 0 marks every other pixel, even a faint one. If the mask couldn't be created
        // the loop is skipped and the null check further down reports it.
        if (auto* m = lookupAs<BitmapObject>(mask, OBJ_BITMAP)) {
            Surface ms = m->surface();
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x)
                    writePixel(ms, x, y, (picture.pixels[(size_t)y * picture.width + x] >> 24) ? 0 : 1);
        }
    } else {
        // A DIB twice as tall: the colour image, then the AND mask.
        std::vector<BYTE> header(img, img + bytes);
        if (readLE<DWORD>(img) < sizeof(BITMAPINFOHEADER)) {
            fail(error, "unsupported icon image");
            return nullptr;
        }
        LONG h2 = readLE<LONG>(img + 8);
        // The height is halved in the copied header, leaving the caller's bytes alone. A stored 64
        // becomes 32, so parseDib describes the colour image only and the mask is worked out
        // separately.
        LONG half = h2 / 2;
        std::memcpy(header.data() + 8, &half, sizeof(half));
        DibInfo info;
        size_t used = 0;
        if (half <= 0 || !parseDib(header.data(), header.size(), info, used)) {
            fail(error, "damaged icon image");
            return nullptr;
        }
        // Mask rows hold one bit per pixel, padded to four bytes: a width of 48 needs (48 + 31) /
        // 32 = 2 words, so 8 bytes.
        int maskStride = ((info.width + 31) / 32) * 4;
        // Both images must fit in the entry's bytes, since the copies below don't check again.
        if (bytes - used < info.imageBytes() + (size_t)maskStride * info.height) {
            fail(error, "icon image cut short");
            return nullptr;
        }
        void* bits = nullptr;
        colour = createDibSection(info, &bits);
        if (!colour) {
            fail(error, "icon image too large");
            return nullptr;
        }
        std::memcpy(bits, img + used, info.imageBytes());
        mask = CreateBitmap(info.width, info.height, 1, 1, nullptr);
        // The mask has no header of its own, so its description is put together by hand from the
        // colour image's size.
        DibInfo mi;
        mi.width = info.width;
        mi.height = info.height;
        mi.bitCount = 1;
        mi.stride = maskStride;
        mi.colors = defaultPalette(1);
        // The mask's bits start right after the last colour row.
        Surface from = dibSurface(mi, img + used + info.imageBytes());
        if (auto* m = lookupAs<BitmapObject>(mask, OBJ_BITMAP))
            convertSurface(from, m->surface(), info.height);
    }
    // Cursor entries store the hot spot in the two words at offsets 4 and 6. For an icon zeros are
    // passed, as CreateIconIndirect uses the centre anyway.
    ICONINFO ii { cursor ? FALSE : TRUE, cursor ? readLE<WORD>(e + 4) : 0u, cursor ? readLE<WORD>(e + 6) : 0u, mask,
                  colour };
    HICON icon = mask && colour ? CreateIconIndirect(&ii) : nullptr;
    // The icon has cloned both bitmaps, so they are released here whether or not it was created.
    DeleteObject(mask);
    DeleteObject(colour);
    if (!icon)
        fail(error, "damaged icon image");
    return icon;
}

} // namespace gdi

using namespace gdi;

namespace {

// Scales a bitmap to the size asked for (0 keeps a dimension).
HBITMAP sized(HBITMAP bm, int w, int h)
{
    BITMAP info {};
    // Null passes straight through, so LoadImageA can hand over a failed load unchecked.
    if (!bm || (!w && !h) || !GetObject(bm, sizeof(info), &info))
        return bm;
    if ((w == 0 || w == info.bmWidth) && (h == 0 || h == info.bmHeight))
        return bm;
    // The original is deleted by CopyImage once scaled, so the caller owns just the returned
    // bitmap. The result is a DIB section whatever the input was.
    return (HBITMAP)CopyImage(bm, IMAGE_BITMAP, w, h, LR_COPYDELETEORG | LR_CREATEDIBSECTION);
}

// The bytes belong to the loaded module, so they must be neither freed nor written to; `size` is
// zero when nothing was found.
const BYTE* resourceBytes(HINSTANCE instance, LPCSTR name, LPCSTR type, size_t& size)
{
    HRSRC res = FindResourceA((HMODULE)instance, name, type);
    HGLOBAL mem = res ? LoadResource((HMODULE)instance, res) : nullptr;
    const BYTE* p = static_cast<const BYTE*>(LockResource(mem));
    size = p ? SizeofResource((HMODULE)instance, res) : 0;
    return p;
}

// An icon or cursor from a resource group: the image nearest in size is
// found through the group directory and put back into file form.
HICON iconFromResources(HINSTANCE instance, LPCSTR name, int w, int h, bool cursor)
{
    size_t size = 0;
    const BYTE* group = resourceBytes(instance, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON, size);
    if (!group || size < 6)
        return nullptr;
    size_t count = readLE<WORD>(group + 4);
    // Group entries take 14 bytes: they match the 16-byte file entries except that a 2-byte
    // resource id replaces the 4-byte offset. Dividing instead of multiplying keeps the test free
    // of overflow.
    if (count == 0 || (size - 6) / 14 < count)
        return nullptr;
    w = w ? w : 32;
    h = h ? h : 32;
    size_t best = 0;
    long bestScore = -1;
    for (size_t i = 0; i < count; ++i) {
        const BYTE* e = group + 6 + 14 * i;
        int ew = cursor ? readLE<WORD>(e) : (e[0] ? e[0] : 256);
        // Cursor entries use full words, and their height counts image and mask together, so a
        // stored 64 means 32. Icon entries use bytes, with 0 for 256.
        int eh = cursor ? readLE<WORD>(e + 2) / 2 : (e[1] ? e[1] : 256);
        long score = (long)(std::abs(ew - w) + std::abs(eh - h)) * 1000 - readLE<WORD>(e + 6);
        if (bestScore < 0 || score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    const BYTE* e = group + 6 + 14 * best;
    size_t imageSize = 0;
    const BYTE* image
        = resourceBytes(instance, MAKEINTRESOURCEA(readLE<WORD>(e + 12)), cursor ? RT_CURSOR : RT_ICON, imageSize);
    WORD hotX = 0, hotY = 0;
    if (image && cursor) {
        // A cursor image begins with its hot spot.
        if (imageSize < 4)
            return nullptr;
        // Read before the pointer moves on: the file form keeps the hot spot in the directory, and
        // the image there starts with its header.
        hotX = readLE<WORD>(image);
        hotY = readLE<WORD>(image + 2);
        image += 4;
        imageSize -= 4;
    }
    if (!image || imageSize > 0x7FFFFFFF)
        return nullptr;
    std::vector<BYTE> file;
    auto put16 = [&](uint32_t v) { file.insert(file.end(), { (BYTE)v, (BYTE)(v >> 8) }); };
    auto put32 = [&](uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
    // Starts a file with a single image: the zero word, the type and a count of 1.
    put16(0), put16(cursor ? 2 : 1), put16(1);
    int ew = cursor ? readLE<WORD>(e) : e[0], eh = cursor ? readLE<WORD>(e + 2) / 2 : e[1];
    // Cut to one byte, a cursor size of 256 becomes 0, which IconFromFile reads as 256 again.
    file.push_back((BYTE)ew), file.push_back((BYTE)eh), file.push_back(0), file.push_back(0);
    // The same two words carry the hot spot for a cursor, and the planes and bit depth for an
    // icon.
    put16(cursor ? hotX : 1), put16(cursor ? hotY : readLE<WORD>(e + 6));
    // The image begins at byte 22, after the 6-byte header and one 16-byte entry.
    put32((uint32_t)imageSize), put32(22);
    file.insert(file.end(), image, image + imageSize);
    return IconFromFile(file.data(), file.size(), w, h, cursor);
}

// LR_LOADTRANSPARENT and LR_LOADMAP3DCOLORS, on a picture with a colour
// table: the entry of the first pixel becomes the window colour, and the
// greys of classic pictures become the 3-D colours of the moment.
void mapSystemColors(HBITMAP bm, UINT flags)
{
    DIBSECTION section {};
    // Pictures above 8 bits per pixel have no colour table to change, and a bitmap without
    // accessible bits is not a DIB section.
    if (!GetObject(bm, sizeof(section), &section) || section.dsBm.bmBitsPixel > 8 || !section.dsBm.bmBits)
        return;
    HDC dc = CreateCompatibleDC(nullptr);
    // The colour table functions work on the bitmap selected into a DC, so a temporary one is
    // needed.
    HGDIOBJ old = SelectObject(dc, bm);
    RGBQUAD table[256];
    UINT count = GetDIBColorTable(dc, 0, 256, table);
    auto set = [&](UINT i, COLORREF c) { table[i] = RGBQUAD { GetBValue(c), GetGValue(c), GetRValue(c), 0 }; };
    if (flags & LR_LOADMAP3DCOLORS) {
        struct Grey {
            BYTE level;
            int color;
        };
        const Grey greys[] = { { 128, COLOR_3DSHADOW }, { 192, COLOR_3DFACE }, { 223, COLOR_3DLIGHT } };
        for (UINT i = 0; i < count; ++i)
            for (const Grey& g : greys)
                if (table[i].rgbRed == g.level && table[i].rgbGreen == g.level && table[i].rgbBlue == g.level)
                    set(i, GetSysColor(g.color));
    }
    // Runs after the greys, so when the first pixel's entry was also one of those greys, the
    // window colour wins.
    if (flags & LR_LOADTRANSPARENT) {
        // The first pixel of the bits as stored: the first byte's highest
        // bits hold its index.
        int bpp = section.dsBm.bmBitsPixel;
        // At 4 bits per pixel a first byte of 0xF3 gives 0xF3 >> 4 = 15; at 8 bits the whole byte
        // is the index.
        UINT first = static_cast<const BYTE*>(section.dsBm.bmBits)[0] >> (8 - bpp);
        if (first < count)
            set(first, GetSysColor(COLOR_WINDOW));
    }
    SetDIBColorTable(dc, 0, count, table);
    // The bitmap goes back to the caller, so it must be out of the DC before that is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
}

} // namespace

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int w, int h, UINT flags)
{
    if (!name)
        return nullptr;
    // Without a module, a standard cursor's id names that cursor; other ids
    // are the program's own resources.
    if (type == IMAGE_CURSOR && !instance && IS_INTRESOURCE(name))
        if (HCURSOR standard = StandardCursor(name))
            return standard;
    std::vector<BYTE> bytes;
    // Tells DibSectionFromBmp whether a file header precedes the bitmap: files have one, resources
    // don't.
    bool packed = false;
    if (flags & LR_LOADFROMFILE) {
        if (!ReadFileBytes(name, bytes))
            return nullptr;
    } else if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
        // Zero dimensions become 32 here; a size given by the caller is kept even with
        // LR_DEFAULTSIZE.
        if (flags & LR_DEFAULTSIZE) {
            w = w ? w : 32;
            h = h ? h : 32;
        }
        return iconFromResources(instance, name, w, h, type == IMAGE_CURSOR);
    } else {
        size_t size = 0;
        const BYTE* p = type == IMAGE_BITMAP ? resourceBytes(instance, name, RT_BITMAP, size) : nullptr;
        if (!p)
            return nullptr;
        bytes.assign(p, p + size);
        packed = true;
    }
    // Reached only for icons and cursors read from a file, as the resource branch above has
    // already returned.
    if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
        if (flags & LR_DEFAULTSIZE) {
            w = w ? w : 32;
            h = h ? h : 32;
        }
        return IconFromFile(bytes.data(), bytes.size(), w, h, type == IMAGE_CURSOR);
    }
    if (type != IMAGE_BITMAP)
        return nullptr;
    HBITMAP bm = nullptr;
    if (packed || DetectImageFormat(bytes.data(), bytes.size()) == ImageFormat::Bmp) {
        bm = DibSectionFromBmp(bytes.data(), bytes.size(), packed);
        // Must come before the conversion below, since the 32-bit device bitmap has no colour
        // table left to change.
        if (bm && (flags & (LR_LOADTRANSPARENT | LR_LOADMAP3DCOLORS)))
            mapSystemColors(bm, flags);
        if (bm && !(flags & LR_CREATEDIBSECTION)) {
            // A device bitmap: 32 bits per pixel, or monochrome if asked.
            BITMAP info {};
            GetObject(bm, sizeof(info), &info);
            HBITMAP ddb = CreateBitmap(info.bmWidth, info.bmHeight, 1, (flags & LR_MONOCHROME) ? 1 : 32, nullptr);
            HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
            HGDIOBJ oldFrom = SelectObject(from, bm), oldTo = SelectObject(to, ddb);
            BitBlt(to, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY);
            // A bitmap still selected into a DC can't be deleted, so both are taken out before the
            // section goes.
            SelectObject(from, oldFrom);
            SelectObject(to, oldTo);
            DeleteDC(from);
            DeleteDC(to);
            DeleteObject(bm);
            bm = ddb;
        }
    } else {
        // PNG, JPEG and GIF files load as 32-bit DIB sections with
        // premultiplied alpha, ready for AlphaBlend.
        ImageData image;
        // If decoding fails, `bm` stays null and the caller gets null.
        if (DecodeImage(bytes.data(), bytes.size(), image))
            bm = BitmapFromImage(image, true);
    }
    // When scaling is needed the result is a DIB section, even if a device bitmap was made above.
    return sized(bm, w, h);
}
