// Glyph shapes from GDI outlines, DefineFont2 tags with layout and kerning,
// and the per-movie font table with its font movie files.
#include "recorder/swf/FlashFonts.h"

#include "recorder/swf/FlashDisplayTags.h"
#include "recorder/swf/SwfIO.h"

#include <win32/atomic_file.h>
#include <win32/unicode.h>

#include <cstring>
#include <sstream>
#include <strings.h>

using namespace swfio;

namespace {

// A line or quadratic curve in the raw 16.16 fixed-point units of GDI: start, control and end
// point. The control point counts only when `straight` is false, and `first` marks the start of a
// contour, where LoadNative has to move the pen.
struct Segment {
    std::int32_t sx = 0, sy = 0, cx = 0, cy = 0, ex = 0, ey = 0;
    bool first = false, straight = true;
};

// Copies the bytes instead of casting the pointer, so the read is valid at any alignment.
template <class T>
T readAt(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The segments of a native outline buffer; false for a curve type other
// than lines and quadratic splines, or records that do not fit the buffer.
bool parseNative(const unsigned char* buf, std::size_t size, std::vector<Segment>& out)
{
    std::size_t pos = 0;
    // A contour opens with a 16-byte header: its total size at 0 and the start point at 8 and 12.
    // An empty buffer yields no segments and still returns true, which is how a blank glyph gets
    // through.
    while (pos + 16 <= size) {
        std::uint32_t cb = readAt<std::uint32_t>(buf + pos);
        // A size below 16 could keep `pos` from advancing, and one beyond the remaining bytes
        // would read past the buffer. The loop condition keeps size - pos from wrapping.
        if (cb < 16 || cb > size - pos)
            return false;
        std::int32_t startX = readAt<std::int32_t>(buf + pos + 8), startY = readAt<std::int32_t>(buf + pos + 12);
        std::int32_t penX = startX, penY = startY;
        bool first = true;
        // Chains the segments: each starts where the last one ended, so callers fill in only the
        // end point and, for curves, the control point.
        auto add = [&](Segment s) {
            s.first = first;
            s.sx = penX;
            s.sy = penY;
            first = false;
            penX = s.ex;
            penY = s.ey;
            out.push_back(s);
        };
        std::size_t p = pos + 16, end = pos + cb;
        while (p + 4 <= end) {
            std::uint16_t type = readAt<std::uint16_t>(buf + p), count = readAt<std::uint16_t>(buf + p + 2);
            // The points have 8 bytes each, so 3 points need 24 bytes behind the 4-byte curve
            // header. The loop condition guarantees that header, so the subtraction cannot wrap.
            if ((std::size_t)count * 8 > end - p - 4)
                return false;
            const unsigned char* pts = buf + p + 4;
            auto px = [&](int i) { return readAt<std::int32_t>(pts + 8 * i); };
            auto py = [&](int i) { return readAt<std::int32_t>(pts + 8 * i + 4); };
            if (type == TT_PRIM_LINE) {
                for (int i = 0; i < count; ++i) {
                    Segment s;
                    s.ex = px(i);
                    s.ey = py(i);
                    add(s);
                }
            } else if (type == TT_PRIM_QSPLINE) {
                // All points but the last are control points, so n points make n - 1 curves. For
                // A, B, C the first curve has control A and ends halfway between A and B; the
                // second has control B and ends at C.
                for (int i = 0; i + 1 < count; ++i) {
                    Segment s;
                    s.straight = false;
                    s.cx = px(i);
                    s.cy = py(i);
                    if (i == count - 2) {
                        s.ex = px(i + 1);
                        s.ey = py(i + 1);
                    } else {
                        // Halving before adding keeps the sum of two large coordinates within 32
                        // bits, at the cost of at most one raw unit, 1/65536.
                        s.ex = px(i) / 2 + px(i + 1) / 2;
                        s.ey = py(i) / 2 + py(i + 1) / 2;
                    }
                    add(s);
                }
            } else {
                return false;
            }
            p += 4 + 8 * (std::size_t)count;
        }
        // GDI does not store the line back to the start, so it is added for each contour, even
        // where the pen is already there and the line has no length.
        Segment close;
        close.ex = startX;
        close.ey = startY;
        add(close);
        pos += cb;
    }
    return true;
}

} // namespace

// Turns each contour into a pen move followed by edges relative to the pen. `bounds` covers the
// end points of the edges, not the control points of curves. A buffer that does not parse returns
// false before a record is added or `bounds` is touched.
bool CShapeGlyph::LoadNative(const void* buffer, std::size_t size, bool superscript, FlashRect& bounds)
{
    std::vector<Segment> segments;
    if (!parseNative(static_cast<const unsigned char*>(buffer), size, segments))
        return false;
    // GDI's y axis points up and that of SWF down, hence the sign change in `cy`; a superscript is
    // raised by a further 400 units. A raw y of 33554432 is 512, which becomes -512, or -912 as a
    // superscript.
    const std::int32_t offset = superscript ? -400 : 0;
    auto cx = [](std::int32_t f) { return f / 65536; };
    auto cy = [offset](std::int32_t f) { return -(f / 65536) + offset; };
    std::int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    bool any = false;
    auto include = [&](std::int32_t x, std::int32_t y) {
        // The first point seeds the box. Starting from zeros instead would stretch the box of each
        // glyph to the origin.
        if (!any) {
            xmin = xmax = x;
            ymin = ymax = y;
            any = true;
            return;
        }
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    };
    std::int32_t penX = 0, penY = 0;
    for (const Segment& s : segments) {
        if (s.first) {
            penX = cx(s.sx);
            penY = cy(s.sy);
            // Fill style 1 is the first entry of the fill list and line style 0 means no line, so
            // the glyph is filled without a stroke.
            AddShapeRecordChange(FlashShapeRecordChange(penX, penY).ChangeFillStyle1(1).ChangeLineStyle(0));
            include(penX, penY);
        }
        std::int32_t ex = cx(s.ex), ey = cy(s.ey);
        if (s.straight) {
            // Differences are taken between points already cut to whole units, so rounding does
            // not add up along the contour and its last edge meets the start exactly.
            AddShapeRecordStraight(FlashShapeRecordStraight((std::int16_t)(ex - penX), (std::int16_t)(ey - penY)));
        } else {
            std::int32_t kx = cx(s.cx), ky = cy(s.cy);
            FlashShapeRecordCurved c;
            // The control point is relative to the pen, but the end point is relative to the
            // control point.
            c.Set((std::int16_t)(kx - penX), (std::int16_t)(ky - penY), (std::int16_t)(ex - kx),
                  (std::int16_t)(ey - ky));
            AddShapeRecordCurved(c);
        }
        include(ex, ey);
        penX = ex;
        penY = ey;
    }
    bounds = any ? FlashRect(xmin, ymin, xmax, ymax) : FlashRect(0, 0, 0, 0);
    return true;
}

// Asks GDI for the size first and then for the data. A glyph with nothing to draw, such as a
// space, reports size 0, skips the second call and loads as an empty shape. `bounds` is written
// only on success, whereas `metrics` may be filled even when the call fails later.
bool CShapeGlyph::LoadOutline(HDC dc, unsigned char ch, GLYPHMETRICS& metrics, bool superscript, bool subscript,
                              FlashRect& bounds)
{
    // An identity matrix. FIXED holds the fraction first and the whole part second, so { 0, 1 } is
    // 1.0 and { 0x8000, 0 } is 0.5: superscripts and subscripts come out at half size.
    MAT2 m { { 0, 1 }, { 0, 0 }, { 0, 0 }, { 0, 1 } };
    if (superscript || subscript)
        m.eM11 = m.eM22 = FIXED { 0x8000, 0 };
    DWORD size = GetGlyphOutlineA(dc, ch, GGO_NATIVE, &metrics, 0, nullptr, &m);
    if (size == GDI_ERROR)
        return false;
    std::vector<unsigned char> buffer(size);
    if (size > 0 && GetGlyphOutlineA(dc, ch, GGO_NATIVE, &metrics, size, buffer.data(), &m) == GDI_ERROR)
        return false;
    FlashRect b;
    if (!LoadNative(buffer.data(), buffer.size(), superscript, b))
        return false;
    bounds = b;
    return true;
}

std::ostream& operator<<(std::ostream& out, const FlashKerningRecord& r)
{
    if (r.GetVersion() < 2) {
        PutU8(out, (std::uint8_t)r.m_first);
        PutU8(out, (std::uint8_t)r.m_second);
    } else {
        PutU16(out, r.m_first);
        PutU16(out, r.m_second);
    }
    PutU16(out, (std::uint16_t)r.m_adjustment);
    return out;
}

std::ostream& FlashTagDefineFont2ex::Write(std::ostream& out)
{
    return WriteFont2(out, true, 1);
}

// Builds everything behind the language byte first, because the flags written ahead of it depend
// on the size of the shapes. Shapes, codes, advances and bounds are parallel lists: entry i of
// each describes glyph i, so they must be filled together, as CreateFont does.
std::ostream& FlashTagDefineFont2ex::WriteFont2(std::ostream& out, bool wideCodes, std::uint8_t language)
{
    if (!CheckID(out))
        return out;
    std::ostringstream body;
    std::size_t nameLength = std::min<std::size_t>(std::strlen(m_name), 255);
    PutU8(body, (std::uint8_t)nameLength);
    PutBytes(body, m_name, nameLength);
    const std::size_t count = m_shapes.size();
    PutU16(body, (std::uint16_t)count);
    std::ostringstream shapes;
    std::vector<std::size_t> starts;
    for (auto& shape : m_shapes) {
        starts.push_back((std::size_t)shapes.tellp());
        shapes << shape;
    }
    std::string shapeBytes = shapes.str();
    // Tests the largest offset, that of the code table, with the narrow table size; if it exceeds
    // 65535, all offsets take 4 bytes. For 3 glyphs `extra` is 8 bytes with narrow and 16 with
    // wide offsets, as the table has one entry more than there are glyphs.
    bool wide = shapeBytes.size() + 2 * count + 2 > 65535;
    std::size_t extra = wide ? 4 * count + 4 : 2 * count + 2;
    for (std::size_t start : starts) {
        if (wide)
            PutU32(body, (std::uint32_t)(start + extra));
        else
            PutU16(body, (std::uint16_t)(start + extra));
    }
    // The additional entry points at the code table, right behind the last shape, and so also
    // tells a reader where that shape ends.
    if (wide)
        PutU32(body, (std::uint32_t)(shapeBytes.size() + extra));
    else
        PutU16(body, (std::uint16_t)(shapeBytes.size() + extra));
    PutBytes(body, shapeBytes.data(), shapeBytes.size());
    for (std::uint16_t code : m_codes) {
        if (wideCodes)
            PutU16(body, code);
        else
            PutU8(body, (std::uint8_t)code);
    }
    // The same condition raises flag 0x80 below; a layout block and its flag have to agree or a
    // reader would misjudge what follows the codes.
    if (m_hasLayout) {
        PutU16(body, m_ascent);
        PutU16(body, m_descent);
        PutU16(body, (std::uint16_t)m_leading);
        for (std::int16_t a : m_advances)
            PutU16(body, (std::uint16_t)a);
        for (const FlashRect& r : m_bounds)
            body << r;
        PutU16(body, (std::uint16_t)m_kerning.size());
        for (const auto& k : m_kerning) {
            PutU16(body, k.GetFirst());
            PutU16(body, k.GetSecond());
            PutU16(body, (std::uint16_t)k.GetAdjustment());
        }
    }
    std::ostringstream tag;
    PutU16(tag, GetID());
    std::uint8_t flags = (std::uint8_t)(m_flags | (m_hasLayout ? 0x80 : 0) | (wide ? 0x08 : 0));
    // `wideCodes` alone decides bit 0x04, whatever m_flags says, so the bit matches the width in
    // which the codes were written above.
    PutU8(tag, wideCodes ? (flags | 0x04) : (flags & ~0x04));
    PutU8(tag, language);
    std::string rest = body.str();
    PutBytes(tag, rest.data(), rest.size());
    WriteTag(out, 48, tag.str());
    return out;
}

CEmbeddedFont::~CEmbeddedFont()
{
    delete m_tag;
}

// Maps a single-byte character to the code used as key for m_chars, m_glyphs and the kerning
// pairs; all lookups have to go through it to match. Byte 0x41 gives 0x0041 and byte 0x80 gives
// 0x20AC, the euro sign. 0 means the character did not convert to exactly one code.
std::uint16_t CEmbeddedFont::WideCode(unsigned char ch)
{
    char s[1] = { (char)ch };
    WCHAR w[2] = { 0, 0 };
    // The upper half is read as Windows-1252 rather than the system's own code page, so the codes
    // do not change from one machine to another.
    UINT page = ch < 0x80 ? CP_ACP : CP_WINDOWS_1252;
    if (MultiByteToWideChar(page, 0, s, 1, w, 2) != 1)
        return 0;
    return w[0];
}

void CEmbeddedFont::AddChar(char ch)
{
    std::uint16_t code = WideCode((unsigned char)ch);
    // emplace leaves an existing entry alone, so repeated characters of a text yield one glyph.
    m_chars.emplace(code, (unsigned char)ch);
}

// Null and empty texts add nothing. Characters have to be added before CreateFont, which embeds
// just those present when it runs.
void CEmbeddedFont::AddChars(const char* text)
{
    for (; text && *text; ++text)
        AddChar(*text);
}

// Drops the tag and glyph table of an earlier call but keeps m_chars, so the same characters can
// be built again. `name` must not be null; both callers check that first.
bool CEmbeddedFont::StartTag(const char* name, bool italic, bool bold)
{
    delete m_tag;
    m_tag = nullptr;
    m_glyphs.clear();
    std::uint8_t flags = 0x04 | (italic ? 0x02 : 0) | (bold ? 0x01 : 0);
    std::size_t n = std::strlen(name);
    // The tag reads its name through a plain pointer when it is written, long after the caller's
    // string may be gone, so it gets a copy that this object holds on to.
    char* copy = Hold(new char[n + 1]);
    std::memcpy(copy, name, n + 1);
    m_tag = new FlashTagDefineFont2ex(flags, copy);
    return true;
}

// Loads the outline of each collected character and fills a new tag with glyphs, advances, bounds
// and kerning. If no device context or font can be had, the tag is deleted and reset to null
// before false is returned, so no half-built tag stays behind.
bool CEmbeddedFont::CreateFont(const char* faceName, BYTE charSet, bool italic, bool bold)
{
    if (!faceName)
        return false;
    StartTag(faceName, italic, bold);
    std::string face = faceName;
    bool superscript = false, subscript = false;
    // The suffix only selects scale and offset; GDI has to be asked for the real face, so
    // "Arial_superscript" loads Arial. The tag was started before this cut and keeps the full
    // name.
    if (auto at = face.find("_superscript"); at != std::string::npos) {
        superscript = true;
        face.resize(at);
    } else if (auto at2 = face.find("_subscript"); at2 != std::string::npos) {
        subscript = true;
        face.resize(at2);
    }
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) {
        delete m_tag;
        m_tag = nullptr;
        return false;
    }
    // A negative height asks for the em height, here 1024 units, the size of the em square in SWF
    // fonts. TrueType is requested because GGO_NATIVE needs fonts that have outlines.
    HFONT font = ::CreateFontA(-1024, 0, 0, 0, bold ? 700 : 400, italic, FALSE, FALSE, charSet, OUT_TT_ONLY_PRECIS,
                               CLIP_EMBEDDED, PROOF_QUALITY, 0, face.c_str());
    if (!font) {
        DeleteDC(dc);
        delete m_tag;
        m_tag = nullptr;
        return false;
    }
    HGDIOBJ old = SelectObject(dc, font);
    ::GetTextMetricsA(dc, &m_metrics);
    std::vector<std::int16_t> advances;
    for (const auto& [code, ch] : m_chars) {
        auto* glyph = Hold(new CShapeGlyph);
        GLYPHMETRICS gm {};
        FlashRect b;
        // A character without a loadable outline is left out entirely: no code, advance or bounds
        // are added, which keeps the tag's lists in step.
        if (!glyph->LoadOutline(dc, ch, gm, superscript, subscript, b))
            continue;
        m_tag->AddGlyph(code, *glyph);
        std::int16_t advance = (std::int16_t)(gm.gmCellIncX - 20);
        m_tag->AddAdvance(advance);
        std::int32_t xmin = gm.gmptGlyphOrigin.x, ymin = gm.gmptGlyphOrigin.y;
        m_tag->AddBounds(
            FlashRect(xmin, ymin, xmin + (std::int32_t)gm.gmBlackBoxX, ymin + (std::int32_t)gm.gmBlackBoxY));
        Glyph g;
        g.advance = advance;
        g.xmin = b.GetX1();
        g.ymin = b.GetY1();
        g.xmax = b.GetX2();
        g.ymax = b.GetY2();
        // A box of four zeros stands for a glyph that draws nothing, such as a space. It keeps its
        // advance, but GetGlyphBounds reports no bounds for it.
        g.hasBounds = g.xmin || g.ymin || g.xmax || g.ymax;
        m_glyphs[code] = g;
    }
    // With a null list GDI returns the number of pairs; the second call fetches them and its
    // result limits the loop.
    DWORD pairs = GetKerningPairsA(dc, 0, nullptr);
    if (pairs > 0) {
        std::vector<KERNINGPAIR> list(pairs);
        pairs = GetKerningPairsA(dc, pairs, list.data());
        for (DWORD i = 0; i < pairs; ++i) {
            std::uint16_t a = WideCode((unsigned char)(list[i].wFirst & 0xFF));
            std::uint16_t b = WideCode((unsigned char)(list[i].wSecond & 0xFF));
            // GDI lists the pairs of the whole font, so those with a character that was not
            // collected are dropped.
            if (m_chars.count(a) && m_chars.count(b))
                m_tag->AddKerning(FlashKerningRecord(a, b, (std::int16_t)list[i].iKernAmount));
        }
    }
    m_tag->SetLayout((std::uint16_t)m_metrics.tmAscent, (std::uint16_t)m_metrics.tmDescent,
                     (std::int16_t)(m_metrics.tmInternalLeading + m_metrics.tmExternalLeading));
    // GDI cannot properly delete a font that is still selected, so the old one goes back in first
    // and the device context is deleted last.
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return true;
}

