// The version of Windows the program runs on.
//
// Code written for Windows takes some branches only on particular versions
// (Windows 95/98/Me, NT 4, 2000/XP, Vista). None of them is this system, so
// the answer is the NT family at version 10.0, build 0: newer than every
// version such code tells apart, so it takes none of the branches meant for an
// older one. Tests force any other answer to reach those branches.
#pragma once

#include <win32/base.h>

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

typedef struct _OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
} OSVERSIONINFOA, *POSVERSIONINFOA, *LPOSVERSIONINFOA;
typedef OSVERSIONINFOA OSVERSIONINFO;
typedef LPOSVERSIONINFOA LPOSVERSIONINFO;

typedef struct _OSVERSIONINFOEXA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
} OSVERSIONINFOEXA, *POSVERSIONINFOEXA, *LPOSVERSIONINFOEXA;

// dwOSVersionInfoSize must be the size of one of the two records, else FALSE
// with ERROR_INSUFFICIENT_BUFFER.
BOOL GetVersionExA(LPOSVERSIONINFOA info);
inline constexpr auto& GetVersionEx = GetVersionExA;
// Major version in the low byte, minor in the next, build in the high word,
// whose top bit is set outside the NT family.
DWORD GetVersion();

// Makes GetVersionExA and GetVersion answer as the given Windows; null goes
// back to the true answer. For tests of version branches.
void ForceWindowsVersion(const OSVERSIONINFOA* version);
