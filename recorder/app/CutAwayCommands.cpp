// The Edit menu's commands that remove time from the project or hold one
// frame for a while: Cut Away Beginning, End and Interval, the cut between
// two selected markers, and Freeze Frame. Every one of them changes the
// video edit list, the cursor track, the sound, the overlay track, the
// snapshots and the go-to-marker actions in step.
#include "recorder/app/EditingSupport.h"
#include "recorder/app/HotKeyGuard.h"
#include "recorder/app/RavloDlg.h"
#include "recorder/controls/LoadStringWithArgs.h"

#include "recorder/editor/CutAwayIntervalDlg.h"
#include "recorder/editor/FreezeFrameDlg.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/model/Registration.h"
#include "recorder/model/SilenceStream.h"
#include "recorder/model/SolidBackgroundStream.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/resources/EditingCommandsResources.h"
#include "recorder/resources/MainWindowResources.h"
#include "recorder/resources/PeakGraphResources.h"
#include "recorder/resources/resource.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

using editing::Held;

namespace {

// The commands that need a project.
constexpr UINT kProjectCommands[] = { 32840, 32833, 32834, 211, 32815 };

// Frames per second of the video edit list; 0 when it has no rate.
double VideoRate(IMediaStream* video)
{
    LONG size = 0;
    // The unique_ptr deletes the description on every return. Rate over scale gives the frames per
    // second: 30000 over 1001 is about 29.97.
    std::unique_ptr<AVISTREAMINFOA> info(video ? video->GetStreamInfo(&size) : nullptr);
    if (!info || !info->dwScale || !info->dwRate)
        return 0;
    return static_cast<double>(info->dwRate) / static_cast<double>(info->dwScale);
}

} // namespace

// Returns the window to its state without a project, after a cut that left no frames. Playback is
// released before the project and set up again only when the project is gone and the position is
// 0.
void CRavloDlg::CloseEmptyProject()
{
    ReleasePlayback();
    ReleaseProject();
    m_lCurrentFrame = 0;
    ClearEditSelection();
    InitPlayback();
    HWND self = GetSafeHwnd();
    // Without a window or a menu the graying is skipped, but the record mode and its button are
    // still reset.
    if (HMENU menu = self ? ::GetMenu(self) : nullptr) {
        for (UINT command : kProjectCommands)
            ::EnableMenuItem(menu, command, MF_BYCOMMAND | MF_GRAYED);
        ::DrawMenuBar(self);
    }
    m_iRecordMode = 0;
    SetModeButton(LoadText(IDS_TIP_MODE) + " ("
                  + LoadText(m_settings.m_bAudioOn == 1 ? IDS_MODE_AV_OVERWRITE : IDS_MODE_VIDEO_OVERWRITE) + ")");
}

// Sends the go-to actions aimed at markers from first up to, but not including, end to the marker
// named by the label. It has to run before CutAway, while those markers can still be found in the
// video list. An end of -1 means the end of the video.
void CRavloDlg::RetargetMarkerActions(LONG first, LONG end, const CString& label)
{
    if (!m_pVideoEditStream || !m_pOverlayTrack)
        return;
    if (end == -1)
        end = m_pVideoEditStream->GetEnd();
    if (first > end || first == end)
        return;
    CString target = label;
    // The start and end labels are texts in the user's language; the actions know these two places
    // by fixed names.
    if (label == LoadText(IDS_MARKER_START))
        target = kBeginMarkerName;
    else if (label == LoadText(IDS_MARKER_END))
        target = kEndMarkerName;
    // With the range 0 to 50, markers at 10 and 40 are collected and one at 50 is not. The target
    // is left out, as it needs no renaming.
    std::vector<CString> inside;
    for (const auto& [frame, marker] : m_pVideoEditStream->GetAllMarkers())
        if (frame >= first && frame < end && marker.m_strName != target)
            inside.push_back(marker.m_strName);
    for (const CString& name : inside)
        m_pOverlayTrack->RenameGotoMarkerActions(name, target);
}

