// Numbers of the program's resources, shared by every part of the recorder.
#pragma once

#define IDS_PROGRAM_TITLE 101
#define IDS_IMAGE_FILE_MISSING 373
