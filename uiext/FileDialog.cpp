#include "uiext/FileDialog.h"

#include "uiext/ProfileAccess.h"
#include "uiext/RegistryAndFileHelpers.h"

#include <cstring>

IMPLEMENT_DYNAMIC(EFileDialog, CFileDialog)

BEGIN_MESSAGE_MAP(EFileDialog, CFileDialog)
ON_LBN_SELCHANGE(kHistoryListId, OnHistory)
END_MESSAGE_MAP()

namespace {

constexpr DWORD kFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
constexpr int kFileNameField = 0x480;

CString FilterResource(UINT id)
{
    CString text;
    if (id != 0)
        text.LoadString(id);
    return text;
}

CString HistoryName(int index)
{
    CString name;
    name.Format("History%i", index + 1);
    return name;
}

// The folder of a chosen path: everything before its last "/" ("/" for a
// file at the root).
CString FolderOf(const CString& path)
{
    int slash = path.ReverseFind('/');
    if (slash < 0)
        return CString();
    return slash == 0 ? CString("/") : path.Left(slash);
}

} // namespace

EFileDialog::EFileDialog(BOOL bOpen, UINT nFilterId, const char* fileName, CWnd* pParent)
    : EFileDialog(bOpen, static_cast<const char*>(nullptr), fileName, pParent)
{
    SetFilter(FilterResource(nFilterId));
}

EFileDialog::EFileDialog(BOOL bOpen, const char* filter, const char* fileName, CWnd* pParent)
    : CFileDialog(bOpen, nullptr, fileName, kFlags, nullptr, pParent)
    , m_bGivenFileName(fileName && *fileName)
{
    SetFilter(filter);
}

EFileDialog::EFileDialog(BOOL bOpen, UINT nTemplateId, const char* section, UINT nFilterId, const char* fileName,
                         CWnd* pParent)
    : EFileDialog(bOpen, nFilterId, fileName, pParent)
{
    m_strSection = section ? section : "";
    m_arrHistory.SetSize(kHistorySize);
    if (nTemplateId != 0) {
        m_ofn.Flags |= OFN_ENABLETEMPLATE;
        m_ofn.hInstance = AfxGetResourceHandle();
        m_ofn.lpTemplateName = MAKEINTRESOURCEA(nTemplateId);
    }
}

EFileDialog::~EFileDialog()
{
    delete[] m_pszFilterBuffer;
}

void EFileDialog::SetFilter(const char* filter)
{
    delete[] m_pszFilterBuffer;
    m_pszFilterBuffer = nullptr;
    m_ofn.lpstrFilter = nullptr;
    CString text = filter ? filter : "";
    int lineFeed = text.Find('\n');
    if (lineFeed >= 0) {
        m_strDefExt = text.Left(lineFeed);
        text = text.Mid(lineFeed + 1);
        m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : static_cast<const char*>(m_strDefExt);
    }
    m_strFilter = text;
    if (text.IsEmpty())
        return;
    // Two closing zeros end the list even when the text has no "||".
    int length = text.GetLength();
    m_pszFilterBuffer = new char[length + 2];
    std::memcpy(m_pszFilterBuffer, static_cast<const char*>(text), size_t(length));
    m_pszFilterBuffer[length] = '\0';
    m_pszFilterBuffer[length + 1] = '\0';
    for (int i = 0; i < length; ++i)
        if (m_pszFilterBuffer[i] == '|')
            m_pszFilterBuffer[i] = '\0';
    m_ofn.lpstrFilter = m_pszFilterBuffer;
}

// The stored folders that still exist, newest first, up to ten; reading
// stops at the first missing or empty value.
void EFileDialog::LoadHistory()
{
    m_arrHistory.RemoveAll();
    m_arrHistory.SetSize(kHistorySize);
    int next = 0;
    for (int i = 0; next < kHistorySize; ++i) {
        CString folder = ReadHalvexProfileString(m_strSection, HistoryName(i));
        if (folder.IsEmpty())
            break;
        if (DirectoryExists(folder))
            m_arrHistory[next++] = folder;
    }
}

