// Numbers of the fatal-error dialog's resources: the dialog the program's
// crash reporter shows, its texts and the two report templates.
#pragma once

#define IDD_FATAL_ERROR 310
#define IDC_FATAL_ERROR_REPORT 1072
#define IDC_FATAL_ERROR_PREPARE 1322
#define IDS_FATAL_ERROR_GENERATING 1116
#define IDS_FATAL_ERROR_ADDRESS 1118
