// The report dialog in this process, on a crash record read from a file:
// its state before and after the report, and its picture with a report.
#include "crashreport/CrashDialog.h"
#include "crashreport/ReportTemplate.h"
#include "crashreport/resource.h"

#include "testing/ScratchFolder.h"

#include <display/presenter.h>
#include <user/automation.h>
#include <win32/process.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace lf = lintavo::fennick;
namespace ua = lintavo::user::automation;

namespace {

// Answers an address inside its caller, the way a stack walk would find it. It must not be
// inlined: the builtin would then give the return address of the function it was merged into.
__attribute__((noinline)) std::uint64_t HereAndNow()
{
    return reinterpret_cast<std::uint64_t>(__builtin_return_address(0));
}

// A record as a crash on this thread would give, through a file.
lintavo::debug::CrashRecord RecordFromFile(const std::string& path)
{
    lintavo::debug::CrashRecord written {};
    written.magic = lintavo::debug::kCrashRecordMagic;
    written.version = lintavo::debug::kCrashRecordVersion;
    written.pid = getpid();
    written.signal = SIGSEGV;
    written.exception.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
    // The innermost frame is the entry of HereAndNow, which lets the test look for that name in
    // the report. The fault address and RIP below repeat it, so that the record agrees with
    // itself.
    written.frames[0] = reinterpret_cast<std::uint64_t>(&HereAndNow);
    written.frames[1] = HereAndNow();
    written.frame_count = 2;
    written.exception.ExceptionAddress = reinterpret_cast<PVOID>(written.frames[0]);
    written.context.Rip = written.frames[0];
    written.context.SegCs = 0x33;
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the next stream opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(&written), sizeof written);
    // Starts zeroed, so a failed read gives an empty record and not the one just written.
    lintavo::debug::CrashRecord read {};
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(&read), sizeof read);
    return read;
}

} // namespace

