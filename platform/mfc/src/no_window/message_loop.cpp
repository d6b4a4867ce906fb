// The message loop in builds without the window system: there are no
// messages to pump, and Run says so.
#include <afx.h>
#include <afx/handle_map.h>

int CWinThread::Run()
{
    AfxTrace("CWinThread::Run: this build has no window system\n");
    return -1;
}

BOOL CWinThread::PumpMessage() { return FALSE; }
BOOL CWinThread::PreTranslateMessage(struct tagMSG*) { return FALSE; }
BOOL CWinThread::IsIdleMessage(struct tagMSG*) { return TRUE; }

BOOL CWinThread::OnIdle(LONG count)
{
    if (count == 1) {
        AfxLockTempMaps();
        AfxUnlockTempMaps(TRUE);
    }
    return FALSE;
}
