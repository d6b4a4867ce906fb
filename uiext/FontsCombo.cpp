/*
 * Fills a combo box with the display's font families on demand and paints its rows. A family's
 * name goes into the list and its description into m_fonts; the entry's item data holds the index
 * that ties the two, so UpdateFonts empties both together. A drop-down that finds the list empty
 * starts the enumeration, which calls OnFamily back with the combo as its parameter. DrawItem and
 * GetSelectedFont follow the index to the table and check it against the table's size first.
 */
#include "uiext/FontsCombo.h"

BEGIN_MESSAGE_MAP(CFontsCombo, CComboBox)
ON_CONTROL_REFLECT(CBN_DROPDOWN, OnDropDown)
END_MESSAGE_MAP()

namespace {
constexpr int kGlyphWidth = 16, kGlyphHeight = 15, kTextLeft = 22, kItemHeight = 16;
}

CFontsCombo::CFontsCombo(unsigned int glyphBitmapId)
    : m_nGlyphBitmapId(glyphBitmapId)
{
}

CFontsCombo::~CFontsCombo() = default;

void CFontsCombo::PreSubclassWindow()
{
    CComboBox::PreSubclassWindow();
    // Emptied first because LoadBitmap attaches a new handle and needs an object that holds none.
    m_glyphs.DeleteObject();
    m_glyphs.LoadBitmap(m_nGlyphBitmapId);
}

int CALLBACK CFontsCombo::OnFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD fontType, LPARAM param)
{
    CFontsCombo* combo = reinterpret_cast<CFontsCombo*>(param);
    // A family comes once for each of its character sets.
    if (combo->FindStringExact(-1, font->lfFaceName) != CB_ERR)
        return 1;
    // The list comes before the table, so a name the list refuses leaves no description behind.
    // Returning 1 even then keeps the enumeration going.
    int entry = combo->AddString(font->lfFaceName);
    if (entry < 0)
        return 1;
    LOGFONTex description {};
    description.lf = *font;
    description.fontType = fontType;
    combo->SetItemData(entry, DWORD_PTR(combo->AddFont(description)));
    return 1;
}

void CFontsCombo::UpdateFonts()
{
    ResetContent();
    m_fonts.RemoveAll();
    HDC display = ::CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (!display)
        return;
    LOGFONTA all {};
    all.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesExA(display, &all, OnFamily, reinterpret_cast<LPARAM>(this), 0);
    ::DeleteDC(display);
}

int CFontsCombo::AddFont(LOGFONTex font)
{
    return int(m_fonts.Add(font));
}

void CFontsCombo::SelectFont(const char* name)
{
    if (SelectString(-1, name) == CB_ERR)
        SetWindowText(name);
}

// The pointer leads into the array's own storage: a later AddFont or UpdateFonts can leave it
// dangling.
LOGFONTex* CFontsCombo::GetSelectedFont()
{
    int selected = GetCurSel();
    if (selected == CB_ERR)
        return nullptr;
    DWORD_PTR index = GetItemData(selected);
    // A failed read gives CB_ERR, which as an unsigned value lies beyond any table size and so
    // ends here too.
    if (index >= DWORD_PTR(m_fonts.GetSize()))
        return nullptr;
    return &m_fonts[INT_PTR(index)];
}

void CFontsCombo::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    CRect window;
    GetWindowRect(&window);
    item->itemWidth = UINT(window.Width());
    item->itemHeight = kItemHeight;
}

void CFontsCombo::OnDropDown()
{
    if (GetCount() != 0)
        return;
    // Read before the fill, because ResetContent also clears the text of the box.
    CString text;
    GetWindowText(text);
    UpdateFonts();
    if (!text.IsEmpty())
        SelectFont(text);
}

void CFontsCombo::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect area(item->rcItem);
    if (item->itemState & ODS_FOCUS)
        dc->DrawFocusRect(&area);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    COLORREF oldText = dc->GetTextColor();
    if (selected) {
        dc->FillSolidRect(&area, ::GetSysColor(COLOR_HIGHLIGHT));
        dc->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        dc->FillSolidRect(&area, dc->GetBkColor());
    }
    int oldMode = dc->SetBkMode(TRANSPARENT);
    // A negative item means there is no entry to draw: the row keeps its background, and the DC
    // gets its mode and text colour back.
    if (int(item->itemID) < 0) {
        dc->SetBkMode(oldMode);
        dc->SetTextColor(oldText);
        return;
    }
    DWORD_PTR index = GetItemData(int(item->itemID));
    if (index < DWORD_PTR(m_fonts.GetSize()) && m_glyphs.m_hObject) {
        DWORD type = m_fonts[INT_PTR(index)].fontType;
        int glyph = (type & TRUETYPE_FONTTYPE) ? kGlyphWidth : (type & DEVICE_FONTTYPE) ? 0 : -1;
        if (glyph >= 0) {
            CDC memory;
            memory.CreateCompatibleDC(dc);
            CBitmap* old = memory.SelectObject(&m_glyphs);
            dc->BitBlt(area.left, area.top, kGlyphWidth, kGlyphHeight, &memory, glyph, 0, SRCAND);
            memory.SelectObject(old);
        }
    }
    CString text;
    GetLBText(int(item->itemID), text);
    dc->TextOut(area.left + kTextLeft, area.top, text);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
}
