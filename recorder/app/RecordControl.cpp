// The record command: which file, which mode, the questions before, and the
// stop and pause hot keys while the recording runs.
#include "recorder/app/HotKeyGuard.h"
#include "recorder/app/RavloDlg.h"

#include "recorder/capture/Notices.h"
#include "recorder/controls/SmallDialogs.h"
#include "recorder/model/CursorStream.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/overlays/OverlayStream.h"

#include <sys/stat.h>

CString CRavloDlg::NextRecordingFile(const CString& folder, const CString& prefix)
{
    for (int n = 1;; ++n) {
        CString name;
        name.Format("%s_%d.avi", static_cast<LPCSTR>(prefix), n);
        struct stat info { };
        if (lstat(CString(folder + name), &info) != 0)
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

int CRavloDlg::OnRecordCommand()
{
    if (IsRecording() || m_bDubbing || m_pWriterThread)
        return 0;
    // The questions run with hot key 2 away; it comes back however they end.
    CRecordHotKeyGuard guard(*this);
    const bool untitled = m_strProjectPath.IsEmpty();
    m_strRecFolder = untitled || m_strMediaFolder.IsEmpty() ? m_strTempFolder : m_strMediaFolder;
    if (!m_strRecFolder.IsEmpty() && m_strRecFolder[m_strRecFolder.GetLength() - 1] != '/')
        m_strRecFolder += "/";
    m_strRecFile = NextRecordingFile(m_strRecFolder,
                                     untitled || m_strMediaPrefix.IsEmpty() ? CString("Recording") : m_strMediaPrefix);
    const int mode = m_iRecModeChoice;

    if (CRecordingNotice::IsSwitchOn(CBeginRecordingInfoDialog::kSwitch)) {
        CBeginRecordingInfoDialog notice(m_strStopKey, this);
        if (RunModalDialog(notice) != IDOK)
            return 0;
    }
    const LONG length = m_pVideoEditStream ? m_pVideoEditStream->GetLength() : 0;
    const bool beforeEnd = length > 0 && m_lCurrentFrame < length - 1;
    if (beforeEnd && (mode == 0 || mode == 1)) {
        COverwriteWarningDlg warning(this);
        if (RunModalDialog(warning) != IDOK)
            return 0;
    }

    if (mode == 1 || mode == 2) {
        m_iRecordMode = mode;
        return StartAudioDubbing();
    }
    if (mode == 0 && beforeEnd) {
        // What follows the shown frame goes, so that the recording appended
        // takes its place.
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
        m_bProjectSaved = 0;
    }
    m_iRecordMode = mode == 3 ? 3 : 0;
    m_nInsertFrame = mode == 3 ? m_lCurrentFrame : 0;
    if (StartRecording() != 1 || !IsRecording())
        return 0;
    RegisterRecordingHotKeys(true);
    return 1;
}
