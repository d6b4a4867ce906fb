// The quiz wizard's pages driven as the author drives them: the questions
// page's buttons and check marks, the settings page's dependencies and
// number fields, the reporting check and the messages page against a
// registry store of the test's own.
#include "recorder/model/EditStream.h"
#include "recorder/quiz/QuizWizardDlg.h"
#include "recorder/quiz/tests/QuizTestSupport.h"

#include <user/automation.h>
#include <win32/msgbox.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

using Q = CQuizWizardQuestionsTabPageDlg;
using S = CQuizWizardSettingsTabPageDlg;
using M = CQuizWizardTranslationsTabPageDlg;

struct Boxes {
    std::vector<std::string> texts;
    int answer = 0; // 0: the default button
    ScopedMessageBoxResponder responder { [this](HWND, LPCSTR text, LPCSTR, UINT type) {
        texts.emplace_back(text);
        return answer ? answer : MessageBoxDefaultButton(type);
    } };
};

class QuizWizardPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateEx(0, "STATIC", "Main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    }
    void TearDown() override
    {
        if (wizard.m_hWnd)
            wizard.DestroyWindow();
        owner.DestroyWindow();
    }
    void Open()
    {
        ASSERT_TRUE(wizard.Create(CQuizWizardDlg::IDD, &owner));
        wizard.ShowWindow(SW_SHOW);
        ua::Pump();
    }
    bool Enabled(CWnd& page, int id) { return ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, id)) != FALSE; }
    bool Checked(CWnd& page, int id) { return ::IsDlgButtonChecked(page.m_hWnd, id) == BST_CHECKED; }
    void Click(CWnd& page, int id)
    {
        HWND button = ::GetDlgItem(page.m_hWnd, id);
        ::SendMessageA(button, BM_CLICK, 0, 0);
    }
    // A click on an answer row's check box.
    void ClickBox(int row)
    {
        CRect icon;
        questions().m_answerList.GetItemRect(row, &icon, LVIR_ICON);
        questions().AnswerClicked(icon.CenterPoint());
    }
    void SelectQuestion(int row)
    {
        questions().m_questionList.SetItemState(-1, 0, LVIS_SELECTED);
        questions().m_questionList.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        questions().QuestionClicked();
    }
    void SelectAnswer(int row)
    {
        questions().m_answerList.SetItemState(-1, 0, LVIS_SELECTED);
        questions().m_answerList.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        questions().UpdateButtons();
    }
    Q& questions() { return wizard.m_questionsPage; }

    CWnd owner;
    CQuizWizardDlg wizard { nullptr, true, &owner };
};

