// Properties... (32809) on the main window: the editor that fits the
// selection. A quiz opens the quiz wizard in edit mode on itself; a still image opens
// its properties and, when its length changed, the edit list, the cursor
// track, the sound, the overlay track and the snapshots follow; any other
// overlay opens the overlay properties with its display duration, which
// then goes back to the overlay track.
#include "recorder/app/EditingSupport.h"
#include "recorder/app/HotKeyGuard.h"
#include "recorder/app/RavloDlg.h"
#include "recorder/app/TrackFill.h"

#include "recorder/editor/OverlayPropertiesDlg.h"
#include "recorder/editor/SolidBackgroundPropertiesDlg.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/model/Registration.h"
#include "recorder/model/SilenceStream.h"
#include "recorder/model/SolidBackgroundStream.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/quiz/QuizOverlay.h"

#include <algorithm>

using editing::Held;

namespace {

// The still image's own overlay that its properties edit: the first one
// that is no video clip.
IOverlay* StillImageOverlay(CSolidBackgroundStream& still)
{
    for (LONG i = 0; i < still.GetOwnedOverlayCount(); ++i) {
        IOverlay* overlay = dynamic_cast<IOverlay*>(still.GetOwnedOverlay(i));
        if (overlay && !overlay->IsVideoClip())
            return overlay;
    }
    return nullptr;
}

} // namespace

double CRavloDlg::FramesToSeconds(LONG frames, int msPerFrame)
{
    if (frames == -1)
        return -1.0;
    return static_cast<double>(frames) * msPerFrame / 1000.0;
}

LONG CRavloDlg::SecondsToFrames(double seconds, int msPerFrame)
{
    if (seconds == -1.0)
        return -1;
    if (msPerFrame <= 0)
        return 1;
    const double frames = seconds * 1000.0 / msPerFrame;
    if (!(frames < 0x7FFFFFFF))
        return 0x7FFFFFFF;
    return std::max<LONG>(1, static_cast<LONG>(frames));
}

void CRavloDlg::OnObjectProperties()
{
    if (auto* still = dynamic_cast<CSolidBackgroundStream*>(m_pSelectedStream)) {
        const LONG start = m_lSelStartFrame;
        const LONG oldLength = still->GetLength();
        CSolidBackgroundStreamPropertiesDlg dialog(still, StillImageOverlay(*still), this);
        {
            CRecordHotKeyGuard guard(*this);
            RunModalDialog(dialog);
        }
        // An image of no time would vanish from the edit list: it keeps one
        // frame.
        if (still->GetLength() < 1)
            still->SetLength(1);
        if (still->GetLength() != oldLength)
            ResizeStillImage(still, start, oldLength);
        m_bProjectSaved = 0;
        return;
    }
    IOverlay* overlay = m_pSelectedOverlay;
    if (!overlay || !m_pOverlayTrack)
        return;
    // A quiz has its own editor, the quiz wizard; on OK it writes the pages
    // back and rebuilds the quiz's pass and fail actions.
    if (auto* quiz = dynamic_cast<CQuizOverlay*>(overlay)) {
        if (EditQuiz(quiz) == IDOK)
            m_bProjectSaved = 0;
        return;
    }
    LONG begin = 0, count = 0;
    if (!m_pOverlayTrack->GetOverlayFrameRange(overlay, &begin, &count))
        return;
    double seconds = FramesToSeconds(count, m_iFrameMs);
    COverlayPropertiesDlg dialog(overlay, &seconds, this);
    {
        CRecordHotKeyGuard guard(*this);
        RunModalDialog(dialog);
    }
    // Whatever ended the dialog, what it applied stays and the duration
    // goes to the track.
    const LONG newCount = SecondsToFrames(seconds, m_iFrameMs);
    m_pOverlayTrack->SetOverlayFrameRange(overlay, begin, newCount);
    m_lSelStartFrame = begin;
    m_lSelFrameCount = newCount;
    m_bProjectSaved = 0;
    PostMessage(kRedrawFrame, 0, -1);
}

