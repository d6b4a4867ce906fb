/*
 * Runs a button as a small state machine over one image index: subclassing cuts the strip into an
 * image list, the mouse and enable handlers choose the index, and DrawItem paints it. m_bOn holds
 * the lasting state and m_nImage what is shown, so the two can differ while the button is pressed
 * or disabled. The handlers follow a change of index with Repaint, which also invalidates the
 * parent beneath. Without the style bit that IsImageButton tests, the image work is skipped and a
 * system check box is drawn.
 */
#include "uiext/ToggleButton.h"

BEGIN_MESSAGE_MAP(CToggleButton, CButton)
ON_WM_CANCELMODE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
constexpr int kOff = 0, kOffHot = 1, kOn = 2, kOnHot = 3, kDisabled = 4;
}

CToggleButton::CToggleButton() = default;
CToggleButton::~CToggleButton() = default;

void CToggleButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    if (!IsImageButton())
        return;
    CString name;
    GetWindowText(name);
    CBitmap strip;
    BITMAP info {};
    // A missing name or bitmap leaves the image list empty and the size as it was. A strip under 5
    // pixels wide is refused because one image would be 0 wide.
    if (name.IsEmpty() || !strip.LoadBitmap(name) || !strip.GetBitmap(&info) || info.bmWidth < 5)
        return;
    const int width = info.bmWidth / 5, height = info.bmHeight;
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    COLORREF transparent;
    {
        CDC memory;
        memory.CreateCompatibleDC(nullptr);
        CBitmap* old = memory.SelectObject(&strip);
        transparent = memory.GetPixel(0, 0);
        // The strip must be out of the memory DC before it is added to the image list, since a
        // bitmap selected into a DC cannot be used there.
        memory.SelectObject(old);
    }
    m_images.Create(width, height, ILC_MASK | ILC_COLOR4, 4, 0);
    m_images.Add(&strip, transparent);
    m_nImage = IsWindowEnabled() ? kOff : kDisabled;
}

void CToggleButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = CDC::FromHandle(item->hDC);
    POINT corner { item->rcItem.left, item->rcItem.top };
    if (IsImageButton()) {
        if (m_images.m_hImageList)
            m_images.Draw(dc, m_nImage, corner, ILD_NORMAL);
        return;
    }
    // A check-box style button: the system's check box picture of its
    // state (the pictures are 13 x 13 in a row: clear, then checked).
    CBitmap boxes;
    if (!boxes.Attach(::LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECKBOXES))))
        return;
    BITMAP info {};
    boxes.GetBitmap(&info);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(&boxes);
    // The sheet has three rows, so a height of 39 gives boxes of 13, and the checked box starts at
    // x 13.
    const int size = info.bmHeight / 3 > 0 ? info.bmHeight / 3 : info.bmHeight;
    dc->BitBlt(corner.x, corner.y, size, size, &memory, m_bOn ? size : 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

void CToggleButton::Enable(BOOL enable)
{
    EnableWindow(enable);
    m_nImage = !enable ? kDisabled : m_bOn ? kOn : kOff;
    Repaint();
}

void CToggleButton::SetOn(BOOL on)
{
    m_bOn = on;
    // While disabled, only m_bOn changes; the next Enable(TRUE) picks the image from it.
    if (m_nImage != kDisabled)
        m_nImage = on ? kOn : kOff;
    Repaint();
}

// The button and the part of its parent beneath it, so that the image's
// transparent parts show the parent anew.
void CToggleButton::Repaint()
{
    if (!m_hWnd)
        return;
    Invalidate(FALSE);
    if (CWnd* parent = GetParent()) {
        CRect area;
        GetWindowRect(&area);
        ::MapWindowPoints(nullptr, parent->m_hWnd, reinterpret_cast<LPPOINT>(&area), 2);
        parent->InvalidateRect(&area, TRUE);
    }
}

void CToggleButton::OnCancelMode()
{
    CButton::OnCancelMode();
    m_nImage = kOff;
    Repaint();
}

void CToggleButton::OnMouseMove(UINT nFlags, CPoint point)
{
    CButton::OnMouseMove(nFlags, point);
    if (!IsImageButton() || m_nImage == kDisabled)
        return;
    // No capture yet means the mouse has just come in. Once captured, moves outside the button
    // arrive too, and the rectangle test below uses them to notice the leaving.
    if (::GetCapture() != m_hWnd) {
        ::SetCapture(m_hWnd);
        m_nImage = m_bOn ? kOnHot : kOffHot;
        Repaint();
        return;
    }
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
        ::ReleaseCapture();
        m_nImage = m_bOn ? kOn : kOff;
        Repaint();
    }
}

void CToggleButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!IsImageButton() || m_nImage == kDisabled) {
        CButton::OnLButtonDown(nFlags, point);
        return;
    }
    CButton::OnLButtonDown(nFlags, point);
    // Shows the pressed look only; m_bOn does not change until the button is released.
    m_nImage = kOn;
    Repaint();
}

void CToggleButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!IsImageButton()) {
        CButton::OnLButtonUp(nFlags, point);
        return;
    }
    if (m_nImage == kDisabled) {
        ::ReleaseCapture();
        return;
    }
    CButton::OnLButtonUp(nFlags, point);
    // Flipped after the base handling, which is where the parent is sent its click notification. A
    // parent that calls IsOn from that handler therefore gets the state before the flip.
    m_bOn = !m_bOn;
    // The mouse is still over the button.
    m_nImage = m_bOn ? kOnHot : kOffHot;
    // The base handling gave up the capture; take it again so that leaving
    // is seen.
    if (::GetCapture() != m_hWnd)
        ::SetCapture(m_hWnd);
    Repaint();
}

BOOL CToggleButton::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CToggleButton::OnDestroy()
{
    m_images.DeleteImageList();
    CButton::OnDestroy();
}
