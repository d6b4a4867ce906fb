// The flat tool bar: its client area and separators by common-controls
// version, the gripper of a docked bar only, light grey shown in the face
// colour, hot tracking cleared by the timer once the pointer leaves,
// embossed disabled buttons, the custom-draw stages sent to the parent and
// the size messages. A picture of a bar with texts and a separator is kept
// beside the test.
#include "uiext/ToolBarEx.h"

#include "uiext/tests/DockingHost.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <user/controls/toolbar.h>

using namespace docking_tests;
namespace controls = lintavo::user::controls;

namespace {

// The pixels of the text's ink (dark grey to black).
int CountDark(const RECT& r)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            COLORREF c = ScreenPixel(x, y);
            n += std::max({ GetRValue(c), GetGValue(c), GetBValue(c) }) < 100;
        }
    return n;
}

// The bar with its hot button readable.
class TestBar : public CToolBarEx {
public:
    int Hot() const { return m_nLastHit; }
};

struct ToolbarFixture : ::testing::Test {
    void SetUp() override
    {
        controls::SetCommonControlsVersion(6, 0);
        frame = MakeFrame(app);
    }
    void TearDown() override
    {
        CloseFrame(app, frame);
        controls::SetCommonControlsVersion(6, 0);
    }
    // A bar docked at the top, or floating at (300, 300).
    TestBar* MakeBar(DWORD ctrlStyle = 0, bool floating = false)
    {
        auto* bar = new TestBar;
        bars.emplace_back(bar);
        EXPECT_TRUE(bar->CreateEx(frame, ctrlStyle, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, CRect(0, 0, 0, 0),
                                  0xE880 + UINT(bars.size())));
        EXPECT_TRUE(bar->LoadToolBar(kToolbar));
        bar->EnableDocking(CBRS_ALIGN_ANY);
        if (floating)
            frame->FloatControlBar(bar, CPoint(300, 300));
        else
            frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
        frame->RecalcLayout();
        ua::Pump();
        return bar;
    }
    CRect ButtonOnScreen(CToolBarEx* bar, int index)
    {
        CRect r;
        bar->GetItemRect(index, &r);
        bar->ClientToScreen(&r.TopLeft());
        bar->ClientToScreen(&r.BottomRight());
        return r;
    }
    DockApp app;
    DockFrame* frame {};
    std::vector<std::unique_ptr<TestBar>> bars;
};

TEST_F(ToolbarFixture, ClientAreaAndSeparatorsFollowTheVersion)
{
    struct Row {
        DWORD major, minor, ctrlStyle;
        int clientTop, separator;
    };
    // The client area begins below the top border of 2 (CBRS_TOP has none
    // of its own), 2 pixels higher before 4.71; separators are 6 pixels wide
    // when flat or at exactly 4.71, else 8.
    const Row rows[] = {
        { 4, 70, 0, 0, 8 },
        { 4, 71, 0, 2, 6 },
        { 4, 70, TBSTYLE_FLAT, 0, 6 },
        { 6, 0, 0, 2, 8 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.major) + "." + std::to_string(row.minor));
        controls::SetCommonControlsVersion(row.major, row.minor);
        TestBar* bar = MakeBar(row.ctrlStyle);
        bar->m_cyTopBorder = 2;
        bar->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
        CPoint origin(0, 0);
        bar->ClientToScreen(&origin);
        EXPECT_EQ(origin.y - WindowRect(bar->m_hWnd).top, row.clientTop);
        // The framework's room for a gripper (6), then 4 pixels more.
        EXPECT_EQ(origin.x - WindowRect(bar->m_hWnd).left, 10);
        CRect separator;
        bar->GetItemRect(2, &separator);
        EXPECT_EQ(separator.Width(), row.separator);
        bar->DestroyWindow();
    }
}

