// Frames per second and bytes per frame of the lossless screen codec
// "qvlt" on 1920 x 1080 x 32 screen frames, compressing and decompressing,
// beside FFmpeg's zmbv and flashsv encoders (and the zmbv decoder) on the
// same frames, one thread each. Three sequences: a mostly static desktop
// with a moving cursor and a ticking clock; full motion (the whole desktop
// scrolling); and a recorded-like browser session of 300 frames (a
// documentation page drawn by our GDI, scrolled, typed into and selected),
// where lossless x264 (medium) joins the peers. On every sequence the
// encoder as it was before it coded moves ("qvlt-before") runs too, and
// every frame either writes is decoded by the library and compared with its
// input. Times are the processor time of the encoding thread. Every run
// covers whole key-frame intervals, so the bytes per frame include the key
// frames. The figures, the ratios and the browser session's bytes by kind
// of frame are printed at the end.
#include <vfw.h>

#include <benchmark/benchmark.h>

#include "browser_session.h"
#include "qvlt_baseline.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 10, kKeyEvery = 30, kBrowserFrames = 300;
constexpr uint32_t kBrowserSeed = 20261231;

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
    return which == 0 ? "static" : which == 1 ? "motion" : "browser";
}

// The frames of a sequence in order: the synthetic ones cycle, the browser
// session is drawn frame by frame (outside the timed parts).
class FrameSource {
public:
    explicit FrameSource(int which)
        : m_which(which)
    {
        if (which == 2)
            m_session = std::make_unique<bench_media::BrowserSession>(kBrowserSeed);
    }
    const std::vector<uint8_t>& Next()
    {
        if (!m_session)
            return Sequence(m_which)[m_index++ % size_t(kFrames)];
        m_scrolled = m_session->Next(m_frame);
        return m_frame;
    }
    // Whether the page moved in the frame Next gave last.
    bool Scrolled() const { return m_scrolled; }

private:
    int m_which;
    size_t m_index = 0;
    std::unique_ptr<bench_media::BrowserSession> m_session;
    std::vector<uint8_t> m_frame;
    bool m_scrolled = false;
};

// The thread's own processor time: the figures are what one core does, even
// when other work shares the core.
double Now()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
double Seconds(double since)
{
    return Now() - since;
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

// Bytes by kind of frame of one encoder on one sequence: key frames, frames
// in which the page scrolled, frames equal to the one before, the others.
struct KindBytes {
    double frames = 0, bytes = 0;
};
std::map<std::string, std::map<std::string, KindBytes>> g_kinds;

// The library's decoder, fed every frame an encoder writes.
class Decoder {
public:
    Decoder()
    {
        m_format = Header();
        m_format.biCompression = mmioFOURCC('q', 'v', 'l', 't');
        m_out = Header();
        m_hic = ICOpen(ICTYPE_VIDEO, mmioFOURCC('q', 'v', 'l', 't'), ICMODE_DECOMPRESS);
        m_ok = m_hic && ICDecompressBegin(m_hic, &m_format, &m_out) == ICERR_OK;
        m_picture.resize(m_out.biSizeImage);
    }
    ~Decoder()
    {
        if (m_hic)
            ICClose(m_hic);
    }
    // Decodes one frame and compares it with the input; seconds spent decoding.
    bool Check(const void* data, size_t size, const std::vector<uint8_t>& input, double& seconds)
    {
        if (!m_ok)
            return false;
        m_format.biSizeImage = DWORD(size);
        double t0 = Now();
        DWORD r = ICDecompress(m_hic, 0, &m_format, const_cast<void*>(data), &m_out, m_picture.data());
        seconds += Seconds(t0);
        return r == ICERR_OK && m_picture == input;
    }

private:
    HIC m_hic = nullptr;
    BITMAPINFOHEADER m_format, m_out;
    std::vector<uint8_t> m_picture;
    bool m_ok = false;
};

// The library's encoder (before = false) or the one it replaced, with the
// recorder's settings; every frame is decoded again and compared.
void QvltCompress(benchmark::State& state, bool before)
{
    int which = int(state.range(0));
    std::string name = before ? "qvlt-before" : "qvlt";
    FrameSource source(which);
    COMPVARS cv;
    if (!before && !StartQvlt(cv)) {
        state.SkipWithError("no qvlt compressor");
        return;
    }
    bench_media::BaselineQvltEncoder baseline(size_t(kWidth) * 4, kHeight, kKeyEvery);
    Decoder decoder;
    std::vector<uint8_t> previous, packed;
    auto& kinds = g_kinds[name + " " + SequenceName(which)];
    double bytes = 0, seconds = 0, decode_seconds = 0;
    int mismatches = 0;
    for (auto _ : state) {
        const std::vector<uint8_t>& frame = source.Next();
        double t0 = Now();
        LONG size = 0;
        BOOL key = FALSE;
        const void* out = nullptr;
        if (before) {
            bool is_key = false;
            if (baseline.Compress(frame.data(), packed, is_key))
                out = packed.data(), size = LONG(packed.size()), key = is_key;
        } else {
            out = ICSeqCompressFrame(&cv, 0, const_cast<uint8_t*>(frame.data()), &key, &size);
        }
        benchmark::DoNotOptimize(out);
        double elapsed = Seconds(t0);
        seconds += elapsed;
        state.SetIterationTime(elapsed);
        if (!out) {
            state.SkipWithError("compress failed");
            break;
        }
        bytes += size;
        if (!decoder.Check(out, size_t(size), frame, decode_seconds))
            ++mismatches;
        const char* kind = key ? "key" : source.Scrolled() ? "scrolled" : frame == previous ? "still" : "changed";
        kinds[kind].frames += 1;
        kinds[kind].bytes += size;
        previous = frame;
    }
    if (!before)
        ICCompressorFree(&cv);
    if (mismatches)
        state.SkipWithError("a decoded frame differs from its input");
    Record(state, name + " compress " + SequenceName(which), seconds, bytes);
    if (which == 2) {
        double frames = double(state.iterations());
        g_results[name + " decompress " + SequenceName(which)] = { frames / decode_seconds, bytes / frames };
    }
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
        double t0 = Now();
        DWORD r = ICDecompress(hic, 0, in, const_cast<uint8_t*>(p.data()), &out, picture.data());
        double elapsed = Seconds(t0);
        seconds += elapsed;
        state.SetIterationTime(elapsed);
        if (r != ICERR_OK)
            state.SkipWithError("decompress failed");
        bytes += double(p.size());
    }
    ICClose(hic);
    Record(state, std::string("qvlt decompress ") + SequenceName(which), seconds, bytes);
}

