// The report's values about the system, the process and the fault.
#include "crashreport/SystemInformation.h"

#include "crashreport/BoundedText.h"

#include <debug/sysinfo.h>
#include <win32/guid.h>
#include <win32/module.h>
#include <win32/registry.h>

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace lintavo::fennick {
namespace {

// The maker's key under "Software" of the machine's registry.
constexpr char kMakerKey[] = "Quorvane";

std::string Decimal(unsigned long long value)
{
    // Shared by the version and build getters, so the report's numbers are plain decimal without
    // padding or sign.
    return std::to_string(value);
}

// Opens "Software" and then the maker's key below it, one at a time.
HKEY OpenMakerKey(REGSAM access)
{
    // Both opens ask for the caller's access, so a user who may only read gets null when write
    // access is asked for.
    HKEY software = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, access, &software) != ERROR_SUCCESS)
        return nullptr;
    HKEY maker = nullptr;
    // A failed open is turned back into null, because the callers test the answer and would
    // otherwise go on with a handle that was not opened.
    if (RegOpenKeyExA(software, kMakerKey, 0, access, &maker) != ERROR_SUCCESS)
        maker = nullptr;
    // "Software" is closed whether or not the second open worked. The maker's key stays open
    // without it, and the caller has to close that one.
    RegCloseKey(software);
    return maker;
}

std::string ProgramPath(pid_t pid)
{
    char path[PATH_MAX];
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    // readlink adds no terminator, so one byte is held back here for the one written below.
    ssize_t length = readlink(link.c_str(), path, sizeof path - 1);
    // A process that has ended, or whose link may not be read, gives -1. The empty path then
    // becomes an empty process name.
    if (length <= 0)
        return {};
    path[length] = '\0';
    return path;
}

} // namespace

// The minor numbers of major version 4 are tested from the highest limit down, and that order
// matters: 4.90 is "Windows Me", 4.89 falls to "Windows 98" and 4.9 to "Windows 95". Outside the
// NT family a major version below 4 also ends as "Windows 95".
const char* WindowsNameForVersion(const OSVERSIONINFOA& v)
{
    if (v.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        if (v.dwMajorVersion == 4)
            return v.dwMinorVersion == 0 ? "Windows NT" : "Windows Unknown";
        if (v.dwMajorVersion == 5) {
            if (v.dwMinorVersion == 0)
                return "Windows 2000";
            if (v.dwMinorVersion == 1)
                return "Windows XP";
        }
        return "Windows Unknown";
    }
    if (v.dwMajorVersion == 4) {
        if (v.dwMinorVersion >= 90)
            return "Windows Me";
        if (v.dwMinorVersion >= 10)
            return "Windows 98";
        return "Windows 95";
    }
    return v.dwMajorVersion > 4 ? "Windows X (New)" : "Windows 95";
}

// Differs from the other table just for the NT family: 5.1 is "Windows 2000" here and "Windows XP"
// there, and 4.1 is "Windows NT" here and "Windows Unknown" there.
const char* MainProgramWindowsNameForVersion(const OSVERSIONINFOA& v)
{
    if (v.dwPlatformId == VER_PLATFORM_WIN32_NT)
        return v.dwMajorVersion > 4 ? "Windows 2000" : "Windows NT";
    return WindowsNameForVersion(v);
}

ReleaseNumbers ReleaseNumbersOf(const std::string& release)
{
    unsigned numbers[3] = { 0, 0, 0 };
    const char* at = release.c_str();
    for (int i = 0; i < 3; ++i) {
        // strtoul would skip leading spaces and accept a sign, so the digit is checked first;
        // "6.-1" stops after the 6.
        if (*at < '0' || *at > '9')
            break;
        char* end = nullptr;
        unsigned long value = std::strtoul(at, &end, 10);
        // Clamped before the cast, which would otherwise keep just the low bits of a larger value.
        numbers[i] = unsigned(value > UINT_MAX ? UINT_MAX : value);
        at = end;
        if (*at != '.')
            break;
        ++at;
    }
    return { numbers[0], numbers[1], numbers[2] };
}

