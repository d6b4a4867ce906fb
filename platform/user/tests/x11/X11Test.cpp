// The window system on a real X server (Xvfb of each test's own): windows
// as X windows, input from xdotool, the screen read back from the server.
#include "testing/X11Fixture.h"

#include <display/presenter.h>
#include <gdi/imagefile.h>
#include <user/automation.h>
#include <user/dropfiles.h>
#include <user/ole.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Xlib's stacking modes are the macros Above and Below.
constexpr display::Layer kUpper = display::Layer::Above, kLower = display::Layer::Below;

// Xlib last: its macros collide with the Win32 names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>

namespace ua = lintavo::user::automation;
using x11test::Background;
using x11test::Client;
using x11test::RunTool;

namespace {

// A connection of the test's own, to look at the server as another program.
struct Peek {
    // A null name opens the server that the DISPLAY variable names. The connection is null when
    // that fails, which is why the destructor checks before closing.
    Peek() { display = XOpenDisplay(nullptr); }
    ~Peek()
    {
        if (display)
            XCloseDisplay(display);
    }
    Display* display;
};

// The root's pixels of `area` as 0x00RRGGBB, read by the test itself.
std::vector<uint32_t> RootPixels(const RECT& area, std::vector<unsigned long>* raw = nullptr)
{
    Peek peek;
    std::vector<uint32_t> out;
    XImage* image
        = XGetImage(peek.display, DefaultRootWindow(peek.display), area.left, area.top,
                    (unsigned)(area.right - area.left), (unsigned)(area.bottom - area.top), AllPlanes, ZPixmap);
    // An area that cannot be read gives an empty result, which the callers notice by its size.
    if (!image)
        return out;
    const bool sixteen = image->depth == 16;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            // `raw` gets the pixel as the server stores it, before any widening, for the test that
            // checks the 16-bit conversion bit by bit.
            if (raw)
                raw->push_back(p);
            if (sixteen) {
                // A 16-bit pixel is 5-6-5. Each channel is widened to 8 bits by repeating its top
                // bits below, so that full stays full: 31 becomes 248 | 7 = 255, and 16 becomes
                // 128 | 4 = 132.
                const uint32_t r = p >> 11 & 31, g = p >> 5 & 63, b = p & 31;
                out.push_back((r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2));
            } else {
                out.push_back((uint32_t)p & 0xFFFFFF);
            }
        }
    XDestroyImage(image);
    return out;
}

INT_PTR CALLBACK Sample(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    // BN_CLICKED is 0, and the commands the dialog manager makes of Enter and Escape also have 0
    // in the high word. One test therefore covers clicks and keys and leaves other notifications
    // out.
    if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
        EndDialog(dialog, LOWORD(wparam));
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

std::string Hex(unsigned long window)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", window);
    return text;
}

// The X window of ours at the centre of a window of ours.
unsigned long XWindowAt(const RECT& rect)
{
    Peek peek;
    // With the root as both source and target the coordinates stay as they are; the call is made
    // for `child`, the root's direct child at that point, which stays 0 where there is just the
    // root.
    Window root = DefaultRootWindow(peek.display), child = 0;
    int x, y;
    XTranslateCoordinates(peek.display, root, root, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, &x, &y,
                          &child);
    return child;
}

} // namespace

using X11 = x11test::X11Test;

TEST_F(X11, TheSampleDialogIsAnUndecoratedXWindowThatXdotoolDrives)
{
    X11_START();
    struct Case {
        const char* what;
        std::vector<std::string> input; // xdotool's arguments; "CLICK" clicks the Later button
        INT_PTR expected;
    };
    const Case cases[] = {
        { "a click on Later", { "CLICK" }, 1002 },
        { "Enter presses the default button", { "key", "Return" }, IDOK },
        { "Escape cancels", { "key", "Escape" }, IDCANCEL },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string motif;
        std::unique_ptr<Background> tool;
        // The callback starts the tool and returns, since the input must be handled by the
        // dialog's own loop, which runs after it. The tool is therefore kept outside and joined
        // once DialogBoxParamA has returned. The property is read here, while the X window still
        // exists.
        ua::AnswerNextModal([&](HWND dialog) {
            ua::Pump();
            RECT rect;
            GetWindowRect(dialog, &rect);
            unsigned long window = XWindowAt(rect);
            motif = RunTool({ "xprop", "-id", Hex(window), "_MOTIF_WM_HINTS" });
            std::vector<std::string> args = { "xdotool" };
            if (c.input[0] == "CLICK") {
                RECT button;
                GetWindowRect(ua::FindDescendant(dialog, "Button", "&Later"), &button);
                // GetWindowRect answers in screen coordinates, which are the root's, so the centre
                // of the button can go to xdotool unchanged.
                args.insert(args.end(),
                            { "mousemove", std::to_string((button.left + button.right) / 2),
                              std::to_string((button.top + button.bottom) / 2), "click", "1" });
            } else {
                args.insert(args.end(), c.input.begin(), c.input.end());
            }
            tool = std::make_unique<Background>(args);
        });
        EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(100), nullptr, Sample, 0), c.expected);
        ASSERT_TRUE(tool);
        EXPECT_EQ(tool->Join(), 0);
        // Flags: decorations only; decorations: none.
        EXPECT_NE(motif.find("= 0x2, 0x0, 0x0, 0x0, 0x0"), std::string::npos) << motif;
    }
}

TEST_F(X11, TheSampleDialogOnTheServerLooksAsTheStoredPicture)
{
    X11_START();
    std::string picture = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/platform/user/tests/rc/sample_dialog.png";
    gdi::ImageData expected;
    // The picture is the one the headless test compares with, so the server has to show what the
    // headless screen shows.
    ASSERT_TRUE(gdi::ReadImageFile(picture.c_str(), expected, nullptr));
    RECT area {};
    std::vector<uint32_t> shown;
    ua::AnswerNextModal([&](HWND dialog) {
        ua::Pump();
        GetWindowRect(dialog, &area);
        // The pixels are read before EndDialog, while the dialog is still on the server.
        shown = RootPixels(area);
        EndDialog(dialog, IDOK);
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(100), nullptr, Sample, 0), IDOK);
    // The sizes are settled first, because the loop below uses one index for both pictures.
    ASSERT_EQ(area.right - area.left, expected.width);
    ASSERT_EQ(area.bottom - area.top, expected.height);
    ASSERT_EQ(shown.size(), expected.pixels.size());
    size_t differ = 0;
    // A pixel counts once, as soon as one of its channels is more than 8 away: 128 against 136
    // passes, 128 against 137 does not.
    for (size_t i = 0; i < shown.size(); ++i)
        for (int shift = 0; shift <= 16; shift += 8)
            if (std::abs((int)(shown[i] >> shift & 0xFF) - (int)(expected.pixels[i] >> shift & 0xFF)) > 8) {
                ++differ;
                break;
            }
    EXPECT_EQ(differ, 0u);
}

namespace {

// The screen DC's pixels of `rect` through BitBlt into a DIB section of
// `bits` per pixel, as top-down rows of 32-bit words.
std::vector<uint32_t> ScreenThroughBitBlt(const RECT& rect, int bits)
{
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 in memory is the top row of `rect`.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = (WORD)bits;
    void* data = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &data, nullptr, 0);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, dib);
    HDC screen = GetDC(nullptr);
    EXPECT_TRUE(BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY | CAPTUREBLT));
    ReleaseDC(nullptr, screen);
    std::vector<uint32_t> out;
    // DIB rows are padded to 4 bytes: 3 pixels of 16 bits are 6 bytes and take 8.
    const int stride = (width * bits / 8 + 3) & ~3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const BYTE* p = static_cast<const BYTE*>(data) + (size_t)y * stride;
            // A 32-bit word has an unused top byte, which is masked off; a 16-bit word is kept
            // whole, as the 5-5-5 value it is.
            out.push_back(bits == 16 ? reinterpret_cast<const uint16_t*>(p)[x]
                                     : reinterpret_cast<const uint32_t*>(p)[x] & 0xFFFFFF);
        }
    // The pixel memory belongs to the DIB section, so it has been copied out before the bitmap
    // goes. The bitmap is deselected first, or it could not be deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(dib);
    return out;
}

} // namespace

TEST_F(X11, TheScreenDCReadsAnotherProgramsPixelsExactly)
{
    X11_START();
    Client client(100, 120, 64, 48, "Pattern");
    ASSERT_NE(client.Window(), 0u);
    const RECT rect { 100, 120, 164, 168 };
    std::vector<uint32_t> read = ScreenThroughBitBlt(rect, 32);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(read.size(), 64u * 48u);
    size_t wrong = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            // The client's pattern differs from pixel to pixel, so a shifted or swapped read shows
            // up. At column 40 red is 280 & 255 = 24.
            const uint32_t expected
                = ((uint32_t)(x * 7) & 255) << 16 | ((uint32_t)(y * 5) & 255) << 8 | ((uint32_t)((x + y) * 3) & 255);
            wrong += read[(size_t)y * 64 + x] != expected;
        }
    EXPECT_EQ(wrong, 0u);
    // GetPixel on the screen DC reads the server too.
    screen = GetDC(nullptr);
    // At column 3, row 2 the pattern is 3 * 7, 2 * 5 and (3 + 2) * 3.
    EXPECT_EQ(GetPixel(screen, 100 + 3, 120 + 2), RGB(21, 10, 15));
    ReleaseDC(nullptr, screen);
}

