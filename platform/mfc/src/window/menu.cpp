// CMenu, and the menu side of the command-update pass.
#include <afxwin.h>

using lintavo::mfc::HandleMap;

// Wraps a menu handle and owns it from Attach until Detach, forwarding most calls straight to the
// Win32 function of the same name. Creating and loading go through Attach, which enters the object
// in the handle map so that FromHandle returns the same object later. Menus met only by handle,
// such as submenus, get temporary wrappers that do not destroy them. The radio dot bitmap for
// checked items is also made here.
IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::~CMenu()
{
    // An attached menu dies with its object, so code that gives the handle to another owner must
    // call Detach first.
    DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu)
{
    return lintavo::mfc::FromHandle<CMenu>(
        HandleMap::Menus, menu,
        [](HMENU handle) {
            auto* wrapper = new CMenu;
            wrapper->m_hMenu = handle;
            return wrapper;
        },
        [](CObject* wrapper) {
            auto* temporary = static_cast<CMenu*>(wrapper);
            temporary->m_hMenu = nullptr; // a temporary wrapper never destroys its menu
            delete temporary;
        });
}

CMenu* CMenu::FromHandlePermanent(HMENU menu)
{
    // Makes no wrapper: the answer is null unless an object was attached to this handle.
    return dynamic_cast<CMenu*>(HandleMap::LookupPermanent(HandleMap::Menus, menu));
}

void CMenu::DeleteTempMap()
{
    HandleMap::DeleteTemporaries(HandleMap::Menus);
}

