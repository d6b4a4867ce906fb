// Starting programs.
//
// Every program the suite starts passes one place, lintavo::win32::Spawn: an
// argument vector handed to posix_spawn, never to a shell, so no argument
// can change what runs. A program that cannot be started (missing, not
// executable, an interpreter that is not there) is a failure with its error
// code, never a success. The child is reaped when it ends; a caller that
// asks for it gets a process handle instead, which WaitForSingleObject waits
// on and GetExitCodeProcess reads, closed with CloseHandle.
//
// A process-wide hook, installed by tests as the message-box responder is,
// receives the argument vector instead of anything being started and
// answers the error code the start gives (ERROR_SUCCESS: started). Hooks
// chain: SetSpawnHook answers the one it replaced, which the new one may
// pass vectors on to (an empty previous hook means a real start: call
// SpawnUnhooked).
//
// CreateProcessA splits its command line into the vector by the rules of
// Windows programs (below) and looks a bare program name up in the running
// program's folder and then on PATH; the current folder is not searched.
#pragma once

#include <win32/base.h>

#include <functional>
#include <string>
#include <vector>

typedef struct _STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
} STARTUPINFOA, *LPSTARTUPINFOA;
typedef STARTUPINFOA STARTUPINFO;
typedef LPSTARTUPINFOA LPSTARTUPINFO;

typedef struct _PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
} PROCESS_INFORMATION, *PPROCESS_INFORMATION, *LPPROCESS_INFORMATION;

#define STARTF_USESHOWWINDOW 0x00000001
#define CREATE_NEW_CONSOLE 0x00000010
#define CREATE_NO_WINDOW 0x08000000
#define DETACHED_PROCESS 0x00000008
#define NORMAL_PRIORITY_CLASS 0x00000020

// The program is the application name when given (a path, absolute or from
// the current folder), else the first word of the command line. hThread is
// null: the child's threads are not ours to hold. With a hook installed the
// handle is of a process that has already ended with exit code 0.
// lpEnvironment, when given, is an ANSI block of "NAME=value" strings ending
// in an empty one; lpCurrentDirectory is the child's folder. Security
// attributes, handle inheritance, creation flags and the start-up
// information's window settings are accepted and change nothing.
BOOL CreateProcessA(LPCSTR application, LPSTR command_line, LPSECURITY_ATTRIBUTES process_security,
                    LPSECURITY_ATTRIBUTES thread_security, BOOL inherit_handles, DWORD creation_flags,
                    LPVOID environment, LPCSTR current_directory, LPSTARTUPINFOA startup_info,
                    LPPROCESS_INFORMATION process_information);
inline constexpr auto& CreateProcess = CreateProcessA;
// STILL_ACTIVE while the process runs; its exit status once it has ended
// (128 plus the signal's number when a signal ended it).
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exit_code);
DWORD GetProcessId(HANDLE process);

namespace lintavo::win32 {

// Whether Spawn keeps a handle of the child for the caller or reaps it.
enum class KeepProcess { No, Yes };

// Starts argv[0] with the whole vector as its arguments. argv[0] is a path
// (it holds a "/") or a bare name looked up on PATH. ERROR_SUCCESS once the
// program runs (its exec succeeded); ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED,
// ERROR_BAD_EXE_FORMAT and the like when not. With KeepProcess::Yes and
// success, *process is its handle. The hook, when one is installed, answers
// instead.
DWORD Spawn(const std::vector<std::string>& argv, KeepProcess keep = KeepProcess::No, HANDLE* process = nullptr);

// What Spawn does without a hook; for hooks that pass a vector on.
// `environment` replaces the inherited environment when not null;
// `folder`, when not empty, is the child's working folder.
DWORD SpawnUnhooked(const std::vector<std::string>& argv, KeepProcess keep, HANDLE* process,
                    const std::vector<std::string>* environment = nullptr, const std::string& folder = {});

using SpawnHook = std::function<DWORD(const std::vector<std::string>& argv)>;
// Installs a hook (an empty one removes it) and answers the previous one.
SpawnHook SetSpawnHook(SpawnHook hook);
SpawnHook GetSpawnHook();

// Installs a hook for the length of a scope.
class ScopedSpawnHook {
public:
    explicit ScopedSpawnHook(SpawnHook hook)
        : m_previous(SetSpawnHook(std::move(hook)))
    {
    }
    ~ScopedSpawnHook() { SetSpawnHook(std::move(m_previous)); }
    ScopedSpawnHook(const ScopedSpawnHook&) = delete;
    ScopedSpawnHook& operator=(const ScopedSpawnHook&) = delete;

    const SpawnHook& previous() const { return m_previous; }

private:
    SpawnHook m_previous;
};

// Splits a command line as Windows programs split theirs: words part at
// blanks and tabs; a double quote starts or ends a quoted stretch, in which
// blanks belong to the word and "" stands for one quote; 2n backslashes
// before a quote become n and the quote acts, 2n+1 become n and the quote
// is kept; backslashes elsewhere stand as they are; "" makes an empty word.
// The first word, the program, ends at the next blank (or, quoted, at the
// next quote), its backslashes taken as they stand.
std::vector<std::string> SplitCommandLine(const std::string& command_line);

// The path a bare program name runs as: the first executable file of that
// name in the (absolute) folders of PATH; a name with a "/" stands as it is.
// Empty when there is none.
std::string FindProgram(const std::string& name);

} // namespace lintavo::win32
