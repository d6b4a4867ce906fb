// The Windows Media audio settings, the stream builders and the bit-rate
// estimate.
#include "WmProfiles.h"

#include <cmath>
#include <cstring>

namespace {

// The mode fills the low byte of four, so mode 3 becomes 03 00 00 00.
std::vector<BYTE> AcelpExtra(BYTE mode)
{
    return { mode, 0, 0, 0 };
}

// The voice codec's 46 bytes: 10 00 04 00, ten zero bytes, the four bytes
// that follow (00 or 10 first), the row's eleven bytes, seventeen zero bytes.
std::vector<BYTE> VoiceExtra(BYTE flag, std::initializer_list<BYTE> row)
{
    std::vector<BYTE> extra { 0x10, 0x00, 0x04, 0x00 };
    // The sizes add up as 4 + 10 = 14, then 4 more for 18, then the row's 11 for 29, and the last
    // resize pads with 17 zeros to 46. A row of another length would still end at 46 bytes, but
    // with the padding or the tail changed, so each row must hold eleven.
    extra.resize(14, 0);
    extra.insert(extra.end(), { flag, 0, 0, 0 });
    extra.insert(extra.end(), row);
    extra.resize(46, 0);
    return extra;
}

// Samples per block (32 bits), encode options (16), super-block align (32).
std::vector<BYTE> Wma7Extra(DWORD samples, WORD options, DWORD superBlock)
{
    // Written byte by byte, low byte first, so no structure padding can slip in between the 16-bit
    // options and the 32-bit value after them. 8704 is 0x2200 and becomes 00 22 00 00; the whole
    // block is 10 bytes.
    return { BYTE(samples),          BYTE(samples >> 8),    BYTE(samples >> 16), BYTE(samples >> 24),
             BYTE(options),          BYTE(options >> 8),    BYTE(superBlock),    BYTE(superBlock >> 8),
             BYTE(superBlock >> 16), BYTE(superBlock >> 24) };
}

using F = WmAudioFamily;

// Rows of this family are mono and carry 0 bits per sample, unlike the 16 of the other two
// families.
WmAudioSettingRow Acelp(const char* text, DWORD rate, DWORD bytes, WORD align, BYTE mode)
{
    return { F::Acelp, text, 0x0130, 1, rate, bytes, align, 0, AcelpExtra(mode) };
}

WmAudioSettingRow Voice(const char* text, DWORD rate, DWORD bytes, WORD align, BYTE flag,
                        std::initializer_list<BYTE> row)
{
    return { F::Voice, text, 0x000A, 1, rate, bytes, align, 16, VoiceExtra(flag, row) };
}

// The only row builder that takes a channel count, since this family has both mono and stereo
// rows.
WmAudioSettingRow Wma7(const char* text, WORD channels, DWORD rate, DWORD bytes, WORD align, DWORD samples,
                       WORD options, DWORD superBlock)
{
    return { F::Wma7, text, 0x0161, channels, rate, bytes, align, 16, Wma7Extra(samples, options, superBlock) };
}

// The position of a row is its setting number, counted from 0: ACELP has 0 to 3, voice 4 to 10 and
// WMA 7 has 11 to 37. Inserting or reordering rows therefore changes what an existing number
// means. The vector is built on the first call and then stays unchanged, so pointers to its rows
// remain valid while the program runs.
const std::vector<WmAudioSettingRow>& Table()
{
    static const std::vector<WmAudioSettingRow> rows {
        Acelp("5 Kbits/s, 8000Hz, Mono", 8000, 616, 37, 1),
        Acelp("6.5 Kbits/s, 8000Hz, Mono", 8000, 805, 29, 2),
        Acelp("8.5 Kbits/s, 8000Hz, Mono", 8000, 1055, 19, 3),
        Acelp("16 Kbits/s, 16000Hz, Mono", 16000, 2000, 20, 4),
        Voice("4 Kbits/s, 8000Hz, Mono", 8000, 500, 150, 0x00,
              { 0xa7, 0x80, 0x1a, 0x00, 0x00, 0x12, 0x5a, 0x92, 0xa4, 0xeb, 0x80 }),
        Voice("5 Kbits/s, 8000Hz, Mono", 8000, 625, 187, 0x00,
              { 0x9f, 0x80, 0x1a, 0x00, 0x24, 0x00, 0x52, 0x92, 0xa6, 0xeb, 0x80 }),
        Voice("8 Kbits/s, 8000Hz, Mono", 8000, 1000, 300, 0x00,
              { 0xcf, 0x88, 0x1a, 0x00, 0x05, 0xc9, 0x2d, 0x49, 0x90, 0x19, 0x40 }),
        Voice("10 Kbits/s, 11025Hz, Mono", 11025, 1250, 544, 0x00,
              { 0x15, 0xe9, 0x5a, 0x00, 0x25, 0xc9, 0x2d, 0x48, 0x80, 0x1a, 0x60 }),
        Voice("12 Kbits/s, 16000Hz, Mono", 16000, 1500, 450, 0x10,
              { 0xa7, 0x99, 0x1a, 0x00, 0x05, 0xc9, 0x2d, 0x40, 0x14, 0x5a, 0x60 }),
        Voice("16 Kbits/s, 16000Hz, Mono", 16000, 2000, 600, 0x10,
              { 0x8d, 0x99, 0x5a, 0x00, 0x05, 0xc9, 0x2d, 0x48, 0x90, 0x1a, 0x60 }),
        Voice("20 Kbits/s, 22050Hz, Mono", 22050, 2500, 1088, 0x10,
              { 0x05, 0xfa, 0x9a, 0x00, 0x05, 0xc9, 0x2d, 0x48, 0x80, 0x5a, 0x60 }),
        Wma7("5 Kbits/s, 8000Hz, Mono", 1, 8000, 625, 400, 8704, 0x26, 1200),
        Wma7("6 Kbits/s, 8000Hz, Mono", 1, 8000, 750, 480, 8704, 0x26, 1440),
        Wma7("8 Kbits/s, 8000Hz, Mono", 1, 8000, 1000, 640, 8704, 0x26, 1920),
        Wma7("8 Kbits/s, 11025Hz, Mono", 1, 11025, 1002, 465, 8704, 0x26, 1396),
        Wma7("10 Kbits/s, 11025Hz, Mono", 1, 11025, 1252, 581, 8704, 0x26, 1744),
        Wma7("10 Kbits/s, 16000Hz, Mono", 1, 16000, 1250, 400, 8704, 0x26, 1200),
        Wma7("12 Kbits/s, 16000Hz, Mono", 1, 16000, 1500, 480, 8704, 0x26, 1440),
        Wma7("12 Kbits/s, 8000Hz, Stereo", 2, 8000, 1500, 960, 8704, 0x26, 2880),
        Wma7("16 Kbits/s, 16000Hz, Mono", 1, 16000, 2000, 640, 8704, 0x2e, 1920),
        Wma7("16 Kbits/s, 22050Hz, Mono", 1, 22050, 2003, 744, 17408, 0x0f, 2977),
        Wma7("16 Kbits/s, 16000Hz, Stereo", 2, 16000, 2000, 640, 8704, 0x2e, 1920),
        Wma7("20 Kbits/s, 22050Hz, Mono", 1, 22050, 2501, 929, 17408, 0x17, 3717),
        Wma7("20 Kbits/s, 44100Hz, Mono", 1, 44100, 2501, 929, 34816, 0x1f, 7433),
        Wma7("20 Kbits/s, 16000Hz, Stereo", 2, 16000, 2500, 800, 8704, 0x36, 2400),
        // There is no codec list here to take this row from. The codec keeps
        // the block values of a bit rate whatever the channels (compare 19
        // with 21), so this is row 22 with two channels.
        Wma7("20 Kbits/s, 22050Hz, Stereo", 2, 22050, 2501, 929, 17408, 0x17, 3717),
        Wma7("32 Kbits/s, 44100Hz, Mono", 1, 44100, 4003, 1487, 34816, 0x0f, 5949),
        Wma7("32 Kbits/s, 22050Hz, Stereo", 2, 22050, 4003, 1487, 17408, 0x17, 5949),
        Wma7("32 Kbits/s, 44100Hz, Stereo", 2, 44100, 3998, 1485, 34816, 0x1f, 5941),
        Wma7("48 Kbits/s, 44100Hz, Mono", 1, 44100, 6003, 2230, 34816, 0x0f, 8921),
        Wma7("48 Kbits/s, 44100Hz, Stereo", 2, 44100, 6003, 2230, 34816, 0x1f, 8921),
        Wma7("64 Kbits/s, 44100Hz, Stereo", 2, 44100, 8003, 2973, 34816, 0x0f, 11893),
        Wma7("64 Kbits/s, 48000Hz, Stereo", 2, 48000, 8001, 2731, 34816, 0x0f, 10925),
        Wma7("80 Kbits/s, 44100Hz, Stereo", 2, 44100, 10003, 3716, 34816, 0x0f, 14865),
        Wma7("96 Kbits/s, 44100Hz, Stereo", 2, 44100, 12003, 4459, 34816, 0x0f, 17837),
        Wma7("96 Kbits/s, 48000Hz, Stereo", 2, 48000, 12000, 4096, 34816, 0x0f, 16384),
        Wma7("128 Kbits/s, 44100Hz, Stereo", 2, 44100, 16002, 5945, 34816, 0x0f, 23781),
        Wma7("128 Kbits/s, 48000Hz, Stereo", 2, 48000, 16002, 5462, 34816, 0x0f, 21849),
    };
    return rows;
}

void Put16(std::vector<BYTE>& out, WORD value)
{
    out.push_back(BYTE(value));
    out.push_back(BYTE(value >> 8));
}

// Low word first, and Put16 puts the low byte first, so 8000 (0x1F40) is stored as 40 1F 00 00.
void Put32(std::vector<BYTE>& out, DWORD value)
{
    Put16(out, WORD(value));
    Put16(out, WORD(value >> 16));
}

// Shared body of the three public audio builders. The family check refuses a setting number that
// belongs to another codec: setting 4 is a voice row, so asking for it as ACELP gives E_INVALIDARG
// before the profile is touched.
HRESULT AddAudioStream(IWMProfile* profile, WORD streamNumber, int setting, WmAudioFamily family)
{
    const WmAudioSettingRow* row = WmAudioSetting(setting);
    if (!profile || !row || row->family != family)
        return E_INVALIDARG;
    std::vector<BYTE> format = WmAudioFormatBytes(setting);
    IWMStreamConfig* config = nullptr;
    HRESULT hr = profile->CreateNewStream(WMMEDIATYPE_Audio, &config);
    if (FAILED(hr))
        return hr;
    // Wave-format subtypes share one GUID pattern and differ in Data1, which holds the format tag.
    // Replacing that field in the PCM GUID gives the subtype of the row's codec, for example
    // 0x0161 for WMA 7.
    GUID subtype = WMMEDIASUBTYPE_PCM;
    subtype.Data1 = row->tag;
    // The type only points at the format bytes, so the vector must stay alive and unchanged until
    // SetMediaType has returned. The samples are described as fixed in size, one block each, and
    // not temporally compressed.
    WM_MEDIA_TYPE type {
        WMMEDIATYPE_Audio,    subtype,      TRUE, FALSE, row->blockAlign, WMFORMAT_WaveFormatEx, nullptr,
        ULONG(format.size()), format.data()
    };
    IWMMediaProps* props = nullptr;
    // Each step runs only if the one before it succeeded, and hr keeps the first failure. The
    // stream joins the profile last, once it is fully configured. The bit rate is the row's byte
    // rate times eight: 2000 bytes per second gives 16000.
    if (SUCCEEDED(hr = config->SetStreamNumber(streamNumber)) && SUCCEEDED(hr = config->SetStreamName(u"Audio Stream"))
        && SUCCEEDED(hr = config->SetConnectionName(u"Audio"))
        && SUCCEEDED(hr = config->SetBitrate(row->bytesPerSecond * 8))
        && SUCCEEDED(hr = config->SetBufferWindow(0xFFFFFFFF))
        && SUCCEEDED(hr = config->QueryInterface(IID_IWMMediaProps, reinterpret_cast<void**>(&props)))
        && SUCCEEDED(hr = props->SetMediaType(&type)))
        hr = profile->AddStream(config);
    // The props pointer is still null when the chain stopped before or at the query. The
    // references held here are released on success and failure alike.
    if (props)
        props->Release();
    config->Release();
    return hr;
}

// Shared body of the three public video builders, which differ in the subtype and the buffer
// window they pass. The caller's bitmap header is copied, so the change of its compression field
// below does not reach the caller.
HRESULT AddVideoStream(IWMProfile* profile, WORD streamNumber, const BITMAPINFOHEADER* header, LONGLONG timePerFrame,
                       DWORD keyFrameInterval, DWORD quality, DWORD bitRate, const GUID& subtype, DWORD bufferWindow)
{
    if (!profile || !header)
        return E_INVALIDARG;
    WMVIDEOINFOHEADER info {};
    info.rcSource = info.rcTarget = RECT { 0, 0, header->biWidth, header->biHeight };
    info.dwBitRate = bitRate;
    info.dwBitErrorRate = 0;
    info.AvgTimePerFrame = timePerFrame;
    info.bmiHeader = *header;
    // Data1 of these video subtypes is the codec's FOURCC, so the header and the media type name
    // the same codec.
    info.bmiHeader.biCompression = subtype.Data1;
    IWMStreamConfig* config = nullptr;
    HRESULT hr = profile->CreateNewStream(WMMEDIATYPE_Video, &config);
    if (FAILED(hr))
        return hr;
    // Compressed frames vary in size and depend on earlier ones, hence not fixed in size,
    // temporally compressed and a sample size of 0. The type points at the local info structure,
    // which must outlive SetMediaType.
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
    // The same stop-at-first-failure chain as for audio. The key-frame limit is a time, not a
    // frame count: 666666 units of 100 ns per frame with an interval of 75 gives 49999950, about
    // five seconds.
    if (SUCCEEDED(hr = config->SetStreamNumber(streamNumber)) && SUCCEEDED(hr = config->SetStreamName(u"Video Stream"))
        && SUCCEEDED(hr = config->SetConnectionName(u"Video")) && SUCCEEDED(hr = config->SetBitrate(bitRate))
        && SUCCEEDED(hr = config->SetBufferWindow(bufferWindow))
        && SUCCEEDED(hr = config->QueryInterface(IID_IWMVideoMediaProps, reinterpret_cast<void**>(&props)))
        && SUCCEEDED(hr = props->SetMediaType(&type))
        && SUCCEEDED(hr = props->SetMaxKeyFrameSpacing(timePerFrame * LONGLONG(keyFrameInterval)))
        && SUCCEEDED(hr = props->SetQuality(quality)))
        hr = profile->AddStream(config);
    if (props)
        props->Release();
    config->Release();
    return hr;
}

} // namespace

