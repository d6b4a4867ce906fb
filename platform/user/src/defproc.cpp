// The default window procedure.
#include "frame.h"
#include "menu.h"

#include "../controls/window_scrollbars.h"

#include <algorithm>
#include <cstring>

using namespace lintavo::user;

namespace {

// A top-level window created without a menu takes its class's.
void LoadClassMenu(HWND hwnd)
{
    HINSTANCE instance;
    std::string name;
    LPCSTR ordinal;
    {
        // The class data is copied under the lock so that the resource can be loaded without
        // holding it.
        Guard guard(TreeLock());
        Window* w = FindQuiet(hwnd);
        if (!w || (w->style & WS_CHILD) || w->menu || !w->cls)
            return;
        instance = w->cls->instance;
        name = w->cls->menu_name;
        ordinal = w->cls->menu_ordinal;
    }
    if (!ordinal && name.empty())
        return;
    HMENU menu = LoadMenuA(instance, ordinal ? ordinal : name.c_str());
    if (!menu)
        return;
    // The lock was released during the load, so the window may be gone or may have been given a
    // menu by now. In either case the loaded menu has no owner and is destroyed here.
    Guard guard(TreeLock());
    if (Window* w = FindQuiet(hwnd); w && !w->menu)
        w->menu = menu;
    else
        DestroyMenu(menu);
}

// Takes a screen point and tests the parts in a fixed order: client area, sizing frame, menu bar,
// caption, scroll bars. The first match wins, and what is left of the window is plain border.
LRESULT HitTest(HWND hwnd, POINT screen)
{
    RECT window;
    DWORD style;
    DWORD ex_style;
    RECT client;
    {
        Guard guard(TreeLock());
        Window* w = FindQuiet(hwnd);
        if (!w)
            return HTNOWHERE;
        POINT o = WindowOrigin(w);
        window = { o.x, o.y, o.x + w->rect.right - w->rect.left, o.y + w->rect.bottom - w->rect.top };
        client = w->client;
        // The stored client rectangle is relative to the window's corner, so it is shifted to the
        // screen like the point.
        OffsetRect(&client, o.x, o.y);
        style = w->style;
        ex_style = w->ex_style;
    }
    if (!PtInRect(&window, screen))
        return HTNOWHERE;
    if (PtInRect(&client, screen))
        return HTCLIENT;
    // The edge is 4 pixels thick, but a corner reaches 16 pixels along it. For a window at (100,
    // 100), the point (110, 102) is on the top edge as 102 < 104 and near the left as 110 < 116,
    // so it gives HTTOPLEFT. The point (110, 110) lies on no edge and goes on to the tests below.
    if (style & WS_THICKFRAME) {
        int frame = 4;
        int corner = 16;
        bool left = screen.x < window.left + frame;
        bool right = screen.x >= window.right - frame;
        bool top = screen.y < window.top + frame;
        bool bottom = screen.y >= window.bottom - frame;
        bool near_left = screen.x < window.left + corner;
        bool near_right = screen.x >= window.right - corner;
        bool near_top = screen.y < window.top + corner;
        bool near_bottom = screen.y >= window.bottom - corner;
        if (top)
            return near_left ? HTTOPLEFT : near_right ? HTTOPRIGHT : HTTOP;
        if (bottom)
            return near_left ? HTBOTTOMLEFT : near_right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (left)
            return near_top ? HTTOPLEFT : near_bottom ? HTBOTTOMLEFT : HTLEFT;
        if (right)
            return near_top ? HTTOPRIGHT : near_bottom ? HTBOTTOMRIGHT : HTRIGHT;
    }
    // The menu bar and the caption are tested in coordinates relative to the window's corner, the
    // scroll bars further down in screen coordinates.
    POINT inside { screen.x - window.left, screen.y - window.top };
    bool on_bar = false;
    BarItemAt(hwnd, inside, &on_bar);
    if (on_bar)
        return HTMENU;
    if (LRESULT part = CaptionHitTest(style, ex_style, window.right - window.left, inside))
        return part;
    if (LRESULT bar = controls::ScrollBarHitTest(style, client, screen))
        return bar;
    return HTBORDER;
}

} // namespace

