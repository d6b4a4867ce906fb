// The keyboard as the presenters see it: one table of the keys of a US
// keyboard with their virtual-key codes, set-1 scan codes, whether the key
// sends the extended prefix, the character it types unshifted and its name.
// The window system's MapVirtualKey and GetKeyNameText answer from it, and
// the presenters fill in the scan codes of injected keys from it.
#pragma once

#include <win32/types.h>

namespace display {

struct KeyInfo {
    UINT virtualKey;
    UINT scanCode; // without the 0xE0 prefix
    bool extended;
    char character; // unshifted, upper case for letters; 0 for none
    const char* name;
};

// The key of a virtual-key code. The generic VK_SHIFT, VK_CONTROL and
// VK_MENU answer their left keys. Null for a code no key sends.
const KeyInfo* KeyByVirtualKey(UINT virtualKey);
// The key of a scan code; with `extended`, the one sending the 0xE0 prefix.
const KeyInfo* KeyByScanCode(UINT scanCode, bool extended);
// The generic code of a sided modifier (VK_LSHIFT -> VK_SHIFT, ...), else
// the code itself.
UINT GenericVirtualKey(UINT virtualKey);

} // namespace display
