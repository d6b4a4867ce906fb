// The Quizzes submenu and the quiz wizard's side of the main window: Insert
// Quiz opens the modeless wizard, which asks on OK whether the current
// frame holds a quiz (0x8019) and then has the main window build the quiz
// from its pages (0x8018); a quiz is edited in the wizard run modal; List
// Quizzes moves to a chosen quiz or edits it; Verify Quiz Score Code checks
// a learner's code against the project's quiz identifier.
#include "recorder/app/HotKeyGuard.h"
#include "recorder/app/RavloDlg.h"
#include "recorder/controls/LoadStringWithArgs.h"

#include "recorder/model/Action.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/Registration.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/quiz/QuizCodeVerifierDlg.h"
#include "recorder/quiz/QuizListDlg.h"
#include "recorder/quiz/QuizOverlay.h"
#include "recorder/quiz/QuizWizardDlg.h"
#include "recorder/resources/PlaybackResources.h"
#include "recorder/resources/resource.h"

#include <algorithm>
#include <array>
#include <random>

namespace {

// A quiz shows on one frame: playback holds there until the learner goes on.
constexpr LONG kQuizFrames = 1;
// The quiz identifiers an exported movie can report.
constexpr LONG kFirstQuizIdentifier = 1;
constexpr LONG kLastQuizIdentifier = 999999;

// The messages page's texts in its order (back, next, correct, wrong,
// correct answer, score, passed, failed, cumulative, e-mail, print, answer,
// selected, non-selected): the shared text each stands for; the passed and
// failed messages (6 and 7) are the quiz's own.
constexpr int kPassedText = 6;
constexpr int kFailedText = 7;
constexpr QuizText kPageTexts[kQuizMessageCount] = {
    QuizText::Back,
    QuizText::Next,
    QuizText::AnswerIsCorrect,
    QuizText::AnswerIsWrong,
    QuizText::CorrectAnswerIs,
    QuizText::YourScoreIs,
    QuizText::Next, // the passed message
    QuizText::Next, // the failed message
    QuizText::CumulativeScoreTitle,
    QuizText::EmailResultButton,
    QuizText::PrintResultButton,
    QuizText::Answer,
    QuizText::Selected,
    QuizText::NonSelected,
};

void LendTexts(const CQuizOverlay& quiz, std::array<CString, kQuizMessageCount>& texts)
{
    for (int i = 0; i < kQuizMessageCount; ++i) {
        if (i == kPassedText)
            texts[i] = quiz.GetPassMessage();
        else if (i == kFailedText)
            texts[i] = quiz.GetFailMessage();
        else
            texts[i] = quiz.GetSharedText(kPageTexts[i]);
    }
}

void DeleteActions(std::vector<IAction*>& actions)
{
    for (IAction* action : actions)
        delete action;
    actions.clear();
}

// The frame a new quiz goes on: the current one, the last one at the end of
// the video; -1 without a video.
LONG QuizFrame(CEditStream* video, LONG current)
{
    const LONG end = video ? video->GetEnd() : 0;
    return end > 0 ? std::clamp<LONG>(current, 0, end - 1) : -1;
}

LONG NewQuizIdentifier()
{
    std::random_device source;
    std::uniform_int_distribution<LONG> pick(kFirstQuizIdentifier, kLastQuizIdentifier);
    return pick(source);
}

} // namespace

CQuizOverlay* CRavloDlg::FirstQuiz() const
{
    if (!m_pOverlayTrack)
        return nullptr;
    CQuizOverlay* first = nullptr;
    LONG firstStart = 0;
    for (IOverlay* overlay : m_pOverlayTrack->GetOverlaysInDepthOrder()) {
        auto* quiz = dynamic_cast<CQuizOverlay*>(overlay);
        LONG begin = 0, count = 0;
        if (!quiz || !m_pOverlayTrack->GetOverlayFrameRange(quiz, &begin, &count))
            continue;
        if (!first || begin < firstStart) {
            first = quiz;
            firstStart = begin;
        }
    }
    return first;
}

