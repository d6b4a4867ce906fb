// The library's small controls in a dialog made from a template: the
// transparent static changing its text over a patterned background, the
// colour button's swatch, chooser and custom colours, and the picture radio
// buttons named by their text.
#include "uiext/BitmapRadioButton.h"
#include "uiext/ColorButton.h"
#include "uiext/Dialog.h"
#include "uiext/FontsCombo.h"
#include "uiext/StaticEx.h"
#include "uiext/ToggleButton.h"
#include "uiext/tests/DialogHost.h"

#include "testing/Canvas.h"

#include <user/automation.h>
#include <user/common_dialogs.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace ua = lintavo::user::automation;

namespace {

// Each test opens the same template dialog over a tiled background, attaches a control class to a
// dialog item or to a window made inside it, and drives it with messages or simulated input. It
// then reads back what a user or program would see: pixels, texts, profile entries, the selected
// font. Settings, application and dialog are built in that order in each test, and the control is
// unsubclassed or destroyed before its dialog. ua::Pump() stands between a change and the checks
// that depend on it, so that painting and waiting messages are dealt with first.
constexpr UINT kControlsDialog = 330;
constexpr UINT kTile = 310;
constexpr int kStatic = 3301, kRed = 3302, kNone = 3303;
// The tile's ground colour; textPixelsFrom() leaves it out of its count together with red and
// green, the tile's two marks.
constexpr COLORREF kTileBlue = RGB(0, 0, 200);

// The controls' dialog over the tiled background, shown.
class ControlsDialog : public EDialog {
public:
    ControlsDialog()
        : EDialog(kControlsDialog)
    {
        // Set before Open() creates the window, so the background is in place when the dialog
        // first paints.
        SetBkBitmap(kTile, false);
    }
    // Returns false, with nothing shown, when the dialog cannot be created, so tests assert on it
    // before they touch a control. The pump lets the first painting finish before pixels are read.
    bool Open()
    {
        if (!Create())
            return false;
        ShowWindow(SW_SHOW);
        ua::Pump();
        return true;
    }
};

} // namespace

TEST(CStaticEx, ShortTextOverALongOneLeavesNoTrace)
{
    Settings settings;
    TestApplication app;
    ControlsDialog dialog;
    ASSERT_TRUE(dialog.Open());
    CStaticEx label;
    ASSERT_TRUE(label.SubclassDlgItem(kStatic, &dialog));
    // The dialog was painted before the label was subclassed, so a repaint is needed to have the
    // long text drawn by CStaticEx itself.
    label.Invalidate();
    ua::Pump();
    CRect client;
    label.GetClientRect(&client);
    // Pixels neither of the tile nor of the tile's two marks: text.
    auto textPixelsFrom = [&](int left) {
        // The client area is copied once and counted on the canvas. Counting starts at column
        // left: 20 skips the place where a very short text stands, 0 takes in the whole label.
        Canvas copy(client.right, client.bottom);
        HDC dc = GetDC(label.m_hWnd);
        BitBlt(copy.dc, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        ReleaseDC(label.m_hWnd, dc);
        int count = 0;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = left; x < client.right; ++x) {
                COLORREF c = copy.color(x, y);
                // The comparison adds 0 or 1, so a pixel counts only if it differs from all three
                // tile colours. Text in one of those colours would go uncounted.
                count += c != kTileBlue && c != RGB(255, 0, 0) && c != RGB(0, 255, 0);
            }
        return count;
    };
    // Without long text beyond column 20 at the start, finding none there after the change would
    // prove nothing.
    ASSERT_GT(textPixelsFrom(20), 50) << "the long text is drawn over the tiles";
    label.SetText("i");
    ua::Pump();
    EXPECT_EQ(std::string(ua::TextOf(label.m_hWnd)), "i");
    EXPECT_EQ(textPixelsFrom(20), 0) << "nothing of the long text is left";
    EXPECT_GT(textPixelsFrom(0), 0) << "the short text is drawn";
    // Gives the window back its former procedure, so that the dialog does not destroy a window
    // still bound to this local object.
    label.UnsubclassWindow();
    dialog.DestroyWindow();
}

