// The dock bar's panes and splitters: the framework's rows without a dialog
// bar, the first pane at most half the frame, insertion beside and above a
// split, hiding, the splitter drag with its limits and inverted line, the
// edge resize, and the stored layout read back (and refused when damaged).
// A picture of a frame with two split dialog bars is kept beside the test.
#include "uiext/DockBarExt.h"

#include "uiext/ToolBarEx.h"
#include "uiext/tests/DockingHost.h"

#include <gtest/gtest.h>

using namespace docking_tests;

namespace {

constexpr char kSection[] = "Bars";

struct DockBarFixture : ::testing::Test {
    void SetUp() override
    {
        frame = MakeFrame(app);
        left = static_cast<CDockBarExt*>(frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
        right = static_cast<CDockBarExt*>(frame->GetControlBar(AFX_IDW_DOCKBAR_RIGHT));
        frame->GetClientRect(&client);
    }
    void TearDown() override { CloseFrame(app, frame); }
    CDialogDock* Bar(UINT templateId)
    {
        bars.push_back(MakeDialogBar(frame, templateId));
        return bars.back().get();
    }
    // Docks into the left dock bar with the bar's window at `r` (the left
    // dock bar's client coordinates).
    void DockLeftAt(CDialogDock* bar, CRect r)
    {
        ::MapWindowPoints(left->m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
        frame->DockControlBar(bar, AFX_IDW_DOCKBAR_LEFT, &r);
        ua::Pump();
    }
    CRect InLeft(CControlBar* bar) { return RectIn(bar->m_hWnd, left->m_hWnd); }
    std::string Saved(CDockBarExt* dock)
    {
        app.WriteProfileString(kSection, "Test", "(none)");
        dock->SaveRegistry("Test");
        return std::string(app.GetProfileString(kSection, "Test", "(none)"));
    }
    DockApp app;
    DockFrame* frame {};
    CDockBarExt* left {};
    CDockBarExt* right {};
    CRect client;
    std::vector<std::unique_ptr<CDialogDock>> bars;
};

TEST_F(DockBarFixture, ToolBarsKeepTheRowsAndTheFlatForm)
{
    CToolBarEx toolbar;
    ASSERT_TRUE(toolbar.CreateEx(frame, 0, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), 0xE880));
    ASSERT_TRUE(toolbar.LoadToolBar(kToolbar));
    toolbar.EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(&toolbar, AFX_IDW_DOCKBAR_LEFT);
    ua::Pump();
    EXPECT_FALSE(left->IsSizeable());
    EXPECT_EQ(left->GetRoot(), nullptr);
    // The rows: the bar at the dock bar's corner, the dock bar as wide as
    // the bar and its border.
    CRect r = InLeft(&toolbar);
    EXPECT_EQ(r.TopLeft(), CPoint(0, 0));
    EXPECT_EQ(WindowRect(left->m_hWnd).Width(), r.Width() + 2);
    const std::string flat = "( 59520 1 0 0 " + std::to_string(r.Width()) + " " + std::to_string(r.Height()) + ")";
    EXPECT_EQ(Saved(left), flat);
    // Read back, the flat form docks the bar where it was.
    frame->FloatControlBar(&toolbar, CPoint(400, 300));
    ASSERT_TRUE(toolbar.IsFloating());
    app.WriteProfileString(kSection, "Left", flat.c_str());
    left->LoadRegistry("Left");
    ua::Pump();
    EXPECT_EQ(toolbar.m_pDockBar, left);
    EXPECT_EQ(InLeft(&toolbar), r);
    // An empty dock bar deletes its value.
    EXPECT_EQ(Saved(right), "(none)");
    toolbar.DestroyWindow();
}

TEST_F(DockBarFixture, PanesSplitsAndHiding)
{
    CDialogDock* first = Bar(kColoursDialog);
    first->SetFixedWidth(500);
    frame->RecalcLayout();
    frame->DockControlBar(first, AFX_IDW_DOCKBAR_LEFT);
    ua::Pump();
    ASSERT_TRUE(left->IsSizeable());
    // At most half the frame's width, the whole height; the dock bar adds
    // its border and the sizing edge.
    const int half = client.Width() / 2, height = client.Height();
    EXPECT_EQ(InLeft(first), CRect(0, 0, half, height));
    EXPECT_EQ(WindowRect(left->m_hWnd).Width(), half + 2 + 4);

    // Right of the first's centre: a vertical split, the first on the left.
    CDialogDock* second = Bar(kLayersDialog);
    DockLeftAt(second, CRect(half - 40, height / 2 - 20, half + 20, height / 2 + 20));
    const int split = half / 2;
    EXPECT_EQ(InLeft(first), CRect(0, 0, split - 3, height));
    EXPECT_EQ(InLeft(second), CRect(split + 3, 0, half, height));

    // Near the top quarter of the split line: a horizontal split above the
    // whole vertical one.
    CDialogDock* third = Bar(kToolsDialog);
    DockLeftAt(third, CRect(split - 10, 10, split + 10, 30));
    const int across = height / 2;
    EXPECT_EQ(InLeft(third), CRect(0, 0, half, across - 3));
    EXPECT_EQ(InLeft(first), CRect(0, across + 3, split - 3, height));
    EXPECT_EQ(InLeft(second), CRect(split + 3, across + 3, half, height));
    std::string saved = Saved(left);
    EXPECT_EQ(saved.rfind("S( 0 0 0 ", 0), 0u) << saved;
    EXPECT_NE(saved.find("{P( 403 1 0 0 "), std::string::npos) << saved;
    EXPECT_NE(saved.find(" S( 1 0 "), std::string::npos) << saved;

    // Hiding one of a split gives the other its place; hiding all three
    // leaves the framework's rows, which show nothing.
    frame->ShowControlBar(third, FALSE, FALSE);
    EXPECT_EQ(InLeft(first), CRect(0, 0, split - 3, height));
    frame->ShowControlBar(second, FALSE, FALSE);
    EXPECT_EQ(InLeft(first), CRect(0, 0, half, height));
    frame->ShowControlBar(first, FALSE, FALSE);
    EXPECT_EQ(WindowRect(left->m_hWnd).Width(), 0);
    frame->ShowControlBar(first, TRUE, FALSE);
    EXPECT_EQ(WindowRect(left->m_hWnd).Width(), half + 6);
}

TEST_F(DockBarFixture, DraggingTheSplitterAndTheEdge)
{
    CDialogDock* first = Bar(kColoursDialog);
    frame->DockControlBar(first, AFX_IDW_DOCKBAR_LEFT);
    ua::Pump();
    CRect whole = InLeft(first);
    CDialogDock* second = Bar(kLayersDialog);
    DockLeftAt(second, CRect(whole.right - 20, whole.bottom / 2 - 20, whole.right + 20, whole.bottom / 2 + 20));
    const int split = whole.Width() / 2;
    ASSERT_EQ(InLeft(second).left, split + 3);
    frame->UpdateWindow();
    ua::Pump();
    RECT area = WindowRect(frame->m_hWnd);
    KeepPicture("docking_split.png", area);

    // The line follows the mouse inverted, and is gone again when the mouse
    // comes back and lets go where it started.
    POINT line = ua::ClientPoint(left->m_hWnd, split, 200);
    POINT probe = ua::ClientPoint(left->m_hWnd, 40, 200);
    COLORREF before = ScreenPixel(probe.x, probe.y);
    ua::Press(line);
    ua::MoveMouse(POINT { line.x - 20, line.y });
    ua::MoveMouse(POINT { probe.x, probe.y });
    ua::Pump();
    COLORREF during = ScreenPixel(probe.x, probe.y);
    EXPECT_EQ(during, RGB(255 - GetRValue(before), 255 - GetGValue(before), 255 - GetBValue(before)));
    KeepPicture("docking_drag.png", area);
    ua::MoveMouse(line);
    ua::Release(line);
    ua::Pump();
    EXPECT_EQ(ScreenPixel(probe.x, probe.y), before);
    EXPECT_EQ(InLeft(second).left, split + 3);

    // Dragged to x = 5 the line stops at 13; the first pane keeps 10 pixels.
    ua::Press(line);
    ua::MoveMouse(POINT { line.x - 20, line.y });
    POINT far = ua::ClientPoint(left->m_hWnd, 5, 200);
    ua::MoveMouse(far);
    ua::Release(far);
    ua::Pump();
    EXPECT_EQ(InLeft(first), CRect(0, 0, 10, whole.bottom));
    EXPECT_EQ(InLeft(second), CRect(16, 0, whole.right, whole.bottom));
    frame->RecalcLayout();
    EXPECT_EQ(InLeft(first).Width(), 10);

    // The edge: the last 4 columns of the dock bar's client area.
    CRect inner;
    left->GetClientRect(&inner);
    POINT edge = ua::ClientPoint(left->m_hWnd, inner.right - 2, 300);
    ua::Press(edge);
    ua::MoveMouse(POINT { edge.x + 10, edge.y });
    POINT to = ua::ClientPoint(left->m_hWnd, 300, 300);
    ua::MoveMouse(to);
    ua::Release(to);
    ua::Pump();
    EXPECT_EQ(WindowRect(left->m_hWnd).Width(), 300 + 2 + 4);
    EXPECT_EQ(InLeft(second).right, 300);
}

TEST_F(DockBarFixture, TheRightDockBarsEdge)
{
    CDialogDock* bar = Bar(kColoursDialog);
    frame->DockControlBar(bar, AFX_IDW_DOCKBAR_RIGHT);
    ua::Pump();
    // The pane starts 5 pixels in, after the sizing edge.
    CRect pane = RectIn(bar->m_hWnd, right->m_hWnd);
    EXPECT_EQ(pane.TopLeft(), CPoint(5, 0));
    const int width = pane.Width();
    // The dock bar: the root's width, its border of 2 and the edge of 4.
    EXPECT_EQ(WindowRect(right->m_hWnd).Width(), width + 6);
    // Over the edge the cursor is the west-east arrow.
    POINT edge = ua::ClientPoint(right->m_hWnd, 1, 200);
    ua::MoveMouse(edge);
    ua::Pump();
    EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, IDC_SIZEWE));
    // Released at x = -50 the root's right becomes left + right - x - 4:
    // 5 + (5 + width) + 50 - 4.
    ua::Press(edge);
    ua::MoveMouse(POINT { edge.x - 10, edge.y });
    POINT to = ua::ClientPoint(right->m_hWnd, -50, 200);
    ua::MoveMouse(to);
    ua::Release(to);
    ua::Pump();
    pane = RectIn(bar->m_hWnd, right->m_hWnd);
    EXPECT_EQ(pane, CRect(5, 0, 5 + width + 51, pane.bottom));
}

