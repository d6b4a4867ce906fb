// The finish of a recording: everything the start opened is closed, the file
// is read back, and its video, cursor track, sound and click callouts join
// the project.
#include "recorder/app/EditingSupport.h"
#include "recorder/app/RavloDlg.h"
#include "recorder/app/RecordingRules.h"

#include "recorder/capture/FixAviFile.h"
#include "recorder/model/AudioStream.h"
#include "recorder/model/CursorStream.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/model/Registration.h"
#include "recorder/model/VideoStream.h"
#include "recorder/overlays/GraphicsOverlay.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/resources/resource.h"

#include <algorithm>
#include <cmath>

using editing::Held;

namespace {

// An automatic callout stays for 0.7 of this many seconds.
constexpr double kCalloutSeconds = 2.0;
constexpr double kCalloutDurationFactor = 0.7;
constexpr SIZE kCalloutSize { 160, 60 };

int ProfileSwitch(const char* name, int fallback)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt("Settings", name, fallback)) : fallback;
}

} // namespace

LRESULT CRavloDlg::OnStopRecording(WPARAM wParam, LPARAM)
{
    if (!m_pWriterThread)
        return 0; // no recording of ours is running
    // The end message is the writer's last act; its thread is joined so
    // nothing of it runs while the streams close.
    ::WaitForSingleObject(m_pWriterThread->m_hThread, INFINITE);
    delete m_pWriterThread;
    m_pWriterThread = nullptr;
    const bool writeFailed = wParam != 0 || m_bWriteFailed;

    UnloadClickwell();
    if (m_settings.m_bAudioOn == 1) {
        WaitForSound();
        StopAudioCapture();
    }
    ReleaseRecording();
    if (m_recAreaDlg.GetSafeHwnd()) {
        m_recAreaDlg.SetBlinking(FALSE);
        m_recAreaDlg.ShowWindow(SW_HIDE);
    }

    bool unreadable = false;
    if (m_nLastFrame >= 0) {
        if (ProfileSwitch("FixAviFileOnVista", 1) == 1)
            RepairRecordingFile(m_strRecFolder + m_strRecFile);
        SetStreamFolder(m_strRecFolder);
        unreadable = !AddRecordingToProject();
    }

    if (m_bHwAccChanged) {
        SetHardwareAccelerationLevel(m_nSavedHwAcc);
        m_bHwAccChanged = 0;
    }
    // A paused recording keeps the window hidden and waits in its frame;
    // a part that failed ends the recording instead.
    const bool pausing = m_bPauseRequested && !writeFailed && !m_bSoundWriteFailed && !unreadable;
    m_bPauseRequested = 0;
    if (pausing) {
        UpdateCommandStates();
        EnterPause();
        return 0;
    }
    ::SetForegroundWindow(GetSafeHwnd());
    ShowWindow(SW_SHOW);
    EnableEditingPicture(TRUE);
    if (writeFailed || m_bSoundWriteFailed)
        MessageBoxFromResources(IDS_AVI_WRITE_FAILED, IDS_ERROR, MB_OK | MB_ICONERROR);
    if (unreadable)
        MessageBoxFromResources(IDS_RECORDING_UNREADABLE, IDS_ERROR, MB_OK | MB_ICONERROR);

    CRect client;
    GetClientRect(&client);
    PostMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    ::RegisterHotKey(GetSafeHwnd(), kRecordHotKey, m_hotKeys[3], m_hotKeys[2]);
    RegisterRecordingHotKeys(false);
    UpdateCommandStates();
    // A close that waited for the recording's end goes on now.
    if (m_bCloseAfterRecording) {
        m_bCloseAfterRecording = 0;
        PostMessage(WM_CLOSE);
    }
    return 0;
}

void CRavloDlg::RepairRecordingFile(const CString& path)
{
    FixAviFile(path);
}

