// The dialog manager: dialogs from templates, modal loops, dialog item
// helpers.
#include "dialog_template.h"
#include "frame.h"
#include "queue.h"

#include <gdi/font.h>
#include <user/msgfilter.h>
#include <win32/unicode.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unordered_map>

namespace lintavo::user {

namespace {

struct DialogState {
    bool ended { false };
    INT_PTR result { 0 };
    WORD default_id { IDOK };
    bool default_named { false }; // by the template's BS_DEFPUSHBUTTON or DM_SETDEFID
    HFONT font { nullptr };
    HWND focus { nullptr };          // the item that had the focus when the dialog was last deactivated
    HWND disabled_owner { nullptr }; // disabled by the modal loop, enabled again by EndDialog
    SIZE base {};                    // the dialog's base units: its font's average character
};

// Under TreeLock().
std::unordered_map<HWND, DialogState>& Dialogs()
{
    static auto* dialogs = new std::unordered_map<HWND, DialogState>;
    return *dialogs;
}

DialogState* StateOf(HWND hwnd)
{
    auto it = Dialogs().find(hwnd);
    return it == Dialogs().end() ? nullptr : &it->second;
}

// The base units of a font: the average width of the 52 letters a-z and
// A-Z, rounded to the nearest pixel, and the height of its characters. A
// horizontal dialog unit is a quarter of the width, a vertical one an
// eighth of the height.
SIZE FontBaseUnits(HFONT font)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
    TEXTMETRICA metrics {};
    SIZE extent {};
    GetTextMetricsA(dc, &metrics);
    GetTextExtentPoint32A(dc, kLetters, 52, &extent);
    SelectObject(dc, old);
    DeleteDC(dc);
    return SIZE { std::max<LONG>(1, (extent.cx / 26 + 1) / 2), std::max<LONG>(1, metrics.tmHeight) };
}

// Dialogs without a font of their own are laid out in the system font's.
SIZE SystemBaseUnits()
{
    static const SIZE base = FontBaseUnits(nullptr);
    return base;
}

LRESULT CALLBACK DialogWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefDlgProcA(hwnd, message, wparam, lparam);
}

struct DialogClass {
    DialogClass()
    {
        WNDCLASSA wc {};
        wc.style = CS_DBLCLKS | CS_SAVEBITS;
        wc.lpfnWndProc = DialogWindowProc;
        wc.cbWndExtra = DLGWINDOWEXTRA;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = "#32770";
        RegisterSystemClass(wc);
    }
};

const char* ItemClassName(const TemplateId& id)
{
    switch (id.ordinal) {
    case 0x80:
        return "Button";
    case 0x81:
        return "Edit";
    case 0x82:
        return "Static";
    case 0x83:
        return "ListBox";
    case 0x84:
        return "ScrollBar";
    case 0x85:
        return "ComboBox";
    }
    return nullptr;
}

int ToPixelsX(int units, SIZE base)
{
    return MulDiv(units, base.cx, 4);
}

int ToPixelsY(int units, SIZE base)
{
    return MulDiv(units, base.cy, 8);
}

// The dialog's font from its template, made before the dialog is so that
// its layout follows the font's size.
HFONT TemplateFont(const DialogTemplate& t)
{
    if (!t.has_font)
        return nullptr;
    LOGFONTA lf {};
    lf.lfHeight = -MulDiv(t.point_size, 96, 72);
    lf.lfWeight = t.weight ? t.weight : FW_NORMAL;
    lf.lfItalic = t.italic;
    lf.lfCharSet = t.charset;
    lstrcpynA(lf.lfFaceName, t.face.c_str(), LF_FACESIZE);
    return CreateFontIndirectA(&lf);
}

