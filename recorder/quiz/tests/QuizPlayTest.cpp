// The quiz answered with the mouse: click sequences over a three-question
// quiz whose rectangles are laid out as the drawing lays them out on a
// 640 x 480 frame (answers 40 pixels apart), redone after every click.
#include "recorder/quiz/QuizOverlay.h"

#include "recorder/model/Action.h"
#include "recorder/swf/ActionSequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An action that records that it ran.
class RecordingAction : public IActionWithoutSettings {
    ORMET_TYPE(RecordingAction)

    RecordingAction(std::vector<std::string>& log, const char* name)
        : m_log(log)
        , m_name(name)
    {
    }
    int Execute() override
    {
        m_log.push_back(m_name);
        return 1;
    }
    void EmitFlashActions(CActionSequence&) override { }
    IAction* Clone() override { return new RecordingAction(m_log, m_name); }

private:
    std::vector<std::string>& m_log;
    const char* m_name;
};

struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct MainWindow {
    MainWindow()
    {
        SetMainWindowPoster([this](UINT m, WPARAM w, LPARAM l) {
            posted.push_back({ m, w, l });
            return true;
        });
    }
    ~MainWindow() { SetMainWindowPoster(nullptr); }
    std::vector<Posted> posted;
};

constexpr LONG kWidth = 640, kHeight = 480;

// The rectangles of the page the quiz shows, by the drawing's formulas with
// a title 40 and a question 30 pixels high and every answer 30 high.
void LayOut(CQuizOverlay& quiz)
{
    const LONG n = static_cast<LONG>(quiz.GetQuestions().size());
    const LONG c = quiz.GetCurrentQuestion();
    const LONG w = kWidth, h = kHeight;
    quiz.m_answerHitRects.clear();
    quiz.m_backButtonRect = quiz.m_nextButtonRect = quiz.m_emailButtonRect = quiz.m_printButtonRect = kNoQuizRect;
    const bool cumulative = quiz.GetIsFinalQuiz() && quiz.GetShowCumulativeScoreCard()
        && c == n + (quiz.GetShowScoreCardAfterQuiz() ? 1 : 0);
    if (c < n && !quiz.GetAnswered()) {
        LONG pos = 10 + 40 + 50 + 30 + 20;
        for (std::size_t i = 0; i < quiz.GetAnswers()[c].size(); ++i, pos += 35)
            quiz.m_answerHitRects.push_back({ 60, pos, w - 10, pos + 30 });
    }
    if (!cumulative && quiz.GetAllowStepBackToPrevQuestion() && (c > 0 || quiz.GetAnswered()))
        quiz.m_backButtonRect = { 60, h - 64, w / 2 - 10, h - 34 };
    quiz.m_nextButtonRect = { w / 2 + 10, h - 64, w - 60, h - 34 };
    if (cumulative && quiz.GetShowEmailResultButton())
        quiz.m_emailButtonRect = quiz.GetShowPrintResultButton() ? RECT { w / 2 + 10, h - 189, w - 60, h - 159 }
                                                                 : RECT { w / 2 + 10, h - 139, w - 60, h - 109 };
    if (cumulative && quiz.GetShowPrintResultButton())
        quiz.m_printButtonRect = { w / 2 + 10, h - 139, w - 60, h - 109 };
}

