// The image-strip button and the sized caption text, both builds.
#include "uiext/ExploreButton.h"

#include <cstdlib>

BEGIN_MESSAGE_MAP(CExploreButton, CButton)
ON_WM_CANCELMODE()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
#ifdef HALVEX_LIBRARY
ON_WM_ENABLE()
#else
ON_WM_LBUTTONDBLCLK()
ON_WM_TIMER()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_DESTROY()
#endif
END_MESSAGE_MAP()

namespace {

constexpr UINT_PTR kRepeatTimer = 1;

} // namespace

CExploreButton::CExploreButton() = default;

CExploreButton::~CExploreButton()
{
#ifndef HALVEX_LIBRARY
    delete m_pToolTip;
#endif
}

bool CExploreButton::IsPushButton()
{
    return (GetStyle() & 0x1) != 0;
}

bool CExploreButton::IsCheckButton()
{
    return (GetStyle() & 0x3) != 0;
}

bool CExploreButton::IsRadioButton()
{
    return (GetStyle() & 0xD) != 0;
}

void CExploreButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    BuildImages();
}

void CExploreButton::BuildImages()
{
    if (!IsPushButton())
        return;
    CBitmap strip;
    HBITMAP handle = nullptr;
#ifndef HALVEX_LIBRARY
    handle = m_hBitmap;
#endif
    if (!handle) {
        CString name;
        GetWindowText(name);
        if (name.IsEmpty())
            return;
        HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
        if (!strip.Attach(::LoadBitmapA(module, name)))
            return;
        handle = static_cast<HBITMAP>(strip.GetSafeHandle());
    }
    BITMAP info {};
    if (!::GetObjectA(handle, sizeof info, &info) || info.bmWidth < 4 || info.bmHeight <= 0)
        return;
    // The top-left pixel is the transparent colour.
    HDC memory = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(memory, handle);
    COLORREF transparent = ::GetPixel(memory, 0, 0);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);

    int width = info.bmWidth / 4;
    SetWindowPos(nullptr, 0, 0, width, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_ImageList.DeleteImageList();
#ifdef HALVEX_LIBRARY
    UINT colours = ILC_COLORDDB;
#else
    UINT colours = ILC_COLOR4;
#endif
    m_ImageList.Create(width, info.bmHeight, ILC_MASK | colours, 3, 1);
    m_ImageList.Add(CBitmap::FromHandle(handle), transparent);
    m_nState = IsWindowEnabled() ? 0 : 3;
}

void CExploreButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = CDC::FromHandle(item->hDC);
    CPoint corner(item->rcItem.left, item->rcItem.top);
    if (IsPushButton()) {
        m_ImageList.Draw(dc, m_nState, corner, ILD_NORMAL);
    } else if (IsCheckButton() || IsRadioButton()) {
        CBitmap checks;
        checks.Attach(::LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECKBOXES)));
        CDC memory;
        memory.CreateCompatibleDC(dc);
        CBitmap* old = memory.SelectObject(&checks);
        dc->BitBlt(corner.x, corner.y, 13, 13, &memory, 0, 0, SRCCOPY);
        memory.SelectObject(old);
    }
}

void CExploreButton::Invalidate(BOOL bErase)
{
    CButton::Invalidate(bErase);
    if (CWnd* parent = GetParent()) {
        CRect rect;
        GetWindowRect(&rect);
        ::MapWindowPoints(nullptr, parent->m_hWnd, reinterpret_cast<LPPOINT>(&rect), 2);
        parent->InvalidateRect(&rect, bErase);
    }
}

void CExploreButton::SetState(int state)
{
    m_nState = state;
    Invalidate(TRUE);
}

BOOL CExploreButton::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CExploreButton::OnCancelMode()
{
    Default();
    SetState(0);
}

void CExploreButton::OnMouseMove(UINT, CPoint point)
{
    Default();
    if (!IsPushButton() || m_nState == 3)
        return;
    if (::GetCapture() != m_hWnd) {
        ::SetCapture(m_hWnd);
        SetState(1);
        return;
    }
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
        ::ReleaseCapture();
        SetState(0);
#ifndef HALVEX_LIBRARY
        StopRepeat();
#endif
    }
}

void CExploreButton::OnLButtonDown(UINT, CPoint)
{
    if (!IsPushButton()) {
        Default();
        return;
    }
#ifndef HALVEX_LIBRARY
    if (m_pToolTip)
        m_pToolTip->Pop();
    if (m_bAutoRepeat) {
        PostCommand();
        m_nTimer = SetTimer(kRepeatTimer, static_cast<UINT>(m_nRepeatDelay));
        SetState(2);
        return;
    }
#endif
    Default();
    SetState(2);
}

