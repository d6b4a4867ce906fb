// The frame around the captured area: its region, its placement over the
// screen, its blinking, the drag that stays on the screen and the menu of a
// paused recording.
#include "recorder/capture/RecAreaDlg.h"

#include <display/presenter.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

std::string Text(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + ","
        + std::to_string(r.bottom);
}

bool In(HRGN region, int x, int y)
{
    return PtInRegion(region, x, y) != FALSE;
}

TEST(RecAreaRegion, FrameAndCaptionTab)
{
    struct Probe {
        int x, y;
        bool inside;
    };
    struct Row {
        const char* name;
        CRect area;
        CSize caption;
        CPoint origin;
        std::vector<Probe> probes;
    };
    // Area 100..300 x 100..200; with a 40 x 10 caption d = 80, so the tab
    // runs from 160 and 240 on the top edge down to 180 and 220 at y 114.
    const Row rows[] = {
        { "plain",
          CRect(100, 100, 300, 200),
          CSize(0, 0),
          CPoint(0, 0),
          { { 97, 97, true },
            { 96, 150, false },
            { 99, 150, true },
            { 100, 150, false },
            { 200, 150, false },
            { 302, 199, true },
            { 303, 150, false },
            { 200, 202, true },
            { 200, 203, false },
            { 200, 105, false } } },
        { "caption",
          CRect(100, 100, 300, 200),
          CSize(40, 10),
          CPoint(0, 0),
          { { 200, 105, true },
            { 200, 113, true },
            { 200, 115, false },
            { 150, 105, false },
            { 170, 101, true },
            { 230, 101, true },
            { 250, 101, false },
            { 98, 150, true },
            { 200, 98, true } } },
        { "shifted screen",
          CRect(100, 100, 300, 200),
          CSize(0, 0),
          CPoint(-50, 20),
          { { 148, 79, true }, { 150, 80, false }, { 98, 150, false } } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HRGN region = CRecAreaDlg::MakeFrameRegion(row.area, row.caption, row.origin);
        for (const Probe& probe : row.probes)
            EXPECT_EQ(In(region, probe.x, probe.y), probe.inside) << probe.x << ", " << probe.y;
        DeleteObject(region);
    }
    HRGN empty = CRecAreaDlg::MakeFrameRegion(CRect(100, 100, 100, 100), CSize(40, 10), CPoint(0, 0));
    RECT box;
    EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
    DeleteObject(empty);
}

display::Monitor MakeMonitor(RECT bounds, bool primary)
{
    display::Monitor monitor;
    monitor.bounds = bounds;
    monitor.workArea = bounds;
    monitor.primary = primary;
    return monitor;
}

// The plain owner window standing in for the main window: it keeps the
// frame's messages to it, whoever dispatches them.
class COwner : public CWnd {
public:
    std::vector<MSG> received;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CRecAreaDlg::kAreaMoved || message == WM_HOTKEY)
            received.push_back(MSG { m_hWnd, message, wParam, lParam, 0, {} });
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class RecAreaFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        display::Presenter& screen = display::Current();
        original = display::ScreenConfig { screen.Width(), screen.Height(), screen.Depth(), screen.Monitors() };
        ASSERT_TRUE(screen.Configure({ 800, 600, 32, {} }));
        lintavo::user::UseFakeClock(true);
        owner = std::make_unique<COwner>();
        ASSERT_TRUE(
            owner->CreateEx(0, "STATIC", "Owner", WS_POPUP | WS_VISIBLE, CRect(600, 500, 700, 580), nullptr, 0));
        frame = std::make_unique<CRecAreaDlg>(owner.get());
        ASSERT_TRUE(frame->Create(CRecAreaDlg::IDD, owner.get()));
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        ua::Pump();
    }
    void TearDown() override
    {
        frame.reset();
        owner.reset();
        lintavo::user::UseFakeClock(false);
        display::Current().Configure(original);
    }
    // The last message of this number the owner received since the last
    // look; the record is cleared.
    std::optional<MSG> Last(UINT message)
    {
        ua::Pump();
        std::optional<MSG> last;
        for (const MSG& msg : owner->received)
            if (msg.message == message)
                last = msg;
        owner->received.clear();
        return last;
    }

    display::ScreenConfig original;
    std::unique_ptr<COwner> owner;
    std::unique_ptr<CRecAreaDlg> frame;
};

TEST_F(RecAreaFrame, CoversTheScreenWithItsRegion)
{
    EXPECT_NE(frame->GetExStyle() & WS_EX_TOPMOST, 0u);
    EXPECT_NE(frame->GetExStyle() & WS_EX_NOACTIVATE, 0u);
    frame->SetArea(CRect(100, 100, 300, 200), "");
    CRect window;
    frame->GetWindowRect(&window);
    EXPECT_EQ(window, CRect(0, 0, 800, 600));
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(frame->m_hWnd, region), ERROR);
    EXPECT_TRUE(In(region, 98, 150));
    EXPECT_FALSE(In(region, 150, 150));

    frame->SetArea(CRect(0, 0, 0, 0), "");
    ASSERT_NE(::GetWindowRgn(frame->m_hWnd, region), ERROR);
    RECT box;
    EXPECT_EQ(GetRgnBox(region, &box), NULLREGION);
    DeleteObject(region);

    // Two monitors of one format: the virtual screen.
    ASSERT_TRUE(display::Current().Configure(
        { 1440, 600, 32, { MakeMonitor({ 0, 0, 800, 600 }, true), MakeMonitor({ 800, 0, 1440, 480 }, false) } }));
    frame->SetArea(CRect(100, 100, 300, 200), "");
    frame->GetWindowRect(&window);
    EXPECT_EQ(window, CRect(0, 0, 1440, 600));
}

