// Glyph shapes and embedded fonts: native outline conversion on synthetic
// buffers, DefineFont2 bytes, glyphs rasterised back from the written tag
// against GDI's own rendering, kerning, keys and font movie files.
#include "recorder/swf/FlashFonts.h"
#include "testing/Bytes.h"
#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Fontconfig sees only the project's test configuration.
const bool kFontsPinned = [] {
    // Runs during static initialisation, so the variable is set before the first test body asks
    // for a font; the final 1 replaces a value inherited from the environment.
    setenv("FONTCONFIG_FILE", SWF_TEST_SOURCE_DIR "/platform/gdi/fonts/fonts.conf", 1);
    return true;
}();

// A GGO_NATIVE buffer: contours of (type, points) records, in whole units.
struct Curve {
    WORD type;
    // Absolute positions with y pointing up, not deltas; Native turns them into 16.16 fixed point.
    std::vector<std::pair<int, int>> points;
};
// Lays out one contour as GetGlyphOutline returns it: a 16-byte header holding the start point,
// then each record as a 4-byte head and 8 bytes per point.
std::string Native(std::pair<int, int> start, const std::vector<Curve>& curves)
{
    // 16.16 fixed point. On a little-endian machine this integer has the same bytes as a FIXED,
    // whose fraction word comes before its value word.
    auto fixed = [](int v) { return (std::int32_t)(v * 65536); };
    std::string body;
    for (const auto& c : curves) {
        WORD head[2] = { c.type, (WORD)c.points.size() };
        body.append((const char*)head, 4);
        for (auto [x, y] : c.points) {
            std::int32_t xy[2] = { fixed(x), fixed(y) };
            body.append((const char*)xy, 8);
        }
    }
    TTPOLYGONHEADER h {};
    // The size covers the header and all records, so the body has to be complete first. One line
    // record of three points gives 16 + 4 + 24 = 44.
    h.cb = (DWORD)(sizeof h + body.size());
    h.dwType = TT_POLYGON_TYPE;
    std::int32_t s[2] = { fixed(start.first), fixed(start.second) };
    std::memcpy(&h.pfxStart, s, 8);
    return std::string((const char*)&h, sizeof h) + body;
}

// The records of a shape as text: "M x y", "L dx dy", "Q cdx cdy adx ady".
std::string Records(const FlashShape& s)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < s.GetRecordCount(); ++i) {
        switch (s.GetKind(i)) {
        case FlashShape::Change: {
            // A move holds an absolute position, while the edges below hold offsets from the
            // current point.
            const auto& c = s.GetChange(i);
            out << "M " << c.GetMoveX() << " " << c.GetMoveY() << " f" << c.GetFillStyle1() << " l" << c.GetLineStyle()
                << "; ";
            break;
        }
        case FlashShape::Straight:
            out << "L " << s.GetStraight(i).GetDX() << " " << s.GetStraight(i).GetDY() << "; ";
            break;
        case FlashShape::Curved: {
            // The anchor offset counts from the control point, not from the start of the curve.
            const auto& c = s.GetCurved(i);
            out << "Q " << c.GetControlDX() << " " << c.GetControlDY() << " " << c.GetAnchorDX() << " "
                << c.GetAnchorDY() << "; ";
            break;
        }
        }
    }
    return out.str();
}

