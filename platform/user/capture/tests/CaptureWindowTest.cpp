// The capture window driven as a webcam recorder drives it: over the fake
// camera, on the display's fake clock, with the fake sound device.
#include "capture_dialogs.h"

#include "platform/media/tests/media_test_util.h"
#include "testing/ScratchFolder.h"

#include <windows.h>

#include <display/presenter.h>
#include <media/fake_audio.h>
#include <media/fake_camera.h>
#include <user/automation.h>
#include <vfw.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace fake_camera = lintavo::media::fake_camera;
namespace automation = lintavo::user::automation;
namespace capture = lintavo::user::capture;

namespace {

// The frames have to be counted for ffprobe to fill in nb_read_frames, which the tests compare.
std::string Probe(const std::string& file, const std::string& entries)
{
    return media_test::Probe(file, entries, "-count_frames");
}

// Handed to the fake camera and the fake sound device, so that both follow the clock that Advance
// moves.
uint64_t Now()
{
    return display::Current().NowMs();
}

// What the callbacks saw, filled on the capture thread.
struct Seen {
    // Guards both lists, which the capture thread fills while the test's thread reads them.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<DWORD> times;
    std::vector<int64_t> numbers;

    // Both lists grow by one under the same lock, so index k means the same frame in each. The
    // number is read from the picture itself, which lets a test tell a dropped or repeated frame
    // from a late one.
    void Add(const VIDEOHDR* h, int width, int height)
    {
        std::lock_guard guard(lock);
        times.push_back(h->dwTimeCaptured);
        numbers.push_back(fake_camera::ReadNumber(h->lpData, width, height));
        changed.notify_all();
    }
    // Waits until `count` frames arrived (the capture thread runs on its
    // own; a generous real limit only guards against a hang).
    bool WaitFor(size_t count)
    {
        std::unique_lock guard(lock);
        // Frames that came before the call count too, so the wait may end at once. False means
        // that the time ran out.
        return changed.wait_for(guard, std::chrono::seconds(20), [&] { return times.size() >= count; });
    }
    size_t Count()
    {
        std::lock_guard guard(lock);
        return times.size();
    }
};

// The callbacks get no context pointer, so the recorder and the frame size needed to read a number
// reach them through these globals. They must be set before the first frame can come.
Seen* g_seen = nullptr;
int g_width = 0;
int g_height = 0;

LRESULT CALLBACK Record(HWND, LPVIDEOHDR header)
{
    g_seen->Add(header, g_width, g_height);
    return TRUE;
}

// Runs each test on a fake clock with its own recorder. Frames are due by that clock, so a test
// decides when the next one comes: it moves the clock, then waits for the capture thread to
// deliver.
class CaptureWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        display::Current().UseFakeClock(1000);
        g_seen = &seen;
    }
    void TearDown() override
    {
        // The window goes first: destroying it stops the capture thread, which would otherwise
        // still use the camera, the sound device, the clock and `g_seen` as they are taken away. A
        // test may have destroyed it already.
        if (IsWindow(window))
            DestroyWindow(window);
        fake_camera::Uninstall();
        lintavo::media::fake_audio::Uninstall();
        display::Current().UseRealClock();
        g_seen = nullptr;
    }
    // A capture window over the fake camera of this configuration, on the
    // fake clock, connected at index 0.
    void Connect(fake_camera::Config config)
    {
        config.clock = Now;
        fake_camera::Install(config);
        // Set before the connection, so that the first frame is read with the right size.
        g_width = config.width;
        g_height = config.height;
        window
            = capCreateCaptureWindowA("camera", WS_POPUP | WS_VISIBLE, 10, 10, config.width, config.height, nullptr, 0);
        ASSERT_TRUE(window);
        ASSERT_TRUE(capDriverConnect(window, 0));
    }
    void Advance(uint64_t ms) { display::Current().AdvanceClock(ms); }

    HWND window = nullptr;
    Seen seen;
};

