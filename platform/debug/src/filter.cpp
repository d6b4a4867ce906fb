// The unhandled-exception filter over the fault signals, and the hand-off
// of a crash to the reporter program.
//
// Everything that runs at crash time is async-signal-safe: the record and
// the argument vectors live in memory reserved when the filter is
// installed, the stack is walked with libunwind from the signal frame, and
// the reporter is started with a raw clone (no fork handlers run) followed
// at once by execve. Nothing allocates, so a crash inside malloc with its
// lock held cannot deadlock the report.
#define UNW_LOCAL_ONLY
#include <debug/crash.h>
#include <debug/record.h>

#include <win32/sync.h>

#include <libunwind.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

extern char** environ;

namespace lintavo::debug {
namespace {

constexpr int kSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT };
constexpr size_t kAltStackSize = 256 * 1024;
// Below a stack's lowest address, how far a fault still counts as running
// into its guard: the kernel keeps a gap of 256 pages below a growing stack.
constexpr ULONG_PTR kGuardReach = 1024 * 1024;

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter { nullptr };

// The reporter: its full path, the pipes of the first and of a second crash
// (read ends inherited by the reporter, write ends kept here) and the
// argument vectors, all made when it is named.
char g_reporter[PATH_MAX];
std::atomic<bool> g_have_reporter { false };
int g_pipes[2][2] = { { -1, -1 }, { -1, -1 } };
char g_fd_text[2][16];
char g_arg_program[] = "reporter";
char g_arg_fd[] = "--record-fd";
char g_arg_second[] = "--second-crash";
char g_arg_rest[] = "--";
// The program's own arguments for the reporter, one after the other with
// their terminators, and the vectors that point into them.
constexpr size_t kMaxReporterArguments = 8;
char g_arguments[4096];
char* g_argv[2][6 + kMaxReporterArguments];

// The thread reporting the first crash (0 while none is).
std::atomic<int> g_reporting { 0 };

// The records of the first and of a second crash, and the one a signal
// handler of this thread is building on its stack (static thread-local
// storage, which a handler may read).
CrashRecord g_records[2];
__attribute__((tls_model("initial-exec"))) thread_local CrashRecord* t_record = nullptr;
__attribute__((tls_model("initial-exec"))) thread_local ULONG_PTR t_guard_low = 0;
__attribute__((tls_model("initial-exec"))) thread_local ULONG_PTR t_guard_high = 0;
__attribute__((tls_model("initial-exec"))) thread_local void* t_alt_stack = nullptr;

struct AltStackRelease {
    ~AltStackRelease()
    {
        if (!t_alt_stack)
            return;
        stack_t none {};
        none.ss_flags = SS_DISABLE;
        sigaltstack(&none, nullptr);
        munmap(t_alt_stack, kAltStackSize);
        t_alt_stack = nullptr;
    }
};

// Gives the calling thread an alternate signal stack and notes its stack's
// guard, once.
void PrepareThread()
{
    if (t_alt_stack)
        return;
    void* stack = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED)
        return;
    stack_t alt {};
    alt.ss_sp = stack;
    alt.ss_size = kAltStackSize;
    if (sigaltstack(&alt, nullptr) != 0) {
        munmap(stack, kAltStackSize);
        return;
    }
    t_alt_stack = stack;
    static thread_local AltStackRelease release;
    (void)release;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        void* low = nullptr;
        size_t size = 0;
        size_t guard = 0;
        pthread_attr_getstack(&attributes, &low, &size);
        pthread_attr_getguardsize(&attributes, &guard);
        pthread_attr_destroy(&attributes);
        ULONG_PTR bottom = reinterpret_cast<ULONG_PTR>(low);
        ULONG_PTR reach = guard > kGuardReach ? guard : kGuardReach;
        t_guard_low = bottom > reach ? bottom - reach : 0;
        // The lowest page of the stack itself counts too: a frame that runs
        // past the end faults as it enters the guard or just above it.
        t_guard_high = bottom + 16 * 4096;
    }
}

