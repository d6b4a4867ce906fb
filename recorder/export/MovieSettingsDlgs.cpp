/*
 * Runs the modal dialogs that edit the sound and video settings of a Flash or FLV export.
 * Constructor values wait in members; the first data exchange, made inside the base OnInitDialog,
 * puts them in the controls, and the exchange on OK checks them and takes them back. Each override
 * calls its base first, so shared controls are attached and shared fields checked before a
 * dialog's own. The two video dialogs share the interval and control bar handling, and one routine
 * that refuses a bad duration by throwing out of the exchange.
 */
#include "recorder/export/MovieSettingsDlgs.h"

#include "recorder/controls/DecimalText.h"

#include <win32/module.h>

#include <cstdlib>

namespace {

constexpr UINT kProductName = 101;
constexpr UINT kDurationOutOfRange = 253;
constexpr COLORREF kGroupCaption = RGB(0, 0, 0);
// The key-frame interval lies in (0, 9999.999], the buffer time in
// [1, 9999]; both are told as "greater than 0, and less than 10000".
constexpr double kMaxInterval = 9999.999;
constexpr int kMaxBufferTime = 9999;
// Only quoted in the message; the checks use the two maxima above, so a changed limit has to be
// changed in both places.
constexpr int kDurationBound = 10000;

// Drawn without a visual theme, so that the dialog's text colour shows,
// when the system has the theme library.
void ThemeOff(HWND control)
{
    // Loaded at run time rather than linked, so a system without the library simply keeps the
    // control as it is. The load is balanced by FreeLibrary below.
    HMODULE themes = LoadLibraryA("uxtheme.dll");
    if (!themes)
        return;
    using SetTheme = LONG (*)(HWND, const wchar_t*, const wchar_t*);
    // Through the generic function type: the entry point is looked up as
    // FARPROC and called as what it is.
    if (auto set = reinterpret_cast<SetTheme>(reinterpret_cast<void (*)()>(GetProcAddress(themes, "SetWindowTheme"))))
        set(control, L"", L"");
    FreeLibrary(themes);
}

bool IsCheckOrRadio(HWND control)
{
    // A longer class name is cut to fit the buffer and still cannot equal "Button".
    char kind[16] = "";
    ::GetClassNameA(control, kind, sizeof kind);
    if (lstrcmpiA(kind, "Button") != 0)
        return false;
    // The button kinds are numbers in the low style bits, not separate flags, so they are masked
    // out and compared whole. A bit test for a check box (2) would also accept a group box (7).
    const LONG type = ::GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON
        || type == BS_3STATE || type == BS_AUTO3STATE;
}

} // namespace

CString UserDecimalPoint()
{
    return UserDecimalSeparator();
}

// ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMovieSettingsDlgBase, CCustomBackgroundDlg)
ON_BN_CLICKED(CMovieSettingsDlgBase::kHelpButton, OnHelpButton)
END_MESSAGE_MAP()

CMovieSettingsDlgBase::CMovieSettingsDlgBase(UINT nIDTemplate, CWnd* pParent)
    : CCustomBackgroundDlg(nIDTemplate, pParent)
{
}

void CMovieSettingsDlgBase::DoDataExchange(CDataExchange* pDX)
{
    CCustomBackgroundDlg::DoDataExchange(pDX);
    // Attaches m_help to its window on the first exchange; until then it has no window to work on.
    DDX_Control(pDX, kHelpButton, m_help);
}

BOOL CMovieSettingsDlgBase::OnInitDialog()
{
    // Has to come first: the exchange within it attaches m_help, which SetIcon then uses.
    CCustomBackgroundDlg::OnInitDialog();
    m_help.SetIcon(kHelpIcon, 16, 16, CNewIconButton::ICON_LEFT);
    // A dialog template may have both groups, one or none; an absent one is skipped and its
    // m_groups entry stays unattached.
    const int groups[] = { IDC_CODEC_GROUP_FIRST, IDC_CODEC_GROUP_SECOND };
    for (int i = 0; i < 2; ++i)
        if (::GetDlgItem(m_hWnd, groups[i]) && m_groups[i].SubclassDlgItem(groups[i], this))
            m_groups[i].SetColors(kBackground, kGroupCaption, TRUE);
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (IsCheckOrRadio(child))
            ThemeOff(child);
    return TRUE;
}

