// Runs the current test again in a separate process, for behaviour that only
// shows between processes (a lock held by another program, settings written
// by an earlier run).
//
// The child is this test program started afresh with a filter that selects
// the running test, and LINTAVO_TEST_CHILD set to a role. The test body asks
// ChildRole() first: in the child it does the child's part and returns, and
// the child's test result becomes its exit code.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

inline const char* ChildRole()
{
    return std::getenv("LINTAVO_TEST_CHILD");
}

inline pid_t StartThisTestAsChild(const std::string& role, const std::vector<std::string>& extra_environment = {})
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::string role_setting = "LINTAVO_TEST_CHILD=" + role;
    std::vector<std::string> environment = extra_environment;
    environment.push_back(role_setting);
    // The given settings replace inherited ones of the same name.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        bool replaced = false;
        for (const std::string& given : environment)
            replaced |= text.compare(0, given.find('=') + 1, given, 0, given.find('=') + 1) == 0;
        if (!replaced)
            envp.push_back(*entry);
    }
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe";
    char* argv[] = { program.data(), filter.data(), nullptr };
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    return pid;
}

// The child's exit code, or -1 when it did not end normally.
inline int WaitForChild(pid_t pid)
{
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

inline int RunThisTestAsChild(const std::string& role, const std::vector<std::string>& extra_environment = {})
{
    return WaitForChild(StartThisTestAsChild(role, extra_environment));
}
