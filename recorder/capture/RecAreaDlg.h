// The frame that marks the captured area while a recording runs or is
// paused: a topmost popup over the whole screen that takes no activation,
// whose window region is only a 3-pixel frame around the area (with a
// caption tab cut into its top edge when a caption is set), so the rest of
// the screen stays visible and takes the clicks. Dragging the frame moves
// the area; while a caption is set, a right click offers continue and stop.
#pragma once

#include <afxwin.h>

class CRecAreaDlg : public CDialog {
public:
    static constexpr UINT IDD = 196;
    // Posted to the parent after each drag step: wParam the area's top,
    // lParam its left.
    static constexpr UINT kAreaMoved = 0x8007;
    static constexpr UINT_PTR kBlinkTimer = 1;
    static constexpr UINT kBlinkMs = 500;
    static constexpr COLORREF kRed = 255;
    static constexpr COLORREF kBlack = 0;
    static constexpr int kFrame = 3;
    // The menu's items and the parent's hot keys they post.
    static constexpr UINT kContinueItem = 1;
    static constexpr UINT kStopItem = 2;
    static constexpr int kRecordHotKey = 2;
    static constexpr int kStopHotKey = 1;

    explicit CRecAreaDlg(CWnd* pParent = nullptr);
    ~CRecAreaDlg() override;

    // Places the frame around area (screen coordinates) with caption (empty:
    // no tab and no menu).
    void SetArea(const CRect& area, const CString& caption);
    // The current area with a new caption, and new texts for the menu.
    void SetTexts(const CString& caption, const CString& item1, const CString& item2);
    void SetBlinking(BOOL on);

    // The frame's region in window coordinates for an area in screen
    // coordinates over a screen starting at origin; captionSize is the
    // caption's text extent, or 0 x 0 without a caption. Empty for an area of
    // zero width and height.
    static HRGN MakeFrameRegion(const CRect& area, CSize captionSize, CPoint origin);

    // What the recording frame and the area box of the settings share:
    // The caption's extent in the stock variable-pitch font (0 x 0 for none).
    static CSize CaptionExtentOf(const CString& caption);
    // Fills the client area with the frame colour and draws the caption, if
    // any, centred at the top of the area (window coordinates), black on red.
    static void PaintFrame(CDC& dc, const CRect& client, COLORREF colour, const CString& caption,
                           const CRect& localArea);
    // Starts blinking (timer 1, red first) unless it runs, or stops it with
    // the frame red again; either way the window goes topmost again.
    static void SwitchBlinking(CWnd& window, BOOL on, UINT_PTR& timer, COLORREF& colour);
    // Shifts area back inside bounds, answering the shift.
    static CSize PushInside(CRect& area, const CRect& bounds);
    // Stores the capture screen's bounds in the four edges and, when the
    // window exists, covers them with it; answers whether it exists.
    static bool CoverScreen(CWnd& window, int& left, int& right, int& top, int& bottom);

    const CRect& GetArea() const { return m_rcArea; }
    COLORREF GetFrameColor() const { return m_crFrame; }

    int m_nScreenLeft = 0;
    int m_nScreenRight = 0;
    int m_nScreenTop = 0;
    int m_nScreenBottom = 0;
    UINT_PTR m_nBlinkTimer = 0;
    COLORREF m_crFrame = kRed;
    CRect m_rcArea;
    CString m_strCaption;
    BOOL m_bDragging = FALSE;
    int m_nLastX = 0;
    int m_nLastY = 0;
    CMenu m_menu;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { }
    void OnCancel() override { }
    HWND Parent() const;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
