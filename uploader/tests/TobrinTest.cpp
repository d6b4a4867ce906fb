// Tobrin's windows in the test process, driven as a user would, against
// pyftpdlib on 127.0.0.1:21: the settings page, the upload page's end, the
// folder browser, the delete prompt and the start-up.
#include "uploader/BrowseFtpFoldersDlg.h"
#include "uploader/DeletePromptDlg.h"
#include "uploader/ServerSettings.h"
#include "uploader/ServerSettingsDlg.h"
#include "uploader/TobrinApp.h"
#include "uploader/TobrinDlg.h"
#include "uploader/UploadProgressDlg.h"
#include "uploader/resource.h"

#include "uploader/tests/UploaderTestKit.h"

#include "testing/FtpServer.h"
#include "testing/ScratchFolder.h"

#include <afxcmn.h>
#include <display/presenter.h>
#include <user/automation.h>
#include <win32/msgbox.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves this declaration to the program. The crash test copies the child's environment from
// it.
extern char** environ;

namespace {

namespace ua = lintavo::user::automation;
namespace fs = std::filesystem;
using namespace lintavo::uploader;

// Expected texts come from the string resources, so a changed wording needs no change in the tests
// that use this.
std::string LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text.str();
}

// A picture of a window as it stands, into the scratch folder, or with
// LINTAVO_UPDATE_PICTURES beside this test.
void Picture(HWND window, const std::string& folder, const char* name)
{
    // Pending paint messages are handled first, so the picture shows the window's present state.
    ua::Pump();
    RECT area {};
    GetWindowRect(window, &area);
    std::string path = folder + "/" + name;
    // Both variables must be set, as the second gives the folder to write into. Otherwise the
    // picture stays in the scratch folder.
    if (std::getenv("LINTAVO_UPDATE_PICTURES") && std::getenv("LINTAVO_SOURCE_DIR"))
        path = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/uploader/tests/" + name;
    EXPECT_TRUE(display::Current().SaveScreenshot(path.c_str(), &area)) << name;
}

// Dispatches until `done` holds; false after a minute (a hang, not a pace).
bool PumpUntil(const std::function<bool()>& done)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // Wakes on a message or after 20 ms. The time limit matters because `done` may come true
        // through the worker thread or the server without a message arriving here.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        ua::Pump();
    }
    return true;
}

// Drives the real main window without its modal loop. A test writes settings and site files, calls
// Open, works the controls through their window handles and pumps messages itself. Settings() and
// Upload() go through m_main, so they may be used only after Open.
class Tobrin : public SiteOnServer {
protected:
    Tobrin()
        : SiteOnServer("tobrin")
    {
    }
    void TearDown() override
    {
        // A test may have destroyed the window already and left m_main set. DestroyWindow on a
        // CWnd without a window does nothing but answer FALSE.
        if (m_main) {
            m_main->DestroyWindow();
            m_main.reset();
        }
    }

    void WriteSetting(const char* key, const char* value)
    {
        WritePrivateProfileStringA(kSettingsSection, key, value, SettingsFile().c_str());
    }

    // The main window as the program opens it, without its modal loop.
    void Open()
    {
        // A second Open in one test replaces the earlier object, so its window must have been
        // destroyed by then.
        m_main = std::make_unique<CTobrinDlg>(m_site.c_str());
        // Create makes the dialog modeless and returns at once, which leaves the dispatching of
        // messages to the test.
        ASSERT_TRUE(m_main->Create(CTobrinDlg::IDD));
        ua::Pump();
    }
    HWND Settings() const { return m_main->SettingsPage()->m_hWnd; }
    HWND Upload() const { return m_main->UploadPage()->m_hWnd; }
    HWND Control(HWND page, int id) const { return ::GetDlgItem(page, id); }
    std::string Text(HWND page, int id) const { return ua::TextOf(Control(page, id)); }
    void SetText(HWND page, int id, const char* text) { ::SetWindowTextA(Control(page, id), text); }
    // The messages that the click leads to are dispatched before this returns, so a check may
    // follow directly. What the worker does still needs PumpUntil.
    void Click(HWND page, int id)
    {
        ua::ClickWindow(Control(page, id));
        ua::Pump();
    }
    // Only the controls are filled. The page takes the texts over when an upload is started or
    // UpdateData is called.
    void FillLogin(const char* destination = "/site")
    {
        SetText(Settings(), IDC_SERVER_ADDRESS, "127.0.0.1");
        SetText(Settings(), IDC_USER_NAME, "user");
        SetText(Settings(), IDC_PASSWORD, "secret");
        SetText(Settings(), IDC_DESTINATION, destination);
    }
    bool SettingsShown() const { return ua::StateOf(Settings()).visible; }
    // The status line is the sign of success. A failed or cancelled upload brings the settings
    // page back instead, so the tests wait for either and then check which one came; waiting for
    // success alone would turn a failure into a full minute's wait.
    bool UploadDone() const { return Text(Upload(), IDC_STATUS) == LoadText(IDS_UPLOAD_DONE); }

