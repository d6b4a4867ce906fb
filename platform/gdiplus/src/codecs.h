// Image file formats: decoding whole files held in memory into an Image's
// frames, and encoding an Image's active frame.
#pragma once

#include <gdiplus/image.h>

#include <cstddef>
#include <vector>

namespace Gdiplus {

class ImageCodecs {
public:
    // Recognises the format by its signature. Every count in the file is
    // bounded by the bytes there; damaged data gives UnknownImageFormat or
    // OutOfMemory, never a partial image.
    static Status Decode(const BYTE* data, size_t size, Image& out);
    // `quality` 0 to 100 (JPEG only).
    static Status Encode(const Image& image, const CLSID& encoder, int quality, std::vector<BYTE>& out);

    static void SetFrames(Image& image, UINT width, UINT height, PixelFormat format, const GUID& raw,
                          std::vector<Image::Frame> frames);

private:
    static Status DecodeStill(const BYTE* data, size_t size, const GUID& raw, Image& out);
    static Status DecodeGif(const BYTE* data, size_t size, Image& out);
};

// Premultiplied <-> straight ARGB words.
uint32_t Premultiply(uint32_t argb);
uint32_t Unpremultiply(uint32_t pargb);

} // namespace Gdiplus
