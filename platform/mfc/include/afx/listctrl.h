// CListCtrl and CHeaderCtrl: the framework objects of the report list
// ("SysListView32") and its header ("SysHeader32"). They send the
// controls' own messages; an owner-drawn list (LVS_OWNERDRAWFIXED) draws
// its rows in DrawItem, which the parent reflects WM_DRAWITEM to.
#pragma once

#include <afx/controls.h>
#include <afx/imagelist.h>
#include <afx/wnd.h>
#include <commctrl.h>

#ifndef LINTAVO_POSITION_DEFINED
#define LINTAVO_POSITION_DEFINED
// An empty type that only makes POSITION a pointer type of its own. A header that tests the same
// guard macro can define it first, and this copy is then skipped instead of clashing.
struct __POSITION { };
typedef __POSITION* POSITION;
#endif

// The items live in the control, not in this object: each inline member is one message to m_hWnd,
// so the window must exist before any of them is called.
class CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    CHeaderCtrl() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetItemCount() const { return static_cast<int>(Send(HDM_GETITEMCOUNT)); }
    // An index at or past the item count appends. The answer is the new item's index, or -1 on
    // failure.
    int InsertItem(int index, HDITEMA* item)
    {
        return static_cast<int>(Send(HDM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
    }
    BOOL DeleteItem(int index) { return static_cast<BOOL>(Send(HDM_DELETEITEM, static_cast<WPARAM>(index))); }
    // The caller sets item->mask first, as only the fields it names are filled in; for text,
    // pszText and cchTextMax must describe a buffer.
    BOOL GetItem(int index, HDITEMA* item) const
    {
        return static_cast<BOOL>(Send(HDM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
    }
    BOOL SetItem(int index, HDITEMA* item)
    {
        return static_cast<BOOL>(Send(HDM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
    }
    BOOL GetItemRect(int index, LPRECT rect) const
    {
        return static_cast<BOOL>(Send(HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
    }
    // This only computes. The control fills the WINDOWPOS with the header's place in the given
    // rectangle and moves the rectangle's top below it: with a header 20 high, top 0 becomes 20.
    // The caller still has to move the window.
    BOOL Layout(HDLAYOUT* layout) { return static_cast<BOOL>(Send(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(layout))); }
    int HitTest(HDHITTESTINFO* info) const
    {
        return static_cast<int>(Send(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }

    // An owner-drawn title (HDF_OWNERDRAW).
    virtual void DrawItem(LPDRAWITEMSTRUCT item) { }

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Being const covers only the C++ object; the control may change. The call returns after the
    // control has handled the message, so structures on the caller's stack are fine as arguments.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
};

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Columns. A width of -1 leaves the default; a sub-item of -1 is the
    // column's index.
    int InsertColumn(int index, const LVCOLUMNA* column)
    {
        return Int(LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(column));
    }
    int InsertColumn(int index, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int index) { return Int(LVM_DELETECOLUMN, static_cast<WPARAM>(index)); }
    BOOL GetColumn(int index, LVCOLUMNA* column) const
    {
        return Int(LVM_GETCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(column));
    }
    BOOL SetColumn(int index, const LVCOLUMNA* column)
    {
        return Int(LVM_SETCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(column));
    }
    int GetColumnWidth(int index) const { return Int(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index)); }
    // The width travels in the low 16 bits, so LVSCW_AUTOSIZE (-1) is sent as 0xFFFF with a high
    // word of 0.
    BOOL SetColumnWidth(int index, int width)
    {
        return Int(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), MAKELPARAM(width, 0));
    }
    CHeaderCtrl* GetHeaderCtrl() const;

    // Items. Each insertion answers the index the item went to, -1 on
    // failure.
    int GetItemCount() const { return Int(LVM_GETITEMCOUNT); }
    // The wanted row is item->iItem, and iSubItem must be 0. A list with a sorting style may place
    // the row elsewhere, so use the answered index for later calls.
    int InsertItem(const LVITEMA* item) { return Int(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(item)); }
    // The mask names only the text, so the zeros for state, image and data are placeholders.
    int InsertItem(int index, LPCSTR text) { return InsertItem(LVIF_TEXT, index, text, 0, 0, 0, 0); }
    int InsertItem(int index, LPCSTR text, int image)
    {
        return InsertItem(LVIF_TEXT | LVIF_IMAGE, index, text, 0, 0, image, 0);
    }
    int InsertItem(UINT mask, int index, LPCSTR text, UINT state, UINT stateMask, int image, LPARAM param);
    // Later rows move up by one: after row 2 is deleted, the old row 5 is row 4. Delete from the
    // highest index down when removing several.
    BOOL DeleteItem(int index) { return Int(LVM_DELETEITEM, static_cast<WPARAM>(index)); }
    BOOL DeleteAllItems() { return Int(LVM_DELETEALLITEMS); }
    // The control may point item->pszText at its own text instead of filling the caller's buffer,
    // so read the text through item->pszText afterwards.
    BOOL GetItem(LVITEMA* item) const { return Int(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(item)); }
    BOOL SetItem(const LVITEMA* item) { return Int(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(item)); }
    BOOL SetItem(int index, int subItem, UINT mask, LPCSTR text, int image, UINT state, UINT stateMask, LPARAM param);
    CString GetItemText(int index, int subItem) const;
    int GetItemText(int index, int subItem, LPSTR buffer, int length) const;
    BOOL SetItemText(int index, int subItem, LPCSTR text);
    DWORD_PTR GetItemData(int index) const;
    BOOL SetItemData(int index, DWORD_PTR data);
    // Only the bits in mask are answered: a row both focused (1) and selected (2) gives 2 for
    // LVIS_SELECTED.
    UINT GetItemState(int index, UINT mask) const
    {
        return static_cast<UINT>(Send(LVM_GETITEMSTATE, static_cast<WPARAM>(index), mask));
    }
    BOOL SetItemState(int index, UINT state, UINT mask);
    // Only the bits in item->stateMask change. An index of -1 applies the change to every row.
    BOOL SetItemState(int index, LVITEMA* item)
    {
        return Int(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item));
    }
    // The search starts after index, so -1 includes row 0. With rows 1 and 4 selected and
    // LVNI_SELECTED, starting from -1 gives 1, from 1 gives 4, and from 4 gives -1.
    int GetNextItem(int index, int flags) const
    {
        return Int(LVM_GETNEXTITEM, static_cast<WPARAM>(index), MAKELPARAM(flags, 0));
    }
    UINT GetSelectedCount() const { return static_cast<UINT>(Send(LVM_GETSELECTEDCOUNT)); }
    // Walks the selected items: the position stands for the item after
    // the last one answered.
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& position) const;
    int GetSelectionMark() const { return Int(LVM_GETSELECTIONMARK); }
    int SetSelectionMark(int index) { return Int(LVM_SETSELECTIONMARK, 0, index); }
    int FindItem(LVFINDINFOA* find, int start = -1) const
    {
        return Int(LVM_FINDITEMA, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(find));
    }
    // The callback receives the two rows' item data, not their indexes, with data as its third
    // argument. Rows inserted by the text overloads carry 0 until SetItemData. Sorting invalidates
    // saved indexes.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data)
    {
        return Int(LVM_SORTITEMS, static_cast<WPARAM>(data), reinterpret_cast<LPARAM>(compare));
    }

    // Geometry and hit tests (client coordinates).
    BOOL GetItemRect(int index, LPRECT rect, UINT code) const;
    BOOL GetSubItemRect(int index, int subItem, int code, CRect& rect) const;
    int HitTest(LVHITTESTINFO* info) const { return Int(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)); }
    int HitTest(CPoint point, UINT* flags = nullptr) const;
    // Besides the row it answers, this writes the column to info->iSubItem.
    int SubItemHitTest(LVHITTESTINFO* info) { return Int(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(info)); }
    BOOL EnsureVisible(int index, BOOL partialOK)
    {
        return Int(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), partialOK);
    }
    int GetTopIndex() const { return Int(LVM_GETTOPINDEX); }
    int GetCountPerPage() const { return Int(LVM_GETCOUNTPERPAGE); }
    // This is the bare text width; a column set to exactly this width cuts the text off, as the
    // cell needs padding too.
    int GetStringWidth(LPCSTR text) const { return Int(LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text)); }
    BOOL RedrawItems(int first, int last) { return Int(LVM_REDRAWITEMS, static_cast<WPARAM>(first), last); }
    BOOL Update(int index) { return Int(LVM_UPDATE, static_cast<WPARAM>(index)); }

    // Looks.
    CImageList* SetImageList(CImageList* images, int which);
    // The wrapper may be a temporary one, so do not keep the pointer beyond the current message.
    CImageList* GetImageList(int which) const
    {
        return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(Send(LVM_GETIMAGELIST, static_cast<WPARAM>(which))));
    }
    // The zero mask replaces the whole style: passing LVS_EX_FULLROWSELECT alone clears
    // LVS_EX_GRIDLINES. Or new bits into GetExtendedStyle() to add them. The previous style is
    // answered.
    DWORD SetExtendedStyle(DWORD style)
    {
        return static_cast<DWORD>(Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
    }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(Send(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    COLORREF GetBkColor() const { return static_cast<COLORREF>(Send(LVM_GETBKCOLOR)); }
    BOOL SetBkColor(COLORREF color) { return Int(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(color)); }
    COLORREF GetTextColor() const { return static_cast<COLORREF>(Send(LVM_GETTEXTCOLOR)); }
    BOOL SetTextColor(COLORREF color) { return Int(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(color)); }
    COLORREF GetTextBkColor() const { return static_cast<COLORREF>(Send(LVM_GETTEXTBKCOLOR)); }
    // Text has a background separate from SetBkColor's, so changing only one leaves boxes of
    // another colour behind the text; CLR_NONE makes it transparent.
    BOOL SetTextBkColor(COLORREF color) { return Int(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(color)); }

    // Label editing: the list's edit box while an edit runs.
    CEdit* EditLabel(int index);
    CEdit* GetEditControl() const;
    void CancelEditLabel() { Send(LVM_CANCELEDITLABEL); }

    // An owner-drawn list's row (LVS_OWNERDRAWFIXED).
    virtual void DrawItem(LPDRAWITEMSTRUCT item) { }

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
    // Narrows the result to 32 bits, which suits counts, indexes and BOOLs. Handles and
    // pointer-sized data must go through Send, as in GetImageList, or a 64-bit build loses their
    // upper half.
    int Int(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return static_cast<int>(Send(message, wParam, lParam));
    }
};
