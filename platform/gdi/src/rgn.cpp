// Region objects and the clip region of a DC.
#include "dc.h"
#include "paint.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace gdi;

namespace {

// Every creator in these files ends here: the region moves into a heap object, and the handle from
// registerObject is all the caller gets to keep.
HRGN newRegion(Region r)
{
    auto* o = new RegionObject;
    o->rgn = std::move(r);
    return registerObject(o);
}

// Null means the handle names no region object; callers must test for it before they touch rgn.
RegionObject* region(HRGN h)
{
    return lookupAs<RegionObject>(h, OBJ_REGION);
}

// A region given in logical coordinates, in device pixels.
Region toDeviceRegion(const DC* dc, const Region& r)
{
    // Mapping (0, 0) and (1, 1) shows whether the DC only shifts. If they land on (10, 20) and
    // (11, 21), a copy of the region moved by (10, 20) is exact, and no rectangle has to be
    // mapped.
    POINT o = toDevice(dc, 0, 0);
    POINT one = toDevice(dc, 1, 1);
    if (one.x - o.x == 1 && one.y - o.y == 1) {
        Region moved = r;
        moved.offset(o.x, o.y);
        return moved;
    }
    // With any other scale or a flipped axis each rectangle is mapped on its own and united with
    // the rest, so the cost grows with the number of rectangles.
    Region out;
    for (const RECT& rc : r.rects())
        out = Region::combine(out, Region::fromRect(toDeviceRect(dc, rc.left, rc.top, rc.right, rc.bottom)), RGN_OR);
    return out;
}

// The device area of the DC's whole surface.
Region surfaceRegion(const DC* dc)
{
    BitmapObject* bm = dc->bitmapObject();
    RECT r { 0, 0, bm ? bm->width : 0, bm ? bm->height : 0 };
    // The visible rectangle replaces the bitmap's bounds, it is not intersected with them. Without
    // a bitmap or a visible rectangle the area is empty.
    if (dc->hasVisible)
        r = dc->visible;
    Region out = Region::fromRect(r);
    // Up to here the rectangle is in surface pixels; taking the device origin away puts it in the
    // device coordinates the clip is kept in. A surface 0..100 with its origin at 30 becomes
    // -30..70.
    out.offset(-dc->deviceOrigin.x, -dc->deviceOrigin.y);
    return out;
}

// Expects `rgn` in device pixels and returns the kind of the resulting clip. hasClip set to false
// stands for "the whole surface"; an empty clip with hasClip true hides everything, so the two
// must not be confused.
int combineClip(DC* dc, const Region* rgn, int mode)
{
    // Without a clip, intersecting is the same as copying, so the region is stored as given, even
    // where it reaches past the surface. GetClipBox, PtVisible and RectVisible bring in the
    // surface's bounds themselves.
    if (mode == RGN_COPY || (!dc->s.hasClip && mode == RGN_AND)) {
        if (!rgn) {
            // A null region removes the clip under RGN_COPY only; intersecting with nothing is an
            // error and leaves the DC as it was.
            if (mode != RGN_COPY)
                return ERROR;
            dc->s.hasClip = false;
            dc->s.clip = Region();
            return surfaceRegion(dc).kind();
        }
        dc->s.hasClip = true;
        dc->s.clip = *rgn;
        return dc->s.clip.kind();
    }
    if (!rgn)
        return ERROR;
    // The remaining modes need something to work on, so an absent clip counts as the whole
    // surface. Excluding a rectangle from a fresh DC thus leaves the surface minus that rectangle.
    Region current = dc->s.hasClip ? dc->s.clip : surfaceRegion(dc);
    dc->s.clip = Region::combine(current, *rgn, mode);
    dc->s.hasClip = true;
    return dc->s.clip.kind();
}

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    return newRegion(Region::fromRect(RECT { left, top, right, bottom }));
}

HRGN CreateRectRgnIndirect(const RECT* r)
{
    return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h)
{
    std::vector<Span> spans;
    roundRectSpans(left, top, right, bottom, w, h, spans);
    return newRegion(Region::fromSpans(std::move(spans)));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    std::vector<Span> spans;
    ellipseSpans(left, top, right, bottom, spans);
    return newRegion(Region::fromSpans(std::move(spans)));
}

