/*
 * Converts samples, elapsed time, frame indexes and bytes into frame numbers or milliseconds, and
 * places rectangles on a screen or in a frame. SoundCoversFrames and SoundWaitBoundMs share the
 * same two conversions, so the bound is the bare 2000 ms margin exactly when the sound already
 * covers the frames. No state is kept between calls, so their order does not matter.
 */
#include "recorder/app/RecordingRules.h"

#include <afxwin.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<DWORD, 9> kFrameRates { 1, 2, 4, 5, 8, 10, 20, 25, 30 };

// Milliseconds of sound in soundBytes.
std::uint64_t SoundMs(std::uint64_t soundBytes, DWORD bytesPerSecond)
{
    return bytesPerSecond ? soundBytes * 1000 / bytesPerSecond : 0;
}

std::uint64_t FramesMs(int lastFrame, double framePeriodMs)
{
    if (lastFrame < 0 || framePeriodMs <= 0)
        return 0;
    // lastFrame is an index, so one is added: 9 at 100 ms is ten frames, 1000 ms. The addition is
    // done as a double, so the largest int does not overflow.
    return static_cast<std::uint64_t>((static_cast<double>(lastFrame) + 1) * framePeriodMs);
}

bool Overlaps(const RECT& a, const RECT& b)
{
    // Strict comparisons: rectangles that only share an edge do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

DWORD FrameRateOfIndex(int index)
{
    index = std::clamp(index, 0, static_cast<int>(kFrameRates.size()) - 1);
    return kFrameRates[static_cast<size_t>(index)];
}

int DueFrameFromSamples(std::uint64_t samples, int rateHz, double framePeriodMs)
{
    if (rateHz <= 0 || framePeriodMs <= 0)
        return 0;
    // 44100 samples at 44100 Hz with 100 ms frames give frame 10. The cap comes before the cast,
    // because converting a double beyond int's range is undefined.
    double frame = std::floor(static_cast<double>(samples) * 1000.0 / (rateHz * framePeriodMs));
    return static_cast<int>(std::min(frame, 2147483647.0));
}

int DueFrameFromTime(std::uint64_t elapsedMs, double framePeriodMs)
{
    if (framePeriodMs <= 0)
        return 0;
    double frame = std::floor(static_cast<double>(elapsedMs) / framePeriodMs);
    return static_cast<int>(std::min(frame, 2147483647.0));
}

bool SoundCoversFrames(int lastFrame, double framePeriodMs, std::uint64_t soundBytes, DWORD bytesPerSecond)
{
    return FramesMs(lastFrame, framePeriodMs) <= SoundMs(soundBytes, bytesPerSecond);
}

DWORD SoundWaitBoundMs(int lastFrame, double framePeriodMs, std::uint64_t soundBytes, DWORD bytesPerSecond)
{
    std::uint64_t wanted = FramesMs(lastFrame, framePeriodMs);
    std::uint64_t have = SoundMs(soundBytes, bytesPerSecond);
    std::uint64_t missing = wanted > have ? wanted - have : 0;
    return static_cast<DWORD>(std::min<std::uint64_t>(missing + 2000, 0x7FFFFFFF));
}

bool BufferUsageCorner(const RECT& screen, SIZE size, const RECT& area, POINT& topLeft)
{
    const std::array<POINT, 4> corners { {
        { screen.left, screen.top },
        { screen.right - size.cx, screen.top },
        { screen.right - size.cx, screen.bottom - size.cy },
        { screen.left, screen.bottom - size.cy },
    } };
    for (const POINT& corner : corners) {
        RECT window { corner.x, corner.y, corner.x + size.cx, corner.y + size.cy };
        if (!Overlaps(window, area)) {
            // topLeft is written only on success; the caller's value stays when no corner is free.
            topLeft = corner;
            return true;
        }
    }
    return false;
}

RECT CalloutBodyNear(POINT click, SIZE body, SIZE frame)
{
    constexpr LONG kGap = 24;
    LONG width = std::min(body.cx, frame.cx);
    LONG height = std::min(body.cy, frame.cy);
    LONG x = click.x + kGap;
    // In a 640 wide frame a 160 wide body for a click at x 600 would end at 784, so it flips to
    // 600 - 24 - 160 = 416.
    if (x + width > frame.cx)
        x = click.x - kGap - width;
    LONG y = click.y + kGap;
    if (y + height > frame.cy)
        y = click.y - kGap - height;
    // Clamping comes last, so staying inside the frame wins over keeping clear of the click when
    // neither side has room.
    x = std::clamp<LONG>(x, 0, std::max<LONG>(0, frame.cx - width));
    y = std::clamp<LONG>(y, 0, std::max<LONG>(0, frame.cy - height));
    return RECT { x, y, x + width, y + height };
}

CString CalloutText(const CString& clickText)
{
    if (clickText.IsEmpty())
        return "Click here...";
    return "Click" + CString(" '") + clickText + "'";
}
