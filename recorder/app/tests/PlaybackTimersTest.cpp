// Playback on the fake clock: the time label, the clock when the sound
// output cannot tell its position, an overlay holding playback at its first
// frame, and the stream's end stopping timer 2.
#include "RecordingHarness.h"

#include "recorder/overlays/GraphicsOverlay.h"

namespace {

using harness::Recording;

class PlaybackNotingDlg : public harness::TestRavloDlg {
public:
    std::vector<LONG> drawn;
    int pauses = 0;
    void DrawFrame(LONG frame) override { drawn.push_back(frame); }
    using CRavloDlg::PlaybackStep;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        pauses += message == WM_ACTION_PAUSE;
        return harness::TestRavloDlg::WindowProc(message, wParam, lParam);
    }
};

class Playback : public Recording {
protected:
    // A project of `ticks` + 2 frames at 100 ms, the two time labels on the
    // window, playback started at frame 0 now.
    PlaybackNotingDlg* Project(int ticks)
    {
        auto* w = UseWindow<PlaybackNotingDlg>();
        Record(ticks);
        for (int id : { 1116, 1117 })
            CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 40, 12, w->GetSafeHwnd(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        w->m_iFrameMs = 100;
        w->m_lCurrentFrame = 0;
        w->m_dwPlayStartTime = timeGetTime();
        w->m_bPlaybackStopped = 0;
        w->m_nFrameTimer = w->SetTimer(CRavloDlg::kPlaybackTimer, 100, nullptr);
        return w;
    }
    std::string Label(int id) const
    {
        char text[32] = {};
        GetDlgItemTextA(window->GetSafeHwnd(), id, text, sizeof text);
        return text;
    }
};

TEST(PlaybackTime, FrameCountsShowAsMinutesAndTwoDigitSeconds)
{
    struct Row {
        int frames, ms;
        const char* text;
    };
    for (const Row& row : { Row { 0, 100, "0:00" }, Row { 755, 100, "1:15" }, Row { 9, 100, "0:00" },
                            Row { 600, 100, "1:00" }, Row { 3601, 1000, "60:01" } })
        EXPECT_EQ(std::string(CRavloDlg::FrameTimeText(row.frames, row.ms)), row.text) << row.frames;
}

TEST_F(Playback, TheClockMovesThePictureWhenTheSoundCannotTellAndTheEndStopsTimer2)
{
    PlaybackNotingDlg* w = Project(9); // 11 frames
    ASSERT_EQ(w->m_pVideoEditStream->GetLength(), 11);
    w->ShowTotalTime(11);
    EXPECT_EQ(Label(1117), "0:01");
    // A sound output that refuses its position: the clock, and no message.
    w->m_hWaveOut = reinterpret_cast<HWAVEOUT>(static_cast<INT_PTR>(0x7777));
    Advance(350);
    w->PlaybackStep();
    EXPECT_EQ(w->m_lCurrentFrame, 3);
    EXPECT_TRUE(w->messages.empty());
    w->m_hWaveOut = nullptr;
    // Ticks of timer 2 up to the end: frame 10 is 1 s.
    for (int i = 0; i < 12 && w->m_nFrameTimer; ++i)
        Advance(100);
    EXPECT_EQ(w->m_nFrameTimer, 0u);
    EXPECT_EQ(w->m_lCurrentFrame, 11);
    EXPECT_EQ(w->m_bPlaybackStopped, 1);
    EXPECT_EQ(Label(1116), "0:01");
    const size_t drawn = w->drawn.size();
    Advance(300);
    EXPECT_EQ(w->drawn.size(), drawn);
}

TEST_F(Playback, AnOverlayActingAtFrame40HoldsPlaybackThere)
{
    PlaybackNotingDlg* w = Project(44);
    ASSERT_GE(w->m_pVideoEditStream->GetLength(), 44);
    auto* plain = new CGraphicsOverlay(&GetGlobalPOM());
    auto* acting = new CGraphicsOverlay(&GetGlobalPOM());
    acting->GetOnShowActions().push_back(new CActionPause(&GetGlobalPOM()));
    ASSERT_TRUE(w->m_pOverlayTrack->AddOverlay(plain, 41, 3, FALSE));
    ASSERT_TRUE(w->m_pOverlayTrack->AddOverlay(acting, 40, 5, FALSE));
    w->KillTimer(CRavloDlg::kPlaybackTimer);
    w->m_lCurrentFrame = 38;
    w->m_dwPlayStartTime = timeGetTime() - 4300; // the clock says 43
    w->PlaybackStep();
    EXPECT_EQ(w->m_lCurrentFrame, 40);
    EXPECT_EQ(w->drawn.back(), 40);
    EXPECT_EQ(Label(1116), "0:04");
    lintavo::user::automation::Pump();
    EXPECT_EQ(w->pauses, 1);
    // Past the overlay's first frame it acts no more.
    w->m_dwPlayStartTime = timeGetTime() - 4300;
    w->PlaybackStep();
    EXPECT_EQ(w->m_lCurrentFrame, 43);
}

TEST_F(Playback, DubbingShowsTheNarrationsTime)
{
    PlaybackNotingDlg* w = Project(9);
    w->KillTimer(CRavloDlg::kPlaybackTimer);
    w->m_nFrameTimer = 0;
    w->m_bDubbing = 1;
    // Dubbing past the end: the time of frame + 1.
    w->m_iRecordMode = 1;
    w->m_dwPlayStartTime = timeGetTime() - 1500;
    w->PlaybackStep();
    EXPECT_EQ(w->m_lCurrentFrame, 15);
    EXPECT_EQ(Label(1116), "0:01");
    // Inserting: the video's length and the frames since the start.
    w->m_iRecordMode = 2;
    w->m_nDubStartFrame = 4;
    w->m_dwPlayStartTime = timeGetTime() - 2400; // frame 24: 11 + 20 + 1
    w->PlaybackStep();
    EXPECT_EQ(Label(1116), "0:03");
    w->m_bDubbing = 0;
}

} // namespace
