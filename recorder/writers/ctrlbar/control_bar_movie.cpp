// Writes the control bar movie that the player movie loads into its
// "ctrlbar" clip below the picture (run at build time: control_bar_movie
// OUTPUT.swf). The bar is 40 pixels high and as wide as the player's
// picture (_parent.flvWidth): a play/pause button that drives the player's
// stream, a position bar with a thumb that seeks while the player allows
// seeking, and the time "m:ss / m:ss" in a device font. DisableControls(flag)
// greys every control and makes them ignore the mouse; the player's overlay
// scheduler calls it while a quiz or an overlay that asks for it is shown.
//
// The bar's script keeps its state on the bar's timeline ("player" is the
// player movie, "disabled", "dragging", the layout values), where the
// functions it defines find it through their scope.
#include "recorder/swf/FlashActionLists.h"
#include "recorder/swf/FlashBitmapTags.h"
#include "recorder/swf/FlashDisplayTags.h"
#include "recorder/swf/FlashFonts.h"
#include "recorder/swf/FlashShapes.h"
#include "recorder/writers/ScriptAssembler.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using A = ScriptAssembler;

constexpr int kHeight = 40;
constexpr int kTrackLeft = 44;
constexpr int kTimeWidth = 112;
constexpr int kThumbWidth = 10;
constexpr int kThumbTop = 10;

// Tags the movie writes in order; each is kept until the end.
struct Movie {
    std::ostringstream body;
    std::vector<std::unique_ptr<FlashTag>> kept;

    template <typename T>
    T& Keep(std::unique_ptr<T> tag)
    {
        T& ref = *tag;
        kept.push_back(std::move(tag));
        return ref;
    }
};

// A filled polygon (pixels, closed back to its first point) as a
// DefineShape3; returns its id.
std::uint16_t Polygon(Movie& movie, const FlashRGB& colour, std::initializer_list<POINT> points)
{
    FlashFillStyleSolid fill(colour);
    FlashFillStyleArray fills;
    fills.AddFillStyle(&fill);
    FlashLineStyleArray lines;
    FlashShapeWithStyle shape;
    shape.SetFillStyleArray(fills);
    shape.SetLineStyleArray(lines);
    const POINT* first = points.begin();
    FlashShapeRecordChange start(first->x * 20, first->y * 20);
    start.ChangeFillStyle0(0).ChangeFillStyle1(1).ChangeLineStyle(0);
    shape.AddShapeRecordChange(start);
    POINT at = *first;
    for (const POINT* p = first + 1; p != points.end(); ++p) {
        shape.AddShapeRecordStraight(FlashShapeRecordStraight((p->x - at.x) * 20, (p->y - at.y) * 20));
        at = *p;
    }
    shape.AddShapeRecordStraight(FlashShapeRecordStraight((first->x - at.x) * 20, (first->y - at.y) * 20));
    FlashTagDefineShape3 tag(shape);
    movie.body << tag;
    return tag.GetID();
}

std::uint16_t Rect(Movie& movie, const FlashRGB& colour, int left, int top, int right, int bottom)
{
    return Polygon(movie, colour, { { left, top }, { right, top }, { right, bottom }, { left, bottom } });
}

// A clip showing the shapes at depths 1, 2, ... in its one frame.
std::uint16_t Clip(Movie& movie, std::initializer_list<std::uint16_t> shapes)
{
    FlashTagSprite sprite;
    std::uint16_t depth = 0;
    for (std::uint16_t id : shapes)
        sprite.AddFlashTag(&movie.Keep(std::make_unique<FlashTagPlaceObject2>(++depth, id)));
    sprite.AddFlashTag(&movie.Keep(std::make_unique<FlashTagShowFrame>()));
    movie.body << sprite;
    return sprite.GetID();
}

void Place(Movie& movie, std::uint16_t depth, std::uint16_t id, int x, int y, const char* name)
{
    FlashMatrix matrix;
    matrix.SetTranslate(x * 20, y * 20);
    FlashTagPlaceObject2 place(depth, id, matrix);
    place.SetName(name);
    movie.body << place;
}

