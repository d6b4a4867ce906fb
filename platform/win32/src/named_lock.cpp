// Lock files of the mutexes shared across processes.
//
// A named mutex has two files in the private temporary folder: "<stem>.lock",
// held with an exclusive flock by the process whose thread owns the mutex,
// and "<stem>.users", on which every process that has the mutex open holds a
// shared flock. A process tells whether the mutex already exists by trying an
// exclusive lock on the users file; that test and the switch to the shared
// lock happen under "mutex.guard", so two processes starting together cannot
// both believe they were first. The kernel drops every flock of a process that
// ends, so a crashed program never leaves the mutex taken. The files stay in
// the folder: removing a lock file that someone may be about to lock would
// let two processes lock two different files.
#include "errors.h"
#include "path.h"
#include "sync_object.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace lintavo::win32 {
namespace {

constexpr size_t kMaxStemLength = 160;

int OpenLockFile(const std::string& path)
{
    return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

int FlockRetrying(int fd, int operation)
{
    int result;
    do
        result = flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

// Holds "mutex.guard" for as long as it lives.
class Guard {
public:
    explicit Guard(const std::string& folder)
        : m_fd(OpenLockFile(folder + "/mutex.guard"))
    {
        if (m_fd >= 0 && FlockRetrying(m_fd, LOCK_EX) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~Guard()
    {
        if (m_fd >= 0)
            close(m_fd); // closing drops the lock
    }
    bool ok() const { return m_fd >= 0; }

private:
    int m_fd;
};

} // namespace

std::string LockFileStem(const char* name)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string stem = "mutex-";
    uint64_t hash = 1469598103934665603ULL; // FNV-1a
    for (const char* p = name; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        hash = (hash ^ c) * 1099511628211ULL;
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (plain) {
            stem += char(c);
        } else {
            stem += '%';
            stem += hex[c >> 4];
            stem += hex[c & 15];
        }
    }
    if (stem.size() > kMaxStemLength) {
        stem.resize(kMaxStemLength);
        stem += '~';
        for (int shift = 60; shift >= 0; shift -= 4)
            stem += hex[(hash >> shift) & 15];
    }
    return stem;
}

NamedLockFile::~NamedLockFile()
{
    if (m_owner_fd >= 0)
        close(m_owner_fd);
    if (m_users_fd >= 0)
        close(m_users_fd);
}

BOOL NamedLockFile::Open(const char* name, bool* existed)
{
    std::string folder = PrivateTempFolder();
    if (folder.empty())
        return FALSE;
    std::string stem = folder + "/" + LockFileStem(name);
    Guard guard(folder);
    if (!guard.ok())
        return FailWithErrno();
    m_users_fd = OpenLockFile(stem + ".users");
    if (m_users_fd < 0)
        return FailWithErrno();
    *existed = FlockRetrying(m_users_fd, LOCK_EX | LOCK_NB) != 0;
    // Under the guard nobody else holds the users file exclusively, so the
    // shared lock is granted at once.
    if (FlockRetrying(m_users_fd, LOCK_SH) != 0)
        return FailWithErrno();
    m_owner_fd = OpenLockFile(stem + ".lock");
    if (m_owner_fd < 0)
        return FailWithErrno();
    return TRUE;
}

bool NamedLockFile::InUseElsewhere(const char* name)
{
    std::string folder = PrivateTempFolder();
    if (folder.empty())
        return false;
    std::string path = folder + "/" + LockFileStem(name) + ".users";
    Guard guard(folder);
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    bool in_use = FlockRetrying(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return in_use;
}

bool NamedLockFile::TryLock()
{
    if (m_locked)
        return true;
    m_locked = m_owner_fd >= 0 && FlockRetrying(m_owner_fd, LOCK_EX | LOCK_NB) == 0;
    return m_locked;
}

void NamedLockFile::Unlock()
{
    if (m_locked)
        FlockRetrying(m_owner_fd, LOCK_UN);
    m_locked = false;
}

} // namespace lintavo::win32
