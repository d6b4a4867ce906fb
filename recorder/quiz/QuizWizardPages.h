// The four pages of the quiz wizard: questions, settings, reporting and
// messages. Each page keeps its values in members that the opener fills
// from a quiz before the page window exists and reads back after OK; while
// the window is open the controls hold the working state, and StoreValues
// copies them into the members (also when the window is destroyed, so the
// values survive the window).
#pragma once

#include "recorder/controls/ListCtrlEx.h"
#include "recorder/controls/StaticWithColor.h"
#include "recorder/quiz/QuizOverlay.h"

#include <afxcmn.h>
#include <afxwin.h>

#include <array>
#include <memory>
#include <vector>

class CEditStream;

// What every page shares: Enter and Escape do nothing on a page, the
// changed flag, and the store when the window goes.
class CQuizWizardPage : public CDialog {
public:
    explicit CQuizWizardPage(UINT idd)
        : CDialog(idd)
        , m_idd(idd)
    {
    }

    BOOL Create(CWnd* parent) { return CDialog::Create(m_idd, parent); }
    virtual void StoreValues() = 0;

    // Set by every user edit, cleared when the window is initialised.
    bool m_bChanged = false;
    // Set when the wizard's OK has stored the values: the window's end then
    // leaves them as they are.
    bool m_bStored = false;

protected:
    void OnOK() override { }
    void OnCancel() override { }
    // A message box over the wizard with the program's title.
    int ShowMessage(UINT text, UINT type);
    // Colours each label black on a transparent background.
    void ColourLabels(std::vector<std::unique_ptr<CStaticWithColor>>& labels, std::initializer_list<int> ids);
    bool IsChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }
    void SetCheck(int id, bool on) { ::CheckDlgButton(m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED); }
    void Enable(std::initializer_list<int> ids, bool on);

    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    UINT m_idd;
    CBrush m_backgroundBrush;
};

class CQuizWizardQuestionsTabPageDlg : public CQuizWizardPage {
public:
    static constexpr UINT IDD = 428;
    enum : int {
        kTitle = 1281,
        kQuestions = 1289,
        kAnswers = 1039,
        kAddQuestion = 1102,
        kRemoveQuestion = 1103,
        kQuestionUp = 1104,
        kQuestionDown = 1105,
        kAddAnswer = 1106,
        kRemoveAnswer = 1107,
        kAnswerUp = 1108,
        kAnswerDown = 1109,
        kNumbering = 1094,
    };

    CQuizWizardQuestionsTabPageDlg()
        : CQuizWizardPage(IDD)
    {
    }

    // Page values.
    std::vector<QuizQuestion> m_questions;
    std::vector<std::vector<QuizAnswer>> m_answers;
    CString m_title;
    bool m_bLetters = false;

    bool Validate();
    void StoreValues() override;

    // Working state.
    int m_iCurrentQuestion = -1;
    int m_iCurrentAnswer = -1;
    CListCtrlEx m_questionList;
    CListCtrlEx m_answerList;

    // The actions of the buttons and of clicks on the lists, for the
    // message handlers and for tests that drive the page.
    void AddQuestion();
    void RemoveQuestion();
    void MoveQuestion(int step);
    void AddAnswer();
    void RemoveAnswer();
    void MoveAnswer(int step);
    // A click in the question list: the selected row becomes current.
    void QuestionClicked();
    // A click in the answer list at a client point.
    void AnswerClicked(CPoint point);
    void UpdateButtons();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The text and check mark of the answer being edited into its record.
    void Commit();
    void CancelEditing();
    void ShowAnswers(int question);
    void InsertQuestionRow(int row, const CString& text, const CString& points);
    void InsertAnswerRow(int row, const QuizAnswer& answer);
    void Select(CListCtrl& list, int row);
    int FirstSelected(CListCtrl& list) const;

    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);

    std::vector<std::unique_ptr<CStaticWithColor>> m_labels;
    CImageList m_checkImages;

    DECLARE_MESSAGE_MAP()
};