// The folder becomes the newest entry (an equal one leaves its place); the
// ten kept are written back and the places beyond the history emptied.
void EFileDialog::StoreHistory(const CString& folder)
{
    CStringArray kept;
    kept.Add(folder);
    for (INT_PTR i = 0; i < m_arrHistory.GetSize() && kept.GetSize() < kHistorySize; ++i)
        if (!m_arrHistory[i].IsEmpty() && m_arrHistory[i] != folder)
            kept.Add(m_arrHistory[i]);
    m_arrHistory.RemoveAll();
    m_arrHistory.SetSize(kHistorySize);
    for (INT_PTR i = 0; i < kept.GetSize(); ++i)
        m_arrHistory[i] = kept[i];
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (int i = 0; i < kHistorySize; ++i)
        app->WriteProfileString(m_strSection, HistoryName(i),
                                m_arrHistory[i].IsEmpty() ? nullptr : static_cast<const char*>(m_arrHistory[i]));
}

// The history is read before the dialog runs, so that a choice made without
// the dialog's window (or before it filled its list) keeps the stored
// folders.
INT_PTR EFileDialog::DoModal()
{
    const bool history = (m_ofn.Flags & OFN_ENABLETEMPLATE) && m_arrHistory.GetSize() > 0;
    if (history)
        LoadHistory();
    INT_PTR result = CFileDialog::DoModal();
    if (result != IDOK)
        return result;
    CString path = GetPathName();
    if (m_bOpenFileDialog && !FileExists(path)) {
        char text[400] = {};
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_FILE_NOT_FOUND,
                         MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
        CWnd* main = AfxGetMainWnd();
        ::MessageBoxA(main ? main->m_hWnd : nullptr, text, nullptr, MB_OK | MB_ICONERROR);
        return IDCANCEL;
    }
    if (history) {
        CString folder = FolderOf(path);
        if (!folder.IsEmpty())
            StoreHistory(folder);
    }
    return result;
}

BOOL EFileDialog::OnInitDialog()
{
    CFileDialog::OnInitDialog();
    if (!(m_ofn.Flags & OFN_ENABLETEMPLATE))
        return TRUE;
    HWND list = ::GetDlgItem(m_hWnd, kHistoryListId);
    if (!list)
        return TRUE;
    for (INT_PTR i = 0; i < m_arrHistory.GetSize() && !m_arrHistory[i].IsEmpty(); ++i)
        ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(m_arrHistory[i])));
    // Open in the most recent folder unless the caller named a file.
    if (m_arrHistory.GetSize() > 0 && !m_arrHistory[0].IsEmpty() && !m_bGivenFileName) {
        ::SendMessageA(list, LB_SETCURSEL, 0, 0);
        PostMessage(WM_COMMAND, MAKEWPARAM(kHistoryListId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    }
    return TRUE;
}

void EFileDialog::OnHistory()
{
    HWND list = ::GetDlgItem(m_hWnd, kHistoryListId);
    if (!list)
        return;
    LRESULT selected = ::SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (selected < 0 || ::SendMessageA(list, LB_GETTEXTLEN, WPARAM(selected), 0) >= MAX_PATH)
        return;
    char folder[MAX_PATH] = {};
    ::SendMessageA(list, LB_GETTEXT, WPARAM(selected), reinterpret_cast<LPARAM>(folder));
    SetCurrentDir(folder);
}

// The folder typed into the file name field and OK clicked: the system
// dialog changes to a folder so given and keeps running.
void EFileDialog::SetCurrentDir(const char* folder)
{
    HWND dialog = ::GetParent(m_hWnd);
    ::SendMessageA(dialog, CDM_SETCONTROLTEXT, kFileNameField, reinterpret_cast<LPARAM>(folder));
    if (HWND ok = ::GetDlgItem(dialog, IDOK)) {
        ::SendMessageA(ok, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
        ::SendMessageA(ok, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    }
    if (CWnd* list = GetDlgItem(kHistoryListId))
        list->SetFocus();
    ::SendMessageA(dialog, CDM_SETCONTROLTEXT, kFileNameField, reinterpret_cast<LPARAM>(""));
}
