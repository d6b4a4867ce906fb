// The reporter the crash tests put beside their crashing child, under the
// real reporter's name: Fennick's reporter with a driver that answers the
// dialog through the automation API as FENNICK_TEST_SCENARIO asks and
// writes what it saw, line by line, to the file FENNICK_TEST_LOG names:
//   start first|second
//   message <caption>|<text>            a message box, answered with OK
//   generating <edit text>               before the report
//   buttons <when> prepare=0|1 cancel=0|1
//   report <line>                        the report text, line by line
//   shown
//   open-after <Escape|close box> 0|1    whether the dialog stayed open
//   spawn <argument>|<argument>...       what the launcher was asked to start
//   exit <status>
// Scenarios: "cancel" (Escape, the close box, then Cancel), "prepare"
// (Prepare report) and "hold" (keep the dialog open until the crashed
// process ends it).
#include "crashreport/Reporter.h"
#include "crashreport/resource.h"
#include "crashreport/tests/programs/DriverLog.h"

#include <display/presenter.h>
#include <user/automation.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>

namespace ua = lintavo::user::automation;

namespace {

void Log(const std::string& line)
{
    crashtest::AppendLine("FENNICK_TEST_LOG", line);
}

std::string Buttons(HWND dialog)
{
    return std::string("prepare=") + (IsWindowEnabled(GetDlgItem(dialog, IDC_PREPARE_REPORT)) ? "1" : "0")
        + " cancel=" + (IsWindowEnabled(GetDlgItem(dialog, IDOK)) ? "1" : "0");
}

// The screen point of the dialog's close box.
POINT CloseBox(HWND dialog)
{
    RECT window {};
    GetWindowRect(dialog, &window);
    for (int y = window.top; y < window.top + 40; ++y) {
        for (int x = window.right - 1; x > window.right - 60; --x) {
            if (SendMessageA(dialog, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE)
                return { x, y };
        }
    }
    return { window.right - 10, window.top + 10 };
}

void DriveDialog(HWND dialog, const std::string& scenario)
{
    display::Presenter& screen = display::Current();
    ua::Pump(); // the first paint starts the timer
    Log("generating " + ua::TextOf(GetDlgItem(dialog, IDC_REPORT_TEXT)));
    Log("buttons painted " + Buttons(dialog));
    screen.AdvanceClock(499);
    ua::Pump();
    Log("buttons 499ms " + Buttons(dialog));
    screen.AdvanceClock(1);
    ua::Pump();
    Log("buttons 500ms " + Buttons(dialog));
    std::istringstream report(ua::TextOf(GetDlgItem(dialog, IDC_REPORT_TEXT)));
    std::string line;
    while (std::getline(report, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        Log("report " + line);
    }
    Log("shown");
    if (scenario == "hold") {
        // The crashed process ends this reporter; should it not, give up.
        for (int i = 0; i < 1000; ++i) {
            ua::Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ua::ClickWindow(GetDlgItem(dialog, IDOK));
        return;
    }
    if (scenario == "prepare") {
        ua::ClickWindow(GetDlgItem(dialog, IDC_PREPARE_REPORT));
        return;
    }
    ua::PressKey(VK_ESCAPE);
    ua::Pump();
    Log(std::string("open-after Escape ") + (IsWindowVisible(dialog) ? "1" : "0"));
    ua::Click(CloseBox(dialog));
    ua::Pump();
    Log(std::string("open-after close box ") + (IsWindowVisible(dialog) ? "1" : "0"));
    ua::ClickWindow(GetDlgItem(dialog, IDOK));
}

} // namespace

int main(int argc, char** argv)
{
    bool second = false;
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        second |= std::strcmp(argv[i], "--second-crash") == 0;
    Log(std::string("start ") + (second ? "second" : "first"));
    const char* chosen = std::getenv("FENNICK_TEST_SCENARIO");
    std::string scenario = chosen ? chosen : "cancel";
    display::Current().UseFakeClock(0);
    crashtest::LoggedLauncher launcher("FENNICK_TEST_LOG");
    ua::AnswerNextModal([&](HWND window) {
        if (!GetDlgItem(window, IDC_REPORT_TEXT)) {
            char caption[256] = {};
            GetWindowTextA(window, caption, sizeof caption);
            Log(std::string("message ") + caption + "|" + ua::TextOf(ua::FindDescendant(window, "Static", nullptr)));
            ua::PressKey(VK_RETURN);
            return;
        }
        DriveDialog(window, scenario);
    });
    int status = lintavo::fennick::FennickReporterMain(argc, argv);
    Log("exit " + std::to_string(status));
    return status;
}
