// The "ComboBox" control: its messages and notifications, choosing from
// the dropped list with the mouse and with the keyboard, owner drawing, and
// the edit of the editable kinds.
#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// A top-level window that keeps what its combo boxes tell and ask it.
struct Host {
    // Only the code is kept, not the id. Static, as the window procedure has no Host pointer, and
    // so emptied by each constructor.
    static inline std::vector<int> log; // notification codes of WM_COMMAND
    static inline std::vector<DRAWITEMSTRUCT> drawn;
    // Stored after Proc has filled in the height, so an entry holds both the question and the
    // answer.
    static inline std::vector<MEASUREITEMSTRUCT> measured;
    // The one combo box to be filled when it drops. Null, as the constructor leaves it, switches
    // this off for the other tests.
    static inline HWND filled_on_drop = nullptr;

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
    {
        switch (message) {
        case WM_COMMAND:
            // Logged before the list is filled. The filling below happens only while the list is
            // empty, so dropping it a second time adds nothing.
            log.push_back(HIWORD(wparam));
            // A combo box may be filled the moment its list drops.
            if (HIWORD(wparam) == CBN_DROPDOWN && filled_on_drop == reinterpret_cast<HWND>(lparam)
                && !SendMessageA(filled_on_drop, CB_GETCOUNT, 0, 0))
                for (const char* text : { "late 1", "late 2" })
                    SendMessageA(filled_on_drop, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            return 0;
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
            // An item id of -1 asks for the height of the field, any other for that of a list
            // item. The two heights differ so that a test can tell which one was used.
            item->itemHeight = item->itemID == UINT(-1) ? 24 : 18;
            measured.push_back(*item);
            return TRUE;
        }
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
            drawn.push_back(*item);
            FillRect(item->hDC, &item->rcItem,
                     GetSysColorBrush((item->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW));
            return TRUE;
        }
        }
        return DefWindowProcA(hwnd, message, wparam, lparam);
    }

    HWND window;
    // The top can be chosen so that a test can put the window near the lower edge of the screen.
    explicit Host(int y = 20)
    {
        // A local static, so the class is registered once however many hosts follow; a second
        // registration of the same name would fail.
        static ATOM atom = [] {
            WNDCLASSA wc {};
            wc.lpfnWndProc = Proc;
            wc.lpszClassName = "ComboBoxHost";
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
            return RegisterClassA(&wc);
        }();
        (void)atom;
        // Emptied before the window is created. Measuring comes later, while a combo box is being
        // added, and so stays in the record.
        log.clear();
        drawn.clear();
        measured.clear();
        filled_on_drop = nullptr;
        window = CreateWindowExA(0, "ComboBoxHost", "host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, y, 400, 300,
                                 nullptr, nullptr, nullptr, nullptr);
        // Key presses go to the active window's thread and focus, so the keyboard tests depend on
        // this.
        SetActiveWindow(window);
    }
    // Destroys the combo boxes with it, as they are its children.
    ~Host() { DestroyWindow(window); }

    // The height of the rectangle covers the field and the dropped list together. The default is
    // 150 wide and 150 high, of which a closed box shows only the field.
    HWND Add(DWORD style, int id = 8, RECT r = { 10, 10, 160, 160 })
    {
        // For a child window the menu argument carries the control id, which comes back in CtlID
        // when something is drawn or measured.
        return CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, window, reinterpret_cast<HMENU>(uintptr_t(id)),
                               nullptr, nullptr);
    }
};

