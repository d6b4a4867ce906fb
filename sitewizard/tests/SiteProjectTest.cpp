/*
 * Saves a wizard's pages to a project file, loads the file into a wizard and compares both the
 * bytes and the values. The tests go through saving and loading only, with a scratch folder
 * serving as the program folder. They cover the exact file format, saving over a longer list,
 * saves that fail midway, and the limits that loading keeps to. A save goes to a .tmp file beside
 * the project first, so the tests also check that this file is gone afterwards, whether the save
 * succeeded or failed.
 */
#include "sitewizard/DoravelDlg.h"

#include "testing/ScratchFolder.h"

#include <win32/file_fault.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

// Compared byte for byte with a saved file, so key order and CR LF line ends count. A line break
// inside a value is written as character codes between bars, |13||10| for CR LF, because a real
// one would end the entry. Video keys count from 1, while the list in the wizard counts from 0.
const char kExample[] = "[TemplateDesign]\r\n"
                        "PageWidth=800\r\n"
                        "TemplateName=template2_800\r\n"
                        "[TitlePage]\r\n"
                        "TitleText=My videos\r\n"
                        "DescriptionText=First line|13||10|Second line\r\n"
                        "PictureFilePath=C:\\Pictures\\logo.gif\r\n"
                        "[VideoFiles]\r\n"
                        "VideoFile1=C:\\Videos\\intro.swf\r\n"
                        "VideoTitle1=Introduction\r\n";

// Sets the values that kExample spells out, so the two must be changed together. The style name
// comes from the thumbnail's file name without .page_tn.gif.
void FillExample(CDoravelDlg& wizard)
{
    wizard.m_wndPage2.SetPageWidth(800);
    wizard.m_wndPage3.SetSelectedThumbnail(wizard.TemplateFolder() + "template2_800.page_tn.gif");
    wizard.m_wndPage4.SetTitle("My videos");
    wizard.m_wndPage4.SetDescription("First line\r\nSecond line");
    wizard.m_wndPage4.SetPictureFilePath("C:\\Pictures\\logo.gif");
    wizard.m_wndPage5.AddVideo("C:\\Videos\\intro.swf", "Introduction");
}

class SiteProject : public testing::Test {
protected:
    ScratchFolder folder { "site-project" };
    std::string program = folder.path() + "/";
    std::string project = folder / "My site.rvq";
};

TEST_F(SiteProject, WritesTheExampleFileAndReadsItBack)
{
    CDoravelDlg wizard(program);
    FillExample(wizard);
    ASSERT_TRUE(wizard.SaveProject(project.c_str()));
    EXPECT_EQ(ScratchFolder::Read(project), kExample);
    EXPECT_FALSE(std::filesystem::exists(project + ".tmp"));

    CDoravelDlg reader(program);
    std::vector<std::string> skipped;
    reader.LoadProject(project.c_str(), &skipped);
    EXPECT_EQ(reader.GetCaption(), "Pellicade - My site.rvq");
    EXPECT_EQ(reader.m_wndPage2.GetPageWidth(), 800);
    // No templates are installed here, so the style is checked as a remembered name and not as a
    // selected thumbnail.
    EXPECT_EQ(reader.m_wndPage3.GetRememberedStyle(), "template2_800");
    EXPECT_EQ(reader.m_wndPage4.GetTitle(), "My videos");
    EXPECT_EQ(reader.m_wndPage4.GetDescription(), "First line\r\nSecond line");
    EXPECT_EQ(reader.m_wndPage4.GetPictureFilePath(), "C:\\Pictures\\logo.gif");
    ASSERT_EQ(reader.m_wndPage5.GetVideoCount(), 1);
    EXPECT_EQ(reader.m_wndPage5.GetVideoFile(0), "C:\\Videos\\intro.swf");
    EXPECT_EQ(reader.m_wndPage5.GetVideoTitle(0), "Introduction");
    EXPECT_EQ(reader.m_wndPage6.GetProjectPath(), project);
    EXPECT_TRUE(skipped.empty());
}

TEST_F(SiteProject, SavingOverALongerListKeepsNoOldKeysAndTheOrder)
{
    CDoravelDlg wizard(program);
    FillExample(wizard);
    // These titles contain characters that mean something in the file itself: the equals sign,
    // brackets, quotes and the bar used for codes. They must come back unchanged.
    wizard.m_wndPage5.AddVideo("/videos/b.avi", "B = [second]");
    wizard.m_wndPage5.AddVideo("/videos/c.wmv", "\"C|third\"");
    ASSERT_TRUE(wizard.SaveProject(project.c_str()));

    CDoravelDlg reader(program);
    reader.LoadProject(project.c_str());
    ASSERT_EQ(reader.m_wndPage5.GetVideoCount(), 3);
    const char* titles[] = { "Introduction", "B = [second]", "\"C|third\"" };
    const char* paths[] = { "C:\\Videos\\intro.swf", "/videos/b.avi", "/videos/c.wmv" };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reader.m_wndPage5.GetVideoTitle(i), titles[i]);
        EXPECT_EQ(reader.m_wndPage5.GetVideoFile(i), paths[i]);
    }

    // Removed from the end, so the index of the other entry does not shift. The second save must
    // then drop the keys numbered 2 and 3, which the comparison with kExample proves.
    wizard.m_wndPage5.RemoveVideo(2);
    wizard.m_wndPage5.RemoveVideo(1);
    ASSERT_TRUE(wizard.SaveProject(project.c_str()));
    EXPECT_EQ(ScratchFolder::Read(project), kExample);
}

