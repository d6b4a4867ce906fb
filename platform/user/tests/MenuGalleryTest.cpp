// The menu gallery: a window whose bar wraps into two rows and an open
// pop-up holding every kind of item (plain, accelerator text, default,
// checked, radio, its own check pictures, greyed, separator, cascade,
// owner-drawn, a second column), compared with the picture stored beside
// this test. Run with LINTAVO_UPDATE_PICTURES set to store a new picture
// after a wanted change.
#include <display/presenter.h>
#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

namespace automation = lintavo::user::automation;

// Sets the size and look of the one owner-drawn item. The stored picture holds both, so changing a
// number or colour here means a new picture has to be stored.
LRESULT CALLBACK GalleryProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
        m->itemWidth = 90;
        m->itemHeight = 22;
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
        // A copy of the item's rectangle, because InflateRect and DrawEdge shrink it step by step.
        // The first fill covers the whole item, so the highlight or menu colour stays visible in
        // the three-pixel margin.
        RECT r = d->rcItem;
        FillRect(d->hDC, &r, GetSysColorBrush((d->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_MENU));
        InflateRect(&r, -3, -3);
        // BF_ADJUST shrinks r to the inside of the edge; without it the next fill would paint over
        // the edge just drawn.
        DrawEdge(d->hDC, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        FillRect(d->hDC, &r, GetSysColorBrush(COLOR_INFOBK));
        SetBkMode(d->hDC, TRANSPARENT);
        DrawTextA(d->hDC, "Owner-drawn", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return TRUE;
    }
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

// Makes a check picture: a white square with a two-pixel margin around the given colour, so a size
// of 13 leaves a 9 by 9 centre. The caller owns the bitmap and must delete it.
HBITMAP Square(COLORREF color)
{
    int size = LOWORD(GetMenuCheckMarkDimensions());
    HBITMAP bitmap = CreateBitmap(size, size, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all { 0, 0, size, size };
    FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    InflateRect(&all, -2, -2);
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // The bitmap has to leave this DC before it is handed on, since a bitmap can be selected into
    // only one DC at a time.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

TEST(MenuGallery, BarAndPopupLookAsTheStoredPicture)
{
    display::Presenter& screen = display::Current();
    // The compared area takes in desktop around and between the window and the pop-up, so its
    // colour must be fixed too.
    screen.SetDesktopColor(RGB(0, 128, 128));
    WNDCLASSA wc {};
    wc.lpfnWndProc = GalleryProc;
    wc.lpszClassName = "MenuGallery";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassA(&wc);

    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    HMENU recent = CreatePopupMenu();
    AppendMenuA(recent, MF_STRING, 200, "First");
    AppendMenuA(file, MF_STRING, 101, "&Open...\tCtrl+O");
    AppendMenuA(file, MF_STRING | MF_DEFAULT, 102, "&Save\tCtrl+S");
    AppendMenuA(file, MF_STRING | MF_CHECKED, 103, "&Checked");
    AppendMenuA(file, MF_STRING, 104, "&Radio");
    // Works by position, so it must follow the four appends above: Open is 0, Save 1, Checked 2
    // and Radio 3. An item added before Radio shifts the number.
    CheckMenuRadioItem(file, 3, 3, 3, MF_BYPOSITION);
    AppendMenuA(file, MF_STRING | MF_CHECKED, 105, "Own &pictures");
    HBITMAP on = Square(RGB(0, 160, 0)), off = Square(RGB(200, 0, 0));
    // The unchecked picture comes first, then the checked one. Item 105 is checked and shows the
    // green square; 106 has the same pair but is unchecked and shows the red one.
    SetMenuItemBitmaps(file, 105, MF_BYCOMMAND, off, on);
    AppendMenuA(file, MF_STRING, 106, "Own picture, unchecked");
    SetMenuItemBitmaps(file, 106, MF_BYCOMMAND, off, on);
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING | MF_GRAYED, 107, "&Greyed\tDel");
    AppendMenuA(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "Re&cent");
    AppendMenuA(file, MF_OWNERDRAW, 108, nullptr);
    AppendMenuA(file, MF_STRING | MF_MENUBARBREAK, 109, "Second &column");
    AppendMenuA(file, MF_STRING, 110, "E&xit");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    for (const char* name : { "&Edit", "&View", "&Insert", "F&ormat", "&Tools" })
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), name);
    AppendMenuA(bar, MF_STRING | MF_GRAYED, 120, "&Off");
    AppendMenuA(bar, MF_STRING | MF_HELP, 121, "&Help");

    // Narrow enough that the bar takes two rows.
    HWND window = CreateWindowExA(0, "MenuGallery", "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 250, 120,
                                  nullptr, bar, nullptr, nullptr);
    SetForegroundWindow(window);
    automation::Pump();
    RECT client;
    GetClientRect(window, &client);
    RECT frame;
    GetWindowRect(window, &frame);
    // AdjustWindowRectEx counts a menu bar of one row only. The real frame is therefore exactly
    // one SM_CYMENU taller, which proves the second row.
    RECT adjusted = client;
    AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, TRUE, 0);
    EXPECT_EQ(frame.bottom - frame.top, adjusted.bottom - adjusted.top + GetSystemMetrics(SM_CYMENU));

    std::string picture = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/platform/user/tests/menu_gallery.png";
    bool matches = false;
    std::string difference;
    // The first call only presses Down and asks to be called again, so the picture is taken on the
    // second, once the highlight has moved.
    automation::WhileMenuOpen([&, step = 0](const std::vector<automation::OpenMenuView>& menus) mutable {
        if (step++ == 0) {
            // Highlight the first item.
            automation::PressKey(VK_DOWN);
            return true;
        }
        RECT area = frame;
        RECT popup;
        GetWindowRect(menus[0].window, &popup);
        UnionRect(&area, &area, &popup);
        InflateRect(&area, 4, 4);
        // Saving comes before comparing, so an updating run is compared with the picture it has
        // just written.
        if (std::getenv("LINTAVO_UPDATE_PICTURES"))
            screen.SaveScreenshot(picture.c_str(), &area);
        matches = screen.MatchesPicture(picture.c_str(), &area, 8, &difference);
        // Closes the menu, so that TrackPopupMenu returns and the result can be checked.
        automation::PressKey(VK_ESCAPE);
        return false;
    });
    // The pop-up beside the window, so that both rows of the bar show.
    TrackPopupMenu(file, TPM_RETURNCMD, frame.right + 6, frame.top, 0, window, nullptr);
    automation::Pump();
    EXPECT_TRUE(matches) << difference;
    // The window takes its bar and the attached pop-ups with it. The menu does not own the check
    // pictures, so they are deleted separately, after the last menu that uses them.
    DestroyWindow(window);
    DeleteObject(on);
    DeleteObject(off);
}

} // namespace
