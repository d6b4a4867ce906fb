// Control bars, the frame's dock bars and the frame's layout of them.
#include <afxext.h>

#include <algorithm>

// Sizes, paints and docks control bars along a frame's edges. A CDockBar keeps its bars in one
// array in which null entries mark the start of each row; docking edits that array, and
// CalcFixedLayout turns it into window positions. The frame lists its bars in m_listControlBars,
// and RecalcLayout applies pending shows and hides, cuts each aligned bar from the client area and
// leaves the rest to the first pane. Bars, dock bars and frame hold plain pointers to each other,
// so OnDestroy has to unlink a bar from both.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

namespace {

// Room for the two gripper lines, each 3 wide.
constexpr int kGripper = 6;

bool IsHorizontal(DWORD style)
{
    return (style & CBRS_ORIENT_HORZ) != 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_PAINT()
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_NCLBUTTONDOWN()
ON_WM_NCLBUTTONDBLCLK()
END_MESSAGE_MAP()

CControlBar::~CControlBar()
{
    delete m_pDockContext;
    // OnDestroy clears m_pDockSite, so this unlinks only a bar whose window did not go that way.
    if (m_pDockSite) {
        if (POSITION at = m_pDockSite->m_listControlBars.Find(this))
            m_pDockSite->m_listControlBars.RemoveAt(at);
    }
}

void CControlBar::PostNcDestroy()
{
    // Nothing may touch the object after this, and a bar with m_bAutoDelete set must have been
    // made with new.
    if (m_bAutoDelete)
        delete this;
}

void CControlBar::JoinFrame(CWnd* parent)
{
    // Climbs to the nearest CFrameWnd, which may be the parent itself. Without one m_pDockSite is
    // null and the bar is in no list. The search before adding keeps a bar from being listed
    // twice.
    CWnd* frame = parent;
    while (frame && !frame->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        frame = frame->GetParent();
    m_pDockSite = static_cast<CFrameWnd*>(frame);
    if (m_pDockSite && !m_pDockSite->m_listControlBars.Find(this))
        m_pDockSite->m_listControlBars.AddTail(this);
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size;
    // 32767 stands for as long as possible; the layout cuts it to the room there is.
    size.cx = bStretch && bHorz ? 32767 : 0;
    size.cy = bStretch && !bHorz ? 32767 : 0;
    CRect inside(0, 0, 0, 0);
    // Insetting an empty rectangle gives negative sizes equal to the borders: 2 on the left and 2
    // on the right make a width of -4, hence a thickness of 4 below.
    CalcInsideRect(inside, bHorz);
    if (!bStretch || !bHorz)
        size.cx = std::max<int>(size.cx, -inside.Width());
    if (!bStretch || bHorz)
        size.cy = std::max<int>(size.cy, -inside.Height());
    return size;
}

CSize CControlBar::CalcDynamicLayout(int, DWORD nMode)
{
    // The docked modes take precedence over LM_HORZ, which counts only when neither is given.
    bool horz = (nMode & LM_HORZDOCK) ? true : (nMode & LM_VERTDOCK) ? false : (nMode & LM_HORZ) != 0;
    CSize size = CalcFixedLayout((nMode & LM_STRETCH) != 0, horz);
    // Only a committed layout is remembered as the last used width; trial calculations leave it
    // alone.
    if (nMode & LM_COMMIT)
        m_nMRUWidth = size.cx;
    return size;
}

// The reverse of OnNcCalcSize: the insets found on an empty rectangle are subtracted, which moves
// every edge outwards. The two must use the same orientation, or the client area would come out at
// the wrong size.
void CControlBar::CalcWindowRect(LPRECT lpClientRect, UINT)
{
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, IsHorizontal(m_dwStyle) || IsFloating());
    lpClientRect->left -= inside.left;
    lpClientRect->top -= inside.top;
    lpClientRect->right -= inside.right;
    lpClientRect->bottom -= inside.bottom;
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    rect.left += m_cxLeftBorder;
    rect.top += m_cyTopBorder;
    rect.right -= m_cxRightBorder;
    rect.bottom -= m_cyBottomBorder;
    if (m_dwStyle & CBRS_BORDER_LEFT)
        rect.left += 2;
    if (m_dwStyle & CBRS_BORDER_TOP)
        rect.top += 2;
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        rect.right -= 2;
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        rect.bottom -= 2;
    // A floating bar has no gripper. Otherwise it sits at the left of a horizontal bar and at the
    // top of a vertical one.
    if ((m_dwStyle & CBRS_GRIPPER) && !IsFloating()) {
        if (bHorz)
            rect.left += kGripper;
        else
            rect.top += kGripper;
    }
}

void CControlBar::SetBarStyle(DWORD dwStyle)
{
    if (m_dwStyle == dwStyle)
        return;
    m_dwStyle = dwStyle;
    // Borders and gripper depend on the style, so SWP_FRAMECHANGED makes the system ask for the
    // client area again through OnNcCalcSize.
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
    // One context serves the bar for life; later calls change only the permitted sides, and the
    // destructor deletes it.
    if (m_dwDockStyle && !m_pDockContext)
        m_pDockContext = new CDockContext(this);
}

void CControlBar::OnLButtonDown(UINT, CPoint point)
{
    if (!m_pDockContext || IsDockBar()) {
        Default();
        return;
    }
    // StartDrag takes screen coordinates. Non-client mouse messages already carry them, so
    // OnNcLButtonDown does not convert.
    ClientToScreen(&point);
    m_pDockContext->StartDrag(point);
}

void CControlBar::OnNcLButtonDown(UINT, CPoint point)
{
    if (!m_pDockContext || IsDockBar()) {
        Default();
        return;
    }
    m_pDockContext->StartDrag(point);
}

void CControlBar::OnLButtonDblClk(UINT, CPoint)
{
    if (m_pDockContext && !IsDockBar())
        m_pDockContext->ToggleDocking();
    else
        Default();
}

void CControlBar::OnNcLButtonDblClk(UINT, CPoint)
{
    if (m_pDockContext && !IsDockBar())
        m_pDockContext->ToggleDocking();
    else
        Default();
}

BOOL CControlBar::IsFloating() const
{
    return m_pDockBar && m_pDockBar->m_bFloating;
}

CFrameWnd* CControlBar::GetDockingFrame() const
{
    return m_pDockSite;
}

void CControlBar::DelayShow(BOOL bShow)
{
    // The latest request replaces an earlier one, and asking for the state the window is already
    // in leaves nothing pending. RecalcLayout carries out what remains.
    m_nStateFlags &= ~(delayHide | delayShow);
    bool visible = (GetStyle() & WS_VISIBLE) != 0;
    if (bShow && !visible)
        m_nStateFlags |= delayShow;
    else if (!bShow && visible)
        m_nStateFlags |= delayHide;
}

// Answers for the state after pending requests: a bar still on screen but marked delayHide counts
// as hidden, so the dock layout stops giving it room at once.
BOOL CControlBar::IsVisible() const
{
    if (m_nStateFlags & delayHide)
        return FALSE;
    return (m_nStateFlags & delayShow) || (GetStyle() & WS_VISIBLE);
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (!(GetStyle() & WS_VISIBLE))
        return 0;
    CFrameWnd* target = m_pDockSite;
    // A bar without a dock site can still be updated if its direct parent is a frame.
    if (!target) {
        CWnd* owner = GetParent();
        target = owner && owner->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(owner) : nullptr;
    }
    if (target)
        OnUpdateCmdUI(target, BOOL(wParam));
    return 0;
}

void CControlBar::DoPaint(CDC*)
{
}

void CControlBar::OnPaint()
{
    CPaintDC dc(this);
    DoPaint(&dc);
}

BOOL CControlBar::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    ::FillRect(dc->GetSafeHdc(), &client, ::GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
}

void CControlBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params)
{
    CRect inside(params->rgrc[0]);
    CalcInsideRect(inside, IsHorizontal(m_dwStyle) || IsFloating());
    // A window smaller than its borders, such as a hidden bar laid out at zero size, would
    // otherwise get a client area with negative extent.
    inside.right = std::max(inside.right, inside.left);
    inside.bottom = std::max(inside.bottom, inside.top);
    params->rgrc[0] = inside;
}

// The borders outside the client area: the face colour, an etched line on
// each CBRS_BORDER_ side and the gripper's two raised lines.
void CControlBar::OnNcPaint()
{
    CWindowDC dc(this);
    HDC hdc = dc.GetSafeHdc();
    CRect window;
    GetWindowRect(&window);
    // A window DC has its origin at the window's corner, so the window and client rectangles are
    // both moved to that origin. The client area is then excluded, which keeps the fill from
    // painting over the bar's contents.
    window.OffsetRect(-window.left, -window.top);
    CRect client;
    GetClientRect(&client);
    CPoint origin(0, 0);
    ClientToScreen(&origin);
    CRect screen;
    GetWindowRect(&screen);
    client.OffsetRect(origin.x - screen.left, origin.y - screen.top);
    ::ExcludeClipRect(hdc, client.left, client.top, client.right, client.bottom);
    ::FillRect(hdc, &window, ::GetSysColorBrush(COLOR_BTNFACE));
    UINT sides = 0;
    if (m_dwStyle & CBRS_BORDER_LEFT)
        sides |= BF_LEFT;
    if (m_dwStyle & CBRS_BORDER_TOP)
        sides |= BF_TOP;
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        sides |= BF_RIGHT;
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        sides |= BF_BOTTOM;
    if (sides)
        ::DrawEdge(hdc, &window, EDGE_ETCHED, sides);
    if ((m_dwStyle & CBRS_GRIPPER) && !IsFloating()) {
        CRect grip = window;
        // After insetting, the gripper lies just outside grip's near edge. With that edge at 8 the
        // lines cover 2 to 5 and 5 to 8.
        CalcInsideRect(grip, IsHorizontal(m_dwStyle));
        for (int i = 0; i < 2; ++i) {
            RECT line;
            if (IsHorizontal(m_dwStyle))
                line = RECT { grip.left - kGripper + i * 3, grip.top, grip.left - kGripper + i * 3 + 3, grip.bottom };
            else
                line = RECT { grip.left, grip.top - kGripper + i * 3, grip.right, grip.top - kGripper + i * 3 + 3 };
            ::DrawEdge(hdc, &line, BDR_RAISEDINNER, BF_RECT);
        }
    }
}

void CControlBar::OnDestroy()
{
    if (m_pDockBar) {
        // The dock bar's array holds a bare pointer to this bar, so it must be removed before the
        // window goes. RemoveControlBar also clears m_pDockBar.
        CDockBar* dock = m_pDockBar;
        dock->RemoveControlBar(this);
    }
    // The frame may be gone before this object is.
    if (m_pDockSite) {
        if (POSITION at = m_pDockSite->m_listControlBars.Find(this))
            m_pDockSite->m_listControlBars.RemoveAt(at);
        m_pDockSite = nullptr;
    }
    Default();
}

// Dock bars.

CDockBar::CDockBar(BOOL bFloating)
    : m_bFloating(bFloating)
{
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
    // The array starts with one row marker and is never left without one.
    m_arrBars.Add(nullptr);
}

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The CBRS bits are kept in m_dwStyle and stripped from the style the window itself gets.
    m_dwStyle = dwStyle & CBRS_ALL;
    LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                     reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    if (!CWnd::CreateEx(0, cls, nullptr, dwStyle & ~CBRS_ALL, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    JoinFrame(pParentWnd);
    return TRUE;
}

int CDockBar::FindBar(CControlBar* pBar) const
{
    // Row markers are null entries, so an index found here counts them too.
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (m_arrBars[i] == pBar)
            return int(i);
    return -1;
}

int CDockBar::GetDockedCount() const
{
    int count = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (m_arrBars[i])
            ++count;
    return count;
}

// Places a bar in the array by its drop rectangle, in screen coordinates, or in a new last row
// when there is none. This only edits the order and moves the window provisionally; the frame's
// RecalcLayout does the final placing.
void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    // A bar belongs to one dock bar at a time. It is taken out even when it moves within this one,
    // and before the insert position is worked out, since the removal shifts the indexes.
    if (pBar->m_pDockBar && pBar->m_pDockBar != this)
        pBar->m_pDockBar->RemoveControlBar(pBar);
    else if (pBar->m_pDockBar == this)
        RemoveControlBar(pBar);
    bool horz = IsHorizontal(m_dwStyle);
    INT_PTR insert = m_arrBars.GetSize();
    bool new_row = true;
    if (lpRect && m_hWnd) {
        CPoint at(lpRect->left, lpRect->top);
        ScreenToClient(&at);
        // The rows, each from its own top (left) to the next's.
        INT_PTR row_start = 0;
        // Here row_start is the row's marker, and its bars run from the next index up to row_end,
        // which is the next marker or the end.
        while (row_start < m_arrBars.GetSize()) {
            INT_PTR row_end = row_start + 1;
            while (row_end < m_arrBars.GetSize() && m_arrBars[row_end])
                ++row_end;
            // A row without bars keeps these limits, so the drop point counts as lying before it
            // and a new row goes in at its place.
            int low = 32767, high = -32767;
            for (INT_PTR i = row_start + 1; i < row_end; ++i) {
                CRect r;
                auto* bar = static_cast<CControlBar*>(m_arrBars[i]);
                bar->GetWindowRect(&r);
                ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
                low = std::min<int>(low, horz ? r.top : r.left);
                high = std::max<int>(high, horz ? r.bottom : r.right);
            }
            int across = horz ? at.y : at.x;
            // Within a row's thickness the bar joins that row, before the first bar that starts
            // beyond the drop point. With bars at 0 and 100 and a drop at 40, it goes between
            // them.
            if (row_end > row_start + 1 && across >= low && across < high) {
                insert = row_end;
                for (INT_PTR i = row_start + 1; i < row_end; ++i) {
                    CRect r;
                    static_cast<CControlBar*>(m_arrBars[i])->GetWindowRect(&r);
                    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
                    if ((horz ? r.left : r.top) > (horz ? at.x : at.y)) {
                        insert = i;
                        break;
                    }
                }
                new_row = false;
                break;
            }
            // The point lies before this row, so a new row is opened in front of it. A point past
            // the last row leaves insert at the end.
            if (across < low) {
                insert = row_start;
                break;
            }
            row_start = row_end;
        }
    }
    if (new_row) {
        // The marker goes in first and the bar right after it. Dropped on an empty dock bar, this
        // gives marker, bar, marker, and the clean-up below removes the last one.
        m_arrBars.InsertAt(insert, static_cast<void*>(nullptr));
        ++insert;
    }
    m_arrBars.InsertAt(insert, pBar);
    // Drop the empty row a new one at the front may leave behind it.
    for (INT_PTR i = m_arrBars.GetSize() - 1; i > 0; --i)
        if (!m_arrBars[i] && (i + 1 == m_arrBars.GetSize() || !m_arrBars[i + 1]))
            m_arrBars.RemoveAt(i);
    // The loop stops short of index 0, so a doubled marker at the front is dropped here. Docking
    // without a rectangle into an empty dock bar leaves exactly that: marker, marker, bar.
    if (m_arrBars.GetSize() > 1 && !m_arrBars[0] && !m_arrBars[1])
        m_arrBars.RemoveAt(0);
    pBar->m_pDockBar = this;
    DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
    // The bar takes over the dock bar's side, which decides its orientation and where its gripper
    // goes.
    pBar->SetBarStyle((pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | align);
    if (m_hWnd && pBar->m_hWnd && ::GetParent(pBar->m_hWnd) != m_hWnd)
        pBar->SetParent(this);
    // The bar's window goes where it was dropped, until the next layout.
    if (lpRect && m_hWnd && pBar->m_hWnd) {
        CRect r(lpRect);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        ::SetWindowPos(pBar->m_hWnd, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

BOOL CDockBar::RemoveControlBar(CControlBar* pBar)
{
    int index = FindBar(pBar);
    if (index < 0)
        return FALSE;
    m_arrBars.RemoveAt(index);
    // The index still refers to the place the bar left, so this must follow the removal directly.
    RemovePlaceHolder(index);
    if (pBar->m_pDockBar == this)
        pBar->m_pDockBar = nullptr;
    return TRUE;
}

// After a removal at `index`: a row marker followed by another, or by the
// end, goes, but the array keeps its first marker.
void CDockBar::RemovePlaceHolder(int index)
{
    // Removing A from marker, A, marker, B leaves two markers in front of B, and the one at index
    // - 1 goes. Removing B instead leaves a marker at the end, which goes too. A lone marker
    // stays.
    if (index > 0 && index <= m_arrBars.GetSize() && !m_arrBars[index - 1]
        && (index == m_arrBars.GetSize() || !m_arrBars[index]) && m_arrBars.GetSize() > 1)
        m_arrBars.RemoveAt(index - 1);
    if (m_arrBars.GetSize() == 0)
        m_arrBars.Add(nullptr);
}

// Measures the dock bar and, once its window exists, also moves the bars inside it, so calling it
// is not free of effects. Along is the direction of the rows and across the direction in which
// they stack.
CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    bool horz = bHorz != FALSE;
    int along_max = 0, across = 0;
    bool any = false;
    INT_PTR i = 0;
    while (i < m_arrBars.GetSize()) {
        // One row: the visible bars side by side, as thick as the thickest.
        INT_PTR end = i + 1;
        while (end < m_arrBars.GetSize() && m_arrBars[end])
            ++end;
        int along = 0, thick = 0;
        for (INT_PTR k = i + 1; k < end; ++k) {
            auto* bar = static_cast<CControlBar*>(m_arrBars[k]);
            // A hidden bar keeps its place in the array but takes no room.
            if (!bar->IsVisible())
                continue;
            CSize size;
            // Fixed bars report one size. Dynamic ones use their last width while floating, and
            // the docked layout for the dock bar's direction otherwise.
            if (!(bar->m_dwStyle & CBRS_SIZE_DYNAMIC))
                size = bar->CalcFixedLayout(FALSE, horz);
            else if (m_bFloating)
                size = bar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
            else
                size = bar->CalcDynamicLayout(-1, horz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK);
            any = true;
            if (m_hWnd && bar->m_hWnd) {
                CRect r = horz ? CRect(CPoint(along, across), size) : CRect(CPoint(across, along), size);
                ::SetWindowPos(bar->m_hWnd, nullptr, r.left, r.top, r.Width(), r.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE);
            }
            along += horz ? size.cx : size.cy;
            thick = std::max<int>(thick, horz ? size.cy : size.cx);
        }
        // The longest row sets the length and the thicknesses add up. A row of 100x20 and 50x30
        // above one of 80x25 gives 150 by 55.
        along_max = std::max(along_max, along);
        across += thick;
        i = end;
    }
    if (bStretch)
        along_max = 32767;
    // An empty dock bar, or one whose bars are all hidden, takes no room.
    if (!any)
        return horz ? CSize(along_max, 0) : CSize(0, along_max);
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, bHorz);
    // The inset of an empty rectangle is negative, so subtracting it adds the dock bar's own
    // borders.
    across -= horz ? inside.Height() : inside.Width();
    return horz ? CSize(along_max, across) : CSize(across, along_max);
}

void CDockBar::DoPaint(CDC*)
{
}

// The frame's docking.

static const struct {
    UINT id;
    DWORD style;
} kDockBars[] = {
    { AFX_IDW_DOCKBAR_TOP, CBRS_TOP },
    { AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM },
    { AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT },
    { AFX_IDW_DOCKBAR_RIGHT, CBRS_RIGHT },
};

void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    // The table's order matters: Create appends each dock bar to the frame's list, and
    // RecalcLayout serves that list in order. Made in one call, top and bottom take the full width
    // and left and right share the height between them.
    for (const auto& dock : kDockBars) {
        // A side that already has its dock bar is skipped, so repeated calls add only what is
        // missing.
        if (!(dwDockStyle & dock.style & CBRS_ALIGN_ANY) || GetControlBar(dock.id))
            continue;
        auto* bar = new CDockBar;
        // The dock bar deletes itself in PostNcDestroy; the frame lists it without owning it.
        bar->m_bAutoDelete = TRUE;
        if (!bar->Create(this, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | dock.style, dock.id)) {
            delete bar;
            AfxThrowResourceException();
        }
    }
}

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    for (POSITION at = m_listControlBars.GetHeadPosition(); at;) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(at));
        // Listed bars may have no window yet, or no longer, and those have no ID to compare.
        if (bar->m_hWnd && UINT(bar->GetDlgCtrlID()) == nID)
            return bar;
    }
    return nullptr;
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    CDockBar* dock = nullptr;
    if (nDockBarID) {
        // The cast gives null for a bar that has this ID but is no dock bar, and the call then
        // does nothing.
        dock = dynamic_cast<CDockBar*>(GetControlBar(nDockBarID));
    } else {
        // Without an ID, the first side in table order that the bar allows and the frame has is
        // used.
        for (const auto& d : kDockBars)
            if (pBar->m_dwDockStyle & d.style & CBRS_ALIGN_ANY)
                if ((dock = dynamic_cast<CDockBar*>(GetControlBar(d.id))))
                    break;
    }
    if (!dock)
        return;
    // Read before docking, which overwrites m_pDockBar; it is needed afterwards to see whether a
    // floating dock bar was emptied.
    CDockBar* old = pBar->m_pDockBar;
    dock->DockControlBar(pBar, lpRect);
    if (pBar->m_pDockContext)
        pBar->m_pDockContext->m_uMRUDockID = dock->GetDlgCtrlID();
    // A floating frame left empty goes once its messages are done.
    if (old && old != dock && old->m_bFloating && old->GetDockedCount() == 0)
        if (CWnd* mini = old->GetParent()) {
            mini->ShowWindow(SW_HIDE);
            mini->PostMessage(WM_CLOSE);
        }
    RecalcLayout();
}

