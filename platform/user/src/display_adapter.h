// What the window system needs from the display (internal): the screen's
// bounds, the input events waiting, the physical key and cursor state.
//
// Everything the window system asks of the display goes through these few
// functions, so that the display behind them can be exchanged in one file.
#pragma once

#include <display/presenter.h>
#include <user/winuser.h>

#include <cstdint>
#include <functional>

namespace lintavo::user::screen {

struct Input {
    enum class Kind { Move, Button, Wheel, Key };
    Kind kind { Kind::Move };
    POINT point {};
    int button { 0 }; // 0 left, 1 right, 2 middle
    bool down { false };
    int wheel { 0 };
    UINT vk { 0 };
    DWORD time { 0 };
    // The mouse buttons and modifier keys held once the event happened, as
    // MK_ flags.
    WPARAM held { 0 };
    // A key press: the characters of the keyboard's layout (UTF-8), or empty.
    std::string text;
};

RECT Bounds();
// Queues an event, updating the cursor and key state at once.
void Inject(const Input& event);
// The oldest waiting event; false when none waits.
bool TakeInput(Input* event);
// A manual-reset event, signalled while events wait.
HANDLE WakeEvent();
POINT Cursor();
void SetCursor(POINT point);
bool KeyDown(UINT vk);
void Bell(UINT sound);

// Composition: the screen's pixels (top-down 32-bit rows of Stride()
// bytes), the desktop and other programs' windows beneath and above ours,
// and the report of a changed area. The repaint callback draws this
// process's windows over an area the display recomposes by itself.
uint32_t* Pixels();
int Stride();
void PaintDesktop(const RECT& area);
void PaintForeignAbove(const RECT& area);
void ScreenChanged(const RECT& area);
void SetRepaint(std::function<void(const RECT&)> repaint);
// Whether the display shows each top-level window itself (x11), so that
// composing lists them to PresentWindows.
bool PresentsWindows();
void PresentWindows(const std::vector<display::TopLevelWindow>& windows, const RECT& area);
// The pointer goes to this process while a window of it holds the capture
// (`top` is its top-level window; null releases).
void SetCapture(HWND top);
// Keeps the screen's pointer inside `area` (null: free again).
void ConfineCursor(const RECT* area);
// A top-level window became the active one.
void Activate(HWND top);
// The cursor over this process's windows (null hides it).
void ShowCursor(HCURSOR cursor);

// The clock of timers and message times, in milliseconds.
ULONGLONG Now();
void UseFakeClock(bool fake);
bool FakeClock();
void AdvanceClock(DWORD milliseconds);

} // namespace lintavo::user::screen
