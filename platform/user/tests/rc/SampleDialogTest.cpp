// A dialog from a resource script, run headless and driven as a user would:
// Enter, Escape, Tab, a click and a mnemonic-free layout; its picture is
// compared with the one stored beside this test. The same script's bitmap
// and icon load through LoadBitmapA and LoadIconA.
#include <display/presenter.h>
#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

std::string g_picture_error;

// The dialog ends with the low word of wparam, the id of the control that sent the command, so
// DialogBoxParamA returns the pressed button: 1002 for Later. Returning TRUE for WM_INITDIALOG
// leaves the initial focus to the dialog manager, and the Tab cases count their steps from there.
INT_PTR CALLBACK Sample(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    if (message == WM_COMMAND) {
        EndDialog(dialog, LOWORD(wparam));
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

TEST(SampleDialog, KeysAndClicksEndItAsAUserExpects)
{
    struct Case {
        const char* what;
        std::vector<UINT> keys;
        const char* click;
        INT_PTR expected;
    };
    const Case cases[] = {
        { "Enter presses the default button", { VK_RETURN }, nullptr, IDOK },
        { "Escape cancels", { VK_ESCAPE }, nullptr, IDCANCEL },
        { "Tab moves to Cancel, Enter presses it", { VK_TAB, VK_RETURN }, nullptr, IDCANCEL },
        { "Shift+Tab wraps to Later", { VK_SHIFT, VK_TAB }, nullptr, 1002 },
        { "a click on Later", {}, "&Later", 1002 },
    };
    for (const Case& c : cases) {
        // The answer has to be set up before DialogBoxParamA, which does not return until the
        // dialog has ended.
        ua::AnswerNextModal([&](HWND dialog) {
            // Shift must be held while Tab goes down; the plain loop below would press and release
            // it first. Going back from OK, the first stop, wraps to the last one, and Enter then
            // presses it, which gives 1002.
            if (c.keys.size() == 2 && c.keys[0] == VK_SHIFT) {
                ua::KeyDown(VK_SHIFT);
                ua::PressKey(VK_TAB);
                ua::KeyUp(VK_SHIFT);
                ua::PressKey(VK_RETURN);
                return;
            }
            for (UINT key : c.keys)
                ua::PressKey(key);
            if (c.click)
                ua::ClickWindow(ua::FindDescendant(dialog, "Button", c.click));
        });
        EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(100), nullptr, Sample, 0), c.expected) << c.what;
    }
}

TEST(SampleDialog, AutomationReadsTheControlsState)
{
    ua::ControlState ok {}, later {}, label {};
    // The states are copied out while the dialog is open, since its controls are gone once
    // DialogBoxParamA returns. Later is disabled first, so that its state differs from that of OK.
    ua::AnswerNextModal([&](HWND dialog) {
        EnableWindow(ua::FindControl(dialog, 1002), FALSE);
        ok = ua::StateOf(ua::FindControl(dialog, IDOK));
        later = ua::StateOf(ua::FindControl(dialog, 1002));
        label = ua::StateOf(ua::FindControl(dialog, 1001));
        EndDialog(dialog, IDOK);
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(100), nullptr, Sample, 0), IDOK);
    EXPECT_TRUE(ok.visible && ok.enabled && ok.focused) << "the first tab stop has the focus";
    EXPECT_TRUE(later.visible && !later.enabled && !later.focused);
    EXPECT_TRUE(label.visible && !label.focused);
    EXPECT_EQ(ok.checked, 0u);
}

