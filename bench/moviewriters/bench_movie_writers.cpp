// Frames per second of WriteAviWmvMovie exporting 300 frames of a
// 1920 x 1080 project (colour patches moving every frame, a callout on the
// overlay track, no sound) at 1280 x 720: as an MJPG AVI and as WMV2
// through the Windows Media layer. Beside it, libavcodec's mjpeg and wmv2
// encoders (one thread) encoding 300 raw 1280 x 720 frames of the same kind,
// converted from BGR with libswscale as the writers' encoders get them.
// Times are wall-clock time of the whole call or loop; the rate reported is
// frames per second.
#include "bench/common/SyntheticVideo.h"
#include "recorder/overlays/GraphicsOverlay.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/writers/MovieWriters.h"

#include <benchmark/benchmark.h>
#include <wmsdk.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSourceWidth = 1920, kSourceHeight = 1080;
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kFrames = 300, kRate = 30;

// A bottom-up 24-bit picture of patches that move with the frame.
void FillFrame(BYTE* bits, int width, int height, int frame)
{
    // DIB rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16,
    // while 1280 needs 3840 and takes no padding.
    const int stride = (width * 3 + 3) / 4 * 4;
    for (int y = 0; y < height; ++y) {
        BYTE* row = bits + size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            // Patches are 160 pixels wide and 120 high, and the pattern slides left by 4 pixels a
            // frame, so it takes 40 frames to move one patch width. The modulus keeps patch within
            // 0 to 16, so the first two channels stay within a byte (at most 240, at least 56);
            // the third can pass 255 and is masked.
            const int patch = ((x + frame * 4) / 160 + (y / 120) * 13) % 17;
            row[3 * x] = BYTE(patch * 15);
            row[3 * x + 1] = BYTE(200 - patch * 9);
            row[3 * x + 2] = BYTE((patch * 40 + y) & 0xFF);
        }
    }
}

struct Project {
    Project()
    {
        // The video and the overlay stream are members, destroyed with the Project, so a reference
        // on each is taken for its whole life and not released here.
        video.AddRef();
        overlays.AddRef();
        auto* callout = new CGraphicsOverlay;
        callout->m_fillClr1 = callout->m_fillClr2 = RGB(255, 255, 0);
        callout->SetFadeInOut(FALSE);
        callout->SetPosition(1200, 100);
        callout->SetSize(500, 200);
        overlays.AddOverlay(callout, 0, kFrames, FALSE);
    }
    bench::CSyntheticVideo video { kSourceWidth, kSourceHeight, kFrames, kRate,
                                   [](BYTE* bits, int frame) { FillFrame(bits, kSourceWidth, kSourceHeight, frame); } };
    COverlayStream overlays;
};

std::string OutputPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

void Export(benchmark::State& state, bool wmv)
{
    Project project;
    // Filled by hand in place of the Video for Windows compressor dialog. Quality runs from 0 to
    // 10000 there, so 8000 is 80 per cent, and a data rate of 0 sets no limit.
    COMPVARS compressor {};
    compressor.cbSize = sizeof compressor;
    compressor.fccType = streamtypeVIDEO;
    compressor.fccHandler = mmioFOURCC('M', 'J', 'P', 'G');
    compressor.lKey = 30;
    compressor.lQ = 8000;
    compressor.lDataRate = 0;
    // Stays 0 throughout, so no export is cancelled.
    volatile LONG cancel = 0;
    const std::string path = OutputPath(wmv ? "bench_movie.wmv" : "bench_movie.avi");
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The two exports differ only in the path and in the argument that is 0 or 3; the project,
        // the size and the other settings are the same.
        const int result = WriteAviWmvMovie(path.c_str(), &compressor, nullptr, 22, WMMEDIASUBTYPE_WMV3, 30, 80, 4000,
                                            kWidth, kHeight, 0, nullptr, 0, 1, 1, 0, wmv ? 0 : 3, &project.video,
                                            nullptr, nullptr, &project.overlays, nullptr, &cancel);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (result != 1)
            state.SkipWithError("the export failed");
    }
    // Computed from the summed wall-clock time, not from the library's own timer: 300 frames in 6
    // seconds give 50.
    state.counters["fps"] = benchmark::Counter(double(kFrames) * double(state.iterations()) / seconds);
    // Each iteration writes to the same path, so this is the size of the last export, not a sum.
    state.counters["MB"] = double(std::filesystem::file_size(path)) / 1e6;
    std::filesystem::remove(path);
}

