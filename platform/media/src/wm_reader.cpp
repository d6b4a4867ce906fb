// The Windows Media reader: opens an ASF file through libavformat on a thread
// of its own and describes its streams as a profile. No samples are
// delivered; what callers read is the profile.
#include "wm_files.h"
#include "wm_internal.h"

#include <cstring>
#include <mutex>

extern "C" {
#include <libavformat/avformat.h>
}

namespace lintavo::media {
namespace {

// Puts the codec tag into the first field of the PCM subtype, whose other fields are the base that
// tag-derived subtypes share. Tag 0x161, for example, gives 00000161-0000-0010-8000-00AA00389B71.
// Wave format tags and video FOURCCs follow the same rule, so both type builders use it.
GUID SubtypeOf(uint32_t tag)
{
    GUID subtype = WMMEDIASUBTYPE_PCM;
    subtype.Data1 = tag;
    return subtype;
}

// A video stream's media type: the 88-byte header with the picture size as
// both rectangles, then the codec's private bytes.
MediaType VideoType(const AVStream* stream)
{
    const AVCodecParameters* p = stream->codecpar;
    WMVIDEOINFOHEADER info {};
    info.rcSource = info.rcTarget = RECT { 0, 0, p->width, p->height };
    info.dwBitRate = DWORD(std::max<int64_t>(p->bit_rate, 0));
    // An unknown frame rate has a zero term; the test avoids dividing by it and leaves the frame
    // time at 0. The unit is 100 ns and the quotient is truncated: 25/1 gives 400000, 30000/1001
    // gives 333666.
    if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0)
        info.AvgTimePerFrame = REFERENCE_TIME(10000000LL * stream->avg_frame_rate.den / stream->avg_frame_rate.num);
    size_t extra = p->extradata ? size_t(p->extradata_size) : 0;
    // biSize covers the header and the private bytes appended after it, which is how a reader of
    // the format block finds their length. Without extradata it is the plain header size.
    info.bmiHeader.biSize = DWORD(sizeof(BITMAPINFOHEADER) + extra);
    info.bmiHeader.biWidth = p->width;
    info.bmiHeader.biHeight = p->height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = WORD(p->bits_per_coded_sample ? p->bits_per_coded_sample : 24);
    info.bmiHeader.biCompression = p->codec_tag;