// Makes a tag with name and style but no glyphs, leaving the shapes to the player. Only the three
// names "_sans", "_serif" and "_typewriter" are accepted; the Windows face each one maps to serves
// just to fill m_metrics.
bool CEmbeddedFont::CreateDeviceFont(const char* name, bool italic, bool bold)
{
    if (!name)
        return false;
    StartTag(name, italic, bold);
    const char* face = std::strcmp(name, "_sans") == 0 ? "Arial"
        : std::strcmp(name, "_serif") == 0             ? "Times New Roman"
        : std::strcmp(name, "_typewriter") == 0        ? "Courier New"
                                                       : nullptr;
    if (!face)
        return false;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) {
        delete m_tag;
        m_tag = nullptr;
        return false;
    }
    HFONT font = ::CreateFontA(-1024, 0, 0, 0, bold ? 700 : 400, italic, FALSE, FALSE, ANSI_CHARSET, OUT_TT_ONLY_PRECIS,
                               CLIP_EMBEDDED, PROOF_QUALITY, 0, face);
    if (font) {
        HGDIOBJ old = SelectObject(dc, font);
        ::GetTextMetricsA(dc, &m_metrics);
        SelectObject(dc, old);
        DeleteObject(font);
    }
    DeleteDC(dc);
    return true;
}

