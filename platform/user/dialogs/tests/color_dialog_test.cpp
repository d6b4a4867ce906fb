// The colour dialog driven as a user would: a basic colour chosen, custom
// colours edited and cancelled, the HSL and RGB edits agreeing, and a double
// click on a swatch reaching the hook.
#include <commdlg.h>
#include <display/presenter.h>
#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace ua = lintavo::user::automation;

namespace {

// A swatch's centre on the screen: the basic grid of 8 by 6 from (4, 14),
// the custom grid of 8 by 2 from (4, 112), cells of 18 by 14 dialog units.
POINT Swatch(HWND dialog, bool custom, int index)
{
    // Works in dialog units until MapDialogRect turns the whole rectangle into pixels, so the
    // centre follows the dialog's font. Index 8 in the basic grid is column 0 of row 1: left 4,
    // top 14 + 14 = 28, right 22, bottom 42.
    RECT r { 4 + (index % 8) * 18, (custom ? 112 : 14) + (index / 8) * 14, 0, 0 };
    r.right = r.left + 18;
    r.bottom = r.top + 14;
    MapDialogRect(dialog, &r);
    return ua::ClientPoint(dialog, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The structure keeps just a pointer to the custom colours, so the caller's array must have 16
// entries and outlive the ChooseColorA call.
CHOOSECOLORA Structure(COLORREF* custom, DWORD flags)
{
    CHOOSECOLORA cc {};
    cc.lStructSize = sizeof cc;
    cc.lpCustColors = custom;
    cc.Flags = flags;
    return cc;
}

TEST(ColorDialog, BasicColourChosenWithOk)
{
    COLORREF custom[16] = {};
    CHOOSECOLORA cc = Structure(custom, 0);
    // The answer is registered before the call because ChooseColorA does not return until its
    // dialog has closed; the lambda runs while that call is still in progress.
    ua::AnswerNextModal([](HWND dialog) {
        ua::Pump();
        // Index 8 is the first cell of the second row, which the test expects to be pure red.
        ua::Click(Swatch(dialog, false, 8));
        ua::Pump();
        ua::ClickWindow(GetDlgItem(dialog, IDOK));
    });
    ASSERT_TRUE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(255, 0, 0));
}

TEST(ColorDialog, CustomColoursWrittenBackOnlyOnOk)
{
    for (bool ok : { false, true }) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        COLORREF custom[16];
        // The array starts afresh in white on each pass, so a change left by one pass cannot hide
        // a failure in the other.
        std::fill(std::begin(custom), std::end(custom), RGB(255, 255, 255));
        CHOOSECOLORA cc = Structure(custom, CC_FULLOPEN | CC_RGBINIT);
        // The starting colour differs from both the edited colour and white, so an untouched
        // result after Cancel can be told from either.
        cc.rgbResult = RGB(1, 2, 3);
        ua::AnswerNextModal([ok](HWND dialog) {
            ua::Pump();
            // Clicking custom cell 0 makes it the one COLOR_ADD fills; custom[1] is checked below
            // to show that its neighbour stays white.
            ua::Click(Swatch(dialog, true, 0));
            ua::Pump();
            SetDlgItemInt(dialog, COLOR_RED, 10, FALSE);
            SetDlgItemInt(dialog, COLOR_GREEN, 20, FALSE);
            SetDlgItemInt(dialog, COLOR_BLUE, 30, FALSE);
            ua::ClickWindow(GetDlgItem(dialog, COLOR_ADD));
            ua::Pump();
            ua::ClickWindow(GetDlgItem(dialog, ok ? IDOK : IDCANCEL));
        });
        EXPECT_EQ(ChooseColorA(&cc), ok);
        EXPECT_EQ(custom[0], ok ? RGB(10, 20, 30) : RGB(255, 255, 255));
        EXPECT_EQ(custom[1], RGB(255, 255, 255));
        EXPECT_EQ(cc.rgbResult, ok ? RGB(10, 20, 30) : RGB(1, 2, 3));
    }
}

TEST(ColorDialog, HslAndRgbEditsAgree)
{
    // Hue, saturation and luminance are on the dialog's scale of 240, not in degrees or percent:
    // green at 120 of 360 degrees is 80. Greys have no hue of their own and are expected to show
    // 160 with saturation 0.
    struct Row {
        int r, g, b, h, s, l;
    };
    const Row rows[] = {
        { 255, 0, 0, 0, 240, 120 },     { 0, 255, 0, 80, 240, 120 },    { 0, 0, 255, 160, 240, 120 },
        { 255, 255, 0, 40, 240, 120 },  { 255, 255, 255, 160, 0, 240 }, { 0, 0, 0, 160, 0, 0 },
        { 128, 128, 128, 160, 0, 120 }, { 128, 0, 0, 0, 240, 60 },      { 255, 128, 128, 0, 240, 180 },
    };
    COLORREF custom[16] = {};
    CHOOSECOLORA cc = Structure(custom, CC_FULLOPEN);
    ua::AnswerNextModal([&](HWND dialog) {
        ua::Pump();
        auto value = [&](int id) { return int(GetDlgItemInt(dialog, id, nullptr, FALSE)); };
        for (const Row& row : rows) {
            SCOPED_TRACE(std::to_string(row.r) + "," + std::to_string(row.g) + "," + std::to_string(row.b));
            // Nothing is pumped between these writes and the reads below, so the other three edits
            // must be recomputed within the SetDlgItemInt calls themselves.
            SetDlgItemInt(dialog, COLOR_RED, UINT(row.r), FALSE);
            SetDlgItemInt(dialog, COLOR_GREEN, UINT(row.g), FALSE);
            SetDlgItemInt(dialog, COLOR_BLUE, UINT(row.b), FALSE);
            EXPECT_EQ(value(COLOR_HUE), row.h);
            EXPECT_EQ(value(COLOR_SAT), row.s);
            EXPECT_EQ(value(COLOR_LUM), row.l);
            // Puts red out of step first. Without this the RGB edits would still hold the row's
            // values, and the checks below would pass even if the HSL edits changed nothing. No
            // row has a red of 7.
            SetDlgItemInt(dialog, COLOR_RED, 7, FALSE);
            SetDlgItemInt(dialog, COLOR_HUE, UINT(row.h), FALSE);
            SetDlgItemInt(dialog, COLOR_SAT, UINT(row.s), FALSE);
            SetDlgItemInt(dialog, COLOR_LUM, UINT(row.l), FALSE);
            EXPECT_EQ(value(COLOR_RED), row.r);
            EXPECT_EQ(value(COLOR_GREEN), row.g);
            EXPECT_EQ(value(COLOR_BLUE), row.b);
        }
        // A value beyond the scale is held at its end.
        SetDlgItemInt(dialog, COLOR_LUM, 999, FALSE);
        EXPECT_EQ(value(COLOR_LUM), 240);
        EndDialog(dialog, IDCANCEL);
    });
    EXPECT_FALSE(ChooseColorA(&cc));
}

UINT_PTR CALLBACK CloseOnDoubleClick(HWND dialog, UINT message, WPARAM, LPARAM lparam)
{
    if (message == WM_INITDIALOG) {
        EXPECT_EQ(reinterpret_cast<CHOOSECOLORA*>(lparam)->lCustData, 42);
    }
    // The OK is posted, not sent, so the double click is fully handled before the dialog begins to
    // close.
    if (message == WM_LBUTTONDBLCLK)
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    return 0;
}

TEST(ColorDialog, DoubleClickOnSwatchReachesTheHook)
{
    COLORREF custom[16] = {};
    CHOOSECOLORA cc = Structure(custom, CC_ENABLEHOOK | CC_FULLOPEN | CC_RGBINIT);
    cc.rgbResult = RGB(0, 128, 128);
    cc.lCustData = 42;
    cc.lpfnHook = CloseOnDoubleClick;
    display::Presenter& screen = display::Current();
    std::string picture
        = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/platform/user/dialogs/tests/color_dialog.png";
    // The picture is compared before the double click, since that click ends the dialog. Index 28
    // is column 4 of row 3, at (76, 56) in dialog units, expected to be blue.
    ua::AnswerNextModal([&](HWND dialog) {
        ua::Pump();
        RECT area {};
        GetWindowRect(dialog, &area);
        if (std::getenv("LINTAVO_UPDATE_PICTURES"))
            screen.SaveScreenshot(picture.c_str(), &area);
        std::string difference;
        EXPECT_TRUE(screen.MatchesPicture(picture.c_str(), &area, 8, &difference)) << difference;
        ua::DoubleClick(Swatch(dialog, false, 28));
    });
    ASSERT_TRUE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(0, 0, 255));
}

TEST(ColorDialog, ResponderAndStructureSize)
{
    COLORREF custom[16] = {};
    CHOOSECOLORA cc = Structure(custom, 0);
    {
        // The responder supplies the colour, so no modal answer is registered here. The inner
        // block ends its life before the size check below.
        lintavo::user::ScopedColorDialogResponder answer([](CHOOSECOLORA&) { return RGB(9, 8, 7); });
        EXPECT_TRUE(ChooseColorA(&cc));
        EXPECT_EQ(cc.rgbResult, RGB(9, 8, 7));
    }
    cc.lStructSize = 12;
    EXPECT_FALSE(ChooseColorA(&cc));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
}

} // namespace
