// A program that installs the recorder's crash filter as the program's
// application object does (the reporter "ravlo_reporter" beside it) and
// then crashes on purpose, for the fatal-error dialog's tests:
//   ravlo_crash_child null|divide
// It answers 3 when the filter could not be installed.
#include "crashreport/CrashFilter.h"

#include <win32/module.h>

#include <cstdio>
#include <string>

namespace {

volatile int g_zero = 0;
volatile int* volatile g_null = nullptr;

__attribute__((noinline)) void CrashHere(const std::string& kind)
{
    if (kind == "null") {
        *g_null = 1;
    } else if (kind == "divide") {
        volatile int result = 7 / g_zero;
        (void)result;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    if (!lintavo::fennick::InstallCrashFilter(GetModuleHandleA(nullptr), "ravlo_reporter")) {
        std::fprintf(stderr, "%s: the crash filter could not be installed\n", argv[0]);
        return 3;
    }
    CrashHere(argv[1]);
    return 0;
}
