// The dialog base of the recorder's dialogs: one flat background colour,
// transparent static texts over it, a painted non-client frame with its own
// caption bar and close button, and a way for a transparent child dialog to
// have its area repainted by the dialog below it.
#pragma once

#include "recorder/controls/DialogLayout.h"

#include <afxwin.h>

class CCustomBackgroundDlg : public CDialog {
    DECLARE_DYNAMIC(CCustomBackgroundDlg)
public:
    // The dialog's background colour, whatever the system colours are.
    static constexpr COLORREF kBackground = RGB(224, 223, 227);
    // The close button's bitmaps: normal, hot and inactive.
    static constexpr UINT kCloseNormal = 335;
    static constexpr UINT kCloseHot = 336;
    static constexpr UINT kCloseInactive = 480;

    CCustomBackgroundDlg(UINT nIDTemplate, CWnd* pParent);
    ~CCustomBackgroundDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Asks for the dialog's area to be repainted; a transparent dialog asks
    // the dialog below it, climbing until one that is not transparent.
    virtual void InvalidateBackground(BOOL bErase);

    // Shows or hides through the framework; hiding has the parent repaint
    // the area a transparent dialog leaves. Answers whether the window was
    // visible before.
    BOOL ShowWindow(int nCmdShow);

    // Resizes the dialog (not moving it) so that its children fit, with
    // their left and top margins repeated on the right and at the bottom.
    BOOL ResizeToFitChildren(int cxExtra, int cyExtra);

    // The frame's geometry in window coordinates.
    CRect CaptionRect() const;
    CRect CloseButtonRect() const;

    BOOL m_bActive = FALSE;
    UINT m_nCloseBitmap = kCloseNormal;
    UINT m_nCloseInactiveBitmap = kCloseInactive;
    BOOL m_bClosePressed = FALSE;
    HBRUSH m_hBackgroundBrush = nullptr;

protected:
    // Paints the frame, the caption and the close button; nothing when the
    // dialog has no caption.
    virtual DWORD PaintFrame();
    // The release of a press that began on the close button.
    void ReleaseClose(UINT nHitTest);
    // Back to the normal close button after the pointer left the frame.
    void LeaveFrame();

    afx_msg void OnNcPaint();
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnNcMouseLeave();
    afx_msg void OnMouseLeave();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()
};
