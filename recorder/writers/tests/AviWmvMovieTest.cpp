// The AVI and WMV movie writer on the small fixture project, read back with
// ffprobe and decoded with ffmpeg: codecs, sizes and frame counts, each
// frame's composition (patches, cursor, click star, callout), the sound with
// its clicks, the output sizes, cancelling, progress, write failures, and
// the Windows Media set-up with its markers.
#include "recorder/writers/AviWmvMovieWriter.h"
#include "recorder/writers/MovieWriters.h"
#include "recorder/writers/WmProfiles.h"
#include "recorder/writers/tests/MovieFixture.h"
#include "testing/Bytes.h"

#include <win32/file_fault.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

using namespace movietest;
using namespace avi_wmv_messages;

namespace {

// ffprobe's flat output as key=value pairs ("streams.stream.0.codec_name").
std::map<std::string, std::string> Probe(const std::string& path)
{
    // Starting at -1 makes the status check below fail unless the run sets an exit status of 0.
    int status = -1;
    // -count_frames makes ffprobe decode the streams, so nb_read_frames counts frames that could
    // be read, not a number copied from the file's header. The flat format gives one key=value
    // pair a line, which the loop below relies on.
    const std::string out = testkit::RunAndCapture(
        { "/usr/bin/ffprobe", "-v", "error", "-count_frames", "-show_entries",
          "format=format_name:stream=codec_type,codec_name,codec_tag_string,width,height,nb_read_frames,sample_rate,"
          "channels,sample_fmt,bits_per_sample,duration",
          "-of", "flat", path },
        status);
    EXPECT_EQ(status, 0) << path;
    std::map<std::string, std::string> values;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        // ffprobe quotes strings but not numbers: codec_name="mjpeg" is stored as mjpeg, while
        // width=320 is stored as it stands. Callers can so compare both kinds with plain text.
        std::string value = line.substr(eq + 1);
        if (value.size() >= 2 && value.front() == '"')
            value = value.substr(1, value.size() - 2);
        values[line.substr(0, eq)] = value;
    }
    return values;
}

// The index of the first stream of the type in the probe, or -1.
int StreamOf(const std::map<std::string, std::string>& probe, const std::string& type)
{
    // Looks at stream indexes 0 to 3. An index missing from the probe does not end the search, and
    // the lowest matching index wins.
    for (int i = 0; i < 4; ++i) {
        auto it = probe.find("streams.stream." + std::to_string(i) + ".codec_type");
        if (it != probe.end() && it->second == type)
            return i;
    }
    return -1;
}

// A missing field gives an empty string, so the comparison in the test fails instead of throwing.
// The same holds for stream -1 from StreamOf: no key is built with that index, and the result is
// empty.
std::string Field(const std::map<std::string, std::string>& probe, int stream, const std::string& name)
{
    auto it = probe.find("streams.stream." + std::to_string(stream) + "." + name);
    return it == probe.end() ? std::string() : it->second;
}

// Runs ffmpeg with the given arguments after the common ones and returns what it writes to
// standard output. The arguments must start with "-i" and the path, since args[1] names the file
// when the run fails. -nostdin keeps ffmpeg from reading the test's own input.
std::string Decode(const std::vector<std::string>& args)
{
    std::vector<std::string> full { "/usr/bin/ffmpeg", "-v", "error", "-nostdin" };
    full.insert(full.end(), args.begin(), args.end());
    int status = -1;
    std::string out = testkit::RunAndCapture(full, status);
    EXPECT_EQ(status, 0) << args[1];
    return out;
}

// Every frame as top-down blue, green, red bytes.
std::string DecodeFrames(const std::string& path)
{
    // Raw bgr24 output has no headers, no gaps between frames and no row padding, so frame k
    // starts at k * width * height * 3. At 320x240 a frame takes 230400 bytes.
    return Decode({ "-i", path, "-map", "0:v:0", "-f", "rawvideo", "-pix_fmt", "bgr24", "-" });
}

// The sample format must match the recording's: asking for s16le from an 8-bit track would convert
// the samples and spoil a byte comparison with the expected sound.
std::string DecodeSound(const std::string& path, bool eightBit)
{
    return Decode({ "-i", path, "-map", "0:a:0", "-f", eightBit ? "u8" : "s16le", "-ac", "1", "-" });
}

