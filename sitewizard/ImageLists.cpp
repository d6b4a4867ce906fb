/*
 * Shows pictures as a grid of framed cells with one selection, and provides a list box whose rows
 * can be dragged into a new order. Each picture is loaded once into a bitmap that its item owns,
 * and RecalcLayout gives each item a cell in content coordinates, as if nothing were scrolled.
 * Painting subtracts the scroll row times the cell height from these cells, and hit testing adds
 * it to the mouse position. Scrolling therefore moves no cell, but a change of the items, the cell
 * size or the window needs a new layout. Both controls tell their parent of a click by WM_NOTIFY.
 */
#include "sitewizard/ImageLists.h"

#include <gdi/imagefile.h>
#include <user/controls/scrollbar.h>

#include <algorithm>

#include <strings.h>

// Null for an empty path, a file that cannot be read, a size of zero or less, or a bitmap that
// cannot be made. A picture returned from here thus has a bitmap and a positive size.
std::unique_ptr<CSitePicture> CSitePicture::Load(const std::string& path)
{
    gdi::ImageData image;
    if (path.empty() || !gdi::ReadImageFile(path.c_str(), image) || image.width <= 0 || image.height <= 0)
        return nullptr;
    std::unique_ptr<CSitePicture> picture(new CSitePicture);
    picture->m_bAlpha = image.hasAlpha;
    picture->m_hBitmap = gdi::BitmapFromImage(image, image.hasAlpha);
    if (!picture->m_hBitmap)
        return nullptr;
    picture->m_nWidth = image.width;
    picture->m_nHeight = image.height;
    return picture;
}

CSitePicture::~CSitePicture()
{
    if (m_hBitmap)
        ::DeleteObject(m_hBitmap);
}

CRect CSitePicture::FitInto(const CRect& area) const
{
    // Guards the divisions below; the result is an empty rectangle at the area's corner.
    if (m_nWidth <= 0 || m_nHeight <= 0 || area.Width() <= 0 || area.Height() <= 0)
        return CRect(area.left, area.top, area.left, area.top);
    // The side that meets the area first sets the scale, and the other is centred. A picture of
    // 400 by 200 in an area of 100 by 100 has aspect 2 against 1, so it becomes 100 by 50 with 25
    // pixels above it. Small pictures are enlarged the same way.
    double aspect = double(m_nWidth) / double(m_nHeight);
    int width, height;
    if (aspect > double(area.Width()) / double(area.Height())) {
        width = area.Width();
        height = int(width / aspect);
    } else {
        height = area.Height();
        width = int(aspect * height);
    }
    int left = area.left + (area.Width() - width) / 2;
    int top = area.top + (area.Height() - height) / 2;
    return CRect(left, top, left + width, top + height);
}

void CSitePicture::Draw(HDC dc, const RECT& target) const
{
    // A bitmap can be drawn only from a memory context that holds it. The old bitmap is selected
    // again before that context is deleted.
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, m_hBitmap);
    int width = target.right - target.left, height = target.bottom - target.top;
    if (m_bAlpha) {
        // Full constant opacity, so only the picture's own alpha counts. AC_SRC_ALPHA expects
        // colours already multiplied by their alpha.
        BLENDFUNCTION blend { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
        ::AlphaBlend(dc, target.left, target.top, width, height, memory, 0, 0, m_nWidth, m_nHeight, blend);
    } else {
        // The stretch mode belongs to the caller's context and is put back after the copy.
        int mode = ::SetStretchBltMode(dc, COLORONCOLOR);
        ::StretchBlt(dc, target.left, target.top, width, height, memory, 0, 0, m_nWidth, m_nHeight, SRCCOPY);
        ::SetStretchBltMode(dc, mode);
    }
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}

BEGIN_MESSAGE_MAP(CVertScrollImageListBox, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_VSCROLL()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CVertScrollImageListBox::~CVertScrollImageListBox()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CVertScrollImageListBox::Create(const RECT& rect, CWnd* parent, UINT id)
{
    LPCSTR windowClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW));
    // The scroll bar is there from the start and is only enabled or disabled later. The client
    // width, which decides how many cells fit in a row, thus does not change when a second row
    // appears.
    if (!CWnd::Create(windowClass, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_CLIPSIBLINGS, rect, parent, id))
        return FALSE;
    ::ShowScrollBar(m_hWnd, SB_VERT, TRUE);
    ::EnableScrollBar(m_hWnd, SB_VERT, ESB_DISABLE_BOTH);
    return TRUE;
}

