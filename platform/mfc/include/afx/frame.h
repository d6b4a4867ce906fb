// CFrameWnd, a main window that holds one pane: the child with id
// AFX_IDW_PANE_FIRST fills what its control bars (afxext.h) leave of its
// client area (RecalcLayout, on every size change) and gets the focus the
// frame is given. Multiple-document frames are not part of it.
//
// A frame lives on the heap: it deletes itself after its window is gone.
// Closing the frame destroys it, and the end of the thread's main window
// ends the thread's message loop. Commands the frame does not handle go on
// to the application.
//
// A frame made by LoadFrame takes its title, icon, menu and accelerator
// table from the resources of its id; its PreTranslateMessage turns the
// table's keys into commands. Before a pop-up of its menu opens, each item
// asks for its state through the command-update pass; with
// m_bAutoMenuEnable an item no handler answers or handles is greyed.
#pragma once

#include <afx/wnd.h>
#include <afxcoll.h>

#define AFX_IDW_PANE_FIRST 0xE900
#ifndef FWS_ADDTOTITLE
#define FWS_ADDTOTITLE 0x00008000L
#endif

class CCreateContext;
class CControlBar;
class CDocument;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd() = default;

    // Where and how large the system puts a window (CW_USEDEFAULT).
    static const CRect rectDefault;

    BOOL Create(LPCSTR className, LPCSTR title, DWORD style = WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                CWnd* parent = nullptr, LPCSTR menuName = nullptr, DWORD exStyle = 0,
                CCreateContext* context = nullptr);
    // A frame named by the string resource `resourceId` (the text up to the
    // first '\n'), with the icon of that id when there is one. FALSE when
    // the window cannot be made.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                           CCreateContext* context = nullptr);
    // Shows and hides the bars whose DelayShow waits, lays the visible
    // bars along the edges in the order they joined the frame, and the
    // pane over what they leave.
    virtual void RecalcLayout(BOOL notify = TRUE);

    // Makes the dock bars for the CBRS_ALIGN_ edges of dwDockStyle that the
    // frame lacks (top, bottom, left, right).
    void EnableDocking(DWORD dwDockStyle);
    // Docks pBar into the dock bar nDockBarID (0: the first the bar may dock
    // along), at lpRect (screen coordinates) when given.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    // Shows or hides pBar now, or with bDelay at the next RecalcLayout.
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    // Floats pBar in a mini frame (m_pFloatingFrameClass, by default
    // CMiniDockFrameWnd) whose window starts at `point` (screen).
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = 0x2000L /* CBRS_ALIGN_TOP */);
    CControlBar* GetControlBar(UINT nID);
    // The frame's control bars (CControlBar*), in the order they joined.
    CPtrList m_listControlBars;
    CRuntimeClass* m_pFloatingFrameClass = nullptr;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // A tip of a control bar's button (TTN_GETDISPINFO, the tool's id a
    // command) shows the command's string resource after its '\n', or the
    // whole string when it has none.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void PostNcDestroy() override { delete this; }
    ~CFrameWnd() override;
    // The table PreTranslateMessage translates with.
    virtual HACCEL GetDefaultAccelerator() { return m_hAccelTable; }

    // The frame whose document is the active one: a frame of one document
    // is its own.
    virtual CFrameWnd* GetActiveFrame() { return this; }
    // The document the frame shows, as its owner set it; NULL for none.
    virtual CDocument* GetActiveDocument() { return m_pActiveDocument; }
    void SetActiveDocument(CDocument* document) { m_pActiveDocument = document; }

    HACCEL m_hAccelTable = nullptr;

    BOOL m_bAutoMenuEnable = TRUE;
    CString m_strTitle;
    UINT m_nIDHelp = 0;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    afx_msg void OnClose();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);
    afx_msg void OnInitMenuPopup(CMenu* popup, UINT index, BOOL system);

    DECLARE_MESSAGE_MAP()

private:
    HICON m_hIcon = nullptr;
    CDocument* m_pActiveDocument = nullptr;
};

// A multiple-document frame, as far as its client: the MDI client window
// (id AFX_IDW_PANE_FIRST, the application-workspace colour), made with the
// frame, takes what the control bars leave. Child frames are not part of it.
class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd() = default;
    // Makes the MDI client; FALSE when it cannot be made.
    virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);

    HWND m_hWndMDIClient = nullptr;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    DECLARE_MESSAGE_MAP()
};
