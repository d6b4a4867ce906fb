// "About Lintavo": the program icon, the version with its build number,
// the maker's notice and, in a read-only edit, the notices of the libraries
// the program uses (resource "TEXT" 191).
#pragma once

#include "recorder/controls/ButtonCustom.h"
#include "recorder/controls/CustomBackgroundDlg.h"

class CAboutDlg : public CCustomBackgroundDlg {
public:
    static constexpr UINT IDD = 100;
    static constexpr UINT kVersionLabel = 1125;
    static constexpr UINT kNoticesEdit = 1133;
    static constexpr UINT kNoticesResource = 191;
    static constexpr int kBuild = 54;
    // The standard push button's pictures and the colour around their
    // rounded corners, RGB(12, 255, 0).
    static constexpr UINT kButtonPictures[5] = { 249, 250, 251, 253, 442 };
    static constexpr COLORREF kButtonKeyColor = 65292;

    explicit CAboutDlg(CWnd* pParent);
    ~CAboutDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The notices as the resource holds them; empty when it is missing.
    static CString LoadNotices();

protected:
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    CButtonCustom m_ok;
};
