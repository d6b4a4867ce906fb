// The player movie of a Flash export: a small SWF movie of version 8 that
// streams the exported FLV file through a NetConnection and a NetStream
// into a video object, lays the overlays over it as clips with their
// scripts, loads the control bar movie below the picture when asked and
// reports quiz results to a SCORM host.
//
// Main timeline: DefineVideoStream 1 and its placement "video_object" at
// depth 1; the video clips' mask clips; the gray-out clip "grayOutSprite",
// whose enter-frame action is the overlay scheduler (precompiled script
// 297); the other overlays' clips; the empty "ctrlbar" clip with the
// action that loads "ctrlbar.swf" into it; then four frames: the main
// script, Play, the SCORM probe, the start script. Every placement takes
// the next depth.
//
// The file is written whole through a temporary file in the target's folder
// that replaces the target only when every byte is written, so a failed
// export never leaves a broken movie or a stray work file.
#include "recorder/writers/MovieWriters.h"
#include "recorder/writers/QuizSprite.h"
#include "recorder/writers/ScriptAssembler.h"
#include "recorder/writers/SwfMovieParts.h"

#include "recorder/model/EditStream.h"
#include "recorder/overlays/GraphicsOverlay.h"
#include "recorder/overlays/OverlaySpriteExport.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/overlays/VideoClipOverlay.h"
#include "recorder/quiz/QuizOverlay.h"
#include "recorder/swf/FlashBitmapTags.h"
#include "recorder/swf/FlashFonts.h"
#include "recorder/swf/FlashShapes.h"

#include <win32/atomic_file.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using A = ScriptAssembler;

// What the movie's arrays say of one overlay, in seconds.
struct OverlayTimes {
    // The clip's instance name, which the scripts also use as a variable to reach the clip.
    std::string name;
    double beginShow, fullyShown, beginHide, fullyHidden;
};

// A named point of the project, its time in seconds from the project's frame number and rate.
struct Marker {
    std::string name;
    double time;
};

// Builds one movie and is used once: the depth, the check-box id and the question count move on as
// the tags are written, so the Write methods depend on the order in which WriteBody calls them.
// Clip scripts and quiz records are members because placements refer to them by address.
class MovieBuilder {
public:
    MovieBuilder(int sourceWidth, int sourceHeight, int width, int height, int frameCount, double bufferSeconds,
                 IMediaStream* video, COverlayStream* overlays, bool controlBar, bool allowSeeking, bool scorm)
        : m_width(width)
        , m_height(height)
        , m_bufferSeconds(bufferSeconds)
        , m_video(video)
        , m_overlays(overlays)
        , m_controlBar(controlBar)
        , m_allowSeeking(allowSeeking)
        , m_scorm(scorm)
    {
        // Overlays are laid out in project pixels and the movie may be smaller: 1280 to 640 gives
        // 0.5. An unknown source size leaves them unscaled.
        m_scaleX = sourceWidth > 0 ? static_cast<double>(width) / sourceWidth : 1.0;
        m_scaleY = sourceHeight > 0 ? static_cast<double>(height) / sourceHeight : 1.0;
        // Times and Markers divide by this rate; SwfMovieBuilder turns away a null stream and a
        // rate of 0 or less before it constructs the builder.
        m_rate = video->GetRate();
        // Callers that do not know the length pass 0: then the video
        // stream's own length holds, so that an overlay running to the end
        // hides there and not at time 0.
        m_totalFrames = frameCount > 0 ? frameCount : video->GetEnd() - video->GetStart();
        // Without an overlay stream the list stays empty, and the code that uses m_overlays runs
        // only inside loops over this list.
        if (overlays)
            m_inDepthOrder = overlays->GetOverlaysInDepthOrder();
    }

    // The movie body: every tag after the file header.
    bool WriteBody(std::ostream& out);

private:
    void WriteVideo(std::ostream& out);
    void WriteVideoClipMasks(std::ostream& out);
    void WriteGrayOut(std::ostream& out);
    void WriteOverlayClips(std::ostream& out);
    void WriteQuizClip(std::ostream& out, CQuizOverlay& quiz);
    void WriteControlBar(std::ostream& out);
    void MainScript(CActionSequence& seq);
    void ScormProbe(CActionSequence& seq);
    void StartScript(CActionSequence& seq);
    void WriteFrame(std::ostream& out, CActionSequence& seq);

