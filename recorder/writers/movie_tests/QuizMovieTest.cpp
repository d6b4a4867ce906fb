// The quiz clips of the player movie, read back with the SWF writer's
// readers and with the outside parser: the pages as frames, the text fields,
// the buttons' pages, the answers' texts and the placement's load script.
#include "recorder/writers/QuizSprite.h"
#include "recorder/writers/movie_tests/SwfReading.h"

#include "recorder/quiz/QuizOverlay.h"
#include "recorder/swf/FlashBitmapTags.h"
#include "testing/ScratchFolder.h"

#include <algorithm>
#include <map>

namespace {

// The tests fill this by position, as in { true, true, true, letters, true }, so the order of the
// members is part of its use: one added in the middle would shift the values behind it. Members
// left out stay false.
struct QuizSetup {
    // finalCumulative drives two settings of the quiz at once, the final-quiz mark and the
    // cumulative score card.
    bool inform = false, scoreCard = false, finalCumulative = false, letters = false, timed = false;
};

// Gives a quiz of three questions with 3, 2 and 2 answers, worth 1 + 2 + 2 = 5 points. The
// expected frame counts, field names and the second quiz's first question number all rest on these
// counts.
CQuizOverlay* AddQuiz(SwfProject& p, UINT index, const QuizSetup& setup)
{
    auto* quiz = new CQuizOverlay(&p.project.pom);
    quiz->ResetRuntimeState();
    // The same size as the stage that BuildMovie asks for.
    quiz->SetSize(320, 240);
    quiz->SetQuizIndex(index);
    quiz->SetQuizProjectUID(4711);
    // The time limit is set in every setup, but only `timed` turns it on. Stepping back is allowed
    // in every setup, and the tests look for the previous button accordingly.
    quiz->SetInformIfAnswerIsCorrect(setup.inform)
        .SetShowScoreCardAfterQuiz(setup.scoreCard)
        .SetIsFinalQuiz(setup.finalCumulative)
        .SetUseLettersForNumbering(setup.letters)
        .SetUseMaxQuizTime(setup.timed)
        .SetMaxQuizTimeSeconds(3)
        .SetAllowStepBackToPrevQuestion(1);
    quiz->SetShowCumulativeScoreCard(setup.finalCumulative);
    // Both result buttons are asked for in every setup, also where no cumulative page exists. This
    // lets the tests check that the page decides about them and not these two settings alone.
    quiz->SetShowEmailResultButton(1);
    quiz->SetShowPrintResultButton(1);
    // The &, < and > in the first answer exercise the escaping of field texts, and the third
    // answer takes the numbering as far as "C. " or "3. ".
    quiz->AddQuestion({ "First?", 1 }, { { "A & B <c>", 1 }, { "no", 0 }, { "third", 0 } });
    quiz->AddQuestion({ "Second?", 2 }, { { "x", 0 }, { "y", 1 } });
    quiz->AddQuestion({ "Third?", 2 }, { { "u", 1 }, { "v", 0 } });
    EXPECT_TRUE(p.overlays->AddOverlay(quiz, 0, 20, FALSE));
    return quiz;
}

// One frame of a sprite as its tags say.
struct Frame {
    // Runs parallel to placedCharacters: entry i of both comes from the same placement, so the two
    // must grow together.
    std::vector<std::string> placedNames;
    std::vector<std::uint16_t> placedCharacters;
    // The frame's changes of the display list in order: depth and the
    // character placed there, 0 for a removal.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> changes;
    // True as soon as one of the frame's action tags holds a stop; further tags in the frame
    // cannot clear it.
    bool stops = false;
};

// The characters on display in frame `f` (from 0), by depth.
std::map<std::uint16_t, std::uint16_t> DisplayedAt(const std::vector<Frame>& frames, std::size_t f)
{
    // A SWF frame holds only changes, and a character stays on display until its depth is removed
    // or taken by another. The state is therefore replayed from frame 0: a field placed in frame 1
    // and removed in frame 4 is still shown at f = 3.
    std::map<std::uint16_t, std::uint16_t> shown;
    // Frame `f` itself is included, so it must be less than frames.size().
    for (std::size_t i = 0; i <= f; ++i)
        for (const auto& [depth, character] : frames[i].changes) {
            if (character)
                shown[depth] = character;
            else
                shown.erase(depth);
        }
    return shown;
}

// An index over the parsed movie. The constructor notes where the characters are defined;
// Placement and Frames then decode the tags again when asked, so the tags must stay in place as
// long as the positions are used.
struct QuizMovie {
    Movie movie;
    // A lower index means defined earlier in the file, which the tests use to check the order of
    // definitions. If an id were defined twice, the later position would stay.
    std::map<std::uint16_t, std::size_t> definedAt; // character id -> tag index
    std::map<std::string, std::unique_ptr<FlashTagDefineEditBox>> fields;
    // Holds every field's id, also those of a repeated name, whereas `fields` keeps one field for
    // each name.
    std::map<std::uint16_t, std::string> fieldOf; // character id -> variable

