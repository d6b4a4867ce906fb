// Control bars in a frame: a tool bar loaded from its resource along the
// top, two bars docked on the left, the layout as a table, delayed
// showing, and the tool bar's buttons driven by the command-update pass.
#include <afxext.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

constexpr UINT IDR_TOOLBAR = 300, IDR_BROKEN = 301;
constexpr UINT ID_RED = 1001, ID_GREEN = 1002, ID_BLUE = 1003;
constexpr UINT ID_BAR_A = 0xE880, ID_BAR_B = 0xE881;

std::vector<std::string> g_commands;
bool g_green_enabled = true;

// A bar of a fixed size in both orientations.
class FixedBar : public CControlBar {
public:
    BOOL Create(CWnd* parent, UINT id, CSize size)
    {
        m_size = size;
        m_dwStyle = CBRS_ALIGN_LEFT;
        LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW));
        if (!CWnd::CreateEx(0, cls, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), parent, id))
            return FALSE;
        JoinFrame(parent);
        return TRUE;
    }
    CSize CalcFixedLayout(BOOL, BOOL) override { return m_size; }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override { }

private:
    CSize m_size;
};

class DockFrame : public CFrameWnd {
public:
    CToolBar m_toolbar;
    FixedBar m_a, m_b;

protected:
    afx_msg void OnRed() { g_commands.push_back("red"); }
    afx_msg void OnGreen() { g_commands.push_back("green"); }
    afx_msg void OnUpdateGreen(CCmdUI* ui) { ui->Enable(g_green_enabled); }
    afx_msg void OnUpdateBlue(CCmdUI* ui) { ui->SetCheck(1); }
    afx_msg void OnBlue() { }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DockFrame, CFrameWnd)
ON_COMMAND(ID_RED, OnRed)
ON_COMMAND(ID_GREEN, OnGreen)
ON_COMMAND(ID_BLUE, OnBlue)
ON_UPDATE_COMMAND_UI(ID_GREEN, OnUpdateGreen)
ON_UPDATE_COMMAND_UI(ID_BLUE, OnUpdateBlue)
END_MESSAGE_MAP()

std::string RectText(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + ","
        + std::to_string(r.bottom);
}

class DockingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_commands.clear();
        g_green_enabled = true;
        m_frame = new DockFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "Docking", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400)));
        m_pane.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), m_frame, AFX_IDW_PANE_FIRST);
        ASSERT_TRUE(
            m_frame->m_toolbar.CreateEx(m_frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER));
        ASSERT_TRUE(m_frame->m_toolbar.LoadToolBar(IDR_TOOLBAR));
        ASSERT_TRUE(m_frame->m_a.Create(m_frame, ID_BAR_A, CSize(60, 100)));
        ASSERT_TRUE(m_frame->m_b.Create(m_frame, ID_BAR_B, CSize(40, 80)));
        m_frame->m_toolbar.EnableDocking(CBRS_ALIGN_ANY);
        m_frame->m_a.EnableDocking(CBRS_ALIGN_ANY);
        m_frame->m_b.EnableDocking(CBRS_ALIGN_ANY);
        m_frame->EnableDocking(CBRS_ALIGN_ANY);
        m_frame->DockControlBar(&m_frame->m_toolbar, AFX_IDW_DOCKBAR_TOP);
        m_frame->DockControlBar(&m_frame->m_a, AFX_IDW_DOCKBAR_LEFT);
        m_frame->DockControlBar(&m_frame->m_b, AFX_IDW_DOCKBAR_LEFT);
        m_frame->RecalcLayout();
        ua::Pump();
    }
    void TearDown() override
    {
        if (::IsWindow(m_frame->GetSafeHwnd()))
            m_frame->DestroyWindow();
        ua::Pump();
    }
    // A window's rectangle in the frame's client coordinates.
    CRect InFrame(HWND window) const
    {
        CRect r;
        ::GetWindowRect(window, &r);
        ::MapWindowPoints(nullptr, m_frame->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    std::string Layout() const
    {
        std::string rows;
        auto add = [&](const char* name, HWND window) {
            rows += std::string(name) + " " + (::IsWindowVisible(window) ? RectText(InFrame(window)) : "hidden") + "\n";
        };
        add("top", m_frame->GetControlBar(AFX_IDW_DOCKBAR_TOP)->m_hWnd);
        add("toolbar", m_frame->m_toolbar.m_hWnd);
        add("left", m_frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT)->m_hWnd);
        add("a", m_frame->m_a.m_hWnd);
        add("b", m_frame->m_b.m_hWnd);
        add("pane", m_pane.m_hWnd);
        return rows;
    }
    DockFrame* m_frame {};
    CWnd m_pane;
};