class CQuizWizardSettingsTabPageDlg : public CQuizWizardPage {
public:
    static constexpr UINT IDD = 430;
    enum : int {
        kGoBack = 1097,
        kInform = 1295,
        kShowCorrect = 1102,
        kUseTime = 1098,
        kSeconds = 1293,
        kSecondsSpin = 1310,
        kSecondsLabel = 1300,
        kPercentage = 1294,
        kPercentageSpin = 1311,
        kGotoMarker = 1106,
        kMarkers = 1094,
        kScoreCard = 1108,
        kPassMessage = 1103,
        kFailMessage = 1105,
        kPercentageScore = 1107,
        kQuestionsGroup = 1179,
        kScoreCardGroup = 1180,
    };
    // The seconds that a time limit may take.
    static constexpr int kMinSeconds = 1;
    static constexpr int kMaxSeconds = 99999;

    CQuizWizardSettingsTabPageDlg()
        : CQuizWizardPage(IDD)
    {
    }

    bool m_bAllowGoBack = false;
    bool m_bInform = true;
    bool m_bShowCorrectAnswer = true;
    bool m_bUseMaxTime = false;
    int m_iMaxTimeSeconds = 60;
    bool m_bShowScoreCard = true;
    int m_iMinPercentageToPass = 80;
    bool m_bShowPassMessage = true;
    bool m_bShowFailMessage = true;
    bool m_bShowPercentage = true;
    bool m_bGotoMarkerOnFail = false;
    CString m_markerName;
    // Whose markers fill the marker list; none for a project without one.
    CEditStream* m_pMarkerSource = nullptr;

    void StoreValues() override;
    // The dependencies between the boxes, after initialisation and clicks.
    void ApplyDependencies();
    // One up-down step on the seconds or the percentage edit.
    void Step(int spin, int delta);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    std::vector<std::unique_ptr<CStaticWithColor>> m_labels;
    CStaticWithColor m_questionsGroup;
    CStaticWithColor m_scoreCardGroup;
};

class CQuizWizardReportingTabPageDlg : public CQuizWizardPage {
public:
    static constexpr UINT IDD = 434;
    enum : int {
        kCumulative = 1109,
        kEmail = 1312,
        kAddress = 1243,
        kSubject = 1244,
        kPrint = 1315,
    };

    CQuizWizardReportingTabPageDlg()
        : CQuizWizardPage(IDD)
    {
    }

    bool m_bCumulative = false;
    bool m_bPrintButton = false;
    bool m_bEmailButton = false;
    CString m_emailAddress;
    CString m_emailSubject;

    bool Validate();
    void StoreValues() override;
    void ApplyDependencies();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    std::vector<std::unique_ptr<CStaticWithColor>> m_labels;
};

// The fourteen texts in the page's order, with their edits, their default
// strings and their registry values.
struct QuizMessageField {
    int edit;
    UINT defaultString;
    const char* registryValue;
};
inline constexpr int kQuizMessageCount = 14;
extern const std::array<QuizMessageField, kQuizMessageCount> kQuizMessageFields;

class CQuizWizardTranslationsTabPageDlg : public CQuizWizardPage {
public:
    static constexpr UINT IDD = 446;
    enum : int { kReset = 1105, kUseLast = 1106 };
    static constexpr const char* kSection = "UserTranslations";
    static constexpr const char* kUsedLastValue = "bUserTranslationsWereUsedLast";

    CQuizWizardTranslationsTabPageDlg()
        : CQuizWizardPage(IDD)
    {
    }

    // The fourteen texts in the order of kQuizMessageFields: back, next,
    // correct, wrong, correct answer, score, passed, failed, cumulative,
    // e-mail, print, answer, selected, non-selected.
    std::array<CString, kQuizMessageCount> m_texts;

    // The default label of text i, from the language module when one is
    // loaded.
    static CString DefaultLabel(int i);

    bool Validate();
    void RememberTexts();
    void StoreValues() override;
    void FillTexts(bool defaultsOnly, bool replaceAll);
    void ResetAll();
    void UseLast();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    std::vector<std::unique_ptr<CStaticWithColor>> m_labels;
    // Filling the edits is not an edit of the user's.
    bool m_bFilling = false;
};
