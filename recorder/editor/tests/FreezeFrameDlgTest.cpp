// The freeze-frame dialog: the seconds with a comma as the decimal
// separator, the refused durations and the largest one taken.
#include "recorder/editor/FreezeFrameDlg.h"

#include "recorder/editor/tests/MessageBoxAnswer.h"
#include "testing/DialogPump.h"

#include <user/automation.h>
#include <win32/locale_info.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ua = lintavo::user::automation;

namespace {

// A comma as the user's decimal separator for one test.
struct CommaSeparator {
    // The dialog has its separator by the time its constructor returns, so the override must be in
    // place before a dialog is built.
    CommaSeparator() { lintavo::win32::ForceDecimalSeparator(","); }
    ~CommaSeparator() { lintavo::win32::ForceDecimalSeparator(nullptr); }
};

} // namespace

TEST(FreezeFrameDlg, SecondsWithTheUsersSeparator)
{
    CWinApp app("FreezeFrameTest");
    CommaSeparator comma;
    struct Row {
        const char* typed;
        bool accepted;
        double seconds;
    };
    // Both limits are exclusive: 0 is refused but 0,0001 is taken, and 9999,999 is taken but 10000
    // is refused.
    const Row rows[] = {
        { "2,5", true, 2.5 },  { "9999,999", true, 9999.999 }, { "0", false, 0 }, { "-1", false, 0 },
        { "10000", false, 0 }, { "seconds", false, 0 },        { "", false, 0 },  { "0,0001", true, 0.0001 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        CFreezeFrameDlg dialog(nullptr);
        EXPECT_EQ(dialog.m_strDecimalSeparator, ",");
        // The 5 serves twice: it must appear as "5,000" when the dialog opens, and it must still
        // be here after a refused entry.
        dialog.m_dSeconds = 5;
        std::string shown, warning;
        bool stayed = false;
        // Registered before DoModal, which doesn't return until the dialog has ended.
        ua::AnswerNextModal([&](HWND window) {
            HWND edit = ::GetDlgItem(window, CFreezeFrameDlg::kSecondsEdit);
            shown = ua::TextOf(edit);
            ::SetWindowTextA(edit, row.typed);
            if (!row.accepted) {
                // The warning opens inside the IDOK message sent below, and that call returns only
                // once the box is closed, so its answer has to be waiting first.
                ua::AnswerNextModal([&](HWND box) {
                    warning = AnswerMessageBox(box);
                    char caption[64] = "";
                    ::GetWindowTextA(box, caption, sizeof caption);
                    EXPECT_STREQ(caption, "Quorvane Lintavo");
                });
                ::SendMessageA(window, WM_COMMAND, IDOK, 0);
                PumpDialog(window);
                // Read before Escape, which is what ends the dialog with IDCANCEL. A refused OK
                // alone must leave it open with the focus back in the edit.
                stayed = ::IsWindowVisible(window) != FALSE;
                EXPECT_EQ(::GetFocus(), edit);
                ua::PressKey(VK_ESCAPE);
            } else {
                ::SendMessageA(window, WM_COMMAND, IDOK, 0);
            }
        });
        const INT_PTR result = dialog.DoModal();
        EXPECT_EQ(shown, "5,000");
        if (row.accepted) {
            EXPECT_EQ(result, IDOK);
            EXPECT_DOUBLE_EQ(dialog.m_dSeconds, row.seconds);
        } else {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_TRUE(stayed);
            EXPECT_EQ(warning, "The specified duration must be greater than 0, and less than 10000.");
            EXPECT_EQ(dialog.m_dSeconds, 5);
        }
    }
}

TEST(FreezeFrameDlg, APointInTheCLocale)
{
    const char* old = std::getenv("LC_ALL");
    // Copied, because the pointer from getenv may not survive the setenv below.
    const std::string previous = old ? old : "";
    setenv("LC_ALL", "C", 1);
    CFreezeFrameDlg dialog(nullptr);
    // Restored before the checks, so formatting and reading must use the separator the dialog
    // stored when it was built. A variable that was unset is unset again, not left empty.
    if (old)
        setenv("LC_ALL", previous.c_str(), 1);
    else
        unsetenv("LC_ALL");
    EXPECT_EQ(dialog.m_strDecimalSeparator, ".");
    EXPECT_EQ(dialog.SecondsText(1.25), "1.250");
    double seconds = 0;
    // Spaces around the number are accepted.
    EXPECT_TRUE(dialog.ReadSeconds(" 3.5 ", seconds));
    EXPECT_DOUBLE_EQ(seconds, 3.5);
}
