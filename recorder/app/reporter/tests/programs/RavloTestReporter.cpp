// The recorder's crash reporter with a driver, put by the fatal-error tests
// beside their crashing child under the real reporter's name: the same
// reporter as ravlo_reporter (RavloReporterMain, the dialog from this
// program's own resources), answered through the automation API as RAVLO_TEST_SCENARIO
// asks ("cancel" or "prepare"), writing what it saw, line by line, to the
// file RAVLO_TEST_LOG names:
//   caption <caption>
//   generating <report text>            after the first paint
//   buttons <when> prepare=0|1 cancel=0|1
//   report <line>                       the report text, line by line
//   spawn <argument>|<argument>...      what the launcher was asked to start
//   exit <status>
#include "recorder/app/reporter/FatalError.h"
#include "recorder/app/reporter/FatalErrorResources.h"

#include "crashreport/tests/programs/DriverLog.h"

#include <display/presenter.h>
#include <user/automation.h>
#include <windows.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace ua = lintavo::user::automation;

namespace {

void Log(const std::string& line)
{
    crashtest::AppendLine("RAVLO_TEST_LOG", line);
}

void LogButtons(HWND dialog, const char* when)
{
    auto enabled = [&](int id) { return ua::StateOf(GetDlgItem(dialog, id)).enabled ? "1" : "0"; };
    Log(std::string("buttons ") + when + " prepare=" + enabled(IDC_FATAL_ERROR_PREPARE) + " cancel=" + enabled(IDOK));
}

// The timer runs on the fake clock: the report is due 500 ms after the
// first paint, not a millisecond earlier.
void Drive(HWND dialog, bool prepare)
{
    display::Presenter& screen = display::Current();
    ua::Pump();
    Log("caption " + ua::TextOf(dialog));
    Log("generating " + ua::TextOf(GetDlgItem(dialog, IDC_FATAL_ERROR_REPORT)));
    LogButtons(dialog, "painted");
    screen.AdvanceClock(499);
    ua::Pump();
    LogButtons(dialog, "499ms");
    screen.AdvanceClock(1);
    ua::Pump();
    LogButtons(dialog, "500ms");
    std::istringstream report(ua::TextOf(GetDlgItem(dialog, IDC_FATAL_ERROR_REPORT)));
    for (std::string line; std::getline(report, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        Log("report " + line);
    }
    ua::ClickWindow(GetDlgItem(dialog, prepare ? IDC_FATAL_ERROR_PREPARE : IDOK));
}

} // namespace

int main(int argc, char** argv)
{
    const char* scenario = std::getenv("RAVLO_TEST_SCENARIO");
    const bool prepare = scenario && std::string(scenario) == "prepare";
    display::Current().UseFakeClock(0);
    crashtest::LoggedLauncher launcher("RAVLO_TEST_LOG");
    ua::AnswerNextModal([&](HWND dialog) { Drive(dialog, prepare); });
    const int status = RavloReporterMain(argc, argv);
    Log("exit " + std::to_string(status));
    return status;
}
