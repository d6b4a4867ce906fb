// The scroll bar functions on a window's own bars and on the "ScrollBar"
// control: clamping, showing and hiding, the messages of the mouse (arrows,
// page areas, the thumb, the repeat on the fake clock) and of the keyboard.
#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include "testing/MessageRows.h"

#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

struct Scroll {
    UINT message;
    int code;
    int pos;
    LPARAM from;
    bool operator==(const Scroll&) const = default;
};

std::vector<Scroll> g_scrolls;
// Called on every scroll message, so that a test can move the clock or
// let go of the mouse while a bar is held down.
void (*g_on_scroll)(HWND, const Scroll&) = nullptr;
// When set, the window answers SB_LINE*/PAGE*/THUMBPOSITION by moving its
// own bar as a program would.
bool g_follow = false;
// Called whenever a scroll bar control asks its owner for its colours, as
// it does each time it paints.
void (*g_on_paint)() = nullptr;
// The owner's answer to WM_CTLCOLORSCROLLBAR, null for the default.
HBRUSH g_track_brush = nullptr;

void Follow(HWND h, int bar, int code, int track)
{
    SCROLLINFO si { sizeof(si), SIF_ALL, 0, 0, 0, 0, 0 };
    GetScrollInfo(h, bar, &si);
    int pos = si.nPos;
    switch (code) {
    case SB_LINEUP:
        pos -= 1;
        break;
    case SB_LINEDOWN:
        pos += 1;
        break;
    case SB_PAGEUP:
        pos -= int(si.nPage ? si.nPage : 10);
        break;
    case SB_PAGEDOWN:
        pos += int(si.nPage ? si.nPage : 10);
        break;
    case SB_THUMBPOSITION:
        pos = track;
        break;
    case SB_TOP:
        pos = si.nMin;
        break;
    case SB_BOTTOM:
        pos = si.nMax;
        break;
    default:
        return;
    }
    SetScrollPos(h, bar, pos, TRUE);
}

LRESULT CALLBACK Owner(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_VSCROLL || m == WM_HSCROLL) {
        Scroll s { m, LOWORD(w), short(HIWORD(w)), l };
        g_scrolls.push_back(s);
        if (g_follow) {
            HWND target = l ? reinterpret_cast<HWND>(l) : h;
            Follow(target, l ? SB_CTL : m == WM_VSCROLL ? SB_VERT : SB_HORZ, s.code, s.pos);
        }
        if (g_on_scroll)
            g_on_scroll(h, s);
        return 0;
    }
    if (m == WM_CTLCOLORSCROLLBAR) {
        if (g_on_paint)
            g_on_paint();
        if (g_track_brush)
            return reinterpret_cast<LRESULT>(g_track_brush);
    }
    return DefWindowProcA(h, m, w, l);
}

HWND MakeOwner(DWORD style, int width = 200, int height = 150)
{
    static ATOM atom = [] {
        WNDCLASSA wc {};
        wc.lpfnWndProc = Owner;
        wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        wc.lpszClassName = "ScrollOwner";
        return RegisterClassA(&wc);
    }();
    (void)atom;
    return CreateWindowExA(0, "ScrollOwner", "", WS_POPUP | WS_VISIBLE | style, 50, 50, width, height, nullptr, nullptr,
                           nullptr, nullptr);
}

class ScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lintavo::user::UseFakeClock(true);
        g_scrolls.clear();
        g_on_scroll = nullptr;
        g_on_paint = nullptr;
        g_track_brush = nullptr;
        g_follow = false;
    }
    void TearDown() override
    {
        for (HWND h : m_windows)
            DestroyWindow(h);
        ua::Pump();
        lintavo::user::UseFakeClock(false);
    }
    HWND Owned(DWORD style, int width = 200, int height = 150)
    {
        HWND h = MakeOwner(style, width, height);
        m_windows.push_back(h);
        ua::Pump();
        return h;
    }
    std::vector<HWND> m_windows;
};

SCROLLINFO Info(UINT mask, int min, int max, UINT page, int pos)
{
    return SCROLLINFO { sizeof(SCROLLINFO), mask, min, max, page, pos, 0 };
}

