// Dialogs from templates: the modal loop disabling and restoring its owner,
// Enter and Escape, item helpers, damaged templates refused.
#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// Writes DIALOGEX templates.
struct Builder {
    // Grows as the writers append, and get() points straight into it, so a pointer taken before
    // another append may dangle.
    std::vector<BYTE> bytes;
    void Word(WORD w) { bytes.push_back(BYTE(w)), bytes.push_back(BYTE(w >> 8)); }
    void Dword(DWORD d) { Word(WORD(d)), Word(WORD(d >> 16)); }
    // Widens each byte to a UTF-16 unit. The cast through BYTE keeps a character above 127 from
    // being sign-extended into another unit, and an empty string still writes its terminating zero
    // word.
    void Text(const char* s)
    {
        for (; *s; ++s)
            Word(WORD(BYTE(*s)));
        Word(0);
    }
    // An item has to start on a 4-byte boundary counted from the start of the template, so padding
    // goes in before the item, not after it.
    void Align()
    {
        while (bytes.size() % 4)
            bytes.push_back(0);
    }
    // Writes the header up to the font. `items` is just the number stored there and isn't tied to
    // the Item() calls that follow, which lets a test claim more items than it writes.
    Builder(DWORD style, const char* title, WORD items, WORD point_size = 8)
    {
        // The words 1 and 0xFFFF mark the extended layout; help id, extended style, style and item
        // count follow. DS_SETFONT is forced on because the font fields are written regardless,
        // and without the bit a reader would take them for the first item.
        Word(1), Word(0xFFFF), Dword(0), Dword(0), Dword(style | DS_SETFONT), Word(items);
        Word(10), Word(10), Word(100), Word(50); // dialog units
        Word(0), Word(0), Text(title);
        Word(point_size), Word(FW_NORMAL), bytes.push_back(0), bytes.push_back(0), Text("MS Shell Dlg");
    }
    void Item(const char* cls, const char* text, DWORD id, DWORD style)
    {
        Align();
        Dword(0), Dword(0), Dword(style | WS_CHILD | WS_VISIBLE), Word(4), Word(4), Word(40), Word(12), Dword(id);
        // The class goes in by name, so it has to be registered before the dialog is created. The
        // closing zero word says that no creation data follows.
        Text(cls), Text(text), Word(0);
    }
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes.data()); }
};

std::vector<std::string> g_log;

// TRUE from WM_INITDIALOG leaves it to the dialog manager to focus the first tab stop. EndDialog
// gets ten times the command id, 10 for IDOK and 20 for IDCANCEL, so a result can't be mistaken
// for a bare button id.
INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        g_log.push_back("init " + std::to_string(lparam));
        return TRUE;
    case WM_COMMAND:
        g_log.push_back("command " + std::to_string(LOWORD(wparam)));
        // Sampled before EndDialog, while the modal loop still keeps the owner disabled. A dialog
        // without an owner adds no such entry.
        if (HWND owner = GetWindow(dialog, GW_OWNER))
            g_log.push_back(IsWindowEnabled(owner) ? "owner enabled" : "owner disabled");
        if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)
            EndDialog(dialog, LOWORD(wparam) * 10);
        return TRUE;
    }
    return FALSE;
}

// Tests call this repeatedly: registering the same name again fails, the result is ignored and the
// first class stays in use. DefWindowProcA claims no keys through WM_GETDLGCODE, so Tab, Enter and
// Escape are left to the dialog manager.
void RegisterItemClass()
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Field";
    RegisterClassA(&wc);
}

HWND MakeOwner()
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Owner";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "Owner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                           nullptr, nullptr);
}

