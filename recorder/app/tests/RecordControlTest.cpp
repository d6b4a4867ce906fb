// The record command on the fake clock: the file it names, the notice and
// the overwrite warning (a No records nothing and gives hot key 2 back, a
// Yes cuts what follows the shown frame), insertion at the shown frame, and
// the stop and pause hot keys existing exactly while a recording runs.
#include "RecordingHarness.h"

#include "recorder/capture/Notices.h"
#include "recorder/controls/SmallDialogs.h"

#include <deque>

namespace {

using harness::Recording;
namespace ua = lintavo::user::automation;

class ControlDlg : public harness::TestRavloDlg {
public:
    std::vector<std::string> asked; // "notice" or "warning"
    std::deque<INT_PTR> answers;
    std::vector<WPARAM> hotKeys;
    INT_PTR RunModalDialog(CDialog& dialog) override
    {
        asked.push_back(dynamic_cast<CBeginRecordingInfoDialog*>(&dialog) ? "notice" : "warning");
        const INT_PTR answer = answers.empty() ? IDOK : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return answer;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        hotKeys.push_back(message == WM_HOTKEY ? wParam : 0);
        if (message != WM_HOTKEY)
            hotKeys.pop_back();
        return harness::TestRavloDlg::WindowProc(message, wParam, lParam);
    }
};

class RecordControl : public Recording {
protected:
    void SetUp() override
    {
        app.WriteProfileString("Settings", nullptr, nullptr);
        Recording::SetUp();
        w = UseWindow<ControlDlg>();
        w->m_strProjectPath = "demo.proj";
        w->m_strMediaFolder = CString(folder.path().c_str()) + "/";
        w->m_strMediaPrefix = "demo";
    }
    void TearDown() override
    {
        Recording::TearDown();
        app.WriteProfileString("Settings", nullptr, nullptr);
    }
    // The hot keys reaching the window for these keys.
    std::vector<WPARAM> Press(std::initializer_list<UINT> keys)
    {
        ua::Pump();
        w->hotKeys.clear();
        for (UINT key : keys)
            display::Current().InjectHotKey(0, key);
        ua::Pump();
        ua::Pump();
        return w->hotKeys;
    }
    // Records `ticks` ticks through the command and the stop key.
    void RecordByCommand(int ticks)
    {
        ASSERT_EQ(w->OnRecordCommand(), 1);
        for (int i = 0; i < ticks; ++i)
            Advance(100);
        ASSERT_TRUE(Stop());
    }

    harness::ProfileApp app { "LintavoRecordControlTests" };
    ControlDlg* w = nullptr;
};

TEST_F(RecordControl, NamesTheNextFileAsksTheNoticeAndHoldsStopAndPauseOnlyWhileRecording)
{
    EXPECT_EQ(Press({ VK_ESCAPE, VK_F3 }), std::vector<WPARAM> {});
    ASSERT_EQ(w->OnRecordCommand(), 1);
    EXPECT_EQ(w->asked, std::vector<std::string> { "notice" });
    EXPECT_EQ(std::string(w->m_strRecFile), "demo_1.avi");
    EXPECT_EQ(std::string(w->m_strRecFolder), folder.path() + "/");
    Advance(100);
    // Escape reaches the window as the stop key and ends the recording.
    EXPECT_EQ(Press({ VK_F3, VK_ESCAPE }), (std::vector<WPARAM> { 3, 1 }));
    for (int i = 0; i < 5 && w->IsRecording(); ++i)
        Advance(100);
    ASSERT_TRUE(WaitForFinish());
    EXPECT_GT(w->m_pVideoEditStream->GetLength(), 0);
    EXPECT_EQ(Press({ VK_ESCAPE, VK_F3 }), std::vector<WPARAM> {});

    // Switched off, no notice; the next number; F2 records as the command.
    app.WriteProfileInt("Settings", "ShowBeginRecordingInfo", 0);
    w->asked.clear();
    w->m_lCurrentFrame = w->m_pVideoEditStream->GetLength() - 1;
    EXPECT_EQ(Press({ VK_F2 }), std::vector<WPARAM> { 2 });
    EXPECT_TRUE(w->IsRecording());
    EXPECT_TRUE(w->asked.empty());
    EXPECT_EQ(std::string(w->m_strRecFile), "demo_2.avi");
    ASSERT_TRUE(Stop());

    // An untitled project records into the temporary folder as "Recording".
    w->m_strProjectPath = "";
    w->m_strTempFolder = CString(folder.path().c_str()) + "/";
    w->m_lCurrentFrame = w->m_pVideoEditStream->GetLength() - 1;
    RecordByCommand(2);
    EXPECT_EQ(std::string(w->m_strRecFile), "Recording_1.avi");
}

TEST_F(RecordControl, TheOverwriteWarningDecidesAndInsertionGoesAtTheShownFrame)
{
    app.WriteProfileInt("Settings", "ShowBeginRecordingInfo", 0);
    RecordByCommand(9); // 11 frames
    CEditStream* edit = w->m_pVideoEditStream;
    ASSERT_EQ(edit->GetLength(), 11);

    // No: nothing recorded, hot key 2 there again.
    w->m_lCurrentFrame = 4;
    w->answers = { IDCANCEL };
    EXPECT_EQ(w->OnRecordCommand(), 0);
    EXPECT_EQ(w->asked, std::vector<std::string> { "warning" });
    EXPECT_FALSE(w->IsRecording());
    EXPECT_EQ(edit->GetLength(), 11);
    w->answers = { IDCANCEL };
    EXPECT_EQ(Press({ VK_F2 }), std::vector<WPARAM> { 2 });
    EXPECT_FALSE(w->IsRecording());

    // Yes: frames 5 to 10 go, the new recording follows frame 4.
    w->asked.clear();
    w->m_lCurrentFrame = 4;
    RecordByCommand(2); // 4 frames
    EXPECT_EQ(w->asked, std::vector<std::string> { "warning" });
    EXPECT_EQ(edit->GetLength(), 5 + 4);

    // Insert mode at frame 2: no warning, the recording inside.
    w->asked.clear();
    w->m_iRecordMode = 3;
    w->m_lCurrentFrame = 2;
    RecordByCommand(2);
    EXPECT_TRUE(w->asked.empty());
    EXPECT_EQ(edit->GetLength(), 9 + 4);
    EXPECT_EQ(w->m_lCurrentFrame, 2 + 4);
}

} // namespace
