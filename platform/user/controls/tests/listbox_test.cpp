// The "ListBox" control: its messages and notifications, selection with
// the mouse and the keyboard, owner drawing, scrolling and dropped files.
#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// A top-level window that keeps what its list boxes tell and ask it.
struct Host {
    // Proc is a static callback with no object to reach, so what it records is static too. Two
    // Hosts alive at once would mix their records; the constructor empties the vectors at the
    // start of a test.
    static inline std::vector<std::string> log;
    static inline std::vector<DRAWITEMSTRUCT> drawn;
    // Copies taken after Proc has filled in the height, so they hold the answer as well as the
    // question.
    static inline std::vector<MEASUREITEMSTRUCT> measured;
    static inline std::vector<DELETEITEMSTRUCT> deleted;
    static inline std::vector<std::string> dropped;
    static inline POINT drop_point {};
    static inline int compares = 0;
    // Must be set before the list box is created when the style is LBS_OWNERDRAWFIXED, since such
    // a list asks for its height during creation.
    static inline UINT measure_height = 20;
    // What the host answers to WM_VKEYTOITEM: -1 asks the list for its default action, -2 says the
    // key has been dealt with, and an index of 0 or more asks for the default action on that item.
    static inline LRESULT vkey_answer = -1;
    static inline std::vector<UINT> vkeys;
    static inline std::string chars;
    static inline int colour_requests = 0;