HWND CreateFromTemplate(HINSTANCE instance, const BYTE* bytes, size_t size, HWND owner, DLGPROC procedure, LPARAM init,
                        bool modal)
{
    static DialogClass dialog_class;
    DialogTemplate t;
    std::string error;
    if (!ParseDialogTemplate(bytes, size, &t, &error)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    const char* class_name = "#32770";
    std::string named_class;
    if (t.class_id.is_ordinal && t.class_id.ordinal)
        class_name = MAKEINTATOM(t.class_id.ordinal);
    else if (!t.class_id.is_ordinal && !t.class_id.text.empty())
        class_name = (named_class = t.class_id.text).c_str();
    DWORD style = t.style
        & ~(DS_SETFONT | DS_FIXEDSYS | DS_MODALFRAME | DS_3DLOOK | DS_CENTER | DS_NOFAILCREATE | DS_SETFOREGROUND
            | DS_CONTROL | DS_CENTERMOUSE | DS_CONTEXTHELP | DS_LOCALEDIT | DS_ABSALIGN | DS_SYSMODAL | DS_NOIDLEMSG);
    DWORD ex_style = t.ex_style;
    if (t.style & DS_MODALFRAME)
        ex_style |= WS_EX_DLGMODALFRAME;
    if (t.style & DS_CONTROL) {
        style = (style & ~(WS_CAPTION | WS_SYSMENU | WS_POPUP)) | WS_CHILD;
        ex_style |= WS_EX_CONTROLPARENT;
    }
    bool visible = (style & WS_VISIBLE) != 0;
    style &= ~WS_VISIBLE;
    HFONT font = TemplateFont(t);
    SIZE base = font ? FontBaseUnits(font) : SystemBaseUnits();
    RECT client { 0, 0, ToPixelsX(t.cx, base), ToPixelsY(t.cy, base) };
    RECT frame = client;
    // The template's menu becomes the dialog's bar.
    HMENU menu = nullptr;
    if (!(style & WS_CHILD) && (t.menu.is_ordinal ? t.menu.ordinal != 0 : !t.menu.text.empty()))
        menu = LoadMenuA(instance, t.menu.is_ordinal ? MAKEINTRESOURCEA(t.menu.ordinal) : t.menu.text.c_str());
    AdjustWindowRectEx(&frame, style, menu != nullptr, ex_style);
    int x = ToPixelsX(t.x, base);
    int y = ToPixelsY(t.y, base);
    if (owner && !(style & WS_CHILD) && !(t.style & DS_ABSALIGN)) {
        POINT o { 0, 0 };
        ClientToScreen(owner, &o);
        x += o.x;
        y += o.y;
    }
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    if (t.style & (DS_CENTER | DS_CENTERMOUSE)) {
        RECT area;
        if (owner && !(t.style & DS_CENTERMOUSE))
            GetWindowRect(owner, &area);
        else
            area = RECT { 0, 0, GetSystemMetrics(0), GetSystemMetrics(1) };
        x = (area.left + area.right - width) / 2;
        y = (area.top + area.bottom - height) / 2;
    }
    HWND dialog = CreateWindowExA(ex_style, class_name, t.title.c_str(), style, x, y, width, height, owner, menu,
                                  instance, nullptr);
    if (!dialog) {
        if (menu)
            DestroyMenu(menu);
        if (font)
            DeleteObject(font);
        return nullptr;
    }
    {
        Guard guard(TreeLock());
        DialogState& state = Dialogs()[dialog];
        state = DialogState {};
        state.font = font; // deleted with the dialog
        state.base = base;
    }
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(procedure));
    HWND first_tab = nullptr;
    for (const TemplateItem& item : t.items) {
        std::string item_class = item.class_id.is_ordinal
            ? (ItemClassName(item.class_id) ? ItemClassName(item.class_id) : "")
            : item.class_id.text;
        // An ordinal title (a static's image, by resource id) comes as "#id".
        std::string title = item.title.is_ordinal ? "#" + std::to_string(item.title.ordinal) : item.title.text;
        // Dialogs have the 3-D look: an item's flat border (as the resource
        // compiler gives edit fields, list boxes and combo boxes) becomes
        // the sunken client edge.
        DWORD item_style = item.style | WS_CHILD;
        DWORD item_ex_style = item.ex_style | WS_EX_NOPARENTNOTIFY;
        if (item_style & WS_BORDER) {
            item_style &= ~WS_BORDER;
            item_ex_style |= WS_EX_CLIENTEDGE;
        }
        HWND child
            = CreateWindowExA(item_ex_style, item_class.c_str(), title.c_str(), item_style, ToPixelsX(item.x, base),
                              ToPixelsY(item.y, base), ToPixelsX(item.cx, base), ToPixelsY(item.cy, base), dialog,
                              reinterpret_cast<HMENU>(uintptr_t(item.id & 0xFFFF)), instance,
                              item.data.empty() ? nullptr : const_cast<BYTE*>(item.data.data()));
        if (!child) {
            if (t.style & DS_NOFAILCREATE)
                continue;
            DestroyWindow(dialog);
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        if (font)
            SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (lstrcmpiA(item_class.c_str(), "Button") == 0 && (item.style & 0xF) == 1) { // BS_DEFPUSHBUTTON
            Guard guard(TreeLock());
            if (DialogState* s = StateOf(dialog))
                s->default_id = WORD(item.id), s->default_named = true;
        }
        if (!first_tab && (item.style & WS_TABSTOP) && !(item.style & WS_DISABLED))
            first_tab = child;
    }
    if (font)
        SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    LRESULT focus = SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first_tab), init);
    if (!IsWindow(dialog))
        return nullptr;
    if (focus && first_tab)
        SetFocus(first_tab);
    if (visible && !modal)
        ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