// Checks that LINTAVO_CAMERA decides whether index 0 connects and which dialogs the capabilities
// announce. One window serves all rows, so each connected row must disconnect before the next.
TEST_F(CaptureWindow, DriversConnectAsTheChoiceSays)
{
    struct Row {
        const char* camera;
        bool connects;
        BOOL source, format;
    };
    // The last two rows leave their dialog fields zero; the loop skips them before those are
    // compared.
    const Row rows[] = {
        { "fake", true, TRUE, TRUE },
        { "fake:160x120@15,nosource", true, FALSE, TRUE },
        { "fake,noformat", true, TRUE, FALSE },
        { "fake:640x480,nosource,noformat", true, FALSE, FALSE },
        { "none", false },
        { "telescope", false },
    };
    HWND w = capCreateCaptureWindowA("", WS_POPUP, 0, 0, 0, 0, nullptr, 6543);
    ASSERT_TRUE(w);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.camera);
        setenv("LINTAVO_CAMERA", row.camera, 1);
        // The other indices must fail whatever the camera, even while index 0 would connect.
        for (int index = 1; index <= 9; ++index)
            EXPECT_FALSE(capDriverConnect(w, index)) << index;
        ASSERT_EQ(capDriverConnect(w, 0), row.connects);
        CAPDRIVERCAPS caps {};
        // The capabilities are answered only while a camera is connected, so this follows the same
        // flag as the connection.
        EXPECT_EQ(capDriverGetCaps(w, &caps, sizeof caps), row.connects);
        if (!row.connects)
            continue;
        EXPECT_EQ(caps.wDeviceIndex, 0u);
        EXPECT_EQ(caps.fHasDlgVideoSource, row.source);
        EXPECT_EQ(caps.fHasDlgVideoFormat, row.format);
        EXPECT_FALSE(caps.fHasOverlay);
        EXPECT_FALSE(caps.fHasDlgVideoDisplay);
        EXPECT_TRUE(caps.fCaptureInitialized);
        EXPECT_TRUE(capDriverDisconnect(w));
        EXPECT_FALSE(capDriverGetCaps(w, &caps, sizeof caps));
    }
    // Leaves the variable at a choice without a camera for the tests that follow in this process.
    setenv("LINTAVO_CAMERA", "none", 1);
    DestroyWindow(w);
    // A capture window that no longer exists answers nothing.
    CAPDRIVERCAPS caps {};
    // The macros send to a window handle that is no longer valid. Such a send returns 0, which
    // reads as FALSE or as a size of 0.
    EXPECT_FALSE(capDriverConnect(w, 0));
    EXPECT_FALSE(capDriverGetCaps(w, &caps, sizeof caps));
    EXPECT_FALSE(capPreview(w, TRUE));
    EXPECT_EQ(capGetVideoFormatSize(w), 0u);
}

TEST_F(CaptureWindow, TheVideoFormatIsReadAndSetToOfferedSizes)
{
    Connect({});
    ASSERT_EQ(capGetVideoFormatSize(window), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER h {};
    ASSERT_EQ(capGetVideoFormat(window, &h, sizeof h), sizeof h);
    EXPECT_EQ(h.biWidth, 320);
    EXPECT_EQ(h.biHeight, 240);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biCompression, DWORD(BI_RGB));
    // Three bytes a pixel and no padding, as 320 * 3 = 960 is already a multiple of 4: 230400
    // bytes in all.
    EXPECT_EQ(h.biSizeImage, 320u * 240 * 3);

    struct Row {
        const char* name;
        LONG width, height;
        WORD bits;
        BOOL accepted;
    };
    const Row rows[] = {
        { "an offered size", 640, 480, 24, TRUE },     { "another", 160, 120, 24, TRUE },
        { "a size not offered", 800, 600, 24, FALSE }, { "16 bits", 320, 240, 16, FALSE },
        { "top-down rows", 320, -240, 24, FALSE },
    };
    // The rows build on each other. The first two move the camera to 640 x 480 and then 160 x 120,
    // and the three refused ones must leave it at 160 x 120.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BITMAPINFOHEADER before {};
        capGetVideoFormat(window, &before, sizeof before);
        // Changes a copy of the current header, as programs do. Its biSizeImage still belongs to
        // the old size, which setting the format does not look at.
        BITMAPINFOHEADER wanted = before;
        wanted.biWidth = row.width;
        wanted.biHeight = row.height;
        wanted.biBitCount = row.bits;
        EXPECT_EQ(capSetVideoFormat(window, &wanted, sizeof wanted), row.accepted);
        BITMAPINFOHEADER after {};
        capGetVideoFormat(window, &after, sizeof after);
        EXPECT_EQ(after.biWidth, row.accepted ? row.width : before.biWidth);
        EXPECT_EQ(after.biHeight, row.accepted ? row.height : before.biHeight);
        // Rows are padded to 4 bytes: 160 * 3 = 480 stays 480, times 120 rows gives 57600.
        EXPECT_EQ(after.biSizeImage, DWORD(((after.biWidth * 3 + 3) & ~3) * after.biHeight));
    }
}

TEST_F(CaptureWindow, PreviewFramesComeEveryTwentyMillisecondsInOrder)
{
    fake_camera::Config config;
    config.width = 160;
    config.height = 120;
    config.fps = 50;
    Connect(config);
    ASSERT_TRUE(capSetCallbackOnFrame(window, Record));
    ASSERT_TRUE(capPreviewRate(window, 20));
    ASSERT_TRUE(capPreview(window, TRUE));
    // The first frame comes without moving the clock, so after k steps of 20 ms there must be k +
    // 1 frames.
    ASSERT_TRUE(seen.WaitFor(1));
    for (size_t k = 1; k <= 10; ++k) {
        // One period at a time, each followed by a wait. Moving the clock on before the capture
        // thread has read a frame could make the camera drop it.
        Advance(20);
        ASSERT_TRUE(seen.WaitFor(k + 1)) << k;
    }
    ASSERT_TRUE(capPreview(window, FALSE));
    std::lock_guard guard(seen.lock);
    // Eleven frames: the one at the start and one for each of the ten steps. Their times count
    // from the start of the preview, 0 to 200 ms, not from the clock's own value.
    ASSERT_EQ(seen.times.size(), 11u);
    for (size_t k = 0; k < 11; ++k) {
        EXPECT_EQ(seen.times[k], DWORD(20 * k)) << k;
        EXPECT_EQ(seen.numbers[k], int64_t(k)) << k;
    }
    // The window shows the last frame: number 10, whose second lowest bar is
    // white and lowest black.
    automation::Pump();
    HDC dc = GetDC(window);
    // 10 is 1010 in binary, so its lowest bit is 0 and the next one 1. The two points are x = 160
    // * 29 / 32 = 145 and 160 * 31 / 32 = 155, ten pixels apart.
    EXPECT_EQ(GetPixel(dc, 160 * 29 / 32, 60), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 160 * 31 / 32, 60), RGB(0, 0, 0));
    ReleaseDC(window, dc);
}