void CRavloDlg::ResizeStillImage(CSolidBackgroundStream* still, LONG start, LONG oldLength)
{
    if (!still || !m_pVideoEditStream)
        return;
    const LONG newLength = still->GetLength();
    const LONG delta = newLength - oldLength;
    if (delta == 0 || newLength < 1)
        return;
    const LONG oldEnd = start + oldLength;
    const LONG newEnd = start + newLength;
    Held<CSolidBackgroundStream> held(still);

    // The edit list: the image's clip taken out and put back at its new
    // length, the markers on it kept on it.
    std::vector<std::pair<LONG, CString>> markers;
    for (const auto& [frame, marker] : m_pVideoEditStream->GetAllMarkers())
        if (frame >= start && frame < oldEnd)
            markers.emplace_back(std::min(frame, newEnd - 1), marker.m_strName);
    if (!m_pVideoEditStream->Delete(start, oldLength))
        return;
    if (!m_pVideoEditStream->Insert(still, start, FALSE)) {
        still->SetLength(oldLength);
        m_pVideoEditStream->Insert(still, start, FALSE);
        return;
    }
    for (const auto& [frame, name] : markers)
        m_pVideoEditStream->AddMarker(frame, name);

    // The cursor track: records of nothing behind the image, or fewer.
    if (m_pCursorEditStream) {
        const LONG at = std::min(oldEnd, m_pCursorEditStream->GetLength());
        if (delta > 0) {
            if (IMediaStream* empty = editing::EmptyCursorLike(*m_pCursorEditStream, delta)) {
                Held<IMediaStream> cursorHeld(empty);
                m_pCursorEditStream->Insert(empty, at, FALSE);
            }
        } else if (newEnd < m_pCursorEditStream->GetLength()) {
            m_pCursorEditStream->Delete(newEnd, std::min(-delta, m_pCursorEditStream->GetLength() - newEnd));
        }
    }

    // The sound: silence in the first layer (the recorded sound), the later
    // layers moving with it.
    if (m_pAudioLayers && !m_pAudioLayers->GetLayers().empty()) {
        const auto& first = m_pAudioLayers->GetLayers().front();
        auto* sound = dynamic_cast<CEditStream*>(first.pStream);
        const LONG from
            = std::max<LONG>(0, m_pAudioLayers->ConvertSampleFrom(m_pVideoEditStream, std::min(oldEnd, newEnd)));
        const LONG to
            = std::max<LONG>(0, m_pAudioLayers->ConvertSampleFrom(m_pVideoEditStream, std::max(oldEnd, newEnd)));
        const LONG samples = to - from;
        const LONG local = from - first.lBeginPos;
        if (sound && samples > 0 && local >= 0 && local <= sound->GetLength()) {
            if (delta > 0) {
                if (IMediaStream* silence = editing::SilenceLike(*sound, samples)) {
                    Held<IMediaStream> silenceHeld(silence);
                    if (sound->Insert(silence, local, FALSE))
                        m_pAudioLayers->ShiftLayersFrom(from, samples);
                }
            } else if (sound->Delete(local, std::min(samples, sound->GetLength() - local))) {
                m_pAudioLayers->ShiftLayersFrom(to, -samples);
            }
        }
    }

    // The overlay track: later overlays move, the image's own span the new
    // length.
    if (m_pOverlayTrack) {
        if (delta > 0)
            m_pOverlayTrack->InsertFrames(oldEnd, delta);
        else
            m_pOverlayTrack->DeleteFrames(newEnd, -delta, FALSE, FALSE);
        for (LONG i = 0; i < still->GetOwnedOverlayCount(); ++i)
            if (IOverlay* overlay = dynamic_cast<IOverlay*>(still->GetOwnedOverlay(i)))
                m_pOverlayTrack->SetOverlayFrameRange(overlay, start, newLength);
    }

    // The snapshots behind the image move; those on the cut end go.
    std::set<LONG> snapshots;
    for (LONG frame : m_snapshotFrames) {
        if (frame < std::min(oldEnd, newEnd))
            snapshots.insert(frame);
        else if (frame >= oldEnd)
            snapshots.insert(frame + delta);
    }
    m_snapshotFrames = std::move(snapshots);

    if (m_pSelectedStream == still)
        m_lSelFrameCount = newLength;
    if (m_lCurrentFrame >= m_pVideoEditStream->GetLength())
        m_lCurrentFrame = std::max<LONG>(0, m_pVideoEditStream->GetLength() - 1);
}
