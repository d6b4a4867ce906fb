// The system calls of the V4L2 camera device, as one table that tests
// replace with a mocked device (this process's devices are then the mock's).
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstddef>

namespace lintavo::media::v4l2 {

struct Calls {
    int (*open)(const char* path, int flags);
    int (*close)(int fd);
    int (*ioctl)(int fd, unsigned long request, void* argument);
    void* (*mmap)(void* address, size_t length, int protection, int flags, int fd, off_t offset);
    int (*munmap)(void* address, size_t length);
    int (*poll)(struct pollfd* fds, nfds_t count, int timeoutMs);
};

// The table in use: the system's unless a test installed another.
const Calls& CurrentCalls();
// Puts `calls` in place (null: the system's again) for devices opened from
// now on.
void InstallCalls(const Calls* calls);

} // namespace lintavo::media::v4l2
