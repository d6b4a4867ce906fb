// The owner-drawn menu manager on a frame on the headless display: the
// command images from tool bars and single bitmaps, menus converted while
// they are open and back after, accelerator names, mnemonics and the
// pixels of images, embossed and checked items.
#include "uiext/CoolMenuManager.h"
#include "uiext/CaptionPainter.h"

#include "testing/Canvas.h"

#include <display/presenter.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// Loads command images from tool bars and bitmaps, opens menus on a frame and compares list
// indexes, item texts, item types and pixels with fixed expectations. Tests of the image list use
// a Manager alone, while those that need a window's messages put it on a frame. An open menu
// blocks its caller, so the tests hand over steps that run inside the menu's loop, look at the
// open pop-ups and press keys. What a step sees is usually stored and checked after the menu has
// closed. The last step that runs has to close the menu, or the tracking call does not return.
constexpr UINT kFirst = 700, kSecond = 701, kTall = 702, kSingle = 710, kMenu = 720;
constexpr WORD kOpen = 201, kSave = 202, kCut = 203, kPaste = 204, kTallCommand = 205, kSend = 206, kSort = 207,
               kChecked = 208, kRadio = 209;
// Each command's image is recognised by the colour at its centre, so a wrong index also shows up
// as a wrong colour.
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 128, 0), kBlue = RGB(0, 0, 255), kYellow = RGB(255, 255, 0),
                   kMagenta = RGB(255, 0, 255), kOrange = RGB(255, 128, 0), kPurple = RGB(128, 0, 128);

// Changes a system colour for the whole display, which makes the system notify the top-level
// windows, and pumps so that their reaction is finished when the test goes on.
void SetColor(int index, COLORREF color)
{
    SetSysColors(1, &index, &color);
    ua::Pump();
}

// The manager with what its owner-facing tests read.
class Manager : public CCoolMenuManager {
public:
    using CCoolMenuManager::GetButtonIndex;
    CSize ImageSize() const { return m_sizeImage; }
    CSize ButtonBox() const { return m_sizeButton; }
    int ImageCount() const { return m_imageList.GetImageCount(); }
    // The centre pixel of the command's image, drawn without its mask.
    COLORREF ImageCentre(WORD command, int x = 8, int y = 7, UINT style = ILD_IMAGE)
    {
        // The background differs from the images' expected colours, so a pixel that a transparent
        // draw leaves alone is still 1, 2, 3. The default point (8, 7) is the middle of a 16 x 15
        // image.
        Canvas canvas(16, 16, RGB(1, 2, 3));
        int image = GetButtonIndex(command);
        // CLR_INVALID equals no drawn pixel, so a command without an image cannot pass for one
        // with a colour.
        if (image < 0)
            return CLR_INVALID;
        ImageList_Draw(m_imageList.m_hImageList, image, canvas.dc, 0, 0, style);
        return canvas.color(x, y);
    }
};

