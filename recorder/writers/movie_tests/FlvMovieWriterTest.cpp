// The FLV export of a small recorded project, read by outside readers:
// ffprobe for the streams, ffmpeg for every decoded frame, flvmeta for the
// file's soundness and its script tags.
#include "recorder/writers/FlvQuizPauses.h"
#include "recorder/writers/MovieWriters.h"
#include "recorder/writers/tests/MovieFixture.h"

#include "recorder/model/Action.h"
#include "recorder/quiz/QuizOverlay.h"
#include "testing/Bytes.h"

#include <win32/msgbox.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

using namespace movietest;
using testkit::RunAndCapture;

namespace {

// The status starts at -1, so a run that leaves it unset counts as a failure. A failed tool is
// reported with its output but does not stop the test: the caller still gets whatever text came
// back, which is why some tests assert on its size or content before using it.
std::string RunTool(const std::vector<std::string>& args)
{
    int status = -1;
    std::string out = RunAndCapture(args, status);
    EXPECT_EQ(status, 0) << args[0] << ": " << out;
    return out;
}

std::string Probe(const std::string& path)
{
    // Without the section wrappers ffprobe prints bare key=value lines, one to a line, which the
    // tests look up as plain text.
    return RunTool({ "/usr/bin/ffprobe", "-v", "error", "-show_entries",
                     "stream=codec_name,width,height,sample_rate,channels:format=duration", "-of",
                     "default=noprint_wrappers=1", path });
}

// A second overlay on the fixture's track, shown from `begin` with an
// on-show action (open an address), and a marker.
IOverlay* AddShowActionOverlay(MovieProject& project, LONG begin, CPOM* pom)
{
    auto* box = new CGraphicsOverlay(pom);
    box->m_graphicStyle = GraphicStyleRoundedBox;
    box->m_fillClr1 = box->m_fillClr2 = box->m_outlineClr = RGB(0, 0, 255);
    box->SetFadeInOut(FALSE);
    box->SetPosition(10, 150);
    box->SetSize(40, 30);
    auto* url = new CActionOpenURL(pom);
    url->SetURL("example.com");
    box->GetOnShowActions().push_back(url);
    // The box is on the track for 8 frames. With begin 16 that is frames 16 to 23, and at 8 frames
    // a second it shows from 2 s to 3 s.
    EXPECT_TRUE(project.overlays()->AddOverlay(box, begin, 8, FALSE));
    return box;
}

// A width or height of 0 stands for the plan's own. The result is the writer's: the tests expect
// the number of frames written, or -1 for a refused export. No progress window or cancel flag is
// passed, so the tests of those call WriteFlvMovie themselves.
int Export(MovieProject& project, const std::string& path, BOOL forFlash, int width = 0, int height = 0)
{
    const MoviePlan& plan = project.plan();
    return WriteFlvMovie(path.c_str(), 1, 11.0, width ? width : plan.width, height ? height : plan.height, 1,
                         project.click().data(), DWORD(project.click().size()), 2000, 1, 1, 0, project.video(),
                         project.audio(), project.cursor(), forFlash, project.overlays(), nullptr, nullptr);
}

// The decoded frames as top-down BGR rows.
std::string DecodedFrames(const std::string& path)
{
    // Passthrough keeps ffmpeg from repeating or dropping frames to even out the rate, so the
    // output length divided by the size of one frame is the number of frames in the file. The rows
    // of bgr24 rawvideo follow each other without padding, as PixelAt expects.
    return RunTool({ "/usr/bin/ffmpeg", "-v", "error", "-nostdin", "-i", path, "-fps_mode", "passthrough", "-f",
                     "rawvideo", "-pix_fmt", "bgr24", "-" });
}

// The plan gives the layout of the decoded data, so its size must be that of the output, not of
// the source, when the two differ. In 320 x 240, pixel (2, 1) of frame 1 is at (76800 + 320 + 2) *
// 3 = 231366. There is no range check here; the callers assert the total length first.
COLORREF PixelAt(const std::string& frames, const MoviePlan& plan, LONG frame, LONG x, LONG y)
{
    const std::size_t at = (std::size_t(frame) * plan.height * plan.width + std::size_t(y) * plan.width + x) * 3;
    // The bytes lie in the order blue, green, red. The BYTE casts keep values above 127 from
    // turning negative where char is signed.
    return RGB(BYTE(frames[at + 2]), BYTE(frames[at + 1]), BYTE(frames[at]));
}

// Compares channel by channel, limit included: with the default tolerance a difference of 6 in one
// channel passes and 7 fails, however close the other two are.
bool Near(COLORREF a, COLORREF b, int tolerance = 6)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance
        && std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

TEST(FlvMovieWriterTest, StandAloneMovieReadByOutsideReaders)
{
    MovieProject project;
    const MoviePlan& plan = project.plan();
    IOverlay* shown = AddShowActionOverlay(project, 16, project.video()->GetPOM());
    ASSERT_TRUE(project.video()->AddMarker(20, "Chapter"));
    const std::string path = project.file("movie.flv");
    EXPECT_EQ(Export(project, path, FALSE), plan.frames);

    const std::string probe = Probe(path);
    // The newline added to each line ends the value, so that "width=320" cannot be found in a
    // longer number such as 3200.
    for (const char* line : { "codec_name=flashsv", "width=320", "height=240", "codec_name=mp3", "sample_rate=22050",
                              "channels=1", "duration=6.000000" })
        EXPECT_NE(probe.find(std::string(line) + "\n"), std::string::npos) << line << " not in\n" << probe;

    // Every frame decodes and shows the patches, the callout while it is on
    // the track and the red star at the press.
    const std::string frames = DecodedFrames(path);
    // PixelAt indexes straight into this string, so a short decode has to end the test here.
    ASSERT_EQ(frames.size(), std::size_t(plan.frames) * plan.width * plan.height * 3);
    for (LONG k = 0; k < plan.frames; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        ExpectedFrame expected { plan, k };
        const RECT patch = PatchRect(plan, 3, 2); // bottom right, away from the cursor and the callout
        const LONG px = (patch.left + patch.right) / 2, py = (patch.top + patch.bottom) / 2;
        EXPECT_TRUE(Near(PixelAt(frames, plan, k, px, py), expected.Patch(px, py)));
        const RECT callout = CalloutRect(plan);
        const LONG cx = (callout.left + callout.right) / 2, cy = (callout.top + callout.bottom) / 2;
        // Compares two truth values, so the callout's colour must be seen while the callout is due
        // and must be missing in the other frames.
        EXPECT_EQ(Near(PixelAt(frames, plan, k, cx, cy), kCalloutColour), expected.InCallout(cx, cy));
        if (expected.StarColour() == RGB(255, 0, 0)) {
            const POINT star = expected.StarCentre();
            // The star is looked for in the 7 x 7 pixels around its expected centre, and one pixel
            // within 40 of pure red is enough. The test thus does not depend on the exact outline
            // or edge smoothing of the drawn star.
            bool red = false;
            for (LONG dy = -3; dy <= 3; ++dy)
                for (LONG dx = -3; dx <= 3; ++dx)
                    red = red || Near(PixelAt(frames, plan, k, star.x + dx, star.y + dy), RGB(255, 0, 0), 40);
            EXPECT_TRUE(red) << "no red star";
        }
    }

    int status = -1;
    // The whole output has to be this one line, so a single reported warning fails the test as
    // well as an error does.
    EXPECT_EQ(RunAndCapture({ "/usr/bin/flvmeta", "--check", path }, status), "0 error(s), 0 warning(s)\n");
    const std::string dump = RunTool({ "/usr/bin/flvmeta", "--full-dump", path });
    EXPECT_NE(dump.find("name=\"onMetaData\""), std::string::npos);
    EXPECT_NE(dump.find("<amf:string>Chapter</amf:string>"), std::string::npos);
    const std::string name = static_cast<const char*>(shown->GetName());
    // The cue point is found in the dump by this name, so its form is checked first: the prefix
    // and exactly 32 hexadecimal digits.
    EXPECT_TRUE(std::regex_match(name, std::regex("overlay_[0-9A-Fa-f]{32}"))) << name;
    const std::size_t cue = dump.find("<amf:string>" + name + "</amf:string>");
    ASSERT_NE(cue, std::string::npos);
    // Cuts out the text from the name to the end of its tag, so the checks below cannot be met by
    // another cue point, such as the marker's. The assertion above matters here, as substr throws
    // when it starts at npos.
    const std::string tag = dump.substr(cue, dump.find("</tag>", cue) - cue);
    EXPECT_NE(tag.find("<amf:string>event</amf:string>"), std::string::npos) << tag;
    EXPECT_NE(tag.find("<amf:entry name=\"overlayFunction\">"), std::string::npos) << tag;
    EXPECT_NE(tag.find("<amf:string>onShow</amf:string>"), std::string::npos) << tag;
    // (16 + 0.5) / 8 s.
    EXPECT_NE(dump.rfind("timestamp=\"2062\"", cue), std::string::npos);
}

// Covers a source rate that is converted (48000 comes out as 44100), one that is kept (11025) and
// one that is refused (32000).
TEST(FlvMovieWriterTest, SoundRates)
{
    struct Row {
        DWORD source;
        const char* out; // empty: refused
    } rows[] = { { 48000, "sample_rate=44100" }, { 11025, "sample_rate=11025" }, { 32000, "" } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        MoviePlan plan;
        plan.frames = 16;
        plan.soundRate = row.source;
        MovieProject project(plan);
        const std::string path = project.file("rate.flv");
        std::vector<std::string> boxes;
        // Answers the message box in place of a user and records it, so that the refused row can
        // demand exactly one box with this text and the other rows none.
        ScopedMessageBoxResponder responder([&](HWND, LPCSTR text, LPCSTR caption, UINT type) {
            boxes.push_back(std::string(caption) + ": " + text);
            // The mask leaves only the icon bits of the type, so the choice of buttons does not
            // matter.
            EXPECT_EQ(type & MB_ICONMASK, UINT(MB_ICONERROR));
            return IDOK;
        });
        const int result = Export(project, path, FALSE);
        if (*row.out) {
            EXPECT_EQ(result, plan.frames);
            EXPECT_NE(Probe(path).find(row.out), std::string::npos);
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_EQ(result, -1);
            // The refusal must not leave a file behind, not even an empty one.
            EXPECT_FALSE(std::filesystem::exists(path));
            EXPECT_EQ(
                boxes,
                std::vector<std::string> { "Internal Error: Source audio samplerate unsupported for FLV export." });
        }
    }
}

// A Flash movie's frames leave the callouts and the gray-out to the player
// movie; a stand-alone FLV draws both.
TEST(FlvMovieWriterTest, FlashMovieFramesHoldNoCalloutsAndNoGrayOut)
{
    MoviePlan plan;
    plan.frames = 16;
    MovieProject project(plan);
    const std::vector<IOverlay*> overlays = project.overlays()->GetOverlaysInDepthOrder();
    // The fixture's callout must be the only overlay, as overlays[0] is used for it below and its
    // gray-out is the one under test.
    ASSERT_EQ(overlays.size(), 1u);
    overlays[0]->SetGrayOutBackground(TRUE);
    const LONG k = 10; // callout from 8
    const RECT patch = PatchRect(plan, 0, 2);
    const LONG px = (patch.left + patch.right) / 2, py = (patch.top + patch.bottom) / 2;
    const RECT callout = CalloutRect(plan);
    const LONG cx = (callout.left + callout.right) / 2, cy = (callout.top + callout.bottom) / 2;
    // The same project is exported both ways, so a difference between the pictures comes from the
    // flag alone.
    for (BOOL flash : { FALSE, TRUE }) {
        SCOPED_TRACE(flash ? "Flash movie" : "stand-alone");
        const std::string path = project.file(flash ? "flash.flv" : "alone.flv");
        ASSERT_EQ(Export(project, path, flash), plan.frames);
        const std::string frames = DecodedFrames(path);
        ASSERT_EQ(frames.size(), std::size_t(plan.frames) * plan.width * plan.height * 3);
        const COLORREF colour = PatchColour(k, 0, 2);
        const COLORREF seen = PixelAt(frames, plan, k, px, py);
        if (flash) {
            EXPECT_TRUE(Near(seen, colour));
            EXPECT_FALSE(Near(PixelAt(frames, plan, k, cx, cy), kCalloutColour));
        } else {
            // Darkened by alpha 70 of black.
            const double keep = 1.0 - 70 / 255.0;
            // The factor is about 0.725, so a channel of 200 becomes 145. The cast drops the
            // fraction, and the wider tolerance of 8 leaves room for the writer's own rounding.
            EXPECT_TRUE(Near(
                seen,
                RGB(BYTE(GetRValue(colour) * keep), BYTE(GetGValue(colour) * keep), BYTE(GetBValue(colour) * keep)),
                8));
            EXPECT_TRUE(Near(PixelAt(frames, plan, k, cx, cy), kCalloutColour));
        }
    }
}

// Puts a quiz with one question on the track for 6 frames. The returned pointer lets the test tell
// it from the callout and ask for its range later.
CQuizOverlay* AddQuiz(MovieProject& project, LONG begin)
{
    auto* quiz = new CQuizOverlay(project.video()->GetPOM());
    quiz->AddQuestion({ "Question", 2 }, { { "Yes", 1 }, { "No", 0 } });
    EXPECT_TRUE(project.overlays()->AddOverlay(quiz, begin, 6, FALSE));
    return quiz;
}

TEST(FlvMovieWriterTest, QuizPausesOnlyAtRatesOfTheTable)
{
    {
        MoviePlan plan;
        plan.fps = 15;
        plan.frames = 30;
        MovieProject project(plan);
        AddQuiz(project, 12);
        // At 15 frames a second no pause is made: the call answers 0, and the project keeps its
        // length and gets no markers, whether the call is made directly or a Flash export follows.
        EXPECT_EQ(PrepareFlvQuizPauses(project.video(), project.audio(), project.cursor(), project.overlays(), 0), 0);
        EXPECT_EQ(project.video()->GetLength(), 30);
        EXPECT_EQ(Export(project, project.file("fifteen.flv"), TRUE), 30);
        EXPECT_EQ(project.video()->GetLength(), 30);
        EXPECT_TRUE(project.video()->GetMarkers().empty());
    }
    // 8 frames a second: a lead-in of 2 and a hold of 4 frames per quiz,
    // stop points every 0.2 s in the hold.
    MoviePlan plan;
    plan.frames = 32;
    MovieProject project(plan);
    CQuizOverlay* quiz = AddQuiz(project, 12);
    const std::vector<IOverlay*> others = project.overlays()->GetOverlaysInDepthOrder();
    // The order by depth is not taken for granted; the callout is whichever of the two is not the
    // quiz.
    IOverlay* callout = others[0] == quiz ? others[1] : others[0]; // 8 to 24, spans the quiz
    const LONG audioBefore = project.audio()->GetLength();
    QuizPauseMarks marks;
    EXPECT_EQ(PrepareFlvQuizPauses(project.video(), project.audio(), project.cursor(), project.overlays(), 0, &marks),
              1);
    EXPECT_EQ(project.video()->GetLength(), 38);
    EXPECT_EQ(project.cursor()->GetLength(), 38);
    // Six frames were added, 2 of lead-in and 4 of hold. In samples that is 6 * 22050 / 8 =
    // 16537.5, which MulDiv rounds to 16538.
    EXPECT_EQ(project.audio()->GetLength(), audioBefore + MulDiv(6, 22050, 8));
    // The end of the video must still fall on the end of the sound, or the two would drift apart
    // after the pause.
    EXPECT_EQ(project.audio()->ConvertSampleFrom(project.video(), 38), project.audio()->GetLength());
    LONG begin = 0, count = 0;
    ASSERT_TRUE(project.overlays()->GetOverlayFrameRange(quiz, &begin, &count));
    // The lead-in goes in ahead of the quiz and moves it from 12 to 14; its own length stays 6.
    // The callout starts before the pause and ends after it, so it keeps its start and grows by
    // all six frames, from 16 to 22.
    EXPECT_EQ(begin, 14);
    EXPECT_EQ(count, 6);
    ASSERT_TRUE(project.overlays()->GetOverlayFrameRange(callout, &begin, &count));
    EXPECT_EQ(begin, 8);
    EXPECT_EQ(count, 22);
    std::vector<std::pair<LONG, std::string>> markers;
    for (const auto& [frame, entry] : project.video()->GetMarkers())
        markers.emplace_back(frame, static_cast<const char*>(entry.m_strName));
    // 0.2 s at 8 frames a second: frames 14, 16 (2 rounded from 1.6), 17 ...
    EXPECT_EQ(markers,
              (std::vector<std::pair<LONG, std::string>> {
                  { 14, "__internal0__" }, { 16, "__internal1__" }, { 17, "__internal2__" } }));
    EXPECT_EQ(marks.keyFrames, (std::set<LONG> { 14 }));
    // The held frames are the picture of frame 11, then of frame 12.
    LONG size = 0;
    // Frame 13 is the last of the lead-in. What Read returns starts with the bitmap header, so the
    // pixels are compared from behind it, and before the next Read reuses the pointer variable.
    const BYTE* still = project.video()->Read(13, 1, nullptr, &size);
    ASSERT_NE(still, nullptr);
    const std::vector<BYTE> source11 = SourcePixels(plan, 11);
    EXPECT_EQ(std::memcmp(still + sizeof(BITMAPINFOHEADER), source11.data(), source11.size()), 0);
    still = project.video()->Read(17, 1, nullptr, &size);
    const std::vector<BYTE> source12 = SourcePixels(plan, 12);
    EXPECT_EQ(std::memcmp(still + sizeof(BITMAPINFOHEADER), source12.data(), source12.size()), 0);
    // What came after the pause moved with it.
    still = project.video()->Read(18, 1, nullptr, &size);
    EXPECT_EQ(std::memcmp(still + sizeof(BITMAPINFOHEADER), source12.data(), source12.size()), 0);
    // Frame 21 less the six added frames is the old frame 15.
    still = project.video()->Read(21, 1, nullptr, &size);
    const std::vector<BYTE> source15 = SourcePixels(plan, 15);
    EXPECT_EQ(std::memcmp(still + sizeof(BITMAPINFOHEADER), source15.data(), source15.size()), 0);
}

} // namespace