    std::unique_ptr<CTobrinDlg> m_main;
};

TEST_F(Tobrin, NewSiteFolderShowsEmptyFieldsAndTheAttemptsOff)
{
    Open();
    for (int id : { IDC_SERVER_ADDRESS, IDC_USER_NAME, IDC_PASSWORD, IDC_DESTINATION })
        EXPECT_EQ(Text(Settings(), id), "") << id;
    EXPECT_EQ(ua::StateOf(Control(Settings(), IDC_RECONNECT)).checked, UINT(BST_UNCHECKED));
    EXPECT_FALSE(ua::StateOf(Control(Settings(), IDC_ATTEMPTS)).enabled);
    EXPECT_FALSE(ua::StateOf(Control(Settings(), IDC_ATTEMPTS_LABEL)).enabled);
    // The default number is shown although the field is disabled.
    EXPECT_EQ(Text(Settings(), IDC_ATTEMPTS), "5");
    EXPECT_TRUE(SettingsShown());
    Picture(m_main->m_hWnd, m_scratch.path(), "settings_page.png");
    EXPECT_FALSE(ua::StateOf(Upload()).visible);
    // The box turns the attempts on and off.
    Click(Settings(), IDC_RECONNECT);
    EXPECT_TRUE(ua::StateOf(Control(Settings(), IDC_ATTEMPTS)).enabled);
    Click(Settings(), IDC_RECONNECT);
    EXPECT_FALSE(ua::StateOf(Control(Settings(), IDC_ATTEMPTS)).enabled);
    // A destination longer than 256 characters cannot be typed.
    ::SendMessageA(Control(Settings(), IDC_DESTINATION), EM_REPLACESEL, FALSE,
                   reinterpret_cast<LPARAM>(std::string(300, 'd').c_str()));
    // Of the 300 characters 256 stay. EM_REPLACESEL keeps to the edit control's limit as typing
    // does, while SetWindowText ignores it, so SetText could not show the limit.
    EXPECT_EQ(Text(Settings(), IDC_DESTINATION).size(), 256u);
}

TEST_F(Tobrin, AttemptReconnectYesInAnyCaseChecksTheBox)
{
    // The whole word counts, in any case: "yess" and "1" leave the box clear. The number is shown
    // in every row, whether or not the box is checked.
    const struct {
        const char* value;
        UINT checked;
    } cases[] = { { "yes", BST_CHECKED },    { "YES", BST_CHECKED },  { "Yes", BST_CHECKED },
                  { "yess", BST_UNCHECKED }, { "No", BST_UNCHECKED }, { "1", BST_UNCHECKED } };
    for (const auto& c : cases) {
        // Written before Open, because the page reads the file while it is being created.
        WriteSetting("AttemptReconnect", c.value);
        WriteSetting("NumberOfReconnectAttempts", "7");
        Open();
        EXPECT_EQ(ua::StateOf(Control(Settings(), IDC_RECONNECT)).checked, c.checked) << c.value;
        EXPECT_EQ(ua::StateOf(Control(Settings(), IDC_ATTEMPTS)).enabled, c.checked == BST_CHECKED) << c.value;
        EXPECT_EQ(Text(Settings(), IDC_ATTEMPTS), "7");
        m_main->DestroyWindow();
        m_main.reset();
    }
}

