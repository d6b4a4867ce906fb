// The up-down control: its messages, the buddy edit it writes and reads,
// the notifications of a step (which the owner may refuse or change),
// wrapping, an inverted range, the arrow keys in the buddy and the repeat
// of a held button.
#include <commctrl.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include "testing/MessageRows.h"

#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// One message the owner received, in a form that suits both a notification and a scroll message.
struct Event {
    std::string what; // "delta", "vscroll", "hscroll"
    int a;            // iPos, or the scroll code
    int b;            // iDelta, or the position
    // The defaulted comparison lets a test check a whole list of events with one EXPECT_EQ.
    bool operator==(const Event&) const = default;
};

// Filled by Owner in the order of arrival. SetUp and the UpDown helper empty it, so a test finds
// only what its own actions caused.
std::vector<Event> g_events;
// The owner's answer to UDN_DELTAPOS: non-zero refuses; `g_new_delta`
// other than 0 replaces the step.
LRESULT g_refuse = 0;
int g_new_delta = 0;
void (*g_on_event)(const Event&) = nullptr;

// The owner's window procedure. It records the two scroll messages and the UDN_DELTAPOS
// notification; whatever it does not record goes to DefWindowProcA.
LRESULT CALLBACK Owner(HWND h, UINT m, WPARAM w, LPARAM l)
{
    Event e;
    switch (m) {
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<NMUPDOWN*>(l);
        if (nm->hdr.code != UDN_DELTAPOS)
            break;
        // Copied before iDelta is replaced below, so the event keeps the step the control
        // proposed, not the one the owner put in its place.
        e = { "delta", nm->iPos, nm->iDelta };
        g_events.push_back(e);
        if (g_new_delta)
            nm->iDelta = g_new_delta;
        if (g_on_event)
            g_on_event(e);
        // This result decides the step: with 1 the row "refused" stays at 5.
        return g_refuse;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
        // The position travels in the high word. The cast to short keeps its sign, so that 0xFFEC
        // is recorded as -20 and not as 65516.
        e = { m == WM_VSCROLL ? "vscroll" : "hscroll", LOWORD(w), short(HIWORD(w)) };
        g_events.push_back(e);
        if (g_on_event)
            g_on_event(e);
        return 0;
    }
    return DefWindowProcA(h, m, w, l);
}

class UpDownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lintavo::user::UseFakeClock(true);
        // A function-local static registers the class once for the whole process; a second
        // RegisterClassA with the same name would fail.
        static ATOM atom = [] {
            WNDCLASSA wc {};
            wc.lpfnWndProc = Owner;
            wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
            wc.lpszClassName = "UpDownOwner";
            return RegisterClassA(&wc);
        }();
        (void)atom;
        m_owner = CreateWindowExA(0, "UpDownOwner", "", WS_POPUP | WS_VISIBLE, 60, 60, 240, 120, nullptr, nullptr,
                                  nullptr, nullptr);
        // These globals outlive a test, so each test starts by putting them back.
        g_events.clear();
        g_refuse = 0;
        g_new_delta = 0;
        g_on_event = nullptr;
    }
    void TearDown() override
    {
        // Destroying the owner takes its child windows along, the edits and up-downs a test leaves
        // behind. The real clock returns only after the last messages are pumped.
        DestroyWindow(m_owner);
        ua::Pump();
        lintavo::user::UseFakeClock(false);
    }
    // An edit 100 pixels wide and 22 high; the buddy test counts on both numbers.
    HWND Edit(const char* text = "")
    {
        return CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", text, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 100, 22,
                               m_owner, reinterpret_cast<HMENU>(101), nullptr, nullptr);
    }
    // Creates an up-down of 18 by 22 pixels. The buddy is given by message after creation, and the
    // events are emptied last, so that neither step shows up in a test's list.
    HWND UpDown(DWORD style, HWND buddy = nullptr)
    {
        HWND h = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE | style, 150, 10, 18, 22, m_owner,
                                 reinterpret_cast<HMENU>(102), nullptr, nullptr);
        if (buddy)
            SendMessageA(h, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
        g_events.clear();
        return h;
    }
    // The middle of the 18 pixels across, and row 4 of 22, which is in the upper half; DownArrow
    // takes row 18, in the lower half.
    static POINT UpArrow(HWND updown) { return ua::ClientPoint(updown, 9, 4); }
    static POINT DownArrow(HWND updown) { return ua::ClientPoint(updown, 9, 18); }
    HWND m_owner {};
};

