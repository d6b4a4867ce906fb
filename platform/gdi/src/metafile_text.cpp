// Text records of Windows and enhanced metafiles, decoded and drawn with the
// DC's text functions (see metafile_text.h).
#include "metafile_text.h"

#include "fontengine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace gdi {
namespace {

// ExtTextOut options a metafile may carry beyond the two the DC draws with.
constexpr UINT kGlyphIndex = 0x0010; // the string holds glyph indices
constexpr UINT kNoRect = 0x0100;     // the record holds no rectangle
constexpr UINT kSmallChars = 0x0200; // 8-bit characters (the low bytes of UTF-16)
constexpr UINT kPdy = 0x2000;        // the spacing array holds x and y pairs

// A record's bytes; every read fails past the end instead of reading it.
struct RecordBytes {
    const BYTE* p;
    size_t n;

    template <class T>
    bool get(size_t offset, T& out) const
    {
        if (offset > n || sizeof(T) > n - offset)
            return false;
        std::memcpy(&out, p + offset, sizeof(T));
        return true;
    }
    // True when `count` items of `each` bytes start at `offset`.
    bool holds(size_t offset, size_t count, size_t each) const { return offset <= n && count <= (n - offset) / each; }
};

void appendUtf8(std::string& s, char32_t c)
{
    if (c < 0x80) {
        s += (char)c;
    } else if (c < 0x800) {
        s += (char)(0xC0 | (c >> 6));
        s += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += (char)(0xE0 | (c >> 12));
        s += (char)(0x80 | ((c >> 6) & 0x3F));
        s += (char)(0x80 | (c & 0x3F));
    } else {
        s += (char)(0xF0 | (c >> 18));
        s += (char)(0x80 | ((c >> 12) & 0x3F));
        s += (char)(0x80 | ((c >> 6) & 0x3F));
        s += (char)(0x80 | (c & 0x3F));
    }
}

// A string of a record as ExtTextOutA takes it: UTF-8, and the spacing of
// each character (empty when the record gives none).
struct Run {
    std::string text;
    std::vector<INT> dx;
};

enum class Encoding { Windows1252, Latin1, Utf16 };

// Decodes `units` code units at `s`. `unitDx` holds one advance per unit or
// is empty; a character made of two UTF-16 units advances by both.
Run decode(const BYTE* s, size_t units, Encoding encoding, const std::vector<INT>& unitDx)
{
    Run run;
    run.text.reserve(units);
    if (!unitDx.empty())
        run.dx.reserve(units);
    for (size_t i = 0; i < units;) {
        char32_t c;
        size_t used = 1;
        if (encoding == Encoding::Utf16) {
            char16_t u;
            std::memcpy(&u, s + 2 * i, 2);
            c = u;
            if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
                char16_t low;
                std::memcpy(&low, s + 2 * i + 2, 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    c = 0x10000 + (((char32_t)u - 0xD800) << 10) + (low - 0xDC00);
                    used = 2;
                }
            }
            if (c >= 0xD800 && c <= 0xDFFF)
                c = 0xFFFD; // an unpaired surrogate
        } else {
            c = encoding == Encoding::Latin1 ? (char32_t)s[i] : (char32_t)win1252ToUnicode(s[i]);
        }
        appendUtf8(run.text, c);
        if (!unitDx.empty()) {
            INT advance = unitDx[i];
            if (used == 2)
                advance += unitDx[i + 1];
            run.dx.push_back(advance);
        }
        i += used;
    }
    return run;
}

