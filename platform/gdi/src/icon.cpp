// Icons and cursors (an AND mask plus a colour or XOR image), the standard
// cursors drawn by our own code, and CopyImage.
#include "blt.h"
#include "dc.h"
#include "pixels.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_set>

using namespace gdi;

namespace {

// Keeps icons and cursors as heap objects whose address is also the handle, and creates, draws,
// copies and destroys them. Creation clones the caller's bitmaps, so the object owns its pixels,
// and then enters its address in a set of live pointers; handles passed in later are looked up in
// that set before they are dereferenced. Drawing either blends a 32-bit image by its own alpha or
// combines an AND mask and an XOR image through the common blit. The standard cursors are drawn
// with ordinary GDI calls, go through the same creation path and are then marked shared, so that
// destroying them leaves them in place.
struct Icon {
    bool isIcon = true;
    DWORD hotX = 0, hotY = 0;
    std::unique_ptr<BitmapObject> mask;  // monochrome; twice as tall without colour
    std::unique_ptr<BitmapObject> color; // may be null
    bool shared = false;                 // a standard cursor: never destroyed
    // The mask alone gives the width, because CreateIconIndirect refuses a colour image of another
    // width.
    int width() const { return mask->width; }
    // A colour image may be shorter than its mask: the icon is as high as
    // both hold rows, so that no drawing reads past either.
    int height() const { return color ? std::min(mask->height, color->height) : mask->height / 2; }
};

std::unordered_set<Icon*>& liveIcons()
{
    // Allocated once and not freed, so the set still exists while other static objects are being
    // destroyed at exit.
    static auto* icons = new std::unordered_set<Icon*>;
    return *icons;
}

Icon* lookupIcon(HICON h)
{
    std::lock_guard<std::recursive_mutex> guard(gdiLock());
    auto* icon = reinterpret_cast<Icon*>(h);
    // The pointer is only compared with the live ones, not dereferenced, so a stale or made-up
    // handle gives null.
    return h && liveIcons().count(icon) ? icon : nullptr;
}

// Passes ownership to the live set: callers release their unique_ptr into this call, and
// DestroyIcon deletes the object later.
HICON registerIcon(Icon* icon)
{
    std::lock_guard<std::recursive_mutex> guard(gdiLock());
    liveIcons().insert(icon);
    return reinterpret_cast<HICON>(icon);
}

// Gives the caller of GetIconInfo a bitmap of its own, which can be deleted without touching the
// icon. Null when there is no source or the clone fails.
HBITMAP registeredCopy(const BitmapObject* bm)
{
    BitmapObject* copy = bm ? cloneBitmap(bm) : nullptr;
    return copy ? registerObject(copy) : nullptr;
}

// True as soon as one pixel has a nonzero top byte. A 32-bit image whose top bytes are all zero
// would blend to nothing, so DrawIconEx draws that one through its mask instead. Null is accepted,
// for icons without colour.
bool hasAlpha(const BitmapObject* bm)
{
    if (!bm || bm->bitCount != 32)
        return false;
    Surface s = bm->surface();
    for (int y = 0; y < bm->height; ++y)
        for (int x = 0; x < bm->width; ++x)
            if (readPixel(s, x, y) >> 24)
                return true;
    return false;
}

// Straight (not premultiplied) per-pixel alpha, as icon images carry it.
void blendStraight(Target& t, const Blit& b)
{
    const Surface& s = *b.src;
    // The blit's position leaves out the target's origin, while the clip rectangles and pixel
    // access below use surface coordinates, so the origin is added here.
    RECT dr { b.x + t.origin.x, b.y + t.origin.y, b.x + t.origin.x + b.w, b.y + t.origin.y + b.h };
    RECT vis = visiblePart(t, dr);
    // Both maps are asked by offset from the destination's left or top edge, not from the visible
    // part, hence x - dr.left in the loop.
    AxisMap cols = mapAxis(b.w, vis.left - dr.left, vis.right - vis.left, b.sx, b.sw, false, false);
    AxisMap rows = mapAxis(b.h, vis.top - dr.top, vis.bottom - vis.top, b.sy, b.sh, false, false);
    for (const RECT& c : t.clip) {
        // Where a clip rectangle misses the destination, left is not below right or top not below
        // bottom, and the loops do nothing.
        RECT r { std::max(c.left, dr.left), std::max(c.top, dr.top), std::min(c.right, dr.right),
                 std::min(c.bottom, dr.bottom) };
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                uint32_t sv = readPixel(s, cols.startAt(x - dr.left), rows.startAt(y - dr.top));
                uint32_t a = sv >> 24;
                // A fully transparent source pixel leaves the destination as it is, its alpha
                // included.
                if (a == 0)
                    continue;
                COLORREF d = decode(t.surface, readPixel(t.surface, x, y));
                // Adding 127 rounds to the nearest level: 255 at alpha 128 over 0 gives (32640 +
                // 127) / 255 = 128.
                auto mix = [&](uint32_t sc, uint32_t dc_) { return (sc * a + dc_ * (255 - a) + 127) / 255; };
                COLORREF out = RGB(mix((sv >> 16) & 0xFF, GetRValue(d)), mix((sv >> 8) & 0xFF, GetGValue(d)),
                                   mix(sv & 0xFF, GetBValue(d)));
                uint32_t v = encode(t.surface, out);
                // A 32-bit target keeps the larger of the two alphas: 0x80 drawn over 0xFF stays
                // 0xFF, and over 0 becomes 0x80.
                if (t.surface.px.bitCount == 32)
                    v = (v & 0xFFFFFF) | (std::max(a, readPixel(t.surface, x, y) >> 24) << 24);
                writePixel(t.surface, x, y, v);
            }
    }
}

