// The box that shows the capture area on the Video page of the recording
// settings: a frame window built like the recording frame (a topmost popup
// over the whole screen that takes no activation, its region the 3-pixel
// frame with an optional caption tab) that the user can move by its caption
// tab and resize by its edges and corners. Each step tells the page (the
// window to notify) with 0x8007. While the page picks an area by dragging,
// the box is in point mode: a small square at the pointer with a tip that
// says what to do.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

class CRecAreaSelectionBoxDlg : public CDialog {
public:
    static constexpr UINT IDD = 327;
    // Posted to the window to notify: wParam the area's top, lParam its left.
    static constexpr UINT kAreaMoved = 0x8007;
    static constexpr UINT_PTR kBlinkTimer = 1;
    static constexpr UINT kBlinkMs = 500;
    static constexpr COLORREF kRed = 255;
    static constexpr COLORREF kBlack = 0;
    static constexpr int kFrame = 3;
    // The band around the area in which a press grabs an edge.
    static constexpr int kGrip = 5;
    // The smallest width or height a resize leaves.
    static constexpr int kMinimum = 16;
    static constexpr UINT kTipText = 195;
    static constexpr int kTipAutoPopMs = 16960;

    // notify: the window that gets 0x8007 and is hidden, with the main
    // window, while the box is dragged.
    explicit CRecAreaSelectionBoxDlg(CWnd* notify = nullptr);
    ~CRecAreaSelectionBoxDlg() override;

    // Makes the window (template 327), owned by the notify window's
    // top-level window.
    BOOL Create();

    // Places the box around area (screen coordinates) with caption (empty:
    // no tab).
    void SetArea(const CRect& area, const CString& caption);
    void SetCaption(const CString& caption) { SetArea(m_rcArea, caption); }
    void SetBlinking(BOOL on);
    void SetPointMode(BOOL on) { m_bPointMode = on; }

    // The box's region in window coordinates: the frame region of the area
    // clamped 3 pixels inside the screen; in point mode with an empty area
    // a 2 x 2 square centred on its top-left corner; while an edge is
    // dragged, also the pixel under the pointer.
    HRGN MakeRegion() const;

    const CRect& GetArea() const { return m_rcArea; }
    COLORREF GetFrameColor() const { return m_crFrame; }
    // The tip's text as the pointer's last move or press left it.
    const CString& GetTipText() const { return m_strTip; }

    int m_nScreenLeft = 0;
    int m_nScreenRight = 0;
    int m_nScreenTop = 0;
    int m_nScreenBottom = 0;
    UINT_PTR m_nBlinkTimer = 0;
    COLORREF m_crFrame = kRed;
    CRect m_rcArea;
    CString m_strCaption;
    BOOL m_bDragging = FALSE;
    CPoint m_ptLast; // screen
    BOOL m_bTop = FALSE;
    BOOL m_bBottom = FALSE;
    BOOL m_bRight = FALSE;
    BOOL m_bLeft = FALSE;
    BOOL m_bMove = FALSE;
    BOOL m_bPointMode = FALSE;
    CToolTipCtrl m_tip;
    CString m_strTip;
    CWnd* m_pNotify;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override { }
    void OnCancel() override { }
    CRect ScreenBounds() const;
    void SetTip(const CString& text);
    void SetSizeTip();
    // The windows a drag hides: the notify window's top-level window and
    // the main window that owns it.
    void ShowOthers(int nCmdShow);
    void Notify();

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()
};
