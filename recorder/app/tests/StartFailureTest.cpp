// A start that fails at each of its steps: its message, nothing left open,
// the main window shown again and the file name kept in the list.
#include "RecordingHarness.h"

#include <media/codec_registry.h>

#include <atomic>
#include <fstream>

namespace {

using harness::Recording;

// A window whose frame queue or cursor stream cannot be made.
class RefusingDlg : public harness::TestRavloDlg {
public:
    bool refuseQueue = false;
    bool refuseCursor = false;
    // 0 is the failure result. With the flag off the real function runs, so one window can serve
    // the failing rows and the good start at the end.
    int CreateFrameQueue() override { return refuseQueue ? 0 : CRavloDlg::CreateFrameQueue(); }
    int CreateCursorStream() override { return refuseCursor ? 0 : CRavloDlg::CreateCursorStream(); }
};

class StartFailure : public Recording {
protected:
    void SetUp() override
    {
        Recording::SetUp();
        // Replaces the window made by the base SetUp, so it has to come after it.
        dlg = UseWindow<RefusingDlg>();
    }
    RefusingDlg* dlg = nullptr;
};

TEST_F(StartFailure, EachFailureShowsItsMessageAndLeavesNothingOpen)
{
    // A path that leads through a regular file cannot be opened whatever the user's rights, so the
    // row fails for an administrator too.
    const std::string regular = folder.path() + "/plain-file";
    std::ofstream(regular) << "x";
    struct Row {
        const char* name;
        // The rows share one window and the process-wide codec and click settings, so what arrange
        // changes undo must put back before the next row.
        std::function<void()> arrange;
        std::function<void()> undo;
        const char* message;
    };
    const Row rows[] = {
        { "107 a folder through a regular file", [&] { window->m_strRecFolder = CString(regular.c_str()) + "/"; },
          [&] { window->m_strRecFolder = CString(folder.path().c_str()) + "/"; },
          "Unable to open AVI file (invalid filename or file locked by another application)." },
        { "213 no compressor for qvlt", [] { lintavo::media::SetCodecHidden(mmioFOURCC('q', 'v', 'l', 't'), true); },
          [] { lintavo::media::SetCodecHidden(mmioFOURCC('q', 'v', 'l', 't'), false); },
          "Unable to create compressed video stream. The appropriate codec may be missing." },
        { "135 no frame queue", [&] { dlg->refuseQueue = true; }, [&] { dlg->refuseQueue = false; },
          "An error has occurred. The system may be low on resources." },
        { "112 no cursor stream", [&] { dlg->refuseCursor = true; }, [&] { dlg->refuseCursor = false; },
          "Unable to write cursor data to AVI file." },
        { "162 Clickwell refuses", [] { harness::SetClickScript({}, true); },
          [] { harness::SetClickScript({}, false); }, "An error occurred. Unable to start capturing." },
        { "an area off the screen", [&] { window->m_settings.m_x = 5000; }, [&] { window->m_settings.m_x = 100; },
          "The recording area does not lie on the screen. Please choose another area on the Video page of the "
          "settings." },
        { "an area of no width", [&] { window->m_settings.m_w = 0; }, [&] { window->m_settings.m_w = 64; },
          "The recording area does not lie on the screen. Please choose another area on the Video page of the "
          "settings." },
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new name for each row, rec_1.avi to rec_7.avi. The two area rows add none to the list,
        // which leaves the 5 names checked after the loop.
        window->m_strRecFile.Format("rec_%d.avi", ++n);
        window->messages.clear();
        row.arrange();
        // Counted after arrange and just before the start, so a difference can only come from the
        // start itself.
        const int descriptors = harness::OpenDescriptors();
        EXPECT_EQ(window->StartRecording(), 0);
        EXPECT_EQ(harness::OpenDescriptors(), descriptors);
        // Undone before the first ASSERT, which leaves the test when it fails and would otherwise
        // leave the codec hidden or the click script refusing for later tests.
        row.undo();
        ASSERT_EQ(window->messages.size(), 1u);
        EXPECT_EQ(window->messages[0].text, row.message);
        EXPECT_EQ(window->messages[0].caption, "Error");
        EXPECT_TRUE(window->IsWindowVisible());
        EXPECT_EQ(window->m_nFrameTimer, 0u);
        EXPECT_EQ(window->m_pAviFile, nullptr);
        EXPECT_EQ(window->m_hClickwell, nullptr);
        EXPECT_EQ(window->m_fifo.GetSize(), 0);
        // Messages the failed start has posted are handled here and do not run into the next row.
        lintavo::user::automation::Pump();
    }
    // Every start that reached the file keeps its name in the list; the
    // refused areas never got that far.
    EXPECT_EQ(window->m_arrRecordedFiles.GetSize(), 5);
    // And a start after all of them records.
    window->m_strRecFile = "rec_ok.avi";
    window->messages.clear();
    // The same window is used again, so anything a failed start had left behind would show here.
    ASSERT_EQ(window->StartRecording(), 1);
    Advance(100);
    EXPECT_TRUE(Stop());
    EXPECT_TRUE(window->messages.empty());
}

// A window whose video writes fail from the n-th on, as a full disk would.
class FailingWriterDlg : public harness::TestRavloDlg {
public:
    // Atomic, like the counter, because the writes need not come from the thread that runs the
    // test. Set it before the recording starts; at 0 the very first write fails.
    std::atomic<int> failFrom { 0 };
    std::atomic<int> writes { 0 };
    HRESULT WriteVideoSample(LONG frame, void* bits, LONG bytes) override
    {
        // The count is raised before it is compared, so writes are numbered from 1: with failFrom
        // at 21 the first 20 go through, and number 21 and every later one fail.
        if (++writes >= failFrom)
            return AVIERR_FILEWRITE;
        return CRavloDlg::WriteVideoSample(frame, bits, bytes);
    }
};

class WriteFailure : public Recording {
protected:
    void SetUp() override
    {
        Recording::SetUp();
        dlg = UseWindow<FailingWriterDlg>();
        window->m_nBufferSizeMB = 0;
    }
    // Ticks until the writer has failed.
    void RecordUntilTheWriteFails()
    {
        ASSERT_EQ(window->StartRecording(), 1);
        // At most 200 rounds, so a failure that never comes ends in the assertion below and not in
        // an endless loop. The short sleep gives the writer real time to work between ticks.
        for (int i = 0; i < 200 && !window->m_bWriteFailed; ++i) {
            Advance(100);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(window->m_bWriteFailed);
    }
    FailingWriterDlg* dlg = nullptr;
};

TEST_F(WriteFailure, AfterTwentyFramesTheFinishRunsWithOneMessageFromTheMainThread)
{
    dlg->failFrom = 21;
    RecordUntilTheWriteFails();
    // The queue is full and the user presses stop: nothing waits for ever.
    window->RequestStopRecording();
    Advance(100);
    Advance(100);
    // The limit turns a finish that hangs on the full queue into a failed test after 5 seconds.
    ASSERT_TRUE(WaitForFinish(std::chrono::seconds(5)));
    ASSERT_EQ(window->messages.size(), 1u);
    EXPECT_EQ(window->messages[0].text, "Unable to write video data to AVI file.");
    // The failure arises in the writer, but the box must be shown by the thread that owns the
    // window, which is the one running this test.
    EXPECT_EQ(window->messages[0].thread, GetCurrentThreadId());
    EXPECT_TRUE(window->IsWindowVisible());
    // The 20 pictures written make the new stream.
    std::vector<LONG> indices = harness::SampleIndices(RecordingPath());
    // Fatal, because back() below needs at least one index.
    ASSERT_EQ(indices.size(), 20u);
    ASSERT_NE(window->m_pVideoEditStream, nullptr);
    // The length follows the last frame number and not the number of pictures, as numbers may be
    // skipped: if the twentieth picture were frame 24, the length would be 25.
    EXPECT_EQ(window->m_pVideoEditStream->GetLength(), indices.back() + 1);
    EXPECT_EQ(window->m_pCursorEditStream->GetLength(), indices.back() + 1);
    // The current frame stands just past the last recorded one, so it equals the length.
    EXPECT_EQ(window->m_lCurrentFrame, indices.back() + 1);
}

TEST_F(WriteFailure, ARecordingThatDoesNotReadBackLeavesTheProjectUnchanged)
{
    // Not one picture is written, so the file has no video to read back.
    dlg->failFrom = 1;
    RecordUntilTheWriteFails();
    ASSERT_TRUE(WaitForFinish(std::chrono::seconds(5)));
    EXPECT_EQ(window->m_pVideoEditStream, nullptr);
    // Nothing was added to the project, so playback must not be set up either.
    EXPECT_EQ(window->initPlaybackCalls, 0);
    // Both messages are expected in this order: first the write that failed, then the file that
    // could not be read when the recording was finished.
    ASSERT_EQ(window->messages.size(), 2u);
    EXPECT_EQ(window->messages[0].text, "Unable to write video data to AVI file.");
    EXPECT_EQ(window->messages[1].text,
              "The recording could not be read back from its file, so it was not added to the project.");
}

} // namespace
