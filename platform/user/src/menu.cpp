// Menu objects: creation, MENU and MENUEX templates, and the item functions.
#include "menu.h"

#include "byte_reader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>

namespace lintavo::user {

namespace {

// Pop-ups nest at most this deep in a template, and a search by command
// goes no deeper (a menu hung into itself would otherwise never end).
constexpr int kMaxDepth = 32;

std::map<HMENU, std::unique_ptr<Menu>>& Menus()
{
    static auto* menus = new std::map<HMENU, std::unique_ptr<Menu>>;
    return *menus;
}

// Handles are never reused, so that a stale handle stays invalid.
uintptr_t g_next_handle = 0x20000;

std::optional<ItemRef> FindByCommand(Menu* menu, UINT id, int depth)
{
    if (depth > kMaxDepth)
        return std::nullopt;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        MenuItem& item = menu->items[i];
        if (item.submenu) {
            if (Menu* sub = FindMenuQuiet(item.submenu))
                if (auto found = FindByCommand(sub, id, depth + 1))
                    return found;
            // A pop-up item is found by its own id only after its items.
            if (item.id == id)
                return ItemRef { menu, i };
        } else if (item.id == id) {
            return ItemRef { menu, i };
        }
    }
    return std::nullopt;
}

void DestroyTree(HMENU handle, int depth)
{
    auto& menus = Menus();
    auto found = menus.find(handle);
    if (found == menus.end() || depth > kMaxDepth)
        return;
    // Taken out first, so that a menu hung into its own pop-up ends here.
    std::unique_ptr<Menu> menu = std::move(found->second);
    menus.erase(found);
    for (MenuItem& item : menu->items)
        if (item.submenu)
            DestroyTree(item.submenu, depth + 1);
}

// An item as AppendMenuA and friends describe it.
bool ItemFromFlags(UINT flags, UINT_PTR id, LPCSTR text, MenuItem* item)
{
    *item = MenuItem {};
    item->type = flags & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
    item->state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
    if (flags & MF_POPUP) {
        HMENU sub = reinterpret_cast<HMENU>(id);
        if (!FindMenu(sub))
            return false;
        item->submenu = sub;
    }
    item->id = UINT(id);
    if (item->type & MF_SEPARATOR) {
        item->id = 0;
        item->submenu = nullptr;
    } else if (item->type & MF_OWNERDRAW) {
        item->data = reinterpret_cast<ULONG_PTR>(text);
    } else if (item->type & MF_BITMAP) {
        item->bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(text));
    } else if (text) {
        item->text = text;
    }
    return true;
}

UINT FlagsOf(const MenuItem& item)
{
    UINT flags = item.type | item.state;
    if (item.submenu) {
        Menu* sub = FindMenuQuiet(item.submenu);
        UINT count = sub ? UINT(sub->items.size()) : 0;
        return (count << 8) | ((flags | MF_POPUP) & 0xFF);
    }
    return flags;
}

// Where a new item goes: before the item at `position`, or at the end.
std::optional<ItemRef> InsertionPoint(Menu* menu, UINT position, UINT flags)
{
    if (flags & MF_BYPOSITION) {
        if (position >= menu->items.size())
            return ItemRef { menu, menu->items.size() };
        return ItemRef { menu, position };
    }
    if (position == UINT(-1))
        return ItemRef { menu, menu->items.size() };
    return FindItem(menu, position, MF_BYCOMMAND);
}

// MENU and MENUEX templates.
class TemplateLoader {
public:
    TemplateLoader(const BYTE* bytes, size_t size)
        : m_reader(bytes, size)
    {
    }

