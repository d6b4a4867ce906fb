// The program doravel itself under an X server of the test's own, driven
// with xdotool as a user would: through the seven pages to a built site, the
// finished dialog over the middle of the wizard, and "Upload with FTP"
// starting the uploader beside the program with the site folder as its one
// argument (a small stand-in in a program folder of the test's own, then the
// real tobrin of the build when it is there).
#include "sitewizard/tests/Movies.h"

#include "testing/Bytes.h"
#include "testing/ScratchFolder.h"
#include "testing/Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Positions in the windows, from their templates' layout: the wizard's
// buttons and fields, the video dialog's and the finished dialog's.
struct Spot {
    int x, y;
};
constexpr Spot kNext { 530, 371 };
constexpr Spot kCancel { 633, 371 };
constexpr Spot kSize800 { 255, 102 };
constexpr Spot kFirstThumbnail { 444, 130 };
constexpr Spot kTitleField { 440, 95 };
constexpr Spot kAddVideo { 596, 98 };
constexpr Spot kDestinationField { 390, 105 };
constexpr Spot kVideoFileField { 175, 61 };
constexpr Spot kVideoTitleField { 221, 118 };
constexpr Spot kVideoOk { 286, 162 };
constexpr Spot kUpload { 305, 78 };

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

class DoravelProgram : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Started());
        // xdotool and the program find the server through the environment.
        server.Export();
    }
    void TearDown() override
    {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }

    std::string XdoTool(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command = { "/usr/bin/env", "timeout", "30", "xdotool" };
        command.insert(command.end(), arguments.begin(), arguments.end());
        int status = -1;
        return testkit::RunAndCapture(command, status);
    }
    // The top-level windows with the caption, oldest first.
    std::vector<std::string> Windows(const std::string& caption)
    {
        std::istringstream lines(XdoTool({ "search", "--name", "^" + caption + "$" }));
        std::vector<std::string> found;
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                found.push_back(line);
        return found;
    }
    // Waits (30 s at the most) until `count` windows have the caption.
    std::vector<std::string> AwaitWindows(const std::string& caption, size_t count)
    {
        std::vector<std::string> found;
        for (int i = 0; i < 600; ++i) {
            found = Windows(caption);
            if (found.size() == count)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(found.size(), count) << caption;
        return found;
    }
    void Click(const std::string& window, Spot spot)
    {
        XdoTool({ "mousemove", "--window", window, std::to_string(spot.x), std::to_string(spot.y), "click", "1" });
    }
    void Type(const std::string& window, Spot field, const std::string& text)
    {
        Click(window, field);
        XdoTool({ "type", "--delay", "5", text });
    }
    struct Place {
        int x, y, width, height;
        int CentreX() const { return x + width / 2; }
        int CentreY() const { return y + height / 2; }
    };
    // The window's place and size on the screen.
    Place Geometry(const std::string& window)
    {
        std::istringstream lines(XdoTool({ "getwindowgeometry", "--shell", window }));
        std::map<std::string, int> values;
        for (std::string line; std::getline(lines, line);)
            if (size_t equals = line.find('='); equals != std::string::npos)
                values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
        return { values["X"], values["Y"], values["WIDTH"], values["HEIGHT"] };
    }

    void Start(const std::string& program, const std::vector<std::string>& arguments = {})
    {
        std::vector<std::string> args = { program };
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    }
    // Waits (30 s at the most) for the program to end; its exit status, or
    // -1 when it had to be killed.
    int AwaitEnd()
    {
        int status = 0;
        for (int i = 0; i < 600; ++i) {
            if (waitpid(child, &status, WNOHANG) == child) {
                child = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "doravel did not end";
        return -1;
    }

    // Pages 1 to 7 of a new project: size 800, the first style, a title
    // typed, one video added through the video dialog, the destination
    // typed and Enter pressed for the build; answers the finished dialog.
    std::string ToFinishedDialog(const std::string& wizard, const std::string& video, const std::string& destination)
    {
        Click(wizard, kNext);
        Click(wizard, kSize800);
        Click(wizard, kNext);
        Click(wizard, kFirstThumbnail);
        Click(wizard, kNext);
        Type(wizard, kTitleField, "Typed under X");
        Click(wizard, kNext);
        Click(wizard, kAddVideo);
        std::vector<std::string> windows = AwaitWindows("Pellicade", 2);
        if (windows.size() != 2)
            return {};
        Type(windows[1], kVideoFileField, video);
        Type(windows[1], kVideoTitleField, "Clip");
        Click(windows[1], kVideoOk);
        AwaitWindows("Pellicade", 1);
        Click(wizard, kNext);
        Click(wizard, kNext);
        Type(wizard, kDestinationField, destination);
        XdoTool({ "key", "Return" });
        windows = AwaitWindows("Pellicade", 2);
        return windows.size() == 2 ? windows[1] : std::string();
    }

    testkit::Xvfb server;
    ScratchFolder folder { "doravel-program" };
    std::string videos = folder.path() + "/videos/";
    pid_t child = -1;
};

TEST_F(DoravelProgram, SevenPagesToASiteAndTheUploaderGetsItsFolderAsOneArgument)
{
    // The program in a folder of the test's own, with what the build puts
    // beside it and a stand-in uploader that writes down its arguments.
    std::string program = folder.path() + "/program/";
    fs::create_directories(program);
    fs::path built = fs::path(DORAVEL_PATH).parent_path();
    fs::copy_file(DORAVEL_PATH, program + "doravel");
    for (const char* beside : { "DoravelTemplates", "SwfEmbedFiles", "doravel.help" })
        fs::copy(built / beside, program + beside, fs::copy_options::recursive);
    ScratchFolder::Write(program + "tobrin", "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$(dirname \"$0\")/arguments\"\n");
    fs::permissions(program + "tobrin", fs::perms::owner_all);
    fs::create_directories(videos);
    std::string video = videos + "clip one.gif";
    WriteGif(video, 32, 24);
    std::string destination = folder.path() + "/my  web site";

    Start(program + "doravel");
    std::vector<std::string> windows = AwaitWindows("Pellicade", 1);
    ASSERT_EQ(windows.size(), 1u);
    std::string wizard = windows[0];
    std::string finished = ToFinishedDialog(wizard, video, destination);
    ASSERT_FALSE(finished.empty());

    // The finished dialog stands over the middle of the wizard.
    Place outer = Geometry(wizard), dialog = Geometry(finished);
    EXPECT_NEAR(dialog.CentreX(), outer.CentreX(), 2) << dialog.x;
    EXPECT_NEAR(dialog.CentreY(), outer.CentreY(), 2) << dialog.y;
    // The site holds the typed title and the added video's page.
    EXPECT_TRUE(fs::exists(destination + "/index.htm"));
    std::string site;
    for (const auto& entry : fs::directory_iterator(destination))
        if (entry.path().extension() == ".htm")
            site += ScratchFolder::Read(entry.path().string());
    EXPECT_NE(site.find("Typed under X"), std::string::npos);
    EXPECT_NE(site.find("Clip"), std::string::npos);

    Click(finished, kUpload);
    EXPECT_EQ(AwaitEnd(), 0);
    std::string arguments = ScratchFolder::Read(program + "arguments");
    EXPECT_EQ(arguments, destination + "\\" + std::string(1, '\0'));
}

// A project named on the command line (a blank in its path) opens page 1
// on "Open existing project"; Enter loads it, and the caption names it.
TEST_F(DoravelProgram, AProjectOnTheCommandLineLoadsOnEnter)
{
    std::string project = folder.path() + "/my project.rvq";
    ScratchFolder::Write(project, "[TemplateDesign]\r\nPageWidth=800\r\n[TitlePage]\r\nTitleText=Loaded\r\n");
    Start(DORAVEL_PATH, { project });
    std::vector<std::string> windows = AwaitWindows("Pellicade", 1);
    ASSERT_EQ(windows.size(), 1u);
    XdoTool({ "key", "Return" });
    EXPECT_EQ(AwaitWindows("Pellicade - my project.rvq", 1).size(), 1u);
    // Cancel ends the program.
    Click(windows[0], kCancel);
    EXPECT_EQ(AwaitEnd(), 0);
}

TEST_F(DoravelProgram, TheRealUploaderStartsOnTheBuiltSite)
{
    std::string tobrin = fs::path(DORAVEL_PATH).parent_path() / "tobrin";
    if (!fs::exists(tobrin))
        GTEST_SKIP() << "tobrin is not built beside doravel";
    fs::create_directories(videos);
    std::string video = videos + "clip.gif";
    WriteGif(video, 32, 24);
    Start(DORAVEL_PATH);
    std::vector<std::string> windows = AwaitWindows("Pellicade", 1);
    ASSERT_EQ(windows.size(), 1u);
    std::string finished = ToFinishedDialog(windows[0], video, folder.path() + "/site");
    ASSERT_FALSE(finished.empty());
    Click(finished, kUpload);
    EXPECT_EQ(AwaitEnd(), 0);
    // Its settings page, whose Close ends it.
    std::vector<std::string> uploader = AwaitWindows("Sarnowe", 1);
    ASSERT_EQ(uploader.size(), 1u);
    Click(uploader[0], { 443, 262 });
    AwaitWindows("Sarnowe", 0);
}

} // namespace