const BYTE* FindTemplate(HINSTANCE instance, LPCSTR name, size_t* size)
{
    HRSRC found = FindResourceA(instance, name, RT_DIALOG);
    if (!found)
        return nullptr;
    HGLOBAL loaded = LoadResource(instance, found);
    *size = SizeofResource(instance, found);
    return static_cast<const BYTE*>(LockResource(loaded));
}

std::function<void(HWND)>& NextModalAnswer()
{
    static auto* answer = new std::function<void(HWND)>;
    return *answer;
}

INT_PTR RunModal(HWND dialog, HWND owner)
{
    if (!dialog)
        return -1;
    HWND disabled = nullptr;
    if (owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        disabled = owner;
        Guard guard(TreeLock());
        if (DialogState* s = StateOf(dialog))
            s->disabled_owner = owner;
    }
    ShowWindow(dialog, SW_SHOWNORMAL);
    if (auto answer = std::move(NextModalAnswer())) {
        NextModalAnswer() = nullptr;
        answer(dialog);
    }
    MSG m;
    bool quit = false;
    int quit_code = 0;
    for (;;) {
        {
            Guard guard(TreeLock());
            DialogState* s = StateOf(dialog);
            if (!s || s->ended)
                break;
        }
        if (!IsWindow(dialog))
            break;
        BOOL got = GetMessageA(&m, nullptr, 0, 0);
        if (got <= 0) {
            quit = got == 0;
            quit_code = int(m.wParam);
            break;
        }
        // The thread's message filters see each message before the
        // dialog's keyboard handling does.
        if (!CallMsgFilterA(&m, MSGF_DIALOGBOX) && !IsDialogMessageA(dialog, &m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    INT_PTR result = -1;
    {
        Guard guard(TreeLock());
        if (DialogState* s = StateOf(dialog))
            result = s->ended ? s->result : -1;
    }
    // The owner is enabled before the dialog goes, so that the activation
    // passes to it.
    if (disabled)
        EnableWindow(disabled, TRUE);
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    if (quit)
        PostQuitMessage(quit_code);
    return result;
}

} // namespace

void SetNextModalAnswer(std::function<void(HWND)> answer)
{
    NextModalAnswer() = std::move(answer);
}

bool HasNextModalAnswer()
{
    return bool(NextModalAnswer());
}

bool IsDialogWindow(HWND hwnd)
{
    Guard guard(TreeLock());
    return StateOf(hwnd) != nullptr;
}

} // namespace lintavo::user

using namespace lintavo::user;

namespace {

void ShowDefaultButton(HWND dialog, HWND focus);
void FocusItem(HWND item);

// A dialog being deactivated remembers which of its items has the focus.
void SaveDialogFocus(HWND dialog)
{
    HWND focus = GetFocus();
    if (!focus || !IsChild(dialog, focus))
        return;
    Guard guard(TreeLock());
    if (DialogState* s = StateOf(dialog))
        s->focus = focus;
}

// The focus goes back to the item that had it, else to the first tab stop;
// false when the dialog has neither.
bool RestoreDialogFocus(HWND dialog)
{
    HWND item = nullptr;
    {
        Guard guard(TreeLock());
        if (DialogState* s = StateOf(dialog))
            item = s->focus;
    }
    if (item && IsChild(dialog, item) && IsWindowVisible(item) && IsWindowEnabled(item)) {
        SetFocus(item);
        return true;
    }
    item = NextDlgTabItem(dialog, nullptr, FALSE);
    if (!item)
        return false;
    FocusItem(item);
    return true;
}

} // namespace

LRESULT DefDlgProcA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(hwnd, DWLP_DLGPROC));
    if (procedure) {
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, 0);
        INT_PTR handled = procedure(hwnd, message, wparam, lparam);
        switch (message) {
        case WM_INITDIALOG:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON:
            if (handled || message == WM_INITDIALOG)
                return handled;
            break;
        default:
            if (handled)
                return IsWindow(hwnd) ? GetWindowLongPtrA(hwnd, DWLP_MSGRESULT) : 0;
        }
    }
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_CLOSE:
        PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
        return 0;
    case DM_GETDEFID: {
        Guard guard(TreeLock());
        DialogState* s = StateOf(hwnd);
        return s ? MAKELRESULT(s->default_id, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: {
        Guard guard(TreeLock());
        if (DialogState* s = StateOf(hwnd))
            s->default_id = WORD(wparam), s->default_named = true;
        ShowDefaultButton(hwnd, GetFocus());
        return TRUE;
    }
    case WM_GETFONT: {
        Guard guard(TreeLock());
        DialogState* s = StateOf(hwnd);
        return reinterpret_cast<LRESULT>(s ? s->font : nullptr);
    }
    case WM_CTLCOLORDLG:
        return DefWindowProcA(hwnd, message, wparam, lparam);
    case WM_ACTIVATE:
        if (LOWORD(wparam) == WA_INACTIVE)
            SaveDialogFocus(hwnd);
        else if (!HIWORD(wparam) && !RestoreDialogFocus(hwnd))
            SetFocus(hwnd);
        return 0;
    case WM_SETFOCUS:
        RestoreDialogFocus(hwnd);
        return 0;
    case WM_NCDESTROY: {
        HFONT font = nullptr;
        {
            Guard guard(TreeLock());
            if (DialogState* s = StateOf(hwnd))
                font = s->font;
            Dialogs().erase(hwnd);
        }
        if (font)
            DeleteObject(font);
        return DefWindowProcA(hwnd, message, wparam, lparam);
    }
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wparam);
        auto brush
            = reinterpret_cast<HBRUSH>(SendMessageA(hwnd, WM_CTLCOLORDLG, wparam, reinterpret_cast<LPARAM>(hwnd)));
        if (!brush)
            brush = GetSysColorBrush(COLOR_BTNFACE);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, brush);
        return TRUE;
    }
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialog_template, HWND owner, DLGPROC procedure,
                                LPARAM init)
{
    return CreateFromTemplate(instance, reinterpret_cast<const BYTE*>(dialog_template), 0x10000, owner, procedure, init,
                              false);
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM init)
{
    size_t size = 0;
    const BYTE* bytes = FindTemplate(instance, name, &size);
    if (!bytes)
        return nullptr;
    return CreateFromTemplate(instance, bytes, size, owner, procedure, init, false);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialog_template, HWND owner, DLGPROC procedure,
                                LPARAM init)
{
    HWND dialog = CreateFromTemplate(instance, reinterpret_cast<const BYTE*>(dialog_template), 0x10000, owner,
                                     procedure, init, true);
    return RunModal(dialog, owner);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM init)
{
    size_t size = 0;
    const BYTE* bytes = FindTemplate(instance, name, &size);
    if (!bytes)
        return -1;
    return RunModal(CreateFromTemplate(instance, bytes, size, owner, procedure, init, true), owner);
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    HWND owner = nullptr;
    {
        Guard guard(TreeLock());
        DialogState* s = StateOf(dialog);
        if (!s) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        s->ended = true;
        s->result = result;
        owner = s->disabled_owner;
        s->disabled_owner = nullptr;
    }
    // The modal loop sees the end at its next message.
    PostMessageA(dialog, WM_NULL, 0, 0);
    // The owner is enabled before the dialog is hidden, so that it can take
    // the activation and the focus back.
    if (owner)
        EnableWindow(owner, TRUE);
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

LONG GetDialogBaseUnits()
{
    SIZE base = SystemBaseUnits();
    return MAKELONG(base.cx, base.cy);
}

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    if (!rect || !IsWindow(dialog))
        return FALSE;
    SIZE base = SystemBaseUnits();
    {
        Guard guard(TreeLock());
        if (DialogState* s = StateOf(dialog))
            base = s->base;
    }
    rect->left = ToPixelsX(rect->left, base);
    rect->right = ToPixelsX(rect->right, base);
    rect->top = ToPixelsY(rect->top, base);
    rect->bottom = ToPixelsY(rect->bottom, base);
    return TRUE;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size)
{
    if (text && size > 0)
        text[0] = 0;
    HWND item = GetDlgItem(dialog, id);
    return item ? UINT(GetWindowTextA(item, text, size)) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed)
{
    char text[16];
    if (is_signed)
        std::snprintf(text, sizeof text, "%d", int(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed)
{
    if (translated)
        *translated = FALSE;
    char text[64];
    HWND item = GetDlgItem(dialog, id);
    if (!item)
        return 0;
    GetWindowTextA(item, text, sizeof text);
    const char* p = text;
    while (*p == ' ')
        ++p;
    bool negative = false;
    if (is_signed && *p == '-') {
        negative = true;
        ++p;
    }
    if (*p < '0' || *p > '9')
        return 0;
    unsigned long long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + unsigned(*p++ - '0');
        if (value > (is_signed ? 0x80000000ull : 0xFFFFFFFFull))
            return 0; // does not fit
    }
    while (*p == ' ')
        ++p;
    if (*p)
        return 0;
    if (is_signed && !negative && value > 0x7FFFFFFF)
        return 0;
    if (translated)
        *translated = TRUE;
    return negative ? UINT(-(long long)value) : UINT(value);
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageA(item, message, wparam, lparam) : 0;
}

namespace {

void CollectItems(const Window* parent, std::vector<HWND>& items, int depth)
{
    for (const Window* c : parent->children) {
        // A child that is a control parent (a child dialog, a property
        // page) lends its own items to the dialog's keyboard interface.
        bool lends = (c->ex_style & WS_EX_CONTROLPARENT) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED);
        if (lends && depth < 16)
            CollectItems(c, items, depth + 1);
        else
            items.push_back(c->handle);
    }
}

// The dialog's items in tab order (the order they were made).
std::vector<HWND> ItemsOf(HWND dialog)
{
    std::vector<HWND> items;
    Guard guard(TreeLock());
    if (Window* d = Find(dialog))
        CollectItems(d, items, 0);
    return items;
}

DWORD StyleOf(HWND hwnd)
{
    return DWORD(GetWindowLongPtrA(hwnd, GWL_STYLE));
}

bool Usable(HWND hwnd)
{
    DWORD style = StyleOf(hwnd);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The item after (or before) `start` in `items` that `wanted` accepts,
// wrapping around; `fallback` when there is none.
HWND Step(const std::vector<HWND>& items, size_t start, bool previous, bool (*wanted)(HWND), HWND fallback)
{
    size_t n = items.size();
    for (size_t step = 1; step <= n; ++step) {
        size_t i = previous ? (start + n * 2 - step) % n : (start + step) % n;
        if (wanted(items[i]))
            return items[i];
    }
    return fallback;
}

size_t IndexOf(const std::vector<HWND>& items, HWND control, size_t otherwise)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == control)
            return i;
    return otherwise;
}

