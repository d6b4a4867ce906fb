// The waitable kernel objects behind thread, event, mutex and semaphore
// handles (internal).
//
// All of them share one process-wide lock and one condition variable: a wait
// on several objects at once (WaitForMultipleObjects with wait-all) must see
// and take all of them in one step, which is simple and race-free when every
// state change happens under the same lock. Each change notifies everyone
// waiting, and every waiter checks its own objects again. A named mutex is
// also held by other processes through a lock file, which cannot notify us;
// a wait that includes one polls it at a short interval.
#pragma once

#include "kernel_object.h"

#include <condition_variable>
#include <mutex>
#include <span>
#include <vector>

namespace lintavo::win32 {

std::mutex& SyncLock();
std::condition_variable& SyncChanged();
// The number of threads blocked in a wait (under SyncLock()): a change with
// nobody waiting needs no notification.
int& BlockedWaiters();
// Wakes the waiters, if any, after a change made under `lock`, and unlocks.
void NotifyAndUnlock(std::unique_lock<std::mutex>& lock);

// Blocks, counted among the waiters, until `ready` holds.
template <typename Predicate>
void BlockUntil(std::unique_lock<std::mutex>& lock, Predicate ready)
{
    ++BlockedWaiters();
    SyncChanged().wait(lock, ready);
    --BlockedWaiters();
}

// A thread blocked in a wait, as seen by PulseEvent: the objects it waits
// for, and the index of the object that released it, once one has.
struct Waiter {
    bool wait_all { false };
    std::span<class Waitable* const> objects; // the waiting call's own list
    int granted { -1 };
};

class Waitable : public KernelObject {
public:
    using KernelObject::KernelObject;

    // All four are called with SyncLock() held.
    //
    // Whether a wait by the thread `thread_id` would be satisfied now. A
    // named mutex may take its lock file here; Unprepare gives it back when
    // the wait does not go on to Acquire.
    virtual bool IsSignalled(DWORD thread_id) = 0;
    // Consumes the signal for that thread; true when the object was a mutex
    // whose previous owner ended without releasing it.
    virtual bool Acquire(DWORD thread_id) = 0;
    virtual void Unprepare() { }
    // Whether the state can change without a notification (the lock file of
    // a named mutex), so a wait must poll.
    virtual bool NeedsPolling() const { return false; }
    virtual void AddWaiter(Waiter*) { }
    virtual void RemoveWaiter(Waiter*) { }
};

inline bool IsWaitableKind(ObjectKind kind)
{
    return kind == ObjectKind::Thread || kind == ObjectKind::Event || kind == ObjectKind::Mutex
        || kind == ObjectKind::Semaphore || kind == ObjectKind::Process;
}

// Gives up every mutex the calling thread still owns, marking each as
// abandoned; called when a thread ends.
void AbandonOwnedMutexes();

// The lock files of a mutex shared with the other processes of this user.
class NamedLockFile {
public:
    NamedLockFile() = default;
    ~NamedLockFile();
    NamedLockFile(const NamedLockFile&) = delete;
    NamedLockFile& operator=(const NamedLockFile&) = delete;

    // Opens the files for `name` in the private temporary folder and counts
    // this process among the users; *existed tells whether another process
    // had the mutex open. FALSE with the last error on failure.
    BOOL Open(const char* name, bool* existed);
    // Whether any other process has the mutex open, without opening it.
    static bool InUseElsewhere(const char* name);

    bool TryLock();
    void Unlock();
    bool locked() const { return m_locked; }

private:
    int m_owner_fd { -1 };
    int m_users_fd { -1 };
    bool m_locked { false };
};

// The file name part used for a mutex name: letters, digits, '_' and '-'
// stand as they are, every other byte is %XX, so that no name can reach
// outside the folder or collide with another; very long names are cut and
// followed by a hash of the whole name.
std::string LockFileStem(const char* name);

} // namespace lintavo::win32
