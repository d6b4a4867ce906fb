// The folder browser of the settings page: a modeless window with the
// server's folders in a tree, opened at the current destination, from
// which the user picks a destination folder or makes a new one. It keeps a
// connection of its own, made as the upload's is (one switch of mode, the
// working mode remembered in the settings file), and signals an event when
// it ends.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>
#include <wininet.h>

class CBrowseFtpFoldersDlg : public CDialog {
public:
    enum { IDD = 131 };

    explicit CBrowseFtpFoldersDlg(CWnd* parent = nullptr);
    ~CBrowseFtpFoldersDlg() override;

    // The one item shown while the connection is made, drawn at once.
    void ShowWaitItem();
    // Connects and fills the tree; OK stores the chosen folder in
    // `destination` (without a "/" at its end). `done` is signalled when
    // the browser ends, by OK, Cancel or a connection that failed.
    void Browse(const char* settingsFile, const char* serverAddress, const char* userName, const char* password,
                CString* destination, HANDLE done);

    // The remote path of a tree item: the home path, then each folder.
    CString GetItemPath(HTREEITEM item) const;
    // Lists the folders of `path` below `item` (each with a placeholder
    // child), "." and ".." left out. FALSE, told to the user, when the
    // folder cannot be entered.
    BOOL ListSubfolders(const CString& path, HTREEITEM item);

    void OnOK() override;
    void OnCancel() override;
    void Cancel() { OnCancel(); }

    CTreeCtrl& Tree() { return m_tree; }
    const CString& HomePath() const { return m_strHomePath; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnItemExpanding(NMHDR* header, LRESULT* result);
    afx_msg void OnNewFolder();

    void Close();
    void ShowError(const char* text);
    void ShowError(UINT stringId);
    HINTERNET Connect(DWORD passiveFlag);
    void OpenAtDestination();

    CTreeCtrl m_tree;
    CImageList m_images;
    CString m_strSettingsFile;
    CString m_strServerAddress;
    CString m_strUserName;
    CString m_strPassword;
    CString* m_pDestination = nullptr;
    HANDLE m_hDone = nullptr;
    HINTERNET m_hInternet = nullptr;
    HINTERNET m_hConnection = nullptr;
    CString m_strHomePath;
    HTREEITEM m_hRoot = nullptr;
    DECLARE_MESSAGE_MAP()
};

// The name of a new folder (at most 255 characters, not empty, no leading
// blank), written into the string its creator gives.
class CNewFolderDlg : public CDialog {
public:
    enum { IDD = 134 };
    CNewFolderDlg(CString* name, CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    CString* m_pName;
};
