#include "recorder/controls/VerticalCustomTab.h"

#include "recorder/controls/TransparentBitmap.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CVerticalCustomTab, CButton)

BEGIN_MESSAGE_MAP(CVerticalCustomTab, CButton)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_CANCELMODE()
ON_WM_LBUTTONDBLCLK()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CVerticalCustomTab::CVerticalCustomTab(COLORREF crTransparent)
    : m_crTransparent(crTransparent)
{
    // Escapement and orientation 2700: the captions run downwards.
    m_font.CreateFont(13, 0, 2700, 2700, FW_MEDIUM, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
                      CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FF_SWISS | DEFAULT_PITCH, "Arial");
}

CVerticalCustomTab::~CVerticalCustomTab()
{
    for (Tab& tab : m_tabs)
        for (Image& image : tab.looks)
            FreeImage(image);
}

void CVerticalCustomTab::FreeImage(Image& image)
{
    if (image.dc) {
        if (image.replaced)
            ::SelectObject(image.dc, image.replaced);
        ::DeleteObject(image.bitmap);
        ::DeleteDC(image.dc);
    }
    image = Image {};
}

void CVerticalCustomTab::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    std::fill(m_display.begin(), m_display.end(), NoLook);
    ModifyStyleEx(0, WS_EX_TRANSPARENT);
    SendMessage(BM_SETSTYLE, BS_OWNERDRAW, TRUE);
}

BOOL CVerticalCustomTab::AddTab(const CString& strCaption, UINT idNormal, UINT idHot, UINT idPressed, UINT idDisabled)
{
    Tab tab;
    tab.caption = strCaption;
    tab.ids[Normal] = idNormal;
    tab.ids[Hot] = idHot;
    tab.ids[Pressed] = idPressed;
    tab.ids[Disabled] = idDisabled;
    m_tabs.push_back(tab);
    m_display.push_back(NoLook);
    m_nTabCount = int(m_tabs.size());
    return BuildTabImages();
}

// Rebuilds every look of every tab at the strip's present width. The loaded
// bitmap is copied unscaled from its top-left corner, cut at the pitch; what
// it does not cover keeps the key colour, so the dialog shows there.
BOOL CVerticalCustomTab::BuildTabImages()
{
    CRect window;
    GetWindowRect(&window);
    m_nWidth = window.Width();
    HDC screen = ::GetDC(nullptr);
    for (Tab& tab : m_tabs) {
        HDC memory = ::CreateCompatibleDC(screen);
        for (int look = 0; look < LookCount; ++look) {
            CBitmap loaded;
            if (!tab.ids[look] || !loaded.LoadBitmap(tab.ids[look])) {
                ::DeleteDC(memory);
                ::ReleaseDC(nullptr, screen);
                return FALSE;
            }
            BITMAP info {};
            loaded.GetBitmap(&info);
            HGDIOBJ old = ::SelectObject(memory, loaded.GetSafeHandle());
            Image& image = tab.looks[look];
            FreeImage(image);
            image.dc = ::CreateCompatibleDC(memory);
            image.bitmap = ::CreateCompatibleBitmap(screen, m_nWidth, kPitch);
            image.replaced = ::SelectObject(image.dc, image.bitmap);
            RECT all { 0, 0, m_nWidth, kPitch };
            HBRUSH key = ::CreateSolidBrush(m_crTransparent);
            ::FillRect(image.dc, &all, key);
            ::DeleteObject(key);
            ::BitBlt(image.dc, 0, 0, std::min<int>(m_nWidth, info.bmWidth), std::min<int>(kPitch, info.bmHeight),
                     memory, 0, 0, SRCCOPY);
            ::SelectObject(memory, old);
        }
        ::DeleteDC(memory);
    }
    ::ReleaseDC(nullptr, screen);
    ShowEverywhere(IsWindowEnabled() ? Normal : Disabled);
    return TRUE;
}

void CVerticalCustomTab::ShowEverywhere(int look)
{
    std::fill(m_display.begin(), m_display.end(), look);
}

