// A recording driven as a user drives it, on an X server of the test's own
// through XTest: F2, Enter on the notice, a recording of another program,
// F3 (the paused frame blinks), a right click on the frame and "Continue
// Recording", Escape: two files in the project's folder, the project holding
// both parts in order, the main window shown again.
#include "recorder/app/tests/RecordingHarness.h"
#include "testing/X11Fixture.h"

#include <sys/stat.h>

#include <set>

namespace {

using RecordFlowX11 = x11test::X11Test;
namespace ua = lintavo::user::automation;

// Dispatches in real time until `done` holds, at most `seconds`.
bool PumpUntil(const std::function<bool()>& done, int seconds = 10)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        ua::Pump();
        Sleep(5);
    }
    return true;
}

void PumpFor(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        ua::Pump();
        Sleep(5);
    }
}

// The main window whose notice is answered by Enter on the server's
// keyboard once the notice shows there.
class FlowDlg : public harness::TestRavloDlg {
public:
    int notices = 0;
    INT_PTR RunModalDialog(CDialog& dialog) override
    {
        ++notices;
        x11test::Background enter({ "xdotool", "search", "--sync", "--onlyvisible", "--name", "Information", "sleep",
                                    "0.2", "key", "Return" });
        const INT_PTR answer = dialog.DoModal();
        enter.Join();
        return answer;
    }
};

std::string SourceFile(CEditStream& video, LONG frame)
{
    LONG pos = frame;
    IMediaStream* source = video.GetSourceStream(pos);
    if (!source)
        return "";
    const std::set<CString> names = source->GetSourceFileNames();
    return names.empty() ? "" : std::string(*names.begin());
}

TEST_F(RecordFlowX11, RecordPauseContinueAndStopByTheKeysAndTheFramesMenu)
{
    X11_START();
    x11test::Client client(100, 100, 320, 240, "Other program");
    ASSERT_NE(client.Window(), 0u);
    harness::ProfileApp app("LintavoRecordFlowX11");
    ScratchFolder folder("x11-flow");

    FlowDlg window;
    ASSERT_TRUE(harness::CreatePlain(window));
    window.m_settings.m_bAudioOn = 0;
    window.m_settings.m_iFpsIndex = 5; // 10 fps
    CSettingsDialog& s = window.m_settings;
    s.m_x = 100, s.m_y = 100, s.m_w = 320, s.m_h = 240;
    window.m_strProjectPath = "flow.proj";
    window.m_strMediaFolder = CString(folder.path().c_str()) + "/";
    window.m_strMediaPrefix = "flow";
    window.ShowWindow(SW_SHOW);
    PumpFor(200);

    // F2 and Enter on the notice: the recording runs, the window hides.
    EXPECT_EQ(x11test::Background({ "xdotool", "key", "F2" }).Join(), 0);
    ASSERT_TRUE(PumpUntil([&] { return window.IsRecording(); }));
    EXPECT_EQ(window.notices, 1);
    EXPECT_FALSE(window.IsWindowVisible());
    PumpFor(800);

    // F3: the part so far is finished, the frame waits and blinks.
    EXPECT_EQ(x11test::Background({ "xdotool", "key", "F3" }).Join(), 0);
    ASSERT_TRUE(PumpUntil([&] { return window.IsRecordingPaused(); }));
    const LONG firstPart = window.m_pVideoEditStream->GetLength();
    EXPECT_GT(firstPart, 3);
    EXPECT_FALSE(window.IsWindowVisible());
    // The band left of the area, as the server shows it, taken 500 ms
    // apart and then every 100 ms for a second and a half: it blinks.
    HDC screen = ::GetDC(nullptr);
    std::set<COLORREF> seen;
    const COLORREF first = ::GetPixel(screen, 98, 200);
    PumpFor(500);
    const COLORREF second = ::GetPixel(screen, 98, 200);
    seen = { first, second };
    for (int i = 0; i < 15; ++i) {
        PumpFor(100);
        seen.insert(::GetPixel(screen, 98, 200));
    }
    ::ReleaseDC(nullptr, screen);
    EXPECT_EQ(seen, (std::set<COLORREF> { RGB(255, 0, 0), RGB(0, 0, 0) }));

    // The right click offers to continue.
    bool offered = false;
    ua::WhileMenuOpen([&](const std::vector<ua::OpenMenuView>& menus) {
        for (const auto& menu : menus)
            for (const auto& item : menu.items)
                offered |= ua::PlainMenuText(item.text) == "Continue Recording";
        EXPECT_TRUE(ua::ClickMenuItem("Continue Recording"));
        return false;
    });
    EXPECT_EQ(x11test::Background({ "xdotool", "mousemove", "98", "200", "click", "3" }).Join(), 0);
    ASSERT_TRUE(PumpUntil([&] { return window.IsRecording(); }));
    EXPECT_TRUE(offered);
    EXPECT_EQ(window.notices, 1) << "no notice when continuing";
    PumpFor(800);

    // Escape ends it: the window shows again.
    EXPECT_EQ(x11test::Background({ "xdotool", "key", "Escape" }).Join(), 0);
    ASSERT_TRUE(PumpUntil([&] { return !window.IsRecording() && !window.m_pWriterThread && !window.m_pAviFile; }));
    PumpFor(100);
    EXPECT_TRUE(window.IsWindowVisible());
    EXPECT_FALSE(window.IsRecordingPaused());
    EXPECT_TRUE(window.messages.empty());

    CEditStream& video = *window.m_pVideoEditStream;
    const LONG secondPart = video.GetLength() - firstPart;
    EXPECT_GT(secondPart, 3);
    struct stat info { };
    for (const char* name : { "flow_1.avi", "flow_2.avi" })
        EXPECT_EQ(stat((folder.path() + "/" + name).c_str(), &info), 0) << name;
    EXPECT_NE(stat((folder.path() + "/flow_3.avi").c_str(), &info), 0);
    EXPECT_EQ(SourceFile(video, 0), "flow_1.avi");
    EXPECT_EQ(SourceFile(video, firstPart - 1), "flow_1.avi");
    EXPECT_EQ(SourceFile(video, firstPart), "flow_2.avi");
    EXPECT_EQ(SourceFile(video, video.GetLength() - 1), "flow_2.avi");

    for (CEditStream** stream : { &window.m_pVideoEditStream, &window.m_pCursorEditStream })
        if (*stream)
            (*stream)->Release(), *stream = nullptr;
    if (window.m_pOverlayTrack)
        window.m_pOverlayTrack->Release(), window.m_pOverlayTrack = nullptr;
    SetStreamFolder("");
    window.DestroyWindow();
}

} // namespace
