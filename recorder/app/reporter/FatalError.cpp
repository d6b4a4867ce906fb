/*
 * Gives the shared crash dialog this program's resources and texts before showing it; the reporter
 * entry passes that step to RunReporter as its callback.
 */
#include "recorder/app/reporter/FatalError.h"

#include "recorder/app/reporter/FatalErrorResources.h"

#include "crashreport/CrashDialog.h"
#include "crashreport/ReportTemplate.h"
#include "crashreport/Reporter.h"

#include <win32/module.h>

INT_PTR FatalErrorCallback(const lintavo::fennick::ReportContext& report, HINSTANCE resources)
{
    namespace lf = lintavo::fennick;
    // Without a module there are no resources to show; -1 keeps to the rule that only results
    // above 0 mean a button ended the dialog.
    if (!resources)
        return -1;
    lf::SetReportInstance(resources);
    lf::SetReportTextIds(IDS_FATAL_ERROR_GENERATING, IDS_FATAL_ERROR_ADDRESS);
    lf::SetApplicationTexts(kFatalErrorApplicationName, kFatalErrorApplicationVersion, kFatalErrorApplicationBuild);
    return lf::ShowCrashDialog(report);
}

int RavloReporterMain(int argc, char** argv)
{
    return lintavo::fennick::RunReporter(
        argc, argv, [](const lintavo::fennick::ReportContext& report, const std::vector<std::string>&) {
            return FatalErrorCallback(report, GetModuleHandleA(nullptr));
        });
}
