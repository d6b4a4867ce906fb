// Feeds arbitrary bytes to the GPOS pair-kerning reader as a face's table,
// asking about a spread of glyph ids.
#include "gpos.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::set<std::uint32_t> glyphs;
    for (std::uint32_t g = 0; g < 64; ++g)
        glyphs.insert(g);
    glyphs.insert(65535);
    gdi::gposPairKerning(data, size, glyphs);
    return 0;
}
