// CCommonDialog, CFileDialog and CColorDialog over the window system's
// common dialogs.
#include <afxdlgs.h>

#include <cstring>
#include <utility>

// Runs the system's file and colour dialogs while letting a C++ object receive their messages.
// DoModal leaves the object in a thread-local slot and calls the system function; the first
// message to reach HookProcedure takes the object out and subclasses the window, after which its
// message map is in charge. CFileDialog's getters question the window while it exists and read the
// result structure afterwards. Colour dialogs share one array of custom colours.
IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)

BEGIN_MESSAGE_MAP(CCommonDialog, CDialog)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CFileDialog, CCommonDialog)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CColorDialog, CCommonDialog)
END_MESSAGE_MAP()

namespace {

// The dialog waiting for its window. It is per thread, so dialogs opening on two threads at once
// cannot take each other's window.
thread_local CCommonDialog* t_joining = nullptr;

// The custom colours the process's colour dialogs share.
COLORREF g_customColors[16] = {
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
};

// For these messages a dialog procedure's return value is itself the answer; for others the answer
// goes into DWLP_MSGRESULT.
bool AnswersDirectly(UINT message)
{
    return message == WM_INITDIALOG || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

} // namespace

CCommonDialog::CCommonDialog(CWnd* parent)
{
    m_pParentWnd = parent;
}

// Returns the previous occupant of the slot, which DoModal puts back so that nested dialogs work.
CCommonDialog* CCommonDialog::ExchangeJoining(CCommonDialog* dialog)
{
    return std::exchange(t_joining, dialog);
}

UINT_PTR CALLBACK CCommonDialog::HookProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CWnd::FromHandlePermanent(window) || !t_joining)
        return 0; // the object's message map has had the message already
    // The slot is emptied before subclassing, so messages sent meanwhile cannot join the object a
    // second time.
    CCommonDialog* dialog = std::exchange(t_joining, nullptr);
    if (!dialog->SubclassWindow(window))
        return 0;
    // This message arrived before the window was subclassed, so it is passed to the message map by
    // hand; otherwise the object would miss it, WM_INITDIALOG included.
    LRESULT result = AfxCallWndProc(dialog, window, message, wParam, lParam);
    if (AnswersDirectly(message))
        return static_cast<UINT_PTR>(result);
    // The handler may have destroyed the window.
    if (::IsWindow(window))
        ::SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
    return TRUE;
}

HWND CCommonDialog::CommonOwner() const
{
    // Falls back on the main window, but never names the dialog as its own owner. The root
    // ancestor is used so that the whole top-level window is disabled, not just a child.
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    HWND owner = parent && parent != this ? parent->m_hWnd : nullptr;
    return owner ? ::GetAncestor(owner, GA_ROOT) : nullptr;
}

void CCommonDialog::OnOK()
{
    // The system dialog's own procedure has to see the button, as it fills in the result structure
    // and closes the window.
    Default();
}

void CCommonDialog::OnCancel()
{
    Default();
}

// ------------------------------------------------------------------ file

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags, LPCSTR filter,
                         CWnd* parent, DWORD, BOOL)
    : CCommonDialog(parent)
    , m_bOpenFileDialog(openFileDialog)
{
    m_ofn.lStructSize = sizeof m_ofn;
    // The structure points into this object's own buffers and strings, so they must stay in place
    // and unchanged in size until the dialog is done.
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLEHOOK;
    m_ofn.lpfnHook = HookProcedure;
    if (defaultExtension) {
        m_strDefExt = defaultExtension;
        m_ofn.lpstrDefExt = m_strDefExt;
    }
    if (fileName) {
        // A longer name is cut, and the last byte is not written here, so it must already be zero.
        std::strncpy(m_szFileName, fileName, sizeof m_szFileName - 1);
    }
    if (filter) {
        // "|" separates the names and patterns; the structure wants zeros.
        m_strFilter = filter;
        int length = m_strFilter.GetLength();
        // Two extra characters make room for the double zero that ends the list: "Text|*.txt"
        // becomes Text, zero, *.txt, zero, zero.
        char* text = m_strFilter.GetBuffer(length + 2);
        for (int i = 0; i < length; ++i)
            if (text[i] == '|')
                text[i] = '\0';
        text[length] = '\0';
        text[length + 1] = '\0';
        // The length is given because a plain ReleaseBuffer() would stop at the first zero and
        // keep only the first name.
        m_strFilter.ReleaseBuffer(length + 1);
        m_ofn.lpstrFilter = m_strFilter;
    }
}

