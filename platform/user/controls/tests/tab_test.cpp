// The tab control: its messages, selection by click and by arrows with the
// parent's say over it, tabs at the bottom hit-tested, the scroller of an
// overflowing line, rows that wrap, and owner-drawn tabs.
#include <commctrl.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include "control_host.h"
#include "testing/MessageRows.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// Globals, because the owner's window procedure has no access to the fixture. SetUp clears them
// for each test.
std::vector<std::string> g_events;
int g_refuse = 0;     // how many TCN_SELCHANGING to refuse
UINT g_destroyOn = 0; // the owner destroys the control on this notification
// One entry for each tab drawn: its index, plus 0x100 if it was drawn as selected. Selected tab 1
// gives 0x101.
std::vector<UINT> g_drawn;

// The tab control's parent. It logs notifications, can refuse a change of selection, and can
// destroy the control in the middle of one.
LRESULT CALLBACK Owner(HWND h, UINT m, WPARAM w, LPARAM l)
{
    switch (m) {
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<NMHDR*>(l);
        HWND tab = nm->hwndFrom;
        // Asked while the notification is being handled, so "changing" carries the selection about
        // to be left and "change" the new one.
        int sel = int(SendMessageA(tab, TCM_GETCURSEL, 0, 0));
        // Comes before the logging, so the notification that destroys the control leaves no event.
        if (g_destroyOn && nm->code == g_destroyOn) {
            DestroyWindow(tab);
            return 0;
        }
        if (nm->code == TCN_SELCHANGING) {
            g_events.push_back("changing " + std::to_string(sel));
            if (g_refuse > 0) {
                --g_refuse;
                // TRUE forbids the change. The counter lets a test refuse one attempt and allow
                // the next.
                return TRUE;
            }
        } else if (nm->code == TCN_SELCHANGE) {
            g_events.push_back("change " + std::to_string(sel));
        } else if (nm->code == TCN_KEYDOWN) {
            // NMTCKEYDOWN begins with an NMHDR, so the same lparam can be read as either once the
            // code is known.
            g_events.push_back("key " + std::to_string(reinterpret_cast<NMTCKEYDOWN*>(l)->wVKey));
        }
        return 0;
    }
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
        if (dis->CtlType == ODT_TAB)
            g_drawn.push_back(dis->itemID | (dis->itemState & ODS_SELECTED ? 0x100 : 0));
        return TRUE;
    }
    case WM_ERASEBKGND:
        return control_tests::EraseRed(h, w);
    }
    return DefWindowProcA(h, m, w, l);
}

class TabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scroller's arrows repeat on a timer: only when told to here.
        lintavo::user::UseFakeClock(true);
        g_events.clear();
        g_refuse = 0;
        g_destroyOn = 0;
        g_drawn.clear();
        // Made last, so whatever the owner records from here on belongs to this test.
        m_host = std::make_unique<control_tests::TestHost>("TabOwner", Owner);
    }
    void TearDown() override
    {
        // The host goes first and the messages left over are pumped while the fake clock still
        // runs. Real time comes back only when that is done.
        m_host.reset();
        ua::Pump();
        lintavo::user::UseFakeClock(false);
    }
    // Makes a tab control, 300 by 200 unless told otherwise, and fills it. The position 1000 is
    // past the end, so each name is appended and the order is kept.
    HWND Make(DWORD style, std::vector<const char*> names, RECT r = { 10, 10, 310, 210 })
    {
        HWND tab = m_host->Add(WC_TABCONTROLA, style, "", 9, r);
        for (const char* name : names)
            Insert(tab, 1000, name);
        ua::Pump();
        return tab;
    }
    // Returns the index the tab really got. No image is named in the mask, so such a tab reports
    // image -1.
    static LRESULT Insert(HWND tab, int at, const char* name, LPARAM param = 0)
    {
        TCITEMA item {};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        // The structure has a single non-const pointer for reading and writing. Inserting only
        // reads from it.
        item.pszText = const_cast<char*>(name);
        item.lParam = param;
        return SendMessageA(tab, TCM_INSERTITEMA, WPARAM(at), reinterpret_cast<LPARAM>(&item));
    }
    static RECT ItemRect(HWND tab, int i)
    {
        RECT r {};
        SendMessageA(tab, TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // Gives the screen point to click. Ask again after scrolling, selecting or resizing, since
    // tabs may move.
    static POINT CentreOf(HWND tab, int i)
    {
        RECT r = ItemRect(tab, i);
        return ua::ClientPoint(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    std::unique_ptr<control_tests::TestHost> m_host;
};

TEST_F(TabTest, ItemsAndMessages)
{
    HWND tab = Make(0, {});
    // Each row sends one message and gives its expected answer, then the expected TCM_GETCURSEL
    // afterwards.
    ExpectMessageRows(tab,
                      {
                          { "no selection at first", TCM_GETITEMCOUNT, 0, 0, 0, -1 },
                          { "nothing to select", TCM_SETCURSEL, 0, 0, -1, -1 },
                      },
                      TCM_GETCURSEL);
    // The first tab put into an empty control becomes the selected one, with no TCM_SETCURSEL.
    EXPECT_EQ(Insert(tab, 0, "Video", 11), 0);
    EXPECT_EQ(Insert(tab, 5, "Audio", 22), 1); // past the end goes last
    // Inserting in front moves the selected "Video" from 0 to 1: the selection follows the tab,
    // not the index.
    EXPECT_EQ(Insert(tab, 0, "&General", 33), 0);
    // The rows build on each other. Selecting 2 answers the old 1, index 7 fails and leaves 2, and
    // deleting tab 0 shifts the selection to 1. "Video" and "Audio" remain for the checks below.
    ExpectMessageRows(tab,
                      {
                          { "three", TCM_GETITEMCOUNT, 0, 0, 3, 1 }, // the first one in stays selected
                          { "select answers the old one", TCM_SETCURSEL, 2, 0, 1, 2 },
                          { "out of range", TCM_SETCURSEL, 7, 0, -1, 2 },
                          { "delete before the selection", TCM_DELETEITEM, 0, 0, TRUE, 1 },
                          { "delete nothing", TCM_DELETEITEM, 5, 0, FALSE, 1 },
                          { "one row", TCM_GETROWCOUNT, 0, 0, 1, 1 },
                      },
                      TCM_GETCURSEL);
    EXPECT_TRUE(g_events.empty()); // messages tell nobody

    char text[16] = {};
    TCITEMA item {};
    item.mask = TCIF_TEXT | TCIF_PARAM | TCIF_IMAGE;
    item.pszText = text;
    // The room includes the terminating zero, so 4 leaves three letters.
    item.cchTextMax = 4;
    ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ(text, "Aud"); // cut to the room given
    EXPECT_EQ(item.lParam, 22);
    EXPECT_EQ(item.iImage, -1);
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>("Sound");
    EXPECT_TRUE(SendMessageA(tab, TCM_SETITEMA, 1, reinterpret_cast<LPARAM>(&item)));
    // Back to the buffer before the text is read again. The pointer still refers to a string
    // literal, which must not be written to.
    item.pszText = text;
    item.cchTextMax = 16;
    SendMessageA(tab, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(text, "Sound");

    // Fixed size and padding change the geometry; the display area lies
    // under the tabs, inside the frame.
    SendMessageA(tab, TCM_SETPADDING, 0, MAKELPARAM(10, 4));
    LRESULT old = SendMessageA(tab, TCM_SETITEMSIZE, 0, MAKELPARAM(80, 30));
    // The answer is the size before the change, with the width in the low word.
    EXPECT_EQ(LOWORD(old), 96);
    RECT first = ItemRect(tab, 0);
    EXPECT_EQ(first.bottom - first.top, 30);
    RECT area { 0, 0, 300, 200 };
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    EXPECT_EQ(area.left, 4);
    // The page starts 4 pixels below the tabs and is inset by 4 at the sides: 300 - 4 = 296.
    EXPECT_EQ(area.top, first.bottom + 4);
    EXPECT_EQ(area.right, 296);
    // TRUE goes the other way, from the page to the whole control, and must give back the
    // rectangle that was started with.
    SendMessageA(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&area));
    EXPECT_EQ(area.top, 0);
    EXPECT_EQ(area.bottom, 200);
    // Fixed width: every tab the same.
    SetWindowLongPtrA(tab, GWL_STYLE, GetWindowLongPtrA(tab, GWL_STYLE) | TCS_FIXEDWIDTH);
    // The 80 passed to TCM_SETITEMSIZE earlier; with the fixed-width style it is the width of the
    // tab whatever its text.
    EXPECT_EQ(ItemRect(tab, 1).right - ItemRect(tab, 1).left, 80);

    EXPECT_TRUE(SendMessageA(tab, TCM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), -1);
}

TEST_F(TabTest, ClicksAndArrowsAskTheParentFirst)
{
    HWND tab = Make(0, { "One", "Two", "Three" });
    g_refuse = 1;
    ua::Click(CentreOf(tab, 1));
    ua::Pump();
    // The refused click stops after the question: there is no "change", and the selection stays.
    // The control still takes the focus.
    EXPECT_EQ(g_events, (std::vector<std::string> { "changing 0" }));
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(GetFocus(), tab);
    g_events.clear();
    ua::Click(CentreOf(tab, 1));
    ua::Pump();
    EXPECT_EQ(g_events, (std::vector<std::string> { "changing 0", "change 1" }));

    g_events.clear();
    ua::PressKey(VK_RIGHT);
    ua::PressKey(VK_RIGHT); // already the last
    ua::PressKey(VK_LEFT);
    ua::Pump();
    // Starting from tab 1, the first Right moves to 2. The second is reported as a key but asks
    // nothing, as there is no tab beyond. Left then goes back to 1. The keys are 39 for Right and
    // 37 for Left.
    const std::vector<std::string> expected {
        "key 39", "changing 1", "change 2", "key 39", "key 37", "changing 2", "change 1",
    };
    EXPECT_EQ(g_events, expected);
    // A click on the selected tab changes nothing.
    g_events.clear();
    ua::Click(CentreOf(tab, 1));
    ua::Pump();
    // Not even the question is asked, so the parent cannot see such a click through these
    // notifications.
    EXPECT_TRUE(g_events.empty());
}

TEST_F(TabTest, AnOwnerThatDestroysTheControlInANotificationIsSafe)
{
    // One arrow key sends these three in this order, so each pass destroys the control at a later
    // stage of the same key press. A new control is needed every time.
    for (UINT code : { UINT(TCN_KEYDOWN), UINT(TCN_SELCHANGING), UINT(TCN_SELCHANGE) }) {
        SCOPED_TRACE(int(code));
        HWND tab = Make(0, { "One", "Two" });
        SetFocus(tab);
        g_destroyOn = code;
        ua::PressKey(VK_RIGHT);
        ua::Pump();
        EXPECT_FALSE(IsWindow(tab));
        g_destroyOn = 0;
    }
}

TEST_F(TabTest, TabsAtTheBottomAreHitTestedWhereTheyAre)
{
    HWND tab = Make(TCS_BOTTOM, { "One", "Two", "Three" });
    RECT client;
    GetClientRect(tab, &client);
    // Index 2 is the third tab, in spite of the variable's name.
    RECT two = ItemRect(tab, 2);
    // The row of tabs ends 2 pixels above the bottom edge of the client area.
    EXPECT_EQ(two.bottom, client.bottom - 2);
    TCHITTESTINFO hit { POINT { (two.left + two.right) / 2, (two.top + two.bottom) / 2 }, 0 };
    EXPECT_EQ(SendMessageA(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2);
    EXPECT_EQ(hit.flags, UINT(TCHT_ONITEMLABEL));
    hit.pt = POINT { 50, 20 }; // in the display area, above the tabs
    EXPECT_EQ(SendMessageA(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
    EXPECT_EQ(hit.flags, UINT(TCHT_NOWHERE));
    RECT area = client;
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    // With no tabs above it, the page keeps just its 4-pixel margin at the top and ends before the
    // tabs.
    EXPECT_EQ(area.top, 4);
    EXPECT_LT(area.bottom, two.top);
    ua::Click(CentreOf(tab, 2));
    ua::Pump();
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 2);
}

TEST_F(TabTest, AnOverflowingLineScrollsWithItsArrows)
{
    HWND tab = Make(0, { "First page", "Second page", "Third page", "Fourth page", "Fifth page", "Sixth page" },
                    RECT { 10, 10, 210, 110 });
    // The arrows are an up-down control, a child of the tab control, found by its class. It is
    // there only when the tabs do not fit on their line.
    HWND scroller = FindWindowExA(tab, nullptr, UPDOWN_CLASSA, nullptr);
    ASSERT_TRUE(scroller);
    EXPECT_TRUE(IsWindowVisible(scroller));
    RECT arrows;
    GetWindowRect(scroller, &arrows);
    RECT tabWindow;
    GetWindowRect(tab, &tabWindow);
    EXPECT_EQ(arrows.right, tabWindow.right);
    RECT before = ItemRect(tab, 1);
    // The right arrow shows the tabs from the second on.
    ua::Click(POINT { arrows.right - 3, (arrows.top + arrows.bottom) / 2 });
    ua::Pump();
    RECT after = ItemRect(tab, 1);
    // Scrolling goes by whole tabs: the second now starts at 2, where the first one did, and the
    // first lies to the left of it.
    EXPECT_EQ(after.left, 2);
    EXPECT_LT(ItemRect(tab, 0).right, after.left + 1);
    EXPECT_LT(after.left, before.left);
    // Hit tests follow; the selection did not move.
    TCHITTESTINFO hit { POINT { 10, (after.top + after.bottom) / 2 }, 0 };
    EXPECT_EQ(SendMessageA(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);
    // The left arrow goes back.
    ua::Click(POINT { arrows.left + 3, (arrows.top + arrows.bottom) / 2 });
    ua::Pump();
    EXPECT_EQ(ItemRect(tab, 0).left, 2);
    // Selecting the last tab scrolls it into view, clear of the arrows.
    SendMessageA(tab, TCM_SETCURSEL, 5, 0);
    RECT last = ItemRect(tab, 5);
    POINT corner { arrows.left, arrows.top };
    // The arrows were measured on the screen, while tab rectangles are relative to the tab
    // control.
    ScreenToClient(tab, &corner);
    EXPECT_LE(last.right, corner.x);
    EXPECT_GE(last.left, 2);
    // Wider, all tabs fit and the arrows go.
    SetWindowPos(tab, nullptr, 0, 0, 600, 100, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_FALSE(IsWindowVisible(scroller));
    // The line was scrolled to show the last tab, so widening must also bring it back to the
    // start.
    EXPECT_EQ(ItemRect(tab, 0).left, 2);
}

TEST_F(TabTest, MultilineRowsPutTheSelectedRowNextToThePage)
{
    HWND tab = Make(TCS_MULTILINE, { "First page", "Second page", "Third page", "Fourth page", "Fifth page" },
                    RECT { 10, 10, 210, 160 });
    // The exact number of rows depends on the font, so the test asks only for at least two.
    int rows = int(SendMessageA(tab, TCM_GETROWCOUNT, 0, 0));
    ASSERT_GE(rows, 2);
    EXPECT_FALSE(FindWindowExA(tab, nullptr, UPDOWN_CLASSA, nullptr));
    // Tab 0 is selected: its row is the lowest, and the rows fill the width.
    RECT zero = ItemRect(tab, 0), last = ItemRect(tab, 4);
    EXPECT_GT(zero.top, last.top);
    // Finds the right edge of the row that holds tab 0, taking tabs with the same top as one row.
    // In a control 200 wide a filled row ends at 198.
    int right = 0;
    for (int i = 0; i < 5; ++i)
        if (ItemRect(tab, i).top == zero.top)
            right = std::max<int>(right, ItemRect(tab, i).right);
    EXPECT_EQ(right, 198);
    // Selecting a tab of the top row brings that row down.
    ua::Click(CentreOf(tab, 4));
    ua::Pump();
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 4);
    EXPECT_GT(ItemRect(tab, 4).top, ItemRect(tab, 0).top);
    RECT area { 0, 0, 200, 150 };
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    // The page begins under the lowest row, which is the selected one now.
    EXPECT_GT(area.top, ItemRect(tab, 4).bottom);
}

TEST_F(TabTest, ImagesAreDrawnBeforeTheTextAndHitTestedApart)
{
    // A fixed width leaves spare room in the tab, so that centring the image and text together can
    // be told from placing them at the left.
    HWND tab = Make(TCS_FIXEDWIDTH, {});
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    HDC screen = GetDC(nullptr);
    HBITMAP green = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, green);
    RECT all { 0, 0, 16, 16 };
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // Takes the bitmap out of the context before it is added, since a bitmap selected into a
    // context must not be given to an image list.
    SelectObject(dc, old);
    DeleteDC(dc);
    ImageList_Add(images, green, nullptr);
    // ImageList_Add copies the picture, so the bitmap is no longer needed.
    DeleteObject(green);
    EXPECT_EQ(SendMessageA(tab, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images)), 0);
    TCITEMA item {};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = const_cast<char*>("Cursor");
    item.iImage = 0;
    SendMessageA(tab, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    Insert(tab, 1, "Audio");
    SendMessageA(tab, TCM_SETCURSEL, 1, 0);
    ua::Pump();
    // The green image, centred with the text in the wide fixed tab.
    RECT r = ItemRect(tab, 0);
    // Walks along the middle of the tab to the first green pixel. If there is none it stays -1,
    // and the assertion below ends the test.
    int left = -1;
    for (int x = r.left; x < r.right && left < 0; ++x)
        if (control_tests::PixelOf(tab, x, (r.top + r.bottom) / 2) == RGB(0, 255, 0))
            left = x;
    ASSERT_GT(left, r.left + 6);
    // The image is 16 wide, so left + 8 is its middle. Later left + 24 is 8 pixels past its right
    // edge, on the text.
    TCHITTESTINFO hit { POINT { left + 8, (r.top + r.bottom) / 2 }, 0 };
    EXPECT_EQ(SendMessageA(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0);
    EXPECT_EQ(hit.flags, UINT(TCHT_ONITEMICON));
    hit.pt.x = left + 24;
    SendMessageA(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    EXPECT_EQ(hit.flags, UINT(TCHT_ONITEMLABEL));
    // The control goes before the image list it uses. The list belongs to the test, and waiting
    // for TearDown would reverse the order.
    DestroyWindow(tab);
    ImageList_Destroy(images);
}

TEST_F(TabTest, OwnerDrawnTabsAreDrawnByTheParent)
{
    HWND tab = Make(TCS_OWNERDRAWFIXED, { "A", "B", "C" });
    SendMessageA(tab, TCM_SETCURSEL, 1, 0);
    // Drops what was drawn while the control was being set up, so just the one full painting below
    // is counted.
    g_drawn.clear();
    InvalidateRect(tab, nullptr, TRUE);
    // Paints at once, without waiting for the message loop.
    UpdateWindow(tab);
    // The selected tab comes last, out of index order, so that it can overlap its neighbours.
    EXPECT_EQ(g_drawn, (std::vector<UINT> { 0, 2, 0x101 }));
}

TEST_F(TabTest, DrawsTheSelectedTabOpenIntoThePage)
{
    HWND tab = Make(0, { "One", "Two" });
    ua::Pump();
    RECT one = ItemRect(tab, 0);
    RECT area { 0, 0, 300, 200 };
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    // The frame's top edge runs under the unselected tab but not under the
    // selected one.
    RECT two = ItemRect(tab, 1);
    // A rectangle's bottom is one past its last row, so this is the first row of pixels under the
    // unselected tab, where the frame runs.
    int edge = two.bottom;
    EXPECT_NE(control_tests::PixelOf(tab, (two.left + two.right) / 2, edge), face);
    EXPECT_EQ(control_tests::PixelOf(tab, (one.left + one.right) / 2, edge), face);
    // The selected tab reaches higher than the other.
    EXPECT_EQ(control_tests::PixelOf(tab, (one.left + one.right) / 2, one.top - 2), light);
    EXPECT_EQ(control_tests::PixelOf(tab, (two.left + two.right) / 2, two.top - 2), face);
    // Some text was drawn in each tab.
    auto ink = [&](RECT r) {
        int n = 0;
        for (int y = r.top + 3; y < r.bottom - 2; ++y)
            for (int x = r.left + 3; x < r.right - 3; ++x)
                n += control_tests::PixelOf(tab, x, y) == GetSysColor(COLOR_BTNTEXT);
        return n;
    };
    EXPECT_GT(ink(one), 5);
    EXPECT_GT(ink(two), 5);
}

} // namespace
