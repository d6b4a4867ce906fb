// The SWF size reader over the bytes of a whole file: the rectangle decoder
// on the raw bytes, and the file reader (plain and compressed headers) on
// the same bytes written to a file.
#include "sitewizard/VideoFilePropReader.h"

#include "testing/ScratchFolder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RECT rectangle {};
    ParseSwfRect(data, size, &rectangle);

    static ScratchFolder folder("swf-fuzz");
    std::string path = folder / "movie.swf";
    ScratchFolder::Write(path, std::string(reinterpret_cast<const char*>(data), size));
    CVideoFilePropReader reader;
    reader.ReadSwfSize(path.c_str());
    return 0;
}
