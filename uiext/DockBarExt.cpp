// The dock bar with panes and splitters.
#include "uiext/DockBarExt.h"

#include "uiext/DialogDock.h"
#include "uiext/DockLayoutText.h"
#include "uiext/ProfileAccess.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

IMPLEMENT_DYNAMIC(CDockBarExt, CDockBar)

namespace {

constexpr char kBars[] = "Bars";
// Half the gap between two panes.
constexpr int kHalfGap = 3;
// The sizing edge along the inner side of a dock bar.
constexpr int kEdge = 4;
// How far the mouse moves before a press becomes a drag.
constexpr int kDragStart = 3;
// The flat form holds at most this many records.
constexpr int kMaxFlatRecords = 256;

void FillSolid(HDC dc, const RECT& r, COLORREF color)
{
    COLORREF old = ::SetBkColor(dc, color);
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    ::SetBkColor(dc, old);
}

CPoint Centre(const CRect& r)
{
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// A window's rectangle in another window's client coordinates.
CRect RectIn(HWND window, HWND in)
{
    CRect r;
    ::GetWindowRect(window, &r);
    ::MapWindowPoints(nullptr, in, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void AppendRecord(CString& out, const char* format, const int* v, int count)
{
    char text[128];
    if (count == 6)
        std::snprintf(text, sizeof(text), format, v[0], v[1], v[2], v[3], v[4], v[5]);
    else
        std::snprintf(text, sizeof(text), format, v[0], v[1], v[2], v[3], v[4]);
    out += text;
}

// Inverts a rectangle given in a window's client coordinates on the screen.
void InvertOnScreen(HWND window, int x, int y, int w, int h)
{
    POINT origin { 0, 0 };
    ::ClientToScreen(window, &origin);
    HDC screen = ::GetDC(nullptr);
    ::PatBlt(screen, origin.x + x, origin.y + y, w, h, DSTINVERT);
    ::ReleaseDC(nullptr, screen);
}

} // namespace

// Panes.

CDockBarExt::CDockPane::CDockPane(CDockBarExt* pDockBar, CControlBar* pBar)
    : CDockRect(pDockBar)
    , m_pBar(pBar)
{
    if (pBar && pBar->m_hWnd && pDockBar->m_hWnd)
        m_rect = RectIn(pBar->m_hWnd, pDockBar->m_hWnd);
}

CDockBarExt::CDockRect* CDockBarExt::CDockPane::Insert(CDockRect* pNew)
{
    CPoint mine = Centre(m_rect), other = Centre(pNew->m_rect);
    int dx = std::abs(mine.x - other.x), dy = std::abs(mine.y - other.y);
    if (dx > dy) {
        bool newFirst = other.x < mine.x;
        return new CDockSplitter(m_pDockBar, TRUE, m_rect, newFirst ? pNew : this, newFirst ? this : pNew);
    }
    bool newFirst = other.y <= mine.y;
    return new CDockSplitter(m_pDockBar, FALSE, m_rect, newFirst ? pNew : this, newFirst ? this : pNew);
}

CDockBarExt::CDockRect* CDockBarExt::CDockPane::Update()
{
    if (!m_pDockBar->HasBar(m_pBar)) {
        m_pDockBar->Invalidate();
        delete this;
        return nullptr;
    }
    bool visible = m_pBar->IsVisible() != FALSE;
    if (visible && m_rect.IsRectEmpty()) {
        m_rect = RectIn(m_pBar->m_hWnd, m_pDockBar->m_hWnd);
    } else if (!visible && !m_rect.IsRectEmpty() && !m_bDirty) {
        m_rect.SetRectEmpty();
    } else {
        return this;
    }
    m_bDirty = TRUE;
    m_pDockBar->Invalidate();
    return this;
}

CDockBarExt::CDockRect* CDockBarExt::CDockPane::RemoveBar(CControlBar* pBar)
{
    if (pBar != m_pBar)
        return this;
    delete this;
    return nullptr;
}

void CDockBarExt::CDockPane::SetRect(const RECT* rect)
{
    m_rect = *rect;
    m_bDirty = TRUE;
}

void CDockBarExt::CDockPane::Save(CString& out)
{
    int v[6]
        = { m_pBar->GetDlgCtrlID(), IsVisible() ? 1 : 0, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height() };
    AppendRecord(out, "P( %i %i %i %i %i %i)", v, 6);
}

BOOL CDockBarExt::CDockPane::IsVisible()
{
    return m_pBar->IsVisible();
}

BOOL CDockBarExt::CDockPane::HasMoved()
{
    return RectIn(m_pBar->m_hWnd, m_pDockBar->m_hWnd) != m_rect;
}

// Splitters.

CDockBarExt::CDockSplitter::CDockSplitter(CDockBarExt* pDockBar, BOOL bVertical, const RECT& rect, CDockRect* pFirst,
                                          CDockRect* pSecond)
    : CDockRect(pDockBar)
    , m_bVertical(bVertical)
    , m_pFirst(pFirst)
    , m_pSecond(pSecond)
{
    m_rect = rect;
    if (!pFirst || !pSecond)
        return;
    CRect first(rect), second(rect);
    if (bVertical) {
        int x = (rect.left + rect.right) / 2;
        first.right = x - kHalfGap;
        second.left = x + kHalfGap;
    } else {
        int y = (rect.top + rect.bottom) / 2;
        first.bottom = y - kHalfGap;
        second.top = y + kHalfGap;
    }
    pFirst->SetRect(&first);
    pSecond->SetRect(&second);
}

CDockBarExt::CDockSplitter::~CDockSplitter()
{
    delete m_pFirst;
    delete m_pSecond;
}

void CDockBarExt::CDockSplitter::Draw(CDC* pDC)
{
    if (m_pFirst->IsVisible() && m_pSecond->IsVisible()) {
        HDC dc = pDC->GetSafeHdc();
        const CRect& f = m_pFirst->m_rect;
        const CRect& s = m_pSecond->m_rect;
        COLORREF face = ::GetSysColor(COLOR_BTNFACE), light = ::GetSysColor(COLOR_BTNHIGHLIGHT),
                 shadow = ::GetSysColor(COLOR_BTNSHADOW);
        if (m_bVertical) {
            FillSolid(dc, RECT { f.right + 2, f.top - 2, s.left - 2, s.bottom + 3 }, face);
            FillSolid(dc, RECT { f.right + 1, f.top - 2, f.right + 2, f.bottom + 1 }, light);
            FillSolid(dc, RECT { s.left - 1, s.top, s.left, s.bottom + 1 }, RGB(0, 0, 0));
            FillSolid(dc, RECT { s.left - 2, s.top, s.left - 1, s.bottom + 1 }, shadow);
        } else {
            FillSolid(dc, RECT { f.left - 2, f.bottom + 2, f.right + 2, s.top - 2 }, face);
            FillSolid(dc, RECT { f.left, f.bottom + 1, f.right + 1, f.bottom + 2 }, light);
            FillSolid(dc, RECT { s.left, s.top - 1, s.right, s.top }, RGB(0, 0, 0));
            FillSolid(dc, RECT { s.left - 1, s.top - 2, s.right + 1, s.top - 1 }, shadow);
        }
    }
    m_pFirst->Draw(pDC);
    m_pSecond->Draw(pDC);
}

CDockBarExt::CDockRect* CDockBarExt::CDockSplitter::Insert(CDockRect* pNew)
{
    CPoint c = Centre(pNew->m_rect);
    const CRect& f = m_pFirst->m_rect;
    const CRect& s = m_pSecond->m_rect;
    if (m_bVertical) {
        bool band = c.x >= f.right - f.Width() / 4 && c.x < s.left + s.Width() / 4;
        if (band && c.y >= m_rect.top && c.y < m_rect.top + m_rect.Height() / 4)
            return new CDockSplitter(m_pDockBar, FALSE, m_rect, pNew, this);
        if (band && c.y >= m_rect.bottom - m_rect.Height() / 4 && c.y < m_rect.bottom)
            return new CDockSplitter(m_pDockBar, FALSE, m_rect, this, pNew);
    } else {
        bool band = c.y >= f.bottom - f.Height() / 4 && c.y < s.top + s.Height() / 4;
        if (band && c.x >= m_rect.left && c.x < m_rect.left + m_rect.Width() / 4)
            return new CDockSplitter(m_pDockBar, TRUE, m_rect, pNew, this);
        if (band && c.x >= m_rect.right - m_rect.Width() / 4 && c.x < m_rect.right)
            return new CDockSplitter(m_pDockBar, TRUE, m_rect, this, pNew);
    }
    if (m_pFirst->m_rect.PtInRect(c))
        m_pFirst = m_pFirst->Insert(pNew);
    else
        m_pSecond = m_pSecond->Insert(pNew);
    return this;
}

CDockBarExt::CDockPane* CDockBarExt::CDockSplitter::FindBar(CControlBar* pBar)
{
    if (CDockPane* found = m_pFirst->FindBar(pBar))
        return found;
    return m_pSecond->FindBar(pBar);
}

// With a child gone the other takes the splitter's place and area; with
// both gone nothing does.
CDockBarExt::CDockRect* CDockBarExt::CDockSplitter::Collapse()
{
    CDockRect* left = m_pFirst ? m_pFirst : m_pSecond;
    m_pFirst = m_pSecond = nullptr;
    if (left)
        left->SetRect(&m_rect);
    delete this;
    return left;
}

CDockBarExt::CDockRect* CDockBarExt::CDockSplitter::Update()
{
    m_pFirst = m_pFirst->Update();
    m_pSecond = m_pSecond->Update();
    if (m_pFirst && m_pSecond) {
        bool firstVisible = m_pFirst->IsVisible() != FALSE, secondVisible = m_pSecond->IsVisible() != FALSE;
        if (firstVisible != secondVisible)
            (firstVisible ? m_pFirst : m_pSecond)->SetRect(&m_rect);
        return this;
    }
    return Collapse();
}

CDockBarExt::CDockRect* CDockBarExt::CDockSplitter::RemoveBar(CControlBar* pBar)
{
    m_pFirst = m_pFirst->RemoveBar(pBar);
    m_pSecond = m_pSecond->RemoveBar(pBar);
    if (m_pFirst && m_pSecond)
        return this;
    return Collapse();
}

// The split stays where the second child begins, but leaves each child at
// least 10 pixels.
void CDockBarExt::CDockSplitter::SetRect(const RECT* rect)
{
    m_rect = *rect;
    // A child shown alone keeps the whole area, as Update gave it.
    bool firstVisible = m_pFirst->IsVisible() != FALSE, secondVisible = m_pSecond->IsVisible() != FALSE;
    if (firstVisible != secondVisible) {
        (firstVisible ? m_pFirst : m_pSecond)->SetRect(&m_rect);
        return;
    }
    CRect first(m_rect), second(m_rect);
    if (m_bVertical) {
        int split = m_pSecond->m_rect.left - kHalfGap;
        if (m_rect.right < m_pSecond->m_rect.left + 10)
            split = m_rect.right - 13;
        split = std::max<int>(split, m_rect.left + 13);
        first.right = split - kHalfGap;
        second.left = split + kHalfGap;
    } else {
        int split = m_pSecond->m_rect.top - kHalfGap;
        if (m_rect.bottom < m_pSecond->m_rect.top + 10)
            split = m_rect.bottom - 13;
        split = std::max<int>(split, m_rect.top + 10);
        first.bottom = split - kHalfGap;
        second.top = split + kHalfGap;
    }
    m_pFirst->SetRect(&first);
    m_pSecond->SetRect(&second);
}

BOOL CDockBarExt::CDockSplitter::OnSetCursor(int x, int y)
{
    CPoint at(x, y);
    if (!m_rect.PtInRect(at))
        return FALSE;
    if (m_pFirst->m_rect.PtInRect(at))
        return m_pFirst->OnSetCursor(x, y);
    if (m_pSecond->m_rect.PtInRect(at))
        return m_pSecond->OnSetCursor(x, y);
    ::SetCursor(::LoadCursorA(nullptr, m_bVertical ? IDC_SIZEWE : IDC_SIZENS));
    return TRUE;
}

CDockBarExt::CDockSplitter* CDockBarExt::CDockSplitter::HitSplitter(int x, int y)
{
    CPoint at(x, y);
    if (!m_rect.PtInRect(at))
        return nullptr;
    if (m_pFirst->m_rect.PtInRect(at))
        return m_pFirst->HitSplitter(x, y);
    if (m_pSecond->m_rect.PtInRect(at))
        return m_pSecond->HitSplitter(x, y);
    m_ptDragLine = at;
    DrawDragLine();
    return this;
}

void CDockBarExt::CDockSplitter::DrawDragLine()
{
    if (m_bVertical)
        InvertOnScreen(m_pDockBar->m_hWnd, m_ptDragLine.x - 2, m_rect.top, 4, m_rect.Height());
    else
        InvertOnScreen(m_pDockBar->m_hWnd, m_rect.left, m_ptDragLine.y - 2, m_rect.Width(), 4);
}

void CDockBarExt::CDockSplitter::Drag(int x, int y)
{
    DrawDragLine();
    CRect client;
    m_pDockBar->GetClientRect(&client);
    m_ptDragLine.x = std::min<int>(std::max(x, 13), client.Width() + 7);
    m_ptDragLine.y = std::min<int>(std::max(y, 13), client.Height() + 7);
    DrawDragLine();
}

void CDockBarExt::CDockSplitter::EndDrag()
{
    DrawDragLine();
    CRect first(m_pFirst->m_rect), second(m_pSecond->m_rect);
    if (m_bVertical) {
        first.right = m_ptDragLine.x - kHalfGap;
        second.left = m_ptDragLine.x + kHalfGap;
    } else {
        first.bottom = m_ptDragLine.y - kHalfGap;
        second.top = m_ptDragLine.y + kHalfGap;
    }
    m_pFirst->SetRect(&first);
    m_pSecond->SetRect(&second);
}

void CDockBarExt::CDockSplitter::Save(CString& out)
{
    int v[5] = { m_bVertical ? 1 : 0, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height() };
    AppendRecord(out, "S( %i %i %i %i %i {", v, 5);
    m_pFirst->Save(out);
    out += " ";
    m_pSecond->Save(out);
    out += "})";
}

BOOL CDockBarExt::CDockSplitter::IsVisible()
{
    return m_pFirst->IsVisible() || m_pSecond->IsVisible();
}

// The dock bar.

BEGIN_MESSAGE_MAP(CDockBarExt, CDockBar)
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CDockBarExt::CDockBarExt()
    : CDockBar(FALSE)
{
}

CDockBarExt::~CDockBarExt()
{
    delete m_pRoot;
}

BOOL CDockBarExt::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CDockBar::PreCreateWindow(cs))
        return FALSE;
    cs.lpszClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursorA(nullptr, IDC_ARROW), nullptr, nullptr);
    return TRUE;
}

