// CMenu: the framework's wrapper of a menu handle.
//
// As with windows, a CMenu attached to a handle (Attach, LoadMenu,
// CreateMenu, CreatePopupMenu) is the handle's permanent wrapper and
// destroys the menu with itself unless detached first; FromHandle gives
// any other handle a temporary wrapper of the calling thread, which never
// destroys it. An owner-drawn item of a menu whose permanent wrapper is a
// CMenu is measured and drawn by that object's MeasureItem and DrawItem,
// which the owner window's WM_MEASUREITEM and WM_DRAWITEM reach.
#pragma once

#include <afx/object.h>
#include <afxstr.h>

#include <windows.h>

class CBitmap;
class CWnd;

class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)
public:
    CMenu() = default;
    ~CMenu() override;

    HMENU m_hMenu = nullptr;
    operator HMENU() const { return m_hMenu; }
    // The menu's handle, or NULL while it holds none.
    HMENU GetSafeHmenu() const { return m_hMenu; }

    static CMenu* FromHandle(HMENU menu);
    // The permanent wrapper of the handle, or NULL.
    static CMenu* FromHandlePermanent(HMENU menu);
    static void DeleteTempMap();

    // FALSE when this object already holds a menu or `menu` is none.
    BOOL Attach(HMENU menu);
    HMENU Detach();
    BOOL DestroyMenu();

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(LPCSTR name);
    BOOL LoadMenu(UINT id) { return LoadMenu(MAKEINTRESOURCEA(id)); }
    BOOL LoadMenuIndirect(const void* menu_template);

    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr);
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr);
    BOOL DeleteMenu(UINT position, UINT flags);
    BOOL RemoveMenu(UINT position, UINT flags);
    BOOL GetMenuItemInfo(UINT item, LPMENUITEMINFOA info, BOOL by_position = FALSE);
    BOOL SetMenuItemInfo(UINT item, LPMENUITEMINFOA info, BOOL by_position = FALSE);
    BOOL InsertMenuItem(UINT item, LPMENUITEMINFOA info, BOOL by_position = FALSE);
    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    UINT GetMenuState(UINT item, UINT flags) const;
    int GetMenuString(UINT item, LPSTR text, int size, UINT flags) const;
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    CMenu* GetSubMenu(int position) const;
    UINT CheckMenuItem(UINT item, UINT check);
    BOOL CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags);
    UINT EnableMenuItem(UINT item, UINT enable);
    BOOL SetMenuItemBitmaps(UINT position, UINT flags, const CBitmap* unchecked, const CBitmap* checked);
    UINT GetDefaultItem(UINT flags, BOOL by_position = FALSE) const;
    BOOL SetDefaultItem(UINT item, BOOL by_position = FALSE);
    // With TPM_RETURNCMD the chosen command, else TRUE once one was chosen.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT ignored = nullptr);
    BOOL TrackPopupMenuEx(UINT flags, int x, int y, CWnd* owner, LPTPMPARAMS params);

    // Owner-drawn items of this menu.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item) { }
    virtual void DrawItem(LPDRAWITEMSTRUCT item) { }

    bool operator==(const CMenu& other) const { return m_hMenu == other.m_hMenu; }
    bool operator!=(const CMenu& other) const { return m_hMenu != other.m_hMenu; }
};

// The picture the framework gives every radio item it marks (CCmdUI's
// SetRadio): the item's checked check-mark bitmap, one for the process.
HBITMAP AfxRadioDotBitmap();