namespace {

// Another output size: the frames are scaled (half the size: averaged;
// larger: interpolated) and the patches keep their colours.
TEST(FlvMovieWriterTest, ScaledToTheOutputSize)
{
    MoviePlan plan;
    plan.frames = 8;
    // Without the callout just the patches need checking at the new sizes.
    plan.callout = false;
    MovieProject project(plan);
    struct Row {
        int width, height;
    } rows[] = { { 160, 120 }, { 480, 360 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        const std::string path = project.file("scaled.flv");
        ASSERT_EQ(Export(project, path, FALSE, row.width, row.height), plan.frames);
        const std::string probe = Probe(path);
        EXPECT_NE(probe.find("width=" + std::to_string(row.width) + "\n"), std::string::npos) << probe;
        EXPECT_NE(probe.find("height=" + std::to_string(row.height) + "\n"), std::string::npos) << probe;
        const std::string frames = DecodedFrames(path);
        ASSERT_EQ(frames.size(), std::size_t(plan.frames) * row.width * row.height * 3);
        // PatchRect and PixelAt work from the plan's size, so they get a copy that carries the
        // output's size. The sample is taken at the patch's centre, away from the edges where
        // scaling mixes neighbouring colours.
        MoviePlan output = plan;
        output.width = row.width;
        output.height = row.height;
        const RECT patch = PatchRect(output, 3, 2);
        EXPECT_TRUE(Near(PixelAt(frames, output, 5, (patch.left + patch.right) / 2, (patch.top + patch.bottom) / 2),
                         PatchColour(5, 3, 2)));
    }
}

// Kept outside the test because a window procedure is a plain function and cannot capture a local
// list. The test clears it before the export.
std::vector<std::pair<WPARAM, LPARAM>> g_progress;

LRESULT CALLBACK ProgressProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == 0x8006)
        g_progress.emplace_back(wparam, lparam);
    return DefWindowProcA(window, message, wparam, lparam);
}

