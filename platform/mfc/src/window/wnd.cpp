// CWnd: the handle map, creation, subclassing and message dispatch.
#include <afx.h>
#include <afx/handle_map.h>
#include <afx/menu.h>
#include <afx/winapp.h>
#include <afx/wnd.h>

#include "text_number.h"

#include <mutex>
#include <set>
#include <string>

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

// The handlers every window has: the end of its life, and reflection of the
// messages that concern one control to that control.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
ON_WM_CTLCOLOR()
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

namespace {

using lintavo::mfc::HandleMap;

// The message the thread is handling, for Default and reflection.
thread_local AFX_THREAD_STATE t_threadState;
// The object whose window CreateEx is making, until the window's first
// message attaches it.
thread_local CWnd* t_creating = nullptr;

} // namespace

LRESULT AfxCallWndProc(CWnd* wnd, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG saved = t_threadState.m_lastSentMsg;
    t_threadState.m_lastSentMsg = MSG { window, message, wParam, lParam, 0, {} };
    LRESULT result = wnd->WindowProc(message, wParam, lParam);
    t_threadState.m_lastSentMsg = saved;
    return result;
}

const MSG* AfxGetCurrentMessage()
{
    return &t_threadState.m_lastSentMsg;
}

AFX_THREAD_STATE* AfxGetThreadState()
{
    return &t_threadState;
}

LRESULT CALLBACK AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandlePermanent(window);
    if (!wnd && t_creating) {
        wnd = std::exchange(t_creating, nullptr);
        wnd->Attach(window);
    }
    if (!wnd)
        wnd = CWnd::FromHandle(window);
    return AfxCallWndProc(wnd, window, message, wParam, lParam);
}

LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    static std::mutex lock;
    static std::set<std::string> names;
    HINSTANCE instance = AfxGetInstanceHandle();
    CString name;
    name.Format("Afx:%p:%x:%p:%p:%p", instance, classStyle, cursor, background, icon);
    std::lock_guard guard(lock);
    const std::string& kept = *names.insert(std::string(name)).first;
    WNDCLASSA existing {};
    if (GetClassInfoA(instance, kept.c_str(), &existing))
        return kept.c_str();
    WNDCLASSA wc {};
    wc.style = classStyle;
    wc.lpfnWndProc = AfxWndProc;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.lpszClassName = kept.c_str();
    if (!RegisterClassA(&wc))
        return nullptr;
    return kept.c_str();
}

CWnd::~CWnd()
{
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        ::DestroyWindow(m_hWnd);
    // A window that could not be destroyed (another thread's) lets go of
    // its object all the same.
    if (m_hWnd)
        Detach();
}

CWnd* CWnd::FromHandlePermanent(HWND window)
{
    return dynamic_cast<CWnd*>(HandleMap::LookupPermanent(HandleMap::Windows, window));
}

CWnd* CWnd::FromHandle(HWND window)
{
    return lintavo::mfc::FromHandle<CWnd>(
        HandleMap::Windows, window,
        [](HWND handle) {
            auto* wnd = new CWnd;
            wnd->m_hWnd = handle;
            return wnd;
        },
        [](CObject* wrapper) {
            auto* wnd = static_cast<CWnd*>(wrapper);
            wnd->m_hWnd = nullptr;
            delete wnd;
        });
}

void CWnd::DeleteTempMap()
{
    HandleMap::DeleteTemporaries(HandleMap::Windows);
}

