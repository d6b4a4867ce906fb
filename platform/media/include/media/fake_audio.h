// The fake sound device, for tests: capture from a tone or from PCM bytes,
// paced by a clock the test hands it; scripted capabilities and failures;
// playback kept in memory. LINTAVO_AUDIO=fake selects it; `Install` also
// puts it in place of whatever device the process had.
#pragma once

#include <mmsystem.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace lintavo::media::fake_audio {

enum class Caps {
    Full,     // 8 and 16 bit, mono and stereo, 11025 to 48000 Hz
    Only44k,  // 44100 Hz only
    MonoOnly, // one channel only
    No48k,    // every rate but 48000 Hz (which fails to open)
    NoDevice, // no device at all
};

struct Config {
    // Milliseconds; the device's time. Default: GetTickCount64, which follows
    // the window system's clock (a test's fake clock too) once it is open.
    std::function<uint64_t()> clock;
    // Capture: a sine of this frequency at half scale, or, when `source` is
    // not empty, these PCM bytes (in the format opened) in a loop.
    double toneHz = 1000.0;
    std::vector<BYTE> source;
    // The capture's speed against the clock: 1.05 delivers 5 % more.
    double speed = 1.0;
    Caps caps = Caps::Full;
    bool positionFails = false;   // waveIn/OutGetPosition fail
    bool positionInBytes = false; // the position is answered in TIME_BYTES
    // Capture stops delivering after this many bytes (0: never).
    uint64_t stopAfterBytes = 0;
};

// Puts the fake device in place with this configuration (for devices opened
// from now on).
void Install(const Config& config);
// Gives the device LINTAVO_AUDIO names back.
void Uninstall();
// What playback received so far, in the order written.
std::vector<BYTE> Played();
void ClearPlayed();

} // namespace lintavo::media::fake_audio
