// Other programs' top-level windows as window handles. The display lists
// them (display::ForeignWindow); a handle is made the first time one is
// met and stays the same for as long as the process runs. They answer the
// questions a program asks about another's window (rectangle, title,
// class, visibility, thread) and refuse everything else: they are not in
// the window table, so moving, sending to or destroying them fails as for
// any handle that is not a window.
//
// The display is asked without the tree lock held.
#include "window.h"

#include <display/presenter.h>

#include <cstring>
#include <map>
#include <mutex>

namespace lintavo::user {

namespace {

// Far above the handles of our own windows, which count up from 0x10010.
constexpr uintptr_t kFirstForeign = 0x7E000000;
constexpr uintptr_t kLastForeign = 0x7EFFFFFC;
// Their threads: ids no thread of this process has.
constexpr DWORD kFirstForeignThread = 0x7E000000;

struct Handles {
    std::mutex lock;
    std::map<uint32_t, uintptr_t> by_id;
    std::map<uintptr_t, uint32_t> by_handle;
    uintptr_t next = kFirstForeign;
};

Handles& Table()
{
    static Handles* handles = new Handles;
    return *handles;
}

} // namespace

bool IsForeignHandle(HWND hwnd)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(hwnd);
    return value >= kFirstForeign && value <= kLastForeign;
}

HWND ForeignHandle(uint32_t id)
{
    Handles& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.by_id.find(id);
    if (it != table.by_id.end())
        return reinterpret_cast<HWND>(it->second);
    if (table.next > kLastForeign)
        return nullptr;
    const uintptr_t handle = table.next;
    table.next += 4;
    table.by_id[id] = handle;
    table.by_handle[handle] = id;
    return reinterpret_cast<HWND>(handle);
}

std::optional<display::ForeignWindow> ForeignWindowOf(HWND hwnd)
{
    if (!IsForeignHandle(hwnd))
        return std::nullopt;
    uint32_t id = 0;
    {
        Handles& table = Table();
        std::lock_guard<std::mutex> guard(table.lock);
        auto it = table.by_handle.find(reinterpret_cast<uintptr_t>(hwnd));
        if (it == table.by_handle.end())
            return std::nullopt;
        id = it->second;
    }
    return display::Current().FindForeignWindow(id);
}

DWORD ForeignThreadOf(HWND hwnd)
{
    return kFirstForeignThread + DWORD((reinterpret_cast<uintptr_t>(hwnd) - kFirstForeign) / 4);
}

bool IsForeignThread(DWORD thread)
{
    const uintptr_t handle = kFirstForeign + uintptr_t(thread - kFirstForeignThread) * 4;
    if (thread < kFirstForeignThread || handle > kLastForeign)
        return false;
    Handles& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    return table.by_handle.count(handle) != 0;
}

HWND ForeignWindowFromPoint(POINT point, display::Layer layer)
{
    std::optional<display::ForeignWindow> found = display::Current().ForeignWindowAt(point, layer);
    return found ? ForeignHandle(found->id) : nullptr;
}

HWND ActiveForeignWindow()
{
    // No display: there is no other program's window to be active.
    display::Presenter* presenter = display::Open();
    std::optional<display::ForeignWindow> active = presenter ? presenter->ActiveForeignWindow() : std::nullopt;
    return active ? ForeignHandle(active->id) : nullptr;
}

HWND FindForeignWindow(LPCSTR class_name, LPCSTR window_name)
{
    if (class_name && IS_INTRESOURCE(class_name))
        return nullptr; // an atom names one of our own classes
    const std::vector<display::ForeignWindow> windows = display::Current().ForeignWindows();
    // Topmost first, as the window list runs.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (class_name && lstrcmpiA(it->className.c_str(), class_name) != 0)
            continue;
        if (window_name && it->title != window_name)
            continue;
        return ForeignHandle(it->id);
    }
    return nullptr;
}

} // namespace lintavo::user
