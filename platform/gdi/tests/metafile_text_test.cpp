// Text in metafiles: fonts, strings, spacing and the text attributes of
// Windows and enhanced metafiles, played and compared pixel for pixel with
// the same text drawn straight onto a DC. Fontconfig is pinned to the
// project's configuration (Liberation and DejaVu only).
#include "testing/Canvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT kNoRect = 0x0100, kSmallChars = 0x0200, kGlyphIndex = 0x0010;

struct Bytes {
    std::vector<BYTE> b;
    void u8(int v) { b.push_back((BYTE)v); }
    void u16(int v) { b.insert(b.end(), { (BYTE)v, (BYTE)(v >> 8) }); }
    void u32(uint32_t v) { b.insert(b.end(), { (BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24) }); }
    void pad(size_t to)
    {
        while (b.size() % to)
            b.push_back(0);
    }
};

// The code points of UTF-8 text of at most two bytes a character (what the
// tests use: ASCII and Latin-1 letters, the same in Windows-1252).
std::vector<uint32_t> codePoints(const std::string& s)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size(); ++i) {
        auto c = (unsigned char)s[i];
        if (c >= 0xC0 && i + 1 < s.size())
            out.push_back(((c & 0x1F) << 6) | ((unsigned char)s[++i] & 0x3F));
        else
            out.push_back(c);
    }
    return out;
}

enum class Form {
    Short,       // WMF TEXTOUT, EMF SMALLTEXTOUT
    Extended,    // WMF EXTTEXTOUT, EMF EXTTEXTOUTW
    ExtendedAnsi // WMF EXTTEXTOUT, EMF EXTTEXTOUTA
};

// Writes one drawing three ways: as Windows metafile records, as enhanced
// metafile records (logical units are reference-device pixels) and as the
// same calls on DCs, so that playing either file can be compared with the
// text drawn directly.
class TextScript {
public:
    explicit TextScript(std::vector<HDC> direct)
        : m_direct(std::move(direct))
    {
    }
    ~TextScript()
    {
        for (HDC dc : m_direct)
            SelectObject(dc, GetStockObject(SYSTEM_FONT));
        for (HFONT f : m_fonts)
            DeleteObject(f);
    }

