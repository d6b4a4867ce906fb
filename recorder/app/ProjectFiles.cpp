// The main window's project files: the four roots under their fixed ids,
// loading and saving them, moving or copying the media files with a save
// into another folder, and the File commands that open, save and delete
// projects.
#include "recorder/app/FolderDelete.h"
#include "recorder/app/HotKeyGuard.h"
#include "recorder/app/RavloDlg.h"
#include "recorder/controls/LoadStringWithArgs.h"

#include "persist/BinStorage.h"
#include "persist/Factory.h"
#include "persist/FileHandler.h"
#include "recorder/capture/SettingsKeys.h"
#include "recorder/controls/ImageFileBrowseDialog.h"
#include "recorder/model/AviStream.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/model/Registration.h"
#include "recorder/overlays/BitmapOverlay.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/resources/MainWindowResources.h"
#include "recorder/resources/resource.h"
#include "uiext/RegistryAndFileHelpers.h"

#include <afxdlgs.h>
#include <shellapi.h>
#include <user/dropfiles.h>
#include <win32/file.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kRecentSection = "RecentProjects";
// One more entry is stored than the menu shows.
constexpr int kRecentEntries = 5;
constexpr int kRecentMenuEntries = 4;
constexpr int kMenuPathLength = 60;
// The thumbnail's box.
constexpr int kThumbnailWidth = 54;
constexpr int kThumbnailHeight = 56;
// The commands New turns off besides the project commands.
constexpr UINT kProjectOnlyCommands[] = { 32840, 32833, 32834 };

// The folder of a path with its separator, "" without one.
CString FolderOf(const CString& path)
{
    // Both kinds of separator count. The separator stays in the result, so a file name can be
    // appended directly and the length is also the index where the name begins.
    for (int i = path.GetLength() - 1; i >= 0; --i)
        if (IsPathSeparator(path[i]))
            return path.Left(i + 1);
    return "";
}

CString FileNameOf(const CString& path)
{
    return path.Mid(FolderOf(path).GetLength());
}

// The file name without its extension.
CString TitleOf(const CString& path)
{
    const CString name = FileNameOf(path);
    const int dot = name.ReverseFind('.');
    // A dot at the very start isn't taken as an extension: ".ltpr" stays whole, while "demo.ltpr"
    // gives "demo".
    return dot > 0 ? name.Left(dot) : name;
}

std::string Native(const CString& path)
{
    std::string native(path);
    for (char& c : native)
        if (c == '\\')
            c = '/';
    return native;
}

