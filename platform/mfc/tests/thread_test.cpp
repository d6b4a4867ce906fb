/*
 * Runs real threads through AfxBeginThread and CWinThread and checks their exit codes, priorities
 * and lifetime. Each thread function receives a Work record, and the test reads the results after
 * waiting for the thread or its event. Threads begun suspended can be configured before their
 * function runs.
 */
#include <afx.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace {

struct Work {
    std::atomic<int> runs { 0 };
    CWinThread* seen = nullptr;
    DWORD id = 0;
    int nice = 0;
    // Manual reset and initially unset: once signalled it stays so, even if the wait starts later.
    HANDLE ended = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ~Work() { CloseHandle(ended); }
};

UINT run(LPVOID parameter)
{
    auto* work = static_cast<Work*>(parameter);
    work->seen = AfxGetThread();
    work->id = GetCurrentThreadId();
    errno = 0;
    // On Linux the nice value belongs to a thread and 0 means the caller, so this reads the new
    // thread's own value.
    work->nice = getpriority(PRIO_PROCESS, 0);
    ++work->runs;
    return 42;
}

UINT end_early(LPVOID parameter)
{
    ++static_cast<Work*>(parameter)->runs;
    // AfxEndThread does not return, so 7 becomes the exit code and no return statement is needed.
    AfxEndThread(7);
}

TEST(AfxBeginThread, WaitableThreadWithExitCode)
{
    Work work;
    CWinThread* thread = AfxBeginThread(run, &work, THREAD_PRIORITY_BELOW_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    // Done while the thread is suspended, so it cannot end and delete the object first.
    thread->m_bAutoDelete = FALSE; // so that it can be waited on and read afterwards
    EXPECT_NE(thread->m_nThreadID, 0u);
    EXPECT_EQ(thread->GetThreadPriority(), THREAD_PRIORITY_BELOW_NORMAL);
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, 50), WAIT_TIMEOUT); // still suspended
    EXPECT_EQ(work.runs, 0);
    // ResumeThread returns the previous suspend count, 1, so the thread now runs.
    EXPECT_EQ(thread->ResumeThread(), 1u);
    ASSERT_EQ(WaitForSingleObject(*thread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread->m_hThread, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(work.runs, 1);
    EXPECT_EQ(work.seen, thread);
    EXPECT_EQ(work.id, thread->m_nThreadID);
    errno = 0;
    int base = getpriority(PRIO_PROCESS, getpid());
    // With a base of 0 this expects 5; with 16 it expects 19, the highest nice value.
    EXPECT_EQ(work.nice, std::min(base + 5, 19)); // below normal, as a nice value
    EXPECT_EQ(AfxGetThread(), nullptr);           // this thread was not made by AfxBeginThread
    delete thread;
}

TEST(AfxBeginThread, EndThreadAndPriorities)
{
    Work work;
    CWinThread* thread = AfxBeginThread(end_early, &work, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    EXPECT_FALSE(thread->SetThreadPriority(3)); // not a priority level
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(thread->SetThreadPriority(THREAD_PRIORITY_LOWEST));
    EXPECT_EQ(thread->GetThreadPriority(), THREAD_PRIORITY_LOWEST);
    thread->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(thread->m_hThread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(thread->m_hThread, &code);
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(work.runs, 1);
    delete thread;
}

// A thread object that says when it is deleted.
struct Announced : CWinThread {
    Announced(Work* work)
        : CWinThread(run, work)
        , work(work)
    {
    }
    // This runs before the base destructor, so the event tells that deletion has begun, not that
    // it is complete.
    ~Announced() override { SetEvent(work->ended); }
    Work* work;
};

TEST(CWinThread, DeletesItselfWhenItsThreadEnds)
{
    Work work;
    // There is no matching delete: auto-delete stays on, so after CreateThread the test uses work
    // and leaves the thread pointer alone.
    auto* thread = new Announced(&work);
    ASSERT_TRUE(thread->CreateThread());
    ASSERT_EQ(WaitForSingleObject(work.ended, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(work.runs, 1);

    CWinThread unstarted(run, &work);
    EXPECT_EQ(unstarted.GetThreadPriority(), THREAD_PRIORITY_ERROR_RETURN);
    EXPECT_FALSE(unstarted.SetThreadPriority(THREAD_PRIORITY_NORMAL));
}

} // namespace
