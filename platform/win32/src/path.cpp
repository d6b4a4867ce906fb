// Path mapping, the private temporary folder, full paths and the current
// folder.
#include <win32/file.h>

#include "errors.h"
#include "path.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace lintavo::win32 {

std::string NativePath(const char* path)
{
    std::string native = path ? path : "";
    for (char& c : native)
        if (c == '\\')
            c = '/';
    return native;
}

DWORD DeliverPath(const std::string& text, DWORD buffer_length, LPSTR buffer)
{
    if (text.size() + 1 > buffer_length || !buffer)
        return DWORD(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return DWORD(text.size());
}

DWORD NotFoundError(const std::string& native_path)
{
    size_t slash = native_path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return ERROR_FILE_NOT_FOUND;
    struct stat info { };
    std::string folder = native_path.substr(0, slash);
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return ERROR_PATH_NOT_FOUND;
    return ERROR_FILE_NOT_FOUND;
}

BOOL FailOnPath(const std::string& native_path)
{
    int error_number = errno;
    if (error_number == ENOENT)
        return Fail(NotFoundError(native_path));
    return Fail(ErrorFromErrno(error_number));
}

std::string PrivateTempFolder()
{
    std::string folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        folder = std::string(runtime) + "/lintavo";
    } else {
        const char* tmp = std::getenv("TMPDIR");
        std::string base = (tmp && tmp[0] == '/') ? tmp : "/tmp";
        while (base.size() > 1 && base.back() == '/')
            base.pop_back();
        folder = base + "/lintavo-" + std::to_string(geteuid());
    }
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        FailWithErrno();
        return {};
    }
    // Whether just made or already there, the folder must be ours, a real
    // folder and closed to others: anything else may be someone's trap.
    struct stat info { };
    if (lstat(folder.c_str(), &info) != 0) {
        FailWithErrno();
        return {};
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return {};
    }
    if ((info.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) {
        FailWithErrno();
        return {};
    }
    return folder;
}

} // namespace lintavo::win32

using namespace lintavo::win32;

DWORD GetTempPathA(DWORD buffer_length, LPSTR buffer)
{
    std::string folder = PrivateTempFolder();
    if (folder.empty())
        return 0;
    return DeliverPath(folder + "/", buffer_length, buffer);
}

UINT GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR temp_file_name)
{
    if (!path || !temp_file_name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string folder = path;
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    std::string start = std::string(prefix ? prefix : "").substr(0, 3);
    auto name_for = [&](UINT number) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%X.TMP", number & 0xFFFFu);
        return folder + start + digits;
    };
    auto deliver = [&](const std::string& name) {
        if (name.size() + 1 > MAX_PATH) {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return false;
        }
        std::memcpy(temp_file_name, name.c_str(), name.size() + 1);
        return true;
    };
    if (unique != 0)
        return deliver(name_for(unique)) ? (unique & 0xFFFFu) : 0;
    // Try the numbers from a point that differs between calls until a name
    // is free; the file is created so that the name stays taken.
    UINT first = (GetTickCount() ^ UINT(getpid())) & 0xFFFFu;
    for (UINT step = 0; step < 0xFFFFu; ++step) {
        UINT number = (first + step) % 0xFFFFu + 1;
        std::string name = name_for(number);
        std::string native = NativePath(name.c_str());
        int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            if (!deliver(name)) {
                unlink(native.c_str());
                return 0;
            }
            return number;
        }
        if (errno != EEXIST) {
            FailOnPath(native);
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

DWORD GetCurrentDirectoryA(DWORD buffer_length, LPSTR buffer)
{
    std::vector<char> folder(4096);
    while (!getcwd(folder.data(), folder.size())) {
        if (errno != ERANGE || folder.size() > (1u << 20)) {
            FailWithErrno();
            return 0;
        }
        folder.resize(folder.size() * 2);
    }
    return DeliverPath(folder.data(), buffer_length, buffer);
}

BOOL SetCurrentDirectoryA(LPCSTR path)
{
    std::string native = NativePath(path);
    if (chdir(native.c_str()) != 0)
        return errno == ENOENT ? Fail(ERROR_FILE_NOT_FOUND) : FailWithErrno();
    return TRUE;
}

DWORD GetFullPathNameA(LPCSTR name, DWORD buffer_length, LPSTR buffer, LPSTR* file_part)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    std::string native = NativePath(name);
    std::string full;
    if (native[0] == '/') {
        full = native;
    } else {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) {
            FailWithErrno();
            return 0;
        }
        full = std::string(cwd) + "/" + native;
    }
    // Fold ".", ".." and repeated separators without touching the disk, as
    // the original does; a trailing separator is kept.
    bool trailing = full.back() == '/';
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < full.size()) {
        size_t next = full.find('/', i);
        if (next == std::string::npos)
            next = full.size();
        std::string part = full.substr(i, next - i);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = next + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    if (result.empty() || (trailing && !parts.empty()))
        result += "/";
    DWORD length = DeliverPath(result, buffer_length, buffer);
    if (file_part && length == result.size()) {
        size_t last = result.find_last_of('/');
        *file_part = (result.back() == '/') ? nullptr : buffer + last + 1;
    }
    return length;
}

BOOL GetDiskFreeSpaceExA(LPCSTR directory, PULARGE_INTEGER free_to_caller, PULARGE_INTEGER total,
                         PULARGE_INTEGER total_free)
{
    std::string native = directory ? NativePath(directory) : std::string(".");
    struct statvfs info { };
    if (statvfs(native.c_str(), &info) != 0)
        return FailOnPath(native);
    if (free_to_caller)
        free_to_caller->QuadPart = ULONGLONG(info.f_bavail) * info.f_frsize;
    if (total)
        total->QuadPart = ULONGLONG(info.f_blocks) * info.f_frsize;
    if (total_free)
        total_free->QuadPart = ULONGLONG(info.f_bfree) * info.f_frsize;
    return TRUE;
}