void CVertScrollImageListBox::SetBackColor(COLORREF color)
{
    m_crBack = color;
    if (m_hWnd)
        Invalidate();
}

void CVertScrollImageListBox::SetFrameColor(COLORREF color)
{
    m_crFrame = color;
    if (m_hWnd)
        Invalidate();
}

void CVertScrollImageListBox::SetSelectedFrameColor(COLORREF color)
{
    m_crSelectedFrame = color;
    if (m_hWnd)
        Invalidate();
}

void CVertScrollImageListBox::SetItemSize(int width, int height)
{
    m_nCellWidth = width;
    m_nCellHeight = height;
    RecalcLayout();
    if (m_hWnd)
        Invalidate();
}

// A picture that cannot be loaded leaves the list as it was. The same path may be added more than
// once.
BOOL CVertScrollImageListBox::AddImage(const char* path)
{
    if (!path || !*path)
        return FALSE;
    std::unique_ptr<CSitePicture> picture = CSitePicture::Load(path);
    if (!picture)
        return FALSE;
    m_items.push_back({ path, std::move(picture), CRect() });
    RecalcLayout();
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

void CVertScrollImageListBox::RemoveAll()
{
    // The selection and the scroll row refer to the items just removed, so they are reset with
    // them.
    m_items.clear();
    m_nSelected = -1;
    m_nScrollRow = 0;
    RecalcLayout();
    if (m_hWnd)
        Invalidate();
}

void CVertScrollImageListBox::RecalcLayout()
{
    // Without a window the width is 0 and each cell gets a row of its own; OnSize lays the cells
    // out again with the real width.
    int clientWidth = 0;
    if (m_hWnd) {
        CRect client;
        GetClientRect(&client);
        clientWidth = client.Width();
    }
    m_nRows = 0;
    // With a client width of 250 and cells of 100 by 80, two cells fit; the third would end at
    // 300, so it starts the second row at 0, 80.
    int x = 0, y = 0, inRow = 0;
    for (Item& item : m_items) {
        // A cell that would pass the client width starts a new row; the
        // first cell of a row stays even when it is wider than the client.
        if (inRow > 0 && x + m_nCellWidth > clientWidth) {
            m_nPerRow = std::max(m_nPerRow, inRow);
            x = 0;
            y += m_nCellHeight;
            inRow = 0;
        }
        if (inRow == 0)
            ++m_nRows;
        item.cell = CRect(x, y, x + m_nCellWidth, y + m_nCellHeight);
        x += m_nCellWidth;
        ++inRow;
    }
    m_nPerRow = std::max({ m_nPerRow, inRow, 1 });
    if (!m_hWnd)
        return;
    if (m_nRows >= 2) {
        // The bar counts rows, not pixels. With a page of 1 it runs to the last row, which can
        // therefore be scrolled to the top. The position 0 set here is replaced by the real row
        // below.
        SCROLLINFO info { sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, m_nRows - 1, 1, 0, 0 };
        ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
        ::EnableScrollBar(m_hWnd, SB_VERT, ESB_ENABLE_BOTH);
        // The new layout may have fewer rows than the view was scrolled to.
        m_nScrollRow = std::min(m_nScrollRow, m_nRows - 1);
        ::SetScrollPos(m_hWnd, SB_VERT, m_nScrollRow, TRUE);
    } else {
        m_nScrollRow = 0;
        ::EnableScrollBar(m_hWnd, SB_VERT, ESB_DISABLE_BOTH);
    }
}

std::string CVertScrollImageListBox::GetItemPath(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[size_t(index)].path : std::string();
}

const CSitePicture* CVertScrollImageListBox::GetItemPicture(int index) const
{
    // The list keeps ownership: the pointer is good only until RemoveAll or the end of the list.
    return index >= 0 && index < GetItemCount() ? m_items[size_t(index)].picture.get() : nullptr;
}

// An index outside the list is ignored, so callers can pass the selection even when it is -1.
void CVertScrollImageListBox::InvalidateCell(int index)
{
    if (!m_hWnd || index < 0 || index >= GetItemCount())
        return;
    CRect cell = m_items[size_t(index)].cell;
    cell.OffsetRect(0, -m_nScrollRow * m_nCellHeight);
    InvalidateRect(&cell);
}

void CVertScrollImageListBox::ScrollTo(int row)
{
    // The inner max keeps the upper limit at 0 for a list without rows.
    row = std::max(0, std::min(row, std::max(0, m_nRows - 1)));
    if (row == m_nScrollRow)
        return;
    m_nScrollRow = row;
    if (m_hWnd) {
        ::SetScrollPos(m_hWnd, SB_VERT, row, TRUE);
        Invalidate();
    }
}

// Returns the index, or -1 for one outside the list. Unlike a click, this sends no notification to
// the parent.
int CVertScrollImageListBox::SetSelection(int index, BOOL select)
{
    if (index < 0 || index >= GetItemCount())
        return -1;
    InvalidateCell(m_nSelected);
    if (!select)
        return index;
    m_nSelected = index;
    InvalidateCell(index);
    if (m_hWnd) {
        CRect client;
        GetClientRect(&client);
        // The cell's lower edge as seen in the window. At 0 or less the cell lies wholly above the
        // view; within 20 pixels of the lower edge, or past it, it counts as not properly visible.
        int bottom = m_items[size_t(index)].cell.bottom - m_nScrollRow * m_nCellHeight;
        if (bottom >= client.bottom - 20 || bottom <= 0)
            ScrollTo(index / std::max(1, m_nPerRow));
    }
    return index;
}

// The search includes `start`, so to find a further match the caller passes the last result plus
// one.
int CVertScrollImageListBox::FindItem(int start, const char* path) const
{
    if (!path)
        return -1;
    for (int i = std::max(0, start); i < GetItemCount(); ++i)
        if (strcasecmp(m_items[size_t(i)].path.c_str(), path) == 0)
            return i;
    return -1;
}

BOOL CVertScrollImageListBox::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole client area itself; erasing before it would only add flicker.
    return TRUE;
}