BOOL CWnd::Attach(HWND window)
{
    if (!window || m_hWnd || HandleMap::LookupPermanent(HandleMap::Windows, window))
        return FALSE;
    m_hWnd = window;
    HandleMap::SetPermanent(HandleMap::Windows, window, this);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND window = std::exchange(m_hWnd, nullptr);
    if (window)
        HandleMap::RemovePermanent(HandleMap::Windows, window, this);
    return window;
}

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT)
{
    HMENU menu = m_hWnd && !(GetStyle() & WS_CHILD) ? ::GetMenu(m_hWnd) : nullptr;
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), menu != nullptr, GetExStyle());
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS);
    return cs.lpszClass != nullptr;
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param)
{
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param)
{
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs { param, AfxGetInstanceHandle(),   idOrMenu,   parent,    height, width, y,
                      x,     static_cast<LONG>(style), windowName, className, exStyle };
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    CWnd* outer = std::exchange(t_creating, this);
    HWND window = CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                  cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    bool attached = t_creating != this;
    t_creating = outer;
    if (!window)
        return FALSE; // a refused WM_CREATE has detached the object already
    // A class of another procedure never called ours: subclass it now.
    if (!attached && !SubclassWindow(window)) {
        ::DestroyWindow(window);
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::SubclassWindow(HWND window)
{
    if (!::IsWindow(window) || !Attach(window))
        return FALSE;
    PreSubclassWindow();
    auto previous
        = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (!previous) {
        Detach();
        return FALSE;
    }
    if (previous != &AfxWndProc)
        m_pfnSuper = previous;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (!parent)
        return FALSE;
    HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return control && SubclassWindow(control);
}

HWND CWnd::UnsubclassWindow()
{
    if (!m_hWnd)
        return nullptr;
    if (m_pfnSuper)
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

void CWnd::OnNcDestroy()
{
    Default();
    // The window is gone: put its own procedure back for the last messages
    // and let go of it before the object may delete itself.
    if (m_pfnSuper && ::IsWindow(m_hWnd)
        && reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) == &AfxWndProc)
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    // The end of the thread's main window is the end of its message loop.
    CWinThread* thread = AfxGetThread();
    if (!thread)
        thread = AfxGetApp();
    if (thread && thread->m_pMainWnd == this) {
        thread->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    Detach();
    PostNcDestroy();
}

namespace {
// The pop-up of the last WM_INITMENUPOPUP a window of this thread had.
thread_local HMENU t_last_popup = nullptr;
} // namespace

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (OnWndMsg(message, wParam, lParam, &result))
        return result;
    // Help asked of a top-level window, with no Shift, Ctrl or Alt held,
    // becomes the main window's ID_HELP command, which the application
    // routes to its help.
    if (message == WM_HELP && !(::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & WS_CHILD) && ::GetKeyState(VK_SHIFT) >= 0
        && ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_MENU) >= 0) {
        CWnd* main = AfxGetMainWnd();
        if (!main || !main->m_hWnd)
            main = this;
        main->SendMessage(WM_COMMAND, ID_HELP);
        return TRUE;
    }
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    const MSG& current = t_threadState.m_lastSentMsg;
    return DefWindowProc(current.message, current.wParam, current.lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    LRESULT answer = 0;
    // Owner-drawn items measured from now on are most likely this pop-up's.
    if (message == WM_INITMENUPOPUP)
        t_last_popup = reinterpret_cast<HMENU>(wParam);
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        answer = 1;
    } else if (message == WM_NOTIFY) {
        if (!lParam || !OnNotify(wParam, lParam, &answer))
            return FALSE;
    } else {
        // Every WM_CTLCOLOR* is filed under WM_CTLCOLOR, reflected or not.
        UINT lookup = message;
        UINT colorType = 0;
        UINT reflected = message >= WM_REFLECT_BASE ? WM_REFLECT_BASE : 0;
        if (message - reflected >= WM_CTLCOLORMSGBOX && message - reflected <= WM_CTLCOLORSTATIC) {
            colorType = message - reflected - WM_CTLCOLORMSGBOX;
            lookup = reflected + WM_CTLCOLOR;
        }
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(lookup);
        if (!entry && (message == WM_DELETEITEM || message == WM_COMPAREITEM) && lParam) {
            // Without a handler of the window's own, an owner-drawn list's
            // deletions and comparisons go to the list's object, as its
            // drawing and measuring do.
            HWND item = message == WM_DELETEITEM ? reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)->hwndItem
                                                 : reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)->hwndItem;
            if (item && ReflectLastMsg(item, &answer)) {
                if (result)
                    *result = answer;
                return TRUE;
            }
        }
        if (!entry)
            return FALSE;
        // The handler may end the object's life (WM_NCDESTROY): nothing of
        // it is touched after the call.
        AFX_PMSG pfn = entry->pfn;
        auto x = static_cast<int>(static_cast<short>(LOWORD(lParam)));
        auto y = static_cast<int>(static_cast<short>(HIWORD(lParam)));
        switch (entry->nSig) {
        case AfxSig_lwl:
            answer = (this->*AfxHandlerAs<AFX_PMSG_LWL>(pfn))(wParam, lParam);
            break;
        case AfxSig_is:
            answer = (this->*AfxHandlerAs<AFX_PMSG_IS>(pfn))(reinterpret_cast<LPCREATESTRUCT>(lParam));
            break;
        case AfxSig_vv:
            (this->*pfn)();
            break;
        case AfxSig_bD:
            answer = (this->*AfxHandlerAs<AFX_PMSG_BD>(pfn))(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
            break;
        case AfxSig_vw:
            (this->*AfxHandlerAs<AFX_PMSG_VW>(pfn))(static_cast<UINT_PTR>(wParam));
            break;
        case AfxSig_vwii:
            (this->*AfxHandlerAs<AFX_PMSG_VWII>(pfn))(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        case AfxSig_vii:
            (this->*AfxHandlerAs<AFX_PMSG_VII>(pfn))(x, y);
            break;
        case AfxSig_vbw:
            (this->*AfxHandlerAs<AFX_PMSG_VBW>(pfn))(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
            break;
        case AfxSig_vW:
            (this->*AfxHandlerAs<AFX_PMSG_VWND>(pfn))(FromHandle(reinterpret_cast<HWND>(wParam)));
            break;
        case AfxSig_vb:
            (this->*AfxHandlerAs<AFX_PMSG_VB>(pfn))(static_cast<BOOL>(wParam));
            break;
        case AfxSig_vwww:
            (this->*AfxHandlerAs<AFX_PMSG_VWWW>(pfn))(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        case AfxSig_vwp:
            (this->*AfxHandlerAs<AFX_PMSG_VWP>(pfn))(static_cast<UINT>(wParam), CPoint(x, y));
            break;
        case AfxSig_vwl:
            (this->*AfxHandlerAs<AFX_PMSG_VWL>(pfn))(static_cast<UINT>(wParam), lParam);
            break;
        case AfxSig_vwWb:
            (this->*AfxHandlerAs<AFX_PMSG_VWWB>(pfn))(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)),
                                                      HIWORD(wParam));
            break;
        case AfxSig_vWp:
            (this->*AfxHandlerAs<AFX_PMSG_VWP_WND>(pfn))(FromHandle(reinterpret_cast<HWND>(wParam)), CPoint(x, y));
            break;
        case AfxSig_vHDROP:
            (this->*AfxHandlerAs<AFX_PMSG_VHDROP>(pfn))(reinterpret_cast<HDROP>(wParam));
            break;
        case AfxSig_vMINMAX:
            (this->*AfxHandlerAs<AFX_PMSG_VMINMAX>(pfn))(reinterpret_cast<MINMAXINFO*>(lParam));
            break;
        case AfxSig_vPOS:
            (this->*AfxHandlerAs<AFX_PMSG_VPOS>(pfn))(reinterpret_cast<WINDOWPOS*>(lParam));
            break;
        case AfxSig_vS:
            (this->*AfxHandlerAs<AFX_PMSG_VS>(pfn))(reinterpret_cast<LPCSTR>(lParam));
            break;
        case AfxSig_vDRAW:
            (this->*AfxHandlerAs<AFX_PMSG_VDRAW>(pfn))(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
            answer = TRUE;
            break;
        case AfxSig_vMEASURE:
            (this->*AfxHandlerAs<AFX_PMSG_VMEASURE>(pfn))(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
            answer = TRUE;
            break;
        case AfxSig_vwwH:
            (this->*AfxHandlerAs<AFX_PMSG_VWWMENU>(pfn))(LOWORD(wParam), HIWORD(wParam),
                                                         reinterpret_cast<HMENU>(lParam));
            break;
        case AfxSig_vM:
            (this->*AfxHandlerAs<AFX_PMSG_VMENU>(pfn))(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)));
            break;
        case AfxSig_vMwb:
            (this->*AfxHandlerAs<AFX_PMSG_VMENUWB>(pfn))(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)),
                                                         LOWORD(lParam), HIWORD(lParam));
            break;
        case AfxSig_lwwM:
            answer = (this->*AfxHandlerAs<AFX_PMSG_LWWMENU>(pfn))(LOWORD(wParam), HIWORD(wParam),
                                                                  CMenu::FromHandle(reinterpret_cast<HMENU>(lParam)));
            break;
        case AfxSig_vwwSB:
            (this->*AfxHandlerAs<AFX_PMSG_VWWSCROLL>(pfn))(
                LOWORD(wParam), HIWORD(wParam),
                reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
            break;
        case AfxSig_vwR:
            (this->*AfxHandlerAs<AFX_PMSG_VWRECT>(pfn))(static_cast<UINT>(wParam), reinterpret_cast<LPRECT>(lParam));
            answer = TRUE;
            break;
        case AfxSig_vwS:
            (this->*AfxHandlerAs<AFX_PMSG_VWS>(pfn))(static_cast<UINT>(wParam), reinterpret_cast<LPCSTR>(lParam));
            break;
        case AfxSig_bb:
            answer = (this->*AfxHandlerAs<AFX_PMSG_BB>(pfn))(static_cast<BOOL>(wParam));
            break;
        case AfxSig_lp:
            answer = (this->*AfxHandlerAs<AFX_PMSG_LP>(pfn))(CPoint(x, y));
            break;
        case AfxSig_hv:
            answer = reinterpret_cast<LRESULT>((this->*AfxHandlerAs<AFX_PMSG_HCURSOR>(pfn))());
            break;
        case AfxSig_bWww:
            answer = (this->*AfxHandlerAs<AFX_PMSG_BWWW>(pfn))(FromHandle(reinterpret_cast<HWND>(wParam)),
                                                               LOWORD(lParam), HIWORD(lParam));
            break;
        case AfxSig_vww:
            (this->*AfxHandlerAs<AFX_PMSG_VWW>(pfn))(LOWORD(wParam), HIWORD(wParam));
            break;
        case AfxSig_hDWw:
            answer = reinterpret_cast<LRESULT>((this->*AfxHandlerAs<AFX_PMSG_HDWW>(pfn))(
                CDC::FromHandle(reinterpret_cast<HDC>(wParam)), FromHandle(reinterpret_cast<HWND>(lParam)), colorType));
            break;
        case AfxSig_hDw: {
            HBRUSH brush
                = (this->*AfxHandlerAs<AFX_PMSG_HDW>(pfn))(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), colorType);
            // No brush of its own: the parent decides.
            if (!brush)
                return FALSE;
            answer = reinterpret_cast<LRESULT>(brush);
            break;
        }
        case AfxSig_viDRAW:
            (this->*AfxHandlerAs<AFX_PMSG_VIDRAW>(pfn))(static_cast<int>(wParam),
                                                        reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
            answer = TRUE;
            break;
        case AfxSig_viMEASURE:
            (this->*AfxHandlerAs<AFX_PMSG_VIMEASURE>(pfn))(static_cast<int>(wParam),
                                                           reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
            answer = TRUE;
            break;
        case AfxSig_vbNCCALC:
            // The answer (the valid-rectangle flags) is what Default gave.
            answer = 0;
            (this->*AfxHandlerAs<AFX_PMSG_VBNCCALC>(pfn))(static_cast<BOOL>(wParam),
                                                          reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
            break;
        default:
            return FALSE;
        }
    }
    if (result)
        *result = answer;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    int code = HIWORD(wParam);
    if (!control) {
        // A menu item or accelerator whose update handler disables it is
        // not carried out.
        CCmdUI state;
        state.m_nID = id;
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        code = CN_COMMAND;
    } else if (ReflectLastMsg(control)) {
        return TRUE; // the control handled its own notification
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->hwndFrom && ReflectLastMsg(header->hwndFrom, result))
        return TRUE;
    AFX_NOTIFY notify { result, header };
    // The map finds a notification by the id of the window that sent it,
    // which is idFrom for a control; a tooltip names its tool in idFrom
    // (a window handle for a window tool) while its own id is 0.
    UINT id = static_cast<UINT>(header->idFrom);
    if (header->hwndFrom && ::IsWindow(header->hwndFrom))
        id = static_cast<UINT>(::GetDlgCtrlID(header->hwndFrom));
    return OnCmdMsg(id, MAKELONG(header->code, WM_NOTIFY), &notify, nullptr);
}

BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result)
{
    CWnd* wnd = FromHandlePermanent(child);
    if (!wnd)
        return FALSE;
    MSG current = t_threadState.m_lastSentMsg;
    return wnd->OnChildNotify(current.message, current.wParam, current.lParam, result);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_COMMAND: {
        int code = HIWORD(wParam);
        if (!OnCmdMsg(0, MAKELONG(code, WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr))
            return FALSE;
        if (result)
            *result = 1;
        return TRUE;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (!header)
            return FALSE;
        LRESULT ignored = 0;
        AFX_NOTIFY notify { result ? result : &ignored, header };
        return OnCmdMsg(0, MAKELONG(header->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, nullptr);
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, result);
    default:
        return FALSE;
    }
}

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg)
{
    for (HWND window = msg->hwnd; window; window = ::GetParent(window)) {
        CWnd* wnd = FromHandlePermanent(window);
        if (wnd && wnd->PreTranslateMessage(msg))
            return TRUE;
        if (window == stop)
            break;
    }
    return FALSE;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep, BOOL permanentOnly)
{
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!permanentOnly) {
            ::SendMessageA(child, message, wParam, lParam);
        } else if (CWnd* wnd = FromHandlePermanent(child)) {
            AfxCallWndProc(wnd, child, message, wParam, lParam);
        }
        if (deep && ::GetWindow(child, GW_CHILD)) {
            CWnd* wnd = FromHandle(child);
            wnd->SendMessageToDescendants(message, wParam, lParam, deep, permanentOnly);
        }
    }
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

