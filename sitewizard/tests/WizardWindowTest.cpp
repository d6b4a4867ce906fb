// The wizard's window in the test process on the headless display, driven
// with the automation API as a user would: the checks on leaving each page,
// the keys, the build with its questions and the finished dialog's actions.
#include "sitewizard/DoravelDlg.h"
#include "sitewizard/MenuChoicePage.h"
#include "sitewizard/WindowResources.h"
#include "sitewizard/WizardDialogs.h"

#include "sitewizard/tests/Movies.h"
#include "sitewizard/tests/WizardFixture.h"

#include "testing/ScratchFolder.h"

#include <display/presenter.h>
#include <gdi/internal.h>
#include <user/automation.h>
#include <win32/msgbox.h>
#include <win32/process.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

namespace ua = lintavo::user::automation;
namespace fs = std::filesystem;

// The caption is not kept, because Boxes checks it for each box.
struct Box {
    std::string text;
    UINT type;
};

class WizardWindow : public WizardFixture {
protected:
    WizardWindow()
        : WizardFixture("wizard-window")
    {
    }
    // Sets the control's text directly, without key strokes; the page takes it up when Next is
    // clicked.
    void SetText(int page, int id, const std::string& text)
    {
        ::SetWindowTextA(Item(PageWindow(page), id), text.c_str());
    }
    void Radio(int page, int id) { Click(Item(PageWindow(page), id)); }
    // The boxes shown while `action` runs, each answered with `answer`.
    std::vector<Box> Boxes(const std::function<void()>& action, int answer = IDOK)
    {
        // The responder is in place only until this function returns, so the action must have
        // shown its boxes by then. Without an entry in the list, no box appeared.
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
        // Pages 4, 5 and 6 let Next pass with nothing entered, so three clicks lead from page 4 to
        // page 7.
        Next();
        Next();
        Next();
        // A failed ASSERT in a helper returns from the helper only; the test that called it runs
        // on.
        ASSERT_EQ(wizard->GetCurrentPage(), 7);
    }
    void ClickThumbnail(int index)
    {
        CMenuChoicePage* style = wizard->m_wndPage3.StylePage();
        ASSERT_NE(style, nullptr);
        ASSERT_GT(style->m_list.GetItemCount(), index);
        // The cell is in the list's client coordinates, while the click takes a point on the
        // screen, so ClientPoint converts it.
        CRect cell = style->m_list.GetItem(index).cell;
        ua::Click(ua::ClientPoint(style->m_list.m_hWnd, cell.CenterPoint().x, cell.CenterPoint().y));
        ua::Pump();
    }
};

TEST_F(WizardWindow, EachPageStopsNextWithItsMessage)
{
    Open();
    // Back is hidden on page 1 and cannot be clicked, so its command is sent to the window
    // directly.
    EXPECT_FALSE(::IsWindowVisible(Item(Wizard(), IDC_BACK)));
    // Back on page 1 does nothing.
    ::SendMessageA(Wizard(), WM_COMMAND, MAKEWPARAM(IDC_BACK, BN_CLICKED), LPARAM(Item(Wizard(), IDC_BACK)));
    EXPECT_EQ(wizard->GetCurrentPage(), 1);

    // Written and removed again, so that the folder exists and only the file is missing.
    std::string missingPicture = videos + "deleted.jpg";
    ScratchFolder::Write(missingPicture, "picture");
    fs::remove(missingPicture);
    std::string missingProject = folder.path() + "/gone.rvq";
    struct Row {
        int page;
        std::function<void()> prepare;
        UINT message; // 0: Next goes on
        // Takes the place of "%s" in the message's text.
        std::string path;
        UINT icon;
    };
    // The rows share one wizard and depend on their order: each starts on the page where the one
    // before ended, and a page's refusals come before the row that passes it. The last destination
    // runs through close.bmp, so the folder cannot be made, and the message names it with the
    // backslash the page added.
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
        // On the wrong page the remaining rows would mean nothing, so the test stops here.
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
        // The expected text comes from the string table, so the test does not depend on the
        // wording.
        std::string expected = LoadText(row.message);
        size_t at = expected.find("%s");
        if (at != std::string::npos)
            expected.replace(at, 2, row.path);
        EXPECT_EQ(boxes[0].text, expected);
        // The type also carries the buttons; the mask leaves the icon alone.
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, row.icon);
        EXPECT_EQ(wizard->GetCurrentPage(), row.page);
        EXPECT_TRUE(::IsWindowVisible(PageWindow(row.page)));
    }
    // Back runs no checks and keeps the entries; arriving on page 1 hides
    // Back again.
    for (int page = 7; page > 1; --page) {
        // Page 7 still holds the destination that was just refused, so a check on the way back
        // would stop here.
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
    // The answer is set up before DoModal, which does not return until the dialog ends; the steps
    // run once it is open.
    ua::AnswerNextModal([&](HWND window) {
        ::SetFocus(Item(modal.Page(1)->m_hWnd, IDC_NEW_PROJECT));
        // Escape comes first: if it closed the wizard, Enter could no longer reach page 2.
        ua::PressKey(VK_ESCAPE);
        ua::PressKey(VK_RETURN);
        ua::ClickWindow(::GetDlgItem(window, IDC_CANCEL));
    });
    std::vector<Box> boxes = Boxes([&] { EXPECT_EQ(modal.DoModal(), IDCANCEL); });
    EXPECT_TRUE(boxes.empty());
    // Escape left page 1 and Enter went on to page 2, where Cancel ended the wizard without a
    // question.
    EXPECT_EQ(modal.GetCurrentPage(), 2);
}

