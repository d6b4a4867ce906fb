// The main window's markers and snapshots: the messages the peak graph, the
// marker and snapshot lists and the preview's actions send (add, delete,
// rename, move and go to a marker; add, remove and empty the snapshots; stop
// or play on at a frame), and the menu commands and keys built on them.
// Marker names the edit stream refuses are explained, and the name dialog
// is offered again with what was typed.
#include "recorder/app/HotKeyGuard.h"
#include "recorder/app/RavloDlg.h"
#include "recorder/controls/LoadStringWithArgs.h"

#include "recorder/editor/MarkerDialogs.h"
#include "recorder/editor/PeakGraph.h"
#include "recorder/model/Action.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/quiz/QuizOverlay.h"
#include "recorder/resources/PeakGraphResources.h"
#include "recorder/resources/PlaybackResources.h"
#include "recorder/resources/resource.h"

namespace {

CString RefusalText(MarkerError error)
{
    UINT id = IDS_MARKER_NAME_REFUSED;
    switch (error) {
    case MarkerError::EmptyName:
        id = IDS_MARKER_NAME_EMPTY;
        break;
    case MarkerError::DuplicateName:
        id = IDS_MARKER_NAME_TAKEN;
        break;
    case MarkerError::ReservedName:
        id = IDS_MARKER_NAME_RESERVED;
        break;
    default:
        break;
    }
    return LoadText(id);
}

const char* NameOf(LPARAM lParam)
{
    return reinterpret_cast<const char*>(lParam);
}

} // namespace

void CRavloDlg::SetUpMarkerDisplayNames()
{
    CString start, end;
    if (start.LoadString(IDS_MARKER_START) && end.LoadString(IDS_MARKER_END))
        CEditStream::SetSpecialMarkerDisplayNames(start, end);
}

CString CRavloDlg::ProgramCaption()
{
    return LoadText(IDS_PROGRAM_TITLE);
}

LONG CRavloDlg::FrameArgument(LPARAM lParam) const
{
    return lParam == -1 ? m_lCurrentFrame : static_cast<LONG>(lParam);
}

void CRavloDlg::GoToFrame(LONG frame)
{
    if (!m_pVideoEditStream)
        return;
    SeekToFrame(std::clamp<LONG>(frame, 0, m_pVideoEditStream->GetEnd()), TRUE);
}

void CRavloDlg::MarkersChanged()
{
    m_bProjectSaved = 0;
    SetPeakGraphFrame(m_lCurrentFrame);
}

