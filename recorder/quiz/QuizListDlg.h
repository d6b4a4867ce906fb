// The quizzes of the open project by title, in quiz order: the author picks
// one to go to its frame or to edit it. The opener acts on the choice after
// the dialog has ended.
#pragma once

#include "recorder/controls/CustomBackgroundDlg.h"
#include "uiext/NewIconButton.h"

#include <vector>

class COverlayStream;
class CQuizOverlay;

class CQuizListDlg : public CCustomBackgroundDlg {
public:
    static constexpr UINT IDD = 441;
    static constexpr int kList = 1320;
    static constexpr int kGoTo = 1321;
    static constexpr int kEdit = 1322;
    static constexpr int kHelpButton = 5;
    static constexpr UINT kHelpIcon = 457;
    static constexpr DWORD kHelpContext = 32;

    CQuizListDlg(COverlayStream* track, CWnd* parent);

    // The choice, read after the dialog.
    LONG m_lChosenFrame = -1;
    bool m_bGoTo = false;
    bool m_bEdit = false;
    // The chosen row's quiz.
    CQuizOverlay* m_pChosenQuiz = nullptr;

    // The quiz of each row, in row order.
    const std::vector<CQuizOverlay*>& Rows() const { return m_rows; }
    // Takes the selected row's quiz: its frame, the flag, and OK.
    void Choose(bool edit);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void UpdateButtons();

    afx_msg void OnSelectionChange();
    afx_msg void OnGoTo();
    afx_msg void OnEdit();
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

    COverlayStream* m_pTrack;
    CNewIconButton m_help;
    // Each row keeps its own quiz, so a gap in the quiz indexes (a quiz
    // deleted) or two quizzes of one index still lead to the right one.
    std::vector<CQuizOverlay*> m_rows;
};