// The setup a webcam recorder asks for: yield, no abort keys, the frame
// period, sound as the master.
void SetUpCapture(HWND window, DWORD periodUs, bool audio)
{
    // Reads the current setup first and changes the fields that matter here, so the others keep
    // the window's defaults.
    CAPTUREPARMS parms {};
    ASSERT_TRUE(capCaptureGetSetup(window, &parms, sizeof parms));
    parms.fYield = TRUE;
    // Zero switches the abort key off. With the mouse buttons off as well, real input on the
    // machine cannot end a test's capture.
    parms.vKeyAbort = 0;
    parms.fAbortLeftMouse = FALSE;
    parms.fAbortRightMouse = FALSE;
    parms.dwRequestMicroSecPerFrame = periodUs;
    parms.fCaptureAudio = audio;
    parms.AVStreamMaster = AVSTREAMMASTER_AUDIO;
    ASSERT_TRUE(capCaptureSetSetup(window, &parms, sizeof parms));
    CAPTUREPARMS back {};
    capCaptureGetSetup(window, &back, sizeof back);
    EXPECT_EQ(back.dwRequestMicroSecPerFrame, periodUs);
    if (audio) {
        WAVEFORMATEX format {};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 1;
        format.nSamplesPerSec = 22050;
        // The derived fields have to match or the window refuses the format: 1 channel * 16 bits /
        // 8 = 2 bytes a block, and 22050 * 2 = 44100 bytes a second.
        format.wBitsPerSample = 16;
        format.nBlockAlign = 2;
        format.nAvgBytesPerSec = 44100;
        ASSERT_TRUE(capSetAudioFormat(window, &format, sizeof format));
    }
}

// Sets the capture up, starts it into `path` with the video-stream
// callback recording, and waits for the first frame.
void StartSequence(HWND window, const std::string& path, DWORD periodUs, bool audio, Seen& seen)
{
    SetUpCapture(window, periodUs, audio);
    ASSERT_TRUE(capFileSetCaptureFile(window, path.c_str()));
    ASSERT_TRUE(capSetCallbackOnVideoStream(window, Record));
    // Returns at once because SetUpCapture asked for yield; the capture goes on while the test
    // moves the clock.
    ASSERT_TRUE(capCaptureSequence(window));
    ASSERT_TRUE(seen.WaitFor(1));
}

// The frame numbers of the video stream, through our reader.
std::vector<int64_t> DecodedNumbers(const std::string& path, int width, int height)
{
    std::vector<int64_t> numbers;
    PAVISTREAM stream = nullptr;
    // A file that cannot be opened gives an empty list, which the error test counts as 0 frames.
    if (AVIStreamOpenFromFileA(&stream, path.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr) != AVIERR_OK)
        return numbers;
    PGETFRAME frames = AVIStreamGetFrameOpen(stream, nullptr);
    for (LONG n = 0; frames && n < AVIStreamLength(stream); ++n) {
        // The reader hands out a packed bitmap: a 40-byte header, then the pixels. A frame that
        // cannot be decoded is entered as -2, so the list keeps its length and the failure shows
        // in the comparison.
        auto* dib = static_cast<uint8_t*>(AVIStreamGetFrame(frames, n));
        numbers.push_back(dib ? fake_camera::ReadNumber(dib + 40, width, height) : -2);
    }
    if (frames)
        AVIStreamGetFrameClose(frames);
    AVIStreamRelease(stream);
    return numbers;
}

// The stream's length is in samples, and dwScale / dwRate is the seconds each one lasts. Without a
// sound stream the answer is -1, which the test without a sound input expects.
double AudioSeconds(const std::string& path)
{
    PAVISTREAM stream = nullptr;
    if (AVIStreamOpenFromFileA(&stream, path.c_str(), streamtypeAUDIO, 0, OF_READ, nullptr) != AVIERR_OK)
        return -1;
    AVISTREAMINFOA info {};
    AVIStreamInfoA(stream, &info, sizeof info);
    double seconds = double(AVIStreamLength(stream)) * info.dwScale / info.dwRate;
    AVIStreamRelease(stream);
    return seconds;
}

