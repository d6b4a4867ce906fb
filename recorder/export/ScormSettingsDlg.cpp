/*
 * Edits the texts of a course manifest. The caller sets the members before the dialog runs;
 * OnInitDialog copies them to the edits and OnOK copies them back, then checks the title and the
 * identifier, closing only when both pass.
 */
#include "recorder/export/ScormSettingsDlg.h"

namespace {

constexpr UINT kProductName = 101;

// Plain ASCII ranges, unlike isdigit and isalpha, do not depend on the locale and take negative
// char values.
bool IsCDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsCLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

CSCORMSettingsDlg::CSCORMSettingsDlg(CWnd* pParent)
    : CMovieSettingsDlgBase(IDD, pParent)
{
}

// Accepts "course_1" and "_1"; refuses the empty text, "1course" for its first character and
// "my-course" for the hyphen.
bool CSCORMSettingsDlg::IsManifestIdentifier(const CString& id)
{
    const char* text = id;
    if (!*text || IsCDigit(*text))
        return false;
    for (const char* c = text; *c; ++c)
        if (!IsCLetter(*c) && !IsCDigit(*c) && *c != '_')
            return false;
    return true;
}

BOOL CSCORMSettingsDlg::OnInitDialog()
{
    CMovieSettingsDlgBase::OnInitDialog();
    SetDlgItemText(kCourseTitleEdit, m_strCourseTitle);
    SetDlgItemText(kCourseDescriptionEdit, m_strCourseDescription);
    SetDlgItemText(kMovieTitleEdit, m_strMovieTitle);
    SetDlgItemText(kKeywordsEdit, m_strKeywords);
    SetDlgItemText(kManifestIdEdit, m_strManifestID);
    return TRUE;
}

void CSCORMSettingsDlg::Refuse(UINT message, int edit)
{
    CString text, caption;
    text.LoadString(message);
    caption.LoadString(kProductName);
    MessageBox(text, caption, MB_OK | MB_ICONWARNING);
    if (CWnd* control = GetDlgItem(edit))
        control->SetFocus();
}

void CSCORMSettingsDlg::OnOK()
{
    // All five are read before any check, so the members hold the typed texts even when OK is
    // refused and the dialog stays open.
    GetDlgItemText(kCourseTitleEdit, m_strCourseTitle);
    GetDlgItemText(kCourseDescriptionEdit, m_strCourseDescription);
    GetDlgItemText(kMovieTitleEdit, m_strMovieTitle);
    GetDlgItemText(kKeywordsEdit, m_strKeywords);
    GetDlgItemText(kManifestIdEdit, m_strManifestID);
    if (m_strCourseTitle.IsEmpty())
        return Refuse(IDS_SCORM_NO_COURSE_TITLE, kCourseTitleEdit);
    if (m_strManifestID.IsEmpty())
        return Refuse(IDS_SCORM_NO_MANIFEST_ID, kManifestIdEdit);
    // The identifier is the manifest's XML ID: it may not begin with a
    // digit either, or the manifest fails validation.
    if (!IsManifestIdentifier(m_strManifestID))
        return Refuse(IDS_SCORM_BAD_MANIFEST_ID, kManifestIdEdit);
    EndDialog(IDOK);
}