TEST_F(UpDownTest, MessagesKeepTheRangePositionBaseAndAcceleration)
{
    HWND ud = UpDown(0);
    int low = 0, high = 0;
    SendMessageA(ud, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, 100); // the default range runs from 100 down to 0
    EXPECT_EQ(high, 0);
    // In each row the last two numbers are the message's result and what UDM_GETPOS32 reads
    // afterwards. The rows build on one another: setting 90 in the range -50 to 50 answers the
    // former position, -20, and leaves 50.
    ExpectMessageRows(
        ud,
        {
            { "16-bit range: maximum low, minimum high", UDM_SETRANGE, 0, MAKELPARAM(50, WORD(-50)), 0, 0 },
            { "get range", UDM_GETRANGE, 0, 0, MAKELONG(50, WORD(-50)), 0 },
            { "position", UDM_SETPOS, 0, MAKELPARAM(WORD(-20), 0), 0, -20 },
            { "position beyond the range", UDM_SETPOS, 0, 90, -20, 50 },
            { "get position", UDM_GETPOS, 0, 0, MAKELONG(50, 0), 50 },
            { "32-bit range holds the position", UDM_SETRANGE32, 0, 100000, 0, 50 },
            { "32-bit position", UDM_SETPOS32, 0, 70000, 50, 70000 },
            { "base 16", UDM_SETBASE, 16, 0, 10, 70000 },
            { "base 7 is refused", UDM_SETBASE, 7, 0, 0, 70000 },
            { "get base", UDM_GETBASE, 0, 0, 16, 70000 },
        },
        UDM_GETPOS32);
    UDACCEL accel[2] = { { 0, 2 }, { 1, 10 } };
    // A count of 0 is refused, although the pointer is good.
    EXPECT_FALSE(SendMessageA(ud, UDM_SETACCEL, 0, reinterpret_cast<LPARAM>(accel)));
    EXPECT_TRUE(SendMessageA(ud, UDM_SETACCEL, 2, reinterpret_cast<LPARAM>(accel)));
    // Room for three entries, while two are set: the answer is the number in use, not the room
    // offered.
    UDACCEL got[3] {};
    EXPECT_EQ(SendMessageA(ud, UDM_GETACCEL, 3, reinterpret_cast<LPARAM>(got)), 2);
    EXPECT_EQ(got[1].nSec, 1u);
    EXPECT_EQ(got[1].nInc, 10u);
}

TEST_F(UpDownTest, BuddyShowsThePositionAndIsReadBackBeforeAStep)
{
    HWND edit = Edit();
    HWND ud = UpDown(UDS_SETBUDDYINT | UDS_ALIGNRIGHT, edit);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(ud, UDM_GETBUDDY, 0, 0)), edit);
    // Placed at the buddy's right, the buddy made narrower by its width.
    RECT e, u;
    GetWindowRect(edit, &e);
    GetWindowRect(ud, &u);
    // The control takes its 18 pixels out of the edit's 100, so both together still end where the
    // edit ended.
    EXPECT_EQ(u.left, e.right);
    EXPECT_EQ(u.right, e.left + 100);
    EXPECT_EQ(u.bottom - u.top, 22);
    SendMessageA(ud, UDM_SETRANGE32, 0, 5000);
    struct Row {
        const char* name;
        int pos;
        const char* text;
    };
    for (const Row& row : { Row { "thousands", 1234, "1,234" }, Row { "small", 7, "7" } }) {
        SCOPED_TRACE(row.name);
        SendMessageA(ud, UDM_SETPOS32, 0, row.pos);
        EXPECT_EQ(ua::TextOf(edit), row.text);
    }
    // A number typed into the buddy is where the next step starts.
    SetWindowTextA(edit, "2,000");
    ua::Click(UpArrow(ud));
    ua::Pump();
    EXPECT_EQ(ua::TextOf(edit), "2,001");
    // The step starts from the 2,000 in the edit, not from the 7 set last. The list must match
    // exactly, so it also shows that setting the range and the position sent the owner nothing.
    EXPECT_EQ(g_events,
              (std::vector<Event> {
                  { "delta", 2000, 1 }, { "vscroll", SB_THUMBPOSITION, 2001 }, { "vscroll", SB_ENDSCROLL, 2001 } }));
    // Text that is no number leaves the position and reports an error.
    SetWindowTextA(edit, "abc");
    // UDM_GETPOS reports the error in its high word, UDM_GETPOS32 through the BOOL it is given;
    // the position stays the last good one, 2001.
    EXPECT_EQ(HIWORD(SendMessageA(ud, UDM_GETPOS, 0, 0)), 1);
    BOOL error = FALSE;
    EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 2001);
    EXPECT_TRUE(error);
    HWND plain = UpDown(UDS_SETBUDDYINT | UDS_NOTHOUSANDS, edit);
    SendMessageA(plain, UDM_SETRANGE32, 0, 90000);
    SendMessageA(plain, UDM_SETPOS32, 0, 12345);
    EXPECT_EQ(ua::TextOf(edit), "12345");
    // Changing the base rewrites the buddy's text at once: 12345 is 0x3039.
    SendMessageA(plain, UDM_SETBASE, 16, 0);
    EXPECT_EQ(ua::TextOf(edit), "0x3039");
}

