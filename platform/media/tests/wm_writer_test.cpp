// The Windows Media writer: profiles hold what they are given, movies written
// through the writer read back with ffprobe and ffmpeg (codecs, size, rate,
// duration, every frame, the colours), the codec substitution, and failures
// that come back as failure codes.
#include "media_test_util.h"

#include <wmsdk.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace media_test;

namespace {

// Stream times count 100 ns units. A frame time of 1250000 is thus 0.125 s, or 8 frames a second,
// and 666666 is just under a fifteenth of a second.
constexpr LONGLONG kSecond = 10000000;

// A profile stream built as the suite's builders do.
HRESULT AddAudio(IWMProfile* profile, WORD number, WORD tag, WORD channels, DWORD rate, DWORD bytes_per_second)
{
    IWMStreamConfig* config = nullptr;
    HRESULT hr = profile->CreateNewStream(WMMEDIATYPE_Audio, &config);
    if (FAILED(hr))
        return hr;
    WAVEFORMATEX wave {};
    wave.wFormatTag = tag;
    wave.nChannels = channels;
    wave.nSamplesPerSec = rate;
    wave.nAvgBytesPerSec = bytes_per_second;
    // A block is a twentieth of a second of data, and at least one byte: 2500 bytes a second give
    // 125, while any rate below 20 would divide to 0 and becomes 1.
    wave.nBlockAlign = WORD(bytes_per_second / 20 ? bytes_per_second / 20 : 1);
    // The Windows Media audio subtypes differ in Data1, which holds the wave format tag, so
    // replacing it turns the WMA 2 GUID into the one for the given tag. Tag 0x0130 is read back as
    // ACELPnet in the profile test.
    GUID subtype = WMMEDIASUBTYPE_WMAudioV2;
    subtype.Data1 = tag;
    WM_MEDIA_TYPE type { WMMEDIATYPE_Audio,
                         subtype,
                         TRUE,
                         FALSE,
                         wave.nBlockAlign,
                         WMFORMAT_WaveFormatEx,
                         nullptr,
                         sizeof wave,
                         reinterpret_cast<BYTE*>(&wave) };
    IWMMediaProps* props = nullptr;
    // Each step runs only if the one before succeeded, and hr keeps the first failure. AddStream
    // comes last, so the profile is offered a stream whose number, names, bitrate and media type
    // are all set.
    if (SUCCEEDED(hr = config->SetStreamNumber(number)) && SUCCEEDED(hr = config->SetStreamName(u"Audio Stream"))
        && SUCCEEDED(hr = config->SetConnectionName(u"Audio"))
        && SUCCEEDED(hr = config->SetBitrate(bytes_per_second * 8))
        && SUCCEEDED(hr = config->SetBufferWindow(0xFFFFFFFF))
        && SUCCEEDED(hr = config->QueryInterface(IID_IWMMediaProps, reinterpret_cast<void**>(&props)))
        && SUCCEEDED(hr = props->SetMediaType(&type)))
        hr = profile->AddStream(config);
    // Stays null if the chain stopped before QueryInterface or failed in it.
    if (props)
        props->Release();
    // Drops this function's reference on both paths; a stream that was added is kept alive by the
    // profile's own reference.
    config->Release();
    return hr;
}

HRESULT AddVideo(IWMProfile* profile, WORD number, const GUID& subtype, LONG width, LONG height, LONGLONG frame_time,
                 DWORD key_frames, DWORD quality, DWORD bitrate)
{
    IWMStreamConfig* config = nullptr;
    HRESULT hr = profile->CreateNewStream(WMMEDIATYPE_Video, &config);
    if (FAILED(hr))
        return hr;
    WMVIDEOINFOHEADER info {};
    info.rcSource = info.rcTarget = RECT { 0, 0, width, height };
    info.dwBitRate = bitrate;
    info.AvgTimePerFrame = frame_time;
    // Header fills in a 24-bit picture header; the compression is then replaced by the codec's
    // four-character code, which is the first field of the subtype GUID.
    info.bmiHeader = Header(width, height, 24);
    info.bmiHeader.biCompression = subtype.Data1;
    WM_MEDIA_TYPE type { WMMEDIATYPE_Video,
                         subtype,
                         FALSE,
                         TRUE,
                         0,
                         WMFORMAT_VideoInfo,
                         nullptr,
                         sizeof info,
                         reinterpret_cast<BYTE*>(&info) };
    IWMVideoMediaProps* props = nullptr;
    // The same stop-at-first-failure chain as for audio, with the video interface in place of the
    // plain one. Key frame spacing is a time, so the frame count is multiplied: 80 frames of
    // 1250000 units make 100000000, or 10 s.
    if (SUCCEEDED(hr = config->SetStreamNumber(number)) && SUCCEEDED(hr = config->SetStreamName(u"Video Stream"))
        && SUCCEEDED(hr = config->SetConnectionName(u"Video")) && SUCCEEDED(hr = config->SetBitrate(bitrate))
        && SUCCEEDED(hr = config->SetBufferWindow(5000))
        && SUCCEEDED(hr = config->QueryInterface(IID_IWMVideoMediaProps, reinterpret_cast<void**>(&props)))
        && SUCCEEDED(hr = props->SetMediaType(&type))
        && SUCCEEDED(hr = props->SetMaxKeyFrameSpacing(frame_time * key_frames))
        && SUCCEEDED(hr = props->SetQuality(quality)))
        hr = profile->AddStream(config);
    if (props)
        props->Release();
    config->Release();
    return hr;
}

// The caller owns the returned reference. The manager is released at once, since the profile does
// not depend on it.
IWMProfile* NewProfile()
{
    IWMProfileManager* manager = nullptr;
    EXPECT_EQ(WMCreateProfileManager(&manager), S_OK);
    IWMProfile* profile = nullptr;
    EXPECT_EQ(manager->CreateEmptyProfile(WMT_VER_7_0, &profile), S_OK);
    manager->Release();
    return profile;
}

HRESULT SetInput(IWMWriter* writer, DWORD input, WM_MEDIA_TYPE& type)
{
    IWMInputMediaProps* props = nullptr;
    // Input properties are fetched, changed and then handed back with SetInputProps, which is the
    // step whose result tells whether the writer accepts them.
    HRESULT hr = writer->GetInputProps(input, &props);
    if (SUCCEEDED(hr) && SUCCEEDED(hr = props->SetMediaType(&type)))
        hr = writer->SetInputProps(input, props);
    if (props)
        props->Release();
    return hr;
}

// A writer of the profile to the path; the profile is handed over.
IWMWriter* NewWriter(IWMProfile* profile, const std::string& path)
{
    IWMWriter* writer = nullptr;
    EXPECT_EQ(WMCreateWriter(nullptr, &writer), S_OK);
    std::u16string wide(path.begin(), path.end());
    HRESULT set = writer->SetProfile(profile);
    // Released on success and failure alike, so the caller must not use the profile afterwards; a
    // writer that accepted it holds what it needs.
    profile->Release();
    // A failure of either call gives a null writer, which is why the tests check the result before
    // using it.
    if (FAILED(set) || FAILED(writer->SetOutputFilename(wide.c_str()))) {
        writer->Release();
        return nullptr;
    }
    return writer;
}

// Sets an input's media type: PCM of the given kind, or RGB24 of the size.
HRESULT SetPcmInput(IWMWriter* writer, DWORD input, WORD channels, DWORD rate, WORD bits)
{
    // The byte rate is multiplied out before dividing by 8: 22050 Hz mono at 16 bits gives 44100
    // bytes a second and a block of 2 bytes. The last field is cbSize, zero because PCM has no
    // extra format bytes.
    WAVEFORMATEX pcm { WAVE_FORMAT_PCM,           channels, rate, DWORD(rate * channels * bits / 8),
                       WORD(channels * bits / 8), bits,     0 };
    WM_MEDIA_TYPE type {
        WMMEDIATYPE_Audio, WMMEDIASUBTYPE_PCM,           TRUE, FALSE, pcm.nBlockAlign, WMFORMAT_WaveFormatEx, nullptr,
        sizeof pcm,        reinterpret_cast<BYTE*>(&pcm)
    };
    return SetInput(writer, input, type);
}

// The subtype can be overridden so that the refusal test can offer an input that is not RGB24; the
// picture header still describes 24-bit pixels in that case.
HRESULT SetRgbInput(IWMWriter* writer, DWORD input, LONG width, LONG height, LONGLONG frame_time,
                    const GUID& subtype = WMMEDIASUBTYPE_RGB24)
{
    WMVIDEOINFOHEADER info {};
    info.rcSource = info.rcTarget = RECT { 0, 0, width, height };
    info.AvgTimePerFrame = frame_time;
    // The positive height marks a bottom-up picture, which is how Patches lays out its rows.
    info.bmiHeader = Header(width, height, 24);
    WM_MEDIA_TYPE type { WMMEDIATYPE_Video,
                         subtype,
                         TRUE,
                         FALSE,
                         info.bmiHeader.biSizeImage,
                         WMFORMAT_VideoInfo,
                         nullptr,
                         sizeof info,
                         reinterpret_cast<BYTE*>(&info) };
    return SetInput(writer, input, type);
}

HRESULT WriteBytes(IWMWriter* writer, DWORD input, QWORD time, DWORD flags, const std::vector<uint8_t>& bytes)
{
    INSSBuffer* sample = nullptr;
    // The sample is allocated at exactly the size of the bytes, so a vector one byte too short
    // reaches WriteSample as a short picture.
    HRESULT hr = writer->AllocateSample(DWORD(bytes.size()), &sample);
    if (FAILED(hr))
        return hr;
    BYTE* data = nullptr;
    sample->GetBuffer(&data);
    std::memcpy(data, bytes.data(), bytes.size());
    hr = writer->WriteSample(input, time, flags, sample);
    // Released whatever WriteSample returned, as the test has no further use for the sample.
    sample->Release();
    return hr;
}

// Frame k: the left half one colour, the right half another, both changing
// with k, and a grey band along the bottom (a bottom-up BGR DIB).
void PatchColours(int k, uint8_t left[3], uint8_t right[3])
{
    // Both colours are in B, G, R order. For k = 12 they are 148, 200, 60 and 30, 136, 230. The
    // changing channels wrap round as bytes from k = 24 on the left and k = 32 on the right, where
    // the sums leave 0 to 255.
    const uint8_t a[3] = { uint8_t(40 + 9 * k), 200, 60 }, b[3] = { 30, uint8_t(220 - 7 * k), 230 };
    std::memcpy(left, a, 3), std::memcpy(right, b, 3);
}
// Equal in all three channels, so it reads the same in BGR and RGB.
const uint8_t kBand[3] = { 128, 128, 128 };

std::vector<uint8_t> Patches(LONG width, LONG height, int k)
{
    uint8_t left[3], right[3];
    PatchColours(k, left, right);
    // DIB rows are padded to a multiple of 4 bytes: width 201 needs 603 bytes and gets 604, while
    // width 320 needs 960 and gets no padding.
    size_t stride = size_t(width * 3 + 3) / 4 * 4;
    std::vector<uint8_t> bits(stride * size_t(height));
    // Row 0 is the bottom of the picture, so the rows below height / 4 form the band along the
    // lower edge.
    for (LONG y = 0; y < height; ++y) {
        for (LONG x = 0; x < width; ++x)
            std::memcpy(&bits[size_t(y) * stride + size_t(x) * 3],
                        y < height / 4      ? kBand
                            : x < width / 2 ? left
                                            : right,
                        3);
    }
    return bits;
}

std::vector<uint8_t> Tone(DWORD rate, WORD channels, WORD bits, int samples, int64_t start)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < samples; ++i) {
        // The phase comes from start + i, the position in the whole track, so blocks written one
        // after another join without a jump. The factor 0.5 keeps the tone at half of full scale.
        double v = std::sin(2 * M_PI * 440 * double(start + i) / rate) * 0.5;
        for (WORD c = 0; c < channels; ++c) {
            if (bits == 8) {
                // 8-bit PCM is unsigned with silence at 128, so the tone stays within 64 to 191.
                out.push_back(uint8_t(128 + v * 127));
            } else {
                // 16-bit PCM is signed and goes out low byte first.
                auto s = int16_t(v * 32767);
                out.push_back(uint8_t(s)), out.push_back(uint8_t(s >> 8));
            }
        }
    }
    return out;
}

