/*
 * Each public operation of the reader follows the same path: LoadRoots builds four empty roots and
 * lets a file fill them, the operation copies facts or appends streams, and ReleaseRoots empties
 * the manager. All files share one manager and the same fixed root ids, so a project has to be
 * released before the next one is loaded. The stream folder is shared state too: LoadRoots moves
 * it to the loaded file's folder, and RestoreStreamFolder must run before an operation returns.
 * Joined streams outlive the manager through their reference counts.
 */
#include "recorder/export/ExportProjects.h"

#include "persist/FileHandler.h"
#include "recorder/export/DummySettings.h"
#include "recorder/model/Action.h"
#include "recorder/model/AviStream.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/model/SilenceStream.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/quiz/ProjectClasses.h"

#include <list>
#include <memory>
#include <set>

namespace export_projects {

CString FolderOf(const CString& path)
{
    // Scans from the end, so the last separator of either kind wins: "/a/b\c.avi" gives "/a/b\".
    for (int i = path.GetLength() - 1; i >= 0; --i)
        if (path[i] == '/' || path[i] == '\\')
            return path.Left(i + 1);
    return "";
}

CString FileNameOf(const CString& path)
{
    // The folder is always a prefix of the path, so its length is where the name begins; without a
    // separator that length is 0 and the whole path comes back.
    return path.Mid(FolderOf(path).GetLength());
}

} // namespace export_projects

using namespace export_projects;

namespace {

std::vector<BYTE> FormatOf(IMediaStream* stream)
{
    // An empty stream has no sample 0 to ask for a format, so it yields an empty block, which
    // callers read as "no such stream".
    if (!stream || stream->GetLength() <= 0)
        return {};
    LONG size = 0;
    // The returned block belongs to this function; the vector takes a copy, so the facts stay
    // valid after the stream is released.
    std::unique_ptr<BYTE[]> block(stream->GetFormat(0, &size));
    if (!block || size <= 0)
        return {};
    return std::vector<BYTE>(block.get(), block.get() + size);
}

template <typename T>
T* MakeRoot(CPOM& pom, const GUID& id)
{
    auto* root = new T;
    // Registering the object under the id before the load is what lets the file's stored object of
    // that id fill it.
    root->Initialize(&pom, "", id);
    return root;
}

// Out of the manager, then the holder's reference goes.
template <typename T>
void ReleaseRoot(T*& root)
{
    if (!root)
        return;
    root->SetPOM(nullptr, ID_NULL_OBJECT);
    root->Release();
    root = nullptr;
}

bool HasActions(COverlayStream* track)
{
    if (!track)
        return false;
    for (IOverlay* overlay : track->GetOverlaySet())
        if (overlay->HasOnShowActions() || overlay->HasOnClickActions())
            return true;
    return false;
}

// A marker name free in both streams: name_1, name_2, ...
CString FreeMarkerName(CEditStream* joined, CEditStream* loaded, const CString& name)
{
    // Both streams are checked because the loaded one may itself hold the next candidate: with
    // "Intro" and "Intro_1" taken in either, the result is "Intro_2".
    for (int n = 1;; ++n) {
        CString candidate;
        candidate.Format("%s_%d", static_cast<const char*>(name), n);
        if (joined->FindMarker(candidate) == -1 && loaded->FindMarker(candidate) == -1)
            return candidate;
    }
}

// Silent sound as long as the video, in the joined sound's format, so that
// the sound of the recordings after it keeps its place.
IMediaStream* SilenceFor(CEditStream* sound, CEditStream* video)
{
    // The joined sound supplies the format and the video rate is a divisor below, so both must be
    // usable first.
    if (!sound || sound->GetLength() <= 0 || !video || video->GetRate() <= 0)
        return nullptr;
    std::vector<BYTE> format = FormatOf(sound);
    std::unique_ptr<AVISTREAMINFOA> info(sound->GetStreamInfo(nullptr));
    if (format.size() < sizeof(WAVEFORMATEX) || !info)
        return nullptr;
    const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(format.data());
    // Frames become samples through the rate: 300 frames at 15 a second and 44100 Hz give 882000
    // samples. The product is formed in 64 bits, since at 44100 Hz it passes the 32-bit limit from
    // 48696 frames on.
    const LONGLONG samples = LONGLONG(video->GetLength()) * wave->nSamplesPerSec / video->GetRate();
    if (samples <= 0 || samples > 0x7FFFFFFF)
        return nullptr;
    auto* silence = new CSilenceStream;
    if (!silence->InitSound(LONG(samples), wave, *info, LONG(format.size()))) {
        delete silence;
        return nullptr;
    }
    return silence;
}

} // namespace

