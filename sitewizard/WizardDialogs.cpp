#include "sitewizard/WizardDialogs.h"

#include "sitewizard/DoravelDlg.h"
#include "sitewizard/WindowResources.h"

#include <cstring>

std::string ReplaceFirst(const std::string& text, const char* marker, const std::string& value)
{
    size_t at = text.find(marker);
    if (at == std::string::npos)
        return text;
    return text.substr(0, at) + value + text.substr(at + strlen(marker));
}

CAboutDlg::CAboutDlg()
    : CCustomBackgroundDlg(IDD, nullptr)
{
}

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CCustomBackgroundDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
}

BOOL CAboutDlg::OnInitDialog()
{
    CCustomBackgroundDlg::OnInitDialog();
    // The line is a format of the resource; only its "%i" is filled, so a
    // replaced template with other "%" signs shows them as they stand.
    CString line;
    GetDlgItemText(IDC_VERSION, line);
    SetDlgItemText(IDC_VERSION, ReplaceFirst(line.str(), "%i", std::to_string(CDoravelDlg::kBuild)).c_str());
    CenterWindow();
    return TRUE;
}

BEGIN_MESSAGE_MAP(CFinishedDialog, CCustomBackgroundDlg)
ON_BN_CLICKED(IDC_OPEN_FOLDER, OnOpenFolder)
ON_BN_CLICKED(IDC_VIEW, OnViewProject)
ON_BN_CLICKED(IDC_UPLOAD, OnUpload)
ON_BN_CLICKED(IDC_CLOSE, OnCloseButton)
END_MESSAGE_MAP()

CFinishedDialog::CFinishedDialog(CWnd* parent)
    : CCustomBackgroundDlg(IDD, parent)
{
}

// The template places the dialog at its owner's top left corner; it opens
// over the middle of the wizard instead.
BOOL CFinishedDialog::OnInitDialog()
{
    CCustomBackgroundDlg::OnInitDialog();
    CenterWindow();
    return TRUE;
}

BEGIN_MESSAGE_MAP(CVideoDimensionsDlg, CCustomBackgroundDlg)
ON_BN_CLICKED(IDC_DIMENSIONS_OK, OnOkButton)
END_MESSAGE_MAP()

CVideoDimensionsDlg::CVideoDimensionsDlg(CWnd* parent)
    : CCustomBackgroundDlg(IDD, parent)
{
}

BOOL CVideoDimensionsDlg::OnInitDialog()
{
    m_nPresetWidth = m_nWidth;
    m_nPresetHeight = m_nHeight;
    CCustomBackgroundDlg::OnInitDialog();
    CString text;
    GetDlgItemText(IDC_DIMENSIONS_TEXT, text);
    SetDlgItemText(IDC_DIMENSIONS_TEXT, ReplaceFirst(text.str(), "%s", m_strVideoPath).c_str());
    CenterWindow();
    return TRUE;
}

void CVideoDimensionsDlg::DoDataExchange(CDataExchange* pDX)
{
    CCustomBackgroundDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DIMENSIONS_OK, m_ok);
    DDX_Text(pDX, IDC_WIDTH, m_nWidth);
    DDV_MinMaxInt(pDX, m_nWidth, 1, 2000);
    DDX_Text(pDX, IDC_HEIGHT, m_nHeight);
    DDV_MinMaxInt(pDX, m_nHeight, 1, 2000);
}

// A value refused by OK may have been taken already: closing puts the
// presets back.
void CVideoDimensionsDlg::OnCancel()
{
    m_nWidth = m_nPresetWidth;
    m_nHeight = m_nPresetHeight;
    CCustomBackgroundDlg::OnCancel();
}

void CVideoDimensionsDlg::OnOkButton()
{
    CCustomBackgroundDlg::OnOK();
}
