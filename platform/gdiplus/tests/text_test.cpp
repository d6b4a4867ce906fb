/*
 * Draws, measures and outlines text, then checks the results against the pixels or path bounds
 * they leave. One helper reduces a bitmap to the box around its ink; another returns a whole
 * picture so that two renderings can be compared for equality. Expectations are relations such as
 * a centre, a ratio or a tolerance, so no reference pictures are stored. The tests share no
 * variables: each builds its own fonts and surfaces.
 */
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace Gdiplus;

namespace {

// The smallest rectangle holding every pixel with some alpha.
Rect Ink(const Bitmap& b)
{
    // The far edges are exclusive: a single inked pixel at (3, 4) gives left 3, right 4 and so
    // width 1. With no ink, right stays -1 and the result is an empty Rect.
    int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    for (int y = 0; y < static_cast<int>(b.GetHeight()); ++y)
        for (int x = 0; x < static_cast<int>(b.GetWidth()); ++x)
            if (b.Pixels()[static_cast<size_t>(y) * b.GetWidth() + x] >> 24) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
    return right < 0 ? Rect() : Rect(left, top, right - left, bottom - top);
}

// Returns a copy of all 220 by 60 pixels, so comparing two results with == compares every pixel,
// position included. The status is checked with EXPECT because a gtest ASSERT returns without a
// value and cannot be used in a function that returns one.
std::vector<uint32_t> Draw(const std::u16string& text, const RectF& box, const StringFormat* format, const Font& font)
{
    Bitmap b(220, 60);
    Graphics g(&b);
    SolidBrush ink(Color(255, 0, 0, 0));
    EXPECT_EQ(g.DrawString(text.c_str(), -1, &font, box, format, &ink), Ok);
    return std::vector<uint32_t>(b.Pixels(), b.Pixels() + 220 * 60);
}

} // namespace

TEST(GdiplusText, CentredByTheInk)
{
    Font font(FontFamily::GenericSansSerif(), 24, FontStyleRegular, UnitPixel);
    ASSERT_EQ(font.GetLastStatus(), Ok);
    StringFormat centred;
    centred.SetAlignment(StringAlignmentCenter);
    centred.SetLineAlignment(StringAlignmentCenter);
    struct Case {
        const char* name;
        RectF box;
    } const cases[] = { { "wide box", { 0, 0, 200, 80 } }, { "offset box", { 30, 10, 120, 50 } } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap b(200, 80);
        Graphics g(&b);
        g.SetTextRenderingHint(TextRenderingHintAntiAlias);
        SolidBrush ink(Color(255, 0, 0, 0));
        ASSERT_EQ(g.DrawString(u"HOLA", -1, &font, c.box, &centred, &ink), Ok);
        const Rect r = Ink(b);
        // Stops on a blank or nearly blank bitmap, whose ink centre would mean nothing in the
        // checks below.
        ASSERT_GT(r.Width, 30);
        // Centres are compared, not edges: the offset box must have its ink centred near x = 30 +
        // 120 / 2 = 90 and y = 10 + 50 / 2 = 35. Dividing by 2.0 keeps the half pixel of an odd
        // ink width.
        EXPECT_NEAR(r.X + r.Width / 2.0, c.box.X + c.box.Width / 2, 2.0);
        EXPECT_NEAR(r.Y + r.Height / 2.0, c.box.Y + c.box.Height / 2, 2.0);
    }
}

