/*
 * Turns UTF-16 text into positioned lines, and those lines into pixels, outlines or measurements.
 * FontFace resolves a family name through GDI, opens the face in a FreeType library kept here and
 * holds it in a map for the life of the process. LayoutText then converts the text to UTF-8 and
 * breaks, trims and aligns it, measuring with that face. Drawing, measuring and outlining go
 * through these two steps in that order, so they agree on where a line sits. Font and FontFamily
 * supply the name, style and pixel size.
 */
#include "drawing.h"
#include "text_layout.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include <gdi/internal.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace Gdiplus {

namespace {

// Held by FontFace for its whole run: it guards the map of faces and also keeps two threads from
// opening faces on the one FT_Library at once.
std::mutex g_fontMutex;

// The library is made on the first call and never released, since the cached faces depend on it.
// If FreeType fails to start, the null is kept too, and FontFace then finds no face for any name.
FT_Library Library()
{
    static FT_Library library = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return library;
}

// Only the address matters: Cairo uses it to tell this user data from other data on the same font
// face.
const cairo_user_data_key_t kFaceKey {};

// Cairo runs this when it destroys the font face that the FT_Face is attached to, so the FT_Face
// lives as long as Cairo can still load glyphs from it.
void ReleaseFace(void* face)
{
    FT_Done_Face(static_cast<FT_Face>(face));
}

// A negative length means the text ends at its first zero; null text gives an empty string.
// Ill-formed input never fails, as a lone surrogate becomes U+FFFD.
std::string Utf8(const WCHAR* text, INT length)
{
    std::string out;
    if (!text)
        return out;
    const size_t n = length < 0 ? std::char_traits<char16_t>::length(text) : static_cast<size_t>(length);
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = text[i];
        // A high surrogate counts as half of a pair only if a low one follows within the length.
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and ++i skips the second half.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // The shift binds tighter than the |, so the lead byte is 0xE0 | (c >> 12). U+20AC
            // becomes E2 82 AC: the top 4 bits, then twice 6 bits under 0x80.
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Code points of a UTF-8 string, as [start, end) byte ranges.
std::vector<std::pair<size_t, size_t>> Characters(const std::string& s)
{
    std::vector<std::pair<size_t, size_t>> out;
    for (size_t i = 0; i < s.size();) {
        size_t j = i + 1;
        // Bytes of the form 10xxxxxx continue a character. As j starts at i + 1, each round moves
        // on by at least one byte, whatever the string holds.
        while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80)
            ++j;
        out.emplace_back(i, j);
        i = j;
    }
    return out;
}

// The font engine holds sizes in 16.16 fixed point: faces are made no larger
// than this many pixels to the em, and larger text is measured at this size
// and scaled (metrics are linear, as hinting of metrics is off).
constexpr double kLargestEm = 16384;

// Measures text at one em size on a Cairo scaled font that it owns. Results are in the pixels of
// the em asked for, even when the font behind it is smaller.
class Measurer {
public:
    // An em of 32768 gives a scale of 2: the font is made at 16384 and each result is doubled. Up
    // to the limit the scale is 1. The em must be positive and finite, which LayoutText checks
    // first.
    Measurer(cairo_font_face_t* face, double em)
        : m_scale(em > kLargestEm ? em / kLargestEm : 1)
    {
        cairo_matrix_t size, identity;
        cairo_matrix_init_scale(&size, em / m_scale, em / m_scale);
        cairo_matrix_init_identity(&identity);
        cairo_font_options_t* options = cairo_font_options_create();
        // Hinted metrics would be rounded to whole pixels, and then neither the scaling up nor the
        // sums of advances would hold.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        m_font = cairo_scaled_font_create(face, &size, &identity, options);
        cairo_font_options_destroy(options);
        cairo_scaled_font_extents(m_font, &m_extents);
        m_extents.ascent *= m_scale;
        m_extents.descent *= m_scale;
        m_extents.height *= m_scale;
        m_extents.max_x_advance *= m_scale;
        m_extents.max_y_advance *= m_scale;
    }
    ~Measurer() { cairo_scaled_font_destroy(m_font); }
    Measurer(const Measurer&) = delete;
    Measurer& operator=(const Measurer&) = delete;