    // A new load action of an overlay's clip that hides it and sets its
    // gray-out flag; kept until the placement is written.
    CActionSequence& StartLoadAction(IOverlay* overlay);
    // Leaves out overlays without a frame range, so there can be fewer entries than clips.
    std::vector<OverlayTimes> Times() const;
    std::vector<Marker> Markers() const;
    std::vector<CQuizOverlay*> Quizzes() const;

    int m_width, m_height;
    double m_bufferSeconds;
    IMediaStream* m_video;
    COverlayStream* m_overlays;
    bool m_controlBar, m_allowSeeking, m_scorm;
    // Factors from project pixels to movie pixels.
    double m_scaleX = 1, m_scaleY = 1;
    LONG m_rate = 0;
    LONG m_totalFrames = 0;
    std::vector<IOverlay*> m_inDepthOrder;
    // The last depth taken on the main time line; writers raise it before use.
    std::uint16_t m_depth = 0;
    // Sequences of clip actions, kept until their placements are written.
    std::vector<std::unique_ptr<CActionSequence>> m_clipScripts;
    // The quizzes' fonts, records and texts, kept until the movie is
    // written.
    CFontManager m_fonts;
    SwfKeepAlive m_keep;
    // 0 until the first quiz has written the clip; character ids start at 1, so 0 is free for
    // this.
    std::uint16_t m_checkBox = 0;
    // Questions in the quizzes already written, which is the number of the next quiz's first
    // question.
    int m_questionsBefore = 0;
};

std::int32_t Twips(double pixels)
{
    // The fraction is dropped, not rounded: 12.34 pixels become 246 twips.
    return static_cast<std::int32_t>(pixels * 20);
}

FlashMatrix Translation(std::int32_t x, std::int32_t y)
{
    FlashMatrix matrix;
    matrix.SetTranslate(x, y);
    return matrix;
}

// A rectangle of one solid fill and a line of width 1, both in `colour`.
std::uint16_t WriteRectangle(std::ostream& out, const FlashRGB& colour, std::int32_t x1, std::int32_t y1,
                             std::int32_t x2, std::int32_t y2, int edgeSplits)
{
    FlashFillStyleSolid fill(colour);
    FlashLineStyle line(1, colour);
    FlashFillStyleArray fills;
    fills.AddFillStyle(&fill);
    FlashLineStyleArray lines;
    lines.AddLineStyle(&line);
    FlashShapeWithStyle shape;
    shape.SetFillStyleArray(fills);
    shape.SetLineStyleArray(lines);
    // Style numbers count from 1, and 0 means none. The outline runs clockwise on a screen whose y
    // grows downwards, so the inside lies to the right of the edges, which is the side fill style
    // 1 paints.
    FlashShapeRecordChange start(x1, y1);
    start.ChangeFillStyle0(0).ChangeFillStyle1(1).ChangeLineStyle(1);
    shape.AddShapeRecordChange(start);
    // Each side is drawn in edgeSplits equal steps: -32000 to 32000 in 2 steps gives edges of
    // 32000. The division drops a remainder, but the way out and the way back use the same step,
    // so the outline still closes.
    const std::int32_t w = (x2 - x1) / edgeSplits, h = (y2 - y1) / edgeSplits;
    for (POINT d : { POINT { 1, 0 }, POINT { 0, 1 }, POINT { -1, 0 }, POINT { 0, -1 } })
        for (int i = 0; i < edgeSplits; ++i)
            shape.AddShapeRecordStraight(FlashShapeRecordStraight(d.x * w, d.y * h));
    // DefineShape3 stores colours with alpha, which the half-clear gray-out rectangle needs.
    FlashTagDefineShape3 tag(shape);
    out << tag;
    return tag.GetID();
}

std::vector<OverlayTimes> MovieBuilder::Times() const
{
    std::vector<OverlayTimes> times;
    for (IOverlay* overlay : m_inDepthOrder) {
        LONG begin = 0, count = 0;
        // An overlay without a range gets no entry in the scripts' arrays.
        if (!m_overlays->GetOverlayFrameRange(overlay, &begin, &count))
            continue;
        // A negative count means "to the end". The sum is taken in long long so that a huge count
        // cannot overflow, and the end is held to the movie's length: begin 250 with 100 frames in
        // a movie of 300 ends at 300.
        LONG end = count < 0 || static_cast<long long>(begin) + count > m_totalFrames ? m_totalFrames : begin + count;
        const LONG fade = m_overlays->GetFadeFrameCount(overlay);
        const double rate = static_cast<double>(m_rate);
        // The fades lie inside the overlay's range. At 10 frames a second, an overlay from frame
        // 20 to 70 with a fade of 5 gets 2.0, 2.5, 6.5 and 7.0 seconds.
        times.push_back({ static_cast<const char*>(overlay->GetName()), begin / rate, (begin + fade) / rate,
                          (end - fade) / rate, end / rate });
    }
    return times;
}

