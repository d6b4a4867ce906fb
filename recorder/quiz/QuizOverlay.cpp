/*
 * Holds a quiz's data: building, copying, resetting, scoring, saving and loading it, and running
 * its pass and fail actions. Questions and their answers sit in two parallel vectors, and scoring
 * joins them by index with the chosen answers. One settings object, reached through a helper
 * function, serves all quizzes, so a setter called on one quiz changes what the others read. Save
 * writes these shared values into each quiz's record, and Load works on copies and commits them
 * only after its last check. The quiz deletes the actions in its two lists, so a clone gets
 * actions of its own.
 */
#include "recorder/quiz/QuizOverlay.h"

#include "recorder/resources/resource.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace {

// Pairs the storage key of a shared text with the string resource of its default. The position in
// the table below is the QuizText value, and the texts array uses the same index, so a new text
// needs its enum value, its row and the count changed together. The keys are part of the saved
// format: changing one makes Load fail on records written before.
struct SharedText {
    const char* key;
    UINT resource;
};

// In the order of QuizText.
constexpr std::array<SharedText, kQuizTextCount> kSharedTexts { {
    { "m_nextButtonText", IDS_QUIZ_NEXT },
    { "m_prevButtonText", IDS_QUIZ_BACK },
    { "m_theAnswerIsCorrectText", IDS_QUIZ_ANSWER_IS_CORRECT },
    { "m_theAnswerIsWrongText", IDS_QUIZ_ANSWER_IS_WRONG },
    { "m_theCorrectAnswerIsText", IDS_QUIZ_CORRECT_ANSWER_IS },
    { "m_yourScoreIsText", IDS_QUIZ_YOUR_SCORE_IS },
    { "m_commulativeScorePageTitleText", IDS_QUIZ_CUMULATIVE_SCORE },
    { "m_emailResultButtonText", IDS_QUIZ_EMAIL_RESULT },
    { "m_printResultButtonText", IDS_QUIZ_PRINT_RESULT },
    { "m_answerText", IDS_QUIZ_ANSWER },
    { "m_selectedText", IDS_QUIZ_SELECTED },
    { "m_nonSelectedText", IDS_QUIZ_NON_SELECTED },
} };

// The settings that exist once in the program. The texts start empty and
// get their defaults when a quiz is reset or loaded.
struct SharedSettings {
    LONG quizProjectUID { 0 };
    LONG showCumulativeScoreCard { 0 };
    // Stored under the key m_bShowPrintScreenButton, but reached through SetShowPrintResultButton
    // and GetShowPrintResultButton.
    LONG showPrintScreenButton { 0 };
    LONG showEmailResultButton { 0 };
    CString emailAddress;
    CString emailSubject;
    // Indexed by QuizText, like kSharedTexts: texts[0] is the Next button's text and texts[11] the
    // non-selected one.
    std::array<CString, kQuizTextCount> texts;
};

// The one instance is built on the first call and lives until the program ends. It is returned by
// reference, so writing to the result changes the settings of all quizzes at once; code that may
// still fail should work on a copy, as Load does.
SharedSettings& Shared()
{
    static SharedSettings settings;
    return settings;
}

CString& TextOf(SharedSettings& s, QuizText which)
{
    return s.texts[static_cast<std::size_t>(which)];
}

// Deletes the actions and empties the list, so a second call on the same list does nothing. A
// pointer must stand only once in the quiz's lists, otherwise it would be deleted twice.
void DeleteAll(std::vector<IAction*>& actions)
{
    for (IAction* action : actions)
        delete action;
    actions.clear();
}

