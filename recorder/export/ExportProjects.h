// The recordings of an export, read from their project files without
// touching the open project: the facts of the first one (its formats, its
// interactivity and its recording switches), the frame sizes of all of them
// for the bit-rate estimate, and the joining of all of them, in list order,
// into new edit streams and one new overlay track for the writers.
//
// Every file is read into a loading context of its own (a factory with all
// project classes and an object manager over it): the four roots are made
// empty under the ids the main window saves them with, the file fills them,
// and the stream folder points at the file's folder while its streams open.
// Afterwards the stream folder points at the wizard's own project again.
#pragma once

#include "persist/Ormet.h"
#include "recorder/model/ProjectRootIds.h"

#include <afx.h>
#include <windows.h>

#include <vector>

class CEditStream;
class CLayeredStream;
class COverlayStream;

namespace export_projects {

// The ids of a project file's roots.
using project_roots::kCursorStreamId;
using project_roots::kOverlayTrackId;
using project_roots::kProjectSetId;
using project_roots::kSoundTrackId;
using project_roots::kVideoStreamId;

// The folder part of a path with its last separator ("/" or "\"); "" when
// the path has none.
CString FolderOf(const CString& path);
// The part of a path after its last separator (the whole path without one).
CString FileNameOf(const CString& path);

} // namespace export_projects

// What the first recording tells the wizard.
struct ExportSourceFacts {
    // The format block of the first video frame (a bitmap information
    // header and its colours), as loaded.
    std::vector<BYTE> videoFormat;
    // The format block of the first sound sample (a wave format); empty
    // without sound.
    std::vector<BYTE> soundFormat;
    LONG sourceWidth = 0;
    LONG sourceHeight = 0;
    WORD sourceBitCount = 0;
    // 1 when an overlay has actions on show or on click.
    int interactive = 0;
    // The recording settings stored in the file.
    int showLeftClicks = 0;
    int showRightClicks = 0;
    int addClickSound = 0;
    int soundOn = 0;

    const BITMAPINFOHEADER* Video() const;
    // Null without sound.
    const WAVEFORMATEX* Sound() const;
};

// The stored sizes of every frame of the recordings.
struct ExportFrameTotals {
    LONG keyFrameBytes = 0;
    LONG deltaFrameBytes = 0;
    LONG keyFrameCount = 0;
    LONG deltaFrameCount = 0;
    LONG frameRate = 0;
};

// The joined streams of an export. They live outside every object manager
// and are released with this object.
class CJoinedProject {
public:
    CJoinedProject() = default;
    ~CJoinedProject();
    CJoinedProject(const CJoinedProject&) = delete;
    CJoinedProject& operator=(const CJoinedProject&) = delete;

    // Releases the streams and the track.
    void Release();

    CEditStream* m_pVideo = nullptr;
    CEditStream* m_pCursor = nullptr;
    // Null when the export has no sound.
    CEditStream* m_pSound = nullptr;
    COverlayStream* m_pOverlays = nullptr;
};

class CExportProjectReader {
public:
    // wizardProjectPath: the project the wizard was opened with; the stream
    // folder returns to its folder after each operation.
    explicit CExportProjectReader(const char* wizardProjectPath);
    ~CExportProjectReader();
    CExportProjectReader(const CExportProjectReader&) = delete;
    CExportProjectReader& operator=(const CExportProjectReader&) = delete;

    // 1 with the facts filled, 0 when the file does not load (the facts
    // are then left as they were).
    int LoadFirstProject(const char* path, ExportSourceFacts& facts);

    // Always 1. The totals over the video of the projects in order; a file
    // that does not load ends the walk, so the totals cover the projects
    // before it.
    int GetProjectsFrameStatistics(const std::vector<CString>& paths, ExportFrameTotals& statistics);

    // 1 with the joined streams in joined, 0 when a file does not load (the
    // joining stops there; joined keeps what was joined so far and is
    // released by its owner). The sound is joined when withSound is set.
    int JoinProjects(const std::vector<CString>& paths, bool withSound, CJoinedProject& joined);

private:
    struct Roots {
        CEditStream* video = nullptr;
        CLayeredStream* sound = nullptr;
        CEditStream* cursor = nullptr;
        COverlayStream* overlays = nullptr;
    };

    // Makes the roots under their ids (the sound root only withSound) and
    // loads the file into them; false when it does not load, with the
    // roots released.
    bool LoadRoots(const CString& path, bool withSound, Roots& roots);
    // Takes the roots out of the manager, releases them, clears the
    // manager and frees what the load made that nothing else holds.
    void ReleaseRoots(Roots& roots);
    void RestoreStreamFolder();
    void AppendProject(Roots& loaded, CJoinedProject& joined);

    CString m_wizardProjectPath;
    CFactory m_factory;
    CPOM m_pom;
};
