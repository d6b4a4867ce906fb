// The two Windows Media settings dialogs of the export: the audio format
// (one of the 38 audio settings) and the video codec with its key-frame
// interval, bit rate and marker option.
#pragma once

#include "recorder/controls/CustomBackgroundDlg.h"
#include "recorder/writers/WmProfiles.h"

#include <afxwin.h>

// Edits the caller's audio setting: OK stores the chosen format's setting.
// A setting of 11 ... 37 opens on "Windows Media Audio 7"; any other on
// "Windows Media Audio 9 Voice", with setting 5 chosen when the setting is
// none of the voice codec's 4 ... 10.
class CWMAudioSettingsDlg : public CCustomBackgroundDlg {
public:
    static constexpr UINT IDD = 184;
    static constexpr int kCodecCombo = 1094;
    static constexpr int kFormatCombo = 1095;
    static constexpr int kHelpButton = 5;
    static constexpr DWORD kHelpTopic = 25;
    // The codec box's entries and what each selects on a codec change.
    static constexpr int kWma7Entry = 0;
    static constexpr int kVoiceEntry = 1;
    static constexpr int kWma7ChosenOnChange = 9;  // setting 20
    static constexpr int kVoiceChosenOnChange = 1; // setting 5

    CWMAudioSettingsDlg(int* setting, CWnd* pParent = nullptr);

    int* m_pSetting;
    int m_nSetting;
    CComboBox m_codec;
    CComboBox m_format;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnCodecChange();
    afx_msg void OnFormatChange() { }
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    // Fills the format box with the codec's settings and selects the entry
    // of `chosen`; answers whether there was one.
    bool FillFormats(int codecEntry, int chosen);
};

// Edits the caller's video codec, key-frame interval, bit rate (kbit/s),
// "Set automatically" flag and marker flag; OK stores them all. The caller
// fills m_statistics before DoModal for the automatic bit rate.
class CWMVideoSettingsDlg : public CCustomBackgroundDlg {
public:
    static constexpr UINT IDD = 185;
    static constexpr int kCodecCombo = 1094;
    static constexpr int kKeyFrameEdit = 1126;
    static constexpr int kBitRateEdit = 1127;
    static constexpr int kEmbedMarkersCheck = 1252;
    static constexpr int kSetAutomaticallyCheck = 1361;
    static constexpr int kHelpButton = 5;
    static constexpr DWORD kHelpTopic = 25;
    static constexpr int kScreenEntry = 0; // MSS1
    static constexpr int kVideo9Entry = 1; // WMV3

    CWMVideoSettingsDlg(GUID* codec, int* keyFrameEvery, int* quality, int* bitRateKbps, int* setAutomatically,
                        int* embedMarkers, CWnd* pParent = nullptr);

    // The bit rate "Set automatically" puts in: from the selected codec and
    // edit 1126 while the dialog is open, else from the caller's values.
    DWORD AutomaticBitRate() const;

    GUID* m_pCodec;
    int* m_pKeyFrameEvery;
    int* m_pQuality;
    int* m_pBitRate;
    int* m_pSetAutomatically;
    int* m_pEmbedMarkers;
    int m_nKeyFrameEvery;
    UINT m_nBitRate;
    int m_bEmbedMarkers;
    GUID m_codecGuid;
    WmFrameStatistics m_statistics;
    CComboBox m_codec;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnSetAutomatically();
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()
};
