#include "recorder/controls/FullScreenWnd.h"

BEGIN_MESSAGE_MAP(CFullScreenWnd, CWnd)
ON_WM_CREATE()
ON_WM_GETMINMAXINFO()
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CFullScreenWnd::~CFullScreenWnd()
{
    delete m_pPicture;
    m_pPicture = nullptr;
    if (m_hWnd)
        DestroyWindow();
}

CWnd* CFullScreenWnd::NewPicture()
{
    return new CButton;
}

int CFullScreenWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_pPicture)
        m_pPicture = NewPicture();
    m_pPicture->Create("Button", "", kPictureStyle, CRect(0, 0, 10, 10), this, kPictureId);
    return 0;
}

void CFullScreenWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    // The screen grown by the frame of a tool window with a caption, so
    // that maximised the client area alone covers the screen.
    CRect r(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    ::AdjustWindowRectEx(&r, WS_VISIBLE | WS_OVERLAPPEDWINDOW, FALSE, WS_EX_TOOLWINDOW);
    CWnd::OnGetMinMaxInfo(lpMMI);
    lpMMI->ptMaxSize = CPoint(r.Width(), r.Height());
    lpMMI->ptMaxTrackSize = CPoint(r.Width(), r.Height());
    lpMMI->ptMaxPosition = r.TopLeft();
}

void CFullScreenWnd::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // The picture draws itself through the framework's reflection.
    CWnd::OnDrawItem(nIDCtl, lpDrawItemStruct);
    if (UINT(nIDCtl) == kPictureId && m_pNotifyWnd && m_pNotifyWnd->m_hWnd)
        m_pNotifyWnd->PostMessage(kPictureDrawn, 0, LPARAM(-1));
}
