// The quiz's pages drawn on a 640 x 480 surface: the layout rectangles
// against the drawing's formulas from the measured heights, pixels of the
// boxes, discs, separator and text alpha, and the preview's clicks on what
// was drawn.
#include "recorder/quiz/QuizOverlay.h"

#include "recorder/model/Action.h"
#include "testing/Canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kW = 640, kH = 480;
constexpr COLORREF kBackground = RGB(250, 240, 200);
constexpr uint32_t kBackgroundPixel = 0xFAF0C8;
constexpr uint32_t kDiscPixel = 0x6E90A2;

// A quiz whose stored transparency may be out of range, as a project file
// can hold it.
class TestQuiz : public CQuizOverlay {
public:
    void SetStoredTransparency(LONG percent) { m_lTransparencyPercent = percent; }
};

void Fill(TestQuiz& quiz)
{
    quiz.ResetRuntimeState();
    quiz.SetSize(kW, kH);
    quiz.SetFont("Liberation Sans", 18);
    quiz.SetTitle("Geography");
    quiz.SetBackgroundColor(kBackground);
    quiz.SetFontColor(RGB(10, 20, 30));
    quiz.AddQuestion({ "Capital of France?", 1 }, { { "Paris", 1 }, { "Lyon", 0 }, { "Nice", 0 } });
    quiz.AddQuestion({ "Largest ocean?", 1 }, { { "Atlantic", 0 }, { "Pacific", 1 }, { "Indian", 1 } });
    quiz.AddQuestion({ "A question long enough to be wrapped onto a second line of the page when it is drawn "
                       "at twenty-eight pixels in bold",
                       1 },
                     { { "Yes", 1 }, { "No", 0 } });
}

struct Surface {
    Surface()
        : canvas(kW, kH)
    {
        dc.Attach(canvas.dc);
    }
    ~Surface() { dc.Detach(); }
    void Draw(CQuizOverlay& quiz, BYTE alpha = 255) { ASSERT_TRUE(quiz.Draw(&dc, alpha, 0)); }
    // The lowest row above the separator holding a pixel near black, or -1.
    int LowestDarkRow() const
    {
        for (int y = kH - 75; y >= 0; --y)
            for (int x = 0; x < kW; ++x) {
                const uint32_t p = canvas.at(x, y);
                if ((p >> 16) < 0x40 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40)
                    return y;
            }
        return -1;
    }
    Canvas canvas;
    CDC dc;
};

bool Empty(const RECT& r)
{
    return r.left == 0 && r.top == 0 && r.right == -1 && r.bottom == -1;
}

