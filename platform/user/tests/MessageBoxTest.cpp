// Message boxes as dialogs: every button set answers the right ids when
// driven by the automation API, and a test's responder still comes first.
#include <windows.h>
#include <user/automation.h>

#include <gtest/gtest.h>

namespace ua = lintavo::user::automation;

namespace {

TEST(MessageBoxDialog, EveryButtonSetAnswersTheButtonChosen)
{
    struct Case {
        UINT type;
        const char* click; // null: press the key
        UINT key;
        int expected;
    };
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
        ua::AnswerNextModal([&](HWND box) {
            caption = ua::TextOf(box);
            if (c.click) {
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
    auto previous = responder.previous();
    ASSERT_TRUE(previous) << "the window system's own message box";
    ua::ClickInNextMessageBox("OK");
    EXPECT_EQ(previous(nullptr, "passed on", "Chain", MB_OKCANCEL), IDOK);
}

} // namespace
