// Fonts and text: face substitution, metrics, extents, drawing position and
// alignment, DrawText's layout, glyph outlines and kerning. Fontconfig is
// pinned to the project's configuration (Liberation and DejaVu only).
#include "testing/Canvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Owns the HFONT for a scope. Declare it before the Selected that uses it: locals are destroyed in
// reverse order, so the font is out of the device context before DeleteObject runs.
struct Font {
    HFONT font;
    // A negative height asks for an em of that many pixels, a positive one for a cell of that
    // height. The escapement, in tenths of a degree, is passed as the orientation too, so the
    // glyphs turn with the line.
    Font(const char* face, int height, int weight = FW_NORMAL, DWORD quality = DEFAULT_QUALITY, int escapement = 0)
        : font(CreateFontA(height, 0, escapement, escapement, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, quality, 0, face))
    {
    }
    ~Font() { DeleteObject(font); }
};

// Keeps the previously selected object and puts it back on destruction. The Canvas that owns the
// dc has to be declared earlier, so that it outlives this restore.
struct Selected {
    HDC dc;
    HGDIOBJ old;
    Selected(HDC d, HFONT f)
        : dc(d)
        , old(SelectObject(d, f))
    {
    }
    ~Selected() { SelectObject(dc, old); }
};

int width(HDC dc, const char* s)
{
    SIZE sz {};
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot be
    // used in a function that returns int.
    EXPECT_TRUE(GetTextExtentPoint32A(dc, s, (int)std::strlen(s), &sz));
    return sz.cx;
}

// Advances at an em of 2048 pixels are the faces' design units: the
// stand-ins must have the advances of the faces they replace.
TEST(Font, FaceNamesResolveToMetricCompatibleFamilies)
{
    // For example, 'A' of Arial is 1366 of 2048 units, about two thirds of an em. Both 'i' and 'W'
    // of Courier New give 1229, as a fixed pitch demands, and "arial" shows that case does not
    // matter in a face name.
    struct Case {
        const char* face;
        char ch;
        int advance;
    } cases[] = {
        { "Arial", 'A', 1366 },
        { "Arial", 'i', 455 },
        { "Arial", ' ', 569 },
        { "arial", 'W', 1933 },
        { "Times New Roman", 'A', 1479 },
        { "Times New Roman", 'i', 569 },
        { "Courier New", 'i', 1229 },
        { "Courier New", 'W', 1229 },
        // Names of no installed family take the default face, never
        // whatever fontconfig falls back to.
        { "Sans", 'A', 1366 },
        { "No Such Face", 'i', 455 },
    };
    // Nothing is painted in this test; the canvas only supplies a device context to select fonts
    // into.
    Canvas c(4, 4);
    for (const auto& k : cases) {
        // The minus sign matters: with +2048 the cell height would be 2048 and the em smaller, so
        // the advances would no longer equal design units.
        Font f(k.face, -2048);
        Selected s(c.dc, f.font);
        INT w = 0;
        // First and last character are the same, so exactly one INT is written. The BYTE cast
        // keeps a char above 127 from being sign-extended into a huge code.
        ASSERT_TRUE(GetCharWidth32A(c.dc, (BYTE)k.ch, (BYTE)k.ch, &w));
        EXPECT_EQ(w, k.advance) << k.face << " '" << k.ch << "'";
    }
}

TEST(Font, MetricsAndExtentsOfArial)
{
    struct Case {
        int height, weight;
        // The initialisers fill tmHeight, tmAscent, tmDescent, tmInternalLeading and
        // tmExternalLeading in that order. Height is ascent plus descent (14 = 11 + 3) and
        // internal leading is height minus em (14 - 12 = 2). The row with height +16 asks for a 16
        // pixel cell and so gets the vertical metrics of the -14 row.
        TEXTMETRICA tm; // the fields checked below
        // Zero means that the width is not checked for this row.
        int helloWidth;
    } cases[] = {
        { -12, FW_NORMAL, { 14, 11, 3, 2, 0 }, 29 },
        { -14, FW_BOLD, { 16, 13, 3, 2, 0 }, 35 },
        { 16, FW_NORMAL, { 16, 13, 3, 2, 0 }, 0 },
    };
    Canvas c(4, 4);
    for (const auto& k : cases) {
        Font f("Arial", k.height, k.weight);
        Selected s(c.dc, f.font);
        TEXTMETRICA tm {};
        ASSERT_TRUE(GetTextMetricsA(c.dc, &tm));
        EXPECT_EQ(tm.tmHeight, k.tm.tmHeight) << k.height;
        EXPECT_EQ(tm.tmAscent, k.tm.tmAscent) << k.height;
        EXPECT_EQ(tm.tmDescent, k.tm.tmDescent) << k.height;
        EXPECT_EQ(tm.tmInternalLeading, k.tm.tmInternalLeading) << k.height;
        EXPECT_EQ(tm.tmWeight, k.weight);
        EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
        SIZE sz {};
        ASSERT_TRUE(GetTextExtentPoint32A(c.dc, "Hello", 5, &sz));
        // The extent's height is that of the font's cell, not of the ink of these letters.
        EXPECT_EQ(sz.cy, tm.tmHeight);
        if (k.helloWidth) {
            EXPECT_EQ(sz.cx, k.helloWidth) << k.height;
        }
        // Widths must add up wherever a string is split, so no kerning or rounding may creep in
        // between "e" and "l". Code that measures text piece by piece depends on this.
        EXPECT_EQ(width(c.dc, "Hello"), width(c.dc, "He") + width(c.dc, "llo"));
    }
}

