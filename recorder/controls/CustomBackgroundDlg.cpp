#include "recorder/controls/CustomBackgroundDlg.h"

IMPLEMENT_DYNAMIC(CCustomBackgroundDlg, CDialog)

BEGIN_MESSAGE_MAP(CCustomBackgroundDlg, CDialog)
ON_WM_NCPAINT()
ON_WM_NCACTIVATE()
ON_WM_NCMOUSEMOVE()
ON_WM_NCHITTEST()
ON_WM_NCLBUTTONDOWN()
ON_WM_NCLBUTTONUP()
ON_WM_LBUTTONUP()
ON_WM_NCMOUSELEAVE()
ON_WM_MOUSELEAVE()
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kFrameFill = RGB(255, 255, 255);
constexpr COLORREF kOutline = RGB(124, 108, 133);

struct CaptionColors {
    COLORREF top, bottom;
};
constexpr CaptionColors kActiveCaption { RGB(0xA1, 0xA8, 0xC1), RGB(0x7A, 0x86, 0xA8) };
constexpr CaptionColors kInactiveCaption { RGB(0xC3, 0xC7, 0xD3), RGB(0xB2, 0xB4, 0xC9) };

TRIVERTEX Vertex(int x, int y, COLORREF c)
{
    TRIVERTEX v {};
    v.x = x;
    v.y = y;
    v.Red = COLOR16(GetRValue(c) << 8);
    v.Green = COLOR16(GetGValue(c) << 8);
    v.Blue = COLOR16(GetBValue(c) << 8);
    return v;
}

} // namespace

CCustomBackgroundDlg::CCustomBackgroundDlg(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent)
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

BOOL CCustomBackgroundDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_NCMOUSELEAVE || pMsg->message == WM_MOUSELEAVE)
        LeaveFrame();
    return CDialog::PreTranslateMessage(pMsg);
}

void CCustomBackgroundDlg::LeaveFrame()
{
    // While the button is pressed the capture follows the pointer; its
    // release decides the image.
    if (m_nCloseBitmap == kCloseNormal || m_bClosePressed)
        return;
    m_nCloseBitmap = kCloseNormal;
    PaintFrame();
}

void CCustomBackgroundDlg::OnNcMouseLeave()
{
    LeaveFrame();
    Default();
}