BOOL CDockBarExt::HasBar(CControlBar* pBar)
{
    return FindBar(pBar) >= 0;
}

BOOL CDockBarExt::IsSizeable()
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (auto* bar = static_cast<CControlBar*>(m_arrBars[i]))
            if (bar->IsKindOf(RUNTIME_CLASS(CDialogDock)))
                return TRUE;
    return FALSE;
}

CSize CDockBarExt::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    return CDockBar::CalcDynamicLayout(nLength, dwMode);
}

void CDockBarExt::RecalcFrame()
{
    if (CFrameWnd* frame = GetDockingFrame())
        frame->RecalcLayout();
}

CSize CDockBarExt::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    if (m_bLoading)
        return CDockBar::CalcFixedLayout(bStretch, bHorz);
    if (!IsSizeable()) {
        delete m_pRoot;
        m_pRoot = nullptr;
        return CDockBar::CalcFixedLayout(bStretch, bHorz);
    }
    CRect area(0, 0, 0, 0);
    if (CWnd* parent = GetParent())
        parent->GetClientRect(&area);
    int W = area.Width(), H = area.Height();
    DWORD align = Align();
    bool vertical = (align & CBRS_ORIENT_VERT) != 0;
    CPoint origin(align == CBRS_ALIGN_RIGHT ? 5 : 0, align == CBRS_ALIGN_BOTTOM ? 5 : 0);

    if (m_pRoot)
        m_pRoot = m_pRoot->Update();
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        auto* bar = static_cast<CControlBar*>(m_arrBars[i]);
        if (!bar)
            continue;
        if (CDockPane* pane = m_pRoot ? m_pRoot->FindBar(bar) : nullptr) {
            if (!pane->HasMoved() || pane->m_bDirty)
                continue;
            // The user moved the bar: it joins the layout again where it is.
            m_pRoot = m_pRoot->RemoveBar(bar);
        }
        Invalidate();
        auto* pane = new CDockPane(this, bar);
        if (!m_pRoot) {
            CRect r = vertical
                ? CRect(origin.x, origin.y, origin.x + std::min(pane->m_rect.Width(), W / 2), origin.y + H)
                : CRect(origin.x, origin.y, origin.x + W, origin.y + std::min(pane->m_rect.Height(), H / 2));
            pane->SetRect(&r);
            m_pRoot = pane;
        } else {
            m_pRoot = m_pRoot->Insert(pane);
        }
    }
    if (!m_pRoot || !m_pRoot->IsVisible())
        return CDockBar::CalcFixedLayout(bStretch, bHorz);
    CRect root = m_pRoot->m_rect;
    if (vertical)
        root.bottom = root.top + H;
    else
        root.right = root.left + W;
    m_pRoot->SetRect(&root);
    CSize size(root.Width(), root.Height());

    int count = GetDockedCount();
    HDWP positions = ::BeginDeferWindowPos(count);
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        auto* bar = static_cast<CControlBar*>(m_arrBars[i]);
        if (!bar || !bar->m_hWnd)
            continue;
        CDockPane* pane = m_pRoot->FindBar(bar);
        if (pane && (bar->GetStyle() & WS_VISIBLE)) {
            if (pane->HasMoved() && positions)
                positions
                    = ::DeferWindowPos(positions, bar->m_hWnd, nullptr, pane->m_rect.left, pane->m_rect.top,
                                       pane->m_rect.Width(), pane->m_rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
            pane->m_bDirty = FALSE;
        }
    }
    if (positions)
        ::EndDeferWindowPos(positions);

    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, bHorz);
    if ((!bStretch || !bHorz) && size.cx)
        size.cx -= inside.Width();
    if ((!bStretch || bHorz) && size.cy)
        size.cy -= inside.Height();
    if (vertical)
        size.cx += kEdge;
    else
        size.cy += kEdge;
    return size;
}