    // Records what arrives and gives the answers the tests have set beforehand. Messages that
    // break out of the switch, or that have no case, end in DefWindowProcA.
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
    {
        switch (message) {
        case WM_COMMAND:
            // The low word is the control's id and the high word its notification code, written in
            // the form Code() builds: LBN_SELCHANGE, which is 1, from control 5 becomes "5:1".
            log.push_back(std::to_string(LOWORD(wparam)) + ":" + std::to_string(HIWORD(wparam)));
            return 0;
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
            // Item 1 is made 10 taller so that a variable-height list has unequal rows: 20, 30, 20
            // with the default height. A fixed-height list asks with itemID 0 and so gets
            // measure_height itself.
            item->itemHeight = measure_height + (item->itemID == 1 ? 10 : 0);
            measured.push_back(*item);
            return TRUE;
        }
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
            // The structure lives only as long as the message, so a copy is kept. Its hDC is of no
            // use afterwards; the tests look at ids, actions, states and rectangles.
            drawn.push_back(*item);
            // An itemID of -1 stands for an empty list that has only its focus to show, so there
            // is no item to fill.
            if (item->itemID != UINT(-1))
                FillRect(item->hDC, &item->rcItem,
                         GetSysColorBrush((item->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW));
            return TRUE;
        }
        case WM_DELETEITEM:
            // The item is already on its way out when this arrives, so its id and data are copied
            // here for the test to look at later.
            deleted.push_back(*reinterpret_cast<DELETEITEMSTRUCT*>(lparam));
            return TRUE;
        case WM_COMPAREITEM: {
            auto* c = reinterpret_cast<COMPAREITEMSTRUCT*>(lparam);
            ++compares;
            // Compared rather than subtracted: the item data is unsigned and pointer-sized, so 10
            // - 20 would wrap round instead of going negative.
            return c->itemData1 < c->itemData2 ? -1 : c->itemData1 > c->itemData2 ? 1 : 0;
        }
        case WM_VKEYTOITEM:
            // The low word is the virtual key; the high word, the caret position, is not kept.
            vkeys.push_back(LOWORD(wparam));
            return vkey_answer;
        case WM_CHARTOITEM:
            // The item whose data is the letter's place in the alphabet.
            chars += char(LOWORD(wparam));
            // 'd' gives 3. Anything outside a to z, such as '!', gives -2, which tells the list to
            // do nothing further.
            return LOWORD(wparam) >= 'a' && LOWORD(wparam) <= 'z' ? LRESULT(LOWORD(wparam) - 'a') : -2;
        case WM_CTLCOLORLISTBOX:
            ++colour_requests;
            // Leaves the switch instead of returning, so that DefWindowProcA still supplies the
            // brush and colours the list paints with.
            break;
        case WM_DROPFILES: {
            auto drop = reinterpret_cast<HDROP>(wparam);
            // The index 0xFFFFFFFF asks for the number of files rather than for a name.
            UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                char name[MAX_PATH];
                DragQueryFileA(drop, i, name, sizeof name);
                dropped.push_back(name);
            }
            // Has to come before DragFinish, which frees the memory the handle stands for.
            DragQueryPoint(drop, &drop_point);
            DragFinish(drop);
            return 0;
        }
        }
        return DefWindowProcA(hwnd, message, wparam, lparam);
    }

    HWND window;
    // Clears the records before it creates the window, so that a test starts with nothing left
    // from the one before, and puts the measuring and key answers back to their defaults.
    Host()
    {
        // A function-local static, so the class is registered once per process; registering the
        // same name again for a second Host would fail.
        static ATOM atom = [] {
            WNDCLASSA wc {};
            wc.lpfnWndProc = Proc;
            wc.lpszClassName = "ListBoxHost";
            // A system colour given in place of a brush must be one higher than its index, so that
            // index 0 cannot be taken for no brush.
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
            return RegisterClassA(&wc);
        }();
        (void)atom;
        log.clear();
        drawn.clear();
        measured.clear();
        deleted.clear();
        dropped.clear();
        vkeys.clear();
        chars.clear();
        compares = 0;
        measure_height = 20;
        vkey_answer = -1;
        colour_requests = 0;
        // A popup without border or caption, so the client area is the whole 400 by 300, and child
        // positions count from the window's own corner.
        window = CreateWindowExA(0, "ListBoxHost", "host", WS_POPUP | WS_VISIBLE, 20, 20, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
        SetActiveWindow(window);
    }
    // Takes the child list boxes with it. Messages they send while going away still find the
    // static records in place.
    ~Host() { DestroyWindow(window); }

    // Creates a list box as a child of the host. The rectangle holds edges, not a size: the
    // default is 150 wide and 100 high. The id travels in the menu parameter, as for any child
    // window, and comes back in WM_COMMAND, WM_MEASUREITEM and the like.
    HWND Add(DWORD style, int id = 5, RECT r = { 10, 10, 160, 110 }, DWORD ex_style = 0)
    {
        return CreateWindowExA(ex_style, "ListBox", "", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, window, reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
    }
};

// The expected form of a log entry; it has to match what Proc writes for WM_COMMAND.
std::string Code(int id, int code)
{
    return std::to_string(id) + ":" + std::to_string(code);
}

// Answers the index the text was given, which in a sorted list need not be the last. For lists
// that hold strings only: without them the pointer itself would be stored as the item's data.
LRESULT Add(HWND list, const char* text)
{
    return SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

// Adds "item 0", "item 1" and so on. The temporary string lasts until the call returns, which is
// enough because a list with strings keeps its own copy.
void Fill(HWND list, int count)
{
    for (int i = 0; i < count; ++i)
        Add(list, ("item " + std::to_string(i)).c_str());
}

// LB_GETTEXT is not told the size of the buffer, so the texts used here must stay below 256
// characters.
std::string TextAt(HWND list, int index)
{
    char text[256] = "";
    SendMessageA(list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
    return text;
}

// The screen point in the middle of an item.
POINT ItemPoint(HWND list, int index)
{
    // The rectangle is in client coordinates and follows the scroll position, so an item scrolled
    // out of view gives a point outside the list. Scroll first, then ask.
    RECT r {};
    SendMessageA(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
    return ua::ClientPoint(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The selected indices in ascending order. The buffer has room for the case that all items are
// selected; LB_ERR, the answer of a single-selection list, turns into an empty vector.
std::vector<int> SelectedItems(HWND list)
{
    std::vector<int> items(size_t(SendMessageA(list, LB_GETCOUNT, 0, 0)));
    LRESULT n = SendMessageA(list, LB_GETSELITEMS, WPARAM(items.size()), reinterpret_cast<LPARAM>(items.data()));
    items.resize(size_t(n < 0 ? 0 : n));
    return items;
}

// Runs the action with the key held down. The queue is pumped only after the key is up again, so
// the caller can check the result straight away without pumping itself.
void WithKey(UINT vk, const std::function<void()>& action)
{
    ua::KeyDown(vk);
    action();
    ua::KeyUp(vk);
    ua::Pump();
}

// Sends a table of messages to one list box. The rows build on one another: each one sees the
// items, data and selection the earlier ones left, so they cannot be reordered or dropped singly.
TEST(ListBox, MessageInterface)
{
    Host host;
    // LBS_NOTIFY is set on purpose: without it the empty log at the end of the test would prove
    // nothing about messages staying silent.
    HWND list = host.Add(LBS_SORT | LBS_NOTIFY | WS_VSCROLL);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SendMessageA(list, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
    for (const char* text : { "pear", "Apple", "banana", "apple", "Cherry" })
        Add(list, text);
    // Sorted without regard to case, an equal one after the one before it.
    std::vector<std::string> order;
    for (int i = 0; i < 5; ++i)
        order.push_back(TextAt(list, i));
    EXPECT_EQ(order, (std::vector<std::string> { "Apple", "apple", "banana", "Cherry", "pear" }));

    struct Case {
        const char* name;
        UINT message;
        WPARAM wparam;
        const char* text; // lParam as text when given
        LPARAM value;
        LRESULT expected;
    };
    // A search starts after the item in wParam: -1 begins at item 0, while 3 begins at "pear" and
    // wraps round to "Apple" at 0. Inserting "zebra" at 0 moves the selection from 2 to 3 and the
    // data 77 from item 1 to 2. With "end" there are seven items; removing "zebra" leaves six and
    // puts the selected "banana" back at 2, where the next valid delete takes it.
    const Case cases[] = {
        { "count", LB_GETCOUNT, 0, nullptr, 0, 5 },
        { "find prefix from the start", LB_FINDSTRING, WPARAM(-1), "CH", 0, 3 },
        { "find prefix wraps past the start", LB_FINDSTRING, 3, "ap", 0, 0 },
        { "find prefix after an item", LB_FINDSTRING, 0, "ap", 0, 1 },
        { "find nothing", LB_FINDSTRING, WPARAM(-1), "kiwi", 0, LB_ERR },
        { "find exact", LB_FINDSTRINGEXACT, WPARAM(-1), "BANANA", 0, 2 },
        { "exact is no prefix", LB_FINDSTRINGEXACT, WPARAM(-1), "ban", 0, LB_ERR },
        { "text length", LB_GETTEXTLEN, 2, nullptr, 0, 6 },
        { "text length past the end", LB_GETTEXTLEN, 5, nullptr, 0, LB_ERR },
        { "no selection yet", LB_GETCURSEL, 0, nullptr, 0, LB_ERR },
        { "select", LB_SETCURSEL, 4, nullptr, 0, 4 },
        { "selected", LB_GETCURSEL, 0, nullptr, 0, 4 },
        { "is selected", LB_GETSEL, 4, nullptr, 0, 1 },
        { "is not selected", LB_GETSEL, 3, nullptr, 0, 0 },
        { "selection state past the end", LB_GETSEL, 9, nullptr, 0, LB_ERR },
        { "select past the end", LB_SETCURSEL, 7, nullptr, 0, LB_ERR },
        { "still selected", LB_GETCURSEL, 0, nullptr, 0, 4 },
        { "select by prefix", LB_SELECTSTRING, WPARAM(-1), "b", 0, 2 },
        { "selected by prefix", LB_GETCURSEL, 0, nullptr, 0, 2 },
        { "select by a missing prefix", LB_SELECTSTRING, WPARAM(-1), "z", 0, LB_ERR },
        { "set item data", LB_SETITEMDATA, 1, nullptr, 77, TRUE },
        { "item data", LB_GETITEMDATA, 1, nullptr, 0, 77 },
        { "item data past the end", LB_GETITEMDATA, 5, nullptr, 0, LB_ERR },
        { "insert at an index, not sorted", LB_INSERTSTRING, 0, "zebra", 0, 0 },
        { "the selection moved along", LB_GETCURSEL, 0, nullptr, 0, 3 },
        { "the data moved along", LB_GETITEMDATA, 2, nullptr, 0, 77 },
        { "insert at the end", LB_INSERTSTRING, WPARAM(-1), "end", 0, 6 },
        { "insert past the end", LB_INSERTSTRING, 9, "x", 0, LB_ERR },
        { "delete answers what is left", LB_DELETESTRING, 0, nullptr, 0, 6 },
        { "delete past the end", LB_DELETESTRING, 6, nullptr, 0, LB_ERR },
        { "delete the selected item", LB_DELETESTRING, 2, nullptr, 0, 5 },
        { "no selection after it", LB_GETCURSEL, 0, nullptr, 0, LB_ERR },
        { "one selection only: no SETSEL", LB_SETSEL, TRUE, nullptr, 0, LB_ERR },
        { "one selection only: no SELCOUNT", LB_GETSELCOUNT, 0, nullptr, 0, LB_ERR },
        { "one selection only: no SELITEMS", LB_GETSELITEMS, 4, nullptr, 0, LB_ERR },
        { "deselect answers LB_ERR", LB_SETCURSEL, WPARAM(-1), nullptr, 0, LB_ERR },
        { "item height", LB_GETITEMHEIGHT, 0, nullptr, 0, 0 /* checked below */ },
        { "height out of range", LB_SETITEMHEIGHT, 0, nullptr, 256, LB_ERR },
        { "top index past the end", LB_SETTOPINDEX, 40, nullptr, 0, LB_ERR },
        { "room for more than memory holds", LB_INITSTORAGE, WPARAM(-1), nullptr, 0, LB_ERRSPACE },
        { "reset", LB_RESETCONTENT, 0, nullptr, 0, LB_OKAY },
        { "empty", LB_GETCOUNT, 0, nullptr, 0, 0 },
        { "empty: nothing to find", LB_FINDSTRING, WPARAM(-1), "a", 0, LB_ERR },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LPARAM lparam = c.text ? reinterpret_cast<LPARAM>(c.text) : c.value;
        LRESULT got = SendMessageA(list, c.message, c.wparam, lparam);
        // The height depends on the font, so this row is held only to a lower bound and its
        // expected value is not used.
        if (c.message == LB_GETITEMHEIGHT)
            EXPECT_GT(got, 8);
        else
            EXPECT_EQ(got, c.expected);
    }
    // Messages change the selection without telling the parent.
    EXPECT_TRUE(Host::log.empty());
}

// Compares two lists of the same outer size, one cut to whole rows and one not, then follows item
// rectangles and the top index through scrolling.
TEST(ListBox, GeometryTopIndexAndIntegralHeight)
{
    Host host;
    // 100 high with a border of one pixel above and below leaves a client height of 98, the number
    // the checks below count with.
    HWND cut = host.Add(WS_BORDER, 1, { 10, 10, 160, 110 });
    HWND kept = host.Add(WS_BORDER | LBS_NOINTEGRALHEIGHT, 2, { 170, 10, 320, 110 });
    int height = int(SendMessageA(cut, LB_GETITEMHEIGHT, 0, 0));
    RECT client {};
    GetClientRect(cut, &client);
    EXPECT_EQ(client.bottom % height, 0) << client.bottom;
    // The cut takes off less than one row: 13-pixel rows would leave 7 of them, 91 of the 98
    // pixels.
    EXPECT_GT(client.bottom, 98 - height);
    GetClientRect(kept, &client);
    EXPECT_EQ(client.bottom, 98);

    Fill(kept, 20);
    RECT item {};
    ASSERT_TRUE(SendMessageA(kept, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.top, 3 * height);
    EXPECT_EQ(item.bottom, 4 * height);
    EXPECT_EQ(item.right, client.right);
    // The low word of the answer is the item and the high word is 1 when the point lies outside
    // the client area. A point far below gives the last row shown whole: with 13-pixel rows, 98 /
    // 13 - 1 = 6.
    EXPECT_EQ(SendMessageA(kept, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 3 * height + 1)), MAKELRESULT(3, 0));
    EXPECT_EQ(SendMessageA(kept, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 500)), MAKELRESULT(98 / height - 1, 1));

    EXPECT_EQ(SendMessageA(kept, LB_SETTOPINDEX, 5, 0), LB_OKAY);
    EXPECT_EQ(SendMessageA(kept, LB_GETTOPINDEX, 0, 0), 5);
    ASSERT_TRUE(SendMessageA(kept, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&item)));
    // Items above the top one keep a rectangle, with negative coordinates: item 3 is two rows
    // above item 5.
    EXPECT_EQ(item.top, -2 * height);
    // The top index goes no further than shows the last page whole.
    SendMessageA(kept, LB_SETTOPINDEX, 19, 0);
    // With 13-pixel rows 7 fit, so the highest top index is 13 and items 13 to 19 fill the page.
    EXPECT_EQ(SendMessageA(kept, LB_GETTOPINDEX, 0, 0), 20 - 98 / height);

    // A new item height is cut to again.
    EXPECT_EQ(SendMessageA(cut, LB_SETITEMHEIGHT, 0, MAKELPARAM(30, 0)), LB_OKAY);
    GetClientRect(cut, &client);
    EXPECT_EQ(client.bottom % 30, 0);
}

// Follows the notifications of clicks, a double click and drags. The log is emptied after the
// set-up has been pumped, so that it holds only what the mouse causes.
TEST(ListBox, MouseSelectsAndNotifies)
{
    Host host;
    HWND list = host.Add(LBS_NOTIFY);
    Fill(list, 5);
    ua::Pump();
    Host::log.clear();
    ua::Click(ItemPoint(list, 2));
    ua::Pump();
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
    // The order matters: the list takes the focus first and reports the new selection after it.
    EXPECT_EQ(Host::log, (std::vector<std::string> { Code(5, LBN_SETFOCUS), Code(5, LBN_SELCHANGE) }));
    // The list captures the mouse while the button is down; it must have let go once the click is
    // over.
    EXPECT_EQ(GetCapture(), nullptr);

    // The same item again changes nothing; a double click tells of itself.
    Host::log.clear();
    ua::DoubleClick(ItemPoint(list, 2));
    ua::Pump();
    EXPECT_EQ(Host::log, (std::vector<std::string> { Code(5, LBN_DBLCLK) }));

    // Dragging with the button held follows the mouse.
    Host::log.clear();
    // The selection stood on item 2. Pressing on 0 is the first change and the three moves to 1, 2
    // and 3 are the others. The list already has the focus, so no focus code adds to the four
    // entries.
    ua::Drag(ItemPoint(list, 0), ItemPoint(list, 3), 3);
    ua::Pump();
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(Host::log.size(), 4u); // items 0, 1, 2 and 3

    // Held below the list, the selection goes on down and the items scroll.
    HWND longer = host.Add(LBS_NOINTEGRALHEIGHT, 7, { 200, 150, 350, 200 });
    Fill(longer, 20);
    ua::Pump();
    // The list is 50 high without a border, so y = 60 lies 10 pixels below its client area.
    POINT below = ua::ClientPoint(longer, 20, 60);
    ua::MoveMouse(ItemPoint(longer, 0));
    ua::Press(ItemPoint(longer, 0));
    // Each move goes one pixel further down, so no two go to the same point. Each of the six
    // carries the selection one item on.
    for (int i = 0; i < 6; ++i)
        ua::MoveMouse(POINT { below.x, below.y + i });
    ua::Release(below);
    ua::Pump();
    int shown = int(50 / SendMessageA(longer, LB_GETITEMHEIGHT, 0, 0));
    // With 13-pixel rows 3 are shown whole, items 0 to 2. Six moves past the last of them select 2
    // + 6 = 8, and the view has scrolled by six so that items 6, 7 and 8 show.
    EXPECT_EQ(SendMessageA(longer, LB_GETCURSEL, 0, 0), shown - 1 + 6);
    EXPECT_EQ(SendMessageA(longer, LB_GETTOPINDEX, 0, 0), 6);

    // Without LBS_NOTIFY the parent hears only of the focus.
    HWND quiet = host.Add(0, 6, { 200, 10, 350, 110 });
    Fill(quiet, 3);
    ua::Pump();
    Host::log.clear();
    ua::Click(ItemPoint(quiet, 1));
    ua::Pump();
    EXPECT_EQ(SendMessageA(quiet, LB_GETCURSEL, 0, 0), 1);
    // The list with id 7 had the focus from the drag before and loses it here. It lacks LBS_NOTIFY
    // as well, yet its focus code arrives; the selection change of list 6 does not.
    EXPECT_EQ(Host::log, (std::vector<std::string> { Code(7, LBN_KILLFOCUS), Code(6, LBN_SETFOCUS) }));
}

// Walks one list through keys and typed letters, each step starting from the selection the last
// one left, and then scrolls without touching the selection.
TEST(ListBox, KeyboardMovesScrollsAndTypesAhead)
{
    Host host;
    HWND list = host.Add(LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT);
    for (const char* text : { "alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel", "india",
                              "juliett", "kilo", "lima", "mike", "november", "oscar", "papa", "quebec", "romeo" })
        Add(list, text);
    SetFocus(list);
    ua::Pump();
    int page = int(98 / SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    struct Step {
        const char* name;
        UINT vk;
        char ch;
        int selected;
    };
    // Of the eleven steps eight change the selection. "Up at the top", "down at the end" and the
    // letter without a match leave it alone, which gives the count of LBN_SELCHANGE checked after
    // the loop. Page down from item 0 goes to the last row shown whole, page - 1.
    const Step steps[] = {
        { "down from no selection", VK_DOWN, 0, 0 },
        { "down", VK_DOWN, 0, 1 },
        { "up", VK_UP, 0, 0 },
        { "up at the top", VK_UP, 0, 0 },
        { "end", VK_END, 0, 17 },
        { "down at the end", VK_DOWN, 0, 17 },
        { "home", VK_HOME, 0, 0 },
        { "page down", VK_NEXT, 0, page - 1 },
        { "type-ahead", 0, 'k', 10 },
        { "type-ahead upper case", 0, 'D', 3 },
        { "type-ahead with no match", 0, 'z', 3 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // A step holds either a virtual key or a character; a key of 0 means the character is
        // typed.
        if (step.vk)
            ua::PressKey(step.vk);
        else
            ua::Type(std::string(1, step.ch).c_str());
        ua::Pump();
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), step.selected);
        // The selected item is always in view.
        int top = int(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
        EXPECT_LE(top, step.selected);
        EXPECT_LT(step.selected, top + page);
    }
    // Each change told once; keys that changed nothing told nothing.
    EXPECT_EQ(std::count(Host::log.begin(), Host::log.end(), Code(5, LBN_SELCHANGE)), 8);

    // The wheel and the scroll bar move the view, not the selection.
    SendMessageA(list, LB_SETTOPINDEX, 0, 0);
    ua::Wheel(ItemPoint(list, 1), -WHEEL_DELTA);
    ua::Pump();
    // One notch of the wheel towards the user scrolls three lines, the usual system setting; the
    // line-down that follows makes it 4.
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 3);
    SendMessageA(list, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 4);
    SendMessageA(list, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 18 - page);
    SCROLLINFO si { sizeof si, SIF_ALL };
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &si));
    // The scroll range counts items, so its maximum is the last index, 17, while the position
    // stops where the last page is whole.
    EXPECT_EQ(si.nMax, 17);
    EXPECT_EQ(si.nPos, 18 - page);
    // Still "delta", chosen by the typed 'D'.
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);
}

// Each step starts from the selection, caret and anchor the one before left, so the expected lists
// have to be read in order.
TEST(ListBox, ExtendedSelectionWithShiftAndControl)
{
    Host host;
    HWND list = host.Add(LBS_EXTENDEDSEL | LBS_NOTIFY);
    Fill(list, 8);
    ua::Pump();
    ua::Click(ItemPoint(list, 1));
    ua::Pump();
    EXPECT_EQ(SelectedItems(list), (std::vector<int> { 1 }));
    // The plain click set the anchor at 1; Shift selects everything from there to the clicked
    // item.
    WithKey(VK_SHIFT, [&] { ua::Click(ItemPoint(list, 4)); });
    EXPECT_EQ(SelectedItems(list), (std::vector<int> { 1, 2, 3, 4 }));
    WithKey(VK_CONTROL, [&] { ua::Click(ItemPoint(list, 6)); });
    EXPECT_EQ(SelectedItems(list), (std::vector<int> { 1, 2, 3, 4, 6 }));
    WithKey(VK_CONTROL, [&] { ua::Click(ItemPoint(list, 2)); });
    EXPECT_EQ(SelectedItems(list), (std::vector<int> { 1, 3, 4, 6 }));
    // A Control click moves caret and anchor even when it switches the item off, and the Shift
    // steps below start from this.
    EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), 2);
    EXPECT_EQ(SendMessageA(list, LB_GETANCHORINDEX, 0, 0), 2);
    // Shift with the arrows extends from the anchor; a plain arrow starts over.
    WithKey(VK_SHIFT, [] {
        ua::PressKey(VK_DOWN);
        ua::PressKey(VK_DOWN);
    });
    // The anchor stays at 2 while the caret goes to 3 and then 4. The range between them replaces
    // the old selection, so 1 and 6 are gone.
    EXPECT_EQ(SelectedItems(list), (std::vector<int> { 2, 3, 4 }));
    ua::PressKey(VK_UP);
    ua::Pump();
    // The plain arrow moves from the caret at 4, not from the anchor, and leaves only the item it
    // reaches.
    EXPECT_EQ(SelectedItems(list), (std::vector<int> { 3 }));
    EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 1);
    // A drag selects the range it covers.
    ua::Drag(ItemPoint(list, 5), ItemPoint(list, 7), 2);
    ua::Pump();
    EXPECT_EQ(SelectedItems(list), (std::vector<int> { 5, 6, 7 }));
    // LB_SETCURSEL is meant for single-selection lists and is refused here; LB_SETSEL is the
    // message for the others.
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 0, 0), LB_ERR);
}

