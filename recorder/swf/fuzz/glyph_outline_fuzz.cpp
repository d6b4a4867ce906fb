// Feeds arbitrary bytes to the glyph shape builder as a native outline
// buffer (polygon headers and curve records), then writes the shape, so
// that counts and sizes that overrun the buffer are caught.

#include "recorder/swf/FlashFonts.h"

#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (bool superscript : { false, true }) {
        CShapeGlyph glyph;
        FlashRect bounds;
        if (glyph.LoadNative(data, size, superscript, bounds)) {
            std::ostringstream out;
            out << static_cast<FlashShape&>(glyph);
        }
    }
    return 0;
}
