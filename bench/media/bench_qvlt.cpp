// Frames per second and bytes per frame of the lossless screen codec
// "qvlt" on 1920 x 1080 x 32 screen-like frames, compressing and
// decompressing, beside FFmpeg's zmbv and flashsv encoders (and the zmbv
// decoder) on the same frames, one thread each. Two sequences: a mostly
// static desktop with a moving cursor and a ticking clock, and full motion
// (the whole desktop scrolling). Every run covers one key-frame interval,
// so the bytes per frame include one key frame each. The ratios are
// printed at the end.
#include <vfw.h>

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 10, kKeyEvery = 30;

using Frames = std::vector<std::vector<uint8_t>>;

// A desktop: a background, windows with title bars and rows of glyph-like
// marks on white, in BGRX.
std::vector<uint8_t> Desktop()
{
    std::vector<uint8_t> bits(size_t(kWidth) * kHeight * 4);
    auto put = [&](int x, int y, uint32_t c) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
            return;
        std::memcpy(&bits[(size_t(y) * kWidth + size_t(x)) * 4], &c, 4);
    };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            put(x, y, 0x003A6EA5);
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int w = 0; w < 6; ++w) {
        int x0 = int(next() % 1200), y0 = int(next() % 600), ww = 400 + int(next() % 500), hh = 250 + int(next() % 400);
        for (int y = y0; y < y0 + hh; ++y)
            for (int x = x0; x < x0 + ww; ++x)
                put(x, y, y < y0 + 24 ? 0x000A246A : 0x00FFFFFF);
        for (int line = y0 + 32; line + 12 < y0 + hh; line += 16) {
            for (int x = x0 + 8; x < x0 + ww - 8; ++x) {
                uint32_t r = next();
                if ((r >> 24) % 7 == 0)
                    x += 6; // a space between words
                for (int dy = 0; dy < 11; ++dy)
                    if ((r >> dy) & 1 && (r >> 20) % 3 != 0)
                        put(x, line + dy, 0x00202020);
            }
        }
    }
    return bits;
}

Frames StaticSequence()
{
    std::vector<uint8_t> base = Desktop();
    Frames frames;
    for (int i = 0; i < kFrames; ++i) {
        std::vector<uint8_t> f = base;
        for (int y = 0; y < 20; ++y) // the cursor
            for (int x = 0; x < 12 - y / 2; ++x)
                std::memset(&f[(size_t(300 + 9 * i + y) * kWidth + size_t(500 + 13 * i + x)) * 4], 0, 4);
        for (int y = 0; y < 14; ++y) // the clock
            for (int x = 0; x < 48; ++x)
                f[(size_t(kHeight - 20 + y) * kWidth + size_t(kWidth - 60 + x)) * 4]
                    = uint8_t((x * 7 + y * 3 + i * 29) & 0xFF);
        frames.push_back(std::move(f));
    }
    return frames;
}

Frames MotionSequence()
{
    std::vector<uint8_t> base = Desktop();
    Frames frames;
    for (int i = 0; i < kFrames; ++i) {
        std::vector<uint8_t> f(base.size());
        int shift = 23 * i; // rows scrolled
        for (int y = 0; y < kHeight; ++y) {
            std::memcpy(&f[size_t(y) * kWidth * 4], &base[size_t((y + shift) % kHeight) * kWidth * 4],
                        size_t(kWidth) * 4);
        }
        frames.push_back(std::move(f));
    }
    return frames;
}

const Frames& Sequence(int which)
{
    static const Frames still = StaticSequence(), motion = MotionSequence();
    return which == 0 ? still : motion;
}

const char* SequenceName(int which)
{
    return which == 0 ? "static" : "motion";
}

struct Result {
    double fps = 0, bytes = 0;
};
std::map<std::string, Result> g_results;

