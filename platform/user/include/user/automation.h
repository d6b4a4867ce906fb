// Driving the window system from tests as a user would: mouse and keyboard
// input through the display, finding windows and reading them.
//
// Input goes into the display's input queue, exactly as real input would
// arrive; it turns into messages when a message loop (Pump, a modal loop, a
// GetMessage loop) takes it.
#pragma once

#include <user/winuser.h>

#include <functional>
#include <string>
#include <vector>

namespace lintavo::user::automation {

// Mouse buttons: 0 left, 1 right, 2 middle. Points are screen coordinates.
void MoveMouse(POINT point);
void Press(POINT point, int button = 0);
void Release(POINT point, int button = 0);
void Click(POINT point, int button = 0);
void DoubleClick(POINT point);
// Presses at `from`, moves there in `steps` even steps, releases at `to`.
void Drag(POINT from, POINT to, int steps = 4);
void Wheel(POINT point, int delta);

void KeyDown(UINT vk);
void KeyUp(UINT vk);
// Down and up.
void PressKey(UINT vk);
// Keys for each character of a United States keyboard (Shift as needed;
// '\n' is Enter, '\t' is Tab). Characters no key gives are skipped.
void Type(const char* text);

// Dispatches what waits for the calling thread (input included) until
// nothing is left.
void Pump();

// The centre of a window, or of its client area, on the screen.
POINT CenterOf(HWND window);
POINT ClientPoint(HWND window, int x, int y);
void ClickWindow(HWND window);

// A descendant by control id, or by class and/or text (null matches any),
// searching the whole tree below `parent` (null: all top-level windows).
HWND FindControl(HWND parent, int id);
HWND FindDescendant(HWND parent, LPCSTR class_name, LPCSTR text);
std::string TextOf(HWND window);
// What a user sees of a control: shown (it and its parents), enabled,
// focused, and for buttons the check state (BST_*, 0 for other controls).
struct ControlState {
    bool visible;
    bool enabled;
    bool focused;
    UINT checked;
};
ControlState StateOf(HWND window);

// Runs `answer` with the next modal dialog or message box once it is shown
// and before its loop starts; the answer usually queues input (Click,
// PressKey) for the loop to take, or ends the dialog itself.
void AnswerNextModal(std::function<void(HWND dialog)> answer);
// Queues a click on the button with this text in the next message box.
void ClickInNextMessageBox(const char* button_text);
// Whether anything can answer a modal window opened now on this thread: an
// answer set with AnswerNextModal, or input or a message already waiting
// for its loop. A test that opens a message box without one would wait for
// ever on a display no user sees; the test kit fails it at once instead.
bool ModalAnswerArranged();

} // namespace lintavo::user::automation

namespace lintavo::user::automation {

// Drops files from the shell at a client point of `window`: the window, or
// its nearest ancestor that accepts files (WS_EX_ACCEPTFILES), gets
// WM_DROPFILES posted with the point in its own client coordinates; where
// none accepts files, an OLE drop target there gets the files as CF_HDROP
// (DropFilesOnTarget). False, with nothing delivered, when neither takes
// them.
bool DropFiles(HWND window, POINT point, const std::vector<std::string>& files);

} // namespace lintavo::user::automation

namespace lintavo::user::automation {

// Menus. What a user sees of the pop-ups the running menu loop shows:
// each item's text (with its "&" marks and tab), id (0 for a pop-up item),
// MF_ flags, whether it opens a pop-up, whether it is highlighted, and its
// rectangle on the screen.
struct MenuItemView {
    std::string text;
    UINT id;
    UINT flags;
    bool popup;
    bool selected;
    RECT rect;
};
struct OpenMenuView {
    HMENU menu;
    HWND window;
    std::vector<MenuItemView> items;
};
// The open pop-ups, outermost first; empty when no menu is open.
std::vector<OpenMenuView> OpenMenus();
// The next menu loop calls `step` with its open pop-ups each time it has
// no input left to take; `step` queues input (ClickMenuItem, PressKey,
// MoveMouse) or advances the fake clock, and answers false once it has
// nothing more to do. The step is dropped when that loop ends.
void WhileMenuOpen(std::function<bool(const std::vector<OpenMenuView>& menus)> step);
// Queues a click on the item of this text (without its "&" marks and
// accelerator text) in the deepest open pop-up that has one; false when
// none has.
bool ClickMenuItem(const char* text);
// The text of an item as a user reads it: no "&" marks, no accelerator.
std::string PlainMenuText(const std::string& text);

} // namespace lintavo::user::automation
