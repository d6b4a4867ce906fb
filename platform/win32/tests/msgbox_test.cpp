#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(MessageBoxes, WithoutResponderPrintsAndAnswersTheDefaultButton)
{
    struct Case {
        const char* name;
        UINT type;
        int expected;
    } cases[] = {
        { "OK", MB_OK, IDOK },
        { "OK/Cancel, second", MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL },
        { "Yes/No/Cancel, third", MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_ICONQUESTION, IDCANCEL },
        { "Yes/No, second", MB_YESNO | MB_DEFBUTTON2, IDNO },
        { "Yes/No, third is beyond", MB_YESNO | MB_DEFBUTTON3, IDYES },
        { "Abort/Retry/Ignore, second", MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY },
        { "Retry/Cancel with an icon", MB_RETRYCANCEL | MB_ICONERROR, IDRETRY },
        { "Cancel/Try/Continue, third", MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE },
        { "OK with Help, second is Help", MB_OK | MB_HELP | MB_DEFBUTTON2, IDOK },
        { "unknown set", 0xF, IDOK },
    };
    // Without the test kit's responder, which fails a test on a box.
    ScopedMessageBoxResponder none(nullptr);
    ASSERT_FALSE(GetMessageBoxResponder());
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        testing::internal::CaptureStderr();
        EXPECT_EQ(MessageBoxA(nullptr, "The file could not be saved.", "Ravlo", row.type), row.expected);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Ravlo: The file could not be saved.\n");
    }
}

TEST(MessageBoxes, RespondersRecordAnswerAndChain)
{
    struct Shown {
        std::string text, caption;
        UINT type;
    };
    std::vector<Shown> outer_seen, inner_seen;
    ScopedMessageBoxResponder outer([&](HWND, LPCSTR text, LPCSTR caption, UINT type) {
        outer_seen.push_back({ text, caption, type });
        return IDNO;
    });
    EXPECT_EQ(MessageBoxA(nullptr, "Save changes?", "Ravlo", MB_YESNO | MB_ICONQUESTION), IDNO);
    {
        // The inner one answers its own messages and passes the rest on.
        ScopedMessageBoxResponder* self = nullptr;
        ScopedMessageBoxResponder inner([&](HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
            if (std::string(caption) != "Error")
                return self->previous()(owner, text, caption, type);
            inner_seen.push_back({ text, caption, type });
            return IDOK;
        });
        self = &inner;
        EXPECT_EQ(MessageBoxA(nullptr, "Label missing", nullptr, MB_OK), IDOK); // a null caption reads "Error"
        EXPECT_EQ(MessageBoxA(nullptr, nullptr, "Warning!", MB_OKCANCEL), IDNO);
    }
    EXPECT_EQ(MessageBoxA(nullptr, "Again", "Ravlo", MB_OK), IDNO); // the outer one is back

    ASSERT_EQ(inner_seen.size(), 1u);
    EXPECT_EQ(inner_seen[0].text, "Label missing");
    ASSERT_EQ(outer_seen.size(), 3u);
    EXPECT_EQ(outer_seen[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(outer_seen[1].text, "");
    EXPECT_EQ(outer_seen[1].caption, "Warning!");
    EXPECT_EQ(outer_seen[2].text, "Again");
}
