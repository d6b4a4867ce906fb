// The quiz pauses of an FLV that a Flash export's player movie plays: each
// quiz overlay gets a stretch of held picture and silence of its own, where
// the movie stops while the quiz is shown, marked by navigation cue points
// "__internal%d__".
//
// The table by frame rate (other rates leave the project unchanged):
//
//     rate    A   B   step  C  class
//     1       1   1   1.0   1  0
//     2       2   2   0.5   2  1
//     4, 5    1   4   0.25  2  1
//     8, 10   2   4   0.2   4  2
//     20      4   20  0.2   4  2
//     25      6   23  0.2   6  2
//     30      6   32  0.25  8  2
//
// A  frames of the lead-in: the picture of the frame before the quiz held,
//    so that a player that stops a little late still shows the picture the
//    quiz was laid over, and the quiz's first frame starts on a fresh key.
// B  frames of the hold: the picture of the quiz's first frame held; the
//    quiz overlay is moved to the hold's first frame, and the movie stops
//    there while the quiz is shown.
// step, C  the stop points: C markers "__internal%d__" in the hold, the
//    k-th at the hold's start + k × step seconds (those that fall past the
//    hold's end are left out). Several points a quiz give a player that
//    seeks to the nearest point, or misses one, another chance to stop on
//    the held picture. The numbers run over the whole project from 0 in time
//    order.
// class  which inserted frames are key frames, so that a stop point can be
//    sought to exactly: 0 every frame of the lead-in and the hold, 1 the
//    frame of each stop point, 2 the first stop point's frame only.
//
// Each pause inserts into the video the two stills (A frames, then B
// frames), into the sound a silence as long as both, into the cursor track
// an empty stretch as long, and moves every overlay at or after the quiz
// later by as much, so that picture, sound, cursor and overlays stay
// together. The streams and the stills go into the project's object manager.
#pragma once

#include <win32/types.h>

#include <set>

class IMediaStream;
class COverlayStream;

struct QuizPauseMarks {
    // Frames of the prepared video that must be key frames.
    std::set<LONG> keyFrames;
};

// 0 when the video's rate is not in the table, or there is nothing to do;
// else the number of pauses made, or -1 when a stream could not take one
// (the pauses made before it stay). `parameter` is reserved (0).
int PrepareFlvQuizPauses(IMediaStream* video, IMediaStream* audio, IMediaStream* cursor, COverlayStream* overlays,
                         int parameter, QuizPauseMarks* marks = nullptr);