    double Width(const std::string& s) const
    {
        if (s.empty())
            return 0;
        cairo_text_extents_t e;
        cairo_scaled_font_text_extents(m_font, s.c_str(), &e);
        // The advance, not the inked width: spaces at the end count, and this is how far the pen
        // moves when the line is drawn.
        return e.x_advance * m_scale;
    }
    const cairo_font_extents_t& Extents() const { return m_extents; }

private:
    // The em asked for divided by the em of m_font; never below 1.
    double m_scale;
    cairo_scaled_font_t* m_font = nullptr;
    cairo_font_extents_t m_extents {};
};

const char* const kEllipsis = "\xE2\x80\xA6";

// Cuts characters (or, by word, back to a space) from the end until the
// line with an ellipsis fits.
std::string TrimToFit(const Measurer& m, const std::string& line, double width, StringTrimming trimming)
{
    const bool ellipsis = trimming == StringTrimmingEllipsisCharacter || trimming == StringTrimmingEllipsisWord
        || trimming == StringTrimmingEllipsisPath;
    // A line that already fits is returned untouched, with its trailing spaces and no ellipsis.
    if (m.Width(line) <= width)
        return line;
    const auto chars = Characters(line);
    // The test lowers keep before the body runs, so the first try already drops one character and
    // the last one keeps none.
    for (size_t keep = chars.size(); keep-- > 0;) {
        std::string head = line.substr(0, keep == 0 ? 0 : chars[keep - 1].second);
        // By word, a cut is allowed only where the first dropped character is a space: "one two
        // three" can become "one two" or "one", never "one tw". A single long word therefore
        // shrinks to nothing, or to the bare ellipsis.
        if ((trimming == StringTrimmingWord || trimming == StringTrimmingEllipsisWord) && keep > 0
            && keep < chars.size() && line[chars[keep].first] != ' ')
            continue;
        // Spaces before the cut go, so that the ellipsis follows the last word directly.
        while (!head.empty() && head.back() == ' ')
            head.pop_back();
        const std::string candidate = ellipsis ? head + kEllipsis : head;
        // An empty head ends the search even if the ellipsis alone is wider than the line, so the
        // result may still overflow.
        if (m.Width(candidate) <= width || head.empty())
            return candidate;
    }
    // Reached only for an empty line with a negative width, as the loop otherwise returns at keep
    // 0.
    return ellipsis ? kEllipsis : "";
}

// Greedy breaking at spaces; a word wider than the line breaks between
// characters.
std::vector<std::string> Wrap(const Measurer& m, const std::string& paragraph, double width)
{
    std::vector<std::string> lines;
    std::string line;
    size_t i = 0;
    // With 10 pixels a character and a width of 50, "ab cde fghijklm" gives "ab" (adding "cde"
    // would take 60), then "cde f" and "ghijk" from splitting the long word, and "lm" as the line
    // that later words may join.
    while (i < paragraph.size()) {
        size_t end = paragraph.find(' ', i);
        if (end == std::string::npos)
            end = paragraph.size();
        const std::string word = paragraph.substr(i, end - i);
        const std::string candidate = line.empty() ? word : line + " " + word;
        // A run of spaces yields empty words. Inside a line each one adds its space back; at the
        // start of a line they add nothing, and the second test lets them through whatever the
        // width.
        if (m.Width(candidate) <= width || (line.empty() && word.empty())) {
            line = candidate;
        } else if (!line.empty() && m.Width(word) <= width) {
            lines.push_back(line);
            line = word;
        } else {
            // Split the word by characters.
            std::string piece = line.empty() ? "" : line + " ";
            for (const auto& [a, b] : Characters(word)) {
                const std::string next = piece + word.substr(a, b - a);
                // While piece still equals the old line plus a space, no character of the word has
                // been added; that case falls to the next branch, which pushes the line without
                // the space. A piece with characters of the word in it is pushed as it is. An
                // empty piece takes its first character even if that is too wide, so each line
                // makes progress.
                if (m.Width(next) > width && !piece.empty() && piece != line + " ") {
                    lines.push_back(piece);
                    piece = word.substr(a, b - a);
                } else if (m.Width(next) > width && piece == line + " " && !line.empty()) {
                    lines.push_back(line);
                    piece = word.substr(a, b - a);
                } else {
                    piece = next;
                }
            }
            line = piece;
        }
        i = end + 1;
    }
    // Pushed even when empty, so an empty paragraph still takes up one line.
    lines.push_back(line);
    return lines;
}

// Counts UTF-16 units, as callers count text: a character of four bytes came from a surrogate pair
// and counts twice. U+FFFD put in for a lone surrogate counts once, like the unit it replaced.
size_t CountCodeUnits(const std::string& utf8)
{
    size_t n = 0;
    for (const auto& [a, b] : Characters(utf8))
        n += b - a == 4 ? 2 : 1;
    return n;
}

} // namespace

