// The track bar: its messages, the scroll codes a click in the channel
// (repeating while held), a dragged thumb, each key and the wheel send the
// parent, its geometry, and the ticks and thumb it draws.
#include <commctrl.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include "control_host.h"
#include "testing/MessageRows.h"

#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// "h" or "v", the code, and the position for the thumb codes.
struct Scroll {
    char bar;
    int code;
    // Stays 0 for codes other than TB_THUMBTRACK and TB_THUMBPOSITION, so an expected line, page
    // or end scroll is written with 0 wherever the bar stands.
    int pos;
    // Whole vectors are compared with EXPECT_EQ through this, so a scroll too many, one missing or
    // two swapped fails a test.
    bool operator==(const Scroll&) const = default;
};
// Filled by Owner in order of arrival. It outlives a test, so SetUp clears it, and tests clear it
// again between steps.
std::vector<Scroll> g_scrolls;
// The control named by the latest scroll. SetUp leaves it alone, so it means something only after
// a scroll in the same test.
HWND g_from = nullptr;
bool g_destroy = false; // the owner destroys the control on its first scroll

// gtest finds this by argument lookup when a comparison fails; a thumb tracked to 25 prints as
// "h:5@25".
void PrintTo(const Scroll& s, std::ostream* out)
{
    *out << s.bar << ":" << s.code << "@" << s.pos;
}

LRESULT CALLBACK Owner(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_HSCROLL || m == WM_VSCROLL) {
        // A scroll bar message from a control carries the control's handle in lParam.
        g_from = reinterpret_cast<HWND>(l);
        bool thumb = LOWORD(w) == TB_THUMBTRACK || LOWORD(w) == TB_THUMBPOSITION;
        // The position is 16 bits wide in the high word; going through short keeps its sign, so
        // 0xFFF6 is recorded as -10 and not 65526.
        g_scrolls.push_back({ m == WM_HSCROLL ? 'h' : 'v', LOWORD(w), thumb ? short(HIWORD(w)) : 0 });
        // The scroll is logged first and the control then dies inside its own send, so its code is
        // still on the stack when DestroyWindow returns.
        if (g_destroy)
            DestroyWindow(g_from);
        return 0;
    }
    if (m == WM_ERASEBKGND)
        return control_tests::EraseRed(h, w);
    return DefWindowProcA(h, m, w, l);
}

class TrackBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before a control exists, so its repeat timer runs on the time the test advances and
        // not on real time.
        lintavo::user::UseFakeClock(true);
        g_scrolls.clear();
        g_destroy = false;
    }
    void TearDown() override
    {
        // The host goes while the fake clock still rules, and the pump then handles what its end
        // left queued, before real time returns for the next test.
        m_host.reset();
        ua::Pump();
        lintavo::user::UseFakeClock(false);
    }
    HWND Make(DWORD style, RECT r = { 10, 10, 210, 40 })
    {
        // The host is made once per test. A second call puts another bar on the same parent, which
        // is how a horizontal and a vertical one share a log.
        if (!m_host)
            m_host = std::make_unique<control_tests::TestHost>("TrackBarOwner", Owner);
        HWND bar = m_host->Add(TRACKBAR_CLASSA, style, "", 7, r);
        ua::Pump();
        return bar;
    }
    static RECT Thumb(HWND bar)
    {
        // Starts empty, so a message that fills nothing in shows up as a zero-sized thumb.
        RECT r {};
        SendMessageA(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    static POINT ThumbCentre(HWND bar)
    {
        RECT r = Thumb(bar);
        // Measured afresh on each call, since the thumb moves with the position; a drag has to
        // start from where it is now.
        return ua::ClientPoint(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    std::unique_ptr<control_tests::TestHost> m_host;
};

TEST_F(TrackBarTest, MessagesAnswerAndHoldThePositionInTheRange)
{
    // The tick rows at the end need TBS_AUTOTICKS, without which a tick frequency has no effect.
    HWND bar = Make(TBS_AUTOTICKS);
    // The rows run in order on one bar, each starting from the state the last one left; the final
    // column is TBM_GETPOS after the message. The page follows the range until it is set: -10 to
    // 50 gives 60 / 5 = 12, and 25 to 100000 gives 99975 / 5 = 19995. A frequency of 25000 over 0
    // to 100000 puts ticks at 25000, 50000 and 75000 besides the two ends. TBM_GETTIC counts from
    // the first tick after the minimum, so index 1 is 50000.
    ExpectMessageRows(bar,
                      {
                          { "default range max", TBM_GETRANGEMAX, 0, 0, 100, 0 },
                          { "default page", TBM_GETPAGESIZE, 0, 0, 20, 0 },
                          { "default line", TBM_GETLINESIZE, 0, 0, 1, 0 },
                          { "position", TBM_SETPOS, TRUE, 40, 0, 40 },
                          { "above the range", TBM_SETPOS, TRUE, 400, 0, 100 },
                          { "below the range", TBM_SETPOS, TRUE, -5, 0, 0 },
                          { "range", TBM_SETRANGE, TRUE, MAKELPARAM(-10, 50), 0, 0 },
                          { "range min", TBM_GETRANGEMIN, 0, 0, -10, 0 },
                          { "a fifth of the range", TBM_GETPAGESIZE, 0, 0, 12, 0 },
                          { "max below the position", TBM_SETPOS, TRUE, 30, 0, 30 },
                          { "", TBM_SETRANGEMAX, TRUE, 20, 0, 20 },
                          { "min above the position", TBM_SETRANGEMIN, TRUE, 25, 0, 25 },
                          { "32-bit range", TBM_SETRANGEMAX, TRUE, 100000, 0, 25 },
                          { "page answers the old one", TBM_SETPAGESIZE, 0, 500, 19995, 25 },
                          { "a set page stays", TBM_SETRANGEMIN, TRUE, 0, 0, 25 },
                          { "", TBM_GETPAGESIZE, 0, 0, 500, 25 },
                          { "line answers the old one", TBM_SETLINESIZE, 0, 10, 1, 25 },
                          { "frequency", TBM_SETTICFREQ, 25000, 0, 0, 25 },
                          { "ticks: ends and 3 between", TBM_GETNUMTICS, 0, 0, 5, 25 },
                          { "second tick", TBM_GETTIC, 1, 0, 50000, 25 },
                      },
                      TBM_GETPOS);
    EXPECT_TRUE(g_scrolls.empty()); // messages tell nobody
}

TEST_F(TrackBarTest, GeometryFollowsThePosition)
{
    HWND bar = Make(0);
    RECT channel {};
    SendMessageA(bar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    EXPECT_EQ(channel.left, 8);
    EXPECT_EQ(channel.right, 192);
    EXPECT_EQ(channel.bottom - channel.top, 4);
    RECT at0 = Thumb(bar);
    EXPECT_EQ(at0.right - at0.left, 11);
    // The thumb is centred on the channel's first pixel: 11 wide around 8 it spans 3 to 14, and (3
    // + 14) / 2 is 8 in whole numbers.
    EXPECT_EQ((at0.left + at0.right) / 2, channel.left);
    // The thumb lies across the channel.
    EXPECT_LT(at0.top, channel.top);
    EXPECT_GT(at0.bottom, channel.bottom);
    SendMessageA(bar, TBM_SETPOS, TRUE, 100);
    RECT at100 = Thumb(bar);
    // The right edge is exclusive, so the maximum stands on pixel 191. The travel from 8 to 191 is
    // therefore 183 pixels, not 184.
    EXPECT_EQ((at100.left + at100.right) / 2, channel.right - 1);
    SendMessageA(bar, TBM_SETPOS, TRUE, 50);
    EXPECT_EQ((Thumb(bar).left + Thumb(bar).right) / 2, (channel.left + channel.right - 1) / 2);

    // Vertical: the same along the height.
    HWND vertical = Make(TBS_VERT, RECT { 250, 10, 280, 210 });
    SendMessageA(vertical, TBM_SETPOS, TRUE, 100);
    RECT v = Thumb(vertical);
    EXPECT_EQ(v.bottom - v.top, 11);
    // The control is 200 high here as the other is 200 wide, so its maximum falls on pixel 191
    // again.
    EXPECT_EQ((v.top + v.bottom) / 2, 191);
}

TEST_F(TrackBarTest, EachKeySendsItsCodeThenEndTrack)
{
    HWND bar = Make(0);
    // Starts in the middle so that steps both ways have room. The rows then chain: each expected
    // position counts from the one before, with a line of 1 and the default page of 20.
    SendMessageA(bar, TBM_SETPOS, TRUE, 50);
    SetFocus(bar);
    struct Row {
        UINT key;
        int code;
        int pos;
    };
    const Row rows[] = {
        { VK_RIGHT, TB_LINEDOWN, 51 }, { VK_DOWN, TB_LINEDOWN, 52 }, { VK_LEFT, TB_LINEUP, 51 },
        { VK_UP, TB_LINEUP, 50 },      { VK_NEXT, TB_PAGEDOWN, 70 }, { VK_PRIOR, TB_PAGEUP, 50 },
        { VK_END, TB_BOTTOM, 100 },    { VK_HOME, TB_TOP, 0 },       { VK_UP, TB_LINEUP, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        g_scrolls.clear();
        ua::PressKey(row.key);
        ua::Pump();
        // The pair is sent even when nothing moves: the last row presses Up at 0 and still expects
        // TB_LINEUP and TB_ENDTRACK.
        EXPECT_EQ(g_scrolls, (std::vector<Scroll> { { 'h', row.code, 0 }, { 'h', TB_ENDTRACK, 0 } }));
        EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), row.pos);
    }
    EXPECT_EQ(g_from, bar);

    // A vertical bar sends WM_VSCROLL.
    HWND vertical = Make(TBS_VERT, RECT { 250, 10, 280, 210 });
    // Keys go to the focused window, so the focus has to leave the first bar.
    SetFocus(vertical);
    g_scrolls.clear();
    ua::PressKey(VK_DOWN);
    ua::Pump();
    EXPECT_EQ(g_scrolls, (std::vector<Scroll> { { 'v', TB_LINEDOWN, 0 }, { 'v', TB_ENDTRACK, 0 } }));
}

TEST_F(TrackBarTest, AClickInTheChannelPagesTowardThePointerWhileHeld)
{
    HWND bar = Make(0);
    // Far right of the thumb: a page at once, more on the repeat timer
    // until the thumb reaches the pointer.
    POINT far = ua::ClientPoint(bar, 150, 15);
    // Pressed and not released: the button stays down while the clock is advanced below.
    ua::Press(far);
    ua::Pump();
    EXPECT_EQ(g_scrolls, (std::vector<Scroll> { { 'h', TB_PAGEDOWN, 0 } }));
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 20);
    EXPECT_EQ(GetFocus(), bar);
    // One millisecond short of the 400 that the first repeat waits, so the next advance of 1 pins
    // the delay exactly.
    lintavo::user::AdvanceFakeClock(399);
    ua::Pump();
    EXPECT_EQ(g_scrolls.size(), 1u);
    lintavo::user::AdvanceFakeClock(1);
    ua::Pump();
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 40);
    // Another 500 ms, pumped in small steps so each due timer is handled before time moves on.
    // Only two more pages may come of it.
    for (int i = 0; i < 10; ++i) {
        lintavo::user::AdvanceFakeClock(50);
        ua::Pump();
    }
    // Pixel 150 stands for position 78: the thumb stops once it covers it.
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 80);
    ua::Release(far);
    ua::Pump();
    // Four pages: 20, 40, 60 and 80. At 60 the thumb's centre is near pixel 117, still short of
    // 150; at 80 it is near 154, and 11 pixels of width cover 150.
    std::vector<Scroll> expected(4, Scroll { 'h', TB_PAGEDOWN, 0 });
    expected.push_back({ 'h', TB_ENDTRACK, 0 });
    EXPECT_EQ(g_scrolls, expected);

    // Left of the thumb pages up.
    g_scrolls.clear();
    // Pressed and released with no time passing, so exactly one page is taken: 80 to 60.
    ua::Click(ua::ClientPoint(bar, 20, 15));
    ua::Pump();
    EXPECT_EQ(g_scrolls, (std::vector<Scroll> { { 'h', TB_PAGEUP, 0 }, { 'h', TB_ENDTRACK, 0 } }));
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 60);
}

