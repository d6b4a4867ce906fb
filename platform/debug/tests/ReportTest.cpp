#include <windows.h>

#include <debug/report.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <map>
#include <vector>

#include <unistd.h>

TEST(CrashCodes, EachSignalAndCodeGivesItsException)
{
    constexpr ULONG_PTR low = 0x7000'0000, high = 0x7010'0000;
    struct Row {
        int signal;
        int code;
        ULONG_PTR address;
        DWORD expected;
    } rows[] = {
        { SIGSEGV, SEGV_MAPERR, 0, EXCEPTION_ACCESS_VIOLATION },
        { SIGSEGV, SEGV_ACCERR, 0x1234, EXCEPTION_ACCESS_VIOLATION },
        { SIGSEGV, SEGV_MAPERR, low, EXCEPTION_STACK_OVERFLOW },
        { SIGSEGV, SEGV_ACCERR, high - 1, EXCEPTION_STACK_OVERFLOW },
        { SIGSEGV, SEGV_MAPERR, high, EXCEPTION_ACCESS_VIOLATION },
        { SIGSEGV, SEGV_MAPERR, low - 1, EXCEPTION_ACCESS_VIOLATION },
        { SIGBUS, BUS_ADRALN, 0, EXCEPTION_DATATYPE_MISALIGNMENT },
        { SIGBUS, BUS_ADRERR, 0, EXCEPTION_IN_PAGE_ERROR },
        { SIGILL, ILL_ILLOPC, 0, EXCEPTION_ILLEGAL_INSTRUCTION },
        { SIGILL, ILL_PRVOPC, 0, EXCEPTION_PRIV_INSTRUCTION },
        { SIGFPE, FPE_INTDIV, 0, EXCEPTION_INT_DIVIDE_BY_ZERO },
        { SIGFPE, FPE_INTOVF, 0, EXCEPTION_INT_OVERFLOW },
        { SIGFPE, FPE_FLTDIV, 0, EXCEPTION_FLT_DIVIDE_BY_ZERO },
        { SIGFPE, FPE_FLTOVF, 0, EXCEPTION_FLT_OVERFLOW },
        { SIGFPE, FPE_FLTUND, 0, EXCEPTION_FLT_UNDERFLOW },
        { SIGFPE, FPE_FLTRES, 0, EXCEPTION_FLT_INEXACT_RESULT },
        { SIGFPE, FPE_FLTINV, 0, EXCEPTION_FLT_INVALID_OPERATION },
        { SIGTRAP, TRAP_BRKPT, 0, EXCEPTION_BREAKPOINT },
        { SIGTRAP, TRAP_TRACE, 0, EXCEPTION_SINGLE_STEP },
        { SIGABRT, 0, 0, LINTAVO_EXCEPTION_SOFTWARE },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "signal " << row.signal << " code " << row.code << " at " << row.address);
        EXPECT_EQ(lintavo::debug::ExceptionCodeForSignal(row.signal, row.code, row.address, low, high), row.expected);
    }
    // Without a known guard no fault is an overflow.
    EXPECT_EQ(lintavo::debug::ExceptionCodeForSignal(SIGSEGV, SEGV_MAPERR, 5, 0, 0), EXCEPTION_ACCESS_VIOLATION);
}

TEST(CrashModules, TheLoaderAndTheProcessMapAgree)
{
    auto loaded = lintavo::debug::ModulesOfThisProcess();
    auto mapped = lintavo::debug::ModulesOfProcess(getpid());
    ASSERT_FALSE(loaded.empty());
    std::map<std::string, std::uint64_t> fromMaps;
    for (const auto& m : mapped)
        fromMaps[m.path] = m.base;
    std::map<std::string, std::uint64_t> fromLoader;
    for (const auto& m : loaded)
        fromLoader[m.path] = m.base;
    EXPECT_EQ(fromLoader, fromMaps);
    bool libc = false;
    for (const auto& m : loaded) {
        if (m.path.find("/libc.so.6") != std::string::npos) {
            libc = true;
            EXPECT_EQ(m.version[0], 6);
        }
    }
    EXPECT_TRUE(libc);
}

