// The "Static" control: its messages and notifications, where its text
// goes, the colours its parent chooses, images, shapes and owner drawing.
#include "control_host.h"

#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

using control_tests::PixelOf;

// A host that keeps what its statics tell it and may choose their colours.
struct Host : control_tests::TestHost {
    // The log and the answers below are static because a window procedure is a plain callback with
    // no Host to reach them through. One Host is meant to live at a time.
    static inline std::vector<std::string> log;
    static inline HBRUSH brush = nullptr; // the answer to WM_CTLCOLORSTATIC, null for the default
    // CLR_INVALID leaves the device context's text colour as it was.
    static inline COLORREF text = CLR_INVALID;
    static inline bool transparent = false;

    // Stands in for the parent window. It logs what the static sends up, and mouse presses that
    // reach the parent itself, in order of arrival, so a test can compare the whole log with the
    // expected one.
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
    {
        switch (message) {
        case WM_COMMAND:
            log.push_back(control_tests::CommandOf(wparam));
            return 0;
        case WM_LBUTTONDOWN:
            log.push_back("parent click");
            return 0;
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
            // Three decimal numbers in a fixed order: control type, drawing action, item state.
            // ShapesAndOwnerDrawing builds its expected strings the same way.
            log.push_back("draw " + std::to_string(item->CtlType) + " " + std::to_string(item->itemAction) + " "
                          + std::to_string(item->itemState));
            return TRUE;
        }
        // Colours set on the device context and the brush returned are separate answers. Without a
        // brush the message goes on to DefWindowProcA, which picks the default one.
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wparam);
            if (text != CLR_INVALID)
                SetTextColor(dc, text);
            if (transparent)
                SetBkMode(dc, TRANSPARENT);
            if (brush)
                return reinterpret_cast<LRESULT>(brush);
            break;
        }
        case WM_ERASEBKGND:
            // Red under the children makes unpainted parts of a static visible: where it draws
            // nothing, tests read RGB(255, 0, 0).
            return control_tests::EraseRed(hwnd, wparam);
        }
        return DefWindowProcA(hwnd, message, wparam, lparam);
    }

    Host()
        : TestHost("StaticHost", Proc)
    {
        // The base class has already made the window by now, so this also drops anything logged
        // during creation. Without the reset, answers set by one test would carry over to the
        // next.
        log.clear();
        brush = nullptr;
        text = CLR_INVALID;
        transparent = false;
    }

    // The default box is 120 by 20 pixels. Several tests rely on that, such as the pixel at (115,
    // 15) and the client width of 118 inside a sunken border. The text parameter hides the static
    // member of the same name.
    HWND Add(DWORD style, const char* text, int id, RECT r = { 10, 10, 130, 30 }) const
    {
        return TestHost::Add("Static", style, text, id, r);
    }
};

using control_tests::Ink;
using control_tests::InkOf;

// Makes a square icon of one solid colour. The caller owns it and must call DestroyIcon.
HICON MakeIcon(int size, COLORREF colour)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP image = CreateBitmap(size, size, 1, 32, nullptr);
    HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
    // The one memory context serves both bitmaps in turn. Its first bitmap is kept so that it can
    // be selected back, because a bitmap still selected into a context cannot be deleted.
    HGDIOBJ old = SelectObject(dc, image);
    RECT all { 0, 0, size, size };
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &all, brush);
    SelectObject(dc, mask);
    PatBlt(dc, 0, 0, size, size, BLACKNESS); // every pixel opaque
    SelectObject(dc, old);
    DeleteObject(brush);
    DeleteDC(dc);
    ICONINFO info { TRUE, 0, 0, mask, image };
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so these two are still ours to delete.
    DeleteObject(image);
    DeleteObject(mask);
    return icon;
}

