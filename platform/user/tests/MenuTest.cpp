// Menu objects: MENU and MENUEX resources, damaged templates, the item
// functions by position and by command, item information, handles that are
// no menu; accelerator tables and TranslateAcceleratorA.
#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace automation = lintavo::user::automation;

// A null module name gives the running executable, so the resource numbers used below (128, 129,
// 999) are looked up in the test program itself.
HINSTANCE Program()
{
    return GetModuleHandleA(nullptr);
}

// The buffer starts as "unchanged", so a call that writes nothing can be told from an item whose
// text is empty, such as a separator. With MF_BYCOMMAND in flags, item is a command id instead of
// a position.
std::string ItemText(HMENU menu, UINT item, UINT flags = MF_BYPOSITION)
{
    char text[128] = "unchanged";
    GetMenuStringA(menu, item, text, sizeof text, flags);
    return text;
}

// Copies the raw bytes of a resource so that a test can cut them at will. A missing resource
// records a failure and yields an empty vector, so a caller has to check the size before relying
// on the contents.
std::vector<BYTE> ResourceBytes(LPCSTR name, LPCSTR type)
{
    HRSRC found = FindResourceA(Program(), name, type);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot stand in
    // a function that returns a vector.
    EXPECT_NE(found, nullptr);
    if (!found)
        return {};
    auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(Program(), found)));
    return std::vector<BYTE>(bytes, bytes + SizeofResource(Program(), found));
}

TEST(MenuResources, MenuTemplateBuildsTheTree)
{
    HMENU menu = LoadMenuA(Program(), MAKEINTRESOURCEA(128));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 3);
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ItemText(menu, 0), "&File");
    EXPECT_EQ(GetMenuItemID(menu, 0), UINT(-1)); // a pop-up item
    // A pop-up's state carries its item count in the high byte.
    EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION), UINT(5 << 8 | MF_POPUP));
    // The comparison is with the whole state, so any further flag on this item would fail the
    // test, not just a missing MF_HELP.
    EXPECT_EQ(GetMenuState(menu, 2, MF_BYPOSITION), UINT(MF_HELP));

    ASSERT_EQ(GetMenuItemCount(file), 5);
    EXPECT_EQ(ItemText(file, 0), "&Open...\tCtrl+O");
    EXPECT_EQ(GetMenuItemID(file, 1), 102u);
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), UINT(MF_GRAYED));
    EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION), UINT(MF_SEPARATOR));
    EXPECT_EQ(GetMenuItemID(file, 2), 0u);
    // By command, the search goes into the pop-ups.
    EXPECT_EQ(GetMenuState(menu, 111, MF_BYCOMMAND), UINT(MF_CHECKED));
    EXPECT_EQ(ItemText(menu, 112, MF_BYCOMMAND), "Second");
    EXPECT_EQ(GetMenuState(menu, 202, MF_BYCOMMAND), UINT(MF_MENUBARBREAK));
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(file, 3)), 2);

    // Both pop-up handles are fetched while the tree still exists; after DestroyMenu there is no
    // parent left to ask for them.
    HMENU recent = GetSubMenu(file, 3);
    EXPECT_TRUE(DestroyMenu(menu));
    // The pop-ups went with it.
    EXPECT_FALSE(IsMenu(file));
    EXPECT_FALSE(IsMenu(recent));
}