    explicit QuizMovie(const std::string& bytes)
        : movie(ParseMovie(bytes))
    {
        for (std::size_t i = 0; i < movie.tags.size(); ++i) {
            const Tag& tag = movie.tags[i];
            // DefineSprite, DefineEditText, DefineButton2 and DefineShape3. Each body begins with
            // its 16-bit character id, so the first two bytes are enough to index them.
            if (tag.code == 39 || tag.code == 37 || tag.code == 34 || tag.code == 32) {
                std::uint16_t id = 0;
                std::memcpy(&id, tag.body.data(), 2);
                definedAt[id] = i;
            }
            if (tag.code == 37) {
                auto field = Read<FlashTagDefineEditBox>(tag);
                fieldOf[field->GetID()] = field->GetVariableName();
                // The name is copied out because the field itself may be moved into the map below.
                const std::string name = field->GetVariableName();
                // The first field of a name (a question's field is written
                // again for its feedback page, with the same text).
                if (!fields.count(name))
                    fields[name] = std::move(field);
            }
        }
    }

    // Finds the first PlaceObject2 of that name among the movie's own tags and gives null if there
    // is none. It does not open sprites, so names placed inside a quiz clip are looked up through
    // Frames.
    std::unique_ptr<FlashTagPlaceObject2ex> Placement(const std::string& name) const
    {
        for (const Tag& tag : movie.tags)
            if (tag.code == 26) {
                auto place = Read<FlashTagPlaceObject2ex>(tag);
                if (place->GetName() == name)
                    return place;
            }
        return nullptr;
    }

    // Splits a sprite's tags into frames at each ShowFrame. An id that was not indexed makes at()
    // throw.
    std::vector<Frame> Frames(std::uint16_t sprite) const
    {
        auto clip = Read<FlashTagSprite>(movie.tags.at(definedAt.at(sprite)));
        // One frame is open from the start, and each ShowFrame opens the next. Three ShowFrames
        // thus leave four entries, the last of which is dropped at the end.
        std::vector<Frame> frames(1);
        for (std::size_t i = 0; i < clip->GetTagCount(); ++i) {
            FlashSpriteEnabled* tag = clip->GetTag(i);
            if (auto* place = dynamic_cast<FlashTagPlaceObject2*>(tag)) {
                frames.back().placedNames.push_back(place->GetName());
                frames.back().placedCharacters.push_back(place->GetCharacterId());
                frames.back().changes.push_back({ place->GetDepth(), place->GetCharacterId() });
            } else if (auto* removal = dynamic_cast<FlashTagRemoveObject2*>(tag)) {
                // Character 0 marks the removal for DisplayedAt.
                frames.back().changes.push_back({ removal->GetDepth(), 0 });
            } else if (auto* action = dynamic_cast<FlashTagDoAction*>(tag)) {
                for (FlashActionRecord* record : action->GetActions())
                    frames.back().stops |= dynamic_cast<FlashActionStop*>(record) != nullptr;
            } else if (dynamic_cast<FlashTagShowFrame*>(tag)) {
                frames.emplace_back();
            }
        }
        // A placement after the last ShowFrame would never be displayed, and the pop_back below
        // would hide it from the tests.
        EXPECT_TRUE(frames.back().placedNames.empty());
        frames.pop_back();
        // The count in the sprite's header must agree with the ShowFrame tags found.
        EXPECT_EQ(frames.size(), clip->GetFrameCount());
        return frames;
    }

