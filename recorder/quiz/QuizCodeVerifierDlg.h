// Checks a score verification code that a learner sent from an exported
// movie against the open project's quiz identifier and shows the score it
// carries.
#pragma once

#include "recorder/controls/CustomBackgroundDlg.h"
#include "recorder/controls/StaticWithColor.h"

class CQuizCodeVerifierDlg : public CCustomBackgroundDlg {
public:
    static constexpr UINT IDD = 455;
    static constexpr int kCode = 1352;
    static constexpr int kExtract = 3;
    static constexpr int kResultGroup = 1354;
    static constexpr int kResult = 1353;

    CQuizCodeVerifierDlg(LONG quizIdentifier, CWnd* parent);

    // Trims the code in the edit, checks it and shows the result line.
    void ExtractScore();
    CString ResultText() const;

protected:
    BOOL OnInitDialog() override;
    void SetResult(const CString& text);

    afx_msg void OnExtract();
    DECLARE_MESSAGE_MAP()

    LONG m_lQuizIdentifier;
    CStaticWithColor m_resultGroup;
    CStaticWithColor m_result;
};
