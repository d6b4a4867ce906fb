// Non-client metrics and window-system internals shared between files
// (internal).
#pragma once

#include "window.h"

#include <functional>
#include <string>
#include <vector>

namespace lintavo::user {

// The widths of the non-client parts of a window of these styles.
struct Insets {
    int left, top, right, bottom;
};
Insets NonClientInsets(DWORD style, DWORD ex_style, bool menu);
// The caption's height, 0 without one.
int CaptionHeight(DWORD style, DWORD ex_style);
// The width of the frame (sizing, dialog or thin border) alone, without
// the client and static edges inside it.
int FrameWidth(DWORD style, DWORD ex_style);
// The caption's parts in window coordinates, for a window `width` pixels
// wide: the coloured bar, the system menu icon and the buttons (`hit` is
// HTCLOSE, HTMAXBUTTON, HTMINBUTTON or HTHELP). Empty for a part the
// window does not have.
RECT CaptionBar(DWORD style, DWORD ex_style, int width);
RECT CaptionIcon(DWORD style, DWORD ex_style);
RECT CaptionButton(DWORD style, DWORD ex_style, int width, int hit);
// The WM_NCHITTEST code of a point (window coordinates) on the caption
// row, 0 off it.
LRESULT CaptionHitTest(DWORD style, DWORD ex_style, int width, POINT point);
// WM_NCPAINT of the default window procedure: the frame, the caption with
// its icon, text and buttons (a button being pressed drawn pushed), and the
// client and static edges. An update region (screen coordinates; 0 and 1
// stand for the whole window) limits what is drawn.
void PaintFrame(HWND window, HRGN update = nullptr);
// The icon WM_GETICON answers for ICON_BIG, ICON_SMALL or ICON_SMALL2 (the
// one the caption shows): the window's own (WM_SETICON), else its class's.
// Under TreeLock().
HICON IconOf(const Window* window, WPARAM which);
MINMAXINFO DefaultMinMaxInfo(DWORD style, DWORD ex_style);

// Geometry side (geometry.cpp).
void SendSizeAndMove(HWND window);
// Registers a system class (the dialog class, the minimal controls).
ATOM RegisterSystemClass(const WNDCLASSA& window_class);

// Paint side (paint.cpp), all under TreeLock().
// Invalidates what a window covered on its parent and the siblings beneath
// it, as it goes away or moves.
void ExposeBehind(Window* window);
// Invalidates the window and all its descendants, whole.
void InvalidateTree(Window* window);
// Invalidates a client-coordinate rectangle of the window and of the
// children it covers: all of them, none, or (neither) those not clipped
// out by WS_CLIPCHILDREN.
void InvalidateArea(Window* window, const RECT& rect, bool erase, bool all_children, bool no_children);
// Adds a client-coordinate rectangle to the window's update region.
void AddUpdate(Window* window, const RECT& rect, bool erase);
// The pixels of a top-level window (its whole rectangle), made or resized
// to fit.
HBITMAP SurfaceOf(Window* top);
void FreeSurface(Window* window);
// The rectangles of a region.
std::vector<RECT> RegionRects(HRGN region);
// The window and (with `children`) its descendants, parents first, leaving
// out hidden windows and what is below them.
std::vector<HWND> VisibleTree(HWND window, bool children);
// Recomposes an area of the screen (screen coordinates): the desktop, our
// top-level windows in Z order, other programs' windows above.
void Compose(const RECT& area);
// Recomposes the screen where the window's top-level window is.
void ComposeWindow(HWND window);

// Input side (input.cpp).
// Takes the focus, capture and activation away from a window going away or
// hidden, handing activation on to another window.
void ForgetFocusOf(HWND window);
// Turns the oldest waiting input event into messages in its window's
// queue; false when no event waits. Events are taken one at a time, as
// messages are asked for, so that what the messages before did (taking the
// capture, activating a window) decides where the next event goes.
bool RouteInput();
// Whether a point of the window (window coordinates) lies in its window
// region (every point does without one).
bool WindowRegionContains(Window* window, POINT point);
// Posts WM_MOUSEHOVER when the tracked mouse has rested long enough, and
// when that will be (the clock's milliseconds; all ones for never).
void CheckHover();
ULONGLONG HoverDeadline();
// The modal loop that moves or sizes a window with the mouse; `hit` is the
// WM_NCHITTEST code of the part dragged.
void MoveSizeLoop(HWND window, int hit);
// Tracks a pressed caption button until the mouse button is released;
// true when it was released over the same button.
bool TrackCaptionButton(HWND window, int hit);

// Dialog side: what runs once the next modal dialog (or message box) is
// shown, before its loop starts.
void SetNextModalAnswer(std::function<void(HWND)> answer);
bool HasNextModalAnswer();
// Whether the window is a dialog made by the dialog manager.
bool IsDialogWindow(HWND hwnd);

// Caret side: the caret is taken off a window while it paints.
void CaretBeforePaint(HWND window);
void CaretAfterPaint(HWND window);

// Text side.
void StoreWindowText(HWND window, LPCSTR text);
std::string WindowText(HWND window);

} // namespace lintavo::user