BOOL CVerticalCustomTab::EnableWindow(BOOL bEnable)
{
    BOOL result = CButton::EnableWindow(bEnable);
    ShowEverywhere(bEnable ? Normal : Disabled);
    Invalidate(TRUE);
    return result;
}

int CVerticalCustomTab::RowOf(int y) const
{
    // Truncated toward zero: a point less than a step above the strip (seen
    // only while the strip holds the capture) still counts as the first row.
    return y / (kPitch - m_nOverlap);
}

void CVerticalCustomTab::PaintTab(CDC& dc, int tab, bool selected)
{
    int step = kPitch - m_nOverlap;
    int y = tab * step;
    int look = m_display[tab];
    if (look != NoLook && m_tabs[tab].looks[look].dc)
        DrawTransparentBitmap(dc.GetSafeHdc(), m_tabs[tab].looks[look].dc, 0, y, m_nWidth, kPitch, m_crTransparent);
    CRect caption(16, y, m_nWidth + 16, y + kPitch - 3 * m_nOverlap);
    const UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP;
    if (selected) {
        // The selected caption is drawn flat, in black only.
        dc.SetTextColor(RGB(0, 0, 0));
        dc.DrawText(m_tabs[tab].caption, &caption, flags);
        return;
    }
    dc.SetTextColor(RGB(255, 255, 255));
    dc.DrawText(m_tabs[tab].caption, &caption, flags);
    caption.OffsetRect(1, -1);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.DrawText(m_tabs[tab].caption, &caption, flags);
}

void CVerticalCustomTab::OnPaint()
{
    CPaintDC dc(this);
    CFont* oldFont = dc.SelectObject(&m_font);
    int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    // The selected tab last, over its neighbours.
    for (int i = m_nTabCount - 1; i >= 0; --i)
        if (i != m_nSelected)
            PaintTab(dc, i, false);
    if (m_nSelected >= 0 && m_nSelected < m_nTabCount)
        PaintTab(dc, m_nSelected, true);
    dc.SelectObject(oldFont);
    dc.SetBkMode(oldMode);
}

void CVerticalCustomTab::OnSize(UINT, int, int)
{
    // The cached looks keep the width of the last rebuild.
    Default();
}

BOOL CVerticalCustomTab::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CVerticalCustomTab::OnMouseMove(UINT, CPoint point)
{
    Default();
    int row = RowOf(point.y);
    m_nPointerRow = row < 0 || row >= m_nTabCount ? -1 : row;
    if (m_nPointerRow == -1 && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    else
        ::SetCapture(m_hWnd);
}

void CVerticalCustomTab::OnLButtonDown(UINT, CPoint point)
{
    Default();
    int row = RowOf(point.y);
    if (row < 0) {
        m_nSelected = -1;
        return;
    }
    m_nSelected = std::min(row, m_nTabCount - 1);
    if (m_nSelected < 0)
        return;
    m_display[m_nSelected] = Pressed;
    Invalidate(TRUE);
}

void CVerticalCustomTab::OnLButtonUp(UINT, CPoint)
{
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    // Every tab disabled (or no tab at all): no command.
    if (std::all_of(m_display.begin(), m_display.end(), [](int look) { return look == Disabled; })) {
        ::ReleaseCapture();
        return;
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    CRect client;
    GetClientRect(&client);
    ShowEverywhere(client.PtInRect(point) ? Hot : Normal);
    ::PostMessageA(::GetParent(m_hWnd), WM_COMMAND, WPARAM(GetDlgCtrlID()), reinterpret_cast<LPARAM>(m_hWnd));
    Invalidate(TRUE);
}

void CVerticalCustomTab::OnLButtonDblClk(UINT, CPoint)
{
    Default();
    ShowEverywhere(Pressed);
    Invalidate(TRUE);
}

void CVerticalCustomTab::OnCancelMode()
{
    Default();
    ShowEverywhere(Normal);
    Invalidate(TRUE);
}
