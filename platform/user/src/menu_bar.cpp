// The menu bar in the non-client area of a top-level window, and the
// system menu: SetMenu and friends, the bar's layout, painting and hit
// testing, and how a click or a key starts their menu loop.
#include "menu.h"

#include "frame.h"
#include "menu_automation.h"

#include <cctype>

namespace lintavo::user {

namespace {

// The items of a fresh system menu, each shown only when the window's
// style offers it.
struct SystemItem {
    UINT id;
    const char* text;
    DWORD needs; // a style bit the window must have, 0 for always
};
// An item is offered when the style has at least one of the bits in needs. A window with
// WS_MINIMIZEBOX alone gets Restore, Move and Minimize from this table, but neither Size nor
// Maximize.
constexpr SystemItem kSystemItems[] = {
    { SC_RESTORE, "&Restore", WS_MINIMIZEBOX | WS_MAXIMIZEBOX },
    { SC_MOVE, "&Move", 0 },
    { SC_SIZE, "&Size", WS_THICKFRAME },
    { SC_MINIMIZE, "Mi&nimize", WS_MINIMIZEBOX },
    { SC_MAXIMIZE, "Ma&ximize", WS_MAXIMIZEBOX },
};

// Close is appended outside the table, so it is present whatever the style. The system mark is set
// last, under the lock, on the finished menu.
HMENU MakeSystemMenu(DWORD style)
{
    HMENU menu = CreatePopupMenu();
    for (const SystemItem& item : kSystemItems)
        if (!item.needs || (style & item.needs))
            AppendMenuA(menu, MF_STRING, item.id, item.text);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    Guard guard(TreeLock());
    if (Menu* m = FindMenuQuiet(menu))
        m->system = true;
    return menu;
}

// Greys the system menu's items as the window's state asks.
void GreySystemMenu(HWND window, HMENU menu)
{
    // The state is read afresh before each showing, because the menu is kept between showings. For
    // a maximized window Restore and Minimize stay enabled while Move, Size and Maximize turn
    // grey.
    bool zoomed = IsZoomed(window) != FALSE, iconic = IsIconic(window) != FALSE;
    bool no_close = (GetClassLongPtrA(window, GCL_STYLE) & CS_NOCLOSE) != 0;
    auto set = [&](UINT id, bool grey) { EnableMenuItem(menu, id, MF_BYCOMMAND | (grey ? MF_GRAYED : MF_ENABLED)); };
    set(SC_RESTORE, !zoomed && !iconic);
    set(SC_MOVE, zoomed);
    set(SC_SIZE, zoomed || iconic);
    set(SC_MINIMIZE, iconic);
    set(SC_MAXIMIZE, zoomed);
    set(SC_CLOSE, no_close);
}

// Gives the handle only if it still names a live menu, so a bar destroyed behind the window's back
// counts as no bar. In a child window the same field is not a menu (Win32 keeps the control id
// there), hence the style test.
HMENU BarOf(HWND window)
{
    Guard guard(TreeLock());
    Window* w = FindQuiet(window);
    if (!w || (w->style & WS_CHILD))
        return nullptr;
    return FindMenuQuiet(w->menu) ? w->menu : nullptr;
}

RECT WindowRectOf(HWND window)
{
    RECT r {};
    GetWindowRect(window, &r);
    return r;
}

// Recomputes the frame after the bar changed and draws it again.
void FrameChanged(HWND window)
{
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Command 0 means that the loop ended without a choice, and nothing is posted. Posting lets the
// window handle the command from its own message loop, after the menu loop has unwound.
void Post(HWND window, UINT message, UINT command, bool system, POINT at)
{
    if (!command)
        return;
    if (system)
        PostMessageA(window, WM_SYSCOMMAND, command, MAKELPARAM(at.x, at.y));
    else
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    (void)message;
}

thread_local bool t_alone_alt = false;

} // namespace

// Each key press overwrites the flag, so Alt followed by F leaves it false and only an Alt with no
// later key press leaves it true.
void NoteKeyDown(WPARAM vk)
{
    t_alone_alt = vk == VK_MENU;
}

// Reading clears the flag, so one press of Alt is answered at most once.
bool TakeAloneAlt()
{
    bool alone = t_alone_alt;
    t_alone_alt = false;
    return alone;
}

// Records the window in the menu before laying it out, and returns what LayoutBar returns, or 0
// for a window without a bar. A width of zero or less is raised to 1.
int LayoutWindowBar(HWND window, POINT origin, int width)
{
    HMENU bar = BarOf(window);
    if (!bar)
        return 0;
    {
        Guard guard(TreeLock());
        if (Menu* m = FindMenuQuiet(bar))
            m->bar_of = window;
    }
    return LayoutBar(bar, window, std::max(width, 1), origin);
}

// Reads the rectangle stored in the menu and lays nothing out, so the result is only as fresh as
// the last layout.
int BarHeightOf(HWND window)
{
    HMENU bar = BarOf(window);
    Guard guard(TreeLock());
    Menu* m = FindMenuQuiet(bar);
    return m ? m->bar_rect.bottom - m->bar_rect.top : 0;
}

void PaintMenuBar(HWND window, HDC dc)
{
    HMENU bar = BarOf(window);
    if (!bar)
        return;
    RECT area;
    int selected;
    size_t count;
    {
        // The values are copied under the lock and the drawing happens after it is released, so
        // the tree is not held locked while items paint.
        Guard guard(TreeLock());
        Menu* m = FindMenuQuiet(bar);
        area = m->bar_rect;
        selected = m->bar_selected;
        count = m->items.size();
    }
    FillRect(dc, &area, GetSysColorBrush(COLOR_MENU));
    for (size_t i = 0; i < count; ++i)
        DrawMenuItem(dc, bar, i, window, int(i) == selected, ODA_DRAWENTIRE, true);
}

void DrawBarItem(HWND window, HMENU bar, int index, bool selected)
{
    if (index < 0)
        return;
    // The bar lies outside the client area, so this takes the DC of the whole window, whose origin
    // is the window's top left corner like that of the item rectangles.
    HDC dc = GetWindowDC(window);
    if (!dc)
        return;
    DrawMenuItem(dc, bar, size_t(index), window, selected, ODA_SELECT, true);
    ReleaseDC(window, dc);
}

// The point is relative to the window's corner, not the screen. A result of -1 with on_bar true
// means the empty part of the bar, which OnBarMouse treats differently from a point off the bar.
int BarItemAt(HWND window, POINT point, bool* on_bar)
{
    *on_bar = false;
    HMENU bar = BarOf(window);
    if (!bar)
        return -1;
    Guard guard(TreeLock());
    Menu* m = FindMenuQuiet(bar);
    if (!m || !PtInRect(&m->bar_rect, point))
        return -1;
    *on_bar = true;
    for (size_t i = 0; i < m->items.size(); ++i)
        if (PtInRect(&m->items[i].rect, point))
            return int(i);
    return -1;
}

void TrackSystemMenu(HWND window, POINT screen, const RECT* icon)
{
    HMENU menu = GetSystemMenu(window, FALSE);
    if (!menu)
        return;
    // Must come before the loop starts, since GetSystemMenu may hand back a menu greyed for an
    // earlier state.
    GreySystemMenu(window, menu);
    MenuLoopStart start;
    start.owner = window;
    start.popup = menu;
    start.at = screen;
    start.system = true;
    bool again = false;
    if (icon) {
        start.icon = *icon;
        start.icon_clicked_again = &again;
    }
    UINT command = RunPopupLoop(start);
    // A second click on the icon while its menu is open closes the window, which is how a double
    // click on the icon works: the first click opens the menu, the second ends the loop and sets
    // this flag.
    if (again) {
        SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    }
    Post(window, WM_SYSCOMMAND, command, true, screen);
}

void MenuFromMouse(HWND window, POINT screen, int hit)
{
    RECT r = WindowRectOf(window);
    if (hit == HTSYSMENU) {
        DWORD style = DWORD(GetWindowLongPtrA(window, GWL_STYLE));
        DWORD ex_style = DWORD(GetWindowLongPtrA(window, GWL_EXSTYLE));
        RECT icon = CaptionIcon(style, ex_style);
        // The loop compares the icon with screen points, so the rectangle is moved from window to
        // screen coordinates.
        OffsetRect(&icon, r.left, r.top);
        // The system menu hangs below the caption, from the icon's left.
        RECT bar = CaptionBar(style, ex_style, r.right - r.left);
        TrackSystemMenu(window, POINT { icon.left, r.top + bar.bottom + 1 }, &icon);
        return;
    }
    HMENU bar = BarOf(window);
    if (!bar)
        return;
    bool on_bar = false;
    // With the window at (200, 100), a click at screen (230, 130) is tested as (30, 30).
    int index = BarItemAt(window, POINT { screen.x - r.left, screen.y - r.top }, &on_bar);
    if (index < 0)
        return;
    MenuLoopStart start;
    start.owner = window;
    start.bar = bar;
    start.bar_item = index;
    Post(window, WM_COMMAND, RunPopupLoop(start), false, screen);
}

// A space opens the system menu, any other nonzero key is looked up as a mnemonic, and zero enters
// the bar without opening an item.
void MenuFromKey(HWND window, WPARAM key)
{
    if (key == ' ') {
        if (GetWindowLongPtrA(window, GWL_STYLE) & WS_SYSMENU) {
            RECT r = WindowRectOf(window);
            DWORD style = DWORD(GetWindowLongPtrA(window, GWL_STYLE));
            DWORD ex_style = DWORD(GetWindowLongPtrA(window, GWL_EXSTYLE));
            RECT bar = CaptionBar(style, ex_style, r.right - r.left);
            TrackSystemMenu(window, POINT { r.left + bar.left, r.top + bar.bottom + 1 }, nullptr);
        }
        return;
    }
    HMENU bar = BarOf(window);
    if (!bar) {
        if (key)
            MessageBeep(0);
        return;
    }
    MenuLoopStart start;
    start.owner = window;
    start.bar = bar;
    if (key) {
        // Alt and a letter opens the item of that mnemonic at once.
        char letter = char(std::toupper(int(key & 0xFF)));
        int count = GetMenuItemCount(bar);
        // The search stops at the first match, so of two items sharing a letter the left one
        // opens.
        for (int i = 0; i < count && start.bar_item < 0; ++i) {
            char text[256] = "";
            GetMenuStringA(bar, UINT(i), text, sizeof text, MF_BYPOSITION);
            if (MnemonicOf(text) == letter)
                start.bar_item = i;
        }
        if (start.bar_item < 0) {
            MessageBeep(0);
            return;
        }
        // An item without a pop-up posts its command at once and no menu loop runs, so the owner
        // gets none of the loop's notifications. A greyed item does nothing.
        if (GetSubMenu(bar, start.bar_item) == nullptr) {
            UINT id = GetMenuItemID(bar, start.bar_item);
            if (!(GetMenuState(bar, UINT(start.bar_item), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)))
                Post(window, WM_COMMAND, id, false, {});
            return;
        }
    }
    Post(window, WM_COMMAND, RunPopupLoop(start), false, {});
}

// The handles are detached under the lock and destroyed after it. IsMenu guards against a menu the
// program has already destroyed itself.
void ForgetMenusOf(HWND window)
{
    HMENU bar = nullptr, system = nullptr;
    {
        Guard guard(TreeLock());
        Window* w = FindQuiet(window);
        if (!w)
            return;
        if (!(w->style & WS_CHILD)) {
            bar = w->menu;
            w->menu = nullptr;
        }
        system = w->system_menu;
        w->system_menu = nullptr;
    }
    // A window's menus go with it.
    if (bar && IsMenu(bar))
        DestroyMenu(bar);
    if (system && IsMenu(system))
        DestroyMenu(system);
}

} // namespace lintavo::user

using namespace lintavo::user;

BOOL SetMenu(HWND window, HMENU menu)
{
    {
        Guard guard(TreeLock());
        Window* w = Find(window);
        if (!w)
            return FALSE;
        if (w->style & WS_CHILD) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        Menu* m = nullptr;
        // The new menu is checked before anything changes, so a bad handle leaves the old bar in
        // place. A null menu is valid and removes the bar.
        if (menu && !(m = FindMenu(menu)))
            return FALSE;
        // The old menu loses its back link only if it still points here, as it may have become
        // another window's bar since. It is not destroyed and stays with the caller.
        if (Menu* old = FindMenuQuiet(w->menu); old && old->bar_of == window)
            old->bar_of = nullptr;
        w->menu = menu;
        if (m)
            m->bar_of = window;
    }
    // Runs after the lock is released, because SetWindowPos sends messages to the window
    // procedure.
    FrameChanged(window);
    return TRUE;
}

HMENU GetMenu(HWND window)
{
    Guard guard(TreeLock());
    Window* w = Find(window);
    if (!w || (w->style & WS_CHILD))
        return nullptr;
    return w->menu;
}

BOOL DrawMenuBar(HWND window)
{
    if (!IsWindow(window))
        return FALSE;
    FrameChanged(window);
    return TRUE;
}

// With revert the current menu is dropped and null returned, and the next call without revert
// builds a fresh one. Otherwise the menu is made on first use and kept in the window.
HMENU GetSystemMenu(HWND window, BOOL revert)
{
    HMENU existing;
    DWORD style;
    {
        Guard guard(TreeLock());
        Window* w = Find(window);
        if (!w)
            return nullptr;
        existing = w->system_menu;
        style = w->style;
        if (revert)
            w->system_menu = nullptr;
    }
    if (revert) {
        if (existing)
            DestroyMenu(existing);
        return nullptr;
    }
    if (existing && IsMenu(existing))
        return existing;
    if (!(style & WS_SYSMENU))
        return nullptr;
    HMENU made = MakeSystemMenu(style);
    // The menu was built without the lock, so the window is looked up again before the handle is
    // stored.
    Guard guard(TreeLock());
    if (Window* w = FindQuiet(window))
        w->system_menu = made;
    return made;
}

// The item is a position, not an id, and the result is in screen coordinates. Bar rectangles are
// stored relative to the window and need its origin added, while the views of open pop-ups already
// hold screen rectangles.
BOOL GetMenuItemRect(HWND window, HMENU menu, UINT item, LPRECT rect)
{
    if (!rect)
        return FALSE;
    bool bar = window && GetMenu(window) == menu;
    POINT origin {};
    if (bar) {
        RECT r;
        GetWindowRect(window, &r);
        origin = { r.left, r.top };
    } else {
        // An open pop-up: its window shows the menu.
        bool found = false;
        for (const auto& view : CurrentMenuViews())
            if (view.menu == menu && item < view.items.size()) {
                *rect = view.items[item].rect;
                found = true;
            }
        return found;
    }
    Guard guard(TreeLock());
    Menu* m = FindMenu(menu);
    if (!m || item >= m->items.size())
        return FALSE;
    *rect = m->items[item].rect;
    OffsetRect(rect, origin.x, origin.y);
    return TRUE;
}
