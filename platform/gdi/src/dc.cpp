// Device contexts: creation, SelectObject, SaveDC/RestoreDC, device
// capabilities, the virtual screen, coordinates and DC attributes.
#include "dc.h"
#include "pixels.h"

#include <algorithm>
#include <cmath>
#include <strings.h>
#include <unordered_set>

namespace gdi {

namespace {

// Holds every DC that newDC has made and DeleteDC has not yet removed. A handle is just the DC's
// address, so membership here is what makes a handle valid. lookupDC, newDC and DeleteDC hold
// gdiLock() while they touch the set, and new code that uses it must do the same.
std::unordered_set<DC*>& liveDCs()
{
    // Allocated once and never freed, so the set is still usable by code that runs during static
    // destruction at exit.
    static auto* dcs = new std::unordered_set<DC*>;
    return *dcs;
}

// Horizontal and vertical pixels per inch. GetDeviceCaps reads them on each call, but SetMapMode
// copies them into the viewport extents, so a DC already in a metric mode keeps the old scale
// until its mode is set again.
int g_logPixels = 96;
int g_logPixelsY = 96;
// Depth reported for BITSPIXEL; 0 means the screen bitmap's real bit count.
int g_reportedScreenDepth = 0;
WindowDCProvider g_windowProvider;
WindowDCReleaser g_windowReleaser;
ScreenReadHook g_screenReadHook;
ScreenDrawHook g_screenDrawHook;

// The one bitmap behind Display DCs, built on first use. SetScreenSurface changes it in place
// rather than replacing it, so the handle stored in existing DC states stays good when the screen
// is resized or changes depth.
BitmapObject* screenObject()
{
    static BitmapObject* screen = [] {
        BitmapObject* bm = newBitmap(1024, 768, 32, true, false, 4);
        bm->stock = true;
        registerObject(bm);
        return bm;
    }();
    return screen;
}

// A 2D affine map held in doubles, so that chained page and world steps are rounded once, in
// apply, and not at each stage. The defaults form the identity.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0; // x' = a x + c y + e, y' = b x + d y + f
    // Device coordinates are kept within +-2^29 so that no later
    // arithmetic on them (differences, doubled steps) overflows.
    POINT apply(double x, double y) const
    {
        // Rounds halves upwards: 2.5 gives 3 and -2.5 gives -2. The clamp comes before the cast
        // because converting an out-of-range double to LONG is undefined, and a NaN or infinity
        // becomes 0 for the same reason.
        auto fit = [](double v) {
            return std::isfinite(v) ? (LONG)std::clamp(std::floor(v + 0.5), -536870912.0, 536870912.0) : 0;
        };
        return POINT { fit(a * x + c * y + e), fit(b * x + d * y + f) };
    }
};

// Builds the window-to-viewport map: subtract the window origin, scale, add the viewport origin.
// In MM_LOENGLISH at 96 dpi the extents are 100,100 and 96,-96, so the scales are 0.96 and -0.96,
// and logical y 100 lands 96 pixels above the viewport origin. MM_TEXT ignores the extents, and a
// zero window extent falls back to scale 1 instead of dividing by zero.
Affine pageToDevice(const DCState& s)
{
    Affine m;
    double sx = 1, sy = 1;
    if (s.mapMode != MM_TEXT && s.windowExt.cx != 0 && s.windowExt.cy != 0) {
        sx = (double)s.viewportExt.cx / s.windowExt.cx;
        sy = (double)s.viewportExt.cy / s.windowExt.cy;
    }
    m.a = sx;
    m.d = sy;
    m.e = s.viewportOrg.x - s.windowOrg.x * sx;
    m.f = s.viewportOrg.y - s.windowOrg.y * sy;
    return m;
}

// Composes two maps so that `first` acts on the point before `then`. The order matters: swapping
// the arguments gives a different result as soon as a scale meets a translation.
Affine multiply(const Affine& first, const Affine& then)
{
    Affine r;
    r.a = first.a * then.a + first.b * then.c;
    r.b = first.a * then.b + first.b * then.d;
    r.c = first.c * then.a + first.d * then.c;
    r.d = first.c * then.b + first.d * then.d;
    r.e = first.e * then.a + first.f * then.c + then.e;
    r.f = first.e * then.b + first.f * then.d + then.f;
    return r;
}

// The full logical-to-device map, world transform first and page mapping second. Outside
// GM_ADVANCED the stored world transform is ignored but not cleared, so it takes effect again when
// the mode is switched back.
Affine combined(const DC* dc)
{
    Affine page = pageToDevice(dc->s);
    if (dc->s.graphicsMode != GM_ADVANCED)
        return page;
    const XFORM& w = dc->s.world;
    Affine world { w.eM11, w.eM12, w.eM21, w.eM22, w.eDx, w.eDy };
    return multiply(world, page);
}

// Takes one selection hold on each object of a state. Every DCState kept by a DC, current or
// saved, owns its own set of holds, which releaseState gives back; copying a state without moving
// or adding holds unbalances the counts.
void holdState(const DCState& s)
{
    addSelection(s.bitmap);
    addSelection(s.pen);
    addSelection(s.brush);
    addSelection(s.font);
    addSelection(s.palette);
}

// Gives back the holds of one state. The bitmap's count is read before its hold is released, so a
// value of 1 means this hold is the last and the bitmap no longer belongs to a DC. With a saved
// copy still holding it the count is at least 2 and selectedIn stays.
void releaseState(const DCState& s)
{
    if (auto* bm = lookupAs<BitmapObject>(s.bitmap, OBJ_BITMAP))
        if (bm->selections <= 1)
            bm->selectedIn = nullptr;
    releaseSelection(s.bitmap);
    releaseSelection(s.pen);
    releaseSelection(s.brush);
    releaseSelection(s.font);
    releaseSelection(s.palette);
}

// Creates a DC with default objects selected: memory DCs start on the stock bitmap, the other
// kinds on the screen. It enters the live set only after its state is filled in and held, so
// lookupDC cannot return a half-built one.
HDC newDC(DC::Kind kind)
{
    auto* dc = new DC;
    dc->kind = kind;
    dc->s.bitmap = kind == DC::Kind::Memory ? stockBitmap() : (HGDIOBJ)screenObject();
    dc->s.pen = GetStockObject(BLACK_PEN);
    dc->s.brush = GetStockObject(WHITE_BRUSH);
    dc->s.font = GetStockObject(SYSTEM_FONT);
    holdState(dc->s);
    std::lock_guard<std::recursive_mutex> guard(gdiLock());
    liveDCs().insert(dc);
    return (HDC)dc;
}

// Makes both axes of MM_ISOTROPIC scale equally by shrinking the viewport extent of the axis with
// the larger scale; signs are kept, so a flipped axis stays flipped. With window 100,100 and
// viewport 200,-50 the scales are 2 and 0.5, so the viewport becomes 50,-50. Does nothing in other
// modes or with a zero window extent.
void fixIsotropic(DCState& s)
{
    if (s.mapMode != MM_ISOTROPIC || s.windowExt.cx == 0 || s.windowExt.cy == 0)
        return;
    double rx = std::fabs((double)s.viewportExt.cx / s.windowExt.cx);
    double ry = std::fabs((double)s.viewportExt.cy / s.windowExt.cy);
    if (rx > ry) {
        LONG cx = (LONG)std::lround(std::fabs((double)s.windowExt.cx) * ry);
        s.viewportExt.cx = s.viewportExt.cx < 0 ? -cx : cx;
    } else if (ry > rx) {
        LONG cy = (LONG)std::lround(std::fabs((double)s.windowExt.cy) * rx);
        s.viewportExt.cy = s.viewportExt.cy < 0 ? -cy : cy;
    }
}

} // namespace

