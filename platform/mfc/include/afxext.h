// The framework's control bars: CControlBar, the frame's dock bars
// (CDockBar) and the tool bar (CToolBar over the "ToolbarWindow32"
// control, CToolBarCtrl).
//
// A control bar sits along an edge of its frame. The frame's RecalcLayout
// lays its bars out, in the order they joined the frame (the dock bars
// that EnableDocking makes come in the order top, bottom, left, right),
// each along the edge its CBRS_ALIGN_ style names and across what the
// bars before it left; the pane takes the rest. A dock bar holds its
// docked bars in rows (columns for the left and right dock bars): its
// array of bars has a null entry before each row.
#pragma once

#include <afxcoll.h>
#include <afxwin.h>
#include <commctrl.h>

#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_FLOAT_MULTI 0x0040L
#define CBRS_BORDER_3D 0x0080L
#define CBRS_HIDE_INPLACE 0x0008L
#define CBRS_SIZE_DYNAMIC 0x0004L
#define CBRS_SIZE_FIXED 0x0002L
#define CBRS_FLOATING 0x0001L
#define CBRS_GRIPPER 0x00400000L
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define CBRS_ORIENT_ANY (CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT)
#define CBRS_ALL 0x0040FFFFL
#define CBRS_NOALIGN 0x00000000L
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)

// The modes of CalcDynamicLayout.
#define LM_STRETCH 0x01
#define LM_HORZ 0x02
#define LM_MRUWIDTH 0x04
#define LM_HORZDOCK 0x08
#define LM_VERTDOCK 0x10
#define LM_LENGTHY 0x20
#define LM_COMMIT 0x40

#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST 0xE8FF
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_DOCKBAR_TOP 0xE81B
#define AFX_IDW_DOCKBAR_LEFT 0xE81C
#define AFX_IDW_DOCKBAR_RIGHT 0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM 0xE81E
#define AFX_IDW_DOCKBAR_FLOAT 0xE81F

class CDockBar;
class CDockContext;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar() = default;
    ~CControlBar() override;

    // The size the bar takes docked: across the whole length with bStretch,
    // horizontal (along the top or bottom) with bHorz.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // The size in one of the LM_ modes. By default the fixed layout:
    // stretched with LM_STRETCH, horizontal with LM_HORZDOCK, vertical with
    // LM_VERTDOCK, else as LM_HORZ says; LM_COMMIT keeps the width as the
    // bar's most recent floating width (m_nMRUWidth).
    virtual CSize CalcDynamicLayout(int nLength, DWORD nMode);
    // Grows a client rectangle by the bar's borders (and gripper) to its
    // window rectangle.
    void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = adjustBorder) override;
    // The bar's items ask pTarget for their states (the frame's idle pass).
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
    // Paints the borders and the gripper (CBRS_GRIPPER, docked only).
    virtual void DoPaint(CDC* pDC);
    // The client rectangle without the borders (and the gripper).
    virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const;
    // Shows or hides the bar at the frame's next RecalcLayout.
    virtual void DelayShow(BOOL bShow);
    // Visible, or to become visible at the next layout.
    virtual BOOL IsVisible() const;
    // The edges (CBRS_ALIGN_) the bar may dock along.
    void EnableDocking(DWORD dwDockStyle);
    BOOL IsFloating() const;
    virtual BOOL IsDockBar() const { return FALSE; }
    DWORD GetBarStyle() const { return m_dwStyle; }
    virtual void SetBarStyle(DWORD dwStyle);
    CFrameWnd* GetDockingFrame() const;
    BOOL IsHorzDocked() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }

    int m_cxLeftBorder = 6;
    int m_cxRightBorder = 6;
    int m_cyTopBorder = 2;
    int m_cyBottomBorder = 2;
    int m_nMRUWidth = 32767;
    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;
    CFrameWnd* m_pDockSite = nullptr;
    CDockBar* m_pDockBar = nullptr;
    // Made by EnableDocking: dragging and toggling the bar.
    CDockContext* m_pDockContext = nullptr;

    // Deletes the object when its window is gone (the frame's dock bars).
    BOOL m_bAutoDelete = FALSE;

    enum StateFlags { delayHide = 1, delayShow = 2 };
    UINT m_nStateFlags = 0;

protected:
    // Joins the frame the bar is made in (its list of control bars).
    void JoinFrame(CWnd* parent);

    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    afx_msg void OnNcPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnDestroy();
    // A press drags the bar, a double click toggles docked and floating.
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnNcLButtonDown(UINT hit, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT hit, CPoint point);
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()
};

class CDockBar : public CControlBar {
    DECLARE_DYNAMIC(CDockBar)
public:
    explicit CDockBar(BOOL bFloating = FALSE);

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
    // Lays the docked bars out in rows and answers the room they take:
    // across the whole length with bStretch.
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override { }
    void DoPaint(CDC* pDC) override;
    BOOL IsDockBar() const override { return TRUE; }

    // Docks pBar: with lpRect (screen coordinates) into the row under its
    // top left corner, before the first bar that starts after it, or in a
    // new row past the last, its window moved to lpRect until the next
    // layout; without it in a new row at the end.
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    // Takes pBar out; a row left empty goes with it.
    BOOL RemoveControlBar(CControlBar* pBar);
    int GetDockedCount() const;
    int FindBar(CControlBar* pBar) const;

    // The bars in rows: a null entry starts each row (the first entry too).
    CPtrArray m_arrBars;
    BOOL m_bFloating;

protected:
    void RemovePlaceHolder(int index);
};

class CToolBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolBarCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetButtonCount() const;
    BOOL GetButton(int nIndex, LPTBBUTTON lpButton) const;
    BOOL AddButtons(int nNumButtons, LPTBBUTTON lpButtons);
    BOOL InsertButton(int nIndex, LPTBBUTTON lpButton);
    BOOL DeleteButton(int nIndex);
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const;
    int CommandToIndex(UINT nID) const;
    BOOL EnableButton(int nID, BOOL bEnable = TRUE);
    BOOL CheckButton(int nID, BOOL bCheck = TRUE);
    BOOL IsButtonEnabled(int nID) const;
    BOOL IsButtonChecked(int nID) const;
    BOOL SetState(int nID, UINT nState);
    int GetState(int nID) const;
    BOOL GetButtonInfo(int nID, TBBUTTONINFO* ptbbi) const;
    BOOL SetButtonInfo(int nID, TBBUTTONINFO* ptbbi);
    BOOL SetButtonSize(CSize size);
    BOOL SetBitmapSize(CSize size);
    int GetHotItem() const;
    int SetHotItem(int nHot);
    HIMAGELIST SetImageList(HIMAGELIST list);
    HIMAGELIST GetImageList() const;
    HIMAGELIST SetDisabledImageList(HIMAGELIST list);
    HWND GetToolTips() const;
    void AutoSize();
};

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    // The bar's style is dwStyle's CBRS_ part (with CBRS_HIDE_INPLACE for
    // the frame's standard tool bar); the control gets dwCtrlStyle.
    virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                          DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                          UINT nID = AFX_IDW_TOOLBAR);

    // The buttons of a tool-bar resource (type 241) and its bitmap of the
    // same name: FALSE when either is missing or damaged.
    BOOL LoadToolBar(LPCSTR lpszResourceName);
    BOOL LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCEA(nIDResource)); }
    BOOL LoadBitmap(LPCSTR lpszResourceName);
    // One button per id, in order; 0 is a separator. The buttons take the
    // images in order.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    void SetSizes(SIZE sizeButton, SIZE sizeImage);

    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    CToolBarCtrl& GetToolBarCtrl() const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // Docked (LM_HORZDOCK, LM_VERTDOCK) or without CBRS_SIZE_DYNAMIC the
    // fixed layout. Otherwise the buttons wrap into rows no wider than
    // nLength (the window's width), or, with LM_LENGTHY, into the narrowest
    // rows no higher than nLength, or with LM_MRUWIDTH into the most recent
    // floating width; LM_COMMIT keeps the answer's width as that width.
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    CSize m_sizeButton { 23, 22 };
    CSize m_sizeImage { 16, 15 };

protected:
    // Rows of buttons (TBSTATE_WRAP) for a vertical bar, or one row.
    void WrapButtons(BOOL bHorz);
    // Rows no wider than nWidth: a button that passes it starts a new row
    // (the item before it wraps); a separator never starts one.
    void WrapToWidth(int nWidth);
    CSize ButtonsExtent() const;
    afx_msg void OnNcDestroy();
    // The control paints its buttons itself.
    afx_msg void OnPaint() { Default(); }
    afx_msg BOOL OnEraseBkgnd(CDC*) { return BOOL(Default()); }
    // On a button the control's own; elsewhere the bar's dragging.
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // The same window seen as the control (not in the handle map).
    mutable CToolBarCtrl m_ctrl;
};

// Dragging a bar: StartDrag follows the mouse with the button held (the
// mouse captured), drawing the rectangle the bar would take inverted on the
// screen: the docked shape of a dock bar whose edge strip the pointer is
// over, else the floating shape (always with Ctrl held). Releasing docks or
// floats the bar there; Escape or a lost capture leaves it where it was.
class CDockContext {
public:
    explicit CDockContext(CControlBar* pBar);
    virtual ~CDockContext() = default;

    virtual void StartDrag(CPoint pt);
    // Floats a docked bar where it is (or where it floated last) and docks
    // a floating one where it was docked last.
    virtual void ToggleDocking();

    CControlBar* m_pBar;
    CFrameWnd* m_pDockSite;
    // Where the bar was docked and floated last.
    UINT m_uMRUDockID = 0;
    CRect m_rectMRUDockPos;
    CPoint m_ptMRUFloatPos { -1, -1 };
    // The rectangle drawn now (screen), empty when none.
    CRect m_rectDrawn;

protected:
    // The dock bar under the pointer and the rectangle for it; 0 to float.
    UINT DockTarget(CPoint pointer, const CRect& floating, CRect& docked) const;
    void DrawRect(const CRect& r);
};

// A small frame with a tool-window caption and close box.
class CMiniFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMiniFrameWnd)
public:
    BOOL Create(LPCSTR className, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent = nullptr, UINT id = 0);
};

// The floating frame of a bar: one floating dock bar with the bar in it,
// sized to the bar. Closing it hides the bar; a double click on the caption
// docks the bar again.
class CMiniDockFrameWnd : public CMiniFrameWnd {
    DECLARE_DYNCREATE(CMiniDockFrameWnd)
public:
    CMiniDockFrameWnd();
    virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
    void RecalcLayout(BOOL bNotify = TRUE) override;

    CDockBar m_wndDockBar;

protected:
    afx_msg void OnClose();
    afx_msg void OnNcLButtonDblClk(UINT hit, CPoint point);
    DECLARE_MESSAGE_MAP()
};
