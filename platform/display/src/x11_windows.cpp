// The X11 presenter's windows: one X window for each visible top-level
// window of ours, its properties, shape and stacking, and its pixels.
//
// - Pop-ups without a caption (menus, tooltips, dropped lists, frames drawn
//   on the screen) are override-redirect windows: placed exactly, never
//   managed. Other windows are managed but undecorated (_MOTIF_WM_HINTS),
//   since the window system draws their frames and moves and sizes them
//   through its own caption and border loops.
// - Without a window manager (a bare Xvfb) everything still works: the
//   windows are placed where asked and the focus goes to the active one.
#include "x11.h"

#include <windows.h>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

#include "x11_private.h"

namespace display {

namespace {

// Window styles, as the window system gives them.
constexpr DWORD kPopup = 0x80000000;
// Two bits, one of which is kDialogFrame, so a test for a caption must compare against the whole
// mask: a style with just 0x00400000 set has a dialog frame but no caption.
constexpr DWORD kCaption = 0x00C00000;
constexpr DWORD kExTopmost = 0x00000008;
constexpr DWORD kExToolWindow = 0x00000080;
constexpr DWORD kExAppWindow = 0x00040000;
constexpr DWORD kExLayered = 0x00080000;
constexpr DWORD kDialogFrame = 0x00400000;
constexpr DWORD kLayeredColorKey = 0x1;
constexpr DWORD kLayeredAlpha = 0x2;

// Indexed by x11::AtomName, so the order here must match the enum line for line. A new atom goes
// into both lists at the same place.
const char* const g_atomNames[] = {
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "_NET_WM_NAME",
    "UTF8_STRING",
    "_MOTIF_WM_HINTS",
    "_NET_WM_STATE",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_PID",
    "_NET_WM_WINDOW_OPACITY",
    "_NET_ACTIVE_WINDOW",
    "_NET_WORKAREA",
};
// Catches a name added to one list and not the other. It compares the counts alone: two swapped
// names would still compile and give wrong atoms.
static_assert(std::size(g_atomNames) == x11::AtomCount);
::Atom g_atoms[x11::AtomCount];

// Compares in order, so the same rectangles listed differently count as a change, which merely
// sends the shape again. The size test comes first because std::equal reads as many elements from
// b as a has.
bool SameRects(const std::vector<RECT>& a, const std::vector<RECT>& b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](const RECT& x, const RECT& y) { return EqualRect(&x, &y); });
}

// The common part of two rectangles, or an empty one when they do not meet, so callers can test
// the result with IsRectEmpty instead of checking a return value.
RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r;
    if (!IntersectRect(&r, &a, &b))
        SetRectEmpty(&r);
    return r;
}

// Replaces the whole list of a property. With no values the property is deleted rather than left
// as an empty list. Xlib takes 32-bit property data as an array of longs, which is how ::Atom is
// stored, so the vector's data can be passed as it is.
void SetAtoms(Display* display, Window window, x11::AtomName property, const std::vector<::Atom>& values)
{
    if (values.empty())
        XDeleteProperty(display, window, x11::AtomOf(property));
    else
        XChangeProperty(display, window, x11::AtomOf(property), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values.data()), (int)values.size());
}

} // namespace

// Must run before the first AtomOf, since until then g_atoms holds zeros. False makes the server
// create the atoms that do not exist yet, so a missing window manager leaves no gaps in the table.
void x11::InternAtoms(Display* display)
{
    XInternAtoms(display, const_cast<char**>(g_atomNames), AtomCount, False, g_atoms);
}

::Atom x11::AtomOf(AtomName name)
{
    return g_atoms[name];
}

// Finds our record from the X id by a linear search. The result is null for a window that is not
// ours, and the pointer stays valid until PresentWindows erases the entry.
X11Presenter::Shown* X11Presenter::shownOf(unsigned long xwindow) const
{
    for (auto& [id, shown] : m_windows)
        if (shown->window == xwindow)
            return shown.get();
    return nullptr;
}