std::vector<Marker> MovieBuilder::Markers() const
{
    std::vector<Marker> markers;
    // Markers belong to an edit stream; another kind of stream gives an empty list.
    auto* edit = dynamic_cast<CEditStream*>(m_video);
    if (!edit)
        return markers;
    for (const auto& [frame, entry] : edit->GetAllMarkers())
        markers.push_back({ static_cast<const char*>(entry.m_strName), frame / static_cast<double>(m_rate) });
    return markers;
}

std::vector<CQuizOverlay*> MovieBuilder::Quizzes() const
{
    // Keeps the depth order in which WriteOverlayClips meets the quizzes. The interaction numbers
    // in StartScript match each quiz's first question number because of that.
    std::vector<CQuizOverlay*> quizzes;
    for (IOverlay* overlay : m_inDepthOrder)
        if (auto* quiz = dynamic_cast<CQuizOverlay*>(overlay))
            quizzes.push_back(quiz);
    return quizzes;
}

CActionSequence& MovieBuilder::StartLoadAction(IOverlay* overlay)
{
    // Held through a unique_ptr, so the returned reference stays good when the vector grows with
    // later overlays.
    CActionSequence& seq = *m_clipScripts.emplace_back(std::make_unique<CActionSequence>());
    A s(seq);
    // The clip starts out both invisible and fully transparent, so nothing flashes up before the
    // scheduler shows it.
    s.SetVar("_visible", [](A& a) { a.Bool(false); });
    s.SetVar("_alpha", [](A& a) { a.Int(0); });
    const bool grayOut = overlay->GetGrayOutBackground() != FALSE;
    s.SetMember(Var { "this" }, "grayoutBackground", [grayOut](A& a) { a.Bool(grayOut); });
    return seq;
}

void MovieBuilder::WriteVideo(std::ostream& out)
{
    FlashTagDefineVideoStream video;
    // The stream has no frames of its own in the movie: the pictures come from the NetStream that
    // the main script attaches to "video_object".
    video.frameCount = 0;
    video.width = static_cast<std::uint16_t>(m_width);
    video.height = static_cast<std::uint16_t>(m_height);
    video.deblocking = 0;
    video.smoothing = false;
    video.codecId = 0;
    out << video;
    // WriteVideo runs first, so this is depth 1 and the overlays come to lie above the picture.
    FlashTagPlaceObject2 place(++m_depth, video.GetID(), FlashMatrix());
    place.SetName("video_object");
    out << place;
}