TEST_F(Tobrin, StartingIsRefusedWithoutAnAddressOrWithAttemptsOutOfRange)
{
    Open();
    {
        // Each click gets a Boxes of its own, so the count of one belongs to that click alone.
        Boxes boxes;
        Click(Settings(), IDC_UPLOAD_ENTIRE);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_NE(boxes.shown()[0].find(LoadText(IDS_NO_SERVER_ADDRESS)), std::string::npos);
        // After the message the focus is in the field that has to be filled.
        EXPECT_TRUE(ua::StateOf(Control(Settings(), IDC_SERVER_ADDRESS)).focused);
    }
    FillLogin();
    // The nearest values on either side of the permitted range 1 to 999.
    for (const char* attempts : { "0", "1000" }) {
        SetText(Settings(), IDC_ATTEMPTS, attempts);
        Boxes boxes;
        Click(Settings(), IDC_UPDATE_EXISTING);
        ASSERT_EQ(boxes.shown().size(), 1u) << attempts;
        EXPECT_NE(boxes.shown()[0].find("between 1 and 999"), std::string::npos) << boxes.shown()[0];
        EXPECT_TRUE(SettingsShown());
    }
    // Nothing was saved.
    EXPECT_FALSE(fs::exists(m_site + "/serversettings.ulm"));
}

TEST_F(Tobrin, FullUploadEndsWithSuccessAndKeepsTheTypedAttempts)
{
    PyFtpServer& server = Serve();
    ScratchFolder::Write(m_site + "/index.html", "<p>hello</p>");
    fs::create_directories(m_site + "/images");
    // Together with the 12 bytes of index.html this makes 30012 bytes, and 30012 / 1024 = 29.308,
    // which the byte counter below shows as 29.31.
    ScratchFolder::Write(m_site + "/images/logo.gif", std::string(30000, 'g'));
    Open();
    FillLogin("/www/site");
    // The reconnect box stays clear, so this number is to be stored but not used.
    SetText(Settings(), IDC_ATTEMPTS, "12");
    Boxes boxes;
    Click(Settings(), IDC_UPLOAD_ENTIRE);
    ASSERT_TRUE(PumpUntil([&] { return UploadDone() || SettingsShown(); }));
    ASSERT_TRUE(UploadDone()) << Text(Upload(), IDC_STATUS);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown()[0];
    // The bar's position is a percentage, set to 100 by the handler of the finished upload.
    EXPECT_EQ(::SendMessageA(Control(Upload(), IDC_PROGRESS), PBM_GETPOS, 0, 0), 100);
    EXPECT_FALSE(ua::StateOf(Control(Upload(), IDCANCEL)).enabled);
    EXPECT_TRUE(ua::StateOf(Control(Upload(), IDC_CLOSE)).enabled);
    EXPECT_FALSE(ua::StateOf(Control(Upload(), IDC_CURRENT_FILE)).visible);
    EXPECT_EQ(Text(Upload(), IDC_BYTE_COUNTER), "29.31Kb of 29.31Kb total uploaded.");
    Picture(m_main->m_hWnd, m_scratch.path(), "upload_page.png");
    std::vector<std::string> received = server.Received();
    // Sorted because the order in which the files are sent is not what is tested here.
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, (std::vector<std::string> { "/www/site/images/logo.gif", "/www/site/index.html" }));
    // The box was clear: the page kept the typed number in the file and
    // uploaded without reconnection.
    EXPECT_EQ(ReadSettingString(SettingsFile().c_str(), "NumberOfReconnectAttempts", ""), "12");
    EXPECT_EQ(ReadSettingString(SettingsFile().c_str(), "AttemptReconnect", ""), "No");
    // The member holds what the upload was given, 0 for no reconnection, while the file keeps the
    // typed 12 for the next time.
    EXPECT_EQ(m_main->SettingsPage()->m_nReconnectAttempts, 0u);
    // Close ends the program (here: the main window's dialog ends).
    Click(Upload(), IDC_CLOSE);
    // Click has pumped the messages, so the WM_CLOSE that the button posts to the main window has
    // been carried out.
    EXPECT_FALSE(::IsWindowVisible(m_main->m_hWnd));
}