std::string BuildText(DWORD build)
{
    // 70000 is written as 4464, which is 70000 - 65536.
    return Decimal(build & 0xFFFFu);
}

std::string GetWindowsName()
{
    return Bounded(debug::RealSystemNames().system, kShortValueBufferSize);
}

std::string GetWindowsMajorVersion()
{
    return Decimal(ReleaseNumbersOf(debug::RealSystemNames().release).major);
}

std::string GetWindowsMinorVersion()
{
    return Decimal(ReleaseNumbersOf(debug::RealSystemNames().release).minor);
}

std::string GetWindowsBuild()
{
    return BuildText(ReleaseNumbersOf(debug::RealSystemNames().release).build);
}

std::string GetProcessName(const ReportContext* report)
{
    // A context without a positive pid counts as none, and this process is named instead.
    pid_t pid = report && report->pid > 0 ? report->pid : getpid();
    return Bounded(FileTitle(ProgramPath(pid)), kLineBufferSize);
}

std::string GetCpuName()
{
    std::string name = debug::ProcessorName();
    // The processor level below is a fallback for a system that gives no processor name.
    if (!name.empty())
        return Bounded(name, kShortValueBufferSize);
    SYSTEM_INFO info {};
    GetSystemInfo(&info);
    switch (info.wProcessorLevel) {
    case 3:
        return "Intel 80386";
    case 4:
        return "Intel 80486";
    case 5:
        return "Intel Pentium";
    case 6:
        return "Intel Pentium II";
    case 7:
        return "Intel Pentium III";
    default:
        return "Unknown";
    }
}

std::string GetMmxFlag()
{
    return debug::ProcessorHasMmx() ? "1" : "0";
}

std::string GetComputerId()
{
    // Asks for no more than the right to read, so a stored identifier is found even by a user who
    // cannot write the key.
    if (HKEY maker = OpenMakerKey(KEY_QUERY_VALUE)) {
        char stored[kIdentifierBufferSize] = {};
        // The last byte stays zero, since a registry string may be stored without its terminator.
        DWORD size = sizeof stored - 1;
        DWORD type = 0;
        LSTATUS status = RegQueryValueExA(maker, "ComputerID", nullptr, &type, reinterpret_cast<BYTE*>(stored), &size);
        RegCloseKey(maker);
        // A value too long for the buffer does not answer ERROR_SUCCESS, so it is passed over like
        // a missing, empty or non-string one, and a new identifier is made.
        if (status == ERROR_SUCCESS && type == REG_SZ && stored[0])
            return CutAtCharacter(stored, sizeof stored - 1);
    }
    GUID guid {};
    char text[kIdentifierBufferSize] = {};
    // The text form takes 38 characters and a terminator, which fits the 40 bytes. "-" stands in
    // when no identifier can be made.
    if (FAILED(CoCreateGuid(&guid)) || GuidToStringA(guid, text, int(sizeof text)) == 0)
        return "-";
    // The key is never made here: without it (or without the right to
    // write it) the next report makes another identifier.
    if (HKEY maker = OpenMakerKey(KEY_ALL_ACCESS)) {
        // The result is not checked: the new identifier is returned whether or not it was stored.
        // The length counts the terminator, as REG_SZ data should.
        RegSetValueExA(maker, "ComputerID", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       DWORD(std::strlen(text) + 1));
        RegCloseKey(maker);
    }
    return text;
}

std::string GetCrashAddress(const ReportContext* report)
{
    if (!report || !report->record)
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "%016" PRIX64,
                  std::uint64_t(reinterpret_cast<std::uintptr_t>(report->record->exception.ExceptionAddress)));
    return text;
}