// Each video clip gets a clip that masks the overlays above it: frame 1 a
// square far larger than any picture (everything shows), frame 2 the clip's
// black bands, which the scheduler shows while the clip plays.
void MovieBuilder::WriteVideoClipMasks(std::ostream& out)
{
    // Overlays still to be counted for the clip depth below; it starts with all of them and falls
    // by one for each mask placed.
    std::size_t notPassed = m_inDepthOrder.size();
    for (IOverlay* overlay : m_inDepthOrder) {
        if (!dynamic_cast<CVideoClipOverlay*>(overlay))
            continue;
        // The shapes are collected apart from the movie, so that a clip whose bands cannot be
        // written leaves no unused square behind.
        std::ostringstream definitions;
        const std::uint16_t square
            = WriteRectangle(definitions, FlashRGB(0, 0, 0, 255), -32000, -32000, 32000, 32000, 2);
        const int bands = overlay->WriteFlashShape(definitions, m_scaleX, m_scaleY, 0);
        if (bands < 0)
            continue;
        out << definitions.str();
        // The sprite is given the addresses of these local tags, so it has to be written before
        // the loop body ends.
        FlashTagSprite sprite;
        FlashTagPlaceObject2 placeSquare(1, square);
        FlashTagDoAction stop1, stop2;
        FlashActionStop stop;
        stop1.AddAction(&stop);
        stop2.AddAction(&stop);
        FlashTagShowFrame frame1, frame2;
        // Frame 2 frees depth 1 before the bands take it, so that square and bands are not in the
        // mask together.
        FlashTagRemoveObject2 removeSquare(1);
        FlashTagPlaceObject2 placeBands(1, static_cast<std::uint16_t>(bands));
        for (FlashSpriteEnabled* tag : std::initializer_list<FlashSpriteEnabled*> {
                 &placeSquare, &stop1, &frame1, &removeSquare, &placeBands, &stop2, &frame2 })
            sprite.AddFlashTag(tag);
        out << sprite;

        const RECT rect = overlay->GetRect();
        FlashTagPlaceObject2ex place(++m_depth, sprite.GetID(),
                                     Translation(Twips(rect.left * m_scaleX), Twips(rect.top * m_scaleY)));
        // A mask covers the depths above it up to its clip depth. With three overlays, two of them
        // video clips, the masks stand at 2 and 3 and reach 2 + 3 and 3 + 2, both 5. The gray-out
        // clip takes 4 and the third overlay 5, while a control bar at 6 stays unmasked.
        place.SetClipDepth(static_cast<std::uint16_t>(m_depth + notPassed));
        --notPassed;
        const CString name = overlay->GetName();
        place.SetName(name);
        CActionSequence& seq = StartLoadAction(overlay);
        A s(seq);
        s.SetMember(Var { "this" }, "isMask", [](A& a) { a.Bool(true); });
        place.AddClipAction(1, &seq);
        out << place;
    }
}

void MovieBuilder::WriteGrayOut(std::ostream& out)
{
    // The colour is black with an alpha of 70 out of 255, so even at full clip opacity the picture
    // stays visible through it.
    const std::uint16_t shape = WriteRectangle(out, FlashRGB(0, 0, 0, 70), 0, 0, Twips(m_width), Twips(m_height), 1);
    FlashTagSprite sprite;
    FlashTagPlaceObject2 placeShape(1, shape);
    sprite.AddFlashTag(&placeShape);
    out << sprite;
    // Placed after the masks and before the overlay clips, so it darkens the video but not the
    // overlays.
    FlashTagPlaceObject2ex place(++m_depth, sprite.GetID(), FlashMatrix());
    place.SetName("grayOutSprite");
    auto& seq = *m_clipScripts.emplace_back(std::make_unique<CActionSequence>());
    // The scheduler hangs on this clip's enter-frame event, so the clip is written even when no
    // overlay asks for a gray background.
    seq.AddAction(new FlashActionPrecompiledData(297), true);
    place.AddClipAction(2, &seq);
    out << place;
}

void MovieBuilder::WriteOverlayClips(std::ostream& out)
{
    for (IOverlay* overlay : m_inDepthOrder) {
        // Video clips have their clip from WriteVideoClipMasks and get no second one here.
        if (dynamic_cast<CVideoClipOverlay*>(overlay))
            continue;
        if (auto* quiz = dynamic_cast<CQuizOverlay*>(overlay)) {
            WriteQuizClip(out, *quiz);
            continue;
        }
        FlashTagPlaceObject2ex place;
        LONG frames = 0;
        WriteOverlaySprite(*overlay, out, m_scaleX, m_scaleY, overlay->GetRect(), ++m_depth, place, frames);

        CActionSequence& seq = StartLoadAction(overlay);
        A s(seq);
        // A clip of one frame has nothing to animate, so the member stays undefined there.
        if (frames >= 2)
            s.SetMember(Var { "this" }, "aniFrameCount", [frames](A& a) { a.Int(frames); });
        if (auto* callout = dynamic_cast<CGraphicsOverlay*>(overlay); callout && callout->GetLoopAnimation())
            s.SetMember(Var { "this" }, "bLoopAnimation", [](A& a) { a.Bool(true); });
        // The function takes one argument because onCuePoint in the main script calls the function
        // a cue point names with the cue's time.
        s.SetMember(Var { "this" }, "onShow", [overlay](A& a) {
            a.Function("", "time", [overlay](A& f) { overlay->EmitOnShowActions(f.Sequence()); });
        });
        AppendAccessibilityScript(seq, "this", false, overlay->GetText());
        // Flash treats a clip with an onPress handler as a button that catches the mouse, so the
        // handler is set only where there are click actions.
        if (overlay->HasOnClickActions()) {
            s.SetMember(Var { "this" }, "onPress", [overlay](A& a) {
                a.Function("", nullptr, [overlay](A& f) { overlay->EmitOnClickActions(f.Sequence()); });
            });
        }
        place.AddClipAction(1, &seq);
        out << place;
    }
}

