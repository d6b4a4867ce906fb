// The "Button" control: its messages and notifications, the mouse and the
// keyboard as a user drives them, owner drawing and what it paints.
#include "control_host.h"

#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;

namespace {

using control_tests::PixelOf;

// A host that keeps what its buttons tell it.
struct Host : control_tests::TestHost {
    // Static because Proc is a plain window procedure that gets no Host pointer. The state is
    // therefore shared by successive hosts, and the constructor has to empty it. Entries have the
    // form that Clicked builds, "id:code".
    static inline std::vector<std::string> log;
    // Copies of the structures as they arrived. The device context inside a copy is good only
    // while its message is handled, so tests read the other fields and never draw with it later.
    static inline std::vector<DRAWITEMSTRUCT> drawn;
    // Borrowed, not owned: nobody here deletes it. A test must set it after constructing its Host,
    // since the constructor puts it back to null.
    static inline HBRUSH static_brush = nullptr; // the answer to WM_CTLCOLORSTATIC, null for the default

    // Answers synchronously, so a notification sent by SendMessage or SetFocus is in the log as
    // soon as that call returns. Posted input and painting need a Pump first.
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
    {
        switch (message) {
        case WM_COMMAND:
            log.push_back(control_tests::CommandOf(wparam));
            return 0;
        case WM_DRAWITEM: {
            // The structure belongs to the sender and lasts only for this message, which is why it
            // is stored by value.
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
            drawn.push_back(*item);
            FillRect(item->hDC, &item->rcItem,
                     GetSysColorBrush((item->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW));
            return TRUE;
        }
        case WM_CTLCOLORSTATIC:
            // With a brush set, the text background must be transparent as well: a hollow brush
            // paints nothing, but opaque text would still fill its own cells and cover the
            // parent's pixels. With null, control falls out of the switch to the default
            // procedure.
            if (static_brush) {
                SetBkMode(reinterpret_cast<HDC>(wparam), TRANSPARENT);
                return reinterpret_cast<LRESULT>(static_brush);
            }
            break;
        case WM_ERASEBKGND:
            // Gives the parent a colour that no control paints by itself, so a test can tell where
            // the parent shows through: it looks for RGB(255, 0, 0).
            return control_tests::EraseRed(hwnd, wparam);
        }
        return DefWindowProcA(hwnd, message, wparam, lparam);
    }

    // The base is constructed first, so whatever reaches Proc in that time is thrown away here and
    // a test starts with empty records.
    Host()
        : TestHost("ButtonHost", Proc)
    {
        log.clear();
        drawn.clear();
        static_brush = nullptr;
    }

    // The rectangle is left, top, right, bottom in the parent's client area, not a width and
    // height. The default gives a button of 100 by 23 pixels, the size that the owner-drawing and
    // bitmap tests count on.
    HWND Add(DWORD style, const char* text, int id, RECT r = { 10, 10, 110, 33 }) const
    {
        // Qualified because this Add hides the one of the base class.
        return TestHost::Add("Button", style, text, id, r);
    }
};

// Builds the log entry expected for one click. BN_CLICKED is 0, so Clicked(7) is "7:0".
std::string Clicked(int id)
{
    return std::to_string(id) + ":" + std::to_string(BN_CLICKED);
}

// How many pixels of the client area (or of `area`) have the colour, or
// with `other`, any other colour.
int CountColour(HWND hwnd, COLORREF colour, const RECT* area = nullptr, bool other = false)
{
    RECT r;
    GetClientRect(hwnd, &r);
    // The area is in client coordinates and replaces the whole client rectangle. Its right and
    // bottom edges are exclusive, as the loops below show.
    if (area)
        r = *area;
    // Reads what is on the window now, so a caller that has just changed the control must pump
    // first, or it counts the old picture.
    HDC dc = GetDC(hwnd);
    int n = 0;
    // The comparison gives true for a match, and "!= other" turns it round. A matching pixel adds
    // 1 with other false and 0 with other true; a pixel of another colour does the opposite.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += (GetPixel(dc, x, y) == colour) != other;
    ReleaseDC(hwnd, dc);
    return n;
}

TEST(Button, MessageInterfaceOfEachType)
{
    struct Case {
        const char* name;
        DWORD style;
        LRESULT code;
        // The check state after BM_SETCHECK with BST_CHECKED, after BM_SETCHECK with
        // BST_INDETERMINATE, and after a click that starts from unchecked.
        UINT after_check, after_indeterminate, after_click;
    };
    // Two-state kinds turn BST_INDETERMINATE into BST_CHECKED, while the 3-state kinds keep it.
    // The kinds without "auto" stay unchecked after a click, because changing the check is left to
    // their owner. Push buttons, owner-drawn buttons and group boxes have no check to set, so they
    // stay at 0.
    const Case cases[] = {
        { "push", BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON, 0, 0, 0 },
        { "default push", BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON, 0, 0, 0 },
        { "check box", BS_CHECKBOX, DLGC_BUTTON, BST_CHECKED, BST_CHECKED, BST_UNCHECKED },
        { "auto check box", BS_AUTOCHECKBOX, DLGC_BUTTON, BST_CHECKED, BST_CHECKED, BST_CHECKED },
        { "3-state", BS_3STATE, DLGC_BUTTON, BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED },
        { "auto 3-state", BS_AUTO3STATE, DLGC_BUTTON, BST_CHECKED, BST_INDETERMINATE, BST_CHECKED },
        { "radio", BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON, BST_CHECKED, BST_CHECKED, BST_UNCHECKED },
        { "auto radio", BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON, BST_CHECKED, BST_CHECKED, BST_CHECKED },
        { "push-like check", BS_AUTOCHECKBOX | BS_PUSHLIKE, DLGC_BUTTON, BST_CHECKED, BST_CHECKED, BST_CHECKED },
        { "group box", BS_GROUPBOX, DLGC_STATIC, 0, 0, 0 },
        { "owner-drawn", BS_OWNERDRAW, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON, 0, 0, 0 },
    };
    Host host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND b = host.Add(c.style, "&Text", 7);
        EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), c.code);
        EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0);
        EXPECT_EQ(UINT(SendMessageA(b, BM_GETCHECK, 0, 0)), c.after_check);
        SendMessageA(b, BM_SETCHECK, BST_INDETERMINATE, 0);
        EXPECT_EQ(UINT(SendMessageA(b, BM_GETCHECK, 0, 0)), c.after_indeterminate);
        // The click must start from a known state: left at indeterminate, an automatic 3-state
        // button would go on to unchecked instead of checked.
        SendMessageA(b, BM_SETCHECK, BST_UNCHECKED, 0);
        Host::log.clear();
        // BM_CLICK is handled before SendMessage returns, so both the check and the log can be
        // read without pumping.
        SendMessageA(b, BM_CLICK, 0, 0);
        EXPECT_EQ(UINT(SendMessageA(b, BM_GETCHECK, 0, 0)), c.after_click);
        // A group box is no button to click.
        EXPECT_EQ(Host::log,
                  c.code == DLGC_STATIC ? std::vector<std::string> {} : std::vector<std::string> { Clicked(7) });
        // BM_GETSTATE: the check, the pushed state and the focus.
        SendMessageA(b, BM_SETSTATE, TRUE, 0);
        // Taking the focus must not count as a click. The test of the check bits below would catch
        // that: a plain radio button, for one, has to remain unchecked.
        SetFocus(b);
        LRESULT state = SendMessageA(b, BM_GETSTATE, 0, 0);
        EXPECT_EQ(state & BST_PUSHED, c.code == DLGC_STATIC ? 0 : BST_PUSHED);
        EXPECT_EQ(state & BST_FOCUS, BST_FOCUS);
        // The two lowest bits hold the check state, from 0 for unchecked to 2 for indeterminate.
        // The pushed and focus bits lie above them and are masked off.
        EXPECT_EQ(state & 3, LRESULT(c.after_click));
        SendMessageA(b, BM_SETSTATE, FALSE, 0);
        EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
        // The next kind is created with the same id and in the same place, so this one has to go
        // first.
        DestroyWindow(b);
    }
}