// The largest difference in a single channel, not a sum: (10, 20, 30) against (12, 15, 30) gives
// 5.
int Distance(COLORREF a, COLORREF b)
{
    return std::max({ std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                      std::abs(GetBValue(a) - GetBValue(b)) });
}

// A decoded frame of the output size.
struct Picture {
    // Points into the decoded string of the caller, which has to outlive the Picture.
    const BYTE* bytes;
    int width, height;
    COLORREF at(int x, int y) const
    {
        // Rows follow each other unpadded, top row first, as DecodeFrames delivers them. The bytes
        // come as blue, green, red, hence the reversed order in RGB. The cast to size_t comes
        // before the multiplication so that the offset is not computed in int.
        const BYTE* p = bytes + (size_t(y) * width + x) * 3;
        return RGB(p[2], p[1], p[0]);
    }
};

// Compares the decoded frame with what frame k must show. Points are taken
// in source pixels and mapped to the output; tolerance is per channel.
void CheckFrame(const Picture& picture, const ExpectedFrame& e, int tolerance, bool checkStar)
{
    const MoviePlan& plan = e.plan;
    // Maps the centre of a source pixel, not its corner, to the output. From 320 to 99 pixels
    // wide, x = 319 gives 319.5 * 99 / 320 = 98.8, so column 98, the last one. The min calls keep
    // the result inside the picture.
    auto out = [&](LONG x, LONG y) {
        const int ox = int((x + 0.5) * picture.width / plan.width), oy = int((y + 0.5) * picture.height / plan.height);
        return picture.at(std::min(ox, picture.width - 1), std::min(oy, picture.height - 1));
    };
    RECT icon = e.IconRect();
    const POINT star = e.StarCentre();
    // The area the cursor and the click star may cover. It starts at the icon's or the star's
    // upper left, whichever reaches further, and ends 4 pixels past the icon. Patches with their
    // centre in it are skipped below, as another colour may lie on top of them.
    RECT busy { std::min(icon.left, star.x - 6), std::min(icon.top, star.y - 6), icon.right + 4, icon.bottom + 4 };
    for (int row = 0; row < kPatchRows; ++row)
        for (int column = 0; column < kPatchColumns; ++column) {
            // A patch is judged by its centre alone, the point furthest from edges that scaling
            // and lossy codecs blur.
            const RECT r = PatchRect(plan, column, row);
            const LONG x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            if (e.NearCallout(x, y) || (x >= busy.left && x < busy.right && y >= busy.top && y < busy.bottom))
                continue;
            EXPECT_LE(Distance(out(x, y), e.Patch(x, y)), tolerance) << "patch " << column << "," << row;
        }
    const LONG iconX = (icon.left + icon.right) / 2, iconY = (icon.top + icon.bottom) / 2;
    // The cursor gets twice the tolerance, counted from at least 3: 6 for an uncompressed movie,
    // 28 for one with a tolerance of 14.
    EXPECT_LE(Distance(out(iconX, iconY), CursorColour(e.frame)), std::max(tolerance, 3) * 2) << "cursor";
    const RECT c = CalloutRect(plan);
    const LONG cx = (c.left + c.right) / 2, cy = (c.top + c.bottom) / 2;
    // Tested in both states: the callout's colour while it is up, the patch beneath it in the
    // other frames. A callout shown too long or too early fails as well as a missing one.
    EXPECT_LE(Distance(out(cx, cy), e.InCallout(cx, cy) ? kCalloutColour : e.Patch(cx, cy)), tolerance) << "callout";
    if (checkStar) {
        // CLR_INVALID stands for a frame without a star; the bar's points must then show the patch
        // behind them.
        const COLORREF ink = e.StarColour();
        // The star's horizontal bar left of the pointer, three pixels.
        for (LONG x = star.x - 3; x <= star.x - 1; ++x) {
            const COLORREF seen = out(x, star.y);
            if (ink == CLR_INVALID)
                EXPECT_LE(Distance(seen, e.Patch(x, star.y)), tolerance) << "no star at " << x;
            else if (tolerance == 0)
                EXPECT_EQ(seen, ink) << "star at " << x;
            else // a 1-pixel line loses its colour to chroma subsampling, not its mark
                EXPECT_GT(Distance(seen, e.Patch(x, star.y)), tolerance) << "star at " << x;
        }
    }
}

