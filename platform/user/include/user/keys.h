// The keyboard: virtual-key codes, key state, key names and hot keys.
//
// GetAsyncKeyState answers the physical state the display's injected input
// left. GetKeyState and GetKeyboardState answer the state as of the last
// input event the window system has taken from its queue, so that a
// procedure handling a key message sees the modifiers as they were when that
// key was pressed. Key names come from our own table of a US keyboard.
#pragma once

#include <win32/base.h>

#include <functional>

#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_XBUTTON1 0x05
#define VK_XBUTTON2 0x06
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_F13 0x7C
#define VK_F14 0x7D
#define VK_F15 0x7E
#define VK_F16 0x7F
#define VK_F17 0x80
#define VK_F18 0x81
#define VK_F19 0x82
#define VK_F20 0x83
#define VK_F21 0x84
#define VK_F22 0x85
#define VK_F23 0x86
#define VK_F24 0x87
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE

#define MAPVK_VK_TO_VSC 0
#define MAPVK_VSC_TO_VK 1
#define MAPVK_VK_TO_CHAR 2
#define MAPVK_VSC_TO_VK_EX 3
#define MAPVK_VK_TO_VSC_EX 4

#define MOD_ALT 0x0001
#define MOD_CONTROL 0x0002
#define MOD_SHIFT 0x0004
#define MOD_WIN 0x0008
#define MOD_NOREPEAT 0x4000

#define ERROR_HOTKEY_ALREADY_REGISTERED 1409L
#define ERROR_HOTKEY_NOT_REGISTERED 1419L

// The high bit (a negative value) while the key is down; the low bit is the
// toggle state (Caps Lock on, or an odd number of presses of any key).
SHORT GetKeyState(int virtualKey);
// The high bit while the key is physically down; the low bit is never set.
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetKeyboardState(PBYTE state);
BOOL SetKeyboardState(LPBYTE state);
UINT MapVirtualKeyA(UINT code, UINT mapType);
// The name of the key whose scan code is in bits 16-23 of `lParam`, bit 24
// set for an extended key, bit 25 set to name left and right modifiers
// alike. Answers the characters copied (truncated to size - 1), 0 for a key
// without a name.
int GetKeyNameTextA(LONG lParam, LPSTR buffer, int size);
inline constexpr auto& MapVirtualKey = MapVirtualKeyA;
inline constexpr auto& GetKeyNameText = GetKeyNameTextA;

// A key combination taken by another registration fails with
// ERROR_HOTKEY_ALREADY_REGISTERED; registering an id again for the same
// window (or, for a null window, the same thread) replaces its combination.
// A hot key pressed posts WM_HOTKEY (id, MAKELPARAM(modifiers, key)) to the
// window, or to the registering thread when the window is null, instead of
// the key message.
BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey);
BOOL UnregisterHotKey(HWND window, int id);

namespace display {
struct InputEvent;
}

namespace user {

// What the window system calls for each input event it takes from the
// display, before it makes messages of it: updates the state GetKeyState
// answers and matches hot keys. True when the event was a hot key (pressed
// keys or an injected hot key): it is then posted through the poster and
// makes no key message. An injected hot key nobody registered is consumed
// without effect, as the key combination would be by the system.
bool TakeKeyInput(const display::InputEvent& event);

// How WM_HOTKEY reaches a window or, for a null window, the thread that
// registered the hot key. Set by the window system.
using HotKeyPoster = std::function<void(HWND window, DWORD threadId, int id, UINT modifiers, UINT virtualKey)>;
void SetHotKeyPoster(HotKeyPoster poster);
// Drops the hot keys of a window being destroyed.
void ForgetHotKeys(HWND window);
// The window system tells the registry which windows exist, so that
// RegisterHotKey refuses a handle that is not a window
// (ERROR_INVALID_WINDOW_HANDLE). Without a check every handle passes.
void SetHotKeyWindowCheck(std::function<bool(HWND)> isWindow);
// The combination registered under `id` for `window` (for a null window,
// the calling thread): true with its modifiers (MOD_NOREPEAT included when
// it was asked for) and key, false when nothing is registered there.
bool QueryHotKey(HWND window, int id, UINT* modifiers, UINT* virtualKey);

} // namespace user