TEST_F(Tobrin, RefusedFolderShowsTheServersReplyAndTheSettingsReturn)
{
    // The server is told to refuse the making of the folder "site", so the upload fails before any
    // file is sent.
    Serve({ "--refuse-mkd=site" });
    ScratchFolder::Write(m_site + "/index.html", "x");
    Open();
    FillLogin("/site");
    Click(Settings(), IDC_RECONNECT);
    SetText(Settings(), IDC_ATTEMPTS, "3");
    Boxes boxes;
    Click(Settings(), IDC_UPDATE_EXISTING);
    ASSERT_TRUE(PumpUntil([&] { return SettingsShown() || UploadDone(); }));
    EXPECT_TRUE(SettingsShown());
    ASSERT_GE(boxes.shown().size(), 1u);
    // rfind with position 0 tests for a beginning: the message opens with the operation that
    // failed and the remote path, and the server's reply follows further on.
    EXPECT_EQ(boxes.shown()[0].rfind("Error: Failed to create/select remote directory:\n/site", 0), 0u)
        << boxes.shown()[0];
    EXPECT_NE(boxes.shown()[0].find("550 Folder creation refused here."), std::string::npos);
    // The values read back from the file.
    EXPECT_EQ(Text(Settings(), IDC_SERVER_ADDRESS), "127.0.0.1");
    // The password has gone through its protected form in the file and back.
    EXPECT_EQ(Text(Settings(), IDC_PASSWORD), "secret");
    EXPECT_EQ(Text(Settings(), IDC_DESTINATION), "/site");
    EXPECT_EQ(ua::StateOf(Control(Settings(), IDC_RECONNECT)).checked, UINT(BST_CHECKED));
    EXPECT_EQ(Text(Settings(), IDC_ATTEMPTS), "3");
    EXPECT_EQ(m_main->ShownPage(), 0);
}

// Cancel while the worker waits for the delete prompt's answer, and while
// it is held in a slow transfer: the settings page returns, no message, ten
// times each.
TEST_F(Tobrin, CancelInThePromptAndDuringATransferReturnsToTheSettings)
{
    Serve();
    // The first upload puts gone.html into the index. Once the local file is removed, the next
    // upload has a deletion to ask about.
    ScratchFolder::Write(m_site + "/gone.html", "x");
    ScratchFolder::Write(m_site + "/big.bin", std::string(400000, 'b'));
    Open();
    FillLogin("/site");
    {
        Boxes boxes;
        Click(Settings(), IDC_UPLOAD_ENTIRE);
        ASSERT_TRUE(PumpUntil([&] { return UploadDone() || SettingsShown(); }));
        ASSERT_TRUE(UploadDone());
    }
    // The first upload is complete, and each run below opens a window of its own.
    m_main->DestroyWindow();
    fs::remove(m_site + "/gone.html");
    ScratchFolder::Write(m_site + "/new.html", "n");
    // Slowed only now, so the first upload runs at full speed while the 400000 bytes of big.bin
    // are still on their way when the later cancel comes.
    Serve({ "--throttle=20000" });
    // Every run expects the question again, which holds only if a cancelled upload leaves
    // gone.html in the index.
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE(run);
        Open();
        Boxes boxes;
        bool asked = false;
        HWND upload = Upload();
        // The cancel goes to the upload page, not to the prompt, and arrives through the prompt's
        // modal loop. The page must then end the prompt first and cancel afterwards. Posting lets
        // this callback return before the cancel is handled.
        ua::AnswerNextModal([&](HWND) {
            asked = true;
            ::PostMessageA(upload, WM_COMMAND, IDCANCEL, 0); // as a click on Cancel would come
        });
        Click(Settings(), IDC_UPDATE_EXISTING);
        ASSERT_TRUE(PumpUntil([&] { return SettingsShown() || UploadDone(); }));
        // Without this check a run in which no prompt appeared would pass as well.
        EXPECT_TRUE(asked);
        EXPECT_TRUE(SettingsShown());
        EXPECT_FALSE(UploadDone());
        EXPECT_TRUE(boxes.shown().empty());
        // A null handle shows that the worker was waited for and its handle closed, not left
        // running behind the settings page.
        EXPECT_EQ(m_main->UploadPage()->GetWorkerThread(), nullptr);
        m_main->DestroyWindow();
    }
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE(run);
        Open();
        Boxes boxes;
        // "No to All" lets the worker go past the deletions to the transfer, and keeps gone.html
        // on the server.
        ua::AnswerNextModal([](HWND dialog) { ::PostMessageA(dialog, WM_COMMAND, IDC_DELETE_NO_ALL, 0); });
        Click(Settings(), IDC_UPLOAD_ENTIRE);
        // The file's name is shown by the progress handler, so once it reads big.bin the worker is
        // inside that transfer and the click on Cancel interrupts it.
        ASSERT_TRUE(PumpUntil([&] { return Text(Upload(), IDC_CURRENT_FILE) == "/site/big.bin"; }));
        Click(Upload(), IDCANCEL);
        ASSERT_TRUE(PumpUntil([&] { return SettingsShown() || UploadDone(); }));
        EXPECT_TRUE(SettingsShown());
        EXPECT_FALSE(UploadDone());
        EXPECT_TRUE(boxes.shown().empty());
        m_main->DestroyWindow();
    }
}

