/*
 * Lets the user choose the export's destination and shows how the export is getting on. The path
 * in m_strPath comes from the settings store, gets its extension from SetExportType, follows the
 * edit field and the browse dialog, and goes back to the store through SaveFilePath. ShowProgress
 * is called repeatedly with the position reached and estimates the time left from the pace since
 * its first positive report.
 */
#include "recorder/export/ExportWizPages.h"

#include "recorder/export/ExportProjects.h"

#include <afxdlgs.h>

using namespace export_settings;

BEGIN_MESSAGE_MAP(CExportWizPage4, CExportWizPageBase)
ON_BN_CLICKED(IDC_PAGE4_BROWSE, CExportWizPage4::OnBrowse)
ON_EN_CHANGE(IDC_PAGE4_PATH, CExportWizPage4::OnPathChange)
ON_EN_KILLFOCUS(IDC_PAGE4_PATH, CExportWizPage4::OnPathKillFocus)
END_MESSAGE_MAP()

namespace {

bool IsFolder(const CString& path)
{
    const DWORD attributes = ::GetFileAttributesA(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so a missing path
    // would pass as a folder without the first test.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The path up to, not including, its last separator; "" without one.
CString ParentOf(const CString& path)
{
    const CString folder = export_projects::FolderOf(path);
    // Drops the trailing separator. Each result is therefore shorter than its input, which is what
    // ends the loop in OnBrowse.
    return folder.IsEmpty() ? folder : folder.Left(folder.GetLength() - 1);
}

} // namespace

CExportWizPage4::CExportWizPage4(CExportSettings& settings)
    : CExportWizPageBase(IDD, IDC_EXPORT_PAGE_TAB, IDS_PAGE4_TAB)
    , m_settings(settings)
{
    m_settings.ReadExportFilePath();
    m_strPath = m_settings.m_strExportFilePath;
}

void CExportWizPage4::DoDataExchange(CDataExchange* pDX)
{
    CExportWizPageBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PAGE4_BROWSE, m_browse);
}

BOOL CExportWizPage4::OnInitDialog()
{
    CExportWizPageBase::OnInitDialog();
    ColourTexts({ IDC_PAGE4_WAIT, IDC_PAGE4_ESTIMATE });
    const CString folder = DefaultExportFolder();
    // A path equal to the default folder names no file yet, so the default name is added before it
    // is shown.
    if (!folder.IsEmpty() && m_strPath == folder)
        m_strPath += CString("/") + kDefaultFileName;
    SetDlgItemText(IDC_PAGE4_PATH, m_strPath);
    return TRUE;
}

void CExportWizPage4::SetExportType(int type, BOOL scorm)
{
    m_nExportType = type;
    m_bScorm = scorm;
    const char* extension = "";
    switch (type) {
    case kWmv:
        extension = ".wmv";
        break;
    case kSwf:
        extension = scorm ? ".zip" : ".swf";
        break;
    case kFlv:
        extension = ".flv";
        break;
    case kAvi:
        extension = ".avi";
        break;
    default:
        break;
    }
    // A type without a case leaves the path with no extension. The path is updated even before the
    // window exists, and OnInitDialog shows it later.
    m_strPath = WithoutExtension(m_strPath) + extension;
    if (m_hWnd)
        SetDlgItemText(IDC_PAGE4_PATH, m_strPath);
}

UINT CExportWizPage4::FilterFor(int type, BOOL scorm, const char** extension)
{
    struct Choice {
        UINT filter;
        const char* extension;
    };
    // Windows Media is the starting value, so an unknown type still gets a usable filter.
    Choice choice { IDS_WMV_FILE_FILTER, "wmv" };
    if (type == kAvi)
        choice = { IDS_AVI_FILE_FILTER, "avi" };
    else if (type == kSwf)
        choice = scorm ? Choice { IDS_ZIP_FILE_FILTER, "zip" } : Choice { IDS_SWF_FILE_FILTER, "swf" };
    else if (type == kFlv)
        choice = { IDS_FLV_FILE_FILTER, "flv" };
    if (extension)
        *extension = choice.extension;
    return choice.filter;
}

void CExportWizPage4::OnBrowse()
{
    const char* extension = nullptr;
    CString filter;
    filter.LoadString(FilterFor(m_nExportType, m_bScorm, &extension));
    // The deepest folder of the path that exists, else the default folder.
    CString folder = ParentOf(m_strPath);
    // For C:\a\b\x.avi where b is missing, this tries C:\a\b and then stops at C:\a. The initial
    // folder is thus one that exists, unless the default has to serve.
    while (!folder.IsEmpty() && !IsFolder(folder))
        folder = ParentOf(folder);
    if (folder.IsEmpty())
        folder = DefaultExportFolder();
    CFileDialog dialog(FALSE, extension, nullptr, OFN_CREATEPROMPT | OFN_HIDEREADONLY | OFN_EXPLORER, filter, this);
    // Only a pointer is stored, so folder must stay unchanged and in scope until DoModal returns.
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return;
    m_strPath = dialog.GetPathName();
    SetDlgItemText(IDC_PAGE4_PATH, m_strPath);
}

void CExportWizPage4::OnPathChange()
{
    GetDlgItemText(IDC_PAGE4_PATH, m_strPath);
}

void CExportWizPage4::OnPathKillFocus()
{
    SetDlgItemText(IDC_PAGE4_PATH, m_strPath);
}

void CExportWizPage4::SaveFilePath()
{
    m_settings.WriteExportFilePath(m_strPath);
}

void CExportWizPage4::EnableDestination(BOOL enable)
{
    // The two controls are disabled themselves so that they are drawn greyed; disabling the page
    // alone would block their input but leave them looking active.
    Enable({ IDC_PAGE4_PATH, IDC_PAGE4_BROWSE }, enable != FALSE);
    EnableWindow(enable);
}

void CExportWizPage4::ShowProgress(LONG position, LONG range)
{
    for (int id : { IDC_PAGE4_WAIT, IDC_PAGE4_PROGRESS })
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_SHOW);
    // The whole range, also past 65535 frames.
    ::SendDlgItemMessageA(m_hWnd, IDC_PAGE4_PROGRESS, PBM_SETRANGE32, 0, range);
    ::SendDlgItemMessageA(m_hWnd, IDC_PAGE4_PROGRESS, PBM_SETPOS, WPARAM(position), 0);
    // Nothing can be estimated at zero, and the division by the position further down relies on
    // this return.
    if (position <= 0)
        return;
    const ULONGLONG now = ::GetTickCount64();
    // The first positive report just starts the clock. No estimate appears until kEstimatePeriod
    // has passed, and then at most one per period.
    if (!m_bReported) {
        m_bReported = TRUE;
        m_firstReport = now;
        m_lastEstimate = now;
        return;
    }
    const ULONGLONG elapsed = now - m_firstReport;
    if (elapsed < kEstimatePeriod || now - m_lastEstimate < kEstimatePeriod)
        return;
    m_lastEstimate = now;
    // Scales the time so far to the whole range. With 250 of 1000 done in 10000 ms the total is
    // 40000 ms, which leaves 30000. Working in double avoids an overflow for long exports.
    const ULONGLONG total = ULONGLONG(double(range) * (double(elapsed) / double(position)));
    // A position at or past the range has nothing left, never a wrapped
    // difference.
    const ULONGLONG remaining = total > elapsed ? total - elapsed : 0;
    CString format, estimate;
    if (remaining < 60000) {
        format.LoadString(IDS_SECONDS_REMAINING);
        // Rounds up to the next ten seconds: 25000 ms gives 30, 30000 gives 40 and 59999 gives 60,
        // so it does not reach 0.
        estimate.Format(format, int(remaining / 10000 * 10 + 10));
    } else {
        format.LoadString(IDS_MINUTES_REMAINING);
        // Counts a started minute as a whole one, so 60000 ms gives 2 and 125000 gives 3.
        estimate.Format(format, int(remaining / 60000 + 1));
    }
    CWnd* text = GetDlgItem(IDC_PAGE4_ESTIMATE);
    if (!text)
        return;
    text->ShowWindow(SW_SHOW);
    CString shown;
    text->GetWindowText(shown);
    // An unchanged text is not set again, which spares the control a needless repaint.
    if (shown == estimate)
        return;
    // CWnd::SetWindowText is not virtual, so the call has to go through the control's own class to
    // reach that class's version.
    if (text->IsKindOf(RUNTIME_CLASS(CStaticWithColor)))
        static_cast<CStaticWithColor*>(text)->SetWindowText(estimate);
    else
        text->SetWindowText(estimate);
}
