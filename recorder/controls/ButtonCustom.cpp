#include "recorder/controls/ButtonCustom.h"

#include "recorder/controls/TransparentBitmap.h"

IMPLEMENT_DYNAMIC(CButtonCustom, CButton)

BEGIN_MESSAGE_MAP(CButtonCustom, CButton)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_CANCELMODE()
ON_WM_LBUTTONDBLCLK()
ON_WM_ERASEBKGND()
ON_WM_KILLFOCUS()
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

namespace {

// The nine-part stretch of a bw x bh bitmap onto a W x H image: the four
// corners unscaled (the left and top halves, the right and bottom rest),
// the edges stretched from the strip through the bitmap's middle, the
// centre from its middle pixel.
void StretchNine(HDC dest, int W, int H, HDC source, int bw, int bh)
{
    int hx = bw / 2, hy = bh / 2;
    int rw = bw - hx, rh = bh - hy; // right and bottom corner sizes
    int midW = W - hx - rw, midH = H - hy - rh;
    ::SetStretchBltMode(dest, COLORONCOLOR);
    ::BitBlt(dest, 0, 0, hx, hy, source, 0, 0, SRCCOPY);
    ::BitBlt(dest, W - rw, 0, rw, hy, source, hx, 0, SRCCOPY);
    ::BitBlt(dest, 0, H - rh, hx, rh, source, 0, hy, SRCCOPY);
    ::BitBlt(dest, W - rw, H - rh, rw, rh, source, hx, hy, SRCCOPY);
    if (midW > 0) {
        ::StretchBlt(dest, hx, 0, midW, hy, source, hx, 0, 1, hy, SRCCOPY);
        ::StretchBlt(dest, hx, H - rh, midW, rh, source, hx, hy, 1, rh, SRCCOPY);
    }
    if (midH > 0) {
        ::StretchBlt(dest, 0, hy, hx, midH, source, 0, hy, hx, 1, SRCCOPY);
        ::StretchBlt(dest, W - rw, hy, rw, midH, source, hx, hy, rw, 1, SRCCOPY);
    }
    if (midW > 0 && midH > 0)
        ::StretchBlt(dest, hx, hy, midW, midH, source, hx, hy, 1, 1, SRCCOPY);
}

} // namespace

CButtonCustom::CButtonCustom(UINT idNormal, UINT idHot, UINT idPressed, UINT idDisabled, UINT idFocused,
                             COLORREF crTransparent, BOOL bSizeToBitmap, BOOL bAlwaysCustom)
    : m_bPlain(!bAlwaysCustom)
    , m_bSizeToBitmap(bSizeToBitmap)
    , m_nBitmapIds { idNormal, idHot, idPressed, idDisabled, idFocused }
    , m_crTransparent(crTransparent)
{
}

CButtonCustom::~CButtonCustom()
{
    for (Image& image : m_images)
        FreeImage(image);
}

void CButtonCustom::FreeImage(Image& image)
{
    if (image.dc) {
        ::SelectObject(image.dc, image.replaced);
        ::DeleteObject(image.bitmap);
        ::DeleteDC(image.dc);
    }
    image = Image {};
}

CButtonCustom::State CButtonCustom::CurrentState() const
{
    for (int i = 0; i < StateCount; ++i)
        if (m_pCurrent == &m_images[i])
            return State(i);
    return StateCount;
}

void CButtonCustom::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    if (m_bPlain) {
        // A plain button only on a display of 256 colours or fewer.
        HDC screen = ::CreateCompatibleDC(nullptr);
        int depth = ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES);
        ::DeleteDC(screen);
        m_bPlain = depth < 9;
        if (m_bPlain)
            return;
    }
    BuildImages();
    ModifyStyleEx(0, WS_EX_TRANSPARENT);
    SendMessage(BM_SETSTYLE, BS_OWNERDRAW, TRUE);
    PickImage();
}

