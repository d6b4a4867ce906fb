// The actions' scripts played in a real Flash runtime: an overlay clip runs
// them against player functions that trace what they are asked to do, and
// the page it opens is recorded by the harness.
#include "recorder/overlays/tests/TestOverlay.h"

#include <gtest/gtest.h>

#include "recorder/swf/ActionSequence.h"
#include "recorder/swf/FlashDisplayTags.h"
#include "testing/SwfPlayer.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// The record is allocated here and handed over with true, so the sequence deletes it. A record
// that lives elsewhere must be added with false, as PlayerScript does with its functions.
void Push(CActionSequence& s, const char* text)
{
    s.AddAction(new FlashActionPushEx(text), true);
}
void PushInt(CActionSequence& s, std::int32_t value)
{
    s.AddAction(new FlashActionPushEx(PushInteger, value), true);
}
// Serves the records that need no operand: T is default-constructed, and what it works on must
// already be on the stack when it runs.
template <typename T>
void Add(CActionSequence& s)
{
    s.AddAction(new T, true);
}
// trace(<prefix> + <the variable>).
void TraceWith(CActionSequence& s, const char* prefix, const char* variable)
{
    // The prefix goes on the stack before the variable's value, so Add2 joins them in that order:
    // "seekToTime " and 12.5 give "seekToTime 12.5". A null variable traces the prefix alone.
    Push(s, prefix);
    if (variable) {
        Push(s, variable);
        Add<FlashActionGetVariable>(s);
        Add<FlashActionAdd2>(s);
    }
    Add<FlashActionTrace>(s);
}

// The player functions the actions call on the parent clip, each tracing
// its call.
struct PlayerScript {
    PlayerScript()
        : marker("getMarkerTime", "name", nullptr)
        , seek("seekToTime", "t", nullptr)
        , changed("playbackPosChanged", nullptr)
        , pause("nsPause", "flag", nullptr)
    {
        TraceWith(markerBody, "getMarkerTime ", "name");
        // Every marker name gets the same time, so the goto-marker script must go on to seek to
        // 12.5, the second line it is expected to trace.
        markerBody.AddAction(new FlashActionPushEx(12.5), true);
        Add<FlashActionReturn>(markerBody);
        markerBody.AppendToDefineFunction(marker);
        TraceWith(seekBody, "seekToTime ", "t");
        seekBody.AppendToDefineFunction(seek);
        TraceWith(changedBody, "playbackPosChanged", nullptr);
        changedBody.AppendToDefineFunction(changed);
        TraceWith(pauseBody, "pause ", "flag");
        pauseBody.AppendToDefineFunction(pause);

        // The functions are members of this struct, so they are added with false and the sequence
        // does not delete them. They come first because the object built below reads nsPause,
        // which must be defined by then.
        for (FlashActionDefineFunction* f : { &marker, &seek, &changed, &pause })
            script.AddAction(f, false);
        // ns = { pause: nsPause, time: 3 }; isPlaying = bIsPausedAtKeyFrame = false.
        Push(script, "ns");
        // InitObject takes the property count from the top of the stack, then that many name and
        // value pairs. The "ns" pushed earlier stays beneath them as the name for SetVariable.
        Push(script, "pause");
        Push(script, "nsPause");
        Add<FlashActionGetVariable>(script);
        Push(script, "time");
        PushInt(script, 3);
        PushInt(script, 2);
        Add<FlashActionInitObject>(script);
        Add<FlashActionSetVariable>(script);
        for (const char* flag : { "isPlaying", "bIsPausedAtKeyFrame" }) {
            Push(script, flag);
            script.AddAction(new FlashActionPushEx(PushBoolean, 0), true);
            Add<FlashActionSetVariable>(script);
        }
        script.AppendToDoAction(tag);
    }
    FlashActionDefineFunction marker, seek, changed, pause;
    // The function bodies' records, which live as long as the script.
    CActionSequence markerBody, seekBody, changedBody, pauseBody;
    // Members are destroyed in reverse order, so the tag and this script go before the functions
    // and bodies they are built from.
    CActionSequence script;
    FlashTagDoAction tag;
};

