// Cameras through V4L2: /dev/videoN, streamed through memory-mapped
// buffers, YUYV or MJPEG. Every system call goes through the call table of
// media/v4l2.h, so that tests can stand a mocked device in.
#include "camera_backend.h"

#include <media/v4l2.h>

#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace lintavo::media::v4l2 {

namespace {

// ioctl and open are declared with variable arguments, so their addresses do not have the type of
// a fixed-argument function pointer. These two wrappers give them a plain signature that the table
// can hold.
int SystemOpen(const char* path, int flags)
{
    return ::open(path, flags);
}
int SystemIoctl(int fd, unsigned long request, void* argument)
{
    return ::ioctl(fd, request, argument);
}

// The entries are matched by position: open, close, ioctl, mmap, munmap, poll. A change of order
// in the table's type has to be followed here.
const Calls kSystem { SystemOpen, ::close, SystemIoctl, ::mmap, ::munmap, ::poll };
std::atomic<const Calls*> g_calls { &kSystem };

} // namespace

// Gives the table in force at this moment. A device keeps the reference it was opened with, so a
// later InstallCalls reaches only devices opened after it.
const Calls& CurrentCalls()
{
    return *g_calls.load();
}

// Null puts the system's own calls back. The table is not copied, so it has to outlive every
// device opened through it, including the close in the device's destructor.
void InstallCalls(const Calls* calls)
{
    g_calls = calls ? calls : &kSystem;
}

} // namespace lintavo::media::v4l2

