/*
 * Runs two modal dialogs that edit the caller's settings through pointers. Each constructor copies
 * the current values into members, the controls work on those copies, and the pointers are written
 * only in OnOK, so cancelling leaves the caller's values as they were. The pointed-to variables
 * must therefore outlive the dialog. In the audio dialog the codec choice refills the format list;
 * in the video dialog the codec and key-frame interval feed the automatic bit rate.
 */
#include "recorder/writers/WmSettingsDlgs.h"

namespace {

// These bounds must match the rows of the settings table: FillFormats dereferences WmAudioSetting
// for each number in the range, and that call returns null outside the table.
constexpr int kFirstVoiceSetting = 4, kLastVoiceSetting = 10;
constexpr int kFirstWma7Setting = 11, kLastWma7Setting = 37;
// What a setting outside both ranges becomes.
constexpr int kDefaultSetting = 5;

bool IsWma7(int setting)
{
    return setting >= kFirstWma7Setting && setting <= kLastWma7Setting;
}

// Does nothing when there is no application object.
void AskForHelp(DWORD topic)
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(topic);
}

} // namespace

// ---------------------------------------------------------------- audio

BEGIN_MESSAGE_MAP(CWMAudioSettingsDlg, CCustomBackgroundDlg)
ON_CBN_SELCHANGE(CWMAudioSettingsDlg::kCodecCombo, CWMAudioSettingsDlg::OnCodecChange)
ON_CBN_SELCHANGE(CWMAudioSettingsDlg::kFormatCombo, CWMAudioSettingsDlg::OnFormatChange)
ON_BN_CLICKED(CWMAudioSettingsDlg::kHelpButton, CWMAudioSettingsDlg::OnHelpButton)
END_MESSAGE_MAP()

CWMAudioSettingsDlg::CWMAudioSettingsDlg(int* setting, CWnd* pParent)
    : CCustomBackgroundDlg(IDD, pParent)
    , m_pSetting(setting)
    , m_nSetting(*setting)
{
}

// The base OnInitDialog triggers this exchange, which attaches the combo box members to their
// controls; they can't be filled before that.
void CWMAudioSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CCustomBackgroundDlg::DoDataExchange(pDX);
    DDX_Control(pDX, kCodecCombo, m_codec);
    DDX_Control(pDX, kFormatCombo, m_format);
}

// Each entry carries its setting number as item data, so OnOK can read the choice back without
// knowing which codec's range is listed. A chosen value of -1 matches no row and leaves the list
// without a selection.
bool CWMAudioSettingsDlg::FillFormats(int codecEntry, int chosen)
{
    m_format.ResetContent();
    bool wma7 = codecEntry == kWma7Entry;
    int first = wma7 ? kFirstWma7Setting : kFirstVoiceSetting;
    int last = wma7 ? kLastWma7Setting : kLastVoiceSetting;
    bool found = false;
    for (int setting = first; setting <= last; ++setting) {
        int entry = m_format.AddString(WmAudioSetting(setting)->text);
        m_format.SetItemData(entry, DWORD_PTR(setting));
        if (setting == chosen) {
            m_format.SetCurSel(entry);
            found = true;
        }
    }
    return found;
}

BOOL CWMAudioSettingsDlg::OnInitDialog()
{
    CCustomBackgroundDlg::OnInitDialog();
    // The order of these two calls must agree with kWma7Entry (0) and kVoiceEntry (1).
    m_codec.AddString(WmAudioFamilyName(WmAudioFamily::Wma7));
    m_codec.AddString(WmAudioFamilyName(WmAudioFamily::Voice));
    int codec = IsWma7(m_nSetting) ? kWma7Entry : kVoiceEntry;
    m_codec.SetCurSel(codec);
    // Only the voice list can miss. For example, setting 2 opens on the voice codec, isn't found
    // among 4 to 10, and is replaced by 5 on the second fill.
    if (!FillFormats(codec, m_nSetting)) {
        m_nSetting = kDefaultSetting;
        FillFormats(codec, m_nSetting);
    }
    return TRUE;
}

void CWMAudioSettingsDlg::OnCodecChange()
{
    int codec = m_codec.GetCurSel();
    if (codec == CB_ERR)
        return;
    FillFormats(codec, -1);
    // These constants are list positions, not settings: position 9 after first setting 11 is 20,
    // and position 1 after 4 is 5. Reordering the rows changes what they select.
    m_format.SetCurSel(codec == kWma7Entry ? kWma7ChosenOnChange : kVoiceChosenOnChange);
}

void CWMAudioSettingsDlg::OnOK()
{
    int entry = m_format.GetCurSel();
    // With no entry selected, the setting held since opening is stored.
    if (entry != CB_ERR)
        m_nSetting = int(m_format.GetItemData(entry));
    *m_pSetting = m_nSetting;
    CCustomBackgroundDlg::OnOK();
}

void CWMAudioSettingsDlg::OnHelpButton()
{
    AskForHelp(kHelpTopic);
}

// ---------------------------------------------------------------- video