TEST(Button, Auto3StateCyclesAndADisabledButtonIgnoresClicks)
{
    Host host;
    HWND b = host.Add(BS_AUTO3STATE, "Three", 3);
    std::vector<LRESULT> seen;
    // Three clicks make the full round, checked, indeterminate, unchecked. The fourth shows that
    // it starts again at checked.
    for (int i = 0; i < 4; ++i) {
        SendMessageA(b, BM_CLICK, 0, 0);
        seen.push_back(SendMessageA(b, BM_GETCHECK, 0, 0));
    }
    EXPECT_EQ(seen, (std::vector<LRESULT> { BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED, BST_CHECKED }));
    // The button is left checked by the fourth click, so an ignored click shows twice: an empty
    // log and a check that is still there.
    EnableWindow(b, FALSE);
    Host::log.clear();
    SendMessageA(b, BM_CLICK, 0, 0);
    EXPECT_TRUE(Host::log.empty());
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST(Button, ClickingAnAutoRadioButtonUnchecksTheOthersOfItsGroupOnly)
{
    Host host;
    // The order of creation defines the groups: one begins at a button with WS_GROUP and runs up
    // to the next sibling that has it. So A1, A2 and A3 belong together and B1 starts another.
    HWND a1 = host.Add(BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "A1", 11, { 10, 10, 100, 30 });
    HWND a2 = host.Add(BS_AUTORADIOBUTTON, "A2", 12, { 10, 30, 100, 50 });
    HWND a3 = host.Add(BS_AUTORADIOBUTTON, "A3", 13, { 10, 50, 100, 70 });
    HWND b1 = host.Add(BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "B1", 21, { 10, 80, 100, 100 });
    SendMessageA(a1, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(b1, BM_SETCHECK, BST_CHECKED, 0);
    // Goes through mouse input instead of BM_CLICK, so that the focus moves to the button as well,
    // which is checked below.
    ua::ClickWindow(a2);
    ua::Pump();
    EXPECT_EQ(SendMessageA(a1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(a2, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(a3, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(b1, BM_GETCHECK, 0, 0), BST_CHECKED) << "another group";
    // One entry only: A1 loses its check without telling the parent.
    EXPECT_EQ(Host::log, std::vector<std::string> { Clicked(12) });
    EXPECT_EQ(GetFocus(), a2);
    // Tab reaches a group at its checked button.
    EXPECT_FALSE(GetWindowLongA(a1, GWL_STYLE) & WS_TABSTOP);
    // A1 was created with the tab stop and A2 without, so the click has moved it along with the
    // check.
    EXPECT_TRUE(GetWindowLongA(a2, GWL_STYLE) & WS_TABSTOP);
}

TEST(Button, TheMouseAndSpacePushAndClick)
{
    Host host;
    HWND b = host.Add(BS_AUTOCHECKBOX, "Check", 5, { 10, 10, 110, 30 });
    // Asks the button anew at each call, so the same expression serves before and after each move.
    auto pushed = [&] { return (SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; };
    POINT inside = ua::CenterOf(b);
    // The button is 100 pixels wide and its centre 50 from the edge, so 200 to the right is well
    // outside it, at the same height.
    POINT outside { inside.x + 200, inside.y };

    ua::Press(inside);
    ua::Pump();
    EXPECT_TRUE(pushed());
    // Without the capture the button would hear nothing of the mouse once it has left its
    // rectangle, and could not let go there.
    EXPECT_EQ(GetCapture(), b);
    EXPECT_EQ(GetFocus(), b);
    ua::MoveMouse(outside);
    ua::Pump();
    EXPECT_FALSE(pushed()) << "moving off lets it go";
    ua::MoveMouse(inside);
    ua::Pump();
    EXPECT_TRUE(pushed()) << "moving back pushes it again";
    // The button is pushed at this point, so the release outside tests a press that was left, not
    // one that never took hold.
    ua::MoveMouse(outside);
    ua::Release(outside);
    ua::Pump();
    EXPECT_FALSE(pushed());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(Host::log.empty()) << "released outside: no click";
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);

    ua::Click(inside);
    ua::Pump();
    EXPECT_EQ(Host::log, std::vector<std::string> { Clicked(5) });
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);

    Host::log.clear();
    // The focus is still on the button from the mouse clicks, which is what brings the key to it.
    // Going down only pushes; the click and the new check come with the key going up.
    ua::KeyDown(VK_SPACE);
    ua::Pump();
    EXPECT_TRUE(pushed());
    EXPECT_TRUE(Host::log.empty());
    ua::KeyUp(VK_SPACE);
    ua::Pump();
    EXPECT_FALSE(pushed());
    EXPECT_EQ(Host::log, std::vector<std::string> { Clicked(5) });
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);

    // Losing the focus while Space is held lets go without a click.
    Host::log.clear();
    ua::KeyDown(VK_SPACE);
    ua::Pump();
    // From here the focus is on the host, so the key going up no longer reaches the button. The
    // push has to be dropped on losing the focus, or it would stay for good.
    SetFocus(host.window);
    ua::KeyUp(VK_SPACE);
    ua::Pump();
    EXPECT_FALSE(pushed());
    EXPECT_TRUE(Host::log.empty());
}

TEST(Button, DoubleClicksAndFocusNotifications)
{
    struct Case {
        const char* name;
        DWORD style;
        // The codes in the order they must arrive, without the id, which the loop puts in front.
        std::vector<UINT> codes;
    };
    // A plain push button takes the second press as another click. With BS_NOTIFY it tells of a
    // double click instead, and of the focus too. Radio and owner-drawn buttons tell of double
    // clicks even without BS_NOTIFY; a check box does not.
    const Case cases[] = {
        { "push: two clicks", BS_PUSHBUTTON, { BN_CLICKED, BN_CLICKED } },
        { "push with BS_NOTIFY",
          BS_PUSHBUTTON | BS_NOTIFY,
          { BN_SETFOCUS, BN_CLICKED, BN_DOUBLECLICKED, BN_KILLFOCUS } },
        { "radio", BS_RADIOBUTTON, { BN_CLICKED, BN_DOUBLECLICKED } },
        { "auto radio", BS_AUTORADIOBUTTON, { BN_CLICKED, BN_DOUBLECLICKED } },
        { "owner-drawn", BS_OWNERDRAW, { BN_CLICKED, BN_DOUBLECLICKED } },
        { "check box", BS_AUTOCHECKBOX, { BN_CLICKED, BN_CLICKED } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A host for each kind, so that the focus and the log of one case cannot leak into the
        // next.
        Host host;
        HWND b = host.Add(c.style, "Twice", 9);
        ua::DoubleClick(ua::CenterOf(b));
        ua::Pump();
        // Takes the focus away to bring out BN_KILLFOCUS. For the kinds without BS_NOTIFY it shows
        // that nothing is told.
        SetFocus(host.window);
        std::vector<std::string> expected;
        for (UINT code : c.codes)
            expected.push_back("9:" + std::to_string(code));
        // For the BS_NOTIFY case the whole log is "9:6", "9:0", "9:5", "9:7": focus gained, click,
        // double click, focus lost.
        EXPECT_EQ(Host::log, expected);
    }
}

TEST(Button, OwnerDrawnButtonsAreDrawnByTheParent)
{
    Host host;
    HWND b = host.Add(BS_OWNERDRAW, "Owner", 4);
    ua::Pump();
    ASSERT_FALSE(Host::drawn.empty());
    // Refers into the vector, so it may be used only up to the loop below, which clears it.
    const DRAWITEMSTRUCT& first = Host::drawn.back();
    EXPECT_EQ(first.CtlType, UINT(ODT_BUTTON));
    EXPECT_EQ(first.CtlID, 4u);
    EXPECT_EQ(first.itemAction, UINT(ODA_DRAWENTIRE));
    EXPECT_EQ(first.hwndItem, b);
    EXPECT_EQ(first.rcItem.right, 100);
    EXPECT_EQ(first.rcItem.bottom, 23);

    struct Step {
        const char* name;
        std::function<void()> act;
        // The action and the full state of the last drawing that the step causes. The state is
        // compared as a whole, so an extra flag fails too.
        UINT action, state;
    };
    // The steps build on each other and cannot be reordered. The focus set first is still in the
    // state when the button is released; the default and hidden-focus flags outlast the disabling,
    // while the focus flag goes with it.
    const Step steps[] = {
        { "focus", [&] { SetFocus(b); }, ODA_FOCUS, ODS_FOCUS },
        { "pressed", [&] { SendMessageA(b, BM_SETSTATE, TRUE, 0); }, ODA_SELECT, ODS_FOCUS | ODS_SELECTED },
        { "released", [&] { SendMessageA(b, BM_SETSTATE, FALSE, 0); }, ODA_SELECT, ODS_FOCUS },
        { "made the default", [&] { SendMessageA(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE); }, ODA_DRAWENTIRE,
          ODS_FOCUS | ODS_DEFAULT },
        { "focus hidden", [&] { SendMessageA(b, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0); },
          ODA_DRAWENTIRE, ODS_FOCUS | ODS_DEFAULT | ODS_NOFOCUSRECT },
        { "disabled", [&] { EnableWindow(b, FALSE); }, ODA_DRAWENTIRE, ODS_DISABLED | ODS_DEFAULT | ODS_NOFOCUSRECT },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Emptied before the step acts, so the last entry can only come from it. A step that draws
        // nothing stops the test instead of reading an old entry.
        Host::drawn.clear();
        step.act();
        ua::Pump();
        ASSERT_FALSE(Host::drawn.empty());
        EXPECT_EQ(Host::drawn.back().itemAction, step.action);
        EXPECT_EQ(Host::drawn.back().itemState, step.state);
    }
    // Still owner-drawn, and a default button to the dialog manager.
    EXPECT_EQ(GetWindowLongA(b, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    // BM_SETSTYLE must not overwrite the owner-drawn type, yet the default state has to be kept
    // somewhere: it shows here and in ODS_DEFAULT.
    EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

TEST(Button, StyleAndImageAtRunTime)
{
    Host host;
    // BS_CENTER lies outside the type bits. It is there to show that BM_SETSTYLE leaves such bits
    // alone.
    HWND b = host.Add(BS_PUSHBUTTON | BS_CENTER, "Go", 1);
    SendMessageA(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, FALSE);
    EXPECT_EQ(GetWindowLongA(b, GWL_STYLE) & (BS_TYPEMASK | BS_CENTER), BS_DEFPUSHBUTTON | BS_CENTER)
        << "only the type changes";
    EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    ua::Pump();
    EXPECT_EQ(PixelOf(b, 0, 0), GetSysColor(COLOR_WINDOWFRAME)) << "the default button's frame";
    SendMessageA(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    ua::Pump();
    EXPECT_EQ(PixelOf(b, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT)) << "redrawn at once";

    // Created without bits, so its content is undefined until it is filled with green below.
    HBITMAP picture = CreateBitmap(8, 6, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    RECT all { 0, 0, 8, 6 };
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc, &all, green);
    // A bitmap can be selected into one device context at a time, so it must be out of this one
    // before the button draws it.
    SelectObject(dc, old);
    DeleteDC(dc);
    SetWindowLongA(b, GWL_STYLE, GetWindowLongA(b, GWL_STYLE) | BS_BITMAP);
    // BM_SETIMAGE returns the image it replaces, here none. Asking below for the kind of image
    // that was not set gives 0 as well.
    EXPECT_EQ(SendMessageA(b, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture)), 0);
    EXPECT_EQ(SendMessageA(b, BM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(picture));
    EXPECT_EQ(SendMessageA(b, BM_GETIMAGE, IMAGE_ICON, 0), 0);
    ua::Pump();
    // In a button of 100 by 23 the picture of 8 by 6 begins at (46, 8), so the point (50, 11) lies
    // inside it.
    EXPECT_EQ(PixelOf(b, 50, 11), RGB(0, 255, 0)) << "the bitmap in the middle";
    // 8 times 6 pixels: the picture is drawn whole, once and at its own size.
    EXPECT_EQ(CountColour(b, RGB(0, 255, 0)), 48);
    EnableWindow(b, FALSE);
    ua::Pump();
    EXPECT_EQ(CountColour(b, RGB(0, 255, 0)), 0) << "drawn disabled";
    DestroyWindow(b);

    // An icon, at the left with BS_LEFT.
    HBITMAP mask = CreateBitmap(8, 6, 1, 1, nullptr);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, mask);
    // Zero bits in the mask let the colour bitmap through. The mask too was created without
    // content, so it has to be filled before use.
    PatBlt(dc, 0, 0, 8, 6, BLACKNESS); // opaque
    SelectObject(dc, old);
    DeleteDC(dc);
    // TRUE makes it an icon, for which the two hot spot fields do not count. CreateIconIndirect
    // copies both bitmaps, so they stay the test's to delete.
    ICONINFO info { TRUE, 0, 0, mask, picture };
    HICON icon = CreateIconIndirect(&info);
    HWND with_icon = host.Add(BS_PUSHBUTTON | BS_ICON | BS_LEFT, "", 2);
    SendMessageA(with_icon, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    EXPECT_EQ(SendMessageA(with_icon, BM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(icon));
    ua::Pump();
    control_tests::Ink ink = control_tests::InkOf(with_icon, RGB(0, 255, 0));
    EXPECT_EQ(ink.count, 48);
    // Centred, the icon would begin near 46, so this tells BS_LEFT from the default.
    EXPECT_LT(ink.bounds.left, 6);
    // The window goes before the icon it was given: the handle is still the test's to destroy, and
    // the button must not draw with it afterwards.
    DestroyWindow(with_icon);
    DestroyIcon(icon);
    DeleteObject(mask);
    DeleteObject(green);
    DeleteObject(picture);
}

// Where the label goes in a button of 160 by 44 pixels.
TEST(Button, LabelAlignment)
{
    struct Case {
        const char* name;
        DWORD style;
        const char* text;
        char across, down; // 'l', 'c', 'r' and 't', 'c', 'b'
        int lines;
    };
    // Too long for one line of a 160-pixel button, but short enough for two.
    const char* const kLong = "A label of several words that wraps";
    const Case cases[] = {
        { "push: centred", BS_PUSHBUTTON, "Label", 'c', 'c', 1 },
        { "push: left, top", BS_PUSHBUTTON | BS_LEFT | BS_TOP, "Label", 'l', 't', 1 },
        { "push: right, bottom", BS_PUSHBUTTON | BS_RIGHT | BS_BOTTOM, "Label", 'r', 'b', 1 },
        { "push: multi-line", BS_PUSHBUTTON | BS_MULTILINE, kLong, 'c', 'c', 2 },
        { "check: left of the text", BS_AUTOCHECKBOX, "Label", 'l', 'c', 1 },
        { "check: centred text", BS_AUTOCHECKBOX | BS_CENTER, "Label", 'c', 'c', 1 },
        { "check: multi-line", BS_AUTOCHECKBOX | BS_MULTILINE | BS_TOP, kLong, 'l', 't', 2 },
    };
    Host host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND b = host.Add(c.style, c.text, 1, { 10, 10, 170, 54 });
        ua::Pump();
        control_tests::Ink ink = control_tests::InkOf(b, GetSysColor(COLOR_BTNTEXT));
        // The bounds mean something only if there is ink, so the case stops here when nothing was
        // drawn.
        ASSERT_GT(ink.count, 10);
        const RECT& r = ink.bounds;
        // Where the space for the text begins: after the square in a check box, after the bevel in
        // a push button. Centred text is then looked for around (4 + 156) / 2 = 80 or (17 + 156) /
        // 2 = 86, give or take 3.
        int left = (c.style & BS_TYPEMASK) == BS_AUTOCHECKBOX ? 17 : 4;
        if (c.across == 'l')
            EXPECT_LE(r.left, left + 1);
        else if (c.across == 'r')
            EXPECT_GE(r.right, 154);
        else
            EXPECT_NEAR((r.left + r.right) / 2, (left + 156) / 2, 3);
        // The button is 44 pixels high, so its middle is at 22.
        if (c.down == 't')
            EXPECT_LE(r.top, 5);
        else if (c.down == 'b')
            EXPECT_GE(r.bottom, 36);
        else
            EXPECT_NEAR((r.top + r.bottom) / 2, 22, 3);
        // Counts the lines by the height of the ink: more than 16 pixels must be two lines.
        EXPECT_EQ((r.bottom - r.top) > 16 ? 2 : 1, c.lines);
        DestroyWindow(b);
    }
    // BS_LEFTTEXT puts the square at the right.
    HWND b = host.Add(BS_AUTOCHECKBOX | BS_LEFTTEXT, "Label", 1, { 10, 10, 170, 54 });
    ua::Pump();
    // The button is 160 wide, so this point lies inside the square at the right edge, halfway
    // down.
    EXPECT_EQ(PixelOf(b, 153, 22), GetSysColor(COLOR_WINDOW));
    EXPECT_LT(control_tests::InkOf(b, GetSysColor(COLOR_BTNTEXT)).bounds.left, 3);
}

// What a push button paints: the face, the bevel, the label, the focus
// rectangle when the UI state shows it, embossed text when disabled.
TEST(Button, PaintsTheClassicLook)
{
    Host host;
    // 80 by 23 pixels, so the last pixel is (79, 22). The checks below walk the bevel: light at
    // the top left, darkest at the outer bottom right, shadow one pixel further in.
    HWND b = host.Add(BS_PUSHBUTTON, "&Label", 1, { 10, 10, 90, 33 });
    ua::Pump();
    EXPECT_EQ(PixelOf(b, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(PixelOf(b, 79, 22), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(PixelOf(b, 78, 21), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelOf(b, 5, 5), GetSysColor(COLOR_BTNFACE));
    // Leaves out three pixels on each side, so that the bevel does not count as a mark on the
    // face.
    const RECT inside { 3, 3, 77, 20 };
    int ink = CountColour(b, GetSysColor(COLOR_BTNTEXT));
    EXPECT_GT(ink, 20);
    // Counts what is not the face colour: the label with its underline, before there is a focus
    // rectangle. The next two counts are measured against it.
    int marks = CountColour(b, GetSysColor(COLOR_BTNFACE), &inside, true);
    SetFocus(b);
    ua::Pump();
    EXPECT_GT(CountColour(b, GetSysColor(COLOR_BTNFACE), &inside, true), marks + 40) << "a dotted focus rectangle";
    SendMessageA(b, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
    ua::Pump();
    // Strictly fewer than at the start, not equal: the underline of the "L" was part of the first
    // count and is now gone too.
    EXPECT_LT(CountColour(b, GetSysColor(COLOR_BTNFACE), &inside, true), marks) << "no focus rectangle, no underline";
    SendMessageA(b, WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
    // The focus leaves before the button is disabled, so no dotted rectangle gets into the counts
    // below.
    SetFocus(host.window);
    EnableWindow(b, FALSE);
    ua::Pump();
    EXPECT_EQ(CountColour(b, GetSysColor(COLOR_BTNTEXT)), 0);
    // The label is drawn twice, once light and once in shadow, and the copies may cover part of
    // each other. So each must reach half of the normal ink, not all of it.
    EXPECT_GT(CountColour(b, GetSysColor(COLOR_BTNHIGHLIGHT), &inside), ink / 2) << "embossed text";
    EXPECT_GT(CountColour(b, GetSysColor(COLOR_BTNSHADOW), &inside), ink / 2);
}

TEST(Button, WmPrintClientDrawsTheSamePicture)
{
    Host host;
    HWND b = host.Add(BS_AUTOCHECKBOX, "Printed", 1, { 10, 10, 110, 30 });
    SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0);
    ua::Pump();
    HDC screen = GetDC(b);
    HDC memory = CreateCompatibleDC(screen);
    // The size of the button's client area, so the loops compare the whole picture.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 100, 20);
    HGDIOBJ old = SelectObject(memory, bitmap);
    SendMessageA(b, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), 0x4 /* PRF_CLIENT */);
    int differ = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            differ += GetPixel(memory, x, y) != GetPixel(screen, x, y);
    EXPECT_EQ(differ, 0);
    // The bitmap must be out of the device context before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(b, screen);
}

// A subclass that lets the button paint, then draws over it, finds the
// standard picture in place.
WNDPROC g_button_proc;
LRESULT CALLBACK DrawOver(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The button paints first; done the other way round, its face would cover the mark.
    LRESULT result = CallWindowProcA(g_button_proc, hwnd, message, wparam, lparam);
    if (message == WM_PAINT) {
        // A device context of its own: the button's painting is over by now and has validated the
        // window, so BeginPaint would leave nothing to draw on.
        HDC dc = GetDC(hwnd);
        RECT mark { 4, 4, 8, 8 };
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        FillRect(dc, &mark, blue);
        DeleteObject(blue);
        ReleaseDC(hwnd, dc);
    }
    return result;
}

TEST(Button, TheDefaultPaintingStaysForASubclassToDrawOver)
{
    Host host;
    HWND b = host.Add(BS_PUSHBUTTON, "Icon", 1, { 10, 10, 90, 33 });
    // The old procedure is known only from this return value, and DrawOver calls through it, so
    // the button must get no message in between.
    g_button_proc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(b, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DrawOver)));
    // Asks for a full repaint, so that there is a WM_PAINT for the subclass even if the button has
    // already been drawn.
    InvalidateRect(b, nullptr, TRUE);
    ua::Pump();
    // Three points: inside the mark, which covers 4 to 7 both ways, on the bevel, and on the face
    // to the right of the mark.
    EXPECT_EQ(PixelOf(b, 5, 5), RGB(0, 0, 255));
    EXPECT_EQ(PixelOf(b, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(PixelOf(b, 20, 5), GetSysColor(COLOR_BTNFACE));
    SendMessageA(b, BM_SETSTATE, TRUE, 0);
    ua::Pump();
    // Painting straight from BM_SETSTATE would wipe out the mark, since DrawOver only adds it
    // after WM_PAINT.
    EXPECT_EQ(PixelOf(b, 5, 5), RGB(0, 0, 255)) << "the pushed state is painted through WM_PAINT too";
    EXPECT_EQ(PixelOf(b, 0, 0), GetSysColor(COLOR_BTNSHADOW));
}

TEST(Button, CheckBoxesAndGroupBoxesKeepTheParentsPixelsOnAHollowBrush)
{
    Host host;
    // Set after the host exists, because its constructor clears it. A stock object needs no
    // deleting.
    Host::static_brush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    HWND check = host.Add(BS_AUTOCHECKBOX, "Over red", 1, { 10, 10, 150, 30 });
    HWND group = host.Add(BS_GROUPBOX, "Group", 2, { 10, 40, 150, 120 });
    ua::Pump();
    // Far to the right of the short label, where only the background can show.
    EXPECT_EQ(PixelOf(check, 135, 2), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(check, 5, 10), GetSysColor(COLOR_WINDOW)) << "the square stays white";
    EXPECT_EQ(PixelOf(group, 70, 40), RGB(255, 0, 0)) << "the inside";
    EXPECT_EQ(PixelOf(group, 0, 40), GetSysColor(COLOR_BTNSHADOW)) << "the etched frame";
    // The focus comes and goes without leaving a trace on the red.
    const RECT text { 14, 0, 140, 20 };
    // The red left around the label without the focus, the measure for both counts below.
    int red = CountColour(check, RGB(255, 0, 0), &text);
    SetFocus(check);
    ua::Pump();
    EXPECT_LT(CountColour(check, RGB(255, 0, 0), &text), red - 40) << "the focus rectangle";
    SetFocus(host.window);
    ua::Pump();
    // Exactly the same count, not nearly: a hollow brush erases nothing, so the control has to
    // take its own focus rectangle off again.
    EXPECT_EQ(CountColour(check, RGB(255, 0, 0), &text), red);
    // The group box lets clicks through to what lies in it.
    POINT inside = ua::ClientPoint(group, 70, 40);
    // The point is the middle of the group box, 140 by 80 pixels, yet the window found there is
    // the host.
    EXPECT_EQ(WindowFromPoint(inside), host.window);
}

// The dialog manager's arrow keys reach the next radio button of the
// group and check it.
TEST(Button, ArrowKeysMoveThroughARadioGroupInADialog)
{
    std::vector<BYTE> t;
    // Low byte first, as the template in memory wants it; the larger values and the texts are
    // built from it.
    auto word = [&](WORD w) { t.push_back(BYTE(w)), t.push_back(BYTE(w >> 8)); };
    auto dword = [&](DWORD d) { word(WORD(d)), word(WORD(d >> 16)); };
    auto text = [&](const char* s) {
        for (; *s; ++s)
            word(BYTE(*s));
        word(0);
    };
    // The header of a DLGTEMPLATE: style, extended style, three controls, then position and size.
    // The next line has no menu, the default class and the title.
    dword(WS_POPUP | WS_VISIBLE | WS_CAPTION), dword(0), word(3), word(10), word(10), word(120), word(60);
    word(0), word(0), text("Radios");
    const char* names[] = { "&One", "&Two", "T&hree" };
    for (int i = 0; i < 3; ++i) {
        // Each control must begin on a multiple of four bytes. The header ends at 36 and needs
        // nothing; the first control takes 34 bytes and ends at 70, so two are added.
        while (t.size() % 4)
            t.push_back(0);
        // Only the first has WS_GROUP, so the three buttons form one group.
        DWORD style = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
        dword(style), dword(0), word(8), word(WORD(8 + 12 * i)), word(80), word(10), word(WORD(100 + i));
        // 0xFFFF announces a predefined class, and 0x0080 is the one for buttons. The last word
        // says that no creation data follows.
        word(0xFFFF), word(0x0080), text(names[i]), word(0);
    }
    // Each click tells which buttons are checked once it is done.
    static std::vector<std::string> clicks;
    // The list is static because the dialog procedure below must be a plain function pointer and
    // so can capture nothing. Being static it would also keep entries from an earlier run.
    clicks.clear();
    // Has to be set up before the dialog opens, since DialogBoxIndirectParamA does not return
    // until the dialog has ended.
    ua::AnswerNextModal([&](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, 100), BST_UNCHECKED) << "focus alone checks nothing";
        ua::PressKey(VK_DOWN);
        ua::PressKey(VK_DOWN);
        ua::PressKey(VK_DOWN); // wraps to the first
        ua::PressKey(VK_ESCAPE);
    });
    auto procedure = [](HWND dialog, UINT message, WPARAM wparam, LPARAM) -> INT_PTR {
        if (message == WM_COMMAND && LOWORD(wparam) == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
        else if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
            // The clicked id and then one digit for each button: "101:010" means that 101 was
            // clicked and is the only one checked.
            std::string states = std::to_string(LOWORD(wparam)) + ":";
            for (int id = 100; id <= 102; ++id)
                states += std::to_string(IsDlgButtonChecked(dialog, id));
            clicks.push_back(states);
        }
        // TRUE for WM_INITDIALOG lets the dialog manager set the first focus. FALSE for the rest
        // leaves them to its default handling.
        return message == WM_INITDIALOG;
    };
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, reinterpret_cast<const DLGTEMPLATE*>(t.data()), nullptr, procedure, 0),
              IDCANCEL);
    EXPECT_EQ(clicks, (std::vector<std::string> { "101:010", "102:001", "100:100" }));
}

} // namespace