// What the shell was asked to start, each answered with `result`.
struct Starts {
    // The hook keeps `this`, so the object must stay where it was made: a copied hook would still
    // write into the first object's list.
    explicit Starts(DWORD result = ERROR_SUCCESS)
        : hook([this, result](const std::vector<std::string>& argv) {
            started.push_back(argv);
            return result;
        })
    {
    }
    // Declared before `hook`, so the list is ready when the hook is set and still there when it is
    // removed.
    std::vector<std::vector<std::string>> started;
    lintavo::win32::ScopedSpawnHook hook;
};

std::string RunningProgramFolder()
{
    char path[4096] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    // The uploader is expected beside the running program, which here is the test itself.
    // parent_path drops the closing slash, so it is put back.
    return fs::path(path).parent_path().string() + "/";
}

TEST_F(WizardWindow, TheBuildAsksOnceForAFolderWithFilesAndNotForANewOrEmptyOne)
{
    Open();
    ToLastPage();
    std::string full = folder.path() + "/full/";
    // Creates "full" along with "sub". The three files and the folder together must still lead to
    // one question, not one for each.
    fs::create_directories(full + "sub");
    for (const char* name : { "a.txt", "b.txt", "c.txt" })
        ScratchFolder::Write(full + name, name);
    SetText(7, IDC_DESTINATION, full);
    // Answering No leaves the folder as it was and the wizard on page 7, so the next destination
    // can be typed straight away.
    std::vector<Box> boxes = Boxes([&] { Next(); }, IDNO);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LoadText(IDS_FOLDER_NOT_EMPTY));
    // Both masks together check the icon and the buttons and ignore any other flags.
    EXPECT_EQ(boxes[0].type & (MB_ICONMASK | MB_TYPEMASK), UINT(MB_ICONQUESTION | MB_YESNO));
    EXPECT_FALSE(fs::exists(full + "index.htm"));
    EXPECT_EQ(wizard->GetCurrentPage(), 7);

    // A new folder (two levels) and an empty one: no question, the site is
    // built and the finished dialog's Close ends the wizard.
    std::string empty = folder.path() + "/empty";
    fs::create_directories(empty);
    // One wizard serves both folders: finishing only hides its window, which is shown again at the
    // end of each round.
    for (const std::string& destination : { folder.path() + "/new/deeper", empty }) {
        SCOPED_TRACE(destination);
        ASSERT_TRUE(::IsWindowVisible(Wizard()));
        SetText(7, IDC_DESTINATION, destination);
        // Catches whatever the finished dialog would start, so no real program runs; Close must
        // start none.
        Starts starts;
        // Must be set before Next, which does not return until the finished dialog is closed.
        ua::AnswerNextModal([](HWND dialog) { ua::ClickWindow(::GetDlgItem(dialog, IDC_CLOSE)); });
        boxes = Boxes([&] { Next(); });
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(fs::exists(destination + "/index.htm"));
        EXPECT_TRUE(starts.started.empty());
        EXPECT_FALSE(::IsWindowVisible(Wizard()));
        ::ShowWindow(Wizard(), SW_SHOW);
    }
}

