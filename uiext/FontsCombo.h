// CFontsCombo: an owner-drawn combo box listing the display's font
// families, each once, with a glyph in front telling TrueType fonts from
// device fonts. It fills itself the first time its list drops down. Each
// entry's item data is its index in the font table, which holds the full
// description of the family.
//
// The glyph bitmap (a resource of the caller's) holds two 16 x 15 glyphs
// side by side, drawn with SRCAND: the device font glyph at x 0 and the
// TrueType glyph at x 16; other font types get none.
#pragma once

#include "uiext/HalvexApi.h"

#include <afxtempl.h>
#include <afxwin.h>

// A family's LOGFONT and the font type the enumeration gave (2 device,
// 4 TrueType).
struct LOGFONTex {
    LOGFONTA lf;
    DWORD fontType;
};
static_assert(sizeof(LOGFONTex) == 64);

class HALVEX_API CFontsCombo : public CComboBox {
public:
    explicit CFontsCombo(unsigned int glyphBitmapId);
    ~CFontsCombo() override;

    void PreSubclassWindow() override;
    virtual void UpdateFonts();
    // Appends a description to the font table and answers its index, for
    // the item data of the caller's own list entry.
    int AddFont(LOGFONTex font);
    // Selects the first entry beginning with the name; without one the
    // name becomes the combo box's text.
    virtual void SelectFont(const char* name);
    // The selected entry's description, null when nothing is selected.
    virtual LOGFONTex* GetSelectedFont();
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;

protected:
    afx_msg void OnDropDown();

    CBitmap m_glyphs;
    UINT m_nGlyphBitmapId;
    CArray<LOGFONTex, const LOGFONTex&> m_fonts;

    DECLARE_MESSAGE_MAP()

private:
    static int CALLBACK OnFamily(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType, LPARAM param);
};
