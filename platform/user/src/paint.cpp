// Update regions, invalidation, WM_PAINT support and window DCs.
//
// Every top-level window draws into pixels of its own (its whole window
// rectangle); a child draws into its top-level window's pixels through a DC
// whose origin is the child's place there and whose visible area is the part
// not cut off by its ancestors. Windows with WS_CLIPCHILDREN or
// WS_CLIPSIBLINGS have the children or the siblings above them excluded
// from the DC's clip.
#include "display_adapter.h"
#include "frame.h"

#include <gdi/internal.h>

#include <algorithm>
#include <mutex>

namespace lintavo::user {

namespace {

// Turns invalidation into painting and finished pixels into screen contents. Invalidation ends in
// AddUpdate, which grows a window's update region and wakes its thread; BeginPaint then hands out
// a DC from MakeDC clipped to that region and clears it, and EndPaint composes the top-level
// window onto the screen. Drawing goes into the top-level window's surface, and Compose copies the
// surfaces to the screen from the bottom window up. The tree, regions and surfaces are shared
// under TreeLock, which must be re-entrant because functions holding it call others that take it
// again.
Window* TopOf(Window* w)
{
    // The climb stops at a direct child of the desktop, or below a parent that has no parent
    // itself. That is why ComposeWindow still checks that the result hangs from the desktop.
    while (w->parent && w->parent != Desktop() && w->parent->parent)
        w = w->parent;
    return w;
}

// A window counts as visible only if it and each ancestor up to the desktop have WS_VISIBLE. A
// chain that ends without reaching the desktop, or a null window, gives false.
bool Visible(const Window* w)
{
    for (; w && w != Desktop(); w = w->parent) {
        if (!(w->style & WS_VISIBLE))
            return false;
        if (!w->parent)
            return false;
    }
    return w == Desktop();
}

// The offset of the window's own coordinates (window, not client) in its
// top-level window's pixels.
POINT OffsetInTop(Window* w)
{
    Window* top = TopOf(w);
    POINT a = WindowOrigin(w);
    POINT b = WindowOrigin(top);
    return { a.x - b.x, a.y - b.y };
}

// An empty intersection comes back as an all-zero rectangle, so callers can go on intersecting it
// or test it with IsRectEmpty.
RECT Intersect(RECT a, const RECT& b)
{
    RECT r;
    if (!IntersectRect(&r, &a, &b))
        SetRectEmpty(&r);
    return r;
}

// The DC's origin is the window corner when whole_window is set and the client corner otherwise.
// The update region is kept in client coordinates, so clip_for_paint belongs with a client DC, and
// callers here pair them that way. The caller must delete the DC.
HDC MakeDC(HWND hwnd, bool whole_window, bool clip_for_paint)
{
    Guard guard(TreeLock());
    Window* w = Find(hwnd);
    if (!w)
        return nullptr;
    if (w == Desktop())
        return CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    Window* top = TopOf(w);
    HBITMAP surface = SurfaceOf(top);
    if (!surface)
        return nullptr;
    POINT offset = OffsetInTop(w);
    // The area starts in the window's own coordinates, where client is already an offset rectangle
    // inside the window, and is then moved into the pixels of the top-level window.
    RECT area = whole_window ? RECT { 0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top } : w->client;
    OffsetRect(&area, offset.x, offset.y);
    // Cut by every ancestor's client area.
    for (Window* p = w; p != top; p = p->parent) {
        Window* parent = p->parent;
        POINT po = OffsetInTop(parent);
        RECT client = parent->client;
        OffsetRect(&client, po.x, po.y);
        area = Intersect(area, client);
    }
    // The origin stays at the window's or client's corner even when ancestors cut that corner off;
    // only the visible area shrinks. Coordinates used for drawing therefore do not depend on how
    // much is hidden.
    POINT origin { offset.x + (whole_window ? 0 : w->client.left), offset.y + (whole_window ? 0 : w->client.top) };
    HDC dc = gdi::CreateDCOnBitmap(surface, origin, area);
    if (!dc)
        return nullptr;
    // Takes another window's full rectangle, frame included, out of the clip. The rectangle is
    // turned into DC coordinates by subtracting the origin, and hidden windows cut nothing.
    auto exclude = [&](Window* other) {
        if (!(other->style & WS_VISIBLE))
            return;
        POINT o = OffsetInTop(other);
        RECT r { o.x - origin.x, o.y - origin.y, o.x - origin.x + other->rect.right - other->rect.left,
                 o.y - origin.y + other->rect.bottom - other->rect.top };
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    };
    if (w->style & WS_CLIPCHILDREN)
        for (Window* c : w->children)
            exclude(c);
    for (Window* x = w; x != top; x = x->parent) {
        if (!(x->style & WS_CLIPSIBLINGS) && x == w)
            continue;
        if (!(x->style & WS_CLIPSIBLINGS))
            continue;
        // Children are listed topmost first, so the siblings before x are those above it. The walk
        // stops at x because the ones below must not cut its drawing. The outer loop repeats this
        // for the ancestors, whose own upper siblings can cover w as well.
        for (Window* s : x->parent->children) {
            if (s == x)
                break;
            exclude(s);
        }
    }
    // Window regions of the window and of its ancestors cut the drawing.
    for (Window* x = w;; x = x->parent) {
        if (x->region) {
            POINT o = OffsetInTop(x);
            // A copy is moved rather than x->region itself, since OffsetRgn changes a region in
            // place and the stored one must stay in window coordinates.
            HRGN region = CreateRectRgn(0, 0, 0, 0);
            CombineRgn(region, x->region, nullptr, RGN_COPY);
            OffsetRgn(region, o.x - origin.x, o.y - origin.y);
            ExtSelectClipRgn(dc, region, RGN_AND);
            DeleteObject(region);
        }
        if (x == top)
            break;
    }
    // With no update region the DC is not narrowed here, so a BeginPaint without pending damage
    // can draw in the whole visible client area.
    if (clip_for_paint && w->update) {
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(region, w->update, nullptr, RGN_COPY);
        ExtSelectClipRgn(dc, region, RGN_AND);
        DeleteObject(region);
    }
    return dc;
}

// Copies the visible parts of one top-level window's pixels inside `area`
// (screen coordinates) to the screen.
void DrawTopLevel(Window* w, const RECT& area, uint32_t* screen, int stride, const RECT& bounds)
{
    if (!w->surface)
        return;
    gdi::PixelBuffer pixels;
    if (!gdi::GetBitmapPixelBuffer(w->surface, &pixels) || pixels.bitCount != 32)
        return;
    POINT o = WindowOrigin(w);
    // The surface is resized only when SurfaceOf next runs, so it can differ from the window's
    // present size. Taking the smaller extent keeps the copy from reading outside the pixels.
    RECT place { o.x, o.y, o.x + std::min<LONG>(pixels.width, w->rect.right - w->rect.left),
                 o.y + std::min<LONG>(pixels.height, w->rect.bottom - w->rect.top) };
    RECT clip = Intersect(Intersect(place, area), bounds);
    if (IsRectEmpty(&clip))
        return;
    std::vector<RECT> parts;
    if (w->region) {
        // The window region is in window coordinates, so each rectangle is moved to the screen
        // before clipping. Pixels outside the region are left as the windows below drew them.
        for (RECT r : RegionRects(w->region)) {
            OffsetRect(&r, o.x, o.y);
            r = Intersect(r, clip);
            if (!IsRectEmpty(&r))
                parts.push_back(r);
        }
    } else {
        parts.push_back(clip);
    }
    // WS_EX_LAYERED alone changes nothing: until SetLayeredWindowAttributes stores a flag, the
    // window is copied as opaque.
    bool layered = (w->ex_style & WS_EX_LAYERED) && w->layered_flags;
    bool keyed = layered && (w->layered_flags & LWA_COLORKEY);
    unsigned alpha = layered && (w->layered_flags & LWA_ALPHA) ? w->layered_alpha : 255;
    // A COLORREF keeps red in the low byte while the pixels keep blue there, so the outer bytes
    // are swapped. RGB(255, 128, 0) is 0x0080FF and becomes 0xFF8000.
    uint32_t key = ((w->layered_key & 0xFF) << 16) | (w->layered_key & 0xFF00) | ((w->layered_key >> 16) & 0xFF);
    for (const RECT& r : parts)
        for (LONG y = r.top; y < r.bottom; ++y) {
            const auto* from = reinterpret_cast<const uint32_t*>(pixels.row(y - o.y)) + (r.left - o.x);
            uint32_t* to
                = reinterpret_cast<uint32_t*>(reinterpret_cast<BYTE*>(screen) + ptrdiff_t(y) * stride) + r.left;
            for (LONG x = 0; x < r.right - r.left; ++x) {
                uint32_t src = from[x];
                // The top byte is ignored in the comparison. A match leaves the screen pixel as it
                // is, so whatever lies beneath shows through.
                if (keyed && (src & 0xFFFFFF) == key)
                    continue;
                if (alpha == 255) {
                    to[x] = src | 0xFF000000u;
                    continue;
                }
                uint32_t dst = to[x];
                uint32_t out = 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    unsigned a = (src >> shift) & 0xFF;
                    unsigned b = (dst >> shift) & 0xFF;
                    // Adding 127 before dividing rounds to the nearest value. With a source of
                    // 200, a screen value of 100 and alpha 128 the sum is 25600 + 12700 + 127 =
                    // 38427, which gives 150.
                    out |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
                }
                to[x] = out;
            }
        }
}

// Draws this process's top-level windows over `area`, bottom to top.
void DrawWindows(const RECT& area)
{
    Guard guard(TreeLock());
    uint32_t* screen = screen::Pixels();
    RECT bounds = screen::Bounds();
    int stride = screen::Stride();
    auto& list = Desktop()->children;
    // The list runs from topmost to bottommost, so it is walked backwards and upper windows
    // overwrite or blend with what lower ones have drawn.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (((*it)->style & WS_VISIBLE) && !(*it)->destroyed)
            DrawTopLevel(*it, area, screen, stride, bounds);
}

// Lists the visible top-level windows, topmost first, with their pixels, to
// a display that shows each of them itself.
void PresentTopLevels(const RECT& area)
{
    std::vector<display::TopLevelWindow> list;
    HWND active = GetActiveWindow();
    for (Window* w : Desktop()->children) {
        if (!(w->style & WS_VISIBLE) || w->destroyed || !w->surface)
            continue;
        gdi::PixelBuffer pixels;
        // The display gets a bare pointer to the first row and a stride, so only 32-bit surfaces
        // stored top row first can be passed on.
        if (!gdi::GetBitmapPixelBuffer(w->surface, &pixels) || pixels.bitCount != 32 || !pixels.topDown)
            continue;
        display::TopLevelWindow t;
        t.id = reinterpret_cast<uint64_t>(w->handle);
        POINT o = WindowOrigin(w);
        t.rect = RECT { o.x, o.y, o.x + w->rect.right - w->rect.left, o.y + w->rect.bottom - w->rect.top };
        t.title = w->text;
        t.style = w->style;
        t.exStyle = w->ex_style;
        t.owner = w->owner ? reinterpret_cast<uint64_t>(w->owner->handle) : 0;
        t.active = w->handle == active;
        if (w->region) {
            t.hasRegion = true;
            t.region = RegionRects(w->region);
        }
        t.layeredFlags = w->layered_flags;
        t.layeredKey = w->layered_key;
        t.layeredAlpha = w->layered_alpha;
        // This points into the window's surface and copies nothing. It holds only while the
        // surface exists, and Compose keeps TreeLock across the call to PresentWindows.
        t.pixels = reinterpret_cast<const uint32_t*>(pixels.bits);
        t.width = pixels.width;
        t.height = pixels.height;
        t.stride = pixels.stride;
        list.push_back(std::move(t));
    }
    screen::PresentWindows(list, area);
}

// Its constructor runs during static initialisation and registers how window DCs are made and
// given back. Giving one back deletes the DC first and then composes the window, so that what was
// drawn reaches the screen.
struct Provider {
    Provider()
    {
        gdi::SetWindowDCProvider([](HWND hwnd) { return MakeDC(hwnd, false, false); },
                                 [](HWND hwnd, HDC dc) {
                                     int done = DeleteDC(dc) ? 1 : 0;
                                     ComposeWindow(hwnd);
                                     return done;
                                 });
    }
};
Provider g_provider;

// The display is opened on first use, not when the library is loaded, so
// that a program that never shows a window needs none.
void ConnectRepaint()
{
    static std::once_flag once;
    std::call_once(once, [] { screen::SetRepaint(DrawWindows); });
}

} // namespace