// Turns a handle into a DC, or null if it is not live. The pointer is only compared with the set's
// members and not dereferenced, so a stale or made-up handle can be tested.
DC* lookupDC(HDC handle)
{
    if (!handle)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(gdiLock());
    auto* dc = reinterpret_cast<DC*>(handle);
    return liveDCs().count(dc) ? dc : nullptr;
}

BitmapObject* DC::bitmapObject() const
{
    return lookupAs<BitmapObject>(s.bitmap, OBJ_BITMAP);
}

// Prepares a DC for drawing: its surface, its origin and the clip as rectangles in surface pixels.
// False means there is no DC or no pixels. A DC that is fully clipped away still returns true,
// with an empty clip list, so callers must handle an empty list as "nothing to draw".
bool makeTarget(DC* dc, Target& t)
{
    BitmapObject* bm = dc ? dc->bitmapObject() : nullptr;
    if (!bm || !bm->bits)
        return false;
    t.dc = dc;
    // Remembered until DeleteDC, which calls the screen draw hook only for Display DCs marked
    // here. The mark is set even if the clip turns out empty.
    if (dc->kind == DC::Kind::Display)
        dc->drawnOn = true;
    t.surface = bm->surface();
    t.origin = dc->deviceOrigin;
    // The outer limit in surface pixels: the bitmap's bounds, cut down by the DC's visible
    // rectangle if it has one. Drawing outside the bitmap's bounds would touch memory beyond its
    // pixels.
    RECT base { 0, 0, bm->width, bm->height };
    if (dc->hasVisible) {
        base.left = std::max(base.left, dc->visible.left);
        base.top = std::max(base.top, dc->visible.top);
        base.right = std::min(base.right, dc->visible.right);
        base.bottom = std::min(base.bottom, dc->visible.bottom);
    }
    t.clip.clear();
    if (base.left >= base.right || base.top >= base.bottom)
        return true;
    if (dc->s.hasClip) {
        // The clip region is stored relative to the DC's device origin, so a copy is shifted into
        // surface pixels and the stored one stays as it was. With origin 100,50 a clip of
        // 0,0,10,10 becomes 100,50,110,60.
        Region clip = dc->s.clip;
        clip.offset(t.origin.x, t.origin.y);
        t.clip = clip.clipped(base);
    } else {
        t.clip.push_back(base);
    }
    return true;
}

