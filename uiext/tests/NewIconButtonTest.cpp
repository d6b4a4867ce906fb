// The icon button of the library: where the icon goes, the pressed offset,
// the icon alone, and the built-in icons from Halvex's own resources.
#include "uiext/NewIconButton.h"
#include "uiext/tests/SolidIcon.h"

#include <display/presenter.h>
#include <user/automation.h>

#include "testing/Canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ua = lintavo::user::automation;

namespace {

// The pixel search compares for exactly this colour, so the icon must be drawn without blending or
// scaling.
constexpr COLORREF kIconColour = RGB(255, 0, 0);

// A solid red icon of 10 x 8 pixels.
HICON RedIcon()
{
    // The same red as kIconColour, written as alpha, red, green, blue, while a COLORREF has red in
    // its lowest byte. Change both together.
    return SolidIcon(10, 8, 0xFFFF0000);
}

// The red pixels of the button's client area, and how many pixels have the
// button face's colour.
struct Look {
    // Starts inside out, so that the first red pixel sets all four sides. With no red at all it
    // stays like this and equals none of the expected rectangles.
    RECT red { 10000, 10000, -1, -1 };
    int face = 0;
};

Look LookOf(HWND button)
{
    // Lets waiting paint messages run first; otherwise the pixels could still show the state
    // before the last change.
    ua::Pump();
    RECT client;
    GetClientRect(button, &client);
    HDC dc = GetDC(button);
    Look look;
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            if (c == kIconColour) {
                look.red.left = std::min<LONG>(look.red.left, x);
                look.red.top = std::min<LONG>(look.red.top, y);
                // One past the last red pixel, as usual for a RECT: red columns 22 to 31 give left
                // 22 and right 32.
                look.red.right = std::max<LONG>(look.red.right, x + 1);
                look.red.bottom = std::max<LONG>(look.red.bottom, y + 1);
            } else if (c == face) {
                ++look.face;
            }
        }
    ReleaseDC(button, dc);
    return look;
}

class Host {
public:
    Host()
    {
        // The black background differs from both the icon's red and the button face, so pixels the
        // button leaves alone can be recognised.
        m_frame.CreateEx(0, AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), "host",
                         WS_POPUP | WS_VISIBLE, CRect(40, 40, 340, 240), nullptr, 0);
    }
    ~Host() { m_frame.DestroyWindow(); }
    CWnd* operator->() { return &m_frame; }
    CWnd* get() { return &m_frame; }

private:
    CWnd m_frame;
};

} // namespace

TEST(NewIconButton, IconAtItsPlaceAndOnePixelFurtherWhilePressed)
{
    HICON icon = RedIcon();
    struct Row {
        const char* name;
        CNewIconButton::ICONPOSTION position;
        // For the 10 x 8 icon the left inset is also 22, the centre starts at (100 - 10) / 2 = 45,
        // and the right one at 100 - 10 - 22 = 68.
        RECT expected; // in a 100 x 30 client: h - cy = 22, top 11
    } rows[] = {
        { "left", CNewIconButton::ICON_LEFT, { 22, 11, 32, 19 } },
        { "centre", CNewIconButton::ICON_CENTER, { 45, 11, 55, 19 } },
        { "right", CNewIconButton::ICON_RIGHT, { 100 - 10 - 22, 11, 100 - 22, 19 } },
    };
    Host host;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CNewIconButton button(icon, 10, 8, row.position);
        // 110 - 10 by 40 - 10 gives the 100 x 30 client that the expected rectangles assume.
        ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 40), host.get(), 7));
        Look look = LookOf(button.m_hWnd);
        EXPECT_EQ(look.red, row.expected);
        EXPECT_GT(look.face, 0) << "the button's face is drawn";

        // Pressed by the mouse: one pixel right and down; back on release.
        POINT centre = ua::CenterOf(button.m_hWnd);
        ua::Press(centre);
        look = LookOf(button.m_hWnd);
        // The size stays the same: on the left, 22, 11, 32, 19 becomes 23, 12, 33, 20.
        RECT moved = row.expected;
        OffsetRect(&moved, 1, 1);
        EXPECT_EQ(look.red, moved);
        ua::Release(centre);
        EXPECT_EQ(LookOf(button.m_hWnd).red, row.expected);
        button.DestroyWindow();
    }
    // One icon serves all three rows, so it must outlive the last button.
    DestroyIcon(icon);
}