// Invalidates `rect` (client coordinates of `w`) in `w` and, following the
// default rule, in children not clipped out.
void InvalidateArea(Window* w, const RECT& rect, bool erase, bool all_children, bool no_children)
{
    // AddUpdate clips the rectangle to the client area and ignores windows that are not visible,
    // so callers may pass a rectangle that reaches outside.
    AddUpdate(w, rect, erase);
    // no_children wins over all_children. Without either, WS_CLIPCHILDREN stops the walk, as such
    // a parent never draws over its children and so does not spoil them.
    if (no_children || (!all_children && (w->style & WS_CLIPCHILDREN)))
        return;
    for (Window* c : w->children) {
        if (!(c->style & WS_VISIBLE))
            continue;
        RECT local = rect;
        // A child's rect is relative to its parent's client area and its client to its own corner,
        // so both are subtracted. With rect at (10, 20) and client at (2, 2), the area (15,
        // 30)-(60, 60) becomes (3, 8)-(48, 38).
        OffsetRect(&local, -(c->rect.left + c->client.left), -(c->rect.top + c->client.top));
        RECT client { 0, 0, c->client.right - c->client.left, c->client.bottom - c->client.top };
        RECT part = Intersect(local, client);
        if (!IsRectEmpty(&part))
            InvalidateArea(c, part, erase, all_children, no_children);
        // A child whose frame lies in the area repaints its frame too.
        RECT frame = c->rect;
        if (IntersectRect(&frame, &frame, &rect))
            c->nc_pending = true;
    }
}