namespace lintavo::media::camera {

namespace {

// Sizes tried on a device that offers a range rather than a list.
constexpr std::pair<int, int> kStepSizes[]
    = { { 160, 120 }, { 320, 240 }, { 640, 480 }, { 800, 600 }, { 1280, 720 }, { 1920, 1080 } };

// Two V4L2 codes fall together as Mjpeg. An empty answer makes Probe pass over the format, and
// makes Apply reject a device that switched to such a format.
std::optional<Pixel> PixelOf(uint32_t fourcc)
{
    if (fourcc == V4L2_PIX_FMT_YUYV)
        return Pixel::Yuyv;
    if (fourcc == V4L2_PIX_FMT_MJPEG || fourcc == V4L2_PIX_FMT_JPEG)
        return Pixel::Mjpeg;
    return std::nullopt;
}

uint32_t FourccOf(Pixel pixel)
{
    return pixel == Pixel::Mjpeg ? V4L2_PIX_FMT_MJPEG : V4L2_PIX_FMT_YUYV;
}

// Turns a fraction of a second into microseconds: 1/30 gives 33333. The product is taken in 64
// bits because a numerator above 4294 would overflow 32, and the result is capped at ten seconds.
// Callers read 0 as "no period known".
uint32_t PeriodUs(const v4l2_fract& f)
{
    if (f.denominator == 0)
        return 0;
    return uint32_t(std::min<uint64_t>(uint64_t(f.numerator) * 1000000 / f.denominator, 10000000));
}

std::string ErrnoText(const char* what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

// One open video node. Probe has to succeed before anything else is used, as it fills the modes
// and the current format. Start maps the driver's buffers, Read lends each one out just long
// enough to copy it, and Stop gives them all back. The object owns the descriptor and the
// mappings.
class V4l2Device : public Device {
public:
    V4l2Device(const v4l2::Calls& calls, int fd, std::string name)
        : m_calls(calls)
        , m_fd(fd)
        , m_name(std::move(name))
    {
    }
    ~V4l2Device() override
    {
        // The mappings and the driver's buffers are released through the descriptor, so this has
        // to come before the close.
        Stop();
        m_calls.close(m_fd);
    }

    // Reads what the device offers and streams now.
    bool Probe(std::string* error)
    {
        // The driver ends the list by failing the call; the bound of 64 ends it for a driver that
        // never does.
        for (uint32_t i = 0; i < 64; ++i) {
            v4l2_fmtdesc desc {};
            desc.index = i;
            desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            if (Ioctl(VIDIOC_ENUM_FMT, &desc) < 0)
                break;
            auto pixel = PixelOf(desc.pixelformat);
            if (!pixel)
                continue;
            for (auto [width, height] : Sizes(desc.pixelformat))
                m_modes.push_back({ *pixel, width, height, Periods(desc.pixelformat, width, height) });
        }
        if (m_modes.empty()) {
            *error = m_name + " offers neither YUYV nor MJPEG frames";
            return false;
        }
        // The first mode listed is the fallback when the device's present format is not among the
        // modes. Taking the front of its periods is valid because Periods never returns an empty
        // list.
        m_current = { m_modes.front().pixel, m_modes.front().width, m_modes.front().height,
                      m_modes.front().periodsUs.front() };
        v4l2_format format {};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // A device already set to one of the listed modes keeps that picture size and pixel format
        // when it is opened.
        if (Ioctl(VIDIOC_G_FMT, &format) == 0) {
            auto pixel = PixelOf(format.fmt.pix.pixelformat);
            for (const Mode& mode : m_modes)
                if (pixel && mode.pixel == *pixel && mode.width == int(format.fmt.pix.width)
                    && mode.height == int(format.fmt.pix.height))
                    m_current = { mode.pixel, mode.width, mode.height, mode.periodsUs.front() };
        }
        v4l2_streamparm parm {};
        parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // The period in use replaces the mode's shortest one, unless the driver does not tell it
        // or answers a fraction that comes to 0.
        if (Ioctl(VIDIOC_G_PARM, &parm) == 0 && PeriodUs(parm.parm.capture.timeperframe))
            m_current.periodUs = PeriodUs(parm.parm.capture.timeperframe);
        // Even an unchanged format is set again: Apply is what learns the row length that Copy
        // needs and confirms that the driver accepts the mode.
        return Apply(m_current, error);
    }

    std::string Name() const override { return m_name; }
    // This is the clock of V4L2's monotonic buffer stamps, so the preview can subtract a start
    // time taken here from a frame's time.
    uint64_t NowMs() override
    {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
    }
    std::vector<Mode> Modes() const override { return m_modes; }
    Format Current() const override { return m_current; }

    bool SetFormat(const Format& format, std::string* error) override
    {
        // Buffers are sized for the format they were requested under, so the format stays fixed
        // until Stop has released them.
        if (m_streaming) {
            *error = "the camera is streaming";
            return false;
        }
        for (const Mode& mode : m_modes) {
            if (mode.pixel != format.pixel || mode.width != format.width || mode.height != format.height)
                continue;
            Format chosen = format;
            // Picks the offered period nearest to the one asked for. With 33333, 66666 and 100000
            // on offer, 40000 is 6667, 26666 and 60000 away, so 33333 is taken. On a tie the
            // shorter period wins, since the list is ascending and min_element keeps the first.
            // The signed 64-bit casts keep a negative difference from wrapping.
            chosen.periodUs
                = *std::min_element(mode.periodsUs.begin(), mode.periodsUs.end(), [&](uint32_t a, uint32_t b) {
                      return std::llabs(int64_t(a) - format.periodUs) < std::llabs(int64_t(b) - format.periodUs);
                  });
            return Apply(chosen, error);
        }
        *error = "the camera offers no " + std::to_string(format.width) + " x " + std::to_string(format.height) + " "
            + PixelName(format.pixel);
        return false;
    }

    std::vector<Control> Controls() override
    {
        std::vector<Control> controls;
        v4l2_queryctrl query {};
        // With this flag the driver answers the first control whose id is above the one given, and
        // writes that control's plain id into the query. The flag therefore has to be added again
        // before each next call.
        query.id = V4L2_CTRL_FLAG_NEXT_CTRL;
        bool listed = false;
        while (Ioctl(VIDIOC_QUERYCTRL, &query) == 0 && controls.size() < 256) {
            listed = true;
            Keep(query, controls);
            query.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
        }
        if (!listed) {
            // Drivers that cannot list their controls are asked one by one.
            for (uint32_t id = V4L2_CID_BASE; id < V4L2_CID_LASTP1; ++id) {
                // The query is cleared each time because the previous answer has overwritten it.
                // Ids the driver does not know fail the call and are passed over.
                query = {};
                query.id = id;
                if (Ioctl(VIDIOC_QUERYCTRL, &query) == 0)
                    Keep(query, controls);
            }
        }
        return controls;
    }
    bool GetControl(uint32_t id, int32_t* value) override
    {
        v4l2_control control {};
        control.id = id;
        if (Ioctl(VIDIOC_G_CTRL, &control) < 0)
            return false;
        *value = control.value;
        return true;
    }
    bool SetControl(uint32_t id, int32_t value) override
    {
        v4l2_control control {};
        control.id = id;
        control.value = value;
        return Ioctl(VIDIOC_S_CTRL, &control) == 0;
    }

    // The order is fixed by V4L2: request buffers, then ask for, map and queue each one, and only
    // then switch the stream on. A failure inside the loop or at the switch releases what was
    // mapped so far. Calling it while streaming changes nothing and succeeds.
    bool Start(std::string* error) override
    {
        if (m_streaming)
            return true;
        v4l2_requestbuffers request {};
        // The count is a wish; the driver writes back how many it grants, and the loop below goes
        // by that number, up to 16.
        request.count = 4;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        if (Ioctl(VIDIOC_REQBUFS, &request) < 0 || request.count < 1) {
            *error = ErrnoText("the camera gives no buffers", errno);
            return false;
        }
        // Buffers are stored in index order, so a position in m_buffers is the driver's buffer
        // index. Read relies on this to find the memory of a dequeued buffer.
        for (uint32_t i = 0; i < std::min<uint32_t>(request.count, 16); ++i) {
            v4l2_buffer buffer {};
            buffer.index = i;
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            if (Ioctl(VIDIOC_QUERYBUF, &buffer) < 0) {
                *error = ErrnoText("a camera buffer cannot be asked for", errno);
                Release();
                return false;
            }
            void* at = m_calls.mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd,
                                    off_t(buffer.m.offset));
            if (at == MAP_FAILED) {
                *error = ErrnoText("a camera buffer cannot be mapped", errno);
                Release();
                return false;
            }
            // Recorded before it is queued, so that Release also unmaps this buffer if the
            // queueing fails.
            m_buffers.push_back({ at, buffer.length });
            if (Ioctl(VIDIOC_QBUF, &buffer) < 0) {
                *error = ErrnoText("a camera buffer cannot be queued", errno);
                Release();
                return false;
            }
        }
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (Ioctl(VIDIOC_STREAMON, &type) < 0) {
            *error = ErrnoText("the camera does not start", errno);
            Release();
            return false;
        }
        m_streaming = true;
        // A failure left over from an earlier run would otherwise end the first read of this one.
        m_failure.clear();
        return true;
    }

    // Blocks until a good frame is copied, the stop flag is set or the device fails. Damaged
    // frames are handed back to the driver and waited past, so the caller does not see them. The
    // frame is written only when a good buffer arrives.
    ReadResult Read(Frame& frame, const std::atomic<bool>& stop, std::string* error) override
    {
        if (!m_streaming) {
            *error = "the camera is not streaming";
            return ReadResult::Failed;
        }
        // Reported again on each further read, until a new Start clears it.
        if (!m_failure.empty()) {
            *error = m_failure;
            return ReadResult::Failed;
        }
        for (;;) {
            if (stop.load())
                return ReadResult::Stopped;
            pollfd wait { m_fd, POLLIN, 0 };
            // The wait is cut into slices of 50 ms so that the stop flag is looked at even when no
            // frames come; Session's Join waits for the thread to notice it.
            int ready = m_calls.poll(&wait, 1, 50);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0 || (wait.revents & (POLLERR | POLLHUP | POLLNVAL))) {
                *error = ready < 0 ? ErrnoText("waiting for the camera", errno) : "the camera went away";
                return ReadResult::Failed;
            }
            if (ready == 0)
                continue;
            v4l2_buffer buffer {};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            // The descriptor is opened non-blocking, so a wake-up without a finished buffer gives
            // EAGAIN here and goes back to the poll, instead of blocking where the stop flag is
            // not seen.
            if (Ioctl(VIDIOC_DQBUF, &buffer) < 0) {
                if (errno == EAGAIN || errno == EINTR)
                    continue;
                *error = errno == ENODEV ? "the camera went away" : ErrnoText("reading the camera", errno);
                return ReadResult::Failed;
            }
            // The index comes from the driver and is about to address m_buffers, so it is checked
            // first.
            if (buffer.index >= m_buffers.size()) {
                *error = "the camera answered buffer " + std::to_string(buffer.index);
                return ReadResult::Failed;
            }
            bool damaged = buffer.flags & V4L2_BUF_FLAG_ERROR;
            // The copy has to be finished before the buffer is queued again, because from then on
            // the driver may write the next picture into the same memory.
            if (!damaged)
                Copy(m_buffers[buffer.index], buffer, frame);
            if (Ioctl(VIDIOC_QBUF, &buffer) < 0) {
                // The frame read is good; the failure ends the next read.
                m_failure = errno == ENODEV ? "the camera went away" : ErrnoText("queueing a camera buffer", errno);
                // There is no good frame to hand out first, so the failure is reported at once.
                if (damaged) {
                    *error = m_failure;
                    return ReadResult::Failed;
                }
            }
            if (!damaged)
                return ReadResult::Frame;
        }
    }

