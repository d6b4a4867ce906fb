// ravlo_reporter: the program the recorder starts from beside itself when it
// crashed; it shows the recorder's own fatal-error dialog over the crash.
#include "recorder/app/reporter/FatalError.h"

#include "crashreport/Reporter.h"

#include <win32/module.h>

int main(int argc, char** argv)
{
    return lintavo::fennick::RunReporter(
        argc, argv, [](const lintavo::fennick::ReportContext& report, const std::vector<std::string>&) {
            return FatalErrorCallback(report, GetModuleHandleA(nullptr));
        });
}
