// New objects brought into the project: a dropped picture or AVI file, a
// video clip (a dropped one or the webcam's take), a still image the
// catalogue makes, and a still image stream pasted or inserted with the
// silence that keeps cursor and sound in step with the video.
#include "recorder/app/EditingSupport.h"
#include "recorder/app/RavloDlg.h"
#include "recorder/app/RecordingRules.h"

#include "recorder/model/AviStream.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/model/Registration.h"
#include "recorder/model/SilenceStream.h"
#include "recorder/model/SolidBackgroundStream.h"
#include "recorder/overlays/BitmapOverlay.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/overlays/VideoClipOverlay.h"
#include "recorder/resources/EditingCommandsResources.h"
#include "recorder/resources/resource.h"
#include "uiext/RegistryAndFileHelpers.h"

#include <algorithm>
#include <cstring>
#include <memory>

using editing::Held;

namespace {

constexpr DWORD kCursorType = mmioFOURCC('q', 'v', 'v', 'd');
constexpr DWORD kCursorHandler = mmioFOURCC('c', 'u', 'r', 's');
constexpr const char* kImageExtensions[] = { ".bmp", ".jpg", ".jpeg", ".gif", ".png", ".wmf", ".emf" };
// How many numbers a clip copy tries past a name already taken.
constexpr int kCopyNameTries = 1000;

// A picture file by its extension, in any case.
bool IsImageFile(const CString& path)
{
    for (const char* known : kImageExtensions)
        if (PathHasExtension(path, known))
            return true;
    return false;
}

// A stream's sound format, when it has one.
bool SoundFormat(IMediaStream* stream, WAVEFORMATEX& format)
{
    if (!stream)
        return false;
    LONG size = 0;
    std::unique_ptr<BYTE[]> block(stream->GetFormat(stream->GetStart(), &size));
    if (!block || size < static_cast<LONG>(sizeof(PCMWAVEFORMAT)))
        return false;
    format = {};
    std::memcpy(&format, block.get(), std::min<size_t>(size_t(size), sizeof format));
    return true;
}

// 16-bit PCM of the project's channels and rate.
WAVEFORMATEX ProjectPcm(const CSettingsDialog& settings)
{
    WAVEFORMATEX format {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(settings.m_audiochannels == 2 ? 2 : 1);
    format.nSamplesPerSec = static_cast<DWORD>(settings.m_iAudioSamplesItem);
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(format.nChannels * 2);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    return format;
}

// The video's frame rate into `info`, when the video has one.
void TakeVideoRate(CEditStream* video, AVISTREAMINFOA& info)
{
    LONG size = 0;
    if (AVISTREAMINFOA* stream = video ? video->GetStreamInfo(&size) : nullptr) {
        if (stream->dwScale && stream->dwRate)
            info.dwScale = stream->dwScale, info.dwRate = stream->dwRate;
        delete stream;
    }
}

CString Folder(const CString& folder)
{
    return folder.IsEmpty() || PathEndsWithSeparator(folder) ? folder : folder + "/";
}

} // namespace

void CRavloDlg::AddOverlaySound(IOverlay* overlay, LONG frame)
{
    if (!overlay || !m_pAudioLayers || !m_pVideoEditStream || !overlay->HasAudioStream())
        return;
    IMediaStream* sound = overlay->GetAudioStream();
    if (!sound)
        return;
    const LONG sample = std::max<LONG>(0, m_pAudioLayers->ConvertSampleFrom(m_pVideoEditStream, frame));
    m_pAudioLayers->AddLayer(sound, sample, -1);
    SetPeakGraphSound(m_pAudioLayers, m_pAudioLayers->GetEnd());
    SetPeakGraphViewPosition(m_pAudioLayers->ConvertSampleFrom(m_pVideoEditStream, m_lCurrentFrame));
}

void CRavloDlg::InsertSilence(LONG at, LONG frames, bool shiftLayers)
{
    if (frames < 1 || !m_pVideoEditStream)
        return;
    CPOM& pom = GetGlobalPOM();
    if (m_pCursorEditStream) {
        AVISTREAMINFOA info {};
        info.fccType = kCursorType;
        info.fccHandler = kCursorHandler;
        info.dwScale = 1;
        info.dwRate = FrameRateOfIndex(m_settings.m_iFpsIndex);
        TakeVideoRate(m_pVideoEditStream, info);
        auto* cursor = new CSilenceStream(&pom);
        Held<CSilenceStream> held(cursor);
        if (cursor->InitCursor(frames, 0, info))
            m_pCursorEditStream->Insert(cursor, std::clamp<LONG>(at, 0, m_pCursorEditStream->GetLength()), FALSE);
    }
    if (!m_pAudioLayers || m_pAudioLayers->GetLayers().empty())
        return;
    // The silence takes the format of the sound it goes into, 16-bit PCM of
    // the project's channels and rate when that cannot be read.
    WAVEFORMATEX format {};
    if (!SoundFormat(m_pAudioLayers, format) || format.wFormatTag != WAVE_FORMAT_PCM)
        format = ProjectPcm(m_settings);
    format.nBlockAlign = static_cast<WORD>(format.nChannels * format.wBitsPerSample / 8);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    format.cbSize = 0;
    const LONG sample = std::max<LONG>(0, m_pAudioLayers->ConvertSampleFrom(m_pVideoEditStream, at));
    const LONG samples = m_pAudioLayers->ConvertSampleFrom(m_pVideoEditStream, at + frames) - sample;
    if (samples < 1)
        return;
    AVISTREAMINFOA info {};
    info.fccType = streamtypeAUDIO;
    info.dwScale = 1;
    info.dwRate = format.nSamplesPerSec;
    info.dwSampleSize = format.nBlockAlign;
    auto* silence = new CSilenceStream(&pom);
    Held<CSilenceStream> held(silence);
    if (!silence->InitSound(samples, &format, info))
        return;
    const CLayeredStream::Layer& first = m_pAudioLayers->GetLayers().front();
    auto* layer0 = dynamic_cast<CEditStream*>(first.pStream);
    if (!layer0)
        return;
    if (shiftLayers)
        m_pAudioLayers->ShiftLayersFrom(sample, samples);
    const LONG inside = std::clamp<LONG>(sample - first.lBeginPos, 0, layer0->GetLength());
    layer0->Insert(silence, inside, FALSE);
}

bool CRavloDlg::InsertStillStream(CSolidBackgroundStream* stream, LONG at)
{
    const LONG frames = stream ? stream->GetLength() : 0;
    if (!m_pVideoEditStream || frames < 1)
        return false;
    at = std::clamp<LONG>(at, 0, m_pVideoEditStream->GetLength());
    if (!m_pVideoEditStream->Insert(stream, at, FALSE))
        return false;
    MoveSnapshotsFrom(at, frames);
    if (m_pOverlayTrack)
        m_pOverlayTrack->InsertFrames(at, frames);
    InsertSilence(at, frames, true);
    for (LONG i = 0; i < stream->GetOwnedOverlayCount(); ++i) {
        IOverlay* overlay = AsOverlay(stream->GetOwnedOverlay(i));
        if (!overlay)
            continue;
        overlay->SetOwningSolidBackgroundStream(stream);
        if (m_pOverlayTrack)
            m_pOverlayTrack->AddOverlay(overlay, at, frames, FALSE);
        AddOverlaySound(overlay, at);
    }
    SelectStream(stream, at, frames);
    m_lCurrentFrame = std::min<LONG>(at + frames - 1, m_pVideoEditStream->GetEnd() - 1);
    m_bProjectSaved = 0;
    RefreshAfterEdit();
    return true;
}

void CRavloDlg::RefreshAfterEdit()
{
    IOverlay* overlay = m_pSelectedOverlay;
    IMediaStream* stream = m_pSelectedStream;
    const LONG start = m_lSelStartFrame, count = m_lSelFrameCount;
    POINT corners[4];
    std::copy(std::begin(m_selCorners), std::end(m_selCorners), corners);
    const LONG current = m_lCurrentFrame;
    ReleasePlayback();
    m_lCurrentFrame = current;
    if (!m_pVideoEditStream)
        return;
    InitPlayback();
    m_pSelectedOverlay = overlay;
    m_pSelectedStream = stream;
    m_lSelStartFrame = start;
    m_lSelFrameCount = count;
    std::copy(std::begin(corners), std::end(corners), m_selCorners);
    DrawFrame(m_lCurrentFrame);
}

BOOL CRavloDlg::InsertMediaFile(const CString& path, CPoint screenPoint)
{
    if (!m_pVideoEditStream || !m_pOverlayTrack || RefuseWhileWebcamRecords())
        return FALSE;
    IOverlay* made = nullptr;
    CString copy;
    if (IsImageFile(path)) {
        auto* image = new CBitmapOverlay(&GetGlobalPOM());
        if (!image->LoadImage(path)) {
            delete image;
            return FALSE;
        }
        made = image;
    } else if (PathHasExtension(path, ".avi")) {
        // The clip is copied into the project's media folder under a name
        // of its own; a name taken already (two drops in one millisecond)
        // moves on to the next number.
        const CString folder = Folder(m_strMediaFolder);
        DWORD number = ::GetTickCount();
        bool copied = false;
        for (int tries = 0; tries < kCopyNameTries && !copied; ++tries, ++number) {
            CString name;
            name.Format("%s_camclip_%lu.avi", static_cast<const char*>(m_strMediaPrefix),
                        static_cast<unsigned long>(number));
            copy = folder + name;
            if (::CopyFileA(path, copy, TRUE))
                copied = true;
            else if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
                return FALSE;
        }
        if (!copied)
            return FALSE;
        made = OpenClipOverlay(copy);
        if (!made) {
            ::DeleteFileA(copy);
            return FALSE;
        }
        AddNewMediaFile(copy);
    } else {
        return FALSE;
    }

    // Its own size first, then 200 pixels wide with its proportion kept.
    made->ResetSize();
    LONG width = 0, height = 0;
    made->GetSize(width, height);
    if (width > 0 && height > 0) {
        height = std::max<LONG>(1, static_cast<LONG>(static_cast<long long>(height) * kDroppedWidth / width));
        width = kDroppedWidth;
        made->SetSize(width, height);
    }
    const POINT at = ScreenToFrame(screenPoint);
    auto place = [](LONG position, LONG size, LONG frame) {
        if (position < kPasteMargin)
            position = kPasteMargin;
        if (position + size > frame - kPasteMargin)
            position = frame - kPasteMargin - size;
        return position;
    };
    made->SetPosition(place(at.x, width, m_iFrameWidth), place(at.y, height, m_iFrameHeight));

    const LONG start = InsertionFrame();
    if (!m_pOverlayTrack->AddOverlay(made, start, -1, FALSE)) {
        delete made;
        return FALSE;
    }
    AddOverlaySound(made, start);
    SelectOverlay(made, start, -1);
    m_bProjectSaved = 0;
    RefreshAfterEdit();
    return TRUE;
}

IOverlay* CRavloDlg::OpenClipOverlay(const CString& path)
{
    // Streams name their files relative to the stream folder: the copy's.
    const int slash = FindLastPathSeparator(path);
    const CString folder = path.Left(slash + 1);
    if (!folder.IsEmpty() && Folder(GetStreamFolder()) != folder)
        SetStreamFolder(folder);
    auto* clip = new CVideoClipOverlay(&GetGlobalPOM());
    if (!clip->LoadClip(path.Mid(slash + 1), -1, static_cast<LONG>(FrameRateOfIndex(m_settings.m_iFpsIndex)), FALSE)
        || clip->GetVideoFrameCount() <= 0) {
        delete clip;
        return nullptr;
    }
    // A clip's sound must be the project's to be laid over it.
    if (clip->HasAudioStream() && m_pAudioLayers) {
        WAVEFORMATEX clipFormat {}, projectFormat {};
        const bool both = SoundFormat(clip->GetAudioStream(), clipFormat) && SoundFormat(m_pAudioLayers, projectFormat);
        if (!both || clipFormat.wFormatTag != projectFormat.wFormatTag
            || clipFormat.nChannels != projectFormat.nChannels
            || clipFormat.nSamplesPerSec != projectFormat.nSamplesPerSec
            || clipFormat.wBitsPerSample != projectFormat.wBitsPerSample) {
            const DWORD rate = both || projectFormat.nSamplesPerSec
                ? projectFormat.nSamplesPerSec
                : static_cast<DWORD>(m_settings.m_iAudioSamplesItem);
            const int channels = projectFormat.nChannels ? projectFormat.nChannels : m_settings.m_audiochannels;
            CString pattern, kind, text;
            pattern.LoadString(IDS_CLIP_SOUND_MISMATCH);
            kind.LoadString(channels == 2 ? IDS_AUDIO_STEREO : IDS_AUDIO_MONO);
            text.Format(pattern, static_cast<int>(rate), static_cast<const char*>(kind));
            delete clip;
            ShowMessage(text, ProgramCaption(), MB_OK | MB_ICONERROR);
            return nullptr;
        }
    }
    return clip;
}

BOOL CRavloDlg::InsertVideoClipOverlay(const CString& path, LONG start, const RECT& place)
{
    if (!m_pVideoEditStream || !m_pOverlayTrack)
        return FALSE;
    IOverlay* clip = OpenClipOverlay(path);
    if (!clip)
        return FALSE;
    if (place.right > place.left && place.bottom > place.top) {
        clip->SetPosition(place.left, place.top);
        clip->SetSize(place.right - place.left, place.bottom - place.top);
    } else {
        clip->ResetSize();
        clip->SetPosition(0, 0);
    }
    const LONG frames = static_cast<CVideoClipOverlay*>(clip)->GetVideoFrameCount();
    start = std::clamp<LONG>(start, 0, std::max<LONG>(m_pVideoEditStream->GetEnd() - 1, 0));
    if (!m_pOverlayTrack->AddOverlay(clip, start, frames, FALSE)) {
        delete clip;
        return FALSE;
    }
    AddOverlaySound(clip, start);
    AddNewMediaFile(path);
    SelectOverlay(clip, start, frames);
    m_bProjectSaved = 0;
    return TRUE;
}

bool CRavloDlg::StartSilentSound(LONG frames, const AVISTREAMINFOA& video)
{
    const WAVEFORMATEX format = ProjectPcm(m_settings);
    if (!video.dwRate || !format.nSamplesPerSec)
        return false;
    const long long samples = static_cast<long long>(frames) * video.dwScale * format.nSamplesPerSec / video.dwRate;
    if (samples < 1 || samples > 0x7FFFFFFF)
        return false;
    AVISTREAMINFOA info {};
    info.fccType = streamtypeAUDIO;
    info.dwScale = 1;
    info.dwRate = format.nSamplesPerSec;
    info.dwSampleSize = format.nBlockAlign;
    CPOM& pom = GetGlobalPOM();
    auto* silence = new CSilenceStream(&pom);
    Held<CSilenceStream> held(silence);
    if (!silence->InitSound(static_cast<LONG>(samples), &format, info))
        return false;
    auto* layer = new CEditStream(&pom);
    Held<CEditStream> heldLayer(layer);
    if (!layer->Append(silence))
        return false;
    m_pAudioLayers = new CLayeredStream(&pom);
    m_pAudioLayers->AddRef();
    m_pAudioLayers->AddLayer(layer, 0, -1);
    return true;
}

BOOL CRavloDlg::InsertStillImage(LONG position, LONG frames, const CString& picturePath, COLORREF background,
                                 COLORREF fontColour, const CString& fontName, LONG fontSize, const CString& text,
                                 BOOL bold, BOOL italic, BOOL underline)
{
    // A typed duration can round to no frame at all.
    if (frames < 1 || RefuseWhileWebcamRecords())
        return FALSE;
    CPOM& pom = GetGlobalPOM();
    int width = m_iFrameWidth > 0 ? m_iFrameWidth : m_settings.m_w;
    int height = m_iFrameHeight > 0 ? m_iFrameHeight : m_settings.m_h;
    if (width <= 0 || height <= 0)
        return FALSE;
    AVISTREAMINFOA info {};
    info.fccType = streamtypeVIDEO;
    info.dwScale = 1;
    info.dwRate = FrameRateOfIndex(m_settings.m_iFpsIndex);
    BITMAPINFO format {};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 24;
    format.bmiHeader.biCompression = BI_RGB;
    TakeVideoRate(m_pVideoEditStream, info);
    info.dwLength = static_cast<DWORD>(frames);
    auto* still = new CSolidBackgroundStream(&pom);
    Held<CSolidBackgroundStream> held(still);
    if (!still->Init(frames, &format, info))
        return FALSE;
    still->SetColor(background);

    auto* image = new CBitmapOverlay(&pom);
    if (!image->LoadImage(picturePath.IsEmpty() ? "" : static_cast<const char*>(picturePath))) {
        delete image;
        return FALSE;
    }
    IOverlay* overlay = image;
    if (!picturePath.IsEmpty()) {
        // The picture at its own size, made smaller to fit, in the middle.
        overlay->ResetSize();
        LONG w = 0, h = 0;
        overlay->GetSize(w, h);
        if (w > width || h > height) {
            const double scale
                = std::min(double(width) / double(std::max<LONG>(w, 1)), double(height) / double(std::max<LONG>(h, 1)));
            w = std::max<LONG>(1, LONG(w * scale));
            h = std::max<LONG>(1, LONG(h * scale));
            overlay->SetSize(w, h);
        }
        overlay->SetPosition((width - w) / 2, (height - h) / 2);
    } else {
        overlay->SetSize(width, height);
        overlay->SetPosition(0, 0);
    }
    if (!text.IsEmpty()) {
        overlay->SetText(text);
        overlay->SetFont(fontName.IsEmpty() ? "Arial" : static_cast<const char*>(fontName),
                         fontSize > 0 ? fontSize : 12);
        overlay->SetFontStyle(bold, italic, underline);
        overlay->SetFontColor(fontColour);
    }
    still->AddOwnedOverlay(overlay);
    overlay->SetOwningSolidBackgroundStream(still);

    if (!m_pVideoEditStream) {
        // A project of this still image alone, its sound silence as long as
        // the image; a project that cannot have that sound is not begun.
        if (m_settings.m_bAudioOn == 1 && !m_pAudioLayers && !StartSilentSound(frames, info))
            return FALSE;
        m_pVideoEditStream = new CEditStream(&pom);
        m_pVideoEditStream->AddRef();
        m_pVideoEditStream->SetBeginMarker(TRUE, kBeginMarkerName);
        m_pVideoEditStream->SetEndMarker(TRUE, kEndMarkerName);
        m_pCursorEditStream = new CEditStream(&pom);
        m_pCursorEditStream->AddRef();
        m_pOverlayTrack = new COverlayStream(&pom);
        m_pOverlayTrack->AddRef();
        m_iFrameWidth = width;
        m_iFrameHeight = height;
        position = 0;
        // The silence above is the sound's start: the insertion adds none.
        if (m_pAudioLayers) {
            CLayeredStream* sound = m_pAudioLayers;
            m_pAudioLayers = nullptr;
            const bool inserted = InsertStillStream(still, position);
            m_pAudioLayers = sound;
            if (inserted)
                RefreshAfterEdit();
            return inserted ? TRUE : FALSE;
        }
    }
    if (!m_pCursorEditStream) {
        m_pCursorEditStream = new CEditStream(&pom);
        m_pCursorEditStream->AddRef();
    }
    if (!m_pOverlayTrack) {
        m_pOverlayTrack = new COverlayStream(&pom);
        m_pOverlayTrack->AddRef();
    }
    return InsertStillStream(still, position) ? TRUE : FALSE;
}
