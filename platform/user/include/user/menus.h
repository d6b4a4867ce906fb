// Menus and accelerator tables.
//
// A menu is a list of items kept by the window system behind an HMENU; an
// item is a command (an id), a separator, or a pop-up that opens another
// menu. Menus come from CreateMenu / CreatePopupMenu or from MENU and MENUEX
// resources; DestroyMenu destroys the pop-ups hanging from the menu with it.
// Every function taking a menu fails with ERROR_INVALID_MENU_HANDLE for a
// handle that is no menu (or one already destroyed).
//
// An item is found MF_BYPOSITION (its index) or MF_BYCOMMAND (its id); a
// search by command goes through the pop-ups too, depth first, and answers
// the first item with that id.
//
// Item texts are UTF-8; "&" marks the mnemonic that follows ("&&" is an
// ampersand) and a tab separates the accelerator text, drawn right-aligned.
#pragma once

#include <user/winuser.h>

#define ERROR_MENU_ITEM_NOT_FOUND 1456L

// Flags of AppendMenuA, InsertMenuA, ModifyMenuA and friends.
#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_USECHECKBITMAPS 0x00000200L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_UNHILITE 0x00000000L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_SYSMENU 0x00002000L
#define MF_HELP 0x00004000L
#define MF_RIGHTJUSTIFY 0x00004000L
#define MF_MOUSESELECT 0x00008000L
#define MF_END 0x00000080L

// Item types and states of MENUITEMINFOA.
#define MFT_STRING MF_STRING
#define MFT_BITMAP MF_BITMAP
#define MFT_MENUBARBREAK MF_MENUBARBREAK
#define MFT_MENUBREAK MF_MENUBREAK
#define MFT_OWNERDRAW MF_OWNERDRAW
#define MFT_RADIOCHECK 0x00000200L
#define MFT_SEPARATOR MF_SEPARATOR
#define MFT_RIGHTORDER 0x00002000L
#define MFT_RIGHTJUSTIFY MF_RIGHTJUSTIFY
#define MFS_GRAYED 0x00000003L
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_HILITE MF_HILITE
#define MFS_ENABLED MF_ENABLED
#define MFS_UNCHECKED MF_UNCHECKED
#define MFS_UNHILITE MF_UNHILITE
#define MFS_DEFAULT MF_DEFAULT

// Which members of MENUITEMINFOA are read or written.
#define MIIM_STATE 0x00000001
#define MIIM_ID 0x00000002
#define MIIM_SUBMENU 0x00000004
#define MIIM_CHECKMARKS 0x00000008
#define MIIM_TYPE 0x00000010
#define MIIM_DATA 0x00000020
#define MIIM_STRING 0x00000040
#define MIIM_BITMAP 0x00000080
#define MIIM_FTYPE 0x00000100

// cbSize is either the whole structure or the older one that ends before
// hbmpItem; both are accepted.
typedef struct tagMENUITEMINFOA {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPSTR dwTypeData;
    UINT cch;
    HBITMAP hbmpItem;
} MENUITEMINFOA, *LPMENUITEMINFOA;
typedef const MENUITEMINFOA* LPCMENUITEMINFOA;
typedef MENUITEMINFOA MENUITEMINFO;
typedef LPMENUITEMINFOA LPMENUITEMINFO;
typedef LPCMENUITEMINFOA LPCMENUITEMINFO;

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// A MENU or MENUEX resource of the module; a damaged one fails with
// ERROR_INVALID_DATA and leaves no menu behind.
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
HMENU LoadMenuIndirectA(const void* menu_template);
// As LoadMenuIndirectA, for a template of a known size (resources, tests).
HMENU LoadMenuIndirectSized(const void* menu_template, size_t size);
inline constexpr auto& LoadMenu = LoadMenuA;
inline constexpr auto& LoadMenuIndirect = LoadMenuIndirectA;

// `item` is an id, or the HMENU of the pop-up with MF_POPUP; `text` is the
// item's text, or its item data with MF_OWNERDRAW.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR item, LPCSTR text);
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text);
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text);
// DeleteMenu destroys the item's pop-up; RemoveMenu keeps it for the caller.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
inline constexpr auto& AppendMenu = AppendMenuA;
inline constexpr auto& InsertMenu = InsertMenuA;
inline constexpr auto& ModifyMenu = ModifyMenuA;

BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL by_position, LPMENUITEMINFOA info);
BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL by_position, LPCMENUITEMINFOA info);
BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL by_position, LPCMENUITEMINFOA info);
inline constexpr auto& GetMenuItemInfo = GetMenuItemInfoA;
inline constexpr auto& SetMenuItemInfo = SetMenuItemInfoA;
inline constexpr auto& InsertMenuItem = InsertMenuItemA;

int GetMenuItemCount(HMENU menu);
// The item's id; -1 (as UINT) for a pop-up item or no such item.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// The item's text (with its "&" and tab) and its length; the length alone
// with a null buffer.
int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int size, UINT flags);
inline constexpr auto& GetMenuString = GetMenuStringA;
// The item's MF_ flags; for a pop-up item its item count in the high byte
// of the low word. -1 (as UINT) for no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Both answer the former state (MF_CHECKED or MF_UNCHECKED; MF_ENABLED,
// MF_GRAYED or MF_DISABLED), -1 (as DWORD) for no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
// Checks `check` as a radio item and unchecks the others of first..last.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
BOOL HiliteMenuItem(HWND window, HMENU menu, UINT item, UINT hilite);
// The item's own check mark pictures (either may be null for none).
BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked);
// The size of a check mark picture: the width in the low word, the height
// in the high word.
LONG GetMenuCheckMarkDimensions();
UINT GetMenuDefaultItem(HMENU menu, UINT by_position, UINT flags);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT by_position);

