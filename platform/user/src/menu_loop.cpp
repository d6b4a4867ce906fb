// The menu loop: pop-up windows, the highlight, cascades, the keyboard and
// the mouse while a menu is open, and TrackPopupMenu.
//
// The loop is modal and runs on the owner's thread: it captures the mouse
// for its first pop-up and takes every input message from the thread's
// queue itself (mouse messages by their screen point, key messages
// whatever window they were meant for); everything else is dispatched as
// usual, so windows keep painting. A nested modal loop (a dialog's) only
// adds a level: the menu's loop takes the messages while it runs.
#include "menu.h"

#include "frame.h"
#include "menu_automation.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace lintavo::user {

namespace {

constexpr UINT_PTR kHoverTimer = 0x4D4E; // opens a cascade once the mouse rested on its item
// In milliseconds, as SetTimer takes it.
constexpr UINT kHoverDelay = 400;

// What a pop-up window shows, for its WM_PAINT.
struct PopupState {
    // A copy of what the Tracker knows about a level, kept apart so that PopupProc can paint
    // without reaching into the loop. Select keeps the two highlights equal.
    HMENU menu { nullptr };
    HWND owner { nullptr };
    int selected { -1 };
    SIZE size {};
};

// One map for all threads, used under TreeLock(). It is allocated once and not freed, so pop-ups
// destroyed while the process exits still find it.
std::map<HWND, PopupState>& Popups()
{
    static auto* popups = new std::map<HWND, PopupState>;
    return *popups;
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_MOUSEACTIVATE:
        // A click in a menu must not take the activation from the owner's window.
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        // Reports the background as erased, so that nothing is filled before WM_PAINT draws the
        // whole pop-up, which would flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        PopupState state;
        {
            // The state is copied so that painting runs without the lock. With no entry the copy's
            // menu stays null and nothing is drawn, but BeginPaint and EndPaint still validate the
            // window.
            Guard guard(TreeLock());
            auto found = Popups().find(hwnd);
            if (found != Popups().end())
                state = found->second;
        }
        if (state.menu)
            PaintPopup(dc, state.menu, state.owner, state.selected, state.size);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_NCDESTROY: {
        Guard guard(TreeLock());
        Popups().erase(hwnd);
        break;
    }
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

// The constructor of the global below registers the class during static initialization, before a
// menu can be opened. CS_DBLCLKS makes quick second clicks arrive as double-click messages, which
// OnMouse therefore counts as presses.
struct PopupClass {
    PopupClass()
    {
        WNDCLASSA wc {};
        wc.style = CS_SAVEBITS | CS_DBLCLKS;
        wc.lpfnWndProc = PopupProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_MENU + 1);
        wc.lpszClassName = "#32768";
        RegisterSystemClass(wc);
    }
};
PopupClass g_popup_class;

// One open pop-up. In m_levels the first entry is the outermost and each later one is the cascade
// of the one before it.
struct Level {
    HMENU menu { nullptr };
    HWND window { nullptr };
    int selected { -1 };
    SIZE size {};
    int index_in_parent { 0 };
};

class Tracker;
// The innermost menu loop of this thread. Run saves the previous value and puts it back, so loops
// can nest.
thread_local Tracker* t_tracker = nullptr;

class Tracker {
public:
    explicit Tracker(const MenuLoopStart& start)
        : m_start(start)
        , m_notify(!(start.flags & TPM_NONOTIFY))
    {
    }

    // Returns the chosen id or 0. A bar loop captures the mouse for the owner, a pop-up loop for
    // its first pop-up, and CaptureWindow must name the same window or Loop stops at once.
    UINT Run()
    {
        Tracker* outer = t_tracker;
        t_tracker = this;
        if (m_start.bar) {
            Notify(WM_ENTERMENULOOP, FALSE, 0);
            Notify(WM_INITMENU, reinterpret_cast<WPARAM>(m_start.bar), 0);
            SetCapture(m_start.owner);
            // Starting on a bar item counts as a press, so the user can drag along the bar or
            // release on an item straight away.
            m_pressed_inside = m_start.bar_item >= 0;
            // Without a given item the first one is highlighted, as max(0, -1) is 0, but its
            // pop-up stays closed.
            SelectBar(std::max(0, m_start.bar_item));
            if (m_start.bar_item >= 0)
                OpenBarPopup(false);
            Loop();
        } else {
            Notify(WM_ENTERMENULOOP, TRUE, 0);
            Notify(WM_INITMENU, reinterpret_cast<WPARAM>(m_start.popup), 0);
            if (OpenPopup(m_start.popup, 0, m_start.at)) {
                SetCapture(m_levels[0].window);
                Loop();
            }
        }
        // Runs even if the first pop-up failed to open, so that WM_ENTERMENULOOP is paired with
        // WM_EXITMENULOOP.
        Close();
        t_tracker = outer;
        // Only the outermost loop drops the test step, so a nested menu does not end the
        // automation of the one around it.
        if (!outer)
            EndMenuIdleSteps();
        return m_chosen ? m_command : 0;
    }

