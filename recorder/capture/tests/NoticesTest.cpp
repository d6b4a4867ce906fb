// The recording notices: their texts, how each way of closing them answers,
// and the "Don't show this again" switch written only when ticked.
#include "recorder/capture/Notices.h"
#include "recorder/capture/tests/HelpRecordingApp.h"

#include <user/automation.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace ua = lintavo::user::automation;

namespace {

// The registry key sends the profile calls to the registry instead of an INI file, so it is set
// before a test writes a switch. Constructing the object also makes it the application that MFC
// finds, so a test creates it before its dialogs.
class NoticeApp : public CHelpRecordingApp {
public:
    NoticeApp() { SetRegistryKey("LintavoCaptureNoticeTests"); }
};

enum class Close { Ok, Cancel, Escape, Adjust, DontAdjust };

// Runs the notice modally, ticks its box or not and closes it that way;
// the dialog's answer.
INT_PTR RunNotice(CDialog& dialog, bool tick, Close close, std::string* stopText = nullptr)
{
    ua::AnswerNextModal([=](HWND box) {
        if (stopText)
            *stopText = ua::TextOf(::GetDlgItem(box, CBeginRecordingInfoDialog::kStopText));
        ::CheckDlgButton(box, CRecordingNotice::kDontShowAgain, tick ? BST_CHECKED : BST_UNCHECKED);
        // The button commands are posted, not sent, so the dialog handles them after this callback
        // has ticked the box and returned.
        switch (close) {
        case Close::Ok:
            ::PostMessage(box, WM_COMMAND, IDOK, 0);
            break;
        case Close::Cancel:
            ::PostMessage(box, WM_COMMAND, IDCANCEL, 0);
            break;
        // Goes in as a key press, the way a user would do it. On the tip it must stay distinct
        // from DontAdjust: both answer IDCANCEL, but with the box ticked Escape leaves the switch
        // on.
        case Close::Escape:
            ua::PressKey(VK_ESCAPE);
            break;
        case Close::Adjust:
            ::PostMessage(box, WM_COMMAND, CCaptureTipDlg::kAdjust, 0);
            break;
        case Close::DontAdjust:
            ::PostMessage(box, WM_COMMAND, CCaptureTipDlg::kDontAdjust, 0);
            break;
        }
    });
    return dialog.DoModal();
}

TEST(RecordingNotices, AnswersAndSwitches)
{
    NoticeApp app;
    struct Row {
        const char* name;
        std::function<std::unique_ptr<CRecordingNotice>()> make;
        const char* switchName;
        bool tick;
        Close close;
        INT_PTR answer;
        // The switch expected after closing: true means the notice will still be shown. Ticking
        // alone does not decide it, since the way of closing counts too.
        bool switchOn;
    };
    auto begin = [] { return std::make_unique<CBeginRecordingInfoDialog>("Esc"); };
    auto tip = [] { return std::make_unique<CCaptureTipDlg>(); };
    auto sound = [] { return std::make_unique<CSoundCardInfoDlg>(); };
    const Row rows[] = {
        { "begin now", begin, CBeginRecordingInfoDialog::kSwitch, false, Close::Ok, IDOK, true },
        { "begin now, ticked", begin, CBeginRecordingInfoDialog::kSwitch, true, Close::Ok, IDOK, false },
        { "begin cancelled, ticked", begin, CBeginRecordingInfoDialog::kSwitch, true, Close::Cancel, IDCANCEL, false },
        { "adjust", tip, CCaptureTipDlg::kSwitch, false, Close::Adjust, IDOK, true },
        { "adjust, ticked", tip, CCaptureTipDlg::kSwitch, true, Close::Adjust, IDOK, false },
        { "don't adjust, ticked", tip, CCaptureTipDlg::kSwitch, true, Close::DontAdjust, IDCANCEL, false },
        { "escape on the tip, ticked", tip, CCaptureTipDlg::kSwitch, true, Close::Escape, IDCANCEL, true },
        { "sound card", sound, CSoundCardInfoDlg::kSwitch, false, Close::Ok, IDOK, true },
        { "sound card, ticked", sound, CSoundCardInfoDlg::kSwitch, true, Close::Ok, IDOK, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Switched on again for each row, as a ticked row before it may have left the same switch
        // off, and an expected "off" would then pass without the dialog writing anything.
        ASSERT_TRUE(app.WriteProfileInt(CRecordingNotice::kSection, row.switchName, 1));
        auto notice = row.make();
        EXPECT_EQ(RunNotice(*notice, row.tick, row.close), row.answer);
        EXPECT_EQ(CRecordingNotice::IsSwitchOn(row.switchName), row.switchOn);
    }
}

TEST(RecordingNotices, BeginRecordingNamesTheStopKey)
{
    NoticeApp app;
    CBeginRecordingInfoDialog notice("Ctrl+F10");
    std::string stop;
    // The callback fills `stop` while the dialog is still open, so the text can be checked after
    // the window is gone.
    EXPECT_EQ(RunNotice(notice, false, Close::Ok, &stop), IDOK);
    EXPECT_EQ(stop, "To stop recording, press Ctrl+F10.");
}

} // namespace
