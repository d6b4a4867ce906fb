// The report's values about the system, the process and the fault. Each
// collector answers text bounded by the buffer its value has always had
// (BoundedText.h), so no value can outgrow its place in a template.
//
// On Linux the "Windows" values name the real system (uname): its name and
// the numbers of its kernel release. The version programs branch on
// (GetVersionExA) stays NT 10.0 and would say nothing about the machine;
// the Windows name tables remain as mappings of a version record.
#pragma once

#include "crashreport/ReportContext.h"

#include <win32/base.h>
#include <win32/version.h>

#include <cstddef>
#include <string>

namespace lintavo::fennick {

inline constexpr std::size_t kIdentifierBufferSize = 40;
inline constexpr std::size_t kShortValueBufferSize = 64;
inline constexpr std::size_t kLineBufferSize = 1000;

// The reporter's Windows name of a version record, and the main program's:
// there every NT-family version above 4 is "Windows 2000".
const char* WindowsNameForVersion(const OSVERSIONINFOA& version);
const char* MainProgramWindowsNameForVersion(const OSVERSIONINFOA& version);

// The numbers of a kernel release such as "6.1.0-18-amd64": 6, 1 and 0;
// missing ones are 0.
struct ReleaseNumbers {
    unsigned major = 0;
    unsigned minor = 0;
    unsigned build = 0;
};
ReleaseNumbers ReleaseNumbersOf(const std::string& release);
// A build number as the report writes it: its low 16 bits, in decimal.
std::string BuildText(DWORD build);

std::string GetWindowsName();
std::string GetWindowsMajorVersion();
std::string GetWindowsMinorVersion();
std::string GetWindowsBuild();
// The file name of the report's process's program (this process without a
// context).
std::string GetProcessName(const ReportContext* report);
std::string GetCpuName();
std::string GetMmxFlag();
// "ComputerID" under the maker's key of the machine's registry; else a new
// identifier, stored there when the key can be written (the machine store
// is read-only for users, so usually each report carries a new one).
std::string GetComputerId();
// The fault's address in 16 upper-case hexadecimal digits; empty without a
// report.
std::string GetCrashAddress(const ReportContext* report);
// The registers in three lines: RAX to RSP; R8 to R15; RIP, the flags and
// the segment registers the signal context holds. Empty without a report.
std::string GetRegisterText(const ReportContext* report);
// The name of an exception code; null for a code without one.
const char* GetFaultName(DWORD code);

// The text after the last "/" or "\" of a path, or the whole path.
std::string FileTitle(const std::string& path);
// The file title of a module of this process (null: the program) copied
// into the buffer as far as it fits with its terminator; the number of
// characters copied. 0 with ERROR_INVALID_PARAMETER for no buffer.
DWORD GetModuleFileTitle(DWORD size, HMODULE module, LPSTR buffer);

} // namespace lintavo::fennick