// False for a character that was not embedded and for one that draws nothing; `bounds` is then
// left unchanged.
bool CEmbeddedFont::GetGlyphBounds(char ch, FlashRect& bounds) const
{
    auto it = m_glyphs.find(WideCode((unsigned char)ch));
    if (it == m_glyphs.end() || !it->second.hasBounds)
        return false;
    bounds = FlashRect(it->second.xmin, it->second.ymin, it->second.xmax, it->second.ymax);
    return true;
}

// Unlike GetGlyphBounds this succeeds for an embedded space, which has a width but no outline.
bool CEmbeddedFont::GetAdvance(char ch, std::int16_t& advance) const
{
    auto it = m_glyphs.find(WideCode((unsigned char)ch));
    if (it == m_glyphs.end())
        return false;
    advance = it->second.advance;
    return true;
}

// Orders the keys without regard to case, so "Arial" and "ARIAL" share one entry.
bool CFontManager::NoCase::operator()(const std::string& a, const std::string& b) const
{
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

// The table owns its fonts through plain pointers, so they are deleted here.
CFontManager::~CFontManager()
{
    for (auto& [key, entry] : m_fonts)
        delete entry.font;
}

// Spaces are dropped and the style suffixes follow in a fixed order: "Times New Roman" in bold
// italic becomes "TimesNewRoman_italic_bold". All lookups build their key here, so a change
// affects inserted and searched keys alike. A null face counts as an empty one.
std::string CFontManager::FontKey(const char* face, bool italic, bool bold)
{
    std::string key;
    for (const char* p = face ? face : ""; *p; ++p)
        if (*p != ' ')
            key.push_back(*p);
    if (italic)
        key += "_italic";
    if (bold)
        key += "_bold";
    return key;
}

// Each byte outside ASCII letters, digits, '_' and '-' becomes an underscore, separators and dots
// included, so "../x" turns into "___x". The length stays the same.
std::string CFontManager::SafeFileKey(const std::string& key)
{
    std::string safe = key;
    for (char& c : safe) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok)
            c = '_';
    }
    return safe;
}

