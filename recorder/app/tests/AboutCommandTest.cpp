// Help > About... shows the About dialog modally over the main window,
// with the record key unregistered while it is open.
#include "RecordingHarness.h"

#include "recorder/editor/AboutDlg.h"

#include <user/automation.h>
#include <user/keys.h>

#include <string>

namespace {

namespace ua = lintavo::user::automation;

class AboutNotingDlg : public harness::TestRavloDlg {
public:
    int abouts = 0;
    // Starts true, so the test's EXPECT_FALSE holds only if the callback ran and found the key
    // unregistered.
    bool recordKey = true;
    std::string version;
    INT_PTR RunModalDialog(CDialog& dialog) override
    {
        if (dynamic_cast<CAboutDlg*>(&dialog))
            ++abouts;
        // Set up before DoModal, which does not return until the dialog ends: the callback reads
        // the label and the hot key while the dialog is open, then presses Escape to close it.
        ua::AnswerNextModal([this](HWND window) {
            version = ua::TextOf(::GetDlgItem(window, CAboutDlg::kVersionLabel));
            UINT modifiers = 0, key = 0;
            recordKey = user::QueryHotKey(GetSafeHwnd(), kRecordHotKey, &modifiers, &key);
            ua::PressKey(VK_ESCAPE);
        });
        return dialog.DoModal();
    }
};

} // namespace

TEST(AboutCommand, ShowsTheAboutDialog)
{
    harness::ProfileApp app { "LintavoAboutTests" };
    AboutNotingDlg window;
    ASSERT_TRUE(harness::CreatePlain(window));
    // SendMessage returns only once the command's handler has, modal dialog included, so the
    // fields can be checked straight away.
    window.SendMessage(WM_COMMAND, 57664, 0);
    EXPECT_EQ(window.abouts, 1);
    EXPECT_EQ(window.version, "Quorvane Lintavo Version 5.0 (Build 54)");
    EXPECT_FALSE(window.recordKey);
    window.DestroyWindow();
}
