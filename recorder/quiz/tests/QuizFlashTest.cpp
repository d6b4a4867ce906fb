// The quiz's movie characters: shapes, buttons and their action bytes read
// back by our reader and by an outside SWF parser, the e-mail address, and
// the buttons played in a real Flash runtime.
#include "recorder/quiz/QuizOverlay.h"

#include "recorder/model/Action.h"
#include "recorder/swf/ActionSequence.h"
#include "recorder/swf/FlashButtons.h"
#include "recorder/swf/FlashPlaceObject2ex.h"
#include "recorder/swf/FlashShapes.h"
#include "testing/Bytes.h"
#include "testing/SwfPlayer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

using namespace testkit;

namespace {

constexpr LONG kW = 640, kH = 480;

struct Tag {
    FlashTagHeader header;
    std::string body;
};

std::vector<Tag> TagsOf(const std::string& bytes)
{
    std::istringstream in(bytes);
    std::vector<Tag> tags;
    Tag t;
    while (in.peek() != EOF && ReadTag(in, t.header, t.body))
        tags.push_back(t);
    return tags;
}

std::vector<int> CodesOf(const std::vector<Tag>& tags)
{
    std::vector<int> codes;
    for (const Tag& t : tags)
        codes.push_back(t.header.GetTagCode());
    return codes;
}

FlashShapeWithStyle ShapeOf(const Tag& tag)
{
    FlashTagDefineShape3 shape;
    EXPECT_TRUE(ReadTagBody(shape, tag.header, tag.body));
    return shape.GetShape();
}

struct Edge {
    int dx, dy;
    bool operator==(const Edge&) const = default;
};

std::vector<Edge> StraightsOf(const FlashShape& shape, std::size_t from, std::size_t to)
{
    std::vector<Edge> edges;
    for (std::size_t i = from; i < to && i < shape.GetRecordCount(); ++i)
        if (shape.GetKind(i) == FlashShape::Straight)
            edges.push_back({ shape.GetStraight(i).GetDX(), shape.GetStraight(i).GetDY() });
    return edges;
}

class QuizFlash : public ::testing::Test {
protected:
    void SetUp() override
    {
        FlashIDEnabled::SetIDCounter(1);
        quiz.ResetRuntimeState();
        quiz.SetSize(kW, kH);
        quiz.SetBackgroundColor(RGB(250, 240, 200));
        quiz.SetQuizProjectUID(4711);
    }
    void TearDown() override
    {
        quiz.SetQuizProjectUID(0);
        quiz.SetShowPrintResultButton(0);
        quiz.SetEmailAddress("");
        quiz.SetEmailSubject("");
    }
    CQuizOverlay quiz;
};

TEST_F(QuizFlash, CheckBoxClipAtTwoScales)
{
    struct Row {
        const char* name;
        double scaleX, scaleY;
        std::vector<Edge> box;
        Edge firstMarkEdge;
    };
    const Row rows[] = {
        { "scale 1", 1.0, 1.0, { { 440, 0 }, { 0, 440 }, { -440, 0 }, { 0, -440 } }, { 80, 0 } },
        { "half as wide", 0.5, 1.0, { { 220, 0 }, { 0, 440 }, { -220, 0 }, { 0, -440 } }, { 40, 0 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FlashIDEnabled::SetIDCounter(1);
        std::ostringstream out;
        const int id = quiz.WriteCheckBoxClip(out, row.scaleX, row.scaleY);
        const std::vector<Tag> tags = TagsOf(out.str());
        ASSERT_EQ(CodesOf(tags), (std::vector<int> { 32, 32, 39 }));
        EXPECT_EQ(id, 3);
        const FlashShapeWithStyle box = ShapeOf(tags[0]);
        ASSERT_EQ(box.GetKind(0), FlashShape::Change);
        EXPECT_EQ(box.GetChange(0).GetMoveX(), 0);
        EXPECT_EQ(box.GetChange(0).GetFillStyle1(), 1);
        EXPECT_EQ(box.GetChange(0).GetLineStyle(), 1);
        EXPECT_EQ(StraightsOf(box, 0, 99), row.box);
        const FlashShapeWithStyle mark = ShapeOf(tags[1]);
        EXPECT_EQ(mark.GetChange(0).GetMoveY(), 80);
        const std::vector<Edge> cross = StraightsOf(mark, 0, 99);
        ASSERT_EQ(cross.size(), 12u);
        EXPECT_EQ(cross[0], row.firstMarkEdge);

        // Two frames, each stopping: the empty box at depth 0, the mark at 1.
        FlashTagSprite sprite;
        ASSERT_TRUE(ReadTagBody(sprite, tags[2].header, tags[2].body));
        EXPECT_EQ(sprite.GetID(), 3);
        EXPECT_EQ(sprite.GetFrameCount(), 2);
        // Id 3, two frames; frame 1: PlaceObject2 (depth 0, character 1, the
        // identity matrix), DoAction with Stop, ShowFrame; frame 2 the same
        // for the mark at depth 1; End.
        EXPECT_EQ(Hex(tags[2].body),
                  "03 00 02 00 "
                  "87 06 06 00 00 01 00 02 00 02 03 07 00 40 00 "
                  "87 06 06 01 00 02 00 02 00 02 03 07 00 40 00 00 00");
    }
}

// The actions of a button's one condition, as bytes.
std::string ConditionOf(const Tag& button)
{
    FlashTagDefineButton2 back;
    EXPECT_TRUE(ReadTagBody(back, button.header, button.body));
    EXPECT_FALSE(back.IsTrackAsMenu());
    EXPECT_EQ(back.GetButtonRecordCount(), 1u);
    EXPECT_EQ(back.GetButtonRecord(0)->GetStates(), 15);
    EXPECT_EQ(back.GetButtonRecord(0)->GetDepth(), 2);
    EXPECT_EQ(back.GetConditionCount(), 1u);
    // The condition word is the last record's: its offset 0, then 04 00.
    const std::size_t at = button.body.find(Bytes("00 00 04 00"), 4);
    EXPECT_NE(at, std::string::npos);
    return at == std::string::npos ? "" : Hex(button.body.substr(at + 4));
}

TEST_F(QuizFlash, BackAndNextStepTheFrame)
{
    const std::string step = "96 0F 00 00 5F 63 75 72 72 65 6E 74 66 72 61 6D 65 00 1C %s "
                             "96 09 00 06 00 00 F0 3F 00 00 00 00 "
                             "96 0D 00 00 67 6F 74 6F 41 6E 64 53 74 6F 70 00 3D 17 00";
    struct Row {
        const char* name;
        int (CQuizOverlay::*write)(std::ostream&, double, double);
        const char* stepCode;
        std::int32_t discLeft;
        Edge firstArrowEdge;
    };
    const Row rows[] = {
        { "back", &CQuizOverlay::WriteBackButton, "51", 60 * 20, { 0, 260 } },
        { "next", &CQuizOverlay::WriteNextButton, "50", (kW - 88) * 20, { 0, 260 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FlashIDEnabled::SetIDCounter(1);
        std::ostringstream out;
        EXPECT_EQ((quiz.*row.write)(out, 1.0, 1.0), 2);
        const std::vector<Tag> tags = TagsOf(out.str());
        ASSERT_EQ(CodesOf(tags), (std::vector<int> { 32, 34 }));
        const FlashShapeWithStyle shape = ShapeOf(tags[0]);
        // The disc from its top point, eight curves, then the arrow.
        EXPECT_EQ(shape.GetChange(0).GetMoveX(), row.discLeft + 14 * 20);
        EXPECT_EQ(shape.GetChange(0).GetMoveY(), (kH - 64) * 20);
        for (std::size_t i = 1; i <= 8; ++i)
            EXPECT_EQ(shape.GetKind(i), FlashShape::Curved) << i;
        EXPECT_EQ(shape.GetCurved(1).GetControlDX(), 116); // 0.2075 * 560 twips
        EXPECT_EQ(shape.GetCurved(1).GetAnchorDY(), 82);   // 0.1465 * 560
        EXPECT_EQ(shape.GetKind(9), FlashShape::Change);
        EXPECT_EQ(shape.GetChange(9).GetMoveY(), (kH - 56) * 20);
        EXPECT_EQ(StraightsOf(shape, 10, 13).front(), row.firstArrowEdge);
        char expected[512];
        std::snprintf(expected, sizeof expected, step.c_str(), row.stepCode);
        EXPECT_EQ(ConditionOf(tags[1]), expected);
    }
}

TEST_F(QuizFlash, PrintAndEmailButtons)
{
    std::ostringstream print;
    quiz.WritePrintResultButton(print, 1.0, 1.0);
    std::vector<Tag> tags = TagsOf(print.str());
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(ShapeOf(tags[0]).GetChange(0).GetMoveY(), (kH - 139) * 20);
    // _parent.printScreen()
    EXPECT_EQ(ConditionOf(tags[1]),
              "96 05 00 07 00 00 00 00 96 09 00 00 5F 70 61 72 65 6E 74 00 1C "
              "96 0D 00 00 70 72 69 6E 74 53 63 72 65 65 6E 00 52 17 00");

    // The e-mail button sits 50 pixels higher above a shown print button.
    for (LONG withPrint : { 1, 0 }) {
        SCOPED_TRACE(withPrint);
        quiz.SetShowPrintResultButton(withPrint);
        quiz.SetEmailAddress("teacher@example.org");
        quiz.SetEmailSubject("Quiz");
        std::ostringstream email;
        quiz.WriteEmailResultButton(email, 1.0, 1.0);
        tags = TagsOf(email.str());
        ASSERT_EQ(CodesOf(tags), (std::vector<int> { 32, 34 }));
        const FlashShapeWithStyle shape = ShapeOf(tags[0]);
        EXPECT_EQ(shape.GetChange(0).GetMoveX(), (kW - 60 - 14) * 20);
        EXPECT_EQ(shape.GetChange(0).GetMoveY(), (kH - (withPrint ? 189 : 139)) * 20);
        const std::string actions = ConditionOf(tags[1]);
        const std::string address = "mailto:teacher@example.org?subject=Quiz&body=";
        EXPECT_EQ(actions.find(Hex(Bytes("96") + std::string(1, char(address.size() + 2)) + Bytes("00 00") + address)),
                  0u)
            << actions;
        // ... the score and its code: es(_parent.iCommulativePctScore, 4711).
        EXPECT_NE(actions.find("21 21 21 96 05 00 07 67 12 00 00 96 09 00 00 5F 70 61 72 65 6E 74 00 1C"),
                  std::string::npos);
        EXPECT_NE(actions.find("96 05 00 07 02 00 00 00 96 04 00 00 65 73 00 3D 21 "
                               "96 07 00 00 5F 73 65 6C 66 00 9A 01 00 00 00"),
                  std::string::npos)
            << actions;
        EXPECT_NE(actions.find(Hex("Cumulative%20Quiz%20Score %3A ")), std::string::npos);
        EXPECT_NE(actions.find(Hex("%25 %0D%0AScore%20verification%20code%3A%20")), std::string::npos);
    }
}

TEST_F(QuizFlash, MailtoAddress)
{
    struct Row {
        const char* name;
        const char* address;
        const char* subject;
        const char* expected;
    };
    const Row rows[] = {
        { "blanks", "a@b.org", "Quiz results", "mailto:a@b.org?subject=Quiz%20results&body=" },
        { "ampersand", "a@b.org", "Q&A", "mailto:a@b.org?subject=Q%26A&body=" },
        { "percent", "a@b.org", "50%", "mailto:a@b.org?subject=50%25&body=" },
        { "e acute", "a@b.org", "\xC3\xA9", "mailto:a@b.org?subject=%C3%A9&body=" },
        { "question and hash", "a@b.org", "a?b#c=d", "mailto:a@b.org?subject=a%3Fb%23c%3Dd&body=" },
        { "empty subject", "a@b.org", "", "mailto:a@b.org?subject=&body=" },
        { "address as it is", "Jo Doe+x@b.org", "x", "mailto:Jo Doe+x@b.org?subject=x&body=" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        quiz.SetEmailAddress(row.address);
        quiz.SetEmailSubject(row.subject);
        EXPECT_EQ(quiz.GetResultMailtoPrefix(), row.expected);
    }
}

TEST_F(QuizFlash, MissingIdentifierIsToldAndTheButtonWritten)
{
    std::vector<std::pair<std::string, std::string>> boxes;
    ScopedMessageBoxResponder responder([&](HWND, LPCSTR text, LPCSTR caption, UINT type) {
        boxes.emplace_back(text, caption);
        EXPECT_EQ(type & 0xF0u, static_cast<UINT>(MB_ICONERROR));
        return IDOK;
    });
    for (LONG identifier : { 0, 1000000, -3 }) {
        quiz.SetQuizProjectUID(identifier);
        std::ostringstream out;
        EXPECT_GT(quiz.WriteEmailResultButton(out, 1.0, 1.0), 0);
        EXPECT_EQ(CodesOf(TagsOf(out.str())), (std::vector<int> { 32, 34 }));
    }
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].first, "Lintavo project UID not set.\nScore reporting by email may not work.");
    EXPECT_EQ(boxes[0].second, "Internal Error");
    quiz.SetQuizProjectUID(999999);
    std::ostringstream out;
    quiz.WriteEmailResultButton(out, 1.0, 1.0);
    EXPECT_EQ(boxes.size(), 3u);
}

TEST_F(QuizFlash, BackgroundWithItsSeparator)
{
    std::ostringstream out;
    EXPECT_EQ(quiz.WriteBackgroundShape(out, 1.0, 0.5), 1);
    const std::vector<Tag> tags = TagsOf(out.str());
    ASSERT_EQ(tags.size(), 1u);
    const FlashShapeWithStyle shape = ShapeOf(tags[0]);
    ASSERT_EQ(shape.GetFillStyles().GetCount(), 1u);
    ASSERT_EQ(shape.GetKind(0), FlashShape::Change);
    EXPECT_EQ(shape.GetChange(0).GetFillStyle1(), 1);
    EXPECT_EQ(shape.GetChange(0).GetLineStyle(), 0);
    EXPECT_EQ(StraightsOf(shape, 0, 5),
              (std::vector<Edge> { { kW * 20, 0 }, { 0, kH * 10 }, { -kW * 20, 0 }, { 0, -kH * 10 } }));
    ASSERT_EQ(shape.GetKind(5), FlashShape::Change);
    EXPECT_EQ(shape.GetChange(5).GetMoveX(), 60 * 20);
    EXPECT_EQ(shape.GetChange(5).GetMoveY(), (kH - 74) * 10);
    EXPECT_EQ(shape.GetChange(5).GetFillStyle1(), 0);
    EXPECT_EQ(shape.GetChange(5).GetLineStyle(), 1);
    EXPECT_EQ(StraightsOf(shape, 6, 99), (std::vector<Edge> { { (kW - 120) * 20, 0 } }));
}

TEST_F(QuizFlash, PassActionsOfAQuizWithoutThem)
{
    CActionSequence seq;
    EXPECT_EQ(quiz.EmitQuizPassedActions(seq), 0);
    EXPECT_EQ(seq.GetCount(), 0);
    quiz.GetOnQuizPassedActions().push_back(new CActionPlay());
    EXPECT_EQ(quiz.EmitQuizPassedActions(seq), 1);
    EXPECT_GT(seq.GetCount(), 0);
}

// The stage's script: printScreen traces, and the box, released, shows
// its frame 2 and says so.
struct StageScript {
    StageScript()
    {
        Push(printBody, "printScreen");
        printBody.AddAction(new FlashActionTrace, true);
        printBody.AppendToDefineFunction(printScreen);

        releaseBody.AddAction(new FlashActionPushEx(PushInteger, 2), true);
        releaseBody.AddAction(new FlashActionPushEx(PushInteger, 1), true);
        Push(releaseBody, "this");
        releaseBody.AddAction(new FlashActionGetVariable, true);
        Push(releaseBody, "gotoAndStop");
        releaseBody.AddAction(new FlashActionCallMethod, true);
        releaseBody.AddAction(new FlashActionPop, true);
        Push(releaseBody, "box ");
        Push(releaseBody, "this");
        releaseBody.AddAction(new FlashActionGetVariable, true);
        Push(releaseBody, "_currentframe");
        releaseBody.AddAction(new FlashActionGetMember, true);
        releaseBody.AddAction(new FlashActionAdd2, true);
        releaseBody.AddAction(new FlashActionTrace, true);
        releaseBody.AppendToDefineFunction(onRelease);

        // quiz.cb_0_0.onRelease = function () { ... }; stop();
        script.AddAction(&printScreen, false);
        Push(script, "quiz");
        script.AddAction(new FlashActionGetVariable, true);
        Push(script, "cb_0_0");
        script.AddAction(new FlashActionGetMember, true);
        Push(script, "onRelease");
        script.AddAction(&onRelease, false);
        script.AddAction(new FlashActionSetMember, true);
        script.AddAction(new FlashActionStop, true);
        script.AppendToDoAction(tag);
    }
    static void Push(CActionSequence& s, const char* text) { s.AddAction(new FlashActionPushEx(text), true); }

    FlashActionDefineFunction printScreen { "printScreen", nullptr };
    FlashActionDefineFunction onRelease { "", nullptr };
    CActionSequence printBody, releaseBody, script;
    FlashTagDoAction tag;
};

// A movie of every quiz character: a quiz clip of three frames holding the
// Back, Next and print buttons and a check box, on the stage.
std::string QuizMovie(CQuizOverlay& quiz, std::vector<std::unique_ptr<FlashTag>>& keep, StageScript& stage)
{
    FlashIDEnabled::SetIDCounter(1);
    std::ostringstream body;
    const int background = quiz.WriteBackgroundShape(body, 1.0, 1.0);
    const int back = quiz.WriteBackButton(body, 1.0, 1.0);
    const int next = quiz.WriteNextButton(body, 1.0, 1.0);
    const int print = quiz.WritePrintResultButton(body, 1.0, 1.0);
    const int box = quiz.WriteCheckBoxClip(body, 1.0, 1.0);

    std::vector<std::unique_ptr<CActionSequence>> scripts;
    auto doAction = [&](const std::function<void(CActionSequence&)>& fill) {
        scripts.push_back(std::make_unique<CActionSequence>());
        fill(*scripts.back());
        auto tag = std::make_unique<FlashTagDoAction>();
        scripts.back()->AppendToDoAction(*tag);
        keep.push_back(std::move(tag));
        return static_cast<FlashTagDoAction*>(keep.back().get());
    };
    auto push = [](CActionSequence& s, const char* text) { s.AddAction(new FlashActionPushEx(text), true); };

    auto sprite = std::make_unique<FlashTagSprite>();
    const int ids[] = { background, back, next, print };
    for (int i = 0; i < 4; ++i) {
        keep.push_back(std::make_unique<FlashTagPlaceObject2ex>(i + 1, ids[i], FlashMatrix()));
        sprite->AddFlashTag(static_cast<FlashSpriteEnabled*>(keep.back().get()));
    }
    FlashMatrix at;
    at.SetTranslate(60 * 20, 150 * 20);
    auto placeBox = std::make_unique<FlashTagPlaceObject2ex>(5, box, at);
    placeBox->SetName("cb_0_0");
    sprite->AddFlashTag(placeBox.get());
    keep.push_back(std::move(placeBox));
    for (int frame = 1; frame <= 3; ++frame) {
        sprite->AddFlashTag(doAction([&](CActionSequence& s) {
            s.AddAction(new FlashActionStop, true);
            push(s, ("frame " + std::to_string(frame)).c_str());
            s.AddAction(new FlashActionTrace, true);
        }));
        keep.push_back(std::make_unique<FlashTagShowFrame>());
        sprite->AddFlashTag(static_cast<FlashSpriteEnabled*>(keep.back().get()));
    }

    FlashTagPlaceObject2ex placeQuiz(1, sprite->GetID(), FlashMatrix());
    placeQuiz.SetName("quiz");
    FlashTagShowFrame show;
    FlashTagEnd end;
    body << *sprite << placeQuiz << stage.tag << show << end;
    keep.push_back(std::move(sprite));
    std::ostringstream movie;
    movie << FlashHeader(8, static_cast<std::uint32_t>(body.str().size()), kW * 20, kH * 20, 30.0, 1) << body.str();
    return movie.str();
}

TEST_F(QuizFlash, OutsideParserReadsEveryCharacter)
{
    std::vector<std::unique_ptr<FlashTag>> keep;
    StageScript stage;
    const std::string movie = QuizMovie(quiz, keep, stage);
    const std::string path = testing::TempDir() + "quiz_characters.swf";
    std::ofstream(path, std::ios::binary) << movie;
    int status = 0;
    const std::string listing = RunAndCapture(
        { SWF_TEST_PYTHON, std::string(SWF_TEST_SOURCE_DIR) + "/tools/swfcheck/swftags.py", path }, status);
    std::remove(path.c_str());
    ASSERT_EQ(status, 0) << listing;
    std::istringstream lines(listing);
    std::string line;
    std::vector<std::string> tags;
    int conditions = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("tag ", 0) == 0) {
            EXPECT_NE(line.find(" ok"), std::string::npos) << line;
            std::istringstream fields(line.substr(4));
            std::string depth, code;
            fields >> depth >> code;
            tags.push_back(depth + ":" + code);
        }
        if (line.rfind("condition ", 0) == 0) {
            EXPECT_EQ(line, "condition 1");
            ++conditions;
        }
    }
    // Background; three buttons of a shape each; the box's two shapes and
    // its clip of two frames; the quiz clip of three frames; the stage.
    const std::vector<std::string> expected { "0:32", "0:32", "0:34", "0:32", "0:34", "0:32", "0:34", "0:32",
                                              "0:32", "0:39", "1:26", "1:12", "1:1",  "1:26", "1:12", "1:1",
                                              "0:39", "1:26", "1:26", "1:26", "1:26", "1:26", "1:12", "1:1",
                                              "1:12", "1:1",  "1:12", "1:1",  "0:26", "0:12", "0:1" };
    EXPECT_EQ(tags, expected) << listing;
    EXPECT_EQ(conditions, 3);
}

TEST_F(QuizFlash, ButtonsPlayInAFlashRuntime)
{
    std::vector<std::unique_ptr<FlashTag>> keep;
    StageScript stage;
    const std::string movie = QuizMovie(quiz, keep, stage);
    const std::string path = testing::TempDir() + "quiz_buttons.swf";
    std::ofstream(path, std::ios::binary) << movie;
    const std::vector<std::string> expected { "frame 1", "frame 2", "frame 3", "frame 2", "box 2", "printScreen" };
    swfplayer::Options options;
    // Next twice, Back, the box, print: on each disc beside its arrow, in
    // stage pixels.
    options.clicks
        = { { kW - 83, kH - 50 }, { kW - 83, kH - 50 }, { 83, kH - 50 }, { 71, 161 }, { kW - 83, kH - 125 } };
    options.lines = static_cast<int>(expected.size());
    const swfplayer::Result result = swfplayer::Play(path, options);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.lines, expected);
    std::remove(path.c_str());
}

} // namespace
