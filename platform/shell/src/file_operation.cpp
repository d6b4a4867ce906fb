// Copying, moving and deleting lists of files for the shell's file operation.
#include <shellapi.h>
#include <win32/file_fault.h>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

using lintavo::win32::FileOperation;
using lintavo::win32::TakeFileFault;

namespace {

// Changes each backslash to a slash and leaves everything else alone, so "a\b.txt" becomes
// "a/b.txt". The length stays the same.
std::string Native(const char* path)
{
    std::string native(path);
    for (char& c : native)
        if (c == '\\')
            c = '/';
    return native;
}

// The paths of a list ended by an empty entry.
std::vector<std::string> SplitList(const char* list)
{
    std::vector<std::string> paths;
    if (!list)
        return paths;
    // Each step skips the entry just stored and its null, so "a\0b\0\0" gives "a" and "b". The
    // list must end with two nulls, or the walk runs past its end.
    for (const char* at = list; *at; at += paths.back().size() + 1)
        paths.push_back(at);
    for (std::string& path : paths)
        path = Native(path.c_str());
    return paths;
}

// The Win32 code of a system error, as the shell reports it.
int ErrorFromErrno(int error_number)
{
    static constexpr std::pair<int, int> kCodes[] = {
        { 0, 0 },
        { ENOENT, ERROR_FILE_NOT_FOUND },
        { ENOTDIR, ERROR_PATH_NOT_FOUND },
        { EACCES, ERROR_ACCESS_DENIED },
        { EPERM, ERROR_ACCESS_DENIED },
        { EROFS, ERROR_ACCESS_DENIED },
        { EISDIR, ERROR_ACCESS_DENIED },
        { EEXIST, ERROR_ALREADY_EXISTS },
        { ENOTEMPTY, ERROR_ALREADY_EXISTS },
        { ENOSPC, ERROR_DISK_FULL },
        { EDQUOT, ERROR_DISK_FULL },
        { EIO, ERROR_WRITE_FAULT },
    };
    // An error number that is not in the table, such as ELOOP, is reported as ERROR_GEN_FAILURE.
    for (const auto& [number, code] : kCodes)
        if (number == error_number)
            return code;
    return ERROR_GEN_FAILURE;
}

// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x", so the result can always be
// opened or joined as a folder name.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A path that ends in a slash gives an empty name.
std::string NameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows links, so a link to a folder counts as a folder. A path that cannot be examined counts
// as none.
bool IsFolder(const std::string& path)
{
    struct stat info { };
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Flushes a folder's entries, so that a rename or removal in it is on the
// disk.
void SyncFolder(const std::string& folder)
{
    // Failures here are not reported: the rename or removal has already taken place, and the
    // caller's result stands.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Renames onto the target, replacing what is there only when asked.
int RenameInto(const std::string& from, const std::string& to, bool replace)
{
    // RENAME_NOREPLACE makes the test for an existing target and the rename one step. A target
    // that appears after the checks in SHFileOperationA gives EEXIST instead of being overwritten.
    return replace ? rename(from.c_str(), to.c_str())
                   : renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
}

// Copies a file's bytes and permissions to a temporary name beside the
// target, flushes them and renames the copy into place. 0 or an errno value;
// nothing is left behind on failure.
int CopyFlushed(const std::string& from, const std::string& to, bool replace)
{
    // A non-zero fault is returned as the errno value before any file is opened, so neither path
    // is touched.
    if (const int provoked = TakeFileFault(to.c_str(), FileOperation::Write))
        return provoked;
    // The source was a regular file when it was checked. If a link has taken its place since,
    // O_NOFOLLOW makes the open fail instead of copying what the link points to.
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        return errno;
    struct stat info { };
    // Examines the open descriptor, not the path, so the type, permissions and times belong to the
    // very file whose bytes are read.
    if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(in);
        return EACCES;
    }
    // The copy is built in the target's own folder because a rename cannot cross file systems. For
    // "/d/a.txt" the pattern is "/d/.copy-a.txt-XXXXXX"; mkostemp writes the unique ending into
    // the string, which the later rename and unlink rely on.
    std::string temporary = FolderOf(to) + "/.copy-" + NameOf(to) + "-XXXXXX";
    const int out = mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0) {
        const int error_number = errno;
        close(in);
        return error_number;
    }
    int error_number = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            error_number = errno;
        if (got <= 0)
            break;
        // A write may take fewer bytes than offered. If 4096 of 65536 are taken, the next write
        // starts at offset 4096 with 61440 left. An interrupted write leaves done as it was and is
        // tried again.
        for (ssize_t done = 0; done < got && !error_number;) {
            const ssize_t put = write(out, buffer + done, size_t(got - done));
            if (put < 0 && errno != EINTR)
                error_number = errno;
            else if (put > 0)
                done += put;
        }
        if (error_number)
            break;
    }
    close(in);
    // mkostemp creates the file for its owner alone, so the source's permissions have to be set
    // explicitly. The mask drops the file type bits from st_mode.
    if (!error_number && fchmod(out, info.st_mode & 07777) != 0)
        error_number = errno;
    if (!error_number) {
        // The times are carried over where possible; failing to set them does not fail the copy.
        timespec times[2] = { info.st_atim, info.st_mtim };
        futimens(out, times);
        // The flush comes before the rename, so the target name does not come to stand for bytes
        // that are not yet on the disk.
        if (fsync(out) != 0)
            error_number = errno;
    }
    // Closes in every case, but its error counts only when nothing failed earlier, so the first
    // cause is the one reported.
    if (close(out) != 0 && !error_number)
        error_number = errno;
    if (!error_number) {
        if (RenameInto(temporary, to, replace) != 0)
            error_number = errno;
    }
    // A failed rename leaves the temporary file in place too, so this one branch cleans up after
    // every failure since its creation.
    if (error_number) {
        unlink(temporary.c_str());
        return error_number;
    }
    SyncFolder(FolderOf(to));
    return 0;
}

