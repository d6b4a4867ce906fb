// The tree view ("SysTreeView32"): the items and their links, the messages,
// expanding and collapsing, the caret with its notifications, the mouse,
// the keyboard, scrolling and label editing; painting has a file of its
// own. See user/controls/treeview.h.
//
// Every notification may end with the owner having deleted items or
// destroyed the tree: the state then stays until the outermost message
// returns (GuardedState), handles are checked against the live items
// again, and the code after a notification checks `s.dead` first.
#include "control_util.h"
#include "label_edit.h"
#include "treeview_state.h"

#include <user/keys.h>
#include <user/sysmetrics.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace lintavo::user::controls::treeview {

namespace {

// A character typed more than this after the one before starts a new search string in OnChar; a
// gap of exactly 1000 still adds to the old one.
constexpr ULONGLONG kSearchPause = 1000;
// Runs from the release of a click on the caret's label until its edit box opens.
constexpr UINT_PTR kEditTimer = 1;
// Follows a normal image only; LayoutOf puts no gap after a state image.
constexpr int kImageGap = 2;
// Counted on both sides of the text: a text 50 pixels wide gets a label rectangle of 54.
constexpr int kLabelPadding = 2;

} // namespace

// Turns a handle into a node if the tree still holds it. A node marked `deleting` counts as gone
// although its memory still stands, so the owner cannot act on an item from within its own
// TVN_DELETEITEM.
Node* NodeOf(const TreeState& s, HTREEITEM item)
{
    auto* node = reinterpret_cast<Node*>(item);
    // The live set is asked before the node is read: a stale handle may point at freed memory, and
    // looking it up compares the address alone.
    if (!node || !s.live.count(node) || node->deleting)
        return nullptr;
    return node;
}

// Counts the ancestors short of the root, which is the one node without a parent. A child of the
// root gets 0, its own child 1.
int LevelOf(const Node* node)
{
    int level = 0;
    for (const Node* p = node->parent; p && p->parent; p = p->parent)
        ++level;
    return level;
}

// Whether all ancestors below the root are expanded. The root's own state is not looked at, so a
// top-level item counts as shown; whether the row is scrolled into the client area plays no part.
bool IsShown(const Node* node)
{
    for (const Node* p = node->parent; p && p->parent; p = p->parent)
        if (!(p->state & TVIS_EXPANDED))
            return false;
    return true;
}

namespace {

// Walks the branch in display order, each item before its children. `parent` itself is not added
// and its own expanded bit is not tested, which is what lets the walk start from the root.
void AddVisible(const Node* parent, std::vector<Node*>& out)
{
    for (Node* n = parent->first_child; n; n = n->next) {
        out.push_back(n);
        if ((n->state & TVIS_EXPANDED) && n->first_child)
            AddVisible(n, out);
    }
}

} // namespace

// The index in this list is the row number that `s.top`, RowOf and LayoutOf count in. It is built
// afresh on each call and holds bare pointers, so a list kept across a notification may name items
// that have gone.
std::vector<Node*> VisibleNodes(const TreeState& s)
{
    std::vector<Node*> out;
    AddVisible(&s.root, out);
    return out;
}

// Whole rows only: a client 100 high with rows of 16 gives 6. A client lower than one row gives 0,
// and code that needs at least one row raises the result itself.
int RowsPerPage(const TreeState& s)
{
    RECT client;
    GetClientRect(s.self, &client);
    return std::max(0, int(client.bottom) / std::max(1, s.item_height));
}

HFONT FontOf(const TreeState& s)
{
    return s.font ? s.font : DefaultControlFont();
}

// The bold font is made when the first bold item needs it and then kept in the state. It is
// derived from the current font, so WM_SETFONT has to throw it away.
HFONT FontFor(TreeState& s, const Node* node)
{
    if (!(node->state & TVIS_BOLD))
        return FontOf(s);
    if (!s.bold_font) {
        LOGFONTA lf {};
        GetObjectA(FontOf(s), sizeof lf, &lf);
        lf.lfWeight = FW_BOLD;
        s.bold_font = CreateFontIndirectA(&lf);
    }
    // If the font could not be created the item shows in the plain one, and the next call tries
    // again.
    return s.bold_font ? s.bold_font : FontOf(s);
}

namespace {

// Asks the owner for the values `mask` names of a node.
bool AskDispInfo(TreeState& s, Node* node, UINT mask, NMTVDISPINFOA& info, char* buffer, int size)
{
    info = {};
    info.item.mask = mask;
    info.item.hItem = Handle(node);
    info.item.state = node->state;
    info.item.lParam = node->param;
    info.item.pszText = buffer;
    info.item.cchTextMax = size;
    // An owner that ignores the request then leaves an empty string behind instead of whatever the
    // caller's stack held.
    if (size > 0)
        buffer[0] = '\0';
    SendNotify(s.self, TVN_GETDISPINFOA, &info.hdr);
    // The owner may have deleted the item while answering. On false neither the answer nor the
    // node may be used, and the callers return a neutral value.
    return !s.dead && NodeOf(s, Handle(node)) == node;
}

} // namespace

// Gives the stored text, or asks the owner if the item was set up with LPSTR_TEXTCALLBACK. Because
// it may notify, callers have to check the tree again afterwards; an empty result can mean an
// empty text or an item that went.
std::string TextOf(TreeState& s, Node* node)
{
    if (!node->text_callback)
        return node->text;
    char buffer[260];
    NMTVDISPINFOA info;
    if (!AskDispInfo(s, node, TVIF_TEXT, info, buffer, int(sizeof buffer)))
        return {};
    if (!info.item.pszText || info.item.pszText == LPSTR_TEXTCALLBACKA)
        return {};
    // The owner may fill our buffer or point pszText at a string of its own. The buffer's length
    // is bounded because an owner that uses all 260 bytes leaves no terminator; a string of its
    // own must have one.
    std::string text = info.item.pszText == buffer ? std::string(buffer, strnlen(buffer, sizeof buffer))
                                                   : std::string(info.item.pszText);
    // With TVIF_DI_SETITEM the owner wants its answer kept: the item stops being a callback item
    // and is not asked about again.
    if (info.item.mask & TVIF_DI_SETITEM) {
        node->text = text;
        node->text_callback = false;
    }
    return text;
}

int ImageOf(TreeState& s, Node* node, bool selected)
{
    int image = selected ? node->selected_image : node->image;
    if (image != I_IMAGECALLBACK)
        return image;
    // No text is requested, so the size is passed as 0 and AskDispInfo leaves the buffer alone.
    char buffer[1];
    NMTVDISPINFOA info;
    if (!AskDispInfo(s, node, selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE, info, buffer, 0))
        return -1;
    int answer = selected ? info.item.iSelectedImage : info.item.iImage;
    // Overwrites I_IMAGECALLBACK in the field that was asked about; the other image of the pair
    // may stay a callback.
    if (info.item.mask & TVIF_DI_SETITEM)
        (selected ? node->selected_image : node->image) = answer;
    return answer;
}

// Real children win over any count the owner gave. Without them a count of 1 still makes the item
// look expandable, which lets an owner insert the children as late as TVN_ITEMEXPANDING.
bool HasChildren(TreeState& s, Node* node)
{
    if (node->first_child)
        return true;
    if (node->children == kChildrenUnset)
        return false;
    if (node->children != I_CHILDRENCALLBACK)
        return node->children != 0;
    char buffer[1];
    NMTVDISPINFOA info;
    if (!AskDispInfo(s, node, TVIF_CHILDREN, info, buffer, 0))
        return false;
    // The answer is stored as 0 or 1 in place of I_CHILDRENCALLBACK, which ends the asking for
    // this item.
    if (info.item.mask & TVIF_DI_SETITEM)
        node->children = info.item.cChildren ? 1 : 0;
    return info.item.cChildren != 0;
}

// --- Geometry -----------------------------------------------------------------------

