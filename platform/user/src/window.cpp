// Window classes, windows, the tree, window longs, text and properties.
#include "window.h"
#include "display_adapter.h"
#include "frame.h"
#include "queue.h"

#include <user/ole.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <unordered_map>

#ifndef ERROR_CANNOT_FIND_WND_CLASS
// Keeps window classes and the window tree in one process-wide table and implements creation,
// destruction, window longs, text and properties on it. Handles are turned into records by Find or
// FindQuiet, and the tree is walked through raw pointers under TreeLock. Code that sends messages
// or runs callbacks gathers what it needs under the lock, lets go of it, and looks the handle up
// again afterwards, because the called code can destroy the window. Several functions first
// recognize handles of other programs' windows and answer those from the display's information.
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#endif

namespace lintavo::user {

// Recursive because functions that hold it call one another: SetClassLongPtrA, for one, calls
// GetClassLongPtrA while holding it.
std::recursive_mutex& TreeLock()
{
    static std::recursive_mutex* lock = new std::recursive_mutex; // never destroyed: threads may outlive statics
    return *lock;
}

namespace {

struct Table {
    // The records sit behind unique_ptr, so a Window* survives the map's growth. The parent, owner
    // and children pointers depend on that.
    std::unordered_map<uintptr_t, std::unique_ptr<Window>> windows;
    // Rises by 4 for each window and is not wound back, so a stale handle does not come to name a
    // newer window. It starts above the two fixed handles set in the constructor.
    uintptr_t next_handle { 0x10010 };
    std::vector<std::shared_ptr<WindowClass>> classes;
    ATOM next_atom { 0xC000 };
    Window desktop;
    // The parent of message-only windows. It is not in the map and FindQuiet does not know it, so
    // its handle cannot be looked up.
    Window message_root;
    int default_position { 0 };

