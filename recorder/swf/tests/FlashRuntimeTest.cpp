// Movies written by the library, played in a real Flash runtime: what their
// scripts trace, what a click on a button runs, and what the stage shows.

#include "recorder/swf/ActionSequence.h"
#include "recorder/swf/FlashButtons.h"
#include "recorder/swf/FlashDisplayTags.h"
#include "recorder/swf/FlashShapes.h"
#include "testing/SwfPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

constexpr int kTwips = 20;

// A one-frame movie of `body` (its tags, the end tag included).
std::string Movie(const std::string& body, int width, int height)
{
    std::ostringstream movie;
    movie << FlashHeader(8, static_cast<std::uint32_t>(body.size()), width * kTwips, height * kTwips, 30.0, 1) << body;
    return movie.str();
}

// Writes the bytes to a temporary file and returns its path.
std::string WriteFile(const char* name, const std::string& bytes)
{
    std::string path = testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string WriteMovie(const char* name, const std::string& body, int width, int height)
{
    return WriteFile(name, Movie(body, width, height));
}

// A rectangle filled with one colour, from (x, y) for width x height pixels.
struct FilledRectangle {
    FilledRectangle(const FlashRGB& color, int x, int y, int width, int height)
        : fill(color)
    {
        FlashFillStyleArray fills;
        fills.AddFillStyle(&fill);
        FlashShapeWithStyle shape;
        shape.SetFillStyleArray(fills);
        shape.AddShapeRecordChange(FlashShapeRecordChange(x * kTwips, y * kTwips).ChangeFillStyle1(1));
        shape.AddShapeRecordStraight(FlashShapeRecordStraight(width * kTwips, 0));
        shape.AddShapeRecordStraight(FlashShapeRecordStraight(0, height * kTwips));
        shape.AddShapeRecordStraight(FlashShapeRecordStraight(-width * kTwips, 0));
        shape.AddShapeRecordStraight(FlashShapeRecordStraight(0, -height * kTwips));
        tag = std::make_unique<FlashTagDefineShape3>(shape);
    }
    FlashFillStyleSolid fill;
    std::unique_ptr<FlashTagDefineShape3> tag;
};

void AddPush(CActionSequence& s, const char* text)
{
    s.AddAction(new FlashActionPushEx(text), true);
}
void AddPush(CActionSequence& s, std::int32_t value)
{
    s.AddAction(new FlashActionPushEx(PushInteger, value), true);
}
// Leaves the value of the variable on the stack.
void AddGet(CActionSequence& s, const char* name)
{
    AddPush(s, name);
    s.AddAction(new FlashActionGetVariable, true);
}
template <typename T>
void Add(CActionSequence& s)
{
    s.AddAction(new T, true);
}

TEST(FlashRuntimeTest, AssembledScriptTracesThroughBranchesLoopFunctionAndWith)
{
    FlashIDEnabled::SetIDCounter(1);
    // function describe(item, count) {
    //     if (count == 1) trace(item + " once"); else trace(item + " x" + count);
    //     return count * 10;
    // }
    CActionSequence body;
    AddGet(body, "count");
    AddPush(body, 1);
    Add<FlashActionEquals2>(body);
    Add<FlashActionNot>(body);
    body.AddIf("many");
    AddGet(body, "item");
    AddPush(body, " once");
    Add<FlashActionAdd2>(body);
    Add<FlashActionTrace>(body);
    body.AddJump("result");
    body.AddLabel("many");
    AddGet(body, "item");
    AddPush(body, " x");
    Add<FlashActionAdd2>(body);
    AddGet(body, "count");
    Add<FlashActionAdd2>(body);
    Add<FlashActionTrace>(body);
    body.AddLabel("result");
    AddGet(body, "count");
    AddPush(body, 10);
    Add<FlashActionMultiply>(body);
    Add<FlashActionReturn>(body);
    FlashActionDefineFunction describe("describe", "item", "count", nullptr);
    body.AppendToDefineFunction(describe);

    // with (o) { trace(label); }
    FlashActionPushEx withName("label");
    FlashActionGetVariable withGet;
    FlashActionTrace withTrace;
    FlashActionWith with;
    with.AddAction(&withName);
    with.AddAction(&withGet);
    with.AddAction(&withTrace);

    CActionSequence script;
    script.AddAction(&describe, false);
    // for (i = 0; i < 3; i++) trace("step " + i);
    AddPush(script, "i");
    AddPush(script, 0);
    Add<FlashActionSetVariable>(script);
    script.AddLabel("loop");
    AddGet(script, "i");
    AddPush(script, 3);
    Add<FlashActionLess2>(script);
    Add<FlashActionNot>(script);
    script.AddIf("done");
    AddPush(script, "step ");
    AddGet(script, "i");
    Add<FlashActionAdd2>(script);
    Add<FlashActionTrace>(script);
    AddPush(script, "i");
    AddGet(script, "i");
    Add<FlashActionIncrement>(script);
    Add<FlashActionSetVariable>(script);
    script.AddJump("loop");
    script.AddLabel("done");
    // trace(describe("apple", 1)); trace(describe("pear", 4));
    // Arguments go on the stack last first.
    for (auto [item, count] : { std::pair { "apple", 1 }, std::pair { "pear", 4 } }) {
        AddPush(script, count);
        AddPush(script, item);
        AddPush(script, 2);
        AddPush(script, "describe");
        Add<FlashActionCallFunction>(script);
        Add<FlashActionTrace>(script);
    }
    // label = "outside"; o = {label: "inside"}; with (o) ...; trace(label);
    AddPush(script, "label");
    AddPush(script, "outside");
    Add<FlashActionSetVariable>(script);
    AddPush(script, "o");
    AddPush(script, "label");
    AddPush(script, "inside");
    AddPush(script, 1);
    Add<FlashActionInitObject>(script);
    Add<FlashActionSetVariable>(script);
    AddGet(script, "o");
    script.AddAction(&with, false);
    AddGet(script, "label");
    Add<FlashActionTrace>(script);
    FlashTagDoAction doAction;
    script.AppendToDoAction(doAction);

    std::ostringstream tags;
    FlashTagShowFrame frame;
    FlashTagEnd end;
    tags << doAction << frame << end;
    std::string path = WriteMovie("runtime_script.swf", tags.str(), 200, 100);

    const std::vector<std::string> expected { "step 0",  "step 1", "step 2", "apple once", "10",
                                              "pear x4", "40",     "inside", "outside" };
    swfplayer::Options options;
    options.lines = static_cast<int>(expected.size());
    swfplayer::Result result = swfplayer::Play(path, options);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.lines, expected);
    std::remove(path.c_str());
}

