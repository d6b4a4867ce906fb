// The string table entries of the site wizard that its engine shows or
// writes into the site; SiteStrings.rc holds their texts, and the program's
// resource script includes it.
#pragma once

#define IDS_SITE_PRODUCT_NAME 107
#define IDS_SITE_FILE_NOT_WRITTEN 119
#define IDS_SITE_FILE_NOT_READ 120
#define IDS_SITE_HOME 122
#define IDS_SITE_VIDEO_MISSING 128
#define IDS_SITE_GET_FLASH_PLAYER 129
#define IDS_SITE_CLOSE 130
#define IDS_SITE_FULL_SCREEN 131
#define IDS_SITE_START_PLAYBACK 132
#define IDS_SITE_FULL_SCREEN_IE_ONLY 133
