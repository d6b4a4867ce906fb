// The reporter program's side: what a reporter does with the crash its
// crashed program hands over (debug/report.h), around a front end that
// shows the report.
//
// A reporter reads its arguments and the crash record. In the second-crash
// mode it tells the user that no information can be collected and ends.
// Otherwise it runs the front end over the record, with the crashed process
// (which waits for the reporter) as the process the report describes. Its
// exit status tells the crashed process how it went: 0 once the front end
// has shown the report, non-zero when it could not.
#pragma once

#include "crashreport/ReportContext.h"

#include <win32/base.h>

#include <functional>
#include <string>
#include <vector>

namespace lintavo::fennick {

// Shows the report; answers the dialog's result (above 0 once shown and
// ended, else not shown). `arguments` are the crashed program's own.
using ReportFrontEnd = std::function<INT_PTR(const ReportContext& report, const std::vector<std::string>& arguments)>;

int RunReporter(int argc, char** argv, const ReportFrontEnd& front_end);

// Fennick's reporter: the application texts from the arguments, the
// resources of libfennick.so, dialog 310.
int FennickReporterMain(int argc, char** argv);

} // namespace lintavo::fennick