    Table()
    {
        desktop.handle = reinterpret_cast<HWND>(uintptr_t(0x10004));
        desktop.style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        // A first size only; Desktop() replaces it with the bounds of the screen.
        SetRect(&desktop.rect, 0, 0, 1024, 768);
        desktop.client = desktop.rect;
        message_root.handle = reinterpret_cast<HWND>(uintptr_t(0x10008));
        message_root.style = WS_POPUP;
    }
};

Table& Windows()
{
    static Table* table = new Table; // never destroyed, like the lock
    return *table;
}

char Fold(char c)
{
    // Folds ASCII letters only, so comparisons do not depend on the locale.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

int CompareNoCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = Fold(a[i]);
        char y = Fold(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // One string has ended without a difference. "Edit" against "EDITOR" gives -1, since the
    // shorter one sorts first; the other way round gives 1.
    if (i == a.size())
        return b[i] ? -1 : 0;
    return 1;
}

Window* Desktop()
{
    Window* desktop = &Windows().desktop;
    // Refreshed on each call, so the desktop record follows changes of the screen size. FindQuiet
    // returns the same record without refreshing it.
    desktop->rect = screen::Bounds();
    desktop->client = desktop->rect;
    return desktop;
}

Window* FindQuiet(HWND handle)
{
    auto& table = Windows();
    if (handle == table.desktop.handle)
        return &table.desktop;
    auto it = table.windows.find(reinterpret_cast<uintptr_t>(handle));
    // A window marked destroyed counts as missing although its record stays until Release. The
    // last error is left alone here; Find is the form that sets it.
    if (it == table.windows.end() || it->second->destroyed)
        return nullptr;
    return it->second.get();
}

Window* Find(HWND handle)
{
    Window* window = FindQuiet(handle);
    if (!window)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

// A window counts as its own ancestor, so one test lets SetParent refuse both the window itself
// and anything inside it.
bool IsSelfOrAncestor(const Window* ancestor, const Window* window)
{
    for (; window; window = window->parent)
        if (window == ancestor)
            return true;
    return false;
}

POINT WindowOrigin(const Window* window)
{
    POINT origin { window->rect.left, window->rect.top };
    for (const Window* p = window->parent; p; p = p->parent) {
        // A child's rect is relative to its parent's client area, and client is relative to its
        // own window. For a child at (10, 10) in a window at (100, 50) whose client area starts at
        // (4, 23), the origin is (114, 83).
        origin.x += p->rect.left + p->client.left;
        origin.y += p->rect.top + p->client.top;
    }
    return origin;
}

POINT ClientOrigin(const Window* window)
{
    POINT origin = WindowOrigin(window);
    origin.x += window->client.left;
    origin.y += window->client.top;
    return origin;
}

std::shared_ptr<WindowClass> FindClass(LPCSTR name)
{
    auto& table = Windows();
    if (!name)
        return nullptr;
    // An integer name is matched by atom, a string without regard to case. The shared pointer
    // keeps the class alive for its holder even after it leaves the table.
    for (auto& c : table.classes) {
        if (IS_INTRESOURCE(name) ? c->atom == LOWORD(reinterpret_cast<uintptr_t>(name))
                                 : CompareNoCase(c->name, name) == 0)
            return c;
    }
    return nullptr;
}

namespace {

ATOM Register(const WNDCLASSEXA& wc, bool system)
{
    // An integer atom is refused as a name because the class must store a real string. Extra bytes
    // must lie between 0 and 40000 for both kinds.
    if (!wc.lpszClassName || (!IS_INTRESOURCE(wc.lpszClassName) && !*wc.lpszClassName)
        || IS_INTRESOURCE(wc.lpszClassName) || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 || wc.cbClsExtra > 40000
        || wc.cbWndExtra > 40000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Guard guard(TreeLock());
    // There is one set of names for all instances and the system classes, so a registered "Edit"
    // also blocks "EDIT".
    if (FindClass(wc.lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto& table = Windows();
    // Atoms run from 0xC000 to 0xFFFE. Stopping here keeps the 16-bit counter from wrapping to 0,
    // which callers read as failure. Unregistering a class does not give its atom back.
    if (table.next_atom == 0xFFFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto c = std::make_shared<WindowClass>();
    c->atom = table.next_atom++;
    c->name = wc.lpszClassName;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->cls_extra_size = wc.cbClsExtra;
    c->cls_extra.assign(size_t(wc.cbClsExtra), 0);
    c->wnd_extra = wc.cbWndExtra;
    c->instance = wc.hInstance;
    c->icon = wc.hIcon;
    c->icon_small = wc.cbSize >= sizeof(WNDCLASSEXA) ? wc.hIconSm : nullptr;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    // A menu is either an ordinal, kept as the pointer value, or a name, copied because the
    // caller's string may not outlive the call.
    if (wc.lpszMenuName) {
        if (IS_INTRESOURCE(wc.lpszMenuName))
            c->menu_ordinal = wc.lpszMenuName;
        else
            c->menu_name = wc.lpszMenuName;
    }
    c->system = system;
    table.classes.push_back(c);
    return c->atom;
}

} // namespace

WNDCLASSEXA Extended(const WNDCLASSA& wc)
{
    // The older structure has no small icon, so hIconSm keeps the zero set here.
    WNDCLASSEXA ex {};
    ex.cbSize = sizeof ex;
    ex.style = wc.style;
    ex.lpfnWndProc = wc.lpfnWndProc;
    ex.cbClsExtra = wc.cbClsExtra;
    ex.cbWndExtra = wc.cbWndExtra;
    ex.hInstance = wc.hInstance;
    ex.hIcon = wc.hIcon;
    ex.hCursor = wc.hCursor;
    ex.hbrBackground = wc.hbrBackground;
    ex.lpszMenuName = wc.lpszMenuName;
    ex.lpszClassName = wc.lpszClassName;
    return ex;
}

ATOM RegisterSystemClass(const WNDCLASSA& wc)
{
    return Register(Extended(wc), true);
}

} // namespace lintavo::user

using namespace lintavo::user;

ATOM RegisterClassA(const WNDCLASSA* wc)
{
    if (!wc || !wc->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXA ex = Extended(*wc);
    return RegisterClassExA(&ex);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc)
{
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA) || !wc->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Register(*wc, false);
}

BOOL UnregisterClassA(LPCSTR name, HINSTANCE)
{
    Guard guard(TreeLock());
    auto c = FindClass(name);
    // A system class is reported as if it did not exist, so programs cannot remove it.
    if (!c || c->system) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // The count goes up in CreateWindowExA and down in Release, so a window still being destroyed
    // holds its class here.
    if (c->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    auto& classes = Windows().classes;
    classes.erase(std::find(classes.begin(), classes.end(), c));
    return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR name, LPWNDCLASSEXA info)
{
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Guard guard(TreeLock());
    auto c = FindClass(name);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    info->cbSize = sizeof *info;
    info->style = c->style;
    info->lpfnWndProc = c->proc;
    info->cbClsExtra = c->cls_extra_size;
    info->cbWndExtra = c->wnd_extra;
    info->hInstance = c->instance;
    info->hIcon = c->icon;
    info->hCursor = c->cursor;
    info->hbrBackground = c->background;
    // The name pointers lead into the class record itself and are good only while that record
    // exists.
    info->lpszMenuName = c->menu_ordinal ? c->menu_ordinal : (c->menu_name.empty() ? nullptr : c->menu_name.c_str());
    info->lpszClassName = c->name.c_str();
    info->hIconSm = c->icon_small;
    return TRUE;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR name, LPWNDCLASSA info)
{
    WNDCLASSEXA ex {};
    if (!info || !GetClassInfoExA(instance, name, &ex))
        return FALSE;
    info->style = ex.style;
    info->lpfnWndProc = ex.lpfnWndProc;
    info->cbClsExtra = ex.cbClsExtra;
    info->cbWndExtra = ex.cbWndExtra;
    info->hInstance = ex.hInstance;
    info->hIcon = ex.hIcon;
    info->hCursor = ex.hCursor;
    info->hbrBackground = ex.hbrBackground;
    info->lpszMenuName = ex.lpszMenuName;
    info->lpszClassName = ex.lpszClassName;
    return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR name, int size)
{
    if (IsForeignHandle(hwnd)) {
        std::optional<display::ForeignWindow> foreign = ForeignWindowOf(hwnd);
        if (!foreign) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (!name || size <= 0)
            return 0;
        lstrcpynA(name, foreign->className.c_str(), size);
        return int(std::strlen(name));
    }
    Guard guard(TreeLock());
    Window* w = Find(hwnd);
    if (!w || !name || size <= 0)
        return 0;
    // Only a window without a class, such as the desktop, gets the fixed name.
    std::string text = w->cls ? w->cls->name : std::string("#32769");
    lstrcpynA(name, text.c_str(), size);
    // The length of what was copied, not of the whole name: "Button" into a buffer of 5 gives
    // "Butt" and 4.
    return int(std::strlen(name));
}

ULONG_PTR GetClassLongPtrA(HWND hwnd, int index)
{
    Guard guard(TreeLock());
    Window* w = Find(hwnd);
    if (!w || !w->cls)
        return 0;
    WindowClass& c = *w->cls;
    if (index >= 0) {
        // The whole value must fit. With 8 extra bytes and an 8-byte LONG_PTR, index 0 passes and
        // index 4 fails, since 4 + 8 = 12.
        if (size_t(index) + sizeof(LONG_PTR) > c.cls_extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        ULONG_PTR value;
        // The index need not be aligned for a pointer, so the bytes are copied rather than read
        // through a cast.
        std::memcpy(&value, c.cls_extra.data() + index, sizeof value);
        return value;
    }
    switch (index) {
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(c.background);
    case GCLP_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HICON:
        return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCLP_HICONSM:
        return reinterpret_cast<ULONG_PTR>(c.icon_small);
    case GCLP_HMODULE:
        return reinterpret_cast<ULONG_PTR>(c.instance);
    case GCL_CBWNDEXTRA:
        return ULONG_PTR(c.wnd_extra);
    case GCL_CBCLSEXTRA:
        return ULONG_PTR(c.cls_extra_size);
    case GCLP_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCL_STYLE:
        return c.style;
    case GCW_ATOM:
        return c.atom;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    Guard guard(TreeLock());
    Window* w = Find(hwnd);
    if (!w || !w->cls)
        return 0;
    WindowClass& c = *w->cls;
    // Also reports a bad index, which is why the range check below returns without setting an
    // error of its own.
    ULONG_PTR old = GetClassLongPtrA(hwnd, index);
    if (index >= 0) {
        if (size_t(index) + sizeof(LONG_PTR) > c.cls_extra.size())
            return 0;
        std::memcpy(c.cls_extra.data() + index, &value, sizeof value);
        return old;
    }
    switch (index) {
    case GCLP_HBRBACKGROUND:
        c.background = reinterpret_cast<HBRUSH>(value);
        break;
    case GCLP_HCURSOR:
        c.cursor = reinterpret_cast<HCURSOR>(value);
        break;
    case GCLP_HICON:
        c.icon = reinterpret_cast<HICON>(value);
        break;
    case GCLP_HICONSM:
        c.icon_small = reinterpret_cast<HICON>(value);
        break;
    case GCLP_WNDPROC:
        // Affects only windows created from now on, because CreateWindowExA copies the procedure
        // into each window.
        c.proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GCL_STYLE:
        c.style = UINT(value);
        break;
    // The atom and the two extra sizes can be read through GetClassLongPtrA but not changed, so
    // they end here.
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}

// ---- creation and destruction ----

namespace {

// A new top-level window comes above its siblings (below the topmost ones
// unless it is topmost itself); a new child goes beneath its siblings, so
// that children lie in the order they were made: the first made is the
// first child, as dialog items and their tab order expect.
void InsertChild(Window* parent, Window* w)
{
    auto& list = parent->children;
    // Children of message_root take this branch too, since only the desktop's list is ordered by
    // topmost.
    if (parent != Desktop()) {
        list.push_back(w);
        return;
    }
    auto at = list.begin();
    // With topmost windows T1 and T2 and an ordinary A, a new ordinary window goes between T2 and
    // A, and a new topmost one goes before T1.
    if (!(w->ex_style & WS_EX_TOPMOST))
        while (at != list.end() && ((*at)->ex_style & WS_EX_TOPMOST))
            ++at;
    list.insert(at, w);
}

void RemoveChild(Window* w)
{
    if (!w->parent)
        return;
    auto& list = w->parent->children;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

void NotifyParents(HWND hwnd, UINT event)
{
    // The targets are gathered under the lock and messaged without it. A receiver on another
    // thread may need the lock to answer, and both threads would then wait for each other.
    std::vector<std::pair<HWND, LPARAM>> targets;
    {
        Guard guard(TreeLock());
        Window* w = FindQuiet(hwnd);
        if (!w)
            return;
        LPARAM id = w->id;
        // Climbs while each window is a child that allows the notice, stopping below the desktop.
        // Every level gets the id of the window that started it, not that of the child in between.
        for (Window* c = w;
             (c->style & WS_CHILD) && !(c->ex_style & WS_EX_NOPARENTNOTIFY) && c->parent && c->parent != Desktop();
             c = c->parent)
            targets.push_back({ c->parent->handle, id });
        (void)id;
    }
    for (auto& [parent, id] : targets)
        SendMessageA(parent, WM_PARENTNOTIFY, MAKEWPARAM(event, id), reinterpret_cast<LPARAM>(hwnd));
}

void Collect(Window* w, std::vector<HWND>& out)
{
    // Each window precedes its descendants. DestroyWindow relies on this: the list read forwards
    // runs top-down, read backwards bottom-up.
    out.push_back(w->handle);
    for (Window* c : w->children)
        Collect(c, out);
}

// Frees the window record once its last message has been sent.
void Release(HWND hwnd)
{
    Guard guard(TreeLock());
    auto& table = Windows();
    auto it = table.windows.find(reinterpret_cast<uintptr_t>(hwnd));
    if (it == table.windows.end())
        return;
    Window* w = it->second.get();
    // The links to this record must be cut before it is erased: the parent's list, the children's
    // parent pointers and the owner pointers of other windows would otherwise point at freed
    // memory.
    RemoveChild(w);
    for (Window* c : w->children)
        c->parent = nullptr;
    for (auto& [key, other] : table.windows)
        if (other->owner == w)
            other->owner = nullptr;
    if (w->update)
        DeleteObject(w->update);
    FreeSurface(w);
    // Once this count reaches zero, UnregisterClassA lets the class go.
    if (w->cls)
        --w->cls->windows;
    // Frees the record, so w must not be used after this.
    table.windows.erase(it);
}

} // namespace

BOOL DestroyWindow(HWND hwnd)
{
    std::vector<HWND> owned;
    std::vector<HWND> tree;
    {
        Guard guard(TreeLock());
        Window* w = Find(hwnd);
        if (!w || w == Desktop())
            return FALSE;
        // Only the thread that created a window may destroy it.
        if (w->thread != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // A handler that calls this again during destruction gets success, and nothing is sent
        // twice.
        if (w->destroying)
            return TRUE;
        // Handles are collected first because each DestroyWindow call below erases entries from
        // the map being walked here.
        for (auto& [key, other] : Windows().windows)
            if (other->owner == w && !other->destroying && !other->destroyed)
                owned.push_back(other->handle);
    }
    for (HWND o : owned)
        DestroyWindow(o);
    {
        Guard guard(TreeLock());
        // The handlers of the owned windows may have destroyed this one or begun to, so the state
        // is checked again before it is marked.
        Window* w = FindQuiet(hwnd);
        if (!w || w->destroying)
            return w ? TRUE : FALSE;
        w->destroying = true;
    }
    NotifyParents(hwnd, WM_DESTROY);
    {
        Guard guard(TreeLock());
        Window* w = FindQuiet(hwnd);
        if (!w)
            return TRUE;
        // The bit is cleared before the area is exposed, so the window already counts as hidden by
        // then.
        if (w->style & WS_VISIBLE) {
            w->style &= ~WS_VISIBLE;
            ExposeBehind(w);
        }
        Collect(w, tree);
        // Marking the whole tree makes a DestroyWindow call on a child, from a handler of this
        // tree, return at once; the loop below takes care of that child.
        for (HWND h : tree)
            if (Window* d = FindQuiet(h))
                d->destroying = true;
    }
    ForgetFocusOf(hwnd);
    // Measured now, because the record is gone by the time Compose needs the area.
    RECT screen_area {};
    GetWindowRect(hwnd, &screen_area);
    bool top_level = GetAncestor(hwnd, GA_PARENT) == GetDesktopWindow();
    // WM_DESTROY top-down, WM_NCDESTROY bottom-up.
    for (HWND h : tree)
        if (FindQuiet(h) || h == hwnd)
            SendMessageA(h, WM_DESTROY, 0, 0);
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        HWND h = *it;
        // The thread is read before the message is sent, since afterwards the window is marked
        // destroyed and FindQuiet no longer returns it.
        DWORD thread = 0;
        {
            Guard guard(TreeLock());
            if (Window* d = FindQuiet(h))
                thread = d->thread;
        }
        SendMessageA(h, WM_NCDESTROY, 0, 0);
        {
            Guard guard(TreeLock());
            // Set only after WM_NCDESTROY, so the procedure can still use the handle during its
            // last message.
            if (Window* d = FindQuiet(h))
                d->destroyed = true;
        }
        ForgetWindowMessages(h, thread);
        ::user::ForgetHotKeys(h);
        ForgetDropTarget(h);
        // Comes last for each window, after its messages, hot keys and drop target are forgotten.
        Release(h);
    }
    if (top_level)
        Compose(screen_area);
    return TRUE;
}

HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y, int width,
                     int height, HWND parent_handle, HMENU menu, HINSTANCE instance, LPVOID param)
{
    // A thread with windows has a queue from the start, so that other
    // threads can send and post to them at once.
    CurrentQueue();
    HWND hwnd = nullptr;
    CREATESTRUCTA cs {};
    {
        Guard guard(TreeLock());
        auto cls = FindClass(class_name);
        if (!cls) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        Window* parent = nullptr;
        Window* owner = nullptr;
        auto& table = Windows();
        // A message-only window hangs beneath message_root and loses WS_CHILD, so it takes part in
        // no desktop enumeration.
        if (parent_handle == HWND_MESSAGE) {
            parent = &table.message_root;
            style &= ~WS_CHILD;
        } else if (parent_handle) {
            Window* p = Find(parent_handle);
            if (!p)
                return nullptr;
            if (style & WS_CHILD) {
                parent = p;
            } else {
                // An owner must be a top-level window. If the given handle is a child, such as a
                // button, the window that contains it becomes the owner.
                owner = p;
                while (owner->parent && owner->parent != Desktop() && owner->parent != &table.message_root)
                    owner = owner->parent;
                parent = Desktop();
            }
        } else {
            if (style & WS_CHILD) {
                SetLastError(ERROR_TLW_WITH_WSCHILD);
                return nullptr;
            }
            parent = Desktop();
        }
        bool child = (style & WS_CHILD) != 0;
        if (!child && !(style & WS_POPUP))
            style |= WS_CLIPSIBLINGS | WS_CAPTION; // overlapped windows always have a caption
        // CW_USEDEFAULT in x decides for both coordinates; y is then ignored.
        if (x == CW_USEDEFAULT) {
            if (!child && !(style & WS_POPUP)) {
                // Successive windows step down and right by 26 pixels: 40, 66 and so on to 222,
                // after which the ninth starts at 40 again.
                int step = (table.default_position++ % 8) * 26;
                x = 40 + step;
                y = 40 + step;
            } else {
                x = 0;
                y = 0;
            }
        }
        // Decides for both sizes in the same way. On a 1024 by 768 screen the window becomes 768
        // by 576.
        if (width == CW_USEDEFAULT) {
            if (!child && !(style & WS_POPUP)) {
                width = Desktop()->rect.right * 3 / 4;
                height = Desktop()->rect.bottom * 3 / 4;
            } else {
                width = 0;
                height = 0;
            }
        }
        auto w = std::make_unique<Window>();
        w->handle = reinterpret_cast<HWND>(table.next_handle);
        table.next_handle += 4;
        w->cls = cls;
        ++cls->windows;
        w->thread = GetCurrentThreadId();
        // The window has its own copy of the procedure, so replacing it in one window leaves the
        // others of the class alone.
        w->proc = cls->proc;
        // Created hidden whatever was asked. ShowWindow at the end makes it visible, once the
        // creation messages have succeeded.
        w->style = style & ~WS_VISIBLE;
        w->ex_style = ex_style;
        // The menu argument has two meanings: for a child it is the control id that GetDlgCtrlID
        // and GetDlgItem use.
        if (child)
            w->id = reinterpret_cast<LONG_PTR>(menu);
        else
            w->menu = menu;
        w->instance = instance;
        w->parent = parent;
        w->owner = owner;
        w->extra.assign(size_t(cls->wnd_extra), 0);
        // Negative sizes become zero, so right and bottom are not less than left and top.
        SetRect(&w->rect, x, y, x + std::max(width, 0), y + std::max(height, 0));
        // The whole window serves as client area until WM_NCCALCSIZE gives the real one.
        w->client = { 0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top };
        hwnd = w->handle;
        // The raw pointer goes into the parent's list before ownership moves into the map; moving
        // a unique_ptr does not change the address.
        InsertChild(parent, w.get());
        table.windows.emplace(reinterpret_cast<uintptr_t>(hwnd), std::move(w));

        cs.lpCreateParams = param;
        cs.hInstance = instance;
        cs.hMenu = menu;
        cs.hwndParent = parent_handle == HWND_MESSAGE ? nullptr : parent_handle;
        cs.style = LONG(style);
        cs.lpszName = window_name;
        cs.lpszClass = class_name;
        cs.dwExStyle = ex_style;
    }
    // True for a sizing border and for overlapped windows; plain popups and children skip the
    // question.
    bool sizeable = (style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD));
    if (sizeable) {
        MINMAXINFO info = DefaultMinMaxInfo(style, ex_style);
        SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        Guard guard(TreeLock());
        if (Window* w = FindQuiet(hwnd)) {
            LONG cx = w->rect.right - w->rect.left;
            LONG cy = w->rect.bottom - w->rect.top;
            // The upper bound is raised to at least the lower one because std::clamp has no
            // defined result when they are reversed. With a minimum of 112, a width of 50 becomes
            // 112.
            cx = std::clamp(cx, info.ptMinTrackSize.x, std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
            cy = std::clamp(cy, info.ptMinTrackSize.y, std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
            w->rect.right = w->rect.left + cx;
            w->rect.bottom = w->rect.top + cy;
        }
    }
    {
        Guard guard(TreeLock());
        if (Window* w = FindQuiet(hwnd)) {
            // Filled only now, so WM_NCCREATE and WM_CREATE report the final size rather than
            // CW_USEDEFAULT or an unclamped one.
            cs.x = w->rect.left;
            cs.y = w->rect.top;
            cs.cx = w->rect.right - w->rect.left;
            cs.cy = w->rect.bottom - w->rect.top;
        }
    }
    // Zero from WM_NCCREATE means refusal. The window is already in the tree and must be taken out
    // again through DestroyWindow.
    if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    RECT calc;
    {
        Guard guard(TreeLock());
        Window* w = FindQuiet(hwnd);
        if (!w)
            return nullptr;
        calc = w->rect;
    }
    // The procedure shrinks calc, a copy of the window's rectangle, to the client area in the same
    // coordinates.
    SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc));
    {
        Guard guard(TreeLock());
        Window* w = FindQuiet(hwnd);
        if (!w)
            return nullptr;
        // Makes the client area relative to the window. With rect (40, 40) to (808, 616) and calc
        // (44, 63) to (804, 612), it becomes (4, 23) to (764, 572).
        w->client = { calc.left - w->rect.left, calc.top - w->rect.top, calc.right - w->rect.left,
                      calc.bottom - w->rect.top };
        // A window smaller than its own frame would give a negative width, which is raised to an
        // empty client area.
        if (w->client.right < w->client.left)
            w->client.right = w->client.left;
        if (w->client.bottom < w->client.top)
            w->client.bottom = w->client.top;
    }
    // Here -1 means refusal, unlike WM_NCCREATE, where it is 0.
    if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // A handler of WM_CREATE may have destroyed the window and still reported success.
    if (!IsWindow(hwnd))
        return nullptr;
    SendSizeAndMove(hwnd);
    NotifyParents(hwnd, WM_CREATE);
    if (!IsWindow(hwnd))
        return nullptr;
    if (style & WS_VISIBLE) {
        if (style & WS_MAXIMIZE)
            ShowWindow(hwnd, SW_SHOWMAXIMIZED);
        else if (style & WS_MINIMIZE)
            ShowWindow(hwnd, SW_SHOWMINIMIZED);
        else
            ShowWindow(hwnd, SW_SHOW);
    }
    // Showing the window runs more handlers, so it is checked once more before the handle is
    // returned.
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL IsWindow(HWND hwnd)
{
    if (IsForeignHandle(hwnd))
        return ForeignWindowOf(hwnd).has_value();
    Guard guard(TreeLock());
    return FindQuiet(hwnd) != nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD process_id)
{
    if (IsForeignHandle(hwnd)) {
        if (!ForeignWindowOf(hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // Another program: its process is not ours either.
        if (process_id)
            *process_id = ForeignThreadOf(hwnd);
        return ForeignThreadOf(hwnd);
    }
    Guard guard(TreeLock());
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    if (process_id)
        *process_id = GetCurrentProcessId();
    return w->thread;
}

// ---- longs ----

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index)
{
    Guard guard(TreeLock());
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    if (index >= 0) {
        if (size_t(index) + sizeof(LONG_PTR) > w->extra.size()) {
            // The 32-bit forms may read the last four bytes.
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG_PTR value;
        std::memcpy(&value, w->extra.data() + index, sizeof value);
        return value;
    }
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    // For a child this is the parent, for other windows the owner, as in GetParent.
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) && w->parent ? w->parent->handle
                                                                             : (w->owner ? w->owner->handle : nullptr));
    case GWL_STYLE:
        // Passing through LONG extends the sign: WS_POPUP, 0x80000000, comes back as a negative
        // LONG_PTR on 64-bit builds. Cast to DWORD, it has the same bits again.
        return LONG_PTR(LONG(w->style));
    case GWL_EXSTYLE:
        return LONG_PTR(LONG(w->ex_style));
    case GWLP_USERDATA:
        return w->user_data;
    case GWLP_ID:
        return w->id;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    LONG_PTR old = 0;
    bool style_change = false;
    STYLESTRUCT change {};
    {
        Guard guard(TreeLock());
        Window* w = Find(hwnd);
        if (!w)
            return 0;
        if (index >= 0) {
            if (size_t(index) + sizeof(LONG_PTR) > w->extra.size()) {
                SetLastError(ERROR_INVALID_INDEX);
                return 0;
            }
            std::memcpy(&old, w->extra.data() + index, sizeof old);
            std::memcpy(w->extra.data() + index, &value, sizeof value);
            // The old value may itself be 0, so the error is cleared to let callers tell that from
            // a failure.
            SetLastError(ERROR_SUCCESS);
            return old;
        }
        switch (index) {
        case GWLP_WNDPROC:
            // Another thread may not replace the procedure of a window that this thread did not
            // create.
            if (w->thread != GetCurrentThreadId()) {
                SetLastError(ERROR_ACCESS_DENIED);
                return 0;
            }
            old = reinterpret_cast<LONG_PTR>(w->proc);
            w->proc = reinterpret_cast<WNDPROC>(value);
            break;
        case GWLP_HINSTANCE:
            old = reinterpret_cast<LONG_PTR>(w->instance);
            w->instance = reinterpret_cast<HINSTANCE>(value);
            break;
        case GWLP_HWNDPARENT: {
            old = reinterpret_cast<LONG_PTR>(w->owner ? w->owner->handle : nullptr);
            if (!(w->style & WS_CHILD)) {
                Window* o = value ? FindQuiet(reinterpret_cast<HWND>(value)) : nullptr;
                // An owner that is the window itself or lies inside it is dropped, which leaves
                // the window without one.
                if (o && IsSelfOrAncestor(w, o))
                    o = nullptr;
                w->owner = o;
            }
            break;
        }
        case GWL_STYLE:
        case GWL_EXSTYLE:
            old = LONG_PTR(LONG(index == GWL_STYLE ? w->style : w->ex_style));
            change.styleOld = DWORD(old);
            change.styleNew = DWORD(value);
            // Only noted here; the style is written further down, between two messages that must
            // be sent without the lock.
            style_change = true;
            break;
        case GWLP_USERDATA:
            old = w->user_data;
            w->user_data = value;
            break;
        case GWLP_ID:
            old = w->id;
            w->id = value;
            break;
        default:
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
    }
    if (style_change) {
        // The procedure receives the address of change and may edit styleNew; the edited value is
        // the one stored below.
        SendMessageA(hwnd, WM_STYLECHANGING, WPARAM(index), reinterpret_cast<LPARAM>(&change));
        {
            Guard guard(TreeLock());
            Window* w = FindQuiet(hwnd);
            if (!w)
                return old;
            if (index == GWL_STYLE) {
                // Visibility changes through ShowWindow, not here, but the
                // bit is kept as given, as callers expect.
                w->style = change.styleNew;
            } else {
                w->ex_style = change.styleNew;
            }
        }
        SendMessageA(hwnd, WM_STYLECHANGED, WPARAM(index), reinterpret_cast<LPARAM>(&change));
    }
    SetLastError(ERROR_SUCCESS);
    return old;
}

namespace {

// Reads (and, given `value`, then writes) the four extra bytes at `index`.
bool ExtraBytes(HWND hwnd, int index, LONG* old, const LONG* value)
{
    Guard guard(TreeLock());
    Window* w = Find(hwnd);
    if (!w)
        return false;
    // Four bytes are enough here: with 8 extra bytes, index 4 is allowed, while the pointer-sized
    // functions refuse it.
    if (size_t(index) + sizeof(LONG) > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
    // The old bytes are read before the new ones go in. On failure neither is touched, so callers
    // return the 0 they started with.
    std::memcpy(old, w->extra.data() + index, sizeof *old);
    if (value)
        std::memcpy(w->extra.data() + index, value, sizeof *value);
    return true;
}

} // namespace

LONG GetWindowLongA(HWND hwnd, int index)
{
    if (index >= 0) {
        LONG value = 0;
        ExtraBytes(hwnd, index, &value, nullptr);
        return value;
    }
    return LONG(GetWindowLongPtrA(hwnd, index));
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    // A 32-bit value cannot hold a procedure's address: the window and
    // dialog procedures are set only through SetWindowLongPtrA.
    if (index == GWL_WNDPROC || (index == DWLP_DLGPROC && IsDialogWindow(hwnd))) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    if (index >= 0) {
        LONG old = 0;
        ExtraBytes(hwnd, index, &old, &value);
        return old;
    }
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return LONG(SetWindowLongPtrA(hwnd, index, LONG_PTR(DWORD(value))));
    return LONG(SetWindowLongPtrA(hwnd, index, value));
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    // A null procedure is answered with 0. Any other is called directly on this thread, without
    // the queue.
    if (!procedure)
        return 0;
    return procedure(hwnd, message, wparam, lparam);
}

// ---- the tree ----

HWND GetDesktopWindow()
{
    return Desktop()->handle;
}

HWND GetParent(HWND hwnd)
{
    if (IsForeignHandle(hwnd)) {
        // A top-level window of its own program, owned by none we know.
        if (!ForeignWindowOf(hwnd))
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    Guard guard(TreeLock());
    Window* w = Find(hwnd);
    if (!w)
        return nullptr;
    // The parent counts only for children; for a top-level window the owner is returned, which is
    // null when it has none.
    if (w->style & WS_CHILD)
        return w->parent ? w->parent->handle : nullptr;
    return w->owner ? w->owner->handle : nullptr;
}

HWND SetParent(HWND hwnd, HWND new_parent)
{
    HWND old = nullptr;
    bool was_visible = false;
    {
        Guard guard(TreeLock());
        Window* w = Find(hwnd);
        if (!w || w == Desktop())
            return nullptr;
        Window* p = new_parent ? Find(new_parent) : Desktop();
        if (!p)
            return nullptr;
        // Moving a window into itself or its own descendant would close a loop, and the walks
        // along parent would not end.
        if (IsSelfOrAncestor(w, p)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        old = w->parent ? w->parent->handle : nullptr;
        was_visible = (w->style & WS_VISIBLE) != 0;
        // Must run while the window is still at its old place in the tree, for that is the area to
        // uncover.
        if (was_visible)
            ExposeBehind(w);
        // The window keeps its position relative to its (new) parent's
        // client area, as the original does.
        RemoveChild(w);
        w->parent = p;
        // Beneath an ordinary parent the window becomes the last child; on the desktop it goes
        // above the windows that are not topmost.
        InsertChild(p, w);
        if (was_visible)
            InvalidateTree(w);
    }
    return old;
}

HWND GetWindow(HWND hwnd, UINT relation)
{
    Guard guard(TreeLock());
    Window* w = Find(hwnd);
    if (!w)
        return nullptr;
    // The desktop has no parent and therefore no list; the relations between siblings then give
    // null.
    auto siblings = [&]() -> std::vector<Window*>* { return w->parent ? &w->parent->children : nullptr; };
    switch (relation) {
    case GW_CHILD:
        return w->children.empty() ? nullptr : w->children.front()->handle;
    case GW_OWNER:
        return w->owner ? w->owner->handle : nullptr;
    case GW_HWNDFIRST:
    case GW_HWNDLAST: {
        auto* list = siblings();
        if (!list || list->empty())
            return nullptr;
        return relation == GW_HWNDFIRST ? list->front()->handle : list->back()->handle;
    }
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
        auto* list = siblings();
        if (!list)
            return nullptr;
        auto it = std::find(list->begin(), list->end(), w);
        if (it == list->end())
            return nullptr;
        // The list runs from the topmost sibling down, so next means the one below. Past either
        // end the result is null.
        if (relation == GW_HWNDNEXT)
            return ++it == list->end() ? nullptr : (*it)->handle;
        return it == list->begin() ? nullptr : (*--it)->handle;
    }
    case GW_ENABLEDPOPUP:
        for (auto& [key, other] : Windows().windows)
            if (other->owner == w && !other->destroyed && (other->style & WS_VISIBLE) && !(other->style & WS_DISABLED))
                return other->handle;
        return nullptr;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

HWND GetTopWindow(HWND hwnd)
{
    return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD);
}

HWND GetAncestor(HWND hwnd, UINT flags)
{
    if (IsForeignHandle(hwnd)) {
        if (!ForeignWindowOf(hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        switch (flags) {
        case GA_PARENT:
            return GetDesktopWindow();
        case GA_ROOT:
        case GA_ROOTOWNER:
            return hwnd;
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Guard guard(TreeLock());
    Window* w = Find(hwnd);
    if (!w || w == Desktop())
        return nullptr;
    auto& table = Windows();
    auto top = [&](Window* x) {
        // Stops just below the desktop or message_root, so the result is a top-level or
        // message-only window and not one of the roots.
        while (x->parent && x->parent != Desktop() && x->parent != &table.message_root)
            x = x->parent;
        return x;
    };
    switch (flags) {
    case GA_PARENT:
        return w->parent ? w->parent->handle : nullptr;
    case GA_ROOT:
        return top(w)->handle;
    case GA_ROOTOWNER: {
        Window* x = top(w);
        // Alternates between owner and containing top-level window: from a button in an owned
        // dialog it goes to the dialog, then to the dialog's owner, and so on.
        while (x->owner)
            x = top(x->owner);
        return x->handle;
    }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    Guard guard(TreeLock());
    Window* p = FindQuiet(parent);
    Window* w = FindQuiet(hwnd);
    if (!p || !w || p == w)
        return FALSE;
    // Follows parents only while the window is a child, so an owned popup is not a child of its
    // owner.
    for (Window* x = w; x && (x->style & WS_CHILD); x = x->parent)
        if (x->parent == p)
            return TRUE;
    return FALSE;
}

BOOL IsWindowVisible(HWND hwnd)
{
    // The display lists another program's windows while they are shown.
    if (IsForeignHandle(hwnd))
        return ForeignWindowOf(hwnd).has_value();
    Guard guard(TreeLock());
    Window* w = FindQuiet(hwnd);
    if (!w)
        return FALSE;
    for (; w; w = w->parent) {
        // One hidden window on the way up is enough: a child with WS_VISIBLE inside a hidden
        // dialog counts as not visible.
        if (!(w->style & WS_VISIBLE))
            return FALSE;
        if (w->parent == Desktop() || !(w->style & WS_CHILD))
            return TRUE;
    }
    return FALSE;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    Guard guard(TreeLock());
    Window* w = FindQuiet(hwnd);
    return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hwnd)
{
    Guard guard(TreeLock());
    Window* w = FindQuiet(hwnd);
    return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd)
{
    Guard guard(TreeLock());
    Window* w = FindQuiet(hwnd);
    return w && (w->style & WS_MAXIMIZE);
}

int GetDlgCtrlID(HWND hwnd)
{
    Guard guard(TreeLock());
    Window* w = Find(hwnd);
    // Other windows keep a menu instead of an id, so they report 0.
    return w && (w->style & WS_CHILD) ? int(w->id) : 0;
}

HWND GetDlgItem(HWND dialog, int id)
{
    Guard guard(TreeLock());
    Window* d = Find(dialog);
    if (!d)
        return nullptr;
    // Looks at direct children only. Where ids repeat, the first in the list wins.
    for (Window* c : d->children)
        if (int(c->id) == id)
            return c->handle;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

namespace {

// Works on a copied list of handles without the lock, so callbacks may create and destroy windows.
// Those destroyed meanwhile are skipped, and an empty list counts as success.
BOOL Enumerate(std::vector<HWND> list, WNDENUMPROC callback, LPARAM lparam)
{
    if (!callback)
        return FALSE;
    for (HWND h : list)
        if (IsWindow(h) && !callback(h, lparam))
            return FALSE;
    return TRUE;
}

} // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lparam)
{
    std::vector<HWND> list;
    {
        Guard guard(TreeLock());
        Window* p = parent ? Find(parent) : Desktop();
        if (!p)
            return FALSE;
        // Takes in all descendants, each before its own children, whereas EnumWindows lists the
        // desktop's direct children only.
        for (Window* c : p->children)
            Collect(c, list);
    }
    return Enumerate(std::move(list), callback, lparam);
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lparam)
{
    std::vector<HWND> list;
    {
        Guard guard(TreeLock());
        for (Window* c : Desktop()->children)
            list.push_back(c->handle);
    }
    return Enumerate(std::move(list), callback, lparam);
}

BOOL EnumThreadWindows(DWORD thread, WNDENUMPROC callback, LPARAM lparam)
{
    std::vector<HWND> list;
    {
        Guard guard(TreeLock());
        for (Window* c : Desktop()->children)
            if (c->thread == thread)
                list.push_back(c->handle);
    }
    return Enumerate(std::move(list), callback, lparam);
}

HWND FindWindowExA(HWND parent, HWND after, LPCSTR class_name, LPCSTR window_name)
{
    Guard guard(TreeLock());
    auto& table = Windows();
    Window* p = parent == HWND_MESSAGE ? &table.message_root : parent ? Find(parent) : Desktop();
    if (!p)
        return nullptr;
    std::shared_ptr<WindowClass> cls;
    if (class_name) {
        cls = FindClass(class_name);
        if (!cls)
            return nullptr;
    }
    // With no window to start after, the first sibling already counts. Otherwise everything up to
    // and including `after` is passed over, and if it is not in the list nothing is found.
    bool started = after == nullptr;
    for (Window* c : p->children) {
        if (!started) {
            started = c->handle == after;
            continue;
        }
        if (cls && c->cls != cls)
            continue;
        // Compares the stored text, case included, and sends no WM_GETTEXT, so the search can stay
        // under the lock.
        if (window_name && c->text != window_name)
            continue;
        return c->handle;
    }
    return nullptr;
}

HWND FindWindowA(LPCSTR class_name, LPCSTR window_name)
{
    // Windows of this process come first; another program's window is looked for only when none
    // matches.
    if (HWND ours = FindWindowExA(nullptr, nullptr, class_name, window_name))
        return ours;
    return FindForeignWindow(class_name, window_name);
}

// ---- text ----

BOOL SetWindowTextA(HWND hwnd, LPCSTR text)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The text travels as a message, so the window procedure decides what happens to it. Null is
    // sent as an empty string.
    return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

int GetWindowTextA(HWND hwnd, LPSTR text, int size)
{
    if (!text || size <= 0)
        return 0;
    // Leaves the caller an empty string if anything below fails.
    text[0] = 0;
    if (IsForeignHandle(hwnd)) {
        std::optional<display::ForeignWindow> foreign = ForeignWindowOf(hwnd);
        if (!foreign) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        lstrcpynA(text, foreign->title.c_str(), size);
        return int(std::strlen(text));
    }
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LRESULT n = SendMessageA(hwnd, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(text));
    // The procedure may have filled the buffer to the end, so a terminator is forced. The count is
    // held in range to match: with a size of 10 it is at most 9.
    text[size - 1] = 0;
    return int(std::clamp<LRESULT>(n, 0, size - 1));
}

int GetWindowTextLengthA(HWND hwnd)
{
    if (IsForeignHandle(hwnd)) {
        std::optional<display::ForeignWindow> foreign = ForeignWindowOf(hwnd);
        if (!foreign)
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return foreign ? int(foreign->title.size()) : 0;
    }
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return int(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

namespace lintavo::user {

// Sets the text directly, without a message, and ignores a missing window.
void StoreWindowText(HWND hwnd, LPCSTR text)
{
    Guard guard(TreeLock());
    if (Window* w = FindQuiet(hwnd))
        w->text = text ? text : "";
}

// Returns a copy, which stays usable after the lock is released and the window is gone.
std::string WindowText(HWND hwnd)
{
    Guard guard(TreeLock());
    Window* w = FindQuiet(hwnd);
    return w ? w->text : std::string();
}

} // namespace lintavo::user

// ---- properties ----

namespace {

// Integer names are stored as "#" and the decimal number, so atom 0xC000 matches the key "#49152".
// The string "#49152" finds the same property.
bool SameProp(const std::string& key, LPCSTR name)
{
    if (IS_INTRESOURCE(name))
        return key.size() > 1 && key[0] == '#'
            && std::to_string(LOWORD(reinterpret_cast<uintptr_t>(name))) == key.substr(1);
    return CompareNoCase(key, name) == 0;
}

std::string PropKey(LPCSTR name)
{
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(LOWORD(reinterpret_cast<uintptr_t>(name)));
    return name;
}

} // namespace

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data)
{
    Guard guard(TreeLock());
    Window* w = Find(hwnd);
    // A missing window has already had its error set by Find, so only a bad name sets one here.
    if (!w || !name || (!IS_INTRESOURCE(name) && !*name)) {
        if (w)
            SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (auto& [key, value] : w->props)
        if (SameProp(key, name)) {
            // An existing property keeps its key as first spelled; only its value changes, so a
            // name is not stored twice.
            value = data;
            return TRUE;
        }
    w->props.emplace_back(PropKey(name), data);
    return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name)
{
    Guard guard(TreeLock());
    Window* w = FindQuiet(hwnd);
    if (!w || !name)
        return nullptr;
    for (auto& [key, value] : w->props)
        if (SameProp(key, name))
            return value;
    // Null stands for a missing window, a missing name and a property that holds null alike.
    return nullptr;
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name)
{
    Guard guard(TreeLock());
    Window* w = FindQuiet(hwnd);
    if (!w || !name)
        return nullptr;
    for (auto it = w->props.begin(); it != w->props.end(); ++it)
        if (SameProp(it->first, name)) {
            HANDLE value = it->second;
            // Erasing ends the use of the iterator, so the value is taken out first and the
            // function returns at once.
            w->props.erase(it);
            return value;
        }
    return nullptr;
}

int EnumPropsA(HWND hwnd, PROPENUMPROCA callback)
{
    std::vector<std::pair<std::string, HANDLE>> props;
    {
        Guard guard(TreeLock());
        Window* w = Find(hwnd);
        if (!w || !callback)
            return -1;
        // Copied so that the callback runs without the lock and may add or remove properties while
        // the list is walked.
        props = w->props;
    }
    // Stays -1 when there are no properties; otherwise the last callback's answer is returned, and
    // a zero ends the walk.
    int result = -1;
    for (auto& [key, value] : props) {
        result = callback(hwnd, key.c_str(), value);
        if (!result)
            break;
    }
    return result;
}