// Returns a face the map owns; callers borrow it and must not destroy it. Null means that the name
// resolves to nothing or the face cannot be opened.
cairo_font_face_t* FontFace(const std::string& family, INT style)
{
    std::lock_guard<std::mutex> lock(g_fontMutex);
    static std::map<std::pair<std::string, INT>, cairo_font_face_t*> faces;
    // Underline and strike-out are drawn as bars, not taken from the face, so styles that differ
    // only in those share one entry.
    const INT key = style & (FontStyleBold | FontStyleItalic);
    auto it = faces.find({ family, key });
    if (it != faces.end())
        return it->second;
    // The face GDI draws for the name, opened here as a face of our own:
    // Cairo sets its size and loads glyphs on it without GDI's lock.
    gdi::FaceSource source;
    FT_Face ft = nullptr;
    const bool resolved = Library()
        && gdi::ResolveFace(family.c_str(), (key & FontStyleBold) ? FW_BOLD : FW_NORMAL, (key & FontStyleItalic) != 0,
                            0, &source);
    // Without a resolved source any nonzero error will do. A source with memory is opened from
    // there, the others from their file.
    const FT_Error opened = !resolved ? 1
        : source.memory ? FT_New_Memory_Face(Library(), source.memory, static_cast<FT_Long>(source.memorySize), 0, &ft)
                        : FT_New_Face(Library(), source.file.c_str(), source.index, &ft);
    // Failures are remembered as well, so a name that failed once is not tried again.
    if (opened != 0)
        return faces[{ family, key }] = nullptr;
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft, 0);
    // Ties the FT_Face to the Cairo face. If that fails, nothing would release it later, so both
    // are released here, the Cairo face first because it refers to the other.
    if (cairo_font_face_set_user_data(face, &kFaceKey, ft, ReleaseFace) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        FT_Done_Face(ft);
        return faces[{ family, key }] = nullptr;
    }
    return faces[{ family, key }] = face;
}

