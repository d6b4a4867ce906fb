// Frames per second of the two 24-bit frame scalers, 1920x1080 to 1280x720
// and back, beside libswscale's bilinear and area scalers on the same frames.
#include "bench/gdi/peer_table.h"
#include "recorder/capture/DibScalers.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <vector>

namespace {

// Times 24-bit frame scalers over a source and a target frame that are allocated and filled once,
// before the timed loop. Own calls a scaler through a function pointer on bitmap headers and bits,
// while Swscale sets up a library context first and passes plane pointers and strides. Each
// iteration scales one whole frame, and both report iterations as a rate named fps. The case names
// given at registration are spelled again in main, which pairs each Own case with its Swscale
// case.
struct Frame {
    BITMAPINFOHEADER header {};
    std::vector<BYTE> bits;
    int stride;

    Frame(int w, int h)
    {
        // Rows of a DIB are padded to a multiple of four bytes: a width of 5 needs 15 bytes and
        // gets 16, while 1920 needs 5760 and gets no padding.
        stride = (w * 3 + 3) & ~3;
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biWidth = w;
        header.biHeight = h;
        header.biPlanes = 1;
        header.biBitCount = 24;
        header.biCompression = BI_RGB;
        header.biSizeImage = static_cast<DWORD>(stride * h);
        bits.resize(static_cast<size_t>(stride) * h);
        // A busy picture, so that no scaler profits from uniform input.
        for (size_t i = 0; i < bits.size(); ++i)
            bits[i] = static_cast<BYTE>((i * 2654435761u) >> 24);
    }
};

using Scaler = int (*)(const BITMAPINFOHEADER*, const BYTE*, const BITMAPINFOHEADER*, BYTE*);

void Own(benchmark::State& state, Scaler scale, int sw, int sh, int tw, int th)
{
    Frame src(sw, sh), dst(tw, th);
    for (auto _ : state) {
        // The compiler must assume the target bits are read after each call, or it could drop the
        // writes being timed.
        scale(&src.header, src.bits.data(), &dst.header, dst.bits.data());
        benchmark::DoNotOptimize(dst.bits.data());
        benchmark::ClobberMemory();
    }
    // kIsRate divides the count by the measured time, so 500 iterations in 2 seconds show as 250.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void Swscale(benchmark::State& state, int flags, int sw, int sh, int tw, int th)
{
    Frame src(sw, sh), dst(tw, th);
    // BGR24 matches the blue, green, red byte order of a 24-bit DIB. The context is made outside
    // the loop, so its setup is not timed.
    SwsContext* context
        = sws_getContext(sw, sh, AV_PIX_FMT_BGR24, tw, th, AV_PIX_FMT_BGR24, flags, nullptr, nullptr, nullptr);
    if (!context) {
        state.SkipWithError("sws_getContext failed");
        return;
    }
    const uint8_t* in[] = { src.bits.data() };
    const int inStride[] = { src.stride };
    uint8_t* out[] = { dst.bits.data() };
    const int outStride[] = { dst.stride };
    for (auto _ : state) {
        // The slice starts at row 0 and is sh rows high, so one call scales the whole picture.
        sws_scale(context, in, inStride, 0, sh, out, outStride);
        benchmark::DoNotOptimize(dst.bits.data());
        benchmark::ClobberMemory();
    }
    sws_freeContext(context);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK_CAPTURE(Own, bilinear_1080_to_720, &StretchDib24Bilinear, 1920, 1080, 1280, 720)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Swscale, bilinear_1080_to_720, SWS_BILINEAR, 1920, 1080, 1280, 720)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Own, area_1080_to_720, &ShrinkDib24AreaAverage, 1920, 1080, 1280, 720)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Swscale, area_1080_to_720, SWS_AREA, 1920, 1080, 1280, 720)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Own, bilinear_720_to_1080, &StretchDib24Bilinear, 1280, 720, 1920, 1080)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Swscale, bilinear_720_to_1080, SWS_BILINEAR, 1280, 720, 1920, 1080)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Own, area_720_to_1080, &ShrinkDib24AreaAverage, 1280, 720, 1920, 1080)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Swscale, area_720_to_1080, SWS_AREA, 1280, 720, 1920, 1080)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    std::vector<bench::PeerPair> pairs;
    // These strings must equal the registered names, function and case joined by a slash, as in
    // Own/area_1080_to_720. Renaming a case means changing both places.
    for (const char* name : { "bilinear_1080_to_720", "area_1080_to_720", "bilinear_720_to_1080", "area_720_to_1080" })
        pairs.push_back({ std::string("Own/") + name, std::string("Swscale/") + name });
    return bench::RunWithPeers(argc, argv, pairs);
}