TEST(MenuResources, MenuExTemplateKeepsTypesAndStates)
{
    HMENU menu = LoadMenuA(Program(), MAKEINTRESOURCEA(129));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    // The braces set only the first member, cbSize, and zero the rest. The size has to be filled
    // in before a call, since the item functions judge the structure by it.
    MENUITEMINFOA info { sizeof info };
    info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE;
    ASSERT_TRUE(GetMenuItemInfoA(menu, 0, TRUE, &info));
    EXPECT_EQ(info.wID, 400u);
    HMENU view = info.hSubMenu;
    ASSERT_NE(view, nullptr);
    // The structure is used again with a new mask, and only the members the mask names are
    // meaningful after each call. That is why the pop-up handle was saved in view first.
    info.fMask = MIIM_FTYPE | MIIM_STATE;
    // The third argument chooses how the second is read: FALSE makes 401 a command id, TRUE makes
    // the 1 further down a position.
    ASSERT_TRUE(GetMenuItemInfoA(view, 401, FALSE, &info));
    EXPECT_EQ(info.fType, UINT(MFT_RADIOCHECK));
    EXPECT_EQ(info.fState, UINT(MFS_CHECKED));
    ASSERT_TRUE(GetMenuItemInfoA(view, 1, TRUE, &info));
    EXPECT_EQ(info.fType, UINT(MFT_SEPARATOR));
    ASSERT_TRUE(GetMenuItemInfoA(view, 402, FALSE, &info));
    // MFS_GRAYED is 3, the grayed and the disabled bit together, and MFS_DEFAULT is 0x1000, so the
    // state has to be exactly 0x1003.
    EXPECT_EQ(info.fState, UINT(MFS_GRAYED | MFS_DEFAULT));
    EXPECT_EQ(GetMenuDefaultItem(view, FALSE, 0), 402u);
    ASSERT_TRUE(GetMenuItemInfoA(menu, 1, TRUE, &info));
    EXPECT_EQ(info.fType, UINT(MFT_RIGHTJUSTIFY));
    // Item 403 is asked for from the top menu, by command, so its position need not be known.
    EXPECT_EQ(ItemText(menu, 403, MF_BYCOMMAND), "&About");
    DestroyMenu(menu);
}

// Every cut of a real template is refused cleanly, and so are templates
// that are no menu at all.
TEST(MenuResources, DamagedTemplatesFailCleanly)
{
    for (LPCSTR name : { MAKEINTRESOURCEA(128), MAKEINTRESOURCEA(129) }) {
        std::vector<BYTE> whole = ResourceBytes(name, RT_MENU);
        // Stops the test if ResourceBytes came back empty; otherwise the loop over the cuts would
        // run no times and prove nothing.
        ASSERT_GT(whole.size(), 8u);
        // Tries each length from one byte up to one less than the whole. The full template is
        // loaded after the loop, which shows that the refusals come from the cut and not from the
        // template.
        for (size_t cut = 1; cut < whole.size(); ++cut) {
            SCOPED_TRACE(cut);
            std::vector<BYTE> part(whole.begin(), whole.begin() + ptrdiff_t(cut));
            // Clears the error of the previous round, so that ERROR_INVALID_DATA can only come
            // from the call that follows.
            SetLastError(0);
            EXPECT_EQ(LoadMenuIndirectSized(part.data(), part.size()), nullptr);
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
        }
        HMENU menu = LoadMenuIndirectSized(whole.data(), whole.size());
        EXPECT_NE(menu, nullptr);
        DestroyMenu(menu);
    }

    struct Row {
        const char* name;
        std::vector<BYTE> bytes;
    };
    std::vector<Row> rows = {
        { "unknown version", { 2, 0, 0, 0, 0x80, 0, 1, 0, 0, 0 } },
        { "header past the end", { 0, 0, 0xFF, 0xFF, 0x80, 0, 1, 0, 0, 0 } },
        { "menuex offset below its help id", { 1, 0, 0, 0, 0, 0, 0, 0 } },
        { "text without its end", { 0, 0, 0, 0, 0x80, 0, 1, 0, 'A', 0 } },
    };
    // Pop-ups nested deeper than any menu needs: each level a pop-up whose
    // only item is the next.
    Row deep { "nesting too deep", { 0, 0, 0, 0 } };
    // Each pass appends six bytes to the four already there, 604 bytes in the end for 100 levels.
    // A reader that recurses once per level has to stop by a limit of its own.
    for (int i = 0; i < 100; ++i)
        deep.bytes.insert(deep.bytes.end(), { 0x90, 0, 'P', 0, 0, 0 });
    rows.push_back(deep);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetLastError(0);
        EXPECT_EQ(LoadMenuIndirectSized(row.bytes.data(), row.bytes.size()), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
    }
    // A resource number that does not exist gives null as well, here through the ordinary loading
    // call.
    EXPECT_EQ(LoadMenuA(Program(), MAKEINTRESOURCEA(999)), nullptr);
}

