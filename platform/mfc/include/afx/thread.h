// Worker threads: CWinThread and AfxBeginThread over the Win32 threads.
//
// The thread object owns the thread's handle (m_hThread), which can be
// waited on. With m_bAutoDelete (the default) the object deletes itself when
// its thread ends, so a caller that wants to wait on the handle or read the
// exit code afterwards starts the thread suspended, clears m_bAutoDelete,
// resumes it and deletes the object itself.
//
// Priorities are those of the Win32 layer: nice values of the thread.
#pragma once

#include <afx/cmdtarget.h>
#include <win32/sync.h>

typedef UINT(AFX_CDECL* AFX_THREADPROC)(LPVOID parameter);

class CWnd;

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread(AFX_THREADPROC proc, LPVOID parameter);
    ~CWinThread() override;

    // Starts the thread (suspended with CREATE_SUSPENDED); FALSE on failure.
    BOOL CreateThread(DWORD createFlags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES security = nullptr);
    DWORD ResumeThread();
    int GetThreadPriority();
    BOOL SetThreadPriority(int priority);
    operator HANDLE() const { return m_hThread; }

    // Called on the thread as it ends; deletes the object when m_bAutoDelete
    // is set.
    virtual void Delete();

    // The message loop of a thread with windows. Run pumps messages until
    // WM_QUIT, calling OnIdle whenever the queue is empty (count 0 runs the
    // command-update pass over the main window's descendants, count 1 frees
    // the temporary objects; it answers whether it wants more idle time),
    // and answers ExitInstance. Each message is offered to
    // PreTranslateMessage first: the window it is for and that window's
    // parents up to the main window. Builds without the window system answer
    // -1 from Run and FALSE from PumpMessage.
    virtual BOOL InitInstance() { return FALSE; }
    virtual int ExitInstance() { return m_nExitCode; }
    virtual int Run();
    virtual BOOL PumpMessage();
    virtual BOOL PreTranslateMessage(struct tagMSG* msg);
    virtual BOOL IsIdleMessage(struct tagMSG* msg);
    virtual BOOL OnIdle(LONG count);
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }
    int m_nExitCode = 0;

    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;
    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;

    AFX_THREADPROC m_pfnThreadProc;
    LPVOID m_pThreadParams;

private:
    static DWORD WINAPI Start(LPVOID self);
};

// Starts proc(parameter) on a new thread and returns its thread object, or
// NULL when the thread could not be made.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID parameter, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0, LPSECURITY_ATTRIBUTES security = nullptr);
// The thread object of the calling thread, when AfxBeginThread made it.
CWinThread* AfxGetThread();
// Ends the calling thread with the exit code, deleting its thread object
// when that is set to delete itself (and del is TRUE).
[[noreturn]] void AfxEndThread(UINT exitCode, BOOL del = TRUE);
