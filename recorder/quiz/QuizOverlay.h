// The quiz overlay: a multiple-choice quiz laid over the whole picture. It
// holds ordered questions, each with its text, points and ordered answers
// (several may be correct), the quiz's own settings and the actions run when
// the quiz is passed or failed. A set of settings exists once for the whole
// program (the quiz project identifier, the cumulative score page, the
// e-mail and print buttons, the e-mail address and subject, and the fixed
// texts of the quiz screens): every quiz reads and writes the same values,
// saves them and loads them (the quiz loaded last wins).
#pragma once

#include "recorder/overlays/PlacedOverlay.h"

#include <iosfwd>
#include <vector>

struct QuizQuestion {
    CString text;
    LONG points { 0 };
    bool operator==(const QuizQuestion&) const = default;
};

struct QuizAnswer {
    CString text;
    LONG correct { 0 };
    bool operator==(const QuizAnswer&) const = default;
};

// The texts shared by every quiz, with the string resource of each default.
enum class QuizText {
    Next,
    Back,
    AnswerIsCorrect,
    AnswerIsWrong,
    CorrectAnswerIs,
    YourScoreIs,
    CumulativeScoreTitle,
    EmailResultButton,
    PrintResultButton,
    Answer,
    Selected,
    NonSelected,
};
inline constexpr int kQuizTextCount = 12;

// The rectangle of a button the page does not show: it holds no point.
inline constexpr RECT kNoQuizRect { 0, 0, -1, -1 };

// Sent to the main window by the cumulative page: the percentage scored
// over every quiz of the overlay track.
inline constexpr UINT WM_QUIZ_CUMULATIVE_SCORE = 0x8013;

namespace Gdiplus {
class Graphics;
}

class CQuizOverlay : public CPlacedOverlay {
    ORMET_TYPE(CQuizOverlay)

    // The empty quiz the factory loads into (font size 14).
    CQuizOverlay();
    // The empty quiz with font size 18, in pom under a new id when given.
    explicit CQuizOverlay(CPOM* pom);
    ~CQuizOverlay() override;

    // Overlay operations.
    BOOL IsUserMovableAndSizable() override { return FALSE; }
    // Draws the page the play state selects (a question, its feedback, the
    // score page, the cumulative page or the page after the last) over the
    // whole surface, and records its layout rectangles. Text takes the
    // track's alpha less the transparency; discs, boxes and lines are opaque.
    BOOL Draw(CDC* dc, BYTE alpha, LONG frameOffset) override;
    // Lays out every question and its feedback page on a memory surface, so
    // that each question has its question and answer rectangles, and the
    // result buttons theirs; the quiz stays at its page, with no answer
    // chosen.
    void PrecomputeLayout();
    void SetFont(const char* name, LONG size) override;
    void SetFontStyle(BOOL bold, BOOL italic, BOOL underline) override;
    void SetText(const char* text) override { SetTitle(text); }
    BOOL SetTitle(const char* text);
    CString GetTitle() { return GetText(); }
    IOverlay* Clone() override;
    // "quiz_overlay_" and the quiz index.
    CString GetName() override;
    BOOL HasOnClickActions() override { return TRUE; }
    // The preview's click: tested on the rectangles of the page drawn last
    // (Next, Back, e-mail, print, then the answers), it marks an answer or
    // moves between the pages, and the Next that leaves the last page ends
    // the quiz: its pass or fail actions run and it starts again at question
    // 0 with nothing chosen. Each change of page or selection posts the
    // player's pause request (WM_ACTION_PAUSE, 0, -1) to the main window,
    // which redraws; the e-mail and print buttons say in a box that they work
    // only in exported movies.
    void OnClick(LONG x, LONG y) override;
    std::vector<std::vector<IAction*>*> GetOwnActionLists() override
    {
        return { &m_onQuizPassedActions, &m_onQuizFailedActions };
    }

    bool Save(CStorage* storage, bool saveReferenced) override;
    // Fails on a missing required key, a negative count or a missing
    // question or answer key, leaving the quiz and the shared settings as
    // they were.
    bool Load(CStorage* storage) override;

    // Page 0, nothing selected or answered, no step back, not the final
    // quiz; every empty shared text gets its default.
    virtual BOOL ResetRuntimeState();
    // As ResetRuntimeState without the texts, and empties the chosen
    // answers, the questions, the answers and both action lists.
    virtual void Clear();

