// The editor's controls brought in line with the project: InitPlayback
// builds everything from the streams after a change (frame size and time,
// the slider, the sound output with its play buffers and click sound, the
// peak graph, the buttons and menu), ReleasePlayback takes it down before
// the next change. Seeking, stopping and the editing switch of a webcam
// take keep the buttons in step with the position.
#include "recorder/app/RavloDlg.h"

#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/readers/MediaFileReaders.h"
#include "recorder/resources/resource.h"
#include "uiext/ExploreButton.h"

#include <user/controls/trackbar.h>
#include <win32/module.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Frames per second of the settings' frame-rate index.
constexpr int kFrameRates[] = { 1, 2, 4, 5, 8, 10, 20, 25, 30 };

// Menu commands that need a project: Export Video, the two snapshot exports,
// Save Project and Save Project As.
constexpr UINT kProjectCommands[] = { 32840, 32833, 32834, 211, 32815 };
// The Full Screen items, which stay as they are while editing is off.
constexpr UINT kFullScreenOn = 32781;
constexpr UINT kFullScreenOff = 32782;

// Stands alone on the button without a project; InitPlayback adds the mode in brackets, but only
// in mode 0.
constexpr const char* kModeCaption = "Recording Mode";

// Enables a control of the window; the picture buttons through their own
// call, which also changes the picture they show.
void Enable(HWND window, int id, bool enable)
{
    HWND item = window ? ::GetDlgItem(window, id) : nullptr;
    if (!item)
        return;
    // FromHandlePermanent finds only controls already attached to an object and makes no temporary
    // one. A plain control gives null here and goes to EnableWindow.
    if (auto* button = dynamic_cast<CExploreButton*>(CWnd::FromHandlePermanent(item)))
        button->EnableButton(enable);
    else
        ::EnableWindow(item, enable ? TRUE : FALSE);
}

// Step Back and Go to Beginning after the first frame, Step Forward and Go
// to End before the end.
void EnableSteps(HWND window, LONG frame, LONG end)
{
    // With an end of 100, frame 0 leaves the two forward buttons on, frame 100 the two back
    // buttons, and frame 40 all four. An empty project (0 of 0) turns all four off.
    Enable(window, IDC_STEP_FORWARD, frame < end);
    Enable(window, IDC_GOTO_END, frame < end);
    Enable(window, IDC_STEP_BACK, frame > 0);
    Enable(window, IDC_GOTO_BEGINNING, frame > 0);
}

// The main window's DrawFrame into its editing picture.
void DrawIntoPicture(CRavloDlg& window, LONG frame)
{
    HWND picture = window.GetSafeHwnd() ? ::GetDlgItem(window.GetSafeHwnd(), IDC_VIDEO_PICTURE) : nullptr;
    if (!picture)
        return;
    // Drawn at once, outside WM_PAINT, so the DC is fetched here and has to be released after the
    // drawing. The CDC from FromHandle is a temporary wrapper that does not own it.
    HDC dc = ::GetDC(picture);
    window.DrawFrame(frame, CDC::FromHandle(dc), FALSE);
    ::ReleaseDC(picture, dc);
}

} // namespace

// 16 bits, 2 channels and 44100 give "16BitS44.wav". Any depth but 8 counts as 16 bits and any
// channel count but 1 as stereo; a rate not listed adds no number, so 8 bits, 1 channel and 8000
// give "8BitM.wav".
CString CRavloDlg::ClickSoundName(int bitsPerSample, int channels, int samplesPerSecond)
{
    CString name = bitsPerSample == 8 ? "8Bit" : "16Bit";
    name += channels == 1 ? "M" : "S";
    switch (samplesPerSecond) {
    case 11025:
        name += "11";
        break;
    case 22050:
        name += "22";
        break;
    case 44100:
        name += "44";
        break;
    case 48000:
        name += "48";
        break;
    default:
        break;
    }
    return name + ".wav";
}

CString CRavloDlg::ClickSoundPath(int bitsPerSample, int channels, int samplesPerSecond)
{
    // Beside the program, wherever it was started from.
    return ProgramFolder() + "ClickSnd/" + ClickSoundName(bitsPerSample, channels, samplesPerSecond);
}