// Sends the same messages to five kinds of static and compares the answers with the table. A kind
// accepts just its own type of image, and SS_NOTIFY decides the hit test.
TEST(Static, MessageInterfaceOfEachKind)
{
    struct Case {
        const char* name;
        DWORD style;
        // HTTRANSPARENT hands the mouse to the window beneath. HTCLIENT keeps it in the static.
        LRESULT hit;
        bool takes_icon, takes_bitmap;
    };
    const Case cases[] = {
        { "text", SS_LEFT, HTTRANSPARENT, false, false },
        { "notifying text", SS_LEFT | SS_NOTIFY, HTCLIENT, false, false },
        { "icon", SS_ICON, HTTRANSPARENT, true, false },
        { "bitmap", SS_BITMAP | SS_NOTIFY, HTCLIENT, false, true },
        { "frame", SS_ETCHEDFRAME, HTTRANSPARENT, false, false },
    };
    Host host;
    HICON icon = MakeIcon(16, RGB(0, 0, 255));
    HBITMAP bitmap = CreateBitmap(20, 10, 1, 32, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND s = host.Add(c.style, "Text", 3);
        EXPECT_EQ(SendMessageA(s, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
        // WM_NCHITTEST takes screen coordinates, packed as two 16-bit halves of lparam.
        POINT centre = ua::CenterOf(s);
        EXPECT_EQ(SendMessageA(s, WM_NCHITTEST, 0, MAKELPARAM(centre.x, centre.y)), c.hit);
        // The answer is the previous image. It is zero for an icon static because it had none yet,
        // and zero for the other kinds because they do not take icons. The two reads that follow
        // tell these cases apart.
        EXPECT_EQ(SendMessageA(s, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0), 0);
        EXPECT_EQ(SendMessageA(s, STM_GETICON, 0, 0) != 0, c.takes_icon);
        EXPECT_EQ(SendMessageA(s, STM_GETIMAGE, IMAGE_ICON, 0) != 0, c.takes_icon);
        // An icon static holds an icon by now and must still answer zero to a bitmap. The check
        // below that it gives the same icon back shows that the wrong type did not displace it.
        EXPECT_EQ(SendMessageA(s, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)), 0);
        EXPECT_EQ(SendMessageA(s, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0, c.takes_bitmap);
        // The old image comes back to the caller.
        if (c.takes_icon) {
            // Setting a null image takes the icon out of the control. The handle must equal the
            // one put in, so the test remains the one to destroy it.
            EXPECT_EQ(SendMessageA(s, STM_SETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(icon));
        }
        if (c.takes_bitmap) {
            EXPECT_EQ(SendMessageA(s, STM_SETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bitmap));
        }
        // All cases use the same place and id, so each window goes before the next is made. It
        // also lets the images be deleted after the loop with no control holding them.
        DestroyWindow(s);
    }
    DestroyIcon(icon);
    DeleteObject(bitmap);
}

// Without SS_NOTIFY the hit test lets the press fall through to the parent. With it the static
// takes the press and sends WM_COMMAND instead, so "parent click" must be missing from the second
// log.
TEST(Static, ClicksReachTheParentAsNotificationsOnlyWithSsNotify)
{
    Host host;
    HWND plain = host.Add(SS_LEFT, "Plain", 1, { 10, 10, 100, 30 });
    HWND notify = host.Add(SS_LEFT | SS_NOTIFY, "Notify", 2, { 10, 40, 100, 60 });
    ua::Click(ua::CenterOf(plain));
    ua::Pump();
    EXPECT_EQ(Host::log, std::vector<std::string> { "parent click" }) << "clicks go through to the parent";
    Host::log.clear();
    ua::DoubleClick(ua::CenterOf(notify));
    ua::Pump();
    // The entries read as id and notification code: the first press of the double click gives code
    // 0, the second code 1.
    EXPECT_EQ(Host::log, (std::vector<std::string> { "2:0", "2:1" })) << "STN_CLICKED, then STN_DBLCLK";
    EXPECT_NE(GetFocus(), notify) << "a static takes no focus";
}

// Whether the text ends in "...": the rightmost columns of ink hold only
// the dots on the baseline (the texts below have no descenders).
bool EndsInDots(HWND hwnd, const Ink& ink)
{
    HDC dc = GetDC(hwnd);
    bool dots = true;
    // Looks at the last five columns of ink, leaving out the two lowest rows where dots sit. With
    // right at 197 and bottom at 15, that is columns 192 to 196 down to row 12. One pixel of text
    // colour there means a letter, not dots.
    for (int y = ink.bounds.top; y < ink.bounds.bottom - 2; ++y)
        for (int x = ink.bounds.right - 5; x < ink.bounds.right; ++x)
            dots = dots && GetPixel(dc, x, y) != GetSysColor(COLOR_BTNTEXT);
    ReleaseDC(hwnd, dc);
    return dots;
}

// Where the text goes in a box of 200 by 60 pixels, for each text style.
TEST(Static, TextAlignmentWrappingAndEllipses)
{
    // Must be wider than 200 pixels yet wrap to exactly two lines, as the table expects. Changing
    // the wording can break either condition.
    const char* const kLong = "Several words that do not fit on one line of this box";
    struct Case {
        const char* name;
        DWORD style;
        const char* text;
        const char* where; // "left", "centre", "right"
        // Only 1 or 2 can be told apart, because the check below compares the height of the ink
        // with a single limit.
        int lines;
        const char* end; // "dots", "cut" at the edge, or "" for either
    };
    const Case cases[] = {
        { "left", SS_LEFT, "Short", "left", 1, "" },
        { "centre", SS_CENTER, "Short", "centre", 1, "" },
        { "right", SS_RIGHT, "Short", "right", 1, "" },
        { "word wrapped", SS_LEFT, kLong, "left", 2, "" },
        { "centred lines", SS_CENTER, kLong, "centre", 2, "" },
        { "no word wrap", SS_LEFTNOWORDWRAP, kLong, "left", 1, "cut" },
        { "simple", SS_SIMPLE, kLong, "left", 1, "cut" },
        { "end ellipsis", SS_LEFT | SS_ENDELLIPSIS, kLong, "left", 1, "dots" },
        { "word ellipsis", SS_LEFT | SS_WORDELLIPSIS, kLong, "left", 1, "dots" },
        { "path ellipsis", SS_LEFT | SS_PATHELLIPSIS, "C:\\Program Files\\Some Folder\\Deeper\\recording.avi", "left",
          1, "" },
        { "centred vertically", SS_LEFT | SS_CENTERIMAGE, "Short", "left", 1, "" },
    };
    Host host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND s = host.Add(c.style, c.text, 1, { 10, 10, 210, 70 });
        // Painting happens when messages are pumped. Pixels read earlier would not show the text.
        ua::Pump();
        Ink ink = InkOf(s, GetSysColor(COLOR_BTNTEXT));
        // An assertion that ends the test, because the bounds used below mean nothing without ink.
        ASSERT_GT(ink.count, 10);
        int middle = (ink.bounds.left + ink.bounds.right) / 2;
        if (std::string(c.where) == "left")
            EXPECT_LT(ink.bounds.left, 3);
        else if (std::string(c.where) == "right")
            EXPECT_GT(ink.bounds.right, 197);
        else
            EXPECT_NEAR(middle, 100, 3);
        int height = ink.bounds.bottom - ink.bounds.top;
        // Ink up to 16 pixels high counts as one line, anything higher as two. The height is
        // printed on failure.
        EXPECT_EQ(height > 16 ? 2 : 1, c.lines) << height;
        if (std::string(c.end) == "dots") {
            EXPECT_TRUE(EndsInDots(s, ink));
        }
        // Cut text runs to within 6 pixels of the box's right edge, and its last columns still
        // hold parts of letters above the baseline.
        if (std::string(c.end) == "cut") {
            EXPECT_FALSE(EndsInDots(s, ink));
            EXPECT_GT(ink.bounds.right, 194);
        }
        // In a box 60 high, a vertically centred line has its middle near 30. Otherwise the text
        // starts at the top.
        if (c.style & SS_CENTERIMAGE)
            EXPECT_NEAR((ink.bounds.top + ink.bounds.bottom) / 2, 30, 3);
        else
            EXPECT_LT(ink.bounds.top, 5);
        DestroyWindow(s);
    }
}

TEST(Static, TheParentsColoursAndATransparentBackground)
{
    Host host;
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // The answers are set before the control exists so that its first painting already uses them.
    Host::brush = blue;
    Host::text = RGB(255, 255, 0);
    HWND s = host.Add(SS_LEFT, "Coloured", 1);
    ua::Pump();
    // The point lies near the right end of the box, past the text, so it shows the brush alone.
    EXPECT_EQ(PixelOf(s, 115, 15), RGB(0, 0, 255));
    EXPECT_GT(InkOf(s, RGB(255, 255, 0)).count, 20);
    EXPECT_EQ(InkOf(s, GetSysColor(COLOR_BTNTEXT)).count, 0);

    // A hollow brush and a transparent mode keep the parent's red beneath.
    Host::brush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    // Both are needed: the hollow brush leaves the background unpainted, and the transparent mode
    // stops the text from filling the cells behind its letters.
    Host::transparent = true;
    Host::text = CLR_INVALID;
    SetWindowTextA(s, "Over red");
    // The parent is erased as well as the children, since the red has to come from it and the
    // static paints no background of its own now.
    RedrawWindow(host.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    ua::Pump();
    Ink red = InkOf(s, RGB(255, 0, 0));
    // The last argument turns the count round, to pixels that are not red. The equality below
    // therefore also fails on pixels of blended colour at the edges of letters.
    Ink other = InkOf(s, RGB(255, 0, 0), true);
    EXPECT_EQ(other.count, InkOf(s, GetSysColor(COLOR_BTNTEXT)).count) << "only the text covers the red";
    // The box has 120 * 20 = 2400 pixels, so the text may cover fewer than 400.
    EXPECT_GT(red.count, 2000);
    // A shorter text leaves no trace of the longer one.
    SetWindowTextA(s, "O");
    ua::Pump();
    EXPECT_LT(InkOf(s, RGB(255, 0, 0), true).bounds.right, 12);
    // The test owns the brush. By now the host answers with the stock brush, so nothing asks for
    // this one again.
    DeleteObject(blue);
}

TEST(Static, DisabledTextIsEmbossedAndMnemonicsFollowTheUiState)
{
    Host host;
    HWND s = host.Add(SS_LEFT, "&Name", 1);
    HWND raw = host.Add(SS_LEFT | SS_NOPREFIX, "&Name", 2, { 10, 40, 130, 60 });
    ua::Pump();
    // Counts of text-coloured pixels stand in for reading the picture: the underline adds some,
    // and a literal '&' adds more than the underline does.
    int underlined = InkOf(s, GetSysColor(COLOR_BTNTEXT)).count;
    int literal = InkOf(raw, GetSysColor(COLOR_BTNTEXT)).count;
    EXPECT_GT(literal, underlined) << "SS_NOPREFIX shows the '&'";
    // The low word is the action and the high word the flag, so this sets the state that hides
    // underlines.
    SendMessageA(s, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEACCEL), 0);
    ua::Pump();
    EXPECT_LT(InkOf(s, GetSysColor(COLOR_BTNTEXT)).count, underlined) << "the underline hidden";
    EnableWindow(s, FALSE);
    ua::Pump();
    // Embossed text is drawn in the highlight and shadow colours, so none of the normal text
    // colour may remain.
    EXPECT_EQ(InkOf(s, GetSysColor(COLOR_BTNTEXT)).count, 0);
    EXPECT_GT(InkOf(s, GetSysColor(COLOR_BTNHIGHLIGHT)).count, 20);
    EXPECT_GT(InkOf(s, GetSysColor(COLOR_BTNSHADOW)).count, 20);
}

TEST(Static, ImagesSizeTheControlOrAreCentredInIt)
{
    Host host;
    HICON icon = MakeIcon(16, RGB(0, 0, 255));
    HWND sized = host.Add(SS_ICON, "", 1, { 10, 10, 60, 60 });
    HWND centred = host.Add(SS_ICON | SS_CENTERIMAGE, "", 2, { 70, 10, 120, 60 });
    // The two controls get the same icon through different messages, and both hold the one handle.
    // It may be destroyed only after both windows.
    SendMessageA(sized, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    SendMessageA(centred, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    ua::Pump();
    RECT r;
    GetClientRect(sized, &r);
    EXPECT_EQ(r.right, 16) << "the control takes the icon's size";
    EXPECT_EQ(r.bottom, 16);
    GetClientRect(centred, &r);
    EXPECT_EQ(r.right, 50);
    Ink blue = InkOf(centred, RGB(0, 0, 255));
    // The icon keeps its 16 by 16 pixels, 256 in all. In a box 50 wide the margin is (50 - 16) / 2
    // = 17 on each side.
    EXPECT_EQ(blue.count, 256);
    EXPECT_EQ(blue.bounds.left, 17);
    EXPECT_EQ(blue.bounds.top, 17);

    // Around a centred bitmap lies the colour of its top-left pixel.
    HBITMAP bitmap = CreateBitmap(10, 10, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, 10, 10, WHITENESS);
    // A single pixel differs from the white, so green seen elsewhere in the control can only come
    // from the fill around the bitmap.
    SetPixelV(dc, 0, 0, RGB(0, 128, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    HWND picture = host.Add(SS_BITMAP | SS_CENTERIMAGE, "", 3, { 10, 80, 60, 130 });
    SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    ua::Pump();
    // The 10 by 10 bitmap covers 20 to 29 in both directions. (2, 2) is therefore in the surround
    // and (25, 25) in the picture.
    EXPECT_EQ(PixelOf(picture, 2, 2), RGB(0, 128, 0));
    EXPECT_EQ(PixelOf(picture, 25, 25), RGB(255, 255, 255));
    DestroyWindow(picture);
    DeleteObject(bitmap);
    DestroyWindow(sized);
    DestroyWindow(centred);
    DestroyIcon(icon);
}

// In a dialog template an image static names its picture by resource id:
// an ordinal, or the text "#id".
TEST(Static, ImagesNamedByTheTemplate)
{
    SIZE icon {}, bitmap {};
    // Set up before the dialog opens, because DialogBoxParamA does not return until EndDialog. The
    // sizes are copied out here since the controls are gone by the time of the checks below.
    ua::AnswerNextModal([&](HWND dialog) {
        RECT r;
        GetClientRect(GetDlgItem(dialog, 201), &r);
        icon = SIZE { r.right, r.bottom };
        GetClientRect(GetDlgItem(dialog, 202), &r);
        bitmap = SIZE { r.right, r.bottom };
        EXPECT_NE(SendDlgItemMessageA(dialog, 201, STM_GETICON, 0, 0), 0);
        EXPECT_NE(SendDlgItemMessageA(dialog, 202, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
        EndDialog(dialog, IDOK);
    });
    // A null instance takes template 200 from the test program itself. The dialog procedure
    // returns true for WM_INITDIALOG alone and leaves the rest to the dialog manager.
    EXPECT_EQ(DialogBoxParamA(
                  nullptr, MAKEINTRESOURCEA(200), nullptr,
                  [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; }, 0),
              IDOK);
    // The sizes are those of the pictures in the resources, so the two must change together.
    EXPECT_EQ(icon.cx, 32);
    EXPECT_EQ(icon.cy, 32);
    EXPECT_EQ(bitmap.cx, 48);
    EXPECT_EQ(bitmap.cy, 24);
}

TEST(Static, ShapesAndOwnerDrawing)
{
    struct Case {
        const char* name;
        DWORD style;
        // The corner is read at (0, 0) and the inside at (60, 10), the middle of the default box.
        // Filled shapes have one colour at both points, while frames and the line leave the
        // parent's red in the middle.
        COLORREF corner, inside;
    };
    const COLORREF red = RGB(255, 0, 0);
    const Case cases[] = {
        { "black rectangle", SS_BLACKRECT, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DDKSHADOW) },
        { "grey rectangle", SS_GRAYRECT, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DSHADOW) },
        { "white rectangle", SS_WHITERECT, GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DHILIGHT) },
        { "black frame", SS_BLACKFRAME, GetSysColor(COLOR_3DDKSHADOW), red },
        { "grey frame", SS_GRAYFRAME, GetSysColor(COLOR_3DSHADOW), red },
        { "white frame", SS_WHITEFRAME, GetSysColor(COLOR_3DHILIGHT), red },
        { "etched frame", SS_ETCHEDFRAME, GetSysColor(COLOR_3DSHADOW), red },
        { "etched line", SS_ETCHEDHORZ, GetSysColor(COLOR_3DSHADOW), red },
    };
    Host host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND s = host.Add(c.style, "", 1);
        RedrawWindow(host.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        ua::Pump();
        EXPECT_EQ(PixelOf(s, 0, 0), c.corner);
        EXPECT_EQ(PixelOf(s, 60, 10), c.inside);
        DestroyWindow(s);
    }
    // A sunken static wears a half-sunken border outside its client area.
    HWND sunken = host.Add(SS_LEFT | SS_SUNKEN, "Sunken", 2);
    EXPECT_TRUE(GetWindowLongA(sunken, GWL_EXSTYLE) & WS_EX_STATICEDGE);
    RECT client;
    GetClientRect(sunken, &client);
    // The border takes one pixel on each side: 120 - 2 = 118.
    EXPECT_EQ(client.right, 118);
    DestroyWindow(sunken);

    HWND owner = host.Add(SS_OWNERDRAW, "", 7);
    ua::Pump();
    // Disabling an owner-drawn static makes it ask for a full drawing again, now with the disabled
    // state.
    EnableWindow(owner, FALSE);
    ua::Pump();
    std::string drawn = "draw " + std::to_string(ODT_STATIC) + " " + std::to_string(ODA_DRAWENTIRE);
    // The log is compared whole, so this also shows that the shapes and the sunken static sent the
    // parent nothing that it logs.
    EXPECT_EQ(Host::log, (std::vector<std::string> { drawn + " 0", drawn + " " + std::to_string(ODS_DISABLED) }));
}

} // namespace
