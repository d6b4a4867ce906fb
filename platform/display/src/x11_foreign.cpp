// The X11 presenter's foreign windows: other programs' windows, found among
// the root's mapped children, topmost first.
#include "x11.h"

#include <windows.h>

namespace display {
// Xlib's stacking modes are the macros Above and Below.
constexpr Layer kUpper = Layer::Above;
// Both constants must stay ahead of x11_private.h: once the macros exist, Layer::Above and
// Layer::Below no longer compile, so the code further down uses kUpper and kLower.
constexpr Layer kLower = Layer::Below;
} // namespace display

#include "x11_private.h"

namespace display {

namespace {

// A text property as UTF-8 (_NET_WM_NAME) or as its own bytes (WM_NAME).
std::string TextProperty(Display* display, Window window, ::Atom property, ::Atom type)
{
    ::Atom actual;
    int format;
    unsigned long items = 0, after;
    unsigned char* data = nullptr;
    std::string text;
    // The length counts 32-bit units, so at most 16 KB of text is read. A property that is absent
    // or of another type yields no items and so an empty string, which lets describe fall back
    // from one name to the other.
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actual, &format, &items, &after, &data)
            == Success
        && data && format == 8)
        text.assign(reinterpret_cast<const char*>(data), items);
    if (data)
        XFree(data);
    return text;
}

bool HasProperty(Display* display, Window window, ::Atom property)
{
    int count = 0;
    ::Atom* properties = XListProperties(display, window, &count);
    bool found = false;
    for (int i = 0; i < count && !found; ++i)
        found = properties[i] == property;
    if (properties)
        XFree(properties);
    return found;
}

// The client window inside a window manager's frame: the window itself
// when it carries WM_STATE, else the first descendant that does.
Window ClientOf(Display* display, Window window, ::Atom wmState, int depth = 0)
{
    // The depth limit ends the search four levels below the starting window. A window returned
    // here may therefore lack WM_STATE.
    if (HasProperty(display, window, wmState) || depth > 3)
        return window;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        // Counting down visits the topmost child first, and the first match ends the search.
        for (unsigned i = count; i-- > 0 && !found;) {
            Window inner = ClientOf(display, children[i], wmState, depth + 1);
            // ClientOf returns its own argument both when that window carries WM_STATE and when
            // nothing was found, so the property is checked again to tell the two apart.
            if (inner != children[i] || HasProperty(display, inner, wmState))
                found = inner;
        }
    }
    if (children)
        XFree(children);
    return found ? found : window;
}

} // namespace

bool X11Presenter::shapeContains(unsigned long xwindow, POINT local) const
{
    // With a negative m_shapeEvent no shape is asked for, and the caller's rectangle test alone
    // decides.
    if (m_shapeEvent < 0)
        return true;
    int count = 0, ordering = 0;
    // The input shape is where the window takes clicks. An overlay with an empty one gives no
    // rectangles and so contains no point, which lets ForeignWindowAt look through it.
    XRectangle* rects = XShapeGetRectangles(m_display, xwindow, ShapeInput, &count, &ordering);
    bool inside = false;
    for (int i = 0; i < count && !inside; ++i)
        inside = local.x >= rects[i].x && local.y >= rects[i].y && local.x < rects[i].x + rects[i].width
            && local.y < rects[i].y + rects[i].height;
    if (rects)
        XFree(rects);
    return inside;
}

std::optional<ForeignWindow> X11Presenter::describe(unsigned long xwindow, Layer layer) const
{
    XWindowAttributes attributes;
    // The window may have vanished since the caller listed it, so failing attributes just mean
    // there is nothing to describe. m_confine is left out here for every caller.
    if (!XGetWindowAttributes(m_display, xwindow, &attributes) || attributes.map_state != IsViewable
        || attributes.c_class != InputOutput || xwindow == m_confine)
        return std::nullopt;
    ForeignWindow window;
    // X resource ids fit in 32 bits even where unsigned long is wider, so the cast loses nothing.
    window.id = (uint32_t)xwindow;
    // The root's child is the whole window as shown, a manager's frame
    // included.
    window.rect = RECT { attributes.x, attributes.y, attributes.x + attributes.width + 2 * attributes.border_width,
                         attributes.y + attributes.height + 2 * attributes.border_width };
    window.layer = layer;
    // Title and class belong to the client, while the id and rectangle above stay those of the
    // root's child.
    const Window client = ClientOf(m_display, xwindow, XInternAtom(m_display, "WM_STATE", False));
    window.title = TextProperty(m_display, client, x11::AtomOf(x11::_NET_WM_NAME), x11::AtomOf(x11::UTF8_STRING));
    if (window.title.empty())
        window.title = TextProperty(m_display, client, XA_WM_NAME, XA_STRING);
    XClassHint hint {};
    if (XGetClassHint(m_display, client, &hint)) {
        if (hint.res_class)
            window.className = hint.res_class;
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return window;
}

std::optional<ForeignWindow> X11Presenter::ForeignWindowAt(POINT point, Layer layer) const
{
    std::lock_guard<std::recursive_mutex> guard(m_x);
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    std::optional<ForeignWindow> found;
    if (!XQueryTree(m_display, m_root, &root, &parent, &children, &count))
        return found;
    // Example, from the top at one point: foreign A, ours, foreign B. kUpper finds A at once;
    // kLower passes A, notes ours, then finds B. With no window of ours at the point, kLower finds
    // nothing.
    bool passedOurs = false;
    // XQueryTree lists the children bottom to top.
    for (unsigned i = count; i-- > 0 && !found;) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, children[i], &attributes) || attributes.map_state != IsViewable
            || attributes.c_class != InputOutput)
            continue;
        const POINT local { point.x - attributes.x, point.y - attributes.y };
        if (local.x < 0 || local.y < 0 || local.x >= attributes.width + 2 * attributes.border_width
            || local.y >= attributes.height + 2 * attributes.border_width || !shapeContains(children[i], local))
            continue;
        if (shownOf(children[i])) {
            passedOurs = true;
            continue;
        }
        // Above: over every window of ours at the point; Below: under one.
        if ((layer == kUpper) != passedOurs)
            found = describe(children[i], layer);
        else if (layer == kUpper)
            break;
    }
    if (children)
        XFree(children);
    return found;
}

