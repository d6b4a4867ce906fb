// Feeds arbitrary bytes to the AVI reader: every stream is opened, every
// sample read, sizes asked, key frames searched and frames decoded.
#include "../src/media_internal.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PAVIFILE file = nullptr;
    if (lintavo::media::open_avi_reader_memory(data, size, &file) != AVIERR_OK)
        return 0;
    AVIFILEINFOA info {};
    AVIFileInfoA(file, &info, sizeof info);
    std::vector<uint8_t> buffer;
    for (LONG s = 0; s < 8; ++s) {
        PAVISTREAM stream = nullptr;
        if (AVIFileGetStream(file, &stream, 0, s) != AVIERR_OK)
            break;
        LONG start = AVIStreamStart(stream), end = AVIStreamEnd(stream);
        // Bounded work per input: a hostile header may claim many samples.
        for (LONG p = start; p < end && p < start + 64; ++p) {
            LONG bytes = 0, samples = 0;
            if (AVIStreamRead(stream, p, 1, nullptr, 0, &bytes, &samples) == AVIERR_OK && bytes > 0) {
                buffer.resize(size_t(bytes));
                AVIStreamRead(stream, p, 1, buffer.data(), bytes, &bytes, &samples);
            }
            AVIStreamFindSample(stream, p, FIND_KEY | FIND_PREV);
            AVIStreamFindSample(stream, p, FIND_ANY | FIND_NEXT);
        }
        LONG format = 0;
        AVIStreamReadFormat(stream, start, nullptr, &format);
        if (PGETFRAME getter = AVIStreamGetFrameOpen(stream, nullptr)) {
            for (LONG p = start; p < end && p < start + 16; ++p)
                AVIStreamGetFrame(getter, p);
            AVIStreamGetFrameClose(getter);
        }
        AVIStreamRelease(stream);
    }
    AVIFileRelease(file);
    return 0;
}
