// The File menu's commands that hand the project to the suite's other parts:
// Export Video... runs the export wizard on a temporary project file, Open
// Pellicade... starts the web site builder beside the program, and Export
// Snapshots writes the frames marked as snapshots as pictures into a folder
// or into a word processor document.
#include "recorder/app/HotKeyGuard.h"
#include "recorder/app/RavloDlg.h"
#include "recorder/controls/LoadStringWithArgs.h"

#include "recorder/export/ExportRunProjects.h"
#include "recorder/export/ExportStandardPages.h"
#include "recorder/export/ExportWizard.h"
#include "recorder/model/EditStream.h"
#include "recorder/resources/OverlayDialogsResources.h"
#include "uiext/RegistryAndFileHelpers.h"

#include <afxdlgs.h>
#include <office/word.h>
#include <shellapi.h>
#include <win32/file.h>
#include <win32/module.h>
#include <win32/process.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

constexpr UINT kErrorCaption = 106;
constexpr UINT kUntitled = 168;
constexpr UINT kSaveFailed = 1155;
constexpr const char* kTemporaryProject = "$current_lt_proj_file.ltpr";
constexpr const char* kTemporaryThumbnail = "$current_lt_proj_file.bmp";
constexpr const char* kSiteBuilder = "doravel";
constexpr const char* kWordTemplate = "word_template.dot";

CString WithSeparator(const CString& folder)
{
    return folder.IsEmpty() || PathEndsWithSeparator(folder) ? folder : folder + "/";
}

// A folder of this export's own in the temporary folder (mode 0700), so
// that no file of someone else's can be overwritten or deleted there.
CString MakePrivateFolder()
{
    char base[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(sizeof base, base);
    if (length == 0 || length >= sizeof base)
        return {};
    std::string pattern = std::string(WithSeparator(base)) + "snapshots-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return {};
    return WithSeparator(pattern.c_str());
}

} // namespace

CString CRavloDlg::ProgramFolder()
{
    char path[4096] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // No name, or one cut short, gives no folder.
    if (length == 0 || length >= sizeof path)
        return CString();
    CString folder(path, static_cast<int>(length));
    return folder.Left(FindLastPathSeparator(folder) + 1);
}

CString CRavloDlg::SnapshotName() const
{
    return m_strMediaPrefix.IsEmpty() ? LoadText(kUntitled) : m_strMediaPrefix;
}

std::vector<CString> CRavloDlg::WriteSnapshotImages(const CString& folder, int* written)
{
    std::vector<CString> paths;
    const LONG length = m_pVideoEditStream ? m_pVideoEditStream->GetLength() : 0;
    int counter = 1;
    for (LONG frame : m_snapshotFrames) {
        CString path;
        path.Format("%s%s_%d.bmp", static_cast<const char*>(folder), static_cast<const char*>(SnapshotName()),
                    counter++);
        // A snapshot at or past the end shows the last frame.
        if (RenderSnapshotImage(frame < length ? frame : length - 1, path, m_iFrameWidth, m_iFrameHeight))
            paths.push_back(path);
    }
    if (written)
        *written = static_cast<int>(paths.size());
    return paths;
}

void CRavloDlg::RunExportWizardOn(const CString& projectPath)
{
    RunExportWizard(nullptr, projectPath, std::make_unique<CExportStandardPages>(),
                    std::make_unique<CExportProjectFiles>(projectPath));
}

void CRavloDlg::WriteWordDocument(const CString& document, const CString& templatePath, const CString& title,
                                  const std::vector<CString>& pictures)
{
    std::vector<std::string> paths(pictures.begin(), pictures.end());
    ExportToWord(std::string(document), std::string(templatePath), std::string(title), paths);
}

bool CRavloDlg::ChooseWordDocument(CString& path)
{
    CFileDialog dialog(FALSE, "docx", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_CREATEPROMPT,
                       LoadText(IDS_WORD_DOCUMENT_FILTER), this);
    if (dialog.DoModal() != IDOK)
        return false;
    path = dialog.GetPathName();
    return true;
}

