// CImageList: the framework object of an image list.
#include <afx/dc.h>
#include <afx/handle_map.h>
#include <afx/imagelist.h>

using lintavo::mfc::HandleMap;

// Wraps an image list handle and owns it from Attach until Detach. Each Create goes through
// Attach, which records the object in the handle map so that FromHandle can find it again.
// Wrappers that FromHandle makes for unknown handles are temporary and do not own their list.
IMPLEMENT_DYNCREATE(CImageList, CObject)

// Image lists share the GDI objects' map: their handles are addresses of
// their own, and a wrapper is only ever found by its own type.
CImageList* CImageList::FromHandle(HIMAGELIST list)
{
    return lintavo::mfc::FromHandle<CImageList>(
        HandleMap::GdiObjects, list,
        [](HIMAGELIST handle) {
            auto* wrapper = new CImageList;
            wrapper->m_hImageList = handle;
            return wrapper;
        },
        [](CObject* wrapper) {
            auto* images = static_cast<CImageList*>(wrapper);
            images->m_hImageList = nullptr; // a temporary wrapper never destroys its list
            delete images;
        });
}

void CImageList::DeleteTempMap()
{
    // The map is shared, so this also drops the temporary wrappers of other GDI objects.
    HandleMap::DeleteTemporaries(HandleMap::GdiObjects);
}

CImageList::~CImageList()
{
    DeleteImageList();
}

BOOL CImageList::Attach(HIMAGELIST list)
{
    // One object holds one list; a null handle is refused too, which is how a failed creation in
    // Create turns into FALSE.
    if (m_hImageList || !list)
        return FALSE;
    m_hImageList = list;
    HandleMap::SetPermanent(HandleMap::GdiObjects, list, this);
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST list = m_hImageList;
    if (list)
        HandleMap::RemovePermanent(HandleMap::GdiObjects, list, this);
    m_hImageList = nullptr;
    return list;
}

BOOL CImageList::DeleteImageList()
{
    // Detaching first takes the handle out of the map before it dies, so a later list with the
    // same handle value cannot find this object.
    HIMAGELIST list = Detach();
    return list ? ImageList_Destroy(list) : FALSE;
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow)
{
    // Tested before anything is created: Attach would refuse the new list, and nobody would be
    // left to destroy it.
    if (m_hImageList)
        return FALSE;
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask)
{
    return Create(MAKEINTRESOURCEA(bitmapId), cx, grow, mask);
}

BOOL CImageList::Create(LPCSTR bitmapName, int cx, int grow, COLORREF mask)
{
    if (m_hImageList)
        return FALSE;
    // `cx` is the width of one image, and the count follows from the bitmap: 64 pixels wide with
    // cx = 16 gives four images.
    return Attach(ImageList_LoadBitmap(AfxGetResourceHandle(), bitmapName, cx, grow, mask));
}

int CImageList::Add(CBitmap* image, CBitmap* mask)
{
    // The list copies the bitmaps, so the caller keeps ownership of both. The answer is the first
    // new index, or -1 on failure.
    return ImageList_Add(m_hImageList, image ? static_cast<HBITMAP>(image->GetSafeHandle()) : nullptr,
                         mask ? static_cast<HBITMAP>(mask->GetSafeHandle()) : nullptr);
}

int CImageList::Add(CBitmap* image, COLORREF mask)
{
    return ImageList_AddMasked(m_hImageList, image ? static_cast<HBITMAP>(image->GetSafeHandle()) : nullptr, mask);
}

BOOL CImageList::Replace(int index, CBitmap* image, CBitmap* mask)
{
    return ImageList_Replace(m_hImageList, index, image ? static_cast<HBITMAP>(image->GetSafeHandle()) : nullptr,
                             mask ? static_cast<HBITMAP>(mask->GetSafeHandle()) : nullptr);
}

BOOL CImageList::Draw(CDC* dc, int image, POINT point, UINT style)
{
    return dc && ImageList_Draw(m_hImageList, image, dc->GetSafeHdc(), point.x, point.y, style);
}
