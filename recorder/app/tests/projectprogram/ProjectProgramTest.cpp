// The program started with a project on its command line, under an X server
// of the test's own: the project opens at its last frame, with its name in
// the title and no start-up chooser; Play moves the picture on from the
// first frame and Stop holds it.
#include "persist/BinStorage.h"
#include "persist/FileHandler.h"
#include "recorder/app/RavloDlg.h"
#include "recorder/model/AviStream.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/VideoStream.h"
#include "recorder/quiz/ProjectClasses.h"
#include "recorder/resources/resource.h"
#include "testing/RecordingFixture.h"
#include "testing/ScratchFolder.h"
#include "testing/Xvfb.h"

#include <afxwin.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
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
    // A recording of `frames` frames of 160 x 120 at `fps` without sound or
    // cursor, its project "Demo", and the program started on it: the main
    // window's X id once it shows, empty when it does not.
    std::string OpenDemo(const testkit::Xvfb& server, LONG frames, DWORD fps)
    {
        testkit::RecordingPlan plan;
        plan.frames = frames;
        plan.fps = fps;
        plan.width = 160;
        plan.height = 120;
        plan.compress = false;
        plan.sound = false;
        plan.cursor = false;
        testkit::WriteRecording(m_folder / "Demo_1.avi", plan);
        const std::string project = m_folder / "Demo.ltpr";
        WriteProject(m_folder.path() + "/", project);
        if (!server.Started())
            return {};
        m_profile = std::make_unique<ProgramProfile>();
        Start(server, project);
        return FirstLine(XdoTool(server, "search --sync --onlyvisible --name '^Demo - Quorvane Lintavo$'"));
    }

    pid_t m_child = -1;
    std::unique_ptr<ProgramProfile> m_profile;
    ScratchFolder m_folder { "ravlo-project" };
};

TEST_F(ProjectProgram, AProjectOnTheCommandLineOpensAtItsLastFrame)
{
    testkit::Xvfb server;
    ASSERT_TRUE(server.Started());
    const std::string window = OpenDemo(server, kFrames, testkit::RecordingPlan().fps);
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

// The frame the window's picture shows in its middle: a recording frame's
// colour read back to its index, -1 for anything else.
LONG ShownFrame(const std::string& picture, CPoint middle, LONG frames)
{
    const std::string pixel = Output("convert '" + picture + "' -crop 1x1+" + std::to_string(middle.x) + "+"
                                     + std::to_string(middle.y) + " -depth 8 txt:- 2>/dev/null");
    // "0,0: (r,g,b)  #RRGGBB  srgb(...)" after a comment line.
    const size_t hash = pixel.find(" #");
    if (hash == std::string::npos)
        return -1;
    const unsigned long rgb = std::strtoul(pixel.substr(hash + 2, 6).c_str(), nullptr, 16);
    for (LONG i = 0; i < frames; ++i)
        if (rgb
            == ((unsigned long)testkit::FrameRed(i) << 16 | (unsigned long)testkit::FrameGreen(i) << 8
                | testkit::FrameBlue(i)))
            return i;
    return -1;
}

TEST_F(ProjectProgram, PlayMovesThePictureOnAndStopHoldsIt)
{
    // Fifteen seconds at 10 frames a second: long enough for a slow machine
    // to see it move and stop it before the end.
    constexpr LONG kPlayFrames = 150;
    testkit::Xvfb server;
    ASSERT_TRUE(server.Started());
    const std::string window = OpenDemo(server, kPlayFrames, 10);
    ASSERT_FALSE(window.empty());

    // The client area inside the window's frame, caption and menu bar, and
    // where the buttons and the picture's middle lie in it.
    int width = 0, height = 0;
    std::istringstream shell(XdoTool(server, "getwindowgeometry --shell " + window));
    for (std::string line; std::getline(shell, line);) {
        if (line.rfind("WIDTH=", 0) == 0)
            width = std::atoi(line.c_str() + 6);
        if (line.rfind("HEIGHT=", 0) == 0)
            height = std::atoi(line.c_str() + 7);
    }
    RECT frame { 0, 0, 0, 0 };
    ::AdjustWindowRectEx(&frame, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, TRUE, 0);
    const CPoint client(-frame.left, -frame.top);
    const int clientWidth = width - (frame.right - frame.left), clientHeight = height - (frame.bottom - frame.top);
    ASSERT_GT(clientWidth, 300);
    ASSERT_GT(clientHeight, 200);
    std::map<UINT, CPoint> middle;
    for (const CRavloDlg::ChildPlace& place : CRavloDlg::ChildLayout(clientWidth, clientHeight))
        middle[place.id] = client + place.rect.CenterPoint();
    auto click = [&](UINT id) {
        const CPoint at = middle.at(id);
        XdoTool(server,
                "mousemove --window " + window + " " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
    };
    const std::string picture = m_folder / "ravlo-playing.png";
    auto shown = [&] {
        int status = -1;
        Output("DISPLAY=" + server.Display() + " import -window " + window + " '" + picture + "' 2>&1", &status);
        return status == 0 ? ShownFrame(picture, middle.at(IDC_VIDEO_PICTURE), kPlayFrames) : -2;
    };
    // Pictures until `done` holds of the frame shown, for at most half a minute.
    auto until = [&](const std::function<bool(LONG)>& done) {
        LONG frame = -1;
        for (int i = 0; i < 150 && !done(frame = shown()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return frame;
    };

    // Opened at its last frame; Play starts again from the first and the
    // picture moves on.
    ASSERT_EQ(until([](LONG f) { return f == kPlayFrames - 1; }), kPlayFrames - 1);
    click(IDC_PLAY);
    const LONG early = until([](LONG f) { return f >= 0 && f < kPlayFrames - 1; });
    ASSERT_GE(early, 0);
    ASSERT_LT(early, kPlayFrames - 1);
    const LONG later = until([&](LONG f) { return f > early; });
    EXPECT_GT(later, early);

    // Stop holds the frame it stopped at.
    click(IDC_STOP);
    LONG held = shown(), previous = -3;
    for (int i = 0; i < 50 && held != previous; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        previous = held;
        held = shown();
    }
    ASSERT_EQ(held, previous) << "the picture settles after Stop";
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(shown(), held);
    EXPECT_LT(held, kPlayFrames - 1) << "stopped before the end";
    EXPECT_EQ(waitpid(m_child, nullptr, WNOHANG), 0) << "the program ended";
}

} // namespace
