// FFmpeg's flashsv encoder as the FLV benchmarks' peer: one thread, BGR24
// frames from the top, the key frame interval as the group size. Encodes
// `pictures` once and adds the encoding's seconds, read from the caller's
// clock `now` (wall-clock or processor time), and the packet bytes; answers
// an error text, empty when it worked.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

inline std::string EncodeFlashsv(const std::vector<const uint8_t*>& pictures, int width, int height, int rate, int gop,
                                 double (*now)(), double& seconds, double& bytes)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_FLASHSV);
    AVCodecContext* ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!ctx)
        return "flashsv missing";
    ctx->width = width;
    ctx->height = height;
    ctx->pix_fmt = AV_PIX_FMT_BGR24;
    ctx->time_base = { 1, rate };
    ctx->gop_size = gop;
    ctx->thread_count = 1;
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        return "flashsv did not open";
    }
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    frame->format = ctx->pix_fmt;
    frame->width = width;
    frame->height = height;
    auto drain = [&] {
        while (avcodec_receive_packet(ctx, packet) == 0) {
            bytes += packet->size;
            av_packet_unref(packet);
        }
    };
    const double start = now();
    for (size_t i = 0; i < pictures.size(); ++i) {
        frame->data[0] = const_cast<uint8_t*>(pictures[i]);
        frame->linesize[0] = width * 3;
        frame->pts = int64_t(i);
        avcodec_send_frame(ctx, frame);
        drain();
    }
    avcodec_send_frame(ctx, nullptr);
    drain();
    seconds += now() - start;
    frame->data[0] = nullptr;
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    return {};
}

} // namespace bench
