// Menus in the framework: CMenu and its handle map, a frame's menu and
// accelerators from LoadFrame, the command-update pass over a pop-up
// (greying items without a handler, checks, radio dots, texts), the menu
// messages' handlers, and owner-drawn items reaching their CMenu.
#include <afxwin.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace automation = lintavo::user::automation;
using Log = std::vector<std::string>;
Log g_log;

class MenuFrame : public CFrameWnd {
protected:
    afx_msg void OnCopy() { g_log.push_back("copy"); }
    afx_msg void OnUpdateWide(CCmdUI* ui) { ui->SetRadio(TRUE); }
    afx_msg void OnUpdateNarrow(CCmdUI* ui) { ui->SetCheck(1); }
    afx_msg void OnUpdateLabel(CCmdUI* ui) { ui->SetText("&Relabelled"); }
    afx_msg void OnInitMenu(CMenu* menu)
    {
        g_log.push_back(std::string("initmenu ") + (menu && menu->m_hMenu ? "menu" : "none"));
        CFrameWnd::OnInitMenu(menu);
    }
    afx_msg LRESULT OnMenuChar(UINT ch, UINT, CMenu*)
    {
        g_log.push_back(std::string("menuchar ") + char(ch));
        return MAKELRESULT(0, MNC_CLOSE);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MenuFrame, CFrameWnd)
ON_COMMAND(311, OnCopy)
ON_UPDATE_COMMAND_UI(313, OnUpdateWide)
ON_UPDATE_COMMAND_UI(314, OnUpdateNarrow)
ON_UPDATE_COMMAND_UI(315, OnUpdateLabel)
ON_WM_INITMENU()
ON_WM_MENUCHAR()
END_MESSAGE_MAP()

MSG Key(HWND window, UINT vk)
{
    MSG msg {};
    msg.hwnd = window;
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    return msg;
}

TEST(FrameMenus, LoadFrameTakesTheMenuAndTheTable)
{
    CWinApp app;
    auto* frame = new MenuFrame;
    ASSERT_TRUE(frame->LoadFrame(310));
    HMENU bar = ::GetMenu(frame->m_hWnd);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(frame->GetDefaultAccelerator(), nullptr);
    EXPECT_EQ(frame->m_hAccelTable, frame->GetDefaultAccelerator());
    HMENU edit = ::GetSubMenu(bar, 0);

    // F5 has a handler; F6's item has none, so the update pass greys it
    // and its key fires nothing.
    g_log.clear();
    MSG f5 = Key(frame->m_hWnd, VK_F5), f6 = Key(frame->m_hWnd, VK_F6);
    EXPECT_TRUE(frame->PreTranslateMessage(&f5));
    EXPECT_TRUE(frame->PreTranslateMessage(&f6));
    EXPECT_EQ(g_log, (Log { "initmenu menu", "copy", "initmenu menu" }));
    EXPECT_EQ(::GetMenuState(edit, 312, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
    EXPECT_EQ(::GetMenuState(edit, 311, MF_BYCOMMAND) & MF_GRAYED, 0u);
    MSG other = Key(frame->m_hWnd, VK_F7);
    EXPECT_FALSE(frame->PreTranslateMessage(&other));

    // The pass applied the handlers' states to the items.
    MENUITEMINFOA info { sizeof info, MIIM_CHECKMARKS | MIIM_STATE };
    ASSERT_TRUE(::GetMenuItemInfoA(edit, 313, FALSE, &info));
    EXPECT_EQ(info.fState & MFS_CHECKED, UINT(MFS_CHECKED));
    EXPECT_EQ(info.hbmpChecked, AfxRadioDotBitmap());
    ASSERT_TRUE(::GetMenuItemInfoA(edit, 314, FALSE, &info));
    EXPECT_EQ(info.fState & MFS_CHECKED, UINT(MFS_CHECKED));
    EXPECT_EQ(info.hbmpChecked, nullptr);
    char text[32] = "";
    ::GetMenuStringA(edit, 315, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Relabelled");

    // Without auto-enabling the item keeps its state.
    frame->m_bAutoMenuEnable = FALSE;
    ::EnableMenuItem(edit, 312, MF_BYCOMMAND | MF_ENABLED);
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), 0);
    EXPECT_EQ(::GetMenuState(edit, 312, MF_BYCOMMAND) & MF_GRAYED, 0u);

    // WM_MENUCHAR reaches its handler with the menu.
    g_log.clear();
    EXPECT_EQ(frame->SendMessage(WM_MENUCHAR, MAKEWPARAM('q', MF_POPUP), reinterpret_cast<LPARAM>(edit)),
              MAKELRESULT(0, MNC_CLOSE));
    EXPECT_EQ(g_log, (Log { "menuchar q" }));
    frame->DestroyWindow();
}

TEST(CMenuObjects, PermanentAndTemporaryWrappers)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    EXPECT_FALSE(menu.CreatePopupMenu()); // holds one already
    EXPECT_EQ(CMenu::FromHandle(menu.m_hMenu), &menu);
    EXPECT_EQ(CMenu::FromHandlePermanent(menu.m_hMenu), &menu);
    HMENU sub = ::CreatePopupMenu();
    ASSERT_TRUE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Sub"));
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, 7, "Seven"));
    CMenu* temporary = menu.GetSubMenu(0);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hMenu, sub);
    EXPECT_EQ(CMenu::FromHandlePermanent(sub), nullptr);
    CString text;
    EXPECT_EQ(menu.GetMenuString(7, text, MF_BYCOMMAND), 5);
    EXPECT_EQ(text, "Seven");
    EXPECT_EQ(menu.GetMenuItemCount(), 2u);
    // The temporary one never destroys its menu.
    AfxUnlockTempMaps(TRUE);
    EXPECT_TRUE(::IsMenu(sub));

    HMENU handle = menu.Detach();
    EXPECT_EQ(CMenu::FromHandlePermanent(handle), nullptr);
    {
        CMenu owner;
        ASSERT_TRUE(owner.Attach(handle));
    }
    EXPECT_FALSE(::IsMenu(handle)); // destroyed with its permanent wrapper
    EXPECT_FALSE(::IsMenu(sub));

    CMenu loaded;
    EXPECT_TRUE(loaded.LoadMenu(310));
    EXPECT_EQ(loaded.GetSubMenu(0)->GetMenuItemID(0), 311u);
}

