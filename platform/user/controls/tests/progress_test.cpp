// The progress bar: its messages, the step that wraps round, and the
// blocks or the smooth bar it draws.
#include <commctrl.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include "testing/MessageRows.h"

namespace ua = lintavo::user::automation;

namespace {

// Each test gets its own visible parent window, and the bars it makes are children of that window.
class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_parent = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 40, 40, 240, 130, nullptr, nullptr, nullptr,
                                   nullptr);
    }
    void TearDown() override
    {
        // Destroying the parent also destroys its child bars, so the tests never destroy a bar
        // themselves.
        DestroyWindow(m_parent);
        ua::Pump();
    }
    // Every bar sits at (10, 10) in the parent, so bars made in one test overlap. Read the pixels
    // of one before making the next.
    HWND Make(DWORD style, int width = 200, int height = 20)
    {
        return CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE | style, 10, 10, width, height, m_parent,
                               nullptr, nullptr, nullptr);
    }
    // The colour at a point of the control's client area, as the screen
    // shows it.
    COLORREF At(HWND control, int x, int y)
    {
        // Messages still waiting, paints among them, have to be handled before the read, or the
        // pixel could show the bar as it was earlier.
        ua::Pump();
        HDC dc = GetDC(control);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(control, dc);
        return c;
    }
    HWND m_parent {};
};

TEST_F(ProgressTest, MessagesAnswerTheOldValues)
{
    HWND bar = Make(0);
    // The rows build on each other, so their order matters: the delta of -30 takes the clamped 200
    // to 170, and the new range of -100 to 10 pulls 25 down to 10. The last two values of a row
    // are the message's answer and the position afterwards.
    ExpectMessageRows(bar,
                      {
                          { "default range", PBM_SETRANGE, 0, MAKELPARAM(0, 200), MAKELONG(0, 100), 0 },
                          { "position", PBM_SETPOS, 50, 0, 0, 50 },
                          { "position above the range", PBM_SETPOS, 500, 0, 50, 200 },
                          { "delta", PBM_DELTAPOS, WPARAM(-30), 0, 200, 170 },
                          { "delta below the range", PBM_DELTAPOS, WPARAM(-1000), 0, 170, 0 },
                          { "default step", PBM_SETSTEP, 25, 0, 10, 0 },
                          { "step", PBM_STEPIT, 0, 0, 0, 25 },
                          { "32-bit range holds the position", PBM_SETRANGE32, WPARAM(-100), 10, MAKELONG(0, 200), 10 },
                          { "get position", PBM_GETPOS, 0, 0, 10, 10 },
                          { "get low", PBM_GETRANGE, TRUE, 0, -100, 10 },
                          { "get high", PBM_GETRANGE, FALSE, 0, 10, 10 },
                      },
                      PBM_GETPOS);
    PBRANGE range {};
    SendMessageA(bar, PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, -100);
    EXPECT_EQ(range.iHigh, 10);
    // With no colour set yet, the answer is CLR_DEFAULT, 0xFF000000.
    EXPECT_EQ(SendMessageA(bar, PBM_SETBARCOLOR, 0, RGB(255, 0, 0)), LRESULT(0xFF000000));
    EXPECT_EQ(SendMessageA(bar, PBM_SETBARCOLOR, 0, RGB(0, 255, 0)), LRESULT(RGB(255, 0, 0)));
}

// Unlike PBM_SETPOS and PBM_DELTAPOS, which stop at the ends of the range, PBM_STEPIT wraps by the
// length of the range.
TEST_F(ProgressTest, StepPastTheMaximumStartsOverFromTheMinimum)
{
    HWND bar = Make(0);
    SendMessageA(bar, PBM_SETRANGE32, 0, 100);
    SendMessageA(bar, PBM_SETSTEP, 30, 0);
    int seen[5];
    for (int& pos : seen) {
        SendMessageA(bar, PBM_STEPIT, 0, 0);
        pos = int(SendMessageA(bar, PBM_GETPOS, 0, 0));
    }
    EXPECT_EQ(seen[0], 30);
    EXPECT_EQ(seen[2], 90);
    EXPECT_EQ(seen[3], 20); // 120 goes round to 20
    EXPECT_EQ(seen[4], 50);
    // A negative step wraps the other way: 10 - 30 is -20, and 100 more gives 80.
    SendMessageA(bar, PBM_SETSTEP, WPARAM(-30), 0);
    SendMessageA(bar, PBM_SETPOS, 10, 0);
    SendMessageA(bar, PBM_STEPIT, 0, 0);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 80);
}

TEST_F(ProgressTest, BlocksOrSmoothBarFillTheShareOfTheRange)
{
    COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    HWND blocks = Make(0, 202, 20);
    SendMessageA(blocks, PBM_SETPOS, 50, 0);
    // Inside the one-pixel edge and the one-pixel gap: 198 pixels, half of
    // them filled with blocks 10 long (two thirds of 16), 2 apart.
    EXPECT_EQ(At(blocks, 2, 10), highlight);
    EXPECT_EQ(At(blocks, 12, 10), face); // the gap after the first block
    // Blocks start every 12 pixels, so the first covers 2 to 11 and the second starts at 14.
    EXPECT_EQ(At(blocks, 14, 10), highlight);
    EXPECT_EQ(At(blocks, 150, 10), face);

    HWND smooth = Make(PBS_SMOOTH, 202, 20);
    SendMessageA(smooth, PBM_SETPOS, 50, 0);
    SendMessageA(smooth, PBM_SETBARCOLOR, 0, RGB(0, 128, 0));
    EXPECT_EQ(At(smooth, 14, 10), RGB(0, 128, 0));
    // Half of 198 is 99 pixels, so the fill runs without gaps from 2 to 100.
    EXPECT_EQ(At(smooth, 99, 10), RGB(0, 128, 0));
    EXPECT_EQ(At(smooth, 101, 10), face);

    // A vertical bar fills from the bottom: a quarter of the 98 inner pixels is about 24, so row
    // 99 is filled and row 4 is not.
    HWND vertical = Make(PBS_VERTICAL | PBS_SMOOTH, 20, 102);
    SendMessageA(vertical, PBM_SETPOS, 25, 0);
    EXPECT_EQ(At(vertical, 10, 99), highlight);
    EXPECT_EQ(At(vertical, 10, 4), face);
}

} // namespace