TEST(OverlayFlashRuntime, ActionsDriveThePlayerFunctions)
{
    // Restarts the character numbering, so the sprite's ID does not depend on tests that ran
    // earlier.
    FlashIDEnabled::SetIDCounter(1);
    CActionGotoMarker marker;
    marker.SetMarkerName("Chapter 2");
    CActionPause pause;
    CActionPlay play;
    CActionSeek back;
    // TRUE makes the step relative to the stream's time: ns.time is 3, so the script seeks to 3 -
    // 2.5 = 0.5. The FALSE below makes 1.5 an absolute time.
    back.Set(-2.5, TRUE);
    CActionSeek start;
    start.Set(1.5, FALSE);
    CTestOverlay overlay;
    // The overlay deletes the actions in its lists, so it gets a heap copy and not the local
    // object.
    overlay.GetOnShowActions().push_back(start.Clone());

    CActionOpenURL page;
    page.SetURL("www.example.org\\docs\\page.htm");

    CActionSequence clip;
    page.EmitFlashActions(clip);
    marker.EmitFlashActions(clip);
    pause.EmitFlashActions(clip);
    play.EmitFlashActions(clip);
    // The second play traces nothing: the first has already left the player playing, and the
    // expected lines hold one "pause false" here.
    play.EmitFlashActions(clip);
    back.EmitFlashActions(clip);
    // A pause with a time to stop at, then play on from the stream's time.
    Push(clip, "time");
    PushInt(clip, 7);
    Add<FlashActionSetVariable>(clip);
    // This time is the clip's own variable, apart from ns.time. The pause therefore seeks to 7,
    // while the play after it seeks back to 3.
    pause.EmitFlashActions(clip);
    play.EmitFlashActions(clip);
    Push(clip, "_parent");
    Add<FlashActionGetVariable>(clip);
    Push(clip, "isPlaying");
    Add<FlashActionGetMember>(clip);
    Add<FlashActionTrace>(clip);
    // The on-show actions run on the first pass only.
    ASSERT_TRUE(overlay.EmitOnShowActions(clip));
    ASSERT_TRUE(overlay.EmitOnShowActions(clip));
    // This line shows that the skipped second pass jumps to just behind its own actions and not
    // past the rest of the script.
    TraceWith(clip, "done", nullptr);
    Add<FlashActionStop>(clip);
    FlashTagDoAction clipActions;
    clip.AppendToDoAction(clipActions);

    FlashTagShowFrame show;
    FlashTagSprite sprite;
    // The sprite is given addresses, so both tags must live until the movie has been written.
    sprite.AddFlashTag(&clipActions);
    sprite.AddFlashTag(&show);
    PlayerScript player;
    FlashTagPlaceObject2 place(1, sprite.GetID());
    place.SetName(overlay.GetName());
    CActionSequence stop;
    Add<FlashActionStop>(stop);
    FlashTagDoAction stopTag;
    stop.AppendToDoAction(stopTag);
    FlashTagEnd end;
    std::ostringstream body;
    // The functions are defined in the first frame and the clip is placed in the second, so they
    // exist when its actions run. The stop in the second frame keeps the movie from looping and
    // tracing everything again.
    body << player.tag << show << sprite << place << stopTag << show << end;
    std::ostringstream movie;
    // The header carries the body's size, so the body is written to a string first. Lengths are in
    // twips, 20 to a pixel: a stage of 200 by 100 pixels.
    movie << FlashHeader(8, static_cast<std::uint32_t>(body.str().size()), 200 * 20, 100 * 20, 30.0, 2) << body.str();
    std::string path = testing::TempDir() + "overlay_actions.swf";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // player opens it.
    std::ofstream(path, std::ios::binary) << movie.str();

    // The harness records the pages a movie opens instead of opening them.
    const std::vector<std::string> expected { "getURL http://www.example.org/docs/page.htm _blank",
                                              "getMarkerTime Chapter 2",
                                              "seekToTime 12.5",
                                              "playbackPosChanged",
                                              "pause true",
                                              "pause false",
                                              "seekToTime 0.5",
                                              "pause true",
                                              "seekToTime 7",
                                              "seekToTime 3",
                                              "pause false",
                                              "true",
                                              "seekToTime 1.5",
                                              "done" };
    swfplayer::Options options;
    options.lines = static_cast<int>(expected.size());
    swfplayer::Result result = swfplayer::Play(path, options);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.lines, expected);
    // The checks above are EXPECTs, so a mismatch still reaches this line and leaves no file
    // behind.
    std::remove(path.c_str());
}

} // namespace