constexpr UINT kEmSetSel = 0x00B1; // EM_SETSEL

// Moves the focus to an item as the keyboard interface does: an edit item
// gets all of its text selected, so that typing replaces it.
void FocusItem(HWND item)
{
    SetFocus(item);
    if (SendMessageA(item, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageA(item, kEmSetSel, 0, -1);
}

char FoldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The character after the single '&' of a text, folded to lower case; 0
// without one ("&&" is a plain '&').
char MnemonicOf(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '&') {
            if (text[i + 1] != '&')
                return FoldCase(text[i + 1]);
            ++i;
        }
    return 0;
}

// Carries out the item whose text has the mnemonic `c`, looking from the
// item after the focus onwards; false when no item has it. A label hands
// the focus on to the next tab stop after it; a button is clicked (a
// check box or radio button also takes the focus); any other item takes
// the focus.
bool RunMnemonic(HWND dialog, HWND focus, char c)
{
    char wanted = FoldCase(c);
    std::vector<HWND> items = ItemsOf(dialog);
    if (items.empty())
        return false;
    size_t start = IndexOf(items, focus, items.size() - 1);
    for (size_t step = 1; step <= items.size(); ++step) {
        HWND item = items[(start + step) % items.size()];
        if (!Usable(item) || MnemonicOf(WindowText(item)) != wanted)
            continue;
        LRESULT code = SendMessageA(item, WM_GETDLGCODE, 0, 0);
        if (code & DLGC_STATIC) {
            HWND next = NextDlgTabItem(dialog, item, FALSE);
            if (next && next != item)
                FocusItem(next);
        } else if (code & (DLGC_BUTTON | DLGC_RADIOBUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
                SetFocus(item);
            SendMessageA(item, BM_CLICK, 0, 0);
        } else {
            FocusItem(item);
        }
        return true;
    }
    return false;
}

} // namespace

HWND NextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> items = ItemsOf(dialog);
    if (items.empty())
        return nullptr;
    auto stop = [](HWND h) { return (StyleOf(h) & WS_TABSTOP) && Usable(h); };
    return Step(items, IndexOf(items, control, items.size() - 1), previous != FALSE, stop, control);
}

