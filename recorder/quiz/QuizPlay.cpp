// The quiz answered with the mouse in the preview.
//
// The pages run question 0 .. n-1 (each unanswered, then, when the quiz
// tells whether an answer is correct, its feedback page), the score page
// (c = n) and the cumulative page of the final quiz; the Next that reaches
// the page after the last ends the quiz. m_bAnswered marks a feedback page,
// and a result page once it is shown, so that the Next there moves on.
#include "recorder/quiz/QuizOverlay.h"

#include "recorder/resources/resource.h"

#include <algorithm>
#include <cmath>

namespace {

bool Holds(const RECT& r, LONG x, LONG y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void PostPause()
{
    PostToMainWindow(WM_ACTION_PAUSE, 0, -1);
}

void ShowPreviewOnly(UINT textId)
{
    CString text, caption;
    text.LoadString(textId);
    caption.LoadString(IDS_PROGRAM_TITLE);
    MessageBoxA(GetMainWindowHandle(), text, caption, MB_OK | MB_ICONWARNING);
}

} // namespace

LONG CQuizOverlay::GetLastPageIndex() const
{
    LONG last = static_cast<LONG>(m_questions.size());
    if (m_bShowScoreCardAfterQuiz)
        ++last;
    if (m_bIsFinalQuiz && GetShowCumulativeScoreCard())
        ++last;
    return last;
}

LONG CQuizOverlay::ScorePercent() const
{
    return static_cast<LONG>(std::trunc(GetScorePercentage()));
}

void CQuizOverlay::EnsureChosenEntry(LONG question)
{
    if (question >= 0 && m_chosenAnswers.size() < static_cast<std::size_t>(question) + 1)
        m_chosenAnswers.resize(static_cast<std::size_t>(question) + 1, -1);
}

LONG CQuizOverlay::ChosenAnswerOf(LONG question) const
{
    if (question < 0 || static_cast<std::size_t>(question) >= m_chosenAnswers.size())
        return -1;
    return m_chosenAnswers[question];
}

void CQuizOverlay::OnClick(LONG x, LONG y)
{
    if (Holds(m_nextButtonRect, x, y))
        return OnNextClicked();
    if (Holds(m_backButtonRect, x, y))
        return OnBackClicked();
    if (Holds(m_emailButtonRect, x, y))
        return ShowPreviewOnly(IDS_QUIZ_EMAIL_PREVIEW);
    if (Holds(m_printButtonRect, x, y))
        return ShowPreviewOnly(IDS_QUIZ_PRINT_PREVIEW);
    if (m_bAnswered)
        return;
    const auto hit = std::find_if(m_answerHitRects.begin(), m_answerHitRects.end(),
                                  [x, y](const RECT& r) { return Holds(r, x, y); });
    if (hit == m_answerHitRects.end())
        return;
    m_iSelectedAnswer = static_cast<LONG>(hit - m_answerHitRects.begin());
    PostPause();
}

void CQuizOverlay::OnNextClicked()
{
    const LONG n = static_cast<LONG>(m_questions.size());
    bool advance = true;
    if (!m_bAnswered) {
        m_bAnswered = 1;
        EnsureChosenEntry(m_iCurrentQuestion);
        m_chosenAnswers[m_iCurrentQuestion] = m_iSelectedAnswer;
        // With feedback the question stays, now showing whether it was right.
        advance = !(m_bInformIfAnswerIsCorrect && m_iCurrentQuestion < n);
    }
    if (advance) {
        ++m_iCurrentQuestion;
        m_bAnswered = 0;
        EnsureChosenEntry(m_iCurrentQuestion);
        m_iSelectedAnswer = ChosenAnswerOf(m_iCurrentQuestion);
    }
    if (m_iCurrentQuestion >= GetLastPageIndex())
        return EndQuiz();
    PostPause();
    // A result page counts as answered once shown: its Next moves on.
    if (m_iCurrentQuestion >= n)
        m_bAnswered = 1;
}

void CQuizOverlay::OnBackClicked()
{
    const LONG n = static_cast<LONG>(m_questions.size());
    // From a feedback page Back shows the same question unanswered again.
    if (!m_bAnswered || m_iCurrentQuestion >= n)
        m_iCurrentQuestion = std::max<LONG>(m_iCurrentQuestion - 1, 0);
    m_bAnswered = 0;
    m_iSelectedAnswer = ChosenAnswerOf(m_iCurrentQuestion);
    PostPause();
}

void CQuizOverlay::EndQuiz()
{
    // Scored before the answers go; a quiz without points is failed.
    const bool passed = GetTotalPoints() != 0 && ScorePercent() >= m_iMinPercentageToPass;
    m_iCurrentQuestion = 0;
    m_bAnswered = 0;
    m_iSelectedAnswer = -1;
    m_chosenAnswers.clear();
    if (passed)
        ExecuteQuizPassedActions();
    else
        ExecuteQuizFailedActions();
}
