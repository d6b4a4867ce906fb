/*
 * Builds the main window with its two child pages, and moves between them on UM_SHOW_PAGE. The
 * pages never call each other: the switch to page 1 copies the values of the settings page into
 * the upload page's StartUpload, and the switch to page 0 reads the settings file again. m_nShown
 * holds the page on view and decides which switch is accepted. When the window is destroyed, a
 * running worker is stopped before the child windows go.
 */
#include "uploader/TobrinDlg.h"

#include "uploader/ServerSettingsDlg.h"
#include "uploader/UploadProgressDlg.h"
#include "uploader/resource.h"

#include <user/menus.h>

BEGIN_MESSAGE_MAP(CTobrinDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_MESSAGE(UM_SHOW_PAGE, OnShowPage)
END_MESSAGE_MAP()

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString format, text;
    GetDlgItemText(IDC_VERSION, format);
    text.Format(format, CTobrinDlg::kBuild);
    SetDlgItemText(IDC_VERSION, text);
    return TRUE;
}

CTobrinDlg::CTobrinDlg(const char* siteFolder, CWnd* parent)
    : CDialog(IDD, parent)
    , m_strSiteFolder(siteFolder)
{
    m_hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
}

CTobrinDlg::~CTobrinDlg()
{
    // The pages are plain heap objects owned here, and deleting them is also right when
    // OnInitDialog never ran, as both pointers start as null.
    delete m_pSettings;
    delete m_pUpload;
}

BOOL CTobrinDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (HMENU systemMenu = ::GetSystemMenu(m_hWnd, FALSE)) {
        CString about;
        about.LoadString(IDS_ABOUTBOX);
        if (!about.IsEmpty()) {
            ::AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
            ::AppendMenuA(systemMenu, MF_STRING, IDM_ABOUTBOX, about);
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    m_pSettings = new CServerSettingsDlg(m_strSiteFolder, this);
    m_pSettings->Create(CServerSettingsDlg::IDD, this);
    m_pUpload = new CUploadProgressDlg(this);
    m_pUpload->Create(CUploadProgressDlg::IDD, this);
    m_pSettings->LoadSettings();
    m_pSettings->ShowWindow(SW_SHOW);
    m_nShown = 0;
    return TRUE;
}

LRESULT CTobrinDlg::OnShowPage(WPARAM page, LPARAM)
{
    // A switch happens only from the other page, so a repeated request does nothing: a second 1
    // cannot start a second upload over the running one.
    if (page == 1 && m_nShown == 0) {
        m_pSettings->ShowWindow(SW_HIDE);
        m_nShown = 1;
        m_pUpload->ShowWindow(SW_SHOW);
        const CServerSettingsDlg& s = *m_pSettings;
        m_pUpload->StartUpload(s.m_strSettingsFile, s.m_strServerAddress, s.m_strUserName, s.m_strPassword,
                               s.m_strDestinationFolder, m_strSiteFolder, s.m_nReconnectAttempts, s.m_nEntire);
    } else if (page == 0 && m_nShown == 1) {
        m_pUpload->ShowWindow(SW_HIDE);
        m_pSettings->LoadSettings();
        m_pSettings->ShowWindow(SW_SHOW);
        m_nShown = 0;
    }
    return 0;
}

void CTobrinDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    // Windows uses the low four bits of a system command id itself, so they are masked off before
    // the comparison.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about(this);
        about.DoModal();
        return;
    }
    CDialog::OnSysCommand(id, lParam);
}

void CTobrinDlg::OnPaint()
{
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    int cxIcon = GetSystemMetrics(SM_CXICON), cyIcon = GetSystemMetrics(SM_CYICON);
    CRect client;
    GetClientRect(&client);
    // The added 1 rounds an odd remainder up: a 32 pixel icon in a client area 37 wide is drawn at
    // (37 - 32 + 1) / 2 = 3.
    dc.DrawIcon((client.Width() - cxIcon + 1) / 2, (client.Height() - cyIcon + 1) / 2, m_hIcon);
}

HCURSOR CTobrinDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(m_hIcon);
}

void CTobrinDlg::OnClose()
{
    EndDialog(IDCANCEL);
}

void CTobrinDlg::OnDestroy()
{
    // A running upload ends before its page goes.
    if (m_pUpload && m_pUpload->GetWorkerThread())
        m_pUpload->StopUpload();
    CDialog::OnDestroy();
}
