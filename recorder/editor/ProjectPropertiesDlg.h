// The read-only "Project Properties" dialog: the video and sound properties
// the main window hands it as ready-made texts. It changes nothing; OK and
// Cancel both just close it.
#pragma once

#include "recorder/controls/CustomBackgroundDlg.h"
#include "recorder/controls/StaticWithColor.h"

class CProjectPropertiesDlg : public CCustomBackgroundDlg {
public:
    static constexpr UINT IDD = 299;
    // The group boxes' text colour.
    static constexpr COLORREF kGroupText = RGB(0, 70, 213);

    explicit CProjectPropertiesDlg(CWnd* pParent);
    ~CProjectPropertiesDlg() override;

    BOOL OnInitDialog() override;

    CString m_strFps;
    CString m_strWidth;
    CString m_strHeight;
    CString m_strChannels;
    CString m_strSampleRate;
    // 0 hides the sample rate's value.
    int m_bHasAudio = 1;

private:
    CStaticWithColor m_videoGroup;
    CStaticWithColor m_audioGroup;
};