TEST_F(TrackBarTest, DraggingTheThumbTracksAndReportsWhereItWasLetGo)
{
    HWND bar = Make(0);
    POINT from = ThumbCentre(bar);
    // The travel is 183 pixels for 100 positions, so 92 pixels make 50 and the drag's first half,
    // 46 pixels, makes 25.
    POINT to { from.x + 92, from.y + 3 }; // half way along the channel
    ua::Drag(from, to, 2);
    ua::Pump();
    const std::vector<Scroll> expected {
        { 'h', TB_THUMBTRACK, 25 },
        { 'h', TB_THUMBTRACK, 50 },
        { 'h', TB_THUMBPOSITION, 50 },
        { 'h', TB_ENDTRACK, 0 },
    };
    EXPECT_EQ(g_scrolls, expected);
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 50);
    // The capture that let the drag follow the pointer must be given back on release.
    EXPECT_EQ(GetCapture(), nullptr);

    // Past the end the thumb stays at the maximum.
    g_scrolls.clear();
    // One step far beyond the channel, so the very first track message must already be clamped to
    // 100.
    ua::Drag(ThumbCentre(bar), POINT { to.x + 400, to.y }, 1);
    ua::Pump();
    EXPECT_EQ(g_scrolls.front(), (Scroll { 'h', TB_THUMBTRACK, 100 }));
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 100);
}