std::string GetRegisterText(const ReportContext* report)
{
    if (!report || !report->record)
        return {};
    const CONTEXT& c = report->record->context;
    char text[kLineBufferSize];
    // The arguments must stay in the order of the names in the format. At these widths the text is
    // 393 characters, well within the buffer. The last line has no CR LF, so whoever needs one
    // adds it.
    std::snprintf(text, sizeof text,
                  "RAX=%016" PRIX64 " RBX=%016" PRIX64 " RCX=%016" PRIX64 " RDX=%016" PRIX64 " RSI=%016" PRIX64
                  " RDI=%016" PRIX64 " RBP=%016" PRIX64 " RSP=%016" PRIX64 "\r\n"
                  "R8=%016" PRIX64 " R9=%016" PRIX64 " R10=%016" PRIX64 " R11=%016" PRIX64 " R12=%016" PRIX64
                  " R13=%016" PRIX64 " R14=%016" PRIX64 " R15=%016" PRIX64 "\r\n"
                  "RIP=%016" PRIX64 " FLG=%08X CS=%04X FS=%04X GS=%04X",
                  c.Rax, c.Rbx, c.Rcx, c.Rdx, c.Rsi, c.Rdi, c.Rbp, c.Rsp, c.R8, c.R9, c.R10, c.R11, c.R12, c.R13, c.R14,
                  c.R15, c.Rip, unsigned(c.EFlags), unsigned(c.SegCs), unsigned(c.SegFs), unsigned(c.SegGs));
    return text;
}

// Looks the code up in a short table from start to end. Callers must be ready for null, which also
// answers 0 and software exceptions.
const char* GetFaultName(DWORD code)
{
    static constexpr struct {
        DWORD code;
        const char* name;
    } kNames[] = {
        { 0x80000001, "EXCEPTION_GUARD_PAGE" },
        { 0x80000002, "EXCEPTION_DATATYPE_MISALIGNMENT" },
        { 0x80000003, "EXCEPTION_BREAKPOINT" },
        { 0x80000004, "EXCEPTION_SINGLE_STEP" },
        { 0xC0000005, "EXCEPTION_ACCESS_VIOLATION" },
        { 0xC0000006, "EXCEPTION_IN_PAGE_ERROR" },
        { 0xC0000008, "EXCEPTION_INVALID_HANDLE" },
        { 0xC000001D, "EXCEPTION_ILLEGAL_INSTRUCTION" },
        { 0xC0000025, "EXCEPTION_NONCONTINUABLE_EXCEPTION" },
        { 0xC0000026, "EXCEPTION_INVALID_DISPOSITION" },
        { 0xC000008C, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED" },
        { 0xC000008D, "EXCEPTION_FLT_DENORMAL_OPERAND" },
        { 0xC000008E, "EXCEPTION_FLT_DIVIDE_BY_ZERO" },
        { 0xC000008F, "EXCEPTION_FLT_INEXACT_RESULT" },
        { 0xC0000090, "EXCEPTION_FLT_INVALID_OPERATION" },
        { 0xC0000091, "EXCEPTION_FLT_OVERFLOW" },
        { 0xC0000092, "EXCEPTION_FLT_STACK_CHECK" },
        { 0xC0000093, "EXCEPTION_FLT_UNDERFLOW" },
        { 0xC0000094, "EXCEPTION_INT_DIVIDE_BY_ZERO" },
        { 0xC0000095, "EXCEPTION_INT_OVERFLOW" },
        { 0xC0000096, "EXCEPTION_PRIV_INSTRUCTION" },
        { 0xC00000FD, "EXCEPTION_STACK_OVERFLOW" },
    };
    for (const auto& entry : kNames) {
        if (entry.code == code)
            return entry.name;
    }
    return nullptr;
}

std::string FileTitle(const std::string& path)
{
    // Both separators count, so Windows paths work too. A path that ends in a separator, such as
    // "/folder/", has an empty title.
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

DWORD GetModuleFileTitle(DWORD size, HMODULE module, LPSTR buffer)
{
    if (!buffer || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string path = win32::ModulePath(module);
    if (path.empty()) {
        // The buffer is a valid empty string even when the module has no path.
        buffer[0] = '\0';
        return 0;
    }
    // One byte is kept for the terminator. The cut falls between characters, so with text beyond
    // ASCII fewer than size - 1 bytes may be copied.
    std::string title = CutAtCharacter(FileTitle(path), size - 1);
    // The extra byte copies the terminator; the title is at most size - 1 bytes long, so it fits.
    std::memcpy(buffer, title.c_str(), title.size() + 1);
    return DWORD(title.size());
}

} // namespace lintavo::fennick