namespace {
__attribute__((noinline)) std::uint64_t WhereAmI()
{
    return reinterpret_cast<std::uint64_t>(__builtin_return_address(0));
}
} // namespace

TEST(CrashSymbols, AReturnAddressNamesItsCallerAndLine)
{
    std::uint64_t pcs[2] = { reinterpret_cast<std::uint64_t>(&WhereAmI), WhereAmI() };
    const int callLine = __LINE__ - 1;
    auto frames = lintavo::debug::SymboliseFrames(getpid(), pcs, 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NE(frames[0].symbol.find("WhereAmI"), std::string::npos) << frames[0].symbol;
    EXPECT_EQ(frames[0].offset, 0u);
    EXPECT_NE(frames[1].symbol.find("AReturnAddressNamesItsCallerAndLine"), std::string::npos) << frames[1].symbol;
    EXPECT_NE(frames[1].file.find("ReportTest.cpp"), std::string::npos) << frames[1].file;
    EXPECT_EQ(frames[1].line, callLine);
}

TEST(CrashRecordReader, ShortOrDamagedRecordsAreRefused)
{
    using namespace lintavo::debug;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    CrashRecord r {};
    r.magic = kCrashRecordMagic;
    r.version = kCrashRecordVersion;
    r.pid = getppid() + 1;
    r.frame_count = kMaxCrashFrames + 1;
    ASSERT_EQ(write(fds[1], &r, sizeof r), ssize_t(sizeof r));
    ASSERT_EQ(write(fds[1], &r, 10), 10);
    close(fds[1]);
    CrashRecord out {};
    std::string error;
    EXPECT_FALSE(ReadCrashRecord(fds[0], &out, &error));
    EXPECT_EQ(error, "the crash record is damaged");
    EXPECT_FALSE(ReadCrashRecord(fds[0], &out, &error));
    EXPECT_NE(error.find("short"), std::string::npos) << error;
    close(fds[0]);
    ReporterStart start;
    char program[] = "reporter", fd[] = "--record-fd", bad[] = "x";
    char* argv[] = { program, fd, bad, nullptr };
    EXPECT_FALSE(ParseReporterArguments(3, argv, &start, &error));
}

TEST(SystemInformation, ProcessorsAndNames)
{
    SYSTEM_INFO info {};
    GetSystemInfo(&info);
    EXPECT_GE(info.dwNumberOfProcessors, 1u);
    EXPECT_EQ(info.dwPageSize, DWORD(sysconf(_SC_PAGESIZE)));
#if defined(__x86_64__)
    EXPECT_EQ(info.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
    EXPECT_GE(info.wProcessorLevel, 3);
    // Every x86-64 processor has MMX.
    EXPECT_TRUE(lintavo::debug::ProcessorHasMmx());
#endif
    EXPECT_EQ(lintavo::debug::RealSystemNames().system, "Linux");
    EXPECT_FALSE(lintavo::debug::RealSystemNames().release.empty());
}

TEST(ReporterArguments, TheProgramsOwnFollowTheDoubleDash)
{
    using namespace lintavo::debug;
    char program[] = "reporter", fd[] = "--record-fd", seven[] = "7", second[] = "--second-crash", rest[] = "--",
         name[] = "Sarnowe 3.0", dash[] = "--second-crash";
    char* argv[] = { program, fd, seven, second, rest, name, dash, nullptr };
    ReporterStart start;
    std::string error;
    ASSERT_TRUE(ParseReporterArguments(7, argv, &start, &error)) << error;
    EXPECT_EQ(start.record_fd, 7);
    EXPECT_TRUE(start.second_crash);
    EXPECT_EQ(start.arguments, (std::vector<std::string> { "Sarnowe 3.0", "--second-crash" }));
}
