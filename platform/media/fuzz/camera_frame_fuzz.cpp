// Camera frames as a device hands them to the frame converter: the first
// byte chooses the layout (even YUYV, odd MJPEG), the next two the size (an
// even width of 2 to 128, a height of 1 to 128), the rest are the frame.
#include <media/camera.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace camera = lintavo::media::camera;
    if (size < 3)
        return 0;
    camera::Frame frame;
    frame.pixel = data[0] & 1 ? camera::Pixel::Mjpeg : camera::Pixel::Yuyv;
    frame.width = 2 + 2 * (data[1] % 64);
    frame.height = 1 + data[2] % 128;
    frame.bytes.assign(data + 3, data + size);
    // One converter for the run, as a session keeps one: a damaged frame
    // must leave it able to decode the next.
    static camera::FrameConverter converter;
    std::vector<uint8_t> dib;
    std::string error;
    converter.Convert(frame, dib, &error);
    return 0;
}
