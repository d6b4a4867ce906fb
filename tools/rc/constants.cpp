// The constants a resource script may use without including a header: the
// documented values of the window, dialog and control styles, the menu
// types and states, the virtual keys, the language ids and the standard
// dialog ids. This is the one table of them in the compiler.
#include "tools/rc/rc.h"

#include <unordered_map>

namespace rc {

// Turns the name of a predefined Windows constant into its 32-bit value by looking it up in a
// fixed table held inside the function. The result is an optional, so a name that is absent stays
// distinct from one whose value is zero. Control runs straight through: the table is built on the
// first call, the name is searched as given, and the outcome is either empty or a copy of the
// number. Nothing changes between calls, so the same name gives the same answer regardless of call
// order. Prefix, category and context play no part, so the caller decides whether a constant suits
// the place it was used.
std::optional<uint32_t> builtin_constant(const std::string& name)
{
    // Built once, on first use, under the language's guard for local statics, and const
    // afterwards, so later calls only read it. Keys must be unique: a repeated key compiles, but
    // only one entry is kept. Values may repeat, as with WS_GROUP and WS_MINIMIZEBOX, both
    // 0x00020000, so a number can't be mapped back to one name. Combined styles are written out as
    // finished numbers and don't follow edits to their parts: LBS_STANDARD is LBS_NOTIFY 0x1,
    // LBS_SORT 0x2, WS_VSCROLL 0x00200000 and WS_BORDER 0x00800000, giving 0x00A00003. Low button
    // and static types are numbers, not flags: BS_DEFPUSHBUTTON | BS_CHECKBOX is 0x3, which is
    // BS_AUTOCHECKBOX.
    static const std::unordered_map<std::string, uint32_t> table = {
        // Window styles.
        { "WS_OVERLAPPED", 0x00000000 }, { "WS_TILED", 0x00000000 }, { "WS_POPUP", 0x80000000 },
        { "WS_CHILD", 0x40000000 }, { "WS_CHILDWINDOW", 0x40000000 }, { "WS_MINIMIZE", 0x20000000 },
        { "WS_ICONIC", 0x20000000 }, { "WS_VISIBLE", 0x10000000 }, { "WS_DISABLED", 0x08000000 },
        { "WS_CLIPSIBLINGS", 0x04000000 }, { "WS_CLIPCHILDREN", 0x02000000 }, { "WS_MAXIMIZE", 0x01000000 },
        { "WS_CAPTION", 0x00C00000 }, { "WS_BORDER", 0x00800000 }, { "WS_DLGFRAME", 0x00400000 },
        { "WS_VSCROLL", 0x00200000 }, { "WS_HSCROLL", 0x00100000 }, { "WS_SYSMENU", 0x00080000 },
        { "WS_THICKFRAME", 0x00040000 }, { "WS_SIZEBOX", 0x00040000 }, { "WS_GROUP", 0x00020000 },
        { "WS_TABSTOP", 0x00010000 }, { "WS_MINIMIZEBOX", 0x00020000 }, { "WS_MAXIMIZEBOX", 0x00010000 },
        { "WS_OVERLAPPEDWINDOW", 0x00CF0000 }, { "WS_TILEDWINDOW", 0x00CF0000 },
        { "WS_POPUPWINDOW", 0x80880000 },
        // Extended window styles.
        { "WS_EX_DLGMODALFRAME", 0x00000001 }, { "WS_EX_NOPARENTNOTIFY", 0x00000004 },
        { "WS_EX_TOPMOST", 0x00000008 }, { "WS_EX_ACCEPTFILES", 0x00000010 },
        { "WS_EX_TRANSPARENT", 0x00000020 }, { "WS_EX_MDICHILD", 0x00000040 },
        { "WS_EX_TOOLWINDOW", 0x00000080 }, { "WS_EX_WINDOWEDGE", 0x00000100 },
        { "WS_EX_CLIENTEDGE", 0x00000200 }, { "WS_EX_CONTEXTHELP", 0x00000400 },
        { "WS_EX_RIGHT", 0x00001000 }, { "WS_EX_LEFT", 0x00000000 }, { "WS_EX_RTLREADING", 0x00002000 },
        { "WS_EX_LTRREADING", 0x00000000 }, { "WS_EX_LEFTSCROLLBAR", 0x00004000 },
        { "WS_EX_RIGHTSCROLLBAR", 0x00000000 }, { "WS_EX_CONTROLPARENT", 0x00010000 },
        { "WS_EX_STATICEDGE", 0x00020000 }, { "WS_EX_APPWINDOW", 0x00040000 },
        { "WS_EX_OVERLAPPEDWINDOW", 0x00000300 }, { "WS_EX_PALETTEWINDOW", 0x00000188 },
        { "WS_EX_LAYERED", 0x00080000 }, { "WS_EX_NOINHERITLAYOUT", 0x00100000 },
        { "WS_EX_LAYOUTRTL", 0x00400000 }, { "WS_EX_COMPOSITED", 0x02000000 },
        { "WS_EX_NOACTIVATE", 0x08000000 },
        // Dialog styles.
        { "DS_ABSALIGN", 0x0001 }, { "DS_SYSMODAL", 0x0002 }, { "DS_3DLOOK", 0x0004 },
        { "DS_FIXEDSYS", 0x0008 }, { "DS_NOFAILCREATE", 0x0010 }, { "DS_LOCALEDIT", 0x0020 },
        { "DS_SETFONT", 0x0040 }, { "DS_MODALFRAME", 0x0080 }, { "DS_NOIDLEMSG", 0x0100 },
        { "DS_SETFOREGROUND", 0x0200 }, { "DS_CONTROL", 0x0400 }, { "DS_CENTER", 0x0800 },
        { "DS_CENTERMOUSE", 0x1000 }, { "DS_CONTEXTHELP", 0x2000 }, { "DS_SHELLFONT", 0x0048 },
        // Button styles.
        { "BS_PUSHBUTTON", 0x0 }, { "BS_DEFPUSHBUTTON", 0x1 }, { "BS_CHECKBOX", 0x2 },
        { "BS_AUTOCHECKBOX", 0x3 }, { "BS_RADIOBUTTON", 0x4 }, { "BS_3STATE", 0x5 },
        { "BS_AUTO3STATE", 0x6 }, { "BS_GROUPBOX", 0x7 }, { "BS_USERBUTTON", 0x8 },
        { "BS_AUTORADIOBUTTON", 0x9 }, { "BS_PUSHBOX", 0xA }, { "BS_OWNERDRAW", 0xB },
        { "BS_TYPEMASK", 0xF }, { "BS_LEFTTEXT", 0x20 }, { "BS_RIGHTBUTTON", 0x20 }, { "BS_TEXT", 0x0 },
        { "BS_ICON", 0x40 }, { "BS_BITMAP", 0x80 }, { "BS_LEFT", 0x100 }, { "BS_RIGHT", 0x200 },
        { "BS_CENTER", 0x300 }, { "BS_TOP", 0x400 }, { "BS_BOTTOM", 0x800 }, { "BS_VCENTER", 0xC00 },
        { "BS_PUSHLIKE", 0x1000 }, { "BS_MULTILINE", 0x2000 }, { "BS_NOTIFY", 0x4000 },
        { "BS_FLAT", 0x8000 },
        // Edit styles.
        { "ES_LEFT", 0x0 }, { "ES_CENTER", 0x1 }, { "ES_RIGHT", 0x2 }, { "ES_MULTILINE", 0x4 },
        { "ES_UPPERCASE", 0x8 }, { "ES_LOWERCASE", 0x10 }, { "ES_PASSWORD", 0x20 },
        { "ES_AUTOVSCROLL", 0x40 }, { "ES_AUTOHSCROLL", 0x80 }, { "ES_NOHIDESEL", 0x100 },
        { "ES_OEMCONVERT", 0x400 }, { "ES_READONLY", 0x800 }, { "ES_WANTRETURN", 0x1000 },
        { "ES_NUMBER", 0x2000 },
        // Static styles.
        { "SS_LEFT", 0x0 }, { "SS_CENTER", 0x1 }, { "SS_RIGHT", 0x2 }, { "SS_ICON", 0x3 },
        { "SS_BLACKRECT", 0x4 }, { "SS_GRAYRECT", 0x5 }, { "SS_WHITERECT", 0x6 }, { "SS_BLACKFRAME", 0x7 },
        { "SS_GRAYFRAME", 0x8 }, { "SS_WHITEFRAME", 0x9 }, { "SS_USERITEM", 0xA }, { "SS_SIMPLE", 0xB },
        { "SS_LEFTNOWORDWRAP", 0xC }, { "SS_OWNERDRAW", 0xD }, { "SS_BITMAP", 0xE },
        { "SS_ENHMETAFILE", 0xF }, { "SS_ETCHEDHORZ", 0x10 }, { "SS_ETCHEDVERT", 0x11 },
        { "SS_ETCHEDFRAME", 0x12 }, { "SS_TYPEMASK", 0x1F }, { "SS_REALSIZECONTROL", 0x40 },
        { "SS_NOPREFIX", 0x80 }, { "SS_NOTIFY", 0x100 }, { "SS_CENTERIMAGE", 0x200 },
        { "SS_RIGHTJUST", 0x400 }, { "SS_REALSIZEIMAGE", 0x800 }, { "SS_SUNKEN", 0x1000 },
        { "SS_EDITCONTROL", 0x2000 }, { "SS_ENDELLIPSIS", 0x4000 }, { "SS_PATHELLIPSIS", 0x8000 },
        { "SS_WORDELLIPSIS", 0xC000 }, { "SS_ELLIPSISMASK", 0xC000 },
        // List box styles.
        { "LBS_NOTIFY", 0x1 }, { "LBS_SORT", 0x2 }, { "LBS_NOREDRAW", 0x4 }, { "LBS_MULTIPLESEL", 0x8 },
        { "LBS_OWNERDRAWFIXED", 0x10 }, { "LBS_OWNERDRAWVARIABLE", 0x20 }, { "LBS_HASSTRINGS", 0x40 },
        { "LBS_USETABSTOPS", 0x80 }, { "LBS_NOINTEGRALHEIGHT", 0x100 }, { "LBS_MULTICOLUMN", 0x200 },
        { "LBS_WANTKEYBOARDINPUT", 0x400 }, { "LBS_EXTENDEDSEL", 0x800 },
        { "LBS_DISABLENOSCROLL", 0x1000 }, { "LBS_NODATA", 0x2000 }, { "LBS_NOSEL", 0x4000 },
        { "LBS_COMBOBOX", 0x8000 }, { "LBS_STANDARD", 0x00A00003 },
        // Combo box styles.
        { "CBS_SIMPLE", 0x1 }, { "CBS_DROPDOWN", 0x2 }, { "CBS_DROPDOWNLIST", 0x3 },
        { "CBS_OWNERDRAWFIXED", 0x10 }, { "CBS_OWNERDRAWVARIABLE", 0x20 }, { "CBS_AUTOHSCROLL", 0x40 },
        { "CBS_OEMCONVERT", 0x80 }, { "CBS_SORT", 0x100 }, { "CBS_HASSTRINGS", 0x200 },
        { "CBS_NOINTEGRALHEIGHT", 0x400 }, { "CBS_DISABLENOSCROLL", 0x800 }, { "CBS_UPPERCASE", 0x2000 },
        { "CBS_LOWERCASE", 0x4000 },
        // Scroll bar styles.
        { "SBS_HORZ", 0x0 }, { "SBS_VERT", 0x1 }, { "SBS_TOPALIGN", 0x2 }, { "SBS_LEFTALIGN", 0x2 },
        { "SBS_BOTTOMALIGN", 0x4 }, { "SBS_RIGHTALIGN", 0x4 }, { "SBS_SIZEBOXTOPLEFTALIGN", 0x2 },
        { "SBS_SIZEBOXBOTTOMRIGHTALIGN", 0x4 }, { "SBS_SIZEBOX", 0x8 }, { "SBS_SIZEGRIP", 0x10 },
        // Menu item types and states (MENUEX).
        { "MFT_STRING", 0x0 }, { "MFT_BITMAP", 0x4 }, { "MFT_MENUBARBREAK", 0x20 },
        { "MFT_MENUBREAK", 0x40 }, { "MFT_OWNERDRAW", 0x100 }, { "MFT_RADIOCHECK", 0x200 },
        { "MFT_SEPARATOR", 0x800 }, { "MFT_RIGHTORDER", 0x2000 }, { "MFT_RIGHTJUSTIFY", 0x4000 },
        { "MFS_GRAYED", 0x3 }, { "MFS_DISABLED", 0x3 }, { "MFS_CHECKED", 0x8 }, { "MFS_HILITE", 0x80 },
        { "MFS_ENABLED", 0x0 }, { "MFS_UNCHECKED", 0x0 }, { "MFS_UNHILITE", 0x0 }, { "MFS_DEFAULT", 0x1000 },
        // Virtual keys.
        { "VK_LBUTTON", 0x01 }, { "VK_RBUTTON", 0x02 }, { "VK_CANCEL", 0x03 }, { "VK_MBUTTON", 0x04 },
        { "VK_BACK", 0x08 }, { "VK_TAB", 0x09 }, { "VK_CLEAR", 0x0C }, { "VK_RETURN", 0x0D },
        { "VK_SHIFT", 0x10 }, { "VK_CONTROL", 0x11 }, { "VK_MENU", 0x12 }, { "VK_PAUSE", 0x13 },
        { "VK_CAPITAL", 0x14 }, { "VK_ESCAPE", 0x1B }, { "VK_SPACE", 0x20 }, { "VK_PRIOR", 0x21 },
        { "VK_NEXT", 0x22 }, { "VK_END", 0x23 }, { "VK_HOME", 0x24 }, { "VK_LEFT", 0x25 }, { "VK_UP", 0x26 },
        { "VK_RIGHT", 0x27 }, { "VK_DOWN", 0x28 }, { "VK_SELECT", 0x29 }, { "VK_PRINT", 0x2A },
        { "VK_EXECUTE", 0x2B }, { "VK_SNAPSHOT", 0x2C }, { "VK_INSERT", 0x2D }, { "VK_DELETE", 0x2E },
        { "VK_HELP", 0x2F }, { "VK_LWIN", 0x5B }, { "VK_RWIN", 0x5C }, { "VK_APPS", 0x5D },
        { "VK_NUMPAD0", 0x60 }, { "VK_NUMPAD1", 0x61 }, { "VK_NUMPAD2", 0x62 }, { "VK_NUMPAD3", 0x63 },
        { "VK_NUMPAD4", 0x64 }, { "VK_NUMPAD5", 0x65 }, { "VK_NUMPAD6", 0x66 }, { "VK_NUMPAD7", 0x67 },
        { "VK_NUMPAD8", 0x68 }, { "VK_NUMPAD9", 0x69 }, { "VK_MULTIPLY", 0x6A }, { "VK_ADD", 0x6B },
        { "VK_SEPARATOR", 0x6C }, { "VK_SUBTRACT", 0x6D }, { "VK_DECIMAL", 0x6E }, { "VK_DIVIDE", 0x6F },
        { "VK_F1", 0x70 }, { "VK_F2", 0x71 }, { "VK_F3", 0x72 }, { "VK_F4", 0x73 }, { "VK_F5", 0x74 },
        { "VK_F6", 0x75 }, { "VK_F7", 0x76 }, { "VK_F8", 0x77 }, { "VK_F9", 0x78 }, { "VK_F10", 0x79 },
        { "VK_F11", 0x7A }, { "VK_F12", 0x7B }, { "VK_F13", 0x7C }, { "VK_F14", 0x7D }, { "VK_F15", 0x7E },
        { "VK_F16", 0x7F }, { "VK_F17", 0x80 }, { "VK_F18", 0x81 }, { "VK_F19", 0x82 }, { "VK_F20", 0x83 },
        { "VK_F21", 0x84 }, { "VK_F22", 0x85 }, { "VK_F23", 0x86 }, { "VK_F24", 0x87 },
        { "VK_NUMLOCK", 0x90 }, { "VK_SCROLL", 0x91 }, { "VK_OEM_1", 0xBA }, { "VK_OEM_PLUS", 0xBB },
        { "VK_OEM_COMMA", 0xBC }, { "VK_OEM_MINUS", 0xBD }, { "VK_OEM_PERIOD", 0xBE }, { "VK_OEM_2", 0xBF },
        { "VK_OEM_3", 0xC0 }, { "VK_OEM_4", 0xDB }, { "VK_OEM_5", 0xDC }, { "VK_OEM_6", 0xDD },
        { "VK_OEM_7", 0xDE },
        // Languages and sublanguages for LANGUAGE statements.
        { "LANG_NEUTRAL", 0x00 }, { "LANG_CHINESE", 0x04 }, { "LANG_GERMAN", 0x07 }, { "LANG_ENGLISH", 0x09 },
        { "LANG_SPANISH", 0x0A }, { "LANG_FRENCH", 0x0C }, { "LANG_ITALIAN", 0x10 },
        { "LANG_JAPANESE", 0x11 }, { "LANG_KOREAN", 0x12 }, { "LANG_DUTCH", 0x13 },
        { "LANG_POLISH", 0x15 }, { "LANG_PORTUGUESE", 0x16 }, { "LANG_RUSSIAN", 0x19 },
        { "SUBLANG_NEUTRAL", 0x00 }, { "SUBLANG_DEFAULT", 0x01 }, { "SUBLANG_SYS_DEFAULT", 0x02 },
        { "SUBLANG_ENGLISH_US", 0x01 }, { "SUBLANG_ENGLISH_UK", 0x02 }, { "SUBLANG_GERMAN", 0x01 },
        { "SUBLANG_FRENCH", 0x01 }, { "SUBLANG_SPANISH", 0x01 }, { "SUBLANG_ITALIAN", 0x01 },
        { "SUBLANG_DUTCH", 0x01 }, { "SUBLANG_PORTUGUESE_BRAZILIAN", 0x01 },
        { "SUBLANG_PORTUGUESE", 0x02 }, { "SUBLANG_JAPANESE_JAPAN", 0x01 },
        { "SUBLANG_CHINESE_TRADITIONAL", 0x01 }, { "SUBLANG_CHINESE_SIMPLIFIED", 0x02 },
        // Standard dialog ids.
        { "IDOK", 1 }, { "IDCANCEL", 2 }, { "IDABORT", 3 }, { "IDRETRY", 4 }, { "IDIGNORE", 5 },
        { "IDYES", 6 }, { "IDNO", 7 }, { "IDCLOSE", 8 }, { "IDHELP", 9 }, { "IDC_STATIC", 0xFFFFFFFF },
    };
    // The match is on the whole string, byte for byte: "WS_CHILD" is found, while "ws_child" or "
    // WS_CHILD" with a leading space is not. An expression isn't taken apart here either, so
    // "WS_CHILD | WS_VISIBLE" passed as one string misses; looked up separately, the two give
    // 0x40000000 and 0x10000000, which combine to 0x50000000. An empty name is an ordinary miss,
    // since no key is empty. Using find keeps the lookup read-only and lets a miss be reported
    // without an exception; operator[] would insert a zero entry for an unknown name and isn't
    // available on a const map at all.
    auto it = table.find(name);
    // A miss has to be told apart from zero, because zero is a real value for many entries:
    // WS_OVERLAPPED, BS_PUSHBUTTON, ES_LEFT, MFT_STRING and LANG_NEUTRAL all map to it. If a miss
    // returned 0, an unlisted name such as LANG_ARABIC would look just like LANG_NEUTRAL and a
    // misspelt style would vanish without notice. Callers should therefore test whether the
    // optional holds a value, not whether the number is non-zero. This check must also stay ahead
    // of the return below, since the end iterator refers to no entry and can't be dereferenced.
    if (it == table.end())
        return std::nullopt;
    // The number is copied into the optional, so the caller holds no reference into the table. It
    // is unsigned and uses the full 32 bits: WS_POPUP is 0x80000000 and IDC_STATIC is 0xFFFFFFFF,
    // the unsigned form of -1. Code that stores the result in a signed 32-bit type sees those two
    // as negative, and code that narrows it to 16 bits turns IDC_STATIC into 0xFFFF while WS_POPUP
    // becomes 0. The value comes back without any range check for a particular field, so width and
    // sign are matters for the caller.
    return it->second;
}

} // namespace rc
