// MP3 input for the writer's tests, made by Debian's LAME through ffmpeg
// from a generated tone, so that each test gets frames of a known rate.
#pragma once

#include "testing/Bytes.h"

#include <string>

namespace flvtest {

struct Mp3Request {
    int rate = 44100;
    int channels = 2;
    int kbps = 64;
    double seconds = 0.16;
    bool id3 = false; // an ID3v2 tag in front of the first frame
};

inline std::string MakeMp3(const Mp3Request& request)
{
    int status = -1;
    std::string bytes = testkit::RunAndCapture(
        { "/usr/bin/ffmpeg", "-v", "error", "-nostdin", "-f", "lavfi", "-i",
          "sine=frequency=523:duration=" + std::to_string(request.seconds), "-ac", std::to_string(request.channels),
          "-ar", std::to_string(request.rate), "-c:a", "libmp3lame", "-b:a", std::to_string(request.kbps) + "k",
          "-id3v2_version", request.id3 ? "4" : "0", "-f", "mp3", "-" },
        status);
    return status == 0 ? bytes : std::string();
}

} // namespace flvtest