    void font(const char* face, int height, int weight = FW_NORMAL, int escapement = 0)
    {
        LOGFONTA lf {};
        lf.lfHeight = height;
        lf.lfEscapement = lf.lfOrientation = escapement;
        lf.lfWeight = weight;
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
        int index = m_wmfObjects++;
        wmf(0x02FB, [&](Bytes& r) {
            for (int v : { height, 0, escapement, escapement, weight })
                r.u16(v);
            for (int i = 0; i < 8; ++i)
                r.u8(0);
            for (int i = 0; i < LF_FACESIZE; ++i)
                r.u8(i < (int)std::strlen(face) ? face[i] : 0);
        });
        wmfWords(0x012D, { index });
        m_emfFont = (uint32_t)m_fonts.size() + 1;
        emf(82, [&](Bytes& r) {
            r.u32(m_emfFont);
            for (int v : { height, 0, escapement, escapement, weight })
                r.u32((uint32_t)v);
            for (int i = 0; i < 8; ++i)
                r.u8(0);
            for (int i = 0; i < LF_FACESIZE; ++i)
                r.u16(i < (int)std::strlen(face) ? face[i] : 0);
        });
        emfLongs(37, { m_emfFont });
        HFONT f = CreateFontIndirectA(&lf);
        m_fonts.push_back(f);
        for (HDC dc : m_direct)
            SelectObject(dc, f);
    }
    // Deletes the font last made while it is selected.
    void deleteFont()
    {
        wmfWords(0x01F0, { --m_wmfObjects });
        emfLongs(40, { m_emfFont });
        for (HDC dc : m_direct)
            SelectObject(dc, GetStockObject(SYSTEM_FONT));
    }
    void textColor(COLORREF c)
    {
        wmfWords(0x0209, { (int)(c & 0xFFFF), (int)(c >> 16) });
        emfLongs(24, { c });
        for (HDC dc : m_direct)
            SetTextColor(dc, c);
    }
    void bkColor(COLORREF c)
    {
        wmfWords(0x0201, { (int)(c & 0xFFFF), (int)(c >> 16) });
        emfLongs(25, { c });
        for (HDC dc : m_direct)
            SetBkColor(dc, c);
    }
    void bkMode(int mode)
    {
        wmfWords(0x0102, { mode });
        emfLongs(18, { (uint32_t)mode });
        for (HDC dc : m_direct)
            SetBkMode(dc, mode);
    }
    void align(UINT a)
    {
        wmfWords(0x012E, { (int)a });
        emfLongs(22, { a });
        for (HDC dc : m_direct)
            SetTextAlign(dc, a);
    }
    void moveTo(int x, int y)
    {
        wmfWords(0x0214, { y, x });
        emfLongs(27, { (uint32_t)x, (uint32_t)y });
        for (HDC dc : m_direct)
            MoveToEx(dc, x, y, nullptr);
    }
    void text(Form form, int x, int y, const std::string& utf8, UINT options = 0, RECT rect = {},
              std::vector<INT> dx = {})
    {
        std::vector<uint32_t> cps = codePoints(utf8);
        auto count = (uint32_t)cps.size();
        if (form == Form::Short) {
            wmf(0x0521, [&](Bytes& r) {
                r.u16((int)count);
                for (uint32_t c : cps)
                    r.u8((int)c);
                r.pad(2);
                r.u16(y), r.u16(x);
            });
            emf(108, [&](Bytes& r) {
                for (uint32_t v : { (uint32_t)x, (uint32_t)y, count, kNoRect | kSmallChars, (uint32_t)GM_COMPATIBLE })
                    r.u32(v);
                r.u32(0), r.u32(0); // scales
                for (uint32_t c : cps)
                    r.u8((int)c);
            });
        } else {
            bool useRect = options & (ETO_OPAQUE | ETO_CLIPPED);
            wmf(0x0A32, [&](Bytes& r) {
                r.u16(y), r.u16(x), r.u16((int)count), r.u16((int)options);
                if (useRect)
                    for (LONG v : { rect.left, rect.top, rect.right, rect.bottom })
                        r.u16(v);
                for (uint32_t c : cps)
                    r.u8((int)c);
                r.pad(2);
                for (INT d : dx)
                    r.u16(d);
            });
            bool wide = form == Form::Extended;
            emf(wide ? 84 : 83, [&](Bytes& r) {
                size_t stringBytes = (count * (wide ? 2 : 1) + 3) / 4 * 4;
                uint32_t offString = 76, offDx = dx.empty() ? 0 : 76 + (uint32_t)stringBytes;
                for (uint32_t v : { 0u, 0u, 0u, 0u, (uint32_t)GM_COMPATIBLE, 0u, 0u })
                    r.u32(v); // bounds, graphics mode, scales
                for (uint32_t v : { (uint32_t)x, (uint32_t)y, count, offString, options })
                    r.u32(v);
                for (LONG v : { rect.left, rect.top, rect.right, rect.bottom })
                    r.u32((uint32_t)v);
                r.u32(offDx);
                for (uint32_t c : cps)
                    wide ? r.u16((int)c) : r.u8((int)c);
                r.pad(4);
                for (INT d : dx)
                    r.u32((uint32_t)d);
            });
        }
        for (HDC dc : m_direct)
            ExtTextOutA(dc, x, y, options, (options & (ETO_OPAQUE | ETO_CLIPPED)) ? &rect : nullptr, utf8.data(),
                        (UINT)utf8.size(), dx.empty() ? nullptr : dx.data());
    }

    // A Windows metafile font record too short to hold a font: it still
    // takes a table index.
    void shortWmfFont()
    {
        wmfWords(0x02FB, { -16, 0 });
        ++m_wmfObjects;
    }

    // Records of any shape, for damaged ones; the direct DCs are untouched.
    void wmfWords(int function, std::vector<int> words)
    {
        wmf(function, [&](Bytes& r) {
            for (int w : words)
                r.u16(w);
        });
    }
    void emfLongs(uint32_t type, std::vector<uint32_t> longs)
    {
        emf(type, [&](Bytes& r) {
            for (uint32_t v : longs)
                r.u32(v);
        });
    }
    void wmf(int function, const std::function<void(Bytes&)>& params)
    {
        Bytes r;
        params(r);
        r.pad(2);
        m_wmf.u32(3 + (uint32_t)r.b.size() / 2);
        m_wmf.u16(function);
        m_wmf.b.insert(m_wmf.b.end(), r.b.begin(), r.b.end());
    }
    void emf(uint32_t type, const std::function<void(Bytes&)>& params)
    {
        Bytes r;
        params(r);
        r.pad(4);
        m_emf.u32(type);
        m_emf.u32(8 + (uint32_t)r.b.size());
        m_emf.b.insert(m_emf.b.end(), r.b.begin(), r.b.end());
        ++m_emfRecords;
    }

