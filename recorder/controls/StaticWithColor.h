// A static text or group box with its own text colour and either its own
// background colour or none (transparent). A transparent group box is
// painted by the class: an etched or a rounded frame with a gap for its
// caption. A transparent control has no background of its own, so its
// repaints are done by its top-level parent over its rectangle.
#pragma once

#include <afxwin.h>

#include <memory>

class CStaticWithColor : public CStatic {
    DECLARE_DYNAMIC(CStaticWithColor)
public:
    CStaticWithColor() = default;
    ~CStaticWithColor() override;

    void SetColors(COLORREF crBackground, COLORREF crText, BOOL bTransparent);
    void SetWindowText(LPCSTR text);
    // Repaints the control; a transparent one with bErase has its top-level
    // parent redraw the control's rectangle at once.
    void Redraw(BOOL bErase);

    CBrush m_brBackground;
    COLORREF m_crBackground = 0;
    COLORREF m_crText = 0;
    BOOL m_bTransparent = FALSE;
    BOOL m_bColorsSet = FALSE;
    std::unique_ptr<CPen> m_pHighlightPen;
    std::unique_ptr<CPen> m_pShadowPen;
    // The rounded frame instead of the etched one for a transparent group
    // box; set by the owner.
    BOOL m_bRounded = FALSE;

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // A transparent group box is painted by the class.
    bool PaintsItself() const;
    // The button type bits of a window of class "Button", 0 for any other.
    UINT ButtonType() const;

    afx_msg void OnDestroy();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnPaint();
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnUpdateUIStateMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
