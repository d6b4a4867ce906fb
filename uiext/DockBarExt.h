// CDockBarExt: a frame's dock bar that lays out dialog bars (CDialogDock)
// in a binary tree of panes and splitters instead of the framework's rows.
// The user drags the bar's inner edge (a 4-pixel strip) to resize it and
// the 6-pixel gap between two panes to share their space; the layout is
// kept in the profile section "Bars" as one text value. A dock bar without
// a dialog bar lays its bars out in the framework's rows.
//
// The stored text is a pane record "P( id visible left top width height)"
// or a splitter record "S( vertical left top width height {first second})";
// without a tree, one "( id visible left top width height)" per docked bar.
// Reading it is bounded (nesting depth, numbers, bar ids the frame has): a
// damaged value loads no layout at all.
#pragma once

#include "uiext/HalvexApi.h"

#include <afxext.h>

class HALVEX_API CDockBarExt : public CDockBar {
    DECLARE_DYNAMIC(CDockBarExt)
public:
    class CDockPane;
    class CDockSplitter;

    // A node of the layout: a rectangle in the dock bar's client area.
    class HALVEX_API CDockRect {
    public:
        explicit CDockRect(CDockBarExt* pDockBar)
            : m_pDockBar(pDockBar)
        {
        }
        virtual ~CDockRect() = default;
        virtual void Draw(CDC*) { }
        // Each answers the node that takes this one's place (null: gone).
        virtual CDockRect* Insert(CDockRect* pNew) = 0;
        virtual CDockPane* FindBar(CControlBar* pBar) = 0;
        virtual CDockRect* Update() = 0;
        virtual CDockRect* RemoveBar(CControlBar* pBar) = 0;
        virtual void SetRect(const RECT* rect) { m_rect = *rect; }
        virtual BOOL OnSetCursor(int, int) { return FALSE; }
        virtual CDockSplitter* HitSplitter(int, int) { return nullptr; }
        virtual void Drag(int, int) { }
        virtual void EndDrag() { }
        virtual void Save(CString& out) = 0;
        virtual BOOL IsVisible() = 0;

        CRect m_rect { 0, 0, 0, 0 };
        CDockBarExt* m_pDockBar;
    };

    class HALVEX_API CDockPane : public CDockRect {
    public:
        CDockPane(CDockBarExt* pDockBar, CControlBar* pBar);
        CDockRect* Insert(CDockRect* pNew) override;
        CDockPane* FindBar(CControlBar* pBar) override { return pBar == m_pBar ? this : nullptr; }
        CDockRect* Update() override;
        CDockRect* RemoveBar(CControlBar* pBar) override;
        void SetRect(const RECT* rect) override;
        void Save(CString& out) override;
        BOOL IsVisible() override;
        // The bar's window is elsewhere than the pane.
        BOOL HasMoved();

        CControlBar* m_pBar;
        BOOL m_bDirty = FALSE;
    };

    class HALVEX_API CDockSplitter : public CDockRect {
    public:
        // Splits `rect` in the middle between the two children.
        CDockSplitter(CDockBarExt* pDockBar, BOOL bVertical, const RECT& rect, CDockRect* pFirst, CDockRect* pSecond);
        ~CDockSplitter() override;
        void Draw(CDC* pDC) override;
        CDockRect* Insert(CDockRect* pNew) override;
        CDockPane* FindBar(CControlBar* pBar) override;
        CDockRect* Update() override;
        CDockRect* RemoveBar(CControlBar* pBar) override;
        void SetRect(const RECT* rect) override;
        BOOL OnSetCursor(int x, int y) override;
        CDockSplitter* HitSplitter(int x, int y) override;
        void Drag(int x, int y) override;
        void EndDrag() override;
        void Save(CString& out) override;
        BOOL IsVisible() override;
        void DrawDragLine();
        // Deletes a splitter left with one child or none; answers what
        // takes its place.
        CDockRect* Collapse();

        BOOL m_bVertical;
        CDockRect* m_pFirst;
        CDockRect* m_pSecond;
        CPoint m_ptDragLine { 0, 0 };
    };

    CDockBarExt();
    ~CDockBarExt() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    void DoPaint(CDC* pDC) override;

    // Inverts the edge-resize line at m_ptDrag (drawing it again erases
    // it).
    virtual void DrawXorResize();
    virtual BOOL HasBar(CControlBar* pBar);
    // Whether a dialog bar is docked here.
    virtual BOOL IsSizeable();
    virtual void SaveRegistry(LPCSTR lpszEntry);
    virtual void LoadRegistry(LPCSTR lpszEntry);
    // Reads one record from the front of `str` and consumes it; null for an
    // empty string or a damaged record (nothing is docked then).
    virtual CDockRect* LoadDockRect(CString& str);

    CDockRect* GetRoot() const { return m_pRoot; }

protected:
    DWORD Align() const { return m_dwStyle & CBRS_ALIGN_ANY; }
    BOOL InSizingStrip(CPoint client) const;
    void RecalcFrame();

    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    CPoint m_ptDrag { 0, 0 };
    BOOL m_bResizing = FALSE;
    BOOL m_bPressed = FALSE;
    // Bars are docking from a stored layout: the rows lay them out.
    BOOL m_bLoading = FALSE;
    CDockRect* m_pRoot = nullptr;
    CDockSplitter* m_pDragSplitter = nullptr;
};
