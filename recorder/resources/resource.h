// Numbers of the program's resources, shared by every part of the recorder.
#pragma once

#define IDS_PROGRAM_TITLE 101
#define IDS_IMAGE_FILE_MISSING 373

// The quiz's default texts.
#define IDS_QUIZ_PASSED 314
#define IDS_QUIZ_FAILED 315
#define IDS_QUIZ_NEXT 319
#define IDS_QUIZ_BACK 320
#define IDS_QUIZ_ANSWER_IS_CORRECT 321
#define IDS_QUIZ_ANSWER_IS_WRONG 322
#define IDS_QUIZ_CORRECT_ANSWER_IS 323
#define IDS_QUIZ_YOUR_SCORE_IS 324
#define IDS_QUIZ_EMAIL_RESULT 325
#define IDS_QUIZ_PRINT_RESULT 326
#define IDS_QUIZ_CUMULATIVE_SCORE 327
#define IDS_QUIZ_TITLE_MISSING 330
#define IDS_QUIZ_ANSWER 332
#define IDS_QUIZ_SELECTED 333
#define IDS_QUIZ_NON_SELECTED 334

// The quiz in the preview: its e-mail and print buttons work only in movies.
#define IDS_QUIZ_EMAIL_PREVIEW 254
#define IDS_QUIZ_PRINT_PREVIEW 318

// Score verification codes.
#define IDS_QUIZ_CODE_SCORE 355
#define IDS_QUIZ_CODE_INVALID 356
#define IDS_QUIZ_CODE_MISSING 357
#define IDS_QUIZ_CODE_LINE 358

// The dialog base's close button: normal, hot and inactive.
#define IDB_CLOSE_NORMAL 335
#define IDB_CLOSE_HOT 336
#define IDB_CLOSE_INACTIVE 480

// The font choosers: the size warning and the style words.
#define IDS_FONT_SIZE_WARNING 251
#define IDS_FONT_STYLE_REGULAR 294
#define IDS_FONT_STYLE_BOLD 295
#define IDS_FONT_STYLE_ITALIC 296
#define IDS_FONT_STYLE_UNDERLINE 297

// The warning before recording over the end of a recording.
#define IDD_OVERWRITE_WARNING 447
// The frame around the captured area while recording.
#define IDD_REC_AREA 196

// The shortcut keys dialog: its messages, its five hot key controls and its
// help button.
#define IDS_SHORTCUT_NO_KEY 120
#define IDS_SHORTCUT_TWO_MODIFIERS 121
#define IDS_SHORTCUT_CLASH 170
#define IDD_SHORTCUTS 452
#define IDC_SHORTCUT_HELP 5
#define IDC_SHORTCUT_START 1350
#define IDC_SHORTCUT_PAUSE 1356
#define IDC_SHORTCUT_STOP 1358
#define IDC_SHORTCUT_MARKER 1359
#define IDC_SHORTCUT_SNAPSHOT 1360

// The frame queue's size dialog and its state window.
#define IDS_BUFFER_AVAILABLE 136
#define IDS_BUFFER_USED 137
#define IDS_BUFFER_SAVING 138
#define IDD_BUFFER_SIZE 159
#define IDD_BUFFER_USAGE 163
#define IDC_BUFFER_HELP 5
#define IDC_BUFFER_SIZE_MB 1058
#define IDC_BUFFER_PROGRESS 1069
#define IDC_BUFFER_USED 1070
#define IDC_BUFFER_AVAILABLE 1071
#define IDC_BUFFER_NOTICE 1072
#define IDC_BUFFER_SHOW 1073