TEST_F(DockingTest, RecalcLayoutAsATable)
{
    CRect client;
    m_frame->GetClientRect(&client);
    // The tool bar: 3 buttons of 23 x 22 and a flat separator of 6 after
    // its gripper of 6, with its etched border of 2 below (CBRS_TOP) and the
    // top dock bar's border of 2 below that; the left dock bar holds a and
    // b side by side in two columns, with its border of 2 on the right.
    std::string right = std::to_string(client.right), bottom = std::to_string(client.bottom);
    std::string expected = "top 0,0," + right
        + ",26\n"
          "toolbar 0,0,81,24\n"
          "left 0,26,102,"
        + bottom
        + "\n"
          "a 0,26,60,126\n"
          "b 60,26,100,106\n"
          "pane 102,26,"
        + right + "," + bottom + "\n";
    EXPECT_EQ(Layout(), expected);

    // Docking b again below a puts it into a's column.
    CRect below;
    m_frame->m_a.GetWindowRect(&below);
    below.OffsetRect(0, below.Height() + 5);
    below.top -= 10;
    m_frame->DockControlBar(&m_frame->m_b, AFX_IDW_DOCKBAR_LEFT,
                            CRect(below.left + 1, below.top - 20, below.left + 41, below.top + 60));
    auto* left = static_cast<CDockBar*>(m_frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
    ASSERT_EQ(left->m_arrBars.GetSize(), 3);
    EXPECT_EQ(left->m_arrBars[0], nullptr);
    EXPECT_EQ(left->m_arrBars[2], &m_frame->m_b);
    EXPECT_EQ(RectText(InFrame(m_frame->m_b.m_hWnd)), "0,126,40,206");
    EXPECT_EQ(RectText(InFrame(m_pane.m_hWnd)).substr(0, 6), "62,26,");
}

TEST_F(DockingTest, DelayedShowChangesTheLayoutAtTheNextRecalc)
{
    m_frame->ShowControlBar(&m_frame->m_a, FALSE, TRUE);
    EXPECT_TRUE(::IsWindowVisible(m_frame->m_a.m_hWnd));
    EXPECT_FALSE(m_frame->m_a.IsVisible());
    m_frame->RecalcLayout();
    EXPECT_FALSE(::IsWindowVisible(m_frame->m_a.m_hWnd));
    EXPECT_EQ(RectText(InFrame(m_frame->m_b.m_hWnd)), "0,26,40,106");

    // Hiding both empties the left dock bar: the pane reaches the edge.
    m_frame->ShowControlBar(&m_frame->m_b, FALSE, FALSE);
    EXPECT_EQ(RectText(InFrame(m_pane.m_hWnd)).substr(0, 5), "0,26,");
    m_frame->ShowControlBar(&m_frame->m_a, TRUE, TRUE);
    m_frame->RecalcLayout();
    EXPECT_TRUE(::IsWindowVisible(m_frame->m_a.m_hWnd));
    EXPECT_EQ(RectText(InFrame(m_pane.m_hWnd)).substr(0, 6), "62,26,");
    EXPECT_EQ(m_frame->GetControlBar(ID_BAR_B), &m_frame->m_b);
    EXPECT_EQ(m_frame->GetControlBar(12345), nullptr);
}

TEST_F(DockingTest, ToolBarFromItsResource)
{
    CToolBar& bar = m_frame->m_toolbar;
    EXPECT_EQ(bar.GetToolBarCtrl().GetButtonCount(), 4);
    EXPECT_EQ(bar.CommandToIndex(ID_BLUE), 3);
    EXPECT_EQ(bar.GetItemID(2), 0u);
    struct Item {
        int index;
        const char* rect;
        UINT style;
    } items[] = {
        { 0, "0,0,23,22", BTNS_BUTTON },
        { 1, "23,0,46,22", BTNS_BUTTON },
        { 2, "46,0,52,22", BTNS_SEP },
        { 3, "52,0,75,22", BTNS_BUTTON },
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.index);
        CRect r;
        bar.GetItemRect(item.index, &r);
        EXPECT_EQ(RectText(r), item.rect);
        EXPECT_EQ(bar.GetButtonStyle(item.index) & 0xFF, item.style);
    }
    // The picture's light grey shows the face; the squares their colours.
    ua::Pump();
    CClientDC dc(&bar);
    CRect red;
    bar.GetItemRect(0, &red);
    EXPECT_EQ(::GetPixel(dc.GetSafeHdc(), red.CenterPoint().x, red.CenterPoint().y), RGB(255, 0, 0));
    EXPECT_EQ(::GetPixel(dc.GetSafeHdc(), red.left + 5, red.top + 5), ::GetSysColor(COLOR_BTNFACE));

    CToolBar broken;
    ASSERT_TRUE(broken.CreateEx(m_frame, TBSTYLE_FLAT, WS_CHILD | CBRS_TOP, CRect(0, 0, 0, 0), 0xE870));
    EXPECT_FALSE(broken.LoadToolBar(IDR_BROKEN));
    EXPECT_FALSE(broken.LoadToolBar(999));
    broken.DestroyWindow();
}