TEST_F(DockBarFixture, AStoredTreeIsRestored)
{
    CDialogDock* five = Bar(5);
    CDialogDock* six = Bar(6);
    frame->FloatControlBar(five, CPoint(500, 300));
    app.WriteProfileString(kSection, "Left", "S( 0 0 0 100 100 {P( 5 1 0 0 100 47) P( 6 1 0 53 100 47)})");
    left->LoadRegistry("Left");
    ua::Pump();
    ASSERT_NE(left->GetRoot(), nullptr);
    EXPECT_FALSE(five->IsFloating());
    EXPECT_EQ(five->m_pDockBar, left);
    EXPECT_EQ(six->m_pDockBar, left);
    const int height = client.Height();
    EXPECT_EQ(InLeft(five), CRect(0, 0, 100, 47));
    EXPECT_EQ(InLeft(six), CRect(0, 53, 100, height));
    std::string saved = Saved(left);
    EXPECT_EQ(saved,
              "S( 0 0 0 100 " + std::to_string(height) + " {P( 5 1 0 0 100 47) P( 6 1 0 53 100 "
                  + std::to_string(height - 53) + ")})");
    app.WriteProfileString(kSection, "Left", saved.c_str());
    left->LoadRegistry("Left");
    ua::Pump();
    EXPECT_EQ(Saved(left), saved);
}

