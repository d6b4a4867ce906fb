// Arbitrary bytes as an image file: every decoder must refuse or decode
// them within the bytes there, and every frame must be selectable.
#include "codecs.h"

#include <cstddef>
#include <cstdint>

namespace {

class FuzzImage : public Gdiplus::Image {
public:
    FuzzImage() = default;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzImage image;
    if (Gdiplus::ImageCodecs::Decode(data, size, image) != Gdiplus::Ok)
        return 0;
    const UINT frames
        = image.GetFrameCount(&Gdiplus::FrameDimensionTime) + image.GetFrameCount(&Gdiplus::FrameDimensionPage);
    for (UINT i = 0; i < frames; ++i) {
        if (image.SelectActiveFrame(&Gdiplus::FrameDimensionTime, i) != Gdiplus::Ok)
            break;
        volatile uint32_t sink = image.Pixels()[image.GetWidth() * image.GetHeight() - 1];
        (void)sink;
    }
    return 0;
}
