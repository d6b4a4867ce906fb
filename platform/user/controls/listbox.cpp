// The "ListBox" control, and "ComboLBox", the same list working for a combo
// box (see combo_list.h).
//
// A list keeps its items (text, item data, selection, and for
// LBS_OWNERDRAWVARIABLE each item's height), the index of the first item
// shown (the top index), the caret (the item with the focus rectangle) and,
// for LBS_EXTENDEDSEL, the anchor where a Shift selection starts. A single-
// selection list has one selected item or none; the multiple-selection
// kinds keep a flag per item.
//
// Selection changes made by the user (mouse, keyboard) are told to the
// parent with LBN_SELCHANGE when the list has LBS_NOTIFY; changes made
// through messages (LB_SETCURSEL, LB_SETSEL...) are not. A change of one
// item's state is drawn at once (WM_DRAWITEM with ODA_SELECT or ODA_FOCUS
// for owner-drawn lists); everything else is drawn by WM_PAINT.
#include "combo_list.h"
#include "control_util.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace lintavo::user::controls {

namespace {

// In a list with strings `text` holds what the caller gave and `data` starts at 0. Without strings
// the caller's value goes into `data` and `text` stays empty. `selected` counts only for the
// multiple-selection kinds; a single-selection list goes by ListState::current and leaves the flag
// alone.
struct Item {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
    int height = 0; // LBS_OWNERDRAWVARIABLE only
};

enum class Selection { Single, Multiple, Extended };

// One per window. `current` is -1 or an index into `items`; `caret` and `anchor` rest at 0 in an
// empty list; `top` goes through ClampedTop when the items, the size or the heights change. Code
// that adds or removes items has to move these indexes along, as Insert and Delete do.
struct ListState {
    HWND self = nullptr;
    HWND combo = nullptr; // the combo box the list works for, if any
    DWORD style = 0;      // as created; the scroll bar may come and go
    std::vector<Item> items;
    int current = -1; // the selected item of a single-selection list
    int caret = 0;
    int anchor = 0;
    int top = 0;
    // In pixels, the height of every item unless the list is of variable height, where it is only
    // the height offered to the owner in WM_MEASUREITEM. OnCreate replaces the starting value with
    // the font's or the owner's.
    int item_height = 13;
    HFONT font = nullptr;
    bool focused = false;
    bool hide_focus = false;
    bool redraw = true;
    bool tracking = false;        // the left button went down in the list
    std::vector<bool> track_base; // the selection when an extended drag started
    bool track_state = true;      // what an extended drag sets its range to
    bool dropped = false;         // a pop-up combo list that is shown
    bool pressed_inside = false;  // ... and the button went down over it
    bool scrolling_bar = false;   // ... while its scroll bar is dragged
    // Wheel movement that has not yet added up to a whole notch, with its sign; see OnWheel.
    int wheel_rest = 0;
    std::vector<int> tab_stops; // dialog units, LBS_USETABSTOPS
    // In pixels; 0 means that none was set, and ColumnWidth then answers the default.
    int column_width = 0;
    int horizontal_extent = 0;
};

constexpr int kTextMargin = 2;

// --- Style and owner --------------------------------------------------------

bool OwnerDrawn(const ListState& s)
{
    return (s.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}

bool Variable(const ListState& s)
{
    return (s.style & LBS_OWNERDRAWVARIABLE) != 0;
}

// An owner-drawn list without LBS_HASSTRINGS has no texts: the value passed with LB_ADDSTRING is
// then the item data itself, not a pointer, and must never be read as one.
bool HasStrings(const ListState& s)
{
    return !OwnerDrawn(s) || (s.style & LBS_HASSTRINGS);
}

// LBS_EXTENDEDSEL is tested first, so a list created with both selection styles is an extended
// one.
Selection KindOf(const ListState& s)
{
    if (s.style & LBS_EXTENDEDSEL)
        return Selection::Extended;
    if (s.style & LBS_MULTIPLESEL)
        return Selection::Multiple;
    return Selection::Single;
}

int Count(const ListState& s)
{
    return int(s.items.size());
}

// Takes the raw message parameter. The last test is there for 64-bit values that the casts cut
// short: 0x100000000 becomes 0 as an int and would pass for the first item. A -1 fails the first
// test.
bool Valid(const ListState& s, WPARAM index)
{
    return int(index) >= 0 && int(index) < Count(s) && index < WPARAM(0x7FFFFFFF);
}

// The window that speaks for the list: its combo box, or itself.
HWND Control(const ListState& s)
{
    return s.combo ? s.combo : s.self;
}

// The window that gets the owner-draw messages and the colours.
HWND Owner(const ListState& s)
{
    return GetParent(Control(s));
}

UINT OwnerType(const ListState& s)
{
    return s.combo ? ODT_COMBOBOX : ODT_LISTBOX;
}

// Focus changes are told even without LBS_NOTIFY; every other code needs that style. A combo's
// list speaks to the combo directly, by the handle it was created with.
void Notify(const ListState& s, UINT code)
{
    bool focus = code == LBN_SETFOCUS || code == LBN_KILLFOCUS;
    if (!focus && !(s.style & LBS_NOTIFY))
        return;
    if (s.combo)
        SendMessageA(s.combo, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(s.self), code), reinterpret_cast<LPARAM>(s.self));
    else
        NotifyParent(s.self, code);
}

HFONT FontOf(const ListState& s)
{
    return s.font ? s.font : DefaultControlFont();
}

// Orders byte by byte, and a text that is the beginning of the other comes first: "ab" against
// "ABC" gives -1. The casts to unsigned char matter, since tolower is undefined for the negative
// values a plain char can have.
int CompareNoCase(const std::string& a, const std::string& b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int x = std::tolower(static_cast<unsigned char>(a[i]));
        int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// --- Geometry ---------------------------------------------------------------

RECT ClientOf(const ListState& s)
{
    RECT r {};
    GetClientRect(s.self, &r);
    return r;
}

// LBS_MULTICOLUMN lists (of fixed height) fill their columns top to bottom,
// as many rows as the client area holds, and scroll by whole columns; the
// top index is then the first item of the first column shown.
constexpr int kDefaultColumnWidth = 120;

// Variable heights and combo lists rule columns out whatever the style says, so the column code
// can count on one item height for all rows.
bool MultiColumn(const ListState& s)
{
    return (s.style & LBS_MULTICOLUMN) && !Variable(s) && !s.combo;
}

// Only whole rows count: a client height of 100 with items of 13 gives 7. The result is at least
// 1, because callers divide by it.
int Rows(const ListState& s)
{
    return std::max(1, ClientOf(s).bottom / std::max(1, s.item_height));
}

int ColumnWidth(const ListState& s)
{
    return s.column_width > 0 ? s.column_width : kDefaultColumnWidth;
}

// Only whole columns count: 300 pixels with columns of 120 give 2, and the cut third column is
// drawn but does not count as shown.
int ShownColumns(const ListState& s)
{
    return std::max(1, ClientOf(s).right / ColumnWidth(s));
}

// Rounds up, so that a partly filled last column counts: 15 items in 7 rows give (15 + 6) / 7 = 3.
int Columns(const ListState& s)
{
    return (Count(s) + Rows(s) - 1) / Rows(s);
}

// An index outside the items gets the common height; LB_GETITEMHEIGHT relies on that for an empty
// list of variable height.
int HeightOf(const ListState& s, int index)
{
    if (Variable(s) && index >= 0 && index < Count(s))
        return s.items[size_t(index)].height;
    return s.item_height;
}

// The item's rectangle in client coordinates, measured from the top index.
RECT ItemRect(const ListState& s, int index)
{
    // Columns are counted from the one `top` starts. With 7 rows, top 7, columns of 120 and items
    // of 13, item 16 is in column 2 - 1 = 1 and row 2, which gives the rectangle 120, 26, 240, 39.
    if (MultiColumn(s)) {
        int rows = Rows(s);
        int width = ColumnWidth(s);
        int column = index / rows - s.top / rows;
        int row = index % rows;
        return RECT { column * width, row * s.item_height, (column + 1) * width, (row + 1) * s.item_height };
    }
    int y = 0;
    // Items before the top index get a negative y: with items of 13 and top 5, item 3 starts at
    // -26. The heights in between are added up one by one, since each item may have its own.
    if (index >= s.top)
        for (int i = s.top; i < index; ++i)
            y += HeightOf(s, i);
    else
        for (int i = index; i < s.top; ++i)
            y -= HeightOf(s, i);
    RECT client = ClientOf(s);
    return RECT { 0, y, client.right, y + HeightOf(s, index) };
}

// How many items from `top` on are wholly shown (one at least).
int FullyShown(const ListState& s, int top)
{
    // Counts places, not items, so the answer can be more than the list has left.
    if (MultiColumn(s))
        return Rows(s) * ShownColumns(s);
    int height = ClientOf(s).bottom;
    int y = 0;
    int n = 0;
    for (int i = top; i < Count(s); ++i) {
        y += HeightOf(s, i);
        if (y > height)
            break;
        ++n;
    }
    // Past the last item there is nothing to add up, so the answer is how many items of the common
    // height would fit, as in an empty list.
    if (top >= Count(s) && !Variable(s))
        n = height / std::max(1, s.item_height);
    // One at least even when a single item is taller than the client area, so that EnsureVisible
    // treats the top item as shown and a page is never zero.
    return std::max(1, n);
}

// The largest top index that still fills the client area. It walks back from the end while whole
// items fit: 20 items of 13 in a height of 100 leave room for 7, so the answer is 13. An empty
// list gives 0, and a last item too tall to fit is still allowed as the top.
int MaxTop(const ListState& s)
{
    // Whole columns again: 15 items in 7 rows make 3 columns, and with 2 shown the last top index
    // is (3 - 2) * 7 = 7.
    if (MultiColumn(s))
        return std::max(0, Columns(s) - ShownColumns(s)) * Rows(s);
    int height = ClientOf(s).bottom;
    int y = 0;
    int top = Count(s);
    while (top > 0 && y + HeightOf(s, top - 1) <= height) {
        y += HeightOf(s, top - 1);
        --top;
    }
    return std::min(top, std::max(0, Count(s) - 1));
}

// The item at a client point, -1 where there is none.
int ItemAt(const ListState& s, POINT p)
{
    if (MultiColumn(s)) {
        int column = p.x / ColumnWidth(s);
        int row = p.y / std::max(1, s.item_height);
        // The signs have to be tested on the point itself, because the divisions round towards
        // zero and turn -5 into column 0. The row test drops the strip under the last whole row:
        // with 7 rows in a height of 100, y = 95 gives row 7, which would otherwise name the first
        // item of the next column.
        if (p.x < 0 || p.y < 0 || row >= Rows(s))
            return -1;
        int index = s.top + column * Rows(s) + row;
        return index < Count(s) ? index : -1;
    }
    int y = p.y;
    if (y < 0)
        return -1;
    int bottom = 0;
    for (int i = s.top; i < Count(s); ++i) {
        bottom += HeightOf(s, i);
        if (y < bottom)
            return i;
    }
    return -1;
}

// Works from the style at creation: without the scroll style there, the list never asks for a bar.
// It has to follow every change of the items, their heights, the top index or the client size.
void UpdateScrollBar(ListState& s)
{
    SCROLLINFO si {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | ((s.style & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0);
    si.nMin = 0;
    if (MultiColumn(s)) {
        if (!(s.style & WS_HSCROLL))
            return;
        // The range counts columns, not items, so OnScroll multiplies a thumb position by the rows
        // to get back to an item.
        si.nMax = std::max(0, Columns(s) - 1);
        si.nPage = UINT(ShownColumns(s));
        si.nPos = s.top / Rows(s);
        SetScrollInfo(s.self, SB_HORZ, &si, s.redraw);
        return;
    }
    if (!(s.style & WS_VSCROLL))
        return;
    si.nMax = std::max(0, Count(s) - 1);
    // Windows lets the thumb go to nMax - nPage + 1. For 20 items with 7 shown that is 19 - 7 + 1
    // = 13, the same as MaxTop. With variable heights the page depends on the top index and
    // changes while scrolling.
    si.nPage = UINT(Count(s) ? FullyShown(s, s.top) : 1);
    if (Count(s) && s.top + int(si.nPage) >= Count(s) && s.top > 0)
        si.nPage = UINT(Count(s) - s.top); // the last page, seen from its end
    si.nPos = s.top;
    SetScrollInfo(s.self, SB_VERT, &si, s.redraw);
}

// Asks for nothing while redrawing is off; WM_SETREDRAW repaints the whole list when it is turned
// on again.
void Invalidate(const ListState& s)
{
    if (s.redraw)
        InvalidateRect(s.self, nullptr, TRUE);
}

// A top index the list can have: within the items, whole columns for a
// multiple-column list.
int ClampedTop(const ListState& s, int top)
{
    // MaxTop is never negative, which std::clamp needs. The rounding comes after it and goes down
    // to the start of a column: 10 with 7 rows becomes 7.
    top = std::clamp(top, 0, MaxTop(s));
    if (MultiColumn(s))
        top -= top % Rows(s);
    return top;
}

// Takes any index and clamps it, so callers may pass positions before the start or past the end.
// The scroll bar is set even when the top stays, because its range or page may have changed.
void SetTop(ListState& s, int top)
{
    top = ClampedTop(s, top);
    if (top != s.top) {
        s.top = top;
        Invalidate(s);
    }
    UpdateScrollBar(s);
}

// Scrolls as little as it can: an item above the view becomes the first one shown, an item below
// it the last one wholly shown. An index outside the items is ignored, so -1 may be passed for no
// item.
void EnsureVisible(ListState& s, int index)
{
    if (index < 0 || index >= Count(s))
        return;
    if (MultiColumn(s)) {
        int column = index / Rows(s);
        int first = s.top / Rows(s);
        // With 2 columns shown from column 0, an item in column 3 makes column 3 - 2 + 1 = 2 the
        // first.
        if (column < first)
            SetTop(s, column * Rows(s));
        else if (column >= first + ShownColumns(s))
            SetTop(s, (column - ShownColumns(s) + 1) * Rows(s));
        return;
    }
    if (index < s.top) {
        SetTop(s, index);
        return;
    }
    if (index < s.top + FullyShown(s, s.top))
        return;
    // Walks back from the item while whole items fit above it. Item 20, with items of 13 in a
    // height of 100, shares the view with 6 others, so the top becomes 14.
    int height = ClientOf(s).bottom;
    int top = index;
    int y = HeightOf(s, index);
    while (top > 0 && y + HeightOf(s, top - 1) <= height) {
        y += HeightOf(s, top - 1);
        --top;
    }
    SetTop(s, top);
}

// Without LBS_NOINTEGRALHEIGHT a list shows whole items only: its height is
// cut to a multiple of the item height.
void CutToWholeItems(const ListState& s, WINDOWPOS* pos)
{
    if ((s.style & LBS_NOINTEGRALHEIGHT) || Variable(s) || s.combo || (pos->flags & SWP_NOSIZE))
        return;
    RECT window {};
    RECT client {};
    GetWindowRect(s.self, &window);
    GetClientRect(s.self, &client);
    // What the window has beyond its client area: the borders and a horizontal scroll bar, if
    // shown. Only the rest may be cut to whole items.
    int frame = (window.bottom - window.top) - client.bottom;
    int inside = pos->cy - frame;
    // With a frame of 4 and items of 13, a height of 104 has 100 inside, of which 91 are 7 whole
    // items, so the window gets 95. A height of one item or less is left as asked, so the list is
    // never cut to nothing.
    if (inside > s.item_height)
        pos->cy = frame + inside - inside % s.item_height;
}

// Sets the window to the size it already has. The call is made for its WM_WINDOWPOSCHANGING, in
// which CutToWholeItems does the work with the present item height. It starts from the present
// size, so repeated calls can only shrink the window.
void ApplyIntegralHeight(ListState& s)
{
    RECT window {};
    GetWindowRect(s.self, &window);
    SetWindowPos(s.self, nullptr, 0, 0, window.right - window.left, window.bottom - window.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- Drawing ----------------------------------------------------------------

bool IsSelected(const ListState& s, int index)
{
    if (index < 0 || index >= Count(s))
        return false;
    if (KindOf(s) == Selection::Single)
        return index == s.current;
    return s.items[size_t(index)].selected;
}

// A combo's list shows its caret while it is dropped down, without regard to the focus flag.
bool ShowsCaret(const ListState& s)
{
    if (s.combo)
        return s.dropped;
    return s.focused;
}

// Besides answering the brush, this lets the owner set the text colour in `dc`, so GetTextColor
// must be called after it. For a combo the combo's parent is asked, with the list as the window;
// when it gives no brush, the default procedure supplies one.
HBRUSH Colours(const ListState& s, HDC dc)
{
    if (s.combo) {
        HWND parent = GetParent(s.combo);
        LRESULT brush = parent
            ? SendMessageA(parent, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(s.self))
            : 0;
        if (!brush)
            brush = DefWindowProcA(s.self, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                                   reinterpret_cast<LPARAM>(s.self));
        return reinterpret_cast<HBRUSH>(brush);
    }
    return ControlColor(s.self, dc, WM_CTLCOLORLISTBOX);
}

// At least 1, so that tab stops worked out from it do not shrink to nothing.
int AverageCharWidth(HDC dc)
{
    TEXTMETRICA tm {};
    GetTextMetricsA(dc, &tm);
    return std::max<int>(1, tm.tmAveCharWidth);
}

// The text of an item, with LBS_USETABSTOPS each tab moving to the next
// stop (given in dialog units, a quarter of the average letter width).
void DrawItemText(const ListState& s, HDC dc, const std::string& text, RECT box)
{
    box.left += kTextMargin;
    UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER;
    if (!(s.style & LBS_USETABSTOPS) || text.find('\t') == std::string::npos) {
        DrawTextA(dc, text.c_str(), int(text.size()), &box, format);
        return;
    }
    int unit = AverageCharWidth(dc);
    std::vector<int> stops;
    for (int du : s.tab_stops)
        stops.push_back(du * unit / 4);
    // One stop repeats at its own distance and no stops means one every 32 units; with a letter
    // width of 6 that is 48 pixels. Several stops are used as given, and a tab past the last of
    // them moves one letter width on.
    int every = stops.size() == 1 ? stops[0] : (stops.empty() ? 32 * unit / 4 : 0);
    // Emptied so that the search below finds no fixed stop and falls through to the repeating
    // distance.
    if (stops.size() == 1)
        stops.clear();
    int origin = box.left;
    int x = origin;
    size_t start = 0;
    // The end of the text is let in too: after a closing tab the last piece is empty, and the
    // search finding no further tab ends the loop.
    while (start <= text.size()) {
        size_t tab = text.find('\t', start);
        std::string piece = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        RECT part { x, box.top, box.right, box.bottom };
        DrawTextA(dc, piece.c_str(), int(piece.size()), &part, format);
        if (tab == std::string::npos)
            break;
        SIZE size {};
        GetTextExtentPoint32A(dc, piece.c_str(), int(piece.size()), &size);
        // Stops are measured from the start of the text, not from the edge of the box, hence the
        // subtraction.
        int end = x + size.cx - origin;
        int next = -1;
        // The stop has to lie beyond the end of the piece, so a tab always moves on. With a
        // distance of 48, a piece ending at 50 goes to (50 / 48 + 1) * 48 = 96, and so does one
        // ending exactly at 48.
        for (int stop : stops)
            if (stop > end) {
                next = stop;
                break;
            }
        if (next < 0)
            next = every > 0 ? (end / every + 1) * every : end + unit;
        x = origin + next;
        start = tab + 1;
    }
}

// Drawing reads the state from here, so a caller has to change the selection or caret before it
// draws. For a combo's list it is the combo that counts as enabled or not.
UINT ItemStateOf(const ListState& s, int index)
{
    UINT state = 0;
    if (IsSelected(s, index))
        state |= ODS_SELECTED;
    if (ShowsCaret(s) && index == s.caret)
        state |= ODS_FOCUS;
    if (!IsWindowEnabled(Control(s)))
        state |= ODS_DISABLED;
    if (s.hide_focus)
        state |= ODS_NOFOCUSRECT;
    return state;
}

void SendDrawItem(const ListState& s, HDC dc, int index, UINT action, UINT state, const RECT& box)
{
    DRAWITEMSTRUCT dis {};
    dis.CtlType = OwnerType(s);
    dis.CtlID = UINT(GetDlgCtrlID(Control(s)));
    dis.itemID = UINT(index);
    dis.itemAction = action;
    dis.itemState = state;
    dis.hwndItem = Control(s);
    dis.hDC = dc;
    dis.rcItem = box;
    // An index of -1 stands for the focus of an empty list; there is no item then, and its data is
    // sent as 0.
    dis.itemData = index >= 0 && index < Count(s) ? s.items[size_t(index)].data : 0;
    if (HWND owner = Owner(s))
        SendMessageA(owner, WM_DRAWITEM, WPARAM(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
}

// Draws one item; `text_colour` is the colour the parent chose.
void DrawOne(const ListState& s, HDC dc, int index, UINT action, HBRUSH brush, COLORREF text_colour)
{
    RECT box = ItemRect(s, index);
    UINT state = ItemStateOf(s, index);
    // The owner gets the rectangle as it is, with nothing filled beneath, and has to paint all of
    // it.
    if (OwnerDrawn(s)) {
        SendDrawItem(s, dc, index, action, state, box);
        return;
    }
    bool selected = state & ODS_SELECTED;
    FillRect(dc, &box, selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : brush);
    int old_mode = SetBkMode(dc, TRANSPARENT);
    // Being disabled wins over being selected for the text only: a selected item of a disabled
    // list keeps the highlight background under grey letters.
    COLORREF colour = (state & ODS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT)
        : selected                           ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                             : text_colour;
    SetTextColor(dc, colour);
    DrawItemText(s, dc, s.items[size_t(index)].text, box);
    SetBkMode(dc, old_mode);
    if ((state & ODS_FOCUS) && !s.hide_focus)
        DrawFocusRect(dc, &box);
}

// An empty list that has the focus shows it where the first item would be.
void DrawEmptyFocus(const ListState& s, HDC dc)
{
    if (Count(s) || !ShowsCaret(s))
        return;
    RECT client = ClientOf(s);
    RECT box { 0, 0, client.right, s.item_height };
    if (OwnerDrawn(s))
        SendDrawItem(s, dc, -1, ODA_FOCUS, ODS_FOCUS, box);
    else if (!s.hide_focus)
        DrawFocusRect(dc, &box);
}

void Paint(ListState& s, HDC dc)
{
    RECT client = ClientOf(s);
    HGDIOBJ old_font = SelectObject(dc, FontOf(s));
    // Must come before the text colour is read, since the owner sets that colour while it answers.
    HBRUSH brush = Colours(s, dc);
    COLORREF text = GetTextColor(dc);
    // What no item covers is filled with the background.
    HRGN rest = CreateRectRgnIndirect(&client);
    for (int i = s.top; i < Count(s); ++i) {
        RECT box = ItemRect(s, i);
        // Items follow one another downwards or, in columns, to the right, so the first one out of
        // view ends the loop. An item that is only partly visible is still drawn.
        if (box.top >= client.bottom || box.left >= client.right)
            break;
        DrawOne(s, dc, i, ODA_DRAWENTIRE, brush, text);
        HRGN item = CreateRectRgnIndirect(&box);
        // Taking each drawn item out of the region lets the background fill go only where no item
        // is. That avoids flicker and keeps the fill from covering the items, which are drawn
        // first.
        CombineRgn(rest, rest, item, RGN_DIFF);
        DeleteObject(item);
    }
    FillRgn(dc, rest, brush);
    DeleteObject(rest);
    DrawEmptyFocus(s, dc);
    SelectObject(dc, old_font);
}

// Draws an item whose selection or focus changed, at once.
void Refresh(const ListState& s, int index, UINT action)
{
    // Nothing is lost by skipping: the state has already changed, and a later WM_PAINT draws from
    // it.
    if (!s.redraw || !IsWindowVisible(s.self))
        return;
    // Callers pass -1 freely, as SetCurrent does when nothing was selected before. Only a focus
    // change of an empty list has something to draw then.
    if (index < 0 || index >= Count(s)) {
        if (!Count(s) && action == ODA_FOCUS) {
            HDC dc = GetDC(s.self);
            RECT client = ClientOf(s);
            RECT box { 0, 0, client.right, s.item_height };
            HBRUSH brush = Colours(s, dc);
            if (OwnerDrawn(s))
                SendDrawItem(s, dc, -1, ODA_FOCUS, ShowsCaret(s) ? ODS_FOCUS : 0, box);
            else {
                // The focus rectangle is drawn by inverting, so a second one over the first would
                // erase it. Filling first gives the right picture whether the focus came or went.
                FillRect(dc, &box, brush);
                DrawEmptyFocus(s, dc);
            }
            ReleaseDC(s.self, dc);
        }
        return;
    }
    RECT box = ItemRect(s, index);
    RECT client = ClientOf(s);
    if (box.bottom <= 0 || box.top >= client.bottom || box.right <= 0 || box.left >= client.right)
        return;
    HDC dc = GetDC(s.self);
    HGDIOBJ old_font = SelectObject(dc, FontOf(s));
    HBRUSH brush = Colours(s, dc);
    DrawOne(s, dc, index, action, brush, GetTextColor(dc));
    SelectObject(dc, old_font);
    ReleaseDC(s.self, dc);
}

// --- Selection --------------------------------------------------------------

bool SetCurrent(ListState& s, int index)
{
    if (index == s.current)
        return false;
    int old = s.current;
    s.current = index;
    Refresh(s, old, ODA_SELECT);
    Refresh(s, index, ODA_SELECT);
    return true;
}

// The index must be valid. An item already in the wanted state is neither drawn nor reported,
// which keeps long ranges from flickering.
bool SetSelected(ListState& s, int index, bool on)
{
    Item& item = s.items[size_t(index)];
    if (item.selected == on)
        return false;
    item.selected = on;
    Refresh(s, index, ODA_SELECT);
    return true;
}

// Sets every item of [first, last] (either order) to `on`; the others are
// cleared or kept as they are.
enum class Others { Keep, Clear };
bool SelectRange(ListState& s, int first, int last, bool on, Others others)
{
    // Lets a selection run upwards: an anchor of 5 and a target of 2 set the items 2 to 5.
    if (first > last)
        std::swap(first, last);
    bool changed = false;
    // Goes through the whole list, so range ends outside it do no harm: selecting all of an empty
    // list passes 0 and -1 and touches nothing.
    for (int i = 0; i < Count(s); ++i) {
        bool inside = i >= first && i <= last;
        if (inside)
            changed |= SetSelected(s, i, on);
        else if (others == Others::Clear)
            changed |= SetSelected(s, i, false);
    }
    return changed;
}

// The new index is stored before drawing, so that the old item loses its focus rectangle. Without
// a visible caret it only moves the index, and the next WM_SETFOCUS draws it.
void SetCaret(ListState& s, int index)
{
    if (index == s.caret)
        return;
    int old = s.caret;
    s.caret = index;
    if (ShowsCaret(s)) {
        Refresh(s, old, ODA_FOCUS);
        Refresh(s, index, ODA_FOCUS);
    }
}

// The user moved to `index` (keyboard or mouse); answers whether the
// selection changed.
struct Modifiers {
    bool shift = false;
    bool control = false;
};

// In a multiple-selection list moving only takes the caret along, and Space does the selecting. In
// an extended list Shift selects from the anchor and leaves the anchor where it is: from anchor 3,
// moving to 5 and back to 4 ends with 3 and 4 selected. Control alone moves the caret without
// selecting, and a plain move selects one item and sets the anchor there.
bool UserSelect(ListState& s, int index, Modifiers keys)
{
    bool changed = false;
    switch (KindOf(s)) {
    case Selection::Single:
        changed = SetCurrent(s, index);
        break;
    case Selection::Multiple:
        break;
    case Selection::Extended:
        if (keys.shift)
            changed = SelectRange(s, s.anchor, index, true, keys.control ? Others::Keep : Others::Clear);
        else if (!keys.control) {
            changed = SelectRange(s, index, index, true, Others::Clear);
            s.anchor = index;
        }
        break;
    }
    SetCaret(s, index);
    EnsureVisible(s, index);
    return changed;
}

// --- Items ------------------------------------------------------------------

int MeasureItem(const ListState& s, int index, ULONG_PTR data)
{
    MEASUREITEMSTRUCT mis {};
    mis.CtlType = OwnerType(s);
    mis.CtlID = UINT(GetDlgCtrlID(Control(s)));
    mis.itemID = UINT(index);
    mis.itemWidth = UINT(ClientOf(s).right);
    // The present height goes out as the default, so an owner that does not fill it in keeps it.
    mis.itemHeight = UINT(s.item_height);
    mis.itemData = data;
    if (HWND owner = Owner(s))
        SendMessageA(owner, WM_MEASUREITEM, WPARAM(mis.CtlID), reinterpret_cast<LPARAM>(&mis));
    // At least 1, since heights are divided by and a list of items without height could not be
    // walked by position.
    return std::max(1, int(mis.itemHeight));
}

// Where a new item goes in a sorted list: after the items that compare
// equal or less.
int SortedPlace(const ListState& s, const Item& item)
{
    // A binary search, which counts on the list being in order already. For "B" among "a", "b",
    // "b", "c" it compares with item 2 (equal, so low is 3), then with item 3 (less, so high is 3)
    // and answers 3, after its equals.
    int low = 0;
    int high = Count(s);
    while (low < high) {
        int middle = (low + high) / 2;
        int order;
        if (HasStrings(s)) {
            order = CompareNoCase(item.text, s.items[size_t(middle)].text);
        } else {
            COMPAREITEMSTRUCT cis {};
            cis.CtlType = OwnerType(s);
            cis.CtlID = UINT(GetDlgCtrlID(Control(s)));
            cis.hwndItem = Control(s);
            // The new item has no place in the list yet, so it goes out with index -1 and the
            // owner compares by the data.
            cis.itemID1 = UINT(-1);
            cis.itemData1 = item.data;
            cis.itemID2 = UINT(middle);
            cis.itemData2 = s.items[size_t(middle)].data;
            HWND owner = Owner(s);
            // Without an owner to ask, every item counts as coming before the new one, which then
            // goes to the end.
            order = owner ? int(SendMessageA(owner, WM_COMPAREITEM, WPARAM(cis.CtlID), reinterpret_cast<LPARAM>(&cis)))
                          : 1;
        }
        if (order < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// A negative index means the end, or the sorted place when `sorted` is set and the list has
// LBS_SORT. LB_INSERTSTRING passes false, so it puts an item where the caller says even in a
// sorted list. An index equal to the count appends; a greater one fails.
LRESULT Insert(ListState& s, int index, LPARAM value, bool sorted)
{
    if (index > Count(s))
        return LB_ERR;
    try {
        Item item;
        if (HasStrings(s))
            item.text = value ? reinterpret_cast<const char*>(value) : "";
        else
            item.data = ULONG_PTR(value);
        if (index < 0)
            index = sorted && (s.style & LBS_SORT) ? SortedPlace(s, item) : Count(s);
        // The owner is asked before the item goes in, so it must go by the index and data in the
        // message; the list does not hold the item yet.
        if (Variable(s)) {
            item.height = MeasureItem(s, index, item.data);
            index = std::min(index, Count(s)); // the owner may have deleted items meanwhile
        }
        s.items.insert(s.items.begin() + index, std::move(item));
    } catch (const std::bad_alloc&) {
        Notify(s, UINT(LBN_ERRSPACE));
        return LB_ERRSPACE;
    }
    // The indexes move along with their items: with item 4 selected, an insertion at 2 or at 4
    // makes it item 5. An insertion past it changes nothing, and -1 stays -1.
    if (KindOf(s) == Selection::Single) {
        if (s.current >= index)
            ++s.current;
    }
    // In a list that was empty the caret and the anchor stay at 0, where they now name the new
    // item.
    if (Count(s) > 1) {
        if (s.caret >= index)
            ++s.caret;
        if (s.anchor >= index)
            ++s.anchor;
    }
    Invalidate(s);
    UpdateScrollBar(s);
    return index;
}

// Sent for owner-drawn lists and for any item with data other than 0, so that the owner can free
// what the data refers to. The item must still be in the list, since its data is read here.
void SendDeleteItem(const ListState& s, int index)
{
    const Item& item = s.items[size_t(index)];
    if (!OwnerDrawn(s) && !item.data)
        return;
    DELETEITEMSTRUCT dis {};
    dis.CtlType = OwnerType(s);
    dis.CtlID = UINT(GetDlgCtrlID(Control(s)));
    dis.itemID = UINT(index);
    dis.hwndItem = Control(s);
    dis.itemData = item.data;
    if (HWND owner = Owner(s))
        SendMessageA(owner, WM_DELETEITEM, WPARAM(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
}

LRESULT Delete(ListState& s, WPARAM index)
{
    if (!Valid(s, index))
        return LB_ERR;
    int i = int(index);
    // Sent before the removal, while the index still names this item for an owner that asks the
    // list about it.
    SendDeleteItem(s, i);
    if (!Valid(s, index)) // the owner changed the list meanwhile
        return Count(s);
    s.items.erase(s.items.begin() + i);
    // Deleting the selected item leaves no selection, and the parent is not told.
    if (s.current == i)
        s.current = -1;
    else if (s.current > i)
        --s.current;
    // The caret stays at its number and so passes to the next item, unless the last one went: with
    // 5 items and the caret at 4, deleting item 4 moves it to 3. An emptied list ends at 0.
    if (s.caret > i || (s.caret == i && s.caret >= Count(s)))
        s.caret = std::max(0, s.caret - 1);
    if (s.anchor > i || (s.anchor == i && s.anchor >= Count(s)))
        s.anchor = std::max(0, s.anchor - 1);
    s.top = ClampedTop(s, s.top);
    Invalidate(s);
    UpdateScrollBar(s);
    return Count(s);
}

// Every item is reported while the list is still whole, and only then are they dropped together.
// It runs for LB_RESETCONTENT and again when the window is destroyed, so owners get WM_DELETEITEM
// in both cases.
void DeleteAll(ListState& s)
{
    for (int i = 0; i < Count(s); ++i)
        SendDeleteItem(s, i);
    s.items.clear();
    s.current = -1;
    s.caret = 0;
    s.anchor = 0;
    s.top = 0;
    Invalidate(s);
    UpdateScrollBar(s);
}

enum class Match { Prefix, Exact };
LRESULT Find(const ListState& s, WPARAM start, LPARAM value, Match match)
{
    int count = Count(s);
    if (!count)
        return LB_ERR;
    // A start outside the list, -1 included, begins the search at the first item.
    int from = (int(start) < 0 || int(start) >= count) ? -1 : int(start);
    std::string wanted = HasStrings(s) && value ? reinterpret_cast<const char*>(value) : "";
    // Begins after the start, wraps round and tries the start itself last: with 5 items and start
    // 3 the order is 4, 0, 1, 2, 3.
    for (int k = 1; k <= count; ++k) {
        int i = (from + k) % count;
        const Item& item = s.items[size_t(i)];
        // Without strings the value is compared with the item data, and the kind of match makes no
        // difference.
        bool hit = HasStrings(s)
            ? (match == Match::Prefix ? StartsWithNoCase(item.text, wanted) : CompareNoCase(item.text, wanted) == 0)
            : item.data == ULONG_PTR(value);
        if (hit)
            return i;
    }
    return LB_ERR;
}

// --- Keyboard and mouse -----------------------------------------------------

Modifiers HeldKeys()
{
    // The high bit says that the key is down. GetKeyState answers for the moment of the message
    // being handled, not for the present one.
    return Modifiers { (GetKeyState(VK_SHIFT) & 0x8000) != 0, (GetKeyState(VK_CONTROL) & 0x8000) != 0 };
}

// Must lie well below any real answer, since KeyTarget may give small negative numbers, such as -1
// for Up on the first item.
constexpr int kNotMine = -1000000;

// The item a key takes the caret to from `from` (before clamping; -1 when
// nothing is selected yet), kNotMine for a key the list leaves alone.
int KeyTarget(const ListState& s, UINT vk, int from)
{
    // A page: what is shown less one item, or the columns shown.
    int page = MultiColumn(s) ? FullyShown(s, s.top) : std::max(1, FullyShown(s, s.top) - 1);
    // In a list of one column Left and Right do the same as Up and Down; in columns they go to the
    // same row of the next column.
    int across = MultiColumn(s) ? Rows(s) : 1;
    switch (vk) {
    case VK_UP:
        return from - 1;
    case VK_LEFT:
        return from - across;
    case VK_DOWN:
        return from + 1;
    case VK_RIGHT:
        return from + across;
    case VK_PRIOR:
        return from - page;
    case VK_NEXT:
        return from + page;
    case VK_HOME:
        return 0;
    case VK_END:
        return Count(s) - 1;
    }
    return kNotMine;
}

// Where keys move from: the selected item of a single-selection list, else
// the caret.
int KeyOrigin(const ListState& s)
{
    return KindOf(s) == Selection::Single ? s.current : s.caret;
}

// Needs at least one item, or the clamp would have its limits crossed; the callers check that. Up
// on the first item gives -1, is clamped to 0, and in a single-selection list changes nothing and
// tells nothing.
void UserMoveTo(ListState& s, int target, Modifiers keys)
{
    target = std::clamp(target, 0, Count(s) - 1);
    bool changed = UserSelect(s, target, keys);
    // A list of several selections tells of every move of the caret.
    if (changed || KindOf(s) != Selection::Single)
        Notify(s, LBN_SELCHANGE);
}

// Space in the multiple-selection kinds. In an extended list Control toggles the item, Shift
// selects from the anchor to the caret, and neither key selects this item alone. Only the Shift
// case leaves the anchor in place. The parent is told each time, even if the selection came out
// the same.
void ToggleCaret(ListState& s, Modifiers keys)
{
    if (s.caret < 0 || s.caret >= Count(s))
        return;
    if (KindOf(s) == Selection::Multiple || keys.control) {
        SetSelected(s, s.caret, !s.items[size_t(s.caret)].selected);
        s.anchor = s.caret;
    } else if (keys.shift) {
        SelectRange(s, s.anchor, s.caret, true, Others::Clear);
    } else {
        SelectRange(s, s.caret, s.caret, true, Others::Clear);
        s.anchor = s.caret;
    }
    Notify(s, LBN_SELCHANGE);
}

// Answers false for a key that is to go on to the default procedure. An empty list still takes its
// own keys, but does nothing with them.
bool OnKeyDown(ListState& s, UINT vk)
{
    int from = KeyOrigin(s);
    if ((s.style & LBS_WANTKEYBOARDINPUT) && !s.combo) {
        // The owner may answer -2 when it has dealt with the key itself, an item for the key to
        // start from, or -1 to let the list go on as usual.
        LRESULT answer
            = SendMessageA(GetParent(s.self), WM_VKEYTOITEM, MAKEWPARAM(vk, s.caret), reinterpret_cast<LPARAM>(s.self));
        if (answer == -2)
            return true;
        if (answer >= 0 && answer < Count(s)) {
            SetCaret(s, int(answer));
            from = int(answer);
        }
    }
    bool space = vk == VK_SPACE;
    // Asked here only to find out whether the key is the list's own; the real target is worked out
    // further down.
    if (!space && KeyTarget(s, vk, from) == kNotMine)
        return false;
    if (!Count(s))
        return true;
    Modifiers keys = HeldKeys();
    if (space) {
        if (KindOf(s) != Selection::Single)
            ToggleCaret(s, keys);
        return true;
    }
    // Down from no selection goes to the first item; up stays there too.
    int target = from < 0 ? 0 : KeyTarget(s, vk, from);
    if (from < 0 && vk == VK_END)
        target = Count(s) - 1;
    UserMoveTo(s, target, keys);
    return true;
}

void OnChar(ListState& s, char ch)
{
    // A list without strings has no letters to search, so the owner chooses the item, and any
    // answer outside the list means no move.
    if ((s.style & LBS_WANTKEYBOARDINPUT) && !HasStrings(s) && !s.combo) {
        LRESULT answer
            = SendMessageA(GetParent(s.self), WM_CHARTOITEM, MAKEWPARAM(static_cast<unsigned char>(ch), s.caret),
                           reinterpret_cast<LPARAM>(s.self));
        if (answer >= 0 && answer < Count(s))
            UserMoveTo(s, int(answer), Modifiers {});
        return;
    }
    if (!HasStrings(s) || static_cast<unsigned char>(ch) < 0x20 || !Count(s))
        return;
    if (ch == ' ' && KindOf(s) != Selection::Single)
        return; // Space toggles the selection instead
    // The next item after the current one that starts with the letter.
    int from = KeyOrigin(s);
    // The search leaves the current item to the last, so pressing a letter again goes round all
    // that start with it: in "Alpha", "Beta", "Axis", "a" goes from item 0 to 2 and then back to
    // 0.
    std::string letter(1, ch);
    LRESULT found = Find(s, WPARAM(from), reinterpret_cast<LPARAM>(letter.c_str()), Match::Prefix);
    if (found != LB_ERR)
        UserMoveTo(s, int(found), Modifiers {});
}

// The item a point goes to while the button is held: above or below the
// list the items scroll into view one at a time.
int TrackedItem(ListState& s, POINT p)
{
    RECT client = ClientOf(s);
    if (MultiColumn(s)) {
        // In columns a point outside the list counts as the nearest point inside it.
        POINT inside { std::clamp<LONG>(p.x, 0, client.right - 1), std::clamp<LONG>(p.y, 0, client.bottom - 1) };
        int item = ItemAt(s, inside);
        return item < 0 ? Count(s) - 1 : item;
    }
    if (p.y < 0)
        return std::max(0, s.top - 1);
    int item = ItemAt(s, p);
    // Goes one past the last item wholly shown: with 7 shown from the top, item 7 is the answer,
    // and EnsureVisible in DragTo then moves the top to 1. Each further mouse message goes on by
    // one more.
    if (p.y >= client.bottom) {
        int last = s.top + FullyShown(s, s.top) - 1;
        return std::min(Count(s) - 1, last + 1);
    }
    // In the empty space under the last item the drag stays on that item.
    return item < 0 ? Count(s) - 1 : item;
}

// The index must be valid. It changes the selection, and for an extended list it also notes what
// DragTo needs later: the anchor, the state to spread and the selection to go back to.
void PressOn(ListState& s, int index, Modifiers keys)
{
    bool changed = false;
    switch (KindOf(s)) {
    case Selection::Single:
        changed = SetCurrent(s, index);
        break;
    case Selection::Multiple:
        changed = SetSelected(s, index, !s.items[size_t(index)].selected);
        break;
    case Selection::Extended:
        if (keys.shift) {
            changed = SelectRange(s, s.anchor, index, true, keys.control ? Others::Keep : Others::Clear);
            s.track_state = true;
        } else if (keys.control) {
            // A Control press on a selected item takes it out, and dragging on from there takes
            // out the others it passes as well.
            s.track_state = !s.items[size_t(index)].selected;
            changed = SetSelected(s, index, s.track_state);
            s.anchor = index;
        } else {
            changed = SelectRange(s, index, index, true, Others::Clear);
            s.anchor = index;
            s.track_state = true;
        }
        // Only a Control drag keeps the earlier selection. With 8 selected, a Control press on 5
        // dragged to 9 selects 5 to 9; dragged back to 6, items 7 and 9 are cleared again but 8
        // returns to selected.
        s.track_base.clear();
        for (int i = 0; i < Count(s); ++i)
            s.track_base.push_back(keys.control && !(i == index) ? s.items[size_t(i)].selected : false);
        break;
    }
    SetCaret(s, index);
    EnsureVisible(s, index);
    if (changed || KindOf(s) != Selection::Single)
        Notify(s, LBN_SELCHANGE);
}

// Works the range out afresh from the anchor at every move, so items the drag has left again get
// their earlier state back. In a multiple-selection list a drag moves only the caret.
void DragTo(ListState& s, int index)
{
    if (index < 0 || index >= Count(s))
        return;
    bool changed = false;
    switch (KindOf(s)) {
    case Selection::Single:
        changed = SetCurrent(s, index);
        break;
    case Selection::Multiple:
        break;
    case Selection::Extended: {
        int first = std::min(s.anchor, index);
        int last = std::max(s.anchor, index);
        for (int i = 0; i < Count(s); ++i) {
            // Items may have been added since the button went down; those beyond the stored
            // selection count as unselected.
            bool base = i < int(s.track_base.size()) && s.track_base[size_t(i)];
            changed |= SetSelected(s, i, (i >= first && i <= last) ? s.track_state : base);
        }
        break;
    }
    }
    SetCaret(s, index);
    EnsureVisible(s, index);
    // Unlike a press, a drag tells the parent only of real changes, since mouse messages come many
    // times over one item.
    if (changed)
        Notify(s, LBN_SELCHANGE);
}

void OnButtonDown(ListState& s, POINT p, bool twice)
{
    // A combo keeps the focus for itself and its list. Taking the focus sends messages, in which
    // the owner's code can run.
    if (!s.focused)
        SetFocus(s.combo ? s.combo : s.self);
    if (!IsWindow(s.self))
        return;
    int index = ItemAt(s, p);
    if (index < 0)
        return;
    // Set before the press is handled, so that losing the focus or the capture during the
    // notification can still clear it.
    s.tracking = true;
    SetCapture(s.self);
    HWND self = s.self;
    PressOn(s, index, HeldKeys());
    if (twice && IsWindow(self)) // the owner may have destroyed the list meanwhile
        Notify(s, LBN_DBLCLK);
}

// A pop-up combo list follows the mouse without a button held; a press
// outside it (or on its combo box) ends the choice.
void OnDroppedMouse(ListState& s, UINT message, POINT p)
{
    RECT client = ClientOf(s);
    bool inside = PtInRect(&client, p);
    int index = inside ? ItemAt(s, p) : -1;
    // The item under the mouse becomes the current one without any notification; the combo hears
    // only when the choice ends. Off the items, the last one stays marked.
    if (index >= 0) {
        SetCurrent(s, index);
        SetCaret(s, index);
    }
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (inside) {
            s.pressed_inside = true;
            return;
        }
        // With the capture held, a press on the list's own scroll bar arrives as a client message
        // with a point outside the client area. Only screen coordinates tell it from a press
        // elsewhere.
        POINT screen = p;
        ClientToScreen(s.self, &screen);
        RECT window {};
        GetWindowRect(s.self, &window);
        if (PtInRect(&window, screen)) {
            // The list's own scroll bar: track it, then take the capture back.
            LRESULT hit = SendMessageA(s.self, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
            // While the bar is dragged the list loses the capture, and without this flag
            // WM_CAPTURECHANGED would take that for the end of the choice.
            s.scrolling_bar = true;
            SendMessageA(s.self, WM_NCLBUTTONDOWN, WPARAM(hit), MAKELPARAM(screen.x, screen.y));
            s.scrolling_bar = false;
            if (s.dropped && IsWindow(s.self))
                SetCapture(s.self);
            return;
        }
        ComboListEnded(s.combo, false);
        return;
    }
    case WM_LBUTTONUP:
        // A release that is not on an item leaves the list open, so the click on the combo box
        // that dropped it down does not close it again.
        if (index >= 0)
            ComboListEnded(s.combo, true);
        return;
    }
}

// --- The window procedure ---------------------------------------------------

void OnCreate(ListState& s, HWND hwnd, const CREATESTRUCTA* cs)
{
    // Comes first, since the helpers called below reach the window through the state.
    s.self = hwnd;
    s.style = DWORD(cs->style);
    s.redraw = !(s.style & LBS_NOREDRAW);
    char name[32] = "";
    // Both classes share one window procedure, so the class name tells them apart. A combo's list
    // gets the combo's window as its creation parameter.
    GetClassNameA(hwnd, name, sizeof name);
    if (lstrcmpiA(name, kComboListClass) == 0)
        s.combo = reinterpret_cast<HWND>(cs->lpCreateParams);
    // Set before the owner is asked, because MeasureItem offers it as the default. A fixed
    // owner-drawn list is measured just this once; variable heights are asked for item by item in
    // Insert.
    s.item_height = TextHeight(hwnd, FontOf(s));
    if ((s.style & LBS_OWNERDRAWFIXED) && !s.combo)
        s.item_height = MeasureItem(s, 0, 0);
    s.hide_focus = (SendMessageA(hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) != 0;
    // Has to wait for the item height, which decides where the window is cut.
    ApplyIntegralHeight(s);
    UpdateScrollBar(s);
}

// Without a buffer it answers only the length, which is how LB_GETTEXTLEN uses it. The caller's
// buffer must have room for the text and its closing zero, which the answer leaves out: "abc"
// copies 4 bytes and answers 3. Without strings the item data is copied, and the answer is its
// size.
LRESULT CopyText(const ListState& s, WPARAM index, LPARAM buffer)
{
    if (!Valid(s, index))
        return LB_ERR;
    const Item& item = s.items[size_t(index)];
    if (!HasStrings(s)) {
        if (buffer)
            std::memcpy(reinterpret_cast<void*>(buffer), &item.data, sizeof item.data);
        return LRESULT(sizeof item.data);
    }
    if (buffer)
        std::memcpy(reinterpret_cast<char*>(buffer), item.text.c_str(), item.text.size() + 1);
    return LRESULT(item.text.size());
}

LRESULT ListMessage(ListState& s, UINT message, WPARAM wparam, LPARAM lparam)
{
    bool single = KindOf(s) == Selection::Single;
    switch (message) {
    case LB_ADDSTRING:
        return Insert(s, -1, lparam, true);
    case LB_INSERTSTRING:
        return Insert(s, int(wparam), lparam, false);
    case LB_DELETESTRING:
        return Delete(s, wparam);
    case LB_RESETCONTENT:
        DeleteAll(s);
        return LB_OKAY;
    case LB_GETCOUNT:
        return Count(s);
    case LB_FINDSTRING:
        return Find(s, wparam, lparam, Match::Prefix);
    case LB_FINDSTRINGEXACT:
        return Find(s, wparam, lparam, Match::Exact);
    case LB_SELECTSTRING: {
        LRESULT found = Find(s, wparam, lparam, Match::Prefix);
        if (found == LB_ERR)
            return LB_ERR;
        if (single)
            SetCurrent(s, int(found));
        else
            SelectRange(s, int(found), int(found), true, Others::Clear);
        SetCaret(s, int(found));
        EnsureVisible(s, int(found));
        return found;
    }
    case LB_GETCURSEL:
        if (single)
            return s.current >= 0 ? s.current : LB_ERR;
        return Count(s) ? s.caret : LB_ERR;
    case LB_SETCURSEL:
        if (!single)
            return LB_ERR;
        // Clearing the selection answers LB_ERR although it worked, as the message is defined, and
        // the caret stays where it was.
        if (int(wparam) == -1) {
            SetCurrent(s, -1);
            return LB_ERR;
        }
        if (!Valid(s, wparam))
            return LB_ERR;
        SetCurrent(s, int(wparam));
        SetCaret(s, int(wparam));
        EnsureVisible(s, int(wparam));
        return LRESULT(wparam);
    case LB_GETSEL:
        return Valid(s, wparam) ? (IsSelected(s, int(wparam)) ? 1 : 0) : LB_ERR;
    case LB_SETSEL:
        if (single)
            return LB_ERR;
        // -1 stands for every item; the caret and the anchor then keep their places.
        if (int(lparam) == -1) {
            SelectRange(s, 0, Count(s) - 1, wparam != 0, Others::Keep);
            return LB_OKAY;
        }
        if (!Valid(s, WPARAM(lparam)))
            return LB_ERR;
        SetSelected(s, int(lparam), wparam != 0);
        SetCaret(s, int(lparam));
        s.anchor = int(lparam);
        return LB_OKAY;
    case LB_GETSELCOUNT:
        if (single)
            return LB_ERR;
        return std::count_if(s.items.begin(), s.items.end(), [](const Item& i) { return i.selected; });
    case LB_GETSELITEMS: {
        if (single)
            return LB_ERR;
        auto* out = reinterpret_cast<int*>(lparam);
        int n = 0;
        // Stops at the number of items the caller has room for, so the answer may be less than
        // LB_GETSELCOUNT gives.
        for (int i = 0; i < Count(s) && n < int(wparam); ++i)
            if (s.items[size_t(i)].selected) {
                if (out)
                    out[n] = i;
                ++n;
            }
        return n;
    }
    case LB_GETTEXT:
        return CopyText(s, wparam, lparam);
    case LB_GETTEXTLEN:
        return CopyText(s, wparam, 0);
    case LB_GETITEMDATA:
        return Valid(s, wparam) ? LRESULT(s.items[size_t(wparam)].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!Valid(s, wparam))
            return LB_ERR;
        s.items[size_t(wparam)].data = ULONG_PTR(lparam);
        return TRUE;
    case LB_GETITEMRECT: {
        auto* out = reinterpret_cast<RECT*>(lparam);
        if (!out || !Valid(s, wparam))
            return LB_ERR;
        *out = ItemRect(s, int(wparam));
        return TRUE;
    }
    // The low word is the nearest item, the high word 1 when the point is not on an item inside
    // the client area. In a list of 3 items with space below, a point there answers item 2 with a
    // 1.
    case LB_ITEMFROMPOINT: {
        POINT p { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
        RECT client = ClientOf(s);
        if (!Count(s))
            return MAKELRESULT(0, 1);
        int item = ItemAt(s, p);
        bool outside = !PtInRect(&client, p) || item < 0;
        if (item < 0 && MultiColumn(s))
            item = TrackedItem(s, p);
        else if (item < 0)
            item = p.y < 0 ? std::max(0, s.top - 1) : std::min(Count(s) - 1, s.top + FullyShown(s, s.top) - 1);
        return MAKELRESULT(item, outside ? 1 : 0);
    }
    case LB_SETTOPINDEX:
        // An empty list has no valid index, but setting its top to 0 is still let through.
        if (!Valid(s, wparam) && !(wparam == 0 && !Count(s)))
            return LB_ERR;
        SetTop(s, int(wparam));
        return LB_OKAY;
    case LB_GETTOPINDEX:
        return s.top;
    case LB_SETITEMHEIGHT: {
        int height = int(LOWORD(lparam));
        if (height <= 0 || height > 255)
            return LB_ERR;
        // In a list of variable height only the item named changes; otherwise the height holds for
        // all, and the window is cut to whole items again.
        if (Variable(s)) {
            if (!Valid(s, wparam))
                return LB_ERR;
            s.items[size_t(wparam)].height = height;
        } else {
            s.item_height = height;
            ApplyIntegralHeight(s);
        }
        s.top = ClampedTop(s, s.top);
        UpdateScrollBar(s);
        Invalidate(s);
        return LB_OKAY;
    }
    case LB_GETITEMHEIGHT:
        if (Variable(s) && Count(s) && !Valid(s, wparam))
            return LB_ERR;
        return HeightOf(s, int(wparam));
    case LB_GETCARETINDEX:
        return s.caret;
    case LB_SETCARETINDEX:
        if (!Valid(s, wparam))
            return LB_ERR;
        SetCaret(s, int(wparam));
        EnsureVisible(s, int(wparam));
        return LB_OKAY;
    case LB_GETANCHORINDEX:
        return s.anchor;
    case LB_SETANCHORINDEX:
        if (!Valid(s, wparam))
            return LB_ERR;
        s.anchor = int(wparam);
        return LB_OKAY;
    case LB_SETTABSTOPS: {
        auto* stops = reinterpret_cast<const int*>(lparam);
        if (!(s.style & LBS_USETABSTOPS))
            return FALSE;
        try {
            // A null pointer empties the stops whatever the count says, which brings back the
            // default distance.
            s.tab_stops.assign(stops, stops ? stops + wparam : nullptr);
        } catch (const std::exception&) {
            return FALSE; // more stops than memory holds
        }
        Invalidate(s);
        return TRUE;
    }
    case LB_SETCOLUMNWIDTH:
        s.column_width = int(wparam);
        // Setting the same top again brings it within the new number of columns and updates the
        // scroll bar.
        SetTop(s, s.top);
        Invalidate(s);
        return LB_OKAY;
    case LB_SETHORIZONTALEXTENT:
        s.horizontal_extent = int(wparam);
        return 0;
    case LB_GETHORIZONTALEXTENT:
        return s.horizontal_extent;
    case LB_INITSTORAGE:
        // Compares by subtraction, since adding a huge count to the size first could wrap round
        // and pass.
        if (size_t(wparam) > s.items.max_size() - s.items.size())
            return LB_ERRSPACE;
        try {
            s.items.reserve(s.items.size() + size_t(wparam));
        } catch (const std::exception&) { // too many for memory, or for a vector at all
            return LB_ERRSPACE;
        }
        return LRESULT(s.items.capacity());
    }
    return LB_ERR;
}

// WM_VSCROLL, or WM_HSCROLL of a multiple-column list, which scrolls by
// columns.
void OnScroll(ListState& s, WPARAM wparam)
{
    bool columns = MultiColumn(s);
    int unit = columns ? Rows(s) : 1;
    int page = columns ? FullyShown(s, s.top) : std::max(1, FullyShown(s, s.top) - 1);
    switch (LOWORD(wparam)) {
    case SB_LINEUP:
        SetTop(s, s.top - unit);
        break;
    case SB_LINEDOWN:
        SetTop(s, s.top + unit);
        break;
    case SB_PAGEUP:
        SetTop(s, s.top - page);
        break;
    case SB_PAGEDOWN:
        SetTop(s, s.top + page);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The bar counts columns in a multiple-column list: position 2 with 7 rows is item 14.
        // Otherwise the position is the item itself.
        SetTop(s, int(HIWORD(wparam)) * unit);
        break;
    case SB_TOP:
        SetTop(s, 0);
        break;
    case SB_BOTTOM:
        // One past the last item on purpose; SetTop brings it back to the last top index the list
        // can have.
        SetTop(s, Count(s));
        break;
    }
}

void OnWheel(ListState& s, WPARAM wparam)
{
    constexpr int kLinesPerNotch = 3;
    s.wheel_rest += GET_WHEEL_DELTA_WPARAM(wparam);
    // Small movements are saved up: with 120 to a notch, 80 gives nothing and a second 80 makes
    // one notch with 40 left over. The division rounds towards zero, so this works in both
    // directions.
    int notches = s.wheel_rest / WHEEL_DELTA;
    s.wheel_rest -= notches * WHEEL_DELTA;
    if (notches)
        SetTop(s, s.top - notches * (MultiColumn(s) ? Rows(s) : kLinesPerNotch));
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    ListState* state = AttachState<ListState>(hwnd, message);
    // WM_NCCREATE must reach the default procedure, whose answer lets the creation go on. Without
    // a state there is nothing to work with.
    if (!state || message == WM_NCCREATE)
        return DefWindowProcA(hwnd, message, wparam, lparam);
    ListState& s = *state;
    if (message >= LB_ADDSTRING && message <= LB_ITEMFROMPOINT)
        return ListMessage(s, message, wparam, lparam);
    POINT p { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
    switch (message) {
    case WM_CREATE:
        OnCreate(s, hwnd, reinterpret_cast<const CREATESTRUCTA*>(lparam));
        return 0;
    case WM_DESTROY:
        // Done while the window still exists, so that owners get their WM_DELETEITEM for what is
        // left.
        DeleteAll(s);
        return 0;
    case WM_PAINT:
        PaintControl(hwnd, wparam, [&](HDC dc) { Paint(s, dc); });
        return 0;
    case WM_PRINTCLIENT:
        Paint(s, reinterpret_cast<HDC>(wparam));
        return 0;
    case WM_ERASEBKGND:
        return TRUE; // WM_PAINT covers the whole client area
    case WM_SIZE:
        // A taller client area lowers the last possible top index, so the list may have to move
        // back to fill it.
        s.top = ClampedTop(s, s.top);
        UpdateScrollBar(s);
        Invalidate(s);
        return 0;
    case WM_WINDOWPOSCHANGING:
        CutToWholeItems(s, reinterpret_cast<WINDOWPOS*>(lparam));
        return 0;
    case WM_SETFONT:
        s.font = reinterpret_cast<HFONT>(wparam);
        // An owner-drawn list keeps the height its owner gave; only lists that draw their own text
        // follow the font.
        if (!OwnerDrawn(s)) {
            s.item_height = TextHeight(hwnd, FontOf(s));
            ApplyIntegralHeight(s);
        }
        UpdateScrollBar(s);
        if (LOWORD(lparam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_SETREDRAW:
        s.redraw = wparam != 0;
        DefWindowProcA(hwnd, message, wparam, lparam);
        // Changes made in the meantime were not drawn one by one, so the bar and the whole client
        // area are brought up to date together.
        if (s.redraw) {
            UpdateScrollBar(s);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        // Set before drawing, because the caret shows only while this flag is on. WM_KILLFOCUS
        // clears it first for the same reason.
        s.focused = true;
        Refresh(s, s.caret, ODA_FOCUS);
        Notify(s, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s.focused = false;
        if (s.tracking && GetCapture() == hwnd)
            ReleaseCapture();
        s.tracking = false;
        Refresh(s, s.caret, ODA_FOCUS);
        Notify(s, LBN_KILLFOCUS);
        return 0;
    case WM_UPDATEUISTATE:
        // Only a change of the focus cue matters here; UIS_INITIALIZE is left to the default
        // procedure, which gets the message in any case.
        if (HIWORD(wparam) & UISF_HIDEFOCUS) {
            bool hide = LOWORD(wparam) == UIS_SET;
            if (LOWORD(wparam) != UIS_INITIALIZE && hide != s.hide_focus) {
                s.hide_focus = hide;
                InvalidateRect(hwnd, nullptr, TRUE);
            }
        }
        return DefWindowProcA(hwnd, message, wparam, lparam);
    case WM_GETDLGCODE:
        // In a dialog the arrows and the letters come to the list, while Tab, Enter and Escape
        // stay with the dialog.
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
        if (s.dropped)
            OnDroppedMouse(s, message, p);
        else
            OnButtonDown(s, p, message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        if (s.dropped)
            OnDroppedMouse(s, message, p);
        else if (s.tracking && GetCapture() == hwnd && Count(s))
            DragTo(s, TrackedItem(s, p));
        return 0;
    case WM_LBUTTONUP:
        if (s.dropped) {
            OnDroppedMouse(s, message, p);
        } else if (s.tracking) {
            s.tracking = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        s.tracking = false;
        // A dropped list lives by the capture, so losing it to another window ends the choice,
        // except while its own bar is dragged. ComboListHide clears `dropped` first and so does
        // not come through here.
        if (s.dropped && !s.scrolling_bar && reinterpret_cast<HWND>(lparam) != hwnd)
            ComboListEnded(s.combo, false);
        return 0;
    case WM_CANCELMODE:
        s.tracking = false;
        if (s.dropped)
            ComboListEnded(s.combo, false);
        else if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_MOUSEACTIVATE:
        // Keeps a click in the pop-up list from activating it, so the combo's window stays the
        // active one.
        if (s.combo && (s.style & WS_POPUP))
            return MA_NOACTIVATE;
        break;
    case WM_MOUSEWHEEL:
        OnWheel(s, wparam);
        return 0;
    case WM_VSCROLL:
        // A non-zero lParam means that a separate scroll bar control sent the message, not the
        // list's own bar.
        if (!lparam && !MultiColumn(s))
            OnScroll(s, wparam);
        return 0;
    case WM_HSCROLL:
        if (!lparam && MultiColumn(s))
            OnScroll(s, wparam);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

struct Registrar {
    Registrar()
    {
        RegisterControlClass("ListBox", ListBoxProc);
        RegisterControlClass(kComboListClass, ListBoxProc, CS_DBLCLKS | CS_SAVEBITS);
    }
};
// Its constructor registers both classes while static objects are set up, before any window of
// them is created.
Registrar g_registrar;

} // namespace

void ComboListShow(HWND list)
{
    ListState* s = StateOf<ListState>(list);
    if (!s)
        return;
    s->dropped = true;
    s->pressed_inside = false;
    s->wheel_rest = 0;
    // Without a selection the caret goes to the first item, but nothing is marked as chosen.
    s->caret = std::max(0, s->current);
    if (s->current >= 0) {
        // Starting from the top makes the view the same each time: a selected item beyond the
        // first page becomes the last one shown, and an earlier one leaves the list at its start.
        s->top = 0;
        EnsureVisible(*s, s->current);
    } else {
        SetTop(*s, 0);
    }
    UpdateScrollBar(*s);
    SetWindowPos(list, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    InvalidateRect(list, nullptr, TRUE);
    // With the capture, the list hears of presses anywhere, which is how a press outside can end
    // the choice. It is taken last, once the list is shown.
    SetCapture(list);
}

void ComboListHide(HWND list)
{
    ListState* s = StateOf<ListState>(list);
    if (!s)
        return;
    // Must come before the capture is released: WM_CAPTURECHANGED would otherwise find the list
    // still dropped and report the end of the choice a second time.
    s->dropped = false;
    s->pressed_inside = false;
    if (GetCapture() == list)
        ReleaseCapture();
    SetWindowPos(list, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW | SWP_NOACTIVATE);
}

} // namespace lintavo::user::controls