TEST_F(Tobrin, DeletePromptAnswers)
{
    CWnd owner;
    // Enter and Escape both give 2, the answer of "No", so a key pressed without thought deletes
    // nothing.
    const struct {
        int button; // 0: Enter at once, -1: Escape
        INT_PTR answer;
    } cases[] = { { 0, 2 },
                  { -1, 2 },
                  { IDC_DELETE_YES, 0 },
                  { IDC_DELETE_YES_ALL, 1 },
                  { IDC_DELETE_NO, 2 },
                  { IDC_DELETE_NO_ALL, 3 } };
    for (const auto& c : cases) {
        int button = c.button;
        std::string focused;
        ua::AnswerNextModal([&](HWND dialog) {
            // Read inside the callback, as the prompt and its focus are gone once DoModal returns.
            focused = ua::TextOf(::GetFocus());
            if (button == 0)
                Picture(dialog, m_scratch.path(), "delete_prompt.png");
            if (button == 0)
                ua::PressKey(VK_RETURN);
            else if (button < 0)
                ua::PressKey(VK_ESCAPE);
            else
                ua::ClickWindow(::GetDlgItem(dialog, button));
        });
        CDeletePromptDlg prompt("The file /a.html appears to have been deleted.");
        EXPECT_EQ(prompt.DoModal(), c.answer) << c.button;
        EXPECT_EQ(focused, "No");
    }
}