TEST_F(ToolbarFixture, OnlyADockedBarHasAGripper)
{
    COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    for (bool floating : { false, true }) {
        SCOPED_TRACE(floating ? "floating" : "docked");
        TestBar* bar = MakeBar(0, floating);
        CRect window = WindowRect(bar->m_hWnd);
        // The gripper's first strip begins 4 pixels in: its left edge is a
        // highlight line down the bar, the second strip's 3 pixels on.
        RECT column { window.left + 4, window.top + 4, window.left + 5, window.bottom - 5 };
        RECT second { window.left + 7, window.top + 4, window.left + 8, window.bottom - 5 };
        int rows = int(column.bottom - column.top);
        EXPECT_EQ(CountOnScreen(column, light), floating ? 0 : rows);
        EXPECT_EQ(CountOnScreen(second, light), floating ? 0 : rows);
        bar->DestroyWindow();
        ua::Pump();
    }
}

TEST_F(ToolbarFixture, LightGreyShowsInTheFaceColour)
{
    const INT element = COLOR_BTNFACE;
    const COLORREF old = ::GetSysColor(COLOR_BTNFACE), face = RGB(200, 180, 220);
    ::SetSysColors(1, &element, &face);
    TestBar* bar = MakeBar();
    CRect red = ButtonOnScreen(bar, 0);
    EXPECT_EQ(CountOnScreen(red, RGB(192, 192, 192)), 0);
    // The image's light grey corner and the square in it.
    CPoint image(red.left + (red.Width() - 16) / 2, red.top + (red.Height() - 15) / 2);
    EXPECT_EQ(ScreenPixel(image.x + 1, image.y + 1), face);
    EXPECT_EQ(ScreenPixel(image.x + 5, image.y + 5), RGB(255, 0, 0));
    bar->DestroyWindow();
    ::SetSysColors(1, &element, &old);
}

