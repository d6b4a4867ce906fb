// The sound of playback: two buffers of two seconds each take turns at the
// sound output, each refilled when the device hands it back. The click sound
// is mixed into them at every recorded mouse press, in the sound's own
// sample format; a click that runs past a buffer's end goes on at the start
// of the next one.
#include "recorder/app/RavloDlg.h"
#include "recorder/controls/LoadStringWithArgs.h"

#include "recorder/model/CursorRecord.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/resources/PlaybackResources.h"
#include "recorder/resources/resource.h"

#include <algorithm>
#include <cstring>

namespace {

// One value of the click added to one value of the buffer, clamped to the
// format's range: 8-bit values are unsigned around 128, 16-bit ones signed.
void AddValue(BYTE* buffer, const BYTE* click, int value, int bits)
{
    if (bits == 8) {
        const int sum = buffer[value] + click[value] - 128;
        buffer[value] = static_cast<BYTE>(std::clamp(sum, 0, 255));
        return;
    }
    int16_t a, b;
    std::memcpy(&a, buffer + 2 * value, 2);
    std::memcpy(&b, click + 2 * value, 2);
    const auto sum = static_cast<int16_t>(std::clamp(a + b, -32768, 32767));
    std::memcpy(buffer + 2 * value, &sum, 2);
}

} // namespace

int CRavloDlg::MixClickSound(BYTE* buffer, int samples, int channels, int bits, const BYTE* click, int clickBytes,
                             int pending, const std::vector<int>& presses)
{
    if (!buffer || !click || samples <= 0 || channels <= 0 || (bits != 8 && bits != 16))
        return -1;
    const int clickValues = clickBytes / (bits / 8) / channels * channels;
    if (clickValues <= 0)
        return -1;
    // One click sounds at a time: the value of the click the next sample
    // takes, and whether it is the one carried over from the buffer before.
    int position = pending >= 0 && pending < clickValues ? pending : -1;
    bool carried = position >= 0;
    auto press = presses.begin();
    for (int s = 0; s < samples; ++s) {
        bool pressed = false;
        while (press != presses.end() && *press <= s) {
            pressed = pressed || *press == s;
            ++press;
        }
        if (pressed) {
            position = 0;
            carried = false;
        }
        if (position < 0)
            continue;
        // The click's values go only into this buffer's filled samples.
        for (int c = 0; c < channels && position + c < clickValues; ++c)
            AddValue(buffer + static_cast<size_t>(s) * channels * (bits / 8),
                     click + static_cast<size_t>(position) * (bits / 8), c, bits);
        position += channels;
        if (position >= clickValues)
            position = -1;
    }
    // A carried-over click sounds in one more buffer only.
    return carried ? -1 : position;
}

std::vector<int> CRavloDlg::PressOffsets(LONG firstSample, LONG samples)
{
    std::vector<int> offsets;
    if (!m_pCursorEditStream || !m_pAudioLayers)
        return offsets;
    const LONG first = m_pCursorEditStream->ConvertSampleFrom(m_pAudioLayers, firstSample);
    const LONG end = m_pCursorEditStream->ConvertSampleFrom(m_pAudioLayers, firstSample + samples);
    for (LONG i = std::max<LONG>(first, 0); i < end; ++i) {
        LONG count = 0, bytes = 0;
        const BYTE* record = m_pCursorEditStream->Read(i, 1, &count, &bytes);
        if (!record || bytes < 1 || !(record[0] & (kCursorFirstPressed | kCursorSecondPressed)))
            continue;
        const LONG offset = m_pAudioLayers->ConvertSampleFrom(m_pCursorEditStream, i) - firstSample;
        if (offset >= 0 && offset < samples)
            offsets.push_back(static_cast<int>(offset));
    }
    return offsets;
}

int CRavloDlg::PlayFormatBits(int* channels)
{
    LONG size = 0;
    BYTE* block = m_pAudioLayers ? m_pAudioLayers->GetFormat(0, &size) : nullptr;
    int bits = 0;
    if (block && size >= static_cast<LONG>(sizeof(PCMWAVEFORMAT))) {
        PCMWAVEFORMAT format;
        std::memcpy(&format, block, sizeof format);
        if (format.wf.wFormatTag == WAVE_FORMAT_PCM) {
            bits = format.wBitsPerSample;
            *channels = format.wf.nChannels;
        }
    }
    delete[] block;
    return bits;
}