// FFmpeg's encoders take their own pixel layouts: zmbv and x264 BGR0 as
// given, flashsv BGR24, converted before the timing starts. DIBs are
// bottom-up, so rows are handed over from the end with a negative stride.
// x264 is lossless (quantiser 0) at its medium preset; frames it holds back
// are drained at the end, inside the timing.
void FfmpegEncode(benchmark::State& state, const char* encoder, const char* label)
{
    int which = int(state.range(0));
    FrameSource source(which);
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
    AVCodecContext* ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!ctx) {
        state.SkipWithError("encoder missing");
        return;
    }
    bool bgr24 = codec->id == AV_CODEC_ID_FLASHSV;
    ctx->width = kWidth;
    ctx->height = kHeight;
    ctx->pix_fmt = bgr24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGR0;
    ctx->time_base = { 1, 30 };
    ctx->gop_size = kKeyEvery;
    ctx->thread_count = 1;
    if (codec->id == AV_CODEC_ID_H264) {
        av_opt_set(ctx->priv_data, "preset", "medium", 0);
        av_opt_set(ctx->priv_data, "qp", "0", 0);
    }
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        state.SkipWithError("encoder did not open");
        return;
    }
    int bpp = bgr24 ? 3 : 4;
    std::vector<uint8_t> converted(size_t(kWidth) * kHeight * size_t(bpp));
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    frame->format = ctx->pix_fmt;
    frame->width = kWidth;
    frame->height = kHeight;
    double bytes = 0, seconds = 0;
    int64_t n = 0;
    auto drain = [&] {
        while (avcodec_receive_packet(ctx, pkt) == 0) {
            bytes += pkt->size;
            av_packet_unref(pkt);
        }
    };
    for (auto _ : state) {
        const std::vector<uint8_t>& f = source.Next();
        const uint8_t* bits = f.data();
        if (bgr24) {
            for (size_t p = 0; p < size_t(kWidth) * kHeight; ++p)
                std::memcpy(&converted[p * 3], &f[p * 4], 3);
            bits = converted.data();
        }
        frame->data[0] = const_cast<uint8_t*>(bits) + size_t(kHeight - 1) * kWidth * size_t(bpp);
        frame->linesize[0] = -kWidth * bpp;
        frame->pts = n++;
        double t0 = Now();
        avcodec_send_frame(ctx, frame);
        drain();
        double elapsed = Seconds(t0);
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    double t0 = Now();
    avcodec_send_frame(ctx, nullptr);
    drain();
    seconds += Seconds(t0);
    frame->data[0] = nullptr;
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    Record(state, std::string(label) + " compress " + SequenceName(which), seconds, bytes);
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
        double t0 = Now();
        avcodec_send_packet(d, pkt);
        while (avcodec_receive_frame(d, frame) == 0)
            av_frame_unref(frame);
        double elapsed = Seconds(t0);
        seconds += elapsed;
        state.SetIterationTime(elapsed);
        bytes += pkt->size;
    }
    pkt->data = nullptr;
    pkt->size = 0;
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&d);
    Record(state, std::string("zmbv decompress ") + SequenceName(which), seconds, bytes);
}

