// Numbers of the overlay interactivity dialog's resources.
#pragma once

#define IDD_OVERLAY_INTERACTIVITY 296
#define IDC_INTERACTIVITY_NONE 1089
#define IDC_INTERACTIVITY_PAUSE_PLAY 1092
#define IDC_INTERACTIVITY_PAUSE 1093
#define IDC_INTERACTIVITY_PLAY 1095
#define IDC_INTERACTIVITY_MARKER 1090
#define IDC_INTERACTIVITY_URL 1091
#define IDC_INTERACTIVITY_EMAIL 1096
#define IDC_INTERACTIVITY_MARKERS 1094
#define IDC_INTERACTIVITY_URL_EDIT 1242
#define IDC_INTERACTIVITY_ADDRESS 1243
#define IDC_INTERACTIVITY_SUBJECT 1244
#define IDC_INTERACTIVITY_HELP 5

// The overlay properties dialog (its tab strip and Close button are those
// of the still-image properties below).
#define IDD_OVERLAY_PROPERTIES 328

// The still-image properties dialog.
#define IDD_STILL_IMAGE_PROPERTIES 338
#define IDC_PROPERTIES_TABS 1168
#define IDC_PROPERTIES_CLOSE 1102