void CDockBarExt::DoPaint(CDC* pDC)
{
    CDockBar::DoPaint(pDC);
    HDC dc = pDC->GetSafeHdc();
    FillSolid(dc, RECT { 0, 0, 8888, 8888 }, ::GetSysColor(COLOR_BTNFACE));
    if (IsSizeable()) {
        CRect client;
        GetClientRect(&client);
        COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
        switch (Align()) {
        case CBRS_ALIGN_LEFT:
            FillSolid(dc, RECT { client.right - kEdge, client.top, client.right - kEdge + 1, client.bottom }, light);
            break;
        case CBRS_ALIGN_TOP:
            FillSolid(dc, RECT { client.left, client.bottom - kEdge, client.right, client.bottom - kEdge + 1 }, light);
            break;
        case CBRS_ALIGN_RIGHT:
            FillSolid(dc, RECT { client.left + 4, client.top, client.left + 5, client.bottom }, RGB(0, 0, 0));
            FillSolid(dc, RECT { client.left + 3, client.top, client.left + 4, client.bottom }, shadow);
            break;
        case CBRS_ALIGN_BOTTOM:
            FillSolid(dc, RECT { client.left, client.top + 4, client.right, client.top + 5 }, RGB(0, 0, 0));
            FillSolid(dc, RECT { client.left, client.top + 3, client.right, client.top + 4 }, shadow);
            break;
        }
    }
    if (m_pRoot)
        m_pRoot->Draw(pDC);
}

