// Reads arbitrary bytes as a CF_HDROP block: every name, its length and a
// cut copy, and the drop point.
#include <user/dropfiles.h>
#include <win32/global_memory.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return 0;
    if (size)
        std::memcpy(GlobalLock(block), data, size);
    GlobalUnlock(block);
    auto drop = reinterpret_cast<HDROP>(block);
    UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count && i < 64; ++i) {
        char name[8];
        DragQueryFileA(drop, i, nullptr, 0);
        DragQueryFileA(drop, i, name, sizeof name);
    }
    POINT point;
    DragQueryPoint(drop, &point);
    DragFinish(drop);
    return 0;
}