// The notices around recording.
#define IDS_BEGIN_RECORDING_STOP 214
#define IDS_BEGIN_RECORDING_NOTE 215
#define IDS_CAPTURE_TIP 1120
#define IDD_CAPTURE_TIP 188
#define IDD_SOUND_CARD_INFO 193
#define IDD_BEGIN_RECORDING_INFO 232
#define IDC_NOTICE_DONT_SHOW 1101
#define IDC_CAPTURE_TIP_ADJUST 1102
#define IDC_CAPTURE_TIP_DONT_ADJUST 1127
#define IDC_CAPTURE_TIP_TEXT 1128
#define IDC_SOUND_CARD_TEXT 1135
#define IDC_NOTICE_STOP 1212
#define IDC_NOTICE_NOTE 1213
#define IDC_NOTICE_TITLE 1221

// The recording settings dialog, its two pages and the area box.
#define IDS_SETTINGS_TAB_VIDEO 1124
#define IDS_SETTINGS_TAB_AUDIO 1125
#define IDS_AREA_BOX_TIP 195
#define IDS_RECORDING_AREA 272
#define IDD_SETTINGS 171
#define IDD_SETTINGS_AUDIO 165
#define IDD_SETTINGS_VIDEO 167
#define IDD_AREA_BOX 327
#define IDC_SETTINGS_HELP 5
#define IDC_SETTINGS_TABS 1007
#define IDC_VIDEO_X 1010
#define IDC_VIDEO_Y 1011
#define IDC_VIDEO_HEIGHT_SPIN 1012
#define IDC_VIDEO_WIDTH_SPIN 1013
#define IDC_VIDEO_WIDTH 1014
#define IDC_VIDEO_Y_SPIN 1015
#define IDC_VIDEO_HEIGHT 1016
#define IDC_VIDEO_X_SPIN 1017
#define IDC_VIDEO_FPS 1033
#define IDC_VIDEO_SELECT_WINDOW 1036
#define IDC_VIDEO_SELECT_AREA 1102
#define IDC_VIDEO_FULL_SCREEN 1103
#define IDC_VIDEO_AREA_TITLE 1179
#define IDC_VIDEO_VIDEO_TITLE 1180
#define IDC_VIDEO_X_LABEL 1181
#define IDC_VIDEO_Y_LABEL 1182
#define IDC_VIDEO_WIDTH_LABEL 1183
#define IDC_VIDEO_HEIGHT_LABEL 1184
#define IDC_VIDEO_FPS_LABEL 1185
#define IDC_AUDIO_LEFT_CLICKS 1022
#define IDC_AUDIO_RIGHT_CLICKS 1023
#define IDC_AUDIO_CLICK_SOUND 1024
#define IDC_AUDIO_MONO 1025
#define IDC_AUDIO_STEREO 1026
#define IDC_AUDIO_RATE 1030
#define IDC_AUDIO_RECORD 1101
#define IDC_AUDIO_DEFAULTS 1102
#define IDC_AUDIO_AUDIO_TITLE 1179
#define IDC_AUDIO_MOUSE_TITLE 1180

// The recording mode popup: its texts and row pictures.
#define IDS_MODE_AV_OVERWRITE 268
#define IDS_MODE_AUDIO_OVERWRITE 269
#define IDS_MODE_AV_INSERT 270
#define IDS_MODE_AUDIO_INSERT 271
#define IDS_MODE_VIDEO_OVERWRITE 335
#define IDS_MODE_VIDEO_INSERT 336
#define IDD_REC_MODE 309
#define IDB_MODE_AV_OVERWRITE 311
#define IDB_MODE_AV_INSERT 312
#define IDB_MODE_AUDIO_OVERWRITE 313
#define IDB_MODE_AUDIO_INSERT 314
#define IDB_MODE_AV_OVERWRITE_LIT 315
#define IDB_MODE_AV_INSERT_LIT 318
#define IDB_MODE_AUDIO_OVERWRITE_LIT 320
#define IDB_MODE_AUDIO_INSERT_LIT 321