TEST_F(CaptureWindow, ASequenceWithSoundAsMasterKeepsPictureAndSoundTogether)
{
    ScratchFolder folder("capture-sequence");
    lintavo::media::fake_audio::Config sound;
    // The sound must run on the same fake clock as the camera, or the two lengths compared at the
    // end would have nothing in common.
    sound.clock = Now;
    lintavo::media::fake_audio::Install(sound);
    fake_camera::Config config;
    config.width = 160;
    config.height = 120;
    config.fps = 15;
    Connect(config);
    std::string path = folder / "_camclip_1.avi";
    // The integer division gives a period of 66666 microseconds, the value used for the due times
    // below.
    StartSequence(window, path, 1000000 / 15, true, seen);
    // Frame k is due at ceil(k * 66.666) ms; frames 20 and 33 come too late
    // to be read (the clock jumps past them), so the camera drops them.
    uint64_t at = 0;
    // Counts the frames that arrived, not their numbers: past the skipped ones the two drift
    // apart, and it ends at 43 while k reaches 44.
    size_t expected = 1;
    for (uint64_t k = 1; k <= 44; ++k) {
        if (k == 20 || k == 33)
            continue;
        // Rounds up to whole milliseconds: frame 1 is due at 67, frame 2 at 134, frame 3 at 200.
        // After a skipped frame the step doubles, from 1267 for frame 19 to 1400 for frame 21.
        uint64_t due = (k * 66666 + 999) / 1000;
        Advance(due - at);
        at = due;
        ASSERT_TRUE(seen.WaitFor(++expected)) << k;
    }
    // Frame 44 came at 2934 ms and frame 45 would be due at 3000. Going on to 2990 lets the sound
    // run nearly to the end of the last picture without starting another.
    Advance(2990 - at);
    ASSERT_TRUE(capCaptureStop(window));
    // The first stop has ended the capture, so there is nothing left to stop.
    EXPECT_FALSE(capCaptureStop(window));

    std::vector<int64_t> want;
    for (int64_t k = 0; k <= 44; ++k)
        want.push_back(k == 20 || k == 33 ? k - 1 : k); // the frame before fills a dropped one's place
    EXPECT_EQ(DecodedNumbers(path, 160, 120), want);
    double video = double(want.size()) / 15;
    double audio = AudioSeconds(path);
    // The 45 pictures last 3 seconds; the sound may differ from that by one frame's time.
    EXPECT_NEAR(audio, video, 1.0 / 15) << audio;
    std::string probed = Probe(path, "stream=codec_type,codec_name,r_frame_rate,nb_read_frames");
    // The count of 45 includes the two places filled for dropped frames, so the file keeps its
    // steady 15 frames a second.
    EXPECT_EQ(probed.substr(0, probed.find('\n') + 1), "rawvideo,video,15/1,45\n");
    // Compares just the 16 characters of codec and type; the number of sound frames after them is
    // left open.
    EXPECT_EQ(probed.substr(probed.find('\n') + 1, 16), "pcm_s16le,audio,") << probed;
}

TEST_F(CaptureWindow, AStopHalfwayLeavesAValidFileOfTheCamerasMjpegFrames)
{
    ScratchFolder folder("capture-stop");
    fake_camera::Config config;
    config.width = 320;
    config.height = 240;
    config.fps = 15;
    config.mjpeg = true;
    Connect(config);
    std::string path = folder / "half.avi";
    StartSequence(window, path, 1000000 / 15, false, seen);
    uint64_t at = 0;
    // Frames 1 to 22 follow the one at the start, which makes 23 in all.
    for (uint64_t k = 1; k < 23; ++k) {
        uint64_t due = (k * 66666 + 999) / 1000;
        Advance(due - at);
        at = due;
        ASSERT_TRUE(seen.WaitFor(k + 1)) << k;
    }
    ASSERT_TRUE(capCaptureStop(window));
    {
        std::lock_guard guard(seen.lock);
        // The callback is given decoded 24-bit pictures even though the camera delivers MJPEG, so
        // the numbers can be read from them directly.
        for (size_t k = 0; k < seen.numbers.size(); ++k)
            EXPECT_EQ(seen.numbers[k], int64_t(k));
    }
    std::vector<int64_t> want;
    for (int64_t k = 0; k < 23; ++k)
        want.push_back(k);
    EXPECT_EQ(DecodedNumbers(path, 320, 240), want);
    // The codec shows that the camera's compressed frames went into the file as MJPEG rather than
    // as raw pictures.
    EXPECT_EQ(Probe(path, "stream=codec_type,codec_name,r_frame_rate,nb_read_frames"), "mjpeg,video,15/1,23\n");
}

TEST_F(CaptureWindow, DestroyingTheWindowEndsTheCaptureAndKeepsTheFile)
{
    ScratchFolder folder("capture-destroy");
    Connect({});
    std::string path = folder / "destroyed.avi";
    StartSequence(window, path, 1000000 / 30, false, seen);
    // At 30 frames a second the second frame is due after 33.333 ms, so 34 is the first whole
    // millisecond that brings it.
    Advance(34);
    ASSERT_TRUE(seen.WaitFor(2));
    // Destroying the window in mid-capture must stop the capture and finish the file before the
    // call returns, since the file is read just below.
    DestroyWindow(window);
    EXPECT_FALSE(capCaptureStop(window));
    EXPECT_EQ(DecodedNumbers(path, 320, 240), (std::vector<int64_t> { 0, 1 }));
}