// A sum of stored points: 2^32 questions of 2^31 points each stay within
// 64 bits.
LONG SaturatedLong(int64_t value)
{
    // Clamps instead of cutting off the high bits: two questions of 2,000,000,000 points sum to
    // 4,000,000,000 and give 2,147,483,647, where a plain cast would give a negative number.
    return static_cast<LONG>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Builds a numbered storage key: "questionStr_%d" with 2 gives "questionStr_2". Save and Load both
// go through here, so their format strings must stay identical. The cast to int matches the %d in
// the variable argument list.
CString Key(const char* format, LONG i)
{
    CString key;
    key.Format(format, static_cast<int>(i));
    return key;
}

// The same for a key with two numbers, question first and answer second: "answerStr_%d_%d" with 1
// and 0 gives "answerStr_1_0".
CString Key(const char* format, LONG i, LONG j)
{
    CString key;
    key.Format(format, static_cast<int>(i), static_cast<int>(j));
    return key;
}

// Writes the count, then one object reference per action, numbered from 0 without gaps. Load
// depends on that numbering, since it stops a list at the first missing key.
void SaveActions(CStorage* storage, const std::vector<IAction*>& actions, const char* countKey, const char* itemKey)
{
    storage->Save(countKey, static_cast<LONG>(actions.size()));
    for (std::size_t k = 0; k < actions.size(); ++k)
        storage->SaveObjectRef(Key(itemKey, static_cast<LONG>(k)), actions[k], true);
}

// The result says only whether there was anything to emit: three actions give 1, not 3. Entries
// are called without a null check, so the lists must not hold null.
int EmitAll(const std::vector<IAction*>& actions, CActionSequence& seq)
{
    for (IAction* action : actions)
        action->EmitFlashActions(seq);
    return actions.empty() ? 0 : 1;
}

// Runs the actions in list order and ignores what each one does; FALSE means the list was empty,
// not that an action failed.
BOOL ExecuteAll(const std::vector<IAction*>& actions)
{
    for (IAction* action : actions)
        action->Execute();
    return actions.empty() ? FALSE : TRUE;
}

} // namespace

// Load also uses this constructor for its scratch quiz, which therefore joins no project manager.
CQuizOverlay::CQuizOverlay()
{
    m_text.m_iFontSize = 14;
}

CQuizOverlay::CQuizOverlay(CPOM* pom)
{
    JoinProjectManager(*this, pom);
}

// The pass and fail actions belong to the quiz and go with it. After Clear, or for Load's scratch
// quiz, both lists are empty and nothing is deleted here.
CQuizOverlay::~CQuizOverlay()
{
    DeleteQuizActions();
}

void CQuizOverlay::DeleteQuizActions()
{
    DeleteAll(m_onQuizPassedActions);
    DeleteAll(m_onQuizFailedActions);
}

// When the string cannot be loaded the result is empty, so FillEmptyTexts leaves that text empty
// and tries again the next time it runs.
CString CQuizOverlay::DefaultText(QuizText which)
{
    // The framework's search: the resource module, then the program.
    CString text;
    text.LoadString(kSharedTexts[static_cast<std::size_t>(which)].resource);
    return text;
}

// Touches only empty texts, so wording set by the author or loaded from a project stays. It can be
// called repeatedly.
void CQuizOverlay::FillEmptyTexts()
{
    for (int i = 0; i < kQuizTextCount; ++i) {
        CString& text = TextOf(Shared(), static_cast<QuizText>(i));
        if (text.IsEmpty())
            text = DefaultText(static_cast<QuizText>(i));
    }
}

void CQuizOverlay::SetFont(const char* name, LONG size)
{
    m_text.SetFont(name, size);
}

// Stores the flags as exactly 0 or 1, whatever nonzero value comes in, because Save writes them as
// numbers. SetFont runs last, with the name and size unchanged, so that it sees the new flags.
void CQuizOverlay::SetFontStyle(BOOL bold, BOOL italic, BOOL underline)
{
    m_text.m_bBold = bold ? 1 : 0;
    m_text.m_bItalic = italic ? 1 : 0;
    m_text.m_bUnderline = underline ? 1 : 0;
    // A copy, because SetFont takes a plain character pointer: one taken straight from the member
    // could dangle if the member is assigned during the call.
    const CString name = m_text.m_fontName;
    SetFont(name, m_text.m_iFontSize);
}