TEST_F(ScrollBarTest, PositionIsHeldWithinTheRangeLessThePage)
{
    struct Row {
        const char* name;
        SCROLLINFO set;
        int pos, min, max;
        UINT page;
    };
    const Row rows[] = {
        { "range and page", Info(SIF_ALL, 0, 99, 10, 95), 90, 0, 99, 10 },
        { "position below", Info(SIF_POS, 0, 0, 0, -5), 0, 0, 99, 10 },
        { "page of one", Info(SIF_PAGE | SIF_POS, 0, 0, 1, 500), 99, 0, 99, 1 },
        { "page zero", Info(SIF_PAGE | SIF_POS, 0, 0, 0, 99), 99, 0, 99, 0 },
        { "page larger than range", Info(SIF_PAGE, 0, 0, 1000, 0), 0, 0, 99, 100 },
        { "negative range", Info(SIF_RANGE | SIF_PAGE | SIF_POS, -50, -10, 5, -1), -14, -50, -10, 5 },
        { "minimum above maximum keeps the range", Info(SIF_RANGE, 10, 5, 0, 0), -14, -50, -10, 5 },
    };
    HWND h = Owned(WS_VSCROLL);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int answered = SetScrollInfo(h, SB_VERT, &row.set, TRUE);
        SCROLLINFO got { sizeof(got), SIF_ALL, 0, 0, 0, 0, 0 };
        ASSERT_TRUE(GetScrollInfo(h, SB_VERT, &got));
        EXPECT_EQ(answered, row.pos);
        EXPECT_EQ(got.nPos, row.pos);
        EXPECT_EQ(got.nMin, row.min);
        EXPECT_EQ(got.nMax, row.max);
        EXPECT_EQ(got.nPage, row.page);
        EXPECT_EQ(got.nTrackPos, row.pos);
    }
}

