// The main window's quiz commands with the real quiz dialogs: Insert Quiz
// opens the modeless wizard with the first quiz's texts, whose OK builds a
// quiz at the current frame with the wizard's values; editing a quiz runs
// the wizard modal and writes back only what changed; List Quizzes goes to
// or edits the chosen quiz; Verify checks a code against the project's quiz
// identifier; the quiz button closes the wizard, asking first when it holds
// changes. Modal dialogs are answered through the window's RunModalDialog.
#include "FrameDisplayProject.h"

#include "recorder/model/Action.h"
#include "recorder/quiz/QuizCodeVerifierDlg.h"
#include "recorder/quiz/QuizListDlg.h"
#include "recorder/quiz/QuizScoreCode.h"
#include "recorder/quiz/QuizWizardDlg.h"
#include "recorder/quiz/tests/QuizTestSupport.h"

#include <user/keys.h>
#include <win32/msgbox.h>

#include <deque>
#include <map>
#include <random>
#include <typeinfo>

namespace {

namespace ua = lintavo::user::automation;
using preview::Preview;

// Shown by the wizard itself, so a test finds it through WizardBoxes and not in the main window's
// `messages`.
constexpr const char* kProjectHasQuizText = "The current frame already contains a quiz. Please select another frame.";

// Runs the real dialogs but answers them from a queue, so a test can line up several dialogs
// before it sends one command. `modals` and `recordKeyDuring` grow together: entry i of both
// belongs to the same dialog.
class QuizCommandsDlg : public preview::PreviewDlg {
public:
    // One answer per modal dialog, in order; each must end its dialog.
    std::deque<std::function<void(CDialog&, HWND)>> answers;
    // The classes of the dialogs run, and whether the record key was
    // registered while each ran.
    std::vector<std::string> modals;
    std::vector<bool> recordKeyDuring;
    INT_PTR RunModalDialog(CDialog& dialog) override
    {
        // typeid on the reference gives the dialog's actual class, which lets a test compare the
        // entry with the name of the class it expects.
        modals.push_back(typeid(dialog).name());
        UINT modifiers = 0, key = 0;
        // Read just before the dialog starts, so the key must already have been taken away by the
        // code that opens the dialog.
        recordKeyDuring.push_back(user::QueryHotKey(GetSafeHwnd(), kRecordHotKey, &modifiers, &key));
        EXPECT_FALSE(answers.empty()) << "a dialog nobody answers";
        // An unexpected dialog fails the test and counts as cancelled; running it would block, as
        // nothing would close it.
        if (answers.empty())
            return IDCANCEL;
        // Copied and taken off the queue before the dialog runs, so a further dialog opened
        // meanwhile gets the next answer and not this one again.
        auto answer = answers.front();
        answers.pop_front();
        ua::AnswerNextModal([answer, &dialog](HWND window) { answer(dialog, window); });
        return dialog.DoModal();
    }
};

// Records the wizard's own message boxes and answers each with its default.
struct WizardBoxes {
    // Declared before the responder, so the list exists before a box can be recorded and is
    // destroyed after the responder has gone. The lambda holds `this`, so an object of this type
    // must not be copied or moved.
    std::vector<std::string> texts;
    ScopedMessageBoxResponder responder { [this](HWND, LPCSTR text, LPCSTR, UINT type) {
        texts.emplace_back(text);
        return MessageBoxDefaultButton(type);
    } };
};

std::string Str(const CString& s)
{
    return std::string(static_cast<LPCSTR>(s));
}

// Turns a list into text that can be compared, in the list's order: a jump to the marker Intro
// followed by a play gives "goto Intro;play;". An empty list gives an empty text and so differs
// from "play;".
std::string ActionsText(const std::vector<IAction*>& actions)
{
    std::string text;
    for (IAction* action : actions) {
        if (auto* jump = dynamic_cast<CActionGotoMarker*>(action))
            text += "goto " + Str(jump->GetMarkerName()) + ";";
        else if (dynamic_cast<CActionPlay*>(action))
            text += "play;";
        else
            text += "other;";
    }
    return text;
}

// Every value the wizard edits, by name.
std::map<std::string, std::string> Values(const CQuizOverlay& constQuiz)
{
    // The cast is there to call the getters; nothing is written through it, so the quiz stays as
    // it was.
    auto& quiz = const_cast<CQuizOverlay&>(constQuiz);
    std::map<std::string, std::string> v;
    std::string questions;
    // Questions and answers become one string, so a change of order shows as well as a change of
    // text. A question worth 2 points reads "Capital of France?=2:Paris+,Lyon-,|", with + for a
    // correct answer. The answers are found by the question's index, so both lists must have the
    // same length.
    for (std::size_t i = 0; i < quiz.GetQuestions().size(); ++i) {
        questions += Str(quiz.GetQuestions()[i].text) + "=" + std::to_string(quiz.GetQuestions()[i].points) + ":";
        for (const QuizAnswer& answer : quiz.GetAnswers()[i])
            questions += Str(answer.text) + (answer.correct ? "+" : "-") + ",";
        questions += "|";
    }
    v["questions"] = questions;
    v["title"] = Str(quiz.GetTitle());
    const std::pair<const char*, LONG> numbers[] = {
        { "letters", quiz.GetUseLettersForNumbering() },
        { "go back", quiz.GetAllowStepBackToPrevQuestion() },
        { "inform", quiz.GetInformIfAnswerIsCorrect() },
        { "show correct", quiz.GetShowCorrectAnswer() },
        { "use time", quiz.GetUseMaxQuizTime() },
        { "seconds", quiz.GetMaxQuizTimeSeconds() },
        { "score card", quiz.GetShowScoreCardAfterQuiz() },
        { "percentage", quiz.GetMinPercentageToPass() },
        { "pass", quiz.GetShowPassMessage() },
        { "fail", quiz.GetShowFailMessage() },
        { "show percentage", quiz.GetShowPercentageScore() },
        { "cumulative", quiz.GetShowCumulativeScoreCard() },
        { "print", quiz.GetShowPrintResultButton() },
        { "email", quiz.GetShowEmailResultButton() },
    };
    for (auto [name, value] : numbers)
        v[name] = std::to_string(value);
    v["address"] = Str(quiz.GetEmailAddress());
    v["subject"] = Str(quiz.GetEmailSubject());
    // The shared texts are keyed by number, "text 0" onwards. A test that builds the expected map
    // has to use the same keys.
    for (int i = 0; i < kQuizTextCount; ++i)
        v["text " + std::to_string(i)] = Str(quiz.GetSharedText(static_cast<QuizText>(i)));
    v["passed text"] = Str(quiz.GetPassMessage());
    v["failed text"] = Str(quiz.GetFailMessage());
    v["on fail"] = ActionsText(quiz.GetOnQuizFailedActions());
    v["on pass"] = ActionsText(quiz.GetOnQuizPassedActions());
    return v;
}

// The entries of `after` that differ from `before`.
std::map<std::string, std::string> Changed(const std::map<std::string, std::string>& before,
                                           const std::map<std::string, std::string>& after)
{
    // Both maps should come from Values, which fills the same keys each time; at() throws for a
    // name missing from `before`. The result holds the new values.
    std::map<std::string, std::string> changed;
    for (const auto& [name, value] : after)
        if (before.at(name) != value)
            changed[name] = value;
    return changed;
}

// Sets up a main window with a 40 by 30 picture, 40 frames long (0 to 39), and a marker at frame
// 5. The tests rely on these numbers for the size of a new quiz and for the last frame.
class QuizCommands : public Preview {
protected:
    void SetUp() override
    {
        // Recording's set-up is called by name in place of Preview's, and the window is created
        // here as a QuizCommandsDlg. TearDown still goes through Preview.
        harness::Recording::SetUp();
        // Both pointers name the same window; `q` has the derived type, which gives access to the
        // answers and the recorded dialogs.
        dlg = q = UseWindow<QuizCommandsDlg>();
        Child("BUTTON", BS_OWNERDRAW, IDC_VIDEO_PICTURE, 120, 90);
        Child(TRACKBAR_CLASSA, 0, IDC_POSITION_SLIDER, 100, 20);
        for (int id :
             { IDC_PLAY, IDC_STOP, IDC_REC, IDC_STEP_BACK, IDC_STEP_FORWARD, IDC_GOTO_BEGINNING, IDC_GOTO_END })
            Child("BUTTON", 0, id, 20, 20);
        // The side buttons' strip the wizard opens beside.
        ::SetWindowPos(Child("BUTTON", 0, IDC_CATALOGUE, 24, 90), nullptr, 150, 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        Project(40, 30, 40);
        q->m_settings.m_bAudioOn = 0;
        ASSERT_TRUE(q->InitPlayback());
        q->m_pVideoEditStream->AddMarker(5, "Intro");
        // Comes last, so that the tests start from a saved project whatever the steps above did
        // and can take a 0 as the work of the command under test.
        q->m_bProjectSaved = 1;
    }
    void TearDown() override
    {
        // A test may end with the modeless wizard still open. Destroying it must also clear the
        // main window's pointer, which is checked next.
        if (CWnd* wizard = q->m_pQuizWizard)
            wizard->DestroyWindow();
        EXPECT_EQ(q->m_pQuizWizard, nullptr);
        // What every quiz shares goes back to the program's start.
        CQuizOverlay shared;
        // One short-lived quiz is enough to reset values that all quizzes share. Without this a
        // text such as "Onward" from one test would turn up in another test that expects the
        // defaults.
        for (int i = 0; i < kQuizTextCount; ++i)
            shared.SetSharedText(static_cast<QuizText>(i), CQuizOverlay::DefaultText(static_cast<QuizText>(i)));
        shared.SetQuizProjectUID(0);
        shared.SetShowCumulativeScoreCard(0);
        shared.SetShowPrintResultButton(0);
        shared.SetShowEmailResultButton(0);
        shared.SetEmailAddress("");
        shared.SetEmailSubject("");
        Preview::TearDown();
    }

    // Puts a one-frame quiz straight onto the track, without the wizard or a command, so the
    // project still counts as saved. It has one question worth 2 points, with the first answer
    // correct.
    CQuizOverlay* AddQuiz(LONG frame, const char* title)
    {
        auto* quiz = new CQuizOverlay(&GetGlobalPOM());
        quiz->ResetRuntimeState();
        quiz->SetTitle(title);
        quiz->AddQuestion({ "Capital of France?", 2 }, { { "Paris", 1 }, { "Lyon", 0 } });
        EXPECT_TRUE(q->m_pOverlayTrack->AddOverlay(quiz, frame, 1, FALSE));
        return quiz;
    }
    void MoveTo(LONG frame) { q->SendMessage(CRavloDlg::kPauseAt, 0, frame); }
    // Returns the wizard that is open after the command, or null when the command was refused. An
    // already open wizard comes back as the same pointer.
    CQuizWizardDlg* InsertQuiz()
    {
        q->SendMessage(WM_COMMAND, CRavloDlg::kInsertQuizCommand, 0);
        ua::Pump();
        return q->OpenQuizWizard();
    }
    // Finds the quizzes that begin exactly at the frame, and checks on the way that each lasts one
    // frame. Other kinds of overlay are skipped by the cast.
    std::vector<CQuizOverlay*> QuizzesAt(LONG frame)
    {
        std::vector<CQuizOverlay*> found;
        for (IOverlay* overlay : q->m_pOverlayTrack->GetOverlaysInDepthOrder()) {
            LONG begin = 0, count = 0;
            auto* quiz = dynamic_cast<CQuizOverlay*>(overlay);
            if (quiz && q->m_pOverlayTrack->GetOverlayFrameRange(quiz, &begin, &count) && begin == frame) {
                EXPECT_EQ(count, 1);
                found.push_back(quiz);
            }
        }
        return found;
    }

    // As a member it is constructed before SetUp creates the window and destroyed after TearDown
    // has finished with it.
    harness::ProfileApp app { "LintavoQuizCommandsTests" };
    QuizCommandsDlg* q = nullptr;
};

TEST_F(QuizCommands, InsertQuizNeedsARecordingAndLendsTheFirstQuizsTexts)
{
    // The edit stream is taken away to stand for a project without a recording, then put back,
    // because the rest of the test needs it.
    CEditStream* video = q->m_pVideoEditStream;
    q->m_pVideoEditStream = nullptr;
    EXPECT_EQ(InsertQuiz(), nullptr);
    q->m_pVideoEditStream = video;
    ASSERT_EQ(q->messages.size(), 1u);
    EXPECT_EQ(q->messages[0].text,
              "You must create a recording before you can open the Multimedia Catalog, WebCam or Quiz tabs.");
    EXPECT_EQ(q->messages[0].caption, "Quorvane Lintavo");

    // The first quiz by its frame lends the shared texts and its own pass
    // and fail messages, whatever the track's order.
    CQuizOverlay* later = AddQuiz(20, "Later");
    // This quiz is on the track first but at a later frame. If the wizard took the first one
    // added, "Later passed" would appear in place of "Bravo".
    later->SetPassMessage("Later passed");
    CQuizOverlay* first = AddQuiz(8, "First");
    first->SetPassMessage("Bravo");
    first->SetFailMessage("Try again");
    first->SetNextButtonText("Onward");
    CQuizWizardDlg* wizard = InsertQuiz();
    ASSERT_NE(wizard, nullptr);
    // By index: 0 is the Back text, left at its default, 1 the Next text, and 6 and 7 the pass and
    // fail messages.
    const auto& texts = wizard->m_messagesPage.m_texts;
    EXPECT_EQ(texts[1], "Onward");
    EXPECT_EQ(texts[6], "Bravo");
    EXPECT_EQ(texts[7], "Try again");
    EXPECT_EQ(texts[0], CQuizOverlay::DefaultText(QuizText::Back));
    // Checks the control too, since the page could hold the right text without showing it.
    CString shown;
    wizard->m_messagesPage.GetDlgItemText(1349, shown);
    EXPECT_EQ(shown, "Bravo");
    // Beside the side buttons: right edge one pixel left of the strip, top
    // one pixel below it.
    CRect strip, placed;
    ::GetWindowRect(Item(IDC_CATALOGUE), &strip);
    wizard->GetWindowRect(&placed);
    EXPECT_EQ(placed.right, strip.left - 1);
    EXPECT_EQ(placed.top, strip.top + 1);
    // A second Insert Quiz keeps the open wizard.
    EXPECT_EQ(InsertQuiz(), wizard);
}

TEST_F(QuizCommands, NewQuizTakesTheWizardsValuesAtTheCurrentFrame)
{
    MoveTo(12);
    CQuizWizardDlg* wizard = InsertQuiz();
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->m_settingsPage.m_pMarkerSource, q->m_pVideoEditStream);
    // The wizard needs a question before it accepts OK. This supplies the one with placeholder
    // texts that is expected below.
    MeetQuestionsMinimum(*wizard);
    wizard->OnOK();
    ua::Pump();
    EXPECT_EQ(q->m_pQuizWizard, nullptr);
    const std::vector<CQuizOverlay*> made = QuizzesAt(12);
    ASSERT_EQ(made.size(), 1u);
    CQuizOverlay& quiz = *made[0];
    EXPECT_EQ(q->m_bProjectSaved, 0);

