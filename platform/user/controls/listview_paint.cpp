// Painting the report list: each row's state image, small image, label and
// sub-item texts in their columns, the selection and the focus rectangle;
// an owner-drawn list (LVS_OWNERDRAWFIXED) has its owner draw each row.
#include "control_util.h"
#include "listview_state.h"

#include <algorithm>

namespace lintavo::user::controls::listview {

namespace {

// Paint fills the area below the header, then walks down from s.top and hands each row that meets
// the update rectangle to DrawRow. DrawRow draws images, label, sub-items and focus rectangle in
// that order, or lets the parent draw the row through DrawOwnerItem. Reading an image or a text
// may ask the owner, who may destroy the list meanwhile, so s.dead is tested after such calls and
// drawing stops there.
constexpr int kLabelMargin = 2;
constexpr int kCellMargin = 6;

// An empty rectangle draws nothing, and neither does CLR_NONE, which leaves what is already on the
// DC.
void Fill(HDC dc, const RECT& r, COLORREF color)
{
    if (r.right <= r.left || r.bottom <= r.top || color == CLR_NONE)
        return;
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

UINT AlignOf(int fmt)
{
    // The mask drops the other format bits, so LVCFMT_RIGHT | LVCFMT_IMAGE still gives DT_RIGHT.
    switch (fmt & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT:
        return DT_RIGHT;
    case LVCFMT_CENTER:
        return DT_CENTER;
    default:
        return DT_LEFT;
    }
}

// `highlighted` is whether the selection is to be seen, not whether the item is selected: a list
// that hides its selection without the focus does not pass ODS_SELECTED.
void DrawOwnerItem(ListState& s, HDC dc, int index, bool highlighted)
{
    const Item& item = s.items[size_t(index)];
    DRAWITEMSTRUCT dis {};
    dis.CtlType = ODT_LISTVIEW;
    dis.CtlID = UINT(GetDlgCtrlID(s.self));
    dis.itemID = UINT(index);
    dis.itemAction = ODA_DRAWENTIRE;
    if (highlighted)
        dis.itemState |= ODS_SELECTED;
    if ((item.state & LVIS_FOCUSED) && s.focused)
        dis.itemState |= ODS_FOCUS;
    if (!IsWindowEnabled(s.self))
        dis.itemState |= ODS_DISABLED;
    dis.hwndItem = s.self;
    dis.hDC = dc;
    dis.rcItem = RowRect(s, index);
    dis.itemData = ULONG_PTR(item.param);
    // The owner may leave its own font, colours or clipping in the DC; restoring the saved state
    // keeps them out of the next row.
    int saved = SaveDC(dc);
    SendMessageA(GetParent(s.self), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    RestoreDC(dc, saved);
}

void DrawRow(ListState& s, HDC dc, int index)
{
    // A copy, so that the whole row is drawn from one state even if the owner changes the item
    // while it is asked for text.
    const UINT state = s.items[size_t(index)].state;
    bool selected = (state & LVIS_SELECTED) || (state & LVIS_DROPHILITED);
    // A selected row in a list without the focus is shown only with LVS_SHOWSELALWAYS, and then
    // not active: button face behind window text. A drop target is shown and active whatever the
    // focus.
    bool shown = selected && (s.focused || (StyleOf(s) & LVS_SHOWSELALWAYS) || (state & LVIS_DROPHILITED));
    bool active = shown && (s.focused || (state & LVIS_DROPHILITED));
    if (StyleOf(s) & LVS_OWNERDRAWFIXED) {
        DrawOwnerItem(s, dc, index, shown);
        return;
    }
    RECT row = RowRect(s, index);
    COLORREF select_back = active ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE);
    COLORREF select_text = active ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);
    bool enabled = IsWindowEnabled(s.self) != FALSE;
    COLORREF text = enabled ? s.text_color : GetSysColor(COLOR_GRAYTEXT);

    // The images first: the state image, then the small one, each over the
    // image list's background colour where it is masked (none unless the
    // owner gave the list one).
    int image_index = ImageOf(s, index);
    if (s.dead)
        return;
    if (s.state_images) {
        // The state image is counted from one, with zero for none: state 0x2000 gives 2, which
        // draws image 1 of the list.
        int state_image = int((state & LVIS_STATEIMAGEMASK) >> 12);
        RECT r = StateIconRect(s, index);
        int cx = 0, cy = 0;
        ImageList_GetIconSize(s.state_images, &cx, &cy);
        if (state_image > 0)
            ImageList_Draw(s.state_images, state_image - 1, dc, r.left, r.top + (s.row_height - cy) / 2, ILD_NORMAL);
    }
    if (s.small_images && image_index >= 0) {
        RECT r = ItemPartRect(s, index, LVIR_ICON);
        int cx = 0, cy = 0;
        ImageList_GetIconSize(s.small_images, &cx, &cy);
        // The overlay index sits in the same bits in the item state as in the draw style, so it is
        // passed on without a shift.
        UINT style = ILD_NORMAL | (active ? ILD_SELECTED : 0) | (state & LVIS_OVERLAYMASK);
        ImageList_Draw(s.small_images, image_index, dc, r.left, r.top + (s.row_height - cy) / 2, style);
    }

    // The label, highlighted when selected: only its text, or the whole row
    // for full-row selection.
    RECT label = ItemPartRect(s, index, LVIR_LABEL);
    // Needed even while the edit box hides the label, since the highlight is measured from it.
    std::string label_text = TextOf(s, index, 0);
    if (s.dead)
        return;
    RECT highlight = label;
    if (FullRow(s)) {
        highlight.right = std::max(label.right, row.right);
    } else {
        SIZE extent {};
        GetTextExtentPoint32A(dc, label_text.c_str(), int(label_text.size()), &extent);
        // A text 40 pixels wide in a label starting at 20 is highlighted up to 20 + 40 + 4 = 64,
        // or to the label's right edge if that comes first.
        highlight.right = std::min<LONG>(label.right, label.left + extent.cx + 2 * kLabelMargin);
    }
    if (shown)
        Fill(dc, highlight, select_back);
    RECT text_box { label.left + kLabelMargin, label.top, label.right - kLabelMargin, label.bottom };
    SetTextColor(dc, shown ? select_text : text);
    // While the edit box is open on this item its old text is left out, so that it does not show
    // beside the box.
    if (text_box.right > text_box.left && !(s.edit && s.edit_item == index))
        DrawTextA(dc, label_text.c_str(), int(label_text.size()), &text_box,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);

    // The sub-items in their cells.
    for (size_t c = 0; c < s.columns.size(); ++c) {
        int subitem = s.columns[c].subitem;
        // The label is known by its sub-item, not by its place among the columns, and is already
        // drawn.
        if (subitem == 0)
            continue;
        std::string cell_text = TextOf(s, index, subitem);
        if (s.dead)
            return;
        int left = ColumnLeft(s, int(c));
        // A column 50 wide starting at 100 has its text from 106 to 144; at a width of 12 or less
        // nothing is left and no text is drawn.
        RECT cell { left + kCellMargin, row.top, left + s.columns[c].width - kCellMargin, row.bottom };
        bool in_highlight = shown && FullRow(s);
        SetTextColor(dc, in_highlight ? select_text : text);
        if (cell.right > cell.left)
            DrawTextA(dc, cell_text.c_str(), int(cell_text.size()), &cell,
                      AlignOf(s.columns[c].fmt) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }

    if ((state & LVIS_FOCUSED) && s.focused) {
        // The focus pattern is drawn with the DC's colours, so they are set to black and white
        // rather than left at the last cell's.
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        DrawFocusRect(dc, &highlight);
    }
}

} // namespace

void Paint(ListState& s, HDC dc, const RECT& update)
{
    RECT client;
    GetClientRect(s.self, &client);
    HGDIOBJ old_font = SelectObject(dc, FontOf(s));
    SetBkMode(dc, TRANSPARENT);
    int header = HeaderHeight(s);
    RECT area { client.left, header, client.right, client.bottom };
    Fill(dc, area, s.background);
    // One row beyond the page, so that a last row cut off by the bottom edge is drawn too.
    int page = RowsPerPage(s) + 1;
    for (int i = s.top; i < Count(s) && i < s.top + page && !s.dead; ++i) {
        RECT row = RowRect(s, i);
        RECT wide { client.left, row.top, client.right, row.bottom };
        RECT overlap;
        if (!IntersectRect(&overlap, &wide, &update))
            continue;
        int saved = SaveDC(dc);
        // Keeps the row from drawing over the header; the RestoreDC below lifts the clipping
        // again.
        IntersectClipRect(dc, client.left, header, client.right, client.bottom);
        DrawRow(s, dc, i);
        if (!s.dead)
            RestoreDC(dc, saved);
    }
    if (!s.dead)
        SelectObject(dc, old_font);
}

} // namespace lintavo::user::controls::listview