    // Only raises the flag. Loop sees it at its next check, so this may be called from a handler
    // that the loop itself is running.
    void End() { m_done = true; }

    // Lists the pop-ups from the outermost in, with item rectangles moved to the screen: an item
    // at left 3 in a window at x 400 is reported at 403. Items with a submenu report id 0, and a
    // level whose menu no longer exists is left out.
    std::vector<OpenMenuView> Views() const
    {
        std::vector<OpenMenuView> views;
        Guard guard(TreeLock());
        for (const Level& level : m_levels) {
            Menu* menu = FindMenuQuiet(level.menu);
            if (!menu)
                continue;
            OpenMenuView view { level.menu, level.window, {} };
            POINT origin = WindowOrigin(FindQuiet(level.window));
            for (size_t i = 0; i < menu->items.size(); ++i) {
                const MenuItem& item = menu->items[i];
                RECT r = item.rect;
                OffsetRect(&r, origin.x, origin.y);
                view.items.push_back({ item.text, item.submenu ? 0 : item.id, item.type | item.state,
                                       item.submenu != nullptr, int(i) == level.selected, r });
            }
            views.push_back(std::move(view));
        }
        return views;
    }

private:
    // TPM_NONOTIFY silences what goes through here. WM_MENUCHAR and WM_HELP are sent directly and
    // reach the owner regardless.
    void Notify(UINT message, WPARAM wparam, LPARAM lparam)
    {
        if (m_notify)
            SendMessageA(m_start.owner, message, wparam, lparam);
    }

    // Where the first pop-up goes, for its size: aligned to the point as
    // the flags ask, then kept inside the monitor's work area.
    POINT PlaceFirst(SIZE size)
    {
        m_first_size = size;
        // With TPM_RIGHTALIGN, a pop-up 120 wide asked for at x 500 starts at 380. With no
        // alignment flag the point is the top left corner.
        POINT at = m_start.at;
        if (m_start.flags & TPM_CENTERALIGN)
            at.x -= m_first_size.cx / 2;
        else if (m_start.flags & TPM_RIGHTALIGN)
            at.x -= m_first_size.cx;
        if (m_start.flags & TPM_VCENTERALIGN)
            at.y -= m_first_size.cy / 2;
        else if (m_start.flags & TPM_BOTTOMALIGN)
            at.y -= m_first_size.cy;
        // The monitor is picked by the point the caller asked for, not the aligned corner, which
        // may already lie on a neighbouring monitor.
        return KeepOnMonitor(at, m_first_size, m_start.at);
    }

    // The right and bottom edges are fitted first and the left and top last, so a pop-up larger
    // than the area still shows its top left. In an area from 0 to 1920, a width of 300 at 1800
    // moves to 1620, while a width of 2000 goes to -80 and then back to 0.
    static POINT KeepOnMonitor(POINT at, SIZE size, POINT anchor)
    {
        MONITORINFO info { sizeof info };
        GetMonitorInfoA(MonitorFromPoint(anchor, MONITOR_DEFAULTTONEAREST), &info);
        RECT area = info.rcWork;
        if (at.x + size.cx > area.right)
            at.x = area.right - size.cx;
        if (at.y + size.cy > area.bottom)
            at.y = area.bottom - size.cy;
        at.x = std::max<LONG>(at.x, area.left);
        at.y = std::max<LONG>(at.y, area.top);
        return at;
    }

    // Adds one level on top of m_levels, and returns false with the list unchanged if the menu is
    // gone or the window cannot be made.
    bool OpenPopup(HMENU menu, int index_in_parent, POINT at)
    {
        if (!IsMenu(menu))
            return false;
        Notify(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(index_in_parent, m_start.system));
        // The update pass may have changed the items: lay them out after it.
        SIZE size = LayoutPopup(menu, m_start.owner);
        // Cascades and bar pop-ups come with a computed position and are only kept on the monitor.
        // The alignment flags apply just to the first pop-up of a loop without a bar.
        if (!m_levels.empty() || m_start.bar)
            at = KeepOnMonitor(at, size, at);
        else
            at = PlaceFirst(size);
        // A pop-up window is owned by a top-level window, so for a child owner its root is taken.
        // Messages still go to m_start.owner.
        HWND owner = m_start.owner ? GetAncestor(m_start.owner, GA_ROOT) : nullptr;
        HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "#32768", "", WS_POPUP, at.x,
                                      at.y, size.cx, size.cy, owner, nullptr, nullptr, nullptr);
        if (!window)
            return false;
        {
            Guard guard(TreeLock());
            // The entry must exist before the window is shown, as WM_PAINT finds its menu there.
            // The window was created without WS_VISIBLE for that reason.
            Popups()[window] = PopupState { menu, m_start.owner, -1, size };
        }
        m_levels.push_back(Level { menu, window, -1, size, index_in_parent });
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
        // Paints now instead of waiting until the queue has run out of other messages.
        UpdateWindow(window);
        return true;
    }

