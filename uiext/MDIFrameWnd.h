// EMDIFrameWnd: a multiple-document frame whose four dock bars are
// CDockBarExt (panes, splitters and a sizing edge for dialog bars), that
// answers whether bars may dock at all (CanDock), and keeps the place of
// floating bars in the profile section "Floating Bars" as
// "visible left top width height" (the sizes -1 for a bar without
// CBRS_SIZE_DYNAMIC).
//
// EMiniDockFrameWnd: a floating frame that can refuse to close (asking a
// CMiniDockCloseNotify owner first, else beeping) and to dock on a caption
// double click.
#pragma once

#include "uiext/HalvexApi.h"

#include <afxext.h>

// A window that owns floating frames derives from this to decide whether
// one of them may close.
class HALVEX_API CMiniDockCloseNotify {
public:
    virtual bool CanCloseMiniFrame() = 0;
    virtual ~CMiniDockCloseNotify() = default;
};

class HALVEX_API EMDIFrameWnd : public CMDIFrameWnd {
    DECLARE_DYNCREATE(EMDIFrameWnd)
public:
    EMDIFrameWnd();
    ~EMDIFrameWnd() override;

    // Makes the missing dock bars (top, bottom, left, right) as
    // CDockBarExt; a dock bar that cannot be made throws
    // CResourceException.
    void EnableDocking(DWORD dwDockStyle);
    // Whether the frame has any dock bar.
    virtual bool CanDock();

protected:
    // Writes a floating bar's place (only inside the screen, with a margin
    // of 10 pixels; a dialog bar only once it has painted); a docked bar's
    // value is deleted.
    void SaveFloatBarInRegistry(CControlBar* pBar, LPCSTR lpszEntry);
    // Floats the bar where its value says (moved to 0 when outside the
    // screen), shown or hidden as stored. A value of fewer than five
    // numbers is ignored.
    void LoadFloatBarFromRegistry(CControlBar* pBar, LPCSTR lpszEntry);

    DECLARE_MESSAGE_MAP()
};

class HALVEX_API EMiniDockFrameWnd : public CMiniDockFrameWnd {
    DECLARE_DYNCREATE(EMiniDockFrameWnd)
public:
    EMiniDockFrameWnd();
    ~EMiniDockFrameWnd() override;

    void SetNoClose(bool bNoClose) { m_bNoClose = bNoClose; }
    void SetNoAutoDock(bool bNoAutoDock) { m_bNoAutoDock = bNoAutoDock; }

    bool m_bNoClose = true;
    bool m_bNoAutoDock = true;

protected:
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// Whether the thread's main window is an EMDIFrameWnd that can dock: the
// test that the library's bars make before docking or floating on a double
// click.
bool HalvexMainFrameCanDock();
