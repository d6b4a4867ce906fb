// CTabCtrl: the framework object of a tab control.
#include <afx/tabctrl.h>

// Wraps the tab control's messages and lets a subclass paint its own tabs through DrawItem.
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, WC_TABCONTROL, "", style | WS_CHILD, rect, parent, id);
}

// The mask decides which of the filled fields the control reads, so arguments it leaves out have
// no effect.
LONG CTabCtrl::InsertItem(UINT mask, int index, LPCSTR text, int image, LPARAM param)
{
    TCITEMA item {};
    item.mask = mask;
    item.pszText = const_cast<LPSTR>(text);
    item.iImage = image;
    item.lParam = param;
    return InsertItem(index, &item);
}

CImageList* CTabCtrl::SetImageList(CImageList* images)
{
    HIMAGELIST list = images ? images->GetSafeHandle() : nullptr;
    return CImageList::FromHandle(
        reinterpret_cast<HIMAGELIST>(Send(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list))));
}

// A draw request reflected from the parent ends here with TRUE; other messages, or a null lParam,
// go to the base class.
BOOL CTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_DRAWITEM && lParam) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (result)
            *result = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}
