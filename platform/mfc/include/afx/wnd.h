// CWnd, the framework object of a window, and the window-message entries of
// message maps.
//
// A CWnd is attached to its window (m_hWnd) in the permanent handle map, and
// the window's procedure is AfxWndProc: a window made by CreateEx of one of
// the framework's classes is attached at its first message, so that
// WM_NCCREATE and WM_CREATE reach the object; a window of another class, and
// an existing window or dialog control (SubclassWindow, SubclassDlgItem), get
// AfxWndProc in place of their procedure, which is kept as m_pfnSuper and
// called by DefWindowProc. A window of another class that CreateEx makes is
// subclassed as soon as it exists, after its WM_CREATE.
//
// AfxWndProc hands each message to WindowProc, which asks OnWndMsg for a
// handler (commands through OnCommand, notifications through OnNotify, the
// rest through the message map) and calls DefWindowProc otherwise. While a
// message is handled it is the thread's current message; Default() passes it
// on to DefWindowProc, and a message sent in the meantime (a nested send)
// puts it back when it returns.
//
// A parent that receives a command or notification from a child with a CWnd
// of its own first reflects it to that child (OnChildNotify), whose reflect
// entries may handle it for good. WM_NCDESTROY detaches the object and then
// calls PostNcDestroy, which a self-deleting window overrides.
#pragma once

#include <afx/cmdtarget.h>
#include <afx/dc.h>
#include <atltypes.h>
#include <user/controls.h>
#include <user/winuser.h>

// The command-update pass sent to every descendant of a visible window.
#define WM_IDLEUPDATECMDUI 0x0363

// The message number the framework files all WM_CTLCOLOR* messages under;
// the handler gets which one as CTLCOLOR_*.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif
#ifndef CTLCOLOR_MSGBOX
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6
#endif

class CScrollBar;