    // A placeable Windows metafile of a `w` by `h` picture at 96 units an
    // inch.
    std::vector<BYTE> wmfFile(int w, int h) const
    {
        Bytes out;
        out.u32(0x9AC6CDD7);
        out.u16(0);
        for (int v : { 0, 0, w, h })
            out.u16(v);
        out.u16(96), out.u32(0), out.u16(0);
        out.u16(1), out.u16(9), out.u16(0x300);
        out.u32((uint32_t)(18 + m_wmf.b.size() + 6) / 2);
        out.u16((int)m_fonts.size() + 1), out.u32(64), out.u16(0);
        out.b.insert(out.b.end(), m_wmf.b.begin(), m_wmf.b.end());
        out.u32(3), out.u16(0); // end of file
        return out.b;
    }
    // An enhanced metafile on a reference device of 10 pixels a millimetre,
    // framing `w` by `h` of its pixels.
    std::vector<BYTE> emfFile(int w, int h) const
    {
        Bytes out;
        out.u32(EMR_HEADER);
        out.u32(88);
        for (int v : { 0, 0, w - 1, h - 1 })
            out.u32((uint32_t)v); // bounds
        for (int v : { 0, 0, w * 10, h * 10 })
            out.u32((uint32_t)v); // frame, 0.01 mm
        out.u32(ENHMETA_SIGNATURE);
        out.u32(0x10000);
        out.u32((uint32_t)(88 + m_emf.b.size() + 20));
        out.u32((uint32_t)m_emfRecords + 2);
        out.u16((int)m_fonts.size() + 2), out.u16(0);
        out.u32(0), out.u32(0), out.u32(0);
        out.u32(1000), out.u32(1000), out.u32(100), out.u32(100);
        out.b.insert(out.b.end(), m_emf.b.begin(), m_emf.b.end());
        for (uint32_t v : { 14u, 20u, 0u, 0u, 20u })
            out.u32(v); // end of file
        return out.b;
    }

private:
    std::vector<HDC> m_direct;
    std::vector<HFONT> m_fonts;
    int m_wmfObjects = 0;
    uint32_t m_emfFont = 0;
    Bytes m_wmf, m_emf;
    int m_emfRecords = 0;
};

int differingPixels(const Canvas& a, const Canvas& b)
{
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            n += a.at(x, y) != b.at(x, y);
    return n;
}

// Canvases for the three ways of playing, at `scale` times the picture.
struct Played {
    Canvas wmf, wmfInRect, emf;
    Played(const TextScript& script, int w, int h, int scale)
        : wmf(w * scale, h * scale)
        , wmfInRect(w * scale, h * scale)
        , emf(w * scale, h * scale)
    {
        std::vector<BYTE> placeable = script.wmfFile(w, h), enhanced = script.emfFile(w, h);
        RECT r { 0, 0, w * scale, h * scale };
        if (scale == 1) {
            HMETAFILE mf = SetMetaFileBitsEx((UINT)placeable.size(), placeable.data());
            EXPECT_NE(mf, nullptr);
            EXPECT_TRUE(PlayMetaFile(wmf.dc, mf));
            DeleteMetaFile(mf);
        }
        HENHMETAFILE picture = SetWinMetaFileBits((UINT)placeable.size(), placeable.data(), nullptr, nullptr);
        EXPECT_NE(picture, nullptr);
        EXPECT_TRUE(PlayEnhMetaFile(wmfInRect.dc, picture, &r));
        DeleteEnhMetaFile(picture);
        HENHMETAFILE emfPicture = SetEnhMetaFileBits((UINT)enhanced.size(), enhanced.data());
        EXPECT_NE(emfPicture, nullptr);
        EXPECT_TRUE(PlayEnhMetaFile(emf.dc, emfPicture, &r));
        DeleteEnhMetaFile(emfPicture);
    }
};

// A DC mapping the picture onto `scale` times its size, as playing into a
// rectangle does.
void scaleMapping(HDC dc, int scale)
{
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, scale, scale, nullptr);
}

