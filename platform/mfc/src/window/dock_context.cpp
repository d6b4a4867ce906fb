// Dragging control bars (CDockContext) and their floating frames.
#include <afxext.h>

#include <algorithm>

// Moves control bars between dock bars and floating mini frames. A drag runs its own message loop:
// each pointer position is turned into an outline, either at an edge that accepts the bar or free
// on the screen, and the drop hands the last outline to the frame window. Floating wraps the bar
// in a small popup frame holding a dock bar of its own, and that frame takes its size from the
// bar. The dock context remembers the last floating point and docked rectangle, so that a
// double-click on the caption can switch between the two states.
IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

namespace {

// How far inside the frame's client area a pointer docks the bar along an
// edge.
constexpr int kDockStrip = 24;
// The thickness of the drawn drag rectangle.
constexpr int kDragFrame = 3;

// The order settles corners: a pointer 5 pixels from both the top and the left edge docks at the
// top if the bar allows it, since the first match wins.
const struct {
    UINT id;
    DWORD align;
} kDockOrder[] = {
    { AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP },
    { AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM },
    { AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT },
    { AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT },
};

} // namespace

CDockContext::CDockContext(CControlBar* pBar)
    : m_pBar(pBar)
    , m_pDockSite(pBar->m_pDockSite)
{
}

// Answers the id of the dock bar under the pointer, or 0 for floating. `docked` is written only
// when the answer is not 0, so callers must test the id before they use it.
UINT CDockContext::DockTarget(CPoint pointer, const CRect& floating, CRect& docked) const
{
    CFrameWnd* site = m_pBar->m_pDockSite;
    if (!site)
        return 0;
    CRect client;
    site->GetClientRect(&client);
    // The pointer comes in screen coordinates, so the client rectangle is converted to match.
    site->ClientToScreen(&client.TopLeft());
    site->ClientToScreen(&client.BottomRight());
    // PtInRect leaves out the right and bottom edges, which gives all strips the same depth: for a
    // client area from x = 0 to 800, the left strip is 0 to 23 and the right one 776 to 799.
    if (!client.PtInRect(pointer))
        return 0;
    for (const auto& d : kDockOrder) {
        // A side counts only if the bar's style permits it and the frame has a dock bar there.
        if (!(m_pBar->m_dwDockStyle & d.align) || !site->GetControlBar(d.id))
            continue;
        bool near = (d.align == CBRS_ALIGN_TOP && pointer.y < client.top + kDockStrip)
            || (d.align == CBRS_ALIGN_BOTTOM && pointer.y >= client.bottom - kDockStrip)
            || (d.align == CBRS_ALIGN_LEFT && pointer.x < client.left + kDockStrip)
            || (d.align == CBRS_ALIGN_RIGHT && pointer.x >= client.right - kDockStrip);
        if (!near)
            continue;
        bool horz = d.align & CBRS_ORIENT_HORZ;
        CSize size = (m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)
            ? m_pBar->CalcDynamicLayout(-1, horz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK)
            : m_pBar->CalcFixedLayout(FALSE, horz);
        // Starting from the floating position lets the outline follow the pointer along the edge;
        // the shift below changes only the other coordinate.
        docked = CRect(floating.TopLeft(), size);
        // Kept inside the frame's client area along the edge.
        if (d.align == CBRS_ALIGN_TOP)
            docked.OffsetRect(0, client.top - docked.top);
        else if (d.align == CBRS_ALIGN_BOTTOM)
            docked.OffsetRect(0, client.bottom - docked.bottom);
        else if (d.align == CBRS_ALIGN_LEFT)
            docked.OffsetRect(client.left - docked.left, 0);
        else
            docked.OffsetRect(client.right - docked.right, 0);
        return d.id;
    }
    return 0;
}

// Inverts a frame of kDragFrame pixels round `r` on the screen; drawing the
// same rectangle again erases it.
void CDockContext::DrawRect(const CRect& r)
{
    // Empty stands for nothing drawn, so callers can erase the previous rectangle without testing
    // it first.
    if (r.IsRectEmpty())
        return;
    HDC screen = ::GetDC(nullptr);
    // The strips must not overlap, as a pixel inverted twice would vanish. For a rectangle 100
    // wide and 5 high t is 2: rows 0-1 and 3-4 are the long strips, and the sides fill row 2.
    int w = r.Width(), h = r.Height(), t = std::min({ kDragFrame, w / 2, h / 2 });
    ::PatBlt(screen, r.left, r.top, w, t, DSTINVERT);
    ::PatBlt(screen, r.left, r.bottom - t, w, t, DSTINVERT);
    ::PatBlt(screen, r.left, r.top + t, t, h - 2 * t, DSTINVERT);
    ::PatBlt(screen, r.right - t, r.top + t, t, h - 2 * t, DSTINVERT);
    ::ReleaseDC(nullptr, screen);
}

