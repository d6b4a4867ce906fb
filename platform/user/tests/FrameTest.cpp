// The default frame: borders and caption drawn by the default window
// procedure, the caption's parts in hit testing, pressing its buttons, and
// the system's own bitmaps and icons.
#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

// Written by Framed and read by the tests: an entry of "pushed" or "raised" for a WM_NCPAINT,
// "command N" for a WM_SYSCOMMAND. Creating or activating a window paints its frame and so adds
// entries too, which is why a test clears the log just before the stretch it compares.
std::vector<std::string> g_log;

// Window coordinates of the close button's top-left corner, whose colour
// tells whether it is drawn pushed.
POINT g_close_corner {};

// Reads through a window DC, whose origin is the window's outer corner, so (0, 0) is the first
// border pixel and the caption can be reached. A client DC would start below the frame.
COLORREF WindowPixel(HWND hwnd, int x, int y)
{
    HDC dc = GetWindowDC(hwnd);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
}

LRESULT CALLBACK Framed(HWND h, UINT m, WPARAM w, LPARAM l)
{
    switch (m) {
    case WM_NCPAINT: {
        // The default procedure must draw before the corner is read; read earlier, the pixel would
        // still show the button's previous state.
        LRESULT r = DefWindowProcA(h, m, w, l);
        COLORREF corner = WindowPixel(h, g_close_corner.x, g_close_corner.y);
        // Any colour other than the button shadow counts as "raised". Until a test sets
        // g_close_corner the pixel read is (0, 0), on the outer border, so these entries say
        // something about the button only after it has been set.
        g_log.push_back(corner == GetSysColor(COLOR_BTNSHADOW) ? "pushed" : "raised");
        return r;
    }
    case WM_SYSCOMMAND:
        // The low four bits of wParam are used by the system: a drag of the caption, for example,
        // can arrive as 0xF012 and is SC_MOVE, 0xF010, once masked. The number is logged in
        // decimal, so SC_CLOSE, 0xF060, becomes "command 61536".
        g_log.push_back("command " + std::to_string(w & 0xFFF0));
        return 0; // the window stays
    }
    return DefWindowProcA(h, m, w, l);
}

// Puts a visible window of 300 by 200 at screen position (100, 100). The tests' pixel and mouse
// coordinates are worked out from these numbers, and HitAt adds the same 100, so they have to
// change together.
HWND Make(DWORD style, DWORD ex_style, const char* text = "")
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = Framed;
    wc.lpszClassName = "Framed";
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    // From the second call on the class exists already and registering it fails, which does no
    // harm: the result is ignored and CreateWindowExA finds the first registration.
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(ex_style, "Framed", text, style | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr,
                             nullptr, nullptr);
    // Lets the pending messages run, so that the frame has been painted before a caller reads its
    // pixels.
    ua::Pump();
    return w;
}

// Takes window coordinates and adds the window's origin, since WM_NCHITTEST carries screen
// coordinates. The message goes straight to the window, so the mouse does not move. It holds for a
// window still standing where Make put it.
LRESULT HitAt(HWND w, int x, int y)
{
    return SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(100 + x, 100 + y));
}