// Adds the texts one by one. With CBS_SORT the index of an item is its sorted place, not its place
// in this call.
void Fill(HWND combo, std::initializer_list<const char*> texts)
{
    for (const char* text : texts)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

HWND ListOf(HWND combo)
{
    // The pop-up list of the combo box: the one "ComboLBox" that is shown.
    HWND found = nullptr;
    // A dropped list is a top-level window, not a child of the combo box, so the search runs over
    // the top level. Passing the last window found makes it go on from there.
    for (HWND w = FindWindowExA(nullptr, nullptr, "ComboLBox", nullptr); w;
         w = FindWindowExA(nullptr, w, "ComboLBox", nullptr))
        if (IsWindowVisible(w))
            found = w;
    (void)combo;
    // Null when no list is shown. With several shown it would be the last one found, so a test
    // should have only one list dropped at a time.
    return found;
}

// The middle of an item in screen coordinates, ready for the mouse. The item must exist and be in
// view: for an unknown index the rectangle stays empty and the result is the corner of the list.
POINT ListItemPoint(HWND list, int index)
{
    RECT r {};
    SendMessageA(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
    return ua::ClientPoint(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

std::string TextOf(HWND combo)
{
    return ua::TextOf(combo);
}

// Alt is held around the arrow key, so that the combo box sees Alt+Down and not a plain Down.
void AltDown()
{
    ua::KeyDown(VK_MENU);
    ua::PressKey(VK_DOWN);
    ua::KeyUp(VK_MENU);
}

TEST(ComboBox, MessageInterfaceOfADropDownList)
{
    Host host;
    HWND combo = host.Add(CBS_DROPDOWNLIST | CBS_SORT);
    ASSERT_NE(combo, nullptr);
    // Added out of order and in mixed case. Sorted without regard to case they become Alpha 0,
    // beta 1 and gamma 2, the indices that the table uses.
    Fill(combo, { "gamma", "Alpha", "beta" });
    // The window keeps the height of its field; the rest is the list's.
    RECT window {};
    GetWindowRect(combo, &window);
    EXPECT_LT(window.bottom - window.top, 30);
    EXPECT_GT(window.bottom - window.top, 16);
    // One message and its result. The last parameter is the text where there is one, otherwise the
    // value.
    struct Case {
        const char* name;
        UINT message;
        WPARAM wparam;
        const char* text;
        LPARAM value;
        LRESULT expected;
    };
    // The rows run in order on one combo box, each on the state the last one left. With gamma
    // selected at 2, inserting zeta at 0 moves it to 3, as CB_INSERTSTRING does not sort. Deleting
    // zeta leaves three items, so beta is at 1 when its text is set.
    const Case cases[] = {
        { "count", CB_GETCOUNT, 0, nullptr, 0, 3 },
        { "sorted", CB_FINDSTRINGEXACT, WPARAM(-1), "alpha", 0, 0 },
        { "prefix", CB_FINDSTRING, WPARAM(-1), "G", 0, 2 },
        { "no such prefix", CB_FINDSTRING, WPARAM(-1), "x", 0, CB_ERR },
        { "nothing selected", CB_GETCURSEL, 0, nullptr, 0, CB_ERR },
        { "select", CB_SETCURSEL, 1, nullptr, 0, 1 },
        { "selected", CB_GETCURSEL, 0, nullptr, 0, 1 },
        { "text length", CB_GETLBTEXTLEN, 2, nullptr, 0, 5 },
        { "text length past the end", CB_GETLBTEXTLEN, 3, nullptr, 0, CB_ERR },
        { "select out of range", CB_SETCURSEL, 9, nullptr, 0, CB_ERR },
        { "which clears the selection", CB_GETCURSEL, 0, nullptr, 0, CB_ERR },
        { "select by prefix", CB_SELECTSTRING, WPARAM(-1), "GAM", 0, 2 },
        { "selected by prefix", CB_GETCURSEL, 0, nullptr, 0, 2 },
        { "select by a missing prefix", CB_SELECTSTRING, WPARAM(-1), "q", 0, CB_ERR },
        { "kept", CB_GETCURSEL, 0, nullptr, 0, 2 },
        { "item data", CB_SETITEMDATA, 0, nullptr, 42, TRUE },
        { "item data read", CB_GETITEMDATA, 0, nullptr, 0, 42 },
        { "insert", CB_INSERTSTRING, 0, "zeta", 0, 0 },
        { "the selection moves along", CB_GETCURSEL, 0, nullptr, 0, 3 },
        { "delete", CB_DELETESTRING, 0, nullptr, 0, 3 },
        { "delete past the end", CB_DELETESTRING, 5, nullptr, 0, CB_ERR },
        { "no edit: no edit selection", CB_SETEDITSEL, 0, nullptr, MAKELPARAM(0, 2), CB_ERR },
        { "no edit: no limit", CB_LIMITTEXT, 5, nullptr, 0, CB_ERR },
        { "dropped width no less than the box", CB_SETDROPPEDWIDTH, 20, nullptr, 0, 150 },
        { "a wider dropped width", CB_SETDROPPEDWIDTH, 220, nullptr, 0, 220 },
        { "dropped width", CB_GETDROPPEDWIDTH, 0, nullptr, 0, 220 },
        { "not dropped", CB_GETDROPPEDSTATE, 0, nullptr, 0, FALSE },
        { "field height out of range", CB_SETITEMHEIGHT, WPARAM(-1), nullptr, 300, CB_ERR },
        { "set the text of an item", WM_SETTEXT, 0, "beta", 0, TRUE },
        { "which selects it", CB_GETCURSEL, 0, nullptr, 0, 1 },
        { "a text no item has", WM_SETTEXT, 0, "omega", 0, CB_ERR },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LPARAM lparam = c.text ? reinterpret_cast<LPARAM>(c.text) : c.value;
        EXPECT_EQ(SendMessageA(combo, c.message, c.wparam, lparam), c.expected);
    }
    // The window text of a drop-down list is its selected item's.
    EXPECT_EQ(TextOf(combo), "beta");
    char text[16] = "";
    // The length returned does not count the terminating null.
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text)), 5);
    EXPECT_STREQ(text, "gamma");
    EXPECT_EQ(SendMessageA(combo, CB_RESETCONTENT, 0, 0), CB_OKAY);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(TextOf(combo), "");
    // None of it is the user's doing: nothing was told.
    EXPECT_TRUE(Host::log.empty());
}

TEST(ComboBox, ChoosingFromTheDroppedListWithTheMouse)
{
    Host host;
    HWND combo = host.Add(CBS_DROPDOWNLIST);
    Fill(combo, { "red", "green", "blue", "yellow" });
    // Gives the box an old choice, so that highlighting and taking can be told apart.
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    ua::Pump();

    ua::ClickWindow(combo);
    ua::Pump();
    EXPECT_EQ(Host::log, (std::vector<int> { CBN_SETFOCUS, CBN_DROPDOWN }));
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    HWND list = ListOf(combo);
    ASSERT_NE(list, nullptr);
    // With the capture the list hears of clicks outside itself, which is how the click on the host
    // further down can close it.
    EXPECT_EQ(GetCapture(), list);
    EXPECT_EQ(GetFocus(), combo); // the focus stays with the combo box
    EXPECT_EQ(GetActiveWindow(), host.window);
    RECT box {}, dropped {};
    GetWindowRect(combo, &box);
    GetWindowRect(list, &dropped);
    EXPECT_EQ(dropped.top, box.bottom);
    EXPECT_EQ(dropped.left, box.left);
    EXPECT_EQ(dropped.right, box.right);
    // More than four item heights: the items fit without scrolling, with the frame on top.
    EXPECT_GT(dropped.bottom - dropped.top, 4 * int(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0)));

    // Moving over the items highlights them without telling; the click takes.
    Host::log.clear();
    // Two moves, so that the highlight has to leave one item for another.
    ua::MoveMouse(ListItemPoint(list, 3));
    ua::MoveMouse(ListItemPoint(list, 2));
    ua::Pump();
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
    // The list already has the new item highlighted, while the field still shows the old choice.
    EXPECT_EQ(TextOf(combo), "red");
    EXPECT_TRUE(Host::log.empty());
    ua::Click(ListItemPoint(list, 2));
    ua::Pump();
    // The change is told before the list closes, and CBN_CLOSEUP comes last.
    EXPECT_EQ(Host::log, (std::vector<int> { CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP }));
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(TextOf(combo), "blue");

    // A click outside closes the list and keeps the old choice.
    ua::ClickWindow(combo);
    ua::Pump();
    ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    // Moves the highlight to another item first; without that, a cancel that wrongly took the
    // highlighted item would go unnoticed.
    ua::MoveMouse(ListItemPoint(list, 0));
    Host::log.clear();
    // Inside the host's 400 by 300 pixels, but to the right of both the box and its list.
    ua::Click(ua::ClientPoint(host.window, 350, 250));
    ua::Pump();
    EXPECT_EQ(Host::log, (std::vector<int> { CBN_SELENDCANCEL, CBN_CLOSEUP }));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);

    // A click on the combo box itself closes it again, and so does the
    // focus going elsewhere.
    ua::ClickWindow(combo);
    // The first click drops the list and the second, on the same spot, must close it and not drop
    // it afresh.
    ua::ClickWindow(combo);
    ua::Pump();
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    Host::log.clear();
    // The notifications are sent while the focus changes, so the log is complete without pumping.
    // The list is closed before the loss of focus is told.
    SetFocus(host.window);
    EXPECT_EQ(Host::log, (std::vector<int> { CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_KILLFOCUS }));
}

