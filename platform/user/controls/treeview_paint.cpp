// Painting the tree: each shown row's dotted lines to its parent and
// siblings, its button, state image, image and label. Each item is drawn
// by its own TVIS_SELECTED and TVIS_DROPHILITED bits; the caret of a
// focused tree has the focus rectangle.
#include "control_util.h"
#include "treeview_state.h"

#include <algorithm>

namespace lintavo::user::controls::treeview {

namespace {

constexpr int kButtonSize = 9;

COLORREF Background(const TreeState& s)
{
    return s.background == CLR_NONE ? GetSysColor(COLOR_WINDOW) : s.background;
}

void Fill(HDC dc, const RECT& r, COLORREF color)
{
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// Dotted lines: every other pixel, on even coordinates, so that the dots
// of neighbouring rows meet.
void DottedVertical(HDC dc, int x, int top, int bottom, COLORREF color)
{
    for (int y = top + ((top & 1) ? 1 : 0); y < bottom; y += 2)
        SetPixel(dc, x, y, color);
}

void DottedHorizontal(HDC dc, int left, int right, int y, COLORREF color)
{
    for (int x = left + ((left & 1) ? 1 : 0); x < right; x += 2)
        SetPixel(dc, x, y, color);
}

// The lines of one row: through the columns of the ancestors that have
// siblings below, and from the item's own column to it.
void DrawLines(TreeState& s, HDC dc, const Node* node, const RowLayout& l, COLORREF color)
{
    DWORD style = StyleOf(s);
    if (!(style & TVS_HASLINES))
        return;
    bool root_column = (style & TVS_LINESATROOT) != 0;
    int mid_y = (l.row.top + l.row.bottom) / 2;
    int column = l.button_left;
    if (node->parent != &s.root || root_column) {
        int x = column + s.indent / 2;
        bool first_root = node->parent == &s.root && !node->previous;
        DottedVertical(dc, x, first_root ? mid_y : int(l.row.top), node->next ? int(l.row.bottom) : mid_y + 1, color);
        DottedHorizontal(dc, x, l.state_left, mid_y, color);
    }
    // The ancestors' columns, from the parent outwards.
    int x = column - s.indent + s.indent / 2;
    for (const Node* a = node->parent; a && a->parent; a = a->parent, x -= s.indent) {
        if (a->parent == &s.root && !root_column)
            break;
        if (a->next)
            DottedVertical(dc, x, l.row.top, l.row.bottom, color);
    }
}

void DrawButton(HDC dc, const RowLayout& l, int indent, bool expanded)
{
    int cx = l.button_left + indent / 2;
    int cy = (l.row.top + l.row.bottom) / 2;
    RECT box { cx - kButtonSize / 2, cy - kButtonSize / 2, cx - kButtonSize / 2 + kButtonSize,
               cy - kButtonSize / 2 + kButtonSize };
    Fill(dc, box, GetSysColor(COLOR_WINDOW));
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, &box, frame);
    DeleteObject(frame);
    COLORREF mark = GetSysColor(COLOR_WINDOWTEXT);
    RECT minus { box.left + 2, cy, box.right - 2, cy + 1 };
    Fill(dc, minus, mark);
    if (!expanded) {
        RECT plus { cx, box.top + 2, cx + 1, box.bottom - 2 };
        Fill(dc, plus, mark);
    }
}

void DrawRow(TreeState& s, HDC dc, Node* node, int row)
{
    RowLayout l = LayoutOf(s, node, row);
    bool enabled = IsWindowEnabled(s.self) != FALSE;
    DrawLines(s, dc, node, l, GetSysColor(COLOR_BTNSHADOW));
    bool button = (StyleOf(s) & TVS_HASBUTTONS) && l.button_left + s.indent > 0
        && (node->parent != &s.root || (StyleOf(s) & TVS_LINESATROOT));
    if (button && HasChildren(s, node)) {
        if (s.dead)
            return;
        DrawButton(dc, l, s.indent, (node->state & TVIS_EXPANDED) != 0);
    }
    if (s.dead)
        return;
    int cx = 0, cy = 0;
    int state_image = int((node->state & TVIS_STATEIMAGEMASK) >> 12);
    if (s.state_images && state_image > 0 && ImageList_GetIconSize(s.state_images, &cx, &cy))
        ImageList_Draw(s.state_images, state_image - 1, dc, l.state_left, l.row.top + (s.item_height - cy) / 2,
                       ILD_NORMAL);
    if (s.normal_images && ImageList_GetIconSize(s.normal_images, &cx, &cy)) {
        int image = ImageOf(s, node, (node->state & TVIS_SELECTED) != 0);
        if (s.dead)
            return;
        if (image >= 0)
            ImageList_Draw(s.normal_images, image, dc, l.icon_left, l.row.top + (s.item_height - cy) / 2,
                           ILD_NORMAL | (node->state & TVIS_OVERLAYMASK));
    }
    RECT label = LabelRect(s, node, l);
    if (s.dead)
        return;
    std::string text = TextOf(s, node);
    if (s.dead)
        return;
    bool selected = (node->state & TVIS_SELECTED) != 0;
    bool drop = (node->state & TVIS_DROPHILITED) != 0;
    bool shown = drop || (selected && (s.focused || (StyleOf(s) & TVS_SHOWSELALWAYS)));
    bool active = drop || (selected && s.focused);
    COLORREF text_color = !enabled ? GetSysColor(COLOR_GRAYTEXT)
        : s.text_color == CLR_NONE ? GetSysColor(COLOR_WINDOWTEXT)
                                   : s.text_color;
    if (shown && !(s.edit && s.edit_item == node)) {
        Fill(dc, label, active ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE));
        if (active)
            text_color = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    HGDIOBJ old_font = SelectObject(dc, FontFor(s, node));
    SetTextColor(dc, text_color);
    RECT text_box = label;
    InflateRect(&text_box, -2, 0);
    if (!(s.edit && s.edit_item == node))
        DrawTextA(dc, text.c_str(), int(text.size()), &text_box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old_font);
    if (node == s.caret && s.focused) {
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        DrawFocusRect(dc, &label);
    }
}

} // namespace

void Paint(TreeState& s, HDC dc, const RECT& update)
{
    RECT client;
    GetClientRect(s.self, &client);
    Fill(dc, client, Background(s));
    HGDIOBJ old_font = SelectObject(dc, FontOf(s));
    SetBkMode(dc, TRANSPARENT);
    std::vector<Node*> visible = VisibleNodes(s);
    int page = RowsPerPage(s) + 1;
    for (int row = s.top; row < int(visible.size()) && row < s.top + page && !s.dead; ++row) {
        RowLayout l = LayoutOf(s, visible[size_t(row)], row);
        RECT overlap;
        if (!IntersectRect(&overlap, &l.row, &update))
            continue;
        // A callback of the owner may delete items meanwhile.
        if (!NodeOf(s, Handle(visible[size_t(row)])))
            break;
        DrawRow(s, dc, visible[size_t(row)], row);
    }
    if (!s.dead)
        SelectObject(dc, old_font);
}

} // namespace lintavo::user::controls::treeview