TEST_F(DockingTest, ClicksHoverAndTheCommandUpdatePass)
{
    CToolBar& bar = m_frame->m_toolbar;
    g_green_enabled = false;
    m_frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    m_frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    CToolBarCtrl& ctrl = bar.GetToolBarCtrl();
    EXPECT_FALSE(ctrl.IsButtonEnabled(ID_GREEN));
    EXPECT_TRUE(ctrl.IsButtonChecked(ID_BLUE));
    EXPECT_TRUE(ctrl.IsButtonEnabled(ID_RED));

    auto center = [&](int index) {
        CRect r;
        bar.GetItemRect(index, &r);
        CPoint p = r.CenterPoint();
        bar.ClientToScreen(&p);
        return POINT { p.x, p.y };
    };
    ua::MoveMouse(center(0));
    ua::Pump();
    EXPECT_EQ(ctrl.GetHotItem(), 0);
    // The greyed green button: its square in the shadow colour.
    ua::Pump();
    {
        CClientDC dc(&bar);
        CRect green;
        bar.GetItemRect(1, &green);
        EXPECT_EQ(::GetPixel(dc.GetSafeHdc(), green.CenterPoint().x, green.CenterPoint().y),
                  ::GetSysColor(COLOR_BTNSHADOW));
    }
    ua::Click(center(0));
    ua::Click(center(1));
    ua::Pump();
    EXPECT_EQ(g_commands, std::vector<std::string> { "red" });
}

TEST(CommonControlsVersion, SeparatorWidthFollowsTheVersion)
{
    lintavo::user::controls::SetCommonControlsVersion(4, 70);
    DockFrame* frame = new DockFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Version", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    ASSERT_TRUE(frame->m_toolbar.CreateEx(frame, 0, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    ASSERT_TRUE(frame->m_toolbar.LoadToolBar(IDR_TOOLBAR));
    CRect r;
    frame->m_toolbar.GetItemRect(2, &r);
    EXPECT_EQ(r.Width(), 8);
    lintavo::user::controls::SetCommonControlsVersion(4, 71);
    UINT ids[] = { ID_RED, 0, ID_BLUE };
    frame->m_toolbar.SetButtons(ids, 3);
    frame->m_toolbar.GetItemRect(1, &r);
    EXPECT_EQ(r.Width(), 6);
    lintavo::user::controls::SetCommonControlsVersion(6, 0);
    frame->DestroyWindow();
    ua::Pump();
}

} // namespace

