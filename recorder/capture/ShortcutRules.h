// The rules of the shortcut keys dialog: the five hot keys (start, pause,
// stop, add marker, add snapshot) as the hot key controls give them, the
// conversion between the controls' modifier flags and those of hot key
// registration, and the checks an OK runs before any value is written.
#pragma once

#include <windows.h>

#include <array>

namespace shortcut_rules {

inline constexpr int kCount = 5;
// "You must specify a key.", "Only one of the keys ALT, CTRL and SHIFT ...",
// "The same hotkey has been specified for several functions. ...".
inline constexpr UINT kNoKeyMessage = 120;
inline constexpr UINT kTwoModifiersMessage = 121;
inline constexpr UINT kClashMessage = 170;
// The Pause key, which cannot be a hot key here.
inline constexpr WORD kPauseKey = 19;

// One function's key as a hot key control holds it.
struct ControlKey {
    WORD key = 0;
    WORD flags = 0; // HOTKEYF_SHIFT, HOTKEYF_CONTROL, HOTKEYF_ALT
};

// One function's key as the main window registers it.
struct HotKey {
    WORD key = 0;
    WORD modifiers = 0; // MOD_ALT, MOD_CONTROL, MOD_SHIFT
    bool operator==(const HotKey& other) const { return key == other.key && modifiers == other.modifiers; }
};

// A function has at most one modifier: Alt, Ctrl and Shift map onto each
// other, anything else (none, several, other flags) to 0.
WORD ControlFlagsToModifiers(WORD flags);
WORD ModifiersToControlFlags(WORD modifiers);

struct Problem {
    UINT message = 0; // 0: the keys pass
    int control = -1; // the control that takes the focus
};

// Checks every control in order (a key, at most one modifier), then every
// pair of functions for the same key and modifiers, the focus going to the
// first of the pair. Nothing is written: the caller writes all values only
// when the keys pass, so a refused OK followed by Cancel keeps the old keys.
Problem Check(const std::array<ControlKey, kCount>& controls);

HotKey ToHotKey(const ControlKey& control);

} // namespace shortcut_rules
