// The wizard's other ways out of its pages, in the test process on the
// headless display: help for context 10, the system menu's about box, the
// minimised window's icon, the file and folder dialogs the pages open, and
// where the finished dialog appears.
#include "sitewizard/DoravelDlg.h"
#include "sitewizard/MenuChoicePage.h"
#include "sitewizard/WindowResources.h"
#include "sitewizard/program/DoravelApp.h"

#include "sitewizard/tests/Movies.h"
#include "sitewizard/tests/WizardFixture.h"

#include "testing/Bytes.h"
#include "testing/ScratchFolder.h"

#include <commdlg.h>
#include <shell/browse_folder.h>
#include <user/automation.h>
#include <user/common_dialogs.h>
#include <win32/process.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

namespace ua = lintavo::user::automation;
namespace fs = std::filesystem;

// The patterns of a file dialog's filter (the second of each pair).
std::vector<std::string> Patterns(const char* filter)
{
    std::vector<std::string> patterns;
    for (int field = 0; filter && *filter; ++field, filter += strlen(filter) + 1)
        if (field % 2 == 1)
            patterns.push_back(filter);
    return patterns;
}

class WizardRoutes : public WizardFixture {
protected:
    WizardRoutes()
        : WizardFixture("wizard-routes")
    {
    }
    void SetUp() override
    {
        WizardFixture::SetUp();
        Open();
    }
    void ToPage(int number)
    {
        while (wizard->GetCurrentPage() < number) {
            int before = wizard->GetCurrentPage();
            if (before == 2)
                Click(Item(PageWindow(2), IDC_SIZE_800));
            if (before == 3)
                wizard->m_wndPage3.SetSelectedThumbnail(program + "DoravelTemplates/template1_800.page_tn.gif");
            Next();
            ASSERT_EQ(wizard->GetCurrentPage(), before + 1);
        }
    }
};

