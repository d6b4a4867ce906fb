// The menu loop through TrackPopupMenu: the message trace of each way of
// choosing and leaving, cascades by key and by hover, owner-drawn items,
// WM_MENUCHAR answers, greyed items and the pixels of check marks.
#include <display/presenter.h>
#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace automation = lintavo::user::automation;
using Log = std::vector<std::string>;
using Views = std::vector<automation::OpenMenuView>;

// The owner: logs the menu messages, answers WM_MENUCHAR as told, and
// measures and draws owner-drawn items.
struct Owner {
    // One log for the whole process, shared by all tests here. SetUp empties it, and a test that
    // opens a menu again and compares the whole trace clears it in between.
    static Log& Trace()
    {
        static Log log;
        return log;
    }
    // The answer to WM_MENUCHAR: the high word is the action, the low word an item position. SetUp
    // puts it back to 0 so that one test's answer does not reach the next.
    static inline LRESULT s_menu_char = 0;
    static inline UINT s_owner_width = 60;

    static std::string Hex(uintptr_t v)
    {
        char text[32];
        snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(v));
        return text;
    }
    // The tests compare these strings literally and in order, so a changed word or an extra line
    // here breaks their expected traces. The logged messages are answered here and do not go on to
    // DefWindowProcA.
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
    {
        Log& log = Trace();
        switch (message) {
        case WM_ENTERMENULOOP:
            log.push_back("enter");
            return 0;
        case WM_EXITMENULOOP:
            log.push_back("exit");
            return 0;
        case WM_INITMENU:
            log.push_back("initmenu");
            return 0;
        case WM_INITMENUPOPUP:
            // The low word is the position of the item that opens the pop-up, not an id: Recent is
            // the fourth item of the File menu, so its cascade logs "initpopup 3".
            log.push_back("initpopup " + std::to_string(LOWORD(lparam)) + (HIWORD(lparam) ? " sys" : ""));
            return 0;
        case WM_UNINITMENUPOPUP:
            log.push_back("uninit");
            return 0;
        case WM_MENUSELECT:
            // The closing message must be tested first. Its flags are all ones, so the branch
            // below would find both MF_POPUP and MF_MOUSESELECT in them and log "select 0 popup
            // mouse".
            if (HIWORD(wparam) == 0xFFFF && !lparam)
                log.push_back("select close");
            else
                log.push_back("select " + std::to_string(LOWORD(wparam)) + ((HIWORD(wparam) & MF_POPUP) ? " popup" : "")
                              + ((HIWORD(wparam) & MF_MOUSESELECT) ? " mouse" : ""));
            return 0;
        case WM_COMMAND:
            log.push_back("command " + std::to_string(LOWORD(wparam)));
            return 0;
        case WM_MENUCHAR:
            log.push_back(std::string("menuchar ") + char(LOWORD(wparam)));
            return s_menu_char;
        case WM_MEASUREITEM: {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
            log.push_back("measure " + std::to_string(m->itemID));
            m->itemWidth = s_owner_width;
            m->itemHeight = 20;
            return TRUE;
        }
        case WM_DRAWITEM: {
            auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
            // The states are added in a fixed order, so a highlighted checked item 2 reads "draw 2
            // select selected checked". An action other than ODA_SELECT is logged as "entire".
            std::string flags;
            if (d->itemState & ODS_SELECTED)
                flags += " selected";
            if (d->itemState & ODS_GRAYED)
                flags += " grayed";
            if (d->itemState & ODS_CHECKED)
                flags += " checked";
            log.push_back("draw " + std::to_string(d->itemID) + (d->itemAction == ODA_SELECT ? " select" : " entire")
                          + flags);
            FillRect(d->hDC, &d->rcItem, GetSysColorBrush(d->itemState & ODS_SELECTED ? COLOR_HIGHLIGHT : COLOR_MENU));
            return TRUE;
        }
        }
        return DefWindowProcA(hwnd, message, wparam, lparam);
    }
};

