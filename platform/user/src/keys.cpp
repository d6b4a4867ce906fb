// Key state, key mapping, key names and the hot key registry.
#include <user/keys.h>

#include <display/keytable.h>
#include <display/presenter.h>
#include <win32/sync.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

struct HotKey {
    HWND window;
    DWORD threadId; // the registering thread, for a null window
    int id;
    UINT modifiers; // without MOD_NOREPEAT
    UINT virtualKey;
    bool noRepeat;
};

struct KeyboardState {
    std::mutex lock;
    BYTE keys[256] {}; // bit 0x80 down, bit 0x01 toggled; as of the last event taken
    std::vector<HotKey> hotKeys;
    user::HotKeyPoster poster;
    std::function<bool(HWND)> isWindow;
};

KeyboardState& state()
{
    static KeyboardState* keyboard = new KeyboardState;
    return *keyboard;
}

bool sameOwner(const HotKey& key, HWND window, DWORD threadId)
{
    return key.window == window && (window || key.threadId == threadId);
}

UINT modifiersDown(const BYTE* keys)
{
    UINT modifiers = 0;
    if (keys[VK_MENU] & 0x80)
        modifiers |= MOD_ALT;
    if (keys[VK_CONTROL] & 0x80)
        modifiers |= MOD_CONTROL;
    if (keys[VK_SHIFT] & 0x80)
        modifiers |= MOD_SHIFT;
    if ((keys[VK_LWIN] | keys[VK_RWIN]) & 0x80)
        modifiers |= MOD_WIN;
    return modifiers;
}

void setKey(BYTE* keys, UINT virtualKey, bool down)
{
    BYTE& key = keys[virtualKey & 0xFF];
    if (down && !(key & 0x80))
        key ^= 0x01;
    key = (BYTE)((key & 0x01) | (down ? 0x80 : 0));
}

} // namespace