    // The stream is switched off before the memory is unmapped, so the driver no longer fills the
    // buffers. Calling it again, or without a Start, does nothing: there is no stream to end and
    // Release finds no buffers.
    void Stop() override
    {
        if (m_streaming) {
            int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            Ioctl(VIDIOC_STREAMOFF, &type);
            m_streaming = false;
        }
        Release();
    }

private:
    struct Mapped {
        void* at;
        size_t length;
    };

    // Repeats a call that a signal interrupted. Any other failure comes back with errno intact for
    // the caller's message.
    int Ioctl(unsigned long request, void* argument)
    {
        int r;
        do
            r = m_calls.ioctl(m_fd, request, argument);
        while (r < 0 && errno == EINTR);
        return r;
    }

    // Lists the picture sizes for one pixel format, ascending and without repeats. The list may be
    // empty, and the format then adds no mode in Probe.
    std::vector<std::pair<int, int>> Sizes(uint32_t fourcc)
    {
        std::vector<std::pair<int, int>> sizes;
        for (uint32_t i = 0; i < 64; ++i) {
            v4l2_frmsizeenum size {};
            size.index = i;
            size.pixel_format = fourcc;
            if (Ioctl(VIDIOC_ENUM_FRAMESIZES, &size) < 0)
                break;
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                // A width of at least 2 is asked for because YUYV stores pixels in pairs. The
                // upper limit of 8192 bounds the buffer sizes computed from these numbers.
                if (size.discrete.width >= 2 && size.discrete.height >= 1 && size.discrete.width <= 8192
                    && size.discrete.height <= 8192)
                    sizes.push_back({ int(size.discrete.width), int(size.discrete.height) });
                continue;
            }
            const v4l2_frmsize_stepwise& s = size.stepwise;
            for (auto [width, height] : kStepSizes) {
                uint32_t w = uint32_t(width), h = uint32_t(height);
                // A size fits when it lies in the range and is a whole number of steps from the
                // minimum. With a minimum height of 32 and a step of 16, 1080 is left out, as 1048
                // leaves a remainder of 8. The minimum is tested first so that the unsigned
                // subtraction cannot wrap, and a step of 0 is tested before it could divide.
                bool fits = w >= s.min_width && w <= s.max_width && h >= s.min_height && h <= s.max_height
                    && (s.step_width == 0 || (w - s.min_width) % s.step_width == 0)
                    && (s.step_height == 0 || (h - s.min_height) % s.step_height == 0);
                if (fits)
                    sizes.push_back({ width, height });
            }
            // A range is described by a single entry, so there is nothing further to enumerate.
            break;
        }
        if (sizes.empty()) {
            // A driver that cannot list sizes streams what it is set to.
            v4l2_format format {};
            format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            if (Ioctl(VIDIOC_G_FMT, &format) == 0 && format.fmt.pix.width >= 2 && format.fmt.pix.height >= 1
                && format.fmt.pix.width <= 8192 && format.fmt.pix.height <= 8192)
                sizes.push_back({ int(format.fmt.pix.width), int(format.fmt.pix.height) });
        }
        std::sort(sizes.begin(), sizes.end());
        // unique drops only neighbouring repeats, which is why the list is sorted first.
        sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
        return sizes;
    }