void ExpectRect(const RECT& r, LONG left, LONG top, LONG right, LONG bottom)
{
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

// Steps the quiz to a page the way the preview does, with rectangles drawn.
void ClickCentre(Surface& s, CQuizOverlay& quiz, const RECT& r)
{
    quiz.OnClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    s.Draw(quiz);
}

class QuizDrawing : public ::testing::Test {
protected:
    void TearDown() override
    {
        CQuizOverlay shared;
        shared.SetShowCumulativeScoreCard(0);
        shared.SetShowEmailResultButton(0);
        shared.SetShowPrintResultButton(0);
        SetMainWindowHandle(nullptr);
        SetMainWindowPoster(nullptr);
    }
    TestQuiz quiz;
    Surface surface;
};

TEST_F(QuizDrawing, QuestionPageLayout)
{
    Fill(quiz);
    quiz.SetAllowStepBackToPrevQuestion(1).SetUseMaxQuizTime(1).SetMaxQuizTimeSeconds(125);
    surface.Draw(quiz);
    const RECT title = quiz.m_titleRect;
    EXPECT_EQ(title.left, 120);
    EXPECT_EQ(title.top, 10);
    EXPECT_EQ(title.right, kW - 120);
    EXPECT_GT(title.bottom - title.top, 30); // one line of 34 pixels
    EXPECT_LT(title.bottom - title.top, 50);
    EXPECT_EQ(quiz.m_timerRect.left, kW - 120);
    EXPECT_EQ(quiz.m_timerRect.right, kW - 10);
    EXPECT_GT(quiz.m_timerRect.bottom - quiz.m_timerRect.top, 18);

    ASSERT_EQ(quiz.m_questionRects.size(), 3u);
    ASSERT_EQ(quiz.m_answerRects.size(), 3u);
    const RECT question = quiz.m_questionRects[0];
    EXPECT_EQ(question.left, 60);
    EXPECT_EQ(question.top, title.bottom + 50);
    EXPECT_EQ(question.right, kW - 10);
    EXPECT_GT(question.bottom - question.top, 25);
    ASSERT_EQ(quiz.m_answerRects[0].size(), 3u);
    ASSERT_EQ(quiz.m_answerHitRects.size(), 3u);
    LONG top = question.bottom + 20;
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const RECT answer = quiz.m_answerRects[0][i];
        // A one-line answer measures less than a box and takes the box's 30.
        ExpectRect(answer, 60, top, kW - 10, top + 30);
        ExpectRect(quiz.m_answerHitRects[i], 60, top, kW - 10, top + 30);
        top = answer.bottom + 5;
    }
    ExpectRect(quiz.m_feedbackRect, 25, title.bottom + 110, kW - 10, 500);
    // No Back on the first question until it is answered.
    EXPECT_TRUE(Empty(quiz.m_backButtonRect));
    ExpectRect(quiz.m_nextButtonRect, kW / 2 + 10, kH - 64, kW - 60, kH - 34);
    EXPECT_TRUE(Empty(quiz.m_emailButtonRect));
    EXPECT_TRUE(Empty(quiz.m_printButtonRect));

    // Two lines of question push the answers down.
    ClickCentre(surface, quiz, quiz.m_nextButtonRect);
    ClickCentre(surface, quiz, quiz.m_nextButtonRect);
    ASSERT_EQ(quiz.GetCurrentQuestion(), 2);
    const RECT twoLines = quiz.m_questionRects[2];
    EXPECT_GT(twoLines.bottom - twoLines.top, 2 * 28);
    EXPECT_EQ(quiz.m_answerRects[2][0].top, twoLines.bottom + 20);
    ExpectRect(quiz.m_backButtonRect, 60, kH - 64, kW / 2 - 10, kH - 34);
    EXPECT_TRUE(Empty(quiz.m_timerRect) == false);
}

TEST_F(QuizDrawing, BackOnTheFirstQuestionOnlyOnceAnswered)
{
    Fill(quiz);
    quiz.SetAllowStepBackToPrevQuestion(1).SetInformIfAnswerIsCorrect(1);
    surface.Draw(quiz);
    EXPECT_TRUE(Empty(quiz.m_backButtonRect));
    ClickCentre(surface, quiz, quiz.m_nextButtonRect);
    ASSERT_EQ(quiz.GetAnswered(), 1);
    ExpectRect(quiz.m_backButtonRect, 60, kH - 64, kW / 2 - 10, kH - 34);
    // The feedback page has no answers to click.
    EXPECT_TRUE(quiz.m_answerHitRects.empty());
}

TEST_F(QuizDrawing, AnswerLabels)
{
    Fill(quiz);
    EXPECT_EQ(quiz.AnswerLabel(2), "3. ");
    quiz.SetUseLettersForNumbering(1);
    EXPECT_EQ(quiz.AnswerLabel(0), "A. ");
    EXPECT_EQ(quiz.AnswerLabel(2), "C. ");
}

TEST_F(QuizDrawing, FeedbackPagesListTheCorrectAnswers)
{
    // The lowest line of black text on the feedback page of question
    // `question` answered with `answer`.
    auto feedbackBottom = [this](LONG question, LONG answer, LONG showCorrect) {
        TestQuiz q;
        Fill(q);
        q.SetInformIfAnswerIsCorrect(1).SetShowCorrectAnswer(showCorrect);
        Surface s;
        s.Draw(q);
        for (LONG i = 0; i < question; ++i) {
            ClickCentre(s, q, q.m_nextButtonRect);
            ClickCentre(s, q, q.m_nextButtonRect);
        }
        ClickCentre(s, q, q.m_answerHitRects[answer]);
        ClickCentre(s, q, q.m_nextButtonRect);
        EXPECT_EQ(q.GetAnswered(), 1);
        EXPECT_TRUE(q.m_answerHitRects.empty());
        return s.LowestDarkRow();
    };
    const int right = feedbackBottom(0, 0, 1);
    const int wrongPlain = feedbackBottom(0, 1, 0);
    const int wrongOne = feedbackBottom(0, 1, 1);
    const int wrongTwo = feedbackBottom(1, 0, 1);
    // "correct" and "wrong" (with its line break) are one line of ink; with
    // the heading and one answer three; with two answers joined by "or" five.
    EXPECT_GT(right, 150);
    EXPECT_NEAR(wrongPlain, right, 12);
    EXPECT_GT(wrongOne, wrongPlain + 50);
    EXPECT_GT(wrongTwo, wrongOne + 50);
}

