// The area box of the Video page: its region (clamped inside the screen,
// the squares of point mode and of an edge drag), the resize that keeps a
// 16-pixel minimum, the move by the caption tab, the cursors over its bands
// and the size in its tip.
#include "recorder/capture/RecAreaSelectionBoxDlg.h"

#include <display/presenter.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// The page the box reports to: it keeps the box's messages.
class CNotify : public CWnd {
public:
    std::vector<MSG> moved;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CRecAreaSelectionBoxDlg::kAreaMoved)
            moved.push_back(MSG { m_hWnd, message, wParam, lParam, 0, {} });
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

bool In(HWND window, int x, int y)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    bool inside = ::GetWindowRgn(window, region) != ERROR && PtInRegion(region, x, y);
    DeleteObject(region);
    return inside;
}

class AreaBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        display::Presenter& screen = display::Current();
        original = display::ScreenConfig { screen.Width(), screen.Height(), screen.Depth(), screen.Monitors() };
        ASSERT_TRUE(screen.Configure({ 800, 600, 32, {} }));
        ASSERT_TRUE(notify.CreateEx(0, "STATIC", "Page", WS_POPUP | WS_VISIBLE, CRect(700, 560, 790, 590), nullptr, 0));
        box = std::make_unique<CRecAreaSelectionBoxDlg>(&notify);
        ASSERT_TRUE(box->Create());
        box->SetArea(CRect(200, 200, 400, 300), "");
        box->ShowWindow(SW_SHOWNOACTIVATE);
        ua::Pump();
    }
    void TearDown() override
    {
        box.reset();
        notify.DestroyWindow();
        display::Current().Configure(original);
    }
    std::optional<MSG> LastMoved()
    {
        ua::Pump();
        std::optional<MSG> last;
        if (!notify.moved.empty())
            last = notify.moved.back();
        notify.moved.clear();
        return last;
    }

    display::ScreenConfig original;
    CNotify notify;
    std::unique_ptr<CRecAreaSelectionBoxDlg> box;
};

TEST_F(AreaBox, RegionClampedInsideTheScreenWithItsSquares)
{
    // The whole screen is drawn 3 pixels inside it, so the frame shows.
    box->SetArea(CRect(0, 0, 800, 600), "");
    EXPECT_TRUE(In(box->m_hWnd, 1, 1));
    EXPECT_TRUE(In(box->m_hWnd, 798, 598));
    EXPECT_FALSE(In(box->m_hWnd, 4, 4));
    EXPECT_EQ(box->GetArea(), CRect(0, 0, 800, 600));

    // Point mode: a 2 x 2 square centred on the empty area's corner.
    box->SetPointMode(TRUE);
    box->SetArea(CRect(300, 300, 300, 300), "");
    for (POINT p : { POINT { 299, 299 }, POINT { 300, 300 } })
        EXPECT_TRUE(In(box->m_hWnd, p.x, p.y)) << p.x << ", " << p.y;
    for (POINT p : { POINT { 298, 299 }, POINT { 301, 300 }, POINT { 300, 301 } })
        EXPECT_FALSE(In(box->m_hWnd, p.x, p.y)) << p.x << ", " << p.y;
    box->SetPointMode(FALSE);

    // While an edge drags, the pixel under the pointer joins the region.
    box->SetArea(CRect(200, 200, 400, 300), "");
    ua::Press({ 198, 250 });
    ua::MoveMouse({ 150, 250 });
    ua::Pump();
    EXPECT_EQ(box->GetArea(), CRect(152, 200, 400, 300));
    ::SetCursorPos(120, 500);
    box->SetArea(box->GetArea(), "");
    EXPECT_TRUE(In(box->m_hWnd, 120, 500));
    EXPECT_FALSE(In(box->m_hWnd, 121, 500));
    ua::Release({ 120, 500 });
    ua::Pump();
    EXPECT_FALSE(In(box->m_hWnd, 120, 500));
}