// Takes over `font` in either case; callers must not touch it afterwards. If the key exists, the
// new font is deleted, the earlier one stays with its own characters, and the result is still
// true.
bool CFontManager::Insert(const std::string& key, CEmbeddedFont* font)
{
    if (m_fonts.count(key)) {
        delete font;
        return true;
    }
    Entry e;
    e.fileName = SafeFileKey(key) + ".swf";
    e.key = key;
    e.font = font;
    m_fonts.emplace(key, std::move(e));
    return true;
}

// Style and character set come from the GDI font handle, and so does the face unless `faceName`
// gives one. Weights from 700 up count as bold, so 600 is stored as regular.
bool CFontManager::AddFont(HFONT handle, const char* faceName, const char* characters)
{
    LOGFONTA lf {};
    if (!handle || GetObject(handle, sizeof lf, &lf) != (int)sizeof lf)
        return false;
    // Ends the name in any case, as it is used as a C string below.
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    std::string face = faceName && *faceName ? faceName : lf.lfFaceName;
    bool italic = lf.lfItalic != 0, bold = lf.lfWeight >= 700;
    auto* font = new CEmbeddedFont;
    font->AddChars(characters);
    if (!font->CreateFont(face.c_str(), lf.lfCharSet, italic, bold)) {
        delete font;
        return false;
    }
    return Insert(FontKey(face.c_str(), italic, bold), font);
}

