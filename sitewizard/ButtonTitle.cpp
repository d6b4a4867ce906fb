/*
 * Shortens a title until it fits the width of a menu button. The constructor takes the width and
 * font from the style table and holds a screen device context, which the destructor gives back.
 * Fit asks Measure for the width of one candidate text after another and stops at the first that
 * is narrow enough.
 */
#include "sitewizard/ButtonTitle.h"

#include "sitewizard/SiteText.h"

#include <gdi/font.h>

#include <cstring>

ButtonStyle ButtonStyleFor(const std::string& style)
{
    static const struct {
        const char* name;
        ButtonStyle style;
    } table[] = {
        { "template1_800", { 94, "Verdana", FW_NORMAL } },  { "template2_800", { 112, "Arial", FW_BOLD } },
        { "template3_800", { 100, "Verdana", FW_NORMAL } }, { "template4_800", { 112, "Arial", FW_NORMAL } },
        { "template5_800", { 82, "Arial", FW_NORMAL } },    { "template1_1024", { 134, "Verdana", FW_NORMAL } },
        { "template2_1024", { 164, "Arial", FW_BOLD } },    { "template3_1024", { 138, "Verdana", FW_NORMAL } },
        { "template4_1024", { 162, "Arial", FW_NORMAL } },  { "template5_1024", { 128, "Arial", FW_NORMAL } },
    };
    for (const auto& row : table)
        if (style == row.name)
            return row.style;
    return { 112, "Arial", FW_NORMAL };
}

ButtonTitleFitter::ButtonTitleFitter(const std::string& style)
    : m_style(ButtonStyleFor(style))
    , m_dc(GetDC(nullptr))
{
}

ButtonTitleFitter::~ButtonTitleFitter()
{
    if (m_dc)
        ReleaseDC(nullptr, m_dc);
}

int ButtonTitleFitter::Measure(const std::string& text) const
{
    // Without a device context each text has width 0, so Fit returns the title whole.
    if (!m_dc)
        return 0;
    // One font for each measurement, as the text is measured a few times
    // per title at most.
    HFONT font = CreateFontA(-11, 0, 0, 0, m_style.weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, m_style.face);
    // The previous font goes back into the context before DeleteObject, as a font still selected
    // cannot be deleted.
    HGDIOBJ previous = SelectObject(m_dc, font);
    SIZE size {};
    GetTextExtentPoint32A(m_dc, text.c_str(), int(text.size()), &size);
    SelectObject(m_dc, previous);
    DeleteObject(font);
    return size.cx;
}

std::string ButtonTitleFitter::Fit(const std::string& title) const
{
    std::string whole = TrimBlanks(title);
    size_t length = CountCharacters(whole);
    size_t n = length;
    // A title of 7 characters is tried whole, then as 6 characters and "...", then 5. The test for
    // n <= 1 ends the loop for an empty title too and keeps the unsigned n from passing below 0.
    for (;;) {
        std::string text = n == length ? whole : FirstCharacters(whole, n) + "...";
        if (Measure(text) <= m_style.width || n <= 1)
            break;
        --n;
    }
    return n < length ? FirstCharacters(whole, n) + "..." : whole;
}
