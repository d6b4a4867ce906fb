/*
 * Tests the Win32 objects that threads wait on, along with thread control, interlocked arithmetic
 * and thread-local slots. Worker functions get their data through the CreateThread parameter,
 * often a local of the test, so that data has to outlive the thread. A wait with a time-out of 0
 * serves as a probe: it answers at once, but a successful one also takes an auto-reset event, a
 * semaphore count or a mutex level, so the order of the probes matters. The named mutex test runs
 * itself again as child processes to check sharing between programs.
 */
#include <windows.h>

#include "child_process.h"
#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

// Closes its handle at the end of the scope and skips null, so a failed create needs no special
// case. The conversion lets it be passed to the API or put in a HANDLE array, which then holds
// plain copies and must not outlive it.
struct Handle {
    HANDLE h;
    explicit Handle(HANDLE handle)
        : h(handle)
    {
    }
    ~Handle()
    {
        if (h)
            CloseHandle(h);
    }
    operator HANDLE() const { return h; }
};

} // namespace

TEST(Event, ResetModesAndPulse)
{
    // Manual reset stays signalled for every wait; auto reset lets one
    // through.
    Handle manual(CreateEventA(nullptr, TRUE, TRUE, nullptr));
    Handle automatic(CreateEventA(nullptr, FALSE, TRUE, nullptr));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
    ResetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);

    // A pulse releases a thread that is waiting and leaves the event reset.
    std::atomic<DWORD> result { 12345 };
    std::thread waiter([&] { result = WaitForSingleObject(manual, 5000); });
    // A pulse reaches only threads that are waiting at that moment, and one sent before the waiter
    // blocks is lost, so it is repeated. The loop ends in any case, as the waiter gives up after 5
    // seconds and stores WAIT_TIMEOUT.
    while (result == 12345) {
        PulseEvent(manual);
        Sleep(1);
    }
    waiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
}