// Accelerator tables.
#define FVIRTKEY TRUE
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
typedef struct tagACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
} ACCEL, *LPACCEL;

// An ACCELERATORS resource of the module; a damaged one fails with
// ERROR_INVALID_DATA.
HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
HACCEL CreateAcceleratorTableA(LPACCEL entries, int count);
// Copies up to `count` entries and answers how many; with a null `entries`
// the number the table holds.
int CopyAcceleratorTableA(HACCEL table, LPACCEL entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
inline constexpr auto& LoadAccelerators = LoadAcceleratorsA;
inline constexpr auto& CreateAcceleratorTable = CreateAcceleratorTableA;
inline constexpr auto& CopyAcceleratorTable = CopyAcceleratorTableA;
// A WM_KEYDOWN or WM_SYSKEYDOWN (FVIRTKEY entries) or WM_CHAR or WM_SYSCHAR
// (character entries) matching an entry, with exactly its Shift, Ctrl and
// Alt held, becomes WM_COMMAND (WM_SYSCOMMAND for an item of the system
// menu) to `window` with 1 in the high word of wParam, after WM_INITMENU and
// WM_INITMENUPOPUP when the command is an item of the window's menu; an item
// greyed or disabled then sends nothing. TRUE when an entry matched.
int TranslateAcceleratorA(HWND window, HACCEL table, LPMSG message);
inline constexpr auto& TranslateAccelerator = TranslateAcceleratorA;

// Pop-up menus and the menu loop.
//
// One modal loop runs a menu from the bar, the system menu or
// TrackPopupMenu: it takes the mouse (captured for the loop) and the
// keyboard until an item is chosen or the menu is left. The owner gets, in
// this order: WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP (pop-up,
// MAKELPARAM(index, system menu)) before each pop-up opens, WM_MENUSELECT
// (MAKEWPARAM(id, or the index of a pop-up item, flags), menu) at every
// change of the highlight, WM_MEASUREITEM once for each owner-drawn item and
// WM_DRAWITEM as it changes, WM_MENUCHAR for a character no item's mnemonic
// matches, then at the close WM_MENUSELECT (MAKEWPARAM(0, 0xFFFF), null),
// WM_UNINITMENUPOPUP for each open pop-up, WM_EXITMENULOOP, and the chosen
// item posted as WM_COMMAND (WM_SYSCOMMAND from the system menu). A click
// outside the menus leaves it and is not passed on. Pop-ups are top-level
// windows of the class "#32768" that never take the activation.
#define WM_UNINITMENUPOPUP 0x0125
#define MNC_IGNORE 0
#define MNC_CLOSE 1
#define MNC_EXECUTE 2
#define MNC_SELECT 3
#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_HORIZONTAL 0x0000L
#define TPM_VERTICAL 0x0040L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L
#define TPM_RECURSE 0x0001L
#define TPM_NOANIMATION 0x4000L
typedef struct tagTPMPARAMS {
    UINT cbSize;
    RECT rcExclude;
} TPMPARAMS, *LPTPMPARAMS;

// With TPM_RETURNCMD the chosen command is answered and not posted; else
// TRUE once an item was chosen (and posted). 0 when the menu was left
// without a choice. TPM_NONOTIFY sends none of the notifications above.
// The pop-up is placed at (x, y) as the alignment flags say and kept on
// its monitor.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
// Ends the menu loop running on the calling thread, as Escape would.
BOOL EndMenu();

// The menu bar of a top-level window, drawn below its caption in the
// non-client area, wrapping to further rows when its items do not fit.
// A window's bar and system menu are destroyed with it. The class's menu
// (lpszMenuName), CreateWindowExA's menu of a top-level window and a dialog
// template's menu become the bar.
#define SC_MOUSEMENU 0xF090
BOOL SetMenu(HWND window, HMENU menu);
HMENU GetMenu(HWND window);
BOOL DrawMenuBar(HWND window);
// The window's system menu (made when first asked for, as its style
// allows); `revert` drops a changed copy and answers null.
HMENU GetSystemMenu(HWND window, BOOL revert);
// The rectangle of an item of the window's bar, or of an open pop-up, on
// the screen.
BOOL GetMenuItemRect(HWND window, HMENU menu, UINT item, LPRECT rect);

// Help. F1 that no accelerator took sends WM_HELP to the focused window
// (HELPCTX_WINDOW, with its control id and handle), or, while a menu is
// open, to the menu's owner for the highlighted item (HELPCTX_MENUITEM);
// the default window procedure passes WM_HELP on from a child to its
// parent.
#define WM_HELP 0x0053
#define HELPCTX_WINDOW 0x0001
#define HELPCTX_MENUITEM 0x0002
typedef struct tagHELPINFO {
    UINT cbSize;
    int iContextType;
    int iCtrlId;
    HANDLE hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos;
} HELPINFO, *LPHELPINFO;
