// Codecs backed by FFmpeg: encoders for the handlers the suite offers
// (MSVC/CRAM, MJPG, ZMBV, XVID/FMP4) and a decoder for any video FourCC
// that FFmpeg decodes, so that dropped AVI clips open. Frames go in and out
// as bottom-up DIBs; FFmpeg's pictures are converted with libswscale.
#include "media_internal.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace lintavo::media {
namespace {

// One row of the encoder table. Two handlers may share an FFmpeg encoder, so the handler, not the
// id, decides the FourCC written into the format block and the codec tag.
struct EncoderKind {
    DWORD handler;
    AVCodecID id;
    const char* description;
};

const EncoderKind kEncoders[] = {
    { mmioFOURCC('M', 'S', 'V', 'C'), AV_CODEC_ID_MSVIDEO1, "MSVC: 16-bit block vector quantiser" },
    { mmioFOURCC('C', 'R', 'A', 'M'), AV_CODEC_ID_MSVIDEO1, "CRAM: 16-bit block vector quantiser" },
    { mmioFOURCC('M', 'J', 'P', 'G'), AV_CODEC_ID_MJPEG, "MJPG: Motion JPEG" },
    { mmioFOURCC('Z', 'M', 'B', 'V'), AV_CODEC_ID_ZMBV, "ZMBV: zlib motion blocks" },
    { mmioFOURCC('X', 'V', 'I', 'D'), AV_CODEC_ID_MPEG4, "XVID: MPEG-4 Part 2" },
    { mmioFOURCC('F', 'M', 'P', '4'), AV_CODEC_ID_MPEG4, "FMP4: MPEG-4 Part 2" },
};

// Looks the handler up in upper case, as the table spells it, so 'xvid' finds XVID. The result
// points into the static table and stays valid for as long as a codec keeps it; null means the
// handler is not offered.
const EncoderKind* encoder_kind(DWORD handler)
{
    DWORD up = fourcc_upper(handler);
    for (const auto& k : kEncoders) {
        if (k.handler == up)
            return &k;
    }
    return nullptr;
}

// The FFmpeg layout of an uncompressed DIB's pixels: 16 bits are 5-5-5, and the fourth byte of 32
// is ignored. can_compress takes AV_PIX_FMT_NONE as a refusal of the depth.
AVPixelFormat dib_pixfmt(int bits)
{
    switch (bits) {
    case 8:
        return AV_PIX_FMT_PAL8;
    case 16:
        return AV_PIX_FMT_RGB555LE;
    case 24:
        return AV_PIX_FMT_BGR24;
    case 32:
        return AV_PIX_FMT_BGR0;
    default:
        return AV_PIX_FMT_NONE;
    }
}

// Copies the header out, since the bytes may be unaligned, and bounds both sides. A negative
// height (top-down rows) passes; compression and bit count are left to the callers.
bool read_header(const uint8_t* in, size_t n, BITMAPINFOHEADER& h)
{
    if (n < 40)
        return false;
    std::memcpy(&h, in, 40);
    return h.biWidth > 0 && h.biWidth <= kMaxFrameSide && h.biHeight != 0 && h.biHeight <= kMaxFrameSide
        && h.biHeight >= -kMaxFrameSide;
}

// Meant for headers that passed read_header, whose bounds keep the negation from overflowing.
LONG abs_height(const BITMAPINFOHEADER& h)
{
    return h.biHeight < 0 ? -h.biHeight : h.biHeight;
}

// A bottom-up 40-byte format block of the picture size of h.
std::vector<uint8_t> format_block(const BITMAPINFOHEADER& h, WORD bits, DWORD compression)
{
    BITMAPINFOHEADER o {};
    o.biSize = 40;
    o.biWidth = h.biWidth;
    // A top-down input of height -240 is described as 240, because the pictures are handed out
    // bottom-up whatever the input's row order.
    o.biHeight = abs_height(h);
    o.biPlanes = 1;
    o.biBitCount = bits;
    o.biCompression = compression;
    o.biSizeImage = dib_stride(o.biWidth, bits) * uint32_t(o.biHeight);
    std::vector<uint8_t> out(40);
    std::memcpy(out.data(), &o, 40);
    return out;
}

// The FFmpeg objects of one codec instance, freed together.
struct FfmpegObjects {
    AVCodecContext* ctx = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* pkt = nullptr;
    ~FfmpegObjects() { release(); }
    // Works on a half-built set too, as the FFmpeg free functions accept null. They also reset the
    // pointers passed by address, but sws_freeContext takes its pointer by value, so sws is
    // cleared by hand; otherwise the next release would free it twice.
    void release()
    {
        avcodec_free_context(&ctx);
        sws_freeContext(sws);
        sws = nullptr;
        av_frame_free(&frame);
        av_packet_free(&pkt);
    }
};

// Encodes DIBs one at a time. compress_begin builds the FFmpeg objects from the format, compress
// feeds them and compress_end frees them; outside that span ctx is null and compress answers
// ICERR_BADHANDLE.
class FfmpegCompressor : public Codec, FfmpegObjects {
    const EncoderKind* kind;
    BITMAPINFOHEADER in {};
    uint32_t palette[256] {};
    // Frames since compress_begin; serves both as the timestamp and as the position in the key
    // frame interval.
    int64_t count = 0;
    LONG key_every = 0;

