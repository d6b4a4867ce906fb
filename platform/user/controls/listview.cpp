// The list view ("SysListView32") in its report view: items and their
// sub-items in rows under a header ("SysHeader32") of columns. This file
// holds the items, the columns, the selection and focus with their
// notifications, the mouse, the keyboard and scrolling; painting and label
// editing have files of their own. See user/controls/listview.h.
//
// Every notification may end with the owner having destroyed the list: the
// state then stays until the outermost message returns (GuardedState), and
// the code after a notification checks `s.dead` before going on.
#include "control_util.h"
#include "label_edit.h"
#include "listview_state.h"

#include <user/keys.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace lintavo::user::controls::listview {

namespace {

// Left free before the state image and again before the small image, each only when its image list
// is set. With both lists 16 wide, no indent and a wide enough column at 0, the state image spans
// 2..18, the icon 20..36, and the label starts at 36.
constexpr int kImageMargin = 2;
// Compared against differences of ClockNow(). The test is strict, so a gap of exactly 1000 still
// continues the word.
constexpr ULONGLONG kSearchPause = 1000; // type-ahead starts anew after this

} // namespace

// Owner-drawn lists count as full-row too: the selection bounds then reach the end of the last
// column, and a click anywhere in a row hits its item.
bool FullRow(const ListState& s)
{
    return (s.ex_style & LVS_EX_FULLROWSELECT) || (StyleOf(s) & LVS_OWNERDRAWFIXED);
}

// Row height and text widths are both measured with this font, so a change of s.font needs a
// Relayout, as WM_SETFONT does.
HFONT FontOf(const ListState& s)
{
    return s.font ? s.font : DefaultControlFont();
}

// --- Geometry ----------------------------------------------------------------

int HeaderHeight(const ListState& s)
{
    // With no header showing, rows start at y 0. Everything that turns rows into y or back goes
    // through this height.
    if (!s.header || (StyleOf(s) & LVS_NOCOLUMNHEADER))
        return 0;
    RECT r;
    GetWindowRect(s.header, &r);
    return r.bottom - r.top;
}

// Counts whole rows only: 185 pixels below the header at 20 per row give 9, and the cut-off tenth
// is not counted. The result is 0 when not even one row fits, so code that pages or divides the
// list raises it to 1. The inner max keeps the division valid while row_height is still 0.
int RowsPerPage(const ListState& s)
{
    RECT client;
    GetClientRect(s.self, &client);
    return std::max(0, int(client.bottom - HeaderHeight(s)) / std::max(1, s.row_height));
}

// Adds the widths of the columns before `column`. An index past the end simply gives the full
// width, which TotalWidth relies on, and x has no scroll offset.
int ColumnLeft(const ListState& s, int column)
{
    int left = 0;
    for (int i = 0; i < column && i < int(s.columns.size()); ++i)
        left += s.columns[size_t(i)].width;
    return left;
}

int TotalWidth(const ListState& s)
{
    return ColumnLeft(s, int(s.columns.size()));
}

// The first column showing the sub-item wins. Sub-item 0 falls back to column 0 even when there
// are no columns, so a caller must check for an empty list before indexing; other sub-items
// without a column give -1.
int ColumnOfSubItem(const ListState& s, int subitem)
{
    for (size_t i = 0; i < s.columns.size(); ++i)
        if (s.columns[i].subitem == subitem)
            return int(i);
    return subitem == 0 ? 0 : -1;
}

// Pure arithmetic with no check of the index; rows scrolled off get coordinates above the header
// or below the client area. With a header of 20, rows of 18 and top 3, row 5 spans y 56..74.
RECT RowRect(const ListState& s, int index)
{
    int y = HeaderHeight(s) + (index - s.top) * s.row_height;
    return RECT { 0, y, TotalWidth(s), y + s.row_height };
}

namespace {

// Without a list the width is 0, which lets the layout code add it unconditionally.
int ImageWidth(HIMAGELIST list)
{
    int cx = 0, cy = 0;
    if (!list || !ImageList_GetIconSize(list, &cx, &cy))
        return 0;
    return cx;
}

int ImageHeight(HIMAGELIST list)
{
    int cx = 0, cy = 0;
    if (!list || !ImageList_GetIconSize(list, &cx, &cy))
        return 0;
    return cy;
}

// Column 0's cell of a row: where its images and label go.
RECT FirstCell(const ListState& s, int index)
{
    RECT row = RowRect(s, index);
    int column = ColumnOfSubItem(s, 0);
    int left = ColumnLeft(s, column);
    // ColumnOfSubItem answers 0 here even with no columns, so the width may only be read after
    // this test.
    int width = s.columns.empty() ? 0 : s.columns[size_t(column)].width;
    return RECT { left, row.top, left + width, row.bottom };
}

} // namespace

RECT StateIconRect(const ListState& s, int index)
{
    RECT cell = FirstCell(s, index);
    // Indent is counted in small-image widths: indent 2 with 16-pixel images moves the row's
    // contents 32 pixels. Without small images there is no indent.
    int indent = Valid(s, index) ? s.items[size_t(index)].indent * ImageWidth(s.small_images) : 0;
    int left = cell.left + indent + (s.state_images ? kImageMargin : 0);
    int width = ImageWidth(s.state_images);
    // The right edge stops at the cell, so a narrow column does not let the image reach into the
    // next one.
    return RECT { left, cell.top, std::min<LONG>(left + width, cell.right), cell.bottom };
}

// Lays the parts out from left to right, each starting where the one before ends: state image,
// icon, label. Missing image lists take no room, so without them the label fills the whole cell.
// The index may be out of range; then it counts as unindented.
RECT ItemPartRect(const ListState& s, int index, int code)
{
    RECT cell = FirstCell(s, index);
    RECT state = StateIconRect(s, index);
    int icon_left = std::max(state.right, cell.left) + (s.small_images ? kImageMargin : 0);
    // Both edges are held to the cell. In a column too narrow for the icon the rectangle collapses
    // to nothing at the cell's right edge instead of turning inside out.
    RECT icon { std::min(icon_left, int(cell.right)), cell.top,
                std::min<LONG>(icon_left + ImageWidth(s.small_images), cell.right), cell.bottom };
    RECT label { icon.right, cell.top, std::max(icon.right, cell.right), cell.bottom };
    switch (code) {
    case LVIR_ICON:
        return icon;
    case LVIR_LABEL:
        return label;
    // The bounds begin at the icon, so the state image stays outside the selection.
    case LVIR_SELECTBOUNDS:
        if (FullRow(s))
            return RECT { icon.left, cell.top, std::max<LONG>(icon.left, RowRect(s, index).right), cell.bottom };
        return RECT { icon.left, cell.top, label.right, cell.bottom };
    // LVIR_BOUNDS and unknown codes give the row across all columns.
    default:
        return RowRect(s, index);
    }
}

RECT SubItemRect(const ListState& s, int index, int subitem, int code)
{
    if (subitem == 0)
        return ItemPartRect(s, index, code == LVIR_BOUNDS ? LVIR_BOUNDS : code);
    // From here on a column must show the sub-item, since its index is used unchecked;
    // LVM_GETSUBITEMRECT tests this before calling. `code` makes no difference for these cells,
    // which have no icon.
    int column = ColumnOfSubItem(s, subitem);
    RECT row = RowRect(s, index);
    int left = ColumnLeft(s, column);
    return RECT { left, row.top, left + s.columns[size_t(column)].width, row.bottom };
}

// Does nothing while redrawing is off; WM_SETREDRAW invalidates the whole client area when it is
// turned on again, so skipped updates are not lost.
void InvalidateItem(const ListState& s, int index)
{
    if (!s.redraw || !Valid(s, index))
        return;
    RECT r = RowRect(s, index);
    RECT client;
    GetClientRect(s.self, &client);
    // RowRect ends with the last column, but the strip to its right belongs to the row as well and
    // is repainted with it.
    r.left = 0;
    r.right = client.right;
    InvalidateRect(s.self, &r, TRUE);
}

namespace {

void InvalidateAll(const ListState& s)
{
    if (s.redraw)
        InvalidateRect(s.self, nullptr, TRUE);
}

// --- Callbacks -----------------------------------------------------------------

// Asks the owner for what `mask` names of an item, into `item`.
void AskDispInfo(ListState& s, int index, int subitem, UINT mask, NMLVDISPINFOA& info, char* buffer, int size)
{
    // Starts from a cleared structure, so a field the owner leaves alone reads as zero. `index`
    // must be valid, because the item's param and state are read unchecked.
    info = {};
    info.item.mask = mask;
    info.item.iItem = index;
    info.item.iSubItem = subitem;
    info.item.pszText = buffer;
    info.item.cchTextMax = size;
    info.item.lParam = s.items[size_t(index)].param;
    info.item.state = s.items[size_t(index)].state;
    // An owner that does not answer thus leaves an empty text rather than whatever was in the
    // caller's array. This is also why a buffer of at least one byte is needed even when only an
    // image is asked for.
    buffer[0] = '\0';
    SendNotify(s.self, LVN_GETDISPINFOA, &info.hdr);
}

} // namespace