const COLORREF kBlue = RGB(0, 0, 255), kRed = RGB(200, 0, 0), kYellow = RGB(255, 255, 0);
constexpr int kWidth = 128, kHeight = 64;

struct TextRow {
    const char* name;
    std::function<void(TextScript&)> draw;
};

const TextRow kTextRows[] = {
    { "two lines, short and extended records",
      [](TextScript& s) {
          s.font("Arial", -16);
          s.textColor(kBlue);
          s.bkMode(TRANSPARENT);
          s.text(Form::Short, 4, 4, "Metafile text");
          s.text(Form::Extended, 4, 26, "second line");
      } },
    { "alignment and opaque background",
      [](TextScript& s) {
          s.font("Times New Roman", -20, FW_BOLD);
          s.textColor(kRed);
          s.bkColor(kYellow);
          s.bkMode(OPAQUE);
          s.align(TA_CENTER | TA_BASELINE);
          s.text(Form::Extended, 64, 24, "Centred");
          s.align(TA_RIGHT | TA_BOTTOM);
          s.text(Form::Short, 124, 60, "right");
      } },
    { "clipping and opaque rectangles",
      [](TextScript& s) {
          s.font("Arial", -24);
          s.bkColor(kYellow);
          s.text(Form::Extended, 2, 2, "Clipped", ETO_CLIPPED, RECT { 10, 8, 60, 20 });
          s.text(Form::Extended, 0, 0, "", ETO_OPAQUE, RECT { 70, 30, 120, 60 });
          s.textColor(kBlue);
          s.bkMode(TRANSPARENT);
          s.text(Form::ExtendedAnsi, 72, 32, "Box", ETO_OPAQUE | ETO_CLIPPED, RECT { 70, 36, 100, 50 });
      } },
    { "spacing arrays and accented letters",
      [](TextScript& s) {
          s.font("Courier New", -14);
          s.bkMode(TRANSPARENT);
          s.text(Form::ExtendedAnsi, 2, 2, "D\xC3\xA9j\xC3\xA0 vu", 0, {}, { 14, 3, 14, 3, 14, 3, 14 });
          s.text(Form::Extended, 2, 22, "\xC3\x89t\xC3\xA9", 0, {}, { 20, 20, 20 });
          s.text(Form::Short, 2, 42, "na\xC3\xAFve");
      } },
    { "escapement and the current position",
      [](TextScript& s) {
          s.font("Arial", -14, FW_NORMAL, 900);
          s.bkMode(TRANSPARENT);
          s.text(Form::Extended, 10, 60, "Up");
          s.font("Arial", -14);
          s.align(TA_UPDATECP);
          s.moveTo(30, 4);
          s.text(Form::Short, 0, 0, "one ");
          s.text(Form::Extended, 0, 0, "two");
          s.align(TA_TOP);
          s.deleteFont(); // the DC goes back to its default font
          s.text(Form::Extended, 30, 30, "default");
      } },
};

TEST(MetafileText, PlaysAsTheSameTextDrawnDirectly)
{
    for (const TextRow& row : kTextRows) {
        SCOPED_TRACE(row.name);
        Canvas direct(kWidth, kHeight), directTwice(2 * kWidth, 2 * kHeight);
        scaleMapping(directTwice.dc, 2);
        TextScript script({ direct.dc, directTwice.dc });
        row.draw(script);
        Canvas blank(kWidth, kHeight);
        ASSERT_GT(differingPixels(direct, blank), 0);

        Played once(script, kWidth, kHeight, 1);
        EXPECT_EQ(differingPixels(once.wmf, direct), 0) << "PlayMetaFile";
        EXPECT_EQ(differingPixels(once.wmfInRect, direct), 0) << "placeable into its own size";
        EXPECT_EQ(differingPixels(once.emf, direct), 0) << "enhanced into its own size";
        Played twice(script, kWidth, kHeight, 2);
        EXPECT_EQ(differingPixels(twice.wmfInRect, directTwice), 0) << "placeable at twice its size";
        EXPECT_EQ(differingPixels(twice.emf, directTwice), 0) << "enhanced at twice its size";
    }
}