POINT toDevice(const DC* dc, int x, int y)
{
    return combined(dc).apply(x, y);
}
POINT toDevice(const DC* dc, POINT p)
{
    return combined(dc).apply(p.x, p.y);
}

// Maps two opposite corners and sorts the results, because a negative scale, as in the y-up metric
// modes, swaps top and bottom. Callers can rely on left <= right and top <= bottom.
RECT toDeviceRect(const DC* dc, int left, int top, int right, int bottom)
{
    POINT a = toDevice(dc, left, top), b = toDevice(dc, right, bottom);
    return RECT { std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y) };
}

// The device length of one logical unit along x. Taking the length of the mapped vector keeps it
// correct under rotation: a quarter turn gives a = 0, b = 1 and still a scale of 1. The sign of a
// mirrored axis is lost.
double deviceScaleX(const DC* dc)
{
    Affine m = combined(dc);
    return std::sqrt(m.a * m.a + m.b * m.b);
}

double deviceScaleY(const DC* dc)
{
    Affine m = combined(dc);
    return std::sqrt(m.c * m.c + m.d * m.d);
}

XFORM logicalToDevice(const DC* dc)
{
    Affine m = combined(dc);
    return XFORM { (FLOAT)m.a, (FLOAT)m.b, (FLOAT)m.c, (FLOAT)m.d, (FLOAT)m.e, (FLOAT)m.f };
}

// `out` is written only on success; the same holds for the other getters here that return bool.
bool GetDCPixelBuffer(HDC handle, PixelBuffer* out)
{
    DC* dc = lookupDC(handle);
    BitmapObject* bm = dc ? dc->bitmapObject() : nullptr;
    if (!bm || !out || !bm->bits)
        return false;
    *out = bm->surface().px;
    return true;
}

bool GetBitmapPixelBuffer(HBITMAP handle, PixelBuffer* out)
{
    auto* bm = lookupAs<BitmapObject>(handle, OBJ_BITMAP);
    if (!bm || !out || !bm->bits)
        return false;
    *out = bm->surface().px;
    return true;
}

// The rectangles are in surface pixels. An empty result can mean an unknown handle, a bitmap
// without pixels or a DC that is wholly clipped. Since this goes through makeTarget, it also marks
// a Display DC as drawn on.
std::vector<RECT> GetDCClipRects(HDC handle)
{
    Target t;
    if (!makeTarget(lookupDC(handle), t))
        return {};
    return t.clip;
}

bool GetDCTransform(HDC handle, XFORM* out)
{
    DC* dc = lookupDC(handle);
    if (!dc || !out)
        return false;
    *out = logicalToDevice(dc);
    return true;
}

bool GetDCOrigin(HDC handle, POINT* out)
{
    DC* dc = lookupDC(handle);
    if (!dc || !out)
        return false;
    *out = dc->deviceOrigin;
    return true;
}