namespace {

class DragTest : public DockingTest {
protected:
    // A point of bar a (a press there drags it), in screen coordinates.
    POINT OnA() const
    {
        CRect r;
        m_frame->m_a.GetWindowRect(&r);
        return POINT { r.left + 10, r.top + 10 };
    }
    POINT FrameClientPoint(int x, int y) const { return ua::ClientPoint(m_frame->m_hWnd, x, y); }
    CWnd* MiniFrameOfA() const { return m_frame->m_a.IsFloating() ? m_frame->m_a.m_pDockBar->GetParent() : nullptr; }
};

TEST_F(DragTest, DragIntoTheMiddleFloatsAndNearTheRightEdgeDocks)
{
    ua::Drag(OnA(), FrameClientPoint(250, 200), 6);
    ua::Pump();
    ASSERT_TRUE(m_frame->m_a.IsFloating());
    CWnd* mini = MiniFrameOfA();
    ASSERT_NE(mini, nullptr);
    EXPECT_TRUE(mini->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)));
    EXPECT_TRUE(mini->IsWindowVisible());
    CRect client;
    mini->GetClientRect(&client);
    EXPECT_EQ(client.Width(), 60);
    EXPECT_EQ(client.Height(), 100);
    // The left dock bar keeps b alone: the pane starts after b's column.
    EXPECT_EQ(RectText(InFrame(m_pane.m_hWnd)).substr(0, 6), "42,26,");
    // Nothing of the drag rectangle is left on the screen: the frame's
    // client area shows the pane's colours where it was drawn.
    {
        HDC screen = ::GetDC(nullptr);
        POINT p = FrameClientPoint(250, 200);
        COLORREF before = ::GetPixel(screen, p.x - 10, p.y - 10);
        ::ReleaseDC(nullptr, screen);
        CClientDC pane(&m_pane);
        POINT q { p.x - 10, p.y - 10 };
        ::ScreenToClient(m_pane.m_hWnd, &q);
        CRect mini_rect;
        mini->GetWindowRect(&mini_rect);
        if (!mini_rect.PtInRect(CPoint(p.x - 10, p.y - 10))) {
            EXPECT_EQ(before, ::GetPixel(pane.GetSafeHdc(), q.x, q.y));
        }
    }

    // Dragged by its floating frame's bar near the right edge: docked there.
    CRect floating;
    m_frame->m_a.GetWindowRect(&floating);
    CRect frame_client;
    m_frame->GetClientRect(&frame_client);
    ua::Drag(POINT { floating.left + 10, floating.top + 10 }, FrameClientPoint(frame_client.right - 5, 150), 6);
    ua::Pump();
    EXPECT_FALSE(m_frame->m_a.IsFloating());
    EXPECT_EQ(m_frame->m_a.m_pDockBar, m_frame->GetControlBar(AFX_IDW_DOCKBAR_RIGHT));
    CRect a = InFrame(m_frame->m_a.m_hWnd);
    EXPECT_EQ(a.right, frame_client.right);
    EXPECT_EQ(a.Width(), 60);
    EXPECT_EQ(RectText(InFrame(m_pane.m_hWnd)),
              "42,26," + std::to_string(frame_client.right - 62) + "," + std::to_string(frame_client.bottom));
}