// The standard cursors, 32x32 monochrome, drawn once with our own GDI.
struct CursorShape {
    // The integer resource id under which StandardCursor finds the finished cursor.
    WORD id;
    POINT hot;
    std::vector<std::vector<POINT>> fill;  // white interiors with black outlines
    std::vector<std::vector<POINT>> lines; // black two-sided strokes (polyline)
    // Asks makeCursor for a ring between two ellipses, which the point lists can't express.
    bool circle = false;
};

// Points are pixels within the 32x32 cell. Polygon closes each outline itself, so the first point
// isn't repeated at the end.
std::vector<CursorShape> cursorShapes()
{
    std::vector<CursorShape> v;
    v.push_back(
        { 32512, { 0, 0 }, { { { 0, 0 }, { 0, 16 }, { 4, 12 }, { 7, 19 }, { 9, 18 }, { 6, 11 }, { 11, 11 } } }, {} });
    v.push_back({ 32515, { 15, 15 }, {}, { { { 15, 2 }, { 15, 29 } }, { { 2, 15 }, { 29, 15 } } } });
    v.push_back(
        { 32513,
          { 15, 15 },
          {},
          { { { 12, 4 }, { 15, 5 }, { 18, 4 } }, { { 15, 5 }, { 15, 26 } }, { { 12, 27 }, { 15, 26 }, { 18, 27 } } } });
    v.push_back({ 32514,
                  { 15, 15 },
                  { { { 8, 2 },
                      { 23, 2 },
                      { 23, 6 },
                      { 16, 15 },
                      { 23, 24 },
                      { 23, 28 },
                      { 8, 28 },
                      { 8, 24 },
                      { 15, 15 },
                      { 8, 6 } } },
                  {} });
    v.push_back({ 32644,
                  { 15, 15 },
                  { { { 2, 15 },
                      { 7, 10 },
                      { 7, 13 },
                      { 23, 13 },
                      { 23, 10 },
                      { 28, 15 },
                      { 23, 20 },
                      { 23, 17 },
                      { 7, 17 },
                      { 7, 20 } } },
                  {} });
    v.push_back({ 32645,
                  { 15, 15 },
                  { { { 15, 2 },
                      { 20, 7 },
                      { 17, 7 },
                      { 17, 23 },
                      { 20, 23 },
                      { 15, 28 },
                      { 10, 23 },
                      { 13, 23 },
                      { 13, 7 },
                      { 10, 7 } } },
                  {} });
    v.push_back({ 32642,
                  { 15, 15 },
                  { { { 4, 4 },
                      { 11, 4 },
                      { 9, 6 },
                      { 24, 21 },
                      { 26, 19 },
                      { 26, 26 },
                      { 19, 26 },
                      { 21, 24 },
                      { 6, 9 },
                      { 4, 11 } } },
                  {} });
    v.push_back({ 32643,
                  { 15, 15 },
                  { { { 26, 4 },
                      { 26, 11 },
                      { 24, 9 },
                      { 9, 24 },
                      { 11, 26 },
                      { 4, 26 },
                      { 4, 19 },
                      { 6, 21 },
                      { 21, 6 },
                      { 19, 4 } } },
                  {} });
    v.push_back({ 32646,
                  { 15, 15 },
                  { { { 15, 1 },  { 19, 5 },  { 17, 5 },  { 17, 13 }, { 25, 13 }, { 25, 11 }, { 29, 15 }, { 25, 19 },
                      { 25, 17 }, { 17, 17 }, { 17, 25 }, { 19, 25 }, { 15, 29 }, { 11, 25 }, { 13, 25 }, { 13, 17 },
                      { 5, 17 },  { 5, 19 },  { 1, 15 },  { 5, 11 },  { 5, 13 },  { 13, 13 }, { 13, 5 },  { 11, 5 } } },
                  {} });
    v.push_back({ 32649,
                  { 6, 0 },
                  { { { 5, 1 },
                      { 8, 1 },
                      { 8, 10 },
                      { 17, 11 },
                      { 20, 13 },
                      { 20, 20 },
                      { 17, 26 },
                      { 8, 26 },
                      { 2, 17 },
                      { 2, 14 },
                      { 5, 15 } } },
                  {} });
    // The stroke from (8,22) to (22,8) crosses the hole of the ring, whose inner ellipse spans 8
    // to 23.
    CursorShape no { 32648, { 15, 15 }, {}, { { { 8, 22 }, { 22, 8 } } } };
    no.circle = true;
    v.push_back(no);
    v.push_back(
        { 32516, { 15, 1 }, { { { 15, 1 }, { 22, 8 }, { 18, 8 }, { 18, 28 }, { 12, 28 }, { 12, 8 }, { 8, 8 } } }, {} });
    return v;
}

