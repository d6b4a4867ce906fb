// Numbers of the program shell's resources: the application's messages and
// web addresses, the start-up dialog and the project properties dialog.
#pragma once

// The application's messages.
#define IDS_ALREADY_RUNNING 228
#define IDS_UPDATE_NOTICE 383
#define IDS_UPDATE_NOTICE_DETAIL 384
#define IDS_TOO_MANY_ARGUMENTS 4610
// The Help menu's web pages.
#define IDS_SUPPORT_PAGE_ADDRESS 217
#define IDS_SCHOOL_PRICES_ADDRESS 231
#define IDS_PRODUCT_PAGE_ADDRESS 1137
#define IDS_HOME_PAGE_ADDRESS 1138

// The program icon at the About dialog's size.
#define IDI_ABOUT_PROGRAM 1208

// The start-up dialog: its background, the three spots' highlights, the
// recent list, the check box and its label, the spots' captions and the
// title over the picture's band.
#define IDD_STARTUP 221
#define IDB_STARTUP_BACKGROUND 226
#define IDB_STARTUP_NEW 227
#define IDB_STARTUP_OPEN 228
#define IDB_STARTUP_RECENT 229
#define IDC_STARTUP_DONT_SHOW 1146
#define IDC_STARTUP_RECENT_LIST 1147
#define IDC_STARTUP_DONT_SHOW_LABEL 1272
#define IDC_STARTUP_NEW_CAPTION 1290
#define IDC_STARTUP_OPEN_CAPTION 1291
#define IDC_STARTUP_RECENT_CAPTION 1292
#define IDC_STARTUP_TITLE 1293

// The project properties dialog and its texts.
#define IDD_PROJECT_PROPERTIES 299
#define IDC_PROPERTIES_FPS 1185
#define IDC_PROPERTIES_SAMPLE_RATE 1186
#define IDC_PROPERTIES_CHANNELS 1187
#define IDC_PROPERTIES_WIDTH 1245
#define IDC_PROPERTIES_HEIGHT 1246
#define IDC_PROPERTIES_VIDEO_GROUP 1248
#define IDC_PROPERTIES_AUDIO_GROUP 1249
#define IDS_AUDIO_MONO 224
#define IDS_AUDIO_STEREO 225
#define IDS_AUDIO_NONE 264