class CDataExchange;

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd() = default;
    // Destroys a window still attached (its PostNcDestroy is then skipped).
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The permanent object of the window, else a temporary one of this
    // thread (deleted when the thread's temporary maps are unlocked).
    static CWnd* FromHandle(HWND window);
    static CWnd* FromHandlePermanent(HWND window);
    static void DeleteTempMap();
    BOOL Attach(HWND window);
    HWND Detach();

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                          int height, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, LPVOID param = nullptr);
    virtual BOOL DestroyWindow();

    BOOL SubclassWindow(HWND window);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    // Puts the previous procedure back and detaches; answers the window.
    HWND UnsubclassWindow();
    virtual void PreSubclassWindow() { }

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The thread's current message, passed on to DefWindowProc.
    LRESULT Default();
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Reflects the thread's current message to the child's object, if it
    // has a permanent one.
    static BOOL ReflectLastMsg(HWND child, LRESULT* result = nullptr);

    // Moves values between the controls and the object's members (save:
    // from the controls); FALSE when a value was refused.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX) { }

    virtual BOOL PreTranslateMessage(MSG* msg) { return FALSE; }
    // Offers msg to the objects of its window and that window's parents, up
    // to stop; TRUE when one took it.
    static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);
    virtual void PostNcDestroy() { }
    enum AdjustType { adjustBorder = 0, adjustOutside = 1 };
    // Grows a client rectangle to the window rectangle around it (the
    // frame, caption and menu bar of the window's styles).
    virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = adjustBorder);

    // Sends to every child (and with deep their children); permanentOnly
    // sends through the objects of windows that have one.
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE,
                                  BOOL permanentOnly = FALSE);
    // The command-update pass over this window's controls: each control's
    // id is asked of target (a control's own object first), and the answer
    // enables, checks (BM_SETCHECK) or names the control. With
    // disableIfNoHandler a control with no handler at all is disabled.
    void UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler);

    // Wrappers of the window functions.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    void SetWindowText(LPCSTR text) { ::SetWindowTextA(m_hWnd, text); }
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
    void SetDlgItemText(int id, LPCSTR text) { ::SetWindowTextA(::GetDlgItem(m_hWnd, id), text); }
    int GetDlgItemText(int id, CString& text) const;
    void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
    void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
    void ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
    void ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC callback = nullptr)
    {
        return ::SetTimer(m_hWnd, id, elapse, callback);
    }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE)
    {
        ::MoveWindow(m_hWnd, x, y, width, height, repaint);
    }
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* after, int x, int y, int width, int height, UINT flags);
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }
    // Removes, then adds style bits; with flags, SetWindowPos applies the
    // frame change. FALSE when nothing changed.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    CWnd* GetWindow(UINT relation) const { return FromHandle(::GetWindow(m_hWnd, relation)); }
    CWnd* GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
    CWnd* GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
    CWnd* SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, parent ? parent->m_hWnd : nullptr)); }
    BOOL IsChild(const CWnd* wnd) const { return wnd && ::IsChild(m_hWnd, wnd->m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    void MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const
    {
        ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, points, count);
    }
    void MapWindowPoints(CWnd* to, LPRECT rect) const { MapWindowPoints(to, reinterpret_cast<LPPOINT>(rect), 2); }
    void ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
    BOOL GetUpdateRect(LPRECT rect, BOOL erase = FALSE) { return ::GetUpdateRect(m_hWnd, rect, erase); }
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;
    // A control's number as text; GetDlgItemInt sets *translated to FALSE
    // (and answers 0) when the text is not a number of that kind.
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = 0);
    // The caption's icon (big: the one of the task switcher); each answers
    // the icon before.
    HICON SetIcon(HICON icon, BOOL big)
    {
        return reinterpret_cast<HICON>(
            ::SendMessageA(m_hWnd, WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
    }
    HICON GetIcon(BOOL big) const
    {
        return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0));
    }
    // Centres over alternate, else the parent or owner, else the screen.
    void CenterWindow(CWnd* alternate = nullptr);

    WNDPROC m_pfnSuper = nullptr;

    // Handlers of the window messages; each passes its message on.
    afx_msg int OnCreate(LPCREATESTRUCT cs) { return static_cast<int>(Default()); }
    afx_msg void OnDestroy() { Default(); }
    afx_msg void OnNcDestroy();
    afx_msg void OnClose() { Default(); }
    afx_msg void OnPaint() { Default(); }
    afx_msg BOOL OnEraseBkgnd(CDC* dc) { return static_cast<BOOL>(Default()); }
    afx_msg void OnTimer(UINT_PTR id) { Default(); }
    afx_msg void OnSize(UINT type, int cx, int cy) { Default(); }
    afx_msg void OnMove(int x, int y) { Default(); }
    afx_msg void OnShowWindow(BOOL show, UINT status) { Default(); }
    afx_msg void OnSetFocus(CWnd* old) { Default(); }
    afx_msg void OnKillFocus(CWnd* next) { Default(); }
    afx_msg void OnEnable(BOOL enable) { Default(); }
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags) { Default(); }
    afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags) { Default(); }
    afx_msg void OnChar(UINT key, UINT repeat, UINT flags) { Default(); }
    afx_msg void OnMouseMove(UINT flags, CPoint point) { Default(); }
    afx_msg void OnLButtonDown(UINT flags, CPoint point) { Default(); }
    afx_msg void OnLButtonUp(UINT flags, CPoint point) { Default(); }
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point) { Default(); }
    afx_msg void OnRButtonDown(UINT flags, CPoint point) { Default(); }
    afx_msg void OnRButtonUp(UINT flags, CPoint point) { Default(); }
    afx_msg void OnRButtonDblClk(UINT flags, CPoint point) { Default(); }
    afx_msg void OnMButtonUp(UINT flags, CPoint point) { Default(); }
    afx_msg void OnMButtonDblClk(UINT flags, CPoint point) { Default(); }
    afx_msg void OnSysCommand(UINT id, LPARAM lParam) { Default(); }
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized) { Default(); }
    afx_msg void OnContextMenu(CWnd* wnd, CPoint point) { Default(); }
    afx_msg void OnDropFiles(HDROP drop) { Default(); }
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info) { Default(); }
    afx_msg void OnHotKey(UINT id, UINT modifiers, UINT key) { Default(); }
    afx_msg void OnMenuSelect(UINT item, UINT flags, HMENU menu) { Default(); }
    afx_msg void OnInitMenu(CMenu* menu) { Default(); }
    afx_msg void OnInitMenuPopup(CMenu* popup, UINT index, BOOL system) { Default(); }
    afx_msg LRESULT OnMenuChar(UINT character, UINT flags, CMenu* menu) { return Default(); }
    afx_msg void OnMouseLeave() { Default(); }
    afx_msg void OnNcMouseLeave() { Default(); }
    afx_msg void OnMoving(UINT side, LPRECT rect) { Default(); }
    afx_msg BOOL OnNcActivate(BOOL active) { return static_cast<BOOL>(Default()); }
    afx_msg LRESULT OnNcHitTest(CPoint point) { return Default(); }
    afx_msg void OnNcLButtonDown(UINT hit, CPoint point) { Default(); }
    afx_msg void OnNcLButtonUp(UINT hit, CPoint point) { Default(); }
    afx_msg void OnNcLButtonDblClk(UINT hit, CPoint point) { Default(); }
    afx_msg void OnNcMouseMove(UINT hit, CPoint point) { Default(); }
    afx_msg void OnNcPaint() { Default(); }
    afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) { Default(); }
    afx_msg HCURSOR OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message) { return static_cast<BOOL>(Default()); }
    afx_msg void OnSettingChange(UINT flags, LPCSTR section) { Default(); }
    afx_msg void OnWinIniChange(LPCSTR section) { Default(); }
    afx_msg void OnWindowPosChanging(WINDOWPOS* position) { Default(); }
    afx_msg void OnWindowPosChanged(WINDOWPOS* position) { Default(); }
    afx_msg void OnUpdateUIState(UINT action, UINT element) { Default(); }
    // These first offer the message to the control it is about (reflection).
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT type);
    afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item);
    afx_msg void OnCancelMode() { Default(); }
    afx_msg void OnSysColorChange() { Default(); }

    DECLARE_MESSAGE_MAP()
};

