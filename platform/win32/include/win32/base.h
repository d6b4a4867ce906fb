// Errors, arithmetic, time and 8-bit string helpers of the Win32 base.
//
// min and max are deliberately not provided: code uses std::min and std::max.
#pragma once

#include <win32/types.h>

#define ERROR_NOT_SAME_DEVICE 17L
#define ERROR_GEN_FAILURE 31L
#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_BUSY 170L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_NOT_OWNER 288L
#define ERROR_TOO_MANY_POSTS 298L
#define ERROR_INVALID_FLAGS 1004L
#define ERROR_ABANDONED_WAIT_0 735L
#define ERROR_NOACCESS 998L
#define ERROR_BUFFER_OVERFLOW 111L
#define ERROR_CANT_RESOLVE_FILENAME 1921L

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

#define ZeroMemory(dest, length) std::memset((dest), 0, (length))
#define FillMemory(dest, length, fill) std::memset((dest), (fill), (length))
#define CopyMemory(dest, src, length) std::memcpy((dest), (src), (length))
#define MoveMemory(dest, src, length) std::memmove((dest), (src), (length))
#define SecureZeroMemory ZeroMemory

// The error code of the last failed call, kept per thread.
DWORD GetLastError();
void SetLastError(DWORD code);

// a * b / c with a 64-bit product, rounded half away from zero; -1 when c is
// zero or the result does not fit in 32 bits.
int MulDiv(int number, int numerator, int denominator);

// Milliseconds since an arbitrary start (the system's monotonic clock); wraps
// after 49.7 days like the original.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
void Sleep(DWORD milliseconds);

// A monotonic counter in nanoseconds: the frequency is 1,000,000,000.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// Wall-clock time. FILETIME counts 100-nanosecond intervals since 1601-01-01
// UTC; SYSTEMTIME is broken down (UTC, or local for the *Local* forms).
void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTime(LPSYSTEMTIME time);
void GetSystemTimeAsFileTime(LPFILETIME time);
BOOL FileTimeToSystemTime(const FILETIME* file_time, LPSYSTEMTIME system_time);
BOOL SystemTimeToFileTime(const SYSTEMTIME* system_time, LPFILETIME file_time);
BOOL FileTimeToLocalFileTime(const FILETIME* file_time, LPFILETIME local_time);
BOOL LocalFileTimeToFileTime(const FILETIME* local_time, LPFILETIME file_time);
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);

// 8-bit string helpers. A null pointer counts as the empty string, as the
// originals tolerate it. Comparisons are by byte value (the ANSI code page is
// UTF-8); the case-insensitive one folds ASCII letters only.
int lstrlenA(LPCSTR s);
LPSTR lstrcpyA(LPSTR dest, LPCSTR src);
LPSTR lstrcpynA(LPSTR dest, LPCSTR src, int max_count);
LPSTR lstrcatA(LPSTR dest, LPCSTR src);
int lstrcmpA(LPCSTR a, LPCSTR b);
int lstrcmpiA(LPCSTR a, LPCSTR b);
inline constexpr auto& lstrlen = lstrlenA;
inline constexpr auto& lstrcpy = lstrcpyA;
inline constexpr auto& lstrcpyn = lstrcpynA;
inline constexpr auto& lstrcat = lstrcatA;
inline constexpr auto& lstrcmp = lstrcmpA;
inline constexpr auto& lstrcmpi = lstrcmpiA;