bool SetScreenSurface(int width, int height, int bitCount, BYTE* bits, int stride)
{
    if (bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    // Supplies the colour masks for the new depth and, if the caller gave no pixels, the storage
    // too. With caller pixels a 1 by 1 bitmap is enough, because only its masks are used.
    BitmapObject* fresh = newBitmap(bits ? 1 : width, bits ? 1 : height, bitCount, true, false, 4);
    if (!fresh || width <= 0 || height <= 0) {
        delete fresh;
        return false;
    }
    std::lock_guard<std::recursive_mutex> guard(gdiLock());
    BitmapObject* screen = screenObject();
    screen->width = width;
    screen->height = height;
    screen->bitCount = bitCount;
    std::memcpy(screen->masks, fresh->masks, sizeof(screen->masks));
    // The caller keeps ownership of `bits`, which must stay valid for as long as it serves as the
    // screen. Any pixels the screen owned before are freed here.
    if (bits) {
        screen->storage.reset();
        screen->bits = bits;
        screen->stride = stride;
        delete fresh;
    } else {
        // The screen takes over the new pixels along with the stride they were laid out with. The
        // pointer in `fresh` is cleared before it is deleted, as those pixels now belong to the
        // screen.
        screen->storage = std::move(fresh->storage);
        screen->bits = screen->storage.get();
        screen->stride = fresh->stride;
        fresh->bits = nullptr;
        delete fresh;
    }
    return true;
}

void SetScreenReadHook(ScreenReadHook hook)
{
    std::lock_guard<std::recursive_mutex> guard(gdiLock());
    g_screenReadHook = std::move(hook);
}

void SetScreenDrawHook(ScreenDrawHook hook)
{
    std::lock_guard<std::recursive_mutex> guard(gdiLock());
    g_screenDrawHook = std::move(hook);
}

// Tells the hook which part of the screen is about to be read, in screen pixels. Returns true only
// if the hook was called: not for other kinds of DC, without a hook, or when the area lies wholly
// off the screen.
bool noteScreenRead(const DC* dc, RECT area)
{
    if (!dc || dc->kind != DC::Kind::Display)
        return false;
    // Copied under the lock and called after it is released, so other threads that need the lock
    // do not wait for the hook, and replacing the hook meanwhile does not destroy the one being
    // run.
    ScreenReadHook hook;
    {
        std::lock_guard<std::recursive_mutex> guard(gdiLock());
        hook = g_screenReadHook;
        if (!hook)
            return false;
        const BitmapObject* screen = screenObject();
        // Mirrored transfers can pass reversed edges, so they are sorted before clipping. Left 50
        // and right -20 become -20 and 50, then 0 and 50.
        if (area.left > area.right)
            std::swap(area.left, area.right);
        if (area.top > area.bottom)
            std::swap(area.top, area.bottom);
        area.left = std::max<LONG>(area.left, 0);
        area.top = std::max<LONG>(area.top, 0);
        area.right = std::min<LONG>(area.right, screen->width);
        area.bottom = std::min<LONG>(area.bottom, screen->height);
        if (area.right <= area.left || area.bottom <= area.top)
            return false;
    }
    hook(area);
    return true;
}

void SetLogPixels(int dpi)
{
    SetLogPixels(dpi, dpi);
}

void SetLogPixels(int dpiX, int dpiY)
{
    // Both values must be positive or neither changes, which also keeps GetDeviceCaps from
    // dividing by zero.
    if (dpiX > 0 && dpiY > 0) {
        g_logPixels = dpiX;
        g_logPixelsY = dpiY;
    }
}

void SetScreenReportedDepth(int bits)
{
    // Any other depth is ignored and the previous setting stays. This changes only what
    // GetDeviceCaps reports, not the screen's pixels.
    if (bits == 0 || bits == 8 || bits == 16 || bits == 24 || bits == 32)
        g_reportedScreenDepth = bits;
}

void SetWindowDCProvider(WindowDCProvider provider, WindowDCReleaser releaser)
{
    g_windowProvider = std::move(provider);
    g_windowReleaser = std::move(releaser);
}

// Makes a DC that draws on an existing bitmap at a given origin, limited to `visible`, which is in
// the bitmap's own pixels. SelectObject refuses to put another bitmap into a DC of this kind.
HDC CreateDCOnBitmap(HBITMAP bitmap, POINT origin, const RECT& visible)
{
    auto* bm = lookupAs<BitmapObject>(bitmap, OBJ_BITMAP);
    if (!bm)
        return nullptr;
    HDC handle = newDC(DC::Kind::OnBitmap);
    DC* dc = lookupDC(handle);
    // newDC has already selected and held the screen bitmap, so that hold is given back before the
    // caller's bitmap takes its place. selectedIn is left alone, so this DC does not stop
    // SelectObject from putting the bitmap into a memory DC.
    releaseSelection(dc->s.bitmap);
    dc->s.bitmap = bitmap;
    addSelection(bitmap);
    dc->deviceOrigin = origin;
    dc->hasVisible = true;
    dc->visible = visible;
    return handle;
}

HBITMAP ScreenBitmap()
{
    return screenObject();
}

} // namespace gdi

using namespace gdi;

HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData)
{
    // Accepts "DISPLAY" in any letter case as the driver, or as the device when the driver is
    // null. Every other name gives null, and the output and init data are not used.
    if ((driver && strcasecmp(driver, "DISPLAY") == 0) || (!driver && device && strcasecmp(device, "DISPLAY") == 0))
        return newDC(DC::Kind::Display);
    return nullptr;
}

HDC CreateCompatibleDC(HDC dc)
{
    // The given DC is only checked for being live; the new one takes nothing from it. Null is
    // allowed.
    if (dc && !lookupDC(dc))
        return nullptr;
    return newDC(DC::Kind::Memory);
}

BOOL DeleteDC(HDC handle)
{
    DC* dc = lookupDC(handle);
    if (!dc)
        return FALSE;
    // The hook is copied while the DC still exists and run after the DC is gone and the lock
    // released, so it can use this API without holding up other threads.
    ScreenDrawHook drawn;
    {
        std::lock_guard<std::recursive_mutex> guard(gdiLock());
        if (dc->kind == DC::Kind::Display && dc->drawnOn)
            drawn = g_screenDrawHook;
        // Each saved state has holds of its own from SaveDC, so they must be given back as well as
        // those of the current state, or the objects would stay marked as selected.
        for (const DCState& s : dc->saved)
            releaseState(s);
        releaseState(dc->s);
        liveDCs().erase(dc);
        delete dc;
    }
    if (drawn)
        drawn();
    return TRUE;
}

HDC GetDC(HWND window)
{
    // A null window means the whole screen, and each call makes a new DC that must be given back
    // through ReleaseDC or DeleteDC. DCs for real windows come from the installed provider.
    if (!window)
        return newDC(DC::Kind::Display);
    if (g_windowProvider)
        return g_windowProvider(window);
    return nullptr;
}

int ReleaseDC(HWND window, HDC handle)
{
    DC* dc = lookupDC(handle);
    if (!dc)
        return 0;
    // Matches GetDC's null-window case, which made the DC itself. Going through DeleteDC also runs
    // the draw hook if something was drawn.
    if (!window && dc->kind == DC::Kind::Display)
        return DeleteDC(handle) ? 1 : 0;
    if (g_windowReleaser)
        return g_windowReleaser(window, handle);
    return 0;
}