// A quiz's clip. The check-box clip its answers use is defined once, with
// the first quiz; the quiz's first question number counts the questions of
// the quizzes before it, as the start script numbers the interactions.
void MovieBuilder::WriteQuizClip(std::ostream& out, CQuizOverlay& quiz)
{
    // The check-box clip must be in the stream before the quiz clip that places it, so the first
    // quiz writes it ahead of its own tags.
    if (!m_checkBox)
        m_checkBox = static_cast<std::uint16_t>(quiz.WriteCheckBoxClip(out, m_scaleX, m_scaleY));
    // Made in m_keep along with the quiz's other records. It is completed by WriteQuizSprite and
    // written below, after the characters it needs.
    auto& place = m_keep.Make<FlashTagPlaceObject2ex>();
    // Hidden until the scheduler shows it.
    place.AddClipAction(1, &StartLoadAction(&quiz));
    const RECT rect = quiz.GetRect();
    WriteQuizSprite(quiz, static_cast<int>(quiz.GetQuizIndex()), m_questionsBefore, out, m_checkBox, m_scaleX, m_scaleY,
                    rect.left, rect.top, rect.right, rect.bottom, ++m_depth, place, m_fonts, m_keep);
    // Raised after the quiz is written: quizzes of 3 and 4 questions start at 0 and 3.
    m_questionsBefore += static_cast<int>(quiz.GetQuestions().size());
    out << place;
}

void MovieBuilder::WriteControlBar(std::ostream& out)
{
    FlashTagSprite sprite;
    out << sprite;
    // The clip starts at the picture's lower edge; SwfMovieBuilder makes the stage 800 twips, or
    // 40 pixels, taller to show it.
    FlashTagPlaceObject2 place(++m_depth, sprite.GetID(), Translation(0, Twips(m_height)));
    place.SetName("ctrlbar");
    out << place;
    // loadMovie("ctrlbar.swf", this.ctrlbar)
    CActionSequence seq;
    A(seq).Str("ctrlbar.swf").Get("this").Member("ctrlbar").Do<FlashActionGetURL2>(0x40);
    // No ShowFrame follows, so this action belongs to the first frame and runs there ahead of the
    // main script.
    FlashTagDoAction action;
    seq.AppendToDoAction(action);
    out << action;
}

// Sets the array variable `name` with DefineLocal.
template <typename T, typename F>
void DefineArray(A& s, const char* name, const std::vector<T>& items, F push)
{
    // InitArray pops the count and then element 0 first, so the items are pushed from last to
    // first: {a, b} gives name, b, a, 2. The name lies beneath them for DefineLocal. An empty list
    // makes an empty array.
    s.Str(name);
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        push(s, *it);
    s.Int(static_cast<std::int32_t>(items.size())).Do<FlashActionInitArray>().Do<FlashActionDefineLocal>();
}