// Fills out with lines, bounds and counts, or returns false for a missing face or an unusable em.
// A box width or height of zero sets no limit in that direction. Coordinates are those of the box,
// with y growing downwards.
bool LayoutText(const WCHAR* text, INT length, cairo_font_face_t* face, double em, const RectF& box,
                const StringFormat* format, TextLayout* out)
{
    // Written as !(em > 0) so that NaN is turned away too.
    if (!face || !out || !(em > 0) || !std::isfinite(em))
        return false;
    const StringFormat defaults;
    const StringFormat& f = format ? *format : defaults;
    const Measurer m(face, em);
    const cairo_font_extents_t& fe = m.Extents();
    out->lineHeight = fe.height;
    const bool wrap = box.Width > 0 && !(f.GetFormatFlags() & StringFormatFlagsNoWrap);
    const std::string all = Utf8(text, length);

    std::vector<std::string> lines;
    size_t start = 0;
    // With <= an empty text gives one empty line, and "a\n" gives "a" and an empty line after it.
    while (start <= all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        std::string paragraph = all.substr(start, end - start);
        // Drops the first half of a "\r\n" pair, which would otherwise be measured and drawn.
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.pop_back();
        for (std::string& l : wrap ? Wrap(m, paragraph, box.Width) : std::vector<std::string> { paragraph })
            lines.push_back(std::move(l));
        start = end + 1;
    }

    // Lines that fit the height: whole ones only with the line limit.
    size_t keep = lines.size();
    if (box.Height > 0 && fe.height > 0) {
        // A box 50 high with lines of 20 gives a fit of 2.5: two lines under the line limit, else
        // three with the last cut by the box. The 1e-6 keeps rounding noise from losing or adding
        // a line when the fit is whole. Without the limit at least one line stays; with it there
        // may be none.
        const double fit = box.Height / fe.height;
        const size_t limit = (f.GetFormatFlags() & StringFormatFlagsLineLimit)
            ? static_cast<size_t>(std::floor(fit + 1e-6))
            : static_cast<size_t>(std::ceil(fit - 1e-6));
        keep = std::min(keep, std::max<size_t>(limit, (f.GetFormatFlags() & StringFormatFlagsLineLimit) ? 0 : 1));
    }
    size_t fitted = 0;
    // A break at a space or newline drops that character from the lines, hence the + 1. "ab cd" on
    // two lines sums to 3 + 3 = 6, and the minimum taken at the end brings it to 5.
    for (size_t i = 0; i < keep; ++i)
        fitted += CountCodeUnits(lines[i]) + 1;
    if (keep < lines.size() && keep > 0) {
        // The last visible line carries the rest of the text, trimmed.
        std::string rest = lines[keep - 1];
        // Joined back on so that TrimToFit sees a line too wide and marks the cut; the last kept
        // line alone might fit and show no ellipsis.
        for (size_t i = keep; i < lines.size(); ++i)
            rest += " " + lines[i];
        lines[keep - 1] = rest;
    }
    lines.resize(keep);
    const StringTrimming trimming = f.GetTrimming();
    // Wrap has already held the lines to the width, so only the last one, which may carry the
    // joined rest, needs trimming. Without wrapping each line can be too wide.
    if (box.Width > 0 && trimming != StringTrimmingNone)
        for (size_t i = 0; i < lines.size(); ++i)
            if (i + 1 == lines.size() || !wrap)
                lines[i] = TrimToFit(m, lines[i], box.Width, trimming);

    out->lines.clear();
    const double total = fe.height * static_cast<double>(lines.size());
    double top = box.Y;
    // With a height of 0 the text is placed about the point: at Y 100 and a total of 40, centring
    // puts the top at 80 and far alignment at 60. Text taller than its box sticks out at both ends
    // when centred.
    if (box.Height > 0 || f.GetLineAlignment() != StringAlignmentNear) {
        if (f.GetLineAlignment() == StringAlignmentCenter)
            top = box.Y + (box.Height - total) / 2;
        else if (f.GetLineAlignment() == StringAlignmentFar)
            top = box.Y + box.Height - total;
    }
    double minX = 0, maxX = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        TextLine line;
        line.utf8 = lines[i];
        line.width = m.Width(line.utf8);
        line.x = box.X;
        // A width of 0 works likewise: the line is centred on box.X, or ends there when aligned
        // far.
        if (f.GetAlignment() == StringAlignmentCenter)
            line.x = box.X + (box.Width - line.width) / 2;
        else if (f.GetAlignment() == StringAlignmentFar)
            line.x = box.X + box.Width - line.width;
        line.baseline = top + fe.height * static_cast<double>(i) + fe.ascent;
        // The first line sets both edges; starting from 0 would stretch the bounds to the origin.
        minX = i == 0 ? line.x : std::min(minX, line.x);
        maxX = i == 0 ? line.x + line.width : std::max(maxX, line.x + line.width);
        out->lines.push_back(std::move(line));
    }
    out->bounds = lines.empty() ? RectF(box.X, box.Y, 0, 0)
                                : RectF(static_cast<REAL>(minX), static_cast<REAL>(top), static_cast<REAL>(maxX - minX),
                                        static_cast<REAL>(total));
    out->linesFilled = static_cast<INT>(lines.size());
    out->codepointsFitted = static_cast<INT>(std::min(fitted, CountCodeUnits(all)));
    return true;
}