TEST_F(X11, ASixteenBitServerReadsAsFiveFiveFive)
{
    X11_START({ "-screen", "0", "1024x768x16" });
    Client client(100, 120, 64, 48, "Pattern");
    ASSERT_NE(client.Window(), 0u);
    const RECT rect { 100, 120, 164, 168 };
    std::vector<uint32_t> read = ScreenThroughBitBlt(rect, 16);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 16);
    ReleaseDC(nullptr, screen);
    // The same area is read once more on the test's own connection. The raw values, not the
    // widened ones, are the reference here.
    std::vector<unsigned long> server;
    RootPixels(rect, &server);
    ASSERT_EQ(read.size(), server.size());
    size_t wrong = 0;
    for (size_t i = 0; i < read.size(); ++i) {
        // 5-6-5 to 5-5-5: green keeps its top five bits.
        const unsigned long p = server[i];
        const uint32_t expected = (uint32_t)((p >> 11 & 31) << 10 | (p >> 6 & 31) << 5 | (p & 31));
        wrong += read[i] != expected;
    }
    EXPECT_EQ(wrong, 0u);
}

namespace {

// A pop-up of a class that records the messages it gets, for the input tests.
struct Recorded {
    UINT message;
    POINT point; // client coordinates of a mouse message
    // What it holds depends on the message: the id of a hot key, or the HDROP of dropped files.
    WPARAM wparam;
};
// The list grows across windows and tests, and MakePopup does not clear it. A test that waits for
// a message that may have come before clears the list first.
std::vector<Recorded> g_recorded;

LRESULT CALLBACK Recorder(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_HOTKEY:
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
    case WM_DROPFILES:
        // The casts to short keep the sign. Under a capture the pointer may be left of or above
        // the window, where a coordinate of -1 arrives as 0xFFFF.
        g_recorded.push_back(Recorded { message, POINT { (short)LOWORD(lparam), (short)HIWORD(lparam) }, wparam });
        break;
    // The white fill gives our windows one known colour, which the tests that read the root's
    // pixels rely on. BeginPaint validates the area, so the painting is not asked for again.
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, (HBRUSH)GetStockObject(WHITE_BRUSH));
        EndPaint(window, &paint);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

HWND MakePopup(const RECT& rect, DWORD exStyle = 0)
{
    static bool registered = false;
    // The class stays registered for the life of the process, while windows are made many times.
    if (!registered) {
        WNDCLASSA cls {};
        cls.lpfnWndProc = Recorder;
        cls.lpszClassName = "X11Recorder";
        RegisterClassA(&cls);
        registered = true;
    }
    // A pop-up without a frame has its client area at its corner, so a client coordinate is the
    // screen coordinate less rect.left or rect.top. The tests work out their expected points this
    // way.
    HWND window = CreateWindowExA(exStyle, "X11Recorder", "Ours", WS_POPUP, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    // Handles what is waiting before the caller looks at the server, so that the window is shown
    // and painted by then.
    ua::Pump();
    return window;
}

// Pumps messages until a recorded message matches, for at most 10 s.
const Recorded* PumpUntil(const std::function<bool(const Recorded&)>& match)
{
    // The whole list is searched on each round, older entries included. The returned pointer leads
    // into g_recorded: it holds until another message is recorded or the list is cleared.
    for (int i = 0; i < 1000; ++i) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
        for (const Recorded& r : g_recorded)
            if (match(r))
                return &r;
        Sleep(10);
    }
    return nullptr;
}

bool Saw(UINT message)
{
    // Unlike PumpUntil this handles what is queued and looks once, without waiting. It suits a
    // message that a call has already sent.
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&m);
    for (const Recorded& r : g_recorded)
        if (r.message == message)
            return true;
    return false;
}

} // namespace

TEST_F(X11, HotKeysComeFromAnyProgramAndRespectOtherProgramsGrabs)
{
    X11_START();
    Client client(300, 300, 100, 100, "Focus");
    ASSERT_NE(client.Window(), 0u);
    HWND ours = MakePopup(RECT { 10, 10, 60, 60 });
    ASSERT_TRUE(RegisterHotKey(ours, 7, 0, VK_F2));
    // The focus goes to the other program, so F2 can reach us through the hot key and not as
    // ordinary keyboard input.
    client.Send("focus");
    ASSERT_EQ(client.Line(), "focused");
    // With Num Lock on, and with the other program focused.
    EXPECT_EQ(x11test::Background({ "xdotool", "key", "Num_Lock", "key", "F2" }).Join(), 0);
    // A key grab on an X server matches the exact modifier state, and Num Lock is one of the
    // modifiers. A hot key registered without modifiers must still fire while it is on.
    const Recorded* hot = PumpUntil([](const Recorded& r) { return r.message == WM_HOTKEY; });
    ASSERT_TRUE(hot);
    EXPECT_EQ(hot->wparam, 7u);

    // A key the other program grabbed first cannot be ours; the program goes on.
    client.Send("grab F3");
    ASSERT_EQ(client.Reply(), "grabbed");
    EXPECT_EQ(std::count(client.Keys().begin(), client.Keys().end(), "F2"), 0) << "our grab took F2";
    // The last error is cleared, so the code checked below must come from the refused call. The
    // server lets one client grab a given key, so the other program's F3 makes the registration
    // fail.
    SetLastError(0);
    EXPECT_FALSE(RegisterHotKey(ours, 8, 0, VK_F3));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_HOTKEY_ALREADY_REGISTERED);
    // Unregistering gives F2 back to the server.
    EXPECT_TRUE(UnregisterHotKey(ours, 7));
    client.Send("grab F2");
    // The client can grab F2 only if our grab is really gone from the server, which makes this the
    // proof of the unregistering.
    EXPECT_EQ(client.Reply(), "grabbed");
    DestroyWindow(ours);
}

TEST_F(X11, MessageBeepRingsTheServersBellOnce)
{
    X11_START();
    Client client(300, 300, 20, 20, "Listener");
    ASSERT_NE(client.Window(), 0u);
    // Bells from before are taken and dropped, so that the list read at the end holds this test's
    // beep alone.
    display::Current().TakeBells();
    MessageBeep(MB_ICONHAND);
    EXPECT_EQ(client.Line(), "bell");
    // The short wait gives an empty string when the client has nothing more to report.
    EXPECT_EQ(client.Line(0.3), "") << "one bell only";
    EXPECT_EQ(display::Current().TakeBells(), std::vector<UINT> { MB_ICONHAND });
}

TEST_F(X11, AFrameRegionShowsAndPassesClicksThroughItsHole)
{
    X11_START();
    Client client(200, 200, 200, 200, "Beneath");
    ASSERT_NE(client.Window(), 0u);
    const RECT outer { 190, 190, 410, 410 };
    HWND frame = MakePopup(outer, WS_EX_TOPMOST);
    const int width = 220, height = 220;
    // The region is a square of 220 with a square of 214 cut out of it, which leaves a ring 3
    // pixels wide around the client's window.
    HRGN region = CreateRectRgn(0, 0, width, height);
    HRGN hole = CreateRectRgn(3, 3, width - 3, height - 3);
    CombineRgn(region, region, hole, RGN_DIFF);
    DeleteObject(hole);
    // From here on the system owns `region`, so the test does not delete it; `hole` was merely an
    // operand and is freed above.
    SetWindowRgn(frame, region, TRUE);
    ua::Pump();

    // Both shapes read back equal the frame, pixel for pixel.
    Peek peek;
    Window root = DefaultRootWindow(peek.display), child = 0;
    int x, y;
    // The point (191, 191) lies in the ring, which covers 190 to 192, so the root's child there
    // has to be our frame.
    XTranslateCoordinates(peek.display, root, root, 191, 191, &x, &y, &child);
    ASSERT_NE(child, client.Window());
    // The bounding shape decides what is shown, the input shape where the pointer is caught. A
    // hole in the first alone would be seen through but would still take the clicks.
    for (int kind : { ShapeBounding, ShapeInput }) {
        SCOPED_TRACE(kind == ShapeBounding ? "bounding" : "input");
        int count = 0, ordering = 0;
        XRectangle* rects = XShapeGetRectangles(peek.display, child, kind, &count, &ordering);
        // The server may cut one shape into rectangles in different ways. Painting them into a
        // grid compares the area they cover, not how it was divided.
        std::vector<bool> covered((size_t)width * height);
        for (int i = 0; i < count; ++i)
            for (int ry = rects[i].y; ry < rects[i].y + rects[i].height; ++ry)
                for (int rx = rects[i].x; rx < rects[i].x + rects[i].width; ++rx)
                    if (rx >= 0 && ry >= 0 && rx < width && ry < height)
                        covered[(size_t)ry * width + rx] = true;
        if (rects)
            XFree(rects);
        size_t wrong = 0;
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px) {
                const bool onFrame = px < 3 || py < 3 || px >= width - 3 || py >= height - 3;
                wrong += covered[(size_t)py * width + px] != onFrame;
            }
        EXPECT_EQ(wrong, 0u);
    }

    g_recorded.clear();
    EXPECT_EQ(x11test::Background({ "xdotool", "mousemove", "300", "300", "click", "1" }).Join(), 0);
    // (300, 300) is the middle of the hole, and the other program answers with the same root
    // coordinates.
    EXPECT_EQ(client.Line(), "press 300 300 1") << "the hole lets the click through";
    EXPECT_EQ(x11test::Background({ "xdotool", "mousemove", "191", "250", "click", "1" }).Join(), 0);
    const Recorded* down = PumpUntil([](const Recorded& r) { return r.message == WM_LBUTTONDOWN; });
    ASSERT_TRUE(down) << "the frame takes the click";
    // The window starts at (190, 190), so the click at (191, 250) arrives as (1, 60).
    EXPECT_EQ(down->point.x, 1);
    EXPECT_EQ(down->point.y, 60);
    EXPECT_EQ(client.Line(0.3), "");
    DestroyWindow(frame);
}

