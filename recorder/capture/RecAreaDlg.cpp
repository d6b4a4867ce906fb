/*
 * Shows a movable frame around the captured area and turns its menu choices into hot key messages.
 * Changes of area or caption go through SetArea, which stores them, refreshes the screen edges,
 * cuts a new window region and repaints. Dragging computes a shifted area, hands it to SetArea and
 * posts the result to the owner; the timer only flips the colour. The area is kept in screen
 * coordinates, and subtracting m_nScreenLeft and m_nScreenTop gives window coordinates, which
 * holds because CoverScreen lays the window over the screen. The static functions keep no state,
 * so the selection box can use them too.
 */
#include "recorder/capture/RecAreaDlg.h"

#include "recorder/capture/RecordingFormat.h"

BEGIN_MESSAGE_MAP(CRecAreaDlg, CDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

CRecAreaDlg::CRecAreaDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

// The window has to go while this class's members and handlers still exist; in the base destructor
// messages would no longer reach them.
CRecAreaDlg::~CRecAreaDlg()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CRecAreaDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Runs again if the dialog is created a second time; destroying the old menu first keeps its
    // handle from being lost.
    m_menu.DestroyMenu();
    m_menu.CreatePopupMenu();
    m_menu.AppendMenu(MF_STRING, kContinueItem, "Continue recording");
    m_menu.AppendMenu(MF_STRING, kStopItem, "Stop recording");
    m_nBlinkTimer = 0;
    m_crFrame = kRed;
    m_bDragging = FALSE;
    return TRUE;
}

HRGN CRecAreaDlg::MakeFrameRegion(const CRect& area, CSize captionSize, CPoint origin)
{
    // Both sides must be zero for an empty region: an area 0 wide and 10 high still gives a solid
    // 6 x 16 block.
    if (area.Width() == 0 && area.Height() == 0)
        return CreateRectRgn(0, 0, 0, 0);
    // With origin (-100, 0), an area from x 200 to 400 becomes 300 to 500 in the window.
    CRect local = area;
    local.OffsetRect(-origin.x, -origin.y);
    CRect outer = local;
    outer.InflateRect(kFrame, kFrame);
    HRGN region = CreateRectRgnIndirect(&outer);
    HRGN inner;
    if (captionSize.cx == 0 && captionSize.cy == 0) {
        inner = CreateRectRgnIndirect(&local);
    } else {
        // Leaves a trapezoid out of the inner shape, so it stays part of the frame as the
        // caption's tab. For a 200 pixel wide area and a 100 x 13 caption, d is 50: the tab runs
        // from left + 30 to right - 30 at the top and narrows to left + 50 and right - 50, 17
        // pixels down.
        int d = (local.Width() - captionSize.cx) / 2;
        int tabBottom = local.top + captionSize.cy + 4;
        POINT points[8] = {
            { local.left, local.top },      { local.left + d - 20, local.top },  { local.left + d, tabBottom },
            { local.right - d, tabBottom }, { local.right - d + 20, local.top }, { local.right, local.top },
            { local.right, local.bottom },  { local.left, local.bottom },
        };
        inner = CreatePolygonRgn(points, 8, ALTERNATE);
    }
    // CombineRgn copies the shapes, so inner can be deleted at once; region passes to the caller,
    // who must free it or give it to a window.
    CombineRgn(region, region, inner, RGN_DIFF);
    DeleteObject(inner);
    return region;
}

CSize CRecAreaDlg::CaptionExtentOf(const CString& caption)
{
    if (caption.IsEmpty())
        return CSize(0, 0);
    HDC dc = ::GetDC(nullptr);
    // Has to be the font PaintFrame draws with, or the tab would not fit the text.
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(ANSI_VAR_FONT));
    SIZE size {};
    ::GetTextExtentPoint32A(dc, caption, caption.GetLength(), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return size;
}

