// What the x11*.cpp files share: Xlib's headers, the atoms, the record of
// one X window of ours and small conversions. Included by those files only,
// after every other header, since Xlib's macros (None, Bool, Status, ...)
// would collide with the Win32-shaped names.
#pragma once

#include "x11.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <X11/extensions/shape.h>

#include <cstdint>
#include <vector>

namespace display {

struct X11Presenter::Shown {
    uint64_t id = 0;
    Window window = 0;
    RECT rect {}; // screen coordinates, as last placed
    bool overrideRedirect = false;
    bool mapped = false;
    std::string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    uint64_t owner = 0;
    bool hasRegion = false;
    std::vector<RECT> region;
    DWORD layeredFlags = 0;
    BYTE layeredAlpha = 255;
    COLORREF layeredKey = 0;
    // The window's pixels in the server's format, pushed from here.
    XImage* image = nullptr;
    XShmSegmentInfo* segment = nullptr;
    GC gc = nullptr;
};

namespace x11 {

enum AtomName {
    WM_PROTOCOLS,
    WM_DELETE_WINDOW,
    _NET_WM_NAME,
    UTF8_STRING,
    _MOTIF_WM_HINTS,
    _NET_WM_STATE,
    _NET_WM_STATE_ABOVE,
    _NET_WM_STATE_SKIP_TASKBAR,
    _NET_WM_WINDOW_TYPE,
    _NET_WM_WINDOW_TYPE_NORMAL,
    _NET_WM_WINDOW_TYPE_DIALOG,
    _NET_WM_WINDOW_TYPE_UTILITY,
    _NET_WM_WINDOW_TYPE_POPUP_MENU,
    _NET_WM_PID,
    _NET_WM_WINDOW_OPACITY,
    _NET_ACTIVE_WINDOW,
    _NET_WORKAREA,
    AtomCount
};

void InternAtoms(Display* display);
::Atom AtomOf(AtomName name);

// The error code of the last failed request (0 when none since reset).
int& LastError();

inline uint64_t IdOf(const X11Presenter::Shown& shown)
{
    return shown.id;
}
inline Window XWindowOf(const X11Presenter::Shown& shown)
{
    return shown.window;
}

// A 5-6-5 pixel widened to 8 bits a channel by repeating each channel's top
// bits below it, as the headless 16-bit screen does.
inline uint32_t Widen565(uint16_t p)
{
    const uint32_t r = p >> 11 & 31, g = p >> 5 & 63, b = p & 31;
    return 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}
inline uint16_t Narrow565(uint32_t p)
{
    return (uint16_t)((p >> 8 & 0xF800) | (p >> 5 & 0x07E0) | (p >> 3 & 0x001F));
}

// The keycodes that send a virtual key (both sides of a generic modifier).
std::vector<unsigned> KeycodesOf(Display* display, UINT virtualKey);
// The virtual key of a key event's keycode (its unshifted keysym), 0 for a
// key we do not know, with whether it is an extended key.
UINT VirtualKeyOf(Display* display, unsigned keycode, bool* extended);

// The monitors Xinerama reports (one covering the screen without it), the
// primary first, work areas from _NET_WORKAREA where a window manager sets it.
std::vector<Monitor> Monitors(Display* display, Window root, int width, int height);

// The files of a text/uri-list: the file URIs of this host (no host,
// "localhost" or this host's name), percent-decoded, in order; every other
// line is left out.
std::vector<std::string> FilesOfUriList(const std::string& list);

} // namespace x11
} // namespace display