TEST(Frame, BordersAndCaptionColours)
{
    // The point is in window coordinates. The colour is a COLOR_ index, turned into a real colour
    // with GetSysColor when it is compared, so the table does not depend on the colour scheme.
    struct Case {
        const char* what;
        DWORD style;
        DWORD ex_style;
        POINT point;
        int colour;
    };
    // In a window of 300 by 200 the last pixel is (299, 199) and the one inside it (298, 198). Row
    // 22 is the first below the caption bar: 4 rows of frame and 18 of bar fill rows 0 to 21.
    const Case cases[] = {
        // A raised edge: light, then highlight, at the top left; dark shadow,
        // then shadow, at the bottom right.
        { "sizing frame, outer light", WS_OVERLAPPEDWINDOW, 0, { 0, 0 }, COLOR_3DLIGHT },
        { "sizing frame, inner highlight", WS_OVERLAPPEDWINDOW, 0, { 1, 1 }, COLOR_BTNHIGHLIGHT },
        { "sizing frame, band", WS_OVERLAPPEDWINDOW, 0, { 2, 100 }, COLOR_ACTIVEBORDER },
        { "sizing frame, dark corner", WS_OVERLAPPEDWINDOW, 0, { 299, 199 }, COLOR_3DDKSHADOW },
        { "sizing frame, shadow", WS_OVERLAPPEDWINDOW, 0, { 298, 198 }, COLOR_BTNSHADOW },
        { "dialog frame", WS_POPUP | WS_CAPTION, 0, { 299, 199 }, COLOR_3DDKSHADOW },
        { "modal frame", WS_POPUP, WS_EX_DLGMODALFRAME, { 1, 1 }, COLOR_BTNHIGHLIGHT },
        { "thin border", WS_POPUP | WS_BORDER, 0, { 299, 199 }, COLOR_WINDOWFRAME },
        { "client edge, sunken", WS_POPUP, WS_EX_CLIENTEDGE, { 0, 0 }, COLOR_BTNSHADOW },
        { "static edge, sunken", WS_POPUP, WS_EX_STATICEDGE, { 299, 199 }, COLOR_BTNHIGHLIGHT },
        { "caption of the active window", WS_OVERLAPPEDWINDOW, 0, { 150, 10 }, COLOR_ACTIVECAPTION },
        { "line below the caption", WS_OVERLAPPEDWINDOW, 0, { 150, 22 }, COLOR_BTNFACE },
    };
    for (const Case& c : cases) {
        HWND w = Make(c.style, c.ex_style);
        // The active border and active caption colours are expected below, so the window is made
        // active explicitly and the repainting is pumped before the pixel is read.
        SetActiveWindow(w);
        ua::Pump();
        EXPECT_EQ(WindowPixel(w, c.point.x, c.point.y), GetSysColor(c.colour)) << c.what;
        // Make puts its windows in the same place, so this one goes before the next is created
        // over it.
        DestroyWindow(w);
    }
    HWND w = Make(WS_OVERLAPPEDWINDOW, 0);
    // Sent by hand, WM_NCACTIVATE makes the default procedure draw the caption as inactive without
    // activating another window. The second message, with TRUE, brings the active look back.
    SendMessageA(w, WM_NCACTIVATE, FALSE, 0);
    ua::Pump();
    EXPECT_EQ(WindowPixel(w, 150, 10), GetSysColor(COLOR_INACTIVECAPTION));
    SendMessageA(w, WM_NCACTIVATE, TRUE, 0);
    ua::Pump();
    EXPECT_EQ(WindowPixel(w, 150, 10), GetSysColor(COLOR_ACTIVECAPTION));
    DestroyWindow(w);
}

TEST(Frame, CaptionPartsAnswerHitTests)
{
    // A sizing frame of 4 pixels and a bar 18 high; buttons 16 by 14, two
    // pixels in from the bar's end and from its top, minimise touching
    // maximise, both two pixels left of close.
    HWND w = Make(WS_OVERLAPPEDWINDOW, 0, "Frame");
    struct Case {
        int x, y;
        LRESULT hit;
    };
    // The bar ends at 300 - 4 = 296. Close therefore covers columns 278 to 293, maximise 260 to
    // 275 and minimise 244 to 259, in rows 6 to 19. Column 277 falls into the gap between maximise
    // and close and must answer as caption; (150, 1) is still within the frame's four rows.
    const Case overlapped[] = {
        { 286, 13, HTCLOSE },  { 268, 13, HTMAXBUTTON }, { 252, 13, HTMINBUTTON }, { 277, 13, HTCAPTION },
        { 14, 13, HTSYSMENU }, { 150, 13, HTCAPTION },   { 150, 1, HTTOP },        { 150, 100, HTCLIENT },
    };
    for (const Case& c : overlapped)
        EXPECT_EQ(HitAt(w, c.x, c.y), c.hit) << c.x << "," << c.y;
    DestroyWindow(w);
    // Help sits where maximise would; a dialog frame of 3 pixels.
    w = Make(WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP);
    EXPECT_EQ(HitAt(w, 285, 12), HTCLOSE);
    EXPECT_EQ(HitAt(w, 267, 12), HTHELP);
    EXPECT_EQ(HitAt(w, 10, 12), HTCAPTION) << "a modal frame has no icon";
    DestroyWindow(w);
    // A tool window has a lower caption with smaller buttons, so the bar is probed at row 10 and
    // the close button nearer the corner, at (288, 8).
    w = Make(WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW);
    EXPECT_EQ(HitAt(w, 150, 10), HTCAPTION);
    EXPECT_EQ(HitAt(w, 288, 8), HTCLOSE);
    DestroyWindow(w);
}