// A file may ask for any size of text, rectangle or spacing, and the text
// functions do work in proportion to what is asked, not to what shows:
// glyphs are rasterised whole and backgrounds filled over their whole
// length before the clip applies. So a record is first cut to the DC's
// surface, which changes no pixel that can be seen (short of mappings where
// one logical unit is wider than the surface):
// - characters whose em is over twice the surface's larger side (and over
//   256 pixels) could show no more than a fragment of one glyph: they are
//   passed over, and only the opaque rectangle is drawn;
// - the rectangle is cut to the surface and a margin;
// - an advance is at most the surface's larger side and the margin, in
//   logical units.
class SurfaceCut {
public:
    explicit SurfaceCut(HDC hdc)
    {
        DC* dc = lookupDC(hdc);
        if (!dc)
            return;
        std::lock_guard<std::recursive_mutex> guard(fontLock());
        Target target;
        RealFont font;
        if (!makeTarget(dc, target) || !realizeFont(dc, font))
            return; // ExtTextOutA then fails as it would anyway
        m_dc = dc;
        int w = target.surface.px.width, h = target.surface.px.height, side = std::max(w, h);
        m_box = RECT { -target.origin.x - kMargin, -target.origin.y - kMargin, w - target.origin.x + kMargin,
                       h - target.origin.y + kMargin };
        m_glyphsFit = std::max(font.emX, font.emY) <= std::max(256.0, 2.0 * side);
        double scale = deviceScaleX(dc);
        // Under a mapping whose one logical unit is wider than the surface
        // this is 0, and the characters meet instead of leaving it.
        m_maxAdvance = scale > 0 ? std::floor(std::min(1e9, (side + kMargin) / scale)) : 1e9;
    }

    bool glyphsFit() const { return m_glyphsFit; }

    RECT rect(HDC hdc, const RECT& r) const
    {
        if (!m_dc)
            return r;
        RECT d = toDeviceRect(m_dc, r.left, r.top, r.right, r.bottom);
        RECT cut { std::max(d.left, m_box.left), std::max(d.top, m_box.top), std::min(d.right, m_box.right),
                   std::min(d.bottom, m_box.bottom) };
        if (cut.left == d.left && cut.top == d.top && cut.right == d.right && cut.bottom == d.bottom)
            return r;
        if (cut.left >= cut.right || cut.top >= cut.bottom)
            return RECT { 0, 0, 0, 0 }; // nothing of it is on the surface
        POINT corners[2] = { { cut.left, cut.top }, { cut.right, cut.bottom } };
        DPtoLP(hdc, corners, 2);
        return RECT { std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                      std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y) };
    }

    void advances(std::vector<INT>& dx) const
    {
        auto limit = (INT)m_maxAdvance;
        for (INT& d : dx)
            d = std::clamp(d, -limit, limit);
    }

private:
    static constexpr int kMargin = 2; // pixels: beyond any rounding of the mapping

    DC* m_dc = nullptr;
    RECT m_box { 0, 0, 0, 0 };
    bool m_glyphsFit = true;
    double m_maxAdvance = 1e9;
};