// Draws the shape twice into one 32x64 bitmap, moving the viewport origin from row 0 to row 32
// between passes. With no colour bitmap, Icon::height() halves 64 back to 32.
HICON makeCursor(const CursorShape& shape)
{
    // Stacked halves: AND on top (1 keeps the screen), XOR below.
    HBITMAP bm = CreateBitmap(32, 64, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    // AND 1 with XOR 0 leaves the screen unchanged, so pixels that no shape touches are
    // transparent.
    PatBlt(dc, 0, 0, 32, 32, WHITENESS);
    PatBlt(dc, 0, 32, 32, 32, BLACKNESS);
    HPEN thick = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    auto shapes = [&](int dy, bool andHalf) {
        SetViewportOrgEx(dc, 0, dy, nullptr);
        // Interiors get AND 0 and XOR 1, which shows white; the black pen gives outlines 0 in both
        // halves, which shows black.
        SelectObject(dc, GetStockObject(andHalf ? BLACK_BRUSH : WHITE_BRUSH));
        SelectObject(dc, GetStockObject(BLACK_PEN));
        for (const auto& poly : shape.fill)
            Polygon(dc, poly.data(), (int)poly.size());
        if (shape.circle)
            Ellipse(dc, 4, 4, 27, 27), Ellipse(dc, 8, 8, 23, 23);
        // Strokes: black ink with a white halo on the XOR half.
        if (!andHalf) {
            HPEN halo = CreatePen(PS_SOLID, 3, RGB(255, 255, 255));
            SelectObject(dc, halo);
            for (const auto& l : shape.lines)
                Polyline(dc, l.data(), (int)l.size());
            // The halo pen must leave the DC before it is deleted, so a stock pen takes its place
            // first.
            SelectObject(dc, GetStockObject(BLACK_PEN));
            DeleteObject(halo);
        }
        // The wide pen on the AND half clears the same three-pixel band that the halo covers on
        // the XOR half. Without it the halo would invert the screen instead of showing white.
        SelectObject(dc, andHalf ? thick : GetStockObject(BLACK_PEN));
        for (const auto& l : shape.lines) {
            Polyline(dc, l.data(), (int)l.size());
            // Polyline leaves out the last point of a line, so that pixel is set by hand.
            SetPixelV(dc, l.back().x, l.back().y, 0);
        }
    };
    shapes(0, true);
    shapes(32, false);
    // Done after both passes, since the ellipses filled the XOR half white. Only the ring turns
    // black; the disc inside it stays white and opaque.
    if (shape.circle) {
        // The ring of the "no" cursor is black ink: AND 0, XOR 0.
        SetViewportOrgEx(dc, 0, 32, nullptr);
        HRGN outer = CreateEllipticRgn(4, 4, 27, 27), inner = CreateEllipticRgn(8, 8, 23, 23);
        CombineRgn(outer, outer, inner, RGN_DIFF);
        FillRgn(dc, outer, (HBRUSH)GetStockObject(BLACK_BRUSH));
        DeleteObject(outer);
        DeleteObject(inner);
    }
    SelectObject(dc, old);
    // The XOR pass has already swapped this pen for the stock one, so it is no longer selected and
    // can be deleted.
    DeleteObject(thick);
    DeleteDC(dc);
    // FALSE makes this a cursor, so CreateIconIndirect keeps the hot spot given here instead of
    // the centre.
    ICONINFO ii { FALSE, (DWORD)shape.hot.x, (DWORD)shape.hot.y, bm, nullptr };
    HICON icon = CreateIconIndirect(&ii);
    // The icon holds its own clone by now, so the drawing bitmap can go whether or not creation
    // worked.
    DeleteObject(bm);
    if (Icon* i = lookupIcon(icon))
        i->shared = true;
    return icon;
}

} // namespace

