#include "recorder/controls/StaticWithColor.h"

IMPLEMENT_DYNAMIC(CStaticWithColor, CStatic)

BEGIN_MESSAGE_MAP(CStaticWithColor, CStatic)
ON_WM_DESTROY()
ON_WM_CTLCOLOR()
ON_WM_PAINT()
ON_WM_ENABLE()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_UPDATEUISTATE, OnUpdateUIStateMessage)
END_MESSAGE_MAP()

CStaticWithColor::~CStaticWithColor() = default;

void CStaticWithColor::SetColors(COLORREF crBackground, COLORREF crText, BOOL bTransparent)
{
    m_crBackground = crBackground;
    m_crText = crText;
    m_bTransparent = bTransparent;
    if (bTransparent && m_hWnd)
        ModifyStyleEx(0, WS_EX_TRANSPARENT);
    m_brBackground.DeleteObject();
    m_brBackground.CreateSolidBrush(crBackground);
    m_bColorsSet = TRUE;
}

void CStaticWithColor::SetWindowText(LPCSTR text)
{
    CStatic::SetWindowText(text);
    Redraw(TRUE);
}

void CStaticWithColor::Redraw(BOOL bErase)
{
    if (!m_hWnd)
        return;
    if (!m_bTransparent || !bErase) {
        ::InvalidateRect(m_hWnd, nullptr, bErase);
        return;
    }
    HWND top = ::GetParent(m_hWnd);
    while (top && (::GetWindowLongA(top, GWL_STYLE) & WS_CHILD) && ::GetParent(top))
        top = ::GetParent(top);
    if (!top)
        return;
    CRect r;
    GetWindowRect(&r);
    ::MapWindowPoints(nullptr, top, reinterpret_cast<LPPOINT>(&r), 2);
    ::RedrawWindow(top, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

BOOL CStaticWithColor::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_CTLCOLORSTATIC || !m_bColorsSet)
        return CStatic::OnChildNotify(message, wParam, lParam, pResult);
    HDC dc = reinterpret_cast<HDC>(wParam);
    ::SetTextColor(dc, m_crText);
    HBRUSH brush;
    if (m_bTransparent) {
        ::SetBkMode(dc, TRANSPARENT);
        brush = static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    } else {
        ::SetBkColor(dc, m_crBackground);
        brush = static_cast<HBRUSH>(m_brBackground.GetSafeHandle());
    }
    if (pResult)
        *pResult = reinterpret_cast<LRESULT>(brush);
    return TRUE;
}

HBRUSH CStaticWithColor::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    return CStatic::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CStaticWithColor::OnEraseBkgnd(CDC* pDC)
{
    if (m_bColorsSet && !m_bTransparent) {
        CRect client;
        GetClientRect(&client);
        pDC->FillSolidRect(&client, m_crBackground);
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}

void CStaticWithColor::OnEnable(BOOL)
{
    if (!m_bTransparent) {
        Default();
        return;
    }
    Redraw(TRUE);
}

UINT CStaticWithColor::ButtonType() const
{
    char className[16] = {};
    ::GetClassNameA(m_hWnd, className, sizeof className);
    if (::lstrcmpiA(className, "Button") != 0)
        return 0;
    return GetStyle() & 7;
}

LRESULT CStaticWithColor::OnUpdateUIStateMessage(WPARAM, LPARAM)
{
    // The system would repaint the group box over its own painting.
    if (UINT type = ButtonType())
        return type;
    return Default();
}

bool CStaticWithColor::PaintsItself() const
{
    return m_bTransparent && ButtonType() != 0;
}

void CStaticWithColor::OnPaint()
{
    if (!PaintsItself()) {
        Default();
        return;
    }
    CPaintDC dc(this);
    CFont* oldFont = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(ANSI_VAR_FONT))));
    int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(IsWindowEnabled() ? m_crText : ::GetSysColor(COLOR_GRAYTEXT));
    CString text;
    GetWindowText(text);
    CRect caption(8, 0, 0, 0);
    dc.DrawText(text, &caption, DT_CALCRECT | DT_NOCLIP | DT_SINGLELINE | DT_VCENTER);
    dc.DrawText(text, &caption, DT_NOCLIP | DT_SINGLELINE | DT_VCENTER);
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldFont);

    CRect r;
    GetClientRect(&r);
    r.top += 4;
    if (!m_pHighlightPen)
        m_pHighlightPen = std::make_unique<CPen>(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    if (!m_pShadowPen)
        m_pShadowPen = std::make_unique<CPen>(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    if (m_bRounded) {
        dc.ExcludeClipRect(caption.left - 1, caption.top - 2, caption.right + 1, caption.bottom + 4);
        CBrush* oldBrush = dc.SelectObject(CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH))));
        CPen* oldPen = dc.SelectObject(m_pShadowPen.get());
        dc.RoundRect(r.left + 1, r.top, r.right - r.left - 1, r.bottom - r.top, 8, 8);
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
        dc.SelectClipRgn(nullptr);
        return;
    }
    const CRect& t = caption;
    CPen* oldPen = dc.SelectObject(m_pHighlightPen.get());
    dc.MoveTo(r.left + 1, r.bottom - 1);
    dc.LineTo(r.left + 1, r.top);
    dc.LineTo(t.left - 2, r.top);
    dc.MoveTo(t.right + 2, r.top);
    dc.LineTo(r.right, r.top);
    dc.LineTo(r.right, r.bottom);
    dc.LineTo(r.left, r.bottom);
    dc.SelectObject(m_pShadowPen.get());
    dc.MoveTo(r.left, r.bottom - 1);
    dc.LineTo(r.left, r.top - 1);
    dc.LineTo(t.left - 2, r.top - 1);
    dc.MoveTo(t.right + 2, r.top - 1);
    dc.LineTo(r.right, r.top - 1);
    dc.MoveTo(r.right - 1, r.top);
    dc.LineTo(r.right - 1, r.bottom - 1);
    dc.LineTo(r.left, r.bottom - 1);
    dc.SelectObject(oldPen);
}

void CStaticWithColor::OnDestroy()
{
    CStatic::OnDestroy();
    m_brBackground.DeleteObject();
}