// Returns the region's rectangles in the region's own coordinates. A null region, an empty one or
// a failed query gives an empty list.
std::vector<RECT> RegionRects(HRGN region)
{
    std::vector<RECT> rects;
    // The first call asks only for the size and the second fills the buffer. Two rectangles need
    // 32 bytes of header and 2 * 16 of data, 64 in all; the count is also limited to what the
    // buffer can hold.
    DWORD size = region ? GetRegionData(region, 0, nullptr) : 0;
    std::vector<BYTE> data(size);
    if (size && GetRegionData(region, size, reinterpret_cast<RGNDATA*>(data.data())) == size) {
        auto* header = reinterpret_cast<RGNDATA*>(data.data());
        auto* r = reinterpret_cast<const RECT*>(header->Buffer);
        size_t count = std::min<size_t>(header->rdh.nCount, (size - sizeof(RGNDATAHEADER)) / sizeof(RECT));
        rects.assign(r, r + count);
    }
    return rects;
}

// Lists handles rather than pointers so that callers can send messages with TreeLock released and
// look each window up again. Parents come before their children, and a hidden window drops its
// whole subtree. The ancestors of hwnd are not examined.
std::vector<HWND> VisibleTree(HWND hwnd, bool children)
{
    std::vector<HWND> out;
    Guard guard(TreeLock());
    Window* w = FindQuiet(hwnd);
    if (!w)
        return out;
    std::vector<Window*> stack { w };
    while (!stack.empty()) {
        Window* x = stack.back();
        stack.pop_back();
        if (!(x->style & WS_VISIBLE))
            continue;
        out.push_back(x->handle);
        // Pushed in reverse so that the topmost child is popped first.
        if (children)
            stack.insert(stack.end(), x->children.rbegin(), x->children.rend());
    }
    return out;
}

