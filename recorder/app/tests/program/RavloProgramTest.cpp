// The program itself, as a user starts it: under an X server of the test's
// own, driven with xdotool (the start-up chooser without arguments; with
// the chooser switched off, the empty main window, F2's begin-recording
// notice and Ctrl+O's open dialog; a project on the command line opened,
// several arguments refused; a second copy refused unless D is held), and
// without any display, where it says so once.
#include "testing/ScratchFolder.h"
#include "testing/Xvfb.h"

#include <afxwin.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The program's profile as the test leaves it for the program: no first-run
// notice and no update check (nothing goes to the Internet), the chooser
// as asked.
class ProgramProfile : public CWinApp {
public:
    explicit ProgramProfile(const char* showDialog)
        : CWinApp("Lintavo 5.0")
    {
        SetRegistryKey("Quorvane");
        WriteProfileString("AutoUpdate", "LastCheck", "2026 12 31");
        WriteProfileInt("AutoUpdate", "CheckInterval", 7);
        WriteProfileInt("AutoUpdate", "ProgramUpdateEnabled", 0);
        WriteProfileString("Startup", "ShowDialog", showDialog);
    }
};

// Runs a command line; its output and its exit status.
std::string Output(const std::string& command, int* status = nullptr)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        int result = pclose(pipe);
        if (status)
            *status = result;
    }
    return output;
}

std::string XdoTool(const testkit::Xvfb& server, const std::string& arguments)
{
    return Output("DISPLAY=" + server.Display() + " timeout 30 xdotool " + arguments + " 2>&1");
}

std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// The visible top-level windows of the server with their sizes.
std::vector<std::pair<std::string, std::string>> VisibleWindows(const testkit::Xvfb& server)
{
    std::vector<std::pair<std::string, std::string>> windows;
    std::istringstream ids(XdoTool(server, "search --onlyvisible --name '.*'"));
    for (std::string id; std::getline(ids, id);) {
        std::string geometry = XdoTool(server, "getwindowgeometry " + id);
        size_t at = geometry.find("Geometry: ");
        windows.emplace_back(FirstLine(XdoTool(server, "getwindowname " + id)),
                             at == std::string::npos ? "" : FirstLine(geometry.substr(at + 10)));
    }
    return windows;
}

