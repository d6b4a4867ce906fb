// RedrawWindow, GetDCEx, deferred positions, window placement.
#include "frame.h"

#include <memory>

using namespace lintavo::user;

namespace {

// Implements repainting on demand, batched window moves, placement, caption flashing and
// scrolling, mostly by combining simpler window calls. A batch lives in a heap-allocated Deferred
// whose pointer serves as the HDWP: BeginDeferWindowPos creates it, DeferWindowPos appends to it,
// and EndDeferWindowPos applies the moves in order and frees it. Window fields are read and
// written under TreeLock. ScrollWindow is a thin layer over ScrollWindowEx, which moves pixels
// first, then reports or invalidates the uncovered part, and moves child windows last.
struct Deferred {
    std::vector<WINDOWPOS> positions;
};

} // namespace

// Handles the flags in a fixed order: invalidate, validate, then update. RDW_INVALIDATE with
// RDW_UPDATENOW therefore paints what this same call has just marked.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags)
{
    if (hwnd && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!hwnd)
        hwnd = GetDesktopWindow();
    bool all = (flags & RDW_ALLCHILDREN) != 0;
    bool none = (flags & RDW_NOCHILDREN) != 0;
    if (flags & RDW_INVALIDATE) {
        // For the desktop, which a null hwnd also becomes, rect and region are not used; the call
        // goes to InvalidateRect with a null window.
        if (hwnd == GetDesktopWindow()) {
            InvalidateRect(nullptr, nullptr, (flags & RDW_ERASE) != 0);
        } else {
            Guard guard(TreeLock());
            Window* w = FindQuiet(hwnd);
            if (!w)
                return FALSE;
            // The areas are in client coordinates, so the whole client area is moved to the
            // origin: a client of (10, 30, 210, 130) gives (0, 0, 200, 100). A region takes
            // precedence over rect, and with neither this whole area is used.
            RECT whole { 0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top };
            std::vector<RECT> rects = region ? RegionRects(region) : std::vector<RECT> { rect ? *rect : whole };
            for (const RECT& r : rects)
                InvalidateArea(w, r, (flags & RDW_ERASE) != 0, all, none);
            if (flags & RDW_FRAME) {
                w->nc_pending = true;
                WakeThread(w->thread);
            }
        }
    }
    if (flags & RDW_VALIDATE) {
        for (HWND h : VisibleTree(hwnd, all))
            if (h == hwnd || !none)
                region ? ValidateRgn(h, region) : ValidateRect(h, h == hwnd ? rect : nullptr);
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        // RDW_UPDATENOW wins when both flags are set. The erase-only branch relies on
        // GetUpdateRect, whose TRUE argument erases the background of a window with a pending
        // update.
        if (flags & RDW_UPDATENOW) {
            if (none) {
                RECT r;
                if (GetUpdateRect(hwnd, &r, FALSE))
                    SendMessageA(hwnd, WM_PAINT, 0, 0);
            } else {
                UpdateWindow(hwnd);
            }
        } else {
            for (HWND h : VisibleTree(hwnd, !none))
                GetUpdateRect(h, nullptr, TRUE);
        }
    }
    return TRUE;
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags)
{
    HDC dc = (flags & DCX_WINDOW) ? GetWindowDC(hwnd) : GetDC(hwnd);
    // If both region flags are given, DCX_EXCLUDERGN decides and the region is subtracted.
    if (dc && clip && (flags & (DCX_EXCLUDERGN | DCX_INTERSECTRGN)))
        ExtSelectClipRgn(dc, clip, (flags & DCX_EXCLUDERGN) ? RGN_DIFF : RGN_AND);
    return dc;
}

HDWP BeginDeferWindowPos(int count)
{
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* d = new Deferred;
    // The count is only a hint. Reserving is capped at 1024 entries, and the vector grows past
    // that if more positions are added.
    d->positions.reserve(size_t(std::min(count, 1024)));
    return reinterpret_cast<HDWP>(d);
}

