// GDI+ and GDI resolve one face name to one face: the same family, the same
// advances, and the built-in symbol face for "Marlett".
#include <gdiplus.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace Gdiplus;

namespace {

// The width GDI gives a line in a face at an em of `em` pixels.
int GdiWidth(const char* face, int em, const char* text)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontA(-em, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size {};
    const BOOL ok = GetTextExtentPoint32A(dc, text, static_cast<int>(std::char_traits<char>::length(text)), &size);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return ok ? size.cx : -1;
}

std::string Narrow(const WCHAR* s)
{
    std::string out;
    for (; *s; ++s)
        out += static_cast<char>(*s);
    return out;
}

} // namespace

TEST(GdiplusFaces, SameFaceAsGdi)
{
    struct Case {
        const char16_t* name;
        const char* family; // null: whatever the closest match is
    } const cases[] = {
        { u"Arial", "Liberation Sans" },       { u"Tahoma", "DejaVu Sans" },
        { u"Courier New", "Liberation Mono" }, { u"Times New Roman", "Liberation Serif" },
        { u"No Such Face", nullptr },
    };
    const char* text = "Waving quick brown foxes";
    const int em = 40;
    for (const Case& c : cases) {
        const std::string name = Narrow(c.name);
        SCOPED_TRACE(name);
        FontFamily family(c.name);
        ASSERT_EQ(family.GetLastStatus(), Ok);
        WCHAR got[32] {};
        ASSERT_EQ(family.GetFamilyName(got), Ok);
        if (c.family) {
            EXPECT_EQ(Narrow(got), c.family);
        }

        Font font(&family, static_cast<REAL>(em), FontStyleRegular, UnitPixel);
        Bitmap b(8, 8);
        Graphics g(&b);
        RectF box;
        std::u16string wide(text, text + std::char_traits<char>::length(text));
        ASSERT_EQ(g.MeasureString(wide.c_str(), -1, &font, PointF(0, 0), &box), Ok);
        // GDI sums whole-pixel advances; half a pixel a character at most.
        const int gdi = GdiWidth(name.c_str(), em, text);
        ASSERT_GT(gdi, 0);
        EXPECT_NEAR(box.Width, gdi, 0.5 * static_cast<double>(wide.size()));
    }
}

// A GDI font description takes GDI's face: without a name, the default of
// its pitch and family.
TEST(GdiplusFaces, FromLogFont)
{
    struct Case {
        const char* face;
        BYTE pitchAndFamily;
        const char* family;
    } const cases[] = {
        { "", FIXED_PITCH, "Liberation Mono" },
        { "", VARIABLE_PITCH | FF_ROMAN, "Liberation Serif" },
        { "", VARIABLE_PITCH | FF_SWISS, "Liberation Sans" },
        { "MS Sans Serif", FIXED_PITCH, "DejaVu Sans" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + "/" + std::to_string(c.pitchAndFamily));
        LOGFONTA lf {};
        lf.lfHeight = -20;
        lf.lfPitchAndFamily = c.pitchAndFamily;
        std::strncpy(lf.lfFaceName, c.face, LF_FACESIZE - 1);
        Font font(nullptr, &lf);
        ASSERT_EQ(font.GetLastStatus(), Ok);
        FontFamily family;
        ASSERT_EQ(font.GetFamily(&family), Ok);
        WCHAR got[32] {};
        ASSERT_EQ(family.GetFamilyName(got), Ok);
        EXPECT_EQ(Narrow(got), c.family);
    }
}

// "Marlett" draws the built-in symbols: "6" is the drop arrow, wider at the
// top than at the bottom.
TEST(GdiplusFaces, MarlettDrawsSymbols)
{
    Font font(u"Marlett", 32, FontStyleRegular, UnitPixel);
    ASSERT_EQ(font.GetLastStatus(), Ok);
    Bitmap b(48, 48);
    Graphics g(&b);
    SolidBrush ink(Color(255, 0, 0, 0));
    ASSERT_EQ(g.DrawString(u"6", -1, &font, PointF(4, 4), &ink), Ok);
    auto inked = [&](int x, int y) { return (b.Pixels()[static_cast<size_t>(y) * 48 + x] >> 24) > 128; };
    int top = -1, bottom = -1;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            if (inked(x, y)) {
                top = top < 0 ? y : top;
                bottom = y;
            }
    ASSERT_GE(top, 0) << "no ink";
    int topWidth = 0, bottomWidth = 0;
    for (int x = 0; x < 48; ++x) {
        topWidth += inked(x, top);
        bottomWidth += inked(x, bottom);
    }
    EXPECT_GT(topWidth, 3 * bottomWidth);
}