    // Per-quiz properties; setters return the quiz.
    CQuizOverlay& SetBackgroundColor(COLORREF c) { return m_backgroundColor = c, *this; }
    COLORREF GetBackgroundColor() const { return m_backgroundColor; }
    CQuizOverlay& SetAllowStepBackToPrevQuestion(LONG v) { return m_bAllowStepBackToPrevQuestion = v, *this; }
    LONG GetAllowStepBackToPrevQuestion() const { return m_bAllowStepBackToPrevQuestion; }
    CQuizOverlay& SetInformIfAnswerIsCorrect(LONG v) { return m_bInformIfAnswerIsCorrect = v, *this; }
    LONG GetInformIfAnswerIsCorrect() const { return m_bInformIfAnswerIsCorrect; }
    CQuizOverlay& SetShowCorrectAnswer(LONG v) { return m_bShowCorrectAnswer = v, *this; }
    LONG GetShowCorrectAnswer() const { return m_bShowCorrectAnswer; }
    CQuizOverlay& SetShowScoreCardAfterQuiz(LONG v) { return m_bShowScoreCardAfterQuiz = v, *this; }
    LONG GetShowScoreCardAfterQuiz() const { return m_bShowScoreCardAfterQuiz; }
    CQuizOverlay& SetMinPercentageToPass(LONG v) { return m_iMinPercentageToPass = v, *this; }
    LONG GetMinPercentageToPass() const { return m_iMinPercentageToPass; }
    CQuizOverlay& SetShowFailMessage(LONG v) { return m_bShowFailMessage = v, *this; }
    LONG GetShowFailMessage() const { return m_bShowFailMessage; }
    void SetFailMessage(CString s) { m_failMessage = s; }
    CString GetFailMessage() const { return m_failMessage; }
    CQuizOverlay& SetShowPassMessage(LONG v) { return m_bShowPassMessage = v, *this; }
    LONG GetShowPassMessage() const { return m_bShowPassMessage; }
    void SetPassMessage(CString s) { m_passMessage = s; }
    CString GetPassMessage() const { return m_passMessage; }
    CQuizOverlay& SetShowPercentageScore(LONG v) { return m_bShowPercentageScore = v, *this; }
    LONG GetShowPercentageScore() const { return m_bShowPercentageScore; }
    CQuizOverlay& SetUseMaxQuizTime(LONG v) { return m_bUseMaxQuizTime = v, *this; }
    LONG GetUseMaxQuizTime() const { return m_bUseMaxQuizTime; }
    CQuizOverlay& SetMaxQuizTimeSeconds(LONG v) { return m_iMaxQuizTimeSeconds = v, *this; }
    LONG GetMaxQuizTimeSeconds() const { return m_iMaxQuizTimeSeconds; }
    CQuizOverlay& SetUseLettersForNumbering(LONG v) { return m_bUseLettersForNumberingOfQuestions = v, *this; }
    LONG GetUseLettersForNumbering() const { return m_bUseLettersForNumberingOfQuestions; }
    CQuizOverlay& SetIsFinalQuiz(LONG v) { return m_bIsFinalQuiz = v, *this; }
    LONG GetIsFinalQuiz() const { return m_bIsFinalQuiz; }
    CQuizOverlay& SetQuizIndex(UINT v) { return m_uiQuizIndex = v, *this; }
    UINT GetQuizIndex() const { return m_uiQuizIndex; }

