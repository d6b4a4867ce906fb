#include "uiext/StaticEx.h"

IMPLEMENT_DYNAMIC(CStaticEx, CStatic)

BEGIN_MESSAGE_MAP(CStaticEx, CStatic)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
END_MESSAGE_MAP()

CStaticEx::CStaticEx() = default;
CStaticEx::~CStaticEx() = default;

HBRUSH CStaticEx::CtlColor(CDC* pDC, UINT)
{
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

BOOL CStaticEx::OnEraseBkgnd(CDC* pDC)
{
    return m_bPaintEnabled ? CStatic::OnEraseBkgnd(pDC) : TRUE;
}

void CStaticEx::OnPaint()
{
    if (m_bPaintEnabled) {
        Default();
        return;
    }
    // Painting is off only while the text changes; the area still counts
    // as painted.
    PAINTSTRUCT paint;
    ::BeginPaint(m_hWnd, &paint);
    ::EndPaint(m_hWnd, &paint);
}

void CStaticEx::SetText(CString text)
{
    m_bPaintEnabled = 0;
    CRect area;
    GetClientRect(&area);
    CWnd* parent = GetParent();
    if (parent)
        MapWindowPoints(parent, &area);
    SetWindowText(text);
    m_bPaintEnabled = 1;
    // The parent first, so that its background is under the new text.
    if (parent)
        parent->InvalidateRect(&area, TRUE);
    Invalidate();
}