// The two lines land in their own rows, whatever the comparison above says
// about both sides.
TEST(MetafileText, TwoLinesInkTheirOwnRows)
{
    Canvas direct(kWidth, kHeight);
    TextScript script({ direct.dc });
    kTextRows[0].draw(script);
    Played played(script, kWidth, kHeight, 1);
    auto inkRows = [](const Canvas& c, int top, int bottom) {
        int rows = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < c.width; ++x)
                if (c.color(x, y) == kBlue) {
                    ++rows;
                    break;
                }
        return rows;
    };
    for (const Canvas* c : { &played.wmf, &played.emf }) {
        EXPECT_EQ(inkRows(*c, 0, 4), 0);
        EXPECT_GT(inkRows(*c, 4, 24), 8); // cap height of the first line
        EXPECT_GT(inkRows(*c, 26, 46), 8);
        EXPECT_EQ(inkRows(*c, 46, kHeight), 0);
        RECT first = c->bounds(kBlue);
        EXPECT_GE(first.left, 4);
        EXPECT_GT(first.right, 60); // thirteen letters at 16 pixels
    }
}

// Damaged text records draw nothing and read nothing past themselves; the
// record after them still plays.
TEST(MetafileText, DamagedRecordsDrawNothing)
{
    struct Damage {
        const char* name;
        std::function<void(TextScript&)> write;
    } rows[] = {
        { "TEXTOUT longer than its record",
          [](TextScript& s) {
              s.wmfWords(0x0521, { 200, 0x4141, 10, 10 });
          } },
        { "TEXTOUT without its position",
          [](TextScript& s) {
              s.wmfWords(0x0521, { 2, 0x4141 });
          } },
        { "EXTTEXTOUT longer than its record",
          [](TextScript& s) {
              s.wmfWords(0x0A32, { 10, 10, 9, 0, 0x4141 });
          } },
        { "EXTTEXTOUT without its rectangle",
          [](TextScript& s) {
              s.wmfWords(0x0A32, { 10, 10, 0, ETO_OPAQUE, 0 });
          } },
        { "EXTTEXTOUTW characters past the record",
          [](TextScript& s) {
              s.emfLongs(84, { 0, 0, 0, 0, 1, 0, 0, 10, 10, 0x7FFFFFFF, 76, 0, 0, 0, 0, 0, 0 });
          } },
        { "EXTTEXTOUTW string offset past the record",
          [](TextScript& s) {
              s.emfLongs(84, { 0, 0, 0, 0, 1, 0, 0, 10, 10, 1, 0x10000, 0, 0, 0, 0, 0, 0 });
          } },
        { "EXTTEXTOUTA spacing past the record",
          [](TextScript& s) {
              s.emfLongs(83, { 0, 0, 0, 0, 1, 0, 0, 10, 10, 4, 76, 0, 0, 0, 0, 0, 80, 0x41414141 });
          } },
        { "EXTTEXTOUTW cut inside its text header",
          [](TextScript& s) {
              s.emfLongs(84, { 0, 0, 0, 0, 1, 0, 0, 10, 10, 1 });
          } },
        { "SMALLTEXTOUT characters past the record",
          [](TextScript& s) {
              s.emfLongs(108, { 10, 10, 1000, kNoRect, 1, 0, 0, 0x00410041 });
          } },
        { "POLYTEXTOUTW with more texts than it holds",
          [](TextScript& s) {
              s.emfLongs(97, { 0, 0, 0, 0, 1, 0, 0, 0xFFFFFFFF, 10, 10, 1, 400 });
          } },
        { "glyph indices", [](TextScript& s) { s.text(Form::Extended, 10, 10, "AB", kGlyphIndex); } },
        { "characters far larger than the surface",
          [](TextScript& s) {
              s.font("Arial", -5000);
              s.text(Form::Extended, 0, 0, "W");
              s.font("Arial", -16);
              s.textColor(kBlue);
          } },
    };
    for (const Damage& row : rows) {
        SCOPED_TRACE(row.name);
        Canvas direct(kWidth, kHeight);
        TextScript script({ direct.dc });
        script.font("Arial", -16);
        script.textColor(kBlue);
        row.write(script);
        script.text(Form::Extended, 4, 40, "after");
        Played played(script, kWidth, kHeight, 1);
        Canvas expected(kWidth, kHeight);
        {
            TextScript only({ expected.dc });
            only.font("Arial", -16);
            only.textColor(kBlue);
            only.text(Form::Extended, 4, 40, "after");
        }
        EXPECT_EQ(differingPixels(played.wmf, expected), 0) << "PlayMetaFile";
        EXPECT_EQ(differingPixels(played.emf, expected), 0) << "PlayEnhMetaFile";
        EXPECT_NE(played.emf.bounds(kBlue).bottom, 0);
    }
}

