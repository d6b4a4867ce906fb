// The wave-file reader on arbitrary bytes: it must fail cleanly or give a
// block of exactly the count it reports.
#include "recorder/readers/MediaFileReaders.h"

#include "recorder/readers/fuzz/fuzz_input_file.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t length)
{
    static ScopedMessageBoxResponder quiet([](HWND, LPCSTR, LPCSTR, UINT) { return IDOK; });
    const std::string path = WriteFuzzInput("wave", bytes, length);
    BYTE* data = nullptr;
    DWORD size = 0;
    ReadWaveFile(path.c_str(), &data, &size);
    if (data) {
        if (size == 0 || size > length)
            std::abort();
        volatile BYTE last = data[size - 1]; // the whole block is there
        (void)last;
    }
    SafeFree(data);
    std::remove(path.c_str());
    return 0;
}