// Answers null for a number outside the range, and the other functions rely on that to detect a
// bad setting. The vector is indexed without a check of its own, so kWmAudioSettingCount must not
// exceed the number of rows in the table.
const WmAudioSettingRow* WmAudioSetting(int setting)
{
    if (setting < 0 || setting >= kWmAudioSettingCount)
        return nullptr;
    return &Table()[size_t(setting)];
}

const char* WmAudioFamilyName(WmAudioFamily family)
{
    switch (family) {
    case WmAudioFamily::Acelp:
        return "ACELP.net";
    case WmAudioFamily::Voice:
        return "Windows Media Audio 9 Voice";
    case WmAudioFamily::Wma7:
        // Leaves the switch for the final return, which also answers for a value outside the
        // enumeration.
        break;
    }
    return "Windows Media Audio 7";
}

// The family name and the row's text are joined by a line break; a bad setting gives an empty
// string.
std::string WmAudioSettingSummary(int setting)
{
    const WmAudioSettingRow* row = WmAudioSetting(setting);
    if (!row)
        return {};
    return std::string(WmAudioFamilyName(row->family)) + "\n" + row->text;
}

// Serializes the row in the WAVEFORMATEX field order: 18 bytes, the last two being the length of
// the extra data, then the extra data itself. That makes 22 bytes for ACELP, 64 for voice and 28
// for WMA 7. A bad setting gives an empty vector.
std::vector<BYTE> WmAudioFormatBytes(int setting)
{
    const WmAudioSettingRow* row = WmAudioSetting(setting);
    if (!row)
        return {};
    std::vector<BYTE> out;
    Put16(out, row->tag);
    Put16(out, row->channels);
    Put32(out, row->rate);
    Put32(out, row->bytesPerSecond);
    Put16(out, row->blockAlign);
    Put16(out, row->bitsPerSample);
    Put16(out, WORD(row->extra.size()));
    out.insert(out.end(), row->extra.begin(), row->extra.end());
    return out;
}

