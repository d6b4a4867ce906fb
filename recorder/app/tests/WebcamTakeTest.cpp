// A webcam take through the main window on a small recorded project, over
// the fake camera (and the fake sound device) on the fake clock: the
// settings dialog's Insert, the hot keys through the main window while the
// bar is open, the clip inserted as a video-clip overlay, Redo and Cancel,
// and what the main window hears from the capture thread.
#include "RecordingHarness.h"

#include "recorder/capture/WebCamPreviewDlg.h"
#include "recorder/capture/WebCamRecorderCtrlBar.h"
#include "recorder/capture/WebCamSettingsDlg.h"
#include "recorder/overlays/VideoClipOverlay.h"
#include "recorder/resources/resource.h"

#include <media/fake_audio.h>
#include <media/fake_camera.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

namespace {

namespace ua = lintavo::user::automation;
namespace fake_camera = lintavo::media::fake_camera;

// A main window that notes what the webcam recorder makes it do, and on
// which thread.
class WebcamDlg : public harness::TestRavloDlg {
public:
    // The values of each kind of call, and the threads the calls came on.
    std::map<std::string, std::vector<LONG>> noted;
    std::set<DWORD> threads;
    std::vector<BOOL> editing;

    void ShowCurrentTime(int frame) override
    {
        Note("current", frame);
        CRavloDlg::ShowCurrentTime(frame);
    }
    void ShowTotalTime(int frames) override
    {
        Note("total", frames);
        CRavloDlg::ShowTotalTime(frames);
    }
    void OnPlay() override { Note("play", 0); }
    void OnStop() override { Note("stop", 0); }
    void EnableEditingPicture(BOOL enable) override { editing.push_back(enable); }

    std::vector<LONG> Values(const std::string& what) { return noted[what]; }
    bool AllOnThisThread() const { return threads == std::set<DWORD> { GetCurrentThreadId() }; }

protected:
    void Note(const char* what, LONG value)
    {
        noted[what].push_back(value);
        threads.insert(GetCurrentThreadId());
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == webcam::kPlaybackPosition && wParam == 0 && lParam >= 0)
            Note("position", static_cast<LONG>(lParam));
        return harness::TestRavloDlg::WindowProc(message, wParam, lParam);
    }
};

bool Exists(const std::string& path)
{
    struct stat info { };
    return stat(path.c_str(), &info) == 0;
}

