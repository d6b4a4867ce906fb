// Drag and drop without deriving from the framework's OLE classes: each
// wrapper hands its framework callbacks to a plug, an interface the user of
// the library implements (often the window class itself). Without a plug a
// wrapper behaves exactly as the framework's class.
#pragma once

#include "uiext/HalvexApi.h"

#include <afxole.h>

// Renders a data source's delayed formats.
class HALVEX_API EOleDataSourceRender {
public:
    virtual ~EOleDataSourceRender();
    virtual BOOL OnRenderGlobalData(LPFORMATETC format, HGLOBAL* block);
};

class HALVEX_API EOleDataSource : public COleDataSource {
    DECLARE_DYNAMIC(EOleDataSource)
public:
    EOleDataSource();
    ~EOleDataSource() override;

    virtual void SetDataRender(EOleDataSourceRender* render);
    EOleDataSourceRender* GetDataSource() { return m_pRender; }

    BOOL OnRenderGlobalData(LPFORMATETC format, HGLOBAL* block) override;
    BOOL OnRenderData(LPFORMATETC format, LPSTGMEDIUM medium) override;

    // A movable, zero-filled CF_HDROP block naming the one file `path`
    // (8-bit characters): at least 280 bytes, more for a path that needs
    // them. Null for a null or empty path, or when memory runs out.
    static HGLOBAL CreateDropFileHandle(LPCSTR path);

    EOleDataSourceRender* m_pRender = nullptr;
};

// The plug of a drop source: it has no defaults.
class HALVEX_API EOleDropSourcePlug {
public:
    virtual ~EOleDropSourcePlug();
    virtual SCODE GiveFeedback(DROPEFFECT effect) = 0;
    virtual BOOL OnBeginDrag(CWnd* window) = 0;
    // Told each time the source is asked; what it answers is not used.
    virtual SCODE QueryContinueDrag(BOOL escape_pressed, DWORD key_state) = 0;
};

class HALVEX_API EOleDropSource : public COleDropSource {
    DECLARE_DYNCREATE(EOleDropSource)
public:
    EOleDropSource();
    ~EOleDropSource() override;

    void AddPlug(EOleDropSourcePlug* plug) { m_pPlug = plug; }

    SCODE GiveFeedback(DROPEFFECT effect) override;
    // The framework's wait for the drag to start runs first in any case.
    BOOL OnBeginDrag(CWnd* window) override;
    SCODE QueryContinueDrag(BOOL escape_pressed, DWORD key_state) override;

protected:
    EOleDropSourcePlug* GetPlug() { return m_pPlug; }

    EOleDropSourcePlug* m_pPlug = nullptr;

    DECLARE_MESSAGE_MAP()
};

// The plug of a drop target. OnDropEx answers -1 unless overridden, so that
// the framework goes on to OnDrop.
class HALVEX_API EOleDropTargetPlug {
public:
    virtual ~EOleDropTargetPlug();
    virtual DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD key_state, CPoint point) = 0;
    virtual void OnDragLeave(CWnd* window) = 0;
    virtual DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD key_state, CPoint point) = 0;
    virtual BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point) = 0;
    virtual DROPEFFECT OnDropEx(CWnd* window, COleDataObject* data, DROPEFFECT drop_default, DROPEFFECT drop_list,
                                CPoint point);

    DWORD m_dwReserved = 0;
};

class HALVEX_API EOleDropTarget : public COleDropTarget {
    DECLARE_DYNAMIC(EOleDropTarget)
public:
    EOleDropTarget();
    ~EOleDropTarget() override;

    // Registers the window; a window that is itself a plug becomes this
    // target's plug, any other leaves it without one.
    BOOL Register(CWnd* window);
    void SetPlug(EOleDropTargetPlug* plug) { m_pPlug = plug; }
    EOleDropTargetPlug* GetPlug() { return m_pPlug; }

    DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD key_state, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD key_state, CPoint point) override;
    void OnDragLeave(CWnd* window) override;
    BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    DROPEFFECT OnDropEx(CWnd* window, COleDataObject* data, DROPEFFECT drop_default, DROPEFFECT drop_list,
                        CPoint point) override;

protected:
    EOleDropTargetPlug* m_pPlug = nullptr;
};
