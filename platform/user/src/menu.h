// Menu objects behind HMENU handles (internal).
//
// Menus live in one process-wide table guarded by TreeLock(), like windows,
// so that the menu bar and the menu loop can read a window and its menu
// under one lock. As with windows, the lock is never held while a window
// procedure runs.
#pragma once

#include "window.h"

#include <optional>
#include <string>
#include <vector>

namespace lintavo::user {

struct MenuItem {
    UINT type { MFT_STRING }; // MFT_ bits
    UINT state { 0 };         // MFS_ bits (MF_GRAYED and MF_DISABLED kept apart)
    UINT id { 0 };
    HMENU submenu { nullptr };
    HBITMAP checked { nullptr };
    HBITMAP unchecked { nullptr };
    HBITMAP bitmap { nullptr }; // MFT_BITMAP's picture, or MIIM_BITMAP's
    ULONG_PTR data { 0 };
    std::string text;
    // Filled by whoever lays the menu out (the menu loop, the bar).
    bool measured { false };
    SIZE owner_size {}; // WM_MEASUREITEM's answer for an owner-drawn item
    RECT rect {};       // in the coordinates of the window showing the menu
};

struct Menu {
    HMENU handle { nullptr };
    bool popup { false };
    bool system { false }; // a window's system menu
    std::vector<MenuItem> items;
    HWND bar_of { nullptr }; // the window whose bar this menu is
    // As the bar of `bar_of`, laid out by WM_NCCALCSIZE: its place in
    // window coordinates (the items' rectangles are too) and the item the
    // menu loop highlights.
    RECT bar_rect {};
    int bar_selected { -1 };
};

// The menu behind a handle, or null (with ERROR_INVALID_MENU_HANDLE).
// Under TreeLock().
Menu* FindMenu(HMENU handle);
Menu* FindMenuQuiet(HMENU handle);
HMENU NewMenu(bool popup);

// An item found by position or (through the pop-ups) by command.
struct ItemRef {
    Menu* menu;
    size_t index;
    MenuItem& Item() const { return menu->items[index]; }
};
std::optional<ItemRef> FindItem(Menu* menu, UINT item, UINT flags);

// The item of `root`'s tree that opens `popup`.
std::optional<ItemRef> FindPopupItem(Menu* root, HMENU popup);

// Before an accelerator's command is sent: when the command is an item of
// the window's menu bar or system menu, sends WM_INITMENU and
// WM_INITMENUPOPUP for the pop-up holding it (so that an update pass can
// grey it) and answers whether it is still enabled, with the message it
// is sent as (WM_COMMAND, or WM_SYSCOMMAND for the system menu). Outside
// the lock.
bool MenuCommandAllowed(HWND window, UINT command, UINT* message);
// The system menu of a window, null when it has none yet (under TreeLock()).
HMENU SystemMenuOf(const Window* window);

// Layout and painting (menu_paint.cpp), outside the lock: owner-drawn
// items are measured (once) and drawn by `owner`.
HFONT CreateMenuFont();
// Places the items of a pop-up in its client area and answers its size.
SIZE LayoutPopup(HMENU menu, HWND owner);
// Places the items of a menu bar `width` pixels wide in rows, relative to
// the bar's top left corner, and answers the bar's height.
int LayoutBar(HMENU menu, HWND owner, int width, POINT origin);
void DrawMenuItem(HDC dc, HMENU menu, size_t index, HWND owner, bool selected, UINT action, bool bar);
void PaintPopup(HDC dc, HMENU menu, HWND owner, int selected, SIZE size);

// The menu loop (menu_loop.cpp). `bar` is the window's bar menu when the
// loop starts from the bar (`start` the bar item to open, -1 to only
// highlight the first), else null for a pop-up at `at`. Answers the chosen
// command, 0 for none; with `send`, the command is also posted as
// WM_COMMAND (WM_SYSCOMMAND for the system menu) to `owner`.
struct MenuLoopStart {
    HWND owner { nullptr };
    HMENU popup { nullptr };
    POINT at {};
    UINT flags { 0 }; // TPM_ flags
    bool system { false };
    RECT exclude {};
    // From the menu bar: the bar, the item to open (-1: highlight only),
    // and whether the loop started from the keyboard.
    HMENU bar { nullptr };
    int bar_item { -1 };
    // The system menu opened by a click on the caption icon: a second
    // click there closes the window.
    RECT icon {};
    bool* icon_clicked_again { nullptr };
};
UINT RunPopupLoop(const MenuLoopStart& start);

// The menu bar (menu_bar.cpp). Lays out the bar of a top-level window at
// `origin` (window coordinates), `width` pixels wide, and answers its
// height (0 without a bar).
int LayoutWindowBar(HWND window, POINT origin, int width);
// The height of the window's bar as last laid out, 0 without one.
int BarHeightOf(HWND window);
// Draws the bar on the window's DC (in window coordinates).
void PaintMenuBar(HWND window, HDC dc);
// Redraws one item of a window's bar, highlighted or not.
void DrawBarItem(HWND window, HMENU bar, int index, bool selected);
// The bar item at a point of the window (window coordinates), -1 for none;
// `on_bar` tells whether the point is on the bar at all.
int BarItemAt(HWND window, POINT point, bool* on_bar);
// WM_SYSCOMMAND's SC_MOUSEMENU and SC_KEYMENU: the bar or system menu
// loop, from a click at a screen point or from a key (0 for Alt or F10
// alone, ' ' for the system menu, else a mnemonic).
void MenuFromMouse(HWND window, POINT screen, int hit);
void MenuFromKey(HWND window, WPARAM key);
// The system menu at a screen point (right click on the caption).
void TrackSystemMenu(HWND window, POINT screen, const RECT* icon);
// Alt pressed and released with no key between enters the bar: every key
// going down (or taken by an accelerator) is noted, and the release of Alt
// asks whether it was alone.
void NoteKeyDown(WPARAM vk);
bool TakeAloneAlt();
// SC_CONTEXTHELP's help mode (help_mode.cpp).
void ContextHelpLoop(HWND window);
// Forgets the window's bar and system menu as it goes (destroying both).
void ForgetMenusOf(HWND window);

// Whether an item is a separator, and whether it can be chosen.
inline bool IsSeparator(const MenuItem& item)
{
    return (item.type & MFT_SEPARATOR) != 0;
}
inline bool IsEnabled(const MenuItem& item)
{
    return !(item.state & (MF_GRAYED | MF_DISABLED));
}

// The mnemonic of a text (the letter after a single "&"), upper-cased; 0
// for none.
char MnemonicOf(const std::string& text);

} // namespace lintavo::user
