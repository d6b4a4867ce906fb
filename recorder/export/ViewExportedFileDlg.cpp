/*
 * Shows the outcome of an export and lets the user pick the next step. Each button handler only
 * ends the dialog with its own result code; the action itself is left to the caller, which reads
 * the code from DoModal.
 */
#include "recorder/export/ViewExportedFileDlg.h"

#include "recorder/resources/ExportResources.h"

CViewExportedFileDlg::CViewExportedFileDlg(UINT message, BOOL disablePlayVideo, BOOL disableSiteWizard, CWnd* pParent)
    : CCustomBackgroundDlg(IDD, pParent)
    , m_nMessage(message)
    , m_bDisablePlayVideo(disablePlayVideo)
    , m_bDisableSiteWizard(disableSiteWizard)
{
}

CViewExportedFileDlg::~CViewExportedFileDlg() = default;

BEGIN_MESSAGE_MAP(CViewExportedFileDlg, CCustomBackgroundDlg)
ON_BN_CLICKED(IDC_EXPORTED_PLAY_VIDEO, CViewExportedFileDlg::OnPlayVideo)
ON_BN_CLICKED(IDC_EXPORTED_OPEN_FOLDER, CViewExportedFileDlg::OnOpenFolder)
ON_BN_CLICKED(IDC_EXPORTED_OPEN_SITE_WIZARD, CViewExportedFileDlg::OnOpenSiteWizard)
ON_BN_CLICKED(IDC_EXPORTED_CLOSE, CViewExportedFileDlg::OnClose)
END_MESSAGE_MAP()

void CViewExportedFileDlg::DoDataExchange(CDataExchange* pDX)
{
    CCustomBackgroundDlg::DoDataExchange(pDX);
    // Ties the painted button objects to the template's buttons; without this they have no window
    // to draw or disable.
    DDX_Control(pDX, IDC_EXPORTED_PLAY_VIDEO, m_playVideo);
    DDX_Control(pDX, IDC_EXPORTED_OPEN_FOLDER, m_openFolder);
    DDX_Control(pDX, IDC_EXPORTED_OPEN_SITE_WIZARD, m_openSiteWizard);
    DDX_Control(pDX, IDC_EXPORTED_CLOSE, m_close);
}

BOOL CViewExportedFileDlg::OnInitDialog()
{
    // Must precede the EnableWindow calls below, as the exchange within it attaches the buttons.
    CCustomBackgroundDlg::OnInitDialog();
    CString message;
    message.LoadString(m_nMessage);
    SetDlgItemText(IDC_EXPORTED_MESSAGE, message);
    if (m_bDisablePlayVideo)
        m_playVideo.EnableWindow(FALSE);
    if (m_bDisableSiteWizard)
        m_openSiteWizard.EnableWindow(FALSE);
    return TRUE;
}

void CViewExportedFileDlg::OnPlayVideo()
{
    EndDialog(int(kPlayVideo));
}

void CViewExportedFileDlg::OnOpenFolder()
{
    EndDialog(int(kOpenFolder));
}

void CViewExportedFileDlg::OnOpenSiteWizard()
{
    EndDialog(int(kOpenSiteWizard));
}

void CViewExportedFileDlg::OnClose()
{
    // The same result as Escape, so the caller has one case for closing.
    EndDialog(IDCANCEL);
}
