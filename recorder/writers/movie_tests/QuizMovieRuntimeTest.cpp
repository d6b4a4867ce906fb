// Quiz clips played in the Flash runtime: answers clicked at the layout's
// places, the SCORM host's FSCommand calls, the pass and fail actions, the
// time limit, and the score code the movie makes.
#include "recorder/writers/movie_tests/SwfReading.h"

#include "recorder/model/Action.h"
#include "recorder/quiz/QuizOverlay.h"
#include "recorder/quiz/QuizScoreCode.h"
#include "recorder/swf/FlashActions.h"
#include "testing/ScratchFolder.h"
#include "testing/SwfPlayer.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct QuizPlay {
    explicit QuizPlay(LONG points0, LONG points1, LONG points2)
    {
        quiz = new CQuizOverlay(&p.project.pom);
        quiz->ResetRuntimeState();
        quiz->SetSize(320, 240);
        quiz->SetBackgroundColor(RGB(255, 255, 255));
        quiz->SetQuizIndex(0);
        quiz->SetQuizProjectUID(4711);
        quiz->SetMinPercentageToPass(80);
        quiz->AddQuestion({ "First?", points0 }, { { "right", 1 }, { "wrong", 0 } });
        quiz->AddQuestion({ "Second?", points1 }, { { "wrong", 0 }, { "right", 1 } });
        quiz->AddQuestion({ "Third?", points2 }, { { "right", 1 }, { "wrong", 0 } });
        auto* passed = new CActionOpenURL(&p.project.pom);
        passed->SetURL("http://127.0.0.1/passed.html");
        quiz->GetOnQuizPassedActions().push_back(passed);
        auto* failed = new CActionOpenURL(&p.project.pom);
        failed->SetURL("http://127.0.0.1/failed.html");
        quiz->GetOnQuizFailedActions().push_back(failed);
        EXPECT_TRUE(p.overlays->AddOverlay(quiz, 0, 40, FALSE));
    }

    std::vector<std::string> Play(const std::vector<swfplayer::Point>& clicks, int lines, int waitMs,
                                  const std::string& screenshot = {})
    {
        const std::string movie = folder / "quiz.swf";
        EXPECT_EQ(
            SwfMovieBuilder(movie.c_str(), "", 320, 240, 320, 240, 0, 0.1, p.video, p.overlays, false, true, true), 1);
        swfplayer::Options options;
        options.clicks = clicks;
        options.lines = lines;
        options.waitMs = waitMs;
        options.screenshot = screenshot;
        const swfplayer::Result result = swfplayer::Play(movie, options);
        EXPECT_EQ(result.status, 0) << result.errors;
        return result.lines;
    }

    // Where to click: an answer's box, the Next button, a blank place (the
    // first clicks may come before the scheduler has shown the quiz).
    swfplayer::Point Answer(int question, int answer) const
    {
        const RECT& r = quiz->m_answerRects.at(question).at(answer);
        return { static_cast<int>(r.left) + 11, static_cast<int>(r.top) + 11 };
    }
    // On the disc beside its arrow.
    swfplayer::Point Next() const { return { 320 - 83, 240 - 50 }; }
    static swfplayer::Point Blank() { return { 160, 120 }; }

    ScratchFolder folder;
    SwfProject p;
    CQuizOverlay* quiz = nullptr;
};

std::vector<std::string> FsCommands(const std::vector<std::string>& lines)
{
    std::vector<std::string> commands;
    for (const std::string& line : lines)
        if (line.rfind("fscommand LMS", 0) == 0)
            commands.push_back(line.substr(10));
    return commands;
}