TEST(ShapeGlyph, NativeBuffersBecomeShapeRecords)
{
    // Expected records have y negated, because shapes point y down. The qspline case shows the
    // implied anchors: controls (10,10) and (30,10) meet at their midpoint (20,10), giving "Q 10
    // -10 10 0" and then "Q 10 0 10 10" to (40,0). A closing line always follows, even as "L 0 0"
    // when the contour already ends on its start.
    struct Case {
        const char* name;
        std::string buffer;
        // False for the cubic spline and for the cut buffer. The latter keeps 20 bytes plus 4
        // zeros, 24 in all, while its header still claims 28 and its record head promises a full
        // 8-byte point.
        bool ok;
        const char* records;
        FlashRect bounds;
    } cases[] = {
        { "three-point line", Native({ 0, 0 }, { { TT_PRIM_LINE, { { 10, 0 }, { 10, 20 }, { 0, 20 } } } }), true,
          "M 0 0 f1 l0; L 10 0; L 0 -20; L -10 0; L 0 20; ", FlashRect(0, -20, 10, 0) },
        { "three-point qspline", Native({ 0, 0 }, { { TT_PRIM_QSPLINE, { { 10, 10 }, { 30, 10 }, { 40, 0 } } } }), true,
          "M 0 0 f1 l0; Q 10 -10 10 0; Q 10 0 10 10; L -40 0; ", FlashRect(0, -10, 40, 0) },
        { "closing point on the start", Native({ 5, 5 }, { { TT_PRIM_LINE, { { 9, 5 }, { 5, 5 } } } }), true,
          "M 5 -5 f1 l0; L 4 0; L -4 0; L 0 0; ", FlashRect(5, -5, 9, -5) },
        { "one-point qspline adds nothing", Native({ 0, 0 }, { { TT_PRIM_QSPLINE, { { 7, 7 } } } }), true,
          "M 0 0 f1 l0; L 0 0; ", FlashRect(0, 0, 0, 0) },
        { "space", std::string(), true, "", FlashRect(0, 0, 0, 0) },
        { "cubic refused", Native({ 0, 0 }, { { TT_PRIM_CSPLINE, { { 1, 1 }, { 2, 2 }, { 3, 0 } } } }), false, "",
          FlashRect(1, 2, 3, 4) },
        { "record past the contour",
          Native({ 0, 0 }, { { TT_PRIM_LINE, { { 1, 1 } } } }).substr(0, 20) + std::string(4, '\0'), false, "",
          FlashRect(1, 2, 3, 4) },
    };
    for (const auto& k : cases) {
        CShapeGlyph g;
        // Starts from values no accepted case expects, so a refused buffer must leave the bounds
        // untouched, while the empty buffer of a space must reset them to zero.
        FlashRect bounds(1, 2, 3, 4);
        EXPECT_EQ(g.LoadNative(k.buffer.data(), k.buffer.size(), false, bounds), k.ok) << k.name;
        EXPECT_EQ(Records(g), k.records) << k.name;
        EXPECT_EQ(bounds, k.bounds) << k.name;
    }
    // Midpoints add the halves of each coordinate, each truncated toward
    // zero: 1+1/65536 and 1-1/65536 give 0, not 1.
    CShapeGlyph odd;
    FlashRect b;
    std::string buf = Native({ 0, 0 }, { { TT_PRIM_QSPLINE, { { 1, 0 }, { 1, 0 }, { 0, 0 } } } });
    std::int32_t above = 65537, below = 65535;
    // Offset 20 is the x of the first point, after the 16-byte header and the 4-byte record head;
    // offset 28 is the x of the second.
    std::memcpy(&buf[20], &above, 4);
    std::memcpy(&buf[28], &below, 4);
    ASSERT_TRUE(odd.LoadNative(buf.data(), buf.size(), false, b));
    // The halves are 32768 and 32767, whose sum 65535 is still below one unit, so the first anchor
    // falls back from control x 1 to 0. The second control, 65535, also becomes 0.
    EXPECT_EQ(Records(odd), "M 0 0 f1 l0; Q 1 0 -1 0; Q 0 0 0 0; L 0 0; ");
}

// A memory DC with Arial selected for the life of the object. The members depend on their order:
// `old` is initialised last because it needs both the DC and the font.
struct ArialDC {
    HDC dc = CreateCompatibleDC(nullptr);
    // A negative height asks for the em size rather than the cell height. With 1024 pixels per em,
    // GDI's numbers are directly in the 1024-unit em square of SWF glyphs.
    HFONT font = ::CreateFontA(-1024, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, OUT_TT_ONLY_PRECIS, CLIP_EMBEDDED,
                               PROOF_QUALITY, 0, "Arial");
    HGDIOBJ old = SelectObject(dc, font);
    ~ArialDC()
    {
        // The font must leave the DC before it is deleted, and the DC goes last because the first
        // step still uses it.
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
    }
};