int SaveDC(HDC handle)
{
    DC* dc = lookupDC(handle);
    if (!dc)
        return 0;
    // The copy in the stack needs its own holds, so that selecting other objects later does not
    // free up those that the saved state names. The new stack size doubles as the level to pass to
    // RestoreDC, counted from 1.
    dc->saved.push_back(dc->s);
    holdState(dc->s);
    return (int)dc->saved.size();
}

BOOL RestoreDC(HDC handle, int level)
{
    DC* dc = lookupDC(handle);
    if (!dc)
        return FALSE;
    int count = (int)dc->saved.size();
    // Positive levels count from the oldest state, negative ones from the newest. With three
    // states saved, level 1 gives index 0, while 3 and -1 both give index 2. Level 0 and levels
    // beyond the stack are refused with nothing changed.
    int index = level < 0 ? count + level : level - 1;
    if (level == 0 || index < 0 || index >= count)
        return FALSE;
    // Copied because the resize below destroys the stack entry.
    DCState target = dc->saved[index];
    // The bitmap of the restored state must not be in use by another DC.
    releaseState(dc->s);
    // States saved after the target are dropped, so their holds go too. The target's own entry is
    // left out, since its holds are carried over, not released.
    for (int i = count - 1; i > index; --i)
        releaseState(dc->saved[i]);
    dc->s = target; // the saved entry's holds pass to the current state
    if (auto* bm = dc->bitmapObject())
        bm->selectedIn = dc;
    // Removes the restored entry as well as the later ones, so the same level cannot be restored
    // twice.
    dc->saved.resize(index);
    return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object)
{
    DC* dc = lookupDC(handle);
    GdiObject* o = lookupObject(object);
    if (!dc || !o)
        return nullptr;
    HGDIOBJ* slot = nullptr;
    switch (o->type) {
    case OBJ_REGION: {
        // Regions are copied into the clip, not held in a slot, so the result is the region's
        // complexity code instead of a previous object.
        int kind = SelectClipRgn(handle, object);
        return kind == ERROR ? HGDI_ERROR : (HGDIOBJ)(intptr_t)kind;
    }
    case OBJ_BITMAP: {
        // Only memory DCs can change bitmap; the others are tied to the screen or to the bitmap
        // they were made on.
        if (dc->kind != DC::Kind::Memory)
            return nullptr;
        auto* bm = static_cast<BitmapObject*>(o);
        // A bitmap may be selected into one DC at a time. Stock bitmaps are exempt because every
        // new memory DC starts with one.
        if (bm->selectedIn && bm->selectedIn != dc && !bm->stock)
            return nullptr;
        slot = &dc->s.bitmap;
        break;
    }
    case OBJ_PEN:
    case OBJ_EXTPEN:
        slot = &dc->s.pen;
        break;
    case OBJ_BRUSH:
        slot = &dc->s.brush;
        break;
    case OBJ_FONT:
        slot = &dc->s.font;
        break;
    case OBJ_PAL:
        slot = &dc->s.palette;
        break;
    default:
        return nullptr;
    }
    HGDIOBJ previous = *slot;
    // Selecting the current object again must leave the hold counts and selectedIn alone.
    if (previous == object)
        return previous;
    std::lock_guard<std::recursive_mutex> guard(gdiLock());
    // The new object is held before the old one is let go, and the slot is changed before the old
    // hold is released, so the DC never names an object it has no hold on.
    addSelection(object);
    if (o->type == OBJ_BITMAP) {
        // The count still includes this DC's current hold. If SaveDC has stored the old bitmap as
        // well, the count is 2 or more and the bitmap stays tied to this DC, so that RestoreDC can
        // bring it back without another DC having taken it.
        if (auto* old = lookupAs<BitmapObject>(previous, OBJ_BITMAP))
            if (old->selections <= 1)
                old->selectedIn = nullptr;
        static_cast<BitmapObject*>(o)->selectedIn = dc;
    }
    *slot = object;
    releaseSelection(previous);
    return previous;
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type)
{
    DC* dc = lookupDC(handle);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        return dc->s.pen;
    case OBJ_BRUSH:
        return dc->s.brush;
    case OBJ_FONT:
        return dc->s.font;
    case OBJ_BITMAP:
        return dc->s.bitmap;
    case OBJ_PAL:
        return dc->s.palette;
    default:
        return nullptr;
    }
}