TEST(ComboBox, ChoosingWithTheKeyboard)
{
    Host host;
    HWND combo = host.Add(CBS_DROPDOWNLIST);
    Fill(combo, { "one", "two", "three", "four", "five" });
    SetFocus(combo);
    ua::Pump();
    struct Step {
        const char* name;
        std::function<void()> keys;
        // The exact notifications that the step's keys cause, in order. An empty list means that
        // the parent must hear nothing.
        std::vector<int> told;
        // What CB_GETCURSEL answers after the step. With the list dropped this follows the
        // highlight, before anything is taken.
        int selected;
        bool dropped;
    };
    // The steps form one session, each going on from the last. End goes to 4, two Ups in the
    // dropped list lead to 2 and Enter takes it. Down then highlights 3, and Escape goes back to
    // 2. From "one", the letter "t" finds "two" and then "three".
    const Step steps[] = {
        { "down selects the first", [] { ua::PressKey(VK_DOWN); }, { CBN_SELCHANGE }, 0, false },
        { "down again", [] { ua::PressKey(VK_DOWN); }, { CBN_SELCHANGE }, 1, false },
        { "up", [] { ua::PressKey(VK_UP); }, { CBN_SELCHANGE }, 0, false },
        { "up at the top tells nothing", [] { ua::PressKey(VK_UP); }, {}, 0, false },
        { "end", [] { ua::PressKey(VK_END); }, { CBN_SELCHANGE }, 4, false },
        { "F4 drops the list", [] { ua::PressKey(VK_F4); }, { CBN_DROPDOWN }, 4, true },
        { "arrows in the dropped list only highlight",
          [] {
              ua::PressKey(VK_UP);
              ua::PressKey(VK_UP);
          },
          {},
          2,
          true },
        { "Enter takes", [] { ua::PressKey(VK_RETURN); }, { CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP }, 2, false },
        { "Alt+Down drops it", AltDown, { CBN_DROPDOWN }, 2, true },
        { "down in the list", [] { ua::PressKey(VK_DOWN); }, {}, 3, true },
        { "Escape puts the old choice back",
          [] { ua::PressKey(VK_ESCAPE); },
          { CBN_SELENDCANCEL, CBN_CLOSEUP },
          2,
          false },
        { "F4 twice takes what is highlighted",
          [] {
              // The second F4 closes the list like Enter, not like Escape, so the item that Home
              // went to is taken.
              ua::PressKey(VK_F4);
              ua::PressKey(VK_HOME);
              ua::PressKey(VK_F4);
          },
          { CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP },
          0,
          false },
        { "a letter selects the next item starting with it", [] { ua::Type("t"); }, { CBN_SELCHANGE }, 1, false },
        { "the same letter goes on to the next", [] { ua::Type("t"); }, { CBN_SELCHANGE }, 2, false },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Host::log.clear();
        step.keys();
        ua::Pump();
        EXPECT_EQ(Host::log, step.told);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), step.selected);
        EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0, step.dropped);
    }
    // With the extended interface Down drops the list and F4 does nothing.
    EXPECT_EQ(SendMessageA(combo, CB_SETEXTENDEDUI, TRUE, 0), CB_OKAY);
    // The selection is at 2 here. F4 must add nothing to the log; the first Down only drops the
    // list, the second highlights 3 and Enter takes it.
    EXPECT_TRUE(SendMessageA(combo, CB_GETEXTENDEDUI, 0, 0));
    Host::log.clear();
    ua::PressKey(VK_F4);
    ua::PressKey(VK_DOWN);
    ua::PressKey(VK_DOWN);
    ua::PressKey(VK_RETURN);
    ua::Pump();
    EXPECT_EQ(Host::log, (std::vector<int> { CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP }));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 3);
    SendMessageA(combo, CB_SETEXTENDEDUI, FALSE, 0);

    // While dropped, Enter and Escape belong to the combo box, not the dialog.
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // The dialog manager passes the key's message along with WM_GETDLGCODE. It is built by hand
    // here, so that the answer can be asked for without a dialog.
    MSG enter { combo, WM_KEYDOWN, VK_RETURN, 0, 0, {} };
    EXPECT_TRUE(SendMessageA(combo, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTALLKEYS);
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    // The same question with the list closed: the key must go back to the dialog, or Enter could
    // no longer press its default button.
    EXPECT_FALSE(SendMessageA(combo, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTALLKEYS);
}

TEST(ComboBox, DropsAboveWhenTheScreenHasNoRoomBelowAsWideAsAsked)
{
    int screen = GetSystemMetrics(SM_CYSCREEN);
    // The host begins 120 pixels above the lower edge and the box 60 further down. That leaves
    // less than 60 pixels below the field, too few for ten items.
    Host host(screen - 120);
    HWND combo = host.Add(CBS_DROPDOWNLIST, 8, { 10, 60, 160, 260 });
    Fill(combo, { "a", "b", "c", "d", "e", "f", "g", "h", "i", "j" });
    // Wider than the box, which is 150, so the width of the list must come from this call.
    SendMessageA(combo, CB_SETDROPPEDWIDTH, 240, 0);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = ListOf(combo);
    ASSERT_NE(list, nullptr);
    RECT box {}, dropped {};
    GetWindowRect(combo, &box);
    GetWindowRect(list, &dropped);
    EXPECT_EQ(dropped.bottom, box.top);
    EXPECT_EQ(dropped.right - dropped.left, 240);
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    // Closing by message tells of the dropping and the closing only: no choice was made or
    // cancelled.
    EXPECT_EQ(Host::log, (std::vector<int> { CBN_DROPDOWN, CBN_CLOSEUP }));
}

TEST(ComboBox, TheDroppedListScrollsAndStaysDropped)
{
    Host host;
    // 100 pixels high in all, so the twenty entries added below cannot be shown at once.
    HWND combo = host.Add(CBS_DROPDOWNLIST | WS_VSCROLL, 8, { 10, 10, 160, 110 });
    // The scroll bar style is the list's: the box itself keeps its width.
    RECT client {};
    GetClientRect(combo, &client);
    // The full 150 pixels: a scroll bar on the box itself would have taken some of them.
    EXPECT_EQ(client.right, 150);
    EXPECT_FALSE(GetWindowLongPtrA(combo, GWL_STYLE) & WS_VSCROLL);
    for (int i = 0; i < 20; ++i)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("entry " + std::to_string(i)).c_str()));
    ua::ClickWindow(combo);
    ua::Pump();
    HWND list = ListOf(combo);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(GetWindowLongPtrA(list, GWL_STYLE) & WS_VSCROLL);
    // The down arrow of the list's own scroll bar.
    RECT dropped {};
    GetWindowRect(list, &dropped);
    // Six pixels in from the lower right corner is on the arrow at the end of the scroll bar.
    ua::Click(POINT { dropped.right - 6, dropped.bottom - 6 });
    ua::Pump();
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 1);
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    // The scroll bar has its own use for the mouse while it is pressed. The list must hold the
    // capture again afterwards, or a click outside would no longer close it.
    EXPECT_EQ(GetCapture(), list);
    // The wheel, turned over the combo box that has the focus, scrolls it too.
    ua::Wheel(ua::CenterOf(combo), -WHEEL_DELTA);
    ua::Pump();
    // One notch scrolls three lines, from 1 to 4, so entry 5 is in view for the click below.
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 4);
    ua::Click(ListItemPoint(list, 5));
    ua::Pump();
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 5);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
}

