// Listing a folder by pattern.
#include <win32/file.h>

#include "errors.h"
#include "kernel_object.h"
#include "path.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

using namespace lintavo::win32;

namespace {

// Lists a folder from a snapshot. FindFirstFileA splits the pattern into folder and name, collects
// and sorts the matching entries, returns the first and keeps them all in an object behind the
// handle. FindNextFileA steps through that list by index, so later changes to the folder do not
// show. FindClose removes find handles only.
class FindObject final : public KernelObject {
public:
    FindObject()
        : KernelObject(ObjectKind::Find)
    {
    }
    std::vector<WIN32_FIND_DATAA> entries;
    size_t next = 0;
};

// '*' matches any run of bytes, '?' exactly one; everything else itself.
bool Matches(const char* pattern, const char* name)
{
    // Remembers the latest star and where its run ends. On a mismatch the run grows by one byte
    // and matching resumes after the star: for "*ab" and "aab" the first 'a' leads to a dead end,
    // so the star takes it and "ab" matches the rest.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '?' || (*pattern != '*' && *pattern == *name)) {
            ++pattern;
            ++name;
        } else if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up; trailing stars can still match nothing.
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

// Fills in one entry; false leaves it out of the listing. That happens when the name with its
// final zero does not fit cFileName, or when statx fails, as for a link without a target.
bool Describe(int folder_fd, const char* name, WIN32_FIND_DATAA& data)
{
    size_t length = std::strlen(name);
    if (length >= MAX_PATH)
        return false;
    struct statx info { };
    if (statx(folder_fd, name, 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        return false;
    std::memset(&data, 0, sizeof data);
    if (S_ISDIR(info.stx_mode))
        data.dwFileAttributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (!(info.stx_mode & S_IWUSR))
        data.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    if (!data.dwFileAttributes)
        data.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    FileTimesOf(info, &data.ftCreationTime, &data.ftLastAccessTime, &data.ftLastWriteTime);
    // Folders keep the size of zero set by memset.
    if (!S_ISDIR(info.stx_mode)) {
        data.nFileSizeHigh = DWORD(info.stx_size >> 32);
        data.nFileSizeLow = DWORD(info.stx_size & 0xFFFFFFFFu);
    }
    std::memcpy(data.cFileName, name, length + 1);
    return true;
}

} // namespace

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    if (!pattern || !*pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string native = NativePath(pattern);
    size_t slash = native.find_last_of('/');
    // "a/b*" gives folder "a" and pattern "b*", "/b*" gives "/", and a bare "b*" gives the current
    // folder.
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : native.substr(0, slash));
    std::string name_pattern = slash == std::string::npos ? native : native.substr(slash + 1);
    if (name_pattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // On Windows "*.*" also finds names without a dot, which Matches would demand.
    if (name_pattern == "*.*")
        name_pattern = "*";
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    auto find = std::make_shared<FindObject>();
    while (dirent* entry = readdir(dir)) {
        if (!Matches(name_pattern.c_str(), entry->d_name))
            continue;
        WIN32_FIND_DATAA found;
        if (Describe(dirfd(dir), entry->d_name, found))
            find->entries.push_back(found);
    }
    closedir(dir);
    if (find->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // readdir promises no order. strcmp compares bytes, so "B" comes before "a".
    std::sort(find->entries.begin(), find->entries.end(), [](const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
        return std::strcmp(a.cFileName, b.cFileName) < 0;
    });
    *data = find->entries[0];
    // Entry 0 has just been handed out, so FindNextFileA goes on with entry 1.
    find->next = 1;
    HANDLE handle = InsertObject(find);
    SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data)
{
    auto object = LookupObjectAs<FindObject>(find, ObjectKind::Find);
    if (!object)
        return FALSE;
    if (!data)
        return Fail(ERROR_INVALID_PARAMETER);
    if (object->next >= object->entries.size())
        return Fail(ERROR_NO_MORE_FILES);
    *data = object->entries[object->next++];
    return TRUE;
}

BOOL FindClose(HANDLE find)
{
    return RemoveObject(find, [](ObjectKind kind) { return kind == ObjectKind::Find; });
}
