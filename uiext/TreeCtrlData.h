// ETreeCtrl: a tree whose items can be data objects (ETreeData) that give
// their text, images and child count only when the tree shows them; an
// image list keyed by GUID, so that items of one kind share one image; and
// multi-selection by Ctrl and Shift clicks, a drag start (TVN_BEGINDRAG sent
// to the tree itself, for a derived class's reflected handler) and label
// editing by a slow second click.
//
// The tree owns the data objects inserted into it and deletes them with
// their items; collapsing a data item deletes its children, so that the
// next expansion asks the data object again. Multi-selection walks only the
// items that can be seen: selected items inside collapsed branches are left
// out. While a label is edited the application's accelerators are off, when
// the application is an EApplication.
#pragma once

#include "uiext/HalvexApi.h"

#include <afxcmn.h>
#include <afxwin.h>

#include <cstring>
#include <map>

class HALVEX_API ETreeCtrl : public CTreeCtrl {
public:
    class HALVEX_API ETreeData {
    public:
        ETreeData();
        ETreeData(const ETreeData& other);
        ETreeData& operator=(const ETreeData& other);
        virtual ~ETreeData();

        virtual CString GetText() = 0;
        // A new bitmap (the tree takes and deletes it) and its transparent
        // colour; false when the item has no image.
        virtual bool GetImage(CBitmap*& bitmap, unsigned long& crMask) = 0;
        virtual int GetChildren();
        // The cached index, else the one of the item's GUID, else the image
        // GetImage gives, added under the GUID; -1 without an image (asked
        // again next time).
        virtual int GetImageIndex();
        virtual int GetStateImageIndex();
        virtual void Expand(HTREEITEM item);
        virtual void Collapse(HTREEITEM item);
        virtual bool CanRename();
        // True keeps the new label.
        virtual bool Rename(const char* text, HTREEITEM item);

        ETreeCtrl* m_pTree = nullptr;
        int m_nImage = -1;
        GUID m_Guid {};
        CString m_strTextCache;

    protected:
        // GetText kept in m_strTextCache, so that the pointer outlives the
        // call.
        const char* GetTextWithCache();

        friend class ETreeCtrl;
    };

    enum MULTISELECT { MULTISELECT_OFF = 0, MULTISELECT_FREE = 1, MULTISELECT_SIBLINGS = 2 };

    ETreeCtrl();
    // With an image list of cx by cy masked images.
    ETreeCtrl(int cx, int cy, int nGrow);
    ~ETreeCtrl() override;

protected:
    // After every change of the multi-selection.
    virtual void OnNotifyMultiSelect();

public:
    virtual int DeleteAllItems();
    virtual HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    // The tree owns `data` once it is inserted; null inserts nothing.
    virtual HTREEITEM InsertItem(ETreeData* data, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    // Adds the bitmap (and deletes the object) under `id`; 0 for none.
    virtual int AddImage(CBitmap* bitmap, unsigned long crMask, const GUID& id);
    virtual void SetMultiSelect(MULTISELECT mode);
    virtual HTREEITEM GetFirstSelectedItem();
    virtual HTREEITEM GetNextSelectedItem(HTREEITEM item);
    virtual int GetSelectedItemsCount();
    virtual void RemoveSelection();

    int GetImageIndexFromGUID(const GUID& id);

protected:
    // Selects the siblings from the caret item to `item`, both included;
    // nothing when they are not siblings.
    void SelectRange(HTREEITEM item);
    void PreSubclassWindow() override;

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDeleteitem(NMHDR* header, LRESULT* result);
    afx_msg void OnGetdispinfo(NMHDR* header, LRESULT* result);
    afx_msg void OnItemexpanding(NMHDR* header, LRESULT* result);
    afx_msg void OnSelchanged(NMHDR* header, LRESULT* result);
    afx_msg void OnBeginlabeledit(NMHDR* header, LRESULT* result);
    afx_msg void OnEndlabeledit(NMHDR* header, LRESULT* result);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnKillFocus(CWnd* next);

    struct GuidLess {
        bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
    };

    CImageList m_ImageList;
    std::map<GUID, int, GuidLess> m_ImageMap;
    MULTISELECT m_eMultiSelect = MULTISELECT_OFF;
    CPoint m_ptDown;
    bool m_bDragPending = false;
    DWORD m_dwLastClick = 0;
    bool m_bSelectOnUp = false;
    HTREEITEM m_hEditItem = nullptr;

private:
    ETreeData* DataOf(HTREEITEM item) const;
    bool IsSelected(HTREEITEM item) const { return item && (GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED); }
    void SelectOnly(HTREEITEM item);

    DECLARE_MESSAGE_MAP()
};