HRESULT AddAcelpAudioStream(IWMProfile* profile, WORD streamNumber, int setting)
{
    return AddAudioStream(profile, streamNumber, setting, WmAudioFamily::Acelp);
}

HRESULT AddWmaVoiceAudioStream(IWMProfile* profile, WORD streamNumber, int setting)
{
    return AddAudioStream(profile, streamNumber, setting, WmAudioFamily::Voice);
}

HRESULT AddWma7AudioStream(IWMProfile* profile, WORD streamNumber, int setting)
{
    return AddAudioStream(profile, streamNumber, setting, WmAudioFamily::Wma7);
}

HRESULT AddMss1VideoStream(IWMProfile* profile, WORD streamNumber, const BITMAPINFOHEADER* header,
                           LONGLONG timePerFrame, DWORD keyFrameInterval, DWORD quality, DWORD bitRate)
{
    return AddVideoStream(profile, streamNumber, header, timePerFrame, keyFrameInterval, quality, bitRate,
                          WMMEDIASUBTYPE_MSS1, 0xFFFFFFFF);
}

HRESULT AddMss2VideoStream(IWMProfile* profile, WORD streamNumber, const BITMAPINFOHEADER* header,
                           LONGLONG timePerFrame, DWORD keyFrameInterval, DWORD quality, DWORD bitRate)
{
    return AddVideoStream(profile, streamNumber, header, timePerFrame, keyFrameInterval, quality, bitRate,
                          WMMEDIASUBTYPE_MSS2, 0xFFFFFFFF);
}