// An owner that destroys the combo box while it tells of the choice.
LRESULT CALLBACK DestroyingOwner(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The owner's user data holds the code at which to destroy the combo box, whose handle comes
    // in the last parameter.
    if (message == WM_COMMAND && HIWORD(wparam) == UINT(GetWindowLongPtrA(hwnd, GWLP_USERDATA))) {
        // Logged before the window is destroyed, so anything told during or after that would come
        // behind it and show up as the last entry.
        Host::log.push_back(HIWORD(wparam));
        DestroyWindow(reinterpret_cast<HWND>(lparam));
        return 0;
    }
    if (message == WM_COMMAND)
        Host::log.push_back(HIWORD(wparam));
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

TEST(ComboBox, AnOwnerMayDestroyItWhileItTells)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = DestroyingOwner;
    wc.lpszClassName = "DestroyingComboOwner";
    RegisterClassA(&wc);
    // The codes are points at which the combo box is in the middle of its work and has to notice,
    // once the owner returns, that its window is gone.
    for (int code : { CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_SELENDCANCEL, CBN_KILLFOCUS }) {
        SCOPED_TRACE(code);
        Host host;
        HWND owner = CreateWindowExA(0, "DestroyingComboOwner", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, host.window,
                                     nullptr, nullptr, nullptr);
        // Set before the combo box exists, so the owner knows its code from the first notification
        // on.
        SetWindowLongPtrA(owner, GWLP_USERDATA, code);
        HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 150, 100,
                                     owner, reinterpret_cast<HMENU>(3), nullptr, nullptr);
        Fill(combo, { "a", "b", "c" });
        SetFocus(combo);
        // Drops what the focus told, so the log begins with the keys.
        Host::log.clear();
        // The same keys serve for the different codes. Where the box is destroyed as it drops, the
        // later keys find no combo box and must do no harm.
        ua::PressKey(VK_F4);
        ua::PressKey(VK_DOWN);
        ua::PressKey(code == CBN_SELENDCANCEL ? VK_ESCAPE : VK_RETURN);
        ua::Pump();
        // The keys have closed the list without taking the focus away. It is dropped once more, so
        // that the box loses the focus with its list open and has to close that first.
        if (code == CBN_KILLFOCUS) {
            SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
            SetFocus(host.window);
        }
        EXPECT_FALSE(IsWindow(combo));
        ASSERT_FALSE(Host::log.empty());
        EXPECT_EQ(Host::log.back(), code); // nothing told after it
        // The dropped list had the capture. Left behind, it would keep the mouse from the windows
        // that remain.
        EXPECT_EQ(GetCapture(), nullptr);
        ua::Pump();
    }
}

