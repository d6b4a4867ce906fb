// The quiz wizard: the dialog in which the author writes a new quiz or
// changes one, over four pages under a tab strip (questions, settings,
// reporting, messages).
//
// The wizard never touches a quiz: the opener fills the pages' values
// before the window exists and reads them after OK. Opened modal it edits
// an existing quiz; opened modeless (wizard slot given, not editing) it
// stays beside the editor while the author moves through the recording,
// asks the main window on OK whether the frame shown already holds a quiz
// and then has it build one from the pages, and deletes itself when it
// ends, clearing the opener's slot.
#pragma once

#include "recorder/controls/PaintedFrame.h"
#include "recorder/quiz/QuizWizardPages.h"
#include "uiext/NewIconButton.h"
#include "uiext/TabCtrlCustom.h"

#include <afxwin.h>

// Sent by the wizard to its main window: build the quiz from the open
// wizard's pages at the frame shown (answer ignored).
inline constexpr UINT WM_QUIZ_WIZARD_CREATE_QUIZ = 0x8018;
// Sent by the wizard to its main window: non-zero when the frame shown
// already holds a quiz.
inline constexpr UINT WM_QUIZ_WIZARD_FRAME_HAS_QUIZ = 0x8019;

class CQuizWizardDlg : public CPaintedFrame<CDialog> {
public:
    static constexpr UINT IDD = 427;
    static constexpr int kTabs = 1168;
    static constexpr int kHelpButton = 5;
    static constexpr UINT kHelpIcon = 457;
    static constexpr DWORD kHelpContext = 32;
    static constexpr COLORREF kBackground = RGB(224, 223, 227);
    enum Tab { kQuestionsTab, kSettingsTab, kReportingTab, kMessagesTab };

    // `slot` is the opener's pointer to its open wizard, null for a modal
    // wizard.
    CQuizWizardDlg(CWnd** slot, bool editing, CWnd* parent);
    ~CQuizWizardDlg() override;

    // Where the wizard's right edge and top go when it opens (screen).
    void SetPlacement(CPoint point)
    {
        m_placement = point;
        m_bHasPlacement = true;
    }
    // Creates the modeless window from its template.
    BOOL CreateModeless();

    // Whether the author changed anything on any page.
    bool IsModified() const;
    // Brings a page to the front.
    void SelectTab(int tab);
    int CurrentTab() const { return m_currentTab; }

    CQuizWizardQuestionsTabPageDlg m_questionsPage;
    CQuizWizardSettingsTabPageDlg m_settingsPage;
    CQuizWizardReportingTabPageDlg m_reportingPage;
    CQuizWizardTranslationsTabPageDlg m_messagesPage;

    CTabCtrlCustom m_tabs { 1, 0 };
    CNewIconButton m_help;

    void OnOK() override;
    void OnCancel() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Posted to itself by a modeless wizard that has ended.
    static constexpr UINT kDestroySelf = WM_USER + 0x100;

    CQuizWizardPage* Page(int tab);
    HWND MainWindow() const;
    // Ends the dialog with a result; a modeless wizard clears the slot and
    // goes away.
    void Finish(int result);

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    CWnd** m_pSlot;
    bool m_bEditing;
    CPoint m_placement;
    bool m_bHasPlacement = false;
    int m_currentTab = kQuestionsTab;
    bool m_bModeless = false;
    CBrush m_backgroundBrush;
};
