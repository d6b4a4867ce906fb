// System information for reports: the processor, its count and features,
// and the real system's names.
#pragma once

#include <win32/types.h>

#include <string>

#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_ARCHITECTURE_ARM 5
#define PROCESSOR_ARCHITECTURE_AMD64 9
#define PROCESSOR_ARCHITECTURE_ARM64 12
#define PROCESSOR_ARCHITECTURE_UNKNOWN 0xFFFF
#define PROCESSOR_INTEL_386 386
#define PROCESSOR_INTEL_486 486
#define PROCESSOR_INTEL_PENTIUM 586
#define PROCESSOR_AMD_X8664 8664

typedef struct _SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
} SYSTEM_INFO, *LPSYSTEM_INFO;

// The processors online, the page size, and on x86 the processor's family
// as its level and model and stepping as its revision (CPUID).
void GetSystemInfo(LPSYSTEM_INFO info);

namespace lintavo::debug {

// The "model name" line of /proc/cpuinfo; empty when there is none.
std::string ProcessorName();
// Whether the processor has MMX (CPUID function 1, EDX bit 23); false on
// other processors.
bool ProcessorHasMmx();

// The real system's name and release (uname), for reports; the version
// that programs branch on stays GetVersionExA's.
struct SystemNames {
    std::string system;
    std::string release;
};
SystemNames RealSystemNames();

} // namespace lintavo::debug
