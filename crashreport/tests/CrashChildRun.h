// Running a program that crashes on purpose, from the build without the
// sanitizers, with a test reporter beside it, and reading the lines the
// reporter's driver logged ("report <line>" for each line of the report the
// dialog showed).
#pragma once

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace crashtest {

struct ChildRun {
    bool ended = false; // within the time limit
    int status = 0;
    std::vector<std::string> log; // the test reporter's lines
};

inline std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs a program, waits at most `seconds` and answers its status, with its
// standard output in `output` when asked.
inline bool RunProgram(std::vector<std::string> args, std::vector<std::string> environment, int seconds, int* status,
                       std::string* output = nullptr)
{
    int out[2] = { -1, -1 };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output) {
        if (pipe2(out, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    }
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(environment);
    pid_t pid = 0;
    int failed = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (output)
        close(out[1]);
    if (failed) {
        if (output)
            close(out[0]);
        return false;
    }
    if (output) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0)
            output->append(buffer, size_t(n));
        close(out[0]);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, status, 0);
    return false;
}

// This process's environment for a child that runs without the sanitizers'
// runtime; with `runtime` given, that is the child's runtime folder (its
// private temporary folder lies in it).
inline std::vector<std::string> Environment(const std::string& runtime = "")
{
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (entry.rfind("LD_PRELOAD=", 0) == 0 || (!runtime.empty() && entry.rfind("XDG_RUNTIME_DIR=", 0) == 0))
            continue;
        environment.push_back(entry);
    }
    if (!runtime.empty())
        environment.push_back("XDG_RUNTIME_DIR=" + runtime);
    return environment;
}

// Runs `program kind`, ending it after a minute (a hang is a fault of its
// own), and reads the lines its reporter wrote to `log`.
inline ChildRun RunCrashChild(const std::string& program, const std::string& kind,
                              const std::vector<std::string>& environment, const std::string& log)
{
    ChildRun run;
    run.ended = RunProgram({ program, kind }, environment, 60, &run.status);
    // A reporter left behind ends with its crashed process; give it the
    // moment it needs to write its last line.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line))
        run.log.push_back(line);
    return run;
}

inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

inline int Count(const std::vector<std::string>& lines, const std::string& prefix)
{
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

// The report's lines as the dialog showed them.
inline std::vector<std::string> Report(const std::vector<std::string>& log)
{
    std::vector<std::string> report;
    for (const std::string& line : log) {
        if (line.rfind("report ", 0) == 0)
            report.push_back(line.substr(7));
        else if (line == "report")
            report.push_back("");
    }
    return report;
}

} // namespace crashtest