const BITMAPINFOHEADER* ExportSourceFacts::Video() const
{
    // The pointer looks into the vector and is good only while videoFormat is unchanged. A block
    // too short for the header counts as no video.
    return videoFormat.size() >= sizeof(BITMAPINFOHEADER)
        ? reinterpret_cast<const BITMAPINFOHEADER*>(videoFormat.data())
        : nullptr;
}

const WAVEFORMATEX* ExportSourceFacts::Sound() const
{
    // The shorter PCM structure is the minimum, so a block may end before cbSize; check
    // soundFormat.size() before reading that field.
    return soundFormat.size() >= sizeof(PCMWAVEFORMAT) ? reinterpret_cast<const WAVEFORMATEX*>(soundFormat.data())
                                                       : nullptr;
}

CJoinedProject::~CJoinedProject()
{
    Release();
}

void CJoinedProject::Release()
{
    // Pointers are nulled after release, so a second call, such as the destructor's after an
    // explicit one, does nothing.
    for (CEditStream** stream : { &m_pVideo, &m_pCursor, &m_pSound })
        if (*stream) {
            (*stream)->Release();
            *stream = nullptr;
        }
    if (m_pOverlays) {
        m_pOverlays->Release();
        m_pOverlays = nullptr;
    }
}

CExportProjectReader::CExportProjectReader(const char* wizardProjectPath)
    : m_wizardProjectPath(wizardProjectPath ? wizardProjectPath : "")
    , m_pom(&m_factory)
{
    RegisterAllProjectClasses(m_factory);
}

CExportProjectReader::~CExportProjectReader()
{
    m_pom.Clear();
}

void CExportProjectReader::RestoreStreamFolder()
{
    SetStreamFolder(FolderOf(m_wizardProjectPath));
}

bool CExportProjectReader::LoadRoots(const CString& path, bool withSound, Roots& roots)
{
    // Each root gets a reference for the holder, which ReleaseRoot gives back later.
    roots.video = MakeRoot<CEditStream>(m_pom, kVideoStreamId);
    roots.video->AddRef();
    if (withSound) {
        roots.sound = MakeRoot<CLayeredStream>(m_pom, kSoundTrackId);
        roots.sound->AddRef();
    }
    roots.cursor = MakeRoot<CEditStream>(m_pom, kCursorStreamId);
    roots.cursor->AddRef();
    roots.overlays = MakeRoot<COverlayStream>(m_pom, kOverlayTrackId);
    roots.overlays->AddRef();

    SetStreamFolder(FolderOf(path));
    CStorageManager* manager = nullptr;
    CFileHandler handler;
    const int result = handler.LoadFile(path, &m_pom, &manager, false, true);
    // The storage manager is needed only during the load and is deleted on success and failure
    // alike.
    delete manager;
    if (result != 0) {
        // A failed load may have made some objects already, so the full cleanup runs here and
        // callers get null roots with nothing to release.
        ReleaseRoots(roots);
        return false;
    }
    return true;
}