SHORT GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    KeyboardState& keyboard = state();
    std::lock_guard<std::mutex> guard(keyboard.lock);
    BYTE key = keyboard.keys[virtualKey];
    return (SHORT)((key & 0x80 ? 0x8000 : 0) | (key & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    display::Presenter* presenter = display::Open();
    if (!presenter)
        return 0;
    return presenter->IsKeyDown((UINT)virtualKey) ? (SHORT)0x8000 : 0;
}

BOOL GetKeyboardState(PBYTE out)
{
    if (!out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    KeyboardState& keyboard = state();
    std::lock_guard<std::mutex> guard(keyboard.lock);
    std::memcpy(out, keyboard.keys, sizeof keyboard.keys);
    return TRUE;
}

BOOL SetKeyboardState(LPBYTE in)
{
    if (!in) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    KeyboardState& keyboard = state();
    std::lock_guard<std::mutex> guard(keyboard.lock);
    for (int i = 0; i < 256; ++i)
        keyboard.keys[i] = in[i] & 0x81;
    return TRUE;
}

UINT MapVirtualKeyA(UINT code, UINT mapType)
{
    switch (mapType) {
    case MAPVK_VK_TO_VSC:
    case MAPVK_VK_TO_VSC_EX: {
        const display::KeyInfo* key = display::KeyByVirtualKey(code);
        if (!key)
            return 0;
        return key->scanCode | (mapType == MAPVK_VK_TO_VSC_EX && key->extended ? 0xE000 : 0);
    }
    case MAPVK_VSC_TO_VK:
    case MAPVK_VSC_TO_VK_EX: {
        const bool extended = (code & 0xFF00) == 0xE000;
        const display::KeyInfo* key = display::KeyByScanCode(code & 0xFF, extended);
        if (!key)
            return 0;
        return mapType == MAPVK_VSC_TO_VK ? display::GenericVirtualKey(key->virtualKey) : key->virtualKey;
    }
    case MAPVK_VK_TO_CHAR: {
        const display::KeyInfo* key = display::KeyByVirtualKey(code);
        return key ? (UINT)(BYTE)key->character : 0;
    }
    default:
        return 0;
    }
}

int GetKeyNameTextA(LONG lParam, LPSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    const UINT scanCode = ((DWORD)lParam >> 16) & 0xFF;
    const bool extended = (DWORD)lParam & (1u << 24);
    const bool anySide = (DWORD)lParam & (1u << 25);
    const display::KeyInfo* key = display::KeyByScanCode(scanCode, extended);
    if (!key)
        return 0;
    const char* name = key->name;
    if (anySide) {
        // Either side names the key by its generic name.
        const display::KeyInfo* generic = display::KeyByVirtualKey(display::GenericVirtualKey(key->virtualKey));
        if (generic)
            name = generic->name;
    }
    const int length = std::min<int>((int)std::strlen(name), size - 1);
    std::memcpy(buffer, name, (size_t)length);
    buffer[length] = '\0';
    return length;
}

BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey)
{
    KeyboardState& keyboard = state();
    std::function<bool(HWND)> isWindow;
    {
        std::lock_guard<std::mutex> guard(keyboard.lock);
        isWindow = keyboard.isWindow;
    }
    if (window && isWindow && !isWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(keyboard.lock);
    const DWORD thread = GetCurrentThreadId();
    const UINT combination = modifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN);
    for (const HotKey& key : keyboard.hotKeys)
        if (key.modifiers == combination && key.virtualKey == virtualKey
            && !(sameOwner(key, window, thread) && key.id == id)) {
            SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
            return FALSE;
        }
    HotKey fresh { window, thread, id, combination, virtualKey, (modifiers & MOD_NOREPEAT) != 0 };
    // Another program may hold the combination on the screen.
    if (!display::Current().GrabHotKey(combination, virtualKey)) {
        SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
        return FALSE;
    }
    for (HotKey& key : keyboard.hotKeys)
        if (sameOwner(key, window, thread) && key.id == id) {
            if (key.modifiers != combination || key.virtualKey != virtualKey)
                display::Current().UngrabHotKey(key.modifiers, key.virtualKey);
            key = fresh;
            return TRUE;
        }
    keyboard.hotKeys.push_back(fresh);
    return TRUE;
}

BOOL UnregisterHotKey(HWND window, int id)
{
    KeyboardState& keyboard = state();
    std::lock_guard<std::mutex> guard(keyboard.lock);
    const DWORD thread = GetCurrentThreadId();
    auto it = std::find_if(keyboard.hotKeys.begin(), keyboard.hotKeys.end(),
                           [&](const HotKey& key) { return sameOwner(key, window, thread) && key.id == id; });
    if (it == keyboard.hotKeys.end()) {
        SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
        return FALSE;
    }
    display::Current().UngrabHotKey(it->modifiers, it->virtualKey);
    keyboard.hotKeys.erase(it);
    return TRUE;
}

namespace user {

bool QueryHotKey(HWND window, int id, UINT* modifiers, UINT* virtualKey)
{
    KeyboardState& keyboard = state();
    std::lock_guard<std::mutex> guard(keyboard.lock);
    const DWORD thread = GetCurrentThreadId();
    for (const HotKey& key : keyboard.hotKeys)
        if (sameOwner(key, window, thread) && key.id == id) {
            if (modifiers)
                *modifiers = key.modifiers | (key.noRepeat ? MOD_NOREPEAT : 0);
            if (virtualKey)
                *virtualKey = key.virtualKey;
            return true;
        }
    return false;
}

bool TakeKeyInput(const display::InputEvent& event)
{
    using Kind = display::InputEvent::Kind;
    KeyboardState& keyboard = state();
    std::optional<HotKey> hit;
    HotKeyPoster poster;
    {
        std::lock_guard<std::mutex> guard(keyboard.lock);
        BYTE* keys = keyboard.keys;
        UINT modifiers = 0;
        UINT virtualKey = 0;
        bool repeat = false;
        switch (event.kind) {
        case Kind::MouseButton: {
            static const UINT buttons[] = { VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2 };
            setKey(keys, buttons[(int)event.button], event.down);
            return false;
        }
        case Kind::Key: {
            const UINT generic = display::GenericVirtualKey(event.virtualKey);
            repeat = event.down && (keys[generic & 0xFF] & 0x80);
            if (generic == VK_SHIFT || generic == VK_CONTROL || generic == VK_MENU) {
                const display::KeyInfo* key = display::KeyByScanCode(event.scanCode, event.extended);
                UINT sided = key ? key->virtualKey : 0;
                if (display::GenericVirtualKey(sided) != generic)
                    sided = generic == VK_SHIFT ? VK_LSHIFT : generic == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
                setKey(keys, sided, event.down);
                const UINT left = generic == VK_SHIFT ? VK_LSHIFT : generic == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
                setKey(keys, generic, (keys[left] | keys[left + 1]) & 0x80);
            } else {
                setKey(keys, generic, event.down);
            }
            if (!event.down)
                return false;
            modifiers = modifiersDown(keys);
            virtualKey = generic;
            break;
        }
        case Kind::HotKey:
            modifiers = event.modifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN);
            virtualKey = event.virtualKey;
            break;
        default:
            return false;
        }
        for (const HotKey& key : keyboard.hotKeys)
            if (key.modifiers == modifiers && key.virtualKey == virtualKey && !(repeat && key.noRepeat)) {
                hit = key;
                break;
            }
        poster = keyboard.poster;
    }
    if (hit && poster)
        poster(hit->window, hit->threadId, hit->id, hit->modifiers, hit->virtualKey);
    return hit.has_value() || event.kind == Kind::HotKey;
}

void SetHotKeyPoster(HotKeyPoster poster)
{
    KeyboardState& keyboard = state();
    std::lock_guard<std::mutex> guard(keyboard.lock);
    keyboard.poster = std::move(poster);
}

void SetHotKeyWindowCheck(std::function<bool(HWND)> isWindow)
{
    KeyboardState& keyboard = state();
    std::lock_guard<std::mutex> guard(keyboard.lock);
    keyboard.isWindow = std::move(isWindow);
}

void ForgetHotKeys(HWND window)
{
    if (!window)
        return;
    KeyboardState& keyboard = state();
    std::lock_guard<std::mutex> guard(keyboard.lock);
    std::erase_if(keyboard.hotKeys, [&](const HotKey& key) {
        if (key.window != window)
            return false;
        display::Current().UngrabHotKey(key.modifiers, key.virtualKey);
        return true;
    });
}

} // namespace user
