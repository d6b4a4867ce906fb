// What the image and video clip overlays share: the centred line of text
// with its font, style and colour (drawn with ellipsis trimming), its keys
// in the project, and the straight SWF edges that must stay within the
// 16-bit deltas of shape records.
#pragma once

#include "persist/Ormet.h"

#include <gdiplus.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

class FlashShapeWithStyle;

// Text of the ANSI code page as UTF-16.
std::u16string WideText(const char* text);

class COverlayText {
public:
    // Stores name and size and builds a font of that family in pixels with
    // the current style; a family the system lacks gives the generic
    // sans-serif family.
    void SetFont(const char* name, LONG size);
    void SetFontStyle(BOOL bold, BOOL italic, BOOL underline);
    // Stores the text; "Arial" 18 is built when no font exists yet.
    void SetText(const char* text);
    // Frees the font; "Arial" 18, no style, black, no text.
    void Reset();
    bool HasFont() const { return m_font != nullptr; }

    // Draws the text centred in (x, y, width, height) with the colour at
    // `alpha`; nothing without text or font.
    void Draw(HDC dc, int x, int y, int width, int height, BYTE alpha,
              Gdiplus::SmoothingMode mode = Gdiplus::SmoothingModeHighQuality) const;

    // What a clone takes over: colour, text and style, and the font when
    // there is text (otherwise the clone keeps "Arial" 18).
    void CopyTo(COverlayText& clone) const;

    // The keys "m_fontName" to "m_textString"; Load fails on a missing one,
    // leaving the text as it was, and builds no font (the overlay's load
    // does, when there is text).
    void Save(CStorage* storage) const;
    bool Load(CStorage* storage);

    CString m_fontName { "Arial" };
    LONG m_bBold { 0 }, m_bItalic { 0 }, m_bUnderline { 0 };
    LONG m_iFontSize { 18 };
    COLORREF m_fontColor { 0 };
    CString m_textString;

private:
    std::unique_ptr<Gdiplus::Font> m_font;
};

// Appends a straight edge of (dx, dy) twips, split into as many records as
// keep every delta within the signed 16-bit range.
void AddStraightEdge(FlashShapeWithStyle& shape, int64_t dx, int64_t dy);