LRESULT CRavloDlg::OnPeakGraphNotify(WPARAM wParam, LPARAM lParam)
{
    if (!m_pVideoEditStream)
        return 0;
    switch (lParam) {
    case 0:
        if (m_pVideoEditStream->GetLength() >= 2) {
            m_pSelectedOverlay = nullptr;
            m_pSelectedStream = nullptr;
            m_lSelStartFrame = 0;
            m_lSelFrameCount = 0;
            ClearPictureSelection();
        }
        break;
    case 1:
        OnStop();
        break;
    case 2:
        if (m_pAudioLayers)
            GoToFrame(m_pVideoEditStream->ConvertSampleFrom(m_pAudioLayers, static_cast<LONG>(wParam)));
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CRavloDlg::OnPauseAt(WPARAM, LPARAM lParam)
{
    GoToFrame(FrameArgument(lParam));
    return 0;
}

bool CRavloDlg::HoldsPlaybackAt(LONG frame)
{
    const COverlayStream::OverlayList* list = m_pOverlayTrack ? m_pOverlayTrack->GetOverlaysAtFrame(frame) : nullptr;
    if (!list)
        return false;
    for (IOverlay* overlay : *list) {
        if (dynamic_cast<CQuizOverlay*>(overlay))
            return true;
        LONG begin = 0, count = 0;
        if (!m_pOverlayTrack->GetOverlayFrameRange(overlay, &begin, &count) || begin != frame)
            continue;
        for (IAction* action : overlay->GetOnShowActions())
            if (dynamic_cast<CActionPause*>(action))
                return true;
    }
    return false;
}

LRESULT CRavloDlg::OnPlayFrom(WPARAM, LPARAM lParam)
{
    if (!m_pVideoEditStream)
        return 0;
    // -1 stops where playback is; -2 (the next frame) or a frame moves there
    // and plays on unless a quiz or a pause waits there.
    if (lParam == -1) {
        GoToFrame(m_lCurrentFrame);
        return 0;
    }
    const LONG frame = lParam == -2 ? m_lCurrentFrame + 1 : static_cast<LONG>(lParam);
    if (frame < 0)
        return 0;
    GoToFrame(frame);
    if (!HoldsPlaybackAt(m_lCurrentFrame))
        OnPlay();
    return 0;
}

INT_PTR CRavloDlg::RunMarkerNameDialog(CString& name)
{
    CMarkerNameDlg dialog(name, this);
    return RunModalDialog(dialog);
}

bool CRavloDlg::AskMarkerName(CString& name)
{
    CRecordHotKeyGuard guard(*this);
    return RunMarkerNameDialog(name) == IDOK;
}

void CRavloDlg::AddMarkerAt(LONG frame)
{
    if (!m_pVideoEditStream)
        return;
    CString name;
    while (AskMarkerName(name)) {
        if (m_pVideoEditStream->AddMarker(frame, name)) {
            MarkersChanged();
            return;
        }
        CRecordHotKeyGuard guard(*this);
        ShowMessage(RefusalText(m_pVideoEditStream->GetLastMarkerError()), ProgramCaption(), MB_OK | MB_ICONWARNING);
    }
}

bool CRavloDlg::ActionsGoToMarker(const CString& name)
{
    if (!m_pOverlayTrack)
        return false;
    for (IOverlay* overlay : m_pOverlayTrack->GetOverlaysInDepthOrder()) {
        std::vector<std::vector<IAction*>*> lists = overlay->GetOwnActionLists();
        lists.push_back(&overlay->GetOnShowActions());
        lists.push_back(&overlay->GetOnClickActions());
        for (const std::vector<IAction*>* list : lists)
            for (IAction* action : *list)
                if (auto* jump = dynamic_cast<CActionGotoMarker*>(action); jump && jump->GetMarkerName() == name)
                    return true;
    }
    return false;
}

LRESULT CRavloDlg::OnDeleteMarker(WPARAM, LPARAM lParam)
{
    if (!m_pVideoEditStream || !lParam || m_pVideoEditStream->FindMarker(NameOf(lParam)) < 0)
        return 0;
    const CString name = NameOf(lParam);
    if (ActionsGoToMarker(name)) {
        CRecordHotKeyGuard guard(*this);
        if (ShowMessage(LoadText(IDS_ASK_DELETE_MARKER_TARGET), ProgramCaption(), MB_YESNO | MB_ICONWARNING) != IDYES)
            return 0;
    }
    if (m_pVideoEditStream->RemoveMarker(name))
        MarkersChanged();
    return 0;
}

LRESULT CRavloDlg::OnRenameMarker(WPARAM, LPARAM lParam)
{
    if (!m_pVideoEditStream || !lParam || m_pVideoEditStream->FindMarker(NameOf(lParam)) < 0)
        return 0;
    const CString oldName = NameOf(lParam);
    CString name = oldName;
    while (AskMarkerName(name)) {
        if (name == oldName)
            return 0;
        if (m_pVideoEditStream->RenameMarker(oldName, name)) {
            if (m_pOverlayTrack)
                m_pOverlayTrack->RenameGotoMarkerActions(oldName, name);
            MarkersChanged();
            return 0;
        }
        CRecordHotKeyGuard guard(*this);
        ShowMessage(RefusalText(m_pVideoEditStream->GetLastMarkerError()), ProgramCaption(), MB_OK | MB_ICONWARNING);
    }
    return 0;
}

LRESULT CRavloDlg::OnMoveMarker(WPARAM wParam, LPARAM lParam)
{
    if (m_pVideoEditStream && lParam && m_pVideoEditStream->MoveMarker(NameOf(lParam), static_cast<LONG>(wParam)))
        MarkersChanged();
    return 0;
}

LRESULT CRavloDlg::OnGotoNamedMarker(WPARAM, LPARAM lParam)
{
    const LONG frame = m_pVideoEditStream && lParam ? m_pVideoEditStream->FindMarker(NameOf(lParam)) : -1;
    if (frame >= 0)
        GoToFrame(frame);
    return 0;
}

LRESULT CRavloDlg::OnGotoMarkerAndPlay(WPARAM, LPARAM lParam)
{
    // The posted copy of the name is taken (and freed) whatever follows.
    const CString name = TakePostedMarkerName(lParam);
    const LONG frame = m_pVideoEditStream && !name.IsEmpty() ? m_pVideoEditStream->FindMarker(name) : -1;
    if (frame < 0)
        return 0;
    GoToFrame(frame);
    OnPlay();
    return 0;
}

LRESULT CRavloDlg::OnDeleteSelectedMarkers(WPARAM, LPARAM)
{
    if (!m_pVideoEditStream)
        return 0;
    // From the marker list this is its "Delete All": every marker but the
    // start and the end goes, selected or not.
    std::vector<CString> names;
    for (const auto& [frame, marker] : m_pVideoEditStream->GetAllMarkers()) {
        const bool special = marker.m_strName == kBeginMarkerName || marker.m_strName == kEndMarkerName;
        if (m_bMarkerListOpen ? !special : static_cast<bool>(marker.m_bSelected))
            names.push_back(marker.m_strName);
    }
    for (const CString& name : names)
        SendMessage(kDeleteMarker, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(name)));
    return 0;
}

LRESULT CRavloDlg::OnRemoveSnapshot(WPARAM, LPARAM lParam)
{
    if (m_snapshotFrames.erase(FrameArgument(lParam)))
        MarkersChanged();
    return 0;
}

LRESULT CRavloDlg::OnClearSnapshots(WPARAM, LPARAM)
{
    if (!m_snapshotFrames.empty()) {
        m_snapshotFrames.clear();
        MarkersChanged();
    }
    return 0;
}

void CRavloDlg::AddSnapshotAt(LONG frame)
{
    if (!m_pVideoEditStream || frame < 0)
        return;
    m_snapshotFrames.insert(frame);
    MarkersChanged();
}

void CRavloDlg::OnAddMarkerCommand()
{
    if (m_pVideoEditStream)
        SendMessage(kAddMarker, 0, -1);
}

void CRavloDlg::OnDeleteSelectedCommand()
{
    if (!m_pVideoEditStream)
        return;
    for (const CString& name : SelectedDeletableMarkers())
        SendMessage(kDeleteMarker, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(name)));
}

