// A dialog button turned into a column of image tabs, 90 pixels each, the
// first at the top. Every tab has four looks (normal, hot, pressed,
// disabled) taken from bitmap resources and cached as memory contexts when
// tabs are added; painting copies the cached looks with a key colour left
// out and writes each caption downwards. A button release posts WM_COMMAND
// (the control id, the strip's window) to the parent, which reads the tab
// under the last press with GetCurSel.
//
// Each tab's display entry names the look it shows, never a context, so a
// rebuild or a failed load cannot leave a pointer to a deleted context: a
// look that is not built paints nothing.
#pragma once

#include <afxwin.h>

#include <vector>

class CVerticalCustomTab : public CButton {
    DECLARE_DYNAMIC(CVerticalCustomTab)
public:
    explicit CVerticalCustomTab(COLORREF crTransparent);
    ~CVerticalCustomTab() override;

    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT) override { }
    // Appends a tab and rebuilds every tab's looks; FALSE when a bitmap
    // failed to load (the tabs rebuilt before it keep their new looks).
    virtual BOOL AddTab(const CString& strCaption, UINT idNormal, UINT idHot, UINT idPressed, UINT idDisabled);
    virtual int GetCurSel() const { return m_nSelected; }
    BOOL EnableWindow(BOOL bEnable = TRUE);

    enum Look { Normal, Hot, Pressed, Disabled, LookCount, NoLook = -1 };
    // The look each tab shows now, NoLook for none.
    const std::vector<int>& DisplayedLooks() const { return m_display; }
    int TabCount() const { return m_nTabCount; }
    int StripWidth() const { return m_nWidth; }
    static constexpr int kPitch = 90;

protected:
    // One cached look: a memory context holding a strip-wide, pitch-high
    // bitmap.
    struct Image {
        HDC dc = nullptr;
        HBITMAP bitmap = nullptr;
        HGDIOBJ replaced = nullptr;
    };
    struct Tab {
        CString caption;
        UINT ids[LookCount] = {};
        Image looks[LookCount];
    };

    BOOL BuildTabImages();
    static void FreeImage(Image& image);
    void ShowEverywhere(int look);
    // The tab row of a client y, negative for none.
    int RowOf(int y) const;
    void PaintTab(CDC& dc, int tab, bool selected);

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_crTransparent;
    std::vector<Tab> m_tabs;
    std::vector<int> m_display;
    CFont m_font;
    int m_nWidth = 0;
    int m_nTabCount = 0;
    int m_nOverlap = 0;
    int m_nPointerRow = -1;
    int m_nSelected = -1;
};
