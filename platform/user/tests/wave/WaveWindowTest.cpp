// The sound devices' CALLBACK_WINDOW notifications, posted through the
// window system.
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

} // namespace

TEST(WaveWindow, DoneMessagesArriveOncePerBufferInOrder)
{
    lintavo::media::fake_audio::Install({});
    WNDCLASSA wc {};
    wc.lpfnWndProc = Procedure;
    wc.lpszClassName = "WaveListener";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND window = CreateWindowExA(0, "WaveListener", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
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
    std::vector<WAVEHDR> headers(3);
    for (int i = 0; i < 3; ++i) {
        headers[size_t(i)].lpData = data[size_t(i)].data();
        headers[size_t(i)].dwBufferLength = 882;
        ASSERT_EQ(waveOutPrepareHeader(out, &headers[size_t(i)], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(out, &headers[size_t(i)], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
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
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&m);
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
