// Playback of the project: timer 2 moves the picture on, by the sound
// output's position when the project plays sound, else by the clock (always
// by the clock while narration is recorded); timer 3 moves the peak graph's
// play mark. An overlay with on-show actions holds playback on its first
// frame. The time label shows a frame count as M:SS.
#include "recorder/app/RavloDlg.h"

#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/overlays/OverlayStream.h"

#include <user/controls/trackbar.h>

namespace {

constexpr int kCurrentTimeLabel = 1116;
constexpr int kTotalTimeLabel = 1117;
constexpr int kPositionSlider = 1107;

} // namespace

// The product is taken in 64 bits before dividing, so long projects don't overflow an int. Minutes
// aren't folded into hours: 1000 frames of 66 ms are 66000 ms and give "1:06", and 75 minutes give
// "75:00".
CString CRavloDlg::FrameTimeText(int frames, int msPerFrame)
{
    const long long ms = static_cast<long long>(frames) * msPerFrame;
    CString text;
    text.Format("%i:%02i", static_cast<int>(ms / 60000), static_cast<int>((ms / 1000) % 60));
    return text;
}

void CRavloDlg::ShowCurrentTime(int frame)
{
    if (GetSafeHwnd())
        ::SetDlgItemTextA(GetSafeHwnd(), kCurrentTimeLabel, FrameTimeText(frame, m_iFrameMs));
}

void CRavloDlg::ShowTotalTime(int frames)
{
    if (GetSafeHwnd())
        ::SetDlgItemTextA(GetSafeHwnd(), kTotalTimeLabel, FrameTimeText(frames, m_iFrameMs));
}

void CRavloDlg::SetSliderPosition(LONG frame)
{
    if (GetSafeHwnd())
        if (HWND slider = ::GetDlgItem(GetSafeHwnd(), kPositionSlider))
            ::SendMessageA(slider, TBM_SETPOS, TRUE, frame);
}

// Frames are counted from the start tick in unsigned arithmetic, so the difference stays right
// when timeGetTime wraps past zero. The division rounds down: 500 ms at 66 ms a frame is frame 7.
LONG CRavloDlg::ClockFrame() const
{
    if (m_iFrameMs <= 0)
        return 0;
    return static_cast<LONG>((timeGetTime() - m_dwPlayStartTime) / static_cast<DWORD>(m_iFrameMs));
}

// Returns -1 whenever the output can't say where it is, and PlaybackStep then falls back to
// ClockFrame.
LONG CRavloDlg::SoundFrame()
{
    if (!m_hWaveOut || !m_pAudioLayers || !m_pVideoEditStream)
        return -1;
    MMTIME position {};
    position.wType = TIME_SAMPLES;
    // The driver may answer in another format than the one asked for, so wType is checked again
    // before u.sample is read.
    if (::waveOutGetPosition(m_hWaveOut, &position, sizeof position) != MMSYSERR_NOERROR
        || position.wType != TIME_SAMPLES)
        return -1;
    // The device counts from where its output began, not from the project's start, so the base
    // sample is added before converting to time and then to a frame.
    const LONG ms = m_pAudioLayers->SampleToTime(m_nPlaySampleBase + static_cast<LONG>(position.u.sample));
    if (ms < 0)
        return -1;
    return m_pVideoEditStream->TimeToSample(ms);
}

void CRavloDlg::PlaybackStep()
{
    if (!m_pVideoEditStream)
        return;
    const LONG previous = m_lCurrentFrame;
    LONG frame = -1;
    if (m_hWaveOut && !m_bDubbing)
        frame = SoundFrame();
    if (frame < 0) {
        frame = ClockFrame();
        SetPeakGraphFrame(frame);
    }

    // An overlay that acts on its first frame holds playback there.
    if (!m_bDubbing && frame > previous && m_pOverlayTrack) {
        // A late timer can skip frames, so each one since the last step is looked at: from 10 to
        // 14 it checks 11, 12, 13 and 14.
        for (LONG f = previous + 1; f <= frame; ++f) {
            const COverlayStream::OverlayList* list = m_pOverlayTrack->GetOverlaysAtFrame(f);
            if (!list)
                continue;
            bool acted = false;
            // The loop walks a copy of the list, so an action that changes the track's own list
            // can't upset the iteration.
            for (IOverlay* overlay : COverlayStream::OverlayList(*list)) {
                LONG begin = 0, count = 0;
                // An overlay is listed at each frame it covers; comparing with its begin makes it
                // act on the first one only.
                if (overlay->HasOnShowActions() && m_pOverlayTrack->GetOverlayFrameRange(overlay, &begin, &count)
                    && begin == f) {
                    overlay->ExecuteOnShowActions();
                    acted = true;
                }
            }
            // The overlays that begin on this frame have all acted by now. Pulling the frame back
            // to f makes the next step search from f + 1, so they don't act twice.
            if (acted) {
                frame = f;
                break;
            }
        }
    }
    m_lCurrentFrame = frame;
    DrawFrame(frame);

    const LONG length = m_pVideoEditStream->GetLength();
    // During narration in mode 2 this branch runs at every step, not just at the end, because the
    // time label needs its own count there.
    if (frame >= length || (m_bDubbing && m_iRecordMode == 2)) {
        if (!m_bDubbing) {
            if (m_nFrameTimer == kPlaybackTimer) {
                KillTimer(kPlaybackTimer);
                m_nFrameTimer = 0;
            }
            UpdateCommandStates();
            m_lCurrentFrame = length;
            m_bPlaybackStopped = 1;
            if (m_hWaveOut) {
                ::waveOutReset(m_hWaveOut);
                // The buffers the reset returned are taken now.
                MSG message;
                while (::PeekMessageA(&message, nullptr, MM_WOM_DONE, MM_WOM_DONE, PM_REMOVE))
                    ::DispatchMessageA(&message);
            }
        } else if (m_iRecordMode == 1) {
            ShowCurrentTime(frame + 1);
        } else {
            // The label counts the narration as if added after the existing length: with length
            // 100, start 40 and frame 45 it shows frame 106.
            ShowCurrentTime(length + (frame - m_nDubStartFrame) + 1);
        }
        if (m_nPositionTimer) {
            KillTimer(m_nPositionTimer);
            m_nPositionTimer = 0;
        }
        SetSliderPosition(m_lCurrentFrame);
        SetPeakGraphFrame(m_lCurrentFrame);
        // Leaving here keeps the narration's time in the label; the ordinary update below would
        // overwrite it.
        if (m_bDubbing)
            return;
    }
    SetSliderPosition(m_lCurrentFrame < length ? m_lCurrentFrame : length);
    ShowCurrentTime(m_lCurrentFrame);
}

// The play mark is set in samples, so it can move more finely than the frame, which is simply
// repeated from the last PlaybackStep.
void CRavloDlg::PositionStep()
{
    if (m_hWaveOut) {
        MMTIME position {};
        position.wType = TIME_SAMPLES;
        if (::waveOutGetPosition(m_hWaveOut, &position, sizeof position) == MMSYSERR_NOERROR
            && position.wType == TIME_SAMPLES)
            SetPeakGraphPlayMark(m_nPlaySampleBase + static_cast<LONG>(position.u.sample));
    }
    SetPeakGraphFrame(m_lCurrentFrame);
}