void CCustomBackgroundDlg::OnMouseLeave()
{
    LeaveFrame();
    Default();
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
    BOOL wasVisible = CDialog::ShowWindow(nCmdShow);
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

CRect CCustomBackgroundDlg::CaptionRect() const
{
    CRect window, client;
    ::GetWindowRect(m_hWnd, &window);
    ::GetClientRect(m_hWnd, &client);
    int fy = ::GetSystemMetrics(SM_CYDLGFRAME);
    CRect caption;
    caption.left = (window.Width() - client.Width()) / 2;
    caption.right = caption.left + client.Width();
    caption.top = fy;
    caption.bottom = window.Height() - client.Height() - fy;
    return caption;
}

CRect CCustomBackgroundDlg::CloseButtonRect() const
{
    CRect caption = CaptionRect();
    CRect button;
    button.left = caption.right - 14;
    button.right = caption.right - 1;
    button.top = caption.top + (caption.Height() - 13) / 2;
    button.bottom = button.top + 13;
    return button;
}

DWORD CCustomBackgroundDlg::PaintFrame()
{
    if (!m_hWnd)
        return 0;
    DWORD caption = GetStyle() & WS_CAPTION;
    if (!caption)
        return 0;
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    CPoint origin(0, 0);
    ClientToScreen(&origin);
    client.OffsetRect(origin.x - window.left, origin.y - window.top);
    int W = window.Width(), H = window.Height();
    int fx = ::GetSystemMetrics(SM_CXDLGFRAME), fy = ::GetSystemMetrics(SM_CYDLGFRAME);

    CWindowDC dc(this);
    dc.ExcludeClipRect(&client);
    CRect inner(fx, fy, W - fx, H - fy);
    dc.FillSolidRect(&inner, kFrameFill);
    dc.ExcludeClipRect(&inner);
    CRect whole(0, 0, W, H);
    dc.FillSolidRect(&whole, kFrameFill);
    dc.Draw3dRect(&whole, kOutline, kOutline);
    dc.SelectClipRgn(nullptr);

    CRect bar = CaptionRect();
    const CaptionColors& colors = m_bActive ? kActiveCaption : kInactiveCaption;
    TRIVERTEX vertices[2] = { Vertex(bar.left, bar.top, colors.top), Vertex(bar.right, bar.bottom, colors.bottom) };
    GRADIENT_RECT mesh { 0, 1 };
    dc.GradientFill(vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_V);

    CString text;
    GetWindowText(text);
    int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.DrawText(text, &bar, DT_BOTTOM);
    dc.SetBkMode(oldMode);

    CBitmap current, inactive;
    current.LoadBitmap(m_nCloseBitmap);
    inactive.LoadBitmap(m_nCloseInactiveBitmap);
    CBitmap* shown = m_bActive ? &current : &inactive;
    if (shown->GetSafeHandle()) {
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap* old = memory.SelectObject(shown);
        CRect button = CloseButtonRect();
        dc.StretchBlt(button.left, button.top, button.Width(), button.Height(), &memory, 0, 0, 13, 13, SRCCOPY);
        memory.SelectObject(old);
    }
    return caption;
}

void CCustomBackgroundDlg::OnNcPaint()
{
    if (!(GetStyle() & WS_CAPTION)) {
        Default();
        return;
    }
    PaintFrame();
}

BOOL CCustomBackgroundDlg::OnNcActivate(BOOL bActive)
{
    m_bActive = bActive;
    Default();
    SendMessage(WM_NCPAINT, 1);
    return TRUE;
}

void CCustomBackgroundDlg::OnNcMouseMove(UINT nHitTest, CPoint)
{
    Default();
    UINT wanted = nHitTest == HTCLOSE ? kCloseHot : kCloseNormal;
    if (wanted != kCloseNormal) {
        // Leaving the window from the frame has to bring the normal button
        // back as well.
        TRACKMOUSEEVENT track { sizeof track, TME_LEAVE | TME_NONCLIENT, m_hWnd, 0 };
        ::TrackMouseEvent(&track);
    }
    if (wanted != m_nCloseBitmap) {
        m_nCloseBitmap = wanted;
        PaintFrame();
    }
}

LRESULT CCustomBackgroundDlg::OnNcHitTest(CPoint point)
{
    LRESULT hit = Default();
    if (hit == HTCLOSE)
        hit = HTCAPTION;
    if (GetStyle() & WS_CAPTION) {
        CRect button = CloseButtonRect();
        CRect window;
        GetWindowRect(&window);
        button.OffsetRect(window.left, window.top);
        if (button.PtInRect(point))
            return HTCLOSE;
    }
    return hit;
}

void CCustomBackgroundDlg::OnNcLButtonDown(UINT nHitTest, CPoint)
{
    if (nHitTest == HTCLOSE) {
        // The press is tracked here, not by the system's own close button
        // (which would run its own loop and close the dialog a second way):
        // the release comes back to this window through the capture.
        m_bClosePressed = TRUE;
        ::SetCapture(m_hWnd);
        return;
    }
    m_bClosePressed = FALSE;
    Default();
    PaintFrame();
}

void CCustomBackgroundDlg::ReleaseClose(UINT nHitTest)
{
    bool cancel = nHitTest == HTCLOSE && m_bClosePressed;
    m_bClosePressed = FALSE;
    // A press on the button released anywhere ends the capture it took.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (cancel)
        OnCancel();
}

void CCustomBackgroundDlg::OnNcLButtonUp(UINT nHitTest, CPoint)
{
    ReleaseClose(nHitTest);
    if (!m_hWnd)
        return;
    Default();
    PaintFrame();
}

void CCustomBackgroundDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    // While the close button holds the capture its release arrives here, in
    // client coordinates: it counts as a release on the button only over it.
    if (m_bClosePressed && ::GetCapture() == m_hWnd) {
        CPoint screen = point;
        ClientToScreen(&screen);
        CRect button = CloseButtonRect();
        CRect window;
        GetWindowRect(&window);
        button.OffsetRect(window.left, window.top);
        bool over = button.PtInRect(screen) != FALSE;
        ReleaseClose(over ? HTCLOSE : HTNOWHERE);
        if (!m_hWnd)
            return;
        if (over) {
            // Still over the button: hot until the pointer leaves it.
            TRACKMOUSEEVENT track { sizeof track, TME_LEAVE | TME_NONCLIENT, m_hWnd, 0 };
            ::TrackMouseEvent(&track);
        } else {
            m_nCloseBitmap = kCloseNormal;
        }
        PaintFrame();
        return;
    }
    CDialog::OnLButtonUp(nFlags, point);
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
    HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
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
