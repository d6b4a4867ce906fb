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