TEST_F(DragTest, EscapeLeavesEverythingWhereItWas)
{
    std::string before = Layout();
    ua::Press(OnA());
    ua::MoveMouse(FrameClientPoint(200, 150));
    ua::MoveMouse(FrameClientPoint(250, 200));
    ua::PressKey(VK_ESCAPE);
    ua::Release(FrameClientPoint(250, 200));
    ua::Pump();
    EXPECT_FALSE(m_frame->m_a.IsFloating());
    EXPECT_EQ(Layout(), before);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(DragTest, DoubleClickTogglesAndClosingHidesTheBar)
{
    ua::DoubleClick(OnA());
    ua::Pump();
    ASSERT_TRUE(m_frame->m_a.IsFloating());
    CWnd* mini = MiniFrameOfA();
    ASSERT_NE(mini, nullptr);
    // Closing the mini frame hides the bar; it stays floating.
    mini->SendMessage(WM_CLOSE);
    ua::Pump();
    EXPECT_FALSE(m_frame->m_a.IsWindowVisible());
    EXPECT_FALSE(mini->IsWindowVisible());
    EXPECT_FALSE(m_frame->m_a.IsVisible());
    // Shown again with its mini frame, a double click docks it back on the
    // left.
    m_frame->ShowControlBar(&m_frame->m_a, TRUE, FALSE);
    EXPECT_TRUE(mini->IsWindowVisible());
    ua::Pump();
    ua::DoubleClick(OnA());
    ua::Pump();
    EXPECT_FALSE(m_frame->m_a.IsFloating());
    EXPECT_EQ(m_frame->m_a.m_pDockBar, m_frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
}

} // namespace

namespace {

COLORREF ScreenPixel(POINT p)
{
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, p.x, p.y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

COLORREF Inverted(COLORREF c)
{
    return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c));
}

POINT g_edge;
COLORREF g_mid_drag;
std::vector<POINT> g_after_look;

// Runs inside the drag loop once its queued moves are taken: looks at the
// screen, then lets the drag go on as the test says.
void CALLBACK LookMidDrag(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    g_mid_drag = ScreenPixel(g_edge);
    for (POINT p : g_after_look)
        ua::MoveMouse(p);
    if (g_after_look.empty())
        ua::PressKey(VK_ESCAPE);
    else
        ua::Release(g_after_look.back());
}

TEST_F(DragTest, TheDragRectangleIsInvertedOnTheScreenAndErasedAgain)
{
    lintavo::user::UseFakeClock(true);
    POINT start = OnA();
    POINT middle = FrameClientPoint(250, 200);
    // The bar is grabbed 10 pixels inside its corner: the rectangle's frame
    // passes one pixel inside that corner.
    g_edge = POINT { middle.x - 10 + 1, middle.y - 10 + 1 };
    COLORREF before = ScreenPixel(g_edge);
    g_after_look.clear();
    ::SetTimer(nullptr, 0, 10, LookMidDrag);
    ua::Press(start);
    ua::MoveMouse(middle);
    lintavo::user::AdvanceFakeClock(10);
    ua::Pump();
    EXPECT_EQ(g_mid_drag, Inverted(before));
    // Escape erased it and left the bar docked.
    EXPECT_EQ(ScreenPixel(g_edge), before);
    EXPECT_FALSE(m_frame->m_a.IsFloating());

    // Past the double-click time, so that the next press is a new one.
    lintavo::user::AdvanceFakeClock(1000);
    ua::Pump();

    // Near the top edge the rectangle takes the horizontal docked shape
    // (60 wide, 100 high for this bar) along the top of the client area;
    // the drop docks the bar into the top dock bar.
    POINT top = FrameClientPoint(250, 5);
    CPoint client_origin(0, 0);
    m_frame->ClientToScreen(&client_origin);
    g_edge = POINT { top.x - 10 + 1, client_origin.y + 1 };
    before = ScreenPixel(g_edge);
    g_after_look = { top };
    ::SetTimer(nullptr, 0, 10, LookMidDrag);
    ua::Press(start);
    ua::MoveMouse(top);
    lintavo::user::AdvanceFakeClock(10);
    ua::Pump();
    lintavo::user::UseFakeClock(false);
    EXPECT_EQ(g_mid_drag, Inverted(before));
    EXPECT_EQ(m_frame->m_a.m_pDockBar, m_frame->GetControlBar(AFX_IDW_DOCKBAR_TOP));
}

// Dragged down the left edge and dropped there, the bar docks where it was
// (before b's column): nothing moves, so nothing repaints the spots where
// its docked rectangle was drawn last, on the left dock bar's face below a.
TEST_F(DragTest, ADropAtAnEdgeLeavesNoRectangleBehind)
{
    std::string before = Layout();
    // The docked shape's frame: from (0, 190), 60 by 100, in the client.
    const POINT spots[] = { FrameClientPoint(1, 191), FrameClientPoint(58, 288) };
    for (POINT p : spots) {
        ASSERT_EQ(::WindowFromPoint(p), m_frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT)->m_hWnd);
        ASSERT_EQ(ScreenPixel(p), ::GetSysColor(COLOR_BTNFACE));
    }
    ua::Drag(OnA(), FrameClientPoint(5, 200), 6);
    ua::Pump();
    ASSERT_FALSE(m_frame->m_a.IsFloating());
    ASSERT_EQ(Layout(), before);
    for (POINT p : spots) {
        SCOPED_TRACE(RectText(CRect(p, p)));
        EXPECT_EQ(ScreenPixel(p), ::GetSysColor(COLOR_BTNFACE));
    }
}

} // namespace