TEST_F(RecAreaFrame, BlinksRedAndBlackOnTheClock)
{
    frame->SetArea(CRect(100, 100, 300, 200), "");
    frame->SetBlinking(TRUE);
    const COLORREF expected[] = { CRecAreaDlg::kBlack, CRecAreaDlg::kRed, CRecAreaDlg::kBlack };
    EXPECT_EQ(frame->GetFrameColor(), CRecAreaDlg::kRed);
    lintavo::user::AdvanceFakeClock(499);
    ua::Pump();
    EXPECT_EQ(frame->GetFrameColor(), CRecAreaDlg::kRed);
    for (COLORREF colour : expected) {
        lintavo::user::AdvanceFakeClock(500);
        ua::Pump();
        EXPECT_EQ(frame->GetFrameColor(), colour);
    }
    frame->SetBlinking(FALSE);
    EXPECT_EQ(frame->GetFrameColor(), CRecAreaDlg::kRed);
    lintavo::user::AdvanceFakeClock(1500);
    ua::Pump();
    EXPECT_EQ(frame->GetFrameColor(), CRecAreaDlg::kRed);
}

// A drag against each screen edge stops there; the grip point stays where
// it was on the frame, so the frame follows again once the pointer comes
// back past it. Every step posts the area's top and left.
TEST_F(RecAreaFrame, DragStopsAtEachScreenEdge)
{
    struct Row {
        const char* edge;
        POINT press;   // on the frame of the area 20..220 x 50..150
        POINT past;    // beyond the edge
        CRect stopped; // the area after the move past the edge
        POINT back;    // 10 back past the grip point
        SIZE moved;    // the area's move from there
    };
    const Row rows[] = {
        { "left", { 221, 100 }, { 150, 100 }, CRect(0, 50, 200, 150), { 211, 100 }, { 10, 0 } },
        { "top", { 120, 151 }, { 120, 40 }, CRect(20, 0, 220, 100), { 120, 111 }, { 0, 10 } },
        { "right", { 18, 100 }, { 700, 100 }, CRect(600, 50, 800, 150), { 588, 100 }, { -10, 0 } },
        { "bottom", { 120, 48 }, { 120, 590 }, CRect(20, 500, 220, 600), { 120, 488 }, { 0, -10 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.edge);
        frame->SetArea(CRect(20, 50, 220, 150), "");
        ua::Pump();
        Last(CRecAreaDlg::kAreaMoved);
        ua::Press(row.press);
        ua::MoveMouse(row.past);
        ua::Pump();
        EXPECT_EQ(Text(frame->GetArea()), Text(row.stopped));
        auto moved = Last(CRecAreaDlg::kAreaMoved);
        ASSERT_TRUE(moved);
        EXPECT_EQ(static_cast<int>(moved->wParam), row.stopped.top);
        EXPECT_EQ(static_cast<int>(moved->lParam), row.stopped.left);

        // Back, but not yet past the grip point: the frame stays.
        ua::MoveMouse({ row.past.x + row.moved.cx, row.past.y + row.moved.cy });
        ua::Pump();
        EXPECT_EQ(Text(frame->GetArea()), Text(row.stopped));
        ua::MoveMouse(row.back);
        ua::Pump();
        ua::Release(row.back);
        ua::Pump();
        CRect back = row.stopped;
        back.OffsetRect(row.moved.cx, row.moved.cy);
        EXPECT_EQ(Text(frame->GetArea()), Text(back));
        EXPECT_FALSE(frame->m_bDragging);
    }
}

TEST_F(RecAreaFrame, RightClickMenuOnlyWithACaption)
{
    frame->SetArea(CRect(100, 100, 300, 200), "");
    bool opened = false;
    ua::WhileMenuOpen([&](const std::vector<ua::OpenMenuView>&) {
        opened = true;
        ua::PressKey(VK_ESCAPE);
        return false;
    });
    ua::Click({ 98, 150 }, 1);
    ua::Pump();
    EXPECT_FALSE(opened);
    EXPECT_FALSE(Last(WM_HOTKEY));

    frame->SetTexts("Recording Paused", "Continue Recording\tF2", "Stop Recording\tEsc");
    struct Row {
        const char* item;
        WPARAM hotKey;
    };
    const Row rows[] = { { "Continue Recording", 2 }, { "Stop Recording", 1 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        ua::WhileMenuOpen([&](const std::vector<ua::OpenMenuView>&) {
            EXPECT_TRUE(ua::ClickMenuItem(row.item));
            return false;
        });
        ua::Click({ 98, 150 }, 1);
        ua::Pump();
        auto hotKey = Last(WM_HOTKEY);
        ASSERT_TRUE(hotKey);
        EXPECT_EQ(hotKey->wParam, row.hotKey);
    }
    // Closing the menu without a choice posts nothing.
    ua::WhileMenuOpen([&](const std::vector<ua::OpenMenuView>&) {
        ua::PressKey(VK_ESCAPE);
        return false;
    });
    ua::Click({ 98, 150 }, 1);
    ua::Pump();
    EXPECT_FALSE(Last(WM_HOTKEY));
}

} // namespace
