// Accelerator tables and TranslateAcceleratorA.
#include "menu.h"

#include "byte_reader.h"

#include <map>
#include <memory>

namespace lintavo::user {

namespace {

struct AcceleratorTable {
    std::vector<ACCEL> entries;
};

std::map<HACCEL, std::unique_ptr<AcceleratorTable>>& Tables()
{
    static auto* tables = new std::map<HACCEL, std::unique_ptr<AcceleratorTable>>;
    return *tables;
}

uintptr_t g_next_table = 0x30000;

// The flag bits an entry may carry; the resource's end mark (0x80) is not
// one of them.
constexpr BYTE kEntryFlags = FVIRTKEY | FNOINVERT | FSHIFT | FCONTROL | FALT;

HACCEL NewTable(std::vector<ACCEL> entries)
{
    Guard guard(TreeLock());
    HACCEL handle = reinterpret_cast<HACCEL>(g_next_table);
    g_next_table += 4;
    auto table = std::make_unique<AcceleratorTable>();
    table->entries = std::move(entries);
    Tables()[handle] = std::move(table);
    return handle;
}

AcceleratorTable* FindTable(HACCEL handle)
{
    auto found = Tables().find(handle);
    if (found == Tables().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return found->second.get();
}

bool Held(int key)
{
    return GetKeyState(key) < 0;
}

// Whether a key message matches an entry, modifiers included.
bool Matches(const ACCEL& entry, const MSG& msg)
{
    bool alt = msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSCHAR
        ? (msg.lParam & (1 << 29)) != 0 || Held(VK_MENU)
        : Held(VK_MENU);
    if (entry.fVirt & FVIRTKEY) {
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
            return false;
        if (entry.key != (msg.wParam & 0xFFFF))
            return false;
        return Held(VK_SHIFT) == ((entry.fVirt & FSHIFT) != 0) && Held(VK_CONTROL) == ((entry.fVirt & FCONTROL) != 0)
            && alt == ((entry.fVirt & FALT) != 0);
    }
    // A character entry matches the character; Shift and Ctrl are in the
    // character already, only Alt is asked for.
    if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR)
        return false;
    if (entry.key != (msg.wParam & 0xFFFF))
        return false;
    return alt == ((entry.fVirt & FALT) != 0);
}

} // namespace

} // namespace lintavo::user

using namespace lintavo::user;

HACCEL CreateAcceleratorTableA(LPACCEL entries, int count)
{
    if (!entries || count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<ACCEL> copy(entries, entries + count);
    for (ACCEL& entry : copy)
        entry.fVirt &= kEntryFlags;
    return NewTable(std::move(copy));
}

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name)
{
    HRSRC found = FindResourceA(instance, name, RT_ACCELERATOR);
    if (!found)
        return nullptr;
    HGLOBAL loaded = LoadResource(instance, found);
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!bytes) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // Entries of 8 bytes until the one marked last; a table cut short or
    // without its mark is refused.
    ByteReader reader(bytes, SizeofResource(instance, found));
    std::vector<ACCEL> entries;
    for (;;) {
        WORD flags, key, cmd, padding;
        if (!reader.Word(&flags) || !reader.Word(&key) || !reader.Word(&cmd) || !reader.Word(&padding)) {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
        entries.push_back(ACCEL { BYTE(flags & kEntryFlags), key, cmd });
        if (flags & 0x80)
            break;
    }
    return NewTable(std::move(entries));
}

int CopyAcceleratorTableA(HACCEL handle, LPACCEL entries, int count)
{
    Guard guard(TreeLock());
    AcceleratorTable* table = FindTable(handle);
    if (!table)
        return 0;
    if (!entries)
        return int(table->entries.size());
    int n = std::min(count, int(table->entries.size()));
    for (int i = 0; i < n; ++i)
        entries[i] = table->entries[size_t(i)];
    return std::max(n, 0);
}

BOOL DestroyAcceleratorTable(HACCEL handle)
{
    Guard guard(TreeLock());
    if (!FindTable(handle))
        return FALSE;
    Tables().erase(handle);
    return TRUE;
}

int TranslateAcceleratorA(HWND window, HACCEL handle, LPMSG msg)
{
    if (!msg)
        return 0;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN && msg->message != WM_CHAR
        && msg->message != WM_SYSCHAR)
        return 0;
    std::optional<ACCEL> match;
    {
        Guard guard(TreeLock());
        if (!Find(window))
            return 0;
        AcceleratorTable* table = FindTable(handle);
        if (!table)
            return 0;
        for (const ACCEL& entry : table->entries)
            if (Matches(entry, *msg)) {
                match = entry;
                break;
            }
    }
    if (!match)
        return 0;
    NoteKeyDown(msg->wParam);
    UINT message = WM_COMMAND;
    if (!MenuCommandAllowed(window, match->cmd, &message))
        return 1;
    SendMessageA(window, message, message == WM_COMMAND ? MAKEWPARAM(match->cmd, 1) : WPARAM(match->cmd), 0);
    return 1;
}
