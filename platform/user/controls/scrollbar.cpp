// The "ScrollBar" control and the scroll bar functions, which speak to the
// control (SB_CTL) through its messages and to a window's own bars
// (SB_HORZ, SB_VERT) through their values kept per window.
//
// The control tells its parent what the user does with WM_HSCROLL or
// WM_VSCROLL (lParam the control); the parent moves the position itself.
#include "control_util.h"
#include "scrollbar_core.h"
#include "window_scrollbars.h"

#include <climits>
#include <cstdint>

namespace lintavo::user::controls {

namespace {

// ScrollBarProc keeps one ScrollBarState per control and answers painting, input and the SBM_
// messages from it. The messages that set the position, range or page go through SetInfo, which
// also greys or revives the arrows. Mouse presses are handed to TrackBar with callbacks that read
// and update the state, while keys go straight to the parent as scroll codes. The public functions
// at the end send these messages for SB_CTL and otherwise call the window bar functions.
struct ScrollBarState {
    BarValues bar;
    // Set while SetInfo itself has disabled the arrows because there was nothing to scroll. Only
    // then may a later range enable them again; arrows disabled through SBM_ENABLE_ARROWS stay so.
    bool disabled_for_range { false };
};

// SBS_HORZ is zero, so a bar without SBS_VERT is horizontal.
bool IsVertical(HWND control)
{
    return (GetWindowLongPtrA(control, GWL_STYLE) & SBS_VERT) != 0;
}

// A size box has no track, thumb or arrows, so painting, mouse and keys each test for it before
// they treat the control as a bar.
bool IsSizeBox(HWND control)
{
    return (GetWindowLongPtrA(control, GWL_STYLE) & (SBS_SIZEBOX | SBS_SIZEGRIP)) != 0;
}

void Redraw(HWND control)
{
    InvalidateRect(control, nullptr, FALSE);
}

// The owner's brush for the track, or null for the classic dither: a parent
// that leaves the colour to the default gets the system's look.
HBRUSH TrackBrush(HWND control, HDC dc)
{
    HBRUSH brush = ControlColor(control, dc, WM_CTLCOLORSCROLLBAR);
    // The comparison is by handle, which works because GetSysColorBrush hands out the system's
    // shared brushes. A brush the parent made itself counts as its own choice even in the same
    // colour.
    if (!brush || brush == GetSysColorBrush(COLOR_BTNFACE) || brush == GetSysColorBrush(COLOR_SCROLLBAR))
        return nullptr;
    return brush;
}

void OnPaint(HWND control, ScrollBarState& state)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(control, &ps);
    if (!dc)
        return;
    RECT box;
    GetClientRect(control, &box);
    if (IsSizeBox(control)) {
        FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
        // Only SBS_SIZEGRIP shows the grip; a plain SBS_SIZEBOX stays a blank square.
        if (GetWindowLongPtrA(control, GWL_STYLE) & SBS_SIZEGRIP)
            DrawFrameControl(dc, &box, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    } else {
        bool enabled = IsWindowEnabled(control) != FALSE;
        BarLayout layout = LayoutBar(state.bar, box, IsVertical(control), enabled);
        // The focus is drawn only when the UI state does not hide it, as it may until the keyboard
        // is used.
        bool focused = GetFocus() == control && !(SendMessageA(control, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
        DrawBar(dc, layout, state.bar, enabled, TrackBrush(control, dc), focused);
    }
    EndPaint(control, &ps);
}

void OnLButtonDown(HWND control, LPARAM lparam)
{
    POINT p { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
    // Screen coordinates from here on: WM_SYSCOMMAND expects them, and the box that `read` gives
    // to the tracking is in them too.
    ClientToScreen(control, &p);
    if (IsSizeBox(control)) {
        // The size box sizes the top-level window it sits in.
        HWND top = GetAncestor(control, GA_ROOT);
        // The low bits of SC_SIZE name the edge to drag: 0xF000 + 8 is the bottom right corner. A
        // window without a sizing frame is left alone.
        if (top && (GetWindowLongPtrA(top, GWL_STYLE) & WS_THICKFRAME))
            SendMessageA(top, WM_SYSCOMMAND, SC_SIZE + WMSZ_BOTTOMRIGHT, MAKELPARAM(p.x, p.y));
        return;
    }
    if (GetWindowLongPtrA(control, GWL_STYLE) & WS_TABSTOP)
        SetFocus(control);
    BarTracking t;
    t.capture = control;
    t.notify = GetParent(control);
    t.vertical = IsVertical(control);
    t.message = t.vertical ? WM_VSCROLL : WM_HSCROLL;
    // The control's handle tells the parent which bar speaks; a window's own bars send zero here.
    t.lparam = reinterpret_cast<LPARAM>(control);
    // The state is looked up anew at each call instead of being captured, since the parent may
    // destroy the control while it handles a scroll message. False says that the control is gone.
    t.read = [control](BarValues* values, RECT* box) {
        auto* state = StateOf<ScrollBarState>(control);
        if (!state || !IsWindow(control))
            return false;
        *values = state->bar;
        GetClientRect(control, box);
        POINT origin { 0, 0 };
        ClientToScreen(control, &origin);
        OffsetRect(box, origin.x, origin.y);
        return true;
    };
    // Only the tracking fields are copied back. The range, page and position may have been set by
    // the parent during the drag, and writing the whole of `values` would undo that.
    t.update = [control](const BarValues& values) {
        if (auto* state = StateOf<ScrollBarState>(control)) {
            state->bar.tracking = values.tracking;
            state->bar.track_pos = values.track_pos;
            state->bar.held = values.held;
            state->bar.held_inside = values.held_inside;
            Redraw(control);
            // Paints at once; WM_PAINT would otherwise wait until no other messages are left, and
            // the thumb would lag behind the mouse.
            UpdateWindow(control);
        }
    };
    TrackBar(t, p);
}

// The keys of a focused bar: arrows step, Page Up and Page Down page, Home
// and End go to the ends; the key's release ends the scroll.
int CodeOfKey(WPARAM key)
{
    // The codes serve both directions, as SB_LINELEFT equals SB_LINEUP, SB_LEFT equals SB_TOP and
    // so on. Other keys give -1, which is no scroll code, as those start at zero.
    switch (key) {
    case VK_UP:
    case VK_LEFT:
        return SB_LINEUP;
    case VK_DOWN:
    case VK_RIGHT:
        return SB_LINEDOWN;
    case VK_PRIOR:
        return SB_PAGEUP;
    case VK_NEXT:
        return SB_PAGEDOWN;
    case VK_HOME:
        return SB_TOP;
    case VK_END:
        return SB_BOTTOM;
    default:
        return -1;
    }
}

// A held key repeats WM_KEYDOWN and so sends its code again each time; the release sends
// SB_ENDSCROLL once. The bar's own position is not touched here.
void OnKey(HWND control, WPARAM key, bool down)
{
    int code = CodeOfKey(key);
    if (code < 0 || IsSizeBox(control))
        return;
    HWND parent = GetParent(control);
    UINT message = IsVertical(control) ? WM_VSCROLL : WM_HSCROLL;
    if (parent)
        SendMessageA(parent, message, MAKEWPARAM(down ? code : SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(control));
}

LRESULT SetInfo(HWND control, ScrollBarState& state, const SCROLLINFO& info, bool redraw)
{
    // Applied first, because the tests below must judge the new range and page.
    int pos = ApplyScrollInfo(state.bar, info);
    // A new position alone cannot change whether there is anything to scroll, so it leaves the
    // arrows as they are.
    if (info.fMask & (SIF_RANGE | SIF_PAGE)) {
        if (Scrollable(state.bar) && state.disabled_for_range) {
            state.bar.disabled_arrows = ESB_ENABLE_BOTH;
            state.disabled_for_range = false;
        } else if (!Scrollable(state.bar) && (info.fMask & SIF_DISABLENOSCROLL)
                   && state.bar.disabled_arrows != ESB_DISABLE_BOTH) {
            state.bar.disabled_arrows = ESB_DISABLE_BOTH;
            // Not reached when both arrows were disabled already, so a bar that the program
            // disabled is not taken for one disabled here.
            state.disabled_for_range = true;
        }
    }
    if (redraw)
        Redraw(control);
    return pos;
}

LRESULT CALLBACK ScrollBarProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam)
{
    ScrollBarState* state = AttachState<ScrollBarState>(control, message);
    if (!state)
        return DefWindowProcA(control, message, wparam, lparam);
    switch (message) {
    case WM_PAINT:
        OnPaint(control, *state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    // A quick second click comes as a double click and must press the bar too, or every other one
    // of several fast clicks would be lost.
    case WM_LBUTTONDBLCLK:
        OnLButtonDown(control, lparam);
        return 0;
    case WM_KEYDOWN:
        OnKey(control, wparam, true);
        return 0;
    case WM_KEYUP:
        OnKey(control, wparam, false);
        return 0;
    case WM_GETDLGCODE:
        // Without this a dialog would take the arrow keys to move the focus between its controls.
        return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SIZE:
    case WM_UPDATEUISTATE:
        Redraw(control);
        // The default handling must still run: for WM_UPDATEUISTATE it is what changes the UI
        // state that OnPaint asks for.
        return DefWindowProcA(control, message, wparam, lparam);
    case SBM_SETPOS: {
        int old = state->bar.pos;
        SCROLLINFO info { sizeof(info), SIF_POS, 0, 0, 0, int(wparam), 0 };
        SetInfo(control, *state, info, lparam != 0);
        return old;
    }
    case SBM_GETPOS:
        return state->bar.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        int old = state->bar.pos;
        // Without SIF_DISABLENOSCROLL in the mask, this can revive arrows that SetInfo disabled
        // but never disable them.
        SCROLLINFO info { sizeof(info), SIF_RANGE, int(wparam), int(lparam), 0, 0, 0 };
        SetInfo(control, *state, info, message == SBM_SETRANGEREDRAW);
        return old;
    }
    case SBM_GETRANGE:
        // Either pointer may be null, and that end of the range is then left out.
        if (wparam)
            *reinterpret_cast<LPINT>(wparam) = state->bar.min;
        if (lparam)
            *reinterpret_cast<LPINT>(lparam) = state->bar.max;
        return 0;
    case SBM_ENABLE_ARROWS: {
        UINT wanted = UINT(wparam) & ESB_DISABLE_BOTH;
        if (wanted == state->bar.disabled_arrows)
            return FALSE;
        state->bar.disabled_arrows = wanted;
        // The program has now chosen the arrows itself, so a later change of range must not
        // override it.
        state->disabled_for_range = false;
        Redraw(control);
        return TRUE;
    }
    case SBM_SETSCROLLINFO: {
        auto* info = reinterpret_cast<LPCSCROLLINFO>(lparam);
        if (!info || !ValidScrollInfoSize(info->cbSize)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return state->bar.pos;
        }
        return SetInfo(control, *state, *info, wparam != 0);
    }
    case SBM_GETSCROLLINFO:
        return ReadScrollInfo(state->bar, reinterpret_cast<LPSCROLLINFO>(lparam));
    }
    return DefWindowProcA(control, message, wparam, lparam);
}

struct Registrar {
    // Runs while the globals are initialised, so the class is registered before main starts.
    Registrar() { RegisterControlClass("ScrollBar", ScrollBarProc); }
};
Registrar g_registrar;

// SB_BOTH is refused as well as SB_CTL, since a position or range belongs to a single bar.
bool IsWindowBar(int bar)
{
    return bar == SB_HORZ || bar == SB_VERT;
}

} // namespace

} // namespace lintavo::user::controls

using namespace lintavo::user::controls;

int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    if (!info || !ValidScrollInfoSize(info->cbSize)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (bar == SB_CTL)
        return int(SendMessageA(window, SBM_SETSCROLLINFO, WPARAM(redraw), reinterpret_cast<LPARAM>(info)));
    return SetWindowBarInfo(window, bar, *info, redraw);
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info)
{
    if (bar == SB_CTL)
        return BOOL(SendMessageA(window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    return GetWindowBarInfo(window, bar, info);
}

int SetScrollPos(HWND window, int bar, int position, BOOL redraw)
{
    if (bar == SB_CTL)
        return int(SendMessageA(window, SBM_SETPOS, WPARAM(position), redraw));
    SCROLLINFO old { sizeof(old), SIF_POS, 0, 0, 0, 0, 0 };
    // A failed read stops only for a bar that is neither SB_HORZ nor SB_VERT. For those two the
    // position is still set, and the answer is the zero that `old` began with.
    if (!GetWindowBarInfo(window, bar, &old) && !IsWindowBar(bar))
        return 0;
    SCROLLINFO info { sizeof(info), SIF_POS, 0, 0, 0, position, 0 };
    SetWindowBarInfo(window, bar, info, redraw);
    return old.nPos;
}

// Zero is also the answer on failure, so it cannot be told from a bar standing at zero.
int GetScrollPos(HWND window, int bar)
{
    if (bar == SB_CTL)
        return int(SendMessageA(window, SBM_GETPOS, 0, 0));
    SCROLLINFO info { sizeof(info), SIF_POS, 0, 0, 0, 0, 0 };
    return GetWindowBarInfo(window, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw)
{
    // The width must fit an int, and is computed in 64 bits so that the test itself cannot
    // overflow: 0 to INT_MAX passes, -1 to INT_MAX is one too wide.
    if (minimum > maximum || std::int64_t(maximum) - minimum > INT_MAX) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (bar == SB_CTL) {
        if (!IsWindow(window))
            return FALSE;
        // A negative minimum survives the trip through WPARAM, as the control casts it back to
        // int.
        SendMessageA(window, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, WPARAM(minimum), LPARAM(maximum));
        return TRUE;
    }
    if (!IsWindow(window) || !IsWindowBar(bar)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SCROLLINFO info { sizeof(info), SIF_RANGE, minimum, maximum, 0, 0, 0 };
    SetWindowBarInfo(window, bar, info, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum)
{
    if (!minimum || !maximum) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Both are zeroed before the message, so a window that does not answer SBM_GETRANGE leaves a
    // range of 0 to 0 behind.
    if (bar == SB_CTL) {
        *minimum = *maximum = 0;
        if (!IsWindow(window))
            return FALSE;
        SendMessageA(window, SBM_GETRANGE, reinterpret_cast<WPARAM>(minimum), reinterpret_cast<LPARAM>(maximum));
        return TRUE;
    }
    SCROLLINFO info { sizeof(info), SIF_RANGE, 0, 0, 0, 0, 0 };
    bool got = GetWindowBarInfo(window, bar, &info);
    *minimum = got ? info.nMin : 0;
    *maximum = got ? info.nMax : 0;
    return got;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show)
{
    if (bar == SB_CTL) {
        if (!IsWindow(window))
            return FALSE;
        ShowWindow(window, show ? SW_SHOW : SW_HIDE);
        // The result of ShowWindow tells whether the control was visible before, not success, so
        // it is not passed on.
        return TRUE;
    }
    return ShowWindowBars(window, bar, show != FALSE);
}

BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows)
{
    // The control answers FALSE when its arrows were already in the wanted state, so FALSE need
    // not mean failure.
    if (bar == SB_CTL)
        return BOOL(SendMessageA(window, SBM_ENABLE_ARROWS, WPARAM(arrows), 0));
    return EnableWindowBars(window, bar, arrows);
}
