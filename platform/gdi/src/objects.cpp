// The handle table, stock objects, brushes, pens and GetObject.
#include "dc.h"
#include "pixels.h"

#include <algorithm>
#include <unordered_set>

namespace gdi {

namespace {

// A handle is the address of its object, and membership in this set is what makes it valid. The
// set is allocated once and not freed, so it outlives the destructors of other statics. Its users
// take gdiLock() first.
std::unordered_set<GdiObject*>& liveObjects()
{
    static auto* objects = new std::unordered_set<GdiObject*>;
    return *objects;
}

// The stock flag goes up before the object is registered, so a handle found in the table already
// counts as stock and DeleteObject leaves it alone.
template <class T>
T* makeStock(T* object)
{
    object->stock = true;
    registerObject(object);
    return object;
}

BrushObject* solidStock(COLORREF c, UINT style = BS_SOLID)
{
    auto* b = new BrushObject;
    b->color = c;
    b->style = style;
    return makeStock(b);
}

PenObject* penStock(COLORREF c, UINT style = PS_SOLID)
{
    auto* p = new PenObject;
    p->color = c;
    p->style = style;
    return makeStock(p);
}

// Slots the constructor does not fill stay null until setStockObject stores something there.
// DC_PEN, index 19, is the highest one used, which gives the array its 20 entries.
struct Stock {
    HGDIOBJ objects[20] = {};
    Stock()
    {
        objects[WHITE_BRUSH] = solidStock(RGB(255, 255, 255));
        objects[LTGRAY_BRUSH] = solidStock(RGB(192, 192, 192));
        objects[GRAY_BRUSH] = solidStock(RGB(128, 128, 128));
        objects[DKGRAY_BRUSH] = solidStock(RGB(64, 64, 64));
        objects[BLACK_BRUSH] = solidStock(RGB(0, 0, 0));
        objects[NULL_BRUSH] = solidStock(0, BS_NULL);
        objects[WHITE_PEN] = penStock(RGB(255, 255, 255));
        objects[BLACK_PEN] = penStock(RGB(0, 0, 0));
        objects[NULL_PEN] = penStock(0, PS_NULL);
        // The white stored here only matters when brushPaint has no DC. With one, the dcBrush flag
        // makes it read the DC's own dcBrushColor, so a single shared object serves DCs with
        // different colours.
        auto* dcBrush = solidStock(RGB(255, 255, 255));
        dcBrush->dcBrush = true;
        objects[DC_BRUSH] = dcBrush;
        auto* dcPen = penStock(RGB(0, 0, 0));
        dcPen->dcPen = true;
        objects[DC_PEN] = dcPen;
    }
};

Stock& stock()
{
    static auto* s = new Stock;
    return *s;
}

} // namespace

// The mutex has to be recursive: DeleteObject holds it while calling lookupObject and
// destroyObject, and both lock it again.
std::recursive_mutex& gdiLock()
{
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

HGDIOBJ registerObject(GdiObject* object)
{
    std::lock_guard<std::recursive_mutex> guard(gdiLock());
    liveObjects().insert(object);
    return object;
}

// The pointer is looked up in the set before it is dereferenced, so a stale or foreign handle
// yields null instead of a read of freed memory. Type 0 accepts whatever is live. OBJ_PEN also
// accepts an extended pen, but asking for OBJ_EXTPEN does not match a plain one.
GdiObject* lookupObject(HGDIOBJ handle, DWORD type)
{
    if (!handle)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(gdiLock());
    auto* object = static_cast<GdiObject*>(handle);
    if (!liveObjects().count(object))
        return nullptr;
    if (type && object->type != type && !(type == OBJ_PEN && object->type == OBJ_EXTPEN))
        return nullptr;
    return object;
}

// Neither the stock flag nor the selection count is looked at here, so callers must check both
// first. The entry leaves the set before the memory is freed, and both happen under the lock, so
// no lookup can return a dead object.
void destroyObject(GdiObject* object)
{
    std::lock_guard<std::recursive_mutex> guard(gdiLock());
    liveObjects().erase(object);
    delete object;
}

int BitmapObject::describe(int size, void* out) const
{
    BITMAP bm {};
    bm.bmType = 0;
    bm.bmWidth = width;
    bm.bmHeight = height;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = (WORD)bitCount;
    if (dibSection) {
        bm.bmWidthBytes = stride;
        bm.bmBits = bits;
    } else {
        // Rows are reported as padded to 16 bits, whatever stride the storage really has: 17
        // pixels at 1 bit give (17 + 15) / 16 = 2 words, so 4 bytes. bmBits stays null because
        // only DIB sections expose their pixels.
        bm.bmWidthBytes = ((width * bitCount + 15) / 16) * 2;
    }
    if (!out)
        return dibSection ? (int)sizeof(DIBSECTION) : (int)sizeof(BITMAP);
    // A DIB section asked for with a buffer too small for DIBSECTION falls through and still fills
    // a plain BITMAP if that fits.
    if (dibSection && size >= (int)sizeof(DIBSECTION)) {
        DIBSECTION ds {};
        ds.dsBm = bm;
        ds.dsBmih = header;
        ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
        // The masks newBitmap sets by default are not reported; they appear only when the bitmap
        // was declared BI_BITFIELDS.
        for (int i = 0; i < 3; ++i)
            ds.dsBitfields[i] = compression == BI_BITFIELDS ? masks[i] : 0;
        std::memcpy(out, &ds, sizeof(ds));
        return sizeof(DIBSECTION);
    }
    if (size < (int)sizeof(BITMAP))
        return 0;
    std::memcpy(out, &bm, sizeof(bm));
    return sizeof(BITMAP);
}

// The result borrows the bitmap's pixels and colour table rather than copying them, so it must not
// outlive the bitmap or a change to `colors`. Only a 1-bit bitmap that is not a DIB section is
// flagged monoDevice.
Surface BitmapObject::surface() const
{
    Surface s;
    s.px.bits = bits;
    s.px.width = width;
    s.px.height = height;
    s.px.stride = stride;
    s.px.bitCount = bitCount;
    s.px.topDown = topDown;
    s.palette = colors.empty() ? nullptr : colors.data();
    s.paletteSize = (int)colors.size();
    std::memcpy(s.masks, masks, sizeof(masks));
    s.monoDevice = bitCount == 1 && !dibSection;
    return s;
}

int BrushObject::describe(int size, void* out) const
{
    if (!out)
        return sizeof(LOGBRUSH);
    if (size < (int)sizeof(LOGBRUSH))
        return 0;
    LOGBRUSH lb { style, color, (ULONG_PTR)hatch };
    if (style == BS_PATTERN)
        lb.lbHatch = 0;
    std::memcpy(out, &lb, sizeof(lb));
    return sizeof(LOGBRUSH);
}

int PenObject::describe(int size, void* out) const
{
    if (extended) {
        // EXTLOGPEN already declares one style entry, so at least one is counted even for a pen
        // without a user style.
        int need = (int)(offsetof(EXTLOGPEN, elpStyleEntry) + sizeof(DWORD) * std::max<size_t>(1, userStyle.size()));
        if (!out)
            return need;
        if (size < (int)offsetof(EXTLOGPEN, elpStyleEntry))
            return 0;
        EXTLOGPEN ep {};
        ep.elpPenStyle = style;
        ep.elpWidth = width;
        ep.elpBrushStyle = BS_SOLID;
        ep.elpColor = color;
        ep.elpNumEntries = (DWORD)userStyle.size();
        int n = std::min(size, (int)offsetof(EXTLOGPEN, elpStyleEntry));
        std::memcpy(out, &ep, n);
        // Only entries that fit whole are written. With three entries and room for two, two are
        // copied and `size` is returned, while elpNumEntries still says three.
        auto* entries = (BYTE*)out + offsetof(EXTLOGPEN, elpStyleEntry);
        for (size_t i = 0; i < userStyle.size(); ++i)
            if ((int)(offsetof(EXTLOGPEN, elpStyleEntry) + (i + 1) * sizeof(DWORD)) <= size)
                std::memcpy(entries + i * sizeof(DWORD), &userStyle[i], sizeof(DWORD));
        return std::min(size, need);
    }
    if (!out)
        return sizeof(LOGPEN);
    if (size < (int)sizeof(LOGPEN))
        return 0;
    LOGPEN lp { style, POINT { width, 0 }, color };
    std::memcpy(out, &lp, sizeof(lp));
    return sizeof(LOGPEN);
}

// The bitmap comes back zero-filled and unregistered: the caller either registers it or keeps it
// as private storage, as a pattern brush does. Bad sizes, unsupported depths and failed pixel
// allocation give null.
BitmapObject* newBitmap(int width, int height, int bitCount, bool topDown, bool dib, int strideAlign)
{
    if (width <= 0 || height <= 0 || width > 65536 || height > 65536)
        return nullptr;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return nullptr;
    int64_t bitsPerRow = (int64_t)width * bitCount;
    // Rows round up to a multiple of strideAlign bytes. Ten pixels at 24 bits with alignment 4 are
    // 240 bits, (240 + 31) / 32 = 8 units, 32 bytes. The sum is 64-bit because stride times height
    // can pass the int range before the 1 GiB limit rejects it.
    int64_t stride = ((bitsPerRow + strideAlign * 8 - 1) / (strideAlign * 8)) * strideAlign;
    if (stride * height > ((int64_t)1 << 30))
        return nullptr;
    auto* bm = new BitmapObject;
    bm->width = width;
    bm->height = height;
    bm->bitCount = bitCount;
    bm->stride = (int)stride;
    bm->topDown = topDown;
    bm->dibSection = dib;
    bm->storage.reset(new (std::nothrow) BYTE[stride * height]());
    if (!bm->storage) {
        delete bm;
        return nullptr;
    }
    bm->bits = bm->storage.get();
    if (bitCount == 16) {
        bm->masks[0] = 0x7C00;
        bm->masks[1] = 0x03E0;
        bm->masks[2] = 0x001F;
    } else if (bitCount >= 24) {
        bm->masks[0] = 0xFF0000;
        bm->masks[1] = 0xFF00;
        bm->masks[2] = 0xFF;
    }
    return bm;
}

HBITMAP stockBitmap()
{
    static HBITMAP bitmap = [] {
        BitmapObject* bm = newBitmap(1, 1, 1, true, false, 2);
        bm->stock = true;
        return registerObject(bm);
    }();
    return bitmap;
}

// An index outside the table is ignored. The object previously in the slot is not destroyed, so
// handles already given out keep working.
void setStockObject(int index, HGDIOBJ object)
{
    if (index >= 0 && index < 20) {
        if (GdiObject* o = lookupObject(object))
            o->stock = true;
        stock().objects[index] = object;
    }
}

// Counterpart of addSelection, and the place where a postponed DeleteObject is completed. A brush
// selected twice and then deleted survives the first release, with count 1, and is destroyed by
// the second.
void releaseSelection(HGDIOBJ handle)
{
    GdiObject* o = lookupObject(handle);
    if (!o)
        return;
    if (o->selections > 0)
        --o->selections;
    if (o->selections == 0 && o->deletePending && !o->stock)
        destroyObject(o);
}

void addSelection(HGDIOBJ handle)
{
    if (GdiObject* o = lookupObject(handle))
        ++o->selections;
}

} // namespace gdi

using namespace gdi;

HGDIOBJ GetStockObject(int index)
{
    if (index < 0 || index >= 20)
        return nullptr;
    // This has to run before the table is read, since the Stock constructor puts no fonts in it.
    ensureStockFonts();
    return stock().objects[index];
}

// The lock spans both lookup and destruction, so of two threads deleting the same unselected
// object only one finds it and the other gets FALSE. An object waiting for its last release stays
// in the table, and its handle keeps working until then.
BOOL DeleteObject(HGDIOBJ handle)
{
    std::lock_guard<std::recursive_mutex> guard(gdiLock());
    GdiObject* object = lookupObject(handle);
    if (!object)
        return FALSE;
    if (object->stock)
        return TRUE; // stock objects are never destroyed
    if (object->selections > 0) {
        // Still selected somewhere: it goes when the last DC lets it go, so
        // that the DC never draws with a freed object.
        object->deletePending = true;
        return TRUE;
    }
    destroyObject(object);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ handle)
{
    if (GdiObject* o = lookupObject(handle))
        return o->type;
    if (DC* dc = lookupDC((HDC)handle))
        return dc->kind == DC::Kind::Memory ? OBJ_MEMDC : OBJ_DC;
    return 0;
}

// For the bitmaps, brushes and pens here, a null buffer asks for the size needed and a buffer too
// small for the basic structure returns 0.
int GetObjectA(HGDIOBJ handle, int size, LPVOID buffer)
{
    GdiObject* o = lookupObject(handle);
    if (!o)
        return 0;
    return o->describe(size, buffer);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto* b = new BrushObject;
    // The top byte of a COLORREF holds palette flags, not colour. Dropping it turns 0x020000FF
    // into plain red, 0x000000FF.
    b->color = color & 0x00FFFFFF;
    return registerObject(b);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    // brushPaint indexes its six-row hatch table with this value unchecked, so the range has to be
    // enforced here.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    auto* b = new BrushObject;
    b->style = BS_HATCHED;
    b->hatch = hatch;
    b->color = color & 0x00FFFFFF;
    return registerObject(b);
}

namespace gdi {
BitmapObject* cloneBitmap(const BitmapObject* src)
{
    BitmapObject* copy = newBitmap(src->width, src->height, src->bitCount, src->topDown, src->dibSection, 4);
    if (!copy)
        return nullptr;
    // Rows are copied singly because the strides can differ: a 10-pixel 1-bit source aligned to 2
    // bytes has 2-byte rows, while the copy, aligned to 4, has 4-byte ones.
    for (int y = 0; y < src->height; ++y)
        std::memcpy(copy->bits + (size_t)y * copy->stride, src->bits + (size_t)y * src->stride,
                    std::min(copy->stride, src->stride));
    copy->colors = src->colors;
    std::memcpy(copy->masks, src->masks, sizeof(copy->masks));
    copy->compression = src->compression;
    copy->header = src->header;
    return copy;
}
} // namespace gdi

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    auto* bm = lookupAs<BitmapObject>(bitmap, OBJ_BITMAP);
    if (!bm)
        return nullptr;
    // The brush owns a private copy, so the caller may delete or redraw the original bitmap
    // afterwards without affecting it.
    BitmapObject* copy = cloneBitmap(bm);
    if (!copy)
        return nullptr;
    // The brush keeps the bitmap's monochrome behaviour (text and
    // background colours) when the original is a monochrome bitmap.
    copy->dibSection = bm->dibSection;
    auto* b = new BrushObject;
    b->style = BS_PATTERN;
    b->pattern.reset(copy);
    return registerObject(b);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb)
{
    if (!lb)
        return nullptr;
    // lbHatch changes meaning with the style: a hatch index, a bitmap handle or a pointer to a
    // packed DIB. BS_NULL hands out the shared stock brush, on which DeleteObject succeeds without
    // effect.
    switch (lb->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(lb->lbColor);
    case BS_NULL:
        return GetStockObject(NULL_BRUSH);
    case BS_HATCHED:
        return CreateHatchBrush((int)lb->lbHatch, lb->lbColor);
    case BS_PATTERN:
        return CreatePatternBrush((HBITMAP)lb->lbHatch);
    case BS_DIBPATTERNPT:
        return CreateDIBPatternBrushPt((const void*)lb->lbHatch, lb->lbColor);
    default:
        return nullptr;
    }
}

