// The SCORM manifest dialog: the five texts in and out, the checks of OK
// in their order with the focus on the edit at fault, the identifier rule,
// Cancel, Help and its picture.
#include "recorder/export/ScormSettingsDlg.h"

#include "SettingsDialogDriver.h"

#include <gtest/gtest.h>

#include <string>

using namespace settings_dialogs;

namespace {

// These are compared whole with what BoxText finds, the longest child text of the message box, so
// spacing and punctuation count, down to "0 -9".
const char kBadId[] = "The manifest identifier must consist of characters A - Z, numbers 0 -9, with no spaces.";
const char kNoTitle[] = "A course title must be specified. Please correct this.";
const char kNoId[] = "A manifest identifier must be specified. Please correct this.";

// Gives each member a different text, so that an edit bound to the wrong member shows up as a
// wrong value.
void Fill(CSCORMSettingsDlg& dialog)
{
    dialog.m_strCourseTitle = "Course title";
    dialog.m_strCourseDescription = "About it";
    dialog.m_strMovieTitle = "Movie title";
    dialog.m_strKeywords = "one, two";
    dialog.m_strManifestID = "MY_MANIFEST_ID";
}

TEST(ScormSettingsDlg, ChecksOfOk)
{
    // Declared before the dialogs, so it outlives them: locals are destroyed in reverse order.
    HelpApp app;
    struct Row {
        const char* title;
        const char* description;
        const char* keywords;
        const char* id;
        // Also tells Submit whether to expect a box: a non-null text makes it queue an answer for
        // the message box before it sends IDOK.
        const char* message; // null: accepted
        int focused;
    };
    // The identifier rows mark out the rule: "course_2" and "_x" pass, so lower case, a leading
    // underscore and a later digit are fine, while "2course" fails on its first character. The
    // "\xc3\xa9" row is one accented letter in UTF-8, two bytes outside the allowed range.
    const Row rows[] = {
        { "Course", "", "", "MY_MANIFEST_ID", nullptr, 0 },
        { "Course", "d", "k", "course_2", nullptr, 0 },
        { "Course", "", "", "_x", nullptr, 0 },
        { "Course", "", "", "my id", kBadId, CSCORMSettingsDlg::kManifestIdEdit },
        { "Course", "", "", "my-id", kBadId, CSCORMSettingsDlg::kManifestIdEdit },
        { "Course", "", "", "\xc3\xa9", kBadId, CSCORMSettingsDlg::kManifestIdEdit },
        { "Course", "", "", "2course", kBadId, CSCORMSettingsDlg::kManifestIdEdit },
        { "", "", "", "MY_MANIFEST_ID", kNoTitle, CSCORMSettingsDlg::kCourseTitleEdit },
        { "Course", "", "", "", kNoId, CSCORMSettingsDlg::kManifestIdEdit },
        // The title is checked first.
        { "", "", "", "", kNoTitle, CSCORMSettingsDlg::kCourseTitleEdit },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "'" << row.title << "' '" << row.id << "'");
        CSCORMSettingsDlg dialog;
        Fill(dialog);
        // The lambda may capture the row by reference because Submit returns only after DoModal
        // has ended.
        const Outcome outcome = Submit(
            dialog,
            [&](HWND window) {
                SetText(window, CSCORMSettingsDlg::kCourseTitleEdit, row.title);
                SetText(window, CSCORMSettingsDlg::kCourseDescriptionEdit, row.description);
                SetText(window, CSCORMSettingsDlg::kKeywordsEdit, row.keywords);
                SetText(window, CSCORMSettingsDlg::kManifestIdEdit, row.id);
            },
            row.message != nullptr);
        if (!row.message) {
            EXPECT_EQ(outcome.result, IDOK);
            EXPECT_EQ(dialog.m_strCourseTitle, row.title);
            EXPECT_EQ(dialog.m_strCourseDescription, row.description);
            // No row writes this edit, so the text from Fill must come back through the dialog
            // unchanged.
            EXPECT_EQ(dialog.m_strMovieTitle, "Movie title");
            EXPECT_EQ(dialog.m_strKeywords, row.keywords);
            EXPECT_EQ(dialog.m_strManifestID, row.id);
        } else {
            // Submit leaves a refused dialog with Escape, hence IDCANCEL. That the refusal kept
            // the dialog open is shown by `stayed`, noted before Escape is pressed.
            EXPECT_EQ(outcome.result, IDCANCEL);
            EXPECT_TRUE(outcome.stayed);
            EXPECT_EQ(outcome.message, row.message);
            EXPECT_EQ(outcome.caption, "Quorvane Lintavo");
            EXPECT_EQ(outcome.focused, row.focused);
        }
    }
}

TEST(ScormSettingsDlg, OpensOnItsMembers)
{
    HelpApp app;
    CSCORMSettingsDlg dialog;
    Fill(dialog);
    std::string shown[5];
    // Queued before DoModal, which blocks until the dialog ends. The texts are copied out here
    // because the edits exist only while it runs.
    ua::AnswerNextModal([&](HWND window) {
        const int edits[] = { CSCORMSettingsDlg::kCourseTitleEdit, CSCORMSettingsDlg::kCourseDescriptionEdit,
                              CSCORMSettingsDlg::kMovieTitleEdit, CSCORMSettingsDlg::kKeywordsEdit,
                              CSCORMSettingsDlg::kManifestIdEdit };
        for (int i = 0; i < 5; ++i)
            shown[i] = ua::TextOf(::GetDlgItem(window, edits[i]));
        // Help comes before Escape, while the dialog is still open; HelpApp records the topic
        // instead of showing it.
        ua::ClickWindow(::GetDlgItem(window, CSCORMSettingsDlg::kHelpButton));
        ua::Pump();
        ua::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(shown[0], "Course title");
    EXPECT_EQ(shown[1], "About it");
    EXPECT_EQ(shown[2], "Movie title");
    EXPECT_EQ(shown[3], "one, two");
    EXPECT_EQ(shown[4], "MY_MANIFEST_ID");
    // The whole vector is compared, so a second request fails the test just as a wrong topic does.
    EXPECT_EQ(app.topics, (std::vector<DWORD_PTR> { 25 }));
}

TEST(ScormSettingsDlg, LooksAsItsPicture)
{
    HelpApp app;
    CSCORMSettingsDlg dialog;
    Fill(dialog);
    // Created modeless, so the test itself keeps control while the window is drawn and compared;
    // without a window there is nothing to compare, hence ASSERT.
    ASSERT_TRUE(dialog.Create(CSCORMSettingsDlg::IDD, nullptr));
    ExpectPicture(dialog, "scorm_settings.png");
    dialog.DestroyWindow();
}

} // namespace