    // The first frame (from 1) that places the name, 0 for none.
    static int FirstFrameWith(const std::vector<Frame>& frames, const std::string& name)
    {
        // The index is raised by one to match Flash's frame numbers, which leaves 0 free for "not
        // placed".
        for (std::size_t f = 0; f < frames.size(); ++f)
            if (std::count(frames[f].placedNames.begin(), frames[f].placedNames.end(), name))
                return static_cast<int>(f + 1);
        return 0;
    }
};

// The result is checked with EXPECT because GoogleTest's ASSERT needs a function returning void.
// After a failed build the reading still goes on.
std::string BuildMovie(SwfProject& p, const std::string& path, bool scorm = true)
{
    EXPECT_EQ(SwfMovieBuilder(path.c_str(), "", 320, 240, 320, 240, 0, 2.0, p.video, p.overlays, false, true, scorm),
              1);
    return ReadAll(path);
}

// The variable names the load script sets, in order.
std::vector<std::string> LoadVariables(const FlashTagPlaceObject2ex& place)
{
    FlashTagDoAction holder;
    // Sequence 1 is the load script; the tests check its event flag separately.
    place.GetClipSequence(1)->AppendToDoAction(holder);
    std::vector<std::string> names;
    const FlashActionList& actions = holder.GetActions();
    // SetVariable takes a name and a value, pushed by the two records before it, so the name is at
    // i - 2. With push "bIsQuiz", push value, SetVariable as records 0 to 2, i = 2 reads record 0.
    // Starting at 2 keeps the index in range. A value built by several actions would break this
    // distance.
    for (std::size_t i = 2; i < actions.size(); ++i)
        if (dynamic_cast<FlashActionSetVariable*>(actions[i]))
            names.push_back(PushedValues({ actions[i - 2] }).at(0));
    return names;
}

TEST(QuizMovieTest, PagesAreFramesInTheOrderTheScriptReads)
{
    // Feedback doubles the 3 question frames to 6, and the score card and the cumulative page add
    // one frame each.
    struct Case {
        QuizSetup setup;
        int questionFrames, afterPages;
    };
    const Case cases[] = {
        { { false, false, false }, 3, 0 }, { { true, false, false }, 6, 0 }, { { true, true, false }, 6, 1 },
        { { true, false, true }, 6, 1 },   { { false, true, true }, 3, 2 },  { { true, true, true }, 6, 2 },
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "inform " << c.setup.inform << " score " << c.setup.scoreCard
                                        << " cumulative " << c.setup.finalCumulative);
        // A new project for each case, so that the quizzes of earlier cases do not pile up in the
        // movie.
        SwfProject p;
        AddQuiz(p, 0, c.setup);
        const std::string path = folder / "quiz.swf";
        QuizMovie m(BuildMovie(p, path));
        auto place = m.Placement("quiz_overlay_0");
        ASSERT_TRUE(place);
        const std::vector<Frame> frames = m.Frames(place->GetCharacterId());
        // One opening frame, the questions, the pages after them and three end frames: 1 + 3 + 0 +
        // 3 = 7 for the plainest case, 1 + 6 + 2 + 3 = 12 with everything on. It must hold before
        // going on, as the indexes below count back from the end.
        ASSERT_EQ(frames.size(), static_cast<std::size_t>(1 + c.questionFrames + c.afterPages + 3));
        EXPECT_TRUE(frames[0].stops);
        for (std::size_t f = frames.size() - 3; f < frames.size(); ++f)
            EXPECT_TRUE(frames[f].stops) << "end frame " << f + 1;

        // The panel and the buttons first, the check boxes of every answer
        // on the first page; the previous button from frame 3 on.
        EXPECT_EQ(QuizMovie::FirstFrameWith(frames, "nextButton"), 2);
        // The last answer of the last question, though frame 2 shows the first question.
        EXPECT_EQ(QuizMovie::FirstFrameWith(frames, "cb_2_1"), 2);
        // With feedback, frame 3 is the first question's feedback page; without it, the second
        // question.
        EXPECT_EQ(QuizMovie::FirstFrameWith(frames, "prevButton"), 3);
        // The cumulative page is the last one before the end frames: frame 1 + 6 + 2 = 9 with
        // feedback and score card, 1 + 6 + 1 = 8 without the card.
        EXPECT_EQ(QuizMovie::FirstFrameWith(frames, "emailButton"),
                  c.setup.finalCumulative ? 1 + c.questionFrames + c.afterPages : 0);
        EXPECT_EQ(QuizMovie::FirstFrameWith(frames, "printButton"),
                  c.setup.finalCumulative ? 1 + c.questionFrames + c.afterPages : 0);

        // Question k's fields on its page (frame k + 2, or 2k + 2 with
        // feedback), the question alone again on its feedback page.
        for (int k = 0; k < 3; ++k) {
            // Counted from 1, so the page itself is frames[page - 1] and its feedback page
            // frames[page]. For k = 2 with feedback that is page 6, frames[5] and frames[6].
            const int page = c.setup.inform ? 2 * k + 2 : k + 2;
            std::vector<std::string> vars;
            for (std::uint16_t id : frames[page - 1].placedCharacters)
                if (m.fieldOf.count(id))
                    vars.push_back(m.fieldOf[id]);
            EXPECT_TRUE(std::count(vars.begin(), vars.end(), "q_" + std::to_string(k))) << "page " << page;
            EXPECT_TRUE(std::count(vars.begin(), vars.end(), "a_" + std::to_string(k) + "_1")) << "page " << page;
            if (c.setup.inform) {
                std::vector<std::string> feedback;
                for (std::uint16_t id : frames[page].placedCharacters)
                    if (m.fieldOf.count(id))
                        feedback.push_back(m.fieldOf[id]);
                EXPECT_TRUE(std::count(feedback.begin(), feedback.end(), "q_" + std::to_string(k)));
                EXPECT_FALSE(std::count(feedback.begin(), feedback.end(), "a_" + std::to_string(k) + "_0"));
            }
        }

        // The end frames show no question: the last page's question and
        // answers and the previous button are gone, whichever page the
        // questions were left from.
        for (const auto& [depth, character] : DisplayedAt(frames, frames.size() - 3)) {
            // Characters that are not text fields get an empty name and pass the checks below.
            const std::string var = m.fieldOf.count(character) ? m.fieldOf[character] : "";
            // rfind from position 0 gives 0 only if the text begins with the prefix.
            EXPECT_NE(var.rfind("q_", 0), 0u) << var;
            EXPECT_NE(var.rfind("a_", 0), 0u) << var;
            EXPECT_NE(var, "prevButtonTextVar");
        }

        // The cumulative variables only on a final quiz with the card.
        const std::vector<std::string> vars = LoadVariables(*place);
        // Counting also catches a variable that is set twice.
        EXPECT_EQ(std::count(vars.begin(), vars.end(), "bShowCommulativeScore"), c.setup.finalCumulative ? 1 : 0);
        EXPECT_EQ(std::count(vars.begin(), vars.end(), "commulativeScorePageTitleStr"),
                  c.setup.finalCumulative ? 1 : 0);
        EXPECT_EQ(m.fields.count("EmailResultButtonTextVar"), c.setup.finalCumulative ? 1u : 0u);
        // The feedback, the score card or the cumulative page is each enough to bring this field
        // in.
        EXPECT_EQ(m.fields.count("answerRightWrongVar"),
                  c.setup.inform || c.setup.scoreCard || c.setup.finalCumulative ? 1u : 0u);

        // Every branch of the scripts lands, and the outside parser reads
        // every tag.
        EXPECT_GT(CheckAllBranches(m.movie.tags, "quiz movie"), 0);
        TopLevelTags(OutsideParser(path));
    }
}