    // The new menu, or null when the bytes are no whole template (every
    // menu made on the way is destroyed again).
    HMENU Load()
    {
        WORD version, offset;
        if (!m_reader.Word(&version) || !m_reader.Word(&offset))
            return nullptr;
        HMENU menu = NewMenu(false);
        bool ok = false;
        if (version == 0) {
            ok = m_reader.Skip(offset) && Items(menu, 0);
        } else if (version == 1) {
            // The offset counts from the end of the offset field to the
            // first item; the help id sits there.
            ok = offset >= 4 && m_reader.Skip(offset) && ExItems(menu, 0);
        }
        if (!ok) {
            DestroyTree(menu, 0);
            return nullptr;
        }
        return menu;
    }

private:
    bool Items(HMENU menu, int depth)
    {
        if (depth > kMaxDepth)
            return false;
        for (;;) {
            WORD flags, id = 0;
            if (!m_reader.Word(&flags))
                return false;
            if (!(flags & MF_POPUP) && !m_reader.Word(&id))
                return false;
            MenuItem item;
            if (!m_reader.Text(&item.text))
                return false;
            item.type = flags & (MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP | MF_OWNERDRAW | MF_BITMAP);
            item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
            item.id = id;
            if (!(flags & MF_POPUP) && !id && item.text.empty() && !(flags & ~MF_END))
                item.type = MFT_SEPARATOR;
            if (flags & MF_POPUP) {
                item.submenu = NewMenu(true);
                Append(menu, std::move(item));
                if (!Items(Last(menu).submenu, depth + 1))
                    return false;
            } else {
                Append(menu, std::move(item));
            }
            if (flags & MF_END)
                return true;
        }
    }

    bool ExItems(HMENU menu, int depth)
    {
        if (depth > kMaxDepth)
            return false;
        for (;;) {
            DWORD type, state, id;
            WORD info;
            MenuItem item;
            if (!m_reader.Align4() || !m_reader.Dword(&type) || !m_reader.Dword(&state) || !m_reader.Dword(&id)
                || !m_reader.Word(&info) || !m_reader.Text(&item.text))
                return false;
            item.type = type;
            item.state = state;
            item.id = id;
            if (info & 0x01) {
                DWORD help_id;
                if (!m_reader.Align4() || !m_reader.Dword(&help_id))
                    return false;
                item.submenu = NewMenu(true);
                Append(menu, std::move(item));
                if (!ExItems(Last(menu).submenu, depth + 1))
                    return false;
            } else {
                Append(menu, std::move(item));
            }
            if (info & 0x80)
                return true;
        }
    }

    static void Append(HMENU menu, MenuItem item) { FindMenuQuiet(menu)->items.push_back(std::move(item)); }
    static MenuItem& Last(HMENU menu) { return FindMenuQuiet(menu)->items.back(); }

    ByteReader m_reader;
};

// The text of an item copied into a caller's buffer of `size` bytes
// (terminated, cut short if need be); answers the bytes copied.
int CopyText(const std::string& text, LPSTR out, int size)
{
    if (!out || size <= 0)
        return int(text.size());
    size_t n = std::min(text.size(), size_t(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = 0;
    return int(n);
}

bool ValidInfoSize(UINT size)
{
    return size == sizeof(MENUITEMINFOA) || size == offsetof(MENUITEMINFOA, hbmpItem);
}

// Applies the members `info` names to an item; false (with the error set)
// for a pop-up handle that is no menu.
bool ApplyInfo(MenuItem& item, const MENUITEMINFOA& info)
{
    if ((info.fMask & MIIM_SUBMENU) && info.hSubMenu && !FindMenu(info.hSubMenu))
        return false;
    if (info.fMask & MIIM_TYPE) {
        item.type = info.fType;
        item.text.clear();
        item.bitmap = nullptr;
        if (info.fType & MFT_BITMAP)
            item.bitmap = reinterpret_cast<HBITMAP>(info.dwTypeData);
        else if (!(info.fType & (MFT_SEPARATOR | MFT_OWNERDRAW)) && info.dwTypeData)
            item.text = info.dwTypeData;
    }
    if (info.fMask & MIIM_FTYPE)
        item.type = (info.fType & ~UINT(MFT_BITMAP)) | (item.type & MFT_BITMAP);
    if (info.fMask & MIIM_STRING)
        item.text = info.dwTypeData ? info.dwTypeData : "";
    if (info.fMask & MIIM_STATE)
        item.state = info.fState;
    if (info.fMask & MIIM_ID)
        item.id = info.wID;
    if (info.fMask & MIIM_SUBMENU)
        item.submenu = info.hSubMenu;
    if (info.fMask & MIIM_CHECKMARKS) {
        item.checked = info.hbmpChecked;
        item.unchecked = info.hbmpUnchecked;
    }
    if (info.fMask & MIIM_DATA)
        item.data = info.dwItemData;
    if ((info.fMask & MIIM_BITMAP) && info.cbSize == sizeof(MENUITEMINFOA))
        item.bitmap = info.hbmpItem;
    item.measured = false;
    return true;
}

} // namespace

Menu* FindMenuQuiet(HMENU handle)
{
    auto& menus = Menus();
    auto found = menus.find(handle);
    return found == menus.end() ? nullptr : found->second.get();
}

Menu* FindMenu(HMENU handle)
{
    Menu* menu = FindMenuQuiet(handle);
    if (!menu)
        SetLastError(ERROR_INVALID_MENU_HANDLE);
    return menu;
}

HMENU NewMenu(bool popup)
{
    Guard guard(TreeLock());
    auto menu = std::make_unique<Menu>();
    menu->handle = reinterpret_cast<HMENU>(g_next_handle);
    g_next_handle += 4;
    menu->popup = popup;
    HMENU handle = menu->handle;
    Menus()[handle] = std::move(menu);
    return handle;
}

std::optional<ItemRef> FindItem(Menu* menu, UINT item, UINT flags)
{
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size())
            return std::nullopt;
        return ItemRef { menu, item };
    }
    return FindByCommand(menu, item, 0);
}