TEST(FlashRuntimeTest, ClickOnButtonRunsItsPressAndReleaseActions)
{
    FlashIDEnabled::SetIDCounter(1);
    FilledRectangle face(FlashRGB(0x20, 0xC0, 0x40, 0xFF), 40, 20, 80, 40);
    FlashButtonRecord record(face.tag->GetID(), 1,
                             FlashButtonRecord::Up | FlashButtonRecord::Over | FlashButtonRecord::Down
                                 | FlashButtonRecord::HitTest,
                             FlashMatrix(), FlashColorTransform());
    FlashActionPushEx pressedText("pressed"), releasedText("released");
    FlashActionTrace pressedTrace, releasedTrace;
    FlashActionList pressed { &pressedText, &pressedTrace };
    FlashActionList released { &releasedText, &releasedTrace };
    FlashTagDefineButton2 button;
    button.AddButtonRecord(&record);
    button.AddActionCondition(pressed, FlashTagDefineButton2::OverUpToOverDown);
    button.AddActionCondition(released, FlashTagDefineButton2::OverDownToOverUp);
    FlashTagPlaceObject2 place(1, button.GetID());

    std::ostringstream tags;
    FlashTagShowFrame frame;
    FlashTagEnd end;
    tags << *face.tag << button << place << frame << end;
    std::string path = WriteMovie("runtime_button.swf", tags.str(), 200, 100);

    // A click beside the button runs nothing; one on it runs both lists.
    swfplayer::Options options;
    options.clicks = { { 150, 80 }, { 80, 40 } };
    options.lines = 2;

    swfplayer::Result result = swfplayer::Play(path, options);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.lines, (std::vector<std::string> { "pressed", "released" }));
    std::remove(path.c_str());
}