// Here a click toggles one item and leaves the others as they are. Caret and selection are
// separate, so the arrow steps depend on where the last click was.
TEST(ListBox, MultipleSelectionTogglesWithClicksAndSpace)
{
    Host host;
    HWND list = host.Add(LBS_MULTIPLESEL | LBS_NOTIFY);
    Fill(list, 6);
    ua::Pump();
    ua::Click(ItemPoint(list, 1));
    ua::Click(ItemPoint(list, 3));
    ua::Pump();
    EXPECT_EQ(SelectedItems(list), (std::vector<int> { 1, 3 }));
    ua::Click(ItemPoint(list, 1));
    ua::Pump();
    EXPECT_EQ(SelectedItems(list), (std::vector<int> { 3 }));
    // The arrows move the caret only; Space toggles the item under it.
    ua::PressKey(VK_DOWN);
    ua::PressKey(VK_DOWN);
    ua::PressKey(VK_SPACE);
    ua::Pump();
    // The last click left the caret on 1, and two steps down bring it to 3. Space switches off
    // item 3, the only one selected, so after Up and Space item 2 stands alone.
    EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), 3);
    EXPECT_EQ(SendMessageA(list, LB_GETSEL, 3, 0), 0);
    ua::PressKey(VK_UP);
    ua::PressKey(VK_SPACE);
    ua::Pump();
    EXPECT_EQ(SelectedItems(list), (std::vector<int> { 2 }));
    // Messages: all on, one off.
    EXPECT_EQ(SendMessageA(list, LB_SETSEL, TRUE, -1), LB_OKAY);
    EXPECT_EQ(SendMessageA(list, LB_SETSEL, FALSE, 4), LB_OKAY);
    EXPECT_EQ(SelectedItems(list), (std::vector<int> { 0, 1, 2, 3, 5 }));
    EXPECT_EQ(SendMessageA(list, LB_SETSEL, TRUE, 6), LB_ERR);
    int two[2] = { -1, -1 };
    // Five items are selected but the buffer has room for two. Only the first two, 0 and 1, are
    // written, and the answer is the number written.
    EXPECT_EQ(SendMessageA(list, LB_GETSELITEMS, 2, reinterpret_cast<LPARAM>(two)), 2);
    EXPECT_EQ(two[1], 1);
}

