// The five texts of a course package's manifest: course title, description,
// movie title, keywords and the manifest identifier. OK takes them only
// with a title and an identifier that can stand as an XML ID of letters,
// digits and underscores, not starting with a digit.
#pragma once

#include "recorder/export/MovieSettingsDlgs.h"

class CSCORMSettingsDlg : public CMovieSettingsDlgBase {
public:
    static constexpr UINT IDD = IDD_SCORM_SETTINGS;
    static constexpr int kCourseTitleEdit = IDC_SCORM_COURSE_TITLE;
    static constexpr int kCourseDescriptionEdit = IDC_SCORM_COURSE_DESCRIPTION;
    static constexpr int kMovieTitleEdit = IDC_SCORM_MOVIE_TITLE;
    static constexpr int kKeywordsEdit = IDC_SCORM_KEYWORDS;
    static constexpr int kManifestIdEdit = IDC_SCORM_MANIFEST_ID;

    explicit CSCORMSettingsDlg(CWnd* pParent = nullptr);

    // Whether the text may stand as the manifest's identifier.
    static bool IsManifestIdentifier(const CString& id);

    CString m_strCourseTitle;
    CString m_strCourseDescription;
    CString m_strMovieTitle;
    CString m_strKeywords;
    CString m_strManifestID;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // Tells why OK is refused and puts the focus on the edit at fault.
    void Refuse(UINT message, int edit);
};
