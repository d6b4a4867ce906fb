// CToolBarEx: a framework tool bar that paints itself flat. Buttons show a
// raised frame under the pointer and a sunken one when checked or pressed,
// their texts (SetButtonText) below the images in a small font, disabled
// buttons embossed; a docked bar has a gripper and etched separators. The
// hot button is cleared by a 250 ms timer once the pointer has left the
// bar. Sizing and row wrapping are the framework tool bar's (CToolBar's
// CalcFixedLayout and CalcDynamicLayout, with the gripper's room added).
//
// The common-controls version (major * 65536 + minor) and the width of a
// drop-down arrow are read once per CreateEx and kept for all tool bars.
#pragma once

#include "uiext/HalvexApi.h"

#include <afxext.h>

#include <map>
#include <vector>

class HALVEX_API CToolBarEx : public CToolBar {
    DECLARE_DYNAMIC(CToolBarEx)
public:
    CToolBarEx();
    ~CToolBarEx() override;

    BOOL Create(CWnd* pParent, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR) override;
    BOOL CreateEx(CWnd* pParent, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  CRect rcBorders = CRect(0, 0, 0, 0), UINT nID = AFX_IDW_TOOLBAR) override;

    // The buttons and bitmap of a tool-bar resource; light grey pixels of
    // the bitmap take the button face colour.
    BOOL LoadToolBar(LPCSTR lpszResourceName);
    BOOL LoadToolBar(int nIDResource) { return LoadToolBar(MAKEINTRESOURCEA(nIDResource)); }
    // Separators are 6 pixels wide with TBSTYLE_FLAT or common controls
    // 4.71, else 8.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);

    BOOL IsFlatLook() const { return m_bFlatLook; }
    void SetFlatLook(BOOL bFlat);
    // The text shown below button nIndex's image.
    BOOL SetButtonText(int nIndex, LPCSTR lpszText);
    CString GetButtonText(int nIndex) const;
    BOOL HasButtonText() const;
    void GetSizes(CSize& sizeButton, CSize& sizeImage) const;
    CWnd* GetParentFrame() const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    // The cached values of the last CreateEx.
    static DWORD GetComCtlVersion() { return s_dwComCtlVersion; }
    static int GetDropDownWidth() { return s_nDropDownWidth; }

protected:
    void CalculateOffset();
    void ReadSysColors();
    // The index of the enabled, non-separator button at a client point, -1
    // for none.
    int HitButton(CPoint point) const;
    void InvalidateButton(int nIndex);
    void DrawGripper(CDC* pDC);
    void DrawSeparator(CDC* pDC, const CRect& rect, bool horz);
    void DrawButton(CDC* pDC, HIMAGELIST images, int nIndex, const TBBUTTON& button, const CRect& rect);
    void DrawDisabledButton(CDC* pDC, const CRect& rect);
    LRESULT SizeMessage(CSize* stored);
    LRESULT SendCustomDraw(DWORD stage, HDC dc, const RECT& rect, DWORD_PTR item, UINT state);

    afx_msg void OnPaint();
    afx_msg void OnSysColorChange();
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* params);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnNcPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg LRESULT OnSetButtonSize(WPARAM, LPARAM);
    afx_msg LRESULT OnSetBitmapSize(WPARAM, LPARAM);
    afx_msg LRESULT OnPreserveZeroBorderHelper(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    BOOL m_bFlatLook = TRUE;
    CPoint m_ptImageOffset { 0, 0 };
    COLORREF m_clrBtnFace = 0;
    COLORREF m_clrBtnHilight = 0;
    COLORREF m_clrBtnShadow = 0;
    COLORREF m_clrBtnLight = 0;
    int m_nLastHit = -1;
    UINT_PTR m_nTimer = 0;
    std::vector<UINT> m_arrStyles;
    CFont m_font;
    HWND m_hwndParent = nullptr;
    // Button texts by index.
    std::map<int, CString> m_texts;

    static DWORD s_dwComCtlVersion;
    static int s_nDropDownWidth;
};
