// The key table of a US keyboard layout.
#include <display/keytable.h>

#include <iterator>

namespace display {
namespace {

// Rows: virtual key, scan code, extended, unshifted character, name. The
// sided modifiers come before the keys that share their scan codes with
// nothing else, so that looking up a scan code finds the sided key.
const KeyInfo g_keys[] = {
    { 0x1B, 0x01, false, 0x1B, "Esc" },
    { '1', 0x02, false, '1', "1" },
    { '2', 0x03, false, '2', "2" },
    { '3', 0x04, false, '3', "3" },
    { '4', 0x05, false, '4', "4" },
    { '5', 0x06, false, '5', "5" },
    { '6', 0x07, false, '6', "6" },
    { '7', 0x08, false, '7', "7" },
    { '8', 0x09, false, '8', "8" },
    { '9', 0x0A, false, '9', "9" },
    { '0', 0x0B, false, '0', "0" },
    { 0xBD, 0x0C, false, '-', "-" },
    { 0xBB, 0x0D, false, '=', "=" },
    { 0x08, 0x0E, false, 0x08, "Backspace" },
    { 0x09, 0x0F, false, 0x09, "Tab" },
    { 'Q', 0x10, false, 'Q', "Q" },
    { 'W', 0x11, false, 'W', "W" },
    { 'E', 0x12, false, 'E', "E" },
    { 'R', 0x13, false, 'R', "R" },
    { 'T', 0x14, false, 'T', "T" },
    { 'Y', 0x15, false, 'Y', "Y" },
    { 'U', 0x16, false, 'U', "U" },
    { 'I', 0x17, false, 'I', "I" },
    { 'O', 0x18, false, 'O', "O" },
    { 'P', 0x19, false, 'P', "P" },
    { 0xDB, 0x1A, false, '[', "[" },
    { 0xDD, 0x1B, false, ']', "]" },
    { 0x0D, 0x1C, false, 0x0D, "Enter" },
    { 0xA2, 0x1D, false, 0, "Ctrl" },
    { 'A', 0x1E, false, 'A', "A" },
    { 'S', 0x1F, false, 'S', "S" },
    { 'D', 0x20, false, 'D', "D" },
    { 'F', 0x21, false, 'F', "F" },
    { 'G', 0x22, false, 'G', "G" },
    { 'H', 0x23, false, 'H', "H" },
    { 'J', 0x24, false, 'J', "J" },
    { 'K', 0x25, false, 'K', "K" },
    { 'L', 0x26, false, 'L', "L" },
    { 0xBA, 0x27, false, ';', ";" },
    { 0xDE, 0x28, false, '\'', "'" },
    { 0xC0, 0x29, false, '`', "`" },
    { 0xA0, 0x2A, false, 0, "Shift" },
    { 0xDC, 0x2B, false, '\\', "\\" },
    { 'Z', 0x2C, false, 'Z', "Z" },
    { 'X', 0x2D, false, 'X', "X" },
    { 'C', 0x2E, false, 'C', "C" },
    { 'V', 0x2F, false, 'V', "V" },
    { 'B', 0x30, false, 'B', "B" },
    { 'N', 0x31, false, 'N', "N" },
    { 'M', 0x32, false, 'M', "M" },
    { 0xBC, 0x33, false, ',', "," },
    { 0xBE, 0x34, false, '.', "." },
    { 0xBF, 0x35, false, '/', "/" },
    { 0xA1, 0x36, false, 0, "Right Shift" },
    { 0x6A, 0x37, false, '*', "Num *" },
    { 0xA4, 0x38, false, 0, "Alt" },
    { 0x20, 0x39, false, ' ', "Space" },
    { 0x14, 0x3A, false, 0, "Caps Lock" },
    { 0x70, 0x3B, false, 0, "F1" },
    { 0x71, 0x3C, false, 0, "F2" },
    { 0x72, 0x3D, false, 0, "F3" },
    { 0x73, 0x3E, false, 0, "F4" },
    { 0x74, 0x3F, false, 0, "F5" },
    { 0x75, 0x40, false, 0, "F6" },
    { 0x76, 0x41, false, 0, "F7" },
    { 0x77, 0x42, false, 0, "F8" },
    { 0x78, 0x43, false, 0, "F9" },
    { 0x79, 0x44, false, 0, "F10" },
    { 0x13, 0x45, false, 0, "Pause" },
    { 0x91, 0x46, false, 0, "Scroll Lock" },
    { 0x67, 0x47, false, '7', "Num 7" },
    { 0x68, 0x48, false, '8', "Num 8" },
    { 0x69, 0x49, false, '9', "Num 9" },
    { 0x6D, 0x4A, false, '-', "Num -" },
    { 0x64, 0x4B, false, '4', "Num 4" },
    { 0x65, 0x4C, false, '5', "Num 5" },
    { 0x66, 0x4D, false, '6', "Num 6" },
    { 0x6B, 0x4E, false, '+', "Num +" },
    { 0x61, 0x4F, false, '1', "Num 1" },
    { 0x62, 0x50, false, '2', "Num 2" },
    { 0x63, 0x51, false, '3', "Num 3" },
    { 0x60, 0x52, false, '0', "Num 0" },
    { 0x6E, 0x53, false, '.', "Num Del" },
    { 0x7A, 0x57, false, 0, "F11" },
    { 0x7B, 0x58, false, 0, "F12" },
    // Keys that send the extended prefix.
    { 0x0D, 0x1C, true, 0x0D, "Num Enter" },
    { 0xA3, 0x1D, true, 0, "Right Ctrl" },
    { 0x6F, 0x35, true, '/', "Num /" },
    { 0x2C, 0x37, true, 0, "Prnt Scrn" },
    { 0xA5, 0x38, true, 0, "Right Alt" },
    { 0x90, 0x45, true, 0, "Num Lock" },
    { 0x24, 0x47, true, 0, "Home" },
    { 0x26, 0x48, true, 0, "Up" },
    { 0x21, 0x49, true, 0, "Page Up" },
    { 0x25, 0x4B, true, 0, "Left" },
    { 0x27, 0x4D, true, 0, "Right" },
    { 0x23, 0x4F, true, 0, "End" },
    { 0x28, 0x50, true, 0, "Down" },
    { 0x22, 0x51, true, 0, "Page Down" },
    { 0x2D, 0x52, true, 0, "Insert" },
    { 0x2E, 0x53, true, 0, "Delete" },
    { 0x5B, 0x5B, true, 0, "Left Windows" },
    { 0x5C, 0x5C, true, 0, "Right Windows" },
    { 0x5D, 0x5D, true, 0, "Application" },
};

} // namespace

// Window messages name a modifier without its side, so both sides fold into one code: 0xA2 and
// 0xA3 give 0x11. Other codes, generic ones included, come back unchanged, so applying it twice
// does no harm. Inject compares results of this function to tell whether two keys are twins.
UINT GenericVirtualKey(UINT virtualKey)
{
    switch (virtualKey) {
    case 0xA0:
    case 0xA1:
        return 0x10; // VK_LSHIFT, VK_RSHIFT -> VK_SHIFT
    case 0xA2:
    case 0xA3:
        return 0x11; // VK_LCONTROL, VK_RCONTROL -> VK_CONTROL
    case 0xA4:
    case 0xA5:
        return 0x12; // VK_LMENU, VK_RMENU -> VK_MENU
    default:
        return virtualKey;
    }
}

// Finds the first row with the given code, or null when the table has none. The pointer leads into
// the constant table, so it stays valid and must not be freed. Letters are listed by their
// capital's code: 'A' finds the A key, while 'a' is 0x61 and finds Num 1.
const KeyInfo* KeyByVirtualKey(UINT virtualKey)
{
    // The table holds sided modifiers only, so a generic code would find nothing. It is taken as
    // the left key: 0x11 becomes 0xA2, whose row has scan code 0x1D. A caller that means the right
    // key must pass its sided code or, as Inject does, look up the extended twin afterwards.
    switch (virtualKey) {
    case 0x10:
        virtualKey = 0xA0;
        break;
    case 0x11:
        virtualKey = 0xA2;
        break;
    case 0x12:
        virtualKey = 0xA4;
        break;
    default:
        break;
    }
    // The Enter key of the main block comes first, so VK_RETURN finds it.
    for (const KeyInfo& key : g_keys)
        if (key.virtualKey == virtualKey)
            return &key;
    // Mouse button codes such as 0x01 end here as well, since the table lists keyboard keys only.
    // Callers must be ready for null.
    return nullptr;
}

// The scan code alone is not enough, because the extended prefix gives the same number to two
// keys: 0x1C is Enter without it and Num Enter with it, and 0x47 is Num 7 or Home. The result is a
// sided modifier where there are sides, so 0x36 gives 0xA1, not 0x10.
const KeyInfo* KeyByScanCode(UINT scanCode, bool extended)
{
    // Each pair of scan code and flag occurs once in the table, so here the order of the rows does
    // not affect the result. A new row must keep the pairs distinct, or the later of two equal
    // ones could not be reached.
    for (const KeyInfo& key : g_keys)
        if (key.scanCode == scanCode && key.extended == extended)
            return &key;
    // Many keys have no extended twin: 0x2A with the flag set ends here, which is how Inject
    // learns that left Shift has none.
    return nullptr;
}

} // namespace display