    // Lists the frame periods of one size in ascending order, so the front is the shortest and
    // thus the fastest rate.
    std::vector<uint32_t> Periods(uint32_t fourcc, int width, int height)
    {
        std::vector<uint32_t> periods;
        for (uint32_t i = 0; i < 64; ++i) {
            v4l2_frmivalenum interval {};
            interval.index = i;
            interval.pixel_format = fourcc;
            interval.width = uint32_t(width);
            interval.height = uint32_t(height);
            if (Ioctl(VIDIOC_ENUM_FRAMEINTERVALS, &interval) < 0)
                break;
            if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
                if (uint32_t p = PeriodUs(interval.discrete))
                    periods.push_back(p);
                continue;
            }
            // Of a range only the two ends are offered: from 1/30 to 1/5 of a second gives 33333
            // and 200000, and SetFormat then chooses between those two.
            for (const v4l2_fract& f : { interval.stepwise.min, interval.stepwise.max })
                if (uint32_t p = PeriodUs(f))
                    periods.push_back(p);
            break;
        }
        // A driver that tells no period is taken to run at about 30 frames a second. Probe and
        // SetFormat depend on the list having at least one entry.
        if (periods.empty())
            periods.push_back(33333);
        std::sort(periods.begin(), periods.end());
        periods.erase(std::unique(periods.begin(), periods.end()), periods.end());
        return periods;
    }

    // Sets the format and then the period. m_current and the row length change only after the
    // driver has confirmed the size and pixel format, so a refusal leaves both as they were.
    bool Apply(const Format& wanted, std::string* error)
    {
        v4l2_format format {};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = uint32_t(wanted.width);
        format.fmt.pix.height = uint32_t(wanted.height);
        format.fmt.pix.pixelformat = FourccOf(wanted.pixel);
        format.fmt.pix.field = V4L2_FIELD_NONE;
        if (Ioctl(VIDIOC_S_FMT, &format) < 0) {
            *error = ErrnoText("the camera refuses the format", errno);
            return false;
        }
        // V4L2 lets a driver succeed while adjusting the request to something it can do, so
        // success alone is not enough and the answer is compared with what was wanted.
        if (int(format.fmt.pix.width) != wanted.width || int(format.fmt.pix.height) != wanted.height
            || PixelOf(format.fmt.pix.pixelformat) != wanted.pixel) {
            *error = "the camera gives " + std::to_string(format.fmt.pix.width) + " x "
                + std::to_string(format.fmt.pix.height) + " instead of " + std::to_string(wanted.width) + " x "
                + std::to_string(wanted.height);
            return false;
        }
        m_bytesPerLine = format.fmt.pix.bytesperline;
        m_current = wanted;
        v4l2_streamparm parm {};
        parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // The period as a fraction of a second: 33333/1000000, which PeriodUs turns back into
        // exactly 33333.
        parm.parm.capture.timeperframe = { wanted.periodUs, 1000000 };
        // The frame rate is only a request. A driver that cannot set it is still usable and the
        // wanted period stays recorded; one that rounds it has its own value taken over.
        if (Ioctl(VIDIOC_S_PARM, &parm) == 0 && PeriodUs(parm.parm.capture.timeperframe))
            m_current.periodUs = PeriodUs(parm.parm.capture.timeperframe);
        return true;
    }

    static void Keep(const v4l2_queryctrl& query, std::vector<Control>& controls)
    {
        // Only whole-number controls that can be changed are listed; switches, menus and buttons
        // have other types and are left out.
        if (query.type != V4L2_CTRL_TYPE_INTEGER
            || (query.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY)))
            return;
        if (query.minimum > query.maximum)
            return;
        const char* name = reinterpret_cast<const char*>(query.name);
        // The name is a fixed array, so its length is bounded by the array's size rather than by a
        // terminator. A step of 0 is raised to 1.
        controls.push_back({ query.id, std::string(name, strnlen(name, sizeof query.name)), query.minimum,
                             query.maximum, std::max(query.step, 1), query.default_value });
    }

    // The frame's bytes, YUYV rows packed to width * 2 bytes.
    void Copy(const Mapped& mapped, const v4l2_buffer& buffer, Frame& frame)
    {
        // A driver that leaves bytesused at 0 is taken to have filled the buffer. The cap at the
        // mapped length keeps the copy inside the mapping whatever the driver reports.
        size_t used = std::min<size_t>(buffer.bytesused ? buffer.bytesused : buffer.length, mapped.length);
        const auto* bytes = static_cast<const uint8_t*>(mapped.at);
        frame.pixel = m_current.pixel;
        frame.width = m_current.width;
        frame.height = m_current.height;
        // A driver that stamps its buffers on another clock (or not at all)
        // gets the time of the dequeue instead.
        bool monotonic = (buffer.flags & V4L2_BUF_FLAG_TIMESTAMP_MASK) == V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
        frame.timeMs = uint64_t(buffer.timestamp.tv_sec) * 1000 + uint64_t(buffer.timestamp.tv_usec) / 1000;
        if (!monotonic || frame.timeMs == 0)
            frame.timeMs = NowMs();
        size_t row = size_t(m_current.width) * 2;
        // Drivers may pad rows. At 640 pixels a row is 1280 bytes; with 1344 bytes per line the
        // last 64 of each are skipped. Copying ends at the picture's height or at the last row
        // that is whole, so a short buffer gives fewer rows.
        if (m_current.pixel == Pixel::Yuyv && m_bytesPerLine > row) {
            frame.bytes.clear();
            for (size_t at = 0; at + row <= used && frame.bytes.size() < row * size_t(m_current.height);
                 at += m_bytesPerLine)
                frame.bytes.insert(frame.bytes.end(), bytes + at, bytes + at + row);
            return;
        }
        frame.bytes.assign(bytes, bytes + used);
    }

    // Unmaps first, then frees the driver's buffers with a request for a count of 0, since a
    // driver may refuse to free memory that is still mapped. With no buffers recorded it does
    // nothing, so it can be called repeatedly.
    void Release()
    {
        for (const Mapped& m : m_buffers)
            m_calls.munmap(m.at, m.length);
        if (!m_buffers.empty()) {
            v4l2_requestbuffers request {};
            request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            request.memory = V4L2_MEMORY_MMAP;
            Ioctl(VIDIOC_REQBUFS, &request);
        }
        m_buffers.clear();
    }

    // Held by reference, not owned.
    const v4l2::Calls& m_calls;
    int m_fd;
    std::string m_name;
    std::vector<Mode> m_modes;
    Format m_current;
    // The driver's row length including padding, set by Apply and used by Copy.
    size_t m_bytesPerLine = 0;
    std::vector<Mapped> m_buffers;
    bool m_streaming = false;
    std::string m_failure; // a failure that ends the next read
};

} // namespace

