// The quiz wizard against a main window of the test's own: the values a new
// quiz gets when nothing is changed, the order of OK's checks, how a
// modeless wizard ends, and the pages' own rules.
#include "recorder/model/EditStream.h"
#include "recorder/quiz/QuizWizardDlg.h"
#include "recorder/quiz/tests/QuizTestSupport.h"

#include <user/automation.h>
#include <win32/msgbox.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

class QuizWizardApp : public CWinApp {
public:
    // The process id in the key keeps test programs that run at the same time from reading each
    // other's profile values.
    QuizWizardApp() { SetRegistryKey(("LintavoQuizWizardTests" + std::to_string(getpid())).c_str()); }
    void WinHelp(DWORD_PTR data, UINT) override { helpContexts.push_back(data); }
    // Grows over the whole run and is not cleared between tests, so a test should look at the last
    // entry rather than at the size.
    std::vector<DWORD_PTR> helpContexts;
};
QuizWizardApp theApp;

// What the main window read from the wizard on 0x8018.
struct Taken {
    std::vector<QuizQuestion> questions;
    std::vector<std::vector<QuizAnswer>> answers;
    CString title;
    bool letters;
    bool goBack, inform, showCorrect, useTime;
    int seconds;
    bool scoreCard;
    int percentage;
    bool pass, fail, showPercentage, gotoMarker;
    CString marker;
    bool cumulative, print, email;
    CString address, subject;
    std::array<CString, kQuizMessageCount> texts;
};