// Brings the X windows in line with the list: creates or updates each one that has a size,
// destroys those that have left the list, then settles stacking, focus and a waiting pointer grab.
// `area` is in screen coordinates and limits which pixels are sent again for windows that kept
// their size.
void X11Presenter::PresentWindows(const std::vector<TopLevelWindow>& windows, const RECT& area)
{
    // The mutex has to be recursive, because Activate, called further down, locks it again on the
    // same thread.
    std::lock_guard<std::recursive_mutex> guard(m_x);
    std::vector<uint64_t> order;
    uint64_t active = 0;
    for (const TopLevelWindow& window : windows) {
        // X refuses windows of zero width or height. An empty window is kept out of `order` too,
        // so one that was shown before and has now shrunk to nothing is destroyed by the loop
        // below.
        if (window.rect.right <= window.rect.left || window.rect.bottom <= window.rect.top)
            continue;
        order.push_back(window.id);
        auto it = m_windows.find(window.id);
        const bool created = it == m_windows.end();
        Shown* shown = created ? createWindow(window) : it->second.get();
        if (!shown)
            continue;
        // Has to be worked out before updateWindow, which overwrites shown->rect with the new
        // rectangle.
        const bool resized = created || shown->rect.right - shown->rect.left != window.rect.right - window.rect.left
            || shown->rect.bottom - shown->rect.top != window.rect.bottom - window.rect.top;
        updateWindow(*shown, window, created);
        // A new or resized window needs all its pixels, since its image is made afresh; otherwise
        // the changed area is enough. The offset turns screen into window coordinates: with the
        // window at (100, 50), a change from (120, 60) to (140, 80) becomes (20, 10) to (40, 30).
        RECT part = resized ? window.rect : Intersect(area, window.rect);
        OffsetRect(&part, -window.rect.left, -window.rect.top);
        if (!IsRectEmpty(&part))
            pushPixels(*shown, window, part);
        if (window.active)
            active = window.id;
    }
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        if (std::find(order.begin(), order.end(), it->first) == order.end()) {
            // Frees the X resources while the record still exists; the erase below then drops the
            // record itself. Forgetting the focus lets a later window with the same id be
            // activated again.
            destroyWindow(*it->second);
            if (m_focused == it->first)
                m_focused = 0;
            it = m_windows.erase(it);
        } else {
            ++it;
        }
    }
    // Stacking requests go out just when the set or order of windows changed, so a plain repaint
    // does not raise our windows over those of other programs.
    if (order != m_stack) {
        restack(windows);
        m_stack = order;
    }
    // With no active window in the list the focus stays where it is. Comparing with m_focused
    // avoids asking for the focus again on each present.
    if (active && active != m_focused)
        Activate(active);
    // A capture taken before its window showed grabs the pointer now.
    if (m_captureGrabPending && !grabPointer())
        loseCapture();
    XFlush(m_display);
}

// Gives the window the keyboard in two ways, directly and by a request to the window manager, so
// it works with or without one. A window unknown or not yet mapped is left alone and m_focused
// stays unchanged, so PresentWindows tries again on a later call.
void X11Presenter::Activate(uint64_t window)
{
    std::lock_guard<std::recursive_mutex> guard(m_x);
    auto it = m_windows.find(window);
    if (it == m_windows.end() || !it->second->mapped)
        return; // it takes the focus once it is shown
    // The active window has the keyboard, a pop-up without a caption too (a
    // menu never becomes the active window).
    Shown& shown = *it->second;
    XSetInputFocus(m_display, shown.window, RevertToParent, CurrentTime);
    // A window manager raises and activates on this request.
    XEvent message {};
    message.xclient.type = ClientMessage;
    message.xclient.window = shown.window;
    message.xclient.message_type = x11::AtomOf(x11::_NET_ACTIVE_WINDOW);
    message.xclient.format = 32;
    message.xclient.data.l[0] = 1; // from an application
    message.xclient.data.l[1] = CurrentTime;
    // Sent to the root with the substructure masks because that is where a window manager listens;
    // without one nobody selects these events and the message has no effect.
    XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    m_focused = window;
    XFlush(m_display);
}

