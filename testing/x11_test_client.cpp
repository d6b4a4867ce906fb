// Another program on the X server, for the X11 tests: a plain Xlib client.
//
//     x11_test_client X Y WIDTH HEIGHT TITLE
//
// It maps a window of that rectangle and title (class "LtTestClient"),
// draws the test pattern into it, prints "ready 0xWINDOW" once the pattern is
// on the server, then logs what happens on its standard output, one line
// each: "press X Y BUTTON" (root coordinates), "key KEYSYM", "bell". Commands
// come one a line on its standard input:
//     grab KEYSYM     grabs the key on the root (any lock state): "grabbed"
//                     or "refused"
//     ungrab KEYSYM   releases it: "ungrabbed"
//     focus           takes the keyboard focus: "focused"
//     cursor HX HY    sets a 16 x 16 pixmap cursor on its window, hot spot
//                     (HX, HY): white in the left half, black in the right,
//                     the bottom four rows transparent: "cursored"
//     grabpointer     grabs the pointer: "pointergrabbed" or "pointerrefused"
//     drag X Y URI... drags the URIs (a text/uri-list) to the window at the
//                     root point X Y as an XDND source (version 5, copy):
//                     "notaware" when it is not XdndAware; else
//                     "status ACCEPT ACTION" for the target's XdndStatus,
//                     then the drop and "finished ACCEPT ACTION" when it
//                     accepted, else the leave and "left"
// It ends when its input closes.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The code of the latest X error. A caller that wants to know about its own requests clears it
// first and syncs on both sides, as the grab command does.
int g_lastError = 0;

// Replaces Xlib's default handler, which would end the program on the first error. A refused key
// grab is an ordinary answer here.
int OnError(Display*, XErrorEvent* error)
{
    g_lastError = error->error_code;
    return 0;
}

// The pattern: red from x, green from y, blue from both.
unsigned long PatternPixel(Visual* visual, int depth, int x, int y)
{
    // The masks wrap each channel at 256. At x = 40, y = 60: red is 280 & 255 = 24, green 300 &
    // 255 = 44, blue 300 & 255 = 44. That makes 0x182C2C at depth 24, and at depth 16, with the
    // low bits cut to 5-6-5, 3 << 11 | 11 << 5 | 5 = 0x1965.
    const unsigned r = (unsigned)(x * 7) & 255, g = (unsigned)(y * 5) & 255, b = (unsigned)((x + y) * 3) & 255;
    if (depth == 16)
        return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    (void)visual;
    return r << 16 | g << 8 | b;
}

// Standard output is fully buffered when it is a pipe, so without the flush a reader waiting for
// this line would not get it.
void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// A key grab matches the modifier state exactly, so a key is grabbed once for each combination of
// Caps Lock and Mod2 (usually Num Lock). Grabbing and releasing must walk the same list.
const unsigned g_locks[] = { 0, LockMask, Mod2Mask, LockMask | Mod2Mask };

// The drag source: the list it offers and the target it is over.
struct Drag {
    std::string list;
    // Nonzero while a drag is under way. The event loop ignores client messages when it is 0, so
    // it must be set before the first message goes out and cleared when the drag ends.
    Window target = 0;
};