void MovieBuilder::MainScript(CActionSequence& seq)
{
    A s(seq);
    const std::vector<OverlayTimes> times = Times();
    const std::vector<Marker> markers = Markers();
    // The five overlay arrays are filled from one vector, so an index means the same overlay in
    // each; the two marker arrays go together in the same way.
    DefineArray(s, "overlayNames", times, [](A& a, const OverlayTimes& t) { a.Str(t.name.c_str()); });
    DefineArray(s, "overlayBeginShowTimes", times, [](A& a, const OverlayTimes& t) { a.Num(t.beginShow); });
    DefineArray(s, "overlayFullyShowTimes", times, [](A& a, const OverlayTimes& t) { a.Num(t.fullyShown); });
    DefineArray(s, "overlayBeginHideTimes", times, [](A& a, const OverlayTimes& t) { a.Num(t.beginHide); });
    DefineArray(s, "overlayFullyHideTimes", times, [](A& a, const OverlayTimes& t) { a.Num(t.fullyHidden); });
    DefineArray(s, "markerNames", markers, [](A& a, const Marker& m) { a.Str(m.name.c_str()); });
    DefineArray(s, "markerTimes", markers, [](A& a, const Marker& m) { a.Num(m.time); });

    // After a seek every overlay may run its show actions again.
    s.SetMember(Var { "this" }, "playbackPosChanged", [&times](A& a) {
        a.Function("", nullptr, [&times](A& f) {
            for (const OverlayTimes& t : times)
                f.SetMember(Var { t.name.c_str() }, "bShowActionsCompleted", [](A& v) { v.Bool(false); });
            f.Do<FlashActionReturn>();
        });
    });
    s.SetMember(Var { "this" }, "getMarkerTime", [&markers](A& a) {
        // Searches the names from the start, so the first of two markers with one name wins; a
        // name that is not found returns null.
        a.Function("", "name", [&markers](A& f) {
            CActionSequence& body = f.Sequence();
            f.Local("i", [](A& v) { v.Int(0); });
            body.AddLabel("LABEL_LOOP_BEGIN");
            // The marker count is built into the script as a constant. Less2 followed by Not
            // leaves the loop once i has reached it.
            f.Get("i").Int(static_cast<std::int32_t>(markers.size())).Do<FlashActionLess2>().Do<FlashActionNot>();
            body.AddIf("LABEL_END_OF_GET_MARKER_TIME");
            f.Get("markerNames").Get("i").Do<FlashActionGetMember>().Get("name").Do<FlashActionEquals2>();
            f.Do<FlashActionNot>();
            body.AddIf("LABEL_INCREMENT_I");
            f.Get("markerTimes").Get("i").Do<FlashActionGetMember>().Do<FlashActionReturn>();
            body.AddLabel("LABEL_INCREMENT_I");
            f.SetVar("i", [](A& v) { v.Get("i").Do<FlashActionIncrement>(); });
            body.AddJump("LABEL_LOOP_BEGIN");
            body.AddLabel("LABEL_END_OF_GET_MARKER_TIME");
            f.Null().Do<FlashActionReturn>();
        });
    });
    s.SetMember(Var { "this" }, "printScreen",
                [](A& a) { a.Function("", nullptr, [](A& f) { f.Do<FlashActionPrecompiledData>(435); }); });
    // The go-to-marker, pause and seek actions of the overlays seek through
    // the movie's seekToTime(seconds).
    s.SetMember(Var { "this" }, "seekToTime", [](A& a) {
        // The result of seek is popped, as CallMethod leaves a value on the stack even when nobody
        // uses it.
        a.Function("", "t", [](A& f) { f.Get("t").Call(Var { "ns" }, "seek", 1).Do<FlashActionPop>(); });
    });
    s.Do<FlashActionPrecompiledData>(463);

    const std::vector<CQuizOverlay*> quizzes = Quizzes();
    // Summed over the quizzes, because the cumulative score is measured against the points of the
    // whole movie.
    LONG points = 0;
    for (CQuizOverlay* quiz : quizzes)
        points += quiz->GetTotalPoints();
    s.SetVar("flvWidth", [this](A& a) { a.Int(m_width); });
    s.SetVar("flvHeight", [this](A& a) { a.Int(m_height); });
    s.SetVar("allowSeeking", [this](A& a) { a.Bool(m_allowSeeking); });
    s.SetVar("bReportScoreToSCORM", [this](A& a) { a.Bool(m_scorm); });
    s.SetVar("iNumberOfQuizzes", [&quizzes](A& a) { a.Int(static_cast<std::int32_t>(quizzes.size())); });
    s.SetVar("iMaxPossiblePointsOfAllQuizes", [points](A& a) { a.Int(points); });
    s.SetVar("iCommulativePctScore", [](A& a) { a.Int(0); });
    // Hides the gray-out clip at the start; its placement is already in this frame, so the name
    // resolves.
    s.SetMember(Var { "grayOutSprite" }, "_alpha", [](A& a) { a.Int(0); });

    s.Local("nc", [](A& a) { a.Int(0).Str("NetConnection").Do<FlashActionNewObject>(); });
    // connect(null) opens a connection for plain files rather than a media server. It has to come
    // before the NetStream is made on it.
    s.Null().Call(Var { "nc" }, "connect", 1).Do<FlashActionPop>();
    s.Local("ns", [](A& a) { a.Get("nc").Int(1).Str("NetStream").Do<FlashActionNewObject>(); });
    // The movie learns the length from the FLV file's own metadata once the stream delivers it.
    s.SetMember(Var { "ns" }, "onMetaData", [](A& a) {
        a.Function("", "obj", [](A& f) { f.SetVar("totalTime", [](A& v) { v.Get("obj").Member("duration"); }); });
    });
    s.SetMember(Var { "ns" }, "onCuePoint", [](A& a) {
        a.Function("", "obj", [](A& f) {
            f.Str("Cuepoint time: ").Get("obj").Member("time").Do<FlashActionAdd2>().Do<FlashActionTrace>();
            f.Str("object instance name: ").Get("obj").Member("name").Do<FlashActionAdd2>().Do<FlashActionTrace>();
            f.Str("Overlay function: ").Get("obj").Member("overlayFunction").Do<FlashActionAdd2>();
            f.Do<FlashActionTrace>();
            // Calls the overlay's function with the cue's time: the argument goes first, then the
            // count 1, then the clip found by the cue's name, then the method's name.
            f.Get("obj").Member("time").Int(1);
            f.Get("obj").Member("name").Do<FlashActionGetVariable>();
            f.Get("obj").Member("overlayFunction").Do<FlashActionCallMethod>().Do<FlashActionPop>();
        });
    });
    s.Get("ns").Call(Var { "video_object" }, "attachVideo", 1).Do<FlashActionPop>();
    // Set before play, which the start script calls three frames later.
    s.Num(m_bufferSeconds).Call(Var { "ns" }, "setBufferTime", 1).Do<FlashActionPop>();
    s.Local("isPlaying", [](A& a) { a.Bool(false); });
}