HRGN CreateEllipticRgnIndirect(const RECT* r)
{
    return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode)
{
    // Both arrays, at least one polygon and one of the two fill modes are required before anything
    // is read.
    if (!points || !counts || polygons <= 0 || (fillMode != ALTERNATE && fillMode != WINDING))
        return nullptr;
    std::vector<std::vector<POINT>> figures;
    const POINT* p = points;
    for (int i = 0; i < polygons; ++i) {
        // A negative count would give emplace_back a backwards range and move `p` back over points
        // already used.
        if (counts[i] < 0)
            return nullptr;
        // The figures lie back to back in `points`: counts of 3 and 4 take points 0 to 2 and then
        // 3 to 6.
        figures.emplace_back(p, p + counts[i]);
        p += counts[i];
    }
    std::vector<Span> spans;
    if (!polygonSpans(figures, fillMode, spans))
        return nullptr;
    return newRegion(Region::fromSpans(std::move(spans)));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    // The address of the parameter serves as an array of one count; the null and fill mode checks
    // happen in the callee.
    return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

HRGN ExtCreateRegion(const XFORM* xform, DWORD size, const RGNDATA* data)
{
    if (!data || size < sizeof(RGNDATAHEADER) || data->rdh.dwSize < sizeof(RGNDATAHEADER)
        || data->rdh.iType != RDH_RECTANGLES)
        return nullptr;
    DWORD count = data->rdh.nCount;
    if (count > (size - data->rdh.dwSize) / sizeof(RECT))
        return nullptr;
    // The rectangles start after dwSize bytes, not after sizeof(RGNDATAHEADER), so a longer header
    // is stepped over.
    const RECT* rects = reinterpret_cast<const RECT*>(reinterpret_cast<const BYTE*>(data) + data->rdh.dwSize);
    // The rectangles' regions are united pairwise, like sizes with like:
    // uniting them one at a time into the whole would cost the region so far
    // for each rectangle.
    std::vector<Region> parts;
    parts.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        RECT r;
        // Copied bytewise, since dwSize need not leave the rectangles aligned for a RECT.
        std::memcpy(&r, rects + i, sizeof(r));
        if (xform) {
            double x0 = r.left * xform->eM11 + r.top * xform->eM21 + xform->eDx;
            double y0 = r.left * xform->eM12 + r.top * xform->eM22 + xform->eDy;
            double x1 = r.right * xform->eM11 + r.bottom * xform->eM21 + xform->eDx;
            double y1 = r.right * xform->eM12 + r.bottom * xform->eM22 + xform->eDy;
            // Rounds to the nearest pixel and clamps before the cast, because casting a double
            // outside the range of LONG is undefined. 1e12 becomes 536870912; infinity and NaN
            // become 0.
            auto fit = [](double v) {
                return std::isfinite(v) ? (LONG)std::clamp(std::round(v), -536870912.0, 536870912.0) : 0;
            };
            r = RECT { fit(x0), fit(y0), fit(x1), fit(y1) };
        }
        parts.push_back(Region::fromRect(r));
    }
    // Each pass about halves the list: 5 parts become 3, then 2, then 1.
    while (parts.size() > 1) {
        std::vector<Region> united;
        united.reserve((parts.size() + 1) / 2);
        for (size_t i = 0; i + 1 < parts.size(); i += 2)
            united.push_back(Region::combine(parts[i], parts[i + 1], RGN_OR));
        // With an odd number the last part has no partner and goes to the next pass unchanged.
        if (parts.size() % 2)
            united.push_back(std::move(parts.back()));
        parts.swap(united);
    }
    // A count of zero gives a valid handle to an empty region, not null.
    return newRegion(parts.empty() ? Region() : std::move(parts.front()));
}

// `dest` must already be a region; its old content is replaced. `src2` is looked at only when the
// mode is not RGN_COPY, so it may be null there.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode)
{
    RegionObject *d = region(dest), *a = region(src1), *b = region(src2);
    if (!d || !a || mode < RGN_AND || mode > RGN_COPY || (mode != RGN_COPY && !b))
        return ERROR;
    // The result is complete before it is assigned, so `dest` may be the same handle as either
    // source.
    d->rgn = mode == RGN_COPY ? a->rgn : Region::combine(a->rgn, b->rgn, mode);
    return d->rgn.kind();
}

int OffsetRgn(HRGN h, int x, int y)
{
    RegionObject* r = region(h);
    if (!r)
        return ERROR;
    r->rgn.offset(x, y);
    return r->rgn.kind();
}