TEST(MenuItems, InsertModifyDeleteRemove)
{
    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(popup, MF_STRING, 10, "Ten"));
    ASSERT_TRUE(AppendMenuA(popup, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuA(popup, MF_STRING | MF_CHECKED, 30, "Thirty"));
    // With MF_POPUP the id argument carries the menu handle. From here on the pop-up belongs to
    // the bar and is destroyed along with it unless it is removed first.
    ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "&Pop"));
    ASSERT_TRUE(AppendMenuA(bar, MF_STRING, 40, "Forty"));

    // Before an item found by command (inside the pop-up) and by position.
    ASSERT_TRUE(InsertMenuA(bar, 30, MF_BYCOMMAND | MF_STRING, 20, "Twenty"));
    ASSERT_TRUE(InsertMenuA(bar, 0, MF_BYPOSITION | MF_STRING, 5, "Five"));
    ASSERT_TRUE(InsertMenuA(popup, 99, MF_BYPOSITION | MF_STRING, 50, "Fifty")); // past the end: appended
    // A command id that matches nothing is an error, unlike a position past the end, which
    // appends. The error code tells a missing item from a bad handle.
    EXPECT_FALSE(InsertMenuA(bar, 77, MF_BYCOMMAND, 1, "x"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MENU_ITEM_NOT_FOUND));
    std::vector<std::string> texts;
    for (int i = 0; i < GetMenuItemCount(popup); ++i)
        texts.push_back(ItemText(popup, UINT(i)));
    // The separator's empty text counts as read: had GetMenuStringA written nothing, ItemText
    // would have returned "unchanged". "Twenty" stands before "Thirty" although the insertion was
    // asked of the bar.
    EXPECT_EQ(texts, (std::vector<std::string> { "Ten", "", "Twenty", "Thirty", "Fifty" }));
    EXPECT_EQ(ItemText(bar, 0), "Five");

    // Modifying replaces the id along with text and state, so the item is called 21 afterwards but
    // keeps position 2 in the pop-up. The lookup again starts at the bar and reaches into the
    // pop-up.
    ASSERT_TRUE(ModifyMenuA(bar, 20, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 21, "Twenty-one"));
    EXPECT_EQ(GetMenuItemID(popup, 2), 21u);
    EXPECT_EQ(GetMenuState(popup, 21, MF_BYCOMMAND), UINT(MF_GRAYED));
    // Without a buffer the call returns the length of the text, not counting the end: "Twenty-one"
    // has 10 characters.
    EXPECT_EQ(GetMenuStringA(popup, 21, nullptr, 0, MF_BYCOMMAND), 10);
    char small[5];
    // Five bytes hold four characters and the terminator, so the text is cut to "Twen" and the
    // return value counts only what was copied.
    EXPECT_EQ(GetMenuStringA(popup, 21, small, sizeof small, MF_BYCOMMAND), 4);
    EXPECT_STREQ(small, "Twen");

    // Owner-drawn items keep their data where the text would be.
    ASSERT_TRUE(ModifyMenuA(popup, 0, MF_BYPOSITION | MF_OWNERDRAW, 10, reinterpret_cast<LPCSTR>(0x1234)));
    MENUITEMINFOA info { sizeof info, MIIM_DATA | MIIM_FTYPE };
    // Item 10 is still found by command, since the change to owner-drawn passed the same id again.
    ASSERT_TRUE(GetMenuItemInfoA(popup, 10, FALSE, &info));
    EXPECT_EQ(info.dwItemData, 0x1234u);
    EXPECT_EQ(info.fType, UINT(MFT_OWNERDRAW));

    // RemoveMenu leaves the pop-up to the caller, DeleteMenu destroys it.
    ASSERT_TRUE(RemoveMenu(bar, 1, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(popup));
    ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "Again"));
    ASSERT_TRUE(DeleteMenu(bar, 2, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(popup));
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    // Position 2 lies past the end now that two items are left. Deleting does not fall back to the
    // last item as inserting does.
    EXPECT_FALSE(DeleteMenu(bar, 2, MF_BYPOSITION));
    // A pop-up replaced by a command item is destroyed.
    HMENU other = CreatePopupMenu();
    ASSERT_TRUE(ModifyMenuA(bar, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(other), "Other"));
    ASSERT_TRUE(ModifyMenuA(bar, 0, MF_BYPOSITION | MF_STRING, 6, "Six"));
    EXPECT_FALSE(IsMenu(other));
    DestroyMenu(bar);
}

