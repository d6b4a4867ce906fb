// The program recording a real screen area, as a user records one: under an
// X server of the test's own, with a clock program in the area and the
// sound device reading a WAV file, F2, Enter on the begin-recording notice,
// a second later Escape; the main window comes back with the recording as
// its project, which plays (its sound written to the device's output file)
// and shows a later frame (the screenshot beside this file).
#include "recorder/app/tests/ToneWav.h"
#include "testing/CommandOutput.h"
#include "testing/ScratchFolder.h"
#include "testing/Xvfb.h"

#include <afxwin.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// The program's profile: no first-run notice, no update check, no chooser;
// 10 frames a second of a 160 x 120 area at (60, 60) with mono sound; the
// temporary files in the test's folder.
class ProgramProfile : public CWinApp {
public:
    explicit ProgramProfile(const std::string& tempFolder)
        : CWinApp("Lintavo 5.0")
    {
        SetRegistryKey("Quorvane");
        WriteProfileString("AutoUpdate", "LastCheck", "2026 12 31");
        WriteProfileInt("AutoUpdate", "CheckInterval", 7);
        WriteProfileInt("AutoUpdate", "ProgramUpdateEnabled", 0);
        WriteProfileString("Startup", "ShowDialog", "Off");
        WriteProfileString("Settings", "Fps", "10");
        WriteProfileString("Settings", "Area", "60 60 160 120");
        WriteProfileInt("Settings", "AudioOn", 1);
        WriteProfileString("Settings", "Audio", "Mono 16 22kHz");
        WriteProfileString("Settings", "ShowBeginRecordingInfo", nullptr);
        WriteProfileString("Settings", "TempFolderPath", tempFolder.c_str());
    }
};

std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