std::optional<ForeignWindow> X11Presenter::FindForeignWindow(uint32_t id) const
{
    // The list is built afresh on each call, so an id whose window has closed or been unmapped is
    // not found.
    for (const ForeignWindow& window : ForeignWindows())
        if (window.id == id)
            return window;
    return std::nullopt;
}

std::vector<ForeignWindow> X11Presenter::ForeignWindows() const
{
    std::lock_guard<std::recursive_mutex> guard(m_x);
    std::vector<ForeignWindow> windows;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, m_root, &root, &parent, &children, &count))
        return windows;
    // Those above the topmost window of ours are in the upper layer.
    unsigned topmostOurs = 0;
    // A separate flag is needed because index 0 is a valid place for our window. Without any
    // window of ours, every foreign window is in the lower layer.
    bool anyOurs = false;
    for (unsigned i = 0; i < count; ++i)
        if (shownOf(children[i])) {
            // The last assignment wins, as the children come bottom to top. With P, ours, Q, ours,
            // R this ends at 3: only R is upper, while Q, between two of ours, is lower.
            topmostOurs = i;
            anyOurs = true;
        }
    for (unsigned i = 0; i < count; ++i)
        if (!shownOf(children[i]))
            if (auto window = describe(children[i], anyOurs && i > topmostOurs ? kUpper : kLower))
                windows.push_back(*window);
    if (children)
        XFree(children);
    return windows;
}

std::optional<ForeignWindow> X11Presenter::ActiveForeignWindow() const
{
    std::lock_guard<std::recursive_mutex> guard(m_x);
    // A window manager names the active client; without one the window
    // with the keyboard focus is the active one.
    Window active = 0;
    ::Atom actual;
    int format;
    unsigned long items = 0, after;
    unsigned char* data = nullptr;
    // Xlib hands back format 32 items as longs, whatever their size, hence the cast to unsigned
    // long below.
    if (XGetWindowProperty(m_display, m_root, x11::AtomOf(x11::_NET_ACTIVE_WINDOW), 0, 1, False, XA_WINDOW, &actual,
                           &format, &items, &after, &data)
            == Success
        && data && format == 32 && items == 1)
        active = (Window) * reinterpret_cast<unsigned long*>(data);
    if (data)
        XFree(data);
    if (!active) {
        int revert;
        XGetInputFocus(m_display, &active, &revert);
        // PointerRoot means the focus follows the pointer; it is a special value and not a window
        // that could be queried.
        if (active == PointerRoot)
            active = 0;
    }
    // Up to the root's child that holds it: the window as listed (a
    // manager's frame, or the client itself).
    while (active && active != m_root) {
        // Example: for a client inside a frame, the first round moves active to the frame, and the
        // second sees the root as its parent and stops there.
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, active, &root, &parent, &children, &count))
            return std::nullopt;
        if (children)
            XFree(children);
        if (parent == m_root)
            break;
        active = parent;
    }
    // The active window may be one of ours, which is no foreign window, or the root itself when it
    // has the focus.
    if (!active || active == m_root || shownOf(active))
        return std::nullopt;
    // The layer is fixed here, not worked out from the stacking as ForeignWindows does.
    return describe(active, kLower);
}

uint32_t X11Presenter::PlaceForeignWindow(ForeignWindow, std::string* error)
{
    // The caller may pass null when it wants no text; the returned 0 alone says that nothing was
    // placed.
    if (error)
        *error = "other programs' windows on an X server are their own; none can be placed";
    return 0;
}

bool X11Presenter::MoveForeignWindow(uint32_t, const RECT&)
{
    // Refused without a request to the server, as is removal below.
    return false;
}

bool X11Presenter::RemoveForeignWindow(uint32_t)
{
    return false;
}

} // namespace display
