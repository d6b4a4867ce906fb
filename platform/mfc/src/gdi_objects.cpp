// CGdiObject, CPen, CBrush, CBitmap and CRgn.
#include <afxwin.h>

using lintavo::mfc::HandleMap;

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

// Attaches a newly created handle, or throws when there is none.
void attach_or_throw(CGdiObject& object, HGDIOBJ handle)
{
    // Attach refuses a null handle and an object that already holds one. In the second case the
    // new handle has no owner, so it is deleted before the throw.
    if (!object.Attach(handle)) {
        if (handle)
            ::DeleteObject(handle);
        AfxThrowResourceException();
    }
}

} // namespace

// The shared path behind the FromHandle of each class. It passes the handle map one function that
// makes a wrapper of type T and one that destroys it, so a pen handle is wrapped in a CPen and not
// in a plain CGdiObject.
template <class T>
T* CGdiObject::TypedFromHandle(HGDIOBJ object)
{
    return lintavo::mfc::FromHandle<T>(
        HandleMap::GdiObjects, object,
        [](HGDIOBJ handle) {
            T* wrapper = new T;
            // Set directly and not through Attach, which would record this temporary wrapper as
            // the permanent one.
            wrapper->m_hObject = handle;
            return wrapper;
        },
        [](CObject* wrapper) {
            auto* gdi = static_cast<CGdiObject*>(wrapper);
            gdi->m_hObject = nullptr; // a temporary wrapper never deletes its handle
            delete gdi;
        });
}

// The object owns its handle, so destroying it deletes the GDI object; call Detach first to keep
// the handle alive.
CGdiObject::~CGdiObject()
{
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object)
{
    return TypedFromHandle<CGdiObject>(object);
}

void CGdiObject::DeleteTempMap()
{
    HandleMap::DeleteTemporaries(HandleMap::GdiObjects);
}

// Takes ownership of the handle and records this object as its permanent wrapper. The Create
// methods pass GDI's result straight in, so a failed creation arrives as null and comes back as
// their FALSE. A handle that is already held is never replaced.
BOOL CGdiObject::Attach(HGDIOBJ object)
{
    if (m_hObject || !object)
        return FALSE;
    m_hObject = object;
    HandleMap::SetPermanent(HandleMap::GdiObjects, object, this);
    return TRUE;
}

// Gives the handle up to the caller, who must now delete it; the object is empty and can be
// attached again.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ object = m_hObject;
    HandleMap::RemovePermanent(HandleMap::GdiObjects, object, this);
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detach runs first so that the map has dropped the handle before GDI frees it, since GDI may
    // reuse the value for another object. The wrapper ends up empty even if GDI refuses the
    // deletion.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int size, LPVOID buffer) const
{
    return ::GetObjectA(m_hObject, size, buffer);
}

UINT CGdiObject::GetObjectType() const
{
    return static_cast<UINT>(::GetObjectType(m_hObject));
}

BOOL CGdiObject::CreateStockObject(int index)
{
    // Deleting a stock object later is refused by GDI and does no harm.
    HGDIOBJ stock = ::GetStockObject(index);
    if (m_hObject || !stock)
        return FALSE;
    return Attach(stock);
}

CPen::CPen(int style, int width, COLORREF color)
{
    attach_or_throw(*this, ::CreatePen(style, width, color));
}

CPen::CPen(int style, int width, const LOGBRUSH* brush, int styleCount, const DWORD* styles)
{
    attach_or_throw(*this, ::ExtCreatePen(style, width, brush, styleCount, styles));
}

CPen* CPen::FromHandle(HPEN pen)
{
    return TypedFromHandle<CPen>(pen);
}
CFont* CFont::FromHandle(HFONT font)
{
    return TypedFromHandle<CFont>(font);
}

BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    return Attach(::CreatePen(style, width, color));
}

BOOL CPen::CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount, const DWORD* styles)
{
    return Attach(::ExtCreatePen(style, width, brush, styleCount, styles));
}

BOOL CPen::CreatePenIndirect(LPLOGPEN pen)
{
    return Attach(::CreatePenIndirect(pen));
}

CBrush::CBrush(COLORREF color)
{
    attach_or_throw(*this, ::CreateSolidBrush(color));
}

CBrush::CBrush(int hatch, COLORREF color)
{
    attach_or_throw(*this, ::CreateHatchBrush(hatch, color));
}

CBrush::CBrush(CBitmap* bitmap)
{
    // A null bitmap becomes a null handle and so ends in the resource exception;
    // CreatePatternBrush returns FALSE for it instead.
    attach_or_throw(*this, bitmap ? ::CreatePatternBrush(bitmap->m_hObject) : nullptr);
}

CBrush* CBrush::FromHandle(HBRUSH brush)
{
    return TypedFromHandle<CBrush>(brush);
}

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    return Attach(::CreateSolidBrush(color));
}

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color)
{
    return Attach(::CreateHatchBrush(hatch, color));
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap)
{
    return bitmap && Attach(::CreatePatternBrush(bitmap->m_hObject));
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* brush)
{
    return Attach(::CreateBrushIndirect(brush));
}

