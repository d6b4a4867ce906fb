#include "recorder/quiz/QuizListDlg.h"

#include "recorder/overlays/OverlayStream.h"
#include "recorder/quiz/QuizOverlay.h"

#include <algorithm>

CQuizListDlg::CQuizListDlg(COverlayStream* track, CWnd* parent)
    : CCustomBackgroundDlg(IDD, parent)
    , m_pTrack(track)
{
}

BEGIN_MESSAGE_MAP(CQuizListDlg, CCustomBackgroundDlg)
ON_LBN_SELCHANGE(CQuizListDlg::kList, OnSelectionChange)
ON_BN_CLICKED(CQuizListDlg::kGoTo, OnGoTo)
ON_BN_CLICKED(CQuizListDlg::kEdit, OnEdit)
ON_BN_CLICKED(CQuizListDlg::kHelpButton, OnHelpButton)
END_MESSAGE_MAP()

void CQuizListDlg::DoDataExchange(CDataExchange* pDX)
{
    CCustomBackgroundDlg::DoDataExchange(pDX);
    DDX_Control(pDX, kHelpButton, m_help);
}

BOOL CQuizListDlg::OnInitDialog()
{
    CCustomBackgroundDlg::OnInitDialog();
    m_help.SetIcon(kHelpIcon, 16, 16, CNewIconButton::ICON_LEFT);
    std::vector<CQuizOverlay*> quizzes;
    if (m_pTrack)
        for (IOverlay* overlay : m_pTrack->GetOverlaysInDepthOrder())
            if (auto* quiz = dynamic_cast<CQuizOverlay*>(overlay))
                quizzes.push_back(quiz);
    // By quiz index; quizzes of one index in track order.
    std::stable_sort(quizzes.begin(), quizzes.end(),
                     [](CQuizOverlay* a, CQuizOverlay* b) { return a->GetQuizIndex() < b->GetQuizIndex(); });
    m_rows.clear();
    for (CQuizOverlay* quiz : quizzes) {
        const CString title = quiz->GetTitle();
        ::SendDlgItemMessageA(m_hWnd, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(title)));
        m_rows.push_back(quiz);
    }
    UpdateButtons();
    return TRUE;
}

void CQuizListDlg::UpdateButtons()
{
    const bool selected = ::SendDlgItemMessageA(m_hWnd, kList, LB_GETCURSEL, 0, 0) >= 0;
    ::EnableWindow(::GetDlgItem(m_hWnd, kGoTo), selected);
    ::EnableWindow(::GetDlgItem(m_hWnd, kEdit), selected);
}

void CQuizListDlg::OnSelectionChange()
{
    UpdateButtons();
}

void CQuizListDlg::Choose(bool edit)
{
    const auto row = static_cast<int>(::SendDlgItemMessageA(m_hWnd, kList, LB_GETCURSEL, 0, 0));
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || !m_pTrack)
        return;
    LONG begin = 0, count = 0;
    if (!m_pTrack->GetOverlayFrameRange(m_rows[static_cast<std::size_t>(row)], &begin, &count))
        return;
    m_lChosenFrame = begin;
    m_pChosenQuiz = m_rows[static_cast<std::size_t>(row)];
    m_bGoTo = !edit;
    m_bEdit = edit;
    EndDialog(IDOK);
}

void CQuizListDlg::OnGoTo()
{
    Choose(false);
}

void CQuizListDlg::OnEdit()
{
    Choose(true);
}

void CQuizListDlg::OnHelpButton()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(kHelpContext);
}