    // Unchanged pages give the quiz the defaults of every value.
    std::map<std::string, std::string> expected {
        { "questions", "<Enter a question here>=1:<Enter an answer here>-,<Enter an answer here>+,|" },
        { "title", "Quiz" },
        { "letters", "0" },
        { "go back", "0" },
        { "inform", "1" },
        { "show correct", "1" },
        { "use time", "0" },
        { "seconds", "60" },
        { "score card", "1" },
        { "percentage", "80" },
        { "pass", "1" },
        { "fail", "1" },
        { "show percentage", "1" },
        { "cumulative", "0" },
        { "print", "0" },
        { "email", "0" },
        { "address", "" },
        { "subject", "" },
        { "passed text", "You passed this quiz." },
        { "failed text", "You failed this quiz." },
        { "on fail", "play;" },
        { "on pass", "play;" },
    };
    for (int i = 0; i < kQuizTextCount; ++i)
        expected["text " + std::to_string(i)] = Str(CQuizOverlay::DefaultText(static_cast<QuizText>(i)));
    EXPECT_EQ(Values(quiz), expected);
    // The start values are ones a correct result cannot have, so values that were never filled in
    // would show. The quiz must cover the whole 40 by 30 picture.
    LONG x = -1, y = -1, width = 0, height = 0;
    quiz.GetPosition(x, y);
    quiz.GetSize(width, height);
    EXPECT_EQ(std::vector<LONG>({ x, y, width, height }), std::vector<LONG>({ 0, 0, 40, 30 }));
    // The identifier is not a fixed number here, so the test checks its range, 1 to 999999, and
    // not its value.
    EXPECT_GE(quiz.GetQuizProjectUID(), 1);
    EXPECT_LE(quiz.GetQuizProjectUID(), 999999);
    EXPECT_TRUE(quiz.GetIsFinalQuiz());