TEST_F(QuizDrawing, ScoreAndCumulativePages)
{
    Fill(quiz);
    quiz.SetShowScoreCardAfterQuiz(1).SetShowPercentageScore(1).SetAllowStepBackToPrevQuestion(1);
    quiz.SetIsFinalQuiz(1);
    quiz.SetShowCumulativeScoreCard(1);
    quiz.SetShowEmailResultButton(1);
    surface.Draw(quiz);
    for (int i = 0; i < 3; ++i)
        ClickCentre(surface, quiz, quiz.m_nextButtonRect);
    ASSERT_EQ(quiz.GetCurrentQuestion(), 3);
    // The score page: Back and Next, no result buttons, no answers.
    ExpectRect(quiz.m_backButtonRect, 60, kH - 64, kW / 2 - 10, kH - 34);
    ExpectRect(quiz.m_nextButtonRect, kW / 2 + 10, kH - 64, kW - 60, kH - 34);
    EXPECT_TRUE(Empty(quiz.m_emailButtonRect));
    EXPECT_TRUE(quiz.m_answerHitRects.empty());
    EXPECT_TRUE(Empty(quiz.m_timerRect));

    // The cumulative page asks the main window for the score of all quizzes.
    static int asked = 0;
    static LRESULT answer = 0;
    WNDCLASSA wc {};
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_QUIZ_CUMULATIVE_SCORE) {
            ++asked;
            return answer;
        }
        return DefWindowProcA(w, m, wp, lp);
    };
    wc.lpszClassName = "QuizTestMainWindow";
    RegisterClassA(&wc);
    HWND main
        = CreateWindowExA(0, "QuizTestMainWindow", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(main, nullptr);
    SetMainWindowHandle(main);
    quiz.SetShowPercentageScore(0);
    answer = 7;
    ClickCentre(surface, quiz, quiz.m_nextButtonRect);
    ASSERT_EQ(quiz.GetCurrentQuestion(), 4);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Empty(quiz.m_backButtonRect));
    ExpectRect(quiz.m_nextButtonRect, kW / 2 + 10, kH - 64, kW - 60, kH - 34);
    ExpectRect(quiz.m_emailButtonRect, kW / 2 + 10, kH - 139, kW - 60, kH - 109);
    EXPECT_TRUE(Empty(quiz.m_printButtonRect));

    // The percentage is shown though the quiz's own percentage is off.
    auto numberBand = [this] {
        std::string band;
        for (int y = kH / 3; y < kH / 3 + 120; ++y)
            for (int x = 0; x < kW; x += 2)
                band += surface.canvas.at(x, y) == kBackgroundPixel ? '.' : '#';
        return band;
    };
    const std::string seven = numberBand();
    EXPECT_NE(seven.find('#'), std::string::npos);
    quiz.SetShowPrintResultButton(1);
    answer = 100;
    surface.Draw(quiz);
    EXPECT_EQ(asked, 2);
    EXPECT_NE(numberBand(), seven);
    ExpectRect(quiz.m_emailButtonRect, kW / 2 + 10, kH - 189, kW - 60, kH - 159);
    ExpectRect(quiz.m_printButtonRect, kW / 2 + 10, kH - 139, kW - 60, kH - 109);
    EXPECT_EQ(quiz.m_titleRect.left, 120);
    SetMainWindowHandle(nullptr);
    DestroyWindow(main);
}