BOOL CMenu::Attach(HMENU menu)
{
    // Replacing a held menu would lose its handle, so the caller must detach or destroy it first.
    // Null is refused too, which passes a failed creation on as FALSE.
    if (m_hMenu || !menu)
        return FALSE;
    m_hMenu = menu;
    HandleMap::SetPermanent(HandleMap::Menus, menu, this);
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU menu = m_hMenu;
    if (menu)
        HandleMap::RemovePermanent(HandleMap::Menus, menu, this);
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    // Detach empties the object and the map before the menu is destroyed, so a second call finds
    // nothing and returns FALSE.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::CreateMenu()
{
    // The test comes first so that no menu is created which Attach would then refuse and leave
    // without an owner.
    return !m_hMenu && Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu()
{
    return !m_hMenu && Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(LPCSTR name)
{
    if (m_hMenu)
        return FALSE;
    return Attach(::LoadMenuA(AfxFindResourceHandle(name, RT_MENU), name));
}

BOOL CMenu::LoadMenuIndirect(const void* menu_template)
{
    return !m_hMenu && Attach(::LoadMenuIndirectA(menu_template));
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCSTR text)
{
    return ::AppendMenuA(m_hMenu, flags, id, text);
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, LPCSTR text)
{
    return ::InsertMenuA(m_hMenu, position, flags, id, text);
}

BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR id, LPCSTR text)
{
    return ::ModifyMenuA(m_hMenu, position, flags, id, text);
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags)
{
    // This also destroys a submenu that the item opens, whereas RemoveMenu only unhooks it.
    return ::DeleteMenu(m_hMenu, position, flags);
}

BOOL CMenu::RemoveMenu(UINT position, UINT flags)
{
    return ::RemoveMenu(m_hMenu, position, flags);
}

BOOL CMenu::GetMenuItemInfo(UINT item, LPMENUITEMINFOA info, BOOL by_position)
{
    return ::GetMenuItemInfoA(m_hMenu, item, by_position, info);
}

BOOL CMenu::SetMenuItemInfo(UINT item, LPMENUITEMINFOA info, BOOL by_position)
{
    return ::SetMenuItemInfoA(m_hMenu, item, by_position, info);
}

BOOL CMenu::InsertMenuItem(UINT item, LPMENUITEMINFOA info, BOOL by_position)
{
    return ::InsertMenuItemA(m_hMenu, item, by_position, info);
}

UINT CMenu::GetMenuItemCount() const
{
    return UINT(::GetMenuItemCount(m_hMenu));
}

UINT CMenu::GetMenuItemID(int position) const
{
    return ::GetMenuItemID(m_hMenu, position);
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const
{
    return ::GetMenuState(m_hMenu, item, flags);
}

int CMenu::GetMenuString(UINT item, LPSTR text, int size, UINT flags) const
{
    return ::GetMenuStringA(m_hMenu, item, text, size, flags);
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const
{
    // The first call has no buffer and only asks for the length. For "Open" it answers 4, the
    // buffer gets 5 bytes with the terminator, and the second call returns 4. A failed query gives
    // length 0 and so an empty text.
    int length = ::GetMenuStringA(m_hMenu, item, nullptr, 0, flags);
    std::string buffer(size_t(length) + 1, '\0');
    int copied = ::GetMenuStringA(m_hMenu, item, buffer.data(), length + 1, flags);
    text = CString(buffer.c_str());
    return copied;
}

CMenu* CMenu::GetSubMenu(int position) const
{
    // The submenu still belongs to this menu, and the wrapper may be temporary, so callers should
    // not keep the pointer.
    return FromHandle(::GetSubMenu(m_hMenu, position));
}

UINT CMenu::CheckMenuItem(UINT item, UINT check)
{
    // The answer is the previous check state, or -1 cast to UINT when the item does not exist.
    return UINT(::CheckMenuItem(m_hMenu, item, check));
}

BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags)
{
    return ::CheckMenuRadioItem(m_hMenu, first, last, item, flags);
}

UINT CMenu::EnableMenuItem(UINT item, UINT enable)
{
    return UINT(::EnableMenuItem(m_hMenu, item, enable));
}

BOOL CMenu::SetMenuItemBitmaps(UINT position, UINT flags, const CBitmap* unchecked, const CBitmap* checked)
{
    // The menu does not take over the bitmaps; they must outlive their use in it. A null pointer
    // passes a null bitmap for that state.
    return ::SetMenuItemBitmaps(m_hMenu, position, flags,
                                unchecked ? static_cast<HBITMAP>(unchecked->m_hObject) : nullptr,
                                checked ? static_cast<HBITMAP>(checked->m_hObject) : nullptr);
}

UINT CMenu::GetDefaultItem(UINT flags, BOOL by_position) const
{
    // The Win32 call takes the position flag before the search flags, the reverse of this method's
    // order.
    return ::GetMenuDefaultItem(m_hMenu, by_position, flags);
}

BOOL CMenu::SetDefaultItem(UINT item, BOOL by_position)
{
    return ::SetMenuDefaultItem(m_hMenu, item, by_position);
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT)
{
    // The rectangle argument is ignored. With TPM_RETURNCMD in the flags, the result is the chosen
    // command id rather than a success flag.
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, nullptr);
}

BOOL CMenu::TrackPopupMenuEx(UINT flags, int x, int y, CWnd* owner, LPTPMPARAMS params)
{
    return ::TrackPopupMenuEx(m_hMenu, flags, x, y, owner ? owner->m_hWnd : nullptr, params);
}

HBITMAP AfxRadioDotBitmap()
{
    // Drawn once, the size of a check mark: a black dot on white, which the
    // menu draws as the item's checked picture.
    static HBITMAP dot = [] {
        // One LONG packs both sizes, with the width in the low word and the height in the high
        // word.
        LONG size = ::GetMenuCheckMarkDimensions();
        int width = LOWORD(size), height = HIWORD(size);
        HBITMAP bitmap = ::CreateBitmap(width, height, 1, 32, nullptr);
        HDC dc = ::CreateCompatibleDC(nullptr);
        // The old bitmap must be selected back before the handle is handed out, as a bitmap cannot
        // be selected into two device contexts at once.
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        RECT all { 0, 0, width, height };
        ::DrawFrameControl(dc, &all, DFC_MENU, DFCS_MENUBULLET);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        return bitmap;
    }();
    // Every caller gets the same handle and must not delete it.
    return dot;
}
