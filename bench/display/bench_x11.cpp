// The screen on an X server (Xvfb, 1920 x 1080 at depth 24): reading the
// whole root through the screen DC (BitBlt from GetDC(NULL), which copies
// the root with XShmGetImage first) beside a plain XGetImage of the same
// area and beside FFmpeg's x11grab reading it, and pushing a full-screen
// window of ours to the server.
#include "testing/Xvfb.h"

#include <user/automation.h>
#include <windows.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int W = 1920, H = 1080;

testkit::Xvfb* Server()
{
    return &testkit::ProcessXvfb({ "-screen", "0", "1920x1080x24" });
}

void BM_ReadRoot_ScreenDC(benchmark::State& state)
{
    Server();
    BITMAPINFO info {};
    info.bmiHeader = { sizeof(BITMAPINFOHEADER), W, -H, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, dib);
    HDC screen = GetDC(nullptr);
    for (auto _ : state) {
        BitBlt(memory, 0, 0, W, H, screen, 0, 0, SRCCOPY | CAPTUREBLT);
        benchmark::DoNotOptimize(static_cast<uint32_t*>(bits)[W * 500 + 500]);
    }
    ReleaseDC(nullptr, screen);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(dib);
}

void BM_ReadRoot_XGetImage(benchmark::State& state)
{
    Server();
    Display* display = XOpenDisplay(Server()->Display().c_str());
    for (auto _ : state) {
        XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, W, H, AllPlanes, ZPixmap);
        benchmark::DoNotOptimize(image->data[0]);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
}

// FFmpeg's x11grab as a user would run it, 100 frames a run; the time of a
// run includes FFmpeg's start, measured once without frames and taken off.
void BM_ReadRoot_FfmpegX11grab(benchmark::State& state)
{
    Server();
    auto run = [](int frames) {
        std::string command = "ffmpeg -loglevel error -nostdin -f x11grab -framerate 1000 -video_size 1920x1080 -i "
            + Server()->Display() + " -frames:v " + std::to_string(frames) + " -f null - >/dev/null 2>&1";
        auto start = std::chrono::steady_clock::now();
        int status = std::system(command.c_str());
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return status == 0 ? seconds : -1.0;
    };
    const double startup = run(1);
    for (auto _ : state) {
        const double seconds = run(101);
        if (seconds < 0 || startup < 0) {
            state.SkipWithError("ffmpeg -f x11grab failed");
            return;
        }
        state.SetIterationTime((seconds - startup) / 100);
    }
}

LRESULT CALLBACK Painter(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT) {
        static int shade = 0;
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        HBRUSH brush = CreateSolidBrush(RGB(shade, 255 - shade, 128));
        shade = (shade + 1) & 255;
        FillRect(dc, &paint.rcPaint, brush);
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

// A full-screen window painted anew and pushed (XShmPutImage); reading one
// pixel of the screen back waits until the server has it.
void BM_PushFullWindow(benchmark::State& state)
{
    Server();
    WNDCLASSA cls {};
    cls.lpfnWndProc = Painter;
    cls.lpszClassName = "BenchPainter";
    RegisterClassA(&cls);
    HWND window
        = CreateWindowExA(0, "BenchPainter", "", WS_POPUP | WS_VISIBLE, 0, 0, W, H, nullptr, nullptr, nullptr, nullptr);
    UpdateWindow(window);
    HDC screen = GetDC(nullptr);
    for (auto _ : state) {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        benchmark::DoNotOptimize(GetPixel(screen, W / 2, H / 2));
    }
    ReleaseDC(nullptr, screen);
    DestroyWindow(window);
}

} // namespace

// Each figure is the real time of one frame.
BENCHMARK(BM_ReadRoot_ScreenDC)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRoot_XGetImage)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRoot_FfmpegX11grab)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PushFullWindow)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