HWND NextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> items = ItemsOf(dialog);
    if (items.empty())
        return nullptr;
    size_t at = IndexOf(items, control, 0);
    // The group: from the item with WS_GROUP at or before the control up
    // to the next item with WS_GROUP; the first item always begins one.
    size_t first = at;
    while (first > 0 && !(StyleOf(items[first]) & WS_GROUP))
        --first;
    size_t end = at + 1;
    while (end < items.size() && !(StyleOf(items[end]) & WS_GROUP))
        ++end;
    std::vector<HWND> group(items.begin() + std::ptrdiff_t(first), items.begin() + std::ptrdiff_t(end));
    return Step(group, at - first, previous != FALSE, Usable, control);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND button = GetDlgItem(dialog, id);
    if (!button)
        return FALSE;
    SendMessageA(button, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND button = GetDlgItem(dialog, id);
    return button ? UINT(SendMessageA(button, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int checked)
{
    if (!IsWindow(dialog))
        return FALSE;
    for (HWND item : ItemsOf(dialog)) {
        int id = GetDlgCtrlID(item);
        if (id >= first && id <= last)
            SendMessageA(item, BM_SETCHECK, id == checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

namespace {

// The push button with the focus looks like the default button (and is the
// one Enter presses); with the focus elsewhere the dialog's default button
// has that look. Only push buttons (DLGC_DEFPUSHBUTTON or
// DLGC_UNDEFPUSHBUTTON) are restyled.
void ShowDefaultButton(HWND dialog, HWND focus)
{
    if (!IsWindow(dialog))
        return;
    if (focus && focus != dialog && !IsChild(dialog, focus))
        focus = nullptr;
    constexpr LRESULT kPush = DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON;
    HWND target = nullptr;
    if (focus && (SendMessageA(focus, WM_GETDLGCODE, 0, 0) & kPush)) {
        target = focus;
    } else {
        Guard guard(TreeLock());
        DialogState* s = StateOf(dialog);
        if (s && s->default_named)
            target = GetDlgItem(dialog, s->default_id);
    }
    for (HWND item : ItemsOf(dialog)) {
        LRESULT code = SendMessageA(item, WM_GETDLGCODE, 0, 0);
        if (item != target && (code & DLGC_DEFPUSHBUTTON))
            SendMessageA(item, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        else if (item == target && (code & DLGC_UNDEFPUSHBUTTON))
            SendMessageA(item, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
}

bool HandleDialogMessage(HWND dialog, LPMSG message);

// The dialog whose items the keyboard walks for `dialog`: a child dialog
// that is a control parent (a page of a tabbed dialog or a wizard) is
// part of the dialog it sits in, so Tab, the arrows and mnemonics go on
// through its host's items (and the host's other visible pages), as they
// do from the host itself.
HWND NavigationRoot(HWND dialog)
{
    HWND root = dialog;
    for (int depth = 0; depth < 16; ++depth) {
        bool page = (StyleOf(root) & WS_CHILD) && (GetWindowLongPtrA(root, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
        HWND parent = page ? GetParent(root) : nullptr;
        if (!parent)
            break;
        root = parent;
    }
    return root;
}

bool IsDialog(HWND hwnd)
{
    Guard guard(TreeLock());
    return StateOf(hwnd) != nullptr;
}

// The innermost dialog around `focus` within `dialog`: the page that
// holds it, or `dialog` itself. Enter and Escape go there first, so that
// a page that ignores IDOK or IDCANCEL keeps its host open.
HWND InnermostDialog(HWND dialog, HWND focus)
{
    for (HWND h = focus ? GetParent(focus) : nullptr; h && h != dialog; h = GetParent(h))
        if (IsDialog(h))
            return h;
    return dialog;
}

} // namespace

BOOL IsDialogMessageA(HWND dialog, LPMSG message)
{
    if (!message || !IsWindow(dialog))
        return FALSE;
    if (message->hwnd != dialog && !IsChild(dialog, message->hwnd))
        return FALSE;
    // Whatever moves the focus (keys here, a click, the program) moves the
    // default button's look along, over the whole dialog a page is part of.
    HWND before = GetFocus();
    bool taken = HandleDialogMessage(dialog, message);
    HWND after = GetFocus();
    HWND root = NavigationRoot(dialog);
    if (after != before && IsWindow(root))
        ShowDefaultButton(root, after);
    return taken ? TRUE : FALSE;
}

namespace {

bool HandleDialogMessage(HWND dialog, LPMSG message)
{
    UINT kind = message->message;
    if (kind != WM_KEYDOWN && kind != WM_CHAR && kind != WM_SYSCHAR) {
        TranslateMessage(message);
        DispatchMessageA(message);
        return TRUE;
    }
    LRESULT code = SendMessageA(message->hwnd, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
    const HWND root = NavigationRoot(dialog);
    HWND focus = GetFocus();
    if (focus != root && !IsChild(root, focus))
        focus = message->hwnd;
    if (kind == WM_SYSCHAR || kind == WM_CHAR) {
        // Alt+letter, or a plain letter the focused item does not take,
        // goes to the item with that mnemonic.
        bool plain = kind == WM_CHAR && !(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS));
        if ((kind == WM_SYSCHAR || plain) && message->wParam > ' ' && RunMnemonic(root, focus, char(message->wParam)))
            return TRUE;
        DispatchMessageA(message);
        return TRUE;
    }
    if (code & DLGC_WANTALLKEYS) {
        TranslateMessage(message);
        DispatchMessageA(message);
        return TRUE;
    }
    switch (message->wParam) {
    case VK_TAB:
        if (!(code & DLGC_WANTTAB)) {
            HWND next = NextDlgTabItem(root, focus, ThreadKeyDown(VK_SHIFT));
            if (next)
                FocusItem(next);
            return TRUE;
        }
        break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (!(code & DLGC_WANTARROWS)) {
            bool back = message->wParam == VK_LEFT || message->wParam == VK_UP;
            HWND next = NextDlgGroupItem(root, focus, back);
            if (next && next != focus) {
                FocusItem(next);
                // Reaching a radio button checks it.
                if (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
                    SendMessageA(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        break;
    case VK_RETURN: {
        // A focused push button is the one Enter presses; otherwise the
        // default button, or IDOK, of the innermost dialog.
        HWND target = InnermostDialog(dialog, message->hwnd);
        LRESULT def = SendMessageA(target, DM_GETDEFID, 0, 0);
        WORD id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
            id = WORD(GetDlgCtrlID(message->hwnd));
        HWND button = GetDlgItem(target, id);
        if (!button || IsWindowEnabled(button))
            SendMessageA(target, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return TRUE;
    }
    case VK_ESCAPE: {
        HWND target = InnermostDialog(dialog, message->hwnd);
        HWND button = GetDlgItem(target, IDCANCEL);
        SendMessageA(target, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return TRUE;
    }
    }
    TranslateMessage(message);
    DispatchMessageA(message);
    return TRUE;
}

} // namespace
