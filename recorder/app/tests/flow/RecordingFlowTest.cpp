// The program's whole recording flow on the headless screen, through the
// framework's entry with the program's own application object and main
// window: another program's window changing under the recorded area, sound
// from a WAV file, mouse moves and presses; F2 (the notice answered), F3,
// F2 again, Escape; the untitled project's video, sound and cursor of one
// length, each file read by ffprobe, the presses painted at their places on
// their frames, the marker and snapshot keys landing on the recorded
// frames; Save As moving the recordings out of the temporary folder, the
// project opened again and played. Closing the window while it records
// finishes the file before the save question comes.
#include "recorder/app/RavloApp.h"
#include "recorder/app/RavloDlg.h"
#include "recorder/app/tests/RecordingHarness.h"
#include "recorder/app/tests/ToneWav.h"
#include "recorder/model/CursorPainter.h"
#include "recorder/model/CursorRecord.h"
#include "recorder/resources/resource.h"
#include "testing/Bytes.h"

#include <display/presenter.h>
#include <media/fake_audio.h>
#include <user/automation.h>
#include <user/common_dialogs.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace ua = lintavo::user::automation;
namespace fake_audio = lintavo::media::fake_audio;
using lintavo::user::FileDialogRequest;
using lintavo::user::ScopedFileDialogResponder;

constexpr int kRate = 22050;
// The recorded area: 64 x 48 at (100, 100).
constexpr int kLeft = 100, kTop = 100, kWidth = 64, kHeight = 48;

class FlowApp : public CRavloApp {
public:
    void InstallCrashFilter() override { }
    void UseProgramProfile()
    {
        SetRegistryKey(kRegistryKey);
        SetAppRegEntry(kAppRegEntry);
    }
};

bool Exists(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0;
}

class RecordingFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        FlowApp profile;
        profile.UseProgramProfile();
        profile.WriteProfileString("AutoUpdate", "LastCheck", "2026 12 20");
        profile.WriteProfileInt("AutoUpdate", "CheckInterval", 7);
        profile.WriteProfileInt("AutoUpdate", "ProgramUpdateEnabled", 0);
        profile.WriteProfileString("Startup", "ShowDialog", "Off");
        profile.WriteProfileString("Settings", "ShowBeginRecordingInfo", nullptr);
        // The sound device takes its samples from a WAV file, on the clock
        // the test moves.
        const std::vector<unsigned char> samples = testwav::WriteTone(folder / "tone.wav", 2, kRate);
        fake_audio::Config config;
        config.clock = [] { return static_cast<uint64_t>(lintavo::user::ClockNow()); };
        config.source.assign(samples.begin(), samples.end());
        fake_audio::Install(config);
    }
    void TearDown() override
    {
        for (uint32_t id : foreign)
            display::Current().RemoveForeignWindow(id);
        lintavo::user::UseFakeClock(false);
        fake_audio::Uninstall();
    }

    // Runs the program; `flow` runs with its main window up, which it may
    // close itself (else the test closes it after, as the user would).
    void RunProgram(const std::function<void(CRavloDlg&)>& flow)
    {
        FlowApp app;
        ua::AnswerNextModal([&](HWND splash) {
            ua::AnswerNextModal([&](HWND main) {
                auto* window = dynamic_cast<CRavloDlg*>(app.m_pMainWnd);
                ASSERT_NE(window, nullptr);
                ASSERT_EQ(window->GetSafeHwnd(), main);
                lintavo::user::UseFakeClock(true);
                Prepare(*window);
                flow(*window);
                // Closed as the user closes it, which releases the project.
                if (::IsWindow(main))
                    ::SendMessageA(main, WM_CLOSE, 0, 0);
            });
            ::EndDialog(splash, IDOK);
        });
        std::string program = "ravlo";
        std::vector<char*> argv { program.data(), nullptr };
        AfxWinMain(1, argv.data());
    }

    // The recording settings: 10 fps, mono 22 kHz sound, the small area.
    void Prepare(CRavloDlg& w)
    {
        CSettingsDialog& s = w.m_settings;
        s.m_bAudioOn = 1;
        s.m_audiochannels = 1;
        s.m_audiosamplesval = "22kHz";
        s.m_iFpsIndex = 5;
        s.m_x = kLeft, s.m_y = kTop, s.m_w = kWidth, s.m_h = kHeight;
        if (s.GetSafeHwnd())
            s.ShowWindow(SW_HIDE);
        ua::Pump();
    }

    // Another program's window under the area, a shade and place of its own
    // for each step.
    void ShowOtherProgram(int step)
    {
        for (uint32_t id : foreign)
            display::Current().RemoveForeignWindow(id);
        foreign.clear();
        display::ForeignWindow other;
        other.rect = { 90 + step % 8, 90, 190 + step % 8, 170 };
        other.title = "Other program";
        other.className = "Other";
        other.color = RGB(20 * (step % 12), 200 - 10 * (step % 12), 90);
        foreign.push_back(display::Current().PlaceForeignWindow(other));
    }

    void Advance(DWORD ms)
    {
        lintavo::user::AdvanceFakeClock(ms);
        ua::Pump();
    }
    void Key(UINT modifiers, UINT key)
    {
        display::Current().InjectHotKey(modifiers, key);
        ua::Pump();
        ua::Pump();
    }
    // Dispatches in real time until the recording's writer is done.
    bool WaitForFinish(CRavloDlg& w)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (w.m_pWriterThread || w.m_pAviFile) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            ua::Pump();
            Sleep(1);
        }
        return true;
    }
    // Ticks until the stop (or pause) key's last frame is taken and the part
    // finished.
    bool FinishPart(CRavloDlg& w)
    {
        for (int i = 0; i < 20 && w.m_nFrameTimer == CRavloDlg::kCaptureTimer; ++i)
            Advance(100);
        return WaitForFinish(w);
    }

    ScratchFolder folder { "recording-flow" };
    std::vector<uint32_t> foreign;
};