// Tries a plain rename first and falls back to copy and delete across file systems. Returns 0 or
// an errno value, like CopyFlushed.
int MoveOne(const std::string& from, const std::string& to, bool replace)
{
    if (const int provoked = TakeFileFault(to.c_str(), FileOperation::Rename))
        return provoked;
    if (RenameInto(from, to, replace) == 0) {
        SyncFolder(FolderOf(to));
        return 0;
    }
    // Only EXDEV leads on to the copy; any other failure of the rename is final.
    if (errno != EXDEV)
        return errno;
    // Another file system: the copy is on the disk before the original goes.
    if (const int copied = CopyFlushed(from, to, replace))
        return copied;
    int error_number = TakeFileFault(from.c_str(), FileOperation::Unlink);
    if (!error_number && unlink(from.c_str()) != 0)
        error_number = errno;
    if (error_number) {
        // The file stays where it was, and only there.
        unlink(to.c_str());
        return error_number;
    }
    SyncFolder(FolderOf(from));
    return 0;
}

// Removes what lies at name in the folder open as dir: a file or link
// itself, a folder with everything in it. Links are never followed.
int RemoveAt(int dir, const char* name, const std::string& path)
{
    struct stat info { };
    if (fstatat(dir, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    // A link to a folder is not a folder to fstatat with AT_SYMLINK_NOFOLLOW, so it is unlinked
    // here and its target stays.
    if (!S_ISDIR(info.st_mode)) {
        if (const int provoked = TakeFileFault(path.c_str(), FileOperation::Unlink))
            return provoked;
        return unlinkat(dir, name, 0) == 0 ? 0 : errno;
    }
    // O_NOFOLLOW covers a folder replaced by a link since fstatat: the open fails rather than
    // listing the link's target.
    const int fd = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // On success the listing owns fd and closedir closes it; only a failed fdopendir leaves it to
    // be closed here.
    DIR* listing = fdopendir(fd);
    if (!listing) {
        const int error_number = errno;
        close(fd);
        return error_number;
    }
    // The names are collected before anything is removed, because what readdir returns for entries
    // removed during a listing is unspecified.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(listing)) {
        const std::string entry_name = entry->d_name;
        if (entry_name != "." && entry_name != "..")
            names.push_back(entry_name);
    }
    int error_number = 0;
    for (const std::string& entry_name : names) {
        // Entries are reached through the open folder, so the listing must stay open until the
        // loop ends. The joined path serves only the fault lookup.
        error_number = RemoveAt(dirfd(listing), entry_name.c_str(), path + "/" + entry_name);
        if (error_number)
            break;
    }
    closedir(listing);
    if (error_number)
        return error_number;
    // AT_REMOVEDIR takes only an empty folder, so this has to follow the removal of the contents.
    return unlinkat(dir, name, AT_REMOVEDIR) == 0 ? 0 : errno;
}

// Sets the result fields and the last error together. The abort flag is raised only when an
// earlier source was completed before the error; success sets the last error to 0.
int Finish(LPSHFILEOPSTRUCTA operation, int error, bool started)
{
    if (error && started)
        operation->fAnyOperationsAborted = TRUE;
    SetLastError(static_cast<DWORD>(error));
    return error;
}

int Delete(LPSHFILEOPSTRUCTA operation, const std::vector<std::string>& paths)
{
    // Looks at every path before removing the first, so one missing name fails the whole call with
    // nothing deleted. lstat lets a dangling link count as present.
    for (const std::string& path : paths) {
        struct stat info { };
        if (lstat(path.c_str(), &info) != 0)
            return Finish(operation, ErrorFromErrno(errno), false);
    }
    bool started = false;
    for (const std::string& path : paths) {
        const int error_number = RemoveAt(AT_FDCWD, path.c_str(), path);
        if (error_number)
            return Finish(operation, ErrorFromErrno(error_number), started);
        started = true;
        SyncFolder(FolderOf(path));
    }
    return Finish(operation, 0, started);
}

} // namespace