RowLayout LayoutOf(const TreeState& s, const Node* node, int row_index)
{
    DWORD style = StyleOf(s);
    RECT client;
    GetClientRect(s.self, &client);
    RowLayout l {};
    // Rows above the top one get negative coordinates: with top 3 and a height of 16, row 1 starts
    // at -32.
    int y = (row_index - s.top) * s.item_height;
    l.row = RECT { 0, y, client.right, y + s.item_height };
    // The top level has a column of lines and buttons only with
    // TVS_LINESATROOT.
    int columns = LevelOf(node) + ((style & TVS_LINESATROOT) && (style & (TVS_HASLINES | TVS_HASBUTTONS)) ? 1 : 0);
    // With an indent of 19 and lines at the root, a top-level item has one column: its button lies
    // from 0 to 19 and its content starts at 19. Without that style the columns are 0 and
    // button_left is -19, so no point in the client area falls on a button.
    int left = columns * s.indent;
    l.button_left = left - s.indent;
    int cx = 0, cy = 0;
    // Each part begins where the one before ends. A missing image list adds no width, so its left
    // edge equals that of the next part and HitTest can find nothing on it.
    l.state_left = left;
    if (s.state_images && ImageList_GetIconSize(s.state_images, &cx, &cy))
        left += cx;
    l.icon_left = left;
    if (s.normal_images && ImageList_GetIconSize(s.normal_images, &cx, &cy))
        left += cx + kImageGap;
    l.label_left = left;
    return l;
}

// Measures the text in the item's own font, so a bold item gets a wider label. Reading the text
// may ask the owner, hence the empty rectangle if the tree was destroyed meanwhile; callers test
// `s.dead` before they use the result.
RECT LabelRect(TreeState& s, Node* node, const RowLayout& layout)
{
    std::string text = TextOf(s, node);
    if (s.dead)
        return {};
    HDC dc = GetDC(s.self);
    HGDIOBJ old = SelectObject(dc, FontFor(s, node));
    SIZE extent {};
    GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(s.self, dc);
    return RECT { layout.label_left, layout.row.top, layout.label_left + extent.cx + 2 * kLabelPadding,
                  layout.row.bottom };
}