// Much of the work is done by sending a further message to the window instead of acting directly,
// so its own procedure can step in at each stage. TreeLock is held only while window fields are
// read or changed and is released before any SendMessageA, because handlers may come back in here
// and take it again.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lparam);
        // The name may be a resource ordinal packed into the pointer, which must not be read as a
        // string.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            StoreWindowText(hwnd, cs->lpszName);
        LoadClassMenu(hwnd);
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        // On entry the rectangle is the whole window, on return the client area.
        RECT* r = reinterpret_cast<RECT*>(lparam); // rgrc[0] either way
        if (!r)
            return 0;
        DWORD style;
        DWORD ex_style;
        {
            Guard guard(TreeLock());
            Window* w = FindQuiet(hwnd);
            if (!w)
                return 0;
            style = w->style;
            ex_style = w->ex_style;
        }
        Insets insets = NonClientInsets(style, ex_style, false);
        // The bar lies between the caption and the client edge, as many
        // rows high as its items need at this width.
        if (!(style & WS_CHILD)) {
            // The bar gets the width inside both frames: a window 300 wide with a frame of 4
            // leaves 292. Its height depends on how the items wrap, so it has to be laid out here
            // before the client top is known.
            int frame = FrameWidth(style, ex_style);
            POINT origin { frame, frame + CaptionHeight(style, ex_style) };
            insets.top += LayoutWindowBar(hwnd, origin, (r->right - r->left) - 2 * frame);
        }
        r->left += insets.left;
        r->top += insets.top;
        r->right -= insets.right;
        r->bottom -= insets.bottom;
        // Scroll bars take their room from what the frame, caption and menu have left, so this
        // must follow the insets.
        controls::TakeScrollBarRoom(style, r);
        // A window smaller than its frame gets an empty client area, not a negative one. With a
        // width of 6 and insets of 4 on each side, left is 4 and right is 2, so right is raised to
        // 4.
        r->right = std::max(r->right, r->left);
        r->bottom = std::max(r->bottom, r->top);
        return 0;
    }
    case WM_NCHITTEST:
        return HitTest(hwnd, POINT { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) });
    case WM_NCPAINT:
        PaintFrame(hwnd, reinterpret_cast<HRGN>(wparam));
        controls::PaintWindowScrollBars(hwnd);
        return 0;
    case WM_NCDESTROY:
        controls::ForgetWindowScrollBars(hwnd);
        ForgetMenusOf(hwnd);
        return 0;
    case WM_SETICON: {
        Guard guard(TreeLock());
        Window* w = FindQuiet(hwnd);
        if (!w)
            return 0;
        // Any value other than ICON_BIG sets the small icon. The icon replaced is handed back and
        // not destroyed.
        HICON& slot = wparam == ICON_BIG ? w->icon_big : w->icon_small;
        HICON previous = slot;
        slot = reinterpret_cast<HICON>(lparam);
        // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask is compared; a
        // window with only a border has no caption to redraw. Nothing is painted here: the frame
        // is marked and the window's own thread is woken.
        if ((w->style & WS_CAPTION) == WS_CAPTION && (w->style & WS_VISIBLE)) {
            w->nc_pending = true;
            WakeThread(w->thread);
        }
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON: {
        Guard guard(TreeLock());
        Window* w = FindQuiet(hwnd);
        if (!w)
            return 0;
        return reinterpret_cast<LRESULT>(IconOf(w, wparam));
    }
    case WM_SETTEXT:
        StoreWindowText(hwnd, reinterpret_cast<LPCSTR>(lparam));
        {
            Guard guard(TreeLock());
            if (Window* w = FindQuiet(hwnd))
                if ((w->style & WS_CAPTION) == WS_CAPTION && (w->style & WS_VISIBLE)) {
                    w->nc_pending = true;
                    WakeThread(w->thread);
                }
        }
        return TRUE;
    case WM_GETTEXT: {
        // A zero size has to be refused before the subtraction below, which would wrap round to a
        // huge count.
        if (!wparam || !lparam)
            return 0;
        std::string text = WindowText(hwnd);
        // The size includes the terminator: "Hello" with a size of 4 copies "Hel", adds the zero
        // and returns 3.
        size_t n = std::min(text.size(), size_t(wparam) - 1);
        std::memcpy(reinterpret_cast<char*>(lparam), text.data(), n);
        reinterpret_cast<char*>(lparam)[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(WindowText(hwnd).size());
    case WM_PAINT: {
        // BeginPaint validates the update region. Without the pair, WM_PAINT would keep coming for
        // a window that doesn't paint itself.
        PAINTSTRUCT ps;
        if (BeginPaint(hwnd, &ps))
            EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = reinterpret_cast<HBRUSH>(GetClassLongPtrA(hwnd, GCLP_HBRBACKGROUND));
        if (!brush)
            return 0;
        // A class may give a system colour index plus one in place of a brush handle. COLOR_WINDOW
        // is 5, so a stored 6 becomes the system brush for 5.
        if (reinterpret_cast<uintptr_t>(brush) <= COLOR_MENUBAR + 1)
            brush = GetSysColorBrush(int(reinterpret_cast<uintptr_t>(brush)) - 1);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wparam), &r, brush);
        return 1;
    }
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lparam);
        if (!pos)
            return 0;
        // Bit 0x1000 holds back WM_MOVE and bit 0x0800 holds back WM_SIZE; with both set there is
        // nothing to send.
        if (!(pos->flags & 0x0800) || !(pos->flags & 0x1000)) {
            RECT client;
            POINT origin;
            WPARAM kind = SIZE_RESTORED;
            {
                Guard guard(TreeLock());
                Window* w = FindQuiet(hwnd);
                if (!w)
                    return 0;
                client = w->client;
                // The client corner is put in the same coordinates as the window's own rectangle.
                // Position and size are both copied before anything is sent, so the WM_MOVE
                // handler can't alter what WM_SIZE reports.
                origin = { w->rect.left + client.left, w->rect.top + client.top };
                kind = (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                    : (w->style & WS_MINIMIZE)  ? SIZE_MINIMIZED
                                                : SIZE_RESTORED;
            }
            if (!(pos->flags & 0x1000))
                SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
            if (!(pos->flags & 0x0800))
                SendMessageA(hwnd, WM_SIZE, kind, MAKELPARAM(client.right - client.left, client.bottom - client.top));
        }
        return 0;
    }
    case WM_CLOSE:
        // A window that wants to ask first or to stay open must handle WM_CLOSE itself.
        DestroyWindow(hwnd);
        return 0;
    case WM_NCLBUTTONDOWN:
        // Apart from the scroll bars, which are tracked at once, a press becomes a WM_SYSCOMMAND
        // whose low four bits may say which part was hit.
        switch (wparam) {
        case HTVSCROLL:
        case HTHSCROLL:
            controls::TrackWindowScrollBar(hwnd, int(wparam), POINT { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) });
            break;
        case HTCAPTION:
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lparam);
            break;
        case HTMENU:
        case HTSYSMENU:
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | wparam, lparam);
            break;
        case HTLEFT:
        case HTRIGHT:
        case HTTOP:
        case HTTOPLEFT:
        case HTTOPRIGHT:
        case HTBOTTOM:
        case HTBOTTOMLEFT:
        case HTBOTTOMRIGHT:
            // Turns the hit code into a sizing edge: HTBOTTOMRIGHT is 17, HTLEFT 10 and WMSZ_LEFT
            // 1, so the command is SC_SIZE + 8. WM_SYSCOMMAND turns it back.
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_SIZE + (wparam - HTLEFT + WMSZ_LEFT), lparam);
            break;
        case HTCLOSE:
        case HTMINBUTTON:
        case HTMAXBUTTON:
        case HTHELP:
            // Pressed until the button is released; the command goes only
            // when that happens over the same button.
            if (TrackCaptionButton(hwnd, int(wparam))) {
                // The maximize button serves both ways: on a window already maximized it restores.
                WPARAM command = wparam == HTCLOSE ? SC_CLOSE
                    : wparam == HTHELP             ? SC_CONTEXTHELP
                    : wparam == HTMINBUTTON        ? SC_MINIMIZE
                    : IsZoomed(hwnd)               ? SC_RESTORE
                                                   : SC_MAXIMIZE;
                SendMessageA(hwnd, WM_SYSCOMMAND, command, lparam);
            }
            break;
        }
        return 0;
    case WM_NCLBUTTONDBLCLK:
        // These parts react to a press, so the double click is handed to the single press case;
        // otherwise every second quick click would be lost.
        if (wparam == HTVSCROLL || wparam == HTHSCROLL) // a second press on a bar
            return DefWindowProcA(hwnd, WM_NCLBUTTONDOWN, wparam, lparam);
        if (wparam == HTSYSMENU) { // a double click on the icon closes the window
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, lparam);
            return 0;
        }
        // A second click on a caption button presses it again.
        if (wparam == HTCLOSE || wparam == HTMINBUTTON || wparam == HTMAXBUTTON || wparam == HTHELP)
            return DefWindowProcA(hwnd, WM_NCLBUTTONDOWN, wparam, lparam);
        if (wparam == HTCAPTION && (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX))
            SendMessageA(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lparam);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits carry details such as the sizing edge, so they are masked off to find
        // the command.
        switch (wparam & 0xFFF0) {
        case SC_MOVE:
            MoveSizeLoop(hwnd, HTCAPTION);
            break;
        case SC_SIZE:
            // The reverse of the sum made on the press: 8 - 1 + 10 = 17, HTBOTTOMRIGHT. With no
            // edge in the low bits nothing is sized.
            if (wparam & 0x000F)
                MoveSizeLoop(hwnd, int(wparam & 0x000F) - WMSZ_LEFT + HTLEFT);
            break;
        case SC_CLOSE:
            // Closing goes through WM_CLOSE, so the window can still refuse. A class with
            // CS_NOCLOSE never gets that far from here.
            if (!(GetClassLongPtrA(hwnd, GCL_STYLE) & CS_NOCLOSE))
                SendMessageA(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            break;
        case SC_MOUSEMENU:
            MenuFromMouse(hwnd, POINT { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) }, int(wparam & 0x000F));
            break;
        case SC_KEYMENU:
            // The parameter is the character typed with Alt, or 0 when the menu bar is entered
            // without one.
            MenuFromKey(hwnd, WPARAM(lparam));
            break;
        case SC_CONTEXTHELP:
            ContextHelpLoop(hwnd);
            break;
        }
        return 0;
    case WM_SYSCHAR: {
        // Alt and a key opens the top-level window's menu by its mnemonic,
        // Alt+Space its system menu.
        HWND top = GetAncestor(hwnd, GA_ROOT);
        // Enter, Escape and Tab are not mnemonics, so with Alt they open no menu.
        if (wparam != VK_RETURN && wparam != VK_ESCAPE && wparam != VK_TAB)
            SendMessageA(top ? top : hwnd, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wparam));
        return 0;
    }
    // Shift+F10 is left out here because its key press has already asked for the context menu;
    // letting it through would enter the menu bar as well. GetKeyState is negative while a key is
    // down.
    case WM_SYSKEYUP:
        // Alt pressed and released alone, or F10, enters the menu bar.
        if ((wparam == VK_MENU && TakeAloneAlt()) || (wparam == VK_F10 && GetKeyState(VK_SHIFT) >= 0)) {
            HWND top = GetAncestor(hwnd, GA_ROOT);
            SendMessageA(top ? top : hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Each key pressed in this state is noted before anything else, for the test on release of
        // whether Alt was used alone.
        NoteKeyDown(wparam);
        // Bit 29 is set while Alt is held.
        if (wparam == VK_F4 && (lparam & (1 << 29))) { // Alt+F4
            HWND top = GetAncestor(hwnd, GA_ROOT);
            SendMessageA(top ? top : hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        // A position of -1 marks a request from the keyboard, which has no point of its own.
        if (wparam == VK_F10 && GetKeyState(VK_SHIFT) < 0) // Shift+F10: the context menu from the keyboard
            SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
        return 0;
    case WM_KEYDOWN:
        if (wparam == VK_F1) {
            // F1 asks for help on the window with the focus.
            HELPINFO help { sizeof help, HELPCTX_WINDOW, GetDlgCtrlID(hwnd), hwnd, 0, {} };
            GetCursorPos(&help.MousePos);
            // The structure is on the stack, so it has to be sent, not posted: the receiver must
            // finish with it before this returns.
            SendMessageA(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
        }
        return 0;
    case WM_HELP:
        // A child leaves it to its parent.
        if (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD)
            if (HWND parent = GetParent(hwnd))
                return SendMessageA(parent, WM_HELP, wparam, lparam);
        return 0;
    case WM_KEYUP:
        if (wparam == VK_APPS)
            SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
        return 0;
    case WM_RBUTTONUP: {
        // A right click asks for the context menu at the point, on the
        // screen.
        POINT p { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
        // The button message gives client coordinates while WM_CONTEXTMENU takes screen ones. The
        // non-client message below is already in screen coordinates and passes its own on
        // unchanged.
        ClientToScreen(hwnd, &p);
        SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
        return 0;
    }
    case WM_NCRBUTTONUP:
        SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lparam);
        return 0;
    case WM_CONTEXTMENU:
        // A child leaves it to its parent; a top-level window shows its
        // system menu for a click on its caption.
        if (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) {
            // The first parameter goes up unchanged, so the parent still learns which window was
            // clicked.
            if (HWND parent = GetParent(hwnd))
                SendMessageA(parent, WM_CONTEXTMENU, wparam, lparam);
        } else if (lparam != -1) {
            POINT p { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
            // A request from the keyboard doesn't get here, as -1 is no real point to test.
            LRESULT hit = HitTest(hwnd, p);
            if (hit == HTCAPTION || hit == HTSYSMENU)
                TrackSystemMenu(hwnd, p, nullptr);
        }
        return 0;
    case WM_MOUSEACTIVATE:
        if (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) {
            HWND parent = GetParent(hwnd);
            // The parent is asked first, and any answer other than 0 stands. Each parent that ends
            // up here asks its own in turn, so the outermost has the first say.
            if (LRESULT r = parent ? SendMessageA(parent, WM_MOUSEACTIVATE, wparam, lparam) : 0)
                return r;
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR: {
        if (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) {
            HWND parent = GetParent(hwnd);
            // A parent that returns nonzero has set the cursor, and the child must not replace it.
            if (parent && SendMessageA(parent, WM_SETCURSOR, wparam, lparam))
                return TRUE;
        }
        // Hit codes can be negative, as HTTRANSPARENT is -1, so the word is read as signed.
        short hit = short(LOWORD(lparam));
        if (hit == HTCLIENT) {
            HCURSOR cursor = reinterpret_cast<HCURSOR>(GetClassLongPtrA(hwnd, GCLP_HCURSOR));
            if (cursor)
                SetCursor(cursor);
            // Without a class cursor the shape is left alone, and the result says that none was
            // set.
            return cursor != nullptr;
        }
        LPCSTR shape = IDC_ARROW;
        if (hit == HTLEFT || hit == HTRIGHT)
            shape = IDC_SIZEWE;
        else if (hit == HTTOP || hit == HTBOTTOM)
            shape = IDC_SIZENS;
        else if (hit == HTTOPLEFT || hit == HTBOTTOMRIGHT)
            shape = IDC_SIZENWSE;
        else if (hit == HTTOPRIGHT || hit == HTBOTTOMLEFT)
            shape = IDC_SIZENESW;
        SetCursor(LoadCursorA(nullptr, shape));
        return FALSE;
    }
    case WM_ACTIVATE:
        // An activated window takes the focus itself unless one of its
        // windows has it already.
        if (LOWORD(wparam) != WA_INACTIVE && !HIWORD(wparam)) {
            HWND focus = GetFocus();
            // Keeps the focus on a child that already has it, such as an edit field, instead of
            // pulling it up to the frame.
            if (focus != hwnd && !IsChild(hwnd, focus))
                SetFocus(hwnd);
        }
        return 0;
    case WM_NCACTIVATE: {
        Guard guard(TreeLock());
        if (Window* w = FindQuiet(hwnd)) {
            // The state is stored even for a hidden window, so its caption comes out right when it
            // is shown later.
            w->nc_active = wparam != FALSE;
            // The caption is redrawn only while the window is shown.
            if (w->style & WS_VISIBLE) {
                w->nc_pending = true;
                WakeThread(w->thread);
            }
        }
        return TRUE;
    }
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        return -1; // the list box does what the key does by default
    case WM_MOUSEWHEEL:
        if (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD)
            if (HWND parent = GetParent(hwnd))
                return SendMessageA(parent, message, wparam, lparam);
        return 0;
    case WM_CANCELMODE:
        // Only the window's own capture is given up, never one held by another window.
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_SETREDRAW: {
        Guard guard(TreeLock());
        if (Window* w = FindQuiet(hwnd)) {
            w->redraw_off = !wparam;
            // Turning drawing back on wakes the thread so that it can catch up; turning it off
            // needs no wake.
            if (wparam)
                WakeThread(w->thread);
        }
        return 0;
    }
    case WM_GETMINMAXINFO:
    case WM_WINDOWPOSCHANGING:
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wparam);
        // Edit fields and list boxes get the window colours, the rest the button face. The text
        // background matches the returned brush, so opaque text shows no box around it. These are
        // system brushes, which the caller must not delete.
        bool edit = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
        SetTextColor(dc, GetSysColor(edit ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(edit ? COLOR_WINDOW : COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(edit ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    case WM_PARENTNOTIFY:
    case WM_SHOWWINDOW:
    case WM_SIZE:
    case WM_MOVE:
        return 0;
    }
    // A message not listed above has no default action and gives 0.
    return 0;
}