CWnd* CWnd::GetDlgItem(int id) const
{
    return FromHandle(::GetDlgItem(m_hWnd, id));
}

void CWnd::GetWindowText(CString& text) const
{
    int length = ::GetWindowTextLengthA(m_hWnd);
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    int got = ::GetWindowTextA(m_hWnd, buffer.data(), length + 1);
    text = CString(buffer.data(), got > 0 ? got : 0);
}

int CWnd::GetDlgItemText(int id, CString& text) const
{
    HWND control = ::GetDlgItem(m_hWnd, id);
    if (!control) {
        text.Empty();
        return 0;
    }
    FromHandle(control)->GetWindowText(text);
    return text.GetLength();
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint)
{
    ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int width, int height, UINT flags)
{
    return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, width, height, flags);
}

namespace {

BOOL ModifyLong(HWND window, int index, DWORD remove, DWORD add, UINT flags)
{
    auto style = static_cast<DWORD>(::GetWindowLongA(window, index));
    DWORD changed = (style & ~remove) | add;
    if (changed == style)
        return FALSE;
    ::SetWindowLongA(window, index, static_cast<LONG>(changed));
    if (flags)
        ::SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

} // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    return ModifyLong(m_hWnd, GWL_STYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags)
{
    return ModifyLong(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type)
{
    return ::MessageBoxA(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}

void CWnd::CenterWindow(CWnd* alternate)
{
    bool child = (GetStyle() & WS_CHILD) != 0;
    HWND over = alternate ? alternate->m_hWnd : child ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    RECT area {};
    if (child) {
        // A child centres in its parent's client area, in the parent's
        // coordinates.
        ::GetClientRect(::GetParent(m_hWnd), &area);
        if (over && over != ::GetParent(m_hWnd)) {
            ::GetWindowRect(over, &area);
            ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&area), 2);
        }
    } else {
        ::GetWindowRect(over ? over : ::GetDesktopWindow(), &area);
    }
    RECT own {};
    ::GetWindowRect(m_hWnd, &own);
    int width = own.right - own.left;
    int height = own.bottom - own.top;
    int x = area.left + (area.right - area.left - width) / 2;
    int y = area.top + (area.bottom - area.top - height) / 2;
    if (!child) {
        // Kept on the screen.
        RECT screen {};
        ::GetWindowRect(::GetDesktopWindow(), &screen);
        x = std::max<int>(screen.left, std::min<int>(x, screen.right - width));
        y = std::max<int>(screen.top, std::min<int>(y, screen.bottom - height));
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// The state of a dialog control, applied to the control itself.
class ControlCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override
    {
        CCmdUI::Enable(on);
        HWND control = m_pOther->m_hWnd;
        // A control that loses its use while it has the focus hands the
        // focus on to the next tab stop, so the keyboard keeps working.
        HWND next = nullptr;
        if (!on && ::GetFocus() == control)
            next = ::NextDlgTabItem(::GetParent(control), control, FALSE);
        ::EnableWindow(control, on);
        if (next && next != control)
            ::SetFocus(next);
    }
    void SetCheck(int check) override
    {
        CCmdUI::SetCheck(check);
        ::SendMessageA(m_pOther->m_hWnd, BM_SETCHECK, static_cast<WPARAM>(check), 0);
    }
    void SetRadio(BOOL on) override { SetCheck(on ? 1 : 0); }
    void SetText(LPCSTR text) override
    {
        CCmdUI::SetText(text);
        ::SetWindowTextA(m_pOther->m_hWnd, text);
    }
};

} // namespace

void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler)
{
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        auto id = static_cast<UINT>(::GetDlgCtrlID(child));
        // Labels carry the "no id" id; they are never updated.
        if (id == 0 || id == 0xFFFF || id == static_cast<UINT>(-1))
            continue;
        ControlCmdUI state;
        state.m_nID = id;
        state.m_pOther = FromHandle(child);
        // A control's own object may answer for itself.
        if (CWnd* own = FromHandlePermanent(child); own && own->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr))
            continue;
        state.DoUpdate(target, disableIfNoHandler);
    }
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar* bar)
{
    if (!bar || !ReflectLastMsg(reinterpret_cast<HWND>(t_threadState.m_lastSentMsg.lParam)))
        Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* bar)
{
    if (!bar || !ReflectLastMsg(reinterpret_cast<HWND>(t_threadState.m_lastSentMsg.lParam)))
        Default();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* wnd, UINT)
{
    LRESULT brush = 0;
    if (wnd && wnd->m_hWnd != m_hWnd && ReflectLastMsg(wnd->m_hWnd, &brush))
        return reinterpret_cast<HBRUSH>(brush);
    return reinterpret_cast<HBRUSH>(Default());
}

