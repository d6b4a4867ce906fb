// Where the recording control meets the editor: the editor's controls while
// a narration records over the project, the command states after a
// recording, and the files and snapshots a recording changes.
#include "recorder/app/EditingSupport.h"
#include "recorder/app/RavloDlg.h"
#include "recorder/app/TrackFill.h"

#include "recorder/model/EditStream.h"
#include "recorder/model/Registration.h"
#include "recorder/model/SilenceStream.h"
#include "recorder/resources/resource.h"

#include <unistd.h>

#include <algorithm>

namespace {

// Menu commands that need a project, and Delete Project, which needs a
// project file as well.
constexpr UINT kNeedProject[] = { 32840, 32833, 32834, CRavloDlg::kSaveCommand, CRavloDlg::kSaveAsCommand };
// The Full Screen items stay usable while editing is off.
constexpr UINT kFullScreenItems[] = { CRavloDlg::kFullScreenCommand, CRavloDlg::kNonFullScreenCommand };

// A control of the window on or off; the picture buttons through their own
// call, so that their picture follows.
void SetEnabled(HWND window, int id, bool on)
{
    HWND control = window ? ::GetDlgItem(window, id) : nullptr;
    if (!control)
        return;
    auto* button = dynamic_cast<CExploreButton*>(CWnd::FromHandlePermanent(control));
    if (button)
        button->EnableButton(on);
    else
        ::EnableWindow(control, on ? TRUE : FALSE);
}

bool IsFullScreenItem(UINT command)
{
    for (UINT item : kFullScreenItems)
        if (command == item)
            return true;
    return false;
}

} // namespace

void CRavloDlg::EnableEditingControls(BOOL enable)
{
    HWND self = GetSafeHwnd();
    // While a narration records, only Stop and the stop key act: the menu,
    // the transport, the slider, the peak graph and the side buttons would
    // change or replace the project the sound goes into.
    if (HMENU menu = self ? ::GetMenu(self) : nullptr) {
        const int count = ::GetMenuItemCount(menu);
        for (int position = 0; position < count; ++position) {
            if (IsFullScreenItem(::GetMenuItemID(menu, position)))
                continue;
            ::EnableMenuItem(menu, position, MF_BYPOSITION | (enable ? MF_ENABLED : MF_GRAYED));
        }
        ::DrawMenuBar(self);
    }
    for (int id : { IDC_CATALOGUE, IDC_WEBCAM, IDC_QUIZ })
        SetEnabled(self, id, enable != 0);
    if (enable) {
        UpdateCommandStates();
        return;
    }
    for (int id : { IDC_MODE, IDC_REC, IDC_PLAY, IDC_STEP_BACK, IDC_GOTO_BEGINNING, IDC_STEP_FORWARD, IDC_GOTO_END,
                    IDC_POSITION_SLIDER })
        SetEnabled(self, id, false);
    SetEnabled(self, IDC_STOP, true);
    EnablePeakGraph(FALSE);
}

void CRavloDlg::UpdateCommandStates()
{
    HWND self = GetSafeHwnd();
    if (!self)
        return;
    const LONG length = m_pVideoEditStream ? m_pVideoEditStream->GetLength() : 0;
    const bool project = length > 0;
    // As after opening: the project's commands with a project, Delete
    // Project once it has a file.
    if (HMENU menu = ::GetMenu(self)) {
        for (UINT command : kNeedProject)
            ::EnableMenuItem(menu, command, MF_BYCOMMAND | (project ? MF_ENABLED : MF_GRAYED));
        ::EnableMenuItem(menu, kDeleteProjectCommand,
                         MF_BYCOMMAND | (project && !m_strProjectPath.IsEmpty() ? MF_ENABLED : MF_GRAYED));
        ::DrawMenuBar(self);
    }
    const LONG end = m_pVideoEditStream ? m_pVideoEditStream->GetEnd() : 0;
    SetEnabled(self, IDC_REC, !IsWebcamBarOpen());
    for (int id : { IDC_MODE, IDC_PLAY, IDC_STOP, IDC_POSITION_SLIDER })
        SetEnabled(self, id, project);
    SetEnabled(self, IDC_STEP_FORWARD, project && m_lCurrentFrame < end);
    SetEnabled(self, IDC_GOTO_END, project && m_lCurrentFrame < end);
    SetEnabled(self, IDC_STEP_BACK, project && m_lCurrentFrame > 0);
    SetEnabled(self, IDC_GOTO_BEGINNING, project && m_lCurrentFrame > 0);
    EnablePeakGraph(project ? TRUE : FALSE);
}

void CRavloDlg::AddNewMediaFile(const CString& path)
{
    for (INT_PTR i = 0; i < m_newMediaFiles.GetSize(); ++i)
        if (m_newMediaFiles[i] == path)
            return;
    m_newMediaFiles.Add(path);
}

void CRavloDlg::DiscardRecordingFile(const CString& path)
{
    // Only a file the project does not hold: a name that joined it stays.
    for (INT_PTR i = 0; i < m_newMediaFiles.GetSize(); ++i)
        if (m_newMediaFiles[i] == path)
            return;
    if (!path.IsEmpty())
        ::unlink(path);
}

void CRavloDlg::MoveSnapshotsFrom(LONG frame, LONG frames)
{
    std::set<LONG> moved;
    for (LONG snapshot : m_snapshotFrames) {
        if (snapshot < frame)
            moved.insert(snapshot);
        else if (frames >= 0)
            moved.insert(snapshot + frames);
    }
    m_snapshotFrames = std::move(moved);
}

CEditStream* CRavloDlg::SoundForFrames(IMediaStream* sound, IMediaStream* video, LONG frames)
{
    CPOM& pom = GetGlobalPOM();
    auto* part = new CEditStream(&pom);
    part->AddRef();
    part->Append(sound);
    // A device that stopped delivering, or a finish that could not wait any
    // longer, leaves the sound shorter than the pictures, and the last
    // buffer runs on past the last picture; appended or inserted as it is,
    // everything after the part would sound early or late.
    const LONG wanted = sound->ConvertSampleFrom(video, frames);
    const LONG missing = wanted - sound->GetLength();
    if (missing < 0 && wanted > 0)
        part->Delete(wanted, -1);
    if (missing <= 0)
        return part;
    if (CSilenceStream* silence = editing::SilenceLike(*sound, missing)) {
        editing::Held<CSilenceStream> held(silence);
        part->Append(silence);
    }
    return part;
}