BOOL SetRectRgn(HRGN h, int left, int top, int right, int bottom)
{
    RegionObject* r = region(h);
    if (!r)
        return FALSE;
    r->rgn = Region::fromRect(RECT { left, top, right, bottom });
    return TRUE;
}

BOOL PtInRegion(HRGN h, int x, int y)
{
    RegionObject* r = region(h);
    return r && r->rgn.contains(x, y);
}

BOOL RectInRegion(HRGN h, const RECT* rect)
{
    RegionObject* r = region(h);
    if (!r || !rect)
        return FALSE;
    // The sides are put in order first, so { 10, 10, 0, 0 } is tested as { 0, 0, 10, 10 }.
    RECT n { std::min(rect->left, rect->right), std::min(rect->top, rect->bottom), std::max(rect->left, rect->right),
             std::max(rect->top, rect->bottom) };
    return r->rgn.intersects(n);
}

int GetRgnBox(HRGN h, LPRECT rect)
{
    RegionObject* r = region(h);
    if (!r || !rect)
        return ERROR;
    *rect = r->rgn.box();
    return r->rgn.kind();
}

// Meant to be called twice: with null `data` it returns the bytes needed, then it fills a buffer
// of at least that size. A buffer that is too small gets 0 back and is not written to.
DWORD GetRegionData(HRGN h, DWORD size, LPRGNDATA data)
{
    RegionObject* r = region(h);
    if (!r)
        return 0;
    const auto& rects = r->rgn.rects();
    DWORD need = (DWORD)(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    if (!data)
        return need;
    if (size < need)
        return 0;
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = (DWORD)rects.size();
    data->rdh.nRgnSize = (DWORD)(rects.size() * sizeof(RECT));
    data->rdh.rcBound = r->rgn.box();
    // An empty region has no rectangle storage to copy from, and memcpy must not be given a null
    // pointer even for zero bytes.
    if (!rects.empty())
        std::memcpy(reinterpret_cast<BYTE*>(data) + sizeof(RGNDATAHEADER), rects.data(), rects.size() * sizeof(RECT));
    return need;
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    RegionObject *ra = region(a), *rb = region(b);
    if (!ra || !rb)
        return ERROR;
    return ra->rgn == rb->rgn;
}

// `h` is in logical coordinates and is mapped here. A null `paint` means the paint brushPaint
// picks when no brush is named.
static BOOL paintRegion(HDC handle, HRGN h, const Paint* paint, uint8_t rop)
{
    DC* dc = lookupDC(handle);
    RegionObject* r = region(h);
    Target t;
    if (!dc || !r || !makeTarget(dc, t))
        return FALSE;
    Paint p = paint ? *paint : brushPaint(t);
    fillRegion(t, toDeviceRegion(dc, r->rgn), p, rop);
    return TRUE;
}

BOOL FillRgn(HDC handle, HRGN h, HBRUSH brush)
{
    DC* dc = lookupDC(handle);
    Target t;
    if (!dc || !lookupObject(brush, OBJ_BRUSH) || !makeTarget(dc, t))
        return FALSE;
    // This target serves only to build the paint from the brush; paintRegion sets up its own for
    // the drawing.
    Paint p = brushPaint(t, brush);
    return paintRegion(handle, h, &p, 0xF0);
}

BOOL PaintRgn(HDC handle, HRGN h)
{
    return paintRegion(handle, h, nullptr, 0xF0);
}

BOOL InvertRgn(HDC handle, HRGN h)
{
    // An empty Paint is passed instead of null, because null would make paintRegion choose a
    // brush.
    Paint none;
    return paintRegion(handle, h, &none, 0x55);
}

// The stroke sizes are logical units, as the shrinking happens before paintRegion maps the region.
BOOL FrameRgn(HDC handle, HRGN h, HBRUSH brush, int w, int hgt)
{
    RegionObject* r = region(h);
    if (!r || w < 0 || hgt < 0)
        return FALSE;
    // The frame is the region minus the region shrunk by the stroke sizes.
    Region inner = r->rgn;
    // A point stays in `inner` only if the points `w` to both sides and `hgt` above and below it
    // are in the region too. For { 0, 0, 10, 10 } with w 2 and hgt 1, inner is { 2, 1, 8, 9 }.
    // Sizes of zero leave an empty frame.
    const int shifts[4][2] = { { w, 0 }, { -w, 0 }, { 0, hgt }, { 0, -hgt } };
    for (auto& s : shifts) {
        Region moved = r->rgn;
        moved.offset(s[0], s[1]);
        inner = Region::combine(inner, moved, RGN_AND);
    }
    // The frame needs a handle of its own because FillRgn takes one; it is deleted whether or not
    // the fill worked.
    auto* frame = new RegionObject;
    frame->rgn = Region::combine(r->rgn, inner, RGN_DIFF);
    HRGN fh = registerObject(frame);
    BOOL ok = FillRgn(handle, fh, brush);
    DeleteObject(fh);
    return ok;
}

int SelectClipRgn(HDC handle, HRGN h)
{
    return ExtSelectClipRgn(handle, h, RGN_COPY);
}

int ExtSelectClipRgn(HDC handle, HRGN h, int mode)
{
    DC* dc = lookupDC(handle);
    if (!dc || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    // No handle at all is a request, to drop the clip under RGN_COPY, while a handle that is not a
    // region is an error below.
    if (!h)
        return combineClip(dc, nullptr, mode);
    RegionObject* r = region(h);
    if (!r)
        return ERROR;
    // The region is taken as device pixels, without the mapping that IntersectClipRect does. The
    // clip is a copy, so later changes to `h` do not reach it.
    return combineClip(dc, &r->rgn, mode);
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom)
{
    DC* dc = lookupDC(handle);
    if (!dc)
        return ERROR;
    Region r = Region::fromRect(toDeviceRect(dc, left, top, right, bottom));
    return combineClip(dc, &r, RGN_AND);
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom)
{
    DC* dc = lookupDC(handle);
    if (!dc)
        return ERROR;
    Region r = Region::fromRect(toDeviceRect(dc, left, top, right, bottom));
    return combineClip(dc, &r, RGN_DIFF);
}

int OffsetClipRgn(HDC handle, int x, int y)
{
    DC* dc = lookupDC(handle);
    if (!dc)
        return ERROR;
    if (!dc->s.hasClip)
        return SIMPLEREGION;
    // Mapping two points and subtracting cancels the origin and leaves the scaled distance: at two
    // pixels per unit, 5 units move the clip by 10.
    POINT a = toDevice(dc, 0, 0), b = toDevice(dc, x, y);
    dc->s.clip.offset(b.x - a.x, b.y - a.y);
    return dc->s.clip.kind();
}

int GetClipBox(HDC handle, LPRECT rect)
{
    DC* dc = lookupDC(handle);
    if (!dc || !rect)
        return ERROR;
    Region visible = surfaceRegion(dc);
    if (dc->s.hasClip)
        visible = Region::combine(visible, dc->s.clip, RGN_AND);
    RECT box = visible.box();
    // Back in logical coordinates the corners may have changed sides if an axis is flipped, hence
    // the min and max below.
    POINT pts[2] = { { box.left, box.top }, { box.right, box.bottom } };
    DPtoLP(handle, pts, 2);
    *rect = RECT { std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[1].y), std::max(pts[0].x, pts[1].x),
                   std::max(pts[0].y, pts[1].y) };
    // The kind describes the visible region itself, so it can be complex although the box is one
    // rectangle.
    return visible.kind();
}

// Returns -1 for a bad handle, 0 when the DC has no clip, in which case `h` keeps its content, and
// 1 when the clip was copied into `h`, in device pixels.
int GetClipRgn(HDC handle, HRGN h)
{
    DC* dc = lookupDC(handle);
    RegionObject* r = region(h);
    if (!dc || !r)
        return -1;
    if (!dc->s.hasClip)
        return 0;
    r->rgn = dc->s.clip;
    return 1;
}

BOOL PtVisible(HDC handle, int x, int y)
{
    DC* dc = lookupDC(handle);
    if (!dc)
        return FALSE;
    POINT p = toDevice(dc, x, y);
    Region visible = surfaceRegion(dc);
    return visible.contains(p.x, p.y) && (!dc->s.hasClip || dc->s.clip.contains(p.x, p.y));
}

BOOL RectVisible(HDC handle, const RECT* rect)
{
    DC* dc = lookupDC(handle);
    if (!dc || !rect)
        return FALSE;
    RECT d = toDeviceRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    Region visible = surfaceRegion(dc);
    if (dc->s.hasClip)
        visible = Region::combine(visible, dc->s.clip, RGN_AND);
    // One shared pixel is enough; the rectangle need not be visible as a whole.
    return visible.intersects(d);
}