TEST(ShapeGlyph, SuperscriptIsHalfSizeAndRaised)
{
    ArialDC a;
    GLYPHMETRICS full {}, gsup {}, gsub {};
    FlashRect bFull, bSup, bSub;
    CShapeGlyph plain, sup, sub;
    ASSERT_TRUE(plain.LoadOutline(a.dc, 'H', full, false, false, bFull));
    ASSERT_TRUE(sup.LoadOutline(a.dc, 'H', gsup, true, false, bSup));
    ASSERT_TRUE(sub.LoadOutline(a.dc, 'H', gsub, false, true, bSub));
    // Halving rounds each coordinate, and doubling the result magnifies that rounding, hence the
    // tolerance of 2.
    EXPECT_NEAR(bSub.GetX2() * 2, bFull.GetX2(), 2);
    EXPECT_NEAR(bSub.GetY1() * 2, bFull.GetY1(), 2);
    // Subscript and superscript share the half-size outline, so they can be compared exactly. Up
    // is negative y, and the raise is 400 units.
    EXPECT_EQ(bSup.GetY1(), bSub.GetY1() - 400);
    EXPECT_EQ(bSup.GetY2(), bSub.GetY2() - 400);
    EXPECT_EQ(bSup.GetX1(), bSub.GetX1());
    // Must hold before the first record is read below: equal counts also mean the shift added or
    // dropped no records.
    ASSERT_EQ(sup.GetRecordCount(), sub.GetRecordCount());
    // Only moves carry absolute positions, so this is where a vertical shift shows; edge offsets
    // do not change with it.
    EXPECT_EQ(sup.GetChange(0).GetMoveY(), sub.GetChange(0).GetMoveY() - 400);
    // Codes above 127 reach GDI as themselves (0xC9 is E acute in 1252).
    CShapeGlyph e;
    GLYPHMETRICS gm {};
    EXPECT_TRUE(e.LoadOutline(a.dc, 0xC9, gm, false, false, bFull));
    EXPECT_LT(bFull.GetY1(), -800); // the accent rises above the capital
}

// A DefineFont2 tag read back: its glyph shapes, codes and layout.
struct Font2 {
    std::uint16_t id = 0;
    // Flag bits used here: 0x80 layout present, 0x08 32-bit offsets, 0x04 16-bit codes, 0x02
    // italic, 0x01 bold.
    std::uint8_t flags = 0, language = 0;
    std::string name;
    // One entry per glyph plus a last one for the code table, all counted from the start of the
    // offset table itself.
    std::vector<std::uint32_t> offsets;
    std::vector<FlashShape> shapes;
    std::vector<std::uint16_t> codes;
    // This and the fields below stay zero or empty when the tag has no layout flag.
    std::uint16_t ascent = 0, descent = 0;
    std::int16_t leading = 0;
    std::vector<std::int16_t> advances;
    // First code, second code and the adjustment of the advance between them.
    std::vector<std::tuple<std::uint16_t, std::uint16_t, std::int16_t>> kerning;
};

// Reads the tag field by field with its own cursor, using library readers just for the tag header,
// shapes and rectangles. Codes are taken as 16-bit, so the tag must have flag 0x04.
Font2 Parse(const std::string& tag)
{
    std::istringstream in(tag);
    FlashTagHeader h;
    std::string body;
    EXPECT_TRUE(ReadTag(in, h, body));
    EXPECT_EQ(h.GetTagCode(), 48);
    Font2 f;
    // Shared by the reading lambdas, each of which moves it on. They use at(), so a body that is
    // too short throws instead of being read past its end.
    std::size_t p = 0;
    auto u8 = [&] { return (std::uint8_t)body.at(p++); };
    auto u16 = [&] {
        std::uint16_t v = (std::uint8_t)body.at(p) | (std::uint8_t)body.at(p + 1) << 8;
        p += 2;
        return v;
    };
    auto u32 = [&] {
        // The low half is read in its own statement because the operands of | have no fixed
        // evaluation order, and each u16() moves the cursor.
        std::uint32_t lo = u16();
        return lo | (std::uint32_t)u16() << 16;
    };
    f.id = u16();
    f.flags = u8();
    f.language = u8();
    int n = u8();
    f.name = body.substr(p, n);
    p += n;
    int count = u16();
    std::size_t tableStart = p;
    bool wide = f.flags & 0x08;
    // Runs to `count` inclusive to take in the code table offset. With no glyphs that is the
    // single entry.
    for (int i = 0; i <= count; ++i)
        f.offsets.push_back(wide ? u32() : u16());
    for (int i = 0; i < count; ++i) {
        // Each shape is read from its own table entry rather than from where the previous one
        // ended, so a wrong offset shows up as a wrong shape.
        std::istringstream s(body.substr(tableStart + f.offsets[i]));
        FlashShape shape;
        s >> shape;
        f.shapes.push_back(shape);
    }
    // Jumps by the last offset instead of adding up shape sizes, which checks that entry too.
    p = tableStart + f.offsets[count];
    for (int i = 0; i < count; ++i)
        f.codes.push_back(u16());
    if (f.flags & 0x80) {
        f.ascent = u16();
        f.descent = u16();
        f.leading = (std::int16_t)u16();
        for (int i = 0; i < count; ++i)
            f.advances.push_back((std::int16_t)u16());
        // The bounds rectangles are bit-packed and vary in length, so a stream reads them and
        // tellg() then tells how many bytes to skip.
        std::istringstream rest(body.substr(p));
        for (int i = 0; i < count; ++i) {
            FlashRect r;
            rest >> r;
        }
        p += (std::size_t)rest.tellg();
        int kerns = u16();
        for (int i = 0; i < kerns; ++i) {
            std::uint16_t a = u16(), b = u16();
            f.kerning.emplace_back(a, b, (std::int16_t)u16());
        }
    }
    // The kerning table, or the codes when there is no layout, must end exactly at the end of the
    // body.
    EXPECT_EQ(p, body.size());
    return f;
}