namespace {

// The permanent CMenu holding an owner-drawn item of this id: in the pop-up
// last opened for the window, or anywhere in its bar.
CMenu* MenuHoldingItem(HMENU menu, UINT id, int depth = 0)
{
    if (!menu || depth > 32)
        return nullptr;
    int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i))
            if (CMenu* found = MenuHoldingItem(sub, id, depth + 1))
                return found;
        MENUITEMINFOA info { sizeof info, MIIM_ID };
        if (::GetMenuItemInfoA(menu, UINT(i), TRUE, &info) && info.wID == id)
            if (CMenu* wrapper = CMenu::FromHandlePermanent(menu))
                return wrapper;
    }
    return nullptr;
}

} // namespace

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT item)
{
    if (item && item->CtlType == ODT_MENU) {
        // A menu's item: its CMenu draws it.
        if (CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(item->hwndItem))) {
            menu->DrawItem(item);
            return;
        }
    } else if (item && ReflectLastMsg(item->hwndItem)) {
        return;
    }
    Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT item)
{
    if (item && item->CtlType == ODT_MENU) {
        CMenu* menu = MenuHoldingItem(t_last_popup, item->itemID);
        if (!menu)
            menu = MenuHoldingItem(::GetMenu(m_hWnd), item->itemID);
        if (menu) {
            menu->MeasureItem(item);
            return;
        }
    }
    if (item && item->CtlType != ODT_MENU) {
        HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(item->CtlID));
        if (control && ReflectLastMsg(control))
            return;
    }
    Default();
}

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned)
{
    CString text;
    if (isSigned)
        text.Format("%d", static_cast<int>(value));
    else
        text.Format("%u", value);
    ::SetWindowTextA(::GetDlgItem(m_hWnd, id), text);
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const
{
    CString text;
    GetDlgItemText(id, text);
    long long value = 0;
    bool ok = lintavo::mfc::ReadInteger(text, value)
        && (isSigned ? value >= INT32_MIN && value <= INT32_MAX
                     : value >= 0 && value <= UINT32_MAX && lintavo::mfc::TrimmedBlanks(text)[0] != '-');
    if (translated)
        *translated = ok;
    return ok ? static_cast<UINT>(value) : 0;
}

void CWnd::CheckDlgButton(int id, UINT check)
{
    ::SendMessageA(::GetDlgItem(m_hWnd, id), BM_SETCHECK, check, 0);
}

UINT CWnd::IsDlgButtonChecked(int id) const
{
    return static_cast<UINT>(::SendMessageA(::GetDlgItem(m_hWnd, id), BM_GETCHECK, 0, 0));
}