TEST(CColorButton, SwatchFromTheTextAndTheCrossedBoxForNone)
{
    Settings settings;
    TestApplication app;
    ControlsDialog dialog;
    ASSERT_TRUE(dialog.Open());
    CColorButton red, none;
    ASSERT_TRUE(red.SubclassDlgItem(kRed, &dialog));
    ASSERT_TRUE(none.SubclassDlgItem(kNone, &dialog));
    red.Invalidate();
    none.Invalidate();
    ua::Pump();
    // A COLORREF keeps red in its low byte, so RGB(255, 0, 0) is the number 255.
    EXPECT_EQ(red.GetColor(), 255u);
    CRect client;
    red.GetClientRect(&client);
    const int w = client.right - 1, h = client.bottom - 1;
    EXPECT_EQ(PixelOf(red.m_hWnd, w / 2, h / 2), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(red.m_hWnd, 5, 5), GetSysColor(COLOR_BTNTEXT)) << "the swatch's outline";

    // 0 is also the value of RGB(0, 0, 0), so the number alone does not tell "None" from black;
    // the checks below look at the drawing.
    EXPECT_EQ(none.GetColor(), 0u);
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT), face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(PixelOf(none.m_hWnd, 5, 5), ink);
    EXPECT_EQ(PixelOf(none.m_hWnd, w - 6, 5), ink);
    // The box runs from column 5 to column w - 6, so its middle is (5 + w - 6) / 2 = (w - 1) / 2.
    // The row is worked out from h in the same way.
    EXPECT_EQ(PixelOf(none.m_hWnd, (w - 1) / 2, (h - 1) / 2), ink) << "where the diagonals cross";
    // These two points lie just inside the middle of the top and left edges, away from both
    // diagonals, so the face colour must show there.
    EXPECT_EQ(PixelOf(none.m_hWnd, w / 2, 8), face) << "the box is empty";
    EXPECT_EQ(PixelOf(none.m_hWnd, 8, h / 2), face) << "the box is empty";
    red.UnsubclassWindow();
    none.UnsubclassWindow();
    dialog.DestroyWindow();
}

