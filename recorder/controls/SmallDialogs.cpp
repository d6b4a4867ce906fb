#include "recorder/controls/SmallDialogs.h"

#include "recorder/resources/resource.h"

IMPLEMENT_DYNAMIC(CNoCancelDlg, CDialog)
IMPLEMENT_DYNAMIC(COverwriteWarningDlg, CDialog)

BEGIN_MESSAGE_MAP(COverwriteWarningDlg, CDialog)
ON_BN_CLICKED(IDOK, OnYes)
ON_BN_CLICKED(IDCANCEL, OnNo)
END_MESSAGE_MAP()

COverwriteWarningDlg::COverwriteWarningDlg(CWnd* pParent)
    : CDialog(IDD_OVERWRITE_WARNING, pParent)
{
}