// The signatures of window-message handlers, cracked by OnWndMsg.
enum AfxWindowSig : UINT {
    AfxSig_is = AfxSig_window_messages, // int (LPCREATESTRUCT)
    AfxSig_vv,                          // void ()
    AfxSig_bD,                          // BOOL (CDC*)
    AfxSig_vw,                          // void (UINT_PTR)    the wParam
    AfxSig_vwii,                        // void (UINT, int, int)   wParam, LOWORD, HIWORD of lParam
    AfxSig_vii,                         // void (int, int)    signed LOWORD, HIWORD of lParam
    AfxSig_vbw,                         // void (BOOL, UINT)
    AfxSig_vW,                          // void (CWnd*)       the wParam's window
    AfxSig_vb,                          // void (BOOL)
    AfxSig_vwww,                        // void (UINT, UINT, UINT)  wParam, LOWORD, HIWORD of lParam
    AfxSig_vwp,                         // void (UINT, CPoint)
    AfxSig_vwl,                         // void (UINT, LPARAM)
    AfxSig_vwWb,                        // void (UINT, CWnd*, BOOL)     WM_ACTIVATE
    AfxSig_vWp,                         // void (CWnd*, CPoint)
    AfxSig_vHDROP,                      // void (HDROP)                 the wParam
    AfxSig_vMINMAX,                     // void (MINMAXINFO*)
    AfxSig_vPOS,                        // void (WINDOWPOS*)
    AfxSig_vS,                          // void (LPCSTR)
    AfxSig_vDRAW,                       // void (LPDRAWITEMSTRUCT)      reflected
    AfxSig_vMEASURE,                    // void (LPMEASUREITEMSTRUCT)   reflected
    AfxSig_vwwH,                        // void (UINT, UINT, HMENU)     LOWORD, HIWORD of wParam
    AfxSig_vwwSB,                       // void (UINT, UINT, CScrollBar*)
    AfxSig_vwR,                         // void (UINT, LPRECT)
    AfxSig_vwS,                         // void (UINT, LPCSTR)
    AfxSig_bb,                          // BOOL (BOOL)
    AfxSig_lp,                          // LRESULT (CPoint)
    AfxSig_hv,                          // HANDLE ()
    AfxSig_bWww,                        // BOOL (CWnd*, UINT, UINT)
    AfxSig_vww,                         // void (UINT, UINT)            LOWORD, HIWORD of wParam
    AfxSig_hDWw,                        // HBRUSH (CDC*, CWnd*, UINT)   WM_CTLCOLOR
    AfxSig_hDw,                         // HBRUSH (CDC*, UINT)          reflected WM_CTLCOLOR
    AfxSig_viDRAW,                      // void (int, LPDRAWITEMSTRUCT)
    AfxSig_viMEASURE,                   // void (int, LPMEASUREITEMSTRUCT)
    AfxSig_vbNCCALC,                    // void (BOOL, NCCALCSIZE_PARAMS*)
    AfxSig_vM,                          // void (CMenu*)                WM_INITMENU
    AfxSig_vMwb,                        // void (CMenu*, UINT, BOOL)    WM_INITMENUPOPUP
    AfxSig_lwwM,                        // LRESULT (UINT, UINT, CMenu*) WM_MENUCHAR
};

