// The hot key control ("msctls_hotkey32"): the user presses a key
// combination while it has the focus, and it shows and keeps it ("Ctrl +
// Shift + A", "None" when empty). The value is a word: the virtual key in
// the low byte, the HOTKEYF_* modifiers in the high byte.
//
// Rules (HKM_SETRULES) name the modifier combinations that are not allowed
// and the modifiers put in their place when the user types one. Backspace
// alone clears the value; Escape is taken as a key like any other; Tab is
// left to the dialog.
#include "control_util.h"

#include <commctrl.h>
#include <gdi/font.h>
#include <user/keys.h>

#include <algorithm>
#include <cstdio>

namespace lintavo::user::controls {

namespace {

constexpr BYTE kModifiers = HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT;

struct HotKeyState {
    BYTE key { 0 };
    BYTE modifiers { 0 };
    WORD invalid { 0 };     // HKCOMB_* combinations refused
    BYTE replacement { 0 }; // HOTKEYF_* put in their place
    // Modifiers held down with no other key yet: shown as "Ctrl + ".
    BYTE held { 0 };
    HFONT font { nullptr };
};

std::string KeyName(UINT vk, bool extended)
{
    LONG lparam = LONG(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC) << 16) | (extended ? 1 << 24 : 0);
    char name[64] = "";
    if (GetKeyNameTextA(lparam, name, sizeof name) > 0)
        return name;
    // A key the keyboard table does not name is shown by its code.
    char code[16];
    std::snprintf(code, sizeof code, "0x%02X", vk);
    return code;
}

// The text of a combination; `pending` leaves the key out ("Ctrl + ").
std::string HotKeyText(BYTE key, BYTE modifiers, bool pending)
{
    std::string text;
    const std::pair<BYTE, UINT> names[]
        = { { HOTKEYF_CONTROL, VK_CONTROL }, { HOTKEYF_SHIFT, VK_SHIFT }, { HOTKEYF_ALT, VK_MENU } };
    for (auto [flag, vk] : names)
        if (modifiers & flag)
            text += KeyName(vk, false) + " + ";
    if (pending)
        return text;
    if (!key)
        return modifiers & kModifiers ? text.substr(0, text.size() - 3) : "None";
    return text + KeyName(key, (modifiers & HOTKEYF_EXT) != 0);
}

std::string ShownText(const HotKeyState& state)
{
    return state.held ? HotKeyText(0, state.held, true) : HotKeyText(state.key, state.modifiers, false);
}

// The HKCOMB_* flag of a set of modifiers.
WORD CombinationOf(BYTE modifiers)
{
    static const WORD flags[8]
        = { HKCOMB_NONE, HKCOMB_S, HKCOMB_C, HKCOMB_SC, HKCOMB_A, HKCOMB_SA, HKCOMB_CA, HKCOMB_SCA };
    return flags[modifiers & kModifiers];
}

BYTE ModifiersDown()
{
    BYTE modifiers = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        modifiers |= HOTKEYF_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        modifiers |= HOTKEYF_CONTROL;
    if (GetKeyState(VK_MENU) < 0)
        modifiers |= HOTKEYF_ALT;
    return modifiers;
}

bool IsModifierKey(WPARAM vk)
{
    switch (vk) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
        return true;
    default:
        return false;
    }
}

// The extent of the shown text (never empty) in the control's font.
SIZE ShownTextSize(HWND control, const HotKeyState& state)
{
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, state.font ? state.font : DefaultControlFont());
    std::string text = ShownText(state);
    SIZE size {};
    GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size;
}

void PlaceCaret(HWND control, const HotKeyState& state)
{
    if (GetFocus() == control)
        SetCaretPos(1 + ShownTextSize(control, state).cx, 1);
}

void Changed(HWND control, HotKeyState& state)
{
    InvalidateRect(control, nullptr, TRUE);
    PlaceCaret(control, state);
}

void SetValue(HWND control, HotKeyState& state, BYTE key, BYTE modifiers, bool notify)
{
    bool changed = key != state.key || modifiers != state.modifiers;
    state.key = key;
    state.modifiers = modifiers;
    Changed(control, state);
    if (changed && notify)
        NotifyParent(control, EN_CHANGE);
}