namespace {

// Gives -1 for an item inside a collapsed branch. The node is only compared by address and never
// read, so a pointer to an item that has gone is harmless here. Each call walks all the visible
// rows.
int RowOf(const TreeState& s, const Node* node)
{
    std::vector<Node*> visible = VisibleNodes(s);
    auto at = std::find(visible.begin(), visible.end(), node);
    return at == visible.end() ? -1 : int(at - visible.begin());
}

// With WM_SETREDRAW off nothing is marked for painting; the message that turns it on again calls
// Changed, which repaints the whole tree.
void InvalidateAll(const TreeState& s)
{
    if (s.redraw)
        InvalidateRect(s.self, nullptr, TRUE);
}

// Does nothing for null or for an item in a collapsed branch. A row scrolled out of sight yields a
// rectangle outside the client area, which causes no painting.
void InvalidateNode(const TreeState& s, const Node* node)
{
    if (!s.redraw || !node)
        return;
    int row = RowOf(s, node);
    if (row < 0)
        return;
    RowLayout l = LayoutOf(s, node, row);
    InvalidateRect(s.self, &l.row, TRUE);
}

// --- Scrolling ------------------------------------------------------------------------

int MaxTop(const TreeState& s)
{
    // The highest top row that still fills a page: 30 rows with 8 to a page give 22, and 5 rows
    // give 0. The page counts as one row at least, so even in a tiny window the last item can be
    // reached.
    return std::max(0, int(VisibleNodes(s).size()) - std::max(1, RowsPerPage(s)));
}

void PlaceEdit(TreeState& s);

void UpdateScrollBar(TreeState& s)
{
    if (StyleOf(s) & TVS_NOSCROLL)
        return;
    SCROLLINFO si {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // nMax is the index of the last row, inclusive: 30 rows make a range of 0 to 29, and with a
    // page of 8 the thumb stops at 29 - 8 + 1 = 22, the same row as MaxTop.
    si.nMax = std::max(0, int(VisibleNodes(s).size()) - 1);
    si.nPage = UINT(std::max(1, RowsPerPage(s)));
    si.nPos = s.top;
    SetScrollInfo(s.self, SB_VERT, &si, s.redraw);
}

// Takes any row number and clamps it, so callers may add and subtract freely. An open edit box is
// moved along with its row when the top changes; the scroll bar is set either way.
void SetTop(TreeState& s, int top)
{
    top = std::clamp(top, 0, MaxTop(s));
    if (top != s.top) {
        s.top = top;
        InvalidateAll(s);
        PlaceEdit(s);
    }
    UpdateScrollBar(s);
}

// To be called after anything that alters the number or height of the visible rows. Fewer rows can
// leave the top past its limit: top 22 of 30 rows with a page of 8 drops to 2 when 20 rows go.
void Changed(TreeState& s)
{
    s.top = std::clamp(s.top, 0, MaxTop(s));
    UpdateScrollBar(s);
    InvalidateAll(s);
}

// --- Notifications ----------------------------------------------------------------------

void FillItem(TVITEMA& out, const Node* node)
{
    // Texts, images and child counts are left out of the mask, since filling them in could mean
    // asking the owner from within another notification.
    out.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    out.hItem = Handle(const_cast<Node*>(node));
    out.state = node ? node->state : 0;
    out.stateMask = 0xFFFF;
    out.lParam = node ? node->param : 0;
}

// A null node leaves its half of the structure zeroed, which tells the owner that there is no such
// item, as when the caret moves from or to nothing. For the codes sent before a change, callers
// take a nonzero answer as a refusal.
LRESULT NotifyTree(TreeState& s, UINT code, UINT action, const Node* old_node, const Node* new_node, POINT at = {})
{
    NMTREEVIEWA nm {};
    nm.action = action;
    if (old_node)
        FillItem(nm.itemOld, old_node);
    if (new_node)
        FillItem(nm.itemNew, new_node);
    nm.ptDrag = at;
    return SendNotify(s.self, code, &nm.hdr);
}

LRESULT NotifyPlain(TreeState& s, UINT code)
{
    NMHDR nm {};
    return SendNotify(s.self, code, &nm);
}

// --- Items --------------------------------------------------------------------------------

void Link(Node* parent, Node* after, Node* node)
{
    // A null `after` puts the node first; otherwise `after` must already be a child of `parent`,
    // which is not checked here. The live set is left alone, so InsertItem adds the node there
    // itself.
    node->parent = parent;
    if (!after) {
        node->next = parent->first_child;
        node->previous = nullptr;
        if (parent->first_child)
            parent->first_child->previous = node;
        parent->first_child = node;
        return;
    }
    node->previous = after;
    node->next = after->next;
    if (after->next)
        after->next->previous = node;
    after->next = node;
}

// A first child has no previous sibling, so the parent's first_child has to move on instead. The
// node keeps its `parent` pointer and its own children.
void Unlink(Node* node)
{
    if (node->previous)
        node->previous->next = node->next;
    else if (node->parent)
        node->parent->first_child = node->next;
    if (node->next)
        node->next->previous = node->previous;
    node->next = node->previous = nullptr;
}

// No pointer to the last child is kept, so appending walks all the siblings.
Node* LastChild(const Node* parent)
{
    Node* n = parent->first_child;
    while (n && n->next)
        n = n->next;
    return n;
}

// Touches only the fields that the mask names, so the same code serves a new item and a change to
// an old one.
void ApplyItem(Node& node, const TVITEMA& in)
{
    if (in.mask & TVIF_TEXT) {
        // LPSTR_TEXTCALLBACKA is a marker and not the address of a string, so it has to be
        // recognised before pszText is read.
        node.text_callback = in.pszText == LPSTR_TEXTCALLBACKA;
        node.text = node.text_callback || !in.pszText ? "" : in.pszText;
    }
    if (in.mask & TVIF_IMAGE)
        node.image = in.iImage;
    if (in.mask & TVIF_SELECTEDIMAGE)
        node.selected_image = in.iSelectedImage;
    // Any nonzero count is stored as 1, so 5 becomes 1; the callback marker is kept as it is so
    // that HasChildren asks.
    if (in.mask & TVIF_CHILDREN)
        node.children = in.cChildren == I_CHILDRENCALLBACK ? I_CHILDRENCALLBACK : (in.cChildren ? 1 : 0);
    if (in.mask & TVIF_PARAM)
        node.param = in.lParam;
    // Bits outside stateMask keep their value: state 0x30 with mask 0x10 and new state 0 becomes
    // 0x20.
    if (in.mask & TVIF_STATE)
        node.state = (node.state & ~in.stateMask) | (in.state & in.stateMask);
}

// Compares byte by byte without regard to case. When one text begins the other, the shorter sorts
// first: "Ab" against "abc" gives 2 - 3 = -1.
int CompareText(const std::string& a, const std::string& b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // The cast matters: tolower is undefined for negative values, which a plain char above
        // 0x7F can be.
        int x = std::tolower(static_cast<unsigned char>(a[i]));
        int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x - y;
    }
    return int(a.size()) - int(b.size());
}

LRESULT InsertItem(TreeState& s, const TVINSERTSTRUCTA* in)
{
    if (!in)
        return 0;
    // A null parent means the root, as TVI_ROOT does, while a handle that is no longer live makes
    // the insertion fail.
    Node* parent = in->hParent == TVI_ROOT || !in->hParent ? &s.root : NodeOf(s, in->hParent);
    if (!parent)
        return 0;
    auto node = new Node;
    ApplyItem(*node, in->item);
    // A new item has not been expanded yet, whatever its state says.
    node->state &= ~TVIS_EXPANDEDONCE;
    Node* after = nullptr;
    if (in->hInsertAfter == TVI_FIRST) {
        after = nullptr;
    } else if (in->hInsertAfter == TVI_SORT && !node->text_callback) {
        // After the last sibling whose text sorts at or before the new one;
        // siblings with callback texts are passed over.
        for (Node* n = parent->first_child; n; n = n->next) {
            // Stops at the first greater text, not at an equal one, so equal items stay in the
            // order they came: a new "b" among a, b, c goes after the old "b" and before "c".
            if (!n->text_callback && CompareText(n->text, node->text) > 0)
                break;
            after = n;
        }
    } else if (Node* sibling
               = in->hInsertAfter == TVI_LAST || in->hInsertAfter == TVI_SORT ? nullptr : NodeOf(s, in->hInsertAfter);
               sibling && sibling->parent == parent) {
        after = sibling;
    } else {
        // TVI_LAST ends up here, and so does TVI_SORT for an item with a callback text, whose text
        // is not known yet. A sibling that is gone or belongs to another parent is no error
        // either: the item is simply appended.
        after = LastChild(parent);
    }
    Link(parent, after, node);
    s.live.insert(node);
    Changed(s);
    return reinterpret_cast<LRESULT>(Handle(node));
}

// An item counts as within itself, so a caller that wants true descendants has to rule that case
// out.
bool Within(const Node* node, const Node* ancestor)
{
    for (const Node* n = node; n; n = n->parent)
        if (n == ancestor)
            return true;
    return false;
}

// Lists a node before its descendants, so DeleteNodes tells the owner of a parent before its
// children.
void Collect(Node* node, std::vector<Node*>& out)
{
    out.push_back(node);
    for (Node* n = node->first_child; n; n = n->next)
        Collect(n, out);
}

void EndEdit(TreeState& s, bool keep);

// Deletes the children of `parent` (and `parent` itself unless it is the
// root): each is taken out of the tree first, then the owner hears
// TVN_DELETEITEM for it, then it goes.
void DeleteNodes(TreeState& s, Node* parent, bool itself)
{
    std::vector<Node*> doomed;
    if (itself) {
        Collect(parent, doomed);
    } else {
        for (Node* n = parent->first_child; n; n = n->next)
            Collect(n, doomed);
    }
    if (doomed.empty())
        return;
    if (s.edit_item && std::find(doomed.begin(), doomed.end(), s.edit_item) != doomed.end()) {
        // The edit is dropped while the item is still linked and live, because EndEdit sends the
        // owner a notification that names it.
        EndEdit(s, false);
        if (s.dead)
            return;
    }
    if (itself) {
        Unlink(parent);
    } else {
        // This cuts off the whole chain of siblings at once. Their links to one another stay, but
        // `doomed` already holds all the nodes, so nobody has to follow them.
        parent->first_child = nullptr;
    }
    // All are marked before the first notification goes out. The owner may call back from it, and
    // NodeOf then refuses even the items whose turn has not come, so none can be deleted twice.
    for (Node* n : doomed)
        n->deleting = true;
    // The state's own pointers are cleared before the owner hears anything, or a message sent from
    // the notification could reach a freed node through them.
    auto gone = [&](Node*& ref) {
        if (ref && ref->deleting)
            ref = nullptr;
    };
    gone(s.caret);
    gone(s.drop);
    gone(s.press_item);
    gone(s.edit_on_release);
    gone(s.edit_pending);
    if (!s.dead)
        Changed(s);
    for (Node* n : doomed) {
        // Tested afresh for each item: the owner may destroy the tree in answer to one of these,
        // and the remaining nodes are then freed without a word.
        if (!s.destroying && !s.dead)
            NotifyTree(s, TVN_DELETEITEMA, 0, n, nullptr);
        // Taken out of the set before the memory goes, so the set holds no freed address.
        s.live.erase(n);
        delete n;
    }
}

LRESULT DeleteItem(TreeState& s, HTREEITEM item)
{
    if (item == TVI_ROOT || !item) {
        DeleteNodes(s, &s.root, false);
        return TRUE;
    }
    Node* node = NodeOf(s, item);
    if (!node)
        return FALSE;
    // Read now, since DeleteNodes frees the node.
    Node* parent = node->parent;
    DeleteNodes(s, node, true);
    // A parent whose last child went loses its expanded look.
    if (!s.dead && parent && parent != &s.root && s.live.count(parent) && !parent->first_child)
        parent->state &= ~TVIS_EXPANDED;
    return TRUE;
}

// --- The caret ------------------------------------------------------------------------------

void EnsureVisible(TreeState& s, Node* node);

// Moves the caret to `node` (or none), asking the owner first. Only the
// caret's own TVIS_SELECTED moves; other items keep theirs.
bool SelectCaret(TreeState& s, Node* node, UINT action)
{
    // Selecting the caret again sends no selection notifications and just brings it into view.
    if (node == s.caret) {
        if (node)
            EnsureVisible(s, node);
        return true;
    }
    // Nothing has changed at this point, so a refusal needs no undoing.
    if (NotifyTree(s, TVN_SELCHANGINGA, action, s.caret, node) || s.dead)
        return false;
    if (node && !NodeOf(s, Handle(node)))
        return false;
    // Read after the notification, in which the owner may have moved the caret itself or deleted
    // its item.
    Node* old = s.caret;
    if (old && NodeOf(s, Handle(old))) {
        old->state &= ~TVIS_SELECTED;
        InvalidateNode(s, old);
    }
    // Set before EnsureVisible, which can notify the owner while opening parents; an owner that
    // asks for the caret then gets the new one.
    s.caret = node;
    if (node) {
        node->state |= TVIS_SELECTED;
        EnsureVisible(s, node);
        if (s.dead)
            return false;
        InvalidateNode(s, node);
    }
    NotifyTree(s, TVN_SELCHANGEDA, action, old && NodeOf(s, Handle(old)) ? old : nullptr, node);
    return !s.dead;
}

// --- Expanding ------------------------------------------------------------------------------

// `by_user`: a click or a key, which always asks the owner; TVM_EXPAND
// asks only before an item's first expansion (TVIS_EXPANDEDONCE).
bool Expand(TreeState& s, Node* node, UINT code, bool by_user)
{
    UINT action = code & TVE_ACTIONMASK;
    bool expanded = (node->state & TVIS_EXPANDED) != 0;
    // A toggle becomes one of the two plain actions here, so the rest of the function deals with
    // those alone.
    if (action == TVE_TOGGLE)
        action = expanded ? TVE_COLLAPSE : TVE_EXPAND;
    if (action == TVE_EXPAND) {
        if (expanded)
            return true;
        bool ask = by_user || !(node->state & TVIS_EXPANDEDONCE);
        // Without children and without a count from the owner there is nothing to open. An item
        // that merely claims children goes on, so that the owner can insert them in
        // TVN_ITEMEXPANDING.
        if (!node->first_child && node->children == kChildrenUnset)
            return false;
        if (ask) {
            if (NotifyTree(s, TVN_ITEMEXPANDINGA, TVE_EXPAND, nullptr, node) || s.dead)
                return false;
            // The owner may also have deleted the item while being asked.
            if (!NodeOf(s, Handle(node)))
                return false;
        }
        // Setting TVIS_EXPANDEDONCE makes later TVM_EXPAND calls skip the owner; a collapse with
        // reset clears it again.
        node->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
        Changed(s);
        PlaceEdit(s);
        if (ask)
            NotifyTree(s, TVN_ITEMEXPANDEDA, TVE_EXPAND, nullptr, node);
        return !s.dead;
    }
    if (action != TVE_COLLAPSE)
        return false;
    bool reset = (code & TVE_COLLAPSERESET) != 0;
    // A reset goes on even if the item is already collapsed, as its children still have to be
    // deleted; the owner is then not asked about the collapse.
    if (!expanded && !reset)
        return true;
    if (expanded) {
        if (NotifyTree(s, TVN_ITEMEXPANDINGA, TVE_COLLAPSE, nullptr, node) || s.dead)
            return false;
        if (!NodeOf(s, Handle(node)))
            return false;
    }
    node->state &= ~TVIS_EXPANDED;
    // The caret inside the collapsed branch comes up to its item.
    bool caret_hidden = s.caret && s.caret != node && Within(s.caret, node);
    if (reset) {
        DeleteNodes(s, node, false);
        if (s.dead || !NodeOf(s, Handle(node)))
            return false;
        // The children are gone, so the next TVM_EXPAND has to ask the owner again, which gives it
        // the chance to insert new ones.
        node->state &= ~TVIS_EXPANDEDONCE;
    }
    Changed(s);
    // PlaceEdit leaves the box alone when its item has no row, so an edit inside the closed branch
    // is finished here, offering the typed text to the owner.
    if (s.edit_item && !IsShown(s.edit_item))
        EndEdit(s, true);
    if (s.dead)
        return false;
    // This was worked out before the reset. Deleting the branch sets `s.caret` to null, yet the
    // selection should still land on the collapsed item.
    if (caret_hidden) {
        SelectCaret(s, node, TVC_UNKNOWN);
        if (s.dead)
            return false;
    }
    if (expanded && NodeOf(s, Handle(node)))
        NotifyTree(s, TVN_ITEMEXPANDEDA, TVE_COLLAPSE, nullptr, node);
    return !s.dead;
}

void EnsureVisible(TreeState& s, Node* node)
{
    // Every parent opens (asking the owner as TVM_EXPAND does).
    std::vector<Node*> parents;
    // Gathered from the inside out and opened in reverse, so each item is opened under a parent
    // that has had its turn.
    for (Node* p = node->parent; p && p->parent; p = p->parent)
        parents.push_back(p);
    for (auto it = parents.rbegin(); it != parents.rend(); ++it) {
        if (!((*it)->state & TVIS_EXPANDED)) {
            Expand(s, *it, TVE_EXPAND, false);
            if (s.dead || !NodeOf(s, Handle(node)))
                return;
        }
    }
    // If the owner refused to open one of the parents the item has no row, and the view stays
    // where it is.
    int row = RowOf(s, node);
    if (row < 0)
        return;
    // Scrolls as little as possible. With rows 10 to 17 showing on a page of 8, row 9 makes 9 the
    // top, and row 20 makes it 20 - 8 + 1 = 13.
    int page = std::max(1, RowsPerPage(s));
    if (row < s.top)
        SetTop(s, row);
    else if (row >= s.top + page)
        SetTop(s, row - page + 1);
}

// --- Queries ------------------------------------------------------------------------------

LRESULT GetNextItem(TreeState& s, UINT code, HTREEITEM item)
{
    Node* node = NodeOf(s, item);
    auto answer = [](Node* n) { return reinterpret_cast<LRESULT>(Handle(n)); };
    // The codes in this first switch work without a valid item; the ones further down need `node`.
    switch (code) {
    case TVGN_ROOT:
        return answer(s.root.first_child);
    case TVGN_CARET:
        return answer(s.caret);
    case TVGN_DROPHILITE:
        return answer(s.drop);
    case TVGN_FIRSTVISIBLE: {
        std::vector<Node*> visible = VisibleNodes(s);
        return s.top < int(visible.size()) ? answer(visible[size_t(s.top)]) : 0;
    }
    // This is the last item outside any collapsed branch, which may lie far below the rows on the
    // screen.
    case TVGN_LASTVISIBLE: {
        std::vector<Node*> visible = VisibleNodes(s);
        return visible.empty() ? 0 : answer(visible.back());
    }
    case TVGN_CHILD:
        if (item == TVI_ROOT || !item)
            return answer(s.root.first_child);
        return node ? answer(node->first_child) : 0;
    }
    if (!node)
        return 0;
    switch (code) {
    case TVGN_NEXT:
        return answer(node->next);
    case TVGN_PREVIOUS:
        return answer(node->previous);
    case TVGN_PARENT:
        // The root is internal and has no handle for the owner, so a top-level item reports no
        // parent.
        return node->parent == &s.root ? 0 : answer(node->parent);
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        std::vector<Node*> visible = VisibleNodes(s);
        auto at = std::find(visible.begin(), visible.end(), node);
        if (at == visible.end())
            return 0;
        if (code == TVGN_NEXTVISIBLE)
            return at + 1 == visible.end() ? 0 : answer(*(at + 1));
        return at == visible.begin() ? 0 : answer(*(at - 1));
    }
    }
    return 0;
}