BOOL CQuizOverlay::SetTitle(const char* text)
{
    m_text.SetText(text);
    return TRUE;
}

// The name follows the index, so index 3 gives "quiz_overlay_3". Two quizzes with the same index
// have the same name, which makes it unfit as a unique key.
CString CQuizOverlay::GetName()
{
    CString name;
    name.Format("quiz_overlay_%d", static_cast<int>(m_uiQuizIndex));
    return name;
}

// Besides the page and the selection, this also zeroes the step-back and final-quiz flags, which
// are saved settings. A caller that wants to keep them must set them after this call, as Load
// does. The chosen answers are left alone, so callers that start a new attempt must empty them
// too.
void CQuizOverlay::ResetPlay()
{
    m_iCurrentQuestion = 0;
    m_bAnswered = 0;
    m_iSelectedAnswer = -1;
    m_bAllowStepBackToPrevQuestion = 0;
    m_bIsFinalQuiz = 0;
}

// Keeps the questions, the actions and the chosen answers.
BOOL CQuizOverlay::ResetRuntimeState()
{
    ResetPlay();
    FillEmptyTexts();
    return TRUE;
}

// Removes the content but keeps the title, the colours, the messages, the pass percentage, the
// quiz index and the shared settings. The questions and answers must be emptied together, because
// scoring indexes one by the other.
void CQuizOverlay::Clear()
{
    ResetPlay();
    m_chosenAnswers.clear();
    m_questions.clear();
    m_answers.clear();
    DeleteQuizActions();
}

// This accessor and those down to GetSharedText ignore which quiz they are called on: a value set
// through one quiz is read back through another.
void CQuizOverlay::SetQuizProjectUID(LONG v)
{
    Shared().quizProjectUID = v;
}
LONG CQuizOverlay::GetQuizProjectUID() const
{
    return Shared().quizProjectUID;
}
void CQuizOverlay::SetShowCumulativeScoreCard(LONG v)
{
    Shared().showCumulativeScoreCard = v;
}
LONG CQuizOverlay::GetShowCumulativeScoreCard() const
{
    return Shared().showCumulativeScoreCard;
}
void CQuizOverlay::SetShowPrintResultButton(LONG v)
{
    Shared().showPrintScreenButton = v;
}
LONG CQuizOverlay::GetShowPrintResultButton() const
{
    return Shared().showPrintScreenButton;
}
void CQuizOverlay::SetShowEmailResultButton(LONG v)
{
    Shared().showEmailResultButton = v;
}
LONG CQuizOverlay::GetShowEmailResultButton() const
{
    return Shared().showEmailResultButton;
}
void CQuizOverlay::SetEmailAddress(CString s)
{
    Shared().emailAddress = s;
}
CString CQuizOverlay::GetEmailAddress() const
{
    return Shared().emailAddress;
}
void CQuizOverlay::SetEmailSubject(CString s)
{
    Shared().emailSubject = s;
}
CString CQuizOverlay::GetEmailSubject() const
{
    return Shared().emailSubject;
}
// An empty string is stored as it is, but the next reset or load of a quiz replaces it with the
// default, so a text cannot be kept blank this way.
void CQuizOverlay::SetSharedText(QuizText which, CString s)
{
    TextOf(Shared(), which) = s;
}
CString CQuizOverlay::GetSharedText(QuizText which) const
{
    return TextOf(Shared(), which);
}

// Adds to both vectors in one call, which keeps their lengths equal. GetScoredPoints and Save
// index m_answers by question number without checking its length, so questions should be added
// only here.
void CQuizOverlay::AddQuestion(const QuizQuestion& question, std::vector<QuizAnswer> answers)
{
    m_questions.push_back(question);
    m_answers.push_back(std::move(answers));
}

LONG CQuizOverlay::GetTotalPoints() const
{
    int64_t total = 0;
    for (const QuizQuestion& q : m_questions)
        total += q.points;
    return SaturatedLong(total);
}