// The main window: answers whether the frame holds a quiz and takes the
// open wizard's values when asked to build the quiz.
class CMainStandIn : public CWnd {
public:
    // Must point to the open wizard before OK is pressed, because the build message reads the
    // pages through it. The wizard gets this member's address in the modeless case.
    CWnd* m_pQuizWizard = nullptr;
    bool frameHasQuiz = false;
    // Counts the questions asked, so a test can tell a frame that was never asked about from one
    // that answered no.
    int frameQuestions = 0;
    std::vector<Taken> built;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_QUIZ_WIZARD_FRAME_HAS_QUIZ) {
            ++frameQuestions;
            return frameHasQuiz ? 1 : 0;
        }
        if (message == WM_QUIZ_WIZARD_CREATE_QUIZ) {
            // The message carries no pointer to the wizard, so the pages are reached through the
            // member. The cast is unchecked: only a CQuizWizardDlg may be stored there.
            auto* wizard = static_cast<CQuizWizardDlg*>(m_pQuizWizard);
            const auto& q = wizard->m_questionsPage;
            const auto& s = wizard->m_settingsPage;
            const auto& r = wizard->m_reportingPage;
            // The values are matched to Taken's members by position alone. Two neighbouring bools
            // swapped here or in the struct would still compile, so change both lists together.
            built.push_back({ q.m_questions,
                              q.m_answers,
                              q.m_title,
                              q.m_bLetters,
                              s.m_bAllowGoBack,
                              s.m_bInform,
                              s.m_bShowCorrectAnswer,
                              s.m_bUseMaxTime,
                              s.m_iMaxTimeSeconds,
                              s.m_bShowScoreCard,
                              s.m_iMinPercentageToPass,
                              s.m_bShowPassMessage,
                              s.m_bShowFailMessage,
                              s.m_bShowPercentage,
                              s.m_bGotoMarkerOnFail,
                              s.m_markerName,
                              r.m_bCumulative,
                              r.m_bPrintButton,
                              r.m_bEmailButton,
                              r.m_emailAddress,
                              r.m_emailSubject,
                              wizard->m_messagesPage.m_texts });
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class QuizWizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(main.CreateEx(0, "STATIC", "Main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
        // The value lives in the profile and outlasts a wizard, so it is reset before each test to
        // keep one test's choice out of the next.
        theApp.WriteProfileInt(CQuizWizardTranslationsTabPageDlg::kSection,
                               CQuizWizardTranslationsTabPageDlg::kUsedLastValue, 0);
    }
    void TearDown() override
    {
        // A test may end with its wizard still open, after a refused OK for example. It is
        // destroyed first, while the main window it refers to still exists.
        if (main.m_pQuizWizard)
            main.m_pQuizWizard->DestroyWindow();
        main.DestroyWindow();
    }
    // A modeless wizard as Insert Quiz opens it.
    CQuizWizardDlg* OpenModeless()
    {
        auto* wizard = new CQuizWizardDlg(&main.m_pQuizWizard, false, &main);
        // Set before the window is created, so that the main window already knows its wizard when
        // the first messages arrive.
        main.m_pQuizWizard = wizard;
        EXPECT_TRUE(wizard->CreateModeless());
        wizard->ShowWindow(SW_SHOW);
        ua::Pump();
        return wizard;
    }
    static CString DialogText(CWnd& page, int id)
    {
        CString text;
        page.GetDlgItem(id)->GetWindowText(text);
        return text;
    }

    CMainStandIn main;
};

// Records the boxes shown and answers each with its default button.
struct BoxLog {
    // Declared before the responder, whose lambda writes to it: members are destroyed in reverse
    // order, so the list outlives the responder. The lambda holds this object's address, so a log
    // must stay where it was made.
    std::vector<std::string> texts;
    ScopedMessageBoxResponder responder { [this](HWND, LPCSTR text, LPCSTR, UINT type) {
        texts.emplace_back(text);
        return MessageBoxDefaultButton(type);
    } };
};

TEST_F(QuizWizard, NewQuizConfirmedUnchangedHandsTheDefaults)
{
    CQuizWizardDlg* wizard = OpenModeless();
    MeetQuestionsMinimum(*wizard);
    // Kept now because the wizard object may no longer exist after OK and the pump, while IsWindow
    // can still be asked about the bare handle.
    const HWND window = wizard->m_hWnd;
    wizard->OnOK();
    ua::Pump();
    EXPECT_EQ(main.m_pQuizWizard, nullptr);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(main.frameQuestions, 1);
    ASSERT_EQ(main.built.size(), 1u);
    const Taken& t = main.built[0];
    ASSERT_EQ(t.questions.size(), 1u);
    EXPECT_EQ(t.questions[0], (QuizQuestion { "<Enter a question here>", 1 }));
    ASSERT_EQ(t.answers.size(), 1u);
    EXPECT_EQ(t.answers[0],
              (std::vector<QuizAnswer> { { "<Enter an answer here>", 0 }, { "<Enter an answer here>", 1 } }));
    EXPECT_EQ(t.title, "Quiz");
    // The table of defaults, value by value.
    const std::vector<std::pair<const char*, int>> flags {
        { "letters", t.letters },
        { "go back", t.goBack },
        { "inform", t.inform },
        { "show correct", t.showCorrect },
        { "use time", t.useTime },
        { "seconds", t.seconds },
        { "score card", t.scoreCard },
        { "percentage", t.percentage },
        { "pass", t.pass },
        { "fail", t.fail },
        { "show percentage", t.showPercentage },
        { "goto marker", t.gotoMarker },
        { "cumulative", t.cumulative },
        { "print", t.print },
        { "email", t.email },
    };
    // Paired with the flags by index: entry 5 is the 60 seconds and entry 7 the 80 percent. The
    // loop runs to the size of flags, so a new flag needs a value at the same place here.
    const std::vector<int> expected { 0, 0, 1, 1, 0, 60, 1, 80, 1, 1, 1, 0, 0, 0, 0 };
    for (std::size_t i = 0; i < flags.size(); ++i)
        EXPECT_EQ(flags[i].second, expected[i]) << flags[i].first;
    EXPECT_EQ(t.marker, "");
    EXPECT_EQ(t.address, "");
    EXPECT_EQ(t.subject, "");
    for (int i = 0; i < kQuizMessageCount; ++i)
        EXPECT_EQ(t.texts[static_cast<std::size_t>(i)], CQuizWizardTranslationsTabPageDlg::DefaultLabel(i)) << i;
    // The loop above compares with DefaultLabel only; this pins one label to its literal text as
    // well.
    EXPECT_EQ(t.texts[1], "Next");
    // The fallback of -1 differs from the expected 0, so a missing value fails instead of passing
    // for an unused translation.
    EXPECT_EQ(theApp.GetProfileInt("UserTranslations", "bUserTranslationsWereUsedLast", -1), 0);
}

TEST_F(QuizWizard, OkRefusesAFrameThatHoldsAQuiz)
{
    CQuizWizardDlg* wizard = OpenModeless();
    MeetQuestionsMinimum(*wizard);
    // Changed only after the wizard is open, so the refusal depends on what the frame holds when
    // OK is pressed.
    main.frameHasQuiz = true;
    BoxLog boxes;
    wizard->OnOK();
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "The current frame already contains a quiz. Please select another frame.");
    EXPECT_EQ(main.m_pQuizWizard, wizard);
    EXPECT_TRUE(main.built.empty());
    EXPECT_EQ(wizard->m_questionsPage.m_questions.size(), 0u); // nothing stored
    EXPECT_EQ(wizard->CurrentTab(), CQuizWizardDlg::kQuestionsTab);
}

TEST_F(QuizWizard, MessagesPageIsCheckedBeforeTheQuestions)
{
    CQuizWizardDlg* wizard = OpenModeless();
    MeetQuestionsMinimum(*wizard);
    // The correct mark sits both in the answer record and in the row's image; both are set to 0 so
    // that the page and its list agree.
    wizard->m_questionsPage.m_answers[0][1].correct = 0;
    wizard->m_questionsPage.m_answerList.SetItem(1, 0, LVIF_IMAGE, nullptr, 0, 0, 0, 0);
    // Spaces only, to show that a blank label counts as missing. Two checks would now fail, and
    // the single box that follows tells which one runs first.
    wizard->m_messagesPage.SetDlgItemText(1336, "   ");
    BoxLog boxes;
    wizard->OnOK();
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Please specify a label for all the messages.");
    EXPECT_EQ(wizard->CurrentTab(), CQuizWizardDlg::kMessagesTab);
    EXPECT_TRUE(wizard->m_messagesPage.IsWindowVisible());
    EXPECT_FALSE(wizard->m_questionsPage.IsWindowVisible());

    // With the label restored, the same OK gets past the messages page and stops at the unmarked
    // answer left from above.
    wizard->m_messagesPage.SetDlgItemText(1336, "Next");
    wizard->OnOK();
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[1], "Each question must have one answer marked as correct. Please correct this.");
    EXPECT_EQ(wizard->CurrentTab(), CQuizWizardDlg::kQuestionsTab);
    EXPECT_EQ(main.m_pQuizWizard, wizard);
}

