#include "recorder/capture/SettingsPage.h"

#include "recorder/controls/CustomBackgroundDlg.h"

BEGIN_MESSAGE_MAP(CSettingsPage, CNoCancelDlg)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CSettingsPage::CSettingsPage(UINT nIDTemplate, CWnd* pParent)
    : CNoCancelDlg(nIDTemplate, pParent)
    , m_nTemplate(nIDTemplate)
{
    m_background.CreateSolidBrush(CCustomBackgroundDlg::kBackground);
}

CSettingsPage::~CSettingsPage()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CSettingsPage::Create(CWnd* parent)
{
    return CNoCancelDlg::Create(m_nTemplate, parent);
}

BOOL CSettingsPage::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, CCustomBackgroundDlg::kBackground);
    return TRUE;
}

HBRUSH CSettingsPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH brush = CNoCancelDlg::OnCtlColor(pDC, pWnd, nCtlColor);
    if (nCtlColor == CTLCOLOR_DLG)
        return static_cast<HBRUSH>(m_background.GetSafeHandle());
    if (nCtlColor != CTLCOLOR_STATIC && nCtlColor != CTLCOLOR_BTN)
        return brush;
    // Texts, check boxes and radio buttons over the page's colour.
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetBkColor(CCustomBackgroundDlg::kBackground);
    return static_cast<HBRUSH>(m_background.GetSafeHandle());
}
