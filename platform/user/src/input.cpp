// Focus, activation, capture, the cursor, and routing the display's input
// events to windows as messages; the modal move and size loop.
#include "display_adapter.h"
#include "frame.h"
#include "queue.h"

#include <gdi/internal.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <unordered_map>

namespace lintavo::user {

namespace {

constexpr UINT kShift = 0x10;   // VK_SHIFT
constexpr UINT kControl = 0x11; // VK_CONTROL
constexpr UINT kMenu = 0x12;    // VK_MENU
constexpr UINT kEscape = 0x1B;  // VK_ESCAPE
constexpr UINT kF10 = 0x79;     // VK_F10
constexpr UINT kDoubleClickTime = 500;
constexpr int kDoubleClickSize = 4;

// Under TreeLock().
std::unordered_map<DWORD, HWND>& Focus()
{
    // Allocated once and not freed, so it can still be used while other static objects are
    // destroyed at exit.
    static auto* focus = new std::unordered_map<DWORD, HWND>;
    return *focus;
}
// The activation and the capture are single for the whole process, while the focus is kept per
// thread. The handles may outlive their windows; GetActiveWindow() and GetCapture() drop such a
// handle when they meet it.
HWND g_active = nullptr;
HWND g_capture = nullptr;
HCURSOR g_cursor = nullptr;
RECT g_cursor_clip {}; // empty while the cursor is free

// The last press that could become the first half of a double click. The defaults match no real
// press, so assigning them forgets it.
struct LastClick {
    HWND hwnd { nullptr };
    int button { -1 };
    bool client { true };
    DWORD time { 0 };
    POINT point {};
};
LastClick g_last_click;

// Under TreeLock().
struct Tracking {
    // Null while nothing is tracked; the other fields then hold their defaults.
    HWND hwnd { nullptr };
    DWORD flags { 0 };
    DWORD hover_time { 400 };
    // ClockNow() when hovering was asked for or when the mouse last really moved. HoverDeadline()
    // counts from here.
    ULONGLONG rested_since { 0 };
    POINT point {};
};
Tracking g_tracking;
bool g_routed_keys[256] {};

HWND FocusOf(DWORD thread)
{
    Guard guard(TreeLock());
    auto it = Focus().find(thread);
    if (it == Focus().end())
        return nullptr;
    // Entries of destroyed windows are removed as they are met.
    if (!FindQuiet(it->second)) {
        Focus().erase(it);
        return nullptr;
    }
    return it->second;
}

HWND TopOf(HWND hwnd)
{
    HWND top = GetAncestor(hwnd, GA_ROOT);
    return top ? top : hwnd;
}

// Candidates for the point, deepest first, each to be asked by WM_NCHITTEST.
HWND HitWindow(POINT point, LRESULT* hit, bool skip_disabled)
{
    // Handles are copied, not Window pointers: the lock is released while windows answer
    // WM_NCHITTEST, and any of them may be destroyed meanwhile.
    std::vector<HWND> level;
    {
        Guard guard(TreeLock());
        for (Window* w : Desktop()->children)
            level.push_back(w->handle);
    }
    HWND found = nullptr;
    LRESULT found_hit = HTNOWHERE;
    while (!level.empty()) {
        HWND next = nullptr;
        for (HWND h : level) {
            RECT r;
            bool ok = false;
            {
                Guard guard(TreeLock());
                Window* w = FindQuiet(h);
                // A disabled top-level window is still found, so that it shields what lies beneath
                // it. Disabled children are passed over, including one disabled since the list was
                // made.
                if (w && (w->style & WS_VISIBLE) && !(skip_disabled && (w->style & WS_DISABLED) && found)) {
                    POINT o = WindowOrigin(w);
                    r = { o.x, o.y, o.x + w->rect.right - w->rect.left, o.y + w->rect.bottom - w->rect.top };
                    ok = PtInRect(&r, point) && WindowRegionContains(w, POINT { point.x - o.x, point.y - o.y });
                }
            }
            if (!ok)
                continue;
            LRESULT code = SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
            // The window lets the point through, so the next sibling beneath is asked.
            if (code == HTTRANSPARENT)
                continue;
            next = h;
            found_hit = code;
            break;
        }
        // No child wants the point, so the window found in the round before keeps it, with its own
        // hit code.
        if (!next)
            break;
        found = next;
        // Children lie in the client area, so a hit on the frame or caption goes no deeper.
        if (found_hit != HTCLIENT)
            break;
        level.clear();
        Guard guard(TreeLock());
        Window* w = FindQuiet(found);
        // The children of a disabled window are not asked; it takes the hit itself.
        if (!w || (w->style & WS_DISABLED))
            break;
        POINT o = ClientOrigin(w);
        RECT client { o.x, o.y, o.x + w->client.right - w->client.left, o.y + w->client.bottom - w->client.top };
        if (!PtInRect(&client, point))
            break;
        for (Window* c : w->children)
            if (!(skip_disabled && (c->style & WS_DISABLED)))
                level.push_back(c->handle);
    }
    *hit = found ? found_hit : HTNOWHERE;
    return found;
}

// The message carries the event's own time and screen point, which the modal loops read as `pt`. A
// window that is gone has no thread, and its event is dropped.
void Post(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, const screen::Input& e)
{
    DWORD thread = GetWindowThreadProcessId(hwnd, nullptr);
    if (thread)
        PostToThread(thread, MSG { hwnd, message, wparam, lparam, e.time, e.point });
}

// Leaving a tracked window (or its tracked part) ends its tracking with
// WM_MOUSELEAVE or WM_NCMOUSELEAVE; a move inside starts the hover time
// again.
void TrackMove(HWND target, bool client, const screen::Input& e)
{
    HWND leave = nullptr;
    UINT message = WM_MOUSELEAVE;
    {
        Guard guard(TreeLock());
        Tracking& t = g_tracking;
        if (!t.hwnd)
            return;
        bool nonclient = (t.flags & TME_NONCLIENT) != 0;
        // Client tracking wants a client hit, TME_NONCLIENT a hit outside the client area, so
        // going from one part to the other of the same window is leaving too.
        bool inside = target == t.hwnd && client != nonclient;
        // Tracking ends with the leave message; the window has to ask again for another.
        if (!inside && (t.flags & TME_LEAVE)) {
            leave = t.hwnd;
            message = nonclient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE;
            t = Tracking {};
        } else if (!inside) {
            // Only hovering was asked for, so it ends without a message.
            t = Tracking {};
        } else if (e.point.x != t.point.x || e.point.y != t.point.y) {
            t.rested_since = ClockNow();
            t.point = e.point;
        }
    }
    // Posted with the lock released, from the copies taken above.
    if (leave)
        PostMessageA(leave, message, 0, 0);
}

// Finds the target (the capturing window, else the one hit), lets it be activated and set the
// cursor, recognises double clicks, updates the tracking and posts the client or non-client
// message. Several steps send messages first, so the target may vanish on the way.
void RouteMouse(const screen::Input& e)
{
    // The position as of the events routed so far, which can lag behind the screen's cursor.
    // MoveSizeLoop() and TrackMouseEvent() start from it.
    CursorPosition() = e.point;
    HWND target = GetCapture();
    // With the mouse captured no hit test is made. Everything counts as client area, even outside
    // the window, where client coordinates may be negative.
    LRESULT hit = HTCLIENT;
    if (!target)
        target = HitWindow(e.point, &hit, true);
    if (!target) {
        // Over the desktop or another program's window: a tracked window
        // has still been left.
        TrackMove(nullptr, true, e);
        return;
    }
    // The wheel goes to the focus window of the thread whose window is under the mouse, or to that
    // window itself when its thread has no focus. The point stays in screen coordinates, and the
    // delta sits in the high word: -120 is stored as 65416 and read back as a signed short.
    if (e.kind == screen::Input::Kind::Wheel) {
        HWND wheel_target = GetFocus();
        DWORD thread = GetWindowThreadProcessId(target, nullptr);
        if (HWND f = FocusOf(thread))
            wheel_target = f;
        else
            wheel_target = target;
        Post(wheel_target, WM_MOUSEWHEEL, MAKEWPARAM(e.held, WORD(short(e.wheel))), MAKELPARAM(e.point.x, e.point.y),
             e);
        return;
    }
    static const UINT kDown[3] = { WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN };
    static const UINT kUp[3] = { WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP };
    static const UINT kDouble[3] = { WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK };
    // Keeps the index within the three-entry tables, whatever number the event holds.
    int button = std::clamp(e.button, 0, 2);
    UINT message = WM_MOUSEMOVE;
    if (e.kind == screen::Input::Kind::Button)
        message = e.down ? kDown[button] : kUp[button];
    bool client = hit == HTCLIENT;
    if (!GetCapture()) {
        // Without a capture, a disabled window gets neither the activation nor the message.
        if (!IsWindowEnabled(target))
            return;
        if (message == kDown[button]) {
            HWND top = TopOf(target);
            DWORD ex = DWORD(GetWindowLongPtrA(top, GWL_EXSTYLE));
            if (top != GetActiveWindow() && !(ex & WS_EX_NOACTIVATE)) {
                // The window may refuse the activation, swallow the press, or both; the two tests
                // below settle these separately. MA_ACTIVATEANDEAT activates and drops the press,
                // MA_NOACTIVATE passes it on without activating.
                LRESULT how
                    = SendMessageA(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(hit, message));
                if (how != MA_NOACTIVATE && how != MA_NOACTIVATEANDEAT)
                    SetActiveWindow(top);
                if (how == MA_ACTIVATEANDEAT || how == MA_NOACTIVATEANDEAT)
                    return;
            }
        }
        SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, message));
        // The handlers called above may have destroyed the window.
        if (!IsWindow(target))
            return;
    }
    if (message == kDown[button]) {
        // In the client area a class must ask for double clicks with CS_DBLCLKS; captions and
        // frames get them regardless.
        bool dbl_class = (GetClassLongPtrA(target, GCL_STYLE) & CS_DBLCLKS) || !client;
        // The same window, button and area, within 500 ms and 2 pixels each way. After a press at
        // 10, 10, one 400 ms later at 12, 9 is a double click, one at 13, 10 is not. The unsigned
        // difference of the times also holds when the clock wraps round.
        bool twice = g_last_click.hwnd == target && g_last_click.button == button && g_last_click.client == client
            && e.time - g_last_click.time <= kDoubleClickTime
            && std::abs(e.point.x - g_last_click.point.x) <= kDoubleClickSize / 2
            && std::abs(e.point.y - g_last_click.point.y) <= kDoubleClickSize / 2;
        if (twice && dbl_class) {
            message = kDouble[button];
            // Forgotten after a double click, so a quick third press starts a new pair and does
            // not make another double click.
            g_last_click = LastClick {};
        } else {
            g_last_click = LastClick { target, button, client, e.time, e.point };
        }
    }
    TrackMove(target, client, e);
    if (client) {
        POINT p = e.point;
        ScreenToClient(target, &p);
        Post(target, message, e.held, MAKELPARAM(p.x, p.y), e);
    } else {
        // The non-client mouse messages follow the same order as the client ones, a fixed distance
        // away: WM_LBUTTONDOWN (0x201) less 0x200 plus 0xA0 is 0xA1, WM_NCLBUTTONDOWN. They carry
        // the hit code and screen coordinates.
        Post(target, message - WM_MOUSEMOVE + WM_NCMOUSEMOVE, WPARAM(hit), MAKELPARAM(e.point.x, e.point.y), e);
    }
}

