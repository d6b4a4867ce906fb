// The X11 tests' fixture: a server of the test's own (testkit::Xvfb) that
// the window system presents on, the test client standing for another
// program, and the outside tools (xdotool, xprop) run against the server.
//
// The presenter is chosen once per process, so each test starts its server
// before anything opens the display, and a process runs one such test (as
// ctest runs them); a second test in the same process is skipped. The
// presenter keeps its connection until the process ends (losing it ends a
// program), so the server is left running past the test and ends with the
// process (the fixture's server dies with its parent).
#pragma once

#include "testing/Bytes.h"
#include "testing/Xvfb.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace x11test {

// The test client (test_client.cpp) as a child with a pipe each way.
class Client {
public:
    Client(int x, int y, int width, int height, const std::string& title)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args = { X11_TEST_CLIENT,       std::to_string(x),      std::to_string(y),
                                          std::to_string(width), std::to_string(height), title };
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        m_out = out[0];
        std::string ready = Line();
        if (ready.rfind("ready 0x", 0) == 0)
            m_window = std::stoul(ready.substr(8), nullptr, 16);
    }
    ~Client()
    {
        if (m_in >= 0)
            close(m_in);
        if (m_pid > 0) {
            int status;
            waitpid(m_pid, &status, 0);
        }
        if (m_out >= 0)
            close(m_out);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    unsigned long Window() const { return m_window; }
    void Send(const std::string& command)
    {
        std::string line = command + "\n";
        [[maybe_unused]] ssize_t written = write(m_in, line.data(), line.size());
    }
    // The next line the client wrote, or "" after `seconds` without one.
    std::string Line(double seconds = 10)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || m_out < 0)
                return "";
            pollfd p { m_out, POLLIN, 0 };
            if (poll(&p, 1, (int)left.count()) <= 0)
                return "";
            char chunk[256];
            ssize_t got = read(m_out, chunk, sizeof chunk);
            if (got <= 0)
                return "";
            m_buffer.append(chunk, (size_t)got);
        }
    }

    // The next line that is not a key the client saw.
    std::string Reply(double seconds = 10)
    {
        for (;;) {
            std::string line = Line(seconds);
            if (line.rfind("key ", 0) != 0)
                return line;
            m_keys.push_back(line.substr(4));
        }
    }
    const std::vector<std::string>& Keys() const { return m_keys; }

    // Sends a "drag" command and answers the client's lines up to the end
    // of the drag; `pump` runs between reads (the test's messages: the drop
    // arrives while the client waits for the target) and once at the end.
    std::vector<std::string> Drag(const std::string& command, const std::function<void()>& pump)
    {
        std::vector<std::string> lines;
        Send(command);
        for (int i = 0; i < 1000; ++i) {
            pump();
            std::string line = Line(0.01);
            if (line.empty())
                continue;
            lines.push_back(line);
            if (line.rfind("finished", 0) == 0 || line == "left" || line == "notaware")
                break;
        }
        pump();
        return lines;
    }

private:
    std::vector<std::string> m_keys;
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    unsigned long m_window = 0;
    std::string m_buffer;
};

// Runs an outside tool (found on PATH through /usr/bin/env) and answers its
// output; `status` gets its exit status.
inline std::string RunTool(std::vector<std::string> args, int* status = nullptr)
{
    args.insert(args.begin(), "/usr/bin/env");
    int code;
    std::string out = testkit::RunAndCapture(args, code);
    if (status)
        *status = code;
    return out;
}

// Runs a shell command with no pipe to us (a program that leaves a process
// in the background, as xclip -i does, holds nothing of ours open); answers
// the shell's exit status.
inline int RunDetached(const std::string& command)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = { "/bin/sh", "-c", command.c_str(), nullptr };
    pid_t pid;
    int status = -1;
    if (posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The same, on a thread of its own, so that the test's thread can pump its
// messages (or run a modal loop) while xdotool waits for the server.
class Background {
public:
    explicit Background(std::vector<std::string> args)
        : m_thread([this, args] { m_output = RunTool(args, &m_status); })
    {
    }
    ~Background() { Join(); }
    int Join()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_status;
    }

private:
    int m_status = -1;
    std::string m_output;
    std::thread m_thread;
};

class X11Test : public ::testing::Test {
protected:
    // Starts the server and points this process at it; call it first.
    void Start(const std::vector<std::string>& arguments = {})
    {
        static bool used = false;
        if (used)
            GTEST_SKIP() << "one X11 test a process (the display is chosen once); ctest runs each on its own";
        used = true;
        // Never deleted: see above.
        static testkit::Xvfb* server = new testkit::Xvfb(arguments);
        m_server = server;
        ASSERT_TRUE(m_server->Started());
        m_server->Export();
    }
    testkit::Xvfb* m_server = nullptr;
};

// Start() and leave the test when it failed or was skipped.
#define X11_START(...)                                                                                                 \
    do {                                                                                                               \
        Start(__VA_ARGS__);                                                                                            \
        if (HasFatalFailure() || IsSkipped())                                                                          \
            return;                                                                                                    \
    } while (0)

} // namespace x11test
