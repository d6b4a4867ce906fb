// What the common controls (list view, header, tree view) share
// (internal): WM_NOTIFY to the parent, and state that outlives a
// notification whose answer destroys the control.
#pragma once

#include <windows.h>

namespace lintavo::user::controls {

// Sends `header` (whose first member is an NMHDR) to the parent of
// `control` with hwndFrom, idFrom and code filled in; answers the parent's
// answer, 0 when there is no parent.
LRESULT SendNotify(HWND control, UINT code, NMHDR* header);

// A control's state that is kept while one of its messages is being
// handled, even when the owner destroys the window inside a notification:
// the window procedure counts how deep it is in its own messages, and at
// WM_NCDESTROY only marks the state dead when a handler is still running.
// The outermost handler frees it on the way out. Code that sent a
// notification checks `dead` before it touches the control again.
struct GuardedState {
    int depth = 0;
    bool dead = false;
};

// Runs `handle(state)` for one message of the window: makes the state at
// WM_NCCREATE, keeps it alive while handlers run, and frees it after
// WM_NCDESTROY once no handler runs.
template <typename State, typename Handle>
LRESULT DispatchGuarded(HWND window, UINT message, WPARAM wparam, LPARAM lparam, Handle handle)
{
    auto* state = reinterpret_cast<State*>(GetWindowLongPtrA(window, 0));
    if (!state) {
        if (message != WM_NCCREATE)
            return DefWindowProcA(window, message, wparam, lparam);
        state = new State();
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(state));
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, 0, 0);
        state->dead = true;
        if (state->depth == 0)
            delete state;
        return DefWindowProcA(window, message, wparam, lparam);
    }
    ++state->depth;
    LRESULT answer = handle(*state);
    if (--state->depth == 0 && state->dead)
        delete state;
    return answer;
}

// WM_PAINT (between BeginPaint and EndPaint, or on the DC of wParam) and
// WM_PRINTCLIENT: `paint(dc, rectangle to draw)`.
template <typename Paint>
void PaintUpdate(HWND control, UINT message, WPARAM wparam, Paint paint)
{
    if (message == WM_PAINT && !wparam) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(control, &ps);
        paint(dc, ps.rcPaint);
        EndPaint(control, &ps);
        return;
    }
    RECT all;
    GetClientRect(control, &all);
    paint(reinterpret_cast<HDC>(wparam), all);
}

// WM_MOUSEWHEEL: the rows to scroll (up positive), three a notch, keeping
// what is left of a notch in `rest`.
int WheelRows(int& rest, WPARAM wparam);

// WM_VSCROLL of the window's own bar: the first row to show after the
// scroll code, from the first now, the rows of a page and the last first
// row there can be.
int ScrolledTop(HWND control, WPARAM wparam, int top, int page, int max_top);

} // namespace lintavo::user::controls
