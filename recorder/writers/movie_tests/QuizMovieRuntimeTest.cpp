// Quiz clips played in the Flash runtime: answers clicked at the layout's
// places, the SCORM host's FSCommand calls, the pass and fail actions, the
// time limit, and the score code the movie makes.
#include "recorder/writers/movie_tests/FlashExport.h"
#include "recorder/writers/movie_tests/SwfReading.h"

#include "recorder/model/Action.h"
#include "recorder/quiz/QuizOverlay.h"
#include "recorder/quiz/QuizScoreCode.h"
#include "recorder/swf/FlashActions.h"
#include "testing/ScratchFolder.h"
#include "testing/SwfPlayer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <set>

namespace {

// Three questions whose right answers are the first, the second and the
// first, shown from frame 0 on a stage of 320 x 240, with a pass mark of 80
// and an open-address action for passing and one for failing.
CQuizOverlay* AddQuiz(CPOM* pom, COverlayStream* overlays, LONG points0, LONG points1, LONG points2)
{
    auto* quiz = new CQuizOverlay(pom);
    quiz->ResetRuntimeState();
    quiz->SetSize(320, 240);
    quiz->SetBackgroundColor(RGB(255, 255, 255));
    quiz->SetQuizIndex(0);
    quiz->SetQuizProjectUID(4711);
    quiz->SetMinPercentageToPass(80);
    quiz->AddQuestion({ "First?", points0 }, { { "right", 1 }, { "wrong", 0 } });
    quiz->AddQuestion({ "Second?", points1 }, { { "wrong", 0 }, { "right", 1 } });
    quiz->AddQuestion({ "Third?", points2 }, { { "right", 1 }, { "wrong", 0 } });
    auto* passed = new CActionOpenURL(pom);
    passed->SetURL("http://127.0.0.1/passed.html");
    quiz->GetOnQuizPassedActions().push_back(passed);
    auto* failed = new CActionOpenURL(pom);
    failed->SetURL("http://127.0.0.1/failed.html");
    quiz->GetOnQuizFailedActions().push_back(failed);
    EXPECT_TRUE(overlays->AddOverlay(quiz, 0, 40, FALSE));
    return quiz;
}

// Where to click: an answer's box, the Next button, a blank place (the
// first clicks may come before the scheduler has shown the quiz).
swfplayer::Point AnswerSpot(const CQuizOverlay& quiz, int question, int answer)
{
    const RECT& r = quiz.m_answerRects.at(question).at(answer);
    return { static_cast<int>(r.left) + 11, static_cast<int>(r.top) + 11 };
}

// The movie's bytes with a looping clip of the test's own on the main
// timeline's first frame, which traces `expression` on every other frame.
std::string WithTracer(const std::string& bytes, const char* expression)
{
    std::ostringstream tags;
    FlashIDEnabled::SetIDCounter(60000);
    CActionSequence script;
    script.AddAction(new FlashActionPushEx(expression), true);
    script.AddAction(new FlashActionGetVariable, true);
    script.AddAction(new FlashActionTrace, true);
    FlashTagDoAction action;
    script.AppendToDoAction(action);
    FlashTagShowFrame first, second;
    FlashTagSprite tracer;
    tracer.AddFlashTag(&action);
    tracer.AddFlashTag(&first);
    tracer.AddFlashTag(&second);
    tags << tracer;
    FlashMatrix origin;
    origin.SetTranslate(0, 0);
    FlashTagPlaceObject2ex place(60000, tracer.GetID(), origin);
    tags << place;

    // Before the first ShowFrame: the tags start after the header's
    // rectangle (5 + 4 x Nbits bits), rate and frame count.
    EXPECT_EQ(bytes.substr(0, 3), "FWS");
    const std::size_t rectBits = 5 + 4 * (static_cast<unsigned char>(bytes[8]) >> 3);
    std::size_t at = 8 + (rectBits + 7) / 8 + 4;
    while (at + 2 <= bytes.size()) {
        const unsigned header = static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
        if (header >> 6 == 1)
            break;
        std::size_t length = header & 0x3F, size = 2;
        if (length == 0x3F) {
            std::uint32_t longLength = 0;
            std::memcpy(&longLength, bytes.data() + at + 2, 4);
            length = longLength;
            size = 6;
        }
        at += size + length;
    }
    std::string out = bytes.substr(0, at) + tags.str() + bytes.substr(at);
    const auto length = static_cast<std::uint32_t>(out.size());
    std::memcpy(out.data() + 4, &length, 4);
    return out;
}

struct QuizPlay {
    explicit QuizPlay(LONG points0, LONG points1, LONG points2)
        : quiz(AddQuiz(&p.project.pom, p.overlays, points0, points1, points2))
    {
    }