LRESULT GetItem(TreeState& s, TVITEMA* out)
{
    if (!out)
        return FALSE;
    Node* node = NodeOf(s, out->hItem);
    if (!node)
        return FALSE;
    if (out->mask & TVIF_STATE)
        out->state = node->state & out->stateMask;
    if (out->mask & TVIF_PARAM)
        out->lParam = node->param;
    if (out->mask & TVIF_IMAGE) {
        out->iImage = ImageOf(s, node, false);
        // Images, child count and text may each ask the owner, so after each one the item is
        // looked up again by its handle before `node` is read once more.
        if (s.dead || !NodeOf(s, out->hItem))
            return FALSE;
    }
    if (out->mask & TVIF_SELECTEDIMAGE) {
        out->iSelectedImage = ImageOf(s, node, true);
        if (s.dead || !NodeOf(s, out->hItem))
            return FALSE;
    }
    if (out->mask & TVIF_CHILDREN) {
        out->cChildren = HasChildren(s, node) ? 1 : 0;
        if (s.dead || !NodeOf(s, out->hItem))
            return FALSE;
    }
    if (out->mask & TVIF_TEXT) {
        std::string text = TextOf(s, node);
        if (s.dead || !NodeOf(s, out->hItem))
            return FALSE;
        if (out->pszText && out->cchTextMax > 0) {
            // The text is cut to leave room for the terminator: with cchTextMax 4, "abcdef"
            // arrives as "abc".
            size_t n = std::min(text.size(), size_t(out->cchTextMax - 1));
            text.copy(out->pszText, n);
            out->pszText[n] = '\0';
        }
    }
    // The field exists only in the larger TVITEMEX, and this mask bit is the caller's word that it
    // passed one. Items are one row high here, hence the 1.
    if (out->mask & TVIF_INTEGRAL)
        reinterpret_cast<TVITEMEXA*>(out)->iIntegral = 1;
    return TRUE;
}

