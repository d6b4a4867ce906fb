// The X11 presenter: the connection, its event thread, the screen's
// configuration, reading the real screen, the pointer and the bell.
#include "x11.h"

#include <gdi/internal.h>
#include <windows.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "x11_private.h"

namespace display {

namespace {

// Errors of requests that may fail in normal use (a key grabbed by another
// client, the focus given to a window being unmapped) are recorded for the
// caller who asked, never fatal.
int OnError(Display*, XErrorEvent* error)
{
    x11::LastError() = error->error_code;
    return 0;
}

int OnIOError(Display*)
{
    std::fprintf(stderr, "lintavo: the connection to the X display was lost; the program ends\n");
    std::fflush(stderr);
    _exit(1);
}

} // namespace

int& x11::LastError()
{
    static int last = 0;
    return last;
}

X11Presenter::X11Presenter()
    : HeadlessPresenter(BindGdiScreen::Yes)
{
}

X11Presenter::~X11Presenter()
{
    m_stopping = true;
    wakeEventLoop();
    if (m_events.joinable())
        m_events.join();
    std::lock_guard<std::recursive_mutex> guard(m_x);
    for (auto& [id, shown] : m_windows)
        destroyWindow(*shown);
    m_windows.clear();
    for (auto& [id, cursor] : m_cursors)
        if (cursor)
            XFreeCursor(m_display, cursor);
    if (m_readImage) {
        XDestroyImage(static_cast<XImage*>(m_readImage));
        auto* segment = static_cast<XShmSegmentInfo*>(m_readSegment);
        XShmDetach(m_display, segment);
        shmdt(segment->shmaddr);
        delete segment;
    }
    if (m_display)
        XCloseDisplay(m_display);
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

Presenter* OpenX11(std::string* error)
{
    return X11Presenter::Open(error);
}

X11Presenter* X11Presenter::Open(std::string* error)
{
    auto* presenter = new X11Presenter();
    if (!presenter->connect(error)) {
        delete presenter;
        return nullptr;
    }
    presenter->m_events = std::thread([presenter] { presenter->eventLoop(); });
    return presenter;
}

bool X11Presenter::connect(std::string* error)
{
    auto fail = [&](const std::string& message) {
        if (error)
            *error = message;
        return false;
    };
    XInitThreads();
    const char* name = std::getenv("DISPLAY");
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return fail(std::string("cannot open the X display \"") + (name ? name : "")
                    + "\"; set DISPLAY to a running X server, or LINTAVO_DISPLAY=headless for the in-memory screen");
    XSetErrorHandler(OnError);
    XSetIOErrorHandler(OnIOError);
    const int screen = DefaultScreen(m_display);
    m_root = RootWindow(m_display, screen);
    m_depth = DefaultDepth(m_display, screen);
    Visual* visual = DefaultVisual(m_display, screen);
    m_visual = visual;
    const bool trueColor = visual->c_class == TrueColor;
    if (m_depth != 16 && m_depth != 24 && m_depth != 32)
        return fail("the X screen has a depth of " + std::to_string(m_depth)
                    + " bits; only 16-, 24- and 32-bit screens are supported");
    if (!trueColor)
        return fail("the X screen has no true-colour visual; only true-colour screens are supported");
    if (m_depth == 16 && (visual->red_mask != 0xF800 || visual->green_mask != 0x07E0 || visual->blue_mask != 0x001F))
        return fail("the 16-bit X screen is not a 5-6-5 screen");
    if (m_depth != 16
        && (visual->red_mask != 0xFF0000 || visual->green_mask != 0x00FF00 || visual->blue_mask != 0x0000FF))
        return fail("the X screen's pixels are not laid out as red, green and blue bytes");

    int major = 0, minor = 0;
    Bool pixmaps = False;
    m_shm = XShmQueryVersion(m_display, &major, &minor, &pixmaps) && std::getenv("LINTAVO_X11_NO_SHM") == nullptr;
    int renderEvent = 0, renderError = 0;
    m_render = XRenderQueryExtension(m_display, &renderEvent, &renderError);
    int shapeError = 0;
    if (!XShapeQueryExtension(m_display, &m_shapeEvent, &shapeError))
        m_shapeEvent = -1;
    x11::InternAtoms(m_display);

    ScreenConfig config;
    config.width = DisplayWidth(m_display, screen);
    config.height = DisplayHeight(m_display, screen);
    config.depth = m_depth == 16 ? 16 : 32;
    config.monitors = x11::Monitors(m_display, m_root, config.width, config.height);
    std::string why;
    if (!Configure(config, &why))
        return fail("the X screen cannot be used: " + why);

    XSelectInput(m_display, m_root, PropertyChangeMask);
    XSetWindowAttributes attributes {};
    attributes.event_mask = PropertyChangeMask;
    m_selectionWindow
        = XCreateWindow(m_display, m_root, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &attributes);
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    XFlush(m_display);
    return true;
}

void X11Presenter::wakeEventLoop()
{
    if (m_wakeFd >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t written = write(m_wakeFd, &one, sizeof one);
    }
}

// Events are read on this thread only. Other threads' requests may have
// read events into Xlib's queue while waiting for a reply, so the queue is
// looked at after every wake and at least every 50 ms, not only when the
// socket has bytes.
void X11Presenter::eventLoop()
{
    const int fd = ConnectionNumber(m_display);
    while (!m_stopping) {
        pollfd fds[2] = { { fd, POLLIN, 0 }, { m_wakeFd, POLLIN, 0 } };
        poll(fds, 2, 50);
        if (fds[1].revents & POLLIN) {
            uint64_t count;
            [[maybe_unused]] ssize_t got = read(m_wakeFd, &count, sizeof count);
        }
        for (;;) {
            XEvent event;
            {
                std::lock_guard<std::recursive_mutex> guard(m_x);
                if (m_stopping || !XPending(m_display))
                    break;
                XNextEvent(m_display, &event);
                handleEvent(&event);
            }
        }
    }
}

void X11Presenter::handleEvent(void* data)
{
    XEvent& event = *static_cast<XEvent*>(data);
    switch (event.type) {
    case Expose: {
        Shown* shown = shownOf(event.xexpose.window);
        if (shown)
            putImage(*shown,
                     RECT { event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                            event.xexpose.y + event.xexpose.height });
        break;
    }
    case SelectionRequest:
        selectionRequest(&event);
        break;
    case SelectionNotify:
        dndSelection(&event);
        selectionNotify(&event);
        break;
    case PropertyNotify:
        propertyNotify(&event);
        break;
    case SelectionClear:
        // Another program took the clipboard, unless we have taken it back
        // since (the event may come late).
        if (XGetSelectionOwner(m_display, event.xselectionclear.selection) != m_selectionWindow) {
            m_offered.clear();
            m_provide = nullptr;
        }
        break;
    case MappingNotify:
        // Another client changed the keyboard map (xdotool gives a spare
        // key the keysym it types): keysyms are looked up afresh.
        XRefreshKeyboardMapping(&event.xmapping);
        break;
    case KeyPress:
    case KeyRelease:
        keyEvent(&event);
        break;
    case ButtonPress:
    case ButtonRelease:
        buttonEvent(&event);
        break;
    case MotionNotify: {
        // Only the latest position of a burst matters.
        while (XCheckTypedEvent(m_display, MotionNotify, &event)) { }
        InputEvent input;
        input.kind = InputEvent::Kind::MouseMove;
        input.point = POINT { event.xmotion.x_root, event.xmotion.y_root };
        Inject(input);
        break;
    }
    case ClientMessage: {
        dndMessage(&event);
        Shown* shown = shownOf(event.xclient.window);
        if (shown && event.xclient.message_type == x11::AtomOf(x11::WM_PROTOCOLS)
            && (Atom)event.xclient.data.l[0] == x11::AtomOf(x11::WM_DELETE_WINDOW)) {
            InputEvent input;
            input.kind = InputEvent::Kind::Close;
            input.window = x11::IdOf(*shown);
            input.point = HeadlessPresenter::CursorPos();
            Inject(input);
        }
        break;
    }
    default:
        break;
    }
}

void X11Presenter::SetCapture(uint64_t window)
{
    std::lock_guard<std::recursive_mutex> guard(m_x);
    if (window == m_capture)
        return;
    m_capture = window;
    if (!grabPointer() && window)
        loseCapture();
    XFlush(m_display);
}

void X11Presenter::loseCapture()
{
    InputEvent lost;
    lost.kind = InputEvent::Kind::CaptureLost;
    lost.window = m_capture;
    lost.point = HeadlessPresenter::CursorPos();
    m_capture = 0;
    m_captureGrabPending = false;
    Inject(lost);
}

void X11Presenter::ConfineCursor(const RECT* area)
{
    std::lock_guard<std::recursive_mutex> guard(m_x);
    const Window old = m_confine;
    m_confine = 0;
    if (area && area->right > area->left && area->bottom > area->top) {
        // An input-only window covering the area, at the bottom of the
        // stack and with an empty input shape, so that it takes no clicks:
        // the server keeps a grab's pointer inside its confining window.
        XSetWindowAttributes attributes {};
        attributes.override_redirect = True;
        m_confine = XCreateWindow(m_display, m_root, area->left, area->top, (unsigned)(area->right - area->left),
                                  (unsigned)(area->bottom - area->top), 0, 0, InputOnly, CopyFromParent,
                                  CWOverrideRedirect, &attributes);
        if (m_shapeEvent >= 0)
            XShapeCombineRectangles(m_display, m_confine, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
        XLowerWindow(m_display, m_confine);
        XMapWindow(m_display, m_confine);
    }
    // Another program holding the pointer leaves it free; the window system
    // still keeps our own events inside the area.
    grabPointer();
    // Only now: a grab ends when its confining window goes.
    if (old)
        XDestroyWindow(m_display, old);
    XFlush(m_display);
}

// Takes the pointer as the capture and the confinement need it: the capture
// grabs it for its window, a confinement alone for the confining window with
// our own windows' events reported to them as usual; with neither it is let
// go. False when another program holds the pointer.
bool X11Presenter::grabPointer()
{
    const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    auto it = m_capture ? m_windows.find(m_capture) : m_windows.end();
    m_captureGrabPending = m_capture && (it == m_windows.end() || !it->second->mapped);
    if (m_captureGrabPending)
        return true;
    if (it != m_windows.end()) {
        const int status = XGrabPointer(m_display, x11::XWindowOf(*it->second), False, mask, GrabModeAsync,
                                        GrabModeAsync, m_confine, 0, CurrentTime);
        // Mapped but not viewable yet (a window manager has not shown it):
        // the next presentation tries again.
        m_captureGrabPending = status == GrabNotViewable;
        return status == GrabSuccess || m_captureGrabPending;
    }
    if (m_confine)
        return XGrabPointer(m_display, m_confine, True, mask, GrabModeAsync, GrabModeAsync, m_confine, 0, CurrentTime)
            == GrabSuccess;
    XUngrabPointer(m_display, CurrentTime);
    return true;
}

bool X11Presenter::IsKeyDown(UINT virtualKey) const
{
    if (HeadlessPresenter::IsKeyDown(virtualKey))
        return true;
    std::lock_guard<std::recursive_mutex> guard(m_x);
    if (virtualKey >= 0x01 && virtualKey <= 0x06 && virtualKey != 0x03) {
        Window root, child;
        int rx, ry, wx, wy;
        unsigned mask = 0;
        XQueryPointer(m_display, m_root, &root, &child, &rx, &ry, &wx, &wy, &mask);
        switch (virtualKey) {
        case 0x01:
            return mask & Button1Mask;
        case 0x02:
            return mask & Button3Mask;
        case 0x04:
            return mask & Button2Mask;
        default:
            return false; // the extra buttons have no mask
        }
    }
    char keys[32];
    XQueryKeymap(m_display, keys);
    for (unsigned keycode : x11::KeycodesOf(m_display, virtualKey))
        if (keycode < 256 && (keys[keycode / 8] >> (keycode % 8) & 1))
            return true;
    return false;
}

POINT X11Presenter::CursorPos() const
{
    std::lock_guard<std::recursive_mutex> guard(m_x);
    Window root, child;
    int rx = 0, ry = 0, wx, wy;
    unsigned mask;
    if (!XQueryPointer(m_display, m_root, &root, &child, &rx, &ry, &wx, &wy, &mask))
        return HeadlessPresenter::CursorPos();
    return POINT { rx, ry };
}

void X11Presenter::SetCursorPos(POINT point)
{
    HeadlessPresenter::SetCursorPos(point);
    std::lock_guard<std::recursive_mutex> guard(m_x);
    XWarpPointer(m_display, 0, m_root, 0, 0, 0, 0, point.x, point.y);
    XFlush(m_display);
}

void X11Presenter::Bell(UINT sound)
{
    HeadlessPresenter::Bell(sound);
    std::lock_guard<std::recursive_mutex> guard(m_x);
    XkbBell(m_display, 0, 0, 0);
    XFlush(m_display);
}

// The real screen's pixels of `area` into the composed buffer, widened to
// 32 bits the way the headless screen widens its reduced pixels.
void X11Presenter::ReadScreen(const RECT& area)
{
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return;
    std::lock_guard<std::recursive_mutex> guard(m_x);
    XImage* image = nullptr;
    XShmSegmentInfo* segment = nullptr;
    if (m_shm) {
        if (!m_readImage) {
            // One segment of the whole screen's size serves every read.
            segment = new XShmSegmentInfo {};
            XImage* whole = XShmCreateImage(m_display, static_cast<Visual*>(m_visual), m_depth, ZPixmap, nullptr,
                                            segment, Width(), Height());
            if (whole) {
                segment->shmid = shmget(IPC_PRIVATE, (size_t)whole->bytes_per_line * whole->height, IPC_CREAT | 0600);
                segment->shmaddr = whole->data
                    = segment->shmid >= 0 ? (char*)shmat(segment->shmid, nullptr, 0) : nullptr;
                segment->readOnly = False;
                if (segment->shmaddr && segment->shmaddr != (char*)-1 && XShmAttach(m_display, segment)) {
                    XSync(m_display, False);
                    shmctl(segment->shmid, IPC_RMID, nullptr);
                    m_readImage = whole;
                    m_readSegment = segment;
                } else {
                    if (segment->shmid >= 0)
                        shmctl(segment->shmid, IPC_RMID, nullptr);
                    whole->data = nullptr;
                    XDestroyImage(whole);
                    delete segment;
                    m_shm = false;
                }
            } else {
                delete segment;
                m_shm = false;
            }
        }
    }
    if (m_readImage) {
        segment = static_cast<XShmSegmentInfo*>(m_readSegment);
        image = XShmCreateImage(m_display, static_cast<Visual*>(m_visual), m_depth, ZPixmap, segment->shmaddr, segment,
                                width, height);
        if (image && !XShmGetImage(m_display, m_root, image, area.left, area.top, AllPlanes)) {
            image->data = nullptr;
            XDestroyImage(image);
            image = nullptr;
        }
    }
    if (!image)
        image = XGetImage(m_display, m_root, area.left, area.top, width, height, AllPlanes, ZPixmap);
    if (!image)
        return;
    uint32_t* pixels = Pixels();
    const int stride = Stride() / 4;
    for (int y = 0; y < height; ++y) {
        uint32_t* to = pixels + (size_t)(area.top + y) * stride + area.left;
        const char* row = image->data + (size_t)y * image->bytes_per_line;
        if (image->bits_per_pixel == 32) {
            const auto* from = reinterpret_cast<const uint32_t*>(row);
            for (int x = 0; x < width; ++x)
                to[x] = from[x] | 0xFF000000u;
        } else if (image->bits_per_pixel == 16) {
            const auto* from = reinterpret_cast<const uint16_t*>(row);
            for (int x = 0; x < width; ++x)
                to[x] = x11::Widen565(from[x]);
        } else {
            for (int x = 0; x < width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                to[x] = m_depth == 16 ? x11::Widen565((uint16_t)p) : (uint32_t)p | 0xFF000000u;
            }
        }
    }
    if (image->data == (segment ? segment->shmaddr : nullptr))
        image->data = nullptr; // the segment's memory is not the image's to free
    XDestroyImage(image);
}

} // namespace display