void draw(HDC dc, int x, int y, UINT options, const RECT& record, Run run)
{
    SurfaceCut cut(dc);
    UINT drawn = options & (ETO_OPAQUE | ETO_CLIPPED);
    RECT rect = drawn ? cut.rect(dc, record) : record;
    if (!run.text.empty() && !cut.glyphsFit()) {
        if (options & ETO_OPAQUE)
            ExtTextOutA(dc, x, y, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
        return;
    }
    cut.advances(run.dx);
    ExtTextOutA(dc, x, y, drawn, drawn ? &rect : nullptr, run.text.data(), (UINT)run.text.size(),
                run.dx.empty() ? nullptr : run.dx.data());
}

// Glyph indices name glyphs of the font file the writer had, which is not
// the face drawn here: only the record's opaque rectangle is drawn.
void drawGlyphIndexRecord(HDC dc, int x, int y, UINT options, const RECT& rect)
{
    draw(dc, x, y, options & ETO_OPAQUE, rect, Run {});
}

// A face name of at most `units` code units (stopping at a zero) into a
// LOGFONTA's face, as UTF-8, cut at a whole character.
void faceName(const BYTE* s, size_t units, Encoding encoding, CHAR (&out)[LF_FACESIZE])
{
    size_t length = 0;
    size_t each = encoding == Encoding::Utf16 ? 2 : 1;
    while (length < units) {
        WORD unit = s[length * each];
        if (each == 2)
            unit |= (WORD)(s[length * each + 1] << 8);
        if (unit == 0)
            break;
        ++length;
    }
    std::string name = decode(s, length, encoding, {}).text;
    size_t cut = std::min(name.size(), (size_t)LF_FACESIZE - 1);
    while (cut > 0 && cut < name.size() && ((unsigned char)name[cut] & 0xC0) == 0x80)
        --cut;
    std::memset(out, 0, LF_FACESIZE);
    std::memcpy(out, name.data(), cut);
}

// One EMRTEXT at `offset`: reference point, string, options, rectangle and
// spacing. `next` gets the offset just past it.
void emfText(HDC dc, const RecordBytes& record, size_t offset, bool wide, size_t* next = nullptr)
{
    LONG x, y;
    DWORD count, offString, options;
    if (!record.get(offset, x) || !record.get(offset + 4, y) || !record.get(offset + 8, count)
        || !record.get(offset + 12, offString) || !record.get(offset + 16, options))
        return;
    RECT rect { 0, 0, 0, 0 };
    size_t at = offset + 20;
    if (!(options & kNoRect)) {
        if (!record.get(at, rect.left) || !record.get(at + 4, rect.top) || !record.get(at + 8, rect.right)
            || !record.get(at + 12, rect.bottom))
            return;
        at += 16;
    }
    DWORD offDx;
    if (!record.get(at, offDx))
        return;
    if (next)
        *next = at + 4;
    size_t unit = wide ? 2 : 1;
    if (!record.holds(offString, count, unit))
        return;
    if (options & kGlyphIndex)
        return drawGlyphIndexRecord(dc, x, y, options, rect);
    // Writers always give the spacing; a zero offset with characters is
    // read as none rather than as the record's own header.
    std::vector<INT> dx;
    if (offDx != 0 && count > 0) {
        size_t stride = options & kPdy ? 8 : 4;
        if (!record.holds(offDx, count, stride))
            return;
        dx.resize(count);
        for (size_t i = 0; i < count; ++i)
            record.get(offDx + i * stride, dx[i]); // the y advances of kPdy pairs are not followed
    }
    Run run = decode(record.p + offString, count, wide ? Encoding::Utf16 : Encoding::Windows1252, dx);
    draw(dc, x, y, options, rect, run);
}

} // namespace

HFONT wmfCreateFont(const BYTE* params, size_t bytes)
{
    RecordBytes r { params, bytes };
    SHORT height, width, escapement, orientation, weight;
    LOGFONTA lf {};
    if (!r.get(0, height) || !r.get(2, width) || !r.get(4, escapement) || !r.get(6, orientation) || !r.get(8, weight)
        || bytes < 18)
        return nullptr;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = params[10];
    lf.lfUnderline = params[11];
    lf.lfStrikeOut = params[12];
    lf.lfCharSet = params[13];
    lf.lfOutPrecision = params[14];
    lf.lfClipPrecision = params[15];
    lf.lfQuality = params[16];
    lf.lfPitchAndFamily = params[17];
    faceName(params + 18, std::min<size_t>(bytes - 18, LF_FACESIZE), Encoding::Windows1252, lf.lfFaceName);
    return CreateFontIndirectA(&lf);
}

void wmfTextOut(HDC dc, const BYTE* params, size_t bytes)
{
    // count, the string padded to whole words, y, x
    RecordBytes r { params, bytes };
    WORD count;
    if (!r.get(0, count))
        return;
    size_t after = 2 + 2 * (((size_t)count + 1) / 2);
    SHORT x, y;
    if (!r.get(after, y) || !r.get(after + 2, x))
        return;
    Run run = decode(params + 2, count, Encoding::Windows1252, {});
    draw(dc, x, y, 0, RECT {}, run);
}

