#include "recorder/capture/ShortcutRules.h"

#include <user/controls/hotkey.h>

namespace shortcut_rules {

WORD ControlFlagsToModifiers(WORD flags)
{
    // The extended-key flag tells which of two keys of one code was typed;
    // it is no modifier, and a Ctrl+Right must stay a Ctrl key.
    switch (flags & ~HOTKEYF_EXT) {
    case HOTKEYF_ALT:
        return MOD_ALT;
    case HOTKEYF_CONTROL:
        return MOD_CONTROL;
    case HOTKEYF_SHIFT:
        return MOD_SHIFT;
    default:
        return 0;
    }
}

WORD ModifiersToControlFlags(WORD modifiers)
{
    switch (modifiers) {
    case MOD_ALT:
        return HOTKEYF_ALT;
    case MOD_CONTROL:
        return HOTKEYF_CONTROL;
    case MOD_SHIFT:
        return HOTKEYF_SHIFT;
    default:
        return 0;
    }
}

HotKey ToHotKey(const ControlKey& control)
{
    return HotKey { control.key, ControlFlagsToModifiers(control.flags) };
}

Problem Check(const std::array<ControlKey, kCount>& controls)
{
    for (int i = 0; i < kCount; ++i) {
        const ControlKey& control = controls[i];
        if (control.key == 0 || control.key == kPauseKey)
            return { kNoKeyMessage, i };
        int held = 0;
        for (int flag : { HOTKEYF_SHIFT, HOTKEYF_CONTROL, HOTKEYF_ALT })
            held += (control.flags & flag) ? 1 : 0;
        if (held > 1)
            return { kTwoModifiersMessage, i };
    }
    for (int i = 0; i < kCount; ++i)
        for (int j = i + 1; j < kCount; ++j)
            if (ToHotKey(controls[i]) == ToHotKey(controls[j]))
                return { kClashMessage, i };
    return {};
}

} // namespace shortcut_rules