namespace gdi {

HCURSOR StandardCursor(LPCSTR id)
{
    // The first call draws the whole set and later calls share it. Initialisation of a function's
    // static runs once, even when several threads arrive together.
    static std::map<WORD, HICON>* cursors = [] {
        auto* m = new std::map<WORD, HICON>;
        for (const CursorShape& s : cursorShapes())
            (*m)[s.id] = makeCursor(s);
        return m;
    }();
    // A pointer to a name would be cut to 16 bits below and might match some cursor's id by
    // chance.
    if (!IS_INTRESOURCE(id))
        return nullptr;
    // An unknown id gives null, which LoadImageA takes as a sign to search the program's own
    // resources.
    auto it = cursors->find((WORD)(uintptr_t)id);
    return it == cursors->end() ? nullptr : it->second;
}

} // namespace gdi

HICON CreateIconIndirect(PICONINFO info)
{
    if (!info)
        return nullptr;
    auto* mask = lookupAs<BitmapObject>(info->hbmMask, OBJ_BITMAP);
    auto* color = lookupAs<BitmapObject>(info->hbmColor, OBJ_BITMAP);
    // A colour handle that is given but is not a bitmap is an error; it does not quietly make a
    // monochrome icon.
    if (!mask || (info->hbmColor && !color))
        return nullptr;
    // The colour image may be shorter than the mask, since Icon::height() takes the smaller, but
    // it may not be taller.
    if (color && (color->width != mask->width || color->height > mask->height))
        return nullptr;
    auto icon = std::make_unique<Icon>();
    icon->isIcon = info->fIcon;
    // An icon's hot spot is its centre.
    icon->mask.reset(cloneBitmap(mask));
    if (color)
        icon->color.reset(cloneBitmap(color));
    // A clone can fail. The unique_ptr then frees whatever was already made, and no handle is
    // registered.
    if (!icon->mask || (color && !icon->color))
        return nullptr;
    // Must follow the cloning, since width() and height() read the bitmaps. A monochrome icon with
    // a 32x64 mask is 32x32, so its hot spot is (16,16).
    icon->hotX = info->fIcon ? icon->width() / 2 : info->xHotspot;
    icon->hotY = info->fIcon ? icon->height() / 2 : info->yHotspot;
    return registerIcon(icon.release());
}

