// Resource identifiers of the crash reporter, for its script and its code.
#pragma once

#define IDD_CRASH_REPORT 310
#define IDC_REPORT_TEXT 1072
#define IDC_PREPARE_REPORT 1322
#define IDS_GENERATING_REPORT 101
#define IDS_REPORT_ADDRESS 102