TEST(ComboBox, ItsWindowMayGoWhileTheListIsDropped)
{
    for (DWORD kind : { DWORD(CBS_DROPDOWNLIST), DWORD(CBS_DROPDOWN) }) {
        // Held by pointer so that the host can be destroyed in the middle of the test, with the
        // list still open.
        auto host = std::make_unique<Host>();
        HWND combo = host->Add(kind | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
        Fill(combo, { "a", "b" });
        SetFocus(combo);
        SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
        // Fetched while it is visible, since ListOf could not find it afterwards.
        HWND list = ListOf(combo);
        ASSERT_NE(list, nullptr);
        host.reset();
        EXPECT_FALSE(IsWindow(combo));
        // The list is no child of the host or of the combo box, so it does not go by itself: the
        // combo box has to take it along.
        EXPECT_FALSE(IsWindow(list));
        EXPECT_EQ(GetCapture(), nullptr);
        // Handles whatever was still queued for the windows that are gone.
        ua::Pump();
    }
}

TEST(ComboBox, OwnerDrawnFieldAndItems)
{
    Host host;
    HWND combo = host.Add(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 12);
    // Both questions are asked while the box is being created, first for the field and then once
    // for the items, as the height is fixed.
    ASSERT_EQ(Host::measured.size(), 2u);
    EXPECT_EQ(Host::measured[0].CtlType, UINT(ODT_COMBOBOX));
    EXPECT_EQ(Host::measured[0].CtlID, 12u);
    EXPECT_EQ(Host::measured[0].itemID, UINT(-1));
    EXPECT_EQ(Host::measured[1].itemID, 0u);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, WPARAM(-1), 0), 24);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0), 18);
    Fill(combo, { "Arial", "Courier New", "Times New Roman" });
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    SendMessageA(combo, CB_SETITEMDATA, 1, 99);
    // Only what is painted after the selection and the item data were set counts here.
    Host::drawn.clear();
    ua::Pump();
    ASSERT_EQ(Host::drawn.size(), 1u);
    // Refers into the vector, so it must not be used once that is cleared for the next part.
    const DRAWITEMSTRUCT& field = Host::drawn[0];
    EXPECT_EQ(field.CtlType, UINT(ODT_COMBOBOX));
    EXPECT_EQ(field.itemID, 1u);
    EXPECT_EQ(field.itemData, 99u);
    EXPECT_EQ(field.hwndItem, combo);
    EXPECT_TRUE(field.itemState & ODS_COMBOBOXEDIT);
    EXPECT_FALSE(field.itemState & ODS_SELECTED);
    // With the focus the field is drawn selected.
    Host::drawn.clear();
    SetFocus(combo);
    ua::Pump();
    ASSERT_FALSE(Host::drawn.empty());
    EXPECT_EQ(Host::drawn.back().itemState & (ODS_COMBOBOXEDIT | ODS_SELECTED | ODS_FOCUS),
              UINT(ODS_COMBOBOXEDIT | ODS_SELECTED | ODS_FOCUS));
    // The dropped list's items are drawn for the combo box too.
    Host::drawn.clear();
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    ua::Pump();
    std::vector<UINT> items;
    // The field may be drawn again while the list drops. ODS_COMBOBOXEDIT marks those drawings, so
    // they are left out here.
    for (const DRAWITEMSTRUCT& d : Host::drawn)
        if (!(d.itemState & ODS_COMBOBOXEDIT)) {
            items.push_back(d.itemID);
            EXPECT_EQ(d.CtlType, UINT(ODT_COMBOBOX));
            EXPECT_EQ(d.CtlID, 12u);
            EXPECT_EQ(d.hwndItem, combo);
            EXPECT_EQ(d.rcItem.bottom - d.rcItem.top, 18);
        }
    // Each item is drawn exactly once and from top to bottom; a second drawing would show as a
    // repeated number.
    EXPECT_EQ(items, (std::vector<UINT> { 0, 1, 2 }));
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST(ComboBox, TheListCanBeFilledAsItDrops)
{
    Host host;
    HWND combo = host.Add(CBS_DROPDOWNLIST);
    // Set after the host's constructor, which clears it. The box is still empty, the condition for
    // Proc to fill it.
    Host::filled_on_drop = combo;
    ua::ClickWindow(combo);
    ua::Pump();
    HWND list = ListOf(combo);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
    RECT dropped {};
    GetWindowRect(list, &dropped);
    // Two items and the frame: the list is no taller than they need.
    EXPECT_EQ(dropped.bottom - dropped.top, 2 * SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0) + 2);
    ua::Click(ListItemPoint(list, 1));
    ua::Pump();
    EXPECT_EQ(TextOf(combo), "late 2");
}

