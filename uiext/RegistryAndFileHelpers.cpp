// Registry and file helpers: key paths walked one key at a time, and tests
// of files and folders. Path scanning goes through the three multi-byte
// wrappers below; the ANSI code page is UTF-8, where a byte below 0x80 never
// occurs inside a character, so scanning for separators by byte is exact.
#include "uiext/RegistryAndFileHelpers.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Multi-byte text ------------------------------------------------------------

const char* mbs_chr(const char* text, char c)
{
    return std::strchr(text, c);
}
const char* mbs_rchr(const char* text, char c)
{
    return std::strrchr(text, c);
}
// Compares the first count bytes, folding ASCII letters.
int mbs_nbicmp(const char* a, const char* b, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return x < y ? -1 : 1;
        if (!x)
            return 0;
    }
    return 0;
}

bool is_separator(char c)
{
    return c == '\\' || c == '/';
}

// The first separator of either kind at or after text, or null.
const char* first_separator(const char* text)
{
    const char* back = mbs_chr(text, '\\');
    const char* slash = mbs_chr(text, '/');
    if (!back)
        return slash;
    if (!slash)
        return back;
    return back < slash ? back : slash;
}

// The last separator of either kind in text, or null.
const char* last_separator(const char* text)
{
    const char* back = mbs_rchr(text, '\\');
    const char* slash = mbs_rchr(text, '/');
    if (!back)
        return slash;
    if (!slash)
        return back;
    return back > slash ? back : slash;
}

// Copies at most length - 1 bytes of text and a terminator, never cutting
// a character in two.
void copy_terminated(LPSTR buffer, int length, LPCSTR text)
{
    size_t n = std::strlen(text);
    if (n > size_t(length - 1)) {
        n = size_t(length - 1);
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

// Registry path walk ---------------------------------------------------------

// Opens the first component of path under key (creating it when create is
// set), then either recurses with the remainder or hands the last key to
// at_last. The keys opened on the way are closed; the last one is closed
// unless at_last keeps it.
template <typename AtLast>
auto walk(HKEY key, LPCSTR path, REGSAM access, bool create, AtLast at_last, decltype(at_last(HKEY())) failed)
    -> decltype(at_last(HKEY()))
{
    if (!key || !path)
        return failed;
    std::string component(path);
    const char* remainder = nullptr;
    if (const char* slash = mbs_chr(path, '/')) {
        component.resize(size_t(slash - path));
        remainder = slash + 1;
    }
    HKEY opened = nullptr;
    LONG status = RegOpenKeyExA(key, component.c_str(), 0, access, &opened);
    if (status != ERROR_SUCCESS && create)
        status = RegCreateKeyExA(key, component.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &opened,
                                 nullptr);
    if (status != ERROR_SUCCESS)
        return failed;
    if (!remainder)
        return at_last(opened);
    auto result = walk(opened, remainder, access, create, at_last, failed);
    RegCloseKey(opened);
    return result;
}

} // namespace

HKEY RegOpenKeyPath(HKEY root, LPCSTR path, REGSAM access)
{
    return walk(
        root, path, access, false, [](HKEY key) { return key; }, HKEY(nullptr));
}

HKEY RegCreateKeyPath(HKEY root, LPCSTR path, REGSAM access)
{
    return walk(
        root, path, access, true, [](HKEY key) { return key; }, HKEY(nullptr));
}

int RegGetStringValue(HKEY root, LPCSTR path, LPCSTR name, LPCSTR default_value, LPSTR buffer, int buffer_length)
{
    if (!buffer || buffer_length <= 0)
        return 0;
    bool read = walk(
        root, path, KEY_READ, false,
        [&](HKEY key) {
            DWORD size = DWORD(buffer_length);
            LONG status = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size);
            RegCloseKey(key);
            if (status != ERROR_SUCCESS)
                return false;
            // A value stored without its terminator may fill the buffer:
            // then the text ends within it, at a character boundary.
            if (!std::memchr(buffer, 0, size)) {
                size_t n = std::min(size_t(size), size_t(buffer_length - 1));
                if (n < size)
                    while (n > 0 && (static_cast<unsigned char>(buffer[n]) & 0xC0) == 0x80)
                        --n;
                buffer[n] = '\0';
            }
            return true;
        },
        false);
    if (!read)
        copy_terminated(buffer, buffer_length, default_value ? default_value : "");
    return int(std::strlen(buffer));
}