pid_t RawGetTid()
{
    return pid_t(syscall(SYS_gettid));
}

void FillContext(CONTEXT& c, const ucontext_t* uc)
{
    std::memset(&c, 0, sizeof c);
    c.ContextFlags = CONTEXT_FULL | CONTEXT_SEGMENTS;
#if defined(__x86_64__)
    const greg_t* g = uc->uc_mcontext.gregs;
    c.Rax = DWORD64(g[REG_RAX]);
    c.Rcx = DWORD64(g[REG_RCX]);
    c.Rdx = DWORD64(g[REG_RDX]);
    c.Rbx = DWORD64(g[REG_RBX]);
    c.Rsp = DWORD64(g[REG_RSP]);
    c.Rbp = DWORD64(g[REG_RBP]);
    c.Rsi = DWORD64(g[REG_RSI]);
    c.Rdi = DWORD64(g[REG_RDI]);
    c.R8 = DWORD64(g[REG_R8]);
    c.R9 = DWORD64(g[REG_R9]);
    c.R10 = DWORD64(g[REG_R10]);
    c.R11 = DWORD64(g[REG_R11]);
    c.R12 = DWORD64(g[REG_R12]);
    c.R13 = DWORD64(g[REG_R13]);
    c.R14 = DWORD64(g[REG_R14]);
    c.R15 = DWORD64(g[REG_R15]);
    c.Rip = DWORD64(g[REG_RIP]);
    c.EFlags = DWORD(g[REG_EFL]);
    // cs, gs and fs share one word: cs in the low 16 bits, then gs, then fs.
    ULONG_PTR segments = ULONG_PTR(g[REG_CSGSFS]);
    c.SegCs = WORD(segments & 0xFFFF);
    c.SegGs = WORD((segments >> 16) & 0xFFFF);
    c.SegFs = WORD((segments >> 32) & 0xFFFF);
#else
    (void)uc;
#endif
}

// Walks the stack into the record, from a signal frame or from the caller.
void WalkStack(CrashRecord& r, ucontext_t* uc)
{
    r.frame_count = 0;
    unw_context_t here;
    unw_cursor_t cursor;
    if (uc) {
        if (unw_init_local2(&cursor, reinterpret_cast<unw_context_t*>(uc), UNW_INIT_SIGNAL_FRAME) != 0)
            return;
    } else {
        unw_getcontext(&here);
        if (unw_init_local(&cursor, &here) != 0)
            return;
    }
    do {
        unw_word_t ip = 0;
        if (unw_get_reg(&cursor, UNW_REG_IP, &ip) != 0 || ip == 0)
            break;
        r.frames[r.frame_count++] = ip;
    } while (r.frame_count < kMaxCrashFrames && unw_step(&cursor) > 0);
}

void StartRecord(CrashRecord& r, int signal, int si_code)
{
    std::memset(&r, 0, sizeof r);
    r.magic = kCrashRecordMagic;
    r.version = kCrashRecordVersion;
    r.pid = int(getpid());
    r.tid = int(RawGetTid());
    r.signal = signal;
    r.si_code = si_code;
}

// Ends the process by the signal, as if no handler had been installed.
[[noreturn]] void DieBy(int signal)
{
    struct sigaction plain { };
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    // A signal that cannot be caught, blocked or ignored ends it for sure.
    plain.sa_handler = SIG_DFL;
    sigaction(SIGABRT, &plain, nullptr);
    sigemptyset(&set);
    sigaddset(&set, SIGABRT);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGABRT);
    _exit(128 + signal);
}

// Runs the filter over the record being built on this thread; answers
// whether the program asked to go on where it was.
bool RunFilter(CrashRecord& r)
{
    LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load();
    if (!filter)
        return false;
    EXCEPTION_RECORD exception = r.exception;
    CONTEXT context = r.context;
    EXCEPTION_POINTERS pointers { &exception, &context };
    t_record = &r;
    LONG answer = filter(&pointers);
    t_record = nullptr;
    return answer == EXCEPTION_CONTINUE_EXECUTION;
}