void CVertScrollImageListBox::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    HDC hdc = dc.GetSafeHdc();
    HBRUSH back = ::CreateSolidBrush(m_crBack);
    ::FillRect(hdc, &client, back);
    ::DeleteObject(back);
    HRGN clip = ::CreateRectRgnIndirect(&client);
    ::SelectClipRgn(hdc, clip);
    for (size_t i = 0; i < m_items.size(); ++i) {
        CRect cell = m_items[i].cell;
        cell.OffsetRect(0, -m_nScrollRow * m_nCellHeight);
        // Cells scrolled out of view are not drawn.
        if (cell.bottom < client.top || cell.top > client.bottom)
            continue;
        const CSitePicture& picture = *m_items[i].picture;
        // The picture stays 20 pixels inside the cell and the frame 10, which leaves 10 pixels
        // between them. A cell of 140 by 120 gives the picture at most 100 by 80. For cells under
        // 40 pixels the area is empty, not negative.
        CRect area(0, 0, std::max(0, m_nCellWidth - 40), std::max(0, m_nCellHeight - 40));
        CRect fit = picture.FitInto(area);
        // FitInto has already centred the picture in an area at 0, 0; taking off fit.left and
        // fit.top removes that offset before the picture is centred in the cell.
        fit.OffsetRect(cell.left + (cell.Width() - fit.Width()) / 2 - fit.left,
                       cell.top + (cell.Height() - fit.Height()) / 2 - fit.top);
        picture.Draw(hdc, fit);
        CRect frame = cell;
        frame.DeflateRect(10, 10);
        HBRUSH brush = ::CreateSolidBrush(int(i) == m_nSelected ? m_crSelectedFrame : m_crFrame);
        ::FrameRect(hdc, &frame, brush);
        ::DeleteObject(brush);
    }
    ::SelectClipRgn(hdc, nullptr);
    ::DeleteObject(clip);
}

void CVertScrollImageListBox::OnSize(UINT, int, int)
{
    RecalcLayout();
    Invalidate();
}

