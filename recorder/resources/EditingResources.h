// Numbers of the editing picture's and the cut-away and freeze-frame
// dialogs' resources.
#pragma once

#define IDD_CUT_AWAY_INTERVAL 290
#define IDC_CUT_AWAY_MARKERS 1230
#define IDC_CUT_AWAY_HINT 1231
#define IDD_FREEZE_FRAME 300
#define IDC_FREEZE_SECONDS 1250
#define IDS_NO_RANGE_SELECTED 243
#define IDS_DURATION_OUT_OF_RANGE 253
#define IDS_INTERACTIVITY_TIP 267
