// Narration over the project: a file holding one sound stream, recorded
// while the pictures play by the clock (dubbing, mode 1) or stand (inserted
// sound, mode 2).
#include "recorder/app/EditingSupport.h"
#include "recorder/app/RavloDlg.h"
#include "recorder/app/TrackFill.h"

#include "recorder/model/AudioStream.h"
#include "recorder/model/AviStream.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/model/Registration.h"
#include "recorder/model/SilenceStream.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/resources/MainWindowResources.h"
#include "recorder/resources/resource.h"

#include <algorithm>
#include <memory>

using editing::Held;

namespace {

// The peak graph's titles: "Dubbing Audio" and "Inserting Audio".
constexpr UINT kDubbingTitle = IDS_DUBBING_AUDIO;
constexpr UINT kInsertingTitle = IDS_INSERTING_AUDIO;

} // namespace

int CRavloDlg::StartAudioDubbing()
{
    EnableEditingPicture(FALSE);
    EnableEditingControls(FALSE);
    SetPeakGraphTitle(m_iRecordMode == 1 ? kDubbingTitle : kInsertingTitle);

    // A narration that does not start leaves the editor as it was.
    auto fail = [this]() {
        SetPeakGraphTitle(0);
        EnableEditingPicture(TRUE);
        EnableEditingControls(TRUE);
        return 0;
    };
    const CString path = m_strRecFolder + m_strRecFile;
    if (AVIFileOpenA(&m_pAviFile, path, OF_WRITE | OF_CREATE, nullptr) != AVIERR_OK) {
        m_pAviFile = nullptr;
        MessageBoxFromResources(IDS_AVI_OPEN_FAILED, IDS_ERROR, MB_OK | MB_ICONERROR);
        return fail();
    }
    m_arrRecordedFiles.Add(path);
    m_bWriteError = 0;
    if (!StartAudioCapture()) {
        AVIFileRelease(m_pAviFile);
        m_pAviFile = nullptr;
        return fail();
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
    ::UnregisterHotKey(GetSafeHwnd(), kStopHotKey);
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
    if ((m_iRecordMode == 1 || m_iRecordMode == 2) && m_pVideoEditStream) {
        CPOM& pom = GetGlobalPOM();
        Held<CAudioStream> sound(new CAudioStream(&pom));
        // Project streams name their files within the media folder.
        SetStreamFolder(m_strRecFolder);
        if (sound->Open(m_strRecFile, 0, -1, FALSE) && sound->GetLength() > 0)
            added = m_iRecordMode == 1 ? AddDubbedSound(sound.get()) : InsertNarration(sound.get());
    }
    if (added) {
        m_bProjectSaved = 0;
        AddNewMediaFile(m_strRecFolder + m_strRecFile);
        InitPlayback();
    }
    EnableEditingPicture(TRUE);
    EnableEditingControls(TRUE);
    UpdateCommandStates();
    return added;
}

bool CRavloDlg::AddDubbedSound(IMediaStream* sound)
{
    CPOM& pom = GetGlobalPOM();
    Held<CEditStream> layer(new CEditStream(&pom));
    layer->Append(sound);
    if (!m_pAudioLayers) {
        m_pAudioLayers = new CLayeredStream(&pom);
        m_pAudioLayers->AddRef();
    }
    const LONG begin = sound->ConvertSampleFrom(m_pVideoEditStream, m_nDubStartFrame);
    return m_pAudioLayers->AddLayer(layer.get(), begin > 0 ? begin : 0, -1) != FALSE;
}

bool CRavloDlg::InsertNarration(IMediaStream* sound)
{
    CPOM& pom = GetGlobalPOM();
    CEditStream* video = m_pVideoEditStream;
    const LONG length = video->GetLength();
    if (length < 1)
        return false;
    // The frame that stood while the narration was spoken is held for as
    // long as the sound lasts.
    const LONG at = std::clamp<LONG>(m_nDubStartFrame, 0, length - 1);
    const LONG frames = std::max<LONG>(1, video->ConvertSampleFrom(sound, sound->GetLength()));
    Held<CStillStream> still(new CStillStream(&pom));
    if (!still->Init(video, at, frames))
        return false;

    // The cursor track gets a stretch without records of the same length.
    std::unique_ptr<Held<CSilenceStream>> emptyCursor;
    if (m_pCursorEditStream && m_pCursorEditStream->GetLength() > 0) {
        CSilenceStream* empty = editing::EmptyCursorLike(*m_pCursorEditStream, frames);
        if (!empty)
            return false;
        emptyCursor = std::make_unique<Held<CSilenceStream>>(empty);
    }

    if (!video->Insert(still.get(), at, FALSE))
        return false;
    if (emptyCursor)
        m_pCursorEditStream->Insert(emptyCursor->get(), std::min(at, m_pCursorEditStream->GetLength()), FALSE);
    if (m_pOverlayTrack)
        m_pOverlayTrack->ShiftOverlaysFrom(at, frames);
    MoveSnapshotsFrom(at, frames);

    // The sound goes in at the sample of that frame: into the first layer
    // when the frame lies inside it, the later layers moving by its length;
    // otherwise as a layer of its own there.
    Held<CEditStream> narration(new CEditStream(&pom));
    narration->Append(sound);
    if (!m_pAudioLayers) {
        m_pAudioLayers = new CLayeredStream(&pom);
        m_pAudioLayers->AddRef();
    }
    const LONG sample = std::max<LONG>(0, sound->ConvertSampleFrom(video, at));
    const auto& layers = m_pAudioLayers->GetLayers();
    auto* first = layers.empty() ? nullptr : dynamic_cast<CEditStream*>(layers.front().pStream);
    const LONG begin = first ? layers.front().lBeginPos : 0;
    if (first && sample >= begin && sample <= begin + first->GetLength()) {
        first->Insert(narration.get(), sample - begin, FALSE);
        m_pAudioLayers->ShiftLayersFrom(sample, sound->GetLength());
    } else {
        m_pAudioLayers->ShiftLayersFrom(sample, sound->GetLength());
        m_pAudioLayers->AddLayer(narration.get(), sample, -1);
    }
    m_lCurrentFrame = at + frames;
    return true;
}