// Bold comes before italic here, the other way round from the other methods; both are bool, so the
// compiler does not notice a swap.
bool CFontManager::AddDeviceFont(const char* name, bool bold, bool italic)
{
    auto* font = new CEmbeddedFont;
    if (!font->CreateDeviceFont(name, italic, bold)) {
        delete font;
        return false;
    }
    return Insert(FontKey(name, italic, bold), font);
}

// The font stays the manager's; the caller may use the pointer but not delete it.
CEmbeddedFont* CFontManager::FindFont(const char* face, bool italic, bool bold) const
{
    auto it = m_fonts.find(FontKey(face, italic, bold));
    return it == m_fonts.end() ? nullptr : it->second.font;
}

// Records an id only for a font already in the table and returns false otherwise. The separate
// flag lets GetFontCharacterId tell a recorded id from an entry that has none.
bool CFontManager::SetFontCharacterId(const char* face, bool italic, bool bold, std::uint16_t id)
{
    auto it = m_fonts.find(FontKey(face, italic, bold));
    if (it == m_fonts.end())
        return false;
    it->second.id = id;
    it->second.idRecorded = true;
    return true;
}

std::optional<std::uint16_t> CFontManager::GetFontCharacterId(const char* face, bool italic, bool bold) const
{
    auto it = m_fonts.find(FontKey(face, italic, bold));
    if (it == m_fonts.end() || !it->second.idRecorded)
        return std::nullopt;
    return it->second.id;
}

