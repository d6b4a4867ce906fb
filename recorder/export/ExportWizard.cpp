// The export wizard sheet: its pages, the steps of Next and Back, Help,
// Cancel, the progress and the checks of the destination.
#include "recorder/export/ExportWizard.h"

#include "recorder/export/ExportProjects.h"
#include "recorder/export/ScormManifest.h"

#include <algorithm>
#include <cstdint>

using namespace export_run;
using export_projects::FileNameOf;
using export_projects::FolderOf;

namespace {

CString Formatted(const char* format, const CString& value)
{
    CString text;
    text.Format(format, static_cast<LPCSTR>(value));
    return text;
}

bool Exists(const CString& path)
{
    return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const CString& path)
{
    const DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Whether the folder holds anything besides "." and "..".
bool FolderHasEntries(const CString& folder)
{
    WIN32_FIND_DATAA found {};
    CString pattern = folder;
    if (!pattern.IsEmpty() && pattern.Right(1) != "\\" && pattern.Right(1) != "/")
        pattern += "\\";
    HANDLE search = ::FindFirstFileA(pattern + "*", &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    bool any = false;
    do {
        const CString name = found.cFileName;
        if (name != "." && name != "..")
            any = true;
    } while (!any && ::FindNextFileA(search, &found));
    ::FindClose(search);
    return any;
}

// Whether a file can be made at the path: tried once, and removed.
bool IsCreatableFile(const CString& path)
{
    HANDLE file = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(file);
    ::DeleteFileA(path);
    return true;
}

} // namespace

CExportWizard::CExportWizard(const CString& projectPath, std::unique_ptr<CExportWizardPages> pages,
                             std::unique_ptr<CExportProjects> projects, CWnd* pParent)
    : CCustomBackgroundDlg(IDD, pParent)
    , m_strProjectPath(projectPath)
    , m_pages(std::move(pages))
    , m_projects(std::move(projects))
{
}

CExportWizard::~CExportWizard()
{
    for (int step = 1; step <= 4; ++step)
        if (CWnd* page = m_pages ? m_pages->Page(step) : nullptr; page && page->GetSafeHwnd())
            page->DestroyWindow();
}

BEGIN_MESSAGE_MAP(CExportWizard, CCustomBackgroundDlg)
ON_BN_CLICKED(CExportWizard::kNext, CExportWizard::OnNext)
ON_BN_CLICKED(CExportWizard::kBack, CExportWizard::OnBack)
ON_BN_CLICKED(CExportWizard::kHelp, CExportWizard::OnHelp)
ON_BN_CLICKED(IDCANCEL, CExportWizard::OnCancelExport)
ON_MESSAGE(WM_EXPORT_PROGRESS, CExportWizard::OnExportProgress)
END_MESSAGE_MAP()

void CExportWizard::DoDataExchange(CDataExchange* pDX)
{
    CCustomBackgroundDlg::DoDataExchange(pDX);
    DDX_Control(pDX, kHelp, m_help);
    DDX_Control(pDX, kBack, m_back);
    DDX_Control(pDX, kNext, m_next);
    DDX_Control(pDX, IDCANCEL, m_cancel);
}

BOOL CExportWizard::OnInitDialog()
{
    CCustomBackgroundDlg::OnInitDialog();
    m_help.SetIcon(kHelpIcon, 16, 16, CNewIconButton::ICON_LEFT);

    CRect area;
    ::GetWindowRect(::GetDlgItem(m_hWnd, kPageArea), &area);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    if (!m_pages || !m_pages->Create(this)) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    for (int step = 1; step <= 4; ++step)
        if (CWnd* page = m_pages->Page(step))
            ::SetWindowPos(page->m_hWnd, HWND_TOP, area.left, area.top, area.Width(), area.Height(),
                           SWP_NOACTIVATE | SWP_HIDEWINDOW);
    m_pages->SetProjectPath(m_strProjectPath);
    m_back.ShowWindow(SW_HIDE);
    ShowStep(1);
    m_bExporting = FALSE;
    return TRUE;
}

void CExportWizard::ShowStep(int step)
{
    for (int other = 1; other <= 4; ++other)
        if (CWnd* page = m_pages->Page(other))
            page->ShowWindow(other == step ? SW_SHOW : SW_HIDE);
    m_iStep = step;
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CExportWizard::OnNext()
{
    BeginWaitCursor();
    switch (m_iStep) {
    case 1: {
        const std::vector<CString> files = m_pages->GetProjectFiles();
        ExportFirstProject facts;
        if (files.empty() || !m_projects->LoadFirstProject(files.front(), &facts))
            break;
        if (facts.sound.size() >= sizeof(PCMWAVEFORMAT)) {
            // The extra bytes the block claims are at most those it holds;
            // a shorter block is filled up with zeros.
            const size_t extra
                = facts.sound.size() > sizeof(WAVEFORMATEX) ? facts.sound.size() - sizeof(WAVEFORMATEX) : 0;
            facts.sound.resize(std::max(facts.sound.size(), sizeof(WAVEFORMATEX)));
            auto* wave = reinterpret_cast<WAVEFORMATEX*>(facts.sound.data());
            wave->cbSize = WORD(std::min<size_t>(wave->cbSize, extra));
        } else {
            facts.sound.clear();
        }
        m_source = std::move(facts);
        m_pages->SetSourceBitCount(m_source.video.biBitCount);
        m_pages->SetOriginalSize(SourceWidth(), SourceHeight());
        m_back.ShowWindow(SW_SHOW);
        ShowStep(2);
        break;
    }
    case 2: {
        int width = 0, height = 0;
        if (!m_pages->GetOutputSize(&width, &height))
            break;
        const int type = m_pages->GetExportType();
        if (type != export_settings::kSwf && m_source.interactive
            && ::MessageBoxA(m_hWnd, kInteractivity, kProgramCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
            break;
        // The output format: the source's, with 24 bits, uncompressed, the
        // chosen size; the image size worked out in 64 bits.
        BITMAPINFOHEADER output = m_source.video;
        output.biWidth = width;
        output.biHeight = height;
        output.biPlanes = 1;
        output.biBitCount = 24;
        output.biCompression = BI_RGB;
        output.biClrUsed = 0;
        const std::uint64_t imageSize = (24ull * std::uint64_t(width) + 31) / 32 * 4 * std::uint64_t(height);
        output.biSizeImage = imageSize > 0xFFFFFFFFull ? 0xFFFFFFFFu : DWORD(imageSize);
        ExportFrameStatistics statistics;
        m_projects->GetFrameStatistics(m_pages->GetProjectFiles(), &statistics);
        m_pages->SetFormats(output, SoundFormat(), statistics, width, height);
        m_pages->LoadSettings(type, type == export_settings::kSwf && m_pages->GetPackageForScorm());
        ShowStep(3);
        break;
    }
    case 3: {
        if (!m_pages->ValidateSettings())
            break;
        const int type = m_pages->GetExportType();
        m_pages->SetExportType(type, type == export_settings::kSwf && m_pages->GetPackageForScorm());
        m_next.SetWindowText("Export");
        m_pages->SaveTypeSettings();
        m_pages->SaveCodecSettings();
        ShowStep(4);
        break;
    }
    case 4: {
        if (!CheckDestination(m_pages->GetExportPath()))
            break;
        EnableControls(FALSE);
        m_pages->SaveFilePath();
        if (RunExport()) {
            EndWaitCursor();
            EndDialog(IDOK);
            return;
        }
        EnableControls(TRUE);
        break;
    }
    default:
        break;
    }
    EndWaitCursor();
}

void CExportWizard::EnableControls(BOOL enable)
{
    m_next.EnableWindow(enable);
    m_back.EnableWindow(enable);
    m_help.EnableWindow(enable);
    m_pages->EnableDestination(enable);
}

const WAVEFORMATEX* CExportWizard::SoundFormat() const
{
    return m_source.sound.empty() ? nullptr : reinterpret_cast<const WAVEFORMATEX*>(m_source.sound.data());
}

void CExportWizard::OnBack()
{
    switch (m_iStep) {
    case 2:
        m_back.ShowWindow(SW_HIDE);
        ShowStep(1);
        break;
    case 3:
        ShowStep(2);
        break;
    case 4:
        m_next.SetWindowText("Next >");
        ShowStep(3);
        break;
    default:
        break;
    }
}

void CExportWizard::OnHelp()
{
    if (CWinApp* app = AfxGetApp(); app && m_iStep >= 1 && m_iStep <= 4)
        app->WinHelp(kHelpContexts[m_iStep - 1]);
}

void CExportWizard::OnCancelExport()
{
    if (::MessageBoxA(m_hWnd, kReallyCancel, kWizardCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    if (m_bExporting)
        m_lCancel = 1;
    else
        EndDialog(IDCANCEL);
}

LRESULT CExportWizard::OnExportProgress(WPARAM wParam, LPARAM lParam)
{
    m_pages->ShowProgress(LONG(wParam), LONG(lParam));
    MSG message;
    if (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    return 0;
}

void CExportWizard::ShowPathError(const CString& text)
{
    ::MessageBoxA(m_hWnd, text, kWizardCaption, MB_OK | MB_ICONERROR);
    m_pages->SelectPath();
}

BOOL CExportWizard::CheckDestination(const CString& path)
{
    // A name with a character the player page or another system cannot
    // take is refused before anything is touched.
    const CString name = FileNameOf(path);
    if (name.IsEmpty() || name.FindOneOf(kInvalidNameCharacters) >= 0) {
        ShowPathError(kBadDestination);
        return FALSE;
    }
    if (Exists(path)) {
        if (::MessageBoxA(m_hWnd, Formatted(kReplace, path), kWizardCaption,
                          MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2)
            != IDYES)
            return FALSE;
        if (!::DeleteFileA(path) || Exists(path)) {
            ShowPathError(Formatted(kInaccessible, path));
            return FALSE;
        }
    } else if (!IsCreatableFile(path)) {
        ShowPathError(kBadDestination);
        return FALSE;
    }
    CString folder = FolderOf(path);
    if (folder.IsEmpty())
        folder = ".";
    if (folder.Right(1) == ":")
        folder += "\\";
    if (!IsFolder(folder)) {
        ShowPathError(kBadDestination);
        return FALSE;
    }
    const int type = m_pages->GetExportType();
    if ((type == export_settings::kSwf || type == export_settings::kFlv) && FolderHasEntries(folder)) {
        CString text;
        text.Format(kFolderNotEmpty, static_cast<LPCSTR>(folder),
                    type == export_settings::kSwf ? "Flash export" : "FLV export");
        if (::MessageBoxA(m_hWnd, text, kProgramCaption, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return FALSE;
    }
    return TRUE;
}

BOOL CExportWizard::WriteScormManifest(const char* templatePath, const char* targetPath, const char* pageFileName,
                                       BOOL addCtrlBar)
{
    return ::WriteScormManifest(templatePath, targetPath, pageFileName, addCtrlBar);
}

INT_PTR RunExportWizard(CWnd* parent, const CString& projectPath, std::unique_ptr<CExportWizardPages> pages,
                        std::unique_ptr<CExportProjects> projects)
{
    CExportWizard wizard(projectPath, std::move(pages), std::move(projects), parent);
    return wizard.DoModal();
}
