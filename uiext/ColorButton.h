// CColorButton: an owner-drawn button showing a colour swatch; a click runs
// the colour dialog. The colour lives in the window text as a decimal
// COLORREF ("None" for no colour, drawn as a crossed empty box), so that a
// template gives the first colour and the owner reads it back without a
// member. The dialog's 16 custom colours are kept in the application's
// profile, section "CustomColors", "Color1" to "Color16" (white unset);
// they are written back only when the dialog ends with OK.
#pragma once

#include "uiext/HalvexApi.h"

#include <afxwin.h>

class HALVEX_API CColorButton : public CButton {
public:
    CColorButton();
    ~CColorButton() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    // Runs the colour dialog from `colour`; on OK stores the choice there.
    virtual bool ChooseColor(COLORREF& colour);

public:
    virtual void SetColor(COLORREF colour);
    // "None" (or any text that is no number) reads as 0.
    virtual COLORREF GetColor();

protected:
    afx_msg BOOL OnClicked();

    DECLARE_MESSAGE_MAP()
};

inline constexpr const char* kCustomColorsSection = "CustomColors";