// Makes the X window with the properties that do not change later and records it in m_windows,
// unmapped. Title, owner, styles and shape are left to updateWindow, which is told that the window
// is new and maps it at the end. Returns null when no window could be made, and then records
// nothing.
X11Presenter::Shown* X11Presenter::createWindow(const TopLevelWindow& window)
{
    auto shown = std::make_unique<Shown>();
    shown->id = window.id;
    // Both caption bits must be set to count as a caption, so a pop-up with just a dialog frame is
    // override-redirect: 0x80400000 & kCaption gives 0x00400000, not kCaption. This is decided
    // once here; updateWindow reads the flag but does not change it.
    shown->overrideRedirect = (window.style & kPopup) && (window.style & kCaption) != kCaption;
    XSetWindowAttributes attributes {};
    attributes.override_redirect = shown->overrideRedirect ? True : False;
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask
        | PointerMotionMask | StructureNotifyMask | FocusChangeMask;
    attributes.background_pixmap = 0; // the pixels come from us; no flicker of a background
    // On a resize the server keeps the old contents at the top left instead of discarding them,
    // until the new pixels arrive.
    attributes.bit_gravity = NorthWestGravity;
    const int width = window.rect.right - window.rect.left, height = window.rect.bottom - window.rect.top;
    shown->window = XCreateWindow(m_display, m_root, window.rect.left, window.rect.top, (unsigned)width,
                                  (unsigned)height, 0, CopyFromParent, InputOutput, CopyFromParent,
                                  CWOverrideRedirect | CWEventMask | CWBackPixmap | CWBitGravity, &attributes);
    if (!shown->window)
        return nullptr;
    shown->gc = XCreateGC(m_display, shown->window, 0, nullptr);
    defineCursor(*shown);
    ::Atom protocols[] = { x11::AtomOf(x11::WM_DELETE_WINDOW) };
    XSetWMProtocols(m_display, shown->window, protocols, 1);
    // No decorations: flags MWM_HINTS_DECORATIONS, decorations 0.
    long motif[5] = { 2, 0, 0, 0, 0 };
    XChangeProperty(m_display, shown->window, x11::AtomOf(x11::_MOTIF_WM_HINTS), x11::AtomOf(x11::_MOTIF_WM_HINTS), 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(motif), 5);
    // A long, not a pid_t, because Xlib reads format 32 data as longs, whatever their size on the
    // platform. The same holds for the other values passed this way.
    long pid = getpid();
    XChangeProperty(m_display, shown->window, x11::AtomOf(x11::_NET_WM_PID), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    // Files dragged from other programs come to every top-level window
    // (x11_dnd.cpp); the window system refuses where nothing takes them.
    long xdndVersion = 5;
    XChangeProperty(m_display, shown->window, XInternAtom(m_display, "XdndAware", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&xdndVersion), 1);
    XClassHint hint { const_cast<char*>("lintavo"), const_cast<char*>("Lintavo") };
    XSetClassHint(m_display, shown->window, &hint);
    // Managed windows are placed where we say, not where a manager likes.
    XSizeHints size {};
    // Claims both the user's and the program's choice of position and size, since managers tend to
    // respect the user's more.
    size.flags = PPosition | USPosition | PSize | USSize;
    size.x = window.rect.left;
    size.y = window.rect.top;
    size.width = width;
    size.height = height;
    XSetWMNormalHints(m_display, shown->window, &size);
    // Recorded now so that updateWindow, which runs next, finds the rectangle unchanged and sends
    // no needless move.
    shown->rect = window.rect;
    // Taken before the move below empties `shown`. The map owns the record from then on and the
    // caller just borrows it.
    Shown* made = shown.get();
    m_windows[window.id] = std::move(shown);
    return made;
}

// Compares each attribute with what the record last sent and passes on the differences; `created`
// forces the first sending, when the record still holds defaults that may happen to match. Mapping
// comes last, so that a window appears with its properties and shape already set.
void X11Presenter::updateWindow(Shown& shown, const TopLevelWindow& window, bool created)
{
    if (created || window.title != shown.title) {
        shown.title = window.title;
        // The title is stored twice: as UTF-8 for managers that know _NET_WM_NAME, and through
        // XStoreName as the older WM_NAME.
        XChangeProperty(m_display, shown.window, x11::AtomOf(x11::_NET_WM_NAME), x11::AtomOf(x11::UTF8_STRING), 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(window.title.data()),
                        (int)window.title.size());
        XStoreName(m_display, shown.window, window.title.c_str());
    }
    if (created || window.owner != shown.owner) {
        shown.owner = window.owner;
        // The hint needs the owner's X window, so it is set when the owner has a record at this
        // moment and removed otherwise.
        auto owner = m_windows.find(window.owner);
        if (window.owner && owner != m_windows.end())
            XSetTransientForHint(m_display, shown.window, owner->second->window);
        else
            XDeleteProperty(m_display, shown.window, XA_WM_TRANSIENT_FOR);
    }
    if (created || window.style != shown.style || window.exStyle != shown.exStyle) {
        shown.style = window.style;
        shown.exStyle = window.exStyle;
        // Set before mapping; a window manager reads them then.
        std::vector<::Atom> state;
        if (window.exStyle & kExTopmost)
            state.push_back(x11::AtomOf(x11::_NET_WM_STATE_ABOVE));
        // Tool windows stay off the taskbar, and so do owned windows unless kExAppWindow asks for
        // a place there. An unowned ordinary window is listed.
        if ((window.exStyle & kExToolWindow) || (window.owner && !(window.exStyle & kExAppWindow)))
            state.push_back(x11::AtomOf(x11::_NET_WM_STATE_SKIP_TASKBAR));
        SetAtoms(m_display, shown.window, x11::_NET_WM_STATE, state);
        // The first match wins: an override-redirect window is a menu even with the tool style,
        // and a dialog frame makes a dialog only when the window has an owner.
        x11::AtomName type = shown.overrideRedirect         ? x11::_NET_WM_WINDOW_TYPE_POPUP_MENU
            : (window.exStyle & kExToolWindow)              ? x11::_NET_WM_WINDOW_TYPE_UTILITY
            : (window.style & kDialogFrame) && window.owner ? x11::_NET_WM_WINDOW_TYPE_DIALOG
                                                            : x11::_NET_WM_WINDOW_TYPE_NORMAL;
        SetAtoms(m_display, shown.window, x11::_NET_WM_WINDOW_TYPE, { x11::AtomOf(type) });
    }
    if (!EqualRect(&shown.rect, &window.rect)) {
        shown.rect = window.rect;
        XMoveResizeWindow(m_display, shown.window, window.rect.left, window.rect.top,
                          (unsigned)(window.rect.right - window.rect.left),
                          (unsigned)(window.rect.bottom - window.rect.top));
    }
    // The layered values count only while the style is set. Without it the flags read as 0, so
    // alpha falls back to 255 and the colour key is ignored, even if old values are still in
    // `window`.
    const DWORD layered = (window.exStyle & kExLayered) ? window.layeredFlags : 0;
    const BYTE alpha = (layered & kLayeredAlpha) ? window.layeredAlpha : 255;
    if (created || alpha != shown.layeredAlpha) {
        shown.layeredAlpha = alpha;
        // Opaque is expressed by having no property at all.
        if (alpha == 255) {
            XDeleteProperty(m_display, shown.window, x11::AtomOf(x11::_NET_WM_WINDOW_OPACITY));
        } else {
            // Scales 0..255 to the full 32-bit range. With a 64-bit unsigned long, alpha 128 gives
            // 128 * 0xFFFFFFFF / 255 = 0x80808080; multiplying before dividing keeps the
            // precision.
            unsigned long opacity = (unsigned long)alpha * 0xFFFFFFFFul / 255;
            XChangeProperty(m_display, shown.window, x11::AtomOf(x11::_NET_WM_WINDOW_OPACITY), XA_CARDINAL, 32,
                            PropModeReplace, reinterpret_cast<unsigned char*>(&opacity), 1);
        }
    }
    // The window region, and a colour key's transparent pixels, are the
    // window's bounding and input shape: the screen shows through, and
    // clicks pass to what lies beneath.
    const bool keyed = (layered & kLayeredColorKey) != 0;
    std::vector<RECT> shape = window.region;
    bool shaped = window.hasRegion;
    if (keyed && window.pixels) {
        // A COLORREF holds red in its low byte while the pixels hold blue there, so the outer two
        // bytes change places: 0x00112233 becomes 0x332211. The pixels' top byte is masked off in
        // the comparisons below.
        const uint32_t key
            = (window.layeredKey & 0xFF) << 16 | (window.layeredKey & 0xFF00) | (window.layeredKey >> 16 & 0xFF);
        std::vector<RECT> opaque;
        for (int y = 0; y < window.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const BYTE*>(window.pixels)
                                                                + (size_t)y * window.stride);
            // Gathers each row's runs of pixels that differ from the key into rectangles one pixel
            // high. For a row of key, key, A, A, key, B the runs are 2 to 4 and 5 to 6. The start
            // test drops the empty run left when a row ends in key pixels.
            for (int x = 0; x < window.width;) {
                while (x < window.width && (row[x] & 0xFFFFFF) == key)
                    ++x;
                const int start = x;
                while (x < window.width && (row[x] & 0xFFFFFF) != key)
                    ++x;
                if (x > start)
                    opaque.push_back(RECT { start, y, x, y + 1 });
            }
        }
        // With a region as well, a pixel shows only if it is in the region and not of the key
        // colour, hence the intersection of each run with each region rectangle. The result may be
        // empty, which hides the window entirely but still counts as shaped.
        if (shaped) {
            std::vector<RECT> both;
            for (const RECT& a : opaque)
                for (const RECT& b : shape) {
                    RECT r = Intersect(a, b);
                    if (!IsRectEmpty(&r))
                        both.push_back(r);
                }
            shape = std::move(both);
        } else {
            shape = std::move(opaque);
        }
        shaped = true;
    }
    // Without the shape extension nothing is sent and the record keeps no region, so
    // ShowScreenDrawing then takes the whole rectangle as covering, which matches what the server
    // shows.
    if (m_shapeEvent >= 0 && (created || shaped != shown.hasRegion || !SameRects(shape, shown.region))) {
        shown.hasRegion = shaped;
        shown.region = shape;
        // A mask of 0 (None) with ShapeSet removes the shape, making the window a full rectangle
        // again. That differs from an empty list of rectangles, which would leave nothing visible.
        if (!shaped) {
            XShapeCombineMask(m_display, shown.window, ShapeBounding, 0, 0, 0, ShapeSet);
            XShapeCombineMask(m_display, shown.window, ShapeInput, 0, 0, 0, ShapeSet);
        } else {
            std::vector<XRectangle> rects;
            rects.reserve(shape.size());
            for (const RECT& r : shape)
                rects.push_back(XRectangle { (short)r.left, (short)r.top, (unsigned short)(r.right - r.left),
                                             (unsigned short)(r.bottom - r.top) });
            // The input shape is set along with the bounding one, so that clicks and visible
            // pixels agree. Unsorted promises the server nothing about the order of the
            // rectangles, which holds for any region given.
            for (int kind : { ShapeBounding, ShapeInput })
                XShapeCombineRectangles(m_display, shown.window, kind, 0, 0, rects.data(), (int)rects.size(), ShapeSet,
                                        Unsorted);
        }
    }
    if (!shown.mapped) {
        XMapWindow(m_display, shown.window);
        shown.mapped = true;
    }
}

