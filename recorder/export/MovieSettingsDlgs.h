// The settings dialogs of Flash and FLV exports: the sound (compression
// ratio and channels), the SWF video (control bar, key-frame interval,
// buffer time) and the FLV video (control bar, key-frame interval, fades).
// Each takes its values in the constructor and, after OK, holds the edited
// values in its members for the caller.
#pragma once

#include "recorder/controls/CustomBackgroundDlg.h"
#include "recorder/controls/StaticWithColor.h"
#include "recorder/resources/ExportCodecDialogsResources.h"
#include "uiext/NewIconButton.h"

#include <afxwin.h>

// The user's decimal separator: one character, "." when the locale gives
// none.
CString UserDecimalPoint();

// Painted-dialog base of the three movie dialogs: black group captions,
// themes off on the buttons, the Help button with its icon and topic.
class CMovieSettingsDlgBase : public CCustomBackgroundDlg {
public:
    static constexpr int kHelpButton = IDC_CODEC_HELP;
    static constexpr UINT kHelpIcon = 457;
    static constexpr DWORD kHelpTopic = 25;

    CMovieSettingsDlgBase(UINT nIDTemplate, CWnd* pParent);

    CNewIconButton m_help;
    CStaticWithColor m_groups[2];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()
};

// Sound of SWF and FLV exports: the ratio 1:N (N from 1 to 100) and the
// channel count, stereo only when the recording's sound is stereo.
class CSwfAudioSettingsDlg : public CMovieSettingsDlgBase {
public:
    static constexpr UINT IDD = IDD_SWF_AUDIO_SETTINGS;
    static constexpr int kRatioEdit = IDC_SWF_AUDIO_RATIO;
    static constexpr int kMonoRadio = IDC_SWF_AUDIO_MONO;
    static constexpr int kStereoRadio = IDC_SWF_AUDIO_STEREO;

    CSwfAudioSettingsDlg(UINT ratio, int channels, BOOL stereoAllowed, CWnd* pParent = nullptr);

    UINT m_nCompressionRatio;
    int m_nChannels;
    BOOL m_bStereoAllowed;
    // The checked radio: channels - 1.
    int m_iChannelIndex;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// What the two video dialogs share: the control bar with "Allow seeking"
// beneath it, the key-frame interval with the user's separator, the notes.
class CMovieVideoSettingsDlg : public CMovieSettingsDlgBase {
public:
    static constexpr int kAddCtrlBarCheck = IDC_MOVIE_ADD_CTRL_BAR;
    static constexpr int kAllowSeekingCheck = IDC_MOVIE_ALLOW_SEEKING;
    static constexpr int kKeyFrameEdit = IDC_MOVIE_KEYFRAME_INTERVAL;
    // The height the control bar adds to the movie, told in the note.
    static constexpr int kCtrlBarHeight = 40;

    CMovieVideoSettingsDlg(UINT nIDTemplate, BOOL ctrlBar, BOOL seeking, double keyFrameInterval, CWnd* pParent);

    // The interval as the edit shows it, and the edit's text read back
    // (false when it holds no number).
    CString IntervalText(double seconds) const;
    bool ReadInterval(const CString& text, double& seconds) const;

    int m_bAddCtrlBar;
    int m_bAllowSeeking;
    double m_dKeyFrameInterval;
    CString m_strDecimalPoint;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnAddCtrlBar();
    DECLARE_MESSAGE_MAP()
    // Tells that a duration is out of range and ends the exchange on the
    // edit.
    [[noreturn]] void RefuseDuration(CDataExchange* pDX, int id);
};

class CSwfVideoSettingDlg : public CMovieVideoSettingsDlg {
public:
    static constexpr UINT IDD = IDD_SWF_VIDEO_SETTINGS;
    static constexpr int kBufferTimeEdit = IDC_MOVIE_BUFFER_TIME;

    CSwfVideoSettingDlg(BOOL ctrlBar, BOOL seeking, double keyFrameInterval, int bufferSeconds,
                        CWnd* pParent = nullptr);

    int m_nBufferTime;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CFlvVideoSettingDlg : public CMovieVideoSettingsDlg {
public:
    static constexpr UINT IDD = IDD_FLV_VIDEO_SETTINGS;
    static constexpr int kDisableFadesCheck = IDC_MOVIE_DISABLE_FADES;

    CFlvVideoSettingDlg(BOOL ctrlBar, BOOL seeking, double keyFrameInterval, BOOL fadingOff, CWnd* pParent = nullptr);

    int m_bDisableFades;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