typedef int (CCmdTarget::*AFX_PMSG_IS)(LPCREATESTRUCT);
typedef BOOL (CCmdTarget::*AFX_PMSG_BD)(CDC*);
typedef void (CCmdTarget::*AFX_PMSG_VW)(UINT_PTR);
typedef void (CCmdTarget::*AFX_PMSG_VWII)(UINT, int, int);
typedef void (CCmdTarget::*AFX_PMSG_VII)(int, int);
typedef void (CCmdTarget::*AFX_PMSG_VBW)(BOOL, UINT);
typedef void (CCmdTarget::*AFX_PMSG_VWND)(CWnd*);
typedef void (CCmdTarget::*AFX_PMSG_VB)(BOOL);
typedef void (CCmdTarget::*AFX_PMSG_VWWW)(UINT, UINT, UINT);
typedef void (CCmdTarget::*AFX_PMSG_VWP)(UINT, CPoint);
typedef void (CCmdTarget::*AFX_PMSG_VWL)(UINT, LPARAM);
typedef void (CCmdTarget::*AFX_PMSG_VWWB)(UINT, CWnd*, BOOL);
typedef void (CCmdTarget::*AFX_PMSG_VWP_WND)(CWnd*, CPoint);
typedef void (CCmdTarget::*AFX_PMSG_VHDROP)(HDROP);
typedef void (CCmdTarget::*AFX_PMSG_VMINMAX)(MINMAXINFO*);
typedef void (CCmdTarget::*AFX_PMSG_VPOS)(WINDOWPOS*);
typedef void (CCmdTarget::*AFX_PMSG_VS)(LPCSTR);
typedef void (CCmdTarget::*AFX_PMSG_VDRAW)(LPDRAWITEMSTRUCT);
typedef void (CCmdTarget::*AFX_PMSG_VMEASURE)(LPMEASUREITEMSTRUCT);
typedef void (CCmdTarget::*AFX_PMSG_VWWMENU)(UINT, UINT, HMENU);
typedef void (CCmdTarget::*AFX_PMSG_VMENU)(CMenu*);
typedef void (CCmdTarget::*AFX_PMSG_VMENUWB)(CMenu*, UINT, BOOL);
typedef LRESULT (CCmdTarget::*AFX_PMSG_LWWMENU)(UINT, UINT, CMenu*);
typedef void (CCmdTarget::*AFX_PMSG_VWWSCROLL)(UINT, UINT, CScrollBar*);
typedef void (CCmdTarget::*AFX_PMSG_VWRECT)(UINT, LPRECT);
typedef void (CCmdTarget::*AFX_PMSG_VWS)(UINT, LPCSTR);
typedef BOOL (CCmdTarget::*AFX_PMSG_BB)(BOOL);
typedef LRESULT (CCmdTarget::*AFX_PMSG_LP)(CPoint);
typedef HCURSOR (CCmdTarget::*AFX_PMSG_HCURSOR)();
typedef BOOL (CCmdTarget::*AFX_PMSG_BWWW)(CWnd*, UINT, UINT);
typedef void (CCmdTarget::*AFX_PMSG_VWW)(UINT, UINT);
typedef HBRUSH (CCmdTarget::*AFX_PMSG_HDWW)(CDC*, CWnd*, UINT);
typedef HBRUSH (CCmdTarget::*AFX_PMSG_HDW)(CDC*, UINT);
typedef void (CCmdTarget::*AFX_PMSG_VIDRAW)(int, LPDRAWITEMSTRUCT);
typedef void (CCmdTarget::*AFX_PMSG_VIMEASURE)(int, LPMEASUREITEMSTRUCT);
typedef void (CCmdTarget::*AFX_PMSG_VBNCCALC)(BOOL, NCCALCSIZE_PARAMS*);

