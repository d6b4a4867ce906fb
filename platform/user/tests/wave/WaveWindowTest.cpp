// The sound devices' CALLBACK_WINDOW notifications, posted through the
// window system, and the one clock that the window system's timers, the
// tick count and the fake sound device share.
#include <windows.h>

#include <media/fake_audio.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

std::vector<MSG> g_seen;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The message numbers of wave output and wave input follow one another, so one range covers
    // opening, closing and finished buffers of both.
    if (message >= MM_WOM_OPEN && message <= MM_WIM_DATA) {
        MSG m {};
        m.message = message;
        m.wParam = wparam;
        m.lParam = lparam;
        g_seen.push_back(m);
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

// A hidden window that keeps the sound messages it is sent.
HWND MakeListener()
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = Procedure;
    wc.lpszClassName = "WaveListener";
    // The result is not checked: a second registration in the same process fails because the class
    // exists, and the window is then made from that one.
    RegisterClassA(&wc);
    return CreateWindowExA(0, "WaveListener", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

} // namespace

TEST(WaveWindow, DoneMessagesArriveOncePerBufferInOrder)
{
    lintavo::media::fake_audio::Install({});
    HWND window = MakeListener();
    ASSERT_TRUE(window);
    // One channel of 16 bits makes 2 bytes a sample, and 22050 samples a second make 44100 bytes a
    // second; 882 bytes therefore last 20 ms.
    WAVEFORMATEX format {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = 22050;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = 44100;
    HWAVEOUT out = nullptr;
    ASSERT_EQ(waveOutOpen(&out, WAVE_MAPPER, &format, DWORD_PTR(window), 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    // Three buffers of 20 ms.
    std::vector<std::vector<char>> data(3, std::vector<char>(882));
    // The device keeps pointers to the headers and their data until they are done, so both vectors
    // have their full size beforehand and do not move. The header's address is also what
    // identifies a buffer in its message.
    std::vector<WAVEHDR> headers(3);
    for (int i = 0; i < 3; ++i) {
        headers[size_t(i)].lpData = data[size_t(i)].data();
        headers[size_t(i)].dwBufferLength = 882;
        ASSERT_EQ(waveOutPrepareHeader(out, &headers[size_t(i)], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(out, &headers[size_t(i)], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    // The limit is in real time, so a lost message fails the count below instead of hanging the
    // test.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto done = [] {
        int n = 0;
        for (const MSG& m : g_seen)
            n += m.message == MM_WOM_DONE;
        return n;
    };
    MSG m;
    while (done() < 3 && std::chrono::steady_clock::now() < deadline) {
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
        Sleep(2);
    }
    for (WAVEHDR& h : headers)
        waveOutUnprepareHeader(out, &h, sizeof h);
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
    // Closing posts one more message, which needs a last round of dispatching to reach the window
    // procedure.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&m);
    // One open, three done and one close. g_seen is not cleared anywhere; the other test opens its
    // device with CALLBACK_NULL and adds nothing to it.
    ASSERT_EQ(g_seen.size(), 5u);
    EXPECT_EQ(g_seen[0].message, UINT(MM_WOM_OPEN));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_seen[size_t(i + 1)].message, UINT(MM_WOM_DONE));
        EXPECT_EQ(g_seen[size_t(i + 1)].wParam, WPARAM(out));
        EXPECT_EQ(g_seen[size_t(i + 1)].lParam, LPARAM(&headers[size_t(i)]));
    }
    EXPECT_EQ(g_seen[4].message, UINT(MM_WOM_CLOSE));
    DestroyWindow(window);
    lintavo::media::fake_audio::Uninstall();
}

// With the display's fake clock, GetTickCount, timeGetTime, message times,
// timers and the fake sound device (on its default clock) all stand still
// until the test moves the clock, and then move together.
TEST(OneClock, FakeClockMovesTicksTimersAndSound)
{
    // The clock is switched before the device, the window and the timer exist, so that they all
    // start on it.
    lintavo::user::UseFakeClock(true);
    lintavo::media::fake_audio::Install({});
    HWND window = MakeListener();
    ASSERT_TRUE(window);
    WAVEFORMATEX format { WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0 };
    HWAVEIN in = nullptr;
    ASSERT_EQ(waveInOpen(&in, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInStart(in), MMSYSERR_NOERROR);
    auto samples = [in] {
        MMTIME time {};
        time.wType = TIME_SAMPLES;
        EXPECT_EQ(waveInGetPosition(in, &time, sizeof time), MMSYSERR_NOERROR);
        return time.u.sample;
    };
    // Differences from these starting values are compared, as the clocks need not start at zero.
    const DWORD start = GetTickCount();
    const DWORD startMm = timeGetTime();
    const DWORD startSamples = samples();
    ASSERT_NE(SetTimer(window, 7, 100, nullptr), 0u);
    Sleep(30);
    EXPECT_EQ(GetTickCount(), start) << "real time does not move the fake clock";
    EXPECT_EQ(samples(), startSamples);

    lintavo::user::AdvanceFakeClock(350);
    EXPECT_EQ(GetTickCount() - start, 350u);
    EXPECT_EQ(timeGetTime() - startMm, 350u);
    // 22050 * 350 / 1000 is 7717.5; the integer division expects 7717 whole samples.
    EXPECT_EQ(samples() - startSamples, 22050u * 350 / 1000);
    MSG m {};
    ASSERT_TRUE(PeekMessageA(&m, window, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(m.wParam, WPARAM(7));
    // The message carries the time the clock was moved to, not the 100 ms at which the timer first
    // came due.
    EXPECT_EQ(m.time, start + 350);

    waveInStop(in);
    waveInReset(in);
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
    KillTimer(window, 7);
    DestroyWindow(window);
    lintavo::media::fake_audio::Uninstall();
    // Real time comes back last, after the window, the timer and the device that ran on the fake
    // clock are gone.
    lintavo::user::UseFakeClock(false);
}
