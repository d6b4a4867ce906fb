// The real sampler: raw XInput2 button events from the root window of a
// connection of its own, read on a sampling thread. The entry points and
// the sampling thread meet only in g_sampler's guarded state.
#include "clickwell/Clickwell.h"
#include "clickwell/ButtonStates.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace {

DWORD MonotonicMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const DWORD ms = static_cast<DWORD>(static_cast<unsigned long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
    return ms ? ms : 1; // 0 means "no event"
}

// Xlib reports errors of requests to one process-wide handler, whose default
// ends the process. A window can vanish between the pointer query and the
// title lookup, so errors on the sampler's own connection are ignored; every
// other connection's go to the handler that was installed before.
std::atomic<Display*> g_ownDisplay { nullptr };
XErrorHandler g_previousHandler = nullptr;

int OnXError(Display* display, XErrorEvent* error)
{
    if (display == g_ownDisplay.load())
        return 0;
    return g_previousHandler ? g_previousHandler(display, error) : 0;
}

std::string StringProperty(Display* display, Window window, Atom property, Atom type)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count, &after, &data)
            == Success
        && data && actualType == type && format == 8)
        text.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    return text;
}

// WM_NAME in UTF-8, whatever encoding the client gave it.
std::string LegacyName(Display* display, Window window)
{
    XTextProperty property {};
    std::string text;
    if (!XGetWMName(display, window, &property) || !property.value)
        return text;
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && list && count > 0)
        text = list[0];
    if (list)
        XFreeStringList(list);
    XFree(property.value);
    return text;
}

class Sampler {
public:
    ~Sampler() { Stop(); }

    int Start(int keepClicks)
    {
        std::lock_guard lock(m_control);
        if (m_running)
            return 1;
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return 0;
        int opcode = 0, event = 0, error = 0;
        int major = 2, minor = 0;
        // XInput2 events arrive as generic events: without that extension
        // no press could ever be seen.
        int geOpcode = 0, geEvent = 0, geError = 0;
        if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)
            || !XQueryExtension(display, "Generic Event Extension", &geOpcode, &geEvent, &geError)
            || XIQueryVersion(display, &major, &minor) != Success || major < 2) {
            XCloseDisplay(display);
            return 0;
        }
        const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wake < 0) {
            XCloseDisplay(display);
            return 0;
        }

        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawButtonPress);
        XISetMask(bits, XI_RawButtonRelease);
        XIEventMask mask { XIAllMasterDevices, static_cast<int>(sizeof bits), bits };
        const Window root = DefaultRootWindow(display);
        XISelectEvents(display, root, &mask, 1);

        if (!g_ownDisplay.load()) {
            XErrorHandler previous = XSetErrorHandler(OnXError);
            if (previous != OnXError)
                g_previousHandler = previous;
        }
        g_ownDisplay = display;

        {
            std::lock_guard stateLock(m_state);
            m_states = clickwell::ButtonStates(DoubleClickTime(display));
            // Buttons already held when sampling starts.
            Window rootReturn, child;
            int rootX, rootY, x, y;
            unsigned int buttons = 0;
            if (XQueryPointer(display, root, &rootReturn, &child, &rootX, &rootY, &x, &y, &buttons)) {
                m_states.SetDown(clickwell::LeftButton, buttons & Button1Mask);
                m_states.SetDown(clickwell::RightButton, buttons & Button3Mask);
            }
        }
        XSync(display, False);

        m_display = display;
        m_opcode = opcode;
        m_keepClicks = keepClicks != 0;
        m_wake = wake;
        m_alive = true;
        try {
            m_thread = std::thread([this] { Run(); });
        } catch (...) {
            m_alive = false;
            Release();
            return 0;
        }
        m_running = true;
        return 1;
    }

    void Stop()
    {
        std::lock_guard lock(m_control);
        if (!m_running)
            return;
        const std::uint64_t one = 1;
        while (write(m_wake, &one, sizeof one) < 0 && errno == EINTR) { }
        m_thread.join();
        m_running = false;
        Release();
    }

    // The thread also ends by itself when the server closes the connection.
    int IsRunning() { return m_alive.load() ? 1 : 0; }

    clickwell::Report Take()
    {
        std::lock_guard lock(m_state);
        return m_states.Take();
    }