// After each frame the export posts 0x8006 (frame, end) to the progress
// window and dispatches one waiting message, so the window sees every one
// by the end.
TEST(FlvMovieWriterTest, ReportsEachFrameToTheProgressWindow)
{
    MoviePlan plan;
    plan.frames = 6;
    MovieProject project(plan);
    WNDCLASSA type {};
    type.lpfnWndProc = ProgressProc;
    type.lpszClassName = "FlvProgressTest";
    ASSERT_TRUE(RegisterClassA(&type));
    // A message-only window is never shown but has a queue for posted messages like any other.
    HWND window = CreateWindowExA(0, "FlvProgressTest", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    g_progress.clear();
    const MoviePlan& p = project.plan();
    EXPECT_EQ(WriteFlvMovie(project.file("progress.flv").c_str(), 1, 11.0, p.width, p.height, 0, nullptr, 0, 2000, 1, 1,
                            0, project.video(), project.audio(), project.cursor(), FALSE, project.overlays(), window,
                            nullptr),
              plan.frames);
    std::vector<std::pair<WPARAM, LPARAM>> expected;
    for (LONG k = 0; k < plan.frames; ++k)
        expected.emplace_back(WPARAM(k), LPARAM(plan.frames));
    // The test runs no message loop of its own between the export and this check, so the export
    // itself must have dispatched the messages. Their order counts too: (0, 6), (1, 6) and so on
    // to (5, 6).
    EXPECT_EQ(g_progress, expected);
    // The window goes first, since a class cannot be unregistered while a window of it exists.
    DestroyWindow(window);
    UnregisterClassA("FlvProgressTest", nullptr);
}

// The cancel flag ends the export after the frame being written; the file
// written so far is a finished FLV (whose metadata, written first, still
// gives the whole project's duration, which flvmeta warns of).
TEST(FlvMovieWriterTest, CancelStopsAfterTheFrame)
{
    MoviePlan plan;
    plan.frames = 16;
    MovieProject project(plan);
    const std::string path = project.file("cancelled.flv");
    // The flag is set before the export starts, yet one frame is still written, because the flag
    // takes effect only after a frame.
    volatile LONG cancel = 1;
    EXPECT_EQ(WriteFlvMovie(path.c_str(), 1, 11.0, plan.width, plan.height, 0, nullptr, 0, 2000, 1, 1, 0,
                            project.video(), project.audio(), project.cursor(), FALSE, project.overlays(), nullptr,
                            &cancel),
              1);
    int status = -1;
    const std::string check = RunAndCapture({ "/usr/bin/flvmeta", "--check", path }, status);
    // The line break before the 0 keeps a count such as "10 error(s)" from matching. Warnings are
    // let through, so the text is searched rather than compared whole as for the finished movie.
    EXPECT_NE(check.find("\n0 error(s)"), std::string::npos) << check;
    // Exactly one picture decodes, in agreement with the returned count of 1.
    EXPECT_EQ(DecodedFrames(path).size(), std::size_t(plan.width) * plan.height * 3);
}

} // namespace