TEST_F(DockBarFixture, DamagedValuesLoadNoTree)
{
    CDialogDock* five = Bar(5);
    Bar(6);
    frame->FloatControlBar(five, CPoint(500, 300));
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += "S( 1 0 0 10 10 {";
    const char* values[] = {
        "",
        "   ",
        "S( 0 0 0 100 100 {P( 5 1 0 0 100 47)",
        "S( 0 0 0 100 100 {P( 5 1 0 0 100 47) P( 6 1 0 53 100 47)}",
        "S( 0 0 0 100 100 {P( 5 1 0 0 100 47) X( 6 1 0 53 100 47)})",
        "S( 0 0 0 100 100 {P( 5 1 0 0 100 47) P( 5 1 0 53 100 47)})",
        "S( 0 0 0 100 100 {P( 5 1 0 0 100 47) P( 6 1 0 53 100 47)}) P( 6 1 0 0 1 1)",
        "X( 5 1 0 0 10 10)",
        "P( 5 1 0 0 99999999999 47)",
        "P( 5 1 0 0 -4 47)",
        "P( 5 1 0 0 10",
        "P( 77 1 0 0 10 10)",
        "P( 59420 1 0 0 10 10)",
        "P( 0x5 1 0 0 10 10)",
        deep.c_str(),
        "( 77 1 0 0 10 10)",
        "( 5 1 0 0 10",
    };
    for (const char* value : values) {
        SCOPED_TRACE(std::string(value).substr(0, 80));
        app.WriteProfileString(kSection, "Right", value);
        right->LoadRegistry("Right");
        ua::Pump();
        EXPECT_EQ(right->GetRoot(), nullptr);
        EXPECT_TRUE(five->IsFloating());
        EXPECT_EQ(right->GetDockedCount(), 0);
    }
    app.WriteProfileString(kSection, "Right", nullptr);
    right->LoadRegistry("Right");
    EXPECT_EQ(right->GetRoot(), nullptr);
}

} // namespace
