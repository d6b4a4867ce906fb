#include "uploader/BrowseFtpFoldersDlg.h"

#include "uploader/FtpConnection.h"
#include "uploader/ServerSettings.h"
#include "uploader/resource.h"

#include <afx/ddx.h>

using namespace lintavo::uploader;

BEGIN_MESSAGE_MAP(CBrowseFtpFoldersDlg, CDialog)
ON_NOTIFY(TVN_ITEMEXPANDINGA, IDC_FOLDER_TREE, OnItemExpanding)
ON_BN_CLICKED(IDC_NEW_FOLDER, OnNewFolder)
END_MESSAGE_MAP()

namespace {

constexpr DWORD kListFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_RESYNCHRONIZE;

// The server's current folder, or "" when it cannot be read.
CString CurrentDirectory(HINTERNET connection)
{
    char buffer[MAX_PATH] = {};
    DWORD size = sizeof buffer;
    if (!FtpGetCurrentDirectoryA(connection, buffer, &size))
        return CString();
    return CString(buffer);
}

// The wait cursor over a blocking call.
class WaitCursor {
public:
    explicit WaitCursor(CCmdTarget* target)
        : m_target(target)
    {
        m_target->BeginWaitCursor();
    }
    ~WaitCursor() { m_target->EndWaitCursor(); }

private:
    CCmdTarget* m_target;
};

} // namespace

CBrowseFtpFoldersDlg::CBrowseFtpFoldersDlg(CWnd* parent)
    : CDialog(IDD, parent)
{
}

CBrowseFtpFoldersDlg::~CBrowseFtpFoldersDlg()
{
    Close();
}

void CBrowseFtpFoldersDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FOLDER_TREE, m_tree);
}

