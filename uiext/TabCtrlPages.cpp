// The tab control with page windows.
#include "uiext/TabCtrlPages.h"

#include "uiext/Dialog.h"

BEGIN_MESSAGE_MAP(ETabCtrl, CTabCtrl)
ON_NOTIFY_REFLECT_EX(TCN_SELCHANGE, OnSelchange)
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

namespace {

// Pages are siblings of the control, so a page has to be put at the top of the z-order to lie over
// it. That is done even when show is false. SWP_NOACTIVATE leaves the activation where it is.
void RaiseAndShow(HWND page, bool show)
{
    ::SetWindowPos(page, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (show)
        ::ShowWindow(page, SW_SHOW);
}

} // namespace

ETabCtrl::ETabCtrl() = default;

ETabCtrl::~ETabCtrl()
{
    if (m_ToolTip.GetSafeHwnd())
        m_ToolTip.DestroyWindow();
}

HWND ETabCtrl::GetTabHWnd(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_TabWnds.GetSize())
        return nullptr;
    return m_TabWnds[nIndex];
}

int ETabCtrl::InsertTab(int nItem, const char* lpszText, int nImage, long lParam, HWND hWnd)
{
    if (nItem < 0)
        return -1;
    // The first page becomes the current one and is shown at once if the control is visible; later
    // pages are stored without being shown or hidden.
    if (hWnd) {
        if (!HasTabWnds()) {
            m_hCurWnd = hWnd;
            if (IsWindowVisible())
                ::ShowWindow(hWnd, SW_SHOW);
        }
        m_TabWnds.InsertAt(nItem, hWnd);
    }
    TCITEMA item {};
    item.mask = TCIF_PARAM;
    if (nImage != -1) {
        item.mask |= TCIF_IMAGE;
        item.iImage = nImage;
    }
    // With tips on, the control gets no text at all; the caption goes to m_ToolTipTexts instead. A
    // null caption is stored there as an empty string, so that the texts keep the same positions
    // as the tabs.
    if (!m_bUseToolTips && lpszText) {
        item.mask |= TCIF_TEXT;
        item.pszText = const_cast<LPSTR>(lpszText);
    }
    item.lParam = lParam;
    const int index = InsertItem(nItem, &item);
    if (m_bUseToolTips) {
        m_ToolTipTexts.InsertAt(nItem, CString(lpszText ? lpszText : ""));
        UpdateToolTips();
    }
    // FromHandlePermanent gives null for a window that has no MFC object, and the cast then gives
    // null too, so plain windows are passed over.
    if (auto* page = dynamic_cast<EDialog*>(CWnd::FromHandlePermanent(hWnd)))
        page->IsTabPage(true);
    return index;
}

void ETabCtrl::UpdateSelection()
{
    if (!HasTabWnds())
        return;
    // Null for a tab without a page or when nothing is selected. The old page is then hidden and
    // no other takes its place.
    HWND page = GetTabHWnd(GetCurSel());
    if (m_hCurWnd)
        ::ShowWindow(m_hCurWnd, SW_HIDE);
    m_hCurWnd = page;
    if (page)
        RaiseAndShow(page, IsWindowVisible());
}

void ETabCtrl::DeleteTabWindows()
{
    // Painting is held off while tabs and pages go. Turning it on again does not repaint by
    // itself, hence the Invalidate at the end.
    SendMessage(WM_SETREDRAW, FALSE);
    DeleteAllItems();
    // Cleared before the pages are destroyed, so that OnShowWindow cannot use a dead handle.
    m_hCurWnd = nullptr;
    while (m_TabWnds.GetSize() > 0) {
        if (HWND page = m_TabWnds[0])
            ::DestroyWindow(page);
        m_TabWnds.RemoveAt(0);
    }
    m_ToolTipTexts.RemoveAll();
    SendMessage(WM_SETREDRAW, TRUE);
    Invalidate(TRUE);
}