FontFamily::FontFamily() = default;

FontFamily::FontFamily(const WCHAR* name, void*)
{
    // Names resolve as GDI resolves them, so that one name gives one face in
    // both layers; unknown names take the closest installed family.
    const std::string requested = Utf8(name, -1);
    gdi::FaceSource source;
    if (requested.empty() || !gdi::ResolveFace(requested.c_str(), FW_NORMAL, false, 0, &source)) {
        SetStatus(FontFamilyNotFound);
        return;
    }
    // The name of the family found, which can differ from the one asked for; GetFamilyName reports
    // this one. On failure it stays empty.
    family = source.family;
}

// The generic families are the Windows faces they stand for, so that they
// take the same stand-ins as those names do in GDI.
const FontFamily* FontFamily::GenericSansSerif()
{
    // Built on the first call and shared by all callers, who must not delete it.
    static const FontFamily f(u"Microsoft Sans Serif");
    return &f;
}

const FontFamily* FontFamily::GenericSerif()
{
    static const FontFamily f(u"Times New Roman");
    return &f;
}

const FontFamily* FontFamily::GenericMonospace()
{
    static const FontFamily f(u"Courier New");
    return &f;
}

// The buffer must have room for 32 characters, as the last one is written whatever the length of
// the name. A failed conversion gives an empty name.
Status FontFamily::GetFamilyName(WCHAR* name, LANGID) const
{
    if (!name)
        return SetStatus(InvalidParameter);
    // LF_FACESIZE characters at most, as the caller's buffer holds.
    const int n = MultiByteToWideChar(CP_UTF8, 0, family.c_str(), -1, name, 32);
    if (n <= 0)
        name[0] = 0;
    name[31] = 0;
    return Ok;
}

namespace {

// A design metric of the family's face for the style, in font units.
UINT16 FaceMetric(const std::string& family, INT style, int which)
{
    cairo_font_face_t* face = FontFace(family, style);
    if (!face)
        return 0;
    cairo_matrix_t size, identity;
    // The size is of no account, as the values read are in font units; the scaled font serves only
    // to reach the FT_Face under Cairo's lock.
    cairo_matrix_init_scale(&size, 1, 1);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &size, &identity, options);
    cairo_font_options_destroy(options);
    UINT16 value = 0;
    if (FT_Face ft = cairo_ft_scaled_font_lock_face(scaled)) {
        // The numbers are those the four getters below pass: 0 em height, 1 ascent, 2 descent, 3
        // line spacing.
        switch (which) {
        case 0:
            value = ft->units_per_EM;
            break;
        case 1:
            value = static_cast<UINT16>(ft->ascender);
            break;
        case 2:
            // FreeType gives the descender as negative below the baseline; callers expect a
            // positive depth.
            value = static_cast<UINT16>(-ft->descender);
            break;
        default:
            value = static_cast<UINT16>(ft->height);
            break;
        }
        cairo_ft_scaled_font_unlock_face(scaled);
    }
    cairo_scaled_font_destroy(scaled);
    return value;
}

// Where the underline and strike-out bars go (their tops, below the
// baseline, in pixels) and how thick they are, from the face's own metrics
// where it has them.
struct Decorations {
    double underline;
    double strikeout;
    double thickness;
};

// Starts from shares of the em (for 30 pixels: underline at 3, strike-out at -9, thickness 2) and
// replaces what the face provides. Both bars use the one thickness, never under a pixel.
Decorations DecorationsOf(cairo_scaled_font_t* scaled, double em)
{
    Decorations d { em * 0.1, -em * 0.3, std::max(1.0, em / 15.0) };
    FT_Face ft = cairo_ft_scaled_font_lock_face(scaled);
    if (!ft)
        return d;
    if (ft->units_per_EM > 0) {
        const double unit = em / ft->units_per_EM;
        if (ft->underline_thickness > 0) {
            d.thickness = std::max(1.0, ft->underline_thickness * unit);
            // FreeType measures upwards to the middle of the bar, so the sign turns and half the
            // thickness comes off. With an em of 20, 1000 units to the em, position -100 and
            // thickness 50, the bar is 1 thick and its top lies 1.5 below the baseline.
            d.underline = -ft->underline_position * unit - d.thickness / 2;
        }
        if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
            os2 && os2->yStrikeoutSize > 0)
            d.strikeout = -os2->yStrikeoutPosition * unit;
    }
    cairo_ft_scaled_font_unlock_face(scaled);
    return d;
}

} // namespace

