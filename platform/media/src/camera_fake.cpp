// The fake camera: a numbered bar pattern paced by the test's clock.
#include "camera_backend.h"
#include "media_internal.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

namespace lintavo::media::fake_camera {

namespace {

// Provides a camera whose pictures carry their own frame number as 16 vertical bars, white for a
// one bit and black for a zero, so that ReadNumber can tell from a converted picture which frame
// it shows. A Config comes either from a device name or from Install, which keeps it in a
// process-wide slot behind a mutex. Each FakeDevice works on its own copy of the Config. Start
// notes the clock, Read derives the due frame number from the time elapsed since then, and Stop
// releases the encoder.
constexpr int kBars = 16;

// The mutex is allocated once and not freed, so it stays usable by code that runs during static
// destruction at exit. Installed does the same for the slot it guards.
std::mutex& InstalledLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}
std::optional<Config>& Installed()
{
    static auto* config = new std::optional<Config>;
    return *config;
}

bool ParseSize(const std::string& text, Config* config, std::string* error)
{
    // A size without a rate keeps the fps already in the config.
    int width = 0, height = 0, fps = config->fps;
    char x = 0, at = 0, rest = 0;
    // The last %c catches trailing text: "640x480" gives 3 fields and "640x480@30" gives 5, while
    // "640x480@30z" gives 6 and is refused.
    int n = std::sscanf(text.c_str(), "%d%c%d%c%d%c", &width, &x, &height, &at, &fps, &rest);
    bool ok = (n == 3 && x == 'x') || (n == 5 && x == 'x' && at == '@');
    // YUYV needs an even width, and 32 pixels leave each of the 16 bars at least two.
    if (!ok || width < 32 || height < 16 || width > 4096 || height > 4096 || width % 2 || fps < 1 || fps > 240) {
        *error = "the fake camera's size is WIDTHxHEIGHT[@FPS], an even width of 32 to 4096, a height of 16 to "
                 "4096 and 1 to 240 frames a second: \""
            + text + "\"";
        return false;
    }
    config->width = width;
    config->height = height;
    config->fps = fps;
    return true;
}

} // namespace

bool ParseDeviceName(const std::string& device, Config* config, std::string* error)
{
    if (device.rfind("fake", 0) != 0) {
        *error = "not a fake camera: \"" + device + "\"";
        return false;
    }
    // Parsing works on a copy, so a bad size or flag leaves the caller's config as it was.
    Config parsed = *config;
    std::string rest = device.substr(4);
    std::string size;
    if (!rest.empty() && rest[0] == ':') {
        // For "fake:640x480,mjpeg" the comma sits at index 8 of rest, so size becomes "640x480"
        // and rest becomes ",mjpeg". The empty piece before that comma is skipped in the loop
        // below.
        size = rest.substr(1, rest.find(',') == std::string::npos ? std::string::npos : rest.find(',') - 1);
        rest = rest.substr(1 + size.size());
        if (!ParseSize(size, &parsed, error))
            return false;
    }
    std::stringstream flags(rest);
    std::string flag;
    while (std::getline(flags, flag, ',')) {
        if (flag.empty())
            continue;
        if (flag == "nosource")
            parsed.controls = false;
        else if (flag == "noformat")
            parsed.sizes = false;
        else if (flag == "mjpeg")
            parsed.mjpeg = true;
        else {
            *error = "the fake camera has no flag \"" + flag + "\" (nosource, noformat, mjpeg)";
            return false;
        }
    }
    *config = parsed;
    return true;
}

void Install(const Config& config)
{
    // Devices that are already open keep their own copy; only later opens see the change.
    std::lock_guard guard(InstalledLock());
    Installed() = config;
}

void Uninstall()
{
    std::lock_guard guard(InstalledLock());
    Installed().reset();
}

// Samples one pixel at the centre of each bar in the middle row, taking the leftmost bar as the
// highest bit. At width 640 the samples run from x = 20 to x = 620. The result is 0 to 65535, or
// -1 when the picture is too small or a sample is neither clearly black nor clearly white. The
// margins of 64 and 192 leave room for JPEG loss.
int64_t ReadNumber(const uint8_t* dib, int width, int height)
{
    if (width < kBars || height < 1)
        return -1;
    const uint8_t* row = dib + size_t(camera::Dib24Stride(width)) * size_t(height / 2);
    int64_t number = 0;
    for (int bar = 0; bar < kBars; ++bar) {
        int x = (2 * bar + 1) * width / (2 * kBars);
        const uint8_t* p = row + size_t(x) * 3;
        bool white = p[0] > 192 && p[1] > 192 && p[2] > 192;
        bool black = p[0] < 64 && p[1] < 64 && p[2] < 64;
        if (!white && !black)
            return -1;
        number = number << 1 | (white ? 1 : 0);
    }
    return number;
}

} // namespace lintavo::media::fake_camera