TEST(Wait, AnyAllTimeoutsAndErrors)
{
    Handle a(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    Handle b(CreateEventA(nullptr, FALSE, TRUE, nullptr));
    Handle c(CreateEventA(nullptr, FALSE, TRUE, nullptr));
    // All three are auto-reset, so a satisfied wait clears what it took. At the start b and c are
    // signalled and a is not, which is why the two wait-any calls answer index 1 and then 2.
    HANDLE set[] = { a, b, c };

    // Wait-any answers the lowest signalled index and takes only that one.
    EXPECT_EQ(WaitForMultipleObjects(3, set, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(3, set, FALSE, 0), WAIT_OBJECT_0 + 2);
    // Wait-all takes nothing until all are signalled, then all at once.
    SetEvent(a);
    SetEvent(b);
    EXPECT_EQ(WaitForMultipleObjects(3, set, TRUE, 0), WAIT_TIMEOUT);
    // This probe takes a, while b stays signalled from before. Setting a and c again is therefore
    // enough for the next wait-all to succeed, and it leaves all three reset.
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0) << "a failed wait-all must leave a signalled";
    SetEvent(a);
    SetEvent(c);
    EXPECT_EQ(WaitForMultipleObjects(3, set, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(3, set, FALSE, 0), WAIT_TIMEOUT);

    // A time-out waits about as long as asked.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForMultipleObjects(3, set, TRUE, 50), WAIT_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));

    // Wait-all completes when the last object is signalled from elsewhere.
    SetEvent(a);
    SetEvent(b);
    std::thread setter([&] {
        Sleep(20);
        SetEvent(c);
    });
    EXPECT_EQ(WaitForMultipleObjects(3, set, TRUE, 5000), WAIT_OBJECT_0);
    setter.join();

    // These two arrays serve the rows below. In the "too many" row the count exceeds the three
    // handles of set, so the call has to reject the count before it reads the array.
    HANDLE twice[] = { a, a };
    HANDLE file_like[] = { a, INVALID_HANDLE_VALUE };
    struct Case {
        const char* name;
        DWORD count;
        const HANDLE* handles;
        BOOL wait_all;
        DWORD error;
    } cases[] = {
        { "no objects", 0, set, FALSE, ERROR_INVALID_PARAMETER },
        { "too many", MAXIMUM_WAIT_OBJECTS + 1, set, FALSE, ERROR_INVALID_PARAMETER },
        { "same object twice, wait-all", 2, twice, TRUE, ERROR_INVALID_PARAMETER },
        { "invalid handle", 2, file_like, FALSE, ERROR_INVALID_HANDLE },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Cleared so that the code checked below must come from this call and not from the row
        // before.
        SetLastError(0);
        EXPECT_EQ(WaitForMultipleObjects(row.count, row.handles, row.wait_all, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), row.error);
    }
}

namespace {

// Shared by all the counting threads. The two plain ints are exact only if their lock really keeps
// the threads apart, since overlapping increments would get lost; interlocked relies on the atomic
// call alone.
struct Counting {
    HANDLE mutex;
    CRITICAL_SECTION section;
    LONG interlocked;
    int under_mutex;
    int under_section;
};

// Four threads make this 20000 increments per counter. It also keeps the threads busy long enough
// for the exit code to be read while they are running, so a much smaller number could upset that
// check.
constexpr int kRounds = 5000;

// Takes either lock twice and releases it twice in each round. One release fewer would leave the
// lock with this thread and hold up the others. The return value becomes the thread's exit code.
DWORD WINAPI CountUp(LPVOID parameter)
{
    auto* counting = static_cast<Counting*>(parameter);
    for (int i = 0; i < kRounds; ++i) {
        InterlockedIncrement(&counting->interlocked);
        WaitForSingleObject(counting->mutex, INFINITE);
        WaitForSingleObject(counting->mutex, INFINITE); // recursive
        ++counting->under_mutex;
        ReleaseMutex(counting->mutex);
        ReleaseMutex(counting->mutex);
        EnterCriticalSection(&counting->section);
        EnterCriticalSection(&counting->section);
        ++counting->under_section;
        LeaveCriticalSection(&counting->section);
        LeaveCriticalSection(&counting->section);
    }
    return 7;
}

// ExitThread does not return, so the flag can be set only if the destructor of this local runs
// while the thread ends.
DWORD WINAPI ExitEarly(LPVOID parameter)
{
    struct Flag {
        bool* set;
        ~Flag() { *set = true; }
    } unwound { static_cast<bool*>(parameter) };
    ExitThread(42);
}

DWORD WINAPI ReportId(LPVOID parameter)
{
    *static_cast<DWORD*>(parameter) = GetCurrentThreadId();
    return 0;
}

} // namespace

TEST(Thread, ExclusionExitCodesAndSuspension)
{
    Counting counting { CreateMutexA(nullptr, FALSE, nullptr), {}, 0, 0, 0 };
    InitializeCriticalSection(&counting.section);
    std::vector<HANDLE> threads;
    for (int i = 0; i < 4; ++i)
        threads.push_back(CreateThread(nullptr, 0, CountUp, &counting, 0, nullptr));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(threads[0], &code));
    EXPECT_EQ(code, DWORD(STILL_ACTIVE));
    // All four threads have to end before the counters are read and before the section and the
    // mutex they use are destroyed.
    EXPECT_EQ(WaitForMultipleObjects(4, threads.data(), TRUE, 60000), WAIT_OBJECT_0);
    EXPECT_EQ(counting.interlocked, 4 * kRounds);
    EXPECT_EQ(counting.under_mutex, 4 * kRounds);
    EXPECT_EQ(counting.under_section, 4 * kRounds);
    for (HANDLE thread : threads) {
        EXPECT_TRUE(GetExitCodeThread(thread, &code));
        EXPECT_EQ(code, 7u);
        CloseHandle(thread);
    }
    DeleteCriticalSection(&counting.section);
    CloseHandle(counting.mutex);

    // ExitThread sets the code and unwinds the thread's stack.
    bool unwound = false;
    Handle early(CreateThread(nullptr, 0, ExitEarly, &unwound, 0, nullptr));
    EXPECT_EQ(WaitForSingleObject(early, 5000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(early, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_TRUE(unwound);

    // A suspended thread runs only once resumed; the id given back is the
    // one the thread sees.
    DWORD seen = 0, given = 0;
    Handle suspended(CreateThread(nullptr, 0, ReportId, &seen, CREATE_SUSPENDED, &given));
    // The thread has 30 ms in which it could run by mistake; the wait times out and seen stays 0.
    EXPECT_EQ(WaitForSingleObject(suspended, 30), WAIT_TIMEOUT);
    EXPECT_EQ(seen, 0u);
    // ResumeThread answers the suspend count from before the call: 1 means it was suspended once
    // and now runs.
    EXPECT_EQ(ResumeThread(suspended), 1u);
    EXPECT_EQ(WaitForSingleObject(suspended, 5000), WAIT_OBJECT_0);
    EXPECT_NE(given, 0u);
    EXPECT_EQ(seen, given);
    EXPECT_NE(given, GetCurrentThreadId());
}

namespace {

// Returns 1 or 2 to tell which call failed and 0 when both worked. The wait keeps the thread
// alive, because the test reads and changes its priority from outside and an ended thread no
// longer has one.
DWORD WINAPI LowerOwnPriority(LPVOID finish)
{
    if (!SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL))
        return 1;
    if (GetThreadPriority(GetCurrentThread()) != THREAD_PRIORITY_BELOW_NORMAL)
        return 2;
    WaitForSingleObject(finish, INFINITE);
    return 0;
}

} // namespace

// Only lowering is asked for: raising needs a right that ordinary users lack.
TEST(Thread, PriorityIsLoweredAndRead)
{
    Handle finish(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    Handle thread(CreateThread(nullptr, 0, LowerOwnPriority, finish.h, 0, nullptr));
    // Polls until the thread has lowered itself. The 1 ms wait on the thread serves as the pause
    // and also ends the loop if the thread returns early with an error code.
    while (GetThreadPriority(thread) == THREAD_PRIORITY_NORMAL && WaitForSingleObject(thread, 1) == WAIT_TIMEOUT) { }
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_BELOW_NORMAL);
    // 5 is not one of the defined priority levels, so it is refused and the priority stays as it
    // was.
    EXPECT_FALSE(SetThreadPriority(thread, 5));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_LOWEST)); // lower still, from outside
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_LOWEST);
    SetEvent(finish);
    ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    // Starts at a value the thread never returns, so a query that fails to write it is noticed.
    DWORD code = 99;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_ERROR_RETURN); // ended
    // GetCurrentThread gives a pseudo handle that needs no closing; closing it still reports
    // success.
    EXPECT_TRUE(CloseHandle(GetCurrentThread()));
}

