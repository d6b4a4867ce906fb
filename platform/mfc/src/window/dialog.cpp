// CDialog: dialogs from templates, joined to their objects; the message
// filter through which PreTranslateMessage sees a modal dialog's keys.
#include <afx.h>
#include <afx/dialog.h>
#include <afx/winapp.h>

#include <user/msgfilter.h>

#include <utility>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

namespace {

// The object whose dialog is being made, until its dialog procedure's first
// message joins the two.
thread_local CDialog* t_dialogCreating = nullptr;

struct FilterHook {
    ~FilterHook()
    {
        if (hook)
            UnhookWindowsHookEx(hook);
    }
    HHOOK hook = nullptr;
    // The dialog a WM_KICKIDLE is on its way to, so that only one is.
    HWND kickPending = nullptr;
};
thread_local FilterHook t_filter;

CWinThread* CurrentThread()
{
    CWinThread* thread = AfxGetThread();
    return thread ? thread : AfxGetApp();
}

// Messages after which what a dialog shows may have changed.
bool MayChangeState(const MSG& msg)
{
    switch (msg.message) {
    case WM_NULL:
    case WM_PAINT:
    case WM_TIMER:
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_KICKIDLE:
        return false;
    default:
        return true;
    }
}

// Each message a modal loop takes, before the dialog manager's handling:
// when it is for one of the framework's dialogs, the application and the
// windows from the message's own up to the main window pre-translate it.
LRESULT CALLBACK ModalFilter(int code, WPARAM wParam, LPARAM lParam)
{
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && msg && msg->hwnd) {
        HWND top = ::GetAncestor(msg->hwnd, GA_ROOT);
        if (dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(top))) {
            if (msg->message == WM_KICKIDLE && msg->hwnd == t_filter.kickPending)
                t_filter.kickPending = nullptr;
            else if (MayChangeState(*msg) && !t_filter.kickPending
                     && ::PostMessageA(top, WM_KICKIDLE, MSGF_DIALOGBOX, 0))
                t_filter.kickPending = top;
            CWinThread* thread = CurrentThread();
            BOOL taken = thread ? thread->PreTranslateMessage(msg) : CWnd::WalkPreTranslateTree(top, msg);
            if (taken)
                return TRUE;
        }
    }
    return CallNextHookEx(t_filter.hook, code, wParam, lParam);
}

void InstallModalFilter()
{
    if (!t_filter.hook)
        t_filter.hook = SetWindowsHookExA(WH_MSGFILTER, ModalFilter, nullptr, GetCurrentThreadId());
}

// A name given as a number stays one; a text name is copied into `kept`.
LPCSTR KeepName(LPCSTR name, CString& kept)
{
    if (!name || IS_INTRESOURCE(name))
        return name;
    kept = name;
    return kept;
}

// The messages whose answer a dialog procedure returns itself rather than
// through DWLP_MSGRESULT.
bool AnswersDirectly(UINT message)
{
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        return true;
    switch (message) {
    case WM_INITDIALOG:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
        return true;
    default:
        return false;
    }
}

} // namespace

INT_PTR CALLBACK AfxDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CWnd::FromHandlePermanent(dialog) || !t_dialogCreating)
        return FALSE; // the object's message map has had the message already
    // The first message: join the window to its object, then let the
    // object handle this message like every later one.
    CDialog* wnd = std::exchange(t_dialogCreating, nullptr);
    if (!wnd->SubclassWindow(dialog))
        return FALSE;
    LRESULT result = AfxCallWndProc(wnd, dialog, message, wParam, lParam);
    if (AnswersDirectly(message))
        return static_cast<INT_PTR>(result);
    if (::IsWindow(dialog))
        ::SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
    return TRUE;
}

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCEA(templateId))
    , m_nIDHelp(templateId)
    , m_pParentWnd(parent)
{
}

CDialog::CDialog(LPCSTR templateName, CWnd* parent)
    : m_pParentWnd(parent)
{
    m_lpszTemplateName = KeepName(templateName, m_strTemplateName);
    if (IS_INTRESOURCE(templateName))
        m_nIDHelp = LOWORD(reinterpret_cast<ULONG_PTR>(templateName));
}

