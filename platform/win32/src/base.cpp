// Errors, MulDiv, clocks and 8-bit string helpers.
#include <win32/base.h>
#include <win32/tick_clock.h>

#include "errors.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

// One value per thread, so a failure on one thread does not overwrite the code another is about to
// read.
thread_local DWORD t_last_error = ERROR_SUCCESS;

// A FILETIME counts units of 100 nanoseconds.
constexpr LONGLONG kTicksPerSecond = 10000000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr LONGLONG kEpochDifference = 11644473600LL;

// Counts from an arbitrary start and is unaffected by setting the wall clock, so only differences
// between two readings mean anything.
ULONGLONG MonotonicNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return ULONGLONG(now.tv_sec) * 1000000000ULL + ULONGLONG(now.tv_nsec);
}

LONGLONG FileTimeValue(const FILETIME& time)
{
    return LONGLONG((ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

void SetFileTimeValue(FILETIME& time, LONGLONG value)
{
    time.dwLowDateTime = DWORD(ULONGLONG(value) & 0xFFFFFFFFu);
    time.dwHighDateTime = DWORD(ULONGLONG(value) >> 32);
}

void BreakDown(const tm& parts, WORD milliseconds, SYSTEMTIME& out)
{
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    out.wYear = WORD(parts.tm_year + 1900);
    out.wMonth = WORD(parts.tm_mon + 1);
    out.wDayOfWeek = WORD(parts.tm_wday);
    out.wDay = WORD(parts.tm_mday);
    out.wHour = WORD(parts.tm_hour);
    out.wMinute = WORD(parts.tm_min);
    out.wSecond = WORD(parts.tm_sec);
    out.wMilliseconds = milliseconds;
}

void WallClock(bool local, SYSTEMTIME& out)
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    tm parts {};
    if (local)
        localtime_r(&now.tv_sec, &parts);
    else
        gmtime_r(&now.tv_sec, &parts);
    BreakDown(parts, WORD(now.tv_nsec / 1000000), out);
}

// Offset of local time from UTC, in seconds, at the given UTC moment.
LONGLONG LocalOffsetAt(time_t utc)
{
    tm parts {};
    localtime_r(&utc, &parts);
    // Positive east of Greenwich and including daylight saving in force at that moment: 3600 for
    // one hour ahead of UTC.
    return parts.tm_gmtoff;
}

int FoldAscii(unsigned char c)
{
    // Folds only A to Z, whatever the locale; the bytes of multi-byte UTF-8 characters pass
    // unchanged.
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

} // namespace

namespace lintavo::win32 {

// Several errno values share one Windows code, so the mapping cannot be reversed; an unlisted
// value becomes ERROR_GEN_FAILURE.
DWORD ErrorFromErrno(int error_number)
{
    switch (error_number) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case EBUSY:
        return ERROR_BUSY;
    case ETIMEDOUT:
        return ERROR_TIMEOUT;
    case ELOOP:
        return ERROR_CANT_RESOLVE_FILENAME;
    case EWOULDBLOCK:
        return ERROR_LOCK_VIOLATION;
    default:
        return ERROR_GEN_FAILURE;
    }
}

BOOL FailWithErrno()
{
    // Must run directly after the failing call, before anything else can change errno.
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
}

BOOL Fail(DWORD code)
{
    // Returning FALSE lets a caller record the error and leave in one statement.
    SetLastError(code);
    return FALSE;
}

} // namespace lintavo::win32

DWORD GetLastError()
{
    return t_last_error;
}

void SetLastError(DWORD code)
{
    t_last_error = code;
}

int MulDiv(int number, int numerator, int denominator)
{
    // -1 reports a zero divisor or an overflow, but it can also be a genuine result, as for -1 * 1
    // / 1.
    if (denominator == 0)
        return -1;
    // Widened before multiplying: the product of two 32-bit values always fits in 64 bits.
    LONGLONG product = LONGLONG(number) * numerator;
    LONGLONG quotient = product / denominator;
    // Division truncates towards zero. For 7 * 1 / 2 the quotient is 3 and the remainder 1, and 2
    // * 1 >= 2 moves it to 4; -7 gives -4. The direction comes from the operands' signs because
    // the quotient may be 0, as in -1 * 1 / 2, which gives -1.
    LONGLONG remainder = product % denominator;
    // Round half away from zero: compare twice the remainder with the divisor.
    if (remainder != 0 && 2 * std::llabs(remainder) >= std::llabs(LONGLONG(denominator)))
        quotient += ((product < 0) != (denominator < 0)) ? -1 : 1;
    if (quotient > INT32_MAX || quotient < INT32_MIN)
        return -1;
    return int(quotient);
}

DWORD GetTickCount()
{
    // Keeps the low 32 bits, so the count wraps to 0 after about 49.7 days; unsigned subtraction
    // of two readings still gives the right interval across one wrap.
    return DWORD(GetTickCount64());
}

namespace lintavo::win32 {

namespace {
std::atomic<TickClock> g_tick_clock { nullptr };
} // namespace

TickClock SetTickClock(TickClock clock)
{
    // Hands back the previous clock so the caller can restore it; null returns to the monotonic
    // clock.
    return g_tick_clock.exchange(clock);
}

ULONGLONG MonotonicMilliseconds()
{
    // Reads the system clock directly, ignoring any clock installed by SetTickClock.
    return MonotonicNanoseconds() / 1000000ULL;
}

} // namespace lintavo::win32

ULONGLONG GetTickCount64()
{
    // Loaded once into a local, so a concurrent SetTickClock cannot make it null between the test
    // and the call.
    if (lintavo::win32::TickClock clock = lintavo::win32::g_tick_clock.load())
        return clock();
    return lintavo::win32::MonotonicMilliseconds();
}

DWORD timeGetTime()
{
    return GetTickCount();
}

void Sleep(DWORD milliseconds)
{
    // A zero wait only offers the processor to other threads.
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return lintavo::win32::Fail(ERROR_INVALID_PARAMETER);
    // The unit is nanoseconds, which must agree with the frequency of 1000000000 reported below.
    // An installed tick clock has no effect here.
    count->QuadPart = LONGLONG(MonotonicNanoseconds());
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return lintavo::win32::Fail(ERROR_INVALID_PARAMETER);
    frequency->QuadPart = 1000000000LL;
    return TRUE;
}

void GetLocalTime(LPSYSTEMTIME time)
{
    WallClock(true, *time);
}

void GetSystemTime(LPSYSTEMTIME time)
{
    WallClock(false, *time);
}

void GetSystemTimeAsFileTime(LPFILETIME time)
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    // Moves the Unix time to the 1601 epoch, then adds the fraction in 100-nanosecond units.
    SetFileTimeValue(*time, (LONGLONG(now.tv_sec) + kEpochDifference) * kTicksPerSecond + now.tv_nsec / 100);
}