TEST(WmProfile, HoldsWhatItWasGiven)
{
    IWMProfile* profile = NewProfile();
    ASSERT_EQ(profile->SetName(u"Screen capture profile"), S_OK);
    ASSERT_EQ(AddAudio(profile, 1, 0x0130, 1, 8000, 1000), S_OK);
    ASSERT_EQ(AddVideo(profile, 2, WMMEDIASUBTYPE_MSS2, 320, 240, 1250000, 80, 70, 250000), S_OK);
    // A taken stream number and a stream without a media type are refused.
    EXPECT_EQ(AddAudio(profile, 2, 0x0161, 1, 22050, 2500), E_INVALIDARG);
    IWMStreamConfig* bare = nullptr;
    ASSERT_EQ(profile->CreateNewStream(WMMEDIATYPE_Video, &bare), S_OK);
    bare->SetStreamNumber(3);
    // The stream has a free number but no media type, so it is the missing type that gets it
    // refused.
    EXPECT_EQ(profile->AddStream(bare), E_INVALIDARG);
    bare->Release();
    // CreateNewStream takes a major type, and PCM is a subtype. The variable still holds the
    // released pointer from above, so the next check shows that a refusal clears it.
    EXPECT_EQ(profile->CreateNewStream(WMMEDIASUBTYPE_PCM, &bare), E_INVALIDARG);
    EXPECT_EQ(bare, nullptr);

    DWORD count = 0;
    ASSERT_EQ(profile->GetStreamCount(&count), S_OK);
    ASSERT_EQ(count, 2u);
    DWORD name_length = 0;
    ASSERT_EQ(profile->GetName(nullptr, &name_length), S_OK);
    std::u16string name(name_length, u'\0');
    ASSERT_EQ(profile->GetName(name.data(), &name_length), S_OK);
    EXPECT_EQ(name.c_str(), std::u16string(u"Screen capture profile"));

    // What each stream should give back, in the order of adding. The bitrate of 8000 is the 1000
    // bytes a second times 8. The format sizes are those of the plain structures, 18 bytes for
    // WAVEFORMATEX and 88 for WMVIDEOINFOHEADER.
    struct Expect {
        GUID type;
        WORD number;
        const char16_t* connection;
        DWORD bitrate, window;
        GUID subtype;
        ULONG format_size;
    } rows[] = {
        { WMMEDIATYPE_Audio, 1, u"Audio", 8000, 0xFFFFFFFF, WMMEDIASUBTYPE_ACELPnet, 18 },
        { WMMEDIATYPE_Video, 2, u"Video", 250000, 5000, WMMEDIASUBTYPE_MSS2, 88 },
    };
    for (DWORD i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        IWMStreamConfig* config = nullptr;
        ASSERT_EQ(profile->GetStream(i, &config), S_OK);
        GUID type {};
        WORD number = 0, length = 0;
        DWORD bitrate = 0, window = 0;
        config->GetStreamType(&type), config->GetStreamNumber(&number);
        config->GetBitrate(&bitrate), config->GetBufferWindow(&window);
        EXPECT_EQ(type, rows[i].type);
        EXPECT_EQ(number, rows[i].number);
        EXPECT_EQ(bitrate, rows[i].bitrate);
        EXPECT_EQ(window, rows[i].window);
        // As with the profile's name, a null buffer asks for the length and the second call fills
        // the string; comparing through c_str() leaves out a terminator.
        ASSERT_EQ(config->GetConnectionName(nullptr, &length), S_OK);
        std::u16string connection(length, u'\0');
        ASSERT_EQ(config->GetConnectionName(connection.data(), &length), S_OK);
        EXPECT_EQ(connection.c_str(), std::u16string(rows[i].connection));

        IWMMediaProps* props = nullptr;
        ASSERT_EQ(config->QueryInterface(IID_IWMMediaProps, reinterpret_cast<void**>(&props)), S_OK);
        DWORD size = 0;
        ASSERT_EQ(props->GetMediaType(nullptr, &size), S_OK);
        // The size covers the WM_MEDIA_TYPE and the format bytes behind it in a single block.
        ASSERT_EQ(size, sizeof(WM_MEDIA_TYPE) + rows[i].format_size);
        std::vector<uint8_t> block(size);
        auto* got = reinterpret_cast<WM_MEDIA_TYPE*>(block.data());
        // One byte too few must be refused; the separate variable keeps size intact for the real
        // call.
        DWORD small = size - 1;
        EXPECT_EQ(props->GetMediaType(got, &small), ASF_E_BUFFERTOOSMALL);
        ASSERT_EQ(props->GetMediaType(got, &size), S_OK);
        EXPECT_EQ(got->majortype, rows[i].type);
        EXPECT_EQ(got->subtype, rows[i].subtype);
        EXPECT_EQ(got->cbFormat, rows[i].format_size);
        // The pointer has to lead into the caller's own block, straight after the structure, so
        // nothing needs to be freed separately.
        ASSERT_EQ(got->pbFormat, block.data() + sizeof(WM_MEDIA_TYPE));
        IWMVideoMediaProps* video = nullptr;
        HRESULT hr = config->QueryInterface(IID_IWMVideoMediaProps, reinterpret_cast<void**>(&video));
        // An audio stream has no video interface: the query fails and clears the pointer, so there
        // is nothing to release in this branch.
        if (type == WMMEDIATYPE_Audio) {
            EXPECT_EQ(hr, E_NOINTERFACE);
            EXPECT_EQ(video, nullptr);
            EXPECT_EQ(reinterpret_cast<WAVEFORMATEX*>(got->pbFormat)->nSamplesPerSec, 8000u);
        } else {
            ASSERT_EQ(hr, S_OK);
            LONGLONG spacing = 0;
            DWORD quality = 0;
            video->GetMaxKeyFrameSpacing(&spacing), video->GetQuality(&quality);
            // The spacing was set as a time, 80 frames of 1250000 units, and reads back as that
            // product.
            EXPECT_EQ(spacing, 1250000LL * 80);
            EXPECT_EQ(quality, 70u);
            auto* info = reinterpret_cast<WMVIDEOINFOHEADER*>(got->pbFormat);
            EXPECT_EQ(info->AvgTimePerFrame, 1250000);
            EXPECT_EQ(info->bmiHeader.biWidth, 320);
            // One object behind its interfaces, counted once.
            IUnknown* a = nullptr;
            IUnknown* b = nullptr;
            video->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a));
            props->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b));
            // COM identity: asking any interface of an object for IUnknown gives the same pointer.
            EXPECT_EQ(a, b);
            // Release returns the count that remains. Six references exist before this call, and
            // a's is the one dropped.
            EXPECT_EQ(a->Release(), 5u); // the profile, config, props, video and b
            b->Release();
            video->Release();
        }
        props->Release();
        EXPECT_EQ(config->Release(), 1u); // the profile's own reference
    }
    // Zero shows that the refused streams and the objects read above have left no reference to the
    // profile.
    EXPECT_EQ(profile->Release(), 0u);
}

