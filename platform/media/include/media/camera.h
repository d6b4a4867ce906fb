// Camera devices behind the capture window: the device at each driver
// index, the frames it delivers, their conversion into the 24-bit
// bottom-up DIBs that capture callbacks receive, and the session thread
// that previews a device or captures it into an AVI file.
//
// The device is chosen by LINTAVO_CAMERA, read when a driver is opened:
// - "v4l2" (the default, also when unset): driver index N (0 to 9) is
//   /dev/videoN; a node that is no video capture device (a metadata node, an
//   output) is no driver.
// - "fake[:WIDTHxHEIGHT[@FPS]][,FLAG...]": the test pattern of
//   media/fake_camera.h at index 0 only.
// - "none": no driver at any index.
// Any other value gives no driver either; the first such failure is written
// to standard error once.
//
// The model a caller relies on:
// - A device streams in the mode last set (a pixel layout, a size and a
//   frame period), between Start and Stop; the mode changes only while it
//   is stopped.
// - Frame times are milliseconds on the device's clock (the fake device's
//   is the one its test hands it).
// - A session owns its device and one thread, which reads the device and
//   calls the sinks; a sink must not call back into the session.
#pragma once

#include <win32/sync.h>
#include <win32/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lintavo::media::camera {

// The pixel layouts a device can deliver.
enum class Pixel {
    Yuyv,  // packed 4:2:2, Y0 U Y1 V, top-down rows
    Mjpeg, // one JPEG picture a frame
};
const char* PixelName(Pixel pixel);

// A size the device offers in one layout, with the frame periods it offers
// there (microseconds, shortest first).
struct Mode {
    Pixel pixel = Pixel::Yuyv;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> periodsUs;
};

// What a device streams: one of its modes and one of its periods.
struct Format {
    Pixel pixel = Pixel::Yuyv;
    int width = 0;
    int height = 0;
    uint32_t periodUs = 33333;
};

// An integer control of the device (brightness, contrast, ...).
struct Control {
    uint32_t id = 0;
    std::string name;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t step = 1;
    int32_t defaultValue = 0;
};

struct Frame {
    Pixel pixel = Pixel::Yuyv;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;
    uint64_t timeMs = 0; // on the device's clock
};

enum class ReadResult {
    Frame,   // a frame was read
    Stopped, // `stop` was set while waiting
    Failed,  // the device failed or went away; the error tells
};

class Device {
public:
    virtual ~Device() = default;
    virtual std::string Name() const = 0;
    // The device's clock, in the milliseconds of its frame times.
    virtual uint64_t NowMs() = 0;
    virtual std::vector<Mode> Modes() const = 0;
    virtual Format Current() const = 0;
    // Chooses a mode the device offers (the nearest period it offers for
    // that size); false, changing nothing, for one it does not offer or
    // while streaming.
    virtual bool SetFormat(const Format& format, std::string* error) = 0;
    virtual std::vector<Control> Controls() = 0;
    virtual bool GetControl(uint32_t id, int32_t* value) = 0;
    virtual bool SetControl(uint32_t id, int32_t value) = 0;
    virtual bool Start(std::string* error) = 0;
    // Waits for the next frame.
    virtual ReadResult Read(Frame& frame, const std::atomic<bool>& stop, std::string* error) = 0;
    virtual void Stop() = 0;
};

// The driver at `index` as LINTAVO_CAMERA chooses; null, with the reason,
// when there is none.
std::unique_ptr<Device> OpenDevice(int index, std::string* error);

// Bytes of one row of a 24-bit DIB.
inline uint32_t Dib24Stride(int width)
{
    return (uint32_t(width) * 3 + 3) & ~3u;
}

// The header of a 24-bit BI_RGB bottom-up DIB of this size.
BITMAPINFOHEADER Dib24Header(int width, int height);

// Packed YUYV (top-down rows of width * 2 bytes; the width even) into a
// 24-bit bottom-up DIB, by the BT.601 limited-range formula:
//   R = 1.164 (Y - 16) + 1.596 (V - 128)
//   G = 1.164 (Y - 16) - 0.392 (U - 128) - 0.813 (V - 128)
//   B = 1.164 (Y - 16) + 2.017 (U - 128)
// each rounded and clamped to 0..255.
void YuyvToDib24(const uint8_t* yuyv, int width, int height, uint8_t* dib);

