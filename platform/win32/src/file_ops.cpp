// Operations on files and folders by name: delete, move, copy, folders,
// attributes.
#include <win32/file.h>
#include <win32/file_fault.h>

#include "errors.h"
#include "path.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lintavo::win32;

namespace {

// Carries out operations on files and folders by name, after turning the names into native paths,
// and reports failure through the last error. A move is a rename where possible; between file
// systems it becomes CopyContents followed by removal of the source. Attributes are derived from
// the file type and the owner's write permission. Delete and move first ask for an arranged
// failure.
bool IsFolder(const std::string& native)
{
    struct stat info { };
    return stat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Uses lstat, so a link whose target is gone still counts as existing. IsFolder follows links
// instead.
bool Exists(const std::string& native)
{
    struct stat info { };
    return lstat(native.c_str(), &info) == 0;
}

// Copies the bytes, permissions and times of one file to a new one. On failure
// the partly written target is removed.
BOOL CopyContents(const std::string& from, const std::string& to, bool fail_if_exists)
{
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return FailOnPath(from);
    struct stat info { };
    // A folder can be opened for reading, so it is caught here, before the target is created or
    // truncated.
    if (fstat(in, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(in);
        return Fail(ERROR_ACCESS_DENIED);
    }
    // Asked before open creates the target; decides after a failure whether the target may be
    // removed.
    bool existed = Exists(to);
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (fail_if_exists ? O_EXCL : 0),
                   info.st_mode & 07777);
    if (out < 0) {
        // close may change errno, so it is kept here and put back for FailOnPath.
        int error_number = errno;
        close(in);
        if (error_number == EEXIST)
            return Fail(ERROR_FILE_EXISTS);
        errno = error_number;
        return FailOnPath(to);
    }
    char buffer[65536];
    bool ok = true;
    int error_number = 0;
    for (;;) {
        ssize_t got = read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got < 0) {
                ok = false;
                error_number = errno;
            }
            break;
        }
        // A write may take only part of the buffer: if 40000 of 65536 bytes go out, the next pass
        // writes the other 25536.
        for (ssize_t done = 0; done < got;) {
            ssize_t put = write(out, buffer + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0) {
                ok = false;
                error_number = errno;
                break;
            }
            done += put;
        }
        if (!ok)
            break;
    }
    if (ok) {
        // The umask may have narrowed the mode given to open, and an existing target kept its own.
        // The times are set after the last write, which would otherwise renew them.
        fchmod(out, info.st_mode & 07777);
        timespec times[2] = { info.st_atim, info.st_mtim };
        futimens(out, times);
    }
    // Some file systems report a failed write only at close. An earlier error is kept in
    // preference to this one.
    if (close(out) != 0 && ok) {
        ok = false;
        error_number = errno;
    }
    close(in);
    if (!ok) {
        // Only a target that was not there before the copy is removed.
        if (!existed)
            unlink(to.c_str());
        return Fail(ErrorFromErrno(error_number));
    }
    return TRUE;
}

} // namespace

BOOL DeleteFileA(LPCSTR name)
{
    std::string native = NativePath(name);
    // Settled before the fault table is asked, so a refused folder does not use up an arranged
    // failure. A link to a folder is refused as well.
    if (IsFolder(native))
        return Fail(ERROR_ACCESS_DENIED);
    if (int provoked = TakeFileFault(native.c_str(), FileOperation::Unlink))
        return Fail(ErrorFromErrno(provoked));
    if (unlink(native.c_str()) != 0)
        return FailOnPath(native);
    return TRUE;
}

BOOL MoveFileA(LPCSTR existing, LPCSTR new_name)
{
    return MoveFileExA(existing, new_name, MOVEFILE_COPY_ALLOWED);
}

BOOL MoveFileExA(LPCSTR existing, LPCSTR new_name, DWORD flags)
{
    if (!existing || !new_name)
        return Fail(ERROR_INVALID_PARAMETER);
    std::string from = NativePath(existing);
    std::string to = NativePath(new_name);
    if (!Exists(from))
        return Fail(NotFoundError(from));
    bool replace = flags & MOVEFILE_REPLACE_EXISTING;
    if (replace && IsFolder(to))
        return Fail(ERROR_ACCESS_DENIED);
    // The target name is asked first; an entry for the source is looked at only if the target has
    // none that fires.
    int provoked = TakeFileFault(to.c_str(), FileOperation::Rename);
    if (!provoked)
        provoked = TakeFileFault(from.c_str(), FileOperation::Rename);
    if (provoked)
        return Fail(ErrorFromErrno(provoked));
    // RENAME_NOREPLACE makes the test for an existing target and the rename one step, so a file
    // made in between is not overwritten.
    int result = replace ? rename(from.c_str(), to.c_str())
                         : renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (result == 0)
        return TRUE;
    if (errno == EEXIST)
        return Fail(ERROR_ALREADY_EXISTS);
    // Only EXDEV, a move between file systems, leads to copying, and only for files: CopyContents
    // cannot take a folder.
    if (errno != EXDEV || !(flags & MOVEFILE_COPY_ALLOWED) || IsFolder(from))
        return FailOnPath(to);
    // Another file system: copy, then remove the original.
    if (!CopyContents(from, to, !replace))
        return FALSE;
    // Flushes the copy before the original is removed, so a crash in between does not lose both.
    if (flags & MOVEFILE_WRITE_THROUGH)
        sync();
    // If this fails, the finished copy stays beside the original although the call returns FALSE.
    if (unlink(from.c_str()) != 0)
        return FailWithErrno();
    return TRUE;
}

BOOL CopyFileA(LPCSTR existing, LPCSTR new_name, BOOL fail_if_exists)
{
    if (!existing || !new_name)
        return Fail(ERROR_INVALID_PARAMETER);
    std::string from = NativePath(existing);
    std::string to = NativePath(new_name);
    struct stat a {
    }, b {};
    // Two names can lead to one file through a link or another spelling; device and inode reveal
    // it. Opening the target with O_TRUNC would empty the source before a byte was read.
    if (stat(from.c_str(), &a) == 0 && stat(to.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return Fail(fail_if_exists ? ERROR_FILE_EXISTS : ERROR_SHARING_VIOLATION);
    return CopyContents(from, to, fail_if_exists);
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES security)
{
    std::string native = NativePath(path);
    // For mkdir, ENOENT means that a parent folder is missing, hence path rather than file not
    // found.
    if (mkdir(native.c_str(), 0777) != 0)
        return errno == ENOENT ? Fail(ERROR_PATH_NOT_FOUND) : FailWithErrno();
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR path)
{
    std::string native = NativePath(path);
    if (rmdir(native.c_str()) != 0) {
        if (errno == ENOTDIR)
            return Fail(ERROR_DIRECTORY);
        return FailOnPath(native);
    }
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR name)
{
    std::string native = NativePath(name);
    struct stat info { };
    if (stat(native.c_str(), &info) != 0) {
        FailOnPath(native);
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (!(info.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    // FILE_ATTRIBUTE_NORMAL stands only alone, when no other attribute applies.
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

BOOL SetFileAttributesA(LPCSTR name, DWORD attributes)
{
    std::string native = NativePath(name);
    struct stat info { };
    if (stat(native.c_str(), &info) != 0)
        return FailOnPath(native);
    mode_t mode = info.st_mode & 07777;
    // Read-only takes the write bits from everyone, but clearing it returns only the owner's: 0664
    // becomes 0444 and then 0644. The other attribute bits are ignored.
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    if (chmod(native.c_str(), mode) != 0)
        return FailWithErrno();
    return TRUE;
}