// The message boxes a call showed.
struct Boxes {
    // Declared before the responder so that it is destroyed after it: the callback writes into
    // this vector.
    std::vector<std::string> texts;
    // The callback captures this, so a Boxes object has to stay where it was made and must not be
    // copied or moved. Caption and icon are checked here for each box, which leaves the tests to
    // compare the texts. The answer is IDOK, so no box waits for a user.
    ScopedMessageBoxResponder responder { [this](HWND, LPCSTR text, LPCSTR caption, UINT type) {
        EXPECT_STREQ(caption, "Error");
        EXPECT_EQ(type & MB_ICONMASK, UINT(MB_ICONERROR));
        texts.push_back(text);
        return IDOK;
    } };
};

// The settings a user would pick in the compressor dialog, with a key frame every 10 frames and
// quality 9000 on a scale to 10000. All four characters of the code are read, so "DIB " needs its
// trailing space.
COMPVARS Compressor(const char* fourcc)
{
    COMPVARS c {};
    c.cbSize = sizeof c;
    c.fccType = streamtypeVIDEO;
    c.fccHandler = mmioFOURCC(fourcc[0], fourcc[1], fourcc[2], fourcc[3]);
    c.lKey = 10;
    c.lQ = 9000;
    c.lDataRate = 4000;
    return c;
}

// The byte rate is left 0 in the list and filled in afterwards, because it depends on the block
// size: 16-bit mono at 22050 Hz has blocks of 2 bytes and 44100 bytes a second.
WAVEFORMATEX Pcm(const MoviePlan& plan)
{
    WAVEFORMATEX f {
        WAVE_FORMAT_PCM, plan.channels, plan.soundRate, 0, WORD(plan.channels * plan.soundBits / 8), plan.soundBits, 0
    };
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    return f;
}

// What a test may vary in an export. The defaults give an uncompressed AVI at 320x240; movieType 3
// selects AVI and 0 Windows Media. The Windows Media tests must also replace audioSetting, which
// starts as -1.
struct Export {
    int width = 320, height = 240;
    const char* fourcc = "DIB ";
    int movieType = 3;
    GUID codec = WMMEDIASUBTYPE_WMV3;
    int audioSetting = -1;
    int embedMarkers = 0;
    HWND progress = nullptr;
    volatile LONG* cancel = nullptr;
};

// Calls the writer with the fixture's streams and click sound, and hands back its result: 1 for a
// movie written, 0 for a failure. Without a cancel flag in the export it passes a local one that
// stays 0 for the whole call.
int Write(MovieProject& project, const std::string& path, const Export& e)
{
    const COMPVARS compressor = Compressor(e.fourcc);
    const WAVEFORMATEX pcm = Pcm(project.plan());
    volatile LONG noCancel = 0;
    return WriteAviWmvMovie(path.c_str(), &compressor, &pcm, e.audioSetting, e.codec, 30, 80, 2000, e.width, e.height,
                            1, project.click().data(), DWORD(project.click().size()), 1, 1, e.embedMarkers, e.movieType,
                            project.video(), project.audio(), project.cursor(), project.overlays(), e.progress,
                            e.cancel ? e.cancel : &noCancel);
}

// Decodes every frame and checks each; returns the frame count.
size_t CheckAllFrames(const std::string& path, const MoviePlan& plan, int width, int height, int tolerance,
                      bool checkStar)
{
    const std::string frames = DecodeFrames(path);
    const size_t frameBytes = size_t(width) * height * 3;
    // A remainder means a truncated last frame or a picture of another size than the caller named.
    EXPECT_EQ(frames.size() % frameBytes, 0u);
    const size_t count = frames.size() / frameBytes;
    for (size_t k = 0; k < count; ++k) {
        // Names the frame in a failure reported from inside CheckFrame.
        SCOPED_TRACE("frame " + std::to_string(k));
        CheckFrame({ reinterpret_cast<const BYTE*>(frames.data()) + k * frameBytes, width, height }, { plan, LONG(k) },
                   tolerance, checkStar);
    }
    // With no decoded frames the loop checks nothing, so callers have to compare this count with
    // the one they expect.
    return count;
}