    // The highlighted item of a pop-up reports MF_HILITE in its state while
    // it is highlighted, as the owner's WM_MENUCHAR handling reads it.
    // Under TreeLock().
    static void MarkHighlighted(HMENU handle, int index, bool on)
    {
        // A stale menu or an index outside it, such as -1 for no highlight, is ignored, so callers
        // pass old and new selections without testing them.
        Menu* menu = FindMenuQuiet(handle);
        if (!menu || index < 0 || size_t(index) >= menu->items.size())
            return;
        UINT& state = menu->items[size_t(index)].state;
        state = on ? (state | MF_HILITE) : (state & ~UINT(MF_HILITE));
    }

    // Closes the pop-ups past the first `keep`.
    void CloseTo(size_t keep)
    {
        // Closes from the deepest up: with three levels open, CloseTo(1) closes the third and then
        // the second. Each level leaves the list before its window is destroyed and its owner
        // told, so handlers that run then no longer find it in Views.
        while (m_levels.size() > keep) {
            Level level = m_levels.back();
            m_levels.pop_back();
            {
                Guard guard(TreeLock());
                MarkHighlighted(level.menu, level.selected, false);
            }
            KillTimer(level.window, kHoverTimer);
            // Destroying the capturing window would lose the capture and end the loop, so it
            // passes to the first pop-up while one remains.
            if (GetCapture() == level.window && !m_levels.empty())
                SetCapture(m_levels[0].window);
            DestroyWindow(level.window);
            Notify(WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(level.menu),
                   MAKELPARAM(0, m_start.system ? MF_SYSMENU : 0));
        }
    }