// Returns only when the drag has ended. `pt` is in screen coordinates, like the window rectangle
// and msg.pt.
void CDockContext::StartDrag(CPoint pt)
{
    m_pDockSite = m_pBar->m_pDockSite;
    CRect window;
    m_pBar->GetWindowRect(&window);
    CSize float_size = (m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) ? m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH)
                                                               : m_pBar->CalcFixedLayout(FALSE, TRUE);
    CPoint grab(pt.x - window.left, pt.y - window.top);
    // The floating shape can be smaller than the docked one. Grabbed at x = 500 and floating 200
    // wide, the bar is held at 199, so the pointer stays on the outline.
    grab.x = std::min<int>(grab.x, float_size.cx - 1);
    grab.y = std::min<int>(grab.y, float_size.cy - 1);
    ::SetCapture(m_pBar->m_hWnd);
    bool dropped = false;
    UINT target = 0;
    CRect shape;
    CPoint last = pt;
    auto track = [&](CPoint pointer) {
        last = pointer;
        CRect floating(CPoint(pointer.x - grab.x, pointer.y - grab.y), float_size);
        CRect docked;
        // Holding Control keeps the bar floating even over a dock strip.
        target = (::GetKeyState(VK_CONTROL) < 0) ? 0 : DockTarget(pointer, floating, docked);
        CRect next = target ? docked : floating;
        // An unchanged outline is left alone to avoid flicker; otherwise the old one is erased
        // before the new one is recorded and drawn.
        if (next != m_rectDrawn) {
            DrawRect(m_rectDrawn);
            m_rectDrawn = next;
            DrawRect(m_rectDrawn);
        }
        shape = next;
    };
    track(pt);
    MSG msg;
    // Losing the capture ends the loop with `dropped` still false, which counts as a cancelled
    // drag.
    while (::GetCapture() == m_pBar->m_hWnd && ::GetMessageA(&msg, nullptr, 0, 0)) {
        if (msg.message == WM_MOUSEMOVE) {
            track(msg.pt);
        } else if (msg.message == WM_LBUTTONUP) {
            track(msg.pt);
            dropped = true;
            break;
        } else if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) {
            if (msg.wParam == VK_ESCAPE)
                break;
            // Pressing or releasing Control can change the target while the mouse rests, so the
            // last position is evaluated again.
            if (msg.wParam == VK_CONTROL)
                track(last);
        } else if (msg.message == WM_RBUTTONDOWN || msg.message == WM_CANCELMODE) {
            break;
        } else {
            ::DispatchMessageA(&msg);
        }
    }
    // The outline goes before any window moves: inverting erases it only while the pixels beneath
    // are unchanged.
    DrawRect(m_rectDrawn);
    m_rectDrawn.SetRectEmpty();
    if (::GetCapture() == m_pBar->m_hWnd)
        ::ReleaseCapture();
    if (!dropped || !m_pDockSite)
        return;
    // A press and release in place is no drag.
    if (last == pt)
        return;
    // `target` and `shape` both come from the last track call, so the bar lands where the outline
    // was.
    if (target) {
        m_pDockSite->DockControlBar(m_pBar, target, &shape);
    } else {
        m_ptMRUFloatPos = shape.TopLeft();
        m_pDockSite->FloatControlBar(m_pBar, shape.TopLeft());
    }
}

void CDockContext::ToggleDocking()
{
    m_pDockSite = m_pBar->m_pDockSite;
    if (!m_pDockSite)
        return;
    if (m_pBar->IsFloating()) {
        // The last dock bar is preferred; with none remembered, the first side in kDockOrder that
        // the bar allows and the frame has is taken.
        UINT id = m_uMRUDockID;
        if (!id)
            for (const auto& d : kDockOrder)
                if ((m_pBar->m_dwDockStyle & d.align) && m_pDockSite->GetControlBar(d.id)) {
                    id = d.id;
                    break;
                }
        if (id)
            m_pDockSite->DockControlBar(m_pBar, id, m_rectMRUDockPos.IsRectNull() ? nullptr : &m_rectMRUDockPos);
        return;
    }
    CRect window;
    m_pBar->GetWindowRect(&window);
    // Kept for the next toggle, which passes it back when the bar docks again.
    m_rectMRUDockPos = window;
    CPoint at = m_ptMRUFloatPos.x < 0 ? window.TopLeft() : m_ptMRUFloatPos;
    m_pDockSite->FloatControlBar(m_pBar, at);
}

