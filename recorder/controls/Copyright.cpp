#include "recorder/controls/Copyright.h"

BEGIN_MESSAGE_MAP(CCopyright, CDialog)
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_NCDESTROY()
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CCopyright::CCopyright(CWnd* pParent)
    : CDialog(IDD_COPYRIGHT, pParent)
{
}

CCopyright::~CCopyright()
{
    m_bitmap.DeleteObject();
}

void CCopyright::DoDataExchange(CDataExchange*)
{
}

BOOL CCopyright::OnInitDialog()
{
    CDialog::OnInitDialog();
    BITMAP info {};
    if (m_bitmap.LoadBitmap(IDB_SPLASH))
        m_bitmap.GetBitmap(&info);
    const int bw = info.bmWidth, bh = info.bmHeight;
    if (HWND picture = ::GetDlgItem(m_hWnd, IDC_SPLASH_PICTURE))
        ::SetWindowPos(picture, nullptr, 4, 4, bw, bh, SWP_NOZORDER | SWP_NOACTIVATE);
    const int width = bw + 2 * ::GetSystemMetrics(SM_CXDLGFRAME) + 8;
    const int height = bh + 2 * ::GetSystemMetrics(SM_CYDLGFRAME) + 8;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                   (::GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, 0);
    SetTimer(kCloseTimer, kShowMilliseconds);
    // With the capture, a click anywhere on the screen, over the picture or
    // another window, comes here.
    ::SetCapture(m_hWnd);
    return TRUE;
}

void CCopyright::Close()
{
    KillTimer(kCloseTimer);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    EndDialog(0);
}

void CCopyright::OnTimer(UINT_PTR)
{
    Close();
}

void CCopyright::OnLButtonDown(UINT, CPoint)
{
    Close();
}

void CCopyright::OnNcDestroy()
{
    CDialog::OnNcDestroy();
}

void CCopyright::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT item)
{
    CDialog::OnDrawItem(nIDCtl, item);
    if (nIDCtl != IDC_SPLASH_PICTURE || !m_bitmap.GetSafeHandle())
        return;
    BITMAP info {};
    m_bitmap.GetBitmap(&info);
    HDC display = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(display);
    ::ReleaseDC(nullptr, display);
    HGDIOBJ old = ::SelectObject(memory, m_bitmap.GetSafeHandle());
    ::BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}
