/*
 * Draws edges, focus rectangles, frame controls, disabled bitmaps, icons and cursors into small
 * canvases and reads single pixels back to compare with hand-worked colours. The usual path is to
 * build a Canvas, draw through its dc, then check color(x, y) or a text picture in which # marks
 * the asked colour. Where a canvas's bitmap serves as the source, the test selects it out of its
 * DC before the call and selects it back in at the end. System colours are state shared by the
 * whole process, so the test that changes them writes the old values back.
 */
#include "testing/Canvas.h"

#include <gdi/internal.h>
#include <gtest/gtest.h>

namespace {

const COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);

TEST(Decor, EdgesUseTheClassicColours)
{
    COLORREF light = GetSysColor(COLOR_3DLIGHT), hi = GetSysColor(COLOR_3DHILIGHT),
             shadow = GetSysColor(COLOR_3DSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW),
             face = GetSysColor(COLOR_3DFACE);
    // Fixes the face colour as a number. The other shades are compared with whatever GetSysColor
    // returned, so the table below checks which shade goes where, not its value.
    EXPECT_EQ(face, RGB(212, 208, 200));
    // An edge is two one-pixel lines. TL is the colour of the left and top sides, BR that of the
    // right and bottom sides.
    struct Case {
        UINT edge;
        COLORREF outerTL, outerBR, innerTL, innerBR;
    } cases[] = {
        { EDGE_RAISED, light, dark, hi, shadow },
        { EDGE_SUNKEN, shadow, hi, dark, light },
        { EDGE_ETCHED, shadow, hi, hi, shadow },
        { EDGE_BUMP, light, dark, dark, light },
    };
    for (const Case& c : cases) {
        Canvas cv(8, 8, RGB(1, 2, 3));
        RECT r { 0, 0, 8, 8 };
        ASSERT_TRUE(DrawEdge(cv.dc, &r, c.edge, BF_RECT | BF_MIDDLE | BF_ADJUST));
        // BF_ADJUST shrinks the rectangle by both lines on each side, so 0..8 becomes 2..6.
        EXPECT_EQ(r, (RECT { 2, 2, 6, 6 })) << c.edge;
        EXPECT_EQ(cv.color(0, 3), c.outerTL) << c.edge;
        EXPECT_EQ(cv.color(3, 0), c.outerTL) << c.edge;
        EXPECT_EQ(cv.color(7, 3), c.outerBR) << c.edge;
        // The two mixed corners belong to the right and bottom lines, so those must win where they
        // meet the left and top ones.
        EXPECT_EQ(cv.color(7, 0), c.outerBR) << c.edge << " top-right corner";
        EXPECT_EQ(cv.color(0, 7), c.outerBR) << c.edge << " bottom-left corner";
        EXPECT_EQ(cv.color(1, 3), c.innerTL) << c.edge;
        EXPECT_EQ(cv.color(6, 3), c.innerBR) << c.edge;
        // Inside both lines: BF_MIDDLE has replaced the canvas colour with the face colour.
        EXPECT_EQ(cv.color(3, 3), face) << c.edge;
    }
    // Only the sides asked for.
    Canvas cv(6, 6, RGB(1, 2, 3));
    RECT r { 0, 0, 6, 6 };
    // One outer line on one side: row 5 gets the highlight, while (0, 0) keeps the canvas colour.
    DrawEdge(cv.dc, &r, BDR_SUNKENOUTER, BF_BOTTOM);
    EXPECT_EQ(cv.color(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(cv.color(3, 5), hi);
}

TEST(Decor, FocusRectangleIsDottedAndUndoesItself)
{
    Canvas c(6, 5, RGB(10, 20, 30));
    RECT r { 0, 0, 6, 5 };
    // The frame pixels with x + y even are inverted: 10, 20, 30 becomes 245, 235, 225. That is why
    // the right column has ink on rows 1 and 3 and the left column on row 2.
    ASSERT_TRUE(DrawFocusRect(c.dc, &r));
    // A checkerboard of the frame's pixels.
    EXPECT_EQ(c.picture(RGB(245, 235, 225)),
              "#.#.#.\n"
              ".....#\n"
              "#.....\n"
              ".....#\n"
              "#.#.#.\n");
    // Inverting the same pixels again gives the old colours back, so a caller can erase the
    // rectangle by drawing it once more with the same coordinates.
    DrawFocusRect(c.dc, &r);
    EXPECT_EQ(c.picture(RGB(10, 20, 30)), "######\n######\n######\n######\n######\n");
}

TEST(Decor, FrameControlsDrawTheirStates)
{
    // A check box shows a mark only when checked.
    auto inkIn = [](UINT type, UINT state) {
        // A new canvas for each call keeps ink of one state out of the count of the next. Its
        // colour is near black but not equal to it, so unpainted pixels do not count.
        Canvas c(13, 13, RGB(1, 2, 3));
        RECT r { 0, 0, 13, 13 };
        EXPECT_TRUE(DrawFrameControl(c.dc, &r, type, state));
        int ink = 0;
        // Counts the middle 7x7 pixels, 3 to 9 both ways, to keep the control's border out of the
        // result.
        for (int y = 3; y < 10; ++y)
            for (int x = 3; x < 10; ++x)
                ink += c.color(x, y) == kBlack;
        return ink;
    };
    EXPECT_EQ(inkIn(DFC_BUTTON, DFCS_BUTTONCHECK), 0);
    // The limits are lower bounds, so a glyph may change shape a little without failing the test.
    EXPECT_GT(inkIn(DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED), 10);
    EXPECT_EQ(inkIn(DFC_BUTTON, DFCS_BUTTONRADIO), 0);
    EXPECT_GT(inkIn(DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED), 4);
    for (UINT cap : { DFCS_CAPTIONCLOSE, DFCS_CAPTIONMIN, DFCS_CAPTIONMAX, DFCS_CAPTIONRESTORE, DFCS_CAPTIONHELP })
        EXPECT_GT(inkIn(DFC_CAPTION, cap), 4) << cap;
    for (UINT s : { DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT, DFCS_SCROLLRIGHT })
        EXPECT_GT(inkIn(DFC_SCROLL, s), 4) << s;
    EXPECT_GT(inkIn(DFC_MENU, DFCS_MENUCHECK), 10);
    EXPECT_GT(inkIn(DFC_MENU, DFCS_MENUBULLET), 4);
    // An inactive glyph is drawn in the shadow colour, not in black.
    EXPECT_EQ(inkIn(DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_INACTIVE), 0);
    // A push button is a raised face; pushed, it is sunken.
    Canvas c(10, 10);
    RECT r { 0, 0, 10, 10 };
    DrawFrameControl(c.dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
    // The bottom-right pixel tells the two edges apart: dark shadow when raised, highlight when
    // sunken, as in the edge table above.
    EXPECT_EQ(c.color(9, 9), GetSysColor(COLOR_3DDKSHADOW));
    DrawFrameControl(c.dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
    EXPECT_EQ(c.color(9, 9), GetSysColor(COLOR_3DHILIGHT));
}

TEST(Decor, DrawStateEmbossesDisabledBitmaps)
{
    // A black 2x2 square on white, drawn disabled: the ink becomes shadow,
    // with a highlight copy one pixel down and right; white stays clear.
    Canvas img(4, 4);
    // Pixels are stored row by row, so (x, y) is at y * 4 + x: this blackens columns 1 and 2 of
    // rows 1 and 2.
    img.bits[1 * 4 + 1] = img.bits[1 * 4 + 2] = img.bits[2 * 4 + 1] = img.bits[2 * 4 + 2] = 0;
    SelectObject(img.dc, img.old); // free the bitmap for DrawState
    Canvas c(6, 6, GetSysColor(COLOR_3DFACE));
    ASSERT_TRUE(DrawState(c.dc, nullptr, nullptr, (LPARAM)img.bitmap, 0, 0, 0, 0, 0, DST_BITMAP | DSS_DISABLED));
    COLORREF face = GetSysColor(COLOR_3DFACE), shadow = GetSysColor(COLOR_3DSHADOW), hi = GetSysColor(COLOR_3DHILIGHT);
    EXPECT_EQ(c.color(0, 0), face);
    EXPECT_EQ(c.color(1, 1), shadow);
    // Both the ink (1..2) and its shifted copy (2..3) cover this pixel. Shadow must win, so the
    // highlight has to lie underneath.
    EXPECT_EQ(c.color(2, 2), shadow);
    EXPECT_EQ(c.color(3, 3), hi);
    EXPECT_EQ(c.color(3, 2), hi);
    EXPECT_EQ(c.color(4, 4), face);
    // DSS_NORMAL copies the bitmap.
    ASSERT_TRUE(DrawState(c.dc, nullptr, nullptr, (LPARAM)img.bitmap, 0, 0, 0, 0, 0, DST_BITMAP | DSS_NORMAL));
    // White is painted this time, over the face colour that the disabled drawing left here.
    EXPECT_EQ(c.color(0, 0), kWhite);
    EXPECT_EQ(c.color(1, 1), kBlack);
    img.old = SelectObject(img.dc, img.bitmap);
}

TEST(Decor, SysColorChangesReachBrushesAndTheHook)
{
    std::vector<int> seen;
    // The hook holds a reference to seen, so it must be removed before this test returns.
    gdi::SetSysColorChangeHook([&](const std::vector<int>& changed) { seen = changed; });
    COLORREF before = GetSysColor(COLOR_HIGHLIGHT);
    // Fetched before the change on purpose: the same handle must paint the new colour afterwards.
    HBRUSH brush = GetSysColorBrush(COLOR_HIGHLIGHT);
    INT which[2] = { COLOR_HIGHLIGHT, COLOR_WINDOW };
    COLORREF values[2] = { RGB(1, 2, 3), RGB(4, 5, 6) };
    COLORREF old[2] = { before, GetSysColor(COLOR_WINDOW) };
    ASSERT_TRUE(SetSysColors(2, which, values));
    // One hook call reports both indices, in the order they were passed.
    EXPECT_EQ(seen, (std::vector<int> { COLOR_HIGHLIGHT, COLOR_WINDOW }));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(1, 2, 3));
    Canvas c(2, 2);
    RECT r { 0, 0, 2, 2 };
    FillRect(c.dc, &r, brush);
    EXPECT_EQ(c.color(0, 0), RGB(1, 2, 3));
    FillRect(c.dc, &r, (HBRUSH)(COLOR_WINDOW + 1)); // a colour index plus one
    EXPECT_EQ(c.color(0, 0), RGB(4, 5, 6));
    EXPECT_TRUE(DeleteObject(brush)); // system brushes survive deletion
    // The hook is still set here and seen is still alive, so this change may be reported as well.
    SetSysColors(2, which, old);
    gdi::SetSysColorChangeHook(nullptr);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), before);
}

// Builds a monochrome icon from two rows of eight 0 or 1 characters for each mask. The caller owns
// the icon and must destroy it.
HICON monoIcon(const char* const andRows[2], const char* const xorRows[2])
{
    // 8x2 pixels: the AND half above the XOR half, one byte (plus padding) a row.
    BYTE bits[8] = {};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) {
            // The leftmost pixel is the highest bit: x = 2 sets 0x20, so 00110000 becomes 0x30.
            // Rows start at even bytes: AND at 0 and 2, XOR at 4 and 6.
            if (andRows[y][x] == '1')
                bits[y * 2] |= 0x80 >> x;
            if (xorRows[y][x] == '1')
                bits[(2 + y) * 2] |= 0x80 >> x;
        }
    // Four rows high for a two-row icon, because without a colour bitmap the mask holds both
    // halves.
    HBITMAP mask = CreateBitmap(8, 4, 1, 1, bits);
    ICONINFO ii { TRUE, 0, 0, mask, nullptr };
    HICON icon = CreateIconIndirect(&ii);
    // The icon has its own copy of the mask, so this one can go.
    DeleteObject(mask);
    return icon;
}