LRESULT SetItem(TreeState& s, const TVITEMA* in)
{
    if (!in)
        return FALSE;
    Node* node = NodeOf(s, in->hItem);
    if (!node)
        return FALSE;
    UINT old_state = node->state;
    ApplyItem(*node, *in);
    if ((in->mask & TVIF_STATE) && ((old_state ^ node->state) & TVIS_BOLD) && s.bold_font == nullptr)
        FontFor(s, node);
    // Flipping the expanded bit this way adds or removes rows, so the scroll range and the whole
    // view are renewed. Other changes repaint one row. Neither route sends the expanding
    // notifications.
    if ((in->mask & TVIF_STATE) && ((old_state ^ node->state) & TVIS_EXPANDED))
        Changed(s);
    else
        InvalidateNode(s, node);
    return TRUE;
}

LRESULT GetItemRect(TreeState& s, bool text_only, RECT* r)
{
    if (!r)
        return FALSE;
    // The caller puts the item's handle at the start of the very rectangle it wants filled, so it
    // must be read before anything is written there.
    Node* node = NodeOf(s, *reinterpret_cast<HTREEITEM*>(r));
    if (!node)
        return FALSE;
    // An item in a collapsed branch has no rectangle and gives FALSE; one that is scrolled away
    // gets coordinates outside the client area.
    int row = RowOf(s, node);
    if (row < 0)
        return FALSE;
    RowLayout l = LayoutOf(s, node, row);
    if (!text_only) {
        *r = l.row;
        return TRUE;
    }
    RECT label = LabelRect(s, node, l);
    if (s.dead)
        return FALSE;
    *r = label;
    return TRUE;
}

TVHITTESTINFO HitTest(TreeState& s, POINT p)
{
    TVHITTESTINFO hit {};
    hit.pt = p;
    RECT client;
    GetClientRect(s.self, &client);
    // Outside the client area the directions combine, so a point beyond the top left corner gets
    // both TVHT_ABOVE and TVHT_TOLEFT, and no item is looked for.
    if (p.y < 0)
        hit.flags |= TVHT_ABOVE;
    if (p.y >= client.bottom)
        hit.flags |= TVHT_BELOW;
    if (p.x < 0)
        hit.flags |= TVHT_TOLEFT;
    if (p.x >= client.right)
        hit.flags |= TVHT_TORIGHT;
    if (hit.flags)
        return hit;
    std::vector<Node*> visible = VisibleNodes(s);
    // With rows of 16 and row 3 on top, a point at y 40 lies in row 3 + 2 = 5.
    int row = s.top + p.y / std::max(1, s.item_height);
    if (row < 0 || row >= int(visible.size())) {
        hit.flags = TVHT_NOWHERE;
        return hit;
    }
    Node* node = visible[size_t(row)];
    hit.hItem = Handle(node);
    RowLayout l = LayoutOf(s, node, row);
    int cx = 0, cy = 0;
    // The parts are tried from left to right, so each test needs only its right-hand edge.
    if (p.x < l.button_left) {
        hit.flags = TVHT_ONITEMINDENT;
    } else if (p.x < l.state_left) {
        bool button = (StyleOf(s) & TVS_HASBUTTONS) && HasChildren(s, node);
        hit.flags = button ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    } else if (s.state_images && p.x < l.icon_left && ImageList_GetIconSize(s.state_images, &cx, &cy)) {
        hit.flags = TVHT_ONITEMSTATEICON;
    } else if (s.normal_images && p.x < l.label_left) {
        hit.flags = TVHT_ONITEMICON;
    } else {
        RECT label = LabelRect(s, node, l);
        if (s.dead)
            return hit;
        hit.flags = p.x < label.right ? TVHT_ONITEMLABEL : TVHT_ONITEMRIGHT;
    }
    return hit;
}

// Sorts the children of `parent` (and, deeper, theirs) by `less`, keeping
// equal ones in their order.
template <typename Less>
void SortChildren(Node* parent, bool deep, Less less)
{
    std::vector<Node*> children;
    for (Node* n = parent->first_child; n; n = n->next)
        children.push_back(n);
    // `less` must be a strict order, false for equal items, which is why the callers test for a
    // result below zero.
    std::stable_sort(children.begin(), children.end(), less);
    // The list is emptied first, or linking the first node would take the old first child as its
    // next. The nodes themselves stay where they are in memory, so the owner's handles remain
    // good.
    parent->first_child = nullptr;
    Node* after = nullptr;
    for (Node* n : children) {
        n->next = n->previous = nullptr;
        Link(parent, after, n);
        after = n;
        if (deep)
            SortChildren(n, true, less);
    }
}

// --- Label editing ----------------------------------------------------------------------------

void PlaceEdit(TreeState& s)
{
    if (!s.edit || !s.edit_item)
        return;
    int row = RowOf(s, s.edit_item);
    if (row < 0)
        return;
    RowLayout l = LayoutOf(s, s.edit_item, row);
    RECT client;
    GetClientRect(s.self, &client);
    int width = LabelEditWidth(s.self, FontOf(s), ControlText(s.edit));
    // The box stays within the client's right edge unless fewer than 40 pixels are left there: a
    // label starting at 190 in a client 200 wide may still get 40.
    width = std::min(width, std::max(40, int(client.right - l.label_left)));
    // One pixel taller than the row at the top and at the bottom, so a row of 16 gets a box of 18.
    SetWindowPos(s.edit, HWND_TOP, l.label_left, l.row.top - 1, width, l.row.bottom - l.row.top + 2, SWP_NOACTIVATE);
}

HWND EditLabel(TreeState& s, Node* node)
{
    // An edit already open is finished first, keeping its text. The owner hears of that and may
    // delete items, which is why `node` is checked afterwards.
    if (s.edit) {
        EndEdit(s, true);
        if (s.dead)
            return nullptr;
    }
    if (!node || !NodeOf(s, Handle(node)) || s.destroying)
        return nullptr;
    EnsureVisible(s, node);
    if (s.dead || !NodeOf(s, Handle(node)))
        return nullptr;
    std::string text = TextOf(s, node);
    if (s.dead || !NodeOf(s, Handle(node)))
        return nullptr;
    HWND box = CreateLabelEdit(s.self, text, FontOf(s));
    if (!box)
        return nullptr;
    // Set before the notification, so that an owner answering TVN_BEGINLABELEDIT can already get
    // the box with TVM_GETEDITCONTROL.
    s.edit = box;
    s.edit_item = node;
    NMTVDISPINFOA info {};
    FillItem(info.item, node);
    info.item.mask |= TVIF_TEXT;
    info.item.pszText = text.data();
    info.item.cchTextMax = int(text.size()) + 1;
    LRESULT refused = SendNotify(s.self, TVN_BEGINLABELEDITA, &info.hdr);
    if (s.dead)
        return nullptr;
    // A nonzero answer refuses the edit. The owner may also have ended it from within the
    // notification; `s.edit` then no longer names this box, which EndEdit has released already.
    if (refused || s.edit != box || !s.edit_item) {
        if (s.edit == box) {
            s.edit = nullptr;
            s.edit_item = nullptr;
            ReleaseLabelEdit(s.self, box);
        }
        return nullptr;
    }
    if (!ShowLabelEdit(s, box, [&] { PlaceEdit(s); }))
        return nullptr;
    return box;
}

