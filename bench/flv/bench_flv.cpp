// Frames per second and bytes per frame of CFlvWriter::AddVideoFrame on
// 1920 x 1080 x 24 screen frames with 64 x 64 blocks, beside FFmpeg's
// flashsv encoder (the same codec, one thread) on the same frames. Two
// sequences of 30 frames, the first a key frame: mostly static (a desktop
// with one 200 x 100 rectangle moving, reported as the changed rectangle)
// and full motion (the whole desktop scrolling, every block changed). Times
// are the processor time of the encoding calls; the bytes per frame include
// the key frame. Then the writer's peak heap over a synthetic 10-minute
// movie (5 frames a second, a key frame every 10 s, 128 kbit/s MP3 frames),
// beside the size of the file it wrote.
#include "recorder/writers/FlvWriter.h"

#include <benchmark/benchmark.h>

#include "bench/common/FlashsvPeer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <time.h>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 30;
constexpr std::size_t kStride = ((std::size_t(kWidth) * 24 + 31) / 32) * 4;

double Now()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A desktop in BGR, top row first: a background, windows with title bars and
// rows of glyph-like marks. `scroll` moves it up by that many rows.
std::vector<uint8_t> Desktop(int scroll)
{
    static std::vector<uint8_t> tall;
    const int tallHeight = kHeight * 2;
    if (tall.empty()) {
        tall.assign(std::size_t(kWidth) * tallHeight * 3, 0);
        auto put = [&](int x, int y, uint32_t c) {
            if (x < 0 || y < 0 || x >= kWidth || y >= tallHeight)
                return;
            uint8_t* p = &tall[(std::size_t(y) * kWidth + x) * 3];
            p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
        };
        for (int y = 0; y < tallHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                put(x, y, 0x3A6EA5);
        uint32_t seed = 12345;
        auto next = [&] { return seed = seed * 1103515245u + 12345u; };
        for (int w = 0; w < 12; ++w) {
            int x0 = int(next() % 1200), y0 = int(next() % 1700), ww = 400 + int(next() % 500),
                hh = 250 + int(next() % 400);
            for (int y = y0; y < y0 + hh; ++y)
                for (int x = x0; x < x0 + ww; ++x)
                    put(x, y, y < y0 + 24 ? 0x0A246A : 0xFFFFFF);
            for (int line = y0 + 32; line + 12 < y0 + hh; line += 16)
                for (int x = x0 + 8; x < x0 + ww - 8; ++x) {
                    uint32_t r = next();
                    if ((r >> 24) % 7 == 0)
                        x += 6;
                    for (int dy = 0; dy < 11; ++dy)
                        if ((r >> dy) & 1 && (r >> 20) % 3 != 0)
                            put(x, line + dy, 0x202020);
                }
        }
    }
    std::vector<uint8_t> frame(std::size_t(kWidth) * kHeight * 3);
    std::memcpy(frame.data(), tall.data() + std::size_t(scroll % kHeight) * kWidth * 3, frame.size());
    return frame;
}

RECT Box(int i)
{
    return { 100 + i * 37, 200 + i * 13, 300 + i * 37, 300 + i * 13 };
}

struct Frame {
    std::vector<uint8_t> topDown; // FFmpeg's rows
    std::vector<BYTE> bitmap;     // the writer's bottom-up DIB
    std::vector<RECT> changed;
};

std::vector<Frame> MakeSequence(bool fullMotion)
{
    std::vector<Frame> frames;
    for (int i = 0; i < kFrames; ++i) {
        Frame f;
        f.topDown = Desktop(fullMotion ? i * 8 : 0);
        if (!fullMotion) {
            RECT box = Box(i);
            for (int y = box.top; y < box.bottom; ++y)
                for (int x = box.left; x < box.right; ++x) {
                    uint8_t* p = &f.topDown[(std::size_t(y) * kWidth + x) * 3];
                    p[0] = 0x20, p[1] = uint8_t(0x80 + i), p[2] = 0xE0;
                }
            if (i > 0)
                f.changed = { Box(i - 1), box };
        } else if (i > 0) {
            f.changed = { { 0, 0, kWidth, kHeight } };
        }
        f.bitmap.assign(kStride * kHeight, 0);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&f.bitmap[std::size_t(kHeight - 1 - y) * kStride], &f.topDown[std::size_t(y) * kWidth * 3],
                        std::size_t(kWidth) * 3);
        frames.push_back(std::move(f));
    }
    return frames;
}

const std::vector<Frame>& Sequence(int which)
{
    static std::vector<Frame> sequences[2] = { MakeSequence(false), MakeSequence(true) };
    return sequences[which];
}

const char* SequenceName(int which)
{
    return which == 0 ? "mostly static" : "full motion";
}

std::string ScratchPath(const char* name)
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/" + name;
}

