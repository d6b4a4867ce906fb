// Numbers of the texts of playback, the play controls' side buttons and the
// marker and quiz commands of the main window.
#pragma once

#define IDS_NEED_RECORDING 227
#define IDS_NO_QUIZZES 359
#define IDS_ASK_CLOSE_QUIZ_WIZARD 380
#define IDS_WAVE_READ_FAILED 5201
#define IDS_WAVE_WRITE_FAILED 5202
#define IDS_MARKER_NAME_EMPTY 5203
#define IDS_MARKER_NAME_TAKEN 5204
#define IDS_MARKER_NAME_RESERVED 5205
#define IDS_MARKER_NAME_REFUSED 5206
#define IDS_ASK_DELETE_MARKER_TARGET 5207
