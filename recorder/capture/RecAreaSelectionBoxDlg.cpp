/*
 * Lets the user move and resize a box on the screen and reports its position to the notify window.
 * A left press decides between moving and grabbing edges, each mouse move derives a new area from
 * the distance to the grip point m_ptLast, and SetArea stores it and cuts the window region anew.
 * Release clears the edge flags and brings the hidden windows back. In point mode the box does no
 * dragging of its own: it shows a cross and posts its position on release. Region, painting,
 * blinking and screen limits come from CRecAreaDlg's static functions, so a change there affects
 * both windows. SetArea must have run before any mouse handling, since it fills the screen edges
 * used to convert coordinates.
 */
#include "recorder/capture/RecAreaSelectionBoxDlg.h"

#include "recorder/capture/RecAreaDlg.h"
#include "recorder/capture/RecordingFormat.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CRecAreaSelectionBoxDlg, CDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONUP()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CRecAreaSelectionBoxDlg::CRecAreaSelectionBoxDlg(CWnd* notify)
    : CDialog(IDD, notify)
    , m_pNotify(notify)
{
}

CRecAreaSelectionBoxDlg::~CRecAreaSelectionBoxDlg()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CRecAreaSelectionBoxDlg::Create()
{
    // The notify window may be a child such as a page, so its top-level parent becomes the owner.
    CWnd* owner = m_pNotify ? m_pNotify->GetTopLevelParent() : nullptr;
    return CDialog::Create(IDD, owner);
}

BOOL CRecAreaSelectionBoxDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CString text;
    text.LoadString(kTipText);
    m_strTip = text;
    // The box works without a tip; later uses of m_tip test its window first.
    if (m_tip.Create(this)) {
        m_tip.AddTool(this, text);
        m_tip.Activate(TRUE);
        m_tip.SetDelayTime(TTDT_AUTOPOP, kTipAutoPopMs);
        m_tip.SetDelayTime(TTDT_INITIAL, 0);
        m_tip.SetDelayTime(TTDT_RESHOW, 0);
    }
    m_nBlinkTimer = 0;
    m_crFrame = kRed;
    m_bDragging = FALSE;
    return TRUE;
}