// Follows one fixed-height owner-drawn list from its creation to its end: a single question for
// the height, drawing limited to what changed, and a WM_DELETEITEM for each item that goes.
TEST(ListBox, OwnerDrawnFixedIsMeasuredOnceAndDrawn)
{
    Host host;
    HWND list = host.Add(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY, 9);
    // The question comes while the list is being created, before it has any items, so it is
    // already recorded when Add returns.
    ASSERT_EQ(Host::measured.size(), 1u);
    EXPECT_EQ(Host::measured[0].CtlType, UINT(ODT_LISTBOX));
    EXPECT_EQ(Host::measured[0].CtlID, 9u);
    EXPECT_EQ(Host::measured[0].itemID, 0u);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), 20);
    Fill(list, 3);
    SendMessageA(list, LB_SETITEMDATA, 1, 0x1234);
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    EXPECT_EQ(Host::measured.size(), 1u);

    Host::drawn.clear();
    // UpdateWindow has the pending paint done before it returns, so the drawn items can be read
    // without pumping.
    UpdateWindow(list);
    ASSERT_EQ(Host::drawn.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const DRAWITEMSTRUCT& d = Host::drawn[size_t(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(d.CtlType, UINT(ODT_LISTBOX));
        EXPECT_EQ(d.itemID, UINT(i));
        EXPECT_EQ(d.itemAction, UINT(ODA_DRAWENTIRE));
        EXPECT_EQ(d.hwndItem, list);
        EXPECT_EQ(d.rcItem.top, 20 * i);
        EXPECT_EQ(d.rcItem.bottom, 20 * i + 20);
        EXPECT_EQ((d.itemState & ODS_SELECTED) != 0, i == 1);
    }
    EXPECT_EQ(Host::drawn[1].itemData, 0x1234u);
    // What the owner drew is what shows.
    HDC dc = GetDC(list);
    // With rows of 20, y = 25 falls in the selected item 1 and y = 5 in item 0.
    EXPECT_EQ(GetPixel(dc, 5, 25), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(GetPixel(dc, 5, 5), GetSysColor(COLOR_WINDOW));
    ReleaseDC(list, dc);

    // Focus and a new selection draw only the items that changed.
    Host::drawn.clear();
    SetFocus(list);
    // Only the item with the caret is drawn, and for the focus alone. It is selected too, so both
    // state bits are set.
    ASSERT_EQ(Host::drawn.size(), 1u);
    EXPECT_EQ(Host::drawn[0].itemAction, UINT(ODA_FOCUS));
    EXPECT_EQ(Host::drawn[0].itemState & (ODS_FOCUS | ODS_SELECTED), UINT(ODS_FOCUS | ODS_SELECTED));
    Host::drawn.clear();
    ua::PressKey(VK_DOWN);
    ua::Pump();
    std::vector<std::pair<UINT, UINT>> actions;
    for (auto& d : Host::drawn)
        actions.emplace_back(d.itemID, d.itemAction);
    // The selection is moved first, off item 1 and onto item 2, and the focus after it in the same
    // order. The last drawing is therefore item 2 with both states, as checked next.
    EXPECT_EQ(actions,
              (std::vector<std::pair<UINT, UINT>> {
                  { 1, ODA_SELECT }, { 2, ODA_SELECT }, { 1, ODA_FOCUS }, { 2, ODA_FOCUS } }));
    EXPECT_EQ(Host::drawn.back().itemState & (ODS_FOCUS | ODS_SELECTED), UINT(ODS_FOCUS | ODS_SELECTED));
    // Disabled items say so.
    EnableWindow(list, FALSE);
    Host::drawn.clear();
    UpdateWindow(list);
    ASSERT_FALSE(Host::drawn.empty());
    EXPECT_TRUE(Host::drawn[0].itemState & ODS_DISABLED);

    // Every item removed is told: deleted, reset, destroyed.
    SendMessageA(list, LB_DELETESTRING, 1, 0);
    ASSERT_EQ(Host::deleted.size(), 1u);
    EXPECT_EQ(Host::deleted[0].itemID, 1u);
    EXPECT_EQ(Host::deleted[0].itemData, 0x1234u);
    EXPECT_EQ(Host::deleted[0].CtlType, UINT(ODT_LISTBOX));
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // One item deleted and two by the reset make 3; destroying the list with two new items makes
    // 5.
    EXPECT_EQ(Host::deleted.size(), 3u);
    Fill(list, 2);
    // Destroyed here rather than with the host, so that the count can be checked while the test is
    // still running.
    DestroyWindow(list);
    EXPECT_EQ(Host::deleted.size(), 5u);
}

// Without LBS_HASSTRINGS the lParam of LB_ADDSTRING is kept as the item's data. The first list
// measures each item, the second has its order decided by WM_COMPAREITEM.
TEST(ListBox, OwnerDrawnVariableAndSortedWithoutStrings)
{
    Host host;
    HWND variable = host.Add(LBS_OWNERDRAWVARIABLE | LBS_NOINTEGRALHEIGHT, 3);
    // Leaves out anything asked during creation, so the three entries are those of the three items
    // added.
    Host::measured.clear();
    SendMessageA(variable, LB_ADDSTRING, 0, 100);
    SendMessageA(variable, LB_ADDSTRING, 0, 200);
    SendMessageA(variable, LB_ADDSTRING, 0, 300);
    ASSERT_EQ(Host::measured.size(), 3u);
    EXPECT_EQ(Host::measured[1].itemData, 200u);
    RECT item {};
    SendMessageA(variable, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    // Item 2 starts below item 0, 20 high, and item 1, which Proc makes 30 high: from 50 to 70.
    EXPECT_EQ(item.top, 20 + 30);
    EXPECT_EQ(item.bottom, 20 + 30 + 20);
    EXPECT_EQ(SendMessageA(variable, LB_GETITEMHEIGHT, 1, 0), 30);
    // Without strings an item's "text" is its data.
    ULONG_PTR data = 0;
    // The buffer receives one pointer-sized value, not characters, and the answer is its size in
    // bytes.
    EXPECT_EQ(SendMessageA(variable, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(&data)), LRESULT(sizeof data));
    EXPECT_EQ(data, 200u);
    // With no text to compare, the search looks for the item whose data equals lParam.
    EXPECT_EQ(SendMessageA(variable, LB_FINDSTRING, WPARAM(-1), 300), 2);

    // A sorted owner-drawn list without strings asks its owner to compare.
    HWND sorted = host.Add(LBS_OWNERDRAWFIXED | LBS_SORT, 4, { 200, 10, 350, 110 });
    for (LPARAM value : { 30, 10, 20, 40 })
        SendMessageA(sorted, LB_ADDSTRING, 0, value);
    EXPECT_GT(Host::compares, 0);
    std::vector<LRESULT> order;
    for (int i = 0; i < 4; ++i)
        order.push_back(SendMessageA(sorted, LB_GETITEMDATA, WPARAM(i), 0));
    EXPECT_EQ(order, (std::vector<LRESULT> { 10, 20, 30, 40 }));
}

// Lays out 12 cells in columns of two, 70 by 70 each. Item i stands in column i / 2 and row i % 2,
// which all the positions below follow from.
TEST(ListBox, MultipleColumnsOfOwnerDrawnCells)
{
    Host host;
    // Set before the list exists, because its only question for a height comes during creation.
    Host::measure_height = 70;
    HWND list
        = host.Add(LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN | LBS_NOINTEGRALHEIGHT | WS_HSCROLL, 4, { 10, 10, 300, 170 });
    SendMessageA(list, LB_SETCOLUMNWIDTH, 70, 0);
    for (LPARAM cell = 0; cell < 12; ++cell)
        SendMessageA(list, LB_ADDSTRING, 0, cell);
    // Two rows of 70 fit; the columns fill top to bottom.
    RECT item {};
    // Item 3 is in column 3 / 2 = 1 and row 1, hence left and top are both 70.
    SendMessageA(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.left, 70);
    EXPECT_EQ(item.top, 70);
    EXPECT_EQ(item.right, 140);
    EXPECT_EQ(item.bottom, 140);
    // x = 150 lies in column 2 and y = 10 in row 0, which makes item 4.
    EXPECT_EQ(SendMessageA(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(150, 10)), MAKELRESULT(4, 0));
    Host::drawn.clear();
    ua::Pump();
    ASSERT_EQ(Host::drawn.size(), 10u); // four columns shown whole, a fifth in part
    EXPECT_EQ(Host::drawn[5].rcItem.left, 140);
    EXPECT_EQ(Host::drawn[5].rcItem.top, 70);

    // Left and right go by a column; the view follows by whole columns.
    SetFocus(list);
    ua::PressKey(VK_RIGHT); // the first key selects the first item
    ua::PressKey(VK_RIGHT);
    ua::PressKey(VK_DOWN);
    ua::Pump();
    // The first Right selects item 0, the second goes a column on to 2, and Down reaches 3.
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);
    ua::PressKey(VK_END);
    ua::Pump();
    // End selects item 11 in column 5. The four columns that fit whole are then 2 to 5, so the top
    // item is 2 * 2 = 4.
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 4);
    SendMessageA(list, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.left, 0);
    SCROLLINFO si { sizeof si, SIF_ALL };
    ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &si));
    // The horizontal bar counts columns, not items: 5 is the last of six, 4 fit on a page, and the
    // view starts at column 2.
    EXPECT_EQ(si.nMax, 5);
    EXPECT_EQ(si.nPage, 4u);
    EXPECT_EQ(si.nPos, 2);
    SendMessageA(list, WM_HSCROLL, SB_LINEUP, 0);
    // One line back is one column, so the view starts at column 1, whose first item is 2. The
    // click near the corner lands on it.
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 2);
    ua::Click(ua::ClientPoint(list, 10, 10));
    ua::Pump();
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
}

