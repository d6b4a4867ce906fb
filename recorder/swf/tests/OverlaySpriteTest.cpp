// The clip of an exported overlay, read back by an independent SWF parser:
// its frames, placements and removals, the closing script, and the
// placement record prepared for the main timeline.

#include "recorder/swf/OverlaySprite.h"
#include "recorder/swf/FlashShapes.h"
#include "recorder/swf/FlashStyles.h"
#include "testing/ClipReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace testkit;

namespace {

// A drawing step's character: a small filled square, or none for the steps
// listed as empty.
OverlaySpriteSource Source(LONG animationFrameCount, bool loop, std::set<LONG> emptySteps,
                           std::vector<LONG>* asked = nullptr)
{
    OverlaySpriteSource source;
    source.animationFrameCount = animationFrameCount;
    source.loop = loop;
    source.name = "overlay_0123456789ABCDEF0123456789ABCDEF";
    // The lambda outlives this call, so it keeps its own copy of emptySteps. asked is a bare
    // pointer and must stay valid for as long as the source is used.
    source.writeShape = [emptySteps, asked](std::ostream& out, double, double, LONG step) {
        // Noted before the empty check, so a step without a character still counts as asked for.
        if (asked)
            asked->push_back(step);
        // An empty step returns before any tag is built, so it takes no id from the counter.
        if (emptySteps.count(step))
            return -1;
        FlashFillStyleSolid fill(FlashRGB(200, 20, 20, 255));
        FlashFillStyleArray fills;
        fills.AddFillStyle(&fill);
        FlashShapeWithStyle shape;
        shape.SetFillStyleArray(fills);
        shape.AddShapeRecordChange(FlashShapeRecordChange(0, 0).ChangeFillStyle1(1));
        shape.AddShapeRecordStraight(FlashShapeRecordStraight(200, 0));
        shape.AddShapeRecordStraight(FlashShapeRecordStraight(0, 200));
        shape.AddShapeRecordStraight(FlashShapeRecordStraight(-200, 0));
        shape.AddShapeRecordStraight(FlashShapeRecordStraight(0, -200));
        // Building the tag takes the next id, so shapes are numbered in step order with no gaps:
        // from a counter at 0 with step 1 empty, steps 0 and 2 get ids 0 and 1.
        FlashTagDefineShape2 define(shape);
        out << define;
        return static_cast<int>(define.GetID());
    };
    return source;
}

Parsed ParseMovie(const std::string& body)
{
    return ParseClipMovie(body, SWF_TEST_PYTHON, SWF_TEST_SOURCE_DIR);
}

TEST(OverlaySprite, ClipsOfPicturesAndAnimations)
{
    // In clip, "Place 2 1" means depth 2, character 1. A new step is placed one depth higher
    // before the step below it is removed, and the closing script stands between the last two Show
    // entries.
    struct Row {
        const char* name;
        LONG animationFrameCount;
        bool loop;
        std::set<LONG> empty;
        // Counts the steps that gave a character, not the clip's own frames: with steps 1 and 2
        // out of 0 to 3 empty it is 2.
        LONG frameCount;
        // A count of 3 asks for steps 0 to 3. Counts of 0 and 1 are still pictures: they ask for
        // step 0 alone and end in a stop even when loop is set.
        std::vector<LONG> steps;
        const char* clip; // ids count from 0: the steps' shapes come first
    } rows[] = {
        { "a picture", 0, true, {}, 1, { 0 }, "Show|Place 1 0|Show|ActionStop|Show|" },
        { "an animation of 3, stopping",
          3,
          false,
          {},
          4,
          { 0, 1, 2, 3 },
          "Show|Place 1 0|Show|Place 2 1|Remove|Show|Place 3 2|Remove|Show|Place 4 3|Remove|Show|ActionStop|Show|" },
        { "an animation of 3, looping",
          3,
          true,
          {},
          4,
          { 0, 1, 2, 3 },
          "Show|Place 1 0|Show|Place 2 1|Remove|Show|Place 3 2|Remove|Show|Place 4 "
          "3|Remove|Show|ActionGotoFrame|ActionPlay|Show|" },
        { "empty steps are skipped",
          3,
          false,
          { 1, 2 },
          2,
          { 0, 1, 2, 3 },
          "Show|Place 1 0|Show|Place 2 1|Remove|Show|ActionStop|Show|" },
        { "an animation without a character",
          2,
          true,
          { 0, 1, 2 },
          0,
          { 0, 1, 2 },
          "Show|ActionGotoFrame|ActionPlay|Show|" },
        { "a picture without a character", 0, false, { 0 }, 0, { 0 }, "Show|ActionStop|Show|" },
        { "one frame is no animation", 1, true, {}, 1, { 0 }, "Show|Place 1 0|Show|ActionStop|Show|" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FlashIDEnabled::SetIDCounter(0);
        std::vector<LONG> asked;
        std::ostringstream body;
        FlashTagPlaceObject2ex place;
        // Starts at a value no row expects, so the rows with 0 frames also prove that the call
        // stored its result.
        LONG frames = -1;
        WriteOverlaySprite(Source(row.animationFrameCount, row.loop, row.empty, &asked), body, 1.0, 1.0,
                           RECT { 10, 20, 50, 60 }, 7, place, frames);
        EXPECT_EQ(frames, row.frameCount);
        EXPECT_EQ(asked, row.steps);
        EXPECT_EQ(place.GetDepth(), 7);
        EXPECT_EQ(place.GetName(), "overlay_0123456789ABCDEF0123456789ABCDEF");
        // The shapes and the sprite are already in body, so the placement may refer to them. Show
        // and end complete the main timeline for the parser.
        body << place;
        FlashTagShowFrame show;
        FlashTagEnd end;
        body << show << end;
        const Parsed parsed = ParseMovie(body.str());
        EXPECT_EQ(parsed.clip, row.clip);
        const std::uint16_t spriteId = place.GetCharacterId();
        EXPECT_EQ(spriteId, asked.size() - row.empty.size()); // the next id after the steps' shapes
        // The position is the rectangle's left and top in twips, 10 * 20 and 20 * 20; its right
        // and bottom play no part.
        EXPECT_EQ(parsed.placement, "7 " + std::to_string(spriteId) + " 200 400");
    }
}

TEST(OverlaySprite, RemovesThePreviousStepAndPlacesInTwips)
{
    FlashIDEnabled::SetIDCounter(0);
    std::ostringstream body;
    FlashTagPlaceObject2ex place;
    LONG frames = 0;
    WriteOverlaySprite(Source(2, false, {}), body, 1.0, 1.0, RECT { 0, 0, 10, 10 }, 1, place, frames);
    // The sprite's own reader: after the first step each step removes the depth before it.
    std::istringstream in(body.str());
    // Steps 0 to 2 each wrote a DefineShape2 (code 22) ahead of the sprite. Skipping a body by its
    // length leads to the next header.
    for (int i = 0; i < 3; ++i) {
        FlashTagHeader shape;
        shape.Read(in);
        EXPECT_EQ(shape.GetTagCode(), 22);
        in.ignore(shape.GetTagLength());
    }
    FlashTagHeader header;
    header.Read(in);
    EXPECT_EQ(header.GetTagCode(), 39);
    FlashTagSprite sprite;
    // The header (39, DefineSprite) is already consumed, so the sprite reads from its body on.
    sprite.Read(in);
    // Three steps, plus the empty opening frame and the frame after the script.
    EXPECT_EQ(sprite.GetFrameCount(), 3 + 2);
    std::vector<int> removed;
    for (std::size_t i = 0; i < sprite.GetTagCount(); ++i)
        if (auto* remove = dynamic_cast<FlashTagRemoveObject2*>(sprite.GetTag(i)))
            removed.push_back(remove->GetDepth());
    // The last step's shape, at depth 3, is left in place.
    EXPECT_EQ(removed, (std::vector<int> { 1, 2 }));

    struct Row {
        RECT rect;
        double scale;
        // Pixels * 20 * scale, cut towards zero: -3 * 20 * 0.33 = -19.8 gives -19, and 7 * 20 *
        // 0.33 = 46.2 gives 46. The 40000 of the third row would not fit in a signed 16-bit value.
        std::int32_t x, y;
    } rows[] = { { { 10, 20, 0, 0 }, 1.0, 200, 400 },
                 { { 10, 20, 0, 0 }, 0.5, 100, 200 },
                 { { 2000, 1700, 0, 0 }, 1.0, 40000, 34000 },
                 { { -3, 7, 0, 0 }, 0.33, -19, 46 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.rect.left) + "," + std::to_string(row.rect.top) + " at "
                     + std::to_string(row.scale));
        std::ostringstream out;
        FlashTagPlaceObject2ex placed;
        WriteOverlaySprite(Source(0, false, {}), out, row.scale, row.scale, row.rect, 3, placed, frames);
        const FlashMatrix& m = placed.GetMatrix();
        // The scale shows in the translation alone; the matrix carries no scale, but it does carry
        // a rotation, of zero.
        EXPECT_FALSE(m.HasScale());
        EXPECT_TRUE(m.HasRotate());
        EXPECT_EQ(m.GetRotate0().ConvertToRaw(), 0);
        EXPECT_EQ(m.GetTranslateX(), row.x);
        EXPECT_EQ(m.GetTranslateY(), row.y);
    }
}

} // namespace