// A frame with the program's accelerators, the manager installed and the
// two tool bars of 16 x 15 images loaded.
struct MenuFrame {
    MenuFrame()
    {
        // Allocated with new and never deleted here, because a CFrameWnd deletes itself once its
        // window is destroyed.
        frame = new CFrameWnd;
        frame->Create(nullptr, "Menus", WS_OVERLAPPEDWINDOW, CRect(40, 40, 440, 340));
        // Set by hand because the frame is made with Create; LoadFrame would have loaded the table
        // itself.
        frame->m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kMenu));
        // No handlers here: the items keep the states of the resource.
        frame->m_bAutoMenuEnable = FALSE;
        frame->ShowWindow(SW_SHOW);
        ua::Pump();
        app.m_pMainWnd = frame;
        manager.Install(frame);
        // The order fixes the indexes: the first tool bar's images are 0 to 2 and the second's are
        // 3 and 4.
        manager.LoadToolbar(kFirst);
        manager.LoadToolbar(kSecond);
        menu.LoadMenu(kMenu);
        file = menu.GetSubMenu(0)->m_hMenu;
        // Position 9 is the last of the ten items, "&More", which opens the second pop-up.
        more = menu.GetSubMenu(0)->GetSubMenu(9)->m_hMenu;
        // Filled by hand as the framework's update pass would do it. SetRadio works by position,
        // so index 7 checks "&Radio" and gives it the dot bitmap as its mark; m_nIndexMax has to
        // be greater than the index.
        CCmdUI radio;
        radio.m_pMenu = CMenu::FromHandle(file);
        radio.m_nIndex = 7;
        radio.m_nIndexMax = UINT(::GetMenuItemCount(file));
        radio.SetRadio(TRUE);
    }
    // The main window pointer is cleared first, because destroying a thread's main window posts
    // WM_QUIT, which would stay in the queue for the next test. The manager is a member and so
    // outlives the frame's window.
    ~MenuFrame()
    {
        app.m_pMainWnd = nullptr;
        frame->DestroyWindow();
    }
    // Tracks `popup` with the frame as owner, running each step in turn
    // while the loop waits for input; answers the chosen command.
    UINT Track(HMENU popup, std::vector<std::function<void(const std::vector<ua::OpenMenuView>&)>> steps)
    {
        size_t next = 0;
        // Registered before the menu opens, as TrackPopupMenu blocks. The answer tells whether to
        // call again: with three steps it is true, true, false. An empty list answers false at
        // once.
        ua::WhileMenuOpen([&](const std::vector<ua::OpenMenuView>& views) {
            if (next >= steps.size())
                return false;
            steps[next++](views);
            return next < steps.size();
        });
        // TPM_RETURNCMD gives back the chosen id instead of sending WM_COMMAND, and 0 when the
        // menu was cancelled.
        UINT chosen = UINT(::TrackPopupMenu(popup, TPM_RETURNCMD, 60, 80, 0, frame->m_hWnd, nullptr));
        // Handles what the closing menu left in the queue before the caller looks at the items
        // again.
        ua::Pump();
        return chosen;
    }
    // A step that presses one key and ignores the open menus. The key is captured by value because
    // the step runs after this function has returned.
    static std::function<void(const std::vector<ua::OpenMenuView>&)> Key(UINT vk)
    {
        return [vk](const std::vector<ua::OpenMenuView>&) { ua::PressKey(vk); };
    }

    // Declared first, so the application is constructed before the manager and the menu and
    // destroyed after them.
    CWinApp app { "MenuManagerTest" };
    CFrameWnd* frame;
    Manager manager;
    CMenu menu;
    HMENU file = nullptr, more = nullptr;
};