namespace {

TEST(MdiFrame, TheClientTakesWhatTheBarsLeave)
{
    auto* frame = new CMDIFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Workspace", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    ASSERT_NE(frame->m_hWndMDIClient, nullptr);
    EXPECT_EQ(::GetDlgCtrlID(frame->m_hWndMDIClient), AFX_IDW_PANE_FIRST);
    FixedBar bar;
    ASSERT_TRUE(bar.Create(frame, ID_BAR_A, CSize(50, 70)));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    frame->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_RIGHT);
    CRect client, mdi;
    frame->GetClientRect(&client);
    ::GetWindowRect(frame->m_hWndMDIClient, &mdi);
    ::MapWindowPoints(nullptr, frame->m_hWnd, reinterpret_cast<POINT*>(&mdi), 2);
    EXPECT_EQ(RectText(mdi), "0,0," + std::to_string(client.right - 52) + "," + std::to_string(client.bottom));
    frame->DestroyWindow();
    ua::Pump();
}

} // namespace

namespace {

TEST_F(DockingTest, ButtonTipsComeFromTheCommandsStrings)
{
    CToolBar bar;
    ASSERT_TRUE(bar.CreateEx(m_frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS, CRect(0, 0, 0, 0),
                             0xE871));
    ASSERT_TRUE(bar.LoadToolBar(IDR_TOOLBAR));
    HWND tip = bar.GetToolBarCtrl().GetToolTips();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(::SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 3);
    struct Row {
        UINT id;
        const char* text;
    } rows[] = { { ID_RED, "Red" }, { ID_GREEN, "Green" }, { ID_BLUE, "" } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        NMTTDISPINFOA info {};
        info.hdr.hwndFrom = tip;
        info.hdr.idFrom = row.id;
        info.hdr.code = TTN_GETDISPINFOA;
        bar.SendMessage(WM_NOTIFY, row.id, reinterpret_cast<LPARAM>(&info));
        EXPECT_STREQ(info.lpszText ? info.lpszText : "", row.text);
    }
    bar.DestroyWindow();
}

} // namespace

