// Window geometry: rectangles, coordinate mapping, SetWindowPos, ShowWindow,
// enabling, and the keyboard focus.
#include "frame.h"
#include "queue.h"

#include <algorithm>

// Flags SetWindowPos hands to WM_WINDOWPOSCHANGED: the client area kept its
// size or its place, so the default handling sends no WM_SIZE or WM_MOVE.
#define SWP_NOCLIENTSIZE 0x0800
#define SWP_NOCLIENTMOVE 0x1000

namespace lintavo::user {

namespace {

LONG Width(const RECT& r)
{
    return r.right - r.left;
}

LONG Height(const RECT& r)
{
    return r.bottom - r.top;
}

// Siblings run from the top of the Z order down. The window is taken out and put back at its new
// place, and its topmost flag is settled before that place is worked out. SetWindowPos() calls
// this with TreeLock() held.
void PlaceInZOrder(Window* w, HWND after)
{
    Window* parent = w->parent;
    if (!parent)
        return;
    auto& list = parent->children;
    // With the window out of the list, no position found below can refer to itself; an `after`
    // naming the window itself counts as not found.
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    bool top_level = parent == Desktop();
    if (after == HWND_TOPMOST && top_level)
        w->ex_style |= WS_EX_TOPMOST;
    else if (after == HWND_NOTOPMOST && top_level)
        w->ex_style &= ~WS_EX_TOPMOST;
    // The end of the run of topmost windows at the front of the desktop's list. Other parents have
    // no such run, so their first plain place is the front.
    auto first_plain = [&] {
        auto it = list.begin();
        if (top_level)
            while (it != list.end() && ((*it)->ex_style & WS_EX_TOPMOST))
                ++it;
        return it;
    };
    if (after == HWND_BOTTOM) {
        // A topmost window sent to the bottom gives up the flag, as it would otherwise sit beneath
        // plain windows while still marked topmost.
        if (top_level && (w->ex_style & WS_EX_TOPMOST))
            w->ex_style &= ~WS_EX_TOPMOST;
        list.push_back(w);
        return;
    }
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        list.insert((w->ex_style & WS_EX_TOPMOST) ? list.begin() : first_plain(), w);
        return;
    }
    auto it = std::find_if(list.begin(), list.end(), [&](Window* x) { return x->handle == after; });
    if (it == list.end()) {
        // `after` is no sibling, so the window goes where the plain ones begin.
        list.insert(first_plain(), w);
        return;
    }
    ++it;
    // A plain window asked to go behind a topmost one still lands below all of the leading topmost
    // run. With T1, T2, A and `after` T1, the place would be index 1; it becomes index 2, between
    // T2 and A.
    if (top_level && !(w->ex_style & WS_EX_TOPMOST)) {
        auto plain = first_plain();
        if (it < plain)
            it = plain;
    }
    list.insert(it, w);
}

// Showing a top-level window activates it, unless the command or the
// window says otherwise.
void Activate(HWND hwnd, int command, bool child)
{
    // SW_SHOWMINIMIZED is not in this list, so unlike SW_MINIMIZE it activates the window it
    // minimises.
    if (child || command == SW_SHOWNA || command == SW_SHOWNOACTIVATE || command == SW_SHOWMINNOACTIVE
        || command == SW_MINIMIZE || command == SW_FORCEMINIMIZE)
        return;
    if (GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE)
        return;
    SetActiveWindow(hwnd);
}

} // namespace

// Copies what the messages need under the lock and sends them after it is released, as a handler
// can run any code, even destroy the window. WM_SIZE carries the client size, WM_MOVE the client
// origin in the parent's coordinates: a window at 100 with its client area 4 pixels in reports
// 104.
void SendSizeAndMove(HWND hwnd)
{
    RECT client;
    POINT origin;
    WPARAM kind = SIZE_RESTORED;
    {
        Guard guard(TreeLock());
        Window* w = FindQuiet(hwnd);
        if (!w)
            return;
        client = w->client;
        origin = { w->rect.left + client.left, w->rect.top + client.top };
        if (w->style & WS_MAXIMIZE)
            kind = SIZE_MAXIMIZED;
        else if (w->style & WS_MINIMIZE)
            kind = SIZE_MINIMIZED;
    }
    SendMessageA(hwnd, WM_SIZE, kind, MAKELPARAM(Width(client), Height(client)));
    SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
}

} // namespace lintavo::user

