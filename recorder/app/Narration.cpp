// Narration over the project: a file holding one sound stream, recorded
// while the pictures play by the clock (dubbing, mode 1) or stand (inserted
// sound, mode 2).
#include "recorder/app/RavloDlg.h"

#include "recorder/model/AudioStream.h"
#include "recorder/model/AviStream.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/model/Registration.h"
#include "recorder/resources/resource.h"

namespace {

// The peak graph's titles: "Dubbing Audio" and "Inserting Audio".
constexpr UINT kDubbingTitle = 178;
constexpr UINT kInsertingTitle = 248;

} // namespace

int CRavloDlg::StartAudioDubbing()
{
    EnableEditingPicture(FALSE);
    EnableEditingControls(FALSE);
    SetPeakGraphTitle(m_iRecordMode == 1 ? kDubbingTitle : kInsertingTitle);

    const CString path = m_strRecFolder + m_strRecFile;
    if (AVIFileOpenA(&m_pAviFile, path, OF_WRITE | OF_CREATE, nullptr) != AVIERR_OK) {
        m_pAviFile = nullptr;
        MessageBoxFromResources(IDS_AVI_OPEN_FAILED, IDS_ERROR, MB_OK | MB_ICONERROR);
        return 0;
    }
    m_arrRecordedFiles.Add(path);
    m_bWriteError = 0;
    if (!StartAudioCapture()) {
        AVIFileRelease(m_pAviFile);
        m_pAviFile = nullptr;
        return 0;
    }
    waveInStart(m_hWaveIn);
    const DWORD now = timeGetTime();
    m_dwRecStartTime = now;
    m_nDubStartFrame = m_lCurrentFrame;
    // The clock-driven playback step goes on from the current frame.
    m_dwPlayStartTime = now - static_cast<DWORD>(m_lCurrentFrame * m_iFrameMs);
    m_bPlaybackStopped = 0;
    m_bDubbing = 1;
    if (m_iRecordMode == 1)
        m_nFrameTimer = SetTimer(kPlaybackTimer, static_cast<UINT>(m_iFrameMs > 0 ? m_iFrameMs : 1), nullptr);
    return 1;
}

bool CRavloDlg::EndNarration()
{
    if (!m_bDubbing)
        return false;
    if (m_nFrameTimer == kPlaybackTimer) {
        KillTimer(kPlaybackTimer);
        m_nFrameTimer = 0;
    }
    StopAudioCapture();
    if (m_pAviFile)
        AVIFileRelease(m_pAviFile);
    m_pAviFile = nullptr;
    m_bDubbing = 0;
    m_bPlaybackStopped = 1;

    bool added = false;
    if (m_iRecordMode == 1 && m_pVideoEditStream) {
        CPOM& pom = GetGlobalPOM();
        auto* sound = new CAudioStream(&pom);
        sound->AddRef();
        // Project streams name their files within the media folder.
        SetStreamFolder(m_strRecFolder);
        if (sound->Open(m_strRecFile, 0, -1, FALSE) && sound->GetLength() > 0) {
            auto* layer = new CEditStream(&pom);
            layer->AddRef();
            layer->Append(sound);
            if (!m_pAudioLayers) {
                m_pAudioLayers = new CLayeredStream(&pom);
                m_pAudioLayers->AddRef();
            }
            const LONG begin = sound->ConvertSampleFrom(m_pVideoEditStream, m_nDubStartFrame);
            added = m_pAudioLayers->AddLayer(layer, begin > 0 ? begin : 0, -1) != FALSE;
            layer->Release();
        }
        sound->Release();
    }
    if (added) {
        m_bProjectSaved = 0;
        InitPlayback();
    }
    EnableEditingPicture(TRUE);
    EnableEditingControls(TRUE);
    UpdateCommandStates();
    return added;
}