TEST(CColorButton, ChooserReplacesTheColourAndKeepsCustomColoursOnlyOnOk)
{
    Settings settings;
    TestApplication app;
    // The entries count from 1 and the chooser's array from 0, so Color1 arrives in
    // lpCustColors[0].
    app.WriteProfileInt(kCustomColorsSection, "Color1", 123);
    ControlsDialog dialog;
    ASSERT_TRUE(dialog.Open());
    CColorButton button;
    ASSERT_TRUE(button.SubclassDlgItem(kNone, &dialog));
    // The state expected after each run. Both rows use one button and one profile, so the
    // cancelled run has to come first: the chosen one relies on still finding "None" and 123.
    struct Row {
        const char* name;
        bool ok;
        std::string text;
        UINT color1, color2;
    } rows[] = {
        { "cancelled", false, "None", 123, 0xFFFFFF },
        { "chosen", true, std::to_string(RGB(0, 255, 0)), RGB(1, 2, 3), RGB(4, 5, 6) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A value that differs from the expected 0, so the check after the click also fails if the
        // chooser never opened.
        COLORREF started = 0xFFFFFFFF;
        // Answers the chooser opened by the click below for as long as it is in scope: a colour
        // confirms, nullopt cancels.
        lintavo::user::ScopedColorDialogResponder answer([&](tagCHOOSECOLORA& cc) -> std::optional<COLORREF> {
            started = cc.rgbResult;
            EXPECT_EQ(cc.lpCustColors[0], 123u);
            EXPECT_EQ(cc.lpCustColors[15], 0xFFFFFFu) << "white when never stored";
            // The user edits two custom colours.
            cc.lpCustColors[0] = RGB(1, 2, 3);
            cc.lpCustColors[1] = RGB(4, 5, 6);
            // The edits above are made in both runs, so the cancelled one shows that they are
            // dropped and not merely absent.
            if (!row.ok)
                return std::nullopt;
            cc.rgbResult = RGB(0, 255, 0);
            return RGB(0, 255, 0);
        });
        button.SendMessage(BM_CLICK);
        ua::Pump();
        EXPECT_EQ(started, 0u) << "\"None\" starts the chooser from 0";
        // The chosen colour becomes the text as a decimal number: RGB(0, 255, 0) is 255 * 256, so
        // the button reads "65280".
        EXPECT_EQ(ua::TextOf(button.m_hWnd), row.text);
        EXPECT_EQ(app.GetProfileInt(kCustomColorsSection, "Color1", 0xFFFFFF), row.color1);
        // With no Color2 in the profile the fallback 0xFFFFFF comes back, which is what the
        // cancelled row expects.
        EXPECT_EQ(app.GetProfileInt(kCustomColorsSection, "Color2", 0xFFFFFF), row.color2);
    }
    EXPECT_EQ(button.GetColor(), RGB(0, 255, 0));
    button.UnsubclassWindow();
    dialog.DestroyWindow();
}

TEST(CBitmapRadioButton, PictureNamedByTheText)
{
    Settings settings;
    TestApplication app;
    ControlsDialog dialog;
    ASSERT_TRUE(dialog.Open());
    // A row with both flags false names a picture that does not exist: the control must still
    // attach, keep its text and have no image.
    struct Row {
        const char* name;
        int id;
        bool bitmap, icon;
    } rows[] = {
        { "bitmap", 3304, true, false },
        { "icon", 3305, false, true },
        { "no such bitmap", 3306, false, false },
        { "no such icon", 3307, false, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CBitmapRadioButton button;
        // Read before the control is attached, to be compared with the text once the picture is in
        // place.
        std::string text = ua::TextOf(ua::FindControl(dialog.m_hWnd, row.id));
        ASSERT_TRUE(button.SubclassDlgItem(row.id, &dialog));
        // Both kinds are asked for in each row, so a picture set as the wrong kind is noticed too.
        HANDLE bitmap = reinterpret_cast<HANDLE>(button.SendMessage(BM_GETIMAGE, IMAGE_BITMAP));
        HANDLE icon = reinterpret_cast<HANDLE>(button.SendMessage(BM_GETIMAGE, IMAGE_ICON));
        EXPECT_EQ(bitmap != nullptr, row.bitmap);
        EXPECT_EQ(icon != nullptr, row.icon);
        if (row.bitmap) {
            BITMAP info {};
            ASSERT_TRUE(GetObjectA(bitmap, sizeof info, &info));
            EXPECT_EQ(info.bmWidth, 12);
            EXPECT_EQ(info.bmHeight, 10);
        }
        EXPECT_EQ(ua::TextOf(button.m_hWnd), text) << "the text stays";
        // The button object ends with this turn of the loop while its window lives on until the
        // dialog is destroyed.
        button.UnsubclassWindow();
    }
    dialog.DestroyWindow();
}

TEST(CToggleButton, ClickTogglesAndLeavingShowsThePlainImage)
{
    Settings settings;
    TestApplication app;
    ControlsDialog dialog;
    ASSERT_TRUE(dialog.Open());
    // Made at 40 x 30 on purpose: the client size of 10 x 8 found below can then only come from
    // the control fitting itself to its image.
    HWND window = CreateWindowExA(0, "Button", "TOGGLE", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 150, 80, 40, 30,
                                  dialog.m_hWnd, HMENU(3399), nullptr, nullptr);
    CToggleButton toggle;
    ASSERT_TRUE(toggle.SubclassWindow(window));
    CRect client;
    toggle.GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(10, 8)) << "one image of the strip";
    // The centre pixel tells the image shown.
    const COLORREF images[] = { RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0), RGB(128, 128, 128) };
    // Repaints first, then returns the index in images of the colour found, or -1 if it is none of
    // them. (5, 4) is the middle of the 10 x 8 image.
    auto shown = [&] {
        toggle.Invalidate();
        ua::Pump();
        COLORREF c = PixelOf(toggle.m_hWnd, 5, 4);
        for (int i = 0; i < 5; ++i)
            if (c == images[i])
                return i;
        return -1;
    };
    EXPECT_EQ(shown(), 0);
    POINT centre = ua::CenterOf(toggle.m_hWnd);
    ua::MoveMouse(centre);
    EXPECT_EQ(shown(), 1) << "off under the mouse";
    ua::Press(centre);
    EXPECT_EQ(shown(), 2) << "pressed";
    ua::Release(centre);
    ua::Pump();
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_EQ(shown(), 3) << "on under the mouse";
    ua::MoveMouse(POINT { centre.x + 60, centre.y + 60 });
    // One image serves both for pressed and for on without the mouse, so index 2 does not by
    // itself mean that the button is held down.
    EXPECT_EQ(shown(), 2) << "on, the mouse gone";
    // The magenta around each square is transparent: the tile shows.
    EXPECT_NE(PixelOf(toggle.m_hWnd, 0, 1), RGB(255, 0, 255));

    toggle.Enable(FALSE);
    EXPECT_EQ(shown(), 4);
    ua::Click(centre);
    ua::Pump();
    EXPECT_TRUE(toggle.IsOn()) << "a disabled button ignores clicks";
    EXPECT_EQ(shown(), 4);
    toggle.Enable(TRUE);
    // The on state has outlasted the disabled time: the plain on image returns, not image 0.
    EXPECT_EQ(shown(), 2);
    toggle.DestroyWindow();
    dialog.DestroyWindow();
}

