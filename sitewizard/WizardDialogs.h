// The site wizard's small dialogs: the about box, the dialog shown once the
// site is built, and the question for a video's size when its file does not
// tell it. Each opens centred over the window that owns it.
#pragma once

#include "recorder/controls/CustomBackgroundDlg.h"

#include <string>

// The about box: its version line is the template's text with the build
// number in place of its "%i".
class CAboutDlg : public CCustomBackgroundDlg {
public:
    enum { IDD = 100 };
    CAboutDlg();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    CButton m_ok;
};

// What to do with the new site: each button ends the dialog with its result;
// Escape and the close box give the cancel result, which opens the folder.
class CFinishedDialog : public CCustomBackgroundDlg {
public:
    enum { IDD = 116 };
    enum Result { Close = 1, OpenFolder = 2, ViewProject = 3, Upload = 4 };
    explicit CFinishedDialog(CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnOpenFolder() { EndDialog(OpenFolder); }
    afx_msg void OnViewProject() { EndDialog(ViewProject); }
    afx_msg void OnUpload() { EndDialog(Upload); }
    afx_msg void OnCloseButton() { EndDialog(Close); }
    DECLARE_MESSAGE_MAP()
};

// The width and height of a video, 1 to 2000 each; the values stay as preset
// unless the user confirms with OK.
class CVideoDimensionsDlg : public CCustomBackgroundDlg {
public:
    enum { IDD = 120 };
    explicit CVideoDimensionsDlg(CWnd* parent = nullptr);

    int m_nWidth = 0;
    int m_nHeight = 0;
    std::string m_strVideoPath;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    afx_msg void OnOkButton();
    DECLARE_MESSAGE_MAP()
    CButton m_ok;
    CButton m_unused;

private:
    int m_nPresetWidth = 0, m_nPresetHeight = 0;
};

// The text with `value` in place of the first occurrence of `marker`; the
// text unchanged without one.
std::string ReplaceFirst(const std::string& text, const char* marker, const std::string& value);
