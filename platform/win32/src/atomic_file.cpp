// Atomic replacement of a file through a temporary file and rename.
#include <win32/atomic_file.h>
#include <win32/file_fault.h>

#include "errors.h"
#include "path.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace lintavo::win32;

namespace {

// The process's umask, read without changing it (umask() itself would change
// it for a moment, racing other threads that create files).
mode_t CurrentUmask()
{
    FILE* status = std::fopen("/proc/self/status", "re");
    // Fallback when the status file cannot be opened or has no Umask line; a new file then gets
    // 0666 & ~022 = 0644.
    mode_t mask = 022;
    if (!status)
        return mask;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        unsigned value;
        if (std::sscanf(line, "Umask: %o", &value) == 1) {
            mask = mode_t(value);
            break;
        }
    }
    std::fclose(status);
    return mask;
}

// Names the folder to sync after the rename: "a/b" gives "a", "/b" gives "/" and a bare "b" gives
// ".".
std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const char* path)
    : m_target(NativePath(path))
{
}

AtomicFileWriter::~AtomicFileWriter()
{
    // Removes an uncommitted temporary file; after a successful Commit the descriptor is -1 and
    // the name empty, so nothing happens.
    Abort();
}

BOOL AtomicFileWriter::Open()
{
    Abort();
    m_failed = false;
    if (m_target.empty() || m_target.back() == '/')
        return Fail(ERROR_INVALID_NAME);
    struct stat existing { };
    bool exists = stat(m_target.c_str(), &existing) == 0;
    // A missing target is fine, but an existing folder, device or pipe must not be replaced by a
    // regular file.
    if (exists && !S_ISREG(existing.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    size_t slash = m_target.find_last_of('/');
    std::string name = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
    std::string folder = slash == std::string::npos ? std::string() : m_target.substr(0, slash + 1);
    // The temporary file sits beside the target because rename cannot cross file systems. For
    // "a/b.ini" the pattern is "a/.b.ini.XXXXXX".
    std::string pattern = folder + "." + name + ".XXXXXX";
    // mkostemp overwrites the X's in place, so it needs a writable, terminated copy, from which
    // the final name is read back.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0)
        return FailOnPath(m_target);
    m_temporary = buffer.data();
    m_fd = fd;
    // mkostemp creates the file readable by its owner only, so the mode is set here: the old
    // file's permission bits, or what an ordinary new file would get under the umask.
    mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (fchmod(m_fd, mode) != 0) {
        // Saved first, since the close and unlink in Abort may change errno.
        int error_number = errno;
        Abort();
        return Fail(ErrorFromErrno(error_number));
    }
    return TRUE;
}

BOOL AtomicFileWriter::Write(const void* data, size_t size)
{
    if (m_fd < 0)
        return Fail(ERROR_INVALID_HANDLE);
    const char* bytes = static_cast<const char*>(data);
    if (int provoked = TakeFileFault(m_target.c_str(), FileOperation::Write)) {
        m_failed = true;
        return Fail(ErrorFromErrno(provoked));
    }
    // write may take fewer bytes than asked, so the loop goes on from where it stopped; an
    // interrupted call is simply repeated.
    while (size > 0) {
        ssize_t put = write(m_fd, bytes, size);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            int error_number = errno;
            // Stays set until the next Open, so that Commit refuses to put partial data in place
            // of the target.
            m_failed = true;
            return Fail(ErrorFromErrno(error_number));
        }
        bytes += put;
        size -= size_t(put);
    }
    return TRUE;
}

BOOL AtomicFileWriter::Commit()
{
    if (m_fd < 0)
        return Fail(ERROR_INVALID_HANDLE);
    if (m_failed) {
        Abort();
        return Fail(ERROR_WRITE_FAULT);
    }
    // Data first, then the name: the rename must not reach the disk before
    // the bytes it makes visible.
    if (fsync(m_fd) != 0 || close(m_fd) != 0) {
        int error_number = errno;
        m_fd = -1;
        Abort();
        return Fail(ErrorFromErrno(error_number));
    }
    // The number may soon belong to another file, so a later Abort must not close it again.
    m_fd = -1;
    int provoked = TakeFileFault(m_target.c_str(), FileOperation::Rename);
    if (provoked || rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        int error_number = provoked ? provoked : errno;
        Abort();
        return Fail(ErrorFromErrno(error_number));
    }
    // The temporary name is gone after the rename; clearing it keeps Abort and the destructor from
    // unlinking it.
    m_temporary.clear();
    int folder = open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder); // the replacement has happened; this only makes it durable sooner
        close(folder);
    }
    return TRUE;
}

void AtomicFileWriter::Abort()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

BOOL WriteFileAtomically(const char* path, const void* data, size_t size)
{
    AtomicFileWriter writer(path);
    if (!writer.Open())
        return FALSE;
    // On an early return the writer's destructor deletes the temporary file, and the old target
    // stays untouched.
    if (!writer.Write(data, size))
        return FALSE;
    return writer.Commit();
}
