/*
 * Runs a real main window and the application's message loop and compares the order of events with
 * a log. Controls, window and application all append to that one log, so it shows who saw a
 * message first and who never saw it. Idle passes travel from the application's OnIdle to the
 * window, which then updates its controls through the command handlers in its message map. Further
 * tests cover start and exit codes, the nested wait cursor and the device context wrappers.
 */
#include <afxwin.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int ID_RECORD = 1001;
constexpr int ID_PAUSE = 1002;
constexpr int ID_ORPHAN = 1003;
constexpr int ID_LABEL = 1004;
constexpr UINT WM_WORK = WM_USER + 20;

// Shared by everything in this file that records; the fixture clears it before it creates its
// windows.
std::vector<std::string> g_log;

// A control that records the check state it is given.
LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == BM_SETCHECK)
        g_log.push_back("check " + std::to_string(GetDlgCtrlID(window)) + "=" + std::to_string(wParam));
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeControl(HWND parent, int id, const char* text = "")
{
    // A static initializer runs once in the process, which matters because registering the same
    // class name again would fail.
    static bool registered = [] {
        WNDCLASSA wc {};
        wc.lpfnWndProc = ControlProc;
        wc.lpszClassName = "TestControl";
        return RegisterClassA(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    // For a child window the menu argument carries the control id, widened to pointer size before
    // the cast.
    return CreateWindowExA(0, "TestControl", text, WS_CHILD | WS_VISIBLE, 0, 0, 20, 10, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

class MainWnd : public CWnd {
public:
    bool recording = true;
    int idlePasses = 0;

    afx_msg void OnUpdateRecord(CCmdUI* ui)
    {
        ui->Enable(!recording);
        ui->SetCheck(recording ? 1 : 0);
    }
    afx_msg void OnUpdatePause(CCmdUI* ui) { ui->SetText(recording ? "Pause" : "Resume"); }
    // The body is empty because the map entry is what counts. OnUpdatePause never calls Enable, so
    // in a pass that disables controls without a handler this command handler keeps the control
    // enabled.
    afx_msg void OnPause() { }
    afx_msg LRESULT OnIdleUpdate(WPARAM, LPARAM)
    {
        ++idlePasses;
        // TRUE disables controls that have no handler for their id, as happens to ID_ORPHAN.
        UpdateDialogControls(this, TRUE);
        return 0;
    }
    afx_msg LRESULT OnWork(WPARAM wParam, LPARAM)
    {
        g_log.push_back("work " + std::to_string(wParam));
        return 0;
    }
    afx_msg void OnKeyDown(UINT key, UINT, UINT) { g_log.push_back("window key " + std::to_string(key)); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MainWnd, CWnd)
ON_UPDATE_COMMAND_UI(ID_RECORD, OnUpdateRecord)
ON_UPDATE_COMMAND_UI(ID_PAUSE, OnUpdatePause)
ON_COMMAND(ID_PAUSE, OnPause)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
ON_MESSAGE(WM_WORK, OnWork)
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        ASSERT_TRUE(
            main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 120, nullptr, nullptr));
        record = MakeControl(main.m_hWnd, ID_RECORD);
        pause = MakeControl(main.m_hWnd, ID_PAUSE, "Pause");
        orphan = MakeControl(main.m_hWnd, ID_ORPHAN);
        label = MakeControl(main.m_hWnd, ID_LABEL);
    }
    void TearDown() override { main.DestroyWindow(); }

    MainWnd main;
    HWND record = nullptr, pause = nullptr, orphan = nullptr, label = nullptr;
};

TEST_F(MainWindowTest, UpdatePassEnablesChecksAndNamesControls)
{
    main.UpdateDialogControls(&main, TRUE);
    EXPECT_FALSE(IsWindowEnabled(record));
    EXPECT_TRUE(IsWindowEnabled(pause));
    EXPECT_FALSE(IsWindowEnabled(orphan)); // no handler of any kind
    // Only OnUpdateRecord sets a check, so one entry is expected although the pass visits every
    // control.
    EXPECT_EQ(g_log, (std::vector<std::string> { "check 1001=1" }));

    g_log.clear();
    main.recording = false;
    // FALSE leaves controls without a handler as they are. Record is enabled again because its own
    // handler asks for it.
    main.UpdateDialogControls(&main, FALSE);
    EXPECT_TRUE(IsWindowEnabled(record));
    char text[32] = "";
    GetWindowTextA(pause, text, sizeof text);
    EXPECT_STREQ(text, "Resume");
    EXPECT_EQ(g_log, (std::vector<std::string> { "check 1001=0" }));
}

class LoopApp : public CWinApp {
public:
    LoopApp()
        : CWinApp("Loop")
    {
    }
    BOOL PreTranslateMessage(MSG* msg) override
    {
        // Logged before the decision below, so a swallowed key still shows up as seen by the
        // application.
        if (msg->message == WM_KEYDOWN)
            g_log.push_back("app key " + std::to_string(msg->wParam));
        // The application swallows F1; other keys go on to the windows.
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1)
            return TRUE;
        return CWinApp::PreTranslateMessage(msg);
    }
    // The first idle pass queues a batch of work, the second ends the loop.
    BOOL OnIdle(LONG count) override
    {
        // The base class comes first because it sends the window its update message, which puts
        // that pass's check entry ahead of the work queued here.
        BOOL more = CWinApp::OnIdle(count);
        // The count starts again at 0 whenever the queue has run empty after messages, and
        // idleStarts is raised only then, so it counts idle stretches and not calls.
        if (count == 0 && ++idleStarts == 1) {
            HWND main = m_pMainWnd->m_hWnd;
            PostMessageA(main, WM_WORK, 1, 0);
            PostMessageA(main, WM_KEYDOWN, VK_F1, 0);
            PostMessageA(main, WM_KEYDOWN, 'A', 0);
            PostMessageA(main, WM_WORK, 2, 0);
        } else if (count == 0) {
            PostQuitMessage(7);
        }
        return more;
    }
    int idleStarts = 0;
};

TEST_F(MainWindowTest, RunPumpsUntilQuitWithIdlePassesAndPreTranslation)
{
    LoopApp app;
    // Needed before Run: the idle pass updates this window, and OnIdle posts its messages to it.
    app.m_pMainWnd = &main;
    EXPECT_EQ(app.Run(), 7);
    // The first idle pass logs the check and queues four messages. F1 (112) stops at the
    // application, while A (65) goes on to the window. With the queue empty again the second pass
    // logs its check and posts the quit whose code, 7, Run returns.
    EXPECT_EQ(g_log,
              (std::vector<std::string> { "check 1001=1", "work 1", "app key 112", "app key 65", "window key 65",
                                          "work 2", "check 1001=1" }));
    EXPECT_EQ(app.idleStarts, 2);
    EXPECT_EQ(main.idlePasses, 2);
    EXPECT_FALSE(IsWindowEnabled(record));
}

// Logs the order of start and exit. The 10 added on the way out shows whether a result really
// passed through ExitInstance.
class StartingApp : public CWinApp {
public:
    BOOL start = TRUE;
    std::vector<std::string> steps;

    BOOL InitInstance() override
    {
        steps.push_back(std::string("init ") + m_lpCmdLine);
        // The quit message is waiting before the loop begins, so Run ends without further input.
        if (start)
            PostQuitMessage(3);
        return start;
    }
    int ExitInstance() override
    {
        steps.push_back("exit");
        return CWinApp::ExitInstance() + 10;
    }
};

TEST(ProgramLife, InitInstanceThenRunOrExit)
{
    char program[] = "prog";
    char argument[] = "movie.rec";
    char* argv[] = { program, argument, nullptr };
    {
        StartingApp app;
        // 3 from the quit message plus 10.
        EXPECT_EQ(AfxWinMain(2, argv), 13); // WM_QUIT's code through ExitInstance
        EXPECT_EQ(app.steps, (std::vector<std::string> { "init movie.rec", "exit" }));
    }
    {
        StartingApp app;
        app.start = FALSE;
        // Run is skipped but ExitInstance is not, so the result is 0 plus 10.
        EXPECT_EQ(AfxWinMain(2, argv), 10);
        EXPECT_EQ(app.steps, (std::vector<std::string> { "init movie.rec", "exit" }));
    }
    // Both applications are gone by now, and without a current one nothing can be started.
    EXPECT_EQ(AfxWinMain(2, argv), -1);
}

TEST(WaitCursor, NestedCallsShowItUntilTheLastEnds)
{
    CWinApp app("Waiting");
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    ASSERT_NE(arrow, wait);
    SetCursor(arrow);
    app.BeginWaitCursor();
    EXPECT_EQ(GetCursor(), wait);
    // The count goes 1, 2, 1, so the hourglass stays until the outer call ends and brings back the
    // arrow that was set before the first.
    app.BeginWaitCursor();
    app.EndWaitCursor();
    EXPECT_EQ(GetCursor(), wait);
    SetCursor(arrow); // a message box showed its own
    app.RestoreWaitCursor();
    EXPECT_EQ(GetCursor(), wait);
    app.EndWaitCursor();
    EXPECT_EQ(GetCursor(), arrow);
    app.EndWaitCursor(); // one too many changes nothing
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(app.m_nWaitCursorCount, 0);
}

TEST_F(MainWindowTest, DrawingInTheWindow)
{
    {
        CClientDC dc(&main);
        ASSERT_NE(dc.m_hDC, nullptr);
        dc.SetPixel(3, 4, RGB(10, 20, 30));
        EXPECT_EQ(dc.GetPixel(3, 4), RGB(10, 20, 30));
    }
    {
        CWindowDC dc(&main);
        EXPECT_NE(dc.m_hDC, nullptr);
    }
    main.Invalidate();
    {
        // Lives in its own block because its destructor calls EndPaint, which has to happen before
        // the update region is checked below. After Invalidate the paint rectangle is the whole
        // client area.
        CPaintDC dc(&main);
        EXPECT_NE(dc.m_hDC, nullptr);
        CRect painted(dc.m_ps.rcPaint);
        CRect client;
        main.GetClientRect(&client);
        EXPECT_EQ(painted, client);
    }
    // Painting validated the window.
    EXPECT_FALSE(GetUpdateRect(main.m_hWnd, nullptr, FALSE));
}

} // namespace