// Lowers the flags and leaves the old numbers in place, so GetFontCharacterId returns nothing for
// a font until its id is set again.
void CFontManager::ClearCharacterIds()
{
    for (auto& [key, entry] : m_fonts)
        entry.idRecorded = false;
}

std::string CFontManager::GetFileName(const char* face, bool italic, bool bold) const
{
    auto it = m_fonts.find(FontKey(face, italic, bold));
    return it == m_fonts.end() ? std::string() : it->second.fileName;
}

// Returns the key as it is, not the file form: a face "Foo.Bar" exports as "Foo.Bar" from the file
// "Foo_Bar.swf". It equals the name that WriteFontMovie exports. An unknown font gives an empty
// string.
std::string CFontManager::GetExportName(const char* face, bool italic, bool bold) const
{
    auto it = m_fonts.find(FontKey(face, italic, bold));
    return it == m_fonts.end() ? std::string() : it->second.key;
}

// Writes a movie with one font, so that other movies can import it by its export name. Returns
// false if the font is unknown or has no tag, if a stream fails, or if the file cannot be written.
bool CFontManager::WriteFontMovie(const char* face, bool italic, bool bold)
{
    auto it = m_fonts.find(FontKey(face, italic, bold));
    if (it == m_fonts.end() || !it->second.font->GetFontTag())
        return false;
    // Face names come from project files: the file name is made of the
    // sanitised key only, so no name can reach outside the output folder.
    std::string safe = SafeFileKey(it->second.key);
    if (safe.empty())
        return false;
    FlashTagDefineFont2ex* tag = it->second.font->GetFontTag();
    std::ostringstream movie;
    // The font definition goes first, since the export tag refers to its id.
    movie << *tag;
    FlashTagExportAssets exports;
    // The list keeps just the pointer, which is enough because the key in the table outlives this
    // call.
    exports.AddAsset(it->second.key.c_str(), tag->GetID());
    movie << exports;
    FlashTagEnd end;
    movie << end;
    // Stops before the disk is touched if any tag failed to write.
    if (!movie)
        return false;
    std::string bytes = movie.str();
    std::string path = m_folder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    path += safe + ".swf";
    std::ostringstream file;
    // The header takes the size of the tags, so it can be made only now that they are complete.
    file << FlashHeader(8, (std::uint32_t)bytes.size(), 0, 0, 30.0, 1);
    file.write(bytes.data(), (std::streamsize)bytes.size());
    std::string whole = file.str();
    // Replaced as a whole: a failed write leaves an earlier movie intact.
    return file && WriteFileAtomically(path.c_str(), whole.data(), whole.size());
}
