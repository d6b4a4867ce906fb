// CTime and CTimeSpan.
#include <afx.h>

#include <cstring>
#include <string>

namespace {

// Seconds between 1601-01-01 (the start of file times) and 1970-01-01.
constexpr LONGLONG kEpochDifference = 11644473600LL;
// File times count in steps of 100 nanoseconds.
constexpr LONGLONG kTicksPerSecond = 10000000LL;

LONGLONG file_time_ticks(const FILETIME& t)
{
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined. A
    // high half of 1 and a low half of 0 give 4294967296; a set top bit makes the result negative,
    // which callers treat as invalid.
    return static_cast<LONGLONG>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

// Codes strftime understands; others are refused rather than passed on.
constexpr const char* kTimeCodes = "aAbBcCdDeFgGhHIjmMnprRStTuUVwWxXyYzZ";
// Codes that print a number, whose leading zeros the '#' flag drops.
constexpr const char* kNumericCodes = "CdgGHIjmMSUuVwWyY";

std::string strftime_one(const char* code, const struct tm& parts)
{
    char buffer[256];
    // strftime returns 0 if the text does not fit in the buffer, and the result is then empty.
    size_t n = std::strftime(buffer, sizeof buffer, code, &parts);
    return std::string(buffer, n);
}

std::string format_time(LPCSTR format, const struct tm& parts)
{
    std::string out;
    for (const char* p = format ? format : ""; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        bool drop_zeros = p[1] == '#';
        // The code follows the '%', or the '#' if there is one.
        char code = p[drop_zeros ? 2 : 1];
        if (code == '%') {
            out += '%';
        } else if (code == '\0' || !std::strchr(kTimeCodes, code)) {
            // Refuses unknown codes and a '%' at the end of the format. The end is tested
            // separately because strchr also finds the terminator of its list.
            AfxThrowInvalidArgException();
        } else if (drop_zeros && code == 'x') {
            // The long form calls back into this function; it contains neither 'x' nor 'c', so the
            // recursion goes one level deep.
            out += format_time("%A, %B %#d, %Y", parts);
        } else if (drop_zeros && code == 'c') {
            out += format_time("%A, %B %#d, %Y, %H:%M:%S", parts);
        } else if (code == 'c') {
            // the date and time of the locale, as the original prints them
            out += strftime_one("%x %X", parts);
        } else {
            char one[3] = { '%', code, '\0' };
            std::string text = strftime_one(one, parts);
            if (drop_zeros && std::strchr(kNumericCodes, code)) {
                size_t zeros = text.find_first_not_of('0');
                // "05" becomes "5". A text of zeros alone keeps its last digit, so "00" becomes
                // "0".
                text.erase(0, zeros == std::string::npos ? text.size() - 1 : zeros);
            }
            out += text;
        }
        // Moves to the code character, and the loop's own step then passes it: for "%#d" that is 2
        // and then 1.
        p += drop_zeros ? 2 : 1;
    }
    return out;
}

CString load_format(UINT formatId)
{
    CString format;
    // A missing resource throws here rather than formatting with an empty text.
    if (!format.LoadString(formatId))
        AfxThrowInvalidArgException();
    return format;
}

} // namespace

CString CTimeSpan::Format(LPCSTR format) const
{
    CString out;
    for (const char* p = format ? format : ""; *p; ++p) {
        // A '%' at the very end is copied as it is, where format_time would throw.
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        switch (*++p) {
        case 'D':
            out.AppendFormat("%I64d", GetDays());
            break;
        case 'H':
            out.AppendFormat("%02d", GetHours());
            break;
        case 'M':
            out.AppendFormat("%02d", GetMinutes());
            break;
        case 'S':
            out.AppendFormat("%02d", GetSeconds());
            break;
        case '%':
            out += '%';
            break;
        default:
            // Unknown codes are kept in the output with their '%', so "%Q" stays "%Q".
            out += '%';
            out += *p;
        }
    }
    return out;
}

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst)
{
    // The day is checked against 31 only, not against the month. mktime carries the excess over,
    // so 30 February of a common year becomes 2 March.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0
        || minute > 59 || second < 0 || second > 59)
        AfxThrowInvalidArgException();
    struct tm parts { };
    // struct tm counts years from 1900 and months from 0: March 2024 is stored as 124 and 2.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // A negative value leaves it to mktime to decide whether daylight time applies.
    parts.tm_isdst = dst < 0 ? -1 : dst > 0 ? 1 : 0;
    m_time = std::mktime(&parts);
    if (m_time == static_cast<time_t>(-1))
        AfxThrowInvalidArgException();
}