using namespace lintavo::user;

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    if (IsForeignHandle(hwnd)) {
        std::optional<display::ForeignWindow> foreign = ForeignWindowOf(hwnd);
        if (!foreign) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (rect)
            *rect = foreign->rect;
        return rect != nullptr;
    }
    Guard guard(TreeLock());
    Window* w = Find(hwnd);
    if (!w || !rect)
        return FALSE;
    // `rect` is kept relative to the parent, so just its size is taken from it; the place comes
    // from the origin on the screen.
    POINT o = WindowOrigin(w);
    *rect = { o.x, o.y, o.x + Width(w->rect), o.y + Height(w->rect) };
    return TRUE;
}

// The stored client rectangle is relative to the window's corner. It is answered from zero: { 4,
// 23, 196, 146 } becomes { 0, 0, 192, 123 }.
BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    Guard guard(TreeLock());
    Window* w = Find(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = { 0, 0, Width(w->client), Height(w->client) };
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point)
{
    Guard guard(TreeLock());
    Window* w = Find(hwnd);
    if (!w || !point)
        return FALSE;
    // Screen coordinates are the desktop's own client coordinates, so it adds nothing.
    POINT o = w == Desktop() ? POINT {} : ClientOrigin(w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point)
{
    Guard guard(TreeLock());
    Window* w = Find(hwnd);
    if (!w || !point)
        return FALSE;
    POINT o = w == Desktop() ? POINT {} : ClientOrigin(w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

// Null and the desktop both stand for the screen, with origin 0, 0. With client origins 100, 50
// and 30, 20 each point moves by 70, 30, and the same offset is returned packed in two words. Null
// `points` just asks for the offset.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    Guard guard(TreeLock());
    POINT a {}, b {};
    if (from && from != GetDesktopWindow()) {
        Window* w = Find(from);
        if (!w)
            return 0;
        a = ClientOrigin(w);
    }
    if (to && to != GetDesktopWindow()) {
        Window* w = Find(to);
        if (!w)
            return 0;
        b = ClientOrigin(w);
    }
    int dx = a.x - b.x;
    int dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Two windows with the same origin also give 0, like a failure; the cleared error code tells
    // the caller it was a success.
    SetLastError(ERROR_SUCCESS);
    return MAKELONG(WORD(dx), WORD(dy));
}

// Works in rounds: fill in `pos`, let the window change it (WM_WINDOWPOSCHANGING), ask for the new
// client area (WM_NCCALCSIZE), store everything, redraw, then report (WM_WINDOWPOSCHANGED). The
// lock is released for each message, so the window is looked up again afterwards and may be gone.
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags)
{
    WINDOWPOS pos { hwnd, after, x, y, cx, cy, flags };
    {
        Guard guard(TreeLock());
        Window* w = Find(hwnd);
        if (!w || w == Desktop())
            return FALSE;
        // Parts the caller leaves alone get their present values, so the handler sees real numbers
        // and the new rectangle can be built without looking at these flags again.
        if (flags & SWP_NOMOVE) {
            pos.x = w->rect.left;
            pos.y = w->rect.top;
        }
        if (flags & SWP_NOSIZE) {
            pos.cx = Width(w->rect);
            pos.cy = Height(w->rect);
        }
        // Showing a visible window or hiding a hidden one is no change, and is not reported as
        // one.
        if ((flags & SWP_SHOWWINDOW) && (w->style & WS_VISIBLE))
            pos.flags &= ~SWP_SHOWWINDOW;
        if ((flags & SWP_HIDEWINDOW) && !(w->style & WS_VISIBLE))
            pos.flags &= ~SWP_HIDEWINDOW;
    }
    if (!(flags & SWP_NOSENDCHANGING))
        SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    // Done after the message, as the handler may have written a negative size too.
    pos.cx = std::max(pos.cx, 0);
    pos.cy = std::max(pos.cy, 0);
    RECT old_rect;
    RECT old_client;
    RECT new_rect;
    NCCALCSIZE_PARAMS calc {};
    bool resized;
    bool moved;
    bool top_level;
    RECT old_screen;
    {
        Guard guard(TreeLock());
        Window* w = FindQuiet(hwnd);
        if (!w)
            return FALSE;
        old_rect = w->rect;
        old_client = w->client;
        top_level = w->parent == Desktop();
        POINT o = WindowOrigin(w);
        old_screen = { o.x, o.y, o.x + Width(old_rect), o.y + Height(old_rect) };
        new_rect = { pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy };
        resized = Width(new_rect) != Width(old_rect) || Height(new_rect) != Height(old_rect);
        moved = new_rect.left != old_rect.left || new_rect.top != old_rect.top;
        // On the way in: the proposed window rectangle, the old one and the old client area, all
        // in the parent's coordinates. On return the first holds the new client area. The stored
        // client area is relative to the window, hence the offset.
        calc.rgrc[0] = new_rect;
        calc.rgrc[1] = old_rect;
        calc.rgrc[2] = old_client;
        OffsetRect(&calc.rgrc[2], old_rect.left, old_rect.top);
        calc.lppos = &pos;
    }
    if (resized || moved || (pos.flags & SWP_FRAMECHANGED))
        SendMessageA(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&calc));
    bool redraw = !(pos.flags & SWP_NOREDRAW);
    {
        Guard guard(TreeLock());
        Window* w = FindQuiet(hwnd);
        if (!w)
            return FALSE;
        bool visible_before = (w->style & WS_VISIBLE) != 0;
        bool changes_place
            = resized || moved || (pos.flags & (SWP_HIDEWINDOW | SWP_FRAMECHANGED)) || !(pos.flags & SWP_NOZORDER);
        // Must come before the new rectangle, Z order and style are stored: what the window
        // covered can be told only from its old state.
        if (visible_before && redraw && changes_place)
            ExposeBehind(w);
        w->rect = new_rect;
        if (resized || moved || (pos.flags & SWP_FRAMECHANGED)) {
            // Back to window-relative coordinates. A window smaller than its frame gets an empty
            // client area, not a negative one: 4 wide with 4-pixel borders gives left 4 and right
            // 0, and right is raised to 4.
            RECT c = calc.rgrc[0];
            OffsetRect(&c, -new_rect.left, -new_rect.top);
            c.right = std::max(c.right, c.left);
            c.bottom = std::max(c.bottom, c.top);
            w->client = c;
        }
        if (!(pos.flags & SWP_NOZORDER))
            PlaceInZOrder(w, pos.hwndInsertAfter);
        if (pos.flags & SWP_SHOWWINDOW)
            w->style |= WS_VISIBLE;
        if (pos.flags & SWP_HIDEWINDOW)
            w->style &= ~WS_VISIBLE;
        if ((w->style & WS_VISIBLE) && redraw && (changes_place || (pos.flags & SWP_SHOWWINDOW)))
            InvalidateTree(w);
        if (Width(w->client) == Width(old_client) && Height(w->client) == Height(old_client))
            pos.flags |= SWP_NOCLIENTSIZE;
        // Compares places in the parent, not within the window. Moved from 100 to 96 while the
        // border grows from 4 to 8, the client area stays at 104 and counts as not moved.
        if (w->rect.left + w->client.left == old_rect.left + old_client.left
            && w->rect.top + w->client.top == old_rect.top + old_client.top)
            pos.flags |= SWP_NOCLIENTMOVE;
    }
    // Comes once the window is marked hidden and the lock is released, as it sends messages and
    // may activate another window.
    if (pos.flags & SWP_HIDEWINDOW)
        ForgetFocusOf(hwnd);
    if (top_level && redraw) {
        // The screen shows the change at once where the window was; where
        // it is now, after its next paint as well.
        RECT now;
        GetWindowRect(hwnd, &now);
        Compose(old_screen);
        Compose(now);
    }
    SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Returns whether the window was visible before, not whether the call worked. The command is first
// turned into a wanted minimised or maximised state; SetWindowPos() then does the placing and
// showing, and Activate() decides on the activation.
BOOL ShowWindow(HWND hwnd, int command)
{
    bool was_visible;
    DWORD style;
    RECT rect;
    RECT normal;
    bool child;
    {
        Guard guard(TreeLock());
        Window* w = Find(hwnd);
        if (!w || w == Desktop())
            return FALSE;
        was_visible = (w->style & WS_VISIBLE) != 0;
        style = w->style;
        rect = w->rect;
        normal = w->normal;
        child = (w->style & WS_CHILD) != 0;
    }
    UINT flags = SWP_NOACTIVATE | SWP_NOZORDER;
    bool show = true;
    // Starts from the present state, so SW_SHOW and its like leave a maximised window maximised.
    DWORD new_state = style & (WS_MINIMIZE | WS_MAXIMIZE);
    switch (command) {
    case SW_HIDE:
        show = false;
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        new_state = WS_MINIMIZE;
        break;
    case SW_SHOWMAXIMIZED:
        new_state = WS_MAXIMIZE;
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        new_state = 0;
        break;
    case SW_SHOW:
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!show) {
        if (!was_visible)
            return FALSE;
        SendMessageA(hwnd, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW);
        return TRUE;
    }
    if (!was_visible)
        SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
    if (new_state != (style & (WS_MINIMIZE | WS_MAXIMIZE))) {
        RECT target = normal;
        // A top-level window is maximised to the size and place its
        // WM_GETMINMAXINFO answers (the screen with its frame outside, unless
        // the window says otherwise).
        MINMAXINFO limits {};
        if (new_state == WS_MAXIMIZE && !child) {
            limits = DefaultMinMaxInfo(style, DWORD(GetWindowLongPtrA(hwnd, GWL_EXSTYLE)));
            SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
        }
        {
            Guard guard(TreeLock());
            Window* w = FindQuiet(hwnd);
            if (!w)
                return was_visible;
            // The normal rectangle is saved just when leaving the normal state. Going from
            // maximised to minimised must not replace it with the maximised one, or restoring
            // would come back to the wrong size.
            if (!(style & (WS_MINIMIZE | WS_MAXIMIZE)))
                w->normal = rect;
            // Set before SetWindowPos(), so that the messages it sends find the new state in the
            // style.
            w->style = (w->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | new_state;
            if (new_state == WS_MAXIMIZE && !child) {
                target = { limits.ptMaxPosition.x, limits.ptMaxPosition.y, limits.ptMaxPosition.x + limits.ptMaxSize.x,
                           limits.ptMaxPosition.y + limits.ptMaxSize.y };
            } else if (new_state == WS_MAXIMIZE) {
                // A maximised child fills its parent's client area with its frame hanging outside.
                // A 400 by 300 area and a 4-pixel frame give { -4, -4, 404, 304 }.
                RECT area
                    = w->parent ? RECT { 0, 0, Width(w->parent->client), Height(w->parent->client) } : Desktop()->rect;
                Insets insets = NonClientInsets(w->style, w->ex_style, w->menu != nullptr);
                int frame = insets.left;
                target = { area.left - frame, area.top - frame, area.right + frame, area.bottom + frame };
            } else if (new_state == WS_MINIMIZE) {
                // Minimised, a window is a bar 160 pixels wide at the desktop's lower left, its
                // height that of a caption without sizing frame or menu. With a top inset of 21 it
                // is 24 high, so on a desktop ending at 768 it starts at 744.
                int height = NonClientInsets(w->style & ~WS_THICKFRAME, w->ex_style, false).top + 3;
                RECT area = Desktop()->rect;
                target = { 0, area.bottom - height, 160, area.bottom };
            }
        }
        // SWP_FRAMECHANGED has the client area worked out again even when the rectangle stays the
        // same, as the new state can change the frame.
        SetWindowPos(hwnd, nullptr, target.left, target.top, Width(target), Height(target),
                     flags | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
        Activate(hwnd, command, child);
        return was_visible;
    }
    if (!was_visible)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    Activate(hwnd, command, child);
    return was_visible;
}

// Returns whether the window was disabled before. When it already is in the wanted state, nothing
// is sent.
BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    bool was_disabled;
    {
        Guard guard(TreeLock());
        Window* w = Find(hwnd);
        if (!w)
            return FALSE;
        was_disabled = (w->style & WS_DISABLED) != 0;
        if (was_disabled == !enable)
            return was_disabled;
        if (enable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
    }
    // A disabled window must not keep the keyboard, be it through itself or a descendant. The
    // style is already set here, so a handler of WM_KILLFOCUS cannot give the focus straight back.
    if (!enable) {
        HWND focus = GetFocus();
        if (focus && (focus == hwnd || IsChild(hwnd, focus)))
            SetFocus(nullptr);
    }
    SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return was_disabled;
}