    void Close()
    {
        Notify(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        // Asked before CloseTo(0), which empties the levels that CaptureWindow reads. The capture
        // is released only while it is still the menu's, so a window that took it over keeps it.
        HWND captured = CaptureWindow();
        if (captured && GetCapture() == captured)
            ReleaseCapture();
        CloseTo(0);
        if (m_start.bar) {
            int old = m_bar_index;
            m_bar_index = -1;
            {
                // Cleared in the menu as well, so that a later PaintMenuBar does not draw the item
                // highlighted.
                Guard guard(TreeLock());
                if (Menu* bar = FindMenuQuiet(m_start.bar))
                    bar->bar_selected = -1;
            }
            if (old >= 0)
                DrawBarItem(m_start.owner, m_start.bar, old, false);
        }
        Notify(WM_EXITMENULOOP, TRUE, 0);
    }

    // Returns a copy, which stays valid after the lock is released and while owner messages change
    // the menu. An index out of range gives nothing.
    std::optional<MenuItem> ItemAt(const Level& level, int index) const
    {
        Guard guard(TreeLock());
        Menu* menu = FindMenuQuiet(level.menu);
        if (!menu || index < 0 || size_t(index) >= menu->items.size())
            return std::nullopt;
        return menu->items[size_t(index)];
    }

    int ItemCount(const Level& level) const
    {
        Guard guard(TreeLock());
        Menu* menu = FindMenuQuiet(level.menu);
        return menu ? int(menu->items.size()) : 0;
    }

    void Select(size_t depth, int index, bool mouse)
    {
        Level& level = m_levels[depth];
        // Selecting the same item again neither redraws nor sends a second WM_MENUSELECT, so each
        // small mouse move over an item stays silent.
        if (level.selected == index)
            return;
        int old = level.selected;
        level.selected = index;
        {
            // The window's entry and the MF_HILITE bits change under one lock, so a paint or the
            // owner sees the same highlight that the level holds.
            Guard guard(TreeLock());
            auto found = Popups().find(level.window);
            if (found != Popups().end())
                found->second.selected = index;
            MarkHighlighted(level.menu, old, false);
            MarkHighlighted(level.menu, index, true);
        }
        HDC dc = GetDC(level.window);
        if (old >= 0)
            DrawMenuItem(dc, level.menu, size_t(old), m_start.owner, false, ODA_SELECT, false);
        if (index >= 0)
            DrawMenuItem(dc, level.menu, size_t(index), m_start.owner, true, ODA_SELECT, false);
        ReleaseDC(level.window, dc);
        if (auto item = ItemAt(level, index)) {
            // The flags travel in the high word of wParam, so they are cut to 16 bits. The low
            // word holds the position of an item with a submenu and the id of any other.
            UINT flags = ((item->type | item->state) & 0xFFFF) | MF_HILITE | (item->submenu ? MF_POPUP : 0)
                | (mouse ? MF_MOUSESELECT : 0) | (m_start.system ? MF_SYSMENU : 0);
            UINT what = item->submenu ? UINT(index) : item->id;
            Notify(WM_MENUSELECT, MAKEWPARAM(what, flags), reinterpret_cast<LPARAM>(level.menu));
        }
    }

    // Opens the cascade of the highlighted item of a level, if it has one
    // and it is not open yet; `select_first` highlights its first item.
    bool OpenCascade(size_t depth, bool select_first)
    {
        // A copy, because CloseTo and OpenPopup change m_levels and a reference into it could
        // dangle.
        Level level = m_levels[depth];
        auto item = ItemAt(level, level.selected);
        if (!item || !item->submenu || !IsEnabled(*item))
            return false;
        // The right cascade is already open, so it is kept with its own highlight and select_first
        // has no effect.
        if (m_levels.size() > depth + 1 && m_levels[depth + 1].menu == item->submenu)
            return true;
        CloseTo(depth + 1);
        RECT window_rect;
        GetWindowRect(level.window, &window_rect);
        // Normally the cascade starts at the item's right edge. With the parent at x 1700, an item
        // from 3 to 197, a cascade 150 wide and a work area ending at 1920, 1897 + 150 passes the
        // edge, so it moves to 1700 + 3 - 150 = 1553.
        POINT at { window_rect.left + item->rect.right, window_rect.top + item->rect.top - 3 };
        // This layout is only for the width needed to pick the side. OpenPopup lays the menu out
        // again after WM_INITMENUPOPUP, when its items may have changed.
        SIZE size = LayoutPopup(item->submenu, m_start.owner);
        MONITORINFO info { sizeof info };
        GetMonitorInfoA(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &info);
        // A cascade that would leave the screen on the right opens to the left.
        if (at.x + size.cx > info.rcWork.right)
            at.x = window_rect.left + item->rect.left - size.cx;
        if (!OpenPopup(item->submenu, level.selected, at))
            return false;
        if (select_first)
            Step(m_levels.size() - 1, +1);
        return true;
    }

    HWND CaptureWindow() const
    {
        if (m_start.bar)
            return m_start.owner;
        // Null once the last pop-up is closed, which ends a loop without a bar. A bar loop keeps
        // the owner's capture and can go on with no pop-up open.
        return m_levels.empty() ? nullptr : m_levels[0].window;
    }

    std::optional<MenuItem> BarItem(int index) const
    {
        Guard guard(TreeLock());
        Menu* bar = FindMenuQuiet(m_start.bar);
        if (!bar || index < 0 || size_t(index) >= bar->items.size())
            return std::nullopt;
        return bar->items[size_t(index)];
    }

    int BarCount() const
    {
        Guard guard(TreeLock());
        Menu* bar = FindMenuQuiet(m_start.bar);
        return bar ? int(bar->items.size()) : 0;
    }

    // The bar's counterpart of Select. The highlight is also stored in the menu, because the
    // owner's window paints the bar through PaintMenuBar and not from this object.
    void SelectBar(int index)
    {
        if (m_bar_index == index)
            return;
        int old = m_bar_index;
        m_bar_index = index;
        {
            Guard guard(TreeLock());
            if (Menu* bar = FindMenuQuiet(m_start.bar))
                bar->bar_selected = index;
        }
        if (old >= 0)
            DrawBarItem(m_start.owner, m_start.bar, old, false);
        if (auto item = BarItem(index)) {
            DrawBarItem(m_start.owner, m_start.bar, index, true);
            UINT flags = ((item->type | item->state) & 0xFFFF) | MF_HILITE | (item->submenu ? MF_POPUP : 0);
            Notify(WM_MENUSELECT, MAKEWPARAM(item->submenu ? UINT(index) : item->id, flags),
                   reinterpret_cast<LPARAM>(m_start.bar));
        }
    }

    // Opens the pop-up of the highlighted bar item, below it.
    bool OpenBarPopup(bool select_first)
    {
        // Closes first and checks afterwards, so moving to a bar item without a pop-up leaves none
        // open.
        CloseTo(0);
        auto item = BarItem(m_bar_index);
        if (!item || !item->submenu || !IsEnabled(*item))
            return false;
        RECT window;
        GetWindowRect(m_start.owner, &window);
        POINT at { window.left + item->rect.left, window.top + item->rect.bottom };
        if (!OpenPopup(item->submenu, m_bar_index, at))
            return false;
        if (select_first)
            Step(0, +1);
        return true;
    }

    void MoveBar(int direction)
    {
        int count = BarCount();
        if (!count)
            return;
        // Noted before OpenBarPopup closes the levels: the arrows carry an open pop-up along the
        // bar, but only move the highlight when none is open.
        bool was_open = !m_levels.empty();
        // Adding count keeps the remainder from going negative: with four items, going left from 0
        // gives (0 - 1 + 4) % 4 = 3.
        SelectBar(((m_bar_index < 0 ? 0 : m_bar_index) + direction + count) % count);
        if (was_open)
            OpenBarPopup(true);
    }

    // A separator or a greyed item is ignored and the loop goes on. A plain item only records its
    // command here, and it is delivered by whoever started the loop.
    void ChooseBar(int index)
    {
        auto item = BarItem(index);
        if (!item || IsSeparator(*item) || !IsEnabled(*item))
            return;
        if (item->submenu) {
            SelectBar(index);
            OpenBarPopup(true);
            return;
        }
        m_command = item->id;
        m_chosen = true;
        m_done = true;
    }

    // Moves the highlight of a level to the next (or previous) item that
    // is no separator.
    void Step(size_t depth, int direction)
    {
        Level& level = m_levels[depth];
        int count = ItemCount(level);
        if (!count)
            return;
        int at = level.selected;
        // At most one round is made, so a menu of separators alone ends the search with the
        // highlight unchanged. Greyed items are stopped on like others.
        for (int tries = 0; tries < count; ++tries) {
            // With nothing highlighted, down starts at the first item and up at the last. If item
            // 2 is a separator, down from 1 tries 2, skips it and lands on 3.
            at = at < 0 ? (direction > 0 ? 0 : count - 1) : (at + direction + count) % count;
            auto item = ItemAt(level, at);
            if (item && !IsSeparator(*item)) {
                Select(depth, at, false);
                return;
            }
        }
    }

    // Like ChooseBar for a pop-up's item: a submenu is opened with its first item highlighted, and
    // a plain item ends the loop with its command.
    void Choose(size_t depth, int index)
    {
        auto item = ItemAt(m_levels[depth], index);
        if (!item || IsSeparator(*item) || !IsEnabled(*item))
            return;
        if (item->submenu) {
            Select(depth, index, false);
            OpenCascade(depth, true);
            return;
        }
        m_command = item->id;
        m_chosen = true;
        m_done = true;
    }

    void OnBarChar(WPARAM ch)
    {
        char key = char(std::toupper(int(ch & 0xFF)));
        int count = BarCount();
        for (int i = 0; i < count; ++i) {
            auto item = BarItem(i);
            if (item && !(item->type & (MFT_OWNERDRAW | MFT_BITMAP)) && MnemonicOf(item->text) == key) {
                SelectBar(i);
                ChooseBar(i);
                return;
            }
        }
        // No item has the letter, so the owner is asked. The high word of its answer says what to
        // do and the low word which item.
        LRESULT answer = SendMessageA(m_start.owner, WM_MENUCHAR, MAKEWPARAM(ch & 0xFFFF, 0),
                                      reinterpret_cast<LPARAM>(m_start.bar));
        int index = LOWORD(answer);
        switch (HIWORD(answer)) {
        case MNC_CLOSE:
            m_done = true;
            break;
        case MNC_EXECUTE:
            ChooseBar(index);
            break;
        case MNC_SELECT:
            // Checked here because SelectBar would store an index past the end, whereas ChooseBar
            // does its own check.
            if (index < count)
                SelectBar(index);
            break;
        default:
            MessageBeep(0);
        }
    }

    void OnChar(WPARAM ch)
    {
        if (m_levels.empty()) {
            if (m_start.bar)
                OnBarChar(ch);
            return;
        }
        // Only the deepest pop-up takes letters. Those above it are not searched.
        size_t depth = m_levels.size() - 1;
        Level& level = m_levels[depth];
        char key = char(std::toupper(int(ch & 0xFF)));
        std::vector<int> matches;
        {
            Guard guard(TreeLock());
            if (Menu* menu = FindMenuQuiet(level.menu))
                for (size_t i = 0; i < menu->items.size(); ++i) {
                    const MenuItem& item = menu->items[i];
                    if (!(item.type & (MFT_OWNERDRAW | MFT_SEPARATOR | MFT_BITMAP)) && MnemonicOf(item.text) == key)
                        matches.push_back(int(i));
                }
        }
        // A letter that names one item chooses it at once. If several share it, each press only
        // moves the highlight to the next, and Enter chooses.
        if (matches.size() == 1) {
            Select(depth, matches[0], false);
            Choose(depth, matches[0]);
            return;
        }
        if (matches.size() > 1) {
            // The matches were gathered in rising order, as upper_bound needs. With matches 1 and
            // 4, the highlight goes from none to 1, then to 4, then back to 1.
            auto next = std::upper_bound(matches.begin(), matches.end(), level.selected);
            Select(depth, next == matches.end() ? matches[0] : *next, false);
            return;
        }
        LRESULT answer = SendMessageA(m_start.owner, WM_MENUCHAR,
                                      MAKEWPARAM(ch & 0xFFFF, MF_POPUP | (m_start.system ? MF_SYSMENU : 0)),
                                      reinterpret_cast<LPARAM>(level.menu));
        int index = LOWORD(answer);
        switch (HIWORD(answer)) {
        case MNC_CLOSE:
            m_done = true;
            break;
        case MNC_EXECUTE:
            // The items are counted after the owner has answered, since its handler may have
            // changed the menu.
            if (index < ItemCount(level)) {
                Select(depth, index, false);
                Choose(depth, index);
            }
            break;
        case MNC_SELECT:
            if (index < ItemCount(level))
                Select(depth, index, false);
            break;
        default:
            MessageBeep(0);
        }
    }

    // Keys while only the bar is highlighted.
    void OnBarKey(WPARAM vk)
    {
        switch (vk) {
        case VK_LEFT:
            MoveBar(-1);
            break;
        case VK_RIGHT:
            MoveBar(+1);
            break;
        case VK_DOWN:
        case VK_UP:
        case VK_RETURN:
            // Enter and both vertical arrows do the same: they open the item's pop-up, or choose
            // the item if it has none.
            ChooseBar(m_bar_index);
            break;
        case VK_ESCAPE:
        case VK_MENU:
        case VK_F10:
            m_done = true;
            break;
        }
    }

    void OnKey(WPARAM vk)
    {
        if (m_levels.empty()) {
            if (m_start.bar)
                OnBarKey(vk);
            else
                m_done = true;
            return;
        }
        size_t depth = m_levels.size() - 1;
        switch (vk) {
        case VK_DOWN:
            Step(depth, +1);
            break;
        case VK_UP:
            Step(depth, -1);
            break;
        case VK_RIGHT:
            // Right on an item that opens no cascade goes on to the next bar item, even from deep
            // inside cascades, as OpenBarPopup closes every level.
            if (!OpenCascade(depth, true) && m_start.bar)
                MoveBar(+1);
            break;
        case VK_LEFT:
            // With three levels open, depth is 2 and CloseTo(2) closes just the deepest.
            if (depth > 0)
                CloseTo(depth);
            else if (m_start.bar)
                MoveBar(-1);
            break;
        // The bar keeps its highlight when its pop-up closes, so the next Escape reaches OnBarKey
        // and ends the loop.
        case VK_ESCAPE:
            // From the bar's pop-up Escape goes back to the bar.
            if (depth > 0 || m_start.bar)
                CloseTo(depth);
            else
                m_done = true;
            break;
        case VK_RETURN:
            if (m_levels[depth].selected >= 0)
                Choose(depth, m_levels[depth].selected);
            break;
        case VK_MENU:
        case VK_F10:
            m_done = true;
            break;
        case VK_F1:
            HelpOnItem(m_levels[depth]);
            break;
        }
    }

    // F1 while an item is highlighted asks its owner for help on it.
    void HelpOnItem(const Level& level)
    {
        auto item = ItemAt(level, level.selected);
        if (!item)
            return;
        HELPINFO help {
            sizeof help, HELPCTX_MENUITEM, int(item->submenu ? 0 : item->id), reinterpret_cast<HANDLE>(level.menu), 0,
            {}
        };
        GetCursorPos(&help.MousePos);
        // Sent and not posted, because the owner reads a structure that lives on this stack frame.
        SendMessageA(m_start.owner, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    }

    // The level and item under a screen point, deepest pop-up first; the
    // item is -1 on a pop-up's frame.
    std::optional<std::pair<size_t, int>> HitTest(POINT point) const
    {
        // Cascades may overlap their parents and lie on top, so the deepest window containing the
        // point wins, even where only its frame is hit.
        for (size_t depth = m_levels.size(); depth-- > 0;) {
            const Level& level = m_levels[depth];
            RECT r;
            if (!GetWindowRect(level.window, &r) || !PtInRect(&r, point))
                continue;
            POINT local { point.x - r.left, point.y - r.top };
            Guard guard(TreeLock());
            Menu* menu = FindMenuQuiet(level.menu);
            if (menu)
                for (size_t i = 0; i < menu->items.size(); ++i)
                    if (PtInRect(&menu->items[i].rect, local))
                        return std::pair { depth, int(i) };
            return std::pair { depth, -1 };
        }
        return std::nullopt;
    }

    // The mouse over the bar: moving along it switches the open pop-up,
    // a click opens an item's pop-up (or closes the one open), a release
    // over an item without one chooses it.
    bool OnBarMouse(const MSG& m, bool down, bool up)
    {
        RECT window;
        GetWindowRect(m_start.owner, &window);
        POINT local { m.pt.x - window.left, m.pt.y - window.top };
        bool on_bar = false;
        int index = BarItemAt(m_start.owner, local, &on_bar);
        if (!on_bar)
            return false;
        if (m.message == WM_MOUSEMOVE) {
            // Merely passing over a bar entered by keyboard changes nothing. The highlight follows
            // the mouse once a pop-up is open or a button has been pressed in the menu.
            if (index >= 0 && index != m_bar_index && (!m_levels.empty() || m_pressed_inside)) {
                SelectBar(index);
                OpenBarPopup(false);
            }
        } else if (down) {
            // A press on the empty part of the bar, or on the item whose pop-up is already open,
            // leaves the menu.
            if (index < 0 || (index == m_bar_index && !m_levels.empty())) {
                m_done = true;
            } else {
                m_pressed_inside = true;
                SelectBar(index);
                OpenBarPopup(false);
            }
        } else if (up && index >= 0 && index == m_bar_index) {
            // Items with a pop-up already opened on the press, so the release matters only for a
            // plain item, and only if it is the one highlighted.
            auto item = BarItem(index);
            if (item && !item->submenu)
                ChooseBar(index);
        }
        return true;
    }

    void OnMouse(const MSG& m)
    {
        bool down = m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN || m.message == WM_MBUTTONDOWN
            || m.message == WM_LBUTTONDBLCLK || m.message == WM_RBUTTONDBLCLK || m.message == WM_NCLBUTTONDOWN
            || m.message == WM_NCLBUTTONDBLCLK || m.message == WM_NCRBUTTONDOWN;
        // The right button's release chooses only if the caller asked for it with TPM_RIGHTBUTTON.
        bool up = m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP
            || ((m.message == WM_RBUTTONUP || m.message == WM_NCRBUTTONUP) && (m_start.flags & TPM_RIGHTBUTTON));
        // Hit testing uses the message's screen point and not its lParam, so changing the message
        // number is enough to treat both moves alike.
        if (m.message == WM_NCMOUSEMOVE) {
            MSG move = m;
            move.message = WM_MOUSEMOVE;
            return OnMouse(move);
        }
        // Tested before the menus, because the icon lies outside them and the click would
        // otherwise just dismiss the menu. TrackSystemMenu reads the flag after the loop.
        if (down && m_start.icon_clicked_again && PtInRect(&m_start.icon, m.pt)) {
            *m_start.icon_clicked_again = true;
            m_done = true;
            return;
        }
        auto hit = HitTest(m.pt);
        if (!hit && m_start.bar && OnBarMouse(m, down, up))
            return;
        if (!hit) {
            // A click outside every menu leaves; it is not passed on.
            if (down)
                m_done = true;
            return;
        }
        auto [depth, index] = *hit;
        if (index < 0)
            return;
        if (m.message == WM_MOUSEMOVE) {
            auto item = ItemAt(m_levels[depth], index);
            if (m_levels[depth].selected != index) {
                Select(depth, index, true);
                // Lets a release choose an item without a press inside the menu, as when a button
                // is held from before the menu opened and dragged onto an item.
                m_moved_onto = true;
            }
            // Moving back into a pop-up closes the cascades past the one
            // its item opens.
            bool keeps_next
                = item && item->submenu && m_levels.size() > depth + 1 && m_levels[depth + 1].menu == item->submenu;
            if (!keeps_next)
                CloseTo(depth + 1);
            // Setting the same timer again restarts it, so each move puts the cascade off until
            // the mouse has rested for the full 400 ms. If it fires after the highlight has moved
            // on, OpenCascade goes by the item highlighted then.
            if (item && item->submenu && !keeps_next)
                SetTimer(m_levels[depth].window, kHoverTimer, kHoverDelay, nullptr);
            return;
        }
        // A press opens the cascade without waiting for the hover timer.
        if (down) {
            m_pressed_inside = true;
            Select(depth, index, true);
            OpenCascade(depth, false);
            return;
        }
        // A release that follows neither a press in the menu nor a move onto an item is ignored,
        // so the click that brought up the menu does not choose whatever lies under it.
        if (up && (m_pressed_inside || m_moved_onto)) {
            Select(depth, index, true);
            Choose(depth, index);
        }
    }

    // Tells the menu's own hover timer from a timer of the program that happens to use the same
    // id.
    bool IsOurs(HWND hwnd) const
    {
        return std::any_of(m_levels.begin(), m_levels.end(), [&](const Level& l) { return l.window == hwnd; });
    }

    void Loop()
    {
        MSG m;
        while (!m_done) {
            if (!CaptureWindow() || GetCapture() != CaptureWindow())
                break; // someone else took the mouse
            // A test's step may queue nothing (it only looked): it is asked
            // again until input waits or it has finished.
            while (!m_done && HasMenuIdleStep() && !PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE))
                RunMenuIdleStep(Views());
            // The step may have ended the menu, and GetMessageA below would then wait for input
            // that need not come.
            if (m_done)
                break;
            BOOL got = GetMessageA(&m, nullptr, 0, 0);
            if (got <= 0) {
                // WM_QUIT was meant for the loop outside this one, so it is posted again for that
                // loop to end too.
                if (got == 0)
                    PostQuitMessage(int(m.wParam));
                break;
            }
            if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST)
                || (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK)) {
                // Mouse messages are not dispatched, so no window sees a click made while the menu
                // is open.
                OnMouse(m);
                continue;
            }
            switch (m.message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                // These keys act on the key press. The rest are translated and come back through
                // the queue as WM_CHAR or WM_SYSCHAR, so translating Enter or Escape as well would
                // handle them twice.
                if (m.wParam == VK_MENU || m.wParam == VK_F10 || m.wParam == VK_F1 || m.wParam == VK_ESCAPE
                    || m.wParam == VK_LEFT || m.wParam == VK_RIGHT || m.wParam == VK_UP || m.wParam == VK_DOWN
                    || m.wParam == VK_RETURN)
                    OnKey(m.wParam);
                else
                    TranslateMessage(&m);
                continue;
            case WM_CHAR:
            case WM_SYSCHAR:
                OnChar(m.wParam);
                continue;
            case WM_KEYUP:
            case WM_SYSKEYUP:
                continue;
            case WM_TIMER:
                if (m.wParam == kHoverTimer && IsOurs(m.hwnd)) {
                    // SetTimer repeats, and the cascade should be opened once per rest, so the
                    // timer is stopped as soon as it fires.
                    KillTimer(m.hwnd, kHoverTimer);
                    for (size_t depth = 0; depth < m_levels.size(); ++depth)
                        if (m_levels[depth].window == m.hwnd) {
                            OpenCascade(depth, false);
                            break;
                        }
                    continue;
                }
                break;
            }
            DispatchMessageA(&m);
        }
    }

    MenuLoopStart m_start;
    bool m_notify;
    std::vector<Level> m_levels;
    SIZE m_first_size {};
    // The loop should stop, for whatever reason. Only together with m_chosen does m_command count.
    bool m_done { false };
    bool m_chosen { false };
    bool m_pressed_inside { false };
    bool m_moved_onto { false };
    UINT m_command { 0 };
    int m_bar_index { -1 };
};

} // namespace