int GetDeviceCaps(HDC handle, int index)
{
    // Any live DC will do: the answers describe the screen, even for a memory DC holding a bitmap
    // of another size or depth.
    if (!lookupDC(handle))
        return 0;
    BitmapObject* screen = screenObject();
    switch (index) {
    case DRIVERVERSION:
        return 0x4000;
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        // Size in millimetres, worked out from pixels and dpi: 1024 pixels at 96 dpi give 1024 *
        // 25.4 / 96 = 270.9, so 271.
        return (int)std::lround(screen->width * 25.4 / g_logPixels);
    case VERTSIZE:
        return (int)std::lround(screen->height * 25.4 / g_logPixelsY);
    case HORZRES:
    case DESKTOPHORZRES:
        return screen->width;
    case VERTRES:
    case DESKTOPVERTRES:
        return screen->height;
    case BITSPIXEL:
        return g_reportedScreenDepth ? g_reportedScreenDepth : screen->bitCount;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case NUMBRUSHES:
    case NUMPENS:
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
        return g_logPixels;
    case LOGPIXELSY:
        return g_logPixelsY;
    case SIZEPALETTE:
    case NUMRESERVED:
        return 0;
    case COLORRES:
        return 24;
    case VREFRESH:
        return 60;
    case SHADEBLENDCAPS:
        return SB_CONST_ALPHA | SB_PIXEL_ALPHA;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Mapping.

int SetMapMode(HDC handle, int mode)
{
    DC* dc = lookupDC(handle);
    // The range test relies on the mode constants running without gaps from MM_TEXT to
    // MM_ANISOTROPIC. 0 is not a valid mode, so it can signal failure.
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    int old = dc->s.mapMode;
    dc->s.mapMode = mode;
    DCState& s = dc->s;
    int units = 0;
    switch (mode) {
    case MM_TEXT:
        s.windowExt = { 1, 1 };
        s.viewportExt = { 1, 1 };
        break;
    case MM_LOMETRIC:
        // Logical units per inch: 254 makes one unit a tenth of a millimetre. At 96 dpi, 254 units
        // then cover 96 pixels.
        units = 254;
        break;
    case MM_HIMETRIC:
        units = 2540;
        break;
    case MM_LOENGLISH:
        units = 100;
        break;
    case MM_HIENGLISH:
        units = 1000;
        break;
    case MM_TWIPS:
        units = 1440;
        break;
    case MM_ISOTROPIC:
        // Coming from MM_TEXT or a metric mode the extents start again at 1:1. Between the two
        // scalable modes they are kept, and fixIsotropic then evens out the scales.
        if (old != MM_ANISOTROPIC && old != MM_ISOTROPIC) {
            s.windowExt = { 1, 1 };
            s.viewportExt = { 1, 1 };
        }
        fixIsotropic(s);
        break;
    // MM_ANISOTROPIC keeps the extents of the previous mode, so a program can enter a metric mode
    // first and then adjust its scale.
    default:
        break;
    }
    if (units) {
        // Fixed units per inch, y growing upwards.
        s.windowExt = { units, units };
        s.viewportExt = { g_logPixels, -g_logPixelsY };
    }
    return old;
}

int GetMapMode(HDC handle)
{
    DC* dc = lookupDC(handle);
    return dc ? dc->s.mapMode : 0;
}

// The old value is copied out before the field is overwritten, and `old` may be null. Coordinates
// are stored as given, without going through the current mapping.
#define DC_POINT_SETTER(Name, field)                                                                                   \
    BOOL Name(HDC handle, int x, int y, LPPOINT old)                                                                   \
    {                                                                                                                  \
        DC* dc = lookupDC(handle);                                                                                     \
        if (!dc)                                                                                                       \
            return FALSE;                                                                                              \
        if (old)                                                                                                       \
            *old = dc->s.field;                                                                                        \
        dc->s.field = POINT { x, y };                                                                                  \
        return TRUE;                                                                                                   \
    }
DC_POINT_SETTER(SetWindowOrgEx, windowOrg)
DC_POINT_SETTER(SetViewportOrgEx, viewportOrg)
DC_POINT_SETTER(SetBrushOrgEx, brushOrg)

#define DC_POINT_OFFSETTER(Name, field)                                                                                \
    BOOL Name(HDC handle, int x, int y, LPPOINT old)                                                                   \
    {                                                                                                                  \
        DC* dc = lookupDC(handle);                                                                                     \
        if (!dc)                                                                                                       \
            return FALSE;                                                                                              \
        if (old)                                                                                                       \
            *old = dc->s.field;                                                                                        \
        dc->s.field.x += x;                                                                                            \
        dc->s.field.y += y;                                                                                            \
        return TRUE;                                                                                                   \
    }
DC_POINT_OFFSETTER(OffsetWindowOrgEx, windowOrg)
DC_POINT_OFFSETTER(OffsetViewportOrgEx, viewportOrg)

#define DC_GETTER(Name, Type, field)                                                                                   \
    BOOL Name(HDC handle, Type* out)                                                                                   \
    {                                                                                                                  \
        DC* dc = lookupDC(handle);                                                                                     \
        if (!dc || !out)                                                                                               \
            return FALSE;                                                                                              \
        *out = dc->s.field;                                                                                            \
        return TRUE;                                                                                                   \
    }
DC_GETTER(GetWindowOrgEx, POINT, windowOrg)
DC_GETTER(GetViewportOrgEx, POINT, viewportOrg)
DC_GETTER(GetWindowExtEx, SIZE, windowExt)
DC_GETTER(GetViewportExtEx, SIZE, viewportExt)
DC_GETTER(GetBrushOrgEx, POINT, brushOrg)
DC_GETTER(GetWorldTransform, XFORM, world)

static BOOL setExtent(HDC handle, int x, int y, LPSIZE old, bool window)
{
    DC* dc = lookupDC(handle);
    if (!dc)
        return FALSE;
    // A reference, so the write below goes straight into the DC state. `old` is filled in before
    // the mode and zero checks, so the caller gets the current extent even when nothing is
    // changed.
    SIZE& ext = window ? dc->s.windowExt : dc->s.viewportExt;
    if (old)
        *old = ext;
    // Extents are fixed outside the scalable mapping modes.
    if (dc->s.mapMode != MM_ISOTROPIC && dc->s.mapMode != MM_ANISOTROPIC)
        return TRUE;
    if (x == 0 || y == 0)
        return FALSE;
    ext = SIZE { x, y };
    // Only the viewport is adjusted, and against the window extent of that moment, so in
    // MM_ISOTROPIC the window extent should be set first. Viewport 200,50 over window 1,1 is cut
    // to 50,50 at once, and a later window extent does not bring the 200 back.
    fixIsotropic(dc->s);
    return TRUE;
}

BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE old)
{
    return setExtent(dc, x, y, old, true);
}
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE old)
{
    return setExtent(dc, x, y, old, false);
}