// Times are the codec's own: drawing, converting and checking frames stay out.
void Sequences(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->UseManualTime();
}

BENCHMARK_CAPTURE(QvltCompress, after, false)->Arg(0)->Arg(1)->Apply(Sequences)->Iterations(kKeyEvery);
BENCHMARK_CAPTURE(QvltCompress, before, true)->Arg(0)->Arg(1)->Apply(Sequences)->Iterations(kKeyEvery);
BENCHMARK_CAPTURE(FfmpegEncode, zmbv, "zmbv", "zmbv")->Arg(0)->Arg(1)->Apply(Sequences)->Iterations(kKeyEvery);
BENCHMARK_CAPTURE(FfmpegEncode, flashsv, "flashsv", "flashsv")->Arg(0)->Arg(1)->Apply(Sequences)->Iterations(kKeyEvery);
BENCHMARK(QvltDecompress)->Arg(0)->Arg(1)->Apply(Sequences)->Iterations(kKeyEvery);
BENCHMARK(ZmbvDecode)->Arg(0)->Arg(1)->Apply(Sequences)->Iterations(kKeyEvery);
BENCHMARK_CAPTURE(QvltCompress, after, false)->Arg(2)->Apply(Sequences)->Iterations(kBrowserFrames);
BENCHMARK_CAPTURE(QvltCompress, before, true)->Arg(2)->Apply(Sequences)->Iterations(kBrowserFrames);
BENCHMARK_CAPTURE(FfmpegEncode, zmbv, "zmbv", "zmbv")->Arg(2)->Apply(Sequences)->Iterations(kBrowserFrames);
BENCHMARK_CAPTURE(FfmpegEncode, flashsv, "flashsv", "flashsv")->Arg(2)->Apply(Sequences)->Iterations(kBrowserFrames);
BENCHMARK_CAPTURE(FfmpegEncode, x264, "libx264rgb", "x264-lossless")
    ->Arg(2)
    ->Apply(Sequences)
    ->Iterations(kBrowserFrames);

void PrintRatios()
{
    std::printf("\n%-32s %10s %14s\n", "", "fps", "bytes/frame");
    for (auto& [name, r] : g_results)
        std::printf("%-32s %10.1f %14.0f\n", name.c_str(), r.fps, r.bytes);
    for (const char* sequence : { "static", "motion", "browser" }) {
        std::string s = sequence;
        std::printf("\n%s:\n", sequence);
        for (const char* ours : { "qvlt-before", "qvlt" }) {
            auto q = g_results.find(std::string(ours) + " compress " + s);
            if (q == g_results.end())
                continue;
            for (const char* peer : { "zmbv", "flashsv", "x264-lossless", "qvlt-before" }) {
                auto p = g_results.find(std::string(peer) + " compress " + s);
                if (p == g_results.end() || p == q)
                    continue;
                std::printf("  %-11s / %-13s: speed x%.2f, size x%.2f\n", ours, peer, q->second.fps / p->second.fps,
                            q->second.bytes / p->second.bytes);
            }
        }
        auto zd = g_results.find("zmbv decompress " + s);
        for (const char* ours : { "qvlt-before", "qvlt" }) {
            auto qd = g_results.find(std::string(ours) + " decompress " + s);
            if (qd != g_results.end() && zd != g_results.end())
                std::printf("  %-11s / zmbv decompress: speed x%.2f\n", ours, qd->second.fps / zd->second.fps);
        }
    }
    std::printf("\nbrowser session, bytes by kind of frame:\n");
    for (const char* ours : { "qvlt-before", "qvlt" }) {
        auto& kinds = g_kinds[std::string(ours) + " browser"];
        for (const char* kind : { "key", "scrolled", "changed", "still" }) {
            const KindBytes& k = kinds[kind];
            std::printf("  %-11s %-8s %4.0f frames %10.0f bytes/frame %6.1f%% of the bytes\n", ours, kind, k.frames,
                        k.frames ? k.bytes / k.frames : 0.0, 100 * k.bytes / std::max(1.0, [&] {
                                                                 double all = 0;
                                                                 for (auto& [n, b] : kinds)
                                                                     all += b.bytes;
                                                                 return all;
                                                             }()));
        }
        const KindBytes &key = kinds["key"], &scrolled = kinds["scrolled"];
        if (key.frames && scrolled.frames && scrolled.bytes) {
            std::printf("  %-11s key frame / scrolled frame: x%.1f\n", ours,
                        (key.bytes / key.frames) / (scrolled.bytes / scrolled.frames));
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