// Blocks until the menu is closed, and gives the chosen id or 0. Delivering the command is left to
// the caller.
UINT RunPopupLoop(const MenuLoopStart& start)
{
    Tracker tracker(start);
    return tracker.Run();
}

// Covers only the innermost loop of the calling thread, and is empty when none runs.
std::vector<OpenMenuView> CurrentMenuViews()
{
    return t_tracker ? t_tracker->Views() : std::vector<OpenMenuView> {};
}

} // namespace lintavo::user

using namespace lintavo::user;

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params)
{
    if (!IsMenu(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    if (!IsWindow(owner))
        return FALSE;
    MenuLoopStart start;
    start.owner = owner;
    start.popup = menu;
    start.at = { x, y };
    start.flags = flags;
    if (params)
        start.exclude = params->rcExclude;
    UINT command = RunPopupLoop(start);
    // The caller wants the id itself, so nothing is posted. A result of 0 means that nothing was
    // chosen.
    if (flags & TPM_RETURNCMD)
        return BOOL(command);
    if (!command)
        return FALSE;
    // Posted, so the owner handles the command after this call has returned. With TPM_NONOTIFY a
    // choice gives TRUE but no message.
    if (!(flags & TPM_NONOTIFY))
        PostMessageA(owner, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu()
{
    // Ends the innermost menu of the calling thread only. Menus open on other threads are not
    // touched.
    if (!t_tracker)
        return FALSE;
    t_tracker->End();
    return TRUE;
}
