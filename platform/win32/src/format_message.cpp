// FormatMessageA over the system's error texts and the modules' tables.
#include <win32/format_message.h>
#include <win32/global_memory.h>
#include <win32/module.h>

#include "errors.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace lintavo::win32 {

namespace {

// Builds a message by picking a template, expanding it and handing the result to the caller's
// buffer or to a freshly allocated block. FormatMessageA takes the template from the caller's
// string, from a lookup registered for a module, or from the fixed table here, and tries the
// module before the table when both are asked for. Expand then walks the template once, drawing
// insert values from Arguments and rendering each with FormatInsert. The registered lookups are
// the state shared between calls, guarded by one mutex; everything else lives on the stack of a
// single call.
struct SystemText {
    DWORD code;
    // Stored without a closing line break, which FormatMessageA adds. It may contain inserts, as
    // the text of 193 does with %1, and then the caller has to pass arguments or ask for inserts
    // to be ignored.
    const char* text;
};

// The texts of the error codes the platform layer sets, as the system words them.
constexpr SystemText kSystemTexts[] = {
    { 0, "The operation completed successfully." },
    { 1, "Incorrect function." },
    { 2, "The system cannot find the file specified." },
    { 3, "The system cannot find the path specified." },
    { 4, "The system cannot open the file." },
    { 5, "Access is denied." },
    { 6, "The handle is invalid." },
    { 8, "Not enough memory resources are available to process this command." },
    { 13, "The data is invalid." },
    { 14, "Not enough memory resources are available to complete this operation." },
    { 17, "The system cannot move the file to a different disk drive." },
    { 18, "There are no more files." },
    { 19, "The media is write protected." },
    { 21, "The device is not ready." },
    { 29, "The system cannot write to the specified device." },
    { 30, "The system cannot read from the specified device." },
    { 31, "A device attached to the system is not functioning." },
    { 32, "The process cannot access the file because it is being used by another process." },
    { 33, "The process cannot access the file because another process has locked a portion of the file." },
    { 38, "Reached the end of the file." },
    { 39, "The disk is full." },
    { 50, "The request is not supported." },
    { 80, "The file exists." },
    { 82, "The directory or file cannot be created." },
    { 87, "The parameter is incorrect." },
    { 109, "The pipe has been ended." },
    { 111, "The file name is too long." },
    { 112, "There is not enough space on the disk." },
    { 120, "This function is not supported on this system." },
    { 122, "The data area passed to a system call is too small." },
    { 123, "The filename, directory name, or volume label syntax is incorrect." },
    { 126, "The specified module could not be found." },
    { 127, "The specified procedure could not be found." },
    { 131, "An attempt was made to move the file pointer before the beginning of the file." },
    { 145, "The directory is not empty." },
    { 158, "The segment is already unlocked." },
    { 161, "The specified path is invalid." },
    { 170, "The requested resource is in use." },
    { 183, "Cannot create a file when that file already exists." },
    { 193, "%1 is not a valid Win32 application." },
    { 203, "The system could not find the environment option that was entered." },
    { 206, "The filename or extension is too long." },
    { 234, "More data is available." },
    { 258, "The wait operation timed out." },
    { 259, "No more data is available." },
    { 267, "The directory name is invalid." },
    { 288, "Attempt to release mutex not owned by caller." },
    { 298, "Too many posts were made to a semaphore." },
    { 317, "The system cannot find message text for message number 0x%1 in the message file for %2." },
    { 998, "Invalid access to memory location." },
    { 1004, "Invalid flags." },
    { 1009, "The configuration registry database is corrupt." },
    { 1010, "The configuration registry key is invalid." },
    { 1011, "The configuration registry key could not be opened." },
    { 1012, "The configuration registry key could not be read." },
    { 1013, "The configuration registry key could not be written." },
    { 1018, "Illegal operation attempted on a registry key that has been marked for deletion." },
    { 1113, "No mapping for the Unicode character exists in the target multi-byte code page." },
    { 1159, "The message can be used only with synchronous operations." },
    { 1223, "The operation was canceled by the user." },
    { 1400, "Invalid window handle." },
    { 1401, "Invalid menu handle." },
    { 1406, "Cannot create a top-level child window." },
    { 1407, "Cannot find window class." },
    { 1408, "Invalid window; it belongs to other thread." },
    { 1409, "Hot key is already registered." },
    { 1410, "Class already exists." },
    { 1411, "Class does not exist." },
    { 1412, "Class still has open windows." },
    { 1413, "Invalid index." },
    { 1417, "No wildcards were found." },
    { 1418, "Thread does not have a clipboard open." },
    { 1419, "Hot key is not registered." },
    { 1421, "Control ID not found." },
    { 1442, "The window is not a child window." },
    { 1444, "Invalid thread identifier." },
    { 1456, "Menu item not found." },
    { 1460, "This operation returned because the timeout period expired." },
    { 1812, "The specified image file did not contain a resource section." },
    { 1813, "The specified resource type cannot be found in the image file." },
    { 1814, "The specified resource name cannot be found in the image file." },
    { 1815, "The specified resource language ID cannot be found in the image file." },
    { 1921, "The name of the file cannot be resolved by the system." },
};

// Guards the map behind Tables(); hold it for as long as a reference or iterator into the map is
// in use.
std::mutex g_tables_lock;
std::map<HMODULE, MessageTextLookup>& Tables()
{
    // Built on first use, so a module can register its table from a static initializer whatever
    // the initialization order.
    static std::map<HMODULE, MessageTextLookup> tables;
    return tables;
}

const char* SystemTextOf(DWORD code)
{
    // A linear scan that does not rely on the codes being sorted. Code 0 is an ordinary entry, so
    // success has a text as well.
    for (const SystemText& entry : kSystemTexts)
        if (entry.code == code)
            return entry.text;
    // Null is how FormatMessageA learns that the code has no text here; it turns that into
    // ERROR_MR_MID_NOT_FOUND.
    return nullptr;
}

const char* ModuleTextOf(HMODULE module, DWORD code)
{
    // A null module stands for the running program, so a null source in FormatMessageA reads the
    // program's own table.
    if (!module)
        module = ProgramModule();
    std::lock_guard lock(g_tables_lock);
    auto it = Tables().find(module);
    // The lookup runs with g_tables_lock held, and the mutex is not recursive, so a lookup must
    // not call RegisterMessageTable or format a module message itself. The text it answers is read
    // after the lock is released and has to stay valid until then.
    return it == Tables().end() ? nullptr : it->second(code);
}

bool KnownLanguage(DWORD language)
{
    // The texts exist in English only, so just the neutral and US English identifiers pass.
    // MAKELANGID puts the sublanguage above bit 10: neutral with the default sublanguage is
    // 0x0400, US English 0x0409, and plain LANG_ENGLISH 0x09.
    return language == 0 || language == MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT)
        || language == MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT)
        || language == MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US) || language == LANG_ENGLISH;
}

