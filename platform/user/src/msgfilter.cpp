// Message filter hooks, called by the modal loops.
#include <user/msgfilter.h>

#include <win32/sync.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct Hook {
    HOOKPROC procedure;
    DWORD thread;
};

std::mutex& Lock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

// Every thread's hooks, oldest first. Under Lock().
std::vector<Hook*>& Hooks()
{
    static auto* hooks = new std::vector<Hook*>;
    return *hooks;
}

Hook* Of(HHOOK hook)
{
    return reinterpret_cast<Hook*>(hook);
}

// The hook of the same thread installed before `after` (the newest of the
// thread with no `after`), or null.
HOOKPROC Older(DWORD thread, const Hook* after, HHOOK* which)
{
    std::lock_guard guard(Lock());
    const std::vector<Hook*>& hooks = Hooks();
    auto end = after ? std::find(hooks.begin(), hooks.end(), after) : hooks.end();
    if (after && end == hooks.end())
        return nullptr;
    for (auto it = end; it != hooks.begin();) {
        --it;
        if ((*it)->thread == thread) {
            *which = reinterpret_cast<HHOOK>(*it);
            return (*it)->procedure;
        }
    }
    return nullptr;
}

} // namespace

HHOOK SetWindowsHookExA(int kind, HOOKPROC procedure, HINSTANCE, DWORD thread)
{
    if (!procedure) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (kind != WH_MSGFILTER || thread == 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    auto* hook = new Hook { procedure, thread };
    std::lock_guard guard(Lock());
    Hooks().push_back(hook);
    return reinterpret_cast<HHOOK>(hook);
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    std::unique_ptr<Hook> removed;
    {
        std::lock_guard guard(Lock());
        std::vector<Hook*>& hooks = Hooks();
        auto it = std::find(hooks.begin(), hooks.end(), Of(hook));
        if (it == hooks.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        removed.reset(*it);
        hooks.erase(it);
    }
    return TRUE;
}

namespace {

// The hook this thread is calling, so that CallNextHookEx finds the next one
// whatever handle it is given (a hook may pass NULL).
thread_local const Hook* t_calling = nullptr;

LRESULT CallHook(HOOKPROC procedure, HHOOK hook, int code, WPARAM wparam, LPARAM lparam)
{
    const Hook* outer = std::exchange(t_calling, Of(hook));
    LRESULT result = procedure(code, wparam, lparam);
    t_calling = outer;
    return result;
}

} // namespace

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam)
{
    const Hook* from = t_calling ? t_calling : Of(hook);
    if (!from)
        return 0;
    HHOOK next = nullptr;
    HOOKPROC procedure = Older(GetCurrentThreadId(), from, &next);
    return procedure ? CallHook(procedure, next, code, wparam, lparam) : 0;
}

BOOL CallMsgFilterA(LPMSG message, int code)
{
    if (!message)
        return FALSE;
    HHOOK newest = nullptr;
    HOOKPROC procedure = Older(GetCurrentThreadId(), nullptr, &newest);
    return procedure && CallHook(procedure, newest, code, 0, reinterpret_cast<LPARAM>(message)) != 0;
}