void MovieBuilder::ScormProbe(CActionSequence& seq)
{
    // Leaves the sequence empty, but the frame itself is still written, so the movie keeps the
    // four frames its header announces.
    if (!m_scorm)
        return;
    A s(seq);
    // On the first visit the variable is undefined, so the host is asked. Setting it to true then
    // keeps later visits from asking again while the answer is pending.
    s.Get("bIsAPIFound");
    seq.AddIf("LABEL_TEST_RETURN_VALUE");
    s.Do<FlashActionGetURL>("FSCommand:IsAPIFound", "");
    s.SetVar("bIsAPIFound", [](A& a) { a.Bool(true); });
    seq.AddLabel("LABEL_TEST_RETURN_VALUE");
    s.Get("jsRetValUpdated").Str("1").Do<FlashActionEquals2>();
    seq.AddIf("LABEL_RETVAL_UPDATED");
    // No answer yet: back to the second frame, whose Play action sends the movie here again, so
    // the two frames form the waiting loop.
    s.Do<FlashActionPreviousFrame>();
    seq.AddJump("LABEL_END_OF_FRAME");
    seq.AddLabel("LABEL_RETVAL_UPDATED");
    s.Get("jsRetVal").Str("1").Do<FlashActionEquals2>();
    seq.AddIf("LABEL_SCORM_API_FOUND");
    // The answer was something other than "1". Clearing both variables makes the next visit ask
    // afresh, so the movie goes on to the start script only after a positive answer.
    s.SetVar("bIsAPIFound", [](A& a) { a.Bool(false); });
    s.SetVar("jsRetValUpdated", [](A& a) { a.Bool(false); });
    s.Do<FlashActionPreviousFrame>();
    seq.AddLabel("LABEL_SCORM_API_FOUND");
    seq.AddLabel("LABEL_END_OF_FRAME");
}