// Removes the frames from first up to, but not including, end. An end of -1 or beyond the video is
// taken as the video's end, and an empty or negative range changes nothing. It asks no question
// and leaves marker actions alone; its callers do both beforehand.
void CRavloDlg::CutAway(LONG first, LONG end)
{
    if (!m_pVideoEditStream)
        return;
    const LONG videoEnd = m_pVideoEditStream->GetEnd();
    if (end == -1 || end > videoEnd)
        end = videoEnd;
    if (first < 0 || first >= end)
        return;
    const LONG count = end - first;
    // Taken before the first deletion, to be compared with the names left after the cut.
    const std::set<CString> before = ProjectMediaNames(true);
    // The selection holds pointers to an overlay or a stream that the cut may remove, so it is
    // dropped first.
    ClearEditSelection();

    m_pVideoEditStream->Delete(first, count);
    // The cursor track can be shorter than the video: with 100 cursor frames, a cut of 30 from
    // frame 90 takes only the last 10 of them.
    if (m_pCursorEditStream && first < m_pCursorEditStream->GetLength())
        m_pCursorEditStream->Delete(first, std::min(count, m_pCursorEditStream->GetLength() - first));
    if (m_pAudioLayers) {
        const LONG sample = std::max<LONG>(0, m_pAudioLayers->ConvertSampleFrom(m_pVideoEditStream, first));
        // The length is the difference of two converted positions. Converted by time at 10 frames
        // and 44100 samples a second, frames 20 to 30 run from sample 88200 to 132300, so 44100
        // samples go.
        const LONG samples = m_pAudioLayers->ConvertSampleFrom(m_pVideoEditStream, end) - sample;
        if (samples > 0 && sample < m_pAudioLayers->GetEnd())
            m_pAudioLayers->Delete(sample, samples);
    }
    editing::CutSnapshots(m_snapshotFrames, first, count);
    if (m_pOverlayTrack) {
        m_pOverlayTrack->DeleteFrames(first, count, TRUE, TRUE);
        // The still images on either side keep their overlays over what is
        // left of them.
        for (LONG frame : { first - 1, first }) {
            IMediaStream* stream = nullptr;
            LONG start = 0, length = 0;
            // After the deletion these two frames meet at the seam. The first is -1 when the cut
            // began at frame 0, and after a cut to the end there is no clip at the second.
            if (frame < 0 || !editing::ClipAt(m_pVideoEditStream, frame, stream, start, length))
                continue;
            auto* still = dynamic_cast<CSolidBackgroundStream*>(stream);
            if (!still)
                continue;
            for (LONG i = 0; i < still->GetOwnedOverlayCount(); ++i) {
                IOverlay* overlay = AsOverlay(still->GetOwnedOverlay(i));
                if (!overlay)
                    continue;
                LONG begin = 0, frames = 0;
                // An overlay still on the track gets the image's remaining range; one that the
                // deletion took off is added again over that range.
                if (m_pOverlayTrack->GetOverlayFrameRange(overlay, &begin, &frames))
                    m_pOverlayTrack->SetOverlayFrameRange(overlay, start, length);
                else
                    m_pOverlayTrack->AddOverlay(overlay, start, length, FALSE);
            }
        }
    }
    const bool empty = m_pVideoEditStream->GetLength() <= 0;
    // An empty project uses no media, so all the earlier names become orphaned.
    const std::set<CString> after = empty ? std::set<CString>() : ProjectMediaNames(true);
    for (const CString& name : before)
        if (!after.contains(name))
            m_orphanedMediaFiles.Add(name);
    m_bProjectSaved = 0;
    // CloseEmptyProject resets the position and the display itself, so the refresh below is not
    // for this case.
    if (empty) {
        CloseEmptyProject();
        return;
    }
    // The old position may lie beyond the shortened video, so the refresh runs at frame 0 before
    // the view goes to the seam.
    m_lCurrentFrame = 0;
    RefreshAfterEdit();
    GoToFrame(first);
}