TEST(Font, ObjectsDescribeThemselvesAndStockFontsExist)
{
    Font f("Courier New", -20, FW_BOLD);
    LOGFONTA lf {};
    // GetObject returns the number of bytes written, so a full LOGFONTA proves that every field
    // read below was filled.
    ASSERT_EQ(GetObjectA(f.font, sizeof lf, &lf), (int)sizeof lf);
    EXPECT_EQ(lf.lfHeight, -20);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    // The object reports the face name that was asked for, not the family that stands in for it.
    EXPECT_STREQ(lf.lfFaceName, "Courier New");
    for (int index : { SYSTEM_FONT, ANSI_VAR_FONT, DEFAULT_GUI_FONT }) {
        HGDIOBJ stock = GetStockObject(index);
        ASSERT_NE(stock, nullptr) << index;
        EXPECT_EQ(GetObjectA(stock, sizeof lf, &lf), (int)sizeof lf);
        // DeleteObject may report success on a stock object. The failure is a success after which
        // the handle no longer describes itself, which the size query with a null buffer detects.
        EXPECT_FALSE(DeleteObject(stock) && GetObjectA(stock, 0, nullptr) == 0) << "stock fonts stay";
    }
}

// Callback for EnumFontFamiliesExA that appends the name and type of each reported font. The param
// must be the address of a vector of exactly the type cast to here.
int CALLBACK collect(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM param)
{
    auto* seen = reinterpret_cast<std::vector<std::pair<std::string, DWORD>>*>(param);
    seen->emplace_back(lf->lfFaceName, type);
    // Nonzero asks for the next font; returning 0 would end the enumeration after the first.
    return 1;
}

TEST(Font, EnumerationGivesEachFamilyOnce)
{
    Canvas c(4, 4);
    std::vector<std::pair<std::string, DWORD>> seen;
    LOGFONTA lf {};
    // With the face name left empty by the zero initialisation, DEFAULT_CHARSET asks for all
    // families instead of the character sets of one.
    lf.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(c.dc, &lf, collect, (LPARAM)&seen, 0);
    std::set<std::string> names;
    for (auto& [name, type] : seen) {
        // insert().second is false when the name is already in the set, which is how a family
        // listed twice shows up.
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(type, (DWORD)TRUETYPE_FONTTYPE);
    }
    // The replaced names and the families that are really installed must both be listed, since a
    // program may look for either.
    for (const char* n : { "Arial", "Times New Roman", "Courier New", "Liberation Sans", "DejaVu Sans" })
        EXPECT_TRUE(names.count(n)) << n;
    // A named face is reported once if it has the character set asked for and not at all
    // otherwise. Arial answers to ANSI but not to SYMBOL, Marlett the other way round, and
    // DEFAULT_CHARSET matches both.
    struct Case {
        const char* face;
        BYTE charSet;
        size_t calls;
    } cases[]
        = { { "Arial", DEFAULT_CHARSET, 1 },       { "Arial", ANSI_CHARSET, 1 },     { "Arial", SYMBOL_CHARSET, 0 },
            { "Marlett", DEFAULT_CHARSET, 1 },     { "Marlett", SYMBOL_CHARSET, 1 }, { "Marlett", ANSI_CHARSET, 0 },
            { "No Such Face", DEFAULT_CHARSET, 0 } };
    for (const auto& k : cases) {
        // The callback only appends, so results of the previous row would be counted again without
        // this.
        seen.clear();
        // lfFaceName holds 32 bytes with the terminator; names added to the table must fit.
        std::strcpy(lf.lfFaceName, k.face);
        lf.lfCharSet = k.charSet;
        EnumFontFamiliesExA(c.dc, &lf, collect, (LPARAM)&seen, 0);
        EXPECT_EQ(seen.size(), k.calls) << k.face << " " << (int)k.charSet;
    }
}