TEST(Icon, AndXorSemantics)
{
    // AND 0 XOR 0: black; 0 1: white; 1 0: the screen; 1 1: the screen inverted.
    const char* andRows[2] = { "00110000", "00000000" };
    // Read column by column with the AND row, pixels 0 to 3 run through the four pairs 00, 01, 10
    // and 11.
    const char* xorRows[2] = { "01010000", "00000000" };
    HICON icon = monoIcon(andRows, xorRows);
    ASSERT_NE(icon, nullptr);
    Canvas c(8, 2, RGB(10, 20, 30));
    ASSERT_TRUE(DrawIcon(c.dc, 0, 0, icon));
    EXPECT_EQ(c.color(0, 0), kBlack);
    EXPECT_EQ(c.color(1, 0), kWhite);
    EXPECT_EQ(c.color(2, 0), RGB(10, 20, 30));
    EXPECT_EQ(c.color(3, 0), RGB(245, 235, 225));
    // DI_MASK alone copies the mask.
    c.clear(RGB(10, 20, 30));
    DrawIconEx(c.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_MASK);
    EXPECT_EQ(c.color(2, 0), kWhite);
    EXPECT_EQ(c.color(0, 0), kBlack);
    ICONINFO info {};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bm {};
    GetObject(info.hbmMask, sizeof(bm), &bm);
    // The mask comes back with both halves, 2 + 2 rows, and there is no colour bitmap to go with
    // it.
    EXPECT_EQ(bm.bmHeight, 4);
    EXPECT_EQ(info.hbmColor, nullptr);
    EXPECT_EQ(info.xHotspot, 4u); // an icon's hot spot is its centre
    // GetIconInfo hands out a new bitmap that the caller must delete.
    DeleteObject(info.hbmMask);
    HICON copy = CopyIcon(icon);
    // The copy must outlive the original, which is destroyed before the copy is drawn.
    EXPECT_TRUE(DestroyIcon(icon));
    c.clear(RGB(10, 20, 30));
    DrawIconEx(c.dc, 0, 0, copy, 16, 4, 0, nullptr, DI_NORMAL); // stretched twice as large
    // At double size source pixel (1, 0) covers columns 2 and 3 of rows 0 and 1, so its white
    // reaches (3, 1).
    EXPECT_EQ(c.color(3, 1), kWhite);
    EXPECT_TRUE(DestroyIcon(copy));
    EXPECT_FALSE(DestroyIcon(copy));
}

