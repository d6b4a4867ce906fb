#include "recorder/controls/ColorPickButton.h"

#include <afxdlgs.h>

IMPLEMENT_DYNAMIC(CColorPickButton, CButton)

BEGIN_MESSAGE_MAP(CColorPickButton, CButton)
ON_WM_LBUTTONUP()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_UPDATEUISTATE()
END_MESSAGE_MAP()

CColorPickButton::CColorPickButton(BOOL bReadOnly)
    : m_bReadOnly(bReadOnly)
{
}

void CColorPickButton::OnLButtonUp(UINT, CPoint)
{
    Default();
    if (m_bReadOnly)
        return;
    CColorDialog dialog(m_crColor, 0, this);
    if (dialog.DoModal() != IDOK)
        return;
    m_crColor = dialog.GetColor();
    m_bColorSet = TRUE;
    Invalidate();
}

void CColorPickButton::DrawSwatch(CDC& dc)
{
    CRect r;
    GetClientRect(&r);
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush fill(m_bColorSet ? m_crColor : RGB(255, 255, 255));
    CPen* oldPen = dc.SelectObject(&black);
    CBrush* oldBrush = dc.SelectObject(&fill);
    dc.Rectangle(&r);
    if (!m_bColorSet) {
        // No colour chosen yet: a grey stroke across the white.
        CPen grey(PS_SOLID, 1, RGB(100, 100, 100));
        dc.SelectObject(&grey);
        dc.MoveTo(r.right - 1, r.top + 1);
        dc.LineTo(r.left, r.bottom);
        dc.SelectObject(&black);
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

BOOL CColorPickButton::OnEraseBkgnd(CDC* pDC)
{
    DrawSwatch(*pDC);
    return TRUE;
}

void CColorPickButton::OnPaint()
{
    CPaintDC dc(this);
    DrawSwatch(dc);
}

void CColorPickButton::OnUpdateUIState(UINT, UINT)
{
    // Ignored: the swatch shows no focus or accelerator cues.
}