// The help buttons' icon of the recording dialogs.
#define IDI_CAPTURE_HELP 457

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// The Windows Media settings dialogs of the export.
#define IDD_WM_AUDIO_SETTINGS 184
#define IDD_WM_VIDEO_SETTINGS 185
#define IDC_WM_HELP 5
#define IDC_WM_CODEC 1094
#define IDC_WM_AUDIO_FORMAT 1095
#define IDC_WM_KEYFRAME_EVERY 1126
#define IDC_WM_BIT_RATE 1127
#define IDC_WM_EMBED_MARKERS 1252
#define IDC_WM_SET_AUTOMATICALLY 1361

// The recording engine's messages.
#define IDS_ERROR 106
#define IDS_AVI_OPEN_FAILED 107
#define IDS_AVI_WRITE_FAILED 109
#define IDS_CURSOR_WRITE_FAILED 112
#define IDS_BUFFER_STOP_KEY 122
#define IDS_LOW_RESOURCES 135
#define IDS_CAPTURE_START_FAILED 162
#define IDS_NO_COMPRESSOR 213
#define IDS_AREA_OUT_OF_RANGE 2001
#define IDS_SOUND_START_FAILED 2002
#define IDS_RECORDING_UNREADABLE 2003
#define IDS_SOUND_POSITION_FAILED 2004
#define IDS_INTERNAL_ERROR 2005

// The picture file dialog (recorder/controls/ImageFileBrowseDialog.h).
#define IDD_IMAGE_FILE_BROWSE 194
#define IDC_IMAGE_PREVIEW 1162
#define IDS_SELECT_IMAGE_FILE 188

// The main window's background corners (recorder/controls/BitmapBackgroundDialog.h):
// top-left, top-right, bottom-left, bottom-right.
#define IDB_BACK_TOP_LEFT 256
#define IDB_BACK_TOP_RIGHT 257
#define IDB_BACK_BOTTOM_LEFT 258
#define IDB_BACK_BOTTOM_RIGHT 259

// The main window's shell (recorder/app/RavloDlg.h).
#define IDS_TEMP_FOLDER_FAILED 1135

// The start-up splash (recorder/controls/Copyright.h): its template, its
// picture and the owner-drawn button that shows it.
#define IDD_COPYRIGHT 146
#define IDB_SPLASH 145
#define IDC_SPLASH_PICTURE 1035

// The main window (template 102): its button strips (four images each:
// normal, hot, pressed, disabled), the slider's pictures and the program
// icon.
#define IDD_RAVLO_DIALOG 102
#define IDI_PROGRAM 128
#define IDB_BUTTON_GOTO_BEGINNING 260
#define IDB_BUTTON_STEP_BACK 264
#define IDB_BUTTON_REC 265
#define IDB_BUTTON_PLAY 266
#define IDB_BUTTON_STEP_FORWARD 267
#define IDB_BUTTON_GOTO_END 268
#define IDB_BUTTON_STOP 269
#define IDB_SLIDER_THUMB 270
#define IDB_SLIDER_TRACK 272
#define IDB_BUTTON_MODE 301
#define IDB_BUTTON_CATALOGUE 464
#define IDB_BUTTON_QUIZ 471
#define IDB_BUTTON_WEBCAM 473
// Its controls.
#define IDC_PLAY 1034
#define IDC_GOTO_BEGINNING 1102
#define IDC_GOTO_END 1103
#define IDC_POSITION_SLIDER 1107
#define IDC_STOP 1109
#define IDC_STEP_BACK 1110
#define IDC_REC 1111
#define IDC_MODE 1113
#define IDC_VIDEO_PICTURE 1114
#define IDC_STEP_FORWARD 1115
#define IDC_CURRENT_TIME 1116
#define IDC_TOTAL_TIME 1117
#define IDC_PEAK_GRAPH 1142
#define IDC_POSITION_CAPTION 1143
#define IDC_DURATION_CAPTION 1144
#define IDC_CATALOGUE 1253
#define IDC_WEBCAM 1254
#define IDC_QUIZ 1255

// The editor preview (recorder/app/FrameDisplay.cpp, PlaybackSetup.cpp).
#include "PreviewResources.h"

