// The dialog after an export: the outcome, and the choice of what to do
// with the result. Its result names the action: 3 play the video, 4 open
// its folder, 5 open the site wizard, IDCANCEL (also Escape) close. The
// export shows it again after each action until the user closes it.
#pragma once

#include "recorder/controls/CustomBackgroundDlg.h"
#include "recorder/export/PushButton.h"

class CViewExportedFileDlg : public CCustomBackgroundDlg {
public:
    static constexpr UINT IDD = 192;
    static constexpr INT_PTR kPlayVideo = 3;
    static constexpr INT_PTR kOpenFolder = 4;
    static constexpr INT_PTR kOpenSiteWizard = 5;

    // message: the string id of the text shown; the flags disable "Play
    // Video" and the site wizard's button.
    CViewExportedFileDlg(UINT message, BOOL disablePlayVideo, BOOL disableSiteWizard, CWnd* pParent = nullptr);
    ~CViewExportedFileDlg() override;

    UINT m_nMessage;
    BOOL m_bDisablePlayVideo;
    BOOL m_bDisableSiteWizard;

    CPushButton m_playVideo;
    CPushButton m_openFolder;
    CPushButton m_openSiteWizard;
    CPushButton m_close;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnPlayVideo();
    afx_msg void OnOpenFolder();
    afx_msg void OnOpenSiteWizard();
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
};