TEST_F(CaptureWindow, WithoutYieldTheSequenceReturnsWhenTheAbortKeyIsPressed)
{
    ScratchFolder folder("capture-abort");
    Connect({});
    CAPTUREPARMS parms {};
    ASSERT_TRUE(capCaptureGetSetup(window, &parms, sizeof parms));
    EXPECT_EQ(parms.vKeyAbort, UINT(VK_ESCAPE)); // the default
    // Without yield the sequence call blocks this thread until the capture ends, so another thread
    // has to move the clock and press the key.
    parms.fYield = FALSE;
    parms.fCaptureAudio = FALSE;
    parms.fAbortLeftMouse = FALSE;
    parms.fAbortRightMouse = FALSE;
    parms.dwRequestMicroSecPerFrame = 1000000 / 30;
    ASSERT_TRUE(capCaptureSetSetup(window, &parms, sizeof parms));
    std::string path = folder / "aborted.avi";
    ASSERT_TRUE(capFileSetCaptureFile(window, path.c_str()));
    ASSERT_TRUE(capSetCallbackOnVideoStream(window, Record));
    // Another thread plays the user: three frames, then Escape held while
    // the fourth comes.
    std::thread user([this] {
        for (size_t k = 1; k <= 3; ++k) {
            if (!seen.WaitFor(k))
                return;
            // The key goes down before the clock moves, so it is already held when the fourth
            // frame comes. That frame is kept and the stop follows it. The clock is not moved
            // again, so no fifth frame can slip in.
            if (k == 3)
                display::Current().InjectKey(VK_ESCAPE, true);
            Advance(34);
        }
    });
    EXPECT_TRUE(capCaptureSequence(window));
    user.join();
    display::Current().InjectKey(VK_ESCAPE, false);
    // Handles the messages still in the queue before the next check, which must find the capture
    // already over.
    automation::Pump();
    EXPECT_FALSE(capCaptureStop(window));
    EXPECT_EQ(DecodedNumbers(path, 320, 240), (std::vector<int64_t> { 0, 1, 2, 3 }));
}

// The window that the callback below sends its stop to.
HWND g_stopAt2 = nullptr;

LRESULT CALLBACK StopAtTheThirdFrame(HWND window, LPVIDEOHDR header)
{
    Record(window, header);
    // Each call records one frame first, so the count is 3 just once and a single stop is sent.
    if (g_seen->Count() == 3) {
        // Sent from the capture thread to the window's thread, which must answer before it waits
        // for the capture thread. If it waited first, each would wait for the other and the test
        // would hang.
        EXPECT_TRUE(capCaptureStop(g_stopAt2));
    }
    return TRUE;
}

TEST_F(CaptureWindow, ACallbackMayStopTheCapture)
{
    ScratchFolder folder("capture-callback-stop");
    Connect({});
    SetUpCapture(window, 1000000 / 30, false);
    CAPTUREPARMS parms {};
    capCaptureGetSetup(window, &parms, sizeof parms);
    // SetUpCapture asked for yield; this takes it back, so the stop has to be carried out by the
    // message loop inside the sequence call.
    parms.fYield = FALSE;
    ASSERT_TRUE(capCaptureSetSetup(window, &parms, sizeof parms));
    std::string path = folder / "stopped.avi";
    ASSERT_TRUE(capFileSetCaptureFile(window, path.c_str()));
    g_stopAt2 = window;
    ASSERT_TRUE(capSetCallbackOnVideoStream(window, StopAtTheThirdFrame));
    std::thread clock([this] {
        // Two steps of the clock bring the second and third frames, and the third one's callback
        // stops the capture.
        for (size_t k = 1; k <= 2; ++k) {
            if (!seen.WaitFor(k))
                return;
            Advance(34);
        }
    });
    EXPECT_TRUE(capCaptureSequence(window));
    clock.join();
    EXPECT_FALSE(capCaptureStop(window));
    EXPECT_EQ(DecodedNumbers(path, 320, 240), (std::vector<int64_t> { 0, 1, 2 }));
}

// What the error callback heard.
std::vector<std::pair<int, std::string>> g_errors;
// Signalled after the error has been stored, so a test that waited for it may read `g_errors`
// without a lock.
HANDLE g_errorHeard = nullptr;

LRESULT CALLBACK RecordError(HWND, int id, LPCSTR text)
{
    g_errors.push_back({ id, text ? text : "" });
    SetEvent(g_errorHeard);
    return TRUE;
}

