// Cameras: the YUYV conversion, the fake camera's settings, and the V4L2
// device against a mocked /dev/video node (this machine has no camera).
#include "media_test_util.h"

#include <windows.h>

#include <media/camera.h>
#include <media/fake_camera.h>
#include <media/v4l2.h>

#include <linux/videodev2.h>
#include <sys/mman.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace camera = lintavo::media::camera;
namespace fake_camera = lintavo::media::fake_camera;

namespace {

// ---------------------------------------------------------------- YUYV

struct Rgb {
    int r, g, b;
};

// The BT.601 formula the conversion follows, in floating point.
Rgb Formula(int y, int u, int v)
{
    // Rounds to the nearest integer before limiting to 0..255. For the last fixture pixel (Y 255,
    // U 240, V 110) blue comes to about 504.1 and is held at 255, while red, about 249.5, rounds
    // to 249.
    auto clamp = [](double x) { return std::clamp(int(std::lround(x)), 0, 255); };
    // Video range luma: Y 16 gives 0 and Y 235 gives about 254.9, which rounds to 255, so the
    // first fixture pair must come out pure black and pure white.
    double c = 1.164 * (y - 16);
    return { clamp(c + 1.596 * (v - 128)), clamp(c - 0.392 * (u - 128) - 0.813 * (v - 128)),
             clamp(c + 2.017 * (u - 128)) };
}

TEST(CameraConversion, YuyvFollowsTheFormulaOnAFixture)
{
    // Four pixels a row, two rows: each pair of pixels shares its U and V.
    struct Pair {
        const char* name;
        uint8_t y0, u, y1, v;
    };
    const Pair rows[2][2] = {
        { { "black and white", 16, 128, 235, 128 }, { "red", 81, 90, 82, 240 } },
        { { "green", 145, 54, 144, 34 }, { "blue, with Y out of range", 41, 240, 255, 110 } },
    };
    std::vector<uint8_t> yuyv;
    // Bytes go in as Y0 U Y1 V, the YUYV order, with the top row first: 2 rows of 2 pairs of 4
    // bytes make the 16 checked below.
    for (const auto& row : rows)
        for (const Pair& p : row)
            yuyv.insert(yuyv.end(), { p.y0, p.u, p.y1, p.v });
    ASSERT_EQ(yuyv.size(), 16u);
    std::vector<uint8_t> dib(camera::Dib24Stride(4) * 2);
    camera::YuyvToDib24(yuyv.data(), 4, 2, dib.data());
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            // x / 2 picks the pair that holds the chroma, and x % 2 below picks which of its two Y
            // values belongs to this pixel.
            const Pair& p = rows[y][x / 2];
            SCOPED_TRACE(std::string(p.name) + ", pixel " + std::to_string(x % 2));
            Rgb want = Formula(x % 2 ? p.y1 : p.y0, p.u, p.v);
            // Bottom-up rows: the first YUYV row is the DIB's last.
            const uint8_t* got = dib.data() + size_t(1 - y) * camera::Dib24Stride(4) + size_t(x) * 3;
            // DIB pixels are stored blue, green, red, so red is at offset 2. The tolerance of 1
            // leaves room for a conversion that rounds differently from the floating point
            // formula.
            EXPECT_NEAR(got[2], want.r, 1);
            EXPECT_NEAR(got[1], want.g, 1);
            EXPECT_NEAR(got[0], want.b, 1);
        }
    }
}

TEST(CameraConversion, ATruncatedYuyvFrameIsRefused)
{
    camera::Frame frame;
    frame.width = 8;
    frame.height = 4;
    // A whole 8 x 4 YUYV frame takes 64 bytes, two a pixel; this one has 63. The pixel format is
    // left at its default, and the message is still expected to name YUYV.
    frame.bytes.assign(8 * 4 * 2 - 1, 0x80);
    camera::FrameConverter converter;
    std::vector<uint8_t> dib;
    std::string error;
    EXPECT_FALSE(converter.Convert(frame, dib, &error));
    EXPECT_NE(error.find("YUYV"), std::string::npos) << error;
}