// The two bitmaps handed out are fresh copies that the caller must delete. A monochrome icon gives
// a null colour and its double-height mask.
BOOL GetIconInfo(HICON handle, PICONINFO info)
{
    Icon* icon = lookupIcon(handle);
    if (!icon || !info)
        return FALSE;
    info->fIcon = icon->isIcon;
    info->xHotspot = icon->hotX;
    info->yHotspot = icon->hotY;
    info->hbmMask = registeredCopy(icon->mask.get());
    info->hbmColor = icon->color ? registeredCopy(icon->color.get()) : nullptr;
    return info->hbmMask != nullptr;
}

BOOL DestroyIcon(HICON handle)
{
    Icon* icon = lookupIcon(handle);
    if (!icon)
        return FALSE;
    // Reports success but frees nothing, because StandardCursor goes on handing out the same
    // handle.
    if (icon->shared)
        return TRUE;
    std::lock_guard<std::recursive_mutex> guard(gdiLock());
    // The handle leaves the live set before the memory goes, both under the lock, so that no
    // lookup returns a deleted object.
    liveIcons().erase(icon);
    delete icon;
    return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor)
{
    return DestroyIcon(cursor);
}

// The copy doesn't inherit the shared flag, so a copy of a standard cursor can be destroyed like
// any other.
HICON CopyIcon(HICON handle)
{
    Icon* icon = lookupIcon(handle);
    if (!icon)
        return nullptr;
    auto copy = std::make_unique<Icon>();
    copy->isIcon = icon->isIcon;
    copy->hotX = icon->hotX;
    copy->hotY = icon->hotY;
    copy->mask.reset(cloneBitmap(icon->mask.get()));
    if (icon->color)
        copy->color.reset(cloneBitmap(icon->color.get()));
    if (!copy->mask || (icon->color && !copy->color))
        return nullptr;
    return registerIcon(copy.release());
}

