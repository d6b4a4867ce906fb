// A button that shows a colour as a flat swatch; a click opens the colour
// dialog and takes the chosen colour. Before a colour is chosen the swatch
// is white with a grey diagonal stroke. The owner reads the colour from the
// button; the button sends nothing.
#pragma once

#include <afxwin.h>

class CColorPickButton : public CButton {
    DECLARE_DYNAMIC(CColorPickButton)
public:
    explicit CColorPickButton(BOOL bReadOnly);

    BOOL m_bReadOnly;
    BOOL m_bColorSet = FALSE;
    COLORREF m_crColor = RGB(255, 255, 255);

protected:
    void DrawSwatch(CDC& dc);

    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnUpdateUIState(UINT nAction, UINT nUIElement);
    DECLARE_MESSAGE_MAP()
};
