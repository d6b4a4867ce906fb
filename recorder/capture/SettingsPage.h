// The base of the recording settings' pages: a child dialog that does not
// close on Enter or Escape, painted in the settings dialog's background
// colour, its static texts drawn without a background of their own.
#pragma once

#include "recorder/controls/SmallDialogs.h"

class CSettingsPage : public CNoCancelDlg {
public:
    explicit CSettingsPage(UINT nIDTemplate, CWnd* pParent = nullptr);
    ~CSettingsPage() override;

    // Makes the page as a child of parent.
    BOOL Create(CWnd* parent);

protected:
    void OnOK() override { }
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    UINT m_nTemplate;
    CBrush m_background;
};