TEST_F(WizardWindow, TheFinishedDialogsChoicesOpenTheSiteOrStartTheUploader)
{
    Open();
    ToLastPage();
    // Two blanks in a row and quotes would be lost or split if the path went through a command
    // line at any point, so the list of arguments below shows that it arrives whole.
    std::string site = folder.path() + "/my  site \"quoted\"";
    SetText(7, IDC_DESTINATION, site);
    // The page adds a backslash to a path without a closing separator, and the uploader receives
    // it in that form.
    std::string destination = site + "\\";
    struct Row {
        const char* name;
        std::function<void(HWND)> answer;
        // What the start of the program reports back; an error stands for a program that is not
        // there.
        DWORD startResult;
        std::vector<std::string> argv;
        // 0 when no message is expected.
        UINT message;
        bool wizardEnds;
    };
    // The id is copied into the inner function, because that runs long after `click` has returned.
    auto click = [](int id) { return [id](HWND dialog) { ua::ClickWindow(::GetDlgItem(dialog, id)); }; };
    // xdg-open gets the folder without its closing separator, the uploader with it. A browser that
    // does not start still ends the wizard, but a missing uploader keeps it open, so the user can
    // choose again. Escape does the same as Open Folder.
    const Row rows[] = {
        { "Escape opens the folder",
          [](HWND) { ua::PressKey(VK_ESCAPE); },
          ERROR_SUCCESS,
          { "xdg-open", site },
          0,
          true },
        { "Open Folder", click(IDC_OPEN_FOLDER), ERROR_SUCCESS, { "xdg-open", site }, 0, true },
        { "View Project", click(IDC_VIEW), ERROR_SUCCESS, { "xdg-open", site + "/index.htm" }, 0, true },
        { "View Project without a browser",
          click(IDC_VIEW),
          ERROR_FILE_NOT_FOUND,
          { "xdg-open", site + "/index.htm" },
          IDS_BROWSER_NOT_STARTED,
          true },
        // The uploader gets the folder as exactly one argument, with its
        // closing separator, blanks, quotes and all.
        { "Upload", click(IDC_UPLOAD), ERROR_SUCCESS, { RunningProgramFolder() + "tobrin", destination }, 0, true },
        { "Upload without the uploader",
          click(IDC_UPLOAD),
          ERROR_FILE_NOT_FOUND,
          { RunningProgramFolder() + "tobrin", destination },
          IDS_UPLOADER_NOT_STARTED,
          false },
        { "Close", click(IDC_CLOSE), ERROR_SUCCESS, {}, 0, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ::ShowWindow(Wizard(), SW_SHOW);
        // With the last row's site gone, the build finds no files to ask about, and the boxes
        // counted below are those of a failed start.
        fs::remove_all(site);
        // Finishing leaves the wizard on page 7, so each row needs only one Next.
        ASSERT_EQ(wizard->GetCurrentPage(), 7);
        Starts starts(row.startResult);
        ua::AnswerNextModal(row.answer);
        // The second build into the same folder asks first.
        std::vector<Box> boxes = Boxes([&] { Next(); }, IDYES);
        // Only Close has no arguments, since it starts nothing.
        if (row.argv.empty())
            EXPECT_TRUE(starts.started.empty());
        else
            EXPECT_EQ(starts.started, std::vector<std::vector<std::string>> { row.argv });
        ASSERT_EQ(boxes.size(), row.message ? 1u : 0u);
        if (row.message) {
            EXPECT_EQ(boxes[0].text, LoadText(row.message));
            EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONHAND));
        }
        EXPECT_TRUE(fs::exists(site + "/index.htm"));
        // The window is hidden, not destroyed, when the wizard ends, so its visibility tells the
        // two outcomes apart.
        EXPECT_EQ(::IsWindowVisible(Wizard()), !row.wizardEnds);
    }
}

