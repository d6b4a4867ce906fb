// The report list with cell editing.
#include "recorder/controls/ListCtrlEx.h"

namespace {

// Cells other than the first draw their text this far inside their edges.
constexpr int kCellMargin = 6;

UINT AlignmentOf(int format)
{
    switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT:
        return DT_RIGHT;
    case LVCFMT_CENTER:
        return DT_CENTER;
    default:
        return DT_LEFT;
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CLVEdit, CEdit)
ON_WM_WINDOWPOSCHANGING()
END_MESSAGE_MAP()

void CLVEdit::OnWindowPosChanging(WINDOWPOS* position)
{
    // The list places its box over the label; this one belongs over a cell.
    position->x = m_x;
    position->y = m_y;
    Default();
}

BEGIN_MESSAGE_MAP(CListCtrlEx, CListCtrl)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_NOTIFY_REFLECT_EX(LVN_BEGINLABELEDITA, OnBeginLabelEdit)
ON_NOTIFY_REFLECT_EX(LVN_ENDLABELEDITA, OnEndLabelEdit)
END_MESSAGE_MAP()

BOOL CListCtrlEx::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_EDITLABELS | LVS_OWNERDRAWFIXED;
    return CListCtrl::PreCreateWindow(cs);
}

void CListCtrlEx::OnSize(UINT type, int cx, int cy)
{
    m_clientWidth = cx;
    CListCtrl::OnSize(type, cx, cy);
}

void CListCtrlEx::OnPaint()
{
    // Rows are drawn no further than their columns reach; the strip right
    // of them is cleared here.
    if (GetItemCount() > 0) {
        CRect bounds;
        GetItemRect(0, &bounds, LVIR_BOUNDS);
        if (bounds.right < m_clientWidth) {
            CRect client;
            GetClientRect(&client);
            client.left = bounds.right;
            CClientDC dc(this);
            dc.FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
        }
    }
    Default();
}

void CListCtrlEx::OnSetFocus(CWnd* old)
{
    CListCtrl::OnSetFocus(old);
    RepaintSelectedItems();
}

void CListCtrlEx::OnKillFocus(CWnd* next)
{
    CListCtrl::OnKillFocus(next);
    RepaintSelectedItems();
}

void CListCtrlEx::RepaintSelectedItems()
{
    CRect rect;
    int focused = GetNextItem(-1, LVNI_FOCUSED);
    if (focused >= 0 && GetItemRect(focused, &rect, LVIR_BOUNDS))
        InvalidateRect(&rect, FALSE);
    if (!(GetStyle() & LVS_SHOWSELALWAYS)) {
        for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) {
            if (GetItemRect(i, &rect, LVIR_BOUNDS))
                InvalidateRect(&rect, FALSE);
        }
    }
    UpdateWindow();
}

CString CListCtrlEx::MakeShortString(CDC* dc, const CString& text, int width)
{
    static const char kDots[] = "...";
    if (text.IsEmpty() || dc->GetTextExtent(text).cx <= width)
        return text;
    int dotsWidth = dc->GetTextExtent(kDots).cx;
    // The longest prefix that leaves room for the dots; none may fit.
    int length = text.GetLength();
    while (length > 0 && dc->GetTextExtent(text.Left(length)).cx + dotsWidth > width)
        --length;
    return text.Left(length) + kDots;
}

bool CListCtrlEx::CellLeft(int item, int column, int* left) const
{
    CRect label;
    if (column < 0 || !GetItemRect(item, &label, LVIR_LABEL))
        return false;
    LVCOLUMNA info {};
    info.mask = LVCF_WIDTH;
    if (!GetColumn(column, &info))
        return false;
    int x = label.right;
    if (column == 0) {
        *left = label.left;
        return true;
    }
    for (int i = 1; i < column; ++i) {
        if (!GetColumn(i, &info))
            return false;
        x += info.cx;
    }
    *left = x;
    return true;
}

