// Events, mutexes, semaphores and the wait functions.
#include <win32/sync.h>

#include "errors.h"
#include "sync_object.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <string>
#include <unistd.h>

namespace lintavo::win32 {

std::mutex& SyncLock()
{
    static std::mutex* lock = new std::mutex; // never destroyed: threads may still wait at exit
    return *lock;
}

// Shared by all waiters, so a wakeup says only that something changed. Each waiter has to test its
// own condition again.
std::condition_variable& SyncChanged()
{
    static std::condition_variable* changed = new std::condition_variable;
    return *changed;
}

// Read and written only under SyncLock(), which is why a plain int is enough.
int& BlockedWaiters()
{
    static int blocked = 0;
    return blocked;
}

// The counter is read before unlocking, while the lock still protects it. Notifying after the
// unlock spares the woken threads from blocking at once on a mutex that is still held.
void NotifyAndUnlock(std::unique_lock<std::mutex>& lock)
{
    bool wake = BlockedWaiters() > 0;
    lock.unlock();
    if (wake)
        SyncChanged().notify_all();
}

namespace {

DWORD ThisThread()
{
    return DWORD(gettid());
}

class EventObject final : public Waitable {
public:
    EventObject(bool manual_reset, bool signalled)
        : Waitable(ObjectKind::Event)
        , m_manual_reset(manual_reset)
        , m_signalled(signalled)
    {
    }

    bool IsSignalled(DWORD) override { return m_signalled; }
    // An auto-reset event lets one wait through and resets itself here; a manual-reset event stays
    // signalled until Reset or Pulse. The result is false because an event has no owner that could
    // abandon it.
    bool Acquire(DWORD) override
    {
        if (!m_manual_reset)
            m_signalled = false;
        return false;
    }
    // The pointer refers to a Waiter on the waiting thread's stack. It stays valid because Wait
    // removes it under the same lock before it returns.
    void AddWaiter(Waiter* waiter) override { m_waiters.push_back(waiter); }
    void RemoveWaiter(Waiter* waiter) override { std::erase(m_waiters, waiter); }

    void Set() { m_signalled = true; }
    void Reset() { m_signalled = false; }

    // Releases the threads blocked on this event right now, all of them for a
    // manual-reset event and one for an auto-reset one, and leaves the event
    // reset. A thread waiting for several objects at once with wait-all is
    // not released by a pulse.
    void Pulse()
    {
        // The index moves on only past skipped waiters, since erasing brings the next one to
        // position i. A waiter that already has a grant is skipped, so an earlier pulse is not
        // overwritten and an auto-reset pulse goes to a thread still waiting.
        for (size_t i = 0; i < m_waiters.size();) {
            Waiter* waiter = m_waiters[i];
            if (waiter->wait_all || waiter->granted >= 0) {
                ++i;
                continue;
            }
            auto found = std::find(waiter->objects.begin(), waiter->objects.end(), this);
            // Stores the position in the waiter's own list, which Wait turns into its result: an
            // event listed third gives 2, hence WAIT_OBJECT_0 + 2. The event is reset below, so
            // this grant is the only trace of the pulse the thread will find.
            waiter->granted = int(found - waiter->objects.begin());
            m_waiters.erase(m_waiters.begin() + long(i));
            if (!m_manual_reset)
                break;
        }
        m_signalled = false;
    }

private:
    bool m_manual_reset;
    bool m_signalled;
    std::vector<Waiter*> m_waiters;
};

class SemaphoreObject final : public Waitable {
public:
    SemaphoreObject(LONG count, LONG maximum)
        : Waitable(ObjectKind::Semaphore)
        , m_count(count)
        , m_maximum(maximum)
    {
    }

    bool IsSignalled(DWORD) override { return m_count > 0; }
    bool Acquire(DWORD) override
    {
        // Relies on IsSignalled having returned true under the same lock, otherwise the count
        // would go below zero.
        --m_count;
        return false;
    }

