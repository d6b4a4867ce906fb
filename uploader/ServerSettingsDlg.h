// The settings page: the server, the login, the destination folder and the
// reconnection choice of a site folder, kept in its "serversettings.ulm";
// from here the user browses the server's folders and starts an upload.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

class CBrowseFtpFoldersDlg;

class CServerSettingsDlg : public CDialog {
public:
    enum { IDD = 129 };

    CServerSettingsDlg(const char* siteFolder, CWnd* parent = nullptr);
    ~CServerSettingsDlg() override;

    // Reads the file into the page and shows the values.
    void LoadSettings();
    // Writes the page's values to the file and marks it hidden.
    void SaveSettings();

    BOOL PreTranslateMessage(MSG* msg) override;

    CString m_strSettingsFile;
    CString m_strServerAddress;
    CString m_strUserName;
    CString m_strPassword;
    CString m_strDestinationFolder;
    UINT m_nReconnectAttempts = 5;
    int m_nEntire = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Enter and Escape leave the page open.
    void OnOK() override { }
    void OnCancel() override { }

    afx_msg void OnBrowse();
    afx_msg void OnUpdateExisting() { StartUpload(0); }
    afx_msg void OnUploadEntire() { StartUpload(1); }
    afx_msg void OnCloseButton();
    afx_msg void OnReconnect();

    void StartUpload(int entire);
    // The values from the controls, checked; FALSE (told already) when they
    // do not do for a connection.
    BOOL TakeValues();
    void EnableAttempts();

    CToolTipCtrl m_toolTip;
    CBrowseFtpFoldersDlg* m_pBrowser = nullptr;
    DECLARE_MESSAGE_MAP()
};