// The ink of "H" against the reference point for each alignment.
TEST(Text, AlignmentPlacesTheCellAroundTheReferencePoint)
{
    Canvas c(120, 80);
    Font f("Arial", -20);
    Selected s(c.dc, f.font);
    SetBkMode(c.dc, TRANSPARENT);
    TEXTMETRICA tm {};
    GetTextMetricsA(c.dc, &tm);
    int w = width(c.dc, "H");
    // TA_TOP puts the top of the cell at y, so the baseline lies tmAscent rows lower; TA_BOTTOM
    // puts it tmDescent rows higher. TA_RIGHT moves the cell left by its whole width, TA_CENTER by
    // half of it, rounded down.
    struct Case {
        UINT align;
        int baseline; // expected baseline row relative to y
        int cellLeft; // expected cell left relative to x
    } cases[] = {
        { TA_LEFT | TA_BASELINE, 0, 0 },           { TA_LEFT | TA_TOP, tm.tmAscent, 0 },
        { TA_LEFT | TA_BOTTOM, -tm.tmDescent, 0 }, { TA_RIGHT | TA_BASELINE, 0, -w },
        { TA_CENTER | TA_BASELINE, 0, -w / 2 },
    };
    for (const auto& k : cases) {
        c.clear(RGB(255, 255, 255));
        SetTextAlign(c.dc, k.align);
        ASSERT_TRUE(TextOutA(c.dc, 60, 40, "H", 1));
        RECT ink = c.bounds(RGB(0, 0, 0));
        // The bottom of the bounds is exclusive: with the baseline at row 40 the last ink row is
        // 39.
        EXPECT_EQ(ink.bottom, 40 + k.baseline) << k.align; // H sits on the baseline
        // Side bearings keep the ink off the cell's edges, so left and right are only bounded by
        // the cell. The check that the ink is wider than half the cell rejects an empty or mostly
        // missing glyph.
        EXPECT_GE(ink.left, 60 + k.cellLeft) << k.align;
        EXPECT_LE(ink.right, 60 + k.cellLeft + w) << k.align;
        EXPECT_GT(ink.right - ink.left, w / 2) << k.align;
    }
}

TEST(Text, OpaqueBackgroundQualityAndEscapement)
{
    // Blue canvas, yellow cell and black text are three distinct colours, so the bounds of yellow
    // measure the text background alone.
    Canvas c(100, 100, RGB(0, 0, 255));
    Font plain("Arial", -24);
    {
        Selected s(c.dc, plain.font);
        SetBkColor(c.dc, RGB(255, 255, 0));
        SetBkMode(c.dc, OPAQUE);
        TextOutA(c.dc, 10, 10, "Hi", 2);
        TEXTMETRICA tm {};
        GetTextMetricsA(c.dc, &tm);
        RECT cell = c.bounds(RGB(255, 255, 0));
        // The default alignment takes y as the top of the cell, hence row 10. The filled area must
        // be as high as the font and as wide as the measured extent, not merely surround the ink.
        EXPECT_EQ(cell.top, 10);
        EXPECT_EQ(cell.bottom - cell.top, tm.tmHeight);
        EXPECT_EQ(cell.right - cell.left, width(c.dc, "Hi"));
    }
    // Non-antialiased text holds only the text colour and the background.
    auto colours = [&](DWORD quality, int escapement) {
        Canvas k(100, 100);
        Font f("Arial", -24, FW_NORMAL, quality, escapement);
        Selected s(k.dc, f.font);
        SetBkMode(k.dc, TRANSPARENT);
        SetTextAlign(k.dc, TA_LEFT | TA_BASELINE);
        // Round letters have edges that cut through pixels at many angles, so antialiasing shows
        // as many intermediate shades.
        TextOutA(k.dc, 50, 50, "OOO", 3);
        std::set<uint32_t> seen;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                seen.insert(k.at(x, y));
        // Black bounds are exact for the non-antialiased calls, which are the ones whose rectangle
        // is used below.
        RECT ink = k.bounds(RGB(0, 0, 0));
        return std::make_pair(seen.size(), ink);
    };
    EXPECT_EQ(colours(DEFAULT_QUALITY, 0).first, 2u);
    EXPECT_GT(colours(ANTIALIASED_QUALITY, 0).first, 10u);
    // Escapement counts tenths of a degree counterclockwise from the x axis: 2700 is 270 degrees,
    // straight down. Three letters in a row then make the ink more than twice as high as wide,
    // starting at the reference point in row 50.
    auto [n, down] = colours(DEFAULT_QUALITY, 2700);
    EXPECT_GT(down.bottom - down.top, 2 * (down.right - down.left)); // the text runs downwards
    EXPECT_GE(down.top, 50);
}

// DrawText with Courier New at an em of 10: every character is 6 pixels.
TEST(Text, DrawTextLayout)
{
    Canvas c(200, 100);
    Font f("Courier New", -10);
    Selected s(c.dc, f.font);
    TEXTMETRICA tm {};
    GetTextMetricsA(c.dc, &tm);
    // The expected widths below are multiples of 6, so nothing after this would mean anything with
    // another advance.
    ASSERT_EQ(width(c.dc, "a"), 6);
    // In a width of 45, "aaa bbb" takes 7 * 6 = 42 and fits, while "ccc" moves to a second line;
    // at 100 all 11 characters fit in 66. The reported width is that of the widest line, so "two
    // three" gives 54. A prefix "&" takes no room unless DT_NOPREFIX is set, and a tab stop lies
    // at 8 average widths. The ellipsis row keeps 6 characters, 36 pixels, within 40.
    struct Case {
        const char* text;
        UINT format;
        int rectWidth;
        int width, lines;
    } cases[] = {
        { "abc", DT_SINGLELINE, 100, 18, 1 },
        { "aaa bbb ccc", DT_WORDBREAK, 45, 42, 2 },
        { "aaa bbb ccc", DT_WORDBREAK, 100, 66, 1 },
        { "aaa &bbb ccc", DT_WORDBREAK, 45, 42, 2 }, // a mnemonic does not stop the wrapping
        { "one\ntwo three", 0, 100, 54, 2 },
        { "&File", 0, 100, 24, 1 },
        { "&&", DT_NOPREFIX, 100, 12, 1 },
        { "a\tb", DT_EXPANDTABS, 100, 8 * tm.tmAveCharWidth + 6, 1 },
        { "abcdefghij", DT_END_ELLIPSIS | DT_SINGLELINE, 40, 36, 1 },
    };
    for (const auto& k : cases) {
        RECT r { 10, 10, 10 + k.rectWidth, 90 };
        // DT_CALCRECT measures without drawing and writes the size back into r. The rectangle
        // starts at 10, 10, so the checks compare differences and not the right and bottom edges.
        int h = DrawTextA(c.dc, k.text, -1, &r, k.format | DT_CALCRECT);
        EXPECT_EQ(h, k.lines * tm.tmHeight) << k.text;
        EXPECT_EQ(r.right - r.left, k.width) << k.text;
        EXPECT_EQ(r.bottom - r.top, k.lines * tm.tmHeight) << k.text;
    }
}

