// The tree view's state and what its files share (internal): items,
// messages and input (treeview.cpp) and painting (treeview_paint.cpp).
#pragma once

#include "common_notify.h"

#include <commctrl.h>

#include <set>
#include <string>
#include <vector>

namespace lintavo::user::controls::treeview {

struct Node {
    Node* parent = nullptr;
    Node* first_child = nullptr;
    Node* next = nullptr;
    Node* previous = nullptr;
    std::string text;
    bool text_callback = false;
    int image = 0;
    int selected_image = 0;
    // cChildren as given: 0 or 1, I_CHILDRENCALLBACK, or -2 when never set
    // (the item then shows a button exactly when it has children).
    int children = -2;
    UINT state = 0;
    LPARAM param = 0;
    bool deleting = false; // unlinked, waiting for its TVN_DELETEITEM
};

constexpr int kChildrenUnset = -2;

struct TreeState : GuardedState {
    HWND self = nullptr;
    Node root;
    std::set<Node*> live; // every item handle the tree answers for
    Node* caret = nullptr;
    Node* drop = nullptr;
    HIMAGELIST normal_images = nullptr;
    HIMAGELIST state_images = nullptr;
    HFONT font = nullptr;
    HFONT bold_font = nullptr; // made from `font` for TVIS_BOLD
    int indent = 19;
    int item_height = 16;
    int custom_height = 0;          // TVM_SETITEMHEIGHT
    COLORREF background = CLR_NONE; // CLR_NONE: the system's
    COLORREF text_color = CLR_NONE;
    int top = 0; // the first visible item shown, counted in visible items
    bool focused = false;
    bool redraw = true;
    bool destroying = false;
    // The mouse: a press on an item that may become a drag.
    bool left_pressed = false;
    bool right_pressed = false;
    POINT press_point {};
    Node* press_item = nullptr;
    Node* edit_on_release = nullptr;
    Node* edit_pending = nullptr;
    std::string search;
    ULONGLONG search_time = 0;
    int wheel_rest = 0;
    // Label editing.
    HWND edit = nullptr;
    Node* edit_item = nullptr;
    bool ending_edit = false;
};

inline DWORD StyleOf(const TreeState& s)
{
    return DWORD(GetWindowLongPtrA(s.self, GWL_STYLE));
}

inline HTREEITEM Handle(Node* node)
{
    return reinterpret_cast<HTREEITEM>(node);
}

// The node of a handle the tree knows, or null.
Node* NodeOf(const TreeState& s, HTREEITEM item);
int LevelOf(const Node* node);
bool IsShown(const Node* node); // every parent expanded
std::vector<Node*> VisibleNodes(const TreeState& s);
int RowsPerPage(const TreeState& s);
HFONT FontOf(const TreeState& s);
HFONT FontFor(TreeState& s, const Node* node);

// Values that may be callbacks, asked of the owner (TVN_GETDISPINFO) only
// here. Answer nothing usable once `s.dead`.
std::string TextOf(TreeState& s, Node* node);
int ImageOf(TreeState& s, Node* node, bool selected);
bool HasChildren(TreeState& s, Node* node);

// Geometry of a shown item's row (client coordinates): where its button
// column, images and label go. The label's width needs its text.
struct RowLayout {
    RECT row;
    int button_left; // the column of the button and the item's own line
    int state_left;
    int icon_left;
    int label_left;
};
RowLayout LayoutOf(const TreeState& s, const Node* node, int row_index);
RECT LabelRect(TreeState& s, Node* node, const RowLayout& layout);

void Paint(TreeState& s, HDC dc, const RECT& update);

} // namespace lintavo::user::controls::treeview