static std::optional<ItemRef> FindPopupIn(Menu* menu, HMENU popup, int depth)
{
    if (depth > kMaxDepth)
        return std::nullopt;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        HMENU sub = menu->items[i].submenu;
        if (!sub)
            continue;
        if (sub == popup)
            return ItemRef { menu, i };
        if (Menu* inner = FindMenuQuiet(sub))
            if (auto found = FindPopupIn(inner, popup, depth + 1))
                return found;
    }
    return std::nullopt;
}

std::optional<ItemRef> FindPopupItem(Menu* root, HMENU popup)
{
    return FindPopupIn(root, popup, 0);
}

HMENU SystemMenuOf(const Window* window)
{
    return window->system_menu;
}

bool MenuCommandAllowed(HWND window, UINT command, UINT* message)
{
    HMENU menus[2] = {};
    {
        Guard guard(TreeLock());
        Window* w = FindQuiet(window);
        if (!w)
            return false;
        if (!(w->style & WS_CHILD))
            menus[0] = w->menu;
        menus[1] = SystemMenuOf(w);
    }
    for (int which = 0; which < 2; ++which) {
        HMENU root = menus[which];
        HMENU holder = nullptr;
        int index = -1;
        {
            Guard guard(TreeLock());
            Menu* menu = FindMenuQuiet(root);
            auto at = menu ? FindItem(menu, command, MF_BYCOMMAND) : std::nullopt;
            if (!at)
                continue;
            holder = at->menu->handle;
            if (holder != root)
                if (auto opener = FindPopupItem(menu, holder))
                    index = int(opener->index);
        }
        SendMessageA(window, WM_INITMENU, reinterpret_cast<WPARAM>(root), 0);
        if (holder != root)
            SendMessageA(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(holder), MAKELPARAM(index, which == 1));
        *message = which == 1 ? WM_SYSCOMMAND : WM_COMMAND;
        Guard guard(TreeLock());
        Menu* menu = FindMenuQuiet(root);
        auto at = menu ? FindItem(menu, command, MF_BYCOMMAND) : std::nullopt;
        return at && IsEnabled(at->Item());
    }
    *message = WM_COMMAND;
    return true;
}

