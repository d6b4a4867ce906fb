// Tobrin's main window: a frame for its two pages, the server settings and
// the upload, of which one is shown at a time.
#pragma once

#include <afxwin.h>

class CServerSettingsDlg;
class CUploadProgressDlg;

class CTobrinDlg : public CDialog {
public:
    enum { IDD = 102 };
    // The build number the about box shows.
    static constexpr int kBuild = 17;

    CTobrinDlg(const char* siteFolder, CWnd* parent = nullptr);
    ~CTobrinDlg() override;

    CServerSettingsDlg* SettingsPage() const { return m_pSettings; }
    CUploadProgressDlg* UploadPage() const { return m_pUpload; }
    // The page shown: 0 settings, 1 upload.
    int ShownPage() const { return m_nShown; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { }
    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg LRESULT OnShowPage(WPARAM page, LPARAM);
    afx_msg void OnClose();
    afx_msg void OnDestroy();

    CString m_strSiteFolder;
    HICON m_hIcon = nullptr;
    CServerSettingsDlg* m_pSettings = nullptr;
    CUploadProgressDlg* m_pUpload = nullptr;
    int m_nShown = 0;
    DECLARE_MESSAGE_MAP()
};

// The about box: its version line is a format filled with the build.
class CAboutDlg : public CDialog {
public:
    enum { IDD = 100 };
    explicit CAboutDlg(CWnd* parent = nullptr)
        : CDialog(IDD, parent)
    {
    }

protected:
    BOOL OnInitDialog() override;
};
