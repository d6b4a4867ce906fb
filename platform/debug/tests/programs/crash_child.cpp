// A program that crashes on purpose, for the crash handling tests:
//   debug_crash_child CASE [continue|missing]
// CASE names the crash; it always happens in crash_here, called from
// level_two, called from level_one. "continue" installs a filter that
// answers EXCEPTION_CONTINUE_SEARCH without a report, "missing" names a
// reporter that does not exist.
#include <windows.h>

#pragma GCC diagnostic ignored "-Winfinite-recursion"
#pragma GCC diagnostic ignored "-Wuse-after-free"
#pragma GCC diagnostic ignored "-Wstringop-overflow"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

std::string g_case;
bool g_continue = false;

LONG WINAPI Filter(EXCEPTION_POINTERS* exception)
{
    if (g_continue)
        return EXCEPTION_CONTINUE_SEARCH;
    return lintavo::debug::RunCrashReporter(exception) >= 0 ? EXCEPTION_EXECUTE_HANDLER : EXCEPTION_CONTINUE_SEARCH;
}

volatile int g_zero = 0;
volatile int* volatile g_null = nullptr;

__attribute__((noinline)) int Recurse(int depth)
{
    // A large frame, so that the stack runs out within a few dozen calls.
    volatile char frame[32 * 1024];
    frame[0] = char(depth);
    return Recurse(depth + 1) + frame[0];
}

__attribute__((noinline)) void crash_here(const std::string& kind);

DWORD WINAPI SecondCrashThread(LPVOID)
{
    // Crashes while the first crash is being reported (the test reporter
    // waits a while in its first-crash mode).
    Sleep(500);
    *g_null = 2;
    return 0;
}

__attribute__((noinline)) void crash_here(const std::string& kind)
{
    if (kind == "null") {
        *g_null = 1;
    } else if (kind == "divide") {
        volatile int result = 7 / g_zero;
        (void)result;
    } else if (kind == "abort") {
        std::abort();
    } else if (kind == "throw") {
        throw std::runtime_error("nobody catches this");
    } else if (kind == "recursion") {
        Recurse(0);
    } else if (kind == "malloc") {
        // Overwrite the bookkeeping of a freed block, then ask for memory:
        // the allocator finds its heap damaged and fails inside malloc.
        char* block = static_cast<char*>(std::malloc(64));
        char* other = static_cast<char*>(std::malloc(64));
        std::free(block);
        std::memset(block - 16, 0x41, 96);
        void* again = std::malloc(64);
        void* more = std::malloc(64);
        std::free(again);
        std::free(more);
        std::free(other);
        *g_null = 3; // should the allocator not notice
    } else if (kind == "second") {
        CreateThread(nullptr, 0, SecondCrashThread, nullptr, 0, nullptr);
        *g_null = 1;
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

__attribute__((noinline)) DWORD WINAPI ThreadLevels(LPVOID)
{
    level_one("null");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    g_case = argv[1];
    std::string mode = argc > 2 ? argv[2] : "";
    g_continue = mode == "continue";
    if (g_case == "recursion") {
        // A small stack, so that the overflow comes soon and the walk from
        // it still reaches main.
        rlimit limit { 512 * 1024, 512 * 1024 };
        setrlimit(RLIMIT_STACK, &limit);
    }
    lintavo::debug::SetCrashReporter(mode == "missing" ? "no_such_reporter" : "debug_test_reporter");
    SetUnhandledExceptionFilter(Filter);
    if (g_case == "thread") {
        HANDLE thread = CreateThread(nullptr, 0, ThreadLevels, nullptr, 0, nullptr);
        WaitForSingleObject(thread, INFINITE);
        return 0;
    }
    level_one(g_case);
    return 0;
}