TEST_F(UpDownTest, StepsAreRefusedChangedWrappedOrInverted)
{
    // `delta` is the step the owner is asked about, `after` the position once the click is over;
    // they need not agree, since the owner may refuse or replace the step.
    struct Row {
        const char* name;
        DWORD style;
        int low, high, start;
        bool up;
        LRESULT refuse;
        int new_delta;
        int delta, after;
    };
    // Up moves towards `high`, so with the range 100 to 0 it asks for -1 and goes from 50 to 49.
    // At the end of a range the owner is still asked, though the position does not move.
    const Row rows[] = {
        { "up", 0, 0, 10, 5, true, 0, 0, 1, 6 },
        { "down", 0, 0, 10, 5, false, 0, 0, -1, 4 },
        { "refused", 0, 0, 10, 5, true, 1, 0, 1, 5 },
        { "changed by the owner", 0, 0, 10, 5, true, 0, 3, 1, 8 },
        { "held at the top", 0, 0, 10, 10, true, 0, 0, 1, 10 },
        { "wraps at the top", UDS_WRAP, 0, 10, 10, true, 0, 0, 1, 0 },
        { "wraps at the bottom", UDS_WRAP, 0, 10, 0, false, 0, 0, -1, 10 },
        { "inverted: up decreases", 0, 100, 0, 50, true, 0, 0, -1, 49 },
        { "inverted at its maximum still asks", 0, 100, 0, 0, true, 0, 0, -1, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row has a control of its own, destroyed at the end, so no position or style carries
        // over.
        HWND ud = UpDown(row.style);
        SendMessageA(ud, UDM_SETRANGE32, WPARAM(row.low), row.high);
        SendMessageA(ud, UDM_SETPOS32, 0, row.start);
        g_refuse = row.refuse;
        g_new_delta = row.new_delta;
        g_events.clear();
        ua::Click(row.up ? UpArrow(ud) : DownArrow(ud));
        ua::Pump();
        ASSERT_FALSE(g_events.empty());
        EXPECT_EQ(g_events.front(), (Event { "delta", row.start, row.delta }));
        EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, 0, 0), row.after);
        std::vector<Event> rest(g_events.begin() + 1, g_events.end());
        std::vector<Event> expected;
        // A refused step sends no SB_THUMBPOSITION, but the end of the click is reported in any
        // case.
        if (!row.refuse)
            expected.push_back({ "vscroll", SB_THUMBPOSITION, row.after });
        expected.push_back({ "vscroll", SB_ENDSCROLL, row.after });
        EXPECT_EQ(rest, expected);
        DestroyWindow(ud);
    }
    // Across: the right half steps up, with WM_HSCROLL.
    HWND across = UpDown(UDS_HORZ);
    SendMessageA(across, UDM_SETRANGE32, 0, 10);
    // Column 14 of 18 is in the right half.
    ua::Click(ua::ClientPoint(across, 14, 11));
    ua::Pump();
    // Event 0 is the notification, so the scroll message is event 1.
    EXPECT_EQ(g_events[1], (Event { "hscroll", SB_THUMBPOSITION, 1 }));
}

