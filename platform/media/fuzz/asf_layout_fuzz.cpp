// Feeds arbitrary bytes to the walk over an ASF file's top-level objects that
// the indexer runs before it decides whether a file needs an index.
#include "wm_files.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto read = [&](uint64_t offset, void* out, size_t length) -> size_t {
        if (offset >= size)
            return 0;
        size_t n = std::min<size_t>(length, size_t(size - offset));
        std::memcpy(out, data + offset, n);
        return n;
    };
    lintavo::media::AsfLayout layout = lintavo::media::WalkAsfObjects(read, size);
    if (layout.objects > lintavo::media::kMaxAsfObjects)
        __builtin_trap();
    return 0;
}