POINT Centre(const RECT& r)
{
    return { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
}

// Clicks: N Next, B Back, E e-mail, P print, 0 to 2 an answer, X outside.
void Click(CQuizOverlay& quiz, char what)
{
    LayOut(quiz);
    POINT at { 5, 5 };
    if (what == 'N')
        at = Centre(quiz.m_nextButtonRect);
    else if (what == 'B')
        at = Centre(quiz.m_backButtonRect);
    else if (what == 'E')
        at = Centre(quiz.m_emailButtonRect);
    else if (what == 'P')
        at = Centre(quiz.m_printButtonRect);
    else if (what >= '0' && what <= '2') {
        // Where answer i is drawn on a question page, hit rectangles or not.
        at = { 100, 10 + 40 + 50 + 30 + 20 + 35 * (what - '0') + 15 };
    }
    quiz.OnClick(at.x, at.y);
}

struct Settings {
    LONG inform = 0, allowBack = 0, scoreCard = 0, finalQuiz = 0, cumulative = 0;
    std::vector<LONG> points { 1, 1, 1 };
    LONG passMark = 50;
};

struct Row {
    const char* name;
    Settings settings;
    const char* clicks;
    LONG page;
    LONG answered;
    LONG selected;
    std::vector<LONG> chosen;
    std::vector<std::string> ran;
    std::size_t pauses;
};

class QuizPlay : public ::testing::Test {
protected:
    void TearDown() override
    {
        CQuizOverlay reset;
        reset.SetShowCumulativeScoreCard(0);
        reset.SetShowEmailResultButton(0);
        reset.SetShowPrintResultButton(0);
    }
};

TEST_F(QuizPlay, ClickSequences)
{
    const Settings plain;
    Settings inform;
    inform.inform = 1;
    Settings informBack = inform;
    informBack.allowBack = 1;
    Settings back;
    back.allowBack = 1;
    Settings score;
    score.scoreCard = 1;
    Settings scoreBack = score;
    scoreBack.allowBack = 1;
    Settings cumulative = score;
    cumulative.finalQuiz = cumulative.cumulative = 1;
    Settings cumulativeOnly = inform;
    cumulativeOnly.finalQuiz = cumulativeOnly.cumulative = 1;
    Settings half;
    half.points = { 50, 50, 0 };
    Settings justUnder;
    justUnder.points = { 49, 51, 0 };
    Settings noPoints;
    noPoints.points = { 0, 0, 0 };
    noPoints.passMark = 0;

    const std::vector<Row> rows = {
        { "next without a mark stores -1", plain, "N", 1, 0, -1, { -1, -1 }, {}, 1 },
        { "one next stores and advances", plain, "1N", 1, 0, -1, { 1, -1 }, {}, 2 },
        { "a second mark replaces the first", plain, "12N", 1, 0, -1, { 2, -1 }, {}, 3 },
        { "feedback first", inform, "1N", 0, 1, 1, { 1 }, {}, 2 },
        { "then the next question", inform, "1NN", 1, 0, -1, { 1, -1 }, {}, 3 },
        { "back on feedback keeps the choice", informBack, "1NB", 0, 0, 1, { 1 }, {}, 3 },
        { "back to a question answered before", back, "2N0NB", 1, 0, 0, { 2, 0, -1 }, {}, 5 },
        { "answer clicks on feedback do nothing", inform, "1N2", 0, 1, 1, { 1 }, {}, 2 },
        { "a click beside everything does nothing", plain, "XX", 0, 0, -1, {}, {}, 0 },
        { "no back button on the first question", back, "B", 0, 0, -1, {}, {}, 0 },
        { "score page shown answered", score, "NNN", 3, 1, -1, { -1, -1, -1, -1 }, {}, 3 },
        { "back from the score page", scoreBack, "NN1NB", 2, 0, 1, { -1, -1, 1, -1 }, {}, 5 },
        { "the next leaving the score page ends", score, "NNNN", 0, 0, -1, {}, { "failed" }, 3 },
        { "without a score page the last next ends", plain, "0N0N0N", 0, 0, -1, {}, { "passed" }, 5 },
        { "cumulative page one later", cumulative, "NNNN", 4, 1, -1, { -1, -1, -1, -1, -1 }, {}, 4 },
        { "ending after the cumulative page", cumulative, "NNNNN", 0, 0, -1, {}, { "failed" }, 4 },
        { "cumulative page after feedback pages", cumulativeOnly, "NNNNNN", 3, 1, -1, { -1, -1, -1, -1 }, {}, 6 },
        { "one next leaves the cumulative page", cumulativeOnly, "NNNNNNN", 0, 0, -1, {}, { "failed" }, 6 },
        { "50 of 100 passes a mark of 50", half, "0NNN", 0, 0, -1, {}, { "passed" }, 3 },
        { "49 of 100 fails it", justUnder, "0NNN", 0, 0, -1, {}, { "failed" }, 3 },
        { "a quiz without points fails", noPoints, "0N0N0N", 0, 0, -1, {}, { "failed" }, 5 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> ran;
        CQuizOverlay quiz;
        quiz.ResetRuntimeState();
        quiz.SetSize(kWidth, kHeight);
        for (std::size_t q = 0; q < 3; ++q)
            quiz.AddQuestion({ "Question", row.settings.points[q] }, { { "Right", 1 }, { "Wrong", 0 }, { "No", 0 } });
        quiz.SetInformIfAnswerIsCorrect(row.settings.inform)
            .SetAllowStepBackToPrevQuestion(row.settings.allowBack)
            .SetShowScoreCardAfterQuiz(row.settings.scoreCard)
            .SetIsFinalQuiz(row.settings.finalQuiz)
            .SetMinPercentageToPass(row.settings.passMark);
        quiz.SetShowCumulativeScoreCard(row.settings.cumulative);
        quiz.GetOnQuizPassedActions().push_back(new RecordingAction(ran, "passed"));
        quiz.GetOnQuizFailedActions().push_back(new RecordingAction(ran, "failed"));

        MainWindow window;
        for (const char* c = row.clicks; *c; ++c)
            Click(quiz, *c);
        EXPECT_EQ(quiz.GetCurrentQuestion(), row.page);
        EXPECT_EQ(quiz.GetAnswered(), row.answered);
        EXPECT_EQ(quiz.GetSelectedAnswer(), row.selected);
        EXPECT_EQ(quiz.GetChosenAnswers(), row.chosen);
        EXPECT_EQ(ran, row.ran);
        ASSERT_EQ(window.posted.size(), row.pauses);
        for (const Posted& p : window.posted) {
            EXPECT_EQ(p.message, WM_ACTION_PAUSE);
            EXPECT_EQ(p.wParam, 0u);
            EXPECT_EQ(p.lParam, -1);
        }
    }
}

TEST_F(QuizPlay, ResultButtonsSayTheyWorkOnlyInMovies)
{
    CQuizOverlay quiz;
    quiz.ResetRuntimeState();
    quiz.SetSize(kWidth, kHeight);
    quiz.AddQuestion({ "Question", 1 }, { { "Right", 1 } });
    quiz.SetIsFinalQuiz(1);
    quiz.SetShowCumulativeScoreCard(1);
    quiz.SetShowEmailResultButton(1);
    quiz.SetShowPrintResultButton(1);
    MainWindow window;
    Click(quiz, 'N');
    ASSERT_EQ(quiz.GetCurrentQuestion(), 1);

    std::vector<std::pair<std::string, std::string>> boxes;
    ScopedMessageBoxResponder responder([&](HWND, LPCSTR text, LPCSTR caption, UINT type) {
        boxes.emplace_back(text, caption);
        EXPECT_EQ(type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
        return IDOK;
    });
    Click(quiz, 'E');
    Click(quiz, 'P');
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].first,
              "The 'Email Result' action has been triggered, but does not work in preview.\n"
              "This action only works in Flash (SWF) export.");
    EXPECT_EQ(boxes[1].first,
              "The 'Print Result' action has been triggered, but does not work in preview.\n"
              "This action only works in Flash (SWF) export.");
    EXPECT_EQ(boxes[0].second, "Quorvane Lintavo");
    EXPECT_EQ(boxes[1].second, "Quorvane Lintavo");
    // The boxes change nothing: the page stays and nothing is posted.
    EXPECT_EQ(quiz.GetCurrentQuestion(), 1);
    EXPECT_EQ(window.posted.size(), 1u);
}

} // namespace