// The first Windows Media audio setting of the family, channels and rate.
int WmSetting(WmAudioFamily family, WORD channels, DWORD rate)
{
    // Settings are found by their properties, so the tests do not depend on the order of rows in
    // the table.
    for (int s = 0; s < kWmAudioSettingCount; ++s) {
        const WmAudioSettingRow* row = WmAudioSetting(s);
        if (row->family == family && row->channels == channels && row->rate == rate)
            return s;
    }
    return -1;
}

} // namespace

// The frame total, rate and sound come from the fixture's default plan: 48 frames at 8 a second, 6
// seconds in all, with mono sound at 22050 Hz.
TEST(AviMovie, FramesCursorCalloutAndSoundReadBackByOutsideReaders)
{
    struct Case {
        const char* fourcc;
        const char* codecName;
        WORD soundBits;
        // Allowed difference per channel. 0 asks for exact colours, which uncompressed video must
        // keep, and also makes CheckFrame compare the star's ink exactly.
        int tolerance;
    } cases[] = {
        { "DIB ", "rawvideo", 16, 0 },
        { "DIB ", "rawvideo", 8, 0 },
        { "MJPG", "mjpeg", 16, 14 },
        { "FMP4", "mpeg4", 16, 24 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fourcc) + " " + std::to_string(c.soundBits));
        MoviePlan plan;
        plan.soundBits = c.soundBits;
        MovieProject project(plan);
        const std::string path = project.file("movie.avi");
        Export e;
        e.fourcc = c.fourcc;
        // An assertion, not an expectation: without a movie the probing and decoding below would
        // only add follow-up failures.
        ASSERT_EQ(Write(project, path, e), 1);

        auto probe = Probe(path);
        const int v = StreamOf(probe, "video"), a = StreamOf(probe, "audio");
        ASSERT_GE(v, 0);
        ASSERT_GE(a, 0);
        EXPECT_EQ(Field(probe, v, "codec_name"), c.codecName);
        // The four-character tag is compared for the compressed cases alone; the uncompressed ones
        // are identified by their codec name.
        if (std::string(c.fourcc) != "DIB ") {
            EXPECT_EQ(Field(probe, v, "codec_tag_string"), c.fourcc);
        }
        EXPECT_EQ(Field(probe, v, "width"), "320");
        EXPECT_EQ(Field(probe, v, "height"), "240");
        EXPECT_EQ(Field(probe, v, "nb_read_frames"), "48");
        EXPECT_EQ(Field(probe, a, "codec_name"), c.soundBits == 8 ? "pcm_u8" : "pcm_s16le");
        EXPECT_EQ(Field(probe, a, "sample_rate"), "22050");
        EXPECT_EQ(Field(probe, a, "channels"), "1");

        EXPECT_EQ(CheckAllFrames(path, plan, 320, 240, c.tolerance, true), 48u);

        // The sound: every source sample, with the click at each press.
        const std::string sound = DecodeSound(path, c.soundBits == 8);
        // The comparison is byte for byte at either sample size, so a click mixed in one sample
        // late already fails.
        const std::vector<BYTE> expected = MixedSound(plan);
        EXPECT_EQ(sound.size(), expected.size());
        // A check of the length that does not lean on MixedSound: 264600 bytes of 16-bit sound are
        // 132300 samples, or 6 seconds, and may differ by one frame's time at most.
        EXPECT_NEAR(double(sound.size()) / (c.soundBits / 8) / 22050, 48.0 / 8, 1.0 / 8);
        // The sizes are compared again first, so that memcmp does not read past the shorter
        // buffer.
        EXPECT_TRUE(sound.size() == expected.size() && std::memcmp(sound.data(), expected.data(), sound.size()) == 0);
    }
}

