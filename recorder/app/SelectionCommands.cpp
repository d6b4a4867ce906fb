// The Selection menu's commands on the selected overlay or still image:
// Delete, End at Current Frame, the two rotations of a callout, Original
// Size and Save Video Object as AVI.
#include "recorder/app/EditingSupport.h"
#include "recorder/app/HotKeyGuard.h"
#include "recorder/app/RavloDlg.h"

#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/model/SolidBackgroundStream.h"
#include "recorder/overlays/GraphicsOverlay.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/quiz/QuizOverlay.h"
#include "recorder/resources/EditingCommandsResources.h"
#include "recorder/resources/resource.h"

#include <afxdlgs.h>
#include <shlobj.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using editing::Held;

namespace {

// The callout styles that can be turned, and each orientation after a turn
// clockwise and anti-clockwise.
constexpr int kTurnableStyles[] = { 7, 8, 12, 13, 14 };
// Each table is indexed by the present orientation and gives the next one. Clockwise runs 0, 6, 2,
// 4, 1, 5, 3, 7 and back to 0, a single ring of eight. The second table is the exact inverse and
// must stay so: 0 turns to 6, and kAntiClockwise[6] leads back to 0.
constexpr int kClockwise[8] = { 6, 5, 4, 7, 1, 3, 2, 0 };
constexpr int kAntiClockwise[8] = { 7, 4, 6, 5, 2, 1, 0, 3 };

// Compares device and inode instead of names, so two spellings of a path or a link to the file
// still match. A target that does not exist yet fails its stat and counts as different.
bool SameFile(const CString& a, const CString& b)
{
    struct stat first {
    }, second {};
    return ::stat(a, &first) == 0 && ::stat(b, &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

// Copies the file over the target through a file of its own in the
// target's folder, so that a failed copy leaves the target as it was.
bool CopyReplacing(const CString& source, const CString& target)
{
    // The new file has to stand in the target's own folder, because rename replaces a file in one
    // step only within a file system. A target without a slash means the current folder.
    const int slash = target.ReverseFind('/');
    CString pattern = (slash >= 0 ? target.Left(slash + 1) : CString("./")) + ".videoobject-XXXXXX";
    // mkstemp writes the final name over the six X's, so it needs a writable copy, closing zero
    // included.
    std::vector<char> name(static_cast<const char*>(pattern),
                           static_cast<const char*>(pattern) + pattern.GetLength() + 1);
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return false;
    ::close(fd);
    // mkstemp has already created the file, hence FALSE, which lets CopyFileA overwrite it. The
    // target is touched only by the rename, after the whole copy has succeeded.
    if (!::CopyFileA(source, name.data(), FALSE) || std::rename(name.data(), target) != 0) {
        ::unlink(name.data());
        return false;
    }
    return true;
}

} // namespace

// Cuts the frames from first up to, but not including, first + count out of the pictures, cursor,
// sound, overlays and snapshots together, so that they stay in step. Closing an empty project,
// marking it unsaved and redrawing are left to the caller.
void CRavloDlg::RemoveStreamFrames(LONG first, LONG count, bool removeFromTrack)
{
    if (!m_pVideoEditStream || count < 1)
        return;
    LONG sample = 0, samples = 0;
    // The sample range is worked out before the pictures are cut, while the video stream still has
    // these frames. Its length is the difference of two converted positions, so rounding leaves no
    // gap or overlap between adjoining ranges.
    if (m_pAudioLayers) {
        sample = std::max<LONG>(0, m_pAudioLayers->ConvertSampleFrom(m_pVideoEditStream, first));
        samples = m_pAudioLayers->ConvertSampleFrom(m_pVideoEditStream, first + count) - sample;
    }
    m_pVideoEditStream->Delete(first, count);
    // The cursor stream may be shorter than the pictures. With 100 cursor frames, a cut of 20 from
    // frame 90 takes only the 10 that exist.
    if (m_pCursorEditStream && first < m_pCursorEditStream->GetLength())
        m_pCursorEditStream->Delete(first, std::min(count, m_pCursorEditStream->GetLength() - first));
    // The sound of those frames leaves the recorded sound; the clips' sound
    // laid on later moves with its clips.
    if (m_pAudioLayers && samples > 0 && !m_pAudioLayers->GetLayers().empty()) {
        const CLayeredStream::Layer& layer = m_pAudioLayers->GetLayers().front();
        if (auto* recorded = dynamic_cast<CEditStream*>(layer.pStream)) {
            // Positions inside the recorded sound count from where its layer begins: sample 5000
            // in a layer beginning at 1000 is its sample 4000. A cut that starts outside the layer
            // leaves it alone.
            const LONG inside = sample - layer.lBeginPos;
            if (inside >= 0 && inside < recorded->GetLength())
                recorded->Delete(inside, std::min(samples, recorded->GetLength() - inside));
        }
        m_pAudioLayers->ShiftLayersFrom(sample + samples, -samples);
    }
    if (m_pOverlayTrack)
        m_pOverlayTrack->DeleteFrames(first, count, removeFromTrack, removeFromTrack);
    editing::CutSnapshots(m_snapshotFrames, first, count);
}

// Needs a video stream and a selected range; OnDeleteSelection checks for the stream before it
// calls this.
void CRavloDlg::DeleteSelectedStream()
{
    const LONG first = m_lSelStartFrame;
    // A count of -1 means up to the end of the project: from frame 60 of 100, 40 frames go. The
    // range is copied before the selection is cleared, and the cut works from the copy.
    const LONG count
        = m_lSelFrameCount == -1 && m_pVideoEditStream ? m_pVideoEditStream->GetEnd() - first : m_lSelFrameCount;
    ClearEditSelection();
    RemoveStreamFrames(first, count, true);
    m_bProjectSaved = 0;
    if (m_pVideoEditStream->GetLength() <= 0) {
        CloseEmptyProject();
        return;
    }
    // What followed the cut now stands at first. If the cut reached the end, the last remaining
    // frame is shown: cutting 90 to 99 of 100 frames leaves frame 89.
    m_lCurrentFrame = std::min(first, m_pVideoEditStream->GetEnd() - 1);
    RefreshAfterEdit();
}

void CRavloDlg::OnDeleteSelection()
{
    if (!m_pVideoEditStream)
        return;
    if ((m_pSelectedOverlay || m_pSelectedStream) && RefuseWhileWebcamRecords())
        return;
    const LONG frame = InsertionFrame();
    // Deletes only while the current frame lies within the selection. A start of 20 and a count of
    // 10 accept frames 20 to 29; a count of -1 has no upper end.
    if (frame < m_lSelStartFrame || (m_lSelFrameCount != -1 && frame >= m_lSelStartFrame + m_lSelFrameCount))
        return;
    if (m_pSelectedStream) {
        DeleteSelectedStream();
        return;
    }
    IOverlay* overlay = m_pSelectedOverlay;
    if (!overlay || !m_pOverlayTrack)
        return;
    const bool quiz = dynamic_cast<CQuizOverlay*>(overlay) != nullptr;
    if (quiz && AskEditQuestion(IDS_DELETE_QUIZ, IDS_PROGRAM_TITLE, MB_ICONQUESTION) != IDYES)
        return;
    // The overlay is still asked for its owning image after the track has let go of it, so a hold
    // is kept until this method returns.
    Held<IOverlay> keep(overlay);
    // Layer 0 is the recorded sound, which RemoveStreamFrames treats as the front layer; only a
    // clip's own layer above it may be removed here.
    if (m_pAudioLayers && overlay->HasAudioStream())
        if (const int layer = m_pAudioLayers->FindLayer(overlay->GetAudioStream()); layer > 0) {
            m_pAudioLayers->RemoveLayer(layer);
            SetPeakGraphSound(m_pAudioLayers, m_pAudioLayers->GetEnd());
        }
    m_pOverlayTrack->RemoveOverlay(overlay);
    m_bProjectSaved = 0;
    // An overlay of the still image shown goes with its image.
    LONG start = 0;
    if (CSolidBackgroundStream* owner = overlay->GetOwningSolidBackgroundStream();
        owner && editing::StillImageAt(m_pVideoEditStream, frame, &start) == owner) {
        // DeleteSelectedStream works from the selection fields, so the image is selected first,
        // over its full length from its first frame.
        SelectStream(owner, start, owner->GetLength());
        DeleteSelectedStream();
        return;
    }
    ClearEditSelection();
    if (quiz)
        UpdateQuizOverlays();
    DrawFrame(m_lCurrentFrame);
}

// Shortens the selection so that the current frame is its last one. A still image gives up its
// remaining frames and the project gets shorter; an overlay only changes its range.
void CRavloDlg::OnEndAtCurrentFrame()
{
    if (!m_pVideoEditStream || RefuseWhileWebcamRecords())
        return;
    const LONG frame = InsertionFrame();
    if (m_pSelectedStream) {
        const LONG end = m_lSelStartFrame + m_pSelectedStream->GetLength();
        // The current frame itself stays. An image over frames 10 to 29 ends at 30, so at frame 19
        // the cut is 10 frames, 20 to 29; at frame 29 it is 0 and nothing happens.
        const LONG cut = end - (frame + 1);
        if (frame < m_lSelStartFrame || cut <= 0)
            return;
        ClearEditSelection();
        RemoveStreamFrames(frame + 1, cut, false);
        m_bProjectSaved = 0;
        if (m_pVideoEditStream->GetLength() <= 0) {
            CloseEmptyProject();
            return;
        }
        // When nothing follows the shortened image, the position moves to the project's end, one
        // past the last frame.
        if (m_pVideoEditStream->GetEnd() == frame + 1)
            m_lCurrentFrame = frame + 1;
        RefreshAfterEdit();
        return;
    }
    if (!m_pSelectedOverlay || !m_pOverlayTrack)
        return;
    LONG begin = 0, count = 0;
    if (!m_pOverlayTrack->GetOverlayFrameRange(m_pSelectedOverlay, &begin, &count) || frame < begin)
        return;
    // Both ends count: from begin 10 to frame 14 makes 5 frames. The selection's count must
    // follow, since OnDeleteSelection tests the current frame against it.
    m_pOverlayTrack->SetOverlayFrameRange(m_pSelectedOverlay, begin, frame - begin + 1);
    m_lSelFrameCount = frame - begin + 1;
    m_bProjectSaved = 0;
    DrawFrame(m_lCurrentFrame);
}

// The cast yields null for no selection as well as for another kind of overlay, so both end here
// without a change.
void CRavloDlg::RotateSelection(bool clockwise)
{
    auto* callout = dynamic_cast<CGraphicsOverlay*>(m_pSelectedOverlay);
    if (!callout || RefuseWhileWebcamRecords())
        return;
    if (std::find(std::begin(kTurnableStyles), std::end(kTurnableStyles), callout->GetGraphicStyle())
        == std::end(kTurnableStyles))
        return;
    const int orientation = callout->GetOrientation();
    // The orientation indexes tables of eight entries, so a value outside 0 to 7 must not reach
    // them.
    if (orientation < 0 || orientation > 7)
        return;
    callout->SetOrientation(clockwise ? kClockwise[orientation] : kAntiClockwise[orientation]);
    m_bProjectSaved = 0;
    DrawFrame(m_lCurrentFrame);
}

void CRavloDlg::OnRotateClockwise()
{
    RotateSelection(true);
}

void CRavloDlg::OnRotateAntiClockwise()
{
    RotateSelection(false);
}

void CRavloDlg::OnOriginalSize()
{
    IOverlay* overlay = m_pSelectedOverlay;
    if (!overlay || RefuseWhileWebcamRecords())
        return;
    overlay->ResetSize();
    LONG x = 0, y = 0;
    overlay->GetPosition(x, y);
    // The position is clamped at the picture's left and top edges: x of -12 becomes 0. The
    // selection's corners are read only afterwards, or they would outline the old place and size.
    overlay->SetPosition(std::max<LONG>(x, 0), std::max<LONG>(y, 0));
    overlay->GetCornerPoints(m_selCorners[0], m_selCorners[1], m_selCorners[2], m_selCorners[3]);
    m_bProjectSaved = 0;
    DrawFrame(m_lCurrentFrame);
}

bool CRavloDlg::ChooseVideoObjectTarget(CString& path)
{
    CString filter;
    filter.LoadString(IDS_VIDEO_FILE_FILTER);
    char folder[MAX_PATH] = "";
    if (!::SHGetSpecialFolderPathA(GetSafeHwnd(), folder, CSIDL_MYVIDEO, FALSE))
        ::SHGetSpecialFolderPathA(GetSafeHwnd(), folder, CSIDL_DESKTOPDIRECTORY, FALSE);
    CFileDialog dialog(FALSE, "avi", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_CREATEPROMPT, filter, this);
    // The dialog keeps only a pointer to this buffer, so the buffer has to live until the dialog
    // has closed.
    dialog.m_ofn.lpstrInitialDir = folder;
    if (RunModalDialog(dialog) != IDOK)
        return false;
    path = dialog.GetPathName();
    return !path.IsEmpty();
}

void CRavloDlg::OnSaveVideoObject()
{
    if (!m_pSelectedOverlay || !m_pSelectedOverlay->IsVideoClip())
        return;
    CString name;
    for (const CString& file : m_pSelectedOverlay->GetSourceFileNames()) {
        // The lower-case copy serves the comparison only, so CLIP.AVI is found too, while the name
        // keeps its own spelling for the path.
        CString lower = file;
        lower.MakeLower();
        if (lower.GetLength() >= 4 && lower.Right(4) == ".avi") {
            name = file;
            break;
        }
    }
    if (name.IsEmpty())
        return;
    CString folder = m_strMediaFolder;
    if (!folder.IsEmpty() && folder.Right(1) != "/")
        folder += "/";
    const CString source = folder + name;
    CString target;
    {
        // The guard covers the dialog alone and is gone before the copy starts; the error message
        // takes a new one.
        CRecordHotKeyGuard guard(*this);
        if (!ChooseVideoObjectTarget(target))
            return;
    }
    // Saving the clip over its own file would destroy it.
    if (SameFile(source, target) || !CopyReplacing(source, target)) {
        CRecordHotKeyGuard guard(*this);
        MessageBoxFromResources(IDS_VIDEO_OBJECT_NOT_SAVED, IDS_PROGRAM_TITLE, MB_OK | MB_ICONERROR);
    }
}
