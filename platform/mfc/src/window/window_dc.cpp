// The DCs of a window: for painting, for the client area, for the whole
// window. A DC that cannot be had throws CResourceException.
#include <afx.h>
#include <afx/wnd.h>

CPaintDC::CPaintDC(CWnd* wnd)
    : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    HDC dc = ::BeginPaint(m_hWnd, &m_ps);
    if (!dc || !Attach(dc))
        AfxThrowResourceException();
}

CPaintDC::~CPaintDC()
{
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* wnd)
    : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    HDC dc = ::GetDC(m_hWnd);
    if (!dc || !Attach(dc)) {
        if (dc)
            ::ReleaseDC(m_hWnd, dc);
        AfxThrowResourceException();
    }
}

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* wnd)
    : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    HDC dc = ::GetWindowDC(m_hWnd);
    if (!dc || !Attach(dc)) {
        if (dc)
            ::ReleaseDC(m_hWnd, dc);
        AfxThrowResourceException();
    }
}

CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}
