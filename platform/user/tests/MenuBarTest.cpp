// The menu bar and the system menu: the non-client room the bar takes (in
// rows when narrow), HTMENU, opening by click, by Alt and a letter and by
// F10, moving along the bar, owner-drawn bar items, the system menu by
// Alt+Space and by the caption icon, and a dialog's template menu.
#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace automation = lintavo::user::automation;
using Log = std::vector<std::string>;
using Views = std::vector<automation::OpenMenuView>;

HINSTANCE Program()
{
    return GetModuleHandleA(nullptr);
}

Log& Trace()
{
    static Log log;
    return log;
}

LRESULT CALLBACK BarProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITMENU:
        Trace().push_back("initmenu");
        break;
    case WM_INITMENUPOPUP:
        Trace().push_back("initpopup " + std::to_string(LOWORD(lparam)) + (HIWORD(lparam) ? " sys" : ""));
        break;
    case WM_MENUSELECT:
        if (HIWORD(wparam) == 0xFFFF && !lparam)
            Trace().push_back("select close");
        else
            Trace().push_back("select " + std::to_string(LOWORD(wparam))
                              + ((HIWORD(wparam) & MF_POPUP) ? " popup" : ""));
        break;
    case WM_UNINITMENUPOPUP:
        Trace().push_back("uninit");
        break;
    case WM_COMMAND:
        Trace().push_back("command " + std::to_string(LOWORD(wparam)));
        return 0;
    case WM_SYSCOMMAND:
        if ((wparam & 0xFFF0) != SC_KEYMENU && (wparam & 0xFFF0) != SC_MOUSEMENU)
            Trace().push_back("syscommand " + std::to_string(wparam & 0xFFF0));
        if (wparam == 16)
            return 0;
        break;
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
        m->itemWidth = 50;
        m->itemHeight = 18;
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
        Trace().push_back("draw " + std::string((d->itemState & ODS_SELECTED) ? "selected" : "plain"));
        FillRect(d->hDC, &d->rcItem, GetSysColorBrush(COLOR_HIGHLIGHT));
        return TRUE;
    }
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

class MenuBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA wc {};
        wc.lpfnWndProc = BarProc;
        wc.lpszClassName = "MenuBarWindow";
        RegisterClassA(&wc);
        m_window = CreateWindowExA(0, "MenuBarWindow", "Bar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 200,
                                   nullptr, LoadMenuA(Program(), MAKEINTRESOURCEA(128)), nullptr, nullptr);
        SetForegroundWindow(m_window);
        automation::Pump();
        Trace().clear();
    }
    void TearDown() override
    {
        if (IsWindow(m_window))
            DestroyWindow(m_window);
    }
    POINT BarItemCentre(int index)
    {
        RECT r {};
        EXPECT_TRUE(GetMenuItemRect(m_window, GetMenu(m_window), UINT(index), &r));
        return { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    }
    // Runs `steps` while the menu is open, one each time it waits.
    static void Steps(std::vector<std::function<void(const Views&)>> steps)
    {
        auto shared = std::make_shared<std::vector<std::function<void(const Views&)>>>(std::move(steps));
        auto next = std::make_shared<size_t>(0);
        automation::WhileMenuOpen([shared, next](const Views& views) {
            if (*next >= shared->size())
                return false;
            (*shared)[(*next)++](views);
            return *next < shared->size();
        });
    }
    static std::function<void(const Views&)> Key(UINT vk)
    {
        return [vk](const Views&) { automation::PressKey(vk); };
    }
    HWND m_window {};
};

