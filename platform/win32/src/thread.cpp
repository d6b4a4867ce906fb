// Threads, their exit codes and thread-local slots.
#include <win32/sync.h>

#include "errors.h"
#include "sync_object.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace lintavo::win32 {
namespace {

const HANDLE kCurrentThreadPseudoHandle = reinterpret_cast<HANDLE>(LONG_PTR(-2));

class ThreadObject final : public Waitable {
public:
    ThreadObject(LPTHREAD_START_ROUTINE start, LPVOID parameter, bool suspended)
        : Waitable(ObjectKind::Thread)
        , m_start(start)
        , m_parameter(parameter)
        , m_suspend_count(suspended ? 1 : 0)
    {
    }

    bool IsSignalled(DWORD) override { return m_ended; }
    bool Acquire(DWORD) override { return false; }

    LPTHREAD_START_ROUTINE m_start;
    LPVOID m_parameter;
    DWORD m_suspend_count;
    DWORD m_thread_id { 0 };
    DWORD m_exit_code { STILL_ACTIVE };
    bool m_ended { false };
    int m_priority { THREAD_PRIORITY_NORMAL };
};

// The object of the thread running here, when CreateThread made it.
thread_local ThreadObject* t_current = nullptr;
// The priority of a thread that CreateThread did not make.
thread_local int t_priority = THREAD_PRIORITY_NORMAL;

// Marks the thread ended when the start routine returns or ExitThread unwinds
// the stack. Owned mutexes are given up first, so whoever sees the thread
// ended also finds them abandoned.
struct EndOfThread {
    std::shared_ptr<ThreadObject> thread;
    ~EndOfThread()
    {
        AbandonOwnedMutexes();
        std::unique_lock lock(SyncLock());
        thread->m_ended = true;
        NotifyAndUnlock(lock);
        t_current = nullptr;
    }
};

std::atomic<ThreadStartHook> g_threadStartHook { nullptr };

void* RunThread(void* argument)
{
    auto* passed = static_cast<std::shared_ptr<ThreadObject>*>(argument);
    EndOfThread end { std::move(*passed) };
    delete passed;
    ThreadObject& thread = *end.thread;
    t_current = &thread;
    {
        std::unique_lock lock(SyncLock());
        thread.m_thread_id = DWORD(gettid());
        SyncChanged().notify_all(); // CreateThread is waiting for the id
        BlockUntil(lock, [&] { return thread.m_suspend_count == 0; });
    }
    if (ThreadStartHook hook = g_threadStartHook.load())
        hook();
    DWORD code = thread.m_start(thread.m_parameter);
    std::lock_guard lock(SyncLock());
    thread.m_exit_code = code;
    return nullptr;
}

} // namespace

ThreadStartHook SetThreadStartHook(ThreadStartHook hook)
{
    return g_threadStartHook.exchange(hook);
}

} // namespace lintavo::win32

using namespace lintavo::win32;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stack_size, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creation_flags, LPDWORD thread_id)
{
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto thread = std::make_shared<ThreadObject>(start, parameter, (creation_flags & CREATE_SUSPENDED) != 0);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    // A size below the system's default only reserves the default, as the
    // original treats a size below the program's reservation.
    size_t default_size = 0;
    pthread_attr_getstacksize(&attributes, &default_size);
    if (stack_size > default_size)
        pthread_attr_setstacksize(&attributes, stack_size);
    auto* passed = new std::shared_ptr<ThreadObject>(thread);
    pthread_t native;
    int error = pthread_create(&native, &attributes, RunThread, passed);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        delete passed;
        SetLastError(error == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : ErrorFromErrno(error));
        return nullptr;
    }
    DWORD id;
    {
        std::unique_lock lock(SyncLock());
        BlockUntil(lock, [&] { return thread->m_thread_id != 0; });
        id = thread->m_thread_id;
    }
    if (thread_id)
        *thread_id = id;
    return InsertObject(std::move(thread));
}

DWORD ResumeThread(HANDLE handle)
{
    auto thread = LookupObjectAs<ThreadObject>(handle, ObjectKind::Thread);
    if (!thread)
        return DWORD(-1);
    std::unique_lock lock(SyncLock());
    DWORD previous = thread->m_suspend_count;
    if (thread->m_suspend_count > 0)
        --thread->m_suspend_count;
    NotifyAndUnlock(lock);
    return previous;
}

void ExitThread(DWORD exit_code)
{
    if (t_current) {
        std::lock_guard lock(SyncLock());
        t_current->m_exit_code = exit_code;
    }
    // Unwinds the stack, running destructors, up to RunThread's guard.
    pthread_exit(nullptr);
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exit_code)
{
    auto thread = LookupObjectAs<ThreadObject>(handle, ObjectKind::Thread);
    if (!thread)
        return FALSE;
    if (!exit_code)
        return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard lock(SyncLock());
    *exit_code = thread->m_ended ? thread->m_exit_code : STILL_ACTIVE;
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    return DWORD(gettid());
}

HANDLE GetCurrentThread()
{
    return kCurrentThreadPseudoHandle;
}

