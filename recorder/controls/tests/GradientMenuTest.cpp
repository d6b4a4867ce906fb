// The gradient menu: its colours and where they stop, the last item, the
// conversion, and the converted bar's sub-menus opening.
#include "recorder/controls/GradientMenu.h"

#include "testing/Canvas.h"

#include <display/presenter.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace ua = lintavo::user::automation;

namespace {

// The application and its main window of a given client width.
class MainWindow {
public:
    explicit MainWindow(int clientWidth)
    {
        m_window.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, CRect(0, 0, clientWidth, 100),
                          nullptr, 0);
        m_app.m_pMainWnd = &m_window;
    }
    ~MainWindow()
    {
        m_app.m_pMainWnd = nullptr;
        m_window.DestroyWindow();
    }

private:
    CWinApp m_app;
    CWnd m_window;
};

void Draw(CGradientMenu& menu, CGradientMenuData& record, Canvas& canvas, int left, int right, UINT state = 0)
{
    DRAWITEMSTRUCT item {};
    item.CtlType = ODT_MENU;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = state;
    item.hDC = canvas.dc;
    item.rcItem = { left, 0, right, 23 };
    item.itemData = reinterpret_cast<ULONG_PTR>(&record);
    menu.DrawItem(&item);
}

void ExpectNear(COLORREF actual, COLORREF expected, const char* where)
{
    EXPECT_NEAR(GetRValue(actual), GetRValue(expected), 1) << where;
    EXPECT_NEAR(GetGValue(actual), GetGValue(expected), 1) << where;
    EXPECT_NEAR(GetBValue(actual), GetBValue(expected), 1) << where;
}

// A menu bar "File" (a pop-up with "Open"), "Edit", "File" again as last.
CMenu* MakeBar(CMenu& bar, CMenu& file)
{
    bar.CreateMenu();
    file.CreatePopupMenu();
    file.AppendMenu(MF_STRING, 0x9001, "Open");
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "File");
    bar.AppendMenu(MF_STRING, 0x9002, "Edit");
    bar.AppendMenu(MF_STRING, 0x9003, "File");
    return &bar;
}

} // namespace

TEST(GradientMenu, ColoursAndWhereTheGradientStops)
{
    const COLORREF white = RGB(255, 255, 255);
    EXPECT_EQ(CGradientMenu::GradientColour(0), RGB(224, 219, 238));
    ExpectNear(CGradientMenu::GradientColour(799), white, "799");
    CMenu bar, file;
    CGradientMenu menu;
    menu.Convert(MakeBar(bar, file));
    CGradientMenuData edit("Edit"), last("File");

    {
        MainWindow main(1200);
        Canvas canvas(1300, 23, RGB(1, 2, 3));
        Draw(menu, edit, canvas, 0, 100);
        ExpectNear(canvas.color(0, 10), RGB(224, 219, 238), "left edge");
        EXPECT_EQ(canvas.color(150, 10), RGB(1, 2, 3)) << "nothing past a plain item";
        // The last item's gradient runs to 800, then white to the bar's end.
        canvas.clear(RGB(1, 2, 3));
        Draw(menu, last, canvas, 0, 100);
        ExpectNear(canvas.color(400, 10), CGradientMenu::GradientColour(400), "400");
        ExpectNear(canvas.color(799, 10), white, "799");
        EXPECT_EQ(canvas.color(1000, 10), white);
        EXPECT_EQ(canvas.color(1202, 10), white);
        EXPECT_EQ(canvas.color(1203, 10), RGB(1, 2, 3));
        // An item starting at 800 is plain white.
        canvas.clear(RGB(1, 2, 3));
        Draw(menu, edit, canvas, 800, 900);
        EXPECT_EQ(canvas.color(801, 2), white);
        EXPECT_EQ(canvas.color(899, 20), white);
    }
    {
        // A narrower main window: the gradient stops at its width plus 3.
        MainWindow main(500);
        Canvas canvas(1300, 23, RGB(1, 2, 3));
        Draw(menu, last, canvas, 0, 100);
        ExpectNear(canvas.color(450, 10), CGradientMenu::GradientColour(450), "450");
        EXPECT_NE(canvas.color(502, 10), white);
        EXPECT_EQ(canvas.color(503, 10), RGB(1, 2, 3));
        // A selected item is blue.
        Draw(menu, edit, canvas, 100, 200, ODS_SELECTED);
        EXPECT_EQ(canvas.color(101, 2), RGB(49, 106, 197));
    }
}

TEST(GradientMenu, ItemsWithTheLastTextAreAllDrawnAsLast)
{
    MainWindow main(1200);
    CMenu bar, file;
    CGradientMenu menu;
    menu.Convert(MakeBar(bar, file));
    // The first item's text is that of the last: it too runs to 800.
    char text[64] = {};
    ASSERT_EQ(GetMenuState(menu.m_hMenu, 0, MF_BYPOSITION) & MF_OWNERDRAW, UINT(MF_OWNERDRAW));
    MENUITEMINFOA info { sizeof info, MIIM_DATA };
    ASSERT_TRUE(GetMenuItemInfoA(menu.m_hMenu, 0, TRUE, &info));
    auto* first = reinterpret_cast<CGradientMenuData*>(info.dwItemData);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->m_strText, "File");
    Canvas canvas(1300, 23, RGB(1, 2, 3));
    Draw(menu, *first, canvas, 0, 60);
    ExpectNear(canvas.color(600, 10), CGradientMenu::GradientColour(600), "600");
    EXPECT_EQ(canvas.color(1100, 10), RGB(255, 255, 255));
    (void)text;
}

TEST(GradientMenu, ConvertedBarStillOpensItsSubMenus)
{
    CMenu bar, file;
    MakeBar(bar, file);
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 620, 420)));
    ::SetMenu(frame->m_hWnd, bar.Detach());
    CGradientMenu menu;
    menu.Convert(CMenu::FromHandle(::GetMenu(frame->m_hWnd)));
    EXPECT_NE(::GetSubMenu(menu.m_hMenu, 0), nullptr) << "the pop-up stays with its item";
    ::DrawMenuBar(frame->m_hWnd);
    ua::Pump();
    RECT item {};
    ASSERT_TRUE(GetMenuItemRect(frame->m_hWnd, menu.m_hMenu, 0, &item));
    EXPECT_GT(item.right, item.left);
    EXPECT_GT(item.bottom, item.top);
    std::vector<std::string> opened;
    ua::WhileMenuOpen([&](const std::vector<ua::OpenMenuView>& menus) {
        for (const auto& view : menus)
            for (const auto& entry : view.items)
                opened.push_back(ua::PlainMenuText(entry.text));
        ua::PressKey(VK_ESCAPE);
        ua::PressKey(VK_ESCAPE);
        return false;
    });
    ua::Click({ (item.left + item.right) / 2, (item.top + item.bottom) / 2 });
    ua::Pump();
    EXPECT_EQ(opened, std::vector<std::string> { "Open" });
    if (std::getenv("LINTAVO_UPDATE_PICTURES")) {
        RECT area;
        ::GetWindowRect(frame->m_hWnd, &area);
        area.bottom = area.top + 60;
        display::Current().SaveScreenshot(
            (std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/controls/tests/gradient_menu.png").c_str(),
            &area);
    }
    frame->DestroyWindow();
}