// Gives each test a fresh owner window and File menu, and runs the menu by a list of steps.
// TrackPopupMenu does not return until the menu closes, so input has to come from within its loop.
class MenuLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA wc {};
        wc.lpfnWndProc = Owner::Proc;
        wc.lpszClassName = "MenuLoopOwner";
        // Runs for every test. After the first the class already exists and the call fails, which
        // does no harm: the class registered before has the same procedure.
        RegisterClassA(&wc);
        m_owner = CreateWindowExA(0, "MenuLoopOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200,
                                  nullptr, nullptr, nullptr, nullptr);
        automation::Pump();
        // File: Open (101), Save (102, greyed), separator, Recent >
        // (First 111, Second 112), Exit (103).
        m_menu = CreatePopupMenu();
        m_recent = CreatePopupMenu();
        AppendMenuA(m_recent, MF_STRING, 111, "&First");
        AppendMenuA(m_recent, MF_STRING, 112, "&Second");
        AppendMenuA(m_menu, MF_STRING, 101, "&Open\tCtrl+O");
        AppendMenuA(m_menu, MF_STRING | MF_GRAYED, 102, "&Save");
        AppendMenuA(m_menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(m_recent), "&Recent");
        AppendMenuA(m_menu, MF_STRING, 103, "E&xit");
        // Comes last, so that nothing logged while the window was made counts in a test's trace.
        Owner::Trace().clear();
        Owner::s_menu_char = 0;
    }
    void TearDown() override
    {
        // Destroys m_recent as well, since it is attached to m_menu as a submenu.
        DestroyMenu(m_menu);
        DestroyWindow(m_owner);
        // Done for every test, so that a fake clock turned on by one, even one that failed, does
        // not hold up the next.
        lintavo::user::UseFakeClock(false);
    }
    // Tracks the menu at (100, 100), running `steps` in turn each time the
    // loop waits for input.
    BOOL Track(UINT flags, std::vector<std::function<void(const Views&)>> steps)
    {
        // The count outlives each call of the callback, which runs one step per wait and returns
        // true while steps remain. With two steps it returns true, then false. The last step
        // should therefore close the menu, as no further key or click follows it.
        size_t next = 0;
        automation::WhileMenuOpen([&](const Views& views) {
            if (next >= steps.size())
                return false;
            steps[next++](views);
            return next < steps.size();
        });
        BOOL result = TrackPopupMenu(m_menu, flags, 100, 100, 0, m_owner, nullptr);
        // Without TPM_RETURNCMD the choice arrives as a posted WM_COMMAND, after the menu has
        // gone. Pumping delivers it to Owner::Proc before the caller looks at the trace.
        automation::Pump();
        return result;
    }
    static std::function<void(const Views&)> Key(UINT vk)
    {
        return [vk](const Views&) { automation::PressKey(vk); };
    }
    // The text is the plain one, without ampersand or accelerator: "Open" finds "&Open\tCtrl+O".
    // Only the pointer is kept, so the string must live until the step runs; a literal does.
    static std::function<void(const Views&)> Choose(const char* text)
    {
        return [text](const Views&) { EXPECT_TRUE(automation::ClickMenuItem(text)) << text; };
    }
    HWND m_owner {};
    HMENU m_menu {};
    HMENU m_recent {};
};

// The expected trace fixes the order: the pop-up is closed and the loop left before the command
// arrives.
TEST_F(MenuLoop, ClickChoosesAndPostsTheCommand)
{
    EXPECT_TRUE(Track(0, { Choose("Exit") }));
    EXPECT_EQ(Owner::Trace(),
              (Log { "enter", "initmenu", "initpopup 0", "select 103 mouse", "select close", "uninit", "exit",
                     "command 103" }));
}

TEST_F(MenuLoop, ReturnCommandAnswersAndSendsNoCommand)
{
    EXPECT_EQ(Track(TPM_RETURNCMD, { Choose("Open") }), 101);
    EXPECT_EQ(Owner::Trace(),
              (Log { "enter", "initmenu", "initpopup 0", "select 101 mouse", "select close", "uninit", "exit" }));
    Owner::Trace().clear();
    // With TPM_NONOTIFY the owner hears nothing at all, so the trace stays empty, yet the chosen
    // id is still returned.
    EXPECT_EQ(Track(TPM_RETURNCMD | TPM_NONOTIFY, { Choose("Exit") }), 103);
    EXPECT_EQ(Owner::Trace(), Log {});
}