void WriterMjpgAvi(benchmark::State& state)
{
    Export(state, false);
}

void WriterWmv2(benchmark::State& state)
{
    Export(state, true);
}

// libavcodec alone: BGR frames converted and encoded.
void Encoder(benchmark::State& state, AVCodecID id, AVPixelFormat format)
{
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec) {
        state.SkipWithError("no encoder");
        return;
    }
    // All the frames are drawn before the clock starts, so that drawing is not counted. They take
    // 3840 * 720 bytes each, about 829 MB together.
    std::vector<std::vector<BYTE>> frames(kFrames);
    const int stride = (kWidth * 3 + 3) / 4 * 4;
    for (int i = 0; i < kFrames; ++i) {
        frames[i].resize(size_t(stride) * kHeight);
        FillFrame(frames[i].data(), kWidth, kHeight, i);
    }
    double seconds = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Opening the codec and the scaler is inside the timed part, since the writers' time
        // covers their whole call as well.
        AVCodecContext* context = avcodec_alloc_context3(codec);
        context->width = kWidth;
        context->height = kHeight;
        // Timestamps count in thirtieths of a second, so the frame number can serve as pts below.
        context->time_base = { 1, kRate };
        context->pix_fmt = format;
        context->gop_size = 30;
        context->bit_rate = 4000000;
        context->thread_count = 1;
        if (avcodec_open2(context, codec, nullptr) < 0) {
            state.SkipWithError("cannot open the encoder");
            avcodec_free_context(&context);
            return;
        }
        SwsContext* scaler = sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGR24, kWidth, kHeight, format, SWS_BICUBIC,
                                            nullptr, nullptr, nullptr);
        AVFrame* frame = av_frame_alloc();
        frame->width = kWidth;
        frame->height = kHeight;
        frame->format = format;
        av_frame_get_buffer(frame, 0);
        AVPacket* packet = av_packet_alloc();
        // One pass more than there are frames: the last sends a null frame, which tells the
        // encoder to finish, and the inner loop then collects the packets it still held back.
        for (int i = 0; i <= kFrames; ++i) {
            if (i < kFrames) {
                // The encoder may keep a reference to the frame it was sent. This gives the frame
                // a buffer of its own in that case, so that the next conversion does not overwrite
                // a picture still in use.
                av_frame_make_writable(frame);
                // Bottom-up rows: start at the last row, step backwards.
                const uint8_t* rows[1] = { frames[i].data() + size_t(stride) * (kHeight - 1) };
                const int strides[1] = { -stride };
                sws_scale(scaler, rows, strides, 0, kHeight, frame->data, frame->linesize);
                frame->pts = i;
            }
            avcodec_send_frame(context, i < kFrames ? frame : nullptr);
            // Draining after each send keeps the encoder ready for the next frame. No packet yet
            // is a normal answer and just ends this loop.
            while (avcodec_receive_packet(context, packet) == 0) {
                bytes += size_t(packet->size);
                av_packet_unref(packet);
            }
        }
        av_packet_free(&packet);
        av_frame_free(&frame);
        sws_freeContext(scaler);
        avcodec_free_context(&context);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["fps"] = benchmark::Counter(double(kFrames) * double(state.iterations()) / seconds);
    // Bytes add up over the iterations, so they are divided back to the size of one encoding.
    state.counters["MB"] = double(bytes) / 1e6 / double(state.iterations());
}

void FfmpegMjpeg(benchmark::State& state)
{
    // The J format is 4:2:0 with full-range values, as JPEG uses; the WMV2 run takes the
    // limited-range format.
    Encoder(state, AV_CODEC_ID_MJPEG, AV_PIX_FMT_YUVJ420P);
}

void FfmpegWmv2(benchmark::State& state)
{
    Encoder(state, AV_CODEC_ID_WMV2, AV_PIX_FMT_YUV420P);
}

} // namespace

// One iteration is already 300 frames, so each benchmark runs once and its counters come from that
// single pass.
BENCHMARK(WriterMjpgAvi)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(FfmpegMjpeg)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(WriterWmv2)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(FfmpegWmv2)->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK_MAIN();