TEST_F(X11, TheCaptureTakesTheMouseOverOtherProgramsWindows)
{
    X11_START();
    Client client(400, 100, 200, 200, "Other");
    ASSERT_NE(client.Window(), 0u);
    HWND ours = MakePopup(RECT { 100, 100, 300, 300 });

    // A drag that starts in our window and ends over the other program's.
    g_recorded.clear();
    EXPECT_EQ(x11test::Background({ "xdotool", "mousemove", "150", "150", "mousedown", "1" }).Join(), 0);
    ASSERT_TRUE(PumpUntil([](const Recorded& r) { return r.message == WM_LBUTTONDOWN; }));
    // The capture is taken once the press has arrived, as a program does when a drag begins.
    SetCapture(ours);
    EXPECT_EQ(x11test::Background({ "xdotool", "mousemove", "500", "200", "mouseup", "1" }).Join(), 0);
    const Recorded* up = PumpUntil([](const Recorded& r) { return r.message == WM_LBUTTONUP; });
    ASSERT_TRUE(up);
    // (500, 200) less the window's corner (100, 100). The point is outside our 200-pixel window,
    // so the release gets here just through the capture.
    EXPECT_EQ(up->point.x, 400);
    EXPECT_EQ(up->point.y, 100);
    EXPECT_TRUE(std::any_of(g_recorded.begin(), g_recorded.end(),
                            [](const Recorded& r) { return r.message == WM_MOUSEMOVE && r.point.x == 400; }));

    // Still captured without a button held: the next click over the other
    // program is ours too.
    g_recorded.clear();
    // While a button is held the server itself keeps the pointer with the window that was pressed.
    // That ended with the release, so this click tests the capture alone.
    EXPECT_EQ(x11test::Background({ "xdotool", "mousemove", "450", "150", "click", "1" }).Join(), 0);
    const Recorded* down = PumpUntil([](const Recorded& r) { return r.message == WM_LBUTTONDOWN; });
    ASSERT_TRUE(down);
    // 450 less the window's left edge of 100.
    EXPECT_EQ(down->point.x, 350);
    EXPECT_EQ(client.Line(0.3), "");

    // Released, the other program gets its clicks again.
    ReleaseCapture();
    EXPECT_TRUE(Saw(WM_CAPTURECHANGED));
    EXPECT_EQ(x11test::Background({ "xdotool", "mousemove", "460", "160", "click", "1" }).Join(), 0);
    // The click is reported to the other program at its root coordinates, so no grab of ours is
    // left on the server.
    EXPECT_EQ(client.Line(), "press 460 160 1");
    DestroyWindow(ours);
}

// Xvfb stacks the screens of +xinerama at one origin; overlapping heads are
// one monitor of their bounds, and the display opens.
TEST_F(X11, OverlappingXineramaHeadsAreOneMonitor)
{
    X11_START({ "+xinerama", "-screen", "0", "640x480x24", "-screen", "1", "800x600x24" });
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
    // Both heads start at the origin, so their bounds are those of the larger one, 800 x 600, and
    // not the sum of the widths.
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 600);
    EXPECT_TRUE(GetSystemMetrics(SM_SAMEDISPLAYFORMAT));
    MONITORINFO info {};
    info.cbSize = sizeof info;
    // The point (700, 500) is outside the first head and inside the second, so a monitor with the
    // first head's size would not be found here.
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint(POINT { 700, 500 }, MONITOR_DEFAULTTONULL), &info));
    const RECT whole { 0, 0, 800, 600 };
    EXPECT_TRUE(EqualRect(&info.rcMonitor, &whole));
    EXPECT_TRUE(info.dwFlags & MONITORINFOF_PRIMARY);
}

TEST_F(X11, KeysTypeTheCharactersOfTheServersLayoutAsUtf8)
{
    X11_START();
    HWND host = MakePopup(RECT { 50, 50, 350, 110 });
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 280, 30, host, nullptr, nullptr, nullptr);
    // The host is activated before the focus goes to its child, so that keys sent by the server
    // end up in the edit control.
    SetActiveWindow(host);
    SetFocus(edit);
    // The layout gets "ü" on a spare key before typing. Left to xdotool, the
    // key would have the letter only while it is typed, and a mapping read
    // once the key is taken back (on a loaded machine) would give nothing.
    int mapped = -1;
    // `mapped` starts at -1, so that the check below needs a real exit code of 0 from the tool.
    x11test::RunTool({ "xmodmap", "-e", "keycode 250 = udiaeresis Udiaeresis" }, &mapped);
    ASSERT_EQ(mapped, 0);
    // The server announces the new mapping with an event. About 200 ms of pumping lets it be
    // handled before the first key arrives.
    for (int i = 0; i < 20; ++i) {
        ua::Pump();
        Sleep(10);
    }
    x11test::Background typing({ "xdotool", "type", "--delay", "20", "a\xC3\xBC!" });
    std::string text;
    // The text grows key by key while messages are pumped; the loop ends as soon as it is
    // complete, or after about 5 s. TranslateMessage is needed, since the edit control takes
    // characters, not key presses.
    for (int i = 0; i < 500 && text != "a\xC3\xBC!"; ++i) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        char buffer[64] = {};
        GetWindowTextA(edit, buffer, sizeof buffer);
        text = buffer;
        Sleep(10);
    }
    // The tool is joined after the loop, because the typed keys need our pumping to get into the
    // control.
    EXPECT_EQ(typing.Join(), 0);
    EXPECT_EQ(text, "a\xC3\xBC!");
    DestroyWindow(host);
}

TEST_F(X11, AWindowManagersCloseClosesTheWindow)
{
    X11_START();
    HWND ours = MakePopup(RECT { 40, 40, 140, 140 });
    ASSERT_TRUE(IsWindow(ours));
    Peek peek;
    const unsigned long window = XWindowAt(RECT { 40, 40, 140, 140 });
    ASSERT_NE(window, 0u);
    // This is the request a window manager sends: a WM_PROTOCOLS message in 32-bit format whose
    // first item names WM_DELETE_WINDOW and whose second is a time stamp.
    XEvent message {};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(peek.display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = (long)XInternAtom(peek.display, "WM_DELETE_WINDOW", False);
    message.xclient.data.l[1] = CurrentTime;
    // With no event mask the server delivers the event to the client that created the window,
    // which is our own connection. XSync makes sure it has left before the wait starts.
    XSendEvent(peek.display, window, False, NoEventMask, &message);
    XSync(peek.display, False);
    for (int i = 0; i < 500 && IsWindow(ours); ++i) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
        Sleep(10);
    }
    EXPECT_FALSE(IsWindow(ours)) << "SC_CLOSE, then WM_CLOSE, destroyed it";
}

TEST_F(X11, OtherProgramsWindowsAreTheServersTopLevelWindows)
{
    X11_START();
    Client client(100, 120, 64, 48, "Pattern \xC3\xA4");
    ASSERT_NE(client.Window(), 0u);
    display::Presenter& screen = display::Current();
    // The layer tells whether the window found lies above or below ours. Where nothing of ours
    // covers the client, it counts as above.
    auto above = screen.ForeignWindowAt(POINT { 110, 130 }, kUpper);
    ASSERT_TRUE(above);
    EXPECT_EQ(above->id, client.Window());
    EXPECT_EQ(above->title, "Pattern \xC3\xA4");
    EXPECT_EQ(above->className, "LtTestClient");
    const RECT rect { 100, 120, 164, 168 };
    EXPECT_TRUE(EqualRect(&above->rect, &rect));
    EXPECT_FALSE(screen.ForeignWindowAt(POINT { 300, 300 }, kUpper));

    // Our window over part of it: there the client lies below ours.
    HWND ours = MakePopup(RECT { 140, 100, 240, 200 });
    // The point (150, 130) is inside both windows, and ours was mapped later, so the client is
    // found in the lower layer only.
    EXPECT_FALSE(screen.ForeignWindowAt(POINT { 150, 130 }, kUpper));
    auto below = screen.ForeignWindowAt(POINT { 150, 130 }, kLower);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->id, client.Window());
    EXPECT_EQ(below->layer, kLower);
    ASSERT_TRUE(screen.FindForeignWindow((uint32_t)client.Window()));
    EXPECT_EQ(screen.FindForeignWindow((uint32_t)client.Window())->title, "Pattern \xC3\xA4");
    std::string error;
    // A real server's windows belong to their programs, so placing one is refused: the id is 0 and
    // the text says why.
    EXPECT_EQ(screen.PlaceForeignWindow(display::ForeignWindow {}, &error), 0u);
    EXPECT_FALSE(error.empty());
    DestroyWindow(ours);
}