TEST_F(QuizWizardPages, QuestionsPageActions)
{
    wizard.m_questionsPage.m_questions = { { "One", 1 }, { "Two", 2 } };
    wizard.m_questionsPage.m_answers = { { { "a", 1 }, { "b", 0 } }, { { "c", 0 }, { "d", 1 }, { "e", 0 } } };
    wizard.m_questionsPage.m_title = "T";
    Open();
    Q& page = questions();
    EXPECT_FALSE(Enabled(page, Q::kRemoveQuestion));
    EXPECT_FALSE(Enabled(page, Q::kAddAnswer));

    struct Ends {
        int question, answer;
        bool qUp, qDown, aUp, aDown;
    };
    for (const Ends& e : { Ends { 0, 0, false, true, false, true }, Ends { 1, 2, true, false, true, false } }) {
        SelectQuestion(e.question);
        SelectAnswer(e.answer);
        EXPECT_EQ(Enabled(page, Q::kQuestionUp), e.qUp) << e.question;
        EXPECT_EQ(Enabled(page, Q::kQuestionDown), e.qDown) << e.question;
        EXPECT_EQ(Enabled(page, Q::kAnswerUp), e.aUp) << e.answer;
        EXPECT_EQ(Enabled(page, Q::kAnswerDown), e.aDown) << e.answer;
        EXPECT_TRUE(Enabled(page, Q::kRemoveAnswer));
    }

    // The first question moves down with its answers.
    SelectQuestion(0);
    page.MoveQuestion(1);
    EXPECT_EQ(page.m_questionList.GetItemText(1, 0), "One");
    EXPECT_EQ(page.m_answers[1], (std::vector<QuizAnswer> { { "a", 1 }, { "b", 0 } }));
    EXPECT_EQ(page.m_answerList.GetItemText(0, 0), "a");

    // Checking the second answer clears the first; unchecking it leaves
    // none, which OK reports with that question selected.
    ClickBox(1);
    EXPECT_EQ(page.m_answers[1], (std::vector<QuizAnswer> { { "a", 0 }, { "b", 1 } }));
    ClickBox(1);
    EXPECT_EQ(page.m_answers[1][1].correct, 0);
    SelectQuestion(0);
    {
        Boxes boxes;
        EXPECT_FALSE(page.Validate());
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "Each question must have one answer marked as correct. Please correct this.");
    }
    EXPECT_EQ(page.m_questionList.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(page.m_iCurrentQuestion, 1);

    // Text typed into an answer row reaches the answer without leaving it;
    // a Points cell without digits stores 0.
    ClickBox(0);
    page.m_iCurrentAnswer = 1;
    page.m_answerList.SetItemText(1, 0, "typed");
    page.m_questionList.SetItemText(0, 1, "x");
    page.StoreValues();
    EXPECT_EQ(page.m_answers[1][1].text, "typed");
    EXPECT_EQ(page.m_questions[0].points, 0);
    EXPECT_EQ(page.m_questions[1].points, 1);

    // Removing every question empties the answers and disables their
    // buttons.
    SelectQuestion(0);
    page.RemoveQuestion();
    SelectQuestion(0);
    page.RemoveQuestion();
    EXPECT_EQ(page.m_answerList.GetItemCount(), 0);
    for (int id : { Q::kRemoveQuestion, Q::kAddAnswer, Q::kRemoveAnswer, Q::kAnswerUp, Q::kAnswerDown })
        EXPECT_FALSE(Enabled(page, id)) << id;
    Boxes boxes;
    EXPECT_FALSE(page.Validate());
    EXPECT_EQ(boxes.texts,
              (std::vector<std::string> { "The quiz must have at least one question. Please correct this." }));
}

TEST_F(QuizWizardPages, SettingsAndReporting)
{
    CEditStream stream;
    ASSERT_TRUE(stream.SetEndMarker(TRUE, kEndMarkerName));
    wizard.m_settingsPage.m_pMarkerSource = &stream;
    wizard.m_settingsPage.m_markerName = kEndMarkerName;
    wizard.m_settingsPage.m_bGotoMarkerOnFail = true;
    Open();
    S& page = wizard.m_settingsPage;

    CString shown;
    page.GetDlgItemText(S::kMarkers, shown);
    EXPECT_EQ(shown, "[End]");

    Click(page, S::kGoBack);
    EXPECT_FALSE(Checked(page, S::kInform));
    EXPECT_FALSE(Checked(page, S::kShowCorrect));
    EXPECT_FALSE(Enabled(page, S::kInform));
    EXPECT_FALSE(Enabled(page, S::kShowCorrect));
    Click(page, S::kGoBack);
    EXPECT_TRUE(Enabled(page, S::kInform));
    EXPECT_FALSE(Checked(page, S::kInform));
    EXPECT_FALSE(Enabled(page, S::kShowCorrect));

    struct Stepping {
        int spin, from, delta, to;
    };
    for (const Stepping& s : { Stepping { S::kSecondsSpin, 1, 1, 1 }, Stepping { S::kSecondsSpin, 99999, -1, 99999 },
                               Stepping { S::kPercentageSpin, 0, 1, 0 }, Stepping { S::kPercentageSpin, 100, -1, 100 },
                               Stepping { S::kSecondsSpin, 60, -1, 61 } }) {
        const int edit = s.spin == S::kSecondsSpin ? S::kSeconds : S::kPercentage;
        page.SetDlgItemInt(edit, static_cast<UINT>(s.from), FALSE);
        NMUPDOWN step {};
        step.hdr.hwndFrom = ::GetDlgItem(page.m_hWnd, s.spin);
        step.hdr.idFrom = static_cast<UINT_PTR>(s.spin);
        step.hdr.code = UDN_DELTAPOS;
        step.iDelta = s.delta;
        EXPECT_EQ(page.SendMessage(WM_NOTIFY, static_cast<WPARAM>(s.spin), reinterpret_cast<LPARAM>(&step)), 1);
        EXPECT_EQ(static_cast<int>(page.GetDlgItemInt(edit, nullptr, FALSE)), s.to) << s.from << " " << s.delta;
    }
    page.SetDlgItemText(S::kPercentage, "150");
    EXPECT_EQ(page.GetDlgItemInt(S::kPercentage, nullptr, FALSE), 100u);
    page.SetDlgItemText(S::kSeconds, "0");
    page.StoreValues();
    EXPECT_EQ(page.m_iMaxTimeSeconds, 1);
    EXPECT_EQ(page.m_markerName, kEndMarkerName);
    EXPECT_FALSE(page.m_bInform);
    EXPECT_TRUE(page.m_bChanged);

    // An address of blanks is refused only with the cumulative card on.
    auto& reporting = wizard.m_reportingPage;
    Click(reporting, CQuizWizardReportingTabPageDlg::kCumulative);
    Click(reporting, CQuizWizardReportingTabPageDlg::kEmail);
    reporting.SetDlgItemText(CQuizWizardReportingTabPageDlg::kAddress, "   ");
    reporting.SetDlgItemText(CQuizWizardReportingTabPageDlg::kSubject, "Scores");
    {
        Boxes boxes;
        EXPECT_FALSE(reporting.Validate());
        EXPECT_EQ(boxes.texts, (std::vector<std::string> { "You must specify an email address and subject." }));
    }
    Click(reporting, CQuizWizardReportingTabPageDlg::kCumulative);
    EXPECT_FALSE(Enabled(reporting, CQuizWizardReportingTabPageDlg::kAddress));
    EXPECT_TRUE(reporting.Validate());
}

