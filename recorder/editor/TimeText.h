// The editing dialogs' time texts: "mm:ss.mmm" for a frame at a rate.
#pragma once

#include <afx.h>

// Whole minutes, the seconds within the minute and the milliseconds (the
// fraction of the second times 1000, truncated) of frame / rate seconds.
// A rate of 0 or less counts as time 0.
CString FormatFrameTime(LONG frame, double rate);
