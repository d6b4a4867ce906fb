// "Freeze Current Frame": how many seconds the current frame is held. The
// edit shows and reads the number with the user's decimal separator; OK
// takes a duration above 0 and at most 9999.999 seconds.
#pragma once

#include "recorder/controls/CustomBackgroundDlg.h"

class CFreezeFrameDlg : public CCustomBackgroundDlg {
public:
    static constexpr UINT IDD = 300;
    static constexpr UINT kSecondsEdit = 1250;
    static constexpr double kMaxSeconds = 9999.999;

    explicit CFreezeFrameDlg(CWnd* pParent);
    ~CFreezeFrameDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The seconds as the edit shows them, and the edit's text read back
    // (false when it holds no number).
    CString SecondsText(double seconds) const;
    bool ReadSeconds(const CString& text, double& seconds) const;

    double m_dSeconds = 0;
    CString m_strDecimalSeparator;
};