void Record(benchmark::State& state, const std::string& name, double seconds, double bytes)
{
    double frames = double(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["bytes_per_frame"] = bytes / frames;
    g_results[name] = { frames / seconds, bytes / frames };
}

BITMAPINFOHEADER Header()
{
    BITMAPINFOHEADER h {};
    h.biSize = 40;
    h.biWidth = kWidth;
    h.biHeight = kHeight;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biSizeImage = kWidth * kHeight * 4;
    return h;
}

// The recorder's settings: a key frame every 30 frames, full quality.
bool StartQvlt(COMPVARS& cv)
{
    BITMAPINFOHEADER h = Header();
    cv = COMPVARS {};
    cv.cbSize = sizeof cv;
    cv.fccHandler = mmioFOURCC('q', 'v', 'l', 't');
    cv.lKey = kKeyEvery;
    cv.lQ = 10000;
    return ICSeqCompressFrameStart(&cv, reinterpret_cast<BITMAPINFO*>(&h));
}

void QvltCompress(benchmark::State& state)
{
    int which = int(state.range(0));
    const Frames& frames = Sequence(which);
    COMPVARS cv;
    if (!StartQvlt(cv)) {
        state.SkipWithError("no qvlt compressor");
        return;
    }
    double bytes = 0, seconds = 0;
    size_t i = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        LONG size = 0;
        BOOL key = FALSE;
        void* out = ICSeqCompressFrame(&cv, 0, const_cast<uint8_t*>(frames[i++ % frames.size()].data()), &key, &size);
        benchmark::DoNotOptimize(out);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        bytes += size;
    }
    ICCompressorFree(&cv);
    Record(state, std::string("qvlt compress ") + SequenceName(which), seconds, bytes);
}

void QvltDecompress(benchmark::State& state)
{
    int which = int(state.range(0));
    const Frames& frames = Sequence(which);
    COMPVARS cv;
    if (!StartQvlt(cv)) {
        state.SkipWithError("no qvlt compressor");
        return;
    }
    std::vector<std::vector<uint8_t>> packed;
    for (int n = 0; n < kKeyEvery; ++n) {
        LONG size = 0;
        BOOL key = FALSE;
        auto* out = static_cast<uint8_t*>(
            ICSeqCompressFrame(&cv, 0, const_cast<uint8_t*>(frames[size_t(n) % frames.size()].data()), &key, &size));
        packed.emplace_back(out, out + size);
    }
    std::vector<uint8_t> format(40);
    std::memcpy(format.data(), cv.lpbiOut, 40);
    ICCompressorFree(&cv);
    auto* in = reinterpret_cast<BITMAPINFOHEADER*>(format.data());
    HIC hic = ICOpen(ICTYPE_VIDEO, mmioFOURCC('q', 'v', 'l', 't'), ICMODE_DECOMPRESS);
    BITMAPINFOHEADER out = Header();
    if (!hic || ICDecompressBegin(hic, in, &out) != ICERR_OK) {
        state.SkipWithError("no qvlt decompressor");
        return;
    }
    std::vector<uint8_t> picture(out.biSizeImage);
    double bytes = 0, seconds = 0;
    size_t i = 0;
    for (auto _ : state) {
        const auto& p = packed[i++ % packed.size()];
        in->biSizeImage = DWORD(p.size());
        auto t0 = std::chrono::steady_clock::now();
        DWORD r = ICDecompress(hic, 0, in, const_cast<uint8_t*>(p.data()), &out, picture.data());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (r != ICERR_OK)
            state.SkipWithError("decompress failed");
        bytes += double(p.size());
    }
    ICClose(hic);
    Record(state, std::string("qvlt decompress ") + SequenceName(which), seconds, bytes);
}