// What DrawText draws equals TextOut of what its rules make of the text.
TEST(Text, DrawTextDrawsTheLaidOutText)
{
    Font f("Courier New", -10);
    // The path is 19 characters or 114 pixels in a 90 pixel rectangle; "C:\\...\\file.txt" is 15
    // characters and fills the 90 exactly. "mid" is 18 pixels wide, so it is centred at (100 - 18)
    // / 2 = 41, and "end" starts at 100 - 18 = 82.
    struct Case {
        const char* text;
        UINT format;
        RECT rect;
        const char* drawn;
        int x, y;
    } cases[] = {
        { "abcdefghij", DT_END_ELLIPSIS | DT_SINGLELINE, { 10, 10, 50, 40 }, "abc...", 10, 10 },
        { "C:\\dir\\sub\\file.txt",
          DT_PATH_ELLIPSIS | DT_SINGLELINE,
          { 10, 10, 100, 40 },
          "C:\\...\\file.txt",
          10,
          10 },
        { "mid", DT_CENTER | DT_VCENTER | DT_SINGLELINE, { 0, 0, 100, 40 }, "mid", 41, 0 },
        { "end", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, { 0, 0, 100, 40 }, "end", 82, 0 },
    };
    for (const auto& k : cases) {
        // Canvas a takes DrawText's result and b the TextOut reference; the same font is selected
        // in both.
        Canvas a(120, 50), b(120, 50);
        Selected sa(a.dc, f.font), sb(b.dc, f.font);
        RECT r = k.rect;
        DrawTextA(a.dc, k.text, -1, &r, k.format);
        TEXTMETRICA tm {};
        GetTextMetricsA(b.dc, &tm);
        // The y of the table holds for text at the top only. The vertically aligned rows use a
        // rectangle 40 high starting at 0, and their y follows from the font's height.
        int y = k.y;
        if (k.format & DT_VCENTER)
            y = (40 - tm.tmHeight) / 2;
        if (k.format & DT_BOTTOM)
            y = 40 - tm.tmHeight;
        TextOutA(b.dc, k.x, y, k.drawn, (int)std::strlen(k.drawn));
        EXPECT_EQ(a.picture(RGB(0, 0, 0)), b.picture(RGB(0, 0, 0))) << k.text;
    }
    // "&F" underlines the F: one extra row of ink under it only.
    Canvas a(60, 30), b(60, 30);
    Selected sa(a.dc, f.font), sb(b.dc, f.font);
    RECT r { 0, 0, 60, 30 };
    DrawTextA(a.dc, "&File", -1, &r, 0);
    TextOutA(b.dc, 0, 0, "File", 4);
    // The limits start beyond the canvas on either side, so the first differing pixel sets both.
    int extra = 0, minX = 99, maxX = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            if (a.color(x, y) != b.color(x, y)) {
                ++extra;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    EXPECT_GT(extra, 0);
    EXPECT_GE(minX, 0);
    // The F occupies columns 0 to 5. A difference further right would mean that the underline runs
    // on or that the "&" shifted the text.
    EXPECT_LT(maxX, 6);
}

// Walks a GGO_NATIVE buffer: contour headers and curve records must tile
// it exactly.
struct Native {
    // Lines, qsplines and others count curve records, not the points in them.
    int contours = 0, lines = 0, qsplines = 0, others = 0;
    bool exact = true;
};
// The cb of a contour header covers the header and its curve records. A record is two WORDs, type
// and point count, followed by 8 bytes per point, so a line record with 2 points takes 4 + 16 = 20
// bytes.
Native walk(const std::vector<BYTE>& buf)
{
    Native n;
    size_t pos = 0;
    while (pos + sizeof(TTPOLYGONHEADER) <= buf.size()) {
        TTPOLYGONHEADER h;
        // Copied out because a byte buffer promises no alignment for the structure.
        std::memcpy(&h, &buf[pos], sizeof h);
        // A cb smaller than the header has to end the walk: with 0, pos would never advance.
        if (h.dwType != TT_POLYGON_TYPE || h.cb < sizeof h || pos + h.cb > buf.size())
            return n.exact = false, n;
        ++n.contours;
        size_t p = pos + sizeof h;
        while (p < pos + h.cb) {
            WORD type, count;
            std::memcpy(&type, &buf[p], 2);
            std::memcpy(&count, &buf[p + 2], 2);
            if (count == 0)
                n.exact = false;
            (type == TT_PRIM_LINE ? n.lines : type == TT_PRIM_QSPLINE ? n.qsplines : n.others)++;
            p += 4 + 8 * (size_t)count;
        }
        // The last record must end where cb says the contour ends; overshooting it means that a
        // count and cb disagree.
        if (p != pos + h.cb)
            n.exact = false;
        pos += h.cb;
    }
    // Fewer bytes left than a header end the loop quietly, so a ragged tail is caught only by this
    // comparison.
    n.exact = n.exact && pos == buf.size();
    return n;
}

TEST(Glyph, NativeOutlinesAndMetrics)
{
    Canvas c(4, 4);
    Font f("Arial", -1024);
    Selected s(c.dc, f.font);
    // FIXED lists the fraction before the whole part, so { 0, 1 } is 1.0 and the matrix leaves the
    // glyph unscaled.
    MAT2 identity { { 0, 1 }, { 0, 0 }, { 0, 0 }, { 0, 1 } };
    // The contours include the holes: 'O' has an outer and an inner one, 'B' an outer one and two
    // holes. 'i' has a stem and a separate dot, both made of straight lines in this face.
    struct Case {
        char ch;
        int contours;
        bool curves;
    } cases[] = { { 'l', 1, false }, { 'O', 2, true }, { 'i', 2, false }, { 'B', 3, true } };
    for (const auto& k : cases) {
        GLYPHMETRICS gm {};
        // With no buffer the call returns the size needed; the second call must then report the
        // same size for what it wrote.
        DWORD size = GetGlyphOutlineA(c.dc, (BYTE)k.ch, GGO_NATIVE, &gm, 0, nullptr, &identity);
        ASSERT_NE(size, GDI_ERROR);
        std::vector<BYTE> buf(size);
        ASSERT_EQ(GetGlyphOutlineA(c.dc, (BYTE)k.ch, GGO_NATIVE, &gm, size, buf.data(), &identity), size);
        Native n = walk(buf);
        EXPECT_TRUE(n.exact) << k.ch;
        EXPECT_EQ(n.contours, k.contours) << k.ch;
        EXPECT_EQ(n.qsplines > 0, k.curves) << k.ch;
        // Outlines of a TrueType face consist of lines and quadratic splines, so no cubic record
        // may appear.
        EXPECT_EQ(n.others, 0) << k.ch;
        INT advance = 0;
        GetCharWidth32A(c.dc, (BYTE)k.ch, (BYTE)k.ch, &advance);
        EXPECT_EQ(gm.gmCellIncX, advance) << k.ch;
        EXPECT_GT(gm.gmptGlyphOrigin.y, 0) << k.ch;
        // A buffer one byte short is refused.
        EXPECT_EQ(GetGlyphOutlineA(c.dc, (BYTE)k.ch, GGO_NATIVE, &gm, size - 1, buf.data(), &identity), GDI_ERROR);
    }
    // A space has no outline; half scale halves the metrics.
    GLYPHMETRICS gm {}, half {};
    // Zero bytes is a valid answer here and differs from GDI_ERROR, which would mean failure.
    EXPECT_EQ(GetGlyphOutlineA(c.dc, ' ', GGO_NATIVE, &gm, 0, nullptr, &identity), 0u);
    // The fraction counts 65536ths: 0x8000 is 32768 / 65536 = 0.5.
    MAT2 halfScale { { 0x8000, 0 }, { 0, 0 }, { 0, 0 }, { 0x8000, 0 } };
    GetGlyphOutlineA(c.dc, 'H', GGO_METRICS, &gm, 0, nullptr, &identity);
    GetGlyphOutlineA(c.dc, 'H', GGO_METRICS, &half, 0, nullptr, &halfScale);
    // Rounding to whole pixels loses up to half a pixel, so an odd advance such as 739 halves to
    // 369 or 370 and comes back off by one. The box gets a tolerance of 2, as its top and bottom
    // edges can each be rounded.
    EXPECT_NEAR(half.gmCellIncX * 2, gm.gmCellIncX, 1);
    EXPECT_NEAR((int)half.gmBlackBoxY * 2, (int)gm.gmBlackBoxY, 2);
}

TEST(Glyph, BitmapsCoverTheBlackBox)
{
    Canvas c(4, 4);
    Font f("Arial", -40);
    Selected s(c.dc, f.font);
    MAT2 identity { { 0, 1 }, { 0, 0 }, { 0, 0 }, { 0, 1 } };
    GLYPHMETRICS gm {};
    DWORD mono = GetGlyphOutlineA(c.dc, 'H', GGO_BITMAP, &gm, 0, nullptr, &identity);
    // Rows of the one-bit form are padded to 32 bits: a box 29 pixels wide takes 4 bytes a row,
    // one of 33 takes 8.
    EXPECT_EQ(mono, ((gm.gmBlackBoxX + 31) / 32) * 4 * gm.gmBlackBoxY);
    std::vector<BYTE> grey(GetGlyphOutlineA(c.dc, 'H', GGO_GRAY8_BITMAP, &gm, 0, nullptr, &identity));
    // The grey form has one byte per pixel and rows padded to a multiple of 4, so 29 pixels take
    // 32 bytes.
    int pitch = (gm.gmBlackBoxX + 3) & ~3u;
    ASSERT_EQ(grey.size(), (size_t)pitch * gm.gmBlackBoxY);
    GetGlyphOutlineA(c.dc, 'H', GGO_GRAY8_BITMAP, &gm, (DWORD)grey.size(), grey.data(), &identity);
    int full = 0, over = 0;
    for (BYTE v : grey) {
        // GGO_GRAY8_BITMAP has 65 levels: 64 is full coverage, not 255, and nothing may exceed it.
        full += v == 64;
        over += v > 64;
    }
    EXPECT_GT(full, 50);
    EXPECT_EQ(over, 0);
    // The stems of H reach the left and right columns of the box.
    EXPECT_GT(grey[(gm.gmBlackBoxY / 4) * pitch], 32);
    // The last column is gmBlackBoxX - 1, not pitch - 1, which may be padding. A quarter of the
    // way down, the row lies above the crossbar, so only the stems have ink.
    EXPECT_GT(grey[(gm.gmBlackBoxY / 4) * pitch + gm.gmBlackBoxX - 1], 32);
}

TEST(Glyph, KerningPairsOfTheFace)
{
    Canvas c(4, 4);
    Font f("Arial", -2048);
    Selected s(c.dc, f.font);
    // A null array asks for the number of pairs; the second call fills exactly that many.
    DWORD n = GetKerningPairsA(c.dc, 0, nullptr);
    ASSERT_GT(n, 0u);
    std::vector<KERNINGPAIR> pairs(n);
    ASSERT_EQ(GetKerningPairsA(c.dc, n, pairs.data()), n);
    auto find = [&](char a, char b) {
        for (const auto& p : pairs)
            if (p.wFirst == (BYTE)a && p.wSecond == (BYTE)b)
                return p.iKernAmount;
        // Zero stands for a pair that is not listed. That is unambiguous because the loop at the
        // end of the test demands that no listed pair has a zero amount.
        return 0;
    };
    EXPECT_LT(find('A', 'V'), 0);
    EXPECT_LT(find('T', 'o'), 0);
    EXPECT_EQ(find('o', 'o'), 0);
    for (const auto& p : pairs)
        EXPECT_NE(p.iKernAmount, 0);
}

} // namespace