TEST(WizardDialogs, TheAboutBoxFillsItsBuildNumber)
{
    std::string line;
    ua::AnswerNextModal([&](HWND dialog) {
        line = ua::TextOf(::GetDlgItem(dialog, IDC_VERSION));
        EXPECT_TRUE(::GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        // Enter presses the default button, which is why DoModal answers IDOK.
        ua::PressKey(VK_RETURN);
    });
    CAboutDlg about;
    EXPECT_EQ(about.DoModal(), IDOK);
    EXPECT_EQ(line, "Pellicade Version 2.0 (build 54)");
    // A language's own line: only its "%i" is filled, and a line without
    // one (or with other "%" signs) stays as it is.
    struct Row {
        const char* line;
        const char* shown;
    };
    // The text is replaced, not formatted: "100% %s %i" keeps its first two percent signs, which a
    // format function would read as conversions of their own.
    const Row rows[] = { { "Version 2.0, %i", "Version 2.0, 54" },
                         { "Pellicade 2.0", "Pellicade 2.0" },
                         { "100% %s %i", "100% %s 54" } };
    for (const Row& row : rows)
        EXPECT_EQ(ReplaceFirst(row.line, "%i", "54"), row.shown);
}

TEST_F(WizardWindow, TheStylePageListsThumbnailsByFilterAndPreviewsThem)
{
    // The names differ in case and each wrong one fails for one reason: "blue_1024" for its width,
    // "notes_800" for its type and "_prw" for being a preview.
    WriteGif(templates + "blue_800.page_tn.gif", 40, 30);
    Ffmpeg("-f lavfi -i color=c=red:s=40x30 -frames:v 1 '" + templates + "Red_800.Page_TN.JPG'");
    WriteGif(templates + "blue_1024.page_tn.gif", 40, 30);
    ScratchFolder::Write(templates + "notes_800.page_tn.txt", "not a picture");
    WriteGif(templates + "blue_800.page_prw.gif", 80, 60);
    Open();
    CMenuChoicePage* style = wizard->m_wndPage3.StylePage();
    ASSERT_NE(style, nullptr);
    // Setting the width fills the list again with the thumbnails of that width.
    wizard->m_wndPage3.SetPageWidth(800);
    // A set, so the test does not depend on the order in which the folder is read.
    std::set<std::string> listed;
    for (int i = 0; i < style->m_list.GetItemCount(); ++i)
        listed.insert(fs::path(style->m_list.GetItemPath(i)).filename().string());
    EXPECT_EQ(listed,
              (std::set<std::string> { "blue_800.page_tn.gif", "Red_800.Page_TN.JPG", "template1_800.page_tn.gif" }));

    // Another case of the path selects; the preview is the "_prw." picture,
    // or the thumbnail itself without one.
    style->SelectImage((templates + "RED_800.page_tn.jpg").c_str());
    // The list answers with the file's own spelling, not the one asked for, and the template's
    // name below takes its case from there.
    EXPECT_EQ(style->GetSelectedImage(), templates + "Red_800.Page_TN.JPG");
    EXPECT_EQ(style->PreviewPath(), templates + "Red_800.Page_TN.JPG");
    EXPECT_EQ(wizard->m_wndPage3.GetTemplateName(), "Red_800");
    style->SelectImage((templates + "blue_800.page_tn.gif").c_str());
    EXPECT_EQ(style->PreviewPath(), templates + "blue_800.page_prw.gif");
    // A path that is not listed clears the selection instead of keeping the last one.
    style->SelectImage((templates + "missing_800.page_tn.gif").c_str());
    EXPECT_EQ(style->GetSelectedImage(), "");

    // A client 340 wide holds two cells of 167: three pictures take two
    // rows, two pictures one.
    CVertScrollImageListBox& list = style->m_list;
    CRect window, client;
    list.GetWindowRect(&window);
    list.GetClientRect(&client);
    // The difference between window and client width is what the frame and scroll bar take. Adding
    // it to 340 gives a client of 340, which the check below confirms.
    list.SetWindowPos(nullptr, 0, 0, 340 + window.Width() - client.Width(), window.Height(), SWP_NOMOVE | SWP_NOZORDER);
    list.GetClientRect(&client);
    ASSERT_EQ(client.Width(), 340);
    // 340 / 167 leaves room for two whole cells, so the third picture starts the second row.
    EXPECT_EQ(list.GetItemsPerRow(), 2);
    EXPECT_EQ(list.GetRowCount(), 2);
    // Index 2 is row 1, column 0. Cells are 167 by 135, so it spans 135 to 270 from the top.
    EXPECT_EQ(list.GetItem(2).cell, CRect(0, 135, 167, 270));
    // Two thumbnails have this width: the one written above and one from the program folder. They
    // fit in one row, with the list scrolled to its top.
    wizard->m_wndPage3.SetPageWidth(1024);
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetRowCount(), 1);
    EXPECT_EQ(list.GetScrollRow(), 0);
}

