// The export wizard's resources (recorder/export/).
#pragma once

// The suite's standard painted push button: normal, hot, pressed, disabled
// and focused images; the key colour RGB(12, 255, 0) shows the dialog.
#define IDB_PUSH_BUTTON_NORMAL 249
#define IDB_PUSH_BUTTON_HOT 250
#define IDB_PUSH_BUTTON_PRESSED 251
#define IDB_PUSH_BUTTON_DISABLED 253
#define IDB_PUSH_BUTTON_FOCUSED 442

// The exported-file dialog.
#define IDD_VIEW_EXPORTED_FILE 192
#define IDC_EXPORTED_MESSAGE 1135
#define IDC_EXPORTED_PLAY_VIDEO 1134
#define IDC_EXPORTED_OPEN_FOLDER 4
#define IDC_EXPORTED_OPEN_SITE_WIZARD 6
#define IDC_EXPORTED_CLOSE 1203

// The export's strings.
#define IDS_EXPORT_DEFAULT_COURSE_TITLE 463
#define IDS_EXPORT_DEFAULT_MOVIE_TITLE 464
#define IDS_EXPORT_SUCCEEDED 1118
#define IDS_EXPORT_CANCELED 1119