BOOL CDockBarExt::InSizingStrip(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    switch (Align()) {
    case CBRS_ALIGN_LEFT:
        return point.x >= client.right - kEdge && point.x < client.right;
    case CBRS_ALIGN_TOP:
        return point.y >= client.bottom - kEdge && point.y < client.bottom;
    case CBRS_ALIGN_RIGHT:
        return point.x >= client.left && point.x < client.left + kEdge;
    case CBRS_ALIGN_BOTTOM:
        return point.y >= client.top && point.y < client.top + kEdge;
    }
    return FALSE;
}

void CDockBarExt::DrawXorResize()
{
    CRect window;
    GetWindowRect(&window);
    HDC screen = ::GetDC(nullptr);
    if (Align() & CBRS_ORIENT_VERT)
        ::PatBlt(screen, window.left + m_ptDrag.x, window.top, kEdge, window.Height(), DSTINVERT);
    else
        ::PatBlt(screen, window.left, window.top + m_ptDrag.y, window.Width(), kEdge, DSTINVERT);
    ::ReleaseDC(nullptr, screen);
}

BOOL CDockBarExt::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (IsSizeable() && pWnd == this) {
        POINT cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        CRect client;
        GetClientRect(&client);
        if (client.PtInRect(cursor) && InSizingStrip(cursor)) {
            ::SetCursor(::LoadCursorA(nullptr, (Align() & CBRS_ORIENT_VERT) ? IDC_SIZEWE : IDC_SIZENS));
            return TRUE;
        }
        if (m_pRoot && m_pRoot->OnSetCursor(cursor.x, cursor.y))
            return TRUE;
    }
    return CDockBar::OnSetCursor(pWnd, nHitTest, message);
}

