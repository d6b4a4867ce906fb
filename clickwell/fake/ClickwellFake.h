// The fake Clickwell for the recorder's headless tests: a library of the
// same name and the same four entry points, in a folder of its own, which
// replays a script the test gives instead of watching a display.
//
// The test opens the same file (which gives the same loaded library) and
// calls ClickwellFakeSetScript. Each GetMouseButtonStates call applies the
// script's events up to the next CLICKWELL_FAKE_CALL entry (or all that are
// left) and reports them by the real library's rules: a press is reported
// once, a second press of a button within 500 ms and 4 pixels of the first
// (the times and points of the script) is a double click with the first
// press's time, the text only when sampling was started with keepClicks.
// With `refuseStart` non-zero StartMouseSampling returns 0, as on a machine
// without a display.
#pragma once

#include <win32/types.h>

enum ClickwellFakeKind {
    CLICKWELL_FAKE_PRESS = 1,
    CLICKWELL_FAKE_RELEASE = 2,
    CLICKWELL_FAKE_CALL = 3, // where one GetMouseButtonStates call stops
};

struct ClickwellFakeEvent {
    int kind;
    int button;       // 1 left, 3 right
    DWORD time;       // ms, not 0, for a press
    int x, y;         // the screen point of a press
    const char* text; // the title under a press, or null
};

// Replaces the script (the events are copied) and resets the states.
extern "C" __attribute__((visibility("default"))) void ClickwellFakeSetScript(const ClickwellFakeEvent* events,
                                                                              int count, int refuseStart);
using ClickwellFakeSetScriptFunction = void (*)(const ClickwellFakeEvent*, int, int);
