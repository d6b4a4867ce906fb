// CTreeCtrl: the members that do more than send one message.
#include "edit_wrapper.h"

#include <afx.h>
#include <afx/treectrl.h>

#include <string>

// Fills the tree control's item structures so that callers can work with plain arguments. Most
// setters pass through the long SetItem overload, where the mask picks the fields that count and
// the zeros given for the others are ignored. Getters send their own requests and report a failure
// as an empty or zero value, or as FALSE.
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, WC_TREEVIEWA, "", style | WS_CHILD, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                                LPARAM param, HTREEITEM parent, HTREEITEM after)
{
    TVINSERTSTRUCTA insert {};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = mask;
    insert.item.pszText = const_cast<LPSTR>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.state = state;
    insert.item.stateMask = stateMask;
    insert.item.lParam = param;
    return InsertItem(&insert);
}

// Also false when the item cannot be read.
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const
{
    TVITEMA tv {};
    tv.mask = TVIF_CHILDREN | TVIF_HANDLE;
    tv.hItem = item;
    return GetItem(&tv) && tv.cChildren != 0;
}

BOOL CTreeCtrl::SetItem(HTREEITEM item, UINT mask, LPCSTR text, int image, int selectedImage, UINT state,
                        UINT stateMask, LPARAM param)
{
    TVITEMA tv {};
    tv.mask = mask | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = const_cast<LPSTR>(text);
    tv.iImage = image;
    tv.iSelectedImage = selectedImage;
    tv.state = state;
    tv.stateMask = stateMask;
    tv.lParam = param;
    return SetItem(&tv);
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    // The control cuts text that does not fit, so a text that fills the buffer is read again into
    // one four times larger: 255 characters in the first 256 bytes lead to a second try with 1024.
    // Growth ends at 1 << 24 bytes, where the text is returned as it is.
    for (int size = 256;; size *= 4) {
        std::string buffer(static_cast<size_t>(size), '\0');
        TVITEMA tv {};
        tv.mask = TVIF_TEXT | TVIF_HANDLE;
        tv.hItem = item;
        tv.pszText = buffer.data();
        tv.cchTextMax = size;
        if (!GetItem(&tv))
            return CString();
        int length = static_cast<int>(std::char_traits<char>::length(buffer.data()));
        if (length < size - 1 || size >= (1 << 24))
            return CString(buffer.data(), length);
    }
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCSTR text)
{
    return SetItem(item, TVIF_TEXT, text, 0, 0, 0, 0, 0);
}

// Both results are left untouched on failure.
BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
{
    TVITEMA tv {};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    tv.hItem = item;
    if (!GetItem(&tv))
        return FALSE;
    image = tv.iImage;
    selectedImage = tv.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    return SetItem(item, TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, image, selectedImage, 0, 0, 0);
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask)
{
    return SetItem(item, TVIF_STATE, nullptr, 0, 0, state, mask, 0);
}

// A result of 0 can mean stored data of 0 or an item that could not be read.
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const
{
    TVITEMA tv {};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    return GetItem(&tv) ? static_cast<DWORD_PTR>(tv.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data)
{
    return SetItem(item, TVIF_PARAM, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(data));
}

// The message takes its item in the first bytes of the rectangle, which the control then
// overwrites with the answer. After a failure the contents are therefore not a usable rectangle.
BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const
{
    if (!rect)
        return FALSE;
    *reinterpret_cast<HTREEITEM*>(rect) = item;
    return Bool(TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(rect));
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const
{
    TVHITTESTINFO info {};
    info.pt = point;
    HTREEITEM item = HitTest(&info);
    if (flags)
        *flags = info.flags;
    return item;
}

CImageList* CTreeCtrl::SetImageList(CImageList* images, int which)
{
    return SendImageList(m_hWnd, TVM_SETIMAGELIST, which, images);
}

CEdit* CTreeCtrl::EditLabel(HTREEITEM item)
{
    return EditOfHandle(reinterpret_cast<HWND>(Send(TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item))));
}

CEdit* CTreeCtrl::GetEditControl() const
{
    return EditOfHandle(reinterpret_cast<HWND>(Send(TVM_GETEDITCONTROL)));
}