// Question i counts when its entry in the chosen answers names an existing answer marked correct.
// With questions of 10, 20 and 30 points and chosen answers 1 and -1, the first scores 10 if its
// answer 1 is correct, the second has no choice, and the third has no entry yet, so the result is
// at most 10.
LONG CQuizOverlay::GetScoredPoints() const
{
    int64_t scored = 0;
    // The list of chosen answers may be shorter than the questions, so the loop ends at the
    // shorter of the two.
    for (std::size_t i = 0; i < m_questions.size() && i < m_chosenAnswers.size(); ++i) {
        const LONG chosen = m_chosenAnswers[i];
        // GetChosenAnswers hands the list out for writing, so the value is checked against both
        // ends before it is used as an index; -1 stands for no choice.
        if (chosen >= 0 && static_cast<std::size_t>(chosen) < m_answers[i].size() && m_answers[i][chosen].correct)
            scored += m_questions[i].points;
    }
    return SaturatedLong(scored);
}

double CQuizOverlay::GetScorePercentage() const
{
    const LONG total = GetTotalPoints();
    if (total == 0)
        return 0.0;
    // Starting with 100.0 makes the whole calculation floating point: 10 of 60 points gives about
    // 16.67, where integer division of 10 by 60 would give 0, and the product cannot overflow a
    // LONG.
    return 100.0 * GetScoredPoints() / total;
}

// Compares the unrounded percentage: 2 of 3 points is about 66.67, which passes at a minimum of 66
// and fails at 67. The test for points comes first because, with a minimum of 0, a quiz without
// points would otherwise pass.
bool CQuizOverlay::IsPassed() const
{
    return GetTotalPoints() != 0 && GetScorePercentage() >= m_iMinPercentageToPass;
}

BOOL CQuizOverlay::ExecuteQuizPassedActions()
{
    return ExecuteAll(m_onQuizPassedActions);
}
BOOL CQuizOverlay::ExecuteQuizFailedActions()
{
    return ExecuteAll(m_onQuizFailedActions);
}
int CQuizOverlay::EmitQuizPassedActions(CActionSequence& seq)
{
    return EmitAll(m_onQuizPassedActions, seq);
}
int CQuizOverlay::EmitQuizFailedActions(CActionSequence& seq)
{
    return EmitAll(m_onQuizFailedActions, seq);
}

// Returns a new quiz that the caller must take over. The quiz index, the page and the chosen
// answers are not copied, so the clone has index 0 until SetQuizIndex is called and starts at its
// first question. Shared settings need no copying. A new per-quiz field has to be added here as
// well as in Save and Load.
IOverlay* CQuizOverlay::Clone()
{
    auto* clone = new CQuizOverlay(GetPOM());
    CopyPlacementTo(*clone);
    clone->m_text.m_fontColor = m_text.m_fontColor;
    clone->m_text.m_textString = m_text.m_textString;
    clone->m_text.m_bBold = m_text.m_bBold;
    clone->m_text.m_bItalic = m_text.m_bItalic;
    clone->m_text.m_bUnderline = m_text.m_bUnderline;
    clone->m_backgroundColor = m_backgroundColor;
    // Comes after the style flags are copied, so that SetFont works with the clone's final flags.
    clone->SetFont(m_text.m_fontName, m_text.m_iFontSize);
    CopyBaseTo(*clone);
    clone->m_bAllowStepBackToPrevQuestion = m_bAllowStepBackToPrevQuestion;
    clone->m_bInformIfAnswerIsCorrect = m_bInformIfAnswerIsCorrect;
    clone->m_bShowCorrectAnswer = m_bShowCorrectAnswer;
    clone->m_bShowScoreCardAfterQuiz = m_bShowScoreCardAfterQuiz;
    clone->m_iMinPercentageToPass = m_iMinPercentageToPass;
    clone->m_bShowFailMessage = m_bShowFailMessage;
    clone->m_failMessage = m_failMessage;
    clone->m_bShowPassMessage = m_bShowPassMessage;
    clone->m_passMessage = m_passMessage;
    clone->m_bShowPercentageScore = m_bShowPercentageScore;
    clone->m_bUseMaxQuizTime = m_bUseMaxQuizTime;
    clone->m_iMaxQuizTimeSeconds = m_iMaxQuizTimeSeconds;
    clone->m_bUseLettersForNumberingOfQuestions = m_bUseLettersForNumberingOfQuestions;
    clone->m_bIsFinalQuiz = m_bIsFinalQuiz;
    // Each action is cloned rather than shared: both quizzes delete their own lists, so a shared
    // pointer would be deleted twice.
    for (IAction* action : m_onQuizPassedActions)
        clone->m_onQuizPassedActions.push_back(action->Clone());
    for (IAction* action : m_onQuizFailedActions)
        clone->m_onQuizFailedActions.push_back(action->Clone());
    clone->m_questions = m_questions;
    clone->m_answers = m_answers;
    return clone;
}