std::string Probe(const std::string& path)
{
    std::string out;
    if (FILE* p = popen(
            ("ffprobe -v error -show_entries stream=codec_type,codec_name -of csv=p=0 '" + path + "'").c_str(), "r")) {
        char buffer[1024];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// The numbers the pattern carries in each frame of the clip, through our
// reader.
std::vector<int64_t> ClipNumbers(const std::string& path)
{
    std::vector<int64_t> numbers;
    harness::FileStream file(path, streamtypeVIDEO);
    if (!file.stream)
        return numbers;
    PGETFRAME frames = AVIStreamGetFrameOpen(file.stream, nullptr);
    for (LONG n = 0; frames && n < AVIStreamLength(file.stream); ++n) {
        auto* dib = static_cast<BYTE*>(AVIStreamGetFrame(frames, n));
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib);
        numbers.push_back(dib ? fake_camera::ReadNumber(dib + header->biSize, header->biWidth, header->biHeight) : -2);
    }
    if (frames)
        AVIStreamGetFrameClose(frames);
    return numbers;
}

class WebcamTake : public harness::Recording {
protected:
    void SetUp() override
    {
        harness::Recording::SetUp();
        dlg = UseWindow<WebcamDlg>();
        Record(9); // a project of 11 frames at 10 fps
        dlg->m_strProjectPath = CString(folder.path().c_str()) + "/small.lvp";
        dlg->m_strMediaFolder = CString(folder.path().c_str()) + "/";
        dlg->m_strMediaPrefix = "small";
        // The 64 x 48 frames shown five times as large.
        dlg->m_iFrameWidth = 64;
        dlg->m_iFrameHeight = 48;
        dlg->m_iShownWidth = 320;
        dlg->m_iShownHeight = 240;
        dlg->m_ptImageOrigin = CPoint(10, 10);
        dlg->m_lCurrentFrame = 3;
        fake_camera::Config camera;
        camera.clock = [] { return display::Current().NowMs(); };
        camera.width = 160;
        camera.height = 120;
        camera.fps = 10;
        fake_camera::Install(camera);
    }
    void TearDown() override
    {
        fake_camera::Uninstall();
        lintavo::media::fake_audio::Uninstall();
        harness::Recording::TearDown();
    }
    void WithSound()
    {
        lintavo::media::fake_audio::Config sound;
        sound.clock = [] { return display::Current().NowMs(); };
        lintavo::media::fake_audio::Install(sound);
        dlg->m_settings.m_bAudioOn = 1;
    }
    // Opens the settings dialog as the webcam command does, and Insert.
    CWebCamSettingsDlg* OpenSettings()
    {
        auto* settings = new CWebCamSettingsDlg(&dlg->m_pWebcamDlg, dlg);
        dlg->m_pWebcamDlg = settings;
        settings->m_bProjectHasSound = dlg->m_settings.m_bAudioOn;
        EXPECT_TRUE(settings->Create(dlg));
        settings->SetWindowPos(nullptr, 420, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
        ua::Pump();
        return settings;
    }
    void Insert()
    {
        CWebCamSettingsDlg* settings = OpenSettings();
        settings->SendMessage(WM_COMMAND, IDC_WEBCAM_INSERT, 0);
        ua::Pump();
        ASSERT_EQ(dlg->m_pWebcamDlg, nullptr);
        ASSERT_NE(dlg->WebcamPreview(), nullptr);
        ASSERT_NE(dlg->WebcamPreview()->CaptureWindow(), nullptr);
    }
    CWebCamPreviewDlg& Preview() { return *dlg->WebcamPreview(); }
    // Frames 100 ms apart, each waited for while the window takes its
    // messages.
    void RecordFrames(int frames)
    {
        auto wait = [this](int count) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (Preview().FramesRecorded() < count && std::chrono::steady_clock::now() < until) {
                ua::Pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return Preview().FramesRecorded() >= count;
        };
        ASSERT_TRUE(wait(1));
        for (int k = 1; k < frames; ++k) {
            Advance(100);
            ASSERT_TRUE(wait(k + 1)) << k;
        }
    }
    void HotKey(int id)
    {
        dlg->SendMessage(WM_HOTKEY, id, 0);
        ua::Pump();
    }
    void Bar(int id)
    {
        dlg->m_pWebcamBar->SendMessage(WM_COMMAND, id, 0);
        ua::Pump();
    }
    std::vector<CVideoClipOverlay*> Clips() const
    {
        std::vector<CVideoClipOverlay*> clips;
        for (IOverlay* overlay : dlg->m_pOverlayTrack->GetOverlaySet())
            if (auto* clip = dynamic_cast<CVideoClipOverlay*>(overlay))
                clips.push_back(clip);
        return clips;
    }

    WebcamDlg* dlg = nullptr;
};

TEST_F(WebcamTake, RecordStopOkInsertsTheClipAtTheStartFrame)
{
    Insert();
    EXPECT_EQ(dlg->m_bWebcamRecording, 1);
    ASSERT_FALSE(dlg->editing.empty());
    EXPECT_FALSE(dlg->editing.back()) << "editing off while the take runs";
    EXPECT_TRUE(dlg->IsWebcamBarOpen());
    // A clip an earlier run left under the number due now is kept.
    const std::string earlier
        = std::string(CWebCamPreviewDlg::FreeClipPath(dlg->m_strMediaFolder, "small", ::GetTickCount()));
    std::FILE* f = std::fopen(earlier.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("earlier", f);
    std::fclose(f);

    dlg->noted.clear();
    HotKey(CRavloDlg::kRecordHotKey);
    ASSERT_TRUE(Preview().IsRecording());
    RecordFrames(20); // two seconds
    HotKey(CRavloDlg::kStopHotKey);
    ASSERT_FALSE(Preview().IsRecording());
    const std::string clip = std::string(Preview().ClipPath());
    EXPECT_NE(clip, earlier);
    EXPECT_EQ(clip.rfind(std::string(dlg->m_strMediaFolder) + "small_camclip_", 0), 0u) << clip;
    EXPECT_EQ(dlg->m_bWebcamRecording, 1) << "until the take is accepted";

    // Without sound or freeze, playback ran from the first frame only, and
    // the labels were set on the main thread.
    EXPECT_EQ(dlg->Values("play").size(), 1u);
    EXPECT_EQ(dlg->Values("stop").size(), 1u);
    EXPECT_TRUE(dlg->Values("current").empty());
    EXPECT_TRUE(dlg->Values("position").empty());
    // Frames 3 to 22 against 11 frames: the total follows from frame 12 on.
    std::vector<LONG> totals;
    for (LONG frame = 12; frame <= 22; ++frame)
        totals.push_back(frame);
    EXPECT_EQ(dlg->Values("total"), totals);
    EXPECT_TRUE(dlg->AllOnThisThread());

    Bar(IDC_WEBCAM_BAR_OK);
    EXPECT_FALSE(dlg->IsWebcamBarOpen());
    EXPECT_EQ(dlg->m_bWebcamRecording, 0);
    EXPECT_TRUE(dlg->editing.back()) << "editing on again";
    std::vector<int64_t> numbers = ClipNumbers(clip);
    ASSERT_EQ(numbers.size(), 20u);
    for (size_t k = 0; k < numbers.size(); ++k)
        EXPECT_EQ(numbers[k], int64_t(k)) << k;
    EXPECT_EQ(Probe(clip), "rawvideo,video\n");
    std::vector<CVideoClipOverlay*> clips = Clips();
    ASSERT_EQ(clips.size(), 1u);
    LONG begin = 0, count = 0;
    ASSERT_TRUE(dlg->m_pOverlayTrack->GetOverlayFrameRange(clips[0], &begin, &count));
    EXPECT_EQ(begin, 3);
    EXPECT_EQ(count, 20);
    // Named, as the project's streams are, in the media folder.
    EXPECT_EQ(clips[0]->GetSourceFileNames(),
              (std::set<CString> { CString(clip.substr(clip.rfind('/') + 1).c_str()) }));
    // The hot keys are the main window's own again.
    EXPECT_FALSE(dlg->IsWebcamBarOpen());
}

TEST_F(WebcamTake, WithSoundThePositionFollowsEveryRecordedFrame)
{
    WithSound();
    Insert();
    EXPECT_TRUE(Preview().m_bSound);
    dlg->noted.clear();
    HotKey(CRavloDlg::kRecordHotKey);
    RecordFrames(20);
    dlg->m_pWebcamBar->SendMessage(WM_HOTKEY, CWebCamRecorderCtrlBar::kStopHotKey, 0);
    ua::Pump();
    std::vector<LONG> frames;
    for (LONG frame = 3; frame < 23; ++frame)
        frames.push_back(frame);
    EXPECT_EQ(dlg->Values("position"), frames);
    // The label shows each frame (the preview's call, and again the window's
    // own as it moves to the position).
    std::vector<LONG> shown = dlg->Values("current");
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    EXPECT_EQ(shown, frames);
    EXPECT_TRUE(dlg->Values("play").empty());
    EXPECT_TRUE(dlg->AllOnThisThread());
    const std::string clip = std::string(Preview().ClipPath());
    Bar(IDC_WEBCAM_BAR_OK);
    const std::string streams = Probe(clip);
    EXPECT_EQ(streams.rfind("rawvideo,video\n", 0), 0u) << streams;
    EXPECT_NE(streams.find("pcm_s16le,audio"), std::string::npos) << streams;
    ASSERT_EQ(Clips().size(), 1u);
}

TEST_F(WebcamTake, RedoKeepsTheFirstFileAndCancelLeavesTheProjectAsItWas)
{
    const size_t overlays = dlg->m_pOverlayTrack->GetOverlaySet().size();
    Insert();
    HotKey(CRavloDlg::kRecordHotKey);
    RecordFrames(3);
    HotKey(CRavloDlg::kStopHotKey);
    const std::string first = std::string(Preview().ClipPath());
    ua::ClickInNextMessageBox("&Yes");
    Bar(IDC_WEBCAM_BAR_REDO);
    EXPECT_TRUE(dlg->IsWebcamBarOpen());
    EXPECT_EQ(dlg->m_bWebcamRecording, 1);
    HotKey(CRavloDlg::kRecordHotKey);
    ASSERT_TRUE(Preview().IsRecording());
    RecordFrames(3);
    Bar(IDC_WEBCAM_BAR_CANCEL);
    EXPECT_TRUE(Exists(first));
    EXPECT_FALSE(Preview().IsRecording());
    EXPECT_TRUE(Preview().ClipPath().IsEmpty());
    EXPECT_EQ(dlg->m_pOverlayTrack->GetOverlaySet().size(), overlays);
    EXPECT_TRUE(Clips().empty());
    EXPECT_EQ(dlg->m_bWebcamRecording, 0);
    EXPECT_TRUE(dlg->editing.back());
    // Only the first clip is left in the folder.
    int clips = 0;
    if (DIR* dir = opendir(folder.path().c_str())) {
        while (dirent* entry = readdir(dir))
            clips += std::string(entry->d_name).find("_camclip_") != std::string::npos;
        closedir(dir);
    }
    EXPECT_EQ(clips, 1);
}

TEST_F(WebcamTake, AClipThatCannotBeReadIsLeftOutWithAMessage)
{
    const size_t overlays = dlg->m_pOverlayTrack->GetOverlaySet().size();
    Insert();
    const std::string damaged = folder / "small_camclip_7.avi";
    std::FILE* f = std::fopen(damaged.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("RIFF....AVI LIST", f);
    std::fclose(f);
    Preview().DiscardTake();
    dlg->messages.clear();
    dlg->SendMessage(webcam::kClipDone, 0, reinterpret_cast<LPARAM>(damaged.c_str()));
    ASSERT_EQ(dlg->messages.size(), 1u);
    EXPECT_EQ(dlg->messages[0].text,
              "The recording could not be read back from its file, so it was not added to the project.");
    EXPECT_EQ(dlg->m_pOverlayTrack->GetOverlaySet().size(), overlays);
    EXPECT_EQ(dlg->m_bWebcamRecording, 0);
    EXPECT_TRUE(Exists(damaged)) << "the file is the user's to keep";
}

// The settings dialog, the preview and the bar over the test project, kept
// beside this test (drawn again with LINTAVO_UPDATE_PICTURES set, else into
// the test's folder).
TEST_F(WebcamTake, Screenshot)
{
    Insert();
    Advance(100);
    ua::Pump();
    CWebCamSettingsDlg* settings = OpenSettings();
    Advance(100);
    for (int i = 0; i < 20; ++i) {
        ua::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ua::Pump();
    CRect area, part;
    dlg->GetWindowRect(&area);
    for (CWnd* w : { static_cast<CWnd*>(settings), static_cast<CWnd*>(dlg->m_pWebcamBar), dlg->m_pWebcamPreview }) {
        w->GetWindowRect(&part);
        area.UnionRect(area, part);
    }
    const bool update = std::getenv("LINTAVO_UPDATE_PICTURES") != nullptr;
    const std::string picture = update
        ? std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/app/tests/webcam_take.png"
        : folder / "webcam_take.png";
    EXPECT_TRUE(display::Current().SaveScreenshot(picture.c_str(), &area));
    settings->SendMessage(WM_COMMAND, IDCANCEL, 0);
    Bar(IDC_WEBCAM_BAR_CANCEL);
}

} // namespace