// Keys go to the focus window of the thread that owns the active window. With no active window
// they are dropped.
void RouteKey(const screen::Input& e)
{
    HWND active = GetActiveWindow();
    if (!active)
        return;
    DWORD thread = GetWindowThreadProcessId(active, nullptr);
    HWND target = FocusOf(thread);
    UINT vk = e.vk & 0xFF;
    // Read before it is overwritten: a press of a key already down is a repeat, which bit 30
    // reports.
    bool previous = g_routed_keys[vk];
    g_routed_keys[vk] = e.down;
    // Whether Alt and Control are held is what the keys routed so far say,
    // not the physical state now: input waits in the queue, and a key
    // pressed with Alt must still come with Alt after Alt was released.
    auto held = [](UINT key, UINT left, UINT right) {
        return g_routed_keys[key] || g_routed_keys[left] || g_routed_keys[right];
    };
    bool alt = held(kMenu, 0xA4, 0xA5);
    // Alt makes a system key, but not together with Control: Alt+F is WM_SYSKEYDOWN, Ctrl+Alt+F is
    // WM_KEYDOWN. F10 and Alt itself are system keys on their own.
    bool sys = (alt && !held(kControl, 0xA2, 0xA3)) || e.vk == kF10 || e.vk == kMenu;
    if (!target) {
        target = active;
        sys = true; // with no focus, keys arrive as system keys at the active window
    }
    // Repeat count 1, bit 29 for Alt, bit 30 for a key that was down before. A repeated plain key
    // gives 0x40000001; a release always sets bits 30 and 31, so 0xC0000001.
    LPARAM lparam = 1 | (alt ? (1 << 29) : 0) | (previous ? (1 << 30) : 0);
    if (!e.down)
        lparam |= LPARAM(1) << 30 | LPARAM(DWORD(1u << 31));
    UINT message = e.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // The text is noted under the same message that is posted next, and before it, so that it is
    // there by the time the target's thread takes the message.
    if (e.down && !e.text.empty())
        NoteKeyText(MSG { target, message, vk, LPARAM(DWORD(lparam)), e.time, e.point }, e.text);
    Post(target, message, vk, LPARAM(DWORD(lparam)), e);
}