TEST(WmWriter, CountsReferencesAndAnswersItsInterface)
{
    IWMWriter* writer = nullptr;
    ASSERT_EQ(WMCreateWriter(nullptr, &writer), S_OK);
    EXPECT_EQ(writer->AddRef(), 2u);
    // Starts out non-null on purpose, so the null check below proves that the failed query cleared
    // it.
    void* other = &other;
    EXPECT_EQ(writer->QueryInterface(IID_IWMProfile, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    IWMWriter* same = nullptr;
    EXPECT_EQ(writer->QueryInterface(IID_IWMWriter, reinterpret_cast<void**>(&same)), S_OK);
    EXPECT_EQ(same, writer);
    // The count goes from 1 to 2 by AddRef and to 3 by the query, so this release leaves 2 and the
    // next one leaves 1.
    EXPECT_EQ(same->Release(), 2u);
    EXPECT_EQ(writer->Release(), 1u);
    // Nothing to write yet.
    EXPECT_EQ(writer->BeginWriting(), E_UNEXPECTED);
    INSSBuffer* sample = nullptr;
    ASSERT_EQ(writer->AllocateSample(4, &sample), S_OK);
    // A sample can be allocated before writing begins, but not written.
    EXPECT_EQ(writer->WriteSample(0, 0, 0, sample), E_UNEXPECTED);
    // The length may shrink within the allocated 4 bytes but not exceed them, and shrinking it
    // leaves the maximum as it was.
    EXPECT_EQ(sample->SetLength(5), E_INVALIDARG);
    EXPECT_EQ(sample->SetLength(2), S_OK);
    DWORD length = 0, max = 0;
    sample->GetLength(&length), sample->GetMaxLength(&max);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(max, 4u);
    EXPECT_EQ(sample->Release(), 0u);
    EXPECT_EQ(writer->Release(), 0u);
}

// A movie through the writer, read back by the outside readers. Each row is
// one substitution of the table in wmsdk.h.
TEST(WmWriter, MoviesReadBack)
{
    // The in_ sizes and pcm_ fields describe what is handed over, the others what the profile asks
    // for; where they differ the writer has to scale or resample. expect_audio_bitrate is what the
    // file ends up with: 1000 bytes a second ask for 8000 bits but are expected as 24000.
    struct Row {
        const char* name;
        GUID video;
        WORD audio_tag, channels;
        DWORD rate, bytes_per_second;
        LONG in_width, in_height, width, height;
        WORD pcm_bits, pcm_channels;
        DWORD pcm_rate;
        LONGLONG frame_time;
        int expect_audio_bitrate;
    } rows[] = {
        { "mss1-acelp", WMMEDIASUBTYPE_MSS1, 0x0130, 1, 8000, 1000, 320, 240, 320, 240, 16, 1, 8000, 1250000, 24000 },
        { "mss2-voice", WMMEDIASUBTYPE_MSS2, 0x000A, 1, 22050, 2500, 160, 120, 320, 240, 16, 1, 22050, 1000000, 24000 },
        { "wmv3-wma7-stereo", WMMEDIASUBTYPE_WMV3, 0x0161, 2, 44100, 8000, 640, 360, 320, 180, 8, 1, 22050, 666666,
          64000 },
        { "wmv2-odd-sizes", WMMEDIASUBTYPE_WMV2, 0x0161, 1, 16000, 4000, 201, 151, 200, 151, 16, 2, 16000, 1250000,
          32000 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchFolder dir("wmwriter");
        std::string path = dir / (std::string(row.name) + ".wmv");
        IWMProfile* profile = NewProfile();
        // Audio is added first, so it becomes input 0 and video input 1, the numbers used in all
        // the calls below.
        ASSERT_EQ(AddAudio(profile, 1, row.audio_tag, row.channels, row.rate, row.bytes_per_second), S_OK);
        ASSERT_EQ(AddVideo(profile, 2, row.video, row.width, row.height, row.frame_time, 16, 80, 400000), S_OK);
        IWMWriter* writer = NewWriter(profile, path);
        ASSERT_NE(writer, nullptr);
        DWORD inputs = 0;
        ASSERT_EQ(writer->GetInputCount(&inputs), S_OK);
        ASSERT_EQ(inputs, 2u);
        ASSERT_EQ(SetPcmInput(writer, 0, row.pcm_channels, row.pcm_rate, row.pcm_bits), S_OK);
        ASSERT_EQ(SetRgbInput(writer, 1, row.in_width, row.in_height, row.frame_time), S_OK);
        ASSERT_EQ(writer->BeginWriting(), S_OK);

        // Three seconds: each frame's sound, then its picture.
        int frames = int(3 * kSecond / row.frame_time);
        int64_t sound = 0;
        for (int i = 0; i < frames; ++i) {
            // The end is worked out from the start of the movie rather than added up per frame, so
            // rounding does not build up. At 22050 Hz and 666666 units a frame, the first two ends
            // are 1469 and 2939, giving blocks of 1469 and 1470 samples.
            int64_t end = (int64_t(i) + 1) * row.frame_time * row.pcm_rate / kSecond;
            ASSERT_EQ(WriteBytes(writer, 0, QWORD(sound * kSecond / row.pcm_rate), 0,
                                 Tone(row.pcm_rate, row.pcm_channels, row.pcm_bits, int(end - sound), sound)),
                      S_OK);
            sound = end;
            ASSERT_EQ(WriteBytes(writer, 1, QWORD(i * row.frame_time), i == 0 ? WM_SF_CLEANPOINT : 0,
                                 Patches(row.in_width, row.in_height, i)),
                      S_OK)
                << i;
            // A flush halfway through must lose nothing; the frame count and durations checked
            // below would show it.
            if (i == frames / 2) {
                ASSERT_EQ(writer->Flush(), S_OK);
            }
        }
        ASSERT_EQ(writer->EndWriting(), S_OK);
        EXPECT_EQ(writer->Release(), 0u);

        EXPECT_EQ(Probe(path, "format=format_name"), "asf\n");
        // Whichever video subtype the profile named, the file is expected to hold WMV2.
        EXPECT_EQ(Probe(path, "stream=codec_name,codec_tag_string", "-select_streams v"), "wmv2,WMV2\n");
        EXPECT_EQ(Probe(path, "stream=width,height", "-select_streams v"),
                  std::to_string(row.width) + "," + std::to_string(row.height) + "\n");
        EXPECT_EQ(Probe(path, "stream=codec_name,sample_rate,channels,bit_rate", "-select_streams a"),
                  "wmav2," + std::to_string(row.rate) + "," + std::to_string(row.channels) + ","
                      + std::to_string(row.expect_audio_bitrate) + "\n");
        // Counts frames by decoding them, so a frame that was dropped or cannot be decoded shows
        // up, whatever the header says.
        EXPECT_EQ(Probe(path, "stream=nb_read_frames", "-count_frames -select_streams v"),
                  std::to_string(frames) + "\n");
        double frame_seconds = double(row.frame_time) / kSecond;
        double video = std::stod(Probe(path, "format=duration"));
        // One frame is allowed because a container may or may not count the time the last picture
        // stays on screen.
        EXPECT_NEAR(video, frames * frame_seconds, frame_seconds + 0.1);
        // The decoded sound lasts as long as the pictures, within one frame
        // and one encoder block.
        std::string pcm = RunCommand("ffmpeg -v error -i '" + path + "' -map 0:a -f s16le -ac 1 -");
        // Two bytes a sample in mono, so half the byte count over the rate is the length in
        // seconds.
        EXPECT_NEAR(double(pcm.size()) / 2 / row.rate, frames * frame_seconds, frame_seconds + 2048.0 / row.rate);

        // A middle frame has its two colours at their places.
        int k = frames / 2;
        // The comma inside eq() is escaped, since ffmpeg would otherwise take it as the start of
        // the next filter.
        std::string rgb = RunCommand("ffmpeg -v error -i '" + path + "' -map 0:v -vf 'select=eq(n\\,"
                                     + std::to_string(k) + ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
        ASSERT_EQ(rgb.size(), size_t(row.width * row.height * 3));
        uint8_t left[3], right[3];
        PatchColours(k, left, right);
        // Places are fractions of the output size, so scaled movies are checked at matching
        // points: the middle of each half, a third of the way down and clear of the band, and a
        // point inside the band, which fills the lowest quarter.
        struct Spot {
            LONG x, y;
            const uint8_t* colour;
        } spots[] = { { row.width / 4, row.height / 3, left },
                      { row.width * 3 / 4, row.height / 3, right },
                      { row.width / 2, row.height * 15 / 16, kBand } };
        for (const Spot& spot : spots) {
            // The raw output has its rows from the top down and without padding, so the offset
            // follows directly from the output width.
            size_t at = (size_t(spot.y) * row.width + spot.x) * 3;
            for (int c = 0; c < 3; ++c) // rgb24 against the DIB's BGR
                EXPECT_NEAR(uint8_t(rgb[at + c]), spot.colour[2 - c], 16) << spot.x << "," << spot.y << " " << c;
        }
    }
}

// Sound handed over as the suite does without a sound track: a 2-byte
// silent sample per frame at the frame's time. The gaps become silence, so
// the track lasts as long as the pictures.
TEST(WmWriter, SoundGapsBecomeSilence)
{
    ScratchFolder dir("wmgaps");
    std::string path = dir / "silent.wmv";
    IWMProfile* profile = NewProfile();
    ASSERT_EQ(AddAudio(profile, 1, 0x0161, 1, 11025, 2000), S_OK);
    ASSERT_EQ(AddVideo(profile, 2, WMMEDIASUBTYPE_MSS1, 64, 48, 1250000, 8, 50, 100000), S_OK);
    IWMWriter* writer = NewWriter(profile, path);
    ASSERT_NE(writer, nullptr);
    ASSERT_EQ(SetPcmInput(writer, 0, 1, 11025, 16), S_OK);
    ASSERT_EQ(writer->BeginWriting(), S_OK); // the video input keeps its default, RGB24 at the stream's size
    // 24 frames of 0.125 s make 3 seconds, with a single 16-bit sample of sound at the start of
    // each.
    for (int i = 0; i < 24; ++i) {
        ASSERT_EQ(
            WriteBytes(writer, 0, QWORD(i) * 1250000, i == 0 ? WM_SF_DISCONTINUITY | WM_SF_DATALOSS : 0, { 0, 0 }),
            S_OK);
        ASSERT_EQ(WriteBytes(writer, 1, QWORD(i) * 1250000, 0, Patches(64, 48, i)), S_OK);
    }
    ASSERT_EQ(writer->EndWriting(), S_OK);
    writer->Release();
    EXPECT_EQ(Probe(path, "stream=codec_name,sample_rate,channels", "-select_streams a"), "wmav2,11025,1\n");
    std::string pcm = RunCommand("ffmpeg -v error -i '" + path + "' -map 0:a -f s16le -");
    // The last sound sample starts at frame 23, that is at 2.875 s, so the track is expected to
    // reach about there. Without filled gaps it would hold just 24 samples.
    EXPECT_NEAR(double(pcm.size()) / 2 / 11025, 23 * 0.125, 0.125 + 2048.0 / 11025);
    int loudest = 0;
    // Joins each low and high byte into a signed 16-bit sample and keeps the largest magnitude;
    // the bound of 64 out of 32767 allows for faint coding noise.
    for (size_t i = 0; i + 1 < pcm.size(); i += 2)
        loudest = std::max(loudest, std::abs(int(int16_t(uint8_t(pcm[i]) | uint8_t(pcm[i + 1]) << 8))));
    EXPECT_LT(loudest, 64);
}

// What the encoders cannot take fails BeginWriting with a failure code and
// writes nothing; a full disk fails the writing, never reported as done.
TEST(WmWriter, RefusalsAndFailuresAreFailureCodes)
{
    // Each row departs from a workable setup in one respect, the one it is named after, so a
    // refusal can be put down to that.
    struct Row {
        const char* name;
        GUID video;
        LONG width, height;
        DWORD rate;
        WORD channels;
        GUID input; // the video input's subtype
        LONGLONG frame_time;
    } rows[] = {
        { "odd width", WMMEDIASUBTYPE_WMV2, 321, 240, 22050, 1, WMMEDIASUBTYPE_RGB24, 1250000 },
        { "rate over 48 kHz", WMMEDIASUBTYPE_WMV3, 320, 240, 96000, 1, WMMEDIASUBTYPE_RGB24, 1250000 },
        { "three channels", WMMEDIASUBTYPE_WMV3, 320, 240, 22050, 3, WMMEDIASUBTYPE_RGB24, 1250000 },
        { "RGB24 asked as output", WMMEDIASUBTYPE_RGB24, 320, 240, 22050, 1, WMMEDIASUBTYPE_RGB24, 1250000 },
        { "input not RGB24", WMMEDIASUBTYPE_WMV2, 320, 240, 22050, 1, WMMEDIASUBTYPE_MSS1, 1250000 },
        { "no frame time", WMMEDIASUBTYPE_WMV2, 320, 240, 22050, 1, WMMEDIASUBTYPE_RGB24, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchFolder dir("wmrefuse");
        std::string path = dir / "refused.wmv";
        IWMProfile* profile = NewProfile();
        ASSERT_EQ(AddAudio(profile, 1, 0x0161, row.channels, row.rate, 4000), S_OK);
        ASSERT_EQ(AddVideo(profile, 2, row.video, row.width, row.height, row.frame_time, 8, 50, 100000), S_OK);
        IWMWriter* writer = NewWriter(profile, path);
        ASSERT_NE(writer, nullptr);
        // The input stays at 320 x 240 in all rows, so in the odd width row it is the stream's
        // size of 321 that is at fault. The call itself must succeed, because refusing is left to
        // BeginWriting.
        ASSERT_EQ(SetRgbInput(writer, 1, 320, 240, row.frame_time, row.input), S_OK);
        HRESULT hr = writer->BeginWriting();
        EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
        // The refusal has to come before the output file is created.
        EXPECT_FALSE(std::filesystem::exists(path));
        DWORD inputs = 0;
        EXPECT_EQ(writer->GetInputCount(&inputs), S_OK);
        EXPECT_EQ(inputs, 2u); // the profile's inputs stay for another try
        // A null sample is reported as such even though writing has not begun.
        EXPECT_EQ(writer->WriteSample(1, 0, 0, nullptr), E_POINTER);
        EXPECT_EQ(writer->Release(), 0u);
    }

    // A short picture is refused; a full disk fails the writing.
    IWMProfile* profile = NewProfile();
    ASSERT_EQ(AddAudio(profile, 1, 0x0161, 1, 22050, 4000), S_OK);
    ASSERT_EQ(AddVideo(profile, 2, WMMEDIASUBTYPE_WMV2, 320, 240, 1250000, 8, 50, 2000000), S_OK);
    // On Linux this device fails each write with ENOSPC, which gives a full disk without filling
    // one.
    IWMWriter* writer = NewWriter(profile, "/dev/full");
    ASSERT_NE(writer, nullptr);
    ASSERT_EQ(writer->BeginWriting(), S_OK); // the header waits in the muxer's buffer
    // 230399 bytes, one fewer than a 320 x 240 picture in RGB24 needs. The refusal must not end
    // the writing, as the loop below goes on with the same writer.
    EXPECT_EQ(WriteBytes(writer, 1, 0, 0, std::vector<uint8_t>(320 * 240 * 3 - 1)), E_INVALIDARG);
    HRESULT hr = S_OK;
    // Buffering decides which write first meets the full disk, so the loop goes on until a call
    // fails or 40 frames are through.
    for (int i = 0; i < 40 && SUCCEEDED(hr); ++i) {
        // 2756 samples are one frame's worth of sound, 22050 times 0.125 rounded down.
        hr = WriteBytes(writer, 0, QWORD(i) * 1250000, 0, Tone(22050, 1, 16, 2756, i * 2756));
        if (SUCCEEDED(hr)) {
            auto noise = Patches(320, 240, i);
            // Mixing position-dependent bits into the picture makes it compress badly, so the
            // encoded data soon outgrows the buffers and has to be written out.
            for (size_t b = 0; b < noise.size(); ++b)
                noise[b] = uint8_t(noise[b] ^ (b * 2654435761u >> 13));
            hr = WriteBytes(writer, 1, QWORD(i) * 1250000, 0, noise);
        }
    }
    HRESULT end = writer->EndWriting();
    // The error may first appear in the loop or, if everything stayed buffered until then, in
    // EndWriting; whichever came first must be the disk full code.
    EXPECT_EQ(SUCCEEDED(hr) ? end : hr, HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    // Even when a write has already reported the error, EndWriting must fail as well and not
    // present the movie as finished.
    EXPECT_TRUE(FAILED(end));
    EXPECT_EQ(writer->Release(), 0u);
}

} // namespace
