// Numbers of the resources of the main window's editing commands: the
// selection's context menu and the commands' messages.
#pragma once

// The Selection menu as the editing picture's context menu.
#define IDR_SELECTION_MENU 235

#define IDS_VIDEO_FILE_FILTER 233
#define IDS_WEBCAM_EDIT_REFUSED 250
#define IDS_CLIP_SOUND_MISMATCH 337
#define IDS_DELETE_QUIZ 377
#define IDS_QUIZ_DURATION_ONLY 387
// A video object that cannot be saved where the user chose.
#define IDS_VIDEO_OBJECT_NOT_SAVED 396

// The cut-aways' confirmations and their caption.
#define IDS_CUT_WARNING_CAPTION 158
#define IDS_CUT_AWAY_END 157
#define IDS_CUT_AWAY_BEGINNING 177
#define IDS_CUT_AWAY_INTERVAL 364