std::unique_ptr<Device> OpenV4l2Device(int index, std::string* error)
{
    const v4l2::Calls& calls = v4l2::CurrentCalls();
    std::string path = "/dev/video" + std::to_string(index);
    // Non-blocking, so that Read waits in poll and not in the dequeue; close-on-exec, so that a
    // child program does not inherit the camera.
    int fd = calls.open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = ErrnoText(path.c_str(), errno);
        return nullptr;
    }
    v4l2_capability caps {};
    if (calls.ioctl(fd, VIDIOC_QUERYCAP, &caps) < 0) {
        *error = path + " is no V4L2 device";
        calls.close(fd);
        return nullptr;
    }
    // The general capabilities cover the whole physical device, which may have several nodes. When
    // the driver also tells those of this node, they decide, so that a camera's node without video
    // capture is turned away.
    uint32_t offered = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
    if (!(offered & V4L2_CAP_VIDEO_CAPTURE) || !(offered & V4L2_CAP_STREAMING)) {
        *error = path + " is no video capture device";
        calls.close(fd);
        return nullptr;
    }
    const char* card = reinterpret_cast<const char*>(caps.card);
    // From here on the device owns the descriptor: when Probe fails, its destructor closes it, so
    // the path below has no close of its own.
    auto device = std::make_unique<V4l2Device>(calls, fd, std::string(card, strnlen(card, sizeof caps.card)));
    if (!device->Probe(error))
        return nullptr;
    return device;
}

} // namespace lintavo::media::camera