void MovieBuilder::StartScript(CActionSequence& seq)
{
    A s(seq);
    if (m_scorm) {
        s.SetVar("jsRetValUpdated", [](A& a) { a.Bool(false); });
        s.SetVar("jsRetVal", [](A& a) { a.Null(); });
        // Runs on across the quizzes while the question number in the id starts again. After a
        // first quiz of 3 questions, the second quiz opens with interaction 3 and the id
        // Quiz_2_Question_1.
        int interaction = 0;
        for (CQuizOverlay* quiz : Quizzes()) {
            const auto& questions = quiz->GetQuestions();
            for (std::size_t q = 0; q < questions.size(); ++q, ++interaction) {
                char id[64], text[256];
                std::snprintf(id, sizeof id, "Quiz_%u_Question_%u", quiz->GetQuizIndex() + 1,
                              static_cast<unsigned>(q + 1));
                // Formats the two quoted arguments of LMSSetValue as one string, which goes to the
                // host page as an FSCommand.
                auto call = [&](const char* format, auto... values) {
                    std::snprintf(text, sizeof text, format, values...);
                    s.Str("FSCommand:LMSSetValue").Str(text).Do<FlashActionGetURL2>(0);
                };
                call("'cmi.interactions.%d.id', '%s'", interaction, id);
                call("'cmi.interactions.%d.weighting', '%d'", interaction, static_cast<int>(questions[q].points));
                call("'cmi.interactions.%d.type', 'choice'", interaction);
                // Each question is registered as unanswered and wrong to begin with.
                call("'cmi.interactions.%d.student_response', '-1'", interaction);
                call("'cmi.interactions.%d.result', 'wrong'", interaction);
            }
        }
        // Commits once, after the values of all the questions have been sent.
        s.Str("FSCommand:LMSCommit").Str("''").Do<FlashActionGetURL2>(0);
    }
    // The file name the function returns stays on the stack and becomes the single argument of
    // ns.play.
    s.CallFunction("GetFlvFileName", 0).Int(1).Get("ns").Str("play").Do<FlashActionCallMethod>();
    s.Do<FlashActionPop>();
    // The stream plays now; the overlay scheduler runs the overlays'
    // animations and the control bar shows its pause button while it does.
    s.SetVar("isPlaying", [](A& a) { a.Bool(true); });
    // Holds the movie on this last frame; otherwise it would return to the first frame and run the
    // main script again.
    s.Do<FlashActionStop>();
}

void MovieBuilder::WriteFrame(std::ostream& out, CActionSequence& seq)
{
    // Tags written since the previous ShowFrame belong to this frame too, so the first call closes
    // the frame that holds the definitions and placements.
    FlashTagDoAction action;
    seq.AppendToDoAction(action);
    out << action;
    FlashTagShowFrame show;
    out << show;
}

bool MovieBuilder::WriteBody(std::ostream& out)
{
    // The order fixes the depths, from the video at the bottom to the control bar on top, and puts
    // the clips ahead of the main script that names them.
    WriteVideo(out);
    WriteVideoClipMasks(out);
    WriteGrayOut(out);
    WriteOverlayClips(out);
    if (m_controlBar)
        WriteControlBar(out);
    CActionSequence main, play, probe, start;
    MainScript(main);
    WriteFrame(out, main);
    // Also restarts the movie when the probe steps back, since going to the previous frame stops
    // the playhead.
    play.AddAction(new FlashActionPlay, true);
    WriteFrame(out, play);
    ScormProbe(probe);
    WriteFrame(out, probe);
    StartScript(start);
    WriteFrame(out, start);
    FlashTagEnd end;
    out << end;
    // Character ids have 16 bits, so running out of them fails the export just as a failed stream
    // does.
    return static_cast<bool>(out) && !FlashIDEnabled::IDCounterExhausted();
}

} // namespace

int SwfMovieBuilder(LPCSTR swfPath, LPCSTR /*flvPath*/, int sourceWidth, int sourceHeight, int width, int height,
                    int frameCount, double bufferSeconds, IMediaStream* video, COverlayStream* overlays,
                    bool controlBar, bool allowSeeking, bool reportScoreToScorm)
{
    // Width and height are stored in 16 bits in the video tag, hence the limit of 0xFFFF.
    if (!swfPath || !*swfPath || !video || video->GetRate() <= 0 || width <= 0 || height <= 0 || width > 0xFFFF
        || height > 0xFFFF)
        return 0;
    // Character ids start at 1 in every movie; the counter is global, so
    // one movie is built at a time.
    FlashIDEnabled::SetIDCounter(1);
    MovieBuilder builder(sourceWidth, sourceHeight, width, height, frameCount, bufferSeconds, video, overlays,
                         controlBar, allowSeeking, reportScoreToScorm);
    // The header needs the body's byte count, so the body is built in memory first.
    std::ostringstream body;
    if (!builder.WriteBody(body))
        return 0;
    const std::string bytes = body.str();
    std::ostringstream file;
    // The stage is given in twips: 640 by 480 with a control bar gives 12800 by 10400. The last
    // two values are 30 frames a second and the four frames WriteBody writes.
    file << FlashHeader(8, static_cast<std::uint32_t>(bytes.size()), Twips(width),
                        Twips(height) + (controlBar ? 800 : 0), 30.0, 4);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        return 0;
    const std::string movie = file.str();
    // Reached with the complete movie in memory; the earlier failures return 0 without touching
    // the target.
    return WriteFileAtomically(swfPath, movie.data(), movie.size()) ? 1 : 0;
}
