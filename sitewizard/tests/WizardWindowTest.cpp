// The wizard's window in the test process on the headless display, driven
// with the automation API as a user would: the checks on leaving each page,
// the keys, the build with its questions and the finished dialog's actions.
#include "sitewizard/DoravelDlg.h"
#include "sitewizard/MenuChoicePage.h"
#include "sitewizard/WindowResources.h"
#include "sitewizard/WizardDialogs.h"

#include "sitewizard/tests/Movies.h"
#include "sitewizard/tests/ProgramFolder.h"

#include "testing/ScratchFolder.h"

#include <display/presenter.h>
#include <user/automation.h>
#include <win32/msgbox.h>
#include <win32/process.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace ua = lintavo::user::automation;
namespace fs = std::filesystem;

std::string LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text.str();
}

struct Box {
    std::string text;
    UINT type;
};

class WizardWindow : public testing::Test {
protected:
    void SetUp() override
    {
        InstallProgramFolder(program);
        fs::create_directories(videos);
    }
    void TearDown() override
    {
        if (wizard && wizard->m_hWnd)
            wizard->DestroyWindow();
    }

    void Open(const char* commandLineProject = "")
    {
        wizard = std::make_unique<CDoravelDlg>(program);
        wizard->SetCommandLineProject(commandLineProject);
        ASSERT_TRUE(wizard->Create(CDoravelDlg::IDD));
        ua::Pump();
    }
    HWND Wizard() const { return wizard->m_hWnd; }
    HWND Item(HWND window, int id) const { return ::GetDlgItem(window, id); }
    HWND PageWindow(int number) const { return wizard->Page(number)->m_hWnd; }
    void Click(HWND window)
    {
        ua::ClickWindow(window);
        ua::Pump();
    }
    void Next() { Click(Item(Wizard(), IDC_NEXT)); }
    void SetText(int page, int id, const std::string& text)
    {
        ::SetWindowTextA(Item(PageWindow(page), id), text.c_str());
    }
    void Radio(int page, int id) { Click(Item(PageWindow(page), id)); }
    // The boxes shown while `action` runs, each answered with `answer`.
    std::vector<Box> Boxes(const std::function<void()>& action, int answer = IDOK)
    {
        std::vector<Box> boxes;
        ScopedMessageBoxResponder responder([&](HWND, LPCSTR text, LPCSTR caption, UINT type) {
            EXPECT_EQ(std::string(caption), "Pellicade");
            boxes.push_back({ text, type });
            return answer;
        });
        action();
        return boxes;
    }
    // Goes from page 1 to page 7 with a new project, size 800 and the first
    // style.
    void ToLastPage()
    {
        Next();
        Radio(2, IDC_SIZE_800);
        Next();
        ClickThumbnail(0);
        Next();
        Next();
        Next();
        Next();
        ASSERT_EQ(wizard->GetCurrentPage(), 7);
    }
    void ClickThumbnail(int index)
    {
        CMenuChoicePage* style = wizard->m_wndPage3.StylePage();
        ASSERT_NE(style, nullptr);
        ASSERT_GT(style->m_list.GetItemCount(), index);
        CRect cell = style->m_list.GetItem(index).cell;
        ua::Click(ua::ClientPoint(style->m_list.m_hWnd, cell.CenterPoint().x, cell.CenterPoint().y));
        ua::Pump();
    }

    ScratchFolder folder { "wizard-window" };
    std::string program = folder.path() + "/program/";
    std::string templates = program + "DoravelTemplates/";
    std::string videos = folder.path() + "/videos/";
    std::unique_ptr<CDoravelDlg> wizard;
};