TEST_F(MenuLoop, ClickOutsideLeavesWithNothing)
{
    // The point has x 5, left of both the menu at 100 and the owner window at 50. No item was
    // highlighted, so the trace has no "select" line but the closing one.
    EXPECT_EQ(Track(TPM_RETURNCMD, { [](const Views&) { automation::Click({ 5, 700 }); } }), 0);
    EXPECT_EQ(Owner::Trace(), (Log { "enter", "initmenu", "initpopup 0", "select close", "uninit", "exit" }));
    Owner::Trace().clear();
    EXPECT_FALSE(Track(0, { [](const Views&) { automation::Click({ 5, 700 }); } }));
    EXPECT_EQ(Owner::Trace(), (Log { "enter", "initmenu", "initpopup 0", "select close", "uninit", "exit" }));
}

TEST_F(MenuLoop, ArrowsWalkIntoTheCascadeAndEnterChooses)
{
    // Down to Open, Down skips nothing (Save is greyed but can be
    // highlighted), Down past the separator to Recent, Right opens it on
    // First, Down to Second, Enter.
    EXPECT_TRUE(Track(0, { Key(VK_DOWN), Key(VK_DOWN), Key(VK_DOWN), Key(VK_RIGHT), Key(VK_DOWN), Key(VK_RETURN) }));
    // The two "uninit" lines are the cascade and the File pop-up, both closed by one choice.
    // Entries with a cascade are logged by position, the others by id.
    EXPECT_EQ(Owner::Trace(),
              (Log { "enter", "initmenu", "initpopup 0", "select 101", "select 102", "select 3 popup", "initpopup 3",
                     "select 111", "select 112", "select close", "uninit", "uninit", "exit", "command 112" }));
}

// Up with nothing highlighted starts from the bottom, at Exit, and the second Up reaches Recent.
// Left and Escape each close the cascade only, so it is opened twice and "initpopup 3" appears
// twice. The step between the Escapes checks that File is still open; the last Escape leaves it.
TEST_F(MenuLoop, EscapeAndLeftCloseOneLevel)
{
    EXPECT_EQ(Track(TPM_RETURNCMD,
                    { Key(VK_UP), Key(VK_UP), Key(VK_RIGHT), Key(VK_LEFT), Key(VK_RIGHT), Key(VK_ESCAPE),
                      [](const Views& views) { EXPECT_EQ(views.size(), 1u); }, Key(VK_ESCAPE) }),
              0);
    EXPECT_EQ(Owner::Trace(),
              (Log { "enter", "initmenu", "initpopup 0", "select 103", "select 3 popup", "initpopup 3", "select 111",
                     "uninit", "initpopup 3", "select 111", "uninit", "select close", "uninit", "exit" }));
}

TEST_F(MenuLoop, CascadeOpensAfterTheMouseRests)
{
    // Must be on before the menu opens, so that the wait for the cascade passes only when a step
    // advances the clock and not with the speed of the machine.
    lintavo::user::UseFakeClock(true);
    POINT recent {};
    EXPECT_EQ(Track(TPM_RETURNCMD,
                    {
                        [&](const Views& views) {
                            // The separator counts as an item, so index 3 is Recent.
                            const RECT& r = views[0].items[3].rect;
                            recent = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
                            automation::MoveMouse(recent);
                        },
                        [](const Views& views) {
                            EXPECT_EQ(views.size(), 1u); // not yet
                            // The view count was checked before this advance, which shows that
                            // moving the mouse alone opens nothing. The next step finds the
                            // cascade open.
                            lintavo::user::AdvanceFakeClock(500);
                        },
                        [](const Views& views) {
                            // Leaves only this step when it fails, and keeps views[1] from being
                            // read when there is no second pop-up.
                            ASSERT_EQ(views.size(), 2u);
                            EXPECT_EQ(automation::PlainMenuText(views[1].items[0].text), "First");
                        },
                        Choose("Second"),
                    }),
              112);
}

TEST_F(MenuLoop, GreyedItemsCannotBeChosen)
{
    // The click, Enter and the letter must each leave the menu open, and the closing Escape then
    // gives 0. Had one of them chosen Save, the result would be 102.
    EXPECT_EQ(Track(TPM_RETURNCMD, { Choose("Save"), Key(VK_RETURN), Key('S'), Key(VK_ESCAPE) }), 0);
    Log trace = Owner::Trace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "command 102"), 0);
    // Its mnemonic highlights it and no more.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "select 102 mouse"), trace.end());
}