void CDockBarExt::OnLButtonDown(UINT, CPoint point)
{
    ::SetCapture(m_hWnd);
    m_ptDrag = point;
    m_bPressed = TRUE;
}

void CDockBarExt::OnMouseMove(UINT, CPoint point)
{
    if (::GetCapture() == m_hWnd) {
        if (m_bResizing) {
            DrawXorResize();
            m_ptDrag = point;
            DrawXorResize();
        } else if (m_pDragSplitter) {
            m_pDragSplitter->Drag(point.x, point.y);
        } else if (m_bPressed
                   && (std::abs(point.x - m_ptDrag.x) > kDragStart || std::abs(point.y - m_ptDrag.y) > kDragStart)) {
            m_bPressed = FALSE;
            if (IsSizeable() && m_pRoot && InSizingStrip(m_ptDrag)) {
                m_bResizing = TRUE;
                DrawXorResize();
            } else if (m_pRoot) {
                m_pDragSplitter = m_pRoot->HitSplitter(m_ptDrag.x, m_ptDrag.y);
            }
        }
    }
    Default();
}

void CDockBarExt::OnLButtonUp(UINT, CPoint point)
{
    if (m_pDragSplitter) {
        m_pDragSplitter->Drag(point.x, point.y);
        m_pDragSplitter->EndDrag();
        m_pDragSplitter = nullptr;
        RecalcFrame();
        Invalidate();
    } else if (m_bResizing) {
        DrawXorResize();
        m_bResizing = FALSE;
        if (m_pRoot) {
            CRect r = m_pRoot->m_rect;
            switch (Align()) {
            case CBRS_ALIGN_LEFT:
                r.right = r.left + point.x;
                break;
            case CBRS_ALIGN_TOP:
                r.bottom = r.top + point.y;
                break;
            case CBRS_ALIGN_RIGHT:
                r.right = r.left + r.right - point.x - kEdge;
                break;
            case CBRS_ALIGN_BOTTOM:
                r.bottom = r.top + r.bottom - point.y - kEdge;
                break;
            }
            // Dragged past the other side the bar keeps no negative size.
            r.right = std::max(r.right, r.left);
            r.bottom = std::max(r.bottom, r.top);
            m_pRoot->SetRect(&r);
        }
        RecalcFrame();
        Invalidate();
    }
    m_bPressed = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    Default();
}

