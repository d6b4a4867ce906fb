// CSubclassWnd: an object that is not a window intercepting the messages of
// a window that already exists. Several such hooks may hook one window: the
// newest sees each message first and passes on what it does not keep to the
// one hooked before it, the last to the window's own procedure.
//
// While a window has at least one hook its procedure is the library's one
// shared hook procedure; the window's own procedure is put back when its
// last hook leaves. Before the window's WM_NCDESTROY reaches its own
// procedure every hook is taken off, and no hook sees that message.
//
// Internal to the library: the caption painter and the menu manager derive
// from it. Window thread only.
#pragma once

#include <afxwin.h>

class CSubclassWnd : public CObject {
    DECLARE_DYNAMIC(CSubclassWnd)
public:
    CSubclassWnd() = default;
    // A hook still hooked is taken off its window first, so that no window
    // is left calling an object that is gone.
    ~CSubclassWnd() override;

    // With a window: puts this hook at the front of the window's chain
    // (after taking it off any window it hooked). With NULL: takes it off
    // its chain. TRUE.
    BOOL HookWindow(CWnd* pWnd);
    BOOL IsHooked() const { return m_pHookedWnd != nullptr; }

    // Passes the message on: to the next hook of the chain, else to the
    // window's own procedure. Derived hooks handle what they want and call
    // this for the rest.
    virtual LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp);
    // The same for the message being handled now (the thread's current
    // message, which the hook procedure keeps over nested sends).
    LRESULT Default();

    CWnd* m_pHookedWnd = nullptr;
    WNDPROC m_pfnSavedProc = nullptr;
    CSubclassWnd* m_pNextHook = nullptr;
};
