/*
 * Passes the calls of the sheet's page interface on to the four dialog pages and holds what they
 * share. Pages 2, 3 and 4 work on the one m_settings, which is declared ahead of the pages because
 * their constructors already use it. SetFormats is the one call that does more than forward: it
 * copies the sheet's formats into this object and gives page 3 pointers to the copies.
 */
#include "recorder/export/ExportStandardPages.h"

#include "recorder/export/ExportRunProjects.h"
#include "recorder/resources/ExportPagesResources.h"

// Page 2 reads the type choice and page 4 the destination into the shared
// store as they are made.
CExportStandardPages::CExportStandardPages()
    : m_page2(m_settings)
    , m_page3(&m_settings)
    , m_page4(m_settings)
{
}

// The windows go here, while the page objects are still whole; the members are destroyed only
// after this body. A page whose window was never made has a null handle and is skipped.
CExportStandardPages::~CExportStandardPages()
{
    for (int step = 1; step <= 4; ++step)
        if (CWnd* page = Page(step); page->GetSafeHwnd())
            page->DestroyWindow();
}

// Stops at the first page that fails; the windows made before it stay until the destructor.
BOOL CExportStandardPages::Create(CWnd* sheet)
{
    return m_page1.Create(sheet) && m_page2.Create(sheet) && m_page3.Create(sheet) && m_page4.Create(sheet);
}

CWnd* CExportStandardPages::Page(int step)
{
    switch (step) {
    case 1:
        return &m_page1;
    case 2:
        return &m_page2;
    case 3:
        return &m_page3;
    case 4:
        return &m_page4;
    default:
        return nullptr;
    }
}

void CExportStandardPages::SetProjectPath(const CString& path)
{
    // FALSE leaves out the comparison with the first entry and its error message.
    m_page1.AddProject(path, FALSE);
}

std::vector<CString> CExportStandardPages::GetProjectFiles()
{
    return m_page1.GetProjectFiles();
}

void CExportStandardPages::SetSourceBitCount(int bits)
{
    // OnTypeSwf and OnTypeFlv compare this with 24 at the click, so it has to be set before the
    // user changes the type.
    m_page2.m_nSourceBitCount = bits;
}

void CExportStandardPages::SetOriginalSize(int width, int height)
{
    m_page2.UpdateTypeControls();
    m_page2.SetOriginalSize(width, height);
}

// Both pointers must be valid; the numbers behind them are set only when TRUE comes back.
BOOL CExportStandardPages::GetOutputSize(int* width, int* height)
{
    return m_page2.GetOutputSize(*width, *height);
}

int CExportStandardPages::GetExportType()
{
    return m_page2.m_nExportType;
}

BOOL CExportStandardPages::GetPackageForScorm()
{
    return m_page2.m_bPackageForSCORM;
}

void CExportStandardPages::SaveTypeSettings()
{
    m_page2.SaveSettings();
}

void CExportStandardPages::SetFormats(const BITMAPINFOHEADER& output, const WAVEFORMATEX* sound,
                                      const ExportFrameStatistics& statistics, int width, int height)
{
    m_output = output;
    m_page3.SetVideoFormat(&m_output);
    if (sound) {
        const BYTE* bytes = reinterpret_cast<const BYTE*>(sound);
        // PCM takes just the 18 bytes of WAVEFORMATEX, as its cbSize need not be filled in.
        // Another format brings its extra bytes: a cbSize of 12 makes 30.
        m_sound.assign(bytes,
                       bytes + sizeof(WAVEFORMATEX) + (sound->wFormatTag == WAVE_FORMAT_PCM ? 0 : sound->cbSize));
        // The assign may have moved the buffer, so page 3 needs the address anew after each copy.
        m_page3.SetAudioFormat(reinterpret_cast<LPWAVEFORMATEX>(m_sound.data()));
    } else {
        m_sound.clear();
        m_page3.SetAudioFormat(nullptr);
    }
    WmFrameStatistics& totals = m_page3.m_statistics;
    // Negative totals become 0 first; cast straight to unsigned, a count of -1 would turn into
    // 4294967295.
    totals.firstTotal = ULONGLONG(std::max<LONGLONG>(statistics.keyFrameBytes, 0));
    totals.firstCount = DWORD(std::max<LONG>(statistics.keyFrames, 0));
    totals.secondTotal = ULONGLONG(std::max<LONGLONG>(statistics.deltaFrameBytes, 0));
    totals.secondCount = DWORD(std::max<LONG>(statistics.deltaFrames, 0));
    totals.rate = statistics.frameRate;
    totals.width = DWORD(width);
    totals.height = DWORD(height);
}

void CExportStandardPages::LoadSettings(int type, BOOL scorm)
{
    m_page3.LoadSettings(type);
    m_page3.ShowScormSettings(scorm);
}

BOOL CExportStandardPages::ValidateSettings()
{
    return m_page3.ValidateSettings();
}

void CExportStandardPages::SaveCodecSettings()
{
    m_page3.SaveSettings();
}

const CExportSettings& CExportStandardPages::Settings()
{
    return m_page3.Settings();
}

const COMPVARS* CExportStandardPages::AviVideo()
{
    return m_page3.m_pCompVars;
}

const WAVEFORMATEX* CExportStandardPages::AviAudio()
{
    return m_page3.m_pAudioFormat;
}

void CExportStandardPages::SetExportType(int type, BOOL scorm)
{
    m_page4.SetExportType(type, scorm);
}

CString CExportStandardPages::GetExportPath()
{
    return m_page4.GetFilePath();
}

void CExportStandardPages::SelectPath()
{
    // Without a page window or edit nothing happens; otherwise 0 and -1 select the whole text,
    // ready to be typed over.
    if (HWND edit = m_page4.GetSafeHwnd() ? ::GetDlgItem(m_page4.m_hWnd, IDC_PAGE4_PATH) : nullptr) {
        ::SendMessageA(edit, EM_SETSEL, 0, -1);
        ::SetFocus(edit);
    }
}

void CExportStandardPages::SaveFilePath()
{
    m_page4.SaveFilePath();
}

void CExportStandardPages::EnableDestination(BOOL enable)
{
    m_page4.EnableDestination(enable);
}

void CExportStandardPages::ShowProgress(LONG frame, LONG count)
{
    m_page4.ShowProgress(frame, count);
}

INT_PTR RunExportWizard(CWnd* parent, const CString& projectPath)
{
    return RunExportWizard(parent, projectPath, std::make_unique<CExportStandardPages>(),
                           std::make_unique<CExportProjectFiles>(projectPath));
}
