#include "recorder/controls/CustomBackgroundDlg.h"

IMPLEMENT_DYNAMIC(CCustomBackgroundDlg, CDialog)

BEGIN_MESSAGE_MAP(CCustomBackgroundDlg, CPaintedFrame<CDialog>)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CCustomBackgroundDlg::CCustomBackgroundDlg(UINT nIDTemplate, CWnd* pParent)
    : CPaintedFrame<CDialog>(nIDTemplate, pParent)
{
    m_hBackgroundBrush = ::CreateSolidBrush(kBackground);
}

CCustomBackgroundDlg::~CCustomBackgroundDlg()
{
    if (m_hBackgroundBrush)
        ::DeleteObject(m_hBackgroundBrush);
}

void CCustomBackgroundDlg::DoDataExchange(CDataExchange*)
{
}

void CCustomBackgroundDlg::InvalidateBackground(BOOL bErase)
{
    if (!m_hWnd)
        return;
    if (!(GetExStyle() & WS_EX_TRANSPARENT)) {
        ::InvalidateRect(m_hWnd, nullptr, bErase);
        return;
    }
    HWND parentHandle = ::GetParent(m_hWnd);
    if (!parentHandle)
        return;
    CWnd* parent = CWnd::FromHandle(parentHandle);
    if (parent->IsKindOf(RUNTIME_CLASS(CCustomBackgroundDlg))) {
        auto* base = static_cast<CCustomBackgroundDlg*>(parent);
        if (base->GetExStyle() & WS_EX_TRANSPARENT)
            base->InvalidateBackground(bErase);
        else
            ::RedrawWindow(parentHandle, nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return;
    }
    ::InvalidateRect(parentHandle, nullptr, bErase);
}

BOOL CCustomBackgroundDlg::ShowWindow(int nCmdShow)
{
    BOOL wasVisible = CPaintedFrame<CDialog>::ShowWindow(nCmdShow);
    if (nCmdShow == SW_HIDE)
        InvalidateBackground(TRUE);
    return wasVisible;
}

BOOL CCustomBackgroundDlg::ResizeToFitChildren(int cxExtra, int cyExtra)
{
    CRect u = GetChildrenRect(this, nullptr, 0, TRUE);
    int cx, cy;
    if (!(GetStyle() & WS_POPUP)) {
        cx = u.right + u.left + cxExtra;
        cy = u.bottom + u.top + cyExtra;
    } else {
        CRect window, client;
        GetWindowRect(&window);
        GetClientRect(&client);
        int ncX = window.Width() - client.Width();
        int ncY = window.Height() - client.Height();
        cx = u.right + 2 * u.left + ncX + cxExtra;
        cy = u.bottom + 2 * u.top + ncY + cyExtra;
    }
    return SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CCustomBackgroundDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, kBackground);
    return TRUE;
}

HBRUSH CCustomBackgroundDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH brush = CPaintedFrame<CDialog>::OnCtlColor(pDC, pWnd, nCtlColor);
    if (nCtlColor != CTLCOLOR_STATIC)
        return brush;
    pDC->SetBkMode(TRANSPARENT);
    char className[16] = {};
    if (pWnd && pWnd->m_hWnd)
        ::GetClassNameA(pWnd->m_hWnd, className, sizeof className);
    // A read-only or disabled edit asks for static colours: it keeps its
    // own background, in the dialog's colour.
    if (pWnd && (pWnd->IsKindOf(RUNTIME_CLASS(CEdit)) || ::lstrcmpiA(className, "Edit") == 0))
        return m_hBackgroundBrush;
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}
