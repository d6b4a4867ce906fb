// Logical fonts and their faces: face names resolve through fontconfig (with
// one table of Windows face names and the installed families that stand in
// for them), faces are opened with FreeType once and shared, and a logical
// font is realised at a pixel size with the metrics GDI reports.
#include "fontengine.h"
#include "gpos.h"

#include <fontconfig/fontconfig.h>
#include <win32/unicode.h>
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <strings.h>
#include <tuple>

namespace gdi {

namespace {

// Text calls come in with a DC, whose logical font is turned into a RealFont: the name is mapped
// to a family, the family to a file, the file to a shared FreeType face, and the face is given a
// pixel size. Glyph lookup, advances, outlines and kerning then work on that RealFont. Because
// faces and the static caches are shared, the GDI entry points that realise fonts hold fontLock(),
// and a font must be realised again before its glyphs are used if another font may have resized
// the face in between.
constexpr const char* kSymbolFamily = "Lintavo Symbols"; // our own, built in memory

// Windows face names and the families installed in their place. Arial,
// Times New Roman and Courier New have metric-compatible stand-ins; the dialog
// faces take a sans family.
struct FaceSubstitute {
    const char* windows;
    const char* family;
};
// Names are compared without regard to case, and the strings are static, so pointers to them can
// be handed out freely. EnumFontFamiliesExA also lists the left column as families of their own.
constexpr FaceSubstitute kFaceTable[] = {
    { "Arial", "Liberation Sans" },
    { "Helvetica", "Liberation Sans" },
    { "Times New Roman", "Liberation Serif" },
    { "Times", "Liberation Serif" },
    { "Courier New", "Liberation Mono" },
    { "Courier", "Liberation Mono" },
    { "MS Sans Serif", "DejaVu Sans" },
    { "MS Shell Dlg", "DejaVu Sans" },
    { "MS Shell Dlg 2", "DejaVu Sans" },
    { "Microsoft Sans Serif", "DejaVu Sans" },
    { "Tahoma", "DejaVu Sans" },
    { "Verdana", "DejaVu Sans" },
    { "System", "DejaVu Sans" },
    { "Marlett", kSymbolFamily },
};

// Initialised on first use. If FreeType fails to start, the null result is kept and later calls do
// not try again.
FT_Library library()
{
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            return (FT_Library) nullptr;
        return l;
    }();
    return lib;
}

// Faces stay open for the life of the process: DCs share them.
FT_Face openFace(const std::string& file, int index)
{
    // The map is allocated once and not freed, so no destructor closes it at process exit while
    // something may still hold a face.
    static auto* faces = new std::map<std::pair<std::string, int>, FT_Face>;
    auto key = std::make_pair(file, index);
    auto it = faces->find(key);
    if (it != faces->end())
        return it->second;
    FT_Face face = nullptr;
    // A file that opens but holds just bitmaps is closed again. The null is stored under the key
    // as well, so a bad file is tried once.
    if (!library() || FT_New_Face(library(), file.c_str(), index, &face) != 0 || !FT_IS_SCALABLE(face)) {
        if (face)
            FT_Done_Face(face);
        face = nullptr;
    }
    (*faces)[key] = face;
    return face;
}

// The low two bits hold the pitch and the high four the family. Fixed pitch wins over the family:
// FIXED_PITCH | FF_ROMAN gives the mono face.
const char* defaultFamily(const LOGFONTA& lf)
{
    int family = lf.lfPitchAndFamily & 0xF0;
    if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH || family == FF_MODERN)
        return "Liberation Mono";
    if (family == FF_ROMAN)
        return "Liberation Serif";
    return "Liberation Sans";
}

// The font file that fontconfig gives for a family, weight and slant, and
// its face (null when the file does not open as a scalable face).
struct MatchedFile {
    // Borrowed from the cache in openFace, so copies of this struct must not close it.
    FT_Face face = nullptr;
    std::string file;
    int index = 0;
};

// The result, a failed match included, is remembered. The reference stays valid because map nodes
// do not move and nothing here erases them.
const MatchedFile& matchFile(const std::string& family, int weight, bool italic)
{
    static auto* matches = new std::map<std::tuple<std::string, int, bool>, MatchedFile>;
    // Weights fall into two classes, so 600 and 900 share the bold entry and 400 and 500 the
    // regular one. The query below splits at the same point and must stay in step with this key.
    auto key = std::make_tuple(family, weight >= FW_SEMIBOLD ? FW_BOLD : FW_NORMAL, italic);
    auto it = matches->find(key);
    if (it != matches->end())
        return it->second;
    MatchedFile found;
    if (FcInit()) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)family.c_str());
        FcPatternAddInteger(pattern, FC_WEIGHT, weight >= FW_SEMIBOLD ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // FcFontMatch expects a pattern that has been through both substitutions: first the
        // configuration's rules, then defaults for whatever is still unset.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcChar8* file = nullptr;
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            // The string belongs to the match pattern, so it is copied before that pattern is
            // destroyed.
            found.file = (const char*)file;
            FcPatternGetInteger(match, FC_INDEX, 0, &found.index);
            found.face = openFace(found.file, found.index);
        }
        if (match)
            FcPatternDestroy(match);
        FcPatternDestroy(pattern);
    }
    return (*matches)[key] = std::move(found);
}

// Whether fontconfig has scalable faces of this family (generic aliases
// such as "Sans" are not families).
bool familyInstalled(const std::string& family)
{
    // The answers are kept for the life of the process, so a family installed later is not noticed
    // once its name has been asked for.
    static auto* known = new std::map<std::string, bool>;
    auto it = known->find(family);
    if (it != known->end())
        return it->second;
    bool installed = false;
    if (FcInit()) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)family.c_str());
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
        // Listing returns just the fonts that fit the pattern, where FcFontMatch would fall back
        // to some other family and make every name look installed.
        FcFontSet* set = FcFontList(nullptr, pattern, objects);
        installed = set && set->nfont > 0;
        if (set)
            FcFontSetDestroy(set);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
    }
    return (*known)[family] = installed;
}