TEST(AviMovie, EveryOutputSizeDecodesAtItsSize)
{
    // A short plan, as the movie is written once per size. The callout and the press are moved
    // into its first frames, so that both still appear and disappear within the 12.
    MoviePlan plan;
    plan.frames = 12;
    plan.sound = false;
    plan.calloutBegin = 2, plan.calloutEnd = 6;
    plan.presses = { { 3, 5, false } };
    MovieProject project(plan);
    // Sizes on both sides of the recorded one in each direction, also mixed. At 99 pixels a 24-bit
    // row has 297 bytes and is padded to 300 in a bitmap, which catches row sizes computed as
    // width * 3.
    struct Size {
        int width, height;
    } sizes[] = {
        { 320, 240 }, // as recorded: no scaling
        { 160, 120 }, // smaller
        { 640, 480 }, // larger
        { 320, 200 }, // the same width, lower
        { 320, 300 }, // the same width, higher
        { 200, 300 }, // narrower but taller
        { 480, 180 }, // wider but lower
        { 99, 77 },   // odd sizes, rows padded
    };
    for (const Size& s : sizes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        // The name is reused, so the run also covers writing over an earlier movie, such as
        // 320x200 after the larger 640x480.
        const std::string path = project.file("size.avi");
        Export e;
        e.width = s.width, e.height = s.height;
        ASSERT_EQ(Write(project, path, e), 1);
        auto probe = Probe(path);
        // Not asserted: with no video stream the index is -1, and the empty fields fail the two
        // comparisons below.
        const int v = StreamOf(probe, "video");
        EXPECT_EQ(Field(probe, v, "width"), std::to_string(s.width));
        EXPECT_EQ(Field(probe, v, "height"), std::to_string(s.height));
        EXPECT_EQ(StreamOf(probe, "audio"), -1);
        // Patch centres lie far from patch edges: scaling keeps their colour.
        EXPECT_EQ(CheckAllFrames(path, plan, s.width, s.height, 2, s.width == 320 && s.height == 240), 12u);
    }
}

TEST(AviMovie, AnEightBitRecordingIsWrittenInItsColourTable)
{
    // Frames of one colour each, from a 16-entry table (of 256 possible).
    testkit::ProjectFolder folder;
    testkit::Project project;
    testkit::RecordingPlan plan;
    plan.frames = 6, plan.width = 40, plan.height = 30, plan.bits = 8, plan.colours = 16;
    plan.sound = false, plan.cursor = false, plan.compress = false;
    testkit::WriteRecording(folder / "eight.avi", plan);
    // The reference taken here is given back by the Release at the end of the test.
    auto* video = new CVideoStream(&project.pom);
    video->AddRef();
    ASSERT_TRUE(video->Open("eight.avi", 0, -1, FALSE, -1));
    const COMPVARS compressor = Compressor("DIB ");
    volatile LONG cancel = 0;
    const std::string path = folder / "eight_out.avi";
    // Called directly, not through Write, because there is no MovieProject here. The null
    // arguments leave out sound, click, cursor, overlays and progress window, so the frames reach
    // the output without anything drawn on them.
    ASSERT_EQ(WriteAviWmvMovie(path.c_str(), &compressor, nullptr, -1, WMMEDIASUBTYPE_WMV3, 30, 80, 2000, 40, 30, 0,
                               nullptr, 0, 1, 1, 0, 3, video, nullptr, nullptr, nullptr, nullptr, &cancel),
              1);
    const std::string frames = DecodeFrames(path);
    ASSERT_EQ(frames.size(), size_t(6 * 40 * 30 * 3));
    for (LONG k = 0; k < 6; ++k) {
        // The pixel at column 20, row 15, the middle of the picture. Frames take 3600 bytes and
        // the pixel lies 1860 bytes into its frame, so for k = 2 it is read at 9060.
        const BYTE* p = reinterpret_cast<const BYTE*>(frames.data()) + size_t(k) * 40 * 30 * 3 + (15 * 40 + 20) * 3;
        const DWORD c = testkit::FrameIndex(k, 16);
        // The recording's colour for table entry c: entry 3 is (252, 15, 30). Entries differ in
        // all three channels, so a shifted or reordered table shows up.
        EXPECT_EQ(RGB(p[2], p[1], p[0]), RGB(255 - c, c * 5, c * 10)) << k;
    }
    video->Release();
}