BOOL FileTimeToSystemTime(const FILETIME* file_time, LPSYSTEMTIME system_time)
{
    if (!file_time || !system_time)
        return lintavo::win32::Fail(ERROR_INVALID_PARAMETER);
    LONGLONG value = FileTimeValue(*file_time);
    // A set top bit reads as negative here and is refused.
    if (value < 0)
        return lintavo::win32::Fail(ERROR_INVALID_PARAMETER);
    // A value of 0 gives -11644473600 seconds, which is 1601-01-01.
    time_t seconds = time_t(value / kTicksPerSecond - kEpochDifference);
    tm parts {};
    if (!gmtime_r(&seconds, &parts))
        return lintavo::win32::Fail(ERROR_INVALID_PARAMETER);
    // 10000 units make a millisecond; anything finer is dropped.
    BreakDown(parts, WORD((value % kTicksPerSecond) / 10000), *system_time);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* system_time, LPFILETIME file_time)
{
    if (!system_time || !file_time)
        return lintavo::win32::Fail(ERROR_INVALID_PARAMETER);
    const SYSTEMTIME& t = *system_time;
    static const int kDaysInMonth[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    bool leap = (t.wYear % 4 == 0 && t.wYear % 100 != 0) || t.wYear % 400 == 0;
    // The month is checked before it indexes the table, so the order of these tests matters. 29
    // February passes only in a leap year. The year limits keep the tick count from going negative
    // or overflowing, and wDayOfWeek is ignored.
    if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1
        || t.wDay > kDaysInMonth[t.wMonth - 1] + ((t.wMonth == 2 && leap) ? 1 : 0) || t.wHour > 23 || t.wMinute > 59
        || t.wSecond > 59 || t.wMilliseconds > 999)
        return lintavo::win32::Fail(ERROR_INVALID_PARAMETER);
    // Days from the civil date (proleptic Gregorian), relative to 1970-01-01.
    LONGLONG y = t.wYear - (t.wMonth <= 2 ? 1 : 0);
    LONGLONG era = (y >= 0 ? y : y - 399) / 400;
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the end.
    LONGLONG year_of_era = y - era * 400;
    LONGLONG month = t.wMonth;
    // Day within the March-based year, from 0: 1 March gives 2 / 5 + 0 = 0, and 1 January, as
    // month 10, gives 1532 / 5 = 306.
    LONGLONG day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + t.wDay - 1;
    LONGLONG day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // An era of 400 years has 146097 days. For 1970-01-01, y is 1969, era 4 and year_of_era 369,
    // so day_of_era is 134685 + 92 - 3 + 306 = 135080, and 584388 + 135080 - 719468 = 0.
    LONGLONG days = era * 146097 + day_of_era - 719468;
    LONGLONG seconds = days * 86400 + t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
    SetFileTimeValue(*file_time, (seconds + kEpochDifference) * kTicksPerSecond + LONGLONG(t.wMilliseconds) * 10000);
    return TRUE;
}

