// The crashed process's side of the crash reporter: the unhandled-exception
// filter and its installation.
//
// The filter runs inside the signal handler of the crash (debug/crash.h),
// so it only hands the crash to the reporter program beside the running
// program, which collects the report and shows the dialog while this
// process waits, and then lets the process end by its signal. A second
// crash while a report is in progress (any thread) starts the reporter in
// its second-crash mode, which says that no information can be collected;
// the process then ends without a second dialog.
#pragma once

#include <debug/crash.h>
#include <win32/base.h>

#include <string>
#include <vector>

namespace lintavo::fennick {

// The reporter program of the shared library, beside the program.
inline constexpr char kReporterProgram[] = "fennick_reporter";

// The unhandled-exception filter. EXCEPTION_EXECUTE_HANDLER once the report
// was shown, EXCEPTION_CONTINUE_SEARCH when it could not be: either way the
// process then ends by the signal it took. Async-signal-safe.
LONG WINAPI CrashFilter(EXCEPTION_POINTERS* exception);

// Installs CrashFilter with `reporter` (a plain name beside the program) as
// the program that reports, handing it `arguments`. False, with nothing
// installed, when the reporter or the symbol reader is missing.
bool InstallCrashFilter(HINSTANCE instance, const char* reporter, const std::vector<std::string>& arguments = {});

} // namespace lintavo::fennick
