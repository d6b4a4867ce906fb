// The recording mode popup: where it opens, which item a click picks with
// and without the sound rows, a click outside, and the row under the
// pointer drawn lit.
#include "recorder/capture/RecModePopupMenu.h"

#include <display/presenter.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ua = lintavo::user::automation;

namespace {

class ModePopup : public ::testing::Test {
protected:
    void SetUp() override
    {
        display::Presenter& screen = display::Current();
        original = display::ScreenConfig { screen.Width(), screen.Height(), screen.Depth(), screen.Monitors() };
        ASSERT_TRUE(screen.Configure({ 800, 600, 32, {} }));
        ASSERT_TRUE(owner.CreateEx(0, "STATIC", "Main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    }
    void TearDown() override
    {
        owner.DestroyWindow();
        display::Current().Configure(original);
    }
    display::ScreenConfig original;
    CWnd owner;
};

// Pixels of the text colour of a lit row in a band of client rows.
int HotPixels(HWND window, int top, int bottom)
{
    CRect client;
    ::GetClientRect(window, &client);
    HDC dc = ::GetDC(window);
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 34; x < client.right; ++x)
            count += ::GetPixel(dc, x, y) == CRecModePopupMenu::kHotText;
    ::ReleaseDC(window, dc);
    return count;
}

TEST_F(ModePopup, AClickPicksTheItemOfItsBand)
{
    struct Row {
        BOOL audio;
        int y; // client height of the click, -1: outside the popup
        int item;
        INT_PTR result;
    };
    const Row rows[] = {
        { TRUE, 5, 0, IDOK },        { TRUE, 29, 0, IDOK },  { TRUE, 30, 1, IDOK },  { TRUE, 51, 1, IDOK },
        { TRUE, 52, 3, IDOK },       { TRUE, 73, 3, IDOK },  { TRUE, 74, 2, IDOK },  { TRUE, -1, -1, IDCANCEL },
        { FALSE, 29, 0, IDOK },      { FALSE, 30, 3, IDOK }, { FALSE, 51, 3, IDOK }, { FALSE, 52, -1, IDOK },
        { FALSE, -1, -1, IDCANCEL },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.audio ? "audio, y " : "video, y ") + std::to_string(row.y));
        CRecModePopupMenu popup(row.audio, &owner);
        CRect window;
        ua::AnswerNextModal([&](HWND dialog) {
            ::GetWindowRect(dialog, &window);
            const POINT at
                = row.y < 0 ? POINT { window.right + 20, window.top } : POINT { window.left + 50, window.top + row.y };
            ua::Click(at);
        });
        EXPECT_EQ(popup.TrackAt(100, 400), row.result);
        EXPECT_EQ(popup.GetChosenItem(), row.item);
        // The bottom-left corner at the point; without sound three quarters
        // as wide and half as high plus 6.
        EXPECT_EQ(window.left, 100);
        EXPECT_EQ(window.bottom, 400);
        EXPECT_EQ(::GetCapture(), nullptr);
    }
    CRecModePopupMenu right(TRUE, &owner);
    ua::AnswerNextModal([](HWND dialog) { ua::Click(ua::ClientPoint(dialog, 50, 10), 1); });
    EXPECT_EQ(right.TrackAt(100, 400), IDCANCEL);
    EXPECT_EQ(right.GetChosenItem(), -1);
}

TEST_F(ModePopup, SizesAndTheLitRow)
{
    CRecModePopupMenu full(TRUE, &owner);
    CRecModePopupMenu small(FALSE, &owner);
    for (CRecModePopupMenu* popup : { &full, &small }) {
        popup->m_x = 100;
        popup->m_y = 400;
        ASSERT_TRUE(popup->Create(CRecModePopupMenu::IDD, &owner));
        popup->ShowWindow(SW_SHOWNA);
        ::ReleaseCapture();
    }
    CRect big, little;
    full.GetClientRect(&big);
    small.GetClientRect(&little);
    EXPECT_GT(big.bottom, 74);
    EXPECT_EQ(little.Width(), big.Width() * 3 / 4);
    EXPECT_EQ(little.Height(), big.Height() / 2 + 6);
    small.DestroyWindow();

    // The pointer over the third row lights it alone; at y 50 the second
    // and the third are lit together.
    ::SetCapture(full.m_hWnd);
    ua::MoveMouse(ua::ClientPoint(full.m_hWnd, 60, 60));
    ua::Pump();
    full.UpdateWindow();
    EXPECT_EQ(HotPixels(full.m_hWnd, 10, 30), 0);
    EXPECT_EQ(HotPixels(full.m_hWnd, 32, 52), 0);
    EXPECT_GT(HotPixels(full.m_hWnd, 54, 74), 0);
    EXPECT_TRUE(full.RowLit(1, 50) && full.RowLit(2, 50));
    EXPECT_TRUE(full.RowLit(3, 73) && !full.RowLit(2, 73));
    HDC dc = ::GetDC(full.m_hWnd);
    EXPECT_EQ(::GetPixel(dc, 0, 0), CRecModePopupMenu::kBorder);
    EXPECT_EQ(::GetPixel(dc, 2, 2), RGB(255, 255, 255));
    ::ReleaseDC(full.m_hWnd, dc);
    // Its picture, kept beside this test.
    CRect area;
    full.GetWindowRect(&area);
    const std::string picture
        = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/capture/tests/mode_popup.png";
    if (std::getenv("LINTAVO_UPDATE_PICTURES"))
        display::Current().SaveScreenshot(picture.c_str(), &area);
    std::string difference;
    EXPECT_TRUE(display::Current().MatchesPicture(picture.c_str(), &area, 8, &difference)) << difference;
    ::ReleaseCapture();
}

} // namespace