BOOL CBrush::CreateDIBPatternBrush(const void* packedDib, UINT usage)
{
    return Attach(::CreateDIBPatternBrushPt(packedDib, usage));
}

BOOL CBrush::CreateSysColorBrush(int index)
{
    // Makes a brush of its own from the present color, so the object can own and delete it. A
    // later change of the system colors does not reach it.
    return Attach(::CreateSolidBrush(::GetSysColor(index)));
}

CBitmap* CBitmap::FromHandle(HBITMAP bitmap)
{
    return TypedFromHandle<CBitmap>(bitmap);
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

BOOL CBitmap::CreateBitmapIndirect(LPBITMAP bitmap)
{
    return Attach(::CreateBitmapIndirect(bitmap));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

BOOL CBitmap::LoadBitmap(UINT id)
{
    // The id travels inside the pointer value, so the overload for names must pass it on and never
    // read it as text.
    return LoadBitmap(MAKEINTRESOURCEA(id));
}

BOOL CBitmap::LoadBitmap(LPCSTR name)
{
    // The lookup decides which module supplies the bitmap. The two zeros passed to LoadImageA keep
    // the size stored in the resource.
    HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
    return Attach(::LoadImageA(module, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

DWORD CBitmap::GetBitmapBits(DWORD size, LPVOID bits) const
{
    return static_cast<DWORD>(::GetBitmapBits(m_hObject, static_cast<LONG>(size), bits));
}

DWORD CBitmap::SetBitmapBits(DWORD size, const void* bits)
{
    return static_cast<DWORD>(::SetBitmapBits(m_hObject, size, bits));
}

// Only remembers a size for the caller and returns the previous one; the pixels and the GDI bitmap
// do not change.
CSize CBitmap::SetBitmapDimension(int width, int height)
{
    CSize old = m_dimension;
    m_dimension = CSize(width, height);
    return old;
}

CRgn* CRgn::FromHandle(HRGN region)
{
    return TypedFromHandle<CRgn>(region);
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    return Attach(::CreateRectRgn(left, top, right, bottom));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect)
{
    return Attach(::CreateRectRgnIndirect(rect));
}

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom)
{
    return Attach(::CreateEllipticRgn(left, top, right, bottom));
}

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT rect)
{
    return Attach(::CreateEllipticRgnIndirect(rect));
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    return Attach(::CreatePolygonRgn(points, count, fillMode));
}

BOOL CRgn::CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode)
{
    // counts has one entry per polygon and the points follow each other without gaps: counts of 3
    // and 4 use seven points.
    return Attach(::CreatePolyPolygonRgn(points, counts, polygons, fillMode));
}

BOOL CRgn::CreateRoundRectRgn(int left, int top, int right, int bottom, int widthEllipse, int heightEllipse)
{
    return Attach(::CreateRoundRectRgn(left, top, right, bottom, widthEllipse, heightEllipse));
}

BOOL CRgn::CreateFromPath(CDC* dc)
{
    // GDI needs a closed path in the context and discards it once it has been converted.
    return dc && Attach(::PathToRegion(dc->m_hDC));
}

BOOL CRgn::CreateFromData(const XFORM* xform, int count, const RGNDATA* data)
{
    // Tested before the cast, which would turn -1 into a size of 4294967295.
    return count > 0 && Attach(::ExtCreateRegion(xform, static_cast<DWORD>(count), data));
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    // GDI writes the result into an existing region, so this object must already hold one. b may
    // be null for a mode such as RGN_COPY that uses a single source.
    return ::CombineRgn(m_hObject, a ? a->m_hObject : nullptr, b ? b->m_hObject : nullptr, mode);
}

int CRgn::OffsetRgn(int x, int y)
{
    return ::OffsetRgn(m_hObject, x, y);
}

int CRgn::GetRgnBox(LPRECT rect) const
{
    return ::GetRgnBox(m_hObject, rect);
}

void CRgn::SetRectRgn(int left, int top, int right, int bottom)
{
    ::SetRectRgn(m_hObject, left, top, right, bottom);
}

BOOL CRgn::EqualRgn(const CRgn* other) const
{
    // A null other compares as not equal.
    return other && ::EqualRgn(m_hObject, other->m_hObject);
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    return ::PtInRegion(m_hObject, x, y);
}

BOOL CRgn::RectInRegion(LPCRECT rect) const
{
    // Any overlap is enough; the rectangle need not lie wholly inside.
    return ::RectInRegion(m_hObject, rect);
}

int CRgn::GetRegionData(LPRGNDATA data, int size) const
{
    // GDI takes the size before the buffer, the reverse of this method. With null data it returns
    // the size needed.
    return static_cast<int>(::GetRegionData(m_hObject, static_cast<DWORD>(size), data));
}
