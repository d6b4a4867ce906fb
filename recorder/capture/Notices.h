// The three notices around recording: before a recording starts, the tip
// about capture sizes, and the note about sound cards. Each has a "Don't
// show this again" box; ticked, closing the notice writes 0 to its switch in
// the profile's "Settings" section, which the caller reads (default 1)
// before showing it.
#pragma once

#include "recorder/controls/CustomBackgroundDlg.h"
#include "recorder/controls/StaticWithColor.h"

class CRecordingNotice : public CCustomBackgroundDlg {
public:
    static constexpr int kDontShowAgain = 1101;
    static constexpr const char* kSection = "Settings";

    CRecordingNotice(UINT nIDTemplate, const char* switchName, CWnd* pParent);

    // Whether the notice is to be shown: its switch, 1 when not stored.
    static bool IsSwitchOn(const char* switchName);

    const char* m_pszSwitch;
    int m_bDontShowAgain = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Writes 0 to the switch when the box is ticked, then closes.
    void CloseWith(int result);
};

class CBeginRecordingInfoDialog : public CRecordingNotice {
public:
    static constexpr UINT IDD = 232;
    static constexpr const char* kSwitch = "ShowBeginRecordingInfo";
    static constexpr int kStopText = 1212;
    static constexpr int kExplanation = 1213;
    static constexpr int kTitle = 1221;
    static constexpr UINT kStopFormat = 214;
    static constexpr UINT kExplanationText = 215;

    // stopKey: the name of the stop hot key, as the user reads it.
    CBeginRecordingInfoDialog(const CString& stopKey, CWnd* pParent = nullptr);

    CString m_strStopKey;
    CStaticWithColor m_explanation;
    CStaticWithColor m_title;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override { CloseWith(IDOK); }
    void OnCancel() override { CloseWith(IDCANCEL); }
};

class CCaptureTipDlg : public CRecordingNotice {
public:
    static constexpr UINT IDD = 188;
    static constexpr const char* kSwitch = "ShowCaptureTip";
    static constexpr int kAdjust = 1102;
    static constexpr int kDontAdjust = 1127;
    static constexpr int kText = 1128;
    static constexpr UINT kTipText = 1120;

    explicit CCaptureTipDlg(CWnd* pParent = nullptr);

    CStaticWithColor m_text;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Enter does nothing; Escape closes as "Don't Adjust" without writing
    // the switch.
    void OnOK() override { }
    void OnCancel() override { EndDialog(IDCANCEL); }
    afx_msg void OnAdjust() { CloseWith(IDOK); }
    afx_msg void OnDontAdjust() { CloseWith(IDCANCEL); }
    DECLARE_MESSAGE_MAP()
};

class CSoundCardInfoDlg : public CRecordingNotice {
public:
    static constexpr UINT IDD = 193;
    static constexpr const char* kSwitch = "ShowSoundCardInfo";

    explicit CSoundCardInfoDlg(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { CloseWith(IDOK); }
};
