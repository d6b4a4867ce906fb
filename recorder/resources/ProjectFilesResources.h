// Numbers of the project files' resources: the questions and errors of
// opening, saving and deleting projects and the recent list.
#pragma once

#define IDS_SAVING_PROJECT_FILES 111
#define IDS_RESTORING_PROJECT_FILES 125
#define IDS_RECENT_PROJECT_MISSING 164
#define IDS_ONE_PROJECT_AT_A_TIME 166
#define IDS_NOT_A_PROJECT_FILE 167
#define IDS_PROJECT_CHANGED 176
#define IDS_PROJECT_OPEN_FAILED 180
#define IDS_DELETE_PROJECT_QUESTION 183
#define IDS_PROJECT_FILE_FILTER 197
#define IDS_UNSUPPORTED_FRAME_RATE 236
#define IDS_PROJECT_SAVE_FAILED 1155