private:
    void Release()
    {
        g_ownDisplay = nullptr;
        XCloseDisplay(m_display);
        m_display = nullptr;
        close(m_wake);
        m_wake = -1;
        std::lock_guard stateLock(m_state);
        m_states = clickwell::ButtonStates();
    }

    static DWORD DoubleClickTime(Display* display)
    {
        if (const char* value = XGetDefault(display, "clickwell", "multiClickTime")) {
            char* end = nullptr;
            const long ms = std::strtol(value, &end, 10);
            if (end != value && ms > 0 && ms < 60000)
                return static_cast<DWORD>(ms);
        }
        return clickwell::DefaultDoubleClickMs;
    }

    void Run()
    {
        Loop();
        m_alive = false;
    }

    void Loop()
    {
        for (;;) {
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                Handle(event);
            }
            pollfd fds[2] = { { ConnectionNumber(m_display), POLLIN, 0 }, { m_wake, POLLIN, 0 } };
            if (poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            if (fds[1].revents & POLLIN)
                return;
            if (fds[0].revents & (POLLERR | POLLHUP))
                return;
        }
    }

    void Handle(XEvent& event)
    {
        XGenericEventCookie& cookie = event.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != m_opcode || !XGetEventData(m_display, &cookie))
            return;
        const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
        const int button = raw->detail;
        const bool press = cookie.evtype == XI_RawButtonPress;
        const DWORD serverTime = static_cast<DWORD>(raw->time);
        XFreeEventData(m_display, &cookie);
        if (button != clickwell::LeftButton && button != clickwell::RightButton)
            return;
        if (!press) {
            std::lock_guard lock(m_state);
            m_states.OnRelease(button);
            return;
        }

        clickwell::Press p;
        p.button = button;
        p.reportTime = MonotonicMilliseconds();
        p.eventTime = serverTime;
        Window rootReturn = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int buttons = 0;
        if (XQueryPointer(m_display, DefaultRootWindow(m_display), &rootReturn, &child, &rootX, &rootY, &x, &y,
                          &buttons))
            p.point = { rootX, rootY };
        if (m_keepClicks && child)
            p.text = clickwell::CutText(Title(child));
        std::lock_guard lock(m_state);
        m_states.OnPress(p);
    }

    // The title of the top-level window `frame` (a child of the root): of
    // the client window inside it that carries WM_STATE when a window
    // manager framed it, else of the window itself.
    std::string Title(Window frame)
    {
        Window client = FindClient(frame, 3);
        if (!client)
            client = frame;
        const Atom netName = XInternAtom(m_display, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        std::string title = StringProperty(m_display, client, netName, utf8);
        if (title.empty())
            title = LegacyName(m_display, client);
        return title;
    }

    Window FindClient(Window window, int depth)
    {
        const Atom wmState = XInternAtom(m_display, "WM_STATE", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool has = XGetWindowProperty(m_display, window, wmState, 0, 0, False, AnyPropertyType, &type, &format,
                                            &count, &after, &data)
                == Success
            && type != 0;
        if (data)
            XFree(data);
        if (has)
            return window;
        if (depth == 0)
            return 0;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int childCount = 0;
        if (!XQueryTree(m_display, window, &root, &parent, &children, &childCount))
            return 0;
        Window found = 0;
        for (unsigned int i = 0; i < childCount && !found; ++i)
            found = FindClient(children[i], depth - 1);
        if (children)
            XFree(children);
        return found;
    }

    std::mutex m_control; // start and stop
    bool m_running = false;
    std::atomic<bool> m_alive { false };
    std::thread m_thread;
    Display* m_display = nullptr;
    int m_opcode = 0;
    int m_wake = -1;
    bool m_keepClicks = false;

    std::mutex m_state; // the button states, written by the sampling thread
    clickwell::ButtonStates m_states;
};

Sampler g_sampler;

} // namespace

int StartMouseSampling(int keepClicks)
{
    return g_sampler.Start(keepClicks);
}

void StopMouseSampling(void)
{
    g_sampler.Stop();
}

int IsMouseSampling(void)
{
    return g_sampler.IsRunning();
}

void GetMouseButtonStates(int* leftDown, int* rightDown, DWORD* leftPressTime, DWORD* rightPressTime,
                          DWORD* leftDoubleClickTime, DWORD* rightDoubleClickTime, char* text, VARIANT* value,
                          POINT* clickPoint)
{
    clickwell::CopyOut(g_sampler.Take(), leftDown, rightDown, leftPressTime, rightPressTime, leftDoubleClickTime,
                       rightDoubleClickTime, text, value, clickPoint);
}