// Copies `area` (window coordinates) of the window's pixels into its image
// and pushes it to the server.
void X11Presenter::pushPixels(Shown& shown, const TopLevelWindow& window, const RECT& requested)
{
    if (!window.pixels)
        return;
    const int width = window.rect.right - window.rect.left, height = window.rect.bottom - window.rect.top;
    // The image is kept as long as the window's size stays the same and is rebuilt on a resize. It
    // holds the whole window, so a later push can send any part of it.
    if (!shown.image || shown.image->width != width || shown.image->height != height) {
        if (shown.image) {
            if (shown.segment) {
                XShmDetach(m_display, shown.segment);
                shmdt(shown.segment->shmaddr);
                delete shown.segment;
                shown.segment = nullptr;
                // XDestroyImage frees the data pointer with the image. Shared memory did not come
                // from malloc and has already been detached, so the pointer must be cleared first.
                shown.image->data = nullptr;
            }
            XDestroyImage(shown.image);
            shown.image = nullptr;
        }
        Visual* visual = static_cast<Visual*>(m_visual);
        // Shared memory spares sending the pixels through the connection. When any step of setting
        // it up fails, shown.image stays null and the plain image below is made instead.
        if (m_shm) {
            auto* segment = new XShmSegmentInfo {};
            XImage* image = XShmCreateImage(m_display, visual, m_depth, ZPixmap, nullptr, segment, (unsigned)width,
                                            (unsigned)height);
            bool attached = false;
            if (image) {
                segment->shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * image->height, IPC_CREAT | 0600);
                if (segment->shmid >= 0) {
                    segment->shmaddr = image->data = (char*)shmat(segment->shmid, nullptr, 0);
                    segment->readOnly = False;
                    attached = segment->shmaddr != (char*)-1 && XShmAttach(m_display, segment);
                    // Waits until the server has handled the attach request, because the next step
                    // marks the segment for removal by id.
                    if (attached)
                        XSync(m_display, False);
                    // Removal takes effect when the last process detaches, so the memory goes away
                    // even if we end without cleaning up. On a failed attach it frees the segment
                    // as soon as our own mapping is gone.
                    shmctl(segment->shmid, IPC_RMID, nullptr);
                    if (!attached && segment->shmaddr != (char*)-1)
                        shmdt(segment->shmaddr);
                }
            }
            if (attached) {
                shown.image = image;
                shown.segment = segment;
            } else {
                if (image) {
                    image->data = nullptr;
                    XDestroyImage(image);
                }
                delete segment;
            }
        }
        if (!shown.image) {
            const int bits = m_depth == 16 ? 16 : 32;
            // Zeroed, so parts the window's pixels never reach hold a defined value. The image
            // takes the buffer over and XDestroyImage frees it; if no image could be made, it is
            // freed here.
            char* data = static_cast<char*>(calloc((size_t)width * height, (size_t)bits / 8));
            shown.image = XCreateImage(m_display, visual, (unsigned)m_depth, ZPixmap, 0, data, (unsigned)width,
                                       (unsigned)height, bits, 0);
            if (!shown.image) {
                free(data);
                return;
            }
        }
    }
    // Limited to the window and to the pixel buffer, whose size can differ from the window's
    // rectangle, so that neither is read or written past its end.
    RECT area = Intersect(requested, RECT { 0, 0, std::min(width, window.width), std::min(height, window.height) });
    if (IsRectEmpty(&area))
        return;
    XImage* image = shown.image;
    for (int y = area.top; y < area.bottom; ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(reinterpret_cast<const BYTE*>(window.pixels)
                                                             + (size_t)y * window.stride);
        char* to = image->data + (size_t)y * image->bytes_per_line;
        // A 32-bit image takes the pixels as they are, otherwise each is narrowed to 5-6-5:
        // 0xFF8040 becomes 0xFC08. Rows are found by byte strides on both sides, which need not be
        // equal.
        if (image->bits_per_pixel == 32)
            std::memcpy(reinterpret_cast<uint32_t*>(to) + area.left, from + area.left,
                        (size_t)(area.right - area.left) * 4);
        else
            for (int x = area.left; x < area.right; ++x)
                reinterpret_cast<uint16_t*>(to)[x] = x11::Narrow565(from[x]);
    }
    putImage(shown, area);
}

