// Recordings on the headless display and the fake clock: what the file holds
// frame by frame, how a late tick and a full queue show in it, and how a
// stop with the queue full ends.
#include "RecordingHarness.h"

#include <condition_variable>
#include <mutex>
#include <string>

#include <unistd.h>

namespace {

using harness::FrameColour;
using harness::Recording;
using harness::SampleIndices;

// The colour the other program shows while frame i is due.
COLORREF ColourOf(int i)
{
    return RGB((i * 8) & 0xFF, 255 - i * 5, (i * 37) & 0xFF);
}

TEST_F(Recording, TenFramesASecondForThreeSecondsReadBackFrameByFrame)
{
    Paint(ColourOf(0));
    ASSERT_EQ(window->StartRecording(), 1);
    EXPECT_FALSE(window->IsWindowVisible());
    EXPECT_EQ(window->StartRecording(), 1) << "a second start changes nothing";
    // The tick at t takes frame t / 100 (the first tick frame 0); frame 30
    // is taken with the stop.
    for (int t = 100; t < 3000; t += 100) {
        Paint(ColourOf(t == 100 ? 0 : t / 100));
        Advance(100);
    }
    Paint(ColourOf(30));
    ASSERT_TRUE(Stop());
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_TRUE(window->messages.empty());
    EXPECT_EQ(window->m_nLastFrame, 30);

    std::vector<LONG> expected { 0 };
    for (LONG i = 2; i <= 30; ++i)
        expected.push_back(i);
    EXPECT_EQ(SampleIndices(RecordingPath()), expected);

    // The project took the recording: 31 frames, the position at its end.
    ASSERT_NE(window->m_pVideoEditStream, nullptr);
    EXPECT_EQ(window->m_pVideoEditStream->GetLength(), 31);
    EXPECT_EQ(window->m_lCurrentFrame, 31);
    EXPECT_EQ(window->initPlaybackCalls, 1);
    EXPECT_EQ(window->m_pVideoEditStream->FindMarker(kBeginMarkerName), 0);

    CVideoStream video(&GetGlobalPOM());
    video.AddRef();
    ASSERT_TRUE(video.Open(window->m_strRecFile, 0, -1, FALSE, -1));
    for (LONG i = 0; i <= 30; ++i)
        EXPECT_EQ(FrameColour(video, i), ColourOf(i == 1 ? 0 : i)) << "frame " << i;
    video.Close();
}

TEST_F(Recording, ALateTickSkipsIndicesAndTheFirstFrameAloneIsAlsoTheLast)
{
    ASSERT_EQ(window->StartRecording(), 1);
    Advance(100); // frame 0
    Advance(250); // one tick at 350 ms: frame 3
    ASSERT_TRUE(Stop());
    std::vector<LONG> indices = SampleIndices(RecordingPath());
    ASSERT_GE(indices.size(), 3u);
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], 3);

    // The stop hot key before the first tick: the first frame is the last.
    window->m_strRecFile = "rec_2.avi";
    ASSERT_EQ(window->StartRecording(), 1);
    window->SendMessage(WM_HOTKEY, CRavloDlg::kStopHotKey, MAKELPARAM(0, VK_ESCAPE));
    Advance(100);
    ASSERT_TRUE(WaitForFinish());
    EXPECT_EQ(SampleIndices(RecordingPath()), std::vector<LONG> { 0 });
    EXPECT_EQ(window->m_arrRecordedFiles.GetSize(), 2);
}

// A writer whose writes wait until the test lets them go.
class GatedWriterDlg : public harness::TestRavloDlg {
public:
    HRESULT WriteVideoSample(LONG frame, void* bits, LONG bytes) override
    {
        std::unique_lock lock(mutex);
        ++waiting;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
        --waiting;
        return CRavloDlg::WriteVideoSample(frame, bits, bytes);
    }
    void Release()
    {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    void WaitUntilWriting()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return waiting > 0; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int waiting = 0;
};

class GatedRecording : public Recording {
protected:
    void SetUp() override
    {
        Recording::SetUp();
        // The same set-up on a window whose writer is held.
        writer = UseWindow<GatedWriterDlg>();
        window->m_nBufferSizeMB = 0; // two slots
    }
    void TearDown() override
    {
        writer->Release();
        Recording::TearDown();
    }
    GatedWriterDlg* writer = nullptr;
};

TEST_F(GatedRecording, ASlowWriterDropsPicturesButNeverTheLast)
{
    ASSERT_EQ(window->StartRecording(), 1);
    EXPECT_EQ(window->m_nFifoFrames, 2);
    Advance(100); // frame 0: the writer takes it and is held
    writer->WaitUntilWriting();
    Advance(100); // frame 2 takes the other slot: the queue is full
    Advance(100); // frames 3 to 5 are dropped
    Advance(100);
    Advance(100);
    EXPECT_EQ(window->m_nFramesCaptured, 2);
    writer->Release();
    ASSERT_TRUE(Stop());
    std::vector<LONG> indices = SampleIndices(RecordingPath());
    ASSERT_GE(indices.size(), 3u);
    EXPECT_EQ((std::vector<LONG>(indices.begin(), indices.begin() + 2)), (std::vector<LONG> { 0, 2 }));
    EXPECT_EQ(indices.back(), window->m_nLastFrame) << "the last frame is written";
    EXPECT_GT(indices.back(), 5);
}

TEST_F(GatedRecording, AStopWithTheQueueFullWaitsForTheWriterAndEnds)
{
    ASSERT_EQ(window->StartRecording(), 1);
    Advance(100);
    writer->WaitUntilWriting();
    Advance(100); // frame 2: the queue is full now
    Advance(100); // frame 3 is dropped
    window->RequestStopRecording();
    // The last frame waits for a slot; the writer is let go meanwhile.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        writer->Release();
    });
    Advance(100);
    release.join();
    ASSERT_TRUE(WaitForFinish());
    EXPECT_EQ(SampleIndices(RecordingPath()), (std::vector<LONG> { 0, 2, 4 }));
    EXPECT_TRUE(window->IsWindowVisible());
}

} // namespace

namespace {

// A window that notes the files it would repair.
class RepairNotingDlg : public harness::TestRavloDlg {
public:
    std::vector<std::string> repaired;
    void RepairRecordingFile(const CString& path) override { repaired.emplace_back(path); }
};

class RecordingApp : public CWinApp {
public:
    // A key of this run's own, so that "not set" holds on every run.
    RecordingApp() { SetRegistryKey(("LintavoRecordingTests" + std::to_string(getpid())).c_str()); }
};

TEST_F(Recording, TheRepairRunsUnlessTheProfileSwitchIsOff)
{
    RecordingApp app;
    auto* dlg = UseWindow<RepairNotingDlg>();
    struct Row {
        const char* name;
        int value; // -1: not set
        bool repaired;
    };
    const Row rows[] = { { "not set", -1, true }, { "1", 1, true }, { "0", 0, false }, { "2", 2, false } };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.value >= 0)
            app.WriteProfileInt("Settings", "FixAviFileOnVista", row.value);
        dlg->repaired.clear();
        window->m_strRecFile.Format("rec_%d.avi", ++n);
        Record(2);
        EXPECT_EQ(dlg->repaired.size(), row.repaired ? 1u : 0u);
        if (row.repaired && !dlg->repaired.empty()) {
            EXPECT_EQ(dlg->repaired[0], RecordingPath());
        }
    }
}

} // namespace
