// The export wizard: the modal sheet (dialog 215) that leads through four
// pages (the recordings, the type and size, the codec options, the
// destination) and, on Export, the driver that joins the chosen recordings
// and writes them as a WMV, Flash (SWF), FLV or AVI movie with its player
// page and, for a course, the SCORM package; then the closing dialog with
// what to do with the result.
//
// The sheet reaches its pages and the project loading through two
// interfaces, so that the pages can be any page windows that answer them:
// CExportWizardPages (what the sheet asks of its four pages) and
// CExportProjects (the first project's facts, the frame statistics and the
// joined streams of the chosen recordings).
//
// Everything runs on the main thread. A writer posts WM_EXPORT_PROGRESS
// (frame, frame count) to the sheet for every frame and dispatches one
// pending message, so Cancel works during the export; it stops when the
// cancel flag reads 1.
#pragma once

#include "recorder/controls/CustomBackgroundDlg.h"
#include "recorder/export/ExportSettings.h"
#include "recorder/resources/ExportWizardResources.h"
#include "uiext/NewIconButton.h"

#include <afxwin.h>
#include <vfw.h>

#include <cstdlib>
#include <memory>
#include <vector>

class IMediaStream;
class COverlayStream;

inline constexpr UINT WM_EXPORT_PROGRESS = 0x8006;

// The first chosen project's facts, as the sheet keeps them.
struct ExportFirstProject {
    BITMAPINFOHEADER video {};
    // The wave format with its extra bytes; empty without sound.
    std::vector<BYTE> sound;
    BOOL showLeftClicks = FALSE;
    BOOL showRightClicks = FALSE;
    BOOL addClickSound = FALSE;
    BOOL soundOn = FALSE;
    // An overlay has on-show or on-click actions.
    BOOL interactive = FALSE;
};

// Frame sizes and counts over all chosen projects (page 3's estimates).
struct ExportFrameStatistics {
    LONGLONG keyFrameBytes = 0;
    LONGLONG deltaFrameBytes = 0;
    LONG keyFrames = 0;
    LONG deltaFrames = 0;
    double frameRate = 0;
};

// The chosen recordings joined into one set of streams. Each stream is
// held until CExportProjects::Release.
struct ExportJoinedProject {
    IMediaStream* video = nullptr;
    IMediaStream* audio = nullptr;
    IMediaStream* cursor = nullptr;
    COverlayStream* overlays = nullptr;
};

class CExportProjects {
public:
    virtual ~CExportProjects() = default;
    virtual BOOL LoadFirstProject(const CString& path, ExportFirstProject* facts) = 0;
    virtual BOOL GetFrameStatistics(const std::vector<CString>& files, ExportFrameStatistics* statistics) = 0;
    // FALSE when a recording does not load (nothing is then held).
    virtual BOOL Join(const std::vector<CString>& files, BOOL withSound, ExportJoinedProject* joined) = 0;
    virtual void Release(ExportJoinedProject* joined) = 0;
};

// What the sheet asks of its four pages. Steps are numbered 1 to 4.
class CExportWizardPages {
public:
    virtual ~CExportWizardPages() = default;
    // Creates the page windows as hidden children of the sheet.
    virtual BOOL Create(CWnd* sheet) = 0;
    virtual CWnd* Page(int step) = 0;

    // Page 1: the project the wizard was opened with; the files to export.
    virtual void SetProjectPath(const CString& path) = 0;
    virtual std::vector<CString> GetProjectFiles() = 0;

    // Page 2: the source's depth and size (which refresh its controls for
    // its type); the chosen size, checked (FALSE after telling the user);
    // the type and the SCORM choice; storing its settings.
    virtual void SetSourceBitCount(int bits) = 0;
    virtual void SetOriginalSize(int width, int height) = 0;
    virtual BOOL GetOutputSize(int* width, int* height) = 0;
    virtual int GetExportType() = 0;
    virtual BOOL GetPackageForScorm() = 0;
    virtual void SaveTypeSettings() = 0;

    // Page 3: the output and sound formats, the statistics and the size;
    // loading, checking and storing the type's settings.
    virtual void SetFormats(const BITMAPINFOHEADER& output, const WAVEFORMATEX* sound,
                            const ExportFrameStatistics& statistics, int width, int height)
        = 0;
    virtual void LoadSettings(int type, BOOL scorm) = 0;
    virtual BOOL ValidateSettings() = 0;
    virtual void SaveCodecSettings() = 0;
    // The chosen values: the stored settings, the AVI compressor and the
    // AVI sound format (null without sound).
    virtual const CExportSettings& Settings() = 0;
    virtual const COMPVARS* AviVideo() = 0;
    virtual const WAVEFORMATEX* AviAudio() = 0;

    // Page 4: the type's extension and filter; the path; selecting the
    // whole path with the focus; storing it; enabling its controls; the
    // progress.
    virtual void SetExportType(int type, BOOL scorm) = 0;
    virtual CString GetExportPath() = 0;
    virtual void SelectPath() = 0;
    virtual void SaveFilePath() = 0;
    virtual void EnableDestination(BOOL enable) = 0;
    virtual void ShowProgress(LONG frame, LONG count) = 0;
};

class CExportWizard : public CCustomBackgroundDlg {
public:
    static constexpr UINT IDD = IDD_EXPORT_WIZARD;
    static constexpr int kNext = IDC_EXPORT_WIZARD_NEXT;
    static constexpr int kBack = IDC_EXPORT_WIZARD_BACK;
    static constexpr int kHelp = IDC_EXPORT_WIZARD_HELP;
    static constexpr int kPageArea = IDC_EXPORT_WIZARD_PAGE_AREA;
    static constexpr UINT kHelpIcon = 457;
    // The help contexts of steps 1 to 4.
    static constexpr DWORD kHelpContexts[4] = { 27, 8, 25, 26 };