TEST(Dialog, ModalLoopDisablesItsOwnerAndEnterOrEscapeEndIt)
{
    RegisterItemClass();
    Builder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, "Question", 2);
    t.Item("Field", "first", 100, WS_TABSTOP);
    t.Item("Field", "second", 101, WS_TABSTOP);
    struct Case {
        UINT key;
        INT_PTR result;
        std::string command;
    };
    // Neither item is a button, so the commands come from the keys alone: Enter gives IDOK, which
    // is 1, and Escape IDCANCEL, which is 2. Proc turns them into the results 10 and 20.
    for (const Case& c :
         { Case { VK_RETURN, IDOK * 10, "command 1" }, Case { VK_ESCAPE, IDCANCEL * 10, "command 2" } }) {
        HWND owner = MakeOwner();
        g_log.clear();
        ua::PressKey(c.key); // waits in the input queue until the dialog's loop takes it
        EXPECT_EQ(DialogBoxIndirectParamA(nullptr, t.get(), owner, Proc, 42), c.result);
        std::vector<std::string> expected { "init 42", c.command, "owner disabled" };
        EXPECT_EQ(g_log, expected);
        EXPECT_TRUE(IsWindowEnabled(owner)) << "enabled again";
        EXPECT_EQ(FindWindowA(nullptr, "Question"), nullptr) << "the dialog is gone";
        DestroyWindow(owner);
    }
}

