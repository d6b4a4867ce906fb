// A program that starts Fennick and crashes on purpose, for the reporter's
// tests:
//   fennick_crash_child null|divide|throw|second
// The crash happens in crash_here, called from level_two, called from
// level_one. "second" crashes once more, on another thread, as soon as the
// test reporter has shown the first report (it writes "shown" to the log
// FENNICK_TEST_LOG names).
#include "crashreport/Fennick.h"

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

volatile int g_zero = 0;
volatile int* volatile g_null = nullptr;

bool ReportShown()
{
    const char* log = std::getenv("FENNICK_TEST_LOG");
    if (!log)
        return false;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str().find("\nshown\n") != std::string::npos;
}

DWORD WINAPI SecondCrash(LPVOID)
{
    for (int i = 0; i < 1000 && !ReportShown(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    *g_null = 2;
    return 0;
}

} // namespace

__attribute__((noinline)) void crash_here(const std::string& kind)
{
    if (kind == "null" || kind == "second") {
        if (kind == "second")
            CreateThread(nullptr, 0, SecondCrash, nullptr, 0, nullptr);
        *g_null = 1;
    } else if (kind == "divide") {
        volatile int result = 7 / g_zero;
        (void)result;
    } else if (kind == "throw") {
        throw std::runtime_error("nobody catches this");
    }
}

__attribute__((noinline)) void level_two(const std::string& kind)
{
    crash_here(kind);
}

__attribute__((noinline)) void level_one(const std::string& kind)
{
    level_two(kind);
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    InitializeFennick("Sarnowe 3.0", "5", 0);
    level_one(argv[1]);
    return 0;
}