void CButtonCustom::BuildImages()
{
    CRect window;
    GetWindowRect(&window);
    m_nWidth = window.Width();
    m_nHeight = window.Height();
    State current = CurrentState();
    for (int i = 0; i < StateCount; ++i) {
        CBitmap loaded;
        if (!m_nBitmapIds[i] || !loaded.LoadBitmap(m_nBitmapIds[i])) {
            FreeImage(m_images[i]);
            continue;
        }
        BITMAP info {};
        loaded.GetBitmap(&info);
        if (m_bSizeToBitmap && (info.bmWidth != m_nWidth || info.bmHeight != m_nHeight)) {
            m_nWidth = info.bmWidth;
            m_nHeight = info.bmHeight;
            // The resize comes back here through WM_SIZE; the images it
            // builds are the same.
            SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        FreeImage(m_images[i]);
        HDC screen = ::GetDC(nullptr);
        Image& image = m_images[i];
        image.dc = ::CreateCompatibleDC(screen);
        image.bitmap = ::CreateCompatibleBitmap(screen, m_nWidth, m_nHeight);
        ::ReleaseDC(nullptr, screen);
        image.replaced = ::SelectObject(image.dc, image.bitmap);
        HDC source = ::CreateCompatibleDC(image.dc);
        HGDIOBJ old = ::SelectObject(source, loaded.GetSafeHandle());
        StretchNine(image.dc, m_nWidth, m_nHeight, source, info.bmWidth, info.bmHeight);
        ::SelectObject(source, old);
        ::DeleteDC(source);
    }
    m_pCurrent = current < StateCount && m_images[current].dc ? &m_images[current] : nullptr;
}

CButtonCustom::Image* CButtonCustom::FocusedOrNormal()
{
    return ::GetFocus() == m_hWnd ? &m_images[Focused] : &m_images[Normal];
}

void CButtonCustom::PickImage()
{
    m_pCurrent = !IsWindowEnabled() ? &m_images[Disabled] : FocusedOrNormal();
}

BOOL CButtonCustom::EnableWindow(BOOL bEnable)
{
    BOOL result = CButton::EnableWindow(bEnable);
    m_pCurrent = !bEnable ? &m_images[Disabled] : FocusedOrNormal();
    Invalidate();
    m_bDoubleClick = FALSE;
    return result;
}

void CButtonCustom::SetWindowText(LPCSTR text)
{
    CButton::SetWindowText(text);
    Invalidate();
}

void CButtonCustom::SetTooltipText(CString text)
{
    if (!m_pTooltip) {
        m_pTooltip = std::make_unique<CToolTipCtrl>();
        if (!m_pTooltip->Create(GetParent())) {
            m_pTooltip.reset();
            return;
        }
        m_pTooltip->AddTool(this, text);
    } else {
        m_pTooltip->UpdateTipText(text, this);
    }
    m_pTooltip->Activate(TRUE);
}

BOOL CButtonCustom::PreTranslateMessage(MSG* pMsg)
{
    if (m_pTooltip && m_pTooltip->m_hWnd)
        m_pTooltip->RelayEvent(pMsg);
    return CButton::PreTranslateMessage(pMsg);
}

void CButtonCustom::OnPaint()
{
    if (m_bPlain || !m_pCurrent) {
        Default();
        return;
    }
    if (m_pCurrent != &m_images[Hot] && m_pCurrent != &m_images[Pressed])
        PickImage();
    CPaintDC dc(this);
    if (m_pCurrent->dc)
        DrawTransparentBitmap(dc.GetSafeHdc(), m_pCurrent->dc, 0, 0, m_nWidth, m_nHeight, m_crTransparent);
    CFont* oldFont = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(ANSI_VAR_FONT))));
    int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(IsWindowEnabled() ? RGB(0, 0, 0) : RGB(0x76, 0x76, 0x76));
    CString text;
    GetWindowText(text);
    CRect client;
    GetClientRect(&client);
    dc.DrawText(text, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldFont);
}

void CButtonCustom::OnSize(UINT, int, int)
{
    Default();
    if (!m_bPlain && m_hWnd)
        BuildImages();
}

BOOL CButtonCustom::OnEraseBkgnd(CDC*)
{
    if (!m_bPlain && m_pCurrent)
        return TRUE;
    return static_cast<BOOL>(Default());
}

void CButtonCustom::OnMouseMove(UINT, CPoint point)
{
    Default();
    if (m_bPlain)
        return;
    if (::GetCapture() != m_hWnd) {
        ::SetCapture(m_hWnd);
        m_pCurrent = &m_images[Hot];
        Invalidate();
        return;
    }
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
        ::ReleaseCapture();
        m_pCurrent = FocusedOrNormal();
        Invalidate();
    }
}

void CButtonCustom::OnLButtonDown(UINT, CPoint)
{
    Default();
    if (m_bPlain)
        return;
    m_pCurrent = &m_images[Pressed];
    Invalidate();
}

void CButtonCustom::OnLButtonDblClk(UINT, CPoint)
{
    Default();
    if (m_bPlain)
        return;
    m_pCurrent = &m_images[Pressed];
    m_bDoubleClick = TRUE;
    Invalidate();
}

void CButtonCustom::OnLButtonUp(UINT, CPoint point)
{
    if (m_bPlain) {
        Default();
        return;
    }
    if (m_pCurrent == &m_images[Normal]) {
        Default();
        ::ReleaseCapture();
        return;
    }
    CRect client;
    GetClientRect(&client);
    m_pCurrent = client.PtInRect(point) ? &m_images[Hot] : FocusedOrNormal();
    // The second click of a double click counts as a click.
    if (m_bDoubleClick)
        ::PostMessageA(::GetParent(m_hWnd), WM_COMMAND, WPARAM(GetDlgCtrlID()), reinterpret_cast<LPARAM>(m_hWnd));
    m_bDoubleClick = FALSE;
    Invalidate();
    if (::GetCapture() == m_hWnd) {
        Default();
        ::ReleaseCapture();
        // Released over the button: hot tracking goes on, so that leaving
        // it brings the normal or focused image back.
        if (m_pCurrent == &m_images[Hot] && m_hWnd && ::IsWindowVisible(m_hWnd))
            ::SetCapture(m_hWnd);
    }
}

void CButtonCustom::OnCancelMode()
{
    Default();
    if (m_bPlain)
        return;
    PickImage();
    Invalidate();
}

void CButtonCustom::OnSetFocus(CWnd* pOldWnd)
{
    CButton::OnSetFocus(pOldWnd);
    Invalidate();
}

void CButtonCustom::OnKillFocus(CWnd* pNewWnd)
{
    CButton::OnKillFocus(pNewWnd);
    Invalidate();
}
