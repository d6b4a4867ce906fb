// A recording's pause and continue, the marks the marker and snapshot keys
// note while it runs, and the finish of whatever records when the window
// closes.
#include "recorder/app/RavloDlg.h"

#include "recorder/model/EditStream.h"
#include "recorder/resources/MainWindowResources.h"

namespace {

// The names markers noted while recording get: the first free one.
CString FreeMarkerName(CEditStream& video)
{
    for (int n = 1;; ++n) {
        CString name;
        name.Format("Marker %d", n);
        if (video.FindMarker(name) < 0)
            return name;
    }
}

} // namespace

void CRavloDlg::PauseRecording()
{
    if (!IsRecording() || m_bStopRequested)
        return;
    // The part so far ends as by the stop key; the finish then pauses.
    m_bPauseRequested = 1;
    RequestStopRecording();
}

void CRavloDlg::EnterPause()
{
    m_bRecordingPaused = 1;
    if (!m_recAreaDlg.GetSafeHwnd())
        return;
    CString caption, format, continueItem, stopItem;
    caption.LoadString(IDS_RECORDING_PAUSED);
    format.LoadString(IDS_CONTINUE_RECORDING_ITEM);
    continueItem.Format(format, static_cast<LPCSTR>(m_strRecordKey));
    format.LoadString(IDS_STOP_RECORDING_ITEM);
    stopItem.Format(format, static_cast<LPCSTR>(m_strStopKey));
    const CSettingsDialog& s = m_settings;
    m_recAreaDlg.SetArea(CRect(s.m_x, s.m_y, s.m_x + s.m_w, s.m_y + s.m_h), caption);
    m_recAreaDlg.SetTexts(caption, continueItem, stopItem);
    // The frame takes the pointer now: it can be dragged and right-clicked.
    m_recAreaDlg.EnableWindow(TRUE);
    m_recAreaDlg.ShowWindow(SW_SHOWNOACTIVATE);
    m_recAreaDlg.SetBlinking(TRUE);
}

int CRavloDlg::ContinueRecording()
{
    m_bRecordingPaused = 0;
    // The next part goes into the next file of the same folder, after the
    // part before: appended, or inserted where the inserted part ended.
    NameNextRecording();
    if (m_iRecordMode == 3)
        m_nInsertFrame = m_lCurrentFrame;
    m_recordedMarkers.clear();
    m_recordedSnapshots.clear();
    if (StartRecording() == 1 && IsRecording())
        return 1;
    DiscardRecordingFile(m_strRecFolder + m_strRecFile);
    // The start has shown the window and said why.
    RegisterRecordingHotKeys(false);
    if (m_recAreaDlg.GetSafeHwnd()) {
        m_recAreaDlg.SetBlinking(FALSE);
        m_recAreaDlg.ShowWindow(SW_HIDE);
    }
    return 0;
}

void CRavloDlg::StopPausedRecording()
{
    if (!m_bRecordingPaused)
        return;
    m_bRecordingPaused = 0;
    if (m_recAreaDlg.GetSafeHwnd()) {
        m_recAreaDlg.SetBlinking(FALSE);
        m_recAreaDlg.SetArea(CRect(), CString());
        m_recAreaDlg.ShowWindow(SW_HIDE);
    }
    RegisterRecordingHotKeys(false);
    if (!GetSafeHwnd())
        return;
    ::SetForegroundWindow(GetSafeHwnd());
    ShowWindow(SW_SHOW);
    EnableEditingPicture(TRUE);
    CRect client;
    GetClientRect(&client);
    PostMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    UpdateCommandStates();
}

void CRavloDlg::FinishBeforeClose()
{
    StopPausedRecording();
    if (m_pWriterThread) {
        m_bPauseRequested = 0;
        // The last frame now, as the next tick after the stop key would
        // take it; a recording that already ended its frames waits only
        // for its writer.
        if (IsRecording() && !m_bWriteError) {
            RequestStopRecording();
            CaptureFrame();
        }
        OnStopRecording(0, 0);
        RegisterRecordingHotKeys(false);
    }
    EndNarration();
}

void CRavloDlg::AddNotedMarks(LONG firstFrame)
{
    if (m_pVideoEditStream) {
        for (LONG frame : m_recordedMarkers)
            m_pVideoEditStream->AddMarker(firstFrame + frame, FreeMarkerName(*m_pVideoEditStream));
    }
    for (LONG frame : m_recordedSnapshots)
        m_snapshotFrames.insert(firstFrame + frame);
    if (!m_recordedMarkers.empty() || !m_recordedSnapshots.empty())
        m_bProjectSaved = 0;
    m_recordedMarkers.clear();
    m_recordedSnapshots.clear();
}

LRESULT CRavloDlg::OnAreaMoved(WPARAM wParam, LPARAM lParam)
{
    // Only a paused recording's area moves; the next part records there.
    if (m_bRecordingPaused) {
        m_settings.m_x = static_cast<int>(lParam);
        m_settings.m_y = static_cast<int>(wParam);
    }
    return 0;
}

LRESULT CRavloDlg::OnAddMarker(WPARAM, LPARAM lParam)
{
    // While recording, the mark is noted at the frame being recorded; the
    // editor's own marker command names markers outside a recording.
    if (IsRecording())
        m_recordedMarkers.push_back(m_nLastFrame > 0 ? m_nLastFrame : 0);
    else
        AddMarkerAt(FrameArgument(lParam));
    return 0;
}

LRESULT CRavloDlg::OnAddSnapshot(WPARAM, LPARAM lParam)
{
    if (IsRecording())
        m_recordedSnapshots.push_back(m_nLastFrame > 0 ? m_nLastFrame : 0);
    else
        AddSnapshotAt(FrameArgument(lParam));
    return 0;
}
