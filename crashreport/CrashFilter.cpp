// The unhandled-exception filter of the crashed process.
#include "crashreport/CrashFilter.h"

#include "crashreport/StackAndModules.h"

#include <atomic>

namespace lintavo::fennick {
namespace {

// The crash being reported, while its reporter runs.
std::atomic<EXCEPTION_POINTERS*> g_report_in_progress { nullptr };

} // namespace

LONG WINAPI CrashFilter(EXCEPTION_POINTERS* exception)
{
    EXCEPTION_POINTERS* none = nullptr;
    if (!g_report_in_progress.compare_exchange_strong(none, exception)) {
        // A report is in progress: the reporter's second-crash mode tells
        // the user, then the process ends.
        debug::RunCrashReporter(exception);
        return EXCEPTION_EXECUTE_HANDLER;
    }
    int status = debug::RunCrashReporter(exception);
    // The report stays in progress: the process ends now, and a crash on
    // another thread meanwhile must not start a second dialog.
    return status == 0 ? EXCEPTION_EXECUTE_HANDLER : EXCEPTION_CONTINUE_SEARCH;
}

bool InstallCrashFilter(HINSTANCE, const char* reporter, const std::vector<std::string>& arguments)
{
    if (!LoadDebugHelp(reporter) || !debug::SetCrashReporter(reporter, arguments))
        return false;
    SetUnhandledExceptionFilter(CrashFilter);
    return true;
}

} // namespace lintavo::fennick
