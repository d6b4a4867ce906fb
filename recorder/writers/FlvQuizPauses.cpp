/*
 * Rewrites the project's streams in place so that each quiz gets frames of its own to stop on. The
 * quizzes are gathered and sorted by first frame, then handled in one pass that builds the stills
 * and gaps, inserts them, moves the overlays and places the markers. A running shift turns each
 * quiz's original position into its current one, so the pass has to go forward in time. The key
 * frames it records are frame numbers of the lengthened video, so they suit only an export that
 * reads the streams afterwards.
 */
#include "recorder/writers/FlvQuizPauses.h"

#include "recorder/model/EditStream.h"
#include "recorder/model/SilenceStream.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/quiz/QuizOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct PauseRow {
    LONG rate;
    LONG leadIn;  // A
    LONG hold;    // B
    double step;  // seconds between stop points
    // An upper limit: points that would fall past the hold are not placed.
    LONG points;  // C
    int keyClass; // class
};

constexpr PauseRow kRows[] = {
    { 1, 1, 1, 1.0, 1, 0 },   { 2, 2, 2, 0.5, 2, 1 },   { 4, 1, 4, 0.25, 2, 1 },
    { 5, 1, 4, 0.25, 2, 1 },  { 8, 2, 4, 0.2, 4, 2 },   { 10, 2, 4, 0.2, 4, 2 },
    { 20, 4, 20, 0.2, 4, 2 }, { 25, 6, 23, 0.2, 6, 2 }, { 30, 6, 32, 0.25, 8, 2 },
};

const PauseRow* RowFor(LONG rate)
{
    // Only an exact rate matches; the result points into the static table, so nobody frees it.
    for (const PauseRow& row : kRows)
        if (row.rate == rate)
            return &row;
    return nullptr;
}

struct Quiz {
    IOverlay* overlay;
    LONG begin, count;
};

// A still of `count` frames of the video's frame `frame`, in its manager.
IMediaStream* MakeStill(IMediaStream* video, LONG frame, LONG count)
{
    auto* still = new CStillStream(video->GetPOM());
    // A still that fails to initialise is deleted here, so the caller gets either a usable stream
    // or null.
    if (!still->Init(video, frame, count)) {
        delete still;
        return nullptr;
    }
    return still;
}

} // namespace