// ---------------------------------------------------------------- fake

TEST(FakeCamera, SpecsAreReadOrRefused)
{
    struct Row {
        const char* device;
        bool ok;
        int width, height, fps;
        bool controls, sizes, mjpeg;
    };
    // A bare "fake" gives the defaults, 320 x 240 at 30. "nosource" clears controls, "noformat"
    // clears sizes and "mjpeg" sets mjpeg. The refused rows cover an odd width, a zero rate, a
    // missing height, an unknown option and a name that only begins with "fake"; their remaining
    // fields are zero and are not compared.
    const Row rows[] = {
        { "fake", true, 320, 240, 30, true, true, false },
        { "fake:640x480", true, 640, 480, 30, true, true, false },
        { "fake:160x120@15,nosource", true, 160, 120, 15, false, true, false },
        { "fake:640x480@25,noformat,mjpeg", true, 640, 480, 25, true, false, true },
        { "fake,nosource,noformat", true, 320, 240, 30, false, false, false },
        { "fake:641x480", false },
        { "fake:640x480@0", false },
        { "fake:640", false },
        { "fake:640x480,sparkle", false },
        { "fakery", false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.device);
        // Made anew for each row, so an option read from one name cannot carry over into the next.
        fake_camera::Config config;
        std::string error;
        ASSERT_EQ(fake_camera::ParseDeviceName(row.device, &config, &error), row.ok) << error;
        if (!row.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(config.width, row.width);
        EXPECT_EQ(config.height, row.height);
        EXPECT_EQ(config.fps, row.fps);
        EXPECT_EQ(config.controls, row.controls);
        EXPECT_EQ(config.sizes, row.sizes);
        EXPECT_EQ(config.mjpeg, row.mjpeg);
    }
}

// ---------------------------------------------------------------- V4L2

// A mocked V4L2 node set: /dev/video0 a camera, /dev/video1 its metadata
// node. Frames are made on demand, each stamped one period after the last.
struct MockCamera {
    struct Size {
        uint32_t fourcc, width, height;
    };
    // Held by Reset and by the Mmap, Poll and Ioctl hooks. The tests write payload and vanishAfter
    // directly, so they do it before streaming starts.
    std::mutex lock;
    // The order matters: the first entry is what VIDIOC_S_FMT falls back to, and the tests expect
    // the device's modes in this order. Reset does not restore this list.
    std::vector<Size> sizes { { V4L2_PIX_FMT_YUYV, 320, 240 },
                              { V4L2_PIX_FMT_YUYV, 640, 480 },
                              { V4L2_PIX_FMT_MJPEG, 1280, 720 } };
    // The position gives the control its id: entry i answers to V4L2_CID_BRIGHTNESS + i. That fits
    // Contrast because V4L2 numbers it right after Brightness; a new entry has to follow the same
    // numbering.
    std::vector<std::pair<std::string, int32_t>> controls { { "Brightness", 128 }, { "Contrast", 32 } };
    v4l2_pix_format format {};
    // Seconds per frame as a fraction, so 1/30 is 30 frames a second, or 33333 microseconds when
    // cut to a whole number.
    v4l2_fract period { 1, 30 };
    // The memory Mmap hands out. Resizing or clearing it can leave earlier mappings pointing at
    // freed storage.
    std::vector<std::vector<uint8_t>> buffers;
    // Runs parallel to buffers: true while a buffer waits to be filled, false once it has been
    // handed back by VIDIOC_DQBUF.
    std::vector<bool> queued;
    bool streaming = false;
    // Frames delivered since Reset. It is also the number of the next frame, which goes to payload
    // and sets the time stamp.
    uint64_t frames = 0;
    uint64_t vanishAfter = 0; // ENODEV from then on (0: never)
    uint64_t streamStartUs = 0;
    // The payload of frame n in the current format.
    std::function<std::vector<uint8_t>(uint64_t n)> payload;
    int opened = 0;

    static MockCamera& Get()
    {
        // The hooks are plain functions with no object passed in, so they all reach their state
        // through this one instance. It outlives each test, which is why Reset is needed.
        static MockCamera mock;
        return mock;
    }
    void Reset()
    {
        std::lock_guard guard(lock);
        format = {};
        format.width = 320;
        format.height = 240;
        format.pixelformat = V4L2_PIX_FMT_YUYV;
        period = { 1, 30 };
        // This frees the memory behind earlier mappings, so a device from a previous run must be
        // finished with its buffers by now.
        buffers.clear();
        queued.clear();
        streaming = false;
        frames = 0;
        vanishAfter = 0;
        controls = { { "Brightness", 128 }, { "Contrast", 32 } };
        // Calling an empty std::function throws, so a test must set payload before the first frame
        // is dequeued. Clearing it also drops a lambda that refers to locals of a finished test.
        payload = nullptr;
    }
    // Reads frames without locking; Poll and Handle call it with the lock already held. With
    // vanishAfter at 10, frames 0 to 9 are delivered and the device is gone after that.
    bool Vanished() const { return vanishAfter && frames >= vanishAfter; }

    static int Open(const char* path, int)
    {
        std::string p = path;
        // 100 and 101 are made-up descriptors. They mean something only to Handle, which tells the
        // camera from the metadata node by them, so they must not reach a real system call.
        if (p == "/dev/video0")
            return 100;
        if (p == "/dev/video1")
            return 101;
        errno = ENOENT;
        return -1;
    }
    static int Close(int) { return 0; }
    static void* Mmap(void*, size_t length, int, int, int, off_t offset)
    {
        MockCamera& m = Get();
        std::lock_guard guard(m.lock);
        // The offset is a token from VIDIOC_QUERYBUF with the buffer index from bit 20 up: buffer
        // 2 is given 2097152, which shifts back to 2. The memory stays owned by the vector, so
        // Munmap has nothing to release.
        size_t index = size_t(offset >> 20);
        if (index >= m.buffers.size() || length > m.buffers[index].size())
            return MAP_FAILED;
        return m.buffers[index].data();
    }
    static int Munmap(void*, size_t) { return 0; }
    static int Poll(pollfd* fds, nfds_t, int)
    {
        MockCamera& m = Get();
        std::lock_guard guard(m.lock);
        // Answers at once instead of waiting for the frame period, so a capture runs as fast as
        // its reader. It reports POLLIN even with no buffer queued; VIDIOC_DQBUF then fails with
        // EAGAIN.
        fds[0].revents = m.Vanished() ? POLLERR : POLLIN;
        return 1;
    }
    static int Ioctl(int fd, unsigned long request, void* argument) { return Get().Handle(fd, request, argument); }

    int Fail(int error)
    {
        errno = error;
        return -1;
    }

    int Handle(int fd, unsigned long request, void* a)
    {
        // Held for the whole request, including the call to payload, so a payload that called back
        // into a hook would deadlock.
        std::lock_guard guard(lock);
        // Stopping the stream and releasing the buffers still succeed after the device has gone,
        // so a caller can tear down in the usual way.
        if (Vanished() && request != VIDIOC_STREAMOFF && request != VIDIOC_REQBUFS)
            return Fail(ENODEV);
        switch (request) {
        case VIDIOC_QUERYCAP: {
            auto* caps = static_cast<v4l2_capability*>(a);
            *caps = {};
            std::strcpy(reinterpret_cast<char*>(caps->card), fd == 100 ? "Mock Camera" : "Mock Camera metadata");
            // device_caps describes the opened node, capabilities the whole device. The metadata
            // node therefore also shows V4L2_CAP_VIDEO_CAPTURE in capabilities, and only
            // device_caps reveals that it delivers no pictures.
            caps->device_caps
                = fd == 100 ? V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING : V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;
            caps->capabilities
                = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_DEVICE_CAPS;
            return 0;
        }
        case VIDIOC_ENUM_FMT: {
            auto* d = static_cast<v4l2_fmtdesc*>(a);
            // YUYV, an unknown layout that is skipped, MJPEG.
            const uint32_t formats[] = { V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_NV12, V4L2_PIX_FMT_MJPEG };
            // EINVAL past the last index is how V4L2 ends an enumeration; the sizes, intervals and
            // controls below end the same way.
            if (d->index >= 3)
                return Fail(EINVAL);
            d->pixelformat = formats[d->index];
            return 0;
        }
        case VIDIOC_ENUM_FRAMESIZES: {
            auto* s = static_cast<v4l2_frmsizeenum*>(a);
            uint32_t n = 0;
            // n advances only on entries of the requested format, so the index counts within that
            // format: YUYV index 1 is 640 x 480, and MJPEG index 0 is the third entry.
            for (const Size& size : sizes)
                if (size.fourcc == s->pixel_format && n++ == s->index) {
                    s->type = V4L2_FRMSIZE_TYPE_DISCRETE;
                    s->discrete = { size.width, size.height };
                    return 0;
                }
            return Fail(EINVAL);
        }
        case VIDIOC_ENUM_FRAMEINTERVALS: {
            auto* i = static_cast<v4l2_frmivalenum*>(a);
            if (i->index >= 2)
                return Fail(EINVAL);
            i->type = V4L2_FRMIVAL_TYPE_DISCRETE;
            // The same two rates for every size and format: 1/30 and 1/15 are the 33333 and 66666
            // microseconds the tests expect.
            i->discrete = i->index == 0 ? v4l2_fract { 1, 30 } : v4l2_fract { 1, 15 };
            return 0;
        }
        case VIDIOC_G_FMT:
            static_cast<v4l2_format*>(a)->fmt.pix = format;
            return 0;
        case VIDIOC_S_FMT: {
            auto* f = static_cast<v4l2_format*>(a);
            if (streaming)
                return Fail(EBUSY);
            // As drivers do, an unknown size becomes the first one offered.
            const Size* chosen = nullptr;
            for (const Size& size : sizes)
                if (size.fourcc == f->fmt.pix.pixelformat && size.width == f->fmt.pix.width
                    && size.height == f->fmt.pix.height)
                    chosen = &size;
            // The request still succeeds, so a caller learns of the substitution only from the
            // format written back: MJPEG 640 x 480 comes back as YUYV 320 x 240.
            if (!chosen)
                chosen = &sizes.front();
            format = {};
            format.width = chosen->width;
            format.height = chosen->height;
            format.pixelformat = chosen->fourcc;
            // A compressed picture has no fixed row length, hence 0 for MJPEG.
            format.bytesperline = chosen->fourcc == V4L2_PIX_FMT_YUYV ? chosen->width * 2 : 0;
            format.sizeimage = chosen->width * chosen->height * 2;
            f->fmt.pix = format;
            return 0;
        }
        case VIDIOC_G_PARM:
        case VIDIOC_S_PARM: {
            auto* p = static_cast<v4l2_streamparm*>(a);
            // Takes 1/15 when the requested period is within about a tenth of it, and 1/30 for
            // anything else. 66666/1000000 gives |999990 - 1000000| = 10, below 100000, so 1/15;
            // 1/30 gives |15 - 30| = 15, not below 3, so 1/30.
            if (request == VIDIOC_S_PARM)
                period = std::abs(int(p->parm.capture.timeperframe.numerator) * 15
                                  - int(p->parm.capture.timeperframe.denominator))
                        < int(p->parm.capture.timeperframe.denominator) / 10
                    ? v4l2_fract { 1, 15 }
                    : v4l2_fract { 1, 30 };
            // Both requests report the period in force, so a setter sees what it was actually
            // given.
            p->parm.capture.timeperframe = period;
            return 0;
        }
        case VIDIOC_QUERYCTRL: {
            auto* q = static_cast<v4l2_queryctrl*>(a);
            // With the NEXT_CTRL flag the caller asks for the first control above the id. Starting
            // from 0 it gets Brightness, from Brightness it gets Contrast, and from Contrast
            // EINVAL ends the walk. Without the flag the id must match exactly.
            uint32_t id = q->id & ~uint32_t(V4L2_CTRL_FLAG_NEXT_CTRL);
            bool next = q->id & V4L2_CTRL_FLAG_NEXT_CTRL;
            for (size_t i = 0; i < controls.size(); ++i) {
                uint32_t cid = V4L2_CID_BRIGHTNESS + uint32_t(i);
                if (next ? cid > id : cid == id) {
                    *q = {};
                    q->id = cid;
                    q->type = V4L2_CTRL_TYPE_INTEGER;
                    std::strcpy(reinterpret_cast<char*>(q->name), controls[i].first.c_str());
                    q->minimum = 0;
                    q->maximum = 255;
                    q->step = 1;
                    q->default_value = 128;
                    return 0;
                }
            }
            return Fail(EINVAL);
        }
        case VIDIOC_G_CTRL:
        case VIDIOC_S_CTRL: {
            auto* c = static_cast<v4l2_control*>(a);
            // The subtraction is unsigned, so an id below Brightness wraps to a huge index and the
            // one check below refuses it as well.
            size_t i = c->id - V4L2_CID_BRIGHTNESS;
            if (i >= controls.size())
                return Fail(EINVAL);
            if (request == VIDIOC_S_CTRL)
                controls[i].second = c->value;
            c->value = controls[i].second;
            return 0;
        }
        case VIDIOC_REQBUFS: {
            auto* r = static_cast<v4l2_requestbuffers*>(a);
            // Sized from the current format at two bytes a pixel, so the format has to be set
            // first. A count of 0 releases all the buffers.
            buffers.assign(r->count, std::vector<uint8_t>(format.width * format.height * 2));
            queued.assign(r->count, false);
            return 0;
        }
        case VIDIOC_QUERYBUF: {
            auto* b = static_cast<v4l2_buffer*>(a);
            if (b->index >= buffers.size())
                return Fail(EINVAL);
            b->length = uint32_t(buffers[b->index].size());
            b->m.offset = b->index << 20;
            return 0;
        }
        case VIDIOC_QBUF: {
            auto* b = static_cast<v4l2_buffer*>(a);
            if (b->index >= buffers.size())
                return Fail(EINVAL);
            queued[b->index] = true;
            return 0;
        }
        case VIDIOC_DQBUF: {
            auto* b = static_cast<v4l2_buffer*>(a);
            // Takes the lowest queued index, so buffers can come back in a different order from
            // the one they were queued in.
            auto it = std::find(queued.begin(), queued.end(), true);
            if (!streaming || it == queued.end())
                return Fail(EAGAIN);
            size_t index = size_t(it - queued.begin());
            queued[index] = false;
            std::vector<uint8_t> bytes = payload(frames);
            // The copy stops at the buffer's end if the payload is larger than the buffer.
            std::memcpy(buffers[index].data(), bytes.data(), std::min(bytes.size(), buffers[index].size()));
            // Multiplying before dividing keeps rounding from adding up: at 1/30 frame 3 is
            // stamped 100000 microseconds after the start, where three steps of 33333 would give
            // 99999.
            uint64_t us = streamStartUs + frames * 1000000ull * period.numerator / period.denominator;
            ++frames;
            b->index = uint32_t(index);
            b->flags = V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
            b->bytesused = uint32_t(bytes.size());
            b->timestamp.tv_sec = time_t(us / 1000000);
            b->timestamp.tv_usec = suseconds_t(us % 1000000);
            return 0;
        }
        case VIDIOC_STREAMON: {
            timespec now {};
            clock_gettime(CLOCK_MONOTONIC, &now);
            // Stamps start from the real monotonic clock, matching the flag set on each frame, so
            // they can be compared with the host's own monotonic time.
            streamStartUs = uint64_t(now.tv_sec) * 1000000 + uint64_t(now.tv_nsec) / 1000;
            streaming = true;
            return 0;
        }
        case VIDIOC_STREAMOFF:
            streaming = false;
            return 0;
        }
        // ENOTTY is the usual answer to an ioctl a device does not know.
        return Fail(ENOTTY);
    }
};

// Filled by position, so the entries must stay in the order of the members of Calls.
const lintavo::media::v4l2::Calls kMockCalls { MockCamera::Open, MockCamera::Close,  MockCamera::Ioctl,
                                               MockCamera::Mmap, MockCamera::Munmap, MockCamera::Poll };

// YUYV of the fake camera's bars for frame n.
std::vector<uint8_t> BarsYuyv(uint64_t n, int width, int height)
{
    std::vector<uint8_t> bytes(size_t(width) * size_t(height) * 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Sixteen bars spell the low 16 bits of n, highest bit on the left. At width 320 a bar
            // is 20 pixels wide, and n = 7 lights bars 13 to 15, which is x from 260 to 319.
            bool set = (n >> (15 - x * 16 / width)) & 1;
            bytes[(size_t(y) * size_t(width) + size_t(x)) * 2] = set ? 235 : 16;
            // The odd bytes are U and V in turn. Both are 128, meaning no colour, so the bars are
            // pure black or white and it does not matter which of the two a byte is.
            bytes[(size_t(y) * size_t(width) + size_t(x)) * 2 + 1] = 128;
        }
    return bytes;
}

// The same bars as a JPEG picture, through the compressor manager.
std::vector<uint8_t> BarsJpeg(uint64_t n, int width, int height)
{
    BITMAPINFOHEADER in = media_test::Header(width, height, 24);
    std::vector<uint8_t> bits(in.biSizeImage, 0);
    uint32_t stride = camera::Dib24Stride(width);
    // Every row is the same, so the bottom-up order of a DIB needs no care here.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((n >> (15 - x * 16 / width)) & 1)
                std::memset(bits.data() + size_t(y) * stride + size_t(x) * 3, 0xFF, 3);
    HIC hic = ICOpen(ICTYPE_VIDEO, mmioFOURCC('M', 'J', 'P', 'G'), ICMODE_COMPRESS);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_TRUE(hic);
    // The compressor decides how large its format block is, so it is held as bytes and viewed as a
    // header, not declared as a bare BITMAPINFOHEADER.
    std::vector<uint8_t> out(size_t(ICCompressGetFormatSize(hic, &in)));
    auto* outFormat = reinterpret_cast<BITMAPINFOHEADER*>(out.data());
    ICCompressGetFormat(hic, &in, outFormat);
    ICCompressBegin(hic, &in, outFormat);
    // The upper limit for one compressed frame; the real size is known only after compressing.
    std::vector<uint8_t> data(size_t(ICCompressGetSize(hic, &in, outFormat)));
    DWORD flags = 0;
    // A lone key frame, so there is no previous picture to pass in the last two arguments. The
    // quality of 9000 is on a scale up to 10000.
    ICCompress(hic, ICCOMPRESS_KEYFRAME, outFormat, data.data(), &in, bits.data(), nullptr, &flags, 0, 0, 9000, nullptr,
               nullptr);
    // ICCompress leaves the actual size in biSizeImage; trimming to it keeps unused bytes out of
    // the frame's payload.
    data.resize(outFormat->biSizeImage);
    ICCompressEnd(hic);
    ICClose(hic);
    return data;
}

class V4l2Camera : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The mock is shared by all the tests, so each starts by wiping what the last one left,
        // before the device code can reach it.
        MockCamera::Get().Reset();
        lintavo::media::v4l2::InstallCalls(&kMockCalls);
        setenv("LINTAVO_CAMERA", "v4l2", 1);
    }
    void TearDown() override
    {
        // Runs even when an ASSERT ends the test early, so the mock is not left installed for
        // later tests. The variable is set to "none", not put back to an earlier value.
        lintavo::media::v4l2::InstallCalls(nullptr);
        setenv("LINTAVO_CAMERA", "none", 1);
    }
};