TEST_F(X11, OtherProgramsWindowsHaveHandlesThatAnswerButRefuseChanges)
{
    X11_START();
    Client client(100, 120, 64, 48, "Pattern \xC3\xA4");
    ASSERT_NE(client.Window(), 0u);
    EXPECT_FALSE(WindowFromPoint(POINT { 300, 300 })) << "nothing there but the root";
    HWND other = WindowFromPoint(POINT { 110, 130 });
    ASSERT_TRUE(other);
    EXPECT_TRUE(IsWindow(other));
    EXPECT_TRUE(IsWindowVisible(other));
    RECT rect {};
    EXPECT_TRUE(GetWindowRect(other, &rect));
    const RECT expected { 100, 120, 164, 168 };
    EXPECT_TRUE(EqualRect(&rect, &expected));
    char text[64] = {};
    // Eight letters and spaces, then two bytes for the last letter.
    EXPECT_EQ(GetWindowTextA(other, text, sizeof text), 10) << "UTF-8 bytes";
    EXPECT_STREQ(text, "Pattern \xC3\xA4");
    EXPECT_EQ(GetWindowTextLengthA(other), 10);
    // A buffer of 4 takes three bytes and the terminating zero, and the answer counts the bytes
    // without the zero.
    EXPECT_EQ(GetWindowTextA(other, text, 4), 3) << "cut to the buffer";
    EXPECT_STREQ(text, "Pat");
    EXPECT_GT(GetClassNameA(other, text, sizeof text), 0);
    EXPECT_STREQ(text, "LtTestClient");
    // GetParent answers null for a top-level window, while GA_PARENT names the desktop; a foreign
    // window keeps this difference.
    EXPECT_EQ(GetParent(other), nullptr);
    EXPECT_EQ(GetAncestor(other, GA_PARENT), GetDesktopWindow());
    EXPECT_EQ(GetAncestor(other, GA_ROOT), other);
    EXPECT_EQ(GetAncestor(other, GA_ROOTOWNER), other);
    DWORD process = 0;
    // The ids stand for another program, so neither may be equal to ours. AttachThreadInput takes
    // the thread id further down.
    const DWORD thread = GetWindowThreadProcessId(other, &process);
    EXPECT_NE(thread, 0u);
    EXPECT_NE(thread, GetCurrentThreadId());
    EXPECT_NE(process, GetCurrentProcessId());
    EXPECT_EQ(FindWindowA("LtTestClient", nullptr), other);
    // A class name is matched without regard to case, and the title must match as well when one is
    // given.
    EXPECT_EQ(FindWindowA("lttestclient", "Pattern \xC3\xA4"), other);
    EXPECT_EQ(FindWindowA(nullptr, "Pattern \xC3\xA4"), other);
    EXPECT_EQ(FindWindowA("LtTestClient", "Another title"), nullptr);

    // Our window over part of it: there ours is found, elsewhere the same
    // handle as before.
    HWND ours = MakePopup(RECT { 140, 100, 240, 200 });
    EXPECT_EQ(WindowFromPoint(POINT { 150, 130 }), ours);
    // The handle is the same as at the first look, so a program may keep it and compare it.
    EXPECT_EQ(WindowFromPoint(POINT { 110, 130 }), other);
    EXPECT_EQ(FindWindowA("X11Recorder", nullptr), ours);

    // Another program's window is its own: each change fails cleanly.
    struct Refusal {
        const char* name;
        // One return type lets calls of different kinds share the table; SendMessageA's result of
        // 0 counts as its failure.
        std::function<BOOL()> call;
    };
    const Refusal refusals[] = {
        { "MoveWindow", [&] { return MoveWindow(other, 0, 0, 10, 10, TRUE); } },
        { "SetWindowPos", [&] { return SetWindowPos(other, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER); } },
        { "SendMessageA", [&] { return (BOOL)SendMessageA(other, WM_GETTEXTLENGTH, 0, 0); } },
        { "PostMessageA", [&] { return PostMessageA(other, WM_CLOSE, 0, 0); } },
        { "SetWindowTextA", [&] { return SetWindowTextA(other, "Taken"); } },
        { "DestroyWindow", [&] { return DestroyWindow(other); } },
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // The error is cleared before every call, so a code left by the row before cannot pass for
        // this one's.
        SetLastError(0);
        EXPECT_FALSE(refusal.call());
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
    }
    // The table tried to move, close and destroy the window, so it is checked to be there still,
    // in its old place.
    EXPECT_TRUE(IsWindow(other));
    EXPECT_TRUE(GetWindowRect(other, &rect));
    EXPECT_TRUE(EqualRect(&rect, &expected));

    // Attaching to its input succeeds, between our own threads too.
    EXPECT_TRUE(AttachThreadInput(GetCurrentThreadId(), thread, TRUE));
    EXPECT_TRUE(AttachThreadInput(GetCurrentThreadId(), thread, FALSE));
    DWORD worker = 0;
    // Just the id of this thread is wanted; the thread has ended by the time of the calls below.
    std::thread([&] { worker = GetCurrentThreadId(); }).join();
    EXPECT_TRUE(AttachThreadInput(GetCurrentThreadId(), worker, TRUE));
    EXPECT_TRUE(AttachThreadInput(GetCurrentThreadId(), worker, FALSE));
    // A thread cannot be attached to itself.
    EXPECT_FALSE(AttachThreadInput(GetCurrentThreadId(), GetCurrentThreadId(), TRUE));
    DestroyWindow(ours);
}

// The foreground window is whichever the server makes active: the window
// manager's _NET_ACTIVE_WINDOW where it is set, else the keyboard focus.
TEST_F(X11, TheForegroundWindowIsTheScreensActiveWindowOfAnyProgram)
{
    X11_START();
    Client client(300, 100, 100, 80, "Focused other");
    ASSERT_NE(client.Window(), 0u);
    HWND ours = MakePopup(RECT { 40, 40, 140, 140 });
    SetActiveWindow(ours);
    ua::Pump();
    EXPECT_EQ(GetForegroundWindow(), ours);

    client.Send("focus");
    // The client's reply comes once it has the focus, so the question that follows is not asked
    // too early.
    ASSERT_EQ(client.Reply(), "focused");
    HWND other = GetForegroundWindow();
    ASSERT_TRUE(other);
    EXPECT_NE(other, ours);
    EXPECT_EQ(other, WindowFromPoint(POINT { 310, 110 }));
    char title[64] = {};
    GetWindowTextA(other, title, sizeof title);
    EXPECT_STREQ(title, "Focused other");
    EXPECT_NE(GetWindowThreadProcessId(other, nullptr), GetCurrentThreadId());
    EXPECT_EQ(GetActiveWindow(), ours) << "our own active window stays";

    // A manager's word wins over the focus, both ways.
    Peek peek;
    // The test writes this property on the root itself, in the place of a window manager.
    const Atom active = XInternAtom(peek.display, "_NET_ACTIVE_WINDOW", False);
    auto announce = [&](unsigned long window) {
        // Xlib takes items of format 32 as longs, whatever their size in memory, so the address of
        // an unsigned long is what it expects.
        XChangeProperty(peek.display, DefaultRootWindow(peek.display), active, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&window), 1);
        // GetForegroundWindow asks on another connection, so the change must have reached the
        // server before the lambda returns.
        XSync(peek.display, False);
    };
    // Now the announcement and the focus disagree: the client has the focus, and the property
    // names our window, which wins.
    announce(XWindowAt(RECT { 40, 40, 140, 140 }));
    EXPECT_EQ(GetForegroundWindow(), ours);
    client.Send("focus");
    ASSERT_EQ(client.Reply(), "focused");
    // Focusing the client again does not help against the property; the answer changes when the
    // property does.
    EXPECT_EQ(GetForegroundWindow(), ours);
    announce(client.Window());
    EXPECT_EQ(GetForegroundWindow(), other);
    announce(0);
    EXPECT_EQ(GetForegroundWindow(), other) << "no active window announced: the focus tells";
    DestroyWindow(ours);
}

// Another program's cursor as GetCursor answers it after AttachThreadInput.
struct ScreenCursor {
    POINT hot {};
    std::vector<BYTE> mask;      // 16 rows of 2 bytes
    std::vector<uint32_t> color; // 16 x 16
};