// A CMenu that draws its own items.
class DrawnMenu : public CMenu {
public:
    void MeasureItem(LPMEASUREITEMSTRUCT item) override
    {
        g_log.push_back("measure " + std::to_string(item->itemID));
        item->itemWidth = 40;
        item->itemHeight = 16;
    }
    void DrawItem(LPDRAWITEMSTRUCT item) override
    {
        g_log.push_back("draw " + std::to_string(item->itemID) + ((item->itemState & ODS_SELECTED) ? " selected" : ""));
    }
};

TEST(CMenuObjects, OwnerDrawnItemsReachTheirMenu)
{
    CWinApp app;
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    ::SetForegroundWindow(frame->m_hWnd);
    automation::Pump();
    DrawnMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_OWNERDRAW, 21, reinterpret_cast<LPCSTR>(1));
    menu.AppendMenu(MF_OWNERDRAW, 22, reinterpret_cast<LPCSTR>(2));
    g_log.clear();
    automation::WhileMenuOpen([n = 0](const std::vector<automation::OpenMenuView>&) mutable {
        automation::PressKey(n++ == 0 ? VK_DOWN : VK_ESCAPE);
        return n < 2;
    });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 50, 50, frame), 0);
    EXPECT_EQ(g_log, (Log { "measure 21", "measure 22", "draw 21", "draw 22", "draw 21 selected" }));
    frame->DestroyWindow();
}

} // namespace

namespace {

// F1 in a program's main dialog: WM_HELP climbs from the focused control to
// the dialog, which turns it into its ID_HELP command.
class HelpDialog : public CDialog {
public:
    HelpDialog()
        : CDialog(101)
    {
    }
    int m_helps = 0;

protected:
    afx_msg void OnHelp() { ++m_helps; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HelpDialog, CDialog)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

TEST(FrameworkHelp, F1InTheMainDialogReachesItsHelpCommand)
{
    CWinApp app;
    HelpDialog dialog;
    app.m_pMainWnd = &dialog;
    automation::AnswerNextModal([&](HWND window) {
        ::SetFocus(::GetDlgItem(window, 1101));
        automation::PressKey(VK_F1);
        automation::Pump();
        ::EndDialog(window, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_helps, 1);
    app.m_pMainWnd = nullptr;
}

} // namespace