TEST(ComboBox, EditableDropDownTalksThroughItsEdit)
{
    Host host;
    HWND combo = host.Add(CBS_DROPDOWN | CBS_AUTOHSCROLL);
    // The edit is a child of the combo box with the id 1001.
    HWND edit = GetDlgItem(combo, 1001);
    ASSERT_NE(edit, nullptr);
    Fill(combo, { "10", "12", "14", "16" });
    // Focus goes to the edit; the parent hears of it once.
    SetFocus(combo);
    ua::Pump();
    EXPECT_EQ(GetFocus(), edit);
    // The focus goes first to the box and then to its edit, but for the parent that is one and the
    // same control.
    EXPECT_EQ(Host::log, (std::vector<int> { CBN_SETFOCUS }));
    Host::log.clear();
    ua::Type("7");
    ua::Pump();
    EXPECT_EQ(Host::log, (std::vector<int> { CBN_EDITUPDATE, CBN_EDITCHANGE }));
    EXPECT_EQ(TextOf(combo), "7");

    // Choosing an item puts its text into the edit.
    Host::log.clear();
    // The text "7" is no item, so nothing is selected and Down begins at the first.
    ua::PressKey(VK_DOWN);
    ua::Pump();
    EXPECT_EQ(Host::log, (std::vector<int> { CBN_SELCHANGE }));
    EXPECT_EQ(TextOf(combo), "10");
    // A text of no item leaves nothing selected; one of an item selects it.
    SetWindowTextA(combo, "18");
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(TextOf(edit), "18");
    SetWindowTextA(combo, "14");
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    // The log was last cleared before the key, so neither the chosen item nor the two texts set by
    // the program count as an edit by the user.
    EXPECT_EQ(std::count(Host::log.begin(), Host::log.end(), CBN_EDITCHANGE), 0);

    // The edit's selection and limit through the combo box.
    EXPECT_EQ(SendMessageA(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, 1)), TRUE);
    DWORD start = 0, end = 0;
    SendMessageA(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 1u);
    EXPECT_EQ(SendMessageA(combo, CB_LIMITTEXT, 3, 0), TRUE);
    // Emptied so that the limit works on typing alone: of five characters three get through.
    SetWindowTextA(edit, "");
    ua::Type("12345");
    ua::Pump();
    EXPECT_EQ(TextOf(combo), "123");

    // Typed into with the list dropped, the list follows the text.
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // The list is open and the edit empty, so the selection found below can only come from the
    // typed text.
    SetWindowTextA(edit, "");
    ua::Type("16");
    ua::Pump();
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 3);
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    // Empties the edit, which still says "16". The same text after the click on the item then
    // proves that the click put it there.
    SetWindowTextA(edit, "");

    // The button drops the list; a click on an item fills the edit.
    RECT box {};
    GetClientRect(combo, &box);
    // Six pixels from the right edge, halfway down: on the button and not on the edit.
    ua::Click(ua::ClientPoint(combo, box.right - 6, box.bottom / 2));
    ua::Pump();
    HWND list = ListOf(combo);
    ASSERT_NE(list, nullptr);
    ua::Click(ListItemPoint(list, 3));
    ua::Pump();
    EXPECT_EQ(TextOf(combo), "16");
    EXPECT_EQ(GetFocus(), edit);

    Host::log.clear();
    SetFocus(host.window);
    // The list is closed by now, so there is nothing to cancel and only the loss of the focus is
    // told.
    EXPECT_EQ(Host::log, (std::vector<int> { CBN_KILLFOCUS }));
}