void CListCtrlEx::TakeOverEditBox(int item, int left)
{
    HWND box = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, LVM_GETEDITCONTROL, 0, 0));
    if (!box)
        return;
    if (m_editor.m_hWnd)
        m_editor.UnsubclassWindow();
    if (!m_editor.SubclassWindow(box))
        return;
    CRect label;
    GetItemRect(item, &label, LVIR_LABEL);
    m_editor.m_x = left;
    m_editor.m_y = label.top - 1;
    if (m_numericColumns.count(m_editedColumn))
        m_editor.ModifyStyle(0, ES_NUMBER);
    m_editor.SetWindowText(GetItemText(item, m_editedColumn));
    m_editor.SetWindowPos(nullptr, m_editor.m_x, m_editor.m_y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CListCtrlEx::OnBeginLabelEdit(NMHDR* header, LRESULT* result)
{
    auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
    int item = info->item.iItem;
    *result = 1;
    int column = -1;
    int left = 0;
    if (m_requestedColumn >= 0) {
        column = m_requestedColumn;
        if (!CellLeft(item, column, &left))
            column = -1;
    } else {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        CRect cell;
        if (!GetItemRect(item, &cell, LVIR_LABEL))
            return TRUE;
        if (cell.PtInRect(cursor)) {
            column = 0;
            left = cell.left;
        }
        LVCOLUMNA format {};
        format.mask = LVCF_WIDTH;
        for (int i = 1; column < 0 && GetColumn(i, &format); ++i) {
            cell.left = cell.right;
            cell.right = cell.left + format.cx;
            if (cell.PtInRect(cursor)) {
                column = i;
                left = cell.left;
            }
        }
    }
    if (column < 0)
        return TRUE;
    m_editedColumn = column;
    m_editedItem = item;
    TakeOverEditBox(item, left);
    *result = 0;
    return TRUE;
}

CLVEdit* CListCtrlEx::EditSubItem(int item, int column)
{
    int left = 0;
    if (!CellLeft(item, column, &left))
        return nullptr;
    m_requestedColumn = column;
    HWND box = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, LVM_EDITLABELA, static_cast<WPARAM>(item), 0));
    m_requestedColumn = -1;
    if (!box || !m_editor.m_hWnd || m_editor.m_hWnd != box)
        return nullptr;
    m_editor.SetSel(0, -1);
    m_editor.SendMessage(EM_SCROLLCARET);
    return &m_editor;
}

BOOL CListCtrlEx::OnEndLabelEdit(NMHDR* header, LRESULT* result)
{
    auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
    int item = info->item.iItem;
    int column = m_editedColumn;
    // An empty or cancelled edit leaves the cell as it was.
    if (column >= 0 && info->item.pszText && info->item.pszText[0])
        SetItemText(item, column, info->item.pszText);
    m_editedColumn = -1;
    m_editedItem = -1;
    if (m_editor.m_hWnd)
        m_editor.UnsubclassWindow();
    SetItemState(item, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_CHANGE), reinterpret_cast<LPARAM>(m_hWnd));
    // The list itself never changes the label: the cell took the text.
    *result = 0;
    // The parent hears of the end too.
    return FALSE;
}

void CListCtrlEx::DrawItem(LPDRAWITEMSTRUCT draw)
{
    int item = static_cast<int>(draw->itemID);
    CDC* dc = CDC::FromHandle(draw->hDC);
    CRect label;
    if (!GetItemRect(item, &label, LVIR_LABEL))
        return;
    CRect row(label.left, draw->rcItem.top, draw->rcItem.right, draw->rcItem.bottom);
    if (row.right < m_clientWidth - 2)
        row.right = m_clientWidth - 2;

    bool focused = ::GetFocus() == m_hWnd;
    bool editing = item == m_editedItem && m_editedColumn >= 0;
    UINT state = GetItemState(item, LVIS_SELECTED | LVIS_FOCUSED);
    bool highlight = (state & LVIS_SELECTED) && (focused || (GetStyle() & LVS_SHOWSELALWAYS)) && !editing;
    COLORREF back = ::GetSysColor(highlight ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    COLORREF fore = ::GetSysColor(highlight ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    dc->FillSolidRect(&row, back);
    COLORREF oldText = dc->SetTextColor(fore);
    int oldMode = dc->SetBkMode(TRANSPARENT);

    LVCOLUMNA column {};
    column.mask = LVCF_FMT | LVCF_WIDTH;
    CRect cell = label;
    for (int i = 0; GetColumn(i, &column); ++i) {
        CRect textRect = cell;
        if (i > 0) {
            cell.left = cell.right;
            cell.right = cell.left + column.cx;
            textRect = cell;
            textRect.DeflateRect(kCellMargin, 0);
        }
        if (editing && i == m_editedColumn)
            continue;
        CString text = MakeShortString(dc, GetItemText(item, i), textRect.Width());
        dc->DrawText(text, &textRect, AlignmentOf(column.fmt) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
    }

    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
    if ((state & LVIS_FOCUSED) && focused)
        dc->DrawFocusRect(&row);
}
