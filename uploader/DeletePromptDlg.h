// The question whether a file deleted locally is deleted on the server as
// well: four answers, "Yes" 0, "Yes to All" 1, "No" 2, "No to All" 3, as
// the dialog's result; Escape answers 2. No button is the default, and the
// focus starts on "No", so that Enter pressed at once deletes nothing.
#pragma once

#include <afxwin.h>

class CDeletePromptDlg : public CDialog {
public:
    enum { IDD = 135 };
    enum Answer { kYes = 0, kYesToAll = 1, kNo = 2, kNoToAll = 3 };

    CDeletePromptDlg(const char* question, CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    // Enter presses the focused button, never a default one.
    void OnOK() override { }
    afx_msg void OnYes() { EndDialog(kYes); }
    afx_msg void OnYesToAll() { EndDialog(kYesToAll); }
    afx_msg void OnNo() { EndDialog(kNo); }
    afx_msg void OnNoToAll() { EndDialog(kNoToAll); }

    CString m_strQuestion;
    DECLARE_MESSAGE_MAP()
};