#define AFX_WM_ENTRY(message, sig, type, member) { message, 0, 0, 0, sig, AFX_MSG_HANDLER(type, member) },

#define ON_WM_CREATE() AFX_WM_ENTRY(WM_CREATE, AfxSig_is, AFX_PMSG_IS, OnCreate)
#define ON_WM_DESTROY() AFX_WM_ENTRY(WM_DESTROY, AfxSig_vv, AFX_PMSG, OnDestroy)
#define ON_WM_NCDESTROY() AFX_WM_ENTRY(WM_NCDESTROY, AfxSig_vv, AFX_PMSG, OnNcDestroy)
#define ON_WM_CLOSE() AFX_WM_ENTRY(WM_CLOSE, AfxSig_vv, AFX_PMSG, OnClose)
#define ON_WM_PAINT() AFX_WM_ENTRY(WM_PAINT, AfxSig_vv, AFX_PMSG, OnPaint)
#define ON_WM_ERASEBKGND() AFX_WM_ENTRY(WM_ERASEBKGND, AfxSig_bD, AFX_PMSG_BD, OnEraseBkgnd)
#define ON_WM_TIMER() AFX_WM_ENTRY(WM_TIMER, AfxSig_vw, AFX_PMSG_VW, OnTimer)
#define ON_WM_SIZE() AFX_WM_ENTRY(WM_SIZE, AfxSig_vwii, AFX_PMSG_VWII, OnSize)
#define ON_WM_MOVE() AFX_WM_ENTRY(WM_MOVE, AfxSig_vii, AFX_PMSG_VII, OnMove)
#define ON_WM_SHOWWINDOW() AFX_WM_ENTRY(WM_SHOWWINDOW, AfxSig_vbw, AFX_PMSG_VBW, OnShowWindow)
#define ON_WM_SETFOCUS() AFX_WM_ENTRY(WM_SETFOCUS, AfxSig_vW, AFX_PMSG_VWND, OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_WM_ENTRY(WM_KILLFOCUS, AfxSig_vW, AFX_PMSG_VWND, OnKillFocus)
#define ON_WM_ENABLE() AFX_WM_ENTRY(WM_ENABLE, AfxSig_vb, AFX_PMSG_VB, OnEnable)
#define ON_WM_KEYDOWN() AFX_WM_ENTRY(WM_KEYDOWN, AfxSig_vwww, AFX_PMSG_VWWW, OnKeyDown)
#define ON_WM_KEYUP() AFX_WM_ENTRY(WM_KEYUP, AfxSig_vwww, AFX_PMSG_VWWW, OnKeyUp)
#define ON_WM_CHAR() AFX_WM_ENTRY(WM_CHAR, AfxSig_vwww, AFX_PMSG_VWWW, OnChar)
#define ON_WM_MOUSEMOVE() AFX_WM_ENTRY(WM_MOUSEMOVE, AfxSig_vwp, AFX_PMSG_VWP, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_WM_ENTRY(WM_LBUTTONDOWN, AfxSig_vwp, AFX_PMSG_VWP, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_WM_ENTRY(WM_LBUTTONUP, AfxSig_vwp, AFX_PMSG_VWP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_WM_ENTRY(WM_LBUTTONDBLCLK, AfxSig_vwp, AFX_PMSG_VWP, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_WM_ENTRY(WM_RBUTTONDOWN, AfxSig_vwp, AFX_PMSG_VWP, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_WM_ENTRY(WM_RBUTTONUP, AfxSig_vwp, AFX_PMSG_VWP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_WM_ENTRY(WM_RBUTTONDBLCLK, AfxSig_vwp, AFX_PMSG_VWP, OnRButtonDblClk)
#define ON_WM_MBUTTONUP() AFX_WM_ENTRY(WM_MBUTTONUP, AfxSig_vwp, AFX_PMSG_VWP, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() AFX_WM_ENTRY(WM_MBUTTONDBLCLK, AfxSig_vwp, AFX_PMSG_VWP, OnMButtonDblClk)
#define ON_WM_SYSCOMMAND() AFX_WM_ENTRY(WM_SYSCOMMAND, AfxSig_vwl, AFX_PMSG_VWL, OnSysCommand)
#define ON_WM_CANCELMODE() AFX_WM_ENTRY(WM_CANCELMODE, AfxSig_vv, AFX_PMSG, OnCancelMode)
#define ON_WM_SYSCOLORCHANGE() AFX_WM_ENTRY(WM_SYSCOLORCHANGE, AfxSig_vv, AFX_PMSG, OnSysColorChange)
#define ON_WM_ACTIVATE() AFX_WM_ENTRY(WM_ACTIVATE, AfxSig_vwWb, AFX_PMSG_VWWB, OnActivate)
#define ON_WM_CONTEXTMENU() AFX_WM_ENTRY(WM_CONTEXTMENU, AfxSig_vWp, AFX_PMSG_VWP_WND, OnContextMenu)
#define ON_WM_DROPFILES() AFX_WM_ENTRY(WM_DROPFILES, AfxSig_vHDROP, AFX_PMSG_VHDROP, OnDropFiles)
#define ON_WM_GETMINMAXINFO() AFX_WM_ENTRY(WM_GETMINMAXINFO, AfxSig_vMINMAX, AFX_PMSG_VMINMAX, OnGetMinMaxInfo)
#define ON_WM_HOTKEY() AFX_WM_ENTRY(WM_HOTKEY, AfxSig_vwww, AFX_PMSG_VWWW, OnHotKey)
#define ON_WM_MENUSELECT() AFX_WM_ENTRY(WM_MENUSELECT, AfxSig_vwwH, AFX_PMSG_VWWMENU, OnMenuSelect)
#define ON_WM_INITMENU() AFX_WM_ENTRY(WM_INITMENU, AfxSig_vM, AFX_PMSG_VMENU, OnInitMenu)
#define ON_WM_INITMENUPOPUP() AFX_WM_ENTRY(WM_INITMENUPOPUP, AfxSig_vMwb, AFX_PMSG_VMENUWB, OnInitMenuPopup)
#define ON_WM_MENUCHAR() AFX_WM_ENTRY(WM_MENUCHAR, AfxSig_lwwM, AFX_PMSG_LWWMENU, OnMenuChar)
#define ON_WM_MOUSELEAVE() AFX_WM_ENTRY(WM_MOUSELEAVE, AfxSig_vv, AFX_PMSG, OnMouseLeave)
#define ON_WM_NCMOUSELEAVE() AFX_WM_ENTRY(WM_NCMOUSELEAVE, AfxSig_vv, AFX_PMSG, OnNcMouseLeave)
#define ON_WM_MOVING() AFX_WM_ENTRY(WM_MOVING, AfxSig_vwR, AFX_PMSG_VWRECT, OnMoving)
#define ON_WM_NCACTIVATE() AFX_WM_ENTRY(WM_NCACTIVATE, AfxSig_bb, AFX_PMSG_BB, OnNcActivate)
#define ON_WM_NCHITTEST() AFX_WM_ENTRY(WM_NCHITTEST, AfxSig_lp, AFX_PMSG_LP, OnNcHitTest)
#define ON_WM_NCLBUTTONDOWN() AFX_WM_ENTRY(WM_NCLBUTTONDOWN, AfxSig_vwp, AFX_PMSG_VWP, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() AFX_WM_ENTRY(WM_NCLBUTTONUP, AfxSig_vwp, AFX_PMSG_VWP, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() AFX_WM_ENTRY(WM_NCLBUTTONDBLCLK, AfxSig_vwp, AFX_PMSG_VWP, OnNcLButtonDblClk)
#define ON_WM_NCMOUSEMOVE() AFX_WM_ENTRY(WM_NCMOUSEMOVE, AfxSig_vwp, AFX_PMSG_VWP, OnNcMouseMove)
#define ON_WM_NCPAINT() AFX_WM_ENTRY(WM_NCPAINT, AfxSig_vv, AFX_PMSG, OnNcPaint)
#define ON_WM_NCCALCSIZE() AFX_WM_ENTRY(WM_NCCALCSIZE, AfxSig_vbNCCALC, AFX_PMSG_VBNCCALC, OnNcCalcSize)
#define ON_WM_QUERYDRAGICON() AFX_WM_ENTRY(WM_QUERYDRAGICON, AfxSig_hv, AFX_PMSG_HCURSOR, OnQueryDragIcon)
#define ON_WM_SETCURSOR() AFX_WM_ENTRY(WM_SETCURSOR, AfxSig_bWww, AFX_PMSG_BWWW, OnSetCursor)
#define ON_WM_SETTINGCHANGE() AFX_WM_ENTRY(WM_SETTINGCHANGE, AfxSig_vwS, AFX_PMSG_VWS, OnSettingChange)
#define ON_WM_WININICHANGE() AFX_WM_ENTRY(WM_WININICHANGE, AfxSig_vS, AFX_PMSG_VS, OnWinIniChange)
#define ON_WM_WINDOWPOSCHANGING() AFX_WM_ENTRY(WM_WINDOWPOSCHANGING, AfxSig_vPOS, AFX_PMSG_VPOS, OnWindowPosChanging)
#define ON_WM_WINDOWPOSCHANGED() AFX_WM_ENTRY(WM_WINDOWPOSCHANGED, AfxSig_vPOS, AFX_PMSG_VPOS, OnWindowPosChanged)
#define ON_WM_UPDATEUISTATE() AFX_WM_ENTRY(WM_UPDATEUISTATE, AfxSig_vww, AFX_PMSG_VWW, OnUpdateUIState)
#define ON_WM_HSCROLL() AFX_WM_ENTRY(WM_HSCROLL, AfxSig_vwwSB, AFX_PMSG_VWWSCROLL, OnHScroll)
#define ON_WM_VSCROLL() AFX_WM_ENTRY(WM_VSCROLL, AfxSig_vwwSB, AFX_PMSG_VWWSCROLL, OnVScroll)
#define ON_WM_CTLCOLOR() AFX_WM_ENTRY(WM_CTLCOLOR, AfxSig_hDWw, AFX_PMSG_HDWW, OnCtlColor)
#define ON_WM_DRAWITEM() AFX_WM_ENTRY(WM_DRAWITEM, AfxSig_viDRAW, AFX_PMSG_VIDRAW, OnDrawItem)
#define ON_WM_MEASUREITEM() AFX_WM_ENTRY(WM_MEASUREITEM, AfxSig_viMEASURE, AFX_PMSG_VIMEASURE, OnMeasureItem)