TEST(QuizMovieRuntimeTest, AnswersScoreAndScormReport)
{
    QuizPlay play(1, 2, 2);
    play.quiz->SetShowScoreCardAfterQuiz(1).SetShowPercentageScore(1);
    // The layout the builder uses: the quiz lays itself out the same way.
    play.quiz->PrecomputeLayout();
    // Question 0: the right answer, then the wrong one (which unchecks the
    // right one), then the wrong one again (which unchecks it): no answer.
    const std::vector<swfplayer::Point> clicks {
        QuizPlay::Blank(), QuizPlay::Blank(), QuizPlay::Blank(), play.Answer(0, 0),
        play.Answer(0, 1), play.Answer(0, 1), play.Next(),       play.Answer(1, 1),
        play.Next(),       play.Answer(2, 0), play.Next(),       play.Next(),
    };
    const std::vector<std::string> lines = play.Play(clicks, 18, 300);
    const std::vector<std::string> expected {
        "LMSSetValue 'cmi.interactions.0.id', 'Quiz_1_Question_1'",
        "LMSSetValue 'cmi.interactions.0.weighting', '1'",
        "LMSSetValue 'cmi.interactions.0.type', 'choice'",
        "LMSSetValue 'cmi.interactions.0.result', 'wrong'",
        "LMSSetValue 'cmi.interactions.1.id', 'Quiz_1_Question_2'",
        "LMSSetValue 'cmi.interactions.1.weighting', '2'",
        "LMSSetValue 'cmi.interactions.1.type', 'choice'",
        "LMSSetValue 'cmi.interactions.1.student_response', '1'",
        "LMSSetValue 'cmi.interactions.1.result', 'correct'",
        "LMSSetValue 'cmi.interactions.2.id', 'Quiz_1_Question_3'",
        "LMSSetValue 'cmi.interactions.2.weighting', '2'",
        "LMSSetValue 'cmi.interactions.2.type', 'choice'",
        "LMSSetValue 'cmi.interactions.2.student_response', '0'",
        "LMSSetValue 'cmi.interactions.2.result', 'correct'",
        "LMSSetValue 'cmi.core.score.raw', '80'",
        "LMSCommit ''",
    };
    EXPECT_EQ(FsCommands(lines), expected);
    EXPECT_TRUE(std::count(lines.begin(), lines.end(), "getURL http://127.0.0.1/passed.html _blank"));
    EXPECT_FALSE(std::count(lines.begin(), lines.end(), "getURL http://127.0.0.1/failed.html _blank"));
}

// Each page as the runtime draws it, kept beside the test: the first
// question with the title and the remaining time, a feedback page, the
// score card and the cumulative page with the result buttons.
TEST(QuizMovieRuntimeTest, PagesAsDrawn)
{
    // Kept beside the test when LINTAVO_UPDATE_PICTURES is set, else in the
    // test's scratch folder.
    const std::string pictures = std::getenv("LINTAVO_UPDATE_PICTURES")
        ? std::string(SWF_TEST_SOURCE_DIR) + "/recorder/writers/movie_tests/pictures/"
        : ::testing::TempDir();
    struct Page {
        int nexts;
        const char* picture;
    };
    const Page pages[] = {
        { 0, "quiz_question.png" },
        { 1, "quiz_feedback.png" },
        { 6, "quiz_score_card.png" },
        { 7, "quiz_cumulative.png" },
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.picture);
        QuizPlay play(1, 2, 2);
        play.quiz->SetInformIfAnswerIsCorrect(1)
            .SetShowCorrectAnswer(1)
            .SetShowScoreCardAfterQuiz(1)
            .SetShowPercentageScore(1)
            .SetUseMaxQuizTime(1)
            .SetMaxQuizTimeSeconds(600)
            .SetIsFinalQuiz(1);
        play.quiz->SetShowCumulativeScoreCard(1);
        play.quiz->SetShowEmailResultButton(1);
        play.quiz->SetShowPrintResultButton(1);
        play.quiz->SetTitle("Quiz");
        play.quiz->PrecomputeLayout();
        std::vector<swfplayer::Point> clicks { QuizPlay::Blank(), QuizPlay::Blank(), QuizPlay::Blank(),
                                               play.Answer(0, 1) };
        for (int i = 0; i < page.nexts; ++i)
            clicks.push_back(play.Next());
        play.Play(clicks, 0, 500, pictures + page.picture);
        const swfplayer::Picture picture = swfplayer::ReadPng(pictures + page.picture);
        EXPECT_EQ(picture.width, 320u);
        EXPECT_EQ(picture.height, 240u);
    }
}

// The e-mail button of the cumulative page sends the cumulative score with
// a code of the movie's score-code function that the verifier accepts.
TEST(QuizMovieRuntimeTest, EmailButtonSendsAVerifiableCode)
{
    QuizPlay play(1, 2, 2);
    play.quiz->SetIsFinalQuiz(1);
    play.quiz->SetShowCumulativeScoreCard(1);
    play.quiz->SetShowEmailResultButton(1);
    play.quiz->SetShowPrintResultButton(1);
    play.quiz->SetEmailAddress("teacher@example.test");
    play.quiz->PrecomputeLayout();
    // Questions 1 and 2 right: 4 of 5 points.
    const std::vector<swfplayer::Point> clicks {
        QuizPlay::Blank(), QuizPlay::Blank(), QuizPlay::Blank(), play.Next(),       play.Answer(1, 1),
        play.Next(),       play.Answer(2, 0), play.Next(),       QuizPlay::Blank(), { 320 - 83, 240 - 175 },
    };
    const std::vector<std::string> lines = play.Play(clicks, 0, 500);
    std::string mail;
    for (const std::string& line : lines)
        if (line.rfind("getURL mailto:teacher@example.test?subject=", 0) == 0)
            mail = line;
    ASSERT_FALSE(mail.empty()) << testing::PrintToString(lines);
    EXPECT_NE(mail.find("%3A%2080%25"), std::string::npos) << mail;
    const std::size_t end = mail.rfind(" _self");
    ASSERT_NE(end, std::string::npos);
    ASSERT_GE(end, 36u);
    const std::string code = mail.substr(end - 36, 36);
    const QuizCodeCheck check = CheckQuizScoreCode(code.c_str(), 4711);
    EXPECT_EQ(check.result, QuizCodeResult::Score) << mail;
    EXPECT_EQ(check.score, 80);
}