// The family that stands in for a face name: the table's, else the name
// itself when it is installed; the default by pitch and family for an empty
// or unknown name, as the font mapper picks the nearest face rather than
// whatever fontconfig would fall back to.
std::string standInFamily(const char* name, BYTE pitchAndFamily)
{
    if (name && name[0]) {
        std::string family = substituteFace(name);
        // The symbol family is built in memory and unknown to fontconfig, so it is accepted
        // without asking.
        if (family == kSymbolFamily || familyInstalled(family))
            return family;
    }
    LOGFONTA lf {};
    lf.lfPitchAndFamily = pitchAndFamily;
    return defaultFamily(lf);
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundPx(double v)
{
    return (int)std::lround(v);
}

} // namespace

// Guards the caches and the shared faces, including their current size and glyph slot. It is
// recursive so that a thread already holding it can call a function that takes it again, such as
// ResolveFace.
std::recursive_mutex& fontLock()
{
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

// ASCII maps to itself and the rest goes through the code page, so 0x80 becomes U+20AC. A byte
// that does not convert keeps its own value.
WCHAR win1252ToUnicode(BYTE b)
{
    if (b < 0x80)
        return b;
    char in = (char)b;
    WCHAR out = 0;
    return MultiByteToWideChar(CP_WINDOWS_1252, 0, &in, 1, &out, 1) == 1 ? out : (WCHAR)b;
}

// An unlisted name comes back as the very pointer passed in, so the result lives no longer than
// the argument. The name must not be null.
const char* substituteFace(const char* face)
{
    for (const auto& s : kFaceTable)
        if (strcasecmp(face, s.windows) == 0)
            return s.family;
    return face;
}

// A null buffer asks for the size needed. A shorter buffer receives the leading bytes of the
// LOGFONTA, and the count copied is returned.
int FontObject::describe(int size, void* out) const
{
    if (!out)
        return sizeof(LOGFONTA);
    int n = std::min<int>(size, sizeof(LOGFONTA));
    std::memcpy(out, &lf, n);
    return n;
}

namespace {

// Sets a face's size in 26.6 pixels, unless the last size asked of it was
// the same: faces are shared, so each realisation asks for its own, and
// most ask for what the face already has. Only this function sizes faces.
bool sizeFace(FT_Face face, FT_F26Dot6 width, FT_F26Dot6 height)
{
    static auto* sizes = new std::map<FT_Face, std::pair<FT_F26Dot6, FT_F26Dot6>>;
    auto size = std::make_pair(width, height);
    auto it = sizes->find(face);
    if (it != sizes->end() && it->second == size)
        return true;
    // At 72 dpi one point is one pixel, so the 26.6 sizes passed here are pixels.
    if (FT_Set_Char_Size(face, width, height, 72, 72)) {
        // After a failure the face's size is uncertain, so the entry is forgotten and the next
        // request goes to FreeType again.
        sizes->erase(face);
        return false;
    }
    (*sizes)[face] = size;
    return true;
}

// Picks the face, derives the em size from the logical height and width, sizes the face and then
// scales the design-unit metrics to pixels. When sizing fails, f is already partly filled and must
// not be used.
bool realizeUncached(const LOGFONTA& lf, double scale, RealFont& f)
{
    // The extra byte guarantees a terminator even when the name fills the whole lfFaceName array.
    char name[LF_FACESIZE + 1] = {};
    std::memcpy(name, lf.lfFaceName, LF_FACESIZE);
    std::string family = standInFamily(name, lf.lfPitchAndFamily);
    int weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
    FT_Face face = family == kSymbolFamily ? symbolFace(library()) : matchFile(family, weight, lf.lfItalic != 0).face;
    if (!face)
        return false;
    f.face = face;
    f.lf = lf;
    f.family = face->family_name ? face->family_name : family;
    f.weight = weight;
    // Bold and italic are imitated when they are asked for and the matched face lacks them; a face
    // with the real style is left as it is.
    f.emboldenSynthetic = weight >= FW_SEMIBOLD && !(face->style_flags & FT_STYLE_FLAG_BOLD);
    f.obliqueSynthetic = lf.lfItalic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    f.antialias = lf.lfQuality == ANTIALIASED_QUALITY || lf.lfQuality == CLEARTYPE_QUALITY;
    f.underline = lf.lfUnderline != 0;
    f.strikeOut = lf.lfStrikeOut != 0;
    // The escapement is in tenths of a degree: 900 becomes pi / 2 radians.
    f.escapement = lf.lfEscapement * M_PI / 1800.0;

    const double upem = face->units_per_EM;
    auto* os2 = (TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    auto* hhea = (TT_HoriHeader*)FT_Get_Sfnt_Table(face, FT_SFNT_HHEA);
    // FreeType marks a missing OS/2 table with version 0xFFFF; the face's own ascender and
    // descender serve then. The descender is negative below the baseline, hence the sign change.
    double winAscent = os2 && os2->version != 0xFFFF ? os2->usWinAscent : face->ascender;
    double winDescent = os2 && os2->version != 0xFFFF ? os2->usWinDescent : -face->descender;
    // The sum is a divisor below, so a face without usable heights is treated as one em tall.
    if (winAscent + winDescent <= 0)
        winAscent = upem, winDescent = 0;
    scale = scale > 0 ? scale : 1.0;
    double height = lf.lfHeight * scale;
    // A negative height is the em size, a positive one the whole cell. With 2048 units per em and
    // a cell of 2400 units, -24 gives an em of 24 pixels, while 24 gives 24 * 2048 / 2400 = 20.48.
    // Zero selects a 16 pixel cell.
    if (height < 0)
        f.emY = -height;
    else if (height > 0)
        f.emY = height * upem / (winAscent + winDescent);
    else
        f.emY = 16 * upem / (winAscent + winDescent);
    f.emY = std::clamp(f.emY, 1.0, 16384.0);
    double avgUnits = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
    // A width asks for that average character width, so the horizontal em is stretched to suit: a
    // width of 10 at scale 1, with an average of 1024 units in an em of 2048, gives 20. Zero keeps
    // the natural proportions.
    f.emX = lf.lfWidth != 0 ? std::abs(lf.lfWidth) * scale * upem / avgUnits : f.emY;
    f.emX = std::clamp(f.emX, 1.0, 16384.0);
    if (!sizeFace(face, (FT_F26Dot6)std::lround(f.emX * 64), (FT_F26Dot6)std::lround(f.emY * 64)))
        return false;
    double sy = f.emY / upem, sx = f.emX / upem;
    f.ascent = roundPx(winAscent * sy);
    f.descent = roundPx(winDescent * sy);
    double lineGap = 0;
    // The part of the line gap already covered by a taller Windows cell is taken off: a gap of 100
    // with a cell of 2400 against 2350 in hhea leaves 50. A negative rest becomes 0 below.
    if (hhea)
        lineGap = hhea->Line_Gap - ((winAscent + winDescent) - (hhea->Ascender - hhea->Descender));
    f.externalLeading = std::max(0, roundPx(lineGap * sy));
    f.aveWidth = roundPx(avgUnits * sx);
    f.maxWidth = roundPx((hhea ? hhea->advance_Width_Max : face->max_advance_width) * sx);
    // FreeType gives the underline position as negative below the baseline; here it counts
    // downwards and is at least one pixel, so the line does not touch the baseline.
    f.underlinePos = std::max(1, roundPx(-face->underline_position * sy));
    f.underlineThickness = std::max(1, roundPx(face->underline_thickness * sy));
    f.strikePos = os2 && os2->version != 0xFFFF ? roundPx(os2->yStrikeoutPosition * sy) : f.ascent / 3;
    // The same em / 24 that loadGlyph adds to the outline and glyphAdvance to the advance; the
    // three must agree or text would be measured differently from how it is drawn.
    if (f.emboldenSynthetic) {
        f.aveWidth += roundPx(f.emY / 24);
        f.maxWidth += roundPx(f.emY / 24);
    }
    return true;
}

} // namespace

// A realisation depends only on the logical font and the scale (the face
// matches are kept for the life of the process), so the recent ones are
// kept: text calls realise the DC's font every time.
bool realizeFont(const LOGFONTA& lf, double scale, RealFont& f)
{
    struct Entry {
        LOGFONTA lf;
        double scale;
        RealFont font;
    };
    static auto* recent = new std::vector<Entry>;
    for (const Entry& e : *recent)
        if (e.scale == scale && std::memcmp(&e.lf, &lf, sizeof lf) == 0) {
            f = e.font;
            // A remembered font still has to size its face, since another font may have used the
            // same face at another size in the meantime.
            return sizeFace(f.face, (FT_F26Dot6)std::lround(f.emX * 64), (FT_F26Dot6)std::lround(f.emY * 64));
        }
    RealFont fresh;
    if (!realizeUncached(lf, scale, fresh))
        return false;
    // The list is emptied as a whole at 64 entries. Callers hold copies, so no RealFont of theirs
    // is affected.
    if (recent->size() >= 64)
        recent->clear();
    recent->push_back(Entry { lf, scale, fresh });
    f = std::move(fresh);
    return true;
}

// The vertical device scale is applied to both directions of the font. The caller must hold
// fontLock(), as this takes no lock itself.
bool realizeFont(const DC* dc, RealFont& out)
{
    auto* font = lookupAs<FontObject>(dc->s.font, OBJ_FONT);
    if (!font)
        return false;
    return realizeFont(font->lf, deviceScaleY(dc), out);
}

// Tells where a face's data comes from: a memory block for the symbol face, otherwise a file and
// the index within it. On failure the output is left untouched.
bool ResolveFace(const char* name, int weight, bool italic, BYTE pitchAndFamily, FaceSource* out)
{
    if (!out)
        return false;
    std::lock_guard<std::recursive_mutex> guard(fontLock());
    std::string family = standInFamily(name, pitchAndFamily);
    FaceSource source;
    FT_Face face = nullptr;
    if (family == kSymbolFamily) {
        face = symbolFace(library());
        const std::string& bytes = symbolFontBytes();
        // This points into the string's own storage and is not a copy, so it is good as long as
        // that string stays alive and unchanged.
        source.memory = (const unsigned char*)bytes.data();
        source.memorySize = bytes.size();
    } else {
        const MatchedFile& match = matchFile(family, weight == FW_DONTCARE ? FW_NORMAL : weight, italic);
        face = match.face;
        source.file = match.file;
        source.index = match.index;
    }
    if (!face)
        return false;
    source.family = face->family_name ? face->family_name : family;
    *out = std::move(source);
    return true;
}

// Index 0 means that the face has no glyph for the character.
FT_UInt glyphIndex(const RealFont& f, char32_t ch)
{
    return FT_Get_Char_Index(f.face, ch);
}

// Leaves the outline in the face's single glyph slot, where the next load replaces it, so callers
// must finish with it or copy it first. A glyph that is not an outline counts as a failure.
bool loadGlyph(const RealFont& f, FT_UInt glyph, FT_Int32 flags)
{
    if (FT_Load_Glyph(f.face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | flags) != 0)
        return false;
    FT_GlyphSlot slot = f.face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    if (f.obliqueSynthetic)
        FT_GlyphSlot_Oblique(slot);
    // The strength is in 26.6 units: an em of 48 pixels thickens by 2 pixels, or 128.
    if (f.emboldenSynthetic)
        FT_Outline_Embolden(&slot->outline, (FT_Pos)std::lround(f.emY / 24 * 64));
    return true;
}

int glyphAdvance(const RealFont& f, FT_UInt glyph)
{
    FT_Fixed advance = 0;
    if (FT_Get_Advance(f.face, glyph, FT_LOAD_NO_HINTING, &advance) != 0)
        return 0;
    // The advance arrives as 16.16 pixels and is rounded to whole pixels, so text widths are sums
    // of integers. A failed lookup counts as 0.
    int px = (int)std::lround(advance / 65536.0);
    if (f.emboldenSynthetic)
        px += roundPx(f.emY / 24);
    return px;
}

// Values up to 0xFF are Windows-1252 bytes; larger ones are taken as Unicode code points.
char32_t codePoint(UINT ch)
{
    return ch <= 0xFF ? (char32_t)win1252ToUnicode((BYTE)ch) : (char32_t)ch;
}

// Reads UTF-8, and takes a byte that does not start a valid sequence as Windows-1252. C3 A9 gives
// (3 << 6) | 0x29 = U+00E9, and a lone E9 at the end of the text gives U+00E9 too.
std::u32string decodeText(const char* text, int count)
{
    std::u32string out;
    const auto* s = (const unsigned char*)text;
    int i = 0;
    while (i < count) {
        unsigned char c = s[i];
        // The lead byte tells the length; 0 marks a continuation byte or an invalid lead.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        // The length is checked before any continuation byte is read, so a sequence cut off by the
        // end of the text does not read past it.
        bool ok = len > 0 && i + len <= count;
        for (int k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // The smallest value allowed for a given length, which rejects overlong forms: C0 80
        // decodes to 0, below 0x80. Surrogates and values above 0x10FFFF are refused as well.
        static constexpr char32_t kMin[5] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok) {
            out.push_back(win1252ToUnicode(c));
            // Just the one byte is consumed, so decoding can pick up a valid sequence that starts
            // at the next byte.
            ++i;
        } else {
            out.push_back(cp);
            i += len;
        }
    }
    return out;
}

// Fills one entry per character, in text order. The face must still have the size of f, because
// the advances are read at its current size and then kept under the size in the key.
void glyphMetrics(const RealFont& f, const std::u32string& text, std::vector<GlyphMetric>& out)
{
    // The advances follow the size the face was given for this font (and
    // the synthetic bold), the indices the face alone.
    struct Table {
        GlyphMetric metric[256];
        bool known[256] = {};
    };
    using Key = std::tuple<FT_Face, long, long, bool>;
    static auto* tables = new std::map<Key, Table>;
    // The sizes are rounded to 26.6 exactly as sizeFace receives them, so fonts that size the face
    // alike share a table.
    Key key { f.face, std::lround(f.emX * 64), std::lround(f.emY * 64), f.emboldenSynthetic };
    auto it = tables->find(key);
    if (it == tables->end()) {
        // The clearing comes before the new entry is made, so the reference taken below remains
        // valid.
        if (tables->size() >= 256)
            tables->clear();
        it = tables->emplace(key, Table {}).first;
    }
    Table& table = it->second;
    out.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t ch = text[i];
        // Characters below 256 are looked up once per table; the others are asked of FreeType on
        // every call.
        if (ch < 256 && table.known[ch]) {
            out[i] = table.metric[ch];
            continue;
        }
        GlyphMetric m;
        m.index = glyphIndex(f, ch);
        m.advance = glyphAdvance(f, m.index);
        if (ch < 256) {
            table.metric[ch] = m;
            table.known[ch] = true;
        }
        out[i] = m;
    }
}

// The extra spacing follows the last character too: advances 7, 6 and 7 with an extra of 1 give
// 23.
int textWidth(const RealFont& f, const std::u32string& text, int charExtra)
{
    // One buffer per thread is reused between calls, which avoids an allocation for each
    // measurement.
    static thread_local std::vector<GlyphMetric> metrics;
    glyphMetrics(f, text, metrics);
    int w = 0;
    for (const GlyphMetric& m : metrics)
        w += m.advance + charExtra;
    return w;
}

// The stock fonts: the system font and the dialog fonts.
void ensureStockFonts()
{
    // The initialiser of a local static runs once, even when several threads arrive together, so
    // the stock objects are registered once and later calls do nothing.
    static bool done = [] {
        struct Stock {
            int index;
            int height;
            int weight;
            BYTE pitch;
            const char* face;
        };
        // Positive heights are cell heights and the negative one is an em size, as for any logical
        // font.
        const Stock fonts[] = {
            { SYSTEM_FONT, 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System" },
            { DEVICE_DEFAULT_FONT, 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System" },
            { ANSI_VAR_FONT, 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif" },
            { DEFAULT_GUI_FONT, -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Shell Dlg" },
            { ANSI_FIXED_FONT, 12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier New" },
            { OEM_FIXED_FONT, 12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier New" },
            { SYSTEM_FIXED_FONT, 16, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier New" },
        };
        for (const auto& s : fonts) {
            auto* f = new FontObject;
            f->lf.lfHeight = s.height;
            f->lf.lfWeight = s.weight;
            f->lf.lfCharSet = ANSI_CHARSET;
            f->lf.lfPitchAndFamily = s.pitch;
            std::strncpy(f->lf.lfFaceName, s.face, LF_FACESIZE - 1);
            setStockObject(s.index, registerObject(f));
        }
        return true;
    }();
    (void)done;
}

} // namespace gdi

using namespace gdi;

// Copies the description and registers it. No face is looked up here, so an unknown name still
// yields a handle and is resolved when the font is realised.
HFONT CreateFontIndirectA(const LOGFONTA* font)
{
    if (!font)
        return nullptr;
    auto* f = new FontObject;
    f->lf = *font;
    // The caller's array may be full to the last byte, so the name is cut to leave room for a
    // terminator.
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return registerObject(f);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR faceName)
{
    // The zeroed struct supplies the terminator for a name of full length, since at most
    // LF_FACESIZE - 1 bytes are copied below. A null name stays empty, which later selects the
    // default family for the pitch.
    LOGFONTA lf {};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // Any non-zero value becomes 1; a plain cast to BYTE would turn 0x100 into 0.
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = underline ? 1 : 0;
    lf.lfStrikeOut = strikeOut ? 1 : 0;
    lf.lfCharSet = (BYTE)charSet;
    lf.lfOutPrecision = (BYTE)outPrecision;
    lf.lfClipPrecision = (BYTE)clipPrecision;
    lf.lfQuality = (BYTE)quality;
    lf.lfPitchAndFamily = (BYTE)pitchAndFamily;
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

namespace {
// 26.6 pixels to 16.16 fixed point.
int32_t toFixed(FT_Pos v)
{
    // 16.16 has ten more fraction bits than 26.6, so one pixel goes from 64 to 65536. The product
    // is formed in 64 bits and clamped, so large coordinates do not wrap.
    int64_t x = (int64_t)v * 1024;
    return (int32_t)std::clamp<int64_t>(x, INT32_MIN, INT32_MAX);
}

// Appends x and then y, eight bytes in the machine's byte order. On a little-endian machine this
// puts the fraction before the whole part, as in FIXED.
void putPoint(std::vector<BYTE>& out, const FT_Vector& p)
{
    int32_t xy[2] = { toFixed(p.x), toFixed(p.y) };
    const BYTE* b = (const BYTE*)xy;
    out.insert(out.end(), b, b + 8);
}

// The GGO_NATIVE form of an outline: per contour a polygon header starting
// at its first on-curve point, then runs of lines, quadratic splines (off
// points with implied midpoints, ending on an on-curve point) and cubic
// splines. The closing line back to the start is implied.
} // namespace

namespace gdi {

std::vector<BYTE> nativeOutline(const FT_Outline& o)
{
    std::vector<BYTE> out;
    int first = 0;
    for (int c = 0; c < o.n_contours; ++c) {
        int last = o.contours[c];
        int n = last - first + 1;
        // A contour needs at least two points and must lie within the point array. A skipped one
        // still moves first along, or the next contour would start at the wrong point.
        if (n < 2 || last >= o.n_points) {
            first = last + 1;
            continue;
        }
        struct P {
            FT_Vector v;
            int tag;
        };
        std::vector<P> q;
        int k = -1;
        for (int i = 0; i < n; ++i)
            if (FT_CURVE_TAG(o.tags[first + i]) == FT_CURVE_TAG_ON) {
                k = i;
                break;
            }
        auto at = [&](int i) { return P { o.points[first + (i % n)], FT_CURVE_TAG(o.tags[first + (i % n)]) }; };
        if (k >= 0) {
            // The start point is added again at the end, so the last curve can close on it: n
            // points give n + 1 entries.
            for (int i = 0; i <= n; ++i)
                q.push_back(at(k + i));
        } else {
            // With no point on the curve, the start is the implied one midway between the first
            // two. Points 1 to n follow, where n wraps round to point 0, and the midpoint closes
            // the contour.
            FT_Vector mid { (o.points[first].x + o.points[first + 1].x) / 2,
                            (o.points[first].y + o.points[first + 1].y) / 2 };
            q.push_back({ mid, FT_CURVE_TAG_ON });
            for (int i = 1; i <= n; ++i)
                q.push_back(at(i));
            q.push_back({ mid, FT_CURVE_TAG_ON });
        }
        // Room for the header is kept now and filled in last, when the size of the contour's
        // records is known. Its position is an offset because the vector may move as it grows.
        size_t headerAt = out.size();
        out.resize(out.size() + 16);
        size_t i = 1;
        while (i < q.size()) {
            std::vector<FT_Vector> pts;
            WORD type;
            // q[0] is the start held by the header, so records begin at q[1]. A square A B C D is
            // queued as A B C D A and yields one line record with B, C and D.
            if (q[i].tag == FT_CURVE_TAG_ON) {
                type = TT_PRIM_LINE;
                while (i < q.size() && q[i].tag == FT_CURVE_TAG_ON)
                    pts.push_back(q[i++].v);
                if (i == q.size())
                    pts.pop_back(); // the closing line is implied
            } else if (q[i].tag == FT_CURVE_TAG_CONIC) {
                type = TT_PRIM_QSPLINE;
                while (i < q.size() && q[i].tag == FT_CURVE_TAG_CONIC)
                    pts.push_back(q[i++].v);
                // The on-curve point that ends the run belongs to the spline record; for the last
                // curve this is the repeated start point.
                if (i < q.size())
                    pts.push_back(q[i++].v);
            } else {
                type = TT_PRIM_CSPLINE;
                // Cubic segments come in threes: two control points and an end point, which may be
                // the repeated start.
                while (i + 2 < q.size() && q[i].tag == FT_CURVE_TAG_CUBIC && q[i + 1].tag == FT_CURVE_TAG_CUBIC) {
                    pts.push_back(q[i].v);
                    pts.push_back(q[i + 1].v);
                    pts.push_back(q[i + 2].v);
                    i += 3;
                    if (q[i - 1].tag != FT_CURVE_TAG_ON)
                        break;
                }
                if (pts.empty())
                    ++i; // a malformed lone cubic point
            }
            // A line run that held just the closing point is now empty, and no record is written
            // for it.
            if (pts.empty())
                continue;
            WORD head[2] = { type, (WORD)pts.size() };
            const BYTE* hb = (const BYTE*)head;
            out.insert(out.end(), hb, hb + 4);
            for (const auto& p : pts)
                putPoint(out, p);
        }
        TTPOLYGONHEADER h {};
        // The byte count takes in the header and its records: the square above needs 16 + 4 + 3 *
        // 8 = 44.
        h.cb = (DWORD)(out.size() - headerAt);
        h.dwType = TT_POLYGON_TYPE;
        int32_t sx = toFixed(q[0].v.x), sy = toFixed(q[0].v.y);
        std::memcpy(&h.pfxStart.x, &sx, 4);
        std::memcpy(&h.pfxStart.y, &sy, 4);
        std::memcpy(out.data() + headerAt, &h, sizeof h);
        first = last + 1;
    }
    return out;
}

} // namespace gdi

namespace {

// Turns device pixels back into logical units by dividing by the scale; a scale of zero or less
// counts as 1.
void fillMetrics(const RealFont& f, double scale, TEXTMETRICA& tm)
{
    auto logical = [scale](int px) { return (LONG)std::lround(px / (scale > 0 ? scale : 1.0)); };
    tm = TEXTMETRICA {};
    tm.tmAscent = logical(f.ascent);
    tm.tmDescent = logical(f.descent);
    // Summed after rounding so that ascent and descent always add up to the height: at scale 2, 15
    // and 5 pixels give 8 + 3 = 11, though 20 / 2 is 10.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - logical((int)std::lround(f.emY)));
    tm.tmExternalLeading = logical(f.externalLeading);
    tm.tmAveCharWidth = logical(f.aveWidth);
    tm.tmMaxCharWidth = logical(f.maxWidth);
    tm.tmWeight = f.weight;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x1E;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = f.lf.lfItalic ? 0xFF : 0;
    tm.tmUnderlined = f.lf.lfUnderline ? 0xFF : 0;
    tm.tmStruckOut = f.lf.lfStrikeOut ? 0xFF : 0;
    BYTE family = FT_IS_FIXED_WIDTH(f.face) ? FF_MODERN : (f.lf.lfPitchAndFamily & 0xF0);
    if (family == FF_DONTCARE)
        family = FF_SWISS;
    // In the Windows definition TMPF_FIXED_PITCH is set for fonts of variable pitch, so the test
    // is the reverse of what the name suggests.
    tm.tmPitchAndFamily
        = (BYTE)(family | TMPF_VECTOR | TMPF_TRUETYPE | (FT_IS_FIXED_WIDTH(f.face) ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = f.lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : f.lf.lfCharSet;
}

// Joins the signed whole part and the fraction into 16.16: -1.5 is value -2 with fract 0x8000,
// giving -98304. The shift is done unsigned so that negative values are well defined.
FT_Fixed fixedValue(const FIXED& f)
{
    return (FT_Fixed)((int32_t)((uint32_t)(uint16_t)f.value << 16 | f.fract));
}

} // namespace

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA metrics)
{
    DC* dc = lookupDC(hdc);
    if (!dc || !metrics)
        return FALSE;
    std::lock_guard<std::recursive_mutex> guard(fontLock());
    RealFont f;
    if (!realizeFont(dc, f))
        return FALSE;
    fillMetrics(f, deviceScaleY(dc), *metrics);
    return TRUE;
}

int GetTextFaceA(HDC hdc, int count, LPSTR face)
{
    DC* dc = lookupDC(hdc);
    if (!dc)
        return 0;
    auto* font = lookupAs<FontObject>(dc->s.font, OBJ_FONT);
    if (!font)
        return 0;
    int len = (int)strnlen(font->lf.lfFaceName, LF_FACESIZE);
    if (!face)
        return len + 1;
    if (count <= 0)
        return 0;
    int n = std::min(len, count - 1);
    std::memcpy(face, font->lf.lfFaceName, n);
    face[n] = 0;
    return n;
}

// Both ends of the range are included, so the caller's array must hold last - first + 1 entries.
BOOL GetCharWidth32A(HDC hdc, UINT first, UINT last, LPINT widths)
{
    DC* dc = lookupDC(hdc);
    if (!dc || !widths || last < first)
        return FALSE;
    std::lock_guard<std::recursive_mutex> guard(fontLock());
    RealFont f;
    if (!realizeFont(dc, f))
        return FALSE;
    double scale = deviceScaleX(dc) > 0 ? deviceScaleX(dc) : 1.0;
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = (INT)std::lround(glyphAdvance(f, glyphIndex(f, codePoint(c))) / scale);
    return TRUE;
}

BOOL GetCharABCWidthsA(HDC hdc, UINT first, UINT last, LPABC widths)
{
    DC* dc = lookupDC(hdc);
    if (!dc || !widths || last < first)
        return FALSE;
    std::lock_guard<std::recursive_mutex> guard(fontLock());
    RealFont f;
    if (!realizeFont(dc, f))
        return FALSE;
    for (UINT c = first; c <= last; ++c) {
        FT_UInt g = glyphIndex(f, codePoint(c));
        int advance = glyphAdvance(f, g);
        // A glyph without an outline, such as a space, has its whole advance in the B part.
        ABC abc { 0, (UINT)std::max(advance, 0), 0 };
        if (loadGlyph(f, g) && f.face->glyph->outline.n_points > 0) {
            FT_BBox box;
            FT_Outline_Get_CBox(&f.face->glyph->outline, &box);
            // The box is widened to whole pixels, and C takes what is left so that the three add
            // up to the advance. An advance of 10 and a box from 1.2 to 8.6 give A = 1, B = 8 and
            // C = 1.
            int left = (int)std::floor(box.xMin / 64.0), right = (int)std::ceil(box.xMax / 64.0);
            abc.abcA = left;
            abc.abcB = (UINT)std::max(1, right - left);
            abc.abcC = advance - left - (int)abc.abcB;
        }
        widths[c - first] = abc;
    }
    return TRUE;
}

// Fills the glyph metrics, then produces an outline or a bitmap if one is asked for. A null buffer
// or zero size returns the bytes needed, and a buffer that is too small gives GDI_ERROR with gm
// already written.
DWORD GetGlyphOutlineA(HDC hdc, UINT ch, UINT format, LPGLYPHMETRICS gm, DWORD size, LPVOID buffer, const MAT2* matrix)
{
    DC* dc = lookupDC(hdc);
    if (!dc || !gm || !matrix)
        return GDI_ERROR;
    // The two flags are modifiers and are removed before the remaining format is compared.
    UINT kind = format & ~(UINT)(GGO_GLYPH_INDEX | GGO_UNHINTED);
    if (kind != GGO_METRICS && kind != GGO_NATIVE && kind != GGO_BITMAP && kind != GGO_GRAY8_BITMAP)
        return GDI_ERROR;
    std::lock_guard<std::recursive_mutex> guard(fontLock());
    RealFont f;
    if (!realizeFont(dc, f))
        return GDI_ERROR;
    FT_UInt glyph = (format & GGO_GLYPH_INDEX) ? ch : glyphIndex(f, codePoint(ch));
    if (!loadGlyph(f, glyph))
        return GDI_ERROR;
    FT_Outline& outline = f.face->glyph->outline;
    // FreeType takes the matrix as xx, xy, yx, yy, and eM21 is the factor from y to x, so it goes
    // second.
    FT_Matrix m { fixedValue(matrix->eM11), fixedValue(matrix->eM21), fixedValue(matrix->eM12),
                  fixedValue(matrix->eM22) };
    FT_Outline_Transform(&outline, &m);
    FT_Vector advance { (FT_Pos)glyphAdvance(f, glyph) * 64, 0 };
    FT_Vector_Transform(&advance, &m);

    GLYPHMETRICS metrics {};
    metrics.gmCellIncX = (short)std::lround(advance.x / 64.0);
    metrics.gmCellIncY = (short)std::lround(advance.y / 64.0);
    // A glyph without an outline reports a black box of one by one.
    metrics.gmBlackBoxX = metrics.gmBlackBoxY = 1;
    int left = 0, top = 0;
    bool empty = outline.n_points == 0;
    if (!empty) {
        FT_BBox box;
        FT_Outline_Get_CBox(&outline, &box);
        // The box is rounded outwards so that partly covered pixels at its edges are included.
        left = (int)std::floor(box.xMin / 64.0);
        top = (int)std::ceil(box.yMax / 64.0);
        metrics.gmBlackBoxX = (UINT)std::max(1, (int)std::ceil(box.xMax / 64.0) - left);
        metrics.gmBlackBoxY = (UINT)std::max(1, top - (int)std::floor(box.yMin / 64.0));
        metrics.gmptGlyphOrigin = POINT { left, top };
    }
    *gm = metrics;
    if (kind == GGO_METRICS)
        return 0;

    std::vector<BYTE> bytes;
    if (kind == GGO_NATIVE) {
        bytes = nativeOutline(outline);
    } else if (!empty) {
        int w = (int)metrics.gmBlackBoxX, h = (int)metrics.gmBlackBoxY;
        // Moves the lower left corner of the box to the origin, where FreeType's rendering starts.
        // The shift is in whole pixels, so the shape is unchanged.
        FT_Outline_Translate(&outline, -(FT_Pos)left * 64, -(FT_Pos)(top - h) * 64);
        // Rows are padded to four bytes: a width of 10 takes 4 bytes as a bitmap and 12 in grey.
        // Grey is first rendered without padding and copied into padded rows below.
        int pitch = kind == GGO_BITMAP ? ((w + 31) / 32) * 4 : (w + 3) & ~3;
        std::vector<BYTE> pixels((size_t)(kind == GGO_BITMAP ? pitch : w) * h);
        FT_Bitmap bm {};
        bm.rows = (unsigned)h;
        bm.width = (unsigned)w;
        bm.pitch = kind == GGO_BITMAP ? pitch : w;
        bm.buffer = pixels.data();
        bm.num_grays = kind == GGO_BITMAP ? 2 : 256;
        bm.pixel_mode = kind == GGO_BITMAP ? FT_PIXEL_MODE_MONO : FT_PIXEL_MODE_GRAY;
        if (FT_Outline_Get_Bitmap(library(), &outline, &bm) != 0)
            return GDI_ERROR;
        if (kind == GGO_BITMAP) {
            bytes = std::move(pixels);
        } else {
            bytes.assign((size_t)pitch * h, 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    bytes[(size_t)y * pitch + x] = (BYTE)((pixels[(size_t)y * w + x] * 64 + 127) / 255);
        }
    }
    if (!buffer || size == 0)
        return (DWORD)bytes.size();
    if (size < bytes.size())
        return GDI_ERROR;
    std::memcpy(buffer, bytes.data(), bytes.size());
    return (DWORD)bytes.size();
}

namespace {

// A face's GPOS table, read once.
const std::vector<uint8_t>& gposTable(FT_Face face)
{
    static auto* tables = new std::map<FT_Face, std::vector<uint8_t>>;
    auto it = tables->find(face);
    if (it != tables->end())
        return it->second;
    std::vector<uint8_t> bytes;
    FT_ULong length = 0;
    // The first call, without a buffer, asks for the length and the second reads the data. A face
    // without the table gets an empty entry, so it is not asked again.
    if (FT_Load_Sfnt_Table(face, TTAG_GPOS, 0, nullptr, &length) == 0 && length > 0) {
        bytes.resize(length);
        if (FT_Load_Sfnt_Table(face, TTAG_GPOS, 0, bytes.data(), &length) != 0)
            bytes.clear();
    }
    return (*tables)[face] = std::move(bytes);
}

} // namespace

// Kerning comes from the legacy 'kern' table where the face has one, else
// from the pair adjustments of its GPOS 'kern' feature.
DWORD GetKerningPairsA(HDC hdc, DWORD count, LPKERNINGPAIR pairs)
{
    DC* dc = lookupDC(hdc);
    if (!dc)
        return 0;
    std::lock_guard<std::recursive_mutex> guard(fontLock());
    RealFont f;
    if (!realizeFont(dc, f))
        return 0;
    FT_UInt glyphs[256];
    std::set<uint32_t> present;
    for (UINT c = 0; c < 256; ++c) {
        // Code 0 is left out, and codes the face lacks have index 0 and are skipped in the loops
        // below.
        glyphs[c] = c == 0 ? 0 : glyphIndex(f, codePoint(c));
        if (glyphs[c])
            present.insert(glyphs[c]);
    }
    std::map<std::pair<uint32_t, uint32_t>, int> gpos;
    bool legacy = FT_HAS_KERNING(f.face);
    if (!legacy) {
        const auto& table = gposTable(f.face);
        gpos = gposPairKerning(table.data(), table.size(), present);
    }
    // Takes design units to logical units: an em of 20 pixels over 2048 units at scale 1 turns
    // -150 into -1.46, reported as -1.
    double scale = f.emX / f.face->units_per_EM / (deviceScaleX(dc) > 0 ? deviceScaleX(dc) : 1.0);
    std::vector<KERNINGPAIR> found;
    for (UINT a = 1; a < 256; ++a) {
        if (!glyphs[a])
            continue;
        for (UINT b = 1; b < 256; ++b) {
            if (!glyphs[b])
                continue;
            long units = 0;
            if (legacy) {
                // Unscaled kerning is in design units, like the GPOS values, so one scale serves
                // both sources.
                FT_Vector k { 0, 0 };
                if (FT_Get_Kerning(f.face, glyphs[a], glyphs[b], FT_KERNING_UNSCALED, &k) == 0)
                    units = k.x;
            } else if (auto it = gpos.find({ glyphs[a], glyphs[b] }); it != gpos.end()) {
                units = it->second;
            }
            int amount = (int)std::lround(units * scale);
            // Pairs that round to nothing at this size are left out, so the number of pairs
            // depends on the font's size.
            if (amount != 0)
                found.push_back(KERNINGPAIR { (WORD)a, (WORD)b, amount });
        }
    }
    // Without a buffer the result is the number of pairs available; otherwise it is the number
    // copied, at most count.
    if (!pairs || count == 0)
        return (DWORD)found.size();
    DWORD n = std::min<DWORD>(count, (DWORD)found.size());
    std::copy(found.begin(), found.begin() + n, pairs);
    return n;
}

// Gathers the family names first, then realises each matching one and passes it to the callback.
// The result is the callback's last answer, or 1 when it was not called.
int EnumFontFamiliesExA(HDC hdc, LOGFONTA* font, FONTENUMPROCA proc, LPARAM param, DWORD)
{
    if (!lookupDC(hdc) || !font || !proc)
        return 0;
    BYTE asked = font->lfCharSet;
    // A character set that no face here reports ends the enumeration at once, without a callback.
    if (asked != DEFAULT_CHARSET && asked != ANSI_CHARSET && asked != SYMBOL_CHARSET)
        return 1;
    std::vector<std::string> families;
    {
        // The lock covers the gathering and is released before the callbacks run.
        std::lock_guard<std::recursive_mutex> guard(fontLock());
        if (!FcInit())
            return 0;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
        FcFontSet* set = FcFontList(nullptr, pattern, objects);
        for (int i = 0; set && i < set->nfont; ++i) {
            FcChar8* name = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch)
                families.emplace_back((const char*)name);
        }
        if (set)
            FcFontSetDestroy(set);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        // The Windows names whose stand-in is installed are families too.
        std::vector<std::string> installed = families;
        for (const auto& s : kFaceTable)
            if (s.family == std::string(kSymbolFamily)
                || std::find(installed.begin(), installed.end(), s.family) != installed.end())
                families.emplace_back(s.windows);
        // unique removes neighbours only, so the names are sorted first; fontconfig lists a family
        // once per distinct entry and the table may add a name again.
        std::sort(families.begin(), families.end());
        families.erase(std::unique(families.begin(), families.end()), families.end());
    }
    char wanted[LF_FACESIZE + 1] = {};
    std::memcpy(wanted, font->lfFaceName, LF_FACESIZE);
    int result = 1;
    for (const auto& family : families) {
        // An empty name enumerates the families that pass the character set test; otherwise the
        // name must match without regard to case.
        if (wanted[0] && strcasecmp(wanted, family.c_str()) != 0)
            continue;
        // The symbol face has the symbol character set, every other face ANSI.
        BYTE charSet = strcasecmp(substituteFace(family.c_str()), kSymbolFamily) == 0 ? SYMBOL_CHARSET : ANSI_CHARSET;
        if (asked != DEFAULT_CHARSET && asked != charSet)
            continue;
        ENUMLOGFONTEXA elf {};
        NEWTEXTMETRICEXA ntm {};
        {
            // Held while the entry is filled in and released at the end of this block, so the
            // callback does not run with the lock taken by this function.
            std::lock_guard<std::recursive_mutex> guard(fontLock());
            LOGFONTA& lf = elf.elfLogFont;
            // An em of 16 pixels is used for measuring; the height and width are replaced by the
            // measured cell height and average width below.
            lf.lfHeight = -16;
            lf.lfWeight = FW_NORMAL;
            lf.lfCharSet = charSet;
            lf.lfOutPrecision = 3; // OUT_STROKE_PRECIS, as scalable faces report
            lf.lfClipPrecision = 2;
            lf.lfQuality = PROOF_QUALITY;
            std::strncpy(lf.lfFaceName, family.c_str(), LF_FACESIZE - 1);
            RealFont f;
            // A family whose face cannot be realised is passed over and the enumeration goes on.
            if (!realizeFont(lf, 1.0, f))
                continue;
            fillMetrics(f, 1.0, ntm.ntmTm.tm);
            lf.lfHeight = ntm.ntmTm.tm.tmHeight;
            lf.lfWidth = ntm.ntmTm.tm.tmAveCharWidth;
            lf.lfPitchAndFamily = (BYTE)((ntm.ntmTm.tm.tmPitchAndFamily & 0xF0)
                                         | (FT_IS_FIXED_WIDTH(f.face) ? FIXED_PITCH : VARIABLE_PITCH));
            ntm.ntmTm.ntmSizeEM = f.face->units_per_EM;
            ntm.ntmTm.ntmCellHeight = (UINT)ntm.ntmTm.tm.tmHeight;
            ntm.ntmTm.ntmAvgWidth = (UINT)ntm.ntmTm.tm.tmAveCharWidth;
            ntm.ntmFontSig.fsCsb[0] = 1; // Latin 1
            std::strncpy((char*)elf.elfFullName, family.c_str(), LF_FULLFACESIZE - 1);
            std::strncpy((char*)elf.elfStyle, "Regular", LF_FACESIZE - 1);
            std::strncpy((char*)elf.elfScript, "Western", LF_FACESIZE - 1);
        }
        result = proc(&elf.elfLogFont, (const TEXTMETRICA*)&ntm, TRUETYPE_FONTTYPE, param);
        // A zero from the callback stops the enumeration and is returned to the caller.
        if (result == 0)
            break;
    }
    return result;
}
