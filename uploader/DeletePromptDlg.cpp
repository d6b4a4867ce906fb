#include "uploader/DeletePromptDlg.h"

#include "uploader/resource.h"

BEGIN_MESSAGE_MAP(CDeletePromptDlg, CDialog)
ON_BN_CLICKED(IDC_DELETE_YES, OnYes)
ON_BN_CLICKED(IDC_DELETE_YES_ALL, OnYesToAll)
ON_BN_CLICKED(IDC_DELETE_NO, OnNo)
ON_BN_CLICKED(IDC_DELETE_NO_ALL, OnNoToAll)
END_MESSAGE_MAP()

CDeletePromptDlg::CDeletePromptDlg(const char* question, CWnd* parent)
    : CDialog(IDD, parent)
    , m_strQuestion(question)
{
}

BOOL CDeletePromptDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_DELETE_QUESTION, m_strQuestion);
    // The first tab stop ("No") has the focus.
    return TRUE;
}