// A control's own handling of what its parent reflects: the colours
// (HBRUSH CtlColor(CDC*, UINT); NULL lets the parent decide), drawing and
// measuring of an owner-drawn control.
#define ON_WM_CTLCOLOR_REFLECT() AFX_WM_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, AfxSig_hDw, AFX_PMSG_HDW, CtlColor)
#define ON_WM_DRAWITEM_REFLECT() AFX_WM_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, AfxSig_vDRAW, AFX_PMSG_VDRAW, DrawItem)
#define ON_WM_MEASUREITEM_REFLECT()                                                                                    \
    AFX_WM_ENTRY(WM_REFLECT_BASE + WM_MEASUREITEM, AfxSig_vMEASURE, AFX_PMSG_VMEASURE, MeasureItem)

// The procedure of the framework's window classes.
LRESULT CALLBACK AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Registers (once) a window class with AfxWndProc and these attributes and
// answers its name, "Afx:" followed by them.
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                           HICON icon = nullptr);
// The thread's current message (the one Default passes on).
const MSG* AfxGetCurrentMessage();
// The framework's state of a thread: the message its window procedure is
// handling, which Default passes on and reflection reads. A window
// procedure of another library that hands messages to framework objects
// keeps the record before, stores its message here, and puts the one before
// back when it returns.
struct AFX_THREAD_STATE {
    MSG m_lastSentMsg {};
};
AFX_THREAD_STATE* AfxGetThreadState();
// Hands a message to the object's WindowProc as the thread's current one,
// putting the one before back afterwards.
LRESULT AfxCallWndProc(CWnd* wnd, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Drawing in a window: the DC of a WM_PAINT (BeginPaint and EndPaint), of
// the client area (GetDC) and of the whole window (GetWindowDC), each given
// back when the object goes.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps {};

protected:
    HWND m_hWnd;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd;
};

class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};