void Report(benchmark::State& state, double seconds, double bytes, int frames)
{
    state.counters["fps"] = frames / seconds;
    state.counters["bytes_per_frame"] = bytes / frames;
}

void WriterFrames(benchmark::State& state)
{
    const int which = int(state.range(0));
    const std::vector<Frame>& frames = Sequence(which);
    const std::string path = ScratchPath("bench_flv.flv");
    const BITMAPINFOHEADER format = { sizeof(BITMAPINFOHEADER), kWidth, kHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0 };
    double seconds = 0;
    int written = 0;
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        CFlvWriter writer;
        writer.Open(path.c_str(), false, true);
        const double t0 = Now();
        for (int i = 0; i < kFrames; ++i)
            if (!writer.AddVideoFrame(&format, frames[i].bitmap.data(), frames[i].changed, DWORD(i * 200), i == 0, 64,
                                      64))
                state.SkipWithError("frame refused");
        writer.Close();
        seconds += Now() - t0;
        written += kFrames;
        bytes += std::filesystem::file_size(path) - 13;
    }
    std::filesystem::remove(path);
    Report(state, seconds, double(bytes), written);
    state.SetLabel(std::string("CFlvWriter ") + SequenceName(which));
}

// flashsv takes BGR24 rows from the top and compares each frame with the
// previous one itself; its key frame interval is the group size.
void FfmpegFlashsv(benchmark::State& state)
{
    const int which = int(state.range(0));
    const std::vector<Frame>& frames = Sequence(which);
    std::vector<const uint8_t*> pictures;
    for (const Frame& f : frames)
        pictures.push_back(f.topDown.data());
    double seconds = 0, bytes = 0;
    int written = 0;
    for (auto _ : state) {
        const std::string error = bench::EncodeFlashsv(pictures, kWidth, kHeight, 5, kFrames, Now, seconds, bytes);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        written += kFrames;
    }
    Report(state, seconds, bytes, written);
    state.SetLabel(std::string("FFmpeg flashsv ") + SequenceName(which));
}

// Ten minutes of the mostly static sequence at 5 frames a second with
// 128 kbit/s MP3 frames (417 and 418 bytes) fed as an encoder would; the
// heap in use is sampled after every call.
void TenMinuteMovie(benchmark::State& state)
{
    const std::vector<Frame>& frames = Sequence(0);
    const std::string path = ScratchPath("bench_flv_movie.flv");
    const BITMAPINFOHEADER format = { sizeof(BITMAPINFOHEADER), kWidth, kHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0 };
    constexpr int kFps = 5, kSeconds = 600, kKeyEvery = 10 * kFps;
    std::vector<BYTE> mp3;
    for (int i = 0; i < 10; ++i) {
        const bool padded = i % 3 == 1;
        const BYTE header[4] = { 0xFF, 0xFB, BYTE(padded ? 0x92 : 0x90), 0x00 };
        mp3.insert(mp3.end(), header, header + 4);
        mp3.insert(mp3.end(), padded ? 414 : 413, BYTE(i * 17));
    }
    for (auto _ : state) {
        const std::size_t baseline = mallinfo2().uordblks;
        std::size_t peak = 0;
        auto sample = [&] { peak = std::max(peak, mallinfo2().uordblks - std::min(baseline, mallinfo2().uordblks)); };
        CFlvWriter writer;
        writer.m_bHasDuration = true;
        writer.m_dDuration = kSeconds * 1000.0;
        writer.Open(path.c_str(), true, true);
        // 38.28 MP3 frames a second; the sound runs a little ahead.
        double soundFrames = 0;
        std::size_t mp3At = 0;
        for (int i = 0; i < kSeconds * kFps; ++i) {
            soundFrames += 44100.0 / 1152 / kFps;
            while (soundFrames >= 1) {
                const std::size_t length = mp3[mp3At + 2] == 0x92 ? 418 : 417;
                writer.AddAudioData(DWORD(length), mp3.data() + mp3At);
                mp3At = (mp3At + length) % mp3.size();
                soundFrames -= 1;
            }
            const Frame& f = frames[i % kFrames];
            writer.AddVideoFrame(&format, f.bitmap.data(),
                                 i % kFrames ? f.changed : std::vector<RECT> { { 0, 0, kWidth, kHeight } },
                                 DWORD(i * 1000 / kFps), i % kKeyEvery == 0, 64, 64);
            sample();
        }
        writer.Close();
        sample();
        state.counters["peak_heap_MB"] = double(peak) / (1 << 20);
        state.counters["file_MB"] = double(std::filesystem::file_size(path)) / (1 << 20);
    }
    std::filesystem::remove(path);
    state.SetLabel("CFlvWriter 10 minutes, 1920 x 1080, 5 fps");
}

} // namespace

BENCHMARK(WriterFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(FfmpegFlashsv)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(TenMinuteMovie)->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK_MAIN();
