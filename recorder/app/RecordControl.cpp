// The record command: which file, which mode, the questions before, and the
// stop and pause hot keys while the recording runs.
#include "recorder/app/HotKeyGuard.h"
#include "recorder/app/RavloDlg.h"

#include "recorder/capture/Notices.h"
#include "recorder/capture/RecModePopupMenu.h"
#include "recorder/controls/SmallDialogs.h"
#include "recorder/model/CursorStream.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/resources/MainWindowResources.h"
#include "recorder/resources/resource.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

CString CRavloDlg::NextRecordingFile(const CString& folder, const CString& prefix)
{
    for (int n = 1;; ++n) {
        CString name;
        name.Format("%s_%d.avi", static_cast<LPCSTR>(prefix), n);
        // Creating the file is the test: a name another copy of the program
        // took a moment ago (or any entry, a link too) fails here.
        const int fd = ::open(CString(folder + name), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        // A folder that takes no file: the recording's open reports it.
        if (errno != EEXIST)
            return name;
    }
}

void CRavloDlg::RegisterRecordingHotKeys(bool on)
{
    if (on) {
        ::RegisterHotKey(GetSafeHwnd(), kStopHotKey, m_hotKeys[1], m_hotKeys[0]);
        ::RegisterHotKey(GetSafeHwnd(), kPauseHotKey, m_hotKeys[5], m_hotKeys[4]);
    } else {
        ::UnregisterHotKey(GetSafeHwnd(), kStopHotKey);
        ::UnregisterHotKey(GetSafeHwnd(), kPauseHotKey);
    }
}

void CRavloDlg::OnHotKey(UINT nHotKeyId, UINT, UINT)
{
    if (RouteHotKeyToWebcamBar(nHotKeyId))
        return;
    if (nHotKeyId == kStopHotKey && IsRecording()) {
        // A stop before a pending pause has taken effect ends the recording.
        m_bPauseRequested = 0;
        RequestStopRecording();
    } else if (nHotKeyId == kStopHotKey && m_bRecordingPaused) {
        StopPausedRecording();
    } else if (nHotKeyId == kStopHotKey && m_bDubbing) {
        EndNarration();
    } else if (nHotKeyId == kPauseHotKey && IsRecording()) {
        PauseRecording();
    } else if (nHotKeyId == kRecordHotKey && !IsRecording() && !m_bDubbing && !m_pWriterThread) {
        OnRecordCommand();
    } else if (nHotKeyId == kMarkerHotKey) {
        PostMessage(kAddMarker, 0, -1);
    } else if (nHotKeyId == kSnapshotHotKey) {
        PostMessage(kAddSnapshot, 0, -1);
    }
}

void CRavloDlg::NameNextRecording()
{
    const bool untitled = m_strProjectPath.IsEmpty();
    m_strRecFolder = untitled || m_strMediaFolder.IsEmpty() ? m_strTempFolder : m_strMediaFolder;
    if (!m_strRecFolder.IsEmpty() && m_strRecFolder[m_strRecFolder.GetLength() - 1] != '/')
        m_strRecFolder += "/";
    m_strRecFile = NextRecordingFile(m_strRecFolder,
                                     untitled || m_strMediaPrefix.IsEmpty() ? CString("Recording") : m_strMediaPrefix);
}

int CRavloDlg::OnRecordCommand()
{
    if (IsRecording() || m_bDubbing || m_pWriterThread)
        return 0;
    // A paused recording goes on without the questions.
    if (m_bRecordingPaused)
        return ContinueRecording();
    // Playback ends first: the recording takes the shown frame as it stands.
    if (!m_bPlaybackStopped)
        OnStop();
    // The questions run with hot key 2 away; it comes back however they end.
    CRecordHotKeyGuard guard(*this);
    NameNextRecording();
    const CString reserved = m_strRecFolder + m_strRecFile;
    const int mode = m_iRecordMode;
    // A narration needs a project to speak over.
    if ((mode == 1 || mode == 2) && !m_pVideoEditStream) {
        DiscardRecordingFile(reserved);
        return 0;
    }

    if (CRecordingNotice::IsSwitchOn(CBeginRecordingInfoDialog::kSwitch)) {
        CBeginRecordingInfoDialog notice(m_strStopKey, this);
        if (RunModalDialog(notice) != IDOK) {
            DiscardRecordingFile(reserved);
            return 0;
        }
    }
    const LONG length = m_pVideoEditStream ? m_pVideoEditStream->GetLength() : 0;
    const bool beforeEnd = length > 0 && m_lCurrentFrame < length - 1;
    if (beforeEnd && (mode == 0 || mode == 1)) {
        COverwriteWarningDlg warning(this);
        if (RunModalDialog(warning) != IDOK) {
            DiscardRecordingFile(reserved);
            return 0;
        }
    }

    if (mode == 1 || mode == 2) {
        if (StartAudioDubbing() != 1) {
            DiscardRecordingFile(reserved);
            return 0;
        }
        // The stop key ends the narration.
        ::RegisterHotKey(GetSafeHwnd(), kStopHotKey, m_hotKeys[1], m_hotKeys[0]);
        return 1;
    }
    m_nInsertFrame = mode == 3 ? m_lCurrentFrame : 0;
    m_recordedMarkers.clear();
    m_recordedSnapshots.clear();
    if (StartRecording() != 1 || !IsRecording()) {
        DiscardRecordingFile(reserved);
        return 0;
    }
    if (mode == 0 && beforeEnd) {
        // What follows the shown frame goes, so that the recording appended
        // takes its place; only once the recording runs, so that a start
        // that fails keeps the project whole.
        const LONG from = m_lCurrentFrame + 1;
        if (m_pAudioLayers && m_pAudioLayers->GetLength() > 0) {
            const LONG sample = m_pAudioLayers->ConvertSampleFrom(m_pVideoEditStream, from);
            if (sample >= 0 && sample < m_pAudioLayers->GetLength())
                m_pAudioLayers->Delete(sample, -1);
        }
        if (m_pCursorEditStream && from < m_pCursorEditStream->GetLength())
            m_pCursorEditStream->Delete(from, -1);
        if (m_pOverlayTrack)
            m_pOverlayTrack->DeleteFrames(from, length - from, TRUE, FALSE);
        m_pVideoEditStream->Delete(from, -1);
        MoveSnapshotsFrom(from, -1);
        m_bProjectSaved = 0;
    }
    RegisterRecordingHotKeys(true);
    return 1;
}

void CRavloDlg::OnRecButton()
{
    OnRecordCommand();
}

INT_PTR CRavloDlg::RunModePopup(CRecModePopupMenu& popup, int x, int y)
{
    return popup.TrackAt(x, y);
}

void CRavloDlg::OnModeButton()
{
    if (!m_btnMode.GetSafeHwnd())
        return;
    CRecordHotKeyGuard guard(*this);
    // The sound rows only when the project has sound.
    const BOOL sound = m_pAudioLayers && m_pAudioLayers->GetLength() > 0;
    CRecModePopupMenu popup(sound, this);
    CRect button;
    m_btnMode.GetWindowRect(&button);
    if (RunModePopup(popup, button.left, button.top) != IDOK || popup.GetChosenItem() < 0)
        return;
    m_iRecordMode = popup.GetChosenItem();
    ShowRecordMode();
}

void CRavloDlg::ShowRecordMode()
{
    const bool sound = m_settings.m_bAudioOn == 1;
    UINT text = sound ? IDS_MODE_AV_OVERWRITE : IDS_MODE_VIDEO_OVERWRITE;
    UINT picture = IDB_BUTTON_MODE;
    switch (m_iRecordMode) {
    case 1:
        text = IDS_MODE_AUDIO_OVERWRITE;
        picture = IDB_BUTTON_MODE_SOUND_OVERWRITE;
        break;
    case 2:
        text = IDS_MODE_AUDIO_INSERT;
        picture = IDB_BUTTON_MODE_SOUND_INSERT;
        break;
    case 3:
        text = sound ? IDS_MODE_AV_INSERT : IDS_MODE_VIDEO_INSERT;
        picture = IDB_BUTTON_MODE_INSERT;
        break;
    default:
        break;
    }
    CString title, mode;
    title.LoadString(IDS_TIP_MODE);
    mode.LoadString(text);
    const CString caption = title + " (" + mode + ")";
    if (m_btnMode.GetSafeHwnd()) {
        m_btnMode.SetBitmap(picture);
        m_btnMode.SetWindowText(caption);
        m_btnMode.SetToolTipText(caption);
    }
}
