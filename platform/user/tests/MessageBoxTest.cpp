// Message boxes as dialogs: every button set answers the right ids when
// driven by the automation API, and a test's responder still comes first;
// icons shown and sounded, the indirect form, and long lines wrapped inside
// the box.
#include <display/presenter.h>
#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

TEST(MessageBoxDialog, EveryButtonSetAnswersTheButtonChosen)
{
    // Each row is driven either by a click on the named button or, when click is null, by the key.
    struct Case {
        UINT type;
        const char* click; // null: press the key
        UINT key;
        int expected;
    };
    // Return takes the default button, the first unless MB_DEFBUTTON2 or 3 says otherwise: for
    // yes, no and cancel with MB_DEFBUTTON2 it is the second, IDNO. Escape gives IDCANCEL where
    // there is such a button, and IDOK in a box with OK alone.
    const Case cases[] = {
        { MB_OK, nullptr, VK_RETURN, IDOK },
        { MB_OK, nullptr, VK_ESCAPE, IDOK },
        { MB_OKCANCEL, "Cancel", 0, IDCANCEL },
        { MB_OKCANCEL | MB_DEFBUTTON2, nullptr, VK_RETURN, IDCANCEL },
        { MB_YESNO, "No", 0, IDNO },
        { MB_YESNO | MB_ICONQUESTION, nullptr, VK_RETURN, IDYES },
        { MB_YESNOCANCEL, nullptr, VK_ESCAPE, IDCANCEL },
        { MB_YESNOCANCEL | MB_DEFBUTTON2, nullptr, VK_RETURN, IDNO },
        { MB_RETRYCANCEL, "Retry", 0, IDRETRY },
        { MB_ABORTRETRYIGNORE, "Ignore", 0, IDIGNORE },
        { MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, nullptr, VK_RETURN, IDIGNORE },
    };
    for (const Case& c : cases) {
        std::string caption;
        // Set up before MessageBoxA, which does not return until the box is closed; the lambda
        // runs while it is open. The caption is copied out because the window is gone when it is
        // compared.
        ua::AnswerNextModal([&](HWND box) {
            caption = ua::TextOf(box);
            if (c.click) {
                // Button texts may carry a mnemonic mark, so "&No" is tried first and the plain
                // "No" after it.
                std::string text = std::string("&") + c.click;
                HWND button = ua::FindDescendant(box, "Button", text.c_str());
                if (!button)
                    button = ua::FindDescendant(box, "Button", c.click);
                ASSERT_TRUE(button) << c.click;
                ua::ClickWindow(button);
            } else {
                ua::PressKey(c.key);
            }
        });
        EXPECT_EQ(MessageBoxA(nullptr, "Save the changes?", "Recorder", c.type), c.expected) << c.type;
        EXPECT_EQ(caption, "Recorder");
        // No window with that caption is left once the call has returned.
        EXPECT_EQ(FindWindowA(nullptr, "Recorder"), nullptr);
    }
}

TEST(MessageBoxDialog, ATestsResponderComesFirstAndMayPassOn)
{
    int seen = 0;
    ScopedMessageBoxResponder responder([&](HWND, LPCSTR, LPCSTR, UINT) -> int {
        ++seen;
        return IDNO;
    });
    EXPECT_EQ(MessageBoxA(nullptr, "a", "b", MB_YESNO), IDNO);
    EXPECT_EQ(seen, 1);
    // What stood in place before this responder was installed. Calling it directly goes round the
    // responder and opens a real box, so the click on OK has to be arranged first.
    auto previous = responder.previous();
    ASSERT_TRUE(previous) << "the window system's own message box";
    ua::ClickInNextMessageBox("OK");
    EXPECT_EQ(previous(nullptr, "passed on", "Chain", MB_OKCANCEL), IDOK);
}

// The colour of a point of the box's icon: 16 pixels right and 4 down of
// where it sits, inside the red disc of the hand and the white bubble of
// the asterisk.
COLORREF IconPixel(HWND box)
{
    // The 10, 10 are dialog units, which MapDialogRect turns into pixels by the box's font. The 16
    // and 4 are added afterwards because they are pixels already.
    RECT place { 10, 10, 0, 0 };
    MapDialogRect(box, &place);
    HDC dc = GetDC(box);
    COLORREF c = GetPixel(dc, place.left + 16, place.top + 4);
    ReleaseDC(box, dc);
    return c;
}