// Mini frames.

BOOL CMiniFrameWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    LPCSTR cls = className ? className : AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW));
    return CWnd::CreateEx(WS_EX_TOOLWINDOW, cls, title, style, rect, parent, id);
}

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
ON_WM_CLOSE()
ON_WM_NCLBUTTONDBLCLK()
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd()
    : m_wndDockBar(TRUE)
{
}

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    // The 40 by 40 size is provisional, and the frame starts hidden; FloatControlBar places, sizes
    // and shows it.
    if (!CMiniFrameWnd::Create(nullptr, nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU, CRect(0, 0, 40, 40), pParent))
        return FALSE;
    return m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | (dwBarStyle & CBRS_ALIGN_ANY), AFX_IDW_DOCKBAR_FLOAT);
}

// The frame's client area fits the floating dock bar, which fits its bar.
void CMiniDockFrameWnd::RecalcLayout(BOOL)
{
    if (!m_wndDockBar.m_hWnd)
        return;
    CSize size = m_wndDockBar.CalcFixedLayout(FALSE, TRUE);
    if (size.cx <= 0 || size.cy <= 0)
        return;
    m_wndDockBar.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // AdjustWindowRectEx grows the rectangle outwards, so its corner turns negative and only the
    // extents are used. With 3-pixel borders and a 20-pixel caption, 200 by 30 becomes (-3, -23,
    // 203, 33), that is 206 by 56.
    CRect outer(0, 0, size.cx, size.cy);
    ::AdjustWindowRectEx(&outer, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, outer.Width(), outer.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Whatever still shows the bar repaints.
    ::RedrawWindow(m_wndDockBar.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
}

// Closing hides the bars (the frame stays for their next showing); a frame
// they all left goes.
void CMiniDockFrameWnd::OnClose()
{
    bool any = false;
    // Entries of m_arrBars can be null and are passed over.
    for (INT_PTR i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
        if (auto* bar = static_cast<CControlBar*>(m_wndDockBar.m_arrBars[i])) {
            any = true;
            if (bar->m_pDockSite)
                bar->m_pDockSite->ShowControlBar(bar, FALSE, FALSE);
            else
                bar->ShowWindow(SW_HIDE);
        }
    if (any)
        ShowWindow(SW_HIDE);
    else
        DestroyWindow();
}

void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT hit, CPoint point)
{
    if (hit == HTCAPTION)
        for (INT_PTR i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
            if (auto* bar = static_cast<CControlBar*>(m_wndDockBar.m_arrBars[i]))
                if (bar->m_pDockContext) {
                    // Docking can take the bar out of m_arrBars, so the loop must not go on after
                    // this call.
                    bar->m_pDockContext->ToggleDocking();
                    return;
                }
    CMiniFrameWnd::OnNcLButtonDblClk(hit, point);
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    CMiniDockFrameWnd* mini = nullptr;
    if (pBar->IsFloating()) {
        // A floating bar sits in the mini frame's own dock bar, whose parent is that frame; it is
        // moved, not made anew.
        mini = static_cast<CMiniDockFrameWnd*>(pBar->m_pDockBar->GetParent());
    } else {
        CObject* made = m_pFloatingFrameClass ? m_pFloatingFrameClass->CreateObject() : new CMiniDockFrameWnd;
        mini = dynamic_cast<CMiniDockFrameWnd*>(made);
        if (!mini) {
            delete made;
            return;
        }
        if (!mini->Create(this, dwStyle)) {
            delete mini;
            return;
        }
        // The bar leaves its old dock bar only once the new frame exists, so the early returns
        // above leave it where it was.
        CDockBar* old = pBar->m_pDockBar;
        if (old)
            old->RemoveControlBar(pBar);
        mini->m_wndDockBar.DockControlBar(pBar);
        if (pBar->m_pDockContext)
            pBar->m_pDockContext->m_ptMRUFloatPos = point;
    }
    // Only the position is set here; RecalcLayout then sets the size without moving the frame.
    mini->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    mini->RecalcLayout();
    // The bar's own style bit is tested because IsWindowVisible would also need the parent shown,
    // and a new mini frame is still hidden. SW_SHOWNA leaves the activation alone.
    if (pBar->GetStyle() & WS_VISIBLE)
        mini->ShowWindow(SW_SHOWNA);
    RecalcLayout();
}