namespace lintavo::media::camera {

namespace {

using fake_camera::Config;

// The steady clock does not jump when the system time is changed, so frame pacing is unaffected.
uint64_t RealNow()
{
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

struct FakeControl {
    Control control;
    int32_t value;
};

// Modes and controls are fixed at construction. The format can change only while stopped, because
// the encoder and the frame timing are set up for it at Start.
class FakeDevice : public Device {
public:
    explicit FakeDevice(const Config& config)
        : m_config(config)
    {
        if (!m_config.clock)
            m_config.clock = RealNow;
        Pixel pixel = m_config.mjpeg ? Pixel::Mjpeg : Pixel::Yuyv;
        // Whole microseconds, rounded down: 30 frames a second gives 33333.
        uint32_t period = uint32_t(1000000 / m_config.fps);
        std::vector<std::pair<int, int>> sizes { { m_config.width, m_config.height } };
        // The configured size is already in the list, so an equal standard size is left out to
        // avoid a duplicate mode.
        if (m_config.sizes)
            for (auto size : { std::pair { 160, 120 }, std::pair { 320, 240 }, std::pair { 640, 480 } })
                if (size != sizes[0])
                    sizes.push_back(size);
        std::sort(sizes.begin(), sizes.end());
        for (auto [width, height] : sizes)
            m_modes.push_back({ pixel, width, height, { period } });
        m_format = { pixel, m_config.width, m_config.height, period };
        if (m_config.controls) {
            // The ids V4L2 gives these controls.
            m_controls.push_back({ { 0x00980900, "Brightness", -64, 64, 1, 0 }, 0 });
            m_controls.push_back({ { 0x00980901, "Contrast", 0, 95, 1, 32 }, 32 });
            m_controls.push_back({ { 0x00980902, "Saturation", 0, 100, 1, 60 }, 60 });
            m_controls.push_back({ { 0x00980903, "Hue", -2000, 2000, 1, 0 }, 0 });
        }
    }
    ~FakeDevice() override { Stop(); }

    std::string Name() const override { return "Lintavo fake camera"; }
    uint64_t NowMs() override { return m_config.clock(); }
    std::vector<Mode> Modes() const override { return m_modes; }
    Format Current() const override { return m_format; }
    bool SetFormat(const Format& format, std::string* error) override
    {
        if (m_streaming) {
            *error = "the camera is streaming";
            return false;
        }
        for (const Mode& mode : m_modes)
            if (mode.pixel == format.pixel && mode.width == format.width && mode.height == format.height) {
                m_format = format;
                // The requested period is ignored, as each mode offers just one.
                m_format.periodUs = mode.periodsUs.front();
                return true;
            }
        *error = "the camera offers no " + std::to_string(format.width) + " x " + std::to_string(format.height) + " "
            + PixelName(format.pixel);
        return false;
    }
    std::vector<Control> Controls() override
    {
        std::vector<Control> out;
        for (const FakeControl& c : m_controls)
            out.push_back(c.control);
        return out;
    }
    bool GetControl(uint32_t id, int32_t* value) override
    {
        for (const FakeControl& c : m_controls)
            if (c.control.id == id) {
                *value = c.value;
                return true;
            }
        return false;
    }
    bool SetControl(uint32_t id, int32_t value) override
    {
        for (FakeControl& c : m_controls)
            if (c.control.id == id) {
                // Values out of range are clamped, not refused: 300 for Brightness is stored as
                // 64, and GetControl then returns 64. Control values have no effect on the
                // picture.
                c.value = std::clamp(value, c.control.minimum, c.control.maximum);
                return true;
            }
        return false;
    }

    bool Start(std::string* error) override
    {
        if (m_vanished) {
            *error = "the camera went away";
            return false;
        }
        // The encoder comes first, so a failure here leaves the device not streaming.
        if (m_format.pixel == Pixel::Mjpeg && !StartEncoder(error))
            return false;
        m_streaming = true;
        m_start = m_config.clock();
        m_next = 0;
        return true;
    }

    ReadResult Read(Frame& frame, const std::atomic<bool>& stop, std::string* error) override
    {
        if (!m_streaming) {
            *error = "the camera is not streaming";
            return ReadResult::Failed;
        }
        for (;;) {
            if (stop.load())
                return ReadResult::Stopped;
            // m_delivered is not reset by Start, so the limit counts frames over all runs of this
            // device. Zero means no limit.
            if (m_config.vanishAfterFrames && m_delivered >= m_config.vanishAfterFrames) {
                m_vanished = true;
                *error = "the camera went away";
                return ReadResult::Failed;
            }
            // The subtraction is unsigned, so the clock must not fall behind its value at Start.
            uint64_t elapsed = m_config.clock() - m_start;
            // Frame k is due at ceil(k * period) milliseconds.
            uint64_t due = elapsed * 1000 / m_format.periodUs;
            if (due >= m_next) {
                // Frames missed by a slow reader are skipped, not queued. With a period of 33333,
                // a read at 0 ms gives frame 0 and the next one at 200 ms gives frame 6.
                m_next = due + 1;
                ++m_delivered;
                // Stamps the time the frame was due, not the time it was read. Frame 1 at 33333 us
                // gives (33333 + 999) / 1000 = 34 ms after the start.
                frame.timeMs = m_start + (due * m_format.periodUs + 999) / 1000;
                return Make(due, frame, error) ? ReadResult::Frame : ReadResult::Failed;
            }
            // The clock of a test moves only when the test advances it.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // May be called repeatedly or without a Start; the destructor relies on that.
    void Stop() override
    {
        m_streaming = false;
        if (m_encoder) {
            m_encoder->compress_end();
            m_encoder.reset();
        }
    }

private:
    bool StartEncoder(std::string* error)
    {
        m_encoder = make_ffmpeg_compressor(fourcc("MJPG"));
        BITMAPINFOHEADER in = DibHeader();
        if (!m_encoder
            || m_encoder->compress_begin(reinterpret_cast<const uint8_t*>(&in), sizeof in, 9000, 1, 0) != ICERR_OK) {
            // Without the reset, Stop would call compress_end on an encoder whose begin failed.
            m_encoder.reset();
            *error = "no MJPEG encoder for the fake camera";
            return false;
        }
        return true;
    }
    BITMAPINFOHEADER DibHeader() const { return Dib24Header(m_format.width, m_format.height); }
    // Only the low 16 bits are shown, so frame 65536 looks like frame 0. At width 640 a bar is 40
    // pixels wide, and number 5 turns bars 13 and 15 white.
    bool BarIsSet(uint64_t number, int x) const
    {
        int bar = x * 16 / m_format.width;
        return (number >> (15 - bar)) & 1;
    }
    bool Make(uint64_t number, Frame& frame, std::string* error)
    {
        const int width = m_format.width, height = m_format.height;
        frame.pixel = m_format.pixel;
        frame.width = width;
        frame.height = height;
        if (m_format.pixel == Pixel::Yuyv) {
            frame.bytes.resize(size_t(width) * size_t(height) * 2);
            uint8_t* row = frame.bytes.data();
            for (int x = 0; x < width; ++x) {
                // Luma 235 and 16 with chroma 128 are video white and black, which YuyvToDib24
                // turns into 255 and 0.
                row[x * 2] = BarIsSet(number, x) ? 235 : 16;
                row[x * 2 + 1] = 128;
            }
            for (int y = 1; y < height; ++y)
                std::memcpy(frame.bytes.data() + size_t(y) * size_t(width) * 2, row, size_t(width) * 2);
            return true;
        }
        BITMAPINFOHEADER h = DibHeader();
        // Starts all black, row padding included. Every row is the same, so the bottom-up order of
        // the DIB makes no difference.
        m_picture.assign(h.biSizeImage, 0);
        for (int x = 0; x < width; ++x)
            if (BarIsSet(number, x))
                std::memset(m_picture.data() + size_t(x) * 3, 0xFF, 3);
        for (int y = 1; y < height; ++y)
            std::memcpy(m_picture.data() + size_t(y) * Dib24Stride(width), m_picture.data(), size_t(width) * 3);
        bool key = false;
        if (m_encoder->compress(m_picture.data(), true, frame.bytes, key) != ICERR_OK) {
            *error = "the fake camera could not encode its picture";
            return false;
        }
        return true;
    }

    Config m_config;
    std::vector<Mode> m_modes;
    Format m_format;
    std::vector<FakeControl> m_controls;
    std::unique_ptr<Codec> m_encoder;
    std::vector<uint8_t> m_picture;
    bool m_streaming = false;
    // Once set it stays set, and every later Start fails.
    bool m_vanished = false;
    uint64_t m_start = 0;
    // Lowest frame number Read may still deliver, which keeps one frame from being returned twice.
    uint64_t m_next = 0;
    uint64_t m_delivered = 0;
};

} // namespace

std::unique_ptr<Device> OpenFakeDevice(const Config& config, int index, std::string* error)
{
    if (index != 0) {
        *error = "the fake camera is driver 0 only";
        return nullptr;
    }
    return std::make_unique<FakeDevice>(config);
}

std::unique_ptr<Device> OpenInstalledFake(int index, std::string* error)
{
    std::optional<Config> config;
    {
        // The lock covers only the copy; the device is built from that copy after it is released.
        std::lock_guard guard(fake_camera::InstalledLock());
        config = fake_camera::Installed();
    }
    if (!config)
        return nullptr;
    return OpenFakeDevice(*config, index, error);
}

} // namespace lintavo::media::camera