bool CRavloDlg::AddRecordingToProject()
{
    CPOM& pom = GetGlobalPOM();
    // The file is read back first: a recording that does not open with at
    // least one frame leaves the project as it was.
    Held<CVideoStream> video(new CVideoStream(&pom));
    if (!video->Open(m_strRecFile, 0, -1, FALSE, -1) || video->GetLength() < 1)
        return false;
    const LONG frames = video->GetLength();

    ReleasePlayback();
    if (!m_pVideoEditStream) {
        m_pVideoEditStream = new CEditStream(&pom);
        m_pVideoEditStream->AddRef();
        m_pVideoEditStream->SetBeginMarker(TRUE, kBeginMarkerName);
        m_pVideoEditStream->SetEndMarker(TRUE, kEndMarkerName);
    }
    const bool insert = m_iRecordMode == 3;
    const LONG at = insert ? std::clamp<LONG>(m_nInsertFrame, 0, m_pVideoEditStream->GetLength())
                           : m_pVideoEditStream->GetLength();
    // Inserting moves the later markers by the stream's length.
    if (insert)
        m_pVideoEditStream->Insert(video.get(), at, FALSE);
    else
        m_pVideoEditStream->Append(video.get());

    // The cursor track, as long as the video.
    Held<CCursorStream> cursor(new CCursorStream(&pom));
    if (cursor->Open(m_strRecFile, 0, frames, TRUE)) {
        if (!m_pCursorEditStream) {
            m_pCursorEditStream = new CEditStream(&pom);
            m_pCursorEditStream->AddRef();
        }
        if (insert)
            m_pCursorEditStream->Insert(cursor.get(), std::min(at, m_pCursorEditStream->GetLength()), FALSE);
        else
            m_pCursorEditStream->Append(cursor.get());
    }

    if (!m_pOverlayTrack) {
        m_pOverlayTrack = new COverlayStream(&pom);
        m_pOverlayTrack->AddRef();
    }
    if (insert) {
        m_pOverlayTrack->ShiftOverlaysFrom(at, frames);
        MoveSnapshotsFrom(at, frames);
    }
    if (m_bAddAutoCallouts)
        AddAutoCallouts(at);
    AddNotedMarks(at);

    if (m_settings.m_bAudioOn == 1) {
        Held<CAudioStream> recorded(new CAudioStream(&pom));
        if (recorded->Open(m_strRecFile, 0, -1, FALSE) && recorded->GetLength() > 0) {
            // The part's sound lasts as long as its pictures, so that what
            // follows it stays in step.
            Held<CEditStream> sound(SoundForFrames(recorded.get(), video.get(), frames));
            sound->Release(); // the one reference SoundForFrames gave
            if (!m_pAudioLayers) {
                // The first layer is an edit stream holding the sound, from
                // the sound position of the frame the recording starts at.
                auto* first = new CEditStream(&pom);
                first->Append(sound.get());
                m_pAudioLayers = new CLayeredStream(&pom);
                m_pAudioLayers->AddRef();
                LONG begin = sound->ConvertSampleFrom(m_pVideoEditStream, at);
                m_pAudioLayers->AddLayer(first, begin > 0 ? begin : 0, -1);
            } else if (auto* first = m_pAudioLayers->GetLayers().empty()
                           ? nullptr
                           : dynamic_cast<CEditStream*>(m_pAudioLayers->GetLayers().front().pStream)) {
                if (insert) {
                    const LONG begin = m_pAudioLayers->GetLayers().front().lBeginPos;
                    LONG soundAt = sound->ConvertSampleFrom(m_pVideoEditStream, at) - begin;
                    soundAt = std::clamp<LONG>(soundAt, 0, first->GetLength());
                    first->Insert(sound.get(), soundAt, FALSE);
                    m_pAudioLayers->ShiftLayersFrom(begin + soundAt, sound->GetLength());
                } else {
                    first->Append(sound.get());
                }
            }
        }
    }

    m_lCurrentFrame = insert ? at + frames : m_pVideoEditStream->GetLength();
    m_bProjectSaved = 0;
    AddNewMediaFile(m_strRecFolder + m_strRecFile);
    InitPlayback();
    return true;
}

void CRavloDlg::AddAutoCallouts(LONG firstFrame)
{
    if (!m_pOverlayTrack)
        return;
    const double fps = m_dFramePeriod > 0 ? 1000.0 / m_dFramePeriod : 1.0;
    const LONG duration = std::max<LONG>(1, std::lround(kCalloutDurationFactor * kCalloutSeconds * fps));
    const SIZE frame { m_settings.m_w, m_settings.m_h };
    for (const auto& [index, click] : m_clicks) {
        if (index > m_nLastFrame)
            continue;
        auto* callout = new CGraphicsOverlay(&GetGlobalPOM());
        callout->ApplyStyleDefaults(TRUE);
        callout->SetHasPointer(TRUE);
        callout->SetText(CalloutText(click.strText));
        RECT body = CalloutBodyNear(click.point, kCalloutSize, frame);
        callout->SetPosition(body.left, body.top);
        callout->SetSize(body.right - body.left, body.bottom - body.top);
        callout->SetPointerTipPos(click.point);
        if (!m_pOverlayTrack->AddOverlay(callout, firstFrame + index, duration, FALSE))
            delete callout;
    }
    m_clicks.clear();
}