TEST(MenuItems, ItemInfoAndCheckStates)
{
    HMENU menu = CreatePopupMenu();
    // Only the members named in fMask are read on insertion, so each value set below needs its bit
    // there: MIIM_STRING for dwTypeData, MIIM_DATA for dwItemData and so on.
    MENUITEMINFOA add { sizeof add };
    add.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_DATA;
    add.wID = 7;
    add.dwTypeData = const_cast<char*>("Seven");
    add.fState = MFS_CHECKED;
    add.dwItemData = 99;
    ASSERT_TRUE(InsertMenuItemA(menu, 0, TRUE, &add));
    // The structure without its last member is accepted too.
    MENUITEMINFOA old {};
    // The offset of hbmpItem is the size the structure has without that member, so cbSize
    // announces the shorter layout.
    old.cbSize = offsetof(MENUITEMINFOA, hbmpItem);
    // MIIM_TYPE is the older mask that covers the type and the text together, where the first item
    // used MIIM_STRING for its text.
    old.fMask = MIIM_TYPE | MIIM_ID;
    old.fType = MFT_STRING;
    old.wID = 8;
    old.dwTypeData = const_cast<char*>("Eight");
    ASSERT_TRUE(InsertMenuItemA(menu, 7, FALSE, &old)); // before item 7
    EXPECT_EQ(GetMenuItemID(menu, 0), 8u);
    MENUITEMINFOA bad = add;
    // A size that fits neither layout is refused, although the other members are a valid copy of
    // add.
    bad.cbSize = 12;
    EXPECT_FALSE(InsertMenuItemA(menu, 0, TRUE, &bad));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    // Room for two characters and the terminator, so "Seven" has to be cut.
    char text[3];
    MENUITEMINFOA get { sizeof get };
    get.fMask = MIIM_STRING | MIIM_STATE | MIIM_DATA | MIIM_ID;
    ASSERT_TRUE(GetMenuItemInfoA(menu, 1, TRUE, &get)); // no buffer: the length
    EXPECT_EQ(get.cch, 5u);
    EXPECT_EQ(get.fState, UINT(MFS_CHECKED));
    EXPECT_EQ(get.dwItemData, 99u);
    get.dwTypeData = text;
    // cch works both ways: on entry it is the size of the buffer, on return the number of
    // characters. The earlier query left 5 in it, so it has to be set to 3 again before this call,
    // which returns 2 for "Se".
    get.cch = sizeof text;
    ASSERT_TRUE(GetMenuItemInfoA(menu, 7, FALSE, &get));
    EXPECT_STREQ(text, "Se");
    EXPECT_EQ(get.cch, 2u);

    // A pop-up item keeps opening its menu whatever id and type it is given.
    HMENU sub = CreatePopupMenu();
    MENUITEMINFOA set { sizeof set };
    // MIIM_STRING is left out of the mask, so the item keeps the text "Eight" while its pop-up, id
    // and type change.
    set.fMask = MIIM_SUBMENU | MIIM_ID | MIIM_FTYPE;
    set.hSubMenu = sub;
    set.wID = 0;
    set.fType = MFT_OWNERDRAW;
    ASSERT_TRUE(SetMenuItemInfoA(menu, 0, TRUE, &set));
    EXPECT_EQ(GetSubMenu(menu, 0), sub);
    EXPECT_EQ(ItemText(menu, 0), "Eight");
    // A value that is no menu handle is refused.
    set.hSubMenu = reinterpret_cast<HMENU>(0x4242);
    EXPECT_FALSE(SetMenuItemInfoA(menu, 0, TRUE, &set));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_MENU_HANDLE));

    // The return value is the state before the call. The first call therefore reports the check
    // mark it takes away and the second finds none; an item that does not exist gives -1.
    EXPECT_EQ(CheckMenuItem(menu, 7, MF_BYCOMMAND | MF_UNCHECKED), DWORD(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 7, MF_BYCOMMAND | MF_UNCHECKED), DWORD(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 70, MF_BYCOMMAND), DWORD(-1));
    // EnableMenuItem reports the former state too: the item was enabled before the first call and
    // grayed before the second. Position 1 is item 7, and position 9 is past the end.
    EXPECT_EQ(EnableMenuItem(menu, 1, MF_BYPOSITION | MF_GRAYED), BOOL(MF_ENABLED));
    EXPECT_EQ(EnableMenuItem(menu, 1, MF_BYPOSITION | MF_ENABLED), BOOL(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(menu, 9, MF_BYPOSITION), -1);

    // The three items land at positions 2, 3 and 4 and all start checked, so the radio call has to
    // clear marks as well as set one.
    for (UINT id : { 11u, 12u, 13u })
        AppendMenuA(menu, MF_STRING | MF_CHECKED, id, "radio");
    ASSERT_TRUE(CheckMenuRadioItem(menu, 11, 13, 12, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuState(menu, 11, MF_BYCOMMAND), UINT(0));
    EXPECT_EQ(GetMenuState(menu, 12, MF_BYCOMMAND), UINT(MFT_RADIOCHECK | MF_CHECKED));
    EXPECT_EQ(GetMenuState(menu, 13, MF_BYCOMMAND), UINT(0));
    // The same group by position: 2 to 4 are the ids 11 to 13, so position 4 moves the mark from
    // 12 to 13. The checks below mask the state and look at the check mark alone, leaving the
    // radio type open.
    ASSERT_TRUE(CheckMenuRadioItem(menu, 2, 4, 4, MF_BYPOSITION));
    EXPECT_EQ(GetMenuState(menu, 12, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(GetMenuState(menu, 13, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    // Both ends of a range given by command have to exist; there is no item 99.
    EXPECT_FALSE(CheckMenuRadioItem(menu, 11, 99, 12, MF_BYCOMMAND));

    HBITMAP on = CreateBitmap(4, 4, 1, 32, nullptr);
    // The bitmap for the unchecked state comes first and the one for the checked state second, so
    // null belongs to hbmpUnchecked.
    ASSERT_TRUE(SetMenuItemBitmaps(menu, 7, MF_BYCOMMAND, nullptr, on));
    get.fMask = MIIM_CHECKMARKS;
    ASSERT_TRUE(GetMenuItemInfoA(menu, 7, FALSE, &get));
    EXPECT_EQ(get.hbmpChecked, on);
    EXPECT_EQ(get.hbmpUnchecked, nullptr);
    LONG size = GetMenuCheckMarkDimensions();
    EXPECT_EQ(LOWORD(size), GetSystemMetrics(SM_CXMENUCHECK));
    EXPECT_EQ(HIWORD(size), GetSystemMetrics(SM_CYMENUCHECK));
    // The menu goes before the bitmap it refers to. The bitmap stays the caller's and needs its
    // own DeleteObject, while the pop-up hung into item 0 goes with the menu.
    DestroyMenu(menu);
    DeleteObject(on);
}

// A menu hung into its own pop-up neither loops a search nor a destruction.
TEST(MenuItems, MenuInsideItselfEndsSearches)
{
    HMENU a = CreatePopupMenu();
    HMENU b = CreatePopupMenu();
    AppendMenuA(a, MF_POPUP, reinterpret_cast<UINT_PTR>(b), "b");
    AppendMenuA(b, MF_POPUP, reinterpret_cast<UINT_PTR>(a), "a");
    // The search for an absent id has to visit both menus and still end, though each leads back to
    // the other.
    EXPECT_EQ(GetMenuState(a, 1234, MF_BYCOMMAND), UINT(-1));
    EXPECT_TRUE(DestroyMenu(a));
    EXPECT_FALSE(IsMenu(b));
}

TEST(MenuItems, HandlesThatAreNoMenuFail)
{
    HMENU destroyed = CreateMenu();
    DestroyMenu(destroyed);
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Four kinds of bad handle: null, one that was a menu once, one that belongs to a window, and
    // a small number that was never handed out.
    for (HMENU menu : { HMENU(nullptr), destroyed, reinterpret_cast<HMENU>(window), reinterpret_cast<HMENU>(1) }) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(menu));
        // The argument is evaluated before the body runs, so GetLastError reads the error of the
        // call being checked. Setting it back to 0 keeps the next check from passing on an old
        // error.
        auto check = [&](bool failed, const char* what) {
            EXPECT_TRUE(failed) << what;
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_MENU_HANDLE)) << what;
            SetLastError(0);
        };
        // A well-formed structure, so that the handle is the only thing the item information calls
        // can object to.
        MENUITEMINFOA info { sizeof info, MIIM_ID };
        EXPECT_FALSE(IsMenu(menu));
        check(!DestroyMenu(menu), "DestroyMenu");
        check(!AppendMenuA(menu, MF_STRING, 1, "x"), "AppendMenuA");
        check(!InsertMenuA(menu, 0, MF_BYPOSITION, 1, "x"), "InsertMenuA");
        check(!ModifyMenuA(menu, 0, MF_BYPOSITION, 1, "x"), "ModifyMenuA");
        check(!DeleteMenu(menu, 0, MF_BYPOSITION), "DeleteMenu");
        check(!RemoveMenu(menu, 0, MF_BYPOSITION), "RemoveMenu");
        check(!GetMenuItemInfoA(menu, 0, TRUE, &info), "GetMenuItemInfoA");
        check(!SetMenuItemInfoA(menu, 0, TRUE, &info), "SetMenuItemInfoA");
        check(!InsertMenuItemA(menu, 0, TRUE, &info), "InsertMenuItemA");
        check(GetMenuItemCount(menu) == -1, "GetMenuItemCount");
        check(GetMenuItemID(menu, 0) == UINT(-1), "GetMenuItemID");
        check(GetSubMenu(menu, 0) == nullptr, "GetSubMenu");
        check(GetMenuStringA(menu, 0, nullptr, 0, MF_BYPOSITION) == 0, "GetMenuStringA");
        check(GetMenuState(menu, 0, MF_BYPOSITION) == UINT(-1), "GetMenuState");
        check(CheckMenuItem(menu, 0, MF_BYPOSITION) == DWORD(-1), "CheckMenuItem");
        // The failure value is -1, which counts as true in a BOOL, so it is compared explicitly
        // and not negated like the plain success results.
        check(EnableMenuItem(menu, 0, MF_BYPOSITION) == -1, "EnableMenuItem");
        check(!CheckMenuRadioItem(menu, 0, 1, 0, MF_BYPOSITION), "CheckMenuRadioItem");
        check(!SetMenuItemBitmaps(menu, 0, MF_BYPOSITION, nullptr, nullptr), "SetMenuItemBitmaps");
        // A pop-up that is no menu cannot be hung into a real one.
        HMENU real = CreateMenu();
        check(!AppendMenuA(real, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), "x"), "MF_POPUP");
        // The refused append leaves no half-made item behind.
        EXPECT_EQ(GetMenuItemCount(real), 0);
        DestroyMenu(real);
    }
    DestroyWindow(window);
}

