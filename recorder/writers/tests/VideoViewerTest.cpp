// The video viewer on movies the AVI and WMV writer exported from the test
// project: opened at the output size, played on the window system's fake
// clock with the fake sound device, paused, stopped and moved with the
// slider; a file without a picture decoder (no movie, none at all, the
// suite's own screen codec) cannot make the player.
#include "recorder/controls/VideoViewerDlg.h"
#include "recorder/writers/MovieWriters.h"
#include "recorder/writers/WmProfiles.h"
#include "recorder/writers/tests/MovieFixture.h"

#include <commctrl.h>
#include <display/presenter.h>
#include <media/fake_audio.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace movietest;
namespace ua = lintavo::user::automation;

namespace {

constexpr int kWidth = 160, kHeight = 120;

int Distance(COLORREF a, COLORREF b)
{
    return std::max({ std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                      std::abs(GetBValue(a) - GetBValue(b)) });
}

// The shown picture's colour at a point of the project's frame.
COLORREF Shown(const CVideoViewerDlg& viewer, const MoviePlan& plan, LONG x, LONG y)
{
    const std::vector<BYTE>& bits = viewer.ShownPicture();
    const int ox = int(x * kWidth / plan.width), oy = int(y * kHeight / plan.height);
    const BYTE* p = bits.data() + size_t(kHeight - 1 - oy) * ((kWidth * 3 + 3) / 4 * 4) + ox * 3;
    return RGB(p[2], p[1], p[0]);
}

// Whether the picture shows frame k: the lower right patch's colour.
bool ShowsFrame(const CVideoViewerDlg& viewer, const MoviePlan& plan, LONG k)
{
    const RECT r = PatchRect(plan, kPatchColumns - 1, kPatchRows - 1);
    const LONG x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    return Distance(Shown(viewer, plan, x, y), PatchColour(k, kPatchColumns - 1, kPatchRows - 1)) <= 12;
}

void KeepPicture(HWND window, const char* name)
{
    if (!std::getenv("LINTAVO_UPDATE_PICTURES"))
        return;
    ::UpdateWindow(window);
    RECT area;
    ::GetWindowRect(window, &area);
    display::Current().SaveScreenshot(
        (std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/writers/tests/" + name).c_str(), &area);
}

void Advance(DWORD milliseconds)
{
    for (DWORD step = 0; step < milliseconds; step += 20) {
        lintavo::user::AdvanceFakeClock(20);
        ua::Pump();
    }
}

} // namespace

TEST(VideoViewer, PlaysExportedMoviesAtTheOutputSize)
{
    lintavo::user::UseFakeClock(true);
    lintavo::media::fake_audio::Install({});
    MoviePlan plan;
    MovieProject project(plan);
    const COMPVARS compressor { sizeof(COMPVARS), 0, nullptr, streamtypeVIDEO, mmioFOURCC('M', 'J', 'P', 'G') };
    WAVEFORMATEX pcm { WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0 };
    volatile LONG cancel = 0;
    int setting = -1;
    for (int s = 0; s < kWmAudioSettingCount; ++s)
        if (WmAudioSetting(s)->family == WmAudioFamily::Wma7 && WmAudioSetting(s)->rate == 22050 && setting < 0)
            setting = s;
    for (int movieType : { 3, 0 }) {
        SCOPED_TRACE(movieType);
        const std::string path = project.file(movieType == 3 ? "view.avi" : "view.wmv");
        ASSERT_EQ(WriteAviWmvMovie(path.c_str(), &compressor, &pcm, setting, WMMEDIASUBTYPE_MSS2, 30, 90, 3000, kWidth,
                                   kHeight, 0, nullptr, 0, 1, 1, 0, movieType, project.video(), project.audio(),
                                   project.cursor(), project.overlays(), nullptr, &cancel),
                  1);
        lintavo::media::fake_audio::ClearPlayed();
        CVideoViewerDlg viewer(path.c_str(), kWidth, kHeight,
                               movieType == 3 ? "Windows Media Player 6.4" : "Windows Media Player 9");
        ASSERT_TRUE(viewer.CanCreatePlayerControl());
        EXPECT_EQ(viewer.GetFrameCount(), 48);
        EXPECT_TRUE(ShowsFrame(viewer, plan, 0));
        bool shown = false;
        ua::AnswerNextModal([&](HWND box) {
            shown = true;
            EXPECT_EQ(ua::TextOf(box), movieType == 3 ? "Windows Media Player 6.4" : "Windows Media Player 9");
            HWND slider = ::GetDlgItem(box, CVideoViewerDlg::kSliderId);
            EXPECT_EQ(::SendMessageA(slider, TBM_GETRANGEMAX, 0, 0), 47);

            // Play: two seconds later frame 16 shows, and the slider is there.
            ::SendMessageA(::GetDlgItem(box, CVideoViewerDlg::kPlayId), BM_CLICK, 0, 0);
            EXPECT_TRUE(viewer.IsPlaying());
            Advance(2000);
            EXPECT_EQ(viewer.GetCurrentFrame(), 16);
            EXPECT_TRUE(ShowsFrame(viewer, plan, 16));
            EXPECT_EQ(::SendMessageA(slider, TBM_GETPOS, 0, 0), 16);
            // The callout of frames 8 to 23 is in the picture.
            const RECT c = CalloutRect(plan);
            EXPECT_LE(Distance(Shown(viewer, plan, (c.left + c.right) / 2, (c.top + c.bottom) / 2), kCalloutColour),
                      40);
            if (movieType == 3)
                KeepPicture(box, "video_viewer.png");

            // Pause holds the picture; the slider moves it; Stop goes back.
            ::SendMessageA(::GetDlgItem(box, CVideoViewerDlg::kPauseId), BM_CLICK, 0, 0);
            Advance(500);
            EXPECT_EQ(viewer.GetCurrentFrame(), 16);
            ::SendMessageA(slider, TBM_SETPOS, TRUE, 40);
            ::SendMessageA(box, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 40), LPARAM(slider));
            EXPECT_EQ(viewer.GetCurrentFrame(), 40);
            EXPECT_TRUE(ShowsFrame(viewer, plan, 40));
            ::SendMessageA(::GetDlgItem(box, CVideoViewerDlg::kStopId), BM_CLICK, 0, 0);
            EXPECT_EQ(viewer.GetCurrentFrame(), 0);
            EXPECT_TRUE(ShowsFrame(viewer, plan, 0));
            EXPECT_FALSE(viewer.IsPlaying());

            // Played to its end, the picture stays on the last frame.
            ::SendMessageA(::GetDlgItem(box, CVideoViewerDlg::kPlayId), BM_CLICK, 0, 0);
            Advance(6500);
            EXPECT_FALSE(viewer.IsPlaying());
            EXPECT_EQ(viewer.GetCurrentFrame(), 47);
            ::SendMessageA(box, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(viewer.DoModal(), IDCANCEL);
        EXPECT_TRUE(shown);
        // The sound went to the device.
        EXPECT_GT(lintavo::media::fake_audio::Played().size(), 22050u);
    }
    lintavo::media::fake_audio::Uninstall();
    lintavo::user::UseFakeClock(false);
}

TEST(VideoViewer, AFileWithoutAPictureDecoderCannotMakeThePlayer)
{
    ScratchFolder folder("viewer");
    const std::string text = folder / "notes.avi";
    ScratchFolder::Write(text, "not a movie at all");
    const std::string missing = folder / "missing.wmv";
    // A recording in the suite's own lossless screen codec, which FFmpeg
    // does not decode.
    const std::string recording = folder / "recording.avi";
    testkit::RecordingPlan plan;
    plan.frames = 4, plan.sound = false, plan.cursor = false;
    testkit::WriteRecording(recording, plan);
    for (const std::string& path : { text, missing, recording }) {
        CVideoViewerDlg viewer(path.c_str(), 64, 48, "Windows Media Player 9");
        EXPECT_FALSE(viewer.CanCreatePlayerControl()) << path;
        EXPECT_EQ(viewer.GetFrameCount(), 0);
    }
}
