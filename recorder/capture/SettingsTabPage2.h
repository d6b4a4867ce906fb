// The Audio/Mouse page of the recording settings: whether sound is
// recorded, mono or stereo, the sample rates the sound input offers, and
// how mouse clicks are shown and heard in a recording.
#pragma once

#include "recorder/capture/SettingsPage.h"
#include "recorder/controls/StaticWithColor.h"

#include <afxwin.h>

#include <array>

class CSettingsTabPage2 : public CSettingsPage {
public:
    static constexpr UINT IDD = 165;
    static constexpr int kLeftClicks = 1022, kRightClicks = 1023, kClickSound = 1024;
    static constexpr int kMono = 1025, kStereo = 1026;
    static constexpr int kRates = 1030;
    static constexpr int kRecordAudio = 1101;
    static constexpr int kDefaults = 1102;
    static constexpr std::array<int, 2> kTitles { 1179, 1180 };
    static constexpr COLORREF kGroupColor = 0xd54600;
    static constexpr int kMaxRateText = 16;

    explicit CSettingsTabPage2(CWnd* pParent = nullptr);
    ~CSettingsTabPage2() override;

    // The selected rate's hertz, 0 with none selected.
    int SelectedRate() const;

    // The working values.
    int m_showlbut = 0;
    int m_showrbut = 0;
    int m_addClickSound = 0;
    int m_iChannel = 0; // 0 mono, 1 stereo
    CString m_strSampleRate = "11kHz";
    int m_bAudioOn = 1;

    CComboBox m_rates;
    std::array<CStaticWithColor, 2> m_titles;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Fills the rate list from the sound input's capabilities.
    void ListRates();
    // Mono, Stereo, the rates and the click sound only with sound recorded.
    void EnableAudioControls();

    afx_msg void OnRecordAudio();
    afx_msg void OnDefaults();
    DECLARE_MESSAGE_MAP()

    // Stereo is offered only by a device of two channels or more.
    bool m_bStereoOffered = true;
};
