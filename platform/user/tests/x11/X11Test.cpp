// The window system on a real X server (Xvfb of each test's own): windows
// as X windows, input from xdotool, the screen read back from the server.
#include "x11_fixture.h"

#include <display/presenter.h>
#include <gdi/imagefile.h>
#include <user/automation.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// Xlib last: its macros collide with the Win32 names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace ua = lintavo::user::automation;
using x11test::Background;
using x11test::Client;
using x11test::RunTool;

namespace {

// A connection of the test's own, to look at the server as another program.
struct Peek {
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
    if (!image)
        return out;
    const bool sixteen = image->depth == 16;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            if (raw)
                raw->push_back(p);
            if (sixteen) {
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
    ASSERT_TRUE(gdi::ReadImageFile(picture.c_str(), expected, nullptr));
    RECT area {};
    std::vector<uint32_t> shown;
    ua::AnswerNextModal([&](HWND dialog) {
        ua::Pump();
        GetWindowRect(dialog, &area);
        shown = RootPixels(area);
        EndDialog(dialog, IDOK);
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(100), nullptr, Sample, 0), IDOK);
    ASSERT_EQ(area.right - area.left, expected.width);
    ASSERT_EQ(area.bottom - area.top, expected.height);
    ASSERT_EQ(shown.size(), expected.pixels.size());
    size_t differ = 0;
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
    const int stride = (width * bits / 8 + 3) & ~3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const BYTE* p = static_cast<const BYTE*>(data) + (size_t)y * stride;
            out.push_back(bits == 16 ? reinterpret_cast<const uint16_t*>(p)[x]
                                     : reinterpret_cast<const uint32_t*>(p)[x] & 0xFFFFFF);
        }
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
            const uint32_t expected
                = ((uint32_t)(x * 7) & 255) << 16 | ((uint32_t)(y * 5) & 255) << 8 | ((uint32_t)((x + y) * 3) & 255);
            wrong += read[(size_t)y * 64 + x] != expected;
        }
    EXPECT_EQ(wrong, 0u);
    // GetPixel on the screen DC reads the server too.
    screen = GetDC(nullptr);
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