void CVertScrollImageListBox::OnVScroll(UINT code, UINT position, CScrollBar*)
{
    // Line and page commands both move by one row, and a thumb position is already a row number.
    // ScrollTo limits the result and repaints.
    int row = m_nScrollRow;
    switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP:
        row = std::max(0, row - 1);
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        row = std::min(std::max(0, m_nRows - 1), row + 1);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        row = int(position);
        break;
    default:
        return;
    }
    ScrollTo(row);
}

void CVertScrollImageListBox::Notify()
{
    // SendMessage returns only after the parent has handled the message, so the header can live on
    // the stack. The parent must not keep its address.
    NMHDR header { m_hWnd, UINT_PTR(GetDlgCtrlID()), 1 };
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_NOTIFY, WPARAM(GetDlgCtrlID()), LPARAM(&header));
}

void CVertScrollImageListBox::OnLButtonDown(UINT, CPoint point)
{
    // The old cell is marked for repainting while its index is still known. A click beside all
    // cells leaves nothing selected and is not reported.
    InvalidateCell(m_nSelected);
    m_nSelected = -1;
    // From window to content: with cells 100 high and the view at row 2, a click at 30 lies at
    // 230.
    CPoint content(point.x, point.y + m_nScrollRow * m_nCellHeight);
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].cell.PtInRect(content)) {
            m_nSelected = int(i);
            break;
        }
    if (m_nSelected < 0)
        return;
    CRect client;
    GetClientRect(&client);
    // Invalidate is needed besides ScrollTo, which repaints nothing when the view is already at
    // the last row; the new selection would then not be drawn.
    int bottom = m_items[size_t(m_nSelected)].cell.bottom - m_nScrollRow * m_nCellHeight;
    if (bottom < client.bottom - 20)
        InvalidateCell(m_nSelected);
    else
        // The view follows the bar: the cell near the bottom edge comes
        // into view a row further down.
        ScrollTo(m_nScrollRow + 1), Invalidate();
    // Sent last, so that the parent finds the new selection in place.
    Notify();
}

BEGIN_MESSAGE_MAP(CListBoxDragable, CListBox)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CANCELMODE()
END_MESSAGE_MAP()

void CListBoxDragable::OnLButtonDown(UINT, CPoint)
{
    // The list box handles the click first, so that GetCurSel gives the row just pressed.
    Default();
    int selection = GetCurSel();
    m_nDragIndex = selection;
    if (selection < 0)
        return;
    ::SetCapture(m_hWnd);
    NMHDR header { m_hWnd, UINT_PTR(GetDlgCtrlID()), 1 };
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_NOTIFY, WPARAM(GetDlgCtrlID()), LPARAM(&header));
}

void CListBoxDragable::OnMouseMove(UINT, CPoint point)
{
    // Without a drag the list box handles the move as usual. During one it does not see it, so it
    // cannot change the selection itself.
    if (m_nDragIndex < 0) {
        Default();
        return;
    }
    int found = -1;
    for (int i = 0; i < GetCount(); ++i) {
        CRect item;
        if (GetItemRect(i, &item) != LB_ERR && item.PtInRect(point)) {
            found = i;
            break;
        }
    }
    // Outside the rows, or still over the dragged one, nothing moves.
    if (found < 0 || found == m_nDragIndex)
        return;
    CString text;
    // Text and data are read before the row is deleted, since both go with it.
    GetText(m_nDragIndex, text);
    DWORD_PTR data = GetItemData(m_nDragIndex);
    int from = m_nDragIndex;
    DeleteString(UINT(from));
    // The row takes the index of the one under the pointer. Dragged from 1 to 3, the rows A B C D
    // become A C D B: after the deletion D is at 2, and B goes in at 3. Dragged up from 3 to 1,
    // they become A D B C.
    int at = InsertString(found, text);
    if (at < 0)
        return;
    SetItemData(at, data);
    SetCurSel(at);
    // The drag goes on from the new place, so one drag can pass over several rows, with a call of
    // onMoved for each step.
    m_nDragIndex = at;
    if (onMoved)
        onMoved(from, at);
}

void CListBoxDragable::OnLButtonUp(UINT, CPoint)
{
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // Cleared before the default handling, so that moves from here on no longer drag.
    m_nDragIndex = -1;
    Default();
}

void CListBoxDragable::OnCancelMode()
{
    Default();
    // When the system breaks off the drag, the row stays where the last move put it.
    m_nDragIndex = -1;
}
