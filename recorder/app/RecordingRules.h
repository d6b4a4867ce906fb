// The arithmetic of a recording, apart from the window that runs it: which
// frame index is due, when the sound covers the pictures, where the
// buffer-usage window goes and how a click becomes a callout.
#pragma once

#include <afxwin.h>

#include <cstdint>

// Frame rates of the settings' frame-rate list, by its index (frames per
// second, scale 1); the index is clamped into the list.
DWORD FrameRateOfIndex(int index);

// The frame index due after `samples` sound samples at `rateHz`, with frames
// of `framePeriodMs`: samples x 1000 / (rate x period), in 64 bits, so that a
// long recording never wraps. 0 for a rate or period of 0 or less.
int DueFrameFromSamples(std::uint64_t samples, int rateHz, double framePeriodMs);
// The frame index due `elapsedMs` after the start.
int DueFrameFromTime(std::uint64_t elapsedMs, double framePeriodMs);

// Whether `soundBytes` of sound at `bytesPerSecond` cover frames 0 to
// lastFrame: (lastFrame + 1) x period, truncated, at most the sound's
// milliseconds.
bool SoundCoversFrames(int lastFrame, double framePeriodMs, std::uint64_t soundBytes, DWORD bytesPerSecond);
// The longest wait for the sound to catch up, in milliseconds: what is
// missing plus 2 s.
DWORD SoundWaitBoundMs(int lastFrame, double framePeriodMs, std::uint64_t soundBytes, DWORD bytesPerSecond);

// The first screen corner (top left, top right, bottom right, bottom left)
// where a window of `size` does not overlap `area`; false when all do.
bool BufferUsageCorner(const RECT& screen, SIZE size, const RECT& area, POINT& topLeft);

// An automatic callout for a click at `click` in a frame of `frame` size:
// the body of `body` size inside the frame, beside the click (right of and
// below it where there is room, else on the other side), never over it when
// the frame leaves room.
RECT CalloutBodyNear(POINT click, SIZE body, SIZE frame);
// The callout's text: Clickwell's text as " 'text'" after the button's
// word, or "..." without one.
CString CalloutText(const CString& clickText);