    MediaType type;
    type.head.majortype = WMMEDIATYPE_Video;
    type.head.subtype = SubtypeOf(p->codec_tag);
    type.head.bTemporalCompression = TRUE;
    type.head.formattype = WMFORMAT_VideoInfo;
    auto* bytes = reinterpret_cast<const BYTE*>(&info);
    type.format.assign(bytes, bytes + sizeof info);
    if (extra)
        type.format.insert(type.format.end(), p->extradata, p->extradata + extra);
    type.set = true;
    return type;
}

MediaType AudioType(const AVStream* stream)
{
    const AVCodecParameters* p = stream->codecpar;
    // cbSize has 16 bits, so longer private data is cut at 65535 bytes. The append below uses the
    // same count, which keeps cbSize equal to what really follows the header.
    size_t extra = p->extradata ? std::min<size_t>(size_t(p->extradata_size), 0xFFFF) : 0;
    WAVEFORMATEX wave {};
    wave.wFormatTag = WORD(p->codec_tag);
    wave.nChannels = WORD(p->ch_layout.nb_channels);
    wave.nSamplesPerSec = DWORD(p->sample_rate);
    wave.nAvgBytesPerSec = DWORD(std::max<int64_t>(p->bit_rate, 0) / 8);
    wave.nBlockAlign = WORD(p->block_align);
    wave.wBitsPerSample = WORD(p->bits_per_coded_sample);
    wave.cbSize = WORD(extra);

    MediaType type;
    type.head.majortype = WMMEDIATYPE_Audio;
    type.head.subtype = SubtypeOf(p->codec_tag);
    type.head.bFixedSizeSamples = TRUE;
    type.head.lSampleSize = wave.nBlockAlign;
    type.head.formattype = WMFORMAT_WaveFormatEx;
    auto* bytes = reinterpret_cast<const BYTE*>(&wave);
    // The fields end with cbSize at byte 18. Copying sizeof instead could take in padding, and the
    // private bytes would no longer start right after cbSize.
    type.format.assign(bytes, bytes + 18);
    if (extra)
        type.format.insert(type.format.end(), p->extradata, p->extradata + extra);
    type.set = true;
    return type;
}

// Turns one demuxed stream into a stream configuration and adds it to the profile. The first call
// that fails ends the chain and its result is returned; the references taken here are dropped on
// either path.
HRESULT AddStreamOf(Profile* profile, const AVStream* stream, WORD fallback_number)
{
    bool video = stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    MediaType type = video ? VideoType(stream) : AudioType(stream);
    IWMStreamConfig* config = nullptr;
    HRESULT hr = profile->CreateNewStream(video ? WMMEDIATYPE_Video : WMMEDIATYPE_Audio, &config);
    if (FAILED(hr))
        return hr;
    WM_MEDIA_TYPE head = type.head;
    // The format pointer refers to the vector inside the local type, so that object has to stay
    // alive and unchanged until SetMediaType has returned.
    head.cbFormat = ULONG(type.format.size());
    head.pbFormat = type.format.data();
    // ASF stream numbers run from 1 to 63. An id in that range is kept, so the profile shows the
    // file's own number; otherwise the caller's position-based number is used, such as 3 for the
    // stream at index 2.
    WORD number = stream->id >= 1 && stream->id <= 63 ? WORD(stream->id) : fallback_number;
    IWMMediaProps* props = nullptr;
    if (SUCCEEDED(hr = config->SetStreamNumber(number))
        && SUCCEEDED(hr = config->SetStreamName(video ? u"Video Stream" : u"Audio Stream"))
        && SUCCEEDED(hr = config->SetBitrate(DWORD(std::max<int64_t>(stream->codecpar->bit_rate, 0))))
        && SUCCEEDED(hr = config->QueryInterface(IID_IWMMediaProps, reinterpret_cast<void**>(&props)))
        && SUCCEEDED(hr = props->SetMediaType(&head)))
        hr = profile->AddStream(config);
    if (props)
        props->Release();
    config->Release();
    return hr;
}

// The file's audio and video streams in the order the file lists them.
HRESULT ReadProfile(const std::string& path, Profile** out)
{
    *out = nullptr;
    AVFormatContext* context = nullptr;
    HRESULT hr = OpenAsf(path, &context);
    if (FAILED(hr))
        return hr;
    auto* profile = new Profile(WMT_VER_9_0);
    for (unsigned i = 0; i < context->nb_streams && SUCCEEDED(hr); ++i) {
        AVMediaType kind = context->streams[i]->codecpar->codec_type;
        if (kind == AVMEDIA_TYPE_VIDEO || kind == AVMEDIA_TYPE_AUDIO)
            hr = AddStreamOf(profile, context->streams[i], WORD(std::min(i + 1, 63u)));
    }
    // The streams and their codec parameters belong to the context, so nothing may use them after
    // this. The formats were copied into the profile's streams in the loop above.
    avformat_close_input(&context);
    if (FAILED(hr)) {
        // A profile that is only partly filled is not handed out; the caller's pointer stays null
        // from the start of the function.
        profile->Release();
        return hr;
    }
    *out = profile;
    return S_OK;
}

class Reader final : public TwoInterfaces<IWMReader, IID_IWMReader, IWMProfile, IID_IWMProfile> {
public:
    // No posted task can be pending here, because both Open and Close take a reference on the
    // reader for their task and the task gives it back last.
    ~Reader()
    {
        if (m_profile)
            m_profile->Release();
        if (m_callback) // opened and never closed
            m_callback->Release();
    }

