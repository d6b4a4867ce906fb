#include "uploader/ServerSettingsDlg.h"

#include "uploader/BrowseFtpFoldersDlg.h"
#include "uploader/ServerSettings.h"
#include "uploader/UploadProgressDlg.h"
#include "uploader/resource.h"

#include <afx/ddx.h>

BEGIN_MESSAGE_MAP(CServerSettingsDlg, CDialog)
ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_UPDATE_EXISTING, OnUpdateExisting)
ON_BN_CLICKED(IDC_UPLOAD_ENTIRE, OnUploadEntire)
ON_BN_CLICKED(IDC_CLOSE, OnCloseButton)
ON_BN_CLICKED(IDC_RECONNECT, OnReconnect)
END_MESSAGE_MAP()

CServerSettingsDlg::CServerSettingsDlg(const char* siteFolder, CWnd* parent)
    : CDialog(IDD, parent)
{
    m_strSettingsFile = CString(siteFolder) + "\\serversettings.ulm";
}

CServerSettingsDlg::~CServerSettingsDlg() = default;

void CServerSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SERVER_ADDRESS, m_strServerAddress);
    DDX_Text(pDX, IDC_USER_NAME, m_strUserName);
    DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
    DDX_Text(pDX, IDC_DESTINATION, m_strDestinationFolder);
    DDV_MaxChars(pDX, m_strDestinationFolder, 256);
    DDX_Text(pDX, IDC_ATTEMPTS, m_nReconnectAttempts);
    DDV_MinMaxUInt(pDX, m_nReconnectAttempts, 1, 999);
}

BOOL CServerSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SendDlgItemMessageA(m_hWnd, IDC_DESTINATION, EM_LIMITTEXT, 256, 0);
    if (m_toolTip.Create(this))
        m_toolTip.AddTool(GetDlgItem(IDC_SERVER_ADDRESS), IDS_ADDRESS_TIP);
    return TRUE;
}

BOOL CServerSettingsDlg::PreTranslateMessage(MSG* msg)
{
    if (m_toolTip.GetSafeHwnd() && msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST)
        m_toolTip.RelayEvent(msg);
    return CDialog::PreTranslateMessage(msg);
}

void CServerSettingsDlg::EnableAttempts()
{
    BOOL checked = IsDlgButtonChecked(IDC_RECONNECT) == BST_CHECKED;
    GetDlgItem(IDC_ATTEMPTS_LABEL)->EnableWindow(checked);
    GetDlgItem(IDC_ATTEMPTS)->EnableWindow(checked);
}

void CServerSettingsDlg::LoadSettings()
{
    CServerSettings settings;
    settings.m_strServerAddress = m_strServerAddress;
    settings.m_strUserName = m_strUserName;
    settings.m_strPassword = m_strPassword;
    settings.m_strDestinationFolder = m_strDestinationFolder;
    settings.Load(m_strSettingsFile);
    m_strServerAddress = settings.m_strServerAddress;
    m_strUserName = settings.m_strUserName;
    m_strPassword = settings.m_strPassword;
    m_strDestinationFolder = settings.m_strDestinationFolder;
    CheckDlgButton(IDC_RECONNECT, settings.m_bAttemptReconnect ? BST_CHECKED : BST_UNCHECKED);
    EnableAttempts();
    m_nReconnectAttempts = settings.m_nReconnectAttempts;
    UpdateData(FALSE);
}

void CServerSettingsDlg::SaveSettings()
{
    CServerSettings settings;
    settings.m_strServerAddress = m_strServerAddress;
    settings.m_strUserName = m_strUserName;
    settings.m_strPassword = m_strPassword;
    settings.m_strDestinationFolder = m_strDestinationFolder;
    settings.m_bAttemptReconnect = IsDlgButtonChecked(IDC_RECONNECT) == BST_CHECKED;
    settings.m_nReconnectAttempts = m_nReconnectAttempts;
    settings.Save(m_strSettingsFile);
    SetFileAttributesA(m_strSettingsFile, FILE_ATTRIBUTE_HIDDEN);
}

BOOL CServerSettingsDlg::TakeValues()
{
    if (!UpdateData(TRUE))
        return FALSE;
    if (m_strServerAddress.IsEmpty()) {
        AfxMessageBox(IDS_NO_SERVER_ADDRESS);
        GetDlgItem(IDC_SERVER_ADDRESS)->SetFocus();
        return FALSE;
    }
    return TRUE;
}

void CServerSettingsDlg::StartUpload(int entire)
{
    if (!TakeValues())
        return;
    SaveSettings();
    if (IsDlgButtonChecked(IDC_RECONNECT) != BST_CHECKED)
        m_nReconnectAttempts = 0;
    m_nEntire = entire;
    if (CWnd* parent = GetParent())
        parent->PostMessage(UM_SHOW_PAGE, 1, 0);
}

void CServerSettingsDlg::OnCloseButton()
{
    CDialog::OnCancel();
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_CLOSE, 0, 0);
}

void CServerSettingsDlg::OnReconnect()
{
    EnableAttempts();
}

void CServerSettingsDlg::OnBrowse()
{
    if (!TakeValues())
        return;
    CWnd* mainWindow = GetParent();
    m_pBrowser = new CBrowseFtpFoldersDlg(this);
    if (!m_pBrowser->Create(CBrowseFtpFoldersDlg::IDD, this)) {
        delete m_pBrowser;
        m_pBrowser = nullptr;
        return;
    }
    m_pBrowser->ShowWindow(SW_SHOW);
    if (mainWindow)
        mainWindow->EnableWindow(FALSE);
    m_pBrowser->ShowWaitItem();

    HANDLE done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    m_pBrowser->Browse(m_strSettingsFile, m_strServerAddress, m_strUserName, m_strPassword, &m_strDestinationFolder,
                       done);
    // Until the browser ends: messages are carried out as they come, and the
    // thread sleeps between them.
    for (;;) {
        DWORD woken = MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT);
        if (woken != WAIT_OBJECT_0 + 1)
            break;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The program ends: the browser closes, and the quit goes
                // on to the loop outside.
                m_pBrowser->Cancel();
                PostQuitMessage(int(msg.wParam));
                break;
            }
            if (!AfxGetApp() || !AfxGetApp()->PreTranslateMessage(&msg)) {
                if (!m_pBrowser->GetSafeHwnd() || !::IsDialogMessageA(m_pBrowser->m_hWnd, &msg)) {
                    TranslateMessage(&msg);
                    DispatchMessageA(&msg);
                }
            }
        }
        if (WaitForSingleObject(done, 0) == WAIT_OBJECT_0)
            break;
    }
    CloseHandle(done);
    m_pBrowser->DestroyWindow();
    delete m_pBrowser;
    m_pBrowser = nullptr;
    UpdateData(FALSE);
    if (mainWindow)
        mainWindow->EnableWindow(TRUE);
}