// Accelerators --------------------------------------------------------------

TEST(Accelerators, ResourceTableReadsBack)
{
    HACCEL table = LoadAcceleratorsA(Program(), MAKEINTRESOURCEA(128));
    ASSERT_NE(table, nullptr);
    // A null buffer with a count of 0 asks for the number of entries.
    ASSERT_EQ(CopyAcceleratorTableA(table, nullptr, 0), 8);
    ACCEL entries[8] {};
    // A buffer smaller than the table gets the first entries only, and the result is the number
    // copied, not the 8 there are. The later call fills the entries that are checked last.
    ASSERT_EQ(CopyAcceleratorTableA(table, entries, 3), 3);
    EXPECT_EQ(entries[0].fVirt, BYTE(FVIRTKEY | FCONTROL));
    EXPECT_EQ(entries[0].key, WORD('S'));
    EXPECT_EQ(entries[0].cmd, 102);
    EXPECT_EQ(entries[1].fVirt, BYTE(FVIRTKEY | FCONTROL | FSHIFT));
    EXPECT_EQ(entries[1].key, WORD(VK_TAB));
    ASSERT_EQ(CopyAcceleratorTableA(table, entries, 8), 8);
    EXPECT_EQ(entries[6].fVirt, 0); // a character entry
    EXPECT_EQ(entries[6].key, WORD('q'));
    EXPECT_EQ(entries[7].fVirt, BYTE(FVIRTKEY | FCONTROL)); // the end mark is not a flag

    HACCEL copy = CreateAcceleratorTableA(entries, 8);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(CopyAcceleratorTableA(copy, nullptr, 0), 8);
    EXPECT_TRUE(DestroyAcceleratorTable(copy));
    // A second destruction of the same table is refused, and copying from the dead handle gives 0
    // entries.
    EXPECT_FALSE(DestroyAcceleratorTable(copy));
    EXPECT_EQ(CopyAcceleratorTableA(copy, nullptr, 0), 0);
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    EXPECT_EQ(CreateAcceleratorTableA(entries, 0), nullptr);
}