    // Writes the movie (into the play's own folder) and answers its path.
    std::string Build()
    {
        const std::string movie = folder / "quiz.swf";
        EXPECT_EQ(
            SwfMovieBuilder(movie.c_str(), "", 320, 240, 320, 240, 0, 0.1, p.video, p.overlays, false, true, true), 1);
        return movie;
    }
    static swfplayer::Options Options(const std::vector<swfplayer::Point>& clicks, int lines, int waitMs,
                                      const std::string& screenshot = {})
    {
        swfplayer::Options options;
        options.clicks = clicks;
        options.lines = lines;
        options.waitMs = waitMs;
        options.screenshot = screenshot;
        return options;
    }
    std::vector<std::string> Play(const std::vector<swfplayer::Point>& clicks, int lines, int waitMs,
                                  const std::string& screenshot = {})
    {
        const swfplayer::Result result = swfplayer::Play(Build(), Options(clicks, lines, waitMs, screenshot));
        EXPECT_EQ(result.status, 0) << result.errors;
        return result.lines;
    }

    // Plays the movie with a tracer of one of the quiz clip's variables.
    std::vector<std::string> PlayTraced(const char* variable, const swfplayer::Options& options)
    {
        const std::string movie = Build();
        const std::string expression
            = "_root." + std::string(static_cast<const char*>(quiz->GetName())) + "." + variable;
        ScratchFolder::Write(movie, WithTracer(ReadAll(movie), expression.c_str()));
        const swfplayer::Result result = swfplayer::Play(movie, options);
        EXPECT_EQ(result.status, 0) << result.errors;
        return result.lines;
    }
    swfplayer::Point Answer(int question, int answer) const { return AnswerSpot(*quiz, question, answer); }
    // On the disc beside its arrow.
    swfplayer::Point Next() const { return { 320 - 83, 240 - 50 }; }
    static swfplayer::Point Blank() { return { 160, 120 }; }

