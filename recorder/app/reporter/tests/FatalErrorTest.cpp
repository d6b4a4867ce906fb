// The recorder's fatal-error dialog in this process, from the reporter's own
// resources, over a crash record of its own: the texts before the
// report, the report with the program's placeholders half a second after
// the first paint with the buttons enabled only then, and "Prepare report"
// writing the page into the private temporary folder and opening exactly
// that file.
#include "recorder/app/reporter/FatalError.h"
#include "recorder/app/reporter/FatalErrorResources.h"

#include "crashreport/CrashDialog.h"
#include "testing/OwnTempFolder.h"

#include <display/presenter.h>
#include <user/automation.h>
#include <win32/process.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace ua = lintavo::user::automation;

namespace {

// A record of an access violation in this function's code.
lintavo::debug::CrashRecord CrashRecordHere()
{
    lintavo::debug::CrashRecord record {};
    record.magic = lintavo::debug::kCrashRecordMagic;
    record.version = lintavo::debug::kCrashRecordVersion;
    record.pid = getpid();
    record.signal = SIGSEGV;
    record.exception.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
    record.frame_count = 1;
    record.frames[0] = reinterpret_cast<std::uint64_t>(&CrashRecordHere);
    record.context.Rip = record.frames[0];
    record.context.SegCs = 0x33;
    record.exception.ExceptionAddress = reinterpret_cast<PVOID>(record.frames[0]);
    return record;
}

struct Seen {
    std::string caption, generating, shown;
    bool prepareBefore = true, cancelBefore = true, prepareAfter = false, cancelAfter = false;
};

// Runs the dialog; `button` ends it once the report is shown.
INT_PTR RunDialog(int button, Seen& seen, std::vector<std::vector<std::string>>& started)
{
    lintavo::debug::CrashRecord record = CrashRecordHere();
    lintavo::fennick::ReportContext report { &record, getpid() };
    display::Presenter& screen = display::Current();
    screen.UseFakeClock(0);
    lintavo::win32::ScopedSpawnHook launcher([&](const std::vector<std::string>& arguments) {
        started.push_back(arguments);
        return DWORD(ERROR_SUCCESS);
    });
    ua::AnswerNextModal([&](HWND dialog) {
        ua::Pump();
        seen.caption = ua::TextOf(dialog);
        seen.generating = ua::TextOf(GetDlgItem(dialog, IDC_FATAL_ERROR_REPORT));
        seen.prepareBefore = ua::StateOf(GetDlgItem(dialog, IDC_FATAL_ERROR_PREPARE)).enabled;
        seen.cancelBefore = ua::StateOf(GetDlgItem(dialog, IDOK)).enabled;
        screen.AdvanceClock(499);
        ua::Pump();
        // Not yet: the report comes half a second after the first paint.
        if (ua::StateOf(GetDlgItem(dialog, IDOK)).enabled)
            seen.cancelBefore = true;
        screen.AdvanceClock(1);
        ua::Pump();
        seen.shown = ua::TextOf(GetDlgItem(dialog, IDC_FATAL_ERROR_REPORT));
        seen.prepareAfter = ua::StateOf(GetDlgItem(dialog, IDC_FATAL_ERROR_PREPARE)).enabled;
        seen.cancelAfter = ua::StateOf(GetDlgItem(dialog, IDOK)).enabled;
        ua::ClickWindow(GetDlgItem(dialog, button));
    });
    const INT_PTR result = FatalErrorCallback(report, GetModuleHandleA(nullptr));
    screen.UseRealClock();
    return result;
}

} // namespace

TEST(FatalError, TheReportWithTheProgramsTextsThenCancel)
{
    OwnTempFolder temp; // the other case writes its page into the shared one
    Seen seen;
    std::vector<std::vector<std::string>> started;
    const std::string page = lintavo::fennick::ReportPagePath();
    std::filesystem::remove(page);
    EXPECT_EQ(RunDialog(IDOK, seen, started), 1);
    EXPECT_EQ(seen.caption, "Quorvane Fennick(tm)");
    EXPECT_EQ(seen.generating, "Generating crash report...");
    EXPECT_FALSE(seen.prepareBefore);
    EXPECT_FALSE(seen.cancelBefore);
    EXPECT_TRUE(seen.prepareAfter);
    EXPECT_TRUE(seen.cancelAfter);
    EXPECT_EQ(seen.shown.rfind("Quorvane Lintavo  5 Build 54\r\n", 0), 0u) << seen.shown;
    EXPECT_EQ(seen.shown.find("##"), std::string::npos) << seen.shown;
    EXPECT_TRUE(started.empty()) << "Cancel opens no page";
    EXPECT_FALSE(std::filesystem::exists(page));
}

TEST(FatalError, PrepareReportWritesThePagePrivatelyAndOpensIt)
{
    OwnTempFolder temp;
    const std::string page = lintavo::fennick::ReportPagePath();
    ASSERT_FALSE(page.empty());
    // The temporary folder is the user's own.
    struct stat folder { };
    ASSERT_EQ(stat(std::filesystem::path(page).parent_path().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 077, 0u);
    // An old page is replaced.
    std::ofstream(page) << "a stale page";
    Seen seen;
    std::vector<std::vector<std::string>> started;
    EXPECT_EQ(RunDialog(IDC_FATAL_ERROR_PREPARE, seen, started), 1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_NE(std::find(started[0].begin(), started[0].end(), page), started[0].end());
    std::stringstream text;
    text << std::ifstream(page).rdbuf();
    EXPECT_NE(text.str().find("Quorvane Lintavo "), std::string::npos);
    EXPECT_NE(text.str().find("https://www.quorvane.example/"), std::string::npos);
    EXPECT_EQ(text.str().find("##"), std::string::npos);
    EXPECT_EQ(text.str().find("a stale page"), std::string::npos);
    std::filesystem::remove(page);
}
