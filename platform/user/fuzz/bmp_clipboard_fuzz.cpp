// Reads arbitrary bytes as another program's clipboard picture (a BMP
// file) into a CF_DIB block, and checks that the block holds its header.
#include <user/clipboard.h>
#include <win32/global_memory.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HGLOBAL block = user::DibFromBmpFile(std::string(reinterpret_cast<const char*>(data), size));
    if (!block)
        return 0;
    if (GlobalSize(block) < sizeof(BITMAPINFOHEADER))
        std::abort();
    GlobalFree(block);
    return 0;
}