TEST_F(MenuLoop, MnemonicsChooseAndOpen)
{
    // A letter is looked up in the innermost open pop-up. R opens Recent, so S then means Second
    // (112) and not the greyed Save of the File menu. X stands alone in File and chooses Exit at
    // once.
    EXPECT_EQ(Track(TPM_RETURNCMD, { Key('R'), Key('S') }), 112);
    EXPECT_EQ(Track(TPM_RETURNCMD, { Key('X') }), 103);
}

// Owner-drawn items: measured once each, drawn whole when the pop-up
// paints and for the change of highlight with ODA_SELECT.
TEST_F(MenuLoop, OwnerDrawnItemsAreMeasuredOnceAndDrawnOnEveryChange)
{
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_OWNERDRAW, 1, reinterpret_cast<LPCSTR>(11));
    AppendMenuA(menu, MF_OWNERDRAW | MF_CHECKED, 2, reinterpret_cast<LPCSTR>(12));
    AppendMenuA(menu, MF_OWNERDRAW | MF_GRAYED, 3, reinterpret_cast<LPCSTR>(13));
    // Presses Down for n of 0, 1 and 2, then Escape for 3, where ++n reaches 4 and ends the calls.
    automation::WhileMenuOpen([n = 0](const Views&) mutable {
        automation::PressKey(n < 3 ? VK_DOWN : VK_ESCAPE);
        return ++n < 4;
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, m_owner, nullptr), 0);
    Log trace;
    // Keeps just the lines that begin with "measure" or "draw"; rfind with position 0 tests the
    // start of the string.
    for (const std::string& line : Owner::Trace())
        if (line.rfind("measure", 0) == 0 || line.rfind("draw", 0) == 0)
            trace.push_back(line);
    // All items are measured before the first is drawn. Each move of the highlight then gives two
    // lines, the old item without "selected" and the new one with it. The greyed item is
    // highlighted like the others, and closing the menu draws nothing more.
    EXPECT_EQ(trace,
              (Log { "measure 1", "measure 2", "measure 3", "draw 1 entire", "draw 2 entire checked",
                     "draw 3 entire grayed", "draw 1 select selected", "draw 1 select",
                     "draw 2 select selected checked", "draw 2 select checked", "draw 3 select selected grayed" }));
    // Opened again, nothing is measured again.
    Owner::Trace().clear();
    automation::WhileMenuOpen([](const Views&) {
        automation::PressKey(VK_ESCAPE);
        return false;
    });
    TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, m_owner, nullptr);
    for (const std::string& line : Owner::Trace())
        EXPECT_NE(line.rfind("measure", 0), 0u) << line;
    DestroyMenu(menu);
}

TEST_F(MenuLoop, MenuCharAnswers)
{
    // The items are owner-drawn and have no text, so no mnemonic can match the letter and the
    // owner is asked through WM_MENUCHAR.
    HMENU menu = CreatePopupMenu();
    for (UINT id = 1; id <= 3; ++id)
        AppendMenuA(menu, MF_OWNERDRAW, id, nullptr);
    display::Presenter& screen = display::Current();
    // Empties the count first, so that earlier bells are not taken for those of the first row.
    screen.TakeBells();
    // The answer names an item by position from 0, while expected and selects use ids from 1:
    // position 2 is id 3. bells is the number for one press of the letter.
    struct Row {
        const char* name;
        LRESULT answer;
        int expected;
        Log selects;
        size_t bells;
    };
    // In "select twice" the second K picks the item already highlighted, so "select 2" is logged
    // once. "execute" and "close" end the menu at the first K.
    const Row rows[] = {
        { "execute", MAKELRESULT(2, MNC_EXECUTE), 3, { "select 3" }, 0 },
        { "select twice", MAKELRESULT(1, MNC_SELECT), 0, { "select 2" }, 0 },
        { "close", MAKELRESULT(0, MNC_CLOSE), 0, {}, 0 },
        { "ignore", MAKELRESULT(0, MNC_IGNORE), 0, {}, 1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Owner::Trace().clear();
        Owner::s_menu_char = row.answer;
        // The letter, then Escape: the menu stays open unless the answer
        // closed or chose.
        automation::WhileMenuOpen([n = 0](const Views&) mutable {
            // Presses K, K and Escape as n goes from 0 to 2; the third call returns false. If an
            // answer closes the menu earlier, the remaining keys are not pressed.
            automation::PressKey(n++ < 2 ? 'K' : VK_ESCAPE);
            return n < 3;
        });
        EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, m_owner, nullptr), row.expected);
        Log selects;
        for (const std::string& line : Owner::Trace())
            if (line.rfind("select ", 0) == 0 && line != "select close")
                selects.push_back(line);
        EXPECT_EQ(selects, row.selects);
        // The letter is pressed twice while the menu stays open, so "ignore" must ring 1 * 2 = 2
        // bells and the other rows none.
        EXPECT_EQ(screen.TakeBells().size(), row.bells * 2);
    }
    DestroyMenu(menu);
}