void CRavloDlg::OnCutAwayBeginning()
{
    if (!m_pVideoEditStream || IsRecording())
        return;
    if (!m_bPlaybackStopped)
        OnStop();
    // Read only after playback has stopped, so the position no longer moves while the question is
    // open. At 0 there is nothing in front to cut.
    const LONG position = m_lCurrentFrame;
    if (position <= 0)
        return;
    if (AskEditQuestion(IDS_CUT_AWAY_BEGINNING, IDS_CUT_WARNING_CAPTION, MB_ICONWARNING) != IDYES)
        return;
    RetargetMarkerActions(0, position, LoadText(IDS_MARKER_START));
    CutAway(0, position);
}

void CRavloDlg::OnCutAwayEnd()
{
    if (!m_pVideoEditStream || IsRecording())
        return;
    if (!m_bPlaybackStopped)
        OnStop();
    const LONG position = m_lCurrentFrame;
    if (position < 0 || position >= m_pVideoEditStream->GetEnd())
        return;
    if (AskEditQuestion(IDS_CUT_AWAY_END, IDS_CUT_WARNING_CAPTION, MB_ICONWARNING) != IDYES)
        return;
    // The current frame is the first one to go. The -1 means the end of the video in this call and
    // in the next.
    RetargetMarkerActions(position, -1, LoadText(IDS_MARKER_END));
    CutAway(position, -1);
}

void CRavloDlg::OnCutAwayInterval()
{
    if (!m_pVideoEditStream || IsRecording())
        return;
    if (!m_bPlaybackStopped)
        OnStop();
    CCutAwayIntervalDlg dialog(m_pVideoEditStream, this);
    {
        CRecordHotKeyGuard guard(*this);
        if (RunModalDialog(dialog) != IDOK)
            return;
    }
    // The dialog gives marker names, which are looked up here. An unknown start is negative, and
    // an unknown end is not above the start, so either one ends the command.
    const LONG first = m_pVideoEditStream->FindMarker(dialog.m_strStartMarker);
    const LONG end = m_pVideoEditStream->FindMarker(dialog.m_strEndMarker);
    if (first < 0 || end <= first)
        return;
    if (AskEditQuestion(IDS_CUT_AWAY_INTERVAL, IDS_CUT_WARNING_CAPTION, MB_ICONWARNING) != IDYES)
        return;
    // The end marker sits on the first frame that is kept, so the actions sent to it still have
    // their target after the cut.
    RetargetMarkerActions(first, end, dialog.m_strEndMarker);
    CutAway(first, end);
}

// Cuts from the first selected marker to the last, whatever is selected between them: markers at
// 20, 50 and 80 remove frames 20 to 79. This relies on the markers coming in frame order. A single
// selected marker gives equal ends and nothing happens.
void CRavloDlg::CutBetweenSelectedMarkers()
{
    if (!m_pVideoEditStream || IsRecording())
        return;
    LONG first = -1, last = -1;
    CString lastName;
    for (const auto& [frame, marker] : m_pVideoEditStream->GetAllMarkers())
        if (marker.m_bSelected) {
            if (first < 0)
                first = frame;
            last = frame;
            lastName = marker.m_strName;
        }
    if (first < 0 || last <= first)
        return;
    if (!m_bPlaybackStopped)
        OnStop();
    if (AskEditQuestion(IDS_CUT_AWAY_INTERVAL, IDS_CUT_WARNING_CAPTION, MB_ICONWARNING) != IDYES)
        return;
    RetargetMarkerActions(first, last, lastName);
    CutAway(first, last);
}