HDWP DeferWindowPos(HDWP positions, HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags)
{
    auto* d = reinterpret_cast<Deferred*>(positions);
    // A null from an earlier failed step passes straight through, so a caller can chain calls and
    // check only at the end. After a failure the old handle is freed and must not be used again.
    if (!d)
        return nullptr;
    if (!IsWindow(hwnd)) {
        // A failed step ends the whole set, as the caller is told by null.
        delete d;
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    d->positions.push_back(WINDOWPOS { hwnd, after, x, y, cx, cy, flags });
    return positions;
}

BOOL EndDeferWindowPos(HDWP positions)
{
    // Takes ownership, so the batch is freed on every return and the handle is dead afterwards.
    // One failed move makes the result FALSE but does not stop the later ones.
    std::unique_ptr<Deferred> d(reinterpret_cast<Deferred*>(positions));
    if (!d)
        return FALSE;
    BOOL ok = TRUE;
    for (const WINDOWPOS& p : d->positions)
        if (!SetWindowPos(p.hwnd, p.hwndInsertAfter, p.x, p.y, p.cx, p.cy, p.flags))
            ok = FALSE;
    return ok;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement)
{
    if (!placement) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Guard guard(TreeLock());
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = 0;
    bool iconic = (w->style & WS_MINIMIZE) != 0;
    bool zoomed = (w->style & WS_MAXIMIZE) != 0;
    // Visibility is tested first, so a hidden window reports SW_HIDE even when it is also
    // minimized or maximized.
    placement->showCmd = !(w->style & WS_VISIBLE) ? SW_HIDE
        : iconic                                  ? SW_SHOWMINIMIZED
        : zoomed                                  ? SW_SHOWMAXIMIZED
                                                  : SW_SHOWNORMAL;
    // While minimized or maximized, the current rect is not the restored one, so the saved normal
    // rectangle is reported instead.
    placement->rcNormalPosition = (iconic || zoomed) ? w->normal : w->rect;
    placement->ptMinPosition = iconic ? POINT { w->rect.left, w->rect.top } : POINT { -1, -1 };
    placement->ptMaxPosition = zoomed ? POINT { w->rect.left, w->rect.top } : POINT { -1, -1 };
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement)
{
    if (!placement || placement->length != sizeof(WINDOWPLACEMENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD style;
    {
        // The lock covers only this block; the style is copied out so that SetWindowPos and
        // ShowWindow run after it is released.
        Guard guard(TreeLock());
        Window* w = Find(hwnd);
        if (!w)
            return FALSE;
        style = w->style;
        w->normal = placement->rcNormalPosition;
    }
    const RECT& r = placement->rcNormalPosition;
    // A minimized or maximized window is not moved here; its new normal rectangle has only been
    // stored above.
    if (!(style & (WS_MINIMIZE | WS_MAXIMIZE)))
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(hwnd, int(placement->showCmd));
    return TRUE;
}

BOOL FlashWindow(HWND hwnd, BOOL invert)
{
    HWND top = GetAncestor(hwnd, GA_ROOT);
    if (!top)
        return FALSE;
    bool active = GetActiveWindow() == top;
    // With invert set, the caption is drawn in the opposite of its present state; otherwise it is
    // drawn to match it. The return value is the active state from before the call.
    SendMessageA(top, WM_NCACTIVATE, invert ? !active : active, 0);
    return active;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update_region,
                   LPRECT update_rect, UINT flags)
{
    RECT client;
    if (!GetClientRect(hwnd, &client))
        return ERROR;
    RECT area = scroll ? *scroll : client;
    IntersectRect(&area, &area, &client);
    if (clip)
        IntersectRect(&area, &area, clip);
    HDC dc = GetDC(hwnd);
    if (!dc)
        return ERROR;
    // The pixels that stay inside the area move; the rest is uncovered.
    RECT source = area;
    // Works back from the destination to find which pixels land inside the area. For an area of
    // (0, 0, 100, 100) and dy = -10, source is (0, 10, 100, 110) and kept is (0, 10, 100, 100).
    // The copy fills (0, 0, 100, 90), leaving (0, 90, 100, 100) uncovered. A scroll larger than
    // the area keeps nothing, so all of it is uncovered.
    OffsetRect(&source, -dx, -dy);
    RECT kept;
    IntersectRect(&kept, &source, &area);
    if (!IsRectEmpty(&kept))
        BitBlt(dc, kept.left + dx, kept.top + dy, kept.right - kept.left, kept.bottom - kept.top, dc, kept.left,
               kept.top, SRCCOPY);
    ReleaseDC(hwnd, dc);
    HRGN uncovered = CreateRectRgnIndirect(&area);
    RECT moved = kept;
    OffsetRect(&moved, dx, dy);
    HRGN covered = CreateRectRgnIndirect(&moved);
    int kind = CombineRgn(uncovered, uncovered, covered, RGN_DIFF);
    DeleteObject(covered);
    // The caller's region receives a copy, so it stays valid when the local one is deleted.
    if (update_region)
        CombineRgn(update_region, uncovered, nullptr, RGN_COPY);
    if (update_rect)
        GetRgnBox(uncovered, update_rect);
    if (flags & SW_INVALIDATE)
        InvalidateRgn(hwnd, uncovered, (flags & SW_ERASE) != 0);
    DeleteObject(uncovered);
    if (flags & SW_SCROLLCHILDREN) {
        // The handles are gathered before any child moves, so the walk does not depend on sibling
        // links while SetWindowPos runs.
        std::vector<HWND> children;
        for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            children.push_back(c);
        for (HWND c : children) {
            RECT r;
            GetWindowRect(c, &r);
            // SetWindowPos places a child in its parent's client coordinates, so the screen
            // rectangle is converted first. When a scroll rectangle was given, only children
            // touching the area move.
            MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
            RECT hit;
            if (!scroll || IntersectRect(&hit, &r, &area))
                SetWindowPos(c, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return kind;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip)
{
    // Children move only when the whole client area is scrolled. Comparing with ERROR counts a
    // scroll that uncovers nothing as success, since NULLREGION is a different value.
    return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr,
                          SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN))
        != ERROR;
}