// Sends part of the stored image, in window coordinates, to the same place in the window. It reads
// nothing but the image, so the caller must have updated that first; the request is clipped to the
// image.
void X11Presenter::putImage(Shown& shown, const RECT& requested)
{
    if (!shown.image)
        return;
    RECT area = Intersect(requested, RECT { 0, 0, shown.image->width, shown.image->height });
    if (IsRectEmpty(&area))
        return;
    const unsigned width = (unsigned)(area.right - area.left), height = (unsigned)(area.bottom - area.top);
    if (shown.segment)
        XShmPutImage(m_display, shown.window, shown.gc, shown.image, area.left, area.top, area.left, area.top, width,
                     height, False);
    else
        XPutImage(m_display, shown.window, shown.gc, shown.image, area.left, area.top, area.left, area.top, width,
                  height);
}

// Releases what createWindow and pushPixels made, the shared memory before the image that points
// to it. The record is reset to defaults but stays in m_windows; the caller erases it.
void X11Presenter::destroyWindow(Shown& shown)
{
    if (shown.image) {
        if (shown.segment) {
            XShmDetach(m_display, shown.segment);
            shmdt(shown.segment->shmaddr);
            delete shown.segment;
            shown.image->data = nullptr;
        }
        XDestroyImage(shown.image);
    }
    if (shown.gc)
        XFreeGC(m_display, shown.gc);
    XDestroyWindow(m_display, shown.window);
    shown = Shown {};
}

