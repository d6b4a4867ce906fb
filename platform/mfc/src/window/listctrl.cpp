// CListCtrl and CHeaderCtrl: the members that do more than send one
// message.
#include "edit_wrapper.h"

#include <afx.h>
#include <afx/listctrl.h>

#include <string>

// Fills in the structures that list view messages need and turns their answers into framework
// objects, strings and positions. Owner drawing comes back from the parent through OnChildNotify,
// which both controls pass to a shared helper that calls their DrawItem. Windows the control
// created itself, its header and its edit box, are reached through WrapperOf, so the pointers may
// be temporary and should not be stored.
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {

// WM_DRAWITEM reflected to the object: its DrawItem draws and answers it.
template <class Control>
BOOL DrawItemNotify(Control& control, UINT message, LPARAM lParam, LRESULT* result)
{
    // FALSE means not handled, and the callers then go on to CWnd::OnChildNotify.
    if (message != WM_DRAWITEM || !lParam)
        return FALSE;
    control.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (result)
        *result = TRUE;
    return TRUE;
}

} // namespace

BOOL CHeaderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, WC_HEADERA, "", style | WS_CHILD, rect, parent, id);
}

BOOL CHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return DrawItemNotify(*this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, WC_LISTVIEWA, "", style | WS_CHILD, rect, parent, id);
}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return DrawItemNotify(*this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}

int CListCtrl::InsertColumn(int index, LPCSTR heading, int format, int width, int subItem)
{
    LVCOLUMNA column {};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = const_cast<LPSTR>(heading);
    column.fmt = format;
    // -1 stands for not given: the mask bit stays clear, so the control ignores the field.
    if (width != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = width;
    }
    if (subItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = subItem;
    }
    return InsertColumn(index, &column);
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const
{
    return WrapperOf<CHeaderCtrl>(reinterpret_cast<HWND>(Send(LVM_GETHEADER)));
}

int CListCtrl::InsertItem(UINT mask, int index, LPCSTR text, UINT state, UINT stateMask, int image, LPARAM param)
{
    LVITEMA item {};
    // The caller's mask decides which of the fields below count; the rest are ignored, whatever
    // they hold.
    item.mask = mask;
    item.iItem = index;
    item.pszText = const_cast<LPSTR>(text);
    item.state = state;
    item.stateMask = stateMask;
    item.iImage = image;
    item.lParam = param;
    // The control may place the item elsewhere, for instance when it sorts, so callers should use
    // the returned index.
    return InsertItem(&item);
}

BOOL CListCtrl::SetItem(int index, int subItem, UINT mask, LPCSTR text, int image, UINT state, UINT stateMask,
                        LPARAM param)
{
    LVITEMA item {};
    item.mask = mask;
    item.iItem = index;
    item.iSubItem = subItem;
    item.pszText = const_cast<LPSTR>(text);
    item.iImage = image;
    item.state = state;
    item.stateMask = stateMask;
    item.lParam = param;
    return SetItem(&item);
}

CString CListCtrl::GetItemText(int index, int subItem) const
{
    // Grows the buffer until the text fits with room to spare.
    for (int size = 256;; size *= 4) {
        // A text that fills the buffer may have been cut, so the size grows fourfold. 300
        // characters first come back as 255, which is not below 255; the second pass with 1024
        // returns all 300. The sizes reach exactly 1 << 24 after eight steps, which ends the loop
        // for any text.
        std::string buffer(static_cast<size_t>(size), '\0');
        int length = GetItemText(index, subItem, buffer.data(), size);
        if (length < size - 1 || size >= (1 << 24))
            return CString(buffer.data(), length);
    }
}

int CListCtrl::GetItemText(int index, int subItem, LPSTR buffer, int length) const
{
    LVITEMA item {};
    // The item index travels in the message's first parameter, so iItem and the mask can stay
    // zero.
    item.iSubItem = subItem;
    item.pszText = buffer;
    item.cchTextMax = length;
    // Leaves an empty string in the buffer if the control writes nothing.
    if (buffer && length > 0)
        buffer[0] = '\0';
    return Int(LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCSTR text)
{
    LVITEMA item {};
    item.iSubItem = subItem;
    item.pszText = const_cast<LPSTR>(text);
    return Int(LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

DWORD_PTR CListCtrl::GetItemData(int index) const
{
    LVITEMA item {};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    // 0 is also the answer for a failed query, so it cannot be told from a stored 0.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data)
{
    // With LVIF_PARAM alone in the mask, the zero and null arguments leave text, image and state
    // untouched.
    return SetItem(index, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(data));
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask)
{
    LVITEMA item {};
    item.state = state;
    // Only the bits set in `mask` change; the others keep their value.
    item.stateMask = mask;
    return SetItemState(index, &item);
}

// A position is the index of the next selected item plus one, so that the
// first item is no null position.
POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    int first = GetNextItem(-1, LVNI_SELECTED);
    return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(first) + 1);
}

int CListCtrl::GetNextSelectedItem(POSITION& position) const
{
    // With items 0 and 3 selected, position 1 yields index 0 and moves on to 4, which yields 3 and
    // then null. The following item is looked up before returning, so deselecting the returned
    // item does no harm, but deleting it shifts the indexes behind it.
    int index = static_cast<int>(reinterpret_cast<INT_PTR>(position)) - 1;
    int next = GetNextItem(index, LVNI_SELECTED);
    position = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(next) + 1);
    return index;
}

BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT code) const
{
    if (!rect)
        return FALSE;
    // The rectangle serves both ways: the message reads from `left` which part is wanted, then
    // overwrites all four fields.
    rect->left = static_cast<LONG>(code);
    return Int(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect));
}

BOOL CListCtrl::GetSubItemRect(int index, int subItem, int code, CRect& rect) const
{
    RECT r {};
    // The message takes the column in `top` and the wanted part in `left`. A local copy keeps the
    // caller's rectangle unchanged on failure.
    r.top = subItem;
    r.left = code;
    BOOL ok = Int(LVM_GETSUBITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    if (ok)
        rect = r;
    return ok;
}

int CListCtrl::HitTest(CPoint point, UINT* flags) const
{
    LVHITTESTINFO info {};
    info.pt = point;
    // The overload fills in info.flags, so it must run before the flags are copied out.
    int index = HitTest(&info);
    if (flags)
        *flags = info.flags;
    return index;
}

CImageList* CListCtrl::SetImageList(CImageList* images, int which)
{
    // The answer is the list used before, or null if there was none; the caller decides what
    // becomes of it.
    return SendImageList(m_hWnd, LVM_SETIMAGELIST, which, images);
}

CEdit* CListCtrl::EditLabel(int index)
{
    return EditOfHandle(reinterpret_cast<HWND>(Send(LVM_EDITLABELA, static_cast<WPARAM>(index))));
}

CEdit* CListCtrl::GetEditControl() const
{
    return EditOfHandle(reinterpret_cast<HWND>(Send(LVM_GETEDITCONTROL)));
}