TEST_F(ScrollBarTest, SimpleFunctionsAnswerTheOldValues)
{
    HWND h = Owned(WS_HSCROLL);
    int min = -1, max = -1;
    // A window's bar starts at 0 to 100.
    ASSERT_TRUE(GetScrollRange(h, SB_HORZ, &min, &max));
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 100);
    EXPECT_TRUE(SetScrollRange(h, SB_HORZ, 10, 20, TRUE));
    EXPECT_EQ(SetScrollPos(h, SB_HORZ, 15, TRUE), 10);
    EXPECT_EQ(SetScrollPos(h, SB_HORZ, 40, TRUE), 15);
    EXPECT_EQ(GetScrollPos(h, SB_HORZ), 20);
    EXPECT_FALSE(SetScrollRange(h, SB_HORZ, 5, 1, TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SCROLLINFO bad { 3, SIF_ALL, 0, 0, 0, 0, 0 };
    EXPECT_FALSE(GetScrollInfo(h, SB_HORZ, &bad));
    // A window without bars has nothing to tell.
    HWND plain = Owned(0);
    SCROLLINFO si { sizeof(si), SIF_ALL, 0, 0, 0, 0, 0 };
    EXPECT_FALSE(GetScrollInfo(plain, SB_VERT, &si));
}

TEST_F(ScrollBarTest, EmptyRangeHidesTheBarUnlessAskedToDisableIt)
{
    HWND h = Owned(WS_VSCROLL);
    RECT client;
    GetClientRect(h, &client);
    EXPECT_EQ(client.right, 200 - GetSystemMetrics(SM_CXVSCROLL));

    SCROLLINFO none = Info(SIF_RANGE | SIF_PAGE, 0, 9, 10, 0);
    SetScrollInfo(h, SB_VERT, &none, TRUE);
    EXPECT_FALSE(GetWindowLongPtrA(h, GWL_STYLE) & WS_VSCROLL);
    GetClientRect(h, &client);
    EXPECT_EQ(client.right, 200);

    SCROLLINFO some = Info(SIF_RANGE | SIF_PAGE, 0, 19, 10, 0);
    SetScrollInfo(h, SB_VERT, &some, TRUE);
    EXPECT_TRUE(GetWindowLongPtrA(h, GWL_STYLE) & WS_VSCROLL);

    SCROLLINFO kept = Info(SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 9, 10, 0);
    SetScrollInfo(h, SB_VERT, &kept, TRUE);
    EXPECT_TRUE(GetWindowLongPtrA(h, GWL_STYLE) & WS_VSCROLL);
    // Disabled: a press on its arrow sends nothing.
    RECT window;
    GetWindowRect(h, &window);
    ua::Click(POINT { window.right - 8, window.top + 8 });
    ua::Pump();
    EXPECT_TRUE(g_scrolls.empty());
    // The arrows come back with a range to scroll.
    SetScrollInfo(h, SB_VERT, &some, TRUE);
    EXPECT_FALSE(EnableScrollBar(h, SB_VERT, ESB_ENABLE_BOTH));

    EXPECT_TRUE(ShowScrollBar(h, SB_BOTH, TRUE));
    EXPECT_TRUE(GetWindowLongPtrA(h, GWL_STYLE) & WS_HSCROLL);
    GetClientRect(h, &client);
    EXPECT_EQ(client.bottom, 150 - GetSystemMetrics(SM_CYHSCROLL));
    EXPECT_TRUE(ShowScrollBar(h, SB_VERT, FALSE));
    EXPECT_FALSE(GetWindowLongPtrA(h, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(ScrollBarTest, WindowBarArrowsPageAreasAndThumbSendTheirCodes)
{
    HWND h = Owned(WS_VSCROLL, 200, 216); // a track of 184 pixels
    SCROLLINFO si = Info(SIF_ALL, 0, 99, 10, 0);
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    g_follow = true;
    RECT w;
    GetWindowRect(h, &w);
    int x = w.right - 8;
    // HTVSCROLL on the bar.
    EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(x, w.top + 50)), HTVSCROLL);

    ua::Click(POINT { x, w.bottom - 8 });
    ua::Pump();
    EXPECT_EQ(g_scrolls,
              (std::vector<Scroll> { { WM_VSCROLL, SB_LINEDOWN, 0, 0 }, { WM_VSCROLL, SB_ENDSCROLL, 0, 0 } }));
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 1);

    g_scrolls.clear();
    ua::Click(POINT { x, w.bottom - 30 });
    ua::Pump();
    EXPECT_EQ(g_scrolls,
              (std::vector<Scroll> { { WM_VSCROLL, SB_PAGEDOWN, 0, 0 }, { WM_VSCROLL, SB_ENDSCROLL, 0, 0 } }));
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 11);

    // The thumb (18 pixels, a page of 10 in 100) dragged to the bottom.
    g_scrolls.clear();
    si = Info(SIF_POS, 0, 0, 0, 0);
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    ua::Drag(POINT { x, w.top + 16 + 5 }, POINT { x, w.bottom - 5 }, 4);
    ua::Pump();
    ASSERT_GE(g_scrolls.size(), 3u);
    EXPECT_EQ(g_scrolls.front().code, SB_THUMBTRACK);
    EXPECT_EQ(g_scrolls[g_scrolls.size() - 2], (Scroll { WM_VSCROLL, SB_THUMBPOSITION, 90, 0 }));
    EXPECT_EQ(g_scrolls.back().code, SB_ENDSCROLL);
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 90);
}

TEST_F(ScrollBarTest, HeldArrowRepeatsAfterTheFirstDelay)
{
    HWND h = Owned(WS_VSCROLL);
    RECT w;
    GetWindowRect(h, &w);
    static POINT s_arrow;
    static bool s_early;
    s_arrow = POINT { w.right - 8, w.bottom - 8 };
    s_early = false;
    // While the arrow is held, each step moves the clock on to just before
    // the next repeat is due (the first delay, then the short one), checks
    // that none is there yet, then on to it; the mouse is let go after the
    // fifth step.
    g_on_scroll = [](HWND owner, const Scroll& s) {
        if (s.code != SB_LINEDOWN)
            return;
        if (g_scrolls.size() >= 5) {
            ua::Release(s_arrow);
            return;
        }
        DWORD wait = g_scrolls.size() == 1 ? 400 : 50;
        lintavo::user::AdvanceFakeClock(wait - 1);
        MSG m;
        s_early = s_early || PeekMessageA(&m, owner, WM_TIMER, WM_TIMER, PM_NOREMOVE);
        lintavo::user::AdvanceFakeClock(1);
    };
    ua::Press(s_arrow);
    ua::Pump();
    EXPECT_FALSE(s_early);
    std::vector<Scroll> expected(5, Scroll { WM_VSCROLL, SB_LINEDOWN, 0, 0 });
    expected.push_back(Scroll { WM_VSCROLL, SB_ENDSCROLL, 0, 0 });
    EXPECT_EQ(g_scrolls, expected);
}