UINT16 FontFamily::GetEmHeight(INT style) const
{
    return FaceMetric(family, style, 0);
}
UINT16 FontFamily::GetCellAscent(INT style) const
{
    return FaceMetric(family, style, 1);
}
UINT16 FontFamily::GetCellDescent(INT style) const
{
    return FaceMetric(family, style, 2);
}
UINT16 FontFamily::GetLineSpacing(INT style) const
{
    return FaceMetric(family, style, 3);
}

Font::Font(const FontFamily* f, REAL emSize, INT s, Unit u)
    : family(f ? *f : FontFamily())
    , size(emSize)
    , style(s)
    , unit(u)
{
    if (!f || !f->IsAvailable() || emSize <= 0)
        SetStatus(InvalidParameter);
}

Font::Font(const WCHAR* name, REAL emSize, INT s, Unit u, void*)
    : family(name)
    , size(emSize)
    , style(s)
    , unit(u)
{
    if (!family.IsAvailable() || emSize <= 0)
        SetStatus(FontFamilyNotFound);
}

// A GDI font description: a negative height is the em size, a positive one
// the cell height, of which the em takes the usual share.
Font::Font(HDC, const LOGFONTA* lf)
    : size(12)
    , style(FontStyleRegular)
    , unit(UnitPixel)
{
    if (!lf) {
        SetStatus(InvalidParameter);
        return;
    }
    std::u16string name;
    for (const char* p = lf->lfFaceName; *p && p < lf->lfFaceName + sizeof lf->lfFaceName; ++p)
        name += static_cast<char16_t>(static_cast<unsigned char>(*p));
    // Without a face name, GDI's default face for the pitch and family.
    gdi::FaceSource source;
    // The names are widened byte by byte, without a code page. If no default face is found either,
    // the generic sans serif family is used.
    if (name.empty() && gdi::ResolveFace("", FW_NORMAL, false, lf->lfPitchAndFamily, &source))
        name.assign(source.family.begin(), source.family.end());
    family = name.empty() ? *FontFamily::GenericSansSerif() : FontFamily(name.c_str());
    const LONG h = lf->lfHeight;
    // A height of -16 gives 16 pixels, 20 gives 17.2, and 0 gives 13.
    size = h < 0 ? static_cast<REAL>(-h) : h > 0 ? static_cast<REAL>(h) * 0.86f : 13.0f;
    style = (lf->lfWeight >= 600 /* semibold and heavier */ ? FontStyleBold : 0) | (lf->lfItalic ? FontStyleItalic : 0)
        | (lf->lfUnderline ? FontStyleUnderline : 0) | (lf->lfStrikeOut ? FontStyleStrikeout : 0);
}

Status Font::GetFamily(FontFamily* f) const
{
    if (!f)
        return SetStatus(InvalidParameter);
    *f = family;
    return Ok;
}

// Converts at a fixed 96 pixels to the inch: 12 points are 16 pixels, and 300 document units are
// 96. Units not listed pass through unchanged.
REAL Font::PixelSize() const
{
    switch (unit) {
    case UnitPoint:
        return size * 96.0f / 72.0f;
    case UnitInch:
        return size * 96.0f;
    case UnitMillimeter:
        return size * 96.0f / 25.4f;
    case UnitDocument:
        return size * 96.0f / 300.0f;
    default:
        return size;
    }
}

REAL Font::GetHeight(REAL) const
{
    cairo_font_face_t* face = FontFace(family.MatchedName(), style);
    if (!face)
        return 0;
    TextLayout layout;
    // Empty text is enough, since the line height comes from the face and the em alone.
    LayoutText(u"", 0, face, PixelSize(), RectF(), nullptr, &layout);
    return static_cast<REAL>(layout.lineHeight);
}

