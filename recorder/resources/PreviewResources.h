// Numbers of the editor preview's resources: the picture shown without a
// project and the message of a busy sound output.
#pragma once

#define IDB_NO_PROJECT 444
#define IDS_WAVE_OUT_BUSY 2010