// Runs the browser over a real listing in one session: opening at the destination, expanding,
// making a folder and choosing the root. The later steps use the tree items and the selection that
// the earlier ones left.
TEST_F(Tobrin, FolderBrowserListsFoldersOnlyAndOpensAtTheDestination)
{
    fs::create_directories(m_root + "/www/site/a");
    fs::create_directories(m_root + "/pub");
    ScratchFolder::Write(m_root + "/www/readme.txt", "not a folder");
    // With these options the listing contains the dot entries, MLST is not offered and passive
    // connections are refused, so the browser must filter the names and change its mode.
    Serve({ "--list-dots", "--no-mlst", "--refuse-passive" });
    // Stored as Passive, so that the browser begins in the mode this server refuses.
    WriteSetting("DefaultConnectionMode", "Passive");
    Open();
    FillLogin("/www/site");
    CServerSettingsDlg& page = *m_main->SettingsPage();
    // Moves the typed texts from the controls into the page's members.
    ASSERT_TRUE(page.UpdateData(TRUE));

    CBrowseFtpFoldersDlg browser(&page);
    // Created modeless, so the test can call Browse and OnOK itself and look at the tree in
    // between.
    ASSERT_TRUE(browser.Create(CBrowseFtpFoldersDlg::IDD, &page));
    browser.ShowWindow(SW_SHOW);
    browser.ShowWaitItem();
    EXPECT_EQ(browser.Tree().GetItemText(browser.Tree().GetRootItem()).str(), LoadText(IDS_PLEASE_WAIT));
    CString destination = "/www/site";
    // Auto-reset and not signalled at first: it can only be found set if the browser sets it.
    HANDLE done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    browser.Browse(SettingsFile().c_str(), "ftp://127.0.0.1", "user", "secret", &destination, done);
    CTreeCtrl& tree = browser.Tree();
    HTREEITEM root = tree.GetRootItem();
    EXPECT_EQ(tree.GetItemText(root).str(), "127.0.0.1/");
    // Passive was refused: the browser went active and remembered it.
    EXPECT_EQ(ReadSettingString(SettingsFile().c_str(), "DefaultConnectionMode", ""), "Active");

    auto children = [&](HTREEITEM item) {
        std::vector<std::string> names;
        for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
            names.push_back(tree.GetItemText(child).str());
        // Sorted, so the server's order of listing does not matter.
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(children(root), (std::vector<std::string> { "pub", "www" }));
    HTREEITEM selected = tree.GetSelectedItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(browser.GetItemPath(selected).str(), "/www/site");
    HTREEITEM www = tree.GetParentItem(selected);
    // Neither readme.txt nor the dot entries of the listing may appear.
    EXPECT_EQ(children(www), (std::vector<std::string> { "site" }));
    // Expanding is what the check of the folder "a" below relies on to have the children of the
    // selected folder in the tree.
    tree.Expand(selected, TVE_EXPAND);
    EXPECT_EQ(children(selected), (std::vector<std::string> { "a" }));
    Picture(browser.m_hWnd, m_scratch.path(), "folder_browser.png");

    // New Folder: refused names, then "x" under /www.
    tree.SelectItem(www);
    {
        Boxes boxes;
        // An empty name and one with a leading blank are both refused.
        for (const char* name : { "", " x" }) {
            std::string typed = name;
            // The dialog stays after the refusal; Cancel then ends it.
            ua::AnswerNextModal([typed](HWND dialog) {
                ::SetDlgItemTextA(dialog, IDC_NEW_FOLDER_NAME, typed.c_str());
                ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
                ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            });
            ::SendMessageA(browser.m_hWnd, WM_COMMAND, IDC_NEW_FOLDER, 0);
        }
        std::vector<std::string> shown = boxes.shown();
        // One message for each refused name; the loop's SendMessage returns only after the dialog
        // has ended.
        ASSERT_EQ(shown.size(), 2u);
        for (const std::string& box : shown)
            EXPECT_EQ(box, LoadText(IDS_INVALID_FOLDER_CAPTION) + ": " + LoadText(IDS_INVALID_FOLDER_NAME));
    }
    ua::AnswerNextModal([](HWND dialog) {
        ::SetDlgItemTextA(dialog, IDC_NEW_FOLDER_NAME, "x");
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    ::SendMessageA(browser.m_hWnd, WM_COMMAND, IDC_NEW_FOLDER, 0);
    EXPECT_TRUE(fs::is_directory(m_root + "/www/x"));
    // The new folder is in the tree and has become the selected item.
    ASSERT_NE(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(browser.GetItemPath(tree.GetSelectedItem()).str(), "/www/x");

    // OK on the root stores an empty destination and signals the event.
    tree.SelectItem(root);
    browser.OnOK();
    EXPECT_EQ(destination.str(), "");
    // A wait of zero only asks whether the event is set already, so a signal that never came fails
    // at once instead of hanging.
    EXPECT_EQ(WaitForSingleObject(done, 0), WAIT_OBJECT_0);
    CloseHandle(done);
    browser.DestroyWindow();
}

TEST_F(Tobrin, AboutBoxShowsTheBuild)
{
    Open();
    std::string version;
    // The text is copied while the box is open. The command is sent below, so the box has closed
    // and `version` is filled before the comparison.
    ua::AnswerNextModal([&](HWND dialog) {
        version = ua::TextOf(::GetDlgItem(dialog, IDC_VERSION));
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    ::SendMessageA(m_main->m_hWnd, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    EXPECT_EQ(version, "Sarnowe Version 3.0 Build 17");
}

TEST(TobrinStart, SiteFolderIsTheArgumentsJoinedByOneBlank)
{
    // The two blanks inside the first argument must survive: only the joint between arguments gets
    // a single blank, and the arguments are not split anew.
    char program[] = "tobrin", one[] = "/tmp/my  site", two[] = "part";
    char* argv[] = { program, one, two, nullptr };
    AfxWinInit(3, argv);
    EXPECT_EQ(CTobrinApp::SiteFolderFromArguments().str(), "/tmp/my  site part");
    char* single[] = { program, one, nullptr };
    // A second call replaces the arguments of the first, so "part" must no longer appear.
    AfxWinInit(2, single);
    EXPECT_EQ(CTobrinApp::SiteFolderFromArguments().str(), "/tmp/my  site");
}

} // namespace

namespace {

TEST(TobrinStart, WithoutAnArgumentTheInternalErrorEndsTheProgram)
{
    ScratchFolder scratch("tobrin-start");
    setenv("LINTAVO_CONFIG_DIR", (scratch / "config").c_str(), 1);
    CTobrinApp app;
    char program[] = "tobrin";
    char* argv[] = { program, nullptr };
    AfxWinInit(1, argv);
    // The hook would run just before the main window is made, so reaching it at all is the
    // failure.
    CTobrinApp::s_beforeMainWindow = [] { ADD_FAILURE() << "a main window was made"; };
    Boxes boxes;
    EXPECT_FALSE(app.InitInstance());
    // The hook is static and outlives this test, so it must be cleared or later start-ups in this
    // process would report a failure.
    CTobrinApp::s_beforeMainWindow = nullptr;
    EXPECT_EQ(boxes.shown(),
              (std::vector<std::string> { "Internal error: No command line arguments were specified." }));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    // The registry key and profile name are set even though the start ends early.
    EXPECT_STREQ(app.m_pszRegistryKey, "Quorvane");
    EXPECT_STREQ(app.m_pszProfileName, "Sarnowe 3.0");
}

} // namespace

namespace {

// A crash forced just before the main window (tobrin_crash_child, a tobrin
// whose hook crashes) is caught by Fennick, so it was started first: the
// test reporter, in the real reporter's place beside the program, shows a
// report naming the program, and Cancel lets the child end by its signal.
TEST(TobrinStart, ACrashBeforeTheMainWindowIsReportedForTheProgram)
{
    std::string built = TOBRIN_CRASH_DIR;
    ASSERT_FALSE(built.empty()) << "the sanitizer build runs the crashing program of a build without sanitizers: "
                                   "configure it with -DLINTAVO_PLAIN_BUILD=<that build> (scripts/test does)";
    ScratchFolder scratch("tobrin-crash");
    // Copies, so that the program's own folder is this one.
    fs::path folder = fs::path(scratch.path()) / "program";
    fs::create_directories(folder);
    fs::copy_file(built + "/tobrin_crash_child", folder / "tobrin_crash_child");
    fs::copy_file(built + "/fennick_test_reporter", folder / "fennick_reporter");
    fs::create_directories(scratch / "site");
    fs::create_directories(scratch / "run");
    std::string log = scratch / "reporter.log";

    // Variables that are set again below are left out of the copy; otherwise the child would have
    // two entries of one name and might read the old one.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        // The child runs without the sanitizers' runtime.
        if (text.rfind("LD_PRELOAD=", 0) != 0 && text.rfind("XDG_RUNTIME_DIR=", 0) != 0
            && text.rfind("LINTAVO_CONFIG_DIR=", 0) != 0)
            environment.push_back(text);
    }
    environment.push_back("FENNICK_TEST_LOG=" + log);
    environment.push_back("FENNICK_TEST_SCENARIO=cancel");
    environment.push_back("XDG_RUNTIME_DIR=" + (scratch / "run"));
    environment.push_back("LINTAVO_CONFIG_DIR=" + (scratch / "config"));
    // Holds pointers into the strings of `environment`, so nothing may be added to that vector
    // from here until the child is started. The null pointer ends the list.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = (folder / "tobrin_crash_child").string();
    std::string site = scratch / "site";
    std::vector<char*> argv { program.data(), site.data(), nullptr };
    pid_t child = -1;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    // A hang is a fault of its own: after a minute the child is ended.
    int status = 0;
    pid_t ended = 0;
    // 3000 rounds of 20 ms make the minute. With WNOHANG waitpid answers 0 as long as the child
    // runs.
    for (int i = 0; i < 3000 && ended == 0; ++i) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        // Collects the killed child, so no zombie is left. `ended` stays 0, which is how the hang
        // is told from a crash further down.
        waitpid(child, &status, 0);
    }
    // The reporter ends with its crashed process; its last line follows.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream in(log);
    std::vector<std::string> lines;
    std::string text;
    // The log is read before the checks, so that each failure message can show what the reporter
    // wrote.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
        text += line + "\n";
    }
    ASSERT_NE(ended, 0) << "the crash hung\n" << text;
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status << "\n" << text;
    // The child must end by the crash's own signal after the report, not by an ordinary exit.
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    std::vector<std::string> report;
    for (const std::string& line : lines) {
        if (line.rfind("report ", 0) == 0)
            report.push_back(line.substr(7));
    }
    ASSERT_GE(report.size(), 3u) << text;
    EXPECT_EQ(report[0], "Sarnowe 3.0 5 Build 0");
    std::string fault = "tobrin_crash_child EXCEPTION_ACCESS_VIOLATION at ";
    bool named = false;
    // Only the beginning is compared, since the address after "at " differs from run to run, and
    // the line may stand anywhere in the report.
    for (const std::string& line : report)
        named = named || line.rfind(fault, 0) == 0;
    EXPECT_TRUE(named) << text;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "exit 0"), lines.end()) << text;
}

} // namespace