// Nonzero winding of a point against a glyph shape, curves flattened.
bool Inside(const FlashShape& s, double px, double py)
{
    int winding = 0;
    double x = 0, y = 0;
    // Counts crossings of a ray going right from the point. Using <= for both ends makes a shared
    // vertex count once: at py 5, an edge from 0 to 5 is skipped and the next from 5 to 10 counts.
    // Horizontal edges are skipped too, so the division never sees zero.
    auto edge = [&](double x0, double y0, double x1, double y1) {
        if ((y0 <= py) != (y1 <= py)) {
            double t = (py - y0) / (y1 - y0);
            if (x0 + t * (x1 - x0) > px)
                winding += y1 > y0 ? 1 : -1;
        }
    };
    for (std::size_t i = 0; i < s.GetRecordCount(); ++i) {
        switch (s.GetKind(i)) {
        case FlashShape::Change:
            x = s.GetChange(i).GetMoveX();
            y = s.GetChange(i).GetMoveY();
            break;
        case FlashShape::Straight:
            edge(x, y, x + s.GetStraight(i).GetDX(), y + s.GetStraight(i).GetDY());
            x += s.GetStraight(i).GetDX();
            y += s.GetStraight(i).GetDY();
            break;
        case FlashShape::Curved: {
            const auto& c = s.GetCurved(i);
            double cx = x + c.GetControlDX(), cy = y + c.GetControlDY();
            double ax = cx + c.GetAnchorDX(), ay = cy + c.GetAnchorDY();
            double lx = x, ly = y;
            // Sixteen chords replace the curve. Each point is computed from the curve's start, so
            // x and y must keep it until the loop ends.
            for (int k = 1; k <= 16; ++k) {
                double t = k / 16.0, u = 1 - t;
                double nx = u * u * x + 2 * u * t * cx + t * t * ax, ny = u * u * y + 2 * u * t * cy + t * t * ay;
                edge(lx, ly, nx, ny);
                lx = nx;
                ly = ny;
            }
            x = ax;
            y = ay;
            break;
        }
        }
    }
    // Contours running opposite ways cancel: inside the hole of an "o" the sum is +1 - 1 = 0,
    // which is outside.
    return winding != 0;
}