REAL Font::GetHeight(const Graphics*) const
{
    return GetHeight(96.0f);
}

const StringFormat* StringFormat::GenericDefault()
{
    static const StringFormat f;
    return &f;
}

const StringFormat* StringFormat::GenericTypographic()
{
    // With these flags DrawString does not clip to the box, and LayoutText keeps only lines that
    // fit the height whole.
    static const StringFormat f(StringFormatFlagsNoClip | StringFormatFlagsLineLimit);
    return &f;
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin, const Brush* brush)
{
    // A box of no size means no wrapping, trimming, line limit or clipping; only the position
    // counts.
    return DrawString(string, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, brush);
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                            const StringFormat* format, const Brush* brush)
{
    return DrawString(string, length, font, RectF(origin.X, origin.Y, 0, 0), format, brush);
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font, const RectF& box,
                            const StringFormat* format, const Brush* brush)
{
    if (!string || !font || !brush || !target)
        return SetStatus(InvalidParameter);
    cairo_font_face_t* face = FontFace(font->Family().MatchedName(), font->GetStyle());
    if (!face)
        return SetStatus(FontFamilyNotFound);
    TextLayout layout;
    const double em = font->PixelSize();
    if (!LayoutText(string, length, face, em, box, format, &layout))
        return SetStatus(InvalidParameter);
    const bool clip
        = box.Width > 0 && box.Height > 0 && !(format && (format->GetFormatFlags() & StringFormatFlagsNoClip));
    // The clip is narrowed to the box for this call only, so each way out from here on must put
    // the saved one back.
    const Region saved = state.clip;
    if (clip)
        SetClip(box, CombineModeIntersect);
    Status result = Ok;
    {
        Drawing drawing(*target, state);
        if (!drawing.Idle()) {
            cairo_t* cr = drawing.cr();
            // The size the glyphs take on the device, through the transform.
            cairo_matrix_t ctm;
            cairo_get_matrix(cr, &ctm);
            // The columns of the matrix are where the unit x and y vectors land, and the longer
            // one gives the size. Scaling by 2 across and 3 down takes an em of 20 to 60.
            const double deviceEm
                = em * std::sqrt(std::max(ctm.xx * ctm.xx + ctm.yx * ctm.yx, ctm.xy * ctm.xy + ctm.yy * ctm.yy));
            // Drawing does not scale up from a smaller font as Measurer does, so larger glyphs are
            // refused. The negated test also catches NaN.
            if (!(deviceEm <= kLargestEm)) {
                state.clip = saved;
                return SetStatus(ValueOverflow);
            }
            cairo_set_font_face(cr, face);
            cairo_set_font_size(cr, em);
            cairo_font_options_t* options = cairo_font_options_create();
            const bool aliased = state.textHint == TextRenderingHintSingleBitPerPixel
                || state.textHint == TextRenderingHintSingleBitPerPixelGridFit;
            cairo_font_options_set_antialias(options, aliased ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
            // Must match the setting in Measurer: with hinted advances the glyphs would drift from
            // the widths that the alignment and the bars rely on.
            cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
            cairo_set_font_options(cr, options);
            cairo_font_options_destroy(options);
            if (!SetBrushSource(cr, brush)) {
                result = SetStatus(InvalidParameter);
            } else {
                // Asked for only after face, size and options are set, because Cairo builds the
                // scaled font from the current state.
                const Decorations bars = DecorationsOf(cairo_get_scaled_font(cr), em);
                for (const TextLine& line : layout.lines) {
                    cairo_move_to(cr, line.x, line.baseline);
                    cairo_show_text(cr, line.utf8.c_str());
                    // Bars are only added to the path here, while cairo_show_text has already
                    // painted the glyphs.
                    if (font->GetStyle() & FontStyleUnderline)
                        cairo_rectangle(cr, line.x, line.baseline + bars.underline, line.width, bars.thickness);
                    if (font->GetStyle() & FontStyleStrikeout)
                        cairo_rectangle(cr, line.x, line.baseline + bars.strikeout, line.width, bars.thickness);
                }
                // Paints the bars of all lines together. The moves made for the text enclose no
                // area, so without bars nothing is painted.
                cairo_fill(cr);
            }
        }
    }
    state.clip = saved;
    return result;
}

// Needs no target, only the layout. The bounds span line advances and line heights, not the ink of
// the glyphs; fitted counts UTF-16 units, and both counts may be null.
Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& box,
                               const StringFormat* format, RectF* bounding, INT* fitted, INT* filled) const
{
    if (!string || !font || !bounding)
        return SetStatus(InvalidParameter);
    cairo_font_face_t* face = FontFace(font->Family().MatchedName(), font->GetStyle());
    if (!face)
        return SetStatus(FontFamilyNotFound);
    TextLayout layout;
    LayoutText(string, length, face, font->PixelSize(), box, format, &layout);
    *bounding = layout.bounds;
    if (fitted)
        *fitted = layout.codepointsFitted;
    if (filled)
        *filled = layout.linesFilled;
    return Ok;
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                               const StringFormat* format, RectF* bounding) const
{
    return MeasureString(string, length, font, RectF(origin.X, origin.Y, 0, 0), format, bounding);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                               RectF* bounding) const
{
    return MeasureString(string, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, bounding);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const SizeF& layoutSize,
                               const StringFormat* format, SizeF* size, INT* fitted, INT* filled) const
{
    if (!size)
        return SetStatus(InvalidParameter);
    RectF r;
    const Status s = MeasureString(string, length, font, RectF(0, 0, layoutSize.Width, layoutSize.Height), format, &r,
                                   fitted, filled);
    *size = SizeF(r.Width, r.Height);
    return s;
}

