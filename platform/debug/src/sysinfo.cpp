// System information for reports.
#include <debug/sysinfo.h>

#include <cstring>
#include <fstream>

#include <sys/utsname.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

void GetSystemInfo(LPSYSTEM_INFO info)
{
    if (!info)
        return;
    // Fields that the branches below don't set, such as the processor level where there is no
    // cpuid, read as zero.
    std::memset(info, 0, sizeof *info);
    long page = sysconf(_SC_PAGESIZE);
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf answers -1 on failure, hence the fallbacks to 4096 here and to one processor below.
    info->dwPageSize = DWORD(page > 0 ? page : 4096);
    info->dwAllocationGranularity = 65536;
    info->dwNumberOfProcessors = DWORD(online > 0 ? online : 1);
    // One bit for each processor: 8 give 0xFF. From 64 on the mask is all ones, because shifting a
    // 64-bit value by 64 is undefined.
    info->dwActiveProcessorMask
        = info->dwNumberOfProcessors >= 64 ? ~DWORD_PTR(0) : (DWORD_PTR(1) << info->dwNumberOfProcessors) - 1;
    info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(ULONG_PTR(0x10000));
    info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(ULONG_PTR(0x7FFFFFFEFFFF));
#if defined(__x86_64__)
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
    info->dwProcessorType = PROCESSOR_AMD_X8664;
#elif defined(__aarch64__)
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
#else
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
#endif
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        // The family, with the extended family added for family 15; the
        // model with its extended bits for families 6 and 15.
        unsigned family = (eax >> 8) & 0xF;
        unsigned model = (eax >> 4) & 0xF;
        unsigned stepping = eax & 0xF;
        if (family == 0xF)
            family += (eax >> 20) & 0xFF;
        // The family may already have grown past 15 here, hence >=. An eax of 0x000906EA gives
        // family 6, model 0x9E and stepping 10, so the revision is 0x9E0A; 0x00A20F10 gives family
        // 0x19 and model 0x21.
        if (family == 6 || family >= 0xF)
            model += ((eax >> 16) & 0xF) << 4;
        info->wProcessorLevel = WORD(family);
        info->wProcessorRevision = WORD((model << 8) | stepping);
    }
#endif
}

namespace lintavo::debug {

// Takes the first "model name" line and returns the text after its colon without leading blanks.
// The result is empty when the file has no such line or the value is blank.
std::string ProcessorName()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("model name", 0) != 0)
            continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        size_t start = line.find_first_not_of(" \t", colon + 1);
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return {};
}

// Asks for cpuid leaf 1, where bit 23 of edx stands for MMX. A processor without that leaf, or of
// another architecture, counts as having none.
bool ProcessorHasMmx()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid_max(0, nullptr) < 1 || !__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return false;
    return (edx & (1u << 23)) != 0;
#else
    return false;
#endif
}

SystemNames RealSystemNames()
{
    utsname names {};
    // A failed uname gives empty names rather than an error.
    if (uname(&names) != 0)
        return {};
    return { names.sysname, names.release };
}

} // namespace lintavo::debug
