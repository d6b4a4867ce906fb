// The project file's value decoding over any text; encoding and decoding
// again must give the text back.
#include "sitewizard/ProfileText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    DecodeProfileText(text);
    if (text.find('\0') == std::string_view::npos && DecodeProfileText(EncodeProfileText(text)) != text)
        abort();
    return 0;
}