    // The format the encoder is opened with and swscale converts to. For ZMBV it must agree with
    // out_bits: 16-bit input stays 5-5-5, and other depths, 8-bit included, become 32-bit.
    AVPixelFormat enc_pixfmt(int in_bits) const
    {
        switch (kind->id) {
        case AV_CODEC_ID_MSVIDEO1:
            return AV_PIX_FMT_RGB555LE;
        case AV_CODEC_ID_MJPEG:
            return AV_PIX_FMT_YUVJ420P;
        case AV_CODEC_ID_ZMBV:
            return in_bits == 16 ? AV_PIX_FMT_RGB555LE : AV_PIX_FMT_BGR0;
        default:
            return AV_PIX_FMT_YUV420P;
        }
    }
    // The bit count announced in the compressed format block, which can differ from the input's:
    // 24-bit input to MSVC is announced as 16.
    int out_bits(int in_bits) const
    {
        switch (kind->id) {
        case AV_CODEC_ID_MSVIDEO1:
            return 16;
        case AV_CODEC_ID_ZMBV:
            return in_bits == 16 ? 16 : 32;
        default:
            return 24;
        }
    }

public:
    explicit FfmpegCompressor(const EncoderKind* k)
        : kind(k)
    {
    }
    bool can_compress(const uint8_t* p, size_t n) override
    {
        BITMAPINFOHEADER h;
        if (!read_header(p, n, h) || h.biCompression != BI_RGB || dib_pixfmt(h.biBitCount) == AV_PIX_FMT_NONE)
            return false;
        // 4:2:0 and block codecs need even sides; MSVC needs multiples of 4.
        int align = kind->id == AV_CODEC_ID_MSVIDEO1 ? 4 : (kind->id == AV_CODEC_ID_ZMBV ? 1 : 2);
        return h.biWidth % align == 0 && abs_height(h) % align == 0;
    }
    std::vector<uint8_t> compress_format(const uint8_t* p, size_t n) override
    {
        if (!can_compress(p, n))
            return {};
        BITMAPINFOHEADER h;
        std::memcpy(&h, p, 40);
        return format_block(h, WORD(out_bits(h.biBitCount)), fourcc_upper(kind->handler));
    }
    DWORD max_compressed_size(const BITMAPINFOHEADER& h) override
    {
        // Any header may be asked about, so the product is taken in 64 bits.
        uint64_t size = uint64_t(dib_stride(h.biWidth, 32)) * dib_rows(h.biHeight) + 65536;
        return DWORD(std::min<uint64_t>(size, UINT32_MAX));
    }
    LRESULT compress_begin(const uint8_t* p, size_t n, LONG quality, LONG every, DWORD bps) override
    {
        // Drops what an earlier begin built, so beginning twice does not leak, and a format
        // refused on the next line leaves ctx null.
        release();
        if (!can_compress(p, n))
            return ICERR_BADFORMAT;
        std::memcpy(&in, p, 40);
        if (in.biBitCount == 8) {
            // The colour table follows a header of biSize bytes. A size below 40 or beyond the
            // block falls back to 40, which keeps n - hs from wrapping; the entries copied are
            // then limited to the bytes present.
            size_t hs = in.biSize >= 40 && in.biSize <= n ? in.biSize : 40;
            size_t entries = std::min<size_t>(dib_palette_entries(in), (n - hs) / 4);
            std::memcpy(palette, p + hs, entries * 4);
        }
        const AVCodec* codec = avcodec_find_encoder(kind->id);
        if (!codec)
            return ICERR_UNSUPPORTED;
        ctx = avcodec_alloc_context3(codec);
        frame = av_frame_alloc();
        pkt = av_packet_alloc();
        if (!ctx || !frame || !pkt)
            return ICERR_MEMORY;
        ctx->width = in.biWidth;
        ctx->height = abs_height(in);
        ctx->pix_fmt = enc_pixfmt(in.biBitCount);
        // Timestamps count frames, so the encoder works as if at 30 frames a second whatever the
        // clip's rate; a bit rate is spread over frames on that basis.
        ctx->time_base = { 1, 30 };
        ctx->framerate = { 30, 1 };
        ctx->codec_tag = fourcc_upper(kind->handler);
        // A single thread and no B-frames keep the encoder from holding frames back, as compress
        // wants a sample from the same call that brings the picture.
        ctx->thread_count = 1;
        ctx->max_b_frames = 0;
        key_every = every;
        ctx->gop_size = every > 0 ? every : 250;
        // A data rate, given in bytes a second, takes precedence over the quality: 100000 becomes
        // 800000 bits a second.
        if (bps > 0) {
            ctx->bit_rate = int64_t(bps) * 8;
        } else if (kind->id == AV_CODEC_ID_MJPEG || kind->id == AV_CODEC_ID_MPEG4) {
            LONG q = quality < 0 || quality > 10000 ? 7500 : quality;
            // Maps quality 0..10000 to quantiser 31..2, lower being finer. The default 7500 gives
            // 2 + 2500 * 29 / 10000 = 9.
            int qscale = 2 + int((10000 - q) * 29 / 10000);
            ctx->flags |= AV_CODEC_FLAG_QSCALE;
            ctx->global_quality = FF_QP2LAMBDA * qscale;
        }
        if (kind->id == AV_CODEC_ID_MJPEG) {
            ctx->color_range = AVCOL_RANGE_JPEG;
            ctx->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
        }
        if (avcodec_open2(ctx, codec, nullptr) < 0)
            return ICERR_BADFORMAT;
        // av_frame_get_buffer sizes its allocation from these three fields, so they are set before
        // it.
        frame->format = ctx->pix_fmt;
        frame->width = ctx->width;
        frame->height = ctx->height;
        if (av_frame_get_buffer(frame, 0) < 0)
            return ICERR_MEMORY;
        // Both sizes are the same: only the pixel format is converted, and the picture is not
        // scaled.
        sws = sws_getContext(ctx->width, ctx->height, dib_pixfmt(in.biBitCount), ctx->width, ctx->height, ctx->pix_fmt,
                             SWS_POINT, nullptr, nullptr, nullptr);
        if (!sws)
            return ICERR_BADFORMAT;
        count = 0;
        return ICERR_OK;
    }
    LRESULT compress(const uint8_t* bits, bool force_key, std::vector<uint8_t>& out, bool& key) override
    {
        if (!ctx)
            return ICERR_BADHANDLE;
        // The encoder may still hold a reference to the previous picture's buffer. This gives the
        // frame a buffer of its own in that case, so that converting the new picture does not
        // alter the old one.
        if (av_frame_make_writable(frame) < 0)
            return ICERR_MEMORY;
        int stride = int(dib_stride(in.biWidth, in.biBitCount));
        const uint8_t* src[4] = { bits, nullptr, nullptr, nullptr };
        int srcstride[4] = { stride, 0, 0, 0 };
        if (in.biHeight > 0) { // bottom-up: start at the last row and walk backwards
            // For 320x240 at 24 bits the stride is 960 and the start is byte 229440. A top-down
            // DIB is read forwards from its first byte.
            src[0] = bits + size_t(stride) * size_t(in.biHeight - 1);
            srcstride[0] = -stride;
        }
        // AV_PIX_FMT_PAL8 takes its 256 colours as the second plane.
        if (in.biBitCount == 8)
            src[1] = reinterpret_cast<const uint8_t*>(palette);
        sws_scale(sws, src, srcstride, 0, ctx->height, frame->data, frame->linesize);
        // The interval counts from compress_begin, not from the last key frame: with key_every 10,
        // a key forced at frame 7 is still followed by one at frame 10.
        bool want_key = force_key || count == 0 || (key_every > 0 && count % key_every == 0);
        frame->pict_type = want_key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        frame->key_frame = want_key ? 1 : 0;
        frame->pts = count++;
        if (avcodec_send_frame(ctx, frame) < 0)
            return ICERR_INTERNAL;
        int r = avcodec_receive_packet(ctx, pkt);
        // The encoder wants more input before it gives a packet. The sample is then empty, which
        // FfmpegDecompressor shows as a repeat of the last picture.
        if (r == AVERROR(EAGAIN)) {
            out.clear();
            key = false;
            return ICERR_OK;
        }
        if (r < 0)
            return ICERR_INTERNAL;
        out.assign(pkt->data, pkt->data + pkt->size);
        // Taken from the packet, not from want_key, because the encoder may choose a key frame by
        // itself, for instance when gop_size is reached.
        key = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
        av_packet_unref(pkt);
        return ICERR_OK;
    }
    void compress_end() override { release(); }
};

// Tries the FourCC as given before its upper-case form, since the tag table also holds mixed-case
// codes. The list of tables ends with a null.
AVCodecID decoder_id(DWORD compression)
{
    const AVCodecTag* const tags[] = { avformat_get_riff_video_tags(), nullptr };
    AVCodecID id = av_codec_get_id(tags, compression);
    if (id == AV_CODEC_ID_NONE)
        id = av_codec_get_id(tags, fourcc_upper(compression));
    return id;
}

// Decodes samples of one FourCC into 24-bit bottom-up DIBs. The latest picture is kept in last,
// and successful calls copy it out, whether or not the sample brought a new one.
class FfmpegDecompressor : public Codec, FfmpegObjects {
    DWORD compression;
    BITMAPINFOHEADER in {};
    std::vector<uint8_t> palette;
    bool palette_sent = false;
    std::vector<uint8_t> last, padded, rows;
    // sws_fmt is the pixel format sws was made for; it counts only while sws is not null.
    int sws_w = 0, sws_h = 0, sws_fmt = -1;

public:
    explicit FfmpegDecompressor(DWORD c)
        : compression(c)
    {
    }
    bool can_decompress(const uint8_t* p, size_t n) override
    {
        BITMAPINFOHEADER h;
        if (!read_header(p, n, h) || h.biCompression != compression)
            return false;
        AVCodecID id = decoder_id(compression);
        return id != AV_CODEC_ID_NONE && avcodec_find_decoder(id) != nullptr;
    }
    std::vector<uint8_t> decompress_format(const uint8_t* p, size_t n) override
    {
        if (!can_decompress(p, n))
            return {};
        BITMAPINFOHEADER h;
        std::memcpy(&h, p, 40);
        return format_block(h, 24, BI_RGB);
    }
    LRESULT decompress_begin(const uint8_t* p, size_t n, const BITMAPINFOHEADER&) override
    {
        release();
        if (!can_decompress(p, n))
            return ICERR_BADFORMAT;
        std::memcpy(&in, p, 40);
        const AVCodec* codec = avcodec_find_decoder(decoder_id(compression));
        ctx = avcodec_alloc_context3(codec);
        frame = av_frame_alloc();
        pkt = av_packet_alloc();
        if (!ctx || !frame || !pkt)
            return ICERR_MEMORY;
        ctx->width = in.biWidth;
        ctx->height = abs_height(in);
        // Some decoders choose their pixel layout by this, such as 8-bit palette or 16-bit in MSVC
        // video.
        ctx->bits_per_coded_sample = in.biBitCount;
        ctx->codec_tag = compression;
        ctx->thread_count = 1;
        size_t hs = in.biSize >= 40 && in.biSize <= n ? in.biSize : 40;
        // Bytes between the 40-byte header and biSize are the codec's own setup data: a biSize of
        // 68 carries 28. FFmpeg requires zeroed padding behind them, and av_mallocz because the
        // context frees the block itself.
        if (hs > 40) {
            ctx->extradata = static_cast<uint8_t*>(av_mallocz(hs - 40 + AV_INPUT_BUFFER_PADDING_SIZE));
            if (!ctx->extradata)
                return ICERR_MEMORY;
            std::memcpy(ctx->extradata, p + 40, hs - 40);
            ctx->extradata_size = int(hs - 40);
        }
        palette.clear();
        if (in.biBitCount <= 8 && n > hs) {
            size_t entries = std::min<size_t>((n - hs) / 4, 256);
            // The side data has a fixed size of 256 entries, so a shorter table is filled up with
            // zeros.
            palette.assign(AVPALETTE_SIZE, 0);
            std::memcpy(palette.data(), p + hs, entries * 4);
        }
        palette_sent = false;
        if (avcodec_open2(ctx, codec, nullptr) < 0)
            return ICERR_BADFORMAT;
        // Black until a first picture is decoded. Row padding stays zero afterwards, as only pixel
        // bytes are copied in.
        last.assign(size_t(dib_stride(in.biWidth, 24)) * size_t(abs_height(in)), 0);
        return ICERR_OK;
    }
    LRESULT decompress(const uint8_t* data, size_t n, uint8_t* out, DWORD) override
    {
        if (!ctx)
            return ICERR_BADHANDLE;
        if (n > 0) {
            // Decoders may read beyond the end of the data, so FFmpeg requires this zeroed tail.
            padded.assign(n + AV_INPUT_BUFFER_PADDING_SIZE, 0);
            std::memcpy(padded.data(), data, n);
            av_packet_unref(pkt);
            pkt->data = padded.data();
            pkt->size = int(n);
            // The colour table goes along with the first non-empty sample after decompress_begin.
            if (!palette.empty() && !palette_sent) {
                uint8_t* side = av_packet_new_side_data(pkt, AV_PKT_DATA_PALETTE, AVPALETTE_SIZE);
                if (side)
                    std::memcpy(side, palette.data(), AVPALETTE_SIZE);
                palette_sent = true;
            }
            int r = avcodec_send_packet(ctx, pkt);
            av_packet_free_side_data(pkt);
            // The packet only borrowed padded, which the next call refills and may reallocate.
            pkt->data = nullptr;
            pkt->size = 0;
            if (r < 0 && r != AVERROR(EAGAIN))
                return ICERR_BADFORMAT;
            r = avcodec_receive_frame(ctx, frame);
            if (r == 0) {
                // last was sized from the format block; a larger picture would be written past its
                // end.
                if (frame->width != in.biWidth || frame->height != abs_height(in)) {
                    av_frame_unref(frame);
                    return ICERR_BADFORMAT;
                }
                // The decoder's pixel format is known only once a picture arrives and may change
                // in mid-stream, so the converter is made here and not in decompress_begin.
                if (!sws || sws_fmt != frame->format) {
                    sws_freeContext(sws);
                    sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                         frame->height, AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
                    sws_fmt = frame->format;
                }
                if (!sws)
                    return ICERR_BADFORMAT;
                // swscale's packed-pixel writers may store past a row's last
                // pixel (up to 16 bytes at widths that are no multiple of 8),
                // which in the DIB would overwrite the next row's first pixels
                // and, on the last row, the bytes after the buffer. The
                // picture goes into rows with room to spare, then bottom-up
                // into the DIB.
                const size_t stride = dib_stride(in.biWidth, 24), width = size_t(frame->width) * 3;
                // Rounded down to a multiple of 32, which leaves 33 to 64 bytes behind each row. A
                // width of 322 gives 966 bytes of pixels and a spare of 1030 & ~31 = 1024.
                const int spare = int(width + 64) & ~31;
                rows.resize(size_t(spare) * size_t(frame->height) + 64);
                uint8_t* dst[4] = { rows.data(), nullptr, nullptr, nullptr };
                int dststride[4] = { spare, 0, 0, 0 };
                sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dststride);
                for (int y = 0; y < frame->height; ++y)
                    std::memcpy(last.data() + stride * size_t(frame->height - 1 - y), rows.data() + size_t(spare) * y,
                                width);
                av_frame_unref(frame);
            } else if (r != AVERROR(EAGAIN)) {
                return ICERR_BADFORMAT;
            }
        }
        std::memcpy(out, last.data(), last.size());
        return ICERR_OK;
    }
    void decompress_end() override { release(); }
};

} // namespace