CQuizWizardDlg* CRavloDlg::OpenQuizWizard() const
{
    auto* wizard = dynamic_cast<CQuizWizardDlg*>(m_pQuizWizard);
    return wizard && ::IsWindow(wizard->GetSafeHwnd()) ? wizard : nullptr;
}

bool CRavloDlg::QuizWizardHasChanges()
{
    const CQuizWizardDlg* wizard = OpenQuizWizard();
    return wizard && wizard->IsModified();
}

void CRavloDlg::OnInsertQuiz()
{
    if (!m_pVideoEditStream) {
        CRecordHotKeyGuard guard(*this);
        ShowMessage(LoadText(IDS_NEED_RECORDING), ProgramCaption(), MB_OK | MB_ICONWARNING);
        return;
    }
    for (CWnd* tool : { m_pWebcamDlg, m_pCatalogDlg })
        if (tool && ::IsWindow(tool->GetSafeHwnd()))
            tool->SendMessage(WM_CLOSE);
    if (!OpenQuizWizard()) {
        // A slot left by a wizard whose window never came up.
        delete m_pQuizWizard;
        m_pQuizWizard = nullptr;
        auto* wizard = new CQuizWizardDlg(&m_pQuizWizard, false, this);
        // Right edge one pixel left of the side buttons' strip, top one pixel
        // below its top: beside the picture.
        if (HWND panel = GetSafeHwnd() ? ::GetDlgItem(GetSafeHwnd(), IDC_CATALOGUE) : nullptr) {
            RECT place {};
            ::GetWindowRect(panel, &place);
            wizard->SetPlacement(CPoint(place.left - 1, place.top + 1));
        }
        wizard->m_settingsPage.m_pMarkerSource = m_pVideoEditStream;
        // A new quiz starts with the wording of the project's first one.
        if (const CQuizOverlay* first = FirstQuiz())
            LendTexts(*first, wizard->m_messagesPage.m_texts);
        m_pQuizWizard = wizard;
        if (!wizard->CreateModeless()) {
            m_pQuizWizard = nullptr;
            delete wizard;
            return;
        }
    }
    m_pQuizWizard->ShowWindow(SW_SHOW);
    if (GetSafeHwnd())
        ::SetActiveWindow(GetSafeHwnd());
}

LRESULT CRavloDlg::OnQuizWizardFrameHasQuiz(WPARAM, LPARAM)
{
    const LONG frame = QuizFrame(m_pVideoEditStream, m_lCurrentFrame);
    const COverlayStream::OverlayList* shown
        = m_pOverlayTrack && frame >= 0 ? m_pOverlayTrack->GetOverlaysAtFrame(frame) : nullptr;
    if (shown)
        for (IOverlay* overlay : *shown)
            if (dynamic_cast<CQuizOverlay*>(overlay))
                return 1;
    return 0;
}

LRESULT CRavloDlg::OnQuizWizardCreateQuiz(WPARAM, LPARAM)
{
    // The wizard sends this from its OK before it goes away: its pages hold
    // the values now.
    CQuizWizardDlg* wizard = OpenQuizWizard();
    const LONG frame = QuizFrame(m_pVideoEditStream, m_lCurrentFrame);
    if (!wizard || !m_pOverlayTrack || frame < 0)
        return 0;
    auto* quiz = new CQuizOverlay(m_pOverlayTrack->GetPOM() ? m_pOverlayTrack->GetPOM() : &GetGlobalPOM());
    quiz->ResetRuntimeState();
    quiz->SetPosition(0, 0);
    quiz->SetSize(m_iFrameWidth, m_iFrameHeight);
    StoreWizardIntoQuiz(*wizard, *quiz);
    if (!m_pOverlayTrack->AddOverlay(quiz, frame, kQuizFrames, FALSE)) {
        delete quiz;
        return 0;
    }
    QuizzesChanged();
    return 0;
}

