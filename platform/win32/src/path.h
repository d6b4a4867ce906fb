// Path helpers shared by the file functions (internal).
#pragma once

#include <win32/base.h>

#include <string>
#include <sys/stat.h>

namespace lintavo::win32 {

// The path as the system call wants it: every '\' becomes '/'.
std::string NativePath(const char* path);

// Copies text into a caller's buffer with the convention of the path
// functions: the length without the terminator when it fits, else the size
// needed including the terminator (and nothing written).
DWORD DeliverPath(const std::string& text, DWORD buffer_length, LPSTR buffer);

// ERROR_PATH_NOT_FOUND when the folder of the path is missing, else
// ERROR_FILE_NOT_FOUND: how the original tells the two apart.
DWORD NotFoundError(const std::string& native_path);

// Sets the last error for a failed call on a path from errno, telling a
// missing folder from a missing file.
BOOL FailOnPath(const std::string& native_path);

// The private per-user temporary folder (without trailing '/'), created and
// checked; empty with the last error set on failure.
std::string PrivateTempFolder();

// The folder of the user's own settings: $LINTAVO_CONFIG_DIR, else
// $XDG_CONFIG_HOME/lintavo, else ~/.config/lintavo; empty when none is known.
std::string UserSettingsFolder();

// The creation (birth time where the file system keeps it, else the last
// write), access and write times of a file as FILETIMEs; any may be null.
void FileTimesOf(const struct statx& info, FILETIME* creation, FILETIME* access, FILETIME* write);

} // namespace lintavo::win32
