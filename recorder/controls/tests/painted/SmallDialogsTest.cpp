// The page dialog that ignores Escape and the overwrite warning.
#include "recorder/controls/SmallDialogs.h"
#include "recorder/controls/tests/painted/data/PaintedTestIds.h"
#include "recorder/resources/resource.h"

#include <user/automation.h>

#include <gtest/gtest.h>

namespace ua = lintavo::user::automation;

// Tries to cancel the page in two ways, with a real key press and with the command sent directly,
// and expects it to be visible after both.
TEST(NoCancelDlg, StaysOpenOnEscape)
{
    CNoCancelDlg page(IDD_TEST_NOCAPTION);
    ASSERT_TRUE(page.Create(IDD_TEST_NOCAPTION));
    page.ShowWindow(SW_SHOW);
    ::SetActiveWindow(page.m_hWnd);
    ua::Pump();
    ua::PressKey(VK_ESCAPE);
    ua::Pump();
    // IDCANCEL is the command a dialog gets for Escape. SendMessage returns only after it is
    // handled, so no pump is needed before the check.
    page.SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_TRUE(page.IsWindowVisible());
    page.DestroyWindow();
}

// Every row opens a new warning, since each answer closes the dialog.
TEST(OverwriteWarningDlg, AnswersByItsButtonsAndNoOnEscape)
{
    struct Row {
        const char* name;
        std::function<void(HWND)> answer;
        INT_PTR result;
    } rows[] = {
        { "Yes", [](HWND d) { ua::ClickWindow(ua::FindControl(d, IDOK)); }, IDOK },
        { "No", [](HWND d) { ua::ClickWindow(ua::FindControl(d, IDCANCEL)); }, IDCANCEL },
        { "Escape", [](HWND) { ua::PressKey(VK_ESCAPE); }, IDCANCEL },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string caption, yes, no, text;
        // Set up before DoModal, which does not return until the dialog is closed. The texts are
        // copied while its windows still exist and compared afterwards.
        ua::AnswerNextModal([&](HWND d) {
            caption = ua::TextOf(d);
            yes = ua::TextOf(ua::FindControl(d, IDOK));
            no = ua::TextOf(ua::FindControl(d, IDCANCEL));
            // Without a static control the text stays empty and the comparison at the end fails.
            if (HWND t = ua::FindDescendant(d, "Static", nullptr))
                text = ua::TextOf(t);
            row.answer(d);
        });
        COverwriteWarningDlg warning;
        EXPECT_EQ(warning.DoModal(), row.result);
        EXPECT_EQ(caption, "Warning");
        EXPECT_EQ(yes, "&Yes");
        EXPECT_EQ(no, "&No");
        EXPECT_EQ(text,
                  "You are about to overwrite the part of the recording that trails the frame currently displayed. "
                  "Do you want to continue?\n\n(To append your new recording to the end of the existing one, you "
                  "must select the last frame with the slider.)");
    }
}
