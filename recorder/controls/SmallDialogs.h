// Two small dialog classes: a base for pages that live inside another dialog
// and must not close on Escape, and the warning that a new recording will
// overwrite the end of the one there.
#pragma once

#include <afxwin.h>

class CNoCancelDlg : public CDialog {
    DECLARE_DYNAMIC(CNoCancelDlg)
public:
    explicit CNoCancelDlg(UINT nIDTemplate, CWnd* pParent = nullptr)
        : CDialog(nIDTemplate, pParent)
    {
    }
    void DoDataExchange(CDataExchange*) override { }
    // Escape and the cancel command leave the page open.
    void OnCancel() override { }
};

// Template 447: "&Yes" answers IDOK, "&No" (and Escape) IDCANCEL.
class COverwriteWarningDlg : public CDialog {
    DECLARE_DYNAMIC(COverwriteWarningDlg)
public:
    explicit COverwriteWarningDlg(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange*) override { }

protected:
    afx_msg void OnYes() { OnOK(); }
    afx_msg void OnNo() { OnCancel(); }
    DECLARE_MESSAGE_MAP()
};