// Fails softly: a cursor without icon information gives empty vectors, which a caller can tell by
// their size. The bitmaps from GetIconInfo are copies and are deleted here, so the cursor itself
// is not touched.
ScreenCursor ReadCursor(HCURSOR cursor)
{
    ScreenCursor out;
    ICONINFO info {};
    if (!GetIconInfo(reinterpret_cast<HICON>(cursor), &info))
        return out;
    EXPECT_FALSE(info.fIcon);
    out.hot = POINT { (LONG)info.xHotspot, (LONG)info.yHotspot };
    BITMAP mask {}, color {};
    EXPECT_TRUE(GetObjectA(info.hbmMask, sizeof mask, &mask));
    EXPECT_TRUE(GetObjectA(info.hbmColor, sizeof color, &color));
    EXPECT_EQ(mask.bmBitsPixel, 1);
    EXPECT_EQ(mask.bmWidth, 16);
    EXPECT_EQ(mask.bmHeight, 16) << "with a colour bitmap the mask is the AND mask alone";
    EXPECT_EQ(color.bmBitsPixel, 32);
    EXPECT_EQ(color.bmWidth, 16);
    EXPECT_EQ(color.bmHeight, 16);
    // 16 rows of 16 mask bits are 32 bytes, and 256 pixels of 4 bytes are the 1024 read below.
    out.mask.resize(32);
    out.color.resize(256);
    EXPECT_EQ(GetBitmapBits(info.hbmMask, 32, out.mask.data()), 32);
    EXPECT_EQ(GetBitmapBits(info.hbmColor, 1024, out.color.data()), 1024);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    return out;
}

TEST_F(X11, GetCursorAttachedToAnotherProgramGivesTheScreensCursor)
{
    X11_START();
    Client client(300, 300, 100, 100, "Cursor");
    ASSERT_NE(client.Window(), 0u);
    client.Send("cursor 3 4");
    ASSERT_EQ(client.Reply(), "cursored");
    // The pointer must be over the client's window for the screen's cursor to be the one the
    // client has set.
    EXPECT_EQ(x11test::Background({ "xdotool", "mousemove", "350", "350" }).Join(), 0);
    HCURSOR ours = LoadCursorA(nullptr, IDC_ARROW);
    SetCursor(ours);
    EXPECT_EQ(GetCursor(), ours) << "not attached: our own";

    HWND other = WindowFromPoint(POINT { 350, 350 });
    ASSERT_TRUE(other);
    const DWORD thread = GetWindowThreadProcessId(other, nullptr);
    ASSERT_TRUE(AttachThreadInput(GetCurrentThreadId(), thread, TRUE));
    HCURSOR first = GetCursor();
    ASSERT_TRUE(first);
    EXPECT_NE(first, ours);
    ScreenCursor seen = ReadCursor(first);
    EXPECT_EQ(seen.hot.x, 3);
    EXPECT_EQ(seen.hot.y, 4);
    ASSERT_EQ(seen.color.size(), 256u);
    size_t wrong = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The client's cursor is opaque white on the left, opaque black on the right and has
            // four transparent rows at the bottom.
            const uint32_t color = y >= 12 ? 0 : x < 8 ? 0xFFFFFFFFu : 0xFF000000u;
            // Mask bits run from the highest bit down: column 9 is bit 6 of the row's second byte.
            // A set bit means that the screen shows through.
            const bool transparent = (seen.mask[size_t(y) * 2 + x / 8] >> (7 - x % 8)) & 1;
            wrong += seen.color[size_t(y) * 16 + x] != color || transparent != (y >= 12);
        }
    EXPECT_EQ(wrong, 0u);
    // The handle changes with the picture and not with the call, so asking again and again does
    // not pile up cursors.
    EXPECT_EQ(GetCursor(), first) << "the same cursor, the same handle";

    client.Send("cursor 5 6");
    ASSERT_EQ(client.Reply(), "cursored");
    HCURSOR second = GetCursor();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(GetCursor(), second);
    const ScreenCursor changed = ReadCursor(second);
    EXPECT_EQ(changed.hot.x, 5);
    EXPECT_EQ(changed.hot.y, 6);
    ICONINFO before {};
    // A program may still hold the first handle when the screen's cursor changes, so a new cursor
    // must not replace it in place.
    EXPECT_TRUE(GetIconInfo(reinterpret_cast<HICON>(first), &before)) << "the handle before stays valid";
    DeleteObject(before.hbmMask);
    DeleteObject(before.hbmColor);

    ASSERT_TRUE(AttachThreadInput(GetCurrentThreadId(), thread, FALSE));
    EXPECT_EQ(GetCursor(), ours);
}

TEST_F(X11, OurCursorsAreTheServersCursorOverOurWindows)
{
    X11_START();
    // 16 x 16, hot spot (3, 4): the left half black, the right half white,
    // the bottom four rows transparent.
    // A monochrome cursor's mask: the AND rows above the XOR rows, 2 bytes a row.
    BYTE planes[64];
    // Clear AND bits with clear XOR bits give black, clear AND with set XOR bits give white, and
    // set AND with clear XOR bits leave the screen as it is. The first 32 bytes are the AND plane,
    // the rest the XOR plane.
    for (int row = 0; row < 16; ++row) {
        planes[row * 2] = planes[row * 2 + 1] = row >= 12 ? 0xFF : 0x00;
        planes[32 + row * 2] = 0x00;
        planes[32 + row * 2 + 1] = row >= 12 ? 0x00 : 0xFF;
    }
    ICONINFO parts {};
    parts.fIcon = FALSE;
    parts.xHotspot = 3;
    parts.yHotspot = 4;
    // The bitmap is 32 high for a cursor of 16, since it holds both planes one above the other.
    parts.hbmMask = CreateBitmap(16, 32, 1, 1, planes);
    HCURSOR cursor = CreateIconIndirect(&parts);
    // CreateIconIndirect has made its own copy, so the bitmap can go at once.
    DeleteObject(parts.hbmMask);
    ASSERT_TRUE(cursor);
    HWND ours = MakePopup(RECT { 100, 100, 200, 200 });
    EXPECT_EQ(x11test::Background({ "xdotool", "mousemove", "150", "150" }).Join(), 0);
    ua::Pump();
    SetCursor(cursor);
    Peek peek;
    // Our requests reach the server on our connection; this one may look
    // first, so it looks until the cursor has changed (at most 10 s).
    auto cursorWhen = [&](int width) {
        // The width alone tells the wanted cursor from the one before. An image that does not
        // match is freed before the next look, and null comes back when time runs out; the caller
        // frees a match.
        XFixesCursorImage* seen = nullptr;
        for (int i = 0; i < 1000; ++i) {
            seen = XFixesGetCursorImage(peek.display);
            if (!seen || seen->width == width)
                break;
            XFree(seen);
            seen = nullptr;
            Sleep(10);
        }
        return seen;
    };
    XFixesCursorImage* image = cursorWhen(16);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 16);
    EXPECT_EQ(image->xhot, 3);
    EXPECT_EQ(image->yhot, 4);
    size_t wrong = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The halves are the other way round than in the client's cursor above: black left,
            // white right.
            const unsigned long expected = y >= 12 ? 0 : x < 8 ? 0xFF000000ul : 0xFFFFFFFFul;
            // Xlib stores one pixel in an unsigned long, which may be 64 bits wide; the colour is
            // in the lower 32.
            wrong += (image->pixels[y * 16 + x] & 0xFFFFFFFFul) != expected;
        }
    EXPECT_EQ(wrong, 0u);
    XFree(image);

    SetCursor(nullptr); // hidden: nothing shows
    // A hidden cursor is looked for on the server as a single pixel, which must be fully
    // transparent.
    image = cursorWhen(1);
    ASSERT_TRUE(image);
    EXPECT_EQ((unsigned long)image->width * image->height, 1ul);
    EXPECT_EQ(image->pixels[0] & 0xFFFFFFFFul, 0ul);
    XFree(image);
    DestroyWindow(ours);
    DestroyCursor(cursor);
}

TEST_F(X11, AMessageBoxOfAWorkerThreadAnswersWhileTheMainThreadRunsADialog)
{
    X11_START();
    int boxAnswer = 0;
    std::string boxTitle;
    std::thread worker;
    std::unique_ptr<Background> escape;
    ua::AnswerNextModal([&](HWND dialog) {
        ua::Pump();
        // The worker is started and the callback returns, so the main thread goes on running its
        // dialog while the box is open. `dialog` is captured by value because the parameter ends
        // with the callback; the other captures are locals of the test, which joins the worker
        // before they go.
        worker = std::thread([&, dialog] {
            // The answer is set up on the worker, right before the worker opens its box; the main
            // thread's dialog has already used its own.
            ua::AnswerNextModal([&](HWND box) {
                ua::Pump();
                char title[64] = {};
                GetWindowTextA(box, title, sizeof title);
                boxTitle = title;
                // The box is the active window of the server now: Enter answers it.
                Background({ "xdotool", "key", "Return" }).Join();
            });
            boxAnswer = MessageBoxA(nullptr, "From the worker", "Worker box", MB_OKCANCEL);
            // Then the dialog of the main thread is closed from the server too.
            SetForegroundWindow(dialog);
            // The tool is kept in the test's variable, so that Escape can arrive and close the
            // dialog while the worker finishes.
            escape = std::make_unique<Background>(std::vector<std::string> { "xdotool", "key", "Escape" });
        });
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(100), nullptr, Sample, 0), IDCANCEL);
    // Both results were written by the worker, so they are read after the join and not before.
    worker.join();
    EXPECT_EQ(boxAnswer, IDOK);
    EXPECT_EQ(boxTitle, "Worker box");
}