    BOOL Release(LONG count, LPLONG previous)
    {
        if (count <= 0)
            return Fail(ERROR_INVALID_PARAMETER);
        // Written as a subtraction so that the sum cannot overflow. With a count of 3 and a
        // maximum of 5, releasing 3 is refused because 3 > 2; the count and *previous are then
        // left untouched.
        if (count > m_maximum - m_count)
            return Fail(ERROR_TOO_MANY_POSTS);
        if (previous)
            *previous = m_count;
        m_count += count;
        return TRUE;
    }

private:
    LONG m_count;
    LONG m_maximum;
};

} // namespace

// A mutex owned by a thread and, when it is named, also by the process through a lock file. An
// owner of 0 means that no thread here holds it, and the file lock is meant to be held for as long
// as a thread does.
class MutexObject final : public Waitable {
public:
    MutexObject()
        : Waitable(ObjectKind::Mutex)
    {
    }

    BOOL OpenShared(const char* name, bool* existed)
    {
        m_file = std::make_unique<NamedLockFile>();
        return m_file->Open(name, existed);
    }

    bool IsSignalled(DWORD thread_id) override
    {
        // The owner may take the mutex again without touching the file, which it already holds.
        // When another thread of this process owns it, the file is not tried either: that lock is
        // held for the process and cannot tell its threads apart.
        if (m_owner == thread_id)
            return true;
        if (m_owner != 0)
            return false;
        return !m_file || m_file->TryLock();
    }
    bool Acquire(DWORD thread_id) override;
    void Unprepare() override
    {
        // Gives the file back only if no thread owns the mutex, that is, when IsSignalled has just
        // locked it. If the caller already owned the mutex, unlocking here would let another
        // process in while it is still held.
        if (m_owner == 0 && m_file)
            m_file->Unlock();
    }
    bool NeedsPolling() const override { return m_file != nullptr; }

    BOOL Release(DWORD thread_id)
    {
        if (m_owner != thread_id || m_count == 0)
            return Fail(ERROR_NOT_OWNER);
        // Each successful wait by the owner needs its own release. After two waits the first
        // release only lowers the count to 1, and the second one frees the mutex.
        if (--m_count == 0) {
            GiveUp();
            ForgetOwnership();
        }
        return TRUE;
    }

    void Abandon(DWORD thread_id)
    {
        if (m_owner != thread_id)
            return;
        // Leaves the thread's list of owned mutexes alone, because AbandonOwnedMutexes is walking
        // that list when it calls this.
        GiveUp();
        m_abandoned = true;
    }

private:
    void ForgetOwnership();
    void GiveUp()
    {
        m_owner = 0;
        m_count = 0;
        if (m_file)
            m_file->Unlock();
    }