// Enhanced metafile text in the other records' shapes: several strings in
// one record, with and without their rectangles, and short text in UTF-16
// with a clipping rectangle.
TEST(MetafileText, PolyTextAndWideSmallText)
{
    Canvas direct(kWidth, kHeight);
    TextScript script({ direct.dc });
    script.font("Arial", -16);
    auto utf16 = [](Bytes& r, const char* s) {
        for (; *s; ++s)
            r.u16(*s);
    };
    script.emf(97, [&](Bytes& r) {
        for (uint32_t v : { 0u, 0u, 0u, 0u, (uint32_t)GM_COMPATIBLE, 0u, 0u, 2u })
            r.u32(v); // bounds, graphics mode, scales, two texts
        // A text with its rectangle takes 40 bytes, one without 24: the
        // strings start at 40 + 40 + 24 = 104.
        for (uint32_t v : { 4u, 4u, 3u, 104u, 0u, 0u, 0u, 0u, 0u, 0u })
            r.u32(v);
        for (uint32_t v : { 4u, 30u, 3u, 112u, kNoRect, 0u })
            r.u32(v);
        utf16(r, "One");
        r.u16(0);
        utf16(r, "Two");
    });
    script.emf(108, [&](Bytes& r) {
        for (uint32_t v : { 60u, 4u, 4u, (uint32_t)ETO_CLIPPED, (uint32_t)GM_COMPATIBLE, 0u, 0u, 60u, 4u, 80u, 14u })
            r.u32(v); // x, y, count, options, graphics mode, scales, rectangle
        utf16(r, "Clip");
    });
    Canvas expected(kWidth, kHeight);
    {
        TextScript plain({ expected.dc });
        plain.font("Arial", -16);
        TextOutA(expected.dc, 4, 4, "One", 3);
        TextOutA(expected.dc, 4, 30, "Two", 3);
        RECT clip { 60, 4, 80, 14 };
        ExtTextOutA(expected.dc, 60, 4, ETO_CLIPPED, &clip, "Clip", 4, nullptr);
    }
    Played played(script, kWidth, kHeight, 1);
    EXPECT_EQ(differingPixels(played.emf, expected), 0);
    EXPECT_GT(played.emf.bounds(RGB(0, 0, 0)).bottom, 30); // the second line is there
}

// Rectangles and spacing far beyond the surface are cut to it: the
// rectangle still covers the canvas, the character after a huge advance is
// off it, and neither takes time in proportion to what was asked.
TEST(MetafileText, HugeRectanglesAndAdvancesAreCutToTheSurface)
{
    TextScript script({});
    script.font("Arial", -16);
    script.bkColor(kYellow);
    const LONG far = 2000000000;
    script.text(Form::Extended, 0, 0, "", ETO_OPAQUE, RECT { -far, -far, far, far });
    script.text(Form::Extended, 4, 4, "AB", 0, {}, { far, 0 });
    Canvas expected(kWidth, kHeight, kYellow);
    {
        TextScript plain({ expected.dc });
        plain.font("Arial", -16);
        plain.bkColor(kYellow);
        TextOutA(expected.dc, 4, 4, "A", 1);
    }
    Played played(script, kWidth, kHeight, 1);
    EXPECT_EQ(differingPixels(played.emf, expected), 0);
    // The WMF's 16-bit fields hold -32768..32767: the same picture.
    EXPECT_EQ(differingPixels(played.wmf, expected), 0);
}

// A WMF spacing array shorter than the string is no spacing at all, and a
// font record too short to hold a font still takes its table index.
TEST(MetafileText, ShortSpacingAndShortFonts)
{
    Canvas direct(kWidth, kHeight), expected(kWidth, kHeight);
    TextScript script({ direct.dc });
    script.shortWmfFont(); // index 0
    script.font("Arial", -16);
    script.wmfWords(0x0A32, { 4, 4, 3, 0, 'A' | 'B' << 8, 'C', 30 });
    TextScript plain({ expected.dc });
    plain.font("Arial", -16);
    TextOutA(expected.dc, 4, 4, "ABC", 3);
    Played played(script, kWidth, kHeight, 1);
    EXPECT_EQ(differingPixels(played.wmf, expected), 0);
    EXPECT_NE(played.wmf.bounds(RGB(0, 0, 0)).bottom, 0);
}

} // namespace