// The caption hears of the change first, then the window. The high word of WM_ACTIVATE's wParam
// tells whether the window is minimised.
void SendActivation(HWND hwnd, bool active, HWND other, bool click)
{
    SendMessageA(hwnd, WM_NCACTIVATE, active, 0);
    SendMessageA(hwnd, WM_ACTIVATE,
                 MAKEWPARAM(active ? (click ? WA_CLICKACTIVE : WA_ACTIVE) : WA_INACTIVE, IsIconic(hwnd) ? 1 : 0),
                 reinterpret_cast<LPARAM>(other));
}

// The next message for a modal loop; false at WM_QUIT, which is posted
// again for the loop outside.
bool NextLoopMessage(MSG* m)
{
    BOOL got = GetMessageA(m, nullptr, 0, 0);
    if (got == 0)
        PostQuitMessage(int(m->wParam));
    // An error (-1) ends the loop as well, but posts no WM_QUIT.
    return got > 0;
}

// The keyboard's hot keys and the system values' broadcasts reach windows
// through the window system.
struct Hooks {
    Hooks()
    {
        ::user::SetHotKeyPoster([](HWND hwnd, DWORD thread, int id, UINT modifiers, UINT vk) {
            // A hot key registered without a window is delivered to its thread's queue.
            if (hwnd)
                PostMessageA(hwnd, WM_HOTKEY, WPARAM(id), MAKELPARAM(modifiers, vk));
            else
                PostThreadMessageA(thread, WM_HOTKEY, WPARAM(id), MAKELPARAM(modifiers, vk));
        });
        ::user::SetHotKeyWindowCheck([](HWND hwnd) { return IsWindow(hwnd) != FALSE; });
        ::user::SetSettingBroadcaster(
            [](UINT message, WPARAM wparam, LPARAM lparam) { SendMessageA(HWND_BROADCAST, message, wparam, lparam); });
        // Changed colours are announced to every top-level window, and
        // everything is drawn again in them.
        gdi::SetSysColorChangeHook([](const std::vector<int>&) {
            SendMessageA(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
            RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        });
    }
};
// Constructing this object at program start is what installs the hooks.
Hooks g_hooks;

} // namespace