// Fails on a null storage or when the base class fails, before any key of the quiz is written.
// Most keys written here are required by Load, so dropping or renaming one makes new records
// unreadable.
bool CQuizOverlay::Save(CStorage* storage, bool saveReferenced)
{
    if (!storage || !IOverlay::Save(storage, saveReferenced))
        return false;
    // The shared values go into the record of each quiz, although they exist once in memory.
    const SharedSettings& shared = Shared();
    auto put = [storage](const char* key, LONG value) { storage->Save(key, value); };
    auto putText
        = [storage](const char* key, const CString& value) { storage->Save(key, static_cast<const char*>(value)); };
    SavePlacement(storage);
    SaveSwitches(storage);
    putText("m_fontName", m_text.m_fontName);
    put("m_bBold", m_text.m_bBold);
    put("m_bItalic", m_text.m_bItalic);
    put("m_bUnderline", m_text.m_bUnderline);
    put("m_iFontSize", m_text.m_iFontSize);
    put("m_fontColor", static_cast<LONG>(m_text.m_fontColor));
    putText("m_textString", m_text.m_textString);
    put("m_backgroundColor", static_cast<LONG>(m_backgroundColor));
    put("m_lQuizProjectUID", shared.quizProjectUID);
    put("m_bAllowStepBackToPrevQuestion", m_bAllowStepBackToPrevQuestion);
    put("m_bInformIfAnswerIsCorrect", m_bInformIfAnswerIsCorrect);
    put("m_bShowCorrectAnswer", m_bShowCorrectAnswer);
    put("m_bShowScoreCardAfterQuiz", m_bShowScoreCardAfterQuiz);
    put("m_iMinPercentageToPass", m_iMinPercentageToPass);
    put("m_bShowFailMessage", m_bShowFailMessage);
    putText("m_failMessage", m_failMessage);
    put("m_bShowPassMessage", m_bShowPassMessage);
    putText("m_passMessage", m_passMessage);
    put("m_bShowPercentageScore", m_bShowPercentageScore);
    put("m_bUseMaxQuizTime", m_bUseMaxQuizTime);
    put("m_iMaxQuizTimeSeconds", m_iMaxQuizTimeSeconds);
    put("m_bUseLettersForNumberingOfQuestions", m_bUseLettersForNumberingOfQuestions);
    put("m_bShowCommulativeScoreCard", shared.showCumulativeScoreCard);
    put("m_bShowPrintScreenButton", shared.showPrintScreenButton);
    put("m_bShowEmailResultButton", shared.showEmailResultButton);
    putText("m_emailAddress", shared.emailAddress);
    putText("m_emailSubject", shared.emailSubject);
    put("m_bIsFinalQuiz", m_bIsFinalQuiz);
    // Key and text are matched by position, as in the table above.
    for (int i = 0; i < kQuizTextCount; ++i)
        putText(kSharedTexts[i].key, shared.texts[i]);
    put("m_uiQuizIndex", static_cast<LONG>(m_uiQuizIndex));
    SaveActions(storage, m_onQuizPassedActions, "lOnQuizPassedActionCount", "onQuizPassedAction_%d");
    SaveActions(storage, m_onQuizFailedActions, "lOnQuizFailedActionCount", "onQuizFailedAction_%d");
    storage->SaveObjectRef("m_pOwningSolidBackgroundStream", m_pOwningStream, false);
    // The count goes with keys numbered from 0, and each question has its own answer count. A quiz
    // with one question of two answers writes questionStr_0, iAnswerCount_0 with 2, answerStr_0_0
    // and answerStr_0_1.
    put("iQuestionCount", static_cast<LONG>(m_questions.size()));
    for (std::size_t i = 0; i < m_questions.size(); ++i) {
        const LONG qi = static_cast<LONG>(i);
        putText(Key("questionStr_%d", qi), m_questions[i].text);
        put(Key("questionPoints_%d", qi), m_questions[i].points);
        put(Key("iAnswerCount_%d", qi), static_cast<LONG>(m_answers[i].size()));
        for (std::size_t j = 0; j < m_answers[i].size(); ++j) {
            putText(Key("answerStr_%d_%d", qi, static_cast<LONG>(j)), m_answers[i][j].text);
            put(Key("answerCorrect_%d_%d", qi, static_cast<LONG>(j)), m_answers[i][j].correct);
        }
    }
    return true;
}

