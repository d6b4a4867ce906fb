// The wait cursor in builds without the window system: there is no cursor
// to show, only the count is kept.
#include <afx.h>
#include <afx/winapp.h>

void CWinApp::DoWaitCursor(int code)
{
    m_nWaitCursorCount += code;
    if (m_nWaitCursorCount < 0)
        m_nWaitCursorCount = 0;
}