    ScratchFolder folder;
    SwfProject p;
    CQuizOverlay* quiz;
};

// Where the pictures go: beside the test when LINTAVO_UPDATE_PICTURES is
// set, else into the test's scratch folder.
std::string Pictures()
{
    return std::getenv("LINTAVO_UPDATE_PICTURES")
        ? std::string(SWF_TEST_SOURCE_DIR) + "/recorder/writers/movie_tests/pictures/"
        : ::testing::TempDir();
}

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
// score card, the cumulative page with the result buttons and the final
// page after it. The movies are written one after the other and played side
// by side.
TEST(QuizMovieRuntimeTest, PagesAsDrawn)
{
    const std::string pictures = Pictures();
    struct Page {
        int nexts;
        const char* picture;
    };
    const Page pages[] = {
        { 0, "quiz_question.png" },   { 1, "quiz_feedback.png" }, { 6, "quiz_score_card.png" },
        { 7, "quiz_cumulative.png" }, { 8, "quiz_final.png" },
    };
    std::vector<std::unique_ptr<QuizPlay>> plays;
    std::vector<std::future<swfplayer::Result>> results;
    for (const Page& page : pages) {
        auto& play = *plays.emplace_back(std::make_unique<QuizPlay>(1, 2, 2));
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
        results.push_back(std::async(std::launch::async, swfplayer::Play, play.Build(),
                                     QuizPlay::Options(clicks, 0, 500, pictures + page.picture)));
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(pages[i].picture);
        const swfplayer::Result result = results[i].get();
        EXPECT_EQ(result.status, 0) << result.errors;
        const swfplayer::Picture picture = swfplayer::ReadPng(pictures + pages[i].picture);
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

// A timed quiz left alone ends at its time limit: the remaining time counts
// down to "0:00", the first page after the questions shows, and the score
// is reported; its questions carry no points, which gives 0 and not a
// division by zero.
TEST(QuizMovieRuntimeTest, TimeLimitAndNoPoints)
{
    QuizPlay play(0, 0, 0);
    play.quiz->SetUseMaxQuizTime(1).SetMaxQuizTimeSeconds(3);
    play.quiz->SetTitle("Timed");
    const std::vector<std::string> lines
        = play.PlayTraced("remainingTimeVar", QuizPlay::Options({}, 0, 5000, Pictures() + "quiz_time_out.png"));
    EXPECT_EQ(swfplayer::ReadPng(Pictures() + "quiz_time_out.png").width, 320u);

    // The timer's texts in the order shown (the first, the limit itself,
    // may be gone before the tracer's frame comes).
    std::vector<std::string> shown;
    for (const std::string& line : lines)
        if (line.size() == 4 && line[1] == ':' && (shown.empty() || shown.back() != line))
            shown.push_back(line);
    EXPECT_EQ(shown, (std::vector<std::string> { "0:02", "0:01", "0:00" })) << testing::PrintToString(lines);
    const auto zero = std::find(lines.begin(), lines.end(), "0:00");
    const auto score = std::find(lines.begin(), lines.end(), "fscommand LMSSetValue 'cmi.core.score.raw', '0'");
    EXPECT_NE(score, lines.end()) << testing::PrintToString(lines);
    EXPECT_NE(std::find(score, lines.end(), "fscommand LMSCommit ''"), lines.end());
    // The time ran out before the score went out; no points: not passed at
    // a pass mark of 80.
    EXPECT_LT(zero, score);
    EXPECT_TRUE(std::count(lines.begin(), lines.end(), "getURL http://127.0.0.1/failed.html _blank"));
    EXPECT_FALSE(std::count(lines.begin(), lines.end(), "getURL http://127.0.0.1/passed.html _blank"));
}

// A timed quiz finished before its limit keeps the time it showed: the
// clock stops with the quiz (were it running on, the limit passing later
// would send the finished quiz back to its score page).
TEST(QuizMovieRuntimeTest, AFinishedQuizStopsItsClock)
{
    QuizPlay play(1, 2, 2);
    play.quiz->SetUseMaxQuizTime(1).SetMaxQuizTimeSeconds(5).SetShowScoreCardAfterQuiz(1);
    play.quiz->SetTitle("Timed");
    play.quiz->PrecomputeLayout();
    const std::vector<swfplayer::Point> clicks { QuizPlay::Blank(), QuizPlay::Blank(), QuizPlay::Blank(),
                                                 play.Answer(0, 0), play.Next(),       play.Answer(1, 1),
                                                 play.Next(),       play.Answer(2, 0), play.Next(),
                                                 play.Next() };
    const std::vector<std::string> lines = play.PlayTraced("remainingTimeVar", QuizPlay::Options(clicks, 0, 1500));
    const auto score = std::find(lines.begin(), lines.end(), "fscommand LMSSetValue 'cmi.core.score.raw', '100'");
    ASSERT_NE(score, lines.end()) << testing::PrintToString(lines);
    // From the score page on the timer reads "0:00" and stays so.
    std::set<std::string> after;
    for (auto line = score; line != lines.end(); ++line)
        if (line->size() == 4 && (*line)[1] == ':')
            after.insert(*line);
    EXPECT_EQ(after, std::set<std::string> { "0:00" }) << testing::PrintToString(lines);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "getURL http://127.0.0.1/passed.html _blank"), 1);
}

// In a Flash export with its FLV, a pass action that goes to a marker: the
// stream goes on from the marker's cue point.
TEST(QuizMovieRuntimeTest, PassActionGoesToTheMarkerInTheStream)
{
    movietest::MoviePlan plan;
    plan.callout = false;
    movietest::MovieProject project(plan);
    CPOM* pom = project.video()->GetPOM();
    ASSERT_TRUE(project.video()->AddMarker(40, "Summary"));
    CQuizOverlay* quiz = AddQuiz(pom, project.overlays(), 1, 2, 2);
    auto* marker = new CActionGotoMarker(pom);
    marker->SetMarkerName("Summary");
    quiz->GetOnQuizPassedActions().push_back(marker);
    quiz->PrecomputeLayout();
    const std::string movie = movietest::WriteFlashExport(project);
    // All three right.
    const swfplayer::Point next { 320 - 83, 240 - 50 };
    swfplayer::Options options;
    options.clicks = { QuizPlay::Blank(),
                       QuizPlay::Blank(),
                       QuizPlay::Blank(),
                       AnswerSpot(*quiz, 0, 0),
                       next,
                       AnswerSpot(*quiz, 1, 1),
                       next,
                       AnswerSpot(*quiz, 2, 0),
                       next };
    options.waitMs = 2000;
    const swfplayer::Result result = swfplayer::Play(movie, options);
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::vector<std::string>& lines = result.lines;
    const auto passed = std::find(lines.begin(), lines.end(), "getURL http://127.0.0.1/passed.html _blank");
    ASSERT_NE(passed, lines.end()) << testing::PrintToString(lines);
    // The stream plays on while the quiz shows (this movie has no pause
    // prepared for it), so where it stood at the pass depends on how fast
    // the clicks came. The pass seeks: the first cue point after it is the
    // marker's, past 5 s (frame 40 at 8 a second), and more than a second
    // past the last one before it, where playing on would have reached the
    // next frame's cue point first.
    double before = 0;
    for (auto line = lines.begin(); line != passed; ++line)
        if (line->rfind("Cuepoint time: ", 0) == 0)
            before = std::stod(line->substr(15));
    const auto cue = std::find_if(passed, lines.end(),
                                  [](const std::string& line) { return line.rfind("Cuepoint time: ", 0) == 0; });
    ASSERT_NE(cue, lines.end());
    ASSERT_NE(cue + 1, lines.end());
    EXPECT_GE(std::stod(cue->substr(15)), 5.0) << *cue;
    EXPECT_GT(std::stod(cue->substr(15)), before + 1.0) << *cue << " after " << before;
    EXPECT_EQ(*(cue + 1), "object instance name: Summary");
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