// The webcam recorder: the settings dialog (292), the control bar (293) and
// the preview (294), their texts and pictures.
#define IDD_WEBCAM_SETTINGS 292
#define IDD_WEBCAM_CTRL_BAR 293
#define IDD_WEBCAM_PREVIEW 294
#define IDS_WEBCAM_REDO_TIP 302
#define IDS_WEBCAM_CANCEL_TIP 303
#define IDS_WEBCAM_OK_TIP 304
#define IDS_WEBCAM_REDO_QUESTION 363
#define IDS_WEBCAM_RECORD_TIP 1145
#define IDS_WEBCAM_STOP_TIP 1147
#define IDB_WEBCAM_BROWSE 389
#define IDB_WEBCAM_BAR_LEFT 395
#define IDB_WEBCAM_BAR_RIGHT 397
#define IDB_WEBCAM_STOP 398
#define IDB_WEBCAM_RECORD 399
#define IDB_WEBCAM_REDO 400
#define IDB_WEBCAM_OK 401
#define IDB_WEBCAM_CANCEL 402
#define IDB_WEBCAM_STOP_HOT 404
#define IDB_WEBCAM_RECORD_HOT 405
#define IDB_WEBCAM_REDO_HOT 406
#define IDB_WEBCAM_OK_HOT 407
#define IDB_WEBCAM_CANCEL_HOT 408
#define IDB_WEBCAM_RECORD_PRESSED 409
#define IDB_WEBCAM_STOP_PRESSED 410
#define IDB_WEBCAM_REDO_PRESSED 412
#define IDB_WEBCAM_OK_PRESSED 413
#define IDB_WEBCAM_CANCEL_PRESSED 414
#define IDB_WEBCAM_STOP_DISABLED 415
#define IDB_WEBCAM_RECORD_DISABLED 416
#define IDB_WEBCAM_REDO_DISABLED 417
#define IDB_WEBCAM_OK_DISABLED 418
#define IDB_WEBCAM_CANCEL_DISABLED 419
// The settings dialog's controls.
#define IDC_WEBCAM_HELP 5
#define IDC_WEBCAM_SOLID 1097
#define IDC_WEBCAM_IMAGE 1098
#define IDC_WEBCAM_SOURCE 1102
#define IDC_WEBCAM_FORMAT 1103
#define IDC_WEBCAM_INSERT 1104
#define IDC_WEBCAM_RECORD_AUDIO 1105
#define IDC_WEBCAM_SEPARATOR 1157
#define IDC_WEBCAM_COLOR 1159
#define IDC_WEBCAM_PREVIEW_FRAME 1232
#define IDC_WEBCAM_FREEZE 1233
#define IDC_WEBCAM_IMAGE_PATH 1234
#define IDC_WEBCAM_BROWSE 1235
#define IDC_WEBCAM_FADE 1236
#define IDC_WEBCAM_GRAY_OUT 1241
#define IDC_WEBCAM_SETTINGS_TITLE 1274
#define IDC_WEBCAM_GRAY_OUT_LABEL 1275
#define IDC_WEBCAM_FREEZE_LABEL 1276
#define IDC_WEBCAM_SOLID_LABEL 1277
#define IDC_WEBCAM_IMAGE_LABEL 1278
#define IDC_WEBCAM_FADE_LABEL 1279
#define IDC_WEBCAM_RECORD_AUDIO_LABEL 1280
#define IDC_WEBCAM_NONE 1355
// The control bar's buttons.
#define IDC_WEBCAM_BAR_STOP 1102
#define IDC_WEBCAM_BAR_RECORD 1103
#define IDC_WEBCAM_BAR_CANCEL 1104
#define IDC_WEBCAM_BAR_OK 1105
#define IDC_WEBCAM_BAR_REDO 1108

// The program shell: the application, the start-up dialog, project properties.
#include "ShellResources.h"

// The project files (recorder/app/ProjectFiles.cpp).
#include "ProjectFilesResources.h"
