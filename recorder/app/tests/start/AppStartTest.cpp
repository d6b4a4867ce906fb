// The program's start-up through the framework's entry: the splash and the
// main window run (and are answered) in turn, the project classes are there
// when the main window initialises, ExitInstance runs once whatever
// happened; the single-instance guard against another process holding the
// program's mutex (held, with D down, and killed); the first-run notice and
// the update check it sets up; the help pages and the web page commands.
#include "recorder/app/RavloApp.h"
#include "recorder/app/RavloDlg.h"
#include "recorder/app/UpdateChecker.h"
#include "recorder/app/tests/WebAccessHarness.h"
#include "recorder/controls/Copyright.h"
#include "recorder/model/Registration.h"
#include "recorder/resources/resource.h"

#include <display/presenter.h>
#include <user/automation.h>
#include <win32/process.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace ua = lintavo::user::automation;

// The classes a project file can hold, by the names they are stored under.
const char* const kProjectClasses[] = {
    "CVideoStream",           "CAudioStream",     "CCursorStream",  "CEditStream",       "CStillStream",
    "CSolidBackgroundStream", "CSilenceStream",   "COverlayStream", "CLayeredStream",    "CVideoClipOverlay",
    "CBitmapOverlay",         "CGraphicsOverlay", "CQuizOverlay",   "CActionGotoMarker", "CActionOpenURL",
    "CActionPause",           "CActionPlay",      "CActionEmail",   "CPersistentSet",
};

int RegisteredProjectClasses()
{
    int count = 0;
    for (const char* name : kProjectClasses) {
        if (CCreatableObject* object = GetGlobalFactory().CreateObject(name)) {
            ++count;
            delete object;
        }
    }
    return count;
}

struct Box {
    std::string text;
    std::string caption;
    UINT type = 0;
};

class TestRavloApp : public CRavloApp {
public:
    bool administrator = true;
    int exitCalls = 0;
    int mainWindowRuns = 0;
    bool IsUserAdministrator() override { return administrator; }
    // A crash in a test is the sanitizers' and the test's to report.
    void InstallCrashFilter() override { }
    int ExitInstance() override
    {
        ++exitCalls;
        return CRavloApp::ExitInstance();
    }
    void RunMainWindow() override
    {
        ++mainWindowRuns;
        CRavloApp::RunMainWindow();
    }
    // The profile InitInstance uses, for a test to fill beforehand.
    void UseProgramProfile()
    {
        SetRegistryKey(kRegistryKey);
        SetAppRegEntry(kAppRegEntry);
    }
};

class AppStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A known profile: not a first start, and no start-up chooser.
        TestRavloApp profile;
        profile.UseProgramProfile();
        profile.WriteProfileString("AutoUpdate", "LastCheck", "2026 12 20");
        profile.WriteProfileInt("AutoUpdate", "CheckInterval", 7);
        profile.WriteProfileInt("AutoUpdate", "ProgramUpdateEnabled", 0);
        profile.WriteProfileString("Startup", "ShowDialog", "Off");
    }
    void TearDown() override
    {
        display::Current().InjectKey('D', false);
        ua::Pump();
        if (holder > 0) {
            kill(holder, SIGKILL);
            waitpid(holder, nullptr, 0);
        }
    }

    // Answers the splash and then the main window; `atMainWindow` runs with
    // the main window up, before it is closed.
    void AnswerSplashAndMainWindow(std::function<void(HWND)> atMainWindow = nullptr)
    {
        ua::AnswerNextModal([this, atMainWindow](HWND splash) {
            splashes.push_back(splash);
            ua::AnswerNextModal([this, atMainWindow](HWND main) {
                mainWindows.push_back(main);
                if (atMainWindow)
                    atMainWindow(main);
                ::EndDialog(main, IDOK);
            });
            ::EndDialog(splash, IDOK);
        });
    }

    // Runs the program's entry with a fresh application object.
    int Start(TestRavloApp& app)
    {
        ua::Pump();
        std::string program = "ravlo";
        std::vector<char*> argv { program.data(), nullptr };
        ScopedMessageBoxResponder responder([this](HWND, LPCSTR text, LPCSTR caption, UINT type) {
            boxes.push_back({ text, caption, type });
            return IDOK;
        });
        return AfxWinMain(1, argv.data());
    }

    // Starts the stand-in of another running copy and waits until it holds
    // the mutex.
    void StartHolder()
    {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string program = RAVLO_INSTANCE_HOLDER;
        std::vector<char*> argv { program.data(), nullptr };
        ASSERT_EQ(posix_spawn(&holder, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        char said[8] = {};
        ASSERT_EQ(read(out[0], said, 5), 5);
        close(out[0]);
        ASSERT_STREQ(said, "held\n");
    }

    std::vector<Box> boxes;
    std::vector<HWND> splashes;
    std::vector<HWND> mainWindows;
    pid_t holder = -1;
};

TEST_F(AppStart, TheMainWindowRunsAfterTheSplashWithTheProjectClassesRegistered)
{
    EXPECT_EQ(RegisteredProjectClasses(), 0);
    TestRavloApp app;
    int classesAtMainWindow = -1;
    bool mainWindowIsTheApplications = false;
    AnswerSplashAndMainWindow([&](HWND window) {
        classesAtMainWindow = RegisteredProjectClasses();
        mainWindowIsTheApplications = dynamic_cast<CRavloDlg*>(app.m_pMainWnd) && app.m_pMainWnd->m_hWnd == window;
    });
    Start(app);

    EXPECT_EQ(splashes.size(), 1u);
    ASSERT_EQ(mainWindows.size(), 1u);
    EXPECT_EQ(classesAtMainWindow, 19);
    EXPECT_TRUE(mainWindowIsTheApplications);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(app.exitCalls, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(CRavloApp::AnotherInstanceRunning());
    // The profile lies under the maker's key.
    EXPECT_EQ(std::string(app.GetProfileString("Startup", "ShowDialog", "")), "Off");
}

TEST_F(AppStart, AnotherRunningCopyRefusesTheStartUnlessDIsHeldAndNotOnceItIsKilled)
{
    StartHolder();
    CString already, title;
    {
        TestRavloApp app;
        Start(app);
        already.LoadString(IDS_ALREADY_RUNNING);
        title.LoadString(IDS_PROGRAM_TITLE);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, std::string(already));
        EXPECT_EQ(boxes[0].caption, "Quorvane Lintavo");
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONWARNING));
        EXPECT_EQ(app.mainWindowRuns, 0);
        EXPECT_TRUE(splashes.empty());
        EXPECT_EQ(app.exitCalls, 1);
    }
    EXPECT_EQ(std::string(already),
              "An instance of Lintavo is already running.\n"
              "Only one Lintavo instance can be open at a time.");
    // The refused start posted the quit message; nothing else waits.
    MSG quit;
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));

    boxes.clear();
    {
        display::Current().InjectKey('D', true);
        TestRavloApp app;
        AnswerSplashAndMainWindow();
        Start(app);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(app.mainWindowRuns, 1);
        EXPECT_EQ(app.exitCalls, 1);
        EXPECT_TRUE(CRavloApp::AnotherInstanceRunning());
        display::Current().InjectKey('D', false);
        ua::Pump();
    }

    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    holder = -1;
    {
        TestRavloApp app;
        AnswerSplashAndMainWindow();
        Start(app);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(app.mainWindowRuns, 1);
        EXPECT_FALSE(CRavloApp::AnotherInstanceRunning());
    }
}

TEST_F(AppStart, TheFirstRunNoticeShowsForAnAdministratorWithoutLastCheckAndInterval)
{
    struct Row {
        const char* name;
        bool administrator;
        const char* lastCheck; // null: not there
        int interval;          // -1: not there
        int enabled;           // -1: not there
        bool notice;
    };
    const Row rows[] = {
        { "first start", true, nullptr, -1, -1, true },
        { "first start, updates off", true, nullptr, -1, 0, true },
        { "checked before", true, "2026 12 20", -1, -1, false },
        { "an interval set", true, nullptr, 7, -1, false },
        { "an empty last check, no interval", true, "", -1, -1, true },
        { "not an administrator", false, nullptr, -1, -1, false },
    };
    CString first, second;
    first.LoadString(IDS_UPDATE_NOTICE);
    second.LoadString(IDS_UPDATE_NOTICE_DETAIL);
    const std::string notice = std::string(first) + "\n" + std::string(second);
    EXPECT_EQ(notice.substr(0, 60), "Lintavo will now check for program updates on the Internet.\n");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestRavloApp app;
        app.UseProgramProfile();
        app.WriteProfileString("AutoUpdate", nullptr, nullptr);
        if (row.lastCheck)
            app.WriteProfileString("AutoUpdate", "LastCheck", row.lastCheck);
        if (row.interval != -1)
            app.WriteProfileInt("AutoUpdate", "CheckInterval", row.interval);
        if (row.enabled != -1)
            app.WriteProfileInt("AutoUpdate", "ProgramUpdateEnabled", row.enabled);
        app.administrator = row.administrator;
        boxes.clear();
        {
            ScopedMessageBoxResponder responder([this](HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
                EXPECT_EQ(owner, nullptr);
                boxes.push_back({ text, caption, type });
                return IDOK;
            });
            app.SetUpUpdateCheck();
        }
        ASSERT_EQ(boxes.size(), row.notice ? 1u : 0u);
        if (row.notice) {
            EXPECT_EQ(boxes[0].text, notice);
            EXPECT_EQ(boxes[0].type & MB_TYPEMASK, UINT(MB_OK));
        }
    }
}