// A point kept inside the cursor's clip rectangle (and the screen).
POINT ClipToCursorArea(POINT p)
{
    RECT area = screen::Bounds();
    {
        Guard guard(TreeLock());
        if (!IsRectEmpty(&g_cursor_clip))
            area = g_cursor_clip;
    }
    // Right and bottom are exclusive: in { 0, 0, 800, 600 } the point 900, -5 becomes 799, 0. The
    // inner maximum keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    return POINT { std::clamp<LONG>(p.x, area.left, std::max(area.left, area.right - 1)),
                   std::clamp<LONG>(p.y, area.top, std::max(area.top, area.bottom - 1)) };
}

bool RouteInput()
{
    screen::Input e;
    if (!screen::TakeInput(&e))
        return false;
    if (e.kind == screen::Input::Kind::Key) {
        RouteKey(e);
    } else {
        // The mouse cannot leave the clip rectangle: what moves it beyond
        // arrives at the rectangle's edge.
        POINT clipped = ClipToCursorArea(e.point);
        // The screen's pointer is pulled back too, but only when the point really changed.
        if (clipped.x != e.point.x || clipped.y != e.point.y) {
            e.point = clipped;
            screen::SetCursor(clipped);
        }
        RouteMouse(e);
    }
    return true;
}

void ForgetFocusOf(HWND hwnd)
{
    HWND lose_capture = nullptr;
    bool was_active = false;
    {
        Guard guard(TreeLock());
        Window* w = FindQuiet(hwnd);
        if (!w)
            return;
        // The focus of every thread is looked at, as the window or a descendant of it may hold it
        // for a thread other than the caller's.
        for (auto it = Focus().begin(); it != Focus().end();) {
            Window* f = FindQuiet(it->second);
            if (f && IsSelfOrAncestor(w, f))
                it = Focus().erase(it);
            else
                ++it;
        }
        Window* c = FindQuiet(g_capture);
        if (c && IsSelfOrAncestor(w, c))
            lose_capture = g_capture;
        Window* a = FindQuiet(g_active);
        was_active = a && IsSelfOrAncestor(w, a);
    }
    // Needs the lock released, as it sends WM_CAPTURECHANGED.
    if (lose_capture)
        ReleaseCapture();
    if (was_active) {
        // The owner takes the activation, else the topmost other visible
        // top-level window.
        HWND next = nullptr;
        {
            Guard guard(TreeLock());
            Window* w = FindQuiet(hwnd);
            if (w && w->owner && (w->owner->style & WS_VISIBLE) && !w->owner->destroying)
                next = w->owner->handle;
            // Goes from the top of the Z order down, and the first fit stays. The window itself,
            // hidden, disabled and dying ones are left out.
            for (Window* c : Desktop()->children)
                if (!next && c != w && (c->style & WS_VISIBLE) && !c->destroying && !(c->style & WS_DISABLED))
                    next = c->handle;
        }
        HWND old = g_active;
        // Cleared before any message goes out, so that SetActiveWindow() below finds no old window
        // and does not send it the deactivation a second time.
        g_active = nullptr;
        SendActivation(old, false, next, false);
        if (next)
            SetActiveWindow(next);
        else
            SendMessageA(old, WM_ACTIVATEAPP, FALSE, 0);
    }
}

