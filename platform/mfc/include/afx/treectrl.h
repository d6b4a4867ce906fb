// CTreeCtrl: the framework object of the tree ("SysTreeView32"). It sends
// the tree's own messages; handles of items stay the tree's HTREEITEM.
#pragma once

#include <afx/controls.h>
#include <afx/imagelist.h>
#include <afx/wnd.h>
#include <commctrl.h>

// Wraps a tree control: every inline operation ends in Send, which passes a TVM_ message to
// m_hWnd, and the items, selection and colours live in the control. Bool sits on top of Send for
// messages that answer success or failure, while GetNextItem and Select each carry a family of
// small wrappers that differ only in a TVGN_ code. An HTREEITEM is valid only until its item is
// deleted, and no method here tracks that. The window must exist before the inline methods are
// used.
class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    CTreeCtrl() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Each insertion answers the new item, NULL on failure.
    HTREEITEM InsertItem(LPTVINSERTSTRUCTA insert)
    {
        // The structure carries the parent, the sibling to insert after and the item itself, whose
        // mask says which of its fields count.
        return reinterpret_cast<HTREEITEM>(Send(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(insert)));
    }
    // The full form, to which both text overloads below forward; a value whose bit is missing from
    // mask has no effect.
    HTREEITEM InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask, LPARAM param,
                         HTREEITEM parent, HTREEITEM after);
    HTREEITEM InsertItem(LPCSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST)
    {
        // Only TVIF_TEXT is set, so the zeros for images, state and parameter are fillers and do
        // not reach the item.
        return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
    }
    HTREEITEM InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST)
    {
        // Both image bits are needed: the tree shows image normally and selectedImage while the
        // item is selected.
        return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent,
                          after);
    }
    // The item's whole subtree goes with it, so handles of its descendants become invalid too.
    BOOL DeleteItem(HTREEITEM item) { return Bool(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)); }
    // TVI_ROOT stands for the invisible root above the top-level items, so deleting it empties the
    // tree.
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    BOOL Expand(HTREEITEM item, UINT code) { return Bool(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)); }
    UINT GetCount() const { return static_cast<UINT>(Send(TVM_GETCOUNT)); }
    UINT GetVisibleCount() const { return static_cast<UINT>(Send(TVM_GETVISIBLECOUNT)); }

    // Walking the items.
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const
    {
        // The relation goes in wParam and the starting item in lParam; NULL means there is no such
        // item and ends a walk. GetChildItem(parent), then GetNextSiblingItem until NULL, visits
        // the direct children once each. A loop that deletes must fetch the next sibling before
        // deleting the current item.
        return reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    // No starting item is needed, because the code alone picks the first top-level item; the first
    // visible, selected and drop-target lookups pass nullptr for the same reason.
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
    HTREEITEM GetPrevVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUSVISIBLE); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
    BOOL ItemHasChildren(HTREEITEM item) const;

    // Selection: the caret (SelectItem), the drop target, the first row.
    BOOL Select(HTREEITEM item, UINT code) { return Bool(TVM_SELECTITEM, code, reinterpret_cast<LPARAM>(item)); }
    // Changing the caret notifies the parent, so a handler that selects again can re-enter itself.
    // A NULL item leaves nothing selected.
    BOOL SelectItem(HTREEITEM item) { return Select(item, TVGN_CARET); }
    // Moves only the highlight and leaves the caret alone; pass NULL to take the highlight away
    // when a drag ends.
    BOOL SelectDropTarget(HTREEITEM item) { return Select(item, TVGN_DROPHILITE); }
    BOOL SelectSetFirstVisible(HTREEITEM item) { return Select(item, TVGN_FIRSTVISIBLE); }

    // An item's values.
    BOOL GetItem(TVITEMA* item) const { return Bool(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(item)); }
    // Needs hItem and mask filled in; fields that mask does not name keep their values in the
    // tree.
    BOOL SetItem(TVITEMA* item) { return Bool(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(item)); }
    BOOL SetItem(HTREEITEM item, UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                 LPARAM param);
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCSTR text);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    // Here the item travels in wParam and the mask in lParam, the reverse of the neighbouring
    // messages. Test the answer against a bit, such as TVIS_EXPANDED, rather than comparing it
    // whole.
    UINT GetItemState(HTREEITEM item, UINT mask) const
    {
        return static_cast<UINT>(Send(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
    }
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;

    // Set info->pt in client coordinates first. The control fills in flags and hItem, and the
    // answer is NULL when the point meets no item.
    HTREEITEM HitTest(TVHITTESTINFO* info) const
    {
        return reinterpret_cast<HTREEITEM>(Send(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }
    HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
    BOOL EnsureVisible(HTREEITEM item) { return Bool(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)); }
    // The zero wParam keeps the sort to the immediate children; deeper levels need a call for each
    // parent.
    BOOL SortChildren(HTREEITEM parent) { return Bool(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(parent)); }
    // The parent is not an argument of its own: it travels in sort->hParent, beside the comparison
    // function and the value handed to it.
    BOOL SortChildrenCB(LPTVSORTCB sort) { return Bool(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(sort)); }

    // Looks.
    CImageList* SetImageList(CImageList* images, int which);
    // Pass TVSIL_NORMAL for the item pictures or TVSIL_STATE for the state pictures, which are
    // separate lists.
    CImageList* GetImageList(UINT which) const
    {
        return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(Send(TVM_GETIMAGELIST, which)));
    }
    UINT GetIndent() const { return static_cast<UINT>(Send(TVM_GETINDENT)); }
    void SetIndent(UINT indent) { Send(TVM_SETINDENT, indent); }
    SHORT GetItemHeight() const { return static_cast<SHORT>(Send(TVM_GETITEMHEIGHT)); }
    // Answers the height before; -1 brings back the default height.
    SHORT SetItemHeight(SHORT height) { return static_cast<SHORT>(Send(TVM_SETITEMHEIGHT, height)); }
    COLORREF SetBkColor(COLORREF color) { return static_cast<COLORREF>(Send(TVM_SETBKCOLOR, 0, color)); }
    COLORREF GetBkColor() const { return static_cast<COLORREF>(Send(TVM_GETBKCOLOR)); }
    COLORREF SetTextColor(COLORREF color) { return static_cast<COLORREF>(Send(TVM_SETTEXTCOLOR, 0, color)); }
    COLORREF GetTextColor() const { return static_cast<COLORREF>(Send(TVM_GETTEXTCOLOR)); }

    // Label editing: the tree's edit box while an edit runs.
    CEdit* EditLabel(HTREEITEM item);
    CEdit* GetEditControl() const;
    // TRUE drops the typed text, FALSE ends the edit and keeps it.
    BOOL EndEditLabelNow(BOOL cancel) { return Bool(TVM_ENDEDITLABELNOW, cancel); }

protected:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
    // Fit only for yes-or-no answers: BOOL has 32 bits, so an HTREEITEM passed through here would
    // lose its upper half in a 64-bit build. Messages that answer a handle call Send and cast its
    // result instead.
    BOOL Bool(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return static_cast<BOOL>(Send(message, wParam, lParam));
    }
};