// A DIALOGEX template with one combo box and an OK button.
std::vector<BYTE> ComboDialog(DWORD combo_style)
{
    std::vector<BYTE> bytes;
    auto word = [&](WORD w) { bytes.push_back(BYTE(w)), bytes.push_back(BYTE(w >> 8)); };
    auto dword = [&](DWORD d) { word(WORD(d)), word(WORD(d >> 16)); };
    auto text = [&](const char* t) {
        for (; *t; ++t)
            word(WORD(BYTE(*t)));
        word(0);
    };
    // One control of the extended template. Its id takes four bytes, and its class is given by
    // name instead of by number. The word at the end says that no creation data follows.
    auto item = [&](const char* cls, DWORD id, DWORD style, short x, short y, short cx, short cy) {
        // Each control must start on a multiple of four bytes, counted from the start of the
        // template.
        while (bytes.size() % 4)
            bytes.push_back(0);
        dword(0), dword(0), dword(style | WS_CHILD | WS_VISIBLE), word(WORD(x)), word(WORD(y)), word(WORD(cx)),
            word(WORD(cy)), dword(id);
        text(cls), text(""), word(0);
    };
    // 1 and 0xFFFF mark the extended form. The 2 at the end is the number of controls and must
    // match the calls of item below.
    word(1), word(0xFFFF), dword(0), dword(0), dword(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT), word(2);
    word(10), word(10), word(160), word(100), word(0), word(0), text("Choose");
    // The font is there because the style has DS_SETFONT: size, weight, a byte each for italic and
    // character set, then the name. Without that style these bytes would be read as the first
    // control.
    word(8), word(FW_NORMAL), bytes.push_back(0), bytes.push_back(0), text("MS Shell Dlg");
    // The dialog procedures below find the combo box by the id 200.
    item("ComboBox", 200, combo_style | WS_TABSTOP, 4, 4, 80, 60);
    item("Button", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 100, 4, 50, 14);
    return bytes;
}

// Global, since the dialog procedure is a plain function. The test clears it for each kind.
std::vector<std::string> g_dialog_log;

INT_PTR CALLBACK ChooseProc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        // The box is not sorted, so the indices follow this order: "south" is 2.
        for (const char* t : { "north", "east", "south", "west" })
            SendDlgItemMessageA(dialog, 200, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        SendDlgItemMessageA(dialog, 200, CB_SETCURSEL, 0, 0);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wparam) == 200 && HIWORD(wparam) == CBN_SELENDOK) {
            char chosen[16] = "";
            // Read while the notification is being handled: the field must show the new choice by
            // then, even though the list is only just closing.
            GetDlgItemTextA(dialog, 200, chosen, sizeof chosen);
            g_dialog_log.push_back(std::string("chose ") + chosen);
        } else if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
            g_dialog_log.push_back(LOWORD(wparam) == IDOK ? "ok" : "cancel");
            EndDialog(dialog, LOWORD(wparam));
        }
        return TRUE;
    }
    return FALSE;
}

TEST(ComboBox, EnterAndEscapeCloseTheDroppedListBeforeTheDialog)
{
    for (DWORD kind : { DWORD(CBS_DROPDOWNLIST), DWORD(CBS_DROPDOWN) }) {
        SCOPED_TRACE(kind == CBS_DROPDOWN ? "drop-down" : "drop-down list");
        std::vector<BYTE> dialog = ComboDialog(kind);
        g_dialog_log.clear();
        // From "north", two Downs lead to "south". The second round highlights "west" and drops it
        // again, so it never gets into the log.
        ua::AnswerNextModal([](HWND) {
            ua::PressKey(VK_F4);
            ua::PressKey(VK_DOWN);
            ua::PressKey(VK_DOWN);
            ua::PressKey(VK_RETURN); // takes "south"; the dialog stays
            ua::PressKey(VK_F4);
            ua::PressKey(VK_DOWN);
            ua::PressKey(VK_ESCAPE); // closes the list only
            ua::PressKey(VK_RETURN); // now the dialog's default button
        });
        EXPECT_EQ(DialogBoxIndirectParamA(nullptr, reinterpret_cast<const DLGTEMPLATE*>(dialog.data()), nullptr,
                                          ChooseProc, 0),
                  IDOK);
        // Two entries and no more: the first Enter did not press OK, and Escape neither chose
        // anything nor closed the dialog.
        EXPECT_EQ(g_dialog_log, (std::vector<std::string> { "chose south", "ok" }));
    }
}

// What a combo box answered while its dialog and then itself were being
// destroyed.
struct Answers {
    // -2 is neither a count nor CB_ERR, so answers that were never collected cannot pass for real
    // ones.
    LRESULT count = -2;
    LRESULT selected = -2;
    std::string item;
    bool list_alive = false;
};
Answers g_dialog_destroyed;
Answers g_combo_destroyed;
// Set by the test before it destroys the dialog, so that AnswersOf can ask whether the list window
// is still there.
HWND g_list = nullptr;
WNDPROC g_combo_proc = nullptr;