TEST(EmbeddedFont, ArialGlyphsLayoutAndKerning)
{
    // Fixes the next identifier, so that the tag must carry id 7.
    FlashIDEnabled::SetIDCounter(7);
    CEmbeddedFont font;
    // Added out of order and with 'A' repeated below; the tag must list each code once, in
    // ascending order.
    font.AddChars("yoaWVA");
    font.AddChar('A');
    ASSERT_TRUE(font.CreateFont("Arial", ANSI_CHARSET, false, false));
    Font2 f = Parse(testkit::Written(*font.GetFontTag()));
    EXPECT_EQ(f.id, 7);
    // Layout (0x80) and 16-bit codes (0x04). Six glyphs fit 16-bit offsets, so 0x08 stays clear.
    EXPECT_EQ(f.flags, 0x84);
    EXPECT_EQ(f.language, 1);
    EXPECT_EQ(f.name, "Arial");
    EXPECT_EQ(f.codes, (std::vector<std::uint16_t> { 'A', 'V', 'W', 'a', 'o', 'y' }));

    ArialDC a;
    TEXTMETRICA tm {};
    GetTextMetricsA(a.dc, &tm);
    EXPECT_EQ(f.ascent, tm.tmAscent);
    EXPECT_EQ(f.descent, tm.tmDescent);
    EXPECT_EQ(f.leading, tm.tmInternalLeading + tm.tmExternalLeading);
    for (std::size_t i = 0; i < f.codes.size(); ++i) {
        INT w = 0;
        GetCharWidth32A(a.dc, f.codes[i], f.codes[i], &w);
        // Stored advances are 20 units less than GDI's width at 1024 pixels per em, and GetAdvance
        // must return the same figure as the tag.
        EXPECT_EQ(f.advances[i], w - 20) << (char)f.codes[i];
        std::int16_t adv = 0;
        EXPECT_TRUE(font.GetAdvance((char)f.codes[i], adv));
        EXPECT_EQ(adv, w - 20);
    }
    std::int16_t unused;
    EXPECT_FALSE(font.GetAdvance('z', unused));

    // Kerning: exactly the face's pairs between the embedded characters.
    std::vector<KERNINGPAIR> pairs(GetKerningPairsA(a.dc, 0, nullptr));
    // The call above, with no buffer, only returned the number of pairs; this one fills them in.
    GetKerningPairsA(a.dc, (DWORD)pairs.size(), pairs.data());
    // Sets, because the order in which the tag lists its pairs does not matter.
    std::set<std::tuple<std::uint16_t, std::uint16_t, std::int16_t>> expected,
        written(f.kerning.begin(), f.kerning.end());
    const std::string chars = "AVWaoy";
    for (const auto& p : pairs)
        if (chars.find((char)p.wFirst) != std::string::npos && chars.find((char)p.wSecond) != std::string::npos)
            expected.emplace(p.wFirst, p.wSecond, (std::int16_t)p.iKernAmount);
    EXPECT_EQ(written, expected);
    auto av = std::count_if(written.begin(), written.end(), [](auto& k) {
        return std::get<0>(k) == 'A' && std::get<1>(k) == 'V' && std::get<2>(k) < 0;
    });
    EXPECT_EQ(av, 1); // the face kerns "AV"

    // Each glyph, filled from the written bytes, covers what GDI renders.
    HFONT small = ::CreateFontA(-64, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, "Arial");
    HGDIOBJ old = SelectObject(a.dc, small);
    // Each FIXED is written fraction first, so { 0, 1 } is 1.0.
    MAT2 identity { { 0, 1 }, { 0, 0 }, { 0, 0 }, { 0, 1 } };
    for (std::size_t i = 0; i < f.codes.size(); ++i) {
        GLYPHMETRICS gm {};
        // As with the kerning pairs, a first call without a buffer gives the size and a second one
        // fetches the pixels.
        std::vector<BYTE> grey(GetGlyphOutlineA(a.dc, f.codes[i], GGO_GRAY8_BITMAP, &gm, 0, nullptr, &identity));
        GetGlyphOutlineA(a.dc, f.codes[i], GGO_GRAY8_BITMAP, &gm, (DWORD)grey.size(), grey.data(), &identity);
        // Bitmap rows are padded to four bytes: a width of 45 gives a pitch of 48.
        int pitch = (gm.gmBlackBoxX + 3) & ~3u;
        int both = 0, either = 0;
        // Four extra pixels on every side let shape area outside GDI's box count against the
        // match.
        for (int row = -4; row < (int)gm.gmBlackBoxY + 4; ++row)
            for (int col = -4; col < (int)gm.gmBlackBoxX + 4; ++col) {
                bool inBox = row >= 0 && col >= 0 && row < (int)gm.gmBlackBoxY && col < (int)gm.gmBlackBoxX;
                // Grey levels run from 0 to 64, so 32 is half coverage. Testing inBox first keeps
                // the index within the buffer.
                bool ink = inBox && grey[(size_t)row * pitch + col] >= 32;
                // Samples the pixel's centre. The glyph origin is the top-left corner of the box
                // with y up, so rows subtract from it.
                double x = gm.gmptGlyphOrigin.x + col + 0.5, yUp = gm.gmptGlyphOrigin.y - row - 0.5;
                // 64 pixels per em against 1024 units makes a factor of 16; the sign turns y down.
                bool shape = Inside(f.shapes[i], x * 16, -yUp * 16);
                both += ink && shape;
                either += ink || shape;
            }
        // Keeps the ratio below from dividing by zero when neither side has ink.
        ASSERT_GT(either, 0);
        EXPECT_GE((double)both / either, 0.95) << (char)f.codes[i];
    }
    // Puts the 1024-pixel font back so the small one can be deleted and ArialDC can unwind as
    // usual.
    SelectObject(a.dc, old);
    DeleteObject(small);
}