// Sends one XDND message. The first data word is the source window in all of them, so callers pass
// the other four. With an empty event mask the server delivers the event to the client that
// created the target window; the flush sends it without waiting for the next pass of the loop.
void SendXdnd(Display* display, Window to, const char* type, long l1, long l2, long l3, long l4, Window self)
{
    XEvent message {};
    message.xclient.type = ClientMessage;
    message.xclient.window = to;
    message.xclient.message_type = XInternAtom(display, type, False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = (long)self;
    message.xclient.data.l[1] = l1;
    message.xclient.data.l[2] = l2;
    message.xclient.data.l[3] = l3;
    message.xclient.data.l[4] = l4;
    XSendEvent(display, to, False, NoEventMask, &message);
    XFlush(display);
}

std::string AtomName(Display* display, Atom atom)
{
    // Atom 0 names nothing, and asking the server for its name would raise an error. A target that
    // refuses may well send 0 as its action.
    if (!atom)
        return "None";
    char* name = XGetAtomName(display, atom);
    std::string text = name ? name : "?";
    if (name)
        XFree(name);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6)
        return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 3;
    XSetErrorHandler(OnError);
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]), width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const int depth = DefaultDepth(display, screen);
    Visual* visual = DefaultVisual(display, screen);
    XSetWindowAttributes attributes {};
    attributes.override_redirect = True; // exactly where asked, also under a window manager
    attributes.event_mask = ExposureMask | ButtonPressMask | KeyPressMask;
    const Window window = XCreateWindow(display, root, x, y, (unsigned)width, (unsigned)height, 0, CopyFromParent,
                                        InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
    XStoreName(display, window, argv[5]);
    XClassHint hint { const_cast<char*>("lttestclient"), const_cast<char*>("LtTestClient") };
    XSetClassHint(display, window, &hint);
    // Bells are not core events, so they have to be selected through XKB.
    XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    int xkbEvent = 0, xkbError = 0, major = XkbMajorVersion, minor = XkbMinorVersion, opcode = 0;
    // The server assigns the event number of an extension at run time. The loop compares event
    // types with this xkbEvent and then looks at the XKB subtype.
    XkbQueryExtension(display, &opcode, &xkbEvent, &xkbError, &major, &minor);

    XImage* image
        = XCreateImage(display, visual, (unsigned)depth, ZPixmap, 0, nullptr, (unsigned)width, (unsigned)height, 32, 0);
    // The row length was passed as 0, so Xlib worked it out and it is known only now. The memory
    // must come from the malloc family, because XDestroyImage frees it together with the image.
    image->data = static_cast<char*>(std::calloc((size_t)image->bytes_per_line, (size_t)height));
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            XPutPixel(image, column, row, PatternPixel(visual, depth, column, row));
    GC gc = XCreateGC(display, window, 0, nullptr);
    XMapRaised(display, window);
    // The window has to be mapped before the pattern is drawn, since drawing into an unmapped
    // window is lost.
    XSync(display, False);
    XPutImage(display, window, gc, image, 0, 0, 0, 0, (unsigned)width, (unsigned)height);
    // Waits until the server has carried out the drawing, so a test that reads "ready" can look at
    // the pixels at once.
    XSync(display, False);
    char ready[64];
    std::snprintf(ready, sizeof ready, "ready 0x%lx", window);
    Say(ready);

    Drag drag;
    const Atom uriList = XInternAtom(display, "text/uri-list", False);
    const Atom xdndSelection = XInternAtom(display, "XdndSelection", False);
    std::string input;
    for (;;) {
        // Events are drained before poll because Xlib may already have read them into its own
        // queue, where poll on the connection would not see them.
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == Expose)
                XPutImage(display, window, gc, image, 0, 0, 0, 0, (unsigned)width, (unsigned)height);
            else if (event.type == ButtonPress)
                Say("press " + std::to_string(event.xbutton.x_root) + " " + std::to_string(event.xbutton.y_root) + " "
                    + std::to_string(event.xbutton.button));
            else if (event.type == KeyPress)
                Say(std::string("key ")
                    + XKeysymToString(XkbKeycodeToKeysym(display, (KeyCode)event.xkey.keycode, 0, 0)));
            else if (event.type == SelectionRequest) {
                // The target fetches the dragged list.
                XSelectionRequestEvent& request = event.xselectionrequest;
                // The property starts as None, which tells the requestor that the conversion was
                // refused. It is filled in only once the list has been stored on the requestor's
                // window, and the answer is sent either way so that the requestor does not wait in
                // vain.
                XEvent reply {};
                reply.xselection.type = SelectionNotify;
                reply.xselection.requestor = request.requestor;
                reply.xselection.selection = request.selection;
                reply.xselection.target = request.target;
                reply.xselection.time = request.time;
                if (request.selection == xdndSelection && request.target == uriList && request.property) {
                    XChangeProperty(display, request.requestor, request.property, uriList, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(drag.list.data()), (int)drag.list.size());
                    reply.xselection.property = request.property;
                }
                XSendEvent(display, request.requestor, False, NoEventMask, &reply);
            } else if (event.type == ClientMessage && drag.target) {
                const std::string type = AtomName(display, event.xclient.message_type);
                // Both XdndStatus and XdndFinished carry the accept flag in bit 0 of this word,
                // but the action sits in word 4 of the first and word 2 of the second.
                const long accept = event.xclient.data.l[1] & 1;
                if (type == "XdndStatus") {
                    Say("status " + std::to_string(accept) + " " + AtomName(display, (Atom)event.xclient.data.l[4]));
                    if (accept) {
                        // The target stays set after the drop, because its XdndFinished is still
                        // to come and would otherwise be ignored.
                        SendXdnd(display, drag.target, "XdndDrop", 0, CurrentTime, 0, 0, window);
                    } else {
                        SendXdnd(display, drag.target, "XdndLeave", 0, 0, 0, 0, window);
                        drag.target = 0;
                        Say("left");
                    }
                } else if (type == "XdndFinished") {
                    Say("finished " + std::to_string(accept) + " " + AtomName(display, (Atom)event.xclient.data.l[2]));
                    drag.target = 0;
                }
            } else if (event.type == xkbEvent && reinterpret_cast<XkbAnyEvent*>(&event)->xkb_type == XkbBellNotify)
                Say("bell");
        }
        // Requests made above may still sit in Xlib's buffer; they must go out before the program
        // sleeps.
        XFlush(display);
        pollfd fds[2] = { { ConnectionNumber(display), POLLIN, 0 }, { 0, POLLIN, 0 } };
        poll(fds, 2, 100);
        // A closed input may show up as a hang-up with no data. It has to lead to the read too,
        // which then returns 0 and ends the loop.
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buffer[256];
            ssize_t got = read(0, buffer, sizeof buffer);
            if (got <= 0)
                break;
            // A read can end in the middle of a command or hold several. Whole lines are taken off
            // the front, and the rest waits for the next read.
            input.append(buffer, (size_t)got);
            size_t end;
            while ((end = input.find('\n')) != std::string::npos) {
                std::string line = input.substr(0, end);
                input.erase(0, end + 1);
                const std::string argument = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
                const KeyCode code
                    = argument.empty() ? 0 : XKeysymToKeycode(display, XStringToKeysym(argument.c_str()));
                if (line.rfind("grab ", 0) == 0) {
                    // Errors arrive late, so this first sync collects those of earlier requests
                    // before the code is cleared. The second one, after the grabs, makes sure that
                    // their own errors are in before the answer is chosen.
                    XSync(display, False);
                    g_lastError = 0;
                    for (unsigned lock : g_locks)
                        XGrabKey(display, code, lock, root, False, GrabModeAsync, GrabModeAsync);
                    XSync(display, False);
                    Say(g_lastError == BadAccess ? "refused" : "grabbed");
                    // Another client may hold just one of the four combinations, in which case the
                    // other grabs succeeded. They are released so that "refused" leaves nothing
                    // grabbed.
                    if (g_lastError == BadAccess)
                        for (unsigned lock : g_locks)
                            XUngrabKey(display, code, lock, root);
                } else if (line.rfind("ungrab ", 0) == 0) {
                    for (unsigned lock : g_locks)
                        XUngrabKey(display, code, lock, root);
                    XSync(display, False);
                    Say("ungrabbed");
                } else if (line == "grabpointer") {
                    // Unlike a key grab, this call waits for the server's reply and returns the
                    // outcome, so no error code is needed.
                    const int status = XGrabPointer(display, window, False, ButtonPressMask, GrabModeAsync,
                                                    GrabModeAsync, 0, 0, CurrentTime);
                    XSync(display, False);
                    Say(status == GrabSuccess ? "pointergrabbed" : "pointerrefused");
                } else if (line.rfind("drag ", 0) == 0) {
                    int px = 0, py = 0, used = 0;
                    std::sscanf(line.c_str(), "drag %d %d %n", &px, &py, &used);
                    drag.list.clear();
                    for (size_t at = (size_t)used; at < line.size();) {
                        size_t end = line.find(' ', at);
                        if (end == std::string::npos)
                            end = line.size();
                        drag.list += line.substr(at, end - at) + "\r\n";
                        at = end + 1;
                    }
                    Window child = 0;
                    int cx, cy;
                    // Translating from the root to itself leaves the point as it is; the call is
                    // made for `child`, the root's direct child at that point, or 0 where there is
                    // none.
                    XTranslateCoordinates(display, root, root, px, py, &cx, &cy, &child);
                    Atom type = 0;
                    int format = 0;
                    unsigned long count = 0, after = 0;
                    unsigned char* version = nullptr;
                    if (child)
                        XGetWindowProperty(display, child, XInternAtom(display, "XdndAware", False), 0, 1, False,
                                           XA_ATOM, &type, &format, &count, &after, &version);
                    if (!version || count != 1) {
                        Say("notaware");
                    } else {
                        drag.target = child;
                        // The selection is owned before the target hears of the drag, since it may
                        // ask for the list as soon as it does. The SelectionRequest branch of the
                        // loop serves it.
                        XSetSelectionOwner(display, xdndSelection, window, CurrentTime);
                        // The top byte is the protocol version. Bit 0 stays clear, meaning that
                        // the offered types fit into the message itself; here that is one.
                        SendXdnd(display, child, "XdndEnter", 5L << 24, (long)uriList, 0, 0, window);
                        // The root point is packed with x in the upper 16 bits: (300, 200) becomes
                        // 0x012C00C8. The drag goes on in the event loop when the target's
                        // XdndStatus arrives.
                        SendXdnd(display, child, "XdndPosition", 0, (long)px << 16 | py, CurrentTime,
                                 (long)XInternAtom(display, "XdndActionCopy", False), window);
                    }
                    if (version)
                        XFree(version);
                } else if (line.rfind("cursor ", 0) == 0) {
                    int hx = 0, hy = 0;
                    std::sscanf(line.c_str(), "cursor %d %d", &hx, &hy);
                    // Bitmap rows of 2 bytes, least significant bit leftmost.
                    unsigned char source[32], mask[32];
                    // A set source bit takes the foreground colour and a clear one the background;
                    // the mask decides whether a pixel shows at all. Bytes 0xFF, 0x00 set the left
                    // eight pixels, and rows 12 to 15 have an empty mask.
                    for (int row = 0; row < 16; ++row) {
                        source[row * 2] = 0xFF;
                        source[row * 2 + 1] = 0x00;
                        mask[row * 2] = mask[row * 2 + 1] = row < 12 ? 0xFF : 0x00;
                    }
                    Pixmap shape = XCreateBitmapFromData(display, window, reinterpret_cast<char*>(source), 16, 16);
                    Pixmap visible = XCreateBitmapFromData(display, window, reinterpret_cast<char*>(mask), 16, 16);
                    XColor white {}, black {};
                    white.red = white.green = white.blue = 0xFFFF;
                    white.flags = black.flags = DoRed | DoGreen | DoBlue;
                    const Cursor cursor
                        = XCreatePixmapCursor(display, shape, visible, &white, &black, (unsigned)hx, (unsigned)hy);
                    XDefineCursor(display, window, cursor);
                    // The cursor does not need the pixmaps once it has been created, so they can
                    // go at once.
                    XFreePixmap(display, shape);
                    XFreePixmap(display, visible);
                    XSync(display, False);
                    Say("cursored");
                } else if (line.rfind("move ", 0) == 0) {
                    // "move X Y" puts the window's corner at a root point. The sync before "moved"
                    // means the server has handled the request by the time a test reads the
                    // answer.
                    int mx = 0, my = 0;
                    std::sscanf(line.c_str(), "move %d %d", &mx, &my);
                    XMoveWindow(display, window, mx, my);
                    XSync(display, False);
                    Say("moved");
                } else if (line == "focus") {
                    // The server refuses focus to a window that is not viewable; this one was
                    // mapped before any command is read. "focused" says that the request was
                    // processed, since an error would only be recorded.
                    XSetInputFocus(display, window, RevertToParent, CurrentTime);
                    XSync(display, False);
                    Say("focused");
                }
            }
        }
    }
    // Frees the pixel memory as well, so it has no free of its own.
    XDestroyImage(image);
    XFreeGC(display, gc);
    XCloseDisplay(display);
    return 0;
}