// Negative widths are taken as their absolute value; INT32_MIN has no positive counterpart and
// becomes INT32_MAX. User-style and alternate pens lie above PS_INSIDEFRAME and are refused, being
// left to ExtCreatePen.
HPEN CreatePen(int style, int width, COLORREF color)
{
    int kind = style & PS_STYLE_MASK;
    if (kind > PS_INSIDEFRAME)
        return nullptr;
    auto* p = new PenObject;
    p->style = (UINT)kind;
    // Width 0 is one pixel whatever the mapping; other widths are logical
    // units that scale with it.
    p->width = width == INT32_MIN ? INT32_MAX : std::abs(width);
    // Styled pens wider than one pixel draw solid.
    if (p->width > 1 && kind >= PS_DASH && kind <= PS_DASHDOTDOT)
        p->style = PS_SOLID;
    p->color = color & 0x00FFFFFF;
    return registerObject(p);
}

HPEN CreatePenIndirect(const LOGPEN* lp)
{
    if (!lp)
        return nullptr;
    return CreatePen((int)lp->lopnStyle, lp->lopnWidth.x, lp->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles)
{
    if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL))
        return nullptr;
    DWORD kind = style & PS_STYLE_MASK;
    // A user style needs between 1 and 16 entries; for other styles the array is ignored.
    if (kind == PS_USERSTYLE && (!styles || styleCount == 0 || styleCount > 16))
        return nullptr;
    if ((style & PS_TYPE_MASK) == PS_COSMETIC && width != 1)
        return nullptr;
    auto* p = new PenObject;
    p->extended = true;
    p->type = OBJ_EXTPEN;
    // A null brush makes the pen invisible by replacing only the style bits. PS_GEOMETRIC |
    // PS_DASH, 0x10001, becomes 0x10005, with type, cap and join bits kept.
    p->style = brush->lbStyle == BS_NULL ? (UINT)PS_NULL | (style & ~PS_STYLE_MASK) : style;
    p->width = (int)width;
    p->color = brush->lbColor & 0x00FFFFFF;
    if (kind == PS_USERSTYLE)
        p->userStyle.assign(styles, styles + styleCount);
    return registerObject(p);
}