// Saving and loading.

void CDockBarExt::SaveRegistry(LPCSTR lpszEntry)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    if (m_pRoot) {
        CString text;
        m_pRoot->Save(text);
        app->WriteProfileString(kBars, lpszEntry, text);
        return;
    }
    if (GetDockedCount() == 0) {
        app->WriteProfileString(kBars, lpszEntry, nullptr);
        return;
    }
    CString text;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        auto* bar = static_cast<CControlBar*>(m_arrBars[i]);
        if (!bar || !bar->m_hWnd)
            continue;
        CRect r = RectIn(bar->m_hWnd, m_hWnd);
        int v[6] = { bar->GetDlgCtrlID(), bar->IsVisible() ? 1 : 0, r.left, r.top, r.Width(), r.Height() };
        AppendRecord(text, "( %i %i %i %i %i %i)", v, 6);
    }
    app->WriteProfileString(kBars, lpszEntry, text);
}

namespace {

// The frame's control bar with that id that may be docked: not a dock bar.
CControlBar* FrameBar(CFrameWnd* frame, int id)
{
    if (!frame || id <= 0 || id > 0xFFFF)
        return nullptr;
    CControlBar* bar = frame->GetControlBar(UINT(id));
    return bar && !bar->IsDockBar() ? bar : nullptr;
}

CFrameWnd* MainFrame()
{
    CWnd* main = AfxGetMainWnd();
    return main && main->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(main) : nullptr;
}

} // namespace