TEST(MessageBoxDialog, IconsAreShownAndSounded)
{
    display::Presenter& screen = display::Current();
    // Drops bells left over from earlier tests, since each check below expects exactly one.
    screen.TakeBells();
    struct Case {
        UINT type;
        COLORREF pixel;
    };
    // The plain box has no icon, so the same point shows the button face. It is sounded all the
    // same, with its type MB_OK, which is 0.
    for (const Case& c : { Case { MB_ICONHAND, RGB(255, 0, 0) }, Case { MB_ICONASTERISK, RGB(255, 255, 255) },
                           Case { MB_OK, GetSysColor(COLOR_BTNFACE) } }) {
        COLORREF seen = 0;
        ua::AnswerNextModal([&](HWND box) {
            // Lets the box paint itself before a pixel is read from it.
            ua::Pump();
            seen = IconPixel(box);
            ua::PressKey(VK_RETURN);
        });
        EXPECT_EQ(MessageBoxA(nullptr, "Text", "Icon", c.type), IDOK);
        EXPECT_EQ(seen, c.pixel) << c.type;
        EXPECT_EQ(screen.TakeBells(), std::vector<UINT> { c.type }) << c.type;
    }
    EXPECT_TRUE(MessageBeep(0xFFFFFFFF));
    EXPECT_EQ(screen.TakeBells(), std::vector<UINT> { 0xFFFFFFFF });
}

TEST(MessageBoxDialog, TheIndirectFormTakesItsParameters)
{
    MSGBOXPARAMSA params {};
    params.cbSize = sizeof params;
    params.lpszText = "Overwrite?";
    params.lpszCaption = "Files";
    // MB_USERICON makes the box take lpszIcon. The instance stays null from the braces above, as a
    // system icon such as IDI_ASTERISK requires.
    params.dwStyle = MB_YESNO | MB_USERICON;
    params.lpszIcon = IDI_ASTERISK;
    {
        // The inner block ends the responder's life, so the same parameters open a real box
        // further down.
        std::string text, caption;
        UINT type = 0;
        ScopedMessageBoxResponder responder([&](HWND, LPCSTR t, LPCSTR c, UINT s) -> int {
            text = t, caption = c, type = s;
            return IDYES;
        });
        EXPECT_EQ(MessageBoxIndirectA(&params), IDYES);
        EXPECT_EQ(text, "Overwrite?");
        EXPECT_EQ(caption, "Files");
        EXPECT_EQ(type, UINT(MB_YESNO | MB_USERICON));
    }
    COLORREF seen = 0;
    ua::AnswerNextModal([&](HWND box) {
        ua::Pump();
        seen = IconPixel(box);
        ua::ClickWindow(ua::FindDescendant(box, "Button", "&No"));
    });
    EXPECT_EQ(MessageBoxIndirectA(&params), IDNO);
    EXPECT_EQ(seen, RGB(255, 255, 255)) << "the icon asked for";
    // A wrong structure size is refused with 0, which is no button's id, and so is a null pointer.
    params.cbSize = 4;
    EXPECT_EQ(MessageBoxIndirectA(&params), 0);
    EXPECT_EQ(MessageBoxIndirectA(nullptr), 0);
}

TEST(MessageBoxDialog, ALongLineWrapsWithinTheBoxAndNothingIsCut)
{
    const char* texts[] = {
        "Short.",
        "A first line.\nWe strongly advise you to let the program check for updates, as this will ensure you always "
        "work with the latest version. It checks for updates by looking up the following information: product name, "
        "version number, build number and language version.",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        RECT shown {}, needed {};
        ua::AnswerNextModal([&](HWND box) {
            // Looked up by the complete text, so a label holding a shortened one would not be
            // found.
            HWND label = ua::FindDescendant(box, "Static", text);
            ASSERT_TRUE(label);
            GetClientRect(label, &shown);
            // DT_CALCRECT with DT_WORDBREAK wraps at the width it is given and sets the height the
            // text needs, so the measuring starts from the label's own rectangle. A word wider
            // than that would widen the result, which the second comparison catches.
            needed = shown;
            HDC dc = GetDC(label);
            // A fresh device context does not have the label's font, and measuring with another
            // would give a wrong size. The old font is put back before the context is released.
            HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(label, WM_GETFONT, 0, 0)));
            DrawTextA(dc, text, -1, &needed, DT_CALCRECT | DT_WORDBREAK);
            SelectObject(dc, old);
            ReleaseDC(label, dc);
            ua::PressKey(VK_RETURN);
        });
        MessageBoxA(nullptr, text, "Recorder", MB_OK);
        EXPECT_LE(needed.bottom - needed.top, shown.bottom - shown.top);
        EXPECT_LE(needed.right - needed.left, shown.right - shown.left);
    }
}

} // namespace