BOOL CRecAreaSelectionBoxDlg::PreTranslateMessage(MSG* pMsg)
{
    // The tip does not see the box's mouse messages by itself and would not appear without this
    // relay.
    if (pMsg->message == WM_MOUSEMOVE && m_tip.m_hWnd)
        m_tip.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

CRect CRecAreaSelectionBoxDlg::ScreenBounds() const
{
    return CRect(m_nScreenLeft, m_nScreenTop, m_nScreenRight, m_nScreenBottom);
}

HRGN CRecAreaSelectionBoxDlg::MakeRegion() const
{
    const CPoint origin(m_nScreenLeft, m_nScreenTop);
    // An empty area has no frame to show, so a dot of 2 x 2 pixels marks its corner: (500, 300)
    // gives 499 to 501 by 299 to 301, the end values excluded. Once the area has a size, point
    // mode gets the normal frame too.
    if (m_bPointMode && m_rcArea.IsRectEmpty()) {
        CPoint corner = m_rcArea.TopLeft() - origin;
        return CreateRectRgn(corner.x - 1, corner.y - 1, corner.x + 1, corner.y + 1);
    }
    // Drawn 3 pixels inside the screen, so that the frame stays visible.
    CRect drawn = m_rcArea;
    // MakeFrameRegion draws outward from the rectangle. With the screen's left edge at 0 and the
    // area starting there, drawn.left becomes 3 and the frame fills 0 to 3; m_rcArea itself keeps
    // 0.
    drawn.left = std::max<LONG>(drawn.left, m_nScreenLeft + kFrame);
    drawn.top = std::max<LONG>(drawn.top, m_nScreenTop + kFrame);
    drawn.right = std::min<LONG>(drawn.right, m_nScreenRight - kFrame);
    drawn.bottom = std::min<LONG>(drawn.bottom, m_nScreenBottom - kFrame);
    HRGN region = CRecAreaDlg::MakeFrameRegion(drawn, CRecAreaDlg::CaptionExtentOf(m_strCaption), origin);
    if (m_bTop || m_bBottom || m_bLeft || m_bRight) {
        // The pixel under the pointer keeps the mouse on the box while an
        // edge is dragged beyond the frame.
        POINT cursor {};
        ::GetCursorPos(&cursor);
        HRGN pixel
            = CreateRectRgn(cursor.x - origin.x, cursor.y - origin.y, cursor.x - origin.x + 1, cursor.y - origin.y + 1);
        CombineRgn(region, region, pixel, RGN_OR);
        DeleteObject(pixel);
    }
    return region;
}

void CRecAreaSelectionBoxDlg::SetArea(const CRect& area, const CString& caption)
{
    m_rcArea = area;
    m_strCaption = caption;
    // CoverScreen must come before MakeRegion, which reads the edges it stores.
    if (!CRecAreaDlg::CoverScreen(*this, m_nScreenLeft, m_nScreenRight, m_nScreenTop, m_nScreenBottom))
        return;
    // The window owns the region from here on.
    ::SetWindowRgn(m_hWnd, MakeRegion(), TRUE);
    Invalidate();
}

void CRecAreaSelectionBoxDlg::SetBlinking(BOOL on)
{
    CRecAreaDlg::SwitchBlinking(*this, on, m_nBlinkTimer, m_crFrame);
}

BOOL CRecAreaSelectionBoxDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CRecAreaSelectionBoxDlg::OnPaint()
{
    {
        // The enclosing block ends this window's painting before the others are told to redraw.
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        CRect local = m_rcArea;
        local.OffsetRect(-m_nScreenLeft, -m_nScreenTop);
        CRecAreaDlg::PaintFrame(dc, client, m_crFrame, m_strCaption, local);
    }
    // The windows below show through where the frame was before.
    if (m_pNotify && m_pNotify->m_hWnd) {
        HWND top = m_pNotify->GetTopLevelParent()->GetSafeHwnd();
        // Both windows are only marked for repainting, which they do when their own messages are
        // handled.
        if (HWND main = top ? ::GetWindow(top, GW_OWNER) : nullptr)
            ::RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
        if (top)
            ::RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
}

void CRecAreaSelectionBoxDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kBlinkTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    m_crFrame = m_crFrame == kRed ? kBlack : kRed;
    Invalidate();
}

void CRecAreaSelectionBoxDlg::SetTip(const CString& text)
{
    // Kept even when there is no tip window to show it.
    m_strTip = text;
    if (m_tip.m_hWnd)
        m_tip.UpdateTipText(text, this);
}

void CRecAreaSelectionBoxDlg::SetSizeTip()
{
    CString text;
    text.Format("%d x %d", m_rcArea.Width(), m_rcArea.Height());
    SetTip(text);
}

void CRecAreaSelectionBoxDlg::ShowOthers(int nCmdShow)
{
    if (!m_pNotify || !m_pNotify->m_hWnd)
        return;
    HWND top = m_pNotify->GetTopLevelParent()->GetSafeHwnd();
    if (!top)
        return;
    // Hiding an owner leaves its owned windows visible, so the main window and the dialog it owns
    // are each switched by hand, while the box stays on the screen.
    if (HWND main = ::GetWindow(top, GW_OWNER))
        ::ShowWindow(main, nCmdShow);
    ::ShowWindow(top, nCmdShow);
}

void CRecAreaSelectionBoxDlg::Notify()
{
    // The message has room for the top left corner only; a receiver that needs the size must ask
    // the box. As it is posted, the area may have moved on by the time it is handled.
    if (m_pNotify && m_pNotify->m_hWnd)
        ::PostMessage(m_pNotify->m_hWnd, kAreaMoved, static_cast<WPARAM>(m_rcArea.top),
                      static_cast<LPARAM>(m_rcArea.left));
}

void CRecAreaSelectionBoxDlg::OnLButtonDown(UINT, CPoint point)
{
    // In point mode the page drives the box from the pointer itself.
    if (m_bPointMode)
        return;
    ::SetCapture(m_hWnd);
    m_bDragging = TRUE;
    // Converted to screen coordinates to match m_rcArea.
    m_ptLast = point + CPoint(m_nScreenLeft, m_nScreenTop);
    SetSizeTip();
    const CPoint p = m_ptLast;
    CRect grown = m_rcArea;
    grown.InflateRect(kGrip, kGrip);
    m_bTop = m_bBottom = m_bLeft = m_bRight = m_bMove = FALSE;
    // PtInRect counts the left and top edges as inside but not the right and bottom ones. For an
    // area (100, 100) to (300, 200), a press at (100, 150) moves the box, (99, 150) grabs the left
    // edge, and (300, 200) grabs right and bottom together. A press beyond the grip margin moves
    // the box as well.
    if (m_rcArea.PtInRect(p) || !grown.PtInRect(p)) {
        m_bMove = TRUE;
    } else {
        m_bLeft = p.x <= m_rcArea.left;
        m_bRight = p.x >= m_rcArea.right;
        m_bTop = p.y <= m_rcArea.top;
        m_bBottom = p.y >= m_rcArea.bottom;
    }
    ShowOthers(SW_HIDE);
}

void CRecAreaSelectionBoxDlg::OnMouseMove(UINT, CPoint point)
{
    if (m_bPointMode) {
        // Until an area has been chosen the tip explains what to do; after that it shows the size.
        if (m_rcArea.IsRectEmpty()) {
            CString text;
            text.LoadString(kTipText);
            SetTip(text);
        } else {
            SetSizeTip();
        }
        ::SetCursor(::LoadCursor(nullptr, IDC_CROSS));
    }
    if (!m_bDragging)
        return;
    const CPoint p = point + CPoint(m_nScreenLeft, m_nScreenTop);
    // Measured from the grip point, which is not always the pointer's previous position.
    const int dx = p.x - m_ptLast.x;
    const int dy = p.y - m_ptLast.y;
    CRect area = m_rcArea;
    if (m_bMove) {
        area.OffsetRect(dx, dy);
        // Back inside the screen; the grip point moves with it, so the box
        // follows again as soon as the pointer turns back.
        m_ptLast = p + CRecAreaDlg::PushInside(area, ScreenBounds());
    } else {
        // Each grabbed edge follows the pointer but keeps its distance to
        // the opposite one; an edge held there leaves the grip point behind
        // on its axis.
        bool stoppedX = false, stoppedY = false;
        if (m_bLeft) {
            area.left += dx;
            // Checked against the opposite edge, so dragging past it cannot turn the rectangle
            // inside out.
            if (area.left > area.right - kMinimum) {
                area.left = area.right - kMinimum;
                stoppedX = true;
            }
        }
        if (m_bRight) {
            area.right += dx;
            if (area.right < area.left + kMinimum) {
                area.right = area.left + kMinimum;
                stoppedX = true;
            }
        }
        if (m_bTop) {
            area.top += dy;
            if (area.top > area.bottom - kMinimum) {
                area.top = area.bottom - kMinimum;
                stoppedY = true;
            }
        }
        if (m_bBottom) {
            area.bottom += dy;
            if (area.bottom < area.top + kMinimum) {
                area.bottom = area.top + kMinimum;
                stoppedY = true;
            }
        }
        area.left = std::max<LONG>(area.left, m_nScreenLeft);
        area.top = std::max<LONG>(area.top, m_nScreenTop);
        // A resize ends one pixel before the screen's end: on a screen from 0 to 1920 the right
        // edge reaches 1919. A move may put it at 1920, as PushInside allows the full bounds.
        area.right = std::min<LONG>(area.right, m_nScreenRight - 1);
        area.bottom = std::min<LONG>(area.bottom, m_nScreenBottom - 1);
        if (!stoppedX)
            m_ptLast.x = p.x;
        if (!stoppedY)
            m_ptLast.y = p.y;
    }
    // SetArea comes first because the tip and the message both read m_rcArea.
    SetArea(area, m_strCaption);
    SetSizeTip();
    Notify();
    // Paints at once; otherwise painting would wait behind the queued mouse moves and the frame
    // would lag.
    UpdateWindow();
}

void CRecAreaSelectionBoxDlg::OnLButtonUp(UINT, CPoint)
{
    // Has to precede the test below, as a press in point mode never sets m_bDragging.
    if (m_bPointMode)
        Notify();
    if (!m_bDragging)
        return;
    // Shows the windows again without activating them.
    ShowOthers(SW_SHOWNA);
    m_bDragging = FALSE;
    ReleaseCapture();
    m_bTop = m_bBottom = m_bLeft = m_bRight = m_bMove = FALSE;
    // Without the edge flags the pixel under the pointer leaves the region.
    SetArea(m_rcArea, m_strCaption);
}

void CRecAreaSelectionBoxDlg::OnRButtonUp(UINT, CPoint)
{
    m_bDragging = FALSE;
}

BOOL CRecAreaSelectionBoxDlg::OnSetCursor(CWnd*, UINT, UINT)
{
    if (m_bPointMode) {
        ::SetCursor(::LoadCursor(nullptr, IDC_CROSS));
        return TRUE;
    }
    // Follows the same edge rules as OnLButtonDown, so the two must change together or the cursor
    // would promise a different drag. Windows does not send this message while the mouse is
    // captured, so the shape chosen before the press lasts through the drag.
    POINT p {};
    ::GetCursorPos(&p);
    const CRect& a = m_rcArea;
    CRect grown = a;
    grown.InflateRect(kGrip, kGrip);
    LPCTSTR cursor = nullptr;
    if (grown.PtInRect(p) && !a.PtInRect(p)) {
        const bool left = p.x <= a.left;
        const bool right = p.x >= a.right;
        const bool top = p.y <= a.top;
        const bool bottom = p.y >= a.bottom;
        if (left || right) {
            // Opposite corners share a cursor: top left and bottom right both take IDC_SIZENWSE.
            if (top)
                cursor = left ? IDC_SIZENWSE : IDC_SIZENESW;
            else if (bottom)
                cursor = left ? IDC_SIZENESW : IDC_SIZENWSE;
            else
                cursor = IDC_SIZEWE;
        } else {
            // Outside the area but within the margin, and neither left nor right, leaves only the
            // top or bottom edge.
            cursor = IDC_SIZENS;
        }
    } else if (a != ScreenBounds()) {
        // A box that fills the screen cannot be moved, since PushInside takes back every shift;
        // cursor then stays null and the pointer's shape is left alone.
        cursor = IDC_SIZEALL;
    }
    if (cursor)
        ::SetCursor(::LoadCursor(nullptr, cursor));
    // TRUE ends the handling here, so the default cursor does not replace the one just set.
    return TRUE;
}
