#include "recorder/capture/BufferDialogs.h"
#include "recorder/capture/Themes.h"

namespace {

CString Formatted(UINT id, int value)
{
    CString format, text;
    format.LoadString(id);
    text.Format(format, value);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CBufferSizeDialog, CCustomBackgroundDlg)
ON_BN_CLICKED(CBufferSizeDialog::kHelpButton, CBufferSizeDialog::OnHelpButton)
END_MESSAGE_MAP()

CBufferSizeDialog::CBufferSizeDialog(int* megabytes, int* show, CWnd* pParent)
    : CCustomBackgroundDlg(IDD, pParent)
    , m_nMegabytes(*megabytes)
    , m_bShow(*show)
    , m_pMegabytes(megabytes)
    , m_pShow(show)
{
}

void CBufferSizeDialog::DoDataExchange(CDataExchange* pDX)
{
    CCustomBackgroundDlg::DoDataExchange(pDX);
    DDX_Control(pDX, kHelpButton, m_help);
    DDX_Text(pDX, kSizeEdit, m_nMegabytes);
    DDV_MinMaxInt(pDX, m_nMegabytes, 0, kMaxMegabytes);
    DDX_Check(pDX, kShowCheck, m_bShow);
}

BOOL CBufferSizeDialog::OnInitDialog()
{
    CCustomBackgroundDlg::OnInitDialog();
    m_help.SetIcon(kHelpIcon, 16, 16, CNewIconButton::ICON_CENTER);
    SwitchThemeOff(::GetDlgItem(m_hWnd, kShowCheck));
    return TRUE;
}

void CBufferSizeDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    *m_pMegabytes = m_nMegabytes;
    *m_pShow = m_bShow;
    EndDialog(IDOK);
}

void CBufferSizeDialog::OnHelpButton()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(kHelpTopic);
}

BEGIN_MESSAGE_MAP(CBufferUsageDialog, CDialog)
ON_MESSAGE(CBufferUsageDialog::kUsage, CBufferUsageDialog::OnUsage)
END_MESSAGE_MAP()

CBufferUsageDialog::CBufferUsageDialog(int slots, CWnd* pParent)
    : CDialog(IDD, pParent)
    , m_nSlots(slots)
    , m_strAvailable(Formatted(kAvailableText, slots))
    , m_strUsed(Formatted(kUsedText, 0))
{
}

void CBufferUsageDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kProgress, m_progress);
    DDX_Text(pDX, kAvailable, m_strAvailable);
    DDX_Text(pDX, kUsed, m_strUsed);
}

BOOL CBufferUsageDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_progress.SetRange32(0, m_nSlots);
    return TRUE;
}

LRESULT CBufferUsageDialog::OnUsage(WPARAM wParam, LPARAM lParam)
{
    int used = static_cast<int>(wParam);
    m_strUsed = Formatted(kUsedText, used);
    SetDlgItemText(kUsed, m_strUsed);
    m_progress.SetPos(used);
    if (lParam == 1) {
        CString saving;
        saving.LoadString(kSavingText);
        SetDlgItemText(kNotice, saving);
    }
    return 0;
}
