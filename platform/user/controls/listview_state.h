// The report list's state and what its files share (internal): the list
// view's messages and input (listview.cpp), its painting
// (listview_paint.cpp) and its label editing (listview_edit.cpp).
#pragma once

#include "common_notify.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace lintavo::user::controls::listview {

struct Cell {
    std::string text;
    bool callback = false; // LPSTR_TEXTCALLBACK: asked of the owner
};

struct Item {
    std::vector<Cell> cells { Cell {} }; // by sub-item, 0 the item's label
    int image = 0;
    UINT state = 0;
    LPARAM param = 0;
    int indent = 0;
};

struct Column {
    std::string text;
    int width = 50;
    int fmt = LVCFMT_LEFT;
    int subitem = 0;
    int image = 0;
};

// The slow second click's wait for a double click, before it edits.
constexpr UINT_PTR kEditTimer = 1;

struct ListState : GuardedState {
    HWND self = nullptr;
    HWND header = nullptr;
    std::vector<Column> columns;
    std::vector<Item> items;
    HIMAGELIST small_images = nullptr;
    HIMAGELIST state_images = nullptr;
    HIMAGELIST normal_images = nullptr;
    COLORREF background = 0;
    COLORREF text_color = 0;
    COLORREF text_background = 0;
    DWORD ex_style = 0;
    HFONT font = nullptr;
    int row_height = 14;
    int owner_row_height = 0; // what WM_MEASUREITEM gave an owner-drawn list
    int top = 0;
    int focus = -1;
    int mark = -1; // where a Shift selection starts
    bool focused = false;
    bool redraw = true;
    bool destroying = false;
    // The left or right button went down on the list; NM_CLICK or
    // NM_RCLICK follows when it comes up.
    bool left_pressed = false;
    bool right_pressed = false;
    NMITEMACTIVATE press {};
    int edit_on_release = -1; // a second click on the label of this item
    int edit_pending = -1;    // ... which edits it once the timer runs out
    std::string search;       // type-ahead
    ULONGLONG search_time = 0;
    int wheel_rest = 0;
    // Label editing.
    HWND edit = nullptr;
    int edit_item = -1;
    bool ending_edit = false; // LVN_ENDLABELEDIT is being sent
};

inline int Count(const ListState& s)
{
    return int(s.items.size());
}

inline bool Valid(const ListState& s, int index)
{
    return index >= 0 && index < Count(s);
}

inline DWORD StyleOf(const ListState& s)
{
    return DWORD(GetWindowLongPtrA(s.self, GWL_STYLE));
}

// Clicks and selection cover the whole row: LVS_EX_FULLROWSELECT, or an
// owner-drawn list, which draws the row as one.
bool FullRow(const ListState& s);
HFONT FontOf(const ListState& s);

// Geometry, in client coordinates.
int HeaderHeight(const ListState& s);
int RowsPerPage(const ListState& s);
int ColumnLeft(const ListState& s, int column);
int TotalWidth(const ListState& s);
RECT RowRect(const ListState& s, int index);
// LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL, LVIR_SELECTBOUNDS; sub-item 0 is the
// item's own, others their column's cell.
RECT ItemPartRect(const ListState& s, int index, int code);
RECT StateIconRect(const ListState& s, int index);
RECT SubItemRect(const ListState& s, int index, int subitem, int code);
int ColumnOfSubItem(const ListState& s, int subitem);

// A cell's text and an item's image, asking the owner for callbacks.
// Answer nothing usable once `s.dead`.
std::string TextOf(ListState& s, int index, int subitem);
int ImageOf(ListState& s, int index);

void InvalidateItem(const ListState& s, int index);
void Paint(ListState& s, HDC dc, const RECT& update);

// Label editing (listview_edit.cpp).
HWND EditLabel(ListState& s, int index);
// Ends the edit, with the text (keep) or without; the owner may destroy
// the list meanwhile (s.dead afterwards).
void EndEdit(ListState& s, bool keep);
// Moves the box to the label of its item again (after scrolling or a
// change of the columns), through SetWindowPos as ever.
void PlaceEdit(ListState& s);

} // namespace lintavo::user::controls::listview
