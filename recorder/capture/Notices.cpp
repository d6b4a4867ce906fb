/*
 * Asks for, shows and stores the user's choice about each notice. The constructors pass a switch
 * name down to CRecordingNotice; IsSwitchOn reads such a switch and CloseWith clears it. Texts are
 * loaded in OnInitDialog, after the base class has attached the controls through DoDataExchange.
 */
#include "recorder/capture/Notices.h"

#include "recorder/capture/Themes.h"

// Keeps the pointer, not a copy of the text, so switchName has to outlive the dialog.
CRecordingNotice::CRecordingNotice(UINT nIDTemplate, const char* switchName, CWnd* pParent)
    : CCustomBackgroundDlg(nIDTemplate, pParent)
    , m_pszSwitch(switchName)
{
}

bool CRecordingNotice::IsSwitchOn(const char* switchName)
{
    CWinApp* app = AfxGetApp();
    // Only 1 counts as on: a stored 0 or 2 hides the notice. Without an application object it is
    // shown.
    return !app || app->GetProfileInt(kSection, switchName, 1) == 1;
}

void CRecordingNotice::DoDataExchange(CDataExchange* pDX)
{
    CCustomBackgroundDlg::DoDataExchange(pDX);
    DDX_Check(pDX, kDontShowAgain, m_bDontShowAgain);
}

void CRecordingNotice::CloseWith(int result)
{
    // Copies the box into m_bDontShowAgain while the controls still exist. An unticked box writes
    // nothing, so the stored switch stays as it was.
    UpdateData(TRUE);
    if (m_bDontShowAgain)
        if (CWinApp* app = AfxGetApp())
            app->WriteProfileInt(kSection, m_pszSwitch, 0);
    EndDialog(result);
}

CBeginRecordingInfoDialog::CBeginRecordingInfoDialog(const CString& stopKey, CWnd* pParent)
    : CRecordingNotice(IDD, kSwitch, pParent)
    , m_strStopKey(stopKey)
{
}

void CBeginRecordingInfoDialog::DoDataExchange(CDataExchange* pDX)
{
    CRecordingNotice::DoDataExchange(pDX);
    DDX_Control(pDX, kExplanation, m_explanation);
    DDX_Control(pDX, kTitle, m_title);
}

BOOL CBeginRecordingInfoDialog::OnInitDialog()
{
    CRecordingNotice::OnInitDialog();
    CString format, text, explanation;
    format.LoadString(kStopFormat);
    // The loaded string is the format itself and gets one string argument, so it may hold a single
    // %s and no other conversion.
    text.Format(format, static_cast<const char*>(m_strStopKey));
    SetDlgItemText(kStopText, text);
    explanation.LoadString(kExplanationText);
    m_explanation.SetWindowText(explanation);
    return TRUE;
}

BEGIN_MESSAGE_MAP(CCaptureTipDlg, CRecordingNotice)
ON_BN_CLICKED(CCaptureTipDlg::kAdjust, CCaptureTipDlg::OnAdjust)
ON_BN_CLICKED(CCaptureTipDlg::kDontAdjust, CCaptureTipDlg::OnDontAdjust)
END_MESSAGE_MAP()

CCaptureTipDlg::CCaptureTipDlg(CWnd* pParent)
    : CRecordingNotice(IDD, kSwitch, pParent)
{
}

void CCaptureTipDlg::DoDataExchange(CDataExchange* pDX)
{
    CRecordingNotice::DoDataExchange(pDX);
    DDX_Control(pDX, kText, m_text);
}

BOOL CCaptureTipDlg::OnInitDialog()
{
    CRecordingNotice::OnInitDialog();
    CString text;
    text.LoadString(kTipText);
    m_text.SetWindowText(text);
    SwitchThemeOff(::GetDlgItem(m_hWnd, kDontShowAgain));
    return TRUE;
}

CSoundCardInfoDlg::CSoundCardInfoDlg(CWnd* pParent)
    : CRecordingNotice(IDD, kSwitch, pParent)
{
}

BOOL CSoundCardInfoDlg::OnInitDialog()
{
    CRecordingNotice::OnInitDialog();
    SwitchThemeOff(::GetDlgItem(m_hWnd, kDontShowAgain));
    return TRUE;
}