void CBrowseFtpFoldersDlg::ShowWaitItem()
{
    CString wait;
    wait.LoadString(IDS_PLEASE_WAIT);
    m_tree.DeleteAllItems();
    m_tree.InsertItem(wait);
    MSG msg;
    while (PeekMessageA(&msg, m_hWnd, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    UpdateWindow();
    m_tree.UpdateWindow();
}

void CBrowseFtpFoldersDlg::ShowError(const char* text)
{
    CString caption;
    caption.LoadString(IDS_ERROR);
    ::MessageBoxA(m_hWnd, text, caption, MB_OK | MB_ICONERROR);
}

void CBrowseFtpFoldersDlg::ShowError(UINT stringId)
{
    CString text;
    text.LoadString(stringId);
    ShowError(text);
}

void CBrowseFtpFoldersDlg::Close()
{
    CloseInternetHandles(m_hConnection, m_hInternet);
}

HINTERNET CBrowseFtpFoldersDlg::Connect(DWORD passiveFlag)
{
    return InternetConnectA(m_hInternet, m_strServerAddress, INTERNET_DEFAULT_FTP_PORT, m_strUserName, m_strPassword,
                            INTERNET_SERVICE_FTP, passiveFlag, 0);
}

void CBrowseFtpFoldersDlg::Browse(const char* settingsFile, const char* serverAddress, const char* userName,
                                  const char* password, CString* destination, HANDLE done)
{
    m_strSettingsFile = settingsFile;
    m_strServerAddress = ServerHostName(serverAddress);
    m_strUserName = userName;
    m_strPassword = password;
    m_pDestination = destination;
    m_hDone = done;

    WaitCursor wait(this);
    InternetAttemptConnect(0);
    m_hInternet = InternetOpenA(kUploaderAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!m_hInternet) {
        ShowError(InternetErrorText(GetLastError()));
        OnCancel();
        return;
    }
    DWORD passiveFlag = ReadConnectionMode(m_strSettingsFile);
    m_hConnection = Connect(passiveFlag);
    if (m_hConnection && !TestDataConnection(m_hConnection)) {
        InternetCloseHandle(m_hConnection);
        passiveFlag = passiveFlag ? 0 : INTERNET_FLAG_PASSIVE;
        m_hConnection = Connect(passiveFlag);
        if (m_hConnection && !TestDataConnection(m_hConnection)) {
            ShowError(IDS_NO_DATA_CONNECTION);
            OnCancel();
            return;
        }
    }
    if (!m_hConnection) {
        ShowError(InternetErrorText(GetLastError()));
        OnCancel();
        return;
    }
    WriteConnectionMode(m_strSettingsFile, passiveFlag);

    if (m_images.Create(IDB_FOLDERS, 16, 1, RGB(0, 128, 128)))
        m_tree.SetImageList(&m_images, TVSIL_NORMAL);

    CString rootText = m_strServerAddress;
    m_strHomePath = CurrentDirectory(m_hConnection);
    rootText += m_strHomePath;
    m_tree.DeleteAllItems();
    m_hRoot = m_tree.InsertItem(rootText, 0, 0);
    m_tree.InsertItem("", 0, 0, m_hRoot);
    OpenAtDestination();
    m_tree.SetFocus();
}

void CBrowseFtpFoldersDlg::OpenAtDestination()
{
    CString rest = m_pDestination ? *m_pDestination : CString();
    if (!m_strHomePath.IsEmpty() && rest.GetLength() >= m_strHomePath.GetLength()
        && rest.Left(m_strHomePath.GetLength()).CompareNoCase(m_strHomePath) == 0)
        rest = rest.Mid(m_strHomePath.GetLength());
    if (rest.IsEmpty() || rest == "/")
        return;
    if (rest[0] == '/')
        rest = rest.Mid(1);
    m_tree.Expand(m_hRoot, TVE_EXPAND);
    HTREEITEM current = m_hRoot;
    int start = 0;
    while (start <= rest.GetLength()) {
        int slash = rest.Find('/', start);
        CString part = slash < 0 ? rest.Mid(start) : rest.Mid(start, slash - start);
        bool more = slash >= 0 && slash + 1 < rest.GetLength();
        HTREEITEM found = nullptr;
        for (HTREEITEM child = m_tree.GetChildItem(current); child; child = m_tree.GetNextSiblingItem(child))
            if (m_tree.GetItemText(child) == part) {
                found = child;
                break;
            }
        if (!found)
            return;
        current = found;
        if (!more) {
            m_tree.SelectItem(found);
            m_tree.EnsureVisible(found);
            return;
        }
        m_tree.Expand(found, TVE_EXPAND);
        start = slash + 1;
    }
}

CString CBrowseFtpFoldersDlg::GetItemPath(HTREEITEM item) const
{
    CString path;
    for (; item; item = m_tree.GetParentItem(item)) {
        if (item == m_hRoot || !m_tree.GetParentItem(item))
            path = m_strHomePath + path;
        else
            path = "/" + m_tree.GetItemText(item) + path;
    }
    while (path.Find("//") >= 0)
        path.Replace("//", "/");
    return path;
}

BOOL CBrowseFtpFoldersDlg::ListSubfolders(const CString& path, HTREEITEM item)
{
    if (!m_hConnection || !FtpSetCurrentDirectoryA(m_hConnection, path)) {
        ShowError(IDS_FOLDER_NOT_BROWSED);
        return FALSE;
    }
    WIN32_FIND_DATAA entry {};
    HINTERNET listing = FtpFindFirstFileA(m_hConnection, "*", &entry, kListFlags, 1);
    if (!listing)
        return TRUE;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        // A server that lists the folder itself and its parent offers no
        // folders by them.
        if (strcmp(entry.cFileName, ".") == 0 || strcmp(entry.cFileName, "..") == 0)
            continue;
        HTREEITEM child = m_tree.InsertItem(entry.cFileName, 0, 0, item);
        m_tree.InsertItem("", 0, 0, child);
    } while (InternetFindNextFileA(listing, &entry));
    InternetCloseHandle(listing);
    return TRUE;
}

void CBrowseFtpFoldersDlg::OnItemExpanding(NMHDR* header, LRESULT* result)
{
    auto* view = reinterpret_cast<NMTREEVIEWA*>(header);
    *result = 0;
    if (!(view->action & TVE_EXPAND))
        return;
    HTREEITEM item = view->itemNew.hItem;
    HTREEITEM first = m_tree.GetChildItem(item);
    if (!first || !m_tree.GetItemText(first).IsEmpty())
        return;
    m_tree.DeleteItem(first);
    WaitCursor wait(this);
    ListSubfolders(GetItemPath(item), item);
}

void CBrowseFtpFoldersDlg::OnOK()
{
    HTREEITEM selected = m_tree.GetSelectedItem();
    if (!selected) {
        AfxMessageBox(IDS_SELECT_DESTINATION);
        return;
    }
    CString path = GetItemPath(selected);
    path.TrimRight('/');
    if (m_pDestination)
        *m_pDestination = path;
    Close();
    if (m_hDone)
        SetEvent(m_hDone);
    CDialog::OnOK();
}

void CBrowseFtpFoldersDlg::OnCancel()
{
    Close();
    if (m_hDone)
        SetEvent(m_hDone);
    CDialog::OnCancel();
}

void CBrowseFtpFoldersDlg::OnNewFolder()
{
    HTREEITEM selected = m_tree.GetSelectedItem();
    if (!selected) {
        AfxMessageBox(IDS_SELECT_PARENT);
        return;
    }
    CString path = GetItemPath(selected);
    if (!m_hConnection || !FtpSetCurrentDirectoryA(m_hConnection, path)) {
        ShowError(IDS_FOLDER_NOT_BROWSED);
        return;
    }
    CString name;
    CNewFolderDlg dialog(&name, this);
    if (dialog.DoModal() != IDOK)
        return;
    if (!FtpCreateDirectoryA(m_hConnection, name)) {
        ShowError(IDS_FOLDER_NOT_CREATED);
        return;
    }
    while (HTREEITEM child = m_tree.GetChildItem(selected))
        m_tree.DeleteItem(child);
    ListSubfolders(path, selected);
    m_tree.Expand(selected, TVE_EXPAND);
    for (HTREEITEM child = m_tree.GetChildItem(selected); child; child = m_tree.GetNextSiblingItem(child))
        if (m_tree.GetItemText(child) == name) {
            m_tree.SelectItem(child);
            break;
        }
    m_tree.SetFocus();
}

CNewFolderDlg::CNewFolderDlg(CString* name, CWnd* parent)
    : CDialog(IDD, parent)
    , m_pName(name)
{
}

BOOL CNewFolderDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SendDlgItemMessageA(m_hWnd, IDC_NEW_FOLDER_NAME, EM_LIMITTEXT, 255, 0);
    return TRUE;
}

void CNewFolderDlg::OnOK()
{
    CString name;
    GetDlgItemText(IDC_NEW_FOLDER_NAME, name);
    if (name.IsEmpty() || name[0] == ' ') {
        CString text, caption;
        text.LoadString(IDS_INVALID_FOLDER_NAME);
        caption.LoadString(IDS_INVALID_FOLDER_CAPTION);
        ::MessageBoxA(m_hWnd, text, caption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    *m_pName = name;
    CDialog::OnOK();
}
