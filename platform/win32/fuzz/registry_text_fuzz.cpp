// Feeds arbitrary bytes to the settings file reader. Whatever it accepts must
// come back unchanged through the writer and the reader again.
#include "../src/registry_store.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace lintavo::win32;
    RegKey root;
    if (ParseRegistryText(std::string_view(reinterpret_cast<const char*>(data), size), root))
        return 0;
    std::string written = FormatRegistryText(root);
    RegKey again;
    if (ParseRegistryText(written, again) || FormatRegistryText(again) != written)
        std::abort();
    return 0;
}
