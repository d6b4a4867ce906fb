// Resources: the data that the resource compiler links into a program or a
// shared library (string tables, dialog and menu templates, accelerator
// tables, bitmaps, icons, custom data), found by module handle.
//
// A module handle (HMODULE, HINSTANCE) is the base address of the loaded
// object, as on Windows; NULL means the program. Each generated resource
// source registers its table, at static initialisation, under the base
// address of the object it is linked into, and removes it again when that
// object is unloaded, so a language module loaded with LoadLibraryA is found
// by the handle LoadLibraryA returns.
#pragma once

#include <win32/types.h>

#include <stddef.h>
#include <stdint.h>

#ifndef MAKEINTRESOURCEA
#define MAKEINTRESOURCEA(i) ((LPSTR)(ULONG_PTR)((WORD)(i)))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#endif

#ifndef RT_CURSOR
#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_FONTDIR MAKEINTRESOURCEA(7)
#define RT_FONT MAKEINTRESOURCEA(8)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_MESSAGETABLE MAKEINTRESOURCEA(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCEA(12)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#define RT_VERSION MAKEINTRESOURCEA(16)
#define RT_HTML MAKEINTRESOURCEA(23)
#define RT_MANIFEST MAKEINTRESOURCEA(24)
#endif
// The framework's own resource types.
#ifndef RT_TOOLBAR
#define RT_DLGINIT MAKEINTRESOURCEA(240)
#define RT_TOOLBAR MAKEINTRESOURCEA(241)
#endif

// The layouts of the compiled resources. All numbers are little-endian; a
// text is UTF-16 ending with a zero unit; an "id" is either 0xFFFF followed
// by a 16-bit number, or a text (an empty text, a single 0, means none).
// These are the Windows binary layouts, so that readers written for them
// work unchanged.
//
// RT_STRING, name (id / 16) + 1: sixteen strings, ids (name - 1) * 16 to
//   (name - 1) * 16 + 15, each a 16-bit count of UTF-16 units and the units
//   (no terminator); an absent string has count 0.
// RT_BITMAP: the bitmap file without its 14-byte file header, that is a
//   BITMAPINFOHEADER, the colour table and the pixels.
// RT_ICON / RT_CURSOR: one image each (a cursor starts with its hot spot, two
//   16-bit values); RT_GROUP_ICON / RT_GROUP_CURSOR: reserved 0, type (1 icon,
//   2 cursor), count, then per image 14 bytes: icon width, height, colours
//   and reserved as bytes (a cursor: width, height as 16-bit values), planes,
//   bits per pixel, the 32-bit size of the image, the 16-bit image id.
// RT_DIALOG written as DIALOG: style 32, extended style 32, item count 16,
//   x, y, cx, cy 16 each (dialog units), menu id, class id, title text, and
//   with DS_SETFONT the point size 16 and the face text. Each item starts on
//   a 4-byte boundary: style 32, extended style 32, x, y, cx, cy 16 each,
//   control id 16, class id (0x0080 button, 0x0081 edit, 0x0082 static,
//   0x0083 list box, 0x0084 scroll bar, 0x0085 combo box, or a class name),
//   title id (a text, or 0xFFFF and a resource number), the count of
//   creation data bytes 16 and the bytes.
// RT_DIALOG written as DIALOGEX: version 16 (1), signature 16 (0xFFFF), help
//   id 32, extended style 32, style 32, item count 16, x, y, cx, cy, menu,
//   class, title; with DS_SETFONT or DS_FIXEDSYS the point size 16, weight
//   16, italic 8, character set 8 and the face text. Each item, 4-byte
//   aligned: help id 32, extended style 32, style 32, x, y, cx, cy 16 each,
//   control id 32, class id, title id, creation data count 16 and the bytes.
// RT_MENU written as MENU: version 16 (0), header size 16 (0), then the
//   items: flags 16 (MF_GRAYED 0x1, MF_DISABLED 0x2, MF_CHECKED 0x8, MF_POPUP
//   0x10, MF_MENUBARBREAK 0x20, MF_MENUBREAK 0x40, MF_HELP 0x4000, MF_END
//   0x80 on the last item of each level); a command item then has its id 16;
//   then the text (a separator: flags 0, id 0, empty text). A pop-up's
//   items follow it directly.
// RT_MENU written as MENUEX: version 16 (1), offset 16 (4), help id 32, then
//   each item 4-byte aligned: type 32, state 32, id 32, flags 16 (0x01 pop-up,
//   0x80 last), text; a pop-up then has, 4-byte aligned, its help id 32 and
//   its items.
// RT_ACCELERATOR: entries of 8 bytes: flags 16 (FVIRTKEY 0x1, FNOINVERT 0x2,
//   FSHIFT 0x4, FCONTROL 0x8, FALT 0x10, 0x80 on the last entry), key 16 (a
//   virtual key, or a character code), command id 16, padding 16.
// RT_TOOLBAR: version 16 (1), image width 16, image height 16, item count
//   16, then the command id 16 of each item, 0 for a separator. The bitmap of
//   the same id holds the images of the other items side by side.

#ifndef MAKELANGID
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#define PRIMARYLANGID(lgid) ((WORD)(lgid)&0x3ff)
#define SUBLANGID(lgid) ((WORD)(lgid) >> 10)
#endif
#ifndef LANG_NEUTRAL
#define LANG_NEUTRAL 0x00
#define SUBLANG_NEUTRAL 0x00
#endif

typedef BOOL(CALLBACK* ENUMRESNAMEPROCA)(HMODULE hModule, LPCSTR lpType, LPSTR lpName, LONG_PTR lParam);

HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
HRSRC FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage);
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
BOOL FreeResource(HGLOBAL hResData);
int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);
BOOL EnumResourceNamesA(HMODULE hModule, LPCSTR lpType, ENUMRESNAMEPROCA lpEnumFunc, LONG_PTR lParam);
inline constexpr auto& FindResource = FindResourceA;
inline constexpr auto& FindResourceEx = FindResourceExA;
inline constexpr auto& LoadString = LoadStringA;
inline constexpr auto& EnumResourceNames = EnumResourceNamesA;

// One resource of a generated table. A name or type is a string (upper case,
// UTF-8) or, when the string is null, a 16-bit id.
struct LintavoResource {
    const char* type_name;
    uint16_t type_id;
    const char* name;
    uint16_t name_id;
    uint16_t language;
    uint32_t size;
    const void* data;
};

// Called by generated sources. The anchor is any address inside the module
// that holds the table; the table stays registered until it is removed.
// These entry points are exported from the program (see
// lintavo_add_resources), so that a language module loaded later registers
// into the program's one directory of resources.
extern "C" void LintavoRegisterResources(const void* anchor, const LintavoResource* table, size_t count);
extern "C" void LintavoUnregisterResources(const LintavoResource* table);

// Registers a generated table for the lifetime of the module's static data.
class LintavoResourceRegistration {
public:
    LintavoResourceRegistration(const LintavoResource* table, size_t count)
        : m_table(table)
    {
        LintavoRegisterResources(this, table, count);
    }
    ~LintavoResourceRegistration() { LintavoUnregisterResources(m_table); }
    LintavoResourceRegistration(const LintavoResourceRegistration&) = delete;
    LintavoResourceRegistration& operator=(const LintavoResourceRegistration&) = delete;

private:
    const LintavoResource* m_table;
};