TEST_F(ScrollBarTest, ControlAnswersItsMessages)
{
    HWND owner = Owned(0);
    HWND bar = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 10, 10, 150, 16, owner,
                               reinterpret_cast<HMENU>(5), nullptr, nullptr);
    int min = -1, max = -1;
    // A control starts with an empty range.
    EXPECT_TRUE(GetScrollRange(bar, SB_CTL, &min, &max));
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 0);
    ExpectMessageRows(bar,
                      {
                          { "range", SBM_SETRANGE, 0, 50, 0, 0 },
                          { "position", SBM_SETPOS, 20, TRUE, 0, 20 },
                          { "position past the end", SBM_SETPOS, 80, TRUE, 20, 50 },
                          { "range with redraw holds the position", SBM_SETRANGEREDRAW, 0, 30, 50, 30 },
                          { "get position", SBM_GETPOS, 0, 0, 30, 30 },
                          { "arrows off", SBM_ENABLE_ARROWS, ESB_DISABLE_BOTH, 0, TRUE, 30 },
                          { "arrows off again", SBM_ENABLE_ARROWS, ESB_DISABLE_BOTH, 0, FALSE, 30 },
                          { "arrows on", SBM_ENABLE_ARROWS, ESB_ENABLE_BOTH, 0, TRUE, 30 },
                      },
                      SBM_GETPOS);
    SCROLLINFO si = Info(SIF_PAGE | SIF_POS, 0, 0, 11, 100);
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), 20);
    SCROLLINFO got { sizeof(got), SIF_ALL, 0, 0, 0, 0, 0 };
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &got));
    EXPECT_EQ(got.nMax, 30);
    EXPECT_EQ(got.nPage, 11u);
    EXPECT_EQ(SendMessageA(bar, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
    // The track is the classic checker of highlight and face, or the
    // owner's brush.
    auto track = [&](int x) {
        ua::Pump();
        HDC dc = GetDC(bar);
        COLORREF c = GetPixel(dc, x, 8);
        ReleaseDC(bar, dc);
        return c;
    };
    // Position 20 of 30 puts the thumb to the right; the track shows at 40.
    COLORREF a = track(40), b = track(41);
    EXPECT_NE(a, b);
    for (COLORREF c : { a, b })
        EXPECT_TRUE(c == GetSysColor(COLOR_3DHILIGHT) || c == GetSysColor(COLOR_BTNFACE)) << std::hex << c;
    g_track_brush = CreateSolidBrush(RGB(200, 0, 0));
    InvalidateRect(bar, nullptr, TRUE);
    EXPECT_EQ(track(40), RGB(200, 0, 0));
    DeleteObject(g_track_brush);
    g_track_brush = nullptr;
    // A control is not hidden by an empty range.
    si = Info(SIF_RANGE, 0, 0, 0, 0);
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    EXPECT_TRUE(IsWindowVisible(bar));
}

TEST_F(ScrollBarTest, ControlTellsItsParentWhatMouseAndKeysDo)
{
    HWND owner = Owned(0);
    HWND bar = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_HORZ, 10, 10, 150, 16,
                               owner, reinterpret_cast<HMENU>(5), nullptr, nullptr);
    SCROLLINFO si = Info(SIF_ALL, 0, 9, 0, 5);
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    ua::Pump();
    LPARAM from = reinterpret_cast<LPARAM>(bar);
    auto codes = [] {
        std::vector<int> list;
        for (auto& s : g_scrolls)
            list.push_back(s.code);
        return list;
    };
    ua::Click(ua::ClientPoint(bar, 4, 8));
    ua::Pump();
    EXPECT_EQ(g_scrolls,
              (std::vector<Scroll> { { WM_HSCROLL, SB_LINELEFT, 0, from }, { WM_HSCROLL, SB_ENDSCROLL, 0, from } }));
    EXPECT_EQ(GetFocus(), bar);
    g_scrolls.clear();
    ua::Click(ua::ClientPoint(bar, 145, 8));
    ua::Click(ua::ClientPoint(bar, 20, 8));
    ua::Pump();
    EXPECT_EQ(codes(), (std::vector<int> { SB_LINERIGHT, SB_ENDSCROLL, SB_PAGELEFT, SB_ENDSCROLL }));
    g_scrolls.clear();
    for (UINT key : { VK_RIGHT, VK_UP, VK_NEXT, VK_PRIOR, VK_HOME, VK_END })
        ua::PressKey(key);
    ua::Pump();
    EXPECT_EQ(codes(),
              (std::vector<int> { SB_LINERIGHT, SB_ENDSCROLL, SB_LINELEFT, SB_ENDSCROLL, SB_PAGERIGHT, SB_ENDSCROLL,
                                  SB_PAGELEFT, SB_ENDSCROLL, SB_LEFT, SB_ENDSCROLL, SB_RIGHT, SB_ENDSCROLL }));
    // A disabled control takes no clicks.
    g_scrolls.clear();
    EnableWindow(bar, FALSE);
    ua::Click(ua::ClientPoint(bar, 4, 8));
    ua::Pump();
    EXPECT_TRUE(g_scrolls.empty());
}