// Covers errors of three kinds: the camera vanishing during a capture, a full disk and a file that
// cannot be created. Each must reach the callback once with its own number, and the window must
// accept a stop afterwards.
TEST_F(CaptureWindow, CaptureErrorsReachTheErrorCallback)
{
    struct Row {
        const char* name;
        uint64_t vanishAfter;
        const char* file; // in the scratch folder unless it starts with "/"
        int error;
        size_t frames; // in the file afterwards
    };
    const Row rows[] = {
        { "the camera goes away after 3 frames", 3, "error.avi", IDS_CAP_DEVICE_ERROR, 3 },
        { "the disk is full", 0, "/dev/full", IDS_CAP_WRITEERROR, 0 },
        { "the file cannot be made", 0, "missing/error.avi", IDS_CAP_CANTOPEN, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchFolder folder("capture-error");
        g_errors.clear();
        // Manual reset: the loop below looks at the event repeatedly and the assertion waits on it
        // again, so a successful wait must not clear it.
        g_errorHeard = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        fake_camera::Config config;
        config.vanishAfterFrames = row.vanishAfter;
        Connect(config);
        ASSERT_TRUE(capSetCallbackOnError(window, RecordError));
        std::string path = row.file[0] == '/' ? row.file : folder / row.file;
        SetUpCapture(window, 1000000 / 30, false);
        ASSERT_TRUE(capFileSetCaptureFile(window, path.c_str()));
        BOOL started = capCaptureSequence(window);
        // Moves the clock one frame at a time until the error is heard, at most nine times. When
        // the capture did not start, the error was reported during the call and no step is needed.
        for (int k = 1; started && k < 10 && WaitForSingleObject(g_errorHeard, 0) != WAIT_OBJECT_0; ++k) {
            Advance(34);
            WaitForSingleObject(g_errorHeard, 200);
        }
        ASSERT_EQ(WaitForSingleObject(g_errorHeard, 20000), WAIT_OBJECT_0);
        CloseHandle(g_errorHeard);
        ASSERT_EQ(g_errors.size(), 1u);
        EXPECT_EQ(g_errors[0].first, row.error) << g_errors[0].second;
        EXPECT_FALSE(g_errors[0].second.empty());
        // The capture is over; a stop tidies it away and a new one may start.
        EXPECT_EQ(capCaptureStop(window), started);
        EXPECT_FALSE(capCaptureStop(window));
        // The device file cannot be read back as a video. The file in the missing folder was never
        // made and gives 0 frames.
        if (row.file[0] != '/') {
            EXPECT_EQ(DecodedNumbers(path, 320, 240).size(), row.frames);
        }
        // The window must let go of the camera before it is uninstalled, as the next row installs
        // another.
        DestroyWindow(window);
        fake_camera::Uninstall();
    }
}

TEST_F(CaptureWindow, WithoutASoundInputThePictureIsCapturedAlone)
{
    ScratchFolder folder("capture-no-sound");
    lintavo::media::fake_audio::Config sound;
    sound.clock = Now;
    sound.caps = lintavo::media::fake_audio::Caps::NoDevice;
    lintavo::media::fake_audio::Install(sound);
    g_errors.clear();
    g_errorHeard = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    Connect({});
    ASSERT_TRUE(capSetCallbackOnError(window, RecordError));
    std::string path = folder / "silent.avi";
    StartSequence(window, path, 1000000 / 30, true, seen);
    // A wait of 0 checks that the missing sound was already reported by the time the first frame
    // had come, without the clock having moved.
    ASSERT_EQ(WaitForSingleObject(g_errorHeard, 0), WAIT_OBJECT_0);
    CloseHandle(g_errorHeard);
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_EQ(g_errors[0].first, IDS_CAP_AUDIO_ERROR) << g_errors[0].second;
    Advance(34);
    // The missing sound device does not end the capture: a further frame still comes and a stop
    // still finds it running.
    ASSERT_TRUE(seen.WaitFor(2));
    ASSERT_TRUE(capCaptureStop(window));
    EXPECT_EQ(DecodedNumbers(path, 320, 240), (std::vector<int64_t> { 0, 1 }));
    EXPECT_EQ(AudioSeconds(path), -1); // no sound stream
}

// ---------------------------------------------------------------- threads

// A window of the test's thread that callbacks send to.
constexpr UINT kAsk = WM_APP + 1;
// The window on the test's thread, the event that says a callback is about to send to it, and the
// answers that came back. The answers are written on the capture thread, so the tests read them
// after the preview or capture was stopped.
HWND g_main = nullptr;
HANDLE g_sending = nullptr;
std::vector<LRESULT> g_answers;

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == kAsk)
        return LRESULT(wparam * 2);
    return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT CALLBACK SendToMain(HWND, LPVIDEOHDR header)
{
    SetEvent(g_sending);
    // One is added because the first frame's time is 0: its proper answer is then 2 and cannot be
    // mistaken for the 0 of a send that failed.
    LRESULT answer = SendMessageA(g_main, kAsk, header->dwTimeCaptured + 1, 0);
    g_answers.push_back(answer);
    // Recorded after the answer came back, so waiting for n frames also proves that n sends were
    // answered.
    g_seen->Add(header, g_width, g_height);
    return TRUE;
}

