/*
 * Lets the user choose the export type, the output size and the SCORM switch, and keeps the page's
 * controls in step with them. The page works on its own copies, taken from the shared store by the
 * constructor and put back only by SaveSettings. The size is not stored: SetOriginalSize gives the
 * starting numbers, the two edits correct each other while the aspect ratio is kept, and
 * GetOutputSize checks the result.
 */
#include "recorder/export/ExportWizPages.h"

#include <cstdlib>

using namespace export_settings;

BEGIN_MESSAGE_MAP(CExportWizPage2, CExportWizPageBase)
ON_BN_CLICKED(IDC_PAGE2_WMV, CExportWizPage2::OnTypeWmv)
ON_BN_CLICKED(IDC_PAGE2_SWF, CExportWizPage2::OnTypeSwf)
ON_BN_CLICKED(IDC_PAGE2_FLV, CExportWizPage2::OnTypeFlv)
ON_BN_CLICKED(IDC_PAGE2_AVI, CExportWizPage2::OnTypeAvi)
ON_BN_CLICKED(IDC_PAGE2_KEEP_ORIGINAL_SIZE, CExportWizPage2::OnKeepOriginalSize)
ON_BN_CLICKED(IDC_PAGE2_KEEP_ASPECT_RATIO, CExportWizPage2::OnKeepAspectRatio)
ON_BN_CLICKED(IDC_PAGE2_SCORM, CExportWizPage2::OnPackageForScorm)
ON_EN_CHANGE(IDC_PAGE2_WIDTH, CExportWizPage2::OnWidthChange)
ON_EN_CHANGE(IDC_PAGE2_HEIGHT, CExportWizPage2::OnHeightChange)
END_MESSAGE_MAP()

namespace {

// Indexed by the export type code, so the order has to follow kWmv, kSwf, kFlv, kAvi.
constexpr int kTypeRadios[] = { IDC_PAGE2_WMV, IDC_PAGE2_SWF, IDC_PAGE2_FLV, IDC_PAGE2_AVI };

} // namespace

CExportWizPage2::CExportWizPage2(CExportSettings& settings)
    : CExportWizPageBase(IDD, IDC_PAGE2_TAB, IDS_PAGE2_TAB)
    , m_settings(settings)
{
    m_settings.ReadTypeChoice();
    m_nExportType = m_settings.m_iExportType;
    m_bPackageForSCORM = m_settings.m_bPackageForScorm ? TRUE : FALSE;
}

BOOL CExportWizPage2::OnInitDialog()
{
    CExportWizPageBase::OnInitDialog();
    ThemesOff({ IDC_PAGE2_WMV, IDC_PAGE2_SWF, IDC_PAGE2_FLV, IDC_PAGE2_AVI, IDC_PAGE2_KEEP_ASPECT_RATIO,
                IDC_PAGE2_KEEP_ORIGINAL_SIZE, IDC_PAGE2_SCORM });
    ColourTexts({ IDC_PAGE2_EXPLANATION, IDC_PAGE2_WIDTH_LABEL, IDC_PAGE2_HEIGHT_LABEL });
    // The radios' ids do not run in their order: each is set by itself.
    for (int type = kWmv; type <= kAvi; ++type)
        ::CheckDlgButton(m_hWnd, kTypeRadios[type], type == m_nExportType ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_PAGE2_KEEP_ORIGINAL_SIZE, m_bKeepOriginalSize ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_PAGE2_KEEP_ASPECT_RATIO, m_bKeepAspectRatio ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_PAGE2_SCORM, m_bPackageForSCORM ? BST_CHECKED : BST_UNCHECKED);
    // The state before the recording is known: for a Flash movie the size controls start greyed
    // and the SCORM box open. UpdateTypeControls opens the size controls later.
    const bool swf = m_nExportType == kSwf;
    Enable({ IDC_EXPORT_PAGE_SECOND_GROUP, IDC_PAGE2_KEEP_ORIGINAL_SIZE }, !swf);
    Enable({ IDC_PAGE2_KEEP_ASPECT_RATIO, IDC_PAGE2_WIDTH_LABEL, IDC_PAGE2_HEIGHT_LABEL, IDC_PAGE2_WIDTH,
             IDC_PAGE2_HEIGHT },
           !swf && !m_bKeepOriginalSize);
    Enable({ IDC_PAGE2_SCORM }, swf);
    return TRUE;
}