void EndEdit(TreeState& s, bool keep)
{
    // The second test stops re-entry: an owner that sends TVM_ENDEDITLABELNOW or deletes the item
    // while it is being told of the end must not start another end.
    if (!s.edit || s.ending_edit)
        return;
    s.ending_edit = true;
    HWND box = s.edit;
    Node* node = s.edit_item;
    std::string text = ControlText(box);
    NMTVDISPINFOA info {};
    FillItem(info.item, node);
    info.item.mask |= TVIF_TEXT;
    // A null text tells the owner that the edit was cancelled.
    info.item.pszText = keep ? text.data() : nullptr;
    info.item.cchTextMax = keep ? int(text.size()) + 1 : 0;
    LRESULT accepted = SendNotify(s.self, TVN_ENDLABELEDITA, &info.hdr);
    if (s.dead)
        return;
    s.ending_edit = false;
    if (s.edit != box)
        return;
    node = s.edit_item;
    // Both are cleared before the box is released, so a message arriving in the meantime finds no
    // edit open.
    s.edit = nullptr;
    s.edit_item = nullptr;
    ReleaseLabelEdit(s.self, box);
    if (s.dead)
        return;
    // The text is stored only if the owner agreed and the item still lives. NodeOf compares
    // addresses alone, so this holds even if the item was freed during the notification.
    if (accepted && keep && node && NodeOf(s, Handle(node))) {
        node->text = text;
        // The typed text now belongs to the item, even if its text came from the owner before.
        node->text_callback = false;
    }
    InvalidateNode(s, node);
}

// --- Mouse -----------------------------------------------------------------------------------

void CancelPendingEdit(TreeState& s)
{
    s.edit_on_release = nullptr;
    if (s.edit_pending)
        KillTimer(s.self, kEditTimer);
    s.edit_pending = nullptr;
}

void OnButtonDown(TreeState& s, POINT p, bool right, bool twice)
{
    CancelPendingEdit(s);
    // Read before the focus is taken: a click that merely brings the focus to the tree must not
    // lead to a label edit.
    bool had_focus = GetFocus() == s.self;
    if (!had_focus) {
        SetFocus(s.self);
        if (s.dead)
            return;
    }
    // Done after the focus change, because the owner hears NM_SETFOCUS and may alter the items.
    TVHITTESTINFO hit = HitTest(s, p);
    if (s.dead)
        return;
    Node* node = NodeOf(s, hit.hItem);
    if (twice) {
        LRESULT handled = NotifyPlain(s, right ? NM_RDBLCLK : NM_DBLCLK);
        if (s.dead)
            return;
        // Looked up again by handle, as the owner may have deleted the item in answer to the
        // double click.
        node = NodeOf(s, hit.hItem);
        if (!right && !handled && node && (hit.flags & (TVHT_ONITEM | TVHT_ONITEMBUTTON)))
            Expand(s, node, TVE_TOGGLE, true);
        return;
    }
    // The button acts on the press and returns before anything is recorded, so it starts no drag
    // and its release sends no NM_CLICK.
    if (!right && node && (hit.flags & TVHT_ONITEMBUTTON)) {
        Expand(s, node, TVE_TOGGLE, true);
        return;
    }
    bool on_item = node && (hit.flags & TVHT_ONITEM);
    s.press_point = p;
    s.press_item = on_item ? node : nullptr;
    // A right press leaves the caret where it is; it is remembered for a drag or for NM_RCLICK.
    if (right) {
        s.right_pressed = true;
        SetCapture(s.self);
        return;
    }
    if (on_item) {
        // The first click on an item selects it, and a later click on the label of the item that
        // is already the caret leads to an edit, once the button has come up.
        if (had_focus && node == s.caret && (hit.flags & TVHT_ONITEMLABEL) && (StyleOf(s) & TVS_EDITLABELS))
            s.edit_on_release = node;
        SelectCaret(s, node, TVC_BYMOUSE);
        if (s.dead)
            return;
    }
    // Set even when the press hit no item, so a click on the empty area still sends NM_CLICK on
    // release.
    s.left_pressed = true;
    SetCapture(s.self);
}

void OnMouseMove(TreeState& s, POINT p)
{
    if (!(s.left_pressed || s.right_pressed) || !s.press_item)
        return;
    // The pointer has to pass the system's drag distance in one direction: with a distance of 4, a
    // move of 4 is still a click and 5 is a drag.
    if (std::abs(p.x - s.press_point.x) <= GetSystemMetrics(SM_CXDRAG)
        && std::abs(p.y - s.press_point.y) <= GetSystemMetrics(SM_CYDRAG))
        return;
    Node* node = NodeOf(s, Handle(s.press_item));
    bool right = s.right_pressed;
    // With the press forgotten, the button release that follows the drag finds nothing pressed and
    // sends no click.
    s.left_pressed = s.right_pressed = false;
    s.press_item = nullptr;
    s.edit_on_release = nullptr;
    if (GetCapture() == s.self)
        ReleaseCapture();
    // The owner gets the point of the press, not where the pointer is by now, so the drag starts
    // from what the user took hold of.
    if (node && !(StyleOf(s) & TVS_DISABLEDRAGDROP))
        NotifyTree(s, right ? TVN_BEGINRDRAGA : TVN_BEGINDRAGA, 0, nullptr, node, s.press_point);
}

void OnButtonUp(TreeState& s, bool right)
{
    bool& pressed = right ? s.right_pressed : s.left_pressed;
    if (!pressed)
        return;
    // Both buttons keep their own flag, and a release whose press was not recorded, or was
    // cancelled, ends above without a notification.
    pressed = false;
    s.press_item = nullptr;
    if (GetCapture() == s.self)
        ReleaseCapture();
    if (!right && s.edit_on_release) {
        s.edit_pending = s.edit_on_release;
        // The edit waits for the double-click time. A second press within it cancels the edit in
        // OnButtonDown, so a double click expands the item and opens no box.
        SetTimer(s.self, kEditTimer, GetDoubleClickTime(), nullptr);
    }
    s.edit_on_release = nullptr;
    NotifyPlain(s, right ? NM_RCLICK : NM_CLICK);
}

// --- Keyboard -----------------------------------------------------------------------------------

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return prefix.size() <= text.size() && CompareText(text.substr(0, prefix.size()), prefix) == 0;
}

void MoveCaret(TreeState& s, Node* node)
{
    if (node)
        SelectCaret(s, node, TVC_BYKEYBOARD);
}

// True means the key is used up; false lets it go on to DefWindowProc.
bool OnKeyDown(TreeState& s, UINT vk)
{
    NMTVKEYDOWN nm {};
    nm.wVKey = WORD(vk);
    SendNotify(s.self, TVN_KEYDOWN, &nm.hdr);
    if (s.dead)
        return true;
    // Taken after TVN_KEYDOWN, in which the owner may have changed the items.
    std::vector<Node*> visible = VisibleNodes(s);
    if (visible.empty())
        return vk == VK_UP || vk == VK_DOWN || vk == VK_HOME || vk == VK_END || vk == VK_PRIOR || vk == VK_NEXT;
    // A caret inside a collapsed branch counts as none, so `at` is either a valid row or -1.
    Node* caret = s.caret && IsShown(s.caret) ? s.caret : nullptr;
    int at = caret ? int(std::find(visible.begin(), visible.end(), caret) - visible.begin()) : -1;
    int last = int(visible.size()) - 1;
    // A page step keeps one row in common with the page before: with 8 rows showing it moves 7.
    int page = std::max(1, RowsPerPage(s) - 1);
    switch (vk) {
    case VK_UP:
        // Without a caret `at` is -1, and the clamp makes the first item the target.
        MoveCaret(s, visible[size_t(std::max(0, at - 1))]);
        return true;
    case VK_DOWN:
        MoveCaret(s, visible[size_t(at < 0 ? 0 : std::min(last, at + 1))]);
        return true;
    case VK_HOME:
        MoveCaret(s, visible.front());
        return true;
    case VK_END:
        MoveCaret(s, visible.back());
        return true;
    case VK_PRIOR:
        MoveCaret(s, visible[size_t(std::max(0, at - page))]);
        return true;
    case VK_NEXT:
        // Without a caret this goes to the first item, not a page down.
        MoveCaret(s, visible[size_t(at < 0 ? 0 : std::min(last, at + page))]);
        return true;
    case VK_LEFT:
        if (!caret)
            return true;
        // An open item is closed first; the next press then goes up to its parent. A closed
        // top-level item stays put.
        if (caret->state & TVIS_EXPANDED)
            Expand(s, caret, TVE_COLLAPSE, true);
        else if (caret->parent != &s.root)
            MoveCaret(s, caret->parent);
        return true;
    case VK_RIGHT:
        if (!caret)
            return true;
        if (!(caret->state & TVIS_EXPANDED)) {
            // An item whose children are only claimed opens as well, after the owner has been
            // asked to allow it.
            if (HasChildren(s, caret) && !s.dead)
                Expand(s, caret, TVE_EXPAND, true);
        } else if (caret->first_child) {
            MoveCaret(s, caret->first_child);
        }
        return true;
    case VK_ADD:
        if (caret && HasChildren(s, caret) && !s.dead)
            Expand(s, caret, TVE_EXPAND, true);
        return true;
    case VK_SUBTRACT:
        if (caret)
            Expand(s, caret, TVE_COLLAPSE, true);
        return true;
    case VK_F2:
        if (caret && (StyleOf(s) & TVS_EDITLABELS))
            EditLabel(s, caret);
        return true;
    case VK_RETURN:
        NotifyPlain(s, NM_RETURN);
        return true;
    }
    return false;
}

