// The scroll bars of windows with WS_HSCROLL or WS_VSCROLL (internal): their
// values, kept per window, and what the default window procedure asks of
// them (room, painting, hit testing, mouse tracking).
#pragma once

#include <windows.h>

namespace lintavo::user::controls {

// `bar` is SB_HORZ or SB_VERT (SB_BOTH where said).
int SetWindowBarInfo(HWND window, int bar, const SCROLLINFO& info, BOOL redraw);
bool GetWindowBarInfo(HWND window, int bar, SCROLLINFO* info);
// SB_BOTH too.
BOOL ShowWindowBars(HWND window, int bar, bool show);
BOOL EnableWindowBars(HWND window, UINT bar, UINT arrows);

// WM_NCCALCSIZE: takes the bars' room off the client rectangle.
void TakeScrollBarRoom(DWORD style, RECT* client);
// WM_NCHITTEST: HTVSCROLL or HTHSCROLL for a point (screen coordinates)
// on a bar, 0 elsewhere. `client` is the client area on the screen.
LRESULT ScrollBarHitTest(DWORD style, const RECT& client, POINT point);
// WM_NCPAINT: draws the bars and the corner between them.
void PaintWindowScrollBars(HWND window);
// WM_NCLBUTTONDOWN on HTVSCROLL or HTHSCROLL: follows the mouse until the
// button is released, sending WM_VSCROLL or WM_HSCROLL to the window.
void TrackWindowScrollBar(HWND window, int hit, POINT screen_point);
// WM_NCDESTROY: the window's values go.
void ForgetWindowScrollBars(HWND window);

} // namespace lintavo::user::controls