// Unlike the two screen codecs, this one is given a finite buffer window, 5000 milliseconds.
HRESULT AddWmv3VideoStream(IWMProfile* profile, WORD streamNumber, const BITMAPINFOHEADER* header,
                           LONGLONG timePerFrame, DWORD keyFrameInterval, DWORD quality, DWORD bitRate)
{
    return AddVideoStream(profile, streamNumber, header, timePerFrame, keyFrameInterval, quality, bitRate,
                          WMMEDIASUBTYPE_WMV3, 5000);
}

DWORD EstimateWmvBitrate(const GUID& codec, int keyFrameInterval, const WmFrameStatistics& statistics)
{
    // Other codecs, MSS2 among them, get this fixed value, whatever the statistics say.
    if (codec != WMMEDIASUBTYPE_MSS1 && codec != WMMEDIASUBTYPE_WMV3)
        return 200;
    // An edit being typed in can hold 0 or nothing; that is one frame.
    double k = keyFrameInterval < 1 ? 1.0 : double(keyFrameInterval);
    // The averages are whole-number divisions, and a count of zero gives an average of 0 instead
    // of dividing by zero.
    ULONGLONG a = statistics.firstCount ? statistics.firstTotal / statistics.firstCount : 0;
    ULONGLONG b = statistics.secondCount ? statistics.secondTotal / statistics.secondCount : 0;
    // Mean over k frames, one at the first average and k - 1 at the second, times the rate. With k
    // = 5, averages 50000 and 5000 and a rate of 10, that is 10 * (4 * 5000 + 50000) / 5 = 140000.
    // When k is 1 only the first average counts.
    double estimate = std::trunc(statistics.rate * ((k - 1) * double(b) + double(a)) / k);
    // The test comes before the cast, so a zero or negative estimate becomes 0. The 140000 above
    // gives 823 after the whole-number division.
    ULONGLONG rate = estimate > 0 ? ULONGLONG(estimate) / 170 : 0;
    // A lower bound that grows with the picture area: 1024 by 768 gives 86.5, stored as 86, so a
    // movie with empty statistics still gets a rate that fits its size.
    double floor = double(statistics.width) * double(statistics.height) * 110 / 1000000;
    if (floor > double(rate))
        rate = ULONGLONG(floor);
    // The limits come last, so they also hold for the area bound: a 100 by 100 picture yields only
    // 1 from it and ends at 20.
    if (rate < 20)
        rate = 20;
    if (rate > 3000)
        rate = 3000;
    return DWORD(rate);
}
