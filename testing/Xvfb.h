// A virtual X server for one test: Xvfb on a display number of its own,
// started by the constructor and stopped by the destructor.
//
//     testkit::Xvfb server({ "-extension", "MIT-SHM" });
//     ASSERT_TRUE(server.Started());
//     server.Export(); // DISPLAY=:N and LINTAVO_DISPLAY=x11 for this process
//
// - Xvfb picks a free display number itself (-displayfd): tests running side
//   by side never meet on one server, and no number is guessed.
// - The constructor returns once the server accepts connections (Xvfb
//   writes its number to the descriptor only then), or fails the running
//   test with Xvfb's own error output when it exits or stays silent for 30 s.
// - Extra arguments go after the defaults. Without a "-screen" of its own a
//   server has one 1024x768 screen at depth 24 ("-screen 0 1024x768x16" for
//   16 bits, "+xinerama -screen 0 ... -screen 1 ..." for two monitors).
// - The server listens on its local socket only (-nolisten tcp) and does not
//   reset when its last client leaves (-noreset), so that a test's windows,
//   grabs and properties stay between connections.
// - The server ends with the test process even when that process crashes.
// - The window system picks its display once per process: call Export()
//   before anything opens the display, or pass Environment() to a child.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testkit {

class Xvfb {
public:
    explicit Xvfb(const std::vector<std::string>& arguments = {})
    {
        std::string error = Start(arguments);
        if (!error.empty()) {
            ADD_FAILURE() << "Xvfb did not start: " << error;
            Stop();
        }
    }
    ~Xvfb() { Stop(); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool Started() const { return !m_display.empty(); }
    // ":N", empty when the server did not start.
    const std::string& Display() const { return m_display; }
    int Number() const { return m_number; }
    pid_t Pid() const { return m_pid; }

    // Points this process at the server: DISPLAY, and LINTAVO_DISPLAY=x11 so
    // that the window system presents on it instead of the headless display
    // of the test environment.
    void Export() const
    {
        setenv("DISPLAY", m_display.c_str(), 1);
        setenv("LINTAVO_DISPLAY", "x11", 1);
    }
    // The same two variables for a child's environment.
    std::vector<std::string> Environment() const { return { "DISPLAY=" + m_display, "LINTAVO_DISPLAY=x11" }; }
    // This process's environment with those two variables in place of its
    // own, whole, for a child started with posix_spawn.
    std::vector<std::string> ChildEnvironment() const
    {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            if (text.rfind("DISPLAY=", 0) != 0 && text.rfind("LINTAVO_DISPLAY=", 0) != 0)
                environment.push_back(text);
        }
        for (const std::string& entry : Environment())
            environment.push_back(entry);
        return environment;
    }

    // What Xvfb wrote to its error output so far.
    std::string Log() const
    {
        std::ifstream in(m_logPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string Start(const std::vector<std::string>& extra)
    {
        std::string folder = TempFolder();
        m_logPath = folder + "xvfb-XXXXXX";
        int logFd = mkstemp(m_logPath.data());
        if (logFd < 0) {
            m_logPath.clear();
            return "cannot make its log in " + folder;
        }
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            close(logFd);
            return "pipe failed";
        }

        bool hasScreen = false;
        for (const std::string& a : extra)
            hasScreen = hasScreen || a == "-screen";
        std::vector<std::string> args
            = { "Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-noreset" };
        if (!hasScreen)
            args.insert(args.end(), { "-screen", "0", "1024x768x24" });
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        // Everything the child needs is made before fork: between fork and
        // exec it only makes system calls.
        pid_t parent = getpid();
        pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent)
                _exit(127);
            fcntl(fds[1], F_SETFD, 0);
            dup2(logFd, 1);
            dup2(logFd, 2);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        close(logFd);
        if (pid < 0) {
            close(fds[0]);
            return "fork failed";
        }
        m_pid = pid;

        std::string number;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool done = false;
        while (!done) {
            auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd p { fds[0], POLLIN, 0 };
            int ready = poll(&p, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            char buffer[32];
            ssize_t got = read(fds[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break; // Xvfb closed the descriptor: it is exiting.
            for (ssize_t i = 0; i < got && !done; ++i) {
                if (buffer[i] == '\n')
                    done = true;
                else
                    number.push_back(buffer[i]);
            }
        }
        close(fds[0]);
        if (!done || number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
            return (done ? "it answered \"" + number + "\": " : std::string("it did not report a display: ")) + Log();
        m_number = std::stoi(number);
        m_display = ":" + number;
        return {};
    }

    void Stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status;
            // A server that does not end within 10 s is killed.
            for (int i = 0; i < 1000; ++i) {
                pid_t r = waitpid(m_pid, &status, WNOHANG);
                if (r == m_pid || (r < 0 && errno != EINTR))
                    break;
                if (i == 999) {
                    kill(m_pid, SIGKILL);
                    waitpid(m_pid, &status, 0);
                }
                usleep(10000);
            }
            m_pid = -1;
        }
        if (!m_logPath.empty()) {
            unlink(m_logPath.c_str());
            m_logPath.clear();
        }
        m_display.clear();
        m_number = -1;
    }

    static std::string TempFolder()
    {
        const char* from = std::getenv("TEST_TMPDIR");
        if (!from || !*from)
            from = std::getenv("TMPDIR");
        std::string root = from && *from ? from : "/tmp";
        if (root.back() != '/')
            root += '/';
        return root;
    }

    pid_t m_pid = -1;
    int m_number = -1;
    std::string m_display;
    std::string m_logPath;
};

// The one server of a whole program (a benchmark's), started with these
// arguments on the first call and exported; later calls answer it whatever
// they pass. Never stopped: the window system keeps its connection to the end.
inline Xvfb& ProcessXvfb(const std::vector<std::string>& arguments)
{
    static Xvfb* server = [&arguments] {
        auto* made = new Xvfb(arguments);
        made->Export();
        return made;
    }();
    return *server;
}

} // namespace testkit