void CExportProjectReader::ReleaseRoots(Roots& roots)
{
    // Everything the load made is freed here unless something outside the
    // manager holds it (the joined streams): each counted object is held
    // once more while the manager lets go of all of them, and the objects
    // without a count that no overlay owns (a damaged file's loose actions,
    // the set of frames) are deleted.
    std::list<CPersistentObject*> loaded;
    // The list is taken before the roots leave the manager, so it includes them as well.
    m_pom.GetAllObjects(loaded);
    std::vector<IMediaStream*> streams;
    std::vector<COverlayStream*> tracks;
    std::vector<IOverlay*> overlays;
    std::vector<CPersistentObject*> uncounted;
    std::set<IAction*> owned;
    for (CPersistentObject* object : loaded) {
        if (auto* stream = dynamic_cast<IMediaStream*>(object)) {
            stream->AddRef();
            streams.push_back(stream);
        } else if (auto* track = dynamic_cast<COverlayStream*>(object)) {
            track->AddRef();
            tracks.push_back(track);
        } else if (auto* overlay = dynamic_cast<IOverlay*>(object)) {
            overlay->AddRef();
            overlays.push_back(overlay);
            // Actions found in an overlay's lists are left to that overlay; deleting them here too
            // would free them twice.
            std::vector<std::vector<IAction*>*> lists = overlay->GetOwnActionLists();
            lists.push_back(&overlay->GetOnShowActions());
            lists.push_back(&overlay->GetOnClickActions());
            for (const std::vector<IAction*>* list : lists)
                owned.insert(list->begin(), list->end());
        } else if (dynamic_cast<CPersistentObjectNoAutoDelete*>(object)) {
            // Other objects the manager deletes itself when it clears.
            uncounted.push_back(object);
        }
    }
    ReleaseRoot(roots.video);
    ReleaseRoot(roots.sound);
    ReleaseRoot(roots.cursor);
    ReleaseRoot(roots.overlays);
    m_pom.Clear();
    // This runs before the overlays are released: the cast needs live objects, and an owned action
    // could already be gone with its overlay.
    for (CPersistentObject* object : uncounted) {
        auto* action = dynamic_cast<IAction*>(object);
        if (!action || !owned.count(action))
            delete object;
    }
    // For objects nobody else holds this is the last reference; streams appended to a joined
    // stream live on.
    for (IMediaStream* stream : streams)
        stream->Release();
    for (COverlayStream* track : tracks)
        track->Release();
    for (IOverlay* overlay : overlays)
        overlay->Release();
}

int CExportProjectReader::LoadFirstProject(const char* path, ExportSourceFacts& facts)
{
    if (!path || !*path)
        return 0;
    Roots roots;
    if (!LoadRoots(path, true, roots)) {
        RestoreStreamFolder();
        return 0;
    }
    // Facts are gathered in a local object and moved out at the end, so a failed load leaves the
    // caller's values alone.
    ExportSourceFacts loaded;
    loaded.videoFormat = FormatOf(roots.video);
    if (const BITMAPINFOHEADER* header = loaded.Video()) {
        loaded.sourceWidth = header->biWidth;
        loaded.sourceHeight = header->biHeight;
        loaded.sourceBitCount = header->biBitCount;
    }
    loaded.soundFormat = FormatOf(roots.sound);
    loaded.interactive = HasActions(roots.overlays) ? 1 : 0;
    // The formats are copied and the actions checked by now, so nothing below needs the roots.
    ReleaseRoots(roots);
    RestoreStreamFolder();

    // The switches as far as the file holds them; a file without settings
    // leaves them off.
    CDummySettings settings;
    settings.LoadFromFile(path);
    loaded.showLeftClicks = settings.m_showlbut;
    loaded.showRightClicks = settings.m_showrbut;
    loaded.addClickSound = settings.m_addClickSound;
    loaded.soundOn = settings.m_bAudioOn;
    facts = std::move(loaded);
    return 1;
}

int CExportProjectReader::GetProjectsFrameStatistics(const std::vector<CString>& paths, ExportFrameTotals& statistics)
{
    auto* sum = new CEditStream;
    sum->AddRef();
    for (const CString& path : paths) {
        Roots roots;
        // LoadRoots has released its roots on failure, so leaving the loop needs no cleanup.
        if (!LoadRoots(path, true, roots))
            break;
        sum->Append(roots.video);
        ReleaseRoots(roots);
    }
    statistics = ExportFrameTotals();
    statistics.frameRate = sum->GetRate();
    sum->GetSampleStatistics(0, sum->GetLength(), &statistics.keyFrameBytes, &statistics.deltaFrameBytes,
                             &statistics.keyFrameCount, &statistics.deltaFrameCount);
    sum->Release();
    RestoreStreamFolder();
    return 1;
}