namespace {

// "Marlett" draws our own symbols: the drop arrow points down, the check
// mark and the cross have ink, letters without a symbol draw nothing.
TEST(Font, MarlettSymbols)
{
    Canvas c(40, 40);
    Font f("Marlett", -32);
    Selected s(c.dc, f.font);
    SetBkMode(c.dc, TRANSPARENT);
    // Clears the canvas before each symbol, so the bounds belong to that symbol alone.
    auto ink = [&](const char* ch) {
        c.clear(RGB(255, 255, 255));
        TextOutA(c.dc, 4, 4, ch, 1);
        return c.bounds(RGB(0, 0, 0));
    };
    RECT down = ink("6");
    // Must stop the test on an empty drawing: the loop below reads the rows at down.top and
    // down.bottom - 1.
    ASSERT_LT(down.left, down.right);
    // Wider at the top than at the bottom.
    int top = 0, bottom = 0;
    for (int x = 0; x < 40; ++x) {
        top += c.color(x, down.top) == RGB(0, 0, 0);
        bottom += c.color(x, down.bottom - 1) == RGB(0, 0, 0);
    }
    // The first ink row must have more than three times the ink of the last: with one pixel at the
    // tip, at least four at the top.
    EXPECT_GT(top, 3 * bottom);
    RECT up = ink("5");
    EXPECT_EQ(up.bottom - up.top, down.bottom - down.top);
    for (const char* ch : { "a", "r", "h", "0", "1", "3", "4" }) {
        RECT r = ink(ch);
        EXPECT_LT(r.left, r.right) << ch;
    }
    RECT none = ink("Z");
    // Left not below right is how the bounds of an absent colour are recognised.
    EXPECT_GE(none.left, none.right);
    INT w = 0;
    GetCharWidth32A(c.dc, '6', '6', &w);
    // The advance is one full em, 32 pixels, whatever the width of the symbol's ink.
    EXPECT_EQ(w, 32);
}

} // namespace