// A window that logs the commands and menu messages it gets.
struct CommandLog {
    // One log for the whole program, made on first use. It is handed out by reference, so clearing
    // it empties the same vector that Proc writes to.
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    // Logged messages are answered with 0 and do not reach DefWindowProcA, so a system command is
    // recorded but not carried out.
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
    {
        switch (message) {
        case WM_COMMAND:
            // The low word is the command id and the high word tells the source: 1 for an
            // accelerator, so Ctrl+S reads "command 102 1".
            Log().push_back("command " + std::to_string(LOWORD(wparam)) + " " + std::to_string(HIWORD(wparam)));
            return 0;
        case WM_SYSCOMMAND:
            Log().push_back("syscommand " + std::to_string(wparam));
            return 0;
        case WM_INITMENU:
            Log().push_back("initmenu");
            return 0;
        case WM_INITMENUPOPUP:
            // The low word of lparam is the position of the pop-up in its parent, so 0 stands for
            // the first item of the bar; wparam is the pop-up's handle.
            Log().push_back("initmenupopup " + std::to_string(LOWORD(lparam)));
            if (s_enable_in_init)
                EnableMenuItem(reinterpret_cast<HMENU>(wparam), 102, MF_BYCOMMAND | MF_ENABLED);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wparam, lparam);
    }
    // Outlives each test, which is why the fixture's SetUp sets it back to false.
    static inline bool s_enable_in_init = false;
};

