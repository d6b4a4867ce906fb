// The scroll bars of windows (WS_HSCROLL, WS_VSCROLL): drawn in the
// non-client area beside the client rectangle, their values kept here per
// window. A window's bar is shown while its style has the bit; SetScrollInfo
// sets or clears the bit as the range needs a bar or not.
#include "window_scrollbars.h"

#include "scrollbar_core.h"

#include <map>
#include <mutex>

namespace lintavo::user::controls {

namespace {

constexpr DWORD kNoScrollBars = 1447; // ERROR_NO_SCROLLBARS

// The arrays are indexed by SB_HORZ (0) and SB_VERT (1), so a bar number must pass ValidBar or an
// equal check before it is used here.
struct WindowBars {
    BarValues bars[2];
    // Arrows turned off because SIF_DISABLENOSCROLL kept a bar that has
    // nothing to scroll; turned on again when it has.
    bool disabled_for_range[2] { false, false };
    WindowBars()
    {
        // A window's bars start with a range of 0 to 100.
        bars[SB_HORZ].max = bars[SB_VERT].max = 100;
    }
};

// One lock guards the values of all windows. It is not recursive: code that holds it must not call
// ReadBar or PaintBars, which take it themselves.
std::mutex& BarsLock()
{
    static std::mutex lock;
    return lock;
}

// References into the map are used just while the lock is held, since ForgetWindowScrollBars may
// erase the entry at another time.
std::map<HWND, WindowBars>& AllBars()
{
    static std::map<HWND, WindowBars> bars;
    return bars;
}

DWORD StyleOf(HWND window)
{
    return DWORD(GetWindowLongPtrA(window, GWL_STYLE));
}

DWORD BarStyle(int bar)
{
    // Any number other than SB_VERT counts as horizontal, so callers check the bar first.
    return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
}

// The bars' boxes and the corner between them, on the screen; empty for a
// bar the window does not show.
struct BarBoxes {
    RECT vertical {};
    RECT horizontal {};
    RECT corner {};
};

// The client rectangle must already leave room for the bars, as TakeScrollBarRoom arranges,
// because the boxes are laid against its outside. A client area of 200 by 100 at (100, 50) with
// bars of 16 gives a vertical box from (300, 50) to (316, 150) and a corner from (300, 150) to
// (316, 166).
BarBoxes BoxesOf(HWND window, DWORD style)
{
    RECT client;
    GetClientRect(window, &client);
    POINT origin { 0, 0 };
    ClientToScreen(window, &origin);
    OffsetRect(&client, origin.x, origin.y);
    int cx = GetSystemMetrics(SM_CXVSCROLL);
    int cy = GetSystemMetrics(SM_CYHSCROLL);
    BarBoxes b;
    if (style & WS_VSCROLL)
        b.vertical = { client.right, client.top, client.right + cx, client.bottom };
    if (style & WS_HSCROLL)
        b.horizontal = { client.left, client.bottom, client.right, client.bottom + cy };
    if ((style & WS_VSCROLL) && (style & WS_HSCROLL))
        b.corner = { client.right, client.bottom, client.right + cx, client.bottom + cy };
    return b;
}

bool ReadBar(HWND window, int bar, BarValues* values)
{
    // A copy is handed out under the lock. A window without an entry reads as the starting values
    // and gets no entry by being read.
    std::lock_guard<std::mutex> lock(BarsLock());
    auto it = AllBars().find(window);
    *values = it == AllBars().end() ? WindowBars().bars[bar] : it->second.bars[bar];
    return true;
}

void PaintBars(HWND window, DWORD style)
{
    // The caller passes the style it has read; a hidden window or one without bars needs no device
    // context.
    if (!(style & WS_VISIBLE) || !(style & (WS_VSCROLL | WS_HSCROLL)))
        return;
    HDC dc = GetWindowDC(window);
    if (!dc)
        return;
    RECT whole;
    GetWindowRect(window, &whole);
    BarBoxes boxes = BoxesOf(window, style);
    bool enabled = !(style & WS_DISABLED);
    auto draw = [&](RECT box, int bar) {
        if (IsRectEmpty(&box))
            return;
        // The boxes are on the screen, but a window DC starts at the window's own top-left corner,
        // frame included.
        OffsetRect(&box, -whole.left, -whole.top);
        BarValues values;
        ReadBar(window, bar, &values);
        DrawBar(dc, LayoutBar(values, box, bar == SB_VERT, enabled), values, enabled);
    };
    draw(boxes.vertical, SB_VERT);
    draw(boxes.horizontal, SB_HORZ);
    if (!IsRectEmpty(&boxes.corner)) {
        OffsetRect(&boxes.corner, -whole.left, -whole.top);
        FillRect(dc, &boxes.corner, GetSysColorBrush(COLOR_BTNFACE));
    }
    ReleaseDC(window, dc);
}

// Sets or clears the style bits of the bars and lets the frame take the new
// room.
void SetBarStyle(HWND window, DWORD bits, bool show)
{
    DWORD style = StyleOf(window);
    DWORD changed = show ? style | bits : style & ~bits;
    // With the bits already as wanted, the costly frame change is skipped.
    if (changed == style)
        return;
    SetWindowLongPtrA(window, GWL_STYLE, LONG_PTR(changed));
    // SWP_FRAMECHANGED makes the window work out its client area again. The style has to be
    // written first, because that calculation depends on it.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool ValidBar(int bar)
{
    if (bar == SB_HORZ || bar == SB_VERT)
        return true;
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

} // namespace

// A failed check answers 0, which can also be a real position.
int SetWindowBarInfo(HWND window, int bar, const SCROLLINFO& info, BOOL redraw)
{
    if (!IsWindow(window) || !ValidBar(bar))
        return 0;
    int pos;
    bool show;
    {
        std::lock_guard<std::mutex> lock(BarsLock());
        WindowBars& all = AllBars()[window];
        BarValues& values = all.bars[bar];
        pos = ApplyScrollInfo(values, info);
        // Without SIF_RANGE or SIF_PAGE this stays the answer, so setting just the position
        // neither shows nor hides a bar.
        show = (StyleOf(window) & BarStyle(bar)) != 0;
        if (info.fMask & (SIF_RANGE | SIF_PAGE)) {
            if (Scrollable(values)) {
                show = true;
                // Arrows are turned on again just when this function turned them off. After
                // EnableWindowBars has disabled both, the flag is clear and a new range leaves
                // them disabled.
                if (all.disabled_for_range[bar]) {
                    values.disabled_arrows = ESB_ENABLE_BOTH;
                    all.disabled_for_range[bar] = false;
                }
            } else if (info.fMask & SIF_DISABLENOSCROLL) {
                show = true;
                // Arrows that are already both off keep the flag as it is, so a choice made
                // through EnableWindowBars is not mistaken for one made here.
                if (values.disabled_arrows != ESB_DISABLE_BOTH) {
                    values.disabled_arrows = ESB_DISABLE_BOTH;
                    all.disabled_for_range[bar] = true;
                }
            } else {
                show = false;
            }
        }
    }
    // The lock has been released by now. SetBarStyle sends messages to the window, whose handlers
    // may call back into these functions, and PaintBars locks through ReadBar. A change of
    // visibility goes through the frame change whatever `redraw` says.
    DWORD style = StyleOf(window);
    if (show != ((style & BarStyle(bar)) != 0))
        SetBarStyle(window, BarStyle(bar), show);
    else if (redraw)
        PaintBars(window, style);
    return pos;
}

bool GetWindowBarInfo(HWND window, int bar, SCROLLINFO* info)
{
    if (!IsWindow(window) || !ValidBar(bar))
        return false;
    BarValues values;
    {
        std::lock_guard<std::mutex> lock(BarsLock());
        auto it = AllBars().find(window);
        // The call fails just when the window has neither an entry nor the style bit. A hidden bar
        // with stored values can still be read, and a shown bar without an entry gives 0 to 100 at
        // position 0.
        if (it == AllBars().end() && !(StyleOf(window) & BarStyle(bar))) {
            SetLastError(kNoScrollBars);
            return false;
        }
        values = it == AllBars().end() ? WindowBars().bars[bar] : it->second.bars[bar];
    }
    return ReadScrollInfo(values, info);
}

BOOL ShowWindowBars(HWND window, int bar, bool show)
{
    if (!IsWindow(window))
        return FALSE;
    DWORD bits = bar == SB_BOTH ? WS_HSCROLL | WS_VSCROLL
        : bar == SB_VERT        ? WS_VSCROLL
        : bar == SB_HORZ        ? WS_HSCROLL
                                : 0;
    if (!bits) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Just the style changes; range, page and position stay stored for when the bar is shown
    // again.
    SetBarStyle(window, bits, show);
    return TRUE;
}

BOOL EnableWindowBars(HWND window, UINT bar, UINT arrows)
{
    if (!IsWindow(window))
        return FALSE;
    if (bar != SB_HORZ && bar != SB_VERT && bar != SB_BOTH) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(BarsLock());
        WindowBars& all = AllBars()[window];
        for (int b = SB_HORZ; b <= SB_VERT; ++b) {
            if (bar != SB_BOTH && int(bar) != b)
                continue;
            UINT wanted = arrows & ESB_DISABLE_BOTH;
            // The comparison comes before the assignment, and a difference found in the first bar
            // is kept when the second has none.
            changed = changed || all.bars[b].disabled_arrows != wanted;
            all.bars[b].disabled_arrows = wanted;
            // The arrows are now the caller's choice, so SetWindowBarInfo will not turn them on
            // again by itself.
            all.disabled_for_range[b] = false;
        }
    }
    // Nothing to do is answered as a failure, as callers expect.
    if (changed)
        PaintBars(window, StyleOf(window));
    return changed;
}

// The room is taken at the right and bottom, with the same system sizes that BoxesOf and
// ScrollBarHitTest use; the three must agree or presses will miss the drawn bar.
void TakeScrollBarRoom(DWORD style, RECT* client)
{
    if (style & WS_VSCROLL)
        client->right -= GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        client->bottom -= GetSystemMetrics(SM_CYHSCROLL);
}

// The point and the client rectangle must be in the same coordinates. The corner between two bars
// belongs to neither, since each bar ends where the client area does, and gives 0 like any other
// miss.
LRESULT ScrollBarHitTest(DWORD style, const RECT& client, POINT p)
{
    int cx = GetSystemMetrics(SM_CXVSCROLL);
    int cy = GetSystemMetrics(SM_CYHSCROLL);
    if ((style & WS_VSCROLL) && p.x >= client.right && p.x < client.right + cx && p.y >= client.top
        && p.y < client.bottom)
        return HTVSCROLL;
    if ((style & WS_HSCROLL) && p.y >= client.bottom && p.y < client.bottom + cy && p.x >= client.left
        && p.x < client.right)
        return HTHSCROLL;
    return 0;
}

void PaintWindowScrollBars(HWND window)
{
    PaintBars(window, StyleOf(window));
}

void TrackWindowScrollBar(HWND window, int hit, POINT point)
{
    // Every hit code other than HTVSCROLL is taken as the horizontal bar.
    int bar = hit == HTVSCROLL ? SB_VERT : SB_HORZ;
    if (StyleOf(window) & WS_DISABLED)
        return;
    BarTracking t;
    t.capture = window;
    t.notify = window;
    t.message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    t.lparam = 0;
    t.vertical = bar == SB_VERT;
    // This is asked again at each step, so the tracking ends when a handler destroys the window or
    // hides the bar, which leaves its box empty.
    t.read = [window, bar](BarValues* values, RECT* box) {
        if (!IsWindow(window))
            return false;
        DWORD style = StyleOf(window);
        BarBoxes boxes = BoxesOf(window, style);
        *box = bar == SB_VERT ? boxes.vertical : boxes.horizontal;
        return !IsRectEmpty(box) && ReadBar(window, bar, values);
    };
    // Just the four tracking fields are copied, so a position the owner has set in the meantime is
    // not overwritten. The inner block releases the lock before PaintBars takes it again.
    t.update = [window, bar](const BarValues& values) {
        {
            std::lock_guard<std::mutex> lock(BarsLock());
            BarValues& stored = AllBars()[window].bars[bar];
            stored.tracking = values.tracking;
            stored.track_pos = values.track_pos;
            stored.held = values.held;
            stored.held_inside = values.held_inside;
        }
        PaintBars(window, StyleOf(window));
    };
    TrackBar(t, point);
}

// Window handles can be used again, so an entry left behind would give its values to a later
// window. Erasing a window without an entry does nothing.
void ForgetWindowScrollBars(HWND window)
{
    std::lock_guard<std::mutex> lock(BarsLock());
    AllBars().erase(window);
}

} // namespace lintavo::user::controls