    DWORD m_owner { 0 };
    DWORD m_count { 0 };
    bool m_abandoned { false };
    // Null for an unnamed mutex, which then needs neither a file lock nor polling.
    std::unique_ptr<NamedLockFile> m_file;
};

namespace {

// The mutexes a thread owns, given up as abandoned when it ends. The entries
// are weak: closing the last handle of a mutex ends it even while owned.
struct OwnedMutexes {
    std::vector<std::weak_ptr<MutexObject>> mutexes;
    // Covers threads that end without going through RunThread's guard. Where that guard has
    // already run, the list is empty and this finds nothing to give up.
    ~OwnedMutexes() { AbandonOwnedMutexes(); }
};

thread_local OwnedMutexes t_owned;

} // namespace

// Must run on the thread that is to own the mutex, since it records the mutex in that thread's
// t_owned. A repeated acquire only raises the count, so the list gets one entry per ownership.
bool MutexObject::Acquire(DWORD thread_id)
{
    if (m_owner == thread_id) {
        ++m_count;
        return false;
    }
    m_owner = thread_id;
    m_count = 1;
    // The abandoned state is reported to one wait only: the next owner clears it as it takes the
    // mutex.
    bool was_abandoned = m_abandoned;
    m_abandoned = false;
    // Drops entries whose mutex was destroyed while owned; without this the list could keep
    // growing in a long-lived thread.
    std::erase_if(t_owned.mutexes, [](const std::weak_ptr<MutexObject>& entry) { return entry.expired(); });
    t_owned.mutexes.push_back(std::static_pointer_cast<MutexObject>(shared_from_this()));
    return was_abandoned;
}

void MutexObject::ForgetOwnership()
{
    std::erase_if(t_owned.mutexes, [this](const std::weak_ptr<MutexObject>& entry) {
        auto mutex = entry.lock();
        return !mutex || mutex.get() == this;
    });
}

void AbandonOwnedMutexes()
{
    std::vector<std::shared_ptr<MutexObject>> held;
    std::unique_lock lock(SyncLock());
    DWORD thread_id = ThisThread();
    for (auto& entry : t_owned.mutexes)
        if (auto mutex = entry.lock()) {
            mutex->Abandon(thread_id);
            held.push_back(std::move(mutex));
        }
    t_owned.mutexes.clear();
    NotifyAndUnlock(lock);
    // `held` lets go of the mutexes here, outside the lock.
}

namespace {

// Names of events, mutexes and semaphores of this process. Objects of all
// three kinds share one name space, as on Windows.
struct NameTable {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<KernelObject>> objects;
};

NameTable& Names()
{
    static NameTable* table = new NameTable;
    return *table;
}

// Looks a name up, or enters the object that `make` creates. NULL when the
// name belongs to an object of another kind or `make` fails.
template <typename Make>
HANDLE CreateNamed(LPCSTR name, ObjectKind kind, Make make)
{
    // Passing a null pointer to make tells it that the object has no name, so a mutex is created
    // without lock files.
    if (!name || !*name) {
        std::shared_ptr<KernelObject> object = make(nullptr);
        if (!object)
            return nullptr;
        SetLastError(ERROR_SUCCESS);
        return InsertObject(std::move(object));
    }
    NameTable& names = Names();
    // Held across the lookup and make, so two threads creating the same name cannot both miss it
    // and end up with separate objects.
    std::lock_guard lock(names.mutex);
    auto& slot = names.objects[name];
    if (auto existing = slot.lock()) {
        if (existing->kind() != kind) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        HANDLE handle = InsertObject(std::move(existing));
        // Set after InsertObject so that nothing done there can replace it. Callers use this code
        // to tell an opened object from a new one, as the handle is valid in both cases.
        SetLastError(ERROR_ALREADY_EXISTS);
        return handle;
    }
    bool existed_elsewhere = false;
    std::shared_ptr<KernelObject> object = make(&existed_elsewhere);
    if (!object) {
        // Removes the empty slot that operator[] has just entered for a name whose object could
        // not be made.
        names.objects.erase(name);
        return nullptr;
    }
    slot = object;
    HANDLE handle = InsertObject(std::move(object));
    SetLastError(existed_elsewhere ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

// Knows only the names of this process; OpenMutexA does the extra search for mutexes held open by
// others.
HANDLE OpenNamed(LPCSTR name, ObjectKind kind)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    NameTable& names = Names();
    std::lock_guard lock(names.mutex);
    auto found = names.objects.find(name);
    std::shared_ptr<KernelObject> existing = found == names.objects.end() ? nullptr : found->second.lock();
    if (!existing) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    if (existing->kind() != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return InsertObject(std::move(existing));
}

template <typename T>
BOOL WithObject(HANDLE handle, ObjectKind kind, auto action)
{
    // This reference keeps the object alive during the action even if another thread closes the
    // handle. Being declared before the lock, it is released after the lock is gone.
    auto object = LookupObjectAs<T>(handle, kind);
    if (!object)
        return FALSE;
    std::unique_lock lock(SyncLock());
    BOOL result = action(*object);
    NotifyAndUnlock(lock);
    return result;
}

// Takes the signal of the objects if the wait is satisfied now: the result
// code, or WAIT_TIMEOUT when it is not.
DWORD TryComplete(std::span<Waitable* const> objects, bool wait_all, DWORD thread_id)
{
    // Wait-all works in two passes so that nothing is consumed until every object is ready. If the
    // third of three is not, the first two get Unprepare, which returns any lock file taken by the
    // test.
    if (wait_all) {
        for (size_t i = 0; i < objects.size(); ++i)
            if (!objects[i]->IsSignalled(thread_id)) {
                for (size_t j = 0; j < i; ++j)
                    objects[j]->Unprepare();
                return WAIT_TIMEOUT;
            }
        // WAIT_TIMEOUT serves as "none abandoned yet", since it differs from every abandoned code.
        // All objects are still acquired, and the lowest abandoned index is the one reported.
        DWORD abandoned = WAIT_TIMEOUT;
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i]->Acquire(thread_id) && abandoned == WAIT_TIMEOUT)
                abandoned = WAIT_ABANDONED_0 + DWORD(i);
        return abandoned == WAIT_TIMEOUT ? WAIT_OBJECT_0 : abandoned;
    }
    // The lowest signalled index wins and only that object is consumed. If index 2 is ready, the
    // result is WAIT_OBJECT_0 + 2, or WAIT_ABANDONED_0 + 2 for an abandoned mutex.
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->IsSignalled(thread_id))
            return (objects[i]->Acquire(thread_id) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + DWORD(i);
    return WAIT_TIMEOUT;
}

DWORD Wait(std::span<Waitable* const> objects, bool wait_all, DWORD milliseconds)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto kPollInterval = std::chrono::milliseconds(5);
    DWORD thread_id = ThisThread();
    bool polling = std::any_of(objects.begin(), objects.end(), [](Waitable* object) { return object->NeedsPolling(); });
    auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    Waiter waiter { wait_all, objects };
    bool registered = false;
    DWORD result = WAIT_TIMEOUT;