long FileSize(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

class RecordProgram : public ::testing::Test {
protected:
    ~RecordProgram() override
    {
        for (pid_t child : { m_program, m_clock }) {
            if (child > 0) {
                kill(child, SIGTERM);
                waitpid(child, nullptr, 0);
            }
        }
    }
    pid_t Spawn(const std::vector<std::string>& command, std::vector<std::string> environment)
    {
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<std::string> words = command;
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t child = -1;
        EXPECT_EQ(posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0) << command[0];
        return child;
    }
    std::string XdoTool(const testkit::Xvfb& server, const std::string& arguments)
    {
        return CommandOutput("DISPLAY=" + server.Display() + " timeout 30 xdotool " + arguments);
    }
    // Waits until a visible window of that name is there (or is gone).
    std::string AwaitWindow(const testkit::Xvfb& server, const std::string& name, bool shown = true)
    {
        for (int i = 0; i < 150; ++i) {
            const std::string id = FirstLine(XdoTool(server, "search --onlyvisible --name '" + name + "'"));
            if (!id.empty() == shown)
                return id;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return shown ? std::string() : std::string("still there");
    }

    pid_t m_program = -1;
    pid_t m_clock = -1;
    ScratchFolder m_folder { "ravlo-record" };
};

TEST_F(RecordProgram, F2EnterAndEscapeRecordTheAreaWithSoundAndTheProjectPlays)
{
    testkit::Xvfb server;
    ASSERT_TRUE(server.Started());
    const std::string temp = m_folder / "temp";
    ASSERT_EQ(::mkdir(temp.c_str(), 0700), 0);
    ProgramProfile profile(temp);
    const std::string tone = m_folder / "tone.wav", played = m_folder / "played.wav";
    testwav::WriteTone(tone, 3, 22050, 330);

    // A clock with a seconds hand in the recorded area.
    m_clock = Spawn({ "xclock", "-geometry", "200x200+40+40", "-update", "1" }, server.ChildEnvironment());
    std::vector<std::string> environment;
    for (const std::string& entry : server.ChildEnvironment())
        if (entry.rfind("LINTAVO_AUDIO=", 0) != 0)
            environment.push_back(entry);
    environment.push_back("LINTAVO_AUDIO=wav:" + tone + "," + played);
    m_program = Spawn({ RAVLO_PATH }, environment);
    const std::string window = AwaitWindow(server, "^Untitled - Quorvane Lintavo$");
    ASSERT_FALSE(window.empty());
    // The recording settings panel the program opens with stays aside.
    const std::string settings = FirstLine(XdoTool(server, "search --onlyvisible --name 'Recording Settings'"));
    if (!settings.empty())
        XdoTool(server, "windowunmap " + settings);

    XdoTool(server, "windowactivate --sync " + window);
    XdoTool(server, "key F2");
    const std::string notice = AwaitWindow(server, "^Information$");
    ASSERT_FALSE(notice.empty());
    XdoTool(server, "key --window " + notice + " Return");
    ASSERT_EQ(AwaitWindow(server, "^Information$", false), "");
    // The main window hides while the area is recorded.
    ASSERT_EQ(AwaitWindow(server, "^Untitled - Quorvane Lintavo$", false), "");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    XdoTool(server, "key Escape");
    const std::string window2 = AwaitWindow(server, "^Untitled - Quorvane Lintavo$");
    ASSERT_FALSE(window2.empty());

    // The recording in the temporary folder: about a second of pictures and
    // sound (the file holds both, so it is larger than its pictures alone).
    const std::string recording = temp + "/Recording_1.avi";
    EXPECT_GT(FileSize(recording), 22050);

    // Play from the start (the shown frame is the last): the Play button,
    // third in the strip under the picture, 42 pixels from the bottom.
    std::string geometry = XdoTool(server, "getwindowgeometry --shell " + window2);
    int width = 0, height = 0;
    for (size_t at = 0; at < geometry.size();) {
        const size_t end = geometry.find('\n', at);
        const std::string line = geometry.substr(at, end - at);
        if (line.rfind("WIDTH=", 0) == 0)
            width = std::atoi(line.c_str() + 6);
        if (line.rfind("HEIGHT=", 0) == 0)
            height = std::atoi(line.c_str() + 7);
        at = end == std::string::npos ? geometry.size() : end + 1;
    }
    ASSERT_GT(height, 100) << geometry;
    const long before = FileSize(played);
    XdoTool(server, "mousemove --window " + window2 + " 126 " + std::to_string(height - 26) + " click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    // A later frame of the recording, as shown while it plays.
    std::string picture = m_folder / "ravlo-recorded-frame.png";
    if (std::getenv("LINTAVO_UPDATE_PICTURES") && std::getenv("LINTAVO_SOURCE_DIR"))
        picture = std::string(std::getenv("LINTAVO_SOURCE_DIR"))
            + "/recorder/app/tests/recprogram/ravlo-recorded-frame.png";
    ::unlink(picture.c_str());
    CommandOutput("DISPLAY=" + server.Display() + " import -window " + window2 + " '" + picture + "'");
    EXPECT_GT(FileSize(picture), 0);
    EXPECT_EQ(waitpid(m_program, nullptr, WNOHANG), 0) << "the program ended";
    EXPECT_EQ(before, -1) << "nothing played before";

    // Closed with the caption's close box once it has played: the save
    // question (No), then the program ends and the device's output file
    // holds what it played.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    XdoTool(server, "mousemove --window " + window2 + " " + std::to_string(width - 16) + " 12 click 1");
    const std::string question = AwaitWindow(server, "^Quorvane Lintavo$");
    ASSERT_FALSE(question.empty());
    XdoTool(server, "key --window " + question + " n");
    int exit = -1;
    for (int i = 0; i < 100 && waitpid(m_program, &exit, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    m_program = -1;
    EXPECT_TRUE(WIFEXITED(exit)) << exit;
    // More than half a second of the recording's 22050 Hz 16-bit sound.
    EXPECT_GT(FileSize(played), 44 + 22050);
    // Answered No: the untitled project's recording went with it.
    EXPECT_EQ(FileSize(recording), -1);
}

} // namespace
