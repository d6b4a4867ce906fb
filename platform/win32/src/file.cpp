// File handles: open, read, write, seek, size, flush, times.
#include <win32/file.h>
#include <win32/file_fault.h>

#include "errors.h"
#include "kernel_object.h"
#include "path.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lintavo::win32 {
namespace {

// Implements Win32 file handles on POSIX descriptors. CreateFileA opens a descriptor and wraps it
// in an object that closes it when destroyed and, if asked, then deletes the file by name. The
// other calls look that object up by handle and hold a shared reference while they work. The file
// position lives in the descriptor, so reads, writes and seeks through one handle all move the
// same position. Failures are reported through the last error.
class FileObject final : public KernelObject {
public:
    FileObject(int fd, std::string path, std::string delete_on_close)
        : KernelObject(ObjectKind::File)
        , m_fd(fd)
        , m_path(std::move(path))
        , m_delete_on_close(std::move(delete_on_close))
    {
    }
    ~FileObject() override
    {
        // Runs when the last shared reference goes, so a call still using the file on another
        // thread finishes first. An empty path means the file is kept.
        close(m_fd);
        if (!m_delete_on_close.empty())
            unlink(m_delete_on_close.c_str());
    }
    int fd() const { return m_fd; }
    // The native path the handle was opened with, for provoked failures.
    const std::string& path() const { return m_path; }

private:
    int m_fd;
    std::string m_path;
    std::string m_delete_on_close;
};

// Null when the handle is not a file; callers then return their failure value without setting an
// error of their own.
std::shared_ptr<FileObject> LookupFile(HANDLE handle)
{
    return LookupObjectAs<FileObject>(handle, ObjectKind::File);
}

constexpr LONGLONG kTicksPerSecond = 10000000;
constexpr LONGLONG kEpochDifference = 11644473600LL;

// Counts 100 ns ticks from the Windows epoch: 1 s and 250 ns after the Unix epoch gives (1 +
// 11644473600) * 10000000 + 2 = 116444736010000002, which is then split into two 32-bit halves.
FILETIME FileTimeFrom(const statx_timestamp& stamp)
{
    ULONGLONG value = ULONGLONG((stamp.tv_sec + kEpochDifference) * kTicksPerSecond + stamp.tv_nsec / 100);
    return FILETIME { DWORD(value & 0xFFFFFFFFu), DWORD(value >> 32) };
}

// Moves the file position; FALSE with the last error when the target would
// lie before the start.
bool Seek(int fd, LONGLONG distance, DWORD method, LONGLONG* position)
{
    int whence;
    switch (method) {
    case FILE_BEGIN:
        whence = SEEK_SET;
        break;
    case FILE_CURRENT:
        whence = SEEK_CUR;
        break;
    case FILE_END:
        whence = SEEK_END;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    off_t result = lseek(fd, off_t(distance), whence);
    if (result < 0) {
        // The switch lets through only valid whence values, so EINVAL is read as a target before
        // the start.
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : ErrorFromErrno(errno));
        return false;
    }
    *position = result;
    return true;
}

} // namespace

// Null outputs are skipped. A file system may keep no birth time; stx_mask tells, and the last
// write time then stands in as creation time.
void FileTimesOf(const struct statx& info, FILETIME* creation, FILETIME* access, FILETIME* write)
{
    if (creation)
        *creation = FileTimeFrom((info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime);
    if (access)
        *access = FileTimeFrom(info.stx_atime);
    if (write)
        *write = FileTimeFrom(info.stx_mtime);
}

} // namespace lintavo::win32