TEST_F(MenuLoop, AlignmentAndTheMonitorPlaceThePopup)
{
    // The last row asks for a point far off the screen and expects the pop-up pushed back into the
    // bottom right corner of this work area.
    RECT screen;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &screen, 0);
    struct Row {
        const char* name;
        UINT flags;
        POINT at;
        bool (*check)(const RECT& r, POINT at, const RECT& screen);
    };
    const Row rows[] = {
        { "left top",
          TPM_LEFTALIGN | TPM_TOPALIGN,
          { 100, 100 },
          [](const RECT& r, POINT at, const RECT&) { return r.left == at.x && r.top == at.y; } },
        { "right bottom",
          TPM_RIGHTALIGN | TPM_BOTTOMALIGN,
          { 300, 300 },
          [](const RECT& r, POINT at, const RECT&) { return r.right == at.x && r.bottom == at.y; } },
        { "centred",
          TPM_CENTERALIGN | TPM_VCENTERALIGN,
          { 300, 300 },
          [](const RECT& r, POINT at, const RECT&) {
              // One pixel of slack for the halving. A pop-up 101 wide, asked for at 300, may span
              // 249 to 350, and 599 / 2 gives 299.
              return std::abs((r.left + r.right) / 2 - at.x) <= 1 && std::abs((r.top + r.bottom) / 2 - at.y) <= 1;
          } },
        { "kept on the monitor",
          0,
          { 5000, 5000 },
          [](const RECT& r, POINT, const RECT& s) { return r.right == s.right && r.bottom == s.bottom; } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts as all zeros, which fails every row's check, so a menu that never opened cannot
        // pass.
        RECT placed {};
        automation::WhileMenuOpen([&](const Views& views) {
            GetWindowRect(views[0].window, &placed);
            automation::PressKey(VK_ESCAPE);
            return false;
        });
        TrackPopupMenu(m_menu, row.flags | TPM_RETURNCMD, row.at.x, row.at.y, 0, m_owner, nullptr);
        EXPECT_TRUE(row.check(placed, row.at, screen))
            << placed.left << "," << placed.top << " " << placed.right << "," << placed.bottom;
    }
}

