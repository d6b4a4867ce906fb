// The X11 presenter's side of files dragged from other programs (XDND,
// version 5): our top-level X windows are XdndAware; XdndEnter starts a drag
// (the source offers text/uri-list or we refuse it), its list is fetched
// through XdndSelection, each XdndPosition becomes a Drag Over event for the
// window system, whose answer (AnswerDrag) goes back as XdndStatus, and
// XdndDrop becomes a Drag Drop event answered with XdndFinished.
//
// What another program sends is outside input: a message that names no
// drag of ours, a list larger than 1 MB, or a list without a single file of
// this host is refused, and each URI is checked before it becomes a path.
#include "x11.h"

#include <win32/com.h>
#include <windows.h>

#include <unistd.h>

#include <cctype>
#include <cstring>

#include "x11_private.h"

namespace display {

namespace {

constexpr long kXdndVersion = 5;
constexpr long kMaxListWords = (1 << 20) / 4; // the uri list, at most 1 MB
constexpr long kMaxTypes = 256;

::Atom Named(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

// The path a file URI of this host names, or "" for any other URI and for
// one that is malformed (a bad escape, an escaped zero, a relative path).
std::string PathOfUri(const std::string& uri, const std::string& host)
{
    const std::string scheme = "file://";
    if (uri.size() <= scheme.size() || strncasecmp(uri.c_str(), scheme.c_str(), scheme.size()) != 0)
        return "";
    const size_t slash = uri.find('/', scheme.size());
    if (slash == std::string::npos)
        return "";
    const std::string authority = uri.substr(scheme.size(), slash - scheme.size());
    if (!authority.empty() && strcasecmp(authority.c_str(), "localhost") != 0
        && (host.empty() || strcasecmp(authority.c_str(), host.c_str()) != 0))
        return "";
    std::string path;
    for (size_t i = slash; i < uri.size(); ++i) {
        const char c = uri[i];
        if (c == '?' || c == '#')
            return ""; // a query or fragment names no file
        if (c != '%') {
            if ((unsigned char)c < 0x20)
                return "";
            path += c;
            continue;
        }
        if (i + 2 >= uri.size() || !std::isxdigit((unsigned char)uri[i + 1])
            || !std::isxdigit((unsigned char)uri[i + 2]))
            return "";
        const char byte = (char)std::stoi(uri.substr(i + 1, 2), nullptr, 16);
        if (byte == 0)
            return "";
        path += byte;
        i += 2;
    }
    return path;
}

std::string HostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return "";
    return name;
}

} // namespace

namespace x11 {

// The files of a text/uri-list (RFC 2483: one URI a line, CRLF or LF, lines
// starting with '#' are comments): those of this host, in order.
std::vector<std::string> FilesOfUriList(const std::string& list)
{
    const std::string host = HostName();
    std::vector<std::string> files;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('\n', start);
        if (end == std::string::npos)
            end = list.size();
        std::string line = list.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::string path = PathOfUri(line, host);
        if (!path.empty())
            files.push_back(std::move(path));
    }
    return files;
}

} // namespace x11

void X11Presenter::dndReset()
{
    m_drag = Drag {};
}

// The window system hears that the drag has gone, when it heard of it.
void X11Presenter::dndLeave()
{
    if (!m_drag.entered)
        return;
    InputEvent leave;
    leave.kind = InputEvent::Kind::Drag;
    leave.drag = InputEvent::DragStep::Leave;
    Inject(leave);
}

void X11Presenter::dndMessage(void* data)
{
    XClientMessageEvent& message = static_cast<XEvent*>(data)->xclient;
    if (message.format != 32)
        return;
    const ::Atom type = message.message_type;
    const unsigned long source = (unsigned long)message.data.l[0];
    if (type == Named(m_display, "XdndEnter")) {
        if (!shownOf(message.window))
            return;
        dndLeave();
        dndReset();
        m_drag.source = source;
        m_drag.target = message.window;
        m_drag.version = (int)std::min<long>(kXdndVersion, (message.data.l[1] >> 24) & 0xFF);
        const ::Atom uriList = Named(m_display, "text/uri-list");
        if (message.data.l[1] & 1) {
            // More than three types: the source's XdndTypeList lists them.
            ::Atom actual;
            int format;
            unsigned long count = 0, after = 0;
            unsigned char* types = nullptr;
            x11::LastError() = 0;
            if (XGetWindowProperty(m_display, source, Named(m_display, "XdndTypeList"), 0, kMaxTypes, False, XA_ATOM,
                                   &actual, &format, &count, &after, &types)
                    == Success
                && types && format == 32)
                for (unsigned long i = 0; i < count; ++i)
                    m_drag.uriList |= reinterpret_cast<const ::Atom*>(types)[i] == uriList;
            if (types)
                XFree(types);
        } else {
            for (int i = 2; i < 5; ++i)
                m_drag.uriList |= (::Atom)message.data.l[i] == uriList;
        }
        m_drag.uriList = m_drag.uriList && m_drag.version >= 2; // older sources are refused
        if (m_drag.uriList) {
            m_drag.fetching = true;
            XConvertSelection(m_display, Named(m_display, "XdndSelection"), uriList, Named(m_display, "LINTAVO_XDND"),
                              m_drag.target, CurrentTime);
            XFlush(m_display);
        }
        return;
    }
    if (!m_drag.source || source != m_drag.source || message.window != m_drag.target)
        return;
    if (type == Named(m_display, "XdndPosition")) {
        m_drag.point = POINT { (LONG)((message.data.l[2] >> 16) & 0xFFFF), (LONG)(message.data.l[2] & 0xFFFF) };
        m_drag.action = (unsigned long)message.data.l[4];
        m_drag.positionWaiting = true;
        dndPosition();
    } else if (type == Named(m_display, "XdndLeave")) {
        dndLeave();
        dndReset();
    } else if (type == Named(m_display, "XdndDrop")) {
        m_drag.dropWaiting = true;
        dndDrop();
    }
}