TEST(EmbeddedFont, EmptyCharacterSetsAndDeviceFonts)
{
    FlashIDEnabled::SetIDCounter(3);
    CEmbeddedFont empty;
    ASSERT_TRUE(empty.CreateFont("Arial", ANSI_CHARSET, true, true));
    Font2 f = Parse(testkit::Written(*empty.GetFontTag()));
    // Layout is written even with no glyphs; the two true arguments add italic and bold.
    EXPECT_EQ(f.flags, 0x80 | 0x04 | 0x02 | 0x01);
    EXPECT_TRUE(f.shapes.empty());
    EXPECT_GT(f.ascent, 0);
    EXPECT_TRUE(f.kerning.empty());

    FlashIDEnabled::SetIDCounter(1);
    CEmbeddedFont sans;
    ASSERT_TRUE(sans.CreateDeviceFont("_sans", false, false));
    // The header word 0x0C0E is code 48 with length 14. The body is id 1, flags 04, language 1, a
    // 5-byte name and zero glyphs; the lone offset is 2 because the code table starts right after
    // that 2-byte entry.
    EXPECT_EQ(testkit::Hex(testkit::Written(*sans.GetFontTag())),
              testkit::Hex(testkit::Bytes("0E 0C 01 00 04 01 05") + "_sans" + testkit::Bytes("00 00 02 00")));
    CEmbeddedFont other;
    EXPECT_FALSE(other.CreateDeviceFont("_cursive", false, false));

    // Two characters with one wide code keep one glyph.
    CEmbeddedFont same;
    same.AddChars("aa");
    EXPECT_EQ(same.GetCharCount(), 1u);
}

TEST(EmbeddedFont, LargeFontsUseWideOffsets)
{
    FlashTagDefineFont2ex tag(0x04, "Big");
    FlashShape shape;
    shape.AddShapeRecordChange(FlashShapeRecordChange(0, 0).ChangeFillStyle1(1));
    // Each diagonal needs two offsets of at least 11 bits, so 400 edges take over 1100 bytes and
    // 300 glyphs over 330000, far beyond a 16-bit offset.
    for (int i = 0; i < 400; ++i)
        shape.AddShapeRecordStraight(FlashShapeRecordStraight(1000, i % 2 ? 1000 : -1000));
    for (int i = 0; i < 300; ++i)
        tag.AddGlyph((std::uint16_t)i, shape);
    Font2 f = Parse(testkit::Written(tag));
    EXPECT_EQ(f.flags & 0x08, 0x08);
    ASSERT_EQ(f.shapes.size(), 300u);
    EXPECT_GT(f.offsets.back(), 65535u);
    EXPECT_EQ(f.shapes[299].GetRecordCount(), shape.GetRecordCount());
    // 300 glyph offsets and the code table offset, four bytes each: 1204.
    EXPECT_EQ(f.offsets[0], 4u * 300 + 4);

    FlashTagDefineFont2ex narrow(0x04, "Small");
    narrow.AddGlyph('a', shape);
    Font2 g = Parse(testkit::Written(narrow));
    EXPECT_EQ(g.flags & 0x08, 0);
    // One glyph offset and the code table offset, two bytes each.
    EXPECT_EQ(g.offsets[0], 4u);
}