// Where the inserts' values come from.
class Arguments {
public:
    // The same parameter carries two different things: with FORMAT_MESSAGE_ARGUMENT_ARRAY it is
    // really the address of an array of pointer-sized values, otherwise a pointer to a va_list. At
    // most one of the two members is set, and both are null when the caller passed no arguments.
    Arguments(DWORD flags, va_list* list)
        : m_array((flags & FORMAT_MESSAGE_ARGUMENT_ARRAY) ? reinterpret_cast<const DWORD_PTR*>(list) : nullptr)
        , m_list((flags & FORMAT_MESSAGE_ARGUMENT_ARRAY) ? nullptr : list)
    {
    }
    bool Present() const { return m_array || m_list; }
    // The value of insert n (from 1). A va_list is read in order as far as
    // needed, each value a pointer-sized slot (what variadic calls pass).
    DWORD_PTR Get(int n)
    {
        // The array's length is unknown here, so the caller must supply at least as many values as
        // the highest insert number in the text. The same holds for the va_list.
        if (m_array)
            return m_array[n - 1];
        // A va_list can only move forward, so values are kept once read. For "%2 %1" the first
        // call reads two slots and answers the second; the next call finds the first one already
        // in m_read. A repeated insert is served the same way, without consuming another argument.
        while (int(m_read.size()) < n)
            m_read.push_back(va_arg(*m_list, DWORD_PTR));
        return m_read[size_t(n - 1)];
    }

private:
    // Borrowed from the caller, like m_list, so the object must not outlive the FormatMessageA
    // call.
    const DWORD_PTR* m_array;
    va_list* m_list;
    std::vector<DWORD_PTR> m_read;
};

