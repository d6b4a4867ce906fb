// The start-up chooser, run modally as the program runs it: presses and
// releases over its spots, the sorted recent list with shortened paths, the
// check box writing "ShowDialog" at once, Escape, and spot 3 without recent
// projects; the command arrives at the application's main window. And the
// main window's side: the chooser under the record key's guard, the command
// line's one argument.
#include "RecordingHarness.h"

#include "recorder/app/StartupDialog.h"
#include "recorder/resources/resource.h"

#include <display/presenter.h>
#include <user/automation.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace ua = lintavo::user::automation;

// The application's main window as far as the chooser sees it: it notes
// the commands that reach it.
class CommandNoter : public CDialog {
public:
    std::vector<UINT> commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        // The low word of wParam is the command id; the high word, a notification code, is
        // dropped. The base class is not called, so an id such as IDOK would be noted here without
        // closing the window.
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

// A spot's middle, and a point outside every spot, in client pixels.
POINT SpotPoint(int spot)
{
    // Top left corners in client pixels, indexed from 0, so SpotPoint(0) is what the row names
    // call spot 1. `spot` must be 0 to 2. With the offset, spot 1 gives (93, 91), spot 2 (80, 154)
    // and spot 3 (78, 220).
    const POINT corners[] = { { 53, 61 }, { 40, 124 }, { 38, 190 } };
    return { corners[spot].x + 40, corners[spot].y + 30 };
}
constexpr POINT kOutside { 300, 100 };

class StartupChooser : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A null entry name deletes the whole section, so each test starts without recent projects
        // and without a stored "ShowDialog", whatever an earlier run left behind.
        app.WriteProfileString("RecentProjects", nullptr, nullptr);
        app.WriteProfileString("Startup", nullptr, nullptr);
        ASSERT_TRUE(harness::CreatePlain(main));
        app.m_pMainWnd = &main;
    }
    void TearDown() override
    {
        // Cleared before the window is destroyed, so the application does not keep a pointer to a
        // dead window.
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
        app.WriteProfileString("RecentProjects", nullptr, nullptr);
        app.WriteProfileString("Startup", nullptr, nullptr);
    }
    void SetRecent(std::initializer_list<std::pair<int, std::string>> entries)
    {
        // The number becomes part of the entry name: { 4, path } is stored as "File4". Numbers
        // left out stay unset, which makes a gap in the list.
        for (auto& [number, path] : entries)
            app.WriteProfileString("RecentProjects", ("File" + std::to_string(number)).c_str(), path.c_str());
    }

    // Runs the chooser; `steps` runs with it up, `atEnd` after the steps'
    // input was taken, while it may still be up.
    INT_PTR Run(std::function<void(CStartupDialog&, HWND)> steps,
                std::function<void(CStartupDialog&, HWND)> atEnd = nullptr)
    {
        CStartupDialog dialog;
        // The answer has to be registered before DoModal, which does not return until the dialog
        // closes. The callback runs inside that call, while the locals it captures by reference
        // still exist.
        ua::AnswerNextModal([&](HWND window) {
            steps(dialog, window);
            // Lets the chooser handle the simulated input before atEnd looks at it. The window may
            // already be closed by then.
            ua::Pump();
            if (atEnd)
                atEnd(dialog, window);
            // Whatever the steps left open closes without a choice.
            if (::IsWindow(window) && ::IsWindowVisible(window))
                ua::PressKey(VK_ESCAPE);
        });
        INT_PTR result = dialog.DoModal();
        // Handles messages still queued after the chooser closed, so that a command on its way to
        // the main window is noted before the caller compares.
        ua::Pump();
        return result;
    }

    static void Move(HWND window, POINT client) { ua::MoveMouse(ua::ClientPoint(window, client.x, client.y)); }
    static void Press(HWND window, POINT client)
    {
        // The pointer moves first, as with a real mouse, so the chooser sees it arrive before the
        // button goes down. Release does the same, which makes a press and release at two points a
        // drag with the button held.
        Move(window, client);
        ua::Press(ua::ClientPoint(window, client.x, client.y));
    }
    static void Release(HWND window, POINT client)
    {
        Move(window, client);
        ua::Release(ua::ClientPoint(window, client.x, client.y));
    }
    static void PressAndRelease(HWND window, POINT from, POINT to)
    {
        Press(window, from);
        Release(window, to);
    }

    harness::ProfileApp app { "LintavoStartupTests" };
    CommandNoter main;
};

