// The application's wait cursor.
#include <afx.h>
#include <afx/winapp.h>
#include <user/winuser.h>

// Counts nested wait requests; the first saves the cursor it replaces, and a count of zero or less
// resets and restores it.
void CWinApp::DoWaitCursor(int code)
{
    m_nWaitCursorCount += code;
    if (m_nWaitCursorCount > 0) {
        HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
        if (code > 0 && m_nWaitCursorCount == 1)
            m_hcurWaitCursorRestore = previous;
        return;
    }
    m_nWaitCursorCount = 0;
    ::SetCursor(m_hcurWaitCursorRestore);
}
