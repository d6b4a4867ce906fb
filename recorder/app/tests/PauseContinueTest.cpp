// A recording driven by its hot keys and the recording frame's menu on the
// fake clock: the pause finishes the part so far and waits in the blinking
// frame, a move while paused places the next part, continuing records the
// next file after the first part without the notice, a stop while paused
// shows the window; the marker and snapshot keys land at the recording's
// frame; closing the window finishes a recording first.
#include "RecordingHarness.h"

#include "recorder/capture/Notices.h"
#include "recorder/editor/MarkerDialogs.h"

#include <sys/stat.h>

namespace {

using harness::Recording;
namespace ua = lintavo::user::automation;

class PausingDlg : public harness::TestRavloDlg {
public:
    int notices = 0;
    INT_PTR RunModalDialog(CDialog& dialog) override
    {
        if (dynamic_cast<CBeginRecordingInfoDialog*>(&dialog))
            ++notices;
        // The marker name dialog outside a recording: the user cancels.
        if (dynamic_cast<CMarkerNameDlg*>(&dialog))
            return IDCANCEL;
        return IDOK;
    }
};

bool Exists(const std::string& path)
{
    struct stat info { };
    return stat(path.c_str(), &info) == 0;
}

class PauseContinue : public Recording {
protected:
    void SetUp() override
    {
        app.WriteProfileString("Settings", nullptr, nullptr);
        Recording::SetUp();
        w = UseWindow<PausingDlg>();
        w->m_strProjectPath = "demo.proj";
        w->m_strMediaFolder = CString(folder.path().c_str()) + "/";
        w->m_strMediaPrefix = "demo";
        w->m_strRecordKey = CRavloDlg::HotKeyText(VK_F2, 0);
        w->m_strStopKey = CRavloDlg::HotKeyText(VK_ESCAPE, 0);
    }
    void TearDown() override
    {
        Recording::TearDown();
        app.WriteProfileString("Settings", nullptr, nullptr);
    }
    void Press(UINT modifiers, UINT key)
    {
        ua::Pump();
        display::Current().InjectHotKey(modifiers, key);
        ua::Pump();
        ua::Pump();
    }
    // Ticks until the part's finish has run.
    bool FinishPart()
    {
        for (int i = 0; i < 5 && w->IsRecording(); ++i)
            Advance(100);
        return WaitForFinish();
    }
    std::string File(const char* name) const { return folder.path() + "/" + name; }