int RegSetStringValue(HKEY root, LPCSTR path, LPCSTR name, LPCSTR text)
{
    if (!text)
        return 0;
    return walk(
        root, path, KEY_WRITE, true,
        [&](HKEY key) {
            size_t length = std::strlen(text);
            LONG status = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), DWORD(length + 1));
            RegCloseKey(key);
            return status == ERROR_SUCCESS ? int(length) : 0;
        },
        0);
}

DWORD RegGetDwordValue(HKEY root, LPCSTR path, LPCSTR name, DWORD default_value)
{
    return walk(
        root, path, KEY_READ, false,
        [&](HKEY key) {
            DWORD value = 0, size = sizeof value;
            LONG status = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size);
            RegCloseKey(key);
            // A shorter value would leave part of the default in place.
            return status == ERROR_SUCCESS && size == sizeof value ? value : default_value;
        },
        default_value);
}

BOOL RegSetDwordValue(HKEY root, LPCSTR path, LPCSTR name, DWORD value)
{
    return walk(
        root, path, KEY_WRITE, false,
        [&](HKEY key) {
            LONG status = RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
            RegCloseKey(key);
            return status == ERROR_SUCCESS ? TRUE : FALSE;
        },
        FALSE);
}

// Files and folders ----------------------------------------------------------

