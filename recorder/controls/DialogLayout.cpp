#include "recorder/controls/DialogLayout.h"

namespace {

bool Listed(int id, const int* pIds, int nIds)
{
    for (int i = 0; pIds && i < nIds; ++i)
        if (pIds[i] == id)
            return true;
    return false;
}

// The child's window rectangle in the parent's client coordinates,
// normalised.
CRect ChildRect(HWND parent, HWND child)
{
    CRect r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&r), 2);
    r.NormalizeRect();
    return r;
}

} // namespace

CRect GetChildrenRect(CWnd* pParent, const int* pIds, int nIds, BOOL bExclude)
{
    CRect all(0, 0, 0, 0);
    if (!pParent || !pParent->m_hWnd)
        return all;
    HWND parent = pParent->m_hWnd;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        bool listed = Listed(::GetDlgCtrlID(child), pIds, nIds);
        if (bExclude ? listed : !listed)
            continue;
        CRect r = ChildRect(parent, child);
        if (r.IsRectEmpty())
            continue;
        if (all.IsRectEmpty())
            all = r;
        else
            all.UnionRect(&all, &r);
    }
    return all;
}

void UndoDpiScaling(CWnd* pParent, UINT nFlags, const int* pIds, int nIds)
{
    if (!pParent || !pParent->m_hWnd)
        return;
    HDC dc = ::CreateCompatibleDC(nullptr);
    int dpiX = ::GetDeviceCaps(dc, LOGPIXELSX);
    int dpiY = ::GetDeviceCaps(dc, LOGPIXELSY);
    ::DeleteDC(dc);
    if ((dpiX == 96 && dpiY == 96) || dpiX <= 0 || dpiY <= 0)
        return;
    UINT swp = SWP_NOZORDER | SWP_NOACTIVATE;
    if (!(nFlags & 1))
        swp |= SWP_NOSIZE;
    if (!(nFlags & 2))
        swp |= SWP_NOMOVE;
    HWND parent = pParent->m_hWnd;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (Listed(::GetDlgCtrlID(child), pIds, nIds))
            continue;
        CRect r = ChildRect(parent, child);
        // Each value times 96 / resolution, truncated toward zero: exact in
        // integers, where a float factor would round some values down.
        int left = r.left * 96 / dpiX, right = r.right * 96 / dpiX;
        int top = r.top * 96 / dpiY, bottom = r.bottom * 96 / dpiY;
        ::SetWindowPos(child, nullptr, left, top, right - left, bottom - top, swp);
    }
}

CRect LayoutChildrenProportionally(CWnd* pParent, const int* pIds, int nIds, BOOL bExclude, int xTarget, int yTarget,
                                   int cxTarget, int cyTarget)
{
    CRect source = GetChildrenRect(pParent, pIds, nIds, bExclude);
    if (source.Width() == 0 || source.Height() == 0)
        return source;
    float sx = float(cxTarget) / float(source.Width());
    float sy = float(cyTarget) / float(source.Height());
    HWND parent = pParent->m_hWnd;
    for (int i = 0; pIds && i < nIds; ++i) {
        HWND child = ::GetDlgItem(parent, pIds[i]);
        if (!child)
            continue;
        CRect r = ChildRect(parent, child);
        // Offsets from the set's corner scale with the set, so that the set
        // fills the target exactly.
        int left = xTarget + int(float(r.left - source.left) * sx);
        int top = yTarget + int(float(r.top - source.top) * sy);
        int right = left + int(float(r.Width()) * sx);
        int bottom = top + int(float(r.Height()) * sy);
        ::SetWindowPos(child, nullptr, left, top, right - left, bottom - top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return source;
}