TEST_F(ScrollBarTest, ThumbDraggedAwaySidewaysGoesBack)
{
    HWND owner = Owned(0, 300, 200);
    HWND bar = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 16, 132, owner, nullptr,
                               nullptr, nullptr);
    SCROLLINFO si = Info(SIF_ALL, 0, 100, 0, 0);
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    ua::Pump();
    // The track is 100 pixels, the square thumb 16: 84 pixels for 100
    // positions. The thumb is taken at its middle.
    POINT grab = ua::ClientPoint(bar, 8, 16 + 8);
    static int s_track_during;
    s_track_during = -1;
    g_on_scroll = [](HWND, const Scroll& s) {
        if (s.code == SB_THUMBTRACK) {
            SCROLLINFO now { sizeof(now), SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0 };
            GetScrollInfo(reinterpret_cast<HWND>(s.from), SB_CTL, &now);
            s_track_during = now.nTrackPos;
        }
    };
    ua::Press(grab);
    ua::MoveMouse(POINT { grab.x, grab.y + 42 });
    ua::MoveMouse(POINT { grab.x + 200, grab.y + 42 });
    ua::Release(POINT { grab.x + 200, grab.y + 42 });
    ua::Pump();
    std::vector<Scroll> expected { { WM_VSCROLL, SB_THUMBTRACK, 50, LPARAM(bar) },
                                   { WM_VSCROLL, SB_THUMBTRACK, 0, LPARAM(bar) },
                                   { WM_VSCROLL, SB_THUMBPOSITION, 0, LPARAM(bar) },
                                   { WM_VSCROLL, SB_ENDSCROLL, 0, LPARAM(bar) } };
    EXPECT_EQ(g_scrolls, expected);
    EXPECT_EQ(s_track_during, 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0); // the owner did not move it
}

TEST_F(ScrollBarTest, HeldPageAreaStopsWhenTheThumbReachesTheMouse)
{
    HWND owner = Owned(0, 200, 240);
    HWND bar = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 16, 216, owner, nullptr,
                               nullptr, nullptr);
    SCROLLINFO si = Info(SIF_ALL, 0, 99, 10, 0);
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    ua::Pump();
    g_follow = true;
    // The thumb (18 pixels at 16) is below the arrow; one page down moves
    // it under the mouse at 40.
    static POINT s_press;
    static int s_paints;
    s_press = ua::ClientPoint(bar, 8, 40);
    s_paints = 0;
    g_on_scroll = [](HWND, const Scroll& s) {
        if (s.code == SB_PAGEDOWN && g_scrolls.size() == 1) {
            s_paints = 0;
            lintavo::user::AdvanceFakeClock(400);
        }
    };
    // After the first step, the first paint shows the thumb moved, the
    // second the page area let go once the repeat found the thumb under the
    // mouse.
    g_on_paint = [] {
        if (++s_paints == 2)
            ua::Release(s_press);
    };
    ua::Press(s_press);
    ua::Pump();
    LPARAM from = reinterpret_cast<LPARAM>(bar);
    EXPECT_EQ(g_scrolls,
              (std::vector<Scroll> { { WM_VSCROLL, SB_PAGEDOWN, 0, from }, { WM_VSCROLL, SB_ENDSCROLL, 0, from } }));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10);
}

} // namespace
