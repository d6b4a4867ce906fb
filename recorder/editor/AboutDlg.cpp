/*
 * Fills the dialog's version label and notices edit when it opens and decides, control by control,
 * who picks the colours. The notices are read from the current resource module, and a missing
 * resource just leaves the edit empty.
 */
#include "recorder/editor/AboutDlg.h"

#include <string>

BEGIN_MESSAGE_MAP(CAboutDlg, CCustomBackgroundDlg)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* pParent)
    : CCustomBackgroundDlg(IDD, pParent)
    , m_ok(kButtonPictures[0], kButtonPictures[1], kButtonPictures[2], kButtonPictures[3], kButtonPictures[4],
           kButtonKeyColor, FALSE, FALSE)
{
}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CCustomBackgroundDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
}

CString CAboutDlg::LoadNotices()
{
    HMODULE module = AfxGetResourceHandle();
    HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(kNoticesResource), "TEXT");
    if (!found)
        return CString();
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    const DWORD size = ::SizeofResource(module, found);
    if (!bytes)
        return CString();
    // The resource has no terminating zero of its own.
    const std::string text(static_cast<const char*>(bytes), size);
    return CString(text.c_str());
}

BOOL CAboutDlg::OnInitDialog()
{
    CCustomBackgroundDlg::OnInitDialog();
    CString format, version;
    // The label's own text is the format string, so a translated dialog must keep an integer
    // placeholder there for the build number to appear.
    GetDlgItemText(kVersionLabel, format);
    version.Format(format, kBuild);
    SetDlgItemText(kVersionLabel, version);
    SetDlgItemText(kNoticesEdit, LoadNotices());
    return TRUE;
}

// A read-only edit asks for its colours as a static control, so the notices edit is recognised by
// its id and not by nCtlColor alone. Calling CDialog directly skips the colouring of
// CCustomBackgroundDlg.
HBRUSH CAboutDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The notices and the icon keep the window system's colours; every
    // other control takes the dialog's.
    if (pWnd && (pWnd->GetDlgCtrlID() == static_cast<int>(kNoticesEdit) || nCtlColor == CTLCOLOR_EDIT))
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // The static control's type is a number in the low style bits, not a flag, so it is masked and
    // compared whole. Other window classes use these bits differently, hence the test for
    // CTLCOLOR_STATIC.
    if (pWnd && (pWnd->GetStyle() & SS_TYPEMASK) == SS_ICON && nCtlColor == CTLCOLOR_STATIC)
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    return CCustomBackgroundDlg::OnCtlColor(pDC, pWnd, nCtlColor);
}
