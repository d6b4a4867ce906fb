// A recording's capture on an X server (Xvfb, 1920 x 1080 at depth 24) at
// 30 frames per second for three seconds of a mostly static screen (another
// client's full-screen window with a 64 x 64 square repainted each frame):
//   - Capture: the screen copied into a queue slot through the screen DC and
//     the cursor sampled as the capture timer does (position, the window
//     under it and its thread, its cursor, the cursor's pictures), each
//     picture handed straight back;
//   - Chain: the same with a writer thread compressing the pictures with the
//     recorder's screen codec into an AVI file, counting dropped frames;
//   - FFmpeg's x11grab over the same server and time, with rawvideo and with
//     zmbv, to the null muxer.
// Each reports CPU milliseconds per recorded second: its own process (for
// FFmpeg, the child) and the X server's, which does the screen reads.
#include "recorder/capture/FifoFrameBuffer.h"
#include "testing/ScratchFolder.h"
#include "testing/Xvfb.h"

#include <vfw.h>
#include <windows.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <X11/Xlib.h>

namespace {

constexpr int W = 1920, H = 1080;
constexpr int kFps = 30;
constexpr int kSeconds = 3;

testkit::Xvfb* Server()
{
    return &testkit::ProcessXvfb({ "-screen", "0", "1920x1080x24" });
}

// CPU seconds a process has used (user and system).
double ProcessCpu(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    // After the name: state, then fields 4 to 13; utime and stime are 14 and 15.
    unsigned long utime = 0, stime = 0;
    const char* p = text.c_str() + close + 2;
    for (int field = 3; field < 14; ++field)
        p = std::strchr(p, ' ') + 1;
    std::sscanf(p, "%lu %lu", &utime, &stime);
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

double Seconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

double OwnCpu(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// The mostly static screen: a full-screen window of another client (a
// plain Xlib connection), in bands, with a 64 x 64 square the client
// repaints once a frame. Its drawing costs the X server, as for any program
// being recorded, and next to nothing here.
struct OtherClient {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    int shade = 0;
};

OtherClient& ShowScreen()
{
    static OtherClient client = [] {
        OtherClient made;
        made.display = XOpenDisplay(Server()->Display().c_str());
        const int screen = DefaultScreen(made.display);
        XSetWindowAttributes attributes {};
        attributes.override_redirect = True;
        made.window = XCreateWindow(made.display, RootWindow(made.display, screen), 0, 0, W, H, 0, CopyFromParent,
                                    InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
        made.gc = XCreateGC(made.display, made.window, 0, nullptr);
        XMapRaised(made.display, made.window);
        XSync(made.display, False);
        for (int band = 0; band < 16; ++band) {
            XSetForeground(made.display, made.gc, (unsigned long)(band * 16) << 16 | (200 - band * 8) << 8 | 90);
            XFillRectangle(made.display, made.window, made.gc, 0, band * H / 16, W, H / 16 + 1);
        }
        XSync(made.display, False);
        return made;
    }();
    return client;
}

void ChangeScreen(OtherClient& client)
{
    client.shade = (client.shade + 7) & 255;
    XSetForeground(client.display, client.gc, (unsigned long)client.shade << 16 | (255 - client.shade) << 8);
    XFillRectangle(client.display, client.window, client.gc, 900, 500, 64, 64);
    XFlush(client.display);
}

// The cursor sample of one frame, as the capture timer takes it.
void SampleCursor(DWORD& attached)
{
    POINT at {};
    GetCursorPos(&at);
    DWORD thread = GetWindowThreadProcessId(WindowFromPoint(at), nullptr);
    if (thread != attached) {
        if (attached)
            AttachThreadInput(GetCurrentThreadId(), attached, FALSE);
        attached = thread != GetCurrentThreadId() && AttachThreadInput(GetCurrentThreadId(), thread, TRUE) ? thread : 0;
    }
    ICONINFO info {};
    if (HCURSOR cursor = GetCursor(); cursor && GetIconInfo(cursor, &info)) {
        BITMAP mask {};
        GetObjectA(info.hbmMask, sizeof mask, &mask);
        std::string bits(std::size_t(mask.bmWidth) * mask.bmHeight * 4, '\0');
        GetBitmapBits(info.hbmMask, LONG(bits.size()), bits.data());
        benchmark::DoNotOptimize(bits.data());
        DeleteObject(info.hbmMask);
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
    }
}

struct Writer {
    PAVIFILE file = nullptr;
    PAVISTREAM raw = nullptr;
    PAVISTREAM video = nullptr;
};

bool OpenWriter(Writer& writer, const std::string& path, const BITMAPINFOHEADER& format)
{
    AVISTREAMINFOA info {};
    info.fccType = streamtypeVIDEO;
    info.fccHandler = mmioFOURCC('q', 'v', 'l', 't');
    info.dwScale = 1;
    info.dwRate = kFps;
    info.dwSuggestedBufferSize = format.biSizeImage;
    info.rcFrame = { 0, 0, W, H };
    AVICOMPRESSOPTIONS options { streamtypeVIDEO, info.fccHandler, 30, 10000, 0, AVICOMPRESSF_KEYFRAMES };
    return AVIFileOpenA(&writer.file, path.c_str(), OF_WRITE | OF_CREATE, nullptr) == AVIERR_OK
        && AVIFileCreateStreamA(writer.file, &writer.raw, &info) == AVIERR_OK
        && AVIMakeCompressedStream(&writer.video, writer.raw, &options, nullptr) == AVIERR_OK
        && AVIStreamSetFormat(writer.video, 0, const_cast<BITMAPINFOHEADER*>(&format), sizeof format) == AVIERR_OK;
}

void CloseWriter(Writer& writer)
{
    if (writer.video)
        AVIStreamRelease(writer.video);
    if (writer.raw)
        AVIStreamRelease(writer.raw);
    if (writer.file)
        AVIFileRelease(writer.file);
}

enum class Mode { Capture, Chain };

void Record(benchmark::State& state, Mode mode)
{
    OtherClient& window = ShowScreen();
    BITMAPINFO info {};
    info.bmiHeader = { sizeof(BITMAPINFOHEADER), W, H, 1, 32, BI_RGB, DWORD(W * H * 4), 0, 0, 0, 0 };
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    CFifoFrameBuffer fifo;
    if (!fifo.Create(FifoSlotCount(64, W, H, 32), screen, &info)) {
        state.SkipWithError("queue not created");
        return;
    }
    ScratchFolder folder("bench-capture");
    Writer writer;
    if (mode == Mode::Chain && !OpenWriter(writer, folder / "chain.avi", info.bmiHeader)) {
        state.SkipWithError("recording file not opened");
        return;
    }
    std::thread consumer([&] {
        for (;;) {
            FifoFrameSlot* slot = fifo.WaitReadSlot();
            if (mode == Mode::Chain)
                AVIStreamWrite(writer.video, slot->nFramePos, 1, slot->pBits, LONG(info.bmiHeader.biSizeImage), 0,
                               nullptr, nullptr);
            if (slot->bLastFrame)
                return;
            fifo.CommitRead();
        }
    });

    const pid_t server = Server()->Pid();
    long drops = 0;
    double own = 0, serverCpu = 0;
    for (auto _ : state) {
        const double ownStart = OwnCpu(RUSAGE_SELF);
        const double serverStart = ProcessCpu(server);
        DWORD attached = 0;
        const auto start = std::chrono::steady_clock::now();
        const int frames = kFps * kSeconds;
        for (int frame = 0; frame < frames; ++frame) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(1000000LL * frame / kFps));
            ChangeScreen(window);
            bool last = frame == frames - 1;
            FifoFrameSlot* slot = fifo.GetWriteSlot();
            while (!slot && last) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                slot = fifo.GetWriteSlot();
            }
            if (slot) {
                HGDIOBJ old = SelectObject(memory, slot->hBitmap);
                BitBlt(memory, 0, 0, W, H, screen, 0, 0, SRCCOPY);
                SelectObject(memory, old);
                slot->nFramePos = frame;
                slot->bLastFrame = last;
                fifo.CommitWrite();
            } else {
                ++drops;
            }
            SampleCursor(attached);
        }
        consumer.join();
        own += OwnCpu(RUSAGE_SELF) - ownStart;
        serverCpu += ProcessCpu(server) - serverStart;
    }
    CloseWriter(writer);
    fifo.Free();
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    const double recorded = double(kSeconds) * double(state.iterations());
    state.counters["cpu_ms_per_s"] = 1000 * own / recorded;
    state.counters["server_ms_per_s"] = 1000 * serverCpu / recorded;
    state.counters["drops"] = double(drops);
}

void BM_Capture30fps(benchmark::State& state)
{
    Record(state, Mode::Capture);
}

void BM_CaptureAndWrite30fps(benchmark::State& state)
{
    Record(state, Mode::Chain);
}

// FFmpeg's x11grab, with the pointer drawn, over the same screen and time.
void Ffmpeg(benchmark::State& state, const char* codec)
{
    OtherClient& window = ShowScreen();
    const pid_t server = Server()->Pid();
    double child = 0, serverCpu = 0;
    for (auto _ : state) {
        const double childStart = OwnCpu(RUSAGE_CHILDREN);
        const double serverStart = ProcessCpu(server);
        std::string command = "ffmpeg -loglevel error -nostdin -f x11grab -draw_mouse 1 -framerate "
            + std::to_string(kFps) + " -video_size 1920x1080 -i " + Server()->Display() + " -t "
            + std::to_string(kSeconds) + " -c:v " + codec + " -f null - >/dev/null 2>&1";
        // The screen changes meanwhile, as for our capture.
        const char* argv[] = { "/bin/sh", "-c", command.c_str(), nullptr };
        pid_t pid = 0;
        if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("no shell");
            return;
        }
        int status = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; waitpid(pid, &status, WNOHANG) == 0; ++frame) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(1000000LL * frame / kFps));
            ChangeScreen(window);
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("ffmpeg -f x11grab failed");
            return;
        }
        child += OwnCpu(RUSAGE_CHILDREN) - childStart;
        serverCpu += ProcessCpu(server) - serverStart;
    }
    const double recorded = double(kSeconds) * double(state.iterations());
    state.counters["cpu_ms_per_s"] = 1000 * child / recorded;
    state.counters["server_ms_per_s"] = 1000 * serverCpu / recorded;
}

void BM_FfmpegX11grabRawvideo(benchmark::State& state)
{
    Ffmpeg(state, "rawvideo");
}

void BM_FfmpegX11grabZmbv(benchmark::State& state)
{
    Ffmpeg(state, "zmbv");
}

} // namespace

BENCHMARK(BM_Capture30fps)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CaptureAndWrite30fps)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FfmpegX11grabRawvideo)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FfmpegX11grabZmbv)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