TEST_F(TrackBarTest, TheWheelMovesALinePerNotchTowardTheMinimumWhenRolledForward)
{
    HWND bar = Make(0);
    SendMessageA(bar, TBM_SETPOS, TRUE, 50);
    SendMessageA(bar, TBM_SETLINESIZE, 0, 5);
    SetFocus(bar);
    // A positive delta is the wheel rolled forward: one notch is one line of 5 toward the minimum,
    // 50 to 45.
    ua::Wheel(ua::CenterOf(bar), WHEEL_DELTA);
    ua::Pump();
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 45);
    EXPECT_EQ(g_scrolls, (std::vector<Scroll> { { 'h', TB_LINEUP, 0 }, { 'h', TB_ENDTRACK, 0 } }));
    // Half notches add up.
    g_scrolls.clear();
    // Half of 120 is too little for a line, so nothing is sent until the second half completes the
    // notch and brings 45 back to 50.
    ua::Wheel(ua::CenterOf(bar), -WHEEL_DELTA / 2);
    ua::Pump();
    EXPECT_TRUE(g_scrolls.empty());
    ua::Wheel(ua::CenterOf(bar), -WHEEL_DELTA / 2);
    ua::Pump();
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 50);
}

TEST_F(TrackBarTest, AnOwnerThatDestroysTheControlInANotificationIsSafe)
{
    // Three notches at once: the control is gone after the first step.
    HWND bar = Make(0);
    SendMessageA(bar, TBM_SETPOS, TRUE, 50);
    g_destroy = true;
    // Sent straight to the control, so it is destroyed while its wheel handler is still looping
    // over the three notches.
    SendMessageA(bar, WM_MOUSEWHEEL, MAKEWPARAM(0, 3 * WHEEL_DELTA), 0);
    EXPECT_FALSE(IsWindow(bar));
    // One scroll only: neither the remaining two lines nor the closing TB_ENDTRACK follows the
    // destruction.
    EXPECT_EQ(g_scrolls.size(), 1u);
    // And while paging on a held button.
    g_scrolls.clear();
    g_destroy = false;
    bar = Make(0);
    g_destroy = true;
    ua::Press(ua::ClientPoint(bar, 150, 15));
    ua::Pump();
    // The time at which the first repeat would be due, so a timer that outlived the window would
    // get its chance to run in the pump.
    lintavo::user::AdvanceFakeClock(400);
    ua::Pump();
    EXPECT_FALSE(IsWindow(bar));
    ua::Release(ua::ClientPoint(bar, 150, 15));
    ua::Pump();
}

TEST_F(TrackBarTest, DrawsTicksChannelAndThumb)
{
    HWND bar = Make(TBS_AUTOTICKS);
    SendMessageA(bar, TBM_SETTICFREQ, 10, 0);
    ua::Pump();
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    RECT thumb = Thumb(bar);
    // Eleven ticks under the thumb, one every tenth of the travel.
    int ticks = 0;
    // Walks one pixel row across the control's width of 200. Each text-coloured pixel counts, so a
    // tick must be one pixel wide: nine between the ends and two at them give 11.
    for (int x = 0; x < 200; ++x)
        ticks += control_tests::PixelOf(bar, x, thumb.bottom + 3) == text;
    EXPECT_EQ(ticks, 11);
    // Ticks on both sides, none with TBS_NOTICKS.
    HWND both = Make(TBS_BOTH | TBS_AUTOTICKS, RECT { 10, 60, 210, 100 });
    RECT t = Thumb(both);
    // Pixel 8 is where position 0 stands, so the end tick is there. The top edge is inside the
    // thumb and the bottom edge outside it, so top - 4 and bottom + 3 are both the fourth row out.
    EXPECT_EQ(control_tests::PixelOf(both, 8, t.top - 4), text);
    EXPECT_EQ(control_tests::PixelOf(both, 8, t.bottom + 3), text);
    HWND none = Make(TBS_NOTICKS, RECT { 10, 110, 210, 140 });
    EXPECT_EQ(SendMessageA(none, TBM_GETNUMTICS, 0, 0), 0);
    // The channel is sunken: shadow above, light below.
    RECT channel {};
    SendMessageA(bar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    // At x = 100 the channel is clear of the thumb, which is still at position 0 near the left
    // end.
    EXPECT_EQ(control_tests::PixelOf(bar, 100, channel.top), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(control_tests::PixelOf(bar, 100, channel.bottom - 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    // The thumb's face.
    EXPECT_EQ(control_tests::PixelOf(bar, (thumb.left + thumb.right) / 2, thumb.top + 5), GetSysColor(COLOR_BTNFACE));
}

} // namespace