// Reads by position, as separators have no id to find them by. A separator gives an empty string,
// and text beyond 255 characters is cut.
std::string MenuText(HMENU menu, UINT position)
{
    char text[256] = {};
    ::GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

// MF_OWNERDRAW from the item's type (GetMenuState hides it for a pop-up).
bool IsOwnerDrawn(HMENU menu, UINT position)
{
    // Windows checks cbSize to tell which layout of the structure it was given, so it must be set
    // before the call.
    MENUITEMINFOA info {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    ::GetMenuItemInfoA(menu, position, TRUE, &info);
    return (info.fType & MFT_OWNERDRAW) != 0;
}

// The pixels of an item as drawn, read from its pop-up window.
std::unique_ptr<Canvas> ItemPixels(const ua::OpenMenuView& view, size_t item)
{
    // Item rectangles are in screen coordinates, while a window DC starts at the window's own
    // corner, borders included. With the pop-up at x = 60 and an item at x = 63, copying starts at
    // column 3.
    RECT popup {};
    ::GetWindowRect(view.window, &popup);
    const RECT& r = view.items[item].rect;
    auto canvas = std::make_unique<Canvas>(r.right - r.left, r.bottom - r.top);
    HDC dc = ::GetWindowDC(view.window);
    ::BitBlt(canvas->dc, 0, 0, canvas->width, canvas->height, dc, r.left - popup.left, r.top - popup.top, SRCCOPY);
    ::ReleaseDC(view.window, dc);
    return canvas;
}

// Counts exact matches only. The right and bottom edges are excluded, as usual for a RECT, so
// touching areas share no pixel.
int Count(const Canvas& canvas, COLORREF color, RECT area)
{
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            n += canvas.color(x, y) == color;
    return n;
}

TEST(CCoolMenuManager, ToolBarsGiveTheirImagesFirstComeFirstServed)
{
    Manager manager;
    EXPECT_EQ(manager.ImageSize(), CSize(0, 0));
    EXPECT_TRUE(manager.LoadToolbar(kFirst));
    EXPECT_EQ(manager.ImageSize(), CSize(16, 15));
    // The box is the image plus 4 in each direction: 16 + 4 = 20 and 15 + 4 = 19.
    EXPECT_EQ(manager.ButtonBox(), CSize(20, 19));
    EXPECT_TRUE(manager.LoadToolbar(kSecond));
    EXPECT_FALSE(manager.LoadToolbar(kTall)) << "16 x 16 images in a list of 16 x 15";
    EXPECT_FALSE(manager.LoadToolbar(799)) << "no such tool bar";
    // Three images from the first tool bar and two from the second; both refused loads added
    // nothing.
    EXPECT_EQ(manager.ImageCount(), 5);
    // kSave already has image 1. Its entry adds nothing to the list, so kSort follows kSend
    // directly as 6. A tool bar behaves differently: the image of a command already served still
    // takes a place, which is why kPaste is 4 and not 3.
    UINT ids[] = { kSend, kSave, kSort };
    EXPECT_TRUE(manager.AddSingleBitmap(kSingle, 3, ids));
    EXPECT_FALSE(manager.AddSingleBitmap(798, 3, ids));
    struct Case {
        const char* what;
        WORD command;
        int image;
        COLORREF color;
    };
    const Case cases[] = {
        { "first tool bar's first", kOpen, 0, kRed },
        { "after a separator, the second image", kSave, 1, kGreen },
        { "the third", kCut, 2, kBlue },
        { "the second tool bar's second: its first went to a command that had one", kPaste, 4, kMagenta },
        { "the refused tool bar's command", kTallCommand, -1, CLR_INVALID },
        { "single bitmap, first", kSend, 5, kOrange },
        { "single bitmap, the one after a command that had an image", kSort, 6, kPurple },
        { "on no tool bar", kChecked, -1, CLR_INVALID },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(manager.GetButtonIndex(c.command), c.image);
        EXPECT_EQ(manager.ImageCentre(c.command), c.color);
    }
    EXPECT_EQ(manager.ImageCentre(kOpen, 0, 0, ILD_TRANSPARENT), RGB(1, 2, 3)) << "the light grey is transparent";
}

// With no tool bar loaded before it, the bitmap sets the image size, and later loads must match
// it, so the 16 x 16 tool bar is refused. The ids { kSend, 0, kSort } become images 0 and 1, a
// count of 2.
TEST(CCoolMenuManager, ASingleBitmapFirstFixesTheSize)
{
    Manager manager;
    UINT ids[] = { kSend, 0, kSort };
    EXPECT_TRUE(manager.AddSingleBitmap(kSingle, 3, ids));
    EXPECT_EQ(manager.ImageSize(), CSize(16, 15));
    EXPECT_EQ(manager.GetButtonIndex(kSort), 1) << "a zero id takes no image";
    EXPECT_FALSE(manager.LoadToolbar(kTall));
    EXPECT_EQ(manager.ImageCount(), 2);
    EXPECT_EQ(manager.GetButtonIndex(kTallCommand), -1);
}

TEST(CCoolMenuManager, AColourChangeReloadsTheToolBarsOnly)
{
    // Needs a frame, because the manager learns of the new colour through the window it is
    // installed on.
    MenuFrame f;
    UINT ids[] = { kSend };
    f.manager.AddSingleBitmap(kSingle, 1, ids);
    // The five tool bar images come first, so the bitmap's image is number 5. After the reload the
    // list holds five images again and this one is gone.
    ASSERT_EQ(f.manager.GetButtonIndex(kSend), 5);
    // If the mask did not follow the new face colour, the corner pixel would be painted instead of
    // staying at 1, 2, 3.
    SetColor(COLOR_BTNFACE, RGB(0, 200, 200));
    EXPECT_EQ(f.manager.ImageCentre(kOpen, 0, 0, ILD_TRANSPARENT), RGB(1, 2, 3))
        << "the light grey, now the new face, is still what the list takes out";
    EXPECT_EQ(f.manager.ImageCentre(kOpen), kRed);
    EXPECT_EQ(f.manager.ImageCentre(kPaste), kMagenta);
    EXPECT_EQ(f.manager.GetButtonIndex(kSend), -1) << "single bitmaps are not loaded again";
    EXPECT_EQ(f.manager.ImageCount(), 5);
}

TEST(CCoolMenuManager, OpenMenusAreOwnerDrawnAndPlainTextWithAcceleratorsAfter)
{
    MenuFrame f;
    std::vector<UINT> fileTypes, moreTypes;
    // Three steps: the first notes the file menu's types and opens "More", the second notes that
    // menu's types and closes it with Escape, and the third closes the file menu. The types have
    // to be read while the menus are open, since they are plain again afterwards.
    f.Track(f.file,
            { [&](const std::vector<ua::OpenMenuView>& views) {
                 for (const ua::MenuItemView& item : views[0].items)
                     fileTypes.push_back(item.flags & MF_OWNERDRAW);
                 ua::PressKey('M'); // the only item with this mnemonic opens its pop-up
             },
              [&](const std::vector<ua::OpenMenuView>& views) {
                  // Guards the access to views[1]: without the second pop-up the step stops here.
                  // The ASSERT leaves only the lambda, not the test.
                  ASSERT_EQ(views.size(), 2u);
                  for (const ua::MenuItemView& item : views[1].items)
                      moreTypes.push_back(item.flags & MF_OWNERDRAW);
                  ua::PressKey(VK_ESCAPE);
              },
              MenuFrame::Key(VK_ESCAPE) });
    EXPECT_EQ(fileTypes, std::vector<UINT>(10, MF_OWNERDRAW));
    EXPECT_EQ(moreTypes, (std::vector<UINT> { MF_OWNERDRAW, MF_OWNERDRAW, MF_OWNERDRAW, 0 }))
        << "a system command keeps its own drawing";
    // The names after the tab come from the accelerator table and replace what the resource had:
    // "&Save" is loaded with Ctrl+S and ends with Ctrl+Shift+S. Two accelerators for one command
    // are joined with a comma.
    const std::vector<std::string> file = { "&Open...\tF3, Ctrl+O",
                                            "&Save\tCtrl+Shift+S",
                                            "Cu&t\tAlt+Shift+T",
                                            "",
                                            "&Paste",
                                            "Se&nd",
                                            "&Checked",
                                            "&Radio",
                                            "Sort&",
                                            "&More" };
    const std::vector<std::string> more = { "&Sign", "&Stamp\tCtrl+S", "S&hrink", "&Close box" };
    for (UINT i = 0; i < file.size(); ++i) {
        SCOPED_TRACE(file[i]);
        EXPECT_EQ(MenuText(f.file, i), file[i]);
        EXPECT_FALSE(IsOwnerDrawn(f.file, i)) << "plain again";
    }
    for (UINT i = 0; i < more.size(); ++i) {
        EXPECT_EQ(MenuText(f.more, i), more[i]);
        EXPECT_FALSE(IsOwnerDrawn(f.more, i));
    }
    // Converting back has to restore the separator type too, not just remove the owner-draw flag;
    // the empty text alone would not show that.
    EXPECT_EQ(::GetMenuState(f.file, 3, MF_BYPOSITION) & MF_SEPARATOR, UINT(MF_SEPARATOR));
}

TEST(CCoolMenuManager, TheSystemMenuIsLeftAlone)
{
    MenuFrame f;
    // Counts on every call, so the same lambda shows the menu before, during and after conversion.
    auto ownerDrawn = [&] {
        int n = 0;
        for (int i = 0; i < ::GetMenuItemCount(f.file); ++i)
            n += IsOwnerDrawn(f.file, UINT(i));
        return n;
    };
    // Sent directly, without opening a menu. The high word of the last parameter says whether the
    // pop-up is the window menu; TRUE must leave both type and text as loaded, so "Ctrl+S" is
    // still there.
    f.frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(f.file), MAKELPARAM(0, TRUE));
    EXPECT_EQ(ownerDrawn(), 0) << "as the system menu";
    EXPECT_EQ(MenuText(f.file, 1), "&Save\tCtrl+S");
    f.frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(f.file), MAKELPARAM(0, FALSE));
    EXPECT_EQ(ownerDrawn(), 10);
    // Flags of 0xFFFF with a null menu handle are how Windows reports that a menu has closed,
    // which is the signal to convert the items back.
    f.frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(ownerDrawn(), 0) << "the menu closed";
}

