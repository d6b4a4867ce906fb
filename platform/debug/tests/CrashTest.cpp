/*
 * Runs a separate program that crashes in a chosen way and checks both how it died and what the
 * reporter wrote about it. RunChild starts the program, passes the log's path through the
 * environment, waits under a time limit and returns the wait status with the log's lines. The
 * small helpers below it count lines by prefix and pick out stack symbols, and the tests compare
 * these with the expected signal, exception code and call order. The crashes happen in a child
 * process, so the test program itself survives them.
 */
#include "testing/ScratchFolder.h"

#include <windows.h>

#include <debug/report.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Status is meaningful for a test only when ended is true; otherwise it tells of the SIGKILL that
// RunChild sent, or the child was never started.
struct Child {
    bool ended = false; // within the time limit
    int status = 0;
    std::vector<std::string> report; // the reporter's lines
};

// Runs the crashing program with the test reporter beside it, under a time
// limit, and reads what the reporter wrote.
Child RunChild(const std::string& kind, const std::string& mode = "", int reporterWait = 0)
{
    Child child;
    std::string folder = CRASH_CHILD_DIR;
    EXPECT_FALSE(folder.empty()) << "the sanitizer build runs the crashing programs of a build without sanitizers: "
                                    "configure it with -DLINTAVO_PLAIN_BUILD=<that build> (scripts/test does)";
    if (folder.empty())
        return child;
    ScratchFolder scratch("crash");
    std::string log = scratch / "report.txt";
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        // The children run without the sanitizers' runtime.
        if (entry.rfind("LD_PRELOAD=", 0) != 0)
            environment.push_back(entry);
    }
    environment.push_back("LINTAVO_TEST_REPORT=" + log);
    environment.push_back("LINTAVO_TEST_REPORTER_WAIT=" + std::to_string(reporterWait));
    // The pointers refer into the strings of environment, so they are gathered only once that
    // vector is complete: a later push_back could move the strings. The same goes for args and
    // argv below.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    // posix_spawn finds the end of both arrays by a null pointer.
    envp.push_back(nullptr);
    std::string program = folder + "/debug_crash_child";
    std::vector<std::string> args { program, kind };
    if (!mode.empty())
        args.push_back(mode);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The result is an error number, not -1 with errno, so anything but zero is a failure.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return child;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        // With WNOHANG waitpid returns 0 while the child still runs, so the loop can poll every 20
        // ms and keep to its deadline.
        pid_t done = waitpid(pid, &child.status, WNOHANG);
        if (done == pid) {
            child.ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!child.ended) {
        kill(pid, SIGKILL);
        // Reaps the killed child so that no zombie stays behind. ended remains false, which is how
        // the tests tell a hang from a crash.
        waitpid(pid, &child.status, 0);
    }
    // A reporter left behind by a crashed parent ends by itself; give it
    // the moment it needs to write its last line.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line))
        child.report.push_back(line);
    return child;
}

// Counts the lines that begin with prefix; each comparison adds 0 or 1. As it matches prefixes,
// "start " counts both "start first" and "start second".
int Count(const std::vector<std::string>& lines, const std::string& prefix)
{
    int n = 0;
    for (const std::string& line : lines)
        n += line.rfind(prefix, 0) == 0;
    return n;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The frames' symbols in order, from the first record of the report.
std::vector<std::string> Symbols(const std::vector<std::string>& lines)
{
    std::vector<std::string> symbols;
    for (const std::string& line : lines) {
        if (line == "end")
            break;
        // Position 6 is just after "frame ", so the search finds the blank behind the frame
        // number: "frame 3 level_two" yields "level_two". Whatever follows the symbol on the line,
        // such as its source position, stays in the text.
        if (line.rfind("frame ", 0) == 0)
            symbols.push_back(line.substr(line.find(' ', 6) + 1));
    }
    return symbols;
}

// Where in the frames `name` comes first (a symbol starting with it), or -1.
int FrameOf(const std::vector<std::string>& symbols, const std::string& name, int from = 0)
{
    for (int i = from; i < int(symbols.size()); ++i) {
        const std::string& s = symbols[i];
        // The second test lets a name inside a namespace or class match, so "level_one" is also
        // found in "a::level_one()".
        if (s.rfind(name, 0) == 0 || s.find("::" + name) != std::string::npos)
            return i;
    }
    return -1;
}

} // namespace