void CRecAreaDlg::PaintFrame(CDC& dc, const CRect& client, COLORREF colour, const CString& caption,
                             const CRect& localArea)
{
    // Fills the whole client area; the window region clips this to the frame and its tab.
    dc.FillSolidRect(&client, colour);
    if (caption.IsEmpty())
        return;
    CGdiObject* old = dc.SelectStockObject(ANSI_VAR_FONT);
    CSize size = dc.GetTextExtent(caption);
    CRect text(localArea.left, localArea.top, localArea.right, localArea.top + size.cy);
    dc.SetBkMode(OPAQUE);
    // FillSolidRect has left colour as the background colour. Without the reset, the black caption
    // would vanish whenever the frame blinks black.
    dc.SetBkColor(kRed);
    dc.SetTextColor(kBlack);
    dc.DrawText(caption, &text, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(old);
}

void CRecAreaDlg::SwitchBlinking(CWnd& window, BOOL on, UINT_PTR& timer, COLORREF& colour)
{
    if (on) {
        // The timer id doubles as the running flag, so a second call with on set keeps the current
        // phase.
        if (!timer) {
            colour = kRed;
            timer = window.SetTimer(kBlinkTimer, kBlinkMs, nullptr);
        }
    } else {
        if (timer) {
            window.KillTimer(timer);
            timer = 0;
        }
        colour = kRed;
        window.Invalidate();
    }
    ::SetWindowPos(window.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

CSize CRecAreaDlg::PushInside(CRect& area, const CRect& bounds)
{
    // Corrects one side per axis, left and top first: 1900 to 2000 within 0 to 1920 shifts by -80.
    // An area larger than bounds still sticks out on one side.
    CSize shift(0, 0);
    if (area.left < bounds.left)
        shift.cx = bounds.left - area.left;
    else if (area.right > bounds.right)
        shift.cx = bounds.right - area.right;
    if (area.top < bounds.top)
        shift.cy = bounds.top - area.top;
    else if (area.bottom > bounds.bottom)
        shift.cy = bounds.bottom - area.bottom;
    area.OffsetRect(shift);
    return shift;
}

bool CRecAreaDlg::CoverScreen(CWnd& window, int& left, int& right, int& top, int& bottom)
{
    CRect bounds = CaptureScreenBounds();
    left = bounds.left;
    right = bounds.right;
    top = bounds.top;
    bottom = bounds.bottom;
    if (!window.m_hWnd)
        return false;
    window.SetWindowPos(nullptr, bounds.left, bounds.top, bounds.Width(), bounds.Height(),
                        SWP_NOACTIVATE | SWP_NOZORDER);
    return true;
}

void CRecAreaDlg::SetArea(const CRect& area, const CString& caption)
{
    m_rcArea = area;
    m_strCaption = caption;
    // Before the window exists, area and caption are only stored. The edges must be refreshed
    // before the region is built, because they are its origin.
    if (!CoverScreen(*this, m_nScreenLeft, m_nScreenRight, m_nScreenTop, m_nScreenBottom))
        return;
    HRGN region = MakeFrameRegion(m_rcArea, CaptionExtentOf(m_strCaption), CPoint(m_nScreenLeft, m_nScreenTop));
    // The window owns the region from here on.
    ::SetWindowRgn(m_hWnd, region, TRUE);
    Invalidate();
}

void CRecAreaDlg::SetTexts(const CString& caption, const CString& item1, const CString& item2)
{
    SetArea(m_rcArea, caption);
    if (m_menu.m_hMenu) {
        // The item ids stay the same, since OnRButtonUp compares the choice with them.
        m_menu.ModifyMenu(kContinueItem, MF_BYCOMMAND | MF_STRING, kContinueItem, item1);
        m_menu.ModifyMenu(kStopItem, MF_BYCOMMAND | MF_STRING, kStopItem, item2);
    }
}

void CRecAreaDlg::SetBlinking(BOOL on)
{
    SwitchBlinking(*this, on, m_nBlinkTimer, m_crFrame);
}

BOOL CRecAreaDlg::OnEraseBkgnd(CDC*)
{
    // PaintFrame covers everything, so erasing first would only add flicker at each blink.
    return TRUE;
}

void CRecAreaDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CRect local = m_rcArea;
    local.OffsetRect(-m_nScreenLeft, -m_nScreenTop);
    PaintFrame(dc, client, m_crFrame, m_strCaption, local);
}

void CRecAreaDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kBlinkTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    m_crFrame = m_crFrame == kRed ? kBlack : kRed;
    Invalidate();
}

void CRecAreaDlg::OnLButtonDown(UINT, CPoint point)
{
    ::SetCapture(m_hWnd);
    m_bDragging = TRUE;
    // Client positions can be compared across moves because the window stays put; only its region
    // changes.
    m_nLastX = point.x;
    m_nLastY = point.y;
}

void CRecAreaDlg::OnMouseMove(UINT, CPoint point)
{
    if (!m_bDragging)
        return;
    CRect area = m_rcArea;
    area.OffsetRect(point.x - m_nLastX, point.y - m_nLastY);
    // Back inside the screen; the remembered position moves with it, so the
    // frame follows again as soon as the pointer turns back.
    const CSize back = PushInside(area, CRect(m_nScreenLeft, m_nScreenTop, m_nScreenRight, m_nScreenBottom));
    SetArea(area, m_strCaption);
    // Keeps the grip on the same spot of the frame. If the right edge is at 1910 of 1920 and the
    // pointer moves 30 to the right, back is -20 and the remembered x lies 20 short of the
    // pointer, which must come back that far before the area moves left.
    m_nLastX = point.x + back.cx;
    m_nLastY = point.y + back.cy;
    // Coordinates can be negative when the screen starts left of or above the origin, so the
    // receiver has to cast them back to int.
    if (HWND parent = Parent())
        ::PostMessage(parent, kAreaMoved, static_cast<WPARAM>(m_rcArea.top), static_cast<LPARAM>(m_rcArea.left));
}

// The main window the frame reports to: a popup's owner.
HWND CRecAreaDlg::Parent() const
{
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    return owner ? owner : ::GetParent(m_hWnd);
}

void CRecAreaDlg::OnLButtonUp(UINT, CPoint)
{
    m_bDragging = FALSE;
    ReleaseCapture();
}

void CRecAreaDlg::OnRButtonUp(UINT, CPoint point)
{
    // Ends a drag before the menu opens, so that later mouse moves do not shift the area.
    m_bDragging = FALSE;
    if (m_strCaption.IsEmpty() || !m_menu.m_hMenu)
        return;
    // The menu wants screen coordinates. With TPM_RETURNCMD it answers the item's id, or 0 when
    // dismissed, which matches neither item below.
    UINT chosen = m_menu.TrackPopupMenu(TPM_RETURNCMD, point.x + m_nScreenLeft, point.y + m_nScreenTop, this);
    HWND parent = Parent();
    if (!parent)
        return;
    if (chosen == kContinueItem)
        ::PostMessage(parent, WM_HOTKEY, kRecordHotKey, 0);
    else if (chosen == kStopItem)
        ::PostMessage(parent, WM_HOTKEY, kStopHotKey, 0);
}
