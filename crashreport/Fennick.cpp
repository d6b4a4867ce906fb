// The library's one export.
#include "crashreport/Fennick.h"

#include "crashreport/CrashFilter.h"
#include "crashreport/ReportTemplate.h"

#include <win32/module.h>

extern "C" __attribute__((visibility("default"))) void InitializeFennick(const char* application_name,
                                                                         const char* version, int build)
{
    using namespace lintavo::fennick;
    SetApplicationTexts(application_name, version, build);
    ApplicationTexts texts = GetApplicationTexts();
    // The reporter gets the texts as its arguments: it is a process of its
    // own and reads nothing of this one's memory.
    InstallCrashFilter(ModuleFromAddress(reinterpret_cast<const void*>(&InitializeFennick)), kReporterProgram,
                       { texts.name, texts.version, texts.build });
}
