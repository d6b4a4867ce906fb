// CDropTargetIcon: an owner-drawn button (BS_OWNERDRAW) showing one icon at
// its top left and nothing else, and a drop target for itself: subclassing
// registers its own drop target with the button as the plug. As it stands
// it takes every drag as a move and ignores the drop; a derived class
// overrides the plug's operations.
#pragma once

#include "uiext/HalvexApi.h"
#include "uiext/OleDragDrop.h"

#include <afxwin.h>

class HALVEX_API CDropTargetIcon : public CButton, public EOleDropTargetPlug {
public:
    CDropTargetIcon();
    ~CDropTargetIcon() override;

    // The earlier icon stays the caller's.
    void SetIcon(HICON icon) { m_hIcon = icon; }
    // From `module`, or with null from the module the resource search finds
    // holding that icon group.
    void SetIcon(int nIDResource, HINSTANCE module);

    void DrawItem(LPDRAWITEMSTRUCT item) override;

protected:
    void PreSubclassWindow() override;

    DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD key_state, CPoint point) override;
    void OnDragLeave(CWnd* window) override;
    DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD key_state, CPoint point) override;
    BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point) override;

    EOleDropTarget m_dropTarget;
    HICON m_hIcon = nullptr;

    DECLARE_MESSAGE_MAP()
};