bool CQuizOverlay::Load(CStorage* storage)
{
    if (!storage)
        return false;
    // Every key goes into a scratch quiz and locals first and is checked
    // there: a load that fails leaves this quiz and the shared settings as
    // they were.
    CQuizOverlay loaded;
    // Shorthand for the long list of keys below. The scratch quiz is destroyed on each return,
    // taking half-read values with it.
    CQuizOverlay& l = loaded;
    // Starts from the present values and is written back only at the end.
    SharedSettings shared = Shared();
    ULONG fontColor = 0, backgroundColor = 0, quizIndex = 0;
    // The chain stops at the first key that fails to load, and the load is then refused. Since the
    // targets are the scratch quiz and locals, it does not matter how far it got.
    const bool required = l.LoadPlacement(storage) && storage->Load("m_bFadeInOut", l.m_bFadeInOut)
        && storage->Load("m_lTransparencyPercent", l.m_lTransparencyPercent)
        && storage->Load("m_bGrayOutBackground", l.m_bGrayOutBackground)
        && storage->Load("m_fontName", l.m_text.m_fontName) && storage->Load("m_bBold", l.m_text.m_bBold)
        && storage->Load("m_bItalic", l.m_text.m_bItalic) && storage->Load("m_bUnderline", l.m_text.m_bUnderline)
        && storage->Load("m_iFontSize", l.m_text.m_iFontSize) && storage->Load("m_fontColor", fontColor)
        && storage->Load("m_textString", l.m_text.m_textString) && storage->Load("m_backgroundColor", backgroundColor)
        && storage->Load("m_bAllowStepBackToPrevQuestion", l.m_bAllowStepBackToPrevQuestion)
        && storage->Load("m_bInformIfAnswerIsCorrect", l.m_bInformIfAnswerIsCorrect)
        && storage->Load("m_bShowCorrectAnswer", l.m_bShowCorrectAnswer)
        && storage->Load("m_bShowScoreCardAfterQuiz", l.m_bShowScoreCardAfterQuiz)
        && storage->Load("m_iMinPercentageToPass", l.m_iMinPercentageToPass)
        && storage->Load("m_bShowFailMessage", l.m_bShowFailMessage) && storage->Load("m_failMessage", l.m_failMessage)
        && storage->Load("m_bShowPassMessage", l.m_bShowPassMessage) && storage->Load("m_passMessage", l.m_passMessage)
        && storage->Load("m_bShowPercentageScore", l.m_bShowPercentageScore)
        && storage->Load("m_bUseMaxQuizTime", l.m_bUseMaxQuizTime)
        && storage->Load("m_iMaxQuizTimeSeconds", l.m_iMaxQuizTimeSeconds)
        && storage->Load("m_bUseLettersForNumberingOfQuestions", l.m_bUseLettersForNumberingOfQuestions)
        && storage->Load("m_bShowCommulativeScoreCard", shared.showCumulativeScoreCard)
        && storage->Load("m_bShowPrintScreenButton", shared.showPrintScreenButton)
        && storage->Load("m_bShowEmailResultButton", shared.showEmailResultButton)
        && storage->Load("m_emailAddress", shared.emailAddress) && storage->Load("m_emailSubject", shared.emailSubject)
        && storage->Load("m_bIsFinalQuiz", l.m_bIsFinalQuiz)
        && std::all_of(kSharedTexts.begin(), kSharedTexts.begin() + static_cast<int>(QuizText::PrintResultButton) + 1,
                       [&](const SharedText& t) {
                           // The predicate receives the table entry itself, so its distance from
                           // the start of the table is its index: the entry for AnswerIsWrong is
                           // at 3 and fills texts[3]. This pass covers entries 0 to 8, and the one
                           // after the quiz index covers 9 to 11.
                           return storage->Load(t.key, shared.texts[&t - kSharedTexts.data()]);
                       })
        && storage->Load("m_uiQuizIndex", quizIndex)
        && std::all_of(kSharedTexts.begin() + static_cast<int>(QuizText::Answer), kSharedTexts.end(),
                       [&](const SharedText& t) {
                           return storage->Load(t.key, shared.texts[&t - kSharedTexts.data()]);
                       });
    LoadedBase base;
    // The base part is read into its own holder and applied only by CommitBase, so a failure here
    // or further down changes nothing in this quiz.
    if (!required || !ReadBase(storage, base))
        return false;
    l.m_text.m_fontColor = fontColor;
    l.m_backgroundColor = backgroundColor;
    l.m_uiQuizIndex = quizIndex;
    // Applies the loaded name, size and style flags together. The temporary copy of the name keeps
    // the pointer valid while SetFont may write the member it came from.
    l.SetFont(CString(l.m_text.m_fontName), l.m_text.m_iFontSize);
    // Outside the required chain and with its result ignored: a record without this identifier
    // still loads.
    storage->Load("m_lQuizProjectUID", shared.quizProjectUID);
    // Without the key the quiz keeps its present owner. With the key, an object of another type,
    // or none, gives a null owner.
    CSolidBackgroundStream* owner = m_pOwningStream;
    if (storage->HasProperty("m_pOwningSolidBackgroundStream"))
        owner = dynamic_cast<CSolidBackgroundStream*>(storage->LoadObjectRef("m_pOwningSolidBackgroundStream"));

    // Counts come from the file: a negative one is refused, and every
    // question and answer must be there, so a damaged count stops at the
    // first key the storage does not hold.
    LONG questionCount = 0;
    storage->Load("iQuestionCount", questionCount);
    if (questionCount < 0)
        return false;
    for (LONG i = 0; i < questionCount; ++i) {
        QuizQuestion question;
        // Only the question's text key is required; the results of loading the points and the
        // answer count are not checked.
        if (!storage->HasProperty(Key("questionStr_%d", i)))
            return false;
        storage->Load(Key("questionStr_%d", i), question.text);
        storage->Load(Key("questionPoints_%d", i), question.points);
        LONG answerCount = 0;
        storage->Load(Key("iAnswerCount_%d", i), answerCount);
        if (answerCount < 0)
            return false;
        std::vector<QuizAnswer> answers;
        for (LONG j = 0; j < answerCount; ++j) {
            QuizAnswer answer;
            if (!storage->HasProperty(Key("answerStr_%d_%d", i, j)))
                return false;
            storage->Load(Key("answerStr_%d_%d", i, j), answer.text);
            storage->Load(Key("answerCorrect_%d_%d", i, j), answer.correct);
            answers.push_back(answer);
        }
        // Moves the answers into the scratch quiz along with their question, so both vectors grow
        // together even while loading.
        l.AddQuestion(question, std::move(answers));
    }

    // An action record of a class the factory does not make (a seek
    // action) leaves its key without an object and is skipped; the list
    // ends at the first key the storage does not hold. An action that this
    // load or another overlay already holds is not taken again.
    std::vector<IAction*> passed, failed;
    // Returns false only for a negative count, which refuses the whole load. A list shorter than
    // its count is accepted as far as it goes.
    auto readList = [&](std::vector<IAction*>& list, const char* countKey, const char* itemKey) {
        LONG count = 0;
        storage->Load(countKey, count);
        if (count < 0)
            return false;
        for (LONG k = 0; k < count; ++k) {
            const CString key = Key(itemKey, k);
            if (!storage->HasProperty(key))
                break;
            IAction* action = AsAction(storage->LoadObjectRef(key));
            // All four lists read so far are passed for the duplicate check. The passed list is
            // read first, so an action named in both lists stays in the passed one.
            if (MayTakeLoadedAction(action, { &base.onShow, &base.onClick, &passed, &failed }))
                list.push_back(action);
        }
        return true;
    };
    if (!readList(passed, "lOnQuizPassedActionCount", "onQuizPassedAction_%d")
        || !readList(failed, "lOnQuizFailedActionCount", "onQuizFailedAction_%d"))
        return false;

    // Everything is read: take it. The play state starts afresh.
    ResetPlay();
    // ResetPlay does not empty the chosen answers, and the old ones would otherwise be scored
    // against the new questions.
    m_chosenAnswers.clear();
    TakePlacedFrom(loaded);
    std::swap(m_backgroundColor, l.m_backgroundColor);
    // This swap and that of m_bIsFinalQuiz must follow ResetPlay, which zeroes both flags; the
    // other way round the loaded values would be lost.
    std::swap(m_bAllowStepBackToPrevQuestion, l.m_bAllowStepBackToPrevQuestion);
    std::swap(m_bInformIfAnswerIsCorrect, l.m_bInformIfAnswerIsCorrect);
    std::swap(m_bShowCorrectAnswer, l.m_bShowCorrectAnswer);
    std::swap(m_bShowScoreCardAfterQuiz, l.m_bShowScoreCardAfterQuiz);
    std::swap(m_iMinPercentageToPass, l.m_iMinPercentageToPass);
    std::swap(m_bShowFailMessage, l.m_bShowFailMessage);
    std::swap(m_failMessage, l.m_failMessage);
    std::swap(m_bShowPassMessage, l.m_bShowPassMessage);
    std::swap(m_passMessage, l.m_passMessage);
    std::swap(m_bShowPercentageScore, l.m_bShowPercentageScore);
    std::swap(m_bUseMaxQuizTime, l.m_bUseMaxQuizTime);
    std::swap(m_iMaxQuizTimeSeconds, l.m_iMaxQuizTimeSeconds);
    std::swap(m_bUseLettersForNumberingOfQuestions, l.m_bUseLettersForNumberingOfQuestions);
    std::swap(m_uiQuizIndex, l.m_uiQuizIndex);
    // The old questions and answers pass to the scratch quiz and are freed with it when Load
    // returns.
    std::swap(m_questions, l.m_questions);
    std::swap(m_answers, l.m_answers);
    std::swap(m_bIsFinalQuiz, l.m_bIsFinalQuiz);
    // The lists replaced are this quiz's to free; the scratch quiz holds none.
    std::vector<IAction*> replaced = m_onQuizPassedActions;
    replaced.insert(replaced.end(), m_onQuizFailedActions.begin(), m_onQuizFailedActions.end());
    m_onQuizPassedActions = std::move(passed);
    m_onQuizFailedActions = std::move(failed);
    CommitBase(base, replaced);
    m_pOwningStream = owner;
    // No return of false follows this point, so the other quizzes see the loaded settings only
    // after a complete load.
    Shared() = shared;
    // Must follow the assignment, because it works on the shared settings themselves: a text saved
    // empty gets its default here.
    FillEmptyTexts();
    return true;
}