INT_PTR CRavloDlg::EditQuiz(CQuizOverlay* quiz)
{
    LONG begin = 0, count = 0;
    if (!quiz || !m_pOverlayTrack || !m_pOverlayTrack->GetOverlayFrameRange(quiz, &begin, &count))
        return IDCANCEL;
    CQuizWizardDlg wizard(nullptr, true, this);
    LoadQuizIntoWizard(*quiz, wizard);
    INT_PTR result = IDCANCEL;
    {
        CRecordHotKeyGuard guard(*this);
        result = RunModalDialog(wizard);
    }
    if (result != IDOK)
        return result;
    StoreWizardIntoQuiz(wizard, *quiz);
    QuizzesChanged();
    return IDOK;
}

void CRavloDlg::LoadQuizIntoWizard(CQuizOverlay& quiz, CQuizWizardDlg& wizard)
{
    auto& questions = wizard.m_questionsPage;
    questions.m_questions = quiz.GetQuestions();
    questions.m_answers = quiz.GetAnswers();
    questions.m_answers.resize(questions.m_questions.size());
    questions.m_title = quiz.GetTitle();
    questions.m_bLetters = quiz.GetUseLettersForNumbering() != 0;

    auto& settings = wizard.m_settingsPage;
    settings.m_bAllowGoBack = quiz.GetAllowStepBackToPrevQuestion() != 0;
    settings.m_bInform = quiz.GetInformIfAnswerIsCorrect() != 0;
    settings.m_bShowCorrectAnswer = quiz.GetShowCorrectAnswer() != 0;
    settings.m_bUseMaxTime = quiz.GetUseMaxQuizTime() != 0;
    settings.m_iMaxTimeSeconds = quiz.GetMaxQuizTimeSeconds();
    settings.m_bShowScoreCard = quiz.GetShowScoreCardAfterQuiz() != 0;
    settings.m_iMinPercentageToPass = quiz.GetMinPercentageToPass();
    settings.m_bShowPassMessage = quiz.GetShowPassMessage() != 0;
    settings.m_bShowFailMessage = quiz.GetShowFailMessage() != 0;
    settings.m_bShowPercentage = quiz.GetShowPercentageScore() != 0;
    settings.m_bGotoMarkerOnFail = false;
    settings.m_markerName.Empty();
    for (IAction* action : quiz.GetOnQuizFailedActions())
        if (auto* jump = dynamic_cast<CActionGotoMarker*>(action)) {
            settings.m_bGotoMarkerOnFail = true;
            settings.m_markerName = jump->GetMarkerName();
            break;
        }
    settings.m_pMarkerSource = m_pVideoEditStream;

    auto& reporting = wizard.m_reportingPage;
    reporting.m_bCumulative = quiz.GetShowCumulativeScoreCard() != 0;
    reporting.m_bPrintButton = quiz.GetShowPrintResultButton() != 0;
    reporting.m_bEmailButton = quiz.GetShowEmailResultButton() != 0;
    reporting.m_emailAddress = quiz.GetEmailAddress();
    reporting.m_emailSubject = quiz.GetEmailSubject();

    LendTexts(quiz, wizard.m_messagesPage.m_texts);
}

