#include "recorder/capture/RecordingFormat.h"

#include <media/wave.h>

#include <array>
#include <cstring>

namespace {

struct RateText {
    const char* text;
    int hertz;
};

constexpr std::array<RateText, 4> kRates { {
    { "11kHz", 11025 },
    { "22kHz", 22050 },
    { "44kHz", 44100 },
    { "48kHz", 48000 },
} };

constexpr int kFallbackRate = 22050;

bool InputAccepts(int hertz, int channels)
{
    WAVEFORMATEX format {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = static_cast<DWORD>(hertz);
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(channels * 2);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    return waveInOpen(nullptr, WAVE_MAPPER, &format, 0, 0, WAVE_FORMAT_QUERY) == MMSYSERR_NOERROR;
}

} // namespace

int SampleRateFromText(const CString& text)
{
    for (const RateText& rate : kRates)
        if (std::strcmp(text, rate.text) == 0)
            return rate.hertz;
    return 0;
}

int RecordingSampleRate(const CString& text, int channels)
{
    if (channels != 1 && channels != 2)
        channels = 1;
    int wanted = SampleRateFromText(text);
    if (wanted && InputAccepts(wanted, channels))
        return wanted;
    for (const RateText& rate : kRates)
        if (InputAccepts(rate.hertz, channels))
            return rate.hertz;
    return kFallbackRate;
}

CRect CaptureScreenBounds()
{
    if (GetSystemMetrics(SM_CMONITORS) > 1 && GetSystemMetrics(SM_SAMEDISPLAYFORMAT)) {
        int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        return CRect(left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                     top + GetSystemMetrics(SM_CYVIRTUALSCREEN));
    }
    return CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

bool IsCaptureAreaInRange(int x, int y, int width, int height)
{
    CRect bounds = CaptureScreenBounds();
    return x >= bounds.left && x <= bounds.right && y >= bounds.top && y <= bounds.bottom && width >= 1
        && width <= bounds.Width() && height >= 1 && height <= bounds.Height();
}
