// The program started with a project on its command line, under an X server
// of the test's own: the project opens at its last frame, with its name in
// the title and no start-up chooser.
#include "persist/BinStorage.h"
#include "persist/FileHandler.h"
#include "recorder/app/RavloDlg.h"
#include "recorder/model/AviStream.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/VideoStream.h"
#include "recorder/quiz/ProjectClasses.h"
#include "testing/RecordingFixture.h"
#include "testing/ScratchFolder.h"
#include "testing/Xvfb.h"

#include <afxwin.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

// No first-run notice and no update check; the chooser would show on an
// empty command line.
class ProgramProfile : public CWinApp {
public:
    ProgramProfile()
        : CWinApp("Lintavo 5.0")
    {
        SetRegistryKey("Quorvane");
        WriteProfileString("AutoUpdate", "LastCheck", "2026 12 31");
        WriteProfileInt("AutoUpdate", "CheckInterval", 7);
        WriteProfileInt("AutoUpdate", "ProgramUpdateEnabled", 0);
        WriteProfileString("Startup", "ShowDialog", "On");
        WriteProfileInt("Settings", "AudioOn", 0);
    }
};

std::string Output(const std::string& command, int* status = nullptr)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        const int result = pclose(pipe);
        if (status)
            *status = result;
    }
    return output;
}

std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// Three frames of the recording's known colours, the last one shown.
constexpr LONG kFrames = 3;
COLORREF FrameColour(LONG i)
{
    return RGB(testkit::FrameRed(i), testkit::FrameGreen(i), testkit::FrameBlue(i));
}

// The project file: the video edit stream under its fixed id over the
// recording, written through the binary store.
void WriteProject(const std::string& folder, const std::string& path)
{
    CFactory factory;
    RegisterAllProjectClasses(factory);
    CPOM pom(&factory);
    SetStreamFolder(folder.c_str());
    auto* video = new CVideoStream(&pom);
    video->AddRef();
    ASSERT_TRUE(video->Open("Demo_1.avi", 0, -1, FALSE, -1));
    auto* edit = new CEditStream;
    edit->Initialize(&pom, "", CRavloDlg::kVideoStreamId);
    edit->AddRef();
    edit->SetBeginMarker(TRUE, kBeginMarkerName);
    edit->SetEndMarker(TRUE, kEndMarkerName);
    edit->Append(video);
    {
        CBinStorageManager store(&pom);
        ASSERT_TRUE(edit->Save(store.CreateStorage(edit), true));
        ASSERT_EQ(CFileHandler().SaveFile(path.c_str(), &store), 0);
    }
    edit->Release();
    video->Release();
    SetStreamFolder("");
}

class ProjectProgram : public ::testing::Test {
protected:
    ~ProjectProgram() override
    {
        if (m_child > 0) {
            kill(m_child, SIGTERM);
            waitpid(m_child, nullptr, 0);
        }
    }
    void Start(const testkit::Xvfb& server, const std::string& project)
    {
        std::vector<std::string> environment = server.ChildEnvironment();
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = RAVLO_PATH, argument = project;
        std::vector<char*> argv { program.data(), argument.data(), nullptr };
        ASSERT_EQ(posix_spawn(&m_child, program.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    }
    std::string XdoTool(const testkit::Xvfb& server, const std::string& arguments)
    {
        return Output("DISPLAY=" + server.Display() + " timeout 30 xdotool " + arguments + " 2>&1");
    }

    pid_t m_child = -1;
    ScratchFolder m_folder { "ravlo-project" };
};

TEST_F(ProjectProgram, AProjectOnTheCommandLineOpensAtItsLastFrame)
{
    testkit::RecordingPlan plan;
    plan.frames = kFrames;
    plan.width = 160;
    plan.height = 120;
    plan.compress = false;
    plan.sound = false;
    plan.cursor = false;
    testkit::WriteRecording(m_folder / "Demo_1.avi", plan);
    const std::string project = m_folder / "Demo.ltpr";
    WriteProject(m_folder.path() + "/", project);
    testkit::Xvfb server;
    ASSERT_TRUE(server.Started());
    ProgramProfile profile;
    Start(server, project);

    const std::string window
        = FirstLine(XdoTool(server, "search --sync --onlyvisible --name '^Demo - Quorvane Lintavo$'"));
    ASSERT_FALSE(window.empty());
    // No chooser (a bare 440 x 320 window) came up.
    std::istringstream bare(XdoTool(server, "search --onlyvisible --name '^$'"));
    for (std::string id; std::getline(bare, id);)
        EXPECT_EQ(XdoTool(server, "getwindowgeometry " + id).find("440x320"), std::string::npos);
    std::string picture = m_folder / "ravlo-demo-project.png";
    if (std::getenv("LINTAVO_UPDATE_PICTURES") && std::getenv("LINTAVO_SOURCE_DIR"))
        picture = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/app/tests/projectprogram/"
            + "ravlo-demo-project.png";
    // How many pixels of the window's picture have a colour.
    auto count = [&](COLORREF colour) {
        char hex[8];
        snprintf(hex, sizeof hex, "%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
        return std::atoi(Output("convert '" + picture + "' txt:- | grep -c '#" + hex + "'").c_str());
    };
    // The picture area shows the last frame's colour once the window has
    // painted (pictures taken until it has, for at most half a minute), and
    // no other frame's.
    for (int i = 0; i < 60; ++i) {
        int status = -1;
        Output("DISPLAY=" + server.Display() + " import -window " + window + " '" + picture + "' 2>&1", &status);
        ASSERT_EQ(status, 0);
        if (count(FrameColour(kFrames - 1)) > 5000)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_GT(count(FrameColour(kFrames - 1)), 5000);
    for (LONG i = 0; i < kFrames - 1; ++i)
        EXPECT_EQ(count(FrameColour(i)), 0) << i;
    EXPECT_EQ(waitpid(m_child, nullptr, WNOHANG), 0) << "the program ended";
}

} // namespace