// A device font without glyphs: the player draws the text with a font of
// its own system. Language code 1 (Latin).
class DeviceFontTag : public FlashTagDefineFont2ex {
public:
    explicit DeviceFontTag(const char* name)
        : FlashTagDefineFont2ex(0, name)
    {
    }
    std::ostream& Write(std::ostream& out) override { return WriteFont2(out, false, 1); }
};

// The bar's controls, each greyed while disabled.
const char* const kControls[] = { "playBtn", "track", "thumb", "timeText" };

// The body of formatTime(s): "m:ss" of s seconds (0:00 for no number).
void FormatTimeBody(A& f)
{
    f.Int(0).Get("s").Do<FlashActionLess2>().If("SECONDS_SET");
    f.SetVar("s", [](A& a) { a.Int(0); });
    f.Label("SECONDS_SET");
    f.Local("m", [](A& a) { a.Get("s").Int(60).Do<FlashActionDivide>().Do<FlashActionToInteger>(); });
    f.Local("r", [](A& a) { a.Get("s").Int(60).Do<FlashActionModulo>().Do<FlashActionToInteger>(); });
    f.Get("m").Do<FlashActionToString>().Str(":").Do<FlashActionAdd2>();
    f.Get("r").Int(10).Do<FlashActionLess2>().Unless("TWO_DIGITS");
    f.Str("0").Do<FlashActionAdd2>();
    f.Label("TWO_DIGITS");
    f.Get("r").Do<FlashActionToString>().Do<FlashActionAdd2>().Do<FlashActionReturn>();
}

