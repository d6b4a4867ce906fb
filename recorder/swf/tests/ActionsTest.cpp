/*
 * Checks action records in both directions: what each one writes, and what
 * FlashActionVectorImporter makes of given bytes. The writing tests build records on the stack and
 * compare their bytes, including payloads too long for the 16-bit length field. The reading tests
 * go through Import, which gathers the records, the outcome and the distance read, and then write
 * the records again with Rewritten to show what was kept. Damaged and deeply nested input must be
 * refused, and a DoAction tag is taken through the general tag reader.
 */
#include "recorder/swf/FlashActionLists.h"
#include "testing/Bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace testkit;

namespace {

std::string WrittenAction(FlashActionRecord& r)
{
    std::ostringstream s;
    r.Write(s);
    return s.str();
}

TEST(ActionRecordTest, Bytes)
{
    FlashActionStop stop;
    FlashActionCall call;
    FlashActionInitObject initObject;
    FlashActionGetURL emptyUrl("", "");
    FlashActionGetURL url("http://a", "_blank");
    FlashActionJump jump(-5);
    FlashActionIf branch(300);
    FlashActionConstantPool pool("a", "bc", nullptr);
    FlashActionGotoFrame gotoFrame(9);
    FlashActionGetURL2 getUrl2(0x80);
    FlashActionPushEx text("abc");
    FlashActionPushEx one(PushInteger, 1);
    FlashActionPushEx minusOne(PushInteger, -1);
    FlashActionPushEx yes(PushBoolean, 1);
    FlashActionPushEx null(PushNull, 77);
    FlashActionPushEx fortyTwo(PushString, 42);
    // The lowest integer has no positive counterpart in 32 bits, so a conversion that negated it
    // first would overflow. Its 11 characters, the null and the type byte make the length 0D.
    FlashActionPushEx lowest(PushString, INT32_MIN);
    FlashActionPushEx constant(PushConstant8, 0x1234);
    // 1.0 is 3FF0000000000000 in hex. The high 32 bits are stored first, each half in
    // little-endian order.
    FlashActionPushEx oneDouble(1.0);
    static const char abc[] = "abc";
    FlashActionPush thin(PushString, abc, 4);
    FlashActionDefineFunction f("f"); // the terminating null may be left out
    FlashActionDefineFunction fab("f", "a", "b", nullptr);
    FlashActionReturn ret;
    // The same stack record also goes into another function below, so neither function may delete
    // it. The stated length of fab is 10, for name, count, parameters and code size; the body
    // follows outside that length.
    fab.AddAction(&ret);
    FlashActionWith with;
    FlashActionPop pop;
    with.AddAction(&pop);
    FlashActionDefineFunction outer("o", nullptr);
    FlashActionDefineFunction inner("i", nullptr);
    inner.AddAction(&stop);
    // The inner function takes 9 bytes for its header and fields and 1 for its Stop; with the
    // outer function's Return that is 11, the 0B in the outer code size.
    outer.AddAction(&inner);
    outer.AddAction(&ret);

    struct Row {
        const char* name;
        FlashActionRecord& record;
        const char* bytes;
    } rows[] = {
        { "Stop", stop, "07" },
        { "Call (a code from 0x80 with no payload)", call, "9E 00 00" },
        { "InitObject", initObject, "43" },
        { "GetURL, empty texts", emptyUrl, "83 02 00 00 00" },
        { "GetURL", url, "83 10 00 68 74 74 70 3A 2F 2F 61 00 5F 62 6C 61 6E 6B 00" },
        { "Jump -5", jump, "99 02 00 FB FF" },
        { "If 300", branch, "9D 02 00 2C 01" },
        { "ConstantPool a, bc", pool, "88 07 00 02 00 61 00 62 63 00" },
        { "GotoFrame 9", gotoFrame, "81 02 00 09 00" },
        { "GetURL2", getUrl2, "9A 01 00 80" },
        { "Push text", text, "96 05 00 00 61 62 63 00" },
        { "Push integer 1", one, "96 05 00 07 01 00 00 00" },
        { "Push integer -1", minusOne, "96 05 00 07 FF FF FF FF" },
        { "Push boolean", yes, "96 02 00 05 01" },
        { "Push null ignores the value", null, "96 01 00 02" },
        { "Push 42 as text", fortyTwo, "96 04 00 00 34 32 00" },
        { "Push the lowest integer as text", lowest, "96 0D 00 00 2D 32 31 34 37 34 38 33 36 34 38 00" },
        { "Push constant index, low byte", constant, "96 02 00 08 34" },
        { "Push double 1.0, high half first", oneDouble, "96 09 00 06 00 00 F0 3F 00 00 00 00" },
        { "Push over the caller's bytes", thin, "96 05 00 00 61 62 63 00" },
        { "DefineFunction f()", f, "9B 06 00 66 00 00 00 00 00" },
        { "DefineFunction f(a, b) { return }", fab, "9B 0A 00 66 00 02 00 61 00 62 00 01 00 3E" },
        { "With { pop }", with, "94 02 00 01 00 17" },
        { "nested function", outer, "9B 06 00 6F 00 00 00 0B 00 9B 06 00 69 00 00 00 01 00 07 3E" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Hex(WrittenAction(row.record)), Hex(Bytes(row.bytes)));
    }
}

TEST(ActionRecordTest, PayloadBeyondSixteenBitsFailsTheStream)
{
    // 70,000 does not fit in the 16-bit length field. Its low bits alone would say 4,464, and a
    // reader would then take the rest of the text for records.
    std::string longText(70000, 'x');
    FlashActionGetURL url(longText.c_str(), "");
    FlashActionPushEx push(longText.c_str());
    FlashActionDefineFunction function(longText.c_str());
    // The string is a temporary that is gone before Write runs, so this case holds only if the
    // record keeps its own copy of the text.
    FlashActionPushEx fits(std::string(65533, 'y').c_str()); // 65533 + 0 + type = 65535
    struct Row {
        const char* name;
        FlashActionRecord& record;
        bool fails;
    } rows[] = { { "GetURL", url, true },
                 { "Push", push, true },
                 { "DefineFunction", function, true },
                 { "Push that just fits", fits, false } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::ostringstream out;
        row.record.Write(out);
        EXPECT_EQ(out.fail(), row.fails);
    }
}

TEST(ActionRecordTest, PushExRefusesOtherTypes)
{
    for (std::uint8_t type : { PushFloat, PushUndefined, PushRegister, PushConstant16 }) {
        SCOPED_TRACE(type);
        try {
            FlashActionPushEx push(type, 1);
            ADD_FAILURE() << "no exception";
        } catch (const char* text) {
            EXPECT_STREQ(text, "Data type not implemented for FlashActionPushEx yet!");
        }
    }
}

TEST(DoActionTest, Bytes)
{
    FlashTagDoAction empty;
    FlashTagDoAction one;
    FlashActionStop stop;
    one.AddAction(&stop);
    EXPECT_EQ(Hex(Written(empty)), "01 03 00");
    EXPECT_EQ(Hex(Written(one)), "02 03 07 00");
}

// Imports `bytes` and describes what was read: each record's class, or the
// failure.
struct Imported {
    bool ok;
    FlashActionList actions;
    // Returned together with the list so that the records can outlive the call to Import; the
    // entries in the list are plain pointers.
    FlashOwnedActions owned;
    std::streamoff consumed;
};

Imported Import(const std::string& bytes)
{
    Imported result;
    std::istringstream in(bytes);
    // Success needs both the importer's answer and a stream that has not failed. Having met the
    // end of the input does not count as a failure by itself.
    result.ok = FlashActionVectorImporter().Import(in, result.actions, result.owned) && in;
    // tellg answers -1 on a stream that has failed or already met its end, so the state is cleared
    // to learn how far the import got.
    in.clear();
    result.consumed = in.tellg();
    return result;
}

// Adds no end byte, so the expected text of a row lacks the final 00 of its input.
std::string Rewritten(const FlashActionList& actions)
{
    std::ostringstream s;
    for (FlashActionRecord* r : actions)
        r->Write(s);
    return s.str();
}

TEST(ActionImportTest, ReadsRecordsByCodeAndWritesThemBack)
{
    struct Row {
        const char* name;
        const char* bytes;
        // Unknown codes come back as the base class. Below 0x80 they take one byte; from 0x80 on,
        // a length and a payload follow, which are kept as they were.
        std::vector<std::string> classes;
        std::streamoff consumed;
        // May differ from the input where a record keeps less or the writer adds something:
        // GotoFrame2 falls from three payload bytes to one, and the 'ab' of SetTarget gains the
        // null it lacked.
        const char* rewritten; // the records written back
    } rows[] = {
        { "two records and the end byte", "07 06 00", { "FlashActionStop", "FlashActionPlay" }, 3, "07 06" },
        { "no end byte", "07 06", { "FlashActionStop", "FlashActionPlay" }, 2, "07 06" },
        { "jump", "99 02 00 FB FF 00", { "FlashActionJump" }, 6, "99 02 00 FB FF" },
        { "unknown code from 0x80 kept raw", "8E 03 00 01 02 03 00", { "FlashActionRecord" }, 7, "8E 03 00 01 02 03" },
        { "code 0x80 with a zero length", "80 00 00 00", { "FlashActionRecord" }, 4, "80 00 00" },
        { "unknown code below 0x80 is one byte", "7F 07 00", { "FlashActionRecord", "FlashActionStop" }, 3, "7F 07" },
        { "push of several values kept raw",
          "96 07 00 07 01 00 00 00 05 01 00",
          { "FlashActionPush" },
          11,
          "96 07 00 07 01 00 00 00 05 01" },
        { "push with no payload", "96 00 00 00", { "FlashActionPush" }, 4, "96 00 00" },
        { "GotoFrame2 with a scene bias keeps the flags only",
          "9F 03 00 02 05 00 00",
          { "FlashActionGotoFrame2" },
          7,
          "9F 01 00 02" },
        { "longer payload than the fields is skipped whole",
          "81 04 00 09 00 AA BB 07 00",
          { "FlashActionGotoFrame", "FlashActionStop" },
          9,
          "81 02 00 09 00 07" },
        { "text that reaches the end of its payload",
          "8B 02 00 61 62 00",
          { "FlashActionSetTarget" },
          6,
          "8B 03 00 61 62 00" },
        { "nested function read within the outer code size",
          "9B 06 00 6F 00 00 00 0B 00 9B 06 00 69 00 00 00 01 00 07 3E 17 00",
          { "FlashActionDefineFunction", "FlashActionPop" },
          22,
          "9B 06 00 6F 00 00 00 0B 00 9B 06 00 69 00 00 00 01 00 07 3E 17" },
        { "with block",
          "94 02 00 01 00 17 07 00",
          { "FlashActionWith", "FlashActionStop" },
          8,
          "94 02 00 01 00 17 07" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Imported got = Import(Bytes(row.bytes));
        ASSERT_TRUE(got.ok);
        ASSERT_EQ(got.actions.size(), row.classes.size());
        for (std::size_t i = 0; i < row.classes.size(); ++i)
            EXPECT_EQ(got.actions[i]->GetClassName(), row.classes[i]);
        // Shows that the next record is sought after the stated length and not after the known
        // fields: GotoFrame with a length of 4 uses 2 bytes, skips AA BB, and the 07 behind them
        // is read as Stop.
        EXPECT_EQ(got.consumed, row.consumed);
        EXPECT_EQ(Hex(Rewritten(got.actions)), Hex(Bytes(row.rewritten)));
    }

    Imported jump = Import(Bytes("99 02 00 FB FF 00"));
    EXPECT_EQ(static_cast<FlashActionJump*>(jump.actions[0])->GetBranchOffset(), -5);
    Imported function = Import(Bytes("9B 0A 00 66 00 02 00 61 00 62 00 01 00 3E 00"));
    auto* f = static_cast<FlashActionDefineFunction*>(function.actions[0]);
    EXPECT_STREQ(f->GetName(), "f");
    ASSERT_EQ(f->GetParameters().size(), 2u);
    EXPECT_STREQ(f->GetParameters()[1], "b");
    ASSERT_EQ(f->GetBody().size(), 1u);
    EXPECT_STREQ(f->GetBody()[0]->GetClassName(), "FlashActionReturn");
}

TEST(ActionImportTest, DamagedRecordsFailCleanly)
{
    struct Row {
        const char* name;
        const char* bytes;
    } rows[] = {
        { "length past the input", "96 10 00 00 61" },
        { "length cut short", "96 01" },
        { "branch without its offset", "99 01 00 05" },
        { "constant pool counting more texts than bytes", "88 03 00 FF FF 00" },
        { "function body past the input", "9B 06 00 66 00 00 00 40 00 07" },
        { "nested body past the outer body", "9B 06 00 6F 00 00 00 04 00 9B 06 00 69 00 00 00 01 00 07" },
        { "with without its size", "94 01 00 01" },
    };
    // In the nested case the inner function lies whole within the input, but its 10 bytes exceed
    // the 4 that the outer code size allows, so a check against the end of the input alone would
    // miss it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(Import(Bytes(row.bytes)).ok);
    }

    // Functions nested beyond any script's depth are refused rather than
    // followed without bound.
    std::string deep;
    // Each pass wraps the previous bytes in a function with an empty name and no parameters: 8
    // bytes of header and fields, the last two being the body size, low byte first. The sizes
    // agree at all 200 levels, up to 1,592 for the outermost, which leaves the depth as the reason
    // for refusal.
    for (int i = 0; i < 200; ++i)
        deep = Bytes("9B 05 00 00 00 00") + std::string(1, static_cast<char>((deep.size()) & 0xFF))
            + std::string(1, static_cast<char>(deep.size() >> 8)) + deep;
    EXPECT_FALSE(Import(deep).ok);
}

TEST(DoActionTest, ReadBackThroughTheTagReader)
{
    FlashActionPushEx text("hi");
    FlashActionTrace trace;
    FlashTagDoAction tag;
    tag.AddAction(&text);
    tag.AddAction(&trace);
    std::istringstream in(Written(tag));
    FlashTagHeader h;
    std::string body;
    ASSERT_TRUE(ReadTag(in, h, body));
    FlashTagDoAction back;
    ASSERT_TRUE(ReadTagBody(back, h, body));
    // The end byte is not a record: the body holds 7 bytes of Push, 1 of Trace and the closing 00,
    // and two records come back.
    ASSERT_EQ(back.GetActions().size(), 2u);
    EXPECT_EQ(Hex(Written(back)), Hex(Written(tag)));
}

} // namespace