// Rebuilds a screen area in layers: the desktop, this process's windows over it, and then the
// display's own step for foreign windows above. The change is announced only after all of them are
// in place. The area is in screen coordinates and is cut to the screen first.
void Compose(const RECT& area)
{
    ConnectRepaint();
    RECT r = Intersect(area, screen::Bounds());
    if (IsRectEmpty(&r))
        return;
    Guard guard(TreeLock());
    screen::PaintDesktop(r);
    DrawWindows(r);
    screen::PaintForeignAbove(r);
    screen::ScreenChanged(r);
    if (screen::PresentsWindows())
        PresentTopLevels(r);
}

// Composes the whole rectangle of the top-level window that holds hwnd, however little was drawn.
// Nothing happens for the desktop, for an unknown handle or for a window that is hidden or not
// attached to the desktop.
void ComposeWindow(HWND hwnd)
{
    Guard guard(TreeLock());
    Window* w = FindQuiet(hwnd);
    if (!w || w == Desktop())
        return;
    Window* top = TopOf(w);
    if (top->parent != Desktop() || !Visible(top))
        return;
    POINT o = WindowOrigin(top);
    Compose(RECT { o.x, o.y, o.x + top->rect.right - top->rect.left, o.y + top->rect.bottom - top->rect.top });
}