TEST(FontManager, KeysFileNamesAndFontMovies)
{
    CFontManager m;
    HFONT bold = ::CreateFontA(-12, 0, 0, 0, 700, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Courier New");
    // With no name given, the font is filed under the face of the handle, and weight 700 makes it
    // bold.
    ASSERT_TRUE(m.AddFont(bold, "", "abc"));
    EXPECT_EQ(m.GetExportName("Courier New", false, true), "CourierNew_bold");
    // Lookups ignore case, but the file name keeps the spelling the font was added with.
    EXPECT_EQ(m.GetFileName("courier new", false, true), "CourierNew_bold.swf");
    EXPECT_EQ(m.FindFont("COURIER NEW", false, true), m.FindFont("Courier New", false, true));
    // Style is part of the key: only the bold face was added, so the regular one is not found.
    EXPECT_EQ(m.FindFont("Courier New", false, false), nullptr);
    EXPECT_EQ(CFontManager::FontKey("Times New Roman", true, true), "TimesNewRoman_italic_bold");
    EXPECT_FALSE(m.AddFont(nullptr, "Arial", "a"));

    EXPECT_FALSE(m.GetFontCharacterId("Courier New", false, true));
    EXPECT_FALSE(m.SetFontCharacterId("Arial", false, false, 5));
    ASSERT_TRUE(m.SetFontCharacterId("Courier New", false, true, 5));
    EXPECT_EQ(m.GetFontCharacterId("Courier New", false, true), std::optional<std::uint16_t>(5));
    // Drops the identifiers but keeps the fonts, which are still written to files further down.
    m.ClearCharacterIds();
    EXPECT_FALSE(m.GetFontCharacterId("Courier New", false, true));

    // Face names from project files cannot steer the file out of the folder.
    HFONT evil = ::CreateFontA(-12, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    ASSERT_TRUE(m.AddFont(evil, "../../x y/z", "a"));
    // Six dots and slashes become underscores, the space is dropped and the last slash becomes
    // another underscore.
    EXPECT_EQ(m.GetFileName("../../x y/z", false, false), "______xy_z.swf");
    EXPECT_EQ(CFontManager::SafeFileKey("A-b_9.\\:"), "A-b_9___");

    ScratchFolder scratch("fontmovies");
    std::filesystem::path dir = scratch.path();
    // The output folder sits one level inside the listed folder, so a file written just above it
    // would appear in the list too.
    std::filesystem::create_directories(dir / "sub");
    m.SetOutputFolder((dir / "sub").string());
    ASSERT_TRUE(m.WriteFontMovie("Courier New", false, true));
    ASSERT_TRUE(m.WriteFontMovie("../../x y/z", false, false));
    EXPECT_FALSE(m.WriteFontMovie("Arial", true, false));
    std::vector<std::string> names;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir))
        names.push_back(std::filesystem::relative(e.path(), dir).string());
    // Directory iteration has no defined order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "sub", "sub/CourierNew_bold.swf", "sub/______xy_z.swf" }));
    std::ifstream in(dir / "sub/CourierNew_bold.swf", std::ios::binary);
    std::string movie((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(movie.substr(0, 4), std::string("FWS\x08", 4));
    // An "FWS" movie is uncompressed, so the export name can be found as plain bytes.
    EXPECT_NE(movie.find("CourierNew_bold"), std::string::npos);

    // An empty key is refused.
    ASSERT_TRUE(m.AddDeviceFont("_sans", false, false));
    CFontManager blank;
    EXPECT_FALSE(blank.WriteFontMovie("", false, false));
    DeleteObject(bold);
    DeleteObject(evil);
}

} // namespace

namespace {

// The outside parser reads the whole DefineFont2 of a font movie, layout and
// kerning included.
TEST(FontManager, OutsideParserReadsTheFontMovie)
{
    CFontManager m;
    HFONT font = ::CreateFontA(-12, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    ASSERT_TRUE(m.AddFont(font, "", "AVWaoy"));
    // Deleted before the movie is written: AddFont must have taken all it needs from the handle by
    // the time it returns.
    DeleteObject(font);
    std::string dir = testing::TempDir();
    m.SetOutputFolder(dir);
    ASSERT_TRUE(m.WriteFontMovie("Arial", false, false));
    std::string path = dir + (dir.back() == '/' ? "" : "/") + "Arial.swf";
    // Writes the manager's tag once more to learn the length the parser should report.
    std::string tag = testkit::Written(*m.FindFont("Arial", false, false)->GetFontTag());
    int status = 0;
    std::string output = testkit::RunAndCapture(
        { SWF_TEST_PYTHON, std::string(SWF_TEST_SOURCE_DIR) + "/tools/swfcheck/swftags.py", path }, status);
    // Removed before the checks, so the file does not stay behind when one of them fails.
    std::remove(path.c_str());
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("header FWS 8 "), std::string::npos) << output;
    // The 6 bytes taken off are the long tag header: a 2-byte code word and a 4-byte length. The
    // leading 0 is the nesting depth.
    EXPECT_NE(output.find("tag 0 48 DefineFont2 " + std::to_string(tag.size() - 6) + " ok"), std::string::npos)
        << output;
    EXPECT_NE(output.find("tag 0 56 ExportAssets"), std::string::npos) << output;
}

} // namespace