TEST(CCoolMenuManager, WithoutConversionItemsStillGetTheirAcceleratorNames)
{
    MenuFrame f;
    // Switched off before the menu opens, because items are converted when the pop-up is about to
    // be shown.
    f.manager.m_bConvertMenus = FALSE;
    std::vector<UINT> types;
    f.Track(f.file, { [&](const std::vector<ua::OpenMenuView>& views) {
                for (const ua::MenuItemView& item : views[0].items)
                    types.push_back(item.flags & MF_OWNERDRAW);
                // Checked while the menu is open: the names are added even though the items stay
                // plain.
                EXPECT_EQ(views[0].items[0].text, "&Open...\tF3, Ctrl+O");
                ua::PressKey(VK_ESCAPE);
            } });
    EXPECT_EQ(types, std::vector<UINT>(10, 0u));
}

TEST(CCoolMenuManager, MnemonicsCycleThroughSeveralItemsAndRunALoneOne)
{
    MenuFrame f;
    // Gives the position of the selected item, or -1 when none is selected, as in a menu just
    // opened.
    auto selected = [](const ua::OpenMenuView& view) {
        for (size_t i = 0; i < view.items.size(); ++i)
            if (view.items[i].selected)
                return int(i);
        return -1;
    };
    std::vector<int> seen;
    auto note = [&](UINT next) {
        // The next key is captured by value because the step runs after note has returned; the
        // list of seen positions is shared by reference.
        return [&, next](const std::vector<ua::OpenMenuView>& views) {
            seen.push_back(selected(views.back()));
            ua::PressKey(next);
        };
    };
    // s, S (Shift), s, then o (no item's mnemonic: "Sort&" has none), then h.
    UINT chosen = f.Track(f.more,
                          { note('S'),
                            [&](const std::vector<ua::OpenMenuView>& views) {
                                seen.push_back(selected(views.back()));
                                ua::Type("S");
                            },
                            note('S'), note('O'), note('H'), note(VK_ESCAPE) });
    EXPECT_EQ(seen, (std::vector<int> { -1, 0, 1, 0, 0 })) << "Sign, Stamp, Sign; o changes nothing";
    EXPECT_EQ(chosen, 232u) << "the one item with h runs at once";

    // R matches one item, so it runs without Enter; Escape is again only a way out.
    chosen = f.Track(f.file, { note('R'), MenuFrame::Key(VK_ESCAPE) });
    EXPECT_EQ(chosen, UINT(kRadio)) << "one match among the file menu's items";
}