    // Settings shared by every quiz of the program.
    void SetQuizProjectUID(LONG v);
    LONG GetQuizProjectUID() const;
    void SetShowCumulativeScoreCard(LONG v);
    LONG GetShowCumulativeScoreCard() const;
    void SetShowPrintResultButton(LONG v);
    LONG GetShowPrintResultButton() const;
    void SetShowEmailResultButton(LONG v);
    LONG GetShowEmailResultButton() const;
    void SetEmailAddress(CString s);
    CString GetEmailAddress() const;
    void SetEmailSubject(CString s);
    CString GetEmailSubject() const;
    void SetSharedText(QuizText which, CString s);
    CString GetSharedText(QuizText which) const;
    void SetNextButtonText(CString s) { SetSharedText(QuizText::Next, s); }
    CString GetNextButtonText() const { return GetSharedText(QuizText::Next); }
    void SetPrevButtonText(CString s) { SetSharedText(QuizText::Back, s); }
    CString GetPrevButtonText() const { return GetSharedText(QuizText::Back); }
    void SetAnswerIsCorrectText(CString s) { SetSharedText(QuizText::AnswerIsCorrect, s); }
    CString GetAnswerIsCorrectText() const { return GetSharedText(QuizText::AnswerIsCorrect); }
    void SetAnswerIsWrongText(CString s) { SetSharedText(QuizText::AnswerIsWrong, s); }
    CString GetAnswerIsWrongText() const { return GetSharedText(QuizText::AnswerIsWrong); }
    void SetCorrectAnswerIsText(CString s) { SetSharedText(QuizText::CorrectAnswerIs, s); }
    CString GetCorrectAnswerIsText() const { return GetSharedText(QuizText::CorrectAnswerIs); }
    void SetYourScoreIsText(CString s) { SetSharedText(QuizText::YourScoreIs, s); }
    CString GetYourScoreIsText() const { return GetSharedText(QuizText::YourScoreIs); }
    void SetCumulativeScoreTitleText(CString s) { SetSharedText(QuizText::CumulativeScoreTitle, s); }
    CString GetCumulativeScoreTitleText() const { return GetSharedText(QuizText::CumulativeScoreTitle); }
    void SetEmailResultButtonText(CString s) { SetSharedText(QuizText::EmailResultButton, s); }
    CString GetEmailResultButtonText() const { return GetSharedText(QuizText::EmailResultButton); }
    void SetPrintResultButtonText(CString s) { SetSharedText(QuizText::PrintResultButton, s); }
    CString GetPrintResultButtonText() const { return GetSharedText(QuizText::PrintResultButton); }
    void SetAnswerText(CString s) { SetSharedText(QuizText::Answer, s); }
    CString GetAnswerText() const { return GetSharedText(QuizText::Answer); }
    void SetSelectedText(CString s) { SetSharedText(QuizText::Selected, s); }
    CString GetSelectedText() const { return GetSharedText(QuizText::Selected); }
    void SetNonSelectedText(CString s) { SetSharedText(QuizText::NonSelected, s); }
    CString GetNonSelectedText() const { return GetSharedText(QuizText::NonSelected); }

    // Questions and answers; entry i of the answers belongs to question i.
    // Adding a question adds its (initially given) answers with it.
    void AddQuestion(const QuizQuestion& question, std::vector<QuizAnswer> answers);
    const std::vector<QuizQuestion>& GetQuestions() const { return m_questions; }
    const std::vector<std::vector<QuizAnswer>>& GetAnswers() const { return m_answers; }

    // Points: the sum over all questions, and over the questions whose
    // chosen answer exists and is correct; points come from project files,
    // so a sum beyond 32 bits stops at the nearest 32-bit value. The
    // percentage is 0 when there are no points at all, and such a quiz
    // counts as failed.
    LONG GetTotalPoints() const;
    LONG GetScoredPoints() const;
    double GetScorePercentage() const;
    bool IsPassed() const;

    // The label before answer i (from 0): "A. " on with letters, else "1. ".
    CString AnswerLabel(int answer) const;

    // Play state.
    std::vector<LONG>& GetChosenAnswers() { return m_chosenAnswers; }
    LONG GetCurrentQuestion() const { return m_iCurrentQuestion; }
    LONG GetSelectedAnswer() const { return m_iSelectedAnswer; }
    LONG GetAnswered() const { return m_bAnswered; }
    // The page after the last: n, one more with the score page, one more on
    // the final quiz with the cumulative page.
    LONG GetLastPageIndex() const;

    // The layout of the page drawn last, in frame pixels (see Draw). A page
    // without a button leaves its rectangle kNoQuizRect. The movie builder
    // reads them after PrecomputeLayout.
    std::vector<RECT> m_answerHitRects;
    RECT m_nextButtonRect { kNoQuizRect };
    RECT m_backButtonRect { kNoQuizRect };
    RECT m_emailButtonRect { kNoQuizRect };
    RECT m_printButtonRect { kNoQuizRect };
    RECT m_titleRect { kNoQuizRect };
    RECT m_timerRect { kNoQuizRect };
    RECT m_feedbackRect { kNoQuizRect };
    // One entry per question: where its text and its answers were drawn.
    std::vector<RECT> m_questionRects;
    std::vector<std::vector<RECT>> m_answerRects;

    // The pass and fail actions; an action put into one belongs to the quiz.
    std::vector<IAction*>& GetOnQuizPassedActions() { return m_onQuizPassedActions; }
    std::vector<IAction*>& GetOnQuizFailedActions() { return m_onQuizFailedActions; }
    // Execute every action of the list in order; TRUE when it is not empty.
    virtual BOOL ExecuteQuizPassedActions();
    virtual BOOL ExecuteQuizFailedActions();
    // Emit the list's movie actions; 0 when it is empty, else 1.
    virtual int EmitQuizPassedActions(CActionSequence& seq);
    virtual int EmitQuizFailedActions(CActionSequence& seq);