std::vector<CString> CRavloDlg::SelectedDeletableMarkers()
{
    std::vector<CString> names;
    if (m_pVideoEditStream)
        for (const auto& [frame, marker] : m_pVideoEditStream->GetAllMarkers())
            if (marker.m_bSelected && marker.m_bEnabled)
                names.push_back(marker.m_strName);
    return names;
}

bool CRavloDlg::DeletePeakGraphSelection()
{
    // The selected markers are the graph's selection; without a graph on
    // screen the key means the picture's selection.
    auto* graph = dynamic_cast<CPeakGraph*>(m_pPeakGraph.get());
    if (!graph || !graph->GetSafeHwnd() || !graph->IsWindowVisible() || SelectedDeletableMarkers().empty())
        return false;
    OnDeleteSelectedCommand();
    return true;
}

void CRavloDlg::OnPreviousMarker()
{
    if (!m_pVideoEditStream || m_bDubbing || IsRecording())
        return;
    const CEditStream::MarkerMap markers = m_pVideoEditStream->GetAllMarkers();
    LONG target = 0;
    for (auto it = markers.rbegin(); it != markers.rend(); ++it)
        if (it->first < m_lCurrentFrame) {
            target = it->first;
            break;
        }
    GoToFrame(target);
}

void CRavloDlg::OnNextMarker()
{
    if (!m_pVideoEditStream || m_bDubbing || IsRecording())
        return;
    LONG target = m_pVideoEditStream->GetEnd();
    for (const auto& [frame, marker] : m_pVideoEditStream->GetAllMarkers())
        if (frame > m_lCurrentFrame) {
            target = frame;
            break;
        }
    GoToFrame(target);
}

void CRavloDlg::OnAddSnapshotCommand()
{
    if (m_pVideoEditStream)
        SendMessage(kAddSnapshot, 0, -1);
}

void CRavloDlg::OnListMarkers()
{
    if (!m_pVideoEditStream || IsRecording() || m_bDubbing)
        return;
    if (m_nFrameTimer == kPlaybackTimer)
        OnStop();
    {
        CRecordHotKeyGuard guard(*this);
        CEditMarkersDlg dialog(m_pVideoEditStream, this);
        m_bMarkerListOpen = true;
        RunModalDialog(dialog);
        m_bMarkerListOpen = false;
    }
    SetFocus();
}

void CRavloDlg::OnListSnapshots()
{
    if (!m_pVideoEditStream || IsRecording() || m_bDubbing)
        return;
    // The list removes a single snapshot from the set itself before it
    // tells this window, so a change is seen by comparing the set.
    const std::set<LONG> before = m_snapshotFrames;
    {
        CRecordHotKeyGuard guard(*this);
        CSnapshotListDlg dialog(&m_snapshotFrames, m_pVideoEditStream->GetRate(), this);
        RunModalDialog(dialog);
    }
    if (m_snapshotFrames != before)
        MarkersChanged();
    SetFocus();
}