TEST_F(UpDownTest, ArrowKeysInTheBuddyStep)
{
    HWND edit = Edit();
    // The window made just before becomes the buddy, and shows the
    // position at once.
    HWND ud = UpDown(UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(ud, UDM_GETBUDDY, 0, 0)), edit);
    EXPECT_EQ(ua::TextOf(edit), "0");
    SendMessageA(ud, UDM_SETRANGE32, 0, 100);
    SendMessageA(ud, UDM_SETPOS32, 0, 10);
    SetFocus(edit);
    // Two steps up and one down from 10 give 11.
    ua::PressKey(VK_UP);
    ua::PressKey(VK_UP);
    ua::PressKey(VK_DOWN);
    ua::Pump();
    EXPECT_EQ(ua::TextOf(edit), "11");
    EXPECT_EQ(g_events.back(), (Event { "vscroll", SB_ENDSCROLL, 11 }));
    // Other keys still reach the edit.
    ua::Type("5");
    ua::Pump();
    EXPECT_EQ(ua::TextOf(edit).find('5') != std::string::npos, true);
    // Without the buddy the edit has its own arrow keys again.
    DestroyWindow(ud);
    g_events.clear();
    // The focus is still on the edit, so the key goes there and must bring the owner nothing.
    ua::PressKey(VK_UP);
    ua::Pump();
    EXPECT_TRUE(g_events.empty());
}

TEST_F(UpDownTest, HeldButtonRepeatsFasterAsTheAccelerationSays)
{
    HWND edit = Edit();
    HWND ud = UpDown(UDS_SETBUDDYINT, edit);
    SendMessageA(ud, UDM_SETRANGE32, 0, 1000);
    // Steps of 1 from the start, and of 10 once the button has been held for one second.
    UDACCEL accel[2] = { { 0, 1 }, { 1, 10 } };
    SendMessageA(ud, UDM_SETACCEL, 2, reinterpret_cast<LPARAM>(accel));
    // The press itself makes the first step, from 0 to 1, before any time passes.
    ua::Press(UpArrow(ud));
    ua::Pump();
    EXPECT_EQ(ua::TextOf(edit), "1");
    lintavo::user::AdvanceFakeClock(399);
    ua::Pump();
    EXPECT_EQ(ua::TextOf(edit), "1"); // the first repeat waits
    lintavo::user::AdvanceFakeClock(1);
    ua::Pump();
    EXPECT_EQ(ua::TextOf(edit), "2");
    // Eleven more steps of one every 50 ms; once held for a second, the
    // steps are of ten.
    for (int i = 0; i < 12; ++i) {
        lintavo::user::AdvanceFakeClock(50);
        // Pumped after every 50 ms, so that each repeat is handled before the clock moves on.
        ua::Pump();
    }
    // The text was 2 at 400 ms. Eleven steps of 1, up to 950 ms, make 13, and the step at 1000 ms
    // adds 10.
    EXPECT_EQ(ua::TextOf(edit), "23");
    ua::Release(UpArrow(ud));
    ua::Pump();
    EXPECT_EQ(g_events.back().b, int(SendMessageA(ud, UDM_GETPOS32, 0, 0)));
    EXPECT_EQ(g_events.back().a, SB_ENDSCROLL);
}

TEST_F(UpDownTest, HotTrackingMarksTheArrowUnderTheMouse)
{
    HWND ud = UpDown(UDS_HOTTRACK);
    ua::Pump();
    // Counts the pixels in the hot-light colour between two rows, after pumping so that a pending
    // repaint is done first. Rows 0 to 10 hold the up arrow, rows 11 to 21 the down arrow.
    auto hot_pixels = [&](int top, int bottom) {
        ua::Pump();
        HDC dc = GetDC(ud);
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 18; ++x)
                count += GetPixel(dc, x, y) == GetSysColor(COLOR_HOTLIGHT);
        ReleaseDC(ud, dc);
        return count;
    };
    EXPECT_EQ(hot_pixels(0, 22), 0);
    ua::MoveMouse(UpArrow(ud));
    EXPECT_GT(hot_pixels(0, 11), 0);
    EXPECT_EQ(hot_pixels(11, 22), 0);
    ua::MoveMouse(DownArrow(ud));
    // Moving to the other arrow must also take the mark off the first.
    EXPECT_EQ(hot_pixels(0, 11), 0);
    EXPECT_GT(hot_pixels(11, 22), 0);
    ua::MoveMouse(ua::ClientPoint(m_owner, 5, 100)); // off the control
    EXPECT_EQ(hot_pixels(0, 22), 0);
}

} // namespace