CTime::CTime(const SYSTEMTIME& localTime, int dst)
{
    // A date before 1900 stands for "no time", as the original keeps it.
    if (localTime.wYear < 1900)
        m_time = 0;
    else
        *this = CTime(localTime.wYear, localTime.wMonth, localTime.wDay, localTime.wHour, localTime.wMinute,
                      localTime.wSecond, dst);
}

CTime::CTime(const FILETIME& fileTime, int)
{
    LONGLONG ticks = file_time_ticks(fileTime);
    if (ticks < 0)
        AfxThrowInvalidArgException();
    // The division drops fractions of a second. 116444736000000000 ticks are 11644473600 seconds,
    // which gives 0, the start of 1970. The int parameter is ignored, as no local time is
    // converted.
    m_time = static_cast<time_t>(ticks / kTicksPerSecond - kEpochDifference);
}

BOOL CTime::IsValidFILETIME(const FILETIME& fileTime)
{
    // The same test the FILETIME constructor makes, so a caller can ask first and avoid the
    // exception.
    return file_time_ticks(fileTime) >= 0;
}

CTime CTime::GetCurrentTime()
{
    return CTime(std::time(nullptr));
}

struct tm CTime::GetLocalTm() const
{
    struct tm parts { };
    // localtime_r fills the given structure instead of a static one shared between threads.
    if (!localtime_r(&m_time, &parts))
        AfxThrowInvalidArgException();
    return parts;
}

struct tm CTime::GetGmtTm() const
{
    struct tm parts { };
    if (!gmtime_r(&m_time, &parts))
        AfxThrowInvalidArgException();
    return parts;
}

struct tm* CTime::GetLocalTm(struct tm* out) const
{
    // This form reports a null pointer or a failed conversion by returning null, where the one
    // without a parameter throws.
    if (!out || !localtime_r(&m_time, out))
        return nullptr;
    return out;
}

struct tm* CTime::GetGmtTm(struct tm* out) const
{
    if (!out || !gmtime_r(&m_time, out))
        return nullptr;
    return out;
}

BOOL CTime::GetAsSystemTime(SYSTEMTIME& localTime) const
{
    struct tm parts { };
    // These years are the range a SYSTEMTIME covers in Windows. On FALSE localTime has not been
    // touched.
    if (!localtime_r(&m_time, &parts) || parts.tm_year + 1900 < 1601 || parts.tm_year + 1900 > 30827)
        return FALSE;
    localTime.wYear = static_cast<WORD>(parts.tm_year + 1900);
    localTime.wMonth = static_cast<WORD>(parts.tm_mon + 1);
    localTime.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    localTime.wDay = static_cast<WORD>(parts.tm_mday);
    localTime.wHour = static_cast<WORD>(parts.tm_hour);
    localTime.wMinute = static_cast<WORD>(parts.tm_min);
    localTime.wSecond = static_cast<WORD>(parts.tm_sec);
    // m_time holds whole seconds, so there is no fraction to give.
    localTime.wMilliseconds = 0;
    return TRUE;
}

CString CTime::Format(LPCSTR format) const
{
    // Takes local time; FormatGmt differs only in the parts it passes to format_time.
    return CString(format_time(format, GetLocalTm()));
}
CString CTime::FormatGmt(LPCSTR format) const
{
    return CString(format_time(format, GetGmtTm()));
}
CString CTime::Format(UINT formatId) const
{
    // The loaded CString converts to LPCSTR, which selects the text overload, and it lives until
    // that call is over.
    return Format(load_format(formatId));
}
CString CTime::FormatGmt(UINT formatId) const
{
    return FormatGmt(load_format(formatId));
}