TEST_F(SiteProject, AFailedSaveLeavesTheOldFileAsItWas)
{
    ScratchFolder::Write(project, "[TemplateDesign]\r\nPageWidth=1024\r\n");
    CDoravelDlg wizard(program);
    FillExample(wizard);
    for (int nth : { 1, 4, 7 }) {
        SCOPED_TRACE(nth);
        // The fault is set on the .tmp file, at an early, a middle and a later write, so a partly
        // written save is covered too. It is cleared before the old project is read back, and so
        // does not reach the next pass.
        lintavo::win32::InjectFileFault((project + ".tmp").c_str(), lintavo::win32::FileOperation::Write, nth, EIO);
        EXPECT_FALSE(wizard.SaveProject(project.c_str()));
        lintavo::win32::ClearFileFaults();
        EXPECT_EQ(ScratchFolder::Read(project), "[TemplateDesign]\r\nPageWidth=1024\r\n");
        EXPECT_FALSE(std::filesystem::exists(project + ".tmp"));
    }
    // A folder in the file's place cannot be replaced.
    std::filesystem::create_directory(folder / "folder.rvq");
    EXPECT_FALSE(wizard.SaveProject((folder / "folder.rvq").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "folder.rvq"));
}

TEST_F(SiteProject, LoadingKeepsToTheReadLimitsAndTheList)
{
    std::string longTitle(1200, 'x');
    // Reading goes on past the second entry, which is left out and reported, so VideoFile3 lands
    // at index 1. The gap at VideoFile4 ends the list, and VideoFile5 is never reached. The first
    // title has 1200 characters, of which 999 are kept. The upper-case extension .AVI is accepted.
    ScratchFolder::Write(project,
                         "[TemplateDesign]\r\n"
                         "PageWidth=1024\r\n"
                         "TemplateName=template3_1024\r\n"
                         "[VideoFiles]\r\n"
                         "VideoFile1=/v/one.AVI\r\n"
                         "VideoTitle1="
                             + longTitle
                             + "\r\n"
                               "VideoFile2=/home/me/.ssh/id_rsa\r\n"
                               "VideoTitle2=Harmless\r\n"
                               "VideoFile3=/v/three.gif\r\n"
                               "VideoFile5=/v/five.swf\r\n"
                               "VideoTitle5=Never read\r\n");
    std::filesystem::create_directory(folder / "DoravelTemplates");
    ScratchFolder::Write(folder / "DoravelTemplates/Template3_1024.Page_TN.gif", "GIF89a");

    CDoravelDlg wizard(program);
    wizard.m_wndPage4.SetTitle("typed before");
    std::vector<std::string> skipped;
    wizard.LoadProject(project.c_str(), &skipped);
    EXPECT_EQ(wizard.m_wndPage2.GetPageWidth(), 1024);
    // Page 3 is given the width here, before its name filter and thumbnail are checked. The
    // project says template3_1024, yet the file is found as Template3_1024.
    wizard.m_wndPage3.SetPageWidth(wizard.m_wndPage2.GetPageWidth());
    EXPECT_EQ(wizard.m_wndPage3.GetNameFilter(), "_1024.page_tn.");
    EXPECT_EQ(wizard.m_wndPage3.GetSelectedThumbnail(), folder / "DoravelTemplates/Template3_1024.Page_TN.gif");
    // The style keeps the case of its file.
    EXPECT_EQ(wizard.m_wndPage3.GetTemplateName(), "Template3_1024");
    // Missing keys read as empty.
    EXPECT_EQ(wizard.m_wndPage4.GetTitle(), "");

    ASSERT_EQ(wizard.m_wndPage5.GetVideoCount(), 2);
    EXPECT_EQ(wizard.m_wndPage5.GetVideoFile(0), "/v/one.AVI");
    EXPECT_EQ(wizard.m_wndPage5.GetVideoTitle(0), std::string(999, 'x'));
    EXPECT_EQ(wizard.m_wndPage5.GetVideoFile(1), "/v/three.gif");
    EXPECT_EQ(wizard.m_wndPage5.GetVideoTitle(1), "");
    EXPECT_EQ(skipped, std::vector<std::string> { "/home/me/.ssh/id_rsa" });

    // The same project again, named in another case: the list and its
    // changes stay, the rest is read again.
    wizard.m_wndPage5.RemoveVideo(0);
    // The new file has no video section, so the one video that remains shows that the list was not
    // read again. The page width does come from the file: with 77 in it, the page reports -1 and
    // no longer 1024.
    ScratchFolder::Write(project, "[TemplateDesign]\r\nPageWidth=77\r\n");
    std::string otherCase = project;
    otherCase.replace(otherCase.size() - 4, 4, ".RVQ");
    wizard.LoadProject(otherCase.c_str());
    EXPECT_EQ(wizard.m_wndPage5.GetVideoCount(), 1);
    EXPECT_EQ(wizard.m_wndPage2.GetPageWidth(), -1);
    // An empty style keeps the remembered one.
    EXPECT_EQ(wizard.m_wndPage3.GetRememberedStyle(), "template3_1024");
}

} // namespace