// Dispatches what waits, offering every message to the table first.
void PumpWithTable(HWND window, HACCEL table)
{
    MSG msg;
    // PeekMessageA returns at once when the queue is empty, so the loop ends where GetMessageA
    // would wait.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A nonzero result means the message has been dealt with as an accelerator, so it must not
        // be dispatched as a key too.
        if (TranslateAcceleratorA(window, table, &msg))
            continue;
        // Posts a WM_CHAR for a key the table did not take. The loop then offers that character to
        // the table in a later pass, which is how the entry for 'q' can match.
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

class AcceleratorKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The class stays registered after the first test using the fixture. Later registrations
        // fail, which does no harm because the first one still serves.
        WNDCLASSA wc {};
        wc.lpfnWndProc = CommandLog::Proc;
        wc.lpszClassName = "AcceleratorLog";
        RegisterClassA(&wc);
        m_table = LoadAcceleratorsA(Program(), MAKEINTRESOURCEA(128));
        // m_menu is null unless a derived fixture loaded a menu before calling this SetUp.
        m_window = CreateWindowExA(0, "AcceleratorLog", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150, nullptr,
                                   m_menu, nullptr, nullptr);
        // Key messages go to the window with the focus. The pump then works off what creation and
        // focus left waiting, and the log is cleared last so that none of it shows up in a test.
        SetFocus(m_window);
        automation::Pump();
        CommandLog::Log().clear();
        CommandLog::s_enable_in_init = false;
    }
    void TearDown() override
    {
        // Destroying the window also destroys a menu attached to it, so m_menu needs no call of
        // its own. The accelerator table is separate and does.
        DestroyWindow(m_window);
        DestroyAcceleratorTable(m_table);
    }
    // Queues the whole stroke before pumping, so the held keys are already up when PumpWithTable
    // runs. A match therefore depends on the key state that goes with each message, not on the
    // state at that moment. The log is returned as a copy, untouched by the next call.
    std::vector<std::string> Keys(std::initializer_list<UINT> held, UINT key)
    {
        CommandLog::Log().clear();
        for (UINT k : held)
            automation::KeyDown(k);
        automation::PressKey(key);
        for (UINT k : held)
            automation::KeyUp(k);
        PumpWithTable(m_window, m_table);
        return CommandLog::Log();
    }
    HMENU m_menu { nullptr };
    HWND m_window { nullptr };
    HACCEL m_table { nullptr };
};