void ETabCtrl::UpdateTabSizes()
{
    if (!HasTabWnds())
        return;
    CRect tab;
    GetItemRect(0, &tab);
    const int strip = tab.Height() * GetRowCount();
    CRect area;
    // Pages are placed in the parent's client coordinates, so the control's screen rectangle is
    // mapped there. For a control at 10,10 of 300 x 200 with a 20-pixel strip on top, a page gets
    // x 12, y 34, width 296 and height 174. With the strip at the bottom, y is 14.
    GetWindowRect(&area);
    ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&area), 2);
    const int top = area.top + 4 + ((GetStyle() & TCS_BOTTOM) ? 0 : strip);
    for (INT_PTR i = 0; i < m_TabWnds.GetSize(); ++i)
        if (HWND page = m_TabWnds[i])
            ::SetWindowPos(page, nullptr, area.left + 2, top, area.Width() - 4, area.Height() - strip - 6,
                           SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateToolTips();
}

void ETabCtrl::UpdateToolTips()
{
    if (!m_bUseToolTips)
        return;
    // Destroying the window drops its tools as well, so the loop below starts from an empty tip.
    if (m_ToolTip.GetSafeHwnd())
        m_ToolTip.DestroyWindow();
    if (!m_ToolTip.Create(this, TTS_ALWAYSTIP))
        return;
    for (int i = 0; i < GetItemCount(); ++i) {
        m_ToolTip.DelTool(this, UINT_PTR(i) + 1);
        CRect rect;
        GetItemRect(i, &rect);
        const CString text = i < m_ToolTipTexts.GetSize() ? m_ToolTipTexts[i] : CString();
        m_ToolTip.AddTool(this, text, &rect, UINT_PTR(i) + 1);
    }
    m_ToolTip.Activate(TRUE);
}

void ETabCtrl::UseToolTips(bool use)
{
    m_bUseToolTips = use;
}

BOOL ETabCtrl::PreTranslateMessage(MSG* msg)
{
    // The tools are added without subclassing, so the tip learns of mouse messages only through
    // this relay.
    if (m_ToolTip.GetSafeHwnd() && msg->message >= WM_MOUSEMOVE && msg->message <= WM_MBUTTONDBLCLK
        && msg->message != WM_LBUTTONDBLCLK && msg->message != WM_RBUTTONDBLCLK)
        m_ToolTip.RelayEvent(msg);
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && ::GetKeyState(VK_CONTROL) < 0) {
        // Stepping past either end gives a target outside the range: from the last of three tabs,
        // 2 + 1 = 3 fails the test, and the key goes on to the base class.
        const int target = GetCurSel() + (::GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
        if (target >= 0 && target < GetItemCount()) {
            NMHDR header { m_hWnd, UINT_PTR(GetDlgCtrlID()), UINT(TCN_SELCHANGING) };
            // The notifications go to the control itself, where MFC reflects them, so
            // TCN_SELCHANGE arrives in OnSelchange. A nonzero answer to TCN_SELCHANGING keeps the
            // current tab, yet the key still counts as used.
            if (SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) == 0) {
                SetCurSel(target);
                header.code = UINT(TCN_SELCHANGE);
                SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
            }
            return TRUE;
        }
    }
    return CTabCtrl::PreTranslateMessage(msg);
}

BOOL ETabCtrl::OnSelchange(NMHDR*, LRESULT* result)
{
    UpdateSelection();
    *result = 0;
    return FALSE;
}

void ETabCtrl::OnSize(UINT, int, int)
{
    UpdateTabSizes();
    Default();
}

void ETabCtrl::OnShowWindow(BOOL show, UINT)
{
    if (!m_hCurWnd)
        return;
    // Being siblings, the pages do not disappear with the control, so the current one is shown and
    // hidden along with it.
    if (show)
        RaiseAndShow(m_hCurWnd, true);
    else
        ::ShowWindow(m_hCurWnd, SW_HIDE);
}