TEST_F(WizardRoutes, HelpOpensThePageOfContext10)
{
    CDoravelApp app;
    std::string help = SITEWIZARD_SOURCE_DIR "/program/help";
    free(const_cast<char*>(app.m_pszHelpFilePath));
    app.m_pszHelpFilePath = strdup(help.c_str());
    std::vector<std::vector<std::string>> started;
    lintavo::win32::ScopedSpawnHook hook([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return DWORD(ERROR_SUCCESS);
    });
    // The wizard's Help button, the video dialog's (control 5 in both) and
    // the program's help command.
    Click(Item(Wizard(), IDC_HELP_BUTTON));
    ToPage(5);
    ua::AnswerNextModal([](HWND dialog) {
        ua::ClickWindow(::GetDlgItem(dialog, IDC_HELP_BUTTON));
        ua::Pump();
        ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Click(Item(PageWindow(5), IDC_ADD));
    EXPECT_EQ(wizard->m_wndPage5.GetVideoCount(), 0);
    app.OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, nullptr);
    std::vector<std::string> page { "xdg-open", help + "/index.htm" };
    EXPECT_EQ(started, (std::vector<std::vector<std::string>> { page, page, page }));
    int status = -1;
    std::string errors = testkit::RunAndCapture({ "/usr/bin/xmllint", "--noout", page[1] }, status);
    EXPECT_EQ(status, 0) << errors;
}

TEST_F(WizardRoutes, TheSystemMenuOpensTheAboutBoxAndTheMinimisedWindowShowsTheIcon)
{
    HMENU menu = ::GetSystemMenu(Wizard(), FALSE);
    ASSERT_NE(menu, nullptr);
    char text[64] = {};
    ASSERT_GT(::GetMenuStringA(menu, IDM_ABOUTBOX, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_STREQ(text, "&About Pellicade...");
    std::string caption, line;
    ua::AnswerNextModal([&](HWND dialog) {
        caption = ua::TextOf(dialog);
        line = ua::TextOf(::GetDlgItem(dialog, IDC_VERSION));
        ua::PressKey(VK_RETURN);
    });
    // Alt+Space opens the system menu; its item opens the about box.
    bool listed = false;
    ua::WhileMenuOpen([&](const std::vector<ua::OpenMenuView>& menus) {
        for (const ua::OpenMenuView& open : menus)
            for (const ua::MenuItemView& item : open.items)
                listed = listed || item.id == IDM_ABOUTBOX;
        EXPECT_TRUE(ua::ClickMenuItem("About Pellicade..."));
        return false;
    });
    ::SetFocus(Item(Wizard(), IDC_NEXT));
    ua::KeyDown(VK_MENU);
    ua::PressKey(VK_SPACE);
    ua::KeyUp(VK_MENU);
    ua::Pump();
    EXPECT_TRUE(listed);
    EXPECT_EQ(caption, "About Pellicade");
    EXPECT_EQ(line, "Pellicade Version 2.0 (build 54)");

    // Other system commands keep their meaning; minimised, the window's
    // drag icon is the one it shows in its caption.
    ::SendMessageA(Wizard(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ua::Pump();
    EXPECT_TRUE(::IsIconic(Wizard()));
    HICON shown = HICON(::SendMessageA(Wizard(), WM_GETICON, ICON_BIG, 0));
    EXPECT_NE(shown, nullptr);
    EXPECT_EQ(HICON(::SendMessageA(Wizard(), WM_QUERYDRAGICON, 0, 0)), shown);
    ::SendMessageA(Wizard(), WM_SYSCOMMAND, SC_RESTORE, 0);
    ua::Pump();
    EXPECT_FALSE(::IsIconic(Wizard()));
}

// The close box at the right end of the painted caption ends the wizard at
// once, from any page.
TEST_F(WizardRoutes, TheCaptionsCloseBoxEndsTheWizard)
{
    Next();
    RECT r {};
    ::GetWindowRect(Wizard(), &r);
    POINT box { r.right - 8, r.top + 11 };
    ASSERT_EQ(::SendMessageA(Wizard(), WM_NCHITTEST, 0, MAKELPARAM(box.x, box.y)), HTCLOSE);
    ua::Click(box);
    ua::Pump();
    EXPECT_FALSE(::IsWindowVisible(Wizard()));
}

TEST_F(WizardRoutes, EachPageTakesItsFileOrFolderFromItsDialog)
{
    std::string project = folder.path() + "/old.rvq";
    ScratchFolder::Write(project, "[TitlePage]\r\nTitleText=Old\r\n");
    std::string picture = videos + "title.gif";
    WriteGif(picture, 20, 20);
    std::string video = videos + "clip.gif";
    WriteGif(video, 16, 16);
    std::string saved = folder.path() + "/saved.rvq";
    std::string site = folder.path() + "/my site";

    struct Asked {
        bool save;
        std::vector<std::string> patterns;
        std::string defaultExtension;
    };
    std::vector<Asked> asked;
    std::optional<std::string> answer;
    lintavo::user::ScopedFileDialogResponder files([&](const lintavo::user::FileDialogRequest& request) {
        asked.push_back({ request.save, Patterns(request.ofn.lpstrFilter),
                          request.ofn.lpstrDefExt ? request.ofn.lpstrDefExt : "" });
        return answer ? std::optional<std::vector<std::string>>({ *answer }) : std::nullopt;
    });
    std::string browserTitle;
    lintavo::user::ScopedResponder<lintavo::shell::FolderBrowserResponder, lintavo::shell::SetFolderBrowserResponder>
        folders([&](const BROWSEINFOA& info) {
            browserTitle = info.lpszTitle ? info.lpszTitle : "";
            return answer;
        });

    // Page 1: the project, from the open dialog with the project filter;
    // Cancel keeps what the field held.
    Click(Item(PageWindow(1), IDC_OPEN_PROJECT));
    answer = project;
    Click(Item(PageWindow(1), IDC_BROWSE));
    EXPECT_EQ(ua::TextOf(Item(PageWindow(1), IDC_PROJECT_PATH)), project);
    answer.reset();
    Click(Item(PageWindow(1), IDC_BROWSE));
    EXPECT_EQ(ua::TextOf(Item(PageWindow(1), IDC_PROJECT_PATH)), project);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_FALSE(asked[0].save);
    EXPECT_NE(std::find(asked[0].patterns.begin(), asked[0].patterns.end(), "*.rvq"), asked[0].patterns.end());
    Click(Item(PageWindow(1), IDC_NEW_PROJECT));

    // Page 4: the title picture, from the picture dialog.
    ToPage(4);
    answer = picture;
    Click(Item(PageWindow(4), IDC_PICTURE_BROWSE));
    EXPECT_EQ(ua::TextOf(Item(PageWindow(4), IDC_PICTURE_PATH)), picture);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].patterns, std::vector<std::string> { "*.jpg;*.jpeg;*.gif" });

    // Page 5: the video dialog's Browse fills its file field.
    ToPage(5);
    answer = video;
    ua::AnswerNextModal([](HWND dialog) {
        ua::ClickWindow(::GetDlgItem(dialog, IDC_BROWSE));
        ua::Pump();
        ::SetWindowTextA(::GetDlgItem(dialog, IDC_VIDEO_TITLE), "Clip");
        ua::ClickWindow(::GetDlgItem(dialog, IDC_VIDEO_OK));
    });
    Click(Item(PageWindow(5), IDC_ADD));
    ASSERT_EQ(wizard->m_wndPage5.GetVideoCount(), 1);
    EXPECT_EQ(wizard->m_wndPage5.GetVideoFile(0), video);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_FALSE(asked[3].save);
    for (const char* pattern : { "*.avi", "*.wmv", "*.swf", "*.gif" }) {
        bool listed = false;
        for (const std::string& patterns : asked[3].patterns)
            listed = listed || patterns.find(pattern) != std::string::npos;
        EXPECT_TRUE(listed) << pattern;
    }

    // Page 6: the save dialog with ".rvq" writes the project there.
    ToPage(6);
    answer = saved;
    Click(Item(PageWindow(6), IDC_SAVE));
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_TRUE(asked[4].save);
    EXPECT_NE(asked[4].defaultExtension.find("rvq"), std::string::npos) << asked[4].defaultExtension;
    EXPECT_NE(ScratchFolder::Read(saved).find(video), std::string::npos);

    // Page 7: the folder browser with string 114; the folder comes back
    // with its closing separator.
    ToPage(7);
    answer = site;
    Click(Item(PageWindow(7), IDC_BROWSE));
    EXPECT_EQ(browserTitle, LoadText(IDS_SELECT_DESTINATION));
    EXPECT_EQ(ua::TextOf(Item(PageWindow(7), IDC_DESTINATION)), site + "\\");
}

TEST_F(WizardRoutes, TheFinishedDialogOpensOverTheMiddleOfTheWizard)
{
    // The wizard away from the screen's corner, so that the template's
    // place (the owner's top left) and the middle differ.
    ::SetWindowPos(Wizard(), nullptr, 60, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ToPage(7);
    ::SetWindowTextA(Item(PageWindow(7), IDC_DESTINATION), (folder.path() + "/site/").c_str());
    CRect dialog;
    ua::AnswerNextModal([&](HWND window) {
        ::GetWindowRect(window, &dialog);
        ua::ClickWindow(::GetDlgItem(window, IDC_CLOSE));
    });
    Next();
    CRect owner;
    ::GetWindowRect(Wizard(), &owner);
    ASSERT_FALSE(dialog.IsRectEmpty());
    EXPECT_NEAR(dialog.CenterPoint().x, owner.CenterPoint().x, 1);
    EXPECT_NEAR(dialog.CenterPoint().y, owner.CenterPoint().y, 1);
}

} // namespace
