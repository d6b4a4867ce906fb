/*
 * Clears a temporary folder from the inside out and removes it, sparing the files on a keep list.
 * DeleteDirectoryTree tidies the paths, lets MayDelete decide and opens the parent and the folder;
 * DeleteTree then works through the open descriptors and calls itself for each subfolder. Its
 * results travel up the recursion, where a 2 from below outranks a 1. Names that stay are
 * collected in a set, and NextEntry skips them, which is what ends the loop.
 */
#include "recorder/app/FolderDelete.h"

#include <win32/file_fault.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kTempFolderName = "LTTempFiles";

struct KeepList {
    std::vector<std::string> paths;
    bool Has(const std::string& path) const
    {
        // A linear search without regard to ASCII case; both sides must have gone through Native,
        // or a backslash or trailing slash would spoil the match.
        for (const std::string& kept : paths)
            if (strcasecmp(kept.c_str(), path.c_str()) == 0)
                return true;
        return false;
    }
};

std::string Native(const char* path)
{
    std::string native(path ? path : "");
    for (char& c : native)
        if (c == '\\')
            c = '/';
    // Trailing slashes go so that the last path component is never empty, but a lone "/" stays:
    // "\tmp\LTTempFiles\" becomes "/tmp/LTTempFiles".
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    return native;
}

// The first entry of the open folder that is not "." or ".." and not among
// the names already left; empty when none remains. The listing is read
// afresh from its start.
std::string NextEntry(DIR* listing, const std::set<std::string>& left)
{
    // Entries are deleted between calls, and a directory stream need not reflect that until it is
    // rewound.
    rewinddir(listing);
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && !left.count(name))
            return name;
    }
    return {};
}

// The folder open as fd (path for the keep list and the fault hook): its
// contents deleted as far as they go, and the folder itself removed from
// parent (under name) when nothing stays. Takes fd over.
int DeleteTree(int parent, const std::string& name, int fd, const std::string& path, const KeepList& keep)
{
    DIR* listing = fdopendir(fd);
    if (!listing) {
        // The stream did not take the descriptor over, so it is closed here; on the other paths
        // closedir closes it.
        close(fd);
        return 2;
    }
    bool failedBelow = false, kept = false;
    std::set<std::string> left;
    for (std::string entry = NextEntry(listing, left); !entry.empty(); entry = NextEntry(listing, left)) {
        const std::string entryPath = path + "/" + entry;
        struct stat info { };
        // The entry is examined without following a link, so a link to a folder counts as a file
        // below and is unlinked itself.
        if (fstatat(dirfd(listing), entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            left.insert(entry);
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            const int child = openat(dirfd(listing), entry.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const int result = child < 0 ? 2 : DeleteTree(dirfd(listing), entry, child, entryPath, keep);
            if (result == 0)
                continue; // gone: the listing is read again
            // A subfolder held only by kept files answers 1 and is no failure; a 2 marks this
            // whole branch as failed.
            failedBelow |= result == 2;
            kept |= result == 1;
            left.insert(entry);
            continue;
        }
        if (keep.Has(entryPath)) {
            left.insert(entry);
            continue;
        }
        // A file or a link: the entry itself goes.
        const int provoked = lintavo::win32::TakeFileFault(entryPath.c_str(), lintavo::win32::FileOperation::Unlink);
        if (provoked || unlinkat(dirfd(listing), entry.c_str(), 0) != 0)
            left.insert(entry);
    }
    if (failedBelow) {
        closedir(listing);
        return 2;
    }
    // Tells kept files from failed ones among the names that stayed. Folders were already counted
    // through their results, and an entry that has vanished meanwhile no longer matters. With no
    // keep list the removal below fails by itself on a folder that is not empty.
    if (!keep.paths.empty()) {
        for (const std::string& entry : left) {
            struct stat info { };
            if (fstatat(dirfd(listing), entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(info.st_mode))
                continue;
            if (!keep.Has(path + "/" + entry)) {
                closedir(listing);
                return 2;
            }
            kept = true;
        }
    }
    closedir(listing);
    if (kept)
        return 1;
    return unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0 ? 0 : 2;
}

// Whether the folder may be cleared at all.
bool MayDelete(const std::string& folder)
{
    if (folder.empty() || folder[0] != '/' || folder == "/")
        return false;
    const size_t slash = folder.find_last_of('/');
    if (folder.substr(slash + 1) != kTempFolderName)
        return false;
    if (const char* home = std::getenv("HOME")) {
        // The plain comparison works even when realpath fails; the resolved one also catches a
        // home folder reached through a link.
        if (Native(home) == folder)
            return false;
        char resolvedHome[PATH_MAX], resolvedFolder[PATH_MAX];
        if (realpath(home, resolvedHome) && realpath(folder.c_str(), resolvedFolder)
            && std::string(resolvedHome) == resolvedFolder)
            return false;
    }
    return true;
}

} // namespace

int DeleteDirectoryTree(const char* folder, const char* const* keep, int keepCount)
{
    const std::string path = Native(folder);
    struct stat info { };
    if (path.empty() || lstat(path.c_str(), &info) != 0)
        return 0;
    if (!S_ISDIR(info.st_mode) || !MayDelete(path))
        return 2;
    KeepList keepList;
    for (int i = 0; keep && i < keepCount; ++i)
        if (keep[i])
            keepList.paths.push_back(Native(keep[i]));

    // At least one character is kept: for "/LTTempFiles" the last slash is at 0, and the parent
    // becomes "/" instead of an empty path.
    const std::string parentPath = path.substr(0, std::max<size_t>(path.find_last_of('/'), 1));
    const int parent = open(parentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return 2;
    const std::string name = path.substr(path.find_last_of('/') + 1);
    const int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int result = fd < 0 ? 2 : DeleteTree(parent, name, fd, path, keepList);
    close(parent);
    return result;
}