void OnKeyDown(HWND control, HotKeyState& state, WPARAM vk, LPARAM lparam)
{
    BYTE modifiers = ModifiersDown();
    if (IsModifierKey(vk)) {
        state.held = modifiers;
        Changed(control, state);
        return;
    }
    state.held = 0;
    if (vk == VK_BACK && !modifiers) {
        SetValue(control, state, 0, 0, true);
        return;
    }
    if (state.invalid & CombinationOf(modifiers))
        modifiers = state.replacement & kModifiers;
    if (lparam & (1 << 24))
        modifiers |= HOTKEYF_EXT;
    SetValue(control, state, BYTE(vk), modifiers, true);
}

void OnKeyUp(HWND control, HotKeyState& state, WPARAM vk)
{
    if (!IsModifierKey(vk) || !state.held)
        return;
    state.held = ModifiersDown();
    Changed(control, state);
}

void OnPaint(HWND control, const HotKeyState& state)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(control, &ps);
    if (!dc)
        return;
    RECT box;
    GetClientRect(control, &box);
    bool enabled = IsWindowEnabled(control) != FALSE;
    // A disabled control is coloured as a read-only edit would be.
    HBRUSH brush = ControlColor(control, dc, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
    FillRect(dc, &box, brush);
    if (!enabled)
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, state.font ? state.font : DefaultControlFont());
    std::string text = ShownText(state);
    RECT text_box = box;
    text_box.left += 1;
    text_box.top += 1;
    DrawTextA(dc, text.c_str(), int(text.size()), &text_box, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    EndPaint(control, &ps);
}

void OnSetFocus(HWND control, const HotKeyState& state)
{
    CreateCaret(control, nullptr, 1, ShownTextSize(control, state).cy);
    PlaceCaret(control, state);
    ShowCaret(control);
}

LRESULT CALLBACK HotKeyProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam)
{
    HotKeyState* state = AttachState<HotKeyState>(control, message);
    if (!state)
        return DefWindowProcA(control, message, wparam, lparam);
    switch (message) {
    case WM_PAINT:
        OnPaint(control, *state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE: {
        // Escape becomes the control's key rather than closing the dialog.
        auto* msg = reinterpret_cast<const MSG*>(lparam);
        bool escape = msg && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE;
        return DLGC_WANTCHARS | DLGC_WANTARROWS | (escape ? DLGC_WANTALLKEYS : 0);
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        OnKeyDown(control, *state, wparam, lparam);
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        OnKeyUp(control, *state, wparam);
        return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(control);
        return 0;
    case WM_SETFOCUS:
        OnSetFocus(control, *state);
        return 0;
    case WM_KILLFOCUS:
        state->held = 0;
        DestroyCaret();
        InvalidateRect(control, nullptr, TRUE);
        return 0;
    case WM_ENABLE:
        InvalidateRect(control, nullptr, TRUE);
        return 0;
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wparam);
        if (lparam)
            InvalidateRect(control, nullptr, TRUE);
        PlaceCaret(control, *state);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case HKM_SETHOTKEY:
        SetValue(control, *state, LOBYTE(LOWORD(wparam)), HIBYTE(LOWORD(wparam)), false);
        return 0;
    case HKM_GETHOTKEY:
        return MAKEWORD(state->key, state->modifiers);
    case HKM_SETRULES:
        state->invalid = WORD(wparam);
        state->replacement = BYTE(LOWORD(lparam));
        return 0;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        // The text is what the control shows.
        std::string text = ShownText(*state);
        if (message == WM_GETTEXTLENGTH)
            return LRESULT(text.size());
        if (!wparam || !lparam)
            return 0;
        size_t n = std::min(text.size(), size_t(wparam) - 1);
        text.copy(reinterpret_cast<char*>(lparam), n);
        reinterpret_cast<char*>(lparam)[n] = 0;
        return LRESULT(n);
    }
    }
    return DefWindowProcA(control, message, wparam, lparam);
}

struct Registrar {
    Registrar() { RegisterControlClass(HOTKEY_CLASSA, HotKeyProc, CS_PARENTDC); }
};
Registrar g_registrar;

} // namespace

} // namespace lintavo::user::controls