TEST(Frame, TheCaptionShowsTheWindowsOwnIcon)
{
    // A green icon, opaque all over.
    HBITMAP colour = CreateBitmap(16, 16, 1, 32, nullptr);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, colour);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    RECT all { 0, 0, 16, 16 };
    FillRect(dc, &all, green);
    // Selecting the mask also takes the colour bitmap out of the DC. The original bitmap is put
    // back afterwards, because a bitmap should not be selected in a DC when an icon is made from
    // it or when it is deleted.
    SelectObject(dc, mask);
    // In an icon's mask a 0 bit means the picture covers the pixel and a 1 bit lets the background
    // through. All black is all zeros, hence opaque.
    PatBlt(dc, 0, 0, 16, 16, BLACKNESS);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(green);
    // CreateIconIndirect copies the two bitmaps, so they remain the test's own and are deleted at
    // its end. The two zeros are the hot spot, which matters for cursors but not for icons.
    ICONINFO parts { TRUE, 0, 0, mask, colour };
    HICON icon = CreateIconIndirect(&parts);
    ASSERT_TRUE(icon);
    HWND w = Make(WS_OVERLAPPEDWINDOW, 0, "Icon");
    // The point is the middle of the caption's icon: 4 of frame, 2 of margin and half of 16 make
    // 14 across; 4, 1 and 8 make 13 down.
    EXPECT_NE(WindowPixel(w, 14, 13), RGB(0, 255, 0)) << "the standard icon at first";
    // WM_SETICON answers with the icon it replaces. The answer is 0 here although a standard icon
    // was showing, because that one was never set on the window.
    EXPECT_EQ(SendMessageA(w, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon)), 0);
    ua::Pump();
    EXPECT_EQ(WindowPixel(w, 14, 13), RGB(0, 255, 0));
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(w, WM_GETICON, ICON_SMALL, 0)), icon);
    // The big and the small icon are kept apart; setting the small one leaves the big one unset.
    EXPECT_EQ(SendMessageA(w, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(w, WM_SETICON, ICON_SMALL, 0)), icon) << "the one it replaces";
    SendMessageA(w, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(w, WM_GETICON, ICON_SMALL2, 0)), icon) << "the big one stands in";
    // The window still has the icon as its big one, and setting an icon does not hand over its
    // ownership. So the window goes first and the icon is destroyed after it.
    DestroyWindow(w);
    DestroyIcon(icon);
    DeleteObject(colour);
    DeleteObject(mask);
}