TEST_F(WizardWindow, TheVideoListIsEditedRemovedAndDraggedIntoOrder)
{
    Open();
    ToLastPage();
    // Two steps back lead from page 7 to page 5, the video list.
    Click(Item(Wizard(), IDC_BACK));
    Click(Item(Wizard(), IDC_BACK));
    CWizPage5& page = wizard->m_wndPage5;
    ASSERT_TRUE(::IsWindowVisible(page.m_hWnd));
    std::vector<std::string> paths;
    for (const char* name : { "a", "b", "c" }) {
        paths.push_back(videos + name + ".gif");
        WriteGif(paths.back(), 16, 16);
        // Added through the page's method, without the video dialog, so the list starts in a known
        // order.
        page.AddVideo(paths.back(), std::string("Video ") + name);
    }
    // Writes each video as the letter of its title and the letter of its file: "Aa" is "Video A"
    // with a.gif. A move that took only one of the two along would show as a mixed pair. It also
    // compares the list box's text with the page's own titles.
    auto order = [&] {
        std::string titles;
        for (int i = 0; i < page.GetVideoCount(); ++i) {
            CString shown;
            page.m_list.GetText(i, shown);
            EXPECT_EQ(shown.str(), page.GetVideoTitle(i));
            // 6 is the length of "Video ", and the character after the videos folder is the first
            // letter of the file name.
            titles += page.GetVideoTitle(i).substr(6) + page.GetVideoFile(i).substr(videos.size(), 1) + " ";
        }
        return titles;
    };
    ASSERT_EQ(order(), "aa bb cc ");

    // Editing the first moves it to the end, with the dialog's values.
    page.SetSelection(0);
    // The dialog opens with the selected video; only the title is changed, so the file must come
    // back as it was.
    ua::AnswerNextModal([](HWND dialog) {
        ::SetWindowTextA(::GetDlgItem(dialog, IDC_VIDEO_TITLE), "Video A");
        ua::ClickWindow(::GetDlgItem(dialog, IDC_VIDEO_OK));
    });
    Click(Item(page.m_hWnd, IDC_BROWSE));
    EXPECT_EQ(order(), "bb cc Aa ");
    // The selection follows the edited video from index 0 to index 2.
    EXPECT_EQ(page.GetSelection(), 2);

    // Remove without a selection does nothing; with one, the buttons are
    // disabled afterwards.
    page.SetSelection(-1);
    // A disabled button takes no clicks, so the command is sent past it to test the page's own
    // check.
    EXPECT_FALSE(::IsWindowEnabled(Item(page.m_hWnd, IDC_REMOVE)));
    ::SendMessageA(page.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_REMOVE, BN_CLICKED), 0);
    EXPECT_EQ(page.GetVideoCount(), 3);

    // Dragging the first over the third moves it to the end, its path and
    // selection with it; dragging onto the empty area below moves nothing.
    CRect first, third;
    // Measured before the drag; the places of the rows stay the same, only their contents change.
    page.m_list.GetItemRect(0, &first);
    page.m_list.GetItemRect(2, &third);
    ua::Drag(ua::ClientPoint(page.m_list.m_hWnd, first.left + 5, first.CenterPoint().y),
             ua::ClientPoint(page.m_list.m_hWnd, third.left + 5, third.CenterPoint().y));
    ua::Pump();
    // "bb" went from index 0 to index 2 and the other two moved up one.
    EXPECT_EQ(order(), "cc Aa bb ");
    // The list box and the page each hold a selection, and both must follow the move.
    EXPECT_EQ(page.m_list.GetCurSel(), 2);
    EXPECT_EQ(page.GetSelection(), 2);
    CRect list;
    page.m_list.GetClientRect(&list);
    // Starts on "bb", now the third row, and ends 3 pixels above the list's lower edge, below the
    // last entry.
    ua::Drag(ua::ClientPoint(page.m_list.m_hWnd, third.left + 5, third.CenterPoint().y),
             ua::ClientPoint(page.m_list.m_hWnd, third.left + 5, list.bottom - 3));
    ua::Pump();
    EXPECT_EQ(order(), "cc Aa bb ");
    EXPECT_TRUE(::IsWindowEnabled(Item(page.m_hWnd, IDC_REMOVE)));
    // "bb" is still selected after the drag that moved nothing, so it is the one removed.
    Click(Item(page.m_hWnd, IDC_REMOVE));
    EXPECT_EQ(order(), "cc Aa ");
    EXPECT_FALSE(::IsWindowEnabled(Item(page.m_hWnd, IDC_REMOVE)));
    EXPECT_FALSE(::IsWindowEnabled(Item(page.m_hWnd, IDC_BROWSE)));
}

TEST_F(WizardWindow, TheFlashPlayerBoxIsOfferedOnlyWithAnSwfVideo)
{
    Open();
    ToLastPage();
    HWND box = Item(PageWindow(7), IDC_GET_FLASH);
    EXPECT_FALSE(::IsWindowEnabled(box));
    // The capital extension shows that the movie is recognised in any case.
    std::string swf = videos + "movie.SWF";
    WriteSwf(swf, 320, 240);
    // The round without a movie comes second, to show that the box is disabled again and does not
    // just stay as it was.
    for (bool withSwf : { true, false }) {
        SCOPED_TRACE(withSwf);
        Click(Item(Wizard(), IDC_BACK));
        Click(Item(Wizard(), IDC_BACK));
        wizard->m_wndPage5.ClearVideos();
        if (withSwf)
            wizard->m_wndPage5.AddVideo(swf, "Movie");
        // The two steps from page 5 to page 7 bring the box up to date with the changed list.
        Next();
        Next();
        EXPECT_EQ(bool(::IsWindowEnabled(box)), withSwf);
        // Checked before, but disabled: it reads as off.
        EXPECT_EQ(::IsDlgButtonChecked(PageWindow(7), IDC_GET_FLASH), UINT(BST_CHECKED));
        // Copies the controls into the page's members, from which the option is read.
        wizard->m_wndPage7.UpdateData(TRUE);
        EXPECT_EQ(wizard->m_wndPage7.IsGetFlashOptionOn(), withSwf);
    }
}

