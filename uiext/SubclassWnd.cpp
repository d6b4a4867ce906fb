#include "uiext/SubclassWnd.h"

IMPLEMENT_DYNAMIC(CSubclassWnd, CObject)

namespace {

LRESULT CALLBACK HookWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// The first hook of each hooked window's chain, one map per module. Every
// hook of a chain keeps the same saved procedure; the window's procedure is
// HookWndProc exactly while the map holds the window.
class CSubclassWndMap : public CMapPtrToPtr {
public:
    CSubclassWndMap()
        : CMapPtrToPtr(10)
    {
    }

    static CSubclassWndMap& Get()
    {
        static CSubclassWndMap map;
        return map;
    }

    CSubclassWnd* Lookup(HWND hwnd) const
    {
        void* hook = nullptr;
        return CMapPtrToPtr::Lookup(hwnd, hook) ? static_cast<CSubclassWnd*>(hook) : nullptr;
    }

    void Add(HWND hwnd, CSubclassWnd* hook)
    {
        CSubclassWnd* first = Lookup(hwnd);
        hook->m_pNextHook = first;
        SetAt(hwnd, hook);
        if (first) {
            hook->m_pfnSavedProc = first->m_pfnSavedProc;
        } else {
            // The pointer-sized form: the 32-bit one would cut both
            // procedure addresses in half.
            hook->m_pfnSavedProc = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookWndProc)));
        }
    }

    void Remove(CSubclassWnd* hook)
    {
        HWND hwnd = hook->m_pHookedWnd ? hook->m_pHookedWnd->m_hWnd : nullptr;
        CSubclassWnd* first = Lookup(hwnd);
        if (!first)
            return;
        if (first == hook) {
            if (hook->m_pNextHook) {
                SetAt(hwnd, hook->m_pNextHook);
            } else {
                RemoveKey(hwnd);
                ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook->m_pfnSavedProc));
            }
        } else {
            CSubclassWnd* before = first;
            while (before && before->m_pNextHook != hook)
                before = before->m_pNextHook;
            if (!before)
                return; // not in this chain
            before->m_pNextHook = hook->m_pNextHook;
        }
        hook->m_pNextHook = nullptr;
    }

    void RemoveAll(HWND hwnd)
    {
        while (CSubclassWnd* hook = Lookup(hwnd))
            hook->HookWindow(nullptr);
    }
};

// The procedure of every hooked window. The message becomes the thread's
// current one for the call (Default reads it there), and the one before is
// current again afterwards, so a message sent while another is handled
// leaves the outer one intact.
LRESULT CALLBACK HookWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    MSG& current = AfxGetThreadState()->m_lastSentMsg;
    const MSG saved = current;
    current.hwnd = hwnd;
    current.message = msg;
    current.wParam = wp;
    current.lParam = lp;

    CSubclassWndMap& map = CSubclassWndMap::Get();
    CSubclassWnd* hook = map.Lookup(hwnd);
    LRESULT result = 0;
    if (msg == WM_NCDESTROY) {
        WNDPROC own = hook ? hook->m_pfnSavedProc : nullptr;
        map.RemoveAll(hwnd);
        result = own ? ::CallWindowProcA(own, hwnd, msg, wp, lp) : ::DefWindowProcA(hwnd, msg, wp, lp);
    } else if (hook) {
        result = hook->WindowProc(msg, wp, lp);
    } else {
        result = ::DefWindowProcA(hwnd, msg, wp, lp);
    }
    current = saved;
    return result;
}

} // namespace

CSubclassWnd::~CSubclassWnd()
{
    if (m_pHookedWnd)
        HookWindow(nullptr);
}

BOOL CSubclassWnd::HookWindow(CWnd* pWnd)
{
    CSubclassWndMap& map = CSubclassWndMap::Get();
    if (m_pHookedWnd) {
        // A hook is in one chain at a time.
        map.Remove(this);
        m_pHookedWnd = nullptr;
        m_pfnSavedProc = nullptr;
    }
    if (pWnd && pWnd->m_hWnd) {
        map.Add(pWnd->m_hWnd, this);
        m_pHookedWnd = pWnd;
    }
    return TRUE;
}

LRESULT CSubclassWnd::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    if (m_pNextHook)
        return m_pNextHook->WindowProc(msg, wp, lp);
    if (m_pfnSavedProc)
        return ::CallWindowProcA(m_pfnSavedProc, m_pHookedWnd->m_hWnd, msg, wp, lp);
    return 0;
}

LRESULT CSubclassWnd::Default()
{
    const MSG& current = AfxGetThreadState()->m_lastSentMsg;
    return CSubclassWnd::WindowProc(current.message, current.wParam, current.lParam);
}
