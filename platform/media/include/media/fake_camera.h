// The fake camera, for tests: a test pattern that carries its frame number,
// paced by a clock the test hands it, at driver index 0 only.
//
// LINTAVO_CAMERA=fake[:WIDTHxHEIGHT[@FPS]][,FLAG...] selects it (default
// 320x240 at 30 frames a second); the flags are
//   nosource  no controls, so no source dialog
//   noformat  the one size only, so no format dialog
//   mjpeg     MJPEG frames instead of YUYV
// e.g. "fake:640x480@15,nosource,mjpeg". `Install` puts a configured one
// in place whatever LINTAVO_CAMERA says.
//
// The pattern: sixteen vertical bars across the picture, the frame number's
// bits from the most significant at the left, white for 1 and black for 0.
// Frame k is due k periods after streaming starts; a reader that falls
// behind gets the newest frame due, as a camera with a short queue drops
// the rest (so the numbers it skips are the frames dropped).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace lintavo::media::fake_camera {

struct Config {
    // Milliseconds; the device's time. Default: the real monotonic clock.
    std::function<uint64_t()> clock;
    int width = 320;
    int height = 240;
    int fps = 30;
    bool mjpeg = false;
    // Brightness, contrast, saturation and hue controls (the source dialog).
    bool controls = true;
    // 160x120, 320x240 and 640x480 besides the configured size (the format
    // dialog); otherwise the configured size only.
    bool sizes = true;
    // After this many frames the device goes away (0: never).
    uint64_t vanishAfterFrames = 0;
};

// Reads a LINTAVO_CAMERA value of the fake ("fake", "fake:...").
bool ParseDeviceName(const std::string& device, Config* config, std::string* error);

// Puts the fake camera in place with this configuration (for drivers
// connected from now on).
void Install(const Config& config);
// Gives the device LINTAVO_CAMERA names back.
void Uninstall();

// The frame number the pattern carries in a 24-bit bottom-up DIB of that
// size, or -1 when the picture holds no pattern.
int64_t ReadNumber(const uint8_t* dib, int width, int height);

} // namespace lintavo::media::fake_camera
