// A process-wide hook that tests or a later area install (internal): set
// answers the one replaced, get copies the current one under the lock so
// that it can be called without it. The slot is never destroyed, since
// hooks may be called during exit. There is one slot per hook type.
#pragma once

#include <mutex>
#include <utility>

namespace lintavo::win32 {

template <typename Hook>
class HookSlot {
public:
    static HookSlot& Instance()
    {
        static HookSlot* slot = new HookSlot;
        return *slot;
    }
    Hook Set(Hook hook)
    {
        std::lock_guard lock(m_mutex);
        std::swap(m_current, hook);
        return hook;
    }
    Hook Get()
    {
        std::lock_guard lock(m_mutex);
        return m_current;
    }

private:
    std::mutex m_mutex;
    Hook m_current;
};

} // namespace lintavo::win32