TEST_F(MenuBar, TheBarTakesRoomBelowTheCaption)
{
    RECT window, client;
    GetWindowRect(m_window, &window);
    GetClientRect(m_window, &client);
    RECT expected { 0, 0, client.right, client.bottom };
    AdjustWindowRectEx(&expected, WS_OVERLAPPEDWINDOW, TRUE, 0);
    EXPECT_EQ(expected.bottom - expected.top, window.bottom - window.top);
    POINT centre = BarItemCentre(0);
    EXPECT_EQ(SendMessageA(m_window, WM_NCHITTEST, 0, MAKELPARAM(centre.x, centre.y)), HTMENU);
    // Narrow, the bar wraps into a second row and the client area shrinks.
    int one_row = client.bottom;
    SetWindowPos(m_window, nullptr, 0, 0, 100, window.bottom - window.top, SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(m_window, &client);
    EXPECT_EQ(client.bottom, one_row - GetSystemMetrics(SM_CYMENU));
    // Without the bar the room goes back to the client.
    HMENU bar = GetMenu(m_window);
    EXPECT_TRUE(SetMenu(m_window, nullptr));
    GetClientRect(m_window, &client);
    EXPECT_EQ(client.bottom, one_row + GetSystemMetrics(SM_CYMENU));
    DestroyMenu(bar);
}

TEST_F(MenuBar, ClickOpensAndMovingAlongSwitches)
{
    Steps({
        [&](const Views& views) {
            ASSERT_EQ(views.size(), 1u);
            automation::MoveMouse(BarItemCentre(1)); // over Edit: its pop-up replaces File's
        },
        [](const Views& views) {
            ASSERT_EQ(views.size(), 1u);
            EXPECT_EQ(automation::PlainMenuText(views[0].items[0].text), "Undo");
            automation::ClickMenuItem("Undo");
        },
    });
    automation::Click(BarItemCentre(0));
    automation::Pump();
    EXPECT_EQ(Trace(),
              (Log { "initmenu", "select 0 popup", "initpopup 0", "select 1 popup", "uninit", "initpopup 1",
                     "select 201", "select close", "uninit", "command 201" }));
}

TEST_F(MenuBar, AltLetterOpensAndArrowsWalk)
{
    // Alt+F opens File; Up lands on Exit, Up on Recent, Right into it,
    // Enter on First.
    Steps({ Key(VK_UP), Key(VK_UP), Key(VK_RIGHT), Key(VK_RETURN) });
    automation::KeyDown(VK_MENU);
    automation::PressKey('F');
    automation::KeyUp(VK_MENU);
    automation::Pump();
    EXPECT_EQ(Trace(),
              (Log { "initmenu", "select 0 popup", "initpopup 0", "select 103", "select 3 popup", "initpopup 3",
                     "select 111", "select close", "uninit", "uninit", "command 111" }));
}

TEST_F(MenuBar, F10HighlightsTheBarAndEscapeLeaves)
{
    // F10, Right to Edit, Down opens it, Escape back to the bar, Right to
    // Help (a command of the bar itself), Enter.
    Steps({ Key(VK_RIGHT), Key(VK_DOWN), Key(VK_ESCAPE), Key(VK_RIGHT), Key(VK_RETURN) });
    automation::PressKey(VK_F10);
    automation::Pump();
    EXPECT_EQ(Trace(),
              (Log { "initmenu", "select 0 popup", "select 1 popup", "initpopup 1", "select 201", "uninit",
                     "select 300", "select close", "command 300" }));
    // Alt alone, then Escape: nothing is chosen.
    Trace().clear();
    Steps({ Key(VK_ESCAPE) });
    automation::PressKey(VK_MENU);
    automation::Pump();
    EXPECT_EQ(Trace(), (Log { "initmenu", "select 0 popup", "select close" }));
}

// Alt released after a hot key pressed with it is not Alt alone: the bar
// stays closed.
TEST_F(MenuBar, AltReleasedAfterAHotKeyLeavesTheBarClosed)
{
    ASSERT_TRUE(RegisterHotKey(m_window, 9, MOD_ALT, 'M'));
    // Should the bar open after all, Escape leaves it, and the trace tells.
    Steps({ Key(VK_ESCAPE) });
    automation::KeyDown(VK_MENU);
    automation::PressKey('M');
    automation::KeyUp(VK_MENU);
    automation::Pump();
    EXPECT_EQ(Trace(), Log {});
    UnregisterHotKey(m_window, 9);
}

// Owner-drawn bar items whose id was set to 0 keep opening their pop-ups.
TEST_F(MenuBar, OwnerDrawnBarItemsWithIdZeroStillOpen)
{
    HMENU bar = GetMenu(m_window);
    for (UINT i = 0; i < 2; ++i) {
        MENUITEMINFOA info { sizeof info, MIIM_FTYPE | MIIM_ID | MIIM_DATA };
        info.fType = MFT_OWNERDRAW;
        info.wID = 0;
        info.dwItemData = i;
        ASSERT_TRUE(SetMenuItemInfoA(bar, i, TRUE, &info));
    }
    DrawMenuBar(m_window);
    automation::Pump();
    Trace().clear();
    Steps({ [](const Views& views) {
        ASSERT_EQ(views.size(), 1u);
        automation::ClickMenuItem("Exit");
    } });
    automation::Click(BarItemCentre(0));
    automation::Pump();
    Log commands;
    int selected_draws = 0;
    for (const std::string& line : Trace()) {
        if (line.rfind("command", 0) == 0)
            commands.push_back(line);
        selected_draws += line == "draw selected";
    }
    EXPECT_EQ(commands, (Log { "command 103" }));
    EXPECT_EQ(selected_draws, 1);
}

TEST_F(MenuBar, SystemMenuByAltSpaceAndByTheIcon)
{
    HMENU system = GetSystemMenu(m_window, FALSE);
    ASSERT_NE(system, nullptr);
    std::vector<std::string> texts;
    for (int i = 0; i < GetMenuItemCount(system); ++i) {
        char text[64] = "";
        GetMenuStringA(system, UINT(i), text, sizeof text, MF_BYPOSITION);
        texts.push_back(text);
    }
    EXPECT_EQ(texts, (Log { "&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "", "&Close\tAlt+F4" }));
    AppendMenuA(system, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(system, MF_STRING, 16, "&About...");

    // Alt+Space; Restore is greyed for a window that is neither minimised
    // nor maximised.
    Steps({ [](const Views& views) {
        ASSERT_EQ(views.size(), 1u);
        EXPECT_TRUE(views[0].items[0].flags & MF_GRAYED);
        EXPECT_FALSE(views[0].items[1].flags & MF_GRAYED);
        automation::ClickMenuItem("About...");
    } });
    automation::KeyDown(VK_MENU);
    automation::PressKey(VK_SPACE);
    automation::KeyUp(VK_MENU);
    automation::Pump();
    EXPECT_EQ(Trace(), (Log { "initmenu", "initpopup 0 sys", "select 16", "select close", "uninit", "syscommand 16" }));

    // A click on the icon opens it too; a second click there closes the
    // window.
    Trace().clear();
    RECT window;
    GetWindowRect(m_window, &window);
    int caption = GetSystemMetrics(SM_CYCAPTION);
    POINT icon { window.left + GetSystemMetrics(SM_CXFRAME) + caption / 2,
                 window.top + GetSystemMetrics(SM_CYFRAME) + caption / 2 };
    ASSERT_EQ(SendMessageA(m_window, WM_NCHITTEST, 0, MAKELPARAM(icon.x, icon.y)), HTSYSMENU);
    Steps({ [&](const Views& views) {
        ASSERT_EQ(views.size(), 1u);
        automation::Click(icon);
    } });
    automation::Click(icon);
    automation::Pump();
    EXPECT_FALSE(IsWindow(m_window));
}

TEST_F(MenuBar, RevertedSystemMenuIsMadeAfresh)
{
    HMENU system = GetSystemMenu(m_window, FALSE);
    AppendMenuA(system, MF_STRING, 16, "About");
    EXPECT_EQ(GetSystemMenu(m_window, TRUE), nullptr);
    EXPECT_FALSE(IsMenu(system));
    HMENU fresh = GetSystemMenu(m_window, FALSE);
    EXPECT_EQ(GetMenuState(fresh, 16, MF_BYCOMMAND), UINT(-1));
}

TEST(MenuBarDialog, TemplateMenuBecomesTheBar)
{
    HMENU bar = nullptr;
    int client_height = 0;
    automation::AnswerNextModal([&](HWND dialog) {
        bar = GetMenu(dialog);
        RECT client;
        GetClientRect(dialog, &client);
        client_height = client.bottom;
        EndDialog(dialog, IDOK);
    });
    EXPECT_EQ(
        DialogBoxParamA(
            Program(), MAKEINTRESOURCEA(300), nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0),
        IDOK);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(IsMenu(bar)); // destroyed with the dialog
    EXPECT_GT(client_height, 60);
}

} // namespace

namespace {

// F1 on a dialog's control: the dialog gets WM_HELP with the control's id.
TEST(Help, F1GivesTheDialogWmHelpForTheFocusedControl)
{
    static std::vector<int> ids;
    ids.clear();
    automation::AnswerNextModal([](HWND dialog) {
        SetFocus(GetDlgItem(dialog, 1));
        automation::PressKey(VK_F1);
        automation::Pump();
        EndDialog(dialog, IDOK);
    });
    DialogBoxParamA(
        Program(), MAKEINTRESOURCEA(300), nullptr,
        [](HWND, UINT message, WPARAM, LPARAM lparam) -> INT_PTR {
            if (message == WM_HELP) {
                auto* help = reinterpret_cast<HELPINFO*>(lparam);
                if (help->iContextType == HELPCTX_WINDOW)
                    ids.push_back(help->iCtrlId);
                return TRUE;
            }
            return FALSE;
        },
        0);
    EXPECT_EQ(ids, std::vector<int> { 1 });
}

} // namespace

namespace {

// The help mode: the next click on a control asks for help on it; Escape
// leaves without any.
TEST(Help, ContextHelpModeAsksForTheClickedControl)
{
    static std::vector<int> ids;
    ids.clear();
    std::vector<int> after_click, after_escape;
    HWND captured = reinterpret_cast<HWND>(1);
    automation::AnswerNextModal([&](HWND dialog) {
        automation::Click(automation::CenterOf(GetDlgItem(dialog, 1)));
        SendMessageA(dialog, WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
        after_click = ids;
        automation::PressKey(VK_ESCAPE);
        SendMessageA(dialog, WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
        after_escape = ids;
        captured = GetCapture();
        EndDialog(dialog, IDOK);
    });
    EXPECT_EQ(DialogBoxParamA(
                  Program(), MAKEINTRESOURCEA(300), nullptr,
                  [](HWND, UINT message, WPARAM, LPARAM lparam) -> INT_PTR {
                      if (message == WM_HELP) {
                          ids.push_back(reinterpret_cast<HELPINFO*>(lparam)->iCtrlId);
                          return TRUE;
                      }
                      return FALSE;
                  },
                  0),
              IDOK);
    EXPECT_EQ(after_click, std::vector<int> { 1 });
    EXPECT_EQ(after_escape, std::vector<int> { 1 });
    EXPECT_EQ(captured, nullptr);
}

} // namespace