void OnChar(TreeState& s, char ch)
{
    // Control characters and the space are not searched for, nor are plus and minus, whose keypad
    // keys expand and collapse in OnKeyDown.
    if (static_cast<unsigned char>(ch) <= 0x20 || ch == '+' || ch == '-')
        return;
    ULONGLONG now = ClockNow();
    if (now - s.search_time > kSearchPause)
        s.search.clear();
    s.search_time = now;
    // Typing the same letter again steps through the items that start with it: "a" and then "a"
    // looks for the next "a", not for "aa".
    bool repeat = !s.search.empty() && s.search.find_first_not_of(ch) == std::string::npos;
    s.search += ch;
    std::string wanted = repeat ? std::string(1, ch) : s.search;
    std::vector<Node*> visible = VisibleNodes(s);
    int n = int(visible.size());
    if (!n)
        return;
    int from = s.caret ? int(std::find(visible.begin(), visible.end(), s.caret) - visible.begin()) : -1;
    if (from >= n)
        from = -1;
    // A single letter starts below the caret, so it moves on. A longer string starts at the caret
    // itself, which keeps the item as long as it still matches.
    int first = (repeat || wanted.size() == 1) ? from + 1 : std::max(from, 0);
    // Wraps round and tries each row once: with 5 rows and the caret on row 3, a new letter tries
    // 4, 0, 1, 2 and then 3.
    for (int k = 0; k < n; ++k) {
        Node* node = visible[size_t((first + k) % n)];
        std::string text = TextOf(s, node);
        if (s.dead)
            return;
        if (StartsWith(text, wanted)) {
            MoveCaret(s, node);
            return;
        }
    }
}

// --- Creation and messages ----------------------------------------------------------------

void UpdateItemHeight(TreeState& s)
{
    // The tallest part sets the row: a text 13 high asks for 16 and an icon of 16 asks for 17, so
    // the row becomes 17.
    int height = TextHeight(s.self, FontOf(s)) + 3;
    int cx = 0, cy = 0;
    if (s.normal_images && ImageList_GetIconSize(s.normal_images, &cx, &cy))
        height = std::max(height, cy + 1);
    if (s.state_images && ImageList_GetIconSize(s.state_images, &cx, &cy))
        height = std::max(height, cy + 1);
    // A height set by the owner overrides text and images; zero or less goes back to the computed
    // one.
    if (s.custom_height > 0)
        height = s.custom_height;
    // Row numbers come from dividing by this, so it must not reach zero.
    s.item_height = std::max(1, height);
    if (s.normal_images && ImageList_GetIconSize(s.normal_images, &cx, &cy))
        s.indent = std::max(s.indent, cx + 3);
}

// Hands the old list back to the caller and does not destroy it.
LRESULT SetImageList(TreeState& s, WPARAM which, HIMAGELIST list)
{
    HIMAGELIST* slot = which == TVSIL_NORMAL ? &s.normal_images : which == TVSIL_STATE ? &s.state_images : nullptr;
    if (!slot)
        return 0;
    HIMAGELIST old = *slot;
    *slot = list;
    UpdateItemHeight(s);
    Changed(s);
    return reinterpret_cast<LRESULT>(old);
}