namespace {

// What the progress window received, and the frame at which it asks to cancel. The -1 default
// matches no frame; with another value, cancel must point to the writer's flag, as the window
// procedure writes through it.
struct ProgressLog {
    std::vector<std::pair<WPARAM, LPARAM>> messages;
    LONG cancelAt = -1;
    volatile LONG* cancel = nullptr;
};
// The window procedure finds the log through this pointer. It must be null again before the log
// goes out of scope.
ProgressLog* g_progress = nullptr;

LRESULT CALLBACK ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // wParam carries the frame's index and lParam the number of frames in the whole export.
    // Without a log the message goes to the default handling.
    if (message == 0x8006 && g_progress) {
        g_progress->messages.emplace_back(wParam, lParam);
        // Sets the flag while the writer is still reporting this frame, so the cancel takes effect
        // at a known frame and needs no second thread.
        if (LONG(wParam) == g_progress->cancelAt)
            *g_progress->cancel = 1;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND ProgressWindow()
{
    // The class is registered on the first call and the atom kept, since registering the same name
    // again in the process would fail and the cancel test makes two windows.
    static ATOM atom = [] {
        WNDCLASSA wc {};
        wc.lpfnWndProc = ProgressProc;
        wc.lpszClassName = "MovieProgressTest";
        return RegisterClassA(&wc);
    }();
    EXPECT_NE(atom, 0);
    return CreateWindowExA(0, "MovieProgressTest", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

} // namespace

TEST(AviMovie, CancelAfterFrameTenKeepsElevenFramesAndReportsEachFrame)
{
    MoviePlan plan;
    MovieProject project(plan);
    // Both writers must keep to the same rule: the frame whose report triggers the cancel is still
    // in the movie, so frames 0 to 10 make 11.
    for (int movieType : { 3, 0 }) {
        SCOPED_TRACE(movieType);
        volatile LONG cancel = 0;
        ProgressLog log;
        log.cancelAt = 10;
        log.cancel = &cancel;
        g_progress = &log;
        HWND window = ProgressWindow();
        ASSERT_NE(window, nullptr);
        const std::string path = project.file(movieType == 3 ? "cancel.avi" : "cancel.wmv");
        Export e;
        e.movieType = movieType;
        e.audioSetting = WmSetting(WmAudioFamily::Wma7, 1, 22050);
        e.progress = window;
        e.cancel = &cancel;
        // Cancelling is not a failure: the result is 1 and the shortened movie stays on disk.
        EXPECT_EQ(Write(project, path, e), 1);
        DestroyWindow(window);
        g_progress = nullptr;
        ASSERT_EQ(log.messages.size(), 11u);
        for (size_t i = 0; i < log.messages.size(); ++i) {
            EXPECT_EQ(log.messages[i].first, i);
            // The total stays 48, the length of the full movie, even though the export ends early.
            EXPECT_EQ(log.messages[i].second, 48);
        }
        // The file has to be finished properly after the cancel, or ffmpeg could not decode it.
        // The Windows Media movie gets a tolerance of 40 for its lossy pictures.
        EXPECT_EQ(CheckAllFrames(path, plan, 320, 240, movieType == 3 ? 0 : 40, false), 11u);
    }
}

TEST(AviMovie, AWriteThatFailsReturnsZeroWithItsMessage)
{
    MoviePlan plan;
    plan.frames = 16;
    MovieProject project(plan);
    {
        // The file layer fails the 12th block written into the file.
        const std::string path = project.file("fault.avi");
        Boxes boxes;
        lintavo::win32::InjectFileFault(path.c_str(), lintavo::win32::FileOperation::Write, 12, EIO);
        EXPECT_EQ(Write(project, path, {}), 0);
        // Cleared at once so that the fault cannot reach the exports that follow.
        lintavo::win32::ClearFileFaults();
        // Comparing the whole list checks the text and also that no second box followed the first.
        EXPECT_EQ(boxes.texts, std::vector<std::string> { kAviWriteFailed });
    }
    for (int movieType : { 3, 0 }) {
        SCOPED_TRACE(movieType);
        Boxes boxes;
        Export e;
        e.movieType = movieType;
        e.audioSetting = WmSetting(WmAudioFamily::Wma7, 1, 22050);
        // /dev/full can be opened, but writes to it fail for lack of space, so the error comes
        // after a successful open.
        EXPECT_EQ(Write(project, "/dev/full", e), 0);
        ASSERT_EQ(boxes.texts.size(), 1u);
        // Buffering decides which step is the first to meet the error, so either of two messages
        // is accepted, but exactly one box.
        if (movieType == 3)
            EXPECT_TRUE(boxes.texts[0] == kAviWriteFailed || boxes.texts[0] == kAviVideoFailed) << boxes.texts[0];
        else
            EXPECT_TRUE(boxes.texts[0] == kWmvWriteFailed || boxes.texts[0] == kWmInitFailed) << boxes.texts[0];
    }
    {
        Boxes boxes;
        // The missing folder makes creating the file fail, which has a message of its own.
        EXPECT_EQ(Write(project, project.file("no/such/folder/x.avi"), {}), 0);
        EXPECT_EQ(boxes.texts, std::vector<std::string> { kAviOpenFailed });
    }
    {
        // A recording cut short under the open project: frames past the cut
        // cannot be read, and the movie is not reported as written.
        std::filesystem::resize_file(project.file("recording.avi"), 8 * 230400);
        // This case has to stay last: the recording is shared by the whole test and remains cut. 8
        // * 230400 bytes hold at most eight 320x240 frames of 3 bytes a pixel, out of the plan's
        // 16.
        Boxes boxes;
        EXPECT_EQ(Write(project, project.file("short.avi"), {}), 0);
        EXPECT_EQ(boxes.texts, std::vector<std::string> { kProjectReadFailed });
    }
}

namespace {

// Filled by the two recording steps below, which are free functions and have no test object to
// write to. A test that uses them clears both lists first.
std::vector<WmvMarker> g_markers;
std::vector<std::string> g_indexed;

// Stands in for the embedding step: it keeps the markers and reports success without touching the
// file.
HRESULT RecordMarkers(LPCSTR, const std::vector<WmvMarker>& markers)
{
    g_markers = markers;
    return S_OK;
}

// Notes the path, then does the real indexing. It takes that step from the defaults, not from the
// steps in force, which would lead back to this function.
HRESULT RecordIndex(LPCSTR path)
{
    g_indexed.push_back(path);
    return DefaultWmvMovieSteps().indexFile(path);
}

// This and FailVideo return different error codes; the writer must answer both with the same
// message.
HRESULT FailAudio(IWMProfile*, WORD, int)
{
    return E_FAIL;
}

HRESULT FailVideo(IWMProfile*, WORD, const BITMAPINFOHEADER*, LONGLONG, DWORD, DWORD, DWORD)
{
    return E_OUTOFMEMORY;
}

} // namespace

TEST(WmvMovie, StreamsFramesSoundAndMarkersAtFrameTimes)
{
    MoviePlan plan;
    MovieProject project(plan);
    // Added in reverse order on purpose: the markers are expected sorted by time.
    ASSERT_TRUE(project.video()->AddMarker(80, "Eighty"));
    ASSERT_TRUE(project.video()->AddMarker(8, "One second"));
    WmvMovieSteps steps = DefaultWmvMovieSteps();
    steps.embedMarkers = RecordMarkers;
    steps.indexFile = RecordIndex;
    CScopedWmvMovieSteps scoped(steps);
    g_markers.clear();
    g_indexed.clear();

    const int setting = WmSetting(WmAudioFamily::Wma7, 1, 22050);
    // WmSetting gives -1 when no table row fits, which would otherwise surface as an unclear
    // export failure.
    ASSERT_GE(setting, 0);
    const std::string path = project.file("movie.wmv");
    Export e;
    e.movieType = 0;
    e.audioSetting = setting;
    e.embedMarkers = 1;
    ASSERT_EQ(Write(project, path, e), 1);

    auto probe = Probe(path);
    EXPECT_EQ(probe["format.format_name"], "asf");
    const int v = StreamOf(probe, "video"), a = StreamOf(probe, "audio");
    ASSERT_GE(v, 0);
    ASSERT_GE(a, 0);
    // The export asks for WMMEDIASUBTYPE_WMV3 by default, yet the stream is expected to read back
    // as wmv2. The codec passed in and the one in the file are not the same thing here.
    EXPECT_EQ(Field(probe, v, "codec_name"), "wmv2");
    EXPECT_EQ(Field(probe, v, "width"), "320");
    EXPECT_EQ(Field(probe, v, "height"), "240");
    EXPECT_EQ(Field(probe, v, "nb_read_frames"), "48");
    EXPECT_EQ(Field(probe, a, "codec_name"), "wmav2");
    EXPECT_EQ(Field(probe, a, "sample_rate"), "22050");
    EXPECT_EQ(Field(probe, a, "channels"), "1");
    EXPECT_EQ(CheckAllFrames(path, plan, 320, 240, 40, false), 48u);

    EXPECT_EQ(g_indexed, std::vector<std::string> { path });
    ASSERT_EQ(g_markers.size(), 2u);
    EXPECT_EQ(g_markers[0].name, "One second");
    // Times count units of 100 nanoseconds: frame 8 at 8 frames a second is 1 second, or 10000000.
    // Frame 80 gives 10 seconds and is passed on although the movie has 48 frames.
    EXPECT_EQ(g_markers[0].time, 10000000u);
    EXPECT_EQ(g_markers[1].name, "Eighty");
    EXPECT_EQ(g_markers[1].time, 100000000u);
}

TEST(WmvMovie, AProjectWithoutSoundGetsASilentMonoTrack)
{
    // At 30 frames a second the sound encoder's last packets come after
    // pictures the muxer holds back: finishing must still keep time order.
    for (DWORD fps : { 8u, 30u }) {
        SCOPED_TRACE(fps);
        MoviePlan plan;
        plan.sound = false;
        plan.fps = fps;
        // Two seconds at either rate, so the sound length below needs no case of its own.
        plan.frames = LONG(2 * fps);
        MovieProject project(plan);
        const std::string path = project.file("silent.wmv");
        Export e;
        e.movieType = 0;
        e.audioSetting = WmSetting(WmAudioFamily::Wma7, 1, 11025);
        e.width = 160, e.height = 120;
        ASSERT_EQ(Write(project, path, e), 1);
        auto probe = Probe(path);
        const int v = StreamOf(probe, "video"), a = StreamOf(probe, "audio");
        ASSERT_GE(a, 0);
        EXPECT_EQ(Field(probe, a, "sample_rate"), "11025");
        EXPECT_EQ(Field(probe, a, "channels"), "1");
        EXPECT_EQ(Field(probe, v, "width"), "160");
        EXPECT_EQ(Field(probe, v, "nb_read_frames"), std::to_string(2 * fps));
        const std::string sound = DecodeSound(path, false);
        // Two seconds at 11025 Hz with 2 bytes a sample are 44100 bytes. A tenth may be missing,
        // which puts the limit at 39690.
        EXPECT_GT(sound.size(), 11025u * 2 * 2 * 9 / 10);
        // No byte other than zero may occur. An empty track would pass this too, which is why the
        // length is tested first.
        EXPECT_EQ(sound.find_first_not_of('\0'), std::string::npos);
    }
}

TEST(WmvMovie, AFailingSetUpStepShowsTheSetUpMessage)
{
    MoviePlan plan;
    plan.frames = 4;
    MovieProject project(plan);
    // Each case departs from a working export in a single point, a step, the codec or the width,
    // so the message can be put down to that point.
    struct Case {
        const char* name;
        WmvMovieSteps steps;
        GUID codec;
        int width;
    } cases[] = {
        { "audio builder",
          [] {
              WmvMovieSteps s = DefaultWmvMovieSteps();
              s.addWma7Audio = FailAudio;
              return s;
          }(),
          WMMEDIASUBTYPE_WMV3, 320 },
        { "video builder",
          [] {
              WmvMovieSteps s = DefaultWmvMovieSteps();
              s.addWmv3Video = FailVideo;
              return s;
          }(),
          WMMEDIASUBTYPE_WMV3, 320 },
        { "unknown codec", DefaultWmvMovieSteps(), WMMEDIASUBTYPE_WMV2, 320 },
        { "odd width the encoder refuses", DefaultWmvMovieSteps(), WMMEDIASUBTYPE_MSS2, 321 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScopedWmvMovieSteps scoped(c.steps);
        Boxes boxes;
        Export e;
        e.movieType = 0;
        e.audioSetting = WmSetting(WmAudioFamily::Wma7, 1, 22050);
        e.codec = c.codec;
        e.width = c.width;
        EXPECT_EQ(Write(project, project.file("failed.wmv"), e), 0);
        // Whichever part of the set-up fails, the user sees this one message, once.
        EXPECT_EQ(boxes.texts, std::vector<std::string> { kWmInitFailed });
    }
}