    // The pages and the project loading are the wizard's from then on.
    CExportWizard(const CString& projectPath, std::unique_ptr<CExportWizardPages> pages,
                  std::unique_ptr<CExportProjects> projects, CWnd* pParent = nullptr);
    ~CExportWizard() override;

    // The export run: 1 on success, 0 on failure.
    int RunExport();
    // The closing dialog loop after an export.
    void ShowExportResult(BOOL cancelled);

    // The course manifest from the template, for the page of that name.
    static BOOL WriteScormManifest(const char* templatePath, const char* targetPath, const char* pageFileName,
                                   BOOL addCtrlBar);

    int GetStep() const { return m_iStep; }
    BOOL IsExporting() const { return m_bExporting; }
    CExportWizardPages& Pages() { return *m_pages; }

    CNewIconButton m_help;
    CButton m_back;
    CButton m_next;
    CButton m_cancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Enter does not close the sheet.
    void OnOK() override { }
    void OnCancel() override { OnCancelExport(); }

    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void OnHelp();
    afx_msg void OnCancelExport();
    afx_msg LRESULT OnExportProgress(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void ShowStep(int step);
    // Step 4's checks of the destination; FALSE stops.
    BOOL CheckDestination(const CString& path);
    void ShowPathError(const CString& text);
    void EnableControls(BOOL enable);
    // The first project's sound format; null without sound.
    const WAVEFORMATEX* SoundFormat() const;
    int SourceWidth() const { return m_source.video.biWidth; }
    int SourceHeight() const { return std::abs(m_source.video.biHeight); }

    // The branches of the run, each giving the result flag.
    BOOL ExportAviWmv(int type, const ExportJoinedProject& joined, const BYTE* click, DWORD clickBytes, int width,
                      int height);
    BOOL ExportFlash(const ExportJoinedProject& joined, const BYTE* click, DWORD clickBytes, int width, int height);
    BOOL ExportFlv(const ExportJoinedProject& joined, const BYTE* click, DWORD clickBytes, int width, int height);

    CString m_strProjectPath;
    std::unique_ptr<CExportWizardPages> m_pages;
    std::unique_ptr<CExportProjects> m_projects;
    int m_iStep = 1;
    // The first project's facts as loaded at step 1; its sound block is
    // made at least a whole wave format, claiming no more extra bytes than
    // it holds.
    ExportFirstProject m_source;
    BOOL m_bExporting = FALSE;
    volatile LONG m_lCancel = 0;
    // The type and destination of the last run, for the closing dialog.
    int m_iExportedType = 0;
    BOOL m_bExportedScorm = FALSE;
    int m_iOutputWidth = 0;
    int m_iOutputHeight = 0;
};

// Runs the export wizard modally over a saved project file: the entry point
// of the main window's export command. The pages and the project loading
// are the caller's to choose.
INT_PTR RunExportWizard(CWnd* parent, const CString& projectPath, std::unique_ptr<CExportWizardPages> pages,
                        std::unique_ptr<CExportProjects> projects);

namespace export_run {

// The messages of the sheet and the driver.
inline constexpr const char* kWizardCaption = "Export Wizard";
inline constexpr const char* kProgramCaption = "Quorvane Lintavo";
inline constexpr const char* kInteractivity = "The recording to be exported contains interactivity. This is only "
                                              "supported in Flash (SWF) export.\nDo you still want to continue?";
inline constexpr const char* kReallyCancel = "Do you really want to cancel the export?";
inline constexpr const char* kReplace = "The file '%s' already exists.\nDo you want to replace it?";
inline constexpr const char* kInaccessible
    = "The file '%s' is inaccessible.\nMake sure that it is not read-only or locked by another application.";
inline constexpr const char* kBadDestination
    = "The specified destination file path is inaccessible.\nEnsure that the folders in the path exist and are "
      "accessible, and that the file name contains only valid characters.";
inline constexpr const char* kFolderNotEmpty
    = "The folder '%s' is not empty. Since %s creates multiple files, it is recommended that you export to an "
      "empty folder.\n\nDo you want to continue?";
inline constexpr const char* kCorrupt
    = "The file '%s' could not be opened and/or read. The installation may be corrupt.";
inline constexpr const char* kLaunchFailed = "The file could not be launched. You can try to launch it manually.";
inline constexpr const char* kNoPlayer
    = "Windows Media Player could not be opened. To play back recordings, Windows Media Player 6.4 or higher must "
      "be installed. A video player can be installed with the system's package manager.";
inline constexpr const char* kNoSiteWizard
    = "The Pellicade utility could not be found. The installation may be corrupt.";
inline constexpr const char* kErrorCaption = "Error";

// The characters a file name may not hold.
inline constexpr const char* kInvalidNameCharacters = "\\/:*?\"<>|";

// The click sound's file name for a sound format: "8Bit" or "16Bit", "M"
// or "S", the rate's "11", "22", "44" or "48", then ".wav"; each part left
// out for other values.
CString ClickSoundFileName(int bitsPerSample, int channels, int samplesPerSecond);
// The folder of the running program, with a trailing "/".
CString ProgramFolder();

// The path with `extension` (".htm") in place of the part from its last
// point on (when that point is in the file name), else appended.
CString ReplaceExtension(const CString& path, const char* extension);
// The file name without its folder and without the part from its last
// point on (the whole name when that point is its first character or
// there is none).
CString BaseName(const CString& path);

// The player page from its template: the three quoted placeholders
// replaced by the movie's name and the size. FALSE after telling the user
// (the template or the page named).
BOOL WritePlayerPage(const CString& templatePath, const CString& pagePath, const CString& movieName, int width,
                     int height);

} // namespace export_run