// The check column: the default check, the radio bullet, the item's own
// pictures; each drawn inside the check box at the item's left.
TEST_F(MenuLoop, CheckMarksArePaintedInTheCheckBox)
{
    // The width serves for both sides, so the picture and the box searched below are squares of
    // the same size.
    int size = LOWORD(GetMenuCheckMarkDimensions());
    HBITMAP red = CreateBitmap(size, size, 1, 32, nullptr);
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, red);
        RECT all { 0, 0, size, size };
        HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING | MF_CHECKED, 1, "Check");
    AppendMenuA(menu, MF_STRING, 2, "Radio");
    CheckMenuRadioItem(menu, 1, 1, 1, MF_BYPOSITION);
    AppendMenuA(menu, MF_STRING | MF_CHECKED, 3, "Own");
    // By position, so 2 is "Own". The first bitmap, for the unchecked state, is null; the item is
    // checked and must show the red one.
    SetMenuItemBitmaps(menu, 2, MF_BYPOSITION, nullptr, red);
    AppendMenuA(menu, MF_STRING, 4, "Plain");

    // Counts of pixels in one item's check box: near black, as the built-in marks are painted, and
    // pure red, as the test's own picture is.
    struct Seen {
        int dark = 0, red = 0;
    };
    std::vector<Seen> seen;
    automation::WhileMenuOpen([&](const Views& views) {
        // The pixels are read while the pop-up is still open, and the DC is given back before
        // Escape closes the window.
        HDC dc = GetDC(views[0].window);
        RECT window;
        GetWindowRect(views[0].window, &window);
        // The item rectangles are in screen coordinates, so the window's corner is taken off to
        // get positions for the DC. With an item 19 high and a box of 13, (19 - 13) / 2 puts the
        // box 3 rows down.
        for (const auto& item : views[0].items) {
            Seen s;
            // The check box: one pixel in from the item's left, centred
            // on its height.
            int top = item.rect.top - window.top + (item.rect.bottom - item.rect.top - size) / 2;
            int left = item.rect.left - window.left + 1;
            for (int y = top; y < top + size; ++y)
                for (int x = left; x < left + size; ++x) {
                    COLORREF c = GetPixel(dc, x, y);
                    // Each comparison adds 0 or 1. Pure red has a red part of 255 and so is not
                    // dark, which keeps the two counts apart.
                    s.dark += GetRValue(c) < 64 && GetGValue(c) < 64 && GetBValue(c) < 64;
                    s.red += c == RGB(255, 0, 0);
                }
            seen.push_back(s);
        }
        ReleaseDC(views[0].window, dc);
        automation::PressKey(VK_ESCAPE);
        return false;
    });
    TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, m_owner, nullptr);
    // Stops the test unless there is one entry per item, in the order they were appended, since
    // the lines below index seen directly.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_GT(seen[0].dark, 8);               // the check
    EXPECT_GT(seen[1].dark, 4);               // the bullet
    EXPECT_LT(seen[1].dark, seen[0].dark);    // smaller than the check
    EXPECT_EQ(seen[2].red, size * size);      // the own picture, whole, in the box
    EXPECT_EQ(seen[2].dark, 0);               // instead of the check
    EXPECT_EQ(seen[3].dark + seen[3].red, 0); // nothing for an unchecked item
    DestroyMenu(menu);
    // The menu does not own the bitmap, so it is deleted here, once the menu that shows it is
    // gone.
    DeleteObject(red);
}

TEST(MenuLoopErrors, NoMenuOrNoWindowFails)
{
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // A live handle, but of a window and not a menu. The error is read straight after, before
    // another call can change it.
    EXPECT_FALSE(TrackPopupMenu(reinterpret_cast<HMENU>(window), 0, 0, 0, 0, window, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_MENU_HANDLE));
    HMENU menu = CreatePopupMenu();
    // Here the menu is real and only the owner window is missing.
    EXPECT_FALSE(TrackPopupMenu(menu, 0, 0, 0, 0, nullptr, nullptr));
    DestroyMenu(menu);
    DestroyWindow(window);
    // No menu is open at this point, so there is nothing to end.
    EXPECT_FALSE(EndMenu());
}

} // namespace

TEST_F(MenuLoop, TheHighlightedItemReportsMfHilite)
{
    // Gives one character per item by position, the separator included: with Open highlighted the
    // five items read "#....".
    auto hilited = [this] {
        std::string marks;
        for (int i = 0; i < GetMenuItemCount(m_menu); ++i)
            marks += (GetMenuState(m_menu, UINT(i), MF_BYPOSITION) & MF_HILITE) ? '#' : '.';
        return marks;
    };
    std::vector<std::string> seen;
    // Each state is read one step after the key that made it. The second step sees Open marked and
    // presses Down, the third sees Save marked, greyed as it is, and leaves.
    Track(TPM_RETURNCMD,
          { Key(VK_DOWN),
            [&](const Views&) {
                seen.push_back(hilited());
                automation::PressKey(VK_DOWN);
            },
            [&](const Views&) {
                seen.push_back(hilited());
                automation::PressKey(VK_ESCAPE);
            } });
    EXPECT_EQ(seen, (std::vector<std::string> { "#....", ".#..." }));
    EXPECT_EQ(hilited(), ".....") << "nothing once the menu is closed";
}
