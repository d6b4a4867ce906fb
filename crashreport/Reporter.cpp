// The reporter program's side of the crash reporter.
#include "crashreport/Reporter.h"

#include "crashreport/CrashDialog.h"
#include "crashreport/ReportTemplate.h"

#include <debug/report.h>
#include <win32/module.h>
#include <win32/msgbox.h>

#include <cstdio>

namespace lintavo::fennick {

// Exit status 2 stands for arguments or a record that cannot be read, 1 for a front end that could
// not show the report, and 0 for a shown report or the second-crash message.
int RunReporter(int argc, char** argv, const ReportFrontEnd& front_end)
{
    debug::ReporterStart start;
    std::string error;
    if (!debug::ParseReporterArguments(argc, argv, &start, &error)) {
        std::fprintf(stderr, "%s: %s\n", argc > 0 ? argv[0] : "reporter", error.c_str());
        return 2;
    }
    // Read also in the second-crash mode: reading arranges for the reporter
    // to end with its crashed process.
    debug::CrashRecord record {};
    if (!debug::ReadCrashRecord(start.record_fd, &record, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 2;
    }
    if (start.second_crash) {
        MessageBoxA(nullptr, "Unable to collect crash information. The program will terminate", "Fennick", MB_OK);
        return 0;
    }
    // The report points at the local record, so a front end must not keep it beyond its call.
    ReportContext report { &record, record.pid };
    // A dialog result of 1 becomes status 0, while -1 or 0 becomes 1.
    return front_end(report, start.arguments) > 0 ? 0 : 1;
}

int FennickReporterMain(int argc, char** argv)
{
    return RunReporter(argc, argv, [](const ReportContext& report, const std::vector<std::string>& arguments) {
        // The order is the one InitializeFennick passes: name, version, build. An argument that
        // was not given counts as empty text.
        auto argument = [&](std::size_t i) { return i < arguments.size() ? arguments[i].c_str() : ""; };
        SetApplicationTexts(argument(0), argument(1), argument(2));
        // Finds the library only if it is already loaded in this process; it does not load it.
        // Otherwise -1 leads to exit status 1.
        HINSTANCE resources = GetModuleHandleA("libfennick.so");
        if (!resources)
            return INT_PTR(-1);
        SetReportInstance(resources);
        return ShowCrashDialog(report);
    });
}

} // namespace lintavo::fennick