void wmfExtTextOut(HDC dc, const BYTE* params, size_t bytes)
{
    // y, x, count, options, the rectangle when the options use one, the
    // string padded to whole words, then one advance per byte if present
    RecordBytes r { params, bytes };
    SHORT y, x;
    WORD count, options;
    if (!r.get(0, y) || !r.get(2, x) || !r.get(4, count) || !r.get(6, options))
        return;
    size_t at = 8;
    RECT rect { 0, 0, 0, 0 };
    if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
        SHORT left, top, right, bottom;
        if (!r.get(8, left) || !r.get(10, top) || !r.get(12, right) || !r.get(14, bottom))
            return;
        rect = RECT { left, top, right, bottom };
        at += 8;
    }
    if (!r.holds(at, count, 1))
        return;
    if (options & kGlyphIndex)
        return drawGlyphIndexRecord(dc, x, y, options, rect);
    size_t dxAt = at + 2 * (((size_t)count + 1) / 2);
    std::vector<INT> dx;
    if (count > 0 && r.holds(dxAt, count, 2)) {
        dx.resize(count);
        for (size_t i = 0; i < count; ++i) {
            SHORT advance;
            r.get(dxAt + 2 * i, advance);
            dx[i] = advance;
        }
    }
    Run run = decode(params + at, count, Encoding::Windows1252, dx);
    draw(dc, x, y, options, rect, run);
}

HFONT emfCreateFont(const BYTE* record, size_t size)
{
    // type, size, object index, then a LOGFONTW (a longer form of it adds
    // fields after the face name that change nothing here)
    RecordBytes r { record, size };
    LOGFONTA lf {};
    if (!r.get(12, lf.lfHeight) || !r.get(16, lf.lfWidth) || !r.get(20, lf.lfEscapement) || !r.get(24, lf.lfOrientation)
        || !r.get(28, lf.lfWeight) || !r.holds(32, 8 + 2 * LF_FACESIZE, 1))
        return nullptr;
    lf.lfItalic = record[32];
    lf.lfUnderline = record[33];
    lf.lfStrikeOut = record[34];
    lf.lfCharSet = record[35];
    lf.lfOutPrecision = record[36];
    lf.lfClipPrecision = record[37];
    lf.lfQuality = record[38];
    lf.lfPitchAndFamily = record[39];
    faceName(record + 40, LF_FACESIZE, Encoding::Utf16, lf.lfFaceName);
    return CreateFontIndirectA(&lf);
}

void emfExtTextOut(HDC dc, const BYTE* record, size_t size, bool wide)
{
    // type, size, bounds, graphics mode, two scales, then one EMRTEXT
    emfText(dc, RecordBytes { record, size }, 36, wide);
}

void emfPolyTextOut(HDC dc, const BYTE* record, size_t size, bool wide)
{
    // as one text out, with a count of EMRTEXTs one after the other
    RecordBytes r { record, size };
    DWORD strings;
    if (!r.get(36, strings))
        return;
    size_t at = 40;
    for (DWORD i = 0; i < strings && at < size; ++i) {
        size_t next = size;
        emfText(dc, r, at, wide, &next);
        at = next;
    }
}

void emfSmallTextOut(HDC dc, const BYTE* record, size_t size)
{
    // type, size, x, y, count, options, graphics mode, two scales, the
    // rectangle unless the options say there is none, then the string
    RecordBytes r { record, size };
    LONG x, y;
    DWORD count, options;
    if (!r.get(8, x) || !r.get(12, y) || !r.get(16, count) || !r.get(20, options))
        return;
    RECT rect { 0, 0, 0, 0 };
    size_t at = 36;
    if (!(options & kNoRect)) {
        if (!r.get(36, rect.left) || !r.get(40, rect.top) || !r.get(44, rect.right) || !r.get(48, rect.bottom))
            return;
        at += 16;
    }
    bool small = options & kSmallChars;
    if (!r.holds(at, count, small ? 1 : 2))
        return;
    if (options & kGlyphIndex)
        return drawGlyphIndexRecord(dc, x, y, options, rect);
    draw(dc, x, y, options, rect, decode(record + at, count, small ? Encoding::Latin1 : Encoding::Utf16, {}));
}

} // namespace gdi
