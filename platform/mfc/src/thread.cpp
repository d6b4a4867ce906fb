// CWinThread and AfxBeginThread.
#include <afx.h>

// Ties a CWinThread object to a system thread. AfxBeginThread allocates the object and
// CreateThread makes the system thread suspended; Start then runs the procedure on it, with
// t_thread naming the object. Both ways out, returning from the procedure and AfxEndThread, go
// through finish.
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {

// Null on a thread that did not come through Start.
thread_local CWinThread* t_thread = nullptr;

// Ends the thread object's life on its own thread.
void finish(CWinThread* thread, BOOL del)
{
    // Cleared first, so AfxGetThread cannot return the object while it is being destroyed.
    t_thread = nullptr;
    if (del)
        thread->Delete();
}

} // namespace

CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID parameter)
    : m_pfnThreadProc(proc)
    , m_pThreadParams(parameter)
{
}

CWinThread::~CWinThread()
{
    // Closing the handle does not stop the thread.
    if (m_hThread)
        CloseHandle(m_hThread);
}

void CWinThread::Delete()
{
    // With m_bAutoDelete off, the object stays and its owner must delete it.
    if (m_bAutoDelete)
        delete this;
}

DWORD WINAPI CWinThread::Start(LPVOID self)
{
    auto* thread = static_cast<CWinThread*>(self);
    t_thread = thread;
    // Kept in a local because finish may delete the object.
    UINT result = thread->m_pfnThreadProc(thread->m_pThreadParams);
    finish(thread, TRUE);
    return result;
}

BOOL CWinThread::CreateThread(DWORD createFlags, UINT stackSize, LPSECURITY_ATTRIBUTES security)
{
    if (m_hThread || !m_pfnThreadProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Made suspended, so that the handle and id are in place before the
    // thread can run (and, deleting itself, take them away).
    DWORD id = 0;
    HANDLE handle = ::CreateThread(security, stackSize, &CWinThread::Start, this, createFlags | CREATE_SUSPENDED, &id);
    if (!handle)
        return FALSE;
    m_hThread = handle;
    m_nThreadID = id;
    // Uses the local handle; once resumed, the thread may already have deleted this object.
    if (!(createFlags & CREATE_SUSPENDED))
        ::ResumeThread(handle);
    return TRUE;
}

DWORD CWinThread::ResumeThread()
{
    return ::ResumeThread(m_hThread);
}

int CWinThread::GetThreadPriority()
{
    return ::GetThreadPriority(m_hThread);
}

BOOL CWinThread::SetThreadPriority(int priority)
{
    return ::SetThreadPriority(m_hThread, priority);
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID parameter, int priority, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES security)
{
    auto* thread = new CWinThread(proc, parameter);
    if (!thread->CreateThread(createFlags | CREATE_SUSPENDED, stackSize, security)) {
        // Saved because the delete may change the last error.
        DWORD error = GetLastError();
        delete thread;
        SetLastError(error);
        return nullptr;
    }
    // Set while the thread is still suspended, so the procedure starts at this priority.
    thread->SetThreadPriority(priority);
    if (!(createFlags & CREATE_SUSPENDED))
        thread->ResumeThread();
    return thread;
}

CWinThread* AfxGetThread()
{
    return t_thread;
}

void AfxEndThread(UINT exitCode, BOOL del)
{
    if (CWinThread* thread = t_thread)
        finish(thread, del);
    // Does not return to Start, so finish is not run twice.
    ExitThread(exitCode);
}