TEST(QuizMovieTest, FieldsPlacementAndLoadScript)
{
    ScratchFolder folder;
    for (bool letters : { true, false }) {
        SwfProject p;
        AddQuiz(p, 0, { true, true, true, letters, true });
        QuizMovie m(BuildMovie(p, folder / "quiz.swf"));

        // The whole flag word is compared, so a change of any single flag shows up here.
        const std::map<std::string, std::uint16_t> flags {
            { "nextButtonTextVar", 0xED31 },
            { "quizTitleVar", 0xED31 },
            { "remainingTimeVar", 0xED11 },
            { "answerRightWrongVar", 0xED33 },
            { "q_0", 0xED11 },
            { "a_0_0", 0xE513 },
            { "prevButtonTextVar", 0xED31 },
            { "EmailResultButtonTextVar", 0xED31 },
            { "PrintResultButtonTextVar", 0xED31 },
        };
        for (const auto& [name, word] : flags) {
            // Checked first, because operator[] would put a null field in the map for a missing
            // name and the next line would follow it.
            ASSERT_TRUE(m.fields.count(name)) << name;
            EXPECT_EQ(m.fields[name]->GetFlags(), word) << name;
        }
        const FlashRGB& title = m.fields["quizTitleVar"]->GetTextColor();
        EXPECT_EQ(std::vector<int>({ title.GetR(), title.GetG(), title.GetB() }), std::vector<int>({ 2, 112, 235 }));
        // The number is put before the answer and the answer is escaped, giving "A. A &amp; B
        // &lt;c&gt;" with letters.
        EXPECT_EQ(m.fields["a_0_0"]->GetInitialText(), std::string(letters ? "A. " : "1. ") + "A &amp; B &lt;c&gt;");
        EXPECT_EQ(std::string(m.fields["a_0_2"]->GetInitialText()).substr(0, 3), letters ? "C. " : "3. ");
        EXPECT_EQ(std::string(m.fields["q_1"]->GetInitialText()), "Second?");

        auto place = m.Placement("quiz_overlay_0");
        ASSERT_TRUE(place);
        // The matrix carries its rotation part even though the value is zero.
        EXPECT_TRUE(place->GetMatrix().HasRotate());
        EXPECT_EQ(place->GetMatrix().GetRotate0(), FlashFixed());
        ASSERT_EQ(place->GetClipActionCount(), 3u);
        // In SWF clip events, bit 1 is load and bit 2 is enter frame.
        EXPECT_EQ(place->GetClipEvents(1), 1);
        EXPECT_EQ(place->GetClipEvents(2), 2);
        // Only the beginning of the list is fixed; the script may set more variables after these.
        // The timer and cumulative entries are there because this setup turns both on.
        const std::vector<std::string> expected {
            "bIsQuiz",
            "iQuizStartFrame",
            "titleString",
            "iQuizNumber",
            "iFirstQuestionNumber",
            "iQuestionCount",
            "fontName",
            "iAnswerCount_0",
            "iQuestionPoints_0",
            "q_0_answer",
            "iAnswerCount_1",
            "iQuestionPoints_1",
            "q_1_answer",
            "iAnswerCount_2",
            "iQuestionPoints_2",
            "q_2_answer",
            "bInformIfAnswerIsCorrect",
            "bShowCorrectAnswer",
            "answerIsRightStr",
            "answerIsWrongStr",
            "bShowScoreCardAfterQuiz",
            "bShowPassMessage",
            "bShowFailMessage",
            "bShowPercentageScore",
            "yourScoreIsStr",
            "iMinPctScoreToPass",
            "iMaxPossiblePoints",
            "answerTextStr",
            "selectedTextStr",
            "nonSelectedTextStr",
            "bUseMaxQuizTime",
            "iMaxQuizTimeSeconds",
            "bShowCommulativeScore",
            "commulativeScorePageTitleStr",
        };
        const std::vector<std::string> vars = LoadVariables(*place);
        // Keeps the range taken from `vars` below within its end.
        ASSERT_GE(vars.size(), expected.size());
        EXPECT_EQ(std::vector<std::string>(vars.begin(), vars.begin() + static_cast<long>(expected.size())), expected);
    }
}