int PrepareFlvQuizPauses(IMediaStream* video, IMediaStream* audio, IMediaStream* cursor, COverlayStream* overlays,
                         int /*parameter*/, QuizPauseMarks* marks)
{
    auto* videoEdit = dynamic_cast<CEditStream*>(video);
    if (!videoEdit || !overlays)
        return 0;
    const PauseRow* row = RowFor(video->GetRate());
    if (!row)
        return 0;
    // Positions are copied before any insertion, so they all refer to the unchanged video. A quiz
    // whose first frame lies outside the video is left out.
    std::vector<Quiz> quizzes;
    for (IOverlay* overlay : overlays->GetOverlaySet()) {
        LONG begin = 0, count = 0;
        if (dynamic_cast<CQuizOverlay*>(overlay) && overlays->GetOverlayFrameRange(overlay, &begin, &count)
            && begin >= video->GetStart() && begin < video->GetEnd())
            quizzes.push_back({ overlay, begin, count });
    }
    std::sort(quizzes.begin(), quizzes.end(), [](const Quiz& a, const Quiz& b) { return a.begin < b.begin; });
    auto* audioEdit = dynamic_cast<CEditStream*>(audio);
    auto* cursorEdit = dynamic_cast<CEditStream*>(cursor);
    const LONG length = row->leadIn + row->hold;
    LONG shift = 0;
    int made = 0, number = 0;
    for (const Quiz& quiz : quizzes) {
        // Earlier pauses have pushed this quiz later. At rate 10 a pause takes 2 + 4 = 6 frames,
        // so quizzes at 50 and 80 are handled at 50 and 86.
        const LONG at = quiz.begin + shift;
        // Both stills copy the picture before anything moves.
        IMediaStream* leadIn = MakeStill(video, at > video->GetStart() ? at - 1 : at, row->leadIn);
        IMediaStream* hold = MakeStill(video, at, row->hold);
        // One of the two may have succeeded; deleting the null one does nothing.
        if (!leadIn || !hold) {
            delete leadIn;
            delete hold;
            return -1;
        }
        // The sound and cursor gaps, made before the video grows.
        std::unique_ptr<CSilenceStream> silence;
        LONG soundAt = 0;
        if (audioEdit && audio->GetLength() > 0) {
            soundAt = audio->ConvertSampleFrom(video, at);
            // The length is the difference of two converted positions, so the gap follows the same
            // frame-to-sample mapping as its start.
            const LONG samples = audio->ConvertSampleFrom(video, at + length) - soundAt;
            LONG formatSize = 0, infoSize = 0;
            std::unique_ptr<BYTE[]> format(audio->GetFormat(audio->GetStart(), &formatSize));
            std::unique_ptr<AVISTREAMINFOA> info(audio->GetStreamInfo(&infoSize));
            silence = std::make_unique<CSilenceStream>(video->GetPOM());
            if (!format || !info || samples <= 0
                || !silence->InitSound(samples, reinterpret_cast<const WAVEFORMATEX*>(format.get()), *info,
                                       formatSize)) {
                delete leadIn;
                delete hold;
                return -1;
            }
        }
        // The cursor track is addressed by video frame, so position and length need no conversion
        // here.
        std::unique_ptr<CSilenceStream> emptyCursor;
        if (cursorEdit) {
            LONG formatSize = 0, infoSize = 0;
            std::unique_ptr<BYTE[]> format(cursor->GetFormat(cursor->GetStart(), &formatSize));
            std::unique_ptr<AVISTREAMINFOA> info(cursor->GetStreamInfo(&infoSize));
            DWORD word = 0;
            // A format shorter than four bytes leaves the word 0.
            if (format && formatSize >= 4)
                std::memcpy(&word, format.get(), 4);
            emptyCursor = std::make_unique<CSilenceStream>(video->GetPOM());
            if (!info || !emptyCursor->InitCursor(length, word, *info)) {
                delete leadIn;
                delete hold;
                return -1;
            }
        }
        if (!videoEdit->Insert(leadIn, at, FALSE) || !videoEdit->Insert(hold, at + row->leadIn, FALSE))
            return -1;
        // Ownership is given up only once the insertion succeeds; otherwise the pointer still
        // deletes the silence.
        if (silence && audioEdit->Insert(silence.get(), soundAt, FALSE))
            silence.release();
        if (emptyCursor && cursorEdit->Insert(emptyCursor.get(), at, FALSE))
            emptyCursor.release();
        overlays->InsertFrames(at, length);
        const LONG holdStart = at + row->leadIn;
        // This must follow InsertFrames, which moves the quiz along with the rest. The count stays
        // as it was, so a quiz longer than the hold runs on over the frames after it.
        overlays->SetOverlayFrameRange(quiz.overlay, holdStart, quiz.count);

        for (LONG k = 0; k < row->points; ++k) {
            // At rate 25 the offsets are 0, 5, 10, 15, 20 and 25; the last is not below the hold's
            // 23 frames, so five markers are made. At rate 30 the second offset, 7.5, rounds to 8.
            const LONG frame = holdStart + std::lround(k * row->step * row->rate);
            if (frame >= holdStart + row->hold)
                break;
            char name[32];
            std::snprintf(name, sizeof name, "__internal%d__", number++);
            videoEdit->AddMarker(frame, name);
            // Later pauses start at or after this one's end, so the frame numbers stored here stay
            // valid.
            if (marks && (row->keyClass == 1 || (row->keyClass == 2 && k == 0)))
                marks->keyFrames.insert(frame);
        }
        if (marks && row->keyClass == 0)
            for (LONG f = at; f < at + length; ++f)
                marks->keyFrames.insert(f);
        shift += length;
        ++made;
    }
    return made;
}
