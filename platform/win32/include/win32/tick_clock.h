// The clock behind GetTickCount, GetTickCount64 and timeGetTime.
//
// How it is used: by default it is the system's monotonic clock in
// milliseconds. The window system (platform/user) installs its timers' clock
// here when it loads, so that a test's fake display clock moves GetTickCount,
// timeGetTime, message times and timers together; the fake sound device's
// default clock is GetTickCount64, so it moves with them too.
#pragma once

#include <win32/types.h>

namespace lintavo::win32 {

// Milliseconds; must be callable from any thread and must not call
// GetTickCount itself. Null goes back to the monotonic clock. Answers the
// clock replaced.
using TickClock = ULONGLONG (*)();
TickClock SetTickClock(TickClock clock);

// The monotonic clock in milliseconds, whatever clock is installed.
ULONGLONG MonotonicMilliseconds();

} // namespace lintavo::win32