TEST_F(AppStart, EachHelpContextOpensAPageOfTheInstalledHelpFolder)
{
    // The help folder the build puts beside the programs, as the program
    // finds it beside itself.
    char self[4096] = {};
    std::string folder(self, GetModuleFileNameA(nullptr, self, sizeof self));
    folder = folder.substr(0, folder.rfind('/') + 1) + "ravlo.help";
    TestRavloApp app;
    free(const_cast<char*>(app.m_pszHelpFilePath));
    app.m_pszHelpFilePath = strdup(folder.c_str());

    std::vector<std::vector<std::string>> started;
    lintavo::win32::ScopedSpawnHook hook([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return DWORD(ERROR_SUCCESS);
    });
    const DWORD contexts[] = { 4, 6, 7, 9, 11, 12, 13, 20, 22, 24, 25 };
    for (DWORD context : contexts) {
        SCOPED_TRACE(context);
        started.clear();
        app.WinHelp(context);
        ASSERT_EQ(started.size(), 1u);
        ASSERT_EQ(started[0].size(), 2u);
        EXPECT_EQ(started[0][0], "xdg-open");
        const std::string page = started[0][1];
        EXPECT_EQ(page.rfind(folder + "/", 0), 0u) << page;
        // A page an XML reader takes whole.
        EXPECT_EQ(std::system(("xmllint --noout '" + page + "'").c_str()), 0) << page;
    }
    // Help Contents and the help key show the contents page.
    for (UINT command : { CRavloApp::kHelpContents, CRavloApp::kHelpKey }) {
        started.clear();
        EXPECT_TRUE(app.OnCmdMsg(command, CN_COMMAND, nullptr, nullptr));
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(std::filesystem::path(started[0].back()).filename(), "index.htm");
    }
}

TEST_F(AppStart, TheWebPageCommandsOpenTheirAddressesInTheBrowser)
{
    TestRavloApp app;
    std::vector<std::vector<std::string>> started;
    lintavo::win32::ScopedSpawnHook hook([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return DWORD(ERROR_SUCCESS);
    });
    const std::pair<UINT, const char*> rows[] = {
        { CRavloApp::kHomePage, "https://www.quorvane.com/" },
        { CRavloApp::kProductPage, "https://www.quorvane.com/lintavo/" },
        { CRavloApp::kSupportPage, "https://www.quorvane.com/support/" },
        { CRavloApp::kSchoolPrices, "https://www.quorvane.com/education/prices/" },
    };
    for (auto [command, address] : rows) {
        SCOPED_TRACE(command);
        started.clear();
        EXPECT_TRUE(app.OnCmdMsg(command, CN_COMMAND, nullptr, nullptr));
        // Without a classes file of the user's the ".htm" class opens pages
        // with xdg-open.
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0], (std::vector<std::string> { "/usr/bin/xdg-open", address }));
    }
}

TEST_F(AppStart, TheSetUpStartsADueCheckOnlyWhenUpdatesAreEnabled)
{
    // A server on the loopback address that only notes connections, named
    // as the machine's update server in a profile of the test's own.
    web_harness::ConfigFolder config;
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 8), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    config.WriteHive("machine.reg",
                     { { "Software\\Quorvane\\Lintavo 5.0\\AutoUpdate", "" },
                       { "Server", "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) } });
    for (int enabled : { 0, 1 }) {
        SCOPED_TRACE(enabled);
        TestRavloApp app;
        app.UseProgramProfile();
        // Checked long ago: a check is due, and no notice shows.
        app.WriteProfileString("AutoUpdate", "LastCheck", "2026 1 1");
        app.WriteProfileInt("AutoUpdate", "CheckInterval", 7);
        app.WriteProfileInt("AutoUpdate", "ProgramUpdateEnabled", enabled);
        app.SetUpUpdateCheck();
        pollfd waiting { listener, POLLIN, 0 };
        if (enabled) {
            ASSERT_EQ(poll(&waiting, 1, 20000), 1);
            int connection = accept(listener, nullptr, nullptr);
            EXPECT_GE(connection, 0);
            close(connection);
        }
        EXPECT_TRUE(EndUpdateCheck());
        // Switched off, nothing connected.
        if (!enabled) {
            EXPECT_EQ(poll(&waiting, 1, 0), 0);
        }
    }
    close(listener);
}

} // namespace