char MnemonicOf(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return char(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

} // namespace lintavo::user

using namespace lintavo::user;

HMENU CreateMenu()
{
    return NewMenu(false);
}

HMENU CreatePopupMenu()
{
    return NewMenu(true);
}

BOOL DestroyMenu(HMENU handle)
{
    Guard guard(TreeLock());
    Menu* menu = FindMenu(handle);
    if (!menu)
        return FALSE;
    if (menu->bar_of) {
        if (Window* w = FindQuiet(menu->bar_of); w && w->menu == handle)
            w->menu = nullptr;
    }
    DestroyTree(handle, 0);
    return TRUE;
}

BOOL IsMenu(HMENU handle)
{
    Guard guard(TreeLock());
    return FindMenuQuiet(handle) != nullptr;
}

HMENU LoadMenuIndirectSized(const void* menu_template, size_t size)
{
    if (!menu_template) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Guard guard(TreeLock());
    HMENU menu = TemplateLoader(static_cast<const BYTE*>(menu_template), size).Load();
    if (!menu)
        SetLastError(ERROR_INVALID_DATA);
    return menu;
}

HMENU LoadMenuIndirectA(const void* menu_template)
{
    // A template in the caller's memory carries no size: it ends at its
    // last item, which the reader finds; the bound only stops a template
    // without one.
    return LoadMenuIndirectSized(menu_template, size_t(1) << 20);
}

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name)
{
    HRSRC found = FindResourceA(instance, name, RT_MENU);
    if (!found)
        return nullptr;
    HGLOBAL loaded = LoadResource(instance, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return LoadMenuIndirectSized(bytes, SizeofResource(instance, found));
}

BOOL InsertMenuA(HMENU handle, UINT position, UINT flags, UINT_PTR id, LPCSTR text)
{
    Guard guard(TreeLock());
    Menu* menu = FindMenu(handle);
    if (!menu)
        return FALSE;
    auto at = InsertionPoint(menu, position, flags);
    if (!at) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    MenuItem item;
    if (!ItemFromFlags(flags, id, text, &item))
        return FALSE;
    at->menu->items.insert(at->menu->items.begin() + ptrdiff_t(at->index), std::move(item));
    return TRUE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text)
{
    return InsertMenuA(menu, UINT(-1), (flags & ~UINT(MF_BYPOSITION)) | MF_BYPOSITION, id, text);
}

BOOL ModifyMenuA(HMENU handle, UINT position, UINT flags, UINT_PTR id, LPCSTR text)
{
    Guard guard(TreeLock());
    Menu* menu = FindMenu(handle);
    if (!menu)
        return FALSE;
    auto at = FindItem(menu, position, flags);
    if (!at) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    MenuItem item;
    if (!ItemFromFlags(flags, id, text, &item))
        return FALSE;
    MenuItem& old = at->Item();
    // The old pop-up goes with the item it hung from, unless it stays.
    if (old.submenu && old.submenu != item.submenu)
        DestroyTree(old.submenu, 0);
    item.checked = old.checked;
    item.unchecked = old.unchecked;
    old = std::move(item);
    return TRUE;
}

static BOOL TakeItem(HMENU handle, UINT position, UINT flags, bool destroy)
{
    Guard guard(TreeLock());
    Menu* menu = FindMenu(handle);
    if (!menu)
        return FALSE;
    auto at = FindItem(menu, position, flags);
    if (!at) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    HMENU sub = at->Item().submenu;
    at->menu->items.erase(at->menu->items.begin() + ptrdiff_t(at->index));
    if (destroy && sub)
        DestroyTree(sub, 0);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    return TakeItem(menu, position, flags, true);
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    return TakeItem(menu, position, flags, false);
}

BOOL GetMenuItemInfoA(HMENU handle, UINT position, BOOL by_position, LPMENUITEMINFOA info)
{
    if (!info || !ValidInfoSize(info->cbSize)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Guard guard(TreeLock());
    Menu* menu = FindMenu(handle);
    if (!menu)
        return FALSE;
    auto at = FindItem(menu, position, by_position ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!at) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    const MenuItem& item = at->Item();
    bool string_item = !(item.type & (MFT_SEPARATOR | MFT_OWNERDRAW | MFT_BITMAP));
    if (info->fMask & MIIM_TYPE) {
        info->fType = item.type;
        if (item.type & MFT_BITMAP) {
            info->dwTypeData = reinterpret_cast<LPSTR>(item.bitmap);
        } else if (string_item) {
            int copied = CopyText(item.text, info->dwTypeData, info->dwTypeData ? int(info->cch) : 0);
            info->cch = UINT(copied);
        }
    }
    if (info->fMask & MIIM_FTYPE)
        info->fType = item.type;
    if ((info->fMask & MIIM_STRING) && !(info->fMask & MIIM_TYPE)) {
        if (info->dwTypeData && info->cch)
            info->cch = UINT(CopyText(item.text, info->dwTypeData, int(info->cch)));
        else
            info->cch = UINT(item.text.size());
    }
    if (info->fMask & MIIM_STATE)
        info->fState = item.state;
    if (info->fMask & MIIM_ID)
        info->wID = item.id;
    if (info->fMask & MIIM_SUBMENU)
        info->hSubMenu = item.submenu;
    if (info->fMask & MIIM_CHECKMARKS) {
        info->hbmpChecked = item.checked;
        info->hbmpUnchecked = item.unchecked;
    }
    if (info->fMask & MIIM_DATA)
        info->dwItemData = item.data;
    if ((info->fMask & MIIM_BITMAP) && info->cbSize == sizeof(MENUITEMINFOA))
        info->hbmpItem = (item.type & MFT_BITMAP) ? nullptr : item.bitmap;
    return TRUE;
}

BOOL SetMenuItemInfoA(HMENU handle, UINT position, BOOL by_position, LPCMENUITEMINFOA info)
{
    if (!info || !ValidInfoSize(info->cbSize)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Guard guard(TreeLock());
    Menu* menu = FindMenu(handle);
    if (!menu)
        return FALSE;
    auto at = FindItem(menu, position, by_position ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!at) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    MenuItem changed = at->Item();
    if (!ApplyInfo(changed, *info))
        return FALSE;
    at->Item() = std::move(changed);
    return TRUE;
}

BOOL InsertMenuItemA(HMENU handle, UINT position, BOOL by_position, LPCMENUITEMINFOA info)
{
    if (!info || !ValidInfoSize(info->cbSize)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Guard guard(TreeLock());
    Menu* menu = FindMenu(handle);
    if (!menu)
        return FALSE;
    auto at = InsertionPoint(menu, position, by_position ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!at) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    MenuItem item;
    if (!ApplyInfo(item, *info))
        return FALSE;
    at->menu->items.insert(at->menu->items.begin() + ptrdiff_t(at->index), std::move(item));
    return TRUE;
}

int GetMenuItemCount(HMENU handle)
{
    Guard guard(TreeLock());
    Menu* menu = FindMenu(handle);
    return menu ? int(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU handle, int position)
{
    Guard guard(TreeLock());
    Menu* menu = FindMenu(handle);
    if (!menu || position < 0 || size_t(position) >= menu->items.size())
        return UINT(-1);
    const MenuItem& item = menu->items[size_t(position)];
    return item.submenu ? UINT(-1) : item.id;
}

HMENU GetSubMenu(HMENU handle, int position)
{
    Guard guard(TreeLock());
    Menu* menu = FindMenu(handle);
    if (!menu || position < 0 || size_t(position) >= menu->items.size())
        return nullptr;
    HMENU sub = menu->items[size_t(position)].submenu;
    return FindMenuQuiet(sub) ? sub : nullptr;
}

int GetMenuStringA(HMENU handle, UINT position, LPSTR text, int size, UINT flags)
{
    Guard guard(TreeLock());
    Menu* menu = FindMenu(handle);
    if (!menu)
        return 0;
    auto at = FindItem(menu, position, flags);
    if (!at) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        if (text && size > 0)
            text[0] = 0;
        return 0;
    }
    return CopyText(at->Item().text, text, text ? size : 0);
}

UINT GetMenuState(HMENU handle, UINT position, UINT flags)
{
    Guard guard(TreeLock());
    Menu* menu = FindMenu(handle);
    if (!menu)
        return UINT(-1);
    auto at = FindItem(menu, position, flags);
    if (!at)
        return UINT(-1);
    return FlagsOf(at->Item());
}

DWORD CheckMenuItem(HMENU handle, UINT position, UINT check)
{
    Guard guard(TreeLock());
    Menu* menu = FindMenu(handle);
    if (!menu)
        return DWORD(-1);
    auto at = FindItem(menu, position, check);
    if (!at)
        return DWORD(-1);
    MenuItem& item = at->Item();
    DWORD before = item.state & MF_CHECKED;
    item.state = (item.state & ~UINT(MF_CHECKED)) | (check & MF_CHECKED);
    return before;
}

BOOL EnableMenuItem(HMENU handle, UINT position, UINT enable)
{
    Guard guard(TreeLock());
    Menu* menu = FindMenu(handle);
    if (!menu)
        return -1;
    auto at = FindItem(menu, position, enable);
    if (!at)
        return -1;
    MenuItem& item = at->Item();
    UINT before = item.state & (MF_GRAYED | MF_DISABLED);
    item.state = (item.state & ~UINT(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return BOOL(before);
}

BOOL CheckMenuRadioItem(HMENU handle, UINT first, UINT last, UINT check, UINT flags)
{
    Guard guard(TreeLock());
    Menu* menu = FindMenu(handle);
    if (!menu)
        return FALSE;
    // By command the range lies in the menu holding the first item.
    Menu* holder = menu;
    size_t from = first, to = last;
    if (!(flags & MF_BYPOSITION)) {
        auto a = FindItem(menu, first, MF_BYCOMMAND);
        if (!a)
            return FALSE;
        holder = a->menu;
        std::optional<size_t> b;
        for (size_t i = 0; i < holder->items.size(); ++i)
            if (holder->items[i].id == last && !holder->items[i].submenu)
                b = i;
        if (!b)
            return FALSE;
        from = a->index;
        to = *b;
    }
    if (from > to)
        std::swap(from, to);
    if (to >= holder->items.size())
        return FALSE;
    bool found = false;
    for (size_t i = from; i <= to; ++i) {
        MenuItem& item = holder->items[i];
        if (IsSeparator(item))
            continue;
        bool is_check = (flags & MF_BYPOSITION) ? i == check : item.id == check;
        if (is_check) {
            item.type |= MFT_RADIOCHECK;
            item.state |= MFS_CHECKED;
            found = true;
        } else {
            item.state &= ~UINT(MFS_CHECKED);
        }
    }
    return found;
}

BOOL HiliteMenuItem(HWND window, HMENU handle, UINT position, UINT hilite)
{
    Guard guard(TreeLock());
    if (!Find(window))
        return FALSE;
    Menu* menu = FindMenu(handle);
    if (!menu)
        return FALSE;
    auto at = FindItem(menu, position, hilite);
    if (!at)
        return FALSE;
    MenuItem& item = at->Item();
    item.state = (item.state & ~UINT(MF_HILITE)) | (hilite & MF_HILITE);
    return TRUE;
}

BOOL SetMenuItemBitmaps(HMENU handle, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked)
{
    Guard guard(TreeLock());
    Menu* menu = FindMenu(handle);
    if (!menu)
        return FALSE;
    auto at = FindItem(menu, position, flags);
    if (!at) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    at->Item().checked = checked;
    at->Item().unchecked = unchecked;
    return TRUE;
}

LONG GetMenuCheckMarkDimensions()
{
    return LONG(MAKELONG(GetSystemMetrics(SM_CXMENUCHECK), GetSystemMetrics(SM_CYMENUCHECK)));
}

UINT GetMenuDefaultItem(HMENU handle, UINT by_position, UINT)
{
    Guard guard(TreeLock());
    Menu* menu = FindMenu(handle);
    if (!menu)
        return UINT(-1);
    for (size_t i = 0; i < menu->items.size(); ++i)
        if (menu->items[i].state & MFS_DEFAULT)
            return by_position ? UINT(i) : menu->items[i].id;
    return UINT(-1);
}

BOOL SetMenuDefaultItem(HMENU handle, UINT position, UINT by_position)
{
    Guard guard(TreeLock());
    Menu* menu = FindMenu(handle);
    if (!menu)
        return FALSE;
    std::optional<size_t> chosen;
    if (position != UINT(-1)) {
        for (size_t i = 0; i < menu->items.size(); ++i)
            if (by_position ? i == position : menu->items[i].id == position)
                chosen = i;
        if (!chosen)
            return FALSE;
    }
    for (size_t i = 0; i < menu->items.size(); ++i)
        menu->items[i].state = (menu->items[i].state & ~UINT(MFS_DEFAULT)) | (chosen == i ? MFS_DEFAULT : 0);
    return TRUE;
}