namespace {

// The attributes of the entry the path names, as a listing of its folder
// reports them, or INVALID_FILE_ATTRIBUTES.
DWORD listed_attributes(const std::string& path)
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(path.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return INVALID_FILE_ATTRIBUTES;
    FindClose(find);
    return found.dwFileAttributes;
}

bool is_folder(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// "C:" or "C:" and a separator at the start: a drive, which has no meaning
// here.
bool starts_with_drive(LPCSTR path)
{
    return ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':'
        && (path[2] == '\0' || is_separator(path[2]));
}

bool is_network(LPCSTR path)
{
    return path[0] == '\\' && path[1] == '\\';
}

// Where the folders of a path start, past its root, or null for a path whose
// root has no meaning here (a drive, a share, "\" alone at the start).
const char* folders_of(LPCSTR path)
{
    if (starts_with_drive(path) || is_network(path) || path[0] == '\\')
        return nullptr;
    return path[0] == '/' ? path + 1 : path;
}

} // namespace

BOOL FileExists(LPCSTR path)
{
    if (!path || !*path)
        return FALSE;
    DWORD attributes = listed_attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL DirectoryExists(LPCSTR path)
{
    if (!path || !*path || std::strcmp(path, "\\") == 0 || std::strlen(path) >= MAX_PATH)
        return FALSE;
    if (starts_with_drive(path) || is_network(path))
        return FALSE;
    if (std::strcmp(path, "/") == 0)
        return TRUE;
    std::string folder(path);
    if (is_separator(folder.back()))
        folder.pop_back();
    if (folder.empty())
        return FALSE;
    DWORD attributes = listed_attributes(folder);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL CanCreateDirectoryPath(LPCSTR path)
{
    if (!path || !*path)
        return FALSE;
    const char* start = folders_of(path);
    if (!start)
        return FALSE;
    std::string full(path);
    if (!is_separator(full.back()))
        full += '/';
    size_t from = size_t(start - path);
    if (!first_separator(full.c_str() + from))
        return DirectoryExists(path);
    // Each prefix ending before a separator, shortest first.
    int created = 0;
    std::string made_deepest;
    bool possible = true;
    for (const char* at = first_separator(full.c_str() + from); at; at = first_separator(at + 1)) {
        std::string prefix = full.substr(0, size_t(at - full.c_str()));
        if (prefix.empty() || is_separator(prefix.back()) || is_folder(prefix))
            continue;
        if (!CreateDirectoryA(prefix.c_str(), nullptr)) {
            possible = false;
            break;
        }
        ++created;
        made_deepest = prefix;
    }
    // Remove what this call made, deepest first.
    std::string folder = made_deepest;
    for (int i = 0; i < created; ++i) {
        if (!RemoveDirectoryA(folder.c_str()))
            break;
        const char* cut = last_separator(folder.c_str());
        if (!cut)
            break;
        folder.resize(size_t(cut - folder.c_str()));
        while (!folder.empty() && is_separator(folder.back()))
            folder.pop_back();
    }
    return possible ? TRUE : FALSE;
}

BOOL IsHttpUrl(LPCSTR text)
{
    return text && std::strlen(text) > 5 && mbs_nbicmp(text, "http:", 5) == 0 ? TRUE : FALSE;
}

BOOL IsLongFileName(LPCSTR path)
{
    // Every name is its own short form.
    return FALSE;
}

HRESULT ResolveShortcut(HWND window, LPCSTR shortcut, LPSTR target)
{
    if (!target)
        return E_POINTER;
    target[0] = '\0';
    if (!shortcut || !*shortcut)
        return E_INVALIDARG;
    std::string path(shortcut);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    struct stat link { };
    if (lstat(path.c_str(), &link) != 0)
        return HRESULT(0x80070000u | ERROR_FILE_NOT_FOUND);
    if (!S_ISLNK(link.st_mode))
        return E_FAIL;
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return HRESULT(0x80070000u | (errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED));
    size_t length = std::strlen(resolved);
    HRESULT result = S_OK;
    if (length < MAX_PATH)
        std::memcpy(target, resolved, length + 1);
    else
        result = HRESULT(0x80070000u | ERROR_INSUFFICIENT_BUFFER);
    std::free(resolved);
    return result;
}

DWORD GetFileSizeByName(LPCSTR path)
{
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    DWORD size = GetFileSize(file, nullptr);
    CloseHandle(file);
    return size == INVALID_FILE_SIZE ? 0 : size;
}

BOOL IsDirectoryEmpty(LPCSTR path)
{
    if (!path || !*path)
        return TRUE;
    std::string pattern(path);
    if (!is_separator(pattern.back()))
        pattern += '\\';
    pattern += "*.*";
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return TRUE;
    BOOL empty = TRUE;
    do {
        if (std::strcmp(found.cFileName, ".") != 0 && std::strcmp(found.cFileName, "..") != 0) {
            empty = FALSE;
            break;
        }
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return empty;
}

BOOL CreateDirectoryPath(LPCSTR path)
{
    if (!path || !*path)
        return FALSE;
    if (DirectoryExists(path))
        return TRUE;
    const char* start = folders_of(path);
    if (!start)
        return FALSE;
    std::string full(path);
    while (!full.empty() && is_separator(full.back()))
        full.pop_back();
    full += '/';
    if (full.size() + 1 > MAX_PATH)
        return FALSE;
    size_t from = size_t(start - path);
    for (const char* at = first_separator(full.c_str() + from); at; at = first_separator(at + 1)) {
        std::string prefix = full.substr(0, size_t(at - full.c_str()));
        if (prefix.empty() || is_separator(prefix.back()) || is_folder(prefix))
            continue;
        if (!CreateDirectoryA(prefix.c_str(), nullptr))
            return FALSE;
    }
    return TRUE;
}

BOOL IsPathSeparator(char c)
{
    return is_separator(c);
}

BOOL PathEndsWithSeparator(LPCSTR path)
{
    return path && *path && is_separator(path[std::strlen(path) - 1]);
}

int FindLastPathSeparator(LPCSTR path)
{
    if (!path)
        return -1;
    int last = -1;
    for (int i = 0; path[i]; ++i)
        if (is_separator(path[i]))
            last = i;
    return last;
}

std::string GetPathExtension(LPCSTR path)
{
    if (!path)
        return {};
    const char* name = path + (FindLastPathSeparator(path) + 1);
    const char* dot = mbs_rchr(name, '.');
    return dot ? std::string(dot) : std::string();
}

BOOL PathHasExtension(LPCSTR path, LPCSTR extension)
{
    if (!extension || !*extension)
        return FALSE;
    const std::string own = GetPathExtension(path);
    return !own.empty() && own.size() == std::strlen(extension)
        && mbs_nbicmp(own.c_str(), extension, own.size() + 1) == 0;
}

std::string AbbreviatePath(LPCSTR path, int limit)
{
    if (!path)
        return {};
    const std::string full(path);
    // Characters, not bytes: a continuation byte of UTF-8 starts none.
    int characters = 0;
    for (unsigned char c : full)
        characters += (c & 0xC0) != 0x80;
    if (characters <= limit)
        return full;
    // The first folder ends at the first separator after a leading one.
    const char* from = full.c_str() + (is_separator(full[0]) ? 1 : 0);
    const char* first_end = first_separator(from);
    const int last = FindLastPathSeparator(path);
    if (!first_end || int(first_end - full.c_str()) >= last)
        return full;
    return full.substr(0, size_t(first_end - full.c_str()))
        + "/\xE2\x80\xA6/" /* an ellipsis */ + full.substr(size_t(last) + 1);
}

BOOL SetupForAutoComplete(HWND edit, DWORD flags)
{
    if (!edit)
        return FALSE;
    return SUCCEEDED(SHAutoComplete(edit, flags)) ? TRUE : FALSE;
}
