// The program's crash report front end: what its reporter program shows
// after the program crashed. The dialog (310), its texts and the report
// templates are the reporter's own resources; the crashed program waits
// for the reporter and then ends by the signal it took.
#pragma once

#include "crashreport/ReportContext.h"

#include <win32/base.h>

// The texts the report's application placeholders are filled with.
inline constexpr char kFatalErrorApplicationName[] = "Quorvane Lintavo ";
inline constexpr char kFatalErrorApplicationVersion[] = "5";
inline constexpr char kFatalErrorApplicationBuild[] = "54";

// Shows dialog 310 modally, without owner, over the report, from the
// resources of `resources`: "Generating crash report..." first, the text
// report half a second after the first paint with both buttons enabled
// only then, "Prepare report" writing the HTML page into the user's private
// temporary folder (through a temporary file renamed over an old page) and
// opening exactly that file. Answers the dialog's result: above 0 once a
// button ended it, else it could not be shown.
INT_PTR FatalErrorCallback(const lintavo::fennick::ReportContext& report, HINSTANCE resources);

// The program's reporter: RunReporter with this front end, from the
// resources of the running program.
int RavloReporterMain(int argc, char** argv);