LRESULT Handle(TreeState& s, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    POINT p { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
    LRESULT answer;
    // Messages it takes end here and never reach the switch below.
    if (LabelEditMessage(
            s, message, wparam, lparam, [&] { PlaceEdit(s); }, [&](bool keep) { EndEdit(s, keep); }, &answer))
        return answer;
    switch (message) {
    case WM_NCCREATE:
        // The helpers all work on `s.self`, so it has to be set before WM_CREATE measures the
        // font. The message then goes on to DefWindowProc.
        s.self = hwnd;
        break;
    case WM_CREATE:
        UpdateItemHeight(s);
        Changed(s);
        return 0;
    case WM_DESTROY:
        CancelPendingEdit(s);
        // The box goes with the tree; the owner hears no end of it, but of
        // every item going, as it would by TVI_ROOT.
        s.edit = nullptr;
        s.edit_item = nullptr;
        DeleteNodes(s, &s.root, false);
        // Set only now, because DeleteNodes sends no TVN_DELETEITEM once it is true.
        s.destroying = true;
        if (s.bold_font)
            DeleteObject(s.bold_font);
        s.bold_font = nullptr;
        return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        PaintUpdate(hwnd, message, wparam, [&](HDC dc, const RECT& update) { Paint(s, dc, update); });
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SIZE:
        Changed(s);
        return 0;
    case WM_SETFONT:
        s.font = reinterpret_cast<HFONT>(wparam);
        // The bold font was derived from the old font and belongs to the tree; the font passed in
        // is just borrowed and is not deleted.
        if (s.bold_font)
            DeleteObject(s.bold_font);
        s.bold_font = nullptr;
        UpdateItemHeight(s);
        Changed(s);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_SETREDRAW:
        s.redraw = wparam != 0;
        DefWindowProcA(hwnd, message, wparam, lparam);
        // Changes made while redrawing was off marked nothing for painting, so the scroll bar and
        // the whole view are renewed now.
        if (s.redraw)
            Changed(s);
        return 0;
    case WM_SETFOCUS:
        s.focused = true;
        InvalidateAll(s);
        NotifyPlain(s, NM_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s.focused = false;
        InvalidateAll(s);
        NotifyPlain(s, NM_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateAll(s);
        return 0;
    case WM_GETDLGCODE:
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
    case WM_RBUTTONDBLCLK:
        OnButtonDown(s, p, message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK,
                     message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(s, p);
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(s, false);
        return 0;
    case WM_RBUTTONUP:
        OnButtonUp(s, true);
        if (s.dead)
            return 0;
        break; // on to WM_CONTEXTMENU
    case WM_CAPTURECHANGED:
        // Losing the capture to another window forgets the press, so the release sends no click.
        // The tree taking the capture again changes nothing.
        if (reinterpret_cast<HWND>(lparam) != hwnd) {
            s.left_pressed = s.right_pressed = false;
            s.press_item = nullptr;
        }
        return 0;
    case WM_CANCELMODE:
        s.left_pressed = s.right_pressed = false;
        s.press_item = nullptr;
        CancelPendingEdit(s);
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_TIMER:
        if (wparam == kEditTimer) {
            // Copied before CancelPendingEdit clears it. The box opens only if the tree still has
            // the focus, so a user who has moved on is not interrupted.
            Node* node = s.edit_pending;
            CancelPendingEdit(s);
            if (node && GetFocus() == hwnd)
                EditLabel(s, node);
            return 0;
        }
        break;
    case WM_MOUSEWHEEL:
        if (int rows = WheelRows(s.wheel_rest, wparam))
            SetTop(s, s.top - rows);
        return 0;
    case WM_VSCROLL:
        // A nonzero lParam names a scroll bar control, whose messages do not concern the tree's
        // own bar.
        if (!lparam)
            SetTop(s, ScrolledTop(hwnd, wparam, s.top, RowsPerPage(s), MaxTop(s)));
        return 0;

    case TVM_INSERTITEMA:
        return InsertItem(s, reinterpret_cast<const TVINSERTSTRUCTA*>(lparam));
    case TVM_DELETEITEM:
        return DeleteItem(s, reinterpret_cast<HTREEITEM>(lparam));
    case TVM_EXPAND: {
        Node* node = NodeOf(s, reinterpret_cast<HTREEITEM>(lparam));
        return node ? Expand(s, node, UINT(wparam), false) : FALSE;
    }
    case TVM_GETITEMRECT:
        return GetItemRect(s, wparam != 0, reinterpret_cast<RECT*>(lparam));
    case TVM_GETCOUNT:
        // Counts items inside collapsed branches as well.
        return LRESULT(s.live.size());
    case TVM_GETINDENT:
        return s.indent;
    case TVM_SETINDENT:
        s.indent = std::max(int(wparam), 8);
        Changed(s);
        return 0;
    case TVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wparam == TVSIL_NORMAL      ? s.normal_images
                                             : wparam == TVSIL_STATE ? s.state_images
                                                                     : nullptr);
    case TVM_SETIMAGELIST:
        return SetImageList(s, wparam, reinterpret_cast<HIMAGELIST>(lparam));
    case TVM_GETNEXTITEM:
        return GetNextItem(s, UINT(wparam), reinterpret_cast<HTREEITEM>(lparam));
    case TVM_SELECTITEM: {
        auto item = reinterpret_cast<HTREEITEM>(lparam);
        Node* node = NodeOf(s, item);
        // A null handle is allowed and clears the caret or the drop highlight; a handle that is no
        // longer live is refused.
        if (item && !node)
            return FALSE;
        switch (wparam & 0xFF) {
        case TVGN_CARET:
            return SelectCaret(s, node, TVC_UNKNOWN);
        case TVGN_DROPHILITE:
            // One item at a time is highlighted, so the old one loses its bit before the new one
            // gets it.
            if (s.drop && NodeOf(s, Handle(s.drop))) {
                s.drop->state &= ~TVIS_DROPHILITED;
                InvalidateNode(s, s.drop);
            }
            s.drop = node;
            if (node) {
                node->state |= TVIS_DROPHILITED;
                InvalidateNode(s, node);
            }
            return TRUE;
        case TVGN_FIRSTVISIBLE:
            if (!node)
                return FALSE;
            EnsureVisible(s, node);
            // SetTop clamps, so an item near the end of the tree comes into view without becoming
            // the top row.
            if (!s.dead && NodeOf(s, item))
                SetTop(s, RowOf(s, node));
            return TRUE;
        }
        return FALSE;
    }
    case TVM_GETITEMA:
        return GetItem(s, reinterpret_cast<TVITEMA*>(lparam));
    case TVM_SETITEMA:
        return SetItem(s, reinterpret_cast<const TVITEMA*>(lparam));
    case TVM_EDITLABELA:
        return reinterpret_cast<LRESULT>(EditLabel(s, NodeOf(s, reinterpret_cast<HTREEITEM>(lparam))));
    case TVM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(s.edit);
    case TVM_ENDEDITLABELNOW: {
        // Read before the edit ends, since the answer says whether there was one. A nonzero wParam
        // cancels it.
        bool had = s.edit != nullptr;
        EndEdit(s, wparam == 0);
        return had;
    }
    case TVM_GETVISIBLECOUNT:
        return RowsPerPage(s);
    case TVM_HITTEST: {
        auto* hit = reinterpret_cast<TVHITTESTINFO*>(lparam);
        if (!hit)
            return 0;
        *hit = HitTest(s, hit->pt);
        return (hit->flags & (TVHT_ONITEM | TVHT_ONITEMBUTTON | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT))
            ? reinterpret_cast<LRESULT>(hit->hItem)
            : 0;
    }
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB: {
        Node* parent = nullptr;
        if (message == TVM_SORTCHILDREN) {
            auto item = reinterpret_cast<HTREEITEM>(lparam);
            parent = item == TVI_ROOT || !item ? &s.root : NodeOf(s, item);
            if (!parent)
                return FALSE;
            // The texts are read once, before the order changes.
            std::vector<std::pair<Node*, std::string>> texts;
            std::vector<Node*> all;
            Collect(parent, all);
            for (Node* n : all) {
                texts.emplace_back(n, TextOf(s, n));
                if (s.dead)
                    return FALSE;
            }
            auto text = [&](Node* n) {
                for (auto& [node, t] : texts)
                    if (node == n)
                        return t;
                return std::string();
            };
            if (!NodeOf(s, item) && parent != &s.root)
                return FALSE;
            SortChildren(parent, wparam != 0, [&](Node* a, Node* b) { return CompareText(text(a), text(b)) < 0; });
        } else {
            auto* sort = reinterpret_cast<const TVSORTCB*>(lparam);
            if (!sort || !sort->lpfnCompare)
                return FALSE;
            parent = sort->hParent == TVI_ROOT || !sort->hParent ? &s.root : NodeOf(s, sort->hParent);
            if (!parent)
                return FALSE;
            // The owner's function gets the lParam values of the two items, not their handles, and
            // just the direct children are sorted.
            SortChildren(parent, false,
                         [&](Node* a, Node* b) { return sort->lpfnCompare(a->param, b->param, sort->lParam) < 0; });
        }
        InvalidateAll(s);
        return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
        Node* node = NodeOf(s, reinterpret_cast<HTREEITEM>(lparam));
        if (!node)
            return FALSE;
        EnsureVisible(s, node);
        return TRUE;
    }
    case TVM_SETITEMHEIGHT: {
        int old = s.item_height;
        // Read as a signed 16-bit value, so that -1 arrives as a negative number and
        // UpdateItemHeight returns to the computed height.
        s.custom_height = int(short(LOWORD(wparam)));
        UpdateItemHeight(s);
        Changed(s);
        return old;
    }
    case TVM_GETITEMHEIGHT:
        return s.item_height;
    case TVM_SETBKCOLOR: {
        COLORREF old = s.background;
        s.background = COLORREF(lparam);
        InvalidateAll(s);
        return LRESULT(old);
    }
    case TVM_GETBKCOLOR:
        return LRESULT(s.background);
    case TVM_SETTEXTCOLOR: {
        COLORREF old = s.text_color;
        s.text_color = COLORREF(lparam);
        InvalidateAll(s);
        return LRESULT(old);
    }
    case TVM_GETTEXTCOLOR:
        return LRESULT(s.text_color);
    case TVM_GETITEMSTATE: {
        Node* node = NodeOf(s, reinterpret_cast<HTREEITEM>(wparam));
        return node ? LRESULT(node->state & UINT(lparam)) : 0;
    }
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK TreeViewProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DispatchGuarded<TreeState>(hwnd, message, wparam, lparam,
                                      [&](TreeState& s) { return Handle(s, hwnd, message, wparam, lparam); });
}

struct Registrar {
    // Without CS_DBLCLKS the second press of a double click would arrive as a plain button press,
    // and OnButtonDown would never see `twice`.
    Registrar() { RegisterControlClass(WC_TREEVIEWA, TreeViewProc, CS_DBLCLKS); }
};
// Its constructor registers the class during static initialisation, so no other code here has to
// call for it.
Registrar g_registrar;

} // namespace

} // namespace lintavo::user::controls::treeview