// printf of one insert with its format: flags, width and precision, an
// optional length (h, l, ll, I64, I32, w, z) and the conversion.
bool FormatInsert(std::string& out, const std::string& format, DWORD_PTR value)
{
    // The format is cut into three pieces by position: flags, digits and precision go to spec, the
    // last character is the conversion, and whatever lies between is the length. "08lX" gives spec
    // "%08", length "l" and conversion 'X', which prints as "%08X".
    size_t at = format.find_first_not_of("-+ #0");
    if (at == std::string::npos)
        return false;
    at = format.find_first_not_of("0123456789", at);
    if (at != std::string::npos && format[at] == '.')
        at = format.find_first_not_of("0123456789", at + 1);
    // Only flags, digits or a precision were found, as in "5" or "5.2", so there is no conversion
    // to apply.
    if (at == std::string::npos)
        return false;
    std::string spec = "%" + format.substr(0, at);
    std::string length = format.substr(at, format.size() - 1 - at);
    char conversion = format.back();
    // Only these two lengths select 64 bits. "l" stays at 32 bits because a Win32 long has that
    // size, while the host's long may be wider; the length is therefore never passed on to
    // snprintf but replaced by "ll" or nothing.
    bool wide = length == "ll" || length == "I64";
    // The format comes from the message text, so an unlisted length is refused before any printf
    // format is put together from it.
    if (!(length.empty() || wide || length == "h" || length == "l" || length == "I32" || length == "w"
          || length == "z"))
        return false;
    char buffer[512];
    int written = 0;
    switch (conversion) {
    case 's': {
        // The slot holds the string's address. A null is replaced by visible text, since passing a
        // null pointer for %s is undefined.
        const char* string = value ? reinterpret_cast<const char*>(value) : "(null)";
        written = std::snprintf(buffer, sizeof buffer, (spec + "s").c_str(), string);
        if (written >= int(sizeof buffer)) { // a long string goes in whole
            out += string;
            return true;
        }
        break;
    }
    case 'c':
        written = std::snprintf(buffer, sizeof buffer, (spec + "c").c_str(), int(value));
        break;
    case 'd':
    case 'i':
        // Without a 64-bit length only the low 32 bits of the slot count. A slot of 0xFFFFFFFF
        // prints as -1 with "d" and as 4294967295 with "u".
        written = wide ? std::snprintf(buffer, sizeof buffer, (spec + "lld").c_str(), (long long)(int64_t(value)))
                       : std::snprintf(buffer, sizeof buffer, (spec + "d").c_str(), int(int32_t(value)));
        break;
    case 'u':
    case 'x':
    case 'X':
    case 'o': {
        std::string tail(1, conversion);
        written = wide ? std::snprintf(buffer, sizeof buffer, (spec + "ll" + tail).c_str(), (unsigned long long)(value))
                       : std::snprintf(buffer, sizeof buffer, (spec + tail).c_str(), unsigned(uint32_t(value)));
        break;
    }
    default:
        return false;
    }
    if (written < 0)
        return false;
    // snprintf reports the length it wanted, not what it stored. A number padded to width 600
    // reports 600 while the buffer holds 511 characters and the terminator, so the count is capped
    // to stay inside the buffer.
    out.append(buffer, size_t(std::min<int>(written, int(sizeof buffer) - 1)));
    return true;
}

// Expands the escapes and inserts of a message text; false on a malformed
// insert or one without arguments.
bool Expand(const char* text, DWORD flags, Arguments& arguments, std::string& out)
{
    bool ignore_inserts = flags & FORMAT_MESSAGE_IGNORE_INSERTS;
    // With the full width mask the line breaks written in the text become spaces, and only the %n
    // escape still starts a new line.
    bool join_lines = (flags & FORMAT_MESSAGE_MAX_WIDTH_MASK) == FORMAT_MESSAGE_MAX_WIDTH_MASK;
    for (const char* p = text; *p;) {
        char c = *p;
        if (c == '\r' || c == '\n') {
            if (join_lines) {
                // Steps over the '\r' so that a "\r\n" pair yields one space instead of two.
                if (c == '\r' && p[1] == '\n')
                    ++p;
                out += ' ';
            } else {
                out += c;
            }
            ++p;
            continue;
        }
        if (c != '%') {
            out += c;
            ++p;
            continue;
        }
        char next = p[1];
        // A lone percent sign at the very end is kept. It has to be handled before the steps of
        // two below, which would jump over the terminator.
        if (next == '\0') {
            out += '%';
            ++p;
            continue;
        }
        // "%0" ends the message at once; whatever follows it is dropped, and FormatMessageA adds
        // no line break.
        if (next == '0')
            return true;
        if (next >= '1' && next <= '9') {
            const char* start = p;
            int n = next - '0';
            p += 2;
            // Insert numbers have at most two digits: "%12" is insert 12, and "%123" is insert 12
            // followed by the character '3'. Since the first digit is 1 to 9, n is at least 1, as
            // Arguments::Get needs.
            if (*p >= '0' && *p <= '9')
                n = n * 10 + (*p++ - '0');
            // An insert without a "!format!" part is a string.
            std::string format = "s";
            if (*p == '!') {
                const char* end = std::strchr(p + 1, '!');
                // An opening '!' without its partner makes the whole message fail instead of being
                // printed as it stands.
                if (!end)
                    return false;
                format.assign(p + 1, end);
                p = end + 1;
            }
            if (ignore_inserts) {
                // Copies the insert as written, number and format included, so that the result can
                // go through a later call as a template. Escapes such as %n are still expanded.
                out.append(start, p);
                continue;
            }
            if (!arguments.Present())
                return false;
            if (!FormatInsert(out, format, arguments.Get(n)))
                return false;
            continue;
        }
        p += 2;
        switch (next) {
        case 'n':
            out += "\r\n";
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        default:
            out += next; // "%%", "% ", "%.", "%!" and any other character stand for themselves
            break;
        }
    }
    return true;
}

} // namespace