// Two folders name the same place (separators and a trailing one aside).
bool SameFolder(const CString& a, const CString& b)
{
    // The spelling is compared first, which also works for folders that don't exist. Only if the
    // texts differ are device and inode compared, so that a link or another spelling of the same
    // folder is recognised.
    std::string x = Native(a), y = Native(b);
    // The size test keeps the root "/" from being cut down to nothing.
    while (x.size() > 1 && x.back() == '/')
        x.pop_back();
    while (y.size() > 1 && y.back() == '/')
        y.pop_back();
    if (x == y)
        return true;
    struct stat first {
    }, second {};
    return stat(x.c_str(), &first) == 0 && stat(y.c_str(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

bool ExistsAsFile(const CString& path)
{
    struct stat info { };
    return stat(Native(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool Exists(const CString& path)
{
    // lstat looks at the entry itself, so a link whose target is gone still counts as taking the
    // name.
    struct stat info { };
    return lstat(Native(path).c_str(), &info) == 0;
}

// The name's tail that the project name goes in front of: from its last
// "_camclip_", else from its last "_"; empty without either.
CString NameTail(const CString& name)
{
    // "demo_camclip_3.avi" gives "_camclip_3.avi", and "demo_2.wav" gives "_2.wav". The last match
    // counts, since the project name in front may contain the same text.
    int at = -1;
    for (int from = name.Find("_camclip_"); from >= 0; from = name.Find("_camclip_", from + 1))
        at = from;
    if (at < 0)
        at = name.ReverseFind('_');
    return at < 0 ? CString() : name.Mid(at);
}

// Paths packed for the shell's file operation.
std::string PackPaths(const std::vector<CString>& paths)
{
    // Each path ends with a null character and one more ends the list, as the shell requires: "a"
    // and "b" become a, null, b, null, null. Without the last one the shell would read on past the
    // list.
    std::string list;
    for (const CString& path : paths) {
        list += static_cast<const char*>(path);
        list += '\0';
    }
    list += '\0';
    return list;
}

int RunFileOperation(HWND owner, UINT function, const std::vector<CString>& from, const std::vector<CString>& to,
                     UINT titleId)
{
    const std::string fromList = PackPaths(from), toList = PackPaths(to);
    const CString title = LoadText(titleId);
    SHFILEOPSTRUCTA operation {};
    operation.hwnd = owner;
    operation.wFunc = function;
    operation.pFrom = fromList.c_str();
    // A delete has no targets. For a move or copy, FOF_MULTIDESTFILES pairs the lists by index, so
    // both need the same length and order.
    operation.pTo = to.empty() ? nullptr : toList.c_str();
    operation.fFlags = FOF_MULTIDESTFILES | FOF_SIMPLEPROGRESS | FOF_NOERRORUI;
    operation.lpszProgressTitle = title;
    return ::SHFileOperationA(&operation);
}

template <typename T>
void ReleaseRoot(T*& root)
{
    // The pointer is taken by reference and cleared, so calling this again, or for a root that was
    // never made, does nothing.
    if (root)
        root->Release();
    root = nullptr;
}

template <typename T>
T* MakeRoot(const GUID& id)
{
    // The object is registered in the global POM under its id, and the reference added here is the
    // one ReleaseRoot gives back.
    auto* root = new T;
    root->Initialize(&GetGlobalPOM(), "", id);
    root->AddRef();
    return root;
}

bool BindId(CPersistentObject* object, const GUID& id)
{
    // A missing object counts as bound, since a project may have no sound root.
    if (!object || object->GetObjectId() == id)
        return true;
    CPOM& pom = GetGlobalPOM();
    // An id held by another object is never taken over; the caller gets false and the save stops.
    if (pom.GetObject(id))
        return false;
    object->SetPOM(&pom, id);
    return object->GetObjectId() == id && object->GetPOM() == &pom;
}

// Undoes a file operation that stopped on its way: the targets made are
// deleted (after a copy) or moved back (after a move).
void UndoFileOperation(HWND owner, bool copied, const std::vector<CString>& sources,
                       const std::vector<CString>& targets)
{
    // RelocatingSave picks only target names that were free, so a target that exists now was made
    // by the operation being undone.
    std::vector<CString> done, back;
    for (size_t i = 0; i < targets.size(); ++i) {
        if (!Exists(targets[i]))
            continue;
        if (copied) {
            done.push_back(targets[i]);
        } else if (!Exists(sources[i])) {
            // A moved file is taken back only if its source is gone. While the source is still
            // there, the media isn't lost and moving back would collide with it.
            done.push_back(targets[i]);
            back.push_back(sources[i]);
        }
    }
    if (!done.empty())
        RunFileOperation(owner, copied ? FO_DELETE : FO_MOVE, done, back, IDS_RESTORING_PROJECT_FILES);
}

// The frame-rate text of the settings stored in a project file, read
// without creating any object; empty when there is none.
CString StoredFrameRate(const CString& path)
{
    // The scratch POM and the empty factory keep this read away from the global POM, so nothing of
    // the open project is touched.
    CFactory nothing;
    CPOM scratch(&nothing);
    CStorageManager* manager = nullptr;
    CString rate;
    if (CFileHandler().LoadFile(path, &scratch, &manager, false, false) == 0 && manager)
        if (CStorage* settings = manager->GetStorage(CSettingsDialog::kObjectId))
            settings->Load("m_fpsval", rate);
    delete manager;
    return rate;
}

} // namespace

// The settings and the project set are members of the window, not counted roots, so they outlive
// this call; whoever needs the set emptied clears it separately.
void CRavloDlg::ReleaseProject()
{
    ReleaseRoot(m_pVideoEditStream);
    ReleaseRoot(m_pAudioLayers);
    ReleaseRoot(m_pCursorEditStream);
    ReleaseRoot(m_pOverlayTrack);
}

// Loading creates the roots under these same ids, so a project saved under others wouldn't find
// its way back into them. The chain stops at the first id that can't be bound.
bool CRavloDlg::BindFixedIds()
{
    return BindId(&m_projectSet, kProjectSetId) && BindId(m_pVideoEditStream, kVideoStreamId)
        && BindId(m_pAudioLayers, kSoundTrackId) && BindId(m_pCursorEditStream, kCursorStreamId)
        && BindId(m_pOverlayTrack, kOverlayTrackId);
}

// Replaces the open project. On failure no root is left, so a caller that wants the earlier
// project back has to load it again, as RelocatingSave does.
bool CRavloDlg::LoadProject(const CString& path, const CString& mediaFolder)
{
    ReleaseProject();
    BindId(&m_projectSet, kProjectSetId);
    // The empty roots must be registered before the file is read: the load fills the objects found
    // under the fixed ids, and the members are used afterwards without another lookup.
    m_pVideoEditStream = MakeRoot<CEditStream>(kVideoStreamId);
    m_pVideoEditStream->SetBeginMarker(TRUE, kBeginMarkerName);
    m_pVideoEditStream->SetEndMarker(TRUE, kEndMarkerName);
    m_pAudioLayers = MakeRoot<CLayeredStream>(kSoundTrackId);
    m_pCursorEditStream = MakeRoot<CEditStream>(kCursorStreamId);
    m_pOverlayTrack = MakeRoot<COverlayStream>(kOverlayTrackId);
    // The folder is set before reading because the streams open their media during the load.
    // RelocatingSave passes it explicitly, since its store may lie in another folder than the
    // media.
    SetStreamFolder(mediaFolder.IsEmpty() ? FolderOf(path) : mediaFolder);

    // The flag covers just the read itself and is cleared before the result is looked at, so a
    // failed load doesn't leave it on.
    m_bLoadingProject = 1;
    CStorageManager* manager = nullptr;
    CFileHandler handler;
    const int result = handler.LoadFile(path, &GetGlobalPOM(), &manager, false, true);
    delete manager;
    m_bLoadingProject = 0;
    if (result != 0) {
        ReleaseProject();
        return false;
    }
    // The settings came in with the project, so the frame time is worked out anew. It is a whole
    // number of milliseconds: a rate of 15 gives 1000 / 15 = 66. An index outside the table leaves
    // the earlier value.
    const auto& rates = recording_settings::kFrameRates;
    if (m_settings.m_iFpsIndex >= 0 && m_settings.m_iFpsIndex < static_cast<int>(rates.size()))
        m_iFrameMs = 1000 / std::atoi(rates[static_cast<size_t>(m_settings.m_iFpsIndex)]);
    // The sound root had to exist for the load, but a project without sound is marked by a null
    // pointer, which the other methods test for.
    if (m_settings.m_bAudioOn == 0)
        ReleaseRoot(m_pAudioLayers);
    return true;
}

// Writes the project as it is in memory, without the thumbnail and without touching the window's
// paths, so it serves both the temporary store and the final file.
bool CRavloDlg::WriteProjectStore(const CString& path)
{
    if (!m_pVideoEditStream || !BindFixedIds())
        return false;
    CBinStorageManager manager(&GetGlobalPOM());
    CPersistentObject* const objects[]
        = { &m_settings, m_pVideoEditStream, m_pAudioLayers, m_pCursorEditStream, m_pOverlayTrack, &m_projectSet };
    for (CPersistentObject* object : objects) {
        if (!object)
            continue;
        // All objects are stored in the manager before anything goes to disk; if one fails, the
        // file at the path hasn't been written to yet.
        CStorage* storage = manager.CreateStorage(object);
        if (!storage || !object->Save(storage, true))
            return false;
    }
    CFileHandler handler;
    return handler.SaveFile(path, &manager) == 0;
}

bool CRavloDlg::SaveProjectFile(const CString& path)
{
    if (!m_pVideoEditStream || !WriteProjectStore(path))
        return false;
    const int dot = path.ReverseFind('.');
    // A dot counts only behind the folder's length: in "/my.files/demo" the dot is at 3 and the
    // folder is 10 long, so the result is "/my.files/demo.bmp" and not "/my.bmp".
    const CString thumbnail = (dot > FolderOf(path).GetLength() ? path.Left(dot) : path) + ".bmp";
    // Frame 0 as a snapshot shows it. The thumbnail is an extra of the file
    // browser: the project is saved without it.
    RenderSnapshotImage(0, thumbnail, kThumbnailWidth, kThumbnailHeight);
    return true;
}

std::set<CString> CRavloDlg::ProjectMediaNames(bool withOverlays)
{
    // The set drops duplicates, so a file shared by several streams is moved or deleted once.
    std::set<CString> names;
    IMediaStream* const streams[] = { m_pVideoEditStream, m_pCursorEditStream, m_pAudioLayers };
    for (IMediaStream* stream : streams)
        if (stream)
            names.merge(stream->GetSourceFileNames());
    if (withOverlays && m_pOverlayTrack)
        names.merge(m_pOverlayTrack->GetSourceFileNames());
    return names;
}

void CRavloDlg::StopPlaybackForFiles()
{
    if (!m_bPlaybackStopped)
        OnStop();
}

// Returns true only when the project file was written. Cancelling the file dialog also gives
// false, which AskToSaveChanges relies on to stop whatever would discard the edits.
bool CRavloDlg::SaveProject(BOOL saveAs)
{
    if (!m_pVideoEditStream)
        return false;
    StopPlaybackForFiles();
    const bool untitled = m_strProjectPath.IsEmpty();
    // An untitled project asks for a path with either command but is never copied: its files move
    // out of the temporary folder.
    bool copy = saveAs && !untitled;
    CString path = m_strProjectPath, newName;
    if (untitled || copy) {
        CFileDialog dialog(FALSE, "ltpr", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           LoadText(IDS_PROJECT_FILE_FILTER), this);
        INT_PTR answer;
        {
            // The guard lasts just as long as the dialog, not through the save that follows.
            CRecordHotKeyGuard guard(*this);
            answer = dialog.DoModal();
        }
        if (answer != IDOK)
            return false;
        path = dialog.GetPathName();
        // Choosing the project's own path in Save As is an ordinary save: newName stays empty, so
        // the media keep their names.
        if (path != m_strProjectPath)
            newName = TitleOf(path);
        else
            copy = false;
    }
    const CString targetFolder = FolderOf(path);

    // The window is disabled so that no command can change the project while its files are moved
    // and it is loaded again.
    EnableWindow(FALSE);
    BeginWaitCursor();
    bool saved;
    // An untitled project's media always move: it lives in the temporary
    // folder, which is emptied at the next start.
    if (!untitled && !copy && SameFolder(targetFolder, m_strMediaFolder)) {
        saved = SaveProjectFile(path);
        if (!saved)
            MessageBoxFromResources(IDS_PROJECT_SAVE_FAILED, IDS_ERROR, MB_OK | MB_ICONERROR);
        if (saved) {
            // Files the edits left unused go only now: until the save succeeded, the project file
            // on disk could still name them.
            for (INT_PTR i = 0; i < m_orphanedMediaFiles.GetSize(); ++i)
                ::DeleteFileA(m_orphanedMediaFiles[i]);
            m_orphanedMediaFiles.RemoveAll();
            // The new files belong to a saved project from here on. Left in the list, they would
            // be deleted by the next DiscardProject.
            m_newMediaFiles.RemoveAll();
        }
    } else {
        saved = RelocatingSave(path, newName, copy);
    }
    EnableWindow(TRUE);
    EndWaitCursor();
    if (saved) {
        m_bProjectSaved = 1;
        EnableProjectCommand(kDeleteProjectCommand, true);
        ::DrawMenuBar(GetSafeHwnd());
    }
    return saved;
}

// The order matters: write the store, choose the target names, move or copy the media, load the
// store against the new names, then save to the real path. The window's paths change only after
// the reload succeeded, so each earlier failure can return to the old state.
bool CRavloDlg::RelocatingSave(const CString& path, const CString& newName, bool copy)
{
    // The store is written beside the target first, under a name of its
    // own: a failure below leaves a file that was already at the path as
    // it was.
    const CString store = path + ".saving";
    // The store holds the edits not yet saved and still uses the old media names; the reload below
    // translates them through the rename map.
    if (!WriteProjectStore(store)) {
        ::DeleteFileA(store);
        MessageBoxFromResources(IDS_PROJECT_SAVE_FAILED, IDS_ERROR, MB_OK | MB_ICONERROR);
        return false;
    }

    const std::set<CString> names = ProjectMediaNames(true);

    // Every target is known before a file moves: one that is taken (by a
    // file there, or by another of the list) gets a counter before its
    // extension, and the reload opens it under that name.
    const CString targetFolder = FolderOf(path);
    std::vector<CString> sources, targets;
    std::map<CString, CString> renames;
    std::set<CString> taken;
    for (const CString& name : names) {
        // Media names carry no folder; they are relative to the media folder, which is why a
        // project can move by changing that one folder.
        const CString source = m_strMediaFolder + name;
        const CString tail = NameTail(name);
        // The project's name replaces whatever stood before the tail: with "lesson",
        // "demo_camclip_3.avi" becomes "lesson_camclip_3.avi". A name without a tail is kept.
        CString target = tail.IsEmpty() || newName.IsEmpty() ? name : newName + tail;
        // A file that stays put is neither moved nor renamed, but its name is reserved so that no
        // other file of the list gets it.
        if (SameFolder(FolderOf(targetFolder + target), FolderOf(source)) && target == name) {
            taken.insert(target);
            continue; // already in place under its name
        }
        const int dot = target.ReverseFind('.');
        const CString stem = dot > 0 ? target.Left(dot) : target;
        const CString extension = dot > 0 ? target.Mid(dot) : CString();
        // The counter is always put on the original stem, so it doesn't pile up: if "a_1.wav" is
        // taken, "a_1_2.wav" is tried, then "a_1_3.wav".
        for (int counter = 2; taken.count(target) || Exists(targetFolder + target); ++counter)
            target.Format("%s_%d%s", static_cast<const char*>(stem), counter, static_cast<const char*>(extension));
        taken.insert(target);
        sources.push_back(source);
        targets.push_back(targetFolder + target);
        renames[name] = target;
    }

    const UINT function = copy ? FO_COPY : FO_MOVE;
    // A project may have nothing to move; the shell isn't called with an empty list.
    if (!sources.empty()
        && RunFileOperation(GetSafeHwnd(), function, sources, targets, IDS_SAVING_PROJECT_FILES) != 0) {
        // The project stays open as it was, edits and all.
        MessageBoxFromResources(IDS_PROJECT_SAVE_FAILED, IDS_ERROR, MB_OK | MB_ICONERROR);
        UndoFileOperation(GetSafeHwnd(), copy, sources, targets);
        ::DeleteFileA(store);
        return false;
    }

    // The streams read their media again under the new names.
    ReleasePlayback();
    const CString oldMediaFolder = m_strMediaFolder;
    SetStreamFilePrefix(newName);
    SetStreamFileRenames(renames);
    // The store is read rather than the file at the path, which doesn't have the current edits
    // yet.
    const bool reloaded = LoadProject(store, targetFolder);
    // Prefix and renames apply to this one load. Both are cleared before the result is tested,
    // because the fallback load below needs the old names.
    SetStreamFilePrefix("");
    SetStreamFileRenames({});
    if (!reloaded) {
        // Back to the files where they were, the project read from the
        // store with its old names: the user keeps the edited project.
        UndoFileOperation(GetSafeHwnd(), copy, sources, targets);
        LoadProject(store, oldMediaFolder);
        ::DeleteFileA(store);
        MessageBoxFromResources(IDS_PROJECT_SAVE_FAILED, IDS_ERROR, MB_OK | MB_ICONERROR);
        InitPlayback();
        SeekToFrame(m_lCurrentFrame, TRUE);
        return false;
    }
    // From here on the project belongs to the new place, and the save below writes the new media
    // names to the final path.
    m_strMediaFolder = targetFolder;
    m_strProjectPath = path;
    m_strMediaPrefix = TitleOf(path);
    // The editor is prepared before the second save, whose thumbnail it
    // draws.
    InitPlayback();
    SeekToFrame(m_lCurrentFrame, TRUE);
    const bool written = SaveProjectFile(path);
    ::DeleteFileA(store);
    // After a copy the files left without a user still belong to the
    // project file in the old folder, which keeps naming them.
    if (!copy)
        for (INT_PTR i = 0; i < m_orphanedMediaFiles.GetSize(); ++i)
            ::DeleteFileA(m_orphanedMediaFiles[i]);
    m_orphanedMediaFiles.RemoveAll();
    m_newMediaFiles.RemoveAll();
    UpdateRecentProjects(path, "");
    UpdateRecentProjectsMenu();
    SetProjectTitle(m_strMediaPrefix);
    if (!written)
        MessageBoxFromResources(IDS_PROJECT_SAVE_FAILED, IDS_ERROR, MB_OK | MB_ICONERROR);
    return written;
}

void CRavloDlg::OpenProject(const CString& path)
{
    // The extension is tested before the open project is discarded, so a wrong file leaves it as
    // it is.
    if (!PathHasExtension(path, ".ltpr")) {
        MessageBoxFromResources(IDS_NOT_A_PROJECT_FILE, IDS_ERROR, MB_OK | MB_ICONERROR);
        return;
    }
    const CString folder = FolderOf(path);
    const CString name = TitleOf(path);
    BeginWaitCursor();
    // The old project must go first, because the new roots take the same fixed ids in the global
    // POM.
    DiscardProject(true);
    if (!LoadProject(path, "")) {
        EndWaitCursor();
        // The load's result doesn't tell the cause, so the file is read once more for its frame
        // rate: a stored "12.5" gets a message of its own.
        MessageBoxFromResources(StoredFrameRate(path) == "12.5" ? IDS_UNSUPPORTED_FRAME_RATE : IDS_PROJECT_OPEN_FAILED,
                                IDS_ERROR, MB_OK | MB_ICONERROR);
        return;
    }
    m_bProjectSaved = 1;
    m_strMediaFolder = folder;
    m_strProjectPath = path;
    m_strMediaPrefix = name;
    UpdateRecentProjects(path, "");
    UpdateRecentProjectsMenu();
    // The frame of the previous project means nothing here; it is reset before playback is
    // prepared, and the seek then goes to the new project's end.
    m_lCurrentFrame = 0;
    InitPlayback();
    SeekToFrame(m_pVideoEditStream->GetEnd(), TRUE);
    SetProjectTitle(name);
    EnableProjectCommand(kDeleteProjectCommand, true);
    ::DrawMenuBar(GetSafeHwnd());
    CRect client;
    GetClientRect(&client);
    // The window's size hasn't changed, so a size message with the current client area is posted
    // to have the layout done for the new project.
    PostMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    EndWaitCursor();
}

// True means the caller may go on and discard the project; on false it must return with nothing
// changed.
bool CRavloDlg::AskToSaveChanges()
{
    if (!m_pVideoEditStream || m_bProjectSaved)
        return true;
    CString text;
    text.Format(LoadText(IDS_PROJECT_CHANGED),
                static_cast<const char*>(m_strMediaPrefix.IsEmpty() ? LoadText(IDS_UNTITLED) : m_strMediaPrefix));
    const int answer = ShowMessage(text, LoadText(IDS_PROGRAM_TITLE), MB_YESNOCANCEL | MB_ICONWARNING);
    if (answer == IDCANCEL)
        return false;
    // Yes counts only if the save worked. If it failed, or its file dialog was cancelled, the
    // project stays open.
    if (answer == IDYES)
        return SaveProject(FALSE);
    return true;
}

// Playback and streams are released before the deletion, since files they hold open might not be
// deletable. The new files were added since the last save, so no saved project names them.
void CRavloDlg::DiscardProject(bool forgetOrphans)
{
    ReleasePlayback();
    ReleaseProject();
    for (INT_PTR i = 0; i < m_newMediaFiles.GetSize(); ++i)
        ::DeleteFileA(m_newMediaFiles[i]);
    m_newMediaFiles.RemoveAll();
    // The orphans are forgotten, not deleted: the edits that dropped them were never saved, so the
    // project file on disk may still use them.
    if (forgetOrphans)
        m_orphanedMediaFiles.RemoveAll();
}

void CRavloDlg::SetProjectTitle(const CString& name)
{
    const CString title = name + " - " + LoadText(IDS_PROGRAM_TITLE);
    SetWindowText(title);
    if (m_pFullScreenWnd && m_pFullScreenWnd->GetSafeHwnd())
        m_pFullScreenWnd->SetWindowText(title);
}

// Only the item's state changes here. The callers redraw the menu bar themselves, once after all
// their changes.
void CRavloDlg::EnableProjectCommand(UINT id, bool enable)
{
    if (HMENU menu = ::GetMenu(GetSafeHwnd()))
        ::EnableMenuItem(menu, id, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

// Expects the old project to be released already; it resets only the window's state. Marking the
// project as saved keeps AskToSaveChanges quiet until something is recorded or edited.
void CRavloDlg::ShowUntitled()
{
    m_bProjectSaved = 1;
    // New recordings go to the temporary folder until the first save moves them out.
    m_strMediaFolder = m_strTempFolder;
    m_strProjectPath.Empty();
    m_strMediaPrefix.Empty();
    m_settings.m_iCurrentProjectColorBits = 0;
    m_lCurrentFrame = 0;
    SetProjectTitle(LoadText(IDS_UNTITLED));
    for (UINT id : kProjectOnlyCommands)
        EnableProjectCommand(id, false);
    for (UINT id : { kSaveCommand, kSaveAsCommand, kDeleteProjectCommand })
        EnableProjectCommand(id, false);
    ::DrawMenuBar(GetSafeHwnd());
    m_iRecordMode = 0;
    ::SetDlgItemTextA(GetSafeHwnd(), IDC_MODE,
                      LoadText(IDS_TIP_MODE) + " ("
                          + LoadText(m_settings.m_bAudioOn ? IDS_MODE_AV_OVERWRITE : IDS_MODE_VIDEO_OVERWRITE) + ")");
    SeekToFrame(0, FALSE);
}

void CRavloDlg::OnFileNew()
{
    CRecordHotKeyGuard guard(*this);
    StopPlaybackForFiles();
    if (!AskToSaveChanges())
        return;
    // The tool windows close only after the question was answered, so cancelling leaves them open.
    for (CWnd** tool : { &m_pCatalogDlg, &m_pWebcamDlg, &m_pQuizWizard })
        if (*tool && (*tool)->GetSafeHwnd())
            (*tool)->DestroyWindow();
    DiscardProject(true);
    ShowUntitled();
    // The set isn't released along with the roots, so its contents would otherwise carry over into
    // the new project.
    m_projectSet.clear();
    if (m_settings.GetSafeHwnd()) {
        m_settings.CenterWindow();
        m_settings.ShowWindow(SW_SHOW);
    }
    EnableEditingPicture(FALSE);
}

void CRavloDlg::OnFileOpen()
{
    CRecordHotKeyGuard guard(*this);
    StopPlaybackForFiles();
    if (!AskToSaveChanges())
        return;
    CFileDialog dialog(TRUE, "ltpr", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, LoadText(IDS_PROJECT_FILE_FILTER),
                       this);
    if (dialog.DoModal() != IDOK)
        return;
    // Both the question and the file dialog can still cancel before this point, and then nothing
    // has been closed.
    for (CWnd** tool : { &m_pCatalogDlg, &m_pWebcamDlg, &m_pQuizWizard })
        if (*tool && (*tool)->GetSafeHwnd())
            (*tool)->DestroyWindow();
    OpenProject(dialog.GetPathName());
}

void CRavloDlg::OnFileSave()
{
    CRecordHotKeyGuard guard(*this);
    // The result isn't needed: SaveProject reports its own failures and nothing follows here.
    SaveProject(FALSE);
}

void CRavloDlg::OnFileSaveAs()
{
    CRecordHotKeyGuard guard(*this);
    SaveProject(TRUE);
}

void CRavloDlg::OnDeleteProject()
{
    CRecordHotKeyGuard guard(*this);
    StopPlaybackForFiles();
    // No is the default button, so pressing Enter by habit deletes nothing.
    if (ShowMessage(LoadText(IDS_DELETE_PROJECT_QUESTION), LoadText(IDS_PROGRAM_TITLE),
                    MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING)
        != IDYES)
        return;
    // The names come from the streams, so they are collected before the release. Overlay files are
    // left out and therefore stay on disk.
    const std::set<CString> names = ProjectMediaNames(false);
    ReleasePlayback();
    ReleaseProject();
    // Unlike when another project is opened, the orphans are deleted here, because the project
    // file that might name them goes too.
    for (INT_PTR i = 0; i < m_orphanedMediaFiles.GetSize(); ++i)
        ::DeleteFileA(m_orphanedMediaFiles[i]);
    m_orphanedMediaFiles.RemoveAll();
    m_newMediaFiles.RemoveAll();
    for (const CString& name : names)
        ::DeleteFileA(m_strMediaFolder + name);
    const CString path = m_strProjectPath;
    // An untitled project has no file, thumbnail or recent entry, only its media.
    if (!path.IsEmpty()) {
        ::DeleteFileA(path);
        const int dot = path.ReverseFind('.');
        ::DeleteFileA((dot > FolderOf(path).GetLength() ? path.Left(dot) : path) + ".bmp");
        UpdateRecentProjects("", path);
        UpdateRecentProjectsMenu();
    }
    ShowUntitled();
}

void CRavloDlg::OnRecentProject(UINT id)
{
    CRecordHotKeyGuard guard(*this);
    StopPlaybackForFiles();
    if (!AskToSaveChanges())
        return;
    CString entry;
    // The menu gives entry n the id base + n, so the difference is the number in the stored key:
    // base + 2 reads "File2".
    entry.Format("File%d", static_cast<int>(id - kRecentProjectBase));
    CWinApp* app = AfxGetApp();
    const CString path = app ? app->GetProfileString(kRecentSection, entry, "") : CString();
    // A file that has gone is reported and dropped from the list, so the menu doesn't offer it
    // again.
    if (path.IsEmpty() || !ExistsAsFile(path)) {
        CString text;
        text.Format(LoadText(IDS_RECENT_PROJECT_MISSING), static_cast<const char*>(path));
        ShowMessage(text, LoadText(IDS_PROGRAM_TITLE), MB_OK);
        UpdateRecentProjects("", path);
        UpdateRecentProjectsMenu();
        return;
    }
    OpenProject(path);
}

void CRavloDlg::OnDropFiles(HDROP drop)
{
    CRecordHotKeyGuard guard(*this);
    // The index 0xFFFFFFFF asks for the number of files instead of a name. No path returns early,
    // so the drop handle is released at the end in each case.
    const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    if (count > 1) {
        MessageBoxFromResources(IDS_ONE_PROJECT_AT_A_TIME, IDS_ERROR, MB_OK | MB_ICONERROR);
    } else if (count == 1) {
        // The length comes without the terminating null; the buffer gets one character more for
        // it, and the resize cuts it off again.
        const UINT length = ::DragQueryFileA(drop, 0, nullptr, 0);
        std::string name(length + 1, '\0');
        ::DragQueryFileA(drop, 0, name.data(), length + 1);
        name.resize(length);
        StopPlaybackForFiles();
        if (AskToSaveChanges())
            OpenProject(name.c_str());
    }
    ::DragFinish(drop);
}

void CRavloDlg::OnClose()
{
    // A running recording is finished first, as the stop key finishes it;
    // its end closes the window.
    if (IsRecording() || m_pWriterThread) {
        m_bCloseAfterRecording = 1;
        m_bPauseRequested = 0;
        RequestStopRecording();
        return;
    }
    // A paused recording is over; its parts are in the project already.
    StopPausedRecording();
    if (m_bDubbing)
        EndNarration();
    StopPlaybackForFiles();
    {
        // The block ends the guard before the hot key is unregistered for good.
        CRecordHotKeyGuard guard(*this);
        // This is the last point at which closing can be cancelled; everything below gives up the
        // project.
        if (!AskToSaveChanges())
            return;
    }
    ::UnregisterHotKey(GetSafeHwnd(), kRecordHotKey);
    ReleasePlayback();
    ReleaseProject();
    // These files were added after the last save and the user chose not to keep them. After a
    // successful save the list is empty.
    for (INT_PTR i = 0; i < m_newMediaFiles.GetSize(); ++i)
        ::DeleteFileA(m_newMediaFiles[i]);
    m_newMediaFiles.RemoveAll();
    EndDialog(IDOK);
}

// Either argument may be empty. The list is read in full before it is written back, so entries can
// move: adding C to A, B, C gives C, A, B.
void CRavloDlg::UpdateRecentProjects(const CString& added, const CString& removed)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    std::vector<CString> list;
    if (!added.IsEmpty())
        list.push_back(added);
    for (int n = 1; n <= kRecentEntries; ++n) {
        CString entry;
        entry.Format("File%d", n);
        const CString value = app->GetProfileString(kRecentSection, entry, "");
        app->WriteProfileString(kRecentSection, entry, "");
        // The added path is skipped here because it already stands in front; empty entries are
        // skipped too, which closes gaps.
        if (!value.IsEmpty() && value != added && value != removed)
            list.push_back(value);
    }
    for (int n = 1; n <= kRecentEntries; ++n) {
        CString entry;
        entry.Format("File%d", n);
        // The loop covers all five keys, so a longer list loses its oldest entry and a shorter one
        // clears the keys behind it.
        app->WriteProfileString(kRecentSection, entry, n <= static_cast<int>(list.size()) ? list[n - 1] : CString());
    }
}

CString CRavloDlg::RecentProjectMenuText(const CString& path)
{
    CString text = AbbreviatePath(path, kMenuPathLength).c_str();
    // An ampersand of the path is shown, not taken as a mnemonic.
    text.Replace("&", "&&");
    return text;
}

void CRavloDlg::UpdateRecentProjectsMenu()
{
    HMENU main = ::GetMenu(GetSafeHwnd());
    HMENU file = main ? ::GetSubMenu(main, 0) : nullptr;
    if (!file)
        return;
    // The block of recent projects is found by the two commands around it, so the positions may
    // shift as entries come and go.
    int properties = -1, exit = -1;
    const int count = ::GetMenuItemCount(file);
    for (int i = 0; i < count; ++i) {
        const UINT id = ::GetMenuItemID(file, i);
        if (id == kPropertiesCommand)
            properties = i;
        else if (id == kExitCommand)
            exit = i;
    }
    // If either command is missing or they stand in another order, the menu is left alone rather
    // than losing unrelated items.
    if (properties < 0 || exit <= properties)
        return;
    // Removal runs backwards so the remaining positions stay valid. It starts at exit - 2 to keep
    // the item just before Exit: with Properties at 7 and Exit at 14, items 12 down to 8 go and 13
    // stays.
    for (int i = exit - 2; i > properties; --i)
        ::RemoveMenu(file, static_cast<UINT>(i), MF_BYPOSITION);

    CWinApp* app = AfxGetApp();
    int inserted = 0;
    for (int n = 1; app && n <= kRecentMenuEntries; ++n) {
        CString entry;
        entry.Format("File%d", n);
        const CString path = app->GetProfileString(kRecentSection, entry, "");
        // UpdateRecentProjects leaves no gaps, so the first empty entry ends the list.
        if (path.IsEmpty())
            break;
        ::InsertMenuA(file, static_cast<UINT>(properties + n), MF_BYPOSITION | MF_STRING, kRecentProjectBase + n,
                      RecentProjectMenuText(path));
        ++inserted;
    }
    // The separator goes in last at the first entry's position and pushes the entries down by one.
    // Without entries none is added, so no two separators meet.
    if (inserted > 0)
        ::InsertMenuA(file, static_cast<UINT>(properties + 1), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    ::DrawMenuBar(GetSafeHwnd());
}

void CRavloDlg::CleanUpTempFolder(bool anotherInstanceRunning)
{
    // Another copy's untitled recordings lie in the same folder.
    if (anotherInstanceRunning || m_strTempFolder.IsEmpty())
        return;
    // The folder is deleted whole and made again empty, because new recordings need it to exist.
    DeleteDirectoryTree(m_strTempFolder, nullptr, 0);
    ::CreateDirectoryA(m_strTempFolder, nullptr);
}

void CRavloDlg::SetUpProjectFiles(bool anotherInstanceRunning)
{
    CleanUpTempFolder(anotherInstanceRunning);
    // The temporary folder is only the fallback; a folder or project that is already set stays.
    if (m_strMediaFolder.IsEmpty() && m_strProjectPath.IsEmpty())
        m_strMediaFolder = m_strTempFolder;
    ::DragAcceptFiles(GetSafeHwnd(), TRUE);
    // The message is posted, not sent, so the start project opens from the message loop after the
    // current setup has returned.
    PostMessage(kOpenStartProject);
    // A project's missing picture can be looked for.
    SetImageFileBrowser([](const char* initialFile, const char* filter, CString& chosen) {
        CImageFileBrowseDialog dialog(initialFile, filter);
        if (dialog.DoModal() != IDOK)
            return ImageBrowseResult::Cancelled;
        chosen = dialog.GetPathName();
        return ImageBrowseResult::Chosen;
    });
}

LRESULT CRavloDlg::OnOpenStartProject(WPARAM, LPARAM)
{
    UpdateRecentProjectsMenu();
    if (!m_strCommandLineProject.IsEmpty()) {
        // The path is copied and the member emptied before opening, so handling the message again
        // can't open the project a second time.
        const CString path = m_strCommandLineProject;
        m_strCommandLineProject.Empty();
        OpenProject(path);
    }
    return 0;
}