// Each step works from the starting rectangle and the whole distance moved, not from the step
// before, so limits and changes by WM_MOVING or WM_SIZING do not add up. It ends at the button's
// release, Escape, WM_QUIT or the loss of the capture.
void MoveSizeLoop(HWND hwnd, int hit)
{
    RECT start;
    if (!GetWindowRect(hwnd, &start))
        return;
    HWND parent = GetAncestor(hwnd, GA_PARENT);
    bool child = (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) != 0;
    POINT origin = CursorPosition();
    // The defaults go in first; the window's WM_GETMINMAXINFO handler changes what it likes.
    MINMAXINFO limits
        = DefaultMinMaxInfo(DWORD(GetWindowLongPtrA(hwnd, GWL_STYLE)), DWORD(GetWindowLongPtrA(hwnd, GWL_EXSTYLE)));
    SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    SetCapture(hwnd);
    SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    bool moving = hit == HTCAPTION;
    // The hit codes of the edges and the WMSZ_ values run in the same order: HTLEFT (10) gives
    // WMSZ_LEFT (1), HTBOTTOMRIGHT (17) gives WMSZ_BOTTOMRIGHT (8).
    int edge = moving ? 0 : hit - HTLEFT + WMSZ_LEFT;
    auto apply = [&](const RECT& screen_rect) {
        RECT r = screen_rect;
        // The dragging is done in screen coordinates, but a child is placed in its parent's client
        // area. Shifting by the corner's change keeps the size.
        if (child && parent) {
            POINT p { r.left, r.top };
            ScreenToClient(parent, &p);
            OffsetRect(&r, p.x - r.left, p.y - r.top);
        }
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    MSG m;
    bool done = false;
    while (!done && GetCapture() == hwnd && NextLoopMessage(&m)) {
        switch (m.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: {
            int dx = m.pt.x - origin.x;
            int dy = m.pt.y - origin.y;
            RECT r = start;
            if (moving) {
                OffsetRect(&r, dx, dy);
                SendMessageA(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
            } else {
                // The dragged edge stops at the minimum size and the opposite one stays put. With
                // right at 300 and a minimum width of 112, a left edge dragged to 250 stops at
                // 188. A corner passes two of these tests.
                if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
                    r.left = std::min(r.left + dx, r.right - limits.ptMinTrackSize.x);
                if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT)
                    r.right = std::max(r.right + dx, r.left + limits.ptMinTrackSize.x);
                if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
                    r.top = std::min(r.top + dy, r.bottom - limits.ptMinTrackSize.y);
                if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT)
                    r.bottom = std::max(r.bottom + dy, r.top + limits.ptMinTrackSize.y);
                SendMessageA(hwnd, WM_SIZING, WPARAM(edge), reinterpret_cast<LPARAM>(&r));
            }
            // The window may have altered the rectangle in its handler, so it is applied after the
            // message. The release applies its own last position too.
            apply(r);
            done = m.message == WM_LBUTTONUP;
            break;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (m.wParam == kEscape) {
                apply(start);
                done = true;
            }
            break;
        // Painting, timers and other messages go on during the drag.
        default:
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    if (GetCapture() == hwnd)
        ReleaseCapture();
    SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

namespace {

// Draws the caption button as pushed (or not) while it is held.
void ShowButtonPressed(HWND hwnd, int hit)
{
    {
        Guard guard(TreeLock());
        Window* w = FindQuiet(hwnd);
        // Without a change nothing is repainted, so mouse moves over the held button cause no
        // flicker.
        if (!w || w->pressed_button == hit)
            return;
        w->pressed_button = hit;
    }
    // The state is stored first, as the painting reads it; 1 stands for the whole frame.
    SendMessageA(hwnd, WM_NCPAINT, 1, 0);
}

// Whether the caption button can be pressed: close unless the class says
// CS_NOCLOSE, minimise and maximise when the window has their boxes.
bool ButtonEnabled(HWND hwnd, int hit)
{
    DWORD style = DWORD(GetWindowLongPtrA(hwnd, GWL_STYLE));
    switch (hit) {
    case HTCLOSE:
        return !(GetClassLongPtrA(hwnd, GCL_STYLE) & CS_NOCLOSE);
    case HTMINBUTTON:
        return (style & WS_MINIMIZEBOX) != 0;
    case HTMAXBUTTON:
        return (style & WS_MAXIMIZEBOX) != 0;
    }
    // Other buttons, such as HTHELP, have no style that disables them here.
    return true;
}

} // namespace

bool TrackCaptionButton(HWND hwnd, int hit)
{
    if (!ButtonEnabled(hwnd, hit))
        return false;
    SetCapture(hwnd);
    ShowButtonPressed(hwnd, hit);
    MSG m;
    bool pressed = false;
    while (GetCapture() == hwnd && NextLoopMessage(&m)) {
        // Asks the default procedure directly, so a window's own WM_NCHITTEST handler has no say
        // while a button is held.
        bool over = DefWindowProcA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(m.pt.x, m.pt.y)) == hit;
        if (m.message == WM_LBUTTONUP) {
            pressed = over;
            break;
        }
        if (m.message == WM_MOUSEMOVE) {
            // Pushed while the mouse is over it, raised while it is away.
            ShowButtonPressed(hwnd, over ? hit : 0);
        } else {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    // Raised again however the loop ended. When the capture was lost or WM_QUIT came, `pressed` is
    // still false and the press counts for nothing.
    ShowButtonPressed(hwnd, 0);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    return pressed;
}

void CheckHover()
{
    HWND hover = nullptr;
    POINT point {};
    {
        Guard guard(TreeLock());
        Tracking& t = g_tracking;
        if (!t.hwnd || !(t.flags & TME_HOVER) || ClockNow() - t.rested_since < t.hover_time)
            return;
        hover = t.hwnd;
        point = t.point;
        // Hovering is reported once per request. Leave tracking, if asked for, goes on; with no
        // flag left, the tracking ends.
        t.flags &= ~TME_HOVER;
        if (!t.flags)
            t = Tracking {};
    }
    ScreenToClient(hover, &point);
    PostMessageA(hover, WM_MOUSEHOVER, 0, MAKELPARAM(point.x, point.y));
}

// Agrees with the test in CheckHover(): resting since 5000 with 400 ms to wait gives 5400, the
// first moment at which that function posts.
ULONGLONG HoverDeadline()
{
    Guard guard(TreeLock());
    const Tracking& t = g_tracking;
    if (!t.hwnd || !(t.flags & TME_HOVER))
        return ~0ull;
    return t.rested_since + t.hover_time;
}

} // namespace lintavo::user

using namespace lintavo::user;

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track)
{
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Guard guard(TreeLock());
    Tracking& t = g_tracking;
    if (track->dwFlags & TME_QUERY) {
        track->dwFlags = t.hwnd ? t.flags : 0;
        track->hwndTrack = t.hwnd;
        track->dwHoverTime = t.hover_time;
        return TRUE;
    }
    if (!Find(track->hwndTrack))
        return FALSE;
    DWORD kinds = track->dwFlags & (TME_HOVER | TME_LEAVE | TME_NONCLIENT);
    // Cancelling for a window that is not the tracked one succeeds and changes nothing.
    // TME_NONCLIENT alone does not keep the tracking alive.
    if (track->dwFlags & TME_CANCEL) {
        if (t.hwnd == track->hwndTrack) {
            t.flags &= ~(kinds & (TME_HOVER | TME_LEAVE));
            if (!(t.flags & (TME_HOVER | TME_LEAVE)))
                t = Tracking {};
        }
        return TRUE;
    }
    // There is one tracking for the whole process. A request for another window replaces the old
    // one without a leave message, while one for the same window adds its flags to those set.
    if (t.hwnd != track->hwndTrack)
        t = Tracking {};
    t.hwnd = track->hwndTrack;
    t.flags |= kinds;
    // The rest starts counting now, from where the mouse is, even if it has not moved for a while.
    if (track->dwFlags & TME_HOVER) {
        t.hover_time = track->dwHoverTime == HOVER_DEFAULT ? 400 : track->dwHoverTime;
        t.rested_since = ClockNow();
        t.point = CursorPosition();
    }
    return TRUE;
}

HWND GetFocus()
{
    return FocusOf(GetCurrentThreadId());
}

// Returns the window that had the focus, or null when there was none or the request was refused.
// Refused are windows of other threads and windows that are disabled or lie in a disabled one.
HWND SetFocus(HWND hwnd)
{
    HWND old = GetFocus();
    if (hwnd) {
        Guard guard(TreeLock());
        Window* w = Find(hwnd);
        if (!w)
            return nullptr;
        if (w->thread != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        for (Window* x = w; x && x != Desktop(); x = x->parent)
            if (x->style & WS_DISABLED)
                return nullptr;
    }
    if (hwnd == old)
        return old;
    HWND losing = old;
    if (hwnd) {
        // Focusing a window of an inactive top-level window activates it;
        // the activation may itself have moved the focus (a dialog gives
        // it back to its item), and that window is the one losing it now.
        HWND top = GetAncestor(hwnd, GA_ROOT);
        if (top && top != GetActiveWindow()) {
            SetActiveWindow(top);
            losing = GetFocus();
            // The activation has already put the focus here, with its messages, so nothing is left
            // to send.
            if (losing == hwnd)
                return old;
        }
    }
    {
        // Stored before the messages, so that handlers calling GetFocus() see the new state.
        Guard guard(TreeLock());
        if (hwnd)
            Focus()[GetCurrentThreadId()] = hwnd;
        else
            Focus().erase(GetCurrentThreadId());
    }
    if (losing && IsWindow(losing))
        SendMessageA(losing, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The WM_KILLFOCUS handler may have moved the focus again; the window is told only if it still
    // has it.
    if (hwnd && GetFocus() == hwnd)
        SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(losing), 0);
    return old;
}

HWND GetActiveWindow()
{
    Guard guard(TreeLock());
    if (g_active && !FindQuiet(g_active))
        g_active = nullptr;
    return g_active;
}

HWND GetForegroundWindow()
{
    // Another program's window when the screen has given it the keyboard.
    if (HWND other = ActiveForeignWindow())
        return other;
    return GetActiveWindow();
}

// Order matters: the new state is stored and the screen told, the old window is deactivated, and
// then the new one is raised and activated. WM_ACTIVATEAPP is sent only on going from no active
// window to one, or back.
HWND SetActiveWindow(HWND hwnd)
{
    HWND old = GetActiveWindow();
    if (hwnd) {
        Guard guard(TreeLock());
        Window* w = Find(hwnd);
        if (!w)
            return nullptr;
        // A child stands for its top-level window, so the climb goes on up to the first window
        // without WS_CHILD or directly on the desktop.
        while (w->parent && w->parent != Desktop() && (w->style & WS_CHILD))
            w = w->parent;
        hwnd = w->handle;
    }
    if (hwnd == old)
        return old;
    {
        Guard guard(TreeLock());
        g_active = hwnd;
    }
    if (hwnd)
        screen::Activate(hwnd);
    if (old) {
        SendActivation(old, false, hwnd, false);
        if (!hwnd)
            SendMessageA(old, WM_ACTIVATEAPP, FALSE, 0);
    }
    if (hwnd) {
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (!old)
            SendMessageA(hwnd, WM_ACTIVATEAPP, TRUE, 0);
        // A handler of the messages above may have activated another window, and this one must
        // then not be told it is active.
        if (GetActiveWindow() == hwnd)
            SendActivation(hwnd, true, old, false);
    }
    return old;
}

BOOL SetForegroundWindow(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return FALSE;
    SetActiveWindow(hwnd);
    // The window may have refused or lost the activation, so the result is what is true
    // afterwards.
    return GetActiveWindow() == GetAncestor(hwnd, GA_ROOT);
}

HWND GetCapture()
{
    Guard guard(TreeLock());
    if (g_capture && !FindQuiet(g_capture))
        g_capture = nullptr;
    return g_capture;
}

// Returns the window that had the capture. An invalid handle changes nothing and gives null.
HWND SetCapture(HWND hwnd)
{
    HWND old = GetCapture();
    if (hwnd && !IsWindow(hwnd))
        return nullptr;
    {
        Guard guard(TreeLock());
        g_capture = hwnd;
    }
    // The display side is given the top-level window; which child gets the messages is decided by
    // `g_capture`.
    screen::SetCapture(hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr);
    // Capturing again for the same window sends no message. When the old window is told, the new
    // one already holds the capture.
    if (old && old != hwnd)
        SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture()
{
    HWND old = GetCapture();
    {
        Guard guard(TreeLock());
        g_capture = nullptr;
    }
    screen::SetCapture(nullptr);
    if (old)
        SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

UINT GetDoubleClickTime()
{
    return kDoubleClickTime;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    *point = screen::Cursor();
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    screen::SetCursor(ClipToCursorArea(POINT { x, y }));
    return TRUE;
}

BOOL ClipCursor(const RECT* rect)
{
    RECT clip;
    {
        Guard guard(TreeLock());
        RECT bounds = screen::Bounds();
        // No rectangle, or one wholly off the screen, leaves the clip empty, which frees the
        // cursor.
        if (!rect || !IntersectRect(&g_cursor_clip, rect, &bounds))
            SetRectEmpty(&g_cursor_clip);
        clip = g_cursor_clip;
    }
    screen::ConfineCursor(IsRectEmpty(&clip) ? nullptr : &clip);
    POINT now {};
    GetCursorPos(&now);
    // SetCursorPos() clamps to the new clip, so setting the present position again brings a
    // pointer outside it in at once.
    return SetCursorPos(now.x, now.y);
}

BOOL GetClipCursor(LPRECT rect)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Guard guard(TreeLock());
    *rect = IsRectEmpty(&g_cursor_clip) ? screen::Bounds() : g_cursor_clip;
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old;
    {
        Guard guard(TreeLock());
        old = g_cursor;
        g_cursor = cursor;
    }
    screen::ShowCursor(cursor);
    return old;
}

namespace {

// Our threads attached to another program's input, and the screen's
// cursor as last read: the handle made for it and XFixes-style serial. The
// one before stays valid too, so that a caller comparing the two never
// sees a freed handle's value come back.
std::map<DWORD, DWORD> g_attached;
HCURSOR g_screen_cursor = nullptr;
HCURSOR g_previous_screen_cursor = nullptr;
unsigned long g_screen_serial = 0;

// The screen's cursor as an icon: an AND mask clear where the picture
// shows (alpha above zero) and the premultiplied 32-bit colour rows.
HCURSOR MakeScreenCursor(const display::CursorImage& image)
{
    if (image.width <= 0 || image.height <= 0)
        return nullptr;
    // Mask rows are padded to 16 bits: a width of 16 takes 2 bytes, 17 takes 4.
    const int mask_stride = ((image.width + 15) / 16) * 2;
    std::vector<BYTE> mask(size_t(mask_stride) * image.height, 0);
    // A set bit marks a fully transparent pixel, the highest bit being the leftmost: x = 10 is bit
    // 0x20 of the row's second byte.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if ((image.pixels[size_t(y) * image.width + x] >> 24) == 0)
                mask[size_t(y) * mask_stride + x / 8] |= BYTE(0x80 >> (x % 8));
    HBITMAP and_mask = CreateBitmap(image.width, image.height, 1, 1, mask.data());
    HBITMAP color = CreateBitmap(image.width, image.height, 1, 32, image.pixels.data());
    ICONINFO info {};
    info.fIcon = FALSE;
    info.xHotspot = DWORD(image.hotSpot.x);
    info.yHotspot = DWORD(image.hotSpot.y);
    info.hbmMask = and_mask;
    info.hbmColor = color;
    HICON icon = (and_mask && color) ? CreateIconIndirect(&info) : nullptr;
    // CreateIconIndirect copies the bitmaps, so both are freed here whether it worked or not.
    if (and_mask)
        DeleteObject(and_mask);
    if (color)
        DeleteObject(color);
    return reinterpret_cast<HCURSOR>(icon);
}

} // namespace

HCURSOR GetCursor()
{
    {
        Guard guard(TreeLock());
        // A thread not attached to another program's input gets the cursor set by SetCursor().
        if (!g_attached.count(GetCurrentThreadId()))
            return g_cursor;
    }
    unsigned long serial = 0;
    std::optional<display::CursorImage> image = display::Current().ScreenCursor(&serial);
    Guard guard(TreeLock());
    if (!image)
        return g_cursor;
    // An unchanged serial gives the same handle again, so callers can compare handles and no icon
    // is made for each call.
    if (g_screen_cursor && serial == g_screen_serial)
        return g_screen_cursor;
    HCURSOR made = MakeScreenCursor(*image);
    if (!made)
        return g_screen_cursor;
    // Just the cursor before the previous one is destroyed. With handles A, B and C made in turn,
    // making C frees A, and B stays valid.
    if (g_previous_screen_cursor)
        DestroyIcon(reinterpret_cast<HICON>(g_previous_screen_cursor));
    g_previous_screen_cursor = g_screen_cursor;
    g_screen_cursor = made;
    g_screen_serial = serial;
    return made;
}

BOOL AttachThreadInput(DWORD attach, DWORD attach_to, BOOL do_attach)
{
    if (!attach || !attach_to || attach == attach_to) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool foreign_from = IsForeignThread(attach);
    const bool foreign_to = IsForeignThread(attach_to);
    if (foreign_from == foreign_to)
        return TRUE; // our threads share one input state already
    // Either argument may be the foreign thread; the entry is kept under ours, where GetCursor()
    // looks up the calling thread.
    const DWORD ours = foreign_from ? attach_to : attach;
    const DWORD theirs = foreign_from ? attach : attach_to;
    Guard guard(TreeLock());
    if (do_attach)
        g_attached[ours] = theirs;
    else
        g_attached.erase(ours);
    return TRUE;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (!instance && IS_INTRESOURCE(name))
        return gdi::StandardCursor(name);
    return reinterpret_cast<HCURSOR>(LoadImageA(instance, name, IMAGE_CURSOR, 0, 0, 0));
}

HWND WindowFromPoint(POINT point)
{
    // Another program's window over ours at the point, then ours, then one
    // beneath them.
    if (HWND above = ForeignWindowFromPoint(point, display::Layer::Above))
        return above;
    LRESULT hit;
    if (HWND ours = HitWindow(point, &hit, true))
        return ours;
    return ForeignWindowFromPoint(point, display::Layer::Below);
}

// Looks at direct children only, from the top of the Z order, by their rectangles and without
// asking them by message. The point is in the parent's client coordinates, like those rectangles.
// Outside the client area the answer is null, inside but on no child it is the parent itself.
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags)
{
    Guard guard(TreeLock());
    Window* p = Find(parent);
    if (!p)
        return nullptr;
    RECT client { 0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top };
    if (p != Desktop() && !PtInRect(&client, point))
        return nullptr;
    for (Window* c : p->children) {
        if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE))
            continue;
        if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED))
            continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (c->ex_style & WS_EX_TRANSPARENT))
            continue;
        if (PtInRect(&c->rect, point))
            return c->handle;
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point)
{
    return ChildWindowFromPointEx(parent, point, CWP_ALL);
}