TEST_F(WizardWindow, ACommandLineProjectOpensOnPage1AndLoadsOnNext)
{
    std::string project = folder.path() + "/my project.rvq";
    std::string key = folder.path() + "/id_rsa";
    // The file exists, so its entry is left out for what it is and not because it is missing.
    ScratchFolder::Write(key, "secret");
    std::string video = videos + "intro.gif";
    WriteGif(video, 16, 16);
    // The first video is a real GIF and the second entry only claims a harmless title, so the two
    // together show that one bad entry does not stop the rest from loading.
    ScratchFolder::Write(project,
                         "[TemplateDesign]\r\nPageWidth=1024\r\nTemplateName=template2_1024\r\n"
                         "[TitlePage]\r\nTitleText=Loaded\r\n[VideoFiles]\r\n"
                         "VideoFile1="
                             + video
                             + "\r\nVideoTitle1=Intro\r\n"
                               "VideoFile2="
                             + key + "\r\nVideoTitle2=Harmless\r\n");
    // Opening only fills in page 1; the project's values arrive with the first Next.
    Open(project.c_str());
    EXPECT_EQ(::IsDlgButtonChecked(PageWindow(1), IDC_OPEN_PROJECT), UINT(BST_CHECKED));
    EXPECT_EQ(ua::TextOf(Item(PageWindow(1), IDC_PROJECT_PATH)), project);
    EXPECT_TRUE(::IsWindowEnabled(Item(PageWindow(1), IDC_PROJECT_PATH)));
    EXPECT_TRUE(::IsWindowEnabled(Item(PageWindow(1), IDC_BROWSE)));
    std::vector<Box> boxes = Boxes([&] { Next(); });
    // The entry that is no video is named with its path and left out.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(key), std::string::npos) << boxes[0].text;
    EXPECT_EQ(wizard->GetCurrentPage(), 2);
    // The caption shows the file's name without its folder.
    EXPECT_EQ(ua::TextOf(Wizard()), "Pellicade - my project.rvq");
    EXPECT_EQ(::IsDlgButtonChecked(PageWindow(2), IDC_SIZE_1024), UINT(BST_CHECKED));
    ASSERT_EQ(wizard->m_wndPage5.GetVideoCount(), 1);
    EXPECT_EQ(wizard->m_wndPage5.GetVideoFile(0), video);
    // The size and the style come from the project, so pages 2 and 3 pass without a choice being
    // made.
    EXPECT_TRUE(Boxes([&] { Next(); }).empty());
    EXPECT_EQ(wizard->m_wndPage3.GetTemplateName(), "template2_1024");
    EXPECT_TRUE(Boxes([&] { Next(); }).empty());
    EXPECT_EQ(ua::TextOf(Item(PageWindow(4), IDC_TITLE)), "Loaded");
}

CRect ChildRect(HWND parent, HWND child)
{
    // A RECT is two points in a row, so mapping 2 points from the screen (nullptr) converts both
    // corners to the parent's client coordinates.
    CRect r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&r), 2);
    return r;
}