static BOOL scaleExtent(HDC handle, int xn, int xd, int yn, int yd, LPSIZE old, bool window)
{
    DC* dc = lookupDC(handle);
    if (!dc || xd == 0 || yd == 0)
        return FALSE;
    SIZE ext = window ? dc->s.windowExt : dc->s.viewportExt;
    // Multiplies before dividing, in 64 bits, so that the product neither overflows nor loses the
    // fraction early: 100 * 3 / 2 gives 150. Division truncates, so 1 * 1 / 2 gives 0, which
    // setExtent refuses in the scalable modes.
    return setExtent(handle, (int)((int64_t)ext.cx * xn / xd), (int)((int64_t)ext.cy * yn / yd), old, window);
}

BOOL ScaleWindowExtEx(HDC dc, int xn, int xd, int yn, int yd, LPSIZE old)
{
    return scaleExtent(dc, xn, xd, yn, yd, old, true);
}

BOOL ScaleViewportExtEx(HDC dc, int xn, int xd, int yn, int yd, LPSIZE old)
{
    return scaleExtent(dc, xn, xd, yn, yd, old, false);
}

int SetGraphicsMode(HDC handle, int mode)
{
    DC* dc = lookupDC(handle);
    if (!dc || (mode != GM_COMPATIBLE && mode != GM_ADVANCED))
        return 0;
    int old = dc->s.graphicsMode;
    // The world transform is kept when leaving GM_ADVANCED; combined simply stops applying it.
    dc->s.graphicsMode = mode;
    return old;
}

int GetGraphicsMode(HDC handle)
{
    DC* dc = lookupDC(handle);
    return dc ? dc->s.graphicsMode : 0;
}

// A transform read from a file may hold infinities or NaNs; no such one
// is taken.
static bool finiteTransform(const XFORM& x)
{
    return std::isfinite(x.eM11) && std::isfinite(x.eM12) && std::isfinite(x.eM21) && std::isfinite(x.eM22)
        && std::isfinite(x.eDx) && std::isfinite(x.eDy);
}

BOOL SetWorldTransform(HDC handle, const XFORM* xform)
{
    DC* dc = lookupDC(handle);
    if (!dc || !xform || dc->s.graphicsMode != GM_ADVANCED)
        return FALSE;
    // A zero determinant squashes the plane onto a line or point, leaving DPtoLP no inverse.
    // Finiteness is tested first because a NaN determinant would not compare equal to 0.
    if (!finiteTransform(*xform) || xform->eM11 * xform->eM22 - xform->eM12 * xform->eM21 == 0)
        return FALSE;
    dc->s.world = *xform;
    return TRUE;
}

BOOL CombineTransform(LPXFORM result, const XFORM* a, const XFORM* b)
{
    if (!result || !a || !b)
        return FALSE;
    // Built in a local so that `result` may point to the same transform as `a` or `b`. The
    // combined map applies `a` first and then `b`.
    XFORM r;
    r.eM11 = a->eM11 * b->eM11 + a->eM12 * b->eM21;
    r.eM12 = a->eM11 * b->eM12 + a->eM12 * b->eM22;
    r.eM21 = a->eM21 * b->eM11 + a->eM22 * b->eM21;
    r.eM22 = a->eM21 * b->eM12 + a->eM22 * b->eM22;
    r.eDx = a->eDx * b->eM11 + a->eDy * b->eM21 + b->eDx;
    r.eDy = a->eDx * b->eM12 + a->eDy * b->eM22 + b->eDy;
    *result = r;
    return TRUE;
}

