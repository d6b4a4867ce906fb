#include "crashreport/BoundedText.h"

#include <cstring>

namespace lintavo::fennick {

std::string CutAtCharacter(const std::string& text, std::size_t max_bytes)
{
    if (text.size() <= max_bytes)
        return text;
    std::size_t end = max_bytes;
    // Back over continuation bytes (10xxxxxx) to the start of the character
    // that would be cut, and leave it out.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::string Bounded(const std::string& text, std::size_t buffer_size)
{
    if (buffer_size == 0)
        return {};
    if (text.size() < buffer_size)
        return text;
    std::size_t marker = std::strlen(kCutMarker);
    if (buffer_size <= marker)
        return CutAtCharacter(text, buffer_size - 1);
    return CutAtCharacter(text, buffer_size - 1 - marker) + kCutMarker;
}

} // namespace lintavo::fennick
