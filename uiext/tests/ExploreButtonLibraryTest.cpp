// The library build of the image-strip button and the sized caption text.
#include "uiext/ExploreButton.h"
#include "uiext/tests/ExploreHost.h"

#include <user/automation.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace ua = lintavo::user::automation;
using namespace explore_tests;

// Takes one button through its states with a simulated mouse and EnableWindow, checking after each
// step both the state number and the colour painted at the centre, so a state that changes without
// a repaint fails too.
TEST(ExploreButtonLibrary, StatesByPointerAndByWmEnable)
{
    ExploreHost host;
    CExploreButton button;
    ASSERT_TRUE(button.Create("STRIP", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 50, 50), &host, 21));
    CRect window;
    button.GetWindowRect(&window);
    // Integer division gives 20, and the two columns left over widen no image. The 40 by 40
    // rectangle passed to Create does not decide the size.
    EXPECT_EQ(window.Width(), 82 / 4) << "a quarter of a strip 82 wide";
    EXPECT_EQ(window.Height(), 16);
    ua::Pump();
    EXPECT_EQ(CentreColour(button.m_hWnd), kStateColours[0]);

    POINT inside = ua::CenterOf(button.m_hWnd);
    // The order matters, since each step starts from what the one before left: release needs the
    // press, and leave needs the pointer already inside.
    struct Step {
        const char* name;
        std::function<void()> act;
        int state;
    } steps[] = {
        { "hover", [&] { ua::MoveMouse(inside); }, 1 },
        { "press", [&] { ua::Press(inside); }, 2 },
        { "release", [&] { ua::Release(inside); }, 1 },
        { "leave",
          [&] {
              ua::MoveMouse({ inside.x + 100, inside.y + 100 });
          },
          0 },
        { "disabled", [&] { button.EnableWindow(FALSE); }, 3 },
        { "enabled", [&] { button.EnableWindow(TRUE); }, 0 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        ua::Pump();
        EXPECT_EQ(button.m_nState, step.state);
        EXPECT_EQ(CentreColour(button.m_hWnd), kStateColours[step.state]);
        // Hover and release both end in state 1, so the second picture overwrites the first under
        // the same name.
        if (std::getenv("LINTAVO_UPDATE_PICTURES") && step.state == 1) {
            RECT area { 55, 55, 95, 85 };
            display::Current().SaveScreenshot(
                (std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/uiext/tests/explore_button_hot.png").c_str(),
                &area);
        }
    }
    button.DestroyWindow();
}

TEST(ExploreText, SizedCaptionShowsAloneInItsPointSize)
{
    ExploreHost host;
    struct Row {
        const char* text;
        const char* shown;
        int points; // 0: the font is left alone
    } rows[] = {
        { "#14#Caption", "Caption", 14 },        { "#9#Small", "Small", 9 }, { "Plain", "Plain", 0 },
        { "#x#Not a size", "#x#Not a size", 0 }, { "#14", "#14", 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        CExploreText text;
        ASSERT_TRUE(text.Create(row.text, WS_CHILD | WS_VISIBLE, CRect(10, 60, 200, 90), &host, 31));
        CString shown;
        text.GetWindowText(shown);
        EXPECT_STREQ(shown, row.shown);
        // A font exists exactly when a size was read, which takes digits between two # marks.
        // "#14" lacks the closing mark and "#x#" has no number, so both texts stay whole.
        EXPECT_EQ(text.m_pFont != nullptr, row.points != 0);
        if (row.points) {
            LOGFONTA font {};
            text.GetFont()->GetLogFont(&font);
            HDC screen = GetDC(nullptr);
            // Points become pixels at the screen's density: at 96 per inch, 14 points give 14 * 96
            // / 72 = 18.67, which MulDiv rounds to 19.
            int expected = MulDiv(row.points, GetDeviceCaps(screen, LOGPIXELSY), 72);
            ReleaseDC(nullptr, screen);
            // A negative lfHeight asks for a character height, so only the magnitude is compared.
            EXPECT_EQ(std::abs(font.lfHeight), expected);
        }
        text.DestroyWindow();
    }
}
