// A frame window as a program's main window: its title from the resources,
// its pane laid over the client area, commands routed pane first, then the
// frame, then the application; closing it ends the program's loop.
#include <afxwin.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs a small program from start to finish in one test, with every handler writing its name to
// g_events so the order can be compared. The application object comes first, then the frame and
// its pane; the message loop starts last and returns once the frame is gone.
constexpr UINT ID_PANE_COMMAND = 100, ID_FRAME_COMMAND = 101, ID_APP_COMMAND = 102;

std::vector<std::string> g_events;

class Pane : public CWnd {
protected:
    afx_msg void OnPaneCommand() { g_events.push_back("pane"); }
    // The pane is made with new and deletes itself when its window goes, so the test must not
    // delete it.
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Pane, CWnd)
ON_COMMAND(ID_PANE_COMMAND, OnPaneCommand)
END_MESSAGE_MAP()

class MainFrame : public CFrameWnd {
public:
    ~MainFrame() override { g_events.push_back("frame deleted"); }

protected:
    afx_msg void OnFrameCommand() { g_events.push_back("frame"); }
    // The pane's command again: the pane comes first.
    afx_msg void OnPaneCommand() { g_events.push_back("frame too"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MainFrame, CFrameWnd)
ON_COMMAND(ID_FRAME_COMMAND, OnFrameCommand)
ON_COMMAND(ID_PANE_COMMAND, OnPaneCommand)
END_MESSAGE_MAP()

class FrameApp : public CWinApp {
public:
    FrameApp()
        : CWinApp("Frames")
    {
    }

protected:
    afx_msg void OnAppCommand() { g_events.push_back("app"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FrameApp, CWinApp)
ON_COMMAND(ID_APP_COMMAND, OnAppCommand)
END_MESSAGE_MAP()

TEST(FrameWindow, TitlePaneRoutingAndClosing)
{
    FrameApp app;
    auto* frame = new MainFrame;
    ASSERT_TRUE(frame->LoadFrame(300));
    app.m_pMainWnd = frame;
    EXPECT_EQ(lintavo::user::automation::TextOf(*frame), "Recorder");
    EXPECT_TRUE(frame->m_bAutoMenuEnable);

    auto* pane = new Pane;
    // Created at 10 by 10 on purpose: the pane id makes the frame lay it out, and the MoveWindow
    // below triggers that layout.
    ASSERT_TRUE(pane->Create(nullptr, "pane", WS_VISIBLE, CRect(0, 0, 10, 10), frame, AFX_IDW_PANE_FIRST));
    frame->MoveWindow(10, 10, 300, 200);
    CRect client, paneArea;
    frame->GetClientRect(&client);
    pane->GetWindowRect(&paneArea);
    frame->ScreenToClient(&paneArea.TopLeft());
    frame->ScreenToClient(&paneArea.BottomRight());
    EXPECT_EQ(paneArea, client);

    // The log must not hold "frame too": a command the pane handled stops there.
    for (UINT id : { ID_PANE_COMMAND, ID_FRAME_COMMAND, ID_APP_COMMAND })
        frame->SendMessage(WM_COMMAND, id);
    EXPECT_EQ(g_events, (std::vector<std::string> { "pane", "frame", "app" }));

    // Posted, not sent, so that the close waits in the queue until Run takes it out.
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(g_events.back(), "frame deleted");
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

} // namespace
