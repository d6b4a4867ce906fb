// CFont and CDC's text members.
#include <afxwin.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Fontconfig sees only the project's test configuration.
const bool kFontsPinned = [] {
    // Runs while the program's globals are initialised, before a test can load a font. The path is
    // built from this source's own location, so moving the file means adjusting the "..” steps.
    std::string here = __FILE__;
    std::string conf = here.substr(0, here.rfind('/')) + "/../../../gdi/fonts/fonts.conf";
    // The last argument makes this replace a value already set in the environment.
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    return true;
}();

TEST(CFont, PointFontsFollowTheDCsMapping)
{
    // Sizes are in tenths of a point: 120 is 12 points, which at 96 pixels per inch is 12 * 96 /
    // 72 = 16 pixels. With two pixels per logical unit the height becomes 8. The minus sign asks
    // for character height, not cell height.
    struct Case {
        int mapMode;
        int viewportScale; // device pixels per logical unit (anisotropic)
        int points;
        int height;
    } cases[] = { { MM_TEXT, 1, 120, -16 }, { MM_TEXT, 1, 90, -12 }, { MM_ANISOTROPIC, 2, 120, -8 } };
    for (const auto& k : cases) {
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        dc.SetMapMode(k.mapMode);
        // The mode has to be set first, since extents have no effect in MM_TEXT.
        if (k.mapMode == MM_ANISOTROPIC) {
            dc.SetWindowExt(1, 1);
            dc.SetViewportExt(k.viewportScale, k.viewportScale);
        }
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(k.points, "Arial", &dc));
        EXPECT_FALSE(font.CreatePointFont(k.points, "Arial", &dc)); // already holds one
        LOGFONTA lf {};
        ASSERT_EQ(font.GetLogFont(&lf), (int)sizeof lf);
        EXPECT_EQ(lf.lfHeight, k.height) << k.points;
        EXPECT_STREQ(lf.lfFaceName, "Arial");
    }
    CFont screen;
    // Without a context the size follows the screen, which gives the same height as the MM_TEXT
    // row.
    ASSERT_TRUE(screen.CreatePointFont(120, "Arial"));
    LOGFONTA lf {};
    screen.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -16);
}

TEST(CDC, TextMembersDrawAndMeasureThroughTheSelectedFont)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(80, 30, 1, 32, nullptr));
    CBitmap* oldBitmap = dc.SelectObject(&bitmap);
    CFont font;
    ASSERT_TRUE(font.CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"));
    CFont* old = dc.SelectObject(&font);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(dc.GetCurrentFont(), &font);
    CString face;
    dc.GetTextFace(face);
    EXPECT_EQ(std::string(face.GetString()), "Arial");

    // Measured by the plain GDI call, as the reference for the members below.
    SIZE api {};
    ::GetTextExtentPoint32A(dc, "Hello", 5, &api);
    EXPECT_EQ(dc.GetTextExtent(CString("Hello")), CSize(api.cx, api.cy));
    TEXTMETRICA tm {};
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, api.cy);
    INT w = 0;
    ASSERT_TRUE(dc.GetCharWidth('H', 'H', &w));
    // For a single character the extent equals its advance width.
    EXPECT_EQ(dc.GetTextExtent("H", 1).cx, w);

    // DT_CALCRECT draws nothing; it fits the rectangle to the text, so the width shrinks from 200
    // to that of "Hello".
    CRect r(0, 0, 200, 0);
    EXPECT_EQ(dc.DrawText(CString("Hello"), &r, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
    EXPECT_EQ(r.Width(), api.cx);

    dc.FillSolidRect(0, 0, 80, 30, RGB(255, 255, 255));
    // The setter returns the previous alignment, here the default. From now on the y given to
    // TextOut is the baseline.
    EXPECT_EQ(dc.SetTextAlign(TA_BASELINE), (UINT)TA_TOP);
    EXPECT_EQ(dc.GetTextAlign(), (UINT)TA_BASELINE);
    dc.SetBkMode(TRANSPARENT);
    ASSERT_TRUE(dc.TextOut(2, 20, CString("H")));
    // Rows are scanned downwards, so the last hit is the lowest one; -1 would mean that no black
    // pixel was drawn. A baseline at y = 20 puts the bottom row of the H at 19.
    int lowest = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x)
            if (dc.GetPixel(x, y) == RGB(0, 0, 0))
                lowest = y;
    EXPECT_EQ(lowest, 19); // the H stands on the baseline

    // Both objects are destroyed before dc, and a GDI object must not be deleted while it is
    // selected.
    dc.SelectObject(old);
    dc.SelectObject(oldBitmap);
}

} // namespace
