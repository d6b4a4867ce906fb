/*
 * Reads a score out of a quiz code typed into the dialog: the button runs ExtractScore, which
 * checks the code against the quiz identifier given at construction and shows the matching text.
 */
#include "recorder/quiz/QuizCodeVerifierDlg.h"

#include "recorder/quiz/QuizScoreCode.h"

CQuizCodeVerifierDlg::CQuizCodeVerifierDlg(LONG quizIdentifier, CWnd* parent)
    : CCustomBackgroundDlg(IDD, parent)
    , m_lQuizIdentifier(quizIdentifier)
{
}

BEGIN_MESSAGE_MAP(CQuizCodeVerifierDlg, CCustomBackgroundDlg)
ON_BN_CLICKED(CQuizCodeVerifierDlg::kExtract, OnExtract)
END_MESSAGE_MAP()

BOOL CQuizCodeVerifierDlg::OnInitDialog()
{
    CCustomBackgroundDlg::OnInitDialog();
    if (m_resultGroup.SubclassDlgItem(kResultGroup, this))
        m_resultGroup.SetColors(RGB(0, 0, 0), RGB(0, 70, 213), TRUE);
    if (m_result.SubclassDlgItem(kResult, this))
        m_result.SetColors(RGB(0, 0, 0), RGB(0, 0, 0), TRUE);
    CString line;
    line.LoadString(QuizCodeResultString(QuizCodeResult::Empty));
    SetResult(line);
    return TRUE;
}

void CQuizCodeVerifierDlg::SetResult(const CString& text)
{
    // The handle is null until OnInitDialog has subclassed the control; before that the text is
    // dropped.
    if (m_result.m_hWnd)
        m_result.SetWindowText(text);
}

CString CQuizCodeVerifierDlg::ResultText() const
{
    CString text;
    if (m_result.m_hWnd)
        m_result.GetWindowText(text);
    return text;
}

void CQuizCodeVerifierDlg::ExtractScore()
{
    CString code;
    GetDlgItemText(kCode, code);
    const QuizCodeCheck check = CheckQuizScoreCode(code, m_lQuizIdentifier);
    // The field then shows the code as the check trimmed it.
    SetDlgItemText(kCode, check.trimmed);
    CString line;
    line.LoadString(QuizCodeResultString(check.result));
    if (check.result == QuizCodeResult::Score) {
        // Only the score text is used as a format. It is copied first because Format writes its
        // result into line.
        CString format = line;
        line.Format(format, check.score);
    }
    SetResult(line);
}

void CQuizCodeVerifierDlg::OnExtract()
{
    ExtractScore();
}