void Script(CActionSequence& seq)
{
    A s(seq);
    s.Do<FlashActionStop>();
    s.Local("player", [](A& a) { a.Get("_parent"); });
    s.Local("bar", [](A& a) { a.Get("this"); });
    s.Local("disabled", [](A& a) { a.Bool(false); });
    s.Local("dragging", [](A& a) { a.Bool(false); });
    // Layout by the player's width.
    s.Local("W", [](A& a) { a.Get("player").Member("flvWidth"); });
    s.Int(kTrackLeft + kTimeWidth + 40).Get("W").Do<FlashActionLess2>().If("WIDTH_SET");
    s.SetVar("W", [](A& a) { a.Int(kTrackLeft + kTimeWidth + 40); });
    s.Label("WIDTH_SET");
    s.Local("trackLeft", [](A& a) { a.Int(kTrackLeft); });
    s.Local("trackWidth", [](A& a) { a.Get("W").Int(kTrackLeft + kTimeWidth + 8).Do<FlashActionSubtract>(); });
    s.Local("thumbRange", [](A& a) { a.Get("trackWidth").Int(kThumbWidth).Do<FlashActionSubtract>(); });
    s.SetMember(Var { "bg" }, "_width", [](A& a) { a.Get("W"); });
    s.SetMember(Var { "track" }, "_x", [](A& a) { a.Get("trackLeft"); });
    s.SetMember(Var { "track" }, "_width", [](A& a) { a.Get("trackWidth"); });
    s.SetMember(Var { "thumb" }, "_x", [](A& a) { a.Get("trackLeft"); });
    s.SetMember(Var { "timeText" }, "_x", [](A& a) { a.Get("W").Int(kTimeWidth).Do<FlashActionSubtract>(); });

    s.Str("formatTime").Function("", "s", FormatTimeBody).Do<FlashActionDefineLocal>();

    // Play and pause.
    s.SetMember(Var { "playBtn" }, "onRelease", [](A& a) {
        a.Function("", nullptr, [](A& f) {
            f.Get("disabled").If("END");
            f.Get("player").Member("isPlaying").Unless("START");
            f.Bool(true).Call([](A& o) { o.Get("player").Member("ns"); }, "pause", 1).Do<FlashActionPop>();
            f.SetMember(Var { "player" }, "isPlaying", [](A& v) { v.Bool(false); });
            f.Jump("END");
            f.Label("START");
            f.Bool(false).Call([](A& o) { o.Get("player").Member("ns"); }, "pause", 1).Do<FlashActionPop>();
            f.SetMember(Var { "player" }, "isPlaying", [](A& v) { v.Bool(true); });
            f.Label("END");
        });
    });

    // Seeking by the thumb.
    s.SetMember(Var { "thumb" }, "onPress", [](A& a) {
        a.Function("", nullptr, [](A& f) {
            f.Get("disabled").If("END");
            f.Get("player").Member("allowSeeking").Unless("END");
            f.SetVar("dragging", [](A& v) { v.Bool(true); });
            // thumb.startDrag(false, left, 0, right, 0): along the track.
            f.Int(0).Get("trackLeft").Get("thumbRange").Do<FlashActionAdd2>();
            f.Int(0).Get("trackLeft").Bool(false);
            f.Call(Var { "thumb" }, "startDrag", 5).Do<FlashActionPop>();
            f.Label("END");
        });
    });
    s.Str("thumbReleased")
        .Function(
            "", nullptr,
            [](A& f) {
                f.Get("dragging").Unless("END");
                f.Call(Var { "thumb" }, "stopDrag", 0).Do<FlashActionPop>();
                f.SetVar("dragging", [](A& v) { v.Bool(false); });
                f.Get("thumb").Member("_x").Get("trackLeft").Do<FlashActionSubtract>();
                f.Get("thumbRange").Do<FlashActionDivide>().Get("player").Member("totalTime").Do<FlashActionMultiply>();
                f.Call([](A& o) { o.Get("player").Member("ns"); }, "seek", 1).Do<FlashActionPop>();
                f.Int(0).Get("player").Str("playbackPosChanged").Do<FlashActionCallMethod>().Do<FlashActionPop>();
                f.Label("END");
            })
        .Do<FlashActionDefineLocal>();
    s.SetMember(Var { "thumb" }, "onRelease", [](A& a) { a.Get("thumbReleased"); });
    s.SetMember(Var { "thumb" }, "onReleaseOutside", [](A& a) { a.Get("thumbReleased"); });

    // DisableControls(flag).
    s.SetMember(Var { "bar" }, "DisableControls", [](A& a) {
        a.Function("", "flag", [](A& f) {
            f.SetVar("disabled", [](A& v) { v.Get("flag"); });
            f.Local("alpha", [](A& v) { v.Int(100); });
            f.Get("flag").Unless("ALPHA_SET");
            f.SetVar("alpha", [](A& v) { v.Int(35); });
            f.Label("ALPHA_SET");
            for (const char* control : kControls)
                f.SetMember(Var { control }, "_alpha", [](A& v) { v.Get("alpha"); });
            f.Get("dragging").Unless("END");
            f.Call(Var { "thumb" }, "stopDrag", 0).Do<FlashActionPop>();
            f.SetVar("dragging", [](A& v) { v.Bool(false); });
            f.Label("END");
        });
    });

    // Every frame: the thumb and the time follow the stream, the button
    // shows pause while the player plays.
    s.SetMember(Var { "bar" }, "onEnterFrame", [](A& a) {
        a.Function("", nullptr, [](A& f) {
            f.Local("t", [](A& v) { v.Get("player").Member("ns").Member("time"); });
            f.Local("T", [](A& v) { v.Get("player").Member("totalTime"); });
            f.Get("dragging").If("THUMB_SET");
            f.Int(0).Get("T").Do<FlashActionLess2>().Unless("THUMB_SET");
            f.SetMember(Var { "thumb" }, "_x", [](A& v) {
                v.Get("t").Get("T").Do<FlashActionDivide>().Get("thumbRange").Do<FlashActionMultiply>();
                v.Get("trackLeft").Do<FlashActionAdd2>();
            });
            f.Label("THUMB_SET");
            f.SetMember(Var { "timeText" }, "text", [](A& v) {
                v.Get("t").CallFunction("formatTime", 1).Str(" / ").Do<FlashActionAdd2>();
                v.Get("T").CallFunction("formatTime", 1).Do<FlashActionAdd2>();
            });
            f.Int(2).Get("player").Member("isPlaying").Unless("BUTTON");
            f.Do<FlashActionPop>().Int(1);
            f.Label("BUTTON");
            f.Call(Var { "playBtn" }, "gotoAndStop", 1).Do<FlashActionPop>();
        });
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.swf\n", argc > 0 ? argv[0] : "control_bar_movie");
        return 2;
    }
    FlashIDEnabled::SetIDCounter(1);
    Movie movie;
    const FlashRGB back(40, 40, 40, 255), button(70, 70, 70, 255), light(230, 230, 230, 255), track(110, 110, 110, 255);

    const std::uint16_t background = Clip(movie, { Rect(movie, back, 0, 0, 100, kHeight) });

    // The button: frame 1 pause (while playing), frame 2 play.
    const std::uint16_t buttonFace = Rect(movie, button, 4, 4, 36, 36);
    const std::uint16_t pauseLeft = Rect(movie, light, 13, 12, 18, 28);
    const std::uint16_t pauseRight = Rect(movie, light, 22, 12, 27, 28);
    const std::uint16_t playMark = Polygon(movie, light, { { 14, 11 }, { 29, 20 }, { 14, 29 } });
    FlashTagSprite playButton;
    FlashActionStop stop;
    auto& stopFrame = movie.Keep(std::make_unique<FlashTagDoAction>());
    stopFrame.AddAction(&stop);
    for (FlashSpriteEnabled* tag : std::initializer_list<FlashSpriteEnabled*> {
             &movie.Keep(std::make_unique<FlashTagPlaceObject2>(1, buttonFace)),
             &movie.Keep(std::make_unique<FlashTagPlaceObject2>(2, pauseLeft)),
             &movie.Keep(std::make_unique<FlashTagPlaceObject2>(3, pauseRight)), &stopFrame,
             &movie.Keep(std::make_unique<FlashTagShowFrame>()),
             &movie.Keep(std::make_unique<FlashTagRemoveObject2>(2)),
             &movie.Keep(std::make_unique<FlashTagRemoveObject2>(3)),
             &movie.Keep(std::make_unique<FlashTagPlaceObject2>(2, playMark)),
             &movie.Keep(std::make_unique<FlashTagShowFrame>()) })
        playButton.AddFlashTag(tag);
    movie.body << playButton;

    const std::uint16_t trackClip = Clip(movie, { Rect(movie, track, 0, 17, 100, 23) });
    const std::uint16_t thumbClip = Clip(movie, { Rect(movie, light, 0, kThumbTop, kThumbWidth, kHeight - kThumbTop) });

    // The time, in the player's sans-serif device font.
    DeviceFontTag font("_sans");
    movie.body << font;
    FlashRect bounds(0, 0, kTimeWidth * 20, 24 * 20);
    // HasText, ReadOnly, HasTextColor, HasFont; NoSelect.
    const std::uint16_t flags = 0x8D10;
    FlashTagDefineEditBox text(&bounds, flags, font.GetID(), 13 * 20, FlashRGB(230, 230, 230, 255), 0, 0, 0, 0, 0, 0,
                               "", "0:00 / 0:00");
    movie.body << text;

    Place(movie, 1, background, 0, 0, "bg");
    Place(movie, 2, playButton.GetID(), 0, 0, "playBtn");
    Place(movie, 3, trackClip, kTrackLeft, 0, "track");
    Place(movie, 4, thumbClip, kTrackLeft, 0, "thumb");
    Place(movie, 5, text.GetID(), 400, 11, "timeText");

    CActionSequence script;
    Script(script);
    FlashTagDoAction action;
    script.AppendToDoAction(action);
    movie.body << action;
    FlashTagShowFrame show;
    movie.body << show;
    FlashTagEnd end;
    movie.body << end;

    const std::string body = movie.body.str();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << FlashHeader(8, static_cast<std::uint32_t>(body.size()), 640 * 20, kHeight * 20, 30.0, 1);
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    out.close();
    if (!movie.body || !out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