void RegisterMessageTable(HMODULE module, MessageTextLookup lookup)
{
    std::lock_guard lock(g_tables_lock);
    // An empty lookup withdraws the module's table, and a second registration replaces the first.
    // The module is stored as given: a null is not mapped to the running program here, as
    // ModuleTextOf does when reading.
    if (lookup)
        Tables()[module] = lookup;
    else
        Tables().erase(module);
}

} // namespace lintavo::win32

using namespace lintavo::win32;

DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD message_id, DWORD language_id, LPSTR buffer, DWORD size,
                     va_list* arguments)
{
    if (!buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The low bits of the flags hold a line width. Only 0 (keep the text's breaks) and the full
    // mask (join lines) are supported; wrapping at a given column is refused.
    DWORD width = flags & FORMAT_MESSAGE_MAX_WIDTH_MASK;
    if (width != 0 && width != FORMAT_MESSAGE_MAX_WIDTH_MASK) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char* text = nullptr;
    if (flags & FORMAT_MESSAGE_FROM_STRING) {
        text = static_cast<const char*>(source);
        if (!text) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    } else {
        if (!(flags & (FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // Checked only for looked-up texts; a string passed by the caller has no language.
        if (!KnownLanguage(language_id)) {
            SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
            return 0;
        }
        if (flags & FORMAT_MESSAGE_FROM_HMODULE)
            text = ModuleTextOf(static_cast<HMODULE>(const_cast<void*>(source)), message_id);
        // The system's table is a fallback: with both flags set, a module's text for the same code
        // wins.
        if (!text && (flags & FORMAT_MESSAGE_FROM_SYSTEM)) {
            text = SystemTextOf(message_id);
        }
        if (!text) {
            SetLastError(ERROR_MR_MID_NOT_FOUND);
            return 0;
        }
    }
    // Expanded in full before the output is touched, so that a malformed insert or a buffer that
    // is too small leaves the caller's buffer unchanged.
    std::string expanded;
    Arguments values(flags, arguments);
    if (!Expand(text, flags, values, expanded)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // System and module texts end with a line break, as the system's do.
    if (!(flags & FORMAT_MESSAGE_FROM_STRING) && width == 0 && !expanded.ends_with("\r\n")
        && std::strstr(text, "%0") == nullptr)
        expanded += "\r\n";
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        // In this mode size is a minimum, not a limit: a 19-character message needs 20 bytes, but
        // a size of 100 allocates 100.
        SIZE_T bytes = std::max<SIZE_T>(expanded.size() + 1, size);
        // A fixed block's handle is its address, so the caller can pass the pointer it receives
        // straight to LocalFree, and must do so to release it.
        HLOCAL block = LocalAlloc(LMEM_FIXED, bytes);
        if (!block) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        char* target = static_cast<char*>(LocalLock(block));
        // In this mode buffer is not a character buffer but the address of the caller's LPSTR,
        // which receives the new block.
        std::memcpy(target, expanded.c_str(), expanded.size() + 1);
        *reinterpret_cast<LPSTR*>(buffer) = target;
        return DWORD(expanded.size());
    }
    // The terminator needs room too. Code 5 expands to "Access is denied." and a line break, 19
    // characters, so a size of 19 fails and 20 succeeds with the answer 19.
    if (expanded.size() + 1 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, expanded.c_str(), expanded.size() + 1);
    return DWORD(expanded.size());
}
