// Crash handling: the unhandled-exception filter over the fault signals.
//
// SetUnhandledExceptionFilter installs a filter that runs when the process
// takes a fault signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT) or
// a C++ exception that nothing catches. The filter gets the exception record
// and the processor context as on Windows, but it runs inside a signal
// handler, on an alternate stack: it may call only the functions marked
// async-signal-safe below. The normal course is for it to hand the crash to
// a reporter program (RunCrashReporter), which builds the report and shows
// it in a process of its own while the crashed one waits, and then to
// answer EXCEPTION_EXECUTE_HANDLER.
//
// Whatever the filter answers but EXCEPTION_CONTINUE_EXECUTION, the process
// then ends by the signal it took (an uncaught exception by SIGABRT), so
// whoever started it sees the crash; it never exits with code 0.
#pragma once

#include <win32/types.h>

#include <string>
#include <vector>

#define EXCEPTION_EXECUTE_HANDLER 1
#define EXCEPTION_CONTINUE_SEARCH 0
#define EXCEPTION_CONTINUE_EXECUTION (-1)

#define EXCEPTION_NONCONTINUABLE 0x1
#define EXCEPTION_MAXIMUM_PARAMETERS 15

#define EXCEPTION_ACCESS_VIOLATION 0xC0000005u
#define EXCEPTION_IN_PAGE_ERROR 0xC0000006u
#define EXCEPTION_DATATYPE_MISALIGNMENT 0x80000002u
#define EXCEPTION_BREAKPOINT 0x80000003u
#define EXCEPTION_SINGLE_STEP 0x80000004u
#define EXCEPTION_ARRAY_BOUNDS_EXCEEDED 0xC000008Cu
#define EXCEPTION_FLT_DENORMAL_OPERAND 0xC000008Du
#define EXCEPTION_FLT_DIVIDE_BY_ZERO 0xC000008Eu
#define EXCEPTION_FLT_INEXACT_RESULT 0xC000008Fu
#define EXCEPTION_FLT_INVALID_OPERATION 0xC0000090u
#define EXCEPTION_FLT_OVERFLOW 0xC0000091u
#define EXCEPTION_FLT_STACK_CHECK 0xC0000092u
#define EXCEPTION_FLT_UNDERFLOW 0xC0000093u
#define EXCEPTION_INT_DIVIDE_BY_ZERO 0xC0000094u
#define EXCEPTION_INT_OVERFLOW 0xC0000095u
#define EXCEPTION_PRIV_INSTRUCTION 0xC0000096u
#define EXCEPTION_ILLEGAL_INSTRUCTION 0xC000001Du
#define EXCEPTION_STACK_OVERFLOW 0xC00000FDu

// The code of our own for abort() and for a C++ exception that nothing
// caught. It is no system code, so reports give it no fault name.
#define LINTAVO_EXCEPTION_SOFTWARE 0xE04C5400u

typedef struct _EXCEPTION_RECORD {
    DWORD ExceptionCode;
    DWORD ExceptionFlags;
    struct _EXCEPTION_RECORD* ExceptionRecord;
    PVOID ExceptionAddress;
    DWORD NumberParameters;
    ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
} EXCEPTION_RECORD, *PEXCEPTION_RECORD;

#define CONTEXT_AMD64 0x00100000u
#define CONTEXT_CONTROL (CONTEXT_AMD64 | 0x1u)
#define CONTEXT_INTEGER (CONTEXT_AMD64 | 0x2u)
#define CONTEXT_SEGMENTS (CONTEXT_AMD64 | 0x4u)
#define CONTEXT_FULL (CONTEXT_CONTROL | CONTEXT_INTEGER)

// The x86-64 processor context of a fault: the control, integer and segment
// registers (no floating-point or vector state).
typedef struct _CONTEXT {
    DWORD ContextFlags;
    WORD SegCs;
    WORD SegDs;
    WORD SegEs;
    WORD SegFs;
    WORD SegGs;
    WORD SegSs;
    DWORD EFlags;
    DWORD64 Rax;
    DWORD64 Rcx;
    DWORD64 Rdx;
    DWORD64 Rbx;
    DWORD64 Rsp;
    DWORD64 Rbp;
    DWORD64 Rsi;
    DWORD64 Rdi;
    DWORD64 R8;
    DWORD64 R9;
    DWORD64 R10;
    DWORD64 R11;
    DWORD64 R12;
    DWORD64 R13;
    DWORD64 R14;
    DWORD64 R15;
    DWORD64 Rip;
} CONTEXT, *PCONTEXT;

typedef struct _EXCEPTION_POINTERS {
    PEXCEPTION_RECORD ExceptionRecord;
    PCONTEXT ContextRecord;
} EXCEPTION_POINTERS, *PEXCEPTION_POINTERS;

typedef LONG(WINAPI* PTOP_LEVEL_EXCEPTION_FILTER)(EXCEPTION_POINTERS* exception);
typedef PTOP_LEVEL_EXCEPTION_FILTER LPTOP_LEVEL_EXCEPTION_FILTER;

// Installs the filter (null removes it, giving the signals their default
// action back) and answers the one it replaced. Installing prepares the
// calling thread and every thread CreateThread starts from then on with an
// alternate signal stack, so that a stack overflow is reported too.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);

namespace lintavo::debug {

// Names the reporter program: a plain file name in the program's own folder
// (never looked up on PATH). Makes the pipe the record goes through.
// `arguments` (at most 8, 4,096 bytes in all) follow the reporter's own
// after a "--", for the program to tell its reporter what it needs. FALSE
// for a name with a folder in it, a program folder that cannot be found or
// too many arguments.
BOOL SetCrashReporter(const char* file_name, const std::vector<std::string>& arguments = {});

// Async-signal-safe. Hands the crash the filter was given to the reporter:
// writes the raw record (signal, codes, registers, the program counters of
// the stack walked from the fault) into the pipe, starts the reporter by
// its full path and waits until it has ended. A crash on another thread
// while one is being reported starts the reporter in its second-crash mode.
// Answers the reporter's exit status, or -1 when no reporter is named or it
// could not be started.
int RunCrashReporter(const EXCEPTION_POINTERS* exception);

// The exception code of a fault signal: si_code picks among the codes of a
// signal; a SIGSEGV whose address lies in [guard_low, guard_high) (the
// thread's stack guard) is a stack overflow.
DWORD ExceptionCodeForSignal(int signal, int si_code, ULONG_PTR address, ULONG_PTR guard_low, ULONG_PTR guard_high);

} // namespace lintavo::debug
