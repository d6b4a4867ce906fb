// Numbers of the uploader's resources.
#pragma once

#define IDS_ERROR 102
#define IDS_INDEX_CANNOT_OPEN 114
#define IDS_INDEX_NO_SIZE 115
#define IDS_INDEX_CORRUPT 116
#define IDS_INDEX_CANNOT_WRITE 118
#define IDS_ASK_DELETE 119
#define IDS_NO_DATA_CONNECTION 1117