TEST(Frame, WmGetIconFallsBackOnTheClassIcons)
{
    // Icons loaded from the system are shared, so none of the four is destroyed at the end. Four
    // different ones are needed so that an answer tells which source it came from.
    HICON hand = LoadIconA(nullptr, IDI_HAND);
    HICON question = LoadIconA(nullptr, IDI_QUESTION);
    HICON exclamation = LoadIconA(nullptr, IDI_EXCLAMATION);
    HICON asterisk = LoadIconA(nullptr, IDI_ASTERISK);
    // The class's big icon is the hand; its small one the question mark, if
    // it has one.
    for (bool with_small : { true, false }) {
        WNDCLASSEXA wc {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = with_small ? "IconsBoth" : "IconsBig";
        wc.hIcon = hand;
        wc.hIconSm = with_small ? question : nullptr;
        RegisterClassExA(&wc);
    }
    // A window is described by its class and its own icons, either of which may be null, and then
    // by the three answers expected from WM_GETICON.
    struct Case {
        const char* name;
        const char* class_name;
        HICON own_big, own_small;
        HICON big, small, small2; // what WM_GETICON answers for each
    };
    // The rows spell out the order of search. Big: own big, class big. Small: own small, class
    // small, class big. Small2: own small, own big, class small, class big. The third row shows
    // the difference: the own big icon answers for small2, while plain small passes over it and
    // gets the class's question mark.
    const Case cases[] = {
        { "the class's icons", "IconsBoth", nullptr, nullptr, hand, question, question },
        { "the class's big one for want of a small one", "IconsBig", nullptr, nullptr, hand, hand, hand },
        { "an own big icon", "IconsBoth", exclamation, nullptr, exclamation, question, exclamation },
        { "an own small icon", "IconsBig", nullptr, asterisk, hand, asterisk, asterisk },
        { "both own icons", "IconsBoth", exclamation, asterisk, exclamation, asterisk, asterisk },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND w = CreateWindowExA(0, c.class_name, "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                                 nullptr);
        // A null handle here leaves the window without an icon of that size, so the same two
        // messages serve all the rows.
        SendMessageA(w, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(c.own_big));
        SendMessageA(w, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(c.own_small));
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(w, WM_GETICON, ICON_BIG, 0)), c.big);
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(w, WM_GETICON, ICON_SMALL, 0)), c.small);
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(w, WM_GETICON, ICON_SMALL2, 0)), c.small2);
        DestroyWindow(w);
    }
}

TEST(Frame, ACaptionButtonIsPushedWhileHeldAndActsWhenReleasedOverIt)
{
    // The frame is 4 wide and the button 16, two pixels in from the bar's end and top: 300 - 4 - 2
    // - 16 = 278 and 4 + 2 = 6.
    g_close_corner = { 278, 6 };
    HWND w = Make(WS_OVERLAPPEDWINDOW, 0);
    // Screen coordinates: the window's origin plus the middle of the button, 278 + 8 and 6 + 7.
    POINT close { 100 + 286, 100 + 13 };
    POINT away { 100 + 150, 100 + 100 };
    // Activation repaints the caption, which would put extra entries between those of the button.
    // It is done with first, and the log cleared after it.
    ua::Click(POINT { 100 + 150, 100 + 100 }); // activated first
    ua::Pump();
    g_log.clear();
    ua::Press(close);
    ua::MoveMouse(away);
    ua::MoveMouse(close);
    ua::Release(close);
    ua::Pump();
    // One entry for each step: pressed, moved off, moved back, released, and then the command. The
    // button is drawn raised before WM_SYSCOMMAND arrives, so the order of the last two matters.
    // The whole log is compared, so one needless repaint of the frame would fail the test as well.
    std::vector<std::string> expected { "pushed", "raised", "pushed", "raised", "command " + std::to_string(SC_CLOSE) };
    EXPECT_EQ(g_log, expected);
    // Released elsewhere, nothing happens.
    g_log.clear();
    ua::Press(close);
    ua::Release(away);
    ua::Pump();
    EXPECT_EQ(g_log, (std::vector<std::string> { "pushed", "raised" }));
    DestroyWindow(w);
    // A maximise button without WS_MAXIMIZEBOX is drawn but does nothing.
    w = Make(WS_OVERLAPPED | WS_SYSMENU | WS_MINIMIZEBOX, 0);
    g_log.clear();
    ua::Click(POINT { 100 + 268, 100 + 13 });
    ua::Pump();
    // The click may also activate the window and repaint its frame, so the log is searched for
    // what must not be there instead of being compared as a whole.
    EXPECT_TRUE(std::find(g_log.begin(), g_log.end(), "pushed") == g_log.end());
    EXPECT_TRUE(std::find(g_log.begin(), g_log.end(), "command " + std::to_string(SC_MAXIMIZE)) == g_log.end());
    DestroyWindow(w);
}

// ---- the system's bitmaps and icons ----

struct Bits {
    int width, height, depth;
    std::vector<COLORREF> pixels;
    COLORREF at(int x, int y) const { return pixels[size_t(y * width + x)]; }
    // The right and bottom edges are left out, as in a RECT: 2, 2, 11, 11 looks at columns and
    // rows 2 to 10. An empty rectangle gives false.
    bool has(COLORREF c, int left, int top, int right, int bottom) const
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (at(x, y) == c)
                    return true;
        return false;
    }
};

