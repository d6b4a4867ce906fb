// Numbers of the main window's menu, accelerators and texts. The tips of
// Record (1145) and Stop (1147) are the webcam bar's texts too.
#pragma once

#define IDR_MAIN_MENU 128
#define IDS_UNTITLED 168
#define IDS_RECORDING_PAUSED 171
#define IDS_CONTINUE_RECORDING_ITEM 172
#define IDS_STOP_RECORDING_ITEM 173
#define IDS_DUBBING_AUDIO 178
#define IDS_INSERTING_AUDIO 248
#define IDS_TIP_RECORD 1145
#define IDS_TIP_PLAY 1146
#define IDS_TIP_STOP 1147
#define IDS_TIP_GOTO_BEGINNING 1148
#define IDS_TIP_GOTO_END 1149
#define IDS_TIP_STEP_BACK 1150
#define IDS_TIP_STEP_FORWARD 1151
#define IDS_TIP_MODE 1152
// The Mode button's pictures in the modes other than overwriting with
// pictures and sound (which is IDB_BUTTON_MODE).
#define IDB_BUTTON_MODE_SOUND_INSERT 323
#define IDB_BUTTON_MODE_SOUND_OVERWRITE 324
#define IDB_BUTTON_MODE_INSERT 326
// The full-screen menu item's two texts.
#define IDS_FULL_SCREEN 141
#define IDS_NON_FULL_SCREEN 142
// The advice before capturing layered windows, and its caption.
#define IDS_LAYERED_ADVICE 174
#define IDS_ADVICE 175
// The temporary files folder: the notice, its caption, the folder
// chooser's title and the refusal.
#define IDS_TEMP_FOLDER_INFO 1131
#define IDS_TEMP_FOLDER_CAPTION 1132
#define IDS_TEMP_FOLDER_TITLE 1133
#define IDS_TEMP_FOLDER_REFUSED 1134
