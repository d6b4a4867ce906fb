// The font engine behind the text functions: a logical font resolved to a
// FreeType face at a pixel size, with GDI's metrics.
#pragma once

#include <gdi/font.h>

#include "dc.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>
#include <string>
#include <vector>

namespace gdi {

struct FontObject : GdiObject {
    FontObject()
        : GdiObject(OBJ_FONT)
    {
    }
    int describe(int size, void* out) const override;
    LOGFONTA lf {};
};

// Every FreeType call runs under this lock: faces are shared between DCs.
std::recursive_mutex& fontLock();

// One logical font realised for a DC: a face, its pixel size and the
// metrics GDI reports, all in device pixels.
struct RealFont {
    FT_Face face = nullptr;
    double emX = 0; // pixels per em, horizontally and vertically
    double emY = 0;
    int ascent = 0;  // usWinAscent, scaled
    int descent = 0; // usWinDescent, scaled
    int externalLeading = 0;
    int aveWidth = 0;
    int maxWidth = 0;
    int weight = FW_NORMAL;
    bool emboldenSynthetic = false; // bold asked, the face is not bold
    bool obliqueSynthetic = false;  // italic asked, the face is upright
    bool antialias = false;
    bool underline = false;
    bool strikeOut = false;
    double escapement = 0; // radians, counter-clockwise
    int underlinePos = 0;  // below the baseline, pixels
    int underlineThickness = 1;
    int strikePos = 0; // above the baseline
    LOGFONTA lf {};
    std::string family; // the face's family name
};

// Realises the DC's selected font (under fontLock()). False when no face
// can be found.
bool realizeFont(const DC* dc, RealFont& out);
bool realizeFont(const LOGFONTA& lf, double deviceScale, RealFont& out);

// The built-in symbol face that stands in for "Marlett", and the bytes of
// its font file (built once, kept for the life of the process).
FT_Face symbolFace(FT_Library library);
const std::string& symbolFontBytes();

// The glyph index of a code point, or of the face's missing-glyph.
FT_UInt glyphIndex(const RealFont& f, char32_t ch);
// Loads a glyph unhinted (with the synthetic styles applied); its advance in
// whole pixels.
bool loadGlyph(const RealFont& f, FT_UInt glyph, FT_Int32 flags = 0);
int glyphAdvance(const RealFont& f, FT_UInt glyph);

// The GGO_NATIVE form of an outline (26.6 pixels in, 16.16 fixed out):
// per contour a polygon header at its first on-curve point, then lines,
// quadratic splines and cubic splines; the closing line is implied.
std::vector<BYTE> nativeOutline(const FT_Outline& outline);

// UTF-8 text as code points; a byte that does not start a valid sequence is
// a Windows-1252 character.
std::u32string decodeText(const char* text, int count);
// The code point of a single character code (0..255: Windows-1252).
char32_t codePoint(UINT ch);

// The glyph index and advance of each code point of a run, as glyphIndex
// and glyphAdvance give them. Those below 256 come from a table kept per
// face and size: lines of text ask for the same few again and again.
struct GlyphMetric {
    FT_UInt index = 0;
    int advance = 0;
};
void glyphMetrics(const RealFont& f, const std::u32string& text, std::vector<GlyphMetric>& out);

// The width of a run of text in device pixels (sum of whole advances plus
// the character extra).
int textWidth(const RealFont& f, const std::u32string& text, int charExtra = 0);

} // namespace gdi