TEST_F(QuizDrawing, PrecomputedLayoutCoversEveryQuestion)
{
    Fill(quiz);
    quiz.SetShowPrintResultButton(1);
    quiz.SetInformIfAnswerIsCorrect(1);
    Surface s;
    s.Draw(quiz);
    ClickCentre(s, quiz, quiz.m_answerHitRects[1]);
    ClickCentre(s, quiz, quiz.m_nextButtonRect);
    ClickCentre(s, quiz, quiz.m_nextButtonRect);
    ASSERT_EQ(quiz.GetCurrentQuestion(), 1);
    quiz.m_questionRects.clear();
    quiz.m_answerRects.clear();

    quiz.PrecomputeLayout();
    EXPECT_EQ(quiz.GetCurrentQuestion(), 1);
    EXPECT_EQ(quiz.GetAnswered(), 0);
    EXPECT_EQ(quiz.GetSelectedAnswer(), -1);
    EXPECT_EQ(quiz.GetChosenAnswers(), (std::vector<LONG> { -1, -1, -1 }));
    ASSERT_EQ(quiz.m_questionRects.size(), 3u);
    ASSERT_EQ(quiz.m_answerRects.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(quiz.m_questionRects[i].bottom, quiz.m_questionRects[i].top);
        ASSERT_EQ(quiz.m_answerRects[i].size(), quiz.GetAnswers()[i].size());
        for (const RECT& r : quiz.m_answerRects[i])
            EXPECT_EQ(r.bottom - r.top, 30);
    }
    ExpectRect(quiz.m_emailButtonRect, kW / 2 + 10, kH - 189, kW - 60, kH - 159);
    ExpectRect(quiz.m_printButtonRect, kW / 2 + 10, kH - 139, kW - 60, kH - 109);
}

TEST_F(QuizDrawing, BoxesDiscsAndSeparator)
{
    Fill(quiz);
    quiz.SetAllowStepBackToPrevQuestion(1);
    surface.Draw(quiz);
    ClickCentre(surface, quiz, quiz.m_nextButtonRect);
    ClickCentre(surface, quiz, quiz.m_answerHitRects[0]);
    const RECT checked = quiz.m_answerHitRects[0];
    const RECT empty = quiz.m_answerHitRects[1];
    const Canvas& c = surface.canvas;
    // The cross's middle in the checked box, the white face in the other.
    EXPECT_EQ(c.at(checked.left + 11, checked.top + 11), 0x65CC33u);
    EXPECT_EQ(c.at(empty.left + 11, empty.top + 11), 0xFFFFFFu);
    EXPECT_EQ(c.at(checked.left + 7, checked.top + 15), 0x65CC33u);
    EXPECT_EQ(c.at(checked.left + 11, checked.top + 4), 0xFFFFFFu);

    // The arrows are cut out of the discs: background inside, disc beside.
    const RECT back = quiz.m_backButtonRect, next = quiz.m_nextButtonRect;
    EXPECT_EQ(c.at(back.left + 14, back.top + 14), kBackgroundPixel);
    EXPECT_EQ(c.at(back.left + 21, back.top + 14), kDiscPixel);
    EXPECT_EQ(c.at(next.right - 14, next.top + 14), kBackgroundPixel);
    EXPECT_EQ(c.at(next.right - 21, next.top + 14), kDiscPixel);

    // The separator, one pixel high, between the questions and the buttons.
    EXPECT_EQ(c.at(kW / 2, kH - 74), kDiscPixel);
    EXPECT_EQ(c.at(kW / 2, kH - 72), kBackgroundPixel);
    EXPECT_EQ(c.at(40, kH - 74), kBackgroundPixel);
}

TEST_F(QuizDrawing, TextAlphaFollowsTheTransparency)
{
    Fill(quiz);
    quiz.SetTitle("WWWWWWWW");
    surface.Draw(quiz);
    // A pixel fully inside a stroke of the title.
    int fx = -1, fy = -1;
    for (int y = quiz.m_titleRect.top; y < quiz.m_titleRect.bottom && fx < 0; ++y)
        for (int x = quiz.m_titleRect.left; x < quiz.m_titleRect.right; ++x)
            if (surface.canvas.at(x, y) == 0x0270EBu) {
                fx = x, fy = y;
                break;
            }
    ASSERT_GE(fx, 0);

    quiz.SetTransparencyPercent(50);
    surface.Draw(quiz);
    const uint32_t half = surface.canvas.at(fx, fy);
    // Half of title blue over the background: (2 + 250) / 2, (112 + 240) / 2,
    // (235 + 200) / 2.
    EXPECT_NEAR(int(half >> 16), 126, 2);
    EXPECT_NEAR(int((half >> 8) & 0xFF), 176, 2);
    EXPECT_NEAR(int(half & 0xFF), 217, 2);

    // A stored 250 is held at 100: no text at all, never a negative alpha.
    quiz.SetStoredTransparency(250);
    surface.Draw(quiz);
    for (int y = 0; y < quiz.m_answerRects[0][2].bottom; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool box = x >= 60 && x <= 83;
            if (!box) {
                ASSERT_EQ(surface.canvas.at(x, y), kBackgroundPixel) << x << "," << y;
            }
        }
    // Discs, boxes and lines stay opaque.
    EXPECT_EQ(surface.canvas.at(kW / 2, kH - 74), kDiscPixel);
}

