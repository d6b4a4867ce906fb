// The X11 presenter's clipboard: the CLIPBOARD selection, owned for what
// this process offers, and fetched from the program that owns it.
#include "x11.h"

#include <windows.h>

#include <algorithm>
#include <chrono>

#include "x11_private.h"

namespace display {

namespace {

::Atom AtomNamed(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

std::string NameOf(Display* display, ::Atom atom)
{
    char* name = atom ? XGetAtomName(display, atom) : nullptr;
    std::string text = name ? name : "";
    if (name)
        XFree(name);
    return text;
}

} // namespace

void X11Presenter::OwnClipboard(std::vector<std::string> targets, ClipboardProvider provide)
{
    std::lock_guard<std::recursive_mutex> guard(m_x);
    m_offered = std::move(targets);
    m_provide = std::move(provide);
    XSetSelectionOwner(m_display, AtomNamed(m_display, "CLIPBOARD"), m_selectionWindow, CurrentTime);
    // Once this returns the server has made us the owner: a program asked
    // to paste next asks us, not the owner before.
    XSync(m_display, False);
}

// Another program asks for a target: TARGETS lists what we offer, any
// offered target gets its bytes in the property asked for.
void X11Presenter::selectionRequest(void* data)
{
    XSelectionRequestEvent& request = static_cast<XEvent*>(data)->xselectionrequest;
    XEvent reply {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = 0;
    const ::Atom property = request.property ? request.property : request.target;
    const std::string target = NameOf(m_display, request.target);
    if (target == "TARGETS") {
        std::vector<::Atom> atoms = { request.target };
        for (const std::string& offered : m_offered)
            atoms.push_back(AtomNamed(m_display, offered.c_str()));
        XChangeProperty(m_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.data()), (int)atoms.size());
        reply.xselection.property = property;
    } else if (m_provide && std::find(m_offered.begin(), m_offered.end(), target) != m_offered.end()) {
        if (std::optional<std::string> bytes = m_provide(target)) {
            XChangeProperty(m_display, request.requestor, property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(bytes->data()), (int)bytes->size());
            reply.xselection.property = property;
        }
    }
    XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
    XFlush(m_display);
}

void X11Presenter::selectionNotify(void* data)
{
    XSelectionEvent& event = static_cast<XEvent*>(data)->xselection;
    if (event.requestor != m_selectionWindow)
        return;
    std::optional<std::string> result;
    if (event.property) {
        ::Atom type;
        int format;
        unsigned long items = 0, after = 0;
        unsigned char* bytes = nullptr;
        // The whole property in one read (a block sent in parts, INCR, is
        // not read).
        const bool got = XGetWindowProperty(m_display, m_selectionWindow, event.property, 0, 0x7FFFFFFF / 4, True,
                                            AnyPropertyType, &type, &format, &items, &after, &bytes)
            == Success;
        if (got && type == AtomNamed(m_display, "INCR")) {
            // Deleting the property (done by the read) asks for the first
            // part; the parts come as new values of the property.
            if (bytes)
                XFree(bytes);
            std::lock_guard<std::mutex> guard(m_fetchState);
            m_incremental = true;
            m_parts.clear();
            m_progress++;
            return;
        }
        if (got && bytes) {
            const size_t unit = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
            if (format == 32 && type == XA_ATOM) {
                // Atoms: their names, one a line.
                std::string names;
                for (unsigned long i = 0; i < items; ++i)
                    names += NameOf(m_display, reinterpret_cast<const ::Atom*>(bytes)[i]) + "\n";
                result = names;
            } else {
                result = std::string(reinterpret_cast<const char*>(bytes), items * unit);
            }
        }
        if (bytes)
            XFree(bytes);
    }
    finishFetch(std::move(result));
}

void X11Presenter::finishFetch(std::optional<std::string> result)
{
    std::lock_guard<std::mutex> guard(m_fetchState);
    m_incremental = false;
    if (m_fetching) {
        m_fetchResult = std::move(result);
        m_fetched = true;
        m_fetchDone.notify_all();
    }
}

// One part of a block sent in parts: appended, and the property deleted to
// ask for the next; an empty part ends the block.
void X11Presenter::propertyNotify(void* data)
{
    XPropertyEvent& event = static_cast<XEvent*>(data)->xproperty;
    if (event.window != m_selectionWindow || event.state != PropertyNewValue
        || event.atom != AtomNamed(m_display, "LINTAVO_CLIPBOARD"))
        return;
    {
        std::lock_guard<std::mutex> guard(m_fetchState);
        if (!m_incremental)
            return;
    }
    ::Atom type;
    int format;
    unsigned long items = 0, after = 0;
    unsigned char* bytes = nullptr;
    if (XGetWindowProperty(m_display, m_selectionWindow, event.atom, 0, 0x7FFFFFFF / 4, True, AnyPropertyType, &type,
                           &format, &items, &after, &bytes)
        != Success) {
        finishFetch(std::nullopt);
        return;
    }
    const size_t size = items * (format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1);
    if (size == 0) {
        if (bytes)
            XFree(bytes);
        std::string whole;
        {
            std::lock_guard<std::mutex> guard(m_fetchState);
            whole = std::move(m_parts);
        }
        finishFetch(std::move(whole));
        return;
    }
    std::lock_guard<std::mutex> guard(m_fetchState);
    m_parts.append(reinterpret_cast<const char*>(bytes), size);
    m_progress++;
    XFree(bytes);
}

std::optional<std::string> X11Presenter::FetchClipboard(const std::string& target)
{
    std::lock_guard<std::mutex> one(m_fetchLock);
    {
        std::lock_guard<std::recursive_mutex> guard(m_x);
        const ::Atom clipboard = AtomNamed(m_display, "CLIPBOARD");
        const Window owner = XGetSelectionOwner(m_display, clipboard);
        if (!owner || owner == m_selectionWindow)
            return std::nullopt;
        {
            std::lock_guard<std::mutex> state(m_fetchState);
            m_fetching = true;
            m_fetched = false;
            m_fetchResult.reset();
        }
        XConvertSelection(m_display, clipboard, AtomNamed(m_display, target.c_str()),
                          AtomNamed(m_display, "LINTAVO_CLIPBOARD"), m_selectionWindow, CurrentTime);
        XFlush(m_display);
    }
    wakeEventLoop();
    // Two seconds without an answer, or without a further part of a block
    // sent in parts, give up.
    std::unique_lock<std::mutex> state(m_fetchState);
    for (;;) {
        const uint64_t progress = m_progress;
        if (m_fetchDone.wait_for(state, std::chrono::seconds(2), [this] { return m_fetched; })
            || m_progress == progress)
            break;
    }
    m_fetching = false;
    m_incremental = false;
    return m_fetched ? std::move(m_fetchResult) : std::nullopt;
}

std::optional<std::vector<std::string>> X11Presenter::ForeignClipboard()
{
    std::optional<std::string> names = FetchClipboard("TARGETS");
    if (!names)
        return std::nullopt;
    std::vector<std::string> targets;
    size_t start = 0, end;
    while ((end = names->find('\n', start)) != std::string::npos) {
        targets.push_back(names->substr(start, end - start));
        start = end + 1;
    }
    return targets;
}

} // namespace display
