// CImageList: the framework object of an image list, owning its
// HIMAGELIST as CGdiObject owns a GDI handle.
//
// An object destroys its list when it is destroyed (or DeleteImageList is
// called); Detach hands the list back without destroying it. FromHandle
// answers the object attached to a list, or a temporary one of the
// calling thread that never destroys the list.
#pragma once

#include <afx.h>
#include <afx/gdi.h>
#include <commctrl.h>

class CDC;

class CImageList : public CObject {
    DECLARE_DYNCREATE(CImageList)
public:
    CImageList() = default;
    ~CImageList() override;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;

    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    static CImageList* FromHandle(HIMAGELIST list);
    static void DeleteTempMap();

    // Each Create fails (FALSE) when the object already holds a list.
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // A list cut from a bitmap resource in images cx wide; `mask` is the
    // transparent colour (CLR_NONE for none).
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    BOOL Create(LPCSTR bitmapName, int cx, int grow, COLORREF mask);

    // FALSE when this object already holds a list or `list` is NULL.
    BOOL Attach(HIMAGELIST list);
    HIMAGELIST Detach();
    BOOL DeleteImageList();

    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    BOOL SetImageCount(UINT count) { return ImageList_SetImageCount(m_hImageList, count); }
    BOOL GetImageInfo(int index, IMAGEINFO* info) const { return ImageList_GetImageInfo(m_hImageList, index, info); }
    COLORREF SetBkColor(COLORREF color) { return ImageList_SetBkColor(m_hImageList, color); }
    COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }

    // Each Add answers the index of the first image added, -1 on failure.
    int Add(CBitmap* image, CBitmap* mask);
    int Add(CBitmap* image, COLORREF mask);
    int Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
    BOOL Replace(int index, CBitmap* image, CBitmap* mask);
    int Replace(int index, HICON icon) { return ImageList_ReplaceIcon(m_hImageList, index, icon); }
    BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }

    BOOL Draw(CDC* dc, int image, POINT point, UINT style);
    // A new icon of the image, which the caller destroys.
    HICON ExtractIcon(int image) { return ImageList_GetIcon(m_hImageList, image, ILD_NORMAL); }
};