TEST_F(QuizWizard, EditedQuizDoesNotAskAboutTheFrame)
{
    // Built on the stack with the modal flag and no pointer to clear. Create is used in place of a
    // modal loop, so the test keeps control and can call OnOK itself.
    CQuizWizardDlg wizard(nullptr, true, &main);
    main.m_pQuizWizard = &wizard;
    // The pages are filled before the window is created, so these values count as the starting
    // state and IsModified is expected to be false, though 55 differs from a new quiz's 80.
    wizard.m_questionsPage.m_questions = { { "Q", 3 } };
    wizard.m_questionsPage.m_answers = { { { "a", 1 }, { "b", 0 } } };
    wizard.m_questionsPage.m_title = "T";
    wizard.m_settingsPage.m_iMinPercentageToPass = 55;
    main.frameHasQuiz = true;
    ASSERT_TRUE(wizard.Create(CQuizWizardDlg::IDD, &main));
    ua::Pump();
    EXPECT_FALSE(wizard.IsModified());
    wizard.OnOK();
    EXPECT_EQ(main.frameQuestions, 0);
    EXPECT_TRUE(main.built.empty()); // a modal wizard's opener reads the pages itself
    EXPECT_EQ(wizard.m_questionsPage.m_questions, (std::vector<QuizQuestion> { { "Q", 3 } }));
    EXPECT_EQ(wizard.m_settingsPage.m_iMinPercentageToPass, 55);
    // Not set above, so it must still have the default after OK has stored the pages.
    EXPECT_EQ(wizard.m_settingsPage.m_iMaxTimeSeconds, 60);
    wizard.DestroyWindow();
    // The wizard is a local object; without this, TearDown would call DestroyWindow through a
    // pointer to an object that has ended.
    main.m_pQuizWizard = nullptr;
}

TEST_F(QuizWizard, ModelessWizardGoesAwayOnCancelAndTheCloseButton)
{
    CQuizWizardDlg* wizard = OpenModeless();
    wizard->OnCancel();
    EXPECT_EQ(main.m_pQuizWizard, nullptr);
    EXPECT_TRUE(main.built.empty());
    // Read before the pump, since the wizard pointer must not be used once the messages have run.
    const HWND gone = wizard->m_hWnd;
    ua::Pump();
    EXPECT_FALSE(::IsWindow(gone)); // and the object with it (the sanitizers see a leak)

    // Pressed on the painted close button and released elsewhere: still
    // open; released on it: cancelled.
    wizard = OpenModeless();
    CRect window;
    wizard->GetWindowRect(&window);
    CRect button = wizard->CloseButtonRect();
    // The rectangle is relative to the window's corner, while the non-client messages take screen
    // coordinates.
    button.OffsetRect(window.left, window.top);
    const CPoint on = button.CenterPoint();
    const LPARAM screenOn = MAKELPARAM(on.x, on.y);
    EXPECT_EQ(wizard->SendMessage(WM_NCHITTEST, 0, screenOn), HTCLOSE);
    wizard->SendMessage(WM_NCLBUTTONDOWN, HTCLOSE, screenOn);
    // The capture brings the button release to the wizard wherever the mouse is by then.
    EXPECT_EQ(::GetCapture(), wizard->m_hWnd);
    wizard->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(main.m_pQuizWizard, wizard);
    wizard->SendMessage(WM_NCLBUTTONDOWN, HTCLOSE, screenOn);
    CPoint client = on;
    // WM_LBUTTONUP carries client coordinates, unlike the non-client press, so the same point has
    // to be converted.
    wizard->ScreenToClient(&client);
    wizard->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    EXPECT_EQ(main.m_pQuizWizard, nullptr);
    ua::Pump();
}

TEST_F(QuizWizard, ChangingOnlyAMessageIsAModification)
{
    CQuizWizardDlg* wizard = OpenModeless();
    EXPECT_FALSE(wizard->IsModified());
    wizard->m_messagesPage.SetDlgItemText(1349, "Well done!");
    EXPECT_TRUE(wizard->IsModified());
    // The high word of the first parameter is 0, which is BN_CLICKED, so this looks like a real
    // click on the button.
    wizard->SendMessage(WM_COMMAND, CQuizWizardDlg::kHelpButton,
                        reinterpret_cast<LPARAM>(wizard->GetDlgItem(CQuizWizardDlg::kHelpButton)->m_hWnd));
    ASSERT_FALSE(theApp.helpContexts.empty());
    EXPECT_EQ(theApp.helpContexts.back(), 32u);
}

} // namespace