TEST(CrashDialog, ShowsTheReportHalfASecondAfterItsFirstPaint)
{
    ScratchFolder scratch("fennick-dialog");
    lintavo::debug::CrashRecord record = RecordFromFile(scratch / "record.bin");
    lf::ReportContext report { &record, getpid() };
    lf::SetReportInstance(GetModuleHandleA("libfennick.so"));
    lf::SetApplicationTexts("Sarnowe 3.0", "5", 0);
    display::Presenter& screen = display::Current();
    // With a fake clock the half second passes just when the test advances it, so a slow machine
    // cannot change the result.
    screen.UseFakeClock(0);
    std::vector<std::vector<std::string>> started;
    // Records a program start instead of carrying it out, so no browser opens during the test.
    lintavo::win32::ScopedSpawnHook launcher([&](const std::vector<std::string>& arguments) {
        started.push_back(arguments);
        return DWORD(ERROR_SUCCESS);
    });

    ua::ControlState before {}, after {}, cancel {};
    std::string generating, shown;
    bool stays_open = false;
    LONG_PTR edit_style = 0;
    // Set up before the dialog is shown, because ShowCrashDialog does not return while the dialog
    // is open. The steps inside run during that call and have to close the dialog at their end.
    ua::AnswerNextModal([&](HWND dialog) {
        // Lets the dialog handle its waiting messages and paint for the first time; the clock has
        // not moved yet, so the state read next is the one before the report.
        ua::Pump();
        before = ua::StateOf(GetDlgItem(dialog, IDC_PREPARE_REPORT));
        cancel = ua::StateOf(GetDlgItem(dialog, IDOK));
        generating = ua::TextOf(GetDlgItem(dialog, IDC_REPORT_TEXT));
        // Exactly the delay after the first paint. The pump that follows lets the dialog act on
        // it.
        screen.AdvanceClock(500);
        ua::Pump();
        after = ua::StateOf(GetDlgItem(dialog, IDC_PREPARE_REPORT));
        shown = ua::TextOf(GetDlgItem(dialog, IDC_REPORT_TEXT));
        ua::Pump(); // painted with the report
        // Read while the dialog is open, since its controls are gone once it closes.
        edit_style = GetWindowLongPtrA(GetDlgItem(dialog, IDC_REPORT_TEXT), GWL_STYLE);
        RECT area {};
        GetWindowRect(dialog, &area);
        // LINTAVO_UPDATE_PICTURES writes the picture kept beside this test.
        std::string picture = scratch / "crash_dialog.png";
        // Both variables are needed to replace the kept picture; otherwise it goes to the scratch
        // folder.
        if (std::getenv("LINTAVO_UPDATE_PICTURES") && std::getenv("LINTAVO_SOURCE_DIR"))
            picture = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/crashreport/tests/crash_dialog.png";
        EXPECT_TRUE(screen.SaveScreenshot(picture.c_str(), &area));
        ua::PressKey(VK_ESCAPE);
        ua::Pump();
        // Checked after the key has been handled and before the click that really closes the
        // dialog.
        stays_open = IsWindowVisible(dialog);
        ua::ClickWindow(GetDlgItem(dialog, IDOK));
    });
    EXPECT_EQ(lf::ShowCrashDialog(report), 1);
    // The presenter outlives this test, so the real clock is put back for the ones that follow.
    screen.UseRealClock();

    // The template's edit: multi-line, read-only, scrolling as the text goes.
    EXPECT_EQ(edit_style & (ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL),
              ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL);
    EXPECT_EQ(generating, "Generating crash report...");
    EXPECT_FALSE(before.enabled);
    EXPECT_FALSE(cancel.enabled);
    EXPECT_TRUE(after.enabled);
    EXPECT_TRUE(stays_open) << "Escape does nothing";
    // rfind from position 0 matches just at the start, so the program's texts must open the
    // report.
    EXPECT_EQ(shown.rfind("Sarnowe 3.0 5 Build 0\r\n", 0), 0u) << shown;
    EXPECT_NE(shown.find("fennick_tests EXCEPTION_ACCESS_VIOLATION at "), std::string::npos) << shown;
    EXPECT_NE(shown.find("HereAndNow"), std::string::npos) << shown;
    EXPECT_NE(shown.find("ShowsTheReportHalfASecondAfterItsFirstPaint"), std::string::npos) << shown;
    // The CR LF in front makes sure that a line of the module list begins with the program's name.
    EXPECT_NE(shown.find("\r\nfennick_tests  /"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("##"), std::string::npos) << shown;
    EXPECT_TRUE(started.empty()) << "Cancel opens no page";
}

TEST(ReportPage, APageThatCannotBeWrittenIsReportedAndNothingIsOpened)
{
    lf::SetReportInstance(GetModuleHandleA("libfennick.so"));
    std::string page = lf::ReportPagePath();
    ASSERT_FALSE(page.empty());
    // A folder in the page's place: no file can be written there.
    std::filesystem::remove_all(page);
    ASSERT_TRUE(std::filesystem::create_directory(page));
    std::vector<std::string> messages;
    // Answers the message box at once, so the test does not wait for a user, and keeps caption and
    // text for the check below.
    ScopedMessageBoxResponder responder([&](HWND, LPCSTR text, LPCSTR caption, UINT) {
        messages.push_back(std::string(caption) + "|" + text);
        return IDOK;
    });
    int started = 0;
    lintavo::win32::ScopedSpawnHook launcher([&](const std::vector<std::string>&) {
        ++started;
        return DWORD(ERROR_SUCCESS);
    });
    EXPECT_FALSE(lf::WriteReportPage());
    EXPECT_EQ(started, 0) << "no older page is opened as this report";
    // An ASSERT, because the next line reads the first message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Fennick|The report page could not be written to " + page + ".");
    // Removes the folder again, so that later report pages can be written at this path.
    std::filesystem::remove_all(page);
}