int SHFileOperationA(LPSHFILEOPSTRUCTA operation)
{
    if (!operation)
        return ERROR_INVALID_PARAMETER;
    operation->fAnyOperationsAborted = FALSE;
    operation->hNameMappings = nullptr;
    const std::vector<std::string> sources = SplitList(operation->pFrom);
    if (sources.empty())
        return Finish(operation, ERROR_INVALID_PARAMETER, false);
    if (operation->wFunc == FO_DELETE)
        return Delete(operation, sources);
    if (operation->wFunc != FO_COPY && operation->wFunc != FO_MOVE)
        return Finish(operation, ERROR_INVALID_PARAMETER, false);

    // The targets, one per source.
    const std::vector<std::string> destinations = SplitList(operation->pTo);
    std::vector<std::string> targets;
    // Sources and targets are paired by index, so three sources need exactly three destinations.
    if (operation->fFlags & FOF_MULTIDESTFILES) {
        if (destinations.size() != sources.size())
            return Finish(operation, ERROR_INVALID_PARAMETER, false);
        targets = destinations;
    } else {
        if (destinations.size() != 1)
            return Finish(operation, ERROR_INVALID_PARAMETER, false);
        std::string folder = destinations[0];
        // An existing folder receives each source under its own name: "/a/x.txt" into "/d/"
        // becomes "/d/x.txt". The root is joined as an empty string to give "/x.txt" and not
        // "//x.txt".
        if (IsFolder(folder)) {
            while (folder.size() > 1 && folder.back() == '/')
                folder.pop_back();
            for (const std::string& source : sources)
                targets.push_back((folder == "/" ? "" : folder) + "/" + NameOf(source));
        } else if (sources.size() == 1) {
            targets = destinations;
        } else {
            return Finish(operation, ERROR_PATH_NOT_FOUND, false);
        }
    }

    // Everything checked before the first file is touched.
    const bool replace = operation->fFlags & FOF_NOCONFIRMATION;
    std::set<std::string> seen;
    for (size_t i = 0; i < sources.size(); ++i) {
        struct stat info { };
        if (lstat(sources[i].c_str(), &info) != 0)
            return Finish(operation, ErrorFromErrno(errno), false);
        if (!S_ISREG(info.st_mode))
            return Finish(operation, ERROR_ACCESS_DENIED, false);
        // The empty test must come first, as back() needs a character. The target's folder has to
        // exist already, since none is created.
        if (targets[i].empty() || targets[i].back() == '/' || !IsFolder(FolderOf(targets[i])))
            return Finish(operation, ERROR_PATH_NOT_FOUND, false);
        // "/a/x" and "/b/x" sent to "/d" would both become "/d/x", the second replacing the first.
        // Targets are compared as text.
        if (!seen.insert(targets[i]).second)
            return Finish(operation, ERROR_ALREADY_EXISTS, false);
        struct stat there { };
        if (lstat(targets[i].c_str(), &there) == 0) {
            // Device and inode identify a file however its path is spelled, so copying or moving a
            // file onto itself is refused even when replacing is allowed.
            const bool same = there.st_dev == info.st_dev && there.st_ino == info.st_ino;
            if (!replace || same || S_ISDIR(there.st_mode))
                return Finish(operation, ERROR_ALREADY_EXISTS, false);
        }
    }

    bool started = false;
    // Stops at the first failure; sources already copied or moved stay that way, and started tells
    // Finish about them.
    for (size_t i = 0; i < sources.size(); ++i) {
        const int error_number = operation->wFunc == FO_MOVE ? MoveOne(sources[i], targets[i], replace)
                                                             : CopyFlushed(sources[i], targets[i], replace);
        if (error_number)
            return Finish(operation, ErrorFromErrno(error_number), started);
        started = true;
    }
    return Finish(operation, 0, started);
}