// Goes through a memory DC and GetPixel, so bitmaps of any depth come out as COLORREFs, a
// monochrome one as black and white. The bitmap must not be selected into another DC at the time,
// and it stays the caller's to delete.
Bits Read(HBITMAP bitmap)
{
    BITMAP info {};
    GetObjectA(bitmap, sizeof info, &info);
    Bits b { info.bmWidth, info.bmHeight, info.bmBitsPixel, {} };
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            b.pixels.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteDC(dc);
    return b;
}

TEST(SystemPictures, OemBitmapsAreDrawnInTheClassicLook)
{
    HBITMAP check = LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECK));
    ASSERT_TRUE(check);
    Bits mark = Read(check);
    EXPECT_EQ(mark.width, GetSystemMetrics(SM_CXMENUCHECK));
    EXPECT_EQ(mark.depth, 1) << "monochrome, to take the DC's colours";
    EXPECT_TRUE(mark.has(RGB(0, 0, 0), 0, 0, mark.width, mark.height));
    EXPECT_EQ(mark.at(0, 0), RGB(255, 255, 255));
    DeleteObject(check);

    HBITMAP boxes = LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECKBOXES));
    ASSERT_TRUE(boxes);
    Bits grid = Read(boxes);
    EXPECT_EQ(grid.width, 4 * 13);
    EXPECT_EQ(grid.height, 3 * 13);
    COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    // The boxes are 13 pixels wide. The first one's inside is columns 2 to 10, and the same range
    // in the second is 13 + 2 = 15 to 23. The pushed box is the third: 2 * 13 + 6 = 32 is its
    // middle column.
    EXPECT_FALSE(grid.has(ink, 2, 2, 11, 11)) << "a clear box";
    EXPECT_TRUE(grid.has(ink, 15, 2, 24, 11)) << "a checked box";
    EXPECT_EQ(grid.at(6, 6), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(grid.at(32, 6), GetSysColor(COLOR_BTNFACE)) << "a pushed box";
    DeleteObject(boxes);

    // The flag tells whether the button text colour must occur somewhere in the picture.
    // OBM_UPARROWI, the inactive arrow, is the one that must do without it.
    struct Arrow {
        int id;
        bool ink;
    };
    for (Arrow a : { Arrow { OBM_UPARROW, true }, Arrow { OBM_DNARROW, true }, Arrow { OBM_LFARROW, true },
                     Arrow { OBM_RGARROW, true }, Arrow { OBM_COMBO, true }, Arrow { OBM_UPARROWI, false },
                     Arrow { OBM_CLOSE, true } }) {
        HBITMAP arrow = LoadBitmapA(nullptr, MAKEINTRESOURCEA(a.id));
        ASSERT_TRUE(arrow) << a.id;
        Bits b = Read(arrow);
        EXPECT_EQ(b.has(GetSysColor(COLOR_BTNTEXT), 0, 0, b.width, b.height), a.ink) << a.id;
        EXPECT_EQ(b.at(0, 0), GetSysColor(COLOR_3DLIGHT)) << "a raised button " << a.id;
        DeleteObject(arrow);
    }
    // The last error is cleared first, so that the code checked below can only come from the
    // failed load.
    SetLastError(0);
    EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(1234)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST(SystemPictures, StandardIconsAreSharedAndDrawn)
{
    for (LPCSTR id : { IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK }) {
        HICON icon = LoadIconA(nullptr, id);
        ASSERT_TRUE(icon);
        // The same handle comes back for the same icon, which is also why the loop never destroys
        // it.
        EXPECT_EQ(LoadIconA(nullptr, id), icon) << "loaded once";
        ICONINFO info {};
        // GetIconInfo creates new bitmaps for the colour and the mask. They belong to the caller,
        // hence the two deletions at the end of the loop, while the icon itself is left alone.
        ASSERT_TRUE(GetIconInfo(icon, &info));
        Bits colour = Read(info.hbmColor);
        EXPECT_EQ(colour.width, GetSystemMetrics(SM_CXICON));
        // Drawn over green, the corners stay green and the middle does not.
        HBITMAP target = CreateBitmap(32, 32, 1, 32, nullptr);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, target);
        HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
        RECT all { 0, 0, 32, 32 };
        FillRect(dc, &all, green);
        DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
        // The identifier is a small number dressed as a string pointer. Streaming it directly
        // would read memory at that address, so its low word is printed.
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 128, 0)) << LOWORD(reinterpret_cast<uintptr_t>(id));
        EXPECT_NE(GetPixel(dc, 16, 16), RGB(0, 128, 0)) << LOWORD(reinterpret_cast<uintptr_t>(id));
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(green);
        DeleteObject(target);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
}