TEST(CCoolMenuManager, ImagesEmbossedItemsAndCheckMarksArePainted)
{
    // Both colours get values of their own before anything is drawn, so counting one of them
    // cannot pick up pixels of the other.
    SetColor(COLOR_3DLIGHT, RGB(230, 230, 200));
    SetColor(COLOR_MENU, RGB(200, 200, 230));
    MenuFrame f;
    // The image column is as wide as a button box, 20 pixels, and text is looked for to the right
    // of it.
    const int box = f.manager.ButtonBox().cx;
    // Filled while the menu is open and checked after it closes. The starting values match no
    // expected result, so a step that never ran fails even the checks for 0.
    struct Look {
        int open_red = -1, cut_blue = -1, cut_shadow = -1, cut_highlight = -1, cut_grey_text = -1;
        int check_light = -1, check_black = -1, check_menu_selected = -1, check_light_selected = -1;
        COLORREF check_edge = CLR_INVALID;
    } look;
    auto inBox = [box](const Canvas& c) { return RECT { 0, 0, box, c.height }; };
    f.Track(
        f.file,
        { [&](const std::vector<ua::OpenMenuView>& views) {
             const ua::OpenMenuView& view = views[0];
             auto open = ItemPixels(view, 0);
             look.open_red = Count(*open, kRed, inBox(*open));
             auto cut = ItemPixels(view, 2);
             look.cut_blue = Count(*cut, kBlue, inBox(*cut));
             look.cut_shadow = Count(*cut, GetSysColor(COLOR_BTNSHADOW), inBox(*cut));
             look.cut_highlight = Count(*cut, GetSysColor(COLOR_BTNHIGHLIGHT), inBox(*cut));
             look.cut_grey_text = Count(*cut, GetSysColor(COLOR_GRAYTEXT), RECT { box, 0, cut->width, cut->height });
             auto check = ItemPixels(view, 6);
             look.check_light = Count(*check, GetSysColor(COLOR_3DLIGHT), inBox(*check));
             look.check_black = Count(*check, RGB(0, 0, 0), inBox(*check));
             // The mark's rectangle grown by one pixel: the shadow
             // of its sunken edge on the left.
             int mark = GetSystemMetrics(SM_CXMENUCHECK);
             // With a box of 20 and a mark 13 wide this is (20 - 13) / 2 - 1 = 2, halfway down the
             // item.
             look.check_edge = check->color((box - mark) / 2 - 1, check->height / 2);
             const RECT& r = view.items[6].rect;
             // Moving the mouse onto the item selects it. The look is read in the next step, once
             // the move has been handled and the item repainted.
             ua::MoveMouse(POINT { (r.left + r.right) / 2, (r.top + r.bottom) / 2 });
         },
          [&](const std::vector<ua::OpenMenuView>& views) {
              const ua::OpenMenuView& view = views[0];
              EXPECT_TRUE(view.items[6].selected);
              auto check = ItemPixels(view, 6);
              look.check_menu_selected = Count(*check, GetSysColor(COLOR_MENU), inBox(*check));
              look.check_light_selected = Count(*check, GetSysColor(COLOR_3DLIGHT), inBox(*check));
              ua::PressKey(VK_ESCAPE);
          } });
    EXPECT_GT(look.open_red, 50) << "the tool bar's image";
    EXPECT_EQ(look.cut_blue, 0) << "a greyed item's image is embossed, not shown";
    EXPECT_GT(look.cut_shadow, 30);
    EXPECT_GT(look.cut_highlight, 10) << "the highlight right of and below the shadow";
    EXPECT_GT(look.cut_grey_text, 5) << "embossed text";
    EXPECT_GT(look.check_light, 20) << "the mark's white in COLOR_3DLIGHT";
    EXPECT_GT(look.check_black, 5) << "the system's check mark";
    EXPECT_EQ(look.check_edge, GetSysColor(COLOR_BTNSHADOW)) << "a sunken box";
    EXPECT_GT(look.check_menu_selected, 20) << "COLOR_MENU while selected";
    EXPECT_EQ(look.check_light_selected, 0);
}