// FFmpeg's encoders take their own pixel layouts: zmbv BGR0 as given,
// flashsv BGR24, converted before the timing starts. DIBs are bottom-up, so
// rows are handed over from the end with a negative stride.
void FfmpegEncode(benchmark::State& state, AVCodecID id)
{
    int which = int(state.range(0));
    const Frames& frames = Sequence(which);
    const AVCodec* codec = avcodec_find_encoder(id);
    AVCodecContext* ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!ctx) {
        state.SkipWithError("encoder missing");
        return;
    }
    bool bgr24 = id == AV_CODEC_ID_FLASHSV;
    ctx->width = kWidth;
    ctx->height = kHeight;
    ctx->pix_fmt = bgr24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGR0;
    ctx->time_base = { 1, 30 };
    ctx->gop_size = kKeyEvery;
    ctx->thread_count = 1;
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        state.SkipWithError("encoder did not open");
        return;
    }
    int bpp = bgr24 ? 3 : 4;
    std::vector<std::vector<uint8_t>> input;
    for (const auto& f : frames) {
        std::vector<uint8_t> c(size_t(kWidth) * kHeight * size_t(bpp));
        for (size_t p = 0; p < size_t(kWidth) * kHeight; ++p)
            std::memcpy(&c[p * size_t(bpp)], &f[p * 4], size_t(bpp));
        input.push_back(std::move(c));
    }
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    frame->format = ctx->pix_fmt;
    frame->width = kWidth;
    frame->height = kHeight;
    double bytes = 0, seconds = 0;
    int64_t n = 0;
    for (auto _ : state) {
        auto& bits = input[size_t(n) % input.size()];
        frame->data[0] = bits.data() + size_t(kHeight - 1) * kWidth * size_t(bpp);
        frame->linesize[0] = -kWidth * bpp;
        frame->pts = n++;
        auto t0 = std::chrono::steady_clock::now();
        avcodec_send_frame(ctx, frame);
        while (avcodec_receive_packet(ctx, pkt) == 0) {
            bytes += pkt->size;
            av_packet_unref(pkt);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    frame->data[0] = nullptr;
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    Record(state, std::string(codec->name) + " compress " + SequenceName(which), seconds, bytes);
}

void ZmbvDecode(benchmark::State& state)
{
    int which = int(state.range(0));
    const Frames& frames = Sequence(which);
    const AVCodec* enc = avcodec_find_encoder(AV_CODEC_ID_ZMBV);
    const AVCodec* dec = avcodec_find_decoder(AV_CODEC_ID_ZMBV);
    if (!enc || !dec) {
        state.SkipWithError("zmbv missing");
        return;
    }
    AVCodecContext* e = avcodec_alloc_context3(enc);
    e->width = kWidth;
    e->height = kHeight;
    e->pix_fmt = AV_PIX_FMT_BGR0;
    e->time_base = { 1, 30 };
    e->gop_size = kKeyEvery;
    avcodec_open2(e, enc, nullptr);
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    frame->format = e->pix_fmt;
    frame->width = kWidth;
    frame->height = kHeight;
    std::vector<std::vector<uint8_t>> packed;
    for (int n = 0; n < kKeyEvery; ++n) {
        auto& bits = frames[size_t(n) % frames.size()];
        frame->data[0] = const_cast<uint8_t*>(bits.data());
        frame->linesize[0] = kWidth * 4;
        frame->pts = n;
        avcodec_send_frame(e, frame);
        while (avcodec_receive_packet(e, pkt) == 0) {
            packed.emplace_back(pkt->data, pkt->data + pkt->size);
            packed.back().resize(pkt->size + AV_INPUT_BUFFER_PADDING_SIZE);
            av_packet_unref(pkt);
        }
    }
    avcodec_free_context(&e);
    frame->data[0] = nullptr;
    AVCodecContext* d = avcodec_alloc_context3(dec);
    d->width = kWidth;
    d->height = kHeight;
    d->thread_count = 1;
    avcodec_open2(d, dec, nullptr);
    double bytes = 0, seconds = 0;
    size_t i = 0;
    for (auto _ : state) {
        auto& p = packed[i++ % packed.size()];
        pkt->data = p.data();
        pkt->size = int(p.size() - AV_INPUT_BUFFER_PADDING_SIZE);
        auto t0 = std::chrono::steady_clock::now();
        avcodec_send_packet(d, pkt);
        while (avcodec_receive_frame(d, frame) == 0)
            av_frame_unref(frame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        bytes += pkt->size;
    }
    pkt->data = nullptr;
    pkt->size = 0;
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&d);
    Record(state, std::string("zmbv decompress ") + SequenceName(which), seconds, bytes);
}

BENCHMARK(QvltCompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(kKeyEvery);
BENCHMARK_CAPTURE(FfmpegEncode, zmbv, AV_CODEC_ID_ZMBV)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kKeyEvery);
BENCHMARK_CAPTURE(FfmpegEncode, flashsv, AV_CODEC_ID_FLASHSV)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kKeyEvery);
BENCHMARK(QvltDecompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(kKeyEvery);
BENCHMARK(ZmbvDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(kKeyEvery);

void PrintRatios()
{
    std::printf("\n%-28s %10s %14s\n", "", "fps", "bytes/frame");
    for (auto& [name, r] : g_results)
        std::printf("%-28s %10.1f %14.0f\n", name.c_str(), r.fps, r.bytes);
    for (const char* sequence : { "static", "motion" }) {
        std::string s = sequence;
        auto q = g_results.find("qvlt compress " + s);
        if (q == g_results.end())
            continue;
        for (const char* peer : { "zmbv", "flashsv" }) {
            auto p = g_results.find(std::string(peer) + " compress " + s);
            if (p == g_results.end())
                continue;
            std::printf("qvlt / %-7s %s: speed x%.2f, size x%.2f\n", peer, sequence, q->second.fps / p->second.fps,
                        q->second.bytes / p->second.bytes);
        }
        auto qd = g_results.find("qvlt decompress " + s), zd = g_results.find("zmbv decompress " + s);
        if (qd != g_results.end() && zd != g_results.end()) {
            std::printf("qvlt / zmbv    %s decompress: speed x%.2f\n", sequence, qd->second.fps / zd->second.fps);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    return 0;
}