// Turns a device's frames into 24-bit bottom-up DIBs (MJPEG through the
// compressor manager's decoder, kept open between frames).
class FrameConverter {
public:
    FrameConverter();
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;
    // False, with the reason, for a frame that cannot be decoded (a
    // truncated YUYV frame, a damaged JPEG picture).
    bool Convert(const Frame& frame, std::vector<uint8_t>& dib, std::string* error);

private:
    struct Decoder;
    std::unique_ptr<Decoder> m_decoder;
};

// A frame as the sinks receive it.
struct DibFrame {
    const uint8_t* bits = nullptr; // 24-bit bottom-up rows
    size_t size = 0;
    int width = 0;
    int height = 0;
    uint32_t timeMs = 0; // since the preview or the capture began
};
using FrameSink = std::function<void(const DibFrame& frame)>;
// An error of a running capture: the capture window's error number and text.
using ErrorSink = std::function<void(int code, const std::string& text)>;

// Error numbers handed to the error sink.
inline constexpr int kErrorFileWrite = 1; // the capture file could not be written
inline constexpr int kErrorDevice = 2;    // the device failed or went away
inline constexpr int kErrorAudio = 3;     // the sound input failed
inline constexpr int kErrorFileOpen = 4;  // the capture file could not be made

struct CaptureSettings {
    std::string path;
    uint32_t periodUs = 66666; // the requested frame period
    bool captureAudio = false;
    WAVEFORMATEX audioFormat {};
    // The frames placed by the sound clock (a late frame repeated, an
    // early one dropped); otherwise by the device's frame times.
    bool audioMaster = true;
    FrameSink onFrame; // each frame, before it is placed in the file
    ErrorSink onError;
};

// What a capture left behind.
struct CaptureResult {
    uint64_t framesWritten = 0;
    uint64_t framesDropped = 0;  // early frames left out
    uint64_t framesRepeated = 0; // late positions filled with the frame before
    uint64_t audioBytes = 0;
    bool failed = false;
};

struct CaptureFile;

// A device and its thread: the preview or the capture. The capture finishes
// its file however it ends (a stop, a device error, a failed write): the
// headers and the index are written, so the file is a valid AVI file.
//
// Ending a preview or a capture waits for the thread through the waiter,
// which the capture window sets so that messages sent to its thread by a
// sink meanwhile are carried out (a sink waiting on such a send would
// otherwise never return).
class Session {
public:
    explicit Session(std::unique_ptr<Device> device);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Device& device() { return *m_device; }
    // Waits until `event` (a manual-reset event) is signalled.
    using Waiter = std::function<void(HANDLE event)>;
    void SetWaiter(Waiter waiter);

    // Frames every `rateMs` of device time at most, from now on, until
    // StopPreview. Fails while capturing.
    bool StartPreview(uint32_t rateMs, FrameSink sink, std::string* error);
    void StopPreview();
    bool Previewing() const { return m_mode == Mode::Preview; }

    // Starts a capture to the file; false, with the reason, when the file
    // cannot be made or the camera does not start (nothing was started
    // then). A sound input that cannot be opened leaves the picture alone,
    // told to the error sink. A preview ends first.
    // `code` (when given) gets the error number of a failure: the file
    // (kErrorFileOpen), the camera or the sound input.
    bool StartCapture(const CaptureSettings& settings, std::string* error, int* code = nullptr);
    // Whether a capture was started and not yet stopped (also after it
    // ended by itself).
    bool Capturing() const { return m_mode == Mode::Capture; }
    // Whether a capture started ended by itself (an error) and waits for
    // StopCapture.
    bool CaptureEnded() const;
    // Ends the capture, waits until its file is complete and answers what
    // it did.
    CaptureResult StopCapture();

private:
    enum class Mode { Idle, Preview, Capture };
    void PreviewLoop(uint32_t rateMs, FrameSink sink);
    void CaptureLoop(CaptureSettings settings, CaptureFile* file);
    void Join();

    std::unique_ptr<Device> m_device;
    std::atomic<Mode> m_mode { Mode::Idle };
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
    HANDLE m_done = nullptr;
    Waiter m_waiter;
    std::mutex m_lock;
    CaptureResult m_result;
};

} // namespace lintavo::media::camera