TEST_F(WizardWindow, EachPageStopsNextWithItsMessage)
{
    Open();
    EXPECT_FALSE(::IsWindowVisible(Item(Wizard(), IDC_BACK)));
    // Back on page 1 does nothing.
    ::SendMessageA(Wizard(), WM_COMMAND, MAKEWPARAM(IDC_BACK, BN_CLICKED), LPARAM(Item(Wizard(), IDC_BACK)));
    EXPECT_EQ(wizard->GetCurrentPage(), 1);

    std::string missingPicture = videos + "deleted.jpg";
    ScratchFolder::Write(missingPicture, "picture");
    fs::remove(missingPicture);
    std::string missingProject = folder.path() + "/gone.rvq";
    struct Row {
        int page;
        std::function<void()> prepare;
        UINT message; // 0: Next goes on
        std::string path;
        UINT icon;
    };
    const Row rows[] = {
        { 1, [&] { Radio(1, IDC_OPEN_PROJECT); }, IDS_NO_PROJECT, "", MB_ICONEXCLAMATION },
        { 1, [&] { SetText(1, IDC_PROJECT_PATH, missingProject); }, IDS_PROJECT_MISSING, missingProject, MB_ICONHAND },
        { 1, [&] { Radio(1, IDC_NEW_PROJECT); }, 0, "", 0 },
        { 2, [] {}, IDS_NO_PAGE_SIZE, "", MB_ICONEXCLAMATION },
        { 2, [&] { Radio(2, IDC_SIZE_800); }, 0, "", 0 },
        { 3, [] {}, IDS_NO_STYLE, "", MB_ICONEXCLAMATION },
        { 3, [&] { ClickThumbnail(0); }, 0, "", 0 },
        { 4, [&] { SetText(4, IDC_PICTURE_PATH, missingPicture); }, IDS_PICTURE_MISSING, "", MB_ICONEXCLAMATION },
        { 4, [&] { SetText(4, IDC_PICTURE_PATH, ""); }, 0, "", 0 },
        { 5, [] {}, 0, "", 0 }, // an empty video list passes
        { 6, [] {}, 0, "", 0 },
        { 7, [] {}, IDS_NO_DESTINATION, "", MB_ICONEXCLAMATION },
        { 7, [&] { SetText(7, IDC_DESTINATION, folder.path() + "/program/DoravelTemplates/close.bmp/site"); },
          IDS_FOLDER_NOT_CREATED, folder.path() + "/program/DoravelTemplates/close.bmp/site\\", MB_ICONHAND },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("page " + std::to_string(row.page) + " message " + std::to_string(row.message));
        ASSERT_EQ(wizard->GetCurrentPage(), row.page);
        row.prepare();
        std::vector<Box> boxes = Boxes([&] { Next(); });
        if (row.message == 0) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(wizard->GetCurrentPage(), row.page + 1);
            EXPECT_TRUE(::IsWindowVisible(Item(Wizard(), IDC_BACK)));
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        std::string expected = LoadText(row.message);
        size_t at = expected.find("%s");
        if (at != std::string::npos)
            expected.replace(at, 2, row.path);
        EXPECT_EQ(boxes[0].text, expected);
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, row.icon);
        EXPECT_EQ(wizard->GetCurrentPage(), row.page);
        EXPECT_TRUE(::IsWindowVisible(PageWindow(row.page)));
    }
    // Back runs no checks and keeps the entries; arriving on page 1 hides
    // Back again.
    for (int page = 7; page > 1; --page) {
        Click(Item(Wizard(), IDC_BACK));
        EXPECT_EQ(wizard->GetCurrentPage(), page - 1);
    }
    EXPECT_FALSE(::IsWindowVisible(Item(Wizard(), IDC_BACK)));
    EXPECT_EQ(wizard->m_wndPage2.GetPageWidth(), 800);
}

TEST_F(WizardWindow, EnterActsAsNextAndEscapeDoesNothingAndCancelEndsAtOnce)
{
    // The wizard runs modally, as in the program: the keys go through the
    // dialog manager of its loop.
    CDoravelDlg modal(program);
    ua::AnswerNextModal([&](HWND window) {
        ::SetFocus(Item(modal.Page(1)->m_hWnd, IDC_NEW_PROJECT));
        ua::PressKey(VK_ESCAPE);
        ua::PressKey(VK_RETURN);
        ua::ClickWindow(::GetDlgItem(window, IDC_CANCEL));
    });
    std::vector<Box> boxes = Boxes([&] { EXPECT_EQ(modal.DoModal(), IDCANCEL); });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(modal.GetCurrentPage(), 2);
}

} // namespace