// Expects the topmost window first. The first is raised above its siblings and XRestackWindows
// then puts each of the others below the one before it. Windows without a record, such as empty
// ones, are left out.
void X11Presenter::restack(const std::vector<TopLevelWindow>& windows)
{
    std::vector<Window> order;
    for (const TopLevelWindow& window : windows) {
        auto it = m_windows.find(window.id);
        if (it != m_windows.end())
            order.push_back(it->second->window);
    }
    if (!order.empty()) {
        XRaiseWindow(m_display, order.front());
        XRestackWindows(m_display, order.data(), (int)order.size());
    }
}

} // namespace display

namespace display {

// What GDI drew on the screen surface over our windows (the surface holds
// them as composed), copied into each window's image where its visible part
// differs and pushed. The images then show what the screen DC holds, so
// that drawing an inverted outline again takes it away. The server's
// stacking tells what is visible: where another program's window lies over
// ours, the surface may hold that window's pixels (read from the screen),
// which must not become ours.
void X11Presenter::ShowScreenDrawing()
{
    std::lock_guard<std::recursive_mutex> guard(m_x);
    const uint32_t* screen = Pixels();
    // Stride() is in bytes; dividing by 4 gives pixels, so that rows can be stepped through with
    // the uint32_t pointer.
    const size_t screenStride = (size_t)Stride() / 4;
    const RECT bounds { 0, 0, Width(), Height() };
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, m_root, &root, &parent, &children, &count))
        return;
    // Our windows by the root's child holding them (a manager's frame, or
    // the window itself).
    std::map<Window, Shown*> holders;
    for (auto& [id, shown] : m_windows) {
        // A window without an image has nothing to compare with or to copy into, so it is not
        // looked for in the stacking order.
        if (!shown->mapped || !shown->image)
            continue;
        Window at = shown->window;
        // Climbs from our window towards the root until the parent is the root, four steps at
        // most. Under a window manager that ends at the frame around our window, without one at
        // the window itself. Each query also allocates a list of children that must be freed.
        for (int depth = 0; depth < 4; ++depth) {
            Window up = 0, *inner = nullptr;
            unsigned innerCount = 0;
            if (!XQueryTree(m_display, at, &root, &up, &inner, &innerCount))
                break;
            if (inner)
                XFree(inner);
            if (up == m_root || !up)
                break;
            at = up;
        }
        holders[at] = shown.get();
    }
    size_t left = holders.size(); // our windows not yet met, from the top down
    std::vector<RECT> above;      // what hides the windows below, screen coordinates
    std::vector<char> covered;
    // XQueryTree lists the root's children bottom to top.
    for (unsigned i = count; i-- > 0 && left > 0;) {
        // Going from the top down means that when a window is reached, `above` already lists what
        // lies over it. The walk ends once all our windows have been met, since what lies below
        // them hides nothing of ours.
        auto held = holders.find(children[i]);
        Shown* ours = held == holders.end() ? nullptr : held->second;
        if (!ours) {
            XWindowAttributes attributes;
            // Unmapped and input-only windows show no pixels and so hide nothing; m_confine is
            // passed over as well. The position is that of the outer corner, so the border counts
            // twice in the size: x 100, width 200 and border 1 cover 100 to 302.
            if (children[i] != m_confine && XGetWindowAttributes(m_display, children[i], &attributes)
                && attributes.map_state == IsViewable && attributes.c_class == InputOutput)
                above.push_back(RECT { attributes.x, attributes.y,
                                       attributes.x + attributes.width + 2 * attributes.border_width,
                                       attributes.y + attributes.height + 2 * attributes.border_width });
            continue;
        }
        --left;
        Shown& shown = *ours;
        XImage* image = shown.image;
        // A translucent window's pixels on the screen are blended with what
        // lies below: it keeps its own and hides the windows below.
        const bool translucent = shown.layeredAlpha < 255;
        // Clipped to the screen and also to the image, which can be smaller than the rectangle if
        // the window was resized without new pixels.
        const RECT area = Intersect(
            Intersect(shown.rect, bounds),
            RECT { shown.rect.left, shown.rect.top, shown.rect.left + image->width, shown.rect.top + image->height });
        // Starts inside out, so the first differing pixel sets all four edges. With none, left
        // stays greater than right and nothing is pushed below.
        RECT changed { INT_MAX, INT_MAX, INT_MIN, INT_MIN };
        covered.assign((size_t)std::max<LONG>(area.right - area.left, 0), 0);
        for (LONG y = area.top; y < area.bottom && !translucent; ++y) {
            // One flag for each column of `area`, rebuilt for each row from the rectangles
            // crossing it, so overlapping rectangles need no merging.
            std::fill(covered.begin(), covered.end(), 0);
            for (const RECT& r : above)
                if (y >= r.top && y < r.bottom)
                    for (LONG x = std::max(r.left, area.left); x < std::min(r.right, area.right); ++x)
                        covered[(size_t)(x - area.left)] = 1;
            const uint32_t* from = screen + (size_t)y * screenStride;
            char* row = image->data + (size_t)(y - shown.rect.top) * image->bytes_per_line;
            for (LONG x = area.left; x < area.right; ++x) {
                if (covered[(size_t)(x - area.left)])
                    continue;
                const LONG ix = x - shown.rect.left;
                bool differs;
                if (image->bits_per_pixel == 32) {
                    uint32_t& to = reinterpret_cast<uint32_t*>(row)[ix];
                    // The top byte is no part of the colour and is ignored, so a difference in it
                    // alone causes no push.
                    differs = ((to ^ from[x]) & 0x00FFFFFF) != 0;
                    if (differs)
                        to = from[x];
                } else {
                    uint16_t& to = reinterpret_cast<uint16_t*>(row)[ix];
                    // Compared after narrowing, since two screen colours that fall on the same
                    // 16-bit value look alike in the window.
                    const uint16_t narrow = x11::Narrow565(from[x]);
                    differs = to != narrow;
                    to = narrow;
                }
                if (differs) {
                    changed.left = std::min(changed.left, x);
                    changed.right = std::max(changed.right, x + 1);
                    changed.top = std::min(changed.top, y);
                    changed.bottom = std::max(changed.bottom, y + 1);
                }
            }
        }
        // One rectangle around all the changes is sent, moved from screen to window coordinates.
        // It may include covered pixels, but the image kept its own values for those.
        if (changed.left < changed.right)
            putImage(shown,
                     RECT { changed.left - shown.rect.left, changed.top - shown.rect.top,
                            changed.right - shown.rect.left, changed.bottom - shown.rect.top });
        // What is ours of the window hides the windows below.
        if (shown.hasRegion)
            for (const RECT& part : shown.region)
                above.push_back(RECT { part.left + shown.rect.left, part.top + shown.rect.top,
                                       part.right + shown.rect.left, part.bottom + shown.rect.top });
        else
            above.push_back(shown.rect);
    }
    if (children)
        XFree(children);
    XFlush(m_display);
}

} // namespace display
