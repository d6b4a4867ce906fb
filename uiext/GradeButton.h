// CGradeButton: an owner-drawn push button (BS_OWNERDRAW) whose face is a
// two-colour linear gradient, top to bottom or left to right. While the
// mouse is over it the active pair is used, while it is pressed the active
// pair reversed, and while it is disabled the normal pair greyed; then an
// optional border and the caption in "MS Shell Dlg" 8 points. The button
// holds the mouse capture from the first move over it until the pointer
// leaves, so that it notices leaving and repaints.
//
// Colours are ARGB values (alpha in the top byte).
#pragma once

#include "uiext/HalvexApi.h"

#include <afxwin.h>
#include <gdiplus.h>

class HALVEX_API CGradeButton : public CButton {
public:
    CGradeButton();
    ~CGradeButton() override;

    // The disabled pair follows: the same colours greyed.
    void SetNormalColors(Gdiplus::Color c1, Gdiplus::Color c2);
    void SetActiveColors(Gdiplus::Color c1, Gdiplus::Color c2);

    void DrawItem(LPDRAWITEMSTRUCT item) override;

    bool m_bVerticalGradient = true;
    bool m_bBorder = true;
    Gdiplus::ARGB m_clrBorder = 0xFF000000;
    Gdiplus::ARGB m_clrNormal1 = 0xFF64FF64;
    Gdiplus::ARGB m_clrNormal2 = 0xFF6464FF;
    Gdiplus::ARGB m_clrDisabled1;
    Gdiplus::ARGB m_clrDisabled2;
    Gdiplus::ARGB m_clrActive1 = 0xFFFF6464;
    Gdiplus::ARGB m_clrActive2 = 0xFFC86464;
    Gdiplus::ARGB m_clrText = 0xFF000000;

protected:
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);

private:
    // Grey of the colour's brightness lifted into the upper half of the
    // scale: (0.30 R + 0.59 G + 0.11 B) / 2 + 128, the alpha kept.
    static void MakeColorGray(Gdiplus::ARGB& colour);

    DECLARE_MESSAGE_MAP()
};