INT_PTR CFileDialog::DoModal()
{
    m_ofn.hwndOwner = CommonOwner();
    // Set again because a caller may have changed m_ofn since construction, and without the hook
    // the object would never get its window.
    m_ofn.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK;
    m_ofn.lpfnHook = HookProcedure;
    if ((m_ofn.Flags & OFN_ENABLETEMPLATE) && !m_ofn.hInstance)
        m_ofn.hInstance = AfxFindResourceHandle(m_ofn.lpTemplateName, RT_DIALOG);
    CCommonDialog* outer = ExchangeJoining(this);
    BOOL chosen = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    // Also takes this object out of the slot if the dialog failed before sending the hook a
    // message.
    ExchangeJoining(outer);
    // Drops a handle whose window is gone, so the object can be run again.
    if (m_hWnd && !::IsWindow(m_hWnd))
        Detach();
    // Cancelling and failing both give IDCANCEL.
    return chosen ? IDOK : IDCANCEL;
}

CString CFileDialog::Ask(UINT message) const
{
    // The object's window is a child of the real file dialog, so queries go to its parent. The
    // first call, without a buffer, asks for the size and the second fetches the text.
    HWND dialog = ::GetParent(m_hWnd);
    int size = static_cast<int>(::SendMessageA(dialog, message, 0, 0));
    CString text;
    if (size <= 0)
        return text;
    char* buffer = text.GetBuffer(size);
    ::SendMessageA(dialog, message, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer));
    text.ReleaseBuffer();
    return text;
}

CString CFileDialog::GetPathName() const
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        return Ask(CDM_GETFILEPATH);
    // A zero just before nFileOffset means several files: folder, zero, then names. With /home/u
    // and offset 8, index 7 holds zero; for the single file /home/u/a.txt it holds a slash. The
    // first file is returned.
    if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.nFileOffset > 0 && m_ofn.lpstrFile[m_ofn.nFileOffset - 1] == '\0')
        return CString(m_ofn.lpstrFile) + "/" + (m_ofn.lpstrFile + m_ofn.nFileOffset);
    return CString(m_ofn.lpstrFile);
}

CString CFileDialog::GetFileName() const
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        return Ask(CDM_GETSPEC);
    CString path = GetPathName();
    int slash = path.ReverseFind('/');
    return slash < 0 ? path : path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // The last dot decides: a.tar.gz gives gz here and a.tar as the title.
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        return Ask(CDM_GETFOLDERPATH);
    // With several files the buffer's first string is already the folder.
    if (m_ofn.nFileOffset > 0 && m_ofn.lpstrFile[m_ofn.nFileOffset - 1] == '\0')
        return CString(m_ofn.lpstrFile);
    CString path(m_ofn.lpstrFile);
    int slash = path.ReverseFind('/');
    // A file in the root keeps "/" as its folder, and a bare name gives an empty string.
    return slash <= 0 ? CString(slash == 0 ? "/" : "") : path.Left(slash);
}

POSITION CFileDialog::GetStartPosition() const
{
    // A position is a plain pointer into the result buffer, so it is valid only while that buffer
    // is unchanged.
    return m_ofn.lpstrFile && *m_ofn.lpstrFile ? reinterpret_cast<POSITION>(m_ofn.lpstrFile) : nullptr;
}