TEST_F(V4l2Camera, DevicesFormatsAndFrames)
{
    struct Row {
        const char* name;
        int index;
        bool opens;
        camera::Format wanted; // width 0: keep the format it opened with
        camera::Format got;
    };
    const Row rows[] = {
        { "a capture node opens in its current format", 0, true, {}, { camera::Pixel::Yuyv, 320, 240, 33333 } },
        { "YUYV 640 x 480 at 15 frames a second",
          0,
          true,
          { camera::Pixel::Yuyv, 640, 480, 66666 },
          { camera::Pixel::Yuyv, 640, 480, 66666 } },
        { "MJPEG 1280 x 720",
          0,
          true,
          { camera::Pixel::Mjpeg, 1280, 720, 33333 },
          { camera::Pixel::Mjpeg, 1280, 720, 33333 } },
        { "a metadata node is no driver", 1, false },
        { "a missing node is no driver", 2, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a new start: the first expects the 320 x 240 default, and the frame count
        // must be 0 for the numbers below to match. It also drops the previous row's payload,
        // whose captured f no longer exists.
        MockCamera::Get().Reset();
        std::string error;
        auto device = camera::OpenDevice(row.index, &error);
        ASSERT_EQ(device != nullptr, row.opens) << error;
        if (!device) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(device->Name(), "Mock Camera");
        // NV12 is left out; the sizes of YUYV and MJPEG, each at 30 and 15.
        std::vector<camera::Mode> modes = device->Modes();
        // Two YUYV sizes and one MJPEG size, in the order of the mock's list, which is why index 2
        // is the MJPEG one.
        ASSERT_EQ(modes.size(), 3u);
        EXPECT_EQ(modes[2].pixel, camera::Pixel::Mjpeg);
        EXPECT_EQ(modes[0].periodsUs, (std::vector<uint32_t> { 33333, 66666 }));
        std::vector<camera::Control> controls = device->Controls();
        ASSERT_EQ(controls.size(), 2u);
        EXPECT_EQ(controls[1].name, "Contrast");
        EXPECT_EQ(controls[1].maximum, 255);
        if (row.wanted.width) {
            ASSERT_TRUE(device->SetFormat(row.wanted, &error)) << error;
        }
        camera::Format f = device->Current();
        EXPECT_EQ(f.pixel, row.got.pixel);
        EXPECT_EQ(f.width, row.got.width);
        EXPECT_EQ(f.height, row.got.height);
        EXPECT_EQ(f.periodUs, row.got.periodUs);

        // Three frames, each decoded to the bars it carries.
        auto& mock = MockCamera::Get();
        // Set once the format is settled, as f decides what is made, and before Start, as frames
        // may be asked for from then on. f is captured by reference and must outlive the stream.
        // Adding 7 means that an all-black picture, which reads as 0, cannot pass for the first
        // frame.
        mock.payload = [&](uint64_t n) {
            return f.pixel == camera::Pixel::Yuyv ? BarsYuyv(n + 7, f.width, f.height)
                                                  : BarsJpeg(n + 7, f.width, f.height);
        };
        ASSERT_TRUE(device->Start(&error)) << error;
        // One converter serves all three frames, so reusing it from frame to frame is tested too.
        camera::FrameConverter converter;
        std::atomic<bool> stop { false };
        for (int n = 0; n < 3; ++n) {
            camera::Frame frame;
            ASSERT_EQ(device->Read(frame, stop, &error), camera::ReadResult::Frame) << error;
            std::vector<uint8_t> dib;
            ASSERT_TRUE(converter.Convert(frame, dib, &error)) << error;
            EXPECT_EQ(fake_camera::ReadNumber(dib.data(), f.width, f.height), n + 7);
        }
        device->Stop();
    }
}

TEST_F(V4l2Camera, AnOfferedSizeIsRequiredAndControlsAreSet)
{
    std::string error;
    auto device = camera::OpenDevice(0, &error);
    ASSERT_TRUE(device) << error;
    // The mock would accept both requests and substitute 320 x 240, so the refusal has to come
    // from the device code. The second asks for a size that is offered, but only in YUYV.
    EXPECT_FALSE(device->SetFormat({ camera::Pixel::Yuyv, 800, 600, 33333 }, &error));
    EXPECT_FALSE(device->SetFormat({ camera::Pixel::Mjpeg, 640, 480, 33333 }, &error));
    // A refused format must leave the current one as it was.
    EXPECT_EQ(device->Current().width, 320);
    ASSERT_TRUE(device->SetControl(V4L2_CID_CONTRAST, 99));
    int32_t value = 0;
    ASSERT_TRUE(device->GetControl(V4L2_CID_CONTRAST, &value));
    EXPECT_EQ(value, 99);
}

TEST_F(V4l2Camera, ADeviceVanishingMidStreamEndsTheCaptureWithAValidFile)
{
    ScratchFolder folder("v4l2-vanish");
    auto& mock = MockCamera::Get();
    // Frames 0 to 9 are delivered; after that Poll reports POLLERR and requests fail with ENODEV,
    // which is where the count of ten below comes from.
    mock.vanishAfter = 10;
    std::string error;
    auto device = camera::OpenDevice(0, &error);
    ASSERT_TRUE(device) << error;
    ASSERT_TRUE(device->SetFormat({ camera::Pixel::Yuyv, 320, 240, 66666 }, &error)) << error;
    mock.payload = [](uint64_t n) { return BarsYuyv(n, 320, 240); };

    // The session takes over the device, and the local pointer is null from here on.
    camera::Session session(std::move(device));
    std::mutex lock;
    std::vector<std::pair<int, std::string>> errors;
    // Manual reset, so the event stays signalled even if the error is reported before the wait
    // below begins.
    HANDLE reported = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    camera::CaptureSettings settings;
    settings.path = folder / "vanish.avi";
    settings.periodUs = 66666;
    settings.captureAudio = false;
    settings.onError = [&](int code, const std::string& text) {
        // The callback may come from another thread than the test's, so the list is filled under
        // the lock.
        std::lock_guard guard(lock);
        errors.push_back({ code, text });
        SetEvent(reported);
    };
    ASSERT_TRUE(session.StartCapture(settings, &error)) << error;
    ASSERT_EQ(WaitForSingleObject(reported, 20000), WAIT_OBJECT_0);
    // Called although the capture has already failed, since it returns the result. The event is
    // closed only afterwards, so a report made during the capture still finds it open.
    camera::CaptureResult result = session.StopCapture();
    CloseHandle(reported);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.framesWritten, 10u);
    // Losing the device must be reported once, not again for each further failed read.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, camera::kErrorDevice);
    EXPECT_NE(errors[0].second.find("went away"), std::string::npos) << errors[0].second;

    // Our reader and ffprobe read the ten frames, each with its number.
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIStreamOpenFromFileA(&stream, settings.path.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr), AVIERR_OK);
    EXPECT_EQ(AVIStreamLength(stream), 10);
    PGETFRAME frames = AVIStreamGetFrameOpen(stream, nullptr);
    ASSERT_TRUE(frames);
    for (LONG n = 0; n < 10; ++n) {
        auto* dib = static_cast<uint8_t*>(AVIStreamGetFrame(frames, n));
        ASSERT_TRUE(dib);
        // AVIStreamGetFrame returns a packed DIB, and its pixels follow the 40-byte
        // BITMAPINFOHEADER. Matching the number to n shows that no frame was lost, repeated or
        // moved.
        EXPECT_EQ(fake_camera::ReadNumber(dib + 40, 320, 240), n);
    }
    // The frame decoder works on the stream, so it is closed before the stream is released.
    AVIStreamGetFrameClose(frames);
    AVIStreamRelease(stream);
    // With -count_frames ffprobe decodes the file to count its frames instead of relying on the
    // header, so this checks the rate and the ten frames independently.
    EXPECT_EQ(media_test::Probe(settings.path, "stream=codec_type,r_frame_rate,nb_read_frames", "-count_frames"),
              "video,15/1,10\n");
}

} // namespace