TEST(NewIconButton, WithoutTheButtonOnlyTheIconIsDrawn)
{
    HICON icon = RedIcon();
    Host host;
    CNewIconButton button(icon, 10, 8, CNewIconButton::ICON_CENTER);
    // Set before the window exists, so that the very first paint already leaves the button out.
    button.m_bDrawButton = false;
    ASSERT_TRUE(button.Create("Text", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 40), host.get(), 7));
    Look look = LookOf(button.m_hWnd);
    EXPECT_EQ(look.red, (RECT { 45, 11, 55, 19 }));
    EXPECT_EQ(look.face, 0) << "no face";
    // No border either: the corners show the parent's black.
    HDC dc = GetDC(button.m_hWnd);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    // The last pixel of the 100 x 30 client, diagonally opposite the first.
    EXPECT_EQ(GetPixel(dc, 99, 29), RGB(0, 0, 0));
    ReleaseDC(button.m_hWnd, dc);
    button.DestroyWindow();
    DestroyIcon(icon);
}

TEST(NewIconButton, BuiltInIconsComeFromHalvex)
{
    // The program has no icons of these ids: they are the library's.
    for (int id = 101; id <= 104; ++id)
        EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(id), RT_GROUP_ICON), nullptr);
    // 0 and 5 lie just outside the built-in types and must give a button without an icon. No
    // window is created, as the constructor alone loads the icon and settles the position.
    for (int type = 0; type <= 5; ++type) {
        SCOPED_TRACE(type);
        CNewIconButton button(CNewIconButton::eIconType(type), 16, 16, CNewIconButton::ICON_LEFT);
        bool builtIn = type >= 1 && type <= 4;
        EXPECT_EQ(button.m_hIcon != nullptr, builtIn);
        // All six ask for the left, but only type 1 keeps it; the others, even those without an
        // icon, are centred.
        EXPECT_EQ(button.m_ePosition, type == 1 ? CNewIconButton::ICON_LEFT : CNewIconButton::ICON_CENTER);
        if (builtIn) {
            // GetIconInfo makes new copies of both bitmaps, which the caller has to delete.
            ICONINFO info {};
            ASSERT_TRUE(GetIconInfo(button.m_hIcon, &info));
            BITMAP bitmap {};
            GetObjectA(info.hbmColor, sizeof bitmap, &bitmap);
            EXPECT_GT(bitmap.bmWidth, 0);
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
        }
    }
}

// The four built-in icons on buttons, kept as a picture to look at
// (LINTAVO_UPDATE_PICTURES=1 writes it).
TEST(NewIconButton, PictureOfTheBuiltInIcons)
{
    Host host;
    CNewIconButton help(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICON_LEFT);
    CNewIconButton information(CNewIconButton::ICON_INFORMATION, 32, 32, CNewIconButton::ICON_CENTER);
    CNewIconButton warning(CNewIconButton::ICON_WARNING, 32, 32, CNewIconButton::ICON_CENTER);
    CNewIconButton error(CNewIconButton::ICON_ERROR, 16, 16, CNewIconButton::ICON_CENTER);
    ASSERT_TRUE(
        help.Create("      Help", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 40), host.get(), 1));
    ASSERT_TRUE(information.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(120, 10, 170, 60), host.get(), 2));
    ASSERT_TRUE(warning.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(180, 10, 230, 60), host.get(), 3));
    // Drawn without its button, unlike the other three, so the picture shows both ways.
    error.m_bDrawButton = false;
    ASSERT_TRUE(error.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(240, 10, 270, 40), host.get(), 4));
    ua::Pump();
    // The help button keeps its face beside its icon.
    EXPECT_GT(LookOf(help.m_hWnd).face, 0);
    // An ordinary run writes no file and only checks that the buttons are created and that the
    // help button has its face.
    if (std::getenv("LINTAVO_UPDATE_PICTURES")) {
        // Screen coordinates: the host starts at 40, 40 and its buttons reach 270, 60 inside it,
        // that is 310, 100 on the screen. This leaves a margin of 10 pixels all round.
        RECT area { 40, 40, 320, 110 };
        display::Current().SaveScreenshot(
            (std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/uiext/tests/icon_buttons.png").c_str(), &area);
    }
    for (CNewIconButton* button : { &help, &information, &warning, &error })
        button->DestroyWindow();
}
