// The Windows version this system answers, and the forced one of tests.
#include <win32/version.h>

#include <cstring>
#include <mutex>
#include <optional>

namespace {

struct Version {
    std::mutex mutex;
    std::optional<OSVERSIONINFOA> forced;
};

Version& TheVersion()
{
    static Version* version = new Version;
    return *version;
}

OSVERSIONINFOA Current()
{
    Version& version = TheVersion();
    std::lock_guard lock(version.mutex);
    if (version.forced)
        return *version.forced;
    OSVERSIONINFOA answer {};
    answer.dwOSVersionInfoSize = sizeof answer;
    answer.dwMajorVersion = 10;
    answer.dwMinorVersion = 0;
    answer.dwBuildNumber = 0;
    answer.dwPlatformId = VER_PLATFORM_WIN32_NT;
    return answer;
}

} // namespace

BOOL GetVersionExA(LPOSVERSIONINFOA info)
{
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD size = info->dwOSVersionInfoSize;
    if (size != sizeof(OSVERSIONINFOA) && size != sizeof(OSVERSIONINFOEXA)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    OSVERSIONINFOA current = Current();
    current.dwOSVersionInfoSize = size;
    current.szCSDVersion[sizeof current.szCSDVersion - 1] = '\0';
    if (size == sizeof(OSVERSIONINFOEXA))
        std::memset(info, 0, sizeof(OSVERSIONINFOEXA)); // no service pack, no suite
    std::memcpy(info, &current, sizeof current);
    return TRUE;
}

DWORD GetVersion()
{
    OSVERSIONINFOA current = Current();
    DWORD build = current.dwBuildNumber & 0x7FFF;
    if (current.dwPlatformId != VER_PLATFORM_WIN32_NT)
        build |= 0x8000;
    return (current.dwMajorVersion & 0xFF) | (current.dwMinorVersion & 0xFF) << 8 | build << 16;
}

void ForceWindowsVersion(const OSVERSIONINFOA* version)
{
    Version& slot = TheVersion();
    std::lock_guard lock(slot.mutex);
    if (version)
        slot.forced = *version;
    else
        slot.forced.reset();
}