void CExploreButton::OnLButtonUp(UINT, CPoint point)
{
#ifndef HALVEX_LIBRARY
    StopRepeat();
#endif
    Default();
    if (!IsPushButton())
        return;
    if (m_nState == 3) {
        ::ReleaseCapture();
        return;
    }
    SetState(1);
    // The button's own release let the capture go: while the pointer is
    // still over it, take it back, so that leaving it turns the light off.
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point) && ::GetCapture() != m_hWnd)
        ::SetCapture(m_hWnd);
#ifndef HALVEX_LIBRARY
    if (m_bDblClk) {
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
        m_bDblClk = false;
    }
#endif
}

#ifdef HALVEX_LIBRARY
void CExploreButton::OnEnable(BOOL enable)
{
    Default();
    SetState(enable ? 0 : 3);
}
#else
void CExploreButton::PostCommand()
{
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), 0);
}

void CExploreButton::StopRepeat()
{
    if (m_nTimer) {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
}

void CExploreButton::OnLButtonDblClk(UINT, CPoint)
{
    if (m_bAutoRepeat)
        m_nTimer = SetTimer(kRepeatTimer, static_cast<UINT>(m_nRepeatDelay));
    Default();
    m_bDblClk = true;
    SetState(2);
}

void CExploreButton::OnTimer(UINT_PTR id)
{
    if (id == kRepeatTimer && m_nTimer) {
        PostCommand();
        m_nTimer = SetTimer(kRepeatTimer, static_cast<UINT>(m_nRepeatInterval));
    }
    Default();
}

void CExploreButton::OnKeyDown(UINT, UINT, UINT)
{
}

void CExploreButton::OnKeyUp(UINT, UINT, UINT)
{
}

void CExploreButton::OnDestroy()
{
    StopRepeat();
    if (m_pToolTip) {
        m_pToolTip->DestroyWindow();
        delete m_pToolTip;
        m_pToolTip = nullptr;
    }
    Default();
}

BOOL CExploreButton::PreTranslateMessage(MSG* msg)
{
    if (m_pToolTip && m_pToolTip->m_hWnd)
        m_pToolTip->RelayEvent(msg);
    return CButton::PreTranslateMessage(msg);
}

void CExploreButton::SetBitmap(HBITMAP strip)
{
    m_hBitmap = strip;
    if (m_hWnd)
        BuildImages();
    Invalidate(TRUE);
}

void CExploreButton::SetBitmap(UINT resourceId)
{
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(resourceId), RT_BITMAP);
    // Kept for the button's life: the images are rebuilt from it.
    SetBitmap(::LoadBitmapA(module, MAKEINTRESOURCEA(resourceId)));
}

void CExploreButton::SetAutoRepeat(bool enable, int delay, int interval)
{
    StopRepeat();
    m_bAutoRepeat = enable;
    m_nRepeatDelay = delay;
    m_nRepeatInterval = interval;
}

bool CExploreButton::EnableButton(bool enable)
{
    bool before = IsWindowEnabled() != FALSE;
    m_bDblClk = false;
    if (!enable)
        StopRepeat();
    if (before != enable) {
        EnableWindow(enable);
        SetState(enable ? 0 : 3);
    }
    return before;
}

void CExploreButton::SetToolTipText(CString text)
{
    if (!m_pToolTip) {
        m_pToolTip = new CToolTipCtrl;
        m_pToolTip->Create(GetParent(), TTS_ALWAYSTIP);
        CRect client;
        GetClientRect(&client);
        m_pToolTip->AddTool(this, text, &client, 0);
    } else {
        m_pToolTip->UpdateTipText(text, this, 0);
    }
    m_pToolTip->Activate(TRUE);
}
#endif

// CExploreText --------------------------------------------------------------

BEGIN_MESSAGE_MAP(CExploreText, CStatic)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CExploreText::CExploreText() = default;

CExploreText::~CExploreText()
{
    delete m_pFont;
}

BOOL CExploreText::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CExploreText::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    CString text;
    GetWindowText(text);
    if (text.GetLength() < 3 || text[0] != '#')
        return;
    int second = text.Find('#', 1);
    if (second < 2)
        return;
    CString digits = text.Mid(1, second - 1);
    for (int i = 0; i < digits.GetLength(); ++i)
        if (digits[i] < '0' || digits[i] > '9')
            return;
    int points = std::atoi(digits);
    if (points <= 0 || points > 1000)
        return;
    SetWindowText(text.Mid(second + 1));
    LOGFONTA current {};
    CFont* font = GetFont();
    if (!font)
        font = CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    font->GetLogFont(&current);
    delete m_pFont;
    m_pFont = new CFont;
    m_pFont->CreatePointFont(points * 10, current.lfFaceName);
    SetFont(m_pFont);
}