void CExportProjectReader::AppendProject(Roots& loaded, CJoinedProject& joined)
{
    // Fades of 0.7 seconds, in frames of this recording.
    const LONG fade = LONG(loaded.video->GetRate() * 0.7);
    // The product is cut to whole frames: 15 frames a second give 10.5, so 10. The joined track is
    // set anew for each recording.
    loaded.overlays->SetFadeInOutFrameCount(fade);
    joined.m_pOverlays->SetFadeInOutFrameCount(fade);

    // A marker name the joined video has already moves to name_n, and the
    // recording's go-to-marker actions follow it.
    for (const auto& [position, marker] : loaded.video->GetMarkers()) {
        const CString name = marker.m_strName;
        // The begin and end names are skipped because JoinProjects gives the joined video its own
        // pair.
        if (name == kBeginMarkerName || name == kEndMarkerName || joined.m_pVideo->FindMarker(name) == -1)
            continue;
        const CString renamed = FreeMarkerName(joined.m_pVideo, loaded.video, name);
        // The actions change only when the marker did, so they never point to a name that was not
        // set.
        if (loaded.video->RenameMarker(name, renamed))
            loaded.overlays->RenameGotoMarkerActions(name, renamed);
    }

    // The first frame of this recording in the joined video; it has to be read before the video is
    // appended, which moves the end.
    const LONG offset = joined.m_pVideo->GetStart() + joined.m_pVideo->GetLength();
    // An overlay of the earlier recordings that is shown to their end stops
    // where this recording begins, also when this one has no overlays.
    for (IOverlay* overlay : joined.m_pOverlays->GetOverlaySet()) {
        LONG begin = 0, count = 0;
        // A count of -1 means shown to the end. With offset 300, an overlay at 250 lasting 100
        // frames is cut to 50, while one ending at 300 or earlier is kept. The sum is 64-bit so
        // that a large count cannot overflow.
        if (joined.m_pOverlays->GetOverlayFrameRange(overlay, &begin, &count)
            && (count == -1 || LONGLONG(begin) + count > offset) && begin < offset)
            joined.m_pOverlays->SetOverlayFrameRange(overlay, begin, offset - begin);
    }
    joined.m_pOverlays->InsertTrackAt(loaded.overlays, offset);

    // A recording without sound adds silence of its length.
    IMediaStream* silence = nullptr;
    if (joined.m_pSound && (!loaded.sound || loaded.sound->GetLength() <= 0))
        silence = SilenceFor(joined.m_pSound, loaded.video);
    joined.m_pVideo->Append(loaded.video);
    joined.m_pCursor->Append(loaded.cursor);
    if (joined.m_pSound) {
        if (silence)
            joined.m_pSound->Append(silence);
        else if (loaded.sound)
            joined.m_pSound->Append(loaded.sound);
    }
}

int CExportProjectReader::JoinProjects(const std::vector<CString>& paths, bool withSound, CJoinedProject& joined)
{
    // Lets a caller reuse the same object: streams of an earlier join are released before the
    // pointers are overwritten.
    joined.Release();
    joined.m_pVideo = new CEditStream;
    joined.m_pVideo->AddRef();
    joined.m_pVideo->SetBeginMarker(TRUE, kBeginMarkerName);
    joined.m_pVideo->SetEndMarker(TRUE, kEndMarkerName);
    joined.m_pCursor = new CEditStream;
    joined.m_pCursor->AddRef();
    // Without sound m_pSound stays null, which AppendProject takes as the sign to skip all sound
    // work.
    if (withSound) {
        joined.m_pSound = new CEditStream;
        joined.m_pSound->AddRef();
    }
    joined.m_pOverlays = new COverlayStream;
    joined.m_pOverlays->AddRef();

    int result = 1;
    for (const CString& path : paths) {
        Roots roots;
        if (!LoadRoots(path, withSound, roots)) {
            result = 0;
            break;
        }
        // Appending comes before the release, because the joined streams must hold their
        // references before the manager lets go.
        AppendProject(roots, joined);
        ReleaseRoots(roots);
    }
    // Reached after a failed load as well, so the folder is restored on both outcomes.
    RestoreStreamFolder();
    return result;
}
