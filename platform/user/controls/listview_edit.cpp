// Label editing in the report list: the box of label_edit.h over the
// item's label, asked for with LVN_BEGINLABELEDIT before it is shown and
// ended with LVN_ENDLABELEDIT.
//
// The box is placed with SetWindowPos only, every time, so that a subclass
// of it may hold it elsewhere through WM_WINDOWPOSCHANGING (over another
// cell, say).
#include "control_util.h"
#include "label_edit.h"
#include "listview_state.h"

#include <algorithm>

namespace lintavo::user::controls::listview {

void PlaceEdit(ListState& s)
{
    if (!s.edit || !Valid(s, s.edit_item))
        return;
    // Over the label, one pixel more above and below, and wide enough for
    // its text within the client area.
    RECT label = ItemPartRect(s, s.edit_item, LVIR_LABEL);
    RECT client;
    GetClientRect(s.self, &client);
    int label_width = int(label.right - label.left);
    int width = std::max(label_width, LabelEditWidth(s.self, FontOf(s), ControlText(s.edit)));
    width = std::min(width, std::max(label_width, int(client.right - label.left)));
    SetWindowPos(s.edit, HWND_TOP, label.left, label.top - 1, width, label.bottom - label.top + 2, SWP_NOACTIVATE);
}

HWND EditLabel(ListState& s, int index)
{
    if (s.edit) {
        EndEdit(s, true);
        if (s.dead)
            return nullptr;
    }
    if (!Valid(s, index) || s.destroying)
        return nullptr;
    std::string text = TextOf(s, index, 0);
    if (s.dead)
        return nullptr;
    // The box exists, with the label's text, before the owner is asked, so
    // that it can take it over (LVM_GETEDITCONTROL).
    HWND box = CreateLabelEdit(s.self, text, FontOf(s));
    if (!box)
        return nullptr;
    s.edit = box;
    s.edit_item = index;
    NMLVDISPINFOA info {};
    info.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    info.item.iItem = index;
    info.item.pszText = text.data();
    info.item.cchTextMax = int(text.size()) + 1;
    info.item.lParam = s.items[size_t(index)].param;
    info.item.state = s.items[size_t(index)].state;
    LRESULT refused = SendNotify(s.self, LVN_BEGINLABELEDITA, &info.hdr);
    if (s.dead)
        return nullptr;
    if (refused || s.edit != box || !Valid(s, s.edit_item)) {
        if (s.edit == box) {
            s.edit = nullptr;
            s.edit_item = -1;
            ReleaseLabelEdit(s.self, box);
        }
        return nullptr;
    }
    if (!ShowLabelEdit(s, box, [&] { PlaceEdit(s); }))
        return nullptr;
    InvalidateItem(s, index);
    return box;
}

void EndEdit(ListState& s, bool keep)
{
    if (!s.edit || s.ending_edit)
        return;
    s.ending_edit = true;
    HWND box = s.edit;
    int index = s.edit_item;
    std::string text = ControlText(box);
    NMLVDISPINFOA info {};
    info.item.mask = LVIF_TEXT | LVIF_PARAM;
    info.item.iItem = index;
    info.item.pszText = keep ? text.data() : nullptr;
    info.item.cchTextMax = keep ? int(text.size()) + 1 : 0;
    if (Valid(s, index))
        info.item.lParam = s.items[size_t(index)].param;
    LRESULT accepted = SendNotify(s.self, LVN_ENDLABELEDITA, &info.hdr);
    if (s.dead)
        return; // the owner destroyed the list, and the box with it
    s.ending_edit = false;
    if (s.edit != box)
        return; // ended meanwhile
    index = s.edit_item;
    s.edit = nullptr;
    s.edit_item = -1;
    ReleaseLabelEdit(s.self, box);
    if (s.dead)
        return;
    if (accepted && keep && Valid(s, index))
        s.items[size_t(index)].cells[0] = Cell { text, false };
    InvalidateItem(s, index);
}

} // namespace lintavo::user::controls::listview
