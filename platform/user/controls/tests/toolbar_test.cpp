// The tool bar: its messages as a table, the layout of buttons and
// separators, clicks, hot tracking, the custom-draw stages and the
// greyed look of a disabled button.
#include <commctrl.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// Drives real tool bar windows inside a popup host and checks what they answer, where they place
// their items and which pixels they paint. Make builds the same four-item bar for the fixture's
// tests, and the item helpers turn its layout into points for the mouse calls. Commands and
// custom-draw stages travel back through HostProc, which logs them as text in the shared g_events
// and replies with the two shared answers. SetUp resets all three, so a test sets the answers it
// needs before it forces a paint and then reads the log.
std::vector<std::string> g_events;
LRESULT g_prepaint_answer = CDRF_DODEFAULT;
LRESULT g_item_answer = CDRF_DODEFAULT;

// Only commands and custom-draw notifications are logged; any other notification falls through to
// DefWindowProcA. The log mixes both kinds in order of arrival, so a test that wants one kind must
// filter or clear first.
LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_COMMAND)
        g_events.push_back("command " + std::to_string(LOWORD(wparam)));
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lparam);
        if (header->code == NM_CUSTOMDRAW) {
            auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(lparam);
            switch (cd->dwDrawStage) {
            case CDDS_PREPAINT:
                g_events.push_back("prepaint");
                // The answer to this stage decides what else the bar sends: without
                // CDRF_NOTIFYITEMDRAW no item stage follows, and without CDRF_NOTIFYPOSTPAINT no
                // closing stage does.
                return g_prepaint_answer;
            case CDDS_POSTPAINT:
                g_events.push_back("postpaint");
                return 0;
            case CDDS_ITEMPREPAINT:
                g_events.push_back("item " + std::to_string(cd->dwItemSpec) + " state "
                                   + std::to_string(cd->uItemState));
                // One answer serves all items, so a test cannot treat a single button differently
                // without changing this procedure.
                return g_item_answer;
            case CDDS_ITEMPOSTPAINT:
                g_events.push_back("item post " + std::to_string(cd->dwItemSpec));
                return 0;
            }
        }
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

// Three 16 by 15 images: red, green and blue squares on light grey.
HBITMAP MakeStrip()
{
    HDC screen = GetDC(nullptr);
    // The bitmap is made from the screen DC and not from the memory DC, because a fresh memory DC
    // holds a monochrome bitmap and a strip compatible with it would lose its colours.
    HBITMAP strip = CreateCompatibleBitmap(screen, 48, 15);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, strip);
    RECT all { 0, 0, 48, 15 };
    HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
    FillRect(dc, &all, grey);
    DeleteObject(grey);
    const COLORREF colors[] = { RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255) };
    for (int i = 0; i < 3; ++i) {
        // Each square leaves three grey pixels on every side of its image. For i = 1 it covers x
        // 19 to 28 and y 3 to 11, as the right and bottom edges are exclusive. The pixel checks
        // rely on the centre being coloured and the margin being grey.
        RECT r { i * 16 + 3, 3, i * 16 + 13, 12 };
        HBRUSH b = CreateSolidBrush(colors[i]);
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    // The strip must be out of the DC before the caller can use it elsewhere. The caller owns the
    // returned bitmap and deletes it.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return strip;
}

class ToolbarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_events.clear();
        g_prepaint_answer = CDRF_DODEFAULT;
        g_item_answer = CDRF_DODEFAULT;
        WNDCLASSA wc {};
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = "ToolbarTestHost";
        wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        // When an earlier test in the same process has registered the class, this call fails and
        // the window below is made from the existing class, which has the same procedure.
        RegisterClassA(&wc);
        m_host = CreateWindowExA(0, "ToolbarTestHost", "", WS_POPUP | WS_VISIBLE, 30, 30, 300, 120, nullptr, nullptr,
                                 nullptr, nullptr);
        SetActiveWindow(m_host);
    }
    void TearDown() override
    {
        DestroyWindow(m_host);
        ua::Pump();
    }
    // A bar with the buttons 100, 101, a separator and 102.
    HWND Make(DWORD style)
    {
        // The bar is a child of m_host, so HostProc receives its notifications and TearDown
        // destroys it along with the host. The menu argument is the child's control id.
        HWND bar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 300, 30, m_host,
                                   reinterpret_cast<HMENU>(7), nullptr, nullptr);
        // The bar has to know the size of TBBUTTON before buttons are added, as it uses that size
        // to step through the array.
        SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        HBITMAP strip = MakeStrip();
        // With a null instance the second field is read as a bitmap handle and not as a resource
        // id. The expected answer 0 is the index of the first new image.
        TBADDBITMAP add { nullptr, reinterpret_cast<UINT_PTR>(strip) };
        EXPECT_EQ(SendMessageA(bar, TB_ADDBITMAP, 3, reinterpret_cast<LPARAM>(&add)), 0);
        // The strip goes as soon as it is added, so the colour checks in later tests hold only if
        // the bar keeps the images by itself.
        DeleteObject(strip);
        TBBUTTON buttons[4] {};
        buttons[0] = { 0, 100, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0 };
        buttons[1] = { 1, 101, TBSTATE_ENABLED, BTNS_CHECK, {}, 0, 0 };
        // The separator takes up an index though it has no command: 100 and 101 are at 0 and 1,
        // but 102 is at 3. Messages that take an index and those that take a command must not be
        // mixed up.
        buttons[2] = { 0, 0, 0, BTNS_SEP, {}, 0, 0 };
        buttons[3] = { 2, 102, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0 };
        EXPECT_TRUE(SendMessageA(bar, TB_ADDBUTTONS, 4, reinterpret_cast<LPARAM>(buttons)));
        return bar;
    }
    static RECT ItemRect(HWND bar, int index)
    {
        // Zeroed first, so a request the bar does not fill gives 0,0,0,0 and not leftover stack
        // values.
        RECT r {};
        SendMessageA(bar, TB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // The rectangle is asked for anew on each call, so the point follows hidden, moved or resized
    // buttons. An item at 0,2,24,24 gives the client point 12,13.
    static POINT CenterOfItem(HWND bar, int index)
    {
        RECT r = ItemRect(bar, index);
        return ua::ClientPoint(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    HWND m_host {};
};

// Comparing rectangles as text makes a failed check print all four edges at once.
std::string RectText(RECT r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + ","
        + std::to_string(r.bottom);
}

TEST_F(ToolbarTest, MessagesAsATable)
{
    // Without a divider the first row starts at y 0, which the rectangles at the end of this test
    // count on.
    HWND bar = Make(CCS_NODIVIDER | CCS_NORESIZE);
    TBBUTTON got {};
    TBBUTTONINFOA info { sizeof(info), TBIF_STATE | TBIF_STYLE | TBIF_IMAGE | TBIF_COMMAND | TBIF_SIZE };
    // TBIF_BYINDEX makes the message take its wparam as an index, so the 3 in the table finds
    // button 102 by position.
    TBBUTTONINFOA by_index { sizeof(info), TBIF_COMMAND | TBIF_BYINDEX };
    TBBUTTONINFOA set_image { sizeof(info), TBIF_IMAGE, 0, 0 };
    // TBSTATE_WRAP ends the row after this button, so whatever follows it starts a new one.
    TBBUTTON inserted { 1, 103, TBSTATE_ENABLED | TBSTATE_WRAP, BTNS_BUTTON, {}, 0, 0 };
    struct Row {
        const char* name;
        UINT message;
        WPARAM wparam;
        LPARAM lparam;
        LRESULT answer;
    };
    // The rows share one bar and depend on their order. Setting the hot item answers the previous
    // one: the first call gives -1, the call on the separator gives 1 and leaves none. Inserting
    // 103 at index 1 pushes the separator from 2 to 3, which is why 3 is deleted, and 102 then
    // returns to index 3.
    const Row rows[] = {
        { "count", TB_BUTTONCOUNT, 0, 0, 4 },
        { "index of 102", TB_COMMANDTOINDEX, 102, 0, 3 },
        { "index of a missing command", TB_COMMANDTOINDEX, 999, 0, -1 },
        { "state", TB_GETSTATE, 101, 0, TBSTATE_ENABLED },
        { "state of a missing command", TB_GETSTATE, 999, 0, -1 },
        { "check", TB_CHECKBUTTON, 101, TRUE, TRUE },
        { "checked state", TB_GETSTATE, 101, 0, TBSTATE_ENABLED | TBSTATE_CHECKED },
        { "is checked", TB_ISBUTTONCHECKED, 101, 0, TRUE },
        { "disable", TB_ENABLEBUTTON, 100, FALSE, TRUE },
        { "disabled state", TB_GETSTATE, 100, 0, 0 },
        { "set state", TB_SETSTATE, 100, TBSTATE_ENABLED | TBSTATE_PRESSED, TRUE },
        { "pressed state", TB_GETSTATE, 100, 0, TBSTATE_ENABLED | TBSTATE_PRESSED },
        { "set state of a missing command", TB_SETSTATE, 999, 0, FALSE },
        { "get button", TB_GETBUTTON, 3, reinterpret_cast<LPARAM>(&got), TRUE },
        { "get button past the end", TB_GETBUTTON, 4, reinterpret_cast<LPARAM>(&got), FALSE },
        { "button info", TB_GETBUTTONINFOA, 101, reinterpret_cast<LPARAM>(&info), 1 },
        { "button info by index", TB_GETBUTTONINFOA, 3, reinterpret_cast<LPARAM>(&by_index), 3 },
        { "set image", TB_SETBUTTONINFOA, 102, reinterpret_cast<LPARAM>(&set_image), TRUE },
        { "hot item", TB_SETHOTITEM, 1, 0, -1 },
        { "hot on a separator is none", TB_SETHOTITEM, 2, 0, 1 },
        { "get hot item", TB_GETHOTITEM, 0, 0, -1 },
        { "button size", TB_SETBUTTONSIZE, 0, MAKELONG(30, 26), TRUE },
        { "zero button size refused", TB_SETBUTTONSIZE, 0, 0, FALSE },
        { "get button size", TB_GETBUTTONSIZE, 0, 0, MAKELONG(30, 26) },
        { "insert a wrapping button", TB_INSERTBUTTON, 1, reinterpret_cast<LPARAM>(&inserted), TRUE },
        { "count after insert", TB_BUTTONCOUNT, 0, 0, 5 },
        { "delete the separator", TB_DELETEBUTTON, 3, 0, TRUE },
        { "delete past the end", TB_DELETEBUTTON, 9, 0, FALSE },
        { "count after delete", TB_BUTTONCOUNT, 0, 0, 4 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SendMessageA(bar, row.message, row.wparam, row.lparam), row.answer);
    }
    // The buffer was filled by the request for index 3, and the refused request for index 4 used
    // it too, so this also checks that a refusal leaves it alone.
    EXPECT_EQ(got.idCommand, 102);
    // Still 2, because the button was read before the "set image" row changed it to 0; the later
    // read into last sees the new value.
    EXPECT_EQ(got.iBitmap, 2);
    EXPECT_EQ(info.idCommand, 101);
    EXPECT_EQ(info.fsStyle, BTNS_CHECK);
    EXPECT_EQ(info.iImage, 1);
    // The width was read before the "button size" row, so it is the default 24 and not 30.
    EXPECT_EQ(info.cx, 24);
    EXPECT_EQ(by_index.idCommand, 102);
    TBBUTTON last {};
    SendMessageA(bar, TB_GETBUTTON, 3, reinterpret_cast<LPARAM>(&last));
    EXPECT_EQ(last.iBitmap, 0);
    // 100, then 103 wrapping, 101 and 102 on the second row.
    EXPECT_EQ(RectText(ItemRect(bar, 0)), "0,0,30,26");
    EXPECT_EQ(RectText(ItemRect(bar, 1)), "30,0,60,26");
    EXPECT_EQ(RectText(ItemRect(bar, 2)), "0,26,30,52");
    EXPECT_EQ(RectText(ItemRect(bar, 3)), "30,26,60,52");
}

TEST_F(ToolbarTest, LayoutOfButtonsAndSeparators)
{
    HWND bar = Make(TBSTYLE_FLAT);
    // A divider of two pixels above; the separator 8 pixels wide.
    EXPECT_EQ(RectText(ItemRect(bar, 0)), "0,2,24,24");
    EXPECT_EQ(RectText(ItemRect(bar, 2)), "48,2,56,24");
    // Two buttons of 24 and the separator of 8 put the left edge at 24 + 24 + 8 = 56.
    EXPECT_EQ(RectText(ItemRect(bar, 3)), "56,2,80,24");
    SendMessageA(bar, TB_HIDEBUTTON, 101, TRUE);
    // A hidden button takes no room: 102 moves left by the 24 pixels of 101, to 24 + 8 = 32.
    EXPECT_EQ(RectText(ItemRect(bar, 3)), "32,2,56,24");
    SendMessageA(bar, TB_AUTOSIZE, 0, 0);
    RECT wr;
    GetWindowRect(bar, &wr);
    EXPECT_EQ(wr.right - wr.left, 300);
    // The height is one row of 22 plus the divider's 2, and the width above is that of the host.
    EXPECT_EQ(wr.bottom - wr.top, 24);

    // Wrapping within a narrow bar.
    HWND narrow = Make(TBSTYLE_WRAPABLE | CCS_NODIVIDER | CCS_NORESIZE);
    // In 60 pixels the two buttons and the separator reach x 56, and 102 would end at 80, so it
    // wraps to the left edge of a second row at y 22.
    SetWindowPos(narrow, nullptr, 0, 0, 60, 60, SWP_NOZORDER);
    EXPECT_EQ(RectText(ItemRect(narrow, 3)), "0,22,24,44");
}

TEST_F(ToolbarTest, ClickSendsTheCommandAndTogglesACheckButton)
{
    HWND bar = Make(TBSTYLE_FLAT);
    ua::Pump();
    ua::Click(CenterOfItem(bar, 0));
    ua::Click(CenterOfItem(bar, 1));
    ua::Pump();
    EXPECT_EQ(SendMessageA(bar, TB_ISBUTTONCHECKED, 101, 0), TRUE);
    // A press released outside the button sends nothing.
    ua::Press(CenterOfItem(bar, 3));
    ua::Pump();
    EXPECT_EQ(SendMessageA(bar, TB_ISBUTTONPRESSED, 102, 0), TRUE);
    // The pointer leaves the button while it is still held down, so the release happens over the
    // host.
    ua::MoveMouse(ua::ClientPoint(m_host, 250, 100));
    ua::Release(ua::ClientPoint(m_host, 250, 100));
    // A disabled button does not answer.
    SendMessageA(bar, TB_ENABLEBUTTON, 100, FALSE);
    ua::Click(CenterOfItem(bar, 0));
    ua::Pump();
    std::vector<std::string> commands;
    // Painting logs custom-draw stages as well, so only entries that begin with "command" are
    // kept.
    for (const std::string& e : g_events)
        if (e.rfind("command", 0) == 0)
            commands.push_back(e);
    EXPECT_EQ(commands, (std::vector<std::string> { "command 100", "command 101" }));
    // The state is exactly enabled, so letting go outside has also cleared the pressed bit seen
    // above.
    EXPECT_EQ(SendMessageA(bar, TB_GETSTATE, 102, 0), TBSTATE_ENABLED);
}

TEST_F(ToolbarTest, HotTrackingFollowsThePointerOfAFlatBar)
{
    HWND bar = Make(TBSTYLE_FLAT);
    ua::Pump();
    ua::MoveMouse(CenterOfItem(bar, 3));
    ua::Pump();
    // The hot item is an index, so button 102 is reported as 3.
    EXPECT_EQ(SendMessageA(bar, TB_GETHOTITEM, 0, 0), 3);
    ua::MoveMouse(CenterOfItem(bar, 2));
    ua::Pump();
    EXPECT_EQ(SendMessageA(bar, TB_GETHOTITEM, 0, 0), -1);
    // Both moves come before one pump, so a quick pass over a button must not leave it hot.
    ua::MoveMouse(CenterOfItem(bar, 0));
    ua::MoveMouse(ua::ClientPoint(m_host, 250, 100));
    ua::Pump();
    EXPECT_EQ(SendMessageA(bar, TB_GETHOTITEM, 0, 0), -1);

    HWND raised = Make(CCS_NODIVIDER);
    // Both bars start at the top of the host, so this one is moved down to keep the flat bar from
    // sharing its place under the pointer.
    SetWindowPos(raised, nullptr, 0, 60, 300, 30, SWP_NOZORDER);
    ua::MoveMouse(CenterOfItem(raised, 0));
    ua::Pump();
    EXPECT_EQ(SendMessageA(raised, TB_GETHOTITEM, 0, 0), -1);
}

TEST_F(ToolbarTest, CustomDrawStagesInOrder)
{
    HWND bar = Make(TBSTYLE_FLAT);
    SendMessageA(bar, TB_CHECKBUTTON, 101, TRUE);
    SendMessageA(bar, TB_ENABLEBUTTON, 102, FALSE);
    ua::Pump();
    // Pumping first and clearing afterwards keeps paints caused by creation and by the state
    // changes out of the log.
    g_events.clear();
    g_prepaint_answer = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    g_item_answer = CDRF_NOTIFYPOSTPAINT;
    InvalidateRect(bar, nullptr, TRUE);
    // UpdateWindow has the paint done before it returns, so the log is complete without a pump.
    UpdateWindow(bar);
    // The separator has no entry, and each item's closing stage comes before the next item starts.
    std::vector<std::string> expected {
        "prepaint",      "item 100 state 0",
        "item post 100", "item 101 state " + std::to_string(CDIS_CHECKED),
        "item post 101", "item 102 state " + std::to_string(CDIS_DISABLED),
        "item post 102", "postpaint",
    };
    EXPECT_EQ(g_events, expected);

    // Without item notifications only the whole paint is told.
    g_events.clear();
    g_prepaint_answer = CDRF_DODEFAULT;
    InvalidateRect(bar, nullptr, TRUE);
    UpdateWindow(bar);
    EXPECT_EQ(g_events, std::vector<std::string> { "prepaint" });

    // An item the parent drew itself keeps the face colour.
    g_prepaint_answer = CDRF_NOTIFYITEMDRAW;
    g_item_answer = CDRF_SKIPDEFAULT;
    InvalidateRect(bar, nullptr, TRUE);
    UpdateWindow(bar);
    HDC dc = GetDC(bar);
    RECT r = ItemRect(bar, 0);
    // The same pixel is red when the bar draws button 100 by itself, and HostProc paints nothing
    // here, so the face colour shows that the bar really skipped the item.
    EXPECT_EQ(GetPixel(dc, (r.left + r.right) / 2, (r.top + r.bottom) / 2), GetSysColor(COLOR_BTNFACE));
    ReleaseDC(bar, dc);
}

TEST_F(ToolbarTest, ImagesAndTheGreyedLook)
{
    HWND bar = Make(TBSTYLE_FLAT);
    SendMessageA(bar, TB_ENABLEBUTTON, 102, FALSE);
    InvalidateRect(bar, nullptr, TRUE);
    UpdateWindow(bar);
    HDC dc = GetDC(bar);
    // The lambda reads through dc, so it must be called before the DC is released.
    auto center = [&](int index) {
        RECT r = ItemRect(bar, index);
        return GetPixel(dc, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    EXPECT_EQ(center(0), RGB(255, 0, 0));
    EXPECT_EQ(center(1), RGB(0, 128, 0));
    // The blue square of the disabled button is drawn in the shadow colour;
    // its light grey, the mask colour, shows the face.
    EXPECT_EQ(center(3), GetSysColor(COLOR_BTNSHADOW));
    RECT r = ItemRect(bar, 3);
    // Four pixels in from the corner lies within the image but in its grey margin, outside the
    // square.
    EXPECT_EQ(GetPixel(dc, r.left + 4, r.top + 4), GetSysColor(COLOR_BTNFACE));
    ReleaseDC(bar, dc);
}

TEST_F(ToolbarTest, TooltipsAskTheParentForTheText)
{
    HWND bar = Make(TBSTYLE_FLAT | TBSTYLE_TOOLTIPS);
    HWND tip = reinterpret_cast<HWND>(SendMessageA(bar, TB_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tip, nullptr);
    // The bar registers one tool for each of its three buttons and none for the separator;
    // deleting button 100 must take its tool away too.
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 3);
    SendMessageA(bar, TB_DELETEBUTTON, 0, 0);
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
}

TEST(CommonControlsVersion, AnswersTheVersionSet)
{
    DLLVERSIONINFO info { sizeof(info) };
    ASSERT_EQ(CommonControlsDllGetVersion(&info), S_OK);
    EXPECT_EQ(info.dwMajorVersion, 6u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    lintavo::user::controls::SetCommonControlsVersion(4, 71);
    ASSERT_EQ(CommonControlsDllGetVersion(&info), S_OK);
    // Both numbers are packed into one value: 4 * 65536 + 71 is 0x40047.
    EXPECT_EQ(info.dwMajorVersion * 65536 + info.dwMinorVersion, 0x40047u);
    // The version set is kept between calls, so it is put back to 6.0 for whatever asks next.
    lintavo::user::controls::SetCommonControlsVersion(6, 0);
    // A stated size of 8 bytes is smaller than the structure and must be refused, as a null
    // pointer is.
    DLLVERSIONINFO small { 8 };
    EXPECT_EQ(CommonControlsDllGetVersion(&small), E_INVALIDARG);
    EXPECT_EQ(CommonControlsDllGetVersion(nullptr), E_INVALIDARG);
}

} // namespace

namespace {

// The widths expected below match only while the bar measures its text with this same font. The
// font is a stock object, so it is put aside but not deleted.
int TextWidth(HWND bar, const char* text)
{
    SIZE size {};
    HDC dc = GetDC(bar);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    GetTextExtentPoint32A(dc, text, int(strlen(text)), &size);
    SelectObject(dc, old);
    ReleaseDC(bar, dc);
    return size.cx;
}

// TBSTYLE_LIST: a button with text is as wide as 4, its image, 4, its text
// and 4, the text drawn after the image; buttons without text and bars of
// the normal style keep the button width.
TEST_F(ToolbarTest, ListStyleDrawsTheTextRightOfTheImage)
{
    for (DWORD style : { DWORD(TBSTYLE_LIST), DWORD(0) }) {
        SCOPED_TRACE(style);
        HWND bar = Make(style | CCS_NODIVIDER);
        // Several strings go in at once, each ended by a null and the list by one more, which the
        // literal supplies. The answer is the index of the first new string, so "Print" gets 2
        // after "Open" and "Save".
        EXPECT_EQ(SendMessageA(bar, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("Open\0Save\0")), 0);
        EXPECT_EQ(SendMessageA(bar, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("Print\0")), 2);
        // Static, so the pointer given to button 104 outlives the bar. The last field of a
        // TBBUTTON takes either a string index or such a pointer.
        static char pointer_text[] = "Mail";
        TBBUTTON more[] = {
            { 0, 103, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 1 },
            { 1, 104, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, reinterpret_cast<INT_PTR>(pointer_text) },
            { 2, 105, 0, BTNS_BUTTON, {}, 0, 2 },
        };
        ASSERT_TRUE(SendMessageA(bar, TB_ADDBUTTONS, 3, reinterpret_cast<LPARAM>(more)));
        // Text set afterwards on button 100.
        char open[] = "Open";
        TBBUTTONINFOA info { sizeof(info), TBIF_TEXT };
        info.pszText = open;
        ASSERT_TRUE(SendMessageA(bar, TB_SETBUTTONINFOA, 100, reinterpret_cast<LPARAM>(&info)));
        // Button 101 is expected to have no text although Make gave it string index 0, which now
        // names "Open": it was added before the bar had any strings.
        struct Row {
            int index;
            UINT command;
            const char* text;
        } rows[] = { { 0, 100, "Open" }, { 1, 101, "" }, { 4, 103, "Save" }, { 5, 104, "Mail" }, { 6, 105, "Print" } };
        int x = 0;
        for (const Row& row : rows) {
            SCOPED_TRACE(row.command);
            // The "?" makes sure the bar really writes the empty text of button 101.
            char text[16] = "?";
            EXPECT_EQ(SendMessageA(bar, TB_GETBUTTONTEXTA, row.command, reinterpret_cast<LPARAM>(text)),
                      LRESULT(strlen(row.text)));
            EXPECT_STREQ(text, row.text);
            TBBUTTONINFOA got { sizeof(got), TBIF_TEXT };
            got.pszText = text;
            got.cchText = sizeof(text);
            SendMessageA(bar, TB_GETBUTTONINFOA, row.command, reinterpret_cast<LPARAM>(&got));
            EXPECT_STREQ(text, row.text);
            RECT r = ItemRect(bar, row.index);
            // The separator and 102 are not in the table, so the running left edge is taken up
            // again from the right side of index 3.
            if (row.index == 4)
                x = ItemRect(bar, 3).right;
            // The condition covers both the style and the text. In list style the width is 28 plus
            // the text; a button without text, or a bar of the normal style, gives 24.
            int width = style && *row.text ? 4 + 16 + 4 + TextWidth(bar, row.text) + 4 : 24;
            EXPECT_EQ(RectText(r), RectText(RECT { x, 0, x + width, 22 }));
            x = r.right;
        }
        EXPECT_EQ(SendMessageA(bar, TB_GETBUTTONTEXTA, 999, 0), -1);

        // The image at the left (its red square from x 4 + 3), the text in
        // the button text colour after it; the greyed text of button 105.
        InvalidateRect(bar, nullptr, TRUE);
        UpdateWindow(bar);
        HDC dc = GetDC(bar);
        RECT open_rect = ItemRect(bar, 0), print_rect = ItemRect(bar, 6);
        // Counts the pixels of exactly one colour from a given offset to the right edge. An offset
        // of 24 skips the image, so what is found belongs to the text.
        auto count = [&](RECT r, int from, COLORREF color) {
            int n = 0;
            for (int px = r.left + from; px < r.right; ++px)
                for (int py = r.top; py < r.bottom; ++py)
                    n += GetPixel(dc, px, py) == color;
            return n;
        };
        if (style) {
            // This is pixel 5,5 of the image, inside the square that starts at 3,3.
            EXPECT_EQ(GetPixel(dc, open_rect.left + 4 + 5, open_rect.top + 3 + 5), RGB(255, 0, 0));
            EXPECT_GT(count(open_rect, 4 + 16 + 4, GetSysColor(COLOR_BTNTEXT)), 0);
            EXPECT_GT(count(print_rect, 4 + 16 + 4, GetSysColor(COLOR_GRAYTEXT)), 0);
        } else {
            EXPECT_EQ(GetPixel(dc, (open_rect.left + open_rect.right) / 2, 11), RGB(255, 0, 0));
        }
        ReleaseDC(bar, dc);
        // Both passes place their bar at the same spot in one host, so the first must be gone
        // before the second is painted and read.
        DestroyWindow(bar);
    }
}

} // namespace