namespace {

constexpr UINT kGlyphs = 340;

// The families the display has, each once, as the enumeration gives them.
int CALLBACK CollectFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM param)
{
    reinterpret_cast<std::set<std::string>*>(param)->insert(font->lfFaceName);
    // A nonzero result keeps the enumeration going; 0 would end it after the first font.
    return 1;
}

// One list entry drawn on a white canvas, 120 x 16.
std::unique_ptr<Canvas> DrawnEntry(CFontsCombo& combo, int index)
{
    auto canvas = std::make_unique<Canvas>(120, 16);
    // The fields not set here stay zero, itemState among them, so the entry is drawn neither
    // selected nor focused.
    DRAWITEMSTRUCT item {};
    item.CtlType = ODT_COMBOBOX;
    item.itemID = UINT(index);
    item.hDC = canvas->dc;
    item.rcItem = RECT { 0, 0, 120, 16 };
    // The check for a missing glyph expects pure white, so the background colour used in drawing
    // must be white as well.
    SetBkColor(canvas->dc, RGB(255, 255, 255));
    combo.DrawItem(&item);
    return canvas;
}

} // namespace

TEST(CFontsCombo, FamiliesOnceWithTheirGlyphs)
{
    Settings settings;
    TestApplication app;
    ControlsDialog dialog;
    ASSERT_TRUE(dialog.Open());
    CFontsCombo combo(kGlyphs);
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                             CRect(10, 100, 200, 300), &dialog, 3401));
    EXPECT_EQ(combo.GetCount(), 0) << "filled on the first drop-down only";
    // Set before the first drop-down, so that filling the list meets a text that matches no entry.
    combo.SetWindowText("No Such Face");
    combo.ShowDropDown(TRUE);
    ua::Pump();
    combo.ShowDropDown(FALSE);

    std::set<std::string> families;
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    LOGFONTA all {};
    // DEFAULT_CHARSET with the other fields zero asks for the families of all character sets. A
    // family can then be reported several times, which the set reduces to one.
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(display, &all, CollectFamily, reinterpret_cast<LPARAM>(&families), 0);
    DeleteDC(display);
    ASSERT_FALSE(families.empty());
    std::set<std::string> listed;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString name;
        combo.GetLBText(i, name);
        // The second member is false for a name already present. Without this check the set would
        // swallow a duplicate and the comparison below would miss it.
        EXPECT_TRUE(listed.insert(std::string(name)).second) << "twice: " << name;
    }
    EXPECT_EQ(listed, families);
    // The text typed before names nothing installed: it stays, unselected.
    EXPECT_EQ(ua::TextOf(combo.m_hWnd), "No Such Face");
    EXPECT_EQ(combo.GetSelectedFont(), nullptr);

    // A TrueType entry shows the pair's TrueType glyph (from x 16 of the
    // bitmap) at the entry's corner; a raster one shows none.
    int trueType = -1;
    // Selects entry after entry because GetSelectedFont() describes the current one, and stops at
    // the first TrueType font. If there is none, trueType stays -1 and the assertion below ends
    // the test.
    for (int i = 0; i < combo.GetCount() && trueType < 0; ++i) {
        combo.SetCurSel(i);
        if (combo.GetSelectedFont()->fontType & TRUETYPE_FONTTYPE)
            trueType = i;
    }
    ASSERT_GE(trueType, 0);
    auto drawn = DrawnEntry(combo, trueType);
    EXPECT_EQ(drawn->bounds(RGB(128, 0, 0)), (RECT { 3, 3, 13, 12 }));

    // An entry made by hand, with the result of AddFont() as its item data, so the raster case
    // does not depend on the fonts installed.
    LOGFONTex raster {};
    std::strcpy(raster.lf.lfFaceName, "Raster Test");
    raster.fontType = RASTER_FONTTYPE;
    int entry = combo.AddString("Raster Test");
    combo.SetItemData(entry, DWORD_PTR(combo.AddFont(raster)));
    drawn = DrawnEntry(combo, entry);
    // The left 22 columns stay reserved for a glyph even when there is none: they must be blank,
    // and the name may start at column 22 at the earliest.
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 22; ++x)
            ASSERT_EQ(drawn->color(x, y), RGB(255, 255, 255)) << "no glyph at " << x << "," << y;
    EXPECT_NE(drawn->bounds(RGB(0, 0, 0)).left, 120) << "the name is drawn";
    EXPECT_GE(drawn->bounds(RGB(0, 0, 0)).left, 22);

    // The beginning of a name is enough: "Raster" selects "Raster Test".
    combo.SelectFont("Raster");
    ASSERT_NE(combo.GetSelectedFont(), nullptr);
    EXPECT_STREQ(combo.GetSelectedFont()->lf.lfFaceName, "Raster Test");
    EXPECT_EQ(combo.GetSelectedFont()->fontType, DWORD(RASTER_FONTTYPE));
    combo.DestroyWindow();
    dialog.DestroyWindow();
}

