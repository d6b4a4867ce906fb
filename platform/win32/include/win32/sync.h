// Threads and synchronisation objects.
//
// Threads, events, mutexes and semaphores are kernel objects: their handles
// come from the same table as file handles, are waited on with
// WaitForSingleObject/WaitForMultipleObjects and closed with CloseHandle.
// Objects with a name are shared by everyone in the process who opens that
// name; a named mutex is shared with the other processes of the same user as
// well (through a lock file), which is how a program finds that another copy
// of it is already running. TerminateThread is not provided: there is no safe
// way to stop a thread from outside.
#pragma once

#include <win32/base.h>

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_ABANDONED_0 WAIT_ABANDONED
#define WAIT_FAILED ((DWORD)0xFFFFFFFF)
#define MAXIMUM_WAIT_OBJECTS 64
#define STILL_ACTIVE 259

#define CREATE_SUSPENDED 0x00000004
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000

#define TLS_OUT_OF_INDEXES ((DWORD)0xFFFFFFFF)

typedef DWORD(WINAPI* PTHREAD_START_ROUTINE)(LPVOID parameter);
typedef PTHREAD_START_ROUTINE LPTHREAD_START_ROUTINE;

// Starts a thread running start(parameter); its return value (or the code
// given to ExitThread) becomes its exit code. The handle is signalled when the
// thread has ended. With CREATE_SUSPENDED the thread waits for ResumeThread.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stack_size, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creation_flags, LPDWORD thread_id);
DWORD ResumeThread(HANDLE thread);

namespace lintavo::win32 {
// Runs on every thread that CreateThread starts, on that thread, before its
// start routine: a later area (crash handling) prepares the thread there.
// Installing answers the hook replaced; null removes it.
using ThreadStartHook = void (*)();
ThreadStartHook SetThreadStartHook(ThreadStartHook hook);
} // namespace lintavo::win32
// Ends the calling thread, unwinding its stack. Only for threads made by
// CreateThread.
[[noreturn]] void ExitThread(DWORD exit_code);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exit_code);
DWORD GetCurrentThreadId();
// A handle that means "the calling thread" wherever a thread handle is
// taken; it needs no CloseHandle.
HANDLE GetCurrentThread();

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF
// A priority is the thread's nice value relative to the process's. Lower
// priorities are always granted; a higher one (above normal, or back up from
// below normal) only where the system grants it, else FALSE with
// ERROR_ACCESS_DENIED and the priority unchanged.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
DWORD GetCurrentProcessId();

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL wait_all, DWORD milliseconds);

// Events. A manual-reset event stays signalled until ResetEvent; an
// auto-reset one releases one waiter and resets itself. PulseEvent releases
// the threads waiting at that moment (all, or one for auto-reset) and leaves
// the event reset.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES security, BOOL manual_reset, BOOL initial_state, LPCSTR name);
HANDLE OpenEventA(DWORD access, BOOL inherit, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
BOOL PulseEvent(HANDLE event);
inline constexpr auto& CreateEvent = CreateEventA;
inline constexpr auto& OpenEvent = OpenEventA;
#define EVENT_ALL_ACCESS 0x1F0003
#define MUTEX_ALL_ACCESS 0x1F0001
#define SEMAPHORE_ALL_ACCESS 0x1F0003
#define SYNCHRONIZE 0x00100000

// Mutexes are owned by a thread, recursively; a mutex whose owner ends
// without releasing it is "abandoned": the next wait gets it with
// WAIT_ABANDONED. When the name is already in use (in this process or in
// another of this user's), the handle refers to the existing mutex and the
// last error is ERROR_ALREADY_EXISTS; otherwise it is ERROR_SUCCESS.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES security, BOOL initial_owner, LPCSTR name);
HANDLE OpenMutexA(DWORD access, BOOL inherit, LPCSTR name);
BOOL ReleaseMutex(HANDLE mutex);
inline constexpr auto& CreateMutex = CreateMutexA;
inline constexpr auto& OpenMutex = OpenMutexA;

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES security, LONG initial_count, LONG maximum_count, LPCSTR name);
BOOL ReleaseSemaphore(HANDLE semaphore, LONG release_count, LPLONG previous_count);
inline constexpr auto& CreateSemaphore = CreateSemaphoreA;

// A recursive lock for the threads of one process.
typedef struct _CRITICAL_SECTION {
    void* implementation;
} CRITICAL_SECTION, *LPCRITICAL_SECTION, *PCRITICAL_SECTION;
void InitializeCriticalSection(LPCRITICAL_SECTION section);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spin_count);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

// Atomic operations on 32-bit values; each answers the value after the
// operation (Increment, Decrement) or before it (Exchange, CompareExchange,
// ExchangeAdd).
LONG InterlockedIncrement(LONG volatile* value);
LONG InterlockedDecrement(LONG volatile* value);
LONG InterlockedExchange(LONG volatile* target, LONG value);
LONG InterlockedCompareExchange(LONG volatile* destination, LONG exchange, LONG comparand);
LONG InterlockedExchangeAdd(LONG volatile* addend, LONG value);
PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value);
PVOID InterlockedCompareExchangePointer(PVOID volatile* destination, PVOID exchange, PVOID comparand);

// Thread-local slots.
DWORD TlsAlloc();
LPVOID TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, LPVOID value);
BOOL TlsFree(DWORD index);
