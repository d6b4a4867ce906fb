// CTabCtrlCustom: a tab control that paints its own slanted tabs, with a
// horizontal grey gradient or a flat face, the selected tab last, in bold,
// opening into the page. A click on a bottom strip is hit-tested against
// the slanted shape (the tabs lean right by half their height).
//
// Two builds of one source: the library's (HALVEX_LIBRARY: colours taken
// from the system at each paint, a five-point outline, the stock
// variable-pitch font, a focus rectangle around the selected caption) and
// the fuller build of the programs (colours and gradient taken at
// construction and settable, transparent tabs, flat or doubled edges, a
// chosen font height).
#pragma once

#include "uiext/HalvexApi.h"

#include <afxcmn.h>

class HALVEX_API CTabCtrlCustom : public CTabCtrl {
#ifdef HALVEX_LIBRARY
    DECLARE_DYNAMIC(CTabCtrlCustom)
#endif
public:
#ifdef HALVEX_LIBRARY
    explicit CTabCtrlCustom(int value = 1);
    // Flat face-coloured tabs instead of the gradient.
    void UseSystemColors(int use);
#else
    CTabCtrlCustom(int bGradient, int bTransparent);
    void SetGradientColors(COLORREF normalFrom, COLORREF normalTo, COLORREF selectedFrom, COLORREF selectedTo);
#endif
    ~CTabCtrlCustom() override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);

#ifdef HALVEX_LIBRARY
    int m_nValue = 1;
    int m_bSystemColors = 0;
#else
    int m_bGradient = 0;
    int m_bTransparent = 0;
    int m_bSystemColors = 0;
    int m_bFlatEdges = 1;
    COLORREF m_crHighlight = 0, m_crShadow = 0, m_crDarkShadow = 0, m_crFace = 0;
    // Red, green and blue as the gradient vertex takes them (8 bits << 8).
    struct Channels {
        unsigned short red, green, blue;
    };
    Channels m_NormalFrom { 0xEE00, 0xEE00, 0xEE00 };
    Channels m_NormalTo { 0xBB00, 0xBB00, 0xBB00 };
    Channels m_SelectedFrom { 0xEE00, 0xEE00, 0xEE00 };
    Channels m_SelectedTo { 0xBB00, 0xBB00, 0xBB00 };
    // -1 keeps the DC's font; another value takes "Arial" of that height.
    int m_nFontHeight = -1;
#endif

private:
    void DrawTab(CDC& dc, int index, bool selected);
    void RedrawAfterChange();

    DECLARE_MESSAGE_MAP()
};