// In a program whose application is the framework's own the custom colours
// come from, and go to, the current user's profile.
TEST(CColorButton, PlainApplicationKeepsCustomColours)
{
    Settings settings;
    PlainApplication app;
    app.WriteProfileInt(kCustomColorsSection, "Color3", 77);
    ControlsDialog dialog;
    ASSERT_TRUE(dialog.Open());
    CColorButton button;
    ASSERT_TRUE(button.SubclassDlgItem(kRed, &dialog));
    lintavo::user::ScopedColorDialogResponder answer([&](tagCHOOSECOLORA& cc) -> std::optional<COLORREF> {
        EXPECT_EQ(cc.rgbResult, 255u);
        // Color3 is the third entry, hence index 2.
        EXPECT_EQ(cc.lpCustColors[2], 77u);
        cc.lpCustColors[2] = 78;
        cc.rgbResult = RGB(0, 0, 255);
        return RGB(0, 0, 255);
    });
    button.SendMessage(BM_CLICK);
    ua::Pump();
    EXPECT_EQ(button.GetColor(), RGB(0, 0, 255));
    // The chooser was confirmed, so the edited 78 must have replaced 77; the fallback 0 would
    // reveal a missing entry.
    EXPECT_EQ(app.GetProfileInt(kCustomColorsSection, "Color3", 0), 78u);
    button.UnsubclassWindow();
    dialog.DestroyWindow();
}