BOOL ModifyWorldTransform(HDC handle, const XFORM* xform, DWORD mode)
{
    DC* dc = lookupDC(handle);
    if (!dc || dc->s.graphicsMode != GM_ADVANCED)
        return FALSE;
    // Resetting needs no matrix, so `xform` may be null in this mode only.
    if (mode == MWT_IDENTITY) {
        dc->s.world = XFORM { 1, 0, 0, 1, 0, 0 };
        return TRUE;
    }
    if (!xform)
        return FALSE;
    if (!finiteTransform(*xform))
        return FALSE;
    XFORM r;
    // Left multiplication applies the new transform before the current one, right multiplication
    // after it. With a world scale of 2 and a new shift of 10, left gives an offset of 20 and
    // right one of 10.
    if (mode == MWT_LEFTMULTIPLY)
        CombineTransform(&r, xform, &dc->s.world);
    else if (mode == MWT_RIGHTMULTIPLY)
        CombineTransform(&r, &dc->s.world, xform);
    else
        return FALSE;
    dc->s.world = r;
    return TRUE;
}

BOOL LPtoDP(HDC handle, LPPOINT points, int count)
{
    DC* dc = lookupDC(handle);
    if (!dc || (!points && count))
        return FALSE;
    // Computed once for the whole array, since the mapping does not change during the loop. A null
    // array is accepted when the count is 0.
    Affine m = combined(dc);
    for (int i = 0; i < count; ++i)
        points[i] = m.apply(points[i].x, points[i].y);
    return TRUE;
}

BOOL DPtoLP(HDC handle, LPPOINT points, int count)
{
    DC* dc = lookupDC(handle);
    if (!dc || (!points && count))
        return FALSE;
    Affine m = combined(dc);
    double det = m.a * m.d - m.b * m.c;
    // Without an inverse the call fails before any point has been changed.
    if (det == 0)
        return FALSE;
    Affine inv;
    inv.a = m.d / det;
    inv.b = -m.b / det;
    inv.c = -m.c / det;
    inv.d = m.a / det;
    // The inverse must undo the translation in scaled units. With x scale 2 and offset 10, inv.a
    // is 0.5 and inv.e is -5, so device 30 maps back to 10. Rounding in apply means a round trip
    // is not always exact: at scale 0.5, logical 3 goes to device 2 and returns as 4.
    inv.e = -(m.e * inv.a + m.f * inv.c);
    inv.f = -(m.e * inv.b + m.f * inv.d);
    for (int i = 0; i < count; ++i)
        points[i] = inv.apply(points[i].x, points[i].y);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Attributes.

#define DC_ATTRIBUTE(Set, Get, Type, field, check)                                                                     \
    Type Set(HDC handle, Type value)                                                                                   \
    {                                                                                                                  \
        DC* dc = lookupDC(handle);                                                                                     \
        if (!dc || !(check))                                                                                           \
            return (Type)0;                                                                                            \
        Type old = dc->s.field;                                                                                        \
        dc->s.field = value;                                                                                           \
        return old;                                                                                                    \
    }                                                                                                                  \
    Type Get(HDC handle)                                                                                               \
    {                                                                                                                  \
        DC* dc = lookupDC(handle);                                                                                     \
        return dc ? dc->s.field : (Type)0;                                                                             \
    }
// The last argument is pasted into the generated setter, where `value` is its parameter. A
// rejected value or a dead handle returns 0 and leaves the field alone. The colour setters below
// return CLR_INVALID instead, because 0 is a real colour, black.
DC_ATTRIBUTE(SetBkMode, GetBkMode, int, bkMode, value == TRANSPARENT || value == OPAQUE)
DC_ATTRIBUTE(SetROP2, GetROP2, int, rop2, value >= R2_BLACK && value <= R2_WHITE)
DC_ATTRIBUTE(SetStretchBltMode, GetStretchBltMode, int, stretchMode, value >= BLACKONWHITE && value <= HALFTONE)
DC_ATTRIBUTE(SetPolyFillMode, GetPolyFillMode, int, polyFillMode, value == ALTERNATE || value == WINDING)
DC_ATTRIBUTE(SetArcDirection, GetArcDirection, int, arcDirection, value == AD_COUNTERCLOCKWISE || value == AD_CLOCKWISE)

#define DC_COLOR(Set, Get, field)                                                                                      \
    COLORREF Set(HDC handle, COLORREF value)                                                                           \
    {                                                                                                                  \
        DC* dc = lookupDC(handle);                                                                                     \
        if (!dc)                                                                                                       \
            return CLR_INVALID;                                                                                        \
        COLORREF old = dc->s.field;                                                                                    \
        dc->s.field = value & 0x00FFFFFF;                                                                              \
        return old;                                                                                                    \
    }                                                                                                                  \
    COLORREF Get(HDC handle)                                                                                           \
    {                                                                                                                  \
        DC* dc = lookupDC(handle);                                                                                     \
        return dc ? dc->s.field : CLR_INVALID;                                                                         \
    }
DC_COLOR(SetBkColor, GetBkColor, bkColor)
DC_COLOR(SetTextColor, GetTextColor, textColor)
DC_COLOR(SetDCBrushColor, GetDCBrushColor, dcBrushColor)
DC_COLOR(SetDCPenColor, GetDCPenColor, dcPenColor)