// Waits for the visible window whose name matches `name` (an xdotool
// pattern), presses Escape in it and waits until it is gone; true when it
// came and went.
bool EscapeWindowNamed(const testkit::Xvfb& server, const std::string& name)
{
    const std::string search = "search --onlyvisible --name '" + name + "'";
    std::string window = FirstLine(XdoTool(server, "search --sync --onlyvisible --name '" + name + "'"));
    if (window.empty())
        return false;
    XdoTool(server, "key --window " + window + " Escape");
    for (int i = 0; i < 100 && !XdoTool(server, search).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return XdoTool(server, search).empty();
}

class RavloProgram : public ::testing::Test {
protected:
    ~RavloProgram() override { Stop(); }

    // Starts the program with the environment's display variables replaced
    // by `display` (none: no display at all); its standard error goes to
    // a pipe when `errors` is given.
    void Start(const std::vector<std::string>& display, int* errors = nullptr, std::vector<std::string> arguments = {})
    {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            std::string text = *entry;
            if (text.rfind("DISPLAY=", 0) != 0 && text.rfind("LINTAVO_DISPLAY=", 0) != 0)
                environment.push_back(text);
        }
        environment.insert(environment.end(), display.begin(), display.end());
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int pipeEnds[2] = { -1, -1 };
        if (errors) {
            ASSERT_EQ(pipe(pipeEnds), 0);
            posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
            posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        }
        std::string program = RAVLO_PATH;
        std::vector<char*> argv { program.data() };
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&m_child, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        if (errors) {
            close(pipeEnds[1]);
            *errors = pipeEnds[0];
        }
    }
    void Stop()
    {
        for (pid_t child : m_others) {
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
        }
        m_others.clear();
        if (m_child > 0) {
            kill(m_child, SIGTERM);
            waitpid(m_child, nullptr, 0);
            m_child = -1;
        }
    }
    // Whether the child ends by itself within the bound.
    bool Ends(pid_t child, int* status)
    {
        for (int i = 0; i < 300; ++i) {
            if (waitpid(child, status, WNOHANG) == child)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // A picture of a window into the scratch folder, or with
    // LINTAVO_UPDATE_PICTURES beside this test.
    void Picture(const testkit::Xvfb& server, const std::string& window, const char* name)
    {
        std::string path = m_folder / name;
        if (std::getenv("LINTAVO_UPDATE_PICTURES") && std::getenv("LINTAVO_SOURCE_DIR"))
            path = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/app/tests/program/" + name;
        int status = -1;
        Output("DISPLAY=" + server.Display() + " import -window " + window + " '" + path + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << name;
    }

    pid_t m_child = -1;
    // Further copies started while m_child runs.
    std::vector<pid_t> m_others;
    ScratchFolder m_folder { "ravlo-program" };
};

TEST_F(RavloProgram, WithoutArgumentsTheStartupChooserGreetsTheUser)
{
    testkit::Xvfb server;
    ASSERT_TRUE(server.Started());
    ProgramProfile profile("On");
    Start(server.Environment());
    // After the splash the chooser, a bare picture of 434 x 314 pixels with
    // its margin and border, comes before the main window shows.
    auto chooserUp = [&] {
        for (auto& [name, size] : VisibleWindows(server))
            if (name.empty() && size == "440x320")
                return true;
        return false;
    };
    bool chooser = false;
    for (int i = 0; i < 150 && !(chooser = chooserUp()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(XdoTool(server, "search --onlyvisible --name '^Untitled - Quorvane Lintavo$'").empty());
    // Escape closes it without a choice: the empty main window follows.
    XdoTool(server, "key Escape");
    EXPECT_FALSE(XdoTool(server, "search --sync --onlyvisible --name '^Untitled - Quorvane Lintavo$'").empty());
    EXPECT_FALSE(chooserUp());
}

TEST_F(RavloProgram, OneArgumentIsTheProjectToOpenAndSeveralOpenNothing)
{
    testkit::Xvfb server;
    ASSERT_TRUE(server.Started());
    // The chooser is on, yet a command line never shows it.
    ProgramProfile profile("On");
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        const char* box; // the caption of the box that answers
    };
    const Row rows[] = {
        { "a project that is not there: its opening fails", { "/nowhere/My Lessons/Demo.ltpr" }, "Error" },
        { "two arguments: nothing is opened", { "/nowhere/My", "Lessons/Demo.ltpr" }, "Quorvane Lintavo" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Start(server.Environment(), nullptr, row.arguments);
        std::string box
            = FirstLine(XdoTool(server, std::string("search --sync --onlyvisible --name '^") + row.box + "$'"));
        EXPECT_FALSE(box.empty());
        for (auto& [name, size] : VisibleWindows(server)) {
            EXPECT_NE(size, "440x320") << "the chooser showed";
            EXPECT_NE(name, std::string(row.box) == "Error" ? "Quorvane Lintavo" : "Error");
        }
        Stop();
    }
}

TEST_F(RavloProgram, WithTheChooserOffTheEmptyMainWindowTakesF2)
{
    testkit::Xvfb server;
    ASSERT_TRUE(server.Started());
    ProgramProfile profile("Off");
    Start(server.Environment());
    std::string window
        = FirstLine(XdoTool(server, "search --sync --onlyvisible --name '^Untitled - Quorvane Lintavo$'"));
    ASSERT_FALSE(window.empty());
    for (auto& [name, size] : VisibleWindows(server))
        EXPECT_NE(size, "440x320") << "the chooser showed";
    // Let it paint, then keep its picture.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Picture(server, window, "ravlo-main-window.png");

    // F2, the record key, asks the begin-recording notice first; Escape
    // answers it No, so nothing is recorded.
    XdoTool(server, "windowactivate --sync " + window);
    XdoTool(server, "key F2");
    EXPECT_TRUE(EscapeWindowNamed(server, "^Information$"));
    EXPECT_EQ(waitpid(m_child, nullptr, WNOHANG), 0) << "the program ended";
}

TEST_F(RavloProgram, CtrlOInTheMainWindowBringsTheOpenDialog)
{
    testkit::Xvfb server;
    ASSERT_TRUE(server.Started());
    ProgramProfile profile("Off");
    Start(server.Environment());
    std::string window
        = FirstLine(XdoTool(server, "search --sync --onlyvisible --name '^Untitled - Quorvane Lintavo$'"));
    ASSERT_FALSE(window.empty());
    XdoTool(server, "windowactivate --sync " + window);
    XdoTool(server, "key ctrl+o");
    EXPECT_TRUE(EscapeWindowNamed(server, "^Open$"));
    EXPECT_EQ(waitpid(m_child, nullptr, WNOHANG), 0) << "the program ended";
}

// The windows a search found: its lines that are window ids (the tool's
// complaints about a window going away while it looked come in between).
int WindowCount(const std::string& found)
{
    std::istringstream lines(found);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
            ++count;
    return count;
}

TEST_F(RavloProgram, ASecondCopyIsRefusedUnlessDIsHeldWhileItStarts)
{
    testkit::Xvfb server;
    ASSERT_TRUE(server.Started());
    ProgramProfile profile("Off");
    const std::string mainWindows = "search --onlyvisible --name '^Untitled - Quorvane Lintavo$'";
    Start(server.Environment());
    ASSERT_FALSE(XdoTool(server, "search --sync --onlyvisible --name '^Untitled - Quorvane Lintavo$'").empty());
    const pid_t first = m_child;

    // A second copy says that one runs and ends without a window once the
    // message is answered.
    Start(server.Environment());
    const pid_t second = m_child;
    m_child = first;
    std::string box = FirstLine(XdoTool(server, "search --sync --onlyvisible --name '^Quorvane Lintavo$'"));
    ASSERT_FALSE(box.empty());
    XdoTool(server, "key --window " + box + " Return");
    int status = -1;
    ASSERT_TRUE(Ends(second, &status));
    EXPECT_TRUE(WIFEXITED(status)) << status;
    int count = WindowCount(XdoTool(server, mainWindows));
    EXPECT_EQ(count, 1);

    // With D held down while it starts, a third copy opens its own window.
    XdoTool(server, "keydown d");
    Start(server.Environment());
    m_others.push_back(m_child);
    m_child = first;
    for (int i = 0; i < 150 && count < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        count = WindowCount(XdoTool(server, mainWindows));
    }
    XdoTool(server, "keyup d");
    EXPECT_EQ(count, 2);
}

TEST_F(RavloProgram, WithoutADisplayItRunsHeadlessAndSaysSoOnce)
{
    ProgramProfile profile("Off");
    int errors = -1;
    Start({}, &errors);
    ASSERT_GE(errors, 0);
    // Whatever it writes within the first seconds (past the splash, into
    // the main window's loop), while it keeps running.
    fcntl(errors, F_SETFL, O_NONBLOCK);
    std::string said;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        char buffer[512];
        ssize_t got = read(errors, buffer, sizeof buffer);
        if (got > 0)
            said.append(buffer, size_t(got));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    close(errors);
    EXPECT_EQ(waitpid(m_child, nullptr, WNOHANG), 0) << "the program ended: " << said;
    const std::string message = "ravlo: no X display (DISPLAY is not set)";
    const size_t first = said.find(message);
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(message, first + 1), std::string::npos) << said;
}

} // namespace