// Moves a FILETIME by the local offset in force at that moment (read as UTC),
// forwards (UTC to local) or backwards.
static BOOL ShiftByLocalOffset(const FILETIME* from, LPFILETIME to, int direction)
{
    if (!from || !to)
        return lintavo::win32::Fail(ERROR_INVALID_PARAMETER);
    LONGLONG value = FileTimeValue(*from);
    LONGLONG offset = LocalOffsetAt(time_t(value / kTicksPerSecond - kEpochDifference));
    // One hour ahead of UTC, this adds or subtracts 3600 * 10000000 units. The source was read in
    // full above, so both pointers may name the same record.
    SetFileTimeValue(*to, value + direction * offset * kTicksPerSecond);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* file_time, LPFILETIME local_time)
{
    return ShiftByLocalOffset(file_time, local_time, 1);
}

BOOL LocalFileTimeToFileTime(const FILETIME* local_time, LPFILETIME file_time)
{
    return ShiftByLocalOffset(local_time, file_time, -1);
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b)
{
    // Compared unsigned, so a value with the top bit set sorts last instead of first.
    ULONGLONG x = ULONGLONG(FileTimeValue(*a));
    ULONGLONG y = ULONGLONG(FileTimeValue(*b));
    return x < y ? -1 : (x > y ? 1 : 0);
}

int lstrlenA(LPCSTR s)
{
    // Counts bytes, not characters; null counts as empty.
    return s ? int(std::strlen(s)) : 0;
}

LPSTR lstrcpyA(LPSTR dest, LPCSTR src)
{
    if (!dest)
        return nullptr;
    // The caller must provide room for the whole source and its terminator; a null source leaves
    // an empty string.
    std::strcpy(dest, src ? src : "");
    return dest;
}

LPSTR lstrcpynA(LPSTR dest, LPCSTR src, int max_count)
{
    if (!dest || max_count <= 0)
        return dest;
    int i = 0;
    if (src)
        for (; i < max_count - 1 && src[i]; ++i)
            dest[i] = src[i];
    // max_count includes the terminator: "hello" with 4 gives "hel". The cut is made by bytes, so
    // it can split a UTF-8 character.
    dest[i] = '\0';
    return dest;
}

LPSTR lstrcatA(LPSTR dest, LPCSTR src)
{
    if (!dest)
        return nullptr;
    // dest must already be terminated and have room for both texts.
    std::strcat(dest, src ? src : "");
    return dest;
}

int lstrcmpA(LPCSTR a, LPCSTR b)
{
    int result = std::strcmp(a ? a : "", b ? b : "");
    // strcmp promises only a sign, so the result is narrowed to -1, 0 or 1. Null equals the empty
    // string.
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

int lstrcmpiA(LPCSTR a, LPCSTR b)
{
    // Read as unsigned, so bytes from 0x80 up sort after ASCII.
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a ? a : "");
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++x, ++y) {
        int cx = FoldAscii(*x), cy = FoldAscii(*y);
        if (cx != cy)
            return cx < cy ? -1 : 1;
        // Both bytes are equal here, so a zero means both texts ended together.
        if (cx == 0)
            return 0;
    }
}