TEST(Mutex, OwnershipAndAbandonment)
{
    // Created as owned, which is the first level; the wait below adds a second. Two releases
    // therefore succeed and a third fails.
    Handle mutex(CreateMutexA(nullptr, TRUE, nullptr));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0); // second level
    std::atomic<DWORD> other_wait { 0 };
    std::atomic<BOOL> other_release { TRUE };
    std::atomic<DWORD> other_error { 0 };
    std::thread other([&] {
        other_wait = WaitForSingleObject(mutex, 0);
        other_release = ReleaseMutex(mutex);
        // The last error is kept per thread, so it has to be read here and not after the join.
        other_error = GetLastError();
    });
    other.join();
    EXPECT_EQ(other_wait, WAIT_TIMEOUT);
    EXPECT_FALSE(other_release);
    EXPECT_EQ(other_error, DWORD(ERROR_NOT_OWNER));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));

    // An owner that ends without releasing leaves the mutex abandoned: the
    // next wait gets it with WAIT_ABANDONED, the one after normally.
    std::thread owner([&] { WaitForSingleObject(mutex, 0); });
    owner.join();
    Handle event(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    HANDLE both[] = { event, mutex };
    // The event is never signalled, so the answer comes from index 1, and the abandoned code
    // carries that index just as WAIT_OBJECT_0 does. The wait still grants ownership, so it is
    // followed by a release.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 1000), WAIT_ABANDONED_0 + 1);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
}

TEST(Semaphore, CountsAndLimits)
{
    EXPECT_EQ(CreateSemaphoreA(nullptr, 3, 2, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // Starts at 2 of at most 3, so two waits succeed and the third finds 0.
    Handle semaphore(CreateSemaphoreA(nullptr, 2, 3, nullptr));
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
    LONG previous = -1;
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 4, &previous));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_TOO_MANY_POSTS));
    // The previous count of 0 shows that the refused release of 4 added nothing. Now the count is
    // at its limit of 3, and even one more is too many.
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 3, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 0, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(Interlocked, AnswersTheDocumentedValue)
{
    LONG value = 5;
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    EXPECT_EQ(InterlockedExchange(&value, 9), 5);
    // Gives back the value from before the addition, 9, and leaves 5. Increment and decrement
    // above answer the new value instead.
    EXPECT_EQ(InterlockedExchangeAdd(&value, -4), 9);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 4), 5); // no match: unchanged
    EXPECT_EQ(value, 5);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 5), 5);
    EXPECT_EQ(value, 1);
    LONG top = INT32_MAX;
    EXPECT_EQ(InterlockedIncrement(&top), INT32_MIN); // wraps as a 32-bit value
}