// Asks the combo box as any program would, through its messages. Item 1 stands for the texts; if
// it cannot be read, the string stays empty.
Answers AnswersOf(HWND combo)
{
    Answers a;
    a.count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    a.selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    char text[16] = "";
    if (SendMessageA(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text)) > 0)
        a.item = text;
    a.list_alive = IsWindow(g_list) != FALSE;
    return a;
}

// Reads the combo box on its own WM_DESTROY, before its procedure sees it.
LRESULT CALLBACK ReadingComboProc(HWND combo, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Asked before the message is passed on, because the combo box's own procedure may let go of
    // its list while handling it.
    if (message == WM_DESTROY)
        g_combo_destroyed = AnswersOf(combo);
    return CallWindowProcA(g_combo_proc, combo, message, wparam, lparam);
}

INT_PTR CALLBACK ReadOnDestroyProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        HWND combo = GetDlgItem(dialog, 200);
        for (const char* t : { "north", "east", "south", "west" })
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        // Neither the first item nor the initial state, so a selection that was reset on the way
        // would show.
        SendMessageA(combo, CB_SETCURSEL, 2, 0);
        // Installed after the box is filled; the procedure it replaces is needed to pass messages
        // on.
        g_combo_proc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ReadingComboProc)));
        return TRUE;
    }
    // A window is told of its destruction before its children are, so the combo box is still whole
    // here.
    case WM_DESTROY:
        g_dialog_destroyed = AnswersOf(GetDlgItem(dialog, 200));
        return TRUE;
    }
    return FALSE;
}

// With null as the parent it lists the top-level ones, where the lists of the drop-down kinds
// live; shown or hidden makes no difference.
std::vector<HWND> AllLists(HWND parent)
{
    std::vector<HWND> lists;
    for (HWND w = FindWindowExA(parent, nullptr, "ComboLBox", nullptr); w;
         w = FindWindowExA(parent, w, "ComboLBox", nullptr))
        lists.push_back(w);
    return lists;
}

TEST(ComboBox, KeepsItsItemsUntilItIsDestroyedItself)
{
    for (DWORD kind : { DWORD(CBS_SIMPLE), DWORD(CBS_DROPDOWN), DWORD(CBS_DROPDOWNLIST) }) {
        SCOPED_TRACE(kind);
        std::vector<BYTE> bytes = ComboDialog(kind | CBS_HASSTRINGS);
        // A list that is not dropped is hidden, so ListOf cannot find it. It is recognised as the
        // one that was not there before the dialog.
        std::vector<HWND> before = AllLists(nullptr);
        HWND dialog = CreateDialogIndirectParamA(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), nullptr,
                                                 ReadOnDestroyProc, 0);
        ASSERT_NE(dialog, nullptr);
        HWND combo = GetDlgItem(dialog, 200);
        g_list = nullptr;
        // The simple kind has its list as a child, so it is looked for inside the combo box.
        if (kind == CBS_SIMPLE) {
            g_list = FindWindowExA(combo, nullptr, "ComboLBox", nullptr);
        } else {
            for (HWND list : AllLists(nullptr))
                if (std::find(before.begin(), before.end(), list) == before.end())
                    g_list = list;
        }
        ASSERT_NE(g_list, nullptr);
        // Set back for each kind, so that answers from the round before cannot stand in for
        // missing ones.
        g_dialog_destroyed = g_combo_destroyed = Answers {};
        EXPECT_TRUE(DestroyWindow(dialog));
        // Both moments must give the same: the dialog's WM_DESTROY and the combo box's own, each
        // with the list window alive.
        for (const Answers& a : { g_dialog_destroyed, g_combo_destroyed }) {
            EXPECT_EQ(a.count, 4);
            EXPECT_EQ(a.selected, 2);
            EXPECT_EQ(a.item, "east");
            EXPECT_TRUE(a.list_alive);
        }
        EXPECT_FALSE(IsWindow(combo));
        EXPECT_FALSE(IsWindow(g_list));
        // The same handles as before the dialog: its list has gone and no other was left behind.
        EXPECT_EQ(AllLists(nullptr), before);
    }
}

TEST(ComboBox, SimpleShowsItsListBeneathTheEdit)
{
    Host host;
    HWND combo = host.Add(CBS_SIMPLE, 8, { 10, 10, 160, 130 });
    HWND edit = GetDlgItem(combo, 1001);
    ASSERT_NE(edit, nullptr);
    Fill(combo, { "first", "second", "third" });
    // Here the list is a child of the box and in view from the start, without being dropped.
    HWND list = FindWindowExA(combo, nullptr, "ComboLBox", nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    RECT window {};
    GetWindowRect(combo, &window);
    // The whole height that was asked for, unlike the drop-down kinds, which shrink to their
    // field.
    EXPECT_EQ(window.bottom - window.top, 120);
    ua::Pump();
    Host::log.clear();
    ua::Click(ListItemPoint(list, 1));
    ua::Pump();
    EXPECT_EQ(TextOf(combo), "second");
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    ASSERT_FALSE(Host::log.empty());
    // Only the last entry is checked, because the click may also bring the focus and tell of that
    // first.
    EXPECT_EQ(Host::log.back(), CBN_SELCHANGE);
    // Passes whether the message is refused or accepted without effect: a simple combo box must
    // not report its list as dropped.
    EXPECT_FALSE(SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0) && SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
}

} // namespace