BOOL DrawIconEx(HDC handle, int x, int y, HICON hicon, int w, int h, UINT step, HBRUSH flicker, UINT flags)
{
    DC* dc = lookupDC(handle);
    Icon* icon = lookupIcon(hicon);
    Target t;
    if (!dc || !icon || !makeTarget(dc, t))
        return FALSE;
    int iw = icon->width(), ih = icon->height();
    // Zero asks for a default: 32 with DI_DEFAULTSIZE, otherwise the icon's own size.
    if (w == 0)
        w = (flags & DI_DEFAULTSIZE) ? 32 : iw;
    if (h == 0)
        h = (flags & DI_DEFAULTSIZE) ? 32 : ih;
    // DI_NORMAL is the mask and image bits together, so a call that names neither draws both.
    if (!(flags & DI_NORMAL))
        flags |= DI_NORMAL;
    // Both corners are converted, so the DC's mapping scales the size as well as the position.
    POINT a = toDevice(dc, x, y), e = toDevice(dc, x + w, y + h);
    Blit b;
    b.x = a.x;
    b.y = a.y;
    b.w = e.x - a.x;
    b.h = e.y - a.y;
    b.sx = 0;
    b.sw = iw;
    b.sh = ih;
    b.stretchMode = COLORONCOLOR;
    // Masks keep their own black and white, whatever the DC's colours.
    b.srcOwnColors = true;
    Surface mask = icon->mask->surface();
    Surface image = icon->color ? icon->color->surface() : mask;
    // Without colour, the XOR image is the lower half of the mask bitmap: for a 32x64 mask it
    // starts at row 32.
    int imageRow = icon->color ? 0 : ih;
    // An image with real alpha carries its own transparency, so the mask is not used at all.
    if ((flags & DI_IMAGE) && hasAlpha(icon->color.get())) {
        b.src = &image;
        b.sy = 0;
        blendStraight(t, b);
        return TRUE;
    }
    bool ok = true;
    if (flags & DI_MASK) {
        b.src = &mask;
        b.sy = 0;
        // The mask must be applied before the image. Mask 1 keeps the screen and 0 blackens it, so
        // the XOR that follows shows the image exactly where the mask was 0. When only one part is
        // asked for, it is copied as it stands.
        b.rop = (flags & DI_IMAGE) ? SRCAND : SRCCOPY;
        ok = blit(t, b);
    }
    if (ok && (flags & DI_IMAGE)) {
        b.src = &image;
        b.sy = imageRow;
        b.rop = (flags & DI_MASK) ? SRCINVERT : SRCCOPY;
        ok = blit(t, b);
    }
    return ok;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    // Zero sizes without DI_DEFAULTSIZE mean the icon's own width and height.
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

HANDLE CopyImage(HANDLE image, UINT type, int w, int h, UINT flags)
{
    if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
        Icon* icon = lookupIcon((HICON)image);
        if (!icon)
            return nullptr;
        HICON copy = CopyIcon((HICON)image);
        // The original goes only once the copy exists, so a failed copy loses nothing.
        if (copy && (flags & LR_COPYDELETEORG))
            DestroyIcon((HICON)image);
        return copy;
    }
    if (type != IMAGE_BITMAP)
        return nullptr;
    auto* bm = lookupAs<BitmapObject>(image, OBJ_BITMAP);
    if (!bm)
        return nullptr;
    // The same handle comes back only when neither size nor format would change. The caller then
    // holds one bitmap, not two.
    if ((flags & LR_COPYRETURNORG) && (w == 0 || w == bm->width) && (h == 0 || h == bm->height)
        && !(flags & (LR_MONOCHROME | LR_CREATEDIBSECTION)))
        return image;
    w = w ? w : bm->width;
    h = h ? h : bm->height;
    HBITMAP copy;
    if (flags & LR_MONOCHROME) {
        copy = CreateBitmap(w, h, 1, 1, nullptr);
    } else if ((flags & LR_CREATEDIBSECTION) || bm->dibSection) {
        // Room for the header and the largest colour table. The bit masks use the same space
        // directly after the header.
        struct {
            BITMAPINFOHEADER h;
            RGBQUAD colors[256];
        } info {};
        info.h.biSize = sizeof(BITMAPINFOHEADER);
        info.h.biWidth = w;
        // A negative height marks rows stored from the top down, so the copy keeps the row order
        // of a top-down DIB section.
        info.h.biHeight = bm->dibSection && bm->topDown ? -h : h;
        info.h.biPlanes = 1;
        info.h.biBitCount = (WORD)bm->bitCount;
        info.h.biCompression = bm->bitCount == 16 || bm->bitCount == 32 ? BI_BITFIELDS : BI_RGB;
        std::memcpy(info.colors, bm->masks, sizeof(bm->masks));
        // With up to 8 bits per pixel the colour table overwrites the masks copied just above, so
        // this step must come second.
        if (bm->bitCount <= 8) {
            info.h.biCompression = BI_RGB;
            info.h.biClrUsed = (DWORD)bm->colors.size();
            std::copy(bm->colors.begin(), bm->colors.end(), info.colors);
        }
        copy = CreateDIBSection(nullptr, (BITMAPINFO*)&info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    } else {
        copy = CreateBitmap(w, h, 1, bm->bitCount, nullptr);
    }
    // One check for the three ways of creating the copy: a failed creation yields no bitmap object
    // here.
    auto* dst = lookupAs<BitmapObject>(copy, OBJ_BITMAP);
    if (!dst)
        return nullptr;
    Target t;
    t.surface = dst->surface();
    // The clip list is what limits drawing, so a target without a DC needs one rectangle covering
    // the whole bitmap.
    t.clip.push_back(RECT { 0, 0, w, h });
    Surface src = bm->surface();
    Blit b;
    b.w = w;
    b.h = h;
    b.src = &src;
    b.sw = bm->width;
    b.sh = bm->height;
    b.srcOwnColors = true;
    b.stretchMode = COLORONCOLOR;
    blit(t, b);
    if (flags & LR_COPYDELETEORG)
        DeleteObject(image);
    return copy;
}
