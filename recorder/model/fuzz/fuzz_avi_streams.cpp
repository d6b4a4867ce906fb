// Writes arbitrary bytes as an AVI file and opens the video, sound and cursor
// streams over it, reading what they offer: damaged recordings must fail
// cleanly or read within their bytes.
#include "recorder/model/AudioStream.h"
#include "recorder/model/CursorStream.h"
#include "recorder/model/VideoStream.h"
#include "recorder/model/fuzz/FuzzRecording.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (4u << 20))
        return 0;
    std::string path = model_fuzz::FuzzFolder() + "/input.avi";
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    if (size)
        std::fwrite(data, 1, size, out);
    std::fclose(out);
    SetStreamFolder(model_fuzz::FuzzFolder().c_str());
    {
        CVideoStream video;
        if (video.Open("input.avi", 0, -1, FALSE, -1))
            model_fuzz::Exercise(video);
        if (video.Open("input.avi", 0, 50, TRUE, 30))
            model_fuzz::Exercise(video);
        CAudioStream sound;
        if (sound.Open("input.avi", 0, -1, TRUE))
            model_fuzz::Exercise(sound);
        CCursorStream cursor;
        if (cursor.Open("input.avi", 0, -1, FALSE))
            model_fuzz::Exercise(cursor);
        CVideoStream::CloseAllFrameGetters();
    }
    SetStreamFolder("");
    return 0;
}