// Thread priorities become nice values of the thread, relative to the
// process's own: below normal is always allowed; above normal, and coming
// back up from below normal, need a right that ordinary users lack here, and
// are refused with ERROR_ACCESS_DENIED when the system refuses them.
namespace {

int NiceOffset(int priority)
{
    switch (priority) {
    case THREAD_PRIORITY_IDLE:
        return 19;
    case THREAD_PRIORITY_LOWEST:
        return 10;
    case THREAD_PRIORITY_BELOW_NORMAL:
        return 5;
    case THREAD_PRIORITY_NORMAL:
        return 0;
    case THREAD_PRIORITY_ABOVE_NORMAL:
        return -5;
    case THREAD_PRIORITY_HIGHEST:
        return -10;
    case THREAD_PRIORITY_TIME_CRITICAL:
        return -20;
    default:
        return 100;
    }
}

int BaseNice()
{
    static int base = [] {
        errno = 0;
        int nice = getpriority(PRIO_PROCESS, DWORD(getpid()));
        return errno == 0 ? nice : 0;
    }();
    return base;
}

// The thread id and the priority slot behind a handle; false with the last
// error set.
bool ThreadTarget(HANDLE handle, std::shared_ptr<ThreadObject>& held, DWORD& thread_id, int*& priority)
{
    if (handle == kCurrentThreadPseudoHandle) {
        thread_id = DWORD(gettid());
        priority = t_current ? &t_current->m_priority : &t_priority;
        return true;
    }
    held = LookupObjectAs<ThreadObject>(handle, ObjectKind::Thread);
    if (!held)
        return false;
    std::lock_guard lock(SyncLock());
    if (held->m_ended) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    thread_id = held->m_thread_id;
    priority = &held->m_priority;
    return true;
}

} // namespace

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    int offset = NiceOffset(priority);
    if (offset == 100)
        return Fail(ERROR_INVALID_PARAMETER);
    std::shared_ptr<ThreadObject> held;
    DWORD thread_id = 0;
    int* slot = nullptr;
    if (!ThreadTarget(thread, held, thread_id, slot))
        return FALSE;
    int nice = std::clamp(BaseNice() + offset, -20, 19);
    if (setpriority(PRIO_PROCESS, thread_id, nice) != 0)
        return Fail(errno == EACCES || errno == EPERM ? DWORD(ERROR_ACCESS_DENIED) : ErrorFromErrno(errno));
    std::lock_guard lock(SyncLock());
    *slot = priority;
    return TRUE;
}

int GetThreadPriority(HANDLE thread)
{
    std::shared_ptr<ThreadObject> held;
    DWORD thread_id = 0;
    int* slot = nullptr;
    if (!ThreadTarget(thread, held, thread_id, slot))
        return THREAD_PRIORITY_ERROR_RETURN;
    std::lock_guard lock(SyncLock());
    return *slot;
}

DWORD GetCurrentProcessId()
{
    return DWORD(getpid());
}

// Thread-local slots. Each slot has a generation that TlsAlloc advances, so a
// slot handed out again reads as null in every thread, as a new slot must,
// without visiting the other threads.
namespace {

constexpr DWORD kTlsSlots = 1088;

struct TlsSlots {
    std::mutex mutex;
    std::array<bool, kTlsSlots> used {};
    std::array<uint64_t, kTlsSlots> generation {};
};

TlsSlots& Slots()
{
    static TlsSlots* slots = new TlsSlots;
    return *slots;
}

struct TlsValue {
    uint64_t generation { 0 };
    LPVOID value { nullptr };
};

// Grown on first use, so that threads which never use a slot pay nothing.
thread_local std::vector<TlsValue> t_tls_values;

bool SlotInUse(DWORD index, uint64_t* generation)
{
    TlsSlots& slots = Slots();
    std::lock_guard lock(slots.mutex);
    if (index >= kTlsSlots || !slots.used[index])
        return false;
    *generation = slots.generation[index];
    return true;
}

} // namespace

DWORD TlsAlloc()
{
    TlsSlots& slots = Slots();
    std::lock_guard lock(slots.mutex);
    auto free_slot = std::find(slots.used.begin(), slots.used.end(), false);
    if (free_slot == slots.used.end()) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return TLS_OUT_OF_INDEXES;
    }
    DWORD index = DWORD(free_slot - slots.used.begin());
    slots.used[index] = true;
    ++slots.generation[index];
    return index;
}

LPVOID TlsGetValue(DWORD index)
{
    uint64_t generation;
    if (!SlotInUse(index, &generation)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    if (index >= t_tls_values.size())
        return nullptr;
    const TlsValue& slot = t_tls_values[index];
    return slot.generation == generation ? slot.value : nullptr;
}

BOOL TlsSetValue(DWORD index, LPVOID value)
{
    uint64_t generation;
    if (!SlotInUse(index, &generation))
        return Fail(ERROR_INVALID_PARAMETER);
    if (index >= t_tls_values.size())
        t_tls_values.resize(index + 1);
    t_tls_values[index] = { generation, value };
    return TRUE;
}

BOOL TlsFree(DWORD index)
{
    TlsSlots& slots = Slots();
    std::lock_guard lock(slots.mutex);
    if (index >= kTlsSlots || !slots.used[index])
        return Fail(ERROR_INVALID_PARAMETER);
    slots.used[index] = false;
    return TRUE;
}