namespace {

// A bar whose fixed layout depends on the orientation only.
class OrientedBar : public FixedBar {
public:
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override
    {
        return bHorz ? CSize(bStretch ? 32767 : 100, 20) : CSize(20, bStretch ? 32767 : 100);
    }
};

TEST_F(DockingTest, DynamicLayoutModesAsATable)
{
    // A dynamic tool bar without borders: its buttons are 23 wide, the
    // separator (after the second) 6; a separator ending a row adds its
    // width below the row.
    CToolBar bar;
    ASSERT_TRUE(
        bar.CreateEx(m_frame, TBSTYLE_FLAT, WS_CHILD | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC, CRect(0, 0, 0, 0), 0xE872));
    ASSERT_TRUE(bar.LoadToolBar(IDR_TOOLBAR));
    OrientedBar plain;
    ASSERT_TRUE(plain.Create(m_frame, 0xE873, CSize()));
    struct Case {
        CControlBar* bar;
        int length;
        DWORD mode;
        CSize answer;
        int mru; // m_nMRUWidth afterwards
    } cases[] = {
        { &bar, -1, LM_HORZ | LM_HORZDOCK, { 75, 22 }, 32767 },
        { &bar, -1, LM_STRETCH | LM_HORZDOCK, { 32767, 22 }, 32767 },
        { &bar, -1, LM_VERTDOCK, { 23, 94 }, 32767 },
        { &bar, 100, LM_HORZ, { 75, 22 }, 32767 },
        // Blue passes 50: the separator ends the first row.
        { &bar, 50, LM_HORZ, { 52, 50 }, 32767 },
        { &bar, 30, LM_HORZ | LM_COMMIT, { 29, 72 }, 29 },
        { &bar, 0, LM_HORZ | LM_MRUWIDTH, { 29, 72 }, 29 },
        // The narrowest rows no higher than the length; one row when even
        // that is too high.
        { &bar, 72, LM_HORZ | LM_LENGTHY, { 29, 72 }, 29 },
        { &bar, 60, LM_HORZ | LM_LENGTHY | LM_COMMIT, { 52, 50 }, 52 },
        { &bar, 10, LM_HORZ | LM_LENGTHY, { 75, 22 }, 52 },
        { &bar, 0, LM_HORZ | LM_MRUWIDTH, { 52, 50 }, 52 },
        // A bar of the base's layout: the docked mode's orientation wins.
        { &plain, -1, LM_HORZ | LM_HORZDOCK, { 100, 20 }, 32767 },
        { &plain, -1, LM_HORZ | LM_VERTDOCK, { 20, 100 }, 32767 },
        { &plain, 0, 0, { 20, 100 }, 32767 },
        { &plain, 0, LM_STRETCH | LM_HORZ | LM_COMMIT, { 32767, 20 }, 32767 },
        { &plain, 0, LM_VERTDOCK | LM_COMMIT, { 20, 100 }, 20 },
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row++);
        CSize size = c.bar->CalcDynamicLayout(c.length, c.mode);
        EXPECT_EQ(size.cx, c.answer.cx);
        EXPECT_EQ(size.cy, c.answer.cy);
        EXPECT_EQ(c.bar->m_nMRUWidth, c.mru);
    }
    // Without CBRS_SIZE_DYNAMIC the tool bar keeps its fixed layout.
    bar.SetBarStyle(CBRS_ALIGN_TOP);
    EXPECT_EQ(bar.CalcDynamicLayout(30, LM_HORZ), CSize(75, 22));
    bar.DestroyWindow();
    plain.DestroyWindow();
}

// The window rectangle round a bar's client area: its borders, the etched
// edge of CBRS_TOP and the gripper of a docked bar.
TEST_F(DockingTest, CalcWindowRectAddsTheBordersAndTheGripper)
{
    auto check = [](CControlBar& bar) {
        CRect client, window;
        bar.GetClientRect(&client);
        ::MapWindowPoints(bar.m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
        bar.GetWindowRect(&window);
        CRect grown = client;
        bar.CalcWindowRect(&grown);
        EXPECT_EQ(RectText(grown), RectText(window));
    };
    {
        SCOPED_TRACE("docked tool bar");
        check(m_frame->m_toolbar);
        CRect r(0, 0, 50, 20);
        m_frame->m_toolbar.CalcWindowRect(&r);
        EXPECT_EQ(RectText(r), "-6,0,50,22");
    }
    m_frame->FloatControlBar(&m_frame->m_toolbar, CPoint(100, 100), CBRS_ALIGN_TOP);
    ua::Pump();
    ASSERT_TRUE(m_frame->m_toolbar.IsFloating());
    {
        SCOPED_TRACE("floating tool bar");
        check(m_frame->m_toolbar);
    }
    // A frame's own: the caption and borders of its styles.
    CRect client, window;
    m_frame->GetClientRect(&client);
    ::MapWindowPoints(m_frame->m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    m_frame->GetWindowRect(&window);
    m_frame->CalcWindowRect(&client);
    EXPECT_EQ(RectText(client), RectText(window));
}

} // namespace