class CaptureThreads : public CaptureWindow {
protected:
    void SetUp() override
    {
        CaptureWindow::SetUp();
        WNDCLASSA wc {};
        wc.lpfnWndProc = MainProc;
        wc.lpszClassName = "CaptureTestMain";
        RegisterClassA(&wc);
        g_main = CreateWindowExA(0, "CaptureTestMain", "main", WS_POPUP | WS_VISIBLE, 400, 10, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
        // Resets itself, so each wait on it matches a new send.
        g_sending = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        g_answers.clear();
    }
    void TearDown() override
    {
        // The base class destroys the capture window first. After that no callback can send to
        // `g_main` or signal the event.
        CaptureWindow::TearDown();
        DestroyWindow(g_main);
        CloseHandle(g_sending);
    }
};

TEST_F(CaptureThreads, ACallbackSendsToTheMainThreadWhileItShowsAModalDialog)
{
    fake_camera::Config config;
    config.fps = 50;
    Connect(config);
    ASSERT_TRUE(capSetCallbackOnFrame(window, SendToMain));
    ASSERT_TRUE(capPreviewRate(window, 20));
    // The source dialog is the modal loop; another thread moves the clock
    // and, once the callbacks' sends were answered, cancels the dialog.
    std::thread helper;
    // The callback runs once the dialog is up and only starts the thread. Waiting here instead
    // would keep the dialog's own loop, which has to answer the sends, from running.
    automation::AnswerNextModal([&](HWND dialog) {
        helper = std::thread([this, dialog] {
            // Five steps of 20 ms after the frame at the start make six frames.
            for (size_t k = 1; k <= 5; ++k) {
                Advance(20);
                if (!seen.WaitFor(k + 1))
                    break;
            }
            // Posted, so the helper does not wait for the dialog's thread.
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    });
    ASSERT_TRUE(capPreview(window, TRUE));
    EXPECT_TRUE(capDlgVideoSource(window));
    helper.join();
    // Stopping the preview ends the writes to `g_answers`, which is read next.
    ASSERT_TRUE(capPreview(window, FALSE));
    ASSERT_GE(g_answers.size(), 6u);
    // Frame k carries the time 20 * k, so the answers are (0 + 1) * 2 = 2, then 42, 82 and so on
    // up to 202.
    for (size_t k = 0; k < 6; ++k)
        EXPECT_EQ(g_answers[k], LRESULT((20 * k + 1) * 2)) << k;
}

TEST_F(CaptureThreads, StoppingACaptureWhileACallbackWaitsOnTheMainThreadEndsIt)
{
    ScratchFolder folder("capture-wait");
    Connect({});
    SetUpCapture(window, 1000000 / 30, false);
    std::string path = folder / "waiting.avi";
    ASSERT_TRUE(capFileSetCaptureFile(window, path.c_str()));
    ASSERT_TRUE(capSetCallbackOnVideoStream(window, SendToMain));
    ASSERT_TRUE(capCaptureSequence(window));
    // The first frame's callback sends to this thread, which does not look
    // at its messages before it stops the capture: the callback waits.
    ASSERT_EQ(WaitForSingleObject(g_sending, 20000), WAIT_OBJECT_0);
    // The stop waits for the capture thread, whose callback waits for this one. It ends because
    // the wait carries out sent messages: MainProc answers, the callback returns and the capture
    // can finish.
    EXPECT_TRUE(capCaptureStop(window));
    ASSERT_EQ(g_answers.size(), 1u);
    // The first frame's time is 0, so the answer is (0 + 1) * 2. The clock never moved, hence the
    // single frame in the file.
    EXPECT_EQ(g_answers[0], 2);
    EXPECT_EQ(DecodedNumbers(path, 320, 240), (std::vector<int64_t> { 0 }));
}

// ---------------------------------------------------------------- dialogs

// Clicks the item of this text in a list box.
void ClickListItem(HWND list, const char* text)
{
    // Searches the whole list for an item with exactly this text; a missing one gives a negative
    // index.
    LRESULT index = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text));
    ASSERT_GE(index, 0) << text;
    RECT r {};
    SendMessageA(list, LB_GETITEMRECT, WPARAM(index), LPARAM(&r));
    // Aims a little inside the item's left edge and at half its height, as a user's click would,
    // so the list box handles real mouse input.
    automation::Click(automation::ClientPoint(list, r.left + 4, (r.top + r.bottom) / 2));
}

TEST_F(CaptureWindow, TheFormatDialogSetsTheSizeChosen)
{
    Connect({});
    automation::AnswerNextModal([](HWND dialog) {
        HWND sizes = automation::FindControl(dialog, capture::kSizeList);
        ASSERT_TRUE(sizes);
        EXPECT_EQ(SendMessageA(sizes, LB_GETCOUNT, 0, 0), 3);
        // The item names the layout as well as the size, so the text must match both.
        ClickListItem(sizes, "640 x 480 (YUYV)");
        automation::ClickWindow(automation::FindControl(dialog, IDOK));
    });
    ASSERT_TRUE(capDlgVideoFormat(window));
    BITMAPINFOHEADER h {};
    capGetVideoFormat(window, &h, sizeof h);
    EXPECT_EQ(h.biWidth, 640);
    EXPECT_EQ(h.biHeight, 480);

    // Cancel keeps the size.
    automation::AnswerNextModal([](HWND dialog) {
        ClickListItem(automation::FindControl(dialog, capture::kSizeList), "160 x 120 (YUYV)");
        automation::ClickWindow(automation::FindControl(dialog, IDCANCEL));
    });
    ASSERT_TRUE(capDlgVideoFormat(window));
    // The click in the list before Cancel must have had no effect on the camera; a size is set
    // when OK is pressed.
    capGetVideoFormat(window, &h, sizeof h);
    EXPECT_EQ(h.biWidth, 640);
}

TEST_F(CaptureWindow, TheSourceDialogAppliesAControlAsItMovesAndCancelPutsItBack)
{
    Connect({});
    // The first control is Brightness, at 0; the Right key moves its
    // slider a step at a time, applied at once (the value shown is the
    // camera's).
    automation::AnswerNextModal([](HWND dialog) {
        HWND slider = automation::FindControl(dialog, capture::kSliderBase);
        ASSERT_TRUE(slider);
        EXPECT_EQ(automation::TextOf(automation::FindControl(dialog, capture::kValueBase)), "0");
        SetFocus(slider);
        // Three presses take the value from 0 to 3, one step each.
        for (int i = 0; i < 3; ++i)
            automation::PressKey(VK_RIGHT);
        automation::Pump();
        EXPECT_EQ(automation::TextOf(automation::FindControl(dialog, capture::kValueBase)), "3");
        automation::ClickWindow(automation::FindControl(dialog, IDCANCEL));
    });
    ASSERT_TRUE(capDlgVideoSource(window));
    std::string shown;
    automation::AnswerNextModal([&](HWND dialog) {
        shown = automation::TextOf(automation::FindControl(dialog, capture::kValueBase));
        automation::ClickWindow(automation::FindControl(dialog, IDCANCEL));
    });
    // Opens the dialog a second time just to read the value: 0 shows that Cancel put the camera's
    // control back, not merely the slider.
    ASSERT_TRUE(capDlgVideoSource(window));
    EXPECT_EQ(shown, "0");
}

TEST_F(CaptureWindow, DialogsTheCameraLacksAreNotShown)
{
    fake_camera::Config config;
    // Without controls the source dialog would be empty, and without a choice of sizes the format
    // dialog would have nothing to offer. Both must answer FALSE at once; no modal answer is
    // prepared, so a dialog that did open would stay there.
    config.controls = false;
    config.sizes = false;
    Connect(config);
    EXPECT_FALSE(capDlgVideoSource(window));
    EXPECT_FALSE(capDlgVideoFormat(window));
}

} // namespace

