// The "ComboBox" control: a selection field (an "Edit" child for
// CBS_SIMPLE and CBS_DROPDOWN, a drawn field for CBS_DROPDOWNLIST) over a
// list of items. The list is a "ComboLBox" (listbox.cpp): always shown
// beneath the edit for CBS_SIMPLE, else a pop-up that drops down below the
// combo box (above it when the screen has no room below) and closes again.
//
// The items live in the list; the combo box's CB_ messages are carried out
// by the list's LB_ messages. The height given to a drop-down combo box is
// the height it has with its list dropped: the window itself keeps the
// height of its selection field, and the rest is the list's.
//
// While the list is dropped, moving over it (mouse or arrow keys) only
// highlights an item; the choice is made when it closes. A click on an
// item, Enter, F4 or Alt+Up/Down take the highlighted item (CBN_SELCHANGE if
// it differs from the item selected before, CBN_SELENDOK, then CBN_CLOSEUP);
// Escape, a click outside or the focus leaving put the old selection back
// (CBN_SELENDCANCEL, CBN_CLOSEUP). With the list closed, the arrow keys
// change the selection at once, each step telling CBN_SELCHANGE.
#include "combo_list.h"
#include "control_util.h"

#include <algorithm>
#include <string>

namespace lintavo::user::controls {

namespace {

constexpr int kEdge = 2;         // the sunken edge around the field
constexpr int kFieldPadding = 1; // between the edge and the field
constexpr int kEditId = 1001;
constexpr int kListId = 1000;

struct ComboState {
    HWND self = nullptr;
    HWND edit = nullptr;
    HWND list = nullptr;
    DWORD style = 0;
    HFONT font = nullptr;
    WNDPROC edit_proc = nullptr;
    int field_height = 15; // the item height of the selection field
    int drop_height = 100; // the list's height when dropped
    int dropped_width = 0;
    int selection_at_drop = -1;
    int field_item = -1; // what the drawn field shows while the list is dropped
    bool dropped = false;
    bool focused = false;
    bool hide_focus = false;
    bool own_text = false;    // the combo box is setting its edit's text
    bool extended_ui = false; // CB_SETEXTENDEDUI: Down drops the list, F4 does nothing
};

enum class Close { Take, Cancel, Quiet };

int KindOf(const ComboState& s)
{
    return int(s.style & 3);
}

bool IsSimple(const ComboState& s)
{
    return KindOf(s) == CBS_SIMPLE;
}

bool IsDropList(const ComboState& s)
{
    return KindOf(s) == CBS_DROPDOWNLIST;
}

bool OwnerDrawn(const ComboState& s)
{
    return (s.style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
}

void Notify(const ComboState& s, UINT code)
{
    NotifyParent(s.self, code);
}

LRESULT ToList(const ComboState& s, UINT message, WPARAM wparam = 0, LPARAM lparam = 0)
{
    return s.list ? SendMessageA(s.list, message, wparam, lparam) : LRESULT(CB_ERR);
}

int Selected(const ComboState& s)
{
    LRESULT index = ToList(s, LB_GETCURSEL);
    return index < 0 ? -1 : int(index);
}

int Count(const ComboState& s)
{
    LRESULT count = ToList(s, LB_GETCOUNT);
    return count < 0 ? 0 : int(count);
}

std::string ItemText(const ComboState& s, int index)
{
    if (index < 0 || (OwnerDrawn(s) && !(s.style & CBS_HASSTRINGS)))
        return {};
    LRESULT length = ToList(s, LB_GETTEXTLEN, WPARAM(index));
    if (length < 0)
        return {};
    std::string text(size_t(length) + 1, '\0');
    ToList(s, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(size_t(length));
    return text;
}

HFONT FontOf(const ComboState& s)
{
    return s.font ? s.font : DefaultControlFont();
}

// --- Geometry ---------------------------------------------------------------

int FieldTotal(const ComboState& s)
{
    return s.field_height + 2 * (kEdge + kFieldPadding);
}

RECT ClientOf(const ComboState& s)
{
    RECT r {};
    GetClientRect(s.self, &r);
    return r;
}

RECT ButtonRect(const ComboState& s)
{
    RECT client = ClientOf(s);
    int width = GetSystemMetrics(SM_CXVSCROLL);
    return RECT { std::max(kEdge, client.right - kEdge - width), kEdge, client.right - kEdge, FieldTotal(s) - kEdge };
}

// Where the edit or the drawn selection field goes.
RECT FieldRect(const ComboState& s)
{
    RECT client = ClientOf(s);
    int right = IsSimple(s) ? client.right - kEdge - kFieldPadding : ButtonRect(s).left - kFieldPadding;
    return RECT { kEdge + kFieldPadding, kEdge + kFieldPadding, std::max(kEdge + kFieldPadding, right),
                  FieldTotal(s) - kEdge - kFieldPadding };
}

void Layout(ComboState& s)
{
    RECT client = ClientOf(s);
    if (!IsSimple(s) && client.bottom != FieldTotal(s)) {
        RECT window {};
        GetWindowRect(s.self, &window);
        int frame = (window.bottom - window.top) - client.bottom;
        // WM_WINDOWPOSCHANGING keeps the field's height.
        SetWindowPos(s.self, nullptr, 0, 0, window.right - window.left, FieldTotal(s) + frame,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (s.edit) {
        RECT field = FieldRect(s);
        MoveWindow(s.edit, field.left, field.top, field.right - field.left, field.bottom - field.top, TRUE);
    }
    if (IsSimple(s) && s.list) {
        client = ClientOf(s);
        MoveWindow(s.list, 0, FieldTotal(s), client.right, std::max<int>(0, client.bottom - FieldTotal(s)), TRUE);
    }
    InvalidateRect(s.self, nullptr, TRUE);
}

void KeepFieldHeight(ComboState& s, WINDOWPOS* pos)
{
    if (IsSimple(s) || (pos->flags & SWP_NOSIZE))
        return;
    RECT window {};
    RECT client {};
    GetWindowRect(s.self, &window);
    GetClientRect(s.self, &client);
    int wanted = FieldTotal(s) + (window.bottom - window.top) - client.bottom;
    if (pos->cy > wanted)
        s.drop_height = pos->cy - wanted;
    pos->cy = wanted;
}

// --- The selection field ----------------------------------------------------

// The item the drawn field shows: the mouse moving over the dropped list
// does not change it.
int FieldItem(const ComboState& s)
{
    return s.dropped ? s.field_item : Selected(s);
}

// Shows the selected item in the field: the edit's text, or the drawn
// field.
void UpdateField(ComboState& s)
{
    s.field_item = Selected(s);
    if (s.edit) {
        std::string text = ItemText(s, Selected(s));
        s.own_text = true;
        SetWindowTextA(s.edit, text.c_str());
        if (s.focused)
            SendMessageA(s.edit, EM_SETSEL, 0, -1);
        s.own_text = false;
    } else {
        RECT field = FieldRect(s);
        InvalidateRect(s.self, &field, TRUE);
    }
}

void DrawField(ComboState& s, HDC dc, HBRUSH brush)
{
    RECT field = FieldRect(s);
    int index = FieldItem(s);
    bool enabled = IsWindowEnabled(s.self);
    bool highlighted = s.focused && !s.dropped;
    if (OwnerDrawn(s)) {
        if (index < 0 && !highlighted)
            return;
        DRAWITEMSTRUCT dis {};
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = UINT(GetDlgCtrlID(s.self));
        dis.itemID = UINT(index);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = ODS_COMBOBOXEDIT | (highlighted ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED)
            | (s.hide_focus ? ODS_NOFOCUSRECT : 0);
        dis.hwndItem = s.self;
        dis.hDC = dc;
        dis.rcItem = field;
        dis.itemData = index >= 0 ? ULONG_PTR(ToList(s, LB_GETITEMDATA, WPARAM(index))) : 0;
        if (HWND parent = GetParent(s.self))
            SendMessageA(parent, WM_DRAWITEM, WPARAM(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
        return;
    }
    if (highlighted)
        FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
    else
        FillRect(dc, &field, brush);
    std::string text = ItemText(s, index);
    int mode = SetBkMode(dc, TRANSPARENT);
    if (!enabled)
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    else if (highlighted)
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    RECT box = field;
    box.left += 2;
    DrawTextA(dc, text.c_str(), int(text.size()), &box, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    SetBkMode(dc, mode);
    if (highlighted && !s.hide_focus)
        DrawFocusRect(dc, &field);
}

void Paint(ComboState& s, HDC dc)
{
    bool enabled = IsWindowEnabled(s.self);
    HGDIOBJ old_font = SelectObject(dc, FontOf(s));
    HBRUSH brush = ControlColor(s.self, dc, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
    RECT client = ClientOf(s);
    RECT outer { 0, 0, client.right, FieldTotal(s) };
    RECT inner = outer;
    InflateRect(&inner, -kEdge, -kEdge);
    FillRect(dc, &inner, brush);
    DrawEdge(dc, &outer, EDGE_SUNKEN, BF_RECT);
    if (!IsSimple(s)) {
        RECT button = ButtonRect(s);
        DrawFrameControl(dc, &button, DFC_SCROLL,
                         DFCS_SCROLLCOMBOBOX | (s.dropped ? DFCS_PUSHED | DFCS_FLAT : 0)
                             | (enabled ? 0 : DFCS_INACTIVE));
    } else if (client.bottom > FieldTotal(s)) {
        RECT below { 0, FieldTotal(s), client.right, client.bottom };
        FillRect(dc, &below, GetSysColorBrush(COLOR_BTNFACE));
    }
    if (IsDropList(s))
        DrawField(s, dc, brush);
    SelectObject(dc, old_font);
}

// --- Dropping down and closing up -------------------------------------------

int ListHeightFor(const ComboState& s)
{
    int count = Count(s);
    int border = 2; // the pop-up's one-pixel frame
    int item = std::max<int>(1, int(ToList(s, LB_GETITEMHEIGHT, 0)));
    int items = 0;
    for (int i = 0; i < count; ++i)
        items += (s.style & CBS_OWNERDRAWVARIABLE) ? int(ToList(s, LB_GETITEMHEIGHT, WPARAM(i))) : item;
    int height = std::max(s.drop_height, item + border);
    if (count)
        height = std::min(height, items + border);
    else
        height = item + border;
    if (!(s.style & CBS_NOINTEGRALHEIGHT) && !(s.style & CBS_OWNERDRAWVARIABLE))
        height = border + std::max(1, (height - border) / item) * item;
    return height;
}

void DropDown(ComboState& s)
{
    if (s.dropped || IsSimple(s) || !s.list || !IsWindowEnabled(s.self))
        return;
    HWND self = s.self;
    HWND list = s.list;
    Notify(s, CBN_DROPDOWN); // the owner may fill the list now
    if (!IsWindow(self) || !IsWindow(list))
        return; // the owner destroyed the combo box meanwhile
    s.selection_at_drop = Selected(s);
    s.field_item = s.selection_at_drop;
    RECT window {};
    GetWindowRect(s.self, &window);
    int width = std::max<int>(window.right - window.left, s.dropped_width);
    int height = ListHeightFor(s);
    int y = window.bottom;
    int screen_bottom = GetSystemMetrics(SM_CYSCREEN);
    if (y + height > screen_bottom && window.top - height >= 0)
        y = window.top - height;
    SetWindowPos(s.list, HWND_TOPMOST, window.left, y, width, height, SWP_NOACTIVATE);
    s.dropped = true;
    ComboListShow(s.list);
    InvalidateRect(s.self, nullptr, TRUE);
}

// Closes the dropped list. The owner may destroy the combo box in any of
// the notifications: once it has, nothing more is told; answers whether
// the combo box is still there.
bool CloseUp(ComboState& s, Close how)
{
    if (!s.dropped)
        return true;
    HWND self = s.self;
    auto tell = [&](UINT code) {
        Notify(s, code);
        return IsWindow(self) != FALSE;
    };
    s.dropped = false;
    ComboListHide(s.list);
    InvalidateRect(s.self, nullptr, TRUE);
    int now = Selected(s);
    if (how == Close::Take) {
        // The edit may have been typed into since: it shows the item taken
        // even when that is the one selected before.
        if (now >= 0 || now != s.selection_at_drop)
            UpdateField(s);
        if (now != s.selection_at_drop && !tell(CBN_SELCHANGE))
            return false;
        if (!tell(CBN_SELENDOK))
            return false;
    } else if (how == Close::Cancel) {
        if (now != s.selection_at_drop) {
            ToList(s, LB_SETCURSEL, WPARAM(s.selection_at_drop));
            UpdateField(s);
        }
        if (!tell(CBN_SELENDCANCEL))
            return false;
    }
    return tell(CBN_CLOSEUP);
}

// --- Focus ------------------------------------------------------------------

bool OwnWindow(const ComboState& s, HWND window)
{
    return window && (window == s.self || window == s.edit || window == s.list);
}

void GotFocus(ComboState& s)
{
    if (s.focused)
        return;
    s.focused = true;
    if (s.edit)
        SendMessageA(s.edit, EM_SETSEL, 0, -1);
    InvalidateRect(s.self, nullptr, TRUE);
    Notify(s, CBN_SETFOCUS);
}

void LostFocus(ComboState& s, HWND next)
{
    if (!s.focused || OwnWindow(s, next))
        return;
    if (!CloseUp(s, Close::Cancel))
        return;
    s.focused = false;
    InvalidateRect(s.self, nullptr, TRUE);
    Notify(s, CBN_KILLFOCUS);
}

// --- Keyboard ---------------------------------------------------------------

bool AltHeld()
{
    return (GetKeyState(VK_MENU) & 0x8000) != 0;
}

// With the list closed: the item an arrow key selects, -2 for other keys.
int ClosedTarget(const ComboState& s, UINT vk, bool from_edit)
{
    int count = Count(s);
    int current = Selected(s);
    int page = std::max(1, s.drop_height / std::max<int>(1, int(ToList(s, LB_GETITEMHEIGHT, 0))) - 1);
    switch (vk) {
    case VK_UP:
        return std::max(0, current - 1);
    case VK_DOWN:
        return std::min(count - 1, current + 1);
    case VK_PRIOR:
        return std::max(0, current - page);
    case VK_NEXT:
        return std::min(count - 1, current < 0 ? page - 1 : current + page);
    }
    if (from_edit)
        return -2;
    switch (vk) {
    case VK_LEFT:
        return std::max(0, current - 1);
    case VK_RIGHT:
        return std::min(count - 1, current + 1);
    case VK_HOME:
        return 0;
    case VK_END:
        return count - 1;
    }
    return -2;
}

void UserSelect(ComboState& s, int index)
{
    if (index < 0 || index >= Count(s) || index == Selected(s))
        return;
    ToList(s, LB_SETCURSEL, WPARAM(index));
    UpdateField(s);
    Notify(s, CBN_SELCHANGE);
}

// Keys of the combo box, whether they came to it or to its edit; answers
// whether the key was taken.
bool OnKey(ComboState& s, UINT vk, bool from_edit)
{
    bool toggle = (vk == VK_F4 && !AltHeld() && !s.extended_ui) || ((vk == VK_DOWN || vk == VK_UP) && AltHeld())
        || (vk == VK_DOWN && s.extended_ui && !s.dropped);
    if (vk == VK_F4 && s.extended_ui)
        return true;
    if (toggle && !IsSimple(s)) {
        if (s.dropped)
            CloseUp(s, Close::Take);
        else
            DropDown(s);
        return true;
    }
    if (s.dropped) {
        switch (vk) {
        case VK_RETURN:
            CloseUp(s, Close::Take);
            return true;
        case VK_ESCAPE:
            CloseUp(s, Close::Cancel);
            return true;
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
            break;
        case VK_HOME:
        case VK_END:
            if (from_edit)
                return false;
            break;
        default:
            return false;
        }
        // The list moves its highlight; the field shows it.
        SendMessageA(s.list, WM_KEYDOWN, vk, 0);
        UpdateField(s);
        return true;
    }
    int target = ClosedTarget(s, vk, from_edit);
    if (target == -2)
        return false;
    UserSelect(s, target);
    return true;
}

// Type-ahead of a drop-down list: the next item starting with the letter.
void OnChar(ComboState& s, char ch)
{
    if (!IsDropList(s) || static_cast<unsigned char>(ch) < 0x20 || !Count(s))
        return;
    std::string letter(1, ch);
    LRESULT found = ToList(s, LB_FINDSTRING, WPARAM(Selected(s)), reinterpret_cast<LPARAM>(letter.c_str()));
    if (found < 0)
        return;
    if (s.dropped) {
        ToList(s, LB_SETCURSEL, WPARAM(found));
        UpdateField(s);
    } else {
        UserSelect(s, int(found));
    }
}

LRESULT DialogCode(const ComboState& s, LPARAM lparam, LRESULT base)
{
    auto* m = reinterpret_cast<const MSG*>(lparam);
    if (s.dropped && m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE))
        base |= DLGC_WANTALLKEYS;
    return base;
}

// The edit of a CBS_SIMPLE or CBS_DROPDOWN combo box is subclassed so that
// the combo box sees its keys and its focus.
LRESULT CALLBACK EditHook(HWND edit, UINT message, WPARAM wparam, LPARAM lparam)
{
    HWND combo = GetParent(edit);
    ComboState* state = combo ? StateOf<ComboState>(combo) : nullptr;
    if (!state || state->edit != edit)
        return DefWindowProcA(edit, message, wparam, lparam);
    ComboState& s = *state;
    WNDPROC original = s.edit_proc;
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (OnKey(s, UINT(wparam), true))
            return 0;
        break;
    case WM_CHAR:
        if (s.dropped && (wparam == '\r' || wparam == 27))
            return 0; // the key down already closed the list
        break;
    case WM_GETDLGCODE:
        return DialogCode(s, lparam, CallWindowProcA(original, edit, message, wparam, lparam));
    case WM_SETFOCUS: {
        LRESULT r = CallWindowProcA(original, edit, message, wparam, lparam);
        GotFocus(s);
        return r;
    }
    case WM_KILLFOCUS: {
        LRESULT r = CallWindowProcA(original, edit, message, wparam, lparam);
        LostFocus(s, reinterpret_cast<HWND>(wparam));
        return r;
    }
    case WM_MOUSEWHEEL:
        if (s.dropped)
            return SendMessageA(s.list, message, wparam, lparam);
        break;
    }
    return CallWindowProcA(original, edit, message, wparam, lparam);
}

// --- Creation ---------------------------------------------------------------

DWORD ListStyleFor(DWORD style)
{
    DWORD list = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_COMBOBOX | WS_VSCROLL;
    if (style & CBS_SORT)
        list |= LBS_SORT;
    if (style & CBS_HASSTRINGS)
        list |= LBS_HASSTRINGS;
    if (style & CBS_OWNERDRAWFIXED)
        list |= LBS_OWNERDRAWFIXED;
    if (style & CBS_OWNERDRAWVARIABLE)
        list |= LBS_OWNERDRAWVARIABLE;
    if (style & CBS_DISABLENOSCROLL)
        list |= LBS_DISABLENOSCROLL;
    return list;
}

int Measure(const ComboState& s, int item, int height)
{
    MEASUREITEMSTRUCT mis {};
    mis.CtlType = ODT_COMBOBOX;
    mis.CtlID = UINT(GetDlgCtrlID(s.self));
    mis.itemID = UINT(item);
    mis.itemWidth = UINT(ClientOf(s).right);
    mis.itemHeight = UINT(height);
    if (HWND parent = GetParent(s.self))
        SendMessageA(parent, WM_MEASUREITEM, WPARAM(mis.CtlID), reinterpret_cast<LPARAM>(&mis));
    return std::max(1, int(mis.itemHeight));
}

LRESULT OnCreate(ComboState& s, HWND hwnd, const CREATESTRUCTA* cs)
{
    s.self = hwnd;
    s.style = DWORD(cs->style);
    int text_height = TextHeight(hwnd, FontOf(s));
    s.field_height = text_height + 2;
    if (OwnerDrawn(s))
        s.field_height = Measure(s, -1, text_height);
    s.drop_height = std::max(0, cs->cy - FieldTotal(s));
    DWORD list_style = ListStyleFor(s.style);
    if (IsSimple(s))
        s.list = CreateWindowExA(WS_EX_CLIENTEDGE, kComboListClass, "", list_style | WS_CHILD | WS_VISIBLE, 0,
                                 FieldTotal(s), cs->cx, std::max(0, cs->cy - FieldTotal(s)), hwnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), cs->hInstance, hwnd);
    else
        s.list
            = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kComboListClass, "", list_style | WS_POPUP | WS_BORDER,
                              0, 0, cs->cx, 10, hwnd, nullptr, cs->hInstance, hwnd);
    if (!s.list)
        return -1;
    // The pop-up list belongs to the combo box alone: owned by the top-level
    // window it would go before that window's WM_DESTROY, and the combo box
    // must answer with its items until it is destroyed itself.
    if (!IsSimple(s))
        SetWindowLongPtrA(s.list, GWLP_HWNDPARENT, 0);
    if (s.style & CBS_OWNERDRAWFIXED)
        SendMessageA(s.list, LB_SETITEMHEIGHT, 0, MAKELPARAM(Measure(s, 0, text_height), 0));
    if (!IsDropList(s)) {
        DWORD edit_style = WS_CHILD | WS_VISIBLE | ((s.style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0)
            | ((s.style & CBS_UPPERCASE) ? ES_UPPERCASE : 0) | ((s.style & CBS_LOWERCASE) ? ES_LOWERCASE : 0)
            | ((s.style & WS_DISABLED) ? WS_DISABLED : 0);
        RECT field = FieldRect(s);
        s.edit = CreateWindowExA(0, "Edit", "", edit_style, field.left, field.top, field.right - field.left,
                                 field.bottom - field.top, hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)),
                                 cs->hInstance, nullptr);
        if (!s.edit)
            return -1;
        s.edit_proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(s.edit, GWLP_WNDPROC));
        SetWindowLongPtrA(s.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditHook));
    }
    s.hide_focus = (SendMessageA(hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) != 0;
    Layout(s);
    return 0;
}

void OnDestroy(ComboState& s)
{
    if (s.dropped) {
        s.dropped = false;
        if (IsWindow(s.list))
            ComboListHide(s.list);
    }
    if (s.edit && IsWindow(s.edit) && s.edit_proc)
        SetWindowLongPtrA(s.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s.edit_proc));
}

// The pop-up list goes last, so that the items and the selection can be
// read until then (a CBS_SIMPLE combo box's list is a child, gone already).
void OnNcDestroy(ComboState& s)
{
    if (!IsSimple(s) && s.list && IsWindow(s.list))
        DestroyWindow(s.list);
    s.list = nullptr;
}

// --- Text of the combo box --------------------------------------------------

LRESULT OnGetText(const ComboState& s, WPARAM size, LPARAM buffer)
{
    if (s.edit)
        return SendMessageA(s.edit, WM_GETTEXT, size, buffer);
    std::string text = ItemText(s, FieldItem(s));
    if (!size || !buffer)
        return 0;
    size_t n = std::min(text.size(), size_t(size) - 1);
    text.copy(reinterpret_cast<char*>(buffer), n);
    reinterpret_cast<char*>(buffer)[n] = 0;
    return LRESULT(n);
}

LRESULT OnSetText(ComboState& s, LPARAM lparam)
{
    const char* text = lparam ? reinterpret_cast<const char*>(lparam) : "";
    LRESULT exact = ToList(s, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text));
    if (!s.edit) {
        if (exact < 0)
            return CB_ERR;
        ToList(s, LB_SETCURSEL, WPARAM(exact));
        UpdateField(s);
        return TRUE;
    }
    // The list follows the text: the item it names exactly, else none.
    ToList(s, LB_SETCURSEL, exact < 0 ? WPARAM(-1) : WPARAM(exact));
    s.own_text = true;
    LRESULT done = SendMessageA(s.edit, WM_SETTEXT, 0, lparam);
    s.own_text = false;
    return done;
}

// --- CB_ messages -----------------------------------------------------------

LRESULT ComboMessage(ComboState& s, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case CB_ADDSTRING:
        return ToList(s, LB_ADDSTRING, 0, lparam);
    case CB_INSERTSTRING:
        return ToList(s, LB_INSERTSTRING, wparam, lparam);
    case CB_DELETESTRING: {
        bool was_selected = int(wparam) == Selected(s);
        LRESULT left = ToList(s, LB_DELETESTRING, wparam);
        if (left >= 0 && was_selected && !s.edit)
            UpdateField(s);
        return left;
    }
    case CB_RESETCONTENT:
        ToList(s, LB_RESETCONTENT);
        if (s.edit) {
            s.own_text = true;
            SetWindowTextA(s.edit, "");
            s.own_text = false;
        }
        InvalidateRect(s.self, nullptr, TRUE);
        return CB_OKAY;
    case CB_FINDSTRING:
        return ToList(s, LB_FINDSTRING, wparam, lparam);
    case CB_FINDSTRINGEXACT:
        return ToList(s, LB_FINDSTRINGEXACT, wparam, lparam);
    case CB_SELECTSTRING: {
        LRESULT found = ToList(s, LB_FINDSTRING, wparam, lparam);
        if (found < 0)
            return CB_ERR;
        ToList(s, LB_SETCURSEL, WPARAM(found));
        UpdateField(s);
        return found;
    }
    case CB_GETCOUNT:
        return ToList(s, LB_GETCOUNT);
    case CB_GETCURSEL:
        return ToList(s, LB_GETCURSEL);
    case CB_SETCURSEL: {
        bool valid = int(wparam) >= 0 && int(wparam) < Count(s);
        ToList(s, LB_SETCURSEL, valid ? wparam : WPARAM(-1));
        UpdateField(s);
        return valid ? LRESULT(wparam) : CB_ERR;
    }
    case CB_GETLBTEXT:
        return ToList(s, LB_GETTEXT, wparam, lparam);
    case CB_GETLBTEXTLEN:
        return ToList(s, LB_GETTEXTLEN, wparam);
    case CB_GETITEMDATA:
        return ToList(s, LB_GETITEMDATA, wparam);
    case CB_SETITEMDATA:
        return ToList(s, LB_SETITEMDATA, wparam, lparam);
    case CB_SETTOPINDEX:
        return ToList(s, LB_SETTOPINDEX, wparam);
    case CB_GETTOPINDEX:
        return ToList(s, LB_GETTOPINDEX);
    case CB_SETDROPPEDWIDTH:
        if (int(wparam) < 0)
            return CB_ERR;
        s.dropped_width = int(wparam);
        [[fallthrough]];
    case CB_GETDROPPEDWIDTH: {
        RECT window {};
        GetWindowRect(s.self, &window);
        return std::max<int>(s.dropped_width, window.right - window.left);
    }
    case CB_GETDROPPEDCONTROLRECT: {
        auto* out = reinterpret_cast<RECT*>(lparam);
        if (!out)
            return CB_ERR;
        GetWindowRect(s.self, out);
        out->right = out->left + std::max<int>(s.dropped_width, out->right - out->left);
        out->bottom += s.drop_height;
        return TRUE;
    }
    case CB_SETEDITSEL:
        if (!s.edit)
            return CB_ERR;
        SendMessageA(s.edit, EM_SETSEL, WPARAM(short(LOWORD(lparam))), LPARAM(short(HIWORD(lparam))));
        return TRUE;
    case CB_GETEDITSEL:
        return s.edit ? SendMessageA(s.edit, EM_GETSEL, wparam, lparam) : CB_ERR;
    case CB_LIMITTEXT:
        if (!s.edit)
            return CB_ERR;
        SendMessageA(s.edit, EM_LIMITTEXT, wparam, 0);
        return TRUE;
    case CB_SHOWDROPDOWN:
        if (wparam)
            DropDown(s);
        else
            CloseUp(s, Close::Quiet);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return s.dropped;
    case CB_SETEXTENDEDUI:
        s.extended_ui = wparam != 0;
        return CB_OKAY;
    case CB_GETEXTENDEDUI:
        return s.extended_ui;
    case CB_SETITEMHEIGHT: {
        int height = int(LOWORD(lparam));
        if (height <= 0 || height > 255)
            return CB_ERR;
        if (int(wparam) == -1) {
            s.field_height = height;
            Layout(s);
            return CB_OKAY;
        }
        return ToList(s, LB_SETITEMHEIGHT, wparam, lparam);
    }
    case CB_GETITEMHEIGHT:
        return int(wparam) == -1 ? s.field_height : ToList(s, LB_GETITEMHEIGHT, wparam);
    }
    return CB_ERR;
}

// Notifications from the edit and from the list.
void OnCommand(ComboState& s, WPARAM wparam, LPARAM lparam)
{
    HWND from = reinterpret_cast<HWND>(lparam);
    UINT code = HIWORD(wparam);
    if (from && from == s.edit) {
        if (s.own_text)
            return;
        if (code == EN_UPDATE)
            Notify(s, CBN_EDITUPDATE);
        else if (code == EN_CHANGE) {
            if (s.dropped) {
                // The dropped list follows what is typed.
                std::string text = ControlText(s.edit);
                LRESULT found = text.empty()
                    ? LB_ERR
                    : ToList(s, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(text.c_str()));
                if (found >= 0)
                    ToList(s, LB_SETCURSEL, WPARAM(found));
            }
            Notify(s, CBN_EDITCHANGE);
        }
        return;
    }
    if (from && from == s.list && code == UINT(LBN_ERRSPACE)) {
        Notify(s, UINT(CBN_ERRSPACE));
        return;
    }
    if (from && from == s.list && !s.dropped) {
        // The always-shown list of a CBS_SIMPLE combo box, used with the mouse.
        if (code == LBN_SELCHANGE) {
            UpdateField(s);
            Notify(s, CBN_SELCHANGE);
        } else if (code == LBN_DBLCLK) {
            Notify(s, CBN_DBLCLK);
        }
    }
}

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCDESTROY)
        if (ComboState* going = StateOf<ComboState>(hwnd))
            OnNcDestroy(*going);
    ComboState* state = AttachState<ComboState>(hwnd, message);
    if (message == WM_NCCREATE) {
        // Scroll bar styles (as dialog templates give combo boxes) are for
        // the list; the combo box itself has none.
        LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
        if (style & (WS_VSCROLL | WS_HSCROLL))
            SetWindowLongPtrA(hwnd, GWL_STYLE, style & ~LONG_PTR(WS_VSCROLL | WS_HSCROLL));
    }
    if (!state || message == WM_NCCREATE)
        return DefWindowProcA(hwnd, message, wparam, lparam);
    ComboState& s = *state;
    if (message >= CB_GETEDITSEL && message <= CB_INITSTORAGE)
        return ComboMessage(s, message, wparam, lparam);
    POINT p { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
    switch (message) {
    case WM_CREATE:
        return OnCreate(s, hwnd, reinterpret_cast<const CREATESTRUCTA*>(lparam));
    case WM_DESTROY:
        OnDestroy(s);
        return 0;
    case WM_PAINT:
        PaintControl(hwnd, wparam, [&](HDC dc) { Paint(s, dc); });
        return 0;
    case WM_PRINTCLIENT:
        Paint(s, reinterpret_cast<HDC>(wparam));
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_WINDOWPOSCHANGING:
        KeepFieldHeight(s, reinterpret_cast<WINDOWPOS*>(lparam));
        return 0;
    case WM_SIZE:
        Layout(s);
        return 0;
    case WM_SETFONT:
        s.font = reinterpret_cast<HFONT>(wparam);
        if (s.edit)
            SendMessageA(s.edit, WM_SETFONT, wparam, lparam);
        if (s.list)
            SendMessageA(s.list, WM_SETFONT, wparam, lparam);
        if (!OwnerDrawn(s))
            s.field_height = TextHeight(hwnd, FontOf(s)) + 2;
        Layout(s);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_GETTEXT:
        return OnGetText(s, wparam, lparam);
    case WM_GETTEXTLENGTH:
        return s.edit ? SendMessageA(s.edit, WM_GETTEXTLENGTH, 0, 0) : LRESULT(ItemText(s, FieldItem(s)).size());
    case WM_SETTEXT:
        return OnSetText(s, lparam);
    case WM_ENABLE:
        if (!wparam && !CloseUp(s, Close::Cancel))
            return 0;
        if (s.edit)
            EnableWindow(s.edit, BOOL(wparam));
        if (IsSimple(s) && s.list)
            EnableWindow(s.list, BOOL(wparam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        if (s.edit)
            SetFocus(s.edit);
        else
            GotFocus(s);
        return 0;
    case WM_KILLFOCUS:
        LostFocus(s, reinterpret_cast<HWND>(wparam));
        return 0;
    case WM_UPDATEUISTATE:
        if ((HIWORD(wparam) & UISF_HIDEFOCUS) && LOWORD(wparam) != UIS_INITIALIZE) {
            s.hide_focus = LOWORD(wparam) == UIS_SET;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return DefWindowProcA(hwnd, message, wparam, lparam);
    case WM_GETDLGCODE:
        return DialogCode(s, lparam, DLGC_WANTARROWS | DLGC_WANTCHARS);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (OnKey(s, UINT(wparam), false))
            return 0;
        break;
    case WM_CHAR:
        OnChar(s, char(wparam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        HWND focus_to = s.edit ? s.edit : hwnd;
        if (GetFocus() != focus_to)
            SetFocus(focus_to);
        if (!IsWindow(hwnd))
            return 0;
        RECT button = ButtonRect(s);
        if (!IsSimple(s) && (IsDropList(s) || PtInRect(&button, p))) {
            if (s.dropped)
                CloseUp(s, Close::Cancel);
            else
                DropDown(s);
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
        if (s.dropped)
            return SendMessageA(s.list, message, wparam, lparam);
        return 0;
    case WM_COMMAND:
        OnCommand(s, wparam, lparam);
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
        // The edit's colours are the combo box's parent's to choose.
        if (HWND parent = GetParent(hwnd))
            if (LRESULT brush = SendMessageA(parent, message, wparam, lparam))
                return brush;
        return DefWindowProcA(hwnd, message, wparam, lparam);
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
        if (HWND parent = GetParent(hwnd))
            return SendMessageA(parent, message, wparam, lparam);
        return 0;
    case WM_CANCELMODE:
        CloseUp(s, Close::Cancel);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

struct Registrar {
    Registrar() { RegisterControlClass("ComboBox", ComboBoxProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW); }
};
Registrar g_registrar;

} // namespace

void ComboListEnded(HWND combo, bool take)
{
    if (ComboState* s = StateOf<ComboState>(combo))
        CloseUp(*s, take ? Close::Take : Close::Cancel);
}

} // namespace lintavo::user::controls