namespace {

std::string ClipboardText()
{
    std::string text;
    // A text of its own marks a clipboard that did not open, so a failed comparison shows it apart
    // from an empty clipboard.
    if (!OpenClipboard(nullptr))
        return "(not open)";
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        // The block still belongs to the clipboard, so its text is copied before the clipboard is
        // closed, and the block is not freed.
        text = static_cast<const char*>(GlobalLock(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

void SetClipboard(HWND owner, UINT format, const std::string& bytes)
{
    ASSERT_TRUE(OpenClipboard(owner));
    // Emptying gives `owner` the clipboard and drops the older formats, so what is set below is
    // the whole offer.
    EmptyClipboard();
    // CF_TEXT needs room for its terminating zero; for another format the block's size is part of
    // the data and must stay exact.
    HANDLE block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + (format == CF_TEXT ? 1 : 0));
    char* to = static_cast<char*>(GlobalLock(block));
    std::memcpy(to, bytes.data(), bytes.size());
    if (format == CF_TEXT)
        to[bytes.size()] = '\0';
    GlobalUnlock(block);
    // After success the system owns the block, so it is not freed here.
    EXPECT_TRUE(SetClipboardData(format, block));
    CloseClipboard();
}

} // namespace

TEST_F(X11, TheClipboardIsSharedWithOtherProgramsInUtf8)
{
    X11_START();
    HWND owner = MakePopup(RECT { 0, 0, 10, 10 });
    // Ours, pasted by another program.
    SetClipboard(owner, CF_TEXT,
                 "gr\xC3\xBC\xC3\x9F"
                 "e");
    // The literal is in two parts because a hex escape swallows the hex digits after it, and the
    // final "e" would be one of them.
    EXPECT_EQ(RunTool({ "xclip", "-o", "-selection", "clipboard" }),
              "gr\xC3\xBC\xC3\x9F"
              "e");
    const UINT overlay = RegisterClipboardFormatA("LTOverlayObject");
    std::string block(65536, '\0');
    // The bytes start with 3, 10, 17 and run through all 256 values, zeros included, so a transfer
    // that stops at a zero or alters single bytes is noticed.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = (char)(i * 7 + 3);
    SetClipboard(owner, overlay, block);
    EXPECT_EQ(RunTool({ "xclip", "-o", "-selection", "clipboard", "-t", "LTOverlayObject" }), block);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT)) << "the overlay replaced the text";

    // Another program's, pasted by us; xclip serves its selection from a
    // process of its own until the server ends.
    auto otherOwns = [] {
        // xclip takes the selection from its background process: wait for it.
        Peek peek;
        for (int i = 0; i < 1000; ++i) {
            // An owner alone proves nothing, since we own the selection beforehand. Our overlay
            // format disappearing shows that the owner has changed.
            const Window owner = XGetSelectionOwner(peek.display, XInternAtom(peek.display, "CLIPBOARD", False));
            if (owner && !IsClipboardFormatAvailable(RegisterClipboardFormatA("LTOverlayObject")))
                return true;
            Sleep(10);
        }
        return false;
    };
    EXPECT_EQ(x11test::RunDetached("printf '\xC3\x84rger' | xclip -i -selection clipboard"), 0);
    ASSERT_TRUE(otherOwns());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(overlay));
    EXPECT_EQ(ClipboardText(), "\xC3\x84rger");
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE wide = GetClipboardData(CF_UNICODETEXT);
    ASSERT_TRUE(wide);
    // The UTF-8 of the other program comes out as UTF-16: two bytes for the first letter become
    // one unit.
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(wide))), u"\u00C4rger");
    GlobalUnlock(wide);
    CloseClipboard();

    // A block of 4 MB both ways: the other program sends it in parts (INCR).
    std::string big(4 << 20, '\0');
    // The first term repeats every 256 bytes; the second adds a step every 4096, so a part that is
    // lost or sent twice does not go unnoticed.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = (char)(i * 131 + (i >> 12));
    SetClipboard(owner, overlay, big);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of 4 MB.
    EXPECT_TRUE(RunTool({ "xclip", "-o", "-selection", "clipboard", "-t", "LTOverlayObject" }) == big);
    const std::string file = std::string(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") + "/big.bin";
    {
        FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_TRUE(out);
        std::fwrite(big.data(), 1, big.size(), out);
        std::fclose(out);
    }
    // Some text of ours goes first, so that the disappearance of CF_TEXT tells when xclip has
    // taken over with its single format.
    SetClipboard(owner, CF_TEXT, "ours for now");
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(x11test::RunDetached("xclip -i -selection clipboard -t LTOverlayObject '" + file + "'"), 0);
    for (int i = 0; i < 1000 && IsClipboardFormatAvailable(CF_TEXT); ++i)
        Sleep(10); // until xclip holds it, offering the block only
    ASSERT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE received = GetClipboardData(overlay);
    ASSERT_TRUE(received);
    // The size has to be exact, not rounded up, as the receiver has no other way to know where the
    // data ends.
    EXPECT_EQ(GlobalSize(received), big.size());
    EXPECT_TRUE(std::memcmp(GlobalLock(received), big.data(), big.size()) == 0);
    GlobalUnlock(received);
    CloseClipboard();
    std::remove(file.c_str());

    // Ours again once we set it.
    SetClipboard(owner, CF_TEXT, "mine");
    EXPECT_EQ(RunTool({ "xclip", "-o", "-selection", "clipboard" }), "mine");
    DestroyWindow(owner);
}

