// The process's directory of resources: every generated table, under the
// base address of the module that holds it, and the lookups over it.
#include <win32/base.h>
#include <win32/module.h>
#include <win32/resource.h>
#include <win32/unicode.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#ifndef ERROR_RESOURCE_ENUM_USER_STOP
// EnumResourceNamesA leaves this as the last error when the callback stops the listing early. The
// guard keeps the value from the headers where they have one.
#define ERROR_RESOURCE_ENUM_USER_STOP 15106L
#endif

namespace {

// The table holds only pointers. The entries belong to the module that registered them, so a Table
// must be taken out before its module is unloaded.
struct Table {
    const void* base;
    const LintavoResource* entries;
    size_t count;
};

// The mutex guards the list of tables, not the entries behind them. An entry's address stays good
// when the vector grows, which is why lookups can hand it out after unlocking.
struct Directory {
    std::mutex mutex;
    std::vector<Table> tables;
};

// The handle of the module (program or shared library) that holds address.
const void* module_containing(const void* address)
{
    HMODULE module = ModuleFromAddress(address);
    return module ? module : lintavo::win32::ProgramModule();
}

// A null module stands for the program itself. Lookups and registration must arrive at the same
// base pointer for one module, because tables are matched by comparing it.
const void* module_base(HMODULE module)
{
    return module ? static_cast<const void*>(module) : lintavo::win32::ProgramModule();
}

// Folds only a to z, whatever the locale, so "icon" equals "ICON" while bytes above 127 must match
// exactly. Testing one terminator is enough, since both characters are equal by then.
bool ascii_equal_nocase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z')
            x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = char(y - 'a' + 'A');
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

// A name or type asked for: an id, "#123" for an id, or a name in any case.
bool matches(LPCSTR wanted, const char* name, uint16_t id)
{
    // An id below 0x10000 travels in the pointer value itself, so this test has to come before
    // anything reads through the pointer. An entry with a name never matches an id.
    if (IS_INTRESOURCE(wanted))
        return !name && id == WORD(ULONG_PTR(wanted));
    // "#123" matches the unnamed entry with id 123. "#", "#12x" and "#70000" match nothing: the
    // first has no digits, the second has text left over, the third is above 0xFFFF. A string that
    // starts with '#' is never compared with names.
    if (wanted[0] == '#') {
        char* end = nullptr;
        unsigned long n = std::strtoul(wanted + 1, &end, 10);
        return !name && end != wanted + 1 && *end == '\0' && n <= 0xFFFF && id == n;
    }
    return name && ascii_equal_nocase(wanted, name);
}

} // namespace

// The one directory of the process. A shared library that carries its own
// copy of this code still reaches the program's directory, because the
// program exports this entry point and the dynamic linker binds every
// module's calls to the first definition. It is never destroyed, so modules
// unloaded during exit can still remove their tables.
extern "C" __attribute__((visibility("default"))) void* LintavoResourceDirectory()
{
    // Created on the first call, so a module that registers a table during static initialisation
    // finds the directory ready whatever the order of initialisers.
    static Directory* directory = new Directory;
    return directory;
}

