// A recording on an X server of the test's own: another program's window
// recorded at 10 fps for 3 s of real time, each picture equal to what the
// program drew, the cursor records at the pointer, at 24 and 16 bits.
#include "recorder/app/tests/RecordingHarness.h"
#include "testing/X11Fixture.h"

namespace {

using RecordingX11 = x11test::X11Test;

// What the test client draws at (x, y) of its window, 8 bits a channel.
void ClientPattern(int x, int y, int& r, int& g, int& b)
{
    r = (x * 7) & 255, g = (y * 5) & 255, b = ((x + y) * 3) & 255;
}

// Whether frame i of the recording shows the client's pattern over the
// whole area (5 bits a channel for 16-bit frames).
bool ShowsPattern(CVideoStream& video, LONG i, std::string& why)
{
    LONG samples = 0, bytes = 0;
    BYTE* data = video.Read(i, 1, &samples, &bytes);
    if (!data) {
        why = "no picture";
        return false;
    }
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(data);
    const BYTE* bits = data + header->biSize;
    const LONG row = DibRowSize(header->biWidth, header->biBitCount);
    for (LONG y = 0; y < header->biHeight; y += 7) {
        for (LONG x = 0; x < header->biWidth; x += 5) {
            const BYTE* p = bits + (header->biHeight - 1 - y) * row + x * (header->biBitCount / 8);
            int r, g, b, er, eg, eb;
            ClientPattern(x, y, er, eg, eb);
            if (header->biBitCount == 16) {
                const WORD v = static_cast<WORD>(p[0] | p[1] << 8);
                r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
                er >>= 3, eg >>= 3, eb >>= 3;
            } else {
                r = p[2], g = p[1], b = p[0];
            }
            if (r != er || g != eg || b != eb) {
                why = "pixel " + std::to_string(x) + "," + std::to_string(y);
                return false;
            }
        }
    }
    return true;
}

// The main window on the X server, recording without sound at 10 fps into
// folder.
void MakeWindow(harness::TestRavloDlg& window, const ScratchFolder& folder)
{
    std::vector<WORD> tpl(32, 0);
    tpl[0] = LOWORD(WS_POPUP | WS_CAPTION);
    tpl[1] = HIWORD(WS_POPUP | WS_CAPTION);
    tpl[7] = 200, tpl[8] = 100;
    ASSERT_TRUE(window.CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(tpl.data())));
    window.m_settings.m_bAudioOn = 0;
    window.m_settings.m_iFpsIndex = 5;
    window.m_strRecFolder = CString(folder.path().c_str()) + "/";
    window.m_strRecFile = "rec_1.avi";
}

// Stops the recording and pumps in real time until it has finished.
void StopAndFinish(harness::TestRavloDlg& window)
{
    window.RequestStopRecording();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((window.m_pWriterThread || window.m_pAviFile) && std::chrono::steady_clock::now() < limit) {
        lintavo::user::automation::Pump();
        Sleep(5);
    }
    EXPECT_EQ(window.m_pAviFile, nullptr) << "the recording finished";
}

void CloseProject(harness::TestRavloDlg& window)
{
    for (CEditStream** stream : { &window.m_pVideoEditStream, &window.m_pCursorEditStream })
        if (*stream)
            (*stream)->Release(), *stream = nullptr;
    if (window.m_pOverlayTrack)
        window.m_pOverlayTrack->Release(), window.m_pOverlayTrack = nullptr;
    SetStreamFolder("");
    window.DestroyWindow();
}

void RecordTheClient(int depth)
{
    x11test::Client client(100, 100, 320, 240, "Other program");
    ASSERT_NE(client.Window(), 0u);
    harness::TestRavloDlg window;
    ScratchFolder folder("x11-recording");
    MakeWindow(window, folder);
    CSettingsDialog& s = window.m_settings;
    s.m_x = 100, s.m_y = 100, s.m_w = 320, s.m_h = 240;
    // The display's depth is recorded whatever the project's is.
    s.m_iCurrentProjectColorBits = 24;
    SetCursorPos(150, 160);

    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(window.StartRecording(), 1);
    const auto until = started + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < until) {
        lintavo::user::automation::Pump();
        Sleep(5);
    }
    StopAndFinish(window);
    ASSERT_EQ(window.m_pAviFile, nullptr);
    EXPECT_TRUE(window.messages.empty());
    // Three seconds at 10 frames a second, and no more frames than the time
    // until the recording had finished holds (on a busy machine the stop
    // can take a while to reach the recording thread).
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_GE(window.m_nLastFrame + 1, 28);
    EXPECT_LE(window.m_nLastFrame + 1, 10 * seconds + 2) << seconds << " s";

    const std::string path = std::string(window.m_strRecFolder + window.m_strRecFile);
    const std::vector<LONG> indices = harness::SampleIndices(path);
    ASSERT_FALSE(indices.empty());
    CVideoStream video(&GetGlobalPOM());
    video.AddRef();
    ASSERT_TRUE(video.Open(window.m_strRecFile, 0, -1, FALSE, -1));
    EXPECT_EQ(video.GetFrameHeader().biBitCount, depth == 16 ? 16 : 32);
    for (LONG i : indices) {
        std::string why;
        EXPECT_TRUE(ShowsPattern(video, i, why)) << "frame " << i << ": " << why;
    }
    video.Close();

    harness::FileStream cursor(path, kCursorStreamType);
    ASSERT_NE(cursor.stream, nullptr);
    std::vector<BYTE> record(kMaxCursorRecordSize);
    for (LONG i : indices) {
        LONG got = 0, count = 0;
        ASSERT_EQ(AVIStreamRead(cursor.stream, i, 1, record.data(), static_cast<LONG>(record.size()), &got, &count),
                  AVIERR_OK);
        CursorRecordHead head;
        ASSERT_TRUE(ParseCursorRecord(record.data(), got, head)) << i;
        EXPECT_EQ(head.x, 50) << i;
        EXPECT_EQ(head.y, 60) << i;
    }
    CloseProject(window);
}

TEST_F(RecordingX11, AnotherProgramRecordedAtTwentyFourBits)
{
    X11_START();
    RecordTheClient(24);
}

TEST_F(RecordingX11, AnotherProgramRecordedAtSixteenBitsAndItsQueue)
{
    X11_START({ "-screen", "0", "1024x768x16" });
    RecordTheClient(16);
    // 640 x 480 at 16 bits in 8 MB: 13 pictures, as the buffer window says.
    harness::TestRavloDlg window;
    ScratchFolder folder("x11-queue");
    MakeWindow(window, folder);
    window.m_settings.m_x = 0, window.m_settings.m_y = 0, window.m_settings.m_w = 640, window.m_settings.m_h = 480;
    window.m_bShowBufferUsage = 1;
    ASSERT_EQ(window.StartRecording(), 1);
    EXPECT_EQ(window.m_nFifoFrames, 13);
    ASSERT_NE(window.m_pBufferUsageDlg, nullptr);
    EXPECT_EQ(lintavo::user::automation::TextOf(
                  ::GetDlgItem(window.m_pBufferUsageDlg->GetSafeHwnd(), CBufferUsageDialog::kAvailable)),
              "Available buffers: 13");
    StopAndFinish(window);
    CloseProject(window);
}

} // namespace
