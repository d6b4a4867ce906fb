// Sound of a recording: the "auds" stream of the file, fed from wave input
// whose buffers come back to the main window as MM_WIM_DATA.
#include "recorder/app/RavloDlg.h"
#include "recorder/app/RecordingRules.h"

#include "recorder/resources/resource.h"
#include "recorder/capture/RecordingFormat.h"

#include <chrono>

// Creates the sound stream, opens the device and queues its buffers, but does not start the
// device. Returns 1 when all of it is ready. It returns 0 without a message if there is no AVI
// file, and after a message if a step fails.
int CRavloDlg::StartAudioCapture()
{
    if (!m_pAviFile)
        return 0;
    const int channels = m_settings.m_audiochannels == 2 ? 2 : 1;
    WAVEFORMATEX format {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = static_cast<DWORD>(RecordingSampleRate(m_settings.m_audiosamplesval, channels));
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(channels * 2);
    // Stereo at 22050 samples a second has blocks of 4 bytes and 88200 bytes a second.
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    m_soundFormat = format;

    // StopAudioCapture accepts a half-finished start, so every failure below can use this one way
    // out.
    auto fail = [this]() {
        StopAudioCapture();
        MessageBoxFromResources(IDS_SOUND_START_FAILED, IDS_ERROR, MB_OK | MB_ICONERROR);
        return 0;
    };

    AVISTREAMINFOA info {};
    info.fccType = streamtypeAUDIO;
    // Rate over scale gives the samples a second, 88200 / 4 = 22050, so one stream sample is one
    // block over all channels.
    info.dwScale = format.nBlockAlign;
    info.dwRate = format.nAvgBytesPerSec;
    info.dwSampleSize = format.nBlockAlign;
    info.dwQuality = static_cast<DWORD>(-1);
    info.dwSuggestedBufferSize = format.nAvgBytesPerSec / 10;
    if (AVIFileCreateStreamA(m_pAviFile, &m_pAudioStream, &info) != AVIERR_OK) {
        m_pAudioStream = nullptr;
        return fail();
    }
    if (AVIStreamSetFormat(m_pAudioStream, 0, &format, sizeof format) != AVIERR_OK)
        return fail();
    if (waveInOpen(&m_hWaveIn, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(GetSafeHwnd()), 0, CALLBACK_WINDOW)
        != MMSYSERR_NOERROR) {
        m_hWaveIn = nullptr;
        return fail();
    }
    DWORD bufferBytes = format.nAvgBytesPerSec * kSoundBufferMs / 1000;
    // Only whole blocks fit a buffer, otherwise a sample would be split between two of them.
    bufferBytes -= bufferBytes % format.nBlockAlign;
    // The headers point into the buffers and the device keeps the headers' addresses, so neither
    // vector may be resized until StopAudioCapture has unprepared the headers.
    m_soundBuffers.assign(kSoundBuffers, std::vector<BYTE>(bufferBytes));
    m_soundHeaders.assign(kSoundBuffers, WAVEHDR {});
    for (int i = 0; i < kSoundBuffers; ++i) {
        WAVEHDR& header = m_soundHeaders[static_cast<size_t>(i)];
        header.lpData = reinterpret_cast<LPSTR>(m_soundBuffers[static_cast<size_t>(i)].data());
        header.dwBufferLength = bufferBytes;
        if (waveInPrepareHeader(m_hWaveIn, &header, sizeof header) != MMSYSERR_NOERROR
            || waveInAddBuffer(m_hWaveIn, &header, sizeof header) != MMSYSERR_NOERROR)
            return fail();
    }
    m_nSoundBytes = 0;
    m_bSoundStopping = false;
    m_bSoundWriteFailed = 0;
    return 1;
}

LRESULT CRavloDlg::OnWaveInData(WPARAM wParam, LPARAM lParam)
{
    // A message left over from a device that is no longer open is ignored.
    if (m_hWaveIn && reinterpret_cast<HWAVEIN>(wParam) == m_hWaveIn)
        TakeSoundBuffer(reinterpret_cast<WAVEHDR*>(lParam));
    return 0;
}

void CRavloDlg::TakeSoundBuffer(WAVEHDR* header)
{
    bool ours = false;
    // The header is compared by address before it is read, because a late message may point to one
    // that has already been released.
    for (WAVEHDR& h : m_soundHeaders)
        ours = ours || &h == header;
    if (!ours)
        return;
    const DWORD block = m_soundFormat.nBlockAlign ? m_soundFormat.nBlockAlign : 1;
    const DWORD bytes = header->dwBytesRecorded - header->dwBytesRecorded % block;
    if (bytes && m_pAudioStream && !m_bSoundWriteFailed) {
        // The write position follows from the bytes written so far: after 88200 bytes with blocks
        // of 4, the next buffer goes to sample 22050.
        if (AVIStreamWrite(m_pAudioStream, static_cast<LONG>(m_nSoundBytes / block), static_cast<LONG>(bytes / block),
                           header->lpData, static_cast<LONG>(bytes), 0, nullptr, nullptr)
            == AVIERR_OK) {
            m_nSoundBytes += bytes;
        } else {
            // The recording ends with the next frame, as a stop would end
            // it, and the finish says why.
            m_bSoundWriteFailed = 1;
            m_bStopRequested = 1;
        }
    }
    header->dwBytesRecorded = 0;
    // The emptied buffer returns to the device, except during a stop, when it has to stay out of
    // the queue to be unprepared.
    if (!m_bSoundStopping)
        waveInAddBuffer(m_hWaveIn, header, sizeof *header);
}

void CRavloDlg::WaitForSound()
{
    if (!m_hWaveIn)
        return;
    // Bounded in real time: a device that stops delivering ends the wait
    // after a second without data, a slow one after what is missing plus
    // two seconds.
    using Clock = std::chrono::steady_clock;
    const DWORD rate = m_soundFormat.nAvgBytesPerSec;
    const auto start = Clock::now();
    const auto bound = std::chrono::milliseconds(SoundWaitBoundMs(m_nLastFrame, m_dFramePeriod, m_nSoundBytes, rate));
    auto lastData = start;
    while (!SoundCoversFrames(m_nLastFrame, m_dFramePeriod, m_nSoundBytes, rate)) {
        const auto now = Clock::now();
        if (now - start > bound || now - lastData > std::chrono::seconds(1))
            break;
        MSG msg;
        // The filter takes the sound messages and leaves clicks and commands queued, so no command
        // runs in the middle of the wait. Dispatching leads through OnWaveInData to
        // TakeSoundBuffer.
        if (::PeekMessageA(&msg, GetSafeHwnd(), MM_WIM_DATA, MM_WIM_DATA, PM_REMOVE)) {
            unsigned before = m_nSoundBytes;
            ::DispatchMessageA(&msg);
            // Only bytes actually written count as data, so a failed write also lets the
            // one-second limit run out.
            if (m_nSoundBytes != before)
                lastData = Clock::now();
        } else {
            Sleep(2);
        }
    }
}

// Can be called at any stage, also twice: each part is released only if it exists.
void CRavloDlg::StopAudioCapture()
{
    if (m_hWaveIn) {
        // Reset hands the partly filled buffers back; they are written.
        m_bSoundStopping = true;
        waveInReset(m_hWaveIn);
        MSG msg;
        // The returned buffers arrive as posted messages. They are taken here, while the headers,
        // the device and the stream still exist.
        while (::PeekMessageA(&msg, GetSafeHwnd(), MM_WIM_DATA, MM_WIM_DATA, PM_REMOVE))
            if (reinterpret_cast<HWAVEIN>(msg.wParam) == m_hWaveIn)
                TakeSoundBuffer(reinterpret_cast<WAVEHDR*>(msg.lParam));
        for (WAVEHDR& header : m_soundHeaders)
            if (header.dwFlags & WHDR_PREPARED)
                waveInUnprepareHeader(m_hWaveIn, &header, sizeof header);
        waveInClose(m_hWaveIn);
        m_hWaveIn = nullptr;
    }
    m_soundHeaders.clear();
    m_soundBuffers.clear();
    m_bSoundStopping = false;
    if (m_pAudioStream)
        AVIStreamRelease(m_pAudioStream);
    m_pAudioStream = nullptr;
}
