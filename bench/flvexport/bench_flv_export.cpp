// Frames per second of WriteFlvMovie exporting 300 frames of a 1280 x 720
// project (a still desktop with one 200 x 150 area moving 4 pixels a frame,
// no sound, no cursor, no overlays) to a 1280 x 720 FLV with a key frame
// every 2 seconds, beside FFmpeg's flashsv encoder (one thread, the same key
// frame distance) encoding the same 300 frames in the same run. Times are
// wall-clock time of the whole call or loop. The export reads, renders and
// compares each frame with the one before; FFmpeg is handed the frames.
#include "bench/common/SyntheticVideo.h"
#include "recorder/writers/MovieWriters.h"

#include <benchmark/benchmark.h>

#include "bench/common/FlashsvPeer.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kFrames = 300, kRate = 30, kKeyFrameMs = 2000;
constexpr int kAreaWidth = 200, kAreaHeight = 150;
constexpr int kStride = (kWidth * 3 + 3) / 4 * 4;

// Frame `frame` as a bottom-up 24-bit picture: a desktop of soft bands and
// marks, and the area (a gradient) at its place of the frame.
void FillFrame(BYTE* bits, int frame)
{
    static std::vector<BYTE> desktop;
    if (desktop.empty()) {
        desktop.resize(std::size_t(kStride) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                BYTE* p = &desktop[std::size_t(y) * kStride + 3 * x];
                const bool mark = (x / 6 + y / 14) % 7 == 0 && (y % 14) < 9;
                p[0] = BYTE(mark ? 30 : 165 + (y / 40) % 3 * 10);
                p[1] = BYTE(mark ? 30 : 110 + (x / 80) % 4 * 8);
                p[2] = BYTE(mark ? 30 : 58);
            }
    }
    std::memcpy(bits, desktop.data(), desktop.size());
    const int left = (frame * 4) % (kWidth - kAreaWidth), top = 100 + (frame * 2) % (kHeight - kAreaHeight - 100);
    for (int y = top; y < top + kAreaHeight; ++y)
        for (int x = left; x < left + kAreaWidth; ++x) {
            BYTE* p = bits + std::size_t(kHeight - 1 - y) * kStride + 3 * x;
            p[0] = BYTE(x - left);
            p[1] = BYTE((y - top) * 255 / kAreaHeight);
            p[2] = BYTE(200);
        }
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double WallClock()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Report(benchmark::State& state, double seconds, double bytes, int frames)
{
    state.counters["frames_per_s"] = frames / seconds;
    state.counters["kbytes_per_frame"] = bytes / frames / 1000.0;
}

void WriteFlvMovieExport(benchmark::State& state)
{
    bench::CSyntheticVideo video(kWidth, kHeight, kFrames, kRate, FillFrame);
    video.AddRef();
    const std::string path = (std::filesystem::temp_directory_path() / "bench_flv_export.flv").string();
    double seconds = 0, bytes = 0;
    int frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int written = WriteFlvMovie(path.c_str(), 1, 11.0, kWidth, kHeight, 0, nullptr, 0, kKeyFrameMs, 0, 0, 0,
                                          &video, nullptr, nullptr, FALSE, nullptr, nullptr, nullptr);
        seconds += Seconds(start);
        if (written != kFrames) {
            state.SkipWithError("the export failed");
            return;
        }
        frames += written;
        bytes += double(std::filesystem::file_size(path));
    }
    std::filesystem::remove(path);
    Report(state, seconds, bytes, frames);
    state.SetLabel("WriteFlvMovie");
}

void FfmpegFlashsv(benchmark::State& state)
{
    // The same frames, top-down, made before the clock starts.
    std::vector<std::vector<uint8_t>> pictures(kFrames);
    std::vector<BYTE> bits(std::size_t(kStride) * kHeight);
    for (int i = 0; i < kFrames; ++i) {
        FillFrame(bits.data(), i);
        pictures[i].resize(std::size_t(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&pictures[i][std::size_t(y) * kWidth * 3], &bits[std::size_t(kHeight - 1 - y) * kStride],
                        std::size_t(kWidth) * 3);
    }
    std::vector<const uint8_t*> frames_top_down;
    for (const std::vector<uint8_t>& p : pictures)
        frames_top_down.push_back(p.data());
    double seconds = 0, bytes = 0;
    int frames = 0;
    for (auto _ : state) {
        const std::string error = bench::EncodeFlashsv(frames_top_down, kWidth, kHeight, kRate,
                                                       kRate * kKeyFrameMs / 1000, WallClock, seconds, bytes);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        frames += kFrames;
    }
    Report(state, seconds, bytes, frames);
    state.SetLabel("FFmpeg flashsv");
}

} // namespace

BENCHMARK(WriteFlvMovieExport)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(FfmpegFlashsv)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