// A timed quiz left alone ends at its time limit and reports its score; its
// questions carry no points, which gives 0 and not a division by zero.
TEST(QuizMovieRuntimeTest, TimeLimitAndNoPoints)
{
    QuizPlay play(0, 0, 0);
    play.quiz->SetUseMaxQuizTime(1).SetMaxQuizTimeSeconds(3);
    const std::vector<std::string> lines = play.Play({}, 16, 300);
    const std::vector<std::string> commands = FsCommands(lines);
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[commands.size() - 2], "LMSSetValue 'cmi.core.score.raw', '0'");
    EXPECT_EQ(commands.back(), "LMSCommit ''");
    // No points: not passed at a pass mark of 80.
    EXPECT_TRUE(std::count(lines.begin(), lines.end(), "getURL http://127.0.0.1/failed.html _blank"));
}

// The score-code function's bytes in a movie of their own, traced for a
// table of scores and identifiers; the verifier reads every code back.
TEST(QuizMovieRuntimeTest, ScoreCodesCheckWithTheVerifier)
{
    const std::vector<int> scores { 0, 1, 9, 10, 55, 80, 99, 100 };
    const std::vector<LONG> ids { 1, 123456, 999999 };
    CActionSequence script;
    script.AddAction(new FlashActionPrecompiledData(456), true);
    for (LONG id : ids)
        for (int score : scores) {
            script.AddAction(new FlashActionPushEx(PushInteger, id), true);
            script.AddAction(new FlashActionPushEx(PushInteger, score), true);
            script.AddAction(new FlashActionPushEx(PushInteger, 2), true);
            script.AddAction(new FlashActionPushEx("es"), true);
            script.AddAction(new FlashActionCallFunction, true);
            script.AddAction(new FlashActionTrace, true);
        }
    FlashIDEnabled::SetIDCounter(1);
    std::ostringstream body;
    FlashTagDoAction action;
    script.AppendToDoAction(action);
    body << action;
    FlashTagShowFrame show;
    body << show;
    FlashTagEnd end;
    body << end;
    const std::string tags = body.str();
    std::ostringstream file;
    file << FlashHeader(8, static_cast<std::uint32_t>(tags.size()), 2000, 2000, 12.0, 1);
    file << tags;
    ScratchFolder folder;
    const std::string movie = folder / "codes.swf";
    ScratchFolder::Write(movie, file.str());

    swfplayer::Options options;
    options.lines = static_cast<int>(scores.size() * ids.size());
    const swfplayer::Result result = swfplayer::Play(movie, options);
    ASSERT_EQ(result.status, 0) << result.errors;
    ASSERT_EQ(result.lines.size(), scores.size() * ids.size());
    std::size_t line = 0;
    for (LONG id : ids)
        for (int score : scores) {
            const std::string code = result.lines[line++];
            SCOPED_TRACE(code);
            ASSERT_EQ(code.size(), 36u);
            EXPECT_TRUE(std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
            const QuizCodeCheck check = CheckQuizScoreCode(code.c_str(), id);
            EXPECT_EQ(check.result, QuizCodeResult::Score);
            EXPECT_EQ(check.score, score);
            EXPECT_EQ(CheckQuizScoreCode(code.c_str(), id == 1 ? 2 : 1).result, QuizCodeResult::Invalid);
            EXPECT_EQ(CheckQuizScoreCode(code.substr(0, 35).c_str(), id).result, QuizCodeResult::Invalid);
            EXPECT_EQ(CheckQuizScoreCode((code + "A").c_str(), id).result, QuizCodeResult::Invalid);
            for (std::size_t i = 0; i < 30; ++i) {
                std::string changed = code;
                changed[i] = static_cast<char>('A' + (changed[i] - 'A' + 1) % 26);
                EXPECT_EQ(CheckQuizScoreCode(changed.c_str(), id).result, QuizCodeResult::Invalid) << i;
            }
            std::mt19937 random(static_cast<unsigned>(score * 1000 + id));
            const QuizCodeCheck reference = CheckQuizScoreCode(MakeQuizScoreCode(score, id, random), id);
            EXPECT_EQ(reference.result, QuizCodeResult::Score);
            EXPECT_EQ(reference.score, score);
        }
}

} // namespace