BEGIN_MESSAGE_MAP(CWMVideoSettingsDlg, CCustomBackgroundDlg)
ON_BN_CLICKED(CWMVideoSettingsDlg::kSetAutomaticallyCheck, CWMVideoSettingsDlg::OnSetAutomatically)
ON_BN_CLICKED(CWMVideoSettingsDlg::kHelpButton, CWMVideoSettingsDlg::OnHelpButton)
END_MESSAGE_MAP()

CWMVideoSettingsDlg::CWMVideoSettingsDlg(GUID* codec, int* keyFrameEvery, int* quality, int* bitRateKbps,
                                         int* setAutomatically, int* embedMarkers, CWnd* pParent)
    : CCustomBackgroundDlg(IDD, pParent)
    , m_pCodec(codec)
    , m_pKeyFrameEvery(keyFrameEvery)
    , m_pQuality(quality)
    , m_pBitRate(bitRateKbps)
    , m_pSetAutomatically(setAutomatically)
    , m_pEmbedMarkers(embedMarkers)
    , m_nKeyFrameEvery(*keyFrameEvery)
    , m_nBitRate(UINT(*bitRateKbps))
    , m_bEmbedMarkers(*embedMarkers)
    , m_codecGuid(*codec)
{
}

void CWMVideoSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CCustomBackgroundDlg::DoDataExchange(pDX);
    DDX_Control(pDX, kCodecCombo, m_codec);
    DDX_Text(pDX, kKeyFrameEdit, m_nKeyFrameEvery);
    // MFC expects each range check directly after the exchange of the same field, so that a
    // failure returns the focus to that edit.
    DDV_MinMaxInt(pDX, m_nKeyFrameEvery, 1, 1000000);
    DDX_Text(pDX, kBitRateEdit, m_nBitRate);
    DDV_MinMaxUInt(pDX, m_nBitRate, 1, 10000000);
    DDX_Check(pDX, kEmbedMarkersCheck, m_bEmbedMarkers);
}

BOOL CWMVideoSettingsDlg::OnInitDialog()
{
    CCustomBackgroundDlg::OnInitDialog();
    // The check boxes would have their visual theme switched off here; no
    // theme library exists on this system, so their colours already come
    // from the dialog.
    m_codec.AddString("Windows Media Screen 7");
    m_codec.AddString("Windows Media Video 9");
    if (m_codecGuid == WMMEDIASUBTYPE_WMV3) {
        m_codec.SetCurSel(kVideo9Entry);
    } else {
        // Any codec other than WMV3 is shown as the screen codec, but the caller's GUID changes
        // only on OK.
        m_codecGuid = WMMEDIASUBTYPE_MSS1;
        m_codec.SetCurSel(kScreenEntry);
    }
    if (*m_pSetAutomatically) {
        CheckDlgButton(kSetAutomaticallyCheck, BST_CHECKED);
        GetDlgItem(kBitRateEdit)->EnableWindow(FALSE);
    }
    return TRUE;
}

DWORD CWMVideoSettingsDlg::AutomaticBitRate() const
{
    GUID codec = m_codecGuid;
    int keyFrames = *m_pKeyFrameEvery;
    // Without a window there are no controls to read, so the caller's values are used.
    if (m_hWnd) {
        int entry = m_codec.GetCurSel();
        // No selection gives GUID_NULL, which the estimate answers with its fixed 200 kbit/s.
        codec = entry == kScreenEntry ? WMMEDIASUBTYPE_MSS1 : (entry == kVideo9Entry ? WMMEDIASUBTYPE_WMV3 : GUID_NULL);
        // While the user types the edit may hold no number: that counts as
        // an interval of 0, which the estimate takes as 1.
        BOOL number = FALSE;
        keyFrames = int(GetDlgItemInt(kKeyFrameEdit, &number, TRUE));
        if (!number)
            keyFrames = 0;
    }
    return EstimateWmvBitrate(codec, keyFrames, m_statistics);
}

void CWMVideoSettingsDlg::OnSetAutomatically()
{
    bool automatic = IsDlgButtonChecked(kSetAutomaticallyCheck) == BST_CHECKED;
    // Unticking the box re-enables the edit with the computed number still in it, as a starting
    // point for manual entry.
    GetDlgItem(kBitRateEdit)->EnableWindow(!automatic);
    if (automatic)
        SetDlgItemInt(kBitRateEdit, UINT(AutomaticBitRate()), FALSE);
}

void CWMVideoSettingsDlg::OnOK()
{
    // A failed parse or range check keeps the dialog open with nothing stored. The disabled bit
    // rate edit is read too, which is how an automatic value reaches the caller.
    if (!UpdateData(TRUE))
        return;
    *m_pCodec = m_codec.GetCurSel() == kVideo9Entry ? WMMEDIASUBTYPE_WMV3 : WMMEDIASUBTYPE_MSS1;
    *m_pKeyFrameEvery = m_nKeyFrameEvery;
    *m_pBitRate = int(m_nBitRate);
    *m_pSetAutomatically = IsDlgButtonChecked(kSetAutomaticallyCheck) == BST_CHECKED ? 1 : 0;
    *m_pEmbedMarkers = m_bEmbedMarkers;
    // Closes directly, since the data exchange that CDialog::OnOK would perform has already been
    // done above.
    EndDialog(IDOK);
}

void CWMVideoSettingsDlg::OnHelpButton()
{
    AskForHelp(kHelpTopic);
}