TEST_F(WizardWindow, PagesKeepTheirPixelLayoutAtOtherResolutions)
{
    Open();
    HWND page = PageWindow(2);
    // The two controls get the same treatment except that the note's id is in the list passed
    // below, whose controls keep their size.
    HWND moved = Item(page, IDC_SIZE_800), kept = Item(page, IDC_SIZE_800_NOTE);
    struct Row {
        int dpiX, dpiY;
        CRect movedAndSized, keptSize;
    };
    // Each value is scaled by 96 / dpi for its own axis. At 120 the place 100, 50 becomes 80, 40
    // and the size 200 x 20 becomes 160 x 16, so the right edge is 240; the kept control stays 200
    // wide and ends at 280. At 96 x 120 only the vertical values change, and at 96 x 96 none.
    const Row rows[] = {
        { 120, 120, CRect(80, 40, 240, 56), CRect(80, 40, 280, 60) },
        { 96, 120, CRect(100, 40, 300, 56), CRect(100, 40, 300, 60) },
        { 96, 96, CRect(100, 50, 300, 70), CRect(100, 50, 300, 70) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.dpiX << " x " << row.dpiY);
        // Each row starts from the same rectangle, as the call would otherwise scale the last
        // row's result again.
        for (HWND control : { moved, kept })
            ::SetWindowPos(control, nullptr, 100, 50, 200, 20, SWP_NOZORDER);
        gdi::SetLogPixels(row.dpiX, row.dpiY);
        CompensatePageDpi(wizard->Page(2), { IDC_SIZE_800_NOTE, IDC_SIZE_1024_NOTE, IDC_PICTURE });
        // Back to 96 before anything else is measured, so the other resolution is in force for
        // this one call only.
        gdi::SetLogPixels(96);
        EXPECT_EQ(ChildRect(page, moved), row.movedAndSized);
        EXPECT_EQ(ChildRect(page, kept), row.keptSize);
    }

    // The button row lies directly below page 1 at its width, and the
    // window is 10 pixels taller than the union of its controls.
    CRect first = ChildRect(Wizard(), PageWindow(1));
    // UnionRect ignores an empty rectangle, so the union starts out as the first control's.
    CRect buttons;
    for (int id : { IDC_CANCEL, IDC_NEXT, IDC_BACK, IDC_HELP_BUTTON, IDC_LINE })
        buttons.UnionRect(&buttons, ChildRect(Wizard(), Item(Wizard(), id)));
    EXPECT_EQ(buttons.top, first.bottom);
    EXPECT_EQ(buttons.left, first.left);
    // Positions and sizes are scaled and truncated one by one, so the
    // row's right edge may fall a pixel short.
    EXPECT_NEAR(buttons.right, first.right, 1);
    // Takes in every child window, the hidden pages as well as the one shown.
    CRect all;
    for (HWND child = ::GetWindow(Wizard(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        all.UnionRect(&all, ChildRect(Wizard(), child));
    CRect client;
    ::GetClientRect(Wizard(), &client);
    // The client area goes twice the left and top margins past the union's far edges, with 10 more
    // pixels below: a union from 5 to 100 across needs a client width of 110.
    EXPECT_EQ(client.Height(), 2 * all.top + all.bottom + 10);
    EXPECT_EQ(client.Width(), 2 * all.left + all.right);
}

// A picture of a window as it stands, into the scratch folder, or with
// LINTAVO_UPDATE_PICTURES beside this test.
void Picture(HWND window, const std::string& folder, const std::string& name)
{
    // Lets waiting paint messages finish, so the picture shows the window's current state.
    ua::Pump();
    RECT area {};
    GetWindowRect(window, &area);
    std::string path = folder + "/" + name;
    // Both variables must be set; with only one the picture goes into the scratch folder.
    if (std::getenv("LINTAVO_UPDATE_PICTURES") && std::getenv("LINTAVO_SOURCE_DIR"))
        path = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/sitewizard/tests/pictures/" + name;
    // The picture is cut from the display by the window's rectangle. Only the saving is checked;
    // no pixels are compared.
    EXPECT_TRUE(display::Current().SaveScreenshot(path.c_str(), &area)) << name;
}

TEST_F(WizardWindow, PicturesOfThePagesAndTheFinishedDialog)
{
    // Plain colours, so the thumbnails are easy to tell apart in the pictures; with the one from
    // the program folder there are three.
    for (const char* name : { "blue", "green" })
        Ffmpeg(std::string("-f lavfi -i color=c=") + name + ":s=160x120 -frames:v 1 '" + templates + name
               + "_800.page_tn.gif'");
    std::string picture = videos + "picture.gif";
    WriteGif(picture, 20, 20);
    Open();
    Picture(Wizard(), folder.path(), "page1.png");
    Next();
    Radio(2, IDC_SIZE_800);
    Picture(Wizard(), folder.path(), "page2.png");
    Next();
    // The click only shows a selection being made. The line after it replaces the choice with
    // template1_800, since this test writes nothing but thumbnails for blue and green.
    ClickThumbnail(1);
    wizard->m_wndPage3.SetSelectedThumbnail(templates + "template1_800.page_tn.gif");
    Picture(Wizard(), folder.path(), "page3.png");
    Next();
    SetText(4, IDC_TITLE, "My videos");
    SetText(4, IDC_DESCRIPTION, "Short films about the suite.");
    SetText(4, IDC_PICTURE_PATH, picture);
    Picture(Wizard(), folder.path(), "page4.png");
    Next();
    // The same file may be listed twice under different titles.
    wizard->m_wndPage5.AddVideo(picture, "Introduction");
    wizard->m_wndPage5.AddVideo(picture, "Recording the screen");
    Picture(Wizard(), folder.path(), "page5.png");
    Next();
    Picture(Wizard(), folder.path(), "page6.png");
    Next();
    SetText(7, IDC_DESTINATION, folder.path() + "/site/");
    Picture(Wizard(), folder.path(), "page7.png");
    ua::AnswerNextModal([&](HWND dialog) {
        // Taken while the dialog is still open; Close then ends it and lets Next return.
        Picture(dialog, folder.path(), "finished.png");
        ua::ClickWindow(::GetDlgItem(dialog, IDC_CLOSE));
    });
    EXPECT_TRUE(Boxes([&] { Next(); }).empty());
    EXPECT_TRUE(fs::exists(folder.path() + "/site/index.htm"));
}

TEST_F(WizardWindow, TheInstalledStylesBuildASiteThatASavedProjectRebuildsAlike)
{
    // The styles the program installs, in place of the tests' own.
    fs::remove_all(templates);
    // Without options, copy takes the files that lie directly in the folder and leaves out its
    // subfolders.
    fs::copy(SITEWIZARD_TEMPLATES, templates);
    for (const char* style : { "template1_800", "template2_800", "template1_1024", "template2_1024" }) {
        EXPECT_TRUE(fs::exists(templates + style + ".page_tn.gif")) << style;
        EXPECT_TRUE(fs::exists(templates + style + ".page_prw.gif")) << style;
    }
    // One movie of each of three kinds, so that the project has to carry all of them over.
    std::vector<std::string> movies = { videos + "one.gif", videos + "two.swf", videos + "three.avi" };
    WriteGif(movies[0], 64, 48);
    WriteSwf(movies[1], 320, 240);
    WriteAvi(movies[2], 64, 48);
    Open();
    Next();
    Radio(2, IDC_SIZE_800);
    Next();
    wizard->m_wndPage3.SetSelectedThumbnail(templates + "template2_800.page_tn.gif");
    EXPECT_EQ(wizard->m_wndPage3.StylePage()->PreviewPath(), templates + "template2_800.page_prw.gif");
    Next();
    SetText(4, IDC_TITLE, "My videos");
    Next();
    for (size_t i = 0; i < movies.size(); ++i)
        wizard->m_wndPage5.AddVideo(movies[i], "Video " + std::to_string(i + 1));
    Next();
    std::string project = folder.path() + "/site.rvq";
    // Saved while page 6 is open, through the method and without the file dialog. The destination
    // is typed later, so each of the two builds gets its own.
    ASSERT_TRUE(wizard->SaveProject(project.c_str()));
    Next();
    std::string first = folder.path() + "/first/", second = folder.path() + "/second/";
    SetText(7, IDC_DESTINATION, first);
    ua::AnswerNextModal([](HWND dialog) { ua::ClickWindow(::GetDlgItem(dialog, IDC_CLOSE)); });
    EXPECT_TRUE(Boxes([&] { Next(); }).empty());
    ASSERT_TRUE(fs::exists(first + "index.htm"));
    // The first window is closed before Open puts a new wizard in its place, so nothing typed in
    // the first can reach the second; the values must come from the project file.
    wizard->DestroyWindow();

    // The saved project, from the command line, into a second folder.
    Open(project.c_str());
    EXPECT_TRUE(Boxes([&] { Next(); }).empty());
    // Five clicks, from page 2 to page 7, with nothing entered: the loaded project has to satisfy
    // each page's check.
    for (int page = 2; page < 7; ++page)
        EXPECT_TRUE(Boxes([&] { Next(); }).empty()) << page;
    ASSERT_EQ(wizard->GetCurrentPage(), 7);
    SetText(7, IDC_DESTINATION, second);
    ua::AnswerNextModal([](HWND dialog) { ua::ClickWindow(::GetDlgItem(dialog, IDC_CLOSE)); });
    EXPECT_TRUE(Boxes([&] { Next(); }).empty());
    // diff answers 0 only when both trees hold the same files with the same contents, so the site
    // may not contain its own folder's path or the time it was built.
    std::string command = "diff -r '" + first + "' '" + second + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(WizardDialogs, TheVideoSizeQuestionTakesOneTo2000AndKeepsThePresetWhenClosed)
{
    struct Row {
        const char* width;
        const char* height;
        bool confirm;
        int shownBoxes;
        int endWidth, endHeight;
    };
    // The second row uses both ends of the range, 2000 and 1. The last one types a good size but
    // closes the dialog without confirming it, so the preset stays.
    const Row rows[] = {
        { "640", "480", true, 0, 640, 480 },
        { "2000", "1", true, 0, 2000, 1 },
        // Out of range: the framework's range message, the dialog stays,
        // and closing it keeps the preset, the width read already included.
        { "640", "2001", true, 1, 320, 240 },
        { "0", "480", true, 1, 320, 240 },
        { "640", "480", false, 0, 320, 240 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.width) + " x " + row.height);
        int boxes = 0;
        // Counts the range message and answers it; a refused value must bring up exactly one.
        ScopedMessageBoxResponder responder([&](HWND, LPCSTR, LPCSTR, UINT) {
            ++boxes;
            return IDOK;
        });
        std::string text;
        ua::AnswerNextModal([&](HWND dialog) {
            text = ua::TextOf(::GetDlgItem(dialog, IDC_DIMENSIONS_TEXT));
            ::SetWindowTextA(::GetDlgItem(dialog, IDC_WIDTH), row.width);
            ::SetWindowTextA(::GetDlgItem(dialog, IDC_HEIGHT), row.height);
            if (row.confirm)
                ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_DIMENSIONS_OK, BN_CLICKED), 0);
            // Still visible means the values were refused or not confirmed. It must be closed
            // here, or the modal dialog would not return.
            if (::IsWindowVisible(dialog))
                ::SendMessageA(dialog, WM_CLOSE, 0, 0);
        });
        // The preset goes in through the same two variables that bring back the answer.
        int width = 320, height = 240;
        AskVideoDimensions(nullptr, "/videos/clip 1.swf", &width, &height);
        // The path stands on a line of its own within the question.
        EXPECT_NE(text.find("\n/videos/clip 1.swf\n"), std::string::npos) << text;
        EXPECT_EQ(boxes, row.shownBoxes);
        EXPECT_EQ(width, row.endWidth);
        EXPECT_EQ(height, row.endHeight);
    }
}

} // namespace