// Changes the host's answer between keys and checks what the list makes of it; each expected
// selection starts from the one before.
TEST(ListBox, KeyboardInputGoesToTheOwnerFirst)
{
    Host host;
    HWND list = host.Add(LBS_WANTKEYBOARDINPUT | LBS_NOTIFY, 7);
    Fill(list, 5);
    SetFocus(list);
    Host::vkey_answer = -2; // the owner handles the key itself
    ua::PressKey(VK_DOWN);
    ua::Pump();
    EXPECT_EQ(Host::vkeys, (std::vector<UINT> { VK_DOWN }));
    // The owner said the key was dealt with, so Down did not select the first item.
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    Host::vkey_answer = 2; // the default action, on item 2
    ua::PressKey(VK_DOWN);
    ua::Pump();
    // Down is carried out as if item 2 were current, which leads to 3.
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);
    Host::vkey_answer = -1; // the default action
    ua::PressKey(VK_UP);
    ua::Pump();
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);

    // An owner-drawn list without strings asks for the item of a letter.
    HWND cells = host.Add(LBS_WANTKEYBOARDINPUT | LBS_OWNERDRAWFIXED, 8, { 10, 150, 160, 250 });
    // Each item's data equals its index, so the letter's place in the alphabet can be read as an
    // item: 'd' selects 3. The '!' afterwards is answered with -2 and changes nothing.
    for (LPARAM data = 0; data < 6; ++data)
        SendMessageA(cells, LB_ADDSTRING, 0, data);
    SetFocus(cells);
    Host::vkey_answer = -1;
    ua::Type("d");
    ua::Pump();
    EXPECT_EQ(Host::chars, "d");
    EXPECT_EQ(SendMessageA(cells, LB_GETCURSEL, 0, 0), 3);
    ua::Type("!");
    ua::Pump();
    EXPECT_EQ(SendMessageA(cells, LB_GETCURSEL, 0, 0), 3);

    // A parent that leaves the message to the default window procedure
    // gets the default action too.
    WNDCLASSA wc {};
    // DefWindowProcA answers -1 to the key question, so the keys act as if no one had been asked.
    // Three times Down goes from no selection to 0, 1 and 2.
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "PlainListParent";
    RegisterClassA(&wc);
    HWND plain = CreateWindowExA(0, "PlainListParent", "", WS_CHILD | WS_VISIBLE, 200, 10, 180, 150, host.window,
                                 nullptr, nullptr, nullptr);
    HWND inner = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_WANTKEYBOARDINPUT | LBS_OWNERDRAWFIXED,
                                 0, 0, 150, 100, plain, nullptr, nullptr, nullptr);
    for (LPARAM data : { 1, 2, 3 })
        SendMessageA(inner, LB_ADDSTRING, 0, data);
    SetFocus(inner);
    for (int i = 0; i < 3; ++i)
        ua::PressKey(VK_DOWN);
    ua::Pump();
    EXPECT_EQ(SendMessageA(inner, LB_GETCURSEL, 0, 0), 2);
}