    // The quiz's characters of an SWF movie (QuizFlash.cpp). Each writes its
    // definition tags to `out`, with project pixels scaled by scaleX and
    // scaleY to movie pixels, and returns the character id to place. The
    // buttons act on the quiz clip that holds them: Back and Next step its
    // frame; the e-mail button opens a mailto address with the cumulative
    // score and the code of the movie's score-code function `es`; the print
    // button calls _parent.printScreen().
    int WriteBackButton(std::ostream& out, double scaleX, double scaleY);
    int WriteNextButton(std::ostream& out, double scaleX, double scaleY);
    // Tells in a box when the quiz identifier is outside 1..999999 (codes
    // will not check), and writes the button all the same.
    int WriteEmailResultButton(std::ostream& out, double scaleX, double scaleY);
    int WritePrintResultButton(std::ostream& out, double scaleX, double scaleY);
    // A clip of two frames, each stopping: the empty box, then the box with
    // its cross.
    int WriteCheckBoxClip(std::ostream& out, double scaleX, double scaleY);
    // The quiz's background with the line that separates the buttons.
    int WriteBackgroundShape(std::ostream& out, double scaleX, double scaleY);
    // The e-mail button's address: "mailto:", the address as it is, then
    // "?subject=" with the subject percent-encoded and "&body=".
    CString GetResultMailtoPrefix() const;

    // The default of a shared text: its string resource, from the language
    // module when one is loaded, else from the program.
    static CString DefaultText(QuizText which);

private:
    // Play.
    void OnNextClicked();
    void OnBackClicked();
    void EndQuiz();
    void EnsureChosenEntry(LONG question);
    LONG ChosenAnswerOf(LONG question) const;
    // The percentage scored, truncated toward zero; 0 without points.
    LONG ScorePercent() const;

    // Drawing (QuizDrawing.cpp). Each returns the height its text measured,
    // in whole pixels; text needs the quiz's font, graphics and a text.
    int DrawTextBlock(Gdiplus::Graphics* g, BYTE textAlpha, const RECT& rect, const CString& text, COLORREF colour,
                      int size, bool bold) const;
    int DrawQuestionText(Gdiplus::Graphics* g, BYTE textAlpha, const RECT& rect) const;
    int DrawAnswer(Gdiplus::Graphics* g, BYTE textAlpha, const RECT& rect, int answer) const;
    void DrawCheckBox(Gdiplus::Graphics* g, int left, int top, bool checked) const;
    void DrawBackButton(Gdiplus::Graphics* g, BYTE textAlpha, const RECT& rect) const;
    void DrawNextButton(Gdiplus::Graphics* g, BYTE textAlpha, const RECT& rect) const;
    void DrawEmailResultButton(Gdiplus::Graphics* g, BYTE textAlpha, const RECT& rect) const;
    void DrawPrintResultButton(Gdiplus::Graphics* g, BYTE textAlpha, const RECT& rect) const;
    void DrawRightButton(Gdiplus::Graphics* g, BYTE textAlpha, const RECT& rect, const CString& label) const;
    void DrawQuestionPage(Gdiplus::Graphics* g, BYTE textAlpha, LONG pos);
    void DrawScoreBlocks(Gdiplus::Graphics* g, BYTE textAlpha, LONG percent, bool withMessage);
    bool IsCumulativePage() const;
    // The result buttons' places: the e-mail button sits higher when the
    // print button is shown below it.
    RECT EmailButtonRect() const;
    RECT PrintButtonRect() const;

    void ResetPlay();
    void DeleteQuizActions();
    void FillEmptyTexts();

    std::vector<IAction*> m_onQuizPassedActions;
    std::vector<IAction*> m_onQuizFailedActions;
    COLORREF m_backgroundColor { 0 };
    LONG m_bAllowStepBackToPrevQuestion { 0 };
    LONG m_bInformIfAnswerIsCorrect { 0 };
    LONG m_bShowCorrectAnswer { 0 };
    LONG m_bShowScoreCardAfterQuiz { 0 };
    LONG m_iMinPercentageToPass { 0 };
    LONG m_bShowFailMessage { 0 };
    CString m_failMessage;
    LONG m_bShowPassMessage { 0 };
    CString m_passMessage;
    LONG m_bShowPercentageScore { 0 };
    LONG m_bUseMaxQuizTime { 0 };
    LONG m_iMaxQuizTimeSeconds { 0 };
    LONG m_bUseLettersForNumberingOfQuestions { 0 };
    UINT m_uiQuizIndex { 0 };
    std::vector<QuizQuestion> m_questions;
    std::vector<std::vector<QuizAnswer>> m_answers;
    LONG m_bIsFinalQuiz { 0 };

    LONG m_iCurrentQuestion { 0 };
    LONG m_iSelectedAnswer { -1 };
    LONG m_bAnswered { 0 };
    std::vector<LONG> m_chosenAnswers;
};