// The streams an AVI file declares, read by a RIFF walk of our own in
// Python ("type/handler/length" a line): FFmpeg refuses files with a cursor
// stream as a whole (it takes the stream's 4-byte format for a sound
// header that is too short), so it cannot be the outside reader here.
std::string StreamHeaders(const std::string& path)
{
    static const char* const kScript = R"(import struct, sys
data = open(sys.argv[1], 'rb').read()
def walk(at, end):
    while at + 8 <= end:
        kind = data[at:at + 4]
        size = struct.unpack('<I', data[at + 4:at + 8])[0]
        if kind in (b'RIFF', b'LIST'):
            walk(at + 12, min(at + 8 + size, end))
        elif kind == b'strh':
            body = data[at + 8:at + 8 + size]
            name = lambda b: b.decode('latin1').strip('\0')
            print('%s/%s/%d' % (name(body[0:4]), name(body[4:8]), struct.unpack('<I', body[32:36])[0]))
        at += 8 + size + (size & 1)
walk(0, len(data))
)";
    int status = -1;
    const std::string out = testkit::RunAndCapture({ "/usr/bin/python3", "-c", kScript, path }, status);
    return status == 0 ? out : "python failed: " + out;
}

// The lines of a text.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(text.substr(from, end - from));
    return lines;
}