    // The reader thread opens the file and reports WMT_OPENED with the
    // outcome; the callback is held until WMT_CLOSED.
    HRESULT STDMETHODCALLTYPE Open(const WCHAR* url, IWMReaderCallback* callback, void* context) override
    {
        if (!url || !callback)
            return E_INVALIDARG;
        std::string path = NativeMediaPath(url);
        if (path.empty())
            return E_INVALIDARG;
        std::lock_guard lock(m_mutex);
        // One open at a time: a non-null callback marks the reader as open, even if reading the
        // file failed. The caller has to Close before trying another file.
        if (m_callback)
            return E_UNEXPECTED;
        m_callback = callback;
        m_context = context;
        callback->AddRef();
        AddRef();
        m_thread.Post([this, path, callback, context] {
            Profile* profile = nullptr;
            HRESULT hr = E_UNEXPECTED;
            try {
                hr = ReadProfile(path, &profile);
            } catch (...) {
                hr = E_UNEXPECTED;
            }
            {
                // The profile is stored before the report goes out, so the callback can read it at
                // once. Until then, and after a failed open, the profile methods return
                // E_UNEXPECTED.
                std::lock_guard lock(m_mutex);
                m_profile = profile;
            }
            // Called without the lock, since the callback may call Close or a profile method on
            // this same thread, and m_mutex cannot be locked twice by one thread.
            callback->OnStatus(WMT_OPENED, hr, WMT_TYPE_DWORD, nullptr, context);
            Release();
        });
        return S_OK;
    }
    // Reports WMT_CLOSED after the open's report, also when the open failed.
    HRESULT STDMETHODCALLTYPE Close() override
    {
        std::lock_guard lock(m_mutex);
        IWMReaderCallback* callback = m_callback;
        if (!callback)
            return E_UNEXPECTED;
        void* context = m_context;
        // Clearing the callback makes a second Close fail with E_UNEXPECTED. The reference taken
        // in Open passes to the task, which releases it after the last report.
        m_callback = nullptr;
        AddRef();
        m_thread.Post([this, callback, context] {
            {
                std::lock_guard lock(m_mutex);
                if (m_profile)
                    m_profile->Release();
                m_profile = nullptr;
            }
            callback->OnStatus(WMT_CLOSED, S_OK, WMT_TYPE_DWORD, nullptr, context);
            callback->Release();
            Release();
        });
        return S_OK;
    }

    // The file's profile, while it is open.
    HRESULT STDMETHODCALLTYPE GetVersion(WMT_VERSION* version) override
    {
        return WithProfile([&](Profile* p) { return p->GetVersion(version); });
    }
    HRESULT STDMETHODCALLTYPE GetName(WCHAR* name, DWORD* length) override
    {
        return WithProfile([&](Profile* p) { return p->GetName(name, length); });
    }
    HRESULT STDMETHODCALLTYPE GetDescription(WCHAR* description, DWORD* length) override
    {
        return WithProfile([&](Profile* p) { return p->GetDescription(description, length); });
    }
    HRESULT STDMETHODCALLTYPE GetStreamCount(DWORD* count) override
    {
        return WithProfile([&](Profile* p) { return p->GetStreamCount(count); });
    }
    HRESULT STDMETHODCALLTYPE GetStream(DWORD index, IWMStreamConfig** config) override
    {
        return WithProfile([&](Profile* p) { return p->GetStream(index, config); });
    }
    // The profile of an opened file is read-only, so the calls that would change it are refused in
    // any state.
    HRESULT STDMETHODCALLTYPE SetName(const WCHAR*) override { return E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE SetDescription(const WCHAR*) override { return E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE AddStream(IWMStreamConfig*) override { return E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE CreateNewStream(REFGUID, IWMStreamConfig**) override { return E_ACCESSDENIED; }

private:
    // Runs the call with the lock held, so the task posted by Close cannot release the profile in
    // the middle of it.
    template <typename Call>
    HRESULT WithProfile(Call call)
    {
        std::lock_guard lock(m_mutex);
        return m_profile ? call(m_profile) : E_UNEXPECTED;
    }

    // Guards the callback, context and profile, which callers and the reader thread share.
    std::mutex m_mutex;
    IWMReaderCallback* m_callback = nullptr; // from Open to Close
    void* m_context = nullptr;
    Profile* m_profile = nullptr;
    StatusThread m_thread; // last: joined before the rest goes
};

} // namespace
} // namespace lintavo::media

HRESULT WMCreateReader(IUnknown*, DWORD, IWMReader** reader)
{
    if (!reader)
        return E_POINTER;
    *reader = new lintavo::media::Reader;
    return S_OK;
}