TEST(CCoolMenuManager, TheRadioDotIsRedrawnSmall)
{
    Manager manager;
    HBITMAP dot = CCoolMenuManager::GetMFCDotBitmap();
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot, AfxRadioDotBitmap()) << "the framework's own";
    BITMAP info {};
    GetObjectA(dot, sizeof info, &info);
    int w = info.bmWidth, h = info.bmHeight;
    // Filled with red, so a pixel that was not copied, or is neither black nor white, makes the
    // last sum fall short of w * h.
    Canvas canvas(w, h, RGB(255, 0, 0));
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, dot);
    BitBlt(canvas.dc, 0, 0, w, h, memory, 0, 0, SRCCOPY);
    // The bitmap must be out of the DC before the DC is deleted. It belongs to the framework and
    // is not deleted here.
    SelectObject(memory, old);
    DeleteDC(memory);
    RECT black = canvas.bounds(RGB(0, 0, 0));
    // The dot keeps to the middle for odd and even sizes: at 13 it spans 4 to 9, five pixels, and
    // at 12 it spans 4 to 8, four pixels.
    EXPECT_EQ(black, (RECT { w / 2 - 2, h / 2 - 2, w - w / 2 + 2, h - h / 2 + 2 }));
    EXPECT_EQ(Count(canvas, RGB(255, 255, 255), { 0, 0, w, h }) + Count(canvas, RGB(0, 0, 0), { 0, 0, w, h }), w * h)
        << "black on white";
}

