// The export wizard's compression settings page: the audio and video
// settings of the chosen export type, each summarised beside a button that
// opens the dialog fitting the type, and for a Flash movie packaged as a
// course the course texts' summary.
//
// The page is a child dialog that any sheet creates over its page area. The
// sheet hands it the output video format and the recording's sound format,
// has it load the type's settings from the profile (only when the type
// differs from the one last loaded, so that edits survive going back and
// forth), checks them before leaving and has them written. The values are
// held in the members below, which the export takes; the settings store
// (the sheet's, shared with the other pages, or the page's own) reads and
// writes the profile.
#pragma once

#include "recorder/controls/CustomBackgroundDlg.h"
#include "recorder/controls/StaticWithColor.h"
#include "recorder/export/ExportSettings.h"
#include "recorder/resources/ExportWizPage3Resources.h"
#include "recorder/writers/WmProfiles.h"
#include "uiext/TabCtrlCustom.h"

#include <afxwin.h>
#include <msacm.h>
#include <vfw.h>

#include <memory>

class CExportWizPage3 : public CCustomBackgroundDlg {
public:
    static constexpr UINT IDD = IDD_EXPORT_WIZ_PAGE3;
    static constexpr int kTab = IDC_PAGE3_TAB;
    static constexpr int kAudioGroup = IDC_PAGE3_AUDIO_GROUP;
    static constexpr int kVideoGroup = IDC_PAGE3_VIDEO_GROUP;
    static constexpr int kScormGroup = IDC_PAGE3_SCORM_GROUP;
    static constexpr int kAudioSummary = IDC_PAGE3_AUDIO_SUMMARY;
    static constexpr int kVideoSummary = IDC_PAGE3_VIDEO_SUMMARY;
    static constexpr int kScormSummary = IDC_PAGE3_SCORM_SUMMARY;
    static constexpr int kConfigureAudio = IDC_PAGE3_CONFIGURE_AUDIO;
    static constexpr int kConfigureVideo = IDC_PAGE3_CONFIGURE_VIDEO;
    static constexpr int kConfigureScorm = IDC_PAGE3_CONFIGURE_SCORM;
    static constexpr int kSeparator = IDC_PAGE3_SEPARATOR;
    // The coloured group captions (red 0, green 0x46, blue 0xD5).
    static constexpr COLORREF kGroupCaption = 0xD54600;
    // "iv50": the size rule of that compressor stays for one registered
    // under its FourCC.
    static constexpr DWORD kIndeo5 = 0x30357669;

    // Without a store the page keeps one of its own.
    explicit CExportWizPage3(CExportSettings* settings = nullptr);
    ~CExportWizPage3() override;

    BOOL Create(CWnd* parent) { return CCustomBackgroundDlg::Create(IDD, parent); }

    // The output video format (the sheet's); clears the video summary.
    void SetVideoFormat(LPBITMAPINFOHEADER format);
    // The recording's sound format (the sheet's) or none; clears the audio
    // summary and enables the audio group only with a format.
    void SetAudioFormat(LPWAVEFORMATEX format);
    // Loads the type's settings from the profile when the type differs from
    // the one last loaded; the summaries are shown in either case.
    void LoadSettings(int type);
    // The course group instead of the separator line, for a loaded SWF with
    // the flag set.
    void ShowScormSettings(BOOL show);
    // The codec's checks against the output size; false after telling the
    // user why.
    bool ValidateSettings();
    // Writes the type choice and the loaded type's values to the profile.
    void SaveSettings();
    // The automatic Windows Media bit rate from the codec, the key-frame
    // interval and the frame statistics.
    void AutoSetWmvBitrate();

    CExportSettings& Settings() { return *m_pSettings; }

    // The buttons' actions, by the loaded type.
    afx_msg void OnConfigureAudio();
    afx_msg void OnConfigureVideo();
    afx_msg void OnConfigureScorm();

    int m_nLoadedType = -1;
    LPBITMAPINFOHEADER m_pVideoFormat = nullptr;
    LPWAVEFORMATEX m_pSourceAudioFormat = nullptr;

    // AVI: the compressor settings with their open compressor (null for
    // full frames), and the destination sound format (null without one),
    // a buffer of the ACM's largest format size.
    COMPVARS* m_pCompVars = nullptr;
    LPWAVEFORMATEX m_pAudioFormat = nullptr;
    DWORD m_cbAudioFormat = 0;

    // Windows Media.
    GUID m_guidWmvCodec;
    int m_nWmvKeyframeEveryMax = 100;
    int m_nWmvQuality = 0;
    int m_nWmvVideoBitrate = 400;
    int m_bWmvAutoSetBitrate = 1;
    int m_nWmvAudioSetting = 9;
    int m_bWmvEmbedMarkers = 1;

    // Flash movie.
    int m_bSwfAddCtrlBar = 1;
    int m_bSwfAllowSeeking = 1;
    double m_dSwfKeyFrameIntervalSec = 10.0;
    int m_nSwfBufferTimeSec = 5;
    int m_nSwfAudioChannels = 2;
    int m_nSwfAudioCompressionRatio = 11;

    // Flash video.
    int m_bFlvAddCtrlBar = 1;
    int m_bFlvAllowSeeking = 1;
    double m_dFlvKeyFrameIntervalSec = 10.0;
    int m_bFlvDisableObjectFadeInOut = 0;
    int m_nFlvAudioChannels = 2;
    int m_nFlvAudioCompressionRatio = 11;

    CString m_strAudioSummary;
    CString m_strVideoSummary;
    CString m_strScormSummary;
    CString m_strDecimalPoint;
    // The chosen recordings' frame statistics (the sheet's), for the
    // automatic bit rate.
    WmFrameStatistics m_statistics;

    CTabCtrlCustom m_tab { 0, 1 };
    CStaticWithColor m_groups[3];
    CStaticWithColor m_summaries[3];

protected:
    BOOL OnInitDialog() override;
    // Enter and Escape do not close the sheet.
    void OnOK() override { }
    void OnCancel() override { }
    DECLARE_MESSAGE_MAP()

private:
    // AVI: the destination sound format suggested for the source, and the
    // compressor settings of the stored handler.
    void LoadAviAudio(WORD formatTag);
    void LoadAviVideo(DWORD handler);
    bool AllocateAudioFormat();
    void FreeAudioFormat();
    void FreeCompVars();

    // The type's page values from the store, or into it.
    void ExchangeWithStore(int type, bool toStore);

    // The summaries of the loaded type from the values held.
    void BuildAudioSummary();
    void BuildVideoSummary();
    void BuildScormSummary();
    CString AviAudioSummary() const;
    CString AviVideoSummary() const;
    // Puts the three summaries and the audio group's state on screen.
    void ShowSummaries();
    void ShowControls();

    int Message(UINT text, UINT caption, UINT type);
    HWND Owner() const;

    CExportSettings m_ownSettings;
    CExportSettings* m_pSettings;
    std::unique_ptr<COMPVARS> m_compVars;
    std::unique_ptr<BYTE[]> m_audioFormatBytes;
    BOOL m_bShowScorm = FALSE;
};