TEST_F(AreaBox, ResizeKeepsSixteenPixelsAndStaysOnTheScreen)
{
    struct Row {
        const char* name;
        POINT press, to;
        CRect area;
    };
    const Row rows[] = {
        { "left edge past the right", { 198, 250 }, { 600, 250 }, CRect(384, 200, 400, 300) },
        { "top edge past the bottom", { 300, 198 }, { 300, 500 }, CRect(200, 284, 400, 300) },
        { "bottom-right corner", { 402, 302 }, { 452, 352 }, CRect(200, 200, 450, 350) },
        // The pointer stops at the screen's last pixel.
        { "right edge past the screen", { 400, 250 }, { 900, 250 }, CRect(200, 200, 799, 300) },
        { "top-left corner past the screen", { 198, 198 }, { -50, -50 }, CRect(2, 2, 400, 300) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        box->SetArea(CRect(200, 200, 400, 300), "");
        ua::Pump();
        LastMoved();
        ua::Press(row.press);
        ua::MoveMouse(row.to);
        ua::Pump();
        EXPECT_EQ(box->GetArea(), row.area);
        EXPECT_FALSE(notify.IsWindowVisible());
        auto moved = LastMoved();
        ASSERT_TRUE(moved);
        EXPECT_EQ(static_cast<int>(moved->wParam), row.area.top);
        EXPECT_EQ(static_cast<int>(moved->lParam), row.area.left);
        CString size;
        size.Format("%d x %d", row.area.Width(), row.area.Height());
        EXPECT_EQ(box->GetTipText(), size);
        ua::Release(row.to);
        ua::Pump();
        EXPECT_TRUE(notify.IsWindowVisible());
    }
    // The edge held at the minimum leaves the grip where it was: coming
    // back, the edge moves only once the pointer passes the grip, by as much.
    box->SetArea(CRect(200, 200, 400, 300), "");
    ua::Press({ 198, 250 });
    ua::MoveMouse({ 600, 250 });
    ua::MoveMouse({ 250, 250 });
    ua::Pump();
    EXPECT_EQ(box->GetArea(), CRect(384, 200, 400, 300));
    ua::MoveMouse({ 190, 250 });
    ua::Pump();
    EXPECT_EQ(box->GetArea(), CRect(376, 200, 400, 300));
    ua::Release({ 190, 250 });
    ua::Pump();
}

TEST_F(AreaBox, TheCaptionTabMovesTheBox)
{
    box->SetArea(CRect(200, 200, 400, 300), "Recording Area");
    ua::Pump();
    ua::Press({ 300, 203 });
    ua::MoveMouse({ 250, 153 });
    ua::Pump();
    EXPECT_EQ(box->GetArea(), CRect(150, 150, 350, 250));
    auto moved = LastMoved();
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->wParam, 150u);
    EXPECT_EQ(moved->lParam, 150);
    ua::Release({ 250, 153 });
    ua::Pump();
}

TEST_F(AreaBox, CursorsOverTheBands)
{
    struct Row {
        POINT at;
        LPCSTR cursor;
    };
    const Row rows[] = {
        { { 198, 198 }, IDC_SIZENWSE }, { { 402, 302 }, IDC_SIZENWSE }, { { 402, 198 }, IDC_SIZENESW },
        { { 198, 302 }, IDC_SIZENESW }, { { 198, 250 }, IDC_SIZEWE },   { { 402, 250 }, IDC_SIZEWE },
        { { 300, 198 }, IDC_SIZENS },   { { 300, 302 }, IDC_SIZENS },
    };
    for (const Row& row : rows) {
        ua::MoveMouse(row.at);
        ua::Pump();
        EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, row.cursor)) << row.at.x << ", " << row.at.y;
    }
    // The caption tab moves; point mode shows the cross.
    box->SetArea(CRect(200, 200, 400, 300), "Recording Area");
    ua::MoveMouse({ 300, 203 });
    ua::Pump();
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_SIZEALL));
    box->SetPointMode(TRUE);
    box->SetArea(CRect(300, 300, 300, 300), "");
    ua::MoveMouse({ 300, 300 });
    ua::Pump();
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_CROSS));
    CString tip;
    tip.LoadString(CRecAreaSelectionBoxDlg::kTipText);
    EXPECT_EQ(box->GetTipText(), tip);
    EXPECT_EQ(box->m_tip.GetDelayTime(TTDT_AUTOPOP), 16960);
    EXPECT_EQ(box->m_tip.GetDelayTime(TTDT_INITIAL), 0);
}

} // namespace