// Gives the stored text of a cell, or asks the owner when the cell is a callback. An invalid
// index, a cell that was never set and a list destroyed during the question all give an empty
// text, so callers that go on afterwards must check s.dead themselves.
std::string TextOf(ListState& s, int index, int subitem)
{
    if (!Valid(s, index) || subitem < 0)
        return {};
    // This reference holds only until AskDispInfo: the owner may insert or delete items while
    // answering. The code after it indexes s.items afresh.
    const Item& item = s.items[size_t(index)];
    if (size_t(subitem) >= item.cells.size())
        return {};
    if (!item.cells[size_t(subitem)].callback)
        return item.cells[size_t(subitem)].text;
    char buffer[260];
    NMLVDISPINFOA info;
    AskDispInfo(s, index, subitem, LVIF_TEXT, info, buffer, int(sizeof buffer));
    // The owner may point pszText at a string of its own, set it to null or hand back the callback
    // marker. The marker is not a string and must not be read.
    if (s.dead || !info.item.pszText || info.item.pszText == LPSTR_TEXTCALLBACKA)
        return {};
    // strnlen bounds the read to the 260 bytes even if the owner filled them without a terminator.
    // An owner's own string has no such limit and must be terminated.
    std::string text = info.item.pszText == buffer ? std::string(buffer, strnlen(buffer, sizeof buffer))
                                                   : std::string(info.item.pszText);
    // With LVIF_DI_SETITEM the owner asks the list to keep the answer: the cell becomes an
    // ordinary text and is not asked for again. Item and cell are checked once more, as either may
    // have gone during the notification.
    if ((info.item.mask & LVIF_DI_SETITEM) && Valid(s, index) && size_t(subitem) < s.items[size_t(index)].cells.size())
        s.items[size_t(index)].cells[size_t(subitem)] = Cell { text, false };
    return text;
}

// Works like TextOf for the one image of an item. -1 means no such item or a destroyed list; an
// owner that does not answer the callback gives 0, the value the cleared structure starts with.
int ImageOf(ListState& s, int index)
{
    if (!Valid(s, index))
        return -1;
    if (s.items[size_t(index)].image != I_IMAGECALLBACK)
        return s.items[size_t(index)].image;
    // One byte only for the terminator AskDispInfo writes; no text is asked for.
    char buffer[1];
    NMLVDISPINFOA info;
    AskDispInfo(s, index, 0, LVIF_IMAGE, info, buffer, 1);
    if (s.dead)
        return -1;
    if ((info.item.mask & LVIF_DI_SETITEM) && Valid(s, index))
        s.items[size_t(index)].image = info.item.iImage;
    return info.item.iImage;
}

