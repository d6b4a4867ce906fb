// The Windows Media writer on FFmpeg: one input per profile stream, RGB24
// pictures scaled and converted by libswscale into the "wmv2" encoder, PCM
// resampled by libswresample into the "wmav2" encoder, both muxed by "asf".
#include "wm_internal.h"

#include <win32/unicode.h>

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace lintavo::media {
namespace {

constexpr LONGLONG kUnitsPerSecond = 10000000;
constexpr int kLowestWmaBitrate = 24000;

// Translates an FFmpeg error for the caller. Only a full disk, lack of memory and a bad argument
// keep their meaning; other values, including non-negative ones, become E_FAIL.
HRESULT FromAv(int err)
{
    if (err == AVERROR(ENOSPC))
        return HRESULT_FROM_WIN32(ERROR_DISK_FULL);
    if (err == AVERROR(ENOMEM))
        return E_OUTOFMEMORY;
    if (err == AVERROR(EINVAL))
        return E_INVALIDARG;
    return E_FAIL;
}

// A sample buffer of fixed capacity, filled by the caller and passed to WriteSample. The length in
// use starts at the full capacity and can never exceed it.
class Buffer final : public win32::ComObject<INSSBuffer, IID_INSSBuffer> {
public:
    explicit Buffer(DWORD size)
        : m_bytes(size)
        , m_length(size)
    {
    }
    HRESULT STDMETHODCALLTYPE GetLength(DWORD* length) override
    {
        if (!length)
            return E_POINTER;
        *length = m_length;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetLength(DWORD length) override
    {
        if (length > m_bytes.size())
            return E_INVALIDARG;
        // Only the count changes and the vector is not resized, so pointers handed out by
        // GetBuffer stay valid.
        m_length = length;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMaxLength(DWORD* length) override
    {
        if (!length)
            return E_POINTER;
        *length = DWORD(m_bytes.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetBuffer(BYTE** buffer) override
    {
        if (!buffer)
            return E_POINTER;
        *buffer = m_bytes.data();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetBufferAndLength(BYTE** buffer, DWORD* length) override
    {
        if (!buffer || !length)
            return E_POINTER;
        *buffer = m_bytes.data();
        *length = m_length;
        return S_OK;
    }

private:
    std::vector<BYTE> m_bytes;
    DWORD m_length;
};

// Holds a copy of an input's media type for the caller to inspect and edit. Changes have no effect
// on the writer until the object is passed to SetInputProps.
class InputProps final : public IWMInputMediaProps {
public:
    InputProps(const MediaType& type, const std::u16string& connection)
        : m_media(type)
        , m_connection(connection)
    {
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // One object answers for the base and the derived properties interface as well as
        // IUnknown, and all three get the same pointer.
        if (iid == IID_IUnknown || iid == IID_IWMMediaProps || iid == IID_IWMInputMediaProps) {
            *object = static_cast<IWMInputMediaProps*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return m_references.fetch_add(1) + 1; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        ULONG left = m_references.fetch_sub(1) - 1;
        if (!left)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetType(GUID* type) override
    {
        if (!type)
            return E_POINTER;
        *type = m_media.head.majortype;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) override
    {
        return m_media.CopyOut(type, size);
    }
    HRESULT STDMETHODCALLTYPE SetMediaType(WM_MEDIA_TYPE* type) override
    {
        if (!type)
            return E_POINTER;
        // The format may change but not the kind of media: an audio input cannot be turned into a
        // video input.
        if (type->majortype != m_media.head.majortype)
            return E_INVALIDARG;
        return m_media.Assign(type);
    }
    HRESULT STDMETHODCALLTYPE GetConnectionName(WCHAR* name, WORD* length) override
    {
        if (!length)
            return E_POINTER;
        DWORD wide = *length;
        HRESULT hr = CopyName(m_connection, name, &wide);
        *length = WORD(wide);
        return hr;
    }

    const MediaType& media_type() const { return m_media; }

private:
    // Private so that the object can only go away through Release when the count reaches zero. The
    // count starts at 1, which is the creator's reference.
    ~InputProps() = default;

    std::atomic<ULONG> m_references { 1 };
    MediaType m_media;
    std::u16string m_connection;
};

// The input format a stream takes until SetInputProps says otherwise: PCM
// 16 bits of the stream's channels and rate, or RGB24 at the stream's size.
MediaType DefaultInput(const StreamConfig& stream)
{
    MediaType in;
    in.set = true;
    in.head.majortype = stream.media_type().head.majortype;
    in.head.bFixedSizeSamples = TRUE;
    if (const auto* wave = stream.media_type().As<WAVEFORMATEX>(WMFORMAT_WaveFormatEx)) {
        WAVEFORMATEX pcm {};
        pcm.wFormatTag = WAVE_FORMAT_PCM;
        pcm.nChannels = wave->nChannels;
        pcm.nSamplesPerSec = wave->nSamplesPerSec;
        pcm.wBitsPerSample = 16;
        // Two bytes per channel: stereo at 44100 Hz gives blocks of 4 bytes and 176400 bytes per
        // second.
        pcm.nBlockAlign = WORD(2 * pcm.nChannels);
        pcm.nAvgBytesPerSec = pcm.nBlockAlign * pcm.nSamplesPerSec;
        in.head.subtype = WMMEDIASUBTYPE_PCM;
        in.head.formattype = WMFORMAT_WaveFormatEx;
        in.head.lSampleSize = pcm.nBlockAlign;
        auto* p = reinterpret_cast<const BYTE*>(&pcm);
        in.format.assign(p, p + sizeof pcm);
    } else if (const auto* video = stream.media_type().As<WMVIDEOINFOHEADER>(WMFORMAT_VideoInfo)) {
        // Starting from the stream's own header keeps its size, frame time and the sign of its
        // height, which tells the row order. Only the header is stored below; the codec's private
        // bytes have no place in RGB.
        WMVIDEOINFOHEADER rgb = *video;
        rgb.bmiHeader.biCompression = BI_RGB;
        rgb.bmiHeader.biBitCount = 24;
        rgb.bmiHeader.biPlanes = 1;
        LONG height = rgb.bmiHeader.biHeight < 0 ? -rgb.bmiHeader.biHeight : rgb.bmiHeader.biHeight;
        // Rows of a Windows bitmap are padded to a multiple of 4 bytes. A picture 5 wide and 3
        // high has rows of 15 bytes padded to 16, so 48 bytes in all.
        rgb.bmiHeader.biSizeImage = DWORD((rgb.bmiHeader.biWidth * 3 + 3) / 4 * 4 * height);
        in.head.subtype = WMMEDIASUBTYPE_RGB24;
        in.head.formattype = WMFORMAT_VideoInfo;
        in.head.lSampleSize = rgb.bmiHeader.biSizeImage;
        auto* p = reinterpret_cast<const BYTE*>(&rgb);
        in.format.assign(p, p + sizeof rgb);
    }
    return in;
}

// The video codecs asked for that are written as WMV2.
const GUID* const kVideoAsked[]
    = { &WMMEDIASUBTYPE_MSS1, &WMMEDIASUBTYPE_MSS2, &WMMEDIASUBTYPE_WMV3, &WMMEDIASUBTYPE_WMV2 };

// Everything the writer keeps for one profile stream. The stream and type last across files; the
// FFmpeg objects exist from BeginWriting until Close frees them. The muxed stream is owned by the
// muxer.
struct Input {
    StreamConfig* stream = nullptr; // the writer's reference
    MediaType type;                 // what the caller hands in
    AVCodecContext* encoder = nullptr;
    AVStream* muxed = nullptr;
    AVFrame* frame = nullptr;
    // Video.
    SwsContext* scaler = nullptr;
    int in_width = 0, in_height = 0;
    bool bottom_up = true;
    DWORD image_size = 0;
    LONGLONG frame_time = 0;
    // Presentation time of the last picture in encoder ticks; -1 lets the first picture have time
    // 0.
    int64_t last_pts = -1;
    // Sound.
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;
    int in_rate = 0, in_channels = 0, in_bits = 0;
    int64_t in_samples = 0;  // input samples taken, silence included
    int64_t out_samples = 0; // encoder samples sent
};

// Encodes and muxes in the caller's thread with no locking. A profile and a file name are set
// first, then BeginWriting, any number of WriteSample calls and EndWriting. The same inputs can
// then be used for another file.
class Writer final : public win32::ComObject<IWMWriter, IID_IWMWriter> {
public:
    HRESULT STDMETHODCALLTYPE SetProfile(IWMProfile* profile) override;
    HRESULT STDMETHODCALLTYPE SetOutputFilename(const WCHAR* filename) override;
    HRESULT STDMETHODCALLTYPE GetInputCount(DWORD* count) override;
    HRESULT STDMETHODCALLTYPE GetInputProps(DWORD input, IWMInputMediaProps** props) override;
    HRESULT STDMETHODCALLTYPE SetInputProps(DWORD input, IWMInputMediaProps* props) override;
    HRESULT STDMETHODCALLTYPE BeginWriting() override;
    HRESULT STDMETHODCALLTYPE EndWriting() override;
    HRESULT STDMETHODCALLTYPE AllocateSample(DWORD size, INSSBuffer** sample) override;
    HRESULT STDMETHODCALLTYPE WriteSample(DWORD input, QWORD time, DWORD flags, INSSBuffer* sample) override;
    HRESULT STDMETHODCALLTYPE Flush() override;

private:
    ~Writer() override
    {
        Close();
        ReleaseInputs();
    }

    // Idle means no file is open and the settings may change. Failed is entered through Fail while
    // writing: the first error is kept and returned by later writes until EndWriting cleans up.
    enum class State { Idle, Writing, Failed };

    // Frees the encoders and the muxer, closing the file; the inputs stay.
    void Close();
    void ReleaseInputs();
    HRESULT NewEncoder(Input& in, AVCodecID id);
    HRESULT OpenEncoder(Input& in);
    HRESULT OpenVideo(Input& in);
    HRESULT OpenAudio(Input& in);
    HRESULT Encode(Input& in, AVFrame* frame);
    HRESULT FeedAudio(Input& in, const uint8_t* data, int samples);
    HRESULT SendAudio(Input& in, bool last);
    HRESULT Fail(HRESULT hr)
    {
        m_state = State::Failed;
        m_error = hr;
        return hr;
    }

    std::vector<Input> m_inputs;
    std::string m_path;
    AVFormatContext* m_muxer = nullptr;
    AVPacket* m_packet = nullptr;
    State m_state = State::Idle;
    HRESULT m_error = S_OK;
};

// Works on a half-built set as well, because the FFmpeg free functions used here accept null.
// BeginWriting relies on this when one of several inputs fails to open. No trailer is written
// here; that is done by EndWriting.
void Writer::Close()
{
    for (Input& in : m_inputs) {
        avcodec_free_context(&in.encoder);
        av_frame_free(&in.frame);
        sws_freeContext(in.scaler);
        // sws_freeContext takes the pointer by value, so it has to be cleared by hand or a later
        // Close would free the scaler twice.
        in.scaler = nullptr;
        swr_free(&in.resampler);
        if (in.fifo)
            av_audio_fifo_free(in.fifo);
        in.fifo = nullptr;
        // Only forgotten, not freed: avformat_free_context below frees the muxer's streams.
        in.muxed = nullptr;
    }
    if (m_muxer) {
        if (m_muxer->pb)
            avio_closep(&m_muxer->pb);
        avformat_free_context(m_muxer);
        m_muxer = nullptr;
    }
    av_packet_free(&m_packet);
    m_state = State::Idle;
}

void Writer::ReleaseInputs()
{
    for (Input& in : m_inputs)
        in.stream->Release();
    m_inputs.clear();
}

HRESULT Writer::SetProfile(IWMProfile* profile)
{
    if (m_state != State::Idle)
        return E_UNEXPECTED;
    // Only this library's own profile class gives access to its stream objects, so a foreign
    // implementation or a null pointer is refused. The check comes before ReleaseInputs, which
    // leaves the present inputs intact on refusal.
    auto* ours = dynamic_cast<Profile*>(profile);
    if (!ours)
        return E_INVALIDARG;
    ReleaseInputs();
    for (StreamConfig* s : ours->streams()) {
        Input in;
        // The writer works on its own clone of each stream and holds a reference to it, which
        // ReleaseInputs drops.
        in.stream = s->Clone();
        in.type = DefaultInput(*in.stream);
        m_inputs.push_back(std::move(in));
    }
    return S_OK;
}

HRESULT Writer::SetOutputFilename(const WCHAR* filename)
{
    if (!filename)
        return E_POINTER;
    if (m_state == State::Writing)
        return E_UNEXPECTED;
    // With a length of -1 the size includes the terminating null: "a.wmv" gives 6, an empty name 1
    // and a failed conversion 0. The last two are refused, and the terminator is cut off after the
    // conversion.
    int size = WideCharToMultiByte(CP_UTF8, 0, filename, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return E_INVALIDARG;
    std::string path(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, filename, -1, path.data(), size, nullptr, nullptr);
    path.resize(size_t(size - 1));
    m_path = path;
    return S_OK;
}

HRESULT Writer::GetInputCount(DWORD* count)
{
    if (!count)
        return E_POINTER;
    *count = DWORD(m_inputs.size());
    return S_OK;
}

HRESULT Writer::GetInputProps(DWORD input, IWMInputMediaProps** props)
{
    if (!props)
        return E_POINTER;
    *props = nullptr;
    if (input >= m_inputs.size())
        return E_INVALIDARG;
    // The first call, with no buffer, asks for the length and the second fetches the name. The
    // length includes the terminator, which is removed; a length of 0 is handled apart so that the
    // subtraction cannot go below zero.
    WORD length = 0;
    m_inputs[input].stream->GetConnectionName(nullptr, &length);
    std::u16string connection(length, u'\0');
    m_inputs[input].stream->GetConnectionName(connection.data(), &length);
    connection.resize(length ? length - 1 : 0);
    *props = new InputProps(m_inputs[input].type, connection);
    return S_OK;
}

HRESULT Writer::SetInputProps(DWORD input, IWMInputMediaProps* props)
{
    if (!props)
        return E_POINTER;
    if (input >= m_inputs.size())
        return E_INVALIDARG;
    if (m_state != State::Idle)
        return E_UNEXPECTED;
    auto* ours = dynamic_cast<InputProps*>(props);
    if (!ours || !ours->media_type().set)
        return E_INVALIDARG;
    // Only the kind of object and the presence of a type are checked here. Whether the format can
    // be converted for the stream is decided by OpenVideo or OpenAudio, so an unsuitable one is
    // reported by BeginWriting.
    m_inputs[input].type = ours->media_type();
    return S_OK;
}

HRESULT Writer::NewEncoder(Input& in, AVCodecID id)
{
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec)
        return E_FAIL;
    in.encoder = avcodec_alloc_context3(codec);
    return in.encoder ? S_OK : E_OUTOFMEMORY;
}

// An encoder that refuses its settings refuses the media type.
HRESULT Writer::OpenEncoder(Input& in)
{
    // Must be set before the encoder is opened, as it tells the encoder to put its setup data into
    // extradata. BeginWriting then copies that to the muxer's stream for the file header.
    if (m_muxer->oformat->flags & AVFMT_GLOBALHEADER)
        in.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return avcodec_open2(in.encoder, in.encoder->codec, nullptr) < 0 ? E_INVALIDARG : S_OK;
}

// WMV2 at the stream's size, bit rate and key-frame spacing; the quality
// bounds the quantiser from 31 (0) down to 2 (100).
HRESULT Writer::OpenVideo(Input& in)
{
    const auto* out = in.stream->media_type().As<WMVIDEOINFOHEADER>(WMFORMAT_VideoInfo);
    const auto* src = in.type.As<WMVIDEOINFOHEADER>(WMFORMAT_VideoInfo);
    const GUID& asked = in.stream->media_type().head.subtype;
    bool known
        = std::any_of(std::begin(kVideoAsked), std::end(kVideoAsked), [&](const GUID* g) { return *g == asked; });
    if (!out || !src || !known || in.type.head.subtype != WMMEDIASUBTYPE_RGB24 || src->bmiHeader.biBitCount != 24)
        return E_INVALIDARG;
    int width = out->bmiHeader.biWidth;
    int height = std::abs(out->bmiHeader.biHeight);
    in.in_width = src->bmiHeader.biWidth;
    in.in_height = std::abs(src->bmiHeader.biHeight);
    // In a Windows bitmap a positive height means that the bottom row is stored first. WriteSample
    // uses this flag to turn the picture the right way up.
    in.bottom_up = src->bmiHeader.biHeight > 0;
    if (width <= 0 || height <= 0 || in.in_width <= 0 || in.in_height <= 0 || in.in_width > 16384
        || in.in_height > 16384)
        return E_INVALIDARG;
    // The limit of 16384 on both sides keeps this within 32 bits: 49152 bytes a row times 16384
    // rows is 805306368.
    in.image_size = DWORD((in.in_width * 3 + 3) / 4 * 4) * DWORD(in.in_height);
    in.frame_time = out->AvgTimePerFrame ? out->AvgTimePerFrame : src->AvgTimePerFrame;
    if (in.frame_time <= 0)
        return E_INVALIDARG;

    HRESULT hr = NewEncoder(in, AV_CODEC_ID_WMV2);
    if (FAILED(hr))
        return hr;
    AVCodecContext* c = in.encoder;
    c->width = width;
    c->height = height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    int num = 0, den = 0;
    // One tick is one frame. A frame time of 400000 over 10000000 reduces to 1/25, and both terms
    // are kept to at most 65535, so an awkward frame time may be approximated.
    av_reduce(&num, &den, in.frame_time, kUnitsPerSecond, 65535);
    c->time_base = AVRational { num, den };
    c->framerate = AVRational { den, num };
    DWORD bitrate = in.stream->bitrate() ? in.stream->bitrate() : out->dwBitRate;
    if (bitrate)
        c->bit_rate = bitrate;
    // Spacing divided by frame time gives the distance in frames: 30000000 / 400000 is 75. The
    // lower bound turns a spacing shorter than one frame into 1 instead of 0.
    if (in.stream->key_frame_spacing())
        c->gop_size = int(std::clamp<LONGLONG>(in.stream->key_frame_spacing() / in.frame_time, 1, 100000));
    c->qmin = 2;
    // Integer arithmetic: quality 0 gives 31, 50 gives 31 - 14 = 17 and 100 gives 2, equal to
    // qmin.
    c->qmax = 31 - int(in.stream->quality()) * 29 / 100;
    if (FAILED(hr = OpenEncoder(in)))
        return hr;
    // Windows RGB24 stores blue first, which FFmpeg calls BGR24. The scaler also handles an input
    // size that differs from the stream's.
    in.scaler = sws_getContext(in.in_width, in.in_height, AV_PIX_FMT_BGR24, width, height, AV_PIX_FMT_YUV420P,
                               SWS_BILINEAR, nullptr, nullptr, nullptr);
    in.frame = av_frame_alloc();
    if (!in.scaler || !in.frame)
        return E_OUTOFMEMORY;
    in.frame->format = c->pix_fmt;
    in.frame->width = width;
    in.frame->height = height;
    int err = av_frame_get_buffer(in.frame, 0);
    return err < 0 ? FromAv(err) : S_OK;
}

// WMA 2 at the stream's channels and rate, at least at the encoder's lowest
// bit rate; PCM of 8 or 16 bits goes in.
HRESULT Writer::OpenAudio(Input& in)
{
    const auto* out = in.stream->media_type().As<WAVEFORMATEX>(WMFORMAT_WaveFormatEx);
    const auto* src = in.type.As<WAVEFORMATEX>(WMFORMAT_WaveFormatEx);
    if (!out || !src || in.type.head.subtype != WMMEDIASUBTYPE_PCM || src->wFormatTag != WAVE_FORMAT_PCM)
        return E_INVALIDARG;
    // The block size has to match channels and bits exactly. This also ensures that it is not
    // zero, which WriteSample needs when it divides by it.
    if ((src->wBitsPerSample != 8 && src->wBitsPerSample != 16) || src->nChannels < 1 || src->nChannels > 2
        || !src->nSamplesPerSec || src->nBlockAlign != src->nChannels * src->wBitsPerSample / 8)
        return E_INVALIDARG;
    if (out->nChannels < 1 || out->nChannels > 2 || !out->nSamplesPerSec)
        return E_INVALIDARG;
    in.in_rate = int(src->nSamplesPerSec);
    in.in_channels = src->nChannels;
    in.in_bits = src->wBitsPerSample;

    HRESULT hr = NewEncoder(in, AV_CODEC_ID_WMAV2);
    if (FAILED(hr))
        return hr;
    AVCodecContext* c = in.encoder;
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = int(out->nSamplesPerSec);
    av_channel_layout_default(&c->ch_layout, out->nChannels);
    // One tick is one sample, so SendAudio can use its running sample count as the time stamp.
    c->time_base = AVRational { 1, c->sample_rate };
    // The stream's own bit rate wins; otherwise the rate comes from the format's bytes per second.
    // 2000 bytes per second is 16000 bits, which is raised to 24000.
    int64_t asked = in.stream->bitrate() ? in.stream->bitrate() : int64_t(out->nAvgBytesPerSec) * 8;
    c->bit_rate = std::max<int64_t>(asked, kLowestWmaBitrate);
    if (FAILED(hr = OpenEncoder(in)))
        return hr;

    AVChannelLayout in_layout;
    av_channel_layout_default(&in_layout, in.in_channels);
    int err = swr_alloc_set_opts2(&in.resampler, &c->ch_layout, c->sample_fmt, c->sample_rate, &in_layout,
                                  in.in_bits == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16, in.in_rate, 0, nullptr);
    if (err < 0 || (err = swr_init(in.resampler)) < 0)
        return FromAv(err);
    // The encoder's frame size is known only after it has been opened. It is just the starting
    // capacity, since the queue grows when more is written.
    in.fifo = av_audio_fifo_alloc(c->sample_fmt, c->ch_layout.nb_channels, c->frame_size);
    in.frame = av_frame_alloc();
    if (!in.fifo || !in.frame)
        return E_OUTOFMEMORY;
    return S_OK;
}

HRESULT Writer::BeginWriting()
{
    if (m_state != State::Idle)
        return E_UNEXPECTED;
    if (m_path.empty() || m_inputs.empty())
        return E_UNEXPECTED;
    int err = avformat_alloc_output_context2(&m_muxer, nullptr, "asf", m_path.c_str());
    if (err < 0 || !m_muxer)
        return FromAv(err);
    m_packet = av_packet_alloc();
    if (!m_packet)
        return E_OUTOFMEMORY;
    m_state = State::Writing;
    m_error = S_OK;
    for (Input& in : m_inputs) {
        in.last_pts = -1;
        in.in_samples = in.out_samples = 0;
        HRESULT hr = in.stream->IsVideo() ? OpenVideo(in) : OpenAudio(in);
        if (FAILED(hr)) {
            Close();
            return hr;
        }
        in.muxed = avformat_new_stream(m_muxer, nullptr);
        if (!in.muxed || avcodec_parameters_from_context(in.muxed->codecpar, in.encoder) < 0) {
            Close();
            return E_OUTOFMEMORY;
        }
        // Only a wish: writing the header may replace this time base, which is why Encode rescales
        // each packet instead of assuming that both are equal.
        in.muxed->time_base = in.encoder->time_base;
    }
    // The file is opened after every input has been accepted, so a refused format does not create
    // or truncate it. The header comes last because it describes all the streams.
    err = avio_open(&m_muxer->pb, m_path.c_str(), AVIO_FLAG_WRITE);
    if (err >= 0)
        err = avformat_write_header(m_muxer, nullptr);
    if (err < 0) {
        Close();
        return FromAv(err);
    }
    return S_OK;
}

// Hands one frame to the encoder and muxes each packet that comes out, which may be none or
// several. A null frame tells the encoder that the input has ended and makes it give up what it
// still holds.
HRESULT Writer::Encode(Input& in, AVFrame* frame)
{
    int err = avcodec_send_frame(in.encoder, frame);
    if (err < 0)
        return Fail(FromAv(err));
    while ((err = avcodec_receive_packet(in.encoder, m_packet)) >= 0) {
        av_packet_rescale_ts(m_packet, in.encoder->time_base, in.muxed->time_base);
        m_packet->stream_index = in.muxed->index;
        // The muxer takes over the packet's data and leaves the packet blank, so one packet object
        // serves all inputs.
        err = av_interleaved_write_frame(m_muxer, m_packet);
        if (err < 0)
            return Fail(FromAv(err));
        // Output is buffered, so a failed disk write may show up only in the I/O context and not
        // in the result above.
        if (m_muxer->pb->error < 0)
            return Fail(FromAv(m_muxer->pb->error));
    }
    // EAGAIN means that the encoder wants more input and EOF that it is drained. Both are the
    // normal end of the loop.
    if (err != AVERROR(EAGAIN) && err != AVERROR_EOF)
        return Fail(FromAv(err));
    return S_OK;
}

// Sends whole encoder frames from the queue; the last call pads the rest
// with silence, as the encoder takes only whole frames.
HRESULT Writer::SendAudio(Input& in, bool last)
{
    int frame_size = in.encoder->frame_size;
    while (av_audio_fifo_size(in.fifo) >= frame_size || (last && av_audio_fifo_size(in.fifo) > 0)) {
        // Each frame gets a new buffer because the encoder may still hold a reference to the
        // previous one.
        av_frame_unref(in.frame);
        in.frame->format = in.encoder->sample_fmt;
        in.frame->nb_samples = frame_size;
        in.frame->sample_rate = in.encoder->sample_rate;
        av_channel_layout_copy(&in.frame->ch_layout, &in.encoder->ch_layout);
        int err = av_frame_get_buffer(in.frame, 0);
        if (err < 0)
            return Fail(FromAv(err));
        // The whole frame is silenced first and then overwritten with what the queue has. With a
        // frame size of 2048 and 904 samples left, the last frame keeps 1144 samples of silence.
        av_samples_set_silence(in.frame->extended_data, 0, frame_size, in.encoder->ch_layout.nb_channels,
                               in.encoder->sample_fmt);
        av_audio_fifo_read(in.fifo, reinterpret_cast<void**>(in.frame->extended_data), frame_size);
        in.frame->pts = in.out_samples;
        in.out_samples += frame_size;
        HRESULT hr = Encode(in, in.frame);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Converts input samples to the encoder's format and rate, queues them and sends the frames that
// are complete. Null data with 0 samples makes the resampler release what it has been holding
// back, as EndWriting needs.
HRESULT Writer::FeedAudio(Input& in, const uint8_t* data, int samples)
{
    int room = swr_get_out_samples(in.resampler, samples);
    if (room < 0)
        return Fail(FromAv(room));
    uint8_t** planes = nullptr;
    // At least one sample is allocated even when no output is expected, since an allocation for 0
    // samples would fail.
    int err = av_samples_alloc_array_and_samples(&planes, nullptr, in.encoder->ch_layout.nb_channels, std::max(room, 1),
                                                 in.encoder->sample_fmt, 0);
    if (err < 0)
        return Fail(FromAv(err));
    const uint8_t* source[1] = { data };
    int made = swr_convert(in.resampler, planes, room, data ? source : nullptr, samples);
    if (made > 0 && av_audio_fifo_write(in.fifo, reinterpret_cast<void**>(planes), made) < made)
        made = AVERROR(ENOMEM);
    // All planes lie in one block that starts at the first plane; the second call frees the array
    // of pointers.
    av_freep(&planes[0]);
    av_freep(&planes);
    if (made < 0)
        return Fail(FromAv(made));
    return SendAudio(in, false);
}

HRESULT Writer::WriteSample(DWORD input, QWORD time, DWORD flags, INSSBuffer* sample)
{
    if (!sample)
        return E_POINTER;
    if (m_state == State::Failed)
        return m_error;
    if (m_state != State::Writing)
        return E_UNEXPECTED;
    if (input >= m_inputs.size())
        return E_INVALIDARG;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    if (FAILED(sample->GetBufferAndLength(&bytes, &length)) || !bytes)
        return E_INVALIDARG;
    Input& in = m_inputs[input];

    if (in.stream->IsVideo()) {
        // A bad argument is refused without Fail, so the caller can carry on with the next sample.
        // Bytes beyond the picture are ignored.
        if (length < in.image_size)
            return E_INVALIDARG;
        // The encoder may still refer to the last picture, and scaling straight into the same
        // frame would change it.
        int err = av_frame_make_writable(in.frame);
        if (err < 0)
            return Fail(FromAv(err));
        int stride = (in.in_width * 3 + 3) / 4 * 4;
        // A bottom-up picture is read from its last row with a negative stride, which flips it.
        // With rows of 16 bytes and a height of 3, reading starts at byte 32 and goes back.
        const uint8_t* rows[1] = { in.bottom_up ? bytes + size_t(stride) * (in.in_height - 1) : bytes };
        int strides[1] = { in.bottom_up ? -stride : stride };
        sws_scale(in.scaler, rows, strides, 0, in.in_height, in.frame->data, in.frame->linesize);
        // Rounds to the nearest frame: time 410000 with a frame time of 400000 gives 1. A second
        // picture at the same time gets 2, because the encoder needs rising time stamps.
        int64_t pts = (LONGLONG(time) + in.frame_time / 2) / in.frame_time;
        in.last_pts = std::max(pts, in.last_pts + 1);
        in.frame->pts = in.last_pts;
        in.frame->pict_type = (flags & WM_SF_CLEANPOINT) ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        return Encode(in, in.frame);
    }

    int block = in.in_channels * in.in_bits / 8;
    // A partial block at the end of the buffer is dropped. A buffer without a full block may still
    // cause a gap to be filled, but adds no sound itself.
    int samples = int(length / DWORD(block));
    // A sample that starts after the sound written so far follows a gap,
    // which is filled with silence.
    int64_t due = av_rescale(int64_t(time), in.in_rate, kUnitsPerSecond);
    if (due > in.in_samples) {
        // Unsigned 8-bit PCM is silent at 0x80, its midpoint, and 16-bit PCM at 0. At 44100 Hz, a
        // sample due at one second after 22050 samples needs 22050 more of silence.
        std::vector<uint8_t> silence(size_t(std::min<int64_t>(due - in.in_samples, 1 << 20)) * block,
                                     in.in_bits == 8 ? 0x80 : 0);
        HRESULT hr = FeedAudio(in, silence.data(), int(silence.size() / block));
        if (FAILED(hr))
            return hr;
        in.in_samples += int64_t(silence.size() / block);
    }
    in.in_samples += samples;
    return samples ? FeedAudio(in, bytes, samples) : S_OK;
}

HRESULT Writer::Flush()
{
    if (m_state == State::Failed)
        return m_error;
    if (m_state != State::Writing)
        return E_UNEXPECTED;
    // What the muxer has written goes to the file. The packets it still
    // holds for interleaving stay queued: the encoders hold sound that
    // comes before them, which EndWriting drains, and the muxer refuses a
    // packet older than one it already wrote.
    avio_flush(m_muxer->pb);
    const int err = m_muxer->pb->error;
    return err < 0 ? Fail(FromAv(err)) : S_OK;
}

HRESULT Writer::EndWriting()
{
    if (m_state == State::Idle)
        return E_UNEXPECTED;
    // After a failed write this is the first error, and everything up to Close is skipped, so the
    // caller learns why the file is incomplete.
    HRESULT hr = m_error;
    if (m_state == State::Writing) {
        for (Input& in : m_inputs) {
            if (SUCCEEDED(hr) && !in.stream->IsVideo()) {
                // The order follows the path of the sound: the resampler's remainder goes to the
                // queue, the padded last frame to the encoder, and then the encoder is drained.
                // Draining it earlier would make it refuse the remaining frames.
                hr = FeedAudio(in, nullptr, 0);
                if (SUCCEEDED(hr))
                    hr = SendAudio(in, true);
            }
            if (SUCCEEDED(hr))
                hr = Encode(in, nullptr);
        }
        // Comes after all encoders are drained, as it writes out the packets still queued for
        // interleaving and completes the file.
        int err = SUCCEEDED(hr) ? av_write_trailer(m_muxer) : 0;
        if (err >= 0 && SUCCEEDED(hr)) {
            avio_flush(m_muxer->pb);
            err = m_muxer->pb->error;
        }
        if (err >= 0 && SUCCEEDED(hr))
            err = avio_closep(&m_muxer->pb);
        if (err < 0)
            hr = FromAv(err);
    }
    // The inputs stay, so that the same profile can write another file.
    Close();
    m_error = S_OK;
    return hr;
}

// Works in any state and ties the buffer to no input. WriteSample reads samples through their
// interface, so callers may also pass buffers of their own.
HRESULT Writer::AllocateSample(DWORD size, INSSBuffer** sample)
{
    if (!sample)
        return E_POINTER;
    *sample = new Buffer(size);
    return S_OK;
}

} // namespace
} // namespace lintavo::media

HRESULT WMCreateWriter(IUnknown*, IWMWriter** writer)
{
    if (!writer)
        return E_POINTER;
    *writer = new lintavo::media::Writer;
    return S_OK;
}