using namespace lintavo::win32;

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                   DWORD flags_and_attributes, HANDLE template_file)
{
    if (!name || !*name) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (flags_and_attributes & FILE_FLAG_OVERLAPPED) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    // Only the generic bits count. Access of 0, or of specific rights alone, opens the file
    // read-only.
    bool reads = access & (GENERIC_READ | GENERIC_ALL);
    bool writes = access & (GENERIC_WRITE | GENERIC_ALL);
    int flags = O_CLOEXEC | (reads && writes ? O_RDWR : (writes ? O_WRONLY : O_RDONLY));
    switch (disposition) {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        // Truncating needs write access, so a read-only request is refused before the file is
        // touched.
        if (!writes) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        flags |= O_TRUNC;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // Makes each write wait until its data has reached the storage device.
    if (flags_and_attributes & FILE_FLAG_WRITE_THROUGH)
        flags |= O_DSYNC;
    std::string native = NativePath(name);
    struct stat before { };
    // Must be asked before open, which may create the file and so hide whether it was there.
    bool existed = stat(native.c_str(), &before) == 0;
    // Applies only to a file made by this call, and the umask still narrows it. A new 0444 file
    // can nevertheless be written through this handle.
    mode_t mode = (flags_and_attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    int fd = open(native.c_str(), flags, mode);
    if (fd < 0) {
        // Comes only from O_EXCL, that is from CREATE_NEW on an existing name.
        if (errno == EEXIST)
            SetLastError(ERROR_FILE_EXISTS);
        else
            FailOnPath(native);
        return INVALID_HANDLE_VALUE;
    }
    struct stat info { };
    // open accepts a folder for reading, so folders are turned away here.
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    std::string delete_on_close = (flags_and_attributes & FILE_FLAG_DELETE_ON_CLOSE) ? native : std::string();
    // The object owns fd from here on; nothing below may close it.
    HANDLE handle = InsertObject(std::make_shared<FileObject>(fd, native, std::move(delete_on_close)));
    bool reports_existing = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    // Success also reports through the last error: OPEN_ALWAYS on an existing file returns a valid
    // handle with ERROR_ALREADY_EXISTS. This has to be the last step, so that no other call
    // overwrites it.
    SetLastError(reports_existing && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytes_to_read, LPDWORD bytes_read, LPOVERLAPPED overlapped)
{
    // Set before the checks, so the caller finds a defined count even when the call fails early.
    if (bytes_read)
        *bytes_read = 0;
    if (overlapped || (!buffer && bytes_to_read))
        return Fail(ERROR_INVALID_PARAMETER);
    auto object = LookupFile(file);
    if (!object)
        return FALSE;
    DWORD total = 0;
    // One read may bring fewer bytes than asked for, so it repeats until the request is met or the
    // file ends. A request for 100 bytes with 60 left returns TRUE and a count of 60.
    while (total < bytes_to_read) {
        ssize_t got = read(object->fd(), static_cast<char*>(buffer) + total, bytes_to_read - total);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (bytes_read)
                *bytes_read = total;
            // A handle opened without this direction of access: Windows calls that
            // access denied, not a bad handle.
            return errno == EBADF ? Fail(ERROR_ACCESS_DENIED) : FailWithErrno();
        }
        if (got == 0)
            break; // end of file: success with fewer bytes, as the original
        total += DWORD(got);
    }
    if (bytes_read)
        *bytes_read = total;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes_to_write, LPDWORD bytes_written, LPOVERLAPPED overlapped)
{
    if (bytes_written)
        *bytes_written = 0;
    if (overlapped || (!buffer && bytes_to_write))
        return Fail(ERROR_INVALID_PARAMETER);
    auto object = LookupFile(file);
    if (!object)
        return FALSE;
    // Asked once per call, however many writes the loop makes, and before any byte goes out. It
    // follows the lookup, so a bad handle does not use up an arranged failure.
    if (int provoked = TakeFileFault(object->path().c_str(), FileOperation::Write))
        return Fail(ErrorFromErrno(provoked));
    DWORD total = 0;
    while (total < bytes_to_write) {
        ssize_t put = write(object->fd(), static_cast<const char*>(buffer) + total, bytes_to_write - total);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            // The bytes already written stay in the file, so the count is reported along with the
            // failure.
            if (bytes_written)
                *bytes_written = total;
            // A handle opened without this direction of access: Windows calls that
            // access denied, not a bad handle.
            return errno == EBADF ? Fail(ERROR_ACCESS_DENIED) : FailWithErrno();
        }
        total += DWORD(put);
    }
    if (bytes_written)
        *bytes_written = total;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distance_high, DWORD method)
{
    auto object = LookupFile(file);
    if (!object)
        return INVALID_SET_FILE_POINTER;
    // With a high half, both parts form one signed 64-bit distance; the DWORD cast keeps the low
    // part from being sign-extended, so high 0 and low -1 move 4294967295 forward. Without it the
    // distance is signed by itself, and -1 moves one byte back.
    LONGLONG move
        = distance_high ? LONGLONG((ULONGLONG(DWORD(*distance_high)) << 32) | DWORD(distance)) : LONGLONG(distance);
    if (!distance_high) {
        // Without the high half the new position must fit in 32 bits.
        LONGLONG origin = 0;
        if (method == FILE_CURRENT) {
            origin = lseek(object->fd(), 0, SEEK_CUR);
        } else if (method == FILE_END) {
            struct stat info { };
            if (fstat(object->fd(), &info) == 0)
                origin = info.st_size;
        }
        // 0xFFFFFFFF is the failure value, so the last position allowed is one less. From
        // 4294967290 a move by 4 passes and a move by 5 is refused, before the position has
        // changed.
        if (origin + move > LONGLONG(0xFFFFFFFEu)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_SET_FILE_POINTER;
        }
    }
    LONGLONG position = 0;
    if (!Seek(object->fd(), move, method, &position))
        return INVALID_SET_FILE_POINTER;
    if (distance_high)
        *distance_high = LONG(ULONGLONG(position) >> 32);
    // With a high half, a valid low half can equal INVALID_SET_FILE_POINTER; a cleared last error
    // tells the caller it is no failure.
    SetLastError(ERROR_SUCCESS);
    return DWORD(ULONGLONG(position) & 0xFFFFFFFFu);
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER new_position, DWORD method)
{
    auto object = LookupFile(file);
    if (!object)
        return FALSE;
    LONGLONG position = 0;
    if (!Seek(object->fd(), distance.QuadPart, method, &position))
        return FALSE;
    if (new_position)
        new_position->QuadPart = position;
    return TRUE;
}

BOOL SetEndOfFile(HANDLE file)
{
    auto object = LookupFile(file);
    if (!object)
        return FALSE;
    // The current position becomes the file's length. A shorter file is extended with zeros, and
    // the position itself does not move.
    off_t position = lseek(object->fd(), 0, SEEK_CUR);
    if (position < 0 || ftruncate(object->fd(), position) != 0)
        return FailWithErrno();
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size)
{
    auto object = LookupFile(file);
    if (!object)
        return FALSE;
    if (!size)
        return Fail(ERROR_INVALID_PARAMETER);
    struct stat info { };
    if (fstat(object->fd(), &info) != 0)
        return FailWithErrno();
    size->QuadPart = info.st_size;
    return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD size_high)
{
    LARGE_INTEGER size {};
    if (!GetFileSizeEx(file, &size))
        return INVALID_FILE_SIZE;
    // A file of 5368709120 bytes gives high 1 and low 1073741824.
    if (size_high)
        *size_high = DWORD(ULONGLONG(size.QuadPart) >> 32);
    // A low half of 0xFFFFFFFF can be a real size; the cleared last error sets it apart from
    // INVALID_FILE_SIZE.
    SetLastError(ERROR_SUCCESS);
    return DWORD(ULONGLONG(size.QuadPart) & 0xFFFFFFFFu);
}

BOOL FlushFileBuffers(HANDLE file)
{
    auto object = LookupFile(file);
    if (!object)
        return FALSE;
    if (fsync(object->fd()) != 0)
        return FailWithErrno();
    return TRUE;
}

BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME last_access, LPFILETIME last_write)
{
    auto object = LookupFile(file);
    if (!object)
        return FALSE;
    struct statx info { };
    // The empty name with AT_EMPTY_PATH makes statx describe the descriptor itself, so a file
    // renamed or deleted since is still the right one.
    if (statx(object->fd(), "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        return FailWithErrno();
    FileTimesOf(info, creation, last_access, last_write);
    return TRUE;
}