TEST(SystemPictures, LoadedPicturesTakeTheSystemColours)
{
    // An 8-bit picture, 4 by 1: magenta first, then the three greys of
    // classic pictures.
    std::vector<BYTE> file;
    // Appends the lowest bytes of a value, least significant first, as the BMP format stores
    // numbers: put(70, 4) writes 46 00 00 00 in hexadecimal.
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.push_back(BYTE(v >> (8 * i)));
    };
    // The file header of 14 bytes: the letters BM, the whole size of 74, a reserved field, and the
    // offset of the pixels, 70, which is past both headers and the palette of 4 entries.
    put('B' | ('M' << 8), 2), put(14 + 40 + 16 + 4, 4), put(0, 4), put(14 + 40 + 16, 4);
    // The info header of 40 bytes: its size, width 4, height 1, one plane, 8 bits a pixel, no
    // compression, 4 bytes of pixels, no resolution, 4 palette colours, none marked important.
    put(40, 4), put(4, 4), put(1, 4), put(1, 2), put(8, 2), put(0, 4), put(4, 4), put(0, 4), put(0, 4), put(4, 4),
        put(0, 4);
    // A palette entry is stored as blue, green, red and a zero, while a COLORREF has red in its
    // lowest byte, so red and blue change places.
    for (COLORREF c : { RGB(255, 0, 255), RGB(128, 128, 128), RGB(192, 192, 192), RGB(223, 223, 223) })
        put(GetBValue(c) | (GetGValue(c) << 8) | (GetRValue(c) << 16), 4);
    // Written lowest byte first this gives the indices 0, 1, 2, 3 from left to right. A row must
    // fill a multiple of 4 bytes, and this one does so without padding.
    put(0x03020100, 4);
    std::string path = ::testing::TempDir() + "/greys.bmp";
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(out);
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    struct Case {
        UINT flags;
        COLORREF expected[4];
    };
    // LR_LOADTRANSPARENT replaces the colour of the first pixel, here the magenta, with the window
    // colour. LR_LOADMAP3DCOLORS leaves the magenta and turns the three greys into shadow, face
    // and light.
    const Case cases[] = {
        { 0, { RGB(255, 0, 255), RGB(128, 128, 128), RGB(192, 192, 192), RGB(223, 223, 223) } },
        { LR_LOADTRANSPARENT,
          { GetSysColor(COLOR_WINDOW), RGB(128, 128, 128), RGB(192, 192, 192), RGB(223, 223, 223) } },
        { LR_LOADMAP3DCOLORS,
          { RGB(255, 0, 255), GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_3DLIGHT) } },
    };
    for (const Case& c : cases) {
        HBITMAP picture = reinterpret_cast<HBITMAP>(
            LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION | c.flags));
        ASSERT_TRUE(picture);
        Bits b = Read(picture);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(b.at(x, 0), c.expected[x]) << c.flags << " pixel " << x;
        DeleteObject(picture);
    }
}

} // namespace