TEST_F(AcceleratorKeys, KeysBecomeCommands)
{
    using Log = std::vector<std::string>;
    struct Row {
        const char* name;
        // An initializer_list does not own its elements. The arrays behind these live as long as
        // rows does, but a Row copied out of it would not keep them alive.
        std::initializer_list<UINT> held;
        UINT key;
        // An empty list means that the stroke sends no command at all.
        Log expected;
    };
    const Row rows[] = {
        { "Ctrl+S", { VK_CONTROL }, 'S', { "command 102 1" } },
        { "Ctrl+Shift+Tab", { VK_CONTROL, VK_SHIFT }, VK_TAB, { "command 501 1" } },
        { "Shift+Del", { VK_SHIFT }, VK_DELETE, { "command 502 1" } },
        { "Shift+Ins", { VK_SHIFT }, VK_INSERT, { "command 503 1" } },
        { "F2", {}, VK_F2, { "command 504 1" } },
        { "Alt+M", { VK_MENU }, 'M', { "command 505 1" } },
        // A character entry matches the character, not the key.
        { "q", {}, 'Q', { "command 506 1" } },
        { "Shift+Q gives Q", { VK_SHIFT }, 'Q', {} },
        // Modifiers must match exactly.
        { "S alone", {}, 'S', {} },
        { "Ctrl+Shift+S", { VK_CONTROL, VK_SHIFT }, 'S', {} },
        { "Shift+F2", { VK_SHIFT }, VK_F2, {} },
        { "Tab alone", {}, VK_TAB, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Keys(row.held, row.key), row.expected);
    }
}

class AcceleratorMenu : public AcceleratorKeys {
protected:
    void SetUp() override
    {
        // Loaded before the base SetUp, which passes m_menu to CreateWindowExA.
        m_menu = LoadMenuA(Program(), MAKEINTRESOURCEA(128));
        AcceleratorKeys::SetUp();
    }
};

// An accelerator whose item is greyed sends nothing; the menu is offered to
// the update pass first, which may enable it.
TEST_F(AcceleratorMenu, GreyedItemsDoNotFire)
{
    using Log = std::vector<std::string>;
    // Command 102 is grayed in the template, so the two init messages arrive but no command
    // follows. This has to run before the flag is set, because enabling the item in the init
    // message changes the menu for good.
    EXPECT_EQ(Keys({ VK_CONTROL }, 'S'), (Log { "initmenu", "initmenupopup 0" }));
    EXPECT_EQ(Keys({ VK_CONTROL }, 'O'), (Log { "initmenu", "initmenupopup 0", "command 101 1" }));
    CommandLog::s_enable_in_init = true;
    EXPECT_EQ(Keys({ VK_CONTROL }, 'S'), (Log { "initmenu", "initmenupopup 0", "command 102 1" }));
    // A command of no item goes as it is.
    EXPECT_EQ(Keys({}, VK_F2), (Log { "command 504 1" }));
}

} // namespace