    std::unique_lock lock(SyncLock());
    for (;;) {
        // Checked before the objects, because a pulsed event is already reset and TryComplete
        // would not see it.
        if (waiter.granted >= 0) {
            result = WAIT_OBJECT_0 + DWORD(waiter.granted);
            break;
        }
        result = TryComplete(objects, wait_all, thread_id);
        if (result != WAIT_TIMEOUT || milliseconds == 0)
            break;
        // The waiter joins the lists under the same hold of the lock as the failed check, and the
        // condition variable releases that lock atomically as it blocks. No pulse can therefore
        // slip in between. Waits of zero milliseconds never get here.
        if (!registered) {
            for (Waitable* object : objects)
                object->AddWaiter(&waiter);
            registered = true;
        }
        auto now = Clock::now();
        // Comes after TryComplete, so a signal that is present when the deadline passes still
        // satisfies the wait.
        if (milliseconds != INFINITE && now >= deadline)
            break;
        ++BlockedWaiters();
        if (polling) {
            // A release by another process sends no notification, so the sleep is cut into steps
            // of 5 ms, the last one shortened to the deadline. A wait of 12 ms checks again after
            // about 5, 10 and 12 ms.
            auto until = now + kPollInterval;
            SyncChanged().wait_until(lock, milliseconds == INFINITE ? until : std::min(until, deadline));
        } else if (milliseconds == INFINITE) {
            SyncChanged().wait(lock);
        } else {
            SyncChanged().wait_until(lock, deadline);
        }
        --BlockedWaiters();
    }
    if (registered)
        for (Waitable* object : objects)
            object->RemoveWaiter(&waiter);
    // A wait that took an object changes nothing another waiter could be
    // waiting for, so it needs no notification.
    return result;
}

} // namespace

} // namespace lintavo::win32