HWND CDialog::OwnerWindow() const
{
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    HWND owner = parent && parent != this ? parent->m_hWnd : nullptr;
    if (owner)
        owner = ::GetAncestor(owner, GA_ROOT);
    return owner == m_hWnd ? nullptr : owner;
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE dialogTemplate, CWnd* parent)
{
    if (!dialogTemplate)
        return FALSE;
    m_lpDialogTemplate = dialogTemplate;
    m_pParentWnd = parent;
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    if (m_hWnd || (!m_lpDialogTemplate && !m_lpszTemplateName))
        return -1;
    InstallModalFilter();
    HWND owner = OwnerWindow();
    CDialog* outer = std::exchange(t_dialogCreating, this);
    INT_PTR result;
    if (m_lpDialogTemplate) {
        result = ::DialogBoxIndirectParamA(AfxGetInstanceHandle(), m_lpDialogTemplate, owner, AfxDlgProc, 0);
    } else {
        HINSTANCE instance = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
        result = ::DialogBoxParamA(instance, m_lpszTemplateName, owner, AfxDlgProc, 0);
    }
    // A dialog that was never made leaves the slot to the one outside.
    if (t_dialogCreating == this)
        t_dialogCreating = outer;
    if (t_filter.kickPending && !::IsWindow(t_filter.kickPending))
        t_filter.kickPending = nullptr;
    return result;
}

BOOL CDialog::MakeModeless(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, LPCSTR name, CWnd* parent)
{
    if (m_hWnd)
        return FALSE;
    m_pParentWnd = parent;
    // Its keys in the modal loops that may run while it is open (message
    // boxes, other dialogs) are pre-translated as well.
    InstallModalFilter();
    HWND owner = parent ? parent->m_hWnd : nullptr;
    CDialog* outer = std::exchange(t_dialogCreating, this);
    HWND window = dialogTemplate ? ::CreateDialogIndirectParamA(instance, dialogTemplate, owner, AfxDlgProc, 0)
                                 : ::CreateDialogParamA(instance, name, owner, AfxDlgProc, 0);
    if (t_dialogCreating == this)
        t_dialogCreating = outer;
    if (!window) {
        // A dialog whose WM_INITDIALOG destroyed it has let go of its object.
        if (m_hWnd)
            Detach();
        return FALSE;
    }
    return m_hWnd == window;
}

BOOL CDialog::Create(LPCSTR templateName, CWnd* parent)
{
    if (!templateName)
        return FALSE;
    m_lpszTemplateName = KeepName(templateName, m_strTemplateName);
    if (IS_INTRESOURCE(templateName) && m_nIDHelp == 0)
        m_nIDHelp = LOWORD(reinterpret_cast<ULONG_PTR>(templateName));
    HINSTANCE instance = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    return MakeModeless(instance, nullptr, m_lpszTemplateName, parent);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    return Create(MAKEINTRESOURCEA(templateId), parent);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE dialogTemplate, CWnd* parent)
{
    if (!dialogTemplate)
        return FALSE;
    return MakeModeless(AfxGetInstanceHandle(), dialogTemplate, nullptr, parent);
}

void CDialog::EndDialog(int result)
{
    ::EndDialog(m_hWnd, result);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    PreInitDialog();
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return; // the refused control has the focus; the dialog stays
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (!control || !control->m_hWnd)
        return;
    ::SetFocus(control->m_hWnd);
    if (::SendMessageA(control->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        ::SendMessageA(control->m_hWnd, EM_SETSEL, 0, -1);
}

void CDialog::NextDlgCtrl() const
{
    HWND next = ::NextDlgTabItem(m_hWnd, ::GetFocus(), FALSE);
    const_cast<CDialog*>(this)->GotoDlgCtrl(FromHandle(next));
}

void CDialog::PrevDlgCtrl() const
{
    HWND previous = ::NextDlgTabItem(m_hWnd, ::GetFocus(), TRUE);
    const_cast<CDialog*>(this)->GotoDlgCtrl(FromHandle(previous));
}

void CDialog::SetDefID(UINT id)
{
    ::SendMessageA(m_hWnd, DM_SETDEFID, id, 0);
}

DWORD CDialog::GetDefID() const
{
    return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0));
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    if (CWnd::PreTranslateMessage(msg))
        return TRUE;
    // Keyboard and mouse input of this dialog's windows: the dialog
    // manager's keys (Tab, arrows, Enter, Escape, mnemonics).
    bool input = (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST)
        || (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST);
    return input && ::IsDialogMessageA(m_hWnd, msg);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Commands and their update requests (not notifications) go on to the
    // application, which handles help and such.
    UINT code = static_cast<UINT>(nCode);
    if (code != CN_COMMAND && code != CN_UPDATE_COMMAND_UI)
        return FALSE;
    CWinThread* thread = CurrentThread();
    return thread && thread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