// Adds the given time as whole frames: 5 seconds at 10 frames a second add 50. Answers false
// without a project, without the tracks it needs, or when a clip cannot be built or inserted.
bool CRavloDlg::FreezeFrame(double seconds)
{
    if (!m_pVideoEditStream || !m_pCursorEditStream || !m_pOverlayTrack
        || (m_settings.m_bAudioOn == 1 && !m_pAudioLayers))
        return false;
    // Less than one frame holds nothing: the project stays as it is.
    const double frames = std::floor(VideoRate(m_pVideoEditStream) * seconds);
    // The negated comparison also refuses a result that is not a number, and the upper bound keeps
    // the conversion to LONG in range.
    if (!(frames >= 1) || frames > 0x7FFFFFFF)
        return false;
    const LONG count = static_cast<LONG>(frames);
    const LONG end = m_pVideoEditStream->GetEnd();
    if (end <= 0)
        return false;
    const LONG held = InsertionFrame();
    // May equal the end, in which case the new frames are appended after the last one.
    const LONG current = std::clamp<LONG>(m_lCurrentFrame, 0, end);
    CPOM& pom = GetGlobalPOM();

    IMediaStream* clip = nullptr;
    LONG clipStart = 0, clipLength = 0;
    editing::ClipAt(m_pVideoEditStream, held, clip, clipStart, clipLength);
    auto* still = dynamic_cast<CSolidBackgroundStream*>(clip);
    if (still) {
        // A still image grows instead of getting a second one; its markers
        // stay where they were.
        Held<CSolidBackgroundStream> keep(still);
        // Remembered because taking the clip out can take its markers along. The clip returns at
        // the same start, so the old frame numbers still hold, and only names that are missing
        // afterwards are added back.
        std::vector<std::pair<LONG, CString>> markers;
        for (const auto& [frame, marker] : m_pVideoEditStream->GetMarkers())
            if (frame >= clipStart && frame < clipStart + clipLength)
                markers.emplace_back(frame, marker.m_strName);
        m_pVideoEditStream->Delete(clipStart, clipLength);
        // The length is changed while the image is out of the list: 30 frames at 100 with 50 more
        // return as 80 frames at 100.
        still->SetLength(clipLength + count);
        if (!m_pVideoEditStream->Insert(still, clipStart, FALSE))
            return false;
        for (const auto& [frame, name] : markers)
            if (m_pVideoEditStream->FindMarker(name) < 0)
                m_pVideoEditStream->AddMarker(frame, name);
    } else {
        auto* frozen = new CStillStream(&pom);
        Held<CStillStream> keep(frozen);
        // Both failures return before the snapshots, the sound or the overlays are touched.
        if (!frozen->Init(m_pVideoEditStream, held, count) || !m_pVideoEditStream->Insert(frozen, current, FALSE))
            return false;
    }
    // Snapshots, sound and overlays each make room for the same count at the same frame, which
    // keeps them in step with the video.
    MoveSnapshotsFrom(current, count);
    InsertSilence(current, count, true);
    m_pOverlayTrack->InsertFrames(current, count);
    // The image's own overlays are stretched over its whole new length instead of being left with
    // a range from before it grew.
    if (still)
        for (LONG i = 0; i < still->GetOwnedOverlayCount(); ++i)
            if (IOverlay* overlay = AsOverlay(still->GetOwnedOverlay(i)))
                m_pOverlayTrack->SetOverlayFrameRange(overlay, clipStart, clipLength + count);
    // Moves to the last of the added frames: from 40 with 50 added, to 89, but not beyond the
    // video's last frame.
    m_lCurrentFrame = std::min<LONG>(current + count - 1, m_pVideoEditStream->GetEnd() - 1);
    m_bProjectSaved = 0;
    RefreshAfterEdit();
    return true;
}

void CRavloDlg::OnFreezeFrame()
{
    if (!m_pVideoEditStream || IsRecording())
        return;
    if (!m_bPlaybackStopped)
        OnStop();
    CFreezeFrameDlg dialog(this);
    dialog.m_dSeconds = 5;
    {
        // The guard lasts only for the dialog and is gone before the project is changed.
        CRecordHotKeyGuard guard(*this);
        if (RunModalDialog(dialog) != IDOK)
            return;
    }
    FreezeFrame(dialog.m_dSeconds);
}