TEST(Icon, ColourIconsWithAlphaBlend)
{
    Canvas colour(2, 1);
    colour.bits[0] = 0xFF0000FF; // opaque blue
    colour.bits[1] = 0x80FFFFFF; // half-transparent white
    HBITMAP mask = CreateBitmap(2, 1, 1, 1, nullptr);
    SelectObject(colour.dc, colour.old);
    ICONINFO ii { TRUE, 0, 0, mask, colour.bitmap };
    HICON icon = CreateIconIndirect(&ii);
    colour.old = SelectObject(colour.dc, colour.bitmap);
    DeleteObject(mask);
    Canvas c(2, 1, kBlack);
    ASSERT_TRUE(DrawIconEx(c.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(c.color(0, 0), RGB(0, 0, 255));
    // Straight alpha over black gives 255 * 128 / 255 = 128, with one step allowed for rounding.
    // Colour taken as premultiplied would give 255.
    EXPECT_NEAR(GetRValue(c.color(1, 0)), 128, 1);
    DestroyIcon(icon);
}

TEST(Icon, StandardCursorsAreDrawn)
{
    // These names are small integers in pointer form. The messages print them as numbers because
    // streaming them as strings would read from that address.
    for (LPCSTR id : { IDC_ARROW, IDC_CROSS, IDC_WAIT, IDC_IBEAM, IDC_SIZEWE, IDC_SIZENS, IDC_SIZENWSE, IDC_SIZENESW,
                       IDC_SIZEALL, IDC_HAND, IDC_NO }) {
        HCURSOR cur = gdi::StandardCursor(id);
        ASSERT_NE(cur, nullptr) << (uintptr_t)id;
        // A shared load gives the same handle again, not a second cursor.
        EXPECT_EQ(cur, LoadImage(nullptr, id, IMAGE_CURSOR, 0, 0, LR_SHARED));
        // Drawn on grey, each cursor shows both black and white pixels and
        // leaves most of the grey alone.
        Canvas c(32, 32, RGB(128, 128, 128));
        ASSERT_TRUE(DrawIcon(c.dc, 0, 0, cur));
        int black = 0, white = 0, grey = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                COLORREF p = c.color(x, y);
                black += p == kBlack;
                white += p == kWhite;
                grey += p == RGB(128, 128, 128);
            }
        EXPECT_GT(black, 10) << (uintptr_t)id;
        EXPECT_GT(white, 4) << (uintptr_t)id;
        EXPECT_GT(grey, 32 * 32 / 2) << (uintptr_t)id;
        EXPECT_TRUE(DestroyCursor(cur)); // shared: it stays
    }
    ICONINFO info {};
    // The loop has already called DestroyCursor on the arrow, so this also shows that it is still
    // usable.
    ASSERT_TRUE(GetIconInfo(gdi::StandardCursor(IDC_ARROW), &info));
    EXPECT_EQ(info.xHotspot, 0u);
    EXPECT_EQ(info.yHotspot, 0u);
    EXPECT_FALSE(info.fIcon);
    DeleteObject(info.hbmMask);
    EXPECT_EQ(gdi::StandardCursor(MAKEINTRESOURCEA(1)), nullptr);
}

} // namespace
