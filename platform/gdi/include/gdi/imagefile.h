// Image files: BMP (our own reader), PNG (libpng), JPEG (libjpeg) and GIF
// (giflib) decoded from memory into one plain picture type, a PNG writer for
// tests and review, and the bridges between pictures and bitmaps. LoadImage
// and the GDI+ layer both read files through here.
#pragma once

#include <gdi/wingdi.h>

#include <cstddef>
#include <string>
#include <vector>

namespace gdi {

// A decoded picture: `width` x `height` top-down rows of straight (not
// premultiplied) 0xAARRGGBB words.
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    bool hasAlpha = false;   // some pixel is not fully opaque
    int sourceBitCount = 32; // bits per pixel of the file (8 for GIF and palette PNG)
};

enum class ImageFormat { Unknown, Bmp, Png, Jpeg, Gif, Icon, Cursor };

// The format by the file's signature.
ImageFormat DetectImageFormat(const BYTE* data, size_t size);

// Each decoder bounds every count and size by the bytes there and fails with
// a message in `error` (when given) for damaged or unsupported data; a
// failed decode leaves `out` empty. Pictures over 2^26 pixels (8192 x 8192) are refused.
bool DecodeImage(const BYTE* data, size_t size, ImageData& out, std::string* error = nullptr);
bool DecodeBmp(const BYTE* data, size_t size, ImageData& out, std::string* error = nullptr);
bool DecodePng(const BYTE* data, size_t size, ImageData& out, std::string* error = nullptr);
bool DecodeJpeg(const BYTE* data, size_t size, ImageData& out, std::string* error = nullptr);
bool DecodeGif(const BYTE* data, size_t size, ImageData& out, std::string* error = nullptr);
// Walks the blocks of a GIF file without decoding it, so that frame sizes
// are judged before giflib allocates them: the logical screen, every frame,
// and all frames together (giflib keeps each whole) stay within 2^26 pixels,
// and no frame claims more pixels than its compressed bytes can hold. False,
// with a message in `error`, for a file that breaks these or whose blocks run
// past its end.
bool GifWithinLimits(const BYTE* data, size_t size, std::string* error = nullptr);
bool ReadImageFile(const char* path, ImageData& out, std::string* error = nullptr);
bool ReadFileBytes(const char* path, std::vector<BYTE>& out);

// A BMP file (or, with `packed`, a packed DIB as resources hold it) as a DIB
// section of the file's own format. Null for damaged data.
HBITMAP DibSectionFromBmp(const BYTE* data, size_t size, bool packed, std::string* error = nullptr);

// PNG with alpha, 8 bits per channel.
bool EncodePng(const ImageData& image, std::vector<BYTE>& out);
bool WritePngFile(const char* path, const ImageData& image);

// A 32-bit top-down DIB section of the picture; `premultiply` stores the
// colour channels multiplied by alpha, as AlphaBlend with AC_SRC_ALPHA
// expects.
HBITMAP BitmapFromImage(const ImageData& image, bool premultiply);
// Any bitmap's pixels as a picture. 32-bit bitmaps keep their alpha byte
// when `keepAlpha` (else every pixel is opaque).
bool ImageFromBitmap(HBITMAP bitmap, ImageData& out, bool keepAlpha = false);
// Writes the bitmap selected into `dc`, or `bitmap`, as a PNG file.
bool WriteBitmapPng(HBITMAP bitmap, const char* path, bool keepAlpha = false);

// An icon or cursor file (.ico, .cur) as an icon; the image nearest to
// `width` x `height` (0: 32) is taken. Null for damaged data.
HICON IconFromFile(const BYTE* data, size_t size, int width, int height, bool cursor, std::string* error = nullptr);

} // namespace gdi