// Rereads the keep-size box first, because the edits open only when resizing is allowed and the
// box is clear.
void CExportWizPage2::EnableResize(bool on)
{
    m_bKeepOriginalSize = IsChecked(IDC_PAGE2_KEEP_ORIGINAL_SIZE);
    Enable({ IDC_EXPORT_PAGE_SECOND_GROUP, IDC_PAGE2_KEEP_ORIGINAL_SIZE }, on);
    Enable({ IDC_PAGE2_KEEP_ASPECT_RATIO, IDC_PAGE2_WIDTH_LABEL, IDC_PAGE2_HEIGHT_LABEL, IDC_PAGE2_WIDTH,
             IDC_PAGE2_HEIGHT },
           on && !m_bKeepOriginalSize);
}

void CExportWizPage2::Explain(UINT text)
{
    CString explanation;
    explanation.LoadString(text);
    SetDlgItemText(IDC_PAGE2_EXPLANATION, explanation);
}

void CExportWizPage2::ExplainFlash()
{
    Explain(m_bPackageForSCORM ? IDS_SCORM_EXPLANATION : IDS_SWF_EXPLANATION);
}

// Brings the controls in line with a type that was set without a click. For WMV and AVI the size
// controls stay as OnInitDialog left them, already open.
void CExportWizPage2::UpdateTypeControls()
{
    Enable({ IDC_PAGE2_WMV, IDC_PAGE2_SWF, IDC_PAGE2_AVI }, true);
    switch (m_nExportType) {
    case kWmv:
        Explain(IDS_WMV_EXPLANATION);
        break;
    case kSwf:
        EnableResize(true);
        Enable({ IDC_PAGE2_SCORM }, true);
        ExplainFlash();
        break;
    case kFlv:
        EnableResize(true);
        Enable({ IDC_PAGE2_SCORM }, false);
        Explain(IDS_FLV_EXPLANATION);
        break;
    case kAvi:
        Explain(IDS_AVI_EXPLANATION);
        Enable({ IDC_PAGE2_SCORM }, false);
        break;
    default:
        break;
    }
}

void CExportWizPage2::OnTypeWmv()
{
    m_nExportType = kWmv;
    EnableResize(true);
    // Only the box is greyed; m_bPackageForSCORM keeps its value. The flag alone therefore does
    // not tell that a Flash movie is chosen.
    Enable({ IDC_PAGE2_SCORM }, false);
    Explain(IDS_WMV_EXPLANATION);
}

void CExportWizPage2::OnTypeAvi()
{
    m_nExportType = kAvi;
    EnableResize(true);
    Enable({ IDC_PAGE2_SCORM }, false);
    Explain(IDS_AVI_EXPLANATION);
}

void CExportWizPage2::OnTypeSwf()
{
    m_nExportType = kSwf;
    // The movie's video is resized and packaged from 24-bit pictures only.
    const bool full = m_nSourceBitCount == 24;
    EnableResize(full);
    Enable({ IDC_PAGE2_SCORM }, full);
    ExplainFlash();
}

void CExportWizPage2::OnTypeFlv()
{
    m_nExportType = kFlv;
    // The same 24-bit condition as for the Flash movie, but for the size only.
    EnableResize(m_nSourceBitCount == 24);
    Enable({ IDC_PAGE2_SCORM }, false);
    Explain(IDS_FLV_EXPLANATION);
}

void CExportWizPage2::OnKeepOriginalSize()
{
    m_bKeepOriginalSize = IsChecked(IDC_PAGE2_KEEP_ORIGINAL_SIZE);
    // The typed numbers stay in the greyed edits and count again once the box is cleared.
    Enable({ IDC_PAGE2_KEEP_ASPECT_RATIO, IDC_PAGE2_WIDTH_LABEL, IDC_PAGE2_HEIGHT_LABEL, IDC_PAGE2_WIDTH,
             IDC_PAGE2_HEIGHT },
           !m_bKeepOriginalSize);
}

void CExportWizPage2::OnPackageForScorm()
{
    m_bPackageForSCORM = IsChecked(IDC_PAGE2_SCORM);
    ExplainFlash();
}

// Reads the digits up to the first other character: "320px" is 320, an empty edit 0. Negative
// numbers become 0, and one too large for long long ends at its maximum, which GetOutputSize
// refuses.
long long CExportWizPage2::EditNumber(int id) const
{
    char text[32] = "";
    ::GetDlgItemTextA(m_hWnd, id, text, sizeof text);
    const long long value = std::strtoll(text, nullptr, 10);
    return value < 0 ? 0 : value;
}