// Adds a client rectangle to the update region, which is null exactly when nothing is waiting. The
// erase flag is only ever set here, so a later call without erase does not cancel an earlier
// request.
void AddUpdate(Window* w, const RECT& rect, bool erase)
{
    if (!Visible(w))
        return;
    RECT client { 0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top };
    RECT part = Intersect(rect, client);
    if (IsRectEmpty(&part))
        return;
    HRGN add = CreateRectRgnIndirect(&part);
    if (!w->update) {
        w->update = add;
    } else {
        // The first region is kept as w->update itself; later ones are merged into it and must be
        // deleted here, or their handles would leak.
        CombineRgn(w->update, w->update, add, RGN_OR);
        DeleteObject(add);
    }
    if (erase)
        w->erase_pending = true;
    // The wake makes a thread sleeping in GetMessageA look again, and it then finds the window
    // through FindPaintable.
    WakeThread(w->thread);
}

// Marks the frame and the whole client area of w and of its visible descendants, with erasing.
// Unlike InvalidateArea it goes into children whatever the clip styles say.
void InvalidateTree(Window* w)
{
    if (!Visible(w))
        return;
    w->nc_pending = true;
    AddUpdate(w, RECT { 0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top }, true);
    WakeThread(w->thread);
    for (Window* c : w->children)
        InvalidateTree(c);
}

// Invalidates what lies under w's rectangle when w moves, hides or changes shape. It reads w->rect
// as it is now, so it must be called while that still describes the area being uncovered.
void ExposeBehind(Window* w)
{
    Window* parent = w->parent;
    if (!parent || parent == Desktop() || !Visible(parent)) {
        // A top-level window uncovers the windows beneath it.
        if (parent == Desktop()) {
            POINT o = WindowOrigin(w);
            RECT area { o.x, o.y, o.x + w->rect.right - w->rect.left, o.y + w->rect.bottom - w->rect.top };
            for (Window* other : parent->children) {
                if (other == w || !(other->style & WS_VISIBLE))
                    continue;
                POINT oo = WindowOrigin(other);
                RECT r { oo.x, oo.y, oo.x + other->rect.right - other->rect.left,
                         oo.y + other->rect.bottom - other->rect.top };
                RECT hit;
                if (IntersectRect(&hit, &r, &area)) {
                    other->nc_pending = true;
                    // From screen to client coordinates: with the other window at (50, 50) and its
                    // client at (4, 24), a hit at (100, 100) becomes (46, 26).
                    OffsetRect(&hit, -(oo.x + other->client.left), -(oo.y + other->client.top));
                    InvalidateArea(other, hit, true, false, false);
                }
            }
        }
        return;
    }
    RECT r = w->rect; // in the parent's client coordinates
    // The parent is invalidated without its children, because the loop below gives each visible
    // sibling just the part that overlaps w.
    InvalidateArea(parent, r, true, false, true);
    for (Window* s : parent->children) {
        if (s == w || !(s->style & WS_VISIBLE))
            continue;
        RECT hit;
        if (IntersectRect(&hit, &s->rect, &r)) {
            s->nc_pending = true;
            OffsetRect(&hit, -(s->rect.left + s->client.left), -(s->rect.top + s->client.top));
            InvalidateArea(s, hit, true, false, false);
        }
    }
}

// Returns the pixels of a top-level window, making them on first use and again whenever its size
// changes. The window owns the bitmap, so callers must not delete it.
HBITMAP SurfaceOf(Window* top)
{
    ConnectRepaint();
    // A window of zero width or height still gets one pixel, because a bitmap without extent
    // cannot be created.
    int width = std::max<LONG>(1, top->rect.right - top->rect.left);
    int height = std::max<LONG>(1, top->rect.bottom - top->rect.top);
    if (top->surface && top->surface_width == width && top->surface_height == height)
        return top->surface;
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height stores the top row first, which PresentTopLevels requires.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP surface = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // If creation fails the old surface stays in use, which may be null or of another size. On
    // success the old pixels are not carried over, so the contents must be painted again.
    if (!surface)
        return top->surface;
    if (top->surface)
        DeleteObject(top->surface);
    top->surface = surface;
    top->surface_width = width;
    top->surface_height = height;
    return surface;
}