void CDockBarExt::LoadRegistry(LPCSTR lpszEntry)
{
    delete m_pRoot;
    m_pRoot = nullptr;
    CString value = ReadHalvexProfileString(kBars, lpszEntry);
    std::string text(value.GetString() ? value.GetString() : "");
    size_t pos = 0;
    SkipDockBlanks(text, pos);
    if (pos >= text.size())
        return;
    if (text[pos] == '(') {
        CFrameWnd* frame = MainFrame();
        for (int n = 0; n < kMaxFlatRecords; ++n) {
            int v[6];
            if (!ParseFlatDockRecord(text, pos, v))
                return;
            CControlBar* bar = FrameBar(frame, v[0]);
            if (!bar)
                return;
            CRect r(v[2], v[3], v[2] + v[4], v[3] + v[5]);
            ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
            frame->ShowControlBar(bar, v[1] != 0, TRUE);
            frame->DockControlBar(bar, UINT(GetDlgCtrlID()), &r);
            SkipDockBlanks(text, pos);
            if (pos >= text.size()) {
                RecalcFrame();
                return;
            }
        }
        return;
    }
    // One record and nothing after it, or no layout at all.
    size_t end = pos;
    if (!ParseDockRecord(text, end))
        return;
    SkipDockBlanks(text, end);
    if (end < text.size())
        return;
    CString rest = text.substr(pos).c_str();
    m_pRoot = LoadDockRect(rest);
    RecalcFrame();
}

namespace {

// The layout nodes for a parsed record; null when a bar is missing or
// named twice.
CDockBarExt::CDockRect* BuildNode(CDockBarExt* dock, CFrameWnd* frame, const DockRecord& record,
                                  std::set<CControlBar*>& used)
{
    const int* v = record.values;
    if (record.type == 'P') {
        CControlBar* bar = FrameBar(frame, v[0]);
        if (!bar || !used.insert(bar).second)
            return nullptr;
        auto* pane = new CDockBarExt::CDockPane(dock, bar);
        pane->m_rect = CRect(v[2], v[3], v[2] + v[4], v[3] + v[5]);
        pane->m_bDirty = TRUE;
        return pane;
    }
    CDockBarExt::CDockRect* first = BuildNode(dock, frame, *record.first, used);
    if (!first)
        return nullptr;
    CDockBarExt::CDockRect* second = BuildNode(dock, frame, *record.second, used);
    if (!second) {
        delete first;
        return nullptr;
    }
    auto* splitter = new CDockBarExt::CDockSplitter(dock, v[0] != 0, CRect(v[1], v[2], v[1] + v[3], v[2] + v[4]),
                                                    nullptr, nullptr);
    splitter->m_pFirst = first;
    splitter->m_pSecond = second;
    return splitter;
}

struct StoredBar {
    CControlBar* bar;
    CRect rect;
    bool visible;
};

void CollectPanes(const DockRecord& record, CDockBarExt::CDockRect* node, std::vector<StoredBar>& out)
{
    if (record.type == 'P') {
        auto* pane = static_cast<CDockBarExt::CDockPane*>(node);
        out.push_back({ pane->m_pBar, pane->m_rect, record.values[1] != 0 });
        return;
    }
    auto* splitter = static_cast<CDockBarExt::CDockSplitter*>(node);
    CollectPanes(*record.first, splitter->m_pFirst, out);
    CollectPanes(*record.second, splitter->m_pSecond, out);
}

} // namespace

CDockBarExt::CDockRect* CDockBarExt::LoadDockRect(CString& str)
{
    std::string text(str.GetString() ? str.GetString() : "");
    size_t pos = 0;
    std::unique_ptr<DockRecord> record = ParseDockRecord(text, pos);
    if (!record)
        return nullptr;
    CFrameWnd* frame = MainFrame();
    std::set<CControlBar*> used;
    CDockRect* node = BuildNode(this, frame, *record, used);
    if (!node)
        return nullptr;
    str = text.substr(pos).c_str();
    // Every bar of the layout docks here at its place, shown or hidden as
    // stored; the layout passes meanwhile keep the framework's rows.
    std::vector<StoredBar> bars;
    CollectPanes(*record, node, bars);
    m_bLoading = TRUE;
    for (const StoredBar& stored : bars) {
        CRect r = stored.rect;
        ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
        frame->ShowControlBar(stored.bar, stored.visible, TRUE);
        frame->DockControlBar(stored.bar, UINT(GetDlgCtrlID()), &r);
    }
    m_bLoading = FALSE;
    return node;
}