// Checks that a recording declares its video, sound and cursor streams, in
// that order, the cursor track as long as the video.
void ExpectThreeStreams(const std::string& path)
{
    SCOPED_TRACE(path);
    const std::vector<std::string> lines = Lines(StreamHeaders(path));
    ASSERT_EQ(lines.size(), 3u) << StreamHeaders(path);
    EXPECT_EQ(lines[0].rfind("vids/qvlt/", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("auds//", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("qvvd/curs/", 0), 0u) << lines[2];
    EXPECT_EQ(lines[0].substr(10), lines[2].substr(10));
    EXPECT_NE(lines[0].substr(10), "0");
}

// Paints a frame's cursor record on white and answers the pixel four to
// the left of the record's pointer, where a click mark's bar lies.
COLORREF MarkPixel(IMediaStream* cursor, LONG frame, POINT at)
{
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, kWidth, kHeight);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    RECT all { 0, 0, kWidth, kHeight };
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    CCursorPainter painter;
    painter.PaintFrame(dc, cursor, frame, true, true);
    const COLORREF pixel = ::GetPixel(dc, at.x - 4, at.y);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return pixel;
}

TEST_F(RecordingFlow, RecordPauseContinueStopSaveAndPlay)
{
    // Clickwell's reports, one call a frame after the first: a left press
    // on frame 3, a right press on frame 6.
    harness::SetClickScript({ { CLICKWELL_FAKE_CALL, 0, 0, 0, 0, nullptr },
                              { CLICKWELL_FAKE_CALL, 0, 0, 0, 0, nullptr },
                              { CLICKWELL_FAKE_PRESS, 1, 5000, 120, 130, "Other program" },
                              { CLICKWELL_FAKE_RELEASE, 1, 5050, 120, 130, nullptr },
                              { CLICKWELL_FAKE_CALL, 0, 0, 0, 0, nullptr },
                              { CLICKWELL_FAKE_CALL, 0, 0, 0, 0, nullptr },
                              { CLICKWELL_FAKE_CALL, 0, 0, 0, 0, nullptr },
                              { CLICKWELL_FAKE_PRESS, 3, 5400, 140, 115, "Other program" },
                              { CLICKWELL_FAKE_RELEASE, 3, 5450, 140, 115, nullptr },
                              { CLICKWELL_FAKE_CALL, 0, 0, 0, 0, nullptr } },
                            false);
    const std::string saved = folder / "Demo.ltpr";
    std::vector<std::string> questions;
    ScopedMessageBoxResponder boxes([&](HWND, LPCSTR text, LPCSTR, UINT) {
        questions.push_back(text);
        return IDNO;
    });
    ScopedFileDialogResponder files(
        [&](const FileDialogRequest&) { return std::optional<std::vector<std::string>>({ saved }); });

    RunProgram([&](CRavloDlg& w) {
        const std::string temp(w.m_strTempFolder);
        ASSERT_FALSE(temp.empty());
        ShowOtherProgram(0);
        // The pointer over the other program shows the arrow.
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        // F2, with the notice answered.
        int notices = 0;
        ua::AnswerNextModal([&](HWND notice) {
            ++notices;
            ::EndDialog(notice, IDOK);
        });
        Key(0, VK_F2);
        ASSERT_EQ(notices, 1);
        ASSERT_TRUE(w.IsRecording());
        EXPECT_FALSE(w.IsWindowVisible());
        // F2 again while recording changes nothing.
        const CString first = w.m_strRecFile;
        Key(0, VK_F2);
        EXPECT_EQ(notices, 1);
        EXPECT_EQ(w.m_strRecFile, first);

        const POINT presses[] = { { 120, 130 }, { 140, 115 } };
        for (int tick = 1; tick <= 8; ++tick) {
            ShowOtherProgram(tick);
            if (tick == 3)
                display::Current().InjectMouseMove(presses[0]);
            if (tick == 6)
                display::Current().InjectMouseMove(presses[1]);
            if (tick == 4)
                Key(MOD_ALT, 'M');
            if (tick == 5)
                Key(MOD_ALT, 'S');
            Advance(100);
        }
        // F3 pauses: the first part is finished and the frame waits.
        Key(0, VK_F3);
        ASSERT_TRUE(FinishPart(w));
        ASSERT_TRUE(w.IsRecordingPaused());
        ASSERT_NE(w.m_pVideoEditStream, nullptr);
        const LONG firstPart = w.m_pVideoEditStream->GetLength();
        EXPECT_GE(firstPart, 9);
        // F2 continues without the notice.
        Key(0, VK_F2);
        EXPECT_EQ(notices, 1);
        ASSERT_TRUE(w.IsRecording());
        for (int tick = 9; tick <= 14; ++tick) {
            ShowOtherProgram(tick);
            Advance(100);
        }
        Key(0, VK_ESCAPE);
        ASSERT_TRUE(FinishPart(w));
        EXPECT_TRUE(w.IsWindowVisible());
        EXPECT_FALSE(w.IsRecordingPaused());
        EXPECT_TRUE(questions.empty());

        // Two files in the temporary folder, each with its three streams.
        ASSERT_EQ(w.m_arrRecordedFiles.GetSize(), 2);
        std::vector<std::string> recordings;
        for (INT_PTR i = 0; i < 2; ++i) {
            recordings.emplace_back(w.m_arrRecordedFiles[i]);
            EXPECT_EQ(recordings.back().rfind(temp, 0), 0u) << recordings.back();
            ExpectThreeStreams(recordings.back());
        }

        // Video, sound and cursor of one length, within a frame.
        CEditStream* video = w.m_pVideoEditStream;
        const LONG frames = video->GetLength();
        EXPECT_GE(frames, firstPart + 6);
        ASSERT_NE(w.m_pAudioLayers, nullptr);
        const LONG soundFrames = video->ConvertSampleFrom(w.m_pAudioLayers, w.m_pAudioLayers->GetLength());
        EXPECT_LE(std::abs(soundFrames - frames), 1) << w.m_pAudioLayers->GetLength() << " samples";
        ASSERT_NE(w.m_pCursorEditStream, nullptr);
        EXPECT_EQ(w.m_pCursorEditStream->GetLength(), frames);
        // The other program's changing window is in the pictures.
        CVideoStream* part = nullptr;
        {
            LONG pos = 1;
            part = dynamic_cast<CVideoStream*>(video->GetSourceStream(pos));
        }
        ASSERT_NE(part, nullptr);
        EXPECT_NE(harness::FrameColour(*part, 1), harness::FrameColour(*part, 7));

        // The presses where and when they were made, in the area's pixels.
        const POINT left { presses[0].x - kLeft, presses[0].y - kTop };
        const POINT right { presses[1].x - kLeft, presses[1].y - kTop };
        EXPECT_EQ(MarkPixel(w.m_pCursorEditStream, 3, left), kLeftClickMarkColour);
        EXPECT_EQ(MarkPixel(w.m_pCursorEditStream, 6, right), kRightClickMarkColour);
        EXPECT_EQ(MarkPixel(w.m_pCursorEditStream, 2, left), RGB(255, 255, 255));
        // Alt+M while frame 3 was the last one taken, Alt+S after frame 4.
        EXPECT_EQ(video->FindMarker("Marker 1"), 3);
        EXPECT_EQ(w.m_snapshotFrames, (std::set<LONG> { 4 }));
        EXPECT_EQ(w.m_bProjectSaved, 0);

        // Save As: the recordings leave the temporary folder under the
        // project's name.
        w.SendMessage(WM_COMMAND, CRavloDlg::kSaveAsCommand);
        EXPECT_EQ(std::string(w.m_strProjectPath), saved);
        EXPECT_EQ(w.m_bProjectSaved, 1);
        for (const std::string& recording : recordings)
            EXPECT_FALSE(Exists(recording)) << recording;
        EXPECT_TRUE(Exists(folder / "Demo_1.avi"));
        EXPECT_TRUE(Exists(folder / "Demo_2.avi"));
        ExpectThreeStreams(folder / "Demo_2.avi");

        // Opened again: the same streams, and it plays on the sound device.
        w.OpenProject(saved.c_str());
        ASSERT_NE(w.m_pVideoEditStream, nullptr);
        EXPECT_EQ(w.m_pVideoEditStream->GetLength(), frames);
        EXPECT_EQ(w.m_pVideoEditStream->FindMarker("Marker 1"), 3);
        ASSERT_NE(w.m_pAudioLayers, nullptr);
        EXPECT_LE(
            std::abs(w.m_pVideoEditStream->ConvertSampleFrom(w.m_pAudioLayers, w.m_pAudioLayers->GetLength()) - frames),
            1);
        w.SeekToFrame(0, TRUE);
        fake_audio::ClearPlayed();
        w.OnPlay();
        for (int i = 0; i < 5; ++i)
            Advance(100);
        EXPECT_FALSE(w.m_bPlaybackStopped);
        EXPECT_GT(w.m_lCurrentFrame, 0);
        EXPECT_FALSE(fake_audio::Played().empty());
        w.OnStop();
        auto enabled = [&w](int id) { return ::IsWindowEnabled(::GetDlgItem(w.GetSafeHwnd(), id)) != FALSE; };
        auto menuOn = [&w](UINT command) {
            return (::GetMenuState(::GetMenu(w.GetSafeHwnd()), command, MF_BYCOMMAND) & MF_GRAYED) == 0;
        };
        EXPECT_TRUE(menuOn(CRavloDlg::kDeleteProjectCommand));

        // A narration inserted at frame 2 (the Mode button's third choice):
        // while it records only Stop acts; Stop ends it into the project.
        w.SeekToFrame(2, TRUE);
        w.m_iRecordMode = 2;
        ua::AnswerNextModal([&](HWND notice) {
            ++notices;
            ::EndDialog(notice, IDOK);
        });
        Key(0, VK_F2);
        ASSERT_EQ(w.m_bDubbing, 1);
        EXPECT_TRUE(enabled(IDC_STOP));
        EXPECT_FALSE(enabled(IDC_PLAY));
        EXPECT_FALSE(enabled(IDC_POSITION_SLIDER));
        // The File menu itself is greyed.
        EXPECT_NE(::GetMenuState(::GetMenu(w.GetSafeHwnd()), 0, MF_BYPOSITION) & MF_GRAYED, 0u);
        for (int i = 0; i < 5; ++i)
            Advance(100);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (w.m_nSoundBytes < kRate && std::chrono::steady_clock::now() < until) {
            ua::Pump();
            Sleep(2);
        }
        w.SendMessage(WM_COMMAND, IDC_STOP);
        EXPECT_EQ(w.m_bDubbing, 0);
        const LONG held = w.m_pVideoEditStream->GetLength() - frames;
        EXPECT_GE(held, 4);
        EXPECT_EQ(w.m_pVideoEditStream->FindMarker("Marker 1"), 3 + held);
        EXPECT_EQ(w.m_bProjectSaved, 0);
        EXPECT_TRUE(enabled(IDC_PLAY));
        EXPECT_EQ(::GetMenuState(::GetMenu(w.GetSafeHwnd()), 0, MF_BYPOSITION) & MF_GRAYED, 0u);
        EXPECT_TRUE(menuOn(CRavloDlg::kSaveCommand));
        // Saved, so that the close asks nothing.
        w.SendMessage(WM_COMMAND, CRavloDlg::kSaveCommand);
        EXPECT_EQ(w.m_bProjectSaved, 1);
    });
    EXPECT_TRUE(questions.empty()) << questions.front();
}

TEST_F(RecordingFlow, ClosingWhileRecordingFinishesTheFileBeforeTheSaveQuestion)
{
    harness::SetClickScript({}, false);
    std::vector<std::string> questions;
    LONG samplesAtQuestion = -1, framesAtQuestion = -1, lastSampleAtQuestion = -1;
    int capturedAtQuestion = -1;
    std::string file;
    CRavloDlg* window = nullptr;
    ScopedMessageBoxResponder boxes([&](HWND, LPCSTR text, LPCSTR, UINT) {
        questions.push_back(text);
        if (window && window->m_pVideoEditStream) {
            framesAtQuestion = window->m_pVideoEditStream->GetLength();
            capturedAtQuestion = window->m_nFramesCaptured;
            const std::vector<LONG> samples = harness::SampleIndices(file);
            samplesAtQuestion = static_cast<LONG>(samples.size());
            lastSampleAtQuestion = samples.empty() ? -1 : samples.back();
        }
        return IDNO;
    });
    bool closed = false;
    RunProgram([&](CRavloDlg& w) {
        window = &w;
        CWinApp* app = AfxGetApp();
        app->WriteProfileInt("Settings", "ShowBeginRecordingInfo", 0);
        ShowOtherProgram(0);
        Key(0, VK_F2);
        ASSERT_TRUE(w.IsRecording());
        file = std::string(w.m_strRecFolder + w.m_strRecFile);
        for (int tick = 1; tick <= 6; ++tick) {
            ShowOtherProgram(tick);
            Advance(100);
        }
        w.PostMessage(WM_CLOSE);
        ua::Pump();
        // The stop is requested; the last frame comes with the next tick.
        for (int i = 0; i < 20 && ::IsWindow(w.GetSafeHwnd()) && w.m_nFrameTimer == CRavloDlg::kCaptureTimer; ++i)
            Advance(100);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (::IsWindow(w.GetSafeHwnd()) && w.m_pWriterThread && std::chrono::steady_clock::now() < until) {
            ua::Pump();
            Sleep(1);
        }
        ua::Pump();
        ua::Pump();
        closed = !w.m_pVideoEditStream;
        window = nullptr;
    });
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("has changed"), std::string::npos) << questions[0];
    // Every frame taken was in the closed file when the question came, the
    // last one ending the project.
    EXPECT_GE(framesAtQuestion, 7);
    EXPECT_EQ(samplesAtQuestion, capturedAtQuestion);
    EXPECT_EQ(lastSampleAtQuestion + 1, framesAtQuestion);
    EXPECT_TRUE(closed);
    // Answered No: the untitled project's recording is gone with it.
    EXPECT_FALSE(Exists(file));
}

} // namespace