void OnSignal(int signal, siginfo_t* info, void* context)
{
    int saved_errno = errno;
    auto* uc = static_cast<ucontext_t*>(context);
    CrashRecord r;
    StartRecord(r, signal, info ? info->si_code : 0);
    FillContext(r.context, uc);
    ULONG_PTR ip = ULONG_PTR(r.context.Rip);
    ULONG_PTR address = ip;
    if (info && (signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE))
        address = reinterpret_cast<ULONG_PTR>(info->si_addr);
    r.exception.ExceptionCode
        = ExceptionCodeForSignal(signal, info ? info->si_code : 0, address, t_guard_low, t_guard_high);
    r.exception.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
    r.exception.ExceptionAddress = reinterpret_cast<PVOID>(ip);
    if (signal == SIGSEGV || signal == SIGBUS) {
        // As for an access violation: read (0) or write (1), then the address.
        r.exception.NumberParameters = 2;
#if defined(__x86_64__)
        r.exception.ExceptionInformation[0] = (uc->uc_mcontext.gregs[REG_ERR] & 2) ? 1 : 0;
#endif
        r.exception.ExceptionInformation[1] = address;
    }
    WalkStack(r, uc);
    if (RunFilter(r)) {
        errno = saved_errno;
        return;
    }
    DieBy(signal);
}

void OnTerminate()
{
    CrashRecord r;
    StartRecord(r, 0, 0);
    // getcontext leaves out the segment registers: they read as zero.
    ucontext_t uc {};
    getcontext(&uc);
    FillContext(r.context, &uc);
    r.exception.ExceptionCode = LINTAVO_EXCEPTION_SOFTWARE;
    r.exception.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
    r.exception.ExceptionAddress = reinterpret_cast<PVOID>(r.context.Rip);
    WalkStack(r, nullptr);
    RunFilter(r);
    // Nothing can go on after an uncaught exception: the process ends by
    // SIGABRT, without reporting the abort a second time.
    DieBy(SIGABRT);
}

void InstallHandlers(bool on)
{
    for (int signal : kSignals) {
        struct sigaction action { };
        sigemptyset(&action.sa_mask);
        if (on) {
            action.sa_sigaction = OnSignal;
            action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        } else {
            action.sa_handler = SIG_DFL;
        }
        sigaction(signal, &action, nullptr);
    }
}

std::terminate_handler g_previous_terminate = nullptr;

} // namespace

DWORD ExceptionCodeForSignal(int signal, int si_code, ULONG_PTR address, ULONG_PTR guard_low, ULONG_PTR guard_high)
{
    switch (signal) {
    case SIGSEGV:
        if (guard_high > guard_low && address >= guard_low && address < guard_high)
            return EXCEPTION_STACK_OVERFLOW;
        return EXCEPTION_ACCESS_VIOLATION;
    case SIGBUS:
        return si_code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
    case SIGILL:
        return si_code == ILL_PRVOPC || si_code == ILL_PRVREG ? EXCEPTION_PRIV_INSTRUCTION
                                                              : EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGFPE:
        switch (si_code) {
        case FPE_INTDIV:
            return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF:
            return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV:
            return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF:
            return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND:
            return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES:
            return EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTSUB:
            return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
        default:
            return EXCEPTION_FLT_INVALID_OPERATION;
        }
    case SIGTRAP:
        return si_code == TRAP_TRACE ? EXCEPTION_SINGLE_STEP : EXCEPTION_BREAKPOINT;
    default:
        return LINTAVO_EXCEPTION_SOFTWARE;
    }
}