    harness::ProfileApp app { "LintavoPauseTests" };
    PausingDlg* w = nullptr;
};

TEST_F(PauseContinue, PauseMoveContinueAndStop)
{
    Press(0, VK_F2);
    ASSERT_TRUE(w->IsRecording());
    EXPECT_EQ(w->notices, 1);
    Advance(100);
    Advance(100);
    Press(0, VK_F3);
    ASSERT_TRUE(FinishPart());
    const LONG firstPart = w->m_pVideoEditStream->GetLength();
    EXPECT_GT(firstPart, 0);

    // Paused: the window stays hidden, the frame blinks with its caption.
    EXPECT_TRUE(w->IsRecordingPaused());
    EXPECT_FALSE(w->IsWindowVisible());
    CRecAreaDlg& frame = w->m_recAreaDlg;
    EXPECT_TRUE(frame.IsWindowVisible());
    EXPECT_TRUE(frame.IsWindowEnabled());
    EXPECT_EQ(std::string(frame.m_strCaption), "Recording Paused");
    EXPECT_NE(frame.m_nBlinkTimer, 0u);
    const COLORREF before = frame.GetFrameColor();
    Advance(CRecAreaDlg::kBlinkMs);
    EXPECT_NE(frame.GetFrameColor(), before);
    char text[64] = {};
    frame.m_menu.GetMenuString(CRecAreaDlg::kContinueItem, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Continue Recording\tF2");
    frame.m_menu.GetMenuString(CRecAreaDlg::kStopItem, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Stop Recording\tEsc");

    // The frame moved while paused places the next part (outside a pause
    // the message changes nothing, below).
    w->SendMessage(CRavloDlg::kAreaMoved, 120, 110);
    EXPECT_EQ(CPoint(w->m_settings.m_x, w->m_settings.m_y), CPoint(110, 120));

    // The frame's menu continues: the next file, no notice.
    ua::WhileMenuOpen([&](const std::vector<ua::OpenMenuView>&) {
        EXPECT_TRUE(ua::ClickMenuItem("Continue Recording"));
        return false;
    });
    ua::Click({ 98, 130 }, 1);
    ua::Pump();
    ua::Pump();
    ASSERT_TRUE(w->IsRecording());
    EXPECT_FALSE(w->IsRecordingPaused());
    EXPECT_EQ(w->notices, 1);
    EXPECT_EQ(std::string(w->m_strRecFile), "demo_2.avi");
    EXPECT_EQ(std::string(frame.m_strCaption), "");
    Advance(100);
    Press(0, VK_F3);
    ASSERT_TRUE(FinishPart());
    const LONG secondPart = w->m_pVideoEditStream->GetLength() - firstPart;
    EXPECT_GT(secondPart, 0);
    EXPECT_EQ(w->m_lCurrentFrame, firstPart + secondPart);

    // A stop while paused shows the window; stop and pause go away.
    ASSERT_TRUE(w->IsRecordingPaused());
    Press(0, VK_ESCAPE);
    EXPECT_FALSE(w->IsRecordingPaused());
    EXPECT_TRUE(w->IsWindowVisible());
    EXPECT_FALSE(frame.IsWindowVisible());
    EXPECT_TRUE(Exists(File("demo_1.avi")));
    EXPECT_TRUE(Exists(File("demo_2.avi")));
    EXPECT_FALSE(Exists(File("demo_3.avi")));
    w->SendMessage(CRavloDlg::kAreaMoved, 0, 0);
    EXPECT_EQ(CPoint(w->m_settings.m_x, w->m_settings.m_y), CPoint(110, 120));
    EXPECT_TRUE(::RegisterHotKey(w->GetSafeHwnd(), 90, 0, VK_ESCAPE)) << "the stop key is free again";
    EXPECT_TRUE(::RegisterHotKey(w->GetSafeHwnd(), 91, 0, VK_F3)) << "the pause key is free again";
    ::UnregisterHotKey(w->GetSafeHwnd(), 90);
    ::UnregisterHotKey(w->GetSafeHwnd(), 91);
}

TEST_F(PauseContinue, AnInsertedRecordingContinuesAfterItsFirstPart)
{
    app.WriteProfileInt("Settings", "ShowBeginRecordingInfo", 0);
    ASSERT_EQ(w->OnRecordCommand(), 1);
    for (int i = 0; i < 9; ++i)
        Advance(100);
    ASSERT_TRUE(Stop()); // 11 frames
    ASSERT_EQ(w->m_pVideoEditStream->GetLength(), 11);
    w->m_pVideoEditStream->AddMarker(8, "Later");

    w->m_iRecordMode = 3;
    w->m_lCurrentFrame = 3;
    ASSERT_EQ(w->OnRecordCommand(), 1);
    Advance(100);
    Press(0, VK_F3);
    ASSERT_TRUE(FinishPart());
    const LONG firstPart = w->m_pVideoEditStream->GetLength() - 11;
    ASSERT_GT(firstPart, 0);
    EXPECT_EQ(w->m_lCurrentFrame, 3 + firstPart);
    Press(0, VK_F2);
    ASSERT_TRUE(w->IsRecording());
    EXPECT_EQ(w->m_nInsertFrame, 3 + firstPart);
    Advance(100);
    Press(0, VK_ESCAPE);
    ASSERT_TRUE(FinishPart());
    const LONG secondPart = w->m_pVideoEditStream->GetLength() - 11 - firstPart;
    ASSERT_GT(secondPart, 0);
    EXPECT_EQ(w->m_lCurrentFrame, 3 + firstPart + secondPart);
    // The frames after the insertion point moved behind both parts.
    EXPECT_EQ(w->m_pVideoEditStream->FindMarker("Later"), 8 + firstPart + secondPart);
    EXPECT_TRUE(w->IsWindowVisible());
}

TEST_F(PauseContinue, MarkerAndSnapshotKeysLandAtTheRecordedFrame)
{
    app.WriteProfileInt("Settings", "ShowBeginRecordingInfo", 0);
    // A project of 11 frames before: the part is appended at frame 11.
    ASSERT_EQ(w->OnRecordCommand(), 1);
    for (int i = 0; i < 9; ++i)
        Advance(100);
    ASSERT_TRUE(Stop());
    ASSERT_EQ(w->m_pVideoEditStream->GetLength(), 11);

    ASSERT_EQ(w->OnRecordCommand(), 1);
    Advance(100);
    Advance(100); // frame 2 of the part
    Press(MOD_ALT, 'M');
    Advance(100);
    Press(MOD_ALT, 'S');
    Press(MOD_ALT, 'M');
    Advance(100);
    Press(0, VK_ESCAPE);
    ASSERT_TRUE(FinishPart());
    EXPECT_EQ(w->m_pVideoEditStream->FindMarker("Marker 1"), 11 + 2);
    EXPECT_EQ(w->m_pVideoEditStream->FindMarker("Marker 2"), 11 + 3);
    EXPECT_EQ(w->m_snapshotFrames, (std::set<LONG> { 11 + 3 }));
    EXPECT_EQ(w->m_bProjectSaved, 0);

    // Outside a recording the keys note nothing for the next one.
    Press(MOD_ALT, 'M');
    EXPECT_TRUE(w->m_recordedMarkers.empty());
}

TEST_F(PauseContinue, ClosingTheWindowFinishesTheRecordingFirst)
{
    struct Row {
        const char* name;
        bool pause;
    };
    for (const Row& row : { Row { "recording", false }, Row { "paused", true } }) {
        SCOPED_TRACE(row.name);
        app.WriteProfileInt("Settings", "ShowBeginRecordingInfo", 0);
        ASSERT_EQ(w->OnRecordCommand(), 1);
        Advance(100);
        Advance(100);
        if (row.pause) {
            Press(0, VK_F3);
            ASSERT_TRUE(FinishPart());
            ASSERT_TRUE(w->IsRecordingPaused());
        }
        w->DestroyWindow();
        EXPECT_EQ(w->m_pWriterThread, nullptr);
        EXPECT_EQ(w->m_pAviFile, nullptr);
        EXPECT_FALSE(w->IsRecordingPaused());
        ASSERT_NE(w->m_pVideoEditStream, nullptr);
        EXPECT_GE(w->m_pVideoEditStream->GetLength(), 3);
        ReleaseProject();
        w = UseWindow<PausingDlg>();
        w->m_strProjectPath = "demo.proj";
        w->m_strMediaFolder = CString(folder.path().c_str()) + "/";
        w->m_strMediaPrefix = row.name;
    }
}

} // namespace