TEST(Dialog, ItemsHelpersAndTabOrder)
{
    RegisterItemClass();
    Builder t(WS_POPUP | WS_VISIBLE, "Modeless", 3);
    t.Item("Field", "12", 100, WS_TABSTOP);
    t.Item("Field", "label", 101, 0);
    t.Item("Field", "-7", 102, WS_TABSTOP);
    HWND d = CreateDialogIndirectParamA(nullptr, t.get(), nullptr, Proc, 0);
    ASSERT_TRUE(d);
    HWND first = GetDlgItem(d, 100);
    HWND third = GetDlgItem(d, 102);
    EXPECT_EQ(GetFocus(), first) << "WM_INITDIALOG answered TRUE";
    RECT r;
    GetWindowRect(first, &r);
    // The 8-point dialog font (DejaVu Sans here) averages 7 pixels a letter
    // and is 13 pixels high.
    EXPECT_EQ(r.right - r.left, 70) << "40 dialog units at a base of 7 pixels";
    EXPECT_EQ(r.bottom - r.top, 20) << "12 dialog units at a base of 13 pixels, rounded half up";
    BOOL ok;
    // Parses the item's text; the last argument chooses signed reading, which "-7" needs for its
    // minus sign. "label" holds no number, and `ok` is what tells that failure from a real 0.
    EXPECT_EQ(GetDlgItemInt(d, 100, &ok, FALSE), 12u);
    EXPECT_TRUE(ok);
    EXPECT_EQ(int(GetDlgItemInt(d, 102, &ok, TRUE)), -7);
    GetDlgItemInt(d, 101, &ok, FALSE);
    EXPECT_FALSE(ok);
    SetDlgItemInt(d, 101, 99, FALSE);
    char text[8];
    GetDlgItemTextA(d, 101, text, sizeof text);
    EXPECT_STREQ(text, "99");
    EXPECT_EQ(NextDlgTabItem(d, first, FALSE), third);
    EXPECT_EQ(NextDlgTabItem(d, third, FALSE), first) << "wraps around";
    EXPECT_EQ(NextDlgTabItem(d, first, TRUE), third);
    // The key is queued first and handled by the loop below, which ends once the queue is empty.
    // IsDialogMessageA processes Tab itself, so a message it took must not be dispatched as well.
    ua::PressKey(VK_TAB);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        if (!IsDialogMessageA(d, &m))
            DispatchMessageA(&m);
    EXPECT_EQ(GetFocus(), third);
    EXPECT_EQ(SendMessageA(d, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
    DestroyWindow(d);
}

TEST(Dialog, ProceduresCannotBeSetThroughA32BitLong)
{
    // SetWindowLongA would keep half of a 64-bit address: it refuses the
    // procedure indexes and changes nothing, while the same offset in a
    // plain window's extra bytes stays an ordinary value.
    RegisterItemClass();
    Builder t(WS_POPUP, "Procedures", 1);
    t.Item("Field", "only", 100, WS_TABSTOP);
    HWND d = CreateDialogIndirectParamA(nullptr, t.get(), nullptr, Proc, 0);
    ASSERT_TRUE(d);
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    // DWLP_DLGPROC is offset 8 where pointers take 64 bits, so the 4-byte value stored there later
    // fits in these 16 bytes.
    wc.cbWndExtra = 16;
    wc.lpszClassName = "LongsOnly";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND plain = CreateWindowExA(0, "LongsOnly", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(plain);
    struct Case {
        const char* name;
        HWND window;
        int index;
    } refused[] = {
        { "a dialog's window procedure", d, GWL_WNDPROC },
        { "a dialog's dialog procedure", d, DWLP_DLGPROC },
        { "a plain window's procedure", plain, GWL_WNDPROC },
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // Read with the pointer-sized call, so a change to either half of the address would show
        // in the comparison below.
        LONG_PTR before = GetWindowLongPtrA(c.window, c.index);
        // SetWindowLongA returns the old value, which may itself be 0. The error code is what
        // marks a refusal, so a leftover code has to be cleared first.
        SetLastError(0);
        EXPECT_EQ(SetWindowLongA(c.window, c.index, 0x1234), 0);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
        EXPECT_EQ(GetWindowLongPtrA(c.window, c.index), before);
    }
    EXPECT_EQ(SendMessageA(d, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID)) << "the dialog still works";
    SetWindowLongA(plain, DWLP_DLGPROC, 0x1234);
    EXPECT_EQ(GetWindowLongA(plain, DWLP_DLGPROC), 0x1234);
    DestroyWindow(plain);
    // Works once the last window of the class is gone. The registration above is asserted, so a
    // class left behind would fail a second run in the same process.
    UnregisterClassA("LongsOnly", nullptr);
    DestroyWindow(d);
}

TEST(Dialog, ItemsWithABorderGetTheSunkenEdgeInstead)
{
    RegisterItemClass();
    Builder t(WS_POPUP | WS_VISIBLE, "Edges", 2);
    t.Item("Field", "bordered", 100, WS_BORDER);
    t.Item("Field", "plain", 101, 0);
    HWND d = CreateDialogIndirectParamA(nullptr, t.get(), nullptr, Proc, 0);
    ASSERT_TRUE(d);
    struct Case {
        int id;
        bool client_edge;
        int edge; // pixels of frame on each side
    };
    // The sunken edge takes 2 pixels on each side, so the bordered item's window is 4 pixels wider
    // than its client area, while the plain item's two widths are equal.
    for (const Case& c : { Case { 100, true, 2 }, Case { 101, false, 0 } }) {
        SCOPED_TRACE(c.id);
        HWND item = GetDlgItem(d, c.id);
        EXPECT_FALSE(GetWindowLongPtrA(item, GWL_STYLE) & WS_BORDER);
        EXPECT_EQ((GetWindowLongPtrA(item, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0, c.client_edge);
        RECT window, client;
        GetWindowRect(item, &window);
        GetClientRect(item, &client);
        EXPECT_EQ(window.right - window.left - client.right, 2 * c.edge);
    }
    DestroyWindow(d);
}

// The average width of the 52 letters and the height of a font, measured
// apart from the dialog manager.
SIZE Average(HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE letters {};
    GetTextExtentPoint32A(dc, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 52, &letters);
    TEXTMETRICA metrics {};
    GetTextMetricsA(dc, &metrics);
    // The font belongs to the caller: it is taken out of the context before that is deleted, and
    // is not deleted here.
    SelectObject(dc, old);
    DeleteDC(dc);
    // Rounded to the nearest pixel: letters 338 pixels wide together average 6.5, which lround
    // takes to 7.
    return SIZE { LONG(std::lround(letters.cx / 52.0)), metrics.tmHeight };
}

TEST(Dialog, DialogUnitsFollowTheDialogsFont)
{
    RegisterItemClass();
    SIZE sizes[2] {};
    for (WORD points : { 8, 16 }) {
        Builder t(WS_POPUP, "Units", 1, points);
        t.Item("Field", "x", 100, 0);
        HWND d = CreateDialogIndirectParamA(nullptr, t.get(), nullptr, Proc, 0);
        ASSERT_TRUE(d);
        SIZE base = Average(reinterpret_cast<HFONT>(SendMessageA(d, WM_GETFONT, 0, 0)));
        RECT units { 0, 0, 4, 8 }; // one average character
        ASSERT_TRUE(MapDialogRect(d, &units));
        EXPECT_EQ(units.right, base.cx) << points;
        EXPECT_EQ(units.bottom, base.cy) << points;
        // The template's items and the dialog itself are laid out alike:
        // the item's place (4, 4) and size (40, 12) each mapped.
        RECT item { 4, 4, 40, 12 };
        // Right and bottom hold a size here, not a corner. That works because MapDialogRect scales
        // the four numbers independently, the horizontal ones by the base width and the vertical
        // ones by the base height.
        MapDialogRect(d, &item);
        RECT placed;
        GetWindowRect(GetDlgItem(d, 100), &placed);
        MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&placed), 2);
        EXPECT_EQ(placed.left, item.left);
        EXPECT_EQ(placed.top, item.top);
        EXPECT_EQ(placed.right - placed.left, item.right);
        EXPECT_EQ(placed.bottom - placed.top, item.bottom);
        RECT client;
        GetClientRect(d, &client);
        // The header's 100 by 50 units describe the client area. MulDiv rounds to the nearest: at
        // a base of 7 by 13 this is 175 by 81, the latter from 81.25.
        EXPECT_EQ(client.right, MulDiv(100, base.cx, 4));
        EXPECT_EQ(client.bottom, MulDiv(50, base.cy, 8));
        sizes[points / 16] = base;
        DestroyWindow(d);
    }
    // The limit is one and a half times, not twice, because glyph widths are rounded to pixels and
    // needn't double exactly. For a base of 7 the integer limit is 10.
    EXPECT_GT(sizes[1].cx, sizes[0].cx * 3 / 2) << "a font twice as large, units about twice as large";
    EXPECT_GT(sizes[1].cy, sizes[0].cy * 3 / 2);
    // Without a dialog, the units of the system font.
    LONG system = GetDialogBaseUnits();
    SIZE expected = Average(reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    EXPECT_EQ(LOWORD(system), expected.cx);
    EXPECT_EQ(HIWORD(system), expected.cy);
}

// Items for the keyboard interface: each answers WM_GETDLGCODE with the
// code kept in its class's extra bytes and logs the messages the dialog
// manager sends it.
std::vector<std::string> g_items;

LRESULT CALLBACK KeyItemProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    std::string id = std::to_string(GetDlgCtrlID(h));
    switch (m) {
    case WM_GETDLGCODE:
        // Read from the class, not the window, so one procedure serves labels, entries and radio
        // buttons. It isn't logged, so the expected logs don't depend on how often the dialog
        // manager asks.
        return LRESULT(GetClassLongPtrA(h, 0));
    case BM_CLICK:
        g_items.push_back("click " + id);
        return 0;
    case BM_SETCHECK:
        SetWindowLongPtrA(h, GWLP_USERDATA, LONG_PTR(w));
        return 0;
    case BM_GETCHECK:
        return GetWindowLongPtrA(h, GWLP_USERDATA);
    case EM_SETSEL:
        g_items.push_back("select " + id);
        return 0;
    case WM_CHAR:
        g_items.push_back(std::string("char ") + char(w) + " " + id);
        return 0;
    }
    return DefWindowProcA(h, m, w, l);
}

// Class extra bytes are reached through a window of the class, so a short-lived probe stores the
// code; the bytes belong to the class and outlast the probe. If the name is already registered,
// the second registration fails and the probe writes into the existing class.
void RegisterKeyItem(const char* name, LRESULT code)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = KeyItemProc;
    wc.cbClsExtra = sizeof(LONG_PTR);
    wc.lpszClassName = name;
    RegisterClassA(&wc);
    HWND probe = CreateWindowExA(0, name, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    SetClassLongPtrA(probe, 0, code);
    DestroyWindow(probe);
}

// Handles what is queued and returns without waiting. A key the dialog doesn't take is translated,
// which posts a WM_CHAR that a later pass fetches; without TranslateMessage the typed "b" would
// not reach its entry.
void RunDialogKeys(HWND d)
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        if (!IsDialogMessageA(d, &m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
}

TEST(Dialog, ArrowsMoveInAGroupAndMnemonicsFindTheirItem)
{
    RegisterKeyItem("Label", DLGC_STATIC);
    // DLGC_HASSETSEL makes the dialog manager select the text when the keyboard moves into the
    // entry, logged as "select". DLGC_WANTCHARS keeps plain letters from being tried as mnemonics.
    RegisterKeyItem("Entry", DLGC_WANTCHARS | DLGC_HASSETSEL);
    RegisterKeyItem("Radio", DLGC_BUTTON | DLGC_RADIOBUTTON);
    Builder t(WS_POPUP | WS_VISIBLE, "Keys", 6);
    t.Item("Label", "&Name:", 10, 0);
    t.Item("Entry", "", 11, WS_TABSTOP);
    // WS_GROUP opens a group that runs until the next item with that style, so 20 to 22 belong
    // together and 30 starts another.
    t.Item("Radio", "&Alpha", 20, WS_GROUP | WS_TABSTOP);
    t.Item("Radio", "&Beta", 21, 0);
    t.Item("Radio", "&Gamma", 22, 0);
    t.Item("Entry", "&Other", 30, WS_GROUP | WS_TABSTOP);
    HWND d = CreateDialogIndirectParamA(nullptr, t.get(), nullptr, Proc, 0);
    ASSERT_TRUE(d);
    auto item = [&](int id) { return GetDlgItem(d, id); };
    EXPECT_EQ(NextDlgGroupItem(d, item(20), FALSE), item(21));
    EXPECT_EQ(NextDlgGroupItem(d, item(22), FALSE), item(20)) << "wraps within the group";
    EXPECT_EQ(NextDlgGroupItem(d, item(20), TRUE), item(22));
    EXPECT_EQ(NextDlgGroupItem(d, item(30), FALSE), item(30)) << "alone in its group";

    struct Case {
        const char* what;
        int focus;
        std::vector<UINT> keys; // VK_MENU held around the keys after it
        int focused;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        { "Down checks the next radio button", 20, { VK_DOWN }, 21, { "click 21" } },
        { "Right goes on to the last", 21, { VK_RIGHT }, 22, { "click 22" } },
        { "Down wraps to the first of the group", 22, { VK_DOWN }, 20, { "click 20" } },
        { "Up wraps to the last", 20, { VK_UP }, 22, { "click 22" } },
        { "Alt+N on the label goes to the next tab stop", 20, { VK_MENU, 'N' }, 11, { "select 11" } },
        { "Alt+G clicks the radio button", 11, { VK_MENU, 'G' }, 22, { "click 22" } },
        { "a letter alone where no characters are wanted", 21, { 'O' }, 30, { "select 30" } },
        { "a letter alone where characters are wanted is typed", 11, { 'B' }, 11, { "char b 11" } },
        { "Tab into an entry selects its text", 22, { VK_TAB }, 30, { "select 30" } },
    };
    for (const Case& c : cases) {
        SetFocus(item(c.focus));
        g_items.clear();
        // Alt has to stay down across the key after it, so it is sent as a separate press and
        // release, and the loop starts at 1 to skip it.
        bool alt = c.keys.front() == VK_MENU;
        if (alt)
            ua::KeyDown(VK_MENU);
        for (size_t i = alt ? 1 : 0; i < c.keys.size(); ++i)
            ua::PressKey(c.keys[i]);
        if (alt)
            ua::KeyUp(VK_MENU);
        RunDialogKeys(d);
        EXPECT_EQ(GetFocus(), item(c.focused)) << c.what;
        EXPECT_EQ(g_items, c.log) << c.what;
    }

    CheckRadioButton(d, 20, 22, 21);
    EXPECT_EQ(IsDlgButtonChecked(d, 20), 0u);
    EXPECT_EQ(IsDlgButtonChecked(d, 21), UINT(BST_CHECKED));
    EXPECT_TRUE(CheckDlgButton(d, 20, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(d, 20), UINT(BST_CHECKED));
    EXPECT_FALSE(CheckDlgButton(d, 99, BST_CHECKED)) << "no such item";
    DestroyWindow(d);
}

TEST(Dialog, AChildDialogLendsItsItemsToTheTabOrder)
{
    RegisterKeyItem("Entry", DLGC_WANTCHARS | DLGC_HASSETSEL);
    Builder outer(WS_POPUP | WS_VISIBLE, "Sheet", 1);
    outer.Item("Entry", "&Outer", 10, WS_TABSTOP);
    // DS_CONTROL is what earns the page WS_EX_CONTROLPARENT, the mark that sends tab navigation
    // inside it.
    Builder page(DS_CONTROL | WS_CHILD | WS_VISIBLE, "", 2);
    page.Item("Entry", "&First", 20, WS_TABSTOP);
    page.Item("Entry", "&Second", 21, WS_TABSTOP);
    HWND d = CreateDialogIndirectParamA(nullptr, outer.get(), nullptr, Proc, 0);
    ASSERT_TRUE(d);
    HWND p = CreateDialogIndirectParamA(nullptr, page.get(), d, Proc, 0);
    ASSERT_TRUE(p);
    EXPECT_TRUE(GetWindowLongPtrA(p, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
    // GetDlgItem looks at direct children, so the page's items have to be asked of the page.
    HWND a = GetDlgItem(d, 10), b = GetDlgItem(p, 20), c = GetDlgItem(p, 21);
    EXPECT_EQ(NextDlgTabItem(d, a, FALSE), b);
    EXPECT_EQ(NextDlgTabItem(d, b, FALSE), c);
    EXPECT_EQ(NextDlgTabItem(d, c, FALSE), a) << "wraps out of the page";
    EXPECT_EQ(NextDlgTabItem(d, a, TRUE), c);
    SetFocus(c);
    ua::PressKey(VK_TAB);
    RunDialogKeys(d);
    EXPECT_EQ(GetFocus(), a);
    ua::KeyDown(VK_MENU);
    ua::PressKey('S');
    ua::KeyUp(VK_MENU);
    RunDialogKeys(d);
    EXPECT_EQ(GetFocus(), c) << "a mnemonic inside the page";
    // A hidden page lends nothing.
    ShowWindow(p, SW_HIDE);
    // With the page's items out of reach, the search comes round to where it began.
    EXPECT_EQ(NextDlgTabItem(d, a, FALSE), a);
    DestroyWindow(d);
}

TEST(Dialog, TheFocusComesBackWhenAModalWindowItOpenedCloses)
{
    RegisterItemClass();
    Builder outer(WS_POPUP | WS_CAPTION | WS_VISIBLE, "Outer", 2);
    outer.Item("Field", "first", 100, WS_TABSTOP);
    outer.Item("Field", "second", 101, WS_TABSTOP);
    Builder inner(WS_POPUP | WS_CAPTION | DS_MODALFRAME, "Inner", 1);
    inner.Item("Field", "only", 200, WS_TABSTOP);
    struct Case {
        const char* name;
        std::function<void(HWND owner)> open; // returns once the modal window has closed
    };
    const Case cases[] = {
        { "a dialog opened from the dialog",
          [&](HWND owner) { DialogBoxIndirectParamA(nullptr, inner.get(), owner, Proc, 0); } },
        { "a message box", [](HWND owner) { MessageBoxA(owner, "Sure?", "Question", MB_OKCANCEL); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND owner = MakeOwner();
        HWND d = CreateDialogIndirectParamA(nullptr, outer.get(), owner, Proc, 0);
        ASSERT_TRUE(d);
        // The second item on purpose: a dialog that merely focused its first tab stop again would
        // land on 100, so finding 101 proves that the focus was restored.
        SetFocus(GetDlgItem(d, 101));
        ua::PressKey(VK_ESCAPE); // taken by the modal window's loop
        c.open(d);
        EXPECT_EQ(GetActiveWindow(), d);
        EXPECT_EQ(GetFocus(), GetDlgItem(d, 101)) << "the item that had the focus has it again";
        ua::PressKey(VK_TAB);
        RunDialogKeys(d);
        EXPECT_EQ(GetFocus(), GetDlgItem(d, 100)) << "and the keyboard interface goes on";
        DestroyWindow(d);
        // A plain window takes the focus itself.
        SetFocus(owner);
        ua::PressKey(VK_ESCAPE);
        c.open(owner);
        EXPECT_EQ(GetFocus(), owner);
        DestroyWindow(owner);
    }
}

TEST(Dialog, FocusingAnItemOfAnInactiveDialogTakesTheFocusFromTheOneItGaveBack)
{
    RegisterItemClass();
    Builder t(WS_POPUP | WS_CAPTION | WS_VISIBLE, "Inactive", 2);
    t.Item("Field", "first", 100, WS_TABSTOP);
    t.Item("Field", "second", 101, WS_TABSTOP);
    HWND d = CreateDialogIndirectParamA(nullptr, t.get(), nullptr, Proc, 0);
    ASSERT_TRUE(d);
    SetFocus(GetDlgItem(d, 101));
    HWND other = MakeOwner();
    SetActiveWindow(other);
    // Static because a lambda converted to a window procedure can't capture. It therefore outlives
    // the test and is emptied before use.
    static std::vector<std::string> heard;
    heard.clear();
    // Installed after the dialog has lost the activation, so the log begins with what the SetFocus
    // below causes.
    for (int id : { 100, 101 })
        SetWindowLongPtrA(
            GetDlgItem(d, id), GWLP_WNDPROC, (LONG_PTR)(WNDPROC)[](HWND h, UINT m, WPARAM w, LPARAM l) {
                if (m == WM_SETFOCUS || m == WM_KILLFOCUS)
                    heard.push_back((m == WM_SETFOCUS ? "set " : "kill ") + std::to_string(GetDlgCtrlID(h)));
                return DefWindowProcA(h, m, w, l);
            });
    SetFocus(GetDlgItem(d, 100)); // activates the dialog, which gives the focus back to 101 first
    EXPECT_EQ(GetFocus(), GetDlgItem(d, 100));
    EXPECT_EQ(heard, (std::vector<std::string> { "set 101", "kill 101", "set 100" }));
    DestroyWindow(d);
    DestroyWindow(other);
}

TEST(Dialog, DamagedTemplatesAreRefused)
{
    RegisterItemClass();
    // The same layout with a registered class has to succeed first, so that the next refusal can
    // be put down to the class name.
    Builder whole(WS_POPUP, "Cut", 1);
    whole.Item("Field", "x", 1, 0);
    Builder missing_class(WS_POPUP, "NoClass", 1);
    missing_class.Item("NoSuchClass", "x", 1, 0);
    HWND made = CreateDialogIndirectParamA(nullptr, whole.get(), nullptr, Proc, 0);
    EXPECT_TRUE(made);
    DestroyWindow(made);
    // One item that can't be created fails the whole dialog, since DS_NOFAILCREATE isn't set. The
    // search by title then checks that no half-made dialog stays behind.
    EXPECT_EQ(CreateDialogIndirectParamA(nullptr, missing_class.get(), nullptr, Proc, 0), nullptr);
    EXPECT_EQ(FindWindowA(nullptr, "NoClass"), nullptr);
    // A count of items beyond what the reader accepts.
    Builder many(WS_POPUP, "Many", 5000);
    // No item follows this header, and a DLGTEMPLATE pointer carries no length, so the count
    // itself has to be refused.
    EXPECT_EQ(CreateDialogIndirectParamA(nullptr, many.get(), nullptr, Proc, 0), nullptr);
}

} // namespace

#include "../src/dialog_template.h"

namespace {

TEST(DialogTemplate, ReadsBothLayoutsAndRefusesEveryCut)
{
    Builder ex(WS_POPUP | WS_CAPTION, "Title", 2);
    ex.Item("Field", "one", 7, WS_TABSTOP);
    // 70000 doesn't fit in 16 bits; cut to them it would read 4464.
    ex.Item("Field", "two", 70000, 0);
    lintavo::user::DialogTemplate t;
    ASSERT_TRUE(lintavo::user::ParseDialogTemplate(ex.bytes.data(), ex.bytes.size(), &t, nullptr));
    EXPECT_TRUE(t.extended);
    EXPECT_EQ(t.title, "Title");
    EXPECT_EQ(t.face, "MS Shell Dlg");
    EXPECT_EQ(t.point_size, 8);
    ASSERT_EQ(t.items.size(), 2u);
    EXPECT_EQ(t.items[1].id, 70000u) << "DIALOGEX ids are 32 bits";
    EXPECT_EQ(t.items[0].class_id.text, "Field");
    EXPECT_EQ(t.items[1].title.text, "two");
    // Runs from an empty buffer to one byte short. The template ends with a zero word, the length
    // of the last item's creation data, so even half of that word missing has to be noticed.
    for (size_t cut = 0; cut < ex.bytes.size(); ++cut) {
        // A copy of just the kept bytes, not a smaller length over the full buffer, so the rest
        // isn't there to be read by mistake.
        std::vector<BYTE> part(ex.bytes.begin(), ex.bytes.begin() + cut);
        std::string error;
        EXPECT_FALSE(lintavo::user::ParseDialogTemplate(part.data(), part.size(), &t, &error)) << cut;
    }
    // The older layout: 16-bit ids, an ordinal class and an ordinal title.
    Builder plain(0, "", 0);
    plain.bytes.clear();
    // Style and extended style come first here, then one item, position (0, 0) and size 60 by 30.
    // DS_SETFONT is absent, so no font fields follow the title.
    plain.Dword(WS_POPUP), plain.Dword(0), plain.Word(1), plain.Word(0), plain.Word(0), plain.Word(60), plain.Word(30);
    plain.Word(0), plain.Word(0), plain.Text("Old");
    plain.Align();
    plain.Dword(WS_CHILD), plain.Dword(0), plain.Word(1), plain.Word(2), plain.Word(3), plain.Word(4), plain.Word(9);
    // 0xFFFF says that an ordinal follows instead of a string: 0x82 for the class, then 5 for the
    // title. The 2 after them counts the bytes of creation data, 1 and 2.
    plain.Word(0xFFFF), plain.Word(0x82), plain.Word(0xFFFF), plain.Word(5), plain.Word(2), plain.bytes.push_back(1),
        plain.bytes.push_back(2);
    ASSERT_TRUE(lintavo::user::ParseDialogTemplate(plain.bytes.data(), plain.bytes.size(), &t, nullptr));
    EXPECT_FALSE(t.extended);
    EXPECT_FALSE(t.has_font);
    ASSERT_EQ(t.items.size(), 1u);
    EXPECT_TRUE(t.items[0].class_id.is_ordinal);
    EXPECT_EQ(t.items[0].class_id.ordinal, 0x82);
    EXPECT_EQ(t.items[0].title.ordinal, 5);
    EXPECT_EQ(t.items[0].data, (std::vector<BYTE> { 1, 2 }));
}

} // namespace
