// Text for GDI+: fonts found as GDI finds them and drawn by Cairo over the
// same FreeType faces, and the line layout that DrawString, MeasureString
// and GraphicsPath::AddString share.
#pragma once

#include <gdiplus/graphics.h>

#include <cairo.h>

#include <string>
#include <vector>

namespace Gdiplus {

// The Cairo face for a family and style (bold, italic); null when no font
// is installed at all. Faces are kept for the life of the process.
cairo_font_face_t* FontFace(const std::string& family, INT style);

struct TextLine {
    std::string utf8;
    double x = 0; // left edge of the line, in the layout's units
    double baseline = 0;
    double width = 0;
};

struct TextLayout {
    std::vector<TextLine> lines;
    double lineHeight = 0;
    RectF bounds; // the lines' boxes together
    INT codepointsFitted = 0;
    INT linesFilled = 0;
};

// Lays the text out in `box` (a width or height of 0 leaves that direction
// unbounded) with the font's face at `emPixels`.
bool LayoutText(const WCHAR* text, INT length, cairo_font_face_t* face, double emPixels, const RectF& box,
                const StringFormat* format, TextLayout* out);

} // namespace Gdiplus
