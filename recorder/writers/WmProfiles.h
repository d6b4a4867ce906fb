// The Windows Media side of the movie writer: the table of the 38 audio
// settings, the stream builders that add one audio or video stream to a
// profile, and the estimate of a video bit rate from the frame statistics.
#pragma once

#include <wmsdk.h>

#include <string>
#include <vector>

enum class WmAudioFamily { Acelp, Voice, Wma7 };

// One audio setting. The format bytes are the WAVEFORMATEX as a stream's
// media type carries it: the 18 bytes of the structure, then cbSize extra
// bytes.
struct WmAudioSettingRow {
    WmAudioFamily family;
    const char* text; // the dialog's entry, e.g. "5 Kbits/s, 8000Hz, Mono"
    WORD tag;
    WORD channels;
    DWORD rate;
    DWORD bytesPerSecond;
    WORD blockAlign;
    WORD bitsPerSample;
    std::vector<BYTE> extra;
};

constexpr int kWmAudioSettingCount = 38;

// Row 0 ... 37, or null.
const WmAudioSettingRow* WmAudioSetting(int setting);
// The codec's name: "ACELP.net", "Windows Media Audio 9 Voice" or
// "Windows Media Audio 7".
const char* WmAudioFamilyName(WmAudioFamily family);
// The codec name, "\n", then the row's text; empty outside 0 ... 37.
std::string WmAudioSettingSummary(int setting);
// The WAVEFORMATEX bytes of a row (22, 64 or 28 of them); empty outside.
std::vector<BYTE> WmAudioFormatBytes(int setting);

// Each adds one stream to the profile and returns the first failing HRESULT
// (every interface it took is released). The audio builders take settings
// 0 ... 3, 4 ... 10 and 11 ... 37 and answer E_INVALIDARG for any other.
HRESULT AddAcelpAudioStream(IWMProfile* profile, WORD streamNumber, int setting);
HRESULT AddWmaVoiceAudioStream(IWMProfile* profile, WORD streamNumber, int setting);
HRESULT AddWma7AudioStream(IWMProfile* profile, WORD streamNumber, int setting);
// The video builders: the frames' bitmap header (its size is the picture's),
// the average time per frame in 100 ns, the key-frame interval in frames,
// the quality 0 ... 100 and the bit rate in bit/s.
HRESULT AddMss1VideoStream(IWMProfile* profile, WORD streamNumber, const BITMAPINFOHEADER* header,
                           LONGLONG timePerFrame, DWORD keyFrameInterval, DWORD quality, DWORD bitRate);
HRESULT AddMss2VideoStream(IWMProfile* profile, WORD streamNumber, const BITMAPINFOHEADER* header,
                           LONGLONG timePerFrame, DWORD keyFrameInterval, DWORD quality, DWORD bitRate);
HRESULT AddWmv3VideoStream(IWMProfile* profile, WORD streamNumber, const BITMAPINFOHEADER* header,
                           LONGLONG timePerFrame, DWORD keyFrameInterval, DWORD quality, DWORD bitRate);

// The frame statistics the estimate works from: the two totals with their
// counts, the rate and the frame size.
struct WmFrameStatistics {
    ULONGLONG firstTotal = 0;
    DWORD firstCount = 0;
    ULONGLONG secondTotal = 0;
    DWORD secondCount = 0;
    double rate = 0;
    DWORD width = 0, height = 0;
};

// The automatic video bit rate in kbit/s for the codec and key-frame
// interval: 200 for a codec other than MSS1 and WMV3, else the estimate,
// at least the frame-size floor, within 20 ... 3000. An interval below 1
// (an edit being typed in) counts as 1.
DWORD EstimateWmvBitrate(const GUID& codec, int keyFrameInterval, const WmFrameStatistics& statistics);