    // The same frame again is refused by the wizard and nothing is added;
    // another frame takes the next quiz, which is now the final one.
    wizard = InsertQuiz();
    ASSERT_NE(wizard, nullptr);
    MeetQuestionsMinimum(*wizard);
    {
        // Lives for this one OK. Leaving the block ends the recording of boxes before the wizard
        // is used again.
        WizardBoxes boxes;
        wizard->OnOK();
        EXPECT_EQ(boxes.texts, std::vector<std::string> { kProjectHasQuizText });
    }
    // After the refusal the wizard stays open with its contents, so the same one can be confirmed
    // again at another frame.
    EXPECT_EQ(q->OpenQuizWizard(), wizard);
    EXPECT_EQ(q->m_pOverlayTrack->GetOverlaySet().size(), 1u);
    MoveTo(40); // the end: the quiz goes on the last frame
    wizard->OnOK();
    ua::Pump();
    const std::vector<CQuizOverlay*> last = QuizzesAt(39);
    ASSERT_EQ(last.size(), 1u);
    // Quizzes are numbered by frame: the one at 12 has index 0 and the one at 39 index 1. Adding a
    // later quiz therefore takes the final mark from the earlier one.
    EXPECT_EQ(quiz.GetQuizIndex(), 0u);
    EXPECT_EQ(last[0]->GetQuizIndex(), 1u);
    EXPECT_FALSE(quiz.GetIsFinalQuiz());
    EXPECT_TRUE(last[0]->GetIsFinalQuiz());
}

TEST_F(QuizCommands, EditingAQuizChangesOnlyWhatWasEdited)
{
    CQuizOverlay* quiz = AddQuiz(15, "Capitals");
    quiz->AddQuestion({ "Capital of Spain?", 3 }, { { "Seville", 0 }, { "Madrid", 1 }, { "Bilbao", 0 } });
    // These values differ from a new quiz's defaults, such as 90 seconds against 60 and 70 percent
    // against 80, so an edit that put a default back would be noticed.
    quiz->SetUseLettersForNumbering(1).SetAllowStepBackToPrevQuestion(1).SetInformIfAnswerIsCorrect(0);
    quiz->SetUseMaxQuizTime(1).SetMaxQuizTimeSeconds(90).SetMinPercentageToPass(70).SetShowFailMessage(0);
    quiz->SetShowEmailResultButton(1);
    quiz->SetEmailAddress("teacher@example.org");
    quiz->SetEmailSubject("Results");
    quiz->SetPassMessage("Well done.");
    auto* jump = new CActionGotoMarker(&GetGlobalPOM());
    jump->SetMarkerName("Intro");
    quiz->GetOnQuizFailedActions().push_back(jump);
    quiz->GetOnQuizPassedActions().push_back(new CActionPlay(&GetGlobalPOM()));
    quiz->SetQuizProjectUID(31337);
    // Taken after the last setter, as both comparisons below measure against it.
    const auto before = Values(*quiz);
    // Shown at the quiz's own frame: an edit does not ask whether the frame
    // holds a quiz.
    MoveTo(15);

    // Cancel leaves everything as it was.
    q->answers.push_back([](CDialog& dialog, HWND window) {
        // The cast is to a reference, so it throws if some other dialog was opened. The 55 is
        // typed before Cancel so that there is a change to be thrown away.
        dynamic_cast<CQuizWizardDlg&>(dialog).m_settingsPage.SetDlgItemText(1294, "55");
        ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(q->EditQuiz(quiz), IDCANCEL);
    EXPECT_EQ(Values(*quiz), before);
    EXPECT_EQ(q->m_bProjectSaved, 1);

    // OK after two edits: those two change and nothing else.
    std::vector<CString> shownTitles;
    q->answers.push_back([&](CDialog& dialog, HWND window) {
        auto& wizard = dynamic_cast<CQuizWizardDlg&>(dialog);
        CString title;
        wizard.m_questionsPage.GetDlgItemText(CQuizWizardQuestionsTabPageDlg::kTitle, title);
        shownTitles.push_back(title);
        wizard.m_settingsPage.SetDlgItemText(1294, "55");
        wizard.m_messagesPage.SetDlgItemText(1351, "Read it again.");
        ::SendMessageA(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(q->EditQuiz(quiz), IDOK);
    EXPECT_EQ(shownTitles, std::vector<CString> { "Capitals" });
    // Compares the whole set of differences, so a value that changed without being edited fails
    // the test just like an edit that was lost.
    EXPECT_EQ(Changed(before, Values(*quiz)),
              (std::map<std::string, std::string> { { "percentage", "55" }, { "failed text", "Read it again." } }));
    EXPECT_EQ(q->m_bProjectSaved, 0);
    // Values covers neither the identifier nor the place on the track, so both are checked here.
    // The edit must work on the same quiz object and not put a new one beside it.
    EXPECT_EQ(quiz->GetQuizProjectUID(), 31337);
    EXPECT_EQ(QuizzesAt(15), std::vector<CQuizOverlay*> { quiz });

    // Going to the marker switched off: failing plays on.
    q->answers.push_back([](CDialog& dialog, HWND window) {
        auto& settings = dynamic_cast<CQuizWizardDlg&>(dialog).m_settingsPage;
        ::CheckDlgButton(settings.m_hWnd, CQuizWizardSettingsTabPageDlg::kGotoMarker, BST_UNCHECKED);
        ::SendMessageA(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(q->EditQuiz(quiz), IDOK);
    // Without the jump the list is not left empty: it holds a play action, as in a new quiz.
    EXPECT_EQ(Values(*quiz)["on fail"], "play;");
}

TEST_F(QuizCommands, ListQuizzesGoesToTheChosenQuizOrEditsIt)
{
    // Added in the opposite order of their frames, to show that the list sorts by frame: row 0 is
    // the quiz at 10 and row 1 the one at 25.
    CQuizOverlay* second = AddQuiz(25, "Second");
    CQuizOverlay* first = AddQuiz(10, "First");
    // AddQuiz bypasses the main window's commands, so the window is asked to update its quizzes
    // before a list is opened.
    q->UpdateQuizOverlays();
    MoveTo(3);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the dialog would not notice the selection. The
    // notification is sent by hand, as a user's click would cause it.
    auto select = [](HWND window, int row) {
        ::SendDlgItemMessageA(window, CQuizListDlg::kList, LB_SETCURSEL, row, 0);
        ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(CQuizListDlg::kList, LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(::GetDlgItem(window, CQuizListDlg::kList)));
    };
    // Goes straight to the dialog and so arrives even if the button is disabled. That is why the
    // state of the Go To button is read separately.
    auto click = [](HWND window, int id) {
        ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(window, id)));
    };

    // Closed without a choice: nothing moves.
    bool goToEnabled = true;
    q->answers.push_back([&](CDialog&, HWND window) {
        goToEnabled = ::IsWindowEnabled(::GetDlgItem(window, CQuizListDlg::kGoTo));
        click(window, IDCANCEL);
    });
    q->SendMessage(WM_COMMAND, CRavloDlg::kListQuizzesCommand, 0);
    EXPECT_FALSE(goToEnabled);
    EXPECT_EQ(q->m_lCurrentFrame, 3);

    // Go to the second row's quiz.
    q->answers.push_back([&](CDialog&, HWND window) {
        select(window, 1);
        click(window, CQuizListDlg::kGoTo);
    });
    q->SendMessage(WM_COMMAND, CRavloDlg::kListQuizzesCommand, 0);
    EXPECT_EQ(q->m_lCurrentFrame, 25);
    EXPECT_EQ(q->modals.size(), 2u);

    // Edit the first row's quiz: it is selected and the wizard opens on it.
    std::vector<CString> titles;
    // One command uses two answers here: the first ends the list with Edit, the second meets the
    // wizard that opens after it.
    q->answers.push_back([&](CDialog&, HWND window) {
        select(window, 0);
        click(window, CQuizListDlg::kEdit);
    });
    q->answers.push_back([&](CDialog& dialog, HWND window) {
        titles.push_back(dynamic_cast<CQuizWizardDlg&>(dialog).m_questionsPage.m_title);
        click(window, IDCANCEL);
    });
    q->SendMessage(WM_COMMAND, CRavloDlg::kListQuizzesCommand, 0);
    EXPECT_EQ(q->m_lCurrentFrame, 10);
    EXPECT_EQ(q->m_pSelectedOverlay, first);
    EXPECT_EQ(q->m_lSelStartFrame, 10);
    EXPECT_EQ(titles, std::vector<CString> { "First" });
    // Four dialogs have run, three lists and one wizard, and the record key was not registered
    // during any of them.
    EXPECT_EQ(q->recordKeyDuring, std::vector<bool>(4, false));
    EXPECT_TRUE(q->answers.empty());
    EXPECT_NE(second, first);
}

TEST_F(QuizCommands, VerifyChecksCodesAgainstTheProjectsQuizIdentifier)
{
    // Sent while the track holds no quiz: the command must stop at its message and open no dialog.
    q->SendMessage(WM_COMMAND, CRavloDlg::kVerifyQuizCodeCommand, 0);
    EXPECT_TRUE(q->modals.empty());
    ASSERT_EQ(q->messages.size(), 1u);
    EXPECT_EQ(q->messages[0].text,
              "The current project does not contain any quizzes. To verify a quiz score, you "
              "must open the Lintavo project to which the score code belongs.");

    // The code below is made with the same 4242. The two must agree for the dialog to report a
    // score.
    AddQuiz(6, "Scored")->SetQuizProjectUID(4242);
    // A fixed seed makes the generator give the same sequence, so the same code is tested in each
    // run.
    std::mt19937 random(7);
    const CString code = MakeQuizScoreCode(85, 4242, random);
    CString result, trimmed;
    // The code is entered with blanks and quotes around it, as when copied from a text. The result
    // is read after Extract and before Cancel, while the controls still exist.
    q->answers.push_back([&](CDialog&, HWND window) {
        ::SetDlgItemTextA(window, CQuizCodeVerifierDlg::kCode, "  \"" + code + "\" ");
        ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(CQuizCodeVerifierDlg::kExtract, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(window, CQuizCodeVerifierDlg::kExtract)));
        char text[256] = "";
        ::GetDlgItemTextA(window, CQuizCodeVerifierDlg::kResult, text, sizeof text);
        result = text;
        ::GetDlgItemTextA(window, CQuizCodeVerifierDlg::kCode, text, sizeof text);
        trimmed = text;
        ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    q->SendMessage(WM_COMMAND, CRavloDlg::kVerifyQuizCodeCommand, 0);
    ASSERT_EQ(q->modals.size(), 1u);
    EXPECT_EQ(q->modals[0], typeid(CQuizCodeVerifierDlg).name());
    EXPECT_EQ(result, "The extracted score is 85 %.");
    // Extract also writes the bare code back into its field, without the blanks and quotes.
    EXPECT_EQ(trimmed, code);
    // The record key is away while the dialog runs, and back afterwards.
    EXPECT_EQ(q->recordKeyDuring, std::vector<bool> { false });
    UINT modifiers = 0, key = 0;
    EXPECT_TRUE(user::QueryHotKey(q->GetSafeHwnd(), CRavloDlg::kRecordHotKey, &modifiers, &key));
}

TEST_F(QuizCommands, QuizButtonClosesTheWizardAskingWhenItHoldsChanges)
{
    CQuizWizardDlg* wizard = InsertQuiz();
    ASSERT_NE(wizard, nullptr);
    // Opening the wizard must not count as a change in itself, or closing it untouched would ask a
    // question.
    EXPECT_FALSE(q->QuizWizardHasChanges());
    // Only a message text changed: a change all the same.
    wizard->m_messagesPage.SetDlgItemText(1349, "Well done!");
    EXPECT_TRUE(q->QuizWizardHasChanges());
    auto quizButton = [&] { q->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_QUIZ, BN_CLICKED), 0); };

    // Answers the main window's own question. With No the same wizard must still be open, so its
    // contents are kept.
    q->answer = [](const std::string&) { return IDNO; };
    quizButton();
    ASSERT_EQ(q->messages.size(), 1u);
    EXPECT_EQ(q->messages[0].text,
              "You are about to close the Quiz Wizard and lose the changes you have made. Do you "
              "want to continue?");
    EXPECT_EQ(q->OpenQuizWizard(), wizard);

    q->answer = [](const std::string&) { return IDYES; };
    quizButton();
    ua::Pump();
    EXPECT_EQ(q->m_pQuizWizard, nullptr);
    // Yes drops the wizard's contents: no quiz reaches the track.
    EXPECT_TRUE(q->m_pOverlayTrack->GetOverlaySet().empty());

    // An unchanged wizard closes without a question; the quiz button opens
    // one when none is open.
    quizButton();
    // The same button both opens and closes: with no wizard open it creates one, and the next
    // press closes that one.
    ASSERT_NE(q->OpenQuizWizard(), nullptr);
    quizButton();
    ua::Pump();
    EXPECT_EQ(q->m_pQuizWizard, nullptr);
    // Still the two questions asked above, so closing the unchanged wizard added none.
    EXPECT_EQ(q->messages.size(), 2u);

    // The main window hidden for a recording takes the wizard with it, once.
    ASSERT_NE(InsertQuiz(), nullptr);
    // Hiding the window must close the wizard and clear the pointer without help from the quiz
    // button. TearDown then finds nothing left to destroy.
    q->ShowWindow(SW_HIDE);
    ua::Pump();
    EXPECT_EQ(q->m_pQuizWizard, nullptr);
}

} // namespace