// The point is in window coordinates. A window without a region contains every point as far as
// this test goes.
bool WindowRegionContains(Window* w, POINT point)
{
    return !w->region || PtInRegion(w->region, point.x, point.y);
}

void FreeSurface(Window* w)
{
    if (w->region)
        DeleteObject(w->region);
    w->region = nullptr;
    if (w->surface)
        DeleteObject(w->surface);
    w->surface = nullptr;
}

} // namespace lintavo::user

using namespace lintavo::user;

namespace {

// A null hwnd or the desktop invalidates all top-level windows with their children. Otherwise a
// region takes precedence over a rectangle, and with neither the whole client area is used.
BOOL Invalidate(HWND hwnd, HRGN region, const RECT* rect, bool erase)
{
    Guard guard(TreeLock());
    Window* w = hwnd ? Find(hwnd) : Desktop();
    if (!w)
        return FALSE;
    if (w == Desktop()) {
        for (Window* c : w->children)
            InvalidateTree(c);
        return TRUE;
    }
    RECT area { 0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top };
    if (region) {
        // Each rectangle of the region counts on its own.
        for (const RECT& r : RegionRects(region))
            InvalidateArea(w, r, erase, false, false);
        return TRUE;
    }
    InvalidateArea(w, rect ? *rect : area, erase, false, false);
    return TRUE;
}

BOOL Validate(HWND hwnd, HRGN region, const RECT* rect)
{
    Guard guard(TreeLock());
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    if (!w->update)
        return TRUE;
    // With neither a region nor a rectangle everything is validated, and the pending erase is
    // dropped too.
    if (!region && !rect) {
        DeleteObject(w->update);
        w->update = nullptr;
        w->erase_pending = false;
        return TRUE;
    }
    // A region passed in belongs to the caller and is not deleted; only the one made here from a
    // rectangle is.
    HRGN remove = region ? region : CreateRectRgnIndirect(rect);
    CombineRgn(w->update, w->update, remove, RGN_DIFF);
    if (!region)
        DeleteObject(remove);
    RECT box;
    // An emptied region is deleted and set to null. FindPaintable tests only the handle, so an
    // empty region left here would keep producing WM_PAINT.
    if (GetRgnBox(w->update, &box) == NULLREGION) {
        DeleteObject(w->update);
        w->update = nullptr;
        w->erase_pending = false;
    }
    return TRUE;
}

// Erases without validating: the update region stays, and only the erase flag is used up. The flag
// is cleared before the message goes out, so a nested call does not erase again. The message is
// sent with TreeLock released because the procedure may run on another thread.
void EraseIfPending(HWND hwnd)
{
    bool erase = false;
    {
        Guard guard(TreeLock());
        Window* w = FindQuiet(hwnd);
        if (w && w->erase_pending) {
            w->erase_pending = false;
            erase = true;
        }
    }
    if (erase) {
        HDC dc = MakeDC(hwnd, false, true);
        if (dc) {
            SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
            DeleteDC(dc);
        }
    }
}

} // namespace

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    return Invalidate(hwnd, nullptr, rect, erase != FALSE);
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase)
{
    return Invalidate(hwnd, region, nullptr, erase != FALSE);
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    return Validate(hwnd, nullptr, rect);
}

BOOL ValidateRgn(HWND hwnd, HRGN region)
{
    return Validate(hwnd, region, nullptr);
}

// Reports the bounding box without validating anything. The box is read before the background is
// erased, and rect may be null when only the yes or no answer is wanted.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase)
{
    RECT box {};
    {
        Guard guard(TreeLock());
        Window* w = Find(hwnd);
        if (!w)
            return FALSE;
        if (w->update)
            GetRgnBox(w->update, &box);
    }
    if (erase && !IsRectEmpty(&box))
        EraseIfPending(hwnd);
    if (rect)
        *rect = box;
    return !IsRectEmpty(&box);
}

// Copies the update region into the caller's region, which must already exist. With nothing
// pending that region is emptied and NULLREGION returned.
int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase)
{
    int kind;
    {
        Guard guard(TreeLock());
        Window* w = Find(hwnd);
        if (!w || !region)
            return ERROR;
        if (!w->update) {
            SetRectRgn(region, 0, 0, 0, 0);
            return NULLREGION;
        }
        kind = CombineRgn(region, w->update, nullptr, RGN_COPY);
    }
    if (erase)
        EraseIfPending(hwnd);
    return kind;
}