TEST_F(StartupChooser, PressesAndReleasesOverTheSpotsChooseAsTheTablesSay)
{
    SetRecent({ { 1, "/projects/one.ltpr" } });
    struct Row {
        const char* name;
        std::function<void(HWND)> steps;
        INT_PTR result;
        std::vector<UINT> commands;
    };
    // Recent commands are 57616 plus the entry's number, so "File1" arrives as 57617. Releasing
    // over a different spot than the pressed one sends no command, and a chooser still up is
    // closed by Run's Escape, which answers IDCANCEL too.
    const Row rows[] = {
        { "pressed outside, released over spot 1 (pressed since the start)",
          [](HWND w) { PressAndRelease(w, kOutside, SpotPoint(0)); },
          IDOK,
          { 57600 } },
        { "pressed and released on spot 2",
          [](HWND w) { PressAndRelease(w, SpotPoint(1), SpotPoint(1)); },
          IDOK,
          { 210 } },
        { "pressed on spot 2, released over spot 1",
          [](HWND w) { PressAndRelease(w, SpotPoint(1), SpotPoint(0)); },
          IDCANCEL,
          {} },
        { "pressed on spot 3, released on it: the selected recent project",
          [](HWND w) { PressAndRelease(w, SpotPoint(2), SpotPoint(2)); },
          IDOK,
          { 57617 } },
        { "a double click in the list",
          [](HWND w) { ua::DoubleClick(ua::ClientPoint(w, 150, 208)); },
          IDOK,
          { 57617 } },
        { "Escape", [](HWND) { ua::PressKey(VK_ESCAPE); }, IDCANCEL, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        main.commands.clear();
        EXPECT_EQ(Run([&](CStartupDialog&, HWND w) { row.steps(w); }), row.result);
        EXPECT_EQ(main.commands, row.commands);
    }
}

TEST_F(StartupChooser, TheRecentListShowsTheSetEntriesSortedAndShortened)
{
    // 60 characters in full, 61 shortened to the first folder and the name.
    const std::string sixty = "/home/user/projects/lintavo/lessons/part-one/intro-demo.ltpr";
    const std::string sixtyOne = "/home/user/projects/lintavo/lessons/part-one/intro-demos.ltpr";
    // The two paths differ by one letter and sit on either side of the limit. Their lengths are
    // asserted first, because an edit to either could leave the table missing that limit.
    ASSERT_EQ(sixty.size(), 60u);
    ASSERT_EQ(sixtyOne.size(), 61u);
    struct Row {
        const char* name;
        std::vector<std::pair<int, std::string>> entries;
        std::vector<std::string> shown; // in the list's order
        UINT chosen;
    };
    // In the first row reading ends at the missing "File3", so "File4" is not shown. Sorting puts
    // alpha above zeta; alpha is "File2", so the selected top row gives 57616 + 2 = 57618. With
    // all four set, "/a" is "File4" and gives 57620.
    const Row rows[] = {
        { "1, 2 and 4 set, 3 empty: the list stops at 3",
          { { 1, "/projects/zeta.ltpr" }, { 2, "/projects/alpha.ltpr" }, { 4, "/projects/beta.ltpr" } },
          { "/projects/alpha.ltpr", "/projects/zeta.ltpr" },
          57618 },
        { "60 and 61 characters",
          { { 1, sixtyOne }, { 2, sixty } },
          { sixty, "/home/\xE2\x80\xA6/intro-demos.ltpr" },
          57618 },
        { "all four", { { 1, "/d" }, { 2, "/c" }, { 3, "/b" }, { 4, "/a" } }, { "/a", "/b", "/c", "/d" }, 57620 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app.WriteProfileString("RecentProjects", nullptr, nullptr);
        for (auto& [number, path] : row.entries)
            app.WriteProfileString("RecentProjects", ("File" + std::to_string(number)).c_str(), path.c_str());
        std::vector<std::string> shown;
        // -1 is also what LB_GETCURSEL answers for no selection, so the later check for 0 fails
        // both when nothing is selected and when the callback never ran.
        int selected = -1;
        UINT chosen = 0;
        Run([&](CStartupDialog& dialog, HWND window) {
            HWND list = ::GetDlgItem(window, IDC_STARTUP_RECENT_LIST);
            const int count = int(::SendMessageA(list, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                char text[300] = {};
                ::SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
                shown.push_back(text);
            }
            selected = int(::SendMessageA(list, LB_GETCURSEL, 0, 0));
            chosen = dialog.GetChosenRecentCommand();
            EXPECT_EQ(dialog.GetRecentCount(), count);
            EXPECT_TRUE(dialog.GetSpot(2).enabled);
        });
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(selected, 0);
        EXPECT_EQ(chosen, row.chosen);
    }
}

TEST_F(StartupChooser, TheCheckBoxWritesShowDialogAtOnce)
{
    std::vector<std::string> seen;
    auto showDialog = [this] { return std::string(app.GetProfileString("Startup", "ShowDialog", "(none)")); };
    main.commands.clear();
    EXPECT_EQ(Run([&](CStartupDialog&, HWND window) {
                  HWND box = ::GetDlgItem(window, IDC_STARTUP_DONT_SHOW);
                  // The value is read after each click with the chooser still open, which shows
                  // that the write does not wait for it to close. Ticking gives "Off", clearing
                  // gives "On", and the third click ticks the box again.
                  ua::ClickWindow(box);
                  ua::Pump();
                  seen.push_back(showDialog());
                  ua::ClickWindow(box);
                  ua::Pump();
                  seen.push_back(showDialog());
                  ua::ClickWindow(box);
                  ua::Pump();
                  seen.push_back(showDialog());
                  // Then New: the choice keeps the value.
                  PressAndRelease(window, SpotPoint(0), SpotPoint(0));
              }),
              IDOK);
    EXPECT_EQ(seen, (std::vector<std::string> { "Off", "On", "Off" }));
    EXPECT_EQ(showDialog(), "Off");
    EXPECT_EQ(main.commands, (std::vector<UINT> { 57600 }));
}

TEST_F(StartupChooser, WithoutRecentProjectsSpotThreeAndTheListAreDisabled)
{
    main.commands.clear();
    // These start as true, the opposite of what is expected, so a callback that never runs fails
    // the test.
    bool hovered = true, enabled = true, listEnabled = true;
    // The press on the disabled spot chooses nothing, so the chooser is still up for atEnd to
    // inspect, and Run's Escape ends it with IDCANCEL.
    EXPECT_EQ(Run([&](CStartupDialog&, HWND window) { PressAndRelease(window, SpotPoint(2), SpotPoint(2)); },
                  [&](CStartupDialog& dialog, HWND window) {
                      // The pointer still rests on spot 3 after the release, so false here means
                      // that a disabled spot does not light up, not that the pointer has left.
                      hovered = dialog.GetSpot(2).hovered;
                      enabled = dialog.GetSpot(2).enabled;
                      listEnabled = ::IsWindowEnabled(::GetDlgItem(window, IDC_STARTUP_RECENT_LIST));
                  }),
              IDCANCEL);
    EXPECT_FALSE(hovered);
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(listEnabled);
    EXPECT_TRUE(main.commands.empty());
}

TEST_F(StartupChooser, ThePictureWithSpotOneLitAsTheUserSeesIt)
{
    SetRecent({ { 1, "/home/user/Lessons/Welcome.ltpr" }, { 2, "/home/user/Lessons/Drawing shapes.ltpr" } });
    ScratchFolder folder { "startup" };
    Run([&](CStartupDialog& dialog, HWND window) {
        Move(window, SpotPoint(0));
        ua::Pump();
        EXPECT_TRUE(dialog.GetSpot(0).hovered);
        RECT client {};
        ::GetClientRect(window, &client);
        // The client area is the picture with a margin of 2 pixels.
        EXPECT_EQ(client.right, 434 + 4);
        EXPECT_EQ(client.bottom, 314 + 4);
        RECT area {};
        ::GetWindowRect(window, &area);
        std::string path = folder.path() + "/startup-dialog.png";
        // The picture goes to the scratch folder unless both variables are set; then it overwrites
        // the one kept beside the tests. One variable alone changes nothing.
        if (std::getenv("LINTAVO_UPDATE_PICTURES") && std::getenv("LINTAVO_SOURCE_DIR"))
            path = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/app/tests/startup-dialog.png";
        std::string error;
        EXPECT_TRUE(display::Current().SaveScreenshot(path.c_str(), &area, &error))
            << error << " " << area.left << "," << area.top << "," << area.right << "," << area.bottom;
        // The lit spot is the highlight picture, copied 1:1.
        HDC dc = ::GetDC(window);
        // Both pixels lie at the same offset (40, 5) in their spots: (93, 66) in the lit one and
        // (80, 129) in the unlit one.
        EXPECT_NE(::GetPixel(dc, 53 + 40, 61 + 5), ::GetPixel(dc, 40 + 40, 124 + 5));
        ::ReleaseDC(window, dc);
    });
}

// The main window with the chooser run for real and the record key's state
// noted while it is up.
class ChooserNotingDlg : public harness::TestRavloDlg {
public:
    // One entry for each chooser run, true if the record key was registered meanwhile. The length
    // thus counts the runs: an empty list means that no chooser appeared.
    std::vector<bool> recordKeyDuring;
    INT_PTR RunModalDialog(CDialog& dialog) override
    {
        UINT modifiers = 0, key = 0;
        ua::AnswerNextModal([&](HWND) {
            recordKeyDuring.push_back(user::QueryHotKey(GetSafeHwnd(), kRecordHotKey, &modifiers, &key));
            ua::PressKey(VK_ESCAPE);
        });
        return dialog.DoModal();
    }
    using CRavloDlg::OpenCommandLineProject;
    using CRavloDlg::RunStartupDialog;
};

class StartupMainWindow : public ::testing::Test {
protected:
    void TearDown() override
    {
        app.m_pMainWnd = nullptr;
        window.DestroyWindow();
        app.WriteProfileString("Startup", nullptr, nullptr);
        app.WriteProfileString("Settings", nullptr, nullptr);
    }
    harness::ProfileApp app { "LintavoStartupWindowTests" };
    ChooserNotingDlg window;
};

TEST_F(StartupMainWindow, TheChooserRunsForTheMainWindowWithTheRecordKeyAway)
{
    // Created as the application's main window with an empty command line,
    // the window runs the chooser from its initialisation.
    app.m_pMainWnd = &window;
    // Unlike in StartupChooser, the application's main window is named before creation, because
    // the window decides during its initialisation whether to run the chooser.
    ASSERT_TRUE(harness::CreatePlain(window));
    ua::Pump();
    EXPECT_EQ(window.recordKeyDuring, (std::vector<bool> { false }));
    UINT modifiers = 0, key = 0;
    // The key is registered again once the chooser has closed. The check is fatal, since the
    // values compared below mean nothing if the query fails.
    ASSERT_TRUE(user::QueryHotKey(window.GetSafeHwnd(), CRavloDlg::kRecordHotKey, &modifiers, &key));
    EXPECT_EQ(key, 113u); // F2, as stored
    EXPECT_EQ(modifiers, 0u);

    // "ShowDialog" "Off" starts without it; any other window never shows it.
    window.recordKeyDuring.clear();
    app.WriteProfileString("Startup", "ShowDialog", "Off");
    ChooserNotingDlg second;
    app.m_pMainWnd = &second;
    ASSERT_TRUE(harness::CreatePlain(second));
    app.m_pMainWnd = &window;
    second.RunStartupDialog();
    EXPECT_TRUE(second.recordKeyDuring.empty());
    second.DestroyWindow();
}

TEST_F(StartupMainWindow, TheCommandLineNamesOneProjectOrNone)
{
    ASSERT_TRUE(harness::CreatePlain(window));
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        const char* kept;
        size_t messages;
    };
    const Row rows[] = {
        { "one path with blanks",
          { "ravlo", "/home/user/My Lessons/Demo.ltpr" },
          "/home/user/My Lessons/Demo.ltpr",
          0 },
        { "two arguments", { "ravlo", "/home/user/My", "Lessons/Demo.ltpr" }, "", 1 },
    };
    CString tooMany;
    tooMany.LoadString(IDS_TOO_MANY_ARGUMENTS);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<char*> argv;
        // argv needs writable characters, while the table is const. The copies own them and must
        // not change or go away while argv points into them.
        std::vector<std::string> copies = row.arguments;
        for (std::string& argument : copies)
            argv.push_back(argument.data());
        AfxWinInit(int(argv.size()), argv.data());
        window.m_strCommandLineProject.Empty();
        window.messages.clear();
        window.OpenCommandLineProject(CString(app.m_lpCmdLine).Trim(" \""));
        EXPECT_EQ(std::string(window.m_strCommandLineProject), row.kept);
        ASSERT_EQ(window.messages.size(), row.messages);
        if (row.messages) {
            EXPECT_EQ(window.messages[0].text, std::string(tooMany));
            EXPECT_EQ(window.messages[0].caption, "Quorvane Lintavo");
        }
    }
    std::vector<char*> none { const_cast<char*>("ravlo") };
    // Leaves a command line without arguments behind, so that the two paths of the last row do not
    // reach tests that run later in this process.
    AfxWinInit(1, none.data());
}

} // namespace
