/*
 * Checks the style tables, corner and pointer geometry, animation timing and painting of callout
 * figures, then renders sample sheets as PNG files. The first tests compare free functions and
 * CCalloutFigure methods with rows of hand-worked numbers. The middle ones draw a figure twice
 * with equal arguments, once to a surface and once to a path, and compare ink with outline. The
 * sheet tests set up a fresh figure through Prepare for every cell, draw it, and pass the finished
 * bitmap to SaveSheet, which needs the LINTAVO_BINARY_DIR environment variable.
 */
#include "recorder/overlays/Figures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace Gdiplus;

namespace {

// One expected line of the style table. The six flags follow the order in which the test below
// asks its predicates, so a new flag must be added at the same place in the struct and in the
// rows.
struct StyleRow {
    int style;
    bool text, outline, fill, second, rotate, magnifier;
    double aspect;
};

// Row n holds style n, from 0 to 26. The flags are independent of each other: style 8 has a fill
// but no outline or second colour, while style 15 has an outline but no fill.
const StyleRow kStyles[] = {
    { 0, 1, 0, 0, 0, 0, 0, 1.0 },   { 1, 1, 1, 1, 1, 0, 0, 2.57 },  { 2, 1, 1, 1, 1, 0, 0, 1.88 },
    { 3, 1, 1, 1, 1, 0, 0, 1.71 },  { 4, 1, 1, 1, 1, 0, 0, 1.0 },   { 5, 1, 1, 1, 1, 0, 0, 1.0 },
    { 6, 1, 1, 1, 1, 0, 0, 1.0 },   { 7, 1, 1, 1, 1, 1, 0, 2.0 },   { 8, 1, 0, 1, 0, 1, 0, 2.92 },
    { 9, 1, 0, 1, 0, 0, 0, 1.56 },  { 10, 1, 0, 1, 0, 0, 0, 1.56 }, { 11, 1, 0, 1, 0, 0, 0, 1.39 },
    { 12, 1, 1, 1, 1, 1, 0, 3.33 }, { 13, 0, 0, 1, 1, 1, 1, 1.0 },  { 14, 0, 0, 1, 1, 1, 1, 2.4 },
    { 15, 0, 1, 0, 0, 0, 1, 1.0 },  { 16, 0, 1, 0, 0, 0, 1, 1.0 },  { 17, 0, 1, 0, 0, 0, 1, 1.0 },
    { 18, 0, 1, 1, 1, 0, 0, 1.4 },  { 19, 0, 1, 1, 1, 0, 0, 1.4 },  { 20, 0, 1, 1, 1, 0, 0, 0.86 },
    { 21, 0, 1, 1, 1, 0, 0, 1.0 },  { 22, 0, 1, 1, 1, 0, 0, 1.0 },  { 23, 0, 1, 1, 1, 0, 0, 1.12 },
    { 24, 0, 1, 1, 1, 0, 0, 0.67 }, { 25, 0, 1, 1, 0, 0, 0, 1.27 }, { 26, 0, 1, 1, 0, 0, 0, 4.28 },
};

TEST(CalloutStyles, PredicatesAndAspectRatios)
{
    // The EXPECT checks let the loop carry on after a mismatch, and the trace names the style, so
    // one run reports the wrong entries of the whole table.
    for (const StyleRow& row : kStyles) {
        SCOPED_TRACE("style " + std::to_string(row.style));
        EXPECT_EQ(StyleCanHoldText(row.style), row.text);
        EXPECT_EQ(StyleHasOutline(row.style), row.outline);
        EXPECT_EQ(StyleHasFill(row.style), row.fill);
        EXPECT_EQ(StyleHasSecondFillColor(row.style), row.second);
        EXPECT_EQ(StyleCanRotate(row.style), row.rotate);
        EXPECT_EQ(StyleIsMagnifier(row.style), row.magnifier);
        EXPECT_DOUBLE_EQ(StyleAspectRatio(row.style), row.aspect);
    }
    // Values past the gallery hold text and have an outline but no fill.
    EXPECT_TRUE(StyleCanHoldText(27));
    EXPECT_TRUE(StyleHasOutline(27));
    EXPECT_FALSE(StyleHasFill(27));
}

TEST(CalloutGeometry, CornersOfEveryOrientation)
{
    // x 100, y 50, w 40, h 20: d = trunc(sqrt(800)) = 28, e = trunc(sqrt(200)) = 14.
    struct Row {
        // The numbers do not follow the angle: 1 is 0°, then 5, 3, 7, 0, 6, 2 and 4 add 45° each.
        // Angles turn clockwise on the screen, where y grows downward: at 90° the width of 40
        // points down, which puts p1 at (100, 90), and the height of 20 points left, which puts p2
        // at (80, 50). p3 is p1 + p2 - p0, here (80, 90).
        int orientation;
        double angle;
        POINT p1, p2, p3;
    } rows[] = {
        { 1, 0, { 140, 50 }, { 100, 70 }, { 140, 70 } },   { 0, 180, { 60, 50 }, { 100, 30 }, { 60, 30 } },
        { 3, 90, { 100, 90 }, { 80, 50 }, { 80, 90 } },    { 2, 270, { 100, 10 }, { 120, 50 }, { 120, 10 } },
        { 4, 315, { 128, 22 }, { 114, 64 }, { 142, 36 } }, { 5, 45, { 128, 78 }, { 86, 64 }, { 114, 92 } },
        { 6, 225, { 72, 22 }, { 114, 36 }, { 86, 8 } },    { 7, 135, { 72, 78 }, { 86, 36 }, { 58, 64 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("orientation " + std::to_string(row.orientation));
        POINT p0 {}, p1 {}, p2 {}, p3 {};
        RotatedCornerPoints(100, 50, 40, 20, row.orientation, &p0, &p1, &p2, &p3);
        EXPECT_EQ(OrientationAngle(row.orientation), row.angle);
        // The first corner is the anchor of the rotation, so it stays at (100, 50) whatever the
        // orientation.
        EXPECT_EQ(p0.x, 100);
        EXPECT_EQ(p0.y, 50);
        EXPECT_EQ(p1.x, row.p1.x);
        EXPECT_EQ(p1.y, row.p1.y);
        EXPECT_EQ(p2.x, row.p2.x);
        EXPECT_EQ(p2.y, row.p2.y);
        EXPECT_EQ(p3.x, row.p3.x);
        EXPECT_EQ(p3.y, row.p3.y);
    }
    // Orientation 8 lies past the eight known ones. The call must leave its outputs alone, which
    // the preset 7 shows, and must not write through the three null pointers.
    POINT untouched { 7, 7 };
    RotatedCornerPoints(100, 50, 40, 20, 8, &untouched, nullptr, nullptr, nullptr);
    EXPECT_EQ(untouched.x, 7);
    // An unknown orientation reads as unrotated, the same angle as orientation 1.
    EXPECT_EQ(OrientationAngle(9), 0.0);
}

TEST(CalloutGeometry, PointerSide)
{
    // Body (0, 0, 100, 40): half sizes 50 and 20.
    struct Row {
        // The deciding number is how far the tip lies beyond the half size on each axis. For (95,
        // 20) that is 45 - 50 = -5 across and 0 - 20 = -20 down; -5 is larger, so the right side
        // wins although the tip is inside. For (-30, -30) both are 30, and the tie goes to the
        // vertical axis, here the top.
        POINT tip;
        int side;
    } rows[] = {
        { { 200, 20 }, PointerSideRight },
        { { -100, 20 }, PointerSideLeft },
        { { 50, -60 }, PointerSideTop },
        { { 50, 100 }, PointerSideBottom },
        // 30 beyond the right edge and 30 below the bottom: a tie goes to the bottom.
        { { 130, 70 }, PointerSideBottom },
        { { -30, -30 }, PointerSideTop },
        // Inside the body the nearer edge still decides.
        { { 95, 20 }, PointerSideRight },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.tip.x) + "," + std::to_string(row.tip.y));
        EXPECT_EQ(PointerSideOf(0, 0, 100, 40, row.tip), row.side);
    }
}

TEST(CalloutGeometry, PointerBase)
{
    // c = 18, b = 14, g = 16; the body spans x 0..100, y 0..60.
    struct Row {
        const char* name;
        // Straight pointers centre the base of 14 under the tip: tip 50 gives 43 to 57. Curved
        // ones first shift that centre toward the middle by the tip's distance from the edge: tip
        // (30, -10) centres on 40 and gives 33 to 47. The result is then held to the margin of 9:
        // tip (60, -50) would centre on 10 and start at 3, so it becomes 9 to 23.
        int pointerStyle, side, w;
        // base1 to base2 runs clockwise around the body: rightward on top, down the right side,
        // leftward at the bottom, up the left. The order of the two points therefore matters as
        // much as their places.
        POINT tip, base1, base2;
    } rows[] = {
        { "top, middle", 0, PointerSideTop, 100, { 50, -40 }, { 43, 0 }, { 57, 0 } },
        { "top, near the first end", 0, PointerSideTop, 100, { 16, -40 }, { 9, 0 }, { 23, 0 } },
        { "top, near the second end", 0, PointerSideTop, 100, { 84, -40 }, { 77, 0 }, { 91, 0 } },
        { "top, narrower than c + b", 0, PointerSideTop, 30, { 20, -40 }, { 9, 0 }, { 23, 0 } },
        { "bottom runs right to left", 0, PointerSideBottom, 100, { 50, 100 }, { 57, 60 }, { 43, 60 } },
        { "right runs downward", 0, PointerSideRight, 100, { 150, 30 }, { 100, 23 }, { 100, 37 } },
        { "left runs upward", 0, PointerSideLeft, 100, { -50, 30 }, { 0, 37 }, { 0, 23 } },
        // Curved: the base leans toward the middle by the tip's distance.
        { "curved, before the middle", 1, PointerSideTop, 100, { 30, -10 }, { 33, 0 }, { 47, 0 } },
        { "curved, past the middle", 1, PointerSideTop, 100, { 70, -10 }, { 53, 0 }, { 67, 0 } },
        { "curved, centred past the margin is clamped", 1, PointerSideTop, 100, { 60, -50 }, { 9, 0 }, { 23, 0 } },
        { "curved, near the second end", 1, PointerSideTop, 100, { 95, -5 }, { 77, 0 }, { 91, 0 } },
        { "curved, narrower than c + b", 1, PointerSideTop, 30, { 20, -5 }, { 9, 0 }, { 23, 0 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CCalloutFigure figure;
        figure.m_pointerStyle = row.pointerStyle;
        POINT base1 {}, base2 {};
        // Width varies by row while the height stays 60. An ASSERT is used because the coordinates
        // compared below mean nothing when the call reports failure.
        ASSERT_TRUE(figure.PointerBasePoints(row.side, 0, 0, row.w, 60, row.tip, &base1, &base2));
        EXPECT_EQ(base1.x, row.base1.x);
        EXPECT_EQ(base1.y, row.base1.y);
        EXPECT_EQ(base2.x, row.base2.x);
        EXPECT_EQ(base2.y, row.base2.y);
        // Never closer than half the corner diameter to a corner.
        const bool along = row.side == PointerSideTop || row.side == PointerSideBottom;
        // This looks at the lower end of the base, whichever of the two points that is on the
        // given side. In the rows 30 wide the margin at the first corner takes precedence: the
        // base ends at 23, which leaves 7 to the other corner.
        const LONG lo = std::min(along ? base1.x : base1.y, along ? base2.x : base2.y);
        EXPECT_GE(lo, 9);
    }
    CCalloutFigure figure;
    POINT base1 {}, base2 {};
    // A value that names no side is refused through the return value, both for PointerSideNone and
    // for 4.
    EXPECT_FALSE(figure.PointerBasePoints(PointerSideNone, 0, 0, 100, 60, { 0, 0 }, &base1, &base2));
    EXPECT_FALSE(figure.PointerBasePoints(4, 0, 0, 100, 60, { 0, 0 }, &base1, &base2));
}

TEST(CalloutAnimation, RunsAndProgress)
{
    // With 10 frames the animation runs up to frame 7 and rests from 8 on. Looping folds the frame
    // by the count first: 13 becomes 3 and runs, 18 becomes 8 and rests. Without looping, 13 is
    // simply past the end. Counts of 1 and 0 do not run, and 0 with looping must not lead to a
    // division by zero.
    struct Row {
        long n;
        bool loop;
        long frame;
        bool runs;
    } rows[] = {
        { 10, false, 7, true },  { 10, false, 8, false }, { 10, false, 13, false }, { 10, true, 13, true },
        { 10, true, 18, false }, { 1, false, 0, false },  { 0, true, 0, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.n) + (row.loop ? " looping, frame " : ", frame ") + std::to_string(row.frame));
        EXPECT_EQ(AnimationRunsAt(row.n, row.loop, row.frame), row.runs);
    }
    CCalloutFigure figure;
    EXPECT_EQ(figure.AnimationProgress(5), 1.0); // not animated
    figure.m_lAnimationFrameCount = 10;
    figure.m_bLoopAnimation = TRUE;
    // For 10 frames the progress is the frame divided by 7, the last running frame. Frame 13 loops
    // back to 3 and gives the same 3/7, and frame 9 is capped at 1 rather than giving 9/7.
    EXPECT_DOUBLE_EQ(figure.AnimationProgress(3), 3 / 7.0);
    EXPECT_DOUBLE_EQ(figure.AnimationProgress(13), 3 / 7.0);
    EXPECT_EQ(figure.AnimationProgress(9), 1.0);
}

// The figure of a style painted alone (no pointer, no text) at (20, 20, w, h).
struct Painted {
    // The bitmap is 40 larger than the figure, a margin of 20 on every side. Both DrawFigure calls
    // must get the same arguments, since the tests compare the painted pixels with the path at
    // equal coordinates.
    Painted(int style, int w, int h, long frame = 0, long frames = 0)
        : bitmap(w + 40, h + 40)
        , outline(FillModeWinding)
    {
        figure.m_graphicStyle = style;
        figure.m_lAnimationFrameCount = frames;
        figure.m_fillClr2 = 0x4080C0;
        Graphics g(&bitmap);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        figure.DrawFigure(&g, 20, 20, w, h, { -9999, -9999 }, 255, frame, nullptr);
        figure.DrawFigure(nullptr, 20, 20, w, h, { -9999, -9999 }, 255, frame, &outline);
    }
    // Takes the top byte of a 32-bit pixel. Rows are taken to be exactly one bitmap width apart,
    // and x and y are not checked, so they must lie inside the bitmap.
    BYTE AlphaAt(int x, int y) const { return bitmap.Pixels()[y * bitmap.GetWidth() + x] >> 24; }
    CCalloutFigure figure;
    Bitmap bitmap;
    GraphicsPath outline;
};

TEST(CalloutFigures, HitOutlineMatchesTheInk)
{
    for (int style = 0; style < GraphicStyleCount; ++style) {
        SCOPED_TRACE("style " + std::to_string(style));
        // The height is fixed and the width follows the aspect ratio, cut to a whole pixel: style
        // 26 gets 60 * 4.28 = 256.8, so 256.
        const int h = 60, w = static_cast<int>(60 * StyleAspectRatio(style));
        Painted painted(style, w, h);
        const int cx = 20 + w / 2, cy = 20 + h / 2;
        // Text only paints nothing without text, but its outline is the
        // rectangle; a magnifier's area is its whole lens, where the zoomed
        // picture shows through.
        if (style == GraphicStyleTextOnly || StyleIsMagnifier(style))
            EXPECT_TRUE(painted.outline.IsVisible(cx, cy));
        else
            EXPECT_EQ(painted.outline.IsVisible(cx, cy) != FALSE, painted.AlphaAt(cx, cy) > 128);
        RectF bounds;
        painted.outline.GetBounds(&bounds);
        EXPECT_GT(bounds.Width, 0);
        // Within the rectangle grown by the pen; the pin of a note stands 5
        // pixels above it, and the markers' widened strokes may reach 3.
        const REAL grow = 1.0f + 3.0f;
        // Pen and strokes allow 1 + 3 = 4 pixels around the rectangle. Styles 5 and 6 get 5 more
        // at the top alone, so their outline may start at y 11 instead of 16.
        const REAL top = (style == 5 || style == 6) ? 5.0f : 0.0f;
        EXPECT_GE(bounds.X, 20 - grow);
        EXPECT_GE(bounds.Y, 20 - grow - top);
        EXPECT_LE(bounds.X + bounds.Width, 20 + w + grow);
        EXPECT_LE(bounds.Y + bounds.Height, 20 + h + grow);
    }
}

TEST(CalloutFigures, NothingToDoWithoutSurfaceOrPath)
{
    CCalloutFigure figure;
    // With neither a surface nor a path the call has nowhere to draw and returns 0 instead of
    // using a null pointer; AddPointer does the same for a null path.
    EXPECT_EQ(figure.DrawFigure(nullptr, 0, 0, 10, 10, { 0, 0 }, 255, 0, nullptr), 0);
    EXPECT_EQ(figure.AddPointer(PointerSideTop, { 0, 0 }, { 5, -5 }, { 10, 0 }, nullptr, 0, 0, 10, 10, 0), 0);
}

TEST(CalloutFigures, TransparentFillKeepsTheOutline)
{
    Painted solid(GraphicStyleStop, 40, 40);
    CCalloutFigure& figure = solid.figure;
    // The flag is set after the constructor of Painted has drawn, so its bitmap keeps the filled
    // figure as the counterpart. The second bitmap is 80 wide like the first, and the same pixel
    // (40, 40) is the centre in both.
    figure.m_bMakeFillTransparent = TRUE;
    Bitmap bitmap(80, 80);
    Graphics g(&bitmap);
    figure.DrawFigure(&g, 20, 20, 40, 40, { -9999, -9999 }, 255, 0, nullptr);
    EXPECT_EQ(bitmap.Pixels()[40 * 80 + 40] >> 24, 0u);
    EXPECT_EQ(bitmap.Pixels()[20 * 80 + 40] >> 24, 255u); // the top edge
    EXPECT_EQ(solid.AlphaAt(40, 40), 255);
}

// The picture sheets: every style with a pointer, and four frames of each
// animation, written to the build folder for review (and kept beside the
// tests as tests/pictures/).
CLSID PngEncoder()
{
    UINT count = 0, size = 0;
    GetImageEncodersSize(&count, &size);
    // The size is in bytes and exceeds count * sizeof(ImageCodecInfo), because GDI+ stores the
    // strings that the entries point to in the same block. The block must outlive every use of
    // codecs; the CLSID is returned by value.
    std::vector<BYTE> block(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(block.data());
    GetImageEncoders(count, size, codecs);
    for (UINT i = 0; i < count; ++i)
        if (std::u16string(codecs[i].MimeType) == u"image/png")
            return codecs[i].Clsid;
    // An ASSERT macro returns without a value and would not compile in a function that returns a
    // CLSID, so the failure is recorded this way.
    ADD_FAILURE() << "no PNG encoder";
    return {};
}

void SaveSheet(Bitmap& sheet, const char* name)
{
    const char* dir = std::getenv("LINTAVO_BINARY_DIR");
    // Must come before the path is built, as a null pointer is no valid path source. It leaves
    // SaveSheet alone, not the calling test, which is why the callers save as their last step.
    ASSERT_NE(dir, nullptr);
    const std::filesystem::path folder = std::filesystem::path(dir) / "pictures";
    std::filesystem::create_directories(folder);
    const std::u16string path = (folder / name).u16string();
    const CLSID png = PngEncoder();
    ASSERT_EQ(sheet.Save(reinterpret_cast<const WCHAR*>(path.c_str()), &png), Ok);
}

void Prepare(CCalloutFigure& figure, int style)
{
    figure.m_graphicStyle = style;
    figure.m_fillClr1 = 0xE0F4FF;
    figure.m_fillClr2 = 0x3070D0;
    figure.m_outlineClr = 0x402010;
    figure.m_lOutlinePenWidth = 2;
    // These styles have a fill but no second colour and no outline, so the first colour has to
    // carry the figure. A strong one stands out from the nearly white sheet better than the pale
    // default.
    if (style == 9 || style == 10 || style == 11 || style == 8)
        figure.m_fillClr1 = 0x2020E0;
    // Styles 9 to 11 can hold text but are shown without it. The font is rebuilt after the size
    // has been set.
    if (StyleCanHoldText(style) && style != 9 && style != 10 && style != 11) {
        figure.m_textString = "Style " + std::to_string(style);
        figure.m_iFontSize = 14;
        figure.RebuildFont();
    }
}

TEST(CalloutPictures, SheetOfAllStylesWithPointers)
{
    // The row count is rounded up: 27 styles in 6 columns give (27 + 5) / 6 = 5 rows, the last one
    // partly filled.
    const int cell = 190, columns = 6, rows = (GraphicStyleCount + columns - 1) / columns;
    Bitmap sheet(cell * columns, cell * rows);
    Graphics g(&sheet);
    g.Clear(Color(255, 250, 250, 250));
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    for (int style = 0; style < GraphicStyleCount; ++style) {
        CCalloutFigure figure;
        Prepare(figure, style);
        const int cx = (style % columns) * cell, cy = (style / columns) * cell;
        const double r = StyleAspectRatio(style);
        // The longer side is 110 and the other follows the ratio, cut to a whole pixel: 2.57 gives
        // 110 x 42, and 0.67 gives 73 x 110.
        const int w = r >= 1 ? 110 : static_cast<int>(110 * r), h = r >= 1 ? static_cast<int>(110 / r) : 110;
        const bool callout = style <= 6;
        figure.m_bHasPointer = callout;
        // Each callout column tries another pointer style and side.
        figure.m_pointerStyle = style % 3;
        const int x = cx + 40, y = cy + 40;
        // The tips lie below, to the upper right and to the lower left. The index style % 3 also
        // picks the pointer style, so each style of pointer goes with one place of the tip.
        const POINT tips[3] = { { x + w / 3, y + h + 45 }, { x + w + 40, y - 25 }, { x - 30, y + h + 40 } };
        const POINT tip = tips[style % 3];
        figure.DrawFigure(&g, x, y, w, h, tip, 255, 0, nullptr);
    }
    SaveSheet(sheet, "callout_styles.png");
}

TEST(CalloutPictures, FourFramesOfEachAnimation)
{
    // The strip height and the loop bound repeat the length of this list as 7, so adding a style
    // means changing them too.
    const int animated[] = { 3, 7, 8, 9, 10, 11, 12 };
    const int cell = 170;
    Bitmap strip(cell * 4, cell * 7);
    Graphics g(&strip);
    g.Clear(Color(255, 250, 250, 250));
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    for (int row = 0; row < 7; ++row) {
        for (int step = 0; step < 4; ++step) {
            CCalloutFigure figure;
            Prepare(figure, animated[row]);
            figure.m_lAnimationFrameCount = 10;
            figure.m_bLoopAnimation = FALSE;
            const double r = StyleAspectRatio(animated[row]);
            const int w = 130, h = static_cast<int>(130 / r);
            const int x = step * cell + 20, y = row * cell + 30;
            figure.m_bHasPointer = animated[row] == 3;
            // Frames 0, 2, 4 and 7: the start, two steps on and the end.
            const long frames[4] = { 0, 2, 4, 7 };
            figure.DrawFigure(&g, x, y, w, h, { x - 10, y + h + 50 }, 255, frames[step], nullptr);
        }
    }
    SaveSheet(strip, "callout_animations.png");
}

TEST(CalloutPictures, RotatableStylesTurnedAboutTheAnchor)
{
    const int rotatable[] = { 7, 8, 12, 13, 14 };
    // These stand for 0°, 45°, 90° and 180°, from left to right. The listed styles are the five
    // whose rotate flag is set in kStyles.
    const int orientations[] = { 1, 5, 3, 0 };
    const int cell = 220;
    Bitmap sheet(cell * 4, cell * 5);
    Graphics g(&sheet);
    g.Clear(Color(255, 250, 250, 250));
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    SolidBrush anchor(Color(255, 0, 160, 0));
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 4; ++column) {
            CCalloutFigure figure;
            Prepare(figure, rotatable[row]);
            figure.m_orientation = orientations[column];
            const double r = StyleAspectRatio(rotatable[row]);
            const int w = 100, h = static_cast<int>(100 / r);
            // The anchor sits in the middle of the cell, marked green.
            const int x = column * cell + cell / 2, y = row * cell + cell / 2;
            figure.DrawFigure(&g, x, y, w, h, { -9999, -9999 }, 255, 0, nullptr);
            // Drawn after the figure, so that the mark stays visible on top of it.
            g.FillEllipse(&anchor, x - 3, y - 3, 6, 6);
        }
    }
    SaveSheet(sheet, "callout_rotations.png");
}

} // namespace