TEST_F(QuizWizardPages, MessagesRememberTheCustomisedTexts)
{
    CWinApp* app = AfxGetApp();
    ASSERT_NE(app, nullptr);
    app->WriteProfileString(M::kSection, "next_text", "Weiter");
    app->WriteProfileInt(M::kSection, M::kUsedLastValue, 0);
    Open();
    M& page = wizard.m_messagesPage;
    CString text;
    page.GetDlgItemText(1336, text);
    EXPECT_EQ(text, "Next"); // customised labels were not used last

    page.SetDlgItemText(1349, "Well done.");
    page.RememberTexts();
    EXPECT_EQ(app->GetProfileString(M::kSection, "you_passed_this_quiz_text", ""), "Well done.");
    EXPECT_EQ(app->GetProfileInt(M::kSection, M::kUsedLastValue, -1), 1);
    EXPECT_EQ(app->GetProfileString(M::kSection, "back_text", ""), "");

    page.SetDlgItemText(1349, "You passed this quiz.");
    page.RememberTexts();
    EXPECT_EQ(app->GetProfileInt(M::kSection, M::kUsedLastValue, -1), 0);
    EXPECT_EQ(app->GetProfileString(M::kSection, "you_passed_this_quiz_text", ""), "Well done.");
    page.UseLast();
    page.GetDlgItemText(1349, text);
    EXPECT_EQ(text, "Well done.");
    page.GetDlgItemText(1336, text);
    EXPECT_EQ(text, "Weiter");

    {
        Boxes boxes;
        boxes.answer = IDNO;
        page.m_bChanged = false;
        page.ResetAll();
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_FALSE(page.m_bChanged);
        page.GetDlgItemText(1349, text);
        EXPECT_EQ(text, "Well done.");
    }
    page.SetDlgItemText(1331, "  ");
    Boxes boxes;
    EXPECT_FALSE(page.Validate());
    EXPECT_EQ(boxes.texts, (std::vector<std::string> { "Please specify a label for all the messages." }));
}

TEST_F(QuizWizardPages, ALanguageModulesLabelIsTheDefault)
{
#ifndef LANGUAGE_MODULE
    FAIL() << "built without the language module";
#else
    ScopedLanguageModule german(LANGUAGE_MODULE);
    ASSERT_TRUE(german.Loaded()) << GetLastError();
    CWinApp* app = AfxGetApp();
    app->WriteProfileInt(M::kSection, M::kUsedLastValue, 0);
    Open();
    M& page = wizard.m_messagesPage;
    // The module translates Next (319); Back it leaves to the program.
    CString next, back;
    page.GetDlgItemText(1336, next);
    page.GetDlgItemText(1337, back);
    EXPECT_EQ(next, "Weiter");
    EXPECT_EQ(back, "Back");
    // Confirmed as shown, the translated label counts as a default.
    page.RememberTexts();
    EXPECT_EQ(app->GetProfileInt(M::kSection, M::kUsedLastValue, -1), 0);
    wizard.DestroyWindow();
#endif
}

} // namespace