void CMovieSettingsDlgBase::OnHelpButton()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(kHelpTopic);
}

// ---------------------------------------------------------------------------

CSwfAudioSettingsDlg::CSwfAudioSettingsDlg(UINT ratio, int channels, BOOL stereoAllowed, CWnd* pParent)
    : CMovieSettingsDlgBase(IDD, pParent)
    , m_nCompressionRatio(ratio)
    , m_nChannels(channels)
    , m_bStereoAllowed(stereoAllowed)
    , m_iChannelIndex(channels - 1)
{
}

void CSwfAudioSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CMovieSettingsDlgBase::DoDataExchange(pDX);
    DDX_Text(pDX, kRatioEdit, m_nCompressionRatio);
    // Stands directly after the ratio's DDX_Text, because a failed check returns the focus to the
    // control exchanged last.
    DDV_MinMaxUInt(pDX, m_nCompressionRatio, 1, 100);
    // Names the first radio of the group; the index counts from it, 0 for mono and 1 for stereo,
    // and is -1 when none is checked.
    DDX_Radio(pDX, kMonoRadio, m_iChannelIndex);
}

BOOL CSwfAudioSettingsDlg::OnInitDialog()
{
    // A stored count other than 1 or 2 opens on the nearer one.
    if (!m_bStereoAllowed || m_iChannelIndex < 0)
        m_iChannelIndex = 0;
    else if (m_iChannelIndex > 1)
        m_iChannelIndex = 1;
    // The index must be settled before this call, since the exchange within it checks the radio.
    // Six stored channels give index 5, cut to 1 for stereo; zero channels give -1, raised to 0
    // for mono.
    CMovieSettingsDlgBase::OnInitDialog();
    if (!m_bStereoAllowed)
        if (CWnd* stereo = GetDlgItem(kStereoRadio))
            stereo->EnableWindow(FALSE);
    return TRUE;
}

void CSwfAudioSettingsDlg::OnOK()
{
    // A ratio outside 1 to 100 makes this fail after the user has been told, and the dialog stays
    // open.
    if (!UpdateData(TRUE))
        return;
    // Turns the index back into a count; anything but an allowed stereo choice becomes one
    // channel.
    m_nChannels = (m_bStereoAllowed && m_iChannelIndex == 1) ? 2 : 1;
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMovieVideoSettingsDlg, CMovieSettingsDlgBase)
ON_BN_CLICKED(CMovieVideoSettingsDlg::kAddCtrlBarCheck, OnAddCtrlBar)
END_MESSAGE_MAP()

CMovieVideoSettingsDlg::CMovieVideoSettingsDlg(UINT nIDTemplate, BOOL ctrlBar, BOOL seeking, double keyFrameInterval,
                                               CWnd* pParent)
    : CMovieSettingsDlgBase(nIDTemplate, pParent)
    , m_bAddCtrlBar(ctrlBar ? 1 : 0)
    , m_bAllowSeeking(seeking ? 1 : 0)
    , m_dKeyFrameInterval(keyFrameInterval)
    , m_strDecimalPoint(UserDecimalPoint())
{
}

CString CMovieVideoSettingsDlg::IntervalText(double seconds) const
{
    return FormatDecimal(seconds, m_strDecimalPoint);
}

// Uses the separator fetched once in the constructor, as IntervalText does, so the text is read by
// the same convention it was written in, even if the locale changes meanwhile.
bool CMovieVideoSettingsDlg::ReadInterval(const CString& text, double& seconds) const
{
    return ReadLeadingDecimal(text, m_strDecimalPoint, seconds);
}

void CMovieVideoSettingsDlg::RefuseDuration(CDataExchange* pDX, int id)
{
    CString message, caption;
    message.Format(kDurationOutOfRange, 0, kDurationBound);
    caption.LoadString(kProductName);
    MessageBox(message, caption, MB_OK | MB_ICONWARNING);
    // Names the edit that Fail returns the focus to. Fail then throws, which abandons the rest of
    // the exchange and makes UpdateData return FALSE, so OK does not close the dialog.
    pDX->PrepareEditCtrl(id);
    pDX->Fail();
}

void CMovieVideoSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CMovieSettingsDlgBase::DoDataExchange(pDX);
    DDX_Check(pDX, kAddCtrlBarCheck, m_bAddCtrlBar);
    DDX_Check(pDX, kAllowSeekingCheck, m_bAllowSeeking);
    // The interval is moved by hand instead of by DDX_Text so that it is shown and read with the
    // user's separator.
    if (!pDX->m_bSaveAndValidate) {
        SetDlgItemText(kKeyFrameEdit, IntervalText(m_dKeyFrameInterval));
        return;
    }
    CString text;
    GetDlgItemText(kKeyFrameEdit, text);
    double seconds = 0;
    // NaN fails "above 0", infinity "at most the bound".
    if (!ReadInterval(text, seconds) || !(seconds > 0) || !(seconds <= kMaxInterval))
        RefuseDuration(pDX, kKeyFrameEdit);
    // Reached only with an accepted value, since RefuseDuration does not return; after a refusal
    // the member keeps its former interval.
    m_dKeyFrameInterval = seconds;
}

BOOL CMovieVideoSettingsDlg::OnInitDialog()
{
    CMovieSettingsDlgBase::OnInitDialog();
    CString note;
    note.Format(IDS_CTRL_BAR_NOTE, kCtrlBarHeight);
    SetDlgItemText(IDC_MOVIE_CTRL_BAR_NOTE, note);
    note.LoadString(IDS_KEYFRAME_NOTE);
    SetDlgItemText(IDC_MOVIE_KEYFRAME_NOTE, note);
    // The exchange has set the check boxes by now, so this brings the enabled state of "Allow
    // seeking" in line with them.
    OnAddCtrlBar();
    return TRUE;
}

void CMovieVideoSettingsDlg::OnAddCtrlBar()
{
    // Only the enabled state follows the control bar. A disabled "Allow seeking" keeps its check
    // mark, so after OK m_bAllowSeeking can be 1 while m_bAddCtrlBar is 0.
    const BOOL bar = IsDlgButtonChecked(kAddCtrlBarCheck) == BST_CHECKED;
    if (CWnd* seeking = GetDlgItem(kAllowSeekingCheck))
        seeking->EnableWindow(bar);
    InvalidateBackground(TRUE);
}

// ---------------------------------------------------------------------------

CSwfVideoSettingDlg::CSwfVideoSettingDlg(BOOL ctrlBar, BOOL seeking, double keyFrameInterval, int bufferSeconds,
                                         CWnd* pParent)
    : CMovieVideoSettingsDlg(IDD, ctrlBar, seeking, keyFrameInterval, pParent)
    , m_nBufferTime(bufferSeconds)
{
}

void CSwfVideoSettingDlg::DoDataExchange(CDataExchange* pDX)
{
    CMovieVideoSettingsDlg::DoDataExchange(pDX);
    DDX_Text(pDX, kBufferTimeEdit, m_nBufferTime);
    // Tested only when saving, as a refusal throws and would break off the filling of the dialog.
    // 1 and 9999 pass; 0 and 10000 are refused.
    if (pDX->m_bSaveAndValidate && (m_nBufferTime <= 0 || m_nBufferTime > kMaxBufferTime))
        RefuseDuration(pDX, kBufferTimeEdit);
}

// ---------------------------------------------------------------------------

CFlvVideoSettingDlg::CFlvVideoSettingDlg(BOOL ctrlBar, BOOL seeking, double keyFrameInterval, BOOL fadingOff,
                                         CWnd* pParent)
    : CMovieVideoSettingsDlg(IDD, ctrlBar, seeking, keyFrameInterval, pParent)
    , m_bDisableFades(fadingOff ? 1 : 0)
{
}

void CFlvVideoSettingDlg::DoDataExchange(CDataExchange* pDX)
{
    CMovieVideoSettingsDlg::DoDataExchange(pDX);
    DDX_Check(pDX, kDisableFadesCheck, m_bDisableFades);
}