// The list has come (or not: then the drag is refused).
void X11Presenter::dndSelection(void* data)
{
    XSelectionEvent& event = static_cast<XEvent*>(data)->xselection;
    if (!m_drag.fetching || event.requestor != m_drag.target || event.selection != Named(m_display, "XdndSelection"))
        return;
    m_drag.fetching = false;
    m_drag.fetched = true;
    if (event.property) {
        ::Atom type;
        int format;
        unsigned long items = 0, after = 0;
        unsigned char* bytes = nullptr;
        if (XGetWindowProperty(m_display, m_drag.target, event.property, 0, kMaxListWords, True, AnyPropertyType, &type,
                               &format, &items, &after, &bytes)
                == Success
            && bytes && format == 8 && after == 0)
            m_drag.paths = x11::FilesOfUriList(std::string(reinterpret_cast<const char*>(bytes), items));
        if (bytes)
            XFree(bytes);
    }
    dndPosition();
    dndDrop();
}

// The latest position goes to the window system once the list is there
// and no answer is outstanding; without files it is refused at once.
void X11Presenter::dndPosition()
{
    if (!m_drag.positionWaiting || m_drag.awaitingStatus || m_drag.awaitingFinish)
        return;
    if (!m_drag.uriList || (m_drag.fetched && m_drag.paths.empty())) {
        m_drag.positionWaiting = false;
        dndStatus(0);
        return;
    }
    if (!m_drag.fetched)
        return;
    m_drag.positionWaiting = false;
    m_drag.awaitingStatus = true;
    m_drag.entered = true;
    InputEvent over;
    over.kind = InputEvent::Kind::Drag;
    over.drag = InputEvent::DragStep::Over;
    over.point = m_drag.point;
    over.paths = m_drag.paths;
    const ::Atom action = (::Atom)m_drag.action;
    // The source's action as the effect it allows.
    over.effects = action == Named(m_display, "XdndActionMove") ? DROPEFFECT_MOVE
        : action == Named(m_display, "XdndActionLink")          ? DROPEFFECT_LINK
                                                                : DROPEFFECT_COPY;
    Inject(over);
}

// A drop is taken once every position has its answer; refused when the
// last answer was, or when there are no files.
void X11Presenter::dndDrop()
{
    if (!m_drag.dropWaiting || m_drag.awaitingStatus || m_drag.awaitingFinish || m_drag.fetching)
        return;
    m_drag.dropWaiting = false;
    if (!m_drag.entered || m_drag.effect == 0 || m_drag.paths.empty()) {
        dndLeave();
        dndFinished(0);
        dndReset();
        return;
    }
    m_drag.awaitingFinish = true;
    InputEvent drop;
    drop.kind = InputEvent::Kind::Drag;
    drop.drag = InputEvent::DragStep::Drop;
    drop.point = m_drag.point;
    drop.paths = m_drag.paths;
    drop.effects = m_drag.effect;
    Inject(drop);
}

namespace {

::Atom ActionOf(Display* display, DWORD effect)
{
    return effect & DROPEFFECT_MOVE ? Named(display, "XdndActionMove")
        : effect & DROPEFFECT_LINK  ? Named(display, "XdndActionLink")
        : effect & DROPEFFECT_COPY  ? Named(display, "XdndActionCopy")
                                    : 0;
}

} // namespace

// A message to the drag's source from our window.
void X11Presenter::dndTell(const char* type, long flags, long action, int actionAt)
{
    XEvent reply {};
    reply.xclient.type = ClientMessage;
    reply.xclient.window = m_drag.source;
    reply.xclient.message_type = Named(m_display, type);
    reply.xclient.format = 32;
    reply.xclient.data.l[0] = (long)m_drag.target;
    reply.xclient.data.l[1] = flags;
    reply.xclient.data.l[actionAt] = action;
    XSendEvent(m_display, m_drag.source, False, NoEventMask, &reply);
    XFlush(m_display);
}

// Bit 0: the drop would be taken; bit 1: send positions everywhere (the
// answer depends on the window under the point).
void X11Presenter::dndStatus(DWORD effect)
{
    dndTell("XdndStatus", (effect ? 1 : 0) | 2, (long)ActionOf(m_display, effect), 4);
}

void X11Presenter::dndFinished(DWORD effect)
{
    dndTell("XdndFinished", effect ? 1 : 0, (long)ActionOf(m_display, effect), 2);
}

void X11Presenter::AnswerDrag(DWORD effect)
{
    std::lock_guard<std::recursive_mutex> guard(m_x);
    if (m_drag.awaitingStatus) {
        m_drag.awaitingStatus = false;
        m_drag.effect = effect;
        dndStatus(effect);
        dndPosition();
        dndDrop();
    } else if (m_drag.awaitingFinish) {
        dndFinished(effect);
        dndReset();
    }
}

} // namespace display
