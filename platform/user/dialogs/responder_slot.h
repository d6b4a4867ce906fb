// The process's responder of one kind of dialog: the one that shows the
// dialog until another is installed, and the one installed in its place.
#pragma once

#include <mutex>
#include <utility>

namespace lintavo::user::dialogs {

template <typename Responder>
class ResponderSlot {
public:
    explicit ResponderSlot(Responder shows)
        : m_shows(shows)
        , m_current(std::move(shows))
    {
    }
    // Installs `next` (an empty one puts the showing responder back) and
    // answers the one it replaces.
    Responder Exchange(Responder next)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        Responder previous = std::move(m_current);
        m_current = next ? std::move(next) : m_shows;
        return previous;
    }
    Responder Get() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_current;
    }

private:
    mutable std::mutex m_lock;
    const Responder m_shows;
    Responder m_current;
};

} // namespace lintavo::user::dialogs