bool CRavloDlg::QueuePlayBuffer(int index, LONG firstSample)
{
    const LONG count = std::min<LONG>(m_iPlayBufferSamples, m_lAudioEnd - firstSample);
    std::vector<BYTE>& buffer = m_pPlayBuffer[index];
    // Streams may hand out fewer samples than asked: read on until the
    // buffer holds them all (or is full).
    LONG read = 0, bytes = 0;
    while (read < count) {
        LONG got = 0, gotBytes = 0;
        const BYTE* data = m_pAudioLayers->Read(firstSample + read, count - read, &got, &gotBytes);
        if (!data || got <= 0 || gotBytes <= 0) {
            read = 0;
            break;
        }
        gotBytes = std::min<LONG>(gotBytes, static_cast<LONG>(buffer.size()) - bytes);
        std::memcpy(buffer.data() + bytes, data, static_cast<size_t>(gotBytes));
        bytes += gotBytes;
        read += got;
        if (bytes >= static_cast<LONG>(buffer.size()))
            break;
    }
    if (read <= 0) {
        ShowMessage(LoadText(IDS_WAVE_READ_FAILED), LoadText(IDS_ERROR), MB_OK | MB_ICONERROR);
        OnStop();
        return false;
    }

    int channels = 0;
    const int bits = PlayFormatBits(&channels);
    if (m_settings.m_addClickSound == 1 && bits && channels) {
        // The samples the read filled, never more than the buffer holds.
        const LONG filled = std::min<LONG>(read, bytes / (channels * (bits / 8)));
        m_iClickPos
            = MixClickSound(buffer.data(), filled, channels, bits, m_pClickSound.get(),
                            static_cast<int>(m_iClickSoundBytes), m_iClickPos, PressOffsets(firstSample, filled));
    }
    m_lNextSample = firstSample + read;

    WAVEHDR& header = m_playHeaders[index];
    header = WAVEHDR {};
    header.lpData = reinterpret_cast<LPSTR>(buffer.data());
    header.dwBufferLength = static_cast<DWORD>(bytes);
    if (::waveOutPrepareHeader(m_hWaveOut, &header, sizeof header) != MMSYSERR_NOERROR
        || ::waveOutWrite(m_hWaveOut, &header, sizeof header) != MMSYSERR_NOERROR) {
        ShowMessage(LoadText(IDS_WAVE_WRITE_FAILED), LoadText(IDS_ERROR), MB_OK | MB_ICONERROR);
        OnStop();
        return false;
    }
    return true;
}

BOOL CRavloDlg::StartWaveOut(LONG startSample)
{
    if (!m_hWaveOut || !m_pAudioLayers || m_pPlayBuffer[0].empty())
        return FALSE;
    m_lPlayStartSample = startSample;
    m_nPlaySampleBase = startSample;
    m_iClickPos = -1;
    if (!QueuePlayBuffer(0, startSample))
        return FALSE;
    if (m_lNextSample < m_lAudioEnd && !QueuePlayBuffer(1, m_lNextSample))
        return FALSE;
    return TRUE;
}

LRESULT CRavloDlg::OnWaveOutDone(WPARAM wParam, LPARAM lParam)
{
    auto* device = reinterpret_cast<HWAVEOUT>(wParam);
    auto* header = reinterpret_cast<WAVEHDR*>(lParam);
    if (!m_hWaveOut || device != m_hWaveOut)
        return 0;
    int index = -1;
    for (int i = 0; i < 2; ++i)
        if (header == &m_playHeaders[i])
            index = i;
    if (index < 0)
        return 0;
    ::waveOutUnprepareHeader(m_hWaveOut, header, sizeof *header);
    if (m_lNextSample >= m_lAudioEnd || m_bPlaybackStopped == 1)
        return 0;
    QueuePlayBuffer(index, m_lNextSample);
    return 0;
}
