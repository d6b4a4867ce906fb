// The gallery: one dialog holding every control class in its states, its
// picture compared with the one stored beside this test. Run with
// LINTAVO_UPDATE_PICTURES set to store a new picture after a wanted change.
#include <commctrl.h>
#include <display/presenter.h>
#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ua = lintavo::user::automation;

namespace {

// Sends the strings in list order, so each item's index is its place in the braces as long as the
// control doesn't sort. The caller picks the message, LB_ADDSTRING or CB_ADDSTRING, to suit the
// control class behind the id.
void Fill(HWND dialog, int id, UINT add, std::initializer_list<const char*> items)
{
    for (const char* item : items)
        SendDlgItemMessageA(dialog, id, add, 0, reinterpret_cast<LPARAM>(item));
}

// With range 0 to 100 and page 20, a scroll bar stops at 100 - (20 - 1) = 81. The positions used
// here, 30, 50 and 60, stay below that and are not clamped.
void SetBar(HWND dialog, int id, int pos)
{
    SCROLLINFO info { sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 20, pos, 0 };
    SetScrollInfo(GetDlgItem(dialog, id), SB_CTL, &info, TRUE);
}

// Puts the controls into their states before the dialog is first shown. A change to a value here
// changes the picture, so the stored one must then be renewed.
void Init(HWND dialog)
{
    // CheckDlgButton sets just the button named and clears no others in its group.
    CheckDlgButton(dialog, 1102, BST_CHECKED);
    CheckDlgButton(dialog, 1103, BST_INDETERMINATE);
    CheckDlgButton(dialog, 1104, BST_CHECKED);
    CheckDlgButton(dialog, 1007, BST_CHECKED);
    CheckDlgButton(dialog, 1112, BST_CHECKED);
    CheckDlgButton(dialog, 1114, BST_CHECKED);
    // Gives the button its pushed look without a click, so no command is sent.
    SendDlgItemMessageA(dialog, 1005, BM_SETSTATE, TRUE, 0);
    // The button shows the picture but does not own it: one for the program.
    static HANDLE bands = nullptr;
    if (!bands)
        bands = LoadImageA(nullptr, MAKEINTRESOURCEA(2), IMAGE_BITMAP, 0, 0, 0);
    SendDlgItemMessageA(dialog, 1009, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bands));

    SetDlgItemTextA(dialog, 1301, "Single line");
    SetDlgItemTextA(dialog, 1302, "Read-only");
    SetDlgItemTextA(dialog, 1303, "Disabled");
    SetDlgItemTextA(dialog, 1304, "secret");
    SetDlgItemTextA(dialog, 1305, "First line\r\nSecond line\r\nThird line\r\nFourth line");

    Fill(dialog, 1401, LB_ADDSTRING, { "Alpha", "Bravo", "Charlie", "Delta", "Echo" });
    // Indexes count from 0, so this selects "Bravo".
    SendDlgItemMessageA(dialog, 1401, LB_SETCURSEL, 1, 0);
    Fill(dialog, 1402, LB_ADDSTRING, { "One", "Two", "Three", "Four" });
    // LB_SETSEL works only on multiple-selection lists; the two calls select "One" and "Three"
    // together.
    SendDlgItemMessageA(dialog, 1402, LB_SETSEL, TRUE, 0);
    SendDlgItemMessageA(dialog, 1402, LB_SETSEL, TRUE, 2);
    Fill(dialog, 1501, CB_ADDSTRING, { "Simple", "Always", "Open" });
    SendDlgItemMessageA(dialog, 1501, CB_SETCURSEL, 0, 0);
    Fill(dialog, 1502, CB_ADDSTRING, { "Editable", "Drop-down" });
    SetDlgItemTextA(dialog, 1502, "Editable");
    Fill(dialog, 1503, CB_ADDSTRING, { "Low", "Medium", "High", "Best" });
    SendDlgItemMessageA(dialog, 1503, CB_SETCURSEL, 2, 0);

    SetBar(dialog, 1601, 30);
    SetBar(dialog, 1602, 50);
    SetBar(dialog, 1603, 60);
    SendDlgItemMessageA(dialog, 1702, UDM_SETRANGE32, 0, 100);
    // The up-down takes its position in lParam, while PBM_SETPOS below takes it in wParam.
    SendDlgItemMessageA(dialog, 1702, UDM_SETPOS32, 0, 42);
    SendDlgItemMessageA(dialog, 1801, PBM_SETRANGE32, 0, 100);
    SendDlgItemMessageA(dialog, 1801, PBM_SETPOS, 60, 0);
    SendDlgItemMessageA(dialog, 1802, PBM_SETRANGE32, 0, 100);
    SendDlgItemMessageA(dialog, 1802, PBM_SETPOS, 35, 0);
    SendDlgItemMessageA(dialog, 1903, HKM_SETHOTKEY, MAKEWORD('R', HOTKEYF_CONTROL | HOTKEYF_SHIFT), 0);
    // The focus shows in the picture, so it is fixed here. WM_INITDIALOG must then return FALSE,
    // or the dialog manager would move it to its own choice.
    SetFocus(GetDlgItem(dialog, 1004));
}

INT_PTR CALLBACK Gallery(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        Init(dialog);
        return FALSE; // the focus is set
    case WM_DRAWITEM: {
        // The owner-drawn button: a raised face in the tooltip colour.
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
        RECT r = item->rcItem;
        // BF_ADJUST shrinks r to the inside of the edge, so the fill that follows leaves the edge
        // visible.
        DrawEdge(item->hDC, &r, (item->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
        FillRect(item->hDC, &r, GetSysColorBrush(COLOR_INFOBK));
        SetBkMode(item->hDC, TRANSPARENT);
        DrawTextA(item->hDC, "Owner-drawn", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return TRUE;
    }
    case WM_COMMAND:
        // Only IDCANCEL closes the dialog from here; the test ends it with IDOK itself.
        if (LOWORD(wparam) == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

TEST(Gallery, EveryControlInItsStatesLooksAsTheStoredPicture)
{
    display::Presenter& screen = display::Current();
    screen.SetDesktopColor(RGB(0, 128, 128));
    std::string picture = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/platform/user/controls/tests/gallery.png";
    bool matches = false;
    std::string difference;
    // Must be set up before DialogBoxParamA, which doesn't return until the dialog ends. The
    // locals captured by reference therefore outlive the callback's use of them.
    ua::AnswerNextModal([&](HWND dialog) {
        ua::Pump(); // painted
        // One drop-down list dropped, over the empty corner beneath it.
        SendDlgItemMessageA(dialog, 1503, CB_SHOWDROPDOWN, TRUE, 0);
        ua::Pump();
        RECT area {};
        GetWindowRect(dialog, &area);
        if (std::getenv("LINTAVO_UPDATE_PICTURES"))
            screen.SaveScreenshot(picture.c_str(), &area);
        // Runs after a save too, so an updating run compares the screen with the picture just
        // written.
        matches = screen.MatchesPicture(picture.c_str(), &area, 8, &difference);
        SendDlgItemMessageA(dialog, 1503, CB_SHOWDROPDOWN, FALSE, 0);
        EndDialog(dialog, IDOK);
    });
    // IDOK shows that the callback ended the dialog: a cancel gives IDCANCEL and a failed creation
    // -1.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(300), nullptr, Gallery, 0), IDOK);
    EXPECT_TRUE(matches) << difference;
}

} // namespace