TEST(QuizMovieTest, CheckBoxClipOnceBeforeTheFirstQuiz)
{
    ScratchFolder folder;
    SwfProject p;
    AddQuiz(p, 0, {});
    AddQuiz(p, 1, { false, false, true });
    QuizMovie m(BuildMovie(p, folder / "quiz.swf"));
    auto first = m.Placement("quiz_overlay_0"), second = m.Placement("quiz_overlay_1");
    ASSERT_TRUE(first && second);
    // Collects the character ids behind all check boxes of both quizzes. One id left in the set
    // means that they share a single clip; an empty set fails too.
    std::set<std::uint16_t> boxes;
    for (auto* place : { first.get(), second.get() })
        for (const Frame& frame : m.Frames(place->GetCharacterId()))
            for (std::size_t i = 0; i < frame.placedNames.size(); ++i)
                if (frame.placedNames[i].rfind("cb_", 0) == 0)
                    boxes.insert(frame.placedCharacters[i]);
    ASSERT_EQ(boxes.size(), 1u);
    const std::size_t box = m.definedAt.at(*boxes.begin());
    // A character must be defined before the sprite that places it.
    EXPECT_LT(box, m.definedAt.at(first->GetCharacterId()));
    EXPECT_LT(box, m.definedAt.at(second->GetCharacterId()));
    // Only the first quiz's questions come before the second's.
    const std::vector<std::string> pushed = [&] {
        FlashTagDoAction holder;
        second->GetClipSequence(1)->AppendToDoAction(holder);
        return PushedValues(holder.GetActions());
    }();
    auto at = std::find(pushed.begin(), pushed.end(), "iFirstQuestionNumber");
    ASSERT_NE(at, pushed.end());
    // The value is pushed right after its name. Questions count from 0 through the whole movie, so
    // the first quiz has 0 to 2 and the second begins at 3.
    EXPECT_EQ(*(at + 1), "3");
    // Counts the definitions themselves, since definedAt keeps one position for each id and cannot
    // show a repeat. The id is put together low byte first, and the unsigned casts keep bytes from
    // 0x80 up from turning negative.
    int sprites = 0;
    for (const Tag& tag : m.movie.tags)
        sprites += tag.code == 39 && tag.body.size() >= 2
            && static_cast<std::uint16_t>(static_cast<unsigned char>(tag.body[0])
                                          | static_cast<unsigned char>(tag.body[1]) << 8)
                == *boxes.begin();
    EXPECT_EQ(sprites, 1);
}

} // namespace