void CRavloDlg::SetModeButton(const CString& caption)
{
    HWND mode = GetSafeHwnd() ? ::GetDlgItem(GetSafeHwnd(), IDC_MODE) : nullptr;
    if (!mode)
        return;
    // The picture is set for a CExploreButton alone; the caption goes to whatever control has the
    // id.
    if (auto* button = dynamic_cast<CExploreButton*>(CWnd::FromHandlePermanent(mode)))
        button->SetBitmap(IDB_BUTTON_MODE);
    ::SetWindowTextA(mode, caption);
}

void CRavloDlg::EnablePeakGraph(BOOL enable)
{
    Enable(GetSafeHwnd(), IDC_PEAK_GRAPH, enable != 0);
}

// Returns FALSE without a project, once the position, record mode and mode button are reset.
// ReleasePlayback has to run before a repeated call: the sound output is opened into m_hWaveOut
// without closing one that is already there.
BOOL CRavloDlg::InitPlayback()
{
    HWND self = GetSafeHwnd();
    if (!m_pVideoEditStream) {
        m_lCurrentFrame = 0;
        EnableEditingPicture(FALSE);
        m_iRecordMode = 0;
        SetModeButton(kModeCaption);
        Enable(self, IDC_MODE, false);
        return FALSE;
    }
    // In any other record mode the button keeps the caption it has.
    if (m_iRecordMode == 0) {
        CString mode;
        mode.LoadString(m_settings.m_bAudioOn == 1 ? IDS_MODE_AV_OVERWRITE : IDS_MODE_VIDEO_OVERWRITE);
        SetModeButton(CString(kModeCaption) + " (" + mode + ")");
    }

    LONG size = 0;
    if (AVISTREAMINFOA* info = m_pVideoEditStream->GetStreamInfo(&size)) {
        // A stream without a rate keeps no frame duration rather than
        // dividing by zero.
        m_iFrameMs = info->dwRate ? static_cast<int>(1000ull * info->dwScale / info->dwRate) : 0;
        delete info;
    }
    {
        LONG samples = 0, bytes = 0;
        const BYTE* frame0 = m_pVideoEditStream->Read(0, 1, &samples, &bytes);
        // A frame starts with its bitmap header, which gives the picture size. If frame 0 can't be
        // read, the size from before stays.
        if (frame0 && bytes >= static_cast<LONG>(sizeof(BITMAPINFOHEADER))) {
            BITMAPINFOHEADER header;
            std::memcpy(&header, frame0, sizeof header);
            m_iFrameWidth = header.biWidth;
            // A negative height marks a bitmap stored top row first: -480 is still 480 rows.
            m_iFrameHeight = header.biHeight < 0 ? -header.biHeight : header.biHeight;
        }
    }

    const LONG end = m_pVideoEditStream->GetEnd();
    HWND slider = self ? ::GetDlgItem(self, IDC_POSITION_SLIDER) : nullptr;
    // The slider runs to the end position itself. A page is a tenth of that, but at least 1, so
    // that short videos still move: 250 gives 25, 5 gives 1.
    if (slider && end != -1) {
        ::SendMessageA(slider, TBM_SETRANGEMAX, TRUE, end);
        ::SendMessageA(slider, TBM_SETPAGESIZE, 0, std::max<LONG>(end / 10, 1));
    }
    if (HWND picture = self ? ::GetDlgItem(self, IDC_VIDEO_PICTURE) : nullptr)
        ::InvalidateRect(picture, nullptr, TRUE);

    if (m_pAudioLayers) {
        LONG formatSize = 0;
        // The block belongs to the caller and is deleted below, also when it is too short to use.
        BYTE* formatBlock = m_pAudioLayers->GetFormat(0, &formatSize);
        if (formatBlock && formatSize >= static_cast<LONG>(sizeof(PCMWAVEFORMAT))) {
            WAVEFORMATEX format {};
            std::memcpy(&format, formatBlock, std::min<size_t>(formatSize, sizeof format));
            // A plain PCM block has 16 bytes and ends before cbSize, which must then say that no
            // extra bytes follow.
            if (formatSize < static_cast<LONG>(sizeof format))
                format.cbSize = 0;
            // The output reports to this window: each finished buffer arrives as a message, and
            // OnWaveOutDone refills it. The loop tries again for as long as the user answers
            // Retry.
            while (
                ::waveOutOpen(&m_hWaveOut, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(self), 0, CALLBACK_WINDOW)
                != MMSYSERR_NOERROR) {
                // Playback tests this handle before it queues or resets sound, so it must be null
                // after a failed open.
                m_hWaveOut = nullptr;
                // Cancel plays on the clock without sound.
                if (MessageBoxFromResources(IDS_WAVE_OUT_BUSY, IDS_ERROR, MB_RETRYCANCEL | MB_ICONEXCLAMATION)
                    != IDRETRY)
                    break;
            }
            const int rate = static_cast<int>(format.nSamplesPerSec);
            // Two seconds in samples and in bytes: 44100 Hz, stereo, 16 bits give 88200 samples
            // and 352800 bytes. QueuePlayBuffer reads by the first and StartWaveOut refuses to
            // start while the first buffer is empty.
            m_iPlayBufferSamples = 2 * rate;
            m_iPlayBufferBytes = rate * 2 * format.nChannels * (format.wBitsPerSample == 16 ? 2 : 1);
            for (std::vector<BYTE>& buffer : m_pPlayBuffer)
                buffer.assign(static_cast<size_t>(m_iPlayBufferBytes), 0);
            m_lAudioEnd = m_pAudioLayers->GetEnd();

            BYTE* click = nullptr;
            DWORD clickBytes = 0;
            ReadWaveFile(ClickSoundPath(format.wBitsPerSample, format.nChannels, rate), &click, &clickBytes);
            // The window owns the click from here on. If none was read, the pointer stays null
            // with a length of 0, and MixClickSound leaves the buffers as they are.
            m_pClickSound.reset(click);
            m_iClickSoundBytes = click ? clickBytes : 0;
        }
        delete[] formatBlock;
    }

    for (int id : { IDC_REC, IDC_PLAY, IDC_STOP, IDC_POSITION_SLIDER })
        Enable(self, id, true);
    EnableSteps(self, m_lCurrentFrame, end);

    ClearPeakGraph();
    SetPeakGraphTitle(0);
    if (m_pAudioLayers)
        SetPeakGraphSound(m_pAudioLayers, m_pAudioLayers->ConvertSampleFrom(m_pVideoEditStream, end));
    else
        SetPeakGraphSound(nullptr, 0);
    EnablePeakGraph(TRUE);
    SetPeakGraphVideo(m_pVideoEditStream);
    // The graph gets a pointer to the window's own set, which ReleasePlayback takes back with
    // null.
    SetPeakGraphSnapshots(&m_snapshotFrames);

    ShowTotalTime(end);
    ShowCurrentTime(m_lCurrentFrame);
    if (self) {
        CRect client;
        ::GetClientRect(self, &client);
        // The size has not changed; the message is posted so that the window handles WM_SIZE after
        // this method has returned.
        PostMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    }
    DrawIntoPicture(*this, m_lCurrentFrame);

    if (HMENU menu = self ? ::GetMenu(self) : nullptr) {
        for (UINT command : kProjectCommands)
            ::EnableMenuItem(menu, command, MF_BYCOMMAND | MF_ENABLED);
        ::DrawMenuBar(self);
    }
    Enable(self, IDC_MODE, true);

    if (m_settings.m_bAudioOn == 1) {
        SetPeakGraphSampleFormat(m_settings.m_audiochannels == 1 ? 3 : 4, 5 * m_settings.m_iAudioSamplesItem);
        if (m_pAudioLayers)
            SetPeakGraphViewPosition(m_pAudioLayers->ConvertSampleFrom(m_pVideoEditStream, m_lCurrentFrame));
        EnablePeakGraph(TRUE);
    }
    if (self && ::GetDlgItem(self, IDC_PEAK_GRAPH)) {
        const int index = m_settings.m_iFpsIndex;
        // The rate comes from the settings, not from the stream, and an index outside the table
        // counts as 8. The graph then shows five seconds: index 8 means 30 frames a second and a
        // span of 150 frames.
        const int rate = index >= 0 && index < static_cast<int>(std::size(kFrameRates)) ? kFrameRates[index] : 8;
        SetPeakGraphVisibleSpan(5 * rate);
        SetPeakGraphFrame(m_lCurrentFrame);
    }

    SetSliderPosition(m_lCurrentFrame);
    if (slider)
        ::SetFocus(slider);
    EnableEditingPicture(TRUE);
    if (self)
        ::RedrawWindow(self, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return TRUE;
}

// Leaves m_lCurrentFrame and the streams alone, so the next InitPlayback comes back at the same
// frame.
void CRavloDlg::ReleasePlayback()
{
    HWND self = GetSafeHwnd();
    if (m_hWaveOut) {
        // Buffers still queued would keep the device from closing.
        ::waveOutReset(m_hWaveOut);
        ::waveOutClose(m_hWaveOut);
        // Messages for the buffers the reset gave back may still be waiting; OnWaveOutDone ignores
        // them once the handle is null.
        m_hWaveOut = nullptr;
    }
    for (std::vector<BYTE>& buffer : m_pPlayBuffer)
        std::vector<BYTE>().swap(buffer);
    m_pClickSound.reset();
    m_iClickSoundBytes = 0;

    for (int id :
         { IDC_PLAY, IDC_STOP, IDC_POSITION_SLIDER, IDC_GOTO_BEGINNING, IDC_GOTO_END, IDC_STEP_BACK, IDC_STEP_FORWARD })
        Enable(self, id, false);
    SetSliderPosition(0);
    // The graph must let go of the video and the snapshots before the project changes under it.
    SetPeakGraphVideo(nullptr);
    SetPeakGraphSnapshots(nullptr);
    if (self && ::GetDlgItem(self, IDC_PEAK_GRAPH)) {
        ClearPeakGraph();
        EnablePeakGraph(FALSE);
        SetPeakGraphSound(nullptr, 0);
    }
    ShowCurrentTime(0);
    ShowTotalTime(0);
    // The selection points into the project's streams and could be left dangling by the change
    // that follows.
    m_pSelectedOverlay = nullptr;
    m_pSelectedStream = nullptr;
    m_lSelStartFrame = 0;
    m_lSelFrameCount = 0;
    ClearPictureSelection();
    EnableEditingPicture(FALSE);
}

// With resetSound the output is reset even if the frame timer is not running; otherwise only a
// running playback resets it.
void CRavloDlg::StopPlaybackTimers(bool resetSound)
{
    const bool playing = m_nFrameTimer == kPlaybackTimer;
    if (playing) {
        KillTimer(kPlaybackTimer);
        m_nFrameTimer = 0;
        // Set before the reset, which hands back the queued buffers: OnWaveOutDone then unprepares
        // them but queues nothing new.
        m_bPlaybackStopped = 1;
    }
    if ((playing || resetSound) && m_settings.m_bAudioOn == 1 && m_hWaveOut) {
        ::waveOutReset(m_hWaveOut);
        // The buffers the reset gave back are taken now.
        MSG message;
        // Left in the queue, these messages could arrive after the next OnPlay has cleared
        // m_bPlaybackStopped, and would then queue buffers on their own.
        while (::PeekMessageA(&message, nullptr, MM_WOM_DONE, MM_WOM_DONE, PM_REMOVE))
            ::DispatchMessageA(&message);
    }
    if (m_nPositionTimer) {
        KillTimer(m_nPositionTimer);
        m_nPositionTimer = 0;
    }
}

// The frame is taken as it is, without clamping; the play controls check it against 0 and GetEnd
// first. With updateButtons FALSE the step, Record and Play buttons keep their state.
void CRavloDlg::SeekToFrame(LONG frame, BOOL updateButtons)
{
    HWND self = GetSafeHwnd();
    // Stopped before the position changes, so that no timer of the old playback moves it on.
    StopPlaybackTimers(false);
    m_lCurrentFrame = frame;
    const LONG end = m_pVideoEditStream ? m_pVideoEditStream->GetEnd() : 0;
    if (updateButtons)
        EnableSteps(self, frame, end);
    SetSliderPosition(frame);
    ShowCurrentTime(frame);
    DrawIntoPicture(*this, frame);
    if (m_pAudioLayers && m_pVideoEditStream)
        SetPeakGraphViewPosition(m_pAudioLayers->ConvertSampleFrom(m_pVideoEditStream, frame));
    SetPeakGraphFrame(frame);
    if (updateButtons) {
        // Record stays off while the webcam bar is open, here and in OnStop.
        Enable(self, IDC_REC, !IsWebcamBarOpen());
        Enable(self, IDC_PLAY, true);
    }
}

void CRavloDlg::OnStop()
{
    // A recording or dubbing is ended by the stop key's handler, and nothing below runs for it.
    if (IsRecording() || m_bDubbing) {
        OnHotKey(kStopHotKey, 0, 0);
        return;
    }
    HWND self = GetSafeHwnd();
    // Set here too, because StopPlaybackTimers sets it only when the frame timer runs. If the
    // first buffer fails, OnPlay has not started that timer yet and learns of the stop from this
    // flag alone.
    m_bPlaybackStopped = 1;
    // TRUE, because a first buffer may already be playing when the second one fails, before there
    // is a frame timer.
    StopPlaybackTimers(true);
    Enable(self, IDC_REC, !IsWebcamBarOpen());
    if (m_pVideoEditStream) {
        const LONG end = m_pVideoEditStream->GetEnd();
        Enable(self, IDC_PLAY, true);
        EnableSteps(self, m_lCurrentFrame, end);
        if (HWND slider = self ? ::GetDlgItem(self, IDC_POSITION_SLIDER) : nullptr)
            ::SetFocus(slider);
    } else {
        for (int id : { IDC_PLAY, IDC_STEP_FORWARD, IDC_GOTO_END, IDC_STEP_BACK, IDC_GOTO_BEGINNING })
            Enable(self, id, false);
    }
    EnableEditingPicture(TRUE);
}

void CRavloDlg::EnableEditing(BOOL enable)
{
    HWND self = GetSafeHwnd();
    if (HMENU menu = self ? ::GetMenu(self) : nullptr) {
        const int count = ::GetMenuItemCount(menu);
        // Goes by position, because submenus have no command id; for them GetMenuItemID gives -1,
        // which matches neither Full Screen item. The last entry is left as it is: of 8, positions
        // 0 to 6 are switched.
        for (int position = 0; position + 1 < count; ++position) {
            const UINT command = ::GetMenuItemID(menu, position);
            if (command == kFullScreenOn || command == kFullScreenOff)
                continue;
            ::EnableMenuItem(menu, position, MF_BYPOSITION | (enable ? MF_ENABLED : MF_GRAYED));
        }
        ::DrawMenuBar(self);
    }
    EnableEditingPicture(enable);
    const LONG soundEnd = m_pAudioLayers ? m_pAudioLayers->GetEnd() : 0;
    if (enable) {
        // Turning editing back on does not bring Record back; a seek or a stop does, once the
        // webcam bar is closed.
        Enable(self, IDC_REC, false);
        // All four step buttons come on whatever the position; the next seek or stop sets them by
        // the frame again.
        for (int id : { IDC_PLAY, IDC_STOP, IDC_STEP_BACK, IDC_GOTO_BEGINNING, IDC_STEP_FORWARD, IDC_GOTO_END,
                        IDC_POSITION_SLIDER })
            Enable(self, id, true);
        // Turning editing off took the video and the snapshots from the graph, so all of it is
        // handed over again. Without audio layers the sound is null with an end of 0.
        ClearPeakGraph();
        SetPeakGraphSound(m_pAudioLayers, soundEnd);
        EnablePeakGraph(TRUE);
        SetPeakGraphVideo(m_pVideoEditStream);
        SetPeakGraphSnapshots(&m_snapshotFrames);
    } else {
        for (int id : { IDC_MODE, IDC_REC, IDC_PLAY, IDC_STOP, IDC_STEP_BACK, IDC_GOTO_BEGINNING, IDC_STEP_FORWARD,
                        IDC_GOTO_END, IDC_POSITION_SLIDER })
            Enable(self, id, false);
        EnablePeakGraph(FALSE);
        ClearPeakGraph();
        // The project's sound stays in the graph during a take, unless the webcam preview records
        // sound itself.
        if (WebcamPreviewRecordsSound() || !m_pAudioLayers)
            SetPeakGraphSound(nullptr, 0);
        else
            SetPeakGraphSound(m_pAudioLayers, soundEnd);
        SetPeakGraphVideo(nullptr);
        SetPeakGraphSnapshots(nullptr);
    }
}