CString CFileDialog::GetNextPathName(POSITION& position) const
{
    const char* at = reinterpret_cast<const char*>(position);
    if (!at) {
        return CString();
    }
    // One file: the whole path. Several: the folder, then each name.
    bool several = (m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.nFileOffset > 0
        && m_ofn.lpstrFile[m_ofn.nFileOffset - 1] == '\0';
    if (!several) {
        position = nullptr;
        return CString(m_ofn.lpstrFile);
    }
    // The start position is the folder, so the first call steps on to the first name.
    if (at == m_ofn.lpstrFile)
        at = m_ofn.lpstrFile + m_ofn.nFileOffset;
    CString path = CString(m_ofn.lpstrFile) + "/" + at;
    // Skips the name and its zero; another zero there ends the list. For /d, a, b the calls return
    // /d/a and /d/b, the second leaving the position null.
    at += std::strlen(at) + 1;
    position = *at ? reinterpret_cast<POSITION>(const_cast<char*>(at)) : nullptr;
    return path;
}

void CFileDialog::SetControlText(int id, LPCSTR text)
{
    ::SendMessageA(::GetParent(m_hWnd), CDM_SETCONTROLTEXT, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(text));
}

void CFileDialog::HideControl(int id)
{
    ::SendMessageA(::GetParent(m_hWnd), CDM_HIDECONTROL, static_cast<WPARAM>(id), 0);
}

void CFileDialog::SetDefExt(LPCSTR extension)
{
    ::SendMessageA(::GetParent(m_hWnd), CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>(extension));
}

BOOL CFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* notify = reinterpret_cast<OFNOTIFYA*>(lParam);
    // Only notifications from the file dialog itself are handled here; those from the child's
    // controls go to the base class.
    if (!notify || notify->hdr.hwndFrom != ::GetParent(m_hWnd))
        return CCommonDialog::OnNotify(wParam, lParam, result);
    *result = 0;
    switch (notify->hdr.code) {
    case CDN_INITDONE:
        OnInitDone();
        return TRUE;
    case CDN_SELCHANGE:
        OnFileNameChange();
        return TRUE;
    case CDN_FOLDERCHANGE:
        OnFolderChange();
        return TRUE;
    case CDN_TYPECHANGE:
        OnTypeChange();
        return TRUE;
    // A non-zero result refuses the file and keeps the dialog open.
    case CDN_FILEOK:
        *result = OnFileNameOK() ? 1 : 0;
        return TRUE;
    }
    return CCommonDialog::OnNotify(wParam, lParam, result);
}

// Enter or Escape in one of the child's own controls is the file dialog's.
void CFileDialog::OnOK()
{
    ::PostMessageA(::GetParent(m_hWnd), WM_COMMAND, IDOK, 0);
}

void CFileDialog::OnCancel()
{
    ::PostMessageA(::GetParent(m_hWnd), WM_COMMAND, IDCANCEL, 0);
}

// ---------------------------------------------------------------- colour

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent)
    : CCommonDialog(parent)
{
    m_cc.lStructSize = sizeof m_cc;
    m_cc.rgbResult = initial;
    // Black is zero and is also where the dialog starts without CC_RGBINIT, so it needs no flag.
    m_cc.Flags = flags | CC_ENABLEHOOK | (initial ? CC_RGBINIT : 0);
    m_cc.lpCustColors = g_customColors;
    m_cc.lpfnHook = HookProcedure;
}

INT_PTR CColorDialog::DoModal()
{
    m_cc.hwndOwner = CommonOwner();
    m_cc.Flags |= CC_ENABLEHOOK;
    m_cc.lpfnHook = HookProcedure;
    if (!m_cc.lpCustColors)
        m_cc.lpCustColors = g_customColors;
    CCommonDialog* outer = ExchangeJoining(this);
    BOOL chosen = ::ChooseColorA(&m_cc);
    ExchangeJoining(outer);
    if (m_hWnd && !::IsWindow(m_hWnd))
        Detach();
    return chosen ? IDOK : IDCANCEL;
}

// The caller must supply 16 colours. By default they land in the shared array, so other colour
// dialogs see them too.
void CColorDialog::SetCustomColors(const COLORREF* colors)
{
    if (colors && m_cc.lpCustColors)
        std::memcpy(m_cc.lpCustColors, colors, sizeof(COLORREF) * 16);
}

COLORREF* CColorDialog::GetSavedCustomColors()
{
    // This is the live array, not a copy.
    return g_customColors;
}
