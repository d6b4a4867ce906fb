// Output rate of the SWF writer: a movie of 1,000 frames, each defining a
// 640 x 480 lossless bitmap with alpha and placing it, written to memory.
// The peer is zlib's compress2 at the same level on the same pixels, the
// floor under any writer of this tag; the gap between the two is the
// writer's own cost.

#include "recorder/swf/FlashBitmapTags.h"
#include "recorder/swf/FlashDisplayTags.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <sstream>
#include <vector>

namespace {

constexpr int kFrames = 1000;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Screen-like frames: flat areas with a moving band of detail, so that each
// frame differs and compresses the way a recording does.
std::vector<std::vector<std::uint8_t>> MakeFrames(int count)
{
    std::vector<std::vector<std::uint8_t>> frames(count);
    for (int f = 0; f < count; ++f) {
        std::vector<std::uint8_t>& p = frames[f];
        p.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                std::uint8_t* px = &p[(static_cast<std::size_t>(y) * kWidth + x) * 4];
                bool detail = ((y + f * 3) % kHeight) < 48;
                std::uint32_t noise = (x * 2654435761u) ^ (y * 40503u) ^ (f * 977u);
                px[0] = 0xFF;
                px[1] = detail ? static_cast<std::uint8_t>(noise >> 24) : 0xF0;
                px[2] = detail ? static_cast<std::uint8_t>(noise >> 16) : 0xF0;
                px[3] = detail ? static_cast<std::uint8_t>(noise >> 8) : static_cast<std::uint8_t>(0xE0 + x / 64);
            }
        }
    }
    return frames;
}

// Distinct frames reused round-robin: enough variety, bounded memory.
const std::vector<std::vector<std::uint8_t>>& Frames()
{
    static auto frames = MakeFrames(16);
    return frames;
}

void SwfWriter(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        FlashIDEnabled::SetIDCounter(0);
        std::ostringstream movie;
        FlashTagRemoveObject2 remove(1);
        FlashTagShowFrame frame;
        FlashTagEnd end;
        for (int f = 0; f < kFrames; ++f) {
            const auto& pixels = Frames()[f % Frames().size()];
            FlashTagDefineBitsLossless2 bitmap(FlashTagDefineBitsLossless2::Rgb32, kWidth, kHeight,
                                               FlashBitmapData(pixels.data(), pixels.size()));
            movie << bitmap;
            if (f > 0)
                movie << remove;
            FlashTagPlaceObject2 place(1, bitmap.GetID());
            movie << place << frame;
        }
        movie << end;
        bytes += movie.str().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
    state.counters["output MB"] = static_cast<double>(bytes) / 1e6 / static_cast<double>(state.iterations());
}

void ZlibPeer(benchmark::State& state)
{
    std::size_t bytes = 0;
    std::vector<Bytef> packed(compressBound(kWidth * kHeight * 4));
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            const auto& pixels = Frames()[f % Frames().size()];
            uLongf size = static_cast<uLongf>(packed.size());
            compress2(packed.data(), &size, pixels.data(), static_cast<uLong>(pixels.size()), 9);
            bytes += size;
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
    state.counters["output MB"] = static_cast<double>(bytes) / 1e6 / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(SwfWriter)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ZlibPeer)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