TEST(FlashRuntimeTest, ScreenshotShowsTheShapeInItsColourAndPlace)
{
    FlashIDEnabled::SetIDCounter(1);
    FlashTagBackgroundColor background(0x10, 0x20, 0x30);
    FilledRectangle rectangle(FlashRGB(0xE0, 0x40, 0x10, 0xFF), 50, 30, 100, 60);
    FlashTagPlaceObject2 place(1, rectangle.tag->GetID());
    std::ostringstream tags;
    FlashTagShowFrame frame;
    FlashTagEnd end;
    tags << background << *rectangle.tag << place << frame << end;
    std::string path = WriteMovie("runtime_picture.swf", tags.str(), 200, 120);

    swfplayer::Options options;
    options.screenshot = testing::TempDir() + "runtime_picture.png";
    swfplayer::Result result = swfplayer::Play(path, options);
    ASSERT_EQ(result.status, 0) << result.errors;
    swfplayer::Picture picture = swfplayer::ReadPng(options.screenshot);
    ASSERT_FALSE(picture.Empty());
    EXPECT_EQ(picture.width, 200u);
    EXPECT_EQ(picture.height, 120u);

    // Two pixels inside each edge and two outside, so that smoothing of the
    // edges does not matter.
    struct Probe {
        const char* name;
        std::uint32_t x, y;
        std::uint32_t rgb;
    };
    const Probe probes[] = {
        { "centre", 100, 60, 0xE04010 },
        { "inside top left", 52, 32, 0xE04010 },
        { "inside bottom right", 147, 87, 0xE04010 },
        { "left of it", 47, 60, 0x102030 },
        { "right of it", 152, 60, 0x102030 },
        { "above it", 100, 27, 0x102030 },
        { "below it", 100, 92, 0x102030 },
        { "stage corner", 199, 119, 0x102030 },
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.name);
        EXPECT_EQ(picture.Rgb(probe.x, probe.y), probe.rgb);
    }
    std::remove(path.c_str());
    std::remove(options.screenshot.c_str());
}

// What a movie loads by a relative name comes from the movie's own folder.
TEST(FlashRuntimeTest, MovieLoadsAnotherBesideItByRelativeName)
{
    FlashActionPushEx parentText("parent"), childText("child");
    FlashActionTrace parentTrace, childTrace;
    FlashActionGetURL load("runtime_child.swf", "_level1");
    FlashTagDoAction parent, child;
    for (FlashActionRecord* r : FlashActionList { &parentText, &parentTrace, &load })
        parent.AddAction(r);
    child.AddAction(&childText);
    child.AddAction(&childTrace);
    FlashTagShowFrame frame;
    FlashTagEnd end;
    std::ostringstream parentTags, childTags;
    parentTags << parent << frame << end;
    childTags << child << frame << end;
    std::string parentPath = WriteMovie("runtime_parent.swf", parentTags.str(), 100, 100);
    std::string childPath = WriteMovie("runtime_child.swf", childTags.str(), 100, 100);

    swfplayer::Options options;
    options.lines = 2;
    swfplayer::Result result = swfplayer::Play(parentPath, options);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.lines, (std::vector<std::string> { "parent", "child" }));
    std::remove(parentPath.c_str());
    std::remove(childPath.c_str());
}

// A run that cannot give what was asked fails, so that a test built on the
// player cannot pass on a movie that did not play.
TEST(FlashRuntimeTest, PlayerFailsOnDamagedMovieAndMissingLines)
{
    FlashActionPushEx text("only line");
    FlashActionTrace trace;
    FlashTagDoAction doAction;
    doAction.AddAction(&text);
    doAction.AddAction(&trace);
    std::ostringstream tags;
    FlashTagShowFrame frame;
    FlashTagEnd end;
    tags << doAction << frame << end;

    struct Case {
        const char* name;
        std::string file;
        int lines;
        std::vector<std::string> expectedLines;
        const char* expectedError;
    };
    const Case cases[] = {
        { "not a movie", "plain text", 0, {}, "did not load" },
        { "cut short", Movie(tags.str(), 100, 100).substr(0, 30), 1, {}, "the runtime reported errors" },
        { "fewer lines than asked", Movie(tags.str(), 100, 100), 2, { "only line" }, "1 of 2 trace lines" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = WriteFile("runtime_failing.swf", c.file);
        swfplayer::Options options;
        options.lines = c.lines;
        options.timeoutMs = 1000;
        swfplayer::Result result = swfplayer::Play(path, options);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.lines, c.expectedLines);
        EXPECT_NE(result.errors.find(c.expectedError), std::string::npos) << result.errors;
        std::remove(path.c_str());
    }
}

} // namespace
