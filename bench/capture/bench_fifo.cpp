// The frame queue between the capture timer and the writer thread at
// 1920 x 1080 x 32: frames per second through it, with the producer touching
// one pixel of each picture (the queue's own cost) or copying a whole screen
// into it (the capture's memory traffic), and the allocations made per frame,
// which should be none: the pictures are made once when the queue is.
#include "recorder/capture/FifoFrameBuffer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace {

std::atomic<long> g_allocations { 0 };

constexpr int W = 1920, H = 1080;
constexpr std::size_t kFrameBytes = std::size_t(W) * H * 4;

enum class Fill { OnePixel, WholeFrame };

void PassFrames(benchmark::State& state, Fill fill)
{
    BITMAPINFO info {};
    info.bmiHeader = { sizeof(BITMAPINFOHEADER), W, H, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    HDC dc = CreateCompatibleDC(nullptr);
    CFifoFrameBuffer fifo;
    const int slots = FifoSlotCount(64, W, H, 32);
    if (!fifo.Create(slots, dc, &info)) {
        state.SkipWithError("queue not created");
        return;
    }
    std::vector<std::uint8_t> screen(kFrameBytes, 0x5A);
    std::thread writer([&] {
        for (;;) {
            FifoFrameSlot* slot = fifo.WaitReadSlot();
            benchmark::DoNotOptimize(static_cast<std::uint32_t*>(slot->pBits)[W * 500 + 500]);
            if (slot->bLastFrame)
                return;
            fifo.CommitRead();
        }
    });

    long frames = 0;
    long allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        FifoFrameSlot* slot;
        while (!(slot = fifo.GetWriteSlot()))
            std::this_thread::yield(); // every frame is kept, as the last one is
        if (fill == Fill::WholeFrame)
            std::memcpy(slot->pBits, screen.data(), kFrameBytes);
        else
            static_cast<std::uint32_t*>(slot->pBits)[W * 500 + 500] = std::uint32_t(frames);
        slot->nFramePos = int(frames++);
        slot->bLastFrame = 0;
        fifo.CommitWrite();
    }
    long allocations = g_allocations.load() - allocationsBefore;
    FifoFrameSlot* last;
    while (!(last = fifo.GetWriteSlot()))
        std::this_thread::yield();
    last->bLastFrame = 1;
    fifo.CommitWrite();
    writer.join();
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["allocs/frame"] = frames ? double(allocations) / double(frames) : 0.0;
    state.counters["slots"] = slots;
    fifo.Free();
    DeleteDC(dc);
}

void BM_FifoFrames_OnePixel(benchmark::State& state)
{
    PassFrames(state, Fill::OnePixel);
}

void BM_FifoFrames_WholeFrame(benchmark::State& state)
{
    PassFrames(state, Fill::WholeFrame);
}

} // namespace

// Counts every allocation of the process, on either thread.
void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

BENCHMARK(BM_FifoFrames_OnePixel)->UseRealTime();
BENCHMARK(BM_FifoFrames_WholeFrame)->UseRealTime();
BENCHMARK_MAIN();