namespace {

// The picture of the clipboard tests: 3 x 2 pixels, top row red, green,
// blue, bottom row white, black and (10, 20, 30), as ffmpeg's rgb24 rows.
const std::string kPictureRgb("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF"
                              "\xFF\xFF\xFF\x00\x00\x00\x0A\x14\x1E",
                              18);

// The picture as a 24-bit bottom-up BMP file, `gap` bytes of filler between
// its header and its pixels.
std::string PictureBmp(size_t gap)
{
    // A BMP starts with its bottom row and stores blue, green, red. Three pixels are 9 bytes,
    // padded to 12, so the two rows take 24.
    std::string pixels;
    for (int row = 1; row >= 0; --row) {
        for (int x = 0; x < 3; ++x) {
            const char* rgb = kPictureRgb.data() + row * 9 + x * 3;
            pixels += { rgb[2], rgb[1], rgb[0] };
        }
        pixels += std::string(3, '\0'); // rows of 4-byte multiples
    }
    BITMAPINFOHEADER info { sizeof info, 3, 2, 1, 24, BI_RGB, (DWORD)pixels.size(), 0, 0, 0, 0 };
    // 0x4D42 is "BM" in memory. The pixel offset is 54 plus the gap, so without a gap the file has
    // 54 + 24 = 78 bytes.
    BITMAPFILEHEADER file { 0x4D42, DWORD(14 + sizeof info + gap + pixels.size()), 0, 0,
                            DWORD(14 + sizeof info + gap) };
    return std::string(reinterpret_cast<const char*>(&file), sizeof file)
        + std::string(reinterpret_cast<const char*>(&info), sizeof info) + std::string(gap, 'x') + pixels;
}

std::string TempPath(const char* name)
{
    // Under a test runner that sets TEST_TMPDIR the file goes to that directory, otherwise to
    // /tmp.
    return std::string(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") + "/" + name;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(out);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
}

// The clipboard's image/bmp as another program pastes it, decoded by ffmpeg.
std::string PastedPictureRgb()
{
    const std::string path = TempPath("pasted.bmp");
    EXPECT_EQ(x11test::RunDetached("xclip -o -selection clipboard -t image/bmp > '" + path + "'"), 0);
    // ffmpeg writes bare rows of red, green, blue from the top down, without a header, so its
    // output compares directly with kPictureRgb.
    std::string rgb = RunTool({ "ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-" });
    std::remove(path.c_str());
    return rgb;
}

// Gives the clipboard to xclip serving `file` as image/bmp, and waits until
// it holds the selection.
void OtherProgramOffersPicture(const std::string& file)
{
    Peek peek;
    const Atom clipboard = XInternAtom(peek.display, "CLIPBOARD", False);
    // The owner from before is remembered, because the clipboard may have one already: the wait is
    // for a change, not for an owner.
    const Window before = XGetSelectionOwner(peek.display, clipboard);
    const std::string path = TempPath("offered.bmp");
    WriteFile(path, file);
    EXPECT_EQ(x11test::RunDetached("xclip -i -selection clipboard -t image/bmp '" + path + "'"), 0);
    for (int i = 0; i < 1000 && XGetSelectionOwner(peek.display, clipboard) == before; ++i)
        Sleep(10);
    EXPECT_NE(XGetSelectionOwner(peek.display, clipboard), before);
}

} // namespace

TEST_F(X11, PicturesOnTheClipboardPassAsBmpFilesBothWays)
{
    X11_START();
    HWND owner = MakePopup(RECT { 0, 0, 10, 10 });
    // Our DIB is the file's body; our bitmap goes out as a 24-bit file.
    const std::string file = PictureBmp(0);
    // The DIB format is a BMP file without its 14-byte file header, so the program adds that
    // header again on the way out and the whole file must match.
    SetClipboard(owner, CF_DIB, file.substr(14));
    EXPECT_TRUE(RunTool({ "xclip", "-o", "-selection", "clipboard", "-t", "image/bmp" }) == file);
    EXPECT_EQ(PastedPictureRgb(), kPictureRgb);
    void* bits = nullptr;
    // This bitmap differs from the file in depth and row order, 32 bits and top-down, so the paste
    // shows that both are converted.
    BITMAPINFOHEADER top { sizeof top, 3, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&top), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(bitmap);
    for (int i = 0; i < 6; ++i) {
        const BYTE* rgb = reinterpret_cast<const BYTE*>(kPictureRgb.data()) + i * 3;
        // A 32-bit pixel is 0x00RRGGBB as a number, the opposite byte order from the rgb24 rows.
        static_cast<uint32_t*>(bits)[i] = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
    }
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    EXPECT_TRUE(SetClipboardData(CF_BITMAP, bitmap));
    // The bitmap was given to the clipboard and is not deleted by the test.
    CloseClipboard();
    EXPECT_EQ(PastedPictureRgb(), kPictureRgb);

    // Another program's file, its pixels after a gap, as a DIB without the
    // gap and as a bitmap.
    const std::string offered = PictureBmp(8);
    OtherProgramOffersPicture(offered);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE dib = GetClipboardData(CF_DIB);
    ASSERT_TRUE(dib);
    // The header is bytes 14 to 53 and the gap 54 to 61, so the pixels start at 62 and follow the
    // header directly in the DIB.
    EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(dib)), GlobalSize(dib)),
              offered.substr(14, 40) + offered.substr(62));
    GlobalUnlock(dib);
    // The clipboard keeps this bitmap, so it is taken out of the DC again but not deleted.
    HBITMAP received = (HBITMAP)GetClipboardData(CF_BITMAP);
    ASSERT_TRUE(received);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, received);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(10, 20, 30));
    SelectObject(dc, old);
    DeleteDC(dc);
    CloseClipboard();

    // A file cut short offers a picture that cannot be pasted.
    OtherProgramOffersPicture(offered.substr(0, 70));
    // The cut file keeps 8 of its 24 pixel bytes. Availability goes by the offered type alone; the
    // content is fetched and found too short when the data is asked for.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(GetClipboardData(CF_DIB));
    EXPECT_FALSE(GetClipboardData(CF_BITMAP));
    CloseClipboard();
    DestroyWindow(owner);
}