TEST(GdiplusText, MeasureAgreesWithTheInk)
{
    Font font(u"Arial", 18, FontStyleBold, UnitPixel); // any installed sans face stands in
    ASSERT_EQ(font.GetLastStatus(), Ok);
    Bitmap b(220, 60);
    Graphics g(&b);
    SolidBrush ink(Color(255, 0, 0, 0));
    const char16_t* text = u"Measured text";
    g.DrawString(text, -1, &font, PointF(5, 5), &ink);
    RectF measured;
    ASSERT_EQ(g.MeasureString(text, -1, &font, PointF(5, 5), &measured), Ok);
    const Rect r = Ink(b);
    // The ink must lie inside the measured rectangle, with one pixel of slack on each side for
    // partly covered edge pixels.
    EXPECT_GE(r.X + 1, measured.X);
    EXPECT_LE(r.GetRight(), measured.GetRight() + 1);
    EXPECT_GE(r.Y + 1, measured.Y);
    EXPECT_LE(r.GetBottom(), measured.GetBottom() + 1);
    // Containment alone would accept a far too large measurement, so the width must also come
    // within 6 pixels of the ink. The height is that of a full line, not of the ink, hence the
    // comparison with the font's height.
    EXPECT_NEAR(measured.Width, r.Width, 18 / 3.0);
    EXPECT_NEAR(measured.Height, font.GetHeight(&g), 0.01);

    // Wrapping in a narrow box: several lines, each within the width.
    INT fitted = 0, lines = 0;
    RectF wrapped;
    // A layout height of 0 sets no limit, so all 27 characters are expected to fit, however many
    // lines they take.
    g.MeasureString(u"one two three four five six", -1, &font, RectF(0, 0, 70, 0), nullptr, &wrapped, &fitted, &lines);
    EXPECT_GE(lines, 3);
    EXPECT_LE(wrapped.Width, 70);
    EXPECT_EQ(fitted, 27);
    // With the line limit, only whole lines that fit the height.
    StringFormat limited(StringFormatFlagsLineLimit);
    // Room for two and a half lines: the half line must not count, which leaves 2 lines and part
    // of the text unfitted.
    g.MeasureString(u"one two three four five six", -1, &font, RectF(0, 0, 70, font.GetHeight(&g) * 2.5f), &limited,
                    &wrapped, &fitted, &lines);
    EXPECT_EQ(lines, 2);
    EXPECT_LT(fitted, 27);
}

TEST(GdiplusText, EllipsisWhenTooLong)
{
    Font font(FontFamily::GenericSansSerif(), 16, FontStyleRegular, UnitPixel);
    const std::u16string text = u"A caption far too long for its box";
    StringFormat trimmed(StringFormatFlagsNoWrap);
    trimmed.SetTrimming(StringTrimmingEllipsisCharacter);
    const RectF box(0, 0, 100, 30);
    const std::vector<uint32_t> drawn = Draw(text, box, &trimmed, font);
    // What is drawn is some beginning of the text followed by an ellipsis.
    StringFormat plain(StringFormatFlagsNoWrap);
    plain.SetTrimming(StringTrimmingNone);
    bool found = false;
    // The cut position depends on the face, so each proper beginning is tried until one gives the
    // same picture. Spaces before the cut are dropped: "A " is tried as "A" plus the ellipsis.
    for (size_t keep = 1; keep < text.size() && !found; ++keep) {
        std::u16string candidate = text.substr(0, keep);
        while (!candidate.empty() && candidate.back() == u' ')
            candidate.pop_back();
        found = Draw(candidate + u"\u2026", box, &plain, font) == drawn;
    }
    EXPECT_TRUE(found);
    // Without trimming the text runs to the box's edge and is cut there.
    EXPECT_NE(Draw(text, box, &plain, font), drawn);
}

TEST(GdiplusText, StringOutlinesInAPath)
{
    GraphicsPath path;
    ASSERT_EQ(path.AddString(u"Ol", -1, FontFamily::GenericSerif(), FontStyleRegular, 40, PointF(10, 10), nullptr), Ok);
    ASSERT_GT(path.GetPointCount(), 10);
    RectF bounds;
    path.GetBounds(&bounds);
    // The outline starts slightly right of the origin at 10 because of the O's side bearing, and
    // its height stays below the em size of 40.
    EXPECT_GT(bounds.X, 10);
    EXPECT_LT(bounds.X, 16);
    EXPECT_GT(bounds.Height, 25);
    EXPECT_LT(bounds.Height, 40);
    // The O's counter is a hole.
    EXPECT_FALSE(path.IsVisible(bounds.X + 14, bounds.Y + bounds.Height / 2));
}

