/*
 * Assembles small action scripts with CActionSequence and compares the emitted bytes, the reported
 * errors and the state of the output stream with fixed expectations. Tests that care about errors
 * install ErrorHooks first, which diverts message boxes and debugger breaks into static storage
 * and puts the old hooks back at the end of the scope. The last test goes furthest: it carries
 * nested functions through a DoAction tag, reads them back and walks the records to check where
 * the branches land.
 */
#include "recorder/swf/ActionSequence.h"
#include "testing/Bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace testkit;

namespace {

// Answers the assembler's message boxes and counts its debugger breaks.
class ErrorHooks {
public:
    // Starts from empty records, since the statics outlive the object and would otherwise carry
    // one test's messages into the next. Instances must not nest: an inner one would wipe what the
    // outer one had gathered.
    ErrorHooks()
    {
        s_messages.clear();
        s_breaks = 0;
        m_old = SetActionErrorHooks({ Show, Break });
    }
    ~ErrorHooks() { SetActionErrorHooks(m_old); }
    static std::vector<std::string> s_messages;
    static int s_breaks;

private:
    static void Show(const char* text, const char* caption)
    {
        s_messages.push_back(std::string(caption) + ": " + text);
    }
    static void Break() { ++s_breaks; }
    ActionErrorHooks m_old;
};
std::vector<std::string> ErrorHooks::s_messages;
int ErrorHooks::s_breaks = 0;

std::string Emitted(CActionSequence& s)
{
    std::ostringstream out;
    s.Write(out);
    return out.str();
}

TEST(ActionSequenceTest, BranchesResolveToOffsetsFromTheirEnd)
{
    ErrorHooks hooks;
    struct Row {
        const char* name;
        std::function<void(CActionSequence&)> build;
        const char* bytes;
    } rows[] = {
        { "backward jump over itself",
          [](CActionSequence& s) {
              // Stop fills byte 0 and Jump bytes 1 to 5, so the offset counts from 6 back to 0:
              // -6, written low byte first as FA FF.
              s.AddLabel("x");
              s.AddAction(new FlashActionStop, true);
              s.AddJump("x");
          },
          "07 99 02 00 FA FF" },
        { "forward if",
          [](CActionSequence& s) {
              s.AddIf("y");
              s.AddAction(new FlashActionPlay, true);
              s.AddLabel("y");
              s.AddAction(new FlashActionStop, true);
          },
          "9D 02 00 01 00 06 07" },
        { "jump to the label right behind it",
          [](CActionSequence& s) {
              s.AddJump("z");
              s.AddLabel("z");
          },
          "99 02 00 00 00" },
        { "branch over another unresolved branch",
          [](CActionSequence& s) {
              // Jump ends at 5 and the label sits at 10, so its offset must count all five bytes
              // of an If that is itself still unresolved. The If ends right on the label and gets
              // 0.
              s.AddJump("end");
              s.AddIf("end");
              s.AddLabel("end");
          },
          "99 02 00 05 00 9D 02 00 00 00" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CActionSequence s;
        row.build(s);
        EXPECT_EQ(Hex(Emitted(s)), Hex(Bytes(row.bytes)));
        // A second emission resolves nothing more and writes the same bytes.
        EXPECT_EQ(Hex(Emitted(s)), Hex(Bytes(row.bytes)));
    }
    EXPECT_TRUE(ErrorHooks::s_messages.empty());
}

TEST(ActionSequenceTest, ProgrammingErrorsAreShownAndBreak)
{
    ErrorHooks hooks;
    CActionSequence s;
    EXPECT_TRUE(s.AddLabel("a"));
    EXPECT_FALSE(s.AddLabel("a"));
    // Null names are refused quietly: the two messages expected below belong to the second 'a' and
    // to 'nowhere'.
    EXPECT_FALSE(s.AddJump(nullptr));
    EXPECT_FALSE(s.AddLabel(nullptr));
    CActionSequence other;
    other.AddJump("nowhere");
    s.AddSequence(other); // its entries, without their ownership
    // A branch without a label is still emitted at its full five bytes, with a zero offset. Its
    // message comes second because the duplicate label was reported earlier, when it was added.
    EXPECT_EQ(Hex(Emitted(s)), "99 02 00 00 00");
    EXPECT_EQ(ErrorHooks::s_messages,
              (std::vector<std::string> {
                  "Error: The action label 'a' was defined multiple times",
                  "Error: The referenced action label 'nowhere' was not found.",
              }));
    EXPECT_EQ(ErrorHooks::s_breaks, 2);
}

TEST(ActionSequenceTest, DefaultBreakLetsTheProgramGoOnOutsideADebugger)
{
    // Static, so that the lambda can reach it without a capture and still convert to a plain hook
    // function.
    static int shown = 0;
    ActionErrorHooks old = SetActionErrorHooks({ [](const char*, const char*) { ++shown; }, nullptr });
    CActionSequence s;
    s.AddLabel("twice");
    EXPECT_FALSE(s.AddLabel("twice"));
    SetActionErrorHooks(old);
    EXPECT_EQ(shown, 1);
}

TEST(ActionSequenceTest, BranchOutOfRangeIsNeverWrittenTruncated)
{
    ErrorHooks hooks;
    CActionSequence s;
    s.AddJump("far");
    // Each push takes 75 bytes: a 3-byte header, the type byte and 71 bytes of text with its null.
    // The 500 pushes put the label 37,500 bytes on, past the 32,767 that a signed 16-bit offset
    // can hold; cut to 16 bits it would become -28,036 and branch backwards.
    static const char filler[] = "0123456789012345678901234567890123456789012345678901234567890123456789";
    // 37,500 bytes of pushes between the branch and its label.
    for (int i = 0; i < 500; ++i)
        s.AddAction(new FlashActionPush(PushString, filler, sizeof filler), true);
    s.AddLabel("far");
    s.AddAction(new FlashActionStop, true);

    std::ostringstream out;
    s.Write(out);
    EXPECT_TRUE(out.fail());
    ASSERT_EQ(ErrorHooks::s_messages.size(), 1u);
    EXPECT_EQ(ErrorHooks::s_messages[0], "Error: The branch to the action label 'far' is out of range.");
    EXPECT_EQ(ErrorHooks::s_breaks, 1);

    // Carried by a DoAction tag, the failure reaches the movie's stream.
    FlashTagDoAction tag;
    s.AppendToDoAction(tag);
    std::ostringstream movie;
    movie << tag;
    EXPECT_TRUE(movie.fail());
}

TEST(ActionSequenceTest, ArrayHelpers)
{
    CActionSequence s;
    const char* values[] = { "p", "q" };
    EXPECT_FALSE(s.AddSetArrayVariable("a", 0, values));
    EXPECT_FALSE(s.AddSetArrayVariable(nullptr, 2, values));
    EXPECT_EQ(s.GetCount(), 0);
    // Emits the name, the values from last to first, the count as text, InitArray (42) and
    // SetVariable (1D). InitArray pops the count and then the elements starting with the first,
    // hence 'q' is pushed before 'p'.
    EXPECT_TRUE(s.AddSetArrayVariable("a", 2, values));
    s.AddGetArrayElement("a", -12);
    EXPECT_EQ(Hex(Emitted(s)),
              Hex(Bytes("96 03 00 00 61 00  96 03 00 00 71 00  96 03 00 00 70 00  96 03 00 00 32 00"
                        "42 1D"
                        "96 03 00 00 61 00  1C  96 05 00 00 2D 31 32 00  4E")));
}

TEST(ActionSequenceTest, CountsLabelsSizeIgnoresThem)
{
    CActionSequence s;
    s.AddLabel("top");
    s.AddAction(new FlashActionStop, true);
    s.AddJump("top");
    // A label counts as an entry but takes no bytes: three entries, yet 1 + 5 bytes for Stop and
    // Jump.
    EXPECT_EQ(s.GetCount(), 3);
    EXPECT_EQ(s.GetSize(), 6);
}

TEST(ActionSequenceTest, CallerRecordsStayTheCallersAndEmitTwice)
{
    FlashActionPlay play; // the caller's: not deleted by the sequence
    FlashTagDoAction first, second;
    {
        CActionSequence s;
        s.AddAction(&play, false);
        s.AddLabel("l");
        s.AddJump("l");
        s.AppendToDoAction(first);
        s.AppendToDoAction(second);
        // The header 07 03 packs code 12 with a length of 7: Play, the five-byte Jump and the end
        // byte. The Jump ends at 6 and its label lies at 1, giving -5.
        EXPECT_EQ(Hex(Written(first)), "07 03 06 99 02 00 FB FF 00");
        EXPECT_EQ(Written(first), Written(second));
    }
    std::ostringstream still;
    play.Write(still);
    EXPECT_EQ(Hex(still.str()), "06");
}

// Walks a resolved run of records and checks that every Jump and If lands on
// the start of a record (or the end of the run).
void ExpectBranchesOnBoundaries(const FlashActionList& actions)
{
    std::vector<std::uint32_t> ends;
    std::set<std::uint32_t> starts;
    std::uint32_t at = 0;
    for (FlashActionRecord* r : actions) {
        starts.insert(at);
        std::ostringstream s;
        r->Write(s);
        at += static_cast<std::uint32_t>(s.str().size());
        ends.push_back(at);
    }
    starts.insert(at);
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (auto* b = dynamic_cast<FlashActionBranch*>(actions[i])) {
            SCOPED_TRACE(i);
            // Offsets count from the end of the branch record. A target before the run wraps to a
            // huge unsigned value, which is not among the starts either. Function bodies are not
            // entered, so a body with branches needs its own call.
            EXPECT_TRUE(starts.count(static_cast<std::uint32_t>(ends[i] + b->GetBranchOffset())));
        }
    }
}

TEST(ActionSequenceTest, AssembledScriptReadsBackRecordByRecord)
{
    ErrorHooks hooks;
    // i = 0; while (i < 3) { trace(i); i++ } with a nested function.
    CActionSequence loop;
    loop.AddAction(new FlashActionPushEx("i"), true);
    loop.AddAction(new FlashActionPushEx(PushInteger, 0), true);
    loop.AddAction(new FlashActionSetVariable, true);
    loop.AddLabel("test");
    loop.AddAction(new FlashActionPushEx("i"), true);
    loop.AddAction(new FlashActionGetVariable, true);
    loop.AddAction(new FlashActionPushEx(PushInteger, 3), true);
    loop.AddAction(new FlashActionLess2, true);
    loop.AddAction(new FlashActionNot, true);
    loop.AddIf("done");
    loop.AddAction(new FlashActionPushEx("i"), true);
    loop.AddAction(new FlashActionGetVariable, true);
    loop.AddAction(new FlashActionTrace, true);
    loop.AddAction(new FlashActionPushEx("i"), true);
    loop.AddAction(new FlashActionPushEx("i"), true);
    loop.AddAction(new FlashActionGetVariable, true);
    loop.AddAction(new FlashActionIncrement, true);
    loop.AddAction(new FlashActionSetVariable, true);
    loop.AddJump("test");
    // The label yields no record, so the If that leaves the loop lands on the first byte of the
    // outer function added below.
    loop.AddLabel("done");

    // Functions are filled from the innermost out, so each has its body before it is added to its
    // parent. Both are local objects and go in with false, since a sequence must not delete them.
    CActionSequence innerBody;
    innerBody.AddLabel("again");
    innerBody.AddAction(new FlashActionPop, true);
    innerBody.AddIf("again");
    FlashActionDefineFunction inner("inner", "x", nullptr);
    innerBody.AppendToDefineFunction(inner);
    CActionSequence outerBody;
    outerBody.AddAction(&inner, false);
    outerBody.AddAction(new FlashActionReturn, true);
    FlashActionDefineFunction outer("outer", "a", "b", nullptr);
    outerBody.AppendToDefineFunction(outer);
    loop.AddAction(&outer, false);

    FlashTagDoAction tag;
    loop.AppendToDoAction(tag);
    std::string bytes = Written(tag);

    std::istringstream in(bytes);
    FlashTagHeader h;
    std::string body;
    ASSERT_TRUE(ReadTag(in, h, body));
    FlashTagDoAction back;
    ASSERT_TRUE(ReadTagBody(back, h, body));
    ASSERT_EQ(back.GetActions().size(), tag.GetActions().size());
    for (std::size_t i = 0; i < tag.GetActions().size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.GetActions()[i]->GetCode(), tag.GetActions()[i]->GetCode());
        std::ostringstream a, b;
        tag.GetActions()[i]->Write(a);
        back.GetActions()[i]->Write(b);
        EXPECT_EQ(Hex(a.str()), Hex(b.str()));
    }
    ExpectBranchesOnBoundaries(back.GetActions());
    auto* readOuter = dynamic_cast<FlashActionDefineFunction*>(back.GetActions().back());
    ASSERT_NE(readOuter, nullptr);
    ASSERT_EQ(readOuter->GetBody().size(), 2u);
    auto* readInner = dynamic_cast<FlashActionDefineFunction*>(readOuter->GetBody()[0]);
    ASSERT_NE(readInner, nullptr);
    EXPECT_STREQ(readInner->GetName(), "inner");
    EXPECT_STREQ(readInner->GetParameters()[0], "x");
    // The inner body is walked on its own: Pop takes one byte and the If five, so 'again' is
    // reached with -6.
    ExpectBranchesOnBoundaries(readInner->GetBody());
    EXPECT_TRUE(ErrorHooks::s_messages.empty());
}

} // namespace
