// CTabCtrl: the framework object of a tab control ("SysTabControl32").
// An owner-drawn one (TCS_OWNERDRAWFIXED) draws its tabs in DrawItem: the
// parent reflects WM_DRAWITEM to the object.
#pragma once

#include <afx/imagelist.h>
#include <afx/wnd.h>
#include <commctrl.h>

// Wraps a tab control: calls become TCM_ messages through Send, and the control keeps the tabs,
// the selection and the layout. Tabs are named by zero-based index, so inserting or deleting one
// shifts the indexes after it. Drawing runs the other way: a message reflected by the parent
// arrives in OnChildNotify, and DrawItem is the hook a derived class overrides. The inline methods
// need a created window.
class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    CTabCtrl() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetItemCount() const { return static_cast<int>(Send(TCM_GETITEMCOUNT)); }
    // The caller sets item->mask before the call to say which fields it wants; for the text it
    // also supplies pszText and cchTextMax.
    BOOL GetItem(int index, TCITEMA* item) const
    {
        return static_cast<BOOL>(Send(TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
    }
    BOOL SetItem(int index, TCITEMA* item)
    {
        return static_cast<BOOL>(Send(TCM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
    }
    // Each answers the index the tab went to, -1 on failure.
    LONG InsertItem(int index, TCITEMA* item)
    {
        return static_cast<LONG>(Send(TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
    }
    // The two zeros are placeholders: the mask names only the text, so the control ignores the
    // image and the parameter.
    LONG InsertItem(int index, LPCSTR text) { return InsertItem(TCIF_TEXT, index, text, 0, 0); }
    LONG InsertItem(int index, LPCSTR text, int image)
    {
        return InsertItem(TCIF_TEXT | TCIF_IMAGE, index, text, image, 0);
    }
    LONG InsertItem(UINT mask, int index, LPCSTR text, int image, LPARAM param);
    BOOL DeleteItem(int index) { return static_cast<BOOL>(Send(TCM_DELETEITEM, static_cast<WPARAM>(index))); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(Send(TCM_DELETEALLITEMS)); }
    BOOL GetItemRect(int index, LPRECT rect) const
    {
        return static_cast<BOOL>(Send(TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
    }

    // Answers -1 when no tab is selected.
    int GetCurSel() const { return static_cast<int>(Send(TCM_GETCURSEL)); }
    // Selects without notifying; answers the tab selected before.
    int SetCurSel(int index) { return static_cast<int>(Send(TCM_SETCURSEL, static_cast<WPARAM>(index))); }
    int GetCurFocus() const { return static_cast<int>(Send(TCM_GETCURFOCUS)); }
    // On a control without TCS_BUTTONS, moving the focus also selects the tab and notifies the
    // parent, unlike SetCurSel.
    void SetCurFocus(int index) { Send(TCM_SETCURFOCUS, static_cast<WPARAM>(index)); }
    // The caller fills info->pt in client coordinates; the control writes info->flags and answers
    // the tab's index, or -1 when the point is on no tab.
    int HitTest(TCHITTESTINFO* info) const
    {
        return static_cast<int>(Send(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }
    int GetRowCount() const { return static_cast<int>(Send(TCM_GETROWCOUNT)); }

    void SetPadding(CSize padding) { Send(TCM_SETPADDING, 0, MAKELPARAM(padding.cx, padding.cy)); }
    // Answers the size before.
    CSize SetItemSize(CSize size)
    {
        // The old size comes back packed, width in the low word and height in the high one:
        // 0x00140060 gives CSize(96, 20).
        DWORD old = static_cast<DWORD>(Send(TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy)));
        return CSize(LOWORD(old), HIWORD(old));
    }
    // A width of -1 returns to the control's default minimum.
    int SetMinTabWidth(int width) { return static_cast<int>(Send(TCM_SETMINTABWIDTH, 0, width)); }
    // A window rectangle to its display area, or (larger) back.
    void AdjustRect(BOOL larger, LPRECT rect) { Send(TCM_ADJUSTRECT, larger, reinterpret_cast<LPARAM>(rect)); }

    CImageList* SetImageList(CImageList* images);
    CImageList* GetImageList() const
    {
        return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(Send(TCM_GETIMAGELIST)));
    }

    // An owner-drawn tab (TCS_OWNERDRAWFIXED).
    virtual void DrawItem(LPDRAWITEMSTRUCT item) { }

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
};