namespace {

// The camera of the machine at index 0, as LINTAVO_CAMERA chooses. The test
// environment says "none", so that no driver connects; on a machine with a
// camera, run this test by hand with the camera chosen:
//   LINTAVO_CAMERA=v4l2 LINTAVO_DISPLAY=headless LINTAVO_AUDIO=null
//     build/<build>/bin/user_capture_tests --gtest_filter='RealCamera.*'
// It then previews the camera on the real clock and captures two seconds.
TEST(RealCamera, IndexZeroAsLintavoCameraChooses)
{
    const char* chosen = std::getenv("LINTAVO_CAMERA");
    bool real = chosen && std::string(chosen) == "v4l2";
    HWND window = capCreateCaptureWindowA("camera", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, 0);
    ASSERT_TRUE(window);
    // Without a real camera chosen, the test still checks something: that connecting at index 0
    // fails.
    if (!real) {
        EXPECT_FALSE(capDriverConnect(window, 0)) << (chosen ? chosen : "(unset)");
        DestroyWindow(window);
        return;
    }
    ASSERT_TRUE(capDriverConnect(window, 0));
    CAPDRIVERCAPS caps {};
    ASSERT_TRUE(capDriverGetCaps(window, &caps, sizeof caps));
    BITMAPINFOHEADER h {};
    ASSERT_EQ(capGetVideoFormat(window, &h, sizeof h), sizeof h);
    EXPECT_EQ(h.biBitCount, 24);
    Seen seen;
    g_seen = &seen;
    // The size comes from the camera, as its default mode is not known beforehand. The numbers
    // read from real pictures mean nothing; the test goes by how many frames arrive.
    g_width = h.biWidth;
    g_height = h.biHeight;
    ASSERT_TRUE(capSetCallbackOnFrame(window, Record));
    ASSERT_TRUE(capPreviewRate(window, 20));
    ASSERT_TRUE(capPreview(window, TRUE));
    EXPECT_TRUE(seen.WaitFor(5));
    ASSERT_TRUE(capPreview(window, FALSE));

    ScratchFolder folder("real-camera");
    std::string path = folder / "camera.avi";
    SetUpCapture(window, 1000000 / 15, false);
    ASSERT_TRUE(capFileSetCaptureFile(window, path.c_str()));
    ASSERT_TRUE(capCaptureSequence(window));
    // Real time has to pass here, since no fake clock drives this camera.
    Sleep(2000);
    ASSERT_TRUE(capCaptureStop(window));
    std::string probed = Probe(path, "stream=codec_type,r_frame_rate,nb_read_frames");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    // The number of frames is left open, as a real camera may be slower.
    EXPECT_EQ(probed.rfind("video,15/1,", 0), 0u) << probed;
    // The prefix "video,15/1," is 11 characters long, so the frame count begins at that offset.
    EXPECT_GT(std::atoi(probed.c_str() + 11), 0) << probed;
    // Ends the session before `g_seen` is cleared and the local recorder goes out of scope.
    DestroyWindow(window);
    g_seen = nullptr;
}

} // namespace