TEST(SampleDialog, TheFocusedPushButtonLooksTheDefault)
{
    // A modeless dialog lets the test look at the buttons between keys, but it has no message loop
    // of its own, so `keys` supplies one.
    HWND d = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(100), nullptr, Sample, 0);
    ASSERT_TRUE(d);
    ShowWindow(d, SW_SHOW);
    // The low four bits of a button's style are its type: 0 for BS_PUSHBUTTON, 1 for
    // BS_DEFPUSHBUTTON.
    auto kind = [&](int id) { return GetWindowLongPtrA(GetDlgItem(d, id), GWL_STYLE) & 0xF; };
    // IsDialogMessageA is what turns a Tab into a move of the focus; a message it does not take is
    // dispatched as usual.
    auto keys = [&](UINT key) {
        ua::PressKey(key);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessageA(d, &m))
                DispatchMessageA(&m);
    };
    struct Case {
        const char* what;
        UINT key; // 0: make Cancel the default by DM_SETDEFID
        int focused;
        LONG_PTR ok, cancel, later;
    };
    // The rows run in order on one dialog, and each starts from the focus the row before left.
    // Shift alone moves nothing, so the first row shows the initial state.
    const Case cases[] = {
        { "OK at the start", VK_SHIFT, IDOK, BS_DEFPUSHBUTTON, BS_PUSHBUTTON, BS_PUSHBUTTON },
        { "Tab to Cancel", VK_TAB, IDCANCEL, BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_PUSHBUTTON },
        { "Tab to Later", VK_TAB, 1002, BS_PUSHBUTTON, BS_PUSHBUTTON, BS_DEFPUSHBUTTON },
        { "a new default while Later has the focus", 0, 1002, BS_PUSHBUTTON, BS_PUSHBUTTON, BS_DEFPUSHBUTTON },
        { "Tab to OK", VK_TAB, IDOK, BS_DEFPUSHBUTTON, BS_PUSHBUTTON, BS_PUSHBUTTON },
    };
    for (const Case& c : cases) {
        // DM_SETDEFID changes the stored default but not the focus, so Later keeps the default
        // look: a focused push button takes it from the stored default.
        if (c.key)
            keys(c.key);
        else
            SendMessageA(d, DM_SETDEFID, IDCANCEL, 0);
        EXPECT_EQ(GetFocus(), GetDlgItem(d, c.focused)) << c.what;
        EXPECT_EQ(kind(IDOK), c.ok) << c.what;
        EXPECT_EQ(kind(IDCANCEL), c.cancel) << c.what;
        EXPECT_EQ(kind(1002), c.later) << c.what;
    }
    // Moving the focus changed just the look. The stored id is still Cancel, although OK is
    // focused and drawn as the default by now.
    EXPECT_EQ(SendMessageA(d, DM_GETDEFID, 0, 0), MAKELRESULT(IDCANCEL, DC_HASDEFID));
    DestroyWindow(d);
}

TEST(SampleDialog, LooksAsTheStoredPicture)
{
    display::Presenter& screen = display::Current();
    screen.SetDesktopColor(RGB(0, 128, 128));
    std::string picture = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/platform/user/tests/rc/sample_dialog.png";
    RECT area {};
    bool matches = false;
    std::string difference;
    ua::AnswerNextModal([&](HWND dialog) {
        ua::Pump(); // painted
        GetWindowRect(dialog, &area);
        // With LINTAVO_UPDATE_PICTURES set, the stored picture is replaced first, so the
        // comparison below is then with the file just written.
        if (std::getenv("LINTAVO_UPDATE_PICTURES"))
            screen.SaveScreenshot(picture.c_str(), &area);
        matches = screen.MatchesPicture(picture.c_str(), &area, 8, &difference);
        EndDialog(dialog, IDOK);
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(100), nullptr, Sample, 0), IDOK);
    EXPECT_TRUE(matches) << difference;
}

TEST(ModuleResources, BitmapsAndIconsLoadFromTheProgram)
{
    HINSTANCE program = GetModuleHandleA(nullptr);
    HBITMAP bitmap = LoadBitmapA(program, MAKEINTRESOURCEA(200));
    ASSERT_TRUE(bitmap);
    BITMAP info {};
    GetObjectA(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 2);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
    // The bitmap comes out of the DC before either is deleted; a bitmap that is still selected
    // cannot be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    EXPECT_EQ(LoadBitmapA(program, MAKEINTRESOURCEA(299)), nullptr);

    HICON icon = LoadIconA(program, MAKEINTRESOURCEA(201));
    ASSERT_TRUE(icon);
    // A shared icon gives the same handle on a second load and is not the caller's to destroy, so
    // the test leaves it alone.
    EXPECT_EQ(LoadIconA(program, MAKEINTRESOURCEA(201)), icon) << "shared";
    ICONINFO parts {};
    // GetIconInfo makes new bitmaps for the caller, which is why both are deleted below while the
    // icon stays.
    ASSERT_TRUE(GetIconInfo(icon, &parts));
    GetObjectA(parts.hbmColor, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, GetSystemMetrics(SM_CXICON)) << "at the standard icon size";
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    EXPECT_EQ(LoadIconA(program, MAKEINTRESOURCEA(299)), nullptr);
}

} // namespace