TEST_F(QuizDrawing, QuizWithoutPointsShowsZeroPercent)
{
    // The percentage band of a score page scoring `points` of each question
    // with the chosen answers.
    auto scoreBand = [](LONG points, int answer) {
        TestQuiz q;
        q.ResetRuntimeState();
        q.SetSize(kW, kH);
        q.SetFont("Liberation Sans", 18);
        q.SetBackgroundColor(kBackground);
        q.AddQuestion({ "Q", points }, { { "Right", 1 }, { "Wrong", 0 } });
        q.SetShowScoreCardAfterQuiz(1).SetShowPercentageScore(1);
        Surface s;
        s.Draw(q);
        ClickCentre(s, q, q.m_answerHitRects[answer]);
        ClickCentre(s, q, q.m_nextButtonRect);
        EXPECT_EQ(q.GetCurrentQuestion(), 1);
        std::string band;
        for (int y = kH / 3; y < kH - 80; ++y)
            for (int x = 0; x < kW; ++x)
                band += s.canvas.at(x, y) == kBackgroundPixel ? '.' : '#';
        return band;
    };
    const std::string noPoints = scoreBand(0, 0);
    EXPECT_NE(noPoints.find('#'), std::string::npos);
    EXPECT_EQ(noPoints, scoreBand(5, 1)); // "0 %" of a quiz with points
    EXPECT_NE(noPoints, scoreBand(5, 0)); // "100 %"
}

TEST_F(QuizDrawing, ClicksOnTheDrawnPageWalkTheQuizToItsEnd)
{
    Fill(quiz);
    quiz.SetInformIfAnswerIsCorrect(1).SetShowScoreCardAfterQuiz(1).SetAllowStepBackToPrevQuestion(1);
    quiz.SetMinPercentageToPass(60);
    quiz.GetOnQuizPassedActions().push_back(new CActionPlay());
    std::vector<UINT> posted;
    SetMainWindowPoster([&](UINT m, WPARAM, LPARAM) {
        posted.push_back(m);
        return true;
    });
    surface.Draw(quiz);
    // Right, wrong (then back and right after all), right.
    ClickCentre(surface, quiz, quiz.m_answerHitRects[0]);
    ClickCentre(surface, quiz, quiz.m_nextButtonRect);
    ClickCentre(surface, quiz, quiz.m_nextButtonRect);
    ASSERT_EQ(quiz.GetCurrentQuestion(), 1);
    ClickCentre(surface, quiz, quiz.m_answerHitRects[0]);
    ClickCentre(surface, quiz, quiz.m_nextButtonRect);
    ClickCentre(surface, quiz, quiz.m_backButtonRect);
    ASSERT_EQ(quiz.GetAnswered(), 0);
    EXPECT_EQ(quiz.GetSelectedAnswer(), 0);
    ClickCentre(surface, quiz, quiz.m_answerHitRects[2]);
    ClickCentre(surface, quiz, quiz.m_nextButtonRect);
    ClickCentre(surface, quiz, quiz.m_nextButtonRect);
    ClickCentre(surface, quiz, quiz.m_answerHitRects[0]);
    ClickCentre(surface, quiz, quiz.m_nextButtonRect);
    ClickCentre(surface, quiz, quiz.m_nextButtonRect);
    ASSERT_EQ(quiz.GetCurrentQuestion(), 3);
    EXPECT_EQ(quiz.GetChosenAnswers(), (std::vector<LONG> { 0, 2, 0, -1 }));
    ClickCentre(surface, quiz, quiz.m_nextButtonRect);
    EXPECT_EQ(quiz.GetCurrentQuestion(), 0);
    EXPECT_TRUE(quiz.GetChosenAnswers().empty());
    // Twelve pauses, then the pass action's play request.
    ASSERT_EQ(posted.size(), 13u);
    EXPECT_EQ(posted.back(), WM_ACTION_PLAY);
}

} // namespace
