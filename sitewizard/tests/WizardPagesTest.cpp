/*
 * Checks the values the wizard's pages hold, on page objects that have no window: values go in
 * through the setters and come back through the getters.
 */
#include "sitewizard/WizardPages.h"

#include <gtest/gtest.h>

TEST(WizardPages, HoldTheValuesTheShellReadsAndSets)
{
    CWizPage1 first;
    EXPECT_EQ(first.GetProjectPath(), "");
    first.SetProjectPath("");
    EXPECT_EQ(first.m_nMode, CWizPage1::NewProject);
    // A path that is not empty also switches the mode to opening a project; in "new project" mode
    // the getter would answer "".
    first.SetProjectPath("/p/site.rvq");
    EXPECT_EQ(first.GetProjectPath(), "/p/site.rvq");
    // "New project" keeps the typed path for a return to "Open existing".
    first.m_nMode = CWizPage1::NewProject;
    EXPECT_EQ(first.GetProjectPath(), "");
    first.m_nMode = CWizPage1::OpenExistingProject;
    EXPECT_EQ(first.GetProjectPath(), "/p/site.rvq");

    CWizPage2 size;
    EXPECT_EQ(size.GetPageWidth(), -1);
    // 640 is not a width on offer, so it clears the 1024 set before it.
    for (int width : { 800, 1024, 640, -1 }) {
        size.SetPageWidth(width);
        EXPECT_EQ(size.GetPageWidth(), width == 640 ? -1 : width);
    }

    CWizPage3 style("/t/");
    EXPECT_EQ(style.GetTemplateName(), "");
    struct Row {
        const char* thumbnail;
        const char* name;
    };
    // The name is the file name up to "_tn"'s ".page" part, in any case and after either
    // separator. The marker in a folder's name does not count.
    const Row rows[] = {
        { "/t/Blue_800.Page_TN.gif", "Blue_800" },
        { "C:\\T\\template2_1024.page_tn.jpg", "template2_1024" },
        { "/t/notes.txt", "" },
        { "/t.page_tn.d/plain.gif", "" },
    };
    for (const Row& row : rows) {
        style.SetSelectedThumbnail(row.thumbnail);
        EXPECT_EQ(style.GetTemplateName(), row.name) << row.thumbnail;
    }

    CWizPage5 list;
    EXPECT_EQ(list.GetVideoFile(0), "");
    list.AddVideo("/v/a.avi", "A");
    list.AddVideo("/v/b.swf", "B");
    // Adding selects the new entry. Removing clears the selection, even when another entry was the
    // one removed.
    EXPECT_EQ(list.GetSelection(), 1);
    EXPECT_EQ(list.GetVideoTitle(1), "B");
    EXPECT_EQ(list.GetVideoTitle(2), "");
    list.RemoveVideo(5);
    EXPECT_EQ(list.GetVideoCount(), 2);
    list.RemoveVideo(0);
    EXPECT_EQ(list.GetVideoFile(0), "/v/b.swf");
    EXPECT_EQ(list.GetSelection(), -1);

    CWizPage7 last;
    struct Folder {
        const char* typed;
        const char* used;
    };
    // A backslash is added only where neither separator closes the path; an empty path stays
    // empty.
    const Folder folders[] = { { "", "" }, { "C:/web", "C:/web\\" }, { "/srv/web/", "/srv/web/" }, { "D:\\", "D:\\" } };
    for (const Folder& folder : folders) {
        last.SetDestinationFolder(folder.typed);
        EXPECT_EQ(last.GetDestinationFolder(), folder.used);
    }
    EXPECT_FALSE(last.IsGetFlashOptionOn());
    last.EnableGetFlashOption(true);
    EXPECT_TRUE(last.IsGetFlashOptionOn());
    last.EnableGetFlashOption(false);
    EXPECT_FALSE(last.IsGetFlashOptionOn()); // checked, but disabled
}