namespace {

Directory& directory()
{
    return *static_cast<Directory*>(LintavoResourceDirectory());
}

// Scans every table of the module and returns at once on an exact language match. Otherwise it
// falls back to an entry with the same primary language, then, if any_language is set, to whatever
// language there is. The result points into the module's own table and is valid only while that
// module stays loaded.
const LintavoResource* find(HMODULE module, LPCSTR type, LPCSTR name, WORD language, bool any_language)
{
    if (!type || !name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const void* base = module_base(module);
    Directory& d = directory();
    std::lock_guard<std::mutex> lock(d.mutex);
    bool module_found = false, type_found = false;
    const LintavoResource* primary_match = nullptr;
    const LintavoResource* any_match = nullptr;
    for (const Table& t : d.tables) {
        if (t.base != base)
            continue;
        module_found = true;
        for (size_t i = 0; i < t.count; ++i) {
            const LintavoResource& r = t.entries[i];
            if (!matches(type, r.type_name, r.type_id))
                continue;
            type_found = true;
            if (!matches(name, r.name, r.name_id))
                continue;
            if (r.language == language)
                return &r;
            // Keeps the first entry that shares the primary language: a request for 0x0809 accepts
            // 0x0409, because the low ten bits of both are 0x009. The scan goes on, as an exact
            // match may still follow.
            if (!primary_match && PRIMARYLANGID(r.language) == PRIMARYLANGID(language))
                primary_match = &r;
            // The first entry is kept as a last resort, but a language-neutral one replaces it
            // when any language will do.
            if (!any_match || (any_language && PRIMARYLANGID(r.language) == LANG_NEUTRAL))
                any_match = &r;
        }
    }
    if (primary_match && PRIMARYLANGID(language) != LANG_NEUTRAL)
        return primary_match;
    if (any_match && any_language)
        return any_match;
    // The error names the deepest level reached: no table for the module, no entry of the type, or
    // a type without the wanted name and language.
    SetLastError(!module_found     ? ERROR_RESOURCE_DATA_NOT_FOUND
                     : !type_found ? ERROR_RESOURCE_TYPE_NOT_FOUND
                                   : ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void
LintavoRegisterResources(const void* anchor, const LintavoResource* table, size_t count)
{
    const void* base = module_containing(anchor);
    Directory& d = directory();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.tables.push_back({ base, table, count });
}

extern "C" __attribute__((visibility("default"))) void LintavoUnregisterResources(const LintavoResource* table)
{
    Directory& d = directory();
    std::lock_guard<std::mutex> lock(d.mutex);
    // Removes every record of this table, so a table registered twice goes completely. An unknown
    // table changes nothing.
    d.tables.erase(std::remove_if(d.tables.begin(), d.tables.end(), [&](const Table& t) { return t.entries == table; }),
                   d.tables.end());
}

HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType)
{
    return reinterpret_cast<HRSRC>(
        const_cast<LintavoResource*>(find(hModule, lpType, lpName, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), true)));
}

// Only a neutral language lets the search settle for an unrelated one. A specific language can
// still be answered by another variant of the same primary language. Note that type comes before
// name here, the reverse of FindResourceA.
HRSRC FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage)
{
    return reinterpret_cast<HRSRC>(const_cast<LintavoResource*>(
        find(hModule, lpType, lpName, wLanguage, PRIMARYLANGID(wLanguage) == LANG_NEUTRAL)));
}

HGLOBAL LoadResource(HMODULE, HRSRC hResInfo)
{
    if (!hResInfo) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The handle is the address of the table entry and the returned HGLOBAL is the data pointer
    // itself, so nothing is copied and LockResource can return its argument unchanged.
    return const_cast<void*>(reinterpret_cast<const LintavoResource*>(hResInfo)->data);
}

LPVOID LockResource(HGLOBAL hResData)
{
    return hResData;
}

DWORD SizeofResource(HMODULE, HRSRC hResInfo)
{
    if (!hResInfo) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return reinterpret_cast<const LintavoResource*>(hResInfo)->size;
}

BOOL FreeResource(HGLOBAL)
{
    // Resources live as long as their module; there is nothing to free.
    return FALSE;
}

// Finds the block that holds the string, walks to the string inside it, converts it to UTF-8 and
// copies what fits. The result counts bytes without the terminator, not characters. Once the
// arguments are accepted, the buffer holds an empty string on every failure.
int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax)
{
    if (!lpBuffer || cchBufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    lpBuffer[0] = '\0';
    WORD id = LOWORD(uID);
    // Blocks are numbered from 1 and hold 16 ids each. Id 37 gives 37 >> 4 = 2, hence block 3, and
    // 37 & 15 = 5 picks the sixth string in it.
    HRSRC found = FindResourceA(reinterpret_cast<HMODULE>(hInstance), MAKEINTRESOURCEA((id >> 4) + 1), RT_STRING);
    if (!found)
        return 0;
    // A block holds 16 strings, each a count of UTF-16 units and the units.
    const auto* r = reinterpret_cast<const LintavoResource*>(found);
    const auto* bytes = static_cast<const unsigned char*>(r->data);
    size_t at = 0;
    size_t length = 0;
    // Strings have different lengths, so the wanted one is reached by stepping over those before
    // it. At the break, at points to the first unit of that string and length is its number of
    // units.
    for (unsigned i = 0;; ++i) {
        if (at + 2 > r->size)
            return 0;
        length = size_t(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
        // Dividing the remaining bytes avoids an overflow from doubling length. It also keeps at
        // within size, so the subtraction cannot wrap on the next round.
        if (length > (r->size - at) / 2)
            return 0;
        if (i == (id & 15u))
            break;
        at += length * 2;
    }
    // An empty slot in a block cannot be told from a string that was never defined, so both are
    // reported as not found.
    if (length == 0) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    std::u16string units(length, u'\0');
    // Units are put together from single bytes, low byte first, so the data needs no two-byte
    // alignment and the host's byte order does not matter.
    for (size_t k = 0; k < length; ++k)
        units[k] = char16_t(bytes[at + 2 * k] | (bytes[at + 2 * k + 1] << 8));
    int needed = WideCharToMultiByte(CP_UTF8, 0, units.data(), int(length), nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return 0;
    std::string text(size_t(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, units.data(), int(length), text.data(), needed, nullptr, nullptr);
    // Truncated to the buffer, as Windows does, but never inside a character.
    size_t n = std::min(text.size(), size_t(cchBufferMax - 1));
    // Backs up while the first byte left out is a UTF-8 continuation byte. With a buffer of 3 and
    // the bytes 61 C3 A9 62, n starts at 2, where A9 is a continuation, and drops to 1, so only 61
    // is copied.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(lpBuffer, text.data(), n);
    lpBuffer[n] = '\0';
    return int(n);
}

BOOL EnumResourceNamesA(HMODULE hModule, LPCSTR lpType, ENUMRESNAMEPROCA lpEnumFunc, LONG_PTR lParam)
{
    if (!lpType || !lpEnumFunc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Gathered first, so that the callback may look resources up itself.
    std::vector<const LintavoResource*> names;
    const void* base = module_base(hModule);
    {
        Directory& d = directory();
        // The lock ends with this block. The mutex is not recursive, so a callback that called
        // FindResourceA while it was held would deadlock.
        std::lock_guard<std::mutex> lock(d.mutex);
        for (const Table& t : d.tables) {
            if (t.base != base)
                continue;
            for (size_t i = 0; i < t.count; ++i) {
                const LintavoResource& r = t.entries[i];
                if (!matches(lpType, r.type_name, r.type_id))
                    continue;
                // One name can appear once per language, and in several tables of the module, yet
                // the callback should see it once. Named entries are compared by text and unnamed
                // ones by id.
                bool seen = std::any_of(names.begin(), names.end(), [&](const LintavoResource* o) {
                    return o->name ? (r.name && std::strcmp(o->name, r.name) == 0)
                                   : (!r.name && o->name_id == r.name_id);
                });
                if (!seen)
                    names.push_back(&r);
            }
        }
    }
    if (names.empty()) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    for (const LintavoResource* r : names) {
        LPSTR name = r->name ? const_cast<LPSTR>(r->name) : MAKEINTRESOURCEA(r->name_id);
        if (!lpEnumFunc(hModule, lpType, name, lParam)) {
            SetLastError(ERROR_RESOURCE_ENUM_USER_STOP);
            return FALSE;
        }
    }
    return TRUE;
}