#include "fontengine.h"

namespace {

// Records of a native buffer as text: "L n", "Q n", "C n" per curve record,
// "|" between contours, "S x,y" for each contour start (whole units).
std::string shapeOf(const std::vector<BYTE>& buf)
{
    // Steps through the buffer as walk does but checks nothing, so it needs a well-formed buffer:
    // a cb of 0 would keep pos in place forever.
    std::string out;
    size_t pos = 0;
    while (pos + sizeof(TTPOLYGONHEADER) <= buf.size()) {
        TTPOLYGONHEADER h;
        std::memcpy(&h, &buf[pos], sizeof h);
        int32_t sx, sy;
        // A FIXED read as one little-endian 32-bit integer is its value times 65536, with the
        // fraction in the low half. Dividing drops the fraction: 5.5 is stored as 360448 and
        // printed as 5.
        std::memcpy(&sx, &h.pfxStart.x, 4);
        std::memcpy(&sy, &h.pfxStart.y, 4);
        out += "S " + std::to_string(sx / 65536) + "," + std::to_string(sy / 65536);
        size_t p = pos + sizeof h;
        while (p < pos + h.cb) {
            WORD type, count;
            std::memcpy(&type, &buf[p], 2);
            std::memcpy(&count, &buf[p + 2], 2);
            out += std::string(" ")
                + (type == TT_PRIM_LINE          ? "L"
                       : type == TT_PRIM_QSPLINE ? "Q"
                                                 : "C")
                + std::to_string(count);
            p += 4 + 8 * (size_t)count;
        }
        out += "|";
        pos += h.cb;
    }
    return out;
}

// Outlines made by hand in 26.6 pixels: cubic (CFF) contours give cubic
// records, a contour of off-curve points starts at an implied midpoint.
TEST(Glyph, NativeFormOfHandMadeOutlines)
{
    struct Pt {
        int x, y;
        char tag; // 'o' on, 'q' conic, 'c' cubic
    };
    // The number after each letter counts points. Closing lines are implied, so a triangle gives
    // L2, but a closing curve repeats the start: "cubic" has 5 points after its start plus that
    // one, C6. Without on-curve points, the start is the middle of the first two, (5,0); three
    // control points, the first one again and the start make Q5. After a leading off point, the
    // contour starts at the first on-curve point and the off point goes last, as Q2.
    struct Case {
        const char* name;
        std::vector<std::vector<Pt>> contours;
        const char* native;
    } cases[] = {
        { "lines", { { { 0, 0, 'o' }, { 10, 0, 'o' }, { 10, 10, 'o' } } }, "S 0,0 L2|" },
        { "cubic",
          { { { 0, 0, 'o' }, { 0, 10, 'c' }, { 10, 10, 'c' }, { 10, 0, 'o' }, { 5, -5, 'c' }, { 2, -5, 'c' } } },
          "S 0,0 C6|" },
        { "cubic then line",
          { { { 0, 0, 'o' }, { 0, 10, 'c' }, { 10, 10, 'c' }, { 10, 0, 'o' }, { 5, 0, 'o' } } },
          "S 0,0 C3 L1|" },
        { "off-curve only", { { { 0, 0, 'q' }, { 10, 0, 'q' }, { 10, 10, 'q' }, { 0, 10, 'q' } } }, "S 5,0 Q5|" },
        { "starts after an off point", { { { 0, 10, 'q' }, { 0, 0, 'o' }, { 10, 0, 'o' } } }, "S 0,0 L1 Q2|" },
        { "two contours",
          { { { 0, 0, 'o' }, { 1, 0, 'o' }, { 1, 1, 'o' } }, { { 5, 5, 'o' }, { 6, 5, 'q' }, { 6, 6, 'o' } } },
          "S 0,0 L2|S 5,5 Q2|" },
    };
    for (const auto& k : cases) {
        std::vector<FT_Vector> points;
        std::vector<char> tags;
        std::vector<short> ends;
        for (const auto& c : k.contours) {
            for (const auto& p : c) {
                // 26.6 fixed point has 64 units to the pixel, so 10 becomes 640.
                points.push_back(FT_Vector { p.x * 64, p.y * 64 });
                tags.push_back(p.tag == 'o' ? FT_CURVE_TAG_ON : p.tag == 'q' ? FT_CURVE_TAG_CONIC : FT_CURVE_TAG_CUBIC);
            }
            // FreeType wants the index of each contour's last point, not a count: two contours of
            // three points give 2 and 5.
            ends.push_back((short)(points.size() - 1));
        }
        FT_Outline o {};
        o.n_points = (short)points.size();
        o.n_contours = (short)ends.size();
        // The outline borrows the vectors' storage. The pointers are taken after the loops because
        // a later push_back could move the elements.
        o.points = points.data();
        o.tags = tags.data();
        o.contours = ends.data();
        EXPECT_EQ(shapeOf(gdi::nativeOutline(o)), k.native) << k.name;
    }
}

TEST(Text, ExtTextOutOpaqueAndClippedRectangles)
{
    Canvas c(100, 40, RGB(0, 0, 255));
    Font f("Arial", -24);
    Selected s(c.dc, f.font);
    SetBkMode(c.dc, TRANSPARENT);
    SetBkColor(c.dc, RGB(255, 255, 0));
    // The text starts at x = 5, left of the rectangle, and four W's at this size reach well past
    // 30, so both sides have something to clip.
    RECT r { 10, 5, 30, 35 };
    ASSERT_TRUE(ExtTextOutA(c.dc, 5, 5, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWW", 4, nullptr));
    RECT ink = c.bounds(RGB(0, 0, 0));
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 30);
    EXPECT_LT(ink.left, ink.right);
    // ETO_OPAQUE fills the whole rectangle with the background colour even though the background
    // mode is TRANSPARENT, so yellow must reach exactly its four edges.
    RECT back = c.bounds(RGB(255, 255, 0));
    EXPECT_EQ(back.left, 10);
    EXPECT_EQ(back.right, 30);
    EXPECT_EQ(back.top, 5);
    EXPECT_EQ(back.bottom, 35);
    // Explicit advances place each character.
    c.clear(RGB(255, 255, 255));
    // Each entry is the distance to the next character's origin. The two glyphs are the same, so
    // their left edges lie 40 pixels apart and the ink spans at least that.
    INT dx[2] = { 40, 40 };
    ExtTextOutA(c.dc, 0, 5, 0, nullptr, "ll", 2, dx);
    RECT both = c.bounds(RGB(0, 0, 0));
    EXPECT_GE(both.right - both.left, 40);
}

} // namespace

namespace {

// Text is UTF-8; a byte that starts no valid sequence is Windows-1252.
TEST(Text, Utf8AndSingleBytesDrawTheSameCharacters)
{
    Font f("Arial", -20);
    // C3 A9 and the single byte E9 are both U+00E9; E2 82 AC and 80 are both the euro sign. In the
    // last row E9 could open a three-byte sequence, but "z" does not continue one, so it counts as
    // a single byte. The letter after the escape must not be a hex digit, or the compiler would
    // take it into the escape.
    struct Case {
        const char* utf8;
        const char* bytes;
    } cases[] = { { "\xC3\xA9", "\xE9" }, { "\xE2\x82\xAC", "\x80" }, { "a\xC3\xA9z", "a\xE9z" } };
    for (const auto& k : cases) {
        Canvas a(60, 30), b(60, 30);
        Selected sa(a.dc, f.font), sb(b.dc, f.font);
        TextOutA(a.dc, 2, 2, k.utf8, (int)std::strlen(k.utf8));
        TextOutA(b.dc, 2, 2, k.bytes, (int)std::strlen(k.bytes));
        EXPECT_EQ(a.picture(RGB(0, 0, 0)), b.picture(RGB(0, 0, 0))) << k.bytes;
        // The byte counts differ, 4 against 3 in the last row, so equal widths show that
        // characters are measured and not bytes.
        EXPECT_EQ(width(a.dc, k.utf8), width(b.dc, k.bytes));
    }
}

TEST(Text, AbcWidthsUnderlineAndStrikeOut)
{
    Canvas c(80, 60);
    Font f("Arial", -40);
    Selected s(c.dc, f.font);
    for (char ch : { 'H', 'f', 'j', ' ' }) {
        ABC abc {};
        INT w = 0;
        ASSERT_TRUE(GetCharABCWidthsA(c.dc, (BYTE)ch, (BYTE)ch, &abc));
        GetCharWidth32A(c.dc, (BYTE)ch, (BYTE)ch, &w);
        // The bearings abcA and abcC may be negative while abcB is unsigned; the cast keeps the
        // sum signed.
        EXPECT_EQ(abc.abcA + (int)abc.abcB + abc.abcC, w) << ch;
        GLYPHMETRICS gm {};
        MAT2 identity { { 0, 1 }, { 0, 0 }, { 0, 0 }, { 0, 1 } };
        GetGlyphOutlineA(c.dc, (BYTE)ch, GGO_METRICS, &gm, 0, nullptr, &identity);
        // A space has no ink, so its black box is left out of the comparison.
        if (ch != ' ') {
            EXPECT_EQ(abc.abcB, gm.gmBlackBoxX) << ch;
        }
    }
    // "H" has no descender: ink below the baseline is the underline, ink
    // between the stems at mid-height is the strike-out.
    SetTextAlign(c.dc, TA_BASELINE);
    auto draw = [&](BOOL underline, BOOL strike) {
        c.clear(RGB(255, 255, 255));
        HFONT styled = CreateFontA(-40, 0, 0, 0, FW_NORMAL, 0, underline, strike, 0, 0, 0, 0, 0, "Arial");
        HGDIOBJ old = SelectObject(c.dc, styled);
        TextOutA(c.dc, 10, 40, "H", 1);
        // The styled font has to leave the device context before it is deleted.
        SelectObject(c.dc, old);
        DeleteObject(styled);
        RECT ink = c.bounds(RGB(0, 0, 0));
        // Counts ink in row 31, nine rows above the baseline, where a plain H shows its stems and
        // the strike-out fills the gap between them.
        int middle = 0;
        for (int x = 0; x < 80; ++x)
            middle += c.color(x, 40 - 9) == RGB(0, 0, 0) ? 1 : 0;
        return std::make_pair(ink.bottom, middle);
    };
    auto plain = draw(FALSE, FALSE), under = draw(TRUE, FALSE), struck = draw(FALSE, TRUE);
    EXPECT_EQ(plain.first, 40);
    EXPECT_GT(under.first, 40);
    // A strike-out must not reach below the baseline, or it could not be told from an underline.
    EXPECT_EQ(struck.first, 40);
    EXPECT_GT(struck.second, plain.second + 10);
}

} // namespace