// Setting the text sends EN_CHANGE before SetDlgItemText returns, and the handler sees the guard
// and leaves. Without it the edits would rewrite each other and rounding would alter what was
// typed: for a 640 x 480 original, height 101 gives width 134, which would turn the height into
// 100. The last line clears the guard even when no notification came.
void CExportWizPage2::WriteEdit(int id, long long value)
{
    CString text;
    text.Format("%lld", value);
    // The change this write causes is not the user's: the other edit stays.
    m_bGuard = TRUE;
    SetDlgItemText(id, text);
    m_bGuard = FALSE;
}

void CExportWizPage2::OnKeepAspectRatio()
{
    m_bKeepAspectRatio = IsChecked(IDC_PAGE2_KEEP_ASPECT_RATIO);
    // The width leads: the height is worked out from it as soon as the ratio is switched on.
    if (m_bKeepAspectRatio)
        OnWidthChange();
}

void CExportWizPage2::OnWidthChange()
{
    if (m_bGuard) {
        m_bGuard = FALSE;
        return;
    }
    if (!IsChecked(IDC_PAGE2_KEEP_ASPECT_RATIO) || m_nOriginalWidth <= 0)
        return;
    const double ratio = double(m_nOriginalHeight) / m_nOriginalWidth;
    // The fraction is dropped: for 1280 x 720 the ratio is 0.5625, and width 641 gives 360.5625,
    // written as 360.
    WriteEdit(IDC_PAGE2_HEIGHT, static_cast<long long>(double(EditNumber(IDC_PAGE2_WIDTH)) * ratio));
}

void CExportWizPage2::OnHeightChange()
{
    if (m_bGuard) {
        m_bGuard = FALSE;
        return;
    }
    // The original height must be positive too, since here the ratio is the divisor.
    if (!IsChecked(IDC_PAGE2_KEEP_ASPECT_RATIO) || m_nOriginalWidth <= 0 || m_nOriginalHeight <= 0)
        return;
    const double ratio = double(m_nOriginalHeight) / m_nOriginalWidth;
    WriteEdit(IDC_PAGE2_WIDTH, static_cast<long long>(double(EditNumber(IDC_PAGE2_HEIGHT)) / ratio));
}

// The edits are filled only here, so the page needs its window by then; before that just the
// numbers are kept. Both go through WriteEdit, so neither is recalculated from the other.
void CExportWizPage2::SetOriginalSize(int width, int height)
{
    m_nOriginalWidth = width;
    m_nOriginalHeight = height;
    if (!m_hWnd)
        return;
    WriteEdit(IDC_PAGE2_WIDTH, width);
    WriteEdit(IDC_PAGE2_HEIGHT, height);
}

// On FALSE the user has been told why, and width and height are left untouched.
BOOL CExportWizPage2::GetOutputSize(int& width, int& height)
{
    m_bKeepOriginalSize = IsChecked(IDC_PAGE2_KEEP_ORIGINAL_SIZE);
    // Kept as long long until the upper limit is tested, so that a huge typed number is refused
    // and not cut down to a plausible int.
    long long w = m_nOriginalWidth, h = m_nOriginalHeight;
    if (!m_bKeepOriginalSize) {
        w = EditNumber(IDC_PAGE2_WIDTH);
        h = EditNumber(IDC_PAGE2_HEIGHT);
        // One side may not grow while the other shrinks: from 800 x 600, 900 x 500 is refused,
        // while 900 x 600 and 400 x 300 pass.
        if ((w > m_nOriginalWidth && h < m_nOriginalHeight) || (w < m_nOriginalWidth && h > m_nOriginalHeight)) {
            ShowMessage(IDS_RESIZE_NOT_POSSIBLE, MB_OK | MB_ICONWARNING);
            return FALSE;
        }
        if (w == 0 || h == 0) {
            ShowMessage(IDS_SIZE_ZERO, MB_OK | MB_ICONWARNING);
            return FALSE;
        }
    }
    // The writers' picture sizes and the Flash formats' fields hold no more.
    if (w > kMaxSide || h > kMaxSide) {
        ShowMessage(IDS_SIZE_TOO_LARGE, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    width = int(w);
    height = int(h);
    return TRUE;
}

// The choice reaches the shared store first, as WriteTypeChoice takes its values from there.
void CExportWizPage2::SaveSettings()
{
    m_settings.m_iExportType = m_nExportType;
    m_settings.m_bPackageForScorm = m_bPackageForSCORM ? 1 : 0;
    m_settings.WriteTypeChoice();
}