// Glyph outlines through Cairo's text path, laid out as DrawString would.
Status GraphicsPath::AddString(const WCHAR* string, INT length, const FontFamily* family, INT style, REAL emSize,
                               const RectF& box, const StringFormat* format)
{
    // The em size is taken as it is, with no unit to convert. The style matters only for bold and
    // italic, as no underline or strike-out bars are added.
    if (!string || !family || emSize <= 0)
        return SetStatus(InvalidParameter);
    cairo_font_face_t* face = FontFace(family->MatchedName(), style);
    if (!face)
        return SetStatus(FontFamilyNotFound);
    TextLayout layout;
    if (!LayoutText(string, length, face, emSize, box, format, &layout))
        return SetStatus(InvalidParameter);
    // Outlines of text larger than the font engine makes are made at its
    // largest size and scaled up.
    const double scale = emSize > kLargestEm ? emSize / kLargestEm : 1;
    // One pixel is enough, as the context only collects the path and nothing is painted.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, emSize / scale);
    for (const TextLine& line : layout.lines) {
        // The layout is at full size, so positions shrink with the font and grow back with the
        // outline: at an em of 32768, x 100 goes in as 50 and comes out as 100.
        cairo_move_to(cr, line.x / scale, line.baseline / scale);
        cairo_text_path(cr, line.utf8.c_str());
    }
    cairo_path_t* path = cairo_copy_path(cr);
    // Each element is a header followed by its points, and the header's length counts both; so
    // d[1] is the first point, and a curve has three.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        auto at = [&](int k) {
            return PointF(static_cast<REAL>(d[k].point.x * scale), static_cast<REAL>(d[k].point.y * scale));
        };
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
            StartFigure();
            MoveOrLineTo(at(1));
            break;
        case CAIRO_PATH_LINE_TO:
            AppendPoint(at(1), PathPointTypeLine);
            break;
        case CAIRO_PATH_CURVE_TO:
            AppendBezierTo(at(1), at(2), at(3));
            break;
        case CAIRO_PATH_CLOSE_PATH:
            CloseFigure();
            break;
        }
    }
    cairo_path_destroy(path);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return Ok;
}

Status GraphicsPath::AddString(const WCHAR* string, INT length, const FontFamily* family, INT style, REAL emSize,
                               const PointF& origin, const StringFormat* format)
{
    return AddString(string, length, family, style, emSize, RectF(origin.X, origin.Y, 0, 0), format);
}

} // namespace Gdiplus