TEST(Frame, DrawCaptionDrawsTheBarAsTheCaptionIs)
{
    HWND w = Make(WS_OVERLAPPEDWINDOW, 0, "Caption text");
    SetForegroundWindow(w);
    ua::Pump();
    int frame = GetSystemMetrics(SM_CXFRAME);
    // One row of SM_CYCAPTION is the line below the bar, which DrawCaption is not asked for.
    int height = GetSystemMetrics(SM_CYCAPTION) - 1;
    // The caption up to the buttons, drawn by the frame and by DrawCaption
    // into a bitmap of its size.
    int width = 300 - 2 * frame - 3 * GetSystemMetrics(SM_CXSIZE);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    // Made to match the screen DC, because a new memory DC holds a monochrome bitmap and one made
    // to match it would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, bitmap);
    struct Case {
        const char* what;
        UINT flags;
    };
    const Case cases[] = { { "active", DC_ACTIVE | DC_ICON | DC_TEXT }, { "inactive", DC_ICON | DC_TEXT } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the window's own frame into the state that DrawCaption is asked to draw, so that
        // the two can be compared pixel by pixel.
        SendMessageA(w, WM_NCACTIVATE, (c.flags & DC_ACTIVE) != 0, 0);
        ua::Pump();
        RECT bar { 0, 0, width, height };
        ASSERT_TRUE(DrawCaption(w, mem, &bar, c.flags));
        HDC window = GetWindowDC(w);
        int differ = 0, text = 0;
        COLORREF face = GetSysColor((c.flags & DC_ACTIVE) ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                COLORREF drawn = GetPixel(mem, x, y);
                // The bitmap starts at the bar's corner, which lies one frame width in and down in
                // the window. The columns past 30 are clear of the icon, so what differs from the
                // bar's colour there is counted as text.
                differ += drawn != GetPixel(window, frame + x, frame + y);
                text += x > 30 && drawn != face;
            }
        ReleaseDC(w, window);
        EXPECT_EQ(differ, 0);
        EXPECT_GT(text, 20) << "the window text is drawn";
        EXPECT_NE(GetPixel(mem, 2 + 8, 1 + 8), face) << "the icon";
    }
    RECT bar { 0, 0, width, height };
    // Blackened first, so that a pixel DrawCaption failed to fill would be counted below and not
    // pass for one left from the loop.
    PatBlt(mem, 0, 0, width, height, BLACKNESS);
    ASSERT_TRUE(DrawCaption(w, mem, &bar, DC_ACTIVE));
    int other = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            other += GetPixel(mem, x, y) != GetSysColor(COLOR_ACTIVECAPTION);
    EXPECT_EQ(other, 0) << "without DC_ICON and DC_TEXT only the bar";
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    DestroyWindow(w);
}

TEST(Frame, AnUpdateRegionLimitsWhatTheFrameDraws)
{
    HWND w = Make(WS_OVERLAPPEDWINDOW, 0, "Region");
    int frame = GetSystemMetrics(SM_CXFRAME);
    int caption = GetSystemMetrics(SM_CYCAPTION);
    HDC dc = GetWindowDC(w);
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    RECT whole { 0, 0, 300, 200 };
    // Magenta serves as a marker: where it survives the frame drew nothing, and where it is gone
    // the frame did.
    FillRect(dc, &whole, magenta);
    ReleaseDC(w, dc);
    DeleteObject(magenta);
    // The whole window but its caption row, in screen coordinates.
    HRGN update = CreateRectRgn(100, 100, 400, 300);
    HRGN bar = CreateRectRgn(100, 100 + frame, 400, 100 + frame + caption);
    CombineRgn(update, update, bar, RGN_DIFF);
    // Calls the default procedure directly, past Framed, with a region in place of the usual
    // wParam. The region is still the test's own afterwards and is deleted at the end.
    DefWindowProcA(w, WM_NCPAINT, reinterpret_cast<WPARAM>(update), 0);
    EXPECT_EQ(WindowPixel(w, 150, frame + caption / 2), RGB(255, 0, 255)) << "the caption is left alone";
    EXPECT_EQ(WindowPixel(w, 0, 100), GetSysColor(COLOR_3DLIGHT)) << "the border is drawn";
    DefWindowProcA(w, WM_NCPAINT, 1, 0);
    EXPECT_NE(WindowPixel(w, 150, frame + caption / 2), RGB(255, 0, 255)) << "1: the whole window";
    DeleteObject(update);
    DeleteObject(bar);
    DestroyWindow(w);
}