// An outline inverted on the screen DC (as a drag draws it) shows over our
// windows on the server and goes when drawn again; other programs' windows
// and the desktop keep their pixels.
namespace {

// At 16 bits the server's 5-6-5 pixels invert as their widened values do.
void ScreenDCDrawingShowsOverOurWindowsOnly()
{
    Client client(350, 100, 100, 100, "Other");
    ASSERT_NE(client.Window(), 0u);
    HWND ours = MakePopup(RECT { 100, 100, 300, 300 }); // white
    HWND upper = MakePopup(RECT { 200, 140, 260, 200 });
    // From the left the band covers ours up to x = 299, the desktop from 300 to 349 and the other
    // program from 350 to 399.
    const RECT band { 250, 150, 400, 170 }; // over both of ours, the desktop and the other program
    const std::vector<uint32_t> before = RootPixels(band);
    ASSERT_EQ(before.size(), 150u * 20u);
    auto invert = [&] {
        // Inverting twice gives the old pixels back, so the same lambda draws the outline and
        // takes it away.
        HDC screen = GetDC(nullptr);
        PatBlt(screen, band.left, band.top, band.right - band.left, band.bottom - band.top, DSTINVERT);
        ReleaseDC(nullptr, screen);
    };
    // Whether the root shows `expected` over our part of the band and the
    // pixels from before elsewhere, once the server has drawn.
    auto shows = [&](bool inverted) {
        std::vector<uint32_t> now;
        // The drawing gets to the server on another connection, so the picture is looked at again
        // for up to about 2 s.
        for (int i = 0; i < 200; ++i) {
            now = RootPixels(band);
            bool all = now.size() == before.size();
            for (size_t p = 0; all && p < now.size(); ++p) {
                // The band is 150 pixels wide, so p % 150 is the column: columns 0 to 49 are ours
                // and may be inverted, the others must stay as they were.
                const int x = band.left + int(p % 150);
                const bool over = x < 300;
                all = now[p] == (inverted && over ? (before[p] ^ 0xFFFFFF) : before[p]);
            }
            if (all)
                return true;
            Sleep(10);
        }
        return false;
    };
    invert();
    EXPECT_TRUE(shows(true));
    invert();
    EXPECT_TRUE(shows(false));
    // Both pop-ups are white, so the pixels remembered in `before` remain right when the upper one
    // is gone.
    DestroyWindow(upper);

    // Another program's window over ours: a read of the screen DC puts its
    // pixels into the screen surface, and they must not become ours.
    Client cover(120, 220, 60, 60, "Cover");
    ASSERT_NE(cover.Window(), 0u);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP copy = CreateCompatibleBitmap(screen, 200, 200);
    HGDIOBJ old = SelectObject(memory, copy);
    // The copy itself is thrown away. The read matters for bringing the cover's pixels into the
    // screen surface.
    BitBlt(memory, 0, 0, 200, 200, screen, 100, 100, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(copy);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    invert();
    // The drawing that follows such a read must still change our own windows and nothing else in
    // the band.
    EXPECT_TRUE(shows(true));
    cover.Send("move 600 400");
    ASSERT_EQ(cover.Reply(), "moved");
    // This is where the cover stood, wholly inside our window. If its pixels had been kept as
    // ours, they would appear here after the move instead of white.
    const RECT uncovered { 120, 220, 180, 280 };
    std::vector<uint32_t> mine;
    for (int i = 0; i < 200; ++i) {
        mine = RootPixels(uncovered);
        if (std::all_of(mine.begin(), mine.end(), [](uint32_t p) { return p == 0xFFFFFF; }))
            break;
        Sleep(10);
    }
    EXPECT_TRUE(std::all_of(mine.begin(), mine.end(), [](uint32_t p) { return p == 0xFFFFFF; }))
        << "our white where the other window was";
    DestroyWindow(ours);
}

} // namespace

TEST_F(X11, DrawingOnTheScreenDCShowsOverOurWindowsOnly)
{
    X11_START();
    ScreenDCDrawingShowsOverOurWindowsOnly();
}

TEST_F(X11, DrawingOnTheScreenDCShowsOverOurWindowsOnlyAtSixteenBits)
{
    // The 16-bit screen makes the same drawing go through 5-6-5 pixels.
    X11_START({ "-screen", "0", "1024x768x16" });
    ScreenDCDrawingShowsOverOurWindowsOnly();
}

// ClipCursor holds the server's pointer itself, over other programs'
// windows too, with and without a capture.
TEST_F(X11, ClipCursorConfinesTheServersPointer)
{
    X11_START();
    Client client(300, 100, 100, 100, "Other");
    ASSERT_NE(client.Window(), 0u);
    HWND ours = MakePopup(RECT { 50, 50, 150, 150 });
    // The position comes from the server and not from our window system, so it shows where the
    // pointer really is. The starting values of -1 cannot be mistaken for a position in the clip.
    auto pointerAfter = [](const char* x, const char* y) {
        EXPECT_EQ(x11test::Background({ "xdotool", "mousemove", x, y }).Join(), 0);
        Peek peek;
        Window root, child;
        int rx = -1, ry = -1, wx, wy;
        unsigned mask;
        XQueryPointer(peek.display, DefaultRootWindow(peek.display), &root, &child, &rx, &ry, &wx, &wy, &mask);
        return std::make_pair(rx, ry);
    };
    const RECT clip { 60, 60, 350, 160 }; // over part of the other program's window
    ASSERT_TRUE(ClipCursor(&clip));
    RECT got {};
    GetClipCursor(&got);
    EXPECT_TRUE(EqualRect(&got, &clip));
    // The right and bottom edges are exclusive, so a pointer sent beyond them stops at 349 and
    // 159.
    EXPECT_EQ(pointerAfter("500", "400"), std::make_pair(349, 159));
    EXPECT_EQ(pointerAfter("0", "0"), std::make_pair(60, 60));
    EXPECT_EQ(pointerAfter("320", "120"), std::make_pair(320, 120)) << "free inside";
    // Our window still takes its clicks.
    g_recorded.clear();
    EXPECT_EQ(x11test::Background({ "xdotool", "mousemove", "100", "100", "click", "1" }).Join(), 0);
    const Recorded* down = PumpUntil([](const Recorded& r) { return r.message == WM_LBUTTONDOWN; });
    ASSERT_TRUE(down);
    // 100 less the window's left edge of 50.
    EXPECT_EQ(down->point.x, 50);

    // A capture taken and released meanwhile keeps the confinement.
    SetCapture(ours);
    // A capture and a clip both concern the server's pointer, so taking one must not drop the
    // other: x is held at 60 and y at 159.
    EXPECT_EQ(pointerAfter("0", "500"), std::make_pair(60, 159));
    ReleaseCapture();
    // Releasing the capture must not free the pointer either; now the other two edges hold it.
    EXPECT_EQ(pointerAfter("500", "0"), std::make_pair(349, 60));

    // Freed, the pointer goes anywhere and the other program gets clicks.
    ASSERT_TRUE(ClipCursor(nullptr));
    EXPECT_EQ(pointerAfter("500", "400"), std::make_pair(500, 400));
    EXPECT_EQ(x11test::Background({ "xdotool", "mousemove", "380", "180", "click", "1" }).Join(), 0);
    // The point (380, 180) was outside the clip, so the click there shows that the pointer is free
    // and reaches the other program.
    EXPECT_EQ(client.Line(), "press 380 180 1");
    DestroyWindow(ours);
}

TEST_F(X11, ACaptureThatCannotTakeThePointerEndsAtOnce)
{
    X11_START();
    Client client(400, 100, 100, 100, "Grabber");
    ASSERT_NE(client.Window(), 0u);
    HWND ours = MakePopup(RECT { 100, 100, 200, 200 });
    client.Send("grabpointer");
    // The reply confirms the other program's hold on the pointer before we ask for ours; otherwise
    // the capture might succeed.
    ASSERT_EQ(client.Reply(), "pointergrabbed");
    g_recorded.clear();
    SetCapture(ours);
    // Our window learns that the capture is lost by the same messages as in an ordinary loss, so a
    // drag it had begun can be given up.
    ASSERT_TRUE(PumpUntil([](const Recorded& r) { return r.message == WM_CAPTURECHANGED; }));
    EXPECT_TRUE(std::any_of(g_recorded.begin(), g_recorded.end(),
                            [](const Recorded& r) { return r.message == WM_CANCELMODE; }));
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(ours);
}

namespace {

// The names in a CF_HDROP block.
std::vector<std::string> NamesIn(HDROP drop)
{
    std::vector<std::string> names;
    // The index 0xFFFFFFFF asks for the number of files rather than a name.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char name[MAX_PATH] = "";
        DragQueryFileA(drop, i, name, sizeof name);
        names.push_back(name);
    }
    return names;
}

// A drop target that logs its calls and takes copies of files.
class FileTarget final : public IDropTarget {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The count starts at 1 and reaching 0 deletes nothing, since the target lives on the stack of
    // the test.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_references; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL point, DWORD* effect) override
    {
        return Take("enter", point, effect);
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL point, DWORD* effect) override
    {
        return Take("over", point, effect);
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        calls.push_back("leave");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) override
    {
        FORMATETC format { CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
        STGMEDIUM medium {};
        if (data->GetData(&format, &medium) == S_OK) {
            // The names are copied out before the medium is released, as the block goes with it.
            names = NamesIn(static_cast<HDROP>(medium.hGlobal));
            ReleaseStgMedium(&medium);
        }
        return Take("drop", point, effect);
    }
    std::vector<std::string> calls;
    std::vector<std::string> names;

private:
    // Logs the effect as it was offered, before it is narrowed to a copy, so that a line such as
    // "enter 400,170 1" shows what the source allows. The point is in screen coordinates.
    HRESULT Take(const char* what, POINTL point, DWORD* effect)
    {
        calls.push_back(std::string(what) + " " + std::to_string(point.x) + "," + std::to_string(point.y) + " "
                        + std::to_string(*effect));
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    ULONG m_references = 1;
};

// The client's lines up to the end of its drag, our messages pumped
// meanwhile (what the drop posted arrives).
std::vector<std::string> DragFromClient(Client& client, const std::string& command)
{
    // The drag needs answers from our windows while the client carries it out, so messages are
    // pumped in between; without them it would not get on.
    return client.Drag(command, [] { ua::Pump(); });
}

} // namespace

// Files dragged from another program (XDND): each of our windows is
// XdndAware; the window under the point takes them as WM_DROPFILES or
// through its OLE target, exactly decoded, and anything else is refused.
TEST_F(X11, FilesDraggedFromAnotherProgramReachTheWindowUnderThePoint)
{
    X11_START();
    // OLE has to be initialized on this thread before a drop target can be registered.
    OleInitialize(nullptr);
    Client client(700, 500, 50, 50, "Source");
    ASSERT_NE(client.Window(), 0u);
    HWND accepting = MakePopup(RECT { 100, 100, 300, 300 });
    DragAcceptFiles(accepting, TRUE);
    HWND registered = MakePopup(RECT { 350, 100, 550, 300 });
    FileTarget target;
    ASSERT_EQ(RegisterDragDrop(registered, &target), S_OK);
    HWND neither = MakePopup(RECT { 100, 350, 300, 550 });

    // The list mixes two local files with a web address and a file on another host, which are left
    // out. Escapes are decoded byte by byte: %20 is a space, %C3%BC the two bytes of one letter
    // and %25 the percent sign.
    const std::string files = "file:///tmp/two%20words.txt file://localhost/tmp/%C3%BCber%25.txt "
                              "http://example.invalid/page file://elsewhere.invalid/tmp/remote.txt";
    const std::vector<std::string> decoded = { "/tmp/two words.txt",
                                               "/tmp/\xC3\xBC"
                                               "ber%.txt" };
    enum Expect { DropFiles, Ole, Refused };
    struct Case {
        const char* what;
        POINT at;
        std::string uris;
        Expect expect;
    };
    // The last row has an escape that is not hexadecimal and one that would put a zero into a
    // name; neither yields a file, so the drag is refused as if it held none.
    const Case cases[] = {
        { "a window that accepts files", { 150, 170 }, files, DropFiles },
        { "a window with an OLE target", { 400, 170 }, files, Ole },
        { "a window that takes neither", { 150, 400 }, files, Refused },
        { "no file among the URIs", { 150, 170 }, "http://example.invalid/a file://elsewhere.invalid/b", Refused },
        { "a malformed escape", { 150, 170 }, "file:///tmp/bad%zz file:///tmp/nul%00", Refused },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The records are emptied for every case, so that a drop in one cannot count in the next.
        g_recorded.clear();
        target.calls.clear();
        target.names.clear();
        const std::vector<std::string> lines
            = DragFromClient(client, "drag " + std::to_string(c.at.x) + " " + std::to_string(c.at.y) + " " + c.uris);
        const Recorded* dropped = nullptr;
        for (const Recorded& r : g_recorded)
            if (r.message == WM_DROPFILES)
                dropped = &r;
        if (c.expect == Refused) {
            // A refusal is told already while the pointer is over the window, so the source leaves
            // without dropping, and neither the message nor the OLE target is involved.
            EXPECT_EQ(lines, (std::vector<std::string> { "status 0 None", "left" }));
            EXPECT_EQ(dropped, nullptr);
            EXPECT_TRUE(target.calls.empty());
            continue;
        }
        EXPECT_EQ(lines, (std::vector<std::string> { "status 1 XdndActionCopy", "finished 1 XdndActionCopy" }));
        if (c.expect == DropFiles) {
            ASSERT_TRUE(dropped);
            HDROP drop = reinterpret_cast<HDROP>(dropped->wparam);
            EXPECT_EQ(NamesIn(drop), decoded);
            POINT point {};
            EXPECT_TRUE(DragQueryPoint(drop, &point));
            // The drop point is in client coordinates: (150, 170) less the window's corner (100,
            // 100).
            EXPECT_EQ(point.x, 50);
            EXPECT_EQ(point.y, 70);
            // The window that receives WM_DROPFILES owns the block and frees it, which the test
            // does in its place.
            DragFinish(drop);
            EXPECT_TRUE(target.calls.empty());
        } else {
            EXPECT_EQ(dropped, nullptr);
            // The OLE target gets the point in screen coordinates, unlike WM_DROPFILES, and the 1
            // is DROPEFFECT_COPY. One move followed by the drop gives no "over" call between them.
            EXPECT_EQ(target.calls, (std::vector<std::string> { "enter 400,170 1", "drop 400,170 1" }));
            EXPECT_EQ(target.names, decoded);
        }
    }
    // The registration ends while the window and the target still exist; the target is a local and
    // goes at the end of the test.
    EXPECT_EQ(RevokeDragDrop(registered), S_OK);
    DestroyWindow(accepting);
    DestroyWindow(registered);
    DestroyWindow(neither);
    OleUninitialize();
}
