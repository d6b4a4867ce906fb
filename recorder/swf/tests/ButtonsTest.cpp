#include "recorder/swf/ActionSequence.h"
#include "recorder/swf/FlashButtons.h"
#include "recorder/swf/FlashPlaceObject2ex.h"
#include "testing/Bytes.h"

#include <gtest/gtest.h>

using namespace testkit;

namespace {

template <typename T>
bool ReadBack(FlashTag& tag, T& back)
{
    std::istringstream in(Written(tag));
    FlashTagHeader h;
    std::string body;
    return ReadTag(in, h, body) && ReadTagBody(back, h, body);
}

std::string BodyOf(FlashTag& tag)
{
    std::istringstream in(Written(tag));
    FlashTagHeader h;
    std::string body;
    EXPECT_TRUE(ReadTag(in, h, body));
    return body;
}

TEST(ButtonTest, DefineButton2Layouts)
{
    FlashIDEnabled::SetIDCounter(3);
    FlashColorTransform none;
    FlashButtonRecord record(1, 2, 15, FlashMatrix(), none);
    FlashActionStop stop;
    FlashActionPlay play;
    FlashActionList first { &stop };
    FlashActionList second { &play, &stop };

    FlashTagDefineButton2 noConditions;
    noConditions.AddButtonRecord(&record);
    FlashTagDefineButton2 oneCondition;
    oneCondition.AddButtonRecord(&record);
    oneCondition.AddActionCondition(first, FlashTagDefineButton2::OverUpToOverDown);
    FlashTagDefineButton2 twoConditions(true);
    twoConditions.AddButtonRecord(&record);
    twoConditions.AddActionCondition(first, FlashTagDefineButton2::OverUpToOverDown);
    twoConditions.AddActionCondition(second, FlashTagDefineButton2::OverDownToIdle);

    // The record: states 0F, id, depth, the default matrix 02 00, then the
    // transform with alpha (no terms, but the width counts the default
    // alpha 255: 9 bits, byte 24); the records' end byte makes R = 9.
    struct Row {
        const char* name;
        FlashTag& tag;
        const char* body;
    } rows[] = {
        { "no conditions: offset 0", noConditions, "03 00 00 00 00  0F 01 00 02 00 02 00 24  00" },
        { "one condition: offset R + 2, size 0", oneCondition,
          "04 00 00 0B 00  0F 01 00 02 00 02 00 24  00  00 00 04 00 07 00" },
        { "two conditions: the first sized, the last 0", twoConditions,
          "05 00 01 0B 00  0F 01 00 02 00 02 00 24  00  06 00 04 00 07 00  00 00 00 01 06 07 00" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Hex(BodyOf(row.tag)), Hex(Bytes(row.body)));
    }

    FlashTagDefineButton2 back;
    ASSERT_TRUE(ReadBack(twoConditions, back));
    EXPECT_EQ(back.GetID(), twoConditions.GetID());
    EXPECT_TRUE(back.IsTrackAsMenu());
    ASSERT_EQ(back.GetButtonRecordCount(), 1u);
    EXPECT_EQ(back.GetButtonRecord(0)->GetStates(), 15);
    EXPECT_EQ(back.GetButtonRecord(0)->GetCharacterId(), 1);
    ASSERT_EQ(back.GetConditionCount(), 2u);
    EXPECT_EQ(back.GetCondition(1), FlashTagDefineButton2::OverDownToIdle);
    ASSERT_EQ(back.GetConditionActions(1).size(), 2u);
    EXPECT_STREQ(back.GetConditionActions(1)[0]->GetClassName(), "FlashActionPlay");
    EXPECT_EQ(Written(back), Written(twoConditions));
}

TEST(ButtonTest, DefineButtonLeavesTheTransformOut)
{
    FlashIDEnabled::SetIDCounter(7);
    FlashColorTransform tint;
    tint.SetAddTerms(FlashRGB(10, 0, 0, 0));
    FlashButtonRecord record(1, 2, 15, FlashMatrix(), tint);
    FlashTagDefineButton button;
    FlashActionStop stop;
    button.AddButtonRecord(&record);
    button.AddAction(&stop);
    EXPECT_EQ(Hex(Written(button)), Hex(Bytes("CC 01 07 00  0F 01 00 02 00 02 00  00  07 00")));

    FlashTagDefineButton back;
    ASSERT_TRUE(ReadBack(button, back));
    ASSERT_EQ(back.GetButtonRecordCount(), 1u);
    ASSERT_EQ(back.GetActions().size(), 1u);
    EXPECT_EQ(Written(back), Written(button));
}

TEST(ButtonTest, RecordsPastTheActionOffsetRangeFailTheStream)
{
    FlashColorTransform none;
    FlashButtonRecord record(1, 2, 15, FlashMatrix(), none); // 8 bytes each
    FlashActionStop stop;
    FlashTagDefineButton2 button;
    for (int i = 0; i < 8200; ++i)
        button.AddButtonRecord(&record);
    button.AddActionCondition({ &stop }, FlashTagDefineButton2::OverUpToOverDown);
    std::ostringstream out;
    out << button;
    EXPECT_TRUE(out.fail());
}

TEST(ButtonTest, DamagedButtonsFailCleanly)
{
    struct Row {
        const char* name;
        const char* body;
    } rows[] = {
        { "records without their end byte", "01 00 00 0C 00  0F 01 00 02 00" },
        { "condition size smaller than its own fields", "01 00 00 05 00  00  02 00 04 00 07 00" },
        { "condition size past the body", "01 00 00 05 00  00  40 00 04 00 07 00" },
        { "truncated action", "01 00 00 05 00  00  00 00 04 00 96 09 00 06" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string body = Bytes(row.body);
        FlashTagDefineButton2 back;
        EXPECT_FALSE(ReadTagBody(back, FlashTagHeader(34, static_cast<std::uint32_t>(body.size())), body));
    }
}

TEST(ClipActionTest, LayoutAndRoundTrip)
{
    CActionSequence onLoad, onPress;
    onLoad.AddAction(new FlashActionStop, true);
    onPress.AddAction(new FlashActionPlay, true);
    onPress.AddAction(new FlashActionStop, true);
    FlashTagPlaceObject2ex bare(4);
    FlashTagPlaceObject2ex place(1, 9);
    place.AddClipAction(0x0001, &onLoad);
    place.AddClipAction(0x0400, &onPress);
    EXPECT_EQ(Hex(Written(bare)), "83 06 00 04 00");
    EXPECT_EQ(Hex(BodyOf(place)),
              Hex(Bytes("82 01 00 09 00  00 00  01 04 00 00"
                        "01 00 00 00  02 00 00 00  07 00"
                        "00 04 00 00  03 00 00 00  06 07 00"
                        "00 00 00 00")));

    // Every PlaceObject2 a sprite holds reads through the form with clip
    // actions.
    FlashTagPlaceObject2ex back;
    ASSERT_TRUE(ReadBack(place, back));
    EXPECT_TRUE(back.HasClipActions());
    EXPECT_EQ(back.GetAllEvents(), 0x0401);
    ASSERT_EQ(back.GetClipActionCount(), 2u);
    EXPECT_EQ(back.GetClipEvents(1), 0x0400);
    EXPECT_EQ(back.GetClipSequence(1)->GetCount(), 2);
    EXPECT_EQ(back.GetCharacterId(), 9);
    EXPECT_EQ(Written(back), Written(place));

    std::string body = BodyOf(place);
    body[15] = 0x30; // the first record's size past the body
    FlashTagPlaceObject2ex damaged;
    EXPECT_FALSE(ReadTagBody(damaged, FlashTagHeader(26, static_cast<std::uint32_t>(body.size())), body));
}

TEST(PrecompiledDataTest, ExpandsTheResourceInPlace)
{
    FlashActionPrecompiledData script(900);
    ASSERT_EQ(script.GetSize(), 14u);
    FlashActionPrecompiledData missing(901);
    EXPECT_EQ(missing.GetSize(), 0u);

    FlashActionStop stop;
    FlashTagDoAction tag;
    tag.AddAction(&script);
    tag.AddAction(&missing);
    tag.AddAction(&stop);
    EXPECT_EQ(Hex(BodyOf(tag)), Hex(Bytes("88 05 00 01 00 68 69 00  96 02 00 08 00  26  07  00")));

    // Read back, the script's own records appear in its place.
    FlashTagDoAction back;
    ASSERT_TRUE(ReadBack(tag, back));
    ASSERT_EQ(back.GetActions().size(), 4u);
    EXPECT_STREQ(back.GetActions()[0]->GetClassName(), "FlashActionConstantPool");
    EXPECT_STREQ(back.GetActions()[2]->GetClassName(), "FlashActionTrace");
}

} // namespace