TEST_F(ToolbarFixture, LeavingTheBarClearsTheHotButtonOnTheTimer)
{
    display::Current().UseFakeClock(100000);
    TestBar* bar = MakeBar();
    CRect green = ButtonOnScreen(bar, 1);
    ua::MoveMouse(green.CenterPoint());
    ua::Pump();
    EXPECT_EQ(bar->Hot(), 1);
    // Hot: a raised frame, the highlight along its top.
    EXPECT_EQ(ScreenPixel(green.left + 2, green.top), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    ua::MoveMouse(POINT { 320, 400 });
    ua::Pump();
    EXPECT_EQ(bar->Hot(), 1);
    display::Current().AdvanceClock(240);
    ua::Pump();
    EXPECT_EQ(bar->Hot(), 1);
    display::Current().AdvanceClock(10);
    ua::Pump();
    EXPECT_EQ(bar->Hot(), -1);
    EXPECT_EQ(ScreenPixel(green.left + 2, green.top), ::GetSysColor(COLOR_BTNFACE));
    display::Current().UseRealClock();
}

TEST_F(ToolbarFixture, ADisabledButtonIsEmbossed)
{
    TestBar* bar = MakeBar();
    bar->GetToolBarCtrl().EnableButton(int(kGreen), FALSE);
    bar->UpdateWindow();
    ua::Pump();
    CRect green = ButtonOnScreen(bar, 1);
    CPoint image(green.left + (green.Width() - 16) / 2, green.top + (green.Height() - 15) / 2);
    EXPECT_EQ(CountOnScreen(green, RGB(0, 128, 0)), 0);
    // The square (3, 3)-(13, 12) of the image in the shadow colour, its
    // highlight copy showing one pixel right and down below and beside it.
    COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    EXPECT_EQ(CountOnScreen(CRect(image.x + 3, image.y + 3, image.x + 13, image.y + 12), shadow), 10 * 9);
    EXPECT_EQ(ScreenPixel(image.x + 13, image.y + 6), light);
    EXPECT_EQ(ScreenPixel(image.x + 6, image.y + 12), light);
    EXPECT_EQ(ScreenPixel(image.x + 2, image.y + 6), ::GetSysColor(COLOR_BTNFACE));
}

TEST_F(ToolbarFixture, TheCommandUpdateRepaintsWhatChanged)
{
    TestBar* bar = MakeBar();
    CRect blue = ButtonOnScreen(bar, 3);
    ASSERT_GT(CountOnScreen(blue, RGB(0, 0, 255)), 0);
    // No handler in the frame: every button is disabled and embossed.
    bar->OnUpdateCmdUI(frame, TRUE);
    ua::Pump();
    EXPECT_FALSE(bar->GetToolBarCtrl().IsButtonEnabled(int(kBlue)));
    EXPECT_EQ(CountOnScreen(blue, RGB(0, 0, 255)), 0);
    EXPECT_GT(CountOnScreen(blue, ::GetSysColor(COLOR_BTNSHADOW)), 0);
}

TEST_F(ToolbarFixture, DoubleClickFloatsOnlyInAFrameThatDocks)
{
    TestBar* bar = MakeBar();
    CRect client;
    bar->GetClientRect(&client);
    // Past the last button, on the bar itself.
    LPARAM point = MAKELPARAM(client.right - 3, client.bottom / 2);
    app.m_pMainWnd = nullptr;
    bar->SendMessage(WM_LBUTTONDBLCLK, 0, point);
    EXPECT_FALSE(bar->IsFloating());
    app.m_pMainWnd = frame;
    bar->SendMessage(WM_LBUTTONDBLCLK, 0, point);
    EXPECT_TRUE(bar->IsFloating());
}

TEST_F(ToolbarFixture, CustomDrawStagesGoToTheParent)
{
    TestBar* bar = MakeBar();
    frame->m_stages.clear();
    ::RedrawWindow(bar->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ua::Pump();
    ASSERT_GE(frame->m_stages.size(), 2u);
    EXPECT_EQ(frame->m_stages.front(), DWORD(CDDS_PREPAINT));
    EXPECT_EQ(frame->m_stages.back(), DWORD(CDDS_POSTPAINT));
    EXPECT_EQ(std::count(frame->m_stages.begin(), frame->m_stages.end(), DWORD(CDDS_ITEMPREPAINT)), 3);
    EXPECT_EQ(std::count(frame->m_stages.begin(), frame->m_stages.end(), DWORD(CDDS_ITEMPOSTPAINT)), 3);
}

TEST_F(ToolbarFixture, SizeMessagesKeepTheStyleAndTheSize)
{
    TestBar* bar = MakeBar();
    DWORD style = bar->GetStyle();
    EXPECT_TRUE(bar->SendMessage(TB_SETBUTTONSIZE, 0, MAKELONG(40, 36)));
    EXPECT_TRUE(bar->SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(16, 15)));
    EXPECT_EQ(bar->GetStyle(), style);
    CSize button, image;
    bar->GetSizes(button, image);
    EXPECT_EQ(button, CSize(40, 36));
    CRect first;
    bar->GetItemRect(0, &first);
    EXPECT_EQ(first.Size(), CSize(40, 36));
}

TEST_F(ToolbarFixture, TextsBelowTheImages)
{
    TestBar* bar = MakeBar();
    const char* texts[] = { "Red", "Green", nullptr, "Blue" };
    for (int i = 0; i < 4; ++i)
        if (texts[i]) {
            EXPECT_TRUE(bar->SetButtonText(i, texts[i]));
        }
    EXPECT_TRUE(bar->HasButtonText());
    bar->SetSizes(CSize(44, 38), CSize(16, 15));
    frame->RecalcLayout();
    bar->Invalidate();
    ua::Pump();
    // Black text in each button below its image (at the top border's 0
    // here), none above the image's bottom.
    for (int i : { 0, 1, 3 }) {
        CRect button = ButtonOnScreen(bar, i);
        EXPECT_GT(CountDark(CRect(button.left, button.top + 16, button.right, button.bottom)), 0) << texts[i];
        EXPECT_EQ(CountDark(CRect(button.left, button.top, button.right, button.top + 15)), 0) << texts[i];
    }
    CRect area = WindowRect(bar->m_hWnd);
    area.InflateRect(4, 4);
    KeepPicture("toolbar_flat.png", area);
}

} // namespace
