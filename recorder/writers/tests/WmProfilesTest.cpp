// The Windows Media audio table, the stream builders read back from the
// profile, builders that fail part way, the bit-rate estimate, and movies
// written through the builders (each video codec, every audio row) read by
// ffprobe, then marked and indexed as the WMV writer finishes them.
#include "recorder/writers/WmProfiles.h"

#include "recorder/writers/WmFinishing.h"

#include "testing/Bytes.h"
#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

using testkit::RunAndCapture;

namespace {

// The caller owns the one reference returned, and the profile lives on after its manager is
// released. The checks are EXPECT because gtest's ASSERT macros return no value, which does not
// compile in a function that returns a pointer.
IWMProfile* NewProfile()
{
    IWMProfileManager* manager = nullptr;
    EXPECT_EQ(WMCreateProfileManager(&manager), S_OK);
    IWMProfile* profile = nullptr;
    EXPECT_EQ(manager->CreateEmptyProfile(WMT_VER_7_0, &profile), S_OK);
    manager->Release();
    return profile;
}

// The name is read in two calls: a null buffer asks for the length, then the buffer of that length
// is filled. The length counts the closing null, so returning through c_str() cuts the string
// there; with the null kept, a comparison with u"Audio" would fail.
std::u16string StreamName(IWMStreamConfig* config, bool connection)
{
    WORD length = 0;
    connection ? config->GetConnectionName(nullptr, &length) : config->GetStreamName(nullptr, &length);
    std::u16string name(length, u'\0');
    connection ? config->GetConnectionName(name.data(), &length) : config->GetStreamName(name.data(), &length);
    return name.c_str();
}

// The media type of the profile's only stream.
std::vector<BYTE> OnlyMediaType(IWMProfile* profile, IWMStreamConfig** out)
{
    DWORD count = 0;
    // GetStream below counts from 0 by position, not by stream number, so index 0 finds the stream
    // whether it was added as number 1 or 2.
    profile->GetStreamCount(&count);
    EXPECT_EQ(count, 1u);
    IWMStreamConfig* config = nullptr;
    EXPECT_EQ(profile->GetStream(0, &config), S_OK);
    IWMMediaProps* props = nullptr;
    EXPECT_EQ(config->QueryInterface(IID_IWMMediaProps, reinterpret_cast<void**>(&props)), S_OK);
    // The first call gives the size of the whole block, which is the WM_MEDIA_TYPE and the format
    // bytes behind it. pbFormat points into that same block, so a caller must keep the returned
    // vector for as long as it reads the format. Returning the vector moves or elides it, which
    // leaves its buffer where pbFormat expects it.
    DWORD size = 0;
    EXPECT_EQ(props->GetMediaType(nullptr, &size), S_OK);
    std::vector<BYTE> type(size);
    EXPECT_EQ(props->GetMediaType(reinterpret_cast<WM_MEDIA_TYPE*>(type.data()), &size), S_OK);
    // Just the media properties are released here. The stream configuration goes out through the
    // second parameter with its reference, and the caller must release it.
    props->Release();
    *out = config;
    return type;
}

// Lower-case hex digits, no separators, as the tables are written.
std::string Hex(const std::vector<BYTE>& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The high half of each byte comes first, so 0x1F gives "1f".
    for (BYTE c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// The rows as the tables give them; the WAVEFORMATEX bytes spelled out.
struct AudioRow {
    int setting;
    const char* summary;
    const char* format; // hex of the whole WAVEFORMATEX with its extra bytes
};

// Hex of the value's low bytes, lowest first, as the format structures lie in memory: Le(0x0130,
// 2) gives "3001". The count may be 4 at most, since shifting a 32-bit value by 32 or more is
// undefined.
std::string Le(DWORD value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += Hex({ BYTE(value >> (8 * i)) });
    return out;
}

// The 18 fixed bytes of a WAVEFORMATEX, 36 hex digits. The last argument is the number of bytes
// that follow, and each caller must append exactly that many or the size field and the text
// disagree.
std::string Wave(WORD tag, WORD channels, DWORD rate, DWORD bytes, WORD align, WORD bits, WORD extra)
{
    return Le(tag, 2) + Le(channels, 2) + Le(rate, 4) + Le(bytes, 4) + Le(align, 2) + Le(bits, 2) + Le(extra, 2);
}

// Four extra bytes: the mode and three zeros. With the 18 fixed bytes that makes the 22 that
// kFamilies expects for this family.
std::string Acelp(DWORD rate, DWORD bytes, WORD align, BYTE mode)
{
    return Wave(0x0130, 1, rate, bytes, align, 0, 4) + Le(mode, 1) + "000000";
}

// The 46 extra bytes are 4 fixed ones, 10 zeros, the 4 of b14, the 11 of b18 and 17 zeros. The two
// parameters are named after their offsets: 4 + 10 = 14 and 14 + 4 = 18. Each string must keep its
// length, 8 and 22 digits, or everything behind it moves.
std::string Voice(DWORD rate, DWORD bytes, WORD align, const std::string& b14, const std::string& b18)
{
    return Wave(0x000A, 1, rate, bytes, align, 16, 46) + "10000400" + std::string(20, '0') + b14 + b18
        + std::string(34, '0');
}

// Ten extra bytes, 4 + 2 + 4, so the whole format is 28 bytes long.
std::string Wma7(WORD channels, DWORD rate, DWORD bytes, WORD align, DWORD samples, WORD options, DWORD super)
{
    return Wave(0x0161, channels, rate, bytes, align, 16, 10) + Le(samples, 4) + Le(options, 2) + Le(super, 4);
}

// Owns its strings, since both are put together at run time from the helpers above.
struct Expected {
    int setting;
    std::string summary;
    std::string format;
};

// The numbers are spelled out here instead of being read from the table under test, so a changed
// row there fails. The kilobits in the text are rounded: row 0 has 616 bytes a second, which is
// 4928 bits, and says 5 Kbits/s. A new setting needs a row here and a wider range in kFamilies.
std::vector<Expected> ExpectedRows()
{
    const std::string V = "Windows Media Audio 9 Voice\n", W = "Windows Media Audio 7\n", A = "ACELP.net\n";
    return {
        { 0, A + "5 Kbits/s, 8000Hz, Mono", Acelp(8000, 616, 37, 1) },
        { 1, A + "6.5 Kbits/s, 8000Hz, Mono", Acelp(8000, 805, 29, 2) },
        { 2, A + "8.5 Kbits/s, 8000Hz, Mono", Acelp(8000, 1055, 19, 3) },
        { 3, A + "16 Kbits/s, 16000Hz, Mono", Acelp(16000, 2000, 20, 4) },
        { 4, V + "4 Kbits/s, 8000Hz, Mono", Voice(8000, 500, 150, "00000000", "a7801a0000125a92a4eb80") },
        { 5, V + "5 Kbits/s, 8000Hz, Mono", Voice(8000, 625, 187, "00000000", "9f801a0024005292a6eb80") },
        { 6, V + "8 Kbits/s, 8000Hz, Mono", Voice(8000, 1000, 300, "00000000", "cf881a0005c92d49901940") },
        { 7, V + "10 Kbits/s, 11025Hz, Mono", Voice(11025, 1250, 544, "00000000", "15e95a0025c92d48801a60") },
        { 8, V + "12 Kbits/s, 16000Hz, Mono", Voice(16000, 1500, 450, "10000000", "a7991a0005c92d40145a60") },
        { 9, V + "16 Kbits/s, 16000Hz, Mono", Voice(16000, 2000, 600, "10000000", "8d995a0005c92d48901a60") },
        { 10, V + "20 Kbits/s, 22050Hz, Mono", Voice(22050, 2500, 1088, "10000000", "05fa9a0005c92d48805a60") },
        { 11, W + "5 Kbits/s, 8000Hz, Mono", Wma7(1, 8000, 625, 400, 8704, 0x26, 1200) },
        { 12, W + "6 Kbits/s, 8000Hz, Mono", Wma7(1, 8000, 750, 480, 8704, 0x26, 1440) },
        { 13, W + "8 Kbits/s, 8000Hz, Mono", Wma7(1, 8000, 1000, 640, 8704, 0x26, 1920) },
        { 14, W + "8 Kbits/s, 11025Hz, Mono", Wma7(1, 11025, 1002, 465, 8704, 0x26, 1396) },
        { 15, W + "10 Kbits/s, 11025Hz, Mono", Wma7(1, 11025, 1252, 581, 8704, 0x26, 1744) },
        { 16, W + "10 Kbits/s, 16000Hz, Mono", Wma7(1, 16000, 1250, 400, 8704, 0x26, 1200) },
        { 17, W + "12 Kbits/s, 16000Hz, Mono", Wma7(1, 16000, 1500, 480, 8704, 0x26, 1440) },
        { 18, W + "12 Kbits/s, 8000Hz, Stereo", Wma7(2, 8000, 1500, 960, 8704, 0x26, 2880) },
        { 19, W + "16 Kbits/s, 16000Hz, Mono", Wma7(1, 16000, 2000, 640, 8704, 0x2e, 1920) },
        { 20, W + "16 Kbits/s, 22050Hz, Mono", Wma7(1, 22050, 2003, 744, 17408, 0x0f, 2977) },
        { 21, W + "16 Kbits/s, 16000Hz, Stereo", Wma7(2, 16000, 2000, 640, 8704, 0x2e, 1920) },
        { 22, W + "20 Kbits/s, 22050Hz, Mono", Wma7(1, 22050, 2501, 929, 17408, 0x17, 3717) },
        { 23, W + "20 Kbits/s, 44100Hz, Mono", Wma7(1, 44100, 2501, 929, 34816, 0x1f, 7433) },
        { 24, W + "20 Kbits/s, 16000Hz, Stereo", Wma7(2, 16000, 2500, 800, 8704, 0x36, 2400) },
        { 25, W + "20 Kbits/s, 22050Hz, Stereo", Wma7(2, 22050, 2501, 929, 17408, 0x17, 3717) },
        { 26, W + "32 Kbits/s, 44100Hz, Mono", Wma7(1, 44100, 4003, 1487, 34816, 0x0f, 5949) },
        { 27, W + "32 Kbits/s, 22050Hz, Stereo", Wma7(2, 22050, 4003, 1487, 17408, 0x17, 5949) },
        { 28, W + "32 Kbits/s, 44100Hz, Stereo", Wma7(2, 44100, 3998, 1485, 34816, 0x1f, 5941) },
        { 29, W + "48 Kbits/s, 44100Hz, Mono", Wma7(1, 44100, 6003, 2230, 34816, 0x0f, 8921) },
        { 30, W + "48 Kbits/s, 44100Hz, Stereo", Wma7(2, 44100, 6003, 2230, 34816, 0x1f, 8921) },
        { 31, W + "64 Kbits/s, 44100Hz, Stereo", Wma7(2, 44100, 8003, 2973, 34816, 0x0f, 11893) },
        { 32, W + "64 Kbits/s, 48000Hz, Stereo", Wma7(2, 48000, 8001, 2731, 34816, 0x0f, 10925) },
        { 33, W + "80 Kbits/s, 44100Hz, Stereo", Wma7(2, 44100, 10003, 3716, 34816, 0x0f, 14865) },
        { 34, W + "96 Kbits/s, 44100Hz, Stereo", Wma7(2, 44100, 12003, 4459, 34816, 0x0f, 17837) },
        { 35, W + "96 Kbits/s, 48000Hz, Stereo", Wma7(2, 48000, 12000, 4096, 34816, 0x0f, 16384) },
        { 36, W + "128 Kbits/s, 44100Hz, Stereo", Wma7(2, 44100, 16002, 5945, 34816, 0x0f, 23781) },
        { 37, W + "128 Kbits/s, 48000Hz, Stereo", Wma7(2, 48000, 16002, 5462, 34816, 0x0f, 21849) },
    };
}

using Builder = HRESULT (*)(IWMProfile*, WORD, int);

// One builder with the settings it accepts, both ends included, and the length of the formats it
// writes.
struct Family {
    Builder build;
    int first, last;
    size_t formatSize;
};
// The three ranges meet without gap or overlap and cover 0 to 37: 4 + 7 + 27 = 38 rows. The sizes
// are 18 + 4, 18 + 46 and 18 + 10 bytes.
const Family kFamilies[]
    = { { AddAcelpAudioStream, 0, 3, 22 }, { AddWmaVoiceAudioStream, 4, 10, 64 }, { AddWma7AudioStream, 11, 37, 28 } };

// Each row is offered to all three builders. The one whose range holds the setting must add a
// matching stream; the other two must refuse it and leave the profile empty.
TEST(WmAudioSettings, EveryRowAsTheTablesGiveItAndItsStream)
{
    const std::vector<Expected> rows = ExpectedRows();
    ASSERT_EQ(rows.size(), size_t(kWmAudioSettingCount));
    for (const Expected& row : rows) {
        SCOPED_TRACE(row.setting);
        EXPECT_EQ(WmAudioSettingSummary(row.setting), row.summary);
        const std::vector<BYTE> format = WmAudioFormatBytes(row.setting);
        EXPECT_EQ(Hex(format), row.format);
        const WmAudioSettingRow* entry = WmAudioSetting(row.setting);
        ASSERT_NE(entry, nullptr);
        // The summary is the codec's name, a newline and the row's text. For row 0 the newline is
        // at index 9, so the part from index 10 on must equal the text.
        EXPECT_EQ(row.summary.substr(row.summary.find('\n') + 1), entry->text);

        for (const Family& family : kFamilies) {
            IWMProfile* profile = NewProfile();
            bool mine = row.setting >= family.first && row.setting <= family.last;
            HRESULT hr = family.build(profile, 1, row.setting);
            if (!mine) {
                EXPECT_EQ(hr, E_INVALIDARG);
                // Starts at 1 so that a count that was never written cannot pass for the expected
                // 0.
                DWORD count = 1;
                profile->GetStreamCount(&count);
                EXPECT_EQ(count, 0u);
                profile->Release();
                continue;
            }
            ASSERT_EQ(hr, S_OK);
            EXPECT_EQ(format.size(), family.formatSize);
            IWMStreamConfig* config = nullptr;
            std::vector<BYTE> bytes = OnlyMediaType(profile, &config);
            auto* type = reinterpret_cast<WM_MEDIA_TYPE*>(bytes.data());
            // Wave format subtypes share one GUID pattern in which Data1 is the format tag.
            // Putting the row's tag into the PCM GUID therefore gives the expected subtype, for
            // example 0x0161 for the rows from 11 on.
            GUID subtype = WMMEDIASUBTYPE_PCM;
            subtype.Data1 = entry->tag;
            EXPECT_EQ(type->majortype, WMMEDIATYPE_Audio);
            EXPECT_EQ(type->subtype, subtype);
            EXPECT_TRUE(type->bFixedSizeSamples);
            EXPECT_FALSE(type->bTemporalCompression);
            EXPECT_EQ(type->lSampleSize, entry->blockAlign);
            EXPECT_EQ(type->formattype, WMFORMAT_WaveFormatEx);
            // The format inside the stream must be the same bytes as WmAudioFormatBytes gave
            // above, compared here with the same expected text.
            EXPECT_EQ(Hex(std::vector<BYTE>(type->pbFormat, type->pbFormat + type->cbFormat)), row.format);
            WORD number = 0;
            DWORD bitrate = 0, window = 0;
            config->GetStreamNumber(&number), config->GetBitrate(&bitrate), config->GetBufferWindow(&window);
            EXPECT_EQ(number, 1);
            // The exact rate counts, not the rounded one in the text: row 0 gives 616 × 8 = 4928,
            // not 5000.
            EXPECT_EQ(bitrate, entry->bytesPerSecond * 8);
            EXPECT_EQ(window, 0xFFFFFFFFu);
            EXPECT_EQ(StreamName(config, false), u"Audio Stream");
            EXPECT_EQ(StreamName(config, true), u"Audio");
            config->Release();
            profile->Release();
        }
    }
    // The values on either side of the table, -1 and 38, and one far beyond it. A setting that is
    // no row gives an empty text, a null row and no bytes.
    for (int outside : { -1, 38, 1000 }) {
        EXPECT_EQ(WmAudioSettingSummary(outside), "");
        EXPECT_EQ(WmAudioSetting(outside), nullptr);
        EXPECT_TRUE(WmAudioFormatBytes(outside).empty());
    }
}

// An uncompressed 24-bit picture header. A row of pixels is padded to a multiple of 4 bytes: 160
// pixels take 480 bytes and need no padding, while 5 pixels take 15 and are stored as 16. The
// positive height means the rows are stored bottom-up.
BITMAPINFOHEADER Frames(LONG width, LONG height)
{
    BITMAPINFOHEADER header {};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = DWORD((width * 3 + 3) / 4 * 4 * height);
    return header;
}

using VideoBuilder = HRESULT (*)(IWMProfile*, WORD, const BITMAPINFOHEADER*, LONGLONG, DWORD, DWORD, DWORD);

// What differs between the video builders; the rest of the stream is checked alike for all three.
struct VideoCase {
    VideoBuilder build;
    GUID subtype;
    DWORD window;
};
// The two screen codecs share one buffer window and WMV3 has its own, so the expected window has
// to travel with the builder.
const VideoCase kVideo[] = { { AddMss1VideoStream, WMMEDIASUBTYPE_MSS1, 0xFFFFFFFF },
                             { AddMss2VideoStream, WMMEDIASUBTYPE_MSS2, 0xFFFFFFFF },
                             { AddWmv3VideoStream, WMMEDIASUBTYPE_WMV3, 5000 } };

TEST(WmVideoBuilders, TheProfileHoldsTheHeaderTheSpacingAndTheQuality)
{
    const BITMAPINFOHEADER header = Frames(320, 240);
    for (const VideoCase& video : kVideo) {
        SCOPED_TRACE(video.window);
        IWMProfile* profile = NewProfile();
        // Stream 2, 666666 units of 100 ns a frame (about 15 frames a second), a key frame every
        // 30 frames, quality 80 and 250000 bits a second. The numbers all differ, so arguments
        // passed on in the wrong order show up below.
        ASSERT_EQ(video.build(profile, 2, &header, 666666, 30, 80, 250000), S_OK);
        IWMStreamConfig* config = nullptr;
        std::vector<BYTE> bytes = OnlyMediaType(profile, &config);
        auto* type = reinterpret_cast<WM_MEDIA_TYPE*>(bytes.data());
        EXPECT_EQ(type->majortype, WMMEDIATYPE_Video);
        EXPECT_EQ(type->subtype, video.subtype);
        EXPECT_FALSE(type->bFixedSizeSamples);
        EXPECT_TRUE(type->bTemporalCompression);
        EXPECT_EQ(type->lSampleSize, 0u);
        EXPECT_EQ(type->formattype, WMFORMAT_VideoInfo);
        // 48 bytes of rectangles, rates and frame time plus the 40 of the BITMAPINFOHEADER. This
        // must be an ASSERT, because the copy below reads a whole structure from the block.
        ASSERT_EQ(type->cbFormat, 88u);
        WMVIDEOINFOHEADER info;
        // Copied out because the format block inside the byte vector need not have the alignment
        // that the structure's 64-bit frame time asks for.
        std::memcpy(&info, type->pbFormat, sizeof info);
        EXPECT_EQ(info.rcSource.right, 320);
        EXPECT_EQ(info.rcSource.bottom, 240);
        EXPECT_EQ(info.rcTarget.right, 320);
        EXPECT_EQ(info.rcTarget.bottom, 240);
        EXPECT_EQ(info.dwBitRate, 250000u);
        EXPECT_EQ(info.dwBitErrorRate, 0u);
        EXPECT_EQ(info.AvgTimePerFrame, 666666);
        // The header passed in says BI_RGB. The builder puts the codec's code in its place, which
        // is the first field of the subtype, and keeps the size and the bit count.
        EXPECT_EQ(info.bmiHeader.biCompression, video.subtype.Data1);
        EXPECT_EQ(info.bmiHeader.biWidth, 320);
        EXPECT_EQ(info.bmiHeader.biBitCount, 24);
        WORD number = 0;
        DWORD bitrate = 0, window = 0, quality = 0;
        config->GetStreamNumber(&number), config->GetBitrate(&bitrate), config->GetBufferWindow(&window);
        EXPECT_EQ(number, 2);
        EXPECT_EQ(bitrate, 250000u);
        EXPECT_EQ(window, video.window);
        EXPECT_EQ(StreamName(config, false), u"Video Stream");
        EXPECT_EQ(StreamName(config, true), u"Video");
        IWMVideoMediaProps* props = nullptr;
        // Key frame spacing and quality are not part of the media type; they are read through this
        // interface of the same stream.
        ASSERT_EQ(config->QueryInterface(IID_IWMVideoMediaProps, reinterpret_cast<void**>(&props)), S_OK);
        LONGLONG spacing = 0;
        props->GetMaxKeyFrameSpacing(&spacing), props->GetQuality(&quality);
        // The interval goes in as a number of frames and is held as a time: 30 × 666666 =
        // 19999980, just under two seconds.
        EXPECT_EQ(spacing, 666666LL * 30);
        EXPECT_EQ(quality, 80u);
        props->Release();
        config->Release();
        // Stream number 3 is still free in this profile, so the missing header is the reason for
        // the refusal and not a number already taken.
        EXPECT_EQ(video.build(profile, 3, nullptr, 666666, 30, 80, 250000), E_INVALIDARG);
        profile->Release();
    }
}

// A profile that hands out the real profile's streams but fails one step,
// keeping a reference to the stream it made so the test can count what the
// builder left held.
class FailingProfile final : public IWMProfile {
public:
    // Takes over the caller's reference to the inner profile, which the destructor releases. The
    // object itself lives on the test's stack.
    FailingProfile(IWMProfile* inner, bool failCreate, HRESULT failure)
        : m_inner(inner)
        , m_fail_create(failCreate)
        , m_failure(failure)
    {
    }
    ~FailingProfile() { m_inner->Release(); }
    // Stays null when creating the stream is the step that fails. Otherwise it carries a reference
    // of its own, which the test must release, since the destructor does not.
    IWMStreamConfig* made = nullptr;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // AddRef and Release answer fixed numbers and never delete, because the scope of the variable
    // ends this object's life.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetVersion(WMT_VERSION* v) override { return m_inner->GetVersion(v); }
    HRESULT STDMETHODCALLTYPE GetName(WCHAR* n, DWORD* l) override { return m_inner->GetName(n, l); }
    HRESULT STDMETHODCALLTYPE SetName(const WCHAR* n) override { return m_inner->SetName(n); }
    HRESULT STDMETHODCALLTYPE GetDescription(WCHAR* d, DWORD* l) override { return m_inner->GetDescription(d, l); }
    HRESULT STDMETHODCALLTYPE SetDescription(const WCHAR* d) override { return m_inner->SetDescription(d); }
    HRESULT STDMETHODCALLTYPE GetStreamCount(DWORD* c) override { return m_inner->GetStreamCount(c); }
    HRESULT STDMETHODCALLTYPE GetStream(DWORD i, IWMStreamConfig** c) override { return m_inner->GetStream(i, c); }
    // Never reaches the inner profile, so its stream count stays 0 however far the builder got.
    HRESULT STDMETHODCALLTYPE AddStream(IWMStreamConfig*) override { return m_failure; }
    HRESULT STDMETHODCALLTYPE CreateNewStream(REFGUID type, IWMStreamConfig** config) override
    {
        // Fails before the inner profile is asked, so no stream exists and the caller's pointer is
        // left as it was.
        if (m_fail_create)
            return m_failure;
        HRESULT hr = m_inner->CreateNewStream(type, config);
        if (SUCCEEDED(hr)) {
            made = *config;
            // Taken before the builder sees the stream, so the builder's own Release cannot be the
            // last one and the object is still there to be counted.
            made->AddRef();
        }
        return hr;
    }

private:
    IWMProfile* m_inner;
    bool m_fail_create;
    HRESULT m_failure;
};

TEST(WmBuilders, AFailingStepIsAnsweredAndNothingIsLeftHeld)
{
    const BITMAPINFOHEADER header = Frames(64, 48);
    // The builders take different arguments, so each is wrapped in a call that needs the profile
    // alone. The video ones capture the header, which a plain function pointer could not hold.
    struct Step {
        const char* name;
        std::function<HRESULT(IWMProfile*)> build;
    } builders[] = {
        { "acelp", [](IWMProfile* p) { return AddAcelpAudioStream(p, 1, 2); } },
        { "voice", [](IWMProfile* p) { return AddWmaVoiceAudioStream(p, 1, 7); } },
        { "wma7", [](IWMProfile* p) { return AddWma7AudioStream(p, 1, 30); } },
        { "mss1", [&](IWMProfile* p) { return AddMss1VideoStream(p, 2, &header, 1000000, 10, 50, 100000); } },
        { "mss2", [&](IWMProfile* p) { return AddMss2VideoStream(p, 2, &header, 1000000, 10, 50, 100000); } },
        { "wmv3", [&](IWMProfile* p) { return AddWmv3VideoStream(p, 2, &header, 1000000, 10, 50, 100000); } },
    };
    for (const Step& step : builders) {
        // With false the stream is created and AddStream fails, which leaves the builder
        // references to give back. With true creating it fails, and there is nothing to give back.
        for (bool failCreate : { false, true }) {
            SCOPED_TRACE(std::string(step.name) + (failCreate ? " create" : " add"));
            FailingProfile profile(NewProfile(), failCreate, E_OUTOFMEMORY);
            // The builder must pass on the very code the profile answered, not one of its own such
            // as E_INVALIDARG.
            EXPECT_EQ(step.build(&profile), E_OUTOFMEMORY);
            if (!failCreate) {
                ASSERT_NE(profile.made, nullptr);
                // Ours is the last reference: the builder released the
                // stream and the media properties it asked for.
                EXPECT_EQ(profile.made->Release(), 0u);
            }
            DWORD count = 1;
            profile.GetStreamCount(&count);
            EXPECT_EQ(count, 0u);
        }
    }
    // A stream number the stream refuses stops the builder before AddStream.
    IWMProfile* profile = NewProfile();
    // Stream numbers run from 1 to 63, so 0 and 64 lie just outside. Setting 20 and the header are
    // valid, which leaves the number as the cause.
    EXPECT_EQ(AddWma7AudioStream(profile, 0, 20), E_INVALIDARG);
    EXPECT_EQ(AddMss1VideoStream(profile, 64, &header, 1000000, 10, 50, 100000), E_INVALIDARG);
    DWORD count = 1;
    profile->GetStreamCount(&count);
    EXPECT_EQ(count, 0u);
    profile->Release();
}

// The worked example by hand: key frames average 600000 / 10 = 60000 bytes, the others 20000 / 10
// = 2000. Over an interval of 30 that is (60000 + 29 × 2000) / 30 = 3933 bytes a frame; at 10
// frames a second, divided by 170, it gives 231. The case with nothing counted expects 86, above
// the lower clamp of 20, so the clamp is not what produces it.
TEST(WmvBitrateEstimate, TheExamplesTheFloorAndTheClamps)
{
    struct Case {
        const char* what;
        GUID codec;
        int k;
        WmFrameStatistics statistics;
        DWORD expected;
    } cases[] = {
        { "worked example", WMMEDIASUBTYPE_MSS1, 30, { 600000, 10, 20000, 10, 10, 800, 600 }, 231 },
        { "the same for WMV3", WMMEDIASUBTYPE_WMV3, 30, { 600000, 10, 20000, 10, 10, 800, 600 }, 231 },
        { "nothing counted: the floor", WMMEDIASUBTYPE_MSS1, 30, { 0, 0, 0, 0, 0, 1024, 768 }, 86 },
        { "another codec", WMMEDIASUBTYPE_MSS2, 30, { 600000, 10, 20000, 10, 10, 800, 600 }, 200 },
        { "small: at least 20", WMMEDIASUBTYPE_MSS1, 10, { 1000, 1, 100, 1, 1, 16, 16 }, 20 },
        { "large: at most 3000", WMMEDIASUBTYPE_WMV3, 1, { 10000000, 1, 0, 0, 60, 640, 480 }, 3000 },
        // Every frame a key frame: trunc(10 × 6000) ÷ 170.
        { "interval 1: the key frames alone", WMMEDIASUBTYPE_MSS1, 1, { 6000, 1, 2000, 1, 10, 16, 16 }, 352 },
        { "interval 0 counts as 1", WMMEDIASUBTYPE_MSS1, 0, { 6000, 1, 2000, 1, 10, 16, 16 }, 352 },
        { "interval below 0 counts as 1", WMMEDIASUBTYPE_MSS1, -5, { 6000, 1, 2000, 1, 10, 16, 16 }, 352 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EstimateWmvBitrate(c.codec, c.k, c.statistics), c.expected);
    }
}

// One second, five frames of a moving bar and a tone, through a profile the
// builders made, read back by ffprobe.
// A movie of `seconds` written as the WMV writer does: the audio stream
// (stream 1) by the setting, the video stream (stream 2) by the builder, PCM
// at the row's rate and channels and RGB pictures at 5 frames a second.
void WriteMovie(const std::string& path, int setting, VideoBuilder video, LONG width, LONG height, int seconds)
{
    // The ASSERTs here leave this function, not the test that called it, so after a failure the
    // caller goes on and its probes fail too.
    IWMProfile* profile = NewProfile();
    const BITMAPINFOHEADER header = Frames(width, height);
    // Times are in units of 100 ns: a fifth of a second is 2000000.
    const LONGLONG frameTime = 10000000 / 5;
    const WmAudioSettingRow* row = WmAudioSetting(setting);
    ASSERT_NE(row, nullptr);
    // A builder refuses the settings of the other families, so the row's family has to pick it.
    auto audio = row->family == WmAudioFamily::Acelp
        ? AddAcelpAudioStream
        : (row->family == WmAudioFamily::Voice ? AddWmaVoiceAudioStream : AddWma7AudioStream);
    ASSERT_EQ(audio(profile, 1, setting), S_OK);
    ASSERT_EQ(video(profile, 2, &header, frameTime, 10, 70, 200000), S_OK);

    IWMWriter* writer = nullptr;
    ASSERT_EQ(WMCreateWriter(nullptr, &writer), S_OK);
    // The writer makes its inputs from the profile, so the profile is set first, then the file
    // name, and writing begins after both. The test's own reference can go once the writer has the
    // profile.
    ASSERT_EQ(writer->SetProfile(profile), S_OK);
    profile->Release();
    // Widens the path one char at a time, which is right for ASCII paths.
    std::u16string wide(path.begin(), path.end());
    ASSERT_EQ(writer->SetOutputFilename(wide.c_str()), S_OK);
    ASSERT_EQ(writer->BeginWriting(), S_OK);
    // Inputs follow the order in which the streams were added: 0 is the sound, 1 the pictures.
    // SetLength tells the writer how much of the buffer is in use. The sample is released here
    // after every write, as the writer keeps its own reference while it needs one.
    auto write = [&](DWORD input, QWORD time, DWORD flags, const std::vector<BYTE>& bytes) {
        INSSBuffer* sample = nullptr;
        ASSERT_EQ(writer->AllocateSample(DWORD(bytes.size()), &sample), S_OK);
        BYTE* data = nullptr;
        sample->GetBuffer(&data);
        std::memcpy(data, bytes.data(), bytes.size());
        sample->SetLength(DWORD(bytes.size()));
        EXPECT_EQ(writer->WriteSample(input, time, flags, sample), S_OK);
        sample->Release();
    };
    const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
    // Every rate in the table divides by 5 without remainder, for example 22050 / 5 = 4410 and
    // 11025 / 5 = 2205, so the sound keeps exact step with the pictures.
    const DWORD perFrame = row->rate / 5;
    for (int frame = 0; frame < seconds * 5; ++frame) {
        std::vector<BYTE> tone;
        for (DWORD i = 0; i < perFrame; ++i) {
            // The phase counts samples from the start of the movie, so the tone runs on without a
            // jump from one block to the next. The peak of 12000 fits a 16-bit sample.
            auto s = int16_t(std::sin(2 * M_PI * 440 * (frame * perFrame + i) / double(row->rate)) * 12000);
            // The same sample goes to each channel in turn, low byte first, which is interleaved
            // 16-bit PCM.
            for (int c = 0; c < row->channels; ++c)
                tone.push_back(BYTE(s)), tone.push_back(BYTE(s >> 8));
        }
        write(0, QWORD(frame * frameTime), 0, tone);
        std::vector<BYTE> picture(header.biSizeImage, 0x30);
        // Paints a light bar a tenth of a row wide that moves a fifth of a row each frame. At 160
        // pixels a row has 480 bytes: the bar takes 48 and starts at 0, 96, 192, 288 and 384, so
        // even the last one ends at 432, inside the row.
        for (LONG y = 0; y < height; ++y)
            std::memset(&picture[size_t(y) * stride + size_t(frame % 5) * stride / 5], 0xE0, stride / 10);
        // Sound and picture of one frame carry the same time. The flag marks the picture as a
        // clean point, a place where decoding can begin.
        write(1, QWORD(frame * frameTime), WM_SF_CLEANPOINT, picture);
    }
    // Completes the file, so it must come before anything reads the movie.
    ASSERT_EQ(writer->EndWriting(), S_OK);
    writer->Release();
}

std::string ProbeMovie(const std::string& path, const std::string& entries)
{
    // Preset to a failure, so a program that never ran does not look like success. The output
    // format leaves out section names, so callers compare bare values, one line for each stream.
    int status = -1;
    const std::string out = RunAndCapture(
        { "/usr/bin/ffprobe", "-v", "error", "-show_entries", entries, "-of", "csv=p=0", path }, status);
    EXPECT_EQ(status, 0) << out;
    return out;
}

// Each video codec gives a WMV2 picture of the asked size, and the movie
// then takes its markers and its index as the WMV writer finishes it.
TEST(WmBuilders, AMovieWrittenThroughTheBuildersReadsBack)
{
    ScratchFolder folder("wmprofiles");
    const VideoBuilder builders[] = { AddMss1VideoStream, AddMss2VideoStream, AddWmv3VideoStream };
    for (VideoBuilder video : builders) {
        // Every codec writes to the same path, so each pass also replaces the finished movie of
        // the one before.
        const std::string path = folder / "movie.wmv";
        WriteMovie(path, 20, video, 160, 120, 3);
        EXPECT_EQ(ProbeMovie(path, "format=format_name"), "asf\n");
        // ffprobe prints fields in its own order, not the order asked for: the codec name comes
        // before the type.
        EXPECT_EQ(ProbeMovie(path, "stream=codec_type,codec_name,width,height,sample_rate,channels"),
                  "wmav2,audio,22050,1\nwmv2,video,160,120\n");
        // Fifteen frames of 0.2 s make 3 seconds. Just the first decimal is compared, since the
        // file may run slightly past that.
        EXPECT_EQ(ProbeMovie(path, "format=duration").substr(0, 3), "3.0");
        // Marker times are in units of 100 ns, so 5000000 is the chapter at 0.5 s. The chapters
        // are read after the index is added, which shows that indexing kept the markers.
        EXPECT_EQ(EmbedWmvMarkers(path.c_str(), { { "Intro", 5000000 }, { "Part 2", 15000000 } }), S_OK);
        EXPECT_EQ(IndexWmvFile(path.c_str()), S_OK);
        int status = -1;
        EXPECT_EQ(RunAndCapture({ "/usr/bin/ffprobe", "-v", "error", "-show_chapters", "-show_entries",
                                  "chapter=start_time:chapter_tags=title", "-of", "csv=p=0", path },
                                status),
                  "0.500000,Intro\n1.500000,Part 2\n");
    }
}

// Every audio row is written at its rate and channels, at its bit rate or
// 24 kbit/s, whichever is higher.
TEST(WmBuilders, EveryAudioRowIsWrittenAtItsRateAndChannels)
{
    ScratchFolder folder("wmprofiles-audio");
    for (int setting = 0; setting < kWmAudioSettingCount; ++setting) {
        SCOPED_TRACE(setting);
        const WmAudioSettingRow* row = WmAudioSetting(setting);
        const std::string path = folder / ("row" + std::to_string(setting) + ".wmv");
        WriteMovie(path, setting, AddMss1VideoStream, 32, 16, 1);
        std::string out = ProbeMovie(path, "stream=codec_type,sample_rate,channels,bit_rate");
        // Row 0 has 616 × 8 = 4928 bits a second and is written at 24000; row 28 has 3998 × 8 =
        // 31984 and keeps its own rate.
        DWORD bitRate = std::max<DWORD>(row->bytesPerSecond * 8, 24000);
        EXPECT_EQ(out,
                  "audio," + std::to_string(row->rate) + "," + std::to_string(row->channels) + ","
                      + std::to_string(bitRate) + "\nvideo,N/A\n");
    }
}

} // namespace
