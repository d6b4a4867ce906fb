// The two small dialogs around a recording's frame queue: the size of the
// queue in megabytes with the switch that shows its state while recording,
// and the modeless window that shows that state, fed by the writer thread.
#pragma once

#include "recorder/controls/CustomBackgroundDlg.h"
#include "uiext/NewIconButton.h"

#include <afxcmn.h>

class CBufferSizeDialog : public CCustomBackgroundDlg {
public:
    static constexpr UINT IDD = 159;
    static constexpr int kSizeEdit = 1058;
    static constexpr int kShowCheck = 1073;
    static constexpr int kHelpButton = 5;
    static constexpr DWORD kHelpTopic = 13;
    static constexpr UINT kHelpIcon = 457;
    static constexpr int kMaxMegabytes = 9999;

    // Edits the caller's two values; OK writes them back, Cancel does not.
    CBufferSizeDialog(int* megabytes, int* show, CWnd* pParent = nullptr);

    int m_nMegabytes;
    int m_bShow;
    int* m_pMegabytes;
    int* m_pShow;
    CNewIconButton m_help;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()
};

class CBufferUsageDialog : public CDialog {
public:
    static constexpr UINT IDD = 163;
    // From the writer thread: wParam the used slots, lParam 1 once a write
    // has failed and the rest of the queue is being saved.
    static constexpr UINT kUsage = 0x8001;
    static constexpr int kNotice = 1072;
    static constexpr int kUsed = 1070;
    static constexpr int kAvailable = 1071;
    static constexpr int kProgress = 1069;
    static constexpr UINT kAvailableText = 136;
    static constexpr UINT kUsedText = 137;
    static constexpr UINT kSavingText = 138;

    explicit CBufferUsageDialog(int slots, CWnd* pParent = nullptr);

    int m_nSlots;
    CString m_strAvailable;
    CString m_strUsed;
    CProgressCtrl m_progress;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Only the recorder closes the window.
    void OnOK() override { }
    void OnCancel() override { }
    afx_msg LRESULT OnUsage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