using namespace lintavo::win32;

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds)
{
    return WaitForMultipleObjects(1, &object, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // Fixed arrays, so that a wait allocates nothing (a recording's frame
    // queue waits several times a frame).
    std::array<std::shared_ptr<KernelObject>, MAXIMUM_WAIT_OBJECTS> held;
    std::array<Waitable*, MAXIMUM_WAIT_OBJECTS> objects {};
    for (DWORD i = 0; i < count; ++i) {
        auto object = LookupObject(handles[i]);
        if (!object || !IsWaitableKind(object->kind())) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        // The kind check above is what makes this cast valid: each kind that IsWaitableKind
        // accepts has to derive from Waitable.
        auto* waitable = static_cast<Waitable*>(object.get());
        // Waiting for all of a set that names one object twice is refused:
        // the object would have to be taken twice in one step.
        if (wait_all && std::find(objects.begin(), objects.begin() + i, waitable) != objects.begin() + i) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return WAIT_FAILED;
        }
        objects[i] = waitable;
        held[i] = std::move(object);
    }
    return Wait(std::span<Waitable* const>(objects.data(), count), wait_all != FALSE, milliseconds);
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manual_reset, BOOL initial_state, LPCSTR name)
{
    // The lambda runs only when a new object is needed, so opening an existing name ignores both
    // flags and leaves the event's state as it is.
    return CreateNamed(name, ObjectKind::Event, [&](bool*) -> std::shared_ptr<KernelObject> {
        return std::make_shared<EventObject>(manual_reset != FALSE, initial_state != FALSE);
    });
}

HANDLE OpenEventA(DWORD, BOOL, LPCSTR name)
{
    return OpenNamed(name, ObjectKind::Event);
}

BOOL SetEvent(HANDLE event)
{
    return WithObject<EventObject>(event, ObjectKind::Event, [](EventObject& e) {
        e.Set();
        return TRUE;
    });
}

BOOL ResetEvent(HANDLE event)
{
    return WithObject<EventObject>(event, ObjectKind::Event, [](EventObject& e) {
        e.Reset();
        return TRUE;
    });
}

BOOL PulseEvent(HANDLE event)
{
    return WithObject<EventObject>(event, ObjectKind::Event, [](EventObject& e) {
        e.Pulse();
        return TRUE;
    });
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initial_owner, LPCSTR name)
{
    bool made_here = false;
    HANDLE handle = CreateNamed(name, ObjectKind::Mutex, [&](bool* existed) -> std::shared_ptr<KernelObject> {
        auto mutex = std::make_shared<MutexObject>();
        if (existed && !mutex->OpenShared(name, existed))
            return nullptr;
        // Stays false when the name is already known in this process, as make is then not called,
        // and also when another process had the mutex open.
        made_here = !existed || !*existed;
        return mutex;
    });
    // Ownership at creation is only given to the creator of a new mutex; an
    // existing one is merely opened.
    if (handle && initial_owner && made_here) {
        // The wait may change the last error, which must still tell the caller whether the mutex
        // is new.
        DWORD error = GetLastError();
        WaitForSingleObject(handle, INFINITE);
        SetLastError(error);
    }
    return handle;
}

HANDLE OpenMutexA(DWORD, BOOL, LPCSTR name)
{
    HANDLE handle = OpenNamed(name, ObjectKind::Mutex);
    // A missing or empty name fails with ERROR_INVALID_PARAMETER, so the second test returns
    // before InUseElsewhere is given such a name.
    if (handle || GetLastError() != ERROR_FILE_NOT_FOUND || !NamedLockFile::InUseElsewhere(name))
        return handle;
    // Open in another process only: join it.
    handle = CreateMutexA(nullptr, FALSE, name);
    // Clears the ERROR_ALREADY_EXISTS that creating sets for a mutex in use elsewhere, since for
    // an open that is the normal outcome.
    if (handle)
        SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL ReleaseMutex(HANDLE mutex)
{
    DWORD thread_id = ThisThread();
    return WithObject<MutexObject>(mutex, ObjectKind::Mutex, [&](MutexObject& m) { return m.Release(thread_id); });
}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG initial_count, LONG maximum_count, LPCSTR name)
{
    if (maximum_count <= 0 || initial_count < 0 || initial_count > maximum_count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateNamed(name, ObjectKind::Semaphore, [&](bool*) -> std::shared_ptr<KernelObject> {
        return std::make_shared<SemaphoreObject>(initial_count, maximum_count);
    });
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG release_count, LPLONG previous_count)
{
    return WithObject<SemaphoreObject>(semaphore, ObjectKind::Semaphore,
                                       [&](SemaphoreObject& s) { return s.Release(release_count, previous_count); });
}