// Reads back pixels from a list that draws itself, taking its colours from the parent's answer to
// WM_CTLCOLORLISTBOX.
TEST(ListBox, PaintsItemsSelectionAndParentColours)
{
    Host host;
    HWND list = host.Add(LBS_NOINTEGRALHEIGHT, 5, { 10, 10, 160, 110 }, WS_EX_CLIENTEDGE);
    Fill(list, 3);
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    // Set back after the filling, so that only requests made by the painting below are counted.
    Host::colour_requests = 0;
    ua::Pump();
    EXPECT_GT(Host::colour_requests, 0);
    int height = int(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    HDC dc = GetDC(list);
    // The selected item in the highlight colour, its text in the highlight
    // text colour; the others and the empty rest in the window colour.
    EXPECT_EQ(GetPixel(dc, 140, height + height / 2), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(GetPixel(dc, 140, height / 2), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(GetPixel(dc, 140, 90), GetSysColor(COLOR_WINDOW));
    // Counts exact matches within the selected row only. The bound is low because the number of
    // pixels in the letters depends on the font.
    int text = 0;
    for (int x = 0; x < 60; ++x)
        for (int y = height; y < 2 * height; ++y)
            text += GetPixel(dc, x, y) == GetSysColor(COLOR_HIGHLIGHTTEXT);
    EXPECT_GT(text, 5);
    ReleaseDC(list, dc);
}

// The focus rectangle needs both the focus and a UI state that does not hide it; the test takes
// away one and then the other.
TEST(ListBox, FocusRectangleFollowsTheUiState)
{
    Host host;
    HWND list = host.Add(LBS_NOINTEGRALHEIGHT);
    Fill(list, 3);
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    SetFocus(list);
    ua::Pump();
    RECT item {};
    // Taken once: the list does not scroll during the test, so the lambda can go on using this
    // rectangle.
    SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    // The left column of the item holds no text: only the focus rectangle
    // can make it other than the highlight.
    auto dotted = [&] {
        HDC dc = GetDC(list);
        int n = 0;
        for (int y = item.top; y < item.bottom; ++y)
            n += GetPixel(dc, item.left, y) != GetSysColor(COLOR_HIGHLIGHT);
        ReleaseDC(list, dc);
        return n;
    };
    EXPECT_GT(dotted(), 2);
    // UIS_SET with UISF_HIDEFOCUS switches the hiding on and UIS_CLEAR switches it off again; the
    // focus itself does not move.
    SendMessageA(list, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
    ua::Pump();
    EXPECT_EQ(dotted(), 0);
    SendMessageA(list, WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    ua::Pump();
    EXPECT_GT(dotted(), 2);
    SetFocus(host.window);
    ua::Pump();
    EXPECT_EQ(dotted(), 0);
}

// Checks that tab stops need LBS_USETABSTOPS, then finds the stop by looking for the first painted
// pixel of a row.
TEST(ListBox, TabStopsInDialogUnits)
{
    Host host;
    HWND plain = host.Add(0, 1);
    int stop = 40;
    EXPECT_FALSE(SendMessageA(plain, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop)));
    HWND list = host.Add(LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT, 2, { 10, 10, 300, 110 });
    LOGFONTA lf {};
    lf.lfHeight = -11;
    lstrcpynA(lf.lfFaceName, "MS Shell Dlg", LF_FACESIZE);
    HFONT font = CreateFontIndirectA(&lf);
    // Set before the tab stops and before measuring, since a dialog unit depends on the average
    // letter width of the font in use.
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm {};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    EXPECT_TRUE(SendMessageA(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop)));
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("\tX"));
    ua::Pump();
    // The first ink of the row lies at the stop: 40 quarters of the average
    // letter width past the text's margin.
    int height = int(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    dc = GetDC(list);
    // -1 means nothing found yet. The break leaves only the column; the outer loop ends because
    // first is no longer negative.
    int first = -1;
    for (int x = 0; x < 280 && first < 0; ++x)
        for (int y = 0; y < height; ++y)
            if (GetPixel(dc, x, y) != GetSysColor(COLOR_WINDOW)) {
                first = x;
                break;
            }
    ReleaseDC(list, dc);
    // An average width of 6 would give 2 + 40 * 6 / 4 = 62. The ink may begin up to one letter
    // width later, because the X has some space of its own on its left.
    int at = 2 + stop * tm.tmAveCharWidth / 4;
    EXPECT_GE(first, at);
    EXPECT_LT(first, at + tm.tmAveCharWidth);
    // The list goes before the font it still draws with.
    DestroyWindow(list);
    DeleteObject(font);
}

// Turns acceptance on and off at the host while dropping on the list, which does not accept files
// itself.
TEST(ListBox, AcceptsDroppedFiles)
{
    Host host;
    HWND list = host.Add(0);
    // Files dropped where nothing accepts them go nowhere.
    EXPECT_FALSE(ua::DropFiles(list, POINT { 5, 5 }, { "/tmp/a.png" }));
    DragAcceptFiles(host.window, TRUE);
    EXPECT_TRUE(GetWindowLongPtrA(host.window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    // The drop aims at the list but ends at its parent, the window that accepts files.
    ASSERT_TRUE(ua::DropFiles(list, POINT { 5, 6 }, { "/tmp/a.png", "/tmp/b c.jpg" }));
    ua::Pump();
    EXPECT_EQ(Host::dropped, (std::vector<std::string> { "/tmp/a.png", "/tmp/b c.jpg" }));
    // The list stands at (10, 10) in the host, so its point (5, 6) becomes (15, 16).
    EXPECT_EQ(Host::drop_point.x, 15); // in the host's client area
    EXPECT_EQ(Host::drop_point.y, 16);
    DragAcceptFiles(host.window, FALSE);
    EXPECT_FALSE(GetWindowLongPtrA(host.window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

// Builds the dropped block by hand, including malformed ones, and checks that a broken list counts
// as empty instead of being read beyond its end.
TEST(ListBox, DroppedFileListsAreReadWithinTheirBlock)
{
    struct Case {
        const char* name;
        std::vector<BYTE> names; // after the header
        // Counted from the start of the block. The header takes 20 bytes, so 20 is the first byte
        // after it.
        DWORD offset;
        BOOL wide;
        UINT count;
    };
    // A list ends with an empty name, so the last name is followed by two terminators, each two
    // bytes long in the wide form. The rows that expect 0 lack that end or start from an offset
    // outside the names.
    const Case cases[] = {
        { "two names", { 'a', 0, 'b', 'c', 0, 0 }, 20, FALSE, 2 },
        { "wide names", { 'x', 0, 0, 0, 'y', 0, 0, 0, 0, 0 }, 20, TRUE, 2 },
        { "no end", { 'a', 'b' }, 20, FALSE, 0 },
        { "offset past the block", { 'a', 0, 0 }, 400, FALSE, 0 },
        { "offset inside the header", { 'a', 0, 0 }, 4, FALSE, 0 },
        { "wide without its end", { 'x', 0, 'y' }, 20, TRUE, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A movable block is reached only through GlobalLock, and it is unlocked again before the
        // handle is passed on as the drop.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(DROPFILES) + c.names.size());
        auto* bytes = static_cast<BYTE*>(GlobalLock(block));
        DROPFILES header { c.offset, { 3, 4 }, FALSE, c.wide };
        std::memcpy(bytes, &header, sizeof header);
        std::memcpy(bytes + sizeof header, c.names.data(), c.names.size());
        GlobalUnlock(block);
        auto drop = reinterpret_cast<HDROP>(block);
        EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), c.count);
        if (c.count) {
            char name[4] = "";
            // Without a buffer the answer is the length needed, not counting the terminator: 2 for
            // "bc" and 1 for "y".
            EXPECT_EQ(DragQueryFileA(drop, 1, nullptr, 0), c.wide ? 1u : 2u);
            // A size of 2 leaves room for one character and the terminator, so "bc" arrives as
            // "b".
            EXPECT_EQ(DragQueryFileA(drop, 1, name, 2), 1u); // cut to the buffer
            EXPECT_STREQ(name, c.wide ? "y" : "b");
            // Index 2 is one past the last of the two names and gives no characters.
            EXPECT_EQ(DragQueryFileA(drop, 2, name, 4), 0u);
        }
        // Frees the block as well, so there is no GlobalFree here.
        DragFinish(drop);
    }
}

} // namespace