namespace {

// Shows or hides a bar's window, and a floating bar's mini frame with it.
void ShowBarWindow(CControlBar* bar, bool show)
{
    // SW_SHOWNA shows the window without taking the activation from the one in use.
    bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    if (bar->IsFloating())
        if (CWnd* mini = bar->m_pDockBar->GetParent()) {
            mini->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
            // The mini frame lays out only visible bars, so it has to do so again once this one is
            // shown.
            if (show)
                static_cast<CFrameWnd*>(mini)->RecalcLayout();
        }
}

} // namespace

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (bDelay) {
        // The request waits for the next RecalcLayout, so several bars can change with a single
        // layout.
        pBar->DelayShow(bShow);
        return;
    }
    // An immediate change cancels a pending one, which would otherwise undo it at the layout
    // below.
    pBar->m_nStateFlags &= ~(CControlBar::delayHide | CControlBar::delayShow);
    ShowBarWindow(pBar, bShow);
    RecalcLayout();
}

void CFrameWnd::RecalcLayout(BOOL)
{
    CRect rest;
    ::GetClientRect(m_hWnd, &rest);
    // Pending requests come first because the placing below goes by WS_VISIBLE. Each bar's flags
    // are cleared before its window is shown or hidden, so a request is carried out once.
    for (POSITION at = m_listControlBars.GetHeadPosition(); at;) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(at));
        if (bar->m_nStateFlags & (CControlBar::delayHide | CControlBar::delayShow)) {
            bool show = bar->m_nStateFlags & CControlBar::delayShow;
            bar->m_nStateFlags &= ~(CControlBar::delayHide | CControlBar::delayShow);
            ShowBarWindow(bar, show);
        }
    }
    // List order decides who gets the corners, as each bar is placed in what the earlier ones
    // left.
    for (POSITION at = m_listControlBars.GetHeadPosition(); at;) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(at));
        // Docked and floating bars are their dock bars' to place.
        if (!bar->m_hWnd || ::GetParent(bar->m_hWnd) != m_hWnd || bar->m_pDockBar)
            continue;
        DWORD align = bar->m_dwStyle & CBRS_ALIGN_ANY;
        bool horz = align & CBRS_ORIENT_HORZ;
        // For a dock bar this call also positions the bars it holds.
        CSize size = bar->CalcFixedLayout(TRUE, horz);
        // A hidden bar is still placed, but with no thickness, so it takes nothing from the rest.
        if (!(bar->GetStyle() & WS_VISIBLE))
            size = CSize(0, 0);
        CRect r = rest;
        if (align & CBRS_ALIGN_TOP) {
            // With 600 of height left and a bar 30 high, the bar gets 0 to 30 and the rest starts
            // at 30. The minimum keeps a bar from taking more than is left, so the rest never
            // turns negative.
            r.bottom = r.top + std::min<int>(size.cy, rest.Height());
            rest.top = r.bottom;
        } else if (align & CBRS_ALIGN_BOTTOM) {
            r.top = r.bottom - std::min<int>(size.cy, rest.Height());
            rest.bottom = r.top;
        } else if (align & CBRS_ALIGN_LEFT) {
            r.right = r.left + std::min<int>(size.cx, rest.Width());
            rest.left = r.right;
        } else if (align & CBRS_ALIGN_RIGHT) {
            r.left = r.right - std::min<int>(size.cx, rest.Width());
            rest.right = r.left;
        } else {
            // A bar without an aligned side stays where it is and takes no room.
            continue;
        }
        ::SetWindowPos(bar->m_hWnd, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The first pane, if there is one, fills whatever the bars have left.
    if (HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
        ::SetWindowPos(pane, nullptr, rest.left, rest.top, rest.Width(), rest.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}