// Needs both a row in the table and an encoder in the FFmpeg library in use, which may be built
// without some.
bool ffmpeg_can_encode(DWORD handler)
{
    const EncoderKind* k = encoder_kind(handler);
    return k && avcodec_find_encoder(k->id) != nullptr;
}

const char* ffmpeg_codec_description(DWORD handler)
{
    const EncoderKind* k = encoder_kind(handler);
    return k ? k->description : nullptr;
}

std::unique_ptr<Codec> make_ffmpeg_compressor(DWORD handler)
{
    const EncoderKind* k = encoder_kind(handler);
    if (!k || !avcodec_find_encoder(k->id))
        return nullptr;
    return std::make_unique<FfmpegCompressor>(k);
}

std::unique_ptr<Codec> make_ffmpeg_decompressor(DWORD compression)
{
    AVCodecID id = decoder_id(compression);
    // Uncompressed video is turned away although FFmpeg has a decoder for it.
    if (id == AV_CODEC_ID_NONE || id == AV_CODEC_ID_RAWVIDEO || !avcodec_find_decoder(id))
        return nullptr;
    // Keeps the FourCC in its given case, because can_decompress compares it exactly with
    // biCompression.
    return std::make_unique<FfmpegDecompressor>(compression);
}

} // namespace lintavo::media
