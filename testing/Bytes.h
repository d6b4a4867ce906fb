// Byte fixtures written as hex text, writing a record into a byte string,
// and running an outside program (a reader of a format) for its output.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testkit {

// "40 00 BF 06" -> the bytes; spaces are ignored.
inline std::string Bytes(const std::string& hex)
{
    std::string out;
    int nibbles = 0, value = 0;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else
            continue;
        value = value * 16 + v;
        if (++nibbles == 2) {
            out.push_back(static_cast<char>(value));
            nibbles = value = 0;
        }
    }
    return out;
}

inline std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty())
            out.push_back(' ');
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

template <typename T>
std::string Written(T& record)
{
    std::ostringstream s;
    s << record;
    return s.str();
}

// Runs a program (full path, argument vector, no shell) and returns what it
// wrote to its standard output; `status` gets its exit status.
inline std::string RunAndCapture(const std::vector<std::string>& args, int& status)
{
    status = -1;
    // Both ends close on exec: the child keeps only its standard output, so
    // a tool that leaves a process of its own behind does not hold the pipe
    // open (the read below would wait for that process to end), and no
    // program started by another thread meanwhile inherits an end.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while (rc == 0 && (n = read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    if (rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        status = WEXITSTATUS(status);
    return out;
}

} // namespace testkit
