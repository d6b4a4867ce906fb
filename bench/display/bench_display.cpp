// A full-HD headless screen: filling a changed area with the desktop and a
// foreign window, and reducing it to 16-bit precision as a 16-bit screen
// does, beside pixman doing the same on the same memory (a fill, a
// composite of the window, and a round trip through r5g6b5).
#include <display/presenter.h>

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <vector>

namespace {

// Times two jobs on a whole screen, painting the desktop with a foreign window over it and
// reducing the colours to 16 bits, each once through a headless presenter and once through pixman.
// Setup stays outside the timed loops. Each pass ends by reading a pixel inside the window's area,
// so the compiler can't drop the work, and throughput counts 4 bytes for each screen pixel.
constexpr int W = 1920, H = 1080;

std::unique_ptr<display::Presenter> MakeScreen(int depth)
{
    auto presenter = display::MakeHeadless({ W, H, depth, {} });
    display::ForeignWindow window;
    // Edges, not sizes: 1400 - 200 = 1200 wide and 900 - 100 = 800 high, which the pixel count
    // below has to match.
    window.rect = { 200, 100, 1400, 900 };
    window.pixels.assign((size_t)1200 * 800, 0xFF336699);
    presenter->PlaceForeignWindow(window);
    return presenter;
}

void BM_PaintDesktop_Ours(benchmark::State& state)
{
    auto presenter = MakeScreen(32);
    for (auto _ : state) {
        presenter->PaintDesktop({ 0, 0, W, H });
        benchmark::DoNotOptimize(presenter->Pixels()[W * 500 + 500]);
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)W * H * 4);
}

void BM_PaintDesktop_Pixman(benchmark::State& state)
{
    std::vector<uint32_t> screen((size_t)W * H), window((size_t)1200 * 800, 0xFF336699);
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, screen.data(), W * 4);
    pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, 1200, 800, window.data(), 1200 * 4);
    for (auto _ : state) {
        // pixman_fill takes its stride in 32-bit words, hence W here but W * 4 bytes for the
        // images above.
        pixman_fill(screen.data(), W, 32, 0, 0, W, H, 0xFF3A6EA5);
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, 0, 0, 0, 0, 200, 100, 1200, 800);
        benchmark::DoNotOptimize(screen[W * 500 + 500]);
    }
    // The window's area is written twice in a pass but counted once.
    state.SetBytesProcessed(state.iterations() * (int64_t)W * H * 4);
    pixman_image_unref(source);
    pixman_image_unref(target);
}

void BM_ReduceTo16_Ours(benchmark::State& state)
{
    auto presenter = MakeScreen(16);
    for (auto _ : state) {
        presenter->ScreenChanged({ 0, 0, W, H });
        benchmark::DoNotOptimize(presenter->Pixels()[W * 500 + 500]);
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)W * H * 4);
}

void BM_ReduceTo16_Pixman(benchmark::State& state)
{
    std::vector<uint32_t> screen((size_t)W * H, 0xFF336699);
    std::vector<uint16_t> reduced((size_t)W * H);
    pixman_image_t* wide = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, screen.data(), W * 4);
    // The stride of W * 2 = 3840 bytes is a multiple of 4, as pixman requires even for 16-bit
    // pixels.
    pixman_image_t* narrow = pixman_image_create_bits(PIXMAN_r5g6b5, W, H, (uint32_t*)reduced.data(), W * 2);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, wide, nullptr, narrow, 0, 0, 0, 0, 0, 0, W, H);
        // Widening can't restore the dropped bits: red 0x33 keeps its top five, 6, and returns as
        // 0x31. Later passes therefore start from reduced pixels.
        pixman_image_composite32(PIXMAN_OP_SRC, narrow, nullptr, wide, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::DoNotOptimize(screen[W * 500 + 500]);
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)W * H * 4);
    // The images only borrow the vectors' memory, so releasing them leaves the pixels to the
    // vectors.
    pixman_image_unref(narrow);
    pixman_image_unref(wide);
}

BENCHMARK(BM_PaintDesktop_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintDesktop_Pixman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReduceTo16_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReduceTo16_Pixman)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
