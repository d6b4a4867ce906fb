// Clickwell: the mouse-button sampler the recorder loads at run time
// (libclickwell.so, beside the programs). The recorder calls these four entry
// points, looked up by name; nothing else of the library is visible.
//
// The contract the recorder relies on:
// - StartMouseSampling opens a connection of its own to the display of
//   DISPLAY and watches every press and release of the mouse buttons
//   anywhere on the screen (raw XInput2 events, nothing grabbed), on a thread
//   of its own. It returns 1 when sampling runs (also when it already ran:
//   a second start changes nothing) and 0 when there is no display, the
//   server offers no XInput2 2.0 (or not the generic events that carry it),
//   or the thread cannot start.
// - StopMouseSampling ends the thread and closes the connection; a second
//   call, or a call without a start, is harmless.
// - IsMouseSampling answers 1 while the thread runs.
// - GetMouseButtonStates may be called from any thread while sampling runs
//   (all state is guarded); without sampling it reports nothing pressed.
//   - leftDown, rightDown: the button's state now (left is button 1, right
//     button 3; other buttons are ignored).
//   - leftPressTime, rightPressTime: the time of a press that happened since
//     the previous call, 0 when none; every press is reported once. Presses
//     of one button that come faster than the calls wait in order and are
//     reported one a call.
//   - leftDoubleClickTime, rightDoubleClickTime: a second press of the same
//     button within the double-click time (the X resource "multiClickTime"
//     when set, else 500 ms) and within 4 pixels of the first is a double
//     click. It is reported here, not as a further press, with the time of
//     the pair's first press, so that the recorder files it under the frame
//     of that press. A third press starts a new pair.
//   - Times are milliseconds of CLOCK_MONOTONIC in 32 bits, compared only
//     with each other, and never 0 for a real event.
//   - clickPoint: the pointer's screen position at the press reported (the
//     first press of a double click), taken when the event arrives.
//   - text (256 bytes, UTF-8): the title of the top-level window under that
//     press (_NET_WM_NAME, else WM_NAME), cut at a character boundary within
//     255 bytes; empty when there is none, and always empty unless sampling
//     was started with keepClicks non-zero.
//   - value: always VT_EMPTY.
//   Any out-parameter may be null.
#pragma once

#include <win32/types.h>
#include <win32/variant.h>

#define CLICKWELL_API extern "C" __attribute__((visibility("default")))

CLICKWELL_API int StartMouseSampling(int keepClicks);
CLICKWELL_API void StopMouseSampling(void);
CLICKWELL_API int IsMouseSampling(void);
CLICKWELL_API void GetMouseButtonStates(int* leftDown, int* rightDown, DWORD* leftPressTime, DWORD* rightPressTime,
                                        DWORD* leftDoubleClickTime, DWORD* rightDoubleClickTime, char* text,
                                        VARIANT* value, POINT* clickPoint);