// A frame with its caption painted and a converted menu open over it, with
// images, an embossed item, check marks, a radio dot and accelerator names.
class ShownFrame : public CFrameWnd {
public:
    // Handles the message whose number is given to Install below; the map entry and that call have
    // to use the same number.
    LRESULT OnPaintCaption(WPARAM wp, LPARAM lp)
    {
        m_painter.PaintMyCaption(wp, lp, "Menu manager");
        return 0;
    }
    CCaptionPainter m_painter;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ShownFrame, CFrameWnd)
ON_MESSAGE(WM_APP + 5, OnPaintCaption)
END_MESSAGE_MAP()

TEST(CCoolMenuManager, PictureOfAPaintedFrameWithAnOpenMenu)
{
    CWinApp app("MenuPicture");
    display::Presenter& screen = display::Current();
    screen.SetDesktopColor(RGB(0, 128, 128));
    auto* frame = new ShownFrame;
    frame->Create(nullptr, "Menus", WS_OVERLAPPEDWINDOW, CRect(20, 20, 420, 280));
    frame->m_bAutoMenuEnable = FALSE;
    frame->m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kMenu));
    // Installed before the window is shown, so the caption is already painted this way the first
    // time.
    frame->m_painter.Install(frame, WM_APP + 5);
    frame->ShowWindow(SW_SHOW);
    ::SetForegroundWindow(frame->m_hWnd);
    ua::Pump();
    // Has the caption drawn as active whether or not the window really got the foreground.
    frame->SendMessage(WM_NCACTIVATE, TRUE);
    Manager manager;
    manager.Install(frame);
    manager.LoadToolbar(kFirst);
    manager.LoadToolbar(kSecond);
    UINT ids[] = { kSend, kSort };
    manager.AddSingleBitmap(kSingle, 2, ids);
    CMenu menu;
    menu.LoadMenu(kMenu);
    HMENU file = menu.GetSubMenu(0)->m_hMenu;
    CCmdUI radio;
    radio.m_pMenu = CMenu::FromHandle(file);
    radio.m_nIndex = 7;
    radio.m_nIndexMax = UINT(::GetMenuItemCount(file));
    radio.SetRadio(TRUE);

    CRect frameArea;
    frame->GetWindowRect(&frameArea);
    int ownerDrawn = 0;
    // The first call presses Down and asks to be called again, so by the second one the first item
    // is selected and painted. The counter lives in the lambda, which is why it is mutable.
    ua::WhileMenuOpen([&, step = 0](const std::vector<ua::OpenMenuView>& views) mutable {
        if (step++ == 0) {
            ua::PressKey(VK_DOWN);
            return true;
        }
        for (const ua::MenuItemView& item : views[0].items)
            ownerDrawn += (item.flags & MF_OWNERDRAW) != 0;
        RECT popup;
        ::GetWindowRect(views[0].window, &popup);
        // The menu may reach beyond the frame, so the picture covers both rectangles with a margin
        // of 4 pixels.
        RECT area;
        ::UnionRect(&area, &frameArea, &popup);
        ::InflateRect(&area, 4, 4);
        if (std::getenv("LINTAVO_UPDATE_PICTURES"))
            screen.SaveScreenshot(
                (std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/uiext/tests/menu_manager.png").c_str(), &area);
        ua::PressKey(VK_ESCAPE);
        return false;
    });
    ::TrackPopupMenu(file, TPM_RETURNCMD, frameArea.left + 30,
                     frameArea.top + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME) + 10, 0,
                     frame->m_hWnd, nullptr);
    // Counted while the menu was open; had the second call never come, this would still be 0.
    EXPECT_EQ(ownerDrawn, 10);
    frame->DestroyWindow();
}

} // namespace
