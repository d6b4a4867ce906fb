// What the standard controls share (internal): their state kept in the
// window's extra bytes, the font, notifications to the parent, the colours
// the parent chooses, and labels with mnemonics.
#pragma once

#include <windows.h>

#include <string>

namespace lintavo::user::controls {

// Each control class keeps a pointer to its state in the first extra bytes
// of its windows (cbWndExtra = kStateBytes), so that GWLP_USERDATA stays
// free for the programs that subclass the control.
constexpr int kStateBytes = int(sizeof(void*));

template <typename State>
State* StateOf(HWND control)
{
    return reinterpret_cast<State*>(GetWindowLongPtrA(control, 0));
}

// Makes the state at WM_NCCREATE and frees it at WM_NCDESTROY; between
// the two it answers the window's state.
template <typename State>
State* AttachState(HWND control, UINT message)
{
    if (message == WM_NCCREATE && !StateOf<State>(control))
        SetWindowLongPtrA(control, 0, reinterpret_cast<LONG_PTR>(new State()));
    State* state = StateOf<State>(control);
    if (message == WM_NCDESTROY && state) {
        SetWindowLongPtrA(control, 0, 0);
        delete state;
        return nullptr;
    }
    return state;
}

// Registers one of the system's control classes: CS_DBLCLKS | CS_PARENTDC
// unless `style` says otherwise, the arrow cursor, room for the state.
ATOM RegisterControlClass(const char* name, WNDPROC procedure, UINT style = CS_DBLCLKS | CS_PARENTDC,
                          HBRUSH background = nullptr);

// WM_COMMAND with the notification code to the parent, as controls send it.
void NotifyParent(HWND control, UINT code);

// The font a control draws with: the one WM_SETFONT gave it, else the
// system's dialog font.
HFONT DefaultControlFont();

// Asks the parent for the colours of the control (WM_CTLCOLORBTN,
// WM_CTLCOLORSTATIC, WM_CTLCOLOREDIT, ...). The parent may set the text
// and background colour and the background mode of `dc`; its answer is
// the brush to fill with, or, when it gives none, the default of
// DefWindowProc (window or button-face colours).
HBRUSH ControlColor(HWND control, HDC dc, UINT message);

// A label with its mnemonics: '&' underlines the next character, "&&" is
// one '&'. `underline` gets the index in the shown text of the underlined
// character, -1 for none.
std::string StripMnemonic(const std::string& text, int* underline = nullptr);

// The window text as a std::string.
std::string ControlText(HWND control);

// The key of a label's mnemonic, upper-cased, 0 for none.
char MnemonicOf(const std::string& text);

// The height of a line of text (tmHeight) in `font`, measured on the
// control's DC; one at least.
int TextHeight(HWND control, HFONT font);

// WM_PAINT: `paint(dc)` draws on the DC that wParam gives, or else between
// BeginPaint and EndPaint.
template <typename Paint>
void PaintControl(HWND control, WPARAM wparam, Paint paint)
{
    if (wparam) {
        paint(reinterpret_cast<HDC>(wparam));
        return;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(control, &ps);
    paint(dc);
    EndPaint(control, &ps);
}

} // namespace lintavo::user::controls
