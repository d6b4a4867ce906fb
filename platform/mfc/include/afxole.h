// The framework's OLE drag and drop classes over the window system's
// (user/ole.h): a data source a drag carries, a drop source that decides
// when a drag goes on, a drop target for a window, and the data object a
// target reads.
//
// COleDataSource and COleDropSource count references as COM objects do; an
// object made with new is freed by InternalRelease when the last reference
// goes, one on the stack lives as long as its scope (no drag may hold it
// then). The drop target's handlers get points in the client coordinates of
// its window.
#pragma once

#include <afxwin.h>
#include <user/ole.h>

#include <vector>

BOOL AfxOleInit();

class COleDataObject {
public:
    COleDataObject() = default;
    ~COleDataObject();
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    // With auto_release the object's reference goes with this one.
    void Attach(LPDATAOBJECT data, BOOL auto_release = TRUE);
    LPDATAOBJECT Detach();
    void Release();

    BOOL IsDataAvailable(CLIPFORMAT format, LPFORMATETC request = nullptr);
    // A block of the caller's own (GlobalFree), or null.
    HGLOBAL GetGlobalData(CLIPFORMAT format, LPFORMATETC request = nullptr);
    BOOL GetData(CLIPFORMAT format, LPSTGMEDIUM medium, LPFORMATETC request = nullptr);
    void BeginEnumFormats();
    BOOL GetNextFormat(LPFORMATETC format);

    LPDATAOBJECT m_lpDataObject = nullptr;
    LPENUMFORMATETC m_lpEnumerator = nullptr;
    BOOL m_bAutoRelease = TRUE;
};

class COleDropSource : public CCmdTarget {
    DECLARE_DYNAMIC(COleDropSource)
public:
    COleDropSource();
    ~COleDropSource() override;

    // Waits, with the mouse captured, until the pointer leaves the start
    // rectangle (TRUE) or the button is released or Escape pressed (FALSE).
    virtual BOOL OnBeginDrag(CWnd* window);
    // Escape or another button cancels, releasing the button that started
    // the drag drops.
    virtual SCODE QueryContinueDrag(BOOL escape_pressed, DWORD key_state);
    virtual SCODE GiveFeedback(DROPEFFECT effect);

    LPDROPSOURCE GetInterface();
    DWORD InternalAddRef();
    DWORD InternalRelease();

    BOOL m_bDragStarted = FALSE;
    DWORD m_dwButtonCancel = 0;
    DWORD m_dwButtonDrop = 0;
    CRect m_rectStartDrag;

private:
    struct Interface;
    Interface* m_interface;
    DWORD m_dwRef = 1;
};

class COleDataSource : public CCmdTarget {
    DECLARE_DYNAMIC(COleDataSource)
public:
    COleDataSource();
    ~COleDataSource() override;

    // The source owns the block from now on.
    void CacheGlobalData(CLIPFORMAT format, HGLOBAL block, LPFORMATETC request = nullptr);
    void CacheData(CLIPFORMAT format, LPSTGMEDIUM medium, LPFORMATETC request = nullptr);
    // Rendered by OnRenderData the first time a target asks, then kept.
    void DelayRenderData(CLIPFORMAT format, LPFORMATETC request = nullptr);
    void Empty();

    virtual BOOL OnRenderGlobalData(LPFORMATETC format, HGLOBAL* block);
    // The default asks OnRenderGlobalData for TYMED_HGLOBAL.
    virtual BOOL OnRenderData(LPFORMATETC format, LPSTGMEDIUM medium);

    // DROPEFFECT_NONE when the drag never started (the pointer stayed in
    // the start rectangle) or was cancelled, else the drop's effect.
    DROPEFFECT DoDragDrop(DWORD effects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          LPCRECT start_rectangle = nullptr, COleDropSource* drop_source = nullptr);

    LPDATAOBJECT GetInterface();
    DWORD InternalAddRef();
    DWORD InternalRelease();

private:
    struct Entry {
        FORMATETC format;
        STGMEDIUM medium; // TYMED_NULL until a delayed entry is rendered
        bool delayed;
    };
    Entry* Lookup(const FORMATETC& request);
    void Add(const FORMATETC& format, const STGMEDIUM& medium, bool delayed);

    std::vector<Entry> m_entries;
    struct Interface;
    Interface* m_interface;
    DWORD m_dwRef = 1;
};

class COleDropTarget : public CCmdTarget {
    DECLARE_DYNAMIC(COleDropTarget)
public:
    COleDropTarget();
    ~COleDropTarget() override;

    BOOL Register(CWnd* window);
    virtual void Revoke();

    virtual DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD key_state, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD key_state, CPoint point);
    virtual void OnDragLeave(CWnd* window);
    virtual BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point);
    // -1: not handled here, OnDrop decides.
    virtual DROPEFFECT OnDropEx(CWnd* window, COleDataObject* data, DROPEFFECT drop_default, DROPEFFECT drop_list,
                                CPoint point);

    LPDROPTARGET GetInterface();
    DWORD InternalAddRef();
    DWORD InternalRelease();

    HWND m_hWnd = nullptr;
    COleDataObject m_dataObject;

private:
    struct Interface;
    Interface* m_interface;
    DWORD m_dwRef = 1;
};
