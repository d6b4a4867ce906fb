// Painting the default frame and caption.
#include "frame.h"
#include "menu.h"

#include <gdi/font.h>

namespace lintavo::user {

// The window's own icons come before those of its class. For ICON_SMALL2 the order is own small,
// own big, class small, class big, so a window with only a big icon of its own shows that one even
// when its class has a small one. The handle returned is borrowed, and any other `which` gives
// null. ReadState calls this under the tree lock.
HICON IconOf(const Window* w, WPARAM which)
{
    HICON class_big = w->cls ? w->cls->icon : nullptr;
    HICON class_small = w->cls ? w->cls->icon_small : nullptr;
    if (!class_small)
        class_small = class_big;
    switch (which) {
    case ICON_BIG:
        return w->icon_big ? w->icon_big : class_big;
    case ICON_SMALL:
        return w->icon_small ? w->icon_small : class_small;
    case ICON_SMALL2:
        if (w->icon_small)
            return w->icon_small;
        return w->icon_big ? w->icon_big : class_small;
    }
    return nullptr;
}

namespace {

// A copy of what painting needs, taken by ReadState under the tree lock so that the drawing
// functions can work without holding it. `pressed` is compared with hit-test codes such as
// HTCLOSE.
struct FrameState {
    DWORD style { 0 };
    DWORD ex_style { 0 };
    bool active { false };
    bool zoomed { false };
    bool iconic { false };
    bool no_close { false };
    bool menu { false };
    int pressed { 0 };
    HICON icon { nullptr };
    RECT rect {}; // the whole window, in its own coordinates
    RECT client {};
};

bool ReadState(HWND hwnd, FrameState* state)
{
    Guard guard(TreeLock());
    // An unknown window leaves *state untouched, and both callers then paint nothing.
    Window* w = FindQuiet(hwnd);
    if (!w)
        return false;
    state->style = w->style;
    state->ex_style = w->ex_style;
    state->active = w->nc_active;
    state->zoomed = (w->style & WS_MAXIMIZE) != 0;
    state->iconic = (w->style & WS_MINIMIZE) != 0;
    state->pressed = w->pressed_button;
    // A child never counts as having a menu bar: in Win32 the menu argument of a child window is
    // its control identifier.
    state->menu = w->menu != nullptr && !(w->style & WS_CHILD);
    state->icon = IconOf(w, ICON_SMALL2);
    if (w->cls)
        state->no_close = (w->cls->style & CS_NOCLOSE) != 0;
    // Moved to start at (0, 0), so rect.right is also the width: a window from x 100 to 300 gets
    // right = 200.
    state->rect = { 0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top };
    state->client = w->client;
    return true;
}

// A sizing frame is a raised edge around a band of the border colour; a
// dialog frame the same edge around a band of the face colour; a thin
// border one line of the frame colour.
void DrawBorder(HDC dc, const FrameState& s)
{
    RECT r = s.rect;
    int frame = FrameWidth(s.style, s.ex_style);
    if (frame == 0)
        return;
    if (!(s.style & WS_THICKFRAME) && !(s.style & WS_DLGFRAME) && !(s.ex_style & WS_EX_DLGMODALFRAME)) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        return;
    }
    // BF_ADJUST shrinks `r` past the two-pixel edge, which is why the loop below starts at 2. A
    // frame of 4 then gets two one-pixel rings of the band, each just inside the one before.
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    HBRUSH band = GetSysColorBrush((s.style & WS_THICKFRAME) ? (s.active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                                                             : COLOR_BTNFACE);
    for (int i = 2; i < frame; ++i) {
        FrameRect(dc, &r, band);
        InflateRect(&r, -1, -1);
    }
}

void DrawCaptionText(HDC dc, HWND hwnd, const FrameState& s, RECT area)
{
    std::string text = WindowText(hwnd);
    // The area is empty when the buttons have taken all the room.
    if (text.empty() || area.right <= area.left)
        return;
    NONCLIENTMETRICSA metrics {};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT font
        = CreateFontIndirectA((s.ex_style & WS_EX_TOOLWINDOW) ? &metrics.lfSmCaptionFont : &metrics.lfCaptionFont);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(s.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    // DT_NOPREFIX shows an '&' in the title as it is; a title too long for the area ends in an
    // ellipsis.
    DrawTextA(dc, text.c_str(), int(text.size()), &area,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
    // GDI does not delete a font that is still selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(font);
}

// The bar's colour, its icon (for a window with a system menu) and where
// its text may go, which the buttons narrow.
RECT DrawCaptionBar(HDC dc, const FrameState& s, const RECT& bar, bool icon_too)
{
    FillRect(dc, &bar, GetSysColorBrush(s.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    RECT text = bar;
    text.left += 2;
    RECT icon = CaptionIcon(s.style, s.ex_style);
    if (icon_too && !IsRectEmpty(&icon)) {
        // The icon's place in the default caption, moved to this bar.
        RECT own = CaptionBar(s.style, s.ex_style, 0);
        // Only the corner of `own` is used, so the width of 0 passed above does not matter. If the
        // default bar starts at (4, 4) and this one at (0, 0), the icon moves 4 pixels left and
        // up.
        OffsetRect(&icon, bar.left - own.left, bar.top - own.top);
        HICON shown = s.icon ? s.icon : LoadIconA(nullptr, IDI_APPLICATION);
        if (shown)
            DrawIconEx(dc, icon.left, icon.top, shown, icon.right - icon.left, icon.bottom - icon.top, 0, nullptr,
                       DI_NORMAL);
        text.left = icon.right + 2;
    }
    return text;
}

void DrawCaption(HDC dc, HWND hwnd, const FrameState& s)
{
    int width = s.rect.right;
    RECT bar = CaptionBar(s.style, s.ex_style, width);
    // A window without a caption gets an empty bar, and then neither buttons nor text are drawn.
    if (bar.bottom <= bar.top)
        return;
    RECT line { bar.left, bar.bottom, bar.right, bar.bottom + 1 };
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNFACE));
    RECT text = DrawCaptionBar(dc, s, bar, true);
    struct Button {
        int hit;
        UINT kind;
        bool enabled;
    };
    const Button buttons[] = {
        { HTCLOSE, DFCS_CAPTIONCLOSE, !s.no_close },
        { HTMAXBUTTON, s.zoomed ? UINT(DFCS_CAPTIONRESTORE) : UINT(DFCS_CAPTIONMAX), (s.style & WS_MAXIMIZEBOX) != 0 },
        { HTMINBUTTON, s.iconic ? UINT(DFCS_CAPTIONRESTORE) : UINT(DFCS_CAPTIONMIN), (s.style & WS_MINIMIZEBOX) != 0 },
        { HTHELP, DFCS_CAPTIONHELP, true },
    };
    // A button the window does not have gets an empty place and is skipped. One that has a place
    // but is not enabled is drawn greyed, and never as pushed.
    for (const Button& b : buttons) {
        RECT place = CaptionButton(s.style, s.ex_style, width, b.hit);
        if (IsRectEmpty(&place))
            continue;
        UINT state = b.kind | (b.enabled ? 0 : DFCS_INACTIVE) | (s.pressed == b.hit && b.enabled ? DFCS_PUSHED : 0);
        DrawFrameControl(dc, &place, DFC_CAPTION, state);
        // The minimum makes the order of the buttons irrelevant: with left edges at 180, 164 and
        // 148 the text ends at 146.
        text.right = std::min(text.right, place.left - 2);
    }
    DrawCaptionText(dc, hwnd, s, text);
}

} // namespace

// Paints from the outside in over a plain background: border, caption, menu bar, then the inner
// edges. `update` is in screen coordinates and stays the caller's; null or the Win32 value 1 means
// the whole frame.
void PaintFrame(HWND hwnd, HRGN update)
{
    FrameState s;
    if (!ReadState(hwnd, &s))
        return;
    Insets insets = NonClientInsets(s.style, s.ex_style, false);
    int bar = s.menu ? BarHeightOf(hwnd) : 0;
    // The menu bar counts as part of the top inset, so the inner edges drawn at the end start
    // below it.
    insets.top += bar;
    if (!insets.left && !insets.top && !insets.right && !insets.bottom)
        return;
    HDC dc = GetWindowDC(hwnd);
    if (!dc)
        return;
    if (update && update != HRGN(1)) {
        RECT screen {};
        GetWindowRect(hwnd, &screen);
        // The caller's region is copied, because it has to be moved from screen to window
        // coordinates: for a window at (100, 50), the point (110, 60) becomes (10, 10).
        // ExtSelectClipRgn takes a copy too, so `own` can be deleted right after.
        HRGN own = CreateRectRgn(0, 0, 0, 0);
        if (CombineRgn(own, update, nullptr, RGN_COPY) != ERROR) {
            OffsetRgn(own, -screen.left, -screen.top);
            ExtSelectClipRgn(dc, own, RGN_AND);
        }
        DeleteObject(own);
    }
    // Must come before the fill, which covers the whole window rectangle and would wipe out the
    // client area.
    ExcludeClipRect(dc, s.client.left, s.client.top, s.client.right, s.client.bottom);
    FillRect(dc, &s.rect, GetSysColorBrush(COLOR_BTNFACE));
    DrawBorder(dc, s);
    DrawCaption(dc, hwnd, s);
    if (bar)
        PaintMenuBar(hwnd, dc);
    // The edges sit just outside the client area (and its scroll bars).
    RECT inside { insets.left, insets.top, s.rect.right - insets.right, s.rect.bottom - insets.bottom };
    if (s.ex_style & WS_EX_CLIENTEDGE) {
        RECT edge = inside;
        InflateRect(&edge, 2, 2);
        DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    }
    if (s.ex_style & WS_EX_STATICEDGE) {
        RECT edge = inside;
        InflateRect(&edge, 1, 1);
        // With both styles the static edge goes outside the two-pixel client edge. With a left
        // inset of 7, the client edge takes columns 5 and 6 and the static edge column 4.
        if (s.ex_style & WS_EX_CLIENTEDGE)
            InflateRect(&edge, 2, 2);
        DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
    }
    ReleaseDC(hwnd, dc);
}

} // namespace lintavo::user

// Draws a caption bar into any DC and rectangle, without buttons. The flags, not the window,
// decide whether it looks active; the window still supplies the icon, the text and the styles that
// choose the font.
BOOL DrawCaption(HWND hwnd, HDC dc, const RECT* rect, UINT flags)
{
    using namespace lintavo::user;
    if (!dc || !rect)
        return FALSE;
    FrameState s;
    if (!ReadState(hwnd, &s))
        return FALSE;
    s.active = (flags & DC_ACTIVE) != 0;
    RECT text = DrawCaptionBar(dc, s, *rect, (flags & DC_ICON) != 0);
    if (flags & DC_TEXT)
        DrawCaptionText(dc, hwnd, s, text);
    return TRUE;
}