BOOL SetCrashReporter(const char* file_name, const std::vector<std::string>& arguments)
{
    size_t text = 0;
    for (const std::string& argument : arguments)
        text += argument.size() + 1;
    if (arguments.size() > kMaxReporterArguments || text > sizeof g_arguments)
        return FALSE;
    if (!file_name || !*file_name || std::strchr(file_name, '/') || std::strcmp(file_name, "..") == 0
        || std::strcmp(file_name, ".") == 0)
        return FALSE;
    char program[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0)
        return FALSE;
    program[length] = '\0';
    char* slash = std::strrchr(program, '/');
    if (!slash)
        return FALSE;
    slash[1] = '\0';
    if (std::strlen(program) + std::strlen(file_name) + 1 > sizeof g_reporter)
        return FALSE;
    g_have_reporter = false;
    char* next = g_arguments;
    std::vector<char*> own;
    for (const std::string& argument : arguments) {
        std::memcpy(next, argument.c_str(), argument.size() + 1);
        own.push_back(next);
        next += argument.size() + 1;
    }
    for (int which = 0; which < 2; ++which) {
        if (g_pipes[which][0] < 0 && pipe2(g_pipes[which], O_CLOEXEC) != 0)
            return FALSE;
        std::snprintf(g_fd_text[which], sizeof g_fd_text[which], "%d", g_pipes[which][0]);
        char** argv = g_argv[which];
        size_t at = 0;
        argv[at++] = g_arg_program;
        argv[at++] = g_arg_fd;
        argv[at++] = g_fd_text[which];
        if (which == 1)
            argv[at++] = g_arg_second;
        if (!own.empty()) {
            argv[at++] = g_arg_rest;
            for (char* argument : own)
                argv[at++] = argument;
        }
        argv[at] = nullptr;
    }
    std::snprintf(g_reporter, sizeof g_reporter, "%s%s", program, file_name);
    g_have_reporter = true;
    return TRUE;
}

int RunCrashReporter(const EXCEPTION_POINTERS* exception)
{
    if (!g_have_reporter.load())
        return -1;
    int me = int(RawGetTid());
    int expected = 0;
    int which = 0;
    if (!g_reporting.compare_exchange_strong(expected, me)) {
        // The reporter itself failing on the reporting thread: give up.
        if (expected == me)
            return -1;
        which = 1;
    }
    CrashRecord& r = g_records[which];
    if (t_record)
        r = *t_record;
    else
        StartRecord(r, 0, 0);
    if (exception && exception->ExceptionRecord)
        r.exception = *exception->ExceptionRecord;
    if (exception && exception->ContextRecord)
        r.context = *exception->ContextRecord;
    r.exception.ExceptionRecord = nullptr;
    r.second_crash = which;
    // The pipe holds the whole record, so the write completes before the
    // reporter reads it.
    const char* bytes = reinterpret_cast<const char*>(&r);
    size_t left = sizeof r;
    while (left > 0) {
        ssize_t written = write(g_pipes[which][1], bytes, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return -1;
        bytes += written;
        left -= size_t(written);
    }
    long child = syscall(SYS_clone, SIGCHLD, nullptr, nullptr, nullptr, nullptr);
    if (child < 0)
        return -1;
    if (child == 0) {
        // The reporter inherits the read end only, and none of the signals
        // this handler blocks.
        fcntl(g_pipes[which][0], F_SETFD, 0);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(g_reporter, g_argv[which], environ);
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid_t(child), &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace lintavo::debug

using namespace lintavo::debug;

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter)
{
    LPTOP_LEVEL_EXCEPTION_FILTER previous = g_filter.exchange(filter);
    if (filter && !previous) {
        PrepareThread();
        lintavo::win32::SetThreadStartHook(PrepareThread);
        InstallHandlers(true);
        g_previous_terminate = std::set_terminate(OnTerminate);
    } else if (!filter && previous) {
        InstallHandlers(false);
        lintavo::win32::SetThreadStartHook(nullptr);
        std::set_terminate(g_previous_terminate);
    }
    return previous;
}