// Goes through the kinds of crash one by one. A failed ASSERT ends the whole test, so the kinds
// after it aren't run; SCOPED_TRACE names the kind in each failure message.
TEST(CrashReport, EachCrashIsReportedOnceAndEndsTheProcessByItsSignal)
{
    struct Case {
        const char* kind;
        DWORD code;
        int signal;
        bool levels; // the stack shows crash_here, level_two, level_one in order
    } cases[] = {
        { "null", EXCEPTION_ACCESS_VIOLATION, SIGSEGV, true },
        { "divide", EXCEPTION_INT_DIVIDE_BY_ZERO, SIGFPE, true },
        { "abort", LINTAVO_EXCEPTION_SOFTWARE, SIGABRT, true },
        { "throw", LINTAVO_EXCEPTION_SOFTWARE, SIGABRT, true },
        { "recursion", EXCEPTION_STACK_OVERFLOW, SIGSEGV, false },
        { "malloc", LINTAVO_EXCEPTION_SOFTWARE, SIGABRT, true },
        { "thread", EXCEPTION_ACCESS_VIOLATION, SIGSEGV, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Child child = RunChild(c.kind);
        ASSERT_TRUE(child.ended) << "the crash hung";
        // WTERMSIG has a meaning only for a process ended by a signal, so this has to hold before
        // the next line.
        ASSERT_TRUE(WIFSIGNALED(child.status)) << "exit status " << child.status;
        EXPECT_EQ(WTERMSIG(child.status), c.signal);
        const std::string text = Joined(child.report);
        EXPECT_EQ(Count(child.report, "start "), 1) << text;
        EXPECT_EQ(Count(child.report, "start first"), 1) << text;
        EXPECT_EQ(Count(child.report, "end"), 1) << text;
        char code[16];
        // "code " with eight hex digits and the terminator takes 14 bytes of the 16.
        std::snprintf(code, sizeof code, "code %08X", c.code);
        EXPECT_EQ(Count(child.report, code), 1) << text;
        std::vector<std::string> symbols = Symbols(child.report);
        if (c.levels) {
            int here = FrameOf(symbols, "crash_here");
            ASSERT_GE(here, 0) << text;
            // Each search starts behind the frame found before it, so an earlier match can't
            // satisfy it. The equalities below then demand that the three frames are direct
            // neighbours, with nothing between them.
            int two = FrameOf(symbols, "level_two", here + 1);
            int one = FrameOf(symbols, "level_one", two + 1);
            EXPECT_EQ(two, here + 1) << text;
            EXPECT_EQ(one, here + 2) << text;
            // With their source file and line.
            for (int at : { here, two, one }) {
                // The checks above only record a failure and go on, so an index of -1 can still
                // arrive here and must not reach symbols[at].
                ASSERT_GE(at, 0);
                EXPECT_NE(symbols[at].find("crash_child.cpp:"), std::string::npos) << symbols[at];
                EXPECT_EQ(symbols[at].find("crash_child.cpp:0"), std::string::npos) << symbols[at];
            }
        } else {
            // The overflowing stack is filled by the recursion itself, so one frame of it is
            // enough and no fixed order is expected.
            EXPECT_GE(FrameOf(symbols, "Recurse"), 0) << text;
        }
        // The module list holds the program and the C library at page-aligned
        // bases.
        bool program = false, libc = false;
        for (const std::string& line : child.report) {
            if (line.rfind("module ", 0) != 0)
                continue;
            // Skips the seven characters of "module "; then come the base in hex, the preferred
            // base and the path.
            std::istringstream fields(line.substr(7));
            std::string base, preferred, path;
            fields >> base >> preferred >> path;
            EXPECT_EQ(std::stoull(base, nullptr, 16) % 4096, 0u) << line;
            // 17 is the length of "debug_crash_child", so this compares the end of the path
            // whatever folder the program was built in.
            program |= path.size() >= 17 && path.compare(path.size() - 17, 17, "debug_crash_child") == 0;
            libc |= path.find("/libc.so") != std::string::npos;
        }
        EXPECT_TRUE(program) << text;
        EXPECT_TRUE(libc) << text;
    }
}

TEST(CrashReport, ASecondCrashWhileOneIsReportedStartsTheReporterInItsSecondMode)
{
    // The first reporter takes its time, so that the second crash comes
    // while it runs.
    Child child = RunChild("second", "", 3000);
    ASSERT_TRUE(child.ended) << "the crash hung";
    ASSERT_TRUE(WIFSIGNALED(child.status));
    EXPECT_EQ(WTERMSIG(child.status), SIGSEGV);
    const std::string text = Joined(child.report);
    // Both reporters write to the same log. This must be an ASSERT, since the next check reads
    // report[0], which an empty report wouldn't have.
    ASSERT_EQ(Count(child.report, "start "), 2) << text;
    EXPECT_EQ(child.report[0], "start first") << text;
    EXPECT_EQ(Count(child.report, "start second"), 1) << text;
    EXPECT_EQ(Count(child.report, "code C0000005"), 2) << text;
    // The first reporter ended with its crashed process, before its end.
    EXPECT_EQ(Count(child.report, "end"), 1) << text;
}

// In both modes no reporter may leave a line in the log, and the process must still die by
// SIGSEGV, neither exiting normally nor hanging.
TEST(CrashReport, WithoutAReportTheProcessDiesAsWithoutAFilter)
{
    for (const char* mode : { "continue", "missing" }) {
        SCOPED_TRACE(mode);
        Child child = RunChild("null", mode);
        ASSERT_TRUE(child.ended) << "the crash hung";
        ASSERT_TRUE(WIFSIGNALED(child.status));
        EXPECT_EQ(WTERMSIG(child.status), SIGSEGV);
        // A log that was never created reads as no lines, so it passes here just like an empty
        // one.
        EXPECT_TRUE(child.report.empty()) << Joined(child.report);
    }
}
