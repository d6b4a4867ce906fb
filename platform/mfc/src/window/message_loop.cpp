// The message loop of the framework's threads.
#include <afx.h>
#include <afx/handle_map.h>
#include <afx/wnd.h>

namespace {

// The message PumpMessage handled last, for the idle decision.
thread_local MSG t_pumped {};

} // namespace

BOOL CWinThread::PumpMessage()
{
    MSG msg {};
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
        m_nExitCode = got == 0 ? static_cast<int>(msg.wParam) : -1;
        return FALSE;
    }
    t_pumped = msg;
    if (!PreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* msg)
{
    CWnd* main = GetMainWnd();
    return CWnd::WalkPreTranslateTree(main ? main->m_hWnd : nullptr, msg);
}

BOOL CWinThread::IsIdleMessage(MSG* msg)
{
    // Timers and paints come when the queue is otherwise empty; they do not
    // start another idle pass.
    return msg->message != WM_TIMER && msg->message != WM_PAINT;
}

BOOL CWinThread::OnIdle(LONG count)
{
    if (count <= 0) {
        CWnd* main = GetMainWnd();
        if (main && main->m_hWnd && main->IsWindowVisible() && !IsIconic(main->m_hWnd)) {
            main->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
        return TRUE;
    }
    if (count == 1) {
        // Nothing holds a temporary object between messages.
        AfxLockTempMaps();
        AfxUnlockTempMaps(TRUE);
    }
    return FALSE;
}

int CWinThread::Run()
{
    bool idle = true;
    LONG idleCount = 0;
    MSG next {};
    for (;;) {
        // Idle work while the queue is empty, until OnIdle wants no more.
        while (idle && !PeekMessageA(&next, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = false;
        }
        // Then messages, until the queue is empty again.
        do {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&t_pumped)) {
                idle = true;
                idleCount = 0;
            }
        } while (PeekMessageA(&next, nullptr, 0, 0, PM_NOREMOVE));
    }
}