TEST(GdiplusText, StyleBitsChangeTheInk)
{
    struct Drawn {
        Rect ink;
        bool barred; // some row is inked across nearly the whole word
    };
    auto draw = [](INT style, Unit unit) {
        Font font(FontFamily::GenericSansSerif(), 20, style, unit);
        Bitmap b(220, 60);
        Graphics g(&b);
        SolidBrush ink(Color(255, 0, 0, 0));
        g.DrawString(u"Shame", -1, &font, PointF(4, 4), &ink);
        Drawn d { Ink(b), false };
        // The bar is looked for only inside the ink box; a blank bitmap has no rows there and
        // stays unbarred.
        for (int y = d.ink.Y; y < d.ink.GetBottom(); ++y) {
            int run = 0, longest = 0;
            for (int x = d.ink.X; x < d.ink.GetRight(); ++x) {
                // A pixel of half coverage or less ends the run, so faint edges do not join
                // separate letters.
                run = (b.Pixels()[y * 220 + x] >> 24) > 128 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            // Nine tenths in integer arithmetic: for ink 60 wide a run of 54 counts as a bar, one
            // of 53 does not.
            d.barred |= longest * 10 >= d.ink.Width * 9;
        }
        return d;
    };
    const Drawn regular = draw(FontStyleRegular, UnitPixel);
    EXPECT_FALSE(regular.barred);
    struct Case {
        const char* name;
        INT style;
        Unit unit;
        bool wider, barred;
    } const cases[] = {
        { "bold", FontStyleBold, UnitPixel, true, false },
        { "underline", FontStyleUnderline, UnitPixel, false, true },
        { "strike-out", FontStyleStrikeout, UnitPixel, false, true },
        { "points are larger than pixels", FontStyleRegular, UnitPoint, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Drawn d = draw(c.style, c.unit);
        // Comparing both ways also checks that underline and strike-out do not widen the ink by
        // more than 2 pixels.
        EXPECT_EQ(d.ink.Width > regular.ink.Width + 2, c.wider);
        EXPECT_EQ(d.barred, c.barred);
    }
    // Italic leans: not the same pixels as upright.
    Font upright(FontFamily::GenericSansSerif(), 20, FontStyleRegular, UnitPixel);
    Font italic(FontFamily::GenericSansSerif(), 20, FontStyleItalic, UnitPixel);
    EXPECT_NE(Draw(u"I", RectF(0, 0, 40, 40), nullptr, upright), Draw(u"I", RectF(0, 0, 40, 40), nullptr, italic));
}

// Text past the largest size the font engine makes (sizes are 16.16 fixed
// point) is measured and outlined at that size and scaled; drawn, it is
// refused as too large instead of handing the engine a size it fails on.
TEST(GdiplusText, SizesPastTheFontEngineScaleOrAreRefused)
{
    Bitmap b(40, 40);
    Graphics g(&b);
    const char16_t* text = u"Hello";
    RectF small, large;
    Font at1000(u"Arial", 1000, FontStyleRegular, UnitPixel);
    Font at100000(u"Arial", 100000, FontStyleRegular, UnitPixel);
    ASSERT_EQ(g.MeasureString(text, -1, &at1000, PointF(0, 0), &small), Ok);
    ASSERT_EQ(g.MeasureString(text, -1, &at100000, PointF(0, 0), &large), Ok);
    // The tolerance of one small width is 1 percent of the expected large one, leaving room for
    // rounding and hinting at the smaller size.
    EXPECT_NEAR(large.Width, small.Width * 100, small.Width);
    EXPECT_NEAR(at100000.GetHeight(&g), at1000.GetHeight(&g) * 100, at1000.GetHeight(&g));

    GraphicsPath smallPath, largePath;
    ASSERT_EQ(
        smallPath.AddString(text, -1, FontFamily::GenericSansSerif(), FontStyleRegular, 1000, PointF(0, 0), nullptr),
        Ok);
    ASSERT_EQ(
        largePath.AddString(text, -1, FontFamily::GenericSansSerif(), FontStyleRegular, 100000, PointF(0, 0), nullptr),
        Ok);
    RectF smallBounds, largeBounds;
    smallPath.GetBounds(&smallBounds);
    largePath.GetBounds(&largeBounds);
    EXPECT_NEAR(largeBounds.Width, smallBounds.Width * 100, smallBounds.Width);

    SolidBrush ink(Color(255, 0, 0, 0));
    EXPECT_EQ(g.DrawString(text, -1, &at100000, PointF(0, 0), &ink), ValueOverflow);
    // Through a transform too.
    g.ScaleTransform(100, 100);
    // The font's 1000 pixels become 100000 under the transform, so the limit applies to the size
    // on the device, not to the font's own.
    EXPECT_EQ(g.DrawString(text, -1, &at1000, PointF(0, 0), &ink), ValueOverflow);
    g.ResetTransform();
    // The same call succeeds once the scale is gone, so the refusals above left the Graphics
    // usable.
    EXPECT_EQ(g.DrawString(text, -1, &at1000, PointF(0, 0), &ink), Ok);
}
