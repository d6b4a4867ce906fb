// The icon button: the system's button face, then the icon over it.
#include "uiext/NewIconButton.h"

#include "uiext/HalvexResources.h"

IMPLEMENT_DYNAMIC(CNewIconButton, CButton)

BEGIN_MESSAGE_MAP(CNewIconButton, CButton)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(BM_SETSTATE, OnSetState)
ON_WM_LBUTTONUP()
ON_WM_SHOWWINDOW()
ON_WM_ENABLE()
ON_WM_NCPAINT()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_ACTIVATE()
ON_MESSAGE(WM_UPDATEUISTATE, OnUpdateUIState)
END_MESSAGE_MAP()

CNewIconButton::CNewIconButton() = default;

CNewIconButton::CNewIconButton(unsigned int nIconId, int cx, int cy, ICONPOSTION position, bool bDrawButton)
    : m_cxIcon(cx)
    , m_cyIcon(cy)
    , m_ePosition(position)
    , m_bDrawButton(bDrawButton)
{
    // AfxFindResourceHandle searches the program's chain of resource modules, so the icon need not
    // be in this one. If loading fails, the handle is null and OnPaint draws no icon.
    m_hIcon = LoadGroupIcon(AfxFindResourceHandle(MAKEINTRESOURCEA(nIconId), RT_GROUP_ICON), nIconId, cx, cy);
    m_hOwnIcon = m_hIcon;
}

CNewIconButton::CNewIconButton(HICON icon, int cx, int cy, ICONPOSTION position)
    : m_cxIcon(cx)
    , m_cyIcon(cy)
    , m_ePosition(position)
    , m_hIcon(icon)
{
}

CNewIconButton::CNewIconButton(eIconType type, int cx, int cy, ICONPOSTION position)
    : m_cxIcon(cx)
    , m_cyIcon(cy)
    , m_ePosition(type == ICON_HELP ? position : ICON_CENTER)
{
    static const unsigned int ids[] = { IDI_HALVEX_HELP, IDI_HALVEX_INFORMATION, IDI_HALVEX_WARNING, IDI_HALVEX_ERROR };
    // The table starts at ICON_HELP, so type 1 reads ids[0] and type 4 reads ids[3]; the range
    // test keeps ICON_NONE from reading before it.
    if (type >= ICON_HELP && type <= ICON_ERROR)
        m_hIcon = LoadGroupIcon(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, ids[type - 1], cx, cy);
    m_hOwnIcon = m_hIcon;
}

// A caller's icon stays the caller's; only the icons the button loaded
// itself go with it.
CNewIconButton::~CNewIconButton()
{
    ReleaseOwnIcon();
}

// Leaves m_hIcon as it was, possibly naming the destroyed icon, so a caller that goes on using the
// button must set it next.
void CNewIconButton::ReleaseOwnIcon()
{
    if (m_hOwnIcon)
        DestroyIcon(m_hOwnIcon);
    m_hOwnIcon = nullptr;
}

HICON CNewIconButton::LoadGroupIcon(HINSTANCE module, unsigned int id, int cx, int cy)
{
    // Without LR_SHARED the handle belongs to the caller, which is why ReleaseOwnIcon may destroy
    // it.
    return static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_ICON, cx, cy, 0));
}

void CNewIconButton::InvalidateIfMade()
{
    // An icon may be set before the window is created; there is nothing to repaint then.
    if (m_hWnd)
        Invalidate();
}

void CNewIconButton::SetIcon(HICON icon, int cx, int cy, ICONPOSTION position)
{
    // Passing back the handle the button loaded itself must not destroy it; it stays owned while
    // size and position change.
    if (icon != m_hOwnIcon)
        ReleaseOwnIcon();
    m_hIcon = icon;
    m_cxIcon = cx;
    m_cyIcon = cy;
    m_ePosition = position;
    // This overload also turns the button face back on and forgets the last state; the one taking
    // a resource id leaves both alone.
    m_bDrawButton = true;
    m_nLastState = 0;
    InvalidateIfMade();
}

void CNewIconButton::SetIcon(unsigned int nIconId, int cx, int cy, ICONPOSTION position)
{
    ReleaseOwnIcon();
    m_hIcon = LoadGroupIcon(AfxFindResourceHandle(MAKEINTRESOURCEA(nIconId), RT_GROUP_ICON), nIconId, cx, cy);
    m_hOwnIcon = m_hIcon;
    m_cxIcon = cx;
    m_cyIcon = cy;
    m_ePosition = position;
    InvalidateIfMade();
}

LRESULT CNewIconButton::OnSetState(WPARAM, LPARAM)
{
    // Default comes first because it changes the state that GetState reads next. The comparison
    // then avoids a repaint when nothing changed.
    LRESULT result = Default();
    int state = static_cast<int>(GetState());
    if (state != m_nLastState) {
        Invalidate();
        m_nLastState = state;
    }
    return result;
}

LRESULT CNewIconButton::OnUpdateUIState(WPARAM, LPARAM)
{
    Default();
    Invalidate();
    return 0;
}

void CNewIconButton::OnPaint()
{
    if (m_bDrawButton) {
        Default();
    } else {
        // The empty paint marks the window as valid; without it Windows would keep sending
        // WM_PAINT.
        PAINTSTRUCT paint;
        ::BeginPaint(m_hWnd, &paint);
        ::EndPaint(m_hWnd, &paint);
    }
    if (!m_hIcon)
        return;
    CRect client;
    GetClientRect(&client);
    int w = client.Width(), h = client.Height();
    // In a client area of 100 by 30, a 16 by 16 icon gets top 7 and left 14, 42 or 70 for left,
    // centre and right. The side margin is the full height difference, twice the top one.
    int top = client.top + (h - m_cyIcon) / 2;
    int left = m_ePosition == ICON_LEFT ? client.left + (h - m_cyIcon)
        : m_ePosition == ICON_RIGHT     ? client.right - m_cxIcon - (h - m_cyIcon)
                                        : client.left + (w - m_cxIcon) / 2;
    if (GetState() & BST_PUSHED) {
        ++left;
        ++top;
    }
    // The paint cycle is over by now, so the icon is drawn through a fresh device context on top
    // of the finished face.
    HDC dc = ::GetDC(m_hWnd);
    ::DrawIconEx(dc, left, top, m_hIcon, m_cxIcon, m_cyIcon, 0, nullptr, DI_NORMAL);
    ::ReleaseDC(m_hWnd, dc);
}

BOOL CNewIconButton::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, so nothing is wiped before painting and flicker is
    // reduced.
    return TRUE;
}

void CNewIconButton::OnLButtonUp(UINT, CPoint)
{
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // Default can send the click to the parent, whose handler may run for long; the redraw above
    // is complete by then.
    Default();
}

void CNewIconButton::OnShowWindow(BOOL show, UINT)
{
    Default();
    if (show)
        Invalidate();
}

void CNewIconButton::OnEnable(BOOL)
{
    Default();
    Invalidate();
}

void CNewIconButton::OnNcPaint()
{
    if (m_bDrawButton)
        Default();
}

void CNewIconButton::OnSetFocus(CWnd*)
{
    // The system button reacts first and may draw over the icon; the repaint then puts face and
    // icon back in order. The other handlers that end in Invalidate follow the same order.
    Default();
    Invalidate();
}

void CNewIconButton::OnKillFocus(CWnd*)
{
    Default();
    Invalidate();
}

void CNewIconButton::OnActivate(UINT, CWnd*, BOOL)
{
    Default();
    Invalidate();
}