TEST(NamedObjects, ShareOneNameSpaceInTheProcess)
{
    Handle event(CreateEventA(nullptr, TRUE, FALSE, "Shared name"));
    // A successful create also sets the last error, which is the only sign of whether the object
    // is new, so it is read before any other call.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    // The name exists, so the auto-reset and signalled arguments are ignored and this is a handle
    // to the first event.
    Handle again(CreateEventA(nullptr, FALSE, TRUE, "Shared name"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    SetEvent(again);
    Handle opened(OpenEventA(EVENT_ALL_ACCESS, FALSE, "Shared name"));
    EXPECT_EQ(WaitForSingleObject(opened, 0), WAIT_OBJECT_0); // one manual-reset event behind all three
    // Events and semaphores share one set of names, so a name held by an event cannot be used for
    // a semaphore.
    EXPECT_EQ(CreateSemaphoreA(nullptr, 1, 1, "Shared name"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(OpenEventA(EVENT_ALL_ACCESS, FALSE, "No such name"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

// A named mutex is one lock for all processes of the user: the second program
// sees ERROR_ALREADY_EXISTS and cannot take it while the first owns it; once
// the first releases it (or ends), the second can.
TEST(NamedMutex, IsSharedWithOtherProcesses)
{
    const char* name = "Lintavo test\\single instance";
    if (const char* role = ChildRole()) {
        // The object exists already, so the request for initial ownership has no effect and the
        // waits below decide who owns it.
        HANDLE mutex = CreateMutexA(nullptr, TRUE, name);
        ASSERT_NE(mutex, nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
        if (std::string(role) == "while-owned")
            EXPECT_EQ(WaitForSingleObject(mutex, 100), WAIT_TIMEOUT);
        else
            EXPECT_EQ(WaitForSingleObject(mutex, 5000), WAIT_OBJECT_0);
        CloseHandle(mutex);
        return;
    }
    ScratchFolder runtime;
    std::string setting = "XDG_RUNTIME_DIR=" + runtime.path();
    // Set for this process as well as the children, and before the first named object is made, so
    // that all of them look in the same folder.
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    HANDLE mutex = CreateMutexA(nullptr, TRUE, name);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(RunThisTestAsChild("while-owned", { setting }), 0);
    EXPECT_TRUE(ReleaseMutex(mutex));
    // The parent still has its handle open, so the object exists and the second child also sees
    // ERROR_ALREADY_EXISTS, but this time it gets the lock.
    EXPECT_EQ(RunThisTestAsChild("after-release", { setting }), 0);

    // The name's separators and dots stay inside the private folder.
    Handle tricky(CreateMutexA(nullptr, FALSE, "../../outside/..\\x"));
    ASSERT_NE(tricky.h, nullptr);
    std::string folder = runtime.path() + "/lintavo";
    // Apart from the folder itself, an entry has to lie directly inside it, so a separator in a
    // name may not make a subfolder either.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(runtime.path()))
        if (entry.path() != folder) {
            EXPECT_EQ(entry.path().parent_path().string(), folder) << entry.path();
        }
    EXPECT_FALSE(std::filesystem::exists(runtime.path() + "/outside"));
    CloseHandle(mutex);
}

TEST(ThreadLocalSlots, ArePerThreadAndStartEmptyWhenReused)
{
    DWORD slot = TlsAlloc();
    ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
    int here = 1, there = 2;
    EXPECT_EQ(TlsGetValue(slot), nullptr);
    ASSERT_TRUE(TlsSetValue(slot, &here));
    // Starts as a non-null pointer, so the null found after the join must have been read by the
    // other thread.
    LPVOID seen_there = &here;
    std::thread other([&] {
        seen_there = TlsGetValue(slot);
        TlsSetValue(slot, &there);
    });
    other.join();
    EXPECT_EQ(seen_there, nullptr);
    EXPECT_EQ(TlsGetValue(slot), &here);

    // A slot freed and handed out again reads as empty, also in a thread that
    // had set it.
    EXPECT_TRUE(TlsFree(slot));
    EXPECT_FALSE(TlsSetValue(slot, &here));
    DWORD again = TlsAlloc();
    // The last part makes sense only if the same index comes back. This thread left &here in that
    // slot, so reading null shows that the old value was cleared.
    ASSERT_EQ(again, slot);
    EXPECT_EQ(TlsGetValue(again), nullptr);
    EXPECT_TRUE(TlsFree(again));
    EXPECT_FALSE(TlsFree(again));
}
