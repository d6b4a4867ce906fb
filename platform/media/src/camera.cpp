// The camera device LINTAVO_CAMERA chooses, and the conversion of its frames
// into 24-bit bottom-up DIBs.
#include "camera_backend.h"
#include "media_internal.h"

#include <media/camera.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace lintavo::media::camera {

// Picks a camera device and turns its raw frames into pictures. OpenDevice tries an installed fake
// first and then follows the environment, reporting failure as a null device with the reason in
// the error string. FrameConverter::Convert checks a frame's size, then sends YUYV through
// YuyvToDib24 and MJPEG through a codec that it keeps from one frame to the next.
const char* PixelName(Pixel pixel)
{
    return pixel == Pixel::Mjpeg ? "MJPEG" : "YUYV";
}

namespace {

// Says once a process why LINTAVO_CAMERA gives no device.
void ReportOnce(const std::string& reason)
{
    static std::once_flag once;
    // Both failures in OpenDevice share this flag, so after the first reason is printed a later,
    // different one reaches only the caller's error string.
    std::call_once(once, [&] { std::fprintf(stderr, "camera: no devices: %s\n", reason.c_str()); });
}

} // namespace

std::unique_ptr<Device> OpenDevice(int index, std::string* error)
{
    std::string ignored;
    if (!error)
        error = &ignored;
    if (index < 0 || index > 9) {
        *error = "driver index " + std::to_string(index) + " is outside 0 to 9";
        return nullptr;
    }
    // An error text without a device means the installed fake refused the index, and the search
    // ends there instead of going on to a real camera. The caller's string must therefore be empty
    // on entry.
    if (auto device = OpenInstalledFake(index, error); device || !error->empty())
        return device;
    const char* chosen = std::getenv("LINTAVO_CAMERA");
    std::string name = chosen && *chosen ? chosen : "v4l2";
    if (name == "none") {
        *error = "LINTAVO_CAMERA is none";
        return nullptr;
    }
    if (name == "v4l2")
        return OpenV4l2Device(index, error);
    // A colon or comma must follow the prefix: "fake:640x480" and "fake,mjpeg" pass, while "fakes"
    // drops to the unknown name error below.
    if (name == "fake" || name.rfind("fake:", 0) == 0 || name.rfind("fake,", 0) == 0) {
        fake_camera::Config config;
        if (!fake_camera::ParseDeviceName(name, &config, error)) {
            ReportOnce(*error);
            return nullptr;
        }
        return OpenFakeDevice(config, index, error);
    }
    *error = "LINTAVO_CAMERA names no device: " + name;
    ReportOnce(*error);
    return nullptr;
}

namespace {

uint8_t Clamp(int value)
{
    return uint8_t(std::clamp(value, 0, 255));
}

} // namespace

BITMAPINFOHEADER Dib24Header(int width, int height)
{
    BITMAPINFOHEADER h {};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    h.biSizeImage = Dib24Stride(width) * uint32_t(height);
    return h;
}

// Each four bytes, Y0 U Y1 V, give two pixels that share U and V. With neutral chroma of 128, luma
// 235 gives 219 * 76284 + 32768, which shifts down to 255, and luma 16 gives 0.
void YuyvToDib24(const uint8_t* yuyv, int width, int height, uint8_t* dib)
{
    // Fixed point with 16 fraction bits: 1.164 = 76284, 1.596 = 104595,
    // 0.392 = 25690, 0.813 = 53281, 2.017 = 132186.
    const uint32_t stride = Dib24Stride(width);
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = yuyv + size_t(y) * size_t(width) * 2;
        // The top row of the frame goes last in the buffer, because a DIB with a positive height
        // is stored bottom-up.
        uint8_t* out = dib + size_t(height - 1 - y) * stride;
        for (int x = 0; x < width; x += 2) {
            int u = in[1] - 128;
            int v = in[3] - 128;
            for (int i = 0; i < 2 && x + i < width; ++i) {
                int c = (in[i * 2] - 16) * 76284;
                // DIB pixels are stored blue, green, red. Adding 32768, half of 1 << 16, rounds to
                // nearest; luma above 235 overshoots 255 and needs the clamp.
                out[0] = Clamp((c + 132186 * u + 32768) >> 16);
                out[1] = Clamp((c - 25690 * u - 53281 * v + 32768) >> 16);
                out[2] = Clamp((c + 104595 * v + 32768) >> 16);
                out += 3;
            }
            in += 4;
        }
    }
}

// The codec with the frame size it was begun for, which Convert compares with each MJPEG frame.
struct FrameConverter::Decoder {
    std::unique_ptr<Codec> codec;
    int width = 0;
    int height = 0;
};

FrameConverter::FrameConverter() = default;
FrameConverter::~FrameConverter()
{
    if (m_decoder && m_decoder->codec)
        m_decoder->codec->decompress_end();
}

bool FrameConverter::Convert(const Frame& frame, std::vector<uint8_t>& dib, std::string* error)
{
    if (frame.width <= 0 || frame.height <= 0 || frame.width > kMaxFrameSide || frame.height > kMaxFrameSide) {
        *error = "a frame of " + std::to_string(frame.width) + " x " + std::to_string(frame.height) + " pixels";
        return false;
    }
    size_t size = size_t(Dib24Stride(frame.width)) * size_t(frame.height);
    dib.resize(size);
    if (frame.pixel == Pixel::Yuyv) {
        // Pixels come in pairs, so an odd width is refused. A 640 x 480 frame needs at least
        // 614400 bytes, and bytes past that are ignored.
        if (frame.width % 2 || frame.bytes.size() < size_t(frame.width) * size_t(frame.height) * 2) {
            *error = "a YUYV frame of " + std::to_string(frame.bytes.size()) + " bytes for "
                + std::to_string(frame.width) + " x " + std::to_string(frame.height) + " pixels";
            return false;
        }
        YuyvToDib24(frame.bytes.data(), frame.width, frame.height, dib.data());
        return true;
    }
    if (!m_decoder || m_decoder->width != frame.width || m_decoder->height != frame.height) {
        if (m_decoder && m_decoder->codec)
            m_decoder->codec->decompress_end();
        m_decoder = std::make_unique<Decoder>();
        BITMAPINFOHEADER in = Dib24Header(frame.width, frame.height);
        in.biCompression = fourcc("MJPG");
        auto* bytes = reinterpret_cast<const uint8_t*>(&in);
        m_decoder->codec = make_decompressor(in.biCompression, bytes, sizeof in);
        BITMAPINFOHEADER out = in;
        out.biCompression = BI_RGB;
        // Dropping the decoder lets the next frame try again and keeps decompress_end away from a
        // codec whose begin failed.
        if (!m_decoder->codec || m_decoder->codec->decompress_begin(bytes, sizeof in, out) != ICERR_OK) {
            m_decoder.reset();
            *error = "no MJPEG decoder";
            return false;
        }
        m_decoder->width = frame.width;
        m_decoder->height = frame.height;
    }
    // A JPEG image starts with FF D8. A damaged frame fails alone, since the decoder stays in
    // place for the next one.
    if (frame.bytes.size() < 4 || frame.bytes[0] != 0xFF || frame.bytes[1] != 0xD8
        || m_decoder->codec->decompress(frame.bytes.data(), frame.bytes.size(), dib.data(), 0) != ICERR_OK) {
        *error = "a damaged MJPEG frame of " + std::to_string(frame.bytes.size()) + " bytes";
        return false;
    }
    return true;
}

} // namespace lintavo::media::camera
