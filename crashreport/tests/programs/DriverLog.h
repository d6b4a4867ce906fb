// What a test reporter's driver tells its test: lines appended to the file
// an environment variable names, each in one write at once, since the
// reporter ends with its crashed process and what it wrote so far must be
// there.
#pragma once

#include <win32/process.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace crashtest {

inline void AppendLine(const char* variable, const std::string& line)
{
    const char* path = std::getenv(variable);
    if (!path)
        return;
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    std::string text = line + "\n";
    ssize_t ignored = write(fd, text.data(), text.size());
    (void)ignored;
    close(fd);
}

// The launcher while this lives: nothing is started, each start is logged
// as "spawn <argument>|<argument>..." and answered as done.
class LoggedLauncher {
public:
    explicit LoggedLauncher(const char* variable)
        : m_hook([variable](const std::vector<std::string>& arguments) {
            std::string line = "spawn ";
            for (size_t i = 0; i < arguments.size(); ++i)
                line += (i ? "|" : "") + arguments[i];
            AppendLine(variable, line);
            return DWORD(ERROR_SUCCESS);
        })
    {
    }

private:
    lintavo::win32::ScopedSpawnHook m_hook;
};

} // namespace crashtest