void CRavloDlg::OnExportVideo()
{
    if (!m_pVideoEditStream)
        return;
    OnStop();
    CRecordHotKeyGuard guard(*this);
    if (!m_bProjectSaved
        && ShowMessage(LoadText(IDS_SAVE_BEFORE_EXPORT), ProgramCaption(), MB_YESNO | MB_ICONQUESTION) == IDYES)
        SaveProject(TRUE);
    ReleasePlayback();
    if (m_pFullScreenWnd)
        SetFullScreen(false);
    for (CWnd* tool : { m_pCatalogDlg, m_pWebcamDlg })
        if (tool && ::IsWindow(tool->GetSafeHwnd()))
            tool->EnableWindow(FALSE);

    const CString project = WithSeparator(m_strMediaFolder) + kTemporaryProject;
    const CString thumbnail = WithSeparator(m_strMediaFolder) + kTemporaryThumbnail;
    // A file left by an export that never finished is not this project.
    ::DeleteFileA(project);
    ::DeleteFileA(thumbnail);
    if (SaveProjectFile(project))
        RunExportWizardOn(project);
    else
        ShowMessage(LoadText(kSaveFailed), LoadText(kErrorCaption), MB_OK | MB_ICONERROR);
    ::DeleteFileA(project);
    ::DeleteFileA(thumbnail);

    for (CWnd* tool : { m_pCatalogDlg, m_pWebcamDlg })
        if (tool && ::IsWindow(tool->GetSafeHwnd()))
            tool->EnableWindow(TRUE);
    InitPlayback();
    CRect client;
    GetClientRect(&client);
    PostMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
}

void CRavloDlg::OnOpenSiteBuilder()
{
    // The program itself, with no shell in between: nothing in its path
    // can become a command.
    const std::string program = std::string(ProgramFolder()) + kSiteBuilder;
    if (lintavo::win32::Spawn({ program }) != ERROR_SUCCESS)
        ShowMessage(LoadText(IDS_SITE_BUILDER_MISSING), LoadText(kErrorCaption), MB_OK | MB_ICONERROR);
}

void CRavloDlg::OnExportSnapshotsToFolder()
{
    if (!m_pVideoEditStream)
        return;
    CRecordHotKeyGuard guard(*this);
    if (m_snapshotFrames.empty()) {
        ShowMessage(LoadText(IDS_NO_SNAPSHOTS), ProgramCaption(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CString folder;
    if (!BrowseForFolder(IDS_SNAPSHOT_FOLDER_TITLE, folder))
        return;
    folder = WithSeparator(folder);
    int written = 0;
    WriteSnapshotImages(folder, &written);
    CString question;
    question.Format(LoadText(IDS_SNAPSHOTS_EXPORTED), written, static_cast<int>(m_snapshotFrames.size()));
    if (ShowMessage(question, ProgramCaption(), MB_YESNO) == IDYES)
        ::ShellExecuteA(GetSafeHwnd(), nullptr, folder, nullptr, nullptr, SW_SHOWNORMAL);
}

void CRavloDlg::OnExportSnapshotsToWord()
{
    CRecordHotKeyGuard guard(*this);
    if (m_snapshotFrames.empty()) {
        ShowMessage(LoadText(IDS_NO_SNAPSHOTS), ProgramCaption(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CString document;
    if (!ChooseWordDocument(document))
        return;
    const CString folder = MakePrivateFolder();
    if (folder.IsEmpty()) {
        ShowMessage(LoadText(IDS_SNAPSHOT_FOLDER_FAILED), LoadText(kErrorCaption), MB_OK | MB_ICONERROR);
        return;
    }
    const std::vector<CString> pictures = WriteSnapshotImages(folder, nullptr);
    WriteWordDocument(document, ProgramFolder() + kWordTemplate, SnapshotName(), pictures);
    // The pictures and their folder go as a whole.
    std::error_code ignored;
    std::filesystem::remove_all(std::string(folder), ignored);
}