// Sends WM_PAINT directly, past the queue, to hwnd and its visible descendants, parents first. The
// handles are collected beforehand and each window is checked again just before its turn, since an
// earlier procedure may have destroyed, hidden or painted it.
BOOL UpdateWindow(HWND hwnd)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::vector<HWND> order = VisibleTree(hwnd, true);
    for (HWND h : order) {
        bool needs;
        {
            Guard guard(TreeLock());
            Window* x = FindQuiet(h);
            needs = x && (x->update || x->nc_pending) && Visible(x);
        }
        if (needs)
            SendMessageA(h, WM_PAINT, 0, 0);
    }
    return TRUE;
}

// Works in a fixed order: frame, caret, DC, then clearing the update region, then the background.
// The DC must be made before the region is deleted, as it takes its clip from it. Clearing the
// region is what stops further WM_PAINT messages.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint)
{
    if (!paint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    *paint = PAINTSTRUCT {};
    bool frame = false;
    {
        Guard guard(TreeLock());
        Window* w = Find(hwnd);
        if (!w)
            return nullptr;
        // The flag is read and cleared together, so that a WM_NCPAINT handler which invalidates
        // the frame again is not forgotten.
        frame = w->nc_pending;
        w->nc_pending = false;
    }
    if (frame)
        SendMessageA(hwnd, WM_NCPAINT, 1, 0);
    CaretBeforePaint(hwnd);
    HDC dc = MakeDC(hwnd, false, true);
    if (!dc)
        return nullptr;
    bool erase = false;
    {
        Guard guard(TreeLock());
        Window* w = FindQuiet(hwnd);
        if (w && w->update)
            GetRgnBox(w->update, &paint->rcPaint);
        erase = w && w->erase_pending;
        if (w) {
            w->erase_pending = false;
            if (w->update)
                DeleteObject(w->update);
            w->update = nullptr;
        }
    }
    paint->hdc = dc;
    // fErase tells the program to erase by itself: it is TRUE only when an erase was due and the
    // WM_ERASEBKGND handler returned 0.
    if (erase)
        paint->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

// The DC is deleted before the caret returns and the window is composed, so the screen gets the
// finished drawing with the caret in it.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    if (!paint || !paint->hdc)
        return FALSE;
    DeleteDC(paint->hdc);
    CaretAfterPaint(hwnd);
    ComposeWindow(hwnd);
    return TRUE;
}

HDC GetWindowDC(HWND hwnd)
{
    return MakeDC(hwnd, true, false);
}

// What lies behind is invalidated over the full window rectangle first, then the region is
// replaced and the window itself repainted. A null region gives back the full rectangle. The
// caller must not use or delete the region after success.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw)
{
    Guard guard(TreeLock());
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    bool visible = (w->style & WS_VISIBLE) != 0;
    if (visible && redraw)
        ExposeBehind(w);
    // The window system owns the region from now on.
    if (w->region)
        DeleteObject(w->region);
    w->region = region;
    if (visible && redraw)
        InvalidateTree(w);
    return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region)
{
    Guard guard(TreeLock());
    Window* w = Find(hwnd);
    if (!w || !region || !w->region)
        return ERROR;
    return CombineRgn(region, w->region, nullptr, RGN_COPY);
}

// Only the two known flags are stored. The window's pixels do not change, only the way
// DrawTopLevel combines them, so composing is enough and no WM_PAINT is needed.
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags)
{
    {
        Guard guard(TreeLock());
        Window* w = Find(hwnd);
        if (!w)
            return FALSE;
        if (!(w->ex_style & WS_EX_LAYERED)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        w->layered_key = key;
        w->layered_alpha = alpha;
        w->layered_flags = flags & (LWA_COLORKEY | LWA_ALPHA);
    }
    ComposeWindow(hwnd);
    return TRUE;
}

// Each output pointer may be null. A window without WS_EX_LAYERED gives FALSE.
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags)
{
    Guard guard(TreeLock());
    Window* w = Find(hwnd);
    if (!w || !(w->ex_style & WS_EX_LAYERED))
        return FALSE;
    if (key)
        *key = w->layered_key;
    if (alpha)
        *alpha = w->layered_alpha;
    if (flags)
        *flags = w->layered_flags;
    return TRUE;
}
