// Starting programs: the one spawn primitive, its hook, process handles and
// CreateProcessA.
#include <win32/process.h>

#include <win32/module.h>
#include <win32/sync.h>

#include "errors.h"
#include "hook_slot.h"
#include "sync_object.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lintavo::win32 {
namespace {

class ProcessObject final : public Waitable {
public:
    explicit ProcessObject(pid_t pid)
        : Waitable(ObjectKind::Process)
        , m_pid(pid)
    {
    }

    bool IsSignalled(DWORD) override { return m_ended; }
    bool Acquire(DWORD) override { return false; }

    pid_t m_pid;
    DWORD m_exit_code { STILL_ACTIVE };
    bool m_ended { false };
};

DWORD ErrorFromSpawn(int error)
{
    switch (error) {
    case ENOEXEC:
        return ERROR_BAD_EXE_FORMAT;
    case E2BIG:
        return ERROR_INVALID_PARAMETER;
    default:
        return ErrorFromErrno(error);
    }
}

bool IsExecutableFile(const std::string& path)
{
    struct stat info { };
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string ProgramFolder()
{
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    std::string text(path, size_t(length));
    return text.substr(0, text.rfind('/') + 1);
}

// Waits for the child on a thread of its own, so that it never stays behind
// as a zombie, and marks its object ended with its exit code.
void Reap(std::shared_ptr<ProcessObject> process)
{
    std::thread([process = std::move(process)] {
        int status = 0;
        while (waitpid(process->m_pid, &status, 0) < 0 && errno == EINTR) { }
        DWORD code = WIFEXITED(status) ? DWORD(WEXITSTATUS(status))
                                       : (WIFSIGNALED(status) ? DWORD(128 + WTERMSIG(status)) : DWORD(1));
        std::unique_lock lock(SyncLock());
        process->m_exit_code = code;
        process->m_ended = true;
        NotifyAndUnlock(lock);
    }).detach();
}

// A process that has already ended with exit code 0: what a hooked start
// gives a caller that asked for a handle.
HANDLE EndedProcess()
{
    auto process = std::make_shared<ProcessObject>(0);
    process->m_exit_code = 0;
    process->m_ended = true;
    return InsertObject(process);
}

} // namespace

std::string FindProgram(const std::string& name)
{
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return IsExecutableFile(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t end = folders.find(':', start);
        std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty entry would mean the current folder, which is not searched.
        if (!folder.empty() && folder[0] == '/') {
            std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
            if (IsExecutableFile(candidate))
                return candidate;
        }
        if (end == std::string::npos)
            return {};
        start = end + 1;
    }
}

DWORD SpawnUnhooked(const std::vector<std::string>& argv, KeepProcess keep, HANDLE* process,
                    const std::vector<std::string>* environment, const std::string& folder)
{
    if (process)
        *process = nullptr;
    if (argv.empty() || argv[0].empty())
        return ERROR_INVALID_PARAMETER;
    std::string program = FindProgram(argv[0]);
    if (program.empty()) {
        // Tell a file that is there but may not run from one that is missing.
        struct stat info { };
        bool exists = argv[0].find('/') != std::string::npos && stat(argv[0].c_str(), &info) == 0;
        return exists ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
    }
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    if (environment) {
        for (const std::string& entry : *environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // posix_spawn returns only once the child has run its exec (it waits for
    // it, as a close-on-exec pipe would), so a program that could not be
    // executed is an error here and never a child that seems to run.
    pid_t pid = 0;
    int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environment ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return ErrorFromSpawn(error);
    auto object = std::make_shared<ProcessObject>(pid);
    if (keep == KeepProcess::Yes && process)
        *process = InsertObject(object);
    Reap(std::move(object));
    return ERROR_SUCCESS;
}

SpawnHook SetSpawnHook(SpawnHook hook)
{
    return HookSlot<SpawnHook>::Instance().Set(std::move(hook));
}

SpawnHook GetSpawnHook()
{
    return HookSlot<SpawnHook>::Instance().Get();
}

DWORD Spawn(const std::vector<std::string>& argv, KeepProcess keep, HANDLE* process)
{
    SpawnHook hook = GetSpawnHook();
    if (!hook)
        return SpawnUnhooked(argv, keep, process);
    if (process)
        *process = nullptr;
    DWORD error = hook(argv);
    if (error == ERROR_SUCCESS && keep == KeepProcess::Yes && process)
        *process = EndedProcess();
    return error;
}

std::vector<std::string> SplitCommandLine(const std::string& line)
{
    std::vector<std::string> words;
    size_t at = 0;
    auto blank = [&](size_t i) { return line[i] == ' ' || line[i] == '\t'; };
    while (at < line.size() && blank(at))
        ++at;
    if (at == line.size())
        return words;

    // The program: up to the next blank, or quoted up to the next quote.
    std::string program;
    if (line[at] == '"') {
        size_t end = line.find('"', at + 1);
        program = line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        at = end == std::string::npos ? line.size() : end + 1;
    } else {
        size_t end = at;
        while (end < line.size() && !blank(end))
            ++end;
        program = line.substr(at, end - at);
        at = end;
    }
    words.push_back(program);

    for (;;) {
        while (at < line.size() && blank(at))
            ++at;
        if (at == line.size())
            return words;
        std::string word;
        bool quoted = false;
        while (at < line.size() && (quoted || !blank(at))) {
            if (line[at] == '\\') {
                size_t count = 0;
                while (at < line.size() && line[at] == '\\') {
                    ++count;
                    ++at;
                }
                if (at < line.size() && line[at] == '"') {
                    word.append(count / 2, '\\');
                    if (count % 2) {
                        word += '"';
                        ++at;
                    }
                } else {
                    word.append(count, '\\');
                }
                continue;
            }
            if (line[at] == '"') {
                if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
                    word += '"';
                    at += 2;
                    continue;
                }
                quoted = !quoted;
                ++at;
                continue;
            }
            word += line[at++];
        }
        words.push_back(std::move(word));
    }
}

} // namespace lintavo::win32

using namespace lintavo::win32;

BOOL CreateProcessA(LPCSTR application, LPSTR command_line, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD,
                    LPVOID environment, LPCSTR current_directory, LPSTARTUPINFOA, LPPROCESS_INFORMATION information)
{
    if (!information || (!application && !command_line))
        return Fail(ERROR_INVALID_PARAMETER);
    std::vector<std::string> argv = SplitCommandLine(command_line ? command_line : "");
    if (application && *application) {
        // The program named apart from the command line, whose first word
        // is then its argv[0] as written.
        std::string program = application;
        if (program.find('/') == std::string::npos)
            program = "./" + program;
        if (argv.empty())
            argv.push_back(program);
        else
            argv[0] = program;
    }
    if (argv.empty() || argv[0].empty())
        return Fail(ERROR_INVALID_PARAMETER);
    if (argv[0].find('/') == std::string::npos) {
        std::string beside = ProgramFolder() + argv[0];
        std::string found = IsExecutableFile(beside) ? beside : FindProgram(argv[0]);
        if (found.empty())
            return Fail(ERROR_FILE_NOT_FOUND);
        argv[0] = found;
    }
    std::vector<std::string> variables;
    if (environment) {
        for (const char* entry = static_cast<const char*>(environment); *entry; entry += std::strlen(entry) + 1)
            variables.emplace_back(entry);
    }
    HANDLE process = nullptr;
    DWORD error;
    if ((environment || (current_directory && *current_directory)) && !GetSpawnHook()) {
        error = SpawnUnhooked(argv, KeepProcess::Yes, &process, environment ? &variables : nullptr,
                              current_directory ? current_directory : "");
    } else {
        // A hook hears the vector alone: the environment and folder are not
        // part of what it records.
        error = Spawn(argv, KeepProcess::Yes, &process);
    }
    if (error != ERROR_SUCCESS)
        return Fail(error);
    information->hProcess = process;
    information->hThread = nullptr;
    information->dwProcessId = GetProcessId(process);
    information->dwThreadId = 0;
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exit_code)
{
    auto process = LookupObjectAs<ProcessObject>(handle, ObjectKind::Process);
    if (!process)
        return FALSE;
    if (!exit_code)
        return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard lock(SyncLock());
    *exit_code = process->m_ended ? process->m_exit_code : STILL_ACTIVE;
    return TRUE;
}

DWORD GetProcessId(HANDLE handle)
{
    auto process = LookupObjectAs<ProcessObject>(handle, ObjectKind::Process);
    return process ? DWORD(process->m_pid) : 0;
}