namespace {

// --- Notifications ---------------------------------------------------------------

LRESULT NotifyList(ListState& s, UINT code, int index, int subitem, UINT changed, UINT old_state, UINT new_state,
                   POINT at = {})
{
    NMLISTVIEW nm {};
    nm.iItem = index;
    nm.iSubItem = subitem;
    nm.uChanged = changed;
    nm.uOldState = old_state;
    nm.uNewState = new_state;
    nm.ptAction = at;
    // The param is read from the item at this moment, so a notification about a deletion has to go
    // out while the item is still in the list. For index -1 it stays 0.
    if (Valid(s, index))
        nm.lParam = s.items[size_t(index)].param;
    // The owner's answer matters to LVN_ITEMCHANGING and LVN_DELETEALLITEMS; after any call here
    // the list may be dead and its items changed.
    return SendNotify(s.self, code, &nm.hdr);
}

// GetKeyState sets the high bit of its short for a key that is down, which makes the value
// negative.
UINT KeyFlags()
{
    UINT flags = 0;
    if (GetKeyState(VK_MENU) < 0)
        flags |= LVKF_ALT;
    if (GetKeyState(VK_CONTROL) < 0)
        flags |= LVKF_CONTROL;
    if (GetKeyState(VK_SHIFT) < 0)
        flags |= LVKF_SHIFT;
    return flags;
}

// --- Scrolling -------------------------------------------------------------------

int MaxTop(const ListState& s)
{
    // The highest first row that still fills the page: 50 items at 9 per page give 41, showing
    // 41..49. A list that fits on one page cannot scroll and gives 0.
    return std::max(0, Count(s) - std::max(1, RowsPerPage(s)));
}

void UpdateScrollBar(ListState& s)
{
    if (StyleOf(s) & LVS_NOSCROLL)
        return;
    SCROLLINFO si {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // The range ends at the last index, not at the count. Windows lets the thumb go up to nMax -
    // nPage + 1, here 49 - 9 + 1 = 41 for 50 items at 9 per page, the same limit as MaxTop.
    si.nMax = std::max(0, Count(s) - 1);
    si.nPage = UINT(std::max(1, RowsPerPage(s)));
    si.nPos = s.top;
    SetScrollInfo(s.self, SB_VERT, &si, s.redraw);
}

void LayoutHeader(ListState& s);

// Takes any row number and clamps it, so callers may pass s.top plus or minus a distance without
// checking. The list is repainted and an open edit box moved only when the first row really
// changes.
void SetTop(ListState& s, int top)
{
    top = std::clamp(top, 0, MaxTop(s));
    if (top != s.top) {
        s.top = top;
        InvalidateAll(s);
        if (s.edit)
            PlaceEdit(s);
    }
    // Done even when top stayed put, since the item count or page size may have changed.
    UpdateScrollBar(s);
}

void EnsureVisible(ListState& s, int index, bool partial_ok = false)
{
    if (!Valid(s, index))
        return;
    // Scrolls as little as possible: a row above becomes the first, a row below becomes the last
    // whole one. With 9 rows per page and top 0, row 12 sets top to 4. With partial_ok the cut-off
    // row just below the page, row 9 here, counts as visible.
    int page = std::max(1, RowsPerPage(s));
    if (index < s.top)
        SetTop(s, index);
    else if (index >= s.top + page && !(partial_ok && index == s.top + page))
        SetTop(s, index - page + 1);
}

// The header across the top of the client area, as wide as it.
void LayoutHeader(ListState& s)
{
    if (!s.header)
        return;
    RECT client;
    GetClientRect(s.self, &client);
    // The header window is kept but hidden at height 0, so its items survive and it can be shown
    // again when the style changes.
    if (StyleOf(s) & LVS_NOCOLUMNHEADER) {
        SetWindowPos(s.header, nullptr, 0, 0, client.right, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        return;
    }
    // HDM_LAYOUT makes the header fill `pos` with the place and height it wants inside the client
    // rectangle.
    WINDOWPOS pos {};
    HDLAYOUT layout { &client, &pos };
    SendMessageA(s.header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    // The header is at least as wide as all columns together, even beyond the client area, so that
    // its items keep lining up with the cells.
    SetWindowPos(s.header, nullptr, pos.x, pos.y, std::max(pos.cx, TotalWidth(s)), pos.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void UpdateRowHeight(ListState& s)
{
    // The tallest of text and images, each with one extra pixel, sets the row: text of 13 and
    // images of 16 give 17.
    int height = TextHeight(s.self, FontOf(s)) + 1;
    height = std::max(height, ImageHeight(s.small_images) + 1);
    height = std::max(height, ImageHeight(s.state_images) + 1);
    // A height from the owner replaces the measured one, even if it is smaller.
    if (s.owner_row_height > 0)
        height = s.owner_row_height;
    s.row_height = std::max(1, height);
}

// The order matters: the header's height and the row height decide how many rows fit, that decides
// the highest allowed top, and the scroll bar shows the result. Needed after any change of size,
// style, font or images.
void Relayout(ListState& s)
{
    LayoutHeader(s);
    UpdateRowHeight(s);
    s.top = std::clamp(s.top, 0, MaxTop(s));
    UpdateScrollBar(s);
    InvalidateAll(s);
}

// --- State changes -----------------------------------------------------------------

// Changes the bits of `mask` of one item to those of `state`, asking the
// owner first; answers false when the owner refused or the list is gone.
bool ChangeState(ListState& s, int index, UINT state, UINT mask)
{
    if (!Valid(s, index))
        return false;
    // Only masked bits move: an item that is selected and focused, with mask LVIS_SELECTED and
    // state 0, keeps its focus.
    UINT old_state = s.items[size_t(index)].state;
    UINT new_state = (old_state & ~mask) | (state & mask);
    // Nothing to do counts as success and sends no notification, so callers may set a state again
    // freely.
    if (new_state == old_state)
        return true;
    if (NotifyList(s, LVN_ITEMCHANGING, index, 0, LVIF_STATE, old_state, new_state) || s.dead)
        return false;
    // The owner may have deleted items while it was being asked, so the index is tested again
    // before it is used.
    if (!Valid(s, index))
        return false;
    s.items[size_t(index)].state = new_state;
    // s.focus follows the LVIS_FOCUSED bit here, so callers change the bit and leave the index
    // alone. Losing the bit clears s.focus only if it still points at this item.
    if ((new_state & LVIS_FOCUSED) && !(old_state & LVIS_FOCUSED))
        s.focus = index;
    else if (!(new_state & LVIS_FOCUSED) && s.focus == index)
        s.focus = -1;
    InvalidateItem(s, index);
    // Sent once item, focus index and invalidation are all in order, because the owner may query,
    // change or destroy the list from inside it.
    NotifyList(s, LVN_ITEMCHANGED, index, 0, LVIF_STATE, old_state, new_state);
    return !s.dead;
}

// Sets the state of one item (index -1: every item) and keeps the rules:
// one focused item, and one selected in a single-selection list.
bool SetState(ListState& s, int index, UINT state, UINT mask)
{
    if (index == -1) {
        // Count is read anew in each round, as the owner may add or remove items in between.
        for (int i = 0; i < Count(s); ++i) {
            UINT bits = state;
            UINT m = mask;
            if ((m & LVIS_FOCUSED) && (bits & LVIS_FOCUSED))
                m &= ~LVIS_FOCUSED; // "every item" cannot all be focused
            if ((StyleOf(s) & LVS_SINGLESEL) && (bits & LVIS_SELECTED))
                m &= ~LVIS_SELECTED;
            // One item the owner refuses to change does not stop the rest; only the end of the
            // list does. The loop therefore answers true even after refusals.
            if (!ChangeState(s, i, bits, m) && s.dead)
                return false;
        }
        return true;
    }
    if (!Valid(s, index))
        return false;
    // The old focus goes first, so that two items are not focused at once. If the owner refuses to
    // let it go, the call fails and the new item stays as it was.
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED) && s.focus != index && Valid(s, s.focus)) {
        if (!ChangeState(s, s.focus, 0, LVIS_FOCUSED))
            return false;
    }
    // Likewise the previous selection is cleared before the new one is set, and a refusal there
    // keeps it.
    if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (StyleOf(s) & LVS_SINGLESEL)) {
        for (int i = 0; i < Count(s); ++i)
            if (i != index && (s.items[size_t(i)].state & LVIS_SELECTED))
                if (!ChangeState(s, i, 0, LVIS_SELECTED))
                    return false;
    }
    return ChangeState(s, index, state, mask);
}

// The user's choice of one item: it alone selected, and focused. Items
// that lose their selection or focus hear of it first, one change each.
void SelectOnly(ListState& s, int index)
{
    for (int i = 0; i < Count(s) && !s.dead; ++i) {
        if (i == index)
            continue;
        // Selection and focus are taken away in a single change, so an item with both causes one
        // pair of notifications.
        if (s.items[size_t(i)].state & (LVIS_SELECTED | LVIS_FOCUSED))
            ChangeState(s, i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    }
    if (!s.dead && Valid(s, index))
        ChangeState(s, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The mark is the fixed end of a later Shift selection, see SelectRange.
    if (!s.dead)
        s.mark = index;
}

// Selects the items from the mark to `index` and no others, focusing
// `index`.
void SelectRange(ListState& s, int index)
{
    // Without a valid mark the range is `index` alone. The mark itself is not moved here, so a
    // further Shift click measures from the same item: with mark 5, row 2 selects 2..5 and then
    // row 7 selects 5..7.
    int from = Valid(s, s.mark) ? s.mark : index;
    int low = std::min(from, index), high = std::max(from, index);
    // Items already selected inside the new range are left alone and cause no notification.
    for (int i = 0; i < Count(s) && !s.dead; ++i)
        if ((i < low || i > high) && (s.items[size_t(i)].state & LVIS_SELECTED))
            ChangeState(s, i, 0, LVIS_SELECTED);
    for (int i = low; i <= high && !s.dead && i < Count(s); ++i)
        ChangeState(s, i, LVIS_SELECTED, LVIS_SELECTED);
    // Through SetState rather than ChangeState, so that the previously focused item loses its
    // focus.
    if (!s.dead)
        SetState(s, index, LVIS_FOCUSED, LVIS_FOCUSED);
}

void MoveFocus(ListState& s, int index, bool only_focus)
{
    if (!Valid(s, index))
        return;
    // A single-selection list ignores Ctrl and Shift here: moving the focus always moves the
    // selection along.
    bool single = (StyleOf(s) & LVS_SINGLESEL) != 0;
    // Focus moves on its own; selection and mark stay, so a Ctrl move can be followed by
    // Ctrl+Space on the item reached.
    if (only_focus && !single)
        SetState(s, index, LVIS_FOCUSED, LVIS_FOCUSED);
    else if (GetKeyState(VK_SHIFT) < 0 && !single)
        SelectRange(s, index);
    else
        SelectOnly(s, index);
    if (!s.dead)
        EnsureVisible(s, index);
}

// --- Items ---------------------------------------------------------------------------

void EnsureCells(Item& item, int subitem)
{
    // Cells are created only as far as they are set: sub-item 3 grows the item to 4 cells. Growing
    // may move the cells in memory, so references into them must be taken afterwards.
    if (subitem >= 0 && size_t(subitem) >= item.cells.size())
        item.cells.resize(size_t(subitem) + 1);
}

// `subitem` must not be negative; SetItem refuses such values before it comes here.
void SetCellText(Item& item, int subitem, LPCSTR text)
{
    EnsureCells(item, subitem);
    Cell& cell = item.cells[size_t(subitem)];
    // The marker is recognised by its pointer value and must be ruled out before the pointer is
    // read as a string. A null text empties the cell.
    cell.callback = text == LPSTR_TEXTCALLBACKA;
    cell.text = cell.callback || !text ? "" : text;
}

// `size` includes the terminator, which is written whenever there is room for one byte: "hello"
// into 4 bytes becomes "hel".
void CopyText(const std::string& text, LPSTR out, int size)
{
    if (!out || size <= 0)
        return;
    size_t n = std::min(text.size(), size_t(size - 1));
    text.copy(out, n);
    out[n] = '\0';
}

LRESULT InsertItem(ListState& s, const LVITEMA* in)
{
    // An item can only be inserted as a whole; its sub-items are filled afterwards through
    // SetItem.
    if (!in || in->iSubItem != 0)
        return -1;
    Item item;
    if (in->mask & LVIF_TEXT)
        SetCellText(item, 0, in->pszText);
    if (in->mask & LVIF_IMAGE)
        item.image = in->iImage;
    if (in->mask & LVIF_PARAM)
        item.param = in->lParam;
    if (in->mask & LVIF_INDENT)
        item.indent = std::max(0, in->iIndent);
    // Bits outside stateMask are dropped. This state arrives with the item and sends no
    // LVN_ITEMCHANGING or LVN_ITEMCHANGED.
    if (in->mask & LVIF_STATE)
        item.state = in->state & in->stateMask;
    // An index past the end appends, so 99 in a list of 3 becomes 3, and a negative one goes to
    // the front. The answer tells the caller the real place.
    int at = std::clamp(in->iItem, 0, Count(s));
    s.items.insert(s.items.begin() + at, item);
    // Stored indexes at or after the new item move up with their items: focus 3 becomes 4 after an
    // insertion at 1. A value of -1 is below every `at` and stays.
    if (s.focus >= at)
        ++s.focus;
    if (s.mark >= at)
        ++s.mark;
    if (s.edit_item >= at)
        ++s.edit_item;
    // The rules of focus and single selection hold for the new item too.
    if (item.state & LVIS_FOCUSED) {
        // s.focus has been shifted by now, so it names the item that was focused before. Its bit
        // is cleared directly, without notifications.
        if (Valid(s, s.focus))
            s.items[size_t(s.focus)].state &= ~LVIS_FOCUSED;
        s.focus = at;
    }
    if ((item.state & LVIS_SELECTED) && (StyleOf(s) & LVS_SINGLESEL))
        for (int i = 0; i < Count(s); ++i)
            if (i != at)
                s.items[size_t(i)].state &= ~LVIS_SELECTED;
    UpdateScrollBar(s);
    InvalidateAll(s);
    // Last, as the owner may destroy the list here; only the local `at` is used after it.
    NotifyList(s, LVN_INSERTITEM, at, 0, 0, 0, 0);
    return at;
}

LRESULT GetItem(ListState& s, LVITEMA* out)
{
    if (!out || !Valid(s, out->iItem))
        return FALSE;
    int index = out->iItem;
    const Item& item = s.items[size_t(index)];
    // The state belongs to the whole row and is given for any sub-item, while param and indent are
    // filled in for sub-item 0 only.
    if (out->mask & LVIF_STATE)
        out->state = item.state & out->stateMask;
    if (out->iSubItem == 0) {
        if (out->mask & LVIF_PARAM)
            out->lParam = item.param;
        if (out->mask & LVIF_INDENT)
            out->iIndent = item.indent;
    }
    if (out->mask & LVIF_IMAGE) {
        // ImageOf and TextOf may ask the owner, so the `item` reference above is not used from
        // here on, and s.dead is checked after each.
        int image = ImageOf(s, index);
        if (s.dead)
            return FALSE;
        out->iImage = image;
    }
    if (out->mask & LVIF_TEXT) {
        std::string text = TextOf(s, index, out->iSubItem);
        if (s.dead)
            return FALSE;
        // The text is copied into the caller's own buffer and cut to its size; the pointer is left
        // as it is.
        CopyText(text, out->pszText, out->cchTextMax);
    }
    return TRUE;
}

LRESULT SetItem(ListState& s, const LVITEMA* in)
{
    if (!in || !Valid(s, in->iItem) || in->iSubItem < 0)
        return FALSE;
    int index = in->iItem;
    // A sub-item has nothing but text to set. It changes without notifications, and other mask
    // bits are ignored yet still answered with TRUE.
    if (in->iSubItem > 0) {
        if (in->mask & LVIF_TEXT) {
            SetCellText(s.items[size_t(index)], in->iSubItem, in->pszText);
            InvalidateItem(s, index);
        }
        return TRUE;
    }
    // State is kept apart because SetState sends its own pair of notifications for it.
    UINT changed = in->mask & (LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT);
    if (changed) {
        // One question covers all these fields, and a refusal also leaves the state part of the
        // request undone.
        if (NotifyList(s, LVN_ITEMCHANGING, index, 0, changed, 0, 0) || s.dead || !Valid(s, index))
            return FALSE;
        // Taken only after the notification, which may have moved the items in memory.
        Item& item = s.items[size_t(index)];
        if (in->mask & LVIF_TEXT)
            SetCellText(item, 0, in->pszText);
        if (in->mask & LVIF_IMAGE)
            item.image = in->iImage;
        if (in->mask & LVIF_PARAM)
            item.param = in->lParam;
        if (in->mask & LVIF_INDENT)
            item.indent = std::max(0, in->iIndent);
        InvalidateItem(s, index);
        NotifyList(s, LVN_ITEMCHANGED, index, 0, changed, 0, 0);
        if (s.dead)
            return FALSE;
    }
    // SetState checks the index itself, so an item deleted by the owner during LVN_ITEMCHANGED
    // gives FALSE here.
    if (in->mask & LVIF_STATE)
        return SetState(s, index, in->state, in->stateMask) ? TRUE : FALSE;
    return TRUE;
}

void RemoveAt(ListState& s, int index)
{
    s.items.erase(s.items.begin() + index);
    // Keeps a stored index on its item: after removing row 2, index 4 becomes 3, and an index that
    // was 2 becomes -1. A -1 stays as it is.
    auto shift = [&](int& at) {
        if (at == index)
            at = -1;
        else if (at > index)
            --at;
    };
    shift(s.focus);
    shift(s.mark);
    shift(s.edit_on_release);
    shift(s.edit_pending);
    // There is no case for the edited item itself: DeleteItem and DeleteAllItems end its edit
    // before they remove it.
    if (s.edit_item > index)
        --s.edit_item;
}

LRESULT DeleteItem(ListState& s, int index)
{
    if (!Valid(s, index))
        return FALSE;
    // The edit box must be gone before its item is. Ending the edit may run the owner's code, so
    // index and list are checked again.
    if (s.edit && s.edit_item == index) {
        EndEdit(s, false);
        if (s.dead || !Valid(s, index))
            return FALSE;
    }
    // Sent before the removal, while the item can still be read and its param reaches the owner,
    // who may need it to release what it points to.
    NotifyList(s, LVN_DELETEITEM, index, 0, 0, 0, 0);
    if (s.dead || !Valid(s, index))
        return FALSE;
    RemoveAt(s, index);
    // A shorter list may have a lower highest top; without this the last page could show empty
    // rows.
    s.top = std::clamp(s.top, 0, MaxTop(s));
    UpdateScrollBar(s);
    InvalidateAll(s);
    return TRUE;
}

LRESULT DeleteAllItems(ListState& s)
{
    if (s.edit) {
        EndEdit(s, false);
        if (s.dead)
            return FALSE;
    }
    // A non-zero answer spares the owner one LVN_DELETEITEM per item.
    bool each = !NotifyList(s, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0);
    if (s.dead)
        return FALSE;
    // Goes from the last item to the first so that the remaining indexes do not shift under the
    // owner. The count is read anew each time, because the owner may change the list in its
    // handler.
    while (!s.items.empty()) {
        int index = Count(s) - 1;
        if (each) {
            NotifyList(s, LVN_DELETEITEM, index, 0, 0, 0, 0);
            if (s.dead)
                return FALSE;
            if (!Valid(s, index))
                continue;
        }
        RemoveAt(s, index);
    }
    s.top = 0;
    s.focus = s.mark = -1;
    UpdateScrollBar(s);
    InvalidateAll(s);
    return TRUE;
}

bool Matches(const ListState& s, int index, UINT flags)
{
    // Every state flag that is set must hold. With none set each item matches, so LVNI_ALL walks
    // the whole list. The index must be valid.
    UINT state = s.items[size_t(index)].state;
    if ((flags & LVNI_SELECTED) && !(state & LVIS_SELECTED))
        return false;
    if ((flags & LVNI_FOCUSED) && !(state & LVIS_FOCUSED))
        return false;
    if ((flags & LVNI_CUT) && !(state & LVIS_CUT))
        return false;
    if ((flags & LVNI_DROPHILITED) && !(state & LVIS_DROPHILITED))
        return false;
    return true;
}

LRESULT GetNextItem(const ListState& s, int start, UINT flags)
{
    // `start` itself is left out in both directions: 5 begins at 4 going up and at 6 going down. A
    // start beyond the end is pulled back to the count first.
    if (flags & LVNI_ABOVE) {
        for (int i = std::min(start, Count(s)) - 1; i >= 0; --i)
            if (Matches(s, i, flags))
                return i;
        return -1;
    }
    if (flags & (LVNI_TOLEFT | LVNI_TORIGHT))
        return -1; // a report list has one item per row
    // A start of -1 begins with item 0. LVNI_BELOW needs no case of its own, as rows further down
    // are simply the later indexes.
    for (int i = std::max(start + 1, 0); i < Count(s); ++i)
        if (Matches(s, i, flags))
            return i;
    return -1;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    if (prefix.size() > text.size())
        return false;
    // Compares byte by byte without regard to case. The casts are needed because std::tolower is
    // undefined for negative char values other than EOF.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

LRESULT FindItem(ListState& s, int start, const LVFINDINFOA* find)
{
    if (!find)
        return -1;
    int n = Count(s);
    int first = std::max(start + 1, 0);
    // With 5 items and start 3, wrapping visits 4, 0, 1, 2 and finally 3 itself; without it only 4
    // is visited.
    int steps = (find->flags & LVFI_WRAP) ? n : n - first;
    for (int k = 0; k < steps; ++k) {
        int i = (first + k) % std::max(n, 1);
        // A search by param ignores the text and never asks the owner, so the index stays valid
        // throughout.
        if (find->flags & LVFI_PARAM) {
            if (s.items[size_t(i)].param == find->lParam)
                return i;
            continue;
        }
        if (!find->psz)
            return -1;
        // May ask the owner for a callback text. If the owner shortens the list meanwhile, TextOf
        // gives an empty text for the indexes that are gone.
        std::string text = TextOf(s, i, 0);
        if (s.dead)
            return -1;
        bool partial = (find->flags & LVFI_PARTIAL) != 0;
        if (partial ? StartsWith(text, find->psz) : strcasecmp(text.c_str(), find->psz) == 0)
            return i;
    }
    return -1;
}

LRESULT SortItems(ListState& s, LPARAM data, PFNLVCOMPARE compare)
{
    if (!compare)
        return FALSE;
    // An open edit is bound to a row number, which would name another item after sorting.
    if (s.edit)
        EndEdit(s, false);
    if (s.dead)
        return FALSE;
    // Focus and mark are indexes, so they travel with their items as flags and are turned back
    // into indexes afterwards. The selection is part of the item's state and needs no such help.
    struct Entry {
        Item item;
        bool focus, mark;
    };
    std::vector<Entry> entries;
    for (int i = 0; i < Count(s); ++i)
        entries.push_back({ s.items[size_t(i)], i == s.focus, i == s.mark });
    // The owner's function gets the params of two items, not their indexes. The sort is stable, so
    // items it calls equal keep their order.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const Entry& a, const Entry& b) { return compare(a.item.param, b.item.param, data) < 0; });
    s.focus = s.mark = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        s.items[i] = entries[i].item;
        if (entries[i].focus)
            s.focus = int(i);
        if (entries[i].mark)
            s.mark = int(i);
    }
    InvalidateAll(s);
    return TRUE;
}

// --- Columns -------------------------------------------------------------------------

void SyncHeaderItem(ListState& s, int column, bool insert)
{
    if (!s.header)
        return;
    const Column& c = s.columns[size_t(column)];
    HDITEMA item {};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT | HDI_LPARAM;
    // The cast only satisfies the structure's type; the header reads the text and does not write
    // to it.
    item.pszText = const_cast<LPSTR>(c.text.c_str());
    item.cxy = c.width;
    // The justification bits have the same values in LVCFMT and HDF; other column format bits are
    // not passed on.
    item.fmt = HDF_STRING | (c.fmt & LVCFMT_JUSTIFYMASK);
    item.lParam = column;
    SendMessageA(s.header, insert ? HDM_INSERTITEMA : HDM_SETITEMA, WPARAM(column), reinterpret_cast<LPARAM>(&item));
}

LRESULT InsertColumn(ListState& s, int index, const LVCOLUMNA* in)
{
    if (!in || index < 0)
        return -1;
    Column c;
    int at = std::min(index, int(s.columns.size()));
    // Without LVCF_SUBITEM the column shows the sub-item of its position: one inserted at 2 shows
    // sub-item 2. Existing columns keep their sub-items when they move right.
    c.subitem = (in->mask & LVCF_SUBITEM) ? in->iSubItem : at;
    if (in->mask & LVCF_FMT)
        c.fmt = in->fmt;
    if (in->mask & LVCF_WIDTH)
        c.width = std::max(0, in->cx);
    if ((in->mask & LVCF_TEXT) && in->pszText && in->pszText != LPSTR_TEXTCALLBACKA)
        c.text = in->pszText;
    if (in->mask & LVCF_IMAGE)
        c.image = in->iImage;
    // The column goes in first, because SyncHeaderItem reads it from there.
    s.columns.insert(s.columns.begin() + at, c);
    SyncHeaderItem(s, at, true);
    LayoutHeader(s);
    InvalidateAll(s);
    return at;
}

LRESULT SetColumn(ListState& s, int index, const LVCOLUMNA* in)
{
    if (!in || index < 0 || index >= int(s.columns.size()))
        return FALSE;
    Column& c = s.columns[size_t(index)];
    if (in->mask & LVCF_FMT)
        c.fmt = in->fmt;
    // Widths are never negative; ColumnLeft adds them up and would otherwise put columns over one
    // another.
    if (in->mask & LVCF_WIDTH)
        c.width = std::max(0, in->cx);
    if ((in->mask & LVCF_TEXT) && in->pszText && in->pszText != LPSTR_TEXTCALLBACKA)
        c.text = in->pszText;
    if (in->mask & LVCF_SUBITEM)
        c.subitem = in->iSubItem;
    if (in->mask & LVCF_IMAGE)
        c.image = in->iImage;
    SyncHeaderItem(s, index, false);
    LayoutHeader(s);
    InvalidateAll(s);
    return TRUE;
}

LRESULT GetColumn(const ListState& s, int index, LVCOLUMNA* out)
{
    if (!out || index < 0 || index >= int(s.columns.size()))
        return FALSE;
    const Column& c = s.columns[size_t(index)];
    if (out->mask & LVCF_FMT)
        out->fmt = c.fmt;
    if (out->mask & LVCF_WIDTH)
        out->cx = c.width;
    if (out->mask & LVCF_TEXT)
        CopyText(c.text, out->pszText, out->cchTextMax);
    if (out->mask & LVCF_SUBITEM)
        out->iSubItem = c.subitem;
    if (out->mask & LVCF_IMAGE)
        out->iImage = c.image;
    // Columns are laid out in the order they are stored, so order and index are the same.
    if (out->mask & LVCF_ORDER)
        out->iOrder = index;
    return TRUE;
}

int StringWidth(const ListState& s, const std::string& text)
{
    HDC dc = GetDC(s.self);
    // The device context must get its former font back before it is released.
    HGDIOBJ old = SelectObject(dc, FontOf(s));
    SIZE size {};
    GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(s.self, dc);
    return size.cx;
}

LRESULT SetColumnWidth(ListState& s, int index, int width)
{
    if (index < 0 || index >= int(s.columns.size()))
        return FALSE;
    Column& c = s.columns[size_t(index)];
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
        // The widest text of the column, with the margins it is drawn in.
        int widest = 0;
        // Measures every item, asking the owner for callback texts, so the cost grows with the
        // list.
        for (int i = 0; i < Count(s); ++i) {
            widest = std::max(widest, StringWidth(s, TextOf(s, i, c.subitem)));
            if (s.dead)
                return FALSE;
        }
        // Column 0 adds the way from its left edge to the label in row 0, images and that row's
        // indent included, and 4 more pixels. With a label starting at 36 and a widest text of 80
        // the column becomes 120; in other columns the margin is a flat 12.
        int margin = c.subitem == 0 ? ItemPartRect(s, 0, LVIR_LABEL).left - ColumnLeft(s, index) + 4 : 12;
        widest += margin;
        if (width == LVSCW_AUTOSIZE_USEHEADER) {
            // The header's text needs room as well, so the wider of the two wins.
            widest = std::max(widest, StringWidth(s, c.text) + 12);
            if (index == int(s.columns.size()) - 1) {
                // The last column takes what is left of the client area.
                RECT client;
                GetClientRect(s.self, &client);
                widest = std::max(widest, int(client.right) - ColumnLeft(s, index));
            }
        }
        width = widest;
    }
    // An explicit width arrives here directly, and the automatic ones after measuring.
    c.width = std::max(0, width);
    SyncHeaderItem(s, index, false);
    LayoutHeader(s);
    InvalidateAll(s);
    // The edit box lies over a cell and has to follow when that cell moves or changes its width.
    if (s.edit)
        PlaceEdit(s);
    return TRUE;
}

LRESULT DeleteColumn(ListState& s, int index)
{
    if (index < 0 || index >= int(s.columns.size()))
        return FALSE;
    // Only the column goes. The items keep their cells, so the same sub-item can be shown again by
    // another column.
    s.columns.erase(s.columns.begin() + index);
    if (s.header)
        SendMessageA(s.header, HDM_DELETEITEM, WPARAM(index), 0);
    LayoutHeader(s);
    InvalidateAll(s);
    return TRUE;
}

// --- Hit testing -----------------------------------------------------------------------

LVHITTESTINFO HitTest(ListState& s, POINT p, bool subitems)
{
    LVHITTESTINFO hit {};
    hit.pt = p;
    hit.iItem = -1;
    hit.iSubItem = 0;
    RECT client;
    GetClientRect(s.self, &client);
    int header = HeaderHeight(s);
    // Outside the row area the flags add up, so a point can be both above and to the right. The
    // header counts as above.
    if (p.y < header)
        hit.flags |= LVHT_ABOVE;
    if (p.y >= client.bottom)
        hit.flags |= LVHT_BELOW;
    if (p.x < 0)
        hit.flags |= LVHT_TOLEFT;
    if (p.x >= client.right)
        hit.flags |= LVHT_TORIGHT;
    if (hit.flags)
        return hit;
    // The inverse of RowRect: with a header of 20, rows of 18 and top 3, y 60 gives 3 + 40 / 18 =
    // 5.
    int index = s.top + (p.y - header) / std::max(1, s.row_height);
    // Right of the last column there is no item, even with full-row selection.
    if (!Valid(s, index) || p.x >= TotalWidth(s)) {
        hit.flags = LVHT_NOWHERE;
        return hit;
    }
    if (subitems) {
        for (size_t c = 0; c < s.columns.size(); ++c) {
            int left = ColumnLeft(s, int(c));
            // The left edge belongs to a column and the right edge to the next, so a column of
            // width 0 is never hit.
            if (p.x >= left && p.x < left + s.columns[c].width)
                hit.iSubItem = s.columns[c].subitem;
        }
    }
    RECT state = StateIconRect(s, index);
    RECT icon = ItemPartRect(s, index, LVIR_ICON);
    RECT label = ItemPartRect(s, index, LVIR_LABEL);
    // Tested from left to right. With full-row selection whatever is neither image counts as the
    // label.
    if (s.state_images && PtInRect(&state, p))
        hit.flags = LVHT_ONITEMSTATEICON;
    else if (s.small_images && PtInRect(&icon, p))
        hit.flags = LVHT_ONITEMICON;
    else if (PtInRect(&label, p) || FullRow(s))
        hit.flags = LVHT_ONITEMLABEL;
    else
        hit.flags = LVHT_NOWHERE;
    // LVHT_ONITEM is the union of the icon, label and state icon flags, so any one of them passes.
    if (hit.flags & LVHT_ONITEM)
        hit.iItem = index;
    else if (subitems)
        hit.iItem = index; // a cell right of the label still names its row
    return hit;
}

// --- Mouse -------------------------------------------------------------------------------

NMITEMACTIVATE Activation(ListState& s, POINT p)
{
    // Asks with sub-items, so the row is named even for a point beside the label; iItem is -1 only
    // when no row lies there.
    LVHITTESTINFO hit = HitTest(s, p, true);
    NMITEMACTIVATE nm {};
    // The row and cell under the point, as LVM_SUBITEMHITTEST names them:
    // a cell right of the label still names its row.
    nm.iItem = hit.iItem;
    nm.iSubItem = nm.iItem >= 0 ? hit.iSubItem : 0;
    nm.ptAction = p;
    nm.uKeyFlags = KeyFlags();
    if (Valid(s, nm.iItem))
        nm.lParam = s.items[size_t(nm.iItem)].param;
    return nm;
}

void SendActivation(ListState& s, UINT code, NMITEMACTIVATE nm)
{
    SendNotify(s.self, code, &nm.hdr);
}

// A label edit by mouse waits in two steps: edit_on_release from press to release, then
// edit_pending until the timer fires. This ends either one, and the timer exists only in the
// second.
void CancelPendingEdit(ListState& s)
{
    s.edit_on_release = -1;
    if (s.edit_pending >= 0)
        KillTimer(s.self, kEditTimer);
    s.edit_pending = -1;
}

void OnButtonDown(ListState& s, POINT p, bool right, bool twice)
{
    // Comes first, so that the second press of a double click stops the edit its first click had
    // started.
    CancelPendingEdit(s);
    // Read before SetFocus below, as the click that brings the focus to the list must not start an
    // edit.
    bool had_focus = GetFocus() == s.self;
    LVHITTESTINFO hit = HitTest(s, p, false);
    int index = (hit.flags & LVHT_ONITEM) ? hit.iItem : -1;
    // Also read before anything changes: further down the item is selected by this very click.
    bool was_current = Valid(s, index)
        && (s.items[size_t(index)].state & (LVIS_SELECTED | LVIS_FOCUSED)) == (LVIS_SELECTED | LVIS_FOCUSED);
    if (GetFocus() != s.self) {
        SetFocus(s.self);
        if (s.dead)
            return;
    }
    // The click is described as it was at the press. OnButtonUp sends this copy later, whatever
    // the selection notifications do to the items in between.
    s.press = Activation(s, p);
    bool single = (StyleOf(s) & LVS_SINGLESEL) != 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    // Tested again because the focus notifications may have removed the item.
    if (!Valid(s, index)) {
        // A click beside the items takes the selection away (a right click
        // leaves it for the menu it brings).
        if (!right)
            for (int i = 0; i < Count(s) && !s.dead; ++i)
                if (s.items[size_t(i)].state & LVIS_SELECTED)
                    ChangeState(s, i, 0, LVIS_SELECTED);
    } else if (right) {
        // A right click on a selected item keeps the whole selection and only moves the focus, so
        // that a menu can apply to all selected items.
        if (!(s.items[size_t(index)].state & LVIS_SELECTED))
            SelectOnly(s, index);
        else
            SetState(s, index, LVIS_FOCUSED, LVIS_FOCUSED);
    } else if (control && !single) {
        // Ctrl toggles this item alone. If the owner refuses, focus and mark stay where they were.
        UINT selected = s.items[size_t(index)].state & LVIS_SELECTED;
        if (ChangeState(s, index, selected ? 0 : LVIS_SELECTED, LVIS_SELECTED) && !s.dead) {
            SetState(s, index, LVIS_FOCUSED, LVIS_FOCUSED);
            if (!s.dead)
                s.mark = index;
        }
    } else if (shift && !single) {
        SelectRange(s, index);
    } else {
        SelectOnly(s, index);
    }
    if (s.dead)
        return;
    // A partly visible bottom row is left in place, so the list does not move under the pointer
    // between two clicks.
    if (Valid(s, index))
        EnsureVisible(s, index, true);
    // A second, slow click on the label of the current item edits it.
    if (!right && !twice && had_focus && was_current && (hit.flags & LVHT_ONITEMLABEL) && !control && !shift
        && (StyleOf(s) & LVS_EDITLABELS))
        s.edit_on_release = index;
    // No button is marked as pressed after a double click, so the release that follows sends no
    // further click.
    if (twice) {
        SendActivation(s, right ? NM_RDBLCLK : NM_DBLCLK, s.press);
        return;
    }
    if (right)
        s.right_pressed = true;
    else
        s.left_pressed = true;
    // With the capture the release arrives here even when the pointer has left the list.
    SetCapture(s.self);
}

void OnButtonUp(ListState& s, bool right)
{
    bool& pressed = right ? s.right_pressed : s.left_pressed;
    // A release whose press was not seen, was cancelled, or belonged to a double click is ignored.
    if (!pressed)
        return;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back into this window.
    pressed = false;
    if (GetCapture() == s.self)
        ReleaseCapture();
    if (!right && Valid(s, s.edit_on_release)) {
        // The edit waits for the double-click time: a second press in that span goes through
        // CancelPendingEdit and becomes a double click instead.
        s.edit_pending = s.edit_on_release;
        SetTimer(s.self, kEditTimer, GetDoubleClickTime(), nullptr);
    }
    s.edit_on_release = -1;
    // The notification comes last because the owner may destroy the list in it.
    SendActivation(s, right ? NM_RCLICK : NM_CLICK, s.press);
}

// --- Keyboard ------------------------------------------------------------------------------

bool OnKeyDown(ListState& s, UINT vk)
{
    NMLVKEYDOWN nm {};
    nm.wVKey = WORD(vk);
    SendNotify(s.self, LVN_KEYDOWN, &nm.hdr);
    if (s.dead)
        return true;
    int page = std::max(1, RowsPerPage(s));
    // Read after LVN_KEYDOWN, whose handler may have moved the focus. With no focused item the
    // movement keys other than End start at item 0.
    int from = Valid(s, s.focus) ? s.focus : -1;
    bool control = GetKeyState(VK_CONTROL) < 0;
    int target = -2;
    switch (vk) {
    case VK_UP:
        target = from < 0 ? 0 : std::max(0, from - 1);
        break;
    case VK_DOWN:
        target = from < 0 ? 0 : std::min(Count(s) - 1, from + 1);
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = Count(s) - 1;
        break;
    // With top 20 and 9 rows per page, focus 25 goes to 20. From 20 it goes to 12, which
    // EnsureVisible then puts on top, leaving row 20 as the last on the page.
    case VK_PRIOR:
        // Up to the top of the page, then a page further.
        target = from < 0 ? 0 : (from > s.top ? s.top : std::max(0, from - page + 1));
        break;
    case VK_NEXT: {
        // The mirror image: with top 20 and 9 rows, focus 22 goes to 28, and from there to 36, so
        // the old bottom row becomes the new top one.
        int bottom = s.top + page - 1;
        target
            = from < 0 ? 0 : (from < bottom ? std::min(bottom, Count(s) - 1) : std::min(Count(s) - 1, from + page - 1));
        break;
    }
    case VK_SPACE:
        if (Valid(s, from)) {
            // Ctrl+Space toggles the focused item. Plain Space only selects it and leaves other
            // selections in a multiple-selection list alone.
            if (control && !(StyleOf(s) & LVS_SINGLESEL))
                ChangeState(s, from, (s.items[size_t(from)].state & LVIS_SELECTED) ? 0 : LVIS_SELECTED, LVIS_SELECTED);
            else
                ChangeState(s, from, LVIS_SELECTED, LVIS_SELECTED);
        }
        return true;
    case VK_RETURN: {
        NMITEMACTIVATE nm {};
        // The item is -1 when nothing has the focus; the owner still hears of the key.
        nm.iItem = from;
        nm.uKeyFlags = KeyFlags();
        if (Valid(s, from))
            nm.lParam = s.items[size_t(from)].param;
        SendActivation(s, NM_RETURN, nm);
        return true;
    }
    case VK_F2:
        if ((StyleOf(s) & LVS_EDITLABELS) && Valid(s, from))
            EditLabel(s, from);
        return true;
    default:
        return false;
    }
    // In an empty list End and Down compute -1, which is turned away here.
    if (Count(s) && target >= 0)
        MoveFocus(s, target, control);
    return true;
}

// Type-ahead: the letters typed in a short time name the item, from the
// focused one on; one letter again and again steps through the items that
// start with it.
void OnChar(ListState& s, char ch)
{
    // Codes below 0x20 are control characters such as Enter, Escape and Backspace, not letters of
    // a name.
    if (static_cast<unsigned char>(ch) < 0x20 || !Count(s))
        return;
    ULONGLONG now = ClockNow();
    if (now - s.search_time > kSearchPause)
        s.search.clear();
    if (ch == ' ' && s.search.empty())
        return; // Space selects; only inside a name is it a letter
    s.search_time = now;
    // True when all letters so far equal the new one: "b" and then "b" looks for the next item
    // starting with "b", not for "bb".
    bool repeat = !s.search.empty() && s.search.find_first_not_of(ch) == std::string::npos;
    s.search += ch;
    std::string wanted = repeat ? std::string(1, ch) : s.search;
    int from = Valid(s, s.focus) ? s.focus : -1;
    int n = Count(s);
    // A first or repeated letter starts after the focused item, so it moves on. A longer word
    // starts at the focused item itself: after "b" has found "Bach", typing "a" may stay there.
    int first = (repeat || wanted.size() == 1) ? from + 1 : std::max(from, 0);
    for (int k = 0; k < n; ++k) {
        // Starting at `first` may mean n itself when the last item is focused; the remainder
        // brings the search back to 0. All n items are tried once.
        int i = (first + k + n) % n;
        std::string text = TextOf(s, i, 0);
        if (s.dead)
            return;
        if (StartsWith(text, wanted)) {
            MoveFocus(s, i, false);
            return;
        }
    }
}

// --- Creation ------------------------------------------------------------------------------

void OnCreate(ListState& s, HWND hwnd)
{
    s.self = hwnd;
    s.background = GetSysColor(COLOR_WINDOW);
    s.text_color = GetSysColor(COLOR_WINDOWTEXT);
    s.text_background = GetSysColor(COLOR_WINDOW);
    DWORD style = StyleOf(s);
    DWORD header_style = WS_CHILD | HDS_HORZ | ((style & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS);
    if (!(style & LVS_NOCOLUMNHEADER))
        header_style |= WS_VISIBLE;
    // Created without a size; the Relayout at the end gives the header its place.
    s.header = CreateWindowExA(0, WC_HEADERA, "", header_style, 0, 0, 0, 0, hwnd, nullptr, nullptr, nullptr);
    // Before asking an owner who draws the rows, as the measured height is sent to it as the
    // suggestion.
    UpdateRowHeight(s);
    if (style & LVS_OWNERDRAWFIXED) {
        MEASUREITEMSTRUCT mis {};
        mis.CtlType = ODT_LISTVIEW;
        mis.CtlID = UINT(GetDlgCtrlID(hwnd));
        mis.itemHeight = UINT(s.row_height);
        if (HWND parent = GetParent(hwnd))
            SendMessageA(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        if (s.dead)
            return;
        // Only a differing height is kept. If the owner leaves the suggestion as it is, rows go on
        // following the font and images.
        if (int(mis.itemHeight) > 0 && int(mis.itemHeight) != s.row_height)
            s.owner_row_height = int(mis.itemHeight);
    }
    Relayout(s);
}

// A notification of the header: the list's owner hears it too, then the
// list follows the header's changes.
LRESULT OnHeaderNotify(ListState& s, WPARAM wparam, NMHDR* hdr)
{
    HWND parent = GetParent(s.self);
    // The owner gets the header's message unchanged and its answer is returned to the header, so
    // it can decide on requests the header makes.
    LRESULT answer = parent ? SendMessageA(parent, WM_NOTIFY, wparam, reinterpret_cast<LPARAM>(hdr)) : 0;
    if (s.dead)
        return answer;
    auto* nm = reinterpret_cast<NMHEADERA*>(hdr);
    switch (hdr->code) {
    case HDN_ITEMCHANGEDA:
        // Only widths are taken over. The rows must follow at once, since ColumnLeft works from
        // s.columns and not from the header.
        if (nm->iItem >= 0 && nm->iItem < int(s.columns.size()) && nm->pitem && (nm->pitem->mask & HDI_WIDTH)) {
            s.columns[size_t(nm->iItem)].width = std::max(0, nm->pitem->cxy);
            LayoutHeader(s);
            InvalidateAll(s);
            if (s.edit)
                PlaceEdit(s);
        }
        break;
    case HDN_ITEMCLICKA:
        if (nm->iItem >= 0 && nm->iItem < int(s.columns.size())) {
            NMLISTVIEW click {};
            click.iItem = -1;
            // The owner is told the sub-item the column shows, which can differ from the column's
            // position, and item -1 because no row is meant.
            click.iSubItem = s.columns[size_t(nm->iItem)].subitem;
            SendNotify(s.self, LVN_COLUMNCLICK, &click.hdr);
        }
        break;
    }
    return answer;
}

// The colour LVM_GET/SETBKCOLOR, ...TEXTCOLOR or ...TEXTBKCOLOR names.
COLORREF* ColourOf(ListState& s, UINT message)
{
    switch (message) {
    case LVM_GETBKCOLOR:
    case LVM_SETBKCOLOR:
        return &s.background;
    case LVM_GETTEXTCOLOR:
    case LVM_SETTEXTCOLOR:
        return &s.text_color;
    default:
        return &s.text_background;
    }
}

LRESULT SetImageList(ListState& s, WPARAM which, HIMAGELIST list)
{
    HIMAGELIST* slot = which == LVSIL_SMALL ? &s.small_images
        : which == LVSIL_STATE              ? &s.state_images
        : which == LVSIL_NORMAL             ? &s.normal_images
                                            : nullptr;
    // An unknown kind changes nothing and answers 0.
    if (!slot)
        return 0;
    HIMAGELIST old = *slot;
    *slot = list;
    Relayout(s);
    // The former list goes back to the caller; this function destroys neither of them.
    return reinterpret_cast<LRESULT>(old);
}

LRESULT Handle(ListState& s, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Meaningful for mouse messages only; for others the halves of lparam are just unused numbers.
    POINT p { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
    LRESULT answer;
    // The label editor sees each message first. `answer` is read only if it reports the message as
    // handled.
    if (LabelEditMessage(
            s, message, wparam, lparam, [&] { PlaceEdit(s); }, [&](bool keep) { EndEdit(s, keep); }, &answer))
        return answer;
    switch (message) {
    case WM_NCCREATE:
        // Set this early so that messages arriving before WM_CREATE already find the window.
        s.self = hwnd;
        break;
    case WM_CREATE:
        OnCreate(s, hwnd);
        return 0;
    case WM_DESTROY:
        s.destroying = true;
        CancelPendingEdit(s);
        if (s.edit) {
            // The box goes with the list; the owner hears no end of it.
            s.edit = nullptr;
            s.edit_item = -1;
        }
        if (!s.items.empty()) {
            bool each = !NotifyList(s, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0);
            // The items stay in place while the owner hears of each one, so its param can still be
            // read; they are cleared together afterwards.
            for (int i = Count(s) - 1; each && i >= 0 && !s.dead && i < Count(s); --i)
                NotifyList(s, LVN_DELETEITEM, i, 0, 0, 0, 0);
            s.items.clear();
        }
        return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        PaintUpdate(hwnd, message, wparam, [&](HDC dc, const RECT& update) { Paint(s, dc, update); });
        return 0;
    case WM_ERASEBKGND:
        return TRUE; // WM_PAINT covers the whole client area
    case WM_SIZE:
        Relayout(s);
        return 0;
    case WM_STYLECHANGED:
        Relayout(s);
        return 0;
    case WM_SETFONT:
        s.font = reinterpret_cast<HFONT>(wparam);
        // The header uses the same font and must have it before Relayout asks for its height.
        if (s.header)
            SendMessageA(s.header, WM_SETFONT, wparam, lparam);
        Relayout(s);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_SETREDRAW:
        s.redraw = wparam != 0;
        DefWindowProcA(hwnd, message, wparam, lparam);
        // Catches up on what the invalidation helpers skipped while redrawing was off.
        if (s.redraw) {
            UpdateScrollBar(s);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_SETFOCUS: {
        s.focused = true;
        InvalidateAll(s);
        NMHDR nm {};
        SendNotify(hwnd, NM_SETFOCUS, &nm);
        return 0;
    }
    case WM_KILLFOCUS: {
        s.focused = false;
        InvalidateAll(s);
        NMHDR nm {};
        SendNotify(hwnd, NM_KILLFOCUS, &nm);
        return 0;
    }
    case WM_ENABLE:
        InvalidateAll(s);
        return 0;
    case WM_GETDLGCODE:
        // In a dialog this makes arrow keys and characters come to the list instead of moving
        // between controls.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        if (OnKeyDown(s, UINT(wparam)))
            return 0;
        break;
    case WM_CHAR:
        OnChar(s, char(wparam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: {
        bool right = message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK;
        bool twice = message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK;
        OnButtonDown(s, p, right, twice);
        return 0;
    }
    case WM_LBUTTONUP:
        OnButtonUp(s, false);
        return 0;
    case WM_RBUTTONUP:
        // DefWindowProc turns the release into WM_CONTEXTMENU, so the message goes on unless the
        // list died in NM_RCLICK.
        OnButtonUp(s, true);
        if (s.dead)
            return 0;
        break; // on to WM_CONTEXTMENU
    case WM_CAPTURECHANGED:
        // lparam names the window that takes the capture; if it is another one, or none, the
        // release will not be counted as a click.
        if (reinterpret_cast<HWND>(lparam) != hwnd)
            s.left_pressed = s.right_pressed = false;
        return 0;
    case WM_CANCELMODE:
        s.left_pressed = s.right_pressed = false;
        CancelPendingEdit(s);
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_TIMER:
        if (wparam == kEditTimer) {
            // Read before the cancel, which resets it. Windows timers repeat, so this one has to
            // be stopped on its first tick.
            int index = s.edit_pending;
            CancelPendingEdit(s);
            if (Valid(s, index) && GetFocus() == hwnd)
                EditLabel(s, index);
            return 0;
        }
        break;
    case WM_MOUSEWHEEL:
        if (int rows = WheelRows(s.wheel_rest, wparam))
            SetTop(s, s.top - rows);
        return 0;
    case WM_VSCROLL:
        // A non-zero lparam means a scroll bar control, not the list's own bar.
        if (!lparam)
            SetTop(s, ScrolledTop(hwnd, wparam, s.top, RowsPerPage(s), MaxTop(s)));
        return 0;
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lparam);
        if (hdr && s.header && hdr->hwndFrom == s.header)
            return OnHeaderNotify(s, wparam, hdr);
        break;
    }

    case LVM_GETBKCOLOR:
    case LVM_GETTEXTCOLOR:
    case LVM_GETTEXTBKCOLOR:
        return LRESULT(*ColourOf(s, message));
    case LVM_SETBKCOLOR:
    case LVM_SETTEXTCOLOR:
    case LVM_SETTEXTBKCOLOR:
        *ColourOf(s, message) = COLORREF(lparam);
        InvalidateAll(s);
        return TRUE;
    case LVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wparam == LVSIL_SMALL        ? s.small_images
                                             : wparam == LVSIL_STATE  ? s.state_images
                                             : wparam == LVSIL_NORMAL ? s.normal_images
                                                                      : nullptr);
    case LVM_SETIMAGELIST:
        return SetImageList(s, wparam, reinterpret_cast<HIMAGELIST>(lparam));
    case LVM_GETITEMCOUNT:
        return Count(s);
    case LVM_GETITEMA:
        return GetItem(s, reinterpret_cast<LVITEMA*>(lparam));
    case LVM_SETITEMA:
        return SetItem(s, reinterpret_cast<const LVITEMA*>(lparam));
    case LVM_INSERTITEMA:
        return InsertItem(s, reinterpret_cast<const LVITEMA*>(lparam));
    case LVM_DELETEITEM:
        return DeleteItem(s, int(wparam));
    case LVM_DELETEALLITEMS:
        return DeleteAllItems(s);
    case LVM_GETNEXTITEM:
        // The flags are in the low word only.
        return GetNextItem(s, int(wparam), UINT(LOWORD(lparam)));
    case LVM_FINDITEMA:
        return FindItem(s, int(wparam), reinterpret_cast<const LVFINDINFOA*>(lparam));
    case LVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lparam);
        // On input r->left holds the LVIR code; the rectangle then overwrites it.
        if (!r || !Valid(s, int(wparam)))
            return FALSE;
        *r = ItemPartRect(s, int(wparam), r->left);
        return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lparam);
        if (!r || !Valid(s, int(wparam)))
            return FALSE;
        // Here r->top brings the sub-item and r->left the code, both read before the result is
        // stored. The check that follows is the one SubItemRect depends on.
        int subitem = r->top;
        if (subitem < 0 || (subitem > 0 && ColumnOfSubItem(s, subitem) < 0))
            return FALSE;
        *r = SubItemRect(s, int(wparam), subitem, r->left);
        return TRUE;
    }
    case LVM_GETSTRINGWIDTHA:
        return lparam ? StringWidth(s, reinterpret_cast<LPCSTR>(lparam)) : 0;
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* hit = reinterpret_cast<LVHITTESTINFO*>(lparam);
        if (!hit)
            return -1;
        bool subitems = message == LVM_SUBITEMHITTEST;
        *hit = HitTest(s, hit->pt, subitems);
        if (!subitems && !(hit->flags & LVHT_ONITEM))
            hit->iItem = -1;
        return hit->iItem;
    }
    case LVM_ENSUREVISIBLE:
        EnsureVisible(s, int(wparam), lparam != 0);
        return Valid(s, int(wparam));
    case LVM_SCROLL:
        // lparam is a distance in pixels, and parts of a row are dropped: 40 at a row height of 18
        // scrolls 2 rows, and -40 scrolls back 2.
        SetTop(s, s.top + int(lparam) / std::max(1, s.row_height));
        return TRUE;
    case LVM_REDRAWITEMS:
        for (int i = std::max(0, int(wparam)); i <= int(lparam) && i < Count(s); ++i)
            InvalidateItem(s, i);
        return TRUE;
    case LVM_UPDATE:
        InvalidateItem(s, int(wparam));
        return Valid(s, int(wparam));
    case LVM_EDITLABELA:
        return reinterpret_cast<LRESULT>(EditLabel(s, int(wparam)));
    case LVM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(s.edit);
    case LVM_CANCELEDITLABEL:
        EndEdit(s, false);
        return 0;
    case LVM_GETCOLUMNA:
        return GetColumn(s, int(wparam), reinterpret_cast<LVCOLUMNA*>(lparam));
    case LVM_SETCOLUMNA:
        return SetColumn(s, int(wparam), reinterpret_cast<const LVCOLUMNA*>(lparam));
    case LVM_INSERTCOLUMNA:
        return InsertColumn(s, int(wparam), reinterpret_cast<const LVCOLUMNA*>(lparam));
    case LVM_DELETECOLUMN:
        return DeleteColumn(s, int(wparam));
    case LVM_GETCOLUMNWIDTH:
        return int(wparam) >= 0 && int(wparam) < int(s.columns.size()) ? s.columns[wparam].width : 0;
    case LVM_SETCOLUMNWIDTH:
        // The cast to short restores the sign of LVSCW_AUTOSIZE and LVSCW_AUTOSIZE_USEHEADER,
        // which are negative and would otherwise be taken for huge widths.
        return SetColumnWidth(s, int(wparam), short(LOWORD(lparam)));
    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(s.header);
    case LVM_GETTOPINDEX:
        return s.top;
    case LVM_GETCOUNTPERPAGE:
        return RowsPerPage(s);
    case LVM_SETITEMSTATE: {
        auto* in = reinterpret_cast<const LVITEMA*>(lparam);
        if (!in)
            return FALSE;
        return SetState(s, int(wparam), in->state, in->stateMask) ? TRUE : FALSE;
    }
    case LVM_GETITEMSTATE:
        return Valid(s, int(wparam)) ? LRESULT(s.items[wparam].state & UINT(lparam)) : 0;
    case LVM_GETITEMTEXTA: {
        auto* out = reinterpret_cast<LVITEMA*>(lparam);
        if (!out || !Valid(s, int(wparam)))
            return 0;
        std::string text = TextOf(s, int(wparam), out->iSubItem);
        if (s.dead)
            return 0;
        CopyText(text, out->pszText, out->cchTextMax);
        // The length of what was really copied, not that of the full text.
        return out->pszText && out->cchTextMax > 0 ? LRESULT(std::strlen(out->pszText)) : 0;
    }
    case LVM_SETITEMTEXTA: {
        auto* in = reinterpret_cast<const LVITEMA*>(lparam);
        if (!in)
            return FALSE;
        // Works on a copy with the mask cut down to the text, so other fields of the caller's
        // structure have no effect. SetItem checks the index and sub-item.
        LVITEMA item = *in;
        item.mask = LVIF_TEXT;
        item.iItem = int(wparam);
        return SetItem(s, &item);
    }
    case LVM_SORTITEMS:
        return SortItems(s, LPARAM(wparam), reinterpret_cast<PFNLVCOMPARE>(lparam));
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(s.items.begin(), s.items.end(),
                             [](const Item& item) { return (item.state & LVIS_SELECTED) != 0; });
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD old = s.ex_style;
        // A mask of 0 means all bits: lparam then replaces the whole extended style, while any
        // other mask changes only its own bits.
        DWORD mask = wparam ? DWORD(wparam) : 0xFFFFFFFF;
        s.ex_style = (s.ex_style & ~mask) | (DWORD(lparam) & mask);
        InvalidateAll(s);
        return LRESULT(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return LRESULT(s.ex_style);
    case LVM_GETSELECTIONMARK:
        return s.mark;
    case LVM_SETSELECTIONMARK: {
        int old = s.mark;
        // An index with no item clears the mark, so SelectRange then starts from the clicked item.
        s.mark = Valid(s, int(lparam)) ? int(lparam) : -1;
        return old;
    }
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DispatchGuarded<ListState>(hwnd, message, wparam, lparam,
                                      [&](ListState& s) { return Handle(s, hwnd, message, wparam, lparam); });
}

struct Registrar {
    // CS_DBLCLKS is what makes Windows send the double-click messages; without it a second press
    // would arrive as an ordinary one.
    Registrar() { RegisterControlClass(WC_LISTVIEWA, ListViewProc, CS_DBLCLKS); }
};
// Its constructor registers the class during static initialisation, before any code could create a
// list by name from main.
Registrar g_registrar;

} // namespace

} // namespace lintavo::user::controls::listview