void CRavloDlg::StoreWizardIntoQuiz(CQuizWizardDlg& wizard, CQuizOverlay& quiz)
{
    // The questions and the pass and fail actions are replaced whole; the
    // play state starts again.
    quiz.Clear();
    const auto& questions = wizard.m_questionsPage;
    for (std::size_t i = 0; i < questions.m_questions.size(); ++i)
        quiz.AddQuestion(questions.m_questions[i],
                         i < questions.m_answers.size() ? questions.m_answers[i] : std::vector<QuizAnswer> {});
    quiz.SetTitle(questions.m_title);
    quiz.SetUseLettersForNumbering(questions.m_bLetters ? 1 : 0);

    const auto& settings = wizard.m_settingsPage;
    quiz.SetAllowStepBackToPrevQuestion(settings.m_bAllowGoBack ? 1 : 0);
    quiz.SetInformIfAnswerIsCorrect(settings.m_bInform ? 1 : 0);
    quiz.SetShowCorrectAnswer(settings.m_bShowCorrectAnswer ? 1 : 0);
    quiz.SetUseMaxQuizTime(settings.m_bUseMaxTime ? 1 : 0);
    quiz.SetMaxQuizTimeSeconds(settings.m_iMaxTimeSeconds);
    quiz.SetShowScoreCardAfterQuiz(settings.m_bShowScoreCard ? 1 : 0);
    quiz.SetMinPercentageToPass(settings.m_iMinPercentageToPass);
    quiz.SetShowPassMessage(settings.m_bShowPassMessage ? 1 : 0);
    quiz.SetShowFailMessage(settings.m_bShowFailMessage ? 1 : 0);
    quiz.SetShowPercentageScore(settings.m_bShowPercentage ? 1 : 0);

    const auto& reporting = wizard.m_reportingPage;
    quiz.SetShowCumulativeScoreCard(reporting.m_bCumulative ? 1 : 0);
    quiz.SetShowPrintResultButton(reporting.m_bPrintButton ? 1 : 0);
    quiz.SetShowEmailResultButton(reporting.m_bEmailButton ? 1 : 0);
    quiz.SetEmailAddress(reporting.m_emailAddress);
    quiz.SetEmailSubject(reporting.m_emailSubject);

    const auto& texts = wizard.m_messagesPage.m_texts;
    for (int i = 0; i < kQuizMessageCount; ++i) {
        if (i == kPassedText)
            quiz.SetPassMessage(texts[i]);
        else if (i == kFailedText)
            quiz.SetFailMessage(texts[i]);
        else
            quiz.SetSharedText(kPageTexts[i], texts[i]);
    }

    // Failing goes to the chosen marker, or plays on; passing plays on.
    CPOM* pom = quiz.GetPOM();
    DeleteActions(quiz.GetOnQuizFailedActions());
    DeleteActions(quiz.GetOnQuizPassedActions());
    if (settings.m_bGotoMarkerOnFail && !settings.m_markerName.IsEmpty()) {
        auto* jump = new CActionGotoMarker(pom);
        jump->SetMarkerName(settings.m_markerName);
        quiz.GetOnQuizFailedActions().push_back(jump);
    } else {
        quiz.GetOnQuizFailedActions().push_back(new CActionPlay(pom));
    }
    quiz.GetOnQuizPassedActions().push_back(new CActionPlay(pom));

    // Score codes are checked against the project's quiz identifier.
    const LONG identifier = quiz.GetQuizProjectUID();
    if (identifier < kFirstQuizIdentifier || identifier > kLastQuizIdentifier)
        quiz.SetQuizProjectUID(NewQuizIdentifier());
    quiz.PrecomputeLayout();
}

void CRavloDlg::QuizzesChanged()
{
    UpdateQuizOverlays();
    m_bProjectSaved = 0;
    UpdateCommandStates();
    SendMessage(kRedrawFrame, 0, -1);
}

void CRavloDlg::OnListQuizzes()
{
    if (!m_pVideoEditStream || !m_pOverlayTrack)
        return;
    CQuizListDlg dialog(m_pOverlayTrack, this);
    {
        CRecordHotKeyGuard guard(*this);
        if (RunModalDialog(dialog) != IDOK || dialog.m_lChosenFrame < 0)
            return;
    }
    GoToFrame(dialog.m_lChosenFrame);
    CQuizOverlay* quiz = dialog.m_pChosenQuiz;
    LONG begin = 0, count = 0;
    if (!dialog.m_bEdit || !quiz || !m_pOverlayTrack->GetOverlayFrameRange(quiz, &begin, &count))
        return;
    // The quiz becomes the selection, then its properties open.
    SelectOverlay(quiz, begin, count);
    SendMessage(kRedrawFrame, 0, -1);
    EditQuiz(quiz);
}

void CRavloDlg::OnVerifyQuizCode()
{
    CRecordHotKeyGuard guard(*this);
    const CQuizOverlay* quiz = FirstQuiz();
    if (!quiz) {
        ShowMessage(LoadText(IDS_NO_QUIZZES), ProgramCaption(), MB_OK | MB_ICONWARNING);
        return;
    }
    CQuizCodeVerifierDlg dialog(quiz->GetQuizProjectUID(), this);
    RunModalDialog(dialog);
}
